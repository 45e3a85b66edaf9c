/*
 * Corrects fee data by merging two fee types, setting the standard scheme on vouchers and pulling
 * voucher periods back into their month. The plan functions only read: they look up the affected
 * rows and store UPDATE or DELETE statements with bound values in a RepairPlan, which runRepair
 * then previews and carries out. Placeholders are positional, so a value for SET must stand before
 * those of the WHERE clause throughout. The functions that scan clients build and run a separate
 * plan for each.
 */
#include "admin/repairsfees.h"

#include "data/odbc.h"
#include "users/xmandant.h"
#include "util/messages.h"

namespace kita {

namespace {

const QString kBbeleg = QStringLiteral("bbeleg");

QString ref(const QString &table)
{
    return tableRef(table);
}

// Statements limited to the active client's rows where all clients share a table.
struct Where
{
    QString sql;
    Params params;
};

// The values of the condition come first and serverClientFilter appends its own, matching the
// order of the placeholders in the text. The filter is joined on behind the condition, so a
// condition containing OR must bring its own parentheses; otherwise the filter would bind to its
// last part alone.
Where clientWhere(const QString &table, const QString &condition, const Params &params = {})
{
    Where w{QStringLiteral(" WHERE ") + condition, params};
    w.sql += serverClientFilter(table, w.params);
    return w;
}

// Gives 0 when no row matches and also when the query fails, since repairRows then returns no
// rows. Callers treat both as nothing to do and plan no statement.
int countWhere(const QString &table, const Where &w)
{
    const QueryResult r =
        repairRows(table, QStringLiteral("SELECT COUNT(*) FROM ") + ref(table) + w.sql, w.params);
    return r.isEmpty() ? 0 : int(r.rows.first().value(0).toInt());
}

QString typeName(qint64 bartnr)
{
    const QString table = QStringLiteral("beitrart");
    const Where w = clientWhere(table, QStringLiteral("bartnr = ?"), {Value(bartnr)});
    const QueryResult r =
        repairRows(table, QStringLiteral("SELECT bez FROM ") + ref(table) + w.sql, w.params);
    return r.isEmpty() ? QString() : r.rows.first().value(0).toString().trimmed();
}

bool typeExists(qint64 bartnr)
{
    return countWhere(
               QStringLiteral("beitrart"),
               clientWhere(QStringLiteral("beitrart"), QStringLiteral("bartnr = ?"), {Value(bartnr)})) > 0;
}

} // namespace

RepairPlan planCombineBeitragsarten(qint64 nOldNr, qint64 nNewNr)
{
    RepairPlan plan;
    plan.title = QStringLiteral("Beitragsarten zusammenführen");
    // Merging a type into itself, or into one that is not there, would only lose it.
    if (nOldNr <= 0 || nNewNr <= 0 || nOldNr == nNewNr || !typeExists(nOldNr) || !typeExists(nNewNr)) {
        // The plan stays without changes, so runRepair finds nothing to do and shows this text in
        // place of its usual one. Refused input needs no status of its own.
        plan.noneText = QStringLiteral("Bitte geben Sie zwei verschiedene vorhandene Beitragsarten an!");
        return plan;
    }
    plan.title += QStringLiteral(": ") + QString::number(nOldNr) + u' ' + typeName(nOldNr) +
                  QStringLiteral(" in ") + QString::number(nNewNr) + u' ' + typeName(nNewNr);
    // Counts with the same condition the UPDATE will use, so the number in the preview fits the
    // statement. A table without matching rows gets neither a line nor a statement.
    const auto move = [&](const QString &table, const QString &field, const QString &label) {
        const Where w = clientWhere(table, field + QStringLiteral(" = ?"), {Value(nOldNr)});
        const int n = countWhere(table, w);
        if (n == 0)
            return;
        // The new number belongs to the placeholder in SET and must come first. Merging 12 into 15
        // gives 15, 12 and then whatever the client filter added.
        Params p{Value(nNewNr)};
        p << w.params;
        plan.add(QString::number(n) + u' ' + label, table,
                 QStringLiteral("UPDATE ") + ref(table) + QStringLiteral(" SET ") + field +
                     QStringLiteral(" = ?") + w.sql,
                 p);
    };
    move(QStringLiteral("bartbetr"), QStringLiteral("bartnr"), QStringLiteral("Beitragssätze"));
    move(QStringLiteral("bpos"), QStringLiteral("bartnr"), QStringLiteral("Belegpositionen"));
    // The slots are separate columns, bartnr1 to bartnr8, and each needs its own statement. A
    // template using the old type in slots 2 and 5 is therefore counted in two lines of the
    // preview.
    for (int slot = 1; slot <= 8; ++slot)
        move(QStringLiteral("bvorlage"), QStringLiteral("bartnr") + QString::number(slot),
             QStringLiteral("Beitragsvorlagen (Beitragsart ") + QString::number(slot) + u')');
    // Deleted last, once the rates, positions and templates point to the new type. All statements
    // share one transaction, so a failure here also takes the moves back.
    const Where w = clientWhere(QStringLiteral("beitrart"), QStringLiteral("bartnr = ?"), {Value(nOldNr)});
    plan.add(QStringLiteral("Beitragsart ") + QString::number(nOldNr) + QStringLiteral(" gelöscht"),
             QStringLiteral("beitrart"),
             QStringLiteral("DELETE FROM ") + ref(QStringLiteral("beitrart")) + w.sql, w.params);
    // The numbers are captured by value because the plan is returned and the text is built after
    // this function has ended.
    plan.doneText = [nOldNr, nNewNr](int) {
        return QStringLiteral("Beitragsart ") + QString::number(nOldNr) +
               QStringLiteral(" wurde mit Beitragsart ") + QString::number(nNewNr) +
               QStringLiteral(" zusammengeführt!");
    };
    return plan;
}

RepairOutcome combineBeitragsarten(qint64 nOldNr, qint64 nNewNr)
{
    return runRepair(planCombineBeitragsarten(nOldNr, nNewNr));
}

RepairPlan planBeitragsSchema()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Beitragsschema der Belege");
    const QString schemes = QStringLiteral("beitrsma");
    const Where s = clientWhere(schemes, QStringLiteral("standard = 1"));
    const QueryResult r = repairRows(schemes,
                                     QStringLiteral("SELECT bsmanr, bez FROM ") + ref(schemes) + s.sql +
                                         QStringLiteral(" ORDER BY bsmanr"),
                                     s.params);
    // If several schemes are marked as standard, the lowest number wins thanks to the ORDER BY: of
    // 3 and 7 it is 3. With none marked the number is 0 and the plan stays empty.
    const qint64 bsmanr = r.isEmpty() ? 0 : r.rows.first().value(0).toInt();
    if (bsmanr == 0)
        return plan;
    // NULL has to be named, because in SQL a comparison of NULL with <> is not true and vouchers
    // without a scheme would be passed over. The parentheses make the client filter apply to both
    // halves of the OR.
    const Where w = clientWhere(kBbeleg, QStringLiteral("(bsmanr IS NULL OR bsmanr <> ?)"), {Value(bsmanr)});
    const int n = countWhere(kBbeleg, w);
    if (n == 0)
        return plan;
    Params p{Value(bsmanr)};
    p << w.params;
    plan.add(QString::number(n) + QStringLiteral(" Belege auf das Beitragsschema ") +
                 r.rows.first().value(1).toString().trimmed() + QStringLiteral(" gesetzt"),
             kBbeleg, QStringLiteral("UPDATE ") + ref(kBbeleg) + QStringLiteral(" SET bsmanr = ?") + w.sql,
             p);
    return plan;
}

