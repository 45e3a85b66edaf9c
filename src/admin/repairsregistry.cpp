#include "admin/repairsregistry.h"

#include "data/odbc.h"
#include "util/appcontext.h"
#include "util/scramble.h"

#include <QSet>

namespace kita {

namespace {

QString ref(const QString &table)
{
    return tableRef(table);
}

struct PickList
{
    const char *table;
    const char *destTable;
    const char *destField;
};

const PickList kPickLists[] = {
    {"aktgru", "kind", "aktgruppen"},
    {"merkmal", "kind", "merkmale"},
    {"kategori", "adressen", "kategorien"},
};

const PickList *pickList(const QString &table, const QString &destTable, const QString &destField)
{
    for (const PickList &p : kPickLists)
        if (table.trimmed().compare(QString::fromLatin1(p.table), Qt::CaseInsensitive) == 0 &&
            destTable.trimmed().compare(QString::fromLatin1(p.destTable), Qt::CaseInsensitive) == 0 &&
            destField.trimmed().compare(QString::fromLatin1(p.destField), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void addMissingNames(RepairPlan &plan, const PickList &list)
{
    const QString table = QString::fromLatin1(list.table);
    const QString dest = QString::fromLatin1(list.destTable);
    const QString field = QString::fromLatin1(list.destField);
    Params p;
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
    const qint64 mnr = appContext().clientNumber();
    for (const QList<Value> &row : records.rows) {
        const QStringList items = row.value(0).toString().trimmed().split(u';');
        for (const QString &raw : items) {
            // The column holds 40 characters: the name as it will be stored.
            const QString item = raw.trimmed().left(40).trimmed();
            if (item.isEmpty() || known.contains(item))
                continue;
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
    const QString mgm = QStringLiteral("sysmgm");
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
    if (mannr == 0)
        return plan;
    const QString belegung = QStringLiteral("belegung");
    Params p;
    const QString filter = serverClientFilter(belegung, p);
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
    for (const PickList &list : kPickLists)
        addMissingNames(plan, list);
    return plan;
}

RepairOutcome repairAllPickFields()
{
    return runRepair(planAllPickFields());
}

RepairOutcome updateuser()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Passwörter umschlüsseln");
    plan.noneText =
        QStringLiteral("Keine Umschlüsselung notwendig: die Passwörter sind gesichert gespeichert.");
    const QString sysuse = QStringLiteral("sysuse");
    for (const QList<Value> &row : repairRows(sysuse, QStringLiteral("SELECT usernr, name, pw FROM ") +
                                                          ref(sysuse) + QStringLiteral(" ORDER BY usernr"))
                                       .rows)
        if (isOlderPasswordForm(row.value(2).toString().trimmed()))
            plan.notes << QStringLiteral("User ") + row.value(0).toString() + u' ' +
                              row.value(1).toString().trimmed() +
                              QStringLiteral(": vergibt bei der nächsten Anmeldung ein neues Passwort");
    return runRepair(plan);
}

} // namespace kita
