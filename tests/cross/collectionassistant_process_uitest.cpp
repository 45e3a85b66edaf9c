// The fee-collection assistant against a second program on the same installation: while
// another process holds the month, the assistant stays on page 1 with the lock message;
// a process killed while it bills the month leaves no part of its run behind, and the
// month is billed whole afterwards. A month billed again keeps its earlier run until the
// new one is written: a kill or a failure in between leaves it billed as it was.

#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/forms/collectionassistant.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kHeld = QStringLiteral(
    "Die Beiträge dieses Monats werden derzeit von einer anderen Person bearbeitet oder abgerechnet!");

// What both processes need to open the installation and its assistant.
void prepareContext(SimpleContext &ctx)
{
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setOption(QStringLiteral("abrarten"), true);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    installExports();
    answerBillingVariant();
}

// Waits for a file another process writes; false after a minute.
bool awaitFile(const QString &path, QProcess *writer = nullptr)
{
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired() || (writer && writer->state() == QProcess::NotRunning))
            return false;
        QTest::qWait(20);
    }
    return true;
}

class CollectionProcesses : public ClientFixture
{
protected:
    CollectionProcesses()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        prepareContext(ctx);
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES ('37040044', "
                           "'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13')")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, sepaglid, smandfrmt) VALUES (1, 'K01', "
            "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', 'DIDI-[KINDID5]-[MANDATNR]')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        setBoUser(7);
        billedBefore = stored("SELECT count(*) FROM bpos WHERE abrlaufnr > 0");
    }
    void TearDown() override
    {
        delete form;
        unbindBankKit();
        ClientFixture::TearDown();
    }
    // This program again, as user 8 on the installation, running the assistant as mode says.
    QProcess *startChild(const char *mode, const char *crashAt = nullptr)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_MODE"), QString::fromLatin1(mode));
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        if (crashAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=CollectionAssistantChild.DISABLED_Run")});
        return p;
    }
    int finish(QProcess *p)
    {
        const bool ended = p->waitForFinished(120000);
        const int rc = !ended ? -1 : p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p->readAll().toStdString();
        delete p;
        return rc;
    }
    void open()
    {
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        form->cboAbrArt->setValue(Value(QStringLiteral("D")));
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // The month billed through the assistant by direct debit, to its result page.
    void billMonth()
    {
        delete form;
        form = nullptr;
        open();
        for (int page = 1; page < 5; ++page)
            next();
        ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
        delete form;
        form = nullptr;
    }
    // The runs, debits, positions and vouchers as stored.
    QStringList billing()
    {
        QStringList all;
        for (const char *sql : {"SELECT blnr, anzahl, gesbzbetr FROM blauf ORDER BY blnr",
                                "SELECT sznr, blnr, status, betrag FROM szahlung ORDER BY sznr",
                                "SELECT bpnr, parentnr, pstatus, abrlaufnr FROM bpos ORDER BY bpnr",
                                "SELECT bgnr, bstatus FROM bbeleg ORDER BY bgnr"})
            all << stored(sql) << QStringLiteral("--");
        return all;
    }

    BillingFixture fixture;
    assbeitragserhebung *form = nullptr;
    QStringList billedBefore;
};

TEST_F(CollectionProcesses, ASecondProcessIsRefusedWhileTheFirstHoldsTheMonth)
{
    QProcess *child = startChild("hold");
    ASSERT_TRUE(awaitFile(dir.path() + QStringLiteral("/held"), child)) << child->readAll().toStdString();
    open();
    // The other program runs on this machine: the message names this workstation, and
    // freeing its lock by hand is not offered, not even to the administrator.
    ctx.setFlag(AppFlag::AdminMode, true);
    prompter.expectChoice(kHeld, QStringLiteral("ok"));
    next();
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_TRUE(prompter.prompts()[0].text.contains(QStringLiteral("(dieser Arbeitsplatz)")))
        << prompter.prompts()[0].text.toStdString();
    EXPECT_EQ(prompter.prompts()[0].buttons.size(), 1);
    EXPECT_EQ(form->page(), 1);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(stored("SELECT lkey, usernr FROM block WHERE lstat = 1"), QStringList{"BA202503|8"});

    // Once the other program has closed its assistant, the month is free.
    QFile done(dir.path() + QStringLiteral("/done"));
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    EXPECT_EQ(finish(child), 0);
    next();
    EXPECT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(stored("SELECT lkey, usernr FROM block WHERE lstat = 1"), QStringList{"BA202503|7"});
}

TEST_F(CollectionProcesses, AProcessKilledWhileBillingLeavesNoPartOfItsRun)
{
    for (const char *at : {"feerun-begun", "feerun-half", "feerun-written"}) {
        EXPECT_EQ(finish(startChild("bill", at)), 86) << at;
        EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{"0"}) << at;
        EXPECT_EQ(stored("SELECT count(*) FROM szahlung"), QStringList{"0"}) << at;
        EXPECT_EQ(stored("SELECT count(*) FROM bpos WHERE abrlaufnr > 0"), billedBefore) << at;
        // The killed program's lock is still in the table; the next start takes it over.
        EXPECT_EQ(stored("SELECT lkey, usernr FROM block WHERE lstat = 1"), QStringList{"BA202503|8"}) << at;
    }
    open();
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(stored("SELECT lkey, usernr FROM block WHERE lstat = 1"), QStringList{"BA202503|7"});
    for (int page = 2; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(form->lblErgebnis->text(),
              QStringLiteral("9 Lastschriften und eine Gutschrift wurden angelegt!"));
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{"1"});
}

