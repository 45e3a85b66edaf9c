#pragma once

#include "util/value.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace kita {

class boextkindbelegung;

// The booking years of all children of a Didi year, kept per child and month so
// that the occupancy figures can be summed for any municipality without reading
// the bookings again. Entries and months count from 1.
class boKiBuDaten
{
public:
    int nkibucount = 0;
    int nkibumax = 0;
    int nmonate = 16;
    bool lexcludeferienbuchungen = false;
    bool lexcludekurzzeitbuchungen = false;
    bool lbaykibigzeitkat = false;

    struct Kind
    {
        qint64 kindnr = 0;
        QString name;
        QDate beg, end;
        QString arten;
        int bumonate = 0, vorkurs = 0;
        int fbtage = 0, fbmonate = 0, fbzeitfaktor = 0;
        int kbtage = 0, kbmonate = 0, kbzeitfaktor = 0;
    };
    struct Monat
    {
        qint64 gemnr = 0;
        QString foerderung;
        qint64 manber = 0;
        int bereich = 0, zeitfaktor = 0, zeitfaktorfkb = 0, gewichtung = 0;
        QString gewichtungkibig;
        int ebzuschuss = 0, vorschulkind = 0;
        double platz = 0;
        QString platzart;
    };
    std::vector<Kind> akind;                   // 1..nkibumax
    std::vector<std::array<Monat, 17>> amonat; // [child][1..16]

    void dimensionkibudaten(int nitems, bool reset);
    bool addkind(const boextkindbelegung &okb);
    int getidxofkind(qint64 kindnr) const;
    bool updatekind(const boextkindbelegung &okb);
    void setkibudaten(int idx, const boextkindbelegung &okb);
    int getkindercount() const { return nkibucount; }
    int getmonatszeitkat(int idx, int monat, bool includeFerien = false, bool includeKurzzeit = false) const;
};

// The municipalities the bookings name (or all of them), seat municipality first.
// agem[i][1..10]: number, short name, long name, contact, street, postcode, town,
// 0, key, used flag.
class boGemeindeDaten
{
public:
    boGemeindeDaten() { reset(); }
    int ngemeindecount = 0;
    int nsitzgemeindeidx = 0;
    int nscanidx = 0;
    std::vector<std::array<Value, 12>> agem;

    void Init() { reset(); }
    void reset();
    bool initgemeinden();
    // The municipalities named by the booking rows of the open cursor curKB.
    bool initusedgemeinden();
    int getidxofgemeinde(qint64 gemnr) const;
    qint64 getnrofgemeindeidx(int idx) const;
    QString getkennzeichenofgemeinde(qint64 gemnr) const
    {
        return getkennzeichenofgemeindeidx(getidxofgemeinde(gemnr));
    }
    QString getkennzeichenofgemeindeidx(int idx) const;
    QString getnameofgemeinde(qint64 gemnr, bool longName = false) const
    {
        return getnameofgemeindeidx(getidxofgemeinde(gemnr), longName);
    }
    QString getnameofgemeindeidx(int idx, bool longName = false) const;
    void setused(qint64 gemnr);
    void resetused();
    int countused() const;

private:
    bool fill(const QList<qint64> *only);
};

} // namespace kita
