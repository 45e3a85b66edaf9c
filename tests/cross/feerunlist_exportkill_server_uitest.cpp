// The roads into an export unit, cut off by a kill: a second program on the installation
// exports March's run again, by the marked run ("Exportieren"), by the period of its month
// (right click › "Exportieren") or by that period over every client of the group, or bills
// March through the collection assistant, with the direct debits made in the export's unit
// or in the batch mode over the clients of the group. It is killed at writes into its files,
// inside the export's commit, right after it and after each file it put under its name, on
// either store. Then the client is opened again (the next start) and the export is asked for
// once more. The accounting system takes what stands after each step. In the end it holds
// each set of an export that committed exactly once and nothing of one that did not, the file
// numbers run on as they would without the kill (none is left out, none is drawn twice), and
// each payer's debit stands once, with the run, or not at all.

#include "assistantchild.h"
#include "fees/feerunreset.h"
#include "fees/forms/feeforms.h"
#include "program/xapplkita.h"
#include "program/xmankita.h"
#include "support/modalwaits.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QSpinBox>
#include <QTableView>

namespace kita::test {
namespace {

using namespace assistantchild;

// The marked run's repeat, the period of its month, that period over every client, the
// assistant that bills the month and exports it (with its direct debits when the export
// makes them), and the assistant's batch mode over the clients of the group.
enum class Road { MarkedRun, Period, AllClients, Assistant, Batch };

// The roads that bill the month before they export it.
bool bills(Road road)
{
    return road == Road::Assistant || road == Road::Batch;
}

const char *roadName(Road road)
{
    switch (road) {
    case Road::MarkedRun:
        return "marked";
    case Road::Period:
        return "period";
    case Road::AllClients:
        return "all";
    case Road::Assistant:
        return "collect";
    case Road::Batch:
        return "batch";
    }
    return "";
}

class RunListExportKill : public AssistantInstallation
{
protected:
    RunListExportKill() { m_childTest = QStringLiteral("RunListExportKillChild.DISABLED_Act"); }

    // The direct debits' payment rows are the client's (on a server, the server's) as well.
    QStringList serverTables() const override
    {
        QStringList t = AssistantInstallation::serverTables();
        if (isServerTable(QStringLiteral("szahlung")))
            t << QStringLiteral("szahlung");
        return t;
    }
    void SetUp() override
    {
        AssistantInstallation::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        if (!tablePresent(QStringLiteral("szahlung"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("szahlung")),
                                               session.schemaOf(QStringLiteral("szahlung"))));
        }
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
    // The names of the files the run's record says were handed on.
    QStringList delivered(qint64 run)
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        QStringList out;
        for (const QString &f : deliveredfiles(run))
            out << QFileInfo(f).fileName();
        session.close();
        return out;
    }
    // The other workstation takes the road (or opens the client), killed at the point when
    // one is given; its exit code. The clock stands at the time of the set the road is to
    // write (names with a time stamp tell the sets apart).
    int act(const QString &what, int set, const QString &point = QString())
    {
        m_childEnv.insert(QStringLiteral("KITA_CHILD_ACT"), what);
        m_childEnv.insert(QStringLiteral("KITA_CHILD_RUN"), QString::number(m_run));
        m_childEnv.insert(QStringLiteral("KITA_CHILD_TIME"), QTime(15, 0, set).toString(Qt::ISODate));
        const int rc = child(kMarch, point);
        m_childEnv.clear();
        return rc;
    }
    // What the accounting system has taken, by name and content, without the protocols and
    // sums of the repeated exports; a temporary left in the export folder is a failure unless
    // it may wait there for the next export to remove it.
    QMap<QString, QByteArray> taken(const std::string &where, bool temporariesMayWait = false)
    {
        takeFiles();
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(outDir()).entryList(QDir::Files | QDir::Hidden)) {
            EXPECT_TRUE(temporariesMayWait)
                << where << ": " << name.toStdString() << " is left in the export folder";
        }
        QDir in(imported());
        for (const QString &name : in.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(in.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out.insert(name, f.readAll());
        }
        return out;
    }

