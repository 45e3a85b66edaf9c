#pragma once

#include <QList>
#include <QString>

namespace kita {

// Why a child's contract data (the child and its guardians) could not be gathered for a
// file or a list: such a child cannot be written, and the user is told so by name.
enum class ChildSkip {
    Unreadable,          // the child's record could not be read
    GuardiansUnreadable, // the guardians could not be read
    NoGuardian,          // no address of the child is marked as guardian
};

struct SkippedChild
{
    qint64 kindnr = 0;
    QString name;      // "Surname, first name"; "Kind <record number>" when unreadable
    qint64 kindid = 0; // the child's number users know; 0 when unreadable
    ChildSkip reason = ChildSkip::NoGuardian;
    QString facility; // set in a run over several facilities
};

// The child whose contract data could not be gathered, and why: read anew, so that a
// failed read is never told as a missing guardian.
SkippedChild skippedChild(qint64 kindnr);

QString childSkipText(ChildSkip reason);

// The heading and one line per child ("<name> (Nr. <number>, <facility>): <reason>"); ""
// for none.
QString skippedChildrenText(const QString &heading, const QList<SkippedChild> &children);

} // namespace kita
