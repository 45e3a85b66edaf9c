// The day log: the change log of a day by user, client, data area and entry type.

#include "data/boenv.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/daylogform.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/mainwindow.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Five log entries of two clients and two users from 21 to 24 December, laid out so that a filter
// that fails shows up as a wrong list of times. Entry 4 belongs to client 3, the others to client
// 5, which is active; entries 2 and 4 are Bert's, the rest Anna's. Bert (8) is signed in.
class DayLog : public ClientFixture
{
protected:
    DayLog() : ClientFixture(ClientSetup().client(QStringLiteral("K5"), 5).clientTables().systemTables()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(
            db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INT, kname CHAR(20))")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Sonne'), (3, 'Hort')")));
        // Puts clients 5 and 3 into group 3, the number passed to setBoClientGroupNumber below.
        // The test of the shared area op needs both in one group.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 5, 3), "
                                     "(2, 3, 3)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname) VALUES "
                                             "(7, 'ANNA', 'Anna Alt'), (8, 'BERT', 'Bert Bau')")));
        add(1, "ki12", "FCH", "<fc><fn>Name</fn><ov>Alt</ov><nv>Neu</nv></fc>", "2025-12-24 09:00:00", 7, 5);
        add(2, "", "BACKUP", "<msg><title>Sicherung</title><text>Datei x.zip</text></msg>",
            "2025-12-24 10:00:00", 8, 5);
        add(3, "ki13", "NEW", "<fc><fn>Name</fn><nv>Neu</nv></fc>", "2025-12-21 08:00:00", 7, 5);
        add(4, "op", "OPT", "Optionen gespeichert", "2025-12-23 08:30:00", 8, 3);
        add(5, "", "LOGIN", "Anmeldung", "2025-12-23 07:00:00", 7, 5);
        // Kept outside the fixture, so TearDown sets it back to 0 for the tests that follow.
        setBoClientGroupNumber(3);
        app.nusernr = 8;
        installUiDialogs(nullptr);
        registerUiDialogForms(formFactory());
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        setBoClientGroupNumber(0);
    }

    void add(int id, const char *ref, const char *type, const char *value, const char *at, int user, int mnr)
    {
        // A failed insert leaves just this function. SetUp goes on with the next entry, and the
        // test body is skipped afterwards because of the fatal failure.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.chlog (idnr, refkey, ref2key, type, value, anldat, anluser, mnr) "
                           "VALUES (?, ?, '', ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(ref), QString::fromUtf8(type), QString::fromUtf8(value),
             QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss")), user,
             mnr}));
    }

    // The open day log, opened through the log indicators' hook.
    sysfrmtagesprotokoll *open(const QString &filter)
    {
        uiHooks().typeLogViewer(filter, QStringLiteral("Titel"));
        const int n = formsRegistry().getformnr(QStringLiteral("sysfrmtagesprotokoll"));
        if (n < 1)
            return nullptr;
        QObject *o = formsRegistry().getformreference(n)->object();
        // The registered object may be the form itself or a window that holds it; in the second
        // case the form is looked up among the children.
        auto *f = qobject_cast<sysfrmtagesprotokoll *>(o);
        return f ? f : o->findChild<sysfrmtagesprotokoll *>();
    }
    // The times of the entries shown, newest first.
    static QStringList times(sysfrmtagesprotokoll *f)
    {
        // An entry's line starts with a time of 19 characters and a blank, as in "24.12.2025
        // 10:00:00 ". A point at index 2 and a blank at index 19 therefore tell it from other
        // lines such as the heading, and left(16) drops the seconds.
        QStringList out;
        const QString text = f->browser->toPlainText();
        for (const QString &line : text.split(u'\n'))
            if (line.size() > 19 && line.at(2) == u'.' && line.at(19) == u' ')
                out << line.left(16);
        return out;
    }

    // Holds who is signed in (nusernr) and whether as administrator (ladminmode). The form's first
    // view depends on both, so a test sets them before open().
    TestProgram app;
};

TEST_F(DayLog, OpensOnTodayWithTheUsersOwnEntriesAndMovesByDay)
{
    sysfrmtagesprotokoll *f = open(QString());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Protokoll anzeigen"));
    EXPECT_EQ(f->txtDay->value().toDate(), QDate(2025, 12, 24));
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("Bert Bau"));
    // Of the two entries of the 24th, the one at 09:00 is Anna's and stays out until her name or
    // the choice of all users is selected.
    EXPECT_EQ(times(f), QStringList{QStringLiteral("24.12.2025 10:00")})
        << f->browser->toPlainText().toStdString();
    EXPECT_TRUE(f->browser->toPlainText().contains(QStringLiteral("Protokoll für Sonne - 24.12.2025")));

    // Another user, then all of them.
    f->cboUser->setFocus();
    // The list has the choice of all users first, then Anna and Bert, so Up from Bert reaches Anna
    // and Home the first line. The page follows without a click on cmdRefresh.
    QTest::keyClick(f->cboUser, Qt::Key_Up);
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("Anna Alt"));
    EXPECT_EQ(times(f), QStringList{QStringLiteral("24.12.2025 09:00")});
    QTest::keyClick(f->cboUser, Qt::Key_Home);
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("- Alle Benutzer -"));
    EXPECT_EQ(times(f),
              (QStringList{QStringLiteral("24.12.2025 10:00"), QStringLiteral("24.12.2025 09:00")}));
    renderPng(f->window(), QStringLiteral("sysfrmtagesprotokoll"));

    clickButton(f, QStringLiteral("cmdPrevDay"));
    EXPECT_EQ(f->txtDay->value().toDate(), QDate(2025, 12, 23));
    EXPECT_EQ(times(f), QStringList{QStringLiteral("23.12.2025 07:00")}) << "client 3's entry stays out";
    // The 22nd has no entry, which gives the notice instead of a list. Two steps forward then lead
    // back over the 23rd to the 24th.
    clickButton(f, QStringLiteral("cmdPrevDay"));
    EXPECT_TRUE(f->browser->toPlainText().contains(QStringLiteral("Keine Einträge gefunden!")));
    clickButton(f, QStringLiteral("cmdNextDay"));
    clickButton(f, QStringLiteral("cmdNextDay"));
    EXPECT_EQ(f->txtDay->value().toDate(), QDate(2025, 12, 24));
}

