// The SEPA file assistant over all clients of the client group.

#include "data/bankkit.h"
#include "data/changelog.h"
#include "data/dataenv.h"
#include "reports/systemrows.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/forms/sepapages.h"
#include "sepa/xsepa.h"
#include "sepa/xsepabatch.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");

class asssepabatchfile : public xform
{
public:
    asssepabatchfile()
    {
        cname = QStringLiteral("asssepabatchfile");
        cmoduleid = kPaymentRights;
        setObjectName(cname);
        setWindowTitle(QStringLiteral("SEPA-XML-Dateien erstellen"));
        auto *lay = new QVBoxLayout(this);
        const sepapages::Head head = sepapages::addHead(this, lay);
        lblSchritt = head.step;
        lblTitel = head.title;
        pages = head.pages;
        buildPage1();
        buildPage2();
        buildPage3();
        buildPage4();
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                          {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
                          {QStringLiteral("cmdFertig"), QStringLiteral("&Fertigstellen")},
                          {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
        cmdZurueck = row[0];
        cmdWeiter = row[1];
        cmdFertig = row[2];
        connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
        connect(cmdZurueck, &QPushButton::clicked, this, [this] { openpage(page() - 1); });
        connect(cmdFertig, &QPushButton::clicked, this, [this] {
            if (page() == 4)
                cancel();
            else
                next();
        });
        connect(row[3], &QPushButton::clicked, this, [this] { cancel(); });
        fillBanks();
        oBatch.dfaellig = oBatch.dausfuehrung = appContext().today();
        cboZahlart->setValue(Value(oBatch.czahlart));
        txtFaellig->setValue(Value(oBatch.dfaellig));
        xsepa probe;
        txtPfad->setText(probe.csepapath);
        chkProtokoll->setChecked(probe.lprintprotokoll);
        if (probe.lzentral) {
            lblAusgabe->setText(
                QStringLiteral("SEPA-XML-Dateien werden über das Rechenzentrum der Diözese an "
                               "Ihre Bank weitergeleitet"));
            txtPfad->hide();
            cmdPfad->hide();
        }
        // The progress of the run over the clients.
        oBatch.beforecreatesepafile = [this](xsepabatch &b) {
            lblEinrichtung->setText(QStringLiteral("Einrichtung ") + QString::number(b.nmanidx) +
                                    QStringLiteral(" von ") + QString::number(b.nmancount));
            lblName->setText(b.cmanname);
            lblVorgang->setText(QStringLiteral("Fällige Zahlungen werden ermittelt..."));
            lblDateiText->clear();
            QApplication::processEvents();
        };
        oBatch.aftergetfaelligezahlungen = [this](xsepabatch &b, int count, const Money &total) {
            lblDateiText->setText(QString::number(count) + u' ' + b.csubjectmz + QStringLiteral(": ") +
                                  YToDMES(total));
            QApplication::processEvents();
        };
        openpage(1);
    }

    xsepabatch oBatch;

    int page() const { return pages->currentIndex() + 1; }

    void openpage(int n)
    {
        if (n < 1 || n > pages->count())
            n = 1;
        pages->setCurrentIndex(n - 1);
        lblSchritt->setText(QStringLiteral("Schritt ") + QString::number(n));
        static const char *const titles[] = {"Fällige Zahlungen", "Ausgabeparameter festlegen",
                                             "Ausgabe der SEPA-Dateien", "Informationen zur SEPA-Ausgabe"};
        lblTitel->setText(QString::fromUtf8(titles[n - 1]));
        cmdZurueck->setEnabled(n == 2);
        cmdWeiter->setEnabled(n == 1);
        cmdFertig->setEnabled(n >= 2);
        cmdFertig->setText(n == 4 ? QStringLiteral("&Beenden") : QStringLiteral("&Fertigstellen"));
        if (n == 3) {
            QApplication::processEvents();
            oBatch.batchcreatesepafiles();
            showergebnis();
            openpage(4);
        }
    }

private:
    void fillBanks() { sepapages::fillHouseBanks(cboBank); }

    QWidget *newPage(const QString &heading) { return sepapages::addPage(pages, heading); }

    void buildPage1()
    {
        const sepapages::DueChoice due = sepapages::addDueChoice(newPage(QString()));
        cboBank = due.bank;
        cboZahlart = due.kind;
        txtFaellig = due.due;
    }

    void buildPage2()
    {
        QWidget *w = newPage(QStringLiteral("Zahlungen in SEPA-Dateien ausgeben"));
        auto *l = static_cast<QVBoxLayout *>(w->layout());
        const sepapages::OutputChoice out =
            sepapages::addOutputChoice(w, QStringLiteral("Verzeichnis für Ausgabe der DTA-Datei"));
        lblAusgabe = out.target;
        txtPfad = out.folder;
        cmdPfad = out.pick;
        txtAusfuehrung = out.execution;
        chkProtokoll =
            new xcheckbox(QStringLiteral("chkProtokoll"), QStringLiteral("Zahlungsprotokoll drucken"), w);
        l->addWidget(chkProtokoll);
        l->addStretch();
    }

    void buildPage3()
    {
        QWidget *w = newPage(QStringLiteral("SEPA-Dateien erstellen"));
        auto *l = static_cast<QVBoxLayout *>(w->layout());
        for (auto [label, name] :
             {std::pair{&lblEinrichtung, "lblEinrichtung"}, std::pair{&lblName, "lblName"},
              std::pair{&lblVorgang, "lblVorgang"}, std::pair{&lblDateiText, "lblDateiText"}}) {
            *label = new QLabel(w);
            (*label)->setObjectName(QString::fromLatin1(name));
            l->addWidget(*label);
        }
        l->addStretch();
    }

    void buildPage4()
    {
        const sepapages::ResultPage p = sepapages::addResultPage(pages);
        lblStatus = p.status;
        lblDatei = p.file;
        lblInfo = p.info;
        // Central mode: the containers of all clients go after the confirmation.
        cntBestaetigt = p.confirmation;
        chkBestaetigt = p.confirmed;
        cmdSenden = p.send;
        cmdBegleitzettel = p.coverSheets;
        connect(cmdSenden, &QPushButton::clicked, this, [this] { senden(); });
        connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] {
            if (MsgYesNo(QStringLiteral(
                    "Möchten Sie den Ausdruck des/der Begleitzettel für diesen SEPA-Lauf wiederholen?")) &&
                !oBatch.printallbegleitzettel())
                MsgInfo(QStringLiteral("Begleitzettel konnte nicht gedruckt werden!"));
        });
    }

