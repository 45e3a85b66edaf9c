/*
 * Reads a client's set of XML files into the database, one table after another in the order of a
 * rule list, and gives the records new keys or keeps the saved ones. Each table that fills a map
 * of old to new keys is read before the tables that refer to it, so the references of later files
 * can be rewritten while their records are inserted. The Importer does this inside a batch run
 * that its caller starts and commits, and the first failing file ends the import. The entry points
 * differ in the rule list, in whether base data is shared by all clients, and in how errors are
 * told. After a full import the data conversions that the set's version calls for run before the
 * commit.
 */
#include "imports/clientimport.h"

#include "data/session.h"
#include "data/sysids.h"
#include "imports/importbase.h"
#include "io/backupxml.h"
#include "io/batchrun.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QStringEncoder>
#include <span>

namespace kita {

namespace {

// What a table needs beyond its references. ClientRecord leaves file() early for an UPDATE of the
// existing client, AsIs keeps the key as the file has it, and Profile, Tasks, Laufid and Duty
// rewrite fields in special().
enum class Special { None, ClientRecord, Areas, Banks, Profile, AsIs, Tasks, Laufid, Duty };

// A field that names a record of another table. file() looks up its index once and rewrites the
// value in each record before the keep fields are checked.
struct Ref
{
    const char *field;
    const char *map; // data id of the map; "=" sets the target client
};

// How one table of the set is read. The maps are named by data ids, so a rule's map and the ids in
// m_shared speak the same language: a reference whose map is shared is not rewritten.
struct Rule
{
    const char *bo;
    // Used in the status texts; with an empty noun the table's records are read without any.
    const char *noun;
    const char *map; // map the table fills, "" none
    std::initializer_list<Ref> refs;
    std::initializer_list<const char *> keep; // fields that must be > 0
    // A field that names another record of the same table. It cannot be rewritten while reading,
    // because the record it names may come later in the file, so pass() does it once all are in.
    const char *passField = "";
    const char *passMap = "";
    Special special = Special::None;
};

// The order matters twice. A table that fills a map must stand before its users: boKind names ad,
// gr, ge and xm, so addresses, groups, municipalities and areas come first. And the second entry
// must stay second, for tableOfRule() knows it by its position.
const Rule kRules[] = {
    {"boSysman", "", "", {}, {}, "", "", Special::ClientRecord},
    {"boSysman", "", "xm", {{"parentnr", "="}}, {}, "", "", Special::Areas},
    {"boSysmba", "", "xb", {{"mannr", "="}}, {}, "", "", Special::Banks},
    {"boSysmpr", "", "", {}, {}, "", "", Special::Profile},
    {"boAdresse", "Adressen", "ad", {}, {}, "arbeitgeb", "ad"},
    {"boMitarb", "Mitarbeitersätze", "", {{"adrnr", "ad"}, {"mbnr", "xm"}}, {"adrnr"}, "", "", Special::AsIs},
    {"boAnstell",
     "Anstellungen",
     "an",
     {{"adrnr", "ad"}, {"mbnr1", "xm"}, {"mbnr2", "xm"}, {"mbnr3", "xm"}},
     {"adrnr"}},
    {"boTermin", "Termine", "te", {{"adrnr", "ad"}}, {}},
    {"boGruppe", "Gruppen", "gr", {}, {}},
    {"boGrultg", "Gruppenleitungen", "gl", {{"adrnr", "ad"}, {"grunr", "gr"}}, {"adrnr", "grunr"}},
    {"boGemeinde", "Gemeinden", "ge", {}, {}},
    {"boSchule", "Schulen", "su", {}, {}},
    {"boJugamt", "Jugendämter", "ja", {{"adrnr", "ad"}}, {}},
    {"boKind",
     "Kinder",
     "ki",
     {{"hausarzt", "ad"}, {"fdnr", "ad"}, {"grunr", "gr"}, {"gemnr", "ge"}, {"mbnr", "xm"}},
     {}},
    {"boGruki", "Gruppenzuordnungen", "gk", {{"kindnr", "ki"}, {"grunr", "gr"}}, {"kindnr", "grunr"}},
    {"boBelegung",
     "Belegungen",
     "be",
     {{"kindnr", "ki"}, {"gemnr", "ge"}, {"schule", "su"}, {"mbnr", "xm"}},
     {"kindnr"}},
    {"boKijas", "KiJaS", "", {{"refnr", "ki"}}, {"refnr"}},
    {"boErzber", "Erziehungsberechtigte", "eb", {{"adrnr", "ad"}, {"kindnr", "ki"}}, {"adrnr", "kindnr"}},
    {"boBeitrart", "Beitragsarten", "ba", {}, {}, "refbartnr", "ba"},
    {"boBartbetr", "", "bb", {{"bartnr", "ba"}}, {"bartnr"}, "bbparent", "bb"},
    {"boBeitrsma",
     "Beitragsschemen",
     "bs",
     {{"bartnr1", "ba"},
      {"bartnr2", "ba"},
      {"bartnr3", "ba"},
      {"bartnr4", "ba"},
      {"bartnr5", "ba"},
      {"banknr", "xb"}},
     {}},
    {"boBVorlage",
     "",
     "",
     {{"bsmanr", "bs"},
      {"bartnr1", "ba"},
      {"bartnr2", "ba"},
      {"bartnr3", "ba"},
      {"bartnr4", "ba"},
      {"bartnr5", "ba"},
      {"bartnr6", "ba"},
      {"bartnr7", "ba"},
      {"bartnr8", "ba"}},
     {"bsmanr"}},
    {"boBLauf", "Beitragsläufe", "bl", {{"bsmanr", "bs"}}, {}},
    {"boKindbetr",
     "",
     "",
     {{"kindnr", "ki"},
      {"bsmanr", "bs"},
      {"bartnr1", "ba"},
      {"bartnr2", "ba"},
      {"bartnr3", "ba"},
      {"bartnr4", "ba"},
      {"bartnr5", "ba"},
      {"janr", "ja"}},
     {"kindnr"}},
    {"boSmandat", "SEPA-Mandate", "sm", {{"kindnr", "ki"}, {"adrnr", "ad"}}, {"adrnr"}, "prevsmnr", "sm"},
    {"boSepa", "SEPA-Sätze", "se", {{"banknr", "xb"}}, {"banknr"}},
    {"boSZahlung",
     "SEPA-Zahlungen",
     "",
     {{"sepanr", "se"}, {"banknr", "xb"}, {"smnr", "sm"}},
     {"banknr", "smnr"},
     "",
     "",
     Special::Laufid},
    {"boBBeleg",
     "Belege",
     "bg",
     {{"kindnr", "ki"},
      {"bsmanr", "bs"},
      {"bznr", "ad"},
      {"abznr", "ad"},
      {"wbznr", "ad"},
      {"janr", "ja"},
      {"bzsmnr", "sm"},
      {"abzsmnr", "sm"},
      {"wbzsmnr", "sm"},
      {"gemnr", "ge"}},
     {"kindnr"},
     "bvnr",
     "bg"},
    {"boBPos",
     "Belegpositionen",
     "bp",
     {{"parentnr", "bg"}, {"bartnr", "ba"}, {"abrlaufnr", "bl"}},
     {"parentnr"},
     "vpnr",
     "bp"},
    {"boZahleing", "Zahlungseingänge", "", {{"kindnr", "ki"}, {"adrnr", "ad"}, {"bgnr", "bg"}}, {"kindnr"}},
    {"boDta", "DTA-Sätze", "dt", {{"banknr", "xb"}}, {"banknr"}},
    {"boZahlung", "Zahlungen", "", {{"dtanr", "dt"}, {"banknr", "xb"}}, {"banknr"}, "", "", Special::Laufid},
    {"boArchiv", "", "", {{"kindnr", "ki"}, {"adrnr", "ad"}}, {}},
    {"boAnalyse", "Analysen", "na", {{"mbnr", "xm"}}, {}, "istnr", "na"},
    {"boAngb", "Analyse-Beiträge", "", {{"annr", "na"}}, {"annr"}},
    {"boAnjy", "Analyse-JahreswertePersonal", "", {{"annr", "na"}}, {"annr"}},
    {"boAnki", "Analyse-Kinder", "", {{"annr", "na"}}, {"annr"}},
    {"boAnpe", "Analyse-Personal", "", {{"annr", "na"}, {"persnr", "ad"}}, {"annr"}},
    // The facility's tables take new keys; the payroll staff keep their personnel
    // numbers, which the payroll months, the interruptions, the stand-ins and the staff
    // records name.
    {"boEinricht", "Einrichtungsdaten", "", {}, {}},
    {"boHaushalt", "Haushaltsdaten", "", {}, {}},
    {"boEinrdv", "Defizitvereinbarungen", "", {}, {}},
    {"boPersonal", "Personaldaten", "", {}, {}, "", "", Special::AsIs},
    {"boPersma", "Personalmonate", "", {}, {}},
    {"boPersub", "Personalunterbrechungen", "", {}, {}},
    {"boPortal", "Portalsätze", "po", {{"kindnr", "ki"}}, {"kindnr"}},
    {"boPortalm", "", "", {{"ponr", "po"}, {"kindnr", "ki"}}, {"ponr"}},
    {"boFunktion", "", "fu", {}, {}},
    {"boMabfun", "MAB-Funktionen", "", {{"adrnr", "ad"}, {"funr", "fu"}}, {}},
    {"boRechnung", "Rechnungen", "re", {{"adrnr", "ad"}, {"abrlaufnr", "bl"}}, {}},
    {"boRechnBlk",
     "Rechnungsblöcke",
     "rb",
     {{"kindnr", "ki"}, {"renr", "re"}, {"bgnr", "bg"}, {"smnr", "sm"}},
     {}},
    {"boRechnPos", "Rechnungspositionen", "rp", {{"bartnr", "ba"}, {"rbnr", "rb"}, {"bpnr", "bp"}}, {}},
    {"boEssenart", "", "ea", {}, {}},
    {"boEssenbuc", "Essensbuchungen", "", {{"kindnr", "ki"}, {"eanr", "ea"}}, {}},
    {"boDienstA", "", "", {}, {}},
    {"boDienstP", "Dienstpläne", "dp", {}, {}},
    {"boDienstZ", "Dienstzeiten", "dz", {}, {}, "", "", Special::Duty},
    {"boDienstWT", "", "", {{"dznr", "dz"}, {"adrnr", "ad"}, {"dpnr", "dp"}}, {"dznr"}},
    {"boAktgru", "", "", {}, {}, "", "", Special::AsIs},
    {"boKategori", "", "", {}, {}, "", "", Special::AsIs},
    {"boMerkmal", "", "", {}, {}, "", "", Special::AsIs},
    {"boSprache", "", "", {}, {}, "", "", Special::AsIs},
    {"boTask", "Aufgaben", "", {{"mannr", "="}}, {}, "", "", Special::Tasks},
};

// The staff set of the staff export: addresses, staff records, employments and
// appointments. The employer of an address and the client areas keep their values.
const Rule kStaffRules[] = {
    {"boAdresse", "Adressen", "ad", {}, {}},
    {"boMitarb", "Mitarbeitersätze", "", {{"adrnr", "ad"}}, {"adrnr"}, "", "", Special::AsIs},
    {"boAnstell", "Anstellungen", "", {{"adrnr", "ad"}}, {"adrnr"}},
    {"boTermin", "Termine", "", {{"adrnr", "ad"}}, {}},
};

// The file of a rule: sysman.xml and sysmanber.xml share their class.
const BackupTable *tableOfRule(const Rule &r)
{
    // Both boSysman rules carry the same class name, so the rule is told apart by its address and
    // not by its text. The rules of another list never match here and go by their class.
    if (&r == &kRules[1]) {
        for (const BackupTable &t : backupTables())
            if (t.file == u"sysmanber.xml")
                return &t;
    }
    return backupTableOfBo(QString::fromLatin1(r.bo));
}

// The business object's own key field comes first; four tables have theirs named here. An empty
// result means the table has no key to renumber: its records go in as read and fill no map.
QString keyFieldOf(const ximportbo &bo)
{
    if (!bo.ckeyfield.isEmpty())
        return bo.ckeyfield;
    if (bo.ctable == u"sysman")
        return QStringLiteral("mannr");
    if (bo.ctable == u"sysmba")
        return QStringLiteral("banknr");
    if (bo.ctable == u"sysmpr")
        return QStringLiteral("idnr");
    if (bo.ctable == u"tasks")
        return QStringLiteral("tasknr");
    return QString();
}

// The counter of a table's keys, as the business objects name it.
QString counterOf(const ximportbo &bo)
{
    // Cut to eight characters, so a longer table name goes by its beginning: a table bbeleg counts
    // under BBELEG.
    return bo.ctable.toUpper().left(8);
}

// The common reflected CRC-32 with the start value and the final inversion of all bits. Empty data
// therefore gives 0, and the text 123456789 gives CBF43926 in hexadecimal. Stored hashes are built
// from it, so a change of polynomial or inversion would make new hashes differ from old ones.
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool init = false;
    // The table is filled on the first call: each of the 256 byte values is put through the eight
    // bit steps once, so that the loop over the data needs one lookup per byte.
    if (!init) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        init = true;
    }
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Serves one import: the maps and the result gather over all files, so a second set needs a new
// object. The run, the environment and the rule array are only referred to and must outlive it.
class Importer
{
public:
    // shared: the data ids of base data that all clients share; their files are not
    // read and references to them keep their keys.
    // The records are written in run, a file a unit.
    Importer(BatchRun &run, qint64 mannr, const QString &path, ClientImportKeys keys,
             std::span<const Rule> rules = kRules, const DataEnv *env = nullptr,
             const QStringList &shared = {})
        : m_run(run), m_c(run.connection()), m_mannr(mannr), m_path(path), m_keys(keys), m_rules(rules),
          m_env(env), m_shared(shared)
    {
    }

