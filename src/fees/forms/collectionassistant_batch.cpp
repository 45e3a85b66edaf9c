// The fee-collection assistant's batch mode: the clients of the group one after the
// other, each with the fee schema of the name chosen at the start, and the client that
// was active at the start active again when the assistant closes.

#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/forms/collectionassistant.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "users/forms/manselectlist.h"
#include "util/appcontext.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

void assbeitragserhebung::buildbatch(QWidget *page, QVBoxLayout *lay)
{
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    chkBatch = new xcheckbox(QStringLiteral("chkBatch"), QStringLiteral("Alle Mandanten abrechnen"), page);
    chkBatch->hide();
    row->addWidget(chkBatch);
    const QList<xbutton *> b =
        addButtonRow(row, page,
                     {{QStringLiteral("cmdSkip"), QStringLiteral("Mandant überspringen")},
                      {QStringLiteral("cmdSelect"), QStringLiteral("Mandanten auswählen")}});
    cmdSkip = b[0];
    cmdSelect = b[1];
    cmdSkip->hide();
    cmdSelect->hide();
    row->addStretch(1);
    lstMandanten = new slmandantenselectlist(QStringLiteral("lstMandanten"), page);
    lstMandanten->hide();
    lay->addWidget(lstMandanten);
    connect(chkBatch, &QCheckBox::toggled, this, [this](bool on) { setbatch(on); });
    connect(cmdSkip, &QPushButton::clicked, this, [this] {
        if (nextmandant())
            showpage(1);
    });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { selectmandanten(); });
    lstMandanten->onitemchange = [this] {
        // Every change of the ticks narrows the run to the ticked clients, all of the
        // group when none is ticked, and starts again with the first of them.
        const QString ids = lstMandanten->getselection();
        if (ids.isEmpty())
            oMP.setmandantenofgroup();
        else
            oMP.fillmanarraybystr(ids);
        switchmandant(1);
        showpage(1);
    };
}

void assbeitragserhebung::setbatch(bool on)
{
    if (on == lbatchabrechnung || m_batchgone)
        return;
    lbatchabrechnung = on;
    if (on) {
        cschemaname = cboSchema->currentText().trimmed();
        cmdSelect->show();
        switchmandant(1);
    } else {
        cmdSelect->hide();
        lstMandanten->hide();
        lselectmandanten = false;
        switchmandant(0);
    }
    showpage(1);
}

void assbeitragserhebung::selectmandanten()
{
    lselectmandanten = true;
    lstMandanten->fill(true);
    lstMandanten->show();
    cmdSelect->hide();
}

bool assbeitragserhebung::switchmandant(int idx)
{
    freelock(); // the month's lock belongs to the client it was taken for
    grdListe->setRowCount(0);
    boBExport.reset();
    boCalcBeitr = std::make_unique<bocalcbbelege>();
    const bool ok = idx > 0 ? oMP.setmandantbyidx(idx) : oMP.setmandant(norgmannr);
    if (ok)
        nmanidx = idx;
    createexporter();
    fillschemas();
    // The schema of the remembered name, else the client's first.
    if (!cschemaname.isEmpty()) {
        const int at = cboSchema->findText(cschemaname);
        cboSchema->setCurrentIndex(at >= 0 ? at : (cboSchema->count() > 0 ? 0 : -1));
    }
    fillhausbanken();
    return ok;
}

bool assbeitragserhebung::nextmandant()
{
    // A client that cannot be opened is passed over.
    while (nmanidx < oMP.getmancount())
        if (switchmandant(nmanidx + 1))
            return true;
        else
            ++nmanidx;
    return false;
}

bool assbeitragserhebung::lastmandant() const
{
    return nmanidx >= oMP.getmancount();
}

void assbeitragserhebung::restoremandant()
{
    if (norgmannr > 0 && appContext().clientNumber() != norgmannr)
        oMP.setmandant(norgmannr);
}

} // namespace kita
