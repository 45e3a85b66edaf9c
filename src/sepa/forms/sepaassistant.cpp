/*
 * Builds the common pages of the SEPA file assistants and handles what follows once files exist.
 * The build methods let sepapages create the controls and keep pointers to them, through which the
 * derived assistants read and fill the pages. ldtatosend links the later steps:
 * showcentralresult() sets it, a successful senden() clears it, and cancel() asks before leaving
 * while it is set. How files are sent and cover sheets printed is left to the derived class
 * through sendfiles() and printcoversheets().
 */
#include "sepa/forms/sepaassistant.h"

#include "data/changelog.h"
#include "sepa/forms/sepapages.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita {

namespace {
const QString kNewline = QStringLiteral("\r");
} // namespace

sepaassistant::sepaassistant(const QString &name, const QString &caption) : xassistant(name, caption)
{
    cmoduleid = kPaymentRights;
    pages->setObjectName(QStringLiteral("pgfSteps"));
}

void sepaassistant::builddue(QWidget *w, QVBoxLayout *)
{
    const sepapages::DueChoice due = sepapages::addDueChoice(w);
    cboBank = due.bank;
    lblZahlart = due.kindLabel;
    cboZahlart = due.kind;
    txtFaellig = due.due;
    // The banks can be filled in only after cboBank has been taken from the choice above.
    sepapages::fillHouseBanks(cboBank);
}

void sepaassistant::buildoutput(QWidget *w, QVBoxLayout *l, const QString &heading,
                                const QString &folderCaption)
{
    addheading(l, w, heading);
    const sepapages::OutputChoice out = sepapages::addOutputChoice(w, folderCaption);
    lblAusgabe = out.target;
    txtPfad = out.folder;
    cmdPfad = out.pick;
    txtAusfuehrung = out.execution;
}

void sepaassistant::buildresult(QWidget *w, QVBoxLayout *l)
{
    lblAbgeschlossen = addheading(l, w, QStringLiteral("Dateiausgabe abgeschlossen"));
    lblAbgeschlossen->setObjectName(QStringLiteral("lblAbgeschlossen"));
    const sepapages::ResultPage p = sepapages::addResultPage(w);
    lblStatus = p.status;
    lblDatei = p.file;
    lblInfo = p.info;
    // Central mode: the files go after the confirmation.
    cntBestaetigt = p.confirmation;
    // senden() reads this box at the time of the click, so the button itself does not depend on
    // it.
    chkBestaetigt = p.confirmed;
    cmdSenden = p.send;
    cmdBegleitzettel = p.coverSheets;
    connect(cmdSenden, &QPushButton::clicked, this, [this] { senden(); });
    connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] { reprintbegleitzettel(); });
}

// Has to run before a page is shown, because pageshown() sets the text of cmdFertig.
void sepaassistant::finishframe(bool withOptions)
{
    QList<ButtonDef> defs;
    if (withOptions)
        defs << ButtonDef{QStringLiteral("cmdOptionen"), QStringLiteral("&Optionen"), QChar(), false, true};
    defs << ButtonDef{QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")}
         << ButtonDef{QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")}
         << ButtonDef{QStringLiteral("cmdFertig"), QStringLiteral("&Fertigstellen")}
         << ButtonDef{QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true};
    const QList<xbutton *> row = addbuttons(defs);
    // The options button is first in the row only when it was asked for. Without it cmdOptionen
    // stays null, so code using it must check or know that options were requested.
    if (withOptions)
        cmdOptionen = row.first();
    // The page is looked up at each click: on pages 1 to 3 the button moves on like a next button,
    // on page 4 it leaves through cancel() and so through the question about unsent files.
    connect(cmdFertig, &QPushButton::clicked, this, [this] {
        if (page() == 4)
            cancel();
        else
            next();
    });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cancel(); });
}

void sepaassistant::pageshown(int id)
{
    cmdFertig->setText(id == 4 ? QStringLiteral("&Beenden") : QStringLiteral("&Fertigstellen"));
}

