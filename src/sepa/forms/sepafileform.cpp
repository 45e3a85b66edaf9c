// The SEPA file assistant of the active client.

#include "data/changelog.h"
#include "reports/systemrows.h"
#include "sepa/forms/sepaassistant.h"
#include "sepa/forms/sepaforms_p.h"
#include "sepa/forms/sepapages.h"
#include "sepa/sepadb_p.h"
#include "sepa/smandat.h"
#include "sepa/xsepa.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Separates the lines of the message texts that sethausbank puts together.
const QString kNewline = QStringLiteral("\r");

// The sign shown behind the total on page 2. A blank or missing option falls back to the euro
// sign, so the total is not left without a currency.
QString dmeuro()
{
    const QString c = opt::dmeuro.value().toString().trimmed();
    return c.isEmpty() ? QStringLiteral("€") : c;
}

// Four pages work on one xsepa object. Leaving page 1 stores the choices and loads the due
// payments that page 2 lists; page 3 takes folder, protocol and execution date; entering page 4
// writes the file and then shows the outcome. A leave callback that returns false keeps the user
// on its page, so later pages can rely on what the earlier ones have checked.
class asssepafile : public sepaassistant
{
public:
    explicit asssepafile(const QString &params = QString())
        : sepaassistant(QStringLiteral("asssepafile"), QStringLiteral("SEPA-XML-Datei erstellen"))
    {
        // An entry holds the page number, title, heading, builder, enter callback and leave
        // callback. An empty {} means the page needs nothing at that point: page 2, for instance,
        // was already filled by leavedue and has neither.
        setpages({{1,
                   QStringLiteral("Schritt 1"),
                   QStringLiteral("Zahlungen Auswählen"),
                   [this](QWidget *w, QVBoxLayout *l) { builddue(w, l); },
                   {},
                   [this] { return leavedue(); }},
                  {2,
                   QStringLiteral("Schritt 2"),
                   QStringLiteral("Fällige Zahlungen"),
                   [this](QWidget *w, QVBoxLayout *l) { buildPage2(w, l); },
                   {},
                   {}},
                  {3, QStringLiteral("Schritt 3"), QStringLiteral("Zahlungen ausgeben"),
                   [this](QWidget *w, QVBoxLayout *l) { buildPage3(w, l); }, [this] { enteroutput(); },
                   [this] { return leaveoutput(); }},
                  {4,
                   QStringLiteral("Schritt 4"),
                   QStringLiteral("Informationen zur SEPA-XML-Datei"),
                   [this](QWidget *w, QVBoxLayout *l) { buildresult(w, l); },
                   [this] {
                       // The file is written on entering the page, not by a button on it. The
                       // order matters: showsepaergebnis reads the counters, file names and
                       // amounts that createsepafile leaves in oSEPA.
                       createsepafile();
                       showsepaergebnis();
                   },
                   {}}});
        finishframe(true);
        // With ClickFocus the options button takes the focus by mouse but is skipped by the Tab
        // key.
        cmdOptionen->setFocusPolicy(Qt::ClickFocus);
        connect(cmdOptionen, &QPushButton::clicked, this, [this] {
            formsRegistry().doform(QStringLiteral("frmSEPAOptionen"));
            // The dialog may have stored a new lead time, so the options are initialised again
            // once doform has returned.
            oSEPA.initoptionen();
        });
        // Runs last because start already fills controls of page 1, which have to exist by then.
        start(params);
    }

    // The state shared by the pages: leavedue and leaveoutput write the user's choices into it,
    // and page 4 reads the result from it.
    xsepa oSEPA;
    bool lsendconfirmed = false;
    // The run the payments are limited to, taken from the second part of the start parameter.
    // Empty means no limit by run, and firstdue then leaves out its laufid condition.
    QString claufid;

