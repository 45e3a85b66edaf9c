#pragma once

#include "data/connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kita {

// All bookings of one child (every year) with the two checks the booking editor
// makes before it accepts a period: a clash with a booking of the same kind, and
// whether begin and end each lie inside a standard booking.
class bokindbelegungen
{
public:
    bokindbelegungen() { initbuchungsarray(1); }

    struct Row
    {
        qint64 idnr = 0;
        QDate von, bis;
        QString art;
    };
    int nbuchungen = 0;
    std::vector<Row> aba; // 1..; rows past nbuchungen are blank
    QString ckonflikttext;
    int nkonfliktbuchung = 0;
    QString ckindname;
    QDate dkindgebdatum, dkindaufnahme, dkindaustritt;

    bool getbuchungsdaten(qint64 kindnr);
    // Reads into the named cursor (default "curKB"); rows gets its content.
    bool readbuchungsdaten(qint64 kindnr, QueryResult &rows, const QString &cursor = QString());
    void initbuchungsarray(int ndim);
    void addbuchung(const Row &okb);
    void setkinddaten(const QString &name, const QString &vorname, const QDate &geb, const QDate &aufn,
                      const QDate &austr);
    bool iszeitraumkonflikt(const QDate &beginn, const QDate &end, const QString &art, qint64 idnr);
    bool isregelbuchung(const QDate &beginn, const QDate &end, qint64 idnr);
};

// The collision text of two validity periods (empty dates: open end) or "" when
// they do not collide; the texts name what is compared ("Buchung", "Vertrag").
struct PeriodTexts
{
    QString sameBegin, beginsInOther, otherBeginsInThis, overlaps;
};
QString periodConflict(const QDate &beginn, const QDate &end, const QDate &b, const QDate &e,
                       const PeriodTexts &texts);

} // namespace kita
