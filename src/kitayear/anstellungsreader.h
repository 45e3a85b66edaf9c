#pragma once

#include "data/connection.h"

#include <QDate>
#include <QString>

namespace kita {

// The employments of the facility's staff valid in a date range, one row per
// employment (cursor curMA by default), optionally for one group, one staff
// member, the pedagogical staff ("PP") or substitutes ("EK"), and one client area
// (the weekly hours then reduced to the hours worked in that area).
class boanstellungsreader
{
public:
    qint64 ngrunr = 0;
    bool lmanbereichsfilter = false;
    qint64 nmbnr = 0;
    int nanstellcount = 0;
    // Sibling edition: surname, first name and personnel number are read too.
    bool llumo = false;

    // filter is a condition composed by the program from fixed choices; values a
    // user typed travel in filterParams.
    bool readanstellungsdaten(const QString &mode, const QDate &beginn, const QDate &end, qint64 mabnr = 0,
                              const QString &filter = QString(), const Params &filterParams = {},
                              const QString &cursor = QString());
    void setmanbereichsfilter(bool filter, qint64 mbnr);
    bool ismanbereichsfilter() const;
    qint64 getmanbereichsnr() const;
    void setbereichsarbzeit();

private:
    QString m_cursor;
};

} // namespace kita
