/*
 * Reaches the columns of the fee cursor by payer and field, and handles the database table behind
 * the cursor. payerColumn() is the one map from such a pair to a column; BabRow and BabRows both
 * go through it and log a pair that has none, giving a null value. A BabRow either holds its own
 * values or stands on a cursor's current row through m_source, until it is assigned or cleared.
 * FeeCursorName works on the table itself, including the renaming that puts a run's rows aside and
 * brings them back.
 */
#include "data/cursors.h"
#include "data/record.h"
#include "fees/calcbbelege.h"
#include "fees/calcbbelege_columns.h"

namespace kita {

// Gives no value where a payer lacks the field, so callers have to test the result. Bz has no
// period and Ja no bank data, for example: (Bz, Von) and (Ja, Iban) both come back empty.
std::optional<BabCol> payerColumn(Payer p, PayerCol f)
{
    using C = std::optional<BabCol>;
    // The order is Bz, Abz, Wbz, Ja throughout. All four have the same type, so two swapped
    // arguments would compile and silently give another payer's column.
    const auto pick = [p](C bz, C abz, C wbz, C ja) {
        switch (p) {
        case Payer::Bz:
            return bz;
        case Payer::Abz:
            return abz;
        case Payer::Wbz:
            return wbz;
        case Payer::Ja:
            return ja;
        }
        // Reached only with a Payer value outside the four cases.
        return C();
    };
    switch (f) {
    case PayerCol::Nr:
        return pick(BabCol::bznr, BabCol::abznr, BabCol::wbznr, BabCol::janr);
    case PayerCol::Ext:
        return pick(BabCol::bzext, BabCol::abzext, BabCol::wbzext, {});
    case PayerCol::ExpNr:
        return pick(BabCol::bzexpnr, BabCol::abzexpnr, BabCol::wbzexpnr, {});
    case PayerCol::EinR:
        return pick(BabCol::bzeinr, BabCol::abzeinr, BabCol::wbzeinr, {});
    case PayerCol::Name:
        return pick(BabCol::bzname, BabCol::abzname, BabCol::wbzname, {});
    case PayerCol::Anrede:
        return pick(BabCol::bzanrede, BabCol::abzanrede, BabCol::wbzanrede, {});
    case PayerCol::Titel:
        return pick(BabCol::bztitel, BabCol::abztitel, BabCol::wbztitel, {});
    case PayerCol::NName:
        return pick(BabCol::bznname, BabCol::abznname, BabCol::wbznname, {});
    case PayerCol::Vorname:
        return pick(BabCol::bzvorname, BabCol::abzvorname, BabCol::wbzvorname, {});
    case PayerCol::Telefon:
        return pick(BabCol::bztelefon, BabCol::abztelefon, BabCol::wbztelefon, {});
    case PayerCol::Email:
        return pick(BabCol::bzemail, BabCol::abzemail, BabCol::wbzemail, {});
    case PayerCol::Strasse:
        return pick(BabCol::bzstrasse, BabCol::abzstrasse, BabCol::wbzstrasse, {});
    case PayerCol::Lkz:
        return pick(BabCol::bzlkz, BabCol::abzlkz, BabCol::wbzlkz, {});
    case PayerCol::Plz:
        return pick(BabCol::bzplz, BabCol::abzplz, BabCol::wbzplz, {});
    case PayerCol::Wohnort:
        return pick(BabCol::bzwohnort, BabCol::abzwohnort, BabCol::wbzwohnort, {});
    case PayerCol::Ortteil:
        return pick(BabCol::bzortteil, BabCol::abzortteil, BabCol::wbzortteil, {});
    case PayerCol::BankName:
        // The names do not follow from prefix and field: bzbankname stands beside abzbanknam and
        // wbzbanknam, and KontoInh below is shortened in the same way. They have to be listed, not
        // put together.
        return pick(BabCol::bzbankname, BabCol::abzbanknam, BabCol::wbzbanknam, {});
    case PayerCol::KontoNr:
        return pick(BabCol::bzkontonr, BabCol::abzkontonr, BabCol::wbzkontonr, {});
    case PayerCol::Blz:
        return pick(BabCol::bzblz, BabCol::abzblz, BabCol::wbzblz, {});
    case PayerCol::Iban:
        return pick(BabCol::bziban, BabCol::abziban, BabCol::wbziban, {});
    case PayerCol::Bic:
        return pick(BabCol::bzbic, BabCol::abzbic, BabCol::wbzbic, {});
    case PayerCol::SmNr:
        return pick(BabCol::bzsmnr, BabCol::abzsmnr, BabCol::wbzsmnr, {});
    case PayerCol::MdRef:
        return pick(BabCol::bzmdref, BabCol::abzmdref, BabCol::wbzmdref, {});
    case PayerCol::MdAktiv:
        return pick(BabCol::bzmdaktiv, BabCol::abzmdaktiv, BabCol::wbzmdaktiv, {});
    case PayerCol::MdSeit:
        return pick(BabCol::bzmdseit, BabCol::abzmdseit, BabCol::wbzmdseit, {});
    case PayerCol::MdLs:
        return pick(BabCol::bzmdls, BabCol::abzmdls, BabCol::wbzmdls, {});
    case PayerCol::MdArt:
        return pick(BabCol::bzmdart, BabCol::abzmdart, BabCol::wbzmdart, {});
    case PayerCol::KontoInh:
        return pick(BabCol::bzkontoinh, BabCol::abzkontoin, BabCol::wbzkontoin, {});
    case PayerCol::ZahlArt:
        return pick(BabCol::bzzahlart, BabCol::abzzahlart, BabCol::wbzzahlart, {});
    case PayerCol::FadNr:
        return pick(BabCol::bzfadnr, BabCol::abzfadnr, BabCol::wbzfadnr, BabCol::jafadnr);
    case PayerCol::FadId:
        return pick(BabCol::bzfadid, BabCol::abzfadid, BabCol::wbzfadid, BabCol::jafadid);
    case PayerCol::AFadNr:
        return pick(BabCol::bzafadnr, BabCol::abzafadnr, BabCol::wbzafadnr, {});
    case PayerCol::Praefix:
        return pick(BabCol::bzpraefix, BabCol::abzpraefix, BabCol::wbzpraefix, {});
    case PayerCol::ObjNr:
        return pick(BabCol::bzobjnr, BabCol::abzobjnr, BabCol::wbzobjnr, BabCol::jaobjnr);
    case PayerCol::Az:
        return pick(BabCol::bzaz, BabCol::abzaz, BabCol::wbzaz, BabCol::jaaz);
    case PayerCol::Betrag:
        return pick(BabCol::bzbetrag, BabCol::abzbetrag, BabCol::wbzbetrag, BabCol::jabetrag);
    // From here to Bm, Bz has no column, and Ja has one only for InBp, ZrAus and Bm.
    case PayerCol::Anteil:
        return pick({}, BabCol::abzanteil, BabCol::wbzanteil, {});
    case PayerCol::InBp:
        return pick({}, BabCol::abzinbp, BabCol::wbzinbp, BabCol::jainbp);
    case PayerCol::Von:
        return pick({}, BabCol::abzvon, BabCol::wbzvon, {});
    case PayerCol::Bis:
        return pick({}, BabCol::abzbis, BabCol::wbzbis, {});
    case PayerCol::ZrAus:
        return pick({}, BabCol::abzzraus, BabCol::wbzzraus, BabCol::jazraus);
    case PayerCol::Bm:
        return pick({}, BabCol::bmabz, BabCol::bmwbz, BabCol::bmja);
    case PayerCol::Summe:
        // In the sums and the position amounts, the payer's letters stand inside or at the end of
        // the name, and all four payers have a column.
        return pick(BabCol::sumbzbetr, BabCol::sumabzbetr, BabCol::sumwbzbetr, BabCol::sumjabetr);
    case PayerCol::PosBetrag:
        return pick(BabCol::betragbz, BabCol::betragabz, BabCol::betragwbz, BabCol::betragja);
    case PayerCol::PosEBetrag:
        return pick(BabCol::ebetragbz, BabCol::ebetragabz, BabCol::ebetragwbz, BabCol::ebetragja);
    }
    return {};
}

const Value &BabRow::operator()(Payer p, PayerCol f) const
{
    // The result is a reference, so the value for a missing column has to outlive the call. The
    // caller sees a null just as for an empty cell; only the log tells the two apart.
    static const Value none;
    const std::optional<BabCol> c = payerColumn(p, f);
    if (!c) {
        qCCritical(lcData, "Der Zahler %d hat keine Spalte %d im Beitragscursor", int(p), int(f));
        return none;
    }
    return cell(size_t(c->index()));
}

// Works like BabRow's operator, but returns by value and therefore needs no static null.
Value BabRows::value(int row, Payer p, PayerCol f) const
{
    const std::optional<BabCol> c = payerColumn(p, f);
    if (!c) {
        qCCritical(lcData, "Der Zahler %d hat keine Spalte %d im Beitragscursor", int(p), int(f));
        return Value();
    }
    return value(row, *c);
}

// An index out of range gives an empty row. Cells are placed by lower-case column name and not by
// position, so the query may give its columns in any order. Unknown columns are dropped, and those
// not in the result stay null.
BabRow BabRows::row(int i) const
{
    BabRow out;
    if (i < 0 || i >= m_rows.size())
        return out;
    const QList<Value> &values = m_rows.rows.at(i);
    // The second bound covers a row with fewer values than there are columns.
    for (int k = 0; k < m_rows.columns.size() && k < values.size(); ++k)
        if (const int at = babColumnIndex(m_rows.columns.at(k).name.toLower()); at >= 0)
            out.at(at) = values.at(k);
    return out;
}

BabRow &BabRow::operator=(const BabRow &o)
{
    // A row assigned to itself keeps its link to the cursor, which the copy below would cut.
    if (this != &o) {
        // Read through cell() and not from o.m_v, so that a row standing on a cursor hands over
        // its current values. The copy then owns them and no longer depends on the cursor.
        for (size_t i = 0; i < m_v.size(); ++i)
            m_v[i] = o.cell(i);
        m_source = nullptr;
    }
    return *this;
}

bool BabRow::isEmpty() const
{
    // A row on the cursor's current row is a row read, whatever its columns hold.
    if (m_source)
        return false;
    // A row of its own is empty only when every cell is null; a zero already counts as content.
    for (size_t i = 0; i < m_v.size(); ++i)
        if (!cell(i).isNull())
            return false;
    return true;
}

// Both steps are needed: with m_source still set, isEmpty() would go on answering false.
void BabRow::clear()
{
    m_v.fill(Value());
    m_source = nullptr;
}

// For use in SQL text. The functions of cursor called below take the plain name instead.
QString FeeCursorName::table() const
{
    return cursor::qualified(m_name);
}

bool FeeCursorName::exists(Connection &c) const
{
    return cursor::exists(c, m_name);
}

bool FeeCursorName::drop(Connection &c) const
{
    return cursor::drop(c, m_name);
}

qint64 FeeCursorName::count(Connection &c) const
{
    return cursor::count(c, m_name);
}

// Sets the columns on every row with this belegnr, so all rows of a voucher get the same values.
// Two columns give "SET a = ?, b = ? WHERE belegnr = ?". The values are bound as parameters; only
// the column and table names go into the text.
bool FeeCursorName::setOnVoucher(Connection &c, qint64 belegnr,
                                 std::initializer_list<std::pair<BabCol, Value>> values) const
{
    // Without columns the SET list would be empty and the statement invalid, so none is sent.
    if (values.size() == 0)
        return false;
    QStringList sets;
    Params p;
    for (const auto &[column, value] : values) {
        sets << babColumnName(column) + QStringLiteral(" = ?");
        p << value;
    }
    // Bound last, because its placeholder follows those of the SET list.
    p << Value(belegnr);
    return c.exec(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE belegnr = ?"),
                  p);
}

namespace {
QString asideName(const QString &name)
{
    // setAside() and takeBack() have to agree on this name: "x" is kept as "x_aside".
    return name + QStringLiteral("_aside");
}
} // namespace

// Renames the table, which leaves its own name free for another one. There is room for one set of
// rows only: a second call drops what was put aside before and not taken back.
bool FeeCursorName::setAside(Connection &c) const
{
    const QString aside = asideName(m_name);
    // The old table has to go first, as the rename would fail on a name in use. If the drop fails,
    // the rename is not tried and the rows stay where they are.
    return cursor::drop(c, aside) &&
           c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(cursor::qualified(m_name), aside));
}

bool FeeCursorName::takeBack(Connection &c) const
{
    const QString aside = asideName(m_name);
    // Tested before the drop below: with nothing put aside, the table now under the name would be
    // lost with no rows to replace it.
    if (!cursor::exists(c, aside))
        return false;
    // Whatever the list left under the name gives way to the run's rows.
    return cursor::drop(c, m_name) &&
           c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(cursor::qualified(aside), m_name));
}

} // namespace kita
