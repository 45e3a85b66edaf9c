#pragma once

#include "data/connection.h"

#include <QString>

namespace kita {

class TagContext;

// Hands a file, folder, web address or mail link to the program the desktop
// associates with it. Failures pass silently.
void ShellExec(const QString &target);
// The shell call with a verb: "print" prints the file (ShellPrint); any other verb
// opens it. With parameters, target names a program that is started with them as
// its arguments (split as a command line would be, but never run through a shell).
// Enclosing double quotes of target are dropped. False when nothing was started.
bool ShellExecExt(const QString &verb, const QString &target, const QString &params = QString());
// Prints a file through the system's print service; false when it could not be handed over.
bool ShellPrint(const QString &file);
// "mailto:" and the address without trailing blanks and control characters; nothing
// for an empty address.
void mailto(const QString &address);
// A web page in the browser, "http://" put in front of an address without a scheme.
QString webPageUrl(const QString &address);
void ShowWebPage(const QString &address);

// The form-data file (FDF) of a PDF form filled from letter tags (a field name's "_"
// read as "."), written as <name>-1.fdf beside it and opened; false with a message
// when the form-data file, its PDF or its text is missing.
bool FillPDFForm(const QString &fdfFile, const QString &area, const TagContext &ctx,
                 QString *written = nullptr);
// Fills one empty field value of a form-data text.
void fillPDFField(QString &fdf, const QString &name, const QString &value);

// The address rows as a vCard 2.1 file (file empty: a save dialog proposing
// adressen.vcf in the documents folder). The number of addresses written; -1 when
// nothing was written.
int createVCards(const QueryResult &rows, const QString &file = QString());
// The cursor as a JSON file and as the text of a database seeder function (file
// empty: a save dialog). False when nothing was written.
bool cursorToJSON(const QueryResult &cursor, const QString &file, bool silent);
bool cursorToSeeder(const QueryResult &cursor, const QString &alias, const QString &file, bool silent);

} // namespace kita
