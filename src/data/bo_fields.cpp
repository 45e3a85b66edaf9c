/*
 * Builds an object's field table, answers questions about fields and keys from it, and fills
 * records from caller text or a cursor. A declaration sets the row count first, then the rows,
 * then finalizes. Lookups of type and length try the declared table and fall back to the stored
 * table's fields. Declared tables may be shared between objects through a process-wide map, so the
 * methods here that change one call detachDef() first.
 */
#include "data/bo.h"
#include "data/bo_p.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/session.h"
#include "util/strings.h"

#include <QHash>
#include <QWeakPointer>
#include <cstring>

// The field table of a business object and what it tells about fields and keys, and its
// values put from a caller's text or a cursor.

namespace kita {

void xbo::settabledefdimension(int count)
{
    if (count > 0) {
        detachDef();
        m_def->resize(count);
    }
}

// Rows count from 1, and a row outside the dimension set before is ignored. The stored table must
// already be known here, because the decimals come from it and not from the declaration.
void xbo::settabledef(int row, const QString &name, QChar type, int width, const QString &status,
                      const QString &label)
{
    if (row < 1 || row > m_def->fieldCount())
        return;
    detachDef();
    BoField f = m_def->field(row - 1);
    f.name = name.trimmed().toLower();
    f.type = type.toUpper();
    f.width = width;
    const int si = m_store->indexOf(f.name);
    if (si >= 0)
        f.decimals = m_store->field(si).decimals;
    // A null status keeps what the row already has, while an empty but non-null one overwrites it.
    if (!status.isNull())
        f.status = status;
    const QString n = name.trimmed();
    // Without a label the caption is the trimmed name with its first letter raised: "ort" gives
    // "Ort". The rest keeps the caller's case, although f.name is lower case.
    f.label = label.isEmpty() ? (n.isEmpty() ? n : n.left(1).toUpper() + n.mid(1)) : label;
    m_def->set(row - 1, f);
}

// Gives the first field and the audit fields the status "-", overriding what their rows declared;
// it therefore has to run after the last settabledef(). Tables without the five-column layout are
// left alone.
void xbo::finalizetabledef()
{
    if (m_def->columns() != 5)
        return;
    detachDef();
    static const QStringList audit = {QStringLiteral("aendat"), QStringLiteral("aenuser"),
                                      QStringLiteral("anldat"), QStringLiteral("anluser"),
                                      QStringLiteral("mnr")};
    for (int i = 0; i < m_def->fieldCount(); ++i) {
        BoField f = m_def->field(i);
        if (i == 0 || audit.contains(f.name)) {
            f.status = QStringLiteral("-");
            m_def->set(i, f);
        }
    }
}

// An unknown field comes back as the trimmed text passed in, so a message can still name it.
QString xbo::getfieldname(const QString &field) const
{
    const int i = m_def->indexOf(field);
    if (i < 0)
        return field.trimmed();
    const BoField &f = m_def->field(i);
    return (m_def->columns() == 5 && !f.label.isEmpty()) ? f.label : f.name;
}

QString xbo::getfieldname(int position) const
{
    if (position < 1 || position > m_def->fieldCount())
        return QString();
    const BoField &f = m_def->field(position - 1);
    return (m_def->columns() == 5 && !f.label.isEmpty()) ? f.label : f.name;
}

Record xbo::createdsobject() const
{
    // On local tables the record carries every stored field, declared or not.
    return Record(m_store->fieldCount() > 0 ? QSharedPointer<const BoTableDef>(m_store)
                                            : QSharedPointer<const BoTableDef>(m_def));
}

void xbo::emptyds(Record &record) const
{
    for (const BoField &f : m_def->fields())
        record.set(f.name, Value::emptyOf(f.type));
}

// Fields missing from either record are skipped. With mode 1 an empty source value leaves the
// target's as it is; with mode 2 a target field that is empty stays empty, whatever the source
// holds.
void xbo::copyds(const Record &source, Record &target, int mode) const
{
    for (const BoField &f : m_def->fields()) {
        if (!source.has(f.name) || !target.has(f.name))
            continue;
        const Value v = source.value(f.name);
        if (mode == 1 && isEmptyFieldValue(v))
            continue;
        if (mode == 2 && isEmptyFieldValue(target.value(f.name)))
            continue;
        target.set(f.name, v);
    }
}

QChar xbo::getkeytype() const
{
    return ckeytype.isEmpty() ? QChar(u'U') : ckeytype.at(0);
}

QChar xbo::getfieldtype(const QString &field) const
{
    int i = m_def->indexOf(field);
    if (i >= 0)
        return m_def->field(i).type;
    i = m_store->indexOf(field);
    return i >= 0 ? m_store->field(i).type : QChar(u'U');
}

int xbo::getfieldlen(const QString &field) const
{
    int i = m_def->indexOf(field);
    if (i >= 0)
        return m_def->field(i).width;
    i = m_store->indexOf(field);
    return i >= 0 ? m_store->field(i).width : 0;
}

// Only text given for a numeric key is converted, to a whole number: "12" becomes 12. Other keys
// pass through unchanged.
Value xbo::transformkey(const Value &key) const
{
    const QChar t = getkeytype();
    if ((t == u'N' || t == u'I') && key.isString())
        return Value(qint64(strtotype(key, u'I').toInt()));
    return key;
}

// An empty field name means the key's own type. In mode "o" every value is accepted; on local
// tables an unknown type ('U') refuses every value.
bool xbo::keyiscompatible(const Value &value, const QString &field) const
{
    if (cmode == u"o")
        return true;
    const QChar t = field.isEmpty() ? getkeytype() : getfieldtype(field);
    switch (t.unicode()) {
    case 'C':
    case 'M':
        return value.isString();
    case 'N':
    case 'I':
    case 'Y':
        return value.isNumeric();
    case 'D':
        return value.isDate();
    case 'T':
        return value.isDateTime();
    case 'L':
        return value.isBool();
    default:
        return false;
    }
}

bool xbo::isactiverecord(const Value &key) const
{
    if (!lactive)
        return false;
    // Numbers are compared by value, so an integer 5 matches a key held as 5.0.
    if (vkey.isNumeric() && key.isNumeric())
        return vkey.toDouble() == key.toDouble();
    return vkey == key;
}

bool xbo::serverAssignsKey() const
{
    return bodetail::onServer(cmode) && bodetail::modeStarts(cautokeymode, u'E');
}

// Null and blank text count as no key; the number 0 is a key like any other.
bool xbo::isKeyEmpty(const Value &key) const
{
    return key.isNull() || (key.isString() && key.toString().trimmed().isEmpty());
}

namespace {

// A declared field table depends on its rows and the stored table only: every object of
// a class that opens the table declares the same one. It is built once per stored table
// and shared; an object that changes its table afterwards copies it first.
struct DeclaredDef
{
    // Copies the rows but only the pointers to their texts, so those texts must outlive the map,
    // as string constants do.
    QList<TableDefRow> rows;
    // Weak, so that an entry does not keep a closed table's fields alive and an address used again
    // can be told from the old table.
    QWeakPointer<BoTableDef> store;
    QSharedPointer<BoTableDef> def;
};

// Null matches only null, not "": the two differ for a status, where null keeps the row's value
// and "" replaces it.
bool sameText(const char *a, const char *b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool sameRows(const QList<TableDefRow> &kept, const TableDefRow *rows, int count)
{
    if (kept.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const TableDefRow &a = kept.at(i), &b = rows[i];
        if (a.type != b.type || a.width != b.width || !sameText(a.name, b.name) ||
            !sameText(a.status, b.status) || !sameText(a.label, b.label))
            return false;
    }
    return true;
}

// By the stored table's field table; the rows' texts are the classes' own constants.
QHash<const BoTableDef *, QList<DeclaredDef>> &declaredDefs()
{
    static QHash<const BoTableDef *, QList<DeclaredDef>> defs;
    return defs;
}

} // namespace

void settabledefrows(xbo &bo, const TableDefRow *rows, int count)
{
    // Only a table opened through its kept shape is shared: its fields stay as they are.
    const bool shared = count > 0 && bo.m_shape && bo.m_store == bo.m_shape->fields;
    // The pointer into the map stays valid to the end because nothing called in between adds an
    // entry to it.
    QList<DeclaredDef> *kept = shared ? &declaredDefs()[bo.m_store.data()] : nullptr;
    if (kept) {
        for (const DeclaredDef &d : std::as_const(*kept))
            if (d.store.toStrongRef() == bo.m_store && sameRows(d.rows, rows, count)) {
                bo.m_def = d.def;
                // Marks the table as borrowed, so a later change by this object copies it instead
                // of altering it for the others.
                bo.m_defShared = true;
                return;
            }
    }
    // On a miss the table is built row by row; a table borrowed earlier is detached before the
    // first change.
    bo.settabledefdimension(count);
    for (int i = 0; i < count; ++i)
        bo.settabledef(i + 1, QString::fromLatin1(rows[i].name), QChar(rows[i].type), rows[i].width,
                       QString::fromUtf8(rows[i].status), QString::fromUtf8(rows[i].label));
    bo.finalizetabledef();
    if (!kept)
        return;
    // Entries of a stored table that has gone (a new shape at the same address) go too.
    kept->removeIf([](const DeclaredDef &d) { return d.store.isNull(); });
    // Appended only once finalized, so that a later hit takes a complete table and needs no
    // further step. From here on the builder is a sharer too, hence the flag below.
    kept->append({QList<TableDefRow>(rows, rows + count), bo.m_store.toWeakRef(), bo.m_def});
    bo.m_defShared = true;
}

// Takes name=value pairs separated by "|". The first character is dropped whatever it is:
// "|ort=Wien|plz=1010" sets ort and plz. A name without "=" sets an empty value, a value ends at a
// second "=", and names not in both the field table and ds are skipped.
void xbo::setcallervalues(const QString &text)
{
    ensure();
    const QStringList items = text.mid(1).split(u'|');
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const QStringList parts = item.split(u'=');
        const QString name = parts.value(0).trimmed().toLower();
        const QString value = parts.value(1).trimmed();
        if (!m_def->contains(name) || !ds.has(name))
            continue;
        ds.set(name, strtotype(Value(value), getfieldtype(name)));
    }
}

// Without an open session, an existing cursor or a row in it, the record stays untouched; so does
// each field for which the cursor has no column.
void xbo::cursortods(Record &record, const QString &cursorName) const
{
    // Cursors are tables of the session's local connection, whatever the source.
    Session *s = dataEnv().session;
    Connection *c = (s && s->isOpen()) ? &s->connection() : nullptr;
    const QString q = cursor::qualified(cursorName);
    if (!c || q.isEmpty() || !cursor::exists(*c, cursorName))
        return;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT * FROM ") + q + QStringLiteral(" LIMIT 1"), {}, r) || r.isEmpty())
        return;
    for (const BoField &f : m_def->fields()) {
        const int ci = r.columnIndex(f.name);
        if (ci < 0 || !record.has(f.name))
            continue;
        Value v = r.rows.at(0).at(ci);
        if (f.type == u'D') {
            const QDate d = v.isDate() ? v.toDate() : strtotype(v, u'D').toDate();
            // An invalid date and 1 January of year 1 both count as no date and are stored as an
            // empty one.
            record.set(f.name, (!d.isValid() || d == QDate(1, 1, 1)) ? Value(QDate()) : Value(d));
            continue;
        }
        // A logical field may arrive as a number; any value but 0 becomes true.
        if (f.type == u'L' && v.isNumeric())
            v = Value(v.toDouble() != 0);
        record.set(f.name, v);
    }
}

// The base formats by the value alone; field is there for overrides that treat certain fields
// differently.
QString xbo::formatfieldvalue(const QString &field, const Value &value)
{
    Q_UNUSED(field);
    return typetodispstr(value);
}

} // namespace kita
