// The fee-collection assistant's export cut off by a kill: a second program on the
// installation bills March through the assistant's export step and is killed at each write
// into an export file, after each file it puts under its name, inside its commit, right after its commit and
// at page writes of the client's database (on SQLite), on either store; then April is billed the same way.
// Afterwards March has all its files (it committed) or none (it did not), no file of a run that did not
// commit is left, no two files are the same and no temporary file is left behind; once the next
// start has put a committed run's files under their names, the run record and the question
// before the month is billed again name exactly those files.

#include "assistantchild.h"
#include "fees/feerunexport.h"
#include "fees/feerunreset.h"
#include "io/logfiles.h"

#include <QSet>

namespace kita::test {
namespace {

using namespace assistantchild;

class AssistantExportKill : public AssistantInstallation
{
protected:
    AssistantExportKill() { m_childTest = QStringLiteral("AssistantExportChild.DISABLED_Collect"); }

    // The batch mode writes its protocols into the register of the protocols, the server's
    // on a server.
    QStringList serverTables() const override
    {
        registerLogFilesTable();
        QStringList t = AssistantInstallation::serverTables();
        if (isServerTable(QStringLiteral("logfiles")))
            t << QStringLiteral("logfiles");
        return t;
    }

    // The runs and billed positions of the client, and the counters the export keeps.
    QString state()
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        const auto rows = [this](const QString &sql) {
            return storedRows(QString(sql)
                                  .replace(QStringLiteral("%blauf"), table(QStringLiteral("blauf")))
                                  .replace(QStringLiteral("%bpos"), table(QStringLiteral("bpos")))
                                  .replace(QStringLiteral("%sysmpr"), table(QStringLiteral("sysmpr")))
                                  .replace(QStringLiteral("%bbeleg"), table(QStringLiteral("bbeleg"))))
                .join(u',');
        };
        const QString s =
            rows(QStringLiteral("SELECT count(*) FROM %blauf")) + u'/' +
            rows(QStringLiteral("SELECT count(*) FROM %bpos WHERE abrlaufnr > 0")) + u'/' +
            rows(QStringLiteral(
                "SELECT defkey, deftext FROM %sysmpr WHERE defkey NOT LIKE 'ABLAGE-%' ORDER BY "
                "defkey")) +
            // The vouchers by their payers' debtor numbers: a server gives new rows keys
            // past those of a run rolled back.
            u'/' + rows(QStringLiteral("SELECT bzfadnr, count(*) FROM %bbeleg GROUP BY bzfadnr ORDER BY 1"));
        session.close();
        return s;
    }

    // The newest fee run of the client.
    qint64 lastRun()
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        const qint64 run =
            storedRows(QStringLiteral("SELECT max(blnr) FROM ") + table(QStringLiteral("blauf")))
                .value(0)
                .toLongLong();
        session.close();
        return run;
    }

    // Once the next start has put a committed run's files under their names, its run record
    // names exactly the files that stand there, and the question before the month is billed
    // again names each of them: the accounting system holds them all.
    void expectTheRunNamesItsFiles(const QString &point, qint64 run)
    {
        QStringList standing;
        for (const QString &name : folder().keys())
            if (!temporary(name))
                standing << name;
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        QStringList noted;
        for (const QString &f : deliveredfiles(run))
            noted << QFileInfo(f).fileName();
        const QString question = deliveredquestion(run);
        session.close();
        std::sort(standing.begin(), standing.end());
        std::sort(noted.begin(), noted.end());
        EXPECT_EQ(noted, standing) << point.toStdString() << ": run " << run;
        for (const QString &name : std::as_const(standing)) {
            EXPECT_TRUE(question.contains(name))
                << point.toStdString() << ": " << name.toStdString() << " not in " << question.toStdString();
        }
    }

