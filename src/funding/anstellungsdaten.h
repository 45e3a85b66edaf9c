#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"
#include "funding/anstellungen.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace kita {

class boextkitajahr;
class boextbelegungsdaten;

// The staff of a settlement period (care year "B", calendar year "K", 16 months from
// September "V" or from May "E"): the employments of the pedagogic staff turned into
// weekly hours per day and month, with the begin and end rules, absences and the
// 42-day rule, the bonus staff, the monthly totals and from them, with the period's
// booking data, the staffing ratio, the qualified-staff quota and the funding mark of
// every month. Arrays count rows and columns from 1, as the analyses address them.
class boextanstellungsdaten
{
public:
    boextanstellungsdaten();
    ~boextanstellungsdaten();

    std::unique_ptr<boextkitajahr> oKJ;
    std::unique_ptr<boanstellungen> oAN;

    // Counters and settings
    int nperscount = 0, nfperscount = 0, neperscount = 0, nzperscount = 0, nsperscount = 0, naperscount = 0;
    QString cfkids = QStringLiteral("AESHP");
    QString cekids = QStringLiteral("GBKO");
    QString czmonate, csmonate, camonate;
    QString cfehltage;
    bool lignorefehlzeiten = false;
    // The last read of the year's staff stopped, for the staff or their absences could not be
    // read (the caller tells it).
    bool lpersonalunread = false;
    bool lmanbereichsfilter = false;
    qint64 nmbnr = 0;
    int nabrjahr = 0;
    int nabrmonate = 16;
    int nabrbegmon = 1, nabrendmon = 16, nsummonate = 16, nsumidx = 17;
    int nabrtage = 489;
    QString cmode = QStringLiteral("B");
    bool lanalysemodell = false;
    int nanstellcount = 0;
    bool lfilterpaedpersonal = true, lfiltersonstpersonal = false, lincludepaedpersonalnichtinas = false;
    QDate dmitarbeiterbeginn, dmitarbeiterend, dmitarbeiterlastend;
    double ndurchschnittas = 0, ndurchschnittfachkraftplusminus = 0, ndurchschnittistfachkraftstunden = 0;
    int nbonusperscount = 0, nbonuscount = 0;
    // The trace of the month merge per person: off unless asked for; it goes to the
    // client's log folder and is kept to a bounded size, as it names staff members.
    bool ldump = false;
    static constexpr qint64 kDumpLimit = 2 * 1024 * 1024;

    // Snapshot and target hours of a reference date
    int nmabcount = 0;
    double nwochenstundensoll = 0, nfkwochenstundensoll = 0, nekwochenstundensoll = 0;
    double nwochenstundenist = 0, nfkwochenstundenist = 0, nekwochenstundenist = 0;
    // 1 name, 2 adrnr text ("0" none), 3 time pattern, 4 class, 5 hours as money text,
    // 6 idnr text, 7 empty, 8 mbnr1
    std::vector<std::array<Value, 9>> amab;

    // Person array: 1-12 month classes (analysis model), 13-24 month hours, 25 adrnr,
    // 26 display name, 27 main class, 28 mabid, 29 surname, 30 first name, 31 birth
    // date, 32 origin, 33 edit state, 34 persid, 35/36 pay and tariff group, 37/38
    // first and last register row.
    std::vector<std::array<Value, 39>> apers;
    std::vector<QString> apersq, afehlzeiten;
    std::vector<std::vector<QString>> apersquali, apastatus, apaquali;
    std::vector<std::vector<double>> aperszk, aperssk, apersak, apersfk, apersek, apastd;

    // Day arrays [day][person] and [day]
    std::vector<std::vector<double>> afkstd, aekstd;
    std::vector<std::array<double, 3>> agstd;
    std::vector<double> azkstd, askstd, aakstd, abjstd;
    std::vector<std::array<double, 8>> afz;

    // Month arrays
    std::vector<std::array<double, 6>> awostunden;
    std::vector<int> aarbeitstage, afehltagemonatsbeginn, afehltagemonatsende;
    std::vector<QString> amonatsstatus;
    std::vector<std::array<QString, 8>> abonuspers;
    std::vector<std::vector<double>> abonusstd;

    // Factors
    std::vector<double> aminpstd, aas, afq, afqalt, afkpm, aistpstdfk, aasland, afqland, aminpstdfkland;
    std::vector<std::array<double, 5>> aminpstdfk;
    std::vector<QString> afoerd;
    std::vector<std::array<QString, 7>> afi;

