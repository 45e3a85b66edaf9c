// The dialogs of the report actions over addresses: the parameters of new SEPA mandates
// and of a direct debit of one amount for every address.

#include "fees/feereportactions.h"
#include "fees/forms/feeforms.h"
#include "sepa/smandat.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace kita {

namespace {

// Writes the date as day, month and year with leading zeros, 5 March 2025 as "05.03.2025". An
// invalid date would give an empty text; both callers check the date first.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Hands its result back as one text in ureturnvalue, with the parts kind, date and reference
// separated by '#'. It is put together only in the OK handler, once the date is valid.
class frmGetSMPar : public xform
{
public:
    frmGetSMPar()
    {
        presetDialog(*this, QStringLiteral("frmGetSMPar"), QStringLiteral("SEPA-Mandate anlegen"),
                     Value(QString()));
        auto *v = new QVBoxLayout(this);
        auto *f = new QFormLayout;
        v->addLayout(f);
        cboArt = new xcombobox(QStringLiteral("cboArt"), this);
        QList<QPair<Value, QString>> kinds;
        // The code is the row's value and arttext() gives what the user reads. All codes are
        // texts, "1" too, so the preset below has to be a text as well.
        for (const char *k : {"E", "W", "1", "L"})
            kinds << qMakePair(Value(QString::fromLatin1(k)), bosmandat::arttext(QString::fromLatin1(k)));
        cboArt->setRows(kinds);
        cboArt->setValue(Value(QStringLiteral("E")));
        txtGueltigAb = new xdatetextbox(QStringLiteral("txtGueltigAb"), this);
        txtGueltigAb->setValue(Value(appContext().today()));
        txtMuster = new xtextbox(QStringLiteral("txtMuster"), this);
        txtMuster->setValue(Value(sepaclientfield(QStringLiteral("smandfrmt")).toString().trimmed()));
        f->addRow(QStringLiteral("Mandatsart"), cboArt);
        f->addRow(QStringLiteral("Gültig ab"), txtGueltigAb);
        f->addRow(QStringLiteral("Mandatsreferenz"), txtMuster);
        addOkCancel(v, *this, [this] {
            const QDate from = txtGueltigAb->value().toDate();
            // Returning without closeForm() keeps the dialog open with its entries.
            if (!from.isValid()) {
                MsgInfo(QStringLiteral("Bitte geben Sie das Datum an, ab dem die Mandate gültig sind!"));
                return;
            }
            // The order and the '#' are what the receiver has to split by, for example
            // "E#05.03.2025#" followed by the reference.
            ureturnvalue =
                Value(cboArt->value().toString() + u'#' + dateText(from) + u'#' + txtMuster->gettext());
            closeForm();
        });
    }

private:
    xcombobox *cboArt;
    xdatetextbox *txtGueltigAb;
    xtextbox *txtMuster;
};

// Works like the mandate dialog but returns four parts: bank, due date, purpose and amount.
// Whether an amount is asked for is decided when the dialog is opened and holds until it closes.
class frmGetSEPALSPar : public xform
{
public:
    frmGetSEPALSPar(const QString &dataId, const QString &purpose, bool fixedAmount) : m_fixed(fixedAmount)
    {
        Q_UNUSED(dataId);
        presetDialog(*this, QStringLiteral("frmGetSEPALSPar"), QStringLiteral("SEPA-Lastschriften anlegen"),
                     Value(QString()));
        auto *v = new QVBoxLayout(this);
        auto *f = new QFormLayout;
        v->addLayout(f);
        cboBank = new xcbohausbanken(QStringLiteral("cboBank"), this);
        cboBank->fill();
        cboBank->setdefaultone();
        txtFaellig = new xdatetextbox(QStringLiteral("txtFaellig"), this);
        txtVerwZw = new xtextbox(QStringLiteral("txtVerwZw"), this);
        txtVerwZw->setValue(Value(purpose));
        txtBetrag = new xmoneytextbox(QStringLiteral("txtBetrag"), this);
        f->addRow(QStringLiteral("Bankverbindung"), cboBank);
        f->addRow(QStringLiteral("Fällig am"), txtFaellig);
        f->addRow(QStringLiteral("Verwendungszweck"), txtVerwZw);
        // The amount box exists in both cases. Without a fixed amount it gets no row in the layout
        // and has to be hidden, or it would show as a child of the dialog at its top left corner.
        if (m_fixed)
            f->addRow(QStringLiteral("Betrag"), txtBetrag);
        else
            txtBetrag->hide();
        addOkCancel(v, *this, [this] {
            const qint64 bank = cboBank->value().toInt();
            const QDate due = txtFaellig->value().toDate();
            // A bank key of 0 or below counts as no bank chosen. Both entries are checked together
            // and share one message.
            if (bank <= 0 || !due.isValid()) {
                MsgInfo(QStringLiteral("Bitte geben Sie die Bankverbindung und das Fälligkeitsdatum an!"));
                return;
            }
            // There are always four parts: without a fixed amount the last one is empty and the
            // text ends in '#', as in "3#05.03.2025#Beitrag#".
            ureturnvalue = Value(QString::number(bank) + u'#' + dateText(due) + u'#' + txtVerwZw->gettext() +
                                 u'#' + (m_fixed ? YToC(txtBetrag->value(), true, true) : QString()));
            closeForm();
        });
    }

private:
    bool m_fixed;
    xcbohausbanken *cboBank;
    xdatetextbox *txtFaellig;
    xtextbox *txtVerwZw;
    xmoneytextbox *txtBetrag;
};

} // namespace

void detail::registerFeeReportActionForms(FormFactory &factory)
{
    registerForm<frmGetSMPar>(factory, QStringLiteral("frmGetSMPar"));
    // The types after the class follow the constructor's parameters in their order; a change there
    // has to be repeated here.
    registerForm<frmGetSEPALSPar, QString, QString, bool>(factory, QStringLiteral("frmGetSEPALSPar"));
    // Registers the actions along with their dialogs, so that one call sets up both.
    registerFeeReportActions();
}

} // namespace kita
