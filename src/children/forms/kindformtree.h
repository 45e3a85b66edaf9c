#pragma once

#include "data/record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace kita {

// The span of the year chosen below the child record's tree: the calendar year ("K")
// or the Didi year ("B", September to August). The span of the Didi year holding today
// has no end, so that bookings starting after it are still listed.
struct KindYearRange
{
    QDate from;
    QDate to; // null: open

    static KindYearRange of(int year, const QString &mode, const QDate &today);
    // A period passes when it touches the span: with an end, it must have begun by then.
    bool passes(const QDate &von, const QDate &bis) const;
};

// The year selector's mode button: from the calendar year to the Didi year and back;
// before September the Didi year holding today starts in the previous year.
void toggleKindYearMode(int &year, QString &mode, const QDate &today);

// One node of the section tree: its key (a section letter, a letter and a record
// number, or an archive key), text, parent key ("" for the root) and picture.
struct KindTreeNode
{
    QString key;
    QString text;
    QString parent;
    QString image;
};

// What decides the tree besides the child's rows.
struct KindTreeSettings
{
    QDate today;
    bool lfilterkj = false;
    KindYearRange range;
    bool lmff = false;
    bool lessen = false;  // the meals module is on
    bool larchiv = false; // the archive option is on
    // The user's rights: allowed(area, letter), a digit asking a denial level and
    // "-" whether the area is denied.
    std::function<bool(const QString &area, QChar letter)> allowed;
};

// The nodes of the child's tree in tree order, read from the client's tables; the
// child's record gives name, dates and sibling group.
QList<KindTreeNode> kindTreeNodes(qint64 kindnr, const Record &kind, const KindTreeSettings &settings);

// The tree's own reading of the payers, apart from the fee module's look-ups of the
// same names that the program links beside it.
namespace detail {
// The payer address numbers of the child's fee agreements that have no end, end after
// today or are the newest: ";" before, between and after them, "" when none.
QString getBeitragszahlerOfKind(qint64 kindnr, const QDate &today);
// The address is one of those payers at today.
bool isEBBeitragszahler(qint64 kindnr, qint64 adrnr);
} // namespace detail

// The key of the first node longer than one character whose letter, upper-cased, is
// the area; else the area itself.
QString keyOfNavBereich(const QList<KindTreeNode> &nodes, QChar area);

// The task reference of a child: "ki" and the number padded to 10 digits.
QString kindTaskRef(qint64 kindnr);

} // namespace kita