int repairBeitragsSchemen(xmandant &man)
{
    // Asked once up front, so the scan does not begin without the right.
    if (!hasRepairRight())
        return 0;
    int sum = 0;
    while (man.scanmandanten(QString(), true)) {
        RepairPlan plan = planBeitragsSchema();
        plan.title += QStringLiteral(": ") + man.getmanname();
        // The plan has no closing text either, so clients without a wrong voucher pass in silence
        // and the total is reported once after the loop.
        plan.quietWhenNone = true;
        const RepairOutcome r = runRepair(plan);
        sum += r.changes;
    }
    MsgInfo(QString::number(sum) + QStringLiteral(" Angaben zum Beitragsschema wurden korrigiert!"));
    return sum;
}

RepairPlan planLBBelege(bool allClients)
{
    RepairPlan plan;
    plan.title = QStringLiteral("Belege überprüfen");
    plan.progressCaption = QStringLiteral("Belege überprüfen");
    plan.progressStep = QStringLiteral("Belege korrigiert");
    plan.noneText = QStringLiteral("Es wurden keine Belege mit ungültigen Zeiträumen gefunden!");
    Params params;
    QString sql = QStringLiteral("SELECT bgnr, bjahr, bmonat, gueltigvon, gueltigbis, mnr FROM ") +
                  ref(kBbeleg) + QStringLiteral(" WHERE btyp = 'B'");
    if (!allClients)
        sql += serverClientFilter(kBbeleg, params);
    const QueryResult r = repairRows(kBbeleg, sql + QStringLiteral(" ORDER BY mnr, bgnr"), params);
    // Where clients share the table, a voucher is addressed by bgnr together with mnr, so that the
    // same number in another client is not touched. In a table of its own bgnr is enough, and the
    // fourth value must be left out to match the placeholders.
    const bool shared = isServerTable(kBbeleg);
    const auto shown = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("(leer)");
    };
    for (const QList<Value> &row : r.rows) {
        const QDate first(int(row.value(1).toInt()), int(row.value(2).toInt()), 1);
        if (!first.isValid())
            continue; // a voucher without its month cannot be put back into it
        // One month on and one day back gives the last day without knowing the month's length:
        // 01.02.2024 becomes 01.03.2024 and then 29.02.2024.
        const QDate last = first.addMonths(1).addDays(-1);
        const QDate von = row.value(3).toDate();
        const QDate bis = row.value(4).toDate();
        const auto inMonth = [&first](const QDate &d) {
            return d.isValid() && d.year() == first.year() && d.month() == first.month();
        };
        // A period covering part of the month, such as 10.02. to 20.02., is left as it is. If
        // either end is empty or outside, both are replaced: for February 2024, 10.02. to 03.03.
        // becomes 01.02. to 29.02., so the valid start is overwritten too.
        if (inMonth(von) && inMonth(bis))
            continue;
        plan.add(QStringLiteral("Beleg Nr. ") + row.value(0).toString() + QStringLiteral(" (") +
                     first.toString(QStringLiteral("MM/yyyy")) + QStringLiteral("): ") + shown(von) +
                     QStringLiteral(" - ") + shown(bis) + QStringLiteral(" wird zu ") + shown(first) +
                     QStringLiteral(" - ") + shown(last),
                 kBbeleg,
                 QStringLiteral("UPDATE ") + ref(kBbeleg) +
                     QStringLiteral(" SET gueltigvon = ?, gueltigbis = ? WHERE bgnr = ?") +
                     (shared ? QStringLiteral(" AND mnr = ?") : QString()),
                 shared ? Params{Value(first), Value(last), row.value(0), row.value(5)}
                        : Params{Value(first), Value(last), row.value(0)});
    }
    plan.doneText = [](int n) { return QString::number(n) + QStringLiteral(" Belege korrigiert!"); };
    return plan;
}

RepairOutcome repairLBBelege(bool lMsg)
{
    RepairPlan plan = planLBBelege(false);
    // Without messages, both the notice that nothing was found and the closing text are dropped.
    // The preview and its question still come if there are changes.
    if (!lMsg) {
        plan.quietWhenNone = true;
        plan.doneText = nullptr;
    }
    return runRepair(plan);
}

RepairOutcome repairBBelege()
{
    RepairPlan plan = planLBBelege(true);
    // Set after planning because it quotes the number found; each change stands for one voucher,
    // so the size of the list is that number.
    plan.question =
        QStringLiteral("Es wurden ") + QString::number(plan.changes.size()) +
        QStringLiteral(" Belege mit falscher Gültigkeit gefunden.\nSollen diese Belege jetzt korrigiert "
                       "werden?");
    return runRepair(plan);
}

} // namespace kita
