// The serial letter to the guardians by e-mail in the real program, in this process and
// offscreen, as the facility's administrator starts it: the guardian list, its report
// "Serienbrief an Adressen (E-Mail oder Druck)" with "Per E-Mail senden", and the local
// TLS mail server, which receives one mail with the letter per guardian found, or per
// marked guardian with "Nur markierte Einträge drucken".

#include "app/xprofile.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/smtpsink.h"
#include "support/widgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Matches the registry's names without regard to case. The form's own widget is returned when it
// carries the name itself, otherwise the child of that name, which may be null. A form whose
// object is no QWidget is passed over, and null comes back when nothing fits, so callers assert
// the result before using it.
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

// Mails the letter twice from one list, first to the twenty found and then to nineteen marked, and
// counts the mails per address once the program has ended. The 39 letters expected are 19
// guardians with two and one guardian with a single one.
TEST(GuardianMailInTheProgram, TwentyGuardiansGetTheSerialLetterByMailAndThenTheMarkedOnes)
{
    // Checked first because the letters are read back from this server at the end; a port of 0 or
    // less counts as no server.
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty result means the preparation failed. File names are appended to home directly, as
    // in home + "installation.key", so it has to end with a path separator.
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    {
        // The password as the settings form stores it: encrypted under the installation's key.
        SimpleContext ctx;
        // The option must be in place before the mail settings are written, since the password is
        // encrypted with that key. The block ends the temporary context before ProgramRoot is
        // built; scope is declared after ctx and so is destroyed before it.
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        SmtpSink::writeMailSettings(home + QStringLiteral("system/diva.ini"));
    }
    // Twenty guardians of the facility, each with an address of this test.
    QStringList addresses;
    // The number is padded to two digits: i = 0 gives "eltern01", i = 19 gives "eltern20". The
    // index into this list also ties a guardian's row to its mailbox in the checks at the end.
    for (int i = 0; i < 20; ++i)
        addresses << SmtpSink::address(QStringLiteral("eltern%1").arg(i + 1, 2, 10, QChar(u'0')));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // An ASSERT inside the callback leaves just the callback, and the test goes on after it. This
    // flag is set in the callback's last statement, so it stays false if the callback stopped
    // early or did not run.
    bool reached = false;
    QStringList shownSql;
    ProgramRoot root(true);
    // Declared after prompter, so it is destroyed while the prompter it points to still exists.
    ScopedPrompter scoped(&prompter);
    // The callback is handed over here and does its work during root.run() below, when there is a
    // session to fetch. It captures by reference, so the locals it uses are declared in the test
    // body and outlive the run.
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(
            c.exec(QStringLiteral("UPDATE sys.sysman SET email = 'kita@sonne.example' WHERE mannr = 1")));
        // Three names with letters outside ASCII, read as UTF-8, so that the list and the letters
        // also meet such names. The other guardians are made up from their index: i = 3 becomes
        // "Elter4", "Eva".
        const char *names[][2] = {{"Kranz", "Maria"}, {"Özdemir", "Ayşe"}, {"Weiß", "Jörg"}};
        // The guardians get the numbers 10 to 29, so index 2 is number 12, the one left unmarked
        // later. They share the postcode the search below asks for.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, "
                                      "plz, wohnort, email, erzber, mnr) VALUES (?, 'Familie', ?, ?, "
                                      "'Gartenweg 3', '86150', 'Augsburg', ?, 1, 1)"),
                       {Value(qint64(10 + i)),
                        Value(i < 3 ? QString::fromUtf8(names[i][0]) : QStringLiteral("Elter%1").arg(i + 1)),
                        Value(i < 3 ? QString::fromUtf8(names[i][1]) : QStringLiteral("Eva")),
                        Value(addresses.at(i))}))
                << c.lastError().toStdString();

        formsRegistry().doform(QStringLiteral("dsfErzBer"));
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfErzBer"));
        ASSERT_NE(list, nullptr);
        // Searching by the postcode of the inserted rows must give exactly those twenty. The count
        // is asserted because the marking loop below walks over rows 0 to 19.
        typeInto(list, QStringLiteral("txtCaPlz"), QStringLiteral("86150"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *slm = list->findChild<xselectlistmodul *>();
        ASSERT_EQ(slm->lstList->model()->rowCount(), 20);
        // A statement the program would show for mending is recorded here instead.
        uiHooks().memoBoxEditor = [&shownSql](const QString &title, QString &text) {
            shownSql << title + QStringLiteral(": ") + text;
            return false;
        };
        // The list's report, the letters' page, the serial letter, "Per E-Mail senden".
        const auto mailRun = [&](bool markedOnly) {
            // Local to the call, so the second run has to reach the print dialog itself and cannot
            // pass on the first run's success.
            bool dialog = false;
            // The handlers are armed from the outside in, each before the click that opens its
            // dialog: this one before cmdDsPrint, the print dialog's before cmdPrint. A modal
            // dialog holds up the click that opened it, so arming afterwards would be too late.
            whenModal([&](QWidget *select) {
                auto *pages = control<QTabBar>(select, QStringLiteral("pgfPages"));
                ASSERT_NE(pages, nullptr);
                // A mouse click on the tab changes the page as a user does. Index 1 is the second
                // tab; the reports are looked up after the change because the list must show that
                // page's entries.
                QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
                auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
                ASSERT_NE(reports, nullptr);
                const QList<QListWidgetItem *> found = reports->findItems(
                    QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"), Qt::MatchStartsWith);
                // Not an ASSERT, since that would leave the handler with the selection dialog
                // still open. The failure is recorded with the titles that were offered, and the
                // dialog is cancelled so that the run can go on.
                if (found.size() != 1) {
                    ADD_FAILURE() << listTexts(reports).join(u'|').toStdString();
                    return clickButton(select, QStringLiteral("cmdCancel"));
                }
                reports->setCurrentItem(found.first());
                whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *print) {
                    auto *mail = control<QCheckBox>(print, QStringLiteral("chbSendPerMail"));
                    ASSERT_NE(mail, nullptr);
                    // Asks whether the box is hidden within the dialog, independently of whether
                    // the dialog itself is on the screen at this moment.
                    ASSERT_TRUE(mail->isVisibleTo(print));
                    mail->setChecked(true);
                    // Set explicitly in both directions, so neither run depends on the state in
                    // which the dialog opens.
                    control<QCheckBox>(print, QStringLiteral("chbMarkedOnly"))->setChecked(markedOnly);
                    dialog = true;
                    clickButton(print, QStringLiteral("cmdPrint"));
                });
                clickButton(select, QStringLiteral("cmdPrint"));
            });
            // This click sets off the chain: report selection, its cmdPrint, print dialog, its
            // cmdPrint. The events are processed before the flag is checked.
            clickButton(list, QStringLiteral("cmdDsPrint"));
            QApplication::processEvents();
            EXPECT_TRUE(dialog);
        };
        // Every guardian found, then all marked but the third (number 12).
        mailRun(false);
        // Starts from no marks, because the loop below just adds some; a row still selected from
        // before could otherwise leave number 12 marked.
        slm->lstList->clearSelection();
        for (int r = 0; r < 20; ++r) {
            const QModelIndex at = slm->lstList->model()->index(r, 0);
            // currentKey() tells the key of the current row, so the row is made current first.
            // NoUpdate keeps this move from changing the selection; the row is then marked by the
            // separate select() with whole rows. For key 12 the row becomes current but stays
            // unmarked. Going by the key keeps the test independent of the list's sort order.
            slm->lstList->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
            if (slm->currentKey().toInt() != 12)
                slm->lstList->selectionModel()->select(at, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        }
        QApplication::processEvents();
        // Twenty rows less number 12. Checked before mailing, so that a wrong count of letters
        // later cannot stem from wrong marks.
        ASSERT_EQ(slm->markedKeys().size(), 19);
        mailRun(true);
        reached = true;
    });
    // Runs the program, and with it the callback above; the checks that follow look at what it
    // left behind after a normal end with exit code 0.
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // No window with a statement, no question to run one again, no "nothing selected".
    for (const QString &t : prompter.texts()) {
        EXPECT_FALSE(t.contains(QStringLiteral("SELECT"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("SQL noch einmal"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Keine Datensätze ausgewählt"))) << t.toStdString();
    }
    EXPECT_TRUE(shownSql.isEmpty()) << shownSql.join(u'\n').toStdString();
    // Two letters to each marked guardian, one to the one left unmarked; each the PDF.
    for (int i = 0; i < 20; ++i) {
        const QString &a = addresses.at(i);
        // Index 2 has the number 10 + 2 = 12: it was found in the first run and left out of the
        // second. The others were in both.
        const int expected = i == 2 ? 1 : 2;
        const QList<ReceivedMail> got = receivedMails(a, expected);
        // On a wrong count the messages the program showed are printed too, as they may name the
        // reason.
        ASSERT_EQ(got.size(), expected) << a.toStdString() << "\n"
                                        << prompter.texts().join(u'\n').toStdString();
        for (const ReceivedMail &m : got) {
            EXPECT_EQ(m.subject, QStringLiteral("Informationen aus der Kindertagesstätte"));
            ASSERT_EQ(m.attachments.size(), 1);
            EXPECT_EQ(m.attachments.first().type, QStringLiteral("application/pdf"));
            // The declared type and the content are checked separately: a PDF file starts with
            // these four characters, whatever type the mail claims.
            EXPECT_TRUE(m.attachments.first().data.startsWith("%PDF"));
        }
    }
    // The current user is kept outside the test, in the process that further tests may share, so
    // it is put back to an empty one.
    currentUser() = xuser();
}

// The serial letter as the user reaches it through the favourites' arrow of the guardian
// list, four guardians found and none marked: the preview shows a letter for each, and OK
// mails one to each. The protocol names what was sent, letters under the letter's title.
TEST(GuardianMailInTheProgram, TheFoundGuardiansGetTheLetterFromTheFavouritesWithoutMarks)
{
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    {
        // As in the test before, the settings are written under a context that is gone again
        // before the program starts.
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        SmtpSink::writeMailSettings(home + QStringLiteral("system/diva.ini"));
    }
    QStringList addresses;
    for (int i = 0; i < 4; ++i)
        addresses << SmtpSink::address(QStringLiteral("favorit%1").arg(i + 1));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    QList<ReportDocument> previews;
    QStringList mailPreviews;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(
            c.exec(QStringLiteral("UPDATE sys.sysman SET email = 'kita@sonne.example' WHERE mannr = 1")));
        // Numbers 40 to 43, with the names "Favorit1" to "Favorit4". The same index picks the
        // address, so guardian 40 has the first one.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, "
                                      "plz, wohnort, email, erzber, mnr) VALUES (?, 'Familie', ?, "
                                      "'Eva', 'Gartenweg 3', '86150', 'Augsburg', ?, 1, 1)"),
                       {Value(qint64(40 + i)), Value(QStringLiteral("Favorit%1").arg(i + 1)),
                        Value(addresses.at(i))}))
                << c.lastError().toStdString();
        // The serial letter is a favourite of the guardians' letters.
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sys.auswert SET status = 'F' WHERE id = '0150'")));
        reportsHooks().preview = [&previews](const ReportDocument &doc, const QString &, const QString &) {
            previews << doc;
        };
        // The preview shows each guardian's mail before it would go; the user passes each.
        reportsHooks().mailPreview = [&mailPreviews](const QString &to, const QString &, const QString &,
                                                     const QString &) {
            // The recipient is noted for the comparison with the four addresses after the run; the
            // subject matter of the mail is not looked at here.
            mailPreviews << to;
            return 0;
        };
        formsRegistry().doform(QStringLiteral("dsfErzBer"));
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfErzBer"));
        ASSERT_NE(list, nullptr);
        typeInto(list, QStringLiteral("txtCaPlz"), QStringLiteral("86150"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *slm = list->findChild<xselectlistmodul *>();
        // Found and not marked by the user (the list keeps its first row current).
        ASSERT_EQ(slm->lstList->model()->rowCount(), 4);
        // One mark is tolerated because of the current first row. If that mark decided who gets
        // the letter, a single guardian would be served, and the checks for four pages and four
        // mailboxes would fail.
        ASSERT_LE(slm->markedKeys().size(), 1);
        auto *arrow = list->findChild<QPushButton *>(QStringLiteral("cmdDsPrintFavorit"));
        ASSERT_NE(arrow, nullptr);
        // The same way is gone twice, ending with the preview and then with the real sending. The
        // mailboxes are later expected to hold one letter, so the preview round must not send any
        // itself.
        for (const char *button : {"cmdPreview", "cmdPrint"}) {
            bool dialog = false;
            // The arrow is clicked once per round, so the menu choice is announced anew in each.
            prompter.expectMenu(QString(), QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"));
            whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *print) {
                control<QCheckBox>(print, QStringLiteral("chbSendPerMail"))->setChecked(true);
                // Read and not set, unlike in the test before: the dialog has to open with this
                // box off when the user marked nothing.
                EXPECT_FALSE(control<QCheckBox>(print, QStringLiteral("chbMarkedOnly"))->isChecked());
                dialog = true;
                clickButton(print, QString::fromLatin1(button));
            });
            // A protocol is announced for the sending round alone. An announcement in the preview
            // round would be left in pending() and fail the check after the run.
            if (QByteArray(button) == "cmdPrint")
                prompter.expectProtocol(QStringLiteral("EMailVersand"));
            // A click on a hidden or disabled button would have no effect, so this is made sure of
            // in both rounds, the second one after a finished preview.
            ASSERT_TRUE(arrow->isVisible() && arrow->isEnabled());
            QTest::mouseClick(arrow, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(dialog) << button;
        }
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    // The hook writes into this test's local list, so it is taken out before that list goes.
    reportsHooks().mailPreview = nullptr;
    EXPECT_TRUE(reached);
    for (const QString &t : prompter.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("Keine Datensätze ausgewählt"))) << t.toStdString();
    // Nothing left over means that both menu choices and the protocol were really asked for.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The preview showed the four mails and letters; OK mailed each guardian one.
    EXPECT_EQ(QSet<QString>(mailPreviews.begin(), mailPreviews.end()),
              QSet<QString>(addresses.begin(), addresses.end()));
    ASSERT_FALSE(previews.isEmpty());
    // Pages are added up over the documents, so it does not matter whether the preview gives one
    // document with four letters or four with one. More pages are allowed, as a letter may be
    // longer than one.
    int pages = 0;
    for (const ReportDocument &d : previews)
        pages += int(d.pages.size());
    EXPECT_GE(pages, 4);
    for (const QString &a : addresses) {
        const QList<ReceivedMail> got = receivedMails(a, 1);
        ASSERT_EQ(got.size(), 1) << a.toStdString();
        ASSERT_EQ(got.first().attachments.size(), 1);
        EXPECT_TRUE(got.first().attachments.first().data.startsWith("%PDF"));
    }
    // The prompt's text serves as the path of the protocol file. If there is no such prompt or the
    // file cannot be opened, log stays empty and the two searches for expected text fail.
    QString log;
    for (const auto &p : prompter.prompts())
        if (p.text.contains(QStringLiteral("EMailVersand"))) {
            QFile f(p.text);
            if (f.open(QIODevice::ReadOnly))
                log = QString::fromUtf8(f.readAll());
        }
    EXPECT_TRUE(log.contains(QStringLiteral("4 Briefe per E-Mail verschickt"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)")))
        << log.toStdString();
    // The mails are letters, so the protocol must not speak of invoices.
    EXPECT_FALSE(log.contains(QStringLiteral("Rechnung"))) << log.toStdString();
    currentUser() = xuser();
}

// The child list's mail list, as a user starts it from "Drucken": the e-mail addresses of
// the guardians of the children found, each once, into the clipboard; a guardian of a child
// not found and a guardian without an address give none.
TEST(GuardianMailInTheProgram, TheChildListCopiesTheAddressesOfItsChildrensGuardians)
{
    // No mail server and no mail settings are needed here, since the addresses go to the
    // clipboard.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    QStringList copied;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // Three children are named "Sonne" and one "Mond", so the search by name below finds three
        // and leaves out Max with number 104.
        const struct
        {
            qint64 kindnr;
            const char *name, *vorname;
        } children[] = {
            {101, "Sonne", "Lea"}, {102, "Sonne", "Tim"}, {103, "Sonne", "Ida"}, {104, "Mond", "Max"}};
        for (const auto &k : children)
            ASSERT_TRUE(c.exec(
                QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, status, aufndat, mnr) "
                               "VALUES (?, ?, ?, '+', '2024-09-01', 1)"),
                {Value(k.kindnr), Value(QString::fromLatin1(k.name)), Value(QString::fromLatin1(k.vorname))}))
                << c.lastError().toStdString();
        // Guardian 203 has an empty address, and 204 belongs to the child that is not found. Both
        // must be missing from the result.
        const struct
        {
            qint64 adrnr;
            const char *name, *email;
        } guardians[] = {{201, "Sonne", "eva.sonne@example.org"},
                         {202, "Regen", "tom.regen@example.org"},
                         {203, "Wolke", ""},
                         {204, "Mond", "mia.mond@example.org"}};
        for (const auto &g : guardians)
            ASSERT_TRUE(c.exec(
                QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, email, erzber, mnr) "
                               "VALUES (?, ?, 'Eva', ?, 1, 1)"),
                {Value(g.adrnr), Value(QString::fromLatin1(g.name)), Value(QString::fromLatin1(g.email))}))
                << c.lastError().toStdString();
        // Lea and Tim share a guardian, Tim has a second one, Ida's has no address; Max is
        // not found.
        const qint64 relations[][2] = {{201, 101}, {201, 102}, {202, 102}, {203, 103}, {204, 104}};
        // Numbers the relations 1 to 5. For the found children 101, 102 and 103 they lead to the
        // guardians 201, 201, 202 and 203; with the repeat and the empty address dropped, two
        // addresses remain, those of 201 and 202.
        qint64 idnr = 0;
        for (const auto &r : relations)
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber, mnr) "
                                      "VALUES (?, 1, ?, ?, 1, 1)"),
                       {Value(++idnr), Value(r[0]), Value(r[1])}))
                << c.lastError().toStdString();

        formsRegistry().doform(QStringLiteral("dsfKinder"));
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("Sonne"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *slm = list->findChild<xselectlistmodul *>();
        ASSERT_EQ(slm->lstList->model()->rowCount(), 3);
        // The toolbar's e-mail button in front of the list, then "Drucken" and the list's
        // mail report.
        QGuiApplication::clipboard()->clear();
        bool dialog = false;
        // The first of two ways to the same addresses. The button belongs to the program's shared
        // toolbar and not to the list, so it is checked to be shown while the list is in front.
        xstdtoolbarbutton *mailButton = toolbars().oToolbar->button(QStringLiteral("cmdEmail"));
        ASSERT_NE(mailButton, nullptr);
        ASSERT_TRUE(toolbars().oToolbar->isButtonShown(QStringLiteral("cmdEmail")));
        whenModalTitled(QStringLiteral("E-Mail-Adressen ausgeben"), [&](QWidget *mail) {
            dialog = true;
            clickButton(mail, QStringLiteral("cmdOK"));
        });
        QTest::mouseClick(mailButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(dialog);
        // The text is kept before the clipboard is emptied. Emptying it, and setting the flag
        // back, makes the second way prove itself: it cannot pass with what the first one left.
        copied << QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->clear();
        dialog = false;
        whenModal([&](QWidget *select) {
            auto *pages = control<QTabBar>(select, QStringLiteral("pgfPages"));
            ASSERT_NE(pages, nullptr);
            // The tab is found by its caption, so its position may change; -1 means that no tab
            // had it.
            int tab = -1;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i) == QStringLiteral("Vorlagen"))
                    tab = i;
            ASSERT_GE(tab, 0);
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(tab).center());
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            ASSERT_NE(reports, nullptr);
            const QList<QListWidgetItem *> found =
                reports->findItems(QStringLiteral("E-Mail-Adressen der Bezugspersonen"), Qt::MatchStartsWith);
            // Cancels instead of asserting, so the selection does not stay open when the report is
            // missing or not unique.
            if (found.size() != 1) {
                ADD_FAILURE() << listTexts(reports).join(u'|').toStdString();
                return clickButton(select, QStringLiteral("cmdCancel"));
            }
            reports->setCurrentItem(found.first());
            // The report leads to the dialog of the same title as the toolbar button did, where OK
            // copies the addresses.
            whenModalTitled(QStringLiteral("E-Mail-Adressen ausgeben"), [&](QWidget *mail) {
                dialog = true;
                clickButton(mail, QStringLiteral("cmdOK"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        clickButton(list, QStringLiteral("cmdDsPrint"));
        QApplication::processEvents();
        EXPECT_TRUE(dialog);
        copied << QGuiApplication::clipboard()->text();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // One message from each of the two ways, both with the count 2.
    EXPECT_EQ(
        prompter.texts().filter(QStringLiteral("2 E-Mail-Adressen in die Zwischenablage kopiert!")).size(), 2)
        << prompter.texts().join(u'\n').toStdString();
    ASSERT_EQ(copied.size(), 2);
    for (const QString &text : copied) {
        // Compared as sets, because the order of the addresses is left open; how many there are is
        // covered by the count in the messages above.
        const QStringList each = text.split(QStringLiteral("; "));
        EXPECT_EQ(
            QSet<QString>(each.begin(), each.end()),
            (QSet<QString>{QStringLiteral("eva.sonne@example.org"), QStringLiteral("tom.regen@example.org")}))
            << text.toStdString();
    }
    currentUser() = xuser();
}

// The serial letter mailed from the guardian list just as a search without criteria found
// it, through the report selection and then the print dialog. Between the two dialogs the
// desktop hands the front back to the main window (as a window manager does when the
// first dialog closes), and the list, which searches again when it comes to the front,
// keeps the rows its report was started on: every guardian found gets the letter.
TEST(GuardianMailInTheProgram, TheListAsFoundIsMailedWhenTheWindowComesBackBetweenTheDialogs)
{
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        SmtpSink::writeMailSettings(home + QStringLiteral("system/diva.ini"));
    }
    QStringList addresses;
    for (int i = 0; i < 3; ++i)
        addresses << SmtpSink::address(QStringLiteral("gefunden%1").arg(i + 1));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(
            c.exec(QStringLiteral("UPDATE sys.sysman SET email = 'kita@sonne.example' WHERE mannr = 1")));
        // Two of the names begin with letters outside ASCII, and the first name has one as well;
        // they are read as UTF-8. The guardians are numbers 60 to 62.
        const char *names[] = {"Kranz", "Łukasz", "Öztürk"};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, "
                                      "plz, wohnort, email, erzber, mnr) VALUES (?, 'Familie', ?, "
                                      "'Ayşe', 'Gartenweg 3', '86150', 'Augsburg', ?, 1, 1)"),
                       {Value(qint64(60 + i)), Value(QString::fromUtf8(names[i])), Value(addresses.at(i))}))
                << c.lastError().toStdString();
        // The list is opened through the main menu here, not by doform(). Captions are compared
        // without "&", which marks the shortcut key. If no entry matches, nothing opens and the
        // check of the list below fails.
        QMenu *menu = programMainMenu()->popup(QStringLiteral("verwaltung"));
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text().remove(u'&') == QStringLiteral("Erziehungsberechtigte"))
                a->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfErzBer"));
        ASSERT_NE(list, nullptr);
        // No criteria are typed in, so the three rows expected are the guardians inserted above.
        clickButton(list, QStringLiteral("cmdSearch"));
        QApplication::processEvents();
        auto *slm = list->findChild<xselectlistmodul *>();
        ASSERT_EQ(slm->lstList->model()->rowCount(), 3);
        auto *arrow = list->findChild<QPushButton *>(QStringLiteral("cmdDsPrintFavorit"));
        ASSERT_NE(arrow, nullptr);
        // Without favourites the arrow offers the report selection, then the print dialog.
        bool dialog = false;
        whenModal([&](QWidget *select) {
            auto *pages = control<QTabBar>(select, QStringLiteral("pgfPages"));
            ASSERT_NE(pages, nullptr);
            int tab = -1;
            // The caption is compared without "&" and surrounding blanks, so neither hides the tab
            // that is looked for.
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i).remove(u'&').trimmed() == QStringLiteral("Briefe"))
                    tab = i;
            ASSERT_GE(tab, 0);
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(tab).center());
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            ASSERT_NE(reports, nullptr);
            const QList<QListWidgetItem *> found = reports->findItems(
                QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"), Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1) << listTexts(reports).join(u'|').toStdString();
            reports->setCurrentItem(found.first());
            whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *print) {
                // The main window comes to the front and the dialog takes it back, with the events
                // processed after each step so that the first change takes effect before the
                // second. This must happen before cmdPrint: the letters then depend on the rows
                // that are left after the list had its chance to search again.
                MainWindow::instance()->activateWindow();
                QApplication::processEvents();
                print->activateWindow();
                QApplication::processEvents();
                control<QCheckBox>(print, QStringLiteral("chbSendPerMail"))->setChecked(true);
                dialog = true;
                clickButton(print, QStringLiteral("cmdPrint"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        QTest::mouseClick(arrow, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(dialog);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Neither a failed step nor an empty selection may have been reported, which is what a list
    // that lost its rows between the dialogs would lead to.
    for (const QString &t : prompter.texts()) {
        EXPECT_FALSE(t.contains(QStringLiteral("fehlgeschlagen"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Keine Datensätze ausgewählt"))) << t.toStdString();
    }
    // The mailboxes give the real proof: each of the three guardians found has one mail with the
    // PDF, whatever the messages said.
    for (const QString &a : addresses) {
        const QList<ReceivedMail> got = receivedMails(a, 1);
        ASSERT_EQ(got.size(), 1) << a.toStdString() << "\n" << prompter.texts().join(u'\n').toStdString();
        ASSERT_EQ(got.first().attachments.size(), 1);
        EXPECT_TRUE(got.first().attachments.first().data.startsWith("%PDF"));
    }
    currentUser() = xuser();
}

} // namespace
