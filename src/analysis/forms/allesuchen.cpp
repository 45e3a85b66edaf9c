// The children and the guardians of every client the user may open, in one list each: a
// row is opened and removed in its own client, and only after the user's access to that
// client has been checked.

#include "analysis/forms/allesuchen.h"

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/childbatchmenu.h"
#include "children/forms/childsearchforms.h"
#include "fees/forms/clientaccess.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kita {

namespace {

// The line for a row passed over by the removal of children, which gathers such lines and shows
// them together at the end.
QString notOpened(qint64 client)
{
    return QStringLiteral("Der Mandant ") + QString::number(client) +
           QStringLiteral(" kann nicht geöffnet werden!");
}

// The client number of a row stands in the list's first column.
qint64 rowClientOf(const xselectform &f, int row)
{
    // A missing model, a negative row or a text that is not a number all give 0, so callers can
    // pass on a row they did not find. The same cell carries the record's key under Qt::UserRole.
    const QAbstractItemModel *m = f.slm->lstList->model();
    return m && row >= 0 ? m->index(row, 0).data().toString().trimmed().toLongLong() : 0;
}

// The record of the current row opened in the row's client: the client is made active
// only when the user may open it, and the record only with the right to view it.
void openInRowClient(xselectform &f, const QString &module, const QString &form, const Value &key)
{
    // The order of the steps matters: without a key no client is switched, and the right to view
    // is asked only after the row's client has become active.
    if (key.isNull()) {
        MsgInfo(dataIdMessage(f.slm->def.dataid, QStringLiteral("_noentryselected")));
        return;
    }
    // The client comes from the current row while the key comes from the caller, so both must
    // belong to the same row.
    const qint64 client = rowClientOf(f, f.slm->lstList->currentIndex().row());
    // The second argument is true here, where nothing further is told on a refusal; the removal of
    // children passes false and writes its own line for each refused row.
    if (!activateOpenableClient(client, true))
        return;
    if (!userAllowed(module, u'v')) {
        MsgInfo(noRightText());
        return;
    }
    formsRegistry().doform(form, {Value(qint64(key.toInt()))});
}

// The list of children across clients. The constructor sets up the criteria, the limit to openable
// clients and the way a row is opened; Init adds the buttons once the base form stands. Deleting
// and moving work on the marked rows and then select the list anew.
class dsfallekinder : public AllClientsList
{
public:
    dsfallekinder() : AllClientsList(QStringLiteral("dsfallekinder"), QStringLiteral("dsfallekinder"))
    {
        setWindowTitle(QStringLiteral("Kinder mandantenübergreifend suchen"));
        setMinimumWidth(1016);
        lmodal = true;
        cmoduleid = QStringLiteral("ak");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ak");
        slm->cbo = QStringLiteral("bokind");
        criteria();
        // The "a" is the same prefix that the fields of the criteria carry.
        restrictToOpenableClients(*this, QStringLiteral("a"));
        // Only existing records are opened; a request for a new one does nothing. The name of the
        // record form is asked for at each opening and not kept.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (!isNew)
                openInRowClient(*this, QStringLiteral("ak"), childRecordForm(), key);
        };
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The base class comes first: when it fails, neither the selection settings nor the
        // command panel are touched.
        if (!AllClientsList::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        // The combo may be absent, hence the test; where it exists it is shown but cannot be
        // changed.
        if (cboSuchbereich)
            cboSuchbereich->setEnabled(false);
        buttons();
        return true;
    }

private:
    // Each marked child is deleted in its own client, after one question for all; a row
    // whose client the user may not open or that cannot be opened is passed over and named.
    void removemarked() override
    {
        // Right, marks and question are checked in this order, so the user is never asked to
        // confirm a deletion that would then be refused or find nothing marked.
        if (!userAllowed(QStringLiteral("ak"), u'd'))
            return void(MsgInfo(noRightText()));
        const QList<Value> keys = slm->markedKeys();
        const QString id = slm->def.dataid;
        if (keys.isEmpty())
            return void(MsgInfo(dataIdMessage(id, QStringLiteral("_noentryselected"))));
        if (!MsgNoYes(dataIdMessage(id, keys.size() > 1 ? QStringLiteral("_DeleteAllEntrys")
                                                        : QStringLiteral("_DeleteEntry"))))
            return;
        // The loop runs over the rows and not over the keys, because the client and the child's
        // name for the messages can only be read from a row.
        const QAbstractItemModel *m = slm->lstList->model();
        QStringList failed;
        for (int r = 0; m && r < m->rowCount(); ++r) {
            // A row counts as marked when its key is among the marked ones; a marked key without a
            // row in the model is not deleted.
            const Value key = Value::fromVariant(m->index(r, 0).data(Qt::UserRole));
            if (!keys.contains(key))
                continue;
            const qint64 client = rowClientOf(*this, r);
            // A refused client costs only its own row: the failure is noted and the loop goes on.
            // Of three marked children with one refused, the other two are still tried.
            if (!activateOpenableClient(client, false)) {
                failed << notOpened(client);
                continue;
            }
            // Made anew for each row and only after the switch, so that no object is carried over
            // from the client of an earlier row.
            bokind bo;
            if (!bo.delete_(bo.transformkey(key)))
                failed << m->index(r, 2).data().toString().trimmed() +
                              QStringLiteral(": Das Kind konnte nicht entfernt werden.");
        }
        if (!failed.isEmpty())
            MsgInfo(QStringLiteral("Nicht alle markierten Kinder wurden entfernt:\n") + failed.join(u'\n'));
        // Selected anew even after failures, since some of the marked children may be gone.
        sm.select(QString(), true);
    }