    bool closepage()
    {
        if (page() == 1) {
            oBatch.czahlart = cboZahlart->value().toString();
            oBatch.dfaellig = txtFaellig->value().toDate();
            if (!oBatch.validatesepaparameter()) {
                MsgInfo(oBatch.cmsg);
                return false;
            }
            const qint64 bank = cboBank->currentData().toLongLong();
            if (bank == 0) {
                MsgInfo(QStringLiteral("Bitte wählen Sie eine Bank aus!"));
                return false;
            }
            xhausbank h;
            if (!h.setbank(bank)) {
                MsgInfo(h.cmsg);
                return false;
            }
            oBatch.cbankiban = h.ciban;
            oBatch.cbankbic = h.cbic;
            oBatch.cbankname = h.cname;
            oBatch.cbankblz = h.cblz;
            xsepa probe;
            probe.czahlart = oBatch.czahlart;
            txtAusfuehrung->setValue(Value(probe.getminausfuehrungstag()));
            return true;
        }
        if (page() == 2) {
            xsepa probe;
            const QString path = txtPfad->text().trimmed();
            if (!probe.lzentral && !QFileInfo(path).isDir()) {
                MsgInfo(QStringLiteral("Das angegebene Ausgabeverzeichnis") + kNewline + path + kNewline +
                        QStringLiteral("existiert nicht.") + kNewline + kNewline +
                        QStringLiteral("Bitte wählen Sie ein anderes Verzeichnis aus!"));
                return false;
            }
            probe.czahlart = oBatch.czahlart;
            probe.initoptionen();
            probe.dausfuehrung = txtAusfuehrung->value().toDate();
            const bool ok = probe.validateausfuehrungsdatum();
            txtAusfuehrung->setValue(Value(probe.dausfuehrung));
            if (!ok)
                return false;
            oBatch.csepapath = path;
            oBatch.dausfuehrung = probe.dausfuehrung;
            oBatch.lprintprotokoll = chkProtokoll->isChecked();
            return true;
        }
        return true;
    }

