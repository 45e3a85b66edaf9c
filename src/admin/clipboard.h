#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kita {

// The record clipboard between clients ("Ablage"): small XML text files in the
// workstation's temporary folder. A copy writes the marked records of the open
// client, a paste reads them into the client open then, with new keys of that
// client and the links between the records made anew. Copies and pastes report
// their outcome themselves.

// The clipboard file of that name in the temporary folder.
QString clipboardfile(const QString &name);

// The marked children (column n_id of the cursor) with their guardians, bookings,
// group assignments and booking-calendar years into "dk.txt".
void exportxmlkinder(const QString &cursorName);
// One child with its guardians into "dk.txt".
void kind2xml(qint64 kindnr);
// The children of "dk.txt" into the open client. Mode letters: E keeps the child's
// registration and contract data, A admits the children at once, F keeps the
// guardians' external address numbers, B pastes bookings and calendar years, G the
// group assignments; ab is the cut-off date (may be empty). The file is deleted once
// read. The new child's number when exactly one child was pasted, else 0.
qint64 importXmlKinder(const QString &mode, const QDate &ab);

// The lines the paste dialog lists for the children of "dk.txt" ("Name, Vorname -
// geb. dd.mm.yyyy"); opened false when the file cannot be opened.
struct ClipboardChildren
{
    bool opened = false;
    QStringList lines;
};
ClipboardChildren clipboardchildren();

// The marked staff members (column n_id of the cursor: address numbers) with their
// staff record, employments, group leads and the appointments from the current year on
// into "dm.txt".
void exportxmlmitarb(const QString &cursorName);
// The staff of "dm.txt" into the open client: addresses and staff records always; mode
// letters A employments, G group leads (group by name), T appointments; ab is the
// cut-off date (may be empty). The file is deleted once read. The new address number
// when exactly one person was pasted, else 0.
qint64 importXmlMitarb(const QString &mode, const QDate &ab);
// The lines the paste dialog lists for the persons of "dm.txt"; as for the children.
ClipboardChildren clipboardstaff();

// The marked groups (column n_id of the cursor) into "gr.txt".
void exportXMLGruppen(const QString &cursorName);
// The groups of "gr.txt" whose name the open client lacks, after asking; the file
// stays. The new group's number when exactly one group was pasted, else 0.
qint64 importXmlGruppen();

} // namespace kita
