#include "sepa/sepasettings.h"

#include "util/appcontext.h"

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

IniScope scopeOf(SettingStore s)
{
    switch (s) {
    case St::System:
        return IniScope::System;
    case St::Workstation:
        return IniScope::Workstation;
    case St::User:
        return IniScope::User;
    default:
        return IniScope::Group;
    }
}

const IniProfile &iniOf(SettingStore s)
{
    return appContext().ini(scopeOf(s));
}

} // namespace

const SepaSettingDefs &sepaSettingDefs()
{
    // clang-format off
    static const SepaSettingDefs d{
        setting("chbEinzeldateien", St::Group, "SEPA", "Einzeldateien", "Eine Datei je Lastschriftart"),
        setting("txtCreateLocal", St::System, "SEPA", "CreateLocal", "Dateien lokal erstellen", Ty::Text, ""),
        setting("chbProtokollDrucken", St::Group, "SEPA", "ProtokollDrucken", "Protokoll drucken"),
        setting("txtSEPAPfadKopie", St::Group, "SEPA", "SEPAPfadKopie", "Kopie der SEPA-Dateien in Ordner", Ty::Text, ""),
        setting("txtDateiname", St::Group, "SEPA", "Dateiname", "Dateiname der SEPA-Dateien", Ty::Text, ""),
        setting("txtPAINVersion", St::Group, "SEPA", "PAINVersion", "PAIN-Version", Ty::Text, ""),
        setting("txtVorausTage", St::Group, "SEPA", "VorausTage", "Tage vor Fälligkeit", Ty::Text, ""),
        setting("txtVorlaufTage", St::Group, "SEPA", "VorlaufTage", "Vorlauftage", Ty::Text, ""),
        setting("txtAdressenVZ", St::Group, "SEPA", "AdressenVZ", "Verwendungszweck der Adresslastschriften", Ty::Text, ""),
        setting("txtAutoNumParam", St::System, "SEPA", "AutoNumParam", "Schema der Mandatsfolgenummern", Ty::Text, ""),
        setting("txtSRZSenderId2", St::System, "SEPA", "SRZSenderId2", "Absenderkennung (Bankleitzahl 2)", Ty::Text, ""),
        setting("txtSRZSenderId48", St::System, "SEPA", "SRZSenderId48", "Absenderkennung (Bankleitzahl 4 und 8)", Ty::Text, ""),
        setting("txtSRZSenderId5", St::System, "SEPA", "SRZSenderId5", "Absenderkennung (Bankleitzahl 5)", Ty::Text, ""),
        setting("txtSRZSenderId69", St::System, "SEPA", "SRZSenderId69", "Absenderkennung (Bankleitzahl 6 und 9)", Ty::Text, ""),
        setting("txtSRZSenderId7", St::System, "SEPA", "SRZSenderId7", "Absenderkennung (Bankleitzahl 7)", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

QList<const SettingDef *> SepaSettingDefs::all() const
{
    return {&einzeldateien, &createlocal,   &protokolldrucken, &sepapfadkopie, &dateiname,
            &painversion,   &voraustage,    &vorlauftage,      &adressenvz,    &autonumparam,
            &srzsenderid2,  &srzsenderid48, &srzsenderid5,     &srzsenderid69, &srzsenderid7};
}

QString sepaText(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    QString v = iniOf(d.store).get(d.section, d.key).trimmed();
    for (auto s = further.begin(); v.isEmpty() && s != further.end(); ++s)
        v = iniOf(*s).get(d.section, d.key).trimmed();
    return v;
}

bool sepaFlag(const SettingDef &d)
{
    return iniOf(d.store).getbool(d.section, d.key, d.def.toBool());
}

bool storeSepa(const SettingDef &d, const Value &v)
{
    return iniOf(d.store).set(d.section, d.key, v);
}

} // namespace kita