    // Both buttons open the same menu, each below itself; without the right to edit they stay
    // visible but disabled.
    void buttons()
    {
        const bool edit = userAllowed(QStringLiteral("ak"), u'e');
        for (const auto &[name, caption] :
             {std::pair{"cmdAktionen", "A&ktionen"}, {"cmdAktionenMenu", "▼"}}) {
            QPushButton *b = cmp->addbutton(QString::fromLatin1(name), QString::fromUtf8(caption));
            connect(b, &QPushButton::clicked, this, [this, b] { actions(b); });
            b->setEnabled(edit);
        }
    }

    void actions(QPushButton *at)
    {
        // The menu lives on the stack: exec returns only after the menu has closed and the chosen
        // action has run, so menu and actions exist as long as they are needed.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("mnuAktionen"));
        QAction *move = menu.addAction(QStringLiteral("Markierte Kinder auf &Mandanten übertragen"));
        menu.addSeparator();
        QAction *central = menu.addAction(QStringLiteral("&Einrichtungsübergreifende Analysen"));
        connect(move, &QAction::triggered, this, [this] { movemarked(); });
        connect(central, &QAction::triggered, this, [] {
            formsRegistry().doform(QStringLiteral("frmcreatedioeauswert"), {Value(QStringLiteral("G"))});
        });
        menu.exec(at->mapToGlobal(QPoint(0, at->height())));
    }

    // The marked keys travel to the form through a named cursor. The cursor lasts only until
    // doform returns, so the form must not rely on it later, and both ways out of this method drop
    // it.
    void movemarked()
    {
        const QString cursor = QStringLiteral("curATK");
        // Zero and negative results are treated alike as nothing marked. The cursor is dropped
        // here too, so that an empty one does not stay behind under this name.
        if (slm->createkeycursor(cursor, true) <= 0) {
            dropChildCursor(cursor);
            MsgInfo(QStringLiteral("Sie haben keine Kinder markiert!"));
            return;
        }
        formsRegistry().doform(QStringLiteral("frmkindertoman"), {Value(cursor)});
        dropChildCursor(cursor);
        sm.select(QString(), true);
    }

