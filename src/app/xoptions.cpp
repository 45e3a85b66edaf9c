/*
 * Keeps the registry behind the options object and fills the options from the ini files. Each
 * property enters itself in m_props when it is constructed, so value, setvalue and names work on
 * the same objects that the program reaches as plain members. read copies the settings from the
 * ini objects of m_app into them, so a later change in an ini shows only after another read.
 */
#include "app/xoptions.h"

#include "app/appsettings.h"
#include "app/optiondefs.h"
#include "app/xapplication.h"

#include <QDir>

namespace kita {

// Runs while the derived Opt is still under construction, so it only stores the pointer and calls
// nothing on it. The name goes in as given while lookups lower-case theirs, so it has to be
// lower-case already. A name registered twice leads to the later property.
xoptions::Property::Property(xoptions *owner, const char *name)
{
    owner->m_props.insert(QString::fromLatin1(name), this);
}

xoptions::Property::~Property() = default;

template <> void xoptions::Opt<bool>::assign(const Value &v)
{
    m_v = v.toBool();
}
template <> void xoptions::Opt<QString>::assign(const Value &v)
{
    m_v = v.isNull() ? QString() : v.toString().trimmed();
}
template <> void xoptions::Opt<qint64>::assign(const Value &v)
{
    m_v = v.toInt();
}
template <> void xoptions::Opt<QDate>::assign(const Value &v)
{
    m_v = v.toDate();
}

xoptions::xoptions(xapplication *app) : m_app(app) {}

xoptions::~xoptions() = default;

Value xoptions::value(const QString &name) const
{
    const Property *p = m_props.value(name.toLower());
    return p ? p->value() : Value();
}

// Goes through the virtual assign, so the property converts the value to its own type.
bool xoptions::setvalue(const QString &name, const Value &v)
{
    Property *p = m_props.value(name.toLower());
    if (!p)
        return false;
    p->assign(v);
    return true;
}

QStringList xoptions::names() const
{
    // A QHash has no fixed order, so the names are sorted to give the same list each time.
    QStringList out = m_props.keys();
    out.sort();
    return out;
}

void xoptions::readsystemholidays(bool withGroup)
{
    const SettingStores stores(m_app);
    // The system's switch where it holds one, else the group's where that does, else the
    // system's default.
    auto holiday = [&stores, withGroup](const SettingDef &system, const SettingDef &group) {
        // With withGroup, an empty system and a group holding "1" give true; a system holding "0"
        // wins over that group, as "0" is a stored text.
        const bool older = withGroup && stores.text(system).isEmpty() && !stores.text(group).isEmpty();
        return settingValue(older ? group : system, stores).toBool();
    };
    const AppSettingDefs &d = appSettingDefs();
    mariaehimmelfahrtisfeiertag = holiday(d.mariaehimmelfahrt, d.mariaehimmelfahrtgruppe);
    tornhalerfriedensfestisfeiertag = holiday(d.friedensfest, d.friedensfestgruppe);
}

void xoptions::read()
{
    if (!m_app)
        return;
    const xapplication &a = *m_app;
    dmeuro = QStringLiteral("Euro");
    const AppSettingDefs &app = appSettingDefs();
    // A text of the row as the ini keeps it, the row's default where none is stored; a switch alike.
    auto text = [](const xprofile &ini, const SettingDef &d) {
        return IniRows(ini).text(d, d.def.toString());
    };
    auto flag = [](const xprofile &ini, const SettingDef &d) { return IniRows(ini).flag(d, d.def.toBool()); };
    currencysymbol = text(a.groupini, app.waehrungszeichen);
    timeseperator = text(a.groupini, app.zeittrennzeichen);
    // Holidays held per client are read with the client (readman of the program).
    if (!feiertagejemandant)
        readsystemholidays(true);
    wordversion = text(a.userini, app.winwordversion);
    inserttextbsatprompt = flag(a.userini, app.inserttextbsatprompt);
    adrleerzort = flag(a.userini, app.adrleerzort);
    const OptionDefs &rows = optionDefs();
    officewordversion = IniRows(a.userini).text(rows.officeword, rows.officeword.defaultValue().toString());
    officecalcversion = IniRows(a.userini).text(rows.officecalc, rows.officecalc.defaultValue().toString());
    showtaskonstart = flag(a.userini, app.showtaskonstart);
    showtaskonmanchange = flag(a.userini, app.showtaskonmanchange);
    toolbuttoncaptions =
        IniRows(a.userini).flag(rows.toolbarcaption, rows.toolbarcaption.defaultValue().toBool());
    const SettingDef &dialog = rows.druckerdialog;
    reportpromptprinter = IniRows(a.userini).flag(dialog, dialog.defaultValue().toBool());
    usedateshortcuts = flag(a.userini, app.dateshortcuts);
    // A fixed documents folder of the user, else of the workstation, serves every
    // document; else the user's own folder for letters.
    const SettingDef &fixedrow = appSettingDefs().festerdokumentenpfad;
    // An empty text as default tells "not set" apart, which lets the workstation's ini be asked
    // next and fixdocpath be derived from the result.
    QString fixed = IniRows(a.userini).text(fixedrow, QString());
    if (fixed.isEmpty())
        fixed = IniRows(a.Ini).text(fixedrow, QString());
    fixdocpath = !fixed.isEmpty();
    if (fixdocpath) {
        worddocpath = normalizeFolder(a.expandpathvariables(fixed), a.capppath);
    } else {
        const QString own = IniRows(a.userini).text(rows.dokumente, QString());
        // cuserpath is joined without a separator of its own, so it has to end with one.
        worddocpath = own.isEmpty() ? a.cuserpath + QStringLiteral("docs") + QDir::separator()
                                    : normalizeFolder(a.expandpathvariables(own), a.capppath);
    }
    // The call operator hands over the plain text. Assigning the property itself would pick the
    // deleted copy assignment. worddocpath must be settled by now.
    officedocpath = worddocpath();
    stichtag = a.today();
}

} // namespace kita
