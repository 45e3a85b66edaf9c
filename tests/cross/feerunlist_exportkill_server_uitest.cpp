// The runs list's roads into an export of a month already billed and exported, cut off by a
// kill: a second program on the installation exports March's run again, by the marked run
// ("Exportieren"), by the period of its month (right click › "Exportieren") or by that period
// over every client of the group, and is killed at writes into its files, inside the
// export's commit, right after it and after each file it put under its name, on either
// store. Then the client is opened again (the next start) and the same road is taken once
// more. The accounting system takes what stands after each step. In the end it holds each
// set of an export that committed exactly once and nothing of one that did not, and the file
// numbers run on as they would without the kill: none is left out, none is drawn twice.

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

// The marked run's repeat, the period of its month, and that period over every client.
enum class Road { MarkedRun, Period, AllClients };

const char *roadName(Road road)
{
    switch (road) {
    case Road::MarkedRun:
        return "marked";
    case Road::Period:
        return "period";
    case Road::AllClients:
        return "all";
    }
    return "";
}

class RunListExportKill : public AssistantInstallation
{
protected:
    RunListExportKill() { m_childTest = QStringLiteral("RunListExportKillChild.DISABLED_Act"); }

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

    // The road taken twice without a kill, then killed at each point and finished by the
    // next start and the road once more.
    void run(const KillCase &c, std::initializer_list<Road> roads)
    {
        // The fixture's earlier run of the month goes to February: the period holds March's
        // run alone, and each export is one unit that the kill cuts.
        update("blauf", QStringLiteral("SET datum = ?, ausfdatum = ? WHERE blnr = 1"),
               {Value(QDate(2025, 2, 5)), Value(QDate(2025, 2, 5))});
        prepare(c);
        if (HasFatalFailure())
            return;
        // March billed and exported whole through the assistant; its files taken.
        ASSERT_EQ(child(kMarch), 0);
        takeFiles();
        m_run = lastRun();
        ASSERT_GT(m_run, 0);
        keep();
        for (const Road road : roads) {
            const QString name = QString::fromLatin1(roadName(road));
            SCOPED_TRACE(roadName(road));
            // The reference: the road's set, then the next one's.
            restore();
            ASSERT_EQ(act(name, 1), 0);
            const QMap<QString, QByteArray> first = taken("first");
            ASSERT_FALSE(first.isEmpty());
            ASSERT_EQ(act(name, 2), 0);
            const QMap<QString, QByteArray> both = taken("second");
            ASSERT_EQ(both.size(), 2 * first.size()) << QStringList(both.keys()).join(u' ').toStdString();

            QStringList points;
            // Writes into the files, the first ones and then ever further apart, until the
            // road writes no more.
            for (int n = 1;; n *= 2) {
                ASSERT_LT(n, 100000);
                restore();
                const QString point = QStringLiteral("file-write-%1").arg(n);
                const int rc = act(name, 1, point);
                if (rc == 0) {
                    ASSERT_GT(n, 1) << "the road wrote nothing";
                    break;
                }
                ASSERT_EQ(rc, 86) << point.toStdString();
                check(name, point, first, both);
            }
            points << QStringLiteral("exportunit-committing") << QStringLiteral("exportunit-committed");
            // On the server the rows commit on the server first, the session's cursors after them.
            if (onServer())
                points << QStringLiteral("exportunit-commit-1");
            for (int n = 1; n <= first.size(); ++n)
                points << QStringLiteral("file-renamed-%1").arg(n);
            for (const QString &point : std::as_const(points)) {
                restore();
                ASSERT_EQ(act(name, 1, point), 86) << point.toStdString();
                check(name, point, first, both);
            }
        }
    }

    // After the kill at the point the accounting system takes what stands, the client is
    // opened, and the road taken again: an export that committed stands with its set and the
    // next one's, one that did not as if it had never begun.
    void check(const QString &road, const QString &point, const QMap<QString, QByteArray> &first,
               const QMap<QString, QByteArray> &both)
    {
        const std::string where = point.toStdString();
        const QStringList noted = delivered(m_run);
        const bool committed = std::any_of(first.keyBegin(), first.keyEnd(),
                                           [&noted](const QString &name) { return noted.contains(name); });
        takeFiles();
        ASSERT_EQ(act(QStringLiteral("open"), 1), 0) << where;
        // Of an export that did not commit only temporaries are left, for the next one to remove.
        const QMap<QString, QByteArray> opened = taken(where + ", open", !committed);
        EXPECT_EQ(QStringList(opened.keys()), committed ? QStringList(first.keys()) : QStringList()) << where;
        ASSERT_EQ(act(road, committed ? 2 : 1), 0) << where;
        const QMap<QString, QByteArray> now = taken(where + ", again");
        QMap<QString, QByteArray> want = first;
        if (committed)
            want = both;
        EXPECT_EQ(QStringList(now.keys()), QStringList(want.keys())) << where;
        for (auto it = now.begin(); it != now.end(); ++it) {
            EXPECT_EQ(it.value().toStdString(), want.value(it.key()).toStdString())
                << where << ": " << it.key().toStdString();
        }
    }

    const QDate kMarch{2025, 3, 20};
    qint64 m_run = 0;
};

TEST_P(RunListExportKill, Sage)
{
    run(killCase(QStringLiteral("SAGE")), {Road::MarkedRun, Road::Period, Road::AllClients});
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
    runAsOtherWorkstation();
}

} // namespace
} // namespace kita::test
