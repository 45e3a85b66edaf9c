#include "fees/forms/collectionassistant.h"

#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/duefees.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feelookups.h"
#include "fees/forms/billingvariant.h"
#include "fees/forms/collectionassistant_p.h"
#include "fees/forms/dtaruns.h"
#include "fees/forms/invoicejournal.h"
#include "fees/hooks.h"
#include "io/logfile.h"
#include "reports/forms/reportselect.h"
#include "reports/systemrows.h"
#include "reports/xreport.h"
#include "sepa/targetdays.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kita {

using namespace collection;

namespace {

struct SequenceRow
{
    const char *mode;
    const char *kinds; // the kinds of collection the row covers; "" any
    const char *pages;
};

// The pages that follow page 1, by mode and kind of collection.
const SequenceRow kSequences[] = {
    {"A", "E", "0102030809"},
    {"A", "D", "0102030405"},
    {"A", "I-", "01020305"},
    {"P", "", "01020607"},
};

const char *const kSteps[] = {"Schritt 1", "Schritt 2", "Schritt 3", "Schritt 4", "Schritt 5",
                              "Schritt 3", "Schritt 4", "Schritt 4", "Schritt 5"};

QString loadFile(const QString &name)
{
    QFile f(name);
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Calls back on a double click of the watched widget.
class DoubleClick : public QObject
{
public:
    DoubleClick(QObject *parent, std::function<void()> act) : QObject(parent), m_act(std::move(act)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            m_act();
        return false;
    }

private:
    std::function<void()> m_act;
};

QWidget *newPage(QStackedWidget *stack)
{
    auto *w = new QWidget(stack);
    stack->addWidget(w);
    return w;
}

QLabel *heading(QWidget *parent, const QString &text, QVBoxLayout *lay)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    lay->addWidget(l);
    return l;
}

} // namespace

QString assbeitragserhebung::pagesequence(const QString &mode, const QString &kind)
{
    for (const SequenceRow &r : kSequences) {
        if (mode != QLatin1String(r.mode))
            continue;
        const QString kinds = QString::fromLatin1(r.kinds);
        if (kinds.isEmpty() || (!kind.isEmpty() && kinds.contains(kind)))
            return QString::fromLatin1(r.pages);
    }
    return QStringLiteral("01");
}

int assbeitragserhebung::pageof(const QString &sequence, int index)
{
    const int n = int(sequence.size() / 2);
    if (index < 1 || index > n)
        return 1;
    return sequence.mid(2 * (index - 1), 2).toInt();
}

QString assbeitragserhebung::lockkey(const QDate &day)
{
    return QStringLiteral("BA") + day.toString(QStringLiteral("yyyyMM"));
}