    // Goes through the rules in order and stops at the first file that fails. It neither commits
    // nor rolls back; that stays with the caller, who owns the run.
    ClientImportResult run()
    {
        const BackupSwitches sw = BackupSwitches::current();
        for (const Rule &r : m_rules) {
            const BackupTable *t = tableOfRule(r);
            if (!t || m_shared.contains(t->dataid))
                continue;
            BackupCond cond = t->cond;
            // The analysis tables (boAnalyse, boAngb, boAnjy, boAnki, boAnpe) all follow the one
            // condition NotLumo in place of their own. boAnstell begins with the same letters but
            // holds employments and is left out of this.
            if (QByteArray(r.bo).startsWith("boAn") && QByteArray(r.bo) != "boAnstell")
                cond = BackupCond::NotLumo;
            if (!sw.holds(cond))
                continue;
            // A file that fails stops the run: what was read of the set is not the client.
            if (!runUnit(m_run, [&](RowUnit &unit) { return file(unit, r, *t); })) {
                // When file() failed it has already recorded its reason, which must not be
                // overwritten. Only when the unit itself failed is the result still ok, and the
                // connection's last error is taken.
                if (m_result.ok)
                    fail(t->file);
                return m_result;
            }
        }
        return m_result;
    }

private:
    // Returns false so that callers can leave with it in one statement. Without a reason it takes
    // the connection's last error, so it has to be called before another statement changes that.
    bool fail(const QString &file, const QString &why = QString())
    {
        m_result.ok = false;
        m_result.failedfile = file;
        if (const BackupTable *t = backupTableOfFile(file))
            m_result.failedtable = t->table.toUpper();
        m_result.error = why.isEmpty() ? m_c.lastError() : why;
        return false;
    }

