// The fee-collection assistant's export killed at each write into its files, inside its
// commit, right after it and after each file it put under its name, on either store; the
// accounting system takes what stands in the folder; then the killed workstation opens the
// client again, or asks for "Export wiederholen" of the run first. Afterwards (after the
// repeat once the next month went through as well) the accounting system holds each file
// of a run that committed exactly once and none of a run that did not; a file it took is told as taken, never
// as missing with the advice to repeat the run; and a repeat that put the waiting files in place stopped
// there.

#include "assistantchild.h"
#include "fees/exportunit.h"
#include "fees/feerunexport.h"
#include "program/xapplkita.h"
#include "program/xmankita.h"
#include "server/mariadbenv.h"

#include <QSet>

namespace kita::test {
namespace {

using namespace assistantchild;

class AssistantKillThenOpen : public AssistantInstallation
{
protected:
    AssistantKillThenOpen() { m_childTest = QStringLiteral("AssistantKillThenOpenChild.DISABLED_Collect"); }

    qint64 runs()
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        const qint64 n = storedCount(QStringLiteral("blauf"));
        session.close();
        return n;
    }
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
    // The other workstation does what is named ("open", "repeat" of the run); what it told
    // the user, a message a line.
    QString act(const QString &what, qint64 run = 0)
    {
        const QString told = dir.path() + QStringLiteral("/told");
        QFile::remove(told);
        m_childEnv.insert(QStringLiteral("KITA_CHILD_ACT"), what);
        m_childEnv.insert(QStringLiteral("KITA_CHILD_RUN"), QString::number(run));
        m_childEnv.insert(QStringLiteral("KITA_CHILD_TOLD"), told);
        EXPECT_EQ(child(kMarch), 0) << what.toStdString();
        m_childEnv.clear();
        QFile f(told);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                           : QStringLiteral("(nothing told)");
    }

    // After the kill at the point, the accounting system takes what stands; then the client
    // is opened (or the repeat asked for), the accounting system takes what stands again,
    // and April goes through.
    void checkKill(const QString &point, bool repeatFirst)
    {
        const QString what = point + (repeatFirst ? QStringLiteral(", repeat") : QStringLiteral(", open"));
        const bool committed = runs() > m_runs;
        // The files the kill left under their names while the run's list still named them.
        QStringList placed;
        if (committed && point.startsWith(QStringLiteral("file-renamed-")))
            for (const QString &name : m_march.keys())
                if (QFileInfo::exists(outFile(name)))
                    placed << name;
        importFiles();
        QString told;
        if (repeatFirst && committed) {
            const qint64 run = lastRun();
            told = act(QStringLiteral("repeat"), run);
            EXPECT_TRUE(told.contains(QStringLiteral("Die Dateien des Laufs ") + QString::number(run)) &&
                        told.contains(QStringLiteral("der Export wird nicht wiederholt.")))
                << what.toStdString() << ": " << told.toStdString();
        } else {
            told = act(QStringLiteral("open"));
        }
        EXPECT_FALSE(told.contains(QStringLiteral("fehlt")) ||
                     told.contains(QStringLiteral("Bitte wiederholen")))
            << what.toStdString() << ": " << told.toStdString();
        for (const QString &name : std::as_const(placed)) {
            EXPECT_TRUE(
                told.contains(name + QStringLiteral("' wurde abgelegt und liegt nicht mehr im "
                                                    "Exportordner (von der Buchhaltung übernommen).")))
                << what.toStdString() << ": " << name.toStdString() << " in " << told.toStdString();
        }
        importFiles();
        if (!repeatFirst) {
            // Right after the open: the accounting system holds each file of a committed
            // run once and nothing else; of a run that did not commit only temporaries are
            // left, for the next export to remove. (The open also sets up what the client
            // lacks of the program's defaults, which the next month's run here would not
            // bill: the files are checked before it.)
            const QMap<QString, QByteArray> now = folder(true);
            QMap<QString, QByteArray> delivered;
            for (auto it = now.begin(); it != now.end(); ++it)
                if (!temporary(it.key()))
                    delivered.insert(it.key().section(u'/', -1), it.value());
            if (committed) {
                EXPECT_EQ(delivered, m_march) << what.toStdString();
                EXPECT_EQ(delivered.size(), now.size()) << what.toStdString() << ": a temporary is left";
            } else {
                EXPECT_TRUE(delivered.isEmpty()) << what.toStdString();
            }
            return;
        }
        ASSERT_EQ(child(kApril), 0) << what.toStdString();
        importFiles();
        const QMap<QString, QByteArray> now = folder(true);
        QSet<QByteArray> contents;
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_FALSE(temporary(it.key())) << what.toStdString() << ": " << it.key().toStdString();
            EXPECT_FALSE(contents.contains(it.value()))
                << what.toStdString() << ": " << it.key().toStdString() << " is a second copy";
            contents.insert(it.value());
        }
        int ofMarch = 0;
        for (const QByteArray &content : std::as_const(m_march))
            ofMarch += contents.contains(content) ? 1 : 0;
        EXPECT_EQ(ofMarch, committed ? m_march.size() : 0) << what.toStdString();
        EXPECT_EQ(now.size(), (committed ? m_march.size() : 0) + m_aprilFiles) << what.toStdString();
    }

