#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Connection;

// One column: name (lower case), type letter C M X N I Y D T L, width, decimals,
// and whether it accepts null (hardly any column does: an empty value is a blank
// text, 0, an empty date or false).
struct FieldDef
{
    QString name;
    QChar type;
    int width = 0;
    int decimals = 0;
    bool nullable = false;

    // The declared SQLite column type that carries letter, width and decimals:
    // C "CHAR(w)", X "TEXT", M "CLOB", N "NUMERIC(w,d)", I "INTEGER", Y "CURRENCY",
    // D "DATE", T "DATETIME", L "LOGICAL".
    QString sqliteType() const;
    // The column's empty value as an SQLite literal of the program's own: '' for
    // texts and dates, 0 for numbers and logicals.
    QString sqliteDefault() const;
};

// The order of an index tag's texts: German (umlauts with their base letters,
// "ß" as "ss") or the machine's byte order.
enum class Collation { German, Machine };

// An index tag: its name and its expression in the local expression language
// (a field, fields joined by "+", or an expression such as "upper(name)").
struct IndexTag
{
    QString name;
    QString expression;
    bool unique = false;
    Collation collation = Collation::German;
};

// Where a table lives: in each client's database, or once in the system folder's.
enum class TableScope { Client, System };

struct TableDef
{
    QString name; // lower case, as in SQL
    QList<FieldDef> fields;
    QString keyField; // "" when the table has no key
    QList<IndexTag> tags;
    TableScope scope = TableScope::Client;

    const FieldDef *field(const QString &name) const; // case-insensitive; nullptr when missing
    int fieldIndex(const QString &name) const;        // -1 when missing
};

// A two-letter data id of the table registry: which table, behind which path macro
// ("%d\" per client, "%s\" system), and whether it lives on the SQL server in
// server mode.
struct DataIdDef
{
    QString id;    // lower case, e.g. "ki"
    QString table; // lower case, e.g. "kind"
    QString pathMacro = QStringLiteral("%d\\");
    bool server = false;
};

// A column that holds the key of a row of another table (the target), also where
// it is named differently from the target's key (KIND.hausarzt holds an address
// number). Deletions ask these columns what still points to a row; merges repoint
// them.
struct ReferenceDef
{
    QString table;  // lower case
    QString field;  // lower case
    QString target; // lower case; the referenced row is the target's key
};

// The one catalogue of tables and data ids. The schema is data: creation and
// upgrade for every dialect render it. The data layer registers its own tables
// (the key tables IDS and SYSIDS); other modules register theirs with addTable
// and addDataId before the first session opens.
class Catalogue
{
public:
    static Catalogue &instance();

    // Adds or replaces a table definition; false for an invalid one (empty or
    // non-identifier names, unknown type letters, duplicate fields, a key or tag
    // field that is missing).
    bool addTable(const TableDef &def);
    const TableDef *table(const QString &name) const; // case-insensitive
    QStringList tableNames() const;                   // sorted
    QList<const TableDef *> tables(TableScope scope) const;

    bool addDataId(const DataIdDef &def);
    // A data id that names a passing table (a test's own) goes again.
    void removeDataId(const QString &id);
    const DataIdDef *dataId(const QString &id) const; // case-insensitive
    QStringList dataIds() const;

    // Adds a reference once; false when the table, its field or the target (with a
    // key) is not in the catalogue.
    bool addReference(const ReferenceDef &def);
    // The references to the target's key, in the order they were added.
    QList<ReferenceDef> referencesTo(const QString &target) const;

    // SQLite DDL of a table in a schema ("main" for client tables, the system
    // schema for system tables): CREATE TABLE IF NOT EXISTS, then one
    // CREATE INDEX IF NOT EXISTS per tag. Every column but a nullable one is
    // NOT NULL with its empty default. An integer key is an ordinary column, not
    // SQLite's row id: a row added without a key gets 0 (a blank slot), or the
    // counter's next key where the table's key default says so. Text terms of a
    // tag carry its collation (COLLATE de or BINARY); names go through upper_de.
    static QStringList sqliteDdl(const TableDef &def, const QString &schema);
    // The SQL terms of a tag as its index holds them, joined by ", ": an ORDER BY
    // or a comparison written with them is served by the index and follows the
    // tag's collation (e.g. upper_de(name) COLLATE de).
    static QString sqliteTagTerms(const TableDef &def, const IndexTag &tag);
    // Creates the table and its indexes when missing; false on an SQL error.
    static bool createTable(Connection &c, const TableDef &def, const QString &schema);

    // True for a plain SQL identifier (letters, digits, "_", not starting with a digit).
    static bool isIdentifier(const QString &name);

private:
    Catalogue();
    QHash<QString, TableDef> m_tables;
    QHash<QString, DataIdDef> m_ids;
    QList<ReferenceDef> m_refs;
};

} // namespace kita
