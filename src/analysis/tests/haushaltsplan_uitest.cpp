// The annual parent-fee overview worked as a user works it: the months of each year mode,
// the figures of the budget plan in every cell, the weighting block on a click and the
// grid written as JSON.
#include "analysis/forms/haushaltsplan.h"
#include "data/clientschema.h"
#include "fees/budgetplan.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "util/appcontext.h"
#include "util/moneytext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Opens the overview for a year and a mode on seeded billing data and reads its grid by headings
// and row captions. The expected amounts are not written down here: the main test has
// bohaushaltsplan calculate the same year on its own and compares it cell by cell. The client's
// day is fixed at 20 March 2025, which decides the year when none is given. A fee schema has to be
// picked before the amounts are compared.
class FeeOverview : public ClientFixture
{
protected:
    FeeOverview()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
    }
    std::unique_ptr<frmhaushaltsplan> open(const Value &year, const char *mode)
    {
        auto f = std::make_unique<frmhaushaltsplan>(year, Value(), QString(), QString::fromLatin1(mode));
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f->Init());
        return f;
    }
    // The user picks the fixture's fee schema from the list.
    static void pickSchema(frmhaushaltsplan *f)
    {
        xcombobox *schema = f->cboBeitrsma_bs;
        const int wanted = schema->findData(QVariant(QStringLiteral("1")));
        // findData() gives -1 for a missing entry, and 0 would be the first one. Anything above 0
        // means that the schema exists and lies below the top of the list.
        ASSERT_GT(wanted, 0);
        schema->setFocus();
        // One key press moves the selection by one entry, so the form sees the same changes as
        // with a user at the keyboard.
        while (schema->currentIndex() < wanted)
            QTest::keyClick(schema, Qt::Key_Down);
    }
    static QStringList headers(const xctgrid *g)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->model()->horizontalHeaderItem(c)->text();
        return out;
    }
    // Captions such as "Gesamt" occur more than once. Passing the row after a hit as the start
    // finds the next one; -1 means there is none.
    static int rowOf(const xctgrid *g, const QString &caption, int from = 0)
    {
        for (int r = from; r < g->model()->rowCount(); ++r)
            if (g->cell(r, 0) == caption)
                return r;
        return -1;
    }

    BillingFixture fixture;
};

TEST_F(FeeOverview, EveryCellIsTheBudgetPlansFigure)
{
    auto f = open(Value(qint64(2024)), "E");
    // The form opened with "E" works in mode "B", which is why the plan below is calculated with
    // "B".
    EXPECT_EQ(f->cabrmode, QStringLiteral("B"));
    EXPECT_EQ(f->lblHeading->text(), QStringLiteral("Auswertung für das Kitajahr 2024/2025"));
    EXPECT_EQ(f->lblFolgejahr->text(), QStringLiteral("/ 2025"));
    const xctgrid *g = f->ctgAbr;
    const QStringList h = headers(g);
    // The caption column, twelve months and the year's total.
    ASSERT_EQ(h.size(), 14);
    EXPECT_EQ(h.first(), QStringLiteral("Beitragsart"));
    EXPECT_EQ(h[1], QStringLiteral("September"));
    EXPECT_EQ(h[12], QStringLiteral("August"));
    EXPECT_EQ(h.last(), QStringLiteral("Gesamt"));

    pickSchema(f.get());
    bohaushaltsplan plan;
    ASSERT_TRUE(plan.getjahresbeitraege(2024, 0, QString(), QStringLiteral("B"), 1));
    // Row 0 is not compared, so more than one row is needed for the loop to run at all.
    ASSERT_GT(plan.nbartcount, 1);
    int shown = 0;
    for (int row = 1; row < plan.nbartcount; ++row) {
        const int r = rowOf(g, plan.abart(row).value(1));
        // A fee type whose year adds up to 0 is left out.
        ASSERT_EQ(r < 0, plan.abartbet(row, 13).isZero()) << plan.abart(row).value(1).toStdString();
        if (r < 0)
            continue;
        ++shown;
        // Columns 1 to 12 are the months and 13 is the year. The grid holds formatted text, so the
        // plan's amount goes through YToC() before the comparison.
        for (int c = 1; c <= 13; ++c)
            EXPECT_EQ(g->cell(r, c), YToC(Value(plan.abartbet(row, c)))) << r << "/" << c;
    }
    // Without this the test would pass even if every fee type had been left out and no cell
    // compared.
    EXPECT_GT(shown, 0);
    // The first "Gesamt" closes the fee types and is compared with the plan's own totals.
    const int total = rowOf(g, QStringLiteral("Gesamt"));
    ASSERT_GE(total, 0);
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(g->cell(total, c), YToC(Value(plan.abges(c)))) << c;
    EXPECT_EQ(g->cellbackground(total, 0), QColor(255, 255, 204));
    // The second total closes the areas.
    EXPECT_GE(rowOf(g, QStringLiteral("Gesamt"), total + 1), rowOf(g, QStringLiteral("Nach Bereichen")));

    // Each click on the heading appends the weighting block once more.
    const int before = g->model()->rowCount();
    QTest::mouseClick(f->lblHeading, Qt::LeftButton);
    const int once = g->model()->rowCount();
    QTest::mouseClick(f->lblHeading, Qt::LeftButton);
    // The block is more than one row long, and its caption stands in the second new row, at before
    // + 1.
    EXPECT_GT(once, before + 1);
    // If a click replaced the block, the second click would add nothing. Equal growth shows that
    // it appends.
    EXPECT_EQ(g->model()->rowCount() - once, once - before);
    EXPECT_EQ(g->cell(before + 1, 0), QStringLiteral("Beträge nach Gewichtung"));
}

