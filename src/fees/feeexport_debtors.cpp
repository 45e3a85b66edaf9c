// The debtor cursor curDE: its query over the fee cursor, made from its column list, and its
// rows read by column.

#include "data/cursors.h"
#include "data/record.h"
#include "data/session.h"
#include "fees/feeexport.h"

#include <QStringList>

namespace kita {

namespace {

// The list is built once, on the first call, in the order of KITA_CURDE_COLUMNS. DebCol comes from
// the same macro, so its value is the index into this list: bznr is 0, bzfadnr is 1.
const QStringList &debColumnNames()
{
    static const QStringList names{
#define KITA_CURDE_NAME(name, ...) QStringLiteral(#name),
        KITA_CURDE_COLUMNS(KITA_CURDE_NAME, KITA_CURDE_NAME)
#undef KITA_CURDE_NAME
    };
    return names;
}

// The width the cursor keeps of a bank's name.
constexpr int kBankNameWidth = 27;

} // namespace

const QString &debColumnName(DebCol c)
{
    return debColumnNames().at(int(c));
}

QString debtorSelect(Payer payer, const QString &from, const QString &where, bool distinct)
{
    QStringList cols;
    // Puts a payer's source column under the first payer's name. A column already so named goes in
    // without an alias, and the bank's name is cut, as in substr(x, 1, 27) AS bzbankn for a source
    // x.
    const auto add = [&](DebCol c, const QString &source) {
        const QString &name = debColumnName(c);
        if (c == DebCol::bzbankn)
            cols << QStringLiteral("substr(") + source + QStringLiteral(", 1, ") +
                        QString::number(kBankNameWidth) + QStringLiteral(") AS ") + name;
        else
            cols << (source == name ? name : source + QStringLiteral(" AS ") + name);
    };
#define KITA_CURDE_PAYER(name, col) add(DebCol::name, babColumnName(*payerColumn(payer, PayerCol::col)));
#define KITA_CURDE_CHILD(name) add(DebCol::name, babColumnName(BabCol::name));
    // Whatever the payer, the SELECT has the same columns in the same order, which a UNION of
    // several payers' queries needs.
    KITA_CURDE_COLUMNS(KITA_CURDE_PAYER, KITA_CURDE_CHILD)
#undef KITA_CURDE_PAYER
#undef KITA_CURDE_CHILD
    return (distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
           cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") +
           where;
}

bool debtorrows::open()
{
    m_col.fill(-1);
    return m_rows.openany(QStringLiteral("curDE"), {}) &&
           m_rows.matchcolumns(
               m_col.data(), kDebColumnCount,
               [](int i) -> const QString & { return debColumnName(DebCol(i)); }, "Debitorencursors");
}

bool debtorrows::next()
{
    if (!m_rows.next())
        return false;
    for (int i = 0; i < kDebColumnCount; ++i)
        m_row[DebCol(i)] = m_rows.value(m_col[size_t(i)]);
    return true;
}

// When reading breaks off the result is false although rows may already hold some of the debtors,
// so false must not be taken for an empty list.
bool bobeitragsexport::readdebitorrows(std::vector<DebRow> &rows) const
{
    rows.clear();
    debtorrows cursor;
    if (!cursor.open())
        return false;
    while (cursor.next())
        rows.push_back(cursor.row());
    return !cursor.failed();
}

} // namespace kita