    void run(const KillCase &c)
    {
        prepare(c);
        if (HasFatalFailure())
            return;
        m_runs = runs();
        ASSERT_EQ(child(kMarch), 0);
        m_march = folder();
        ASSERT_GE(m_march.size(), 2) << "the case puts two files in place";
        importFiles();
        ASSERT_EQ(child(kApril), 0);
        m_aprilFiles = int(folder().size());
        for (const QByteArray &content : folder())
            ASSERT_FALSE(std::find(m_march.begin(), m_march.end(), content) != m_march.end())
                << "April writes a file of March's";
        // Each write into an export file, until March writes no more: nothing committed.
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 1000);
            restore();
            const QString point = QStringLiteral("file-write-%1").arg(n);
            const int rc = child(kMarch, point);
            if (rc == 0)
                break;
            ASSERT_EQ(rc, 86) << point.toStdString();
            checkKill(point, false);
            if (HasFatalFailure())
                return;
        }
        // Inside the commit, between the commit and the first rename (on the server between
        // its two commits) and after each rename; the committed ones once more with the
        // repeat asked for first.
        QStringList points{QStringLiteral("exportunit-committing"), QStringLiteral("exportunit-committed")};
        if (onServer())
            points << QStringLiteral("exportunit-commit-1");
        for (int n = 1; n <= m_march.size(); ++n)
            points << QStringLiteral("file-renamed-%1").arg(n);
        for (const bool repeatFirst : {false, true}) {
            for (const QString &point : std::as_const(points)) {
                if (repeatFirst && point == u"exportunit-committing")
                    continue;
                restore();
                ASSERT_EQ(child(kMarch, point), 86) << point.toStdString();
                checkKill(point, repeatFirst);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    const QDate kMarch{2025, 3, 20};
    const QDate kApril{2025, 4, 20};
    qint64 m_runs = 0;
    QMap<QString, QByteArray> m_march;
    int m_aprilFiles = 0;
};

TEST_P(AssistantKillThenOpen, Sage)
{
    run(killCase(QStringLiteral("SAGE")));
}

// The assistant itself finds the waiting set: March killed after its commit (before or after
// its first file went under its name), then April collected at once, without an open in
// between. March's files go in place once and the user reads so once; April's are written.
TEST_P(AssistantKillThenOpen, TheNextMonthsAssistantPlacesTheWaitingSetOnceAndSaysSo)
{
    prepare(killCase(QStringLiteral("SAGE")));
    if (HasFatalFailure())
        return;
    m_runs = runs();
    ASSERT_EQ(child(kMarch), 0);
    m_march = folder();
    importFiles();
    ASSERT_EQ(child(kApril), 0);
    m_aprilFiles = int(folder().size());
    for (const char *point : {"exportunit-committed", "file-renamed-1"}) {
        SCOPED_TRACE(point);
        restore();
        ASSERT_EQ(child(kMarch, QString::fromLatin1(point)), 86);
        ASSERT_EQ(runs(), m_runs + 1);
        const qint64 run = lastRun();
        const QString toldFile = dir.path() + QStringLiteral("/told");
        QFile::remove(toldFile);
        m_childEnv.insert(QStringLiteral("KITA_CHILD_TOLD"), toldFile);
        ASSERT_EQ(child(kApril), 0);
        m_childEnv.clear();
        QFile f(toldFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList told = QString::fromUtf8(f.readAll()).split(u'\n');
        EXPECT_EQ(told.filter(QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                              QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: "))
                      .size(),
                  1)
            << told.join(u'\n').toStdString();
        importFiles();
        const QMap<QString, QByteArray> now = folder(true);
        QSet<QByteArray> contents;
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_FALSE(temporary(it.key())) << it.key().toStdString();
            EXPECT_FALSE(contents.contains(it.value())) << it.key().toStdString() << " is a second copy";
            contents.insert(it.value());
        }
        for (auto it = m_march.begin(); it != m_march.end(); ++it)
            EXPECT_TRUE(contents.contains(it.value())) << it.key().toStdString() << " was not delivered";
        EXPECT_EQ(now.size(), m_march.size() + m_aprilFiles);
    }
}

// The exported run's repeat, by the marked run's road and by the period's, killed inside its
// commit, right after it and after its first file went under its name; then the client
// opened. The first set stands once; the repeat's set stands once when its commit went
// through and not at all when it did not, numbered next after the first (no number twice,
// none left out); a committed repeat leaves no temporary.
TEST_P(AssistantKillThenOpen, ARepeatKilledOnTheWayLeavesEachCommittedSetOnce)
{
    prepare(killCase(QStringLiteral("SAGE")));
    if (HasFatalFailure())
        return;
    const struct
    {
        const char *road;
        const char *point;
        bool committed;
    } cases[] = {{"repeat", "exportunit-committing", false}, {"repeat", "exportunit-committed", true},
                 {"repeat", "file-renamed-1", true},         {"period", "exportunit-committing", false},
                 {"period", "exportunit-committed", true},   {"period", "file-renamed-1", true}};
    // The files of the export folder, without the repeat's protocol and sums; with temporaries,
    // only those (a run that did not commit leaves its own for the next export to remove).
    const auto names = [this](bool temporaries = false) {
        QStringList out;
        for (const QString &name : QDir(outDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!name.startsWith(QStringLiteral("batchbexp")) && temporary(name) == temporaries)
                out << name;
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", " + c.point);
        restore();
        ASSERT_EQ(child(kMarch), 0);
        const QStringList first = names();
        ASSERT_FALSE(first.isEmpty());
        const qint64 run = lastRun();
        m_childEnv.insert(QStringLiteral("KITA_CHILD_ACT"), QString::fromLatin1(c.road));
        m_childEnv.insert(QStringLiteral("KITA_CHILD_RUN"), QString::number(run));
        ASSERT_EQ(child(kMarch, QString::fromLatin1(c.point)), 86);
        m_childEnv.clear();
        const QString told = act(QStringLiteral("open"));
        QStringList want = first;
        if (c.committed)
            for (const QString &name : first)
                want << QString(name).replace(QStringLiteral("-1."), QStringLiteral("-2."));
        want.sort();
        EXPECT_EQ(names(), want) << told.toStdString();
        if (c.committed) {
            EXPECT_EQ(names(true), QStringList()) << told.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantKillThenOpen, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// Installations sharing one server: each takes the export lock of its own database. The
// run killed after its commit has its files placed when its client opens while another
// installation exports; while a workstation of its own installation exports, the open says
// that they wait, and the next open places them.
class KillThenOpenBesideAnotherInstallation : public AssistantKillThenOpen
{
protected:
    // A connection holding the export lock of the database, as an export there holds it: the
    // name every workstation of that installation takes, written out as the program names it.
    std::unique_ptr<OdbcConnection> exporting(const QString &connection)
    {
        auto c = std::make_unique<OdbcConnection>();
        EXPECT_TRUE(c->open(connection)) << c->lastError().toStdString();
        const QString db = c->selectValue(QStringLiteral("SELECT DATABASE()")).toString();
        EXPECT_FALSE(db.isEmpty());
        const QString name = QStringLiteral("kita.beitragsexport.") + db.toLower();
        EXPECT_EQ(c->selectValue(QStringLiteral("SELECT GET_LOCK(?, 0)"), {Value(name)}).toInt(), 1);
        return c;
    }
    QStringList waiting() const
    {
        QStringList out;
        for (const QString &name : folder().keys())
            if (temporary(name))
                out << name;
        return out;
    }
};

TEST_P(KillThenOpenBesideAnotherInstallation, TheClientOpenPlacesItsFilesOrSaysTheyWait)
{
    prepare(killCase(QStringLiteral("SAGE")));
    m_runs = runs();
    ASSERT_EQ(child(kMarch, QStringLiteral("exportunit-committed")), 86);
    ASSERT_EQ(runs(), m_runs + 1);
    ASSERT_FALSE(waiting().isEmpty());
    {
        kita::testing::ScratchDatabase other(QStringLiteral("andere"));
        ASSERT_TRUE(other.ok()) << other.reason().toStdString();
        const auto lock = exporting(other.connectionString());
        const QString told = act(QStringLiteral("open"));
        EXPECT_EQ(waiting(), QStringList()) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("liegen noch nicht"))) << told.toStdString();
    }
    restore();
    ASSERT_EQ(child(kMarch, QStringLiteral("exportunit-committed")), 86);
    const QStringList left = waiting();
    ASSERT_FALSE(left.isEmpty());
    // A server numbers the run anew after the restore.
    const qint64 run = lastRun();
    {
        const auto lock = exporting(odbc->cconnstring);
        const QString told = act(QStringLiteral("open"));
        EXPECT_EQ(waiting(), left);
        EXPECT_TRUE(
            told.contains(QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                          QStringLiteral(" liegen noch nicht im Exportordner; sie werden beim nächsten "
                                         "Export oder Öffnen abgelegt.")))
            << told.toStdString();
    }
    const QString told = act(QStringLiteral("open"));
    EXPECT_EQ(waiting(), QStringList()) << told.toStdString();
    EXPECT_EQ(folder().size(), left.size());
}

INSTANTIATE_TEST_SUITE_P(Store, KillThenOpenBesideAnotherInstallation, ::testing::Values(Backend::MariaDb),
                         backendName);

// The other workstation: the month collected through the assistant (with KITA_CRASH_AT it
// dies on the way), or the client opened as the program opens it, or the run's repeat, or
// the repeated export of March's period.
TEST(AssistantKillThenOpenChild, DISABLED_Collect)
{
    const QString act = qEnvironmentVariable("KITA_CHILD_ACT");
    if (act == u"open") {
        runAsOtherWorkstation([] {
            xapplkita app;
            app.man->afteropen();
        });
    } else if (act == u"repeat") {
        runAsOtherWorkstation([] {
            repeatLaufAbrechnung(qEnvironmentVariable("KITA_CHILD_RUN"), false,
                                 qEnvironmentVariable("KITA_CHILD_OUT"));
        });
    } else if (act == u"period") {
        runAsOtherWorkstation(
            [] { batchLaufAbrechnung(2025, 3, 3, false, false, qEnvironmentVariable("KITA_CHILD_OUT")); });
    } else {
        runAsOtherWorkstation();
    }
}

} // namespace
} // namespace kita::test
