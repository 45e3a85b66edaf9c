#pragma once

#include "kitayear/foerderwerte.h"
#include "util/money.h"
#include "util/precisemoney.h"

#include <QDate>
#include <QString>

namespace kita {

// The terms of the Bavarian funding law for one booking: weighting category and
// factor with their codes, weighting age, booking-time category with its texts,
// hours and time factor, booking-kind names, and the year-dependent staffing and
// funding rules. Pure functions of their arguments, the active client's facility
// kind and a few options.
class bobuchungsfaktoren
{
public:
    QString causnpar22; // 16 exception flags of the staffing key (2008, early 2009)
    qint64 nmannr = -1; // client for which causnpar22 was read
    // The deviating figures of an analysis (none: the legal ones).
    Foerderkennzahlen kennzahlen;

    void Init() {}

    // Weighting
    double getgewfaktor(int gew, double ownFactor = 0.0) const;
    QString getgewbez(int gew) const;
    int getgewcolor(int gew) const;
    int getnewgewcolor(int gew) const { return getgewcolor(gew); }
    int getgewalter(const QDate &ref, const QDate &birth, bool krippe, bool ausnahme) const;
    int getintgewfaktor(const QDate &ref, const QDate &birth, bool integrativ, bool migration, bool schulkind,
                        bool krippe, bool keinunter3, bool ausnahme) const;
    // The same where the caller has read whether the facility is a child-minding one
    // (einrart "T"), once for all the months it asks.
    int getintgewfaktor(bool tagespflege, const QDate &ref, const QDate &birth, bool integrativ,
                        bool migration, bool schulkind, bool krippe, bool keinunter3, bool ausnahme) const;
    QString getkibiggewfaktor(const QDate &ref, const QDate &birth, bool integrativ, bool migration,
                              bool schulkind, bool krippe, bool keinunter3, bool ausnahme) const;
    double getfkgewfaktor(int code) const;
    double getfkgewfaktor(const QString &code) const;
    QString gewstr2gewid(const QString &s) const;
    QString gewid2gewstr(const QString &id) const;
    int gewid2gew(const QString &id) const;
    QString gewid2kibiggew(const QString &id) const;
    QString kibiggew2gewid(const QString &code) const;
    QString getkibiggewichtung(int gew) const;

    // Booking time
    int getzeitkat(int minutes, int maximum = 9) const;
    QString getzeitkatbez(int k, const QString &format = QStringLiteral("L"), int maximum = 12,
                          int length = 0) const;
    int getzeitkatstunden(int k) const { return k > 0 ? k + 1 : 0; }
    double getzeitfaktor(int k) const;
    QString getzeitkatold(int k) const;
    QString getkibigbuchungszeit(int k) const;
    QString getartbez(const QString &art) const;
    int getartcolor(const QString &art) const;

    // Staffing and funding
    double getminas(int year, int month);
    double getminasofkitajahr(int year, bool ignoreExceptions = false);
    QString getminasbeschreibung(int year) const;
    double getanstellungsschluessel(double staffHours, double weightedHours) const;
    double getfachkraftquote(double qualifiedHours, double weightedHours, int yearOrKey, int month);
    double getmindestfachkraftquote() const;
    double getminpersstd(double hours, int year, int month);
    double getminfkstd(double hours, int year, int month = 0);
    int getmaxlandkinder(int year = 0, int month = 0) const;
    int getdsbuzeitkat(int children, double hours) const;
    double calcbustdland(int year, int month, double hours, int children, int regularChildren = 0) const;
    double getasland(int year, int month, double staffHours, double hours, int children) const;
    Money getfoerderung(double factorSum, int year, int month) const;
    Money getfoerderungland(int children, double hours, int year, int month, int baseMonth = 0) const;
    // Exact: the funding computation rounds it only where it is shown.
    PreciseMoney getfoerderungland2012(int children, double hours, int regularChildren, double regularHours,
                                       int year, int month, int baseMonth = 0) const;
    Money getbasiswert(int year, int month) const;
    // The base value and quality bonus of a funding year, as this object computes.
    Money getbasiswertofyear(int year) const { return getBasisWert(year, kennzahlen); }
    Money getqualitaetsbonusofyear(int year) const { return getQualitaetsBonus(year, kennzahlen); }
    QDate getzuschussberechtigtab(const QDate &birth) const;
    bool islangeoeffnungszeit() const;
    void getmandaten();
    void setausnpar22();

private:
    bool flagAt(int pos) const
    {
        return pos >= 1 && pos <= causnpar22.size() && causnpar22.at(pos - 1) == u'1';
    }
};

int rgb(int r, int g, int b);

} // namespace kita
