// The fee payers of all clients and the pick list of fee payers.

#include "children/addressmerge.h"
#include "children/forms/addressforms.h"
#include "fees/forms/clientaccess.h"
#include "fees/forms/feeforms.h"
#include "fees/hooks.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QPushButton>

namespace kita {

namespace {

// The fee payers of every client the user may open; a row is edited and removed in its own
// client, which stays the active one afterwards.
class dsfallebzahler : public AllClientsList
{
public:
    dsfallebzahler() : AllClientsList(QStringLiteral("dsfallebzahler"), QStringLiteral("dsfallebzahler"))
    {
        setWindowTitle(QStringLiteral("Beitragszahler suchen"));
        setMinimumWidth(670);
        cmoduleid = QStringLiteral("ad");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ad");
        addresscriteria(*this);
        restrictToOpenableClients(*this, QStringLiteral("a"));
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew || key.isNull() || !activateOpenableClient(rowClient(), true))
                return;
            if (!userAllowed(QStringLiteral("ad"), u'v')) {
                MsgInfo(noRightText());
                return;
            }
            formsRegistry().doform(QStringLiteral("demBZahlerMod"), {Value(qint64(key.toInt()))});
        };
    }

private:
    void removemarked() override
    {
        if (!userAllowed(QStringLiteral("ad"), u'd')) {
            MsgInfo(noRightText());
            return;
        }
        const QAbstractItemModel *m = slm->lstList->model();
        const int col = clientColumn();
        const QString none = dataIdMessage(QStringLiteral("ad"), QStringLiteral("_noentryselected"));
        if (!m || col < 0) {
            MsgInfo(none);
            return;
        }
        // A row's client and names stand in the columns after the client's number.
        const auto cell = [m, col](const Value &key, int offset) {
            for (int r = 0; r < m->rowCount(); ++r)
                if (Value::fromVariant(m->index(r, 0).data(Qt::UserRole)) == key)
                    return m->index(r, col + offset).data().toString().trimmed();
            return QString();
        };
        removemarkedaddresses(
            *this, none,
            [cell](const Value &key) { return cell(key, 1) + QStringLiteral(", ") + cell(key, 2); },
            [cell](const Value &key) { return activateOpenableClient(cell(key, 0).toLongLong(), true); });
        sm.select(QString(), true);
    }
};

} // namespace

namespace detail {
void registerPayerForms(FormFactory &factory)
{
    registerForm<dsfallebzahler>(factory, QStringLiteral("dsfallebzahler"));
    // The payer form of the list across clients edits the payer as the client's own list does.
    factory.add(QStringLiteral("demBZahlerMod"), [&factory](const QList<Value> &params) {
        return factory.create(QStringLiteral("demBZahler"), params);
    });
    // The pick list of fee payers is the address pick list over the payers' list.
    factory.add(QStringLiteral("dpfBZahler"), [&factory](const QList<Value> &params) {
        QList<Value> p = params;
        while (p.size() < 3)
            p << Value();
        if (p.at(2).toString().trimmed().isEmpty())
            p[2] = Value(QStringLiteral("dpfbzahler"));
        return factory.create(QStringLiteral("dpfAdressen"), p);
    });
}
} // namespace detail

} // namespace kita