    void pageshown(int n) override
    {
        // The base class goes first, so that the button states set below are the ones that remain.
        sepaassistant::pageshown(n);
        // There is no way back from page 4, because the file has been written by then and a second
        // pass through page 3 would run the output again. Page 3 has back, next and finish
        // enabled; page 4 has finish alone.
        cmdZurueck->setEnabled(n != 1 && n != 4);
        cmdWeiter->setEnabled(n != 4);
        cmdFertig->setEnabled(n >= 3);
    }

private:
    // Merges three sources in rising priority: the defaults in oSEPA, the payment mode option, and
    // the start parameter. The controls are set from the merged result at the end.
    void start(const QString &params)
    {
        // The option is searched for letters, whatever their order or case. With "a" both kinds
        // are offered and the box is shown; with "U" transfers are fixed; a value with neither
        // letter, even an empty one, gives direct debits.
        const QString mode = opt::dtamode.value().toString().toUpper();
        const bool both = mode.contains(u'A');
        lblZahlart->setVisible(both);
        cboZahlart->setVisible(both);
        if (!both)
            oSEPA.czahlart = mode.contains(u'U') ? QStringLiteral("U") : QStringLiteral("L");
        if (!params.isEmpty()) {
            // The parameter reads bank#run#kind#date, with the date as dd.MM.yyyy. For example
            // "7#R12#u#" picks bank 7, limits to run R12, sets kind "U" and keeps the preset date.
            // Missing parts at the end are allowed, as QStringList::value returns an empty string
            // beyond the end.
            const QStringList p = params.split(u'#');
            const int i = cboBank->findData(p.value(0).toLongLong());
            // A bank that is not in the list gives -1 and leaves the current selection as it is.
            if (i >= 0)
                cboBank->setCurrentIndex(i);
            claufid = p.value(1);
            // Overrides the kind derived from the option, even where the box for it is hidden.
            if (!p.value(2).isEmpty())
                oSEPA.czahlart = p.value(2).trimmed().toUpper();
            const QDate d = QDate::fromString(p.value(3).trimmed(), QStringLiteral("dd.MM.yyyy"));
            // An empty or unreadable date is ignored, so the preset due date stays.
            if (d.isValid())
                oSEPA.dfaellig = d;
        }
        // Needed even when the box is hidden, because leavedue reads the kind back from the box
        // and would otherwise overwrite czahlart with a stale value.
        cboZahlart->setValue(Value(oSEPA.czahlart));
        txtFaellig->setValue(Value(oSEPA.dfaellig));
        gotopage(1);
    }

    void enteroutput()
    {
        // In central mode the user chooses no folder, so the path box and its button disappear and
        // the label tells where the file goes.
        if (oSEPA.lzentral) {
            lblAusgabe->setText(
                QStringLiteral("SEPA-XML-Datei wird über das Rechenzentrum der Diözese an Ihre "
                               "Bank weitergeleitet"));
            txtPfad->hide();
            cmdPfad->hide();
        }
        // The controls are filled from oSEPA on entry, so values stored by leaveoutput show up
        // again if the page is entered once more.
        txtAusfuehrung->setValue(Value(oSEPA.dausfuehrung));
        txtPfad->setText(oSEPA.csepapath);
        chkProtokoll->setChecked(oSEPA.lprintprotokoll);
    }

