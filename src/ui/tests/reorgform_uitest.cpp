// The reorganisation form run as the user runs it: options, "Starten", the messages.

#include "data/clienthold.h"
#include "data/reorg.h"
#include "data/tables.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/reorgform.h"
#include "ui/formsregistry.h"

#include <QFile>
#include <QTableWidget>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kita::test {
namespace {

// Gives the form a client with enough rows to spread over many database pages, plus the system
// tables. The tests run on the real files, because damage and locking are part of what they check.
class ReorgForm : public ClientFixture
{
protected:
    ReorgForm() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        // IF NOT EXISTS lets this stand beside a table that the system setup may already have
        // created.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INT PRIMARY KEY, "
                                             "einrichtng TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 'Kita Sonnenschein')")));
        // One transaction around the inserts spares a commit for each of the 2000 rows.
        ASSERT_TRUE(db().begin());
        // Repeating the name makes the rows long: "Kind 2000 " six times is 60 characters. The
        // damage test depends on this, as it needs more than ten leaf pages.
        for (int i = 1; i <= 2000; ++i)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name) VALUES (?, ?)"),
                                  {Value(qint64(i)), Value(QStringLiteral("Kind %1 ").arg(i).repeated(6))}));
        // Group 0 shows whether a run did its work: after a full one "1|Igel" alone is left, while
        // a refused one must still count two groups.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez) VALUES (0, 'leer'), (1, 'Igel')")));
        ASSERT_TRUE(db().commit());
        // doform() finds the forms by name, so they have to be registered before a test opens one.
        registerReorgForms(formFactory());
    }

    // Opens the form, sets the options and starts the run.
    void run(bool repair, bool reindex, bool pack, const QString &png = QString())
    {
        // The handler has to be set up before doform(), which opens the modal window on which it
        // acts.
        whenModal([&](QWidget *w) {
            ASSERT_EQ(w->windowTitle(), QStringLiteral("Reorganisation"));
            // ASSERT_NE leaves just this inner function when a box is missing; the handler goes on
            // to the next option.
            auto check = [&](const char *name, bool on) {
                auto *c = control<xcheckbox>(w, QString::fromLatin1(name));
                ASSERT_NE(c, nullptr) << name;
                // A click toggles, so it is sent when the state differs from the wanted one. It
                // lands near the left edge, on the box itself, because the middle of a wide
                // control can lie beyond its text.
                if (c->isChecked() != on)
                    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
                EXPECT_EQ(c->isChecked(), on) << name;
            };
            // The picture is taken before the options are touched and so shows the form as it
            // opens.
            if (!png.isEmpty())
                renderPng(w, png);
            check("chkRepairDatabase", repair);
            check("chkReindex", reindex);
            check("chkPackDatabase", pack);
            clickButton(w, QStringLiteral("Starten"));
        });
        formsRegistry().doform(QStringLiteral("frmReorg"));
    }

    // The row id is part of the text, so a comparison also notices rows that kept their content
    // but were numbered anew.
    QStringList children() { return queryRows(db(), QStringLiteral("SELECT rowid, kindnr, name FROM kind")); }

    // The children that can be read, each looked up by its row id.
    QStringList readableChildren()
    {
        // A single scan would end at the first damaged page. Looking up each row id separately
        // loses just the rows that cannot be reached; a failed query and an empty result are both
        // passed over. The ids run from 1 to 2000 as SetUp() inserted them.
        QStringList out;
        for (int id = 1; id <= 2000; ++id) {
            QueryResult r;
            if (db().query(QStringLiteral("SELECT rowid, kindnr, name FROM kind WHERE rowid = ?"),
                           {Value(qint64(id))}, r) &&
                !r.rows.isEmpty())
                out << QStringLiteral("%1|%2|%3")
                           .arg(r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString());
        }
        return out;
    }
};