    // Reads one file: it settles which keys the table gets, looks up the fields of the rule,
    // inserts record by record while filling the table's map, and at the end resolves the
    // references within the table. True also stands for a file that was passed over; its map then
    // stays missing.
    bool file(RowUnit &unit, const Rule &r, const BackupTable &t)
    {
        ximport imp;
        imp.nmannr = m_mannr;
        if (m_env)
            imp.setDataEnv(*m_env);
        const QString fname = m_path + t.file;
        if (!imp.open(fname, t.bo, t.root, t.record))
            return imp.cerror.isEmpty() ? true
                                        : fail(t.file, imp.cerror); // a missing file or table is passed over
        prompter().statusText(QStringLiteral("Datei ") + fname);
        ximportbo &bo = imp.bo;
        const QString key = keyFieldOf(bo);
        if (r.special == Special::ClientRecord)
            return clientRecord(unit, imp, t.file);

        std::unique_ptr<Statement> ins = m_c.prepare(bo.insertStatement());
        if (!ins || !ins->isValid())
            return fail(t.file);
        // Decides whether the key is handled here at all. If not, the file's value is inserted
        // untouched and no map is filled, even if the rule names one.
        const bool newKey = !key.isEmpty() && r.special != Special::AsIs && bo.has(key);
        const bool system = bo.cschema != u"main";
        // A restore keeps the keys of the client's own tables: they were emptied,
        // and the data is to be exactly what was saved. Shared tables (and every
        // table of an import) take new keys, reserved as one block per file.
        // With base data shared by all clients, the shared fee schemes name the client's
        // bank accounts: a restore gives the accounts back their keys where these are free.
        const bool keepBanks = system && !m_shared.isEmpty() && bo.ctable == u"sysmba";
        // For example, with Own a child in schema main keeps its key 17, while an area in the
        // system schema gets a new one. Bank accounts there try their old key only when base data
        // is shared, and each is checked for being free below.
        const bool ownKeys = newKey && m_keys == ClientImportKeys::Own && (!system || keepBanks);
        const QString counter = counterOf(bo);
        qint64 nextKey = 0, endKey = 0;
        // The reserved numbers run from nextKey up to but not including endKey: three keys from
        // 500 on are 500, 501 and 502, with endKey 503. After a failure endKey is 0, so no number
        // can be taken from the range.
        auto reserve = [&](qint64 count) {
            nextKey = system ? NewIntSysIDBlock(counter, count, bo.ctable, key, m_env)
                             : NewIntIDBlock(counter, count, bo.ctable, key, m_env);
            endKey = nextKey > 0 ? nextKey + count : 0;
            return nextKey > 0;
        };
        // One block for the whole file spares a trip to the counter per record. A count of 0
        // reserves nothing, and records that come nevertheless get their keys singly in the loop.
        if (newKey && !ownKeys) {
            const qint64 count = imp.recordcount();
            if (count > 0 && !reserve(count))
                return fail(t.file);
        }
        // Creates the map if it is not there yet, so a table that was opened but holds no records
        // leaves an empty one. From here on m_maps must gain no further entry while the file is
        // read, for own and refs point into it.
        KeyMap *own = *r.map ? &m_maps[QString::fromLatin1(r.map)] : nullptr;
        const QString noun = QString::fromUtf8(r.noun);
        const int keyIndex = key.isEmpty() ? -1 : bo.indexOf(key);

        // The fields of the rules, looked up once for the file.
        static const KeyMap kNone;
        struct RefAt
        {
            int index;
            const KeyMap *map; // nullptr: the target client's number
        };
        QList<RefAt> refs;
        for (const Ref &ref : r.refs) {
            const int i = bo.indexOf(QString::fromLatin1(ref.field));
            // A rule may name a field that the table does not have; it is skipped here, and
            // likewise in the keep list below.
            if (i < 0 || m_shared.contains(QString::fromLatin1(ref.map)))
                continue; // a shared row keeps its key
            if (QByteArray(ref.map) == "=") {
                refs << RefAt{i, nullptr};
            } else {
                const auto it = m_maps.constFind(QString::fromLatin1(ref.map));
                // The map is missing when its table was not read, for instance because a switch
                // left it out or its file was not there. The reference is then still converted,
                // against an empty map, and not left pointing at a foreign key.
                refs << RefAt{i, it == m_maps.constEnd() ? &kNone : &*it};
            }
        }
        QList<int> keep;
        for (const char *k : r.keep)
            if (const int i = bo.indexOf(QString::fromLatin1(k)); i >= 0)
                keep << i;

        // The status names the record read: the first, every hundredth and the last of
        // the file, for a text per record would cost more than its insert.
        const auto showRead = [&](const Value &oldKey) {
            prompter().statusText(QString::number(imp.ncount) + u' ' + noun +
                                  QStringLiteral(" eingelesen - ID:") +
                                  (oldKey.isNull() ? QString() : oldKey.toString()));
        };
        // The key of the latest record that had no status text, shown after the loop if pending is
        // still set. With 250 records the texts come at 1, 100, 200 and, from here, 250; with 200
        // none is added.
        Value unshown;
        bool pending = false;
        // Mirrors what is bound to the statement at the moment, by field index. It must change
        // only together with a bind, or a stale value would be inserted into the next record.
        QList<Value> bound;
        while (imp.read()) {
            // Copied before the key field is overwritten further down, because the map needs the
            // old number after the insert.
            const Value oldKey = keyIndex < 0 ? Value() : bo.ds.at(keyIndex);
            pending = !noun.isEmpty();
            if (pending && (imp.ncount == 1 || imp.ncount % 100 == 0)) {
                showRead(oldKey);
                pending = false;
            } else if (pending) {
                unshown = oldKey;
            }
            // The client's template fee table belongs to no analysis (annr 0): it is kept,
            // where a row of an analysis that is not restored is dropped.
            const bool feeTemplate = bo.ctable == u"angb" && keyIndex >= 0 &&
                                     bo.indexOf(QStringLiteral("annr")) >= 0 &&
                                     bo.ds.at(bo.indexOf(QStringLiteral("annr"))).toInt() == 0;
            // Has to come before the keep check: a reference that was valid in the file may lead
            // to no record here, and only the converted value shows it.
            for (const RefAt &ref : refs)
                bo.setAt(ref.index,
                         ref.map ? Value(ximport::transformintkey(bo.ds.at(ref.index).toInt(), *ref.map))
                                 : Value(m_mannr));
            special(r.special, bo);
            bool keepIt = true;
            // feeTemplate was settled from annr as read, before the references were rewritten. So
            // a row whose analysis merely found no new key is not taken for the template and is
            // dropped.
            for (int i : feeTemplate ? QList<int>() : keep)
                if (bo.ds.at(i).toInt() <= 0)
                    keepIt = false;
            if (!keepIt)
                continue;
            // Stays 0 as long as the record needs a number from the counter. With kept keys that
            // happens when the file has none for it, or when a bank account's key is already
            // taken.
            qint64 nk = 0;
            if (newKey) {
                nk = ownKeys ? oldKey.toInt() : 0;
                if (nk > 0 && keepBanks) {
                    // Accounts that cannot be read are no sign the key is free.
                    QueryResult held;
                    if (!m_c.query(QStringLiteral("SELECT 1 FROM ") + bo.cschema + u'.' + bo.ctable +
                                       QStringLiteral(" WHERE \"") + key + QStringLiteral("\" = ?"),
                                   {Value(nk)}, held))
                        return fail(t.file,
                                    QStringLiteral(
                                        "Die Bankverbindungen der Mandanten konnten nicht gelesen werden."));
                    if (!held.isEmpty())
                        nk = 0; // another client's account has it
                }
                if (nk <= 0) {
                    // A record without a key of its own, or more records than counted.
                    if (nextKey <= 0 || nextKey >= endKey) {
                        // Reserves a single key, so each further record without one comes back
                        // here. With kept keys no block was reserved before, and the first such
                        // record starts with this.
                        if (!reserve(1))
                            return fail(t.file);
                    }
                    // Only records that are written reach this line. If 10 keys were reserved and
                    // 2 records dropped, the last 2 numbers of the block stay unused.
                    nk = nextKey++;
                }
                bo.setAt(keyIndex, Value(nk));
            }
            // Bindings stay from the record before: only the values that differ
            // are bound again (most fields of a table repeat their empty value).
            ins->reset(false);
            for (int i = 0; i < bo.ds.size(); ++i) {
                // The type is compared too, because two values can count as equal and still be
                // stored differently; such a one is bound anew.
                if (i < bound.size() && bound.at(i) == bo.ds.at(i) &&
                    bound.at(i).type() == bo.ds.at(i).type())
                    continue;
                // Parameters count from 1 and fields from 0, so the insert statement has to list
                // its columns in the order of bo.ds.
                if (!ins->bind(i + 1, bo.ds.at(i)))
                    return fail(t.file);
                if (i < bound.size())
                    bound[i] = bo.ds.at(i);
                else
                    bound << bo.ds.at(i);
            }
            if (!unit.execute(*ins))
                return fail(t.file);
            // Entered only after the insert, so a dropped record has no entry and records that
            // need it are dropped in turn. If an old key occurs twice in the file, the first
            // record keeps the entry and all references go to it.
            if (own && newKey && !own->contains(oldKey.toInt()))
                own->insert(oldKey.toInt(), nk);
        }
        if (pending)
            showRead(unshown);
        // A damaged file fails the whole import: what was read of it is not the table.
        if (!imp.cerror.isEmpty())
            return fail(t.file, imp.cerror);
        // The counter goes on above the kept keys, and none of them waits as a
        // returned key.
        if (ownKeys && (system ? NewIntSysIDBlock(counter, 0, bo.ctable, key, m_env)
                               : NewIntIDBlock(counter, 0, bo.ctable, key, m_env)) <= 0)
            return fail(t.file);
        // Needs the table's complete map, so it cannot move into the loop or ahead of it.
        if (*r.passField &&
            !pass(unit, bo, key, QString::fromLatin1(r.passField), QString::fromLatin1(r.passMap)))
            return fail(t.file);
        return true;
    }

