#pragma once

#include "io/logfile.h"
#include "kitayear/kibudaten.h"
#include "kitayear/kindbelegung.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

// The columns of a month's booked hours and funding factors
// (boextbelegungsdaten::astunden). "Ferien" columns include the holiday and
// short-term bookings; the funding factors are weighting times time factor.
enum class StdCol {
    Stunden = 1,              // booked hours per day
    Gewichtet,                // hours times the weighting factor
    GewichtetFk,              // hours times the specialist weighting factor
    Foerderfaktor,            // funding factors of the funded children
    StundenFerien,            // Stunden with holiday and short-term bookings
    GewichtetFerien,          // Gewichtet with holiday and short-term bookings
    GewichtetFkFerien,        // GewichtetFk with holiday and short-term bookings
    FoerderfaktorFerien,      // Foerderfaktor with holiday and short-term bookings
    StundenLand,              // booked hours of a rural facility
    GewichtetOhneIntegration, // hours weighted, integrative children at 1.0
    Integration,              // time factors of funded integrative children
    ZusatzIntegration,        // the same times the factor above 4.5
    IntegrationFerien,        // Integration with holiday and short-term bookings
    ZusatzIntegrationFerien,  // ZusatzIntegration with holiday and short-term bookings
    Vorkurs,                  // pre-course factors, both parts
    StundenKibigRegel,        // hours of children with a regular state weighting code
    U3,                       // under-three supplement factors
    Frei,                     // not used
    StundenBereich1,          // hours of area 1, 2, 3
    StundenBereich2,
    StundenBereich3,
    Vorkurs01,       // pre-course factors, part at 0.1
    Vorkurs04,       // pre-course factors, part at 0.4
    FoerderBereich1, // funding factors of area 1, 2, 3
    FoerderBereich2,
    FoerderBereich3,
    U3Zeitfaktor,       // time factors of funded under-three children
    FoerderIntegration, // funding factors of funded integrative children
};

// The columns of a month's children counts (boextbelegungsdaten::akinder).
enum class KiCol {
    Kinder = 1,       // children with a booking
    Regelkind,        // by weighting 1..5: regular child,
    Schulkind,        // school child,
    Migration,        // migration,
    Unter3,           // under three,
    Integrativ,       // integrative
    Gefoerdert,       // funded children
    UeberDreiStunden, // children booked more than three hours
    MittlereStunden,  // mean booked hours per child with a time category
    MitZeitkat,       // children with a time category 1..12
    Zeitkat1,         // children by time category 1..12
    Zeitkat2,
    Zeitkat3,
    Zeitkat4,
    Zeitkat5,
    Zeitkat6,
    Zeitkat7,
    Zeitkat8,
    Zeitkat9,
    Zeitkat10,
    Zeitkat11,
    Zeitkat12,
    Elternzuschuss,         // children with the parents' fee subsidy
    KibigRegel,             // children with a regular state weighting code
    AnteilUeberDreiStunden, // per cent of children booked more than three hours
    Bereich1,               // children of area 1, 2, 3
    Bereich2,
    Bereich3,
    Vorschulkind, // pre-school children
};

// The column of weighting gew (1..5), time category k (1..12) or area (1..3).
constexpr KiCol kiGewichtung(int gew)
{
    return KiCol(int(KiCol::Kinder) + gew);
}
constexpr KiCol kiZeitkat(int k)
{
    return KiCol(int(KiCol::MitZeitkat) + k);
}
constexpr KiCol kiBereich(int area)
{
    return KiCol(int(KiCol::AnteilUeberDreiStunden) + area);
}
constexpr StdCol stdBereich(int area)
{
    return StdCol(int(StdCol::Frei) + area);
}
constexpr StdCol foerderBereich(int area)
{
    return StdCol(int(StdCol::Vorkurs04) + area);
}
static_assert(kiGewichtung(5) == KiCol::Integrativ && kiZeitkat(12) == KiCol::Zeitkat12 &&
              kiBereich(3) == KiCol::Bereich3 && int(KiCol::Vorschulkind) == 29);
static_assert(stdBereich(3) == StdCol::StundenBereich3 && foerderBereich(3) == StdCol::FoerderBereich3 &&
              int(StdCol::FoerderIntegration) == 28);

// One month's figures by column; Col's last enumerator is Last.
template <typename Col, Col Last> class ColRow
{
public:
    double &operator[](Col c) { return m_v[size_t(c)]; }
    const double &operator[](Col c) const { return m_v[size_t(c)]; }

private:
    std::array<double, size_t(Last) + 1> m_v{};
};
using StdRow = ColRow<StdCol, StdCol::FoerderIntegration>;
using KiRow = ColRow<KiCol, KiCol::Vorschulkind>;

// Occupancy and funding figures of the active facility over one Didi year, per
// month row (1..nabrmonate), with the averages of the settlement range in row
// nsumidx and, including holiday and short-time bookings, in row nsumidx + 1.
// Arrays are 1-based in rows and columns as the readers address them.
class boextbelegungsdaten
{
public:
    boextbelegungsdaten();

