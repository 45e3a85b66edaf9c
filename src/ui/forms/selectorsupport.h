#pragma once

#include "data/connection.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace kita {

class xcriterion;

// What the selector boxes share: where the system tables are read, their rows, and the
// criterion over a selector's number.
namespace selectordata {

Connection *conn();
// The system tables the server keeps (users, clients, client groups, house banks,
// tasks) are read there while the program works on one, the others in the session's
// system folder.
bool onServer(const char *name);
Connection *sysConn(const char *name);
QString sysSchema(const char *name);
QString sysTable(const char *name);
// Rows of a statement on system tables of one place; none when a table is missing.
QueryResult sysRows(const QString &sql, const Params &params, std::initializer_list<const char *> tables);
// Rows of a client table through the data reader (client filter included).
QueryResult clientRows(const QString &dataId, const QString &from, const QString &fields,
                       const QString &where, const Params &params, const QString &order);
QString text(const QueryResult &r, int row, const char *column);
qint64 number(const QueryResult &r, int row, const char *column);
bool clientGroupsInUse();
// The form around the widget counts as changed.
void markEdited(QWidget *w);
QString pad(qint64 n, int width);
// The numeric condition field = value when the selector holds one (0: none), with its
// description when shown and alias are given.
std::unique_ptr<xcriterion> numberCriterion(const QString &name, std::function<QString()> field,
                                            std::function<qint64()> value, std::function<void()> clear,
                                            std::function<QString()> shown = {},
                                            std::function<QString()> alias = {});

} // namespace selectordata
} // namespace kita