    // Changes to a single record that a plain reference cannot express, because the number is part
    // of a text or the field holds something derived. It works on the record in memory, before its
    // insert.
    void special(Special s, ximportbo &bo)
    {
        switch (s) {
        case Special::Laufid:
            // The run id begins with the fee scheme's number; a shared scheme keeps it.
            if (m_shared.contains(QStringLiteral("bs")))
                break;
            bo.set(QStringLiteral("laufid"),
                   Value(transformLaufId(bo.value(QStringLiteral("laufid")).toString(),
                                         m_maps.value(QStringLiteral("bs")))));
            break;
        case Special::Tasks:
            // Each field holds a data id and a number in one text, such as ki17. References to
            // shared base data keep their number because m_shared is passed along.
            for (const char *f : {"did1", "did2", "did3"})
                bo.set(QString::fromLatin1(f),
                       Value(transformDSKey(m_maps, bo.value(QString::fromLatin1(f)).toString(), m_shared)));
            break;
        // Each duty entry carries an area and a group by number, both renumbered by earlier files.
        // The hash is formed from the rewritten entries, in the order d1 to d10, since the one
        // from the file belongs to the old numbers. Fields the table lacks are left out of it.
        case Special::Duty: {
            QStringList duties;
            for (int i = 1; i <= 10; ++i) {
                const QString f = QStringLiteral("d%1").arg(i);
                if (!bo.has(f))
                    continue;
                const QString d =
                    transformDienstZeiten(bo.value(f).toString(), m_maps.value(QStringLiteral("gr")),
                                          m_maps.value(QStringLiteral("xm")));
                bo.set(f, Value(d));
                duties << d;
            }
            bo.set(QStringLiteral("dhash"), Value(dutyHash(duties)));
            break;
        }
        case Special::Profile:
            bo.set(QStringLiteral("mnr"), Value(m_mannr));
            break;
        default:
            break;
        }
    }