TEST_F(ReorgForm, OpensWithItsOptionsAndAbbruchChangesNothing)
{
    // Taken before the form opens, so that the comparison at the end covers whatever opening and
    // cancelling might do.
    const QStringList before = children();
    whenModal([&](QWidget *w) {
        EXPECT_TRUE(control<xcheckbox>(w, QStringLiteral("chkRepairDatabase"))->isChecked());
        EXPECT_TRUE(control<xcheckbox>(w, QStringLiteral("chkReindex"))->isChecked());
        EXPECT_FALSE(control<xcheckbox>(w, QStringLiteral("chkPackDatabase"))->isChecked());
        clickButton(w, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("frmReorg"));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_EQ(children(), before);
}

TEST_F(ReorgForm, ADamagedTableIsNamedRepairedWithEveryReadableRowAndThenPacked)
{
    const qint64 pageSize = db().selectValue(QStringLiteral("PRAGMA main.page_size")).toInt();
    // dbstat names the pages of a table. Leaf pages hold the rows themselves, so spoiling one
    // costs its rows while the way to the other pages stays intact.
    const QStringList leaves = queryRows(
        db(), QStringLiteral("SELECT pageno FROM dbstat('main') WHERE name = 'kind' AND pagetype = 'leaf' "
                             "ORDER BY pageno"));
    ASSERT_GT(leaves.size(), 10);
    // The session is closed before the file is changed from outside; otherwise pages already in
    // its cache could hide the damage.
    session.close();
    {
        QFile f(clientDir() + QStringLiteral("/DIDI.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page n starts at (n - 1) * pageSize: with 4096 bytes,
        // page 7 starts at 24576. The check for more than ten leaves makes index 5 valid.
        ASSERT_TRUE(f.seek((leaves.at(5).toLongLong() - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(int(pageSize), '\x5a')), pageSize);
    }
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    const QStringList before = readableChildren();
    // Fewer than 2000 readable rows proves that the damage hit the children; without it the repair
    // would have nothing to show.
    ASSERT_LT(before.size(), 2000);
    {
        // The check is limited to this block, so its object is gone before the form starts its own
        // run. A result above 0 means damage, and the untouched table must give 0.
        TableRepair check(session);
        ASSERT_GT(check.test(QStringLiteral("kind")), 0) << "the integrity check names the table";
        EXPECT_EQ(check.test(QStringLiteral("adressen")), 0);
    }

    run(true, true, true, QStringLiteral("frmReorg"));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The whole list is compared, so an extra message or a different order would fail as well.
    EXPECT_EQ(prompter.messages(), (QStringList{QStringLiteral("Die Datei Kinder wurde repariert!"),
                                                QStringLiteral("Reorganisation beendet!")}));
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("Datei Kinder wird repariert...")));
    EXPECT_TRUE(
        prompter.statusTexts().contains(QStringLiteral("Index der Datei Kinder wird neu aufgebaut...")));
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("Datei Gruppen wird optimiert...")));
    // The reorganisation needs the client exclusively; afterwards the session must be open again
    // with the ordinary shared hold, or other programs would stay locked out.
    ASSERT_TRUE(session.isOpen());
    EXPECT_EQ(session.clientHold().mode(), ClientHold::Mode::Shared);
    EXPECT_EQ(readableChildren(), before) << "every row readable before is kept";
    // SQLite's integrity check answers with the single row "ok" when it finds nothing wrong.
    EXPECT_EQ(queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")),
              QStringList{QStringLiteral("ok")});
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT grunr, bez FROM gruppe")),
              QStringList{QStringLiteral("1|Igel")});
}

// A second process holds the client while the form runs, so the exclusive hold cannot be had.
TEST_F(ReorgForm, AClientHeldByAnotherProgramIsReportedAndLeftAsItIs)
{
    const QStringList before = children();
    // Two pipes keep the processes in step: over ready the child reports that it has the client,
    // over done the parent tells it to end.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: has the client open until told to end.
        ClientHold other;
        // The result of taking the hold is sent as one character, so the parent can stop the test
        // if the child did not get it.
        char c = other.take(clientDir(), ClientHold::Mode::Shared) ? '1' : '0';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // _exit() ends the child without destructors or exit handlers. The child has copies of the
        // parent's open session and of the test program, and neither may be closed or run on from
        // here.
        _exit(0);
    }
    char c = 0;
    // Reading blocks until the child has answered; without this wait the form could start before
    // the client is held.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');

    run(true, true, true);
    // The child waits for this byte, so it must be sent before waitpid(), which would otherwise
    // never return.
    const char end = 'x';
    (void)!write(done[1], &end, 1);
    waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);

    const QStringList messages = prompter.messages();
    // Checked with ASSERT because the second message is accessed by index right after.
    ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Datenbank kann nicht exclusiv geöffnet werden!\r"
                                                      "Eine Reorganisation ist nicht möglich.")));
    EXPECT_FALSE(messages.join(u'\n').contains(QStringLiteral("Reorganisation beendet!")));
    ASSERT_TRUE(session.isOpen());
    EXPECT_EQ(session.clientHold().mode(), ClientHold::Mode::Shared);
    // The refused run must change neither the children nor the groups; group 0 is still counted.
    EXPECT_EQ(children(), before);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM gruppe")),
              QStringList{QStringLiteral("2")});
}

