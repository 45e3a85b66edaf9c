#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// The table registry: every table of a client's database by its two-letter data id,
// with its table name, the stem of its business-object class ("bo" + stem) and edit
// form ("dem" + stem), its folder macro and its option letters ("M" per client, "O"
// on the SQL server in server mode).
class xtables
{
public:
    struct Row
    {
        QString id; // lower case
        QString table;
        QString stem;
        QString folder;  // path macro, "%d\"
        QString options; // "M", "O"
    };

    // Fills itself through createtabledef().
    xtables();
    virtual ~xtables();

    // The rows, in definition order, and their number.
    const QList<Row> &atables() const { return m_rows; }
    int ntablecount() const { return int(m_rows.size()); }

    // Id lists ";ki;ad;" that other modules may keep here; the registry's own
    // operations do not read them.
    QString cmantableids;
    QString cservertableids;

    // Replaces all rows: rows separated by "#", the five columns of a row by ";".
    // Items are trimmed, a missing column stays empty, a "#" at the end adds no row.
    void settabledef(const QString &definition);

    // Table name of the id; "" when unknown.
    QString getname(const QString &id) const;
    // Id of the table; "" when unknown.
    QString getid(const QString &table) const;
    // "bo" + stem; a key of two characters is a data id, any other a table name.
    QString getbo(const QString &key) const;
    // The options of the matching row hold "O" / "M"; false when no row matches.
    virtual bool isodbctable(const QString &key) const;
    virtual bool ismantable(const QString &key) const;

    // The row matching the key as for getbo; nullptr when none.
    const Row *find(const QString &key) const;

protected:
    // Defines the rows; the base sets two sample rows.
    virtual void createtabledef();

private:
    QList<Row> m_rows;
};

// The definition of the program's 52 client tables, all in "%d\" with options "MO".
QString programTableDefinition();

} // namespace kita
