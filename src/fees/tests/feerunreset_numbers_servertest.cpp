// Undoing a run of invoices on either store: a run whose voucher numbers are not the last
// drawn stays, whoever asks for the undo, and the last one gives its numbers back. With a
// second workstation drawing a number at the same time, no number is drawn twice and none
// is left out: the undo either sees the other number and refuses, or the other draw waits
// for the undo and takes the number it gave back.

#include "data/clientschema.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/feerunreset.h"
#include "feestorefixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace kita::test {
namespace {

class FeeRunResetNumbers : public FeeStoreFixture
{
protected:
    FeeRunResetNumbers()
        : FeeStoreFixture({QStringLiteral("blauf"), QStringLiteral("bpos"), QStringLiteral("bbeleg"),
                           QStringLiteral("rechnung"), QStringLiteral("rechnblk"), QStringLiteral("rechnpos"),
                           QStringLiteral("szahlung"), QStringLiteral("adressen")})
    {
    }
    // The voucher counters are the client's definitions, on the server where it keeps them.
    QStringList serverTables() const override
    {
        registerSystemTables();
        QStringList t = FeeStoreFixture::serverTables();
        if (isServerTable(QStringLiteral("sysmpr")))
            t << QStringLiteral("sysmpr");
        return t;
    }
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        registerSystemTables();
        for (const char *name : {"sysmpr", "reg"}) {
            const QString t = QString::fromLatin1(name);
            if (!tablePresent(t)) {
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), session.schemaOf(t)));
            }
        }
        // The voucher numbers per client (its definitions) or for the installation (the
        // system settings): the other workstation counts the same way.
        ctx.setOption(QStringLiteral("belegnrjemandant"), perClient());
        qputenv("KITA_CHILD_PERCLIENT", perClient() ? "1" : "0");
        seed();
    }
    void TearDown() override
    {
        qunsetenv("KITA_CHILD_PERCLIENT");
        FeeStoreFixture::TearDown();
    }
    virtual bool perClient() const { return true; }
    void undoWaitingForAnotherDrawRefuses();
    void drawWaitingForTheUndoTakesTheNumberBack();
    void exportersDrawAfterAnotherWorkstationsUndoTakesTheNumberBack();
    void undoWhileAnExporterNumbersItsVouchersRefuses();
    // Run 12 of 20 March with its billed voucher and its invoice, number 10.
    void seed()
    {
        const struct
        {
            const char *table, *columns, *row;
        } seeds[] = {
            {"blauf", "blnr, datum, ausfdatum, abrart, bsmanr, mnr",
             "12, '2025-03-20', '2025-03-20', 'S', 1, 5"},
            {"bbeleg", "bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat, mnr",
             "1, 1, 1, 'B', 'A', 2025, 3, 5"},
            {"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr, mnr", "10, 1, 'B', 'A', 1, 12, 5"},
            {"rechnung", "renr, belegnr, abrlaufnr, mnr", "1, 10, 12, 5"},
            {"rechnblk", "rbnr, renr, mnr", "1, 1, 5"},
        };
        for (const auto &s : seeds) {
            const QString t = QString::fromLatin1(s.table), c = QString::fromLatin1(s.columns),
                          r = QString::fromLatin1(s.row);
            if (onServer())
                ASSERT_TRUE(seedRows(t, c, {r})) << s.table << ": " << server().lastError().toStdString();
            else
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)").arg(t, c, r)))
                    << s.table << ": " << db().lastError().toStdString();
        }
    }
    QString state()
    {
        return storedRows(
                   QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM %2), (SELECT "
                                  "pstatus FROM %3)")
                       .arg(table(QStringLiteral("blauf")), table(QStringLiteral("rechnung")),
                            table(QStringLiteral("bpos"))))
            .value(0);
    }
};

TEST_P(FeeRunResetNumbers, ARunNotLastOfItsNumbersStaysAndTheLastGivesItsNumbersBack)
{
    // Number 11 went to a later invoice.
    storeNextBelegNr(12, 2025);
    ASSERT_EQ(getNextBelegNr(2025), 12);
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("nicht der zuletzt ausgeführte Abrechnungslauf")))
        << refused.toStdString();
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(getNextBelegNr(2025), 12);

    storeNextBelegNr(11, 2025);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(state(), QStringLiteral("0|0|"));
    EXPECT_EQ(getNextBelegNr(2025), 10);
}

