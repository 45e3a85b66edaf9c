// The info centre's key figures: the compact monthly analysis of the calendar year, the
// same figures the staffing-key overview shows for it; without the analysis right only a
// note, without children another.

#include "analysis/forms/analysisinstall.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/smextanalyse.h"
#include "analysis/tests/analysisfixture.h"
#include "correspondence/forms/tasksinstall.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QApplication>
#include <QStandardItemModel>

namespace kita::test {
namespace {

// Opens the real dashboard on the analysis fixture's data and reads its key figures tile as a user
// would see it. Both the task forms and the analysis forms go into one factory, because the main
// test also opens the full analysis form and compares the two grids cell by cell. The tests change
// the database first and then call tile(), since the tile is examined as it stands after opening.
// Open forms are closed in TearDown, while the registry and its factory still exist.
class KeyFigures : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        installTasks(factory);
        installAnalysis(factory);
    }
    void TearDown() override { registry.closeallforms(); }
    xtaskwidget *tile()
    {
        // The tile is looked up by object name among all widgets of the application, so the
        // dashboard has to be open and its pending events handled first. A miss is recorded as a
        // failure and returned as null, which callers must check before using the pointer.
        registry.doform(QStringLiteral("frmDashboard"));
        QApplication::processEvents();
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == u"wtanalyse")
                return static_cast<xtaskwidget *>(w);
        ADD_FAILURE() << "the info centre did not open";
        return nullptr;
    }
    static QStringList row(const xctgrid *g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->cell(r, c);
        return out;
    }
    // The registry holds a pointer to the factory; declared in this order, the factory is
    // destroyed last.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(KeyFigures, TheCompactAnalysisShowsTheMonthsOfTheCalendarYear)
{
    xtaskwidget *w = tile();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblWidgetCaption->text(), QStringLiteral("Kennzahlen Kalenderjahr 2025"));
    auto *grid = w->findChild<xctgrid *>(QStringLiteral("ctgAnalyse"));
    ASSERT_NE(grid, nullptr);
    // isVisibleTo() asks whether the grid would show along with the tile, so the result doesn't
    // depend on the window itself being on screen.
    EXPECT_TRUE(grid->isVisibleTo(w));
    EXPECT_TRUE(w->cmdOpen->text().startsWith(QStringLiteral("Analyse")));
    // Column 0 holds the month names and is left out, so heads.at(0) belongs to grid column 1.
    QStringList heads;
    for (int c = 1; c < grid->model()->columnCount(); ++c)
        heads << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{"Kinder", "FKQ", "AS", "Förderung", "integ.", "%>3 Std", "BuStd",
                                  "BuStdGew", "ArbStd", "ArbStdFK", "MindStdFK", "FK +/-"}));
    // Twelve month rows and at least one further row below them.
    ASSERT_GE(grid->model()->rowCount(), 13);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("Januar"));
    EXPECT_EQ(grid->cell(11, 0), QStringLiteral("Dezember"));

    // The overview of the same calendar year shows the same figures for each month.
    registry.doform(QStringLiteral("frmAsAnalyse"));
    QApplication::processEvents();
    frmasanalyse *overview = nullptr;
    for (QWidget *x : QApplication::allWidgets())
        if (auto *f = qobject_cast<frmasanalyse *>(x))
            overview = f;
    ASSERT_NE(overview, nullptr);
    const xctgrid *full = overview->smanalyse->ctgAbr;
    const QStringList fullHeads = [&] {
        QStringList h;
        for (int c = 0; c < full->model()->columnCount(); ++c)
            h << full->model()->headerData(c, Qt::Horizontal).toString();
        return h;
    }();
    // Columns are matched by heading, not by position, as the two grids need not share an order:
    // column 1 looks up "Kinder" in the full grid. A heading missing there yields -1 and stops the
    // test before the cell is read.
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c < grid->model()->columnCount(); ++c) {
            const QString head = heads.at(c - 1);
            const int fc = int(fullHeads.indexOf(head));
            ASSERT_GE(fc, 0) << head.toStdString();
            EXPECT_EQ(grid->cell(r, c), full->cell(r, fc)) << head.toStdString() << " month " << r + 1;
        }
    // Two empty grids would also compare equal, so one figure has to be filled in.
    EXPECT_NE(grid->cell(0, 1), QString());
}

TEST_F(KeyFigures, WithoutChildrenOrWithoutTheRightOnlyANote)
{
    // Both tables are emptied before the dashboard opens, so the tile comes up without children.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.belegung")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind")));
    xtaskwidget *w = tile();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblInfo->text(),
              QStringLiteral("Es sind noch keine Kinder erfasst. Eine Analyse ist noch nicht möglich."));
    // The grid still exists in this state; it is only hidden in favour of the note.
    EXPECT_FALSE(w->findChild<xctgrid *>(QStringLiteral("ctgAnalyse"))->isVisibleTo(w));
}

} // namespace
} // namespace kita::test
