// The fee agreement page of the child record worked as a user works it: a new agreement
// from a template with a second payer and a youth office, its September voucher; the
// status of a billed voucher, guarded saves of two editors, the month tabs, the debtor
// number box and screenshots of a full voucher.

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
namespace {

class Agreement : public ClientFixture
{
protected:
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
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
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
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        uiHooks().rightsResolver = nullptr;
        if (window)
            delete window.data();
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // A stored voucher as the program reads it, amounts with two decimals.
    static QString stored(qint64 key, const char *fields)
    {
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
        if (!b.read(Value(key), true))
            return out;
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
        em = static_cast<emkindbetr *>(static_cast<xeditmodulframe *>(page)->em());
    }
    // An agreement from 1 September 2025 of the scheme's template, 20 meals; its key.
    qint64 storedAgreement(int positions = 2)
    {
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, gueltigvon, bznr, "
             "bzzahlart, "
             "bzbetrag, aendat, mnr) VALUES (100, 1, 0, 1, 'V', '', '2025-09-01', 10, 'Ü', 2200000, "
             "'2025-10-01 10:00:00', 5)");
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
        next->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void clickTab(const QString &caption)
    {
        tabbbelegnavigator *t = em->tabBelegNavigator;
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
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView *v = box->view();
        v->setCurrentIndex(v->model()->index(i, box->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
    frmkind *form = nullptr;
    QWidget *page = nullptr;
    emkindbetr *em = nullptr;
};

TEST_F(Agreement, ANewAgreementWithTwoPayersAndAYouthOfficeIsSavedAndItsSeptemberVoucherShowsTheSplit)
{
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_EQ(form->pfr1->currentIndex(), 3);
    EXPECT_TRUE(em->lnew);
    // The fee payer among the guardians becomes the main payer.
    EXPECT_EQ(em->emBZahler->embz->txtBZ->currentText(), QStringLiteral("Sonne, Eva (Mutter)"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    whenModal([](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("lstVorlagen"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    clickButton(page, QStringLiteral("cmdPickSchema"));
    // The record is the active window again once the pick closed.
    QApplication::setActiveWindow(window);
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(grid()->item(1, 0)->text(), QStringLiteral("Essensgeld"));
    // Only a fee type with a quantity takes one; the unit amount comes from the fee type.
    EXPECT_TRUE(ctgkindbetrag::style(grid()->cellstyle(0, 2)).readonly);
    EXPECT_FALSE(ctgkindbetrag::style(grid()->cellstyle(1, 2)).readonly);
    typeCell(1, 2, QStringLiteral("-20"));
    EXPECT_EQ(em->beleg().opos(2).menge, Money::fromWhole(20)) << "a negative quantity counts as its value";
    EXPECT_EQ(grid()->item(1, 4)->text(), QStringLiteral("70,00"));

    // The father pays 40 % of what the youth office leaves of each position.
    clickButton(page, QStringLiteral("cmdAddBZ"));
    embzband *second = em->emBZahler->embza1;
    ASSERT_TRUE(second->isVisible());
    chooseText(second->txtBZ, QStringLiteral("Sonne, Paul (Vater)"));
    QTest::mouseClick(second->chbBzInBp, Qt::LeftButton);
    for (int row = 0; row < 2; ++row) {
        grid()->setCurrentCell(row, 1);
        QApplication::processEvents();
        ASSERT_EQ(em->nbprow, row + 1);
        ASSERT_TRUE(em->emDetails->cboModus[2]->isVisible());
        chooseText(em->emDetails->cboModus[2], QStringLiteral("%"));
        typeInto(em->emDetails->txtEAnteil[2], QStringLiteral("40"));
        EXPECT_EQ(em->beleg().opos(row + 1).bmabz, QStringLiteral("P")) << row;
        EXPECT_EQ(em->beleg().opos(row + 1).ebetragabz, Money::fromWhole(40)) << row;
    }
    QTest::mouseClick(em->emBZahler->chbJAZahlt, Qt::LeftButton);
    embzjaband *ja = em->emBZahler->emja;
    ASSERT_TRUE(ja->isVisible());
    chooseText(ja->cboJugAmt, QStringLiteral("Jugendamt Augsburg"));
    typeInto(ja->txtBetJA, QStringLiteral("50,00"));
    typeInto(ja->txtJAVon, QStringLiteral("01.09.2025"));
    typeInto(ja->txtJABis, QStringLiteral("31.08.2026"));
    // The bands show the split at once.
    EXPECT_EQ(em->emBZahler->embza1->txtBetBZ->text(), QStringLiteral("68,00"));
    EXPECT_EQ(em->emBZahler->embz->txtBetBZ->text(), QStringLiteral("102,00"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_new")));
    clickButton(window, QStringLiteral("cmdSave"));
    const qint64 key = rows("SELECT bgnr FROM main.bbeleg WHERE btyp = 'V'").value(0).toLongLong();
    EXPECT_EQ(
        stored(key, "btyp gueltigvon bznr abznr abzinbp jazahlt janr jabetrag jazahltvon bzbetrag abzbetrag"),
        QStringLiteral("V|2025-09-01|10|11|1|1|3|50.00|2025-09-01|102.00|68.00"));
    EXPECT_EQ(storedPositions(key), (QStringList{"1|1.00|150.00|P|40.00|50.00|40.00|60.00||0",
                                                 "2|20.00|3.50|P|40.00|0.00|28.00|42.00||0"}));

    // The tabs run from October to February; "<<" reaches September.
    EXPECT_EQ(tabCaptions(), (QStringList{"Beitragsvereinbarung", "<<", "Oktober 2025", "November 2025",
                                          "Dezember 2025", "Januar 2026", "Februar 2026", ">>"}));
    clickTab(QStringLiteral("<<"));
    clickTab(QStringLiteral("September 2025"));
    EXPECT_TRUE(em->lnew) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("B"));
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Beitragsbeleg für September 2025"));
    EXPECT_EQ(em->txtSumBZ->isVisible(), false);
    // The voucher's bands are read-only.
    EXPECT_FALSE(em->emBZahler->embz->txtBZ->isEnabled());
    EXPECT_FALSE(em->emBZahler->cmdAddBZ->isVisible());
    clickTab(QStringLiteral("Beitragsvereinbarung"));
    const qint64 voucher = rows("SELECT bgnr FROM main.bbeleg WHERE btyp = 'B'").value(0).toLongLong();
    EXPECT_EQ(stored(voucher, "bjahr bmonat bvnr bzbetrag abzbetrag jabetrag bznr abznr"),
              QStringLiteral("2025|9|%1|102.00|68.00|50.00|10|11").arg(key));
    EXPECT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("V"));
}

// A new agreement starts on the standard template: its scheme in the disabled scheme list,
// its fee types in the grid, and it saves with that scheme.
TEST_F(Agreement, ANewAgreementStartsOnTheStandardTemplatesScheme)
{
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    EXPECT_EQ(em->cboBeitrsma_bs->currentText(), QStringLiteral("Kindergarten"));
    EXPECT_FALSE(em->cboBeitrsma_bs->isEnabled());
    ASSERT_GE(grid()->rowCount(), 2);
    ASSERT_NE(grid()->item(0, 0), nullptr);
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(grid()->item(1, 0)->text(), QStringLiteral("Essensgeld"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT bsmanr FROM main.bbeleg WHERE btyp = 'V'"), QStringList{"1"});
}

// The standard template carries the parents' fee subsidy: a new agreement takes it for a
// child entitled on the agreement's day, and its payer is charged the fee less 100 euros;
// a child entitled only later starts without it.
TEST_F(Agreement, ANewAgreementTakesTheTemplatesSubsidyOnlyForAnEntitledChild)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, text, barttyp, bbereich, abrart, mnr) VALUES "
         "(3, 'Beitragszuschuss', 'Beitragszuschuss', 'BZ', 'B', 'D', 5)");
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES "
         "(33, 3, '2025-09-01', -1000000, 5)");
    exec("UPDATE main.bvorlage SET bartnr3 = 3 WHERE idnr = 40");
    const struct
    {
        const char *born;
        QStringList types, stored;
    } cases[] = {
        // Entitled since 1 September 2025.
        {"2022-06-01",
         {"Grundbeitrag", "Essensgeld", "Beitragszuschuss"},
         {"1|150.0000", "2|3.5000", "3|-100.0000", "50.0000"}},
        // Entitled from 1 September 2026 only.
        {"2023-06-01", {"Grundbeitrag", "Essensgeld"}, {"1|150.0000", "2|3.5000", "150.0000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.born);
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET gebdatum = ? WHERE kindnr = 1"),
                              {Value(QDate::fromString(QString::fromLatin1(c.born), Qt::ISODate))}));
        open(QStringLiteral("G"));
        clickButton(window, QStringLiteral("cmdNew"));
        ASSERT_TRUE(em->lnew);
        QStringList shown;
        for (int row = 0; row < grid()->rowCount(); ++row)
            if (grid()->item(row, 0) && !grid()->item(row, 0)->text().isEmpty())
                shown << grid()->item(row, 0)->text();
        EXPECT_EQ(shown, c.types);
        typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
        clickButton(window, QStringLiteral("cmdSave"));
        EXPECT_EQ(rows("SELECT p.bartnr, p.ebetrag FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = "
                       "p.parentnr WHERE b.btyp = 'V' ORDER BY p.lfdnr") +
                      rows("SELECT bzbetrag FROM main.bbeleg WHERE btyp = 'V'"),
                  c.stored);
        delete window.data();
        formsRegistry().closeallforms();
        exec("DELETE FROM main.bpos");
        exec("DELETE FROM main.bbeleg");
    }
}

// Without any template the pick says so and where templates are made, and an agreement
// without a scheme is not saved.
TEST_F(Agreement, WithoutTemplatesThePickSaysWhereToMakeOneAndNoAgreementSavesWithoutScheme)
{
    exec("DELETE FROM main.bvorlage");
    exec("DELETE FROM main.beitrsma");
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    prompter.expectMessage(QStringLiteral("Es ist noch keine Beitragsvorlage angelegt."));
    clickButton(page, QStringLiteral("cmdPickSchema"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(
        prompter.texts().join(u' ').contains(QStringLiteral("Verwaltung > Stammdaten > Beitragsschemen")))
        << prompter.texts().join(u'\n').toStdString();
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    prompter.expectMessage(QStringLiteral("Der Beitragsvereinbarung ist kein Beitragsschema zugeordnet!"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg"), QStringList{"0"});
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, ABilledVoucherChangesItsStatusOnlyWithRightThreeAndSaysWhy)
{
    const qint64 bv = storedAgreement();
    exec(
        "INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, bmonat, gueltigvon, "
        "gueltigbis, bznr, bzzahlart, aendat, mnr) VALUES (110, 1, 100, 1, 'B', 'A', 2025, 10, '2025-10-01', "
        "'2025-10-31', 10, 'Ü', '2025-10-05 10:00:00', 5)");
    exec("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
         "abrlaufnr, mnr) VALUES (301, 110, 201, 'V', 'A', 1, 1, 'Position 1', 10000, 1500000, 7, 5), "
         "(302, 110, 202, 'V', 'A', 2, 2, 'Mittagessen [AM]', 200000, 35000, 7, 5)");
    bool three = false;
    // "-" asks whether an area is denied: none is.
    uiHooks().rightsResolver = [&three](const QString &area, QChar letter) {
        return letter != u'-' && (area != u"bp" || letter != u'3' || three);
    };
    open(QStringLiteral("g") + QString::number(bv));
    // October is billed: its tab is italic, its voucher green and read-only.
    clickTab(QStringLiteral("Oktober 2025"));
    ASSERT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), 110);
    EXPECT_EQ(grid()->cellstyle(0, 1), 3) << "an agreement position of a billed voucher";
    EXPECT_EQ(grid()->item(1, 1)->text(), QStringLiteral("Mittagessen Oktober"));
    EXPECT_TRUE(em->cmdZahlungsEingang->isVisible());
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_billed_voucher")));
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    prompter.expectMessage(QStringLiteral("Der Status 'inaktiv' kann nicht gesetzt werden"));
    chooseText(em->cboBelegStatus, QStringLiteral("inaktiv"));
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    // With the right the tick box decides; unticked, nothing changes.
    three = true;
    prompter.expectConfirmCheck(
        QStringLiteral("Mindestens eine Position aus dem Beleg ist bereits abgerechnet."), false);
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    prompter.expectConfirmCheck(QStringLiteral("Belegstatus und alle Positionen wieder auf 'offen'"), true);
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT bstatus FROM main.bbeleg WHERE bgnr = 110"), QStringList{""});
    EXPECT_EQ(rows("SELECT pstatus FROM main.bpos WHERE parentnr = 110 ORDER BY lfdnr"),
              (QStringList{"", ""}));
}

TEST_F(Agreement, APositionStatusFollowsItsTable)
{
    const qint64 bv = storedAgreement();
    exec(
        "INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, bmonat, gueltigvon, "
        "gueltigbis, bznr, bzzahlart, aendat, mnr) VALUES (110, 1, 100, 1, 'B', 'T', 2025, 11, '2025-11-01', "
        "'2025-11-30', 10, 'Ü', '2025-11-05 10:00:00', 5)");
    exec("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
         "abrlaufnr, belegnr, mnr) VALUES (301, 110, 201, 'V', 'A', 1, 1, 'Position 1', 10000, 1500000, 7, "
         "41, 5), "
         "(302, 110, 202, 'V', '', 2, 2, 'Mittagessen', 200000, 35000, 0, 0, 5)");
    open(QStringLiteral("g") + QString::number(bv));
    clickTab(QStringLiteral("November 2025"));
    ASSERT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), 110);
    grid()->setCurrentCell(0, 1);
    QApplication::processEvents();
    // Billed to paid needs no question; paid back to billed asks.
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("bezahlt"));
    EXPECT_EQ(em->beleg().opos(1).pstatus, QStringLiteral("B"));
    EXPECT_EQ(grid()->cellstyle(0, 0), 7);
    prompter.expectQuestion(QStringLiteral("Status 'bezahlt' dieser Position zurücknehmen"), false);
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("abgerechnet"));
    EXPECT_EQ(em->emDetails->cboPosStatus->currentText(), QStringLiteral("bezahlt"));
    // An open position of a billed voucher takes the voucher's run when set to billed.
    grid()->setCurrentCell(1, 1);
    QApplication::processEvents();
    prompter.expectQuestion(QStringLiteral("Status 'abgerechnet' für diese Position manuell"), true);
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("abgerechnet"));
    EXPECT_EQ(em->beleg().opos(2).abrlaufnr, 7);
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(
        rows("SELECT lfdnr, pstatus, abrlaufnr, belegnr FROM main.bpos WHERE parentnr = 110 ORDER BY lfdnr"),
        (QStringList{"1|B|7|41", "2|A|7|41"}));
    EXPECT_EQ(rows("SELECT bstatus FROM main.bbeleg WHERE bgnr = 110"), QStringList{"A"});
}

TEST_F(Agreement, TheSecondOfTwoEditorsIsRefusedAndTheFirstSaveStays)
{
    const qint64 bv = storedAgreement();
    // Two workstations show the same agreement.
    const auto maker = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"));
    ASSERT_TRUE(maker);
    KindRecordPage a = maker(), b = maker();
    std::unique_ptr<QWidget> ownA(a.widget), ownB(b.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    const auto prepare = [&](KindRecordPage &p) {
        p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
        ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    };
    prepare(a);
    prepare(b);
    auto *ea = static_cast<emkindbetr *>(a.module), *eb = static_cast<emkindbetr *>(b.module);
    for (QWidget *w : {a.widget, b.widget}) {
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QApplication::setActiveWindow(a.widget);
    typeCell(ea->ctgBP, 1, 2, QStringLiteral("10"));
    ASSERT_EQ(ea->beleg().opos(2).menge, Money::fromWhole(10))
        << ea->ctgBP->item(1, 2)->text().toStdString() << " style " << ea->ctgBP->cellstyle(1, 2) << " bart "
        << ea->beleg().opos(2).bartnr << " " << ea->beleg().oba.nbartcount();
    ASSERT_TRUE(a.module->endedit());
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));

    QApplication::setActiveWindow(b.widget);
    typeCell(eb->ctgBP, 1, 2, QStringLiteral("30"));
    prompter.expectMessage(QStringLiteral("Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!"));
    EXPECT_FALSE(b.module->endedit());
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
    // The second editor shows the stored state.
    EXPECT_EQ(eb->beleg().opos(2).menge, Money::fromWhole(10));
}

// The second workstation of the two-process test: runs only when started by it. It
// opens the agreement, changes the meals and saves once the first one has saved.
TEST_F(Agreement, SecondWorkstationChild)
{
    const QString folder = qEnvironmentVariable("KITA_AGREEMENT_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession scoped(&s);
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(qint64(100)), Value(qint64(1))));
    auto *e = static_cast<emkindbetr *>(p.module);
    p.widget->resize(1000, 700);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::setActiveWindow(p.widget);
    typeCell(e->ctgBP, 1, 2, QStringLiteral("30"));
    printf("READY\n");
    fflush(stdout);
    const QString go = folder + QStringLiteral("/go");
    for (int waited = 0; !QFileInfo::exists(go) && waited < 120000; waited += 10)
        QThread::msleep(10);
    const bool saved = p.module->endedit();
    printf("SAVED %d %s\n", int(saved), prompter.messages().join(u' ').toUtf8().constData());
    fflush(stdout);
}

TEST_F(Agreement, TwoProcessesEditOneAgreementAndTheSecondSaveIsRefused)
{
    const qint64 bv = storedAgreement();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_AGREEMENT_CHILD_DIR"), dir.path());
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Agreement.SecondWorkstationChild")});
    QByteArray seen;
    while (!seen.contains("READY") && other.state() != QProcess::NotRunning) {
        other.waitForReadyRead(1000);
        seen = other.peek(1 << 16);
    }
    ASSERT_TRUE(seen.contains("READY")) << other.readAllStandardOutput().toStdString();
    // This workstation opened the agreement as well, changes it and saves first.
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    p.widget->resize(1000, 700);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::setActiveWindow(p.widget);
    typeCell(static_cast<emkindbetr *>(p.module)->ctgBP, 1, 2, QStringLiteral("10"));
    ASSERT_TRUE(p.module->endedit());
    QFile go(dir.path() + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(other.waitForFinished(120000));
    const QString out = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_TRUE(
        out.contains(QStringLiteral("SAVED 0 Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!")))
        << out.toStdString();
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
}

TEST_F(Agreement, ASecondAgreementOfTheSchemeCannotBeginWhileTheFirstRuns)
{
    storedAgreement();
    exec("UPDATE main.bbeleg SET gueltigbis = '2026-01-31' WHERE bgnr = 100");
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    em->ds().set(QStringLiteral("bsmanr"), Value(qint64(1)));
    prompter.expectMessage(
        QStringLiteral("Zu diesem Beginn ist bereits eine Beitragsvereinbarung des Beitragsschemas "
                       "gültig: von 01.09.2025 bis 31.01.2026!"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.12.2025"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.02.2026"));
    EXPECT_EQ(em->ds().value(QStringLiteral("gueltigvon")).toDate(), QDate(2026, 2, 1));
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, AMonthlyVoucherIsSavedUnderItsMonthsLockAndItsDeletionShowsANewOne)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    clickTab(QStringLiteral("Oktober 2025"));
    ASSERT_TRUE(em->lnew);
    // The fee run of October holds the month.
    ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202510"), QString(), true));
    exec("UPDATE main.block SET usernr = 77 WHERE lkey = 'BA202510'");
    typeCell(1, 2, QStringLiteral("12"));
    prompter.expectChoice(
        QStringLiteral("Dieser Beitragsbeleg kann derzeit nicht gespeichert werden, da eine "
                       "andere Person diesen bearbeitet oder abrechnet!"),
        QStringLiteral("ok"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"0"});
    exec("DELETE FROM main.block");
    clickButton(window, QStringLiteral("cmdSave"));
    ASSERT_EQ(rows("SELECT bmonat FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"10"});
    EXPECT_EQ(rows("SELECT count(*) FROM main.block WHERE lstat <> 0"), QStringList{"0"})
        << "the save frees the lock it took";
    // Removing the only voucher of the month shows a new one of that month, unsaved.
    prompter.expectQuestion(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?"),
                            true);
    clickButton(window, QStringLiteral("cmdDelete"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"0"});
    EXPECT_TRUE(em->lnew);
    EXPECT_EQ(em->ds().value(QStringLiteral("bmonat")).toInt(), 10);
}

// A save the page makes by itself on a tab change leaves the record as its own save does:
// the tree shows what was stored and nothing is left to save.
TEST_F(Agreement, ASaveOnATabChangeRefreshesTheRecordsTree)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    const auto node = [this](const QString &key) {
        QTreeWidgetItemIterator it(form->oleTreeKind);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return (*it)->text(0) + ((*it)->isSelected() ? QStringLiteral(" [x]") : QString());
        return QStringLiteral("(none)");
    };
    const QString key = QStringLiteral("g") + QString::number(bv);
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 Kindergarten [x]"));
    typeInto(page, QStringLiteral("txtGueltigBis"), QStringLiteral("31.07.2026"));
    ASSERT_TRUE(form->cmdSave->isEnabled());
    clickTab(QStringLiteral("Oktober 2025"));
    EXPECT_EQ(stored(bv, "gueltigbis"), QStringLiteral("2026-07-31"));
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 bis 31.07.2026 Kindergarten [x]"));
    EXPECT_FALSE(form->cmdSave->isEnabled());
    EXPECT_FALSE(form->leditaction);

    // The voucher saved when the agreement is shown again, likewise.
    typeCell(1, 2, QStringLiteral("12"));
    ASSERT_TRUE(form->cmdSave->isEnabled());
    clickTab(QStringLiteral("Beitragsvereinbarung"));
    EXPECT_EQ(rows("SELECT bmonat FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"10"});
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 bis 31.07.2026 Kindergarten [x]"));
    EXPECT_FALSE(form->cmdSave->isEnabled());
    EXPECT_FALSE(form->leditaction);
}

// The child, three from September 2025 and booked in a funded place, gets the state's
// fee subsidy: the record's section label says so for what is shown.
TEST_F(Agreement, TheSectionLabelNamesTheFeeSubsidyOfWhatIsShown)
{
    exec("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, buzeitkat, btmode, zkmanu, mnr) "
         "VALUES (50, 1, '0', '2025-09-01', "
         "'07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||', 5, 'B', 0, 5)");
    const qint64 bv = storedAgreement();
    exec("INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, gueltigvon, gueltigbis, bznr, "
         "aendat, mnr) VALUES (110, 1, 0, 1, 'V', '', '2024-09-01', '2025-08-31', 10, "
         "'2025-10-01 10:00:00', 5)");
    open(QStringLiteral("g") + QString::number(bv));
    const struct
    {
        const char *show, *section;
    } cases[] = {
        {"g100", "Kind erhält 100 € Beitragszuschuss ab 01.09.2025"},
        // Ended before the entitlement begins.
        {"g110", "Beiträge"},
    };
    for (const auto &c : cases) {
        form->openeditmodul(QString::fromLatin1(c.show));
        EXPECT_EQ(form->lblSection->text(), QString::fromUtf8(c.section)) << c.show;
    }
    form->openeditmodul(QStringLiteral("g") + QString::number(bv));
    // A monthly voucher names no date.
    clickTab(QStringLiteral("Oktober 2025"));
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Kind erhält 100 € Beitragszuschuss"));
}

// The intake assistant shows the page in its steps' room at its smallest size: a full
// agreement with three payers and a youth office fits without scrolling sideways.
TEST_F(Agreement, AFullAgreementFitsTheIntakeAssistant)
{
    registerIntakeForms(factory);
    registry.doform(QStringLiteral("asskinderfassen"), {});
    ASSERT_GE(registry.count(), 1);
    window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The form lays its steps out in a box of its smallest size: the steps get its
    // width and what its 700 pixels leave below the heading and above the hints.
    auto *steps = window->findChild<QStackedWidget *>(QStringLiteral("pgfSchritte"));
    ASSERT_NE(steps, nullptr);
    QWidget *content = steps->parentWidget();
    ASSERT_GE(content->minimumSizeHint().width(), 900);
    const QSize room(900 - (content->width() - steps->width()), 700 - (content->height() - steps->height()));

    exec("INSERT INTO main.adressen (adrnr, name, vorname, fname, wohnort, erzber, mnr) VALUES "
         "(13, 'Sonnenschein-Hofmann', 'Maximiliane', 'SONNENSCHEIN-HOFMANN MAXIMILIANE', 'Augsburg', 1, 5)");
    const qint64 bv = storedAgreement(10);
    exec("UPDATE main.bbeleg SET abznr = 11, abzinbp = 1, wbznr = 13, wbzinbp = 1, jazahlt = 1, janr = 3, "
         "jabetrag = 300000, jazahltvon = '2025-09-01', jazahltbis = '2026-08-31' WHERE bgnr = 100");
    const auto maker = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"));
    ASSERT_TRUE(maker);
    KindRecordPage p = maker();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    p.widget->resize(room);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(p.widget);
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
        << "room " << room.width() << " needs " << scroll->widget()->minimumSizeHint().width();
    EXPECT_TRUE(renderPng(p.widget, QStringLiteral("agreement_intake_room")));
    // The details panel cuts a long payer's name; its tip names the payer whole.
    const QLabel *third = static_cast<emkindbetr *>(p.module)->emDetails->lblAnteil[1];
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->toolTip(), QStringLiteral("Sonnenschein-Hofmann, Maximiliane"));
}

TEST_F(Agreement, TheBandsOpenByHowManyPayersThereAre)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    embzbands *bands = em->emBZahler;
    // Only the main payer: its band at full height, the youth-office box and the button.
    EXPECT_EQ(bands->embz->nbandheight, 2);
    EXPECT_FALSE(bands->embza1->isVisible());
    EXPECT_TRUE(bands->chbJAZahlt->isVisible());
    EXPECT_TRUE(bands->cmdAddBZ->isVisible());
    EXPECT_EQ(bands->embz->getbzname(true), QStringLiteral("Mutter"));
    EXPECT_EQ(bands->embz->getbzname(), QStringLiteral("Sonne, Eva (Mutter)"));
    clickButton(page, QStringLiteral("cmdAddBZ"));
    EXPECT_EQ(bands->embza1->nbandheight, 2);
    EXPECT_EQ(bands->embz->nbandheight, 2) << "two bands stay at full height";
    clickButton(page, QStringLiteral("cmdAddBZ"));
    EXPECT_EQ(bands->embza2->nbandheight, 2);
    EXPECT_EQ(bands->embz->nbandheight, 1) << "with three bands the others are short";
    EXPECT_FALSE(bands->cmdAddBZ->isVisible());
    EXPECT_TRUE(bands->chbJAZahlt->isVisible());
    // Entering a band opens it.
    QTest::mouseClick(bands->embz->lblTitle, Qt::LeftButton);
    EXPECT_EQ(bands->embz->nbandheight, 2);
    EXPECT_EQ(bands->embza2->nbandheight, 1);
    em->endedit(QStringLiteral("UNDO"));

    // A voucher of the month: no button, no youth-office box, the payers read-only; the
    // youth office's amount of this month can be changed.
    exec("UPDATE main.bbeleg SET jazahlt = 1, janr = 3, jabetrag = 300000, jazahltvon = '2025-09-01', "
         "jazahltbis = '2026-08-31' WHERE bgnr = 100");
    em->refreshedit();
    clickTab(QStringLiteral("Oktober 2025"));
    ASSERT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(bands->cmdAddBZ->isVisible());
    EXPECT_FALSE(bands->chbJAZahlt->isVisible());
    EXPECT_FALSE(bands->embz->txtBZ->isEnabled());
    EXPECT_FALSE(bands->emja->txtBetJA->isEnabled());
    ASSERT_TRUE(bands->emja->chbJABetVar->isVisible());
    QTest::mouseClick(bands->emja->chbJABetVar, Qt::LeftButton);
    EXPECT_TRUE(bands->emja->txtBetJA->isEnabled());
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, TheListOfAgreementsOpensOneInTheChildRecord)
{
    const qint64 bv = storedAgreement();
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    auto *list = qobject_cast<QWidget *>(registry.getformreference(1)->object());
    ASSERT_NE(list, nullptr);
    list->show();
    std::unique_ptr<QWidget> ownList(list);
    auto *view = control<QTableView>(list, QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Sonne"));
    EXPECT_FALSE(button(list, QStringLiteral("cmdNew"))->isVisible())
        << "agreements are made in the child record";
    doubleClickRow(view, 0);
    QApplication::processEvents();
    // The list opens the record through the program's registry.
    ASSERT_EQ(formsRegistry().count(), 1);
    window = qobject_cast<QWidget *>(formsRegistry().getformreference(1)->object());
    form = window->findChild<frmkind *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cactivekey, QStringLiteral("g") + QString::number(bv));
    em = static_cast<emkindbetr *>(
        static_cast<xeditmodulframe *>(form->findChild<QWidget *>(QStringLiteral("emKindBetr")))->em());
    EXPECT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), bv);
}

TEST_F(Agreement, AnExternalPayerIsPickedFromTheFeePayersList)
{
    registerAddressForms(factory);
    exec("UPDATE main.adressen SET bzahler = 1, erzber = 0 WHERE adrnr = 12");
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    clickButton(page, QStringLiteral("cmdAddBZ"));
    embzband *second = em->emBZahler->embza1;
    whenModal([this](QWidget *dlg) {
        auto *list = control<QTableView>(dlg, QStringLiteral("lstList"));
        ASSERT_NE(list, nullptr);
        if (list->model()->rowCount() == 0) {
            prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
            clickButton(dlg, QStringLiteral("cmdSearch"));
        }
        ASSERT_EQ(list->model()->rowCount(), 1);
        doubleClickRow(list, 0);
    });
    clickButton(second, QStringLiteral("cmdPickBZ"));
    EXPECT_EQ(second->nbznr, 12);
    EXPECT_EQ(em->ds().value(QStringLiteral("abznr")).toInt(), 12);
    EXPECT_EQ(second->getbzname(true), QStringLiteral("Berg, Tom"))
        << "an external payer keeps its full name";
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, TheNavigatorPlacesItsWindowByTheAgreementAndToday)
{
    tabbbelegnavigator nav;
    struct Case
    {
        QDate today, begin, end, leaving;
        const char *first, *last, *window;
        bool prevOn;
    };
    const Case cases[] = {
        {QDate(2025, 10, 15), QDate(2025, 9, 1), {}, {}, "202509", "202608", "202509", false},
        {QDate(2026, 1, 15), QDate(2025, 9, 1), {}, {}, "202509", "202608", "202511", true},
        {QDate(2026, 3, 15), QDate(2025, 9, 1), {}, {}, "202509", "202703", "202601", true},
        {QDate(2025, 10, 15), QDate(2026, 1, 1), {}, {}, "202601", "202608", "202601", false},
        // An end before the begin is ignored: the leaving date decides.
        {QDate(2025, 10, 15), QDate(2025, 9, 1), QDate(2025, 8, 1), QDate(2026, 2, 28), "202509", "202602",
         "202509", false},
        // Near the end the window ends one month before the last month.
        {QDate(2026, 7, 15), QDate(2025, 9, 1), QDate(2026, 8, 31), {}, "202509", "202608", "202603", true},
    };
    for (const Case &c : cases) {
        ctx.setToday(c.today);
        nav.setbelegvorlage(1, QStringLiteral("V"), c.begin, c.end, c.leaving, true);
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(nav.cminjm, QString::fromLatin1(c.first));
        EXPECT_EQ(nav.cmaxjm, QString::fromLatin1(c.last));
        EXPECT_EQ(nav.cfirstjm, QString::fromLatin1(c.window));
        EXPECT_EQ(nav.isTabEnabled(1), c.prevOn);
    }
    nav.setbelegvorlage(2, QStringLiteral("V"), QDate(), QDate(), QDate(), true);
    EXPECT_EQ(nav.tags(), QStringList{"THIS"});
    EXPECT_EQ(nav.tabText(0), QStringLiteral("Beitragsvereinbarung"));
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202502")), 3);
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202512")), 13);
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202411")), 0);
}

TEST_F(Agreement, TheDebtorNumberBoxFollowsTheProcedureProposesTheNextNumberAndNamesAHolder)
{
    struct Mask
    {
        const char *procedure, *mask, *label, *objmask;
    };
    const Mask masks[] = {
        {"DATEV", "999999999", "Debitor-Nr.", ""},      {"VLKOMM", "9999999", "ZAD-Nr.", ""},
        {"IHV", "999999999999", "Personenkonto", ""},   {"HKR", "9999999", "PK-Nr.", "9999"},
        {"CIPKOM", "###############", "PK-Nr.", "999"}, {"LOGA", "XXXXXXXXXXXXXXX", "Pers-Nr/AK", ""},
        {"SAPPSCD", "99999999999999", "VG-Nr", ""},
    };
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    for (const Mask &m : masks) {
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(m.procedure)));
        txtfadobjnr box(QStringLiteral("txtFONr"), QStringLiteral("bg"));
        SCOPED_TRACE(m.procedure);
        EXPECT_EQ(box.cfadmask, QString::fromLatin1(m.mask));
        EXPECT_EQ(box.lblFADNr->text(), QString::fromUtf8(m.label));
        EXPECT_EQ(box.cobjmask, QString::fromLatin1(m.objmask));
    }
    // LOGA keeps letters as text, the number field the value of its digits.
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("LOGA")));
    {
        txtfadobjnr box(QStringLiteral("txtFONr"), QStringLiteral("bg"));
        box.setfadnr(123, QStringLiteral("AB123"));
        EXPECT_EQ(box.txtFADNr->gettext(), QStringLiteral("AB123"));
        box.setfadnr(124, QStringLiteral("AB123"));
        EXPECT_EQ(box.txtFADNr->gettext(), QStringLiteral("124"));
    }

    // Numbers held at addresses: the box of the main payer proposes the next number of
    // the client's range and names the holder of a number typed twice.
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("DATEV")));
    ctx.setOption(QStringLiteral("adressfadnr"), Value(true));
    {
        bofadnr f;
        f.storeminmaxfadnr(5000, 5999);
    }
    exec("UPDATE main.adressen SET extadrnr = 5000 WHERE adrnr = 12");
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    txtfadobjnr *box = em->emBZahler->embz->txtFONr;
    ASSERT_TRUE(box->isVisible());
    prompter.expectMenu(QStringLiteral("Nächste freie Debitorennummer setzen"),
                        QStringLiteral("Nächste freie Debitorennummer setzen"));
    QTest::mouseClick(box->txtFADNr, Qt::RightButton);
    EXPECT_EQ(box->txtFADNr->gettext(), QStringLiteral("5001"))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT extadrnr FROM main.adressen WHERE adrnr = 10"), QStringList{"5001"});
    prompter.expectMessage(QStringLiteral(
        "Diese Debitorennummer ist bereits vergeben.\n\nZugeordnet bei:\nTom Berg, Friedberg"));
    prompter.expectQuestion(QStringLiteral("Soll die bisherige Debitorennummer ersetzt werden?"), false);
    typeInto(box->txtFADNr, QStringLiteral("5000"));
    leaveTo(em->txtGueltigVon);
    EXPECT_EQ(box->txtFADNr->gettext(), QStringLiteral("5000"));
    // Refused: a number of the wrong length.
    ctx.setOption(QStringLiteral("fadnrlaenge"), Value(qint64(6)));
    prompter.expectMessage(QStringLiteral("Das vorgegebene Format einer Debitorennummer ist 6-stellig!"));
    typeInto(box->txtFADNr, QStringLiteral("012345"));
    leaveTo(em->txtGueltigVon);
    EXPECT_TRUE(prompter.pending().isEmpty());
    box->txtFADNr->setValue(Value(QStringLiteral("5000")));
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, AFullVoucherIsReadableInBothViews)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
         "(3, 'Spielgeld', '', 0, 1, 'D', 5), (4, 'Getränkegeld', '', 0, 1, 'D', 5)");
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (33, 3, '2025-09-01', "
         "50000, 5), "
         "(34, 4, '2025-09-01', 20000, 5)");
    const qint64 bv = storedAgreement(10);
    exec("UPDATE main.bbeleg SET abznr = 11, abzinbp = 1, jazahlt = 1, janr = 3, jabetrag = 300000, "
         "jazahltvon = '2025-09-01', jazahltbis = '2026-08-31' WHERE bgnr = 100");
    exec("UPDATE main.bpos SET bartnr = 3 WHERE parentnr = 100 AND lfdnr > 2 AND lfdnr % 2 = 1");
    exec("UPDATE main.bpos SET bartnr = 4 WHERE parentnr = 100 AND lfdnr > 2 AND lfdnr % 2 = 0");
    open(QStringLiteral("g") + QString::number(bv));
    for (int r = 0; r < 10; ++r)
        EXPECT_FALSE(grid()->item(r, 0)->text().isEmpty()) << r;
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_full_compact")));
    QTest::mouseClick(em->cmdExtend, Qt::LeftButton);
    EXPECT_TRUE(em->lshowextendedgrid);
    EXPECT_FALSE(em->emDetails->isVisible());
    EXPECT_FALSE(grid()->isColumnHidden(5));
    EXPECT_FALSE(grid()->isColumnHidden(7));
    EXPECT_TRUE(grid()->isColumnHidden(6)) << "no third payer";
    EXPECT_EQ(grid()->horizontalHeaderItem(7)->text(), QStringLiteral("Vater"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_full_extended")));
    QTest::mouseClick(em->cmdExtend, Qt::LeftButton);
    EXPECT_TRUE(em->emDetails->isVisible());
}

} // namespace
} // namespace kita::test
