#pragma once

#include "data/bo.h"
#include "data/readoutcome.h"
#include "util/money.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kita {

// The income categories of the city funding formula: label and code pairs of the
// program definition "cbo_mff" (label 1; code 1; label 2; code 2 ...). A last label
// without a code is left out.
struct MffKategorie
{
    QString bez;
    QString typ;
};
QList<MffKategorie> getmffkategorien(const QString &definition);

// The twelve care-hour bands of the formula's amounts: their headers ("bis 2 Std." ...
// "über 12 Std.") and the BARTBETR columns they are kept in (betragz3 is not used).
const QStringList &mffbandheaders();
const QStringList &mffbandcolumns();

// The amounts of one income category of a fee rate: for code "99" the rate row itself,
// for any other code the first sub-row of the rate (bbparent = rate, subtyp = code).
// idnr 0 when there is none.
struct MffBetragszeile
{
    qint64 idnr = 0;
    std::array<Money, 12> betraege{};
};
// None when the amounts could not be read (the reader has told it).
std::optional<MffBetragszeile> readmffbetragszeile(qint64 rate, const QString &code);

// "Beitragsart: " + the fee type's name + ", " + the rate's validity + " (" + key + ")";
// a rate that does not exist leaves the name and the validity empty.
QString getmffbetragsinfo(qint64 rate);

// The formula's month data of a child (table KINDMFF, one row per child and month).
class boKindMFF : public xbo
{
public:
    boKindMFF();
    // Reads the child's row of the month into ds as it is stored now; ds is blank when there
    // is none or it could not be read (the reader has told it).
    ReadOutcome readmonat(qint64 kindnr, int year, int month);
};

// The child and month of a fee voucher or agreement (BBELEG); false when the voucher
// is not stored.
struct MffBeleg
{
    qint64 kindnr = 0;
    int bjahr = 0;
    int bmonat = 0;
};
bool readmffbeleg(qint64 bgnr, MffBeleg &beleg);

} // namespace kita
