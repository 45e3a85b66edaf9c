/*
 * Collects the conditions of a search in SQL, builds the statement and reports the outcome as a
 * Result. The hooks frame these steps: beforesetwhere comes ahead of the criteria, beforeselect
 * follows once the conditions are in, and afterselect runs only after a successful build. A search
 * by key cursor skips the criteria and goes straight to building.
 */
#include "ui/selectmodul.h"

#include "ui/criteria.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

xselectmodul::Result xselectmodul::select(const QString &conditionIn, bool noQuestion)
{
    SQL.clear();
    const QString condition = conditionIn.trimmed();
    // "ALL" and "EDITSQL" are commands, in upper or lower case; other text is taken as an
    // additional condition.
    const bool statementOnly = condition.compare(QStringLiteral("EDITSQL"), Qt::CaseInsensitive) == 0;
    QString extra;
    if (condition.compare(QStringLiteral("ALL"), Qt::CaseInsensitive) == 0) {
        lselect = false;
    } else if (!statementOnly) {
        lselect = true;
        extra = condition;
    }
    luserselection = false;
    if (beforesetwhere)
        beforesetwhere();
    for (xcriterion *c : criteria)
        if (c && c->setwhere(SQL))
            luserselection = true;
    // A criterion whose entry was refused has said why; searching without it would
    // find more than the user asked for.
    for (xcriterion *c : criteria)
        if (c && c->refused())
            return Result::Failed;
    SQL.addwherestr(extra);
    if (lselectman)
        SQL.addwherestr(QStringLiteral("mnr = ?"), {Value(appContext().clientNumber())});
    // Runs ahead of the question and the build, so the hook can still change SQL or
    // luserselection.
    if (beforeselect)
        beforeselect();
    if (!noQuestion && !luserselection && lmsgonnouserselection &&
        !MsgYesNo(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!\rWollen Sie die Suche trotzdem "
                                 "durchführen?")))
        return Result::Cancelled;
    const bool built = lselectwithkeycursor ? SQL.buildsqlwithkeycursor(ckeycursorname) : SQL.buildsql();
    // Comes before the check of built: a request for the statement ends in Shown and never reaches
    // afterselect.
    if (statementOnly) {
        if (showsql)
            showsql(SQL.csql);
        else
            prompter().message(Prompter::Icon::Information, SQL.csql, QStringLiteral("SQL-Ausdruck"));
        return Result::Shown;
    }
    if (!built)
        return Result::Failed;
    if (afterselect)
        afterselect();
    return Result::Built;
}

xselectmodul::Result xselectmodul::selectall()
{
    // select() itself leaves the criteria as they are; without this their entries would still
    // narrow the search.
    reset();
    return select(QStringLiteral("ALL"));
}

void xselectmodul::reset()
{
    for (xcriterion *c : criteria)
        if (c)
            c->reset();
    if (afterreset)
        afterreset();
}

xselectmodul::Result xselectmodul::selectwithkeycursor(const QString &cursorName)
{
    reset();
    SQL.clear();
    lselect = false;
    // Flag and cursor name stay set after the call, so a later select() builds with this key
    // cursor until they are changed.
    lselectwithkeycursor = true;
    ckeycursorname = cursorName;
    if (!SQL.buildsqlwithkeycursor(cursorName))
        return Result::Failed;
    if (afterselect)
        afterselect();
    return Result::Built;
}

} // namespace kita