    int nabrjahr = 0;
    QString cmode;
    int nabrmonate = 16;
    int nabrbegmon = 1, nabrendmon = 16;
    int nsummonate = 16;
    int nsumidx = 17;
    int nbetreuungsmonate = 0;
    int nkindercount = 0;
    double ntagesstunden = 0, ntagesstundengew = 0, ntagesstundenpgew = 0;
    bool lmanbereichsfilter = false;
    qint64 nmbnr = 0;
    // A condition on the booking "b" of the read, its values bound as parameters.
    QString cbuchungsfilter;
    Params cbuchungsfilterparams;
    double nfaktor45 = 4.5;
    double nfoerderfaktor45 = 4.5;
    bool lbezirkabrechnung = false;
    bool llandkita = false;
    bool lferienbuchungen = false, lkurzzeitbuchungen = false;
    bool lregistergemeinden = false;
    QString cdatamode;
    bool lclosecurkb = true;
    bool llog = false; // a protocol is open in oLog

    // astunden(row, StdCol), akinder(row, KiCol), aplaetze(row, 1..13),
    // azgki(1..12, (month - 1) * 5 + gew), aebekinder(1..5, 1..3)
    std::vector<StdRow> astunden;
    std::vector<KiRow> akinder;
    // A figure of row m, 0 outside the rows computed.
    double stunden(int m, StdCol c) const;
    double kinder(int m, KiCol c) const;
    std::vector<std::array<double, 14>> aplaetze;
    std::vector<std::vector<int>> azgki;
    std::array<std::array<int, 4>, 6> aebekinder{};

    std::unique_ptr<boextkindbelegung> oKB;
    boextkitajahr *okj = nullptr;
    bobuchungsfaktoren *obf = nullptr;

    void Init();
    bool getkitajahrbelegungsdaten(int year, const QString &mode = QString());
    void initkitajahrbelegungsdaten(int year, const QString &mode);
    void setabrmonate(const QString &mode);
    void resetdata();
    void addkindkitajahrdaten();
    void addkindmonatsdaten(int monat, int gew, int gewkibig, int zeitkat, int zeitkatfkb, bool foerderung,
                            bool ebzuschuss, bool vorschulkind, int vorkurs, bool bezirksfaktorkind,
                            int bereich, const QString &kindname);
    void addkindplatz(int monat, double platz, const QString &platzart);
    void addkindplatzeingruppierung(int monat, double platz, const QString &platzart);
    void addcoronafoerderdaten(int monat, int bereich, bool ebzuschuss);
    bool sumkitajahrbelegungsdaten();
    int countbetreuungsmonate();
    int getmaxbehindertekinder() const;
    bool getbuchungsstunden(const QDate &ref = QDate());
    qint64 getmanbereichsnr() const;
    // The two tables as text: one line per column, each cell followed by a tab,
    // lines ended by a carriage return, one empty line between the tables.
    QString getarraytext() const;

    // Protocol of the year computation: while it is open every child-month with a
    // category writes the child, the month row, the hours and the weighting factor.
    // The heading carries nabrjahr as it stands when the protocol is opened.
    std::unique_ptr<xlogfile> oLog;
    void logopen(const QString &file);
    void logclose(); // ends the protocol, which then offers to show itself

    // Occupancy of a reference day: curBZ gets one row per child (name, vorname,
    // kindnr, belegungnr, zeiten, gew, zeitkat = booked hours per day) and the
    // totals ntagesstunden, ntagesstundengew, ntagesstundenpgew are set. filter is
    // a condition the calling screen composes from fixed choices; whatever the user
    // typed travels in filterParams as bound values.
    bool getbelegungsdaten(const QDate &ref = QDate(), qint64 grunr = 0, const QString &filter = QString(),
                           const Params &filterParams = {});
    // Children of a period with their standard and short-term bookings, newest
    // begin first per child, into the named cursor (default "curKB") and rows.
    bool readbelegungsdaten(const QDate &beg, const QDate &end, qint64 grunr, QueryResult &rows,
                            const QString &cursor = QString(), const QString &filter = QString(),
                            const Params &filterParams = {});
    // curBZT: the rows of curBZ with the times of one weekday in minutes (t1v, t1b,
    // t2v, t2b, tvon, tbis), sorted "A" by name, "B" by start, else by end.
    bool getbelegungwochentag(int dow, const QString &sorttype = QString());
    QString getgewstr(int gew) const { return obf->getgewbez(gew); }

    // Municipality figures: the booking years of all children stored once, then
    // summed for all children or for one municipality.
    std::unique_ptr<boKiBuDaten> oKiBu;
    std::unique_ptr<boGemeindeDaten> oGD;
    bool getkibudaten(int year);
    bool sumkibudaten();
    bool sumkibudatenofgemeinde(qint64 gemnr);
    void addkibudaten(int idx, int monat);

protected:
    // The twelve-month form reads the reference day with its own rules: under an
    // area filter only bookings valid in the period, group assignments of every
    // type, and the birth date in curBZ.
    bool m_compactDay = false;
    bool m_lbelegungsfilter = false;
    QString m_logtitle = QStringLiteral("Ermittlung der Buchungsdaten ");
    // The child reader oKB reads with the time categories capped at 9 and with this
    // object's area and booking filters.
    void setkindbelegungsfilter();
    void logkindmonat(const QString &kindname, int monat, double hours, double weight);
    // A place counted as above; an integrative place (B) goes to column 8 when
    // its kind holds the letter integrativeCreche.
    void addkindplatz(int monat, double platz, const QString &platzart, QChar integrativeCreche);
};

} // namespace kita
