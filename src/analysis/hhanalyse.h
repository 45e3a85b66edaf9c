#pragma once

#include "util/money.h"

#include <optional>

namespace kita {

// The budget figures of one year of a facility and its operating result: fees, state
// funding and staff costs come from an analysis, the municipal subsidy, meal refunds,
// other income, food and material costs from the facility's budget lines (HAUSHALT),
// and the reserve flat rate follows from the number of children.
class bohhanalyse
{
public:
    Money nelternbeitraege;
    Money nsonstigeeinnahmen;
    Money nzuschussgemeinde;
    Money nsachkosten;
    Money nergebniszweckbetrieb;
    Money npersonalkosten;
    Money nfoerderung;
    Money nerstattungessen;
    Money nkostenlebensmittel;
    Money nruecklagenpauschale;

    void resetbetraege();
    // The budget row of the year of kind "H"; without one every amount stays 0.00.
    void gethhbetraege(int nyear);
    void calcergebnis();
    void setruecklagenpauschale(int nkinder);
    // The percentage of the deficit agreement in force in the year; 0.00 without one, nullopt
    // when the agreements cannot be read (the reader told it).
    [[nodiscard]] std::optional<Money> getdefizitvereinbarungprozente(int nyear) const;
};

// The reserve flat rate of a facility with that many children.
Money ruecklagenpauschale(int nkinder);

// Amounts of a budget row (HAUSHALT) read the same way wherever a workbook needs them;
// unread when the row could not be read (the reader has told it).
struct HaushaltZeile
{
    bool found = false;
    bool unread = false;
    Money ce[11]; // ce1 .. ce10 at 1 .. 10
    Money ca[22]; // ca1 .. ca21 at 1 .. 21

    Money sonstigeeinnahmen() const { return ce[2] + ce[6] + ce[7] + ce[8] + ce[9] + ce[10]; }
    // ca2 to ca21 without the food costs ca12.
    Money sachkosten() const;
};
HaushaltZeile readhaushalt(int nyear, const QString &typ = QStringLiteral("H"));

} // namespace kita