assbeitragserhebung::assbeitragserhebung()
{
    cname = QStringLiteral("assBeitragserhebung");
    cmoduleid = kRights;
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Beiträge ermitteln"));
    lmodal = true;
    boCalcBeitr = std::make_unique<bocalcbbelege>();

    auto *lay = new QVBoxLayout(this);
    const AssistantHead head = addAssistantHead(lay, this);
    lblSchritt = head.step;
    lblTitel = head.title;
    pages = head.pages;

    // Page 1: mode, schema, dates, kind of collection.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        optModus = new xoptiongroup(QStringLiteral("optModus"),
                                    {QStringLiteral("Fällige Beiträge ermitteln und abrechnen"),
                                     QStringLiteral("Fällige Beiträge ermitteln und drucken")},
                                    w);
        optModus->setTitle(QStringLiteral("Was möchten Sie tun?"));
        optModus->setValue(Value(qint64(1)));
        v->addWidget(optModus);
        auto *f = new QFormLayout;
        v->addLayout(f);
        cboSchema = new xcombobox(QStringLiteral("cboSchema"), w);
        f->addRow(new QLabel(QStringLiteral("Beitragsschema"), w), cboSchema);
        txtAbrechnungstag = new xdatetextbox(QStringLiteral("txtAbrechnungstag"), w);
        f->addRow(new QLabel(QStringLiteral("Abrechnungstag"), w), txtAbrechnungstag);
        txtFaellig = new xdatetextbox(QStringLiteral("txtFaellig"), w);
        lblFaellig = new QLabel(QStringLiteral("Zur Zahlung fällig am"), w);
        f->addRow(lblFaellig, txtFaellig);
        txtBeitragsdatum = new xdatetextbox(QStringLiteral("txtBeitragsdatum"), w);
        lblBeitragsdatum = new QLabel(QStringLiteral("Gültige Beiträge zum"), w);
        f->addRow(lblBeitragsdatum, txtBeitragsdatum);
        cboZahlungsweise = new xcombobox(QStringLiteral("cboZahlungsweise"), w);
        QList<QPair<Value, QString>> zahlarten{
            {Value(QStringLiteral("A")), QStringLiteral("Alle Zahlungsarten")},
            {Value(QStringLiteral("B")), QStringLiteral("Barzahlung")}};
        if (const QString exp = optionText("zahlartexport"); !exp.isEmpty())
            zahlarten.append({Value(QStringLiteral("E")), QStringLiteral("Export ") + exp});
        zahlarten.append({Value(QStringLiteral("L")), QStringLiteral("Lastschrifteinzug")});
        zahlarten.append({Value(QStringLiteral("Ü")), QStringLiteral("Überweisung")});
        cboZahlungsweise->setRows(zahlarten);
        lblZahlungsweise = new QLabel(QStringLiteral("Zahlungsweise"), w);
        f->addRow(lblZahlungsweise, cboZahlungsweise);
        cboAbrArt = new xcombobox(QStringLiteral("cboAbrArt"), w);
        lblAbrArt = new QLabel(QStringLiteral("Abrechnungsart"), w);
        f->addRow(lblAbrArt, cboAbrArt);
        txtBelegdatum = new xdatetextbox(QStringLiteral("txtBelegdatum"), w);
        lblBelegdatum = new QLabel(QStringLiteral("Belegdatum"), w);
        f->addRow(lblBelegdatum, txtBelegdatum);
        chkKinderOhneBeitrag =
            new xcheckbox(QStringLiteral("chkKinderOhneBeitrag"),
                          QStringLiteral("Nicht in der Abrechnung enthaltene Kinder mit Buchung im "
                                         "Abrechnungsmonat im Protokoll ausweisen."),
                          w);
        v->addWidget(chkKinderOhneBeitrag);
        buildbatch(w, v);
        v->addStretch(1);
    }
    // Page 2: the protocol of the determination.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        heading(w, QStringLiteral("Informationen zu den ermittelten Beiträgen"), v);
        htmProtokoll = new QTextBrowser(w);
        htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
        v->addWidget(htmProtokoll, 1);
    }
    // Page 3: the list of due fees.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        lblListe = heading(w, QString(), v);
        grdListe = new QTableWidget(0, 6, w);
        grdListe->setObjectName(QStringLiteral("grdListe"));
        grdListe->setHorizontalHeaderLabels({QStringLiteral("Lfd.Nr"), QStringLiteral("Kind"),
                                             QStringLiteral("Beitragszahler"), QStringLiteral("Zuschuss JA"),
                                             QStringLiteral("zu zahlen"), QStringLiteral("Zahlart")});
        grdListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdListe->verticalHeader()->hide();
        grdListe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grdListe->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        v->addWidget(grdListe, 1);
        auto *g = new QGridLayout;
        v->addLayout(g);
        lblAnzahl = new QLabel(w);
        lblAnzahl->setObjectName(QStringLiteral("lblAnzahl"));
        lblSumme = new QLabel(w);
        lblSumme->setObjectName(QStringLiteral("lblSumme"));
        lblSummeJA = new QLabel(w);
        lblSummeJA->setObjectName(QStringLiteral("lblSummeJA"));
        lblLS = new QLabel(w);
        lblLS->setObjectName(QStringLiteral("lblLS"));
        lblGS = new QLabel(w);
        lblGS->setObjectName(QStringLiteral("lblGS"));
        g->addWidget(lblAnzahl, 0, 0);
        g->addWidget(lblSummeJA, 0, 1);
        g->addWidget(lblSumme, 0, 2);
        g->addWidget(lblLS, 1, 0, 1, 3);
        g->addWidget(lblGS, 2, 0, 1, 3);
    }
    // Page 4: the direct-debit parameters, a panel that page 8 borrows when an export
    // also creates direct debits.
    {
        QWidget *page = newPage(pages);
        m_page4 = new QVBoxLayout(page);
        m_zvpanel = new QWidget(page);
        m_page4->addWidget(m_zvpanel);
        m_page4->addStretch(1);
        QWidget *w = m_zvpanel;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        auto *f = new QFormLayout;
        v->addLayout(f);
        cboHausbank = new xcombobox(QStringLiteral("cboHausbank"), w);
        f->addRow(new QLabel(QStringLiteral("Bankverbindung"), w), cboHausbank);
        txtLSFaellig = new xdatetextbox(QStringLiteral("txtLSFaellig"), w);
        f->addRow(new QLabel(QStringLiteral("Zur Zahlung fällig"), w), txtLSFaellig);
        // A collection date before the due date of step 1 or on a holiday of the payment
        // system is taken, with a word.
        txtLSFaellig->check([this](InputControl &) {
            const QString warning = checkcollectiondate(txtLSFaellig->value().toDate(), announcedduedate());
            if (!warning.isEmpty())
                MsgInfo(warning);
            return true;
        });
        txtVerwZW = new xtextbox(QStringLiteral("txtVerwZW"), w);
        txtVerwZW->setMaxLength(140);
        f->addRow(new QLabel(QStringLiteral("Verwendungszweck"), w), txtVerwZW);
        // A right click offers the placeholders the SEPA exporter fills per payment.
        txtVerwZW->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(txtVerwZW, &QWidget::customContextMenuRequested, this, [this] { verwzwplaceholders(); });
        chkBezahlt = new xcheckbox(
            QStringLiteral("chkBezahlt"),
            QStringLiteral(
                "Positionen mit Zahlungsart 'Lastschrift' nach der Abrechnung auf Status 'bezahlt' setzen."),
            w);
        v->addWidget(chkBezahlt);
    }
    // Page 5: the result and how to go on.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        lblErgebnis = heading(w, QString(), v);
        lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));
        v->addWidget(
            new QLabel(QStringLiteral("Wählen Sie aus den folgenden Möglichkeiten aus, wie Sie fortfahren "
                                      "wollen und drücken Sie den Schalter 'Weiter'."),
                       w));
        v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
        optWeiter = new xoptiongroup(QStringLiteral("optWeiter"),
                                     {QStringLiteral("Weitere Beiträge erheben"),
                                      QStringLiteral("SEPA-XML-Datei für erstellte Lastschriften erzeugen"),
                                      QStringLiteral("Zahlungsverkehr aufrufen"),
                                      QStringLiteral("Assistenten beenden")},
                                     w);
        v->addWidget(optWeiter);
        v->addStretch(1);
    }
    // Page 6: the fee reports of print mode.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        heading(w, QStringLiteral("Wählen Sie die gewünschte Auswertung aus"), v);
        lstAuswertung = new xselectreportlist(w);
        lstAuswertung->setObjectName(QStringLiteral("lstAuswertung"));
        lstAuswertung->cbereich = QStringLiteral("KB");
        lstAuswertung->reportselected = [this](const QString &id) { printlist(id); };
        v->addWidget(lstAuswertung, 1);
    }
    // Page 7: after printing.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        heading(w, QStringLiteral("Was wollen Sie jetzt tun?"), v);
        optDruckWeiter = new xoptiongroup(QStringLiteral("optDruckWeiter"),
                                          {QStringLiteral("Andere Beitragsliste drucken"),
                                           QStringLiteral("Weitere Beiträge ermitteln"),
                                           QStringLiteral("Assistent beenden")},
                                          w);
        optDruckWeiter->setValue(Value(qint64(1)));
        v->addWidget(optDruckWeiter);
        v->addStretch(1);
    }
    // Page 8: the export.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        auto *f = new QFormLayout;
        v->addLayout(f);
        txtExportPfad = new xtextbox(QStringLiteral("txtExportPfad"), w);
        f->addRow(new QLabel(QStringLiteral("Exportdatei ablegen in Ordner"), w), txtExportPfad);
        txtDateinummer = new xtextbox(QStringLiteral("txtDateinummer"), w);
        txtDateinummer->setMaxLength(4);
        f->addRow(new QLabel(QStringLiteral("Nächste fortlaufende Dateinummer"), w), txtDateinummer);
        m_page8 = v;
        v->addStretch(1);
    }
    // Page 9: the export protocol.
    {
        QWidget *w = newPage(pages);
        auto *v = new QVBoxLayout(w);
        htmExport = new QTextBrowser(w);
        htmExport->setObjectName(QStringLiteral("htmExport"));
        v->addWidget(htmExport, 1);
        v->addWidget(new QLabel(QStringLiteral("Klicken Sie auf 'Weiter', wenn Sie weitere Beitrags- daten "
                                               "exportieren möchten."),
                                w));
        v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
    }

    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    const QList<xbutton *> b =
        addButtonRow(row, this,
                     {{QStringLiteral("cmdBelegjournal"), QStringLiteral("Belegjournal")},
                      {QStringLiteral("cmdDrucken"), QStringLiteral("Protokoll drucken")},
                      {QStringLiteral("cmdVarBeitraege"), QStringLiteral("Variable Beiträge erfassen")},
                      {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                      {QStringLiteral("cmdWeiter"), QStringLiteral("Weiter >")},
                      {QStringLiteral("cmdFertig"), QStringLiteral("Fertigstellen")},
                      {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdBelegjournal = b[0];
    cmdDrucken = b[1];
    cmdVarBeitraege = b[2];
    cmdZurueck = b[3];
    cmdWeiter = b[4];
    cmdFertig = b[5];
    cmdAbbrechen = b[6];
    cmdBelegjournal->hide();
    connect(cmdBelegjournal, &QPushButton::clicked, this,
            [] { formsRegistry().doform(QStringLiteral("dsfrechnungsjournal")); });
    // A double click on the export page's heading turns the export of an ALLFOR1
    // procedure into its cancellation for the rest of the assistant's life.
    lblTitel->installEventFilter(new DoubleClick(this, [this] {
        if (m_page != 8 || optionText("beitragsverfahren").toUpper() != u"ALLFOR1")
            return;
        lstorno = true;
        lblTitel->setText(QStringLiteral("Beitragsdaten stornieren"));
    }));
    onClick(lblTitel, [this] {
        if (m_page == 1)
            formsRegistry().doform(QStringLiteral("dsfbeitragsinbox"));
    });
    // A double click on the first page's step heading checks the debtor numbers given twice.
    lblSchritt->installEventFilter(new DoubleClick(this, [this] {
        if (m_page == 1)
            testDuplicateFad();
    }));
    // A double click on the caption of the first page's choice lists the administrator the
    // fee changes of the billing day's month not yet billed (August 2022 without a day).
    optModus->installEventFilter(new DoubleClick(this, [this] {
        const QDate day = txtAbrechnungstag->value().toDate();
        if (feesHooks().findFeeChanges)
            feesHooks().findFeeChanges(day.isValid() ? day.month() : 8, day.isValid() ? day.year() : 2022);
    }));
    connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
    connect(cmdZurueck, &QPushButton::clicked, this, [this] { back(); });
    connect(cmdFertig, &QPushButton::clicked, this, [this] { finish(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { finish(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdVarBeitraege, &QPushButton::clicked, this, [this] {
        if (!userAllowed(QStringLiteral("bp"), u'e')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Funktion"));
            return;
        }
        editvarbeitraege();
    });
    for (QRadioButton *r : optModus->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                setmode(optModus->value().toInt() == 2 ? QStringLiteral("P") : QStringLiteral("A"));
        });
    connect(txtAbrechnungstag, &QLineEdit::editingFinished, this, [this] {
        const QDate d = txtAbrechnungstag->value().toDate();
        if (!d.isValid())
            return;
        txtBeitragsdatum->setValue(Value(d));
        txtFaellig->setValue(Value(d));
        txtBelegdatum->setValue(Value(d));
    });
    resize(720, 520);
}

assbeitragserhebung::~assbeitragserhebung()
{
    freelock();
}

bool assbeitragserhebung::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    createexporter();
    const IniProfile &ini = feeIni();
    const bool hide = ini.getbool(feeSection(), QStringLiteral("HideFaellig"), false);
    lsetbezahltbeils = ini.getbool(QStringLiteral("Beitrag"), QStringLiteral("SetBezahltBeiLS"), false);
    chkBezahlt->setValue(Value(lsetbezahltbeils));
    fillschemas();
    const QDate today = appContext().today();
    for (xdatetextbox *d : {txtAbrechnungstag, txtFaellig, txtBeitragsdatum, txtBelegdatum})
        d->setValue(Value(today));
    fillabrarten();
    const QString verfahren = optionText("beitragsverfahren").toUpper();
    const bool belegdatum = verfahren == u"DATEV" || verfahren == u"NEWSYSTEMBS";
    lblBelegdatum->setVisible(belegdatum);
    txtBelegdatum->setVisible(belegdatum);
    lblAbrArt->setVisible(optionOn("abrarten"));
    cboAbrArt->setVisible(optionOn("abrarten"));
    setmode(QStringLiteral("A"));
    lblFaellig->setVisible(!hide);
    txtFaellig->setVisible(!hide);
    fillhausbanken();
    norgmannr = appContext().clientNumber();
    oMP.setmandantenofgroup();
    chkBatch->setVisible(oMP.getmancount() > 1 && !(boBExport && boBExport->lnobatchmode));
    showpage(1);
    if (cboHausbank->count() == 0 && (verfahren == u"SEPA" || verfahren == u"DTA" ||
                                      ini.getbool(feeSection(), QStringLiteral("ExportUndDTA"), false)))
        MsgInfo(
            QStringLiteral("Für den Mandanten '") + facilityName(currentDataEnv()) + QStringLiteral("'\n") +
            QStringLiteral("ist noch keine Bankverbindung angelegt.\n\nWenn Sie mit diesem Assistenten "
                           "SEPA-Lastschriften erzeugen wollen, legen Sie bitte zuerst eine Bankverbindung "
                           "an.\nRufen Sie dazu im Menü 'Datei' den Punkt 'Mandantenverwaltung' auf. Klicken "
                           "Sie auf den betreffenden Eintrag und dann auf 'Ändern'.\nÜber den Reiter "
                           "'Zahlungsverkehr / Banken' gelangen Sie in die entsprechende Ebene."));
    return true;
}

void assbeitragserhebung::createexporter()
{
    boBExport.reset();
    if (!optionOn("beitragsexport"))
        return;
    m_exportclass = beitragsExportClass(optionText("beitragsverfahren"));
    boBExport = createBeitragsExport(m_exportclass);
    if (boBExport) {
        boBExport->ocalcbeitrag = boCalcBeitr.get();
        txtExportPfad->setValue(Value(boBExport->getexportpath()));
    }
}

void assbeitragserhebung::fillschemas()
{
    QueryResult r;
    QList<QPair<Value, QString>> rows;
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"), r))
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.value(i, QStringLiteral("bsmanr")),
                         r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboSchema->setRows(rows);
    const qint64 standard = getNrOfStandardBeitragsSchema();
    if (standard > 0)
        cboSchema->setValue(Value(standard));
    if (cboSchema->currentIndex() < 0 && cboSchema->count() > 0)
        cboSchema->setCurrentIndex(0);
}

void assbeitragserhebung::fillabrarten()
{
    QList<QPair<Value, QString>> rows;
    if (boBExport)
        rows.append({Value(QStringLiteral("E")), QStringLiteral("Export in Finanzverfahren")});
    rows.append({Value(QStringLiteral("D")), QStringLiteral("SEPA-Lastschriften")});
    rows.append({Value(QStringLiteral("I")), QStringLiteral("Interne Abrechnung")});
    rows.append({Value(QStringLiteral("-")), boBExport ? QStringLiteral("- Alle - (nur ermitteln)")
                                                       : QStringLiteral("- Alle -(nur ermitteln)")});
    cboAbrArt->setRows(rows);
    cboAbrArt->setCurrentIndex(0);
}

void assbeitragserhebung::fillhausbanken()
{
    const QueryResult r =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE mannr = ? ORDER BY lfdnr, banknr"),
                   {currentDataEnv().clientNumber});
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < r.size(); ++i) {
        const QString iban = r.value(i, QStringLiteral("iban")).toString().trimmed();
        if (iban.isEmpty())
            continue;
        rows.append({r.value(i, QStringLiteral("banknr")),
                     r.value(i, QStringLiteral("name")).toString().trimmed() + QStringLiteral(" (") + iban +
                         QStringLiteral(", ") + r.value(i, QStringLiteral("bic")).toString().trimmed() +
                         u')'});
    }
    cboHausbank->setRows(rows);
    cboHausbank->setCurrentIndex(rows.size() == 1 ? 0 : -1);
    const QString fix = feeIni().get(feeSection(), QStringLiteral("FixVerwendungsZweck")).trimmed();
    txtVerwZW->setValue(
        Value(fix.isEmpty() ? QStringLiteral("Kindergartenbeitrag [MMJJ] fuer [KIND]") : fix));
    txtVerwZW->setEnabled(fix.isEmpty());
}

void assbeitragserhebung::setmode(const QString &mode)
{
    cmode = mode;
    const bool print = mode == u"P";
    const bool hide = feeIni().getbool(feeSection(), QStringLiteral("HideFaellig"), false);
    if (print)
        cboAbrArt->setValue(Value(QStringLiteral("-")));
    else
        cboAbrArt->setCurrentIndex(0);
    lblFaellig->setVisible(!print && !hide);
    txtFaellig->setVisible(!print && !hide);
    lblBeitragsdatum->setVisible(print);
    txtBeitragsdatum->setVisible(print);
    lblZahlungsweise->setVisible(print);
    cboZahlungsweise->setVisible(print);
    cboZahlungsweise->setValue(Value(QStringLiteral("A")));
}

bool assbeitragserhebung::takelock()
{
    if (!clockkey.isEmpty())
        return true;
    const QDate day = txtAbrechnungstag->value().toDate();
    if (!day.isValid()) {
        MsgErr(QStringLiteral("Bitte geben Sie einen Abrechnungstag an!"));
        return false;
    }
    const QString key = lockkey(day);
    if (!applicationLock().set(key,
                               QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen "
                                              "Person bearbeitet oder abgerechnet!")))
        return false;
    clockkey = key;
    return true;
}

void assbeitragserhebung::freelock()
{
    if (clockkey.isEmpty())
        return;
    applicationLock().free(clockkey);
    clockkey.clear();
}

// The due date step 1 announced, else the billing day.
QDate assbeitragserhebung::announcedduedate() const
{
    const QDate due = boCalcBeitr->parameters.dfaelligdate;
    return due.isValid() ? due : boCalcBeitr->parameters.daktivdate;
}

void assbeitragserhebung::setabrechnungsparams()
{
    bocalcbbelege &run = *boCalcBeitr;
    run.parameters.llogkinderohnebeitrag = chkKinderOhneBeitrag->value().toBool();
    run.parameters.nbeitragsschema = cboSchema->value().toInt();
    run.parameters.cbeitragsschemaname = cboSchema->currentText().trimmed();
    run.parameters.dfaelligdate = txtFaellig->value().toDate();
    run.parameters.daktivdate = txtAbrechnungstag->value().toDate();
    run.parameters.dbeitragdate =
        cmode == u"A" ? run.parameters.daktivdate : txtBeitragsdatum->value().toDate();
    run.parameters.czahlart = cmode == u"A" ? QStringLiteral("A") : cboZahlungsweise->value().toString();
    cabrart = cboAbrArt->value().toString();
    run.parameters.cabrartfilter = cabrart == u"-" ? QString() : cabrart;
    run.parameters.lexcludeferienbuchungen = !optionOn("beitragmitferienbuchung");
    run.parameters.labrechnungsmodus = cmode == u"A";
    run.parameters.dbelegdate = txtBelegdatum->value().toDate();
}

bool assbeitragserhebung::getfaelligebeitraege()
{
    setabrechnungsparams();
    m_nextenabled = false;
    setStatusBarText(
        QStringLiteral("Die Beiträge der zum Fälligkeitsdatum aktiven Kinder werden ermittelt."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bocalcbbelege &run = *boCalcBeitr;
    xlogfile log;
    log.openlog(QStringLiteral("Beitragsermittlung"), true,
                QStringLiteral("Beiträge für ") + facilityName(currentDataEnv()));
    log.add(QStringLiteral("Beitragsschema: ") + run.parameters.cbeitragsschemaname.toHtmlEscaped());
    int count = 0;
    const bool ok = run.getbeitragsdaten(run.parameters.nbeitragsschema, run.parameters.daktivdate, true);
    QApplication::restoreOverrideCursor();
    setStatusBarText(QString());
    if (ok) {
        if (run.nbanknr > 0)
            cboHausbank->setValue(Value(run.nbanknr));
        if (cabrart == u"E" && boBExport)
            run.getexportstatusbericht(log, *boBExport);
        else
            run.getstatusbericht(log, cmode);
        if (cmode == u"A") {
            count = run.getlistcursor(cabrart == u"E" || cabrart == u"D");
            if (count > 0)
                filllist();
        } else {
            count = run.totals.ngesamtkinder;
        }
    } else {
        log.add(QStringLiteral("<p><b>Es konnten keine Beiträge ermittelt werden!</b></p>"));
    }
    // Who was left without a fee, and why: a child whose agreement cannot be billed is
    // named, not silently passed over.
    const QStringList reasons = run.getgruendeohnebeitrag();
    if (!reasons.isEmpty()) {
        QString names;
        for (const QString &r : reasons)
            names += QStringLiteral("<br>") + r.toHtmlEscaped();
        log.addpar(QStringLiteral("<b>Für folgende Kinder wurden keine Beiträge ermittelt:</b>") + names);
    }
    clogfile = log.getlogfilename();
    log.closelog();
    if (count < 1) {
        QString text = QStringLiteral("Es konnten keine Beiträge ermittelt werden!");
        if (!reasons.isEmpty()) {
            text += QStringLiteral("\n\n") + reasons.mid(0, 10).join(u'\n');
            if (reasons.size() > 10)
                text += QStringLiteral("\n...");
        } else if (!ok) {
            text += QStringLiteral("\n\nKein Kind hat im Abrechnungsmonat eine Beitragsvereinbarung dieses "
                                   "Beitragsschemas.");
        }
        MsgInfo(text);
        return cmode == u"A";
    }
    m_nextenabled = run.nerrorcount == 0;
    return true;
}

void assbeitragserhebung::filllist()
{
    bocalcbbelege &run = *boCalcBeitr;
    QueryResult r;
    grdListe->setRowCount(0);
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::read(s->connection(), QStringLiteral("curBAList"), r);
    grdListe->setRowCount(r.size());
    for (int i = 0; i < r.size(); ++i) {
        const char *cols[] = {"lfdnr", "kindname", "bzname", "jabetrag", "anzbetrag", "bzzahlart"};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(r.value(i, QString::fromLatin1(cols[c])).toString().trimmed());
            if (c >= 3 && c <= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdListe->setItem(i, c, item);
        }
    }
    lblAnzahl->setText(QStringLiteral("Fällige Beiträge: ") + QString::number(r.size()));
    lblSumme->setText(QStringLiteral("Summe: ") + YToC(Value(run.totals.ngesamtbetrag), true));
    lblSummeJA->setText(YToC(Value(run.totals.njagesamtbetrag), true));
    lblLS->setText(QStringLiteral("Lastschriften: ") + QString::number(run.totals.nzahlartls) +
                   QStringLiteral("    Summe Lastschriften: ") + YToC(Value(run.totals.nbetzahlartls), true));
    lblGS->setText(QStringLiteral("Gutschriften: ") + QString::number(run.totals.nzahlartgs) +
                   QStringLiteral("    Summe Gutschriften: ") + YToC(Value(run.totals.nbetzahlartgs), true));
    lblLS->setVisible(run.totals.nzahlartgs > 0);
    lblGS->setVisible(run.totals.nzahlartgs > 0);
}

void assbeitragserhebung::verwzwplaceholders()
{
    QStringList items{
        QStringLiteral("[MMJJ] Monat-Jahr der Beitragserhebung im Format 'MM-JJJJ'"),
        QStringLiteral("[MMMJJJJ] Monat und Jahr der Beitragserhebung im Format 'Monatsname JJJJ'"),
        QStringLiteral("[DATE] Fälligkeitsdatum der Beiträge"),
        QStringLiteral("[KIND] Name des Kindes"),
        QStringLiteral("[GRUPPE] Bezeichnung der Gruppe des Kindes"),
        QStringLiteral("[POSITIONEN] Beitragspositionen mit jeweiligem Betrag")};
    if (optionOn("beitragsexport"))
        items << (m_page == 8 ? QStringLiteral("[FADNR] Finzanzadressnummer/Debitorennummer")
                              : QStringLiteral("[FADNR] Finanzadressnummer/Debitorennummer"));
    QList<MenuEntry> entries;
    for (const QString &i : std::as_const(items))
        entries << MenuEntry{i};
    const int chosen = prompter().chooseMenu(entries);
    if (chosen < 0 || chosen >= items.size() || !txtVerwZW->isEnabled())
        return;
    // The placeholder takes the place of the selection, at the cursor.
    txtVerwZW->insert(items.at(chosen).section(u' ', 0, 0));
}

void assbeitragserhebung::showpage(int n)
{
    m_page = n;
    pages->setCurrentIndex(n - 1);
    lblSchritt->setText(QString::fromUtf8(kSteps[n - 1]));
    static const char *const titles[] = {"",
                                         "Ermittlung der Beiträge",
                                         "Fällige Beiträge",
                                         "Lastschriften anlegen",
                                         "Lastschriften angelegt",
                                         "Auswertung auswählen",
                                         "Wie gehts weiter?",
                                         "Beitragsdaten exportieren",
                                         "Beitragsexport abgeschlossen"};
    lblTitel->setText(n == 1 ? QStringLiteral("Beiträge ermitteln für ") + facilityName(currentDataEnv())
                      : n == 8 && lstorno ? QStringLiteral("Beitragsdaten stornieren")
                                          : QString::fromUtf8(titles[n - 1]));
    // Page 1's title is a link to the positions not billed yet.
    lblTitel->setCursor(n == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    cmdZurueck->setEnabled(n != 1 && n != 5 && n != 9);
    cmdFertig->setEnabled(n == 5 || n == 9);
    cmdFertig->setText(n == 5 || n == 9 ? QStringLiteral("Beenden") : QStringLiteral("Fertigstellen"));
    cmdDrucken->setVisible(n == 2 || n == 3 || n == 9);
    cmdDrucken->setText(n == 2 ? QStringLiteral("Protokoll drucken")
                               : QStringLiteral("Beitragsliste drucken"));
    cmdVarBeitraege->setVisible(n == 2);
    cmdWeiter->setEnabled(n == 2 ? m_nextenabled : true);
    cmdSkip->setVisible(n == 1 && lbatchabrechnung && !lastmandant());
    if (n != 1) {
        m_batchgone = true;
        chkBatch->hide();
    }
    switch (n) {
    case 1:
        freelock();
        m_nextenabled = true;
        break;
    case 2:
        htmProtokoll->setHtml(loadFile(clogfile));
        break;
    case 3:
        lblListe->setText(QStringLiteral("Liste der fälligen Beiträge ") +
                          (cabrart == u"D"   ? QStringLiteral("für den Lastschrifteinzug")
                           : cabrart == u"E" ? QStringLiteral("für den Beitragsexport")
                                             : QStringLiteral("für die Abrechnung")));
        break;
    case 4:
        m_page4->insertWidget(0, m_zvpanel);
        m_zvpanel->show();
        txtLSFaellig->setValue(Value(nexttargettag(announcedduedate())));
        break;
    case 5:
        lblErgebnis->setText(cabrart == u"D" ? getlastschriftinfo()
                             : cabrart == u"I"
                                 ? QStringLiteral("Beiträge wurden intern abgerechnet!")
                                 : QStringLiteral("Beiträge wurden ermittelt aber nicht abgerechnet!"));
        optWeiter->setValue(Value(qint64(lbatchabrechnung ? 1 : cabrart == u"D" ? 3 : 4)));
        {
            // In batch mode the next client follows; the payments wait for the last.
            const QList<QRadioButton *> options = optWeiter->findChildren<QRadioButton *>();
            for (int i : {1, 2})
                if (i < options.size())
                    options[i]->setEnabled(!lbatchabrechnung);
        }
        freelock();
        break;
    case 6:
        lstAuswertung->setlist(QString());
        break;
    case 8:
        if (feeIni().getbool(feeSection(), QStringLiteral("ExportUndDTA"), false)) {
            m_page8->insertWidget(1, m_zvpanel);
            m_zvpanel->show();
            txtLSFaellig->setValue(Value(nexttargettag(announcedduedate())));
        }
        txtDateinummer->setValue(
            Value(feeIni().get(feeSection(), QStringLiteral("Dateinummer"), QStringLiteral("1"))));
        break;
    case 9:
        htmExport->setHtml(loadFile(cexplogfile));
        freelock();
        cmdFertig->setFocus();
        if (lbatchabrechnung && lastmandant())
            cmdWeiter->setEnabled(false);
        break;
    default:
        break;
    }
}

bool assbeitragserhebung::closepage(int n)
{
    switch (n) {
    case 1: {
        if (!takelock())
            return false;
        cmode = optModus->value().toInt() == 2 ? QStringLiteral("P") : QStringLiteral("A");
        if (cmode == u"A") {
            if (!right(u'1') && !right(u'2') && !right(u'3')) {
                MsgInfo(QStringLiteral("Sie haben keine Berechtigung zur Abrechnung der Beitragsdaten!"));
                return false;
            }
            if (!validateabrechnungsmode())
                return false;
        } else {
            cabrmode = QStringLiteral("P");
        }
        setabrechnungsparams();
        cpagesequence = pagesequence(cmode, cabrart);
        npages = int(cpagesequence.size() / 2);
        nactivepage = 1;
        nlscount = ngscount = 0;
        return getfaelligebeitraege();
    }
    case 3:
        if (cabrart == u"I") {
            if (!right(u'3')) {
                MsgInfo(QStringLiteral(
                    "Sie haben keine Berechtigung zur internen Abrechnung der Beitragsdaten!"));
                return false;
            }
            return intern();
        }
        if (cabrart == u"D" && !right(u'1')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Erstellen von SEPA-Lastschriften!"));
            return false;
        }
        if (cabrart == u"E" && !right(u'2')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Export der Beitragsdaten!"));
            return false;
        }
        return true;
    case 4:
        return lastschriften();
    case 6:
        // Without a choice the list says so and the page stays.
        return lstAuswertung->print();
    case 8:
        return singleexport();
    default:
        return true;
    }
}

void assbeitragserhebung::next()
{
    if (m_page == 5) {
        switch (optWeiter->value().toInt()) {
        case 1:
            if (lbatchabrechnung)
                nextmandant();
            showpage(1);
            return;
        case 2:
            if (!userAllowed(QStringLiteral("za"), u'e'))
                return;
            {
                const QString arg = nbanknr > 0 ? QString::number(nbanknr) + QStringLiteral("##L#") +
                                                      dfaellig.toString(QStringLiteral("dd.MM.yyyy"))
                                                : QString();
                finish();
                formsRegistry().doform(QStringLiteral("asssepafile"), {Value(arg)});
            }
            return;
        case 3:
            if (userAllowed(QStringLiteral("za"), u'-'))
                return;
            finish();
            formsRegistry().doform(QStringLiteral("dsfszahlungen"));
            return;
        default:
            finish();
            return;
        }
    }
    if (m_page == 7) {
        switch (optDruckWeiter->value().toInt()) {
        case 1:
            nactivepage = 3;
            showpage(6);
            return;
        case 2:
            showpage(1);
            return;
        default:
            finish();
            return;
        }
    }
    if (m_page == 9) {
        if (lbatchabrechnung)
            nextmandant();
        showpage(1);
        return;
    }
    if (!closepage(m_page))
        return;
    if (m_page != 1)
        ++nactivepage;
    else
        nactivepage = 2;
    showpage(pageof(cpagesequence, nactivepage));
}

void assbeitragserhebung::back()
{
    cmdBelegjournal->hide();
    if (nactivepage <= 1)
        return;
    --nactivepage;
    showpage(pageof(cpagesequence, nactivepage));
}

QString assbeitragserhebung::getlastschriftinfo() const
{
    const auto count = [](int n, const char *one, const char *many) {
        return n == 1 ? QString::fromUtf8(one) : QString::number(n) + u' ' + QString::fromUtf8(many);
    };
    if (nlscount > 0 && ngscount > 0)
        return count(nlscount, "Eine Lastschrift", "Lastschriften") + QStringLiteral(" und ") +
               count(ngscount, "eine Gutschrift", "Gutschriften") + QStringLiteral(" wurden angelegt!");
    if (nlscount > 0)
        return nlscount == 1 ? QStringLiteral("Eine Lastschrift wurde angelegt!")
                             : QString::number(nlscount) + QStringLiteral(" Lastschriften wurden angelegt!");
    if (ngscount > 0)
        return ngscount == 1 ? QStringLiteral("Eine Gutschrift wurde angelegt!")
                             : QString::number(ngscount) + QStringLiteral(" Gutschriften wurden angelegt!");
    return QStringLiteral("Es konnten keine Lastschriften angelegt werden!");
}

void assbeitragserhebung::print()
{
    if (m_page == 2) {
        printHTMLReport(clogfile, true,
                        QStringLiteral("Protokoll zur Datenermittlung der Beitragsabrechnung"));
        return;
    }
    printfaelligebeitraege(*boCalcBeitr, true);
}

void assbeitragserhebung::finish()
{
    freelock();
    restoremandant();
    closeForm();
}

void assbeitragserhebung::closeEvent(QCloseEvent *e)
{
    freelock();
    restoremandant();
    xform::closeEvent(e);
}

void registerCollectionAssistant(FormFactory &factory)
{
    registerForm<assbeitragserhebung>(factory, QStringLiteral("assBeitragserhebung"));
    registerBillingVariant(factory);
    registerInvoiceJournal(factory);
    registerDtaRuns(factory);
}

} // namespace kita