TEST_F(ReorgForm, ASystemTableOpenInAnotherSessionIsReportedNotPassedOver)
{
    QDir().mkpath(dir.path() + QStringLiteral("/other"));
    // The other session has a client directory of its own but the same system directory, so the
    // two meet at the system tables and not at the client.
    Session other;
    ASSERT_TRUE(other.open(dir.path() + QStringLiteral("/other"), systemDir()))
        << other.lastError().toStdString();
    {
        // topen() works on the current session, which is switched to the other one for this block.
        // The table stays open there, since other lives until the end of the test, while the form
        // runs in the fixture's session again.
        ScopedSession asOther(&other);
        ASSERT_TRUE(topen(QStringLiteral("%s\\sysuse")));
    }
    // The answer has to be registered before the run; here it is yes, so the run goes on past the
    // table in use.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Reorganisation fortsetzen?"), true);

    run(false, true, false);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The table in use is named twice: when it is met, and again in the closing message, so the
    // end does not read like full success.
    EXPECT_EQ(
        prompter.messages(),
        (QStringList{QStringLiteral("Die Datei Benutzer wird von einem anderen Benutzer verwendet und kann "
                                    "nicht reorganisiert werden!"),
                     QStringLiteral("Reorganisation beendet!\r\rNicht reorganisiert wurden: Benutzer")}));
}

TEST_F(ReorgForm, NoGoesNoFurtherAndSaysNothingOfAnEnd)
{
    Session other;
    QDir().mkpath(dir.path() + QStringLiteral("/other"));
    ASSERT_TRUE(other.open(dir.path() + QStringLiteral("/other"), systemDir()));
    {
        ScopedSession asOther(&other);
        ASSERT_TRUE(topen(QStringLiteral("%s\\sysman")));
    }
    // The same question is answered with no. The run then stops at the table in use, and the
    // status text for Benutzer must be missing because its turn would have come later.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Reorganisation fortsetzen?"), false);
    run(false, true, false);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(prompter.messages().join(u'\n').contains(QStringLiteral("beendet")));
    EXPECT_FALSE(
        prompter.statusTexts().contains(QStringLiteral("Index der Datei Benutzer wird neu aufgebaut...")))
        << "the tables after the stop are left alone";
}

TEST_F(ReorgForm, TableInformationCountsRowsAndDatesWithATotal)
{
    // The dates are spread so that the total has to combine tables: the earliest creation, 1
    // September 2023, comes from a group, the latest, 1 June 2025, from the second child.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET anldat = '2024-03-01 08:00:00', aendat = "
                                         "'2025-01-02 09:30:00' WHERE kindnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET anldat = '2025-06-01 10:00:00' WHERE kindnr = 2")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE gruppe SET anldat = '2023-09-01 07:00:00' WHERE grunr = 1")));
    // Filled while the window is open and compared after it has closed, when the grid no longer
    // has to exist.
    QStringList kinder, gruppen, schulen, total;
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Informationen zu den Daten"));
        auto *grid = control<QTableWidget>(w, QStringLiteral("grdTables"));
        ASSERT_NE(grid, nullptr);
        // Finds a row by the text in its first column and returns its cells, with an empty text
        // for a cell without an item. No match gives an empty list. The total row has no label and
        // is therefore found with an empty text.
        const auto row = [grid](const QString &label) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0) && grid->item(r, 0)->text() == label) {
                    QStringList cells;
                    for (int c = 0; c < grid->columnCount(); ++c)
                        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
                    return cells;
                }
            return QStringList();
        };
        kinder = row(QStringLiteral("KINDER"));
        gruppen = row(QStringLiteral("GRUPPEN"));
        schulen = row(QStringLiteral("SCHULEN"));
        total = row(QString());
        renderPng(w, QStringLiteral("frmtabelleninfo"));
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmtabelleninfo"));
    // The columns are label, number of rows, first creation, last creation and last change. The
    // two creation dates come from different children.
    EXPECT_EQ(
        kinder,
        (QStringList{QStringLiteral("KINDER"), QStringLiteral("2000"), QStringLiteral("01.03.2024 08:00:00"),
                     QStringLiteral("01.06.2025 10:00:00"), QStringLiteral("02.01.2025 09:30:00")}));
    // value() returns an empty text when the list is too short, so a missing row fails the
    // comparison instead of ending the program.
    EXPECT_EQ(gruppen.value(1), QStringLiteral("2"));
    EXPECT_EQ(schulen,
              (QStringList{QStringLiteral("SCHULEN"), QStringLiteral("0"), QString(), QString(), QString()}));
    // The empty table between does not clear the earliest creation of the total.
    EXPECT_EQ(total.value(2), QStringLiteral("01.09.2023 07:00:00"));
    EXPECT_EQ(total.value(3), QStringLiteral("01.06.2025 10:00:00"));
    EXPECT_EQ(total.value(4), QStringLiteral("02.01.2025 09:30:00"));
    // 2000 children and 2 groups make 2002; other tables may add rows, so this is a lower limit.
    EXPECT_GE(total.value(1).toInt(), 2002);
}

} // namespace
} // namespace kita::test
