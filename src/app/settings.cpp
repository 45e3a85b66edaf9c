/*
 * Turns a declared setting row into a typed value and back. A read fetches the raw text from the
 * store that the row names, and settingFromText then applies the row's type, range, choices and
 * default; a write goes through storeSetting, which tidies the value before the store gets it.
 * SettingStores works on the application's ini objects, ContextStores puts the context's ini files
 * in their place where it has one, and IniRows and IniFileRows serve readers that pick one ini or
 * file themselves. The table registry at the top is separate from this path.
 */
#include "app/settings.h"

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QDir>
#include <QRegularExpression>

namespace kita {

namespace {

// The list is a local static, so it is built on the first call. A table that joins during static
// initialization therefore finds it ready, whichever source file is initialized first.
QList<SettingTable> &registry()
{
    static QList<SettingTable> tables;
    return tables;
}

} // namespace

// Appends without looking for the name, so joining twice lists the table twice. The constant true
// lets a static variable's initializer make the call.
bool joinSettingTables(const QString &name, QList<const SettingDef *> (*rows)())
{
    registry().append({name, rows});
    return true;
}

const QList<SettingTable> &settingTables()
{
    return registry();
}

SettingStores::SettingStores(xapplication *app) : m_app(app) {}

SettingStores::~SettingStores() = default;

xapplication *SettingStores::app() const
{
    // Looked up on every call, so a store set built without an application follows goApp as it
    // stands at the time of use.
    return m_app ? m_app : goApp;
}

const xprofile *SettingStores::profile(SettingStore s) const
{
    xapplication *a = app();
    if (!a)
        return nullptr;
    switch (s) {
    case SettingStore::User:
        return &a->userini;
    case SettingStore::Group:
        return &a->groupini;
    case SettingStore::System:
        return &a->sysini;
    case SettingStore::Workstation:
        return &a->Ini;
    case SettingStore::Fee:
        // Reads and writes both come through here, so they agree on the ini as long as the option
        // is unchanged.
        return opt::beitragsysini.value(*a).toBool() ? &a->sysini : &a->groupini;
    case SettingStore::Client:
        return nullptr;
    }
    return nullptr;
}

QString SettingStores::section(const SettingDef &d) const
{
    // Only a fee row with an empty section is redirected. Without an application the option can't
    // be read, and the empty section is returned as it is.
    if (d.store != SettingStore::Fee || !d.section.isEmpty() || !app())
        return d.section;
    const QString s = opt::beitragsinisect.value(*app()).toString().trimmed();
    return s.isEmpty() ? QStringLiteral("Beitrag") : s;
}

QString SettingStores::text(const SettingDef &d) const
{
    if (d.store == SettingStore::Client) {
        ManDefStore *s = app() ? app()->mandefstore : nullptr;
        return s ? s->GetManDef(d.section, d.key).trimmed() : QString();
    }
    const xprofile *p = profile(d.store);
    // A missing ini reads as "", which settingFromText turns into the row's default; a write in
    // the same state returns false.
    return p ? IniText::get(*p, section(d), d.key) : QString();
}

bool SettingStores::write(const SettingDef &d, const Value &v) const
{
    if (d.store == SettingStore::Client) {
        ManDefStore *s = app() ? app()->mandefstore : nullptr;
        return s && s->setManDef(d.section, d.key, xprofile::setvalue(v));
    }
    const xprofile *p = profile(d.store);
    return p && IniText::set(*p, section(d), d.key, v);
}

QString IniFileRows::text(const SettingDef &d) const
{
    return m_file.isEmpty() ? QString() : ini::Entries::readValue(m_file, d.section, d.key);
}

bool IniFileRows::write(const SettingDef &d, const QString &value) const
{
    return ini::writeValue(m_file, d.section, d.key, value);
}

bool IniFileRows::replace(const SettingDef &d, const QString &expected, const QString &value) const
{
    return ini::Entries::replaceValue(m_file, d.section, d.key, expected, value);
}

std::pair<QString, QString> IniRows::place(const SettingDef &d) const
{
    if (d.store == SettingStore::Client && d.section == u"INI") {
        // Split at the first dot only: "A.B.C" gives section "A" and key "B.C".
        const qsizetype dot = d.key.indexOf(u'.');
        return {d.key.left(dot), d.key.mid(dot + 1)};
    }
    return {d.section.isEmpty() ? m_section : d.section, d.key};
}

bool IniRows::flag(const SettingDef &d) const
{
    return flag(d, d.defaultValue().toBool());
}

bool IniRows::flag(const SettingDef &d, bool def) const
{
    const auto [section, key] = place(d);
    return IniText::getbool(m_ini, section, key, def);
}

QString IniRows::text(const SettingDef &d) const
{
    return text(d, d.defaultValue().toString());
}

QString IniRows::text(const SettingDef &d, const QString &def) const
{
    const auto [section, key] = place(d);
    return IniText::get(m_ini, section, key, def);
}

qint64 IniRows::number(const SettingDef &d) const
{
    return number(d, d.defaultValue().toInt());
}

qint64 IniRows::number(const SettingDef &d, qint64 def) const
{
    const auto [section, key] = place(d);
    // The ini reads numbers as double; the cast cuts a fraction toward zero, so 2.7 becomes 2.
    return qint64(IniText::getnum(m_ini, section, key, double(def)));
}

bool IniRows::write(const SettingDef &d, const Value &v) const
{
    const auto [section, key] = place(d);
    return IniText::set(m_ini, section, key, v);
}

Value settingFromText(const SettingDef &d, const QString &stored)
{
    const Value def = d.defaultValue();
    switch (d.type) {
    case SettingType::Switch:
        // As the ini objects read a switch: "1" on, "0..." off, anything else the default.
        if (stored == u"1")
            return Value(true);
        if (stored.startsWith(u'0'))
            return Value(false);
        return Value(def.toBool());
    case SettingType::Number:
    case SettingType::Colour: {
        // The leading number; a zero or a text that is none reads as missing, as the ini
        // objects have it.
        static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?\\d+"));
        const qint64 n = lead.match(stored).captured().trimmed().toLongLong();
        // With a range of 1 to 31 and a default of 5, "12abc" gives 12, while "45" and "abc" give
        // 5. Digits too long for 64 bits convert to 0 and so give the default too. The default
        // itself is not checked against the range.
        if (n == 0 || (d.max > d.min && (n < d.min || n > d.max)))
            return Value(def.toInt());
        return Value(n);
    }
    case SettingType::Choice: {
        const QString v = stored.trimmed();
        // The match is exact, including case, and a choice that is no longer listed falls back to
        // the default.
        for (const SettingChoice &c : d.choiceList())
            if (c.value == v)
                return Value(v);
        return Value(def.toString());
    }
    case SettingType::Folder:
        // Emptiness is tested first because QDir takes an empty path as the current directory,
        // which would pass the existence test.
        if (stored.isEmpty() || (d.mustExist && !QDir(stored).exists()))
            return Value(def.toString());
        return Value(stored);
    case SettingType::Text:
        break;
    }
    return Value(stored.isEmpty() ? def.toString() : stored);
}

Value settingValue(const SettingDef &d, const SettingStores &stores)
{
    return settingFromText(d, stores.text(d));
}

bool storeSetting(const SettingDef &d, const Value &v, const SettingStores &stores)
{
    // An empty folder keeps the one stored.
    if (d.type == SettingType::Folder && v.toString().trimmed().isEmpty())
        return true;
    // A blank text is written as "", so the next read shows the default again.
    if (d.type == SettingType::Choice || d.type == SettingType::Text || d.type == SettingType::Folder)
        return stores.write(d, Value(v.toString().trimmed()));
    return stores.write(d, v);
}

QString settingLogText(const SettingDef &d, const Value &v)
{
    if (d.type == SettingType::Switch)
        return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    if (d.type == SettingType::Choice && d.logCaptions)
        for (const SettingChoice &c : d.choiceList())
            if (c.value == v.toString())
                return c.caption;
    return v.isNull() ? QString() : v.toString();
}

bool settingFlag(const SettingDef &d)
{
    return settingValue(d).toBool();
}

qint64 settingNumber(const SettingDef &d)
{
    const Value v = settingValue(d);
    // Text and choice rows hold strings, and here the whole string must be a number: "12" gives
    // 12, "12abc" gives 0.
    return v.isString() ? v.toString().toLongLong() : v.toInt();
}

QString settingText(const SettingDef &d)
{
    return settingValue(d).toString();
}

namespace {

// The context's ini of a store kept in one; none for a client's definitions and the fee store.
const IniProfile *contextIni(SettingStore s)
{
    switch (s) {
    case SettingStore::User:
        return &appContext().ini(IniScope::User);
    case SettingStore::Group:
        return &appContext().ini(IniScope::Group);
    case SettingStore::System:
        return &appContext().ini(IniScope::System);
    case SettingStore::Workstation:
        return &appContext().ini(IniScope::Workstation);
    case SettingStore::Client:
    case SettingStore::Fee:
        break;
    }
    return nullptr;
}

} // namespace

QString ContextStores::text(const SettingDef &d) const
{
    const IniProfile *ini = contextIni(d.store);
    // The row's section is used directly, since only fee rows need it worked out and those take
    // the base class path. The call must stay qualified: a plain text(d) would dispatch back here
    // and recurse without end.
    return ini ? IniText::get(*ini, d.section, d.key) : SettingStores::text(d);
}

bool ContextStores::write(const SettingDef &d, const Value &v) const
{
    const IniProfile *ini = contextIni(d.store);
    return ini ? IniText::set(*ini, d.section, d.key, v) : SettingStores::write(d, v);
}

bool contextFlag(const SettingDef &d)
{
    return settingValue(d, ContextStores()).toBool();
}

qint64 contextNumber(const SettingDef &d)
{
    const Value v = settingValue(d, ContextStores());
    return v.isString() ? v.toString().toLongLong() : v.toInt();
}

QString contextText(const SettingDef &d)
{
    return settingValue(d, ContextStores()).toString();
}

bool storeContext(const SettingDef &d, const Value &v)
{
    return storeSetting(d, v, ContextStores());
}

} // namespace kita
