// The fee agreement editor's controls and their layout.

#include "fees/forms/agreementview.h"

#include "fees/bbeleg.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/payerbands.h"
#include "fees/forms/positiondetails.h"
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

// Creates the controls once and lays them out from top to bottom: month tabs, head, validity row,
// grid with details, sums, payer bands. The outer layout sits on frame, which thereby becomes the
// owner of what is placed in it. This has to run before showposition, showgridview and showmask,
// which use the members without testing them.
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
    // Has no controlsource: showmask writes a voucher's month and year into it.
    txtBelegJM->setEnabled(false);
    lblSchemaStatus = newLabel(QStringLiteral("lblSchemaStatus"), QStringLiteral("Beitragsschema"), frame);
    cboBeitrsma_bs = new xcombobox(QStringLiteral("cboBeitrsma_bs"), frame);
    cboBeitrsma_bs->controlsource = QStringLiteral("bsmanr");
    // Shows the scheme but takes no entry; cmdPickSchema beside it is there for choosing one, and
    // showmask only shows or hides the box.
    cboBeitrsma_bs->setEnabled(false);
    cboBeitrsma_bs->setMinimumWidth(160);
    cmdPickSchema = newButton(QStringLiteral("cmdPickSchema"), QStringLiteral("☰"),
                              QStringLiteral("Vorlage für Beiträge auswählen"), frame);
    cmdPickSchema->setFixedWidth(28);
    cboBelegStatus = new xcombobox(QStringLiteral("cboBelegStatus"), frame);
    // These letters are the bstatus values that showposition and showmask compare with, so a
    // changed code has to change there too.
    cboBelegStatus->setRows({{Value(QStringLiteral("O")), QStringLiteral("offen")},
                             {Value(QStringLiteral("S")), QStringLiteral("inaktiv")},
                             {Value(QStringLiteral("T")), QStringLiteral("teilabgerechnet")},
                             {Value(QStringLiteral("A")), QStringLiteral("abgerechnet")}});
    lblFaellig = newLabel(QStringLiteral("lblFaellig"), QStringLiteral("Zur Abrechnung fällig am"), frame);
    cboFaellig = new xcombobox(QStringLiteral("cboFaellig"), frame);
    cboFaellig->setRows(positiondetailspanel::duedays());
    // Takes turns with cboFaellig: showmask shows the list of due days for an agreement and this
    // date for a voucher, never both.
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
    // High enough for nposmax rows at the default row height plus the header, so that a full set
    // of positions fits without vertical scrolling.
    ctgBP->setMinimumHeight(ctgBP->verticalHeader()->defaultSectionSize() * boBBeleg::nposmax +
                            ctgBP->horizontalHeader()->sizeHint().height() + 10);
    middle->addWidget(ctgBP, 1);

    // The four captions stand in the order youth office, third payer, second payer, main payer.
    // showposition walks lblAnteil and its own arrays in the same order, so they must be changed
    // together.
    emDetails = new positiondetailspanel(
        {1,
         false,
         false,
         QStringLiteral("cbo%1A"),
         {QStringLiteral("Anteil Jugendamt"), QStringLiteral("Anteil alt. BeitrZahl."),
          QStringLiteral("Anteil alt. BeitrZahl."), QStringLiteral("Anteil Beitragszahl.")},
         true},
        frame);
    emDetails->setObjectName(QStringLiteral("emDetails"));
    QGridLayout *dl = emDetails->grid;
    dl->setVerticalSpacing(2);
    lblBP = newLabel(QStringLiteral("lblBP"), QStringLiteral("Details zur Beitragsposition"), emDetails);
    lblBP->setFont(bold);
    lblBP->setWordWrap(true);
    dl->addWidget(lblBP, 0, 0, 1, 3);
    // The dates are shown, never entered, here.
    for (QWidget *w :
         {static_cast<QWidget *>(emDetails->txtPFaellig), static_cast<QWidget *>(emDetails->txtAusfdat),
          static_cast<QWidget *>(emDetails->txtBezahltam)})
        w->setEnabled(false);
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
    dl->addLayout(posButtons, emDetails->nextRow, 0, 1, 3);
    // The empty row under the buttons takes the spare height and keeps the lines above it
    // together.
    dl->setRowStretch(emDetails->nextRow + 1, 1);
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
    // The sums are shown, never typed. txtGesBetrag already stands beside its label, so only the
    // four share sums are added here, in the order of the grid's last four columns.
    for (xmoneytextbox *t : {txtGesBetrag, txtSumJA, txtSumWBZ, txtSumABZ, txtSumBZ}) {
        t->setReadOnly(true);
        t->setMaximumWidth(80);
        if (t != txtGesBetrag)
            sums->addWidget(t);
    }
    // A label has no clicked signal, so whoever reacts to it must catch the mouse event.
    // showgridview switches its arrow and tip.
    cmdExtend = newLabel(QStringLiteral("cmdExtend"), QStringLiteral("▶"), frame);
    cmdExtend->setCursor(Qt::PointingHandCursor);
    sums->addWidget(cmdExtend);
    lay->addLayout(sums);

    // The bands go below the sums, but their options row moves up into the sums row at index 1,
    // between cmdZahlungsEingang and the stretch.
    emBZahler = new embzbands(frame);
    lay->addWidget(emBZahler);
    // The youth-office box and the further payer stand in the row of the sums, right
    // above the bands.
    sums->insertWidget(1, emBZahler->takeoptionsrow());
}

