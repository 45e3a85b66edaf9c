/*
 * Maps command names to the repairs they start, and carries out one of them, the numbering of
 * addresses, in client after client. The lambda of an entry turns the loose argument list into
 * typed parameters, calls the repair and reduces its outcome to a bool. Building the list runs no
 * repair; work begins when an entry's run is called. Entries that scan clients hold man by
 * reference, so the list must not be used after that object is gone.
 */
#include "admin/repairscommands.h"

#include "admin/debtorrepairs.h"
#include "admin/feechangefinder.h"
#include "admin/refchecks.h"
#include "admin/repairsfees.h"
#include "admin/repairsregistry.h"
#include "users/xmandant.h"
#include "util/messages.h"

namespace kita {

namespace {

// A missing argument reads as 0 instead of stopping the command, so the called repair has to cope
// with 0. Typed with 12 alone, combineBeitragsarten receives (12, 0), and planCombineBeitragsarten
// turns that down because the second number is not positive.
qint64 intArg(const QList<Value> &args, int i)
{
    return i < args.size() ? args.at(i).toInt() : 0;
}

// Text counterpart of intArg: a missing argument becomes an empty string. For repairMerkmale an
// empty name matches no pick list, so the call ends with the message about an unknown list.
QString textArg(const QList<Value> &args, int i)
{
    return i < args.size() ? args.at(i).toString() : QString();
}

// NothingFound and Declined count as success like Done: the command did its job even if no row
// needed a change or the user answered no. Just a missing right and a failed run give false.
bool done(const RepairOutcome &r)
{
    return r.status != RepairStatus::NoRight && r.status != RepairStatus::Failed;
}

// Wraps a repair that takes no parameters; arguments typed after its name are ignored. The
// function is copied into the closure, so the entry stays usable after this call has returned.
RepairCommand command(const char *name, const QString &description, std::function<RepairOutcome()> run)
{
    return RepairCommand{QString::fromLatin1(name), description,
                         [run](const QList<Value> &) { return done(run()); }};
}

} // namespace

bool setAllAdrIDs(xmandant &man)
{
    // Asked before the scan starts, so that a user without the right gets one message and no
    // client is visited.
    if (!hasRepairRight())
        return false;
    // Every client of the installation, whatever group is active.
    const bool filter = man.lgroupfilteron;
    // The flag belongs to man and outlasts this call, so its former value is put back after the
    // loop. A return added in between would leave the group filter switched off for later scans.
    man.lgroupfilteron = false;
    int clients = 0;
    int ids = 0;
    bool ok = true;
    while (man.scanmandanten(QString(), true)) {
        ++clients;
        // Planned anew in each pass, because the plan takes no client parameter and depends on the
        // client the scan has reached.
        RepairPlan plan = planAdrIDs();
        plan.title += QStringLiteral(": ") + man.getmanname();
        // With many clients, a message for each would have to be clicked away. Clients with
        // nothing to change stay silent, the closing text of the plan is dropped below, and one
        // total follows after the loop.
        plan.quietWhenNone = true;
        plan.doneText = nullptr;
        const RepairOutcome r = runRepair(plan);
        ids += r.changes;
        // A failure is remembered but does not end the scan. Each client has its own runRepair and
        // so its own transaction: if the third client fails, the changes of the first two stay and
        // the fourth is still handled.
        ok = ok && r.status != RepairStatus::Failed;
    }
    man.lgroupfilteron = filter;
    MsgInfo(QString::number(clients) + QStringLiteral(" Mandanten aktualisiert\n") + QString::number(ids) +
            QStringLiteral(" Adress-IDs gesetzt"));
    return ok;
}

// Entries made with command() take no arguments; those built by hand either read arguments,
// capture man, or call a function that does not return a RepairOutcome and so cannot pass through
// done().
QList<RepairCommand> repairCommands(xmandant &man)
{
    QList<RepairCommand> list;
    list << command("repairExtBZahlerFadNr",
                    QStringLiteral("Debitorennummern externer Beitragszahler auf den Belegen korrigieren"),
                    repairExtBZahlerFadNr);
    list << RepairCommand{
        QStringLiteral("updateDebitorennummernbereiche"),
        QStringLiteral("Debitorennummernbereiche um eine Stelle erweitern"),
        [](const QList<Value> &args) { return done(updateDebitorennummernbereiche(int(intArg(args, 0)))); }};
    list << RepairCommand{QStringLiteral("setAllAdrIDs"),
                          QStringLiteral("Fehlende Adress-IDs in allen Mandanten setzen"),
                          [&man](const QList<Value> &) { return setAllAdrIDs(man); }};
    list << command("createkindandmabid", QStringLiteral("IDs für Kinder und Mitarbeiter neu vergeben"),
                    createkindandmabid);
    list << command("setKinderIds", QStringLiteral("Fehlende und doppelte Kind-IDs vergeben"), setKinderIds);
    list << command("setFADAsKinderIds", QStringLiteral("FAD-Nummern als Kind-IDs setzen"),
                    setFADAsKinderIds);
    list << command("resetFADNummern", QStringLiteral("FAD-Nummern des Mandanten zurücksetzen"),
                    resetFADNummern);
    list << command("shiftFADNummern", QStringLiteral("FAD-Nummern des Mandanten mit 10 multiplizieren"),
                    shiftFADNummern);
    // The order of the numbers decides which type survives: (12, 15) moves everything from 12 to
    // 15 and deletes 12.
    list << RepairCommand{QStringLiteral("combineBeitragsarten"),
                          QStringLiteral("Beitragsart mit einer anderen zusammenführen"),
                          [](const QList<Value> &args) {
                              return done(combineBeitragsarten(intArg(args, 0), intArg(args, 1)));
                          }};
    list << RepairCommand{
        QStringLiteral("repairBeitragsSchemen"),
        QStringLiteral("Beitragsschema der Belege in allen Mandanten der Gruppe korrigieren"),
        [&man](const QList<Value> &) {
            // The returned number of rows is no success flag, since 0 also means that nothing had
            // to be corrected. It is therefore not turned into the result; the user sees it in the
            // closing message.
            repairBeitragsSchemen(man);
            return true;
        }};
    list << command("repairBBelege",
                    QStringLiteral("Gültigkeit der Monatsbelege aller Mandanten korrigieren"), repairBBelege);
    // The lambda is needed because repairLBBelege has a parameter; true keeps its messages on, as
    // suits a command called by hand.
    list << command("repairLBBelege", QStringLiteral("Gültigkeit der Monatsbelege des Mandanten korrigieren"),
                    [] { return repairLBBelege(true); });
    list << command("deleteBadReferences", QStringLiteral("Fehlerhafte Datenreferenzen entfernen"),
                    deleteBadReferences);
    list << command("repairErzBer", QStringLiteral("Kennzeichen der Erziehungsberechtigten korrigieren"),
                    repairErzBer);
    list << command("repairBuchungsreferenzen",
                    QStringLiteral("Buchungen dem Mandanten ihres Kindes zuordnen"),
                    repairBuchungsreferenzen);
    list << RepairCommand{QStringLiteral("updateArchivDateiPfad"),
                          QStringLiteral("Archivpfade auf eine neue Einrichtungsnummer umstellen"),
                          [](const QList<Value> &args) {
                              return done(updateArchivDateiPfad(textArg(args, 0), textArg(args, 1)));
                          }};
    list << command("updateFuehrungszeugnisAusFunktionen",
                    QStringLiteral("Datum des Führungszeugnisses aus den Funktionen übernehmen"),
                    updateFuehrungszeugnisAusFunktionen);
    list << RepairCommand{QStringLiteral("testArtenOfZusatzfunktionen"),
                          QStringLiteral("Katalog der Zusatzfunktionen/Qualifikationen vorgeben"),
                          [](const QList<Value> &) {
                              testArtenOfZusatzfunktionen();
                              return true;
                          }};
    list << RepairCommand{QStringLiteral("repairManGruppen"),
                          QStringLiteral("Fehlerhafte Memberzuordnungen der Mandantengruppen entfernen"),
                          [](const QList<Value> &args) {
                              // Without an argument the messages are on. The emptiness test must
                              // stand first, because first() may not be called on an empty list;
                              // an argument that reads as false silences the messages.
                              return done(repairManGruppen(args.isEmpty() || args.first().toBool()));
                          }};
    list << command("repairManBereiche", QStringLiteral("Mandantenbereiche ohne Buchungen entfernen"),
                    repairManBereiche);
    list << command("repairMandanten", QStringLiteral("Status für externe Mandanten entfernen"),
                    repairMandanten);
    list << command("repairAllPickFields",
                    QStringLiteral("Auswahllisten aus den Kinder- und Adressdaten ergänzen"),
                    repairAllPickFields);
    // repairMerkmale(cId, cTable, cBo, cDestId, cDestTable, cDestField): the ids and the
    // business object name the same lists as the tables.
    list << RepairCommand{QStringLiteral("repairMerkmale"), QStringLiteral("Eine Auswahlliste ergänzen"),
                          [](const QList<Value> &args) {
                              // Positions count from 0, so these are the second, fifth and sixth
                              // argument. A caller has to fill all six places even though the
                              // other three are not read.
                              return done(
                                  repairMerkmale(textArg(args, 1), textArg(args, 4), textArg(args, 5)));
                          }};
    list << RepairCommand{QStringLiteral("compareTables"),
                          QStringLiteral("Tabellen des Mandanten mit einer Kopie vergleichen"),
                          [](const QList<Value> &) {
                              compareTables();
                              return true;
                          }};
    list << RepairCommand{QStringLiteral("updateMandateStructure"),
                          QStringLiteral("Spalten der SEPA-Mandatstabelle anpassen"),
                          [](const QList<Value> &) { return updateMandateStructure(); }};
    list << command("updateuser", QStringLiteral("Gespeicherte Passwörter der User prüfen"), updateuser);
    // The fee-change finder only reads: it needs no administrator.
    list << RepairCommand{
        QStringLiteral("findBeitragsAenderungen"),
        QStringLiteral("Beitragsänderungen des Mandanten mit den abgerechneten Belegen vergleichen"),
        [](const QList<Value> &args) {
            // Month first, then year, in the same order as the fixed call (8, 2022) for August
            // 2022 further down.
            findBeitragsAenderungen(int(intArg(args, 0)), int(intArg(args, 1)));
            return true;
        }};
    list << RepairCommand{QStringLiteral("findAllBeitragsAenderungen"),
                          QStringLiteral("Beitragsänderungen aller Mandanten der Gruppe vergleichen"),
                          [&man](const QList<Value> &args) {
                              findAllBeitragsAenderungen(man, int(intArg(args, 0)), int(intArg(args, 1)));
                              return true;
                          }};
    list << RepairCommand{QStringLiteral("testFindSingleBA"),
                          QStringLiteral("Beitragsänderungen des Mandanten für August 2022 vergleichen"),
                          [](const QList<Value> &) {
                              findBeitragsAenderungen(8, 2022);
                              return true;
                          }};
    list << RepairCommand{QStringLiteral("testFindBA"),
                          QStringLiteral("Beitragsänderungen aller Mandanten für August 2022 vergleichen"),
                          [&man](const QList<Value> &) {
                              findAllBeitragsAenderungen(man, 8, 2022);
                              return true;
                          }};
    return list;
}

} // namespace kita
