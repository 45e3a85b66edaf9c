#pragma once

#include "funding/anstellungsdaten.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kita {

enum class StdCol;
enum class KiCol;

namespace detail {
// The integration months of an evaluated range: b of each relative month (the time
// factors of its funded integration children, 0 outside integration months), the
// additional-staff marks of the range, the base value of the year.
struct Integrationsmonate
{
    std::vector<double> b; // 1..n
    QString z;
    int zcount = 0;
    int integ = 0;
    double bw = 0;
};
// The factor from an employer gross salary by the older month-by-month form: the
// key-date test walks the relative months 3 to walkEnd, comparing the ratio of the
// month after each; 4.5 with a message when it cannot be computed.
double faktor45alt(const Integrationsmonate &r, int walkEnd, double agb, double minR,
                   const std::function<double(int)> &ratioOf);
// Its inverse; 0 outside 4.5 < f <= 10.
double faktor45agbalt(const Integrationsmonate &r, double faktor);
} // namespace detail

class boextbelegungsdaten;
class bobuchungsfaktoren;
class boextabrechnungsdaten;

// Single figures of loaded settlement data by month row, as numbers or display text.
class boabrechnungsdatenprovider
{
public:
    explicit boabrechnungsdatenprovider(boextabrechnungsdaten &owner) : m_owner(owner) {}

    int nabrjahr = 0;
    int nabrmonate = 12;
    bool lreturnstringvalues = false;

    // Text in mode "C", a number in any other non-empty mode, else as
    // lreturnstringvalues says. decimals < 0 leaves the value unrounded.
    Value getvalue(double value, int decimals, const QString &mode, bool nonullstring) const;

    Value getas(int m, const QString &mode = QString()) const;
    Value getfkq(int m, const QString &mode = QString()) const;
    Value getmindestfachkraftstunden(int m, const QString &mode = QString()) const;
    Value getmindestpersonalstunden(int m, const QString &mode = QString()) const;
    Value getpersonalstunden(int m, const QString &mode = QString()) const;
    Value getfachkraftstunden(int m, const QString &mode = QString()) const;
    Value getpersonalstundenabweichung(int m, const QString &mode = QString()) const;
    Value getfachkraftstundenabweichung(int m, const QString &mode = QString()) const;
    Value getbuchungsstunden(int m, const QString &mode = QString()) const;
    Value getbuchungsstundengewichtet(int m, const QString &mode = QString()) const;
    Value getbuchungsstundenfkq(int m, const QString &mode = QString()) const;
    Value getkinder(int m, const QString &mode = QString()) const;
    Value getkinderbehindert(int m, const QString &mode = QString()) const;
    Value getanteilkinderueber3stunden(int m, const QString &mode = QString()) const;
    Value getasland(int m, const QString &mode = QString()) const;
    Value getfkqland(int m, const QString &mode = QString()) const;
    Value getmindestfachkraftstundenland(int m, const QString &mode = QString()) const;
    Value getfkqbezirk(int m, const QString &mode = QString()) const;
    Value getfiktivekinder(int m, const QString &mode = QString()) const;
    Value getdurchschnittbuchungszeitkategorie(int m, const QString &mode = QString()) const;
    QString getfkqstring(int m) const;
    bool islandmonat(int m) const;
    // None when the facility's places could not be read (the reader has told it).
    std::optional<double> geteinrichtungsplaetze() const;
    std::optional<double> getauslastung() const;
    void initanalyse(int year) { nabrjahr = year; }

private:
    boextabrechnungsdaten &m_owner;
    double bd(int m, StdCol c) const;
    double kinder(int m, KiCol c) const;
    double quotaAt(int m, double ratio) const;
    int landmax(int m) const;
};

// The municipalities of the booking rows open in "curKB": the seat municipality
// first, then by designation, with the validation lines of the read and the
// registration indexes the callers write into their month strings.
class bogemeinden
{
public:
    explicit bogemeinden(int maximum) : ngemmax(maximum) {}

    // 1 gemnr, 2 designation, 3 name, 4 contact, 5 street, 6 postcode, 7 town,
    // 8 registration index, 9 key, 10 unused.
    std::vector<std::array<Value, 11>> agem;
    int ngemcount = 0, ngemregcount = 0;
    int ngemmax;
    QString cerr;
    // The last getgemeindedaten could not read the municipalities (the reader told it,
    // unless its caller tells it): its counts and cerr say nothing of them.
    bool lgemeindenunread = false;

    bool getgemeindedaten(bool lvalidategemkz);
    int getgemeindeidx(qint64 gemnr);
    int getgemrowbyidx(int idx) const;
};

// The funding and staffing figures of the active facility for one settlement year
// and mode: the booking data, the staff data, the municipalities of the bookings and
// the factor 4.5 + x of integration children.
class boextabrechnungsdaten : public bogemeinden
{
public:
    boextabrechnungsdaten();
    ~boextabrechnungsdaten();

    QDate dstichtag;
    int nabrjahr = 0;
    QString cabrmode = QStringLiteral("V");
    int nabrmonate = 16;
    int nabrtage = 488;
    bool lnostatus = false;
    bool lsetabrgemeinden = false;
    double nanstellungsschluessel = 0, nfachkraftquote = 0;
    double nbzfaktorintegkinder = 0, nfaktor45plusx = 4.5;

    std::unique_ptr<boextanstellungsdaten> ad;
    std::unique_ptr<boextbelegungsdaten> bd;
    std::unique_ptr<boabrechnungsdatenprovider> DP;
    boextkitajahr *okj = nullptr;
    bobuchungsfaktoren *obf = nullptr;

    void getkitajahrabrechnungsdaten(int year, bool lignorevorjahr, bool lignorefehlzeiten,
                                     const QString &mode);
    void getabrechnungsdaten(const QDate &stichtag = QDate());
    void getfehlzeiteninfo(const QString &mode);
    bool hasintegrativmonate() const;
    QString getasfarbe(int m, const QString &defaultStyle = QString()) const;
    QString getfkqfarbe(int m, const QString &defaultStyle = QString()) const;
    QString getfkabwfarbe(int m, const QString &defaultStyle = QString()) const;
    // The day-by-day staff overview workbook of the loaded period, from the template
    // "personaluebersicht" in the temporary folder, shown in the spreadsheet program;
    // mode "BEZIRK" is the district-funding variant. False when it was not written.
    bool fillpersonalcalc(const QString &abrmode, const QString &mode);

    // The factor 4.5 + x from an employer gross salary and back, current and older form.
    double getfaktor45(double arbeitgeberbrutto);
    double getfaktor45agb(double faktor);
    double getfaktor45alt(double arbeitgeberbrutto);
    double getfaktor45agbalt(double faktor);

private:
    detail::Integrationsmonate integrationRange();
    // Booking rows of the last load, kept for the municipality read.
    QList<QPair<qint64, int>> m_bookingGemeinden;
    bool m_bookingRowsOpen = false;
};

} // namespace kita
