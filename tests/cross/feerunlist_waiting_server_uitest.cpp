// The runs list's two roads into a repeated export when a run's files still wait for their
// names, on either store and through the real exporters: the run's export committed, but a
// name in the export folder was taken when its files were to go there; the user frees it
// and exports again from the runs list, the marked run ("Exportieren") or the period of its
// month (right click › "Exportieren"). The export puts the waiting files in place and does
// not write the run again, saying which files are now in the export folder: the accounting
// system gets the run's bookings once. Asked again, the question names the files the run
// has delivered, and only then a new set is written.

#include "exports/tests/feerunfixture.h"
#include "fees/exportunit.h"
#include "fees/forms/feeforms.h"
#include "support/widgets.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QSpinBox>
#include <QTableView>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct WaitingCase
{
    const char *key;
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    QStringList firstSet, secondSet; // the files of the run, and of an export asked for again
};

const WaitingCase kSage{
    "SAGE",
    {{"Sammelkonto", "1400"}, {"Kostentraeger", "KT1"}, {"ExtBZFadJeAdress", "1"}},
    {},
    {QStringLiteral("DIDI-BUCHUNGEN-12-1.txt"), QStringLiteral("DIDI-DEBITOREN-12-1.txt")},
    {QStringLiteral("DIDI-BUCHUNGEN-12-2.txt"), QStringLiteral("DIDI-DEBITOREN-12-2.txt")}};

const WaitingCase kHkr{"HKR",
                       {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
                       {{"extmanpar", "000012;000034;000056"}},
                       {QStringLiteral("STKIA001")},
                       {QStringLiteral("STKIA002")}};

// The marked run's repeat, the period of its month, and that period over every client of
// the group ("Über alle Mandanten abrechnen"), which runs the clients one after the other.
enum class Road { MarkedRun, Period, AllClients };

class RunListOfAWaitingRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ctx.setOption(QStringLiteral("beitragsexport"), true);
        detail::registerFeeRunForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        if (saved)
            formsRegistry().setFactory(saved);
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        ctx.setOption(QStringLiteral("beitragsexport"), Value());
        FeeRunFixture::TearDown();
    }
    void prepare(const WaitingCase &c)
    {
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        // The fixture's earlier run of the month goes to February: the period holds the one run.
        update("blauf", QStringLiteral("SET datum = ?, ausfdatum = ? WHERE blnr = 1"),
               {Value(QDate(2025, 2, 5)), Value(QDate(2025, 2, 5))});
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.key)));
    }
    // The export folder's files, without the protocols and sums of the repeated exports.
    QStringList exportFiles() const
    {
        QStringList out;
        for (const QString &name : QDir(outDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!name.startsWith(QStringLiteral("batchbexp")))
                out << name;
        return out;
    }
    // The month billed and exported in one unit, as the fee-collection assistant does it;
    // when its files are to go under their names, the first name is taken. The run's number.
    qint64 waitingRun(const WaitingCase &c)
    {
        qint64 run = 0;
        QString blocked;
        {
            ExportUnit unit;
            QString error;
            EXPECT_TRUE(unit.begin(error)) << error.toStdString();
            std::unique_ptr<bobeitragsexport> e = exportRun(QString::fromLatin1(c.key));
            EXPECT_TRUE(e && exported) << prompter.messages().join(u';').toStdString();
            if (!e || !exported || unit.files().entries().isEmpty())
                return 0;
            run = e->nblaufnr;
            blocked = unit.files().entries().first().path;
            EXPECT_TRUE(QDir().mkdir(blocked));
            EXPECT_FALSE(unit.commit(error));
            EXPECT_TRUE(unit.placementFailed()) << error.toStdString();
        }
        EXPECT_TRUE(exportRunUnplaced(run));
        EXPECT_TRUE(QDir().rmdir(blocked));
        return run;
    }
    // The runs list, the run marked, exported by the road; the question of the marked run's
    // repeat answered yes (contains names what it must say); the export form given the folder
    // and, for the period, March 2025.
    void exportFromTheList(Road road, qint64 run, const QString &protocol,
                           const QString &contains = QString())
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
                        typeInto(control<QWidget>(d, QStringLiteral("txtPathName")), outDir());
                        if (road != Road::MarkedRun) {
                            control<QSpinBox>(d, QStringLiteral("spnJahr"))->setValue(2025);
                            control<xcbomonth>(d, QStringLiteral("cboMonat"))->setmonth(3);
                            control<xcbomonth>(d, QStringLiteral("cboEndMonat"))->setmonth(3);
                            // The form keeps the choice of the last period export.
                            if (control<QCheckBox>(d, QStringLiteral("chkAlleMandanten"))->isChecked() !=
                                (road == Road::AllClients))
                                clickButton(d, QStringLiteral("chkAlleMandanten"));
                        }
                        clickButton(d, QStringLiteral("cmdExport"));
                        clickButton(d, QStringLiteral("cmdAbbruch"));
                    });
                if (road != Road::MarkedRun) {
                    prompter.expectProtocol(protocol);
                    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
                    QApplication::sendEvent(control<QWidget>(pick, QStringLiteral("cmdExport")), &right);
                } else {
                    prompter.expectQuestion(contains.isEmpty() ? QStringLiteral("wiederholen?") : contains,
                                            true);
                    if (!protocol.isEmpty())
                        prompter.expectProtocol(protocol);
                    clickButton(pick, QStringLiteral("cmdExport"));
                }
            }();
            press(pick, Qt::Key_Escape);
        });
        formsRegistry().doform(QStringLiteral("dpfBLauf"));
    }
    void check(const WaitingCase &c, Road road);

    FormFactory factory;
    FormFactory *saved = nullptr;
};

