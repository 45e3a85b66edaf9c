#include "admin/forms/admincommands.h"

#include "admin/allclients.h"
#include "admin/anonymise.h"
#include "admin/bankdatacheck.h"
#include "admin/conversioncommands.h"
#include "admin/cutperiods.h"
#include "admin/dateshift.h"
#include "admin/dayplans.h"
#include "admin/debtorpool.h"
#include "admin/forms/debtorpoolimport.h"
#include "admin/forms/statdirectoryimport.h"
#include "admin/fullchilddata.h"
#include "admin/inidiff.h"
#include "admin/repairscommands.h"
#include "admin/resets.h"
#include "reports/templatefunctions.h"
#include "reports/xreport.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDate>
#include <tuple>

namespace kita {

void installAdminCommands(const CommandSink &add, xmandant &man)
{
    // The maintainers rebuild the statistics office's directory of facilities from its workbook.
    add(
        QStringLiteral("importStatAdressenXLS"), [](const QList<Value> &) { return importStatAdressenXLS(); },
        QStringLiteral("Statistikverzeichnis der Einrichtungen aus Exceltabelle importieren"));
    // The administrator refills the pool of free debtor numbers from the per-client list
    // of the program folder, or adds the numbers a workbook marks free.
    add(
        QStringLiteral("ImportVKHMDebNr"), [](const QList<Value> &) { return ImportVKHMDebNr(); },
        QStringLiteral("Freie Debitorennummern aus FreieDebitorennummern.csv übernehmen"));
    add(
        QStringLiteral("importFenwyrDebNr"), [](const QList<Value> &) { return importFenwyrDebNr(); },
        QStringLiteral("Freie Debitorennummern aus Exceltabelle importieren"));
    // The administrator keeps the bank directory in its list.
    add(
        QStringLiteral("sysdliblz"),
        [](const QList<Value> &) {
            formsRegistry().doform(QStringLiteral("sysdliblz"));
            return true;
        },
        QStringLiteral("Liste der Banken"));
    // The maintainers rebuild the directory of postcodes and towns from its workbook.
    add(
        QStringLiteral("importPLZOrt"), [](const QList<Value> &) { return importPLZOrt(); },
        QStringLiteral("Postleitzahlen und Orte aus Exceltabelle importieren"));
    // Fee amounts of a backup set appended to the open client, for a client set up anew.
    add(
        QStringLiteral("importbartbetrxml"), [](const QList<Value> &) { return importbartbetrxml(); },
        QStringLiteral("Beitragssätze aus einer Datensicherung übernehmen"));
    // An evaluation over employments hands its rows to the day and week plans of the
    // time recording; the action closes the cursor, so the evaluation prints nothing.
    reportActions().add(QStringLiteral("setTagesWochenPlanAusAnstellung"),
                        [](xreport &r, const QList<Value> &) {
                            return setTagesWochenPlanAusAnstellung(r.creportalias, appContext().now());
                        });
    // Data sheets and letters that print facility, child, guardians, payer, booking and
    // fee agreement together take one flat row per child from the contract data.
    reportActions().add(QStringLiteral("createFullKindDatenCursor"), [](xreport &r, const QList<Value> &) {
        return createFullKindDatenCursor(r.creportalias, globals().gdstichtag);
    });
    // Support compares the children's long texts with those of an older copy of the data.
    add(
        QStringLiteral("compareKindMemos"),
        [](const QList<Value> &) {
            compareKindMemos();
            return true;
        },
        QStringLiteral("Langtexte der Kinder mit einer Kopie vergleichen"));
    // The payments menu checks the addresses' bank data; the prompt fills missing bank
    // names and compares the system configuration with an older copy.
    add(
        QStringLiteral("validateBankverbindungen"),
        [](const QList<Value> &) {
            validateBankverbindungen();
            return true;
        },
        QStringLiteral("Bankverbindungsdaten überprüfen und korrigieren"));
    add(
        QStringLiteral("setAllBankNamen"),
        [](const QList<Value> &) {
            setAllBankNamen();
            return true;
        },
        QStringLiteral("Fehlende Banknamen aus dem Bankleitzahlenverzeichnis setzen"));
    add(
        QStringLiteral("diffSysIni"), [](const QList<Value> &) { return diffSysIni(); },
        QStringLiteral("Konfigurationsdatei mit einer älteren vergleichen"));
    // The upkeep repairs: each lists what it would change and asks before it changes it.
    for (const RepairCommand &c : repairCommands(man))
        add(c.name, c.run, c.description);
    // The resets empty parts of the active client's data so that they can be entered again.
    for (const RepairCommand &c : resetCommands())
        add(c.name, c.run, c.description);
    // The administrator cuts a client's periods at a date and moves a test client's dates
    // by a year; each run asks, backs the client up and lists what it did.
    const auto dateArg = [](const QList<Value> &args, const QString &command) -> QDate {
        const Value v = args.value(0);
        QDate d = v.isDate() ? v.toDate() : QDate();
        for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")})
            if (!d.isValid())
                d = QDate::fromString(v.toString().trimmed(), format);
        if (!d.isValid())
            MsgErr(QStringLiteral("Bitte geben Sie ein gültiges Datum an, z. B. %1(\"01.09.2025\").")
                       .arg(command));
        return d;
    };
    add(
        QStringLiteral("clearBuchungen"),
        [dateArg](const QList<Value> &args) {
            const QDate d = dateArg(args, QStringLiteral("clearBuchungen"));
            return d.isValid() && clearBuchungen(d);
        },
        QStringLiteral("Zeiträume der Kinder und Beitragsvereinbarungen ab einem Datum kürzen"));
    add(
        QStringLiteral("clearAnstellungen"),
        [dateArg](const QList<Value> &args) {
            const QDate d = dateArg(args, QStringLiteral("clearAnstellungen"));
            return d.isValid() && clearAnstellungen(d);
        },
        QStringLiteral("Zeiträume des Personals und Termine ab einem Datum kürzen"));
    for (const auto &[name, run, text] :
         {std::tuple{"datumpluseinJahr", &datumpluseinJahr, "Alle Datumswerte um ein Jahr erhöhen"},
          std::tuple{"datumkindpluseinJahr", &datumkindpluseinJahr,
                     "Alle Datumswerte der Kinder um ein Jahr erhöhen"},
          std::tuple{"datumminuseinJahr", &datumminuseinJahr, "Alle Datumswerte um ein Jahr verringern"},
          std::tuple{"datummabminuseinJahr", &datummabminuseinJahr,
                     "Alle Datumswerte des Personals um ein Jahr verringern"}})
        add(
            QString::fromLatin1(name), [run](const QList<Value> &) { return run(); },
            QString::fromUtf8(text));
    // Older data of many clients at once, each client asked for, backed up and listed.
    for (const auto &[name, run, text] :
         {std::tuple{"convertAllToVersion5", &convertAllToVersion5,
                     "Beitragsdaten aller Mandanten in die Version 5 konvertieren"},
          std::tuple{"convertToVersion501", &convertToVersion501,
                     "Beitragsdaten der Mandanten der Gruppe in die Version 4.5 konvertieren"},
          std::tuple{"convertDunvelToVersion5", &convertDunvelToVersion5,
                     "Beitragsvereinbarungen der Mandanten ab Nummer 2 in die Version 5 konvertieren"},
          std::tuple{"convertAllToVersion6", &convertAllToVersion6,
                     "Gruppenzuordnungen aller Mandanten in die Version 6 konvertieren"},
          std::tuple{"updatebelegungen", &updatebelegungen,
                     "Zeitklassen der Belegungen aller Mandanten neu berechnen"},
          std::tuple{"updateVersion4", &updateVersion4Clients,
                     "Belegungen und Beitragssätze aller Mandanten auf dem SQL-Server auf die Version 4 "
                     "aktualisieren"},
          std::tuple{"updateDataToVersion721", &createVertragsEbene,
                     "Verträge der Kinder ohne Vertrag aus den Aufnahmedaten anlegen"}})
        add(
            QString::fromLatin1(name), [run](const QList<Value> &) { return run(); },
            QString::fromUtf8(text));
    // A demonstration copy of a client: invented persons, towns and area codes.
    add(
        QStringLiteral("fakeDaten"), [](const QList<Value> &) { return fakeDaten(); },
        QStringLiteral("Kinder und Adressen des Mandanten durch erfundene Daten ersetzen"));
    const auto textArg = [](const QList<Value> &args, int i) {
        return i < args.size() ? typetostr(args.at(i)).trimmed() : QString();
    };
    add(
        QStringLiteral("setMADOrt"),
        [textArg](const QList<Value> &args) {
            return setMADOrt(textArg(args, 0), textArg(args, 1), textArg(args, 2));
        },
        QStringLiteral(
            "Einen Ort in den Daten des Mandanten ersetzen: setMADOrt(\"Alt\", \"PLZ\", \"Neu\")"));
    add(
        QStringLiteral("setMADTel"),
        [textArg](const QList<Value> &args) { return setMADTel(textArg(args, 0), textArg(args, 1)); },
        QStringLiteral(
            "Eine Vorwahl in den Telefonnummern des Mandanten ersetzen: setMADTel(\"Alt\", \"Neu\")"));
    // Upkeep over the clients of the group.
    add(
        QStringLiteral("cleanAllData"), [](const QList<Value> &) { return cleanAllData(); },
        QStringLiteral("Datenbereinigung aller Mandanten der Gruppe"));
    add(
        QStringLiteral("repairFerienbuchungen2025"),
        [](const QList<Value> &args) {
            return repairFerienbuchungen2025(!args.isEmpty() && args.at(0).toBool());
        },
        QStringLiteral("Falsch gesetzte Herbstferien 2025 in den Buchungen aller Mandanten korrigieren"));
    // createNewBartBetrSets("31.03.2020", "01.07.2020", "*ESSEN*")
    add(
        QStringLiteral("createNewBartBetrSets"),
        [](const QList<Value> &args) {
            const auto date = [&args](int i) {
                const Value v = args.value(i);
                return v.isDate() ? v.toDate()
                                  : QDate::fromString(typetostr(v).trimmed(), QStringLiteral("dd.MM.yyyy"));
            };
            return createNewBartBetrSets(date(0), date(1),
                                         args.size() > 2 ? typetostr(args.at(2)) : QString());
        },
        QStringLiteral("Beitragssätze aller Mandanten ab einem neuen Datum fortführen"));
    add(
        QStringLiteral("updateSelvaroM"), [](const QList<Value> &) { return updateSelvaroM(); },
        QStringLiteral("Buchungszeitkategorien und Aufnahmedaten des Mandanten aktualisieren"));
    add(
        QStringLiteral("updateAllSelvaroM"), [](const QList<Value> &) { return updateAllSelvaroM(); },
        QStringLiteral("Buchungszeitkategorien und Aufnahmedaten aller Mandanten der Gruppe aktualisieren"));
}

} // namespace kita
