// Correction positions over a range of months of one agreement, opened from the fee
// agreement editor. The work itself is in fees/feechanges.

#include "children/feetypes.h"
#include "children/forms/childselectors.h"
#include "fees/bobarten.h"
#include "fees/feechanges.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/feepositionsdialog.h"
#include "fees/forms/payercombo.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Collects a month range, two payers and four positions, two for each payer, and hands them to
// m_batch. opened() fills the boxes from the batch; apply() copies them back and lets the batch
// validate, check and write.
class frmEditBeitragsAenderungen : public feepositionsdialog
{
public:
    explicit frmEditBeitragsAenderungen(const Value &bgnr)
        : feepositionsdialog(QStringLiteral("frmEditBeitragsAenderungen"),
                             QStringLiteral("Beitragsänderungen erfassen")),
          m_bgnr(bgnr.toInt())
    {
        FormBuilder &b = form();
        b.header(QStringLiteral("Zeitraum der Beitragsänderung"));
        cboJMVon = &b.field(QStringLiteral("Monat von"), new xselectyearmonth(QStringLiteral("cboJMVon")));
        cboJMBis = &b.field(QStringLiteral("bis"), new xselectyearmonth(QStringLiteral("cboJMBis")));
        for (int g = 0; g < 2; ++g) {
            b.header(QStringLiteral("Beitragsänderung für"));
            cboBZ[g] = &b.field(QString(), new cbobeitragszahler(QStringLiteral("cboBZ%1").arg(g + 1)));
            for (int l = 2 * g; l < 2 * g + 2; ++l) {
                addline(true);
                txtBetrag[l] =
                    &b.money(QStringLiteral("txtBetrag%1").arg(l + 1), QStringLiteral("Betrag"), QString());
            }
        }
        addbuttons();
    }

protected:
    bool opened() override
    {
        // Done before the batch is opened, so the amounts are zero even when open() fails and the
        // form is shown without presets.
        for (int l = 0; l < 4; ++l)
            txtBetrag[l]->setValue(Value(Money()));
        if (!m_batch.open(m_bgnr))
            return true; // nothing preset: the empty month boxes refuse the period
        // The lists need their months before a month can be selected, so fill() precedes
        // setValue(). Both ends start on the batch's caktjm.
        cboJMVon->fill(m_batch.cminjm, m_batch.cmaxjm);
        cboJMBis->fill(m_batch.cminjm, m_batch.cmaxjm);
        cboJMVon->setValue(Value(m_batch.caktjm));
        cboJMBis->setValue(Value(m_batch.caktjm));
        const FeeChanges::Payers &p = m_batch.payers;
        for (int g = 0; g < 2; ++g) {
            // Payers that cannot be read are not preset in another's place: the form stays
            // closed, the reader told why.
            if (!cboBZ[g]->filllist(p.bznr, p.abznr, p.wbznr, p.janr))
                return false;
            // The groups take different payers where possible: with two rows they get rows 0 and
            // 1. With a single row the second group stays unselected, and apply() then passes an
            // empty payer2.
            cboBZ[g]->setCurrentIndex(g < cboBZ[g]->count() ? g : -1);
        }
        const FeeChanges::Takeover &t = m_batch.takeover;
        if (t.on) {
            cboJMVon->setValue(Value(t.from));
            cboJMBis->setValue(Value(t.to));
            cboBZ[0]->setValue(Value(QStringLiteral("J") + QString::number(p.janr)));
            cboBZ[1]->setValue(Value(QStringLiteral("B") + QString::number(p.bznr)));
            presetLine(0, t.bartnr, QStringLiteral("Beitragsnachforderung"), t.amount);
            presetLine(2, t.bartnr, QStringLiteral("Beitragsrückerstattung Übernahme JA"), -t.amount);
        }
        return true;
    }

private:
    void presetLine(int l, qint64 bartnr, const QString &text, Money amount)
    {
        cboBArt[l]->setvalue(bartnr);
        txtBText[l]->setValue(Value(text));
        txtBetrag[l]->setValue(Value(amount));
    }
    void apply() override
    {
        // Has to come before the boxes are read, since the batch gets only what the controls hold
        // at that point.
        refreshactivecontrol();
        m_batch.cvonjm = chosenmonth(cboJMVon);
        m_batch.cbisjm = chosenmonth(cboJMBis);
        m_batch.payer1 = cboBZ[0]->currentIndex() >= 0 ? cboBZ[0]->value().toString() : QString();
        m_batch.payer2 = cboBZ[1]->currentIndex() >= 0 ? cboBZ[1]->value().toString() : QString();
        // All four lines are passed on, untouched ones with amount zero; which of them count is
        // left to the batch.
        for (int l = 0; l < 4; ++l)
            m_batch.positions[l] = {cboBArt[l]->getvalue(), txtBText[l]->value().toString().trimmed(),
                                    txtBetrag[l]->value().toMoney()};
        // The order is validate(), check(), write(). Either of the first two ends the run before
        // anything is written, and the form stays open with the input kept.
        if (const QString msg = m_batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        // A record without room or with another payer of the chosen kind: nothing is written,
        // and the user learns which record and why.
        if (!m_batch.check()) {
            MsgInfo(m_batch.refusal());
            return;
        }
        const bool ok = m_batch.write();
        // A failed write without an error text shows no box here.
        if (!ok && !m_batch.cerror.isEmpty())
            MsgErr(m_batch.cerror);
        const QString result = QStringLiteral("Die Beitragsänderungen wurden auf %1 Monatsbelege übertragen!")
                                   .arg(m_batch.nupdatedbelege);
        if (ok && m_batch.nupdatedbelege > 0)
            MsgInfo(result);
        // Reached after a failed write too, so records touched before the failure can still appear
        // in the protocol.
        detail::showBatchProtocol(m_batch,
                                  QStringLiteral("Beitragsänderungen von ") + cboJMVon->currentText() +
                                      QStringLiteral(" bis ") + cboJMBis->currentText() + u'.',
                                  result);
        // The form closes only when vouchers were really changed; otherwise the user can correct
        // the input and apply again.
        if (ok && m_batch.nupdatedbelege > 0)
            closeForm();
    }

    qint64 m_bgnr;
    FeeChanges m_batch;
    xselectyearmonth *cboJMVon = nullptr;
    xselectyearmonth *cboJMBis = nullptr;
    cbobeitragszahler *cboBZ[2] = {};
    xmoneytextbox *txtBetrag[4] = {};
};

} // namespace

namespace detail {
void registerFeeChangesForm(FormFactory &factory)
{
    registerForm<frmEditBeitragsAenderungen, Value>(factory, QStringLiteral("frmEditBeitragsAenderungen"));
}
} // namespace detail

} // namespace kita
