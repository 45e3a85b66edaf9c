/*
 * Plans corrections to client groups, client areas, client status and pick lists, and reports
 * users whose stored password has an older form. The plan functions collect statements from what
 * they read, and a thin function beside them passes the plan to runRepair, which asks and writes.
 * Comparing tables with a copy and adjusting columns do not fit into such a plan, so those two
 * functions check the right themselves and act directly.
 */
#include "admin/repairsregistry.h"

#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/update.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace kita {

namespace {

QString ref(const QString &table)
{
    return tableRef(table);
}

// Ties a table of names to the column in which records hold such names as a list separated by
// semicolons. The pointers refer to string literals, so nothing has to be freed.
struct PickList
{
    const char *table;
    const char *destTable;
    const char *destField;
};

// Table and column names cannot be bound as parameters and go into the SQL text as they are, so
// they are taken from here and not from the caller. A further list needs a row here, and its table
// must have the columns bez and mnr.
const PickList kPickLists[] = {
    {"aktgru", "kind", "aktgruppen"},
    {"merkmal", "kind", "merkmale"},
    {"kategori", "adressen", "kategorien"},
};

// All three names must match the same row, ignoring case and outer spaces: " KIND" is accepted for
// kind, but aktgru together with merkmale is not found. The result points into the static array
// and stays valid; null means an unknown list.
const PickList *pickList(const QString &table, const QString &destTable, const QString &destField)
{
    for (const PickList &p : kPickLists)
        if (table.trimmed().compare(QString::fromLatin1(p.table), Qt::CaseInsensitive) == 0 &&
            destTable.trimmed().compare(QString::fromLatin1(p.destTable), Qt::CaseInsensitive) == 0 &&
            destField.trimmed().compare(QString::fromLatin1(p.destField), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Reads the names already in the list, then splits the column of each record and plans one INSERT
// for each name not yet known. If Chor is known, a record with "Tanzen; Chor;;Tanzen" leads to a
// single INSERT for Tanzen. Names are compared with case, so chor would count as new beside Chor.
void addMissingNames(RepairPlan &plan, const PickList &list)
{
    const QString table = QString::fromLatin1(list.table);
    const QString dest = QString::fromLatin1(list.destTable);
    const QString field = QString::fromLatin1(list.destField);
    Params p;
    // The filter text continues an existing condition and may be empty, which is why the query
    // carries WHERE 1 = 1 in front of it.
    const QString filter = serverClientFilter(table, p);
    QSet<QString> known;
    for (const QList<Value> &row :
         repairRows(table,
                    QStringLiteral("SELECT bez FROM ") + ref(table) + QStringLiteral(" WHERE 1 = 1") + filter,
                    p)
             .rows) {
        const QString bez = row.value(0).toString().trimmed();
        if (!bez.isEmpty())
            known.insert(bez);
    }
    Params q;
    const QString destFilter = serverClientFilter(dest, q);
    const QueryResult records =
        repairRows(dest,
                   QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + ref(dest) +
                       QStringLiteral(" WHERE ") + field + QStringLiteral(" IS NOT NULL") + destFilter,
                   q);
    // New names are stored under the active client, whose rows the filter above reads wherever
    // clients share the table.
    const qint64 mnr = appContext().clientNumber();
    for (const QList<Value> &row : records.rows) {
        const QStringList items = row.value(0).toString().trimmed().split(u';');
        for (const QString &raw : items) {
            // The column holds 40 characters: the name as it will be stored.
            const QString item = raw.trimmed().left(40).trimmed();
            if (item.isEmpty() || known.contains(item))
                continue;
            // Remembered at once, though nothing has been written yet; otherwise the next record
            // with the same name would plan a second INSERT.
            known.insert(item);
            plan.add(table.toUpper() + QStringLiteral(": ") + item + QStringLiteral(" ergänzt"), table,
                     QStringLiteral("INSERT INTO ") + ref(table) +
                         QStringLiteral(" (bez, mnr) VALUES (?, ?)"),
                     {Value(item), Value(mnr)});
        }
    }
}

} // namespace

RepairPlan planManGruppen()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Membereinträge werden überprüft...");
    plan.progressCaption = QStringLiteral("Velnar-DIDI");
    plan.progressText = QStringLiteral("Membereinträge werden überprüft...");
    plan.progressStep = QStringLiteral("fehlerhafte Memberzuordnungen entfernt");
    const QString mgm = QStringLiteral("sysmgm");
    // The subqueries leave out NULL on purpose: in SQL, NOT IN over a list containing NULL is
    // never true, and one empty number in sysman or sysmgr would hide the broken memberships that
    // depend on that test. The OR finds a membership if either its client or its group is gone,
    // and lists it once.
    const QueryResult r = repairRows(
        mgm, QStringLiteral("SELECT idnr, mannr, mangrpnr FROM ") + ref(mgm) +
                 QStringLiteral(" WHERE mannr NOT IN (SELECT mannr FROM ") + ref(QStringLiteral("sysman")) +
                 QStringLiteral(" WHERE mannr IS NOT NULL) OR mangrpnr NOT IN (SELECT mangrpnr FROM ") +
                 ref(QStringLiteral("sysmgr")) +
                 QStringLiteral(" WHERE mangrpnr IS NOT NULL) ORDER BY idnr"));
    for (const QList<Value> &row : r.rows)
        plan.add(QStringLiteral("Mandant ") + row.value(1).toString() +
                     QStringLiteral(" in Mandantengruppe ") + row.value(2).toString() +
                     QStringLiteral(" entfernt"),
                 mgm, QStringLiteral("DELETE FROM ") + ref(mgm) + QStringLiteral(" WHERE idnr = ?"),
                 {row.value(0)});
    plan.doneText = [](int n) {
        return QString::number(n) + QStringLiteral(" fehlerhafte Memberzuordnungen");
    };
    return plan;
}

RepairOutcome repairManGruppen(bool lMsg)
{
    RepairPlan plan = planManGruppen();
    // Silences the notice that nothing was found and the closing text, for calls that should not
    // interrupt; the preview and question remain when there is something to delete.
    if (!lMsg) {
        plan.quietWhenNone = true;
        plan.doneText = nullptr;
    }
    return runRepair(plan);
}

RepairPlan planManBereiche()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Mandantenbereiche ohne Buchungen");
    plan.quietWhenNone = true;
    const qint64 mannr = appContext().clientNumber();
    // Without this stop the query below would look for parentnr = 0 and offer rows for deletion
    // that are not areas of an active client.
    if (mannr == 0)
        return plan;
    const QString belegung = QStringLiteral("belegung");
    Params p;
    const QString filter = serverClientFilter(belegung, p);
    // The numbers in use are collected first and compared here, not in one SQL join, because
    // belegung and sysman are each read on the connection of their own table. If areas 4 and 5
    // exist and bookings name just 4, area 5 is planned for deletion.
    QSet<qint64> used;
    for (const QList<Value> &row : repairRows(belegung,
                                              QStringLiteral("SELECT DISTINCT mbnr FROM ") + ref(belegung) +
                                                  QStringLiteral(" WHERE mbnr > 0") + filter,
                                              p)
                                       .rows)
        used.insert(row.value(0).toInt());
    const QString sysman = QStringLiteral("sysman");
    for (const QList<Value> &row : repairRows(sysman,
                                              QStringLiteral("SELECT mannr, name FROM ") + ref(sysman) +
                                                  QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                                              {Value(mannr)})
                                       .rows)
        if (!used.contains(row.value(0).toInt()))
            plan.add(QStringLiteral("Mandantenbereich ") + row.value(0).toString() + u' ' +
                         row.value(1).toString().trimmed() + QStringLiteral(" gelöscht"),
                     sysman,
                     QStringLiteral("DELETE FROM ") + ref(sysman) + QStringLiteral(" WHERE mannr = ?"),
                     {row.value(0)});
    return plan;
}

RepairOutcome repairManBereiche()
{
    return runRepair(planManBereiche());
}

RepairPlan planMandanten()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Status für Externen Mandanten");
    // Serves as the text for both outcomes: whether rows were changed or none had status E, the
    // table holds no such status afterwards. The lambda below captures it by value because it runs
    // after this function has returned.
    const QString done =
        QStringLiteral("Status für Externen Mandanten wurde aus der Mandantentabelle entfernt!");
    plan.noneText = done;
    const QString sysman = QStringLiteral("sysman");
    for (const QList<Value> &row :
         repairRows(sysman, QStringLiteral("SELECT mannr, name FROM ") + ref(sysman) +
                                QStringLiteral(" WHERE status = 'E' ORDER BY mannr"))
             .rows)
        plan.add(QStringLiteral("Mandant ") + row.value(0).toString() + u' ' +
                     row.value(1).toString().trimmed() + QStringLiteral(": Status E entfernt"),
                 sysman,
                 QStringLiteral("UPDATE ") + ref(sysman) + QStringLiteral(" SET status = '' WHERE mannr = ?"),
                 {row.value(0)});
    plan.doneText = [done](int) { return done; };
    return plan;
}

