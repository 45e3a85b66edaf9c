#pragma once

#include "app/feeprocedures.h"
#include "app/settings.h"

namespace kita {

class IniProfile;

// The entries of the fee store that the billing run and the exporter base read and the options
// dialog does not show, one row each; the rows it shows are those of optionDefs(). An exporter
// declares its own switches here, so that the store, the default and the round trip are the
// table's. The billing run's entries of other stores are rows here too.
struct ExportSettingDefs
{
    // The billing run.
    SettingDef testdebitorennrinreferenz, setexternpositionasbezahlt, belegnroffset, beitragsemailfeld;
    // The collection assistant and the SEPA exporter: the purpose a run proposes (a stored one
    // is fixed, the assistant's field then locked) and the end-to-end id of a debit.
    SettingDef exportvorsepa, hidefaellig, setbezahltbeils, fixverwendungszweck, endtoendidformat;
    // The fee types' fixed booking months.
    SettingDef fixbuchungsmonate, fixferienbuchungsmonate;
    // The exporter base.
    SettingDef abrperiodeconnchar, debitornrjekind, kindalsdebitor, belegnrprojahr, belegnrjemandant,
        vorhandenebelegnummernignorieren, elternbeitragszuschussverrechnen, exportdebitoren,
        externedebitorenausschliessen, debitorenausschliessen, debitorenausschliessengroesser,
        debitorenausschliessenkleiner, debitorennrstellen, positionjekostenstelle, belegnrstellen,
        lfdnrstellen, extaufbz, exportallbasisbz, extbzfadjeadress, pruefefadnrbereich, japrefix, wbzprefix,
        extprefix, seperateexternbuchungen, externfadnrvon, externfadnrbis;
    // The debtor numbers.
    SettingDef debitornummernvergeben, debitornummernpool, debitornummernpooljemandant, debitornummernmuster,
        debitornristkindid, subversion, debitornummernglobal, debitorennrzusatz, resetfadnummern,
        debitornummernincrement;
    // The KORVA export.
    SettingDef buchungstextformat, buchungstext2format, buchungstextformatessen, kassenzeichen, jafadaufbz,
        veranlagungkitajahr, veranlagungnachfaelligkeit, sachkontenlaenge, setfadofbz,
        korvaeinrichtungsnummerjebereich;
    // The addison export.
    SettingDef belegnummernsetzen, buchungsdateiname, addisoneinzelbuchungen, exportonlygutschriftausgleich;
    // The H&H HKR export.
    SettingDef plusminusseparat, objektstellen, exportmandat;
    // The hmd-FBASC export.
    SettingDef belegnrformat, lsbuchungmitdebitor, lsbuchungbeginntmitdebitornr, debitorensachkonten;
    // The SAP-PSCD export (its booking text is the row "Buchungstextformat" above).
    SettingDef sappscdhauptvorgangsprefix;
    // The invoice export's pattern of document numbers, the standard export's accounts of
    // differences (separated by commas or semicolons).
    SettingDef belegnrmuster, differenzkonten;
    // The customer-account numbers of the city's accounting: the range agreed with the town's
    // cash office, kept in the client group's ini and edited in the client settings (their
    // rows there are these).
    SettingDef pknrfirst, pknrlast, pknrnext;
    // The fee export dialog's choices, the user's: every client, and their files joined.
    SettingDef allemandanten, dateienzusammenfassen;
    // [Daten] of the user, else of the system: the folder of the variable fees' import file.
    SettingDef importvariablebeitraegepfad;
    // [Beitragsexport] of the user: the folder a repeated amounts' export was written to last.
    SettingDef reexportverzeichnis;

    QList<const SettingDef *> all() const;
};

const ExportSettingDefs &exportSettingDefs();

// The fee store of a run that has chosen its ini and section itself: rows of the fee store are
// read and written there, every other row as the running program keeps it.
class FeeSectionStores : public SettingStores
{
public:
    FeeSectionStores(const IniProfile &ini, const QString &section) : m_ini(ini), m_section(section) {}
    QString text(const SettingDef &d) const override;
    bool write(const SettingDef &d, const Value &v) const override;

private:
    const IniProfile &m_ini;
    QString m_section;
};

// A row's value where the exporter gives the default of its own procedure.
bool feeSwitch(const SettingDef &d, const SettingStores &stores, bool classDefault);
// An export switch of the options, on while not stored as the procedure's row has it.
bool procedureSwitch(ExportSwitch s, const SettingStores &stores, const QString &procedure);
QString feeText(const SettingDef &d, const SettingStores &stores, const QString &classDefault);
qint64 feeNumber(const SettingDef &d, const SettingStores &stores);
qint64 feeNumber(const SettingDef &d, const SettingStores &stores, qint64 classDefault);

} // namespace kita
