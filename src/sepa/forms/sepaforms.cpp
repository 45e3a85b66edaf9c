#include "sepa/forms/sepaforms.h"

#include "data/bankkit.h"
#include "data/changelog.h"
#include "data/odbc.h"
#include "data/session.h"
#include "reports/systemrows.h"
#include "reports/xreport.h"
#include "sepa/forms/sepapages.h"
#include "sepa/sepabatchiban.h"
#include "sepa/sepabatchmandate.h"
#include "sepa/smandat.h"
#include "sepa/xsepa.h"
#include "ui/criteria.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");

QString dmeuro()
{
    const QString c = appContext().option(QStringLiteral("dmeuro")).toString().trimmed();
    return c.isEmpty() ? QStringLiteral("€") : c;
}

// ---------------------------------------------------------------- options dialog

class frmSEPAOptionen : public xform
{
public:
    frmSEPAOptionen()
    {
        presetDialog(*this, QStringLiteral("frmSEPAOptionen"),
                     QStringLiteral("Optionen zum SEPA-Zahlungsverkehr"), Value(false));
        auto *lay = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Frühestmögliche Einreichung der SEPA-Lastschrift"), this));
        spnTage = new xspinner(QStringLiteral("spnVorausTage"), this);
        spnTage->setRange(14, 60);
        row->addWidget(spnTage);
        row->addWidget(new QLabel(QStringLiteral("Kalendertage vor Fälligkeit"), this));
        row->addStretch();
        lay->addLayout(row);
        auto *note = new QLabel(
            QStringLiteral(
                "Erkundigen Sie sich ggf. bei Ihrer Bank, wie lange im Voraus Sie SEPA-Lastschiften "
                "einreichen können. Da es hier keine einheitliche Regelung gibt, ist die Vorgabe in ") +
                QStringLiteral(
                    "VelnarDIVA 14 Kalendertage. Dieser Vorlauf wird von allen Banken unterstützt. Bei "
                    "Ihrer Bank kann die Einreichungsfrist aber auch wesentlich länger sein."),
            this);
        note->setObjectName(QStringLiteral("lblHinweis"));
        note->setWordWrap(true);
        lay->addWidget(note);
        int days = 14;
        QString v = appContext()
                        .ini(IniScope::Group)
                        .get(QStringLiteral("SEPA"), QStringLiteral("VorausTage"))
                        .trimmed();
        if (v.isEmpty())
            v = appContext()
                    .ini(IniScope::System)
                    .get(QStringLiteral("SEPA"), QStringLiteral("VorausTage"))
                    .trimmed();
        if (!v.isEmpty())
            days = v.toInt();
        spnTage->setValue(Value(qint64(qBound(14, days, 60))));
        OkCancelRow r;
        r.cancel.caption = QStringLiteral("Abbruch");
        addOkCancel(lay, r);
        connect(findChild<xbutton *>(QStringLiteral("cmdOK")), &QPushButton::clicked, this, [this] {
            appContext()
                .ini(IniScope::Group)
                .set(QStringLiteral("SEPA"), QStringLiteral("VorausTage"),
                     QString::number(spnTage->QSpinBox::value()));
            ureturnvalue = Value(true);
            closeForm();
        });
        connect(findChild<xbutton *>(QStringLiteral("cmdCancel")), &QPushButton::clicked, this,
                &xform::closeForm);
    }

private:
    OkCancel addOkCancel(QVBoxLayout *lay, const OkCancelRow &r) { return kita::addOkCancel(lay, this, r); }
    xspinner *spnTage;
};

// ---------------------------------------------------------------- SEPA file assistant

