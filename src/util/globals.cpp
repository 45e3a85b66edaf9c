/*
 * Keeps the program-wide variables and data objects that are found by name. Globals serves a fixed
 * set from typed members and all others from a hash; names are trimmed and lowered before the
 * lookup. DataObject holds ordered fields with a hash of positions beside them. globals() picks
 * the installed store or the built-in one, and the free functions at the end work on whichever
 * store is current at the time of the call.
 */
#include "util/globals.h"

namespace kita {

namespace {

enum class Fixed { None, Stichtag, StichtagBis, LfdNr, LastPage, Referent, RefLabel, Message };

// Expects a name already trimmed and in lower case. Another fixed variable needs an entry here and
// a case in both value() and setValue().
Fixed fixedOf(const QString &lowerName)
{
    static const QHash<QString, Fixed> names = {
        {QStringLiteral("gdstichtag"), Fixed::Stichtag},
        {QStringLiteral("gdstichtagbis"), Fixed::StichtagBis},
        {QStringLiteral("gnlfdnr"), Fixed::LfdNr},
        {QStringLiteral("gllastpage"), Fixed::LastPage},
        {QStringLiteral("gcreferent"), Fixed::Referent},
        {QStringLiteral("gcreflabel"), Fixed::RefLabel},
        {QStringLiteral("gcmessage"), Fixed::Message},
    };
    return names.value(lowerName, Fixed::None);
}

// A date variable takes dates, date-times (their day) and null (the empty date).
bool toDateValue(const Value &v, QDate &out)
{
    // Null clears the date. A value of another type returns false and leaves the old date in
    // place.
    if (v.isNull()) {
        out = QDate();
        return true;
    }
    if (v.isDate() || v.isDateTime()) {
        out = v.toDate();
        return true;
    }
    return false;
}

// Writing cannot declare the variable: an empty slot is refused. Null is accepted and leaves the
// slot declared.
bool toTextValue(const Value &v, std::optional<QString> &slot)
{
    if (!slot)
        return false; // not declared at present
    if (!v.isString() && !v.isNull())
        return false;
    slot = v.toString();
    return true;
}

Globals &builtIn()
{
    static Globals store;
    return store;
}

// Returns a reference to the pointer so that setGlobals and ScopedGlobals can assign through it.
// Null stands for the built-in store.
Globals *&current()
{
    static Globals *store = nullptr;
    return store;
}

} // namespace

bool Globals::value(const QString &name, Value &out) const
{
    const QString key = name.trimmed().toLower();
    // An undeclared slot counts as no variable at all, so out stays untouched and the caller gets
    // false.
    auto optional = [&out](const std::optional<QString> &slot) {
        if (!slot)
            return false;
        out = Value(*slot);
        return true;
    };
    switch (fixedOf(key)) {
    case Fixed::Stichtag:
        out = Value(gdstichtag);
        return true;
    case Fixed::StichtagBis:
        out = Value(gdstichtagbis);
        return true;
    case Fixed::LfdNr:
        out = Value(gnlfdnr);
        return true;
    case Fixed::LastPage:
        out = Value(gllastpage);
        return true;
    case Fixed::Referent:
        return optional(gcreferent);
    case Fixed::RefLabel:
        return optional(gcreflabel);
    case Fixed::Message:
        return optional(gcMessage);
    case Fixed::None:
        break;
    }
    const auto it = m_extra.constFind(key);
    if (it == m_extra.constEnd())
        return false;
    out = *it;
    return true;
}

// Asks for presence, not content: a declared variable holding null exists.
bool Globals::exists(const QString &name) const
{
    Value ignored;
    return value(name, ignored);
}

bool Globals::setValue(const QString &name, const Value &v)
{
    const QString key = name.trimmed().toLower();
    switch (fixedOf(key)) {
    case Fixed::Stichtag:
        return toDateValue(v, gdstichtag);
    case Fixed::StichtagBis:
        return toDateValue(v, gdstichtagbis);
    case Fixed::LfdNr:
        if (!v.isNumeric())
            return false;
        gnlfdnr = v.toInt();
        return true;
    case Fixed::LastPage:
        if (!v.isBool())
            return false;
        gllastpage = v.toBool();
        return true;
    case Fixed::Referent:
        return toTextValue(v, gcreferent);
    case Fixed::RefLabel:
        return toTextValue(v, gcreflabel);
    case Fixed::Message:
        return toTextValue(v, gcMessage);
    case Fixed::None:
        break;
    }
    // Extra variables have no fixed type and take any value, but must have been declared first.
    const auto it = m_extra.find(key);
    if (it == m_extra.end())
        return false;
    *it = v;
    return true;
}

bool Globals::declare(const QString &name, const Value &v)
{
    const QString key = name.trimmed().toLower();
    // Fixed names are refused by name alone, so "gcreferent" cannot be declared here even while
    // its slot is empty.
    if (key.isEmpty() || fixedOf(key) != Fixed::None)
        return false;
    m_extra.insert(key, v);
    return true;
}

// Touches extra variables only; a fixed or unknown name has no effect.
void Globals::release(const QString &name)
{
    m_extra.remove(name.trimmed().toLower());
}

QStringList Globals::declaredNames() const
{
    QStringList names = m_extra.keys();
    // The hash has no stable order, so the names are sorted.
    names.sort();
    return names;
}

void DataObject::addProperty(const QString &name, const Value &v)
{
    const QString key = name.trimmed().toLower();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        // A repeated name replaces the value but keeps the field's position and first spelling.
        m_fields[*it].second = v;
        return;
    }
    // The size before the append is the new field's position: the third field gets 2. Fields are
    // never removed one by one, so stored positions stay valid.
    m_index.insert(key, int(m_fields.size()));
    m_fields.append({name.trimmed(), v});
}

