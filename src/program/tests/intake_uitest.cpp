// A new user takes a child in through the real program, in this process and offscreen:
// from the main menu's child list the intake assistant stores the child, a guardian, a
// group assignment and a booking step by step; the child is then found in the child list
// by its name and by a search on the guardian.

#include "app/xapplication.h"
#include "children/forms/kindform.h"
#include "contracts/forms/printpanel.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The open form of that name.
QWidget *openForm(const QString &name)
{
    // The registry's name has to match first; then the registered object is returned if it bears
    // the name itself, else its child of that name. The first two comparisons ignore letter case,
    // while findChild compares exactly. With nothing open under the name the result is nullptr,
    // which the test also uses to show that the assistant has gone.
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object()))
                return o->objectName().compare(name, Qt::CaseInsensitive) == 0
                           ? o
                           : o->findChild<QWidget *>(name);
    return nullptr;
}

// Each row becomes one string, its trimmed cells joined by '|', so that a whole result compares
// with a list of literals: the cells Sonnenschein and Lea give "Sonnenschein|Lea", and a count
// gives a list with one string such as "1".
QStringList rows(const QString &sql)
{
    QStringList out;
    QueryResult r;
    Session *s = currentSession();
    // A failing statement is recorded without ending the test, since the ASSERT macros return no
    // value and cannot stand in a function that returns a list. The session is tested first so
    // that a null one is not followed.
    EXPECT_TRUE(s && s->connection().query(sql, {}, r)) << sql.toStdString();
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

// The page is looked up first and the control inside it, because pages share control names:
// txtName, txtVorname and txtStrasse stand on pgKind as well as on pgErzBer, and a search over the
// whole assistant could hit the wrong one.
QWidget *in(QWidget *form, const char *page, const char *name)
{
    return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
}

// The caption of the step label tells which page the last click led to; a refused step would show
// as an unchanged caption.
QString step(QWidget *assistant)
{
    return control<QLabel>(assistant, QStringLiteral("lblSchritt"))->text();
}

// Column 0 is read through the model and not from the screen, so rows scrolled out of view count
// too, in the order the view's model has them.
QStringList listed(QWidget *list)
{
    QStringList out;
    auto *view = list->findChild<xselectlistmodul *>()->lstList;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString().trimmed();
    return out;
}

TEST(IntakeInTheProgram, ANewChildIsTakenInFromTheMainMenuAndFoundInTheChildList)
{
    // Declared first and therefore destroyed last: the folder with the installation is removed
    // after the program root and the prompter are gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // An ASSERT inside the lambda below leaves the lambda and not the test. The flag is set on the
    // lambda's last line, so an early exit, or a lambda that was not called at all, shows after
    // the run.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // The steps are handed over before the program starts and run while root.run is at work, when
    // there is a session and a main menu. Capturing by reference is sound because the locals
    // outlive that run.
    atTheMainWindow([&] {
        // Both records must be there before the assistant offers them for choice. Their numbers
        // and initials come back further down: "A" picks Augsburg and gives the booking gemnr 1,
        // "B" picks Bären and gives the group assignment grunr 1.
        ASSERT_TRUE(currentSession()->connection().exec(
            QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ, mnr) VALUES (1, 'Bären', '1', 1)")));
        ASSERT_TRUE(currentSession()->connection().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, bez, name, mnr) VALUES (1, 'Augsburg', 'Augsburg', 1)")));

        // Verwaltung, Kinder: the child list.
        QAction *kinder = nullptr;
        // The caption is compared without the '&' that marks its shortcut key. QAction::text
        // returns a copy, so removing the character leaves the menu entry as it is.
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&') == u"Kinder")
                kinder = a;
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        // The pointer is used again after the assistant has closed, for the searches and the
        // leaving, so the list has to stay open through the whole test.
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(renderPng(list->window(), QStringLiteral("intake_dsfkinder_empty")));

        // "Neu" starts the assistant on step 1a.
        clickButton(list, QStringLiteral("cmdNew"));
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1a"));
        typeInto(in(ass, "pgKind", "txtName"), QStringLiteral("Sonnenschein"));
        typeInto(in(ass, "pgKind", "txtVorname"), QStringLiteral("Lea"));
        typeInto(in(ass, "pgKind", "txtStrasse"), QStringLiteral("Gartenweg 3"));
        typeInto(in(ass, "pgKind", "txtPLZ"), QStringLiteral("86150"));
        // The field txtOrt is a container with an input of the same name inside it. The page
        // lookup yields the outer widget, so a second lookup is needed to reach the one that takes
        // the keys.
        typeInto(control<QWidget>(in(ass, "pgKind", "txtOrt"), QStringLiteral("txtOrt")),
                 QStringLiteral("Augsburg"));
        // Dates are typed as day, month and year and read back from the database in ISO form:
        // 12.03.2021 is expected as 2021-03-12.
        typeInto(in(ass, "pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in(ass, "pgKind", "cboGeschlecht"), QStringLiteral("w"));
        chooseByKeys(in(ass, "pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        chooseByKeys(in(ass, "pgKind", "cboStatus"), QStringLiteral("+"));
        typeInto(in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        // The later steps build on this date: the group assignment, the booking and the fee
        // agreement are all expected to start on 2025-09-01 although the test does not type it
        // again.
        typeInto(in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1a")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1b"));
        // Moving between the parts of step 1 writes nothing yet; the count must still be 0 here,
        // and the record appears when step 1c is left.
        EXPECT_TRUE(rows(QStringLiteral("SELECT count(*) FROM main.kind")) == QStringList{"0"});
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1b")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1c"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1c")));
        clickButton(ass, QStringLiteral("cmdWeiter"));

        // Leaving step 1 stored the child.
        EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname, gebdatum, status, aufndat FROM main.kind")),
                  QStringList{"Sonnenschein|Lea|2021-03-12|+|2025-09-01"});
        EXPECT_EQ(ass->windowTitle(), QStringLiteral("Neues Kind erfassen - Lea Sonnenschein"));

        // Step 2a: the mother starts at the child's address.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 2a"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(in(ass, "pgErzBer", "txtStrasse"))->text(),
                  QStringLiteral("Gartenweg 3"));
        // The salutation is preset on this page. It is stored as "Frau", along with the relation
        // "Mutter", without the test entering either.
        EXPECT_EQ(qobject_cast<QComboBox *>(in(ass, "pgErzBer", "cboAnrede"))->currentText(),
                  QStringLiteral("Frau"));
        typeInto(in(ass, "pgErzBer", "txtName"), QStringLiteral("Kranz"));
        typeInto(in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Maria"));
        // Without an account she is not marked by herself: the user marks her as the payer.
        auto *payer = qobject_cast<QCheckBox *>(in(ass, "pgErzBer", "chkBeitrzahl"));
        ASSERT_NE(payer, nullptr);
        EXPECT_FALSE(payer->isChecked());
        // The click goes to the left edge at half height, where the box itself is drawn. The
        // centre of a wide check box can lie beyond the part that reacts to the mouse.
        QTest::mouseClick(payer, Qt::LeftButton, Qt::NoModifier, QPoint(6, payer->height() / 2));
        EXPECT_TRUE(payer->isChecked());
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step2a")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        // A guardian is spread over two tables, the relation to the child in erzber and the person
        // in adressen, joined by adrnr. The postcode 86150 was not typed on this page: it shows
        // that the child's address was stored for her and not just displayed. The second 1 in the
        // row is the payer's mark.
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT e.bezzukind, e.erzber, e.beitrzahl, a.name, a.vorname, a.strasse, a.plz, "
                      "a.anrede FROM main.erzber e JOIN main.adressen a ON a.adrnr = e.adrnr")),
                  QStringList{"Mutter|1|1|Kranz|Maria|Gartenweg 3|86150|Frau"});
        // Step 2b passed untouched stores no father.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 2b"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step2b")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.erzber")), QStringList{"1"});

        // Step 3: the group from the intake date.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 3"));
        chooseByKeys(in(ass, "pgGruki", "cboGruppe"), QStringLiteral("B"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step3")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        // The assignment carries the number of the group Bären, the intake date and the typ 1 that
        // the group was created with.
        EXPECT_EQ(rows(QStringLiteral("SELECT grunr, gkvon, typ FROM main.gruki")),
                  QStringList{"1|2025-09-01|1"});

        // Step 4: the booking from the intake date with the child's municipality.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 4"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(in(ass, "pgBuchung", "txtBelVon"))->text(),
                  QStringLiteral("01.09.2025"));
        // One pair of times is typed and cmdFillTimes is clicked before going on. The query after
        // this step checks the kind, start and municipality of the booking, not its times.
        typeInto(in(ass, "pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in(ass, "pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step4")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        // No municipality is chosen on this step: gemnr 1 comes from the choice made for the child
        // on step 1a.
        EXPECT_EQ(rows(QStringLiteral("SELECT art, belvon, gemnr FROM main.belegung")),
                  QStringList{"0|2025-09-01|1"});

        // Step 5 is the child's fee agreement, new and untouched; step 6 the contract print
        // panel for the new booking.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 5"));
        EXPECT_EQ(control<QLabel>(control<QWidget>(ass, QStringLiteral("pgBeitrag")), QStringLiteral("iphVB"))
                      ->text(),
                  QStringLiteral("Beitragsvereinbarung"));
        // The child, booked in a funded place and old enough, gets the state's fee subsidy.
        auto *note = control<QLabel>(ass, QStringLiteral("lblBeitragsInfo"));
        EXPECT_TRUE(note->isVisible());
        // The date in the note is a year before the intake on 01.09.2025, so it does not follow
        // the booking's start. The child, born on 12.03.2021, turns three in 2024.
        EXPECT_EQ(note->text(), QStringLiteral("Kind erhält 100 € Beitragszuschuss ab 01.09.2024"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step5")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 6"));
        // The agreement from the admission, paid by the mother marked on step 2a.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT b.gueltigvon, a.vorname FROM main.bbeleg b JOIN main.adressen a ON "
                                "a.adrnr = b.bznr WHERE b.btyp = 'V'")),
            QStringList{"2025-09-01|Maria"});
        EXPECT_FALSE(note->isVisible());
        auto *contract = ass->findChild<emvertragsdruck *>();
        ASSERT_NE(contract, nullptr);
        EXPECT_TRUE(contract->isVisible());
        EXPECT_EQ(contract->cmode, QStringLiteral("NEW-BE"));
        // The panel must point at the booking just stored. Without one, value(0) gives an empty
        // string and the number 0, so the comparison fails in an orderly way and does not read
        // past the list.
        EXPECT_EQ(contract->nidnr,
                  rows(QStringLiteral("SELECT idnr FROM main.belegung")).value(0).toLongLong());
        EXPECT_FALSE(contract->fraExtended->isVisible()) << "not expanded in the assistant";
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step6")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 7"));
        // The same button finishes the intake from any caption it bears; on the last step it reads
        // "Beenden", compared without its shortcut mark.
        EXPECT_EQ(button(ass, QStringLiteral("cmdFertig"))->text().remove(u'&'), QStringLiteral("Beenden"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step7")));
        clickButton(ass, QStringLiteral("cmdFertig"));
        QApplication::processEvents();
        EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
        // Closing the assistant must not store the child a second time.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind")), QStringList{"1"});

        // The child list finds the child by its name and by its mother's.
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list), QStringList{"Sonnenschein"});
        // The name has to be out of the way before the second search, as "sonnen" would find the
        // child by itself and the result would say nothing about the guardian.
        clickButton(list, QStringLiteral("cmdNewSearch"));
        typeInto(list, QStringLiteral("txtBezugsperson"), QStringLiteral("Kranz"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list), QStringList{"Sonnenschein"});
        EXPECT_TRUE(renderPng(list->window(), QStringLiteral("intake_dsfkinder_found")));

        // Opened in the record form by a double click; changed on three pages and saved.
        xselectlistmodul *slm = list->findChild<xselectlistmodul *>();
        doubleClickRow(slm->lstList, 0);
        QApplication::processEvents();
        auto *form = qobject_cast<frmkind *>(openForm(QStringLiteral("frmkind")));
        ASSERT_NE(form, nullptr);
        // Record nodes have a key of the wanted letter followed by a digit; a key of the letter
        // alone, or with something else behind it, is passed over. The item is scrolled into view
        // first because visualItemRect gives its place in the viewport, which is also the widget
        // that must get the click. The function returns right after the click and does not use the
        // iterator again, as handling the click may change the tree.
        auto clickNode = [&](QChar letter) {
            for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it) {
                const QString key = (*it)->data(0, Qt::UserRole).toString();
                if (key.size() > 1 && key.at(0) == letter && key.at(1).isDigit()) {
                    form->oleTreeKind->scrollToItem(*it);
                    QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      form->oleTreeKind->visualItemRect(*it).center());
                    QApplication::processEvents();
                    return true;
                }
            }
            return false;
        };
        auto inPage = [&](const char *page, const char *name) { return in(form, page, name); };
        // The child's page is in front when the form opens, so the first entry needs no click in
        // the tree.
        typeInto(inPage("emKind", "txtTelefon"), QStringLiteral("0821 4711"));
        ASSERT_TRUE(clickNode(u'e'));
        typeInto(inPage("emerzber", "txtEmail"), QStringLiteral("maria.kranz@example.org"));
        ASSERT_TRUE(clickNode(u'b'));
        typeInto(inPage("emBuchung", "txtBelBis"), QStringLiteral("31.07.2027"));
        // One save has to write the changes of all three pages, though two of them are no longer
        // in front: the telephone goes to kind, the e-mail to adressen and the end date to
        // belegung.
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_EQ(rows(QStringLiteral("SELECT telefon FROM main.kind")), QStringList{"0821 4711"});
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT a.email FROM main.adressen a JOIN main.erzber e ON e.adrnr = a.adrnr")),
                  QStringList{"maria.kranz@example.org"});
        EXPECT_EQ(rows(QStringLiteral("SELECT belbis FROM main.belegung")), QStringList{"2027-07-31"});
        EXPECT_TRUE(renderPng(form->window(), QStringLiteral("intake_frmkind_saved")));
        form->window()->close();
        QApplication::processEvents();

        // A sibling taken in meanwhile; both marked in the list leave together (the
        // protocol goes into the installation's log folder).
        QDir().mkpath(goApp->clogpath);
        // The rows are copied into temporary tables so that their keys can be changed to 900
        // before they go back; inserted directly, they would repeat the first child's keys.
        // Temporary tables belong to one connection, so all statements use the same one. No
        // booking is copied, which is why a single booking is expected after the leaving.
        Connection &c = currentSession()->connection();
        // (a copy of the first child with its group assignment)
        for (const char *sql :
             {"CREATE TEMP TABLE k2 AS SELECT * FROM main.kind",
              "UPDATE temp.k2 SET kindnr = 900, kindid = 900, vorname = 'Ben'",
              "INSERT INTO main.kind SELECT * FROM temp.k2",
              "CREATE TEMP TABLE g2 AS SELECT * FROM main.gruki",
              "UPDATE temp.g2 SET gknr = 900, kindnr = 900", "INSERT INTO main.gruki SELECT * FROM temp.g2"})
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql;
        // The list was filled before the sibling was inserted behind its back, so the search has
        // to run again to show both.
        clickButton(list, QStringLiteral("cmdNewSearch"));
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list).size(), 2);
        slm->marklist(QString());
        prompter.expectMenu(QString(), QStringLiteral("Austrittsdatum für markierte Kinder festlegen"));
        prompter.expectProtocol(QStringLiteral("Austritt_"));
        // Menu choice, protocol and dialog entries are all arranged before cmdAktionen is clicked:
        // a modal dialog keeps control until it closes, so nothing after the click could fill it
        // in.
        whenModal([](QWidget *w) {
            typeInto(w, QStringLiteral("txtDatum"), QStringLiteral("31.08.2027"));
            typeInto(w, QStringLiteral("txtGrund"), QStringLiteral("Schulbeginn"));
            // Bookings and group assignments are closed with the leaving.
            auto *box = control<QCheckBox>(w, QStringLiteral("chkBuchungen"));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            clickButton(w, QStringLiteral("Austritt setzen"));
        });
        clickButton(list, QStringLiteral("cmdAktionen"));
        QApplication::processEvents();
        EXPECT_EQ(rows(QStringLiteral("SELECT vorname, austrdat, austrgrund FROM main.kind ORDER BY kindnr"))
                      .size(),
                  2);
        // Counting by date shows that both marked children got the leaving date, not just the
        // first.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind WHERE austrdat = '2027-08-31'")),
                  QStringList{"2"});
        EXPECT_EQ(rows(QStringLiteral("SELECT gkbis FROM main.gruki ORDER BY kindnr")),
                  (QStringList{"2027-08-31", "2027-08-31"}));
        EXPECT_EQ(rows(QStringLiteral("SELECT belbis FROM main.belegung")), QStringList{"2027-07-31"})
            << "a booking that ends before the leaving stays";
        // Two children leave in one action and share one protocol. The installation is new, so no
        // file of an earlier run can be counted.
        const QStringList protocols = QDir(goApp->clogpath + QStringLiteral("/Austritt"))
                                          .entryList({QStringLiteral("Austritt_*.htm")}, QDir::Files);
        EXPECT_EQ(protocols.size(), 1) << "the leaving's protocol";
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    // The logged-in user is kept outside the test and would outlast it; a blank one is put back so
    // that a later test in the same process does not start with this one.
    currentUser() = xuser();
}

} // namespace
