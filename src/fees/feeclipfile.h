#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

class xbo;
class xfilexml;

namespace detail {

// The fee module's clipboard files ("ba.txt", "bv.txt"): XML files in the user's temp
// folder that another schema or another client takes over.

// The clipboard file of that name in the user's temp folder.
QString feeclipboardfile(const QString &name);
// Creates the file and writes its root's start tag; false after telling the user.
bool beginfeeclipboard(xfilexml &f, const QString &file, const QString &root);
// Ends the root and closes the file, then tells how many records (named in the plural)
// went in; a file without any is removed.
void endfeeclipboard(xfilexml &f, const QString &file, const QString &root, int n, const QString &plural);
// The records of the file in file order, each with its element name; empty when the file
// is missing or has no root.
QList<QPair<QString, QString>> feeclipboardrecords(const QString &file, const QString &root);
// Fills a record from the file's element: the file's values, the open client and the
// logged-in user.
bool fillfromfeeclipboard(xbo &bo, const QString &element);

} // namespace detail
} // namespace kita
