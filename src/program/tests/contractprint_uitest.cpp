// The contract print dialog in the real program, in this process and offscreen: it opens
// from the child record's booking page for that booking, and from the child list's report
// "Bildungs- und Betreuungsvertrag" for the children found.

#include "app/xapplication.h"
#include "children/forms/bookingmodule.h"
#include "children/forms/childsearchforms.h"
#include "children/forms/kindform.h"
#include "contracts/forms/printpanel.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "reports/hooks.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/options.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Finds an open form by its registered name, ignoring case, and returns either the registered
// widget or the child of that name inside it. The child's name has to match in case as well, so
// callers pass it as the form spells it, "frmkind" or "dsfKinder". The result is null if nothing
// fits, which callers check before using it.
QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object()))
                return o->objectName().compare(name, Qt::CaseInsensitive) == 0
                           ? o
                           : o->findChild<QWidget *>(name);
    return nullptr;
}

// Both ways into the dialog lead to this one title, so the same constant serves the child record
// and the child list.
const QString kTitle = QStringLiteral("Bildungs- und Betreuungsvertrag drucken");

// One child with one booking is enough for both ways. The record must bring up the dialog for
// booking 7, the list must bring it up for child 1 and, with a single child found, not in batch
// mode. Both times the dialog is cancelled, so no contract is made.
TEST(ContractPrintInTheProgram, TheDialogOpensFromTheChildRecordAndFromTheChildList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // Set in the last line of the callback; it stays false if the main window never runs it or an
    // ASSERT leaves it early.
    bool reached = false;
    ProgramRoot root(true);
    // Last of the three to be declared, so it is gone before root and the prompter are destroyed.
    ScopedPrompter scoped(&prompter);
    // Runs within root.run() further down, when a session exists to take the connection from.
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // The later checks go back to these rows: booking idnr 7 with belvon 2025-09-01 must
        // appear in the dialog as number and start date, and kindnr 1 as the child printed from
        // the list.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
                 "mnr) "
                 "VALUES (1, 1, 'Sonnenschein', 'Lea', 'Lea Sonnenschein', '2021-03-12', '2025-09-01', '+', "
                 "1)",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort, mnr) "
                 "VALUES "
                 "(10, 'Frau', 'Kranz', 'Maria', 'Gartenweg 3', '86150', 'Augsburg', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, mnr) VALUES "
                 "(1, 1, 10, 1, 'Mutter', 1, 1)",
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, mnr) VALUES (7, 1, '0', "
                 "'2025-09-01', 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql << c.lastError().toStdString();

        // The child record's booking page prints the contract of that booking.
        formsRegistry().doform(childRecordForm(), {Value(qint64(1))});
        // Lets pending events run, so that the form is built before it is looked up.
        QApplication::processEvents();
        auto *form = qobject_cast<frmkind *>(openForm(QStringLiteral("frmkind")));
        ASSERT_NE(form, nullptr);
        // (the tree is built anew once a section opens)
        QTreeWidgetItem *node = nullptr;
        // Stops at the first node whose key is a "b" followed by a digit: "b7" would match, while
        // "b" alone or "bx" would not. The size is tested first, so at(1) is never read from a
        // shorter key.
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it && !node; ++it) {
            const QString key = (*it)->data(0, Qt::UserRole).toString();
            if (key.size() > 1 && key.at(0) == u'b' && key.at(1).isDigit())
                node = *it;
        }
        // Noted before the click, because opening the section may rebuild the tree and leave node
        // pointing to a deleted item. From here on the assertion uses this flag and not the
        // pointer.
        const bool booking = node != nullptr;
        if (node) {
            // The item has to be scrolled into view first, or its rectangle could lie outside the
            // part of the tree that can be clicked. visualItemRect gives viewport coordinates,
            // hence the click on the viewport.
            form->oleTreeKind->scrollToItem(node);
            QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                              form->oleTreeKind->visualItemRect(node).center());
            QApplication::processEvents();
        }
        ASSERT_TRUE(booking);
        ASSERT_EQ(form->activepage(), 3);
        // Page 3 alone does not tell which booking it shows; the number ties it to the row
        // inserted above.
        EXPECT_EQ(form->emBuchung->ds().value(QStringLiteral("idnr")).toInt(), 7);
        bool fromRecord = false;
        // Set before cmdPrint is clicked below, since the dialog opens during that click.
        whenModalTitled(kTitle, [&](QWidget *dlg) {
            auto *p = dlg->findChild<emvertragsdruck *>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->cmode, QStringLiteral("BE"));
            EXPECT_EQ(p->nidnr, 7);
            // The start of the contract comes from the booking's belvon.
            EXPECT_EQ(p->txtVertragAb->value().toDate(), QDate(2025, 9, 1));
            EXPECT_TRUE(renderPng(dlg, QStringLiteral("contractprint_fromrecord")));
            EXPECT_TRUE(renderPng(p, QStringLiteral("contractprint_fromrecord_panel")));
            fromRecord = true;
            // Closes the dialog so that the click on the record's cmdPrint can return.
            clickButton(dlg, QStringLiteral("cmdCancel"));
        });
        clickButton(form, QStringLiteral("cmdPrint"));
        QApplication::processEvents();
        EXPECT_TRUE(fromRecord);
        // Closes the whole window around the form, which may be only a part of it, before the test
        // goes on to the list.
        form->window()->close();
        QApplication::processEvents();

        // The child list's report of that name opens the list dialog for the children found.
        QAction *kinder = nullptr;
        // Compares without the "&" of the shortcut letter. If no action fits, kinder stays null
        // and the assertion ends the callback before trigger().
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&') == u"Kinder")
                kinder = a;
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *view = list->findChild<xselectlistmodul *>()->lstList;
        // The one child inserted; this single row is why the dialog is expected without batch
        // mode.
        ASSERT_EQ(view->model()->rowCount(), 1);
        // The print options of the report are not what this test is about.
        const auto dialog = reportsHooks().reportDialog;
        reportsHooks().reportDialog = [](xreport &, QChar) { return true; };
        bool fromList = false;
        // The way from the list has two dialogs, one inside the other: the report selection, then
        // the print dialog opened by its cmdPrint. The inner handler is therefore set inside the
        // outer one, before that button is clicked.
        whenModal([&](QWidget *select) {
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            ASSERT_NE(reports, nullptr);
            const QList<QListWidgetItem *> found =
                reports->findItems(QStringLiteral("Bildungs- und Betreuungsvertrag"), Qt::MatchStartsWith);
            // The search takes entries that start with the name, so exactly one hit is required
            // before it is selected; on failure the whole list is printed.
            ASSERT_EQ(found.size(), 1) << listTexts(reports).join(u'|').toStdString();
            reports->setCurrentItem(found.first());
            whenModalTitled(kTitle, [&](QWidget *dlg) {
                auto *p = dlg->findChild<emvertragsdruck *>();
                ASSERT_NE(p, nullptr);
                EXPECT_FALSE(p->lbatchprint) << "a list of one child prints that child";
                EXPECT_EQ(p->run()->nkindnr, 1);
                EXPECT_TRUE(renderPng(dlg, QStringLiteral("contractprint_fromlist")));
                fromList = true;
                clickButton(dlg, QStringLiteral("cmdCancel"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        clickButton(list, QStringLiteral("cmdDsPrint"));
        QApplication::processEvents();
        // Puts the hook back, as it outlives this test.
        reportsHooks().reportDialog = dialog;
        // If the selection or the print dialog did not appear, no handler ran and the flag is
        // still false; the prompter's texts then show what came up instead.
        EXPECT_TRUE(fromList) << prompter.texts().join(u'\n').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // Resets the current user, which lives outside the test, so that the next one starts without
    // this login.
    currentUser() = xuser();
}

// Runs pdftotext on a finished file and takes the text from its standard output. Line breaks and
// wide gaps become single blanks, so "86150 Augsburg" can be searched as one string. If the
// program gives no output within 30 seconds the result is empty, and the searches for expected
// text fail.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Two children found, one of them marked: the termination is made for that child only,
// with the end of contract the user gives (refused without one), addressed to the payer,
// and saved in a folder the closing message names and that is opened.
TEST(ContractPrintInTheProgram, ATerminationGoesOnlyToTheMarkedChildWithItsEndDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // Unlike the test above, this one does not allow messages in general: the refusal is announced
    // by its text, and what was not announced is looked for in unexpected() at the end.
    ScriptedPrompter prompter;
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        QStringList opened;
        // Records the address instead of opening it on the desktop, and reports success. The list
        // is compared as a whole later, so a second opening would be noticed too.
        goApp->steps.openurl = [&opened](const QString &url) {
            opened << url;
            return true;
        };
        Connection &c = currentSession()->connection();
        // Both children have the same guardian and payer, address 10, and the same amounts. The
        // address on the notice therefore cannot show whose it is; the child's name in the text
        // has to.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
                 "mnr) "
                 "VALUES (1, 1, 'Sonnenschein', 'Lea', 'Lea Sonnenschein', '2021-03-12', '2025-09-01', '+', "
                 "1), "
                 "(2, 2, 'Sonnenschein', 'Max', 'Max Sonnenschein', '2022-05-02', '2025-09-01', '+', 1)",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort, mnr) "
                 "VALUES "
                 "(10, 'Frau', 'Kranz', 'Maria', 'Gartenweg 3', '86150', 'Augsburg', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, mnr) VALUES "
                 "(1, 1, 10, 1, 'Mutter', 1, 1), (2, 1, 10, 2, 'Mutter', 1, 1)",
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, mnr) VALUES "
                 "(7, 1, '0', '2025-09-01', "
                 "'07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||', "
                 "1), (8, 2, '0', '2025-09-01', "
                 "'07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||', 1)",
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, "
                 "bzzahlart, "
                 "bzbetrag, bescheidam, mnr) VALUES (1, 1, 'V', 1, '2025-09-01', '', 10, 'U', 1000000, '', "
                 "1), "
                 "(2, 2, 'V', 1, '2025-09-01', '', 10, 'U', 1000000, '', 1)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
                 "betragbz, betragabz, mnr) VALUES (1, 1, 'V', '', 1, 1, 'Grundbeitrag', 10000, 1000000, "
                 "1000000, "
                 "0, 1), (2, 2, 'V', '', 1, 1, 'Grundbeitrag', 10000, 1000000, 1000000, 0, 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql << c.lastError().toStdString();

        QAction *kinder = nullptr;
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&') == u"Kinder")
                kinder = a;
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *view = list->findChild<xselectlistmodul *>()->lstList;
        // Two rows found but one marked: only with this difference can the test tell the marked
        // child from the children found.
        ASSERT_EQ(view->model()->rowCount(), 2);
        // Lea is the one marked.
        int lea = -1;
        // Searches every cell, so neither the order of the rows nor the column of the first name
        // is taken for granted. The value -1 stays if Lea is not in the list.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            for (int col = 0; col < view->model()->columnCount(); ++col)
                if (view->model()->index(row, col).data().toString().contains(QStringLiteral("Lea")))
                    lea = row;
        ASSERT_GE(lea, 0);
        // A real click in Lea's row, in the viewport's coordinates as given by visualRect, marks
        // the row as a user would.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(lea, 1)).center());
        QApplication::processEvents();
        // Exactly one row must be marked before the report starts, as the marking decides who gets
        // the notice.
        ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);

        const auto dialog = reportsHooks().reportDialog;
        // Skips the report's options dialog by answering yes in its place.
        reportsHooks().reportDialog = [](xreport &, QChar) { return true; };
        bool printed = false;
        // From here the selection's handler waits for the list's cmdDsPrint, and the handler for
        // the print dialog is set within it.
        whenModal([&](QWidget *select) {
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            ASSERT_NE(reports, nullptr);
            const QList<QListWidgetItem *> found =
                reports->findItems(QStringLiteral("Bildungs- und Betreuungsvertrag"), Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1);
            reports->setCurrentItem(found.first());
            whenModalTitled(kTitle, [&](QWidget *dlg) {
                auto *p = dlg->findChild<emvertragsdruck *>();
                ASSERT_NE(p, nullptr);
                // Batch mode holds although a single child is marked, since two were found.
                EXPECT_TRUE(p->lbatchprint);
                // A check box is ticked on its mark.
                const auto tick = [](QCheckBox *box) {
                    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
                    QApplication::processEvents();
                };
                ASSERT_TRUE(p->chbKuendigung->isVisible());
                tick(p->chbKuendigung);
                // This box may be ticked already, and another click would switch it off; without
                // PDF files there would be nothing to examine below.
                if (!p->chbCreatePDFFiles->isChecked())
                    tick(p->chbCreatePDFFiles);
                // The button's caption follows the choice, which shows that the click on
                // chbKuendigung took effect.
                ASSERT_EQ(p->cmdPrint->text().remove(u'&'), QStringLiteral("Kündigung drucken"));
                // No end given: refused.
                prompter.expectInput(
                    QStringLiteral("Zu welchem Datum endet der Betreuungsvertrag für Lea Sonnenschein?"),
                    QString());
                // The question and the message are both announced before the click, because the
                // panel asks and refuses while cmdPrint is being handled.
                prompter.expectMessage(QStringLiteral(
                    "Ohne ein gültiges Vertragsende wird für Lea Sonnenschein keine Kündigung"));
                clickButton(p, QStringLiteral("cmdPrint"));
                // The refusal must leave no file behind in the result. The dialog stays open, and
                // the second attempt uses the same panel.
                EXPECT_TRUE(p->lastresult().files.isEmpty());
                // The end given: one notice, Lea's.
                prompter.expectInput(
                    QStringLiteral("Zu welchem Datum endet der Betreuungsvertrag für Lea Sonnenschein?"),
                    QStringLiteral("31.07.2026"));
                // Expected for this attempt alone; the refused one ends without a protocol.
                prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
                clickButton(p, QStringLiteral("cmdPrint"));
                const ContractPrintResult &r = p->lastresult();
                // One file for two children found. ASSERT, because first() on an empty list is not
                // allowed.
                ASSERT_EQ(r.files.size(), 1) << prompter.texts().join(u'\n').toStdString();
                const QString file = r.files.first();
                const QString folder = QFileInfo(file).absolutePath();
                EXPECT_TRUE(QFileInfo(file).isFile());
                // The user's documents, not the temporary folder.
                EXPECT_EQ(QDir(folder), QDir(QDir(opt::worddocpath()).filePath(QStringLiteral("PDF"))))
                    << folder.toStdString();
                // Qt's paths use "/", while the summary shows the platform's own separators, so
                // the folder is converted before the search.
                EXPECT_TRUE(r.summary.contains(QDir::toNativeSeparators(folder))) << r.summary.toStdString();
                // One entry for both attempts together: the refused one opened nothing, and the
                // second opened the folder, not the file.
                EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(folder).toString()});
                const QString text = pdfText(file);
                // The date answered to the prompt, 31.07.2026, must arrive in the sentence
                // together with the name of the marked child.
                EXPECT_TRUE(text.contains(QStringLiteral("für das Kind Lea Sonnenschein zum 31.07.2026.")))
                    << text.toStdString();
                // Street and town come from address 10, to which bznr of Lea's agreement points.
                EXPECT_TRUE(text.contains(QStringLiteral("Gartenweg 3"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("86150 Augsburg"))) << text.toStdString();
                // Max was found by the same search but not marked. This check has weight only
                // because the texts before it were found, as an empty text would pass it as well.
                EXPECT_FALSE(text.contains(QStringLiteral("Max"))) << text.toStdString();
                printed = true;
                // Closes the print dialog; the selection's cmdPrint, clicked below, returns after
                // that.
                clickButton(dlg, QStringLiteral("cmdCancel"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        clickButton(list, QStringLiteral("cmdDsPrint"));
        QApplication::processEvents();
        // Restores the hook for the tests that follow in this process.
        reportsHooks().reportDialog = dialog;
        // The handlers run inside the click on cmdDsPrint, so the flag is settled by now.
        EXPECT_TRUE(printed) << prompter.texts().join(u'\n').toStdString();
        reached = true;
    });
    // Starts the program and with it the callback above; 0 is the exit code of a normal end.
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Catches questions or messages that nobody announced, for instance a second question about an
    // end date for Max.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