RepairOutcome repairMandanten()
{
    return runRepair(planMandanten());
}

RepairPlan planMerkmale(const QString &cTable, const QString &cDestTable, const QString &cDestField)
{
    RepairPlan plan;
    plan.title = QStringLiteral("Auswahllisten ergänzen");
    plan.quietWhenNone = true;
    // The names come from the call: only the program's own pick lists reach a statement.
    const PickList *list = pickList(cTable, cDestTable, cDestField);
    // An unknown name has to be reported, so the silence set above is lifted again; otherwise
    // noneText would not be shown.
    if (!list) {
        plan.quietWhenNone = false;
        plan.noneText = QStringLiteral("Unbekannte Auswahlliste: ") + cTable + QStringLiteral(", ") +
                        cDestTable + u'.' + cDestField;
        return plan;
    }
    addMissingNames(plan, *list);
    return plan;
}

RepairOutcome repairMerkmale(const QString &cTable, const QString &cDestTable, const QString &cDestField)
{
    return runRepair(planMerkmale(cTable, cDestTable, cDestField));
}

RepairPlan planAllPickFields()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Auswahllisten ergänzen");
    plan.quietWhenNone = true;
    // The lists are gathered in one plan, so the user gets a single preview and question, and the
    // INSERTs succeed or are undone together.
    for (const PickList &list : kPickLists)
        addMissingNames(plan, list);
    return plan;
}