    // References to records of the same table, resolved once the file is in.
    bool pass(RowUnit &unit, const ximportbo &bo, const QString &key, const QString &field,
              const QString &map)
    {
        // Works on the rows as they now stand in the table, not on the file. If addresses 40 and
        // 41 became 512 and 513 and the second has arbeitgeb 40, its row gets 512 here. Nothing to
        // do is a success.
        if (key.isEmpty() || !bo.has(field))
            return true;
        const QString table = bo.cschema + u'.' + bo.ctable;
        QString where = QStringLiteral(" WHERE \"") + field + QStringLiteral("\" > 0");
        // Of the vouchers only those with btyp B have their bvnr converted; the others keep the
        // value they were read with.
        if (bo.ctable == u"bbeleg")
            where += QStringLiteral(" AND btyp = 'B'");
        QueryResult rows;
        // The rows are fetched completely before the first update, so the changes cannot affect
        // which rows are found.
        if (!m_c.query(QStringLiteral("SELECT \"") + key + QStringLiteral("\", \"") + field +
                           QStringLiteral("\" FROM ") + table + where,
                       {}, rows))
            return false;
        std::unique_ptr<Statement> up =
            m_c.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET \"") + field +
                        QStringLiteral("\" = ? WHERE \"") + key + QStringLiteral("\" = ?"));
        if (!up || !up->isValid())
            return false;
        const KeyMap m = m_maps.value(map);
        for (int i = 0; i < rows.size(); ++i) {
            const qint64 was = rows.rows.at(i).at(1).toInt();
            const qint64 now = ximport::transformintkey(was, m);
            // An unchanged number is skipped only if it is stored as an integer. One stored as
            // another type is written back, which turns it into an integer.
            if (now == was && rows.rows.at(i).at(1).isInt())
                continue; // a kept key points where it did
            up->reset(true);
            up->bind(1, Value(now));
            up->bind(2, rows.rows.at(i).at(0));
            if (!unit.execute(*up))
                return false;
        }
        if (bo.ctable == u"bbeleg" && !rows.isEmpty())
            prompter().statusText(QString::number(rows.size()) +
                                  QStringLiteral(" Rückbezüge der Belege aufgelöst"));
        if (bo.ctable == u"bpos" && !rows.isEmpty())
            prompter().statusText(QString::number(rows.size()) +
                                  QStringLiteral(" Rückbezüge der Positionen aufgelöst"));
        return true;
    }

    // The client's own record takes the file's values except its number and id.
    bool clientRecord(RowUnit &unit, ximport &imp, const QString &file)
    {
        ximportbo &bo = imp.bo;
        imp.nmannr = 0;
        QueryResult exists;
        // A client record that cannot be read is not one that is missing: the set is not taken
        // in without it.
        if (!m_c.query(QStringLiteral("SELECT mannr FROM ") + bo.cschema +
                           QStringLiteral(".sysman WHERE mannr = ?"),
                       {Value(m_mannr)}, exists))
            return fail(file, QStringLiteral("Der Datensatz des Mandanten konnte nicht gelesen werden."));
        // Without such a client, or with a file that has no record, nothing is written and the
        // import goes on; only a read error fails it. Just the first record of the file is used.
        if (exists.isEmpty() || exists.first().isNull() || !imp.read())
            return imp.cerror.isEmpty() ? true : fail(file, imp.cerror);
        QString set;
        Params params;
        // Column list and parameters grow in the same pass and must stay in step: two fields a and
        // b give "a" = ?, "b" = ? with their two values in that order. The client's number follows
        // last, for the WHERE.
        for (int i = 0; i < bo.afields.size(); ++i) {
            const QString &n = bo.afields.at(i).name;
            if (n.compare(QStringLiteral("mannr"), Qt::CaseInsensitive) == 0 ||
                n.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0)
                continue;
            set += (set.isEmpty() ? QStringLiteral("\"") : QStringLiteral(", \"")) + n +
                   QStringLiteral("\" = ?");
            params << bo.ds.at(i);
        }
        if (set.isEmpty())
            return true;
        params << Value(m_mannr);
        if (!unit.execute(m_c,
                          QStringLiteral("UPDATE ") + bo.cschema + QStringLiteral(".sysman SET ") + set +
                              QStringLiteral(" WHERE mannr = ?"),
                          params))
            return fail(file);
        return true;
    }

    BatchRun &m_run;
    // Taken from the run in the constructor, so that queries and inserts share the connection and
    // see the records written so far.
    Connection &m_c;
    qint64 m_mannr;
    // Has to end with a slash, since the file names are appended directly.
    QString m_path;
    ClientImportKeys m_keys;
    std::span<const Rule> m_rules;
    const DataEnv *m_env; // the client imported into; nullptr: the active one
    // Decides three things: which files are skipped, which references keep their value, and
    // whether a restore tries to give the bank accounts their old keys.
    QStringList m_shared;
    // Old to new keys by data id, filled by one file and read by the later ones.
    KeyMaps m_maps;
    ClientImportResult m_result;
};

} // namespace

