/*
 * Turns the compact static lists of the client schema into catalogue entries and creates an empty
 * client database from them. The catalogue is the link between the two halves: table creation
 * looks its definition up there, so both creation functions trigger the registration themselves.
 * data_create_db() walks the creation steps inside one transaction on its own connection and hands
 * each table to createClientTable(), which adds the table, its key trigger and its starting codes.
 * The step list is also the measure of what counts as a client table, so a table needs both a
 * definition and a place in a step.
 */
#include "data/clientschema.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/schema_p.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QHash>
#include <mutex>

namespace kita {

namespace schema {

// Converts one table from its compact form into a catalogue definition. Fields and tags are
// appended in the order of the source lists, so the order written there is the order the
// definition carries. The scope is set to Client here for every table, and createClientTable()
// refuses a definition with another scope.
TableDef build(const Table &t)
{
    TableDef def;
    def.name = QString::fromLatin1(t.name);
    def.keyField = QString::fromLatin1(t.key);
    def.scope = TableScope::Client;
    for (const Col &c : t.columns) {
        // A column named "*" is no column itself but a placeholder for the five columns below.
        // They are inserted where the "*" stands, so moving it moves all five within the field
        // list.
        if (qstrcmp(c.name, "*") == 0) {
            def.fields << FieldDef{QStringLiteral("anldat"), u'T', 0, 0}
                       << FieldDef{QStringLiteral("aendat"), u'T', 0, 0}
                       << FieldDef{QStringLiteral("anluser"), u'I', 4, 0}
                       << FieldDef{QStringLiteral("aenuser"), u'I', 4, 0}
                       << FieldDef{QStringLiteral("mnr"), u'I', 4, 0};
            continue;
        }
        const int width = (c.type == 'I' && c.width == 0) ? 4 : c.width;
        def.fields << FieldDef{QString::fromLatin1(c.name), QChar::fromLatin1(c.type), width, c.decimals,
                               c.nullable};
    }
    for (const Tag &g : t.tags)
        def.tags << IndexTag{QString::fromLatin1(g.name), QString::fromLatin1(g.expression), false,
                             g.collation};
    return def;
}

} // namespace schema

namespace {

// The registry rows of the client tables, and the further ids the program reads
// client tables under. Every one lives on the SQL server in server mode.
struct IdRow
{
    const char *id;
    const char *table;
};

// The id has to be unique here, the table need not be: "ad" and "az" both lead to adressen, "ki"
// and "ak" to kind, "an" and "as" to anstell. The tables ids and kindmff have no data id in this
// list.
constexpr IdRow kDataIds[] = {
    {"ad", "adressen"},
    {"ag", "aktgru"},
    {"an", "anstell"},
    {"av", "archiv"},
    {"ba", "beitrart"},
    {"bb", "bartbetr"},
    {"bg", "bbeleg"},
    {"bs", "beitrsma"},
    {"be", "belegung"},
    {"bl", "blauf"},
    {"bp", "bpos"},
    {"bv", "bvorlage"},
    {"da", "diensta"},
    {"dt", "dta"},
    {"dp", "dienstp"},
    {"dw", "dienstwt"},
    {"dz", "dienstz"},
    {"ea", "essenart"},
    {"eb", "erzber"},
    {"es", "essenbuc"},
    {"fu", "funktion"},
    {"mf", "mabfun"},
    {"ge", "gemeinde"},
    {"ja", "jugamt"},
    {"gk", "gruki"},
    {"gl", "grultg"},
    {"gr", "gruppe"},
    {"kg", "kategori"},
    {"kj", "kijas"},
    {"ko", "konfess"},
    {"ki", "kind"},
    {"kb", "kindbetr"},
    {"mi", "mitarb"},
    {"mm", "merkmal"},
    {"mz", "marbzeit"},
    {"na", "analyse"},
    {"ng", "angb"},
    {"ny", "anjy"},
    {"nk", "anki"},
    {"np", "anpe"},
    {"se", "sepa"},
    {"sm", "smandat"},
    {"sz", "szahlung"},
    {"sp", "sprache"},
    {"st", "stangeh"},
    {"su", "schule"},
    {"te", "termin"},
    {"po", "portal"},
    {"pm", "portalm"},
    {"re", "rechnung"},
    {"rb", "rechnblk"},
    {"rp", "rechnpos"},
    {"za", "zahlung"},
    {"ze", "zahleing"},
    {"ei", "einricht"},
    {"hh", "haushalt"},
    {"ed", "einrdv"},
    {"pe", "personal"},
    {"py", "persma"},
    {"pu", "persub"},
    // without a registry row of their own
    {"ak", "kind"},
    {"as", "anstell"},
    {"az", "adressen"},
    {"ms", "mailsent"},
    {"vg", "vertrag"},
    {"xl", "block"},
};

struct CaptionRow
{
    const char *table;
    const char *field;
    // Read as UTF-8 because of the umlauts, while table and field are read as Latin-1 and so have
    // to stay plain ASCII.
    const char *caption;
};

const CaptionRow kCaptions[] = {
    {"kind", "aufndat", "Aufnahmedatum"},
    {"kind", "anmdat", "Anmeldedatum"},
    {"kind", "tetanus", "Letzte Tetanusimpfung"},
    {"kind", "behbesch", "Bescheinigung über Behinderung"},
    {"kind", "behbdat", "Bescheinigung über Behinderung gültig bis"},
    {"belegung", "belvon", "Belegung ab Datum"},
    {"belegung", "belbis", "Belegung bis Datum"},
    {"termin", "termid", "TerminID"},
    {"termin", "beginndat", "Beginndat"},
    {"termin", "enddat", "Enddat"},
    {"termin", "beginnzeit", "Beginnzeit"},
    {"termin", "endzeit", "Endzeit"},
    {"termin", "ganztag", "Ganztag"},
    {"termin", "typ", "Typ"},
    {"termin", "adrnr", "Adrid"},
    {"termin", "kategorie", "Kategorie"},
    {"termin", "einrid", "Einrid"},
    {"termin", "gruppeid", "Gruppeid"},
    {"termin", "betreff", "Betreff"},
    {"termin", "text", "Text"},
    {"termin", "status", "Status"},
};

// Tables whose key takes the next key of the table's counter when a row comes
// without one.
struct KeyDefault
{
    const char *table;
    const char *key;
    // The value of ids.tablename that holds the counter. SQLite compares it with regard to case,
    // so "TERMIN" and "termin" would be two counters. It is set between single quotes in the
    // trigger text without escaping and must not contain a quote itself.
    const char *counter;
};

constexpr KeyDefault kKeyDefaults[] = {{"termin", "termid", "TERMIN"}, {"zahlung", "zahlnr", "ZAHLUNG"}};

// Every column of the client tables that holds an address number: the guardians,
// doctors and specialist services of children, the youth offices' addresses, the
// staff with their employments, functions, leaderships, roster entries and
// appointments, the payers of vouchers, mandates, payments and invoices, the
// analysis models' staff, archive entries and sent mails, and employers.
struct RefRow
{
    const char *table;
    const char *field;
};

// The target is not part of the row, as doRegister() enters adressen for each of them. The column
// arbeitgeb of adressen therefore refers to another row of its own table.
constexpr RefRow kAddressRefs[] = {
    {"erzber", "adrnr"},  {"bbeleg", "bznr"},    {"bbeleg", "abznr"},   {"bbeleg", "wbznr"},
    {"anstell", "adrnr"}, {"grultg", "adrnr"},   {"mitarb", "adrnr"},   {"mabfun", "adrnr"},
    {"termin", "adrnr"},  {"anpe", "persnr"},    {"dienstwt", "adrnr"}, {"adressen", "arbeitgeb"},
    {"smandat", "adrnr"}, {"archiv", "adrnr"},   {"kind", "hausarzt"},  {"kind", "fdnr"},
    {"jugamt", "adrnr"},  {"zahleing", "adrnr"}, {"rechnung", "adrnr"}, {"mailsent", "adrnr"},
};

// Every column of the client tables that names a row of one of a client's lists: its
// groups, municipalities, youth offices, schools, kinds of meal, fee schemes and fee types.
// A child that moves to another client asks these which of its rows name the old client's.
struct ListRefRow
{
    const char *table;
    const char *field;
    const char *target;
};

// Numbered columns need a row each, since nothing is derived from the names: bvorlage has eight
// for bartnr1 to bartnr8, kindbetr five. A column left out here is not registered as a reference
// by this list.
constexpr ListRefRow kListRefs[] = {
    {"kind", "grunr", "gruppe"},         {"gruki", "grunr", "gruppe"},
    {"grultg", "grunr", "gruppe"},       {"kind", "gemnr", "gemeinde"},
    {"belegung", "gemnr", "gemeinde"},   {"bbeleg", "gemnr", "gemeinde"},
    {"belegung", "schule", "schule"},    {"bbeleg", "janr", "jugamt"},
    {"kindbetr", "janr", "jugamt"},      {"essenbuc", "eanr", "essenart"},
    {"bbeleg", "bsmanr", "beitrsma"},    {"kindbetr", "bsmanr", "beitrsma"},
    {"bvorlage", "bsmanr", "beitrsma"},  {"blauf", "bsmanr", "beitrsma"},
    {"bpos", "bartnr", "beitrart"},      {"bartbetr", "bartnr", "beitrart"},
    {"rechnpos", "bartnr", "beitrart"},  {"kindbetr", "bartnr1", "beitrart"},
    {"kindbetr", "bartnr2", "beitrart"}, {"kindbetr", "bartnr3", "beitrart"},
    {"kindbetr", "bartnr4", "beitrart"}, {"kindbetr", "bartnr5", "beitrart"},
    {"bvorlage", "bartnr1", "beitrart"}, {"bvorlage", "bartnr2", "beitrart"},
    {"bvorlage", "bartnr3", "beitrart"}, {"bvorlage", "bartnr4", "beitrart"},
    {"bvorlage", "bartnr5", "beitrart"}, {"bvorlage", "bartnr6", "beitrart"},
    {"bvorlage", "bartnr7", "beitrart"}, {"bvorlage", "bartnr8", "beitrart"},
};

// Written once, at the end of doRegister(). std::call_once makes that write visible to every
// caller that returns from it, so reading the flag afterwards needs no lock.
bool g_registered = false;

// Fills the catalogue with tables, then data ids, then references. A refused entry does not stop
// the run: the remaining ones are still entered, and only the overall result turns false.
void doRegister()
{
    Catalogue &cat = Catalogue::instance();
    bool ok = true;
    QList<TableDef> all;
    all << schema::childTables() << schema::groupTables() << schema::staffTables() << schema::baseTables()
        << schema::feeTables() << schema::paymentTables() << schema::portalTables()
        << schema::facilityTables();
    // The call stands to the left of && on purpose. Written as "ok && cat.addTable(t)", the first
    // refusal would short-circuit and keep all later tables out of the catalogue. The loops below
    // follow the same pattern.
    for (const TableDef &t : all)
        ok = cat.addTable(t) && ok;
    for (const IdRow &r : kDataIds) {
        DataIdDef d;
        d.id = QString::fromLatin1(r.id);
        d.table = QString::fromLatin1(r.table);
        d.pathMacro = QStringLiteral("%d\\");
        d.server = true;
        ok = cat.addDataId(d) && ok;
    }
    for (const RefRow &r : kAddressRefs)
        ok = cat.addReference(
                 {QString::fromLatin1(r.table), QString::fromLatin1(r.field), QStringLiteral("adressen")}) &&
             ok;
    for (const ListRefRow &r : kListRefs)
        ok = cat.addReference({QString::fromLatin1(r.table), QString::fromLatin1(r.field),
                               QString::fromLatin1(r.target)}) &&
             ok;
    g_registered = ok;
}

// The key default as a trigger: the key of a row inserted with 0 is drawn from
// the counter as the key allocation draws it (the first returned key, else the
// next key, which is then advanced). A missing counter starts at 1.
QStringList keyDefaultDdl(const KeyDefault &k, const QString &schema)
{
    // Names and counter go into the SQL as text because SQLite allows no bound parameters inside a
    // trigger. They come from the constants in kKeyDefaults.
    const QString table = QString::fromLatin1(k.table);
    const QString key = QString::fromLatin1(k.key);
    const QString counter = QString::fromLatin1(k.counter);
    // Only the name of the trigger carries the schema, as in "main.termin_newkey". SQLite does not
    // accept qualified table names for the statements of a trigger body; the unqualified ones
    // refer to the database the trigger lives in.
    const QString prefix = schema.isEmpty() ? QString() : schema + u'.';
    // The first entry of the returned keys and the list without it; a list that
    // starts with ";" holds no usable entry and stays.
    const QString first = QStringLiteral("(CASE WHEN returnids = '' OR substr(returnids, 1, 1) = ';' THEN 0 "
                                         "WHEN instr(returnids, ';') > 0 THEN CAST(substr(returnids, 1, "
                                         "instr(returnids, ';') - 1) AS INTEGER) "
                                         "ELSE CAST(returnids AS INTEGER) END)");
    // With returnids '17;23' the first entry is 17 and the rest '23'; with '17' it is 17 and the
    // rest is empty. An empty list, or one such as ';23', yields 0 and is kept unchanged, and 0
    // tells the trigger to use nextid.
    const QString rest = QStringLiteral(
        "(CASE WHEN returnids = '' OR substr(returnids, 1, 1) = ';' THEN returnids "
        "WHEN instr(returnids, ';') > 0 THEN substr(returnids, instr(returnids, ';') + 1) ELSE '' END)");
    // The order of the statements matters: the counter row must exist before it is read, and the
    // key must be taken before the counter moves on, as both updates work from the same row. With
    // nextid 5 and no returned keys the new row gets 5 and nextid becomes 6. With returnids
    // '17;23' it gets 17, nextid stays 5 and '23' remains. The table ids has to exist by the time
    // a row with key 0 is inserted.
    return {QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS %1%2_newkey AFTER INSERT ON %2 WHEN NEW.\"%3\" = 0 BEGIN "
                "INSERT INTO ids (tablename, nextid, returnids) SELECT '%4', 1, '' "
                "WHERE NOT EXISTS (SELECT 1 FROM ids WHERE tablename = '%4'); "
                "UPDATE %2 SET \"%3\" = (SELECT CASE WHEN %5 > 0 THEN %5 ELSE nextid END FROM ids "
                "WHERE tablename = '%4') WHERE rowid = NEW.rowid; "
                "UPDATE ids SET nextid = CASE WHEN %5 > 0 THEN nextid ELSE nextid + 1 END, returnids = %6 "
                "WHERE tablename = '%4'; END")
                .arg(prefix, table, key, counter, first, rest)};
}

} // namespace

