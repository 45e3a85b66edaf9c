// The bookings of every client of the installation in one list: a row is opened and
// deleted in its own client.

#include "children/childbos.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "fees/forms/clientaccess.h"
#include "fees/hooks.h"
#include "occupancy/forms/dsfbuchungen.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace kita {

namespace {

// A list across clients, in which each row carries what is needed to act on it: column 0 displays
// the client number and holds the booking's key under Qt::UserRole, columns 2 and 3 give the name.
// Opening and deleting both switch to the row's client first. Whoever changes the order of the
// list's columns must adapt rowClient() and rowName().
class dsfallebuchungen : public AllClientsList
{
public:
    dsfallebuchungen()
        : AllClientsList(QStringLiteral("dsfallebuchungen"), QStringLiteral("dsfallebuchungen"))
    {
        setWindowTitle(QStringLiteral("Buchungen suchen"));
        setMinimumWidth(900);
        cmoduleid = QStringLiteral("ki");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SE");
        slm->cbo = QStringLiteral("bobelegung");
        // The criteria are added before the handlers below are wrapped, so a handler present by
        // then is kept in pulls.
        criteria();
        sm.SQL.lallclients = true;
        // The earlier handler is copied and called from the new one; plain assignment would drop
        // what it does before the conditions are built.
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [this, pulls] {
            // Set again for each query, ahead of the earlier handler, rather than once at
            // construction.
            sm.SQL.ldistinct = false;
            if (pulls)
                pulls();
        };
        // Only the rows of clients the user may open.
        restrictToOpenableClients(*this, QStringLiteral("b"));
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            // Bookings are not created from this list, so a call for a new entry, or one without a
            // key, does nothing.
            if (isNew || key.isNull())
                return;
            // The key alone does not tell the client, so it is taken from the current row. The
            // client has to be active before the booking is opened, because
            // openBookingInChildRecord() looks the booking up first.
            const qint64 client = rowClient(slm->lstList->currentIndex().row());
            if (!activateOpenableClient(client, false)) {
                MsgInfo(notOpened(client));
                return;
            }
            openBookingInChildRecord(key);
        };
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The base class prepares the form first; if it fails, the query settings are left alone.
        if (!AllClientsList::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        return true;
    }

private:
    static QString notOpened(qint64 client)
    {
        return QStringLiteral("Der Mandant ") + QString::number(client) +
               QStringLiteral(" kann nicht geöffnet werden!");
    }

    qint64 rowClient(int row) const
    {
        const QAbstractItemModel *m = slm->lstList->model();
        // Gives 0 when there is no model, no current row (row -1) or no number in the cell.
        return m && row >= 0 ? m->index(row, 0).data().toString().trimmed().toLongLong() : 0;
    }

    QString rowName(int row) const
    {
        // Names a row in the messages as "column 2, column 3". It expects a model, which the loop
        // in removemarked() has tested by then.
        const QAbstractItemModel *m = slm->lstList->model();
        return m->index(row, 2).data().toString().trimmed() + QStringLiteral(", ") +
               m->index(row, 3).data().toString().trimmed();
    }