bool DataObject::property(const QString &name, Value &out) const
{
    const auto it = m_index.constFind(name.trimmed().toLower());
    if (it == m_index.constEnd())
        return false;
    out = m_fields.at(*it).second;
    return true;
}

Value DataObject::value(const QString &name) const
{
    Value v;
    // On an unknown name property() leaves v alone, so the null it started with is returned.
    property(name, v);
    return v;
}

bool DataObject::setProperty(const QString &name, const Value &v)
{
    const auto it = m_index.constFind(name.trimmed().toLower());
    if (it == m_index.constEnd())
        return false;
    m_fields[*it].second = v;
    return true;
}

QStringList DataObject::names() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.first;
    return out;
}

DataObject &Globals::createObject(const QString &name)
{
    DataObject &o = m_objects[name.trimmed().toLower()];
    // Clears the fields of an earlier object of that name. The returned reference points into
    // m_objects, so do not hold it across creating or releasing objects.
    o = DataObject();
    return o;
}

DataObject *Globals::object(const QString &name)
{
    const auto it = m_objects.find(name.trimmed().toLower());
    return it == m_objects.end() ? nullptr : &*it;
}

const DataObject *Globals::object(const QString &name) const
{
    const auto it = m_objects.constFind(name.trimmed().toLower());
    return it == m_objects.constEnd() ? nullptr : &*it;
}

void Globals::releaseObject(const QString &name)
{
    m_objects.remove(name.trimmed().toLower());
}

Globals &globals()
{
    Globals *store = current();
    return store ? *store : builtIn();
}

void setGlobals(Globals *store)
{
    current() = store;
}

// The old pointer is saved before it is replaced. Guards may be nested, but must end in reverse
// order, or an earlier store comes back too soon.
ScopedGlobals::ScopedGlobals(Globals *store) : m_previous(current())
{
    current() = store;
}

ScopedGlobals::~ScopedGlobals()
{
    current() = m_previous;
}

void resetlfdnr()
{
    globals().gnlfdnr = 0;
}

qint64 getlfdnr()
{
    // Raises first, then returns: after resetlfdnr() the first call gives 1.
    return ++globals().gnlfdnr;
}

void SetLastPage()
{
    globals().gllastpage = true;
}

void ResetLastPage()
{
    globals().gllastpage = false;
}

void InitSpecialTags()
{
    Globals &g = globals();
    // Assigning even an empty text fills the optional, which is what makes the variable readable
    // and writable by name.
    g.gcreferent = QString();
    g.gcreflabel = QString();
}

void prepareSpecialTags(const QString &area)
{
    // Referent tags need nothing per row at present; the hook stays so that runs
    // over rows keep their shape when they do.
    Q_UNUSED(area);
}

void ReleaseSpecialTags()
{
    Globals &g = globals();
    // Emptying the slots makes value() and setValue() fail for both names again; gcMessage is left
    // as it is.
    g.gcreferent.reset();
    g.gcreflabel.reset();
}

} // namespace kita
