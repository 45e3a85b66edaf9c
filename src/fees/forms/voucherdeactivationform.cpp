// Monthly vouchers or their positions of chosen fee types set inactive or active again for
// the marked agreements. The work itself is in fees/voucherdeactivation.

#include "children/feetypes.h"
#include "children/forms/childselectors.h"
#include "fees/forms/batchrun.h"
#include "fees/forms/feeforms.h"
#include "fees/voucherdeactivation.h"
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

// The marked agreements are read from the cursor once, when the dialog opens. After that the two
// check boxes decide which of four jobs is done: vouchers or positions, deactivated or
// reactivated. settexts() keeps the wording in step with them and apply() turns the controls into
// one batch.
class frmDeaktiviereMonatsBeleg : public xform
{
public:
    explicit frmDeaktiviereMonatsBeleg(const QString &cursorName) : m_cursor(cursorName)
    {
        presetDialog(*this, QStringLiteral("frmDeaktiviereMonatsBeleg"),
                     QStringLiteral("Monatsbelege deaktivieren"));
        lescapecloses = true;
        auto *layout = new QVBoxLayout(this);
        FormBuilder b(this);
        const QDate today = appContext().today();
        // The day window runs 365 days either way, not whole calendar years: with 15.06.2023 as
        // today it reaches from 15.06.2022 to 14.06.2024.
        cboJMVon =
            &b.field(QStringLiteral("Abrechnungsmonat"), new xselectyearmonth(QStringLiteral("cboJMVon")));
        cboJMBis = &b.field(QStringLiteral("bis"), new xselectyearmonth(QStringLiteral("cboJMBis")));
        for (xselectyearmonth *box : {cboJMVon, cboJMBis})
            box->fill(today.addDays(-365), today.addDays(365));
        cboJMVon->setValue(Value(formatJM(today)));
        // No end month is chosen at first; apply() then passes an empty cmaxjm and names the start
        // month twice in the heading.
        cboJMBis->setCurrentIndex(-1);
        lblInfo = &b.label(QStringLiteral("lblInfo"));
        lblInfo->setWordWrap(true);
        // Created without text, like cmdDo below, because the wording depends on both check boxes;
        // settexts() supplies it.
        chbMode = &b.check(QStringLiteral("chbMode"), QString(), QString());
        chbNurPositionen =
            &b.check(QStringLiteral("chbNurPositionen"),
                     QStringLiteral("Nur Positionen einer Beitragsart deaktivieren"), QString());
        lblBArt = &b.label(QStringLiteral("lblBArt"), QStringLiteral("Beitragsart(en)"));
        // The control names count from 1 (cboBArt1 to cboBArt3), the array from 0.
        for (int i = 0; i < 3; ++i)
            cboBArt[i] = &b.add(new cbobeitragsart(QStringLiteral("cboBArt%1").arg(i + 1)));
        const QList<xbutton *> buttons =
            addButtonRow(layout, this,
                         {{QStringLiteral("cmdDo"), QString()},
                          {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
        cmdDo = buttons[0];
        connect(buttons[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(buttons[1], &QPushButton::clicked, this, &xform::closeForm);
        // Both boxes call the same method, since each text depends on the combination of the two.
        connect(chbMode, &QCheckBox::toggled, this, [this] { settexts(); });
        connect(chbNurPositionen, &QCheckBox::toggled, this, [this] { settexts(); });
    }
    // The keys are checked first, so without marked agreements the form is not even initialised.
    // m_types has to be read before the boxes are filled from it. The closing settexts() is needed
    // because the constructor only connects it to later changes.
    bool openWith(const QList<Value> &) override
    {
        if (!readMarkedKeys(m_cursor, m_keys))
            return MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
        if (!xform::Init())
            return false;
        m_types.read();
        for (cbobeitragsart *box : cboBArt)
            box->filllist(m_types);
        settexts();
        return true;
    }

private:
    // Sets every text that depends on the mode. With only chbNurPositionen ticked, for example,
    // the button reads "Positionen deaktivieren", chbMode offers "Positionen reaktivieren, falls
    // inaktiv" and the fee type boxes appear.
    void settexts()
    {
        const bool reactivate = chbMode->isChecked();
        const bool positions = chbNurPositionen->isChecked();
        const QString word = positions ? QStringLiteral("Positionen") : QStringLiteral("Monatsbelege");
        chbMode->setText(word + QStringLiteral(" reaktivieren, falls inaktiv"));
        // One sentence serves both kinds of reactivation; deactivation needs two, because the
        // condition about billed positions differs between positions and whole vouchers.
        if (reactivate)
            lblInfo->setText(QStringLiteral("Alle inaktiven ") + word +
                             QStringLiteral(" werden reaktiviert."));
        else if (positions)
            lblInfo->setText(QStringLiteral("Es werden nur Positionen auf inaktiv gesetzt, die noch nicht "
                                            "abgerechnet wurden."));
        else
            lblInfo->setText(
                QStringLiteral("Es werden nur Monatsbelege auf inaktiv gesetzt, bei denen noch keine "
                               "Position abgerechnet wurde."));
        cmdDo->setText(word +
                       (reactivate ? QStringLiteral(" reaktivieren") : QStringLiteral(" deaktivieren")));
        // Hiding a box does not clear its choice, which is why apply() checks the range before it
        // takes over a fee type.
        lblBArt->setVisible(positions);
        for (cbobeitragsart *box : cboBArt)
            box->setVisible(positions);
    }
    // Nothing is run until the input has passed validate() and the user has agreed to the
    // question.
    void apply()
    {
        VoucherDeactivation batch;
        batch.agreements = m_keys;
        batch.cmode = chbMode->isChecked() ? QStringLiteral("R") : QStringLiteral("D");
        batch.cbereich = chbNurPositionen->isChecked() ? QStringLiteral("P") : QStringLiteral("B");
        // Index -1 means that no month is chosen and is passed on as an empty string.
        batch.cminjm = cboJMVon->currentIndex() >= 0 ? cboJMVon->value().toString() : QString();
        batch.cmaxjm = cboJMBis->currentIndex() >= 0 ? cboJMBis->value().toString() : QString();
        for (int i = 0; i < 3; ++i) {
            // For whole vouchers the key is forced to 0, whatever a hidden box still holds. The
            // name below is copied in both cases, so it can stand beside a key of 0.
            batch.nbart[i] = batch.cbereich == u"P" ? cboBArt[i]->getvalue() : 0;
            batch.cbartnames[i] = cboBArt[i]->currentText();
        }
        if (const QString msg = batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        const QString question = batch.question(cboJMVon->currentText(), cboJMBis->currentText());
        if (!MsgYesNo(question))
            return;
        const QString head =
            (batch.cmode == u"R" ? QStringLiteral("Reaktivieren der ")
                                 : QStringLiteral("Deaktivieren der ")) +
            batch.csubject() + QStringLiteral(" von ") + cboJMVon->currentText() + QStringLiteral(" bis ") +
            (cboJMBis->currentIndex() >= 0 ? cboJMBis->currentText() : cboJMVon->currentText()) + u'.';
        // The lambda refers to the local batch, so it may only be called while apply() is still
        // running.
        detail::runAndShowBatch(batch, head, [&] { return batch.report(); });
    }

    QString m_cursor;
    // Filled by openWith(); each batch gets its own copy.
    QList<qint64> m_keys;
    FeeTypeLookup m_types;
    xselectyearmonth *cboJMVon = nullptr, *cboJMBis = nullptr;
    QLabel *lblInfo = nullptr, *lblBArt = nullptr;
    xcheckbox *chbMode = nullptr, *chbNurPositionen = nullptr;
    cbobeitragsart *cboBArt[3] = {};
    QPushButton *cmdDo = nullptr;
};

} // namespace

namespace detail {
void registerVoucherDeactivationForm(FormFactory &factory)
{
    // The name matches the one given to presetDialog, and QString is the type of the constructor's
    // cursor name.
    registerForm<frmDeaktiviereMonatsBeleg, QString>(factory, QStringLiteral("frmDeaktiviereMonatsBeleg"));
}
} // namespace detail

} // namespace kita