    void next()
    {
        if (closepage())
            openpage(page() + 1);
    }

    void showergebnis()
    {
        if (oBatch.nsepaanzahl <= 0) {
            lblStatus->setText(QStringLiteral("Es wurden keine ") + oBatch.csubjectmz +
                               QStringLiteral(" ausgegeben"));
        } else {
            lblStatus->setText(QString::number(oBatch.nsepaanzahl) + u' ' + oBatch.csubjectmz +
                               QStringLiteral(" mit einem Gesamtbetrag von") + u'\n' +
                               YToDMES(oBatch.nsepabetrag) + QStringLiteral(" wurden ausgegeben."));
            xchangelog().addmsg(QStringLiteral("SEPA"),
                                QStringLiteral("SEPA-Dateien erstellt: ") + lblStatus->text(),
                                oBatch.clogfile);
        }
        lblInfo->setText(oBatch.nmancount == 0
                             ? QStringLiteral("Es wurden keine Einrichtungen gefunden.")
                             : QStringLiteral("Die Angaben zu den einzelnen Einrichtungen finden "
                                              "Sie im Protokoll."));
        if (oBatch.written.isEmpty())
            return;
        if (oBatch.nsepadateien > 1) {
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

    void senden()
    {
        if (!chkBestaetigt->isChecked()) {
            MsgInfo(QStringLiteral("Bitte bestätigen Sie zuvor, dass Sie die erzeugten Daten anhand des "
                                   "Begleitzettels überprüft haben."));
            return;
        }
        QString text;
        if (oBatch.sendsepafiles()) {
            formsRegistry().doform(QStringLiteral("frminfodtazentral"));
            ldtatosend = false;
            cmdSenden->setText(QStringLiteral("Datei wurde übertragen"));
            cmdSenden->setEnabled(false);
            text = QStringLiteral("SEPA-Datei wurde an das Zentralvefahren übermittelt.");
        } else {
            text = QStringLiteral("Bei der Übertragung der SEPA-XML-Datei ist ein Fehler aufgetreten!");
            MsgInfo(text);
        }
        xchangelog().addmsg(QStringLiteral("SEPASEND"), text);
    }

    void cancel()
    {
        if (ldtatosend &&
            !MsgNoYes(
                QStringLiteral("Die angelegte SEPA-XML-Datei wurde noch nicht an Ihre Bank übertragen.") +
                kNewline +
                QStringLiteral("Wenn Sie den Assistenten jetzt abbrechen, werden die Zahlungen nicht "
                               "ausgeführt!") +
                kNewline + kNewline + QStringLiteral("Assitenten trotzdem verlassen?")))
            return;
        closeForm();
    }

    bool ldtatosend = false;

    QLabel *lblSchritt, *lblTitel;
    QStackedWidget *pages;
    QComboBox *cboBank;
    xcombobox *cboZahlart;
    xdatetextbox *txtFaellig;
    QLabel *lblAusgabe;
    xtextbox *txtPfad;
    xbutton *cmdPfad;
    xdatetextbox *txtAusfuehrung;
    xcheckbox *chkProtokoll;
    QLabel *lblEinrichtung, *lblName, *lblVorgang, *lblDateiText;
    QLabel *lblStatus, *lblDatei, *lblInfo;
    QWidget *cntBestaetigt;
    xcheckbox *chkBestaetigt;
    xbutton *cmdSenden, *cmdBegleitzettel;
    xbutton *cmdZurueck, *cmdWeiter, *cmdFertig;
};

} // namespace

void registerSepaBatchForms(FormFactory &factory)
{
    registerForm<asssepabatchfile>(factory, QStringLiteral("asssepabatchfile"));
}

} // namespace kita
