#pragma once

#include "io/importxls.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kita {

// A column of a sheet as an import declares it. Only the columns of an import's table can be
// made (ImportColumns below): a name the table lacks does not compile.
class SheetColumn
{
public:
    const char *name() const { return m_name; } // UTF-8, as the header row spells it
    QString text() const { return QString::fromUtf8(m_name); }

protected:
    constexpr explicit SheetColumn(const char *name) : m_name(name) {}

private:
    const char *m_name;
};

namespace detail {
constexpr bool sameColumnName(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace detail

// The one table of an import that reads sheets of several forms: each form's table joined, in
// order. A form's missing columns are told by missingColumnsLineOf(form).
template <std::size_t... N> consteval auto joinedColumns(const char *const (&...forms)[N])
{
    std::array<const char *, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(forms, forms + N, out.begin() + at), at += N), ...);
    return out;
}

// The columns an import reads, declared once as a table of names:
//     constexpr const char *kStaffColumns[] = {"NAME", "VORNAME", ...};
//     class diPersonalGeneric : public DeclaredSheet<kStaffColumns> ...
//     getField("NAME")   // "NAEM" does not compile
template <const auto &Names> class ImportColumns : public SheetColumn
{
public:
    // From a literal the table holds; any other literal fails to compile.
    consteval ImportColumns(const char *name) : SheetColumn(declared(name)), m_position(positionOf(name)) {}

    // The declared column of a name made at run time (a prefix and a name); none when the
    // table lacks it.
    static std::optional<ImportColumns> named(const QString &name)
    {
        // The table's keys, made once: a wide export's rows read dozens of columns by a made
        // name each, which would otherwise fold every declared name again for every read.
        static const QHash<QString, int> positions = [] {
            QHash<QString, int> out;
            int at = 0;
            for (const char *n : Names) {
                const QString key = importcell::key(QString::fromUtf8(n));
                if (!out.contains(key)) // a name declared twice: its first place
                    out.insert(key, at);
                ++at;
            }
            return out;
        }();
        const auto it = positions.constFind(importcell::key(name));
        if (it == positions.cend())
            return std::nullopt;
        return ImportColumns(Names[std::size_t(*it)], *it);
    }
    // Every declared column, in the table's order.
    static QStringList all()
    {
        QStringList out;
        for (const char *n : Names)
            out << QString::fromUtf8(n);
        return out;
    }
    // The names of these columns, for the checks that take them as a list.
    static QStringList texts(std::initializer_list<ImportColumns> columns)
    {
        QStringList out;
        for (const ImportColumns &c : columns)
            out << c.text();
        return out;
    }

    // Where the table declares the column (its first place, for a name declared twice).
    constexpr int position() const { return m_position; }

private:
    constexpr ImportColumns(const char *name, int position) : SheetColumn(name), m_position(position) {}
    static consteval const char *declared(const char *name)
    {
        for (const char *n : Names)
            if (detail::sameColumnName(n, name))
                return n;
        // Not a constant expression: the call of a name the table lacks does not compile.
        throw "the import declares no column of this name";
    }
    static consteval int positionOf(const char *name)
    {
        int at = 0;
        for (const char *n : Names) {
            if (detail::sameColumnName(n, name))
                return at;
            ++at;
        }
        throw "the import declares no column of this name";
    }
    int m_position = 0;
};

class xBeitragsArtenImportService;

// A column whose name the program does not know before the run: one the fee-type file names, or
// one of the user's list found in the sheet's heading. No text makes one: it comes from a declared
// table (whose names are checked when compiled), from the parsed fee-type file or from a sheet's
// heading, so that neither a misspelt literal nor a name put together from pieces reaches a read.
class RunTimeColumn final
{
public:
    // A declared column of a table stands where the run may name another.
    template <const auto &Names>
    RunTimeColumn(const ImportColumns<Names> &declared) : m_name(QString::fromUtf8(declared.name()))
    {
    }
    // The name as the file, the list or the table gives it.
    const QString &text() const { return m_name; }

private:
    // The fee-type file's reader names the export's columns of its fee types.
    friend class xBeitragsArtenImportService;
    // A sheet names the columns its heading has.
    template <const auto &Names, class Reader> friend class DeclaredSheet;
    explicit RunTimeColumn(QString name) : m_name(std::move(name)) {}
    QString m_name;
};

