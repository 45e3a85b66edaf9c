// The export as a unit across processes: two workstations exporting from one client at
// the same time never draw a file, voucher or debtor number twice, and an export killed
// at any of its writes into the client's database leaves the whole result or nothing,
// after which the next export runs through.

#include "data/mandef.h"
#include "data/systables.h"
#include "fees/tests/literalrunfixture.h"
#include "fees/tests/probeexport.h"
#include "support/initestaccess.h"
#include "support/pagewrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class ExportAcrossProcesses : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        QDir().mkpath(out());
        setting("BVExportPfad", Value(out()));
        setting("Dateinummer", Value(qint64(7)));
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;0"), true);
        setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;0"), true);
    }
    QString out() const { return dir.path() + QStringLiteral("/out"); }
    // A child that seeds count runs from first on and exports each; its exit code.
    QProcess *startWorkstation(qint64 first, int count, int write = -1)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_FIRST"), QString::number(first));
        env.insert(QStringLiteral("KITA_CHILD_COUNT"), QString::number(count));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"),
                       QString::number(write) + u':' + clientDir() + QStringLiteral("/DIDI.db"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=ExportWorkstation.DISABLED_Export")});
        return p;
    }
    // Booking lines of every booking file: "voucher;debtor;amount;name".
    QStringList bookings()
    {
        QStringList lines;
        for (const QString &name : QDir(out()).entryList({QStringLiteral("BUC-*.txt")}, QDir::Files)) {
            QFile f(out() + u'/' + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty() && !line.startsWith("Kopf"))
                    lines << QString::fromLatin1(line.trimmed());
        }
        return lines;
    }
};

TEST_F(ExportAcrossProcesses, TwoWorkstationsExportingAtOnceDrawNoNumberTwice)
{
    session.close();
    constexpr int kRuns = 6;
    QList<QProcess *> children{startWorkstation(1000, kRuns), startWorkstation(2000, kRuns)};
    for (QProcess *p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    // One booking file per export, each under a number of its own.
    const QStringList files = QDir(out()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 2 * kRuns) << files.join(u' ').toStdString();
    QSet<QString> vouchers, debtors;
    const QStringList lines = bookings();
    EXPECT_EQ(lines.size(), 4 * kRuns);
    for (const QString &line : lines) {
        vouchers.insert(line.section(u';', 0, 0));
        debtors.insert(line.section(u';', 1, 1));
    }
    EXPECT_EQ(vouchers.size(), 4 * kRuns);
    EXPECT_EQ(debtors.size(), 4 * kRuns);
    EXPECT_FALSE(vouchers.contains(QStringLiteral("0")));
    EXPECT_FALSE(debtors.contains(QStringLiteral("0")));
    EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
              QString::number(7 + 2 * kRuns));
}

TEST_F(ExportAcrossProcesses, AKillAtAnyWriteLeavesTheWholeExportOrNothingAndTheNextOneRuns)
{
    seedRun(db(), 10);
    // What the killed export changes in the database, and its booking file; a file
    // number drawn by a run that died stays drawn (a gap, never a number twice), and
    // a temporary file a killed process left is no file under a booking file's name.
    const auto state = [this] {
        return QStringList{
            GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
            GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
            queryRows(db(), QStringLiteral("SELECT adrnr, extadrnr FROM main.adressen ORDER BY 1"))
                .join(u' '),
            queryRows(db(), QStringLiteral("SELECT bgnr, bzfadnr FROM main.bbeleg ORDER BY 1")).join(u' '),
            queryRows(db(), QStringLiteral("SELECT bpnr, bezahltam FROM main.bpos ORDER BY 1")).join(u' '),
            bookings().join(u' ')}
            .join(QStringLiteral(" / "));
    };
    const QString before = state();
    session.close();
    const QString kept = dir.path() + QStringLiteral("/kept");
    QDir().mkpath(kept);
    ASSERT_TRUE(QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), kept + QStringLiteral("/DIDI.db")));
    const QStringList systemFiles = QDir(systemDir()).entryList({QStringLiteral("*.db")}, QDir::Files);
    for (const QString &f : systemFiles)
        ASSERT_TRUE(QFile::copy(systemDir() + u'/' + f, kept + QStringLiteral("/sys-") + f));
    const auto run = [this](int write) {
        std::unique_ptr<QProcess> p(startWorkstation(0, 1, write));
        const bool ended = p->waitForFinished(120000);
        const int rc = !ended ? -1 : p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p->readAll().toStdString();
        return rc;
    };
    ASSERT_EQ(run(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 2);
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    const QString after = state();
    ASSERT_NE(after, before);
    session.close();

    KilledRun k;
    k.run = run;
    k.restore = [&] {
        session.close();
        restoreKeptDatabase(kept + QStringLiteral("/DIDI.db"), clientDir() + QStringLiteral("/DIDI.db"));
        for (const QString &f : systemFiles)
            restoreKeptDatabase(kept + QStringLiteral("/sys-") + f, systemDir() + u'/' + f);
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
    };
    k.reopen = [this] { ASSERT_TRUE(session.open(clientDir(), systemDir())); };
    k.close = [this] { session.close(); };
    k.state = state;
    k.integrity = [this] { return queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")); };
    expectWholeOrNothingAtEachWrite(k, writes, before, after);
}

// A workstation: its own process and session on the client, seeding and exporting its
// runs one after the other (count 1 with first 0: the run the test seeded).
TEST(ExportWorkstation, DISABLED_Export)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    IniContext ctx(root);
    ctx.setToday(QDate(2026, 3, 20));
    ctx.setNow(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
    ctx.setClient(QStringLiteral("T1"), 5);
    ctx.setPath(Folder::User, root);
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    ASSERT_TRUE(registerClientSchema());
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    const qint64 first = qEnvironmentVariable("KITA_CHILD_FIRST").toLongLong();
    const int count = qEnvironmentVariableIntValue("KITA_CHILD_COUNT");
    for (int i = 0; i < count; ++i) {
        if (first > 0)
            seedRun(session.connection(), first + 2 * i);
        else
            makeCursor(session.connection(), 10);
        ProbeExport e;
        ASSERT_TRUE(e.Init());
        EXPECT_TRUE(e.createexportfile()) << prompter.messages().join(u'\n').toStdString();
    }
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
