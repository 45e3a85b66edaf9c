// The query tool on the server as the administrator opens it: its form name typed at the
// prompt, a statement that would work for hours stopped with "Abfrage abbrechen", rows of
// huge values stopped at the bound of bytes the window holds, the installation's export
// lock refused to the window that keeps its connection.

#include "admin/forms/querytool.h"
#include "app/xprofile.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/odbcconnection.h"
#include "program/menu/forms/frmprompt.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/scramble.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Drives the query window against a scratch MariaDB database through the same controls a user
// works. SetUp creates a server account with SELECT only, writes it into a system ini, connects an
// xodbc, and publishes that connection and a form factory through process-wide hooks. Each test
// passes its work to atThePrompt, which opens the window and closes it again. TearDown must take
// the hooks back, because they point at members of the fixture.
class QueryToolServerTest : public test::ClientFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the temporary folder and the context used below are the base
        // fixture's.
        ClientFixture::SetUp();
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        app.ladminmode = true;
        app.capppath = dir.path() + u'/';
        OdbcConnection admin;
        ASSERT_TRUE(admin.open(scratch.connectionString())) << admin.lastError().toStdString();
        // Accounts belong to the server, not to the scratch database, and TearDown does not drop
        // this one. IF NOT EXISTS lets the next test's SetUp pass when the account is already
        // there.
        ASSERT_TRUE(
            admin.exec(QStringLiteral("CREATE USER IF NOT EXISTS 'kitaprompt'@'localhost' IDENTIFIED BY "
                                      "'nur lesen'")));
        // The grant covers the scratch database alone and gives reading only.
        ASSERT_TRUE(admin.exec(QStringLiteral("GRANT SELECT ON ") + scratch.name() +
                               QStringLiteral(".* TO 'kitaprompt'@'localhost'")));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("ODBC-Connection"), QStringLiteral("QueryUID"),
                           Value(QStringLiteral("kitaprompt"))));
        // The ini holds the password in the form cryptord gives it; the plain text has to be the
        // one in CREATE USER above.
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("ODBC-Connection"), QStringLiteral("QueryPWD"),
                           Value(cryptord(QStringLiteral("nur lesen")))));
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        odbc->sysini = &sysini;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        // The hook takes a plain pointer while the fixture keeps ownership, so TearDown clears it
        // before the unique_ptr goes.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        // The row limit lies well above the 1000 rows of the huge-value test, so there the bound
        // of bytes is reached first.
        ctx.setOption(QStringLiteral("abfragemaxzeilen"), Value(qint64(10000)));
        registerQueryToolForms(factory);
        // The old factory is kept before the fixture's own replaces it, so that it can be put
        // back.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // Still null when SetUp ended early at a failed ASSERT; the registry was not changed then.
        if (saved)
            formsRegistry().setFactory(saved);
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
    }
    // Types the form's name at the prompt and works the window it opens.
    void atThePrompt(const std::function<void(QWidget *)> &work)
    {
        frmPrompt f;
        ASSERT_TRUE(f.Init());
        f.show();
        bool opened = false;
        // Registered before the click, because the click returns only after the modal window has
        // closed. The close after the work ends that wait, also when a failed ASSERT has left the
        // work early.
        test::whenModal([&](QWidget *w) {
            opened = true;
            work(w);
            w->close();
        });
        f.txtBefehl->setText(QStringLiteral("sysfrmquery"));
        test::clickButton(&f, "cmdAusfuehren");
        // Without this check a window that never opened would let a test pass with none of its
        // work done.
        EXPECT_TRUE(opened);
    }
    template <class T> static T *ctl(QWidget *w, const char *name)
    {
        // ASSERT macros return void and cannot stand in a function that returns a value, so a
        // missing control is reported by name here.
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    test::TestProgram app;
    // Declared before odbc, which holds its address, and therefore destroyed after it.
    xprofile sysini;
    std::unique_ptr<xodbc> odbc;
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(QueryToolServerTest, AStatementOnTheServerIsStoppedByTheCancelButton)
{
    atThePrompt([](QWidget *w) {
        // Four copies of 1000 rows are joined without a condition: 1000 to the fourth power, 10^12
        // combinations to count.
        ctl<QPlainTextEdit>(w, "edtQuery")
            ->setPlainText(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                               "i < 1000) SELECT count(*) FROM n w, n x, n y, n z"));
        bool visible = false;
        // Started before the click on cmdAusfuehren, which does not return while the statement
        // runs. The timer can fire only because the window keeps handling events meanwhile.
        QTimer::singleShot(500, [&] {
            auto *cancel = ctl<QPushButton>(w, "cmdAbbrechen");
            // Read before the click, since cancelling may change what the window shows.
            visible = cancel->isVisibleTo(w);
            cancel->click();
        });
        QElapsedTimer t;
        t.start();
        ctl<QPushButton>(w, "cmdAusfuehren")->click();
        // The bound is wide for a slow server, yet far below the time the full count would take.
        EXPECT_LT(t.elapsed(), 60000) << "the statement was not stopped on the server";
        EXPECT_TRUE(visible);
        EXPECT_EQ(ctl<QLabel>(w, "lblStatus")->text(), QStringLiteral("Abfrage abgebrochen."));
        // The window serves the next statement.
        ctl<QPlainTextEdit>(w, "edtQuery")->setPlainText(QStringLiteral("SELECT 1 AS eins"));
        ctl<QPushButton>(w, "cmdAusfuehren")->click();
        EXPECT_EQ(ctl<QLabel>(w, "lblStatus")->text(), QStringLiteral("1 Datensätze gefunden!"));
    });
}

