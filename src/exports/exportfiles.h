#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {
class bobeitragsexport;
}

namespace kita::exportfiles {

// One file of an export run, complete in memory, with the message that says it could not
// be written.
struct Output
{
    QString path;
    QByteArray bytes;
    QString failure;
};

// Puts the files of a run in place together: each is written and synced under a temporary
// name first, and only when all are written are they renamed onto their names. On any
// failure the message (with the reason) is shown, nothing of the run stays under a final
// name, and the result is false.
bool place(const QList<Output> &files);

// The text in Windows-1252. A character the code page lacks is written as its base letter
// when it has one (accents and ligatures taken apart, "ł" as "l"); a character without one
// goes into refused (distinct, in order) and is left out.
QByteArray ansi(const QString &text, QStringList *refused);
// Lines in Windows-1252, each ended by CR LF, as ansi does it.
QByteArray ansiLines(const QStringList &lines, QStringList *refused);
// The message that the characters cannot be written and the export stops; false.
bool refuseCharacters(const QStringList &refused);

// The end of a run that keeps its debtor and booking lines in memory until it has
// succeeded: a voucher counter that left its range stops it; when the run appends, the
// booking file takes the earlier file's content first; a character without a form in the
// code page refuses both files; both are placed together and the voucher counter is
// stored. False (after the message) when any of it fails, else whether something was
// exported.
bool finishDebtorsAndBookings(bobeitragsexport &e, bool counterOverflow, const QStringList &debtors,
                              const QStringList &bookings);

} // namespace kita::exportfiles
