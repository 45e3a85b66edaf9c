#include "app/appsettings.h"

namespace kita {

const AppSettingDefs &appSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString dat = "Daten", all = "Allgemein";
    static const AppSettingDefs d{
        .rechnungen = setting("txtRechnungen", St::System, dat, "Rechnungen", "Rechnungen (OFF: ausgeschaltet)", Ty::Text, ""),
        .essen = setting("txtEssen", St::System, dat, "Essen", "Essen (ON: eingeschaltet)", Ty::Text, ""),
        .singledb = setting("txtSingleDB", St::System, all, "SingleDB", "Eine Datenbank für alle Mandanten (ON)", Ty::Text, ""),
        .singlesd = setting("txtSingleSD", St::System, all, "SingleSD", "Gemeinsame Stammdaten der Mandanten (ON)", Ty::Text, ""),
        .mailserver = setting("txtMailServer", St::System, "EMail", "MailServer", "Mailserver", Ty::Text, ""),
        .rahmenanzeigen = setting("chbRahmenAnzeigen", St::User, all, "RahmenAnzeigen", "Rahmen um das aktive Eingabefeld", Ty::Switch, true),
        .xrechnungbibliothek = setting("txtXRechnungBibliothek", St::System, "XRechnung", "Bibliothek", "Bibliothek der elektronischen Rechnungen",
                Ty::Text, ""),
        .dokuframework = setting("txtDokuFramework", St::System, "Dokumentation", "Framework", "Hilfe des Rahmenprogramms", Ty::Text, ""),
        .dokuprogramm = setting("txtDokuProgramm", St::System, "Dokumentation", "Programm", "Hilfe des Programms", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef AppSettingDefs::*kRows[] = {&AppSettingDefs::rechnungen,
                                                 &AppSettingDefs::essen,
                                                 &AppSettingDefs::singledb,
                                                 &AppSettingDefs::singlesd,
                                                 &AppSettingDefs::mailserver,
                                                 &AppSettingDefs::rahmenanzeigen,
                                                 &AppSettingDefs::xrechnungbibliothek,
                                                 &AppSettingDefs::dokuframework,
                                                 &AppSettingDefs::dokuprogramm};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of AppSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("AppSettingDefs"), [] { return appSettingDefs().all(); });

} // namespace

QList<const SettingDef *> AppSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

QString IniStores::text(const SettingDef &d) const
{
    return m_ini.get(d.section, d.key);
}

bool IniStores::write(const SettingDef &d, const Value &v) const
{
    return m_ini.set(d.section, d.key, v);
}

bool settingOn(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toString().trimmed().toUpper() == u"ON";
}

bool settingOff(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toString().trimmed().toUpper() == u"OFF";
}

} // namespace kita
