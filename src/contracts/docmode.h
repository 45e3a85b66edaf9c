#pragma once

#include <QString>
#include <QStringList>

namespace kita {

class bovertragsdruck;

// Document mode of a contract run: the child's data merged into a word-processor
// document (.docx, .odt) instead of report pages; and the export of the built-in bands
// and the default block configuration as files from which a client's templates start.

// The merged document of the run's current child, shown in the word processor. The
// document is the run's cwordform: a file name in the documents folder, a path (path
// macros allowed), or a name with "?" that is chosen in a file dialog.
void printwordform(bovertragsdruck &run);

// What a template export wrote.
struct TemplateExport
{
    bool ok = false;       // the templates folder was there or could be made
    QString folder;        // with a trailing separator
    QStringList written;   // files written (new, or the same as before)
    QStringList beside;    // shipped versions written beside a customised template
    QStringList unchanged; // customised templates left as they are
};

// The built-in bands of the contract and of the blocks as template files, and the default
// block configuration as vertragsdruck-std.cfg. A template file that already exists with
// another text is the client's own: it is kept, and the shipped text goes beside it as
// "<name>.std.rtf".
TemplateExport exportvorlagen(bovertragsdruck &run);
// One band's text into a file; false when the band table has no such band or the file
// could not be written. An existing file of another text is kept and the band is
// written beside it (the path then goes to *beside).
bool exportvorlage(const QString &cBandId, const QString &cFile, QString *beside = nullptr);

} // namespace kita