bool registerClientSchema()
{
    static std::once_flag once;
    // A second thread arriving during the registration waits here until it has finished, so the
    // flag returned below is the final result and not a halfway state.
    std::call_once(once, doRegister);
    return g_registered;
}

const QList<ClientCreationStep> &clientCreationSteps()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // steps in it stay valid for callers that hold on to them.
    static const QList<ClientCreationStep> steps = [] {
        // Most steps pass no texts. Where they are given, the text at an index belongs to the
        // table at the same index, so the two lists must be kept in the same order.
        const auto step = [](const char *status, QStringList tables, QStringList texts = {}) {
            return ClientCreationStep{QString::fromUtf8(status), std::move(tables), std::move(texts)};
        };
        // Names must be lower case, as createClientTable() looks for its lower-cased name with an
        // exact comparison. The table ids comes before termin and zahlung, whose triggers draw
        // their keys from it.
        return QList<ClientCreationStep>{
            step("Creating table ADRESSEN...", {QStringLiteral("adressen")}),
            step("Creating table IDS...", {QStringLiteral("ids")}),
            step("Creating table KIND...", {QStringLiteral("kind")}),
            step("Creating table ERZBER...", {QStringLiteral("erzber")}),
            step("Creating table GRUPPE...", {QStringLiteral("gruppe")}),
            step("Creating table GRUKI...", {QStringLiteral("gruki")}),
            step("Creating table MITARB...",
                 {QStringLiteral("mitarb"), QStringLiteral("funktion"), QStringLiteral("mabfun")}),
            step("Creating table KATEGORI...", {QStringLiteral("kategori")}),
            step("Creating table MERKMAL...", {QStringLiteral("merkmal")}),
            step("Creating table DTA...", {QStringLiteral("dta")}),
            step("Creating table ZAHLUNG...", {QStringLiteral("zahlung")}),
            step("Creating table ANSTELL...", {QStringLiteral("anstell")}),
            step("Creating table BELEGUNG...", {QStringLiteral("belegung")}),
            step("Creating table TERMIN...", {QStringLiteral("termin")}),
            step("Creating table AKTGRU...", {QStringLiteral("aktgru")}),
            step("Creating table BEITRART...", {QStringLiteral("beitrart")}),
            step("Creating table BARTBETR...", {QStringLiteral("bartbetr")}),
            step("Creating table KINDBETR...", {QStringLiteral("kindbetr")}),
            step("Creating table GRULTG...", {QStringLiteral("grultg")}),
            step("Creating table GEMEINDE...", {QStringLiteral("gemeinde")}),
            step("Creating table BEITRSMA...", {QStringLiteral("beitrsma")}),
            step("Creating table JUGAMT...", {QStringLiteral("jugamt")}),
            step("Creating table SPRACHE...", {QStringLiteral("sprache")}),
            step("Creating table KIJAS...", {QStringLiteral("kijas")}),
            step("Creating table SCHULE...", {QStringLiteral("schule")}),
            step("Creating table BPOS...", {QStringLiteral("bpos")}),
            step("Creating table BLAUF...", {QStringLiteral("blauf")}),
            step("Creating table BBELEG...", {QStringLiteral("bbeleg")}),
            step("Creating table BVORLAGE...", {QStringLiteral("bvorlage")}),
            step("Creating table BLOCK...", {QStringLiteral("block")}),
            step("Creating table ANALYSE...",
                 {QStringLiteral("analyse"), QStringLiteral("angb"), QStringLiteral("anki"),
                  QStringLiteral("anpe"), QStringLiteral("anjy"),
                  // what the budget analysis and the yearly workbooks read
                  QStringLiteral("einricht"), QStringLiteral("haushalt"), QStringLiteral("einrdv"),
                  QStringLiteral("personal"), QStringLiteral("persma"), QStringLiteral("persub")}),
            step("Creating table SEPA...",
                 {QStringLiteral("sepa"), QStringLiteral("smandat"), QStringLiteral("szahlung")}),
            step("Creating table PORTAL...", {QStringLiteral("portal"), QStringLiteral("portalm")}),
            step("Creating table DIENSTPLAN...", {QStringLiteral("diensta"), QStringLiteral("dienstp"),
                                                  QStringLiteral("dienstwt"), QStringLiteral("dienstz")}),
            step("Creating table ARCHIV...", {QStringLiteral("archiv")},
                 {QStringLiteral("Tabelle ARCHIV wird erstellt")}),
            step("Creating table ZAHLEING...", {QStringLiteral("zahleing")},
                 {QStringLiteral("Tabelle ZAHLEING wird erstellt")}),
            step("Creating table ESSEN...", {QStringLiteral("essenart"), QStringLiteral("essenbuc")},
                 {QStringLiteral("Tabelle ESSENART wird erstellt"),
                  QStringLiteral("Tabelle ESSENBUC wird erstellt")}),
            step("Creating table KINDMFF...", {QStringLiteral("kindmff")},
                 {QStringLiteral("Tabelle KINDMFF wird erstellt")}),
            step("Creating table RECHNUNG...",
                 {QStringLiteral("rechnung"), QStringLiteral("rechnblk"), QStringLiteral("rechnpos")},
                 {QStringLiteral("Tabelle RECHNUNG wird erstellt"),
                  QStringLiteral("Tabelle RECHNBLK wird erstellt"),
                  QStringLiteral("Tabelle RECHNPOS wird erstellt")}),
            step("Creating table VERTRAG...", {QStringLiteral("vertrag")},
                 {QStringLiteral("Tabelle VERTRAG wird erstellt")}),
            step("Creating table MAILSENT...", {QStringLiteral("mailsent")},
                 {QStringLiteral("Tabelle für Mailsent wird erstellt")}),
            step("Creating table KONFESS...", {QStringLiteral("konfess"), QStringLiteral("stangeh")},
                 {QStringLiteral("Tabelle KONFESS wird erstellt"),
                  QStringLiteral("Tabelle STANGEH wird erstellt")}),
        };
    }();
    return steps;
}

