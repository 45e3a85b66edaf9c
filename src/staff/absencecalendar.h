#pragma once

#include <QDate>
#include <QString>
#include <array>

namespace kita {

// The year grid of a staff member's absences: twelve months by 31 days, each day in the
// colour of its kind (Saturday, Sunday, holiday, closing day) and of the entries on it,
// with the absence days counted per legend group. Colours are red + 256 green + 65536 blue;
// -1 is a cell after the month's last day (no colour).
class fehlzeitenkalender
{
public:
    int nyear = 0;
    bool lshowinitialen = false;
    bool lhideschliesszeit = true;
    QString cfiltermab;     // address number, 8 digits
    QString cfiltertermtyp; // one type code
    bool lfilterfehlzeit = false;
    int nfehltage = 0;
    bool lkalenderjahr = false;

    struct Cell
    {
        int color = -1;
        QString text;
    };
    // [1..12][1..31]
    std::array<std::array<Cell, 32>, 13> cells{};
    std::array<QString, 13> monthNames{};
    struct Legend
    {
        int color = 0;
        QString caption; // with the access key marked by "&"
        int count = 0;   // 0 shows as empty
        QString types;   // the types it counts; "" for every other
    };
    std::array<Legend, 13> legend{}; // c1 .. c12
    QString title;
    int nschliesstage = 0, nschliesstageteam = 0;
    QDate dbeg, dend;

    // The period starting in year: mode "K" the calendar year, else the Didi year. A type
    // and a staff number narrow the entries; empty ones leave the filters as they are.
    void showjahreskalender(int year, const QString &termtyp = QString(), qint64 mabnr = 0,
                            const QString &mode = QString());
    void filllegende();
    void showtermine();
    void settermin(const QDate &day, const QString &typ, const QString &initialen, bool fehlzeit);
    void countfehltag(const QString &typ, bool fehlzeit);
    // "n Schließtage[, davon m Schließtage für Teamfortbildung]"
    QString schliesstagetext() const;
    // "n Fehltage (Fehlzeit)"
    QString fehltagetext() const;
    // The legend entry (1..12) that counts a type.
    int legendindex(const QString &typ) const;
    // The grid row (1..12) of a date's month.
    int rowof(const QDate &d) const;

private:
    QString m_days; // one day kind per day of the period
    QChar kindof(const QDate &d) const;
};

} // namespace kita
