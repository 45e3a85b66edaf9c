#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <array>

namespace kita {

// Day and week plans of the outside time recording derived from the weekly working
// times of the staff's employments, written as two CSV files for its import.

// The day plan id of a day's minutes: hours * 100 + minutes in three digits ("730" for
// 450 minutes); "***" for ten hours or more, which do not fit three digits.
QString getTagesPlanID(int minutes);

struct AidaPlans
{
    struct Day
    {
        QString id;
        int minutes = 0;
    };
    struct Week
    {
        QString key;
        int minutes = 0;
        std::array<QString, 5> days; // the ids of Monday to Friday
    };
    QList<Day> days;   // distinct, in order of first use
    QList<Week> weeks; // distinct, in order of first use
};

// The plans of employments given as (address number, weekly times text), the rows of one
// staff member one after the other.
AidaPlans aidaPlansOf(const QList<QPair<qint64, QString>> &employments);

// The two files' texts (CR LF lines, every field in double quotes).
QByteArray aidaDayPlanText(const AidaPlans &plans);
QByteArray aidaWeekPlanText(const AidaPlans &plans);

// The data-preparation action of an evaluation over employments: the plans of the rows
// of the cursor (columns adrnr and zeiten) into "AIDA-TP-…csv" and "AIDA-WP-…csv" of the
// temp folder, each reported; the cursor is closed, so the evaluation prints nothing.
// False when the cursor is missing.
bool setTagesWochenPlanAusAnstellung(const QString &cursorName, const QDateTime &now);

} // namespace kita
