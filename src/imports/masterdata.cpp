#include "imports/masterdata.h"

#include "data/boenv.h"
#include "data/session.h"
#include "data/sysids.h"
#include "imports/hooks.h"
#include "imports/recordunit.h"
#include "io/backupxml.h"
#include "io/batchrun.h"
#include "io/ximport.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

namespace {

// One file of a kind: the backup table of its business object, under the kind's own
// file name, with a condition on the rows where the kind is a part of a table.
struct KindFile
{
    const char *bo;
    const char *file;
    const char *filter = nullptr;
};

struct KindDef
{
    const char *code;
    const char *caption;
    std::vector<KindFile> files;
};

const std::vector<KindDef> &kindDefs()
{
    static const std::vector<KindDef> kDefs = {
        {"tr", "Trägerdaten", {{"boSysman", "traeger"}}},
        {"az", "Ärzte", {{"boAdresse", "aerzte", "arzt <> 0"}}},
        {"ba", "Beitragsarten", {{"boBeitrart", "beitrart"}, {"boBartbetr", "bartbetr"}}},
        {"bs", "Beitragsschemen", {{"boBeitrsma", "beitrsma"}, {"boBVorlage", "bvorlage"}}},
        {"ge", "Gemeinden", {{"boGemeinde", "gemeinde"}}},
        {"ja", "Jugendämter", {{"boJugamt", "jugamt"}}},
        {"su", "Schulen", {{"boSchule", "schule"}}},
        {"mm", "Merkmale", {{"boMerkmal", "merkmal"}}},
        {"kg", "Kategorien", {{"boKategori", "kategori"}}},
        {"fu", "Funktionen/Zusatzqualifikationen", {{"boFunktion", "funktion"}}},
        {"sp", "Sprachen", {{"boSprache", "sprache"}}},
        {"bz", "Externe Beitragszahler", {{"boAdresse", "bzahler", "bzahler <> 0"}}},
        {"da", "Dienstarten", {{"boDienstA", "diensta"}}},
    };
    return kDefs;
}

const KindDef *kindOf(const QString &code)
{
    for (const KindDef &d : kindDefs())
        if (code == QLatin1String(d.code))
            return &d;
    return nullptr;
}

std::optional<BackupTable> tableOf(const KindFile &f)
{
    const BackupTable *t = backupTableOfBo(QString::fromLatin1(f.bo));
    if (!t)
        return std::nullopt;
    BackupTable out = *t;
    // The client's own record of the shared client table, whatever the set row says.
    if (out.bo == u"boSysman") {
        out.rows = BackupRows::ManRow;
        out.root = QStringLiteral("MANDANTEN");
    }
    out.file = QString::fromLatin1(f.file) + QStringLiteral(".xml");
    out.filter = f.filter ? QString::fromLatin1(f.filter) : QString();
    return out;
}

QString withSlash(const QString &folder)
{
    QString p = QDir::fromNativeSeparators(folder.trimmed());
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

const char *const kCarrierColumns[] = {"trname",  "trname2",   "trstrasse", "trlkz",   "trplz",
                                       "trort",   "trtelefon", "trfax",     "tremail", "transprech",
                                       "trvertr", "trrechtsf", "strechtsf"};

// The answer of the reconciliation dialog: matched (key), skipped (key 0) or new.
struct Answer
{
    bool create = true;
    qint64 key = 0;
    QString name;
};

Answer parseAnswer(const QString &text, const QString &own)
{
    Answer a;
    a.name = own;
    if (text.startsWith(QStringLiteral("1;"))) {
        const QString name = text.mid(10).trimmed();
        if (!name.isEmpty())
            a.name = name;
    } else if (text.startsWith(QStringLiteral("0;"))) {
        a.create = false;
        a.key = text.mid(2).trimmed().toLongLong();
    }
    return a;
}

class MasterDataImporter
{
public:
    // The entries are written in the pass of a run (unit), each a unit of its own. Without
    // one the files are only read and the reconciliation questions asked, their answers kept
    // in answers: the questions wait for the user before the run holds any lock, and the run
    // takes the answer given to each record instead of asking.
    MasterDataImporter(RowUnit *unit, Connection &c, qint64 mannr, const QString &folder)
        : m_unit(unit), m_c(c), m_mannr(mannr), m_folder(folder)
    {
    }

    QHash<QString, QString> answers; // by caption, table and the record's key

    void run(const QStringList &codes)
    {
        const auto ticked = [&codes](const char *code) { return codes.contains(QString::fromLatin1(code)); };
        if (ticked("tr") && m_unit)
            carrier(*m_unit);
        const auto address = [this](const char *caption, const char *flag) {
            return [this, caption, flag](ximportbo &b) {
                return reconcile(b, QStringLiteral("ad"), QStringLiteral("adressen"),
                                 QString::fromUtf8(caption), {{"fname", "Name"}, {"wohnort", "Ort"}},
                                 QString::fromLatin1(flag), Value(true), QStringLiteral("fname"));
            };
        };
        if (ticked("az"))
            file("boAdresse", "aerzte.xml", "", address("Ärzte", "arzt"));
        if (ticked("bz"))
            file("boAdresse", "bzahler.xml", "", address("Externe Beitragszahler", "bzahler"));
        if (ticked("ba")) {
            file("boBeitrart", "beitrart.xml", "ba", [this](ximportbo &b) {
                return reconcile(b, QStringLiteral("ba"), QStringLiteral("beitrart"),
                                 QStringLiteral("Beitragsarten"), {{"bez", "Bezeichnung"}, {"text", "Text"}});
            });
            file("boBartbetr", "bartbetr.xml", "", [this](ximportbo &b) {
                // Amounts of a fee type the client had already are its own.
                if (m_matched.value(QStringLiteral("ba")).contains(b.intvalue(QStringLiteral("bartnr"))))
                    return Step::Drop;
                mapRef(b, "bartnr", "ba");
                return b.intvalue(QStringLiteral("bartnr")) > 0 ? Step::Insert : Step::Drop;
            });
            if (ticked("bs")) {
                file("boBeitrsma", "beitrsma.xml", "bs", [this](ximportbo &b) {
                    const Step s = reconcile(b, QStringLiteral("bs"), QStringLiteral("beitrsma"),
                                             QStringLiteral("Beitragsschemen"), {{"bez", "Bezeichnung"}});
                    for (int i = 1; i <= 5 && s == Step::Insert; ++i)
                        mapRef(b, QStringLiteral("bartnr%1").arg(i), "ba");
                    return s;
                });
                file("boBVorlage", "bvorlage.xml", "", [this](ximportbo &b) {
                    if (m_matched.value(QStringLiteral("bs")).contains(b.intvalue(QStringLiteral("bsmanr"))))
                        return Step::Drop;
                    mapRef(b, "bsmanr", "bs");
                    for (int i = 1; i <= 8; ++i)
                        mapRef(b, QStringLiteral("bartnr%1").arg(i), "ba");
                    return Step::Insert;
                });
            }
        }
        const auto byName = [this](const char *id, const char *table, const char *caption) {
            return [this, id, table, caption](ximportbo &b) {
                const Step s =
                    reconcile(b, QString::fromLatin1(id), QString::fromLatin1(table),
                              QString::fromUtf8(caption), {{"bez", "Bezeichnung"}, {"wohnort", "Ort"}});
                // The contact address is one of the sending side's.
                if (s == Step::Insert && QByteArray(id) == "ja")
                    b.set(QStringLiteral("adrnr"), Value(qint64(0)));
                return s;
            };
        };
        if (ticked("ge"))
            file("boGemeinde", "gemeinde.xml", "ge", byName("ge", "gemeinde", "Gemeinden"));
        if (ticked("su"))
            file("boSchule", "schule.xml", "su", byName("su", "schule", "Schulen"));
        if (ticked("ja"))
            file("boJugamt", "jugamt.xml", "ja", byName("ja", "jugamt", "Jugendämter"));
        const struct
        {
            const char *code, *bo, *file;
        } plain[] = {{"mm", "boMerkmal", "merkmal.xml"},
                     {"kg", "boKategori", "kategori.xml"},
                     {"fu", "boFunktion", "funktion.xml"},
                     {"sp", "boSprache", "sprache.xml"},
                     {"da", "boDienstA", "diensta.xml"}};
        for (const auto &p : plain)
            if (ticked(p.code))
                file(p.bo, p.file, "",
                     [this](ximportbo &b) { return nameIsNew(b) ? Step::Insert : Step::Keep; });
    }

    MasterDataResult result;

private:
    enum class Step { Insert, Keep, Drop };
    using Prepare = std::function<Step(ximportbo &)>;

    void failed(const QString &why)
    {
        if (result.failed++ == 0)
            result.firstError = why;
    }

    // The carrier columns of the file's first record into the client's own record.
    void carrier(RowUnit &unit)
    {
        const BackupTable *t = backupTableOfBo(QStringLiteral("boSysman"));
        ximport imp;
        if (!t ||
            !imp.open(m_folder + QStringLiteral("traeger.xml"), t->bo, QStringLiteral("MANDANTEN"),
                      t->record) ||
            !imp.read())
            return;
        QString set;
        Params p;
        for (const char *col : kCarrierColumns) {
            const QString f = QString::fromLatin1(col);
            if (!imp.bo.has(f))
                continue;
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f + QStringLiteral("\" = ?");
            p << imp.bo.value(f);
        }
        if (set.isEmpty())
            return;
        p << Value(m_mannr);
        QString why;
        if (runUnit(unit.run(), [&](RowUnit &unit) {
                if (unit.execute(m_c,
                                 QStringLiteral("UPDATE ") + imp.bo.cschema + QStringLiteral(".sysman SET ") +
                                     set + QStringLiteral(" WHERE mannr = ?"),
                                 p))
                    return true;
                why = m_c.lastError();
                return false;
            }))
            ++result.added;
        else
            failed(why);
    }

    // The dialog over the client's entries of the kind; matched or skipped entries map
    // their old key to the chosen one (0 when skipped).
    Step reconcile(ximportbo &b, const QString &id, const QString &table, const QString &caption,
                   std::initializer_list<std::pair<const char *, const char *>> cols,
                   const QString &filterField = QString(), const Value &filterValue = Value(),
                   const QString &nameField = QStringLiteral("bez"))
    {
        ReconcileRequest r;
        r.dataid = id;
        r.table = table;
        r.caption = caption;
        r.filterfield = filterField;
        r.filtervalue = filterValue;
        r.columns << ReconcileColumn{b.ckeyfield, QString::number(b.intvalue(b.ckeyfield)),
                                     QStringLiteral("ID"), 1};
        for (const auto &[field, head] : cols)
            r.columns << ReconcileColumn{QString::fromLatin1(field),
                                         b.value(QString::fromLatin1(field)).toString().trimmed(),
                                         QString::fromUtf8(head), 200};
        const auto &dialog = importsHooks().masterDataReconciler;
        // Matched by the record and not by its place: a file or the client may have changed
        // between the passes, so that the run asks of other records.
        const QString asked = caption + u'\x1f' + table + u'\x1f' + r.columns.value(0).value;
        QString answer;
        if (!m_unit) {
            answer = dialog ? dialog(r) : QString();
            answers.insert(asked, answer);
        } else {
            answer = answers.value(asked);
        }
        const Answer a = parseAnswer(answer, r.columns.value(1).value);
        if (!a.create) {
            m_pending = a.key;
            return Step::Keep;
        }
        if (a.name != r.columns.value(1).value)
            b.set(nameField, Value(a.name));
        return Step::Insert;
    }

    bool nameIsNew(const ximportbo &b) const
    {
        if (!b.has(QStringLiteral("bez")))
            return true;
        // Compared by the thing's name key over the client's rows: alike on either store.
        QueryResult r;
        if (!m_c.query(QStringLiteral("SELECT bez FROM ") + b.cschema + u'.' + b.ctable +
                           QStringLiteral(" WHERE 1 = 1") + clientRows(b),
                       {}, r))
            return true; // the record's insert on the same connection fails and is told
        return rowNamingThing(r.rows, b.value(QStringLiteral("bez")).toString()) < 0;
    }

    QString clientRows(const ximportbo &b) const
    {
        if (boMultipleDatabases() || !b.has(QStringLiteral("mnr")))
            return QString();
        return QStringLiteral(" AND mnr = ") + QString::number(m_mannr);
    }

    void mapRef(ximportbo &b, const QString &field, const char *map) const
    {
        if (!b.has(field))
            return;
        b.set(field,
              Value(ximport::transformintkey(b.intvalue(field), m_maps.value(QString::fromLatin1(map)))));
    }
    void mapRef(ximportbo &b, const char *field, const char *map) const
    {
        mapRef(b, QString::fromLatin1(field), map);
    }

    // Reads one file: each record goes in under a new key (its old key maps to it), or
    // stands for an entry the client has.
    void file(const char *boName, const char *fileName, const char *mapId, const Prepare &prepare)
    {
        const BackupTable *t = backupTableOfBo(QString::fromLatin1(boName));
        if (!t)
            return;
        ximport imp;
        imp.nmannr = m_mannr;
        const QString path = m_folder + QString::fromLatin1(fileName);
        if (!imp.open(path, t->bo, t->root, t->record))
            return; // a missing file, or one without its root, is passed over
        prompter().statusText(QStringLiteral("Datei: ") + QString::fromLatin1(fileName));
        ximportbo &bo = imp.bo;
        const QString key = bo.ckeyfield;
        const int keyIndex = key.isEmpty() ? -1 : bo.indexOf(key);
        if (!m_unit) {
            // Only the questions: every record is shown to its reconciliation as the run will.
            while (imp.read())
                prepare(bo);
            return;
        }
        std::unique_ptr<Statement> ins = m_c.prepare(bo.insertStatement());
        if (!ins || !ins->isValid()) {
            failed(m_c.lastError());
            return;
        }
        const QString mapName = QString::fromLatin1(mapId);
        KeyMap *own = mapName.isEmpty() ? nullptr : &m_maps[mapName];
        const QString counter = bo.ctable.toUpper().left(8);
        while (imp.read()) {
            const qint64 oldKey = keyIndex < 0 ? 0 : bo.ds.at(keyIndex).toInt();
            m_pending = 0;
            const Step s = prepare(bo);
            if (s == Step::Drop)
                continue;
            if (s == Step::Keep) {
                ++result.kept;
                if (own && keyIndex >= 0) {
                    own->insert(oldKey, m_pending);
                    m_matched[mapName].insert(oldKey);
                }
                continue;
            }
            // Each entry is a unit with its key: one that cannot be written takes its key
            // back, and nothing maps to it.
            qint64 nk = 0;
            QString why;
            const bool written = insertAsUnit(*m_unit, m_c, *ins, bo, keyIndex, counter, key, nk, why);
            if (!written) {
                failed(why.isEmpty() ? m_c.lastError() : why);
                continue;
            }
            ++result.added;
            if (own && keyIndex >= 0)
                own->insert(oldKey, nk);
        }
        if (!imp.cerror.isEmpty())
            failed(imp.cerror);
    }

    RowUnit *m_unit;
    Connection &m_c;
    qint64 m_mannr;
    QString m_folder;
    KeyMaps m_maps;
    QHash<QString, QSet<qint64>> m_matched;
    qint64 m_pending = 0;
};

} // namespace

QList<MasterDataKind> masterDataKinds(bool dutyRoster)
{
    QList<MasterDataKind> out;
    for (const KindDef &d : kindDefs()) {
        if (!dutyRoster && QByteArray(d.code) == "da")
            continue;
        out << MasterDataKind{QString::fromLatin1(d.code), QString::fromUtf8(d.caption),
                              QString::fromLatin1(d.files.front().file) + QStringLiteral(".xml")};
    }
    return out;
}

bool exportMasterData(const QString &folder, const QStringList &codes)
{
    const QString path = withSlash(folder);
    const bool utf8 = BackupSwitches::current().lutf8backup;
    const qint64 mannr = appContext().clientNumber();
    bool ok = true;
    // The order of writing: carrier data, the two kinds of addresses, then the others.
    for (const char *code : {"tr", "az", "bz", "ba", "bs", "ge", "ja", "su", "mm", "kg", "fu", "sp", "da"}) {
        if (!codes.contains(QString::fromLatin1(code)))
            continue;
        const KindDef *d = kindOf(QString::fromLatin1(code));
        for (const KindFile &f : d->files) {
            const std::optional<BackupTable> t = tableOf(f);
            if (!t)
                continue;
            prompter().statusText(QStringLiteral("Datei: ") + t->file);
            if (!table2xml(*t, path, utf8, mannr))
                ok = false;
        }
    }
    return ok;
}

MasterDataResult importMasterData(const QString &folder, const QStringList &codes)
{
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        MasterDataResult r;
        r.failed = 1;
        r.firstError = QStringLiteral("Keine Datenbank geöffnet!");
        return r;
    }
    // The questions first, while nothing is locked: other workstations save meanwhile.
    MasterDataImporter questions(nullptr, s->connection(), appContext().clientNumber(), withSlash(folder));
    questions.run(codes);
    // One run: a process that ends half way leaves the client as it was.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Stammdaten importieren");
    setup.connection = &s->connection();
    BatchRun run(setup);
    MasterDataResult r;
    if (!run.start()) {
        r.failed = 1;
        r.firstError = run.error();
        return r;
    }
    // The files are the run's one pass, each entry a unit of its own inside it.
    wholeRunUnit(run, [&](RowUnit &unit) {
        MasterDataImporter imp(&unit, run.connection(), appContext().clientNumber(), withSlash(folder));
        imp.answers = questions.answers;
        imp.run(codes);
        r = imp.result;
        return true;
    });
    if (!run.commit()) {
        // Nothing of it stays: what it had added is not imported.
        r.failed += r.added;
        r.added = 0;
        r.firstError = run.error();
    }
    return r;
}

} // namespace kita
