/*
 * Runs the client's reorganisation by walking reorgTables() and handing the tables to
 * reorgdatei(), then closes with one change-log message naming the facility and the ticked
 * options.
 */
#include "data/forms/reorgform.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/reorg.h"
#include "data/sysids.h"
#include "data/tables.h"
#include "ui/forms/controls.h"
#include "util/appcontext.h"

namespace kita {

frmReorg::frmReorg() = default;

void frmReorg::reorgalldateien()
{
    // Read once, so the whole run treats the roster tables alike.
    const bool roster = appContext().option(QStringLiteral("ldienstplan")).toBool();
    for (const ReorgTable &t : reorgTables()) {
        if (t.roster && !roster)
            continue;
        reorgdatei(t.table, t.caption, t.keyColumn);
        // Only a table with a counter name has its keys checked, once reorgdatei() has returned.
        if (!t.counter.isEmpty())
            ValidateID(t.table, t.keyColumn, t.counter, false);
    }
    QStringList options{QStringLiteral("Ausgewählte Optionen:")};
    // Unticked boxes are left out; with none ticked the message holds the heading alone.
    for (const xcheckbox *chk : {chkRepairDatabase, chkReindex, chkPackDatabase})
        if (chk->isChecked())
            options << chk->text();
    const QString facility = lookfor(QStringLiteral("%s\\sysman"), Value(appContext().clientNumber()),
                                     QStringLiteral("einrichtng"), QStringLiteral("mannr"))
                                 .toString()
                                 .trimmed();
    changeLog().addmsg(QStringLiteral("REORG"),
                       QStringLiteral("Reorganisation des Mandanten '") + facility +
                           QStringLiteral("' ausgeführt"),
                       options.join(QStringLiteral("<br>")));
}

void registerReorgForms(FormFactory &factory)
{
    registerForm<frmReorg>(factory, QStringLiteral("frmReorg"));
}

} // namespace kita