TEST_F(FeeOverview, TheYearModesShowTheirMonths)
{
    auto k = open(Value(qint64(2020)), "K");
    // The year 2020 passed in comes up as 2021 in this mode. The qualified call reads the plain
    // integer of the base spin box.
    EXPECT_EQ(k->spnJahr->QSpinBox::value(), 2021);
    EXPECT_EQ(k->lblHeading->text(), QStringLiteral("Auswertung für das Kalenderjahr 2021"));
    EXPECT_TRUE(k->lblFolgejahr->text().isEmpty());
    QStringList h = headers(k->ctgAbr);
    EXPECT_EQ(h[1], QStringLiteral("Januar"));
    EXPECT_EQ(h[12], QStringLiteral("Dezember"));

    auto v = open(Value(qint64(2024)), "V");
    h = headers(v->ctgAbr);
    // September to December of the following year makes 16 months. With the caption in front and
    // the total behind, that is 18 columns, the total at index 17.
    ASSERT_EQ(h.size(), 18);
    EXPECT_EQ(v->nsumcol, 17);
    EXPECT_EQ(h[1], QStringLiteral("September"));
    EXPECT_EQ(h[16], QStringLiteral("Dezember"));

    // No year: the Didi year running on the fixed day (20 March 2025).
    auto none = open(Value(), "");
    // March still belongs to the year that began in September 2024, so the box shows 2024 and not
    // 2025.
    EXPECT_EQ(none->spnJahr->QSpinBox::value(), 2024);
}

TEST_F(FeeOverview, TheGridIsWrittenAsJson)
{
    // Declared before the form and kept to the end of the test, as the directory is deleted with
    // this object and the file is read from it below.
    QTemporaryDir dir;
    ctx.setPath(Folder::Tmp, dir.path());
    auto f = open(Value(qint64(2024)), "B");
    pickSchema(f.get());
    ASSERT_TRUE(f->exporttojson());
    // The file takes its name from the grid.
    QFile file(QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("ctgAbr.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QJsonArray data =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("data")).toArray();
    // One object for each grid row in the same order, so a row number found in the grid also
    // serves as an index into the array.
    ASSERT_EQ(data.size(), f->ctgAbr->model()->rowCount());
    const int total = rowOf(f->ctgAbr, QStringLiteral("Gesamt"));
    ASSERT_GE(total, 0);
    // The keys are the column headings in lower case.
    EXPECT_EQ(data[total].toObject().value(QStringLiteral("beitragsart")).toString(),
              QStringLiteral("Gesamt"));
    // Amounts are written as the text shown in the grid, not as JSON numbers.
    EXPECT_EQ(data[total].toObject().value(QStringLiteral("gesamt")).toString(), f->ctgAbr->cell(total, 13));
}

} // namespace
} // namespace kita::test