// A sheet whose fields are read only by the columns of its import's table: the reads by a
// name of text are hidden here, so that a misspelt column does not compile. Reader is the
// spreadsheet's (xImportXLS) or the CSV file's (xImportCSV, io/importcsv.h); a read its reader
// lacks does not compile either.
template <const auto &Names, class Reader = xImportXLS> class DeclaredSheet : public Reader
{
public:
    using Column = ImportColumns<Names>;

    bool defineFields(int row, Column key) { return Reader::defineFields(row, key.text()); }
    bool initFieldNames(Column key) { return Reader::initFieldNames(key.text()); }
    int getFieldIdx(Column c) const
    {
        if constexpr (kByPlace)
            return columnOf(c);
        else
            return Reader::getFieldIdx(c.text());
    }
    QString getField(Column c) const
    {
        if constexpr (kByPlace)
            return Reader::fieldAt(columnOf(c));
        else
            return Reader::getField(c.text());
    }
    double getNumField(Column c) const
    {
        if constexpr (kByPlace)
            return Reader::numberAt(columnOf(c));
        else
            return Reader::getNumField(c.text());
    }
    QDate getDateField(Column c) const
    {
        if constexpr (kByPlace)
            return Reader::dateAt(columnOf(c));
        else
            return Reader::getDateField(c.text());
    }
    QString getTimeField(Column c) const { return Reader::timeAt(columnOf(c)); }
    bool getBoolField(Column c) const { return Reader::truthAt(columnOf(c)); }
    // The field of a column named at run time, read by its name in the sheet's heading.
    QString getRunTimeField(const RunTimeColumn &c) const { return Reader::getField(c.text()); }
    double getRunTimeNumField(const RunTimeColumn &c) const { return Reader::getNumField(c.text()); }
    bool getRunTimeBoolField(const RunTimeColumn &c) const { return Reader::getBoolField(c.text()); }
    // After the header row: the column existing is read under name too (a form of the sheet
    // that names the column differently); a name whose column the sheet lacks is dropped.
    void aliasField(Column name, Column existing) { Reader::aliasField(name.text(), existing.text()); }
    // After the header row: name reads no column (a form of the sheet that has none for it).
    void dropField(Column name) { Reader::aliasField(name.text(), QString()); }

    // The declared columns that the header row read last lacks (but those named in forms,
    // which choose the form of the sheet), as the protocol's line: they read as empty.
    // Empty when none lacks.
    QString missingColumnsLine(std::initializer_list<Column> forms = {}) const
    {
        return missingColumnsText(missingColumns(forms));
    }
    // Those columns, in the table's order.
    QStringList missingColumns(std::initializer_list<Column> forms = {}) const
    {
        const QStringList skip = Column::texts(forms);
        QStringList missing;
        for (const QString &c : Column::all())
            if (!skip.contains(c) && !Reader::getFieldIdx(c))
                missing << c;
        return missing;
    }
    // As missingColumnsLine, over the columns of one table of those joined into the import's
    // (joinedColumns): the columns of one form of the sheet. A name the import's table lacks
    // is not looked for.
    template <std::size_t N>
    QString missingColumnsLineOf(const char *const (&table)[N],
                                 std::initializer_list<Column> forms = {}) const
    {
        return missingColumnsText(missingColumnsOf(table, forms));
    }
    // Those columns, in the table's order.
    template <std::size_t N>
    QStringList missingColumnsOf(const char *const (&table)[N],
                                 std::initializer_list<Column> forms = {}) const
    {
        const QStringList skip = Column::texts(forms);
        QStringList missing;
        for (const char *n : table)
            if (const std::optional<Column> c = Column::named(QString::fromUtf8(n));
                c && !skip.contains(c->text()) && !missing.contains(c->text()) && !getFieldIdx(*c))
                missing << c->text();
        return missing;
    }

private:
    // A reader that finds its columns by name and reads the current row by place.
    static constexpr bool kByPlace = requires(const Reader &r)
    {
        r.fieldsGeneration();
        r.fieldAt(1);
    };
    // Every row reads its fields by the same declared columns: each column's place in the
    // sheet is found by its name once, and again after the names changed.
    int columnOf(Column c) const
    {
        if (m_placesOf != Reader::fieldsGeneration()) {
            m_places.fill(-1);
            m_placesOf = Reader::fieldsGeneration();
        }
        int &place = m_places[std::size_t(c.position())];
        if (place < 0)
            place = Reader::getFieldIdx(c.text());
        return place;
    }
    mutable std::array<int, std::size(Names)> m_places{};
    mutable quint64 m_placesOf = ~quint64(0);

protected:
    // The columns of names the user gives (a list of attributes), as the heading read last has
    // them, in the list's order; the names it lacks are in lacking, and then there are none: a
    // name the heading lacks is refused, not read as empty.
    struct HeadingColumns
    {
        std::vector<RunTimeColumn> columns;
        QStringList lacking;
    };
    HeadingColumns headingColumns(const QStringList &names) const
    {
        // The heading as the spreadsheet reader itself found it: a reader of another kind, which
        // could claim any name, makes no column.
        static_assert(std::is_base_of_v<xImportXLS, Reader>, "a heading is read by the spreadsheet reader");
        HeadingColumns out;
        for (const QString &n : names) {
            if (this->xImportXLS::getFieldIdx(n))
                out.columns.push_back(RunTimeColumn(n));
            else
                out.lacking << n;
        }
        if (!out.lacking.isEmpty())
            out.columns.clear();
        return out;
    }
};

} // namespace kita