// The other workstation: a child process on the same files or server that does one step
// and writes its outcome to a file.
class OtherWorkstation
{
public:
    // killAt: the crash point where the child ends as at a power cut.
    OtherWorkstation(const QString &root, const QString &database, const char *step,
                     const char *killAt = nullptr)
        : m_root(root)
    {
        QFile::remove(begun());
        QFile::remove(outcome());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), root);
        env.insert(QStringLiteral("KITA_CHILD_DB"), database);
        env.insert(QStringLiteral("KITA_CHILD_STEP"), QString::fromLatin1(step));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (killAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(killAt));
        else
            env.remove(QStringLiteral("KITA_CRASH_AT"));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=FeeRunResetNumbersChild.DISABLED_Step")});
        m_p.waitForStarted();
    }
    ~OtherWorkstation()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    // Waits until the child has come to its step (and, on the server, waits there for a
    // lock this process holds); false when it ended or did not come within half a minute.
    bool reachesStep(Connection *server)
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_p.state() == QProcess::Running) {
            if (QFile::exists(begun()) && (!server || waitsForLock(*server)))
                return true;
            // The server renews its list of transactions only when it was not read for a
            // tenth of a second.
            QThread::msleep(server ? 150 : 10);
        }
        // What the server's connections were doing, for the failure's message.
        if (server)
            m_seen = ClientFixture::queryRows(
                         *server, QStringLiteral("SELECT state, info FROM information_schema.processlist"))
                         .join(u'\n')
                         .toStdString();
        return false;
    }
    // What the child wrote, once it has ended.
    std::string log()
    {
        m_p.waitForFinished(120000);
        return m_seen + '\n' + m_p.readAll().toStdString();
    }
    // The outcome of the step once the child has ended.
    QString outcome(std::string *log)
    {
        const bool ended = m_p.waitForFinished(120000);
        *log = m_p.readAll().toStdString();
        QFile f(outcome());
        if (ended && m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 86)
            return QStringLiteral("killed");
        if (!ended || m_p.exitStatus() != QProcess::NormalExit || m_p.exitCode() != 0 ||
            !f.open(QIODevice::ReadOnly))
            return QStringLiteral("child failed");
        return QString::fromUtf8(f.readAll());
    }

private:
    // Whether a transaction on the server waits for a row lock.
    static bool waitsForLock(Connection &server)
    {
        QueryResult r;
        EXPECT_TRUE(server.query(QStringLiteral("SELECT count(*) FROM information_schema.innodb_trx WHERE "
                                                "trx_state = 'LOCK WAIT'"),
                                 {}, r))
            << server.lastError().toStdString();
        return !r.isEmpty() && r.rows[0][0].toInt() > 0;
    }
    QString begun() const { return m_root + QStringLiteral("/begun"); }
    QString outcome() const { return m_root + QStringLiteral("/outcome"); }
    QString m_root;
    QProcess m_p;
    std::string m_seen;
};

void FeeRunResetNumbers::undoWaitingForAnotherDrawRefuses()
{
    storeNextBelegNr(11, 2025);
    // The other workstation draws number 11 and holds its transaction open while this
    // one, having found its run the last, undoes it.
    Connection &mine = store();
    Transaction held(mine, Connection::TransactionMode::Immediate);
    ASSERT_TRUE(held.isActive());
    ASSERT_EQ(setNextBelegNr(2025), 11);
    OtherWorkstation undo(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(), "undo");
    ASSERT_TRUE(undo.reachesStep(onServer() ? &mine : nullptr)) << undo.log();
    ASSERT_TRUE(held.commit());
    std::string log;
    const QString refused = undo.outcome(&log);
    EXPECT_TRUE(refused.contains(QStringLiteral("nicht der zuletzt ausgeführte Abrechnungslauf")))
        << refused.toStdString() << "\n"
        << log;
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(getNextBelegNr(2025), 12);
}

void FeeRunResetNumbers::drawWaitingForTheUndoTakesTheNumberBack()
{
    storeNextBelegNr(11, 2025);
    // The undo runs in a transaction held open until the other workstation waits to draw.
    Connection &mine = store();
    Transaction held(mine, Connection::TransactionMode::Immediate);
    ASSERT_TRUE(held.isActive());
    ASSERT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    OtherWorkstation draw(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(), "draw");
    ASSERT_TRUE(draw.reachesStep(onServer() ? &mine : nullptr)) << draw.log();
    ASSERT_TRUE(held.commit());
    std::string log;
    EXPECT_EQ(draw.outcome(&log), QStringLiteral("10")) << log;
    EXPECT_EQ(state(), QStringLiteral("0|0|"));
    EXPECT_EQ(getNextBelegNr(2025), 11);
}

// An exporter that numbers the vouchers of its file, without a file of its own here.
class NumberingExport : public bobeitragsexport
{
protected:
    bool runexport(const QString &) override { return true; }
};

