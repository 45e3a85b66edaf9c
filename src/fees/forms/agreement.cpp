// The fee agreement editor: its controls, the positions grid, the details of the
// selected position, the grid views and the month tabs.

#include "fees/forms/agreement.h"

#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "fees/feelookups.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/payerbands.h"
#include "fees/hooks.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

const IniProfile *userIni()
{
    return &appContext().ini(IniScope::User);
}

QList<QPair<Value, QString>> dueDays()
{
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    for (int d = 1; d <= 30; ++d)
        rows.append({Value(qint64(d)), QString::number(d) + QStringLiteral(". des Monats")});
    rows.append({Value(qint64(31)), QStringLiteral("Letzten des Monats")});
    return rows;
}

QList<QPair<Value, QString>> modes()
{
    return {{Value(QStringLiteral("B")), QStringLiteral("€")},
            {Value(QStringLiteral("M")), QStringLiteral("€/M")},
            {Value(QStringLiteral("P")), QStringLiteral("%")},
            {Value(QStringLiteral("S")), QStringLiteral("=")}};
}

QLabel *newLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton *newButton(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

} // namespace

// ---------------------------------------------------------------- the voucher object

bokindbetr::bokindbetr()
{
    llogdatachange = true;
    // The record as read is what a save compares the stored one with.
    lbufferoriginal = true;
}

void bokindbetr::bufferbelegpositioneno()
{
    m_buffer.clear();
    if (!lbufferpositions)
        return;
    for (int r = 1; r <= nposmax; ++r)
        m_buffer << opos(r);
}

bool bokindbetr::validatebelegzeitraum(const QDate &von, const QDate &, bool)
{
    // Another agreement of the child and scheme valid on the first day would bill the
    // same months twice.
    if (!von.isValid() || ds.value(QStringLiteral("btyp")).toString().trimmed() != u"V")
        return true;
    QueryResult r;
    const qint64 own = ds.value(QStringLiteral("bgnr")).toInt();
    if (!readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                      QStringLiteral("b.bgnr, b.gueltigvon, b.gueltigbis"),
                      QStringLiteral("b.kindnr = ? AND b.btyp = 'V' AND b.bsmanr = ? AND b.bgnr <> ?"),
                      {ds.value(QStringLiteral("kindnr")), ds.value(QStringLiteral("bsmanr")), Value(own)},
                      QString(), r))
        return true;
    for (int i = 0; i < r.size(); ++i) {
        const QDate ov = r.value(i, QStringLiteral("gueltigvon")).toDate();
        const QDate ob = r.value(i, QStringLiteral("gueltigbis")).toDate();
        if (ov.isValid() && ov <= von && (!ob.isValid() || ob >= von))
            return MsgInfo(QStringLiteral("Zu diesem Beginn ist bereits eine Beitragsvereinbarung des "
                                          "Beitragsschemas gültig: ") +
                           formatZeitraum(ov, ob) + QStringLiteral("!"));
    }
    return true;
}

void bokindbetr::abgleichmitvorlage()
{
    const qint64 agreement = ds.value(QStringLiteral("bvnr")).toInt();
    if (ds.value(QStringLiteral("btyp")).toString().trimmed() != u"B" || agreement <= 0)
        return;
    boBBeleg v;
    if (!v.read(Value(agreement)))
        return;
    for (int r = 1; r <= nposmax; ++r) {
        BelegPosition &p = opos(r);
        if (p.ptyp != u"V" || !p.pstatus.trimmed().isEmpty())
            continue;
        for (int a = 1; a <= v.nposcount; ++a) {
            const BelegPosition &t = v.opos(a);
            if (t.bpnr != p.vpnr)
                continue;
            p.bartnr = t.bartnr;
            p.text = t.text;
            p.menge = t.menge;
            p.ebetrag = t.ebetrag;
            p.ebetragabz = t.ebetragabz;
            p.ebetragwbz = t.ebetragwbz;
            p.ebetragja = t.ebetragja;
            p.bmabz = t.bmabz;
            p.bmwbz = t.bmwbz;
            p.bmja = t.bmja;
            p.editstat = QStringLiteral("1");
        }
    }
}

void bokindbetr::repairbelegpositionen()
{
    const qint64 agreement = ds.value(QStringLiteral("bvnr")).toInt();
    boBBeleg v;
    const bool haveAgreement = agreement > 0 && v.read(Value(agreement));
    for (int r = 1; r <= nposmax; ++r) {
        BelegPosition &p = opos(r);
        if (p.bartnr <= 0)
            continue;
        if (haveAgreement)
            for (int a = 1; a <= v.nposcount; ++a)
                if (v.opos(a).bpnr == p.vpnr && p.vpnr > 0) {
                    if (p.text.trimmed().isEmpty())
                        p.text = v.opos(a).text;
                    if (!p.faellig.isValid())
                        p.faellig = v.opos(a).faellig;
                }
        if (p.text.trimmed().isEmpty())
            p.text =
                oba.getbarttext(p.bartnr).isEmpty() ? oba.getbartbez(p.bartnr) : oba.getbarttext(p.bartnr);
        if (p.abrart.isEmpty())
            p.abrart = oba.getabrart(p.bartnr);
        p.editstat = QStringLiteral("1");
    }
}

