#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/lock.h"
#include "data/systables.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"
#include "support/pagewrites.h"
#include "support/painschema.h"
#include "support/sepafixture.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::readPain;

const QString kDkb = QStringLiteral("BYLADEM1001");

// A valid German IBAN at the DKB for the account number n.
QString ibanOf(int n)
{
    const QString bban = QStringLiteral("12030000") + QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    const int check = 98 - mod97(bban + QStringLiteral("DE00"));
    return QStringLiteral("DE%1").arg(check, 2, 10, QLatin1Char('0')) + bban;
}

// The house bank of the fixture on a run.
void prepareRun(xsepa &s, const QString &out)
{
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89370400440532013000");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
    s.czahlart = QStringLiteral("L");
    s.dfaellig = QDate(2025, 12, 10);
    s.leinzeldateien = true;
    s.csepapath = out;
}

// The runs of one client, and what reached the bank: after every run, cut off or not,
// each file under a bank's name counts as sent and is taken from the folder.
class SepaRunCrashTest : public test::SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        setBoChangeLogOn(true);
        for (int i = 1; i <= 5; ++i)
            m_payers << mandateOf(QStringLiteral("Wieder %1").arg(i), QStringLiteral("W"), i);
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        SepaFixture::TearDown();
    }

    qint64 mandateOf(const QString &name, const QString &art, int account)
    {
        const QString iban = ibanOf(account);
        const qint64 adr = payer(name, iban, kDkb);
        m_iban.insert(adr, iban);
        m_name.insert(adr, name);
        return mandate(adr, QStringLiteral("REF-%1").arg(adr), art, iban, kDkb,
                       art == u"W" ? QDate(2025, 11, 12) : QDate());
    }

    // A month's fees: a row for every payer so far and one for a new payer whose first
    // collection it is (so that a run writes two files).
    void addMonth()
    {
        ++m_month;
        m_payers << mandateOf(QStringLiteral("Erst %1").arg(m_month), QStringLiteral("E"), 100 + m_month);
        bosmandat m;
        for (const qint64 smnr : std::as_const(m_payers)) {
            ASSERT_TRUE(m.read(smnr));
            const qint64 adr = m.ds.value(QStringLiteral("adrnr")).toInt();
            xsepalastschrift ls;
            ls.nbanknr = 1;
            ls.setfaellig(QDate(2025, 12, 1));
            ls.cendtoendid = QStringLiteral("P%1M%2").arg(adr).arg(m_month);
            ASSERT_TRUE(ls.addlastschrift(kDkb, m_iban.value(adr), QString(), m_name.value(adr),
                                          Money::fromWhole(10 + m_month), QStringLiteral("Beitrag"), smnr));
        }
    }

    // This program run again as a child on the installation: one run, ended at the crash
    // point or right before the nth page write into the client's database.
    int runChild(const char *crashAt = nullptr, int write = -1)
    {
        session.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (crashAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"),
                       QString::number(write) + u':' + clientDir() + QStringLiteral("/DIDI.db"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SepaRunChild.DISABLED_Run")});
        const bool ended = p.waitForFinished(120000);
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        // The next start.
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        return rc;
    }

    // Sends every file under a bank's name; false when a payment reached the bank twice.
    void deliver(const std::string &step)
    {
        QStringList files;
        for (const QString &folder : {out, out + QStringLiteral("/Archiv")})
            for (const QString &f : QDir(folder).entryList({QStringLiteral("*.XML")}, QDir::Files))
                files << QDir(folder).filePath(f);
        for (const QString &f : std::as_const(files)) {
            for (const auto &b : readPain(f).batches)
                for (const auto &tx : b.txs) {
                    EXPECT_FALSE(m_bank.contains(tx.e2eId))
                        << step << ": " << tx.e2eId.toStdString() << " twice";
                    m_bank << tx.e2eId;
                }
            ASSERT_TRUE(QFile::remove(f));
        }
    }

    // Both databases sound; the bank has exactly the rows marked written.
    void check(const std::string &step, bool settled)
    {
        for (const char *schema : {"main", "sys"})
            EXPECT_EQ(rows(QStringLiteral("PRAGMA %1.integrity_check").arg(QString::fromLatin1(schema))),
                      "ok")
                << step;
        const QStringList written =
            QString::fromStdString(rows(QStringLiteral("SELECT e2eid FROM szahlung WHERE status = 1")))
                .split(u'\n', Qt::SkipEmptyParts);
        const QStringList open =
            QString::fromStdString(rows(QStringLiteral("SELECT e2eid FROM szahlung WHERE status = 0")))
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &e : open)
            EXPECT_FALSE(m_bank.contains(e)) << step << ": " << e.toStdString() << " sent, but open";
        for (const QString &e : std::as_const(m_bank))
            EXPECT_TRUE(written.contains(e)) << step << ": " << e.toStdString() << " sent, but not written";
        if (settled) {
            EXPECT_EQ(open, QStringList()) << step;
            EXPECT_EQ(m_bank.size(), written.size()) << step << ": written, but not sent";
            EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList()) << step;
        }
    }

    QList<qint64> m_payers;
    QHash<qint64, QString> m_iban, m_name;
    QStringList m_bank;
    int m_month = 0;
};