void FeeRunResetNumbers::exportersDrawAfterAnotherWorkstationsUndoTakesTheNumberBack()
{
    storeNextBelegNr(11, 2025);
    // The exporter prepares its first number, 11; then the other workstation undoes run 12
    // and gives number 10 back.
    NumberingExport e;
    e.lbelegnrjemandant = perClient();
    ASSERT_TRUE(e.preparebelegnr());
    ASSERT_EQ(e.nnextbelegnr, 11);
    {
        OtherWorkstation undo(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(),
                              "undo");
        std::string log;
        ASSERT_EQ(undo.outcome(&log), QString()) << log;
    }
    ASSERT_EQ(state(), QStringLiteral("0|0|"));
    ASSERT_EQ(getNextBelegNr(2025), 10);
    // The exporter's draws deliver 10 and go on from there: none left out, none twice.
    ASSERT_TRUE(e.setnextbelegnr());
    EXPECT_EQ(e.nbelegnr, 10);
    ASSERT_TRUE(e.setnextbelegnr());
    EXPECT_EQ(e.nbelegnr, 11);
    EXPECT_EQ(getNextBelegNr(2025), 12);
}

// An exporter that numbers its vouchers itself from the number it prepared, inside its
// export's transaction: another workstation's undo waits for the export and then finds the
// exporter's numbers after its run, so that it neither leaves the export's numbers nor its
// own run's number out.
void FeeRunResetNumbers::undoWhileAnExporterNumbersItsVouchersRefuses()
{
    storeNextBelegNr(11, 2025);
    Connection &mine = store();
    Transaction held(mine, Connection::TransactionMode::Immediate);
    ASSERT_TRUE(held.isActive());
    NumberingExport e;
    e.lbelegnrjemandant = perClient();
    ASSERT_TRUE(e.preparebelegnr());
    ASSERT_EQ(e.nnextbelegnr, 11);
    OtherWorkstation undo(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(), "undo");
    ASSERT_TRUE(undo.reachesStep(onServer() ? &mine : nullptr)) << undo.log();
    // Five vouchers numbered 11 to 15, the counter kept at 16 with the export.
    e.nnextbelegnr += 5;
    e.storenextbelegnr();
    ASSERT_TRUE(held.commit());
    std::string log;
    const QString refused = undo.outcome(&log);
    EXPECT_TRUE(refused.contains(QStringLiteral("nicht der zuletzt ausgeführte Abrechnungslauf")))
        << refused.toStdString() << "\n"
        << log;
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(getNextBelegNr(2025), 16);
}

// An export of run 12 has noted its files on the run and is not yet committed; the undo at
// the other workstation waits for the run's record until its store gives up (a wait made
// short here), and is told that the run is being exported, not the store's own words.
TEST_P(FeeRunResetNumbers, AnUndoBehindARunningExportOfTheRunIsToldTheRunIsBeingExported)
{
    storeNextBelegNr(11, 2025);
    Connection &mine = store();
    Transaction held(mine, Connection::TransactionMode::Immediate);
    ASSERT_TRUE(held.isActive());
    QString error;
    ASSERT_TRUE(notedeliveredfiles({12}, {dir.path() + QStringLiteral("/DIDI-BUCHUNGEN-12-1.txt")}, error))
        << error.toStdString();
    OtherWorkstation undo(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(),
                          "undo-shortwait");
    std::string log;
    EXPECT_EQ(undo.outcome(&log), QStringLiteral("Dieser Lauf wird gerade an einem anderen Arbeitsplatz "
                                                 "exportiert. Bitte versuchen Sie es danach noch einmal."))
        << log;
    ASSERT_TRUE(held.commit());
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(getNextBelegNr(2025), 11);
}

TEST_P(FeeRunResetNumbers, AnUndoWhileAnExporterNumbersItsVouchersWaitsAndRefuses)
{
    undoWhileAnExporterNumbersItsVouchersRefuses();
}

TEST_P(FeeRunResetNumbers, AnUndoWaitingForAnotherWorkstationsDrawSeesItsNumberAndRefuses)
{
    undoWaitingForAnotherDrawRefuses();
}

TEST_P(FeeRunResetNumbers, AnExportersDrawAfterAnotherWorkstationsUndoTakesTheNumberItGaveBack)
{
    exportersDrawAfterAnotherWorkstationsUndoTakesTheNumberBack();
}