RepairOutcome repairAllPickFields()
{
    return runRepair(planAllPickFields());
}

// The plan receives notes but no changes, so no stored password is altered by this command. The
// notes tell the administrator which users need a new one.
RepairOutcome updateuser()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Passwörter umschlüsseln");
    plan.noneText =
        QStringLiteral("Keine Umschlüsselung notwendig: die Passwörter sind gesichert gespeichert.");
    const QString sysuse = QStringLiteral("sysuse");
    // The pw column is read just to test its form; the note names number and user but not the
    // value, because notes are written into the preview file.
    for (const QList<Value> &row : repairRows(sysuse, QStringLiteral("SELECT usernr, name, pw FROM ") +
                                                          ref(sysuse) + QStringLiteral(" ORDER BY usernr"))
                                       .rows)
        // The login cannot check the older form and refuses such a user: only an
        // administrator's new password lets the user in again.
        if (isOlderPasswordForm(row.value(2).toString().trimmed()))
            plan.notes << QStringLiteral("User ") + row.value(0).toString() + u' ' +
                              row.value(1).toString().trimmed() +
                              QStringLiteral(": kann sich erst wieder anmelden, wenn ein Administrator ein "
                                             "neues Passwort vergibt");
    return runRepair(plan);
}

// Compares the tables of the active client with those of a database in a chosen folder and logs
// the places that differ. The result is the path of the protocol, or an empty string if the right
// is missing, the choice was cancelled, the copy cannot be read or the log is empty. It writes no
// data to either side.
QString compareTables()
{
    if (!hasRepairRight())
        return QString();
    const QString folder =
        prompter().chooseFolder(QStringLiteral("Verzeichnis der Vergleichsdaten?"), QString());
    if (folder.isEmpty())
        return QString();
    const QString file = QDir(folder).filePath(QString::fromLatin1(Session::kDatabaseFile));
    // Opening would make an empty database where there is none.
    if (!QFileInfo(file).isFile())
        return QString();
    SqliteConnection copy;
    QueryResult tables;
    // The query runs only if opening worked. In LIKE an underscore stands for any character, so it
    // is escaped to exclude just names that begin with one; the other condition drops SQLite's
    // internal tables such as sqlite_sequence.
    if (!copy.open(file) ||
        !copy.query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                           "AND name NOT LIKE '\\_%' ESCAPE '\\' ORDER BY name"),
            {}, tables))
        return QString();
    xlogfile log;
    log.start(logFolder() + QStringLiteral("log_") +
                  appContext().now().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".txt"),
              QStringLiteral("Protokoll zur Datenprüfung:"));
    // Differences in these columns are not reported for any table. The entries must be in lower
    // case, because the field name is lowered before the lookup.
    static const QSet<QString> kSkipped = {QStringLiteral("mnr"), QStringLiteral("aendat"),
                                           QStringLiteral("aenuser"), QStringLiteral("anldat"),
                                           QStringLiteral("anluser")};
    for (const QList<Value> &t : tables.rows) {
        const QString name = t.value(0).toString().toLower();
        Connection *own = tableConnection(name);
        // The list of tables comes from the copy, so one that does not exist on this side is
        // passed over without a log entry.
        if (!own || !tablePresent(name))
            continue;
        QueryResult mine;
        QueryResult theirs;
        // Rows are paired by their position, not by a key, so both sides need a comparable order.
        // rowid is known to SQLite, and the own side is asked for it only if its connection uses
        // that dialect.
        const QString order = own->dialect() == u"sqlite" ? QStringLiteral(" ORDER BY rowid") : QString();
        Params p;
        const QString filter = serverClientFilter(name, p);
        // If either side cannot be read the table is left out before its heading is logged. The
        // copy is asked with the spelling of its own catalogue, in quotes, while the own side uses
        // the lowered name.
        if (!own->query(QStringLiteral("SELECT * FROM ") + tableRef(name) +
                            (filter.isEmpty() ? QString() : QStringLiteral(" WHERE 1 = 1") + filter) + order,
                        p, mine) ||
            !copy.query(QStringLiteral("SELECT * FROM \"") + t.value(0).toString() +
                            QStringLiteral("\" ORDER BY rowid"),
                        {}, theirs))
            continue;
        log.add(QString(61, u'-'));
        log.add(QStringLiteral("Tabelle: ") + name);
        // The shorter side sets the bounds for rows and columns, which keeps the indexes below
        // valid: with 100 rows here and 98 in the copy, 98 are compared.
        const int records = int(qMin(mine.rows.size(), theirs.rows.size()));
        const int fields = int(qMin(mine.columns.size(), theirs.columns.size()));
        for (int n = 0; n < records; ++n)
            for (int i = 0; i < fields; ++i) {
                const QString field = mine.columns.at(i).name.toLower();
                if (kSkipped.contains(field))
                    continue;
                // Values are matched by column position and the name in the log is taken from the
                // own side, so the comparison relies on both tables having their columns in the
                // same order.
                const Value &a = mine.rows.at(n).at(i);
                const Value &b = theirs.rows.at(n).at(i);
                // Compared as trimmed text, so padding does not count: "abc " equals "abc". The
                // log gives the place, counted from 1, and not the values: n = 0 and i = 2 for
                // column bez is written as "Datensatz: 1 [3] bez".
                if (a.toString().trimmed() != b.toString().trimmed())
                    log.add(QStringLiteral("Datensatz: ") + QString::number(n + 1) + QStringLiteral(" [") +
                            QString::number(i + 1) + QStringLiteral("] ") + field);
            }
    }
    // Taken before end() is called, so the result does not depend on the state in which closing
    // leaves the log.
    const QString protocol = log.isempty() ? QString() : log.getlogfilename();
    log.end(QStringLiteral("Wollen Sie das Protokoll anzeigen?"));
    return protocol;
}

// Changes columns directly, with no preview or question, once the right has been checked.
bool updateMandateStructure()
{
    if (!hasRepairRight())
        return false;
    const QString table = QStringLiteral("smandat");
    xupdate u;
    u.beginn();
    // A missing column is added and an existing one is set to the same type and width, so the
    // columns end up alike from either starting point and the command can be repeated.
    for (const char *name : {"anluser", "aenuser", "mnr"}) {
        const QString column = QString::fromLatin1(name);
        if (!u.iscolumn(table, column))
            u.addcolumn(table, column, u'I', 4);
        else
            u.altercolumn(table, column, u'I', 4);
    }
    u.end();
    // Read after end(), so that errors counted during the whole run, including its closing step,
    // decide the result.
    return u.nerrors == 0;
}

} // namespace kita
