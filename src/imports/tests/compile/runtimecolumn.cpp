// Built by the tests imports_runtimecolumn_*: a column named at run time is read only as a
// RunTimeColumn, which no text makes. RUNTIME_CASE 0 reads a declared column as one, the
// columns the fee-type file's reader hands out and those of a user's list found in the heading,
// and compiles; 1 reads by a literal, 2 by a column made of a name put together from pieces, 3
// by one a helper of another namespace makes, 4 by one a struct derived from it makes, 5 by one
// made in a class derived from the fee-type file's reader, 6 by the removed read of any text,
// 7 gives the WinDIVA import's booking text as a text, 8 looks a sheet's heading up from
// outside the sheet, 9 finds a user's list in the heading of a reader that claims every name,
// and none compiles.

#include "fees/feetypeimport.h"
#include "imports/windiva.h"
#include "io/importcolumns.h"

namespace {

constexpr const char *kColumns[] = {"NAME", "VORNAME", "BETREUUNGSZEIT_LFD"};

#if RUNTIME_CASE == 3
namespace helpers {
kita::RunTimeColumn columnOf(const QString &name)
{
    return kita::RunTimeColumn(name);
}
} // namespace helpers
#elif RUNTIME_CASE == 4
struct NamedColumn : kita::RunTimeColumn
{
    explicit NamedColumn(const QString &name) : kita::RunTimeColumn(name) {}
};
#elif RUNTIME_CASE == 5
struct Fees : kita::xBeitragsArtenImportService
{
    kita::RunTimeColumn of(const QString &name) const { return kita::RunTimeColumn(name); }
};
#endif

#if RUNTIME_CASE == 9
// A reader whose heading has every name.
class EveryName
{
public:
    int getFieldIdx(const QString &) const { return 1; }
};
class Forger : public kita::DeclaredSheet<kColumns, EveryName>
{
public:
    std::vector<kita::RunTimeColumn> columns() const
    {
        return headingColumns({QStringLiteral("VOR") + QStringLiteral("NAME")}).columns;
    }
};
#endif

class Sheet : public kita::DeclaredSheet<kColumns>
{
public:
    QString read(const kita::xBeitragsArtenImportService &fees, const QStringList &attributes) const
    {
#if RUNTIME_CASE != 0
        Q_UNUSED(fees);
        Q_UNUSED(attributes);
#endif
#if RUNTIME_CASE == 0
        QString out = getRunTimeField(Column("VORNAME")) + getRunTimeField(fees.careTimeColumn());
        if (const std::optional<kita::RunTimeColumn> &c = fees.standardAmountColumn())
            out += QString::number(getRunTimeNumField(*c));
        for (const kita::RunTimeColumn &c : headingColumns(attributes).columns)
            out += getRunTimeBoolField(c) ? c.text() : QString();
        return out;
#elif RUNTIME_CASE == 1
        return getRunTimeField(QStringLiteral("VORNAME"));
#elif RUNTIME_CASE == 2
        return getRunTimeField(kita::RunTimeColumn(QStringLiteral("VOR") + QStringLiteral("NAME")));
#elif RUNTIME_CASE == 3
        return getRunTimeField(helpers::columnOf(QStringLiteral("VORNAME")));
#elif RUNTIME_CASE == 4
        return getRunTimeField(NamedColumn(QStringLiteral("VORNAME")));
#elif RUNTIME_CASE == 5
        return getRunTimeField(Fees().of(QStringLiteral("VORNAME")));
#elif RUNTIME_CASE == 6
        return columnNamedAtRunTime(QStringLiteral("VORNAME")).text();
#elif RUNTIME_CASE == 9
        return getRunTimeField(Forger().columns().front());
#else
        return QString();
#endif
    }
};

#if RUNTIME_CASE == 8
int attributesOf(const Sheet &sheet, const QStringList &attributes)
{
    return int(sheet.headingColumns(attributes).columns.size());
}
#endif

} // namespace

QString runTimeColumnsRead()
{
    kita::diWinDiva imp;
#if RUNTIME_CASE == 0
    imp.cbuchungsbezfield = kita::diWinDiva::Column("Beitragsgruppe_Text");
#elif RUNTIME_CASE == 7
    imp.cbuchungsbezfield = QStringLiteral("Betreuungszeit_Text");
#endif
    const Sheet sheet;
#if RUNTIME_CASE == 8
    return QString::number(attributesOf(sheet, {QStringLiteral("Allergie")}));
#else
    return sheet.read(kita::xBeitragsArtenImportService(), {QStringLiteral("Allergie")}) + imp.cmanidprefix;
#endif
}
