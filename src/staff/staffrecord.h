#pragma once

#include "data/record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace kita {

// The field checks of the staff page, each the message of the first rule that refuses
// the value, "" when it passes; an empty date always passes.
QString checkGeburtstag(const QDate &d, const QDate &today);
QString checkEintritt(const QDate &entry, const QDate &birth, const QDate &leave,
                      const QDate &firstEmployment, const QDate &today);
QString checkAustritt(const QDate &leave, const QDate &entry);
QString checkAbschluss(const QDate &d, const QDate &birth, const QDate &today);
QString checkFuehrungszeugnis(const QDate &d, const QDate &birth, const QDate &today);

// The two further phones of an address: "type|type|" and "number|number|"; a label
// equal to its default ("Tel-Arbeit", "Handy") is stored empty.
struct StaffPhones
{
    QString telbez;
    QString telnum;
};
StaffPhones composePhones(const QString &type1, const QString &number1, const QString &type2,
                          const QString &number2);
// The label shown for a stored type: the default of entry n (1 or 2) when empty.
QString phoneLabel(const QString &stored, int n);

// The span the staff record's tree shows: the calendar year ("K") or the Didi year
// ("B"); the Didi year holding today reaches to the end of the following one.
struct StaffYearRange
{
    QDate from;
    QDate to;
    static StaffYearRange of(int year, const QString &mode, const QDate &today);
    // A group assignment or employment valid on some day of the span.
    bool holds(const QDate &von, const QDate &bis) const;
    // An appointment that starts inside the span, or before it and ends in it or later.
    bool holdsAppointment(const QDate &von, const QDate &bis) const;
};
// The mode button under the tree: calendar year and Didi year swap, the year follows
// so that the one holding today stays chosen.
void toggleStaffYearMode(int &year, QString &mode, const QDate &today);

// A node key: module letter, optional sub-module letter, optional record key in digits.
struct StaffNodeKey
{
    QChar modul;
    QChar submodul;
    qint64 key = 0;
    static StaffNodeKey parse(const QString &text);
};

// Texts of the tree: "ab b", "b bis e", "bis e"; "seit b", "von b bis e", "bis e";
// "am b", "von b bis e", "bis e".
QString employmentPeriodText(const QDate &b, const QDate &e);
QString functionPeriodText(const QDate &b, const QDate &e);
QString absencePeriodText(const QDate &b, const QDate &e);
// Hours with two decimals and a comma, "" for 0.
QString hoursText(const Value &hours);

struct StaffTreeNode
{
    QString key;
    QString text;
    QString parent;
    QString image;
};

struct StaffTreeSettings
{
    QDate today;
    bool lfilterkj = false;
    StaffYearRange range;
    bool lmasern = true; // the measles node
    // The operating days (closing days included) of a part of the selected year.
    std::function<int(const QDate &from, const QDate &to)> betriebstage;
};

// The nodes of a staff member's tree in tree order, read from the client's tables;
// adr is the person's address record.
QList<StaffTreeNode> staffTreeNodes(qint64 adrnr, const Record &adr, const StaffTreeSettings &settings);
// The first node longer than one character whose letter, upper-cased, is area; else area.
QString staffKeyOfNavBereich(const QList<StaffTreeNode> &nodes, QChar area);
// The task reference of a staff member: "mi" and the number padded to 10 digits.
QString staffTaskRef(qint64 adrnr);

} // namespace kita
