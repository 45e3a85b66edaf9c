/*
 * Limits lists that span several clients to those the user may open. openableClients is the one
 * source: the select condition, the check before a client is activated and the fallback to the
 * active client all rest on it. The list class adds what such lists share: finding a row's client
 * by its column, removal in the rows' own clients, and search criteria that hand their condition
 * and bound values to the reader.
 */
#include "fees/forms/clientaccess.h"

#include "data/datareader.h"
#include "fees/hooks.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace kita {

QList<qint64> openableClients()
{
    QList<qint64> list;
    if (feesHooks().openableClients)
        list = feesHooks().openableClients();
    // The result is never empty. restrictToOpenableClients relies on that, as "IN ()" without a
    // value is no valid SQL.
    if (list.isEmpty())
        list << appContext().clientNumber();
    return list;
}

bool activateOpenableClient(qint64 client, bool tell)
{
    // The right is checked before anything else, even for the client that is already active.
    if (client <= 0 || !openableClients().contains(client)) {
        if (tell)
            MsgInfo(noRightText());
        return false;
    }
    if (client == appContext().clientNumber())
        return true;
    // Without an installed hook no other client can be activated, and the answer is false.
    const auto &activate = feesHooks().activateClient;
    return activate && activate(client);
}

void restrictToOpenableClients(xselectform &f, const QString &alias)
{
    f.sm.SQL.lallclients = true;
    // The condition is built when the select is prepared, not here, so a changed set of clients
    // takes effect. Clients 3 and 7 with alias a give "a.mnr IN (?, ?)" with 3 and 7 bound. The
    // reference to f is kept within f itself.
    f.sm.beforeselect = [&f, alias] {
        QStringList marks;
        Params p;
        for (qint64 c : openableClients()) {
            marks << QStringLiteral("?");
            p << Value(c);
        }
        f.sm.SQL.addwherestr(alias + QStringLiteral(".mnr IN (") + marks.join(QStringLiteral(", ")) + u')',
                             p);
    };
}

int AllClientsList::clientColumn() const
{
    const QAbstractItemModel *m = slm->lstList->model();
    // Found by its caption, so a list that words this heading differently has no client column,
    // and rowClient gives 0 for all its rows.
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().trimmed() == u"Einr.")
            return c;
    return -1;
}

qint64 AllClientsList::rowClient() const
{
    const QAbstractItemModel *m = slm->lstList->model();
    const int row = slm->lstList->currentIndex().row(), col = clientColumn();
    return m && row >= 0 && col >= 0 ? m->index(row, col).data().toString().trimmed().toLongLong() : 0;
}

bool AllClientsList::Init(bool skipAfterInit)
{
    if (!xselectform::Init(skipAfterInit))
        return false;
    if (cmdNew)
        cmdNew->hide();
    // Read once here; a derived list that wants the standard removal must clear lownremoval before
    // Init.
    if (lownremoval)
        replaceremoval(*this, [this] { removemarked(); });
    return true;
}

void AllClientsList::Activate()
{
    // The flag is off only while the base class activates and gets its former value back
    // afterwards.
    const bool fix = lfixmandant;
    lfixmandant = false;
    xselectform::Activate();
    lfixmandant = fix;
}

void AllClientsList::addClientCriterion()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ctMandant"));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *label = new QComboBox(box);
    label->setObjectName(QStringLiteral("cboManLabel"));
    // The item data names the columns to compare, several of them separated by semicolons.
    label->addItem(QStringLiteral("Mandant"), QStringLiteral("a.mnr"));
    if (opt::erweiterteanmeldung()) {
        label->addItem(QStringLiteral("Wunscheinrichtung"),
                       QStringLiteral("a.wlwuneinr;a.wlalteinr;a.wlalt2einr"));
        label->addItem(QStringLiteral("1. Wunscheinrichtung"), QStringLiteral("a.wlwuneinr"));
        label->addItem(QStringLiteral("2. Wunscheinrichtung"), QStringLiteral("a.wlalteinr"));
        label->addItem(QStringLiteral("3. Wunscheinrichtung"), QStringLiteral("a.wlalt2einr"));
        label->addItem(QStringLiteral("Vorl. Zusage in"), QStringLiteral("a.wlvorleinr"));
    }
    auto *client = new xcbomandanten(QStringLiteral("cboMandant"), box);
    lay->addWidget(label);
    lay->addWidget(client, 1);
    // Entries after the first compare wish facilities, so the client box is refilled with another
    // choice of clients.
    connect(label, &QComboBox::currentIndexChanged, this, [client](int i) {
        client->lonlyexternman = i > 0;
        client->filllist();
    });
    addCriterion(
        box, QString(),
        [label, client](xdatareader &sql) {
            const qint64 nr = client->getmannr();
            if (nr <= 0)
                return false;
            QStringList parts;
            Params p;
            // The three wish columns with client 5 give three comparisons joined by OR, with 5
            // bound three times. The brackets keep the OR from reaching into the other conditions
            // of the select.
            for (const QString &f : label->currentData().toString().split(u';')) {
                parts << f + QStringLiteral(" = ?");
                p << Value(nr);
            }
            sql.addwherestr(u'(' + parts.join(QStringLiteral(" OR ")) + u')', p);
            return true;
        },
        [client] { return client->getmannr() <= 0; },
        [label, client] {
            // The label goes first, because its change refills the client box, which is then
            // reset.
            label->setCurrentIndex(0);
            client->reset();
        });
}

void AllClientsList::addGuardianFadnrCriterion()
{
    auto *box = new xtextbox(QStringLiteral("txtNaExtadrnr"), this);
    addCriterion(
        box, QStringLiteral("FAD-Nr."),
        [box](xdatareader &sql) {
            const QString t = box->text().trimmed();
            // Without a number the joins are left out too; being inner joins, they would drop the
            // children who have no guardian with an address.
            if (t.isEmpty())
                return false;
            sql.addjoinstr(QStringLiteral("JOIN %d\\erzber e ON e.kindnr = a.kindnr AND e.mnr = a.mnr JOIN "
                                          "%d\\adressen d ON d.adrnr = e.adrnr AND d.mnr = e.mnr"));
            // Two guardians with the number would list the row twice.
            sql.ldistinct = true;
            sql.addwherestr(QStringLiteral("d.extadrnr = ?"), {Value(t.toLongLong())});
            return true;
        },
        [box] { return box->text().trimmed().isEmpty(); });
}

} // namespace kita
