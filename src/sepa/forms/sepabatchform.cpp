// The SEPA file assistant over all clients of the client group.

#include "data/bankkit.h"
#include "data/changelog.h"
#include "data/dataenv.h"
#include "reports/systemrows.h"
#include "sepa/forms/sepaassistant.h"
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

// The pages collect their input into oBatch, which does the work. leavedue() stores payment kind,
// due date and bank, leaveoutput() adds folder, execution date and protocol choice, run() creates
// the files on page 3, and showergebnis() turns the counters of oBatch into the texts of page 4.
class asssepabatchfile : public sepaassistant
{
public:
    asssepabatchfile()
        : sepaassistant(QStringLiteral("asssepabatchfile"), QStringLiteral("SEPA-XML-Dateien erstellen"))
    {
        // Pages 1 and 2 carry a check that returns false to hold the user there until the input is
        // valid. Page 3 has run() instead, which moves on to page 4 by itself.
        setpages({{1,
                   QStringLiteral("Schritt 1"),
                   QStringLiteral("Fällige Zahlungen"),
                   [this](QWidget *w, QVBoxLayout *l) { builddue(w, l); },
                   {},
                   [this] { return leavedue(); }},
                  {2,
                   QStringLiteral("Schritt 2"),
                   QStringLiteral("Ausgabeparameter festlegen"),
                   [this](QWidget *w, QVBoxLayout *l) { buildPage2(w, l); },
                   {},
                   [this] { return leaveoutput(); }},
                  {3,
                   QStringLiteral("Schritt 3"),
                   QStringLiteral("Ausgabe der SEPA-Dateien"),
                   [this](QWidget *w, QVBoxLayout *l) { buildPage3(w, l); },
                   [this] { run(); },
                   {}},
                  {4,
                   QStringLiteral("Schritt 4"),
                   QStringLiteral("Informationen zur SEPA-Ausgabe"),
                   [this](QWidget *w, QVBoxLayout *l) { buildresult(w, l); },
                   {},
                   {}}});
        finishframe(false);
        // The starting values follow setpages(), because the controls they go into are created by
        // the page functions given to it.
        oBatch.dfaellig = oBatch.dausfuehrung = appContext().today();
        cboZahlart->setValue(Value(oBatch.czahlart));
        txtFaellig->setValue(Value(oBatch.dfaellig));
        // A short-lived xsepa supplies the preset folder, protocol choice and central mode; the
        // files themselves are made by oBatch.
        xsepa probe;
        txtPfad->setText(probe.csepapath);
        chkProtokoll->setChecked(probe.lprintprotokoll);
        // In central mode the user has no folder to choose, so the field and its button disappear.
        // leaveoutput() skips the folder check in the same case.
        if (probe.lzentral) {
            lblAusgabe->setText(
                QStringLiteral("SEPA-XML-Dateien werden über das Rechenzentrum der Diözese an "
                               "Ihre Bank weitergeleitet"));
            txtPfad->hide();
            cmdPfad->hide();
        }
        // The progress of the run over the clients.
        oBatch.beforecreatesepafile = [this](xsepabatch &b) {
            // For the third of twelve clients this reads "Einrichtung 3 von 12". The line with
            // count and total is cleared below, so the figures of the previous client do not stand
            // under the new name.
            lblEinrichtung->setText(QStringLiteral("Einrichtung ") + QString::number(b.nmanidx) +
                                    QStringLiteral(" von ") + QString::number(b.nmancount));
            lblName->setText(b.cmanname);
            lblVorgang->setText(QStringLiteral("Fällige Zahlungen werden ermittelt..."));
            lblDateiText->clear();
            // The run holds the event loop, so without this call the labels would not be repainted
            // until it ends.
            QApplication::processEvents();
        };
        oBatch.aftergetfaelligezahlungen = [this](xsepabatch &b, int count, const Money &total) {
            lblDateiText->setText(QString::number(count) + u' ' + b.csubjectmz + QStringLiteral(": ") +
                                  YToDMES(total));
            QApplication::processEvents();
        };
        gotopage(1);
    }

    xsepabatch oBatch;

    // Page 1 offers only going on, page 2 going back or finishing. On page 4 only the finishing
    // button is left, so a finished run cannot be returned to and started again with other input.
    void pageshown(int n) override
    {
        sepaassistant::pageshown(n);
        cmdZurueck->setEnabled(n == 2);
        cmdWeiter->setEnabled(n == 1);
        cmdFertig->setEnabled(n >= 2);
    }

private:
    // The run over the clients, then its result.
    void run()
    {
        // Lets page 3 appear before the long run begins.
        QApplication::processEvents();
        oBatch.batchcreatesepafiles();
        // The open lists of payment rows show the rows as written at once.
        formsRegistry().message(QStringLiteral("SZAHLUNG"), QStringLiteral("SAVED"));
        // The result page is filled before it is shown.
        showergebnis();
        gotopage(4);
    }

    void buildPage2(QWidget *w, QVBoxLayout *l)
    {
        buildoutput(w, l, QStringLiteral("Zahlungen in SEPA-Dateien ausgeben"),
                    QStringLiteral("Verzeichnis für Ausgabe der DTA-Datei"));
        chkProtokoll =
            new xcheckbox(QStringLiteral("chkProtokoll"), QStringLiteral("Zahlungsprotokoll drucken"), w);
        l->addWidget(chkProtokoll);
        l->addStretch();
    }