    // Each marked booking is deleted in its own client; a row that cannot be deleted is
    // named, and the client active before is active again afterwards.
    void removemarked() override
    {
        // The checks run from cheap to final: something marked, the right to delete, then the
        // confirmation, whose wording depends on whether one or several entries are marked.
        // Nothing has been switched or deleted up to that point.
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty())
            return void(MsgInfo(dataIdMessage(QStringLiteral("be"), QStringLiteral("_noentryselected"))));
        if (!userAllowed(QStringLiteral("ki"), u'd'))
            return void(MsgOk(noRightText()));
        if (!MsgNoYes(dataIdMessage(QStringLiteral("be"), keys.size() == 1
                                                              ? QStringLiteral("_DeleteEntry")
                                                              : QStringLiteral("_DeleteAllEntrys"))))
            return;
        // Remembered before the loop, which may leave any of the rows' clients active.
        const qint64 home = appContext().clientNumber();
        const QAbstractItemModel *m = slm->lstList->model();
        QStringList failed;
        // Walks the rows rather than the marked keys, since the client number and the name can
        // only be read from a row.
        for (int r = 0; m && r < m->rowCount(); ++r) {
            const Value key = Value::fromVariant(m->index(r, 0).data(Qt::UserRole));
            if (!keys.contains(key))
                continue;
            const qint64 client = rowClient(r);
            // A client that cannot be opened costs only its own rows: they are noted and the loop
            // goes on.
            if (!activateOpenableClient(client, false)) {
                failed << rowName(r) + QStringLiteral(": ") + notOpened(client);
                continue;
            }
            // Created anew for each row and only after the switch, so that no object made under
            // the previous client is used for the deletion.
            bobelegung bo;
            if (!bo.delete_(bo.transformkey(key)))
                failed << rowName(r) + QStringLiteral(": Die Buchung konnte nicht entfernt werden.");
        }
        // Started in client 1 with rows of clients 2 and 3, the loop ends in client 3 and this
        // brings back client 1. If that fails, it is reported with the rows.
        if (appContext().clientNumber() != home && !activateOpenableClient(home, false))
            failed << notOpened(home);
        if (!failed.isEmpty())
            MsgInfo(QStringLiteral("Nicht alle markierten Buchungen wurden entfernt:\n") +
                    failed.join(u'\n'));
        // Runs after the return to the first client and also after failures, so that the list
        // shows what is really left.
        sm.select(QString(), true);
    }

    void criteria()
    {
        addText(QStringLiteral("txtCaName"), QStringLiteral("Kindname")).beginsWith();
        // Two boxes share one line; the second has no caption because the first one's stands for
        // both.
        row({addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort")),
             addText(QStringLiteral("txtCaWohnort"), QString()).like()});
        addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil")).like();
        addCombo(QStringLiteral("cboNbGemnr_ge"), QStringLiteral("Gemeinde"));
        addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geb.-Datum"))
            .field(QStringLiteral("a.gebdatum"))
            .withoutPresets();
        addPeriod(QStringLiteral("perAufnahme"), QStringLiteral("Aufnahme"), true)
            .field(QStringLiteral("a.aufndat"));
        addPeriod(QStringLiteral("perAustritt"), QStringLiteral("Austritt"), true)
            .field(QStringLiteral("a.austrdat"));
        addCombo(QStringLiteral("cboCaStaatsang_st"), QStringLiteral("Staatsang."))
            .field(QStringLiteral("a.staatsang;a.doppstaat"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_KI"));
        // The booking categories, the booking kinds and the booking period come from the same
        // helpers as in dsfBuchungen, so a change there shows in both lists. The other criteria
        // are listed separately in each form.
        row({addValues(QStringLiteral("cboNbBuzeitkat"), QStringLiteral("Stunden"),
                       QStringLiteral("b.buzeitkat"), bookingCategoryRows()),
             addText(QStringLiteral("txtNaKindid"), QStringLiteral("ID"))});
        addBookingPeriod(*this);
        row({addValues(QStringLiteral("cboBuchungsart"), QStringLiteral("Buchungsart"),
                       QStringLiteral("b.art"), bookingKindRows()),
             addChoice(QStringLiteral("cboGewKriterien"), QStringLiteral("Gew.Kriterien"),
                       QStringLiteral("dsfbugew"))});
        addClientCriterion();
        addGuardianFadnrCriterion();
        addText(QStringLiteral("txtCaBemerk"), QStringLiteral("Anmerkung"), QStringLiteral("b.bemerk"))
            .like();
        // The values are texts, also for the waiting list: n = 3 adds the value "3" with the
        // caption "3 Warteliste".
        QList<QPair<Value, QString>> status{{Value(QStringLiteral("+")), QStringLiteral("+ aufgenommen")},
                                            {Value(QStringLiteral("-")), QStringLiteral("- offen")}};
        for (int n = 1; n <= 9; ++n)
            status << qMakePair(Value(QString::number(n)),
                                QString::number(n) + QStringLiteral(" Warteliste"));
        addValues(QStringLiteral("cboStatus"), QStringLiteral("Aufn.-Status"), QStringLiteral("a.status"),
                  status);
        addKeyDate();
    }
};

} // namespace

void registerAllBookingsForm(FormFactory &factory)
{
    // Needed as a function of its own because the class is visible in this unit only;
    // registerBookingListForms() calls it.
    registerForm<dsfallebuchungen>(factory, QStringLiteral("dsfallebuchungen"));
}

} // namespace kita