class asssepafile : public xform
{
public:
    explicit asssepafile(const QString &params = QString())
    {
        cname = QStringLiteral("asssepafile");
        cmoduleid = kPaymentRights;
        setObjectName(cname);
        setWindowTitle(QStringLiteral("SEPA-XML-Datei erstellen"));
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
                         {{QStringLiteral("cmdOptionen"), QStringLiteral("&Optionen"), QChar(), false, true},
                          {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                          {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
                          {QStringLiteral("cmdFertig"), QStringLiteral("&Fertigstellen")},
                          {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
        cmdOptionen = row[0];
        cmdZurueck = row[1];
        cmdWeiter = row[2];
        cmdFertig = row[3];
        cmdAbbrechen = row[4];
        cmdOptionen->setFocusPolicy(Qt::ClickFocus);
        connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
        connect(cmdZurueck, &QPushButton::clicked, this, [this] { openpage(page() - 1); });
        connect(cmdFertig, &QPushButton::clicked, this, [this] {
            if (page() == 4)
                cancel();
            else
                next();
        });
        connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cancel(); });
        connect(cmdOptionen, &QPushButton::clicked, this, [this] {
            formsRegistry().doform(QStringLiteral("frmSEPAOptionen"));
            oSEPA.initoptionen();
        });
        start(params);
    }

    xsepa oSEPA;
    bool ldtatosend = false;
    bool lsendconfirmed = false;
    QString claufid;

    int page() const { return pages->currentIndex() + 1; }

    void openpage(int n)
    {
        if (n < 1 || n > pages->count())
            n = 1;
        if (n == 3) {
            if (oSEPA.lzentral) {
                lblAusgabe->setText(
                    QStringLiteral("SEPA-XML-Datei wird über das Rechenzentrum der Diözese an Ihre "
                                   "Bank weitergeleitet"));
                txtPfad->hide();
                cmdPfad->hide();
            }
            txtAusfuehrung->setValue(Value(oSEPA.dausfuehrung));
            txtPfad->setText(oSEPA.csepapath);
            chkProtokoll->setChecked(oSEPA.lprintprotokoll);
        }
        if (n == 4) {
            createsepafile();
            showsepaergebnis();
        }
        pages->setCurrentIndex(n - 1);
        lblSchritt->setText(QStringLiteral("Schritt ") + QString::number(n));
        static const char *const titles[] = {"Zahlungen Auswählen", "Fällige Zahlungen", "Zahlungen ausgeben",
                                             "Informationen zur SEPA-XML-Datei"};
        lblTitel->setText(QString::fromUtf8(titles[n - 1]));
        cmdZurueck->setEnabled(n != 1 && n != 4);
        cmdWeiter->setEnabled(n != 4);
        cmdFertig->setEnabled(n >= 3);
        cmdFertig->setText(n == 4 ? QStringLiteral("&Beenden") : QStringLiteral("&Fertigstellen"));
    }

private:
    void start(const QString &params)
    {
        fillBanks();
        const QString mode = appContext().option(QStringLiteral("dtamode")).toString().toUpper();
        const bool both = mode.contains(u'A');
        lblZahlart->setVisible(both);
        cboZahlart->setVisible(both);
        if (!both)
            oSEPA.czahlart = mode.contains(u'U') ? QStringLiteral("U") : QStringLiteral("L");
        if (!params.isEmpty()) {
            const QStringList p = params.split(u'#');
            const int i = cboBank->findData(p.value(0).toLongLong());
            if (i >= 0)
                cboBank->setCurrentIndex(i);
            claufid = p.value(1);
            if (!p.value(2).isEmpty())
                oSEPA.czahlart = p.value(2).trimmed().toUpper();
            const QDate d = QDate::fromString(p.value(3).trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (d.isValid())
                oSEPA.dfaellig = d;
        }
        cboZahlart->setValue(Value(oSEPA.czahlart));
        txtFaellig->setValue(Value(oSEPA.dfaellig));
        openpage(1);
    }

    void fillBanks() { sepapages::fillHouseBanks(cboBank); }

    QWidget *newPage(const QString &heading) { return sepapages::addPage(pages, heading); }

    void buildPage1()
    {
        const sepapages::DueChoice due = sepapages::addDueChoice(newPage(QString()));
        cboBank = due.bank;
        lblZahlart = due.kindLabel;
        cboZahlart = due.kind;
        txtFaellig = due.due;
    }

    void buildPage2()
    {
        QWidget *w = newPage(QStringLiteral("Liste der fälligen Zahlungen"));
        auto *l = static_cast<QVBoxLayout *>(w->layout());
        lstFaellig = new QTreeWidget(w);
        lstFaellig->setObjectName(QStringLiteral("lstFaellig"));
        lstFaellig->setRootIsDecorated(false);
        lstFaellig->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstFaellig->setHeaderLabels({QStringLiteral("Fällig"), QStringLiteral("Name"),
                                     QStringLiteral("Verwendungszweck"), QStringLiteral("Betrag")});
        const int widths[] = {80, 130, 250, 80};
        for (int i = 0; i < 4; ++i)
            lstFaellig->setColumnWidth(i, widths[i]);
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
        grid->setColumnStretch(2, 1);
        l->addLayout(grid);
    }

    void buildPage3()
    {
        QWidget *w = newPage(QStringLiteral("Zahlungen in SEPA-Datei ausgeben"));
        auto *l = static_cast<QVBoxLayout *>(w->layout());
        const sepapages::OutputChoice out =
            sepapages::addOutputChoice(w, QStringLiteral("Verzeichnis für Ausgabe der SEPA-Datei"));
        lblAusgabe = out.target;
        txtPfad = out.folder;
        cmdPfad = out.pick;
        txtAusfuehrung = out.execution;
        auto *prot = new QHBoxLayout;
        chkProtokoll =
            new xcheckbox(QStringLiteral("chkProtokoll"), QStringLiteral("Zahlungsprotokoll drucken"), w);
        cboProtokoll = new xcombobox(QStringLiteral("cboProtokoll"), w);
        cboProtokoll->setRows(
            {{Value(QStringLiteral("e")), QStringLiteral("einfach")},
             {Value(QStringLiteral("a")), QStringLiteral("ausführlich (mit Splittangaben)")}});
        prot->addWidget(chkProtokoll);
        prot->addWidget(cboProtokoll);
        prot->addStretch();
        l->addLayout(prot);
        l->addStretch();
    }

    void buildPage4()
    {
        const sepapages::ResultPage p = sepapages::addResultPage(pages);
        lblStatus = p.status;
        lblDatei = p.file;
        lblInfo = p.info;
        cntBestaetigt = p.confirmation;
        chkBestaetigt = p.confirmed;
        cmdSenden = p.send;
        cmdBegleitzettel = p.coverSheets;
        connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] { reprintbegleitzettel(); });
        connect(cmdSenden, &QPushButton::clicked, this, [this] {
            if (!chkBestaetigt->isChecked()) {
                MsgInfo(QStringLiteral("Bitte bestätigen Sie zuvor, dass Sie die erzeugten Daten anhand des "
                                       "Begleitzettels überprüft haben."));
                return;
            }
            sendsepadatei();
        });
    }

    bool sethausbank()
    {
        QString auftraggeber = fsDTA(sepaclientfield(QStringLiteral("namedta")).toString());
        if (auftraggeber.isEmpty())
            auftraggeber = fsDTA(sepaclientfield(QStringLiteral("einrichtng")).toString());
        oSEPA.cauftraggeber = auftraggeber;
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
        oSEPA.cbankbic = sepapages::houseBankBic(r.value(0, QStringLiteral("bic")).toString(),
                                                 r.value(0, QStringLiteral("iban")).toString());
        oSEPA.cbankblz = r.value(0, QStringLiteral("blz")).toString().trimmed();
        oSEPA.csepaglid = r.value(0, QStringLiteral("sepaglid")).toString().trimmed();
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
        QList<const xsepa::Zahlung *> rows;
        for (const xsepa::Zahlung &z : std::as_const(oSEPA.curZahlungen))
            rows << &z;
        std::stable_sort(rows.begin(), rows.end(), [](const xsepa::Zahlung *a, const xsepa::Zahlung *b) {
            return a->name.localeAwareCompare(b->name) < 0;
        });
        for (const xsepa::Zahlung *z : rows) {
            auto *it = new QTreeWidgetItem(lstFaellig, {z->faellig.toString(QStringLiteral("dd.MM.yyyy")),
                                                        z->name, z->verwzw, YToC(z->betrag, true)});
            it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            it->setData(0, Qt::UserRole, z->sznr);
        }
        lblAnzahl->setText(QString::number(oSEPA.nfaellig));
        lblGesamt->setText(YToC(oSEPA.ngesamtbetrag, true, true) + u' ' + dmeuro());
    }

    bool closepage()
    {
        switch (page()) {
        case 1:
            oSEPA.czahlart = cboZahlart->value().toString();
            oSEPA.dfaellig = txtFaellig->value().toDate();
            if (!sethausbank())
                return false;
            if (!oSEPA.getfaelligezahlungen(claufid))
                return false;
            showfaelliglist();
            return true;
        case 3: {
            const QString path = txtPfad->text().trimmed();
            if (!oSEPA.lzentral && !QFileInfo(path).isDir()) {
                MsgInfo(QStringLiteral("Das angegebene Ausgabeverzeichnis") + kNewline + path + kNewline +
                        QStringLiteral("existiert nicht.") + kNewline + kNewline +
                        QStringLiteral("Bitte wählen Sie ein anderes Verzeichnis aus!"));
                return false;
            }
            oSEPA.csepapath = path;
            oSEPA.lprintprotokoll = chkProtokoll->isChecked();
            oSEPA.cprintprotokolltype = cboProtokoll->value().toString();
            oSEPA.dausfuehrung = txtAusfuehrung->value().toDate();
            const bool ok = oSEPA.validateausfuehrungsdatum();
            txtAusfuehrung->setValue(Value(oSEPA.dausfuehrung));
            return ok;
        }
        default:
            return true;
        }
    }

    void next()
    {
        if (closepage())
            openpage(page() + 1);
    }

    void createsepafile() { oSEPA.dosepa(); }

    void showsepaergebnis()
    {
        const QString w =
            oSEPA.llastschrift ? QStringLiteral("Lastschriften") : QStringLiteral("Überweisungen");
        lblStatus->clear();
        lblInfo->clear();
        if (oSEPA.nsepaanzahl <= 0) {
            lblDatei->setText(QStringLiteral("Es wurden keine ") + w + QStringLiteral(" ausgegeben"));
            return;
        }
        lblStatus->setText(QString::number(oSEPA.nsepaanzahl) + u' ' + w +
                           QStringLiteral(" mit einem Gesamtbetrag von") + u'\n' +
                           YToDMES(oSEPA.nsepabetrag) + QStringLiteral(" wurden ausgegeben."));
        const bool several = oSEPA.csepadateien.contains(u',');
        if (oSEPA.lzentral) {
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
        xchangelog().addmsg(QStringLiteral("SEPA"),
                            QStringLiteral("SEPA-Datei erstellt: ") + lblStatus->text(), lblDatei->text());
    }

    void sendsepadatei()
    {
        const bool ok = oSEPA.sendsepafile();
        QString text;
        if (ok) {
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

    void reprintbegleitzettel()
    {
        if (!MsgYesNo(QStringLiteral(
                "Möchten Sie den Ausdruck des/der Begleitzettel für diesen SEPA-Lauf wiederholen?")))
            return;
        if (!oSEPA.printallbegleitzettel(oSEPA.nsepanr))
            MsgInfo(QStringLiteral("Begleitzettel konnte nicht gedruckt werden!"));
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

    QLabel *lblSchritt, *lblTitel;
    QStackedWidget *pages;
    QComboBox *cboBank;
    QLabel *lblZahlart;
    xcombobox *cboZahlart;
    xdatetextbox *txtFaellig;
    QTreeWidget *lstFaellig;
    QLabel *lblAnzahl, *lblGesamt;
    QLabel *lblAusgabe;
    xtextbox *txtPfad;
    xbutton *cmdPfad;
    xdatetextbox *txtAusfuehrung;
    xcheckbox *chkProtokoll;
    xcombobox *cboProtokoll;
    QLabel *lblStatus, *lblDatei, *lblInfo;
    xcheckbox *chkBestaetigt;
    QWidget *cntBestaetigt;
    xbutton *cmdSenden, *cmdBegleitzettel;
    xbutton *cmdOptionen, *cmdZurueck, *cmdWeiter, *cmdFertig, *cmdAbbrechen;
};

// ---------------------------------------------------------------- mandate forms

// The status line of a mandate; a click switches its validity by hand.
class StatusLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        QLabel::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && clicked)
            clicked();
    }
};

class demSMandatForm : public xemform
{
public:
    explicit demSMandatForm(bool modal) : xemform(std::make_unique<bosmandat>())
    {
        ccaption = QStringLiteral("SEPA-Lastschriftmandat");
        cname = modal ? QStringLiteral("demSMandatMod") : QStringLiteral("demSMandat");
        cmoduleid = kPaymentRights;
        setWindowTitle(QStringLiteral("SEPA Lastschriftmandat"));
        // Mandates come from the mandate service, the payer dialog and the imports.
        cmdNew->hide();
        em()->bo()->lbufferoriginal = true;
        em()->bo()->llogdatachange = true;
        FormBuilder b(emframe(), QStringLiteral("smandat"));
        b.header(QStringLiteral("SEPA- Mandat"));
        txtReferenz = &b.text(QStringLiteral("txtReferenz"), QStringLiteral("Mandatsreferenz"),
                              QStringLiteral("referenz"));
        txtReferenz->setMaxLength(35);
        b.date(QStringLiteral("txtGueltigab"), QStringLiteral("Mandat gültig ab"),
               QStringLiteral("gueltigab"));
        b.combo(QStringLiteral("cboArt"), QStringLiteral("Rhythmus des Mandats"), QStringLiteral("art"),
                {{Value(QStringLiteral("E")), QStringLiteral("erstmalig")},
                 {Value(QStringLiteral("W")), QStringLiteral("wiederkehrend")},
                 {Value(QStringLiteral("1")), QStringLiteral("einmalig")},
                 {Value(QStringLiteral("L")), QStringLiteral("letztmalig")}});
        auto &last = b.date(QStringLiteral("txtLetztels"), QStringLiteral("Letzte Lastschrift"),
                            QStringLiteral("letztels"));
        last.setReadOnly(true);
        lblStatus = new StatusLabel(emframe());
        lblStatus->setObjectName(QStringLiteral("lblStatus"));
        lblStatus->setCursor(Qt::PointingHandCursor);
        lblStatus->clicked = [this] { toggle(); };
        b.add(lblStatus);
        b.header(QStringLiteral("Bankverbindung"));
        b.add(new QLabel(QStringLiteral("(Bei Erstellung des Mandates)"), emframe()));
        for (auto [box, name, caption] :
             {std::tuple{&txtBank, "txtBank", "Bank"}, std::tuple{&txtIBAN, "txtIBAN", "IBAN"},
              std::tuple{&txtBIC, "txtBIC", "BIC"}}) {
            *box = new QLineEdit(emframe());
            (*box)->setObjectName(QString::fromLatin1(name));
            (*box)->setReadOnly(true);
            b.field(QString::fromLatin1(caption), *box);
        }
        b.header(QStringLiteral("Empfänger / Auftraggeber"));
        lblZahler = new QLabel(emframe());
        lblZahler->setObjectName(QStringLiteral("lblZahler"));
        b.add(lblZahler);
        const QList<xbutton *> print =
            b.buttons({{QStringLiteral("cmdDrucken"), QStringLiteral("Mandat &drucken"), QChar(), false,
                        false, false, QStringLiteral("Mandat drucken")}});
        connect(print[0], &QPushButton::clicked, this, [this] { printmandat(); });
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            afterread();
            return true;
        });
        connect(txtReferenz, &QLineEdit::editingFinished, this, [this] { checkReferenz(); });
    }

private:
    bosmandat &mandat() const { return *static_cast<bosmandat *>(em()->bo()); }