    void buildPage2(QWidget *w, QVBoxLayout *l)
    {
        // The list and both total labels stay empty here; showfaelliglist fills them when page 1
        // is left.
        addheading(l, w, QStringLiteral("Liste der fälligen Zahlungen"));
        lstFaellig = new QTreeWidget(w);
        lstFaellig->setObjectName(QStringLiteral("lstFaellig"));
        lstFaellig->setRootIsDecorated(false);
        lstFaellig->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstFaellig->setHeaderLabels({QStringLiteral("Fällig"), QStringLiteral("Name"),
                                     QStringLiteral("Verwendungszweck"), QStringLiteral("Betrag")});
        const int widths[] = {80, 130, 250, 80};
        for (int i = 0; i < 4; ++i)
            lstFaellig->setColumnWidth(i, widths[i]);
        // The stretch factor gives the list the spare height, while the totals keep their size
        // below it.
        l->addWidget(lstFaellig, 1);
        auto *grid = new QGridLayout;
        lblAnzahl = new QLabel(w);
        lblAnzahl->setObjectName(QStringLiteral("lblAnzahl"));
        lblGesamt = new QLabel(w);
        lblGesamt->setObjectName(QStringLiteral("lblGesamt"));
        grid->addWidget(new QLabel(QStringLiteral("Fällige Zahlungen:"), w), 0, 0);
        grid->addWidget(lblAnzahl, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Gesamtbetrag aller fälligen Zahlungen:"), w), 1, 0);
        grid->addWidget(lblGesamt, 1, 1);
        // The empty third column takes the spare width and keeps the figures next to their
        // captions.
        grid->setColumnStretch(2, 1);
        l->addLayout(grid);
    }

    void buildPage3(QWidget *w, QVBoxLayout *l)
    {
        buildoutput(w, l, QStringLiteral("Zahlungen in SEPA-Datei ausgeben"),
                    QStringLiteral("Verzeichnis für Ausgabe der SEPA-Datei"));
        auto *prot = new QHBoxLayout;
        chkProtokoll =
            new xcheckbox(QStringLiteral("chkProtokoll"), QStringLiteral("Zahlungsprotokoll drucken"), w);
        cboProtokoll = new xcombobox(QStringLiteral("cboProtokoll"), w);
        // The keys "e" and "a" are what leaveoutput stores in cprintprotokolltype; the texts are
        // for display.
        cboProtokoll->setRows(
            {{Value(QStringLiteral("e")), QStringLiteral("einfach")},
             {Value(QStringLiteral("a")), QStringLiteral("ausführlich (mit Splittangaben)")}});
        prot->addWidget(chkProtokoll);
        prot->addWidget(cboProtokoll);
        prot->addStretch();
        l->addLayout(prot);
        l->addStretch();
    }

    // Copies the ordering party and the chosen bank into oSEPA and returns false, after a message,
    // when something needed is missing. It has to run before offernextdue, whose queries use
    // nbanknr.
    bool sethausbank()
    {
        QString auftraggeber = fsDTA(sepaclientfield(QStringLiteral("namedta")).toString());
        // The check comes after fsDTA, so the institution's name also steps in when the conversion
        // leaves nothing of the first name.
        if (auftraggeber.isEmpty())
            auftraggeber = fsDTA(sepaclientfield(QStringLiteral("einrichtng")).toString());
        oSEPA.cauftraggeber = auftraggeber;
        // With no bank in the box, currentData is an invalid variant and converts to 0, which ends
        // in the same message as no choice.
        const qint64 bank = cboBank->currentData().toLongLong();
        if (bank == 0) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Bank aus!"));
            return false;
        }
        const QueryResult r =
            systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE banknr = ?"), {bank});
        if (r.isEmpty()) {
            MsgInfo(QStringLiteral("Bankdaten konnten nicht ermittelt werden!"));
            return false;
        }
        oSEPA.nbanknr = bank;
        oSEPA.cbankname = fsDTA(r.value(0, QStringLiteral("name")).toString().trimmed());
        oSEPA.cbankiban = r.value(0, QStringLiteral("iban")).toString().trimmed();
        // An empty BIC may still be derived from a German IBAN. The BIC is therefore reported as
        // missing below only if that fails as well.
        oSEPA.cbankbic = sepapages::houseBankBic(r.value(0, QStringLiteral("bic")).toString(),
                                                 r.value(0, QStringLiteral("iban")).toString());
        oSEPA.cbankblz = r.value(0, QStringLiteral("blz")).toString().trimmed();
        oSEPA.csepaglid = r.value(0, QStringLiteral("sepaglid")).toString().trimmed();
        // The gaps are collected first, so the user sees them together in one message instead of
        // one per attempt.
        QString missing;
        if (oSEPA.cbankname.isEmpty())
            missing += QStringLiteral("Die Bankbezeichnung fehlt.") + kNewline;
        if (oSEPA.cbankiban.isEmpty())
            missing += QStringLiteral("Es ist keine IBAN hinterlegt.") + kNewline;
        if (oSEPA.cbankbic.isEmpty())
            missing += QStringLiteral("Es ist keine BIC hinterlegt.") + kNewline;
        if (!missing.isEmpty()) {
            MsgInfo(QStringLiteral("Die Angaben zur Bankverbindung der Einrichtung sind nicht vollständig!") +
                    kNewline + kNewline + missing + kNewline +
                    QStringLiteral("Ergänzen Sie die fehlenden Angaben in der Mandantenverwaltung."));
            return false;
        }
        return true;
    }

    void showfaelliglist()
    {
        lstFaellig->clear();
        // Pointers are sorted instead of the payments, so curZahlungen keeps its own order. They
        // stay valid because the list is not changed within this method.
        QList<const xsepa::Zahlung *> rows;
        for (const xsepa::Zahlung &z : std::as_const(oSEPA.curZahlungen))
            rows << &z;
        // The stable sort keeps payments of the same name in the order they have in curZahlungen,
        // and localeAwareCompare places umlauts as the user's language expects.
        std::stable_sort(rows.begin(), rows.end(), [](const xsepa::Zahlung *a, const xsepa::Zahlung *b) {
            return a->name.localeAwareCompare(b->name) < 0;
        });
        for (const xsepa::Zahlung *z : rows) {
            auto *it = new QTreeWidgetItem(lstFaellig, {z->faellig.toString(QStringLiteral("dd.MM.yyyy")),
                                                        z->name, z->verwzw, YToC(z->betrag, true)});
            it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            // The payment's key travels in the user data of the first column, as no visible column
            // shows it.
            it->setData(0, Qt::UserRole, z->sznr);
        }
        // Count and total come from oSEPA and are not added up from the rows, so
        // getfaelligezahlungen must have run before.
        lblAnzahl->setText(QString::number(oSEPA.nfaellig));
        lblGesamt->setText(YToC(oSEPA.ngesamtbetrag, true, true) + u' ' + dmeuro());
    }

