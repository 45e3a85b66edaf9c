// Contracts and fee pre-notifications mailed from the child list in the real program, in this process
// and offscreen: Kinder › Suchen, the list's report "Bildungs- und Betreuungsvertrag", the
// contract print dialog with "Per E-Mail senden", and the local TLS mail server of the test
// fixture, whose certificate the installation trusts. Each child's payer gets the document
// of that child with its PDF attached; the guardian who is not the payer gets nothing.

#include "contracts/forms/printpanel.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "reports/hooks.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/smtpsink.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Matches the registry names without regard to case. The registered object may be the form itself
// or a container around it; in the second case findChild looks for a child with exactly the
// spelling passed in, since Qt compares object names there case-sensitively. Null means that no
// matching widget is open, or that the container found has no such child.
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

// The text of a mail's PDF, read with poppler's pdftotext.
QString attachedText(const ReceivedMail &m, const QString &folder)
{
    // One file name serves for all mails of the test, so a text must be read before the next mail
    // is written. Truncate keeps the end of a longer earlier PDF out of a shorter later one.
    const QString file = folder + QStringLiteral("/attachment.pdf");
    QFile f(file);
    // Without an attachment the result is an empty string, which fails the caller's search for the
    // child's name.
    if (m.attachments.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(m.attachments.first().data);
    // Closing writes out the buffered bytes; pdftotext opens the file by its name right after.
    f.close();
    QProcess p;
    // The last argument "-" sends the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    // simplified() turns line breaks and runs of blanks into one blank, so a name set with wide
    // gaps by -layout still matches "Lea Sonnenschein".
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The window title by which the print dialog is told from the report selection that is open
// beneath it.
const QString kTitle = QStringLiteral("Bildungs- und Betreuungsvertrag drucken");

// Two runs over the same two children: the contract alone, then with the notice ticked. Each run
// sends 2 mails, one per child, so 4 in total and 2 per payer. The steps in the window run inside
// root.run(); the mailboxes are read after it has returned. An ASSERT in a lambda leaves that
// lambda alone, so flags report whether the end was reached.
TEST(ContractMailInTheProgram, EachPayerOfTheChildrenFoundGetsTheContractAndTheNoticeWithThePdf)
{
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // The path is joined without a separator, so home has to end with a slash.
    const QString ini = home + QStringLiteral("system/diva.ini");
    {
        // The password as the settings form stores it: encrypted under the installation's key.
        SimpleContext ctx;
        // The key file has to be known before writeMailSettings stores the password. The braces
        // end this context before ProgramRoot is built.
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        SmtpSink::writeMailSettings(ini);
    }
    // The administrator offers the mail of contracts (system setting of the print panel).
    ini::writeValue(ini, QStringLiteral("Drucken"), QStringLiteral("VertragMailVersand"),
                    QStringLiteral("1"));
    // The same two strings go into the address rows and later select the mailboxes, so sender and
    // check cannot drift apart.
    const QString maria = SmtpSink::address(QStringLiteral("vertrag.maria")),
                  karl = SmtpSink::address(QStringLiteral("vertrag.karl"));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    // Declared after the prompter and root, and so destroyed before both of them.
    ScopedPrompter scoped(&prompter);
    // The callback is handed over here and does its work during root.run() below. It captures by
    // reference, which holds because the locals outlive that call.
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // The mails are expected to carry this address as their sender.
        ASSERT_TRUE(
            c.exec(QStringLiteral("UPDATE sys.sysman SET email = 'kita@sonne.example' WHERE mannr = 1")));
        // Lea's payer is Karl, not her mother Maria; Max's payer is Maria.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
                 "mnr) VALUES (1, 1, 'Sonnenschein', 'Lea', 'Lea Sonnenschein', '2021-03-12', '2025-09-01', "
                 "'+', 1), (2, 2, 'Sonnenschein', 'Max', 'Max Sonnenschein', '2022-05-02', '2025-09-01', "
                 "'+', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, mnr) VALUES "
                 "(1, 1, 10, 1, 'Mutter', 1, 1), (2, 2, 11, 1, 'Vater', 1, 1), (3, 1, 10, 2, 'Mutter', 1, 1)",
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, mnr) VALUES "
                 "(7, 1, '0', '2025-09-01', "
                 "'07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||', 1), "
                 "(8, 2, '0', '2025-09-01', "
                 "'07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||', 1)",
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, "
                 "bzzahlart, bzbetrag, bescheidam, mnr) VALUES "
                 "(1, 1, 'V', 1, '2025-09-01', '', 11, 'L', 1000000, '', 1), "
                 "(2, 2, 'V', 1, '2025-09-01', '', 10, 'L', 1200000, '', 1)",
                 // The payers pay by direct debit, each from its mandate.
                 "INSERT INTO main.smandat (smnr, kindnr, adrnr, gueltigab, gueltig, referenz, art, iban, "
                 "mnr) "
                 "VALUES (1, 1, 11, '2025-09-01', 1, 'M-1-K', 'R', 'DE02120300000000202051', 1), "
                 "(2, 2, 10, '2025-09-01', 1, 'M-2-M', 'R', 'DE89370400440532013000', 1)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
                 "betragbz, betragabz, mnr) VALUES "
                 "(1, 1, 'V', '', 1, 901, 'Grundbeitrag', 10000, 1000000, 1000000, 0, 1), "
                 "(2, 2, 'V', '', 1, 901, 'Grundbeitrag', 10000, 1200000, 1200000, 0, 1)",
                 // The agreements' fee type keeps the amount given (a variable fee).
                 "INSERT INTO main.beitrart (bartnr, bez, multiple, variabel, mnr) VALUES "
                 "(901, 'Grundbeitrag', 1, 1, 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql << c.lastError().toStdString();
        // Kept out of the loop above because the mail addresses are bound as values, Maria's to
        // row 10 and Karl's to row 11, and because the "ß" would not survive the loop's
        // fromLatin1.
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, "
                                          "plz, wohnort, email, mnr) VALUES "
                                          "(10, 'Frau', 'Kranz', 'Maria', 'Gartenweg 3', '86150', "
                                          "'Augsburg', ?, 1), "
                                          "(11, 'Herr', 'Kranz', 'Karl', 'Bahnhofstraße 9', '86150', "
                                          "'Augsburg', ?, 1)"),
                           {Value(maria), Value(karl)}))
            << c.lastError().toStdString();

        QAction *kinder = nullptr;
        // The "&" that marks the shortcut letter is part of the action's text and is removed
        // before comparing.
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
        // Both children share the surname, so "sonnen" finds two rows; the batch mode checked
        // below depends on there being more than one.
        ASSERT_EQ(view->model()->rowCount(), 2);

        // A check box is ticked on its mark, as the user does.
        const auto tick = [](QCheckBox *box, bool on) {
            // A click toggles the box, so it is made only when the state differs from the one
            // wanted.
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            QApplication::processEvents();
        };
        // The list's report, the print dialog, "Per E-Mail senden" and the document's kind.
        const auto mailRun = [&](bool notice) {
            const auto dialog = reportsHooks().reportDialog;
            // Answers the report's own options dialog with yes, without showing it, so that the
            // run goes straight on to the contract dialog.
            reportsHooks().reportDialog = [](xreport &, QChar) { return true; };
            bool mailed = false;
            // Handlers are set from the outside in, before the click that opens their dialog: this
            // one before cmdDsPrint, the one for the print dialog before cmdPrint of the
            // selection.
            whenModal([&](QWidget *select) {
                auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
                ASSERT_NE(reports, nullptr);
                const QList<QListWidgetItem *> found = reports->findItems(
                    QStringLiteral("Bildungs- und Betreuungsvertrag"), Qt::MatchStartsWith);
                ASSERT_EQ(found.size(), 1) << listTexts(reports).join(u'|').toStdString();
                reports->setCurrentItem(found.first());
                whenModalTitled(kTitle, [&](QWidget *dlg) {
                    auto *p = dlg->findChild<emvertragsdruck *>();
                    ASSERT_NE(p, nullptr);
                    EXPECT_TRUE(p->lbatchprint);
                    if (notice) {
                        // The box must be visible before it is clicked, as a hidden one takes no
                        // mouse click.
                        ASSERT_TRUE(p->chbBeitragsBescheid->isVisible());
                        tick(p->chbBeitragsBescheid, true);
                    }
                    ASSERT_TRUE(p->chbSendPerMail->isVisible()) << "the mail is offered";
                    tick(p->chbSendPerMail, true);
                    // Shows that the click met the mark; otherwise cmdPrint would take another way
                    // than the mail.
                    ASSERT_TRUE(p->chbSendPerMail->isChecked());
                    // Both protocols are announced before the click, because they come up while
                    // cmdPrint is still working.
                    prompter.expectProtocol(QStringLiteral("EMailVersand"))
                        .expectProtocol(QStringLiteral("Vertragsdruck"));
                    clickButton(p, QStringLiteral("cmdPrint"));
                    // Read while the dialog is open, since the panel belongs to it.
                    const ContractPrintResult &r = p->lastresult();
                    EXPECT_EQ(r.mails, 2) << r.summary.toStdString() << "\n"
                                          << prompter.texts().join(u'\n').toStdString();
                    EXPECT_EQ(r.printed, 0);
                    mailed = true;
                    clickButton(dlg, QStringLiteral("cmdCancel"));
                });
                clickButton(select, QStringLiteral("cmdPrint"));
            });
            clickButton(list, QStringLiteral("cmdDsPrint"));
            QApplication::processEvents();
            // The hook is shared state; the second run and later tests need the original back.
            reportsHooks().reportDialog = dialog;
            EXPECT_TRUE(mailed) << prompter.texts().join(u'\n').toStdString();
        };
        // The order matters: the first mail in a mailbox is checked as the contract, the second as
        // the notice.
        mailRun(false);
        mailRun(true);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();

    // Each payer: the contract of the own child, then its pre-notification, each with its PDF.
    const struct
    {
        // A reference to karl or maria above, not a copy.
        const QString &address;
        const char *child, *other;
    } payers[] = {{karl, "Lea Sonnenschein", "Max"}, {maria, "Max Sonnenschein", "Lea"}};
    for (const auto &payer : payers) {
        SCOPED_TRACE(payer.child);
        // If Lea's documents went to her mother, Maria would have 4 mails and Karl none.
        const QList<ReceivedMail> got = receivedMails(payer.address, 2);
        ASSERT_EQ(got.size(), 2) << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(got.at(0).from.contains(QStringLiteral("kita@sonne.example")), true)
            << got.at(0).from.toStdString();
        EXPECT_TRUE(
            got.at(0).subject.startsWith(QStringLiteral("Bildungs- und Betreuungsvertrag für das Kind")))
            << got.at(0).subject.toStdString();
        EXPECT_TRUE(
            got.at(1).subject.startsWith(QStringLiteral("Vorabankündigung von Elternbeiträgen für das Kind")))
            << got.at(1).subject.toStdString();
        for (const ReceivedMail &m : got) {
            // ASSERT, because first() below needs a non-empty list.
            ASSERT_EQ(m.attachments.size(), 1);
            EXPECT_EQ(m.attachments.first().type, QStringLiteral("application/pdf"));
            EXPECT_TRUE(m.attachments.first().data.startsWith("%PDF"));
            EXPECT_TRUE(m.subject.contains(QString::fromLatin1(payer.child))) << m.subject.toStdString();
            const QString text = attachedText(m, dir.path());
            EXPECT_TRUE(text.contains(QString::fromLatin1(payer.child))) << text.toStdString();
            // An empty text would pass this check, so the one for the own child before it is
            // needed too.
            EXPECT_FALSE(text.contains(QString::fromLatin1(payer.other) + QStringLiteral(" Sonnenschein")))
                << text.toStdString();
        }
    }
    // Clears the user logged in by the run, which is kept outside the test and would otherwise
    // carry over to the next one.
    currentUser() = xuser();
}

} // namespace
