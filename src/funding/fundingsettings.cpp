/*
 * Defines the funding settings as one table and adds them to the program's joined setting tables.
 * fundingSettingDefs() builds the table, all() lists its rows through kRows, and kJoined passes
 * that list on. A new setting needs a member in the struct, an initializer here and an entry in
 * kRows.
 */
#include "funding/fundingsettings.h"

namespace kita {

// The table is a local static, built on the first call and shared from then on. Code that runs
// during static initialisation can thus use it whatever the order of the source files.
const FundingSettingDefs &fundingSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString dat = "Daten", kibig = "KIBIGWEB";
    // Designated initializers must follow the order in which the struct declares its members; C++
    // rejects any other order.
    static const FundingSettingDefs d{
        .behindert = setting("txtBehindert", St::Group, "Basisfaktoren", "behindert", "Faktor für Kinder mit Behinderung", Ty::Text, "4,50"),
        .kibigwebuploadurl = setting("txtKiBiGWebUploadURL", St::Workstation, "Allgemein", "KiBiGWebUploadURL", "Adresse des KiBiG.web-Portals",
                Ty::Text, ""),
        .kibigwebexportbisjahresende = setting("chkBisJahresende", St::Group, dat, "KiBiGwebExportBisJahresende", "Bis zum Jahresende",
                Ty::Switch, true),
        .kibigwebexportnurkinder = setting("chbKiBiGwebExportNurKinder", St::System, dat, "KiBiGwebExportNurKinder", "Nur Kinder exportieren"),
        .kindernamenausgeben = setting("chkKeineKindNamen", St::User, kibig, "KinderNamenAusgeben", "Namen der Kinder ausgeben"),
        .personalnamenausgeben = setting("chkKeinePersonalNamen", St::User, kibig, "PersonalNamenAusgeben", "Namen des Personals ausgeben"),
        .schliesszeitenausgeben = setting("chkSchliesszeiten", St::User, kibig, "SchliesszeitenAusgeben", "Schließzeiten ausgeben", Ty::Switch,
                true),
        .zuschussbank = setting("txtZuschussBank", St::Group, "Banken", "Zuschuss", "Konto der Zuschusszahlung", Ty::Text, ""),
        .kfaverzeichnis = setting("txtKfaVerzeichnis", St::User, "Allgemein", "KfaVerzeichnis", "Ordner der Abrechnungsdatei", Ty::Text, ""),
        .kibigwebverzeichnis = setting("txtKiBiGWebVerzeichnis", St::User, "Allgemein", "KiBiGWebVerzeichnis", "Ordner des KiBiG.web-Exports",
                Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef FundingSettingDefs::*kRows[] = {&FundingSettingDefs::behindert,
                                                     &FundingSettingDefs::kibigwebuploadurl,
                                                     &FundingSettingDefs::kibigwebexportbisjahresende,
                                                     &FundingSettingDefs::kibigwebexportnurkinder,
                                                     &FundingSettingDefs::kindernamenausgeben,
                                                     &FundingSettingDefs::personalnamenausgeben,
                                                     &FundingSettingDefs::schliesszeitenausgeben,
                                                     &FundingSettingDefs::zuschussbank,
                                                     &FundingSettingDefs::kfaverzeichnis,
                                                     &FundingSettingDefs::kibigwebverzeichnis};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of FundingSettingDefs once");

// The constant exists for the side effect of its initializer, which joins the table without a call
// from elsewhere; its value is not read, hence the attribute. The lambda leaves fetching the rows
// to joinSettingTables().
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("FundingSettingDefs"), [] { return fundingSettingDefs().all(); });

} // namespace

// The rows come in the order of kRows, as pointers into this object, so they are valid only as
// long as it lives.
QList<const SettingDef *> FundingSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