// Fills the detail panel for one position of r, which is an agreement when btyp is V and a voucher
// otherwise. With valid false the heading returns to its general text and both buttons are locked,
// yet the share lines still follow r and the date lines still follow p. sharesOpen is the caller's
// overall consent to entering shares.
void agreementview::showposition(const Record &r, const BelegPosition &p, int row, bool valid,
                                 bool sharesOpen)
{
    const QString rstatus = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    if (valid) {
        lblBP->setText(QStringLiteral("Details zur Position ") + QString::number(row) +
                       QStringLiteral(" - ") + p.text.trimmed());
        // Inserting and deleting need a position that is neither of type V nor in status A, within
        // a record that is neither A nor S. A partly billed record (T) passes, so its open
        // positions can still be changed.
        const bool canMove = p.ptyp != u"V" && p.pstatus != u"A" && rstatus != u"A" && rstatus != u"S";
        cmdInsertPos->setEnabled(canMove);
        cmdDeletePos->setEnabled(canMove);
    } else {
        lblBP->setText(QStringLiteral("Details zur Beitragsposition"));
        cmdInsertPos->setEnabled(false);
        cmdDeletePos->setEnabled(false);
    }
    positiondetailspanel &d = *emDetails;
    d.showvalues(p, valid, agreement);

    // Which lines are shown.
    const bool shows[4] = {r.value(QStringLiteral("jazahlt")).toBool(),
                           r.value(QStringLiteral("wbznr")).toInt() > 0,
                           r.value(QStringLiteral("abznr")).toInt() > 0, true};
    // Flags of the youth office, third and second payer. The main payer has none, which is why the
    // loop tests i < 3 before it indexes this array.
    const char *inbp[3] = {"jainbp", "wbzinbp", "abzinbp"};
    bool anyMode = false;
    for (int i = 0; i < 4; ++i) {
        QString name = emBZahler->getbzname(i == 0 ? 4 : i == 1 ? 3 : i == 2 ? 2 : 1);
        if (i == 0 && name.isEmpty())
            name = QStringLiteral("Jugendamt");
        d.lblAnteil[i]->setText(name.isEmpty() ? d.lblAnteil[i]->text() : name);
        // A long name is cut by the panel's width: the tip shows it whole.
        d.lblAnteil[i]->setToolTip(d.lblAnteil[i]->text());
        // A share is open for entry only when its line is shown, its flag is set and sharesOpen
        // agrees. The main payer's line never is.
        const bool entry = i < 3 && shows[i] && r.value(QString::fromLatin1(inbp[i])).toBool() && sharesOpen;
        d.showshare(i, shows[i], entry);
        anyMode = anyMode || entry;
    }
    d.lblH3->setVisible(anyMode);
    const bool qarn = opt::lqarn.value().toBool();
    const bool dates = qarn || r.value(QStringLiteral("jainbp")).toBool() ||
                       r.value(QStringLiteral("wbzinbp")).toBool() ||
                       r.value(QStringLiteral("abzinbp")).toBool();
    const bool paidOrBilled = p.pstatus == u"A" || p.pstatus == u"B";
    const bool artDue = qarn && option(opt::beitragsartfaelligkeiten);
    // The two groups of dates exclude each other. A position in status A or B shows txtAusfdat and
    // txtBezahltam; any other shows its due date if artDue holds, as a list in an agreement and as
    // a date in a voucher.
    d.lblPFaellig->setVisible(dates && !paidOrBilled && artDue);
    d.cboPFaellig->setVisible(dates && !paidOrBilled && artDue && agreement);
    d.txtPFaellig->setVisible(dates && !paidOrBilled && artDue && !agreement);
    d.lblAusfDat->setVisible(dates && paidOrBilled);
    d.txtAusfdat->setVisible(dates && paidOrBilled);
    d.lblBezahltam->setVisible(dates && paidOrBilled);
    d.txtBezahltam->setVisible(dates && paidOrBilled);
    d.lblAbrArt->setVisible(qarn);
    d.txtAbrArt->setVisible(qarn);
}

