#pragma once

#include <QString>

namespace kita {

class xselectform;

// A fresh name for a cursor of children's keys, and its removal when it exists.
QString newChildCursorName();
void dropChildCursor(const QString &name);

// The batch menu of the child search list over its marked children. The entries offered
// follow the marks, the search area and the rights; a batch form gets the marked children
// as a cursor, runs modally, and the list is searched again after it.
void childBatchMenu(xselectform &list);

} // namespace kita
