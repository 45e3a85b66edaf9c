// The fee agreement editor's controls and their layout.

#include "fees/forms/agreementview.h"

#include "fees/bbeleg.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/payerbands.h"
#include "ui/forms/controls.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/editmodulframe.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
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

void agreementview::buildview(QWidget *frame)
{
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(3);
    tabBelegNavigator = new tabbbelegnavigator(frame);
    tabBelegNavigator->setMinimumHeight(tabBelegNavigator->fontMetrics().height() + 12);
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
    lay->addWidget(emBZahler);
    // The youth-office box and the further payer stand in the row of the sums, right
    // above the bands.
    sums->insertWidget(1, emBZahler->takeoptionsrow());
}

void agreementview::showposition(const Record &r, const BelegPosition &p, int row, bool valid,
                                 bool sharesOpen)
{
    const QString rstatus = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    if (valid) {
        lblBP->setText(QStringLiteral("Details zur Position ") + QString::number(row) +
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
}

void agreementview::showgridview(bool extended, const QString &cbzc)
{
    if (!extended) {
        emDetails->show();
        lblBP->show();
        ctgBP->setcolumnwidths({120, 145, 40, 60, 60, 0, 0, 0, 0});
        fitgridwidth(145);
        for (xmoneytextbox *t : {txtSumJA, txtSumWBZ, txtSumABZ, txtSumBZ})
            t->hide();
        cmdExtend->setText(QStringLiteral("▶"));
        cmdExtend->setToolTip(QStringLiteral("Beitragstabelle aufklappen"));
        return;
    }
    emDetails->hide();
    const int n = int(cbzc.size());
    const auto shortName = [](const QString &name) {
        if (name.contains(QStringLiteral("(Mutter)")))
            return QStringLiteral("Mutter");
        if (name.contains(QStringLiteral("(Vater)")))
            return QStringLiteral("Vater");
        return name;
    };
    const int textWidth = n == 1 ? 256 : n == 4 ? 140 : 198;
    ctgBP->setcolumnwidths({n <= 2 ? 178 : 120, textWidth, 40, 60, 60, cbzc.contains(u'J') ? 58 : 0,
                            cbzc.contains(u'W') ? 58 : 0, cbzc.contains(u'A') ? 58 : 0, 60});
    fitgridwidth(textWidth);
    ctgBP->setheaders({QStringLiteral("Beitragsart"), QStringLiteral("Positionstext"),
                       QStringLiteral("Menge"), QStringLiteral("E-Betrag"), QStringLiteral("Betrag"),
                       emBZahler->getbzname(4), shortName(emBZahler->getbzname(3)),
                       shortName(emBZahler->getbzname(2)), shortName(emBZahler->getbzname(1))});
    txtSumJA->setVisible(cbzc.contains(u'J'));
    txtSumWBZ->setVisible(cbzc.contains(u'W'));
    txtSumABZ->setVisible(cbzc.contains(u'A'));
    txtSumBZ->show();
    cmdExtend->setText(QStringLiteral("◀"));
    cmdExtend->setToolTip(QStringLiteral("Beitragstabelle zuklappen"));
}

void agreementview::fitgridwidth(int textWidth)
{
    // The grid is never squeezed below its columns (the text column at its own width):
    // the record form opens wide enough for them instead of cutting them off.
    int width = 2 * ctgBP->frameWidth() + ctgBP->QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                (ctgBP->verticalHeader()->isVisible() ? ctgBP->verticalHeader()->sizeHint().width() : 0) +
                scaled(textWidth);
    for (int c = 0; c < ctgBP->columnCount(); ++c)
        if (c != 1 && !ctgBP->isColumnHidden(c))
            width += ctgBP->columnWidth(c);
    ctgBP->setMinimumWidth(width);
}

void agreementview::showmask(const Record &r, bool lmff)
{
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    const QString status = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool qarn = opt::lqarn.value().toBool();
    const bool due = qarn && option(opt::beitragsbelegfaelligkeiten);
    lblFaellig->setVisible(due);
    cboFaellig->setVisible(due && agreement);
    txtFaellig->setVisible(due && !agreement);
    cmdZahlungsEingang->setVisible(status == u"A" || status == u"T");
    emBZahler->setbzbands();
    emBZahler->embz->chbBzInBp->hide();
    emBZahler->cmdMFF->setVisible(lmff);
    if (agreement) {
        iphVB->setText(QStringLiteral("Beitragsvereinbarung"));
        lblGueltig->setText(QStringLiteral("Vereinbarung gültig von"));
        txtGueltigVon->show();
        lblGueltigBis->show();
        txtGueltigBis->show();
        txtBelegJM->hide();
        lblSchemaStatus->setText(QStringLiteral("Beitragsschema"));
        cboBeitrsma_bs->show();
        cmdPickSchema->setVisible(status != u"A" && status != u"T" && status != u"S");
        cboBelegStatus->hide();
    } else {
        iphVB->setText(QStringLiteral("Beitragsbeleg"));
        lblGueltig->setText(QStringLiteral("Beitragsbeleg gültig für"));
        txtBelegJM->show();
        txtBelegJM->setValue(Value(cnmonat(int(r.value(QStringLiteral("bmonat")).toInt())) + u' ' +
                                   QString::number(r.value(QStringLiteral("bjahr")).toInt())));
        txtGueltigVon->hide();
        lblGueltigBis->hide();
        txtGueltigBis->hide();
        lblSchemaStatus->setText(QStringLiteral("Belegstatus"));
        cboBelegStatus->show();
        cboBeitrsma_bs->hide();
        cmdPickSchema->hide();
    }
}

} // namespace kita
