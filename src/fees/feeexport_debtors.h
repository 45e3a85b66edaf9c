#pragma once

#include "fees/calcbbelege_columns.h"
#include "util/value.h"

#include <QString>
#include <array>

// The debtor cursor curDE's columns in their order: a payer's column under the first
// payer's name (P, with the payer's column it is read from) or a column of the child (C,
// the fee cursor's column of that name). The cursor's query, its column enum and its row are
// made from this list.
// clang-format off
#define KITA_CURDE_COLUMNS(P, C) \
    P(bznr, Nr) P(bzfadnr, FadNr) C(kindnr) C(kindid) C(kindname) C(kiname) C(kivorname) C(mbnr) \
    P(bzanrede, Anrede) P(bztitel, Titel) P(bznname, NName) P(bzvorname, Vorname) P(bzname, Name) \
    P(bzkontonr, KontoNr) P(bzblz, Blz) P(bzbankn, BankName) P(bzkontoinh, KontoInh) P(bzbic, Bic) \
    P(bziban, Iban) P(bzsmnr, SmNr) P(bzmdref, MdRef) P(bzmdseit, MdSeit) P(bzmdls, MdLs) \
    P(bzmdart, MdArt) P(bzstrasse, Strasse) P(bzlkz, Lkz) P(bzplz, Plz) P(bzwohnort, Wohnort) \
    P(bztelefon, Telefon) P(bzemail, Email) P(bzzahlart, ZahlArt) P(bzext, Ext) P(bzexpnr, ExpNr)
// clang-format on

namespace kita {

// A column of the debtor cursor, named as the cursor names it.
enum class DebCol {
#define KITA_CURDE_ENUM(name, ...) name,
    KITA_CURDE_COLUMNS(KITA_CURDE_ENUM, KITA_CURDE_ENUM)
#undef KITA_CURDE_ENUM
};

inline constexpr int kDebColumnCount = 0
#define KITA_CURDE_COUNT(name, ...) +1
    KITA_CURDE_COLUMNS(KITA_CURDE_COUNT, KITA_CURDE_COUNT)
#undef KITA_CURDE_COUNT
    ;

// The column's name in the debtor cursor.
const QString &debColumnName(DebCol c);

// The debtor cursor's query of one payer (its columns under the first payer's names) over
// the fee cursor from, for the rows that satisfy where; each row once when distinct (a part
// of a UNION is left without, as the UNION keeps each row once already).
QString debtorSelect(Payer payer, const QString &from, const QString &where, bool distinct = true);

// One row of the debtor cursor by column: one payer of one child.
class DebRow
{
public:
    const Value &operator[](DebCol c) const { return m_v[size_t(c)]; }
    Value &operator[](DebCol c) { return m_v[size_t(c)]; }
    // The column's text, trimmed.
    QString text(DebCol c) const { return m_v[size_t(c)].toString().trimmed(); }
    qint64 num(DebCol c) const { return m_v[size_t(c)].toInt(); }

private:
    std::array<Value, kDebColumnCount> m_v;
};

} // namespace kita
