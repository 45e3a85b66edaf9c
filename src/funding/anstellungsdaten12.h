#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"
#include "kitayear/anstellungsreader.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

class bokitajahr;
class bobelegungsdaten;

// The staff of a care year September to August, the form the older settlements and
// the staff views read: each person's qualified (F), supplementary (E), additional (Z)
// and focus (S) hours per day and month taken straight from the employments, the
// month after an employment ending on a month's last day, the substitutes' hours per
// day, absences, the month factors by the older rules and the snapshot of a reference
// date. Arrays count rows and columns from 1.
class boanstellungsdaten
{
public:
    boanstellungsdaten();
    ~boanstellungsdaten();

    std::unique_ptr<bokitajahr> oKJ;
    boanstellungsreader oAR;

    int nperscount = 0, nfperscount = 0, neperscount = 0, nzperscount = 0, nsperscount = 0;
    QString cfkids = QStringLiteral("AESHP");
    QString cekids = QStringLiteral("GBKO");
    QString czmonate, csmonate;
    QString cfehltage;
    bool lignorefehlzeiten = false;
    // The last read of the year's staff stopped, for the staff or their absences could not be
    // read (the caller tells it).
    bool lpersonalunread = false;
    bool lmanbereichsfilter = false;
    qint64 nmbnr = 0;
    static constexpr int nabrmonate = 12, nabrbegmon = 1, nabrendmon = 12, nsummonate = 12, nsumidx = 13;
    static constexpr int nabrtage = 366;

    // Snapshot: 1 name, 2 adrnr text, 3 time pattern, 4 class, 5 hours text, 6 idnr
    // text, 7 "E" for a substitute, 8 mbnr1, 9 entry, 10 leave, 11 birth date.
    int nmabcount = 0;
    double nwochenstundensoll = 0, nfkwochenstundensoll = 0, nekwochenstundensoll = 0;
    double nwochenstundenist = 0, nfkwochenstundenist = 0, nekwochenstundenist = 0;
    std::vector<std::array<Value, 12>> amab;

    // 1-12 month class, 13-24 month hours, 25 adrnr, 26 name, 27 main class, 28 mabid.
    std::vector<std::array<Value, 37>> apers;
    std::vector<std::array<Value, 25>> apersnl; // the month after: 1-12 class, 13-24 hours
    std::vector<QString> apersq, afehlzeiten;
    std::vector<std::array<double, 13>> aperszk, aperssk;
    std::vector<std::vector<double>> afkstd, aekstd; // [day][person]
    std::vector<std::array<double, 3>> agstd, aestd;
    std::vector<std::array<double, 8>> afz;
    std::array<std::array<double, 6>, 15> awostunden{};

    std::array<double, 15> aminpstd{}, aas{}, afq{}, afqalt{}, aasland{}, afqland{}, aminpstdfkland{};
    std::array<std::array<double, 5>, 15> aminpstdfk{};
    std::array<QString, 15> afoerd{};
    std::array<std::array<QString, 6>, 15> afi{};

    bool getkitajahranstelldaten(int year, bobelegungsdaten &obd);
    bool getkitajahrpersonal(int year);
    bool readpaedpersonal(const QDate &beg, const QDate &end, QueryResult &rows);
    bool readersatzpersonal(const QDate &beg, const QDate &end, QueryResult &rows);
    bool registerfeanstellung(int row, const QDate &beg, const QDate &end, double hours, const QString &c);
    bool registerzsanstellung(int row, const QDate &beg, const QDate &end, double hours, const QString &c);
    void getersatzkraeftestunden(int year);
    void sumtagesarbeitszeiten();
    void sumkitajahrwochenstunden();
    void dimpersarray(int n);
    void initperssummen();

    ReadOutcome readfehlzeiten(qint64 nmabnr, const QDate &beg, const QDate &end, QueryResult &rows) const;
    void getpersonfehlzeiten(qint64 adrnr, int nidx);
    QString setpersonfehlzeiten(qint64 adrnr) const;
    void getkitajahrfehltage(int year, bobelegungsdaten &obd);

    void getkitajahrfaktoren(int year, bobelegungsdaten &obd);
    bool getkitajahrnachlaufstunden();
    void getkitajahrlandfaktoren(int year, bobelegungsdaten &obd);
    void getkitajahrfoerderinfo(int year, bobelegungsdaten &obd, const QString &cvmstatus = QString());

    bool getanstellungsdaten(const QDate &ref, qint64 grunr = 0);
    void getpersonalwochenstunden(const QDate &ref, qint64 grunr = 0);
    void calcanstellungsdaten();
    bool writexml(const QString &file);
    bool readxml(const QString &file);
    int getmabidxofadrnr(qint64 adrnr) const;

private:
    int monthOf(const QDate &d) const;
    int dayOf(const QDate &d) const;
    double creditableHours(const QueryResult &rows, int row) const;
};

} // namespace kita