    void afterread()
    {
        const qint64 adr = em()->ds().value(QStringLiteral("adrnr")).toInt();
        const QueryResult r = [adr] {
            QueryResult q;
            const QString table = QStringLiteral("adressen");
            Params p{adr};
            const QString own = serverClientFilter(table, p);
            if (Connection *c = tableConnection(table))
                c->query(QStringLiteral("SELECT fname, strasse, plz, wohnort FROM ") + tableRef(table) +
                             QStringLiteral(" WHERE adrnr = ?") + own,
                         p, q);
            return q;
        }();
        if (!r.isEmpty()) {
            lblZahler->setText(r.value(0, QStringLiteral("fname")).toString().trimmed() + u'\n' +
                               r.value(0, QStringLiteral("strasse")).toString().trimmed() + u'\n' +
                               r.value(0, QStringLiteral("plz")).toString().trimmed() + u' ' +
                               r.value(0, QStringLiteral("wohnort")).toString().trimmed());
            const QString bic = em()->ds().value(QStringLiteral("bic")).toString().trimmed();
            txtBIC->setText(bic);
            txtIBAN->setText(formatIBAN(em()->ds().value(QStringLiteral("iban")).toString()));
            xIBANValidator v;
            QString blz = v.getBLZOfBIC(bic);
            QString name, method;
            txtBank->setText(!blz.isEmpty() && KTO_BLZGetInfo(blz, name, method) == 0 ? name : QString());
        }
        m_referenz = em()->ds().value(QStringLiteral("referenz")).toString().trimmed();
        setstatusinfo();
    }