// Switches between the narrow grid beside the detail panel and the wide grid with payer columns in
// its place. The letters J, W and A in cbzc open the columns and sums of the youth office, the
// third and the second payer; the main payer's are open in the wide view whatever cbzc holds.
void agreementview::showgridview(bool extended, const QString &cbzc)
{
    if (!extended) {
        emDetails->show();
        lblBP->show();
        // The last four of the nine columns are the payer shares, closed here by width 0. The text
        // column's 145 must be the same number that fitgridwidth gets.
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
    // The share columns are at most 60 wide, so a name containing (Mutter) or (Vater) is cut to
    // that word. Other names pass unchanged.
    const auto shortName = [](const QString &name) {
        if (name.contains(QStringLiteral("(Mutter)")))
            return QStringLiteral("Mutter");
        if (name.contains(QStringLiteral("(Vater)")))
            return QStringLiteral("Vater");
        return name;
    };
    // With one letter for each payer shown, the main one included, the widths add up to 654 every
    // time. One payer: 178 + 256 + 160 + 60. Two: 178 + 198 + 160 + 58 + 60. Three: 120 + 198 +
    // 160 + 116 + 60. Four: 120 + 140 + 160 + 174 + 60. The 160 stands for the quantity and the
    // two amounts. Changing one width alone makes the grid jump in size between vouchers.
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

// Has to follow setcolumnwidths, because it adds up the widths the columns have at that moment.
// textWidth comes unscaled and is scaled here.
void agreementview::fitgridwidth(int textWidth)
{
    // The grid is never squeezed below its columns (the text column at its own width):
    // the record form opens wide enough for them instead of cutting them off.
    int width = 2 * ctgBP->frameWidth() + ctgBP->QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                (ctgBP->verticalHeader()->isVisible() ? ctgBP->verticalHeader()->sizeHint().width() : 0) +
                scaled(textWidth);
    // Column 1 is left out because textWidth already stands for it in the sum; counting it again
    // would make the minimum too wide.
    for (int c = 0; c < ctgBP->columnCount(); ++c)
        if (c != 1 && !ctgBP->isColumnHidden(c))
            width += ctgBP->columnWidth(c);
    ctgBP->setMinimumWidth(width);
}

// Shows the controls that fit the record: validity dates and scheme for an agreement, month and
// status for a voucher. The same widgets serve both kinds in turn, so what one branch switches the
// other switches back; a new control needs a line in both.
void agreementview::showmask(const Record &r, bool lmff)
{
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    const QString status = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool qarn = opt::lqarn.value().toBool();
    // The due date of the whole record needs its own option besides lqarn; the one per position
    // hangs on a different option in showposition.
    const bool due = qarn && option(opt::beitragsbelegfaelligkeiten);
    lblFaellig->setVisible(due);
    cboFaellig->setVisible(due && agreement);
    txtFaellig->setVisible(due && !agreement);
    // Payments can be entered only once the record is billed, in full (A) or in part (T).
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
        // Another scheme can be picked only while the agreement is neither billed, partly billed
        // nor inactive.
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