QString bokindbetr::dumpbelegpositionen() const
{
    QStringList lines;
    for (int r = 1; r <= nposmax; ++r) {
        const BelegPosition &p = opos(r);
        lines << QStringLiteral(
                     "%1: bpnr %2 vpnr %3 typ %4 status %5 bart %6 menge %7 ebetrag %8 bz %9 abz %10 "
                     "wbz %11 ja %12 lauf %13")
                     .arg(r)
                     .arg(p.bpnr)
                     .arg(p.vpnr)
                     .arg(p.ptyp, p.pstatus)
                     .arg(p.bartnr)
                     .arg(astry(Value(p.menge)), astry(Value(p.ebetrag)), astry(Value(p.betragbz)),
                          astry(Value(p.betragabz)), astry(Value(p.betragwbz)), astry(Value(p.betragja)))
                     .arg(p.abrlaufnr);
    }
    return lines.join(u'\n');
}

bool bokindbetr::aftersavedataset()
{
    // The mail trigger of the base checks the saved record only.
    return boBBeleg::aftersavedataset();
}

// ---------------------------------------------------------------- building

emkindbetr::emkindbetr() : xeditmodul(std::make_unique<bokindbetr>())
{
    cmoduleid = QStringLiteral("bp");
    cdefaultinputvaluekey = QStringLiteral("emKindBetr");
    lgetdefaultinputvalues = false;
    lallcontrolsinmodul = true;
    const IniProfile *u = userIni();
    lshowextendedgrid =
        u && u->getbool(QStringLiteral("Ansicht"), QStringLiteral("BeitragspositionenAuf"), false);
}

emkindbetr::~emkindbetr() = default;

