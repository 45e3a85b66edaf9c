#include "admin/restorecommon.h"

#include "admin/adminsettings.h"
#include "admin/backup.h"
#include "admin/backupfolders_p.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/systables.h"
#include "io/backupxml.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

using namespace restoredetail;
using backupfolders::withSlash;

namespace restoredetail {

QString sysSchema()
{
    return QString::fromLatin1(Session::kSystemSchema);
}

const QString kNoTransaction =
    QStringLiteral("Die Datenbank ist gesperrt oder nicht beschreibbar; die Wiederherstellung konnte nicht "
                   "beginnen.");
const QString kNotCleared =
    QStringLiteral("Die bisherigen Daten des Mandanten konnten nicht gelöscht werden.");
const QString kNotCommitted = QStringLiteral("Die eingelesenen Daten konnten nicht gespeichert werden.");

// The reason a caller gave, else the program's own.
QString orReason(const QString &given, const QString &fallback)
{
    return given.trimmed().isEmpty() ? fallback : given.trimmed();
}

// What the user is told of an importer's failure: the table and its file, and the
// importer's own reason; the database's text (it names the driver and the statement)
// goes to the log only.
QString importfailure(const ClientImportResult &res)
{
    const QString why = res.error.section(QStringLiteral(" ["), 0, 0).trimmed();
    const bool engine = why.isEmpty() || why.contains(u'[') || why.contains(QStringLiteral("SQL"));
    if (res.failedtable.isEmpty())
        return engine ? QStringLiteral("Die Sicherung konnte nicht eingelesen werden.") : why;
    const QString head = QStringLiteral("Die Tabelle %1 (Datei '%2') konnte nicht eingelesen werden")
                             .arg(res.failedtable, res.failedfile);
    return engine ? head + u'.' : head + QStringLiteral(": ") + why;
}

bool removeTree(const QString &path)
{
    QDir d(path);
    return !d.exists() || d.removeRecursively();
}

// The facility's and payroll tables outlive the clearing of a client (outside the
// payroll edition). A set that holds one of them brings all its rows
// back: the rows there go first. A set written before it held them leaves the rows as
// they are.
bool clearfacilitytables(const QString &cSetPath, const DataEnv *env)
{
    for (const char *bo : {"boEinricht", "boHaushalt", "boEinrdv", "boPersonal", "boPersma", "boPersub"}) {
        const BackupTable *t = backupTableOfBo(QString::fromLatin1(bo));
        if (t && QFileInfo::exists(withSlash(cSetPath) + t->file) &&
            !tabledeletemansets(QString::fromLatin1(bo), QString(), env))
            return false;
    }
    return true;
}

namespace {
bool g_workstationOnly = false;
} // namespace

WorkstationTablesOnly::WorkstationTablesOnly() : m_before(g_workstationOnly)
{
    g_workstationOnly = true;
}

WorkstationTablesOnly::~WorkstationTablesOnly()
{
    g_workstationOnly = m_before;
}

bool WorkstationTablesOnly::active()
{
    return g_workstationOnly;
}

} // namespace restoredetail

bool tabledeletemansets(const QString &cDataBO, const QString &cRefField, const DataEnv *env)
{
    Session *s = env ? env->session : currentSession();
    const BackupTable *bt = backupTableOfBo(cDataBO);
    if (!s || !s->isOpen() || !bt)
        return false;
    // On an SQL server the table lies there, shared by all clients; in server mode without
    // an open server connection the session's own tables stand in for it.
    Connection *server = isServerTable(bt->table) ? serverConnection() : nullptr;
    if (server && WorkstationTablesOnly::active())
        return true;
    Connection &c = server ? *server : s->connection();
    const QString schema = server ? QString() : bt->system() ? sysSchema() : QStringLiteral("main");
    const QString table = server ? bt->table : schema + u'.' + bt->table;
    if (!c.tableExists(bt->table, schema))
        return true;
    // In a client's own local database every row of its tables is the client's,
    // whatever number the client has; on an SQL server all clients share the tables.
    if (!bt->system() && boMultipleDatabases() && !appContext().serverMode())
        return c.exec(QStringLiteral("DELETE FROM main.") + bt->table);
    // Shared tables: without a client number no row can be told to be the client's.
    const qint64 mannr = env ? env->clientNumber : appContext().clientNumber();
    if (mannr <= 0)
        return true;
    const QList<ColumnInfo> cols = c.tableColumns(bt->table, schema);
    const auto numeric = [&cols](const QString &name) {
        for (const ColumnInfo &ci : cols)
            if (ci.name.compare(name, Qt::CaseInsensitive) == 0)
                return ci.type == u'I' || ci.type == u'N';
        return false;
    };
    QString column = cRefField.trimmed();
    if (column.isEmpty())
        column = numeric(QStringLiteral("mnr"))     ? QStringLiteral("mnr")
                 : numeric(QStringLiteral("mannr")) ? QStringLiteral("mannr")
                                                    : QString();
    if (column.isEmpty())
        return true; // no client column: not the client's table
    bool known = false;
    for (const ColumnInfo &ci : cols)
        known = known || ci.name.compare(column, Qt::CaseInsensitive) == 0;
    if (!known)
        return true;
    return c.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column +
                      QStringLiteral(" = ?"),
                  {Value(mannr)});
}