    void setstatusinfo()
    {
        if (em()->lnew) {
            lblStatus->hide();
            return;
        }
        lblStatus->show();
        const qint64 key = em()->getkey().toInt();
        bosmandat probe;
        QString text, colour;
        if (probe.isgueltig(key)) {
            text = QStringLiteral("Dieses Mandat ist gültig!");
            colour = QStringLiteral("#008000");
            m_tag = 1;
        } else if (probe.willbegueltig(key)) {
            text =
                QStringLiteral("Dieses Mandat wird ab ") +
                probe.ds.value(QStringLiteral("gueltigab")).toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral(" gültig!");
            colour = QStringLiteral("#5fbf5f");
            m_tag = 1;
        } else {
            const QDate bis = probe.ds.value(QStringLiteral("gueltigbis")).toDate();
            text = bis.isValid()
                       ? QStringLiteral("Dieses Mandat ist") + QStringLiteral(" seit ") +
                             bis.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ungültig!")
                       : QStringLiteral("Dieses Mandat ist ungültig!");
            colour = QStringLiteral("#8b0000");
            m_tag = 0;
        }
        lblStatus->setText(text);
        lblStatus->setStyleSheet(QStringLiteral("QLabel { color: ") + colour +
                                 QStringLiteral("; font-weight: bold; }"));
    }