void emkindbetr::build(xeditmodulframe *frame)
{
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(3);
    tabBelegNavigator = new tabbbelegnavigator(frame);
    tabBelegNavigator->setMinimumHeight(tabBelegNavigator->fontMetrics().height() + 12);
    tabBelegNavigator->onbelegselected = [this](const QString &jm, qint64 bg) { onbelegselected(jm, bg); };
    lay->addWidget(tabBelegNavigator);

    auto *head = new QHBoxLayout;
    iphVB = newLabel(QStringLiteral("iphVB"), QStringLiteral("Beitragsvereinbarung"), frame);
    QFont bold = iphVB->font();
    bold.setBold(true);
    iphVB->setFont(bold);
    head->addWidget(iphVB);
    head->addSpacing(16);
    lblBezug = newLabel(QStringLiteral("lblBezug"), QStringLiteral("Beitrag gültig zum"), frame);
    lblBuZeitKat = newLabel(QStringLiteral("lblBuZeitKat"), QStringLiteral("Buchungszeitkategorie"), frame);
    head->addWidget(lblBezug);
    head->addSpacing(16);
    head->addWidget(lblBuZeitKat, 1);
    auto *log = new xlogindicator(frame);
    log->setObjectName(QStringLiteral("Xlogindicator1"));
    head->addWidget(log);
    lay->addLayout(head);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    lblGueltig = newLabel(QStringLiteral("lblGueltig"), QStringLiteral("Vereinbarung gültig von"), frame);
    txtGueltigVon = new xdatetextbox(QStringLiteral("txtGueltigVon"), frame);
    txtGueltigVon->controlsource = QStringLiteral("gueltigvon");
    lblGueltigBis = newLabel(QStringLiteral("lblGueltigBis"), QStringLiteral("bis"), frame);
    txtGueltigBis = new xdatetextbox(QStringLiteral("txtGueltigBis"), frame);
    txtGueltigBis->controlsource = QStringLiteral("gueltigbis");
    txtBelegJM = new xtextbox(QStringLiteral("txtBelegJM"), frame);
    txtBelegJM->setEnabled(false);
    lblSchemaStatus = newLabel(QStringLiteral("lblSchemaStatus"), QStringLiteral("Beitragsschema"), frame);
    cboBeitrsma_bs = new xcombobox(QStringLiteral("cboBeitrsma_bs"), frame);
    cboBeitrsma_bs->controlsource = QStringLiteral("bsmanr");
    cboBeitrsma_bs->setEnabled(false);
    cboBeitrsma_bs->setMinimumWidth(160);
    cmdPickSchema = newButton(QStringLiteral("cmdPickSchema"), QStringLiteral("☰"),
                              QStringLiteral("Vorlage für Beiträge auswählen"), frame);
    cmdPickSchema->setFixedWidth(28);
    cboBelegStatus = new xcombobox(QStringLiteral("cboBelegStatus"), frame);
    cboBelegStatus->setRows({{Value(QStringLiteral("O")), QStringLiteral("offen")},
                             {Value(QStringLiteral("S")), QStringLiteral("inaktiv")},
                             {Value(QStringLiteral("T")), QStringLiteral("teilabgerechnet")},
                             {Value(QStringLiteral("A")), QStringLiteral("abgerechnet")}});
    lblFaellig = newLabel(QStringLiteral("lblFaellig"), QStringLiteral("Zur Abrechnung fällig am"), frame);
    cboFaellig = new xcombobox(QStringLiteral("cboFaellig"), frame);
    cboFaellig->setRows(dueDays());
    txtFaellig = new xdatetextbox(QStringLiteral("txtFaellig"), frame);
    txtFaellig->setEnabled(false);
    top->addWidget(lblGueltig);
    top->addWidget(txtGueltigVon);
    top->addWidget(lblGueltigBis);
    top->addWidget(txtGueltigBis);
    top->addWidget(txtBelegJM);
    top->addSpacing(12);
    top->addWidget(lblSchemaStatus);
    top->addWidget(cboBeitrsma_bs, 1);
    top->addWidget(cmdPickSchema);
    top->addWidget(cboBelegStatus, 1);
    top->addWidget(lblFaellig);
    top->addWidget(cboFaellig);
    top->addWidget(txtFaellig);
    lay->addLayout(top);

    auto *middle = new QHBoxLayout;
    ctgBP = new ctgkindbetrag(frame);
    ctgBP->leditorrules = true;
    ctgBP->lmengedezimal = option(opt::beitragsmengedezimal);
    ctgBP->bo = &beleg();
    ctgBP->storegridline = [this](int r, int c) { storegridline(r, c); };
    ctgBP->storepositionsdetails = [this] { storepositionsdetails(); };
    ctgBP->setpositionsdetails = [this](int row) { setpositionsdetails(row); };
    ctgBP->editbeitragsposition = [this](int row) { editbeitragsposition(row); };
    ctgBP->setMinimumHeight(ctgBP->verticalHeader()->defaultSectionSize() * boBBeleg::nposmax +
                            ctgBP->horizontalHeader()->sizeHint().height() + 10);
    middle->addWidget(ctgBP, 1);

    emDetails = new QFrame(frame);
    emDetails->setObjectName(QStringLiteral("emDetails"));
    static_cast<QFrame *>(emDetails)->setFrameShape(QFrame::StyledPanel);
    auto *dl = new QGridLayout(emDetails);
    dl->setContentsMargins(4, 4, 4, 4);
    dl->setVerticalSpacing(2);
    lblBP = newLabel(QStringLiteral("lblBP"), QStringLiteral("Details zur Beitragsposition"), emDetails);
    lblBP->setFont(bold);
    lblBP->setWordWrap(true);
    dl->addWidget(lblBP, 0, 0, 1, 3);
    lblH1 = newLabel(QStringLiteral("lblH1"), QStringLiteral("Beitragszahler"), emDetails);
    lblH2 = newLabel(QStringLiteral("lblH2"), QStringLiteral("Betrag"), emDetails);
    lblH3 = newLabel(QStringLiteral("lblH3"), QStringLiteral("Modus"), emDetails);
    const QString modeTip =
        QStringLiteral("'€' = Festbetrag in Euro\n'€/M' = Euro je Menge\n'%' = Prozentualer "
                       "Anteil vom Restbetrag\n'=' = Restbetrag\n");
    lblH3->setToolTip(modeTip);
    dl->addWidget(lblH1, 1, 0);
    dl->addWidget(lblH2, 1, 1);
    dl->addWidget(lblH3, 1, 2);
    const char *const names[4] = {"JA", "WBZ", "ABZ", "BZ"};
    const QString captions[4] = {QStringLiteral("Anteil Jugendamt"), QStringLiteral("Anteil alt. BeitrZahl."),
                                 QStringLiteral("Anteil alt. BeitrZahl."),
                                 QStringLiteral("Anteil Beitragszahl.")};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::fromLatin1(names[i]);
        lblAnteil[i] = newLabel(QStringLiteral("lblAnteil") + n, captions[i], emDetails);
        txtAnteil[i] = new xmoneytextbox(QStringLiteral("txtAnteil") + n, emDetails);
        txtAnteil[i]->setReadOnly(true);
        dl->addWidget(lblAnteil[i], 2 + i, 0);
        dl->addWidget(txtAnteil[i], 2 + i, 1);
        if (i < 3) {
            txtEAnteil[i] = new xmoneytextbox(QStringLiteral("txtEAnteil") + n, emDetails);
            cboModus[i] = new xcombobox(QStringLiteral("cbo") + n + u'A', emDetails);
            cboModus[i]->setRows(modes());
            cboModus[i]->setToolTip(modeTip);
            dl->addWidget(txtEAnteil[i], 2 + i, 1);
            dl->addWidget(cboModus[i], 2 + i, 2);
            QObject::connect(txtEAnteil[i], &QLineEdit::editingFinished, txtEAnteil[i], [this, i] {
                if (!m_loading)
                    storepositionsdetails(true);
            });
            QObject::connect(cboModus[i], &QComboBox::activated, cboModus[i], [this] {
                if (!m_loading)
                    storepositionsdetails(true);
            });
            // The payer takes over the main payer's share.
            onDoubleClick(lblAnteil[i], [this, i] {
                if (nbprow < 1 || !txtEAnteil[i]->isVisible() || !txtEAnteil[i]->value().toMoney().isZero())
                    return;
                txtEAnteil[i]->setValue(Value(beleg().opos(nbprow).betragbz));
                cboModus[i]->setValue(Value(QStringLiteral("B")));
                storepositionsdetails(true);
            });
        }
    }
    lblPosStatus = newLabel(QStringLiteral("lblPosStatus"), QStringLiteral("Status der Position"), emDetails);
    cboPosStatus = new xcombobox(QStringLiteral("cboPosStatus"), emDetails);
    cboPosStatus->setRows({{Value(QStringLiteral("O")), QStringLiteral("offen")},
                           {Value(QStringLiteral("S")), QStringLiteral("inaktiv")},
                           {Value(QStringLiteral("A")), QStringLiteral("abgerechnet")},
                           {Value(QStringLiteral("B")), QStringLiteral("bezahlt")}});
    dl->addWidget(lblPosStatus, 6, 0);
    dl->addWidget(cboPosStatus, 6, 1, 1, 2);
    lblAbrArt = newLabel(QStringLiteral("lblAbrArt"), QStringLiteral("Abrechnungsart"), emDetails);
    txtAbrArt = new xtextbox(QStringLiteral("txtAbrArt"), emDetails);
    txtAbrArt->setReadOnly(true);
    dl->addWidget(lblAbrArt, 7, 0);
    dl->addWidget(txtAbrArt, 7, 1, 1, 2);
    lblPFaellig = newLabel(QStringLiteral("lblPFaellig"), QStringLiteral("Zur Zahlung fällig "), emDetails);
    txtPFaellig = new xdatetextbox(QStringLiteral("txtPFaellig"), emDetails);
    txtPFaellig->setEnabled(false);
    cboPFaellig = new xcombobox(QStringLiteral("cboPFaellig"), emDetails);
    cboPFaellig->setRows(dueDays());
    cboPFaellig->setEnabled(false);
    dl->addWidget(lblPFaellig, 8, 0);
    dl->addWidget(txtPFaellig, 8, 1);
    dl->addWidget(cboPFaellig, 8, 1, 1, 2);
    lblAusfDat = newLabel(QStringLiteral("lblAusfDat"), QStringLiteral("Ausgeführt am"), emDetails);
    txtAusfdat = new xdatetextbox(QStringLiteral("txtAusfdat"), emDetails);
    txtAusfdat->setEnabled(false);
    lblBezahltam = newLabel(QStringLiteral("lblBezahltam"), QStringLiteral("Bezahlt am"), emDetails);
    txtBezahltam = new xdatetextbox(QStringLiteral("txtBezahltam"), emDetails);
    txtBezahltam->setEnabled(false);
    dl->addWidget(lblAusfDat, 9, 0);
    dl->addWidget(txtAusfdat, 9, 1);
    dl->addWidget(lblBezahltam, 10, 0);
    dl->addWidget(txtBezahltam, 10, 1);
    auto *posButtons = new QHBoxLayout;
    cmdInsertPos = newButton(QStringLiteral("cmdInsertPos"), QStringLiteral("+"),
                             QStringLiteral("Beitragsposition einfügen"), emDetails);
    cmdDeletePos = newButton(QStringLiteral("cmdDeletePos"), QStringLiteral("-"),
                             QStringLiteral("Beitragsposition entfernen"), emDetails);
    cmdEditNewPositions =
        newButton(QStringLiteral("cmdEditNewPositions"), QStringLiteral("1"),
                  QStringLiteral("Beitragsänderungen in Monatsbelegen erfassen"), emDetails);
    for (QPushButton *b : {cmdInsertPos, cmdDeletePos, cmdEditNewPositions}) {
        b->setFixedWidth(28);
        posButtons->addWidget(b);
    }
    posButtons->addStretch(1);
    dl->addLayout(posButtons, 11, 0, 1, 3);
    dl->setRowStretch(12, 1);
    emDetails->setFixedWidth(300);
    middle->addWidget(emDetails);
    lay->addLayout(middle, 1);

    auto *sums = new QHBoxLayout;
    cmdZahlungsEingang = newButton(QStringLiteral("cmdZahlungsEingang"), QStringLiteral("Zahl.-Eingang"),
                                   QStringLiteral("Zahlungseingang erfassen"), frame);
    sums->addWidget(cmdZahlungsEingang);
    sums->addStretch(1);
    lblSumme = newLabel(QStringLiteral("lblSumme"), QStringLiteral("Summe"), frame);
    txtGesBetrag = new xmoneytextbox(QStringLiteral("txtGesBetrag"), frame);
    sums->addWidget(lblSumme);
    sums->addWidget(txtGesBetrag);
    txtSumJA = new xmoneytextbox(QStringLiteral("txtSumJA"), frame);
    txtSumWBZ = new xmoneytextbox(QStringLiteral("txtSumWBZ"), frame);
    txtSumABZ = new xmoneytextbox(QStringLiteral("txtSumABZ"), frame);
    txtSumBZ = new xmoneytextbox(QStringLiteral("txtSumBZ"), frame);
    for (xmoneytextbox *t : {txtGesBetrag, txtSumJA, txtSumWBZ, txtSumABZ, txtSumBZ}) {
        t->setReadOnly(true);
        t->setMaximumWidth(80);
        if (t != txtGesBetrag)
            sums->addWidget(t);
    }
    cmdExtend = newLabel(QStringLiteral("cmdExtend"), QStringLiteral("▶"), frame);
    cmdExtend->setCursor(Qt::PointingHandCursor);
    sums->addWidget(cmdExtend);
    lay->addLayout(sums);

    emBZahler = new embzbands(frame);
    emBZahler->record = [this] { return &ds(); };
    emBZahler->calcbeitrag = [this] { calcbeitrag(); };
    emBZahler->setpositionsdetails = [this] { setpositionsdetails(); };
    emBZahler->endedit = [this] { return endedit(); };
    emBZahler->refreshedit = [this] { refreshedit(); };
    emBZahler->changed = [this] { markchanged(); };
    emBZahler->storednumbers = [this] {
        // The stored record took the numbers: the save compares with it as it is now.
        bokindbetr stored;
        stored.lpositionen = false;
        if (lnew || !stored.read(ds().value(QStringLiteral("bgnr")), true))
            return;
        for (const char *p : {"bz", "abz", "wbz", "ja"})
            for (const char *f : {"fadnr", "fadid", "objnr"}) {
                const QString name = QString::fromLatin1(p) + QString::fromLatin1(f);
                bo()->dso.set(name, stored.ds.value(name));
            }
        bo()->dso.set(QStringLiteral("aendat"), stored.ds.value(QStringLiteral("aendat")));
        bo()->dso.set(QStringLiteral("aenuser"), stored.ds.value(QStringLiteral("aenuser")));
    };
    lay->addWidget(emBZahler);
    // The youth-office box and the further payer stand in the row of the sums, right
    // above the bands.
    sums->insertWidget(1, emBZahler->takeoptionsrow());
    // The main payer's pay kind and debtor numbers are the record's.
    QObject::connect(emBZahler->cmdMFF, &QPushButton::clicked, emBZahler, [this] {
        const QString form = QStringLiteral("frmEditMFFMonatsdaten");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(form))
            showNotAvailable(form);
        else
            formsRegistry().doform(form, {Value(ds().value(QStringLiteral("bgnr")))});
    });

    // Events.
    QObject::connect(cmdPickSchema, &QPushButton::clicked, frame, [this] { pickschema(); });
    QObject::connect(cmdInsertPos, &QPushButton::clicked, frame, [this] { insertposition(true); });
    QObject::connect(cmdDeletePos, &QPushButton::clicked, frame, [this] { insertposition(false); });
    QObject::connect(cmdEditNewPositions, &QPushButton::clicked, frame, [this] { editbeitragsaenderung(); });
    QObject::connect(cmdZahlungsEingang, &QPushButton::clicked, frame, [this] { editzahlungseingang(); });
    QObject::connect(cboBelegStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setbelegstatus(cboBelegStatus->value().toString());
    });
    QObject::connect(cboPosStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setposstatus(cboPosStatus->value().toString());
    });
    onClick(cmdExtend, [this] { togglegridview(); });
    onClick(lblBP, [this] { showbezahltinfo(); });
    onRightClick(lblBP, [this](const QPoint &) {
        if (!MsgYesNo(
                QStringLiteral("Sollen zu diesem Beleg fehlende Informationen zu den Beitragsarten aus den "
                               "Vorlagepositionen wiederhergestellt werden?")))
            return;
        beleg().repairbelegpositionen();
        markchanged();
        fillbpgrid();
        setpositionsdetails();
    });
    onDoubleClick(lblPosStatus, [this] {
        prompter().showProtocolText(QStringLiteral("Beitragspositionen"), beleg().dumpbelegpositionen());
    });
    onDoubleClick(lblSchemaStatus, [this] { editbeitragsaenderung(); });
    onRightClick(lblSchemaStatus, [this](const QPoint &) { editzahlungseingang(); });
    onDoubleClick(lblGueltig, [this] {
        QueryResult r;
        QStringList lines;
        if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.*"),
                         QStringLiteral("b.bvnr = ?"), {ds().value(QStringLiteral("bgnr"))},
                         QStringLiteral("b.gueltigvon"), r)) {
            QStringList head;
            for (const ColumnInfo &c : r.columns)
                head << c.name;
            lines << head.join(u'\t');
            for (const auto &row : r.rows) {
                QStringList cells;
                for (const Value &v : row)
                    cells << v.toString();
                lines << cells.join(u'\t');
            }
        }
        prompter().showProtocolText(QStringLiteral("Monatsbelege"), lines.join(u'\n'));
    });
    // A double click on the heading puts the client's monthly vouchers back into their month.
    onDoubleClick(iphVB, [] {
        if (feesHooks().repairMonthlyVouchers)
            feesHooks().repairMonthlyVouchers();
    });
    txtGueltigVon->check([this](InputControl &) { return validatebegin(); });
    txtGueltigBis->check([this](InputControl &) { return validateend(); });

    fillschemas();
    initbpgrid();
}