    // The order of the steps is fixed: the choices are copied, sethausbank sets the bank,
    // offernextdue may move the due date, and only then are the payments loaded with these values.
    // A false from one of them keeps page 1 open.
    bool leavedue()
    {
        oSEPA.czahlart = cboZahlart->value().toString();
        oSEPA.dfaellig = txtFaellig->value().toDate();
        if (!sethausbank())
            return false;
        if (!offernextdue())
            return false;
        if (!oSEPA.getfaelligezahlungen(claufid)) {
            refreshpaymentlists();
            return false;
        }
        showfaelliglist();
        return true;
    }

    // No due row found where an open list of payment rows may still show some: another
    // workstation wrote them meanwhile, and the lists look again.
    static void refreshpaymentlists()
    {
        formsRegistry().message(QStringLiteral("SZAHLUNG"), QStringLiteral("SAVED"));
    }

    // The earliest due date of the open rows of the chosen bank, kind (and run): by `date`
    // when upto, else after it; null when there is none.
    QDate firstdue(const QDate &date, bool upto) const
    {
        // Status 0 marks the rows still open. The values in p have to be added in the same order
        // as the question marks in where: bank, kind, date and then, if set, the run.
        QString where = QStringLiteral("status = 0 AND banknr = ? AND zahlart = ?");
        Params p{oSEPA.nbanknr, oSEPA.czahlart};
        where += upto ? QStringLiteral(" AND faellig <= ?") : QStringLiteral(" AND faellig > ?");
        p << date;
        if (!claufid.isEmpty()) {
            where += QStringLiteral(" AND laufid = ?");
            p << claufid;
        }
        QueryResult r;
        // The form works on the active client, as the run it prepares.
        if (!detail::sepaRows(QStringLiteral("sz"), QStringLiteral("faellig"), where, p,
                              QStringLiteral("faellig"), r))
            return QDate();
        // The query sorts by due date, so the first value is the earliest. With open rows due on
        // the 3rd, 15th and 20th and the 10th as date, upto gives the 3rd, otherwise the 15th.
        return r.first(Value()).toDate();
    }

    // The date preset is today, so a month's debits due in a few days are not found yet:
    // where nothing is due by the date, the date the next open rows fall due is named and
    // offered. False keeps the page (the user declined).
    bool offernextdue()
    {
        const QDate due = oSEPA.dfaellig;
        // Without a bank, a valid date or a known kind the search makes no sense. True lets
        // leavedue go on to getfaelligezahlungen, which then decides.
        if (oSEPA.nbanknr <= 0 || !due.isValid() || (oSEPA.czahlart != u"L" && oSEPA.czahlart != u"U"))
            return true;
        // One row due by the date is enough; the date the user chose then stands.
        if (firstdue(due, true).isValid())
            return true;
        const QDate next = firstdue(due, false);
        // With no later row either there is nothing to offer, and the outcome is again left to
        // getfaelligezahlungen.
        if (!next.isValid())
            return true;
        const QString nl = QStringLiteral("\r");
        // Comes before the question, so open lists are brought up to date even if the user
        // declines.
        refreshpaymentlists();
        const QString date = next.toString(QStringLiteral("dd.MM.yyyy"));
        const QString what =
            oSEPA.czahlart == u"L" ? QStringLiteral("Lastschriften") : QStringLiteral("Überweisungen");
        if (!MsgYesNo(QStringLiteral("Keine fälligen Zahlungen gefunden!") + nl + nl +
                      QStringLiteral("Die nächsten ") + what + QStringLiteral(" sind am ") + date +
                      QStringLiteral(" fällig.") + nl + nl + QStringLiteral("Sollen die Zahlungen bis zum ") +
                      date + QStringLiteral(" ausgewählt werden?")))
            return false;
        // The date goes into oSEPA for the query that follows and into the box because leavedue
        // reads it from there at the next attempt. If nothing is due by the 10th and the next rows
        // fall due on the 15th, both then hold the 15th.
        oSEPA.dfaellig = next;
        txtFaellig->setValue(Value(next));
        return true;
    }