// One set of functions for the whole program, handed out by reference so that it can be filled
// from outside. An entry left empty is skipped by the import.
ClientImportConversions &clientImportConversions()
{
    static ClientImportConversions c;
    return c;
}

// Compared with the data ids of the backup tables as well as with the map names of the rules, so
// the spelling must agree with both.
const QStringList &sharedbasedataids()
{
    static const QStringList kIds = {QStringLiteral("ge"), QStringLiteral("su"), QStringLiteral("ja"),
                                     QStringLiteral("ba"), QStringLiteral("bb"), QStringLiteral("bs"),
                                     QStringLiteral("bv"), QStringLiteral("sp"), QStringLiteral("ea")};
    return kIds;
}

// Names the conversions in the order in which they have to run. A set of version 4.5 with its own
// base data gets updateLocalVersion4, updateDataToVersion6 and updateDataToVersion619, but not
// updateDataToVersion5, since 45 is not below 45. With shared base data only the last one can come
// up.
QStringList importconversions(const QString &cVersion, bool singleBaseData)
{
    int number = 0, build = 0;
    const QString v = cVersion.trimmed();
    if (v.size() >= 3) {
        // Takes the first and third character, so 6.1 becomes 61. An empty or unreadable version
        // stays 0 and thus counts as older than all limits.
        number = QString(QString(v.at(0)) + v.at(2)).toInt();
        // The build follows the dash: "6.1 - 8" gives 8 and still needs the last conversion, "6.1
        // - 9" does not. Without a dash the build is 0, so a bare 6.1 is converted.
        const int dash = int(v.indexOf(QStringLiteral(" - ")));
        if (dash >= 0)
            build = v.mid(dash + 3).trimmed().toInt();
    }
    QStringList out;
    if (!singleBaseData) {
        out << QStringLiteral("updateLocalVersion4");
        if (number < 45)
            out << QStringLiteral("updateDataToVersion5");
        if (number < 60)
            out << QStringLiteral("updateDataToVersion6");
    }
    if (number < 60 || (number == 61 && build < 9))
        out << QStringLiteral("updateDataToVersion619");
    return out;
}