    void toggle()
    {
        if (em()->lnew || lblStatus->isHidden())
            return;
        if (m_tag == 1) {
            if (!MsgYesNo(QStringLiteral("Möchten Sie dieses Mandat manuell auf ungültig setzen?")))
                return;
            em()->ds().set(QStringLiteral("gueltig"), false);
            em()->ds().set(QStringLiteral("gueltigbis"), appContext().today());
        } else {
            if (!MsgYesNo(QStringLiteral("Möchten Sie den Status dieses Mandats manuell auf gültig setzen?")))
                return;
            em()->ds().set(QStringLiteral("gueltig"), true);
            em()->ds().set(QStringLiteral("gueltigbis"), QDate());
        }
        editaction();
        if (em()->endedit(QStringLiteral("NOPROMPT")))
            setstatusinfo();
    }

    // Pending changes are saved first; a record not yet stored has nothing to print.
    void printmandat()
    {
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        const qint64 key = em()->getkey().toInt();
        if (key <= 0) {
            MsgInfo(QStringLiteral("Es ist noch kein Mandat angelegt!"));
            return;
        }
        printSepaMandat(key);
    }

    void checkReferenz()
    {
        const QString ref = txtReferenz->text().trimmed();
        if (ref.isEmpty() || ref == m_referenz)
            return;
        if (mandat().isuniquereferenz(ref, em()->getkey().toInt())) {
            m_referenz = ref;
            return;
        }
        MsgInfo(QStringLiteral("Die angegebene Mandatsreferenz '") + ref +
                QStringLiteral("' ist bereits einem anderen Mandat zugeordnet!") + kNewline +
                QStringLiteral("Bitte vergeben Sie eine andere Mandatsreferenz"));
        if (!appContext().option(QStringLiteral("sepamandatextern")).toBool()) {
            txtReferenz->setValue(Value(m_referenz));
            txtReferenz->setFocus();
        }
    }

    xtextbox *txtReferenz;
    StatusLabel *lblStatus;
    QLineEdit *txtBank = nullptr, *txtIBAN = nullptr, *txtBIC = nullptr;
    QLabel *lblZahler;
    QString m_referenz;
    int m_tag = 0;
};

// The criterion of a date range on one field.
SelectCriterion periodCriterion(xselectform &f, const QString &name, const QString &caption,
                                const QString &field)
{
    auto *row = new QWidget(&f);
    row->setObjectName(name);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *von = new xdatetextbox(name + QStringLiteral("Von"), row);
    auto *bis = new xdatetextbox(name + QStringLiteral("Bis"), row);
    lay->addWidget(new QLabel(QStringLiteral("von"), row));
    lay->addWidget(von);
    lay->addWidget(new QLabel(QStringLiteral("bis"), row));
    lay->addWidget(bis);
    auto c = std::make_unique<xperiodcriterion>(name, field);
    c->cwherefield = field;
    xperiodcriterion *raw = c.get();
    return f.addCriterion(
        row, caption, std::move(c),
        [raw, von, bis] {
            raw->from = von->value().toDate();
            raw->to = bis->value().toDate();
        },
        [von, bis] {
            von->setValue(Value(QDate()));
            bis->setValue(Value(QDate()));
        });
}

// The run number: the text of the box nr, placed in the select area as widget.
SelectCriterion runNumberCriterion(xselectform &f, QWidget *widget, xtextbox *nr, const QString &caption)
{
    auto c = std::make_unique<xstextcriterion>(QStringLiteral("txtSepaNr"), QStringLiteral("a.sepanr"));
    c->cwherefield = QStringLiteral("a.sepanr");
    c->cwherefieldtype = QStringLiteral("N");
    xstextcriterion *raw = c.get();
    return f.addCriterion(
        widget, caption, std::move(c), [raw, nr] { raw->text = nr->text(); }, [nr] { nr->clear(); });
}

