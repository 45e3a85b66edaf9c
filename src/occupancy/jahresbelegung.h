#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// One child of the year or month plan with the bars of its bookings.
struct JahresbelegungKind
{
    qint64 kindnr = 0;
    QString name, vorname;
    struct Bar
    {
        QDate from, to;
        qint64 belegungnr = 0;
    };
    QList<Bar> bars; // newest first
    QString fullname() const { return QStringList{name, vorname}.join(u' ').trimmed(); }
};

// Over which days of a Didi year each child holds a booking with booked times: the
// year plan (1 September to 31 August) or the month plan (1 July to 31 October of the
// following year). A newer booking cuts the older one off where it begins.
class bojahresbelegung
{
public:
    explicit bojahresbelegung(bool monatsplan = false) : lmonatsplan(monatsplan) {}
    bool lmonatsplan = false;
    int nkitayear = 0;
    qint64 ngrunr = 0;
    QList<JahresbelegungKind> kinder;

    QDate windowbegin() const;
    QDate windowend() const;
    // Reads, prepares and builds the bars; an empty reading shows its message and
    // leaves the children of the last reading in place.
    bool showbelegung();
};

} // namespace kita
