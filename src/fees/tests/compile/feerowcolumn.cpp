// Built by the tests fees_feerowcolumn_*: the fee cursor's rows are read by column, never by a
// column's text. ROW_CASE 0 reads by column and compiles; 1 reads a stepped row by a text
// plainly, 2 a selected row by a text, 3 through a helper that takes the column's text, 4 through
// a struct that holds it, 5 through a template two calls deep, 6 builds the name from a payer's
// prefix, 7 reaches the rows' plain result, 8 the cursor's table, 9 reads a row the run writes
// into the store by a text; none of those compiles.

#include "fees/calcbbelege.h"
#include "fees/feeexport.h"

namespace {

#if ROW_CASE == 3
kita::Value readNamed(const kita::babcursorrows &rows, const QString &column)
{
    return rows.value(column);
}
#elif ROW_CASE == 4
struct NamedColumn
{
    QString name;
    kita::Value of(const kita::BabRows &rows) const { return rows.value(0, name); }
};
#elif ROW_CASE == 5
template <class R, class N> kita::Value cell(const R &rows, const N &name)
{
    return rows.value(0, name);
}
template <class R, class N> kita::Value throughCell(const R &rows, const N &name)
{
    return cell(rows, name);
}
#endif

} // namespace

kita::Value feeRowColumn(const kita::babcursorrows &stepped, const kita::BabRows &selected)
{
#if ROW_CASE == 0
    return stepped.value(kita::BabCol::bzfadnr).toInt() > 0
               ? selected.value(0, kita::BabCol::bzfadnr)
               : stepped.value(kita::Payer::Abz, kita::PayerCol::FadNr);
#elif ROW_CASE == 1
    (void)selected;
    return stepped.value(QStringLiteral("bzfadnrx"));
#elif ROW_CASE == 2
    (void)stepped;
    return selected.value(0, QStringLiteral("bzfadnrx"));
#elif ROW_CASE == 3
    (void)selected;
    return readNamed(stepped, QStringLiteral("bzfadnrx"));
#elif ROW_CASE == 4
    (void)stepped;
    return NamedColumn{QStringLiteral("bzfadnrx")}.of(selected);
#elif ROW_CASE == 5
    (void)stepped;
    return throughCell(selected, QStringLiteral("bzfadnrx"));
#elif ROW_CASE == 6
    (void)stepped;
    const QString prefix = QStringLiteral("abz");
    return selected.value(0, prefix + QStringLiteral("fadnr"));
#elif ROW_CASE == 7
    (void)stepped;
    return selected.m_rows.value(0, QStringLiteral("bzfadnrx"));
#elif ROW_CASE == 8
    (void)stepped;
    (void)selected;
    return kita::Value(kita::FeeCursorName().table());
#else
    (void)stepped;
    (void)selected;
    return kita::bocalcbbelege::CursorRow{}.value("bzfadnrx");
#endif
}
