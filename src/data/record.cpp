#include "data/record.h"

#include "util/strings.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kita {

Q_LOGGING_CATEGORY(lcData, "kita.data")

namespace {

void logMissingField(const BoTableDef *def, const QString &name)
{
    if (!def)
        qCCritical(lcData, "Feld \"%s\" in einem Datensatz ohne Felder", qUtf8Printable(name));
    else
        qCCritical(lcData, "Feld \"%s\" fehlt im Datensatz (%s)", qUtf8Printable(name),
                   qUtf8Printable(def->names().join(u',')));
}

} // namespace

namespace {

// The length and the characters at either end: field names that share these are few
// (each costs one more slot looked at), and the whole name is compared anyway.
size_t nameHash(QStringView name)
{
    const qsizetype n = name.size();
    quint64 h = quint64(n);
    if (n > 0) {
        const quint64 head = name[0].unicode() | quint64(name[n > 1 ? 1 : 0].unicode()) << 16;
        const quint64 tail = name[n - 1].unicode() | quint64(name[n > 1 ? n - 2 : 0].unicode()) << 16;
        h ^= head << 8 ^ tail << 32;
    }
    // Spread over the low bits the slot is taken from.
    return size_t((h * 0x9E3779B97F4A7C15ULL) >> 32);
}

} // namespace

int BoTableDef::find(QStringView name) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        const int at = m_slots[i];
        if (at < 0)
            return -1;
        const QString &n = m_fields.at(at).name;
        if (n.size() == name.size() &&
            std::memcmp(n.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0)
            return at;
    }
}

void BoTableDef::place(int i)
{
    const QString &name = m_fields.at(i).name;
    if (size_t(m_placed + 1) * 2 > m_slots.size()) {
        // Grown to hold twice the fields again; the fields placed so far in their order.
        size_t n = 8;
        while (n < size_t(m_fields.size()) * 2)
            n *= 2;
        std::vector<int> old(n, -1);
        old.swap(m_slots);
        m_placed = 0;
        for (const int at : old)
            if (at >= 0 && at != i)
                place(at);
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t k = nameHash(name) & mask;; k = (k + 1) & mask) {
        int &at = m_slots[k];
        if (at < 0) {
            at = i;
            ++m_placed;
            return;
        }
        if (m_fields.at(at).name == name) {
            at = i;
            return;
        }
    }
}

namespace {

// Where a field name written in the program's text was found last, by the table's number
// and where the name's characters lie: such a name (a literal) never changes, and a
// business object's fields are set and read by literal names, each for every row. (The
// program makes no text over characters it does not own, which would look the same.)
struct LiteralPlace
{
    quint64 table = 0; // 0: the slot is free
    const QChar *chars = nullptr;
    qsizetype size = 0;
    int at = -1;
};
thread_local LiteralPlace t_literals[64];

std::atomic<quint64> g_tableNumbers{0};

LiteralPlace &literalSlot(quint64 table, const QChar *chars)
{
    const quint64 h = (quint64(quintptr(chars)) >> 1 ^ table * 0x9E3779B97F4A7C15ULL) * 0xFF51AFD7ED558CCDULL;
    return t_literals[(h >> 58) & 63];
}

} // namespace

void BoTableDef::renumber()
{
    m_number = g_tableNumbers.fetch_add(1, std::memory_order_relaxed) + 1;
}

int BoTableDef::indexOf(const QString &name) const
{
    // A literal's characters are not the text's own (it holds no data block); such a
    // name found before is taken from where it was found.
    const bool literal = !name.data_ptr().isMutable() && !name.isEmpty();
    if (literal) {
        const LiteralPlace &p = literalSlot(m_number, name.constData());
        if (p.table == m_number && p.chars == name.constData() && p.size == name.size())
            return p.at;
    }
    int at = find(name);
    if (at < 0)
        at = findUnstored(name);
    if (literal)
        literalSlot(m_number, name.constData()) = {m_number, name.constData(), name.size(), at};
    return at;
}

int BoTableDef::findUnstored(const QString &name) const
{
    // A name already in the stored form is missing: asked for fields a table may lack
    // (stamps, client number) with every record written, it is not copied to look again.
    if (std::none_of(name.cbegin(), name.cend(),
                     [](QChar c) { return c.isSpace() || c.isSurrogate() || c.toLower() != c; }))
        return -1;
    return find(name.trimmed().toLower());
}