    // The accounting system takes the export's files; the repeated exports' protocols and sums
    // are the user's to read, not its, and go.
    void takeFiles()
    {
        for (const QString &name : QDir(outDir()).entryList({QStringLiteral("batchbexp*")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(outFile(name))) << name.toStdString();
        importFiles();
    }

    // The client's payment rows (the direct debits and credits): by mandate, payer and sum,
    // so that a child's debit made twice or lost shows, and whether each belongs to the
    // last run. A run a kill rolled back may have used up its number on the server.
    QStringList debits()
    {
        if (!session.isOpen()) {
            EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        }
        const QString last =
            storedRows(QStringLiteral("SELECT max(blnr) FROM ") + table(QStringLiteral("blauf"))).value(0);
        QStringList rows;
        for (const QString &row :
             storedRows(QStringLiteral("SELECT smnr, name, betrag, blnr FROM ") +
                        table(QStringLiteral("szahlung")) + QStringLiteral(" ORDER BY smnr, name, betrag")))
            rows << row.section(u'|', 0, 2) + (row.section(u'|', 3) == last ? QStringLiteral("|last run")
                                                                            : QStringLiteral("|another run"));
        session.close();
        return rows;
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

    // The first export of the road: March collected through the assistant, or March's run
    // exported again.
    int first(Road road, const QString &point = QString())
    {
        return act(QString::fromLatin1(roadName(road)), 1, point);
    }
    // The export asked for next: the road again, after the assistant the marked run's repeat
    // (the month is billed).
    int next(Road road)
    {
        if (bills(road))
            m_run = lastRun();
        return act(QString::fromLatin1(roadName(bills(road) ? Road::MarkedRun : road)), 2);
    }

    // March billed whole through the assistant (its files taken) is what the roads into its
    // run start from; the assistant's road starts before it. Each road is taken twice
    // without a kill, then killed at each point and finished by the next start and the
    // export asked for again.
    void run(const KillCase &c, std::initializer_list<Road> roads)
    {
        // The fixture's earlier run of the month goes to February: the period holds March's
        // run alone, and each export is one unit that the kill cuts.
        update("blauf", QStringLiteral("SET datum = ?, ausfdatum = ? WHERE blnr = 1"),
               {Value(QDate(2025, 2, 5)), Value(QDate(2025, 2, 5))});
        // The month's schema is the client's standard one, as in every client the program has
        // opened: the next start would otherwise set up a default schema as the standard, and
        // the assistant would bill that one. It is a crèche's, whose children take no parents'
        // subsidy: the open adds the subsidy's fee type, and the assistant would then stop to
        // ask about every child of a kindergarten's schema billed without it.
        update("beitrsma", QStringLiteral("SET standard = ?, bbereich = 'K' WHERE bsmanr = 1"),
               {Value(true)});
        prepare(c);
        if (HasFatalFailure())
            return;
        // The client as the program leaves it once opened: later starts change nothing in it.
        ASSERT_EQ(act(QStringLiteral("open"), 1), 0);
        keep();
        for (const Road road : roads)
            if (bills(road))
                runRoad(road);
        restore();
        ASSERT_EQ(child(kMarch), 0);
        takeFiles();
        m_run = lastRun();
        ASSERT_GT(m_run, 0);
        keep();
        for (const Road road : roads)
            if (!bills(road))
                runRoad(road);
    }
    void runRoad(Road road)
    {
        SCOPED_TRACE(roadName(road));
        // The reference: the road's set, then the next one's.
        restore();
        m_runs = runs();
        ASSERT_EQ(first(road), 0);
        const QMap<QString, QByteArray> one = taken("first");
        ASSERT_FALSE(one.isEmpty());
        m_debits = debits();
        if (bills(road) && m_withDebits) {
            ASSERT_FALSE(m_debits.isEmpty()) << "the assistant made no debits";
        }
        ASSERT_EQ(next(road), 0);
        const QMap<QString, QByteArray> two = taken("second");
        ASSERT_EQ(two.size(), 2 * one.size()) << QStringList(two.keys()).join(u' ').toStdString();

        QStringList points;
        // Writes into the files, the first ones and then ever further apart, until the road
        // writes no more.
        for (int n = 1;; n *= 2) {
            ASSERT_LT(n, 100000);
            restore();
            const QString point = QStringLiteral("file-write-%1").arg(n);
            const int rc = first(road, point);
            if (rc == 0) {
                ASSERT_GT(n, 1) << "the road wrote nothing";
                break;
            }
            ASSERT_EQ(rc, 86) << point.toStdString();
            check(road, point, one, two);
        }
        points << QStringLiteral("exportunit-committing") << QStringLiteral("exportunit-committed");
        // On the server the rows commit on the server first, the session's cursors after them.
        if (onServer())
            points << QStringLiteral("exportunit-commit-1");
        for (int n = 1; n <= one.size(); ++n)
            points << QStringLiteral("file-renamed-%1").arg(n);
        for (const QString &point : std::as_const(points)) {
            restore();
            ASSERT_EQ(first(road, point), 86) << point.toStdString();
            check(road, point, one, two);
        }
    }

    // After the kill at the point the accounting system takes what stands, the client is
    // opened, and the export asked for again: an export that committed stands with its set
    // and the next one's, one that did not as if it had never begun; the debits went with
    // the run or not at all, and never twice.
    void check(Road road, const QString &point, const QMap<QString, QByteArray> &one,
               const QMap<QString, QByteArray> &two)
    {
        const std::string where = point.toStdString();
        bool committed = false;
        if (bills(road)) {
            committed = runs() > m_runs;
            EXPECT_EQ(debits(), committed ? m_debits : QStringList()) << where;
        } else {
            const QStringList noted = delivered(m_run);
            committed = std::any_of(one.keyBegin(), one.keyEnd(),
                                    [&noted](const QString &name) { return noted.contains(name); });
        }
        takeFiles();
        ASSERT_EQ(act(QStringLiteral("open"), 1), 0) << where;
        // Of an export that did not commit only temporaries are left, for the next one to remove.
        const QMap<QString, QByteArray> opened = taken(where + ", open", !committed);
        EXPECT_EQ(QStringList(opened.keys()), committed ? QStringList(one.keys()) : QStringList()) << where;
        ASSERT_EQ(committed ? next(road) : first(road), 0) << where;
        const QMap<QString, QByteArray> now = taken(where + ", again");
        const QMap<QString, QByteArray> &want = committed ? two : one;
        EXPECT_EQ(QStringList(now.keys()), QStringList(want.keys())) << where;
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_EQ(it.value().toStdString(), want.value(it.key()).toStdString())
                << where << ": " << it.key().toStdString();
        }
        EXPECT_EQ(debits(), m_debits) << where;
    }

    const QDate kMarch{2025, 3, 20};
    qint64 m_run = 0;
    qint64 m_runs = 0;    // the runs before the road's first export
    QStringList m_debits; // the payment rows after it
    bool m_withDebits = false;
};

TEST_P(RunListExportKill, Sage)
{
    run(killCase(QStringLiteral("SAGE")), {Road::MarkedRun, Road::Period, Road::AllClients});
}

// The direct debits are made in the export's unit.
TEST_P(RunListExportKill, SageWithDebits)
{
    setting("ExportUndDTA", Value(QStringLiteral("1")));
    m_withDebits = true;
    run(killCase(QStringLiteral("SAGE")), {Road::Assistant});
}

// A second client of the group offers the batch mode; the client manager cannot open it
// here, and the batch passes it over after March of the first client is billed and exported.
TEST_P(RunListExportKill, SageInBatch)
{
    ASSERT_TRUE(
        fixture.insert("sysman", {{QStringLiteral("mannr"), Value(qint64(6))},
                                  {QStringLiteral("id"), Value(QStringLiteral("K06"))},
                                  {QStringLiteral("name"), Value(QStringLiteral("Kita Zaunkönig"))},
                                  {QStringLiteral("einrichtng"), Value(QStringLiteral("Kita Zaunkönig"))}}))
        << fixture.error.toStdString();
    run(killCase(QStringLiteral("SAGE")), {Road::Batch});
}

TEST_P(RunListExportKill, Hkr)
{
    run(killCase(QStringLiteral("HKR")), {Road::Period});
}

TEST_P(RunListExportKill, Datev)
{
    run(killCase(QStringLiteral("DATEV")), {Road::MarkedRun});
}

INSTANTIATE_TEST_SUITE_P(Store, RunListExportKill, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The runs list, the run marked, exported by the road: the marked run's question answered
// yes, the export form given the folder and, for the period, March 2025.
void exportFromTheList(Road road, qint64 run, const QString &folder)
{
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        [&] {
            auto *list = control<QTableView>(pick, QStringLiteral("lstList"));
            ASSERT_NE(list, nullptr);
            // The list's first column is the run's number.
            int row = -1;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString().trimmed() == QString::number(run))
                    row = r;
            ASSERT_GE(row, 0) << "the run is not listed";
            list->setFocus();
            list->selectRow(row);
            whenModalTitled(
                QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"),
                [&](QWidget *d) {
                    typeInto(control<QWidget>(d, QStringLiteral("txtPathName")), folder);
                    if (road != Road::MarkedRun) {
                        control<QSpinBox>(d, QStringLiteral("spnJahr"))->setValue(2025);
                        control<xcbomonth>(d, QStringLiteral("cboMonat"))->setmonth(3);
                        control<xcbomonth>(d, QStringLiteral("cboEndMonat"))->setmonth(3);
                        if (control<QCheckBox>(d, QStringLiteral("chkAlleMandanten"))->isChecked() !=
                            (road == Road::AllClients))
                            clickButton(d, QStringLiteral("chkAlleMandanten"));
                    }
                    clickButton(d, QStringLiteral("cmdExport"));
                    clickButton(d, QStringLiteral("cmdAbbruch"));
                });
            if (road != Road::MarkedRun) {
                QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
                QApplication::sendEvent(control<QWidget>(pick, QStringLiteral("cmdExport")), &right);
            } else {
                if (auto *scripted = dynamic_cast<ScriptedPrompter *>(&prompter()))
                    scripted->expectQuestion(QStringLiteral("wiederholen?"), true);
                clickButton(pick, QStringLiteral("cmdExport"));
            }
        }();
        press(pick, Qt::Key_Escape);
    });
    FormFactory factory;
    detail::registerFeeRunForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    formsRegistry().doform(QStringLiteral("dpfBLauf"));
    formsRegistry().setFactory(saved);
}

// The other workstation: the month collected through the assistant, the client opened as the
// program opens it, or the run exported again by the road named; with KITA_CRASH_AT it dies
// on the way.
TEST(RunListExportKillChild, DISABLED_Act)
{
    const QString act = qEnvironmentVariable("KITA_CHILD_ACT");
    const qint64 run = qEnvironmentVariable("KITA_CHILD_RUN").toLongLong();
    const QString out = qEnvironmentVariable("KITA_CHILD_OUT");
    if (act == u"open") {
        runAsOtherWorkstation([] {
            xapplkita app;
            app.man->afteropen();
        });
        return;
    }
    for (const Road road : {Road::MarkedRun, Road::Period, Road::AllClients})
        if (act == QLatin1String(roadName(road))) {
            runAsOtherWorkstation([&] { exportFromTheList(road, run, out); });
            return;
        }
    runAsOtherWorkstation(nullptr, act == QLatin1String(roadName(Road::Batch)));
}

} // namespace
} // namespace kita::test
