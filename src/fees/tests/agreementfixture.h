/*
 * Seeds a small client database, swaps in a forms factory of its own and drives the real fee page
 * with simulated keys and clicks. A test usually stores a voucher with storedAgreement(), calls
 * open() to build the child's window, edits through the grid and tab helpers, and reads the result
 * back through stored() or storedPositions(), which load the voucher afresh from the database. The
 * helpers that work on the page need open() to have succeeded, because the pointers they share
 * stay null until then. TearDown() undoes the global hooks and fails the test if the prompter has
 * anything left over.
 */
#pragma once

// The fee agreement page of the child record as its tests open it: a client with fee types,
// templates, a child with guardians and a youth office, the child record's window and its
// fee page.

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindform.h"
#include "children/hooks.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/fadnr.h"
#include "fees/forms/agreement.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/debtorbox.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/payerbands.h"
#include "fees/forms/positiondetails.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/moneytext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kita::test {

class Agreement : public ClientFixture
{
protected:
    // The day is pinned to 24 December 2025, inside the period of the agreement that
    // storedAgreement() begins on 1 September 2025. The client number 5 is the mnr written into
    // each seeded row, so the two have to stay alike.
    Agreement()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 12, 24))
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        // The base class comes first: the schema registration and the inserts below work on the
        // database it has set up.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Amounts are stored times 10000: 1500000 is 150.00 for the basic fee and 35000 is 3.50
        // for a meal. Of the two guardians only address 10 has beitrzahl set; address 12 has no
        // row in erzber, so it is an adult with no tie to the child. Template 40 joins fee types 1
        // and 2 under scheme 1.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, status, "
                 "aufndat, mnr) VALUES (1, 101, 'Sonne', 'Lea', 'SONNE LEA', '2022-06-01', 'w', '+', "
                 "'2024-09-01', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, wohnort, erzber, mnr) VALUES "
                 "(10, 'Sonne', 'Eva', 'SONNE EVA', 'Augsburg', 1, 5), "
                 "(11, 'Sonne', 'Paul', 'SONNE PAUL', 'Augsburg', 1, 5), "
                 "(12, 'Berg', 'Tom', 'BERG TOM', 'Friedberg', 1, 5)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, beitrzahl, mnr) "
                 "VALUES "
                 "(20, 1, 10, 1, 'Mutter', 1, 1, 5), (21, 2, 11, 1, 'Vater', 1, 0, 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
                 "(1, 'Grundbeitrag', '', 0, 0, 'D', 5), (2, 'Essensgeld', 'Mittagessen', 1, 0, 'D', 5)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES "
                 "(30, 1, '2025-09-01', 1500000, 5), (32, 2, '2025-09-01', 35000, 5)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, standard, mnr) VALUES (1, 'Kindergarten', 1, 5)",
                 "INSERT INTO main.bvorlage (idnr, bsmanr, bez, standard, bartnr1, bartnr2, mnr) VALUES "
                 "(40, 1, 'Standard', 1, 1, 2, 5)",
                 "INSERT INTO main.jugamt (janr, bez, mnr) VALUES (3, 'Jugendamt Augsburg', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerKindForms(factory);
        registerFeeForms(factory);
        // The global registry gets this fixture's factory, and the previous one is kept so that
        // TearDown() can put it back before the member is destroyed.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The resolver is global, so one installed by a test would otherwise act on the tests
        // after it.
        uiHooks().rightsResolver = nullptr;
        // A QPointer turns null when its widget is destroyed, so a window the test has already
        // closed is not deleted twice.
        if (window)
            delete window.data();
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void exec(const char *sql)
    {
        // A fatal assertion leaves only this function; the calling test carries on after a failed
        // statement.
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // A stored voucher as the program reads it, amounts with two decimals.
    static QString stored(qint64 key, const char *fields)
    {
        // The voucher is loaded into a new object, so the answer shows what was saved and not what
        // a page still holds. For the agreement of storedAgreement(), the fields "bznr bzbetrag"
        // give "10|220.00".
        boBBeleg b;
        if (!b.read(Value(key), true))
            return QStringLiteral("(missing)");
        QStringList out;
        for (const QString &f : QString::fromLatin1(fields).split(u' ')) {
            const Value v = b.ds.value(f);
            out << (v.isMoney() ? astryp(v) : v.toString());
        }
        return out.join(u'|');
    }
    // Its positions: fee type, quantity, unit amount, second payer's mode and entry, the
    // shares of youth office, second and main payer, status and run.
    static QStringList storedPositions(qint64 key)
    {
        boBBeleg b;
        QStringList out;
        // A voucher that can't be read gives an empty list, the same as one without positions.
        if (!b.read(Value(key), true))
            return out;
        // opos() counts from 1 but the list from 0: the meals, second position of the agreement,
        // are found at index 1, and their quantity is section 1 of that text.
        for (int r = 1; r <= b.nposcount; ++r) {
            const BelegPosition &p = b.opos(r);
            out << QStringList{QString::number(p.bartnr),
                               astryp(Value(p.menge)),
                               astryp(Value(p.ebetrag)),
                               p.bmabz,
                               astryp(Value(p.ebetragabz)),
                               astryp(Value(p.betragja)),
                               astryp(Value(p.betragabz)),
                               astryp(Value(p.betragbz)),
                               p.pstatus,
                               QString::number(p.abrlaufnr)}
                       .join(u'|');
        }
        return out;
    }

    void open(const QString &section)
    {
        registry.doform(QStringLiteral("frmkind"), {Value(qint64(1)), Value(section)});
        ASSERT_GE(registry.count(), 1);
        // The form just opened is the last one in the registry, whose references count from 1.
        window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        ASSERT_NE(window, nullptr);
        form = window->findChild<frmkind *>();
        ASSERT_NE(form, nullptr);
        window->resize(1150, 900);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        page = form->findChild<QWidget *>(QStringLiteral("emKindBetr"));
        ASSERT_NE(page, nullptr);
        // Neither cast is checked at run time; they rely on the object named emKindBetr being the
        // frame around the fee editor. The pointer is set last, so it stays null if an assertion
        // above ends the function.
        em = static_cast<emkindbetr *>(static_cast<xeditmodulframe *>(page)->em());
    }
    // An agreement from 1 September 2025 of the scheme's template, 20 meals; its key.
    qint64 storedAgreement(int positions = 2)
    {
        // The amount to pay is fixed at 220.00, which is the sum for the default two positions:
        // 150.00 plus 20 meals at 3.50. Another number of positions leaves it unchanged.
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, gueltigvon, bznr, "
             "bzzahlart, "
             "bzbetrag, aendat, mnr) VALUES (100, 1, 0, 1, 'V', '', '2025-09-01', 10, 'Ü', 2200000, "
             "'2025-10-01 10:00:00', 5)");
        // Position 1 is the basic fee of 150.00, position 2 the meals, and any further one a
        // quantity of 1 at 5.00 with fee type 1. Their keys run from 201, so tests can name them
        // in SQL.
        for (int i = 1; i <= positions; ++i) {
            const bool meals = i == 2;
            const QString sql =
                QStringLiteral("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, "
                               "bartnr, text, menge, ebetrag, mnr) VALUES (%1, 100, 0, 'V', '', %2, "
                               "%3, '%4', %5, %6, 5)")
                    .arg(200 + i)
                    .arg(i)
                    .arg(meals ? 2 : 1)
                    .arg(meals ? QStringLiteral("Mittagessen [AM]") : QStringLiteral("Position %1").arg(i))
                    .arg(meals ? 200000 : 10000)
                    .arg(meals ? 35000 : (i == 1 ? 1500000 : 50000));
            EXPECT_TRUE(db().exec(sql)) << db().lastError().toStdString();
        }
        return 100;
    }
    ctgkindbetrag *grid() { return em->ctgBP; }
    // The next field takes the focus: the one left is checked.
    static void leaveTo(QWidget *next)
    {
        // Events are processed twice so that work queued by the handlers in the first pass is done
        // before the test goes on.
        next->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void clickTab(const QString &caption)
    {
        tabbbelegnavigator *t = em->tabBelegNavigator;
        // Captions are compared whole and the first match is clicked. Without a match the failure
        // lists the tabs there are, but does not end the test.
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == caption) {
                QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, t->tabRect(i).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no tab " << caption.toStdString() << " in "
                      << tabCaptions().join(u',').toStdString();
    }
    QStringList tabCaptions()
    {
        QStringList c;
        for (int i = 0; i < em->tabBelegNavigator->count(); ++i)
            c << em->tabBelegNavigator->tabText(i);
        return c;
    }
    // Types into a cell of the grid as the user does: the cell's editor, then Enter.
    void typeCell(int row, int col, const QString &text) { typeCell(grid(), row, col, text); }
    static void typeCell(ctgkindbetrag *g, int row, int col, const QString &text)
    {
        // Row and column count from 0. Making the cell current may already open its editor; only
        // if none is found is it opened explicitly. The old content is selected so that the typed
        // text replaces it, and Enter commits it.
        g->setFocus();
        g->setCurrentCell(row, col);
        QApplication::processEvents();
        QLineEdit *editor = g->viewport()->findChild<QLineEdit *>(QStringLiteral("txtCell"));
        if (!editor) {
            g->editItem(g->item(row, col));
            QApplication::processEvents();
            editor = g->viewport()->findChild<QLineEdit *>(QStringLiteral("txtCell"));
        }
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Picks an entry from the opened list, as a click on it does.
    static void chooseText(QComboBox *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setFocus();
        // The entry is chosen in the opened list because QComboBox emits activated only for a
        // choice by the user, not for an index set by code.
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView *v = box->view();
        v->setCurrentIndex(v->model()->index(i, box->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // Built on the factory above, so it has to be declared after it; members are destroyed in
    // reverse order.
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
    // This pointer and the two below belong to the window and dangle once it is deleted; only the
    // QPointer above notices that.
    frmkind *form = nullptr;
    QWidget *page = nullptr;
    emkindbetr *em = nullptr;
};

} // namespace kita::test
