#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kita {

class bocalcbbelege;

// The parents' fee income of one year month by month, by fee type and by area: for every
// month the billing run's calculation determines the fees due, as a run would, and they
// are added up. Rows and columns count from 1, as the overview shows them.
class bohaushaltsplan
{
public:
    bohaushaltsplan();
    ~bohaushaltsplan();

    int nbartcount = 0;  // fee-type rows with the youth-office row
    qint64 ngrunr = 0;   // group handed to the calculation, 0 all
    qint64 nmbnr = 0;    // facility area handed to the calculation, 0 all
    Money ngesamtbetrag; // total of the year
    QString cabrmode = QStringLiteral("B");
    int nsumidx = 13;       // the column of the row totals; 17 in mode "V"
    int nbbereichcount = 4; // area rows
    int nsumrow = 1;        // the row of the column totals
    QDate dvon, dbis;       // the year's range
    QString cfehler;        // a failure no reader told, see getjahresbeitraege

    // The fee type number as text, its name and its cost centre of a row.
    QStringList abart(int row) const { return m_bart.value(row - 1); }
    Money abartbet(int row, int column) const { return m_bet.value(row - 1).value(column - 1); }
    Money agewbet(int row, int column) const { return m_gew.value(row - 1).value(column - 1); }
    Money abges(int column) const { return m_ges.value(column - 1); }

    // Year mode "B" Didi year from September (12 months), "K" calendar year, "V" from
    // September to December of the following year (16 months); filter type "G" makes the
    // filter number a group, "B" a facility area; scheme 0: every monthly scheme. False when
    // a read failed: then no figures stand. A month's determination tells no failure itself:
    // cfehler says it then, for the caller to tell once; else the reader told it.
    [[nodiscard]] bool getjahresbeitraege(int year, qint64 filterNr, const QString &filterType,
                                          const QString &mode, qint64 scheme);

    struct Scheme
    {
        qint64 bsmanr = 0;
        QString monate, bez;
    };
    // The monthly schemes, or the one asked for; nullopt when they cannot be read.
    [[nodiscard]] std::optional<bool> readbeitragsschemen(qint64 scheme);
    const QList<Scheme> &schemes() const { return m_schemes; }
    // False when no fee type has an amount set within the year; nullopt when the fee types
    // cannot be read.
    [[nodiscard]] std::optional<bool> setbartarray();
    // False when a month cannot be determined for a read that failed (cfehler says so).
    [[nodiscard]] bool getbeitraegeofschema(qint64 scheme, const QString &months);
    void takebeitraege(int month);
    void initarrays();
    void setsummen();

private:
    void add(int row, int column, Money amount);

    std::unique_ptr<bocalcbbelege> oCalcBeitrag;
    QList<Scheme> m_schemes;
    QList<QStringList> m_bart;
    QList<QList<Money>> m_bet, m_gew;
    QList<Money> m_ges;
};

} // namespace kita
