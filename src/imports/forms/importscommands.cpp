#include "imports/forms/importscommands.h"

#include "imports/brechtal.h"
#include "imports/datevdebtors.h"
#include "imports/forms/divaprorun.h"
#include "imports/forms/easykidrun.h"
#include "imports/forms/importrun.h"
#include "imports/forms/kindgenericrun.h"
#include "imports/forms/nupianrun.h"
#include "imports/forms/sapimportsrun.h"
#include "imports/forms/sarnowrun.h"
#include "imports/forms/setuprun.h"
#include "imports/forms/windivarun.h"
#include "imports/halvik.h"
#include "imports/korvaaddresses.h"
#include "imports/pkfad.h"
#include "imports/sapgpexport.h"
#include "imports/sapgpimport.h"
#include "imports/sapstaff.h"
#include "imports/staffnumbers.h"
#include "util/strings.h"

namespace kita {

void installImportCommands(const CommandSinks &to)
{
    // The children of a spreadsheet template, as the import bars and the prompt call it:
    // importGen(["-" for open registrations][, "attribute;columns"]).
    to.command(
        QStringLiteral("importGen"),
        [](const QList<Value> &args) {
            return importGen(args.value(0).toString().trimmed(), args.value(1).toString());
        },
        QStringLiteral("Kinder aus Exceltabelle importieren"));
    // The template of that import with the columns it reads, for the user to fill.
    to.command(
        QStringLiteral("importGenVorlage"), [](const QList<Value> &) { return importGenVorlage(); },
        QStringLiteral("Vorlage für den Kinderimport speichern"));
    // The city's SAP staff files: importJvl_SAP_PERSONAL(lBatch, lSilent, group) from a chosen
    // file, importJvl_SAP_PERSONALDIR(lSilent, group) from the import folder, and the batch
    // job "import:sap:PERSONAL:<group>:<batch id>" silently over the group's clients.
    to.command(
        QStringLiteral("importJvl_SAP_PERSONAL"),
        [](const QList<Value> &a) {
            return importJvl_SAP_PERSONAL(istrue(a.value(0)), istrue(a.value(1)), a.value(2).toInt());
        },
        QStringLiteral("Personaldaten aus SAP importieren"));
    to.command(
        QStringLiteral("importJvl_SAP_PERSONALDIR"),
        [](const QList<Value> &a) {
            return importJvl_SAP_PERSONALDIR(istrue(a.value(0)), a.value(1).toInt());
        },
        QStringLiteral("Personaldaten aus dem SAP-Importordner importieren"));
    to.command(
        QStringLiteral("importBatchSAP"),
        [](const QList<Value> &a) {
            return importBatchSAP(a.value(0).toString(), a.value(1).toInt(), a.value(2).toString());
        },
        QStringLiteral("Import aus SAP als Batch-Auftrag"));
    to.batchJob(QStringLiteral("import"), QStringLiteral("sap"), QString(),
                [](const QString &id, int group, const QString &batchid) {
                    return importBatchSAP(id, group, batchid);
                });
    to.command(
        QStringLiteral("importKinderDaten"), [](const QList<Value> &) { return importKinderDaten(); },
        QStringLiteral("Kinder mit Namen, Anschrift und Geburtsdatum aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importKinderDatenVorlage"),
        [](const QList<Value> &) { return importKinderDatenVorlage(); },
        QStringLiteral("Vorlage für die Kinderliste speichern"));
    // The children of a DATEV debtor list, from the folder and file of the system ini's
    // [ImportDATEV] section, as a configurable import entry calls it.
    to.command(
        QStringLiteral("importdatevdeb"), [](const QList<Value> &) { return importdatevdeb(); },
        QStringLiteral("Kinder aus DATEV-Debitorenliste importieren"));
    // The midday-care registrations of a town's primary schools: the school year, the
    // holiday days of a period chosen in a dialog (importFBSarnow(["SF"])), the staff
    // functions, and the older workbook of one sheet per school.
    to.command(
        QStringLiteral("importMBSarnow"), [](const QList<Value> &) { return importMBSarnow(); },
        QStringLiteral("Mittagsbetreuung aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importFBSarnow"),
        [](const QList<Value> &args) { return importFBSarnow(args.value(0).toString().trimmed()); },
        QStringLiteral("Ferienbetreuung aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importSarnowMabFun"), [](const QList<Value> &) { return importSarnowMabFun(); },
        QStringLiteral("Funktionen der Mitarbeiter aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importMBSarnowAlt"), [](const QList<Value> &) { return importMBSarnowAlt(); },
        QStringLiteral("Mittagsbetreuung aus der Arbeitsmappe MBSarnow.xlsx importieren"));
    // The city's SAP fee contracts (children, payers, fee agreements) into the active client,
    // under both names the import entries know it by, and the city's facilities as clients.
    for (const char *name : {"importJvlSAP", "importJvl_SAP_GPINITIAL"})
        to.command(
            QString::fromLatin1(name), [](const QList<Value> &) { return importJvlSAP(); },
            QStringLiteral("Kinder und Beitragsvereinbarungen aus SAP importieren"));
    to.command(
        QStringLiteral("importJvl_MAN"), [](const QList<Value> &) { return importJvl_MAN(); },
        QStringLiteral("Mandanten aus der Einrichtungstabelle der Stadt anlegen"));
    // A municipality's online registrations from the import folder "Brechtal".
    to.command(
        QStringLiteral("importBrechtal"), [](const QList<Value> &) { return importBrechtal(); },
        QStringLiteral("Anmeldungen aus dem Importordner Brechtal importieren"));
    // Another operator's midday-care children from a spreadsheet the user chooses.
    to.command(
        QStringLiteral("importMBHalvik"), [](const QList<Value> &) { return importMBHalvik(); },
        QStringLiteral("Mittagsbetreuung aus Halvik-Tabelle importieren"));
    // The children of the finance system KORVA's address export, chosen by the user.
    to.command(
        QStringLiteral("importKORVAAdr"), [](const QList<Value> &) { return importKORVAAdr(); },
        QStringLiteral("Kinder aus KORVA-Adressexport importieren"));
    // The PK and object numbers kept in the children's waiting-list notes into their vouchers.
    to.command(
        QStringLiteral("convertInfoToPKObj"), [](const QList<Value> &) { return convertInfoToPKObj(); },
        QStringLiteral("PK- und Objektnummern aus dem Info-Feld in die Beitragsbelege übernehmen"));
    // The staff numbers of payroll and personnel systems, as configured import entries call them.
    to.command(
        QStringLiteral("importqtspers"), [](const QList<Value> &) { return importqtspers(); },
        QStringLiteral("Personal-IDs aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importVKHPNr"), [](const QList<Value> &) { return importVKHPNr(); },
        QStringLiteral("Personalnummern je Einrichtung aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importGenMab"), [](const QList<Value> &) { return importGenMab(); },
        QStringLiteral("Personal aus Exceltabelle importieren"));
    // The other programs' exports a facility comes with: WinDIVA's children (in one of its
    // import modes, importWK(["SN"|"MVTF"|"WKTraeger"|"TBQ"|"Batch"])), staff and clients,
    // and EasyKid's children with the district's fee catalogue.
    to.command(
        QStringLiteral("importWK"),
        [](const QList<Value> &args) { return importWK(args.value(0).toString().trimmed()); },
        QStringLiteral("Kinder aus WinDIVA-Tabelle importieren"));
    to.command(
        QStringLiteral("importWKPers"), [](const QList<Value> &) { return importWKPers(); },
        QStringLiteral("Personal aus WinDIVA-Exceltabelle importieren"));
    to.command(
        QStringLiteral("importWKMandanten"), [](const QList<Value> &) { return importWKMandanten(); },
        QStringLiteral("Mandanten aus WinDIVA-Tabelle anlegen"));
    // The change-over of an operator's facilities from Nupian's children and staff files.
    to.command(
        QStringLiteral("importNupian"), [](const QList<Value> &) { return importNupian(); },
        QStringLiteral("Kinder und Personal aus Nupian-Tabellen importieren"));
    to.command(
        QStringLiteral("importEK"), [](const QList<Value> &) { return importEK(); },
        QStringLiteral("Kinder aus EasyKid-Tabelle importieren"));
    // EasyKid's maintenance run from the administrator's prompt.
    to.command(
        QStringLiteral("updateimportEK"), [](const QList<Value> &) { return updateImportEK(); },
        QStringLiteral("Geschwisterordnung und Mandatsdaten aus EasyKid-Tabelle setzen"));
    // The setting up of an operator's clients and users from their templates.
    to.command(
        QStringLiteral("importGenMan"), [](const QList<Value> &) { return importGenMan(); },
        QStringLiteral("Mandanten aus Exceltabelle importieren"));
    to.command(
        QStringLiteral("importGenUser"), [](const QList<Value> &) { return importGenUser(); },
        QStringLiteral("Programmbenutzer aus Exceltabelle importieren"));
    // The city's SAP link for the fee payers: the payers without business partner out to
    // SAP, as a configured entry calls it (exportJvl_SAP_GP(.F., .F., 0) for the active
    // client, (.T., .F., <group>) for a client group), and SAP's answer back, one file or
    // the import folder; the batch jobs "export:sap:GP:<group>:<id>" and
    // "import:sap:GP:<group>:<id>" (through importBatchSAP) run them silently.
    to.command(
        QStringLiteral("exportJvl_SAP_GP"),
        [](const QList<Value> &args) {
            return exportJvl_SAP_GP(args.value(0).toBool(), args.value(1).toBool(), args.value(2).toInt());
        },
        QStringLiteral("Beitragszahler ohne Geschäftspartnernummer an SAP exportieren"));
    to.command(
        QStringLiteral("importJvl_SAP_GP"),
        [](const QList<Value> &args) { return importJvl_SAP_GP(args.value(0).toBool()); },
        QStringLiteral("Geschäftspartnerdaten aus SAP importieren"));
    to.command(
        QStringLiteral("importJvl_SAP_GPDIR"),
        [](const QList<Value> &args) { return importJvl_SAP_GPDIR(args.value(0).toBool()); },
        QStringLiteral("Geschäftspartnerdaten aus dem SAP-Importordner importieren"));
    to.batchJob(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("GP"),
                [](const QString &id, int group, const QString &batchid) {
                    return exportBatchSAP(id, group, batchid);
                });
    // The one-time migration of facilities from a DivaPro database, run by the administrator.
    to.command(
        QStringLiteral("divaProEinrichten"), [](const QList<Value> &) { return divaProEinrichten(); },
        QStringLiteral("Verbindung und Mandanten der DivaPro-Übernahme einrichten"));
    to.command(
        QStringLiteral("importDivaPro"), [](const QList<Value> &) { return importDivaPro(); },
        QStringLiteral("Einrichtungen aus einer DivaPro-Datenbank übernehmen"));
}

} // namespace kita
