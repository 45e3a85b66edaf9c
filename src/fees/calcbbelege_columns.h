#pragma once

#include "util/value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <bitset>
#include <initializer_list>
#include <optional>
#include <utility>

// The fee cursor curBAB's columns in their order: name, type letter and width (0: the
// type's own). The cursor's table, its column enum and its row are made from this list.
// clang-format off
#define KITA_CURBAB_COLUMNS(X) \
    X(mnr, I, 0) X(setnr, I, 0) X(bsetnr, I, 0) X(belegnr, I, 0) X(gesbetrag, Y, 0) X(fadnr, N, 15) \
    X(kindname, C, 40) X(kiname, C, 30) X(kivorname, C, 25) X(gebdatum, D, 0) X(geschlecht, C, 1) \
    X(symbol, C, 30) X(mbnr, I, 0) X(grunr, I, 0) X(gemnr, I, 0) X(buzeitkat, N, 2) X(buzeitstd, Y, 0) \
    X(fbzeitkat, N, 2) X(fbmonate, N, 2) X(bumonate, N, 2) X(buoptionen, C, 20) X(bugew, C, 2) \
    X(aufndat, D, 0) X(austrdat, D, 0) X(bzext, L, 0) X(bzexpnr, I, 0) X(bzeinr, C, 80) X(bzname, C, 40) \
    X(bzanrede, C, 30) X(bztitel, C, 25) X(bznname, C, 25) X(bzvorname, C, 25) X(bztelefon, C, 30) \
    X(bzemail, C, 70) X(bzstrasse, C, 30) X(bzlkz, C, 3) X(bzplz, C, 10) X(bzwohnort, C, 30) \
    X(bzortteil, C, 40) X(bzbankname, C, 27) X(bzkontonr, C, 15) X(bzblz, C, 10) X(bziban, C, 34) \
    X(bzbic, C, 11) X(bzsmnr, I, 0) X(bzmdref, C, 35) X(bzmdaktiv, L, 0) X(bzmdseit, D, 0) \
    X(bzmdls, D, 0) X(bzmdart, C, 1) X(bzkontoinh, C, 27) X(bzafadnr, N, 15) X(bzpraefix, C, 10) \
    X(bzaz, C, 30) X(bgnr, I, 0) X(kindnr, I, 0) X(kindid, I, 0) X(bvnr, I, 0) X(bsmanr, I, 0) \
    X(bsmaid, C, 15) X(btyp, C, 1) X(bstatus, C, 1) X(bjahr, N, 4) X(bmonat, N, 2) X(gueltigvon, D, 0) \
    X(gueltigbis, D, 0) X(bescheidam, D, 0) X(faellig, D, 0) X(ausfdat, D, 0) X(bznr, I, 0) \
    X(bzord, N, 1) X(bzzahlart, C, 1) X(bzfadnr, N, 15) X(bzfadid, C, 15) X(bzobjnr, N, 10) \
    X(bzbetrag, Y, 0) X(abznr, I, 0) X(abzext, L, 0) X(abzexpnr, I, 0) X(abzeinr, C, 80) \
    X(abzname, C, 40) X(abzanrede, C, 30) X(abztitel, C, 25) X(abznname, C, 25) X(abzvorname, C, 25) \
    X(abztelefon, C, 30) X(abzemail, C, 70) X(abzstrasse, C, 30) X(abzlkz, C, 3) X(abzplz, C, 10) \
    X(abzwohnort, C, 30) X(abzortteil, C, 40) X(abzbanknam, C, 27) X(abzkontonr, C, 15) X(abzblz, C, 10) \
    X(abziban, C, 34) X(abzbic, C, 11) X(abzsmnr, I, 0) X(abzmdref, C, 35) X(abzmdaktiv, L, 0) \
    X(abzmdseit, D, 0) X(abzmdls, D, 0) X(abzmdart, C, 1) X(abzkontoin, C, 27) X(abzzahlart, C, 1) \
    X(abzfadnr, N, 15) X(abzfadid, C, 15) X(abzafadnr, N, 15) X(abzpraefix, C, 10) X(abzobjnr, N, 10) \
    X(abzbetrag, Y, 0) X(abzanteil, N, 2) X(abzinbp, L, 0) X(abzvon, D, 0) X(abzbis, D, 0) \
    X(abzaz, C, 30) X(abzzraus, L, 0) X(bmabz, C, 1) X(wbznr, I, 0) X(wbzext, L, 0) X(wbzexpnr, I, 0) \
    X(wbzeinr, C, 80) X(wbzname, C, 40) X(wbzanrede, C, 30) X(wbztitel, C, 25) X(wbznname, C, 25) \
    X(wbzvorname, C, 25) X(wbztelefon, C, 30) X(wbzemail, C, 70) X(wbzstrasse, C, 30) X(wbzlkz, C, 3) \
    X(wbzplz, C, 10) X(wbzwohnort, C, 30) X(wbzortteil, C, 40) X(wbzbanknam, C, 27) X(wbzkontonr, C, 15) \
    X(wbzblz, C, 10) X(wbziban, C, 34) X(wbzbic, C, 11) X(wbzsmnr, I, 0) X(wbzmdref, C, 35) \
    X(wbzmdaktiv, L, 0) X(wbzmdseit, D, 0) X(wbzmdls, D, 0) X(wbzmdart, C, 1) X(wbzkontoin, C, 27) \
    X(wbzzahlart, C, 1) X(wbzfadnr, N, 15) X(wbzfadid, C, 15) X(wbzafadnr, N, 15) X(wbzpraefix, C, 10) \
    X(wbzobjnr, N, 10) X(wbzbetrag, Y, 0) X(wbzanteil, N, 2) X(wbzinbp, L, 0) X(wbzvon, D, 0) \
    X(wbzbis, D, 0) X(wbzaz, C, 30) X(wbzzraus, L, 0) X(bmwbz, C, 1) X(janr, I, 0) X(jafadnr, N, 15) \
    X(jafadid, C, 15) X(jaobjnr, N, 10) X(jazahlt, L, 0) X(jazahltvon, D, 0) X(jazahltbis, D, 0) \
    X(jabetrag, Y, 0) X(jainbp, L, 0) X(jabetvar, L, 0) X(jaaz, C, 30) X(jazraus, L, 0) X(bmja, C, 1) \
    X(anldat, T, 0) X(aendat, T, 0) X(anluser, I, 0) X(aenuser, I, 0) X(sumgesbetr, Y, 0) \
    X(sumbzbetr, Y, 0) X(sumabzbetr, Y, 0) X(sumwbzbetr, Y, 0) X(sumjabetr, Y, 0) X(bpnr, I, 0) \
    X(parentnr, I, 0) X(vpnr, I, 0) X(ptyp, C, 1) X(editstat, C, 1) X(pstatus, C, 1) X(lfdnr, N, 2) \
    X(bartnr, I, 0) X(beitrart, C, 80) X(kostenst, C, 30) X(text, C, 40) X(menge, Y, 0) X(ebetrag, Y, 0) \
    X(betragbz, Y, 0) X(betragabz, Y, 0) X(betragwbz, Y, 0) X(betragja, Y, 0) X(ebetragbz, Y, 0) \
    X(ebetragabz, Y, 0) X(ebetragwbz, Y, 0) X(ebetragja, Y, 0) X(pfaellig, D, 0) X(pausfdat, D, 0) \
    X(extbelegnr, I, 0) X(abrlaufnr, I, 0) X(abrart, C, 1) X(abger, L, 0)
