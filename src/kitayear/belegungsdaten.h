#pragma once

#include "io/logfile.h"
#include "kitayear/kibudaten.h"
#include "kitayear/kindbelegung.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace kita {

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
    QString cbuchungsfilter;
    double nfaktor45 = 4.5;
    double nfoerderfaktor45 = 4.5;
    bool lbezirkabrechnung = false;
    bool llandkita = false;
    bool lferienbuchungen = false, lkurzzeitbuchungen = false;
    bool lregistergemeinden = false;
    QString cdatamode;
    bool lclosecurkb = true;
    bool llog = false; // a protocol is open in oLog

    // astunden(row, 1..28), akinder(row, 1..29), aplaetze(row, 1..13),
    // azgki(1..12, (month - 1) * 5 + gew), aebekinder(1..5, 1..3)
    std::vector<std::array<double, 29>> astunden;
    std::vector<std::array<double, 30>> akinder;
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