bool sepaassistant::checkoutputfolder(bool central, const QString &path)
{
    // A central run returns before the path is looked at, so an empty path passes there. In a
    // local run a path that names a plain file is refused just like a missing one.
    if (central || QFileInfo(path).isDir())
        return true;
    MsgInfo(QStringLiteral("Das angegebene Ausgabeverzeichnis") + kNewline + path + kNewline +
            QStringLiteral("existiert nicht.") + kNewline + kNewline +
            QStringLiteral("Bitte wählen Sie ein anderes Verzeichnis aus!"));
    return false;
}

void sepaassistant::showcentralresult(bool several)
{
    // The flag changes only the wording between one file and several. The controls and the waiting
    // state below are the same for both.
    if (several) {
        lblDatei->setText(QStringLiteral("Die SEPA-XML-Dateien wurden erstellt."));
        lblInfo->setText(
            QStringLiteral("Die erstellten SEPA-XML-Dateien können jetzt automatisch an Ihre Bank ") +
            QStringLiteral("übermittelt werden. Bitte überprüfen Sie vorher, anhand der ") +
            QStringLiteral("Begleitzettel und ggf. des Protokolls, ob alle Angaben korrekt sind."));
    } else {
        lblDatei->setText(QStringLiteral("Die SEPA-XML-Datei wurde erstellt."));
        lblInfo->setText(
            QStringLiteral("Die erstellte SEPA-XML-Datei kann jetzt automatisch an Ihre Bank ") +
            QStringLiteral("übermittelt werden. Bitte überprüfen Sie vorher, anhand des ") +
            QStringLiteral("Begleitzettels und ggf. des Protokolls, ob alle Angaben korrekt sind."));
    }
    cntBestaetigt->show();
    cmdSenden->show();
    cmdBegleitzettel->show();
    // From here on cancel() asks before it closes the assistant.
    ldtatosend = true;
}

void sepaassistant::showresultheading(bool written)
{
    lblAbgeschlossen->setVisible(written);
}

void sepaassistant::senden()
{
    if (!chkBestaetigt->isChecked()) {
        MsgInfo(QStringLiteral("Bitte bestätigen Sie zuvor, dass Sie die erzeugten Daten anhand des "
                               "Begleitzettels überprüft haben."));
        return;
    }
    QString text;
    // Success clears the waiting state, so leaving no longer asks, and disables the button, so the
    // same run cannot be sent twice from this page. After a failure both stay as they were and the
    // user can try again.
    if (sendfiles()) {
        ldtatosend = false;
        cmdSenden->setText(QStringLiteral("Datei wurde übertragen"));
        cmdSenden->setEnabled(false);
        text = QStringLiteral("SEPA-Datei wurde an das Zentralvefahren übermittelt.");
        formsRegistry().doform(QStringLiteral("frminfodtazentral"));
    } else {
        text = QStringLiteral("Bei der Übertragung der SEPA-XML-Datei ist ein Fehler aufgetreten!");
        MsgInfo(text);
    }
    // Reached after success and failure alike, so each attempt is logged with its outcome. A click
    // without the confirmation returned earlier and leaves no entry.
    xchangelog().addmsg(QStringLiteral("SEPASEND"), text);
}

void sepaassistant::reprintbegleitzettel()
{
    if (!MsgYesNo(QStringLiteral(
            "Möchten Sie den Ausdruck des/der Begleitzettel für diesen SEPA-Lauf wiederholen?")))
        return;
    if (!printcoversheets())
        MsgInfo(QStringLiteral("Begleitzettel konnte nicht gedruckt werden!"));
}

void sepaassistant::cancel()
{
    // The question comes up only while files wait; otherwise the assistant closes at once.
    // Answering no keeps it open with ldtatosend still set, so the next attempt asks again.
    if (ldtatosend &&
        !MsgNoYes(QStringLiteral("Die angelegte SEPA-XML-Datei wurde noch nicht an Ihre Bank übertragen.") +
                  kNewline +
                  QStringLiteral("Wenn Sie den Assistenten jetzt abbrechen, werden die Zahlungen nicht "
                                 "ausgeführt!") +
                  kNewline + kNewline + QStringLiteral("Assitenten trotzdem verlassen?")))
        return;
    closeForm();
}

} // namespace kita