// clang-format on

namespace kita {

inline constexpr int kBabColumnCount = 0
#define KITA_CURBAB_COUNT(name, type, width) +1
    KITA_CURBAB_COLUMNS(KITA_CURBAB_COUNT)
#undef KITA_CURBAB_COUNT
    ;

class BabRows;
class babcursorrows;
class bocalcbbelege;
class bobeitragsexport;
class frmeditvarbeitraege;

// A column of the fee cursor, named as the cursor names it (BabCol::kindname). It is made
// only from its name: no number becomes a column, so that a column read by its place
// (BabCol(57)) does not compile.
class BabCol
{
public:
#define KITA_CURBAB_MEMBER(name, type, width) static const BabCol name;
    KITA_CURBAB_COLUMNS(KITA_CURBAB_MEMBER)
#undef KITA_CURBAB_MEMBER

    constexpr bool operator==(const BabCol &) const = default;
    // The column's place in the cursor, for the lists made from the column list.
    constexpr int index() const
    {
        return m_i;
    }

private:
    enum Place : int {
#define KITA_CURBAB_PLACE(name, type, width) place_##name,
        KITA_CURBAB_COLUMNS(KITA_CURBAB_PLACE)
#undef KITA_CURBAB_PLACE
    };
    constexpr explicit BabCol(Place i) : m_i(i) {}
    int m_i;
};

#define KITA_CURBAB_DEFINE(name, type, width) inline constexpr BabCol BabCol::name{BabCol::place_##name};
KITA_CURBAB_COLUMNS(KITA_CURBAB_DEFINE)
#undef KITA_CURBAB_DEFINE

// Every column of the fee cursor in its order.
inline constexpr std::array<BabCol, kBabColumnCount> kBabColumns{
#define KITA_CURBAB_LIST(name, type, width) BabCol::name,
    KITA_CURBAB_COLUMNS(KITA_CURBAB_LIST)
#undef KITA_CURBAB_LIST
};

class Connection;

// The name of the fee cursor. It is no text and gives none outside the run, its typed readers
// and the pages that edit its rows: the readers of a cursor by its name (cursor::read into a
// QueryResult, feecursorrows) do not take it, and a statement naming its table (table()) is
// written only there, so that anywhere else the fee cursor is opened only as its typed rows
// (babcursorrows, readcursorrows into BabRow rows) and changed by column (setOnVoucher).
class FeeCursorName
{
public:
    FeeCursorName() = default;
    bool operator==(const FeeCursorName &) const = default;
    bool exists(Connection &c) const;
    bool drop(Connection &c) const;
    // The cursor's rows; -1 when it does not exist.
    qint64 count(Connection &c) const;
    // The cursor put aside under a name of its own while a fee list prints, and taken back
    // after it: a list's selection into a cursor of this name, and its actions that drop it,
    // must not take the run's rows, which the billing after the list reads. False when the
    // cursor could not be moved (then it stays or comes back as it was).
    bool setAside(Connection &c) const;
    bool takeBack(Connection &c) const;
    // Every row of the voucher belegnr takes the values in the columns named: the numbers an
    // export gives a voucher or its payers stay in the cursor for the passes after it.
    bool setOnVoucher(Connection &c, qint64 belegnr,
                      std::initializer_list<std::pair<BabCol, Value>> values) const;

private:
    // The run that makes the cursor, the typed reader that opens it, the export's base that
    // makes the debtor cursor from it and the page that edits the run's variable fees.
    friend class bocalcbbelege;
    friend class babcursorrows;
    friend class bobeitragsexport;
    friend class frmeditvarbeitraege;
    // The cursor's table for an SQL statement ("temp.curbab").
    QString table() const;
    QString m_name = QStringLiteral("curBAB");
};

// The column's name in the cursor.
const QString &babColumnName(BabCol c);
// The column of a name (lower case), -1 when the cursor has none of that name.
int babColumnIndex(const QString &name);

// The payers of a voucher. The values are the payers' amount columns in the exporter's amount
// table (a payer's mark is the column after); exporter formats number the payers so.
enum class Payer { Bz = 1, Ja = 3, Abz = 8, Wbz = 10 };
inline constexpr Payer kPayers[] = {Payer::Bz, Payer::Ja, Payer::Abz, Payer::Wbz};

// A column that the cursor keeps per payer, each payer's under its own prefix; the youth
// office has only some of them.
enum class PayerCol {
    Nr,
    Ext,
    ExpNr,
    EinR,
    Name,
    Anrede,
    Titel,
    NName,
    Vorname,
    Telefon,
    Email,
    Strasse,
    Lkz,
    Plz,
    Wohnort,
    Ortteil,
    BankName,
    KontoNr,
    Blz,
    Iban,
    Bic,
    SmNr,
    MdRef,
    MdAktiv,
    MdSeit,
    MdLs,
    MdArt,
    KontoInh,
    ZahlArt,
    FadNr,
    FadId,
    AFadNr,
    Praefix,
    ObjNr,
    Az,
    Betrag,    // the payer's amount of the agreement
    Anteil,    // its share in per cent
    InBp,      // paid within the billing period
    Von,       // paid from
    Bis,       // paid up to
    ZrAus,     // the period left out
    Bm,        // the mark of the payer's booking
    Summe,     // the payer's sum of the voucher
    PosBetrag, // the payer's amount of the position
    PosEBetrag,
};

// The cursor's column of a payer's column; none where the payer has no such column.
std::optional<BabCol> payerColumn(Payer p, PayerCol f);

// Where a row read as the cursor steps takes a column's value the first time it is asked for.
// Only the row asks it, by the column's place: a reader names a column by BabCol.
class BabRowSource
{
protected:
    ~BabRowSource() = default;

private:
    friend class BabRow;
    virtual Value babvalue(int column) const = 0;
};

// One row of the fee cursor by column: appended by the run, read by the exporters. A
// column left null is written as its type's empty value. A row may take its values from
// the cursor's current row as they are asked for (see babcursorrows::attach); a copy of it
// holds every value.
class BabRow
{
public:
    BabRow() = default;
    BabRow(const BabRow &o) { *this = o; }
    BabRow &operator=(const BabRow &o);
    Value &operator[](BabCol c) { return cell(size_t(c.index())); }
    const Value &operator[](BabCol c) const { return cell(size_t(c.index())); }
    // A payer's column; a column the payer does not have is logged under "kita.data" and
    // reads as null.
    const Value &operator()(Payer p, PayerCol f) const;
    // No column holds a value (a row not read yet, or cleared).
    bool isEmpty() const;
    void clear();
    // By name: a name that is no column of the cursor is logged under "kita.data" (a
    // misspelt name) and changes nothing.
    bool set(const QString &name, const Value &v);
    // The values of a reading record under the cursor's column names. A field named in own is
    // the record's and stays out; any other name that is no column is logged under
    // "kita.data" (a misspelt name) and stays out as well.
    void take(const QHash<QString, Value> &values, const QSet<QString> &own);

private:
    // By the column's place, for the cursor that fills the row and the run that appends it: a
    // reader names its column by BabCol, so that a wrong one does not compile.
    friend class babcursorrows;
    friend class bocalcbbelege;
    friend class BabRows;
    const Value &at(int i) const { return cell(size_t(i)); }
    Value &at(int i) { return cell(size_t(i)); }
    Value &cell(size_t i) const
    {
        if (m_source && !m_loaded.test(i)) {
            m_v[i] = m_source->babvalue(int(i));
            m_loaded.set(i);
        }
        return m_v[i];
    }

    mutable std::array<Value, kBabColumnCount> m_v;
    mutable std::bitset<kBabColumnCount> m_loaded;
    const BabRowSource *m_source = nullptr;
};

} // namespace kita