// "Monat noch einmal abrechnen": the earlier run is undone in the new run's transaction. A
// program killed after the undo, before the run is written, leaves the month billed as it
// was; billed again, the month has its debits once.
TEST_F(CollectionProcesses, AProcessKilledBetweenTheUndoAndTheNewRunLeavesTheMonthBilled)
{
    billMonth();
    if (HasFatalFailure())
        return;
    const QStringList before = billing();
    const QStringList debits = stored("SELECT zahlart, count(*), sum(betrag) FROM szahlung GROUP BY zahlart");
    ASSERT_NE(debits, QStringList());
    EXPECT_EQ(finish(startChild("rebill", "feerunreset-committed")), 86);
    EXPECT_EQ(billing(), before);

    answerBillingVariant(QStringLiteral("RESET"));
    billMonth();
    EXPECT_EQ(stored("SELECT zahlart, count(*), sum(betrag) FROM szahlung GROUP BY zahlart"), debits);
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{"1"});
}

// A new run of a month billed again that cannot be written (a debit the database refuses,
// a trigger here) takes the undo of the earlier run back with it.
TEST_F(CollectionProcesses, AMonthBilledAgainWhoseRunFailsKeepsItsEarlierRun)
{
    billMonth();
    if (HasFatalFailure())
        return;
    const QStringList before = billing();
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER nonew BEFORE INSERT ON szahlung BEGIN "
                                         "SELECT RAISE(ABORT, 'gesperrt'); END")));
    answerBillingVariant(QStringLiteral("RESET"));
    open();
    for (int page = 1; page < 5; ++page)
        next();
    EXPECT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(form->lblErgebnis->text(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    EXPECT_EQ(billing(), before);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

// A month billed before its runs were numbered is reopened with its new run as well: left
// with "Abbrechen" in step 2 it stays billed as it was; billed to the end, its positions
// are the new run's.
TEST_F(CollectionProcesses, AMonthBilledWithoutARunNumberStaysBilledUntilItsNewRun)
{
    billMonth();
    if (HasFatalFailure())
        return;
    for (const char *sql : {"UPDATE bpos SET abrlaufnr = 0", "DELETE FROM blauf", "DELETE FROM szahlung"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql;
    const QStringList before = billing();
    const QString question =
        QStringLiteral("Sind Sie sicher, dass Sie die bereits abgerechneten Beitragspositionen");
    answerBillingVariant(QStringLiteral("RESET"));
    open();
    prompter.expectConfirm(question, true);
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(billing(), before);
    QTest::mouseClick(form->cmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(billing(), before);

    delete form;
    form = nullptr;
    open();
    prompter.expectConfirm(question, true);
    for (int page = 1; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(stored("SELECT count(*) FROM blauf"), QStringList{"1"});
    // Every billed voucher of the month is the new run's.
    EXPECT_EQ(stored("SELECT count(*) FROM bpos p JOIN bbeleg b ON b.bgnr = p.parentnr WHERE b.bjahr = 2025 "
                     "AND b.bmonat = 3 AND b.bstatus IN ('A', 'T') AND p.pstatus IN ('A', 'B') AND "
                     "p.abrlaufnr = 0"),
              QStringList{"0"});
    EXPECT_EQ(stored("SELECT count(*) FROM szahlung WHERE blnr = (SELECT blnr FROM blauf)"),
              stored("SELECT count(*) FROM szahlung"));
    EXPECT_NE(stored("SELECT count(*) FROM szahlung"), QStringList{"0"});
}

// The other program: opens the installation as user 8 and takes the month through the
// assistant; "hold" keeps it until the parent says done, "bill" bills it (and is killed
// at the crash point), "rebill" bills it again after undoing its earlier run.
TEST(CollectionAssistantChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    const QString mode = qEnvironmentVariable("KITA_CHILD_MODE");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    prepareContext(ctx);
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    setBoUser(8);
    if (mode == u"rebill")
        answerBillingVariant(QStringLiteral("RESET"));
    {
        assbeitragserhebung form;
        ASSERT_TRUE(form.Init());
        form.show();
        form.cboAbrArt->setValue(Value(QStringLiteral("D")));
        QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form.page(), 2) << prompter.messages().join(u';').toStdString();
        if (mode == u"hold") {
            QFile held(root + QStringLiteral("/held"));
            ASSERT_TRUE(held.open(QIODevice::WriteOnly));
            held.close();
            EXPECT_TRUE(awaitFile(root + QStringLiteral("/done")));
        } else {
            for (int page = 2; page < 5; ++page)
                QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
            ADD_FAILURE() << "the billing was not cut off, page " << form.page();
        }
        form.close();
    }
    unbindBankKit();
}

} // namespace
} // namespace kita::test