TEST_F(SepaRunCrashTest, KilledRunsNeverSendAPaymentTwiceAndTheNextRunSendsTheRest)
{
    // One run through, its page writes into the client's database counted.
    addMonth();
    ASSERT_EQ(runChild(nullptr, 0), 0);
    QFile counted(dir.path() + QStringLiteral("/schreibzugriffe"));
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    const int writes = counted.readAll().toInt();
    ASSERT_GE(writes, 16);
    deliver("run through");
    check("run through", true);
    ASSERT_EQ(m_bank.size(), 6);

    struct Kill
    {
        const char *step;
        int write;
    };
    // Page writes inside the run's commit: later runs write a few pages less than the
    // first, which also fills the tables' first pages.
    const Kill kills[] = {{"sepa-written", -1},  {"sepa-committed", -1},
                          {"sepa-placed", -1},   {nullptr, 1},
                          {nullptr, 2},          {nullptr, 3},
                          {nullptr, 5},          {nullptr, 8},
                          {nullptr, writes / 2}, {nullptr, writes * 3 / 4}};
    for (const Kill &k : kills) {
        const std::string step = k.step ? k.step : "page write " + std::to_string(k.write);
        addMonth();
        ASSERT_EQ(runChild(k.step, k.write), 86) << step;
        deliver(step);
        check(step, false);
        // The user lets go of the lock that the program left when it ended.
        xlock().free(QStringLiteral("SEPA1"));
        // The next run, with the next month.
        addMonth();
        ASSERT_EQ(runChild(), 0) << step;
        deliver(step + ", next run");
        check(step + ", next run", true);
    }
    // A line in the change log for each file of a run cut off before its commit, and
    // for each of a committed run that took its name at the next run.
    EXPECT_NE(rows(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE value LIKE "
                                  "'%Unvollständige SEPA-Datei entfernt%'")),
              "0");
    EXPECT_NE(rows(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE value LIKE '%SEPA-Datei abgelegt%'")),
              "0");
}

// The bytes of the files of a folder, by name.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &f : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(f));
        if (file.open(QIODevice::ReadOnly))
            out.insert(f, file.readAll());
    }
    return out;
}

TEST_F(SepaRunCrashTest, ASecondRunKeepsTheFilesOfARunNotSentAndWritesItsOwnUnderFreeNames)
{
    addMonth();
    xsepa first;
    prepareRun(first, out);
    ASSERT_TRUE(first.getfaelligezahlungen());
    first.dosepa();
    ASSERT_EQ(first.nsepaanzahl, 6);
    const auto written = filesOf(out);
    ASSERT_EQ(written.keys(), QStringList({"SEPA-L-E.XML", "SEPA-L-W.XML"}));

    addMonth();
    xsepa second;
    prepareRun(second, out);
    ASSERT_TRUE(second.getfaelligezahlungen());
    // While another run of the house bank holds its lock, the second run asks nothing
    // and touches no file.
    xlock other;
    ASSERT_TRUE(other.set(second.lockkey(), QString(), true));
    prompter.expectMessage(QStringLiteral("Für diese Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt"));
    second.dosepa();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(second.nsepaanzahl, 0);
    EXPECT_TRUE(filesOf(out) == written);
    other.free(second.lockkey());

    // The first run's files may still be on their way to the bank: no question, they stay
    // as they are, and the second run's files carry its number.
    const qsizetype shown = prompter.messages().size();
    second.dosepa();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(second.nsepaanzahl, 7);
    EXPECT_EQ(second.csepadateien, QStringLiteral("SEPA-L-2-E.XML, SEPA-L-2-W.XML"));
    const auto now = filesOf(out);
    EXPECT_EQ(now.keys(), QStringList({"SEPA-L-2-E.XML", "SEPA-L-2-W.XML", "SEPA-L-E.XML", "SEPA-L-W.XML"}));
    for (const QString &name : written.keys())
        EXPECT_TRUE(now.value(name) == written.value(name)) << name.toStdString();
    EXPECT_EQ(readPain(QDir(out).filePath(QStringLiteral("SEPA-L-2-W.XML"))).nbOfTxs, QStringLiteral("6"));
    EXPECT_FALSE(QDir(out).exists(QStringLiteral("Archiv")));
    EXPECT_EQ(prompter.messages().mid(shown),
              QStringList({"Die vorhandenen SEPA-Dateien 'SEPA-L-E.XML', 'SEPA-L-W.XML' früherer SEPA-Läufe "
                           "bleiben erhalten.\rDie neuen SEPA-Dateien heißen 'SEPA-L-2-E.XML', "
                           "'SEPA-L-2-W.XML'."}));
    // The run's record names its files, for its reset.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT sepanr, dateien LIKE 'SEPA-L-2-E.XML\t%\nSEPA-L-2-W.XML\t%' FROM sepa "
                            "ORDER BY sepanr")),
        "1|0\n2|1");

    // A third run beside both: its own number again.
    addMonth();
    xsepa third;
    prepareRun(third, out);
    ASSERT_TRUE(third.getfaelligezahlungen());
    third.dosepa();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(third.csepadateien, QStringLiteral("SEPA-L-3-E.XML, SEPA-L-3-W.XML"));
    EXPECT_EQ(filesOf(out).size(), 6);
}

