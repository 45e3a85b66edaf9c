#pragma once

#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kita {
struct QueryResult;
} // namespace kita

// The reading record's columns in their order: member, where the reading takes it and the
// column it takes there. The sources:
//   K   the child (k), G its home group (g),
//   A1…A3 / M1…M3  the first, second and third payer's address and mandate ("email" is the
//       address field the fee settings name for e-mail),
//   B   the voucher's or agreement's own column (b), VA the agreement's column (v, the
//       voucher's agreement in the reading of the month's vouchers, b otherwise), both the
//       voucher's field of that name,
//   OWN the voucher's own value of the field named, kept beside the one the record takes
//       from its agreement or the booking data,
//   P   the stored position of a run read back (p), selected only there,
//   U   filled from the month's booking table, selected by no reading.
// The main payer's address is held under the address table's names (as in the agreement
// editor), the other payers' under their fee cursor names.
// clang-format off
#define KITA_BSATZ_PAYER(X, s, a, m) \
    X(s##name, a, fname) X(s##nname, a, name) X(s##anrede, a, anrede) X(s##titel, a, titel) \
    X(s##vorname, a, vorname) X(s##telefon, a, telefon) X(s##strasse, a, strasse) X(s##lkz, a, lkz) \
    X(s##plz, a, plz) X(s##wohnort, a, wohnort) X(s##kontonr, a, kontonr) X(s##blz, a, blz) \
    X(s##iban, a, iban) X(s##bic, a, bic) X(s##email, a, email) X(s##ortteil, a, ortsteil) \
    X(s##banknam, a, bankname) X(s##kontoin, a, kontoinh) X(s##afadnr, a, extadrnr) \
    X(s##ext, a, bzahler) X(s##expnr, a, bexpnr) X(s##einr, a, einrichtng) X(s##praefix, a, extadrpar) \
    X(s##mdref, m, referenz) X(s##mdaktiv, m, gueltig) X(s##mdseit, m, gueltigab) X(s##mdls, m, letztels) \
    X(s##mdart, m, art)

#define KITA_BSATZ_COLUMNS(X) \
    X(kindnr, K, kindnr) X(kindid, K, kindid) X(aufndat, K, aufndat) X(austrdat, K, austrdat) \
    X(kindname, K, fname) X(kiname, K, name) X(kivorname, K, vorname) X(symbol, K, symbol) \
    X(geschlecht, K, geschlecht) X(gebdatum, K, gebdatum) X(mbnr, K, mbnr) X(mnr, K, mnr) X(grunr, G, grunr) \
    X(adrnr, A1, adrnr) X(anrede, A1, anrede) X(titel, A1, titel) X(vorname, A1, vorname) \
    X(telefon, A1, telefon) X(strasse, A1, strasse) X(lkz, A1, lkz) X(plz, A1, plz) X(wohnort, A1, wohnort) \
    X(ortsteil, A1, ortsteil) X(bankname, A1, bankname) X(kontonr, A1, kontonr) X(blz, A1, blz) \
    X(iban, A1, iban) X(bic, A1, bic) X(kontoinh, A1, kontoinh) X(email, A1, email) X(bzname, A1, fname) \
    X(bznname, A1, name) X(afadnr, A1, extadrnr) X(aobjnr, A1, extadrpar) X(bzext, A1, bzahler) \
    X(bzexpnr, A1, bexpnr) X(bzeinr, A1, einrichtng) X(bzpraefix, A1, extadrpar) X(bzmdref, M1, referenz) \
    X(bzmdaktiv, M1, gueltig) X(bzmdseit, M1, gueltigab) X(bzmdls, M1, letztels) X(bzmdart, M1, art) \
    KITA_BSATZ_PAYER(X, abz, A2, M2) KITA_BSATZ_PAYER(X, wbz, A3, M3) \
    X(bgnr, B, bgnr) X(bvnr, B, bvnr) X(bsmanr, B, bsmanr) X(btyp, B, btyp) X(bstatus, B, bstatus) \
    X(bjahr, B, bjahr) X(bmonat, B, bmonat) X(gueltigvon, B, gueltigvon) X(gueltigbis, B, gueltigbis) \
    X(faellig, B, faellig) X(ausfdat, B, ausfdat) X(bznr, B, bznr) X(bzzahlart, VA, bzzahlart) \
    X(bzfadnr, B, bzfadnr) X(bzfadid, B, bzfadid) X(bzobjnr, B, bzobjnr) X(bzbetrag, B, bzbetrag) \
    X(bzbezahlt, B, bzbezahlt) X(bzaz, B, bzaz) X(bzstatus, B, bzstatus) X(abznr, B, abznr) \
    X(abzzahlart, VA, abzzahlart) X(abzfadnr, B, abzfadnr) X(abzfadid, B, abzfadid) \
    X(abzobjnr, B, abzobjnr) X(abzbetrag, B, abzbetrag) X(abzbezahlt, B, abzbezahlt) \
    X(abzanteil, B, abzanteil) X(abzinbp, B, abzinbp) X(abzvon, B, abzvon) X(abzbis, B, abzbis) \
    X(abzaz, B, abzaz) X(abzstatus, B, abzstatus) X(wbznr, B, wbznr) X(wbzzahlart, B, wbzzahlart) \
    X(wbzfadnr, B, wbzfadnr) X(wbzfadid, B, wbzfadid) X(wbzobjnr, B, wbzobjnr) X(wbzbetrag, B, wbzbetrag) \
    X(wbzbezahlt, B, wbzbezahlt) X(wbzanteil, B, wbzanteil) X(wbzinbp, B, wbzinbp) X(wbzvon, B, wbzvon) \
    X(wbzbis, B, wbzbis) X(wbzaz, B, wbzaz) X(wbzstatus, B, wbzstatus) X(janr, B, janr) \
    X(jafadnr, B, jafadnr) X(jafadid, B, jafadid) X(jaobjnr, B, jaobjnr) X(jazahlt, B, jazahlt) \
    X(jazahltvon, B, jazahltvon) X(jazahltbis, B, jazahltbis) X(jabetrag, B, jabetrag) \
    X(jabezahlt, B, jabezahlt) X(jainbp, B, jainbp) X(jabetvar, B, jabetvar) X(jaaz, B, jaaz) \
    X(bzsmnr, VA, bzsmnr) X(abzsmnr, VA, abzsmnr) X(wbzsmnr, VA, wbzsmnr) X(buzeitkat, B, buzeitkat) \
    X(gemnr, B, gemnr) X(anldat, B, anldat) X(aendat, B, aendat) X(anluser, B, anluser) \
    X(aenuser, B, aenuser) X(abzzraus, B, abzzraus) X(wbzzraus, B, wbzzraus) X(jazraus, B, jazraus) \
    X(bescheidam, VA, bescheidam) \
    X(b_bescheidam, OWN, bescheidam) X(b_bzzahlart, OWN, bzzahlart) X(b_abzzahlart, OWN, abzzahlart) \
    X(b_bzsmnr, OWN, bzsmnr) X(b_abzsmnr, OWN, abzsmnr) X(b_wbzsmnr, OWN, wbzsmnr) \
    X(b_gemnr, OWN, gemnr) X(b_buzeitkat, OWN, buzeitkat) X(b_mnr, OWN, mnr) \
    X(p_bpnr, P, bpnr) X(p_parentnr, P, parentnr) X(p_vpnr, P, vpnr) X(p_ptyp, P, ptyp) \
    X(p_pstatus, P, pstatus) X(p_lfdnr, P, lfdnr) X(p_bartnr, P, bartnr) X(p_text, P, text) \
    X(p_menge, P, menge) X(p_ebetrag, P, ebetrag) X(p_betragbz, P, betragbz) X(p_betragabz, P, betragabz) \
    X(p_betragwbz, P, betragwbz) X(p_betragja, P, betragja) X(p_ebetragabz, P, ebetragabz) \
    X(p_ebetragwbz, P, ebetragwbz) X(p_ebetragja, P, ebetragja) X(p_faellig, P, faellig) \
    X(p_ausfdat, P, ausfdat) X(p_abrlaufnr, P, abrlaufnr) X(p_belegnr, P, belegnr) X(p_bmabz, P, bmabz) \
    X(p_bmwbz, P, bmwbz) X(p_bmja, P, bmja) \
    X(buzeitstd, U, buzeitstd) X(fbzeitkat, U, fbzeitkat) X(fbmonate, U, fbmonate) X(bumonate, U, bumonate) \
    X(bugew, U, bugew) X(buoptionen, U, buoptionen)
// clang-format on

namespace kita {

// A column of the reading record: a member, so that a misspelt one does not compile.
enum class SatzCol : int {
#define KITA_BSATZ_MEMBER(name, from, column) name,
    KITA_BSATZ_COLUMNS(KITA_BSATZ_MEMBER)
#undef KITA_BSATZ_MEMBER
        count_
};

// Where a reading takes a column of the record (see the list above).
enum class SatzFrom : char { K, G, A1, A2, A3, M1, M2, M3, B, VA, OWN, P, U };

struct SatzColumn
{
    const char *name; // the record's, which the fee cursor's column of that name takes
    SatzFrom from;
    const char *column; // in its table; the voucher's field for B, VA and OWN
};

inline constexpr std::array<SatzColumn, size_t(SatzCol::count_)> kSatzColumns{{
#define KITA_BSATZ_DEF(name, from, column) {#name, SatzFrom::from, #column},
    KITA_BSATZ_COLUMNS(KITA_BSATZ_DEF)
#undef KITA_BSATZ_DEF
}};

// One reading record of the billing run: a row of the voucher, agreement or run reading
// (child, group, the three payers' addresses and mandates, the voucher's columns and the
// booking columns filled from the month's booking table), by member. A column the reading
// does not select reads as null.
class BeitragsSatz
{
public:
    static constexpr size_t kCount = size_t(SatzCol::count_);
    const Value &value(SatzCol c) const { return m_v[size_t(c)]; }
    // Trimmed; null reads "".
    QString text(SatzCol c) const;
    qint64 num(SatzCol c) const { return value(c).toInt(); }
    Money money(SatzCol c) const { return value(c).toMoney(); }
    QDate date(SatzCol c) const { return value(c).toDate(); }
    bool flag(SatzCol c) const;
    void set(SatzCol c, const Value &v) { m_v[size_t(c)] = v; }

private:
    // The reading fills the record by the columns it selected.
    friend class SatzReading;
    std::array<Value, kCount> m_v;
};

// One reading of records: its select list written from the record's columns, in their
// order, and the rows it gives taken into records by the same list.
class SatzReading
{
public:
    enum class Kind { Vouchers, Agreements, Run };
    // emailField: the address field the fee settings name for e-mail.
    SatzReading(Kind kind, const QString &emailField);
    // The select list ("k.kindnr AS kindnr, …").
    QString select() const;
    int width() const { return int(m_columns.size()); }
    // The rows as records. False when a row is not as wide as the select list (the reading
    // gave other columns than it asked for): then out holds none.
    bool take(const QueryResult &rows, QList<BeitragsSatz> &out) const;

private:
    std::vector<SatzCol> m_columns;
    QStringList m_select;
};

} // namespace kita
