#pragma once

#include "data/datareader.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

class xcriterion;

// The search of a select or pick form: it asks each criterion for its share of the
// query object SQL and hands over to the list when the statement could be built.
// An extra condition handed to select() is the calling program's own text, never
// text typed by the user.
class xselectmodul
{
public:
    xdatareader SQL;
    bool lselect = false;
    bool luserselection = false;
    bool lselectwithkeycursor = false;
    QString ckeycursorname;
    bool lmsgonnouserselection = true;
    bool lselectman = false;

    // The criteria in member order (not owned).
    QList<xcriterion *> criteria;

    std::function<void()> beforesetwhere;
    std::function<void()> beforeselect;
    std::function<void()> afterselect;
    std::function<void()> afterreset;
    // Shows a statement ("EDITSQL"); default: a message titled "SQL-Ausdruck".
    std::function<void(const QString &)> showsql;

    enum class Result { Built, Cancelled, Failed, Shown };
    // condition: "", "ALL", "EDITSQL" or an extra condition of the program.
    Result select(const QString &condition = QString(), bool noQuestion = false);
    Result selectall();
    void reset();
    Result selectwithkeycursor(const QString &cursorName);
};

} // namespace kita