// Numbers counted per client are checked against the numbers in use: one that a position
// still carries is not drawn again, given back or not.
TEST_P(FeeRunResetNumbers, AnExportersDrawDoesNotTakeANumberGivenBackThatAVoucherStillCarries)
{
    storeNextBelegNr(11, 2025);
    NumberingExport e;
    e.lbelegnrjemandant = true;
    ASSERT_TRUE(e.preparebelegnr());
    ASSERT_EQ(e.nnextbelegnr, 11);
    {
        OtherWorkstation undo(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(),
                              "undo");
        std::string log;
        ASSERT_EQ(undo.outcome(&log), QString()) << log;
    }
    ASSERT_EQ(getNextBelegNr(2025), 10);
    Connection *c = tableConnection(QStringLiteral("bpos"));
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bpos")) +
                        QStringLiteral(" SET belegnr = 10 WHERE bpnr = 10")))
        << c->lastError().toStdString();
    ASSERT_TRUE(e.setnextbelegnr());
    EXPECT_EQ(e.nbelegnr, 11);
    EXPECT_EQ(getNextBelegNr(2025), 12);
}

TEST_P(FeeRunResetNumbers, AnotherWorkstationsDrawWaitingForTheUndoTakesTheNumberItGaveBack)
{
    drawWaitingForTheUndoTakesTheNumberBack();
}

// The same with voucher numbers counted for the whole installation (BelegNrJeMandant off).
class FeeRunResetInstallationNumbers : public FeeRunResetNumbers
{
protected:
    bool perClient() const override { return false; }
};

TEST_P(FeeRunResetInstallationNumbers, AnUndoWaitingForAnotherWorkstationsDrawSeesItsNumberAndRefuses)
{
    undoWaitingForAnotherDrawRefuses();
}

TEST_P(FeeRunResetInstallationNumbers, AnotherWorkstationsDrawWaitingForTheUndoTakesTheNumberItGaveBack)
{
    drawWaitingForTheUndoTakesTheNumberBack();
}

TEST_P(FeeRunResetInstallationNumbers, AnExportersDrawAfterAnotherWorkstationsUndoTakesTheNumberItGaveBack)
{
    exportersDrawAfterAnotherWorkstationsUndoTakesTheNumberBack();
}

TEST_P(FeeRunResetInstallationNumbers, AnUndoWhileAnExporterNumbersItsVouchersWaitsAndRefuses)
{
    undoWhileAnExporterNumbersItsVouchersRefuses();
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunResetInstallationNumbers,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

// A SEPA run of the house bank the run's debits go to, at another workstation: it holds
// the bank's lock while it collects them.
class FeeRunResetAgainstSepa : public FeeRunResetNumbers
{
protected:
    QStringList serverTables() const override
    {
        QStringList t = FeeRunResetNumbers::serverTables();
        if (isServerTable(QStringLiteral("block")))
            t << QStringLiteral("block");
        return t;
    }
    void SetUp() override
    {
        FeeRunResetNumbers::SetUp();
        if (stopped())
            return;
        if (!tablePresent(QStringLiteral("block"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("block")),
                                               session.schemaOf(QStringLiteral("block"))));
        }
        const QString c = QStringLiteral("sznr, laufid, blnr, status, sepanr, betrag, banknr, mnr");
        const QString r = QStringLiteral("1, '', 12, 0, 0, 10, 3, 5");
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("szahlung"), c, {r})) << server().lastError().toStdString();
        } else {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.szahlung (%1) VALUES (%2)").arg(c, r)))
                << db().lastError().toStdString();
        }
        storeNextBelegNr(11, 2025);
    }
};

TEST_P(FeeRunResetAgainstSepa, AnUndoWhileASepaRunOfItsBankCollectsIsRefusedAndGoesOnceThatEnded)
{
    xlock sepa;
    ASSERT_TRUE(sepa.set(QStringLiteral("SEPA3"), QString(), true));
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("eine SEPA-Datei erstellt"))) << refused.toStdString();
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung"))).value(0),
        QStringLiteral("1"));
    sepa.free(QStringLiteral("SEPA3"));
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(state(), QStringLiteral("0|0|"));
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung"))).value(0),
        QStringLiteral("0"));
}