    void buildPage3(QWidget *w, QVBoxLayout *l)
    {
        addheading(l, w, QStringLiteral("SEPA-Dateien erstellen"));
        // The list holds the addresses of the member pointers, so the assignment through label
        // sets lblEinrichtung and the others, which the progress callbacks write to.
        for (auto [label, name] :
             {std::pair{&lblEinrichtung, "lblEinrichtung"}, std::pair{&lblName, "lblName"},
              std::pair{&lblVorgang, "lblVorgang"}, std::pair{&lblDateiText, "lblDateiText"}}) {
            *label = new QLabel(w);
            (*label)->setObjectName(QString::fromLatin1(name));
            l->addWidget(*label);
        }
        l->addStretch();
    }

    bool leavedue()
    {
        // Kind and due date go into oBatch first, because validatesepaparameter() checks the
        // values held there.
        oBatch.czahlart = cboZahlart->value().toString();
        oBatch.dfaellig = txtFaellig->value().toDate();
        if (!oBatch.validatesepaparameter()) {
            MsgInfo(oBatch.cmsg);
            return false;
        }
        // An empty choice has no data, which converts to 0, so 0 stands for no bank chosen.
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
        // Copied only after setbank() succeeded, so a bank that was refused leaves the previous
        // account data in oBatch unchanged.
        oBatch.cbankiban = h.ciban;
        oBatch.cbankbic = h.cbic;
        oBatch.cbankname = h.cname;
        oBatch.cbankblz = h.cblz;
        // The earliest execution date is asked for the payment kind just chosen. It replaces the
        // date on page 2 each time page 1 is left, so a date typed there is lost after going back
        // and on again.
        xsepa probe;
        probe.czahlart = oBatch.czahlart;
        txtAusfuehrung->setValue(Value(probe.getminausfuehrungstag()));
        return true;
    }

    bool leaveoutput()
    {
        // The execution date is tested on a separate xsepa, so oBatch takes over folder, date and
        // protocol choice together, and only once both checks have passed.
        xsepa probe;
        const QString path = txtPfad->text().trimmed();
        if (!checkoutputfolder(probe.lzentral, path))
            return false;
        probe.czahlart = oBatch.czahlart;
        probe.initoptionen();
        probe.dausfuehrung = txtAusfuehrung->value().toDate();
        const bool ok = probe.validateausfuehrungsdatum();
        // Written back before the result is looked at, so the field shows the date the check left
        // in probe even when the page is not left.
        txtAusfuehrung->setValue(Value(probe.dausfuehrung));
        if (!ok)
            return false;
        oBatch.csepapath = path;
        oBatch.dausfuehrung = probe.dausfuehrung;
        oBatch.lprintprotokoll = chkProtokoll->isChecked();
        return true;
    }

    void showergebnis()
    {
        // Three counts decide the texts: nsepaanzahl the status line and heading, nmancount the
        // hint below, nsepadateien the singular or plural wording. With 3 clients and no payments
        // the heading is hidden, the status says that nothing was written, and the hint points to
        // the protocol.
        showresultheading(oBatch.nsepaanzahl > 0);
        if (oBatch.nsepaanzahl <= 0) {
            lblStatus->setText(QStringLiteral("Es wurden keine ") + oBatch.csubjectmz +
                               QStringLiteral(" ausgegeben"));
        } else {
            lblStatus->setText(QString::number(oBatch.nsepaanzahl) + u' ' + oBatch.csubjectmz +
                               QStringLiteral(" mit einem Gesamtbetrag von") + u'\n' +
                               YToDMES(oBatch.nsepabetrag) + QStringLiteral(" wurden ausgegeben."));
            // Only a run with payments is logged, with the status text just set and the run's log
            // file.
            xchangelog().addmsg(QStringLiteral("SEPA"),
                                QStringLiteral("SEPA-Dateien erstellt: ") + lblStatus->text(),
                                oBatch.clogfile);
        }
        lblInfo->setText(oBatch.nmancount == 0
                             ? QStringLiteral("Es wurden keine Einrichtungen gefunden.")
                             : QStringLiteral("Die Angaben zu den einzelnen Einrichtungen finden "
                                              "Sie im Protokoll."));
        // Without written files there is nothing to confirm or send, so those controls are not
        // brought up and ldtatosend stays false.
        if (oBatch.written.isEmpty())
            return;
        // Must come after lblInfo was set above, since it replaces that hint with the request to
        // check the cover sheets. One file gives the singular text, two or more the plural.
        showcentralresult(oBatch.nsepadateien > 1);
    }

    bool sendfiles() override { return oBatch.sendsepafiles(); }

    bool printcoversheets() override { return oBatch.printallbegleitzettel(); }

    // Created by the functions of pages 2 and 3 and without a value until then, so they must not
    // be used before setpages() has run.
    xcheckbox *chkProtokoll;
    QLabel *lblEinrichtung, *lblName, *lblVorgang, *lblDateiText;
};

} // namespace

void registerSepaBatchForms(FormFactory &factory)
{
    registerForm<asssepabatchfile>(factory, QStringLiteral("asssepabatchfile"));
}

} // namespace kita
