#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <vector>

namespace kita {

// A field name a record lacks is a fault of the caller: it is logged at critical level
// here (the test programs fail the running test on it).
Q_DECLARE_LOGGING_CATEGORY(lcData)

// One row of a business object's field table (`afields`).
struct BoField
{
    QString name;      // lower case
    QChar type = u'C'; // C M N I Y D T L
    int width = 0;
    int decimals = 0;
    QString status; // "-": left out of change-log entries and record views
    QString label;  // display name (five-column tables)
};

// The field table of a business object: three columns when taken from the table's
// structure, five when the object declares it (status and label).
class BoTableDef
{
public:
    BoTableDef() { renumber(); }
    // A copy holds the same fields under the same number (a table moved from would keep
    // its number without its fields, so it is copied instead).
    BoTableDef(const BoTableDef &) = default;
    BoTableDef &operator=(const BoTableDef &) = default;
    int fieldCount() const { return int(m_fields.size()); }
    int columns() const { return m_columns; }
    void setColumns(int c) { m_columns = c; }

    // 0-based position of a field (any case), -1 when the table lacks it.
    int indexOf(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    const BoField &field(int i) const { return m_fields.at(i); }
    // The type and width of field i, kept apart from the names and labels: they are asked
    // for every field of every row written, and are read from two cache lines then
    // instead of one line per field.
    QChar typeAt(int i) const { return m_kinds[size_t(i)].type; }
    int widthAt(int i) const { return m_kinds[size_t(i)].width; }
    const QList<BoField> &fields() const { return m_fields; }
    QStringList names() const;

    void clear();
    void append(const BoField &f);
    // Sized table of empty rows (five columns); rows are filled by set().
    void resize(int n);
    void set(int row, const BoField &f); // 0-based; outside rows ignored

private:
    void reindex();
    // Renews the table's number: a field name in the program's text is found once per
    // table and thread by where its characters lie, and a table changed is another one.
    void renumber();
    quint64 m_number = 0;
    // The position of a field by its stored name; -1 when none has it.
    int find(QStringView name) const;
    // The position of a field by a name not in the stored form; -1 when none has it.
    int findUnstored(const QString &name) const;
    // Makes name at position i found (over an earlier field of the name).
    void place(int i);
    QList<BoField> m_fields;
    struct Kind
    {
        QChar type;
        int width;
    };
    std::vector<Kind> m_kinds; // the type and width of each field, in m_fields' order
    // Open addressing by the name: each slot a field's position or -1, a power of two
    // of slots at least twice the fields (a name is looked up for nearly every value
    // set or read, and a hash table of Qt's costs several times this).
    std::vector<int> m_slots;
    int m_placed = 0;
    int m_columns = 3;
};

// The record object `ds`/`dso`: one value per field of a field table, in its order.
// Values are kept in the field's kind (a text put into a date field is read as a date).
class Record
{
public:
    Record() = default;
    // A record with the empty value of every field's type.
    explicit Record(QSharedPointer<const BoTableDef> def);

    bool isValid() const { return !m_def.isNull(); }
    const BoTableDef *tableDef() const { return m_def.data(); }
    int count() const { return int(m_values.size()); }

    // For callers that probe a field that may be absent; value/set expect the field.
    bool has(const QString &name) const { return m_def && m_def->indexOf(name) >= 0; }
    // Null (and a critical log) for a field the record lacks.
    Value value(const QString &name) const;
    // The field's value, or fallback without a log when the record lacks it.
    Value valueOr(const QString &name, const Value &fallback) const;
    const Value &at(int i) const { return m_values.at(i); }
    // Converts the value to the field's kind; false (and a critical log) when the record
    // lacks the field.
    bool set(const QString &name, const Value &v);
    void setAt(int i, const Value &v)
    {
        if (i >= 0 && i < m_values.size())
            put(i, v);
    }

    // Every field to its type's empty value.
    void clear();

    // Converts a value to the kind a field of this type holds.
    static Value coerce(const BoField &f, const Value &v);

    // Whether a value already is of the kind a field of the type holds (coerce would give
    // it back unchanged): asked for every field of every row written.
    static bool holdsKindOf(QChar type, const Value &v)
    {
        // The kind (the value's alternative) each field type holds, by its letter; -1 for
        // the letters of no stored type.
        static constexpr signed char kKind[26] = {
            -1, -1, 7,  5,  -1, -1, -1, -1, 2,  -1, -1, 1, 7,   //  A B C D E F G H I J K L M
            3,  -1, -1, -1, -1, -1, 6,  -1, -1, -1, -1, 4, -1}; // N O P Q R S T U V W X Y Z
        const unsigned letter = unsigned(type.unicode()) - u'A';
        const int want = letter < 26 ? kKind[letter] : -1;
        if (want < 0)
            return v.type() == type;
        const int have = int(v.storage().index());
        if (have == want)
            return want != 7 || v.isMemo() == (type == u'M');
        return type == u'N' && v.isInt(); // a number field keeps a whole number whole
    }

private:
    void put(int i, const Value &v)
    {
        // A value of the field's kind is taken as it is, without a converted copy.
        if (holdsKindOf(m_def->typeAt(i), v))
            m_values.data()[i] = v;
        else
            putCoerced(i, m_def->field(i), v);
    }
    void putCoerced(int i, const BoField &f, const Value &v);

    QSharedPointer<const BoTableDef> m_def;
    QList<Value> m_values;
};

// The general empty test of the change log and the record exchange: null, an
// empty or blank text, 0, false, an empty date or date-time, 01.01.0001.
bool isEmptyFieldValue(const Value &v);

} // namespace kita