namespace {

// The common course of both kinds of import: find the session and the folder, start the run, read
// the set, convert, commit. Each early return lies before the status window is opened, so none has
// to close it.
ClientImportResult runClientImport(qint64 nMannr, const QString &cPath, const QString &cVersion,
                                   ClientImportKeys keys, const DataEnv *env, bool singleBaseData)
{
    ClientImportResult res;
    // The environment's session comes first, so a client other than the active one can be the
    // target; without it the current session serves.
    Session *s = env && env->session ? env->session : currentSession();
    if (!s || !s->isOpen()) {
        res.ok = false;
        res.error = QStringLiteral("Keine Datenbank geöffnet!");
        return res;
    }
    QString path = cPath.trimmed();
    if (path.isEmpty()) {
        path = prompter().chooseFolder(QString(), appContext().folder(u'd'));
        if (path.trimmed().isEmpty())
            return res; // cancelled: nothing read
    }
    path = QDir::fromNativeSeparators(path.trimmed());
    if (!path.endsWith(u'/'))
        path += u'/';
    // The whole set is one run on the session's connection; a caller that holds a
    // transaction there (a restore that emptied the client first) has the run inside it.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Daten importieren");
    setup.connection = &s->connection();
    BatchRun run(setup);
    if (!run.start()) {
        res.ok = false;
        res.error = run.error();
        return res;
    }
    prompter().statusOpen(QStringLiteral("Daten importieren"), QStringLiteral("XML-Format"));
    Importer imp(run, nMannr, path, keys, kRules, env, singleBaseData ? sharedbasedataids() : QStringList());
    res = imp.run();
    if (res.ok) {
        const ClientImportConversions &conv = clientImportConversions();
        for (const QString &name : importconversions(cVersion, singleBaseData)) {
            // The last conversion is the fallback of this chain, so a new name in
            // importconversions() needs its own branch here or it would run
            // updateDataToVersion619.
            const std::function<void(const DataEnv *)> &fn =
                name == u"updateLocalVersion4"    ? conv.updateLocalVersion4
                : name == u"updateDataToVersion5" ? conv.updateDataToVersion5
                : name == u"updateDataToVersion6" ? conv.updateDataToVersion6
                                                  : conv.updateDataToVersion619;
            if (fn)
                fn(env);
        }
        if (!run.commit()) {
            res.ok = false;
            res.error = run.error();
        }
    }
    // After a failed file the run still holds the tables read before it; this takes them back, so
    // that no half-read set remains.
    run.rollback();
    prompter().statusText(QStringLiteral("Import beendet"));
    prompter().statusClose();
    return res;
}

} // namespace

ClientImportResult importxml(qint64 nMannr, const QString &cPath, const QString &cVersion,
                             ClientImportKeys keys, const DataEnv *env)
{
    return runClientImport(nMannr, cPath, cVersion, keys, env, false);
}

ClientImportResult importsinglexml(qint64 nMannr, const QString &cPath, const QString &cVersion,
                                   ClientImportKeys keys, const DataEnv *env)
{
    return runClientImport(nMannr, cPath, cVersion, keys, env, true);
}

// Picks the kind of import by the option for shared base data, so callers need not ask for it
// themselves.
ClientImportResult importxmlbackup(qint64 nMannr, const QString &cPath, const QString &cVersion,
                                   ClientImportKeys keys, const DataEnv *env)
{
    if (opt::lsinglebasedata.value().toBool())
        return importsinglexml(nMannr, cPath, cVersion, keys, env);
    return importxml(nMannr, cPath, cVersion, keys, env);
}

