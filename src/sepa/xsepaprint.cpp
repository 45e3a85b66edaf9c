// The prints of a SEPA run: the cover sheets of the central mode's containers and the
// list of a run's payments.
#include "data/connection.h"
#include "data/cursors.h"
#include "reports/xsreport.h"
#include "sepa/sepadb_p.h"
#include "sepa/smandat.h"
#include "sepa/xsepa.h"
#include "util/prompter.h"

namespace kita {

namespace {

using detail::LayoutValues;

// The SEPA records of the client matching where into the cursor of the current
// session, which the print reads; false without rows.
bool sepaCursor(const QString &name, const QString &where, const Params &p, const DataEnv *env)
{
    // The chain stops at the first failure: without a connection nothing is read, and without rows
    // no cursor is made, so a true result means that the connection exists and the cursor holds at
    // least one row. Callers rely on this when they dereference the connection to drop the cursor.
    QueryResult r;
    Connection *c = detail::sepaConnection();
    return c &&
           detail::sepaRows(QStringLiteral("se"), QStringLiteral("*"), where, p, QStringLiteral("sepanr"), r,
                            env) &&
           !r.isEmpty() && cursor::createFrom(*c, name, r);
}

} // namespace

// Both name parts are trimmed before they are joined, and the outer trim removes the joining space
// when one is empty: "Kita " and "" give "Kita", not "Kita ".
QString xsepa::clientline() const
{
    const DataEnv env = dataEnv();
    return (sepaclientfield(QStringLiteral("name"), env).toString().trimmed() + u' ' +
            sepaclientfield(QStringLiteral("name2"), env).toString().trimmed())
        .trimmed();
}

// An identifier set on the object wins over the one in the client's record. The record is read
// only when the own value is empty or blank.
QString xsepa::creditorid() const
{
    return csepaglid.trimmed().isEmpty()
               ? sepaclientfield(QStringLiteral("sepaglid"), dataEnv()).toString().trimmed()
               : csepaglid.trimmed();
}

// Prints the sheet of the single record whose number is part. The result is that of the report,
// and false as well when part is not positive or the record is not found.
bool xsepa::printbegleitzettel(qint64 part)
{
    if (part <= 0)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Datei erstellen"), QStringLiteral("Begleitzettel wird gedruckt..."));
    bool ok = sepaCursor(QStringLiteral("cursepabegl"), QStringLiteral("sepanr = ?"), {part}, envp());
    if (ok) {
        // The creditor and client lines are not taken from the cursor rows, so they are set as
        // layout values before the report runs.
        LayoutValues values;
        values.set(QStringLiteral("gcsepaglid"), creditorid());
        values.set(QStringLiteral("gcsepamandant"), clientline());
        xsreport r;
        ok = r.report(QStringLiteral("sepabeglzettel"), QStringLiteral("cursepabegl"), lpreview);
        // The drop belongs inside the branch, since the cursor exists only when sepaCursor
        // succeeded. Closing the status stays outside, so that the message also goes away when
        // there was nothing to print.
        cursor::drop(*detail::sepaConnection(), QStringLiteral("cursepabegl"));
    }
    p.statusClose();
    return ok;
}

// Selects by parentnr instead of sepanr, so one report call covers the sheets of the whole run,
// ordered by sepanr. The result says whether the run has such records, not how the print ended.
bool xsepa::printallbegleitzettel(qint64 run)
{
    if (run <= 0)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Begleitzettel erstellen"),
                 QStringLiteral("Begleitzettel wird gedruckt..."));
    const bool found =
        sepaCursor(QStringLiteral("cursepabegl"), QStringLiteral("parentnr = ?"), {run}, envp());
    if (found) {
        LayoutValues values;
        values.set(QStringLiteral("gcsepaglid"), creditorid());
        values.set(QStringLiteral("gcsepamandant"), clientline());
        xsreport r;
        r.report(QStringLiteral("sepabeglzettel"), QStringLiteral("cursepabegl"), lpreview);
        cursor::drop(*detail::sepaConnection(), QStringLiteral("cursepabegl"));
    }
    p.statusClose();
    return found;
}

// Lists the payments of the run in nsepanr. Without a connection, a positive number, a readable
// run or any payment it returns false before a status message is opened, so these exits have
// nothing to close.
bool xsepa::printprotokoll()
{
    Connection *c = detail::sepaConnection();
    bosepa run;
    prepared(run);
    if (!c || nsepanr <= 0 || !run.read(nsepanr))
        return false;
    QueryResult r;
    // The sort order belongs to the layout chosen further down by the same flag: with
    // leinzeldateien the rows come by lsart and then name, otherwise by name alone. Change both
    // together.
    detail::sepaRows(QStringLiteral("sz"),
                     QStringLiteral("sepanr, lsart, name, bic, iban, verwzw, betrag, ausfdatum"),
                     QStringLiteral("sepanr = ?"), {nsepanr},
                     leinzeldateien ? QStringLiteral("lsart, name") : QStringLiteral("name"), r, envp());
    if (r.isEmpty())
        return false;
    const Record &d = run.ds;
    // The cursor is built in two steps: the rows go into a helper cursor, then a select adds the
    // same three bank values to each of them. Ordering by rowid keeps the sort order of the first
    // read.
    const QString name = QStringLiteral("cursepaprot");
    // The run's house bank beside each row, as the list shows it.
    bool ok = cursor::createFrom(*c, QStringLiteral("cursepaprotrows"), r) &&
              cursor::create(*c, name,
                             QStringLiteral("SELECT p.*, ? AS manbic, ? AS maniban, ? AS manbank FROM "
                                            "temp.cursepaprotrows p ORDER BY rowid"),
                             {d.value(QStringLiteral("bic")), d.value(QStringLiteral("iban")),
                              d.value(QStringLiteral("bank"))});
    // Dropped before ok is tested, so the early return does not leave the helper behind.
    cursor::drop(*c, QStringLiteral("cursepaprotrows"));
    if (!ok)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Datei erstellen"),
                 QStringLiteral("Zahlungsprotokoll wird gedruckt..."));
    {
        LayoutValues values;
        values.set(QStringLiteral("gcsepamandant"), clientline());
        values.set(QStringLiteral("gdsepadatum"), dausfuehrung);
        values.set(QStringLiteral("gcsepabank"), d.value(QStringLiteral("bank")).toString().trimmed());
        values.set(QStringLiteral("gcsepaiban"), d.value(QStringLiteral("iban")).toString().trimmed());
        values.set(QStringLiteral("gcsepabic"), d.value(QStringLiteral("bic")).toString().trimmed());
        // The count comes from the rows just read, while the amount is the total stored with the
        // run; it is not added up here.
        values.set(QStringLiteral("gnsepaanzahl"), qint64(r.size()));
        values.set(QStringLiteral("gnsepabetrag"), d.value(QStringLiteral("gesbetrag")).toMoney());
        xsreport s;
        s.setlisttitel(llastschrift ? QStringLiteral("Zahlungsprotokoll SEPA-Lastschriften")
                                    : QStringLiteral("Zahlungsprotokoll SEPA-Überweisungen"));
        ok = s.report(leinzeldateien ? QStringLiteral("sepaListeartquer") : QStringLiteral("sepaListequer"),
                      name, lpreview);
    }
    p.statusClose();
    // The report reads this cursor by name, so it may go only after the print. It is dropped
    // whether or not the print succeeded.
    cursor::drop(*c, name);
    return ok;
}

} // namespace kita
