#include "app/xoptions.h"

#include "app/optiondefs.h"
#include "app/xapplication.h"

#include <QDir>

namespace kita {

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
    QStringList out = m_props.keys();
    out.sort();
    return out;
}

void xoptions::read()
{
    if (!m_app)
        return;
    const xapplication &a = *m_app;
    const QString allg = QStringLiteral("Allgemein");
    const QString kal = QStringLiteral("Kalender");
    const QString daten = QStringLiteral("Daten");
    dmeuro = QStringLiteral("Euro");
    currencysymbol = a.groupini.get(allg, QStringLiteral("WaehrungsZeichen"), QStringLiteral("EUR"));
    timeseperator = a.groupini.get(allg, QStringLiteral("ZeitTrennzeichen"), QStringLiteral("D"));
    // Holidays held per client are read with the client (readman of the program).
    if (!feiertagejemandant) {
        mariaehimmelfahrtisfeiertag = a.groupini.getbool(kal, QStringLiteral("MariaeHimmelfahrt"), false);
        tornhalerfriedensfestisfeiertag = a.groupini.getbool(kal, QStringLiteral("Friedensfest"), false);
    }
    wordversion = a.userini.get(allg, QStringLiteral("WinWordVersion"));
    inserttextbsatprompt = a.userini.getbool(allg, QStringLiteral("InsertTextBSAtPrompt"), false);
    adrleerzort = a.userini.getbool(QStringLiteral("Adressen"), QStringLiteral("AdrLeerzOrt"), false);
    const OptionDefs &rows = optionDefs();
    officewordversion = a.userini.get(rows.officeword.section, rows.officeword.key,
                                      rows.officeword.defaultValue().toString());
    officecalcversion = a.userini.get(rows.officecalc.section, rows.officecalc.key,
                                      rows.officecalc.defaultValue().toString());
    showtaskonstart = a.userini.getbool(daten, QStringLiteral("ShowTaskOnStart"), true);
    showtaskonmanchange = a.userini.getbool(daten, QStringLiteral("ShowTaskOnManChange"), false);
    toolbuttoncaptions = a.userini.getbool(rows.toolbarcaption.section, rows.toolbarcaption.key,
                                           rows.toolbarcaption.defaultValue().toBool());
    const SettingDef &dialog = rows.druckerdialog;
    reportpromptprinter = a.userini.getbool(dialog.section, dialog.key, dialog.defaultValue().toBool());
    usedateshortcuts = a.userini.getbool(allg, QStringLiteral("DateShortcuts"), true);
    // A fixed documents folder of the user, else of the workstation, serves every
    // document; else the user's own folder for letters.
    QString fixed = a.userini.get(allg, QStringLiteral("FesterDokumentenPfad"));
    if (fixed.isEmpty())
        fixed = a.Ini.get(allg, QStringLiteral("FesterDokumentenPfad"));
    fixdocpath = !fixed.isEmpty();
    if (fixdocpath) {
        worddocpath = normalizeFolder(a.expandpathvariables(fixed), a.capppath);
    } else {
        const QString own = a.userini.get(rows.dokumente.section, rows.dokumente.key);
        worddocpath = own.isEmpty() ? a.cuserpath + QStringLiteral("docs") + QDir::separator()
                                    : normalizeFolder(a.expandpathvariables(own), a.capppath);
    }
    officedocpath = worddocpath();
    stichtag = a.today();
}

} // namespace kita