void emkindbetr::fillschemas()
{
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"), r))
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.value(i, QStringLiteral("bsmanr")),
                         r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboBeitrsma_bs->setRows(rows);
}

void emkindbetr::markchanged()
{
    for (QWidget *w = ctgBP; w; w = w->parentWidget())
        if (auto *f = dynamic_cast<xform *>(w)) {
            f->editaction();
            break;
        }
    if (changed)
        changed();
}

// ---------------------------------------------------------------- the grid

void emkindbetr::initbpgrid()
{
    ctgBP->refreshgridview = [this] { refreshgridview(); };
    ctgBP->initgrid();
}

void emkindbetr::fillbpgrid()
{
    const bool was = m_loading;
    m_loading = true;
    ctgBP->fillgrid();
    m_loading = was;
    refreshbetragsfelder();
}

bool emkindbetr::iseditablegriditem(int row, const QString &item) const
{
    return ctgBP->iseditablegriditem(row, item);
}

void emkindbetr::storegridline(int gridRow, int col)
{
    const int row = gridRow + 1;
    if (row < 1 || row > boBBeleg::nposmax || m_loading)
        return;
    BelegPosition &p = beleg().opos(row);
    const QString text = ctgBP->celltext(gridRow, col);
    bool done = false;
    const auto number = [&text]() { return Money::parse(text).value_or(Money()); };
    switch (col) {
    case 0: {
        const qint64 bart = ctgBP->getbartnr(int(text.toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            p.menge = Money();
            beleg().setbelegposition(row, true);
            done = true;
        }
        break;
    }
    case 1:
        if (text != p.text) {
            p.text = text;
            done = true;
        }
        break;
    case 2: {
        Money m = number().abs();
        if (!ctgBP->lmengedezimal)
            m = m.rounded(0);
        if (m != p.menge) {
            p.menge = m;
            done = true;
        }
        break;
    }
    case 3:
        if (number() != p.ebetrag.rounded(2)) {
            p.ebetrag = number();
            done = true;
        }
        break;
    case 5:
    case 6:
    case 7: {
        if (!lshowextendedgrid)
            break;
        const int i = col - 5; // JA, WBZ, ABZ
        const QString which = i == 0   ? QStringLiteral("JA")
                              : i == 1 ? QStringLiteral("WBZ")
                                       : QStringLiteral("ABZ");
        if (!iseditablegriditem(row, which))
            break;
        Money &entered = i == 0 ? p.ebetragja : i == 1 ? p.ebetragwbz : p.ebetragabz;
        if (number() != entered) {
            entered = number();
            if (i == 0)
                p.betragja = entered;
            txtEAnteil[i]->setValue(Value(entered));
            done = true;
        }
        break;
    }
    default:
        break;
    }
    if (!done)
        return;
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    m_loading = true;
    ctgBP->setgridlineitems(row);
    ctgBP->setgridlinestyles(row);
    m_loading = false;
    if (row == nbprow)
        setpositionsdetails();
    markchanged();
}

void emkindbetr::storegrid()
{
    bool any = false;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        BelegPosition &p = beleg().opos(row);
        bool changedRow = false;
        const int r = row - 1;
        const qint64 bart = ctgBP->getbartnr(int(ctgBP->celltext(r, 0).toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            beleg().setbelegposition(row);
            changedRow = true;
        }
        if (p.bartnr <= 0)
            continue;
        const QString text = ctgBP->celltext(r, 1);
        if (text != p.text && !(p.pstatus == u"A" || p.pstatus == u"B")) {
            p.text = text;
            changedRow = true;
        }
        const Money m = Money::parse(ctgBP->celltext(r, 2)).value_or(Money());
        if (m != p.menge && ctgBP->cellstyle(r, 2) % 3 == 1) {
            p.menge = m;
            changedRow = true;
        }
        const Money e = Money::parse(ctgBP->celltext(r, 3)).value_or(Money());
        if (e != p.ebetrag.rounded(2) && ctgBP->cellstyle(r, 3) % 3 == 1) {
            p.ebetrag = e;
            changedRow = true;
        }
        if (lshowextendedgrid) {
            const char *which[3] = {"JA", "WBZ", "ABZ"};
            Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
            for (int i = 0; i < 3; ++i)
                if (iseditablegriditem(row, QString::fromLatin1(which[i]))) {
                    const Money v = Money::parse(ctgBP->celltext(r, 5 + i)).value_or(Money());
                    if (v != *entered[i]) {
                        *entered[i] = v;
                        changedRow = true;
                    }
                }
        }
        if (changedRow) {
            p.editstat = QStringLiteral("1");
            any = true;
        }
    }
    if (any) {
        markchanged();
        calcbeitrag();
        fillbpgrid();
    }
}

void emkindbetr::calcbeitrag()
{
    beleg().calcsummen();
    refreshbetragsfelder();
}

void emkindbetr::refreshbetragsfelder()
{
    const bool was = m_loading;
    m_loading = true;
    emBZahler->setbetraege();
    for (int r = 1; r <= boBBeleg::nposmax; ++r) {
        ctgBP->setgridlinestyles(r);
        ctgBP->setgridlinebetraege(r);
    }
    refreshgridview();
    txtGesBetrag->setValue(Value(beleg().ngesbetrag));
    txtSumJA->setValue(Value(beleg().nsumja));
    txtSumWBZ->setValue(Value(beleg().nsumwbz));
    txtSumABZ->setValue(Value(beleg().nsumabz));
    txtSumBZ->setValue(ds().value(QStringLiteral("bzbetrag")));
    m_loading = was;
}

void emkindbetr::setzeitkat()
{
    dbezugsdatum = beleg().getbezugsdatum();
    int cat = 0;
    if (bokb && nkindnr > 0) {
        const bool was = bokb->lincludezeiten;
        bokb->lincludezeiten = true;
        bokb->getbuchungsdatenfuerbeitrag(nkindnr, dbezugsdatum, option(opt::beitragmitferienbuchung),
                                          beleg().getbeitragsmonate());
        bokb->lincludezeiten = was;
        cat = bokb->nbuzeitkat;
        beleg().setbuchungszeitkat(cat, bokb->nfbzeitfaktor, bokb->nfbmonate, bokb->nbuabrmonate,
                                   bokb->cferienabrmode, bokb->nbuzeitstd);
    }
    nbuzeitkat = cat;
    lblBezug->setText(QStringLiteral("Angezeigter Beitrag gültig zum ") + formatDate(dbezugsdatum));
    lblBuZeitKat->setText(QStringLiteral("Buchungszeitkategorie ") +
                          bobuchungsfaktoren().getzeitkatbez(cat, QStringLiteral("L")));
    if (setbeitragszuschussinfo) {
        setbeitragszuschussinfo(QString());
        const QDate end = ds().value(QStringLiteral("gueltigbis")).toDate();
        const QDate from = bokb ? bokb->dzuschussberechtigtab : QDate();
        if ((!end.isValid() || end > QDate(2019, 4, 1)) && from.isValid() && (!end.isValid() || end > from)) {
            QString text = QStringLiteral("Kind erhält 100 € Beitragszuschuss");
            if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"V")
                text += QStringLiteral(" ab ") + formatDate(from);
            setbeitragszuschussinfo(text);
        }
    }
}

