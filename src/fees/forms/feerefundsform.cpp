// Refund positions for the billed monthly vouchers of the marked agreements. The work
// itself is in fees/feerefunds.

#include "children/feetypes.h"
#include "children/forms/childselectors.h"
#include "fees/bobarten.h"
#include "fees/feerefunds.h"
#include "fees/forms/batchrun.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/feepositionsdialog.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Takes up to three refund lines for one month. apply() copies the controls into a FeeRefunds
// batch, lets it validate itself and runs it; the dialog closes only after a successful run,
// otherwise the entries stay for another try.
class frmaddbeitragserstattung : public feepositionsdialog
{
public:
    explicit frmaddbeitragserstattung(const QString &cursorName)
        : feepositionsdialog(QStringLiteral("frmaddbeitragserstattung"),
                             QStringLiteral("Beitragsrückerstattung erfassen"), cursorName)
    {
        FormBuilder &b = form();
        const QDate today = appContext().today();
        cboJMVon = &b.field(QStringLiteral("Beitragsrückerstattung für"),
                            new xselectyearmonth(QStringLiteral("cboJMVon")));
        // The 32 days ahead reach into the next month on whatever day the dialog is opened, since
        // no month has more than 31: 1 January leads to 2 February. The list is filled before the
        // current month is chosen in it.
        cboJMVon->fill(today.addDays(-366), today.addDays(32));
        cboJMVon->setValue(Value(formatJM(today)));
        // The caption of the fee-type column offers every fee type, not the variable ones alone.
        QList<xbutton *> all = b.buttons({{QStringLiteral("cmdBArtAlle"), QStringLiteral("Beitragsart")}});
        all[0]->setFlat(true);
        // Widens the lists of all lines at once; they stay wide until the dialog is closed.
        connect(all[0], &QPushButton::clicked, this, [this] { filltypes(false); });
        // The count has to match the arrays txtAnteil and txtFilter and the loop in apply().
        // addline() appends to cboBArt and txtBText, so index l means the same line in all four.
        for (int l = 0; l < 3; ++l) {
            addline(true);
            txtAnteil[l] =
                &b.money(QStringLiteral("txtAnteil%1").arg(l + 1), QStringLiteral("Anteil in %"), QString());
            txtAnteil[l]->setValue(Value(Money::fromWhole(100)));
            txtFilter[l] = &b.text(QStringLiteral("txtFilter%1").arg(l + 1),
                                   QStringLiteral("Filter für zu erstattende Beitragsarten"), QString());
        }
        chbErstattungNurBZ =
            &b.check(QStringLiteral("chbErstattungNurBZ"),
                     QStringLiteral("Nur Beiträge des Hauptbeitragszahlers erstatten"), QString());
        for (const QString &note :
             {QStringLiteral(
                  "Eine Beitragsrückerstattung kann nur für bereits abgerechnete Belege erstellt werden. "
                  "Die Gutschriftsposition wird dem abgerechneten Beleg angefügt."),
              QStringLiteral(
                  "Durch eine Nachberechnung über den betreffenden Beitragsmonat werden die Gutschriften "
                  "als SEPA-Überweisungen in den Zahlungsverkehr oder als Gutschriftsbuchungen an die "
                  "FIBU übergeben."),
              QStringLiteral(
                  "Als Filter können Sie einen Ausdruck setzen, der der Bezeichnung der zu erstattenden "
                  "Beitragsart entspricht oder einen Teilausdruck, indem Sie vor und/oder nach dem "
                  "Ausdruck einen Stern '*' setzen.")})
            b.label(QString(), note).setWordWrap(true);
        addbuttons();
    }

protected:
    // The base method leaves the text alone when no fee type is chosen; here it is cleared, so
    // that a line given up does not keep the text of its former fee type.
    void choosebart(int l) override
    {
        if (cboBArt[l]->getvalue() <= 0)
            txtBText[l]->setValue(Value(QString()));
        else
            feepositionsdialog::choosebart(l);
    }
    void apply() override
    {
        refreshactivecontrol();
        FeeRefunds batch;
        batch.agreements = m_keys;
        // The month comes as "JJJJMM": "202503" gives year 2025 and month 3. With no month chosen
        // the text is empty and both numbers become 0, which go to validate() like other input.
        const QString jm = chosenmonth(cboJMVon);
        batch.nbjahr = jm.left(4).toInt();
        batch.nbmonat = jm.mid(4, 2).toInt();
        batch.lerstattungnurbz = chbErstattungNurBZ->isChecked();
        // The values are assigned by position: fee type, text, share, filter. Lines left empty are
        // handed over too, so validate() sees all three.
        for (int l = 0; l < 3; ++l)
            batch.positions[l] = {cboBArt[l]->getvalue(), txtBText[l]->value().toString().trimmed(),
                                  txtAnteil[l]->value().toMoney(),
                                  txtFilter[l]->value().toString().trimmed()};
        if (const QString msg = batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        const QString head = QStringLiteral("Beitragsrückerstattung für ") + cboJMVon->currentText() + u'.';
        // Handed to batch.report() inside the callback. The && below reads it only after
        // runAndShowBatch() has returned true, so a run that did not go through leaves the dialog
        // open.
        bool success = false;
        if (detail::runAndShowBatch(batch, head, [&] { return batch.report(success); }) && success)
            closeForm();
    }

private:
    // Refills the lists from the fee types openWith() has read, without reading them again. The
    // flag is set before filllist(), and the chosen key is kept aside and put back afterwards, so
    // that widening the list does not lose a choice already made.
    void filltypes(bool variableOnly)
    {
        for (cbobeitragsart *box : std::as_const(cboBArt)) {
            const qint64 was = box->getvalue();
            box->lfiltervariabel = variableOnly;
            box->filllist(m_types);
            box->setvalue(was);
        }
    }

    xselectyearmonth *cboJMVon = nullptr;
    xmoneytextbox *txtAnteil[3] = {};
    xtextbox *txtFilter[3] = {};
    xcheckbox *chbErstattungNurBZ = nullptr;
};

} // namespace

namespace detail {
void registerFeeRefundsForm(FormFactory &factory)
{
    // The QString after the class stands for the constructor's parameter, the name of the cursor
    // with the marked agreements.
    registerForm<frmaddbeitragserstattung, QString>(factory, QStringLiteral("frmaddbeitragserstattung"));
}
} // namespace detail

} // namespace kita