QStringList BoTableDef::names() const
{
    QStringList out;
    out.reserve(m_fields.size());
    for (const BoField &f : m_fields)
        out << f.name;
    return out;
}

void BoTableDef::clear()
{
    renumber();
    m_fields.clear();
    m_kinds.clear();
    m_slots.clear();
    m_placed = 0;
    m_columns = 3;
}

void BoTableDef::append(const BoField &f)
{
    renumber();
    BoField g = f;
    g.name = g.name.trimmed().toLower();
    g.type = g.type.toUpper();
    m_fields.append(g);
    m_kinds.push_back({g.type, g.width});
    place(int(m_fields.size()) - 1);
}

void BoTableDef::resize(int n)
{
    renumber();
    m_fields = QList<BoField>(qMax(0, n));
    m_kinds.assign(size_t(m_fields.size()), {BoField().type, BoField().width});
    m_columns = 5;
    reindex();
}

void BoTableDef::set(int row, const BoField &f)
{
    renumber();
    if (row < 0 || row >= m_fields.size())
        return;
    BoField g = f;
    g.name = g.name.trimmed().toLower();
    g.type = g.type.toUpper();
    m_fields[row] = g;
    m_kinds[size_t(row)] = {g.type, g.width};
    reindex();
}

void BoTableDef::reindex()
{
    m_slots.clear();
    m_placed = 0;
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_fields.at(i).name.isEmpty() && find(m_fields.at(i).name) < 0)
            place(i);
}

Record::Record(QSharedPointer<const BoTableDef> def) : m_def(std::move(def))
{
    clear();
}

Value Record::value(const QString &name) const
{
    const int i = m_def ? m_def->indexOf(name) : -1;
    if (i < 0) {
        logMissingField(m_def.data(), name);
        return Value();
    }
    return m_values.at(i);
}

Value Record::valueOr(const QString &name, const Value &fallback) const
{
    const int i = m_def ? m_def->indexOf(name) : -1;
    return i < 0 ? fallback : m_values.at(i);
}

bool Record::set(const QString &name, const Value &v)
{
    const int i = m_def ? m_def->indexOf(name) : -1;
    if (i < 0) {
        logMissingField(m_def.data(), name);
        return false;
    }
    put(i, v);
    return true;
}

void Record::putCoerced(int i, const BoField &f, const Value &v)
{
    m_values[i] = coerce(f, v);
}

void Record::clear()
{
    if (!m_def) {
        m_values.clear();
        return;
    }
    const QList<BoField> &fields = m_def->fields();
    // A record of its own is emptied where it is, for every new row of a run.
    if (m_values.size() == fields.size() && m_values.isDetached()) {
        Value *v = m_values.data();
        for (int i = 0; i < int(fields.size()); ++i) {
            const QChar type = m_def->typeAt(i);
            // A value of the field's kind is emptied where it is (a number field's whole
            // number becomes the empty decimal, as a new record holds it).
            if (holdsKindOf(type, v[i]) && (type != u'N' || v[i].isDouble()))
                v[i].clearInKind();
            else
                v[i] = Value::emptyOf(type);
        }
        return;
    }
    m_values.clear();
    m_values.reserve(fields.size());
    for (const BoField &f : fields)
        m_values.append(Value::emptyOf(f.type));
}

Value Record::coerce(const BoField &f, const Value &v)
{
    const QChar have = v.type();
    switch (f.type.unicode()) {
    case 'C':
        if (have == u'C')
            return v;
        if (have == u'M')
            return Value(v.toString());
        break;
    case 'M':
        if (have == u'M')
            return v;
        if (have == u'C')
            return Value::memo(v.toString());
        if (v.isNull())
            return Value::memo(QString());
        return Value::memo(strtotype(v, u'C').toString());
    case 'N':
        // Whole numbers stay whole; decimals are kept as they are (never rounded).
        if (have == u'N' || have == u'I')
            return v;
        if (have == u'Y')
            return Value(v.toMoney().toDouble());
        break;
    default:
        if (have == f.type)
            return v;
        break;
    }
    if (v.isNull())
        return Value::emptyOf(f.type);
    return strtotype(v, f.type);
}

bool isEmptyFieldValue(const Value &v)
{
    if (v.isDate()) {
        const QDate d = v.toDate();
        return !d.isValid() || d == QDate(1, 1, 1);
    }
    if (v.isDateTime()) {
        const QDateTime t = v.toDateTime();
        return !t.isValid() || t.date() == QDate(1, 1, 1);
    }
    return isempty(v);
}

} // namespace kita