// The criteria of a list of runs: their execution date and their number.
void runListCriteria(xselectform &f)
{
    periodCriterion(f, QStringLiteral("txtDatum"), QStringLiteral("Ausführungsdatum"),
                    QStringLiteral("a.datum"));
    auto *nr = new xtextbox(QStringLiteral("txtSepaNr"), &f);
    runNumberCriterion(f, nr, nr, QStringLiteral("SEPA-Nr."));
}

SelectCriterion textCriterion(xselectform &f, const QString &name, const QString &caption,
                              const QString &field)
{
    return f.addText(name, caption, field).like();
}

// The mandate, payment and run lists share their set-up and show neither the
// list's New nor its Edit button.
class sepaList : public xselectform
{
public:
    sepaList(const QString &name, const QString &title, const QString &moduleId) : xselectform(name, name)
    {
        setWindowTitle(title);
        cmoduleid = moduleId;
        slm->cmoduleid = moduleId;
        linitialselect = true;
        lrefreshonactive = true;
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdNew)
            cmdNew->hide();
        if (cmdDsEdit)
            cmdDsEdit->hide();
        return true;
    }
};

class dsfSMandate : public sepaList
{
public:
    dsfSMandate()
        : sepaList(QStringLiteral("dsfSMandate"), QStringLiteral("SEPA Lastschriftmandate"), kPaymentRights)
    {
        slm->ceditform = QStringLiteral("demSMandat");
        periodCriterion(*this, QStringLiteral("txtErstellt"), QStringLiteral("Erstellt"),
                        QStringLiteral("a.gueltigab"));
        textCriterion(*this, QStringLiteral("txtReferenz"), QStringLiteral("Mandatsreferenz"),
                      QStringLiteral("a.referenz"));
        textCriterion(*this, QStringLiteral("txtZahler"), QStringLiteral("Zahlungspfichtiger"),
                      QStringLiteral("b.fname"));
    }
};

// ---------------------------------------------------------------- payment and run lists

class dsfSZahlungen : public sepaList
{
public:
    dsfSZahlungen()
        : sepaList(QStringLiteral("dsfSZahlungen"), QStringLiteral("SEPA-Zahlungen"), kPaymentRights)
    {
        periodCriterion(*this, QStringLiteral("txtFaellig"), QStringLiteral("Fällig"),
                        QStringLiteral("a.faellig"));
        textCriterion(*this, QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("a.name"));
        // The run is chosen from the pick list of the runs; cancelling keeps the filter.
        auto *run = new QWidget(this);
        run->setObjectName(QStringLiteral("cntSepaNr"));
        auto *rl = new QHBoxLayout(run);
        rl->setContentsMargins(0, 0, 0, 0);
        auto *nr = new xtextbox(QStringLiteral("txtSepaNr"), run);
        auto *pick = new xbutton(QStringLiteral("cmdSepaNr"), QStringLiteral("..."), run);
        pick->setMaximumWidth(30);
        rl->addWidget(nr);
        rl->addWidget(pick);
        run->setFocusProxy(nr);
        connect(pick, &QPushButton::clicked, this, [nr] {
            const QString chosen = formsRegistry().doform(QStringLiteral("dpfSEPA")).toString();
            if (!chosen.isEmpty())
                nr->setText(chosen);
        });
        runNumberCriterion(*this, run, nr, QStringLiteral("SEPA-Lauf"));
        auto *file = cmp->addbutton(QStringLiteral("cmdSEPADatei"), QStringLiteral("SEPA-&Datei"));
        connect(file, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("asssepafile")); });
        auto *runs = cmp->addbutton(QStringLiteral("cmdSEPALaeufe"), QStringLiteral("SEPA-&Läufe"));
        connect(runs, &QPushButton::clicked, this, [] { formsRegistry().doform(QStringLiteral("dsfsepa")); });
    }
};

class dsfsepa : public sepaList
{
public:
    dsfsepa() : sepaList(QStringLiteral("dsfsepa"), QStringLiteral("SEPA-Läufe"), kPaymentRights)
    {
        runListCriteria(*this);
        slm->editor = [](const QString &, const Value &, bool) {};
    }
};

// The pick of one run: double-click or "Übernehmen" hands back its number; runs can
// be removed here, and in central mode their cover sheets printed again.
class dpfSEPA : public xselectform
{
public:
    dpfSEPA() : xselectform(QStringLiteral("dpfSEPA"), QStringLiteral("dpfSEPA"), true)
    {
        setWindowTitle(QStringLiteral("SEPA-Lauf auswählen"));
        cmoduleid = kPaymentRights;
        slm->cmoduleid = cmoduleid;
        linitialselect = true;
        runListCriteria(*this);
        auto *remove = cmp->addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"));
        connect(remove, &QPushButton::clicked, this, [this] { slm->delete_(); });
        cmdBegleitzettel =
            cmp->addbutton(QStringLiteral("cmdDsBegleitzettel"), QStringLiteral("&Begleitzettel"),
                           QStringLiteral("Begleitzettel-Druck für gewählten SEPA-Lauf wiederholen "));
        connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] { reprint(); });
        cmdBegleitzettel->setVisible(
            appContext().option(QStringLiteral("dtamode")).toString().toUpper().contains(u'Z'));
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Several runs may be marked for removal; the pick takes the current one.
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        slm->lautofocus = false;
        return true;
    }