QStringList clientTableNames()
{
    // Flattens the steps into a new list on each call; a table added to a step is thereby accepted
    // by createClientTable() without a second list to maintain.
    QStringList names;
    for (const ClientCreationStep &s : clientCreationSteps())
        names += s.tables;
    return names;
}

QString clientFieldCaption(const QString &table, const QString &field)
{
    // Neither name depends on case, so "KIND" with "AufnDat" finds "Aufnahmedatum". The first
    // matching row decides.
    for (const CaptionRow &r : kCaptions)
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0 &&
            field.compare(QLatin1String(r.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(r.caption);
    return QString();
}

namespace {

// The codes a new code table starts with; the user maintains them from then on.
struct CodeRow
{
    const char *table;
    const char *id;
    const char *bez;
};

// A row is recognised by its id alone. Running the creation on an existing table therefore keeps a
// text the user has changed, such as another wording for "so", but puts back a code whose row is
// gone.
const CodeRow kCodeRows[] = {
    {"konfess", "rk", "römisch-katholisch"},
    {"konfess", "ev", "evangelisch"},
    {"konfess", "or", "orthodox"},
    {"konfess", "ru", "rumänisch-orthodox"},
    {"konfess", "is", "islamisch"},
    {"konfess", "jd", "jüdisch"},
    {"konfess", "so", "sonstige"},
    {"konfess", "ob", "ohne Bekenntnis"},
    {"konfess", "k", "keiner Kirche zugehörig"},
    {"konfess", "uk", "ungeklärt"},
    {"stangeh", "001", "deutsch"},
};

} // namespace

// Table, key trigger and starting codes are made in one transaction, and every failure returns
// before the commit. data_create_db() calls this while its own transaction is open on the same
// connection, so Transaction has to work nested.
bool createClientTable(Connection &c, const QString &table, const QString &schemaName)
{
    // Spares callers from registering first. The result is not looked at, because the lookup below
    // decides whether this particular table is known.
    registerClientSchema();
    // " TERMIN " becomes "termin". The comparisons further down are exact and depend on this form.
    const QString name = table.trimmed().toLower();
    const TableDef *def = Catalogue::instance().table(name);
    // Past this check the name is one from the creation steps, which matters because it is set
    // into the INSERT below as text.
    if (!def || def->scope != TableScope::Client || !clientTableNames().contains(name))
        return false;
    Transaction tr(c);
    if (!tr.isActive() || !Catalogue::createTable(c, *def, schemaName))
        return false;
    for (const KeyDefault &k : kKeyDefaults) {
        if (name != QLatin1String(k.table))
            continue;
        // The trigger is created with IF NOT EXISTS, so a repeated run on a database that already
        // has it passes without an error.
        for (const QString &sql : keyDefaultDdl(k, schemaName))
            if (!c.exec(sql))
                return false;
    }
    // Table and schema cannot be bound and are inserted as text, the values are bound. The id is
    // passed twice, once for the new row and once for the test that it is missing. The statement
    // always writes "schema.table", so for a table with starting codes schemaName must not be
    // empty.
    for (const CodeRow &r : kCodeRows)
        if (name == QLatin1String(r.table) &&
            !c.exec(QStringLiteral("INSERT INTO %1.%2 (id, bez) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                                   "%1.%2 WHERE id = ?)")
                        .arg(schemaName, name),
                    {Value(QString::fromLatin1(r.id)), Value(QString::fromUtf8(r.bez)),
                     Value(QString::fromLatin1(r.id))}))
            return false;
    return tr.commit();
}

void DisplayStatus(const QString &text)
{
    prompter().statusText(text);
}

// Carries a single flag through all steps: the first failure ends both loops and leads to the
// common exit below, which rolls back, closes and reports. Because tables, triggers and codes are
// each added only when missing, the same run serves a new folder and an existing database.
bool data_create_db(const QString &folder)
{
    registerClientSchema();
    DisplayStatus(QStringLiteral("Creating database..."));
    // An empty folder means the working directory of the process at the time of the call.
    const QString dir = folder.isEmpty() ? QDir::currentPath() : folder;
    // mkpath() also creates missing parent folders and succeeds when the folder is already there,
    // so an existing client folder is no error.
    if (!QDir().mkpath(dir)) {
        MsgErr(QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(dir) +
               QStringLiteral(" kann nicht angelegt werden!"));
        return false;
    }
    // A connection of its own: the session's databases stay as they are.
    SqliteConnection c;
    const QString file = QDir(dir).filePath(QString::fromLatin1(Session::kDatabaseFile));
    if (!c.open(file)) {
        MsgErr(c.lastError());
        return false;
    }
    // One transaction: a failing step leaves no half-built database behind.
    Transaction tr(c, Connection::TransactionMode::Immediate);
    // An immediate transaction asks SQLite for the write lock at its start. If another connection
    // is writing, the run ends here before any table is touched, not halfway through the steps.
    bool ok = tr.isActive();
    for (const ClientCreationStep &s : clientCreationSteps()) {
        if (!ok)
            break;
        DisplayStatus(s.status);
        // Testing ok in the loop condition stops the remaining tables of a step as soon as one has
        // failed; the test at the top of the outer loop then skips the steps after it.
        for (int i = 0; ok && i < s.tables.size(); ++i) {
            // Steps without texts show only their status. The step for ESSEN shows its status,
            // then the text for ESSENART before that table and the text for ESSENBUC before the
            // next.
            if (i < s.tableTexts.size())
                DisplayStatus(s.tableTexts.at(i));
            const QString &t = s.tables.at(i);
            ok = createClientTable(c, t);
            // The key table starts with the counter of the analyses.
            if (ok && t == u"ids")
                ok = c.exec(QStringLiteral(
                    "INSERT INTO main.ids (tablename, nextid, returnids) SELECT 'AUSWERT', 1000, '' "
                    "WHERE NOT EXISTS (SELECT 1 FROM main.ids WHERE tablename = 'AUSWERT')"));
        }
    }
    // A commit can fail as well, for instance on a full disk. Its result goes into the same flag,
    // so that case takes the same way out as a failed step.
    if (ok)
        ok = tr.commit();
    if (!ok) {
        // The error text is fetched first, since the rollback and the close work on the same
        // connection and could replace it. The message follows after the close, so this connection
        // no longer has the file open while it is shown.
        const QString error = c.lastError();
        tr.rollback();
        c.close();
        MsgErr(error);
        return false;
    }
    DisplayStatus(QStringLiteral("Datenbank für neuen Mandanten angelegt!"));
    c.close();
    return true;
}

} // namespace kita
