// The file number of the fee export when the assistant's export is killed before its
// commit, on either store: the number drawn is recorded beside the group ini before it is
// written back, and the next export gives back a number no file carries while the counter
// still stands right after it, so that the cash system gets its files without a gap and no
// number twice; a counter moved on meanwhile keeps the gap, and the change log and the
// user are told which number was not delivered.

#include "app/xprofile.h"
#include "assistantchild.h"
#include "support/initestaccess.h"

#include <QSysInfo>

namespace kita::test {
namespace {

using namespace assistantchild;

class AssistantFileNumber : public AssistantInstallation
{
protected:
    AssistantFileNumber() { m_childTest = QStringLiteral("AssistantFileNumberChild.DISABLED_Collect"); }

    void SetUp() override
    {
        AssistantInstallation::SetUp();
        if (stopped())
            return;
        prepare(killCase(QStringLiteral("HKR")));
        m_runs = runs();
    }
    QString groupIni() const { return inis.filePath(QStringLiteral("group.ini")); }
    QString counter() const
    {
        return IniTestAccess::readValue(groupIni(), QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"));
    }
    // The records of numbers drawn by exports that have not ended.
    QStringList records() const
    {
        QStringList out;
        for (const QString &f :
             QDir(inis.path())
                 .entryList({QStringLiteral("group.ini.dateinummer-*")}, QDir::Files | QDir::Hidden))
            if (!f.endsWith(QStringLiteral(".lock")) && !f.contains(QStringLiteral(".~")))
                out << f;
        return out;
    }
    // The cash system's files under their names, here and taken by the accounting system.
    QStringList delivered() const
    {
        QStringList out;
        for (const QString &name : folder(true).keys())
            if (name.contains(QStringLiteral("STKIA")) && !temporary(name))
                out << name.section(u'/', -1);
        out.sort();
        return out;
    }
    qint64 runs()
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        const qint64 n = storedCount(QStringLiteral("blauf"));
        session.close();
        return n;
    }
    QStringList logged(const QString &title)
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        QStringList out;
        for (const QString &v :
             storedRows(QStringLiteral("SELECT value FROM %1 WHERE type = 'EXPORT' ORDER BY idnr")
                            .arg(table(QStringLiteral("chlog")))))
            if (v.contains(title))
                out << v;
        session.close();
        return out;
    }
    // March killed before its export's commit: the number drawn stands recorded.
    void killMarch()
    {
        ASSERT_EQ(child(kMarch, QStringLiteral("exportunit-committing")), 86);
        EXPECT_EQ(runs(), m_runs) << "the kill fell before the run's commit";
        EXPECT_EQ(delivered(), QStringList());
        EXPECT_EQ(counter(), QStringLiteral("2")) << "number 1 was drawn and written back at once";
        EXPECT_EQ(records().size(), 1) << records().join(u',').toStdString();
    }