bool deleteallmansets(bool lDeleteAll, const DataEnv *env)
{
    Session *s = env ? env->session : currentSession();
    if (!s || !s->isOpen())
        return false;
    const BackupSwitches sw = BackupSwitches::current();
    const bool shared = opt::lsinglebasedata.value().toBool();
    prompter().statusOpen(identity::appId.toString(), QStringLiteral("Daten des Mandanten löschen"));
    QStringList bos = {"boAktgru",   "boAnstell", "boArchiv",   "boBBeleg",  "boBelegung", "boBLauf",
                       "boBPos",     "boDta",     "boErzber",   "boGruki",   "boGrultg",   "boGruppe",
                       "boKategori", "boKijas",   "boPortalm",  "boPortal",  "boKind",     "boAdresse",
                       "boKindbetr", "boMabfun",  "boFunktion", "boMerkmal", "boMitarb",   "boSchule",
                       "boSZahlung", "boSMandat", "boSEPA",     "boTermin",  "boZahlung",  "boZahleing"};
    if (sw.lessen)
        bos << QStringLiteral("boEssenart") << QStringLiteral("boEssenbuc");
    // Schools and meal types shared by all clients stay with the rest of the shared
    // base data: every client's records refer to them, and the restore leaves them alone.
    if (shared) {
        bos.removeAll(QStringLiteral("boSchule"));
        bos.removeAll(QStringLiteral("boEssenart"));
    }
    if (sw.ldienstplan)
        bos << QStringLiteral("boDienstA") << QStringLiteral("boDienstP") << QStringLiteral("boDienstWT")
            << QStringLiteral("boDienstZ");
    // Fee types, amounts, templates, schemes, municipalities, youth offices and languages
    // may be common to all clients.
    if (!shared)
        bos << QStringLiteral("boBartbetr") << QStringLiteral("boBeitrart") << QStringLiteral("boBVorlage")
            << QStringLiteral("boBeitrsma") << QStringLiteral("boGemeinde") << QStringLiteral("boJugamt")
            << QStringLiteral("boSprache");
    if (!sw.llumo) {
        bos << QStringLiteral("boAnalyse") << QStringLiteral("boAngb") << QStringLiteral("boAnjy")
            << QStringLiteral("boAnki") << QStringLiteral("boAnpe");
    } else if (lDeleteAll) {
        for (const char *b :
             {"boAnalyse", "boAngb", "boAnjy", "boAnki", "boAnpe", "boEinrdv", "boEinricht", "boEinrjour",
              "boEinrzus", "boHaushalt", "boPerski", "boPersma", "boPersonal", "boPersub", "boPersvt"})
            bos << QString::fromLatin1(b);
    }
    // A restore imports the invoices of the set again: the old ones go with the rest.
    if (sw.lrechnungen)
        bos << QStringLiteral("boRechnung") << QStringLiteral("boRechnblk") << QStringLiteral("boRechnpos");
    if (sw.ltasks)
        bos << QStringLiteral("boTask");
    bool ok = true;
    for (const QString &bo : bos)
        ok = ok && (!backupTableOfBo(bo) || tabledeletemansets(bo, QString(), env));
    // The client's areas, its bank accounts and its profiles.
    ok = ok && tabledeletemansets(QStringLiteral("boSysman"), QStringLiteral("parentnr"), env) &&
         tabledeletemansets(QStringLiteral("boSysmba"), QString(), env) &&
         tabledeletemansets(QStringLiteral("boSysmpr"), QString(), env);
    prompter().statusClose();
    return ok;
}

} // namespace kita