    // March killed at the point (rc its exit code), then April collected: the checks of
    // the file's head.
    // With committedAt 1 the kill must have fallen after the run's rows were committed, with
    // 0 before, with -1 either.
    void checkKill(const QString &point, int rc, int committedAt = -1)
    {
        EXPECT_EQ(rc, 86) << point.toStdString();
        const QString cut = state();
        const bool committed = cut == m_after;
        EXPECT_TRUE(committed || cut == m_before) << point.toStdString() << ": " << cut.toStdString();
        if (committedAt >= 0) {
            EXPECT_EQ(committed, committedAt == 1) << point.toStdString() << ": the kill fell elsewhere";
        }
        // Until its commit no file of the run is under its name.
        if (!committed) {
            for (const QString &name : folder().keys()) {
                EXPECT_TRUE(temporary(name)) << point.toStdString() << ": " << name.toStdString();
            }
        }
        // The next start of the assistant finishes what a run killed after its commit left
        // before the export page shows the next file number; the accounting system takes
        // March's files, then April goes through (and removes what a run killed before
        // its commit left).
        if (committed) {
            const qint64 march = lastRun();
            ASSERT_EQ(child(kApril, QString(), -1, 8), 0) << point.toStdString();
            expectTheRunNamesItsFiles(point, march);
        }
        importFiles();
        ASSERT_EQ(child(kApril), 0) << point.toStdString();
        const QMap<QString, QByteArray> now = folder(true);
        QSet<QByteArray> contents;
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_FALSE(temporary(it.key())) << point.toStdString() << ": " << it.key().toStdString();
            EXPECT_FALSE(contents.contains(it.value()) && !m_shared.contains(it.value()))
                << point.toStdString() << ": " << it.key().toStdString() << " is a second copy";
            contents.insert(it.value());
        }
        // March's files, wherever they are now.
        int ofMarch = 0;
        for (auto it = m_march.begin(); it != m_march.end(); ++it) {
            // A file that is the same each month (the mandates, the master data) tells no run.
            if (m_shared.contains(it.value()))
                continue;
            const bool there = now.value(it.key()) == it.value() ||
                               now.value(QStringLiteral("imported/") + it.key()) == it.value();
            if (there)
                ++ofMarch;
            else if (committed)
                ADD_FAILURE() << point.toStdString() << ": March's " << it.key().toStdString()
                              << " is missing or differs";
        }
        EXPECT_EQ(ofMarch, committed ? m_march.size() - m_sharedInMarch : 0) << point.toStdString();
        EXPECT_EQ(now.size(), (committed ? m_march.size() : 0) + m_aprilFiles) << point.toStdString();
    }

    void run(const KillCase &c)
    {
        prepare(c);
        if (HasFatalFailure())
            return;
        m_before = state();
        // The reference: March whole, then April.
        ASSERT_EQ(child(kMarch), 0);
        m_march = folder();
        ASSERT_FALSE(m_march.isEmpty());
        for (const QString &name : m_march.keys())
            ASSERT_FALSE(temporary(name)) << name.toStdString();
        m_after = state();
        ASSERT_NE(m_after, m_before);
        importFiles();
        ASSERT_EQ(child(kApril), 0);
        const QMap<QString, QByteArray> april = folder();
        m_aprilFiles = int(april.size());
        for (const QByteArray &content : april)
            if (std::find(m_march.begin(), m_march.end(), content) != m_march.end())
                m_shared.insert(content);
        m_sharedInMarch = 0;
        for (const QByteArray &content : std::as_const(m_march))
            m_sharedInMarch += m_shared.contains(content) ? 1 : 0;
        ASSERT_GT(m_aprilFiles, 0);
        // Each write into an export file, until March writes no more.
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 1000);
            restore();
            const QString point = QStringLiteral("file-write-%1").arg(n);
            const int rc = child(kMarch, point);
            if (rc == 0)
                break;
            checkKill(point, rc);
        }
        // Inside the export's commit (its list written, nothing committed yet), between its
        // COMMIT and its first rename, and after each file put under its name: the kills
        // fall in the export's own unit, so that the run's rows are there or not as the
        // point says.
        QList<std::pair<QString, int>> points{{QStringLiteral("exportunit-committing"), 0},
                                              {QStringLiteral("exportunit-committed"), 1}};
        // On the server the run's rows commit on the server first, the session's cursors
        // after them: a kill between the two.
        if (onServer())
            points.append({QStringLiteral("exportunit-commit-1"), 1});
        for (const auto &[point, committedAt] : points) {
            restore();
            checkKill(point, child(kMarch, point), committedAt);
        }
        for (int n = 1; n <= m_march.size(); ++n) {
            const QString point = QStringLiteral("file-renamed-%1").arg(n);
            restore();
            checkKill(point, child(kMarch, point), 1);
        }
        // Page writes into the client's database, the commit's among them.
        if (onServer())
            return;
        restore();
        ASSERT_EQ(child(kMarch, QString(), 0), 0);
        const int writes = countedPageWrites(dir.path());
        ASSERT_GT(writes, 0);
        for (int w = 1; w <= writes; ++w) {
            restore();
            checkKill(u'#' + QString::number(w), child(kMarch, QString(), w));
        }
    }

    const QDate kMarch{2025, 3, 20};
    const QDate kApril{2025, 4, 20};
    QString m_before, m_after;
    QMap<QString, QByteArray> m_march;
    int m_aprilFiles = 0;
    QSet<QByteArray> m_shared; // contents March and April both write
    qsizetype m_sharedInMarch = 0;
};

TEST_P(AssistantExportKill, Datev)
{
    run(killCase(QStringLiteral("DATEV")));
}

TEST_P(AssistantExportKill, Sage)
{
    run(killCase(QStringLiteral("SAGE")));
}

TEST_P(AssistantExportKill, Varial)
{
    run(killCase(QStringLiteral("VARIAL")));
}

TEST_P(AssistantExportKill, Hkr)
{
    run(killCase(QStringLiteral("HKR")));
}

TEST_P(AssistantExportKill, City)
{
    run(killCase(QStringLiteral("CITYNT")));
}

