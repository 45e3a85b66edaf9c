/*
 * Carries out the repair plans that other code builds. runRepair() takes a plan along a fixed
 * path: check the right, write and show the log, ask, then execute the changes in one transaction,
 * so that a repair takes effect as a whole. repairRows() serves the planning side with the rows to
 * examine.
 */
#include "admin/repairs.h"

#include "data/odbc.h"
#include "io/logfile.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

QString htmlLine(const QString &text)
{
    // Escaping has to come before the line breaks go in, or their tags would be escaped too and
    // show up as text.
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br />")) + QStringLiteral("<br />");
}

} // namespace

void RepairPlan::add(const QString &line, const QString &table, const QString &sql, const Params &params)
{
    changes.append(RepairChange{line, table, sql, params, QString(), QString()});
}

bool hasRepairRight()
{
    // Either the program's admin mode or the user's own flag is enough. A refusal shows its
    // message here, so callers just return.
    if (appContext().flag(AppFlag::AdminMode) || currentUser().ladminmode)
        return true;
    MsgOk(QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung."));
    return false;
}

QueryResult repairRows(const QString &table, const QString &sql, const Params &params)
{
    QueryResult r;
    Connection *c = tableConnection(table);
    // A failed query looks the same to the caller as one without rows; rows read before an error
    // are dropped.
    if (!c || !c->query(sql, params, r))
        return QueryResult();
    return r;
}

RepairOutcome runRepair(const RepairPlan &plan)
{
    RepairOutcome out;
    if (!hasRepairRight()) {
        out.status = RepairStatus::NoRight;
        return out;
    }
    // Notes alone are enough to go on and show the log; only a plan with neither changes nor notes
    // ends here.
    if (plan.changes.isEmpty() && plan.notes.isEmpty()) {
        if (!plan.quietWhenNone)
            MsgInfo(plan.noneText.isEmpty() ? QStringLiteral("Keine Korrektur notwendig!") : plan.noneText);
        return out;
    }
    xlogfile log;
    log.openlog(QStringLiteral("repairs"), true, plan.title);
    if (!plan.changes.isEmpty()) {
        log.add(QStringLiteral("<p><b>Änderungen:</b></p>"));
        // A change whose line is empty belongs to the line before it.
        for (const RepairChange &c : plan.changes)
            if (!c.line.isEmpty())
                log.add(htmlLine(c.line));
    }
    if (!plan.notes.isEmpty()) {
        log.add(QStringLiteral("<p><b>Hinweise:</b></p>"));
        for (const QString &n : plan.notes)
            log.add(htmlLine(n));
    }
    out.preview = log.getlogfilename();
    log.closelogandview(appContext().silent());
    // A plan of notes alone has been shown but has nothing to execute, so no question follows.
    if (plan.changes.isEmpty()) {
        out.status = RepairStatus::Declined;
        return out;
    }
    const QString question =
        plan.question.isEmpty()
            ? QStringLiteral("Sollen die Änderungen des Protokolls jetzt ausgeführt werden?")
            : plan.question;
    if (!MsgNoYes(question)) {
        out.status = RepairStatus::Declined;
        return out;
    }
    // Every table of a client and the system tables share one connection (attached
    // locally, one database on a server): one transaction covers the whole repair.
    Connection *c = tableConnection(plan.changes.first().table);
    // Once null, c stays null: one table on another connection, or without any, stops the repair
    // before its first change.
    for (const RepairChange &change : plan.changes)
        if (tableConnection(change.table) != c)
            c = nullptr;
    if (!c) {
        out.status = RepairStatus::Failed;
        out.error = QStringLiteral("Keine Verbindung zur Datenquelle");
    } else {
        // Records whether a status display is open, so that each statusOpen() is paired with one
        // statusClose(), also when a change's caption starts a new section and its count begins
        // again at 1.
        bool progress = !plan.progressCaption.isEmpty();
        if (progress)
            prompter().statusOpen(plan.progressCaption, plan.progressText);
        Transaction tx(*c);
        int listed = 0;
        for (const RepairChange &change : plan.changes) {
            if (!change.caption.isEmpty()) {
                if (progress)
                    prompter().statusClose();
                prompter().statusOpen(change.caption, plan.progressText);
                progress = true;
                listed = 0;
            }
            // The first failure ends the loop, and the commit below is then skipped.
            if (!c->exec(change.sql, change.params)) {
                out.status = RepairStatus::Failed;
                out.error = c->lastError();
                break;
            }
            out.changes += int(c->changes());
            const QString step = change.step.isEmpty() ? plan.progressStep : change.step;
            if (progress && !change.line.isEmpty() && !step.isEmpty())
                prompter().statusText(QString::number(++listed) + u' ' + step);
        }
        if (out.status != RepairStatus::Failed && !tx.commit()) {
            out.status = RepairStatus::Failed;
            out.error = c->lastError();
        }
        if (progress)
            prompter().statusClose();
    }
    if (out.status == RepairStatus::Failed) {
        // Statements that ran before the failure were already counted, so the number is set back
        // to 0 to match the message.
        out.changes = 0;
        MsgErr(QStringLiteral("Die Korrektur ist fehlgeschlagen, es wurde nichts geändert.\n") + out.error);
        return out;
    }
    out.status = RepairStatus::Done;
    if (plan.doneText)
        MsgInfo(plan.doneText(out.changes));
    return out;
}

} // namespace kita
