// The fee positions' forms: one position of the voucher in the fee editor's hands edited
// with its payer shares and status (frmeditbeitragsposition).

#include "fees/bbeleg.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/positiondetails.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace detail {

namespace {
boBBeleg *g_inHand = nullptr;
}

VoucherInHand::VoucherInHand(boBBeleg &voucher) : m_previous(g_inHand)
{
    g_inHand = &voucher;
}

VoucherInHand::~VoucherInHand()
{
    g_inHand = m_previous;
}

boBBeleg *VoucherInHand::current()
{
    return g_inHand;
}

} // namespace detail

namespace {

class frmeditbeitragsposition : public xform
{
public:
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
        if (!m_bo || m_row < 1 || m_row > m_bo->nposcount)
            return MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
        if (!xform::Init())
            return false;
        m_backup = m_bo->opos(m_row);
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
        if (key != Qt::Key_Escape)
            return xform::previewKey(key, modifiers);
        cancel();
        return true;
    }

private:
    void takeover()
    {
        details->storepositionsdetails();
        m_done = true;
        details->bo = nullptr;
        ureturnvalue = Value(m_changed);
        closeForm();
    }
    void cancel()
    {
        restore();
        m_done = true;
        details->bo = nullptr;
        ureturnvalue = Value(false);
        closeForm();
    }
    void restore()
    {
        if (!m_bo)
            return;
        m_bo->opos(m_row) = m_backup;
        m_bo->ds.set(QStringLiteral("bstatus"), m_status);
        m_bo->calcsummen();
        m_bo = nullptr;
    }

    int m_row;
    boBBeleg *m_bo = nullptr;
    BelegPosition m_backup;
    Value m_status;
    bool m_changed = false;
    bool m_done = false;
    QLabel *lblHead = nullptr;
    embeitragspositionsdetails *details = nullptr;
};

} // namespace

namespace detail {
void registerPositionForms(FormFactory &factory)
{
    registerForm<frmeditbeitragsposition, Value, qint64>(factory, QStringLiteral("frmeditbeitragsposition"));
}
} // namespace detail

} // namespace kita
