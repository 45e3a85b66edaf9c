#pragma once

#include "util/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace kita {

// The operations over the children marked in the child list. Each child is
// changed in a transaction of its own, with its change-log entries: a child whose
// changes cannot all be written keeps none of them and is not counted, the others
// keep theirs.

// The child numbers of the key cursor the list hands over (column n_id), in its
// order; false when no cursor of that name is open.
bool batchChildren(const QString &cursorName, QList<qint64> &kinder);

// What a run did: the children changed, in the order handled.
struct BatchResult
{
    QList<qint64> changed;
    int count() const { return int(changed.size()); }
};

// The features of a child (";A;B;"): the feature added at the end, unchanged when
// the whole token ";name;" is there already; the token taken out (an empty text
// when no feature stays), unchanged when it is not there.
QString addmerkmal(const QString &merkmale, const QString &name);
QString removemerkmal(const QString &merkmale, const QString &name);

// Leaving: the date and reason set on each child that has no leaving date yet or a
// later one (every child with override); on request the child's bookings and group
// assignments, and its fee agreements, ended at the date and those that begin after
// it removed. Writes the HTML protocol "Austritt" of the client and shows it; its
// file name is left in protocolFile. The children's changes are units of one run:
// they are committed together at its end.
struct AustrittRun
{
    QDate datum;
    QString grund;
    bool buchungen = false;
    bool beitraege = false;
    bool override_ = false;
};
BatchResult austrittkinder(const QList<qint64> &kinder, const AustrittRun &run,
                           QString *protocolFile = nullptr);

// Batch edit of one field. Features ("MM"): set, or removed with remove; status
// ("STATUS"): the value; ids ("ID"): consecutive child ids drawn from the client's
// counter of child ids, which moves past them.
BatchResult batchmerkmal(const QList<qint64> &kinder, const QString &name, bool remove);
BatchResult batchstatus(const QList<qint64> &kinder, const QString &status);
BatchResult batchkindid(const QList<qint64> &kinder);

// The rows of the status selection of the batch edit (value, text): open, the nine
// waiting-list places with the client's criteria (the "|" list of WLPRIORITAETEN),
// cancelled, and admitted for the administrator only.
QList<QPair<QString, QString>> batchstatusRows(const QString &criteria, bool admin);

// Assigns each child to group grunr from von (to bis, open when empty); with extend
// a running assignment to the same group is lengthened instead of followed by a new
// one. Overlapping assignments (to any main group for a main group, else to the
// same group) are shortened, split, moved or deleted. A child that left before von,
// or whose admission lies after bis, is not assigned.
BatchResult gruppenzuordnung(const QList<qint64> &kinder, qint64 grunr, const QDate &von, const QDate &bis,
                             bool extend);

// Reimbursement marks of ebe2020: "AMJ" for April to June 2020, "12345" for
// January to May 2021, written in that order. chosen holds the marks ticked.
// 2020: with keep (and a month chosen) the marks there stay beside the chosen ones.
BatchResult eberstattung2020(const QList<qint64> &kinder, const QString &chosen, bool keep);
// 2021: marks only for the months in care; with attendance a chosen month is
// marked when the child was present on at most 5 days of it (presentDays counts
// them for child and month), the other months keep their marks.
BatchResult
eberstattung2021(const QList<qint64> &kinder, const QString &chosen, bool keep, bool attendance,
                 const std::function<int(qint64 kindnr, const QDate &von, const QDate &bis)> &presentDays);
// The target marks of one child, for the runs and their tests.
QString ebe2020target(const QString &stored, const QString &chosen, bool keep);
QString ebe2021target(const QString &stored, const QString &chosen, bool keep, const QDate &aufndat,
                      const QDate &austrdat,
                      const std::function<int(const QDate &, const QDate &)> &presentDays);

} // namespace kita