// March killed after its export committed, its set waiting under temporary names; straight after
// the restart, without the client opened first, the user takes a road into the export: the
// period's export or "Export wiederholen" of March's run, or April billed in the batch mode over
// the clients of the group ("Alle Mandanten abrechnen"). The road puts the waiting set in place
// and says so once; March is not written a second time, and the accounting system holds each of
// March's files once (and April's, where the road bills April).
TEST_P(AssistantExportKill, ARoadStraightAfterTheRestartPlacesTheWaitingSetOnceAndWritesItNoMore)
{
    // A second client of the group offers the batch mode; the client manager cannot open it
    // here, and the batch passes it over.
    ASSERT_TRUE(
        fixture.insert("sysman", {{QStringLiteral("mannr"), Value(qint64(6))},
                                  {QStringLiteral("id"), Value(QStringLiteral("K06"))},
                                  {QStringLiteral("name"), Value(QStringLiteral("Kita Zaunkönig"))},
                                  {QStringLiteral("einrichtng"), Value(QStringLiteral("Kita Zaunkönig"))}}))
        << fixture.error.toStdString();
    prepare(killCase(QStringLiteral("SAGE")));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(child(kMarch), 0);
    m_march = folder();
    ASSERT_FALSE(m_march.isEmpty());
    importFiles();
    ASSERT_EQ(child(kApril), 0);
    const QMap<QString, QByteArray> april = folder();
    ASSERT_FALSE(april.isEmpty());
    const struct
    {
        const char *road;
        const char *point;
    } cases[] = {{"period", "exportunit-committed"},
                 {"period", "file-renamed-1"},
                 {"repeat", "exportunit-committed"},
                 {"repeat", "file-renamed-1"},
                 {"batch", "exportunit-committed"}};
    for (const auto &c : cases) {
        const std::string where = std::string(c.road) + ", " + c.point;
        SCOPED_TRACE(where);
        restore();
        ASSERT_EQ(child(kMarch, QString::fromLatin1(c.point)), 86);
        const qint64 run = lastRun();
        importFiles();
        const bool billsApril = qstrcmp(c.road, "batch") == 0;
        const QString toldFile = dir.path() + QStringLiteral("/told");
        QFile::remove(toldFile);
        m_childEnv.insert(QStringLiteral("KITA_CHILD_ACT"), QString::fromLatin1(c.road));
        m_childEnv.insert(QStringLiteral("KITA_CHILD_RUN"), QString::number(run));
        m_childEnv.insert(QStringLiteral("KITA_CHILD_TOLD"), toldFile);
        ASSERT_EQ(child(billsApril ? kApril : kMarch), 0);
        m_childEnv.clear();
        QFile f(toldFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList told = QString::fromUtf8(f.readAll()).split(u'\n');
        const QString placed = QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                               QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: ");
        // Told once each: the run's files put in place (and not written again), and a file the
        // accounting system took before; nothing else.
        EXPECT_EQ(told.filter(placed).size(), 1) << told.join(u'\n').toStdString();
        if (!billsApril) {
            EXPECT_EQ(told.filter(QStringLiteral("der Export wird nicht wiederholt.")).size(), 1)
                << told.join(u'\n').toStdString();
        }
        EXPECT_EQ(QSet<QString>(told.begin(), told.end()).size(), told.size())
            << told.join(u'\n').toStdString();
        for (const QString &line : told) {
            EXPECT_TRUE(
                line.startsWith(placed) ||
                line.endsWith(QStringLiteral("' wurde abgelegt und liegt nicht mehr im Exportordner (von "
                                             "der Buchhaltung übernommen).")))
                << line.toStdString();
        }
        // The repeated exports' protocols and sums are the user's to read.
        for (const QString &name : QDir(outDir()).entryList({QStringLiteral("batchbexp*")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(outFile(name))) << name.toStdString();
        importFiles();
        QMap<QByteArray, int> held;
        const QMap<QString, QByteArray> now = folder(true);
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_FALSE(temporary(it.key())) << where << ": " << it.key().toStdString();
            ++held[it.value()];
        }
        QMap<QByteArray, int> want;
        for (const QByteArray &content : std::as_const(m_march))
            ++want[content];
        if (billsApril)
            for (const QByteArray &content : april)
                ++want[content];
        EXPECT_EQ(held, want) << where << ": " << QStringList(now.keys()).join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantExportKill, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The other workstation: the installation of the parent's test, the month of the day given
// collected through the assistant; with KITA_CRASH_AT or KITA_CRASH_WRITE it dies on the way.
// KITA_CHILD_ACT names another road: "repeat" of the run KITA_CHILD_RUN, the export of March's
// "period", or the month collected in the "batch" mode over the clients of the group.
TEST(AssistantExportChild, DISABLED_Collect)
{
    const QString act = qEnvironmentVariable("KITA_CHILD_ACT");
    if (act == u"repeat") {
        runAsOtherWorkstation([] {
            repeatLaufAbrechnung(qEnvironmentVariable("KITA_CHILD_RUN"), false,
                                 qEnvironmentVariable("KITA_CHILD_OUT"));
        });
    } else if (act == u"period") {
        runAsOtherWorkstation(
            [] { batchLaufAbrechnung(2025, 3, 3, false, false, qEnvironmentVariable("KITA_CHILD_OUT")); });
    } else {
        runAsOtherWorkstation(nullptr, act == u"batch");
    }
}

} // namespace
} // namespace kita::test