void RunListOfAWaitingRun::check(const WaitingCase &c, Road road)
{
    prepare(c);
    prompter.allowMessages();
    const qint64 run = waitingRun(c);
    ASSERT_GT(run, 0);

    // The export places the waiting files and writes no second set.
    qsizetype seen = prompter.messages().size();
    const QString protocol = road != Road::MarkedRun ? QStringLiteral("batchbexplog_12_März_2025.htm")
                                                     : QStringLiteral("batchbexplog.htm");
    // The marked run's repeat stops before it writes its protocol.
    exportFromTheList(road, run, road != Road::MarkedRun ? protocol : QString());
    QStringList told = prompter.messages().mid(seen);
    const QString placed = QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                           QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: ");
    const QStringList placedTold = told.filter(placed);
    ASSERT_EQ(placedTold.size(), 1) << told.join(u'\n').toStdString() << "\n--\n"
                                    << prompter.texts().join(u'\n').toStdString() << "\n--\n"
                                    << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(placedTold.first().endsWith(QStringLiteral("; der Export wird nicht wiederholt.")))
        << placedTold.first().toStdString();
    for (const QString &name : c.firstSet)
        EXPECT_TRUE(placedTold.first().contains(name))
            << name.toStdString() << " in " << placedTold.first().toStdString();
    EXPECT_EQ(exportFiles(), c.firstSet) << told.join(u'\n').toStdString();
    EXPECT_FALSE(exportRunUnplaced(run));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();

    // Asked again, with the files in place: the marked run's question names the files the
    // run delivered, and a new set is written.
    seen = prompter.messages().size();
    exportFromTheList(road, run, protocol,
                      road == Road::MarkedRun ? QDir::toNativeSeparators(outFile(c.firstSet.first()))
                                              : QString());
    told = prompter.messages().mid(seen);
    EXPECT_TRUE(told.filter(QStringLiteral("lagen noch nicht")).isEmpty()) << told.join(u'\n').toStdString();
    QStringList both = c.firstSet + c.secondSet;
    both.sort();
    EXPECT_EQ(exportFiles(), both) << told.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_P(RunListOfAWaitingRun, MarkedRunSage)
{
    check(kSage, Road::MarkedRun);
}

TEST_P(RunListOfAWaitingRun, MarkedRunHkr)
{
    check(kHkr, Road::MarkedRun);
}

TEST_P(RunListOfAWaitingRun, PeriodSage)
{
    check(kSage, Road::Period);
}

TEST_P(RunListOfAWaitingRun, PeriodHkr)
{
    check(kHkr, Road::Period);
}

TEST_P(RunListOfAWaitingRun, AllClientsSage)
{
    check(kSage, Road::AllClients);
}

TEST_P(RunListOfAWaitingRun, AllClientsHkr)
{
    check(kHkr, Road::AllClients);
}

INSTANTIATE_TEST_SUITE_P(Stores, RunListOfAWaitingRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
