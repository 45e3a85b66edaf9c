#pragma once

#include "io/cal.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace kita {

class bokitajahr;

// The day calendar of a Didi year period: one character per day ("." operating
// day, "-" Saturday, "=" Sunday and 24/31 December, "*" holiday, "#" closing day,
// "§" closing day for team training) for the period modes "B" (1 Sep Y - 31 Aug
// Y+1), "V" (to 31 Dec Y+1), "E" (from 1 May Y) and "K" (calendar year Y).
// Built once per (start year, mode, client); a day argument is a day number
// (1 = first day of the period) or a date.
class boextkitajahr
{
public:
    boextkitajahr();
    virtual ~boextkitajahr();

    int njahr = 0;
    QString ckalmode = QStringLiteral("B");
    qint64 nmannr = 0;
    QDate dkitajahrbeg, dkitajahrend;
    QDate dbetreuungsjahrbeg, dbetreuungsjahrend;
    QDate dkalenderjahrbeg, dkalenderjahrend;
    int ntage = 0;
    int nmonate = 12;
    bool lschaltjahr = false;
    int naschermittwoch = 0;
    int nerstermonatimkitajahr = 9;
    QString ckitajahr;
    QString cschliesstage;
    QString cferien;
    int nschliesstage = 0;
    int nschliesstageteamfortbildung = 0;
    struct KJMonth
    {
        int month = 0;
        int year = 0;
        int days = 0;
        // The month's first and last day, made once: they are asked for every month of
        // every child and employment.
        QDate first, last;
    };
    std::array<KJMonth, 17> akjm{}; // 1..nmonate
    std::array<int, 17> abt{};      // 1..16 operating days per month
    int nbegtag = 0, nendtag = 0, nzeitraumtage = 0;
    std::unique_ptr<xcal> oCal;

    void Init();
    // A start year (or, with a valid date, the date's start year under the mode
    // held before the call); an unknown mode picks "V" after 2012, else "B".
    void initkitajahr(int year, const QString &mode = QString());
    void initkitajahr(const QDate &date, const QString &mode = QString());
    void initabrkitajahr(int year, const QString &mode = QString());
    void setferien();
    void setbetriebstage();

    // The tests of a day's kind are asked for every day of every employment and booking:
    // they are read here, without a call, from the day's character (null outside the year).
    int gettagimkitajahr(int day) const { return day >= 1 && day <= ntage ? day : 0; }
    int gettagimkitajahr(const QDate &date) const;
    QString gettagart(int day) const;
    QString gettagart(const QDate &date) const { return gettagart(gettagimkitajahr(date)); }
    void settagart(int day, QChar art);
    bool isbetriebstag(int day) const { return kindOfDay(day) == u'.'; }
    bool isbetriebstag(const QDate &d) const { return isbetriebstag(gettagimkitajahr(d)); }
    bool isbetriebsorschliesstag(int day) const
    {
        const QChar c = kindOfDay(day);
        return c == u'.' || c == u'#' || c == u'§';
    }
    bool isbetriebsorschliesstag(const QDate &d) const
    {
        return isbetriebsorschliesstag(gettagimkitajahr(d));
    }
    bool isnotbetreuungstag(int day) const;
    bool isnotbetreuungstag(const QDate &d) const { return isnotbetreuungstag(gettagimkitajahr(d)); }
    bool isschliesstag(int day) const;
    bool isschliesstag(const QDate &d) const { return isschliesstag(gettagimkitajahr(d)); }
    bool isferientag(int day) const;
    bool isferientag(const QDate &d) const { return isferientag(gettagimkitajahr(d)); }
    bool isschaltjahr() const { return lschaltjahr; }

    bool setzeitraumimkitajahr(const QDate &beg, const QDate &end);
    QDate getbeginnimkitajahr(const QDate &d) const;
    QDate getendeimkitajahr(const QDate &d) const;
    virtual int getbetriebstage(const QDate &beg, const QDate &end, bool includeSchliesstage = false);

    int countbetriebstage(const QString &mode = QString()) const;
    int countschliesstage(QChar art, const QString &mode = QString()) const;
    virtual int getschliesstage(const QString &mode = QString()) const;
    virtual int getschliesstageteamfortbildung(const QString &mode = QString()) const;
    int getschliesstageplus(int year);
    virtual QString getschliesstageinfo(const QString &abrMode = QString()) const;
    int getbetriebstagedesmonats(int month) const;
    // Attendance days of a child (mode "+") or days of one attendance mark,
    // counted on the shared compact Didi year, which stays built for that year;
    // nothing when the child or its attendance list cannot be read (told by the
    // reader unless a ReadFailuresToldByCaller stands), which is never no days.
    [[nodiscard]] std::optional<int> countanabwesendtage(const QString &mode, qint64 kindnr, const QDate &von,
                                                         const QDate &bis, bokitajahr &shared) const;

    void initkalenderjahrmonat();
    int getkalendermonat(int n) const;
    int getkalenderjahr(int n) const;
    int gettagedesmonats(int n) const;
    QDate geterstertagimkitamonat(int n) const;
    QDate getletztertagimkitamonat(int n) const;
    static int getkitamonat(int realMonth);
    int getrealmonat(int n) const;
    int getmonatimkitajahr(const QDate &d, bool inActiveKitajahr = true) const;
    int getbeginnjahrimkitajahr(const QDate &d) const;
    int getabrechnungsjahr(int n) const;

    void setfeiertage();
    void setfeiertageostern(int year);
    void setfeiertageoktbisdez(int year);
    void setfeiertagejanbisaug(int year);
    void setschliesstage();

protected:
    // The mode a build uses for a requested one.
    virtual QString resolveMode(int year, const QString &mode) const;
    void build(int year, const QString &mode);
    void markDate(const QDate &d, QChar c);
    int countIn(QChar c, int from, int to) const;
    void sliceOf(const QString &mode, int *from, int *to) const;
    bool m_built = false;

private:
    QChar kindOfDay(int day) const
    {
        const int n = gettagimkitajahr(day);
        return n > 0 && n <= ckitajahr.size() ? ckitajahr.at(n - 1) : QChar();
    }
};

// The compact calendar of the care year from 1 September (mode "B" only), the
// form the application shares as its Didi year.
class bokitajahr : public boextkitajahr
{
public:
    void initabrkitajahr(int year, const QString & = QString()) { initkitajahr(year); }
    int getbetriebstage(const QDate &beg, const QDate &end, bool includeSchliesstage = false) override;
    int getschliesstage(const QString & = QString()) const override { return nschliesstage; }
    int getschliesstageteamfortbildung(const QString & = QString()) const override
    {
        return nschliesstageteamfortbildung;
    }
    QString getschliesstageinfo(const QString & = QString()) const override;

protected:
    QString resolveMode(int, const QString &) const override { return QStringLiteral("B"); }
};

// Text of the closing days (without the line about an excess when allowed < 0).
QString schliesstageText(int n, int team, int allowed);

} // namespace kita
