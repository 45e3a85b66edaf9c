// The fee positions' forms: one position of the voucher in the fee editor's hands edited
// with its payer shares and status (frmeditbeitragsposition), and positions appended to the
// marked agreements or their vouchers of a month (frmaddbeitragsposition).

#include "children/feetypes.h"
#include "children/forms/childselectors.h"
#include "fees/bbeleg.h"
#include "fees/feechanges.h"
#include "fees/forms/batchrun.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/feepositionsdialog.h"
#include "fees/forms/positiondetails.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace detail {

namespace {
// Set and reset by VoucherInHand; null while no such object lives. The pointer owns nothing.
boBBeleg *g_inHand = nullptr;
}

// Keeps the voucher that was in hand before, so that nested objects work like a stack: with B set
// inside A, current() gives B, and A again once B is destroyed. The voucher is held by address and
// must outlive this object.
VoucherInHand::VoucherInHand(boBBeleg &voucher) : m_previous(g_inHand)
{
    g_inHand = &voucher;
}

VoucherInHand::~VoucherInHand()
{
    g_inHand = m_previous;
}

// Gives null when no voucher is in hand, so callers have to check the result.
boBBeleg *VoucherInHand::current()
{
    return g_inHand;
}

} // namespace detail

namespace {

// Edits the position directly in the caller's voucher, not in a copy. A backup taken on opening is
// what makes "Abbruch" possible, and the return value tells the caller whether something changed
// and was taken over.
class frmeditbeitragsposition : public xform
{
public:
    // The first argument is ignored. The voucher itself comes from VoucherInHand, so the caller
    // must hold one while the form opens.
    explicit frmeditbeitragsposition(const Value &, qint64 row) : m_row(int(row))
    {
        presetDialog(*this, QStringLiteral("frmeditbeitragsposition"),
                     QStringLiteral("Beitragsposition bearbeiten"), Value(false));
        auto *layout = new QVBoxLayout(this);
        lblHead = new QLabel(this);
        lblHead->setObjectName(QStringLiteral("lblHead"));
        QFont bold = lblHead->font();
        bold.setBold(true);
        lblHead->setFont(bold);
        layout->addWidget(lblHead);
        details = new embeitragspositionsdetails(this);
        details->setmodetexts({QStringLiteral("€uro"), QStringLiteral("€uro/Menge"),
                               QStringLiteral("%-Anteil"), QStringLiteral("=Restbetrag")});
        // Runs after each change of the position. The flag is not cleared again when an entry is
        // set back to its old value, so takeover() then still reports a change.
        details->changed = [this] {
            m_changed = true;
            editaction();
        };
        layout->addWidget(details);
        const QList<xbutton *> buttons =
            addButtonRow(layout, this,
                         {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(buttons[0], &QPushButton::clicked, this, [this] { takeover(); });
        connect(buttons[1], &QPushButton::clicked, this, [this] { cancel(); });
    }
    ~frmeditbeitragsposition() override
    {
        // Closed any other way than by "Übernehmen": the position goes back as it was.
        if (!m_done)
            restore();
    }

    bool openWith(const QList<Value> &) override
    {
        m_bo = detail::VoucherInHand::current();
        // Positions count from 1: with nposcount 3, rows 1 to 3 pass, while 0 and 4 are refused
        // with the message.
        if (!m_bo || m_row < 1 || m_row > m_bo->nposcount)
            return MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
        if (!xform::Init())
            return false;
        // The backup has to be taken before the panel gets the voucher, because entries there go
        // into the position at once.
        m_backup = m_bo->opos(m_row);
        // The voucher's status is kept apart from the position, as it is a field of the voucher's
        // own record.
        m_status = m_bo->ds.value(QStringLiteral("bstatus"));
        lblHead->setText(QStringLiteral("Details zu Beitragsposition ") + QString::number(m_row) +
                         QStringLiteral(": ") + m_backup.text.trimmed());
        details->bo = m_bo;
        details->setpositionsdetails(m_row);
        return true;
    }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Escape takes the same way as "Abbruch", so the position is put back and the caller gets
        // false.
        if (key != Qt::Key_Escape)
            return xform::previewKey(key, modifiers);
        cancel();
        return true;
    }

private:
    void takeover()
    {
        // Must come before m_changed is read below: taking the entered shares can itself change
        // the position and set the flag.
        details->storepositionsdetails();
        // Keeps the destructor from undoing what was just taken over.
        m_done = true;
        details->bo = nullptr;
        ureturnvalue = Value(m_changed);
        closeForm();
    }
    void cancel()
    {
        // Has to run while m_bo is still set, since the backup is written through it.
        restore();
        m_done = true;
        details->bo = nullptr;
        // False even if entries were made, because they have just been undone.
        ureturnvalue = Value(false);
        closeForm();
    }
    void restore()
    {
        // The pointer is cleared at the end, so a second call does nothing.
        if (!m_bo)
            return;
        m_bo->opos(m_row) = m_backup;
        m_bo->ds.set(QStringLiteral("bstatus"), m_status);
        // The sums are computed from the positions, so this follows the position's return;
        // otherwise they would still contain the discarded shares.
        m_bo->calcsummen();
        m_bo = nullptr;
    }

    int m_row;
    boBBeleg *m_bo = nullptr;
    BelegPosition m_backup;
    Value m_status;
    bool m_changed = false;
    // Set by both buttons' handlers; while it is false, the destructor restores the position.
    bool m_done = false;
    QLabel *lblHead = nullptr;
    embeitragspositionsdetails *details = nullptr;
};

// Collects up to two positions and hands them to one FeeBatchAddPositions for the marked
// agreements. The month list decides the target: a month means that month's vouchers, the entry
// "BV" the agreements themselves.
class frmaddbeitragsposition : public feepositionsdialog
{
public:
    explicit frmaddbeitragsposition(const QString &cursorName)
        : feepositionsdialog(QStringLiteral("frmaddbeitragsposition"),
                             QStringLiteral("Beitragsänderungen erfassen"), cursorName)
    {
        FormBuilder &b = form();
        cboJMVon = &b.field(QStringLiteral("Beitragsänderung übernehmen für"),
                            new xselectyearmonth(QStringLiteral("cboJMVon")));
        const QDate today = appContext().today();
        // Offers the months from about a year back to a year ahead; "BV" follows below the
        // separator.
        cboJMVon->fill(today.addDays(-365), today.addDays(365));
        cboJMVon->insertSeparator(cboJMVon->count());
        cboJMVon->addItem(QStringLiteral("Beitragsvereinbarung"), QStringLiteral("BV"));
        cboJMVon->setValue(Value(formatJM(today)));
        txtStichtag = &b.date(QStringLiteral("txtStichtag"), QStringLiteral("Stichtag"), QString());
        txtStichtag->setValue(Value(today));
        for (int l = 0; l < 2; ++l) {
            addline();
            txtMenge[l] =
                &b.spinner(QStringLiteral("txtMenge%1").arg(l + 1), QStringLiteral("Menge"), QString());
            txtMenge[l]->setRange(0, 999);
            txtBetrag[l] = &b.money(QStringLiteral("txtBetrag%1").arg(l + 1), QStringLiteral("Einzel-Betrag"),
                                    QString());
        }
        b.label(QStringLiteral("lblHinweis"),
                QStringLiteral(
                    "Der angezeigte Einzelbetrag bezieht sich bei Standardbeitragsarten auf den Stichtag "
                    "und eine Buchungszeitkategorie >3 bis 4 Stunden."))
            .setWordWrap(true);
        chbBArtVorhanden =
            &b.check(QStringLiteral("chbBArtVorhanden"),
                     QStringLiteral("Position(en) nur anfügen, wenn die Beitragsart noch nicht im "
                                    "Beleg vorhanden ist."),
                     QString());
        chbZuschuss =
            &b.check(QStringLiteral("chbZuschuss"),
                     QStringLiteral("Position(en) nur anfügen, wenn zum Stichtag zuschussberechtigt (100 € "
                                    "bis Einschulung)."),
                     QString());
        chbAbgerechnet =
            &b.check(QStringLiteral("chbAbgerechnet"),
                     QStringLiteral("Auch bereits abgerechnete Belege ändern und auf teilabgerechnet "
                                    "setzen."),
                     QString());
        // The signal comes from a choice by the user, not from setValue(), so the current month
        // preselected above leaves the key date at today.
        connect(cboJMVon, &QComboBox::activated, this, [this] { choosemonth(); });
        addbuttons();
    }

protected:
    bool opened() override
    {
        for (int l = 0; l < 2; ++l)
            clearline(l);
        return true;
    }
    void choosebart(int l) override
    {
        const qint64 bartnr = cboBArt[l]->getvalue();
        // Without a fee type the line is emptied and its quantity and amount are locked.
        if (bartnr <= 0) {
            clearline(l);
            return;
        }
        const QString text = m_fees.getbarttext(bartnr);
        if (text.isEmpty())
            return;
        txtBText[l]->setValue(Value(text));
        const bool multiple = m_fees.ismultiple(bartnr);
        txtMenge[l]->setEnabled(multiple);
        // A fee type that allows several units starts at 0 and waits for an entry; any other is
        // fixed at 1 in the disabled control.
        txtMenge[l]->setValue(Value(qint64(multiple ? 0 : 1)));
        const bool variable = m_fees.isvariabel(bartnr);
        // The amount can be typed for variable fee types alone, and starts empty there; otherwise
        // the looked-up amount is shown.
        txtBetrag[l]->setEnabled(variable);
        QDate day = txtStichtag->value().toDate();
        if (!day.isValid())
            day = appContext().today();
        // A standard fee type shows its amount at category 3 (over 3 up to 4 hours).
        txtBetrag[l]->setValue(
            Value(variable ? Money() : m_fees.getbartbetrag(bartnr, 3, day, Money(), false)));
    }
    void apply() override
    {
        refreshactivecontrol();
        FeeBatchAddPositions batch;
        batch.agreements = m_keys;
        const QString jm = chosenmonth(cboJMVon);
        batch.lbelegmode = jm != u"BV";
        // "202403" gives year 2024 and month 3. For "BV" both conversions fail and yield 0, which
        // goes with lbelegmode being false.
        batch.nbjahr = jm.left(4).toInt();
        batch.nbmonat = jm.mid(4, 2).toInt();
        batch.dstichtag = txtStichtag->value().toDate();
        batch.lincludebartifnotpresent = chbBArtVorhanden->isChecked();
        batch.lfilterzuschussberechtigt = chbZuschuss->isChecked();
        // The check box is merely hidden for "BV" and keeps its tick, so the mode has to be tested
        // as well.
        batch.lfilterincludeabgerechnetebelege = batch.lbelegmode && chbAbgerechnet->isChecked();
        for (int l = 0; l < 2; ++l)
            batch.positions[l] = {cboBArt[l]->getvalue(), txtBText[l]->value().toString().trimmed(),
                                  Money::fromWhole(txtMenge[l]->value().toInt()),
                                  txtBetrag[l]->value().toMoney()};
        // A message from validate() ends the attempt before anything runs; the form stays open
        // with its entries.
        if (const QString msg = batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        const QString head =
            batch.lbelegmode
                ? QStringLiteral("Neue Positionen in den Monatsbelegen ") + cboJMVon->currentText() + u'.'
                : QStringLiteral("Neue Positionen in den Beitragsvereinbarungen.");
        // Filled by the report inside the callback and read after the run, thanks to the order of
        // the &&. It starts as false, so the form closes only after a reported success.
        bool success = false;
        if (detail::runAndShowBatch(batch, head, [&] { return batch.report(success); }) && success)
            closeForm();
    }

private:
    void clearline(int l)
    {
        txtBText[l]->setValue(Value(QString()));
        txtMenge[l]->setValue(Value(qint64(0)));
        txtMenge[l]->setEnabled(false);
        txtBetrag[l]->setValue(Value(Money()));
        txtBetrag[l]->setEnabled(false);
    }
    // Moves the key date along with the chosen target: today for agreements, the first of the
    // month for vouchers.
    void choosemonth()
    {
        const QString jm = cboJMVon->value().toString();
        if (jm == u"BV") {
            chbAbgerechnet->hide();
            txtStichtag->setValue(Value(appContext().today()));
            return;
        }
        chbAbgerechnet->show();
        const int year = jm.left(4).toInt(), month = jm.mid(4, 2).toInt();
        // "202403" sets 1 March 2024. A year before 2010 or more than two years ahead, or a month
        // outside 1 to 12, leaves the date as it is.
        if (year >= 2010 && year <= appContext().today().year() + 2 && month >= 1 && month <= 12)
            txtStichtag->setValue(Value(QDate(year, month, 1)));
    }

    xselectyearmonth *cboJMVon = nullptr;
    xdatetextbox *txtStichtag = nullptr;
    // Indexed by line from 0, while the control names count from 1: txtMenge[0] is "txtMenge1".
    xspinner *txtMenge[2] = {};
    xmoneytextbox *txtBetrag[2] = {};
    xcheckbox *chbBArtVorhanden = nullptr, *chbZuschuss = nullptr, *chbAbgerechnet = nullptr;
};

} // namespace

namespace detail {
void registerPositionForms(FormFactory &factory)
{
    // The types after the form's class correspond to its constructor's parameters and must be
    // changed together with them.
    registerForm<frmaddbeitragsposition, QString>(factory, QStringLiteral("frmaddbeitragsposition"));
    registerForm<frmeditbeitragsposition, Value, qint64>(factory, QStringLiteral("frmeditbeitragsposition"));
}
} // namespace detail

} // namespace kita