// A file under the run's name that no run not sent owns: the question, and the archive.
TEST_F(SepaRunCrashTest, AFileOfNoRunNotSentIsAskedAboutAndMovedIntoTheArchiveOnYes)
{
    struct Case
    {
        const char *what;
        const char *sql;  // makes run 1 sent or unknown
        bool handwritten; // the file is replaced by one without the program's message id
    };
    const Case cases[] = {
        {"sent", "UPDATE sepa SET status = 'übertragen'", false},
        {"withdrawn", "UPDATE sepa SET status = 'ungültig'", false},
        {"record gone", "DELETE FROM sepa", false},
        {"a file of the user's", nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM szahlung")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sepa")));
        addMonth();
        xsepa first;
        prepareRun(first, out);
        ASSERT_TRUE(first.getfaelligezahlungen());
        first.dosepa();
        ASSERT_GT(first.nsepaanzahl, 0);
        if (c.sql) {
            ASSERT_TRUE(db().exec(QString::fromUtf8(c.sql)));
        }
        if (c.handwritten) {
            QFile f(QDir(out).filePath(QStringLiteral("SEPA-L-W.XML")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<Document/>");
            ASSERT_TRUE(QFile::remove(QDir(out).filePath(QStringLiteral("SEPA-L-E.XML"))));
        }
        const auto before = filesOf(out);

        addMonth();
        xsepa second;
        prepareRun(second, out);
        ASSERT_TRUE(second.getfaelligezahlungen());
        prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), false);
        prompter.expectMessage(QStringLiteral("Die vorhandene SEPA-Datei bleibt erhalten."));
        second.dosepa();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(second.nsepaanzahl, 0);
        EXPECT_TRUE(filesOf(out) == before);

        prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), true);
        second.dosepa();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_GT(second.nsepaanzahl, 0);
        EXPECT_EQ(second.csepadateien, QStringLiteral("SEPA-L-E.XML, SEPA-L-W.XML"));
        const auto archived = filesOf(out + QStringLiteral("/Archiv"));
        EXPECT_EQ(QSet<QByteArray>(archived.begin(), archived.end()),
                  QSet<QByteArray>(before.begin(), before.end()));
    }
}

TEST_F(SepaRunCrashTest, TheNextRunRemovesTheFilesOfARunCutOffBeforeItsCommitWithALineInTheChangeLog)
{
    addMonth();
    // Left under their temporary names by a run 7 of this house bank that was never
    // recorded, and by runs of another house bank and of another client.
    const QString cut = out + QStringLiteral("/SEPA-L-W.XML.1-1-7-20251210093000.tmp");
    const QStringList others = {out + QStringLiteral("/SEPA-L-W.XML.1-2-7-20251210093000.tmp"),
                                out + QStringLiteral("/SEPA-L-W.XML.2-1-7-20251210093000.tmp")};
    const QStringList left = QStringList(others) << cut;
    for (const QString &f : left) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Document/>");
    }
    xsepa s;
    prepareRun(s, out);
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 6);
    EXPECT_FALSE(QFileInfo::exists(cut));
    for (const QString &f : others)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE value LIKE ?"),
             {QStringLiteral("%Unvollständige SEPA-Datei entfernt%") + QDir::toNativeSeparators(cut) + u'%'}),
        "1");
    EXPECT_EQ(filesOf(out).keys(),
              QStringList({"SEPA-L-E.XML", "SEPA-L-W.XML", "SEPA-L-W.XML.1-2-7-20251210093000.tmp",
                           "SEPA-L-W.XML.2-1-7-20251210093000.tmp"}));
}

// The child of the crash test: one run over the parent's installation.
TEST(SepaRunChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = test::installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 12, 10));
    ctx.setClient(QStringLiteral("K1"), 1);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    setBoChangeLogOn(true);
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    {
        xsepa s;
        prepareRun(s, root + QStringLiteral("/out"));
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        EXPECT_GT(s.nsepaanzahl, 0) << prompter.messages().join(u'\n').toStdString();
    }
    unbindBankKit();
    if (counting) {
        QFile count(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(count.open(QIODevice::WriteOnly | QIODevice::Truncate));
        count.write(QByteArray::number(test::pageWritesSeen()));
    }
}

} // namespace
} // namespace kita
