#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace kita {

class boBBeleg;
class boextkindbelegung;
class bovertragsdruck;

// The extended fee notice's tables: the monthly vouchers of one child and fee schema from
// the reference month to the end of the Didi year, equal months merged into periods,
// one RTF block per period and a table of due dates, with the page breaks the notice needs.
class bobeitragsmonatsbelege
{
public:
    bobeitragsmonatsbelege();
    ~bobeitragsmonatsbelege();

    static constexpr int nmaxmon = 12;
    boextkindbelegung *bokb = nullptr;
    bovertragsdruck *bovdr = nullptr;
    QDate dbescheiddatum;
    qint64 nkindnr = 0;
    QDate daustrittsdatum, dbegdate, denddate;
    QDate dezrvon, dezrbis;

    static int getmonatidx(const QDate &d);
    // False when the agreements or a month's voucher could not be read (the reader told it):
    // the months are then no notice's.
    [[nodiscard]] bool getmonatsbelege(const QDate &dStichtag, qint64 nKindNr, qint64 nBvNr, qint64 nBsmaNr,
                                       const QDate &dAustrittsdatum);
    // None when a paying party's name could not be read (the reader told it).
    std::optional<QString> getbelegetable();
    std::optional<QString> getbelegtable(int nMon, const QString &cFilter = QString());
    QString getfaelligtable();

    // Per month of the Didi year (1 September ... 12 August).
    struct Position
    {
        qint64 bartnr = 0;
        QString text;
        Money menge, ebetrag, bz, abz, wbz, ja, betrag;
    };
    struct Month
    {
        qint64 bvnr = 0;
        QDate date, gueltigbis, beg, end;
        QString stunden, zeitkat;
        qint64 bznr = 0, abznr = 0, wbznr = 0, janr = 0;
        Money sumbz, sumabz, sumwbz, sumja, sumges;
        QList<Position> pos;
        int lines = 0;
    };
    std::array<Month, nmaxmon + 1> amon{};

    int nhersteseite = 105, nhfolgeseiten = 270, nhfaelligkeit = 46, nhzahlart = 33, nhrechtsbehelf = 185;
    int nhrest = 0;
    int nblocklines = 0;

private:
    void reset();
    bool setbeitragsvereinbarungen(qint64 nBsmaNr);
    bool setbeitragsbelege();
    enum class MonthRead { Read, NotRead, Failed };
    MonthRead readmonatsbeleg(int nMon);
    void addbelegtoarray(int nMon);
    void comparebeitragsbelege();
    bool isequalbeleg(int m1, int m2);
    void setbelegzeitraum();
    void resetseiten();
    void setseitenumbruch(const char *field);
    QString label() const;

    std::unique_ptr<boBBeleg> oBB;
    std::unique_ptr<boextkindbelegung> m_ownKb;
};

} // namespace kita
