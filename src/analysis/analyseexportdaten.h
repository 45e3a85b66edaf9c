#pragma once

#include "analysis/analysislines.h"
#include "util/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// The facility as the analysis workbooks name it (from the client's EINRICHT row and
// the facility kind of the client record); found is false without an EINRICHT row, unread
// when either could not be read (the reader has told it).
struct AnalyseEinrichtung
{
    bool found = false;
    bool unread = false;
    QString edvnr;
    QString name; // ktname1 and ktname2 joined by a blank
    QString ort;
    QString einrart; // "Kinderkrippe", "Kindergarten", ... ; "" for another letter
};
AnalyseEinrichtung geteinrichtungsdaten();
// The facility kind text of a kind letter.
QString einrarttext(const QString &letter);

// One person of two analyses' staff merged: name, staff number, main qualification and
// the 1-based index of the person's line in each analysis (0 when none there).
struct PersonalAbgleich
{
    QString name;
    qint64 persnr = 0;
    QString quali;
    int own = 0;
    int other = 0;
};
// Lines with a staff number; a number seen in both becomes one row; sorted by name.
QList<PersonalAbgleich> personalabgleich(const QList<AnalysisStaffLine> &own,
                                         const QList<AnalysisStaffLine> &other);

// A staff member's payroll record (PERSONAL) with the five dated entries; unread when it
// could not be read (the reader has told it).
struct PayrollPerson
{
    bool found = false;
    bool unread = false;
    QDate eintrdat, austrdat, gebdatum;
    QDate wvdat[5];
    QString wvgrund[5];
};
PayrollPerson readpayrollperson(qint64 persnr);

// cubrbefdatum unchanged when it is not empty; else the date (tt.mm.jjjj) of the first
// dated entry whose reason is cgrund; "" when none is.
QString getubrbefdatum(const QString &cubrbefdatum, const QString &cgrund, const PayrollPerson &p);
// The first date that one of the codes gives, tried in their order.
QString getubrbefdatum(const PayrollPerson &p, const QStringList &codes);

// The notice period of a person employed since eintrdat, born on gebdatum, on the day
// given: by the length of service as the public-sector agreement grades it, and
// "unkündbar" after 15 years of service from the age of 40.
QString getkuendfrist(const QDate &eintrdat, const QDate &gebdatum, const QDate &day);
// The same text for payroll person persnr today; empty for an unknown person.
QString getkuendfristofperson(qint64 persnr);

// The reserve flat rate the workbooks show for the children with a booking.
Money getruecklagenpauschale(double nkinder);

} // namespace kita
