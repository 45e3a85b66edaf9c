#pragma once

#include "data/catalogue.h"
#include "fees/feeexport.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace kita {

// The standard export: writes no file but the print cursor curBED, one row per payer of a
// voucher with the payer's address, bank and mandate data, the child, up to 15 positions,
// the payer's sums and whether the amount differs from the previous month. The fee lists,
// payer letters and invoice lists print from it.
class bobestandard : public bobeitragsexport
{
public:
    bobestandard();

    QDate dfaellig;
    bool ladressofkind = false;
    bool lsetrechnungsnummern = false;
    QDate drechnungsdatum;
    bool lexternebz = false, lall = false;
    bool lvormonatsvergleich = false;

    static const QList<FieldDef> &curbedfields();

    bool Init() override;
    bool openexport() override;
    bool writebeleg() override;

    void readvormonatsdaten(qint64 bsmanr, int jahr, int monat);
    bool isaenderungzuvormonat(qint64 kindnr, qint64 bznr, Money betrag) const;
    void closevormonatsdaten();

protected:
    bool runexport(const QString &cmode) override;
    // One row of curBED: kind 1 to 3 a payer (slot 1, 8 or 10), 4 the youth office.
    bool writebuchung(int kind, Payer slot);

private:
    struct Vormonat
    {
        qint64 kindnr, bznr, abznr, wbznr;
        Money bzbetrag, abzbetrag, wbzbetrag;
    };
    QList<Vormonat> m_vormonat;
};

// The same rows, each position carrying only the difference between the fee of its fee
// type's reference fee type and its own fee; positions of the listed accounts count in full.
class bobestandarddiff : public bobestandard
{
public:
    QString cdifferenzkonten; // ";" + accounts + ";"

    bool Init() override;
    void addtobeleg() override;
};

// The same rows, each position listed with its full amount followed by the shares the
// youth office and the other payers take over, as negative lines.
class bobestandardjul : public bobestandard
{
public:
    void addtobeleg() override;

private:
    void addbetragszeile(const QString &text, Money amount);
};

} // namespace kita
