// Built by the tests fees_feerowcolumn_*: the fee cursor's rows are read by column, never by a
// column's text. ROW_CASE 0 reads by column and compiles; 1 reads a stepped row by a text
// plainly, 2 a selected row by a text, 3 through a helper that takes the column's text, 4 through
// a struct that holds it, 5 through a template two calls deep, 6 builds the name from a payer's
// prefix, 7 reaches the rows' plain result, 8 the cursor's table, 9 reads a row the run writes
// into the store by a text; none of those compiles.
// The checks' and reports' rows likewise (ROW_CASE 0 reads them by column): 10 takes the first
// positions into a plain result, 11 reads the export check's row by a text through an exporter's
// helper, 12 reads rows of a declared statement by a text, 13 through a struct that holds it, 14
// through a template two calls deep, 15 reaches their plain result, 16 names a payer's column by
// the slot's prefix, 17 takes the cursor's months into a plain result in a helper of another
// module; none of those compiles.
// The run's reading record likewise (ROW_CASE 0 reads it by member): 18 reads it by a column's
// text plainly, 19 through a helper in another file, 20 through a struct that holds the text,
// 21 names a misspelt member, 22 reaches its values around the members; none of those compiles.

#include "fees/calcbbelege.h"
#include "fees/feeexport.h"

#if ROW_CASE == 19
#include "feerecordhelper.h"
#endif

// A statement's columns as a check declares them.
enum class CheckCol { adrnr, fname, count_ };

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
#elif ROW_CASE == 5 || ROW_CASE == 14
template <class R, class N> kita::Value cell(const R &rows, const N &name)
{
    return rows.value(0, name);
}
template <class R, class N> kita::Value throughCell(const R &rows, const N &name)
{
    return cell(rows, name);
}
#elif ROW_CASE == 11
// An exporter's helper that reads the row the run's export check stands on.
QString zahlartOf(const kita::bocalcbbelege &run, const QString &column)
{
    return run.otlrow.text(column);
}
#elif ROW_CASE == 13
struct DeclaredNamed
{
    QString name;
    kita::Value of(const kita::SelectedRows<CheckCol> &rows) const { return rows.value(0, name); }
};
#elif ROW_CASE == 17
// A page's helper in another module that reads the months of the cursor itself.
namespace pages {
int firstYear(const kita::bocalcbbelege &run)
{
    kita::QueryResult months;
    return run.readcursormonths(months) ? int(months.value(0, QStringLiteral("bjahr")).toInt()) : 0;
}
} // namespace pages
#elif ROW_CASE == 20
struct RecordField
{
    QString name;
    kita::Value of(const kita::BeitragsSatz &record) const { return record.value(name); }
};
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
#elif ROW_CASE == 9
    (void)stepped;
    (void)selected;
    return kita::bocalcbbelege::CursorRow{}.value("bzfadnrx");
#else
    (void)stepped;
    return selected.value(0, kita::BabCol::kindname);
#endif
}

kita::Value checkRowColumn(const kita::bocalcbbelege &run, kita::SelectedRows<CheckCol> &declared)
{
#if ROW_CASE == 0
    kita::BabRows first;
    if (!run.readfirstpositions(first) || first.isEmpty())
        return run.otlrow[kita::BabCol::bzzahlart];
    declared.read([](const QString &, kita::QueryResult &) { return false; });
    return declared.value(0, CheckCol::fname).isNull() ? first.value(0, kita::Payer::Wbz, kita::PayerCol::Nr)
                                                       : first.row(0)[kita::BabCol::kindname];
#elif ROW_CASE == 10
    (void)declared;
    kita::QueryResult first;
    run.readfirstpositions(first);
    return first.value(0, QStringLiteral("kindname"));
#elif ROW_CASE == 11
    (void)declared;
    return kita::Value(zahlartOf(run, QStringLiteral("bzzahlartx")));
#elif ROW_CASE == 12
    (void)run;
    return declared.value(0, QStringLiteral("fnamex"));
#elif ROW_CASE == 13
    (void)run;
    return DeclaredNamed{QStringLiteral("fnamex")}.of(declared);
#elif ROW_CASE == 14
    (void)run;
    return throughCell(declared, QStringLiteral("fnamex"));
#elif ROW_CASE == 15
    (void)run;
    return declared.m_rows.value(0, QStringLiteral("fnamex"));
#elif ROW_CASE == 16
    (void)declared;
    kita::BabRows first;
    run.readfirstpositions(first);
    const QString prefix = QStringLiteral("abz");
    return first.value(0, kita::Payer::Abz, prefix + QStringLiteral("nr"));
#elif ROW_CASE == 17
    (void)declared;
    return kita::Value(qint64(pages::firstYear(run)));
#else
    (void)run;
    (void)declared;
    return kita::Value();
#endif
}

kita::Value recordColumn(kita::BeitragsSatz &record)
{
#if ROW_CASE == 0
    record.set(kita::SatzCol::buoptionen, kita::Value(record.text(kita::SatzCol::buoptionen) + u'Z'));
    return record.num(kita::SatzCol::kindnr) > 0 ? record.value(kita::SatzCol::p_betragbz)
                                                 : kita::Value(record.money(kita::SatzCol::abzbetrag));
#elif ROW_CASE == 18
    return kita::Value(record.num(QStringLiteral("kindnr")));
#elif ROW_CASE == 19
    return kita::Value(helpers::childOfRecord(record, QStringLiteral("kindnr")));
#elif ROW_CASE == 20
    return RecordField{QStringLiteral("kindnr")}.of(record);
#elif ROW_CASE == 21
    return record.value(kita::SatzCol::kinndr);
#elif ROW_CASE == 22
    return record.m_v.at(0);
#else
    return record.value(kita::SatzCol::kindnr);
#endif
}