    // The whole computation of a period.
    bool getkitajahranstelldaten(int year, boextbelegungsdaten &obd, const QString &mode);
    bool getkitajahrpersonal(int year, const QString &mode = QString(), qint64 nmabnr = 0);
    // Employment reads of a period into rows. filter is a condition the program
    // composes; its values travel in filterParams.
    bool readpaedpersonal(const QDate &beg, const QDate &end, QueryResult &rows,
                          const QString &filter = QString(), const Params &filterParams = {},
                          qint64 nmabnr = 0);
    bool readsonstpersonal(const QDate &beg, const QDate &end, QueryResult &rows,
                           const QString &filter = QString(), const Params &filterParams = {},
                           qint64 nmabnr = 0);
    bool registeranstellung(int nidx, const QDate &beg, const QDate &end, double std, const QString &qualifik,
                            const QString &zeiten, const QString &beginnmode, const QString &endmode,
                            bool beginninzr);
    void sumtagesarbeitszeiten();
    void sumkitajahrwochenstunden();
    void dimpersarray(int n);
    void initperssummen();
    qint64 getmanbereichsnr() const;
    bool ismanbereichsfilter() const;

    // Month values of the persons
    void initkitajahr(int year, const QString &mode);
    void setpersondaten(const QueryResult &rows, int row, int nidx);
    void registerarbeitszeitjetag(int nidx, const QDate &beg, const QDate &end, double std, const QString &c);
    void registerarbeitszeitjemonat(int nidx, const QDate &beg, const QDate &end, const QString &c);
    void registermonatsquali(int nidx, int mon, const QString &c);
    void registerqualifikation(int nidx, const QString &c);
    void setpersonmonatsdaten(qint64 adrnr, int nidx);
    void setzsmonatsstunden(int nidx);
    void setanstellungsmonatswerte(int nidx);
    QString getmonatsstatus(int nidx, int mon) const;
    double getmonatsstunden(int nidx, int mon) const;
    QString getmonatsqualifikation(int nidx, int mon) const;
    bool isarbeitstag(int tag, int nidx, const QString &quali) const;
    int getdurchschnittswerte();
    int getmaxasmonat() const;
    int getmaxfkminusmonat() const;
    bool readbonuspersonal(const QDate &beg, const QDate &end, QueryResult &rows, qint64 nmabnr = 0);
    bool getbonuspersonal(int year, const QString &mode, qint64 nmabnr = 0);

    // Absences and shortfall days
    ReadOutcome readfehlzeiten(qint64 nmabnr, const QDate &beg, const QDate &end, QueryResult &rows) const;
    void getpersonfehlzeiten(qint64 adrnr, int nidx);
    QString setfehlzeitunterbrechungen(const QString &cfz) const;
    void setmonatsfehltage(int nidx, const QString &cfz, const QString &cquali);
    void setzsfehlmonate(int nidx);
    void getkitajahrfehltage(int year, boextbelegungsdaten &obd, const QString &mode);
    QString setfehlzeitluecken(const QString &cfz) const;
    int getlastfehltagdistanz() const;

    // Factors and funding information
    void setabrmonate(const QString &mode = QString());
    void getkitajahrfaktoren(int year, boextbelegungsdaten &obd);
    void getkitajahrfi2017();
    void getkitajahrlandfaktoren(int year, boextbelegungsdaten &obd);
    void getkitajahrfoerderinfo(int year, boextbelegungsdaten &obd);

    // Snapshot of a reference date and the staff-plan file
    bool getanstellungsdaten(const QDate &ref, qint64 grunr = 0);
    void getpersonalwochenstunden(const QDate &ref, qint64 grunr = 0);
    void calcanstellungsdaten();
    bool writexml(const QString &file);
    bool readxml(const QString &file);
    int getmabidxofadrnr(qint64 adrnr) const;

private:
    ReadOutcome readAnstell(const QString &fields, const QDate &beg, const QDate &end, bool stay,
                            QueryResult &rows, const std::function<void(class xdatareader &)> &where,
                            const QString &order) const;
    double creditableHours(const QueryResult &rows, int row) const;
    void dumpPerson(int nidx);
    int dayOf(const QDate &d) const;

    // While the year's staff are gone through: the absences of all of them in the year,
    // read once, by address number.
    std::optional<QHash<qint64, QueryResult>> m_yearabsences;
};

} // namespace kita