// The window keeps its connection while it is open: a lock taken there would be held until
// it closes, and every export and billing run of the installation would wait for it. Each
// run's status line says what that run found.
TEST_F(QueryToolServerTest, TheExportLockIsRefusedAndEachRunShowsItsOwnCount)
{
    kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
    OdbcConnection admin;
    ASSERT_TRUE(admin.open(scratch.connectionString())) << admin.lastError().toStdString();
    // Lock names of GET_LOCK are shared by the whole server, so the name carries the database's
    // name.
    const QString lock = QStringLiteral("kita.beitragsexport.") + scratch.name().toLower();
    atThePrompt([&](QWidget *w) {
        // The order matters: an empty result follows a run with one row, so a status or row count
        // left over from the run before would show. The refused statements come after a successful
        // run for the same reason.
        const struct
        {
            QString sql;
            const char *refusal; // the message, "" for a read
            const char *status;
            int rows;
        } runs[] = {
            {QStringLiteral("SELECT 1 AS eins"), "", "1 Datensätze gefunden!", 1},
            {QStringLiteral("SELECT 1 AS eins FROM DUAL WHERE 1 = 0"), "", "", 0},
            {QStringLiteral("SELECT 1 AS eins"), "", "1 Datensätze gefunden!", 1},
            {QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(lock),
             "Die Anweisung verwendet GET_LOCK und wird nicht ausgeführt: Abfragen können nur lesen.", "", 0},
            {QStringLiteral("SELECT NEXT VALUE FOR s"), "Die Anweisung verwendet NEXT VALUE FOR", "", 0},
        };
        for (const auto &run : runs) {
            SCOPED_TRACE(run.sql.toStdString());
            ctl<QPlainTextEdit>(w, "edtQuery")->setPlainText(run.sql);
            // The message has to be expected before the click that raises it; reads expect none.
            if (*run.refusal)
                prompter.expectMessage(QString::fromUtf8(run.refusal));
            ctl<QPushButton>(w, "cmdAusfuehren")->click();
            EXPECT_TRUE(prompter.pending().isEmpty());
            EXPECT_EQ(ctl<QLabel>(w, "lblStatus")->text(), QString::fromUtf8(run.status));
            EXPECT_EQ(ctl<QTableWidget>(w, "grdErgebnis")->rowCount(), run.rows);
            // Asked from a second connection, IS_FREE_LOCK gives 1 only while no session holds the
            // lock, the window's included.
            EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {Value(lock)}).toInt(), 1);
        }
    });
    // Exactly the two refusals: the three reads raised no message.
    EXPECT_EQ(prompter.messages().size(), 2) << prompter.messages().join(u'\n').toStdString();
}

TEST_F(QueryToolServerTest, RowsOfHugeValuesStopAtTheBoundOfBytesHeld)
{
    atThePrompt([](QWidget *w) {
        // 200,000 characters a row, 1000 rows: the window holds 100 MiB (two bytes a character).
        ctl<QPlainTextEdit>(w, "edtQuery")
            ->setPlainText(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               "1000) SELECT i, REPEAT('x', 200000) AS v FROM n"));
        ctl<QPushButton>(w, "cmdAusfuehren")->click();
        // 100 MiB are 104,857,600 bytes and a row's text takes 400,000. 262 rows come to
        // 104,800,000 bytes, and one more would make 105,200,000.
        EXPECT_EQ(ctl<QLabel>(w, "lblStatus")->text(),
                  QStringLiteral("Nur die ersten 262 Datensätze werden angezeigt!"));
        EXPECT_EQ(ctl<QTableWidget>(w, "grdErgebnis")->rowCount(), 262);
    });
}

} // namespace
} // namespace kita