    bool leaveoutput()
    {
        const QString path = txtPfad->text().trimmed();
        // The central mode is passed along because the path box is hidden then and its text is not
        // the user's choice. Nothing is stored in oSEPA until this check has passed.
        if (!checkoutputfolder(oSEPA.lzentral, path))
            return false;
        oSEPA.csepapath = path;
        oSEPA.lprintprotokoll = chkProtokoll->isChecked();
        oSEPA.cprintprotokolltype = cboProtokoll->value().toString();
        oSEPA.dausfuehrung = txtAusfuehrung->value().toDate();
        const bool ok = oSEPA.validateausfuehrungsdatum();
        // Written back whether or not the check succeeded, so the box shows the same date that
        // oSEPA holds after the validation.
        txtAusfuehrung->setValue(Value(oSEPA.dausfuehrung));
        return ok;
    }

    void createsepafile()
    {
        // The outcome is not taken from the call but from nsepaanzahl, which showsepaergebnis
        // evaluates.
        oSEPA.dosepa();
        // The open lists of payment rows show the rows as written at once; a run that found
        // none left of those they show sets them right too.
        refreshpaymentlists();
    }

    void showsepaergebnis()
    {
        const QString w =
            oSEPA.llastschrift ? QStringLiteral("Lastschriften") : QStringLiteral("Überweisungen");
        // The branch for an empty run sets just lblDatei, so the other two labels are cleared
        // first.
        lblStatus->clear();
        lblInfo->clear();
        showresultheading(oSEPA.nsepaanzahl > 0);
        // Returns before the change log is reached: a run without payments leaves no entry there.
        if (oSEPA.nsepaanzahl <= 0) {
            lblDatei->setText(QStringLiteral("Es wurden keine ") + w + QStringLiteral(" ausgegeben"));
            return;
        }
        lblStatus->setText(QString::number(oSEPA.nsepaanzahl) + u' ' + w +
                           QStringLiteral(" mit einem Gesamtbetrag von") + u'\n' +
                           YToDMES(oSEPA.nsepabetrag) + QStringLiteral(" wurden ausgegeben."));
        // A comma in the list of file names tells that there is more than one. "a.xml,b.xml" leads
        // to the plural texts with csepadateien, "a.xml" to the singular ones with csepadatei.
        const bool several = oSEPA.csepadateien.contains(u',');
        if (oSEPA.lzentral) {
            showcentralresult(several);
        } else if (several) {
            lblDatei->setText(QStringLiteral("Die SEPA-XML-Dateien ") + oSEPA.csepadateien +
                              QStringLiteral(" wurden im Verzeichnis ") +
                              QDir::toNativeSeparators(oSEPA.csepapath) + QStringLiteral(" abgelegt."));
            lblInfo->setText(QStringLiteral("Bitte leiten Sie die SEPA-XML-Dateien an Ihre Bank weiter."));
        } else {
            lblDatei->setText(QStringLiteral("Die SEPA-XML-Datei ") + oSEPA.csepadatei +
                              QStringLiteral(" wurde im Verzeichnis ") +
                              QDir::toNativeSeparators(oSEPA.csepapath) + QStringLiteral(" abgelegt."));
            lblInfo->setText(QStringLiteral("Bitte leiten Sie die SEPA-XML-Datei an Ihre Bank weiter."));
        }
        // The log entry reuses the label texts, so it must come after the branches that set them.
        xchangelog().addmsg(QStringLiteral("SEPA"),
                            QStringLiteral("SEPA-Datei erstellt: ") + lblStatus->text(), lblDatei->text());
    }

    bool sendfiles() override { return oSEPA.sendsepafile(); }

    // The cover sheets are found by run number, the same way the run pick dpfSEPA prints them
    // again later.
    bool printcoversheets() override { return oSEPA.printallbegleitzettel(oSEPA.nsepanr); }

    // Set by buildPage2 and buildPage3 and without a value until then. The widgets belong to their
    // pages through the Qt parent, so nothing is deleted here.
    QTreeWidget *lstFaellig;
    QLabel *lblAnzahl, *lblGesamt;
    xcheckbox *chkProtokoll;
    xcombobox *cboProtokoll;
};

} // namespace

void registerSepaFileForms(FormFactory &factory)
{
    // The QString argument lets a caller open the assistant with bank, run, kind and date already
    // chosen, in the form that start takes apart.
    registerForm<asssepafile, QString>(factory, QStringLiteral("asssepafile"));
}

} // namespace kita