// Reads only the four tables of kStaffRules and gives the addresses new keys, so the staff is
// added beside the addresses already there. Unlike the full import it returns no result and tells
// a failure in a message.
void importMABxml(qint64 nMannr, const QString &cPath)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    QString path = cPath.trimmed();
    if (path.isEmpty()) {
        path = prompter().chooseFolder(QString(), appContext().folder(u'd'));
        if (path.trimmed().isEmpty())
            return;
    }
    path = QDir::fromNativeSeparators(path.trimmed());
    if (!path.endsWith(u'/'))
        path += u'/';
    // One run: a set that cannot be read whole leaves the client as it was.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mitarbeiter importieren");
    setup.connection = &s->connection();
    setup.tell = true;
    BatchRun run(setup);
    if (!run.start())
        return;
    prompter().statusOpen(QStringLiteral("Mitarbeiter importieren"), QStringLiteral("XML-Format"));
    Importer imp(run, nMannr, path, ClientImportKeys::New, kStaffRules);
    const ClientImportResult res = imp.run();
    prompter().statusClose();
    if (res.ok && run.commit())
        return;
    // Either the commit failed, and the run knows why, or a file did. The file's error is cut at
    // the first " [" so that the message shows only the text before it.
    const QString why = res.ok ? run.error() : res.error.section(QStringLiteral(" ["), 0, 0).trimmed();
    run.rollback(); // before the message: it must not wait with the lock held
    MsgErr(res.ok ? why
                  : QStringLiteral("Die Tabelle %1 (Datei '%2') konnte nicht eingelesen werden: %3")
                        .arg(res.failedtable, res.failedfile, why));
}

void importxmlMAB()
{
    // The staff set lies in the root folder of the first drive.
    importMABxml(appContext().clientNumber(), QDir::rootPath());
}

// With 17 mapped to 204, ki17 becomes ki204; if ki is in kept it stays ki17. A text without two
// leading characters and a number above 0 gives an empty result, and an id that is neither kept
// nor in the list below gets the number 0.
QString transformDSKey(const KeyMaps &maps, const QString &cKey, const QStringList &kept)
{
    const QString id = cKey.trimmed().left(2);
    const qint64 n = cKey.trimmed().mid(2).toLongLong();
    if (id.size() < 2 || n <= 0)
        return QString();
    static const QStringList kIds = {
        QStringLiteral("ad"), QStringLiteral("ki"), QStringLiteral("eb"), QStringLiteral("an"),
        QStringLiteral("be"), QStringLiteral("te"), QStringLiteral("gr"), QStringLiteral("gk"),
        QStringLiteral("gl"), QStringLiteral("na"), QStringLiteral("se"), QStringLiteral("sm"),
        QStringLiteral("ba"), QStringLiteral("bs"), QStringLiteral("bl"), QStringLiteral("bg"),
        QStringLiteral("bp"), QStringLiteral("ge"), QStringLiteral("su"), QStringLiteral("ja"),
        QStringLiteral("re"), QStringLiteral("rb"), QStringLiteral("rp")};
    const qint64 nk = kept.contains(id)   ? n
                      : kIds.contains(id) ? ximport::transformintkey(n, maps.value(id))
                                          : 0;
    return id + QString::number(nk);
}

// An entry has five parts parted by bars, the fourth an area and the fifth a group: with area 7
// now 70 and group 3 now 31, a|b|c|7|3 becomes a|b|c|70|31. The maps are passed the other way
// round, groups first. A blank entry is returned as it is.
QString transformDienstZeiten(const QString &cDienst, const KeyMap &oCoGr, const KeyMap &oCoMb)
{
    if (cDienst.trimmed().isEmpty())
        return cDienst;
    // Missing parts read as empty, so a shorter entry comes out with all four bars; anything after
    // the fifth part is not carried over. A number that is not above 0 after conversion leaves its
    // part empty.
    const QStringList parts = cDienst.split(u'|');
    const qint64 area = ximport::transformintkey(parts.value(3).trimmed().toLongLong(), oCoMb);
    const qint64 group = ximport::transformintkey(parts.value(4).trimmed().toLongLong(), oCoGr);
    return parts.value(0) + u'|' + parts.value(1) + u'|' + parts.value(2) + u'|' +
           (area > 0 ? QString::number(area) : QString()) + u'|' +
           (group > 0 ? QString::number(group) : QString());
}

// The first six characters are the fee scheme, filled with zeros, and up to four more follow: with
// scheme 12 now 345, 0000121234 becomes 0003451234. An id that does not begin with a number above
// 0 is returned unchanged, and one whose scheme has no new key becomes empty.
QString transformLaufId(const QString &cLaufId, const KeyMap &oCoBs)
{
    const qint64 scheme = cLaufId.left(6).trimmed().toLongLong();
    if (scheme <= 0)
        return cLaufId;
    const qint64 nk = ximport::transformintkey(scheme, oCoBs);
    if (nk <= 0)
        return QString();
    return QString::number(nk).rightJustified(6, u'0') + cLaufId.mid(6, 4);
}

// The entries are joined without a separator, so only the whole text counts: "a", "bc" and "ab",
// "c" give the same hash. The result is the CRC as a decimal number, "0" when all entries are
// empty.
QString dutyHash(const QStringList &duties)
{
    // The checksum is taken over bytes, so the encoding is part of it: an ü is one byte here but
    // two in UTF-8, which would give another hash.
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(duties.join(QString()));
    return QString::number(crc32(bytes));
}

} // namespace kita