    // The fields are grouped by row where two belong together, such as name and first name. Fields
    // named here explicitly need the prefix "a.", which is also the one given to
    // restrictToOpenableClients.
    void criteria()
    {
        row({addText(QStringLiteral("txtCaName"), QStringLiteral("Name/Vn")).beginsWith(),
             addText(QStringLiteral("txtCaVorname"), QString()).beginsWith()});
        row({addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort")),
             addText(QStringLiteral("txtCaWohnort"), QString()).like()});
        addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil")).like();
        // Both fields work on the date of birth, one as a period and one as an age in years of at
        // most two digits.
        row({addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geb.-Dat/Alter"))
                 .field(QStringLiteral("a.gebdatum"))
                 .withoutPresets(),
             addYears(QStringLiteral("txtAlter"), QStringLiteral("Jahre"), QStringLiteral("a.gebdatum"))
                 .maxLength(2)});
        addPeriod(QStringLiteral("perAufnahme"), QStringLiteral("Aufnahme"), true)
            .field(QStringLiteral("a.aufndat"));
        addPeriod(QStringLiteral("perAustritt"), QStringLiteral("Austritt"), true)
            .field(QStringLiteral("a.austrdat"));
        addPeriod(QStringLiteral("perAnmeldung"), QStringLiteral("Anmeldung"), true)
            .field(QStringLiteral("a.anmdat"));
        addItems(QStringLiteral("txtMerkmale"), QStringLiteral("Merkmal(e)"), QStringLiteral("a.merkmale"));
        addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession"));
        addCombo(QStringLiteral("cboCaStaatsang_st"), QStringLiteral("Staatsang."))
            .field(QStringLiteral("a.staatsang;a.doppstaat"));
        row({addText(QStringLiteral("txtNaAnzgeschw"), QStringLiteral("Geschwister")).maxLength(2),
             addText(QStringLiteral("txtNaKindid"), QStringLiteral("Kind-ID"))});
        addGuardianFadnrCriterion();
        // The values are texts throughout, the waiting list numbers too, so that they compare with
        // the same column as "+" and "-": n = 3 gives the value "3" with the caption "3
        // Warteliste".
        QList<QPair<Value, QString>> status{{Value(QStringLiteral("+")), QStringLiteral("+ aufgenommen")},
                                            {Value(QStringLiteral("-")), QStringLiteral("- offen")}};
        for (int n = 1; n <= 9; ++n)
            status << qMakePair(Value(QString::number(n)),
                                QString::number(n) + QStringLiteral(" Warteliste"));
        addValues(QStringLiteral("cboStatus"), QStringLiteral("Aufnahmestatus"), QStringLiteral("a.status"),
                  status);
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_KI"));
        addClientCriterion();
        addKeyDates();
        addArea(QString(), false);
    }
};

// The list of guardians across clients. It has no Init of its own and takes its address criteria
// from the shared addresscriteria. Opening a row goes through the same client and right checks as
// for children, while removal is left to the shared removemarkedaddresses, which gets two
// functions to name an address and to switch to its client.
class dsfalleerzber : public AllClientsList
{
public:
    dsfalleerzber() : AllClientsList(QStringLiteral("dsfalleerzber"), QStringLiteral("dsfalleerzber"))
    {
        setWindowTitle(QStringLiteral("Erziehungsberechtigte suchen"));
        setMinimumWidth(728);
        cmoduleid = QStringLiteral("ae");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ae");
        lrefreshonactive = true;
        addresscriteria(*this);
        addCombo(QStringLiteral("cboCaStaatsang_st"), QStringLiteral("Staatsang."))
            .field(QStringLiteral("a.staatsang;a.doppstaat"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EB"));
        addArea(QStringLiteral("dsferzberkurz"), false);
        restrictToOpenableClients(*this, QStringLiteral("a"));
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            // This form name is registered at the end of the file and leads to the ordinary
            // guardian form, which then works in the client just made active.
            if (!isNew)
                openInRowClient(*this, QStringLiteral("ae"), QStringLiteral("demErzBerMod"), key);
        };
    }

private:
    // Every marked guardian is asked for (archive, delete or keep) and removed in its own
    // client: an address of another client is never archived or deleted unasked.
    void removemarked() override
    {
        if (!userAllowed(QStringLiteral("ae"), u'd'))
            return void(MsgInfo(noRightText()));
        const QAbstractItemModel *m = slm->lstList->model();
        // Finds the row of a key by going through the model; -1 stands for a key without a row and
        // also for a missing model. Both functions below hold their own copy of it.
        const auto row = [m](const Value &key) {
            for (int r = 0; m && r < m->rowCount(); ++r)
                if (Value::fromVariant(m->index(r, 0).data(Qt::UserRole)) == key)
                    return r;
            return -1;
        };
        removemarkedaddresses(
            *this, dataIdMessage(QStringLiteral("ad"), QStringLiteral("_noentryselected")),
            [m, row](const Value &key) {
                const int r = row(key);
                // Second and third column joined by a comma; a key without a row gives an empty
                // text.
                return r < 0 ? QString()
                             : m->index(r, 1).data().toString().trimmed() + QStringLiteral(", ") +
                                   m->index(r, 2).data().toString().trimmed();
            },
            [this, row](const Value &key) {
                // For a key without a row, -1 goes to rowClientOf, which turns it into client 0.
                return activateOpenableClient(rowClientOf(*this, row(key)), true);
            });
        sm.select(QString(), true);
    }
};

} // namespace

// Makes both lists known to the factory under the names their constructors use, plus a second name
// for the guardian form.
void registerAlleSuchenForms(FormFactory &factory)
{
    registerForm<dsfallekinder>(factory, QStringLiteral("dsfallekinder"));
    registerForm<dsfalleerzber>(factory, QStringLiteral("dsfalleerzber"));
    // The guardian's record across clients is the guardian's address form of its client.
    factory.add(QStringLiteral("demErzBerMod"), [&factory](const QList<Value> &params) {
        // The parameters are passed on unchanged. "demerzber" is looked up only when the form is
        // opened, so it may be registered later than this; the factory is held by reference and
        // must stay in place as long as the entry is used.
        return factory.create(QStringLiteral("demerzber"), params);
    });
}

} // namespace kita