private:
    void reprint()
    {
        if (!allowed(u'e')) {
            MsgOk(noRightText());
            return;
        }
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("za"), QStringLiteral("_noentryselected")));
            return;
        }
        if (keys.size() > 1) {
            MsgInfo(QStringLiteral("Bitte markieren Sie genau einen SEPA-Lauf!"));
            return;
        }
        if (!MsgYesNo(QStringLiteral(
                "Wollen Sie für den markierten SEPA-Lauf den Druck des/der Begleitzettel wiederholen?")))
            return;
        xsepa writer;
        if (!writer.printallbegleitzettel(keys.first().toInt()))
            MsgInfo(
                QStringLiteral("Der Begleitzettel kann für diesen SEPA-Lauf nicht mehr gedruckt werden!"));
    }

    QPushButton *cmdBegleitzettel;
};

// The notice after the containers of a central run went to the computing centre.
class frminfodtazentral : public xform
{
public:
    frminfodtazentral()
    {
        presetDialog(*this, QStringLiteral("frminfodtazentral"), QStringLiteral("SEPA-Datei übertragen"));
        auto *lay = new QVBoxLayout(this);
        for (const char *t :
             {"Die SEPA-Datei wird in Kürze an Ihre Bank übermittelt.",
              "Erst wenn der Bank der vom Zeichnungsberechtigten unterzeichnete Begleitzettel "
              "vorliegt, werden die Lastschriften freigegeben und ausgeführt. "}) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        }
        auto *row = new QHBoxLayout;
        auto *logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("imgLogo"));
        logo->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
        auto *thanks =
            new QLabel(QStringLiteral("Das zentrale Online-Banking-Verfahren wird mit freundlicher "
                                      "Unterstützung der Bank des Rechenzentrums angeboten. "
                                      "Vielen Dank!"),
                       this);
        thanks->setObjectName(QStringLiteral("lblDank"));
        thanks->setWordWrap(true);
        row->addWidget(logo, 0, Qt::AlignTop);
        row->addWidget(thanks, 1);
        lay->addSpacing(8);
        lay->addLayout(row);
        const QList<xbutton *> ok =
            addButtonRow(lay, this, {{QStringLiteral("cmdOK"), QStringLiteral("OK"), QChar(), true}},
                         ButtonRowShape::Centred);
        ok[0]->setDefault(true);
        connect(ok[0], &QPushButton::clicked, this, &xform::closeForm);
        setFixedWidth(420);
    }
};

// ---------------------------------------------------------------- batch mandates

