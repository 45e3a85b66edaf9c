#pragma once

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
                            bool ebzuschuss, bool vorschulkind, int vorkurs, bool bezirksfaktorkind, int bereich,
                            const QString &kindname);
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
};

} // namespace kita
