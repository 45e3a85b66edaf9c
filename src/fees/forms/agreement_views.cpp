// The fee agreement editor: its controls, the positions grid, the details of the
// selected position, the grid views and the month tabs.

#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "fees/feelookups.h"
#include "fees/forms/agreement.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/agreementoutput.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/payerbands.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/controls.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kita {

namespace {

bool option(const char *name)
{
    return istrue(appContext().option(QString::fromLatin1(name)));
}

// The pointer refers to a profile held by the application context: callers must not delete it.
const IniProfile *userIni()
{
    return &appContext().ini(IniScope::User);
}

} // namespace

// ---------------------------------------------------------------- views

QString emkindbetr::getbzahlercols()
{
    // B for the main payer always comes first, followed by A, W and J for those with a number. A
    // record with abznr 12 and janr 3 but no wbznr gives BAJ. The number of letters also decides
    // the column widths in refreshgridview.
    cbzc = QStringLiteral("B");
    if (ds().value(QStringLiteral("abznr")).toInt() > 0)
        cbzc += u'A';
    if (ds().value(QStringLiteral("wbznr")).toInt() > 0)
        cbzc += u'W';
    if (ds().value(QStringLiteral("janr")).toInt() > 0)
        cbzc += u'J';
    return cbzc;
}

void emkindbetr::refreshgridview()
{
    // The grid keeps its own copy of the flag, so it has to be updated whenever the view changes.
    ctgBP->lshowextendedgrid = lshowextendedgrid;
    if (!lshowextendedgrid) {
        emDetails->show();
        lblBP->show();
        // A width of 0 stands for a column not in use: the collapsed view needs only the first
        // five, as the shares of the payers belong to the extended one.
        ctgBP->setcolumnwidths({120, 145, 40, 60, 60, 0, 0, 0, 0});
        fitgridwidth(145);
        for (xmoneytextbox *t : {txtSumJA, txtSumWBZ, txtSumABZ, txtSumBZ})
            t->hide();
        cmdExtend->setText(QStringLiteral("▶"));
        cmdExtend->setToolTip(QStringLiteral("Beitragstabelle aufklappen"));
        return;
    }
    emDetails->hide();
    // The letters are worked out afresh, because the payers may have changed since the last call
    // and the widths, headings and totals below depend on them.
    getbzahlercols();
    const int n = int(cbzc.size());
    // Names marked as mother or father are cut to that one word, since the payer columns are
    // narrow. Other names are used unchanged.
    const auto shortName = [](const QString &name) {
        if (name.contains(QStringLiteral("(Mutter)")))
            return QStringLiteral("Mutter");
        if (name.contains(QStringLiteral("(Vater)")))
            return QStringLiteral("Vater");
        return name;
    };
    // The text column gives way as payers are added: 256 for one payer, 198 for two or three, 140
    // for four.
    const int textWidth = n == 1 ? 256 : n == 4 ? 140 : 198;
    // For BAJ, three payers, this gives 120 for the fee type, 198 for the text, 58 for J, 0 for W,
    // 58 for A and 60 for the main payer.
    ctgBP->setcolumnwidths({n <= 2 ? 178 : 120, textWidth, 40, 60, 60, cbzc.contains(u'J') ? 58 : 0,
                            cbzc.contains(u'W') ? 58 : 0, cbzc.contains(u'A') ? 58 : 0, 60});
    fitgridwidth(textWidth);
    // The last four headings run from payer 4 down to payer 1, matching the J, W, A and B columns
    // in the widths above. Changing one order means changing the other.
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

void emkindbetr::fitgridwidth(int textWidth)
{
    // The grid is never squeezed below its columns (the text column at its own width):
    // the record form opens wide enough for them instead of cutting them off.
    int width = 2 * ctgBP->frameWidth() + ctgBP->QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                (ctgBP->verticalHeader()->isVisible() ? ctgBP->verticalHeader()->sizeHint().width() : 0) +
                scaled(textWidth);
    // The text column is left out here because it was already counted at its intended width. Its
    // current width may be stretched, and using that would let the minimum grow. The column widths
    // must be set before this method runs.
    for (int c = 0; c < ctgBP->columnCount(); ++c)
        if (c != 1 && !ctgBP->isColumnHidden(c))
            width += ctgBP->columnWidth(c);
    ctgBP->setMinimumWidth(width);
}

void emkindbetr::togglegridview()
{
    // Input is stored from the view being left, so this has to happen before the flag flips. The
    // extended view is edited in the grid, the collapsed one in the details pane.
    if (lshowextendedgrid)
        storegrid();
    else
        storepositionsdetails();
    lshowextendedgrid = !lshowextendedgrid;
    // The choice is written to the user's own profile as 1 or 0.
    if (const IniProfile *u = userIni())
        u->set(QStringLiteral("Ansicht"), QStringLiteral("BeitragspositionenAuf"),
               Value(lshowextendedgrid ? QStringLiteral("1") : QStringLiteral("0")));
    refreshgridview();
    // The details pane is visible again and must show what was just stored from the grid.
    if (!lshowextendedgrid)
        setpositionsdetails();
}

void emkindbetr::setinputmask()
{
    const Record &r = ds();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    const QString status = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool qarn = appContext().option(QStringLiteral("lqarn")).toBool();
    // Due dates need both options. The combo box with the day then serves agreements and the date
    // field monthly vouchers, just as afterinitdataset fills them.
    const bool due = qarn && option("beitragsbelegfaelligkeiten");
    lblFaellig->setVisible(due);
    cboFaellig->setVisible(due && agreement);
    txtFaellig->setVisible(due && !agreement);
    // The payment button appears only for status A or T.
    cmdZahlungsEingang->setVisible(status == u"A" || status == u"T");
    emBZahler->setbzbands();
    emBZahler->embz->chbBzInBp->hide();
    emBZahler->cmdMFF->setVisible(lmff);
    // The same controls serve both record types in turn, so each branch must show what the other
    // one hides. A control handled in one branch only would keep its state from the previous
    // record.
    if (agreement) {
        iphVB->setText(QStringLiteral("Beitragsvereinbarung"));
        lblGueltig->setText(QStringLiteral("Vereinbarung gültig von"));
        txtGueltigVon->show();
        lblGueltigBis->show();
        txtGueltigBis->show();
        txtBelegJM->hide();
        lblSchemaStatus->setText(QStringLiteral("Beitragsschema"));
        cboBeitrsma_bs->show();
        // The scheme can no longer be replaced once the status is A, T or S.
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
    // The callback is optional and comes last, when the controls already fit the record; the child
    // record page uses it to set its headline.
    if (afterpagechanged)
        afterpagechanged();
}

void emkindbetr::setbelegnavigator(bool refresh, bool refreshbelege)
{
    const Record &r = ds();
    // An agreement passes its own number and period, and either flag makes the tabs reload. For a
    // monthly voucher only refreshbelege forces that.
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V") {
        tabBelegNavigator->setbelegvorlage(r.value(QStringLiteral("bgnr")).toInt(), QStringLiteral("V"),
                                           r.value(QStringLiteral("gueltigvon")).toDate(),
                                           r.value(QStringLiteral("gueltigbis")).toDate(), dkindaustritt,
                                           refresh || refreshbelege);
        return;
    }
    const qint64 agreement = r.value(QStringLiteral("bvnr")).toInt();
    // If the tabs already belong to this agreement, moving to the voucher's month is enough and no
    // query is needed.
    if (tabBelegNavigator->nbvnr == agreement && !refreshbelege) {
        tabBelegNavigator->setactivetab(formatJM(int(r.value(QStringLiteral("bjahr")).toInt()),
                                                 int(r.value(QStringLiteral("bmonat")).toInt())));
        return;
    }
    // The tabs cover the period of the agreement, which is therefore read from the agreement's own
    // row and not taken from the monthly voucher.
    QueryResult a;
    if (!readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                      QStringLiteral("b.gueltigvon, b.gueltigbis"), QStringLiteral("b.bgnr = ?"),
                      {Value(agreement)}, QString(), a))
        return;
    tabBelegNavigator->setbelegvorlage(
        agreement, QStringLiteral("V"), a.value(0, QStringLiteral("gueltigvon")).toDate(),
        a.value(0, QStringLiteral("gueltigbis")).toDate(), dkindaustritt, true);
    // The month can be activated only now, after the tabs have been set up for this agreement.
    tabBelegNavigator->setactivetab(formatJM(int(r.value(QStringLiteral("bjahr")).toInt()),
                                             int(r.value(QStringLiteral("bmonat")).toInt())));
}

void emkindbetr::showbezahltinfo()
{
    // The names come from the same source as the grid headings, so a payer is called the same in
    // both places, apart from the shortened forms in the grid.
    agreementoutput::showpayershares(ds(), [this](int payer) { return emBZahler->getbzname(payer); });
}

} // namespace kita