class frmbatchcreatesepamandate : public xform
{
public:
    frmbatchcreatesepamandate()
    {
        presetDialog(*this, QStringLiteral("frmbatchcreatesepamandate"),
                     QStringLiteral("SEPA-Lastschriftmandate erzeugen"), Value(false));
        auto *lay = new QVBoxLayout(this);
        for (const char *t :
             {"Mit dieser Funktion können Sie für alle Beitragszahler mit Zahlungsart Lastschrift "
              "automatisch ein SEPA-Lastschrftmandat erzeugen.",
              "Dabei werden alle Beitragszahler berücksichtigt, die einer Beitragsvereinbarung "
              "zugeordnet sind, die zum Stichtag oder danach gültig ist."}) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        }
        auto *grid = new QGridLayout;
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtGueltigab = new xdatetextbox(QStringLiteral("txtGueltigab"), this);
        grid->addWidget(new QLabel(QStringLiteral("Stichtag"), this), 0, 0);
        grid->addWidget(txtStichtag, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Neue Mandate gültig ab"), this), 1, 0);
        grid->addWidget(txtGueltigab, 1, 1);
        grid->setColumnStretch(2, 1);
        lay->addLayout(grid);
        lay->addStretch();
        const QDate today = appContext().today();
        txtStichtag->setValue(Value(today <= QDate(2013, 9, 1) ? QDate(2013, 9, 1) : QDate(2014, 2, 1)));
        txtGueltigab->setValue(Value(today));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdErzeugen"), QStringLiteral("SEPA-Lastschriftmandate erzeugen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { create(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        if (!validatesepaparams(false)) {
            MsgInfo(QStringLiteral("Die SEPA-Lastschriftmandate können noch nicht erzeugt werden.") +
                    kNewline +
                    QStringLiteral("Die Gläubiger-ID und/oder das Muster für die Mandatesreferenz sind nicht "
                                   "festgelegt!"));
            row[0]->setEnabled(false);
        }
    }

private:
    void create()
    {
        xsepabatchmandate batch;
        if (batch.getbzcursor(txtStichtag->value().toDate(), true, false) &&
            batch.createmandate(txtGueltigab->value().toDate()) > 0)
            formsRegistry().doform(QStringLiteral("dsfSMandate"));
        closeForm();
    }

    xdatetextbox *txtStichtag;
    xdatetextbox *txtGueltigab;
};

// ---------------------------------------------------------------- batch IBAN

class frmbatchcreateiban : public xform
{
public:
    frmbatchcreateiban()
    {
        presetDialog(*this, QStringLiteral("frmbatchcreateiban"),
                     QStringLiteral("IBAN automatisch generieren"), Value(false));
        auto *lay = new QVBoxLayout(this);
        const auto note = [this, lay](const char *t) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        };
        note("Mit dieser Funktion können Sie für alle Beitragszahler mit erfasster Bankverbindung (BLZ und "
             "Kontonummer) automatisch IBAN und BIC ermitteln lassen.");
        auto *row = new QHBoxLayout;
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtStichtag->setValue(Value(appContext().today()));
        row->addWidget(new QLabel(QStringLiteral("Stichtag"), this));
        row->addWidget(txtStichtag);
        row->addStretch();
        lay->addLayout(row);
        note("Es werden nur alle Beitragszahler berücksichtigt, die einer Beitragsvereinbarung zugeordnet "
             "sind, die "
             "zum Stichtag oder danach gültig ist.");
        note("Hierbei werden auch alle Ausnahmen und Besonderheiten berücksichtigt, die von der deutschen "
             "Bundesbank in den IBAN-Regeln herausgegeben wurden.");
        note("Kann zu einer angegebenen Bankverbindung die IBAN nicht automatisch ermittelt werden, erhalten "
             "Sie "
             "einen entsprechenden Hinweis im Konvertierungsprotokoll.");
        lay->addStretch();
        const QList<xbutton *> buttons =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdErmitteln"), QStringLiteral("IBAN automatisch ermitteln")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(buttons[0], &QPushButton::clicked, this, [this] {
            xsepabatchiban batch;
            batch.run(txtStichtag->value().toDate());
            closeForm();
        });
        connect(buttons[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    xdatetextbox *txtStichtag;
};

// ---------------------------------------------------------------- IBAN and BIC test

class frmibanbictest : public xform
{
public:
    explicit frmibanbictest(const QString &iban = QString(), const QString &bic = QString())
    {
        presetDialog(*this, QStringLiteral("frmibanbictest"), QStringLiteral("IBAN- und BIC-Test"));
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        txtIBAN = new xtextbox(QStringLiteral("txtIBAN"), this);
        txtBIC = new xtextbox(QStringLiteral("txtBIC"), this);
        txtIBAN->setMinimumWidth(260);
        grid->addWidget(new QLabel(QStringLiteral("IBAN"), this), 0, 0);
        grid->addWidget(txtIBAN, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("BIC"), this), 1, 0);
        grid->addWidget(txtBIC, 1, 1);
        lay->addLayout(grid);
        if (!iban.isEmpty() || !bic.isEmpty()) {
            txtIBAN->setText(QString(iban).remove(u' '));
            txtBIC->setText(bic.trimmed());
        }
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdTesten"), QStringLiteral("Testen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        row[0]->setDefault(true);
        connect(row[0], &QPushButton::clicked, this, [this] { test(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    void test()
    {
        const QString iban = txtIBAN->text().remove(u' ');
        const QString bic = txtBIC->text().trimmed();
        xIBANValidator v;
        QStringList lines{QStringLiteral("IBAN-BIC-Prüfung")};
        lines << (v.validateIBAN(iban, bic)
                      ? QStringLiteral("IBAN und BIC lt. Prüfung mit .validateIBAN\tOK!")
                      : v.getErrorStr());
        lines << (v.validateBIC(bic) ? QStringLiteral("BIC lt. Prüfung mit .validateBIC\tOK!")
                                     : v.getErrorStr());
        MsgInfo(lines.join(kNewline));
    }

    xtextbox *txtIBAN;
    xtextbox *txtBIC;
};

} // namespace

void printSepaMandat(qint64 smnr)
{
    xreport::Caller caller;
    caller.key = Value(smnr);
    DoReport(QStringLiteral("sm;;0174"), QString(), caller);
}

void registerSepaForms(FormFactory &factory)
{
    registerForm<frmbatchcreatesepamandate>(factory, QStringLiteral("frmbatchcreatesepamandate"));
    registerForm<frmbatchcreateiban>(factory, QStringLiteral("frmbatchcreateiban"));
    registerForm<frmibanbictest, QString, QString>(factory, QStringLiteral("frmibanbictest"));
    registerForm<asssepafile, QString>(factory, QStringLiteral("asssepafile"));
    registerForm<frmSEPAOptionen>(factory, QStringLiteral("frmSEPAOptionen"));
    xemform::registerForm(factory, QStringLiteral("demSMandat"), [] { return new demSMandatForm(false); });
    xemform::registerForm(
        factory, QStringLiteral("demSMandatMod"), [] { return new demSMandatForm(true); }, true);
    registerForm<dsfSMandate>(factory, QStringLiteral("dsfSMandate"));
    registerForm<dsfSZahlungen>(factory, QStringLiteral("dsfSZahlungen"));
    registerForm<dsfsepa>(factory, QStringLiteral("dsfsepa"));
    registerForm<dpfSEPA>(factory, QStringLiteral("dpfSEPA"));
    registerForm<frminfodtazentral>(factory, QStringLiteral("frminfodtazentral"));
    registerSepaBatchForms(factory);
    registerPayerBankForms(factory);
}

} // namespace kita
