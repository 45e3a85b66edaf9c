#pragma once

#include "data/bo.h"
#include "fees/belegpositionen.h"
#include "fees/bobarten.h"

#include <QDate>
#include <optional>

namespace kita {

// A fee position row (BPOS) on its own; the billing run writes single positions with it.
class boBPos : public xbo
{
public:
    boBPos();
};

// A fee voucher (BBELEG) with its positions (BPOS): a child's fee agreement ("V") for a
// period, or the monthly voucher ("B") of an agreement for one month. It makes a month's
// voucher from its agreement, prices the positions from the fee types and the child's
// booking data, splits each position among the payers and the youth office, and sums
// them. The rules on states and on who changes what are in src/fees/README.md.
class boBBeleg : public xbo
{
public:
    static constexpr int nposmax = bobelegpositionen::nposmax;

    boBBeleg();

    // The slots 1 to nposmax; occupied ones are 1 to nposcount without gaps.
    BelegPosition &opos(int row) { return m_pos.opos(row); }
    const BelegPosition &opos(int row) const { return m_pos.opos(row); }
    int nposcount = 0;

    bobarten oba;
    boBPos obp;

    // Set by callers.
    QString cbtyp = QStringLiteral("V"); // type of the next new_()
    QString cjahrmonat;                  // "JJJJMM" of the next new monthly voucher
    qint64 nbvnr = 0;                    // agreement of the next new monthly voucher
    bool lpositionen = true;             // false: the record alone, positions untouched
    bool lsumarten = true;               // priced amounts go into the fee types' running sums
    bool lfilterabgerechnet = false;     // calcsummen counts billed and paid positions only
    QDate dfixbezugsdatum;
    QDate dbezugsdatum;
    int nzeitkat = 0;

    // Results.
    Money ngesbetrag, nsumbz, nsumabz, nsumwbz, nsumja, njabetrag;
    qint64 nposabrlaufnr = 0, nposbelegnr = 0;
    QDate dposausfdat;

    // Turns the blank record in memory into a new monthly voucher of the agreement for
    // the month "JJJJMM"; nothing is stored.
    bool setnewbeleg(const QString &type, qint64 agreement, const QString &jahrmonat);
    // The child's guardian marked as payer becomes the main payer; with intake, which the
    // intake assistant passes, the payer also pays by direct debit where it has an IBAN.
    // False when the guardians cannot be read (told by the reader).
    bool setbeitragszahler(bool intake = false);
    // The fee scheme and the fee types of the template (BVORLAGE idnr); without subsidy,
    // no position of the parents' fee subsidy (fee type of kind "BZ").
    bool setbeitragsschema(qint64 templateKey, bool subsidy = true);
    void setbezugsdatum(const QDate &date) { dbezugsdatum = date; }
    QDate getbezugsdatum() const;
    // Fee months per year of the record's fee scheme; without a scheme 12; nothing when the
    // scheme cannot be read (told by the reader), for a month is not priced on a guess.
    [[nodiscard]] std::optional<int> getbeitragsmonate() const;
    // The fee months of a scheme's column `monate`: "E" bills September to July (11),
    // every other value the whole year (12).
    static int beitragsmonate(const Value &monate);
    void setbuchungszeitkat(int category, int holidayCategory = 0, int holidayMonths = 0,
                            int bookedMonths = 0, const QString &holidayMode = QString(),
                            double weeklyHours = 0);
    void setbelegpositionen();
    void setbelegposition(int row, bool edited = false);
    void calcsummen(const QString &filter = QString());
    QString getpositionenstatus() const { return m_pos.getpositionenstatus(); }
    // Puts the positions of the given status mode ("B": billed and paid) back to status.
    void setpositionsstatus(const QString &status, const QString &mode);
    bool insertbelegposition(int row);
    bool deletebelegposition(int row);
    // The count follows the slots: it reaches the last slot holding a fee type. Whoever
    // gives a slot a fee type or takes it away calls it, so that the save stores that slot.
    void setposcount();
    bool ispositionwithbarttyp(const QString &kind);
    // What a user can change in the positions, one line a filled slot: of the slots now, or
    // of the positions as read or last stored.
    QStringList positionlines(bool asRead) const;
    // The positions of another object of the same record, as that one read them: the next
    // save stores those. With asReadOnly only the positions as read are taken (the slots
    // are kept and the next save stores them over those).
    void takepositions(const boBBeleg &from, bool asReadOnly = false);
    // The child's agreement valid on the date (of the scheme, when given); 0 when none.
    qint64 getvaliddataset(qint64 kindnr, const QDate &date, qint64 scheme = 0);
    // A child's quantity over a given period ("Z+" the days present, "Ze" the days of
    // excused absence), counted from its attendance list of the Didi year that holds the
    // period's start; 0 for any other mode; nothing when the child or its list cannot be
    // read (told by the reader unless a ReadFailuresToldByCaller stands).
    [[nodiscard]] std::optional<Money> getpositionsmenge(const QString &mode, qint64 kindnr, const QDate &von,
                                                         const QDate &bis) const;

protected:
    bool afternewdataset() override;
    bool afterreaddataset() override;
    bool aftersavedataset() override;
    bool beforedeletedataset() override;

private:
    bool takeOverAgreement(qint64 agreement);
    void takeOverPositions(const boBBeleg &from, bool fromAgreement);
    bool readPositions(qint64 parent, bool asVoucher);
    // Whether a payer's takeover applies to this record's month.
    bool payerApplies(const char *from, const char *to, const char *exception) const;

    bobelegpositionen m_pos;
    bobelegpositionen m_readPos; // the slots as read or last stored
    int m_category = 0, m_holidayCategory = 0, m_holidayMonths = 0, m_bookedMonths = 0;
    QString m_holidayMode;
    double m_weeklyHours = 0;
    QList<qint64> m_storedPositions; // BPOS keys of the record as read
};

} // namespace kita