// The same with the SEPA run in a second program: it holds the bank's lock until the test
// lets it end.
TEST_P(FeeRunResetAgainstSepa, AnUndoWhileAnotherProgramsSepaRunHoldsItsBankIsRefusedAndGoesOnceThatEnded)
{
    QFile::remove(dir.path() + QStringLiteral("/go"));
    OtherWorkstation sepa(dir.path(), onServer() ? kita::testing::sharedScratch().name() : QString(), "sepa");
    ASSERT_TRUE(sepa.reachesStep(nullptr)) << sepa.log();
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("eine SEPA-Datei erstellt"))) << refused.toStdString();
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung"))).value(0),
        QStringLiteral("1"));
    QFile go(dir.path() + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    std::string log;
    ASSERT_EQ(sepa.outcome(&log), QStringLiteral("freed")) << log;
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(state(), QStringLiteral("0|0|"));
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung"))).value(0),
        QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunResetAgainstSepa, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

TEST_P(FeeRunResetNumbers, AKillAtEachWriteOrInTheCommitUndoesTheRunWholeOrNotAndTheNextStartUndoesIt)
{
    if (!onServer()) {
        GTEST_SKIP() << "the local database's kills are those of each page write of the undo";
    }
    const struct
    {
        const char *at;
        bool committed;
    } kills[] = {{"feerunreset-write-1", false}, {"feerunreset-write-2", false},
                 {"feerunreset-write-3", false}, {"feerunreset-write-4", false},
                 {"feerunreset-write-5", false}, {"feerunreset-write-6", false},
                 {"feerunreset-commit", false},  {"feerunreset-committed", true}};
    for (const auto &kill : kills) {
        SCOPED_TRACE(kill.at);
        for (const QString &t : serverTables())
            ASSERT_TRUE(recreate(t)) << t.toStdString();
        seed();
        storeNextBelegNr(11, 2025);
        OtherWorkstation undo(dir.path(), kita::testing::sharedScratch().name(), "undo", kill.at);
        std::string log;
        EXPECT_EQ(undo.outcome(&log), QStringLiteral("killed")) << log;
        EXPECT_EQ(state(), kill.committed ? QStringLiteral("0|0|") : QStringLiteral("1|1|A"));
        EXPECT_EQ(getNextBelegNr(2025), kill.committed ? 10 : 11);
        // The next start undoes what is left.
        if (!kill.committed) {
            EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
        }
        EXPECT_EQ(state(), QStringLiteral("0|0|"));
        EXPECT_EQ(getNextBelegNr(2025), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunResetNumbers, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The child: the other workstation on the parent's files or server. "undo" undoes run 12
// as the billing forms do, after their own check that it is the last of its numbers;
// "draw" draws a voucher number.
TEST(FeeRunResetNumbersChild, DISABLED_Step)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const QString database = qEnvironmentVariable("KITA_CHILD_DB");
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setClient(QStringLiteral("K05"), 5);
    ctx.setFolder(u'd', root + QStringLiteral("/client"));
    ctx.setOption(QStringLiteral("belegnrjemandant"), qEnvironmentVariable("KITA_CHILD_PERCLIENT") != u"0");
    // "undo-shortwait": the store gives up its wait for a held row or file within a second.
    const bool shortWait = qEnvironmentVariable("KITA_CHILD_STEP") == u"undo-shortwait";
    if (shortWait)
        ctx.setOption(QStringLiteral("sqlitebusytimeout"), Value(qint64(300)));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    xodbc odbc;
    if (!database.isEmpty()) {
        odbc.cconnstring = kita::testing::mariadbConnectionString(database);
        ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
        dataHooks().serverOdbc = &odbc;
        ctx.setServerMode(true);
        if (shortWait) {
            ASSERT_TRUE(odbc.connection().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
        }
    }
    // "sepa": a SEPA run of house bank 3 holding its lock until the parent lets it end.
    if (qEnvironmentVariable("KITA_CHILD_STEP") == u"sepa") {
        xlock lock;
        ASSERT_TRUE(lock.set(QStringLiteral("SEPA3"), QString(), true));
        QFile begun(root + QStringLiteral("/begun"));
        ASSERT_TRUE(begun.open(QIODevice::WriteOnly));
        begun.close();
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(root + QStringLiteral("/go")) && !deadline.hasExpired())
            QThread::msleep(20);
        lock.free(QStringLiteral("SEPA3"));
        QFile f(root + QStringLiteral("/outcome"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("freed");
        dataHooks().serverOdbc = nullptr;
        ctx.setServerMode(false);
        return;
    }
    const bool undo = qEnvironmentVariable("KITA_CHILD_STEP").startsWith(u"undo");
    QString outcome = QStringLiteral("the form refused");
    if (!undo || isLastBeitragslauf(12)) {
        QFile begun(root + QStringLiteral("/begun"));
        ASSERT_TRUE(begun.open(QIODevice::WriteOnly));
        begun.close();
        outcome = undo ? undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"))
                       : QString::number(setNextBelegNr(2025));
    }
    QFile f(root + QStringLiteral("/outcome"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(outcome.toUtf8());
    dataHooks().serverOdbc = nullptr;
    ctx.setServerMode(false);
}

} // namespace
} // namespace kita::test