    const QDate kMarch{2025, 3, 20};
    const QDate kApril{2025, 4, 20};
    qint64 m_runs = 0;
};

TEST_P(AssistantFileNumber, ANumberDrawnByAnExportKilledBeforeItsCommitIsGivenBackByTheNextStart)
{
    ASSERT_EQ(counter(), QString()) << "the first file gets number 1";
    killMarch();
    if (HasFatalFailure())
        return;
    // The next start, March again: its file carries the number no file got, none is left out.
    ASSERT_EQ(child(kMarch), 0);
    EXPECT_EQ(delivered(), QStringList{"STKIA001"});
    EXPECT_EQ(counter(), QStringLiteral("2"));
    EXPECT_EQ(records(), QStringList());
    EXPECT_EQ(logged(QStringLiteral("Dateinummer zurückgegeben")).size(), 1);
    importFiles();
    ASSERT_EQ(child(kApril), 0);
    EXPECT_EQ(delivered(), (QStringList{"STKIA001", "STKIA002"}));
}

TEST_P(AssistantFileNumber, AfterAKillAnotherWorkstationsExportAndTheNextStartDrawNoNumberTwice)
{
    killMarch();
    if (HasFatalFailure())
        return;
    // Another workstation exports first: it gives the number back and takes it itself.
    ASSERT_EQ(child(kMarch), 0);
    EXPECT_EQ(delivered(), QStringList{"STKIA001"});
    importFiles();
    // The killed workstation's next start reaches the export page, then April goes.
    ASSERT_EQ(child(kApril, QString(), -1, 8), 0);
    EXPECT_EQ(counter(), QStringLiteral("2")) << "nothing given back twice";
    ASSERT_EQ(child(kApril), 0);
    EXPECT_EQ(delivered(), (QStringList{"STKIA001", "STKIA002"}));
    EXPECT_EQ(counter(), QStringLiteral("3"));
    EXPECT_EQ(records(), QStringList());
}

TEST_P(AssistantFileNumber, ACounterMovedOnMeanwhileKeepsTheGapAndTellsWhichNumberWasNotDelivered)
{
    killMarch();
    if (HasFatalFailure())
        return;
    // Set on meanwhile (by hand in the ini editor): number 1 can no longer be given back.
    ASSERT_TRUE(ini::writeValue(groupIni(), QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"),
                                QStringLiteral("5")));
    ASSERT_EQ(child(kMarch), 0);
    EXPECT_EQ(delivered(), QStringList{"STKIA005"});
    EXPECT_EQ(counter(), QStringLiteral("6"));
    EXPECT_EQ(records(), QStringList());
    const QStringList told = logged(QStringLiteral("Dateinummer nicht geliefert"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral(
        "Die Dateinummer 1 wurde nicht geliefert: Ein Beitragsexport, der sie gezogen hatte, "
        "wurde vor seinem Abschluss abgebrochen, und die Dateinummer steht inzwischen auf 5.")))
        << told.first().toStdString();
}

// Killed while its record was written, before the number was written back: the next start
// removes what the record left and draws the same number.
TEST_P(AssistantFileNumber, AKillWhileTheNumberIsRecordedLeavesNothingTheNextStartKeeps)
{
    const auto temporaries = [this] {
        return QDir(inis.path())
            .entryList({QStringLiteral("group.ini.dateinummer-*.~*")}, QDir::Files | QDir::Hidden);
    };
    // The write into the files of the export at which the record's own write stands.
    for (int n = 1; temporaries().isEmpty(); ++n) {
        ASSERT_LT(n, 40) << "no kill fell into the record's write";
        restore();
        ASSERT_EQ(child(kMarch, QStringLiteral("file-write-%1").arg(n)), 86) << n;
    }
    EXPECT_EQ(runs(), m_runs);
    EXPECT_EQ(counter(), QString()) << "killed before the number was written back";
    EXPECT_EQ(records(), QStringList());
    ASSERT_EQ(child(kMarch), 0);
    EXPECT_EQ(delivered(), QStringList{"STKIA001"});
    EXPECT_EQ(
        QDir(inis.path()).entryList({QStringLiteral("group.ini.dateinummer-*")}, QDir::Files | QDir::Hidden),
        QStringList());
}

// The workstation that died ran on another machine: the locks of its records name that
// machine, and a lock written there never goes stale here. Killed at each write into the
// export's files, inside its commit and right after it, then this workstation collects: a
// number drawn by a run that never committed is given back, one that went with its run's
// files stays theirs; no number is drawn twice, none is left out.
TEST_P(AssistantFileNumber, AWorkstationKilledOnAnotherMachineLeavesNoGapAndNoNumberTwice)
{
    // The locks the killed workstation left, as written on its machine.
    const auto fromAnotherMachine = [this] {
        for (const QString &name :
             QDir(inis.path())
                 .entryList({QStringLiteral("group.ini.dateinummer-*.lock")}, QDir::Files | QDir::Hidden)) {
            QFile f(inis.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            ASSERT_GE(lines.size(), 3) << name.toStdString();
            lines[2] = "arbeitsplatz-a";
            for (qsizetype i = 3; i < lines.size(); ++i)
                if (!lines.at(i).isEmpty())
                    lines[i] = "0f0e0d0c0b0a09080706050403020100";
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(lines.join('\n'));
        }
    };
    // Killed at the point; then the next export here: March again when it did not commit,
    // else April. False once March ran through without a kill.
    const auto killedAt = [&](const QString &point) {
        restore();
        const int rc = child(kMarch, point);
        if (rc == 0)
            return false;
        EXPECT_EQ(rc, 86) << point.toStdString();
        const bool committed = runs() > m_runs;
        fromAnotherMachine();
        EXPECT_EQ(child(committed ? kApril : kMarch), 0) << point.toStdString();
        EXPECT_EQ(delivered(), committed ? (QStringList{"STKIA001", "STKIA002"}) : QStringList{"STKIA001"})
            << point.toStdString();
        EXPECT_EQ(counter(), committed ? QStringLiteral("3") : QStringLiteral("2")) << point.toStdString();
        EXPECT_EQ(QDir(inis.path())
                      .entryList({QStringLiteral("group.ini.dateinummer-*")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << point.toStdString();
        return true;
    };
    int n = 1;
    while (killedAt(QStringLiteral("file-write-%1").arg(n)) && !HasFailure())
        ASSERT_LT(++n, 200);
    EXPECT_GT(n, 1);
    for (const char *point : {"exportunit-committing", "exportunit-committed"}) {
        EXPECT_TRUE(killedAt(QString::fromLatin1(point))) << point;
    }
}

// A workstation killed before its commit whose record's lock this machine cannot tell as its
// own: written on another machine of another host name, or on one of the same host name (an
// image copied between machines, a default name such as "BUERO") with a process number that
// runs here. Inside the export lock no other unit runs: the next export settles the record
// and gives the number back.
TEST_P(AssistantFileNumber, ARecordOfAnotherMachineIsSettledWhateverItsHostName)
{
    const struct
    {
        const char *what;
        QByteArray host;
    } cases[] = {{"another host name", "arbeitsplatz-a"},
                 {"the same host name", QSysInfo::machineHostName().toUtf8()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        killMarch();
        if (HasFatalFailure())
            return;
        for (const QString &name :
             QDir(inis.path())
                 .entryList({QStringLiteral("group.ini.dateinummer-*.lock")}, QDir::Files | QDir::Hidden)) {
            QFile f(inis.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            ASSERT_GE(lines.size(), 4) << name.toStdString();
            lines[0] = "1"; // a process that runs here
            lines[2] = c.host;
            lines[3] = "0f0e0d0c0b0a09080706050403020100";
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(lines.join('\n'));
        }
        ASSERT_EQ(child(kMarch), 0);
        EXPECT_EQ(delivered(), QStringList{"STKIA001"});
        EXPECT_EQ(counter(), QStringLiteral("2"));
        EXPECT_EQ(QDir(inis.path())
                      .entryList({QStringLiteral("group.ini.dateinummer-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(logged(QStringLiteral("Dateinummer nicht geliefert")), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantFileNumber, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The other workstation: the month of the day given collected through the assistant; with
// KITA_CRASH_AT it dies on the way.
TEST(AssistantFileNumberChild, DISABLED_Collect)
{
    runAsOtherWorkstation();
}

} // namespace
} // namespace kita::test