// A log a modal dialog opens as it closes (what it made) is its result: it stays, shown in the
// main window's area, and is deleted once when it is closed.
TEST_F(DayLog, ALogADialogOpensAsItClosesStaysInTheMainWindow)
{
    MainWindow main(&formsRegistry());
    main.resize(1200, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Opened with show() and not exec(), so that the test goes on while the dialog is modal.
    auto *dialog = new QDialog(&main);
    dialog->setModal(true);
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);
    showDayLog(QStringLiteral("OPT"));
    dialog->accept();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // Becomes null when the log is deleted, so the checks below can tell that the log outlives the
    // dialog and is gone after closeallforms().
    QPointer<sysfrmtagesprotokoll> log = main.findChild<sysfrmtagesprotokoll *>();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    delete dialog;
    QApplication::processEvents();
    ASSERT_TRUE(log);
    formsRegistry().closeallforms();
    // processEvents() does not deliver deferred deletions here, so they are sent explicitly before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(log);
    EXPECT_EQ(formsRegistry().getformnr(QStringLiteral("sysfrmtagesprotokoll")), 0);
}

TEST_F(DayLog, AnAdministratorSeesEveryUserAndAFilterOfASharedAreaEveryClientOverEightDays)
{
    app.ladminmode = true;
    // "op" names no table of a client: the whole client group, a week back.
    sysfrmtagesprotokoll *f = open(QStringLiteral("op"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("- Alle Benutzer -"));
    EXPECT_EQ(f->txtDataFilter->gettext(), QStringLiteral("op"));
    // This is entry 4, written the day before for client 3; none of the active client's entries
    // has a refkey that begins with op.
    EXPECT_EQ(times(f), QStringList{QStringLiteral("23.12.2025 08:30")});
    // A per-client area: the active client's entries only.
    f->txtDataFilter->setValue(Value(QStringLiteral("ki")));
    clickButton(f, QStringLiteral("cmdRefresh"));
    // ki matches the beginnings of ki12 and ki13, and the 21st still lies within the week back set
    // at opening.
    EXPECT_EQ(times(f),
              (QStringList{QStringLiteral("24.12.2025 09:00"), QStringLiteral("21.12.2025 08:00")}));
}

TEST_F(DayLog, DoubleClickOnTagOffersTheRangeAndTheFilters)
{
    app.ladminmode = true;
    sysfrmtagesprotokoll *f = open(QString());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->txtTo->isVisibleTo(f));
    QTest::mouseDClick(f->lblTag, Qt::LeftButton);
    EXPECT_EQ(f->lblTag->text(), QStringLiteral("Ab"));
    ASSERT_TRUE(f->txtTo->isVisibleTo(f));
    EXPECT_EQ(f->txtTo->value().toDate(), QDate(2025, 12, 24));
    EXPECT_TRUE(f->txtDataFilter->isVisibleTo(f));
    EXPECT_TRUE(f->txtTypeFilter->isVisibleTo(f));
    // The box takes the focus before the typing, as it would under the user's click.
    f->window()->activateWindow();
    f->txtDay->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->txtDay->hasFocus(); }, 2000));
    typeInto(f->txtDay, QStringLiteral("21.12.2025"));
    clickButton(f, QStringLiteral("cmdRefresh"));
    EXPECT_TRUE(f->browser->toPlainText().contains(
        QStringLiteral("Protokoll für Sonne - 21.12.2025 bis 24.12.2025")));
    // The first and the last day of the range both count. Client 3's entry of 23.12.2025 08:30 is
    // still left out.
    EXPECT_EQ(times(f),
              (QStringList{QStringLiteral("24.12.2025 10:00"), QStringLiteral("24.12.2025 09:00"),
                           QStringLiteral("23.12.2025 07:00"), QStringLiteral("21.12.2025 08:00")}));
    renderPng(f->window(), QStringLiteral("sysfrmtagesprotokoll_range"));
    QTest::mouseDClick(f->lblTag, Qt::LeftButton);
    EXPECT_EQ(f->lblTag->text(), QStringLiteral("Tag"));
    EXPECT_FALSE(f->txtTo->isVisibleTo(f));
}

TEST_F(DayLog, PrintHandsThePageToThePrinter)
{
    QStringList printed;
    uiHooks().htmlPrinter = [&](const QString &file, const QString &title) { printed << file << title; };
    sysfrmtagesprotokoll *f = open(QStringLiteral("LOGIN"));
    ASSERT_NE(f, nullptr);
    // open() takes one filter for both fields: LOGIN lands in the type filter, while op in the
    // test above went to the data filter.
    EXPECT_EQ(f->txtTypeFilter->gettext(), QStringLiteral("LOGIN"));
    clickButton(f, QStringLiteral("cmdPrint"));
    // The printer is handed the path of the page's file and the window title; the file has to be
    // there still after the hook has returned.
    EXPECT_EQ(printed, (QStringList{f->page(), QStringLiteral("Protokoll anzeigen")}));
    EXPECT_TRUE(QFile::exists(f->page()));
}

} // namespace
} // namespace kita::test
