#include "sepa/forms/sepaassistant.h"

#include "data/changelog.h"
#include "sepa/forms/sepapages.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita {

namespace {
const QString kNewline = QStringLiteral("\r");
} // namespace

sepaassistant::sepaassistant(const QString &name, const QString &caption)
{
    cname = name;
    cmoduleid = kPaymentRights;
    setObjectName(cname);
    setWindowTitle(caption);
    lay = new QVBoxLayout(this);
    const sepapages::Head head = sepapages::addHead(this, lay);
    lblSchritt = head.step;
    lblTitel = head.title;
    pages = head.pages;
}

int sepaassistant::page() const
{
    return pages->currentIndex() + 1;
}

QWidget *sepaassistant::newPage(const QString &heading)
{
    return sepapages::addPage(pages, heading);
}

void sepaassistant::addduepage()
{
    const sepapages::DueChoice due = sepapages::addDueChoice(newPage(QString()));
    cboBank = due.bank;
    lblZahlart = due.kindLabel;
    cboZahlart = due.kind;
    txtFaellig = due.due;
    sepapages::fillHouseBanks(cboBank);
}

void sepaassistant::addoutputchoice(QWidget *w, const QString &folderCaption)
{
    const sepapages::OutputChoice out = sepapages::addOutputChoice(w, folderCaption);
    lblAusgabe = out.target;
    txtPfad = out.folder;
    cmdPfad = out.pick;
    txtAusfuehrung = out.execution;
}

void sepaassistant::finishframe(bool withOptions)
{
    const sepapages::ResultPage p = sepapages::addResultPage(pages);
    lblStatus = p.status;
    lblDatei = p.file;
    lblInfo = p.info;
    // Central mode: the files go after the confirmation.
    cntBestaetigt = p.confirmation;
    chkBestaetigt = p.confirmed;
    cmdSenden = p.send;
    cmdBegleitzettel = p.coverSheets;
    connect(cmdSenden, &QPushButton::clicked, this, [this] { senden(); });
    connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] { reprintbegleitzettel(); });
    QList<ButtonDef> defs;
    if (withOptions)
        defs << ButtonDef{QStringLiteral("cmdOptionen"), QStringLiteral("&Optionen"), QChar(), false, true};
    defs << ButtonDef{QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")}
         << ButtonDef{QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")}
         << ButtonDef{QStringLiteral("cmdFertig"), QStringLiteral("&Fertigstellen")}
         << ButtonDef{QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true};
    QList<xbutton *> row = addButtonRow(lay, this, defs);
    if (withOptions)
        cmdOptionen = row.takeFirst();
    cmdZurueck = row[0];
    cmdWeiter = row[1];
    cmdFertig = row[2];
    cmdAbbrechen = row[3];
    connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
    connect(cmdZurueck, &QPushButton::clicked, this, [this] { openpage(page() - 1); });
    connect(cmdFertig, &QPushButton::clicked, this, [this] {
        if (page() == 4)
            cancel();
        else
            next();
    });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cancel(); });
}

void sepaassistant::showpage(int n, const QString &title)
{
    pages->setCurrentIndex(n - 1);
    lblSchritt->setText(QStringLiteral("Schritt ") + QString::number(n));
    lblTitel->setText(title);
    cmdFertig->setText(n == 4 ? QStringLiteral("&Beenden") : QStringLiteral("&Fertigstellen"));
}

void sepaassistant::next()
{
    if (closepage())
        openpage(page() + 1);
}

bool sepaassistant::checkoutputfolder(bool central, const QString &path)
{
    if (central || QFileInfo(path).isDir())
        return true;
    MsgInfo(QStringLiteral("Das angegebene Ausgabeverzeichnis") + kNewline + path + kNewline +
            QStringLiteral("existiert nicht.") + kNewline + kNewline +
            QStringLiteral("Bitte wählen Sie ein anderes Verzeichnis aus!"));
    return false;
}

void sepaassistant::showcentralresult(bool several)
{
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
    ldtatosend = true;
}

void sepaassistant::senden()
{
    if (!chkBestaetigt->isChecked()) {
        MsgInfo(QStringLiteral("Bitte bestätigen Sie zuvor, dass Sie die erzeugten Daten anhand des "
                               "Begleitzettels überprüft haben."));
        return;
    }
    QString text;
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