void emkindbetr::setbelegpositionen()
{
    setzeitkat();
    emBZahler->getbzdaten();
    refreshgridview();
    beleg().setbelegpositionen();
    fillbpgrid();
}

// ---------------------------------------------------------------- details

void emkindbetr::setpositionsdetails(int row)
{
    if (row > 0)
        nbprow = row;
    const bool was = m_loading;
    m_loading = true;
    const Record &r = ds();
    const bool valid = nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    const QString rstatus = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    BelegPosition empty;
    const BelegPosition &p = valid ? beleg().opos(nbprow) : empty;
    if (valid) {
        lblBP->setText(QStringLiteral("Details zur Position ") + QString::number(nbprow) +
                       QStringLiteral(" - ") + p.text.trimmed());
        const QString st = p.pstatus.trimmed();
        cboPosStatus->setValue(Value(st == u"A" || st == u"B" || st == u"S" ? st : QStringLiteral("O")));
        txtAbrArt->setValue(Value(p.abrart == u"E"   ? QStringLiteral("Export")
                                  : p.abrart == u"D" ? QStringLiteral("DTA")
                                  : p.abrart == u"I" ? QStringLiteral("Intern")
                                                     : QString()));
        const bool canMove = p.ptyp != u"V" && p.pstatus != u"A" && rstatus != u"A" && rstatus != u"S";
        cmdInsertPos->setEnabled(canMove);
        cmdDeletePos->setEnabled(canMove);
    } else {
        lblBP->setText(QStringLiteral("Details zur Beitragsposition"));
        cboPosStatus->setValue(Value(QString()));
        txtAbrArt->setValue(Value(QString()));
        cmdInsertPos->setEnabled(false);
        cmdDeletePos->setEnabled(false);
    }
    cboPosStatus->setEnabled(valid);
    txtAnteil[0]->setValue(Value(p.betragja));
    txtAnteil[1]->setValue(Value(p.betragwbz));
    txtAnteil[2]->setValue(Value(p.betragabz));
    txtAnteil[3]->setValue(Value(p.betragbz));
    const Money entered[3] = {p.ebetragja, p.ebetragwbz, p.ebetragabz};
    const QString mode[3] = {p.bmja, p.bmwbz, p.bmabz};
    for (int i = 0; i < 3; ++i) {
        txtEAnteil[i]->setValue(Value(entered[i]));
        cboModus[i]->setValue(Value(mode[i].trimmed().isEmpty() ? QStringLiteral("B") : mode[i].trimmed()));
    }
    txtPFaellig->setValue(Value(p.faellig));
    cboPFaellig->setValue(Value(qint64(agreement && p.faellig.isValid() ? p.faellig.day() : 0)));
    txtAusfdat->setValue(Value(p.ausfdat));
    txtBezahltam->setValue(Value(p.bezahltam));

    // Which lines are shown.
    const bool shows[4] = {r.value(QStringLiteral("jazahlt")).toBool(),
                           r.value(QStringLiteral("wbznr")).toInt() > 0,
                           r.value(QStringLiteral("abznr")).toInt() > 0, true};
    const char *inbp[3] = {"jainbp", "wbzinbp", "abzinbp"};
    const bool sharesOpen = valid && ctgBP->rowsharesopen(nbprow);
    bool anyMode = false;
    for (int i = 0; i < 4; ++i) {
        QString name = emBZahler->getbzname(i == 0 ? 4 : i == 1 ? 3 : i == 2 ? 2 : 1);
        if (i == 0 && name.isEmpty())
            name = QStringLiteral("Jugendamt");
        lblAnteil[i]->setText(name.isEmpty() ? lblAnteil[i]->text() : name);
        // A long name is cut by the panel's width: the tip shows it whole.
        lblAnteil[i]->setToolTip(lblAnteil[i]->text());
        lblAnteil[i]->setVisible(shows[i]);
        const bool entry = i < 3 && shows[i] && r.value(QString::fromLatin1(inbp[i])).toBool() && sharesOpen;
        txtAnteil[i]->setVisible(shows[i] && !entry);
        if (i < 3) {
            txtEAnteil[i]->setVisible(entry);
            cboModus[i]->setVisible(entry);
            anyMode = anyMode || entry;
        }
    }
    lblH3->setVisible(anyMode);
    const bool qarn = opt::lqarn.value().toBool();
    const bool dates = qarn || r.value(QStringLiteral("jainbp")).toBool() ||
                       r.value(QStringLiteral("wbzinbp")).toBool() ||
                       r.value(QStringLiteral("abzinbp")).toBool();
    const bool paidOrBilled = p.pstatus == u"A" || p.pstatus == u"B";
    const bool artDue = qarn && option(opt::beitragsartfaelligkeiten);
    lblPFaellig->setVisible(dates && !paidOrBilled && artDue);
    cboPFaellig->setVisible(dates && !paidOrBilled && artDue && agreement);
    txtPFaellig->setVisible(dates && !paidOrBilled && artDue && !agreement);
    lblAusfDat->setVisible(dates && paidOrBilled);
    txtAusfdat->setVisible(dates && paidOrBilled);
    lblBezahltam->setVisible(dates && paidOrBilled);
    txtBezahltam->setVisible(dates && paidOrBilled);
    lblAbrArt->setVisible(qarn);
    txtAbrArt->setVisible(qarn);
    m_loading = was;
}

void emkindbetr::storepositionsdetails(bool refresh)
{
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    BelegPosition &p = beleg().opos(nbprow);
    bool any = false;
    Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
    QString *mode[3] = {&p.bmja, &p.bmwbz, &p.bmabz};
    for (int i = 0; i < 3; ++i) {
        if (!txtEAnteil[i]->isVisible())
            continue;
        const Money v = txtEAnteil[i]->value().toMoney();
        if (v != *entered[i]) {
            *entered[i] = v;
            any = true;
        }
        const QString m = cboModus[i]->value().toString().trimmed();
        if (m != mode[i]->trimmed() && !(m == u"B" && mode[i]->trimmed().isEmpty())) {
            *mode[i] = m;
            any = true;
        }
    }
    if (!any)
        return;
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    markchanged();
    if (refresh) {
        const bool was = m_loading;
        m_loading = true;
        txtAnteil[3]->setValue(Value(p.betragbz));
        m_loading = was;
    }
}

} // namespace kita
