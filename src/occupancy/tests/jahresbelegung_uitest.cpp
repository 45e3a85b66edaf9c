// The year and month plan forms: the year they open on, a change of year and of group,
// and the month plan's own group list.
#include "data/clientschema.h"
#include "occupancy/forms/frmjahresbelegung.h"
#include "occupancy/forms/scheduleprint.h"
#include "occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Drives the year plan and the month plan as windows on the fixture's 60 booked children. Each
// form picks its year in Init and fills a row model and a bar schedule from it, and the tests
// compare both after a change of year or group. The last test follows a plan through the print
// button to the text of the finished PDF. Groups come from the child's own field here and not from
// the assignment table, so "Igel" has ten children.
class YearPlanForm : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // The children's own group field: the first ten in "Igel".
        exec(QStringLiteral("UPDATE main.kind SET grunr = 1 WHERE kindnr <= 10"), {});
    }
};

TEST_F(YearPlanForm, OpensOnTheCalendarYearAndFollowsYearAndGroup)
{
    frmshowjahresbelegung f;
    ASSERT_TRUE(f.Init());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Belegungsplan - Kindergartenjahr"));
    // 2025/2026: every booking began 1.9.2024 with an open end.
    EXPECT_EQ(f.txtDivaYear->value(), 2025);
    EXPECT_EQ(f.lblDivaYear->text(), QStringLiteral("/ 2026"));
    EXPECT_EQ(f.model->rowCount(), 60);
    EXPECT_EQ(f.ctsBelegung->barIds().size(), 60);
    // The first bar of the first row. Its booking began a year earlier, so its start is cut to the
    // first day of the plan.
    const ScheduleBar *b = f.ctsBelegung->bar(f.ctsBelegung->barIds(0).value(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->start.date(), QDate(2025, 9, 1));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("occupancy_yearplan")));
    // The year before the bookings: nothing found, the plan stays.
    prompter.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"));
    // The arrow keys only step the year when the spin box has the focus.
    f.txtDivaYear->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.txtDivaYear, Qt::Key_Down);
    EXPECT_EQ(f.plan.nkitayear, 2022);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(f.model->rowCount(), 60);
    // Two steps up from 2022 reach 2024, the first year with bookings, and the plan is drawn
    // again.
    QTest::keyClick(f.txtDivaYear, Qt::Key_Up);
    QTest::keyClick(f.txtDivaYear, Qt::Key_Up);
    EXPECT_EQ(f.ctsBelegung->firstDate(), QDate(2024, 9, 1));
    f.cboGruppe->setFocus();
    // The End key selects the last entry as a user would, so the form reacts to the choice by
    // itself.
    QTest::keyClick(f.cboGruppe, Qt::Key_End);
    EXPECT_EQ(f.cboGruppe->currentText(), QStringLiteral("Igel"));
    EXPECT_EQ(f.model->rowCount(), 10);
}

TEST_F(YearPlanForm, TheMonthPlanStartsWithAllChildrenOfSixteenMonths)
{
    frmshowmonatsbelegung f;
    ASSERT_TRUE(f.Init());
    EXPECT_EQ(f.cboGruppeMonat->itemText(0), QStringLiteral("- alle Kinder -"));
    // The entry for all children and the two groups.
    EXPECT_EQ(f.cboGruppeMonat->count(), 3);
    EXPECT_EQ(f.model->rowCount(), 60);
    EXPECT_EQ(f.ctsBelegung->firstDate(), QDate(2025, 7, 1));
    EXPECT_EQ(f.ctsBelegung->lastDate(), QDate(2026, 10, 31));
    EXPECT_TRUE(f.ctsBelegung->allowChange());
    // An unknown group number falls back to the entry for all children.
    f.setgruppe(99);
    EXPECT_EQ(f.cboGruppeMonat->currentIndex(), 0);
}

TEST_F(YearPlanForm, PrintsThePlanAsItStandsUnderTheGroupChosenLast)
{
    // Kind01 leaves on 28 February: 181 of the year's 365 days.
    exec(QStringLiteral("UPDATE main.kind SET austrdat = '2026-02-28' WHERE kindnr = 1"), {});
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    // The hook is global and the replacement refers to local variables, so the old one is kept and
    // put back before the test ends.
    const auto preview = reportsHooks().preview;
    // Instead of opening a preview, each print is written to a numbered file: plan0.pdf for the
    // month plan, plan1.pdf for the year plan.
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        const QString pdf = dir.filePath(QStringLiteral("plan%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    frmshowmonatsbelegung month;
    ASSERT_TRUE(month.Init());
    month.cboGruppeMonat->setCurrentIndex(month.cboGruppeMonat->findText(QStringLiteral("Igel")));
    // Setting the index from code does not emit activated(), so the signal is sent by hand to make
    // the form load the group.
    Q_EMIT month.cboGruppeMonat->activated(month.cboGruppeMonat->currentIndex());
    EXPECT_EQ(month.model->rowCount(), 10);
    month.show();
    EXPECT_TRUE(renderPng(&month, QStringLiteral("occupancy_monthplan")));
    clickButton(&month, QStringLiteral("cmdPrint"));

    frmshowjahresbelegung year;
    ASSERT_TRUE(year.Init());
    // The page draws a bar as table cells with widths in percent. Kind01 fills 181 / 365 = 49.6%
    // and an empty cell takes the remaining 50.4%. Kind02 stays all year and fills 100.0%.
    const QString page = schedulehtml(*year.ctsBelegung, QStringLiteral("Gruppe: "), QStringLiteral("x"));
    EXPECT_TRUE(page.contains(QStringLiteral("Kind01 Kim</td><td><table width=\"100%\" cellspacing=\"0\" "
                                             "cellpadding=\"0\"><tr><td width=\"49.6%\" bgcolor=\"#ff0000\">"
                                             "</td><td width=\"50.4%\"></td></tr>")))
        << page.toStdString();
    EXPECT_TRUE(
        page.contains(QStringLiteral("Kind02 Kim</td><td><table width=\"100%\" cellspacing=\"0\" "
                                     "cellpadding=\"0\"><tr><td width=\"100.0%\" bgcolor=\"#ff0000\">")));
    clickButton(&year, QStringLiteral("cmdPrint"));
    reportsHooks().preview = preview;

    ASSERT_EQ(pdfs.size(), 2);
    // Reads the PDF's text with the external program pdftotext, which must be installed. The final
    // "-" sends the text to standard output.
    const auto text = [](const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString m = text(pdfs[0]);
    for (const char *t :
         {"Gruppe: Igel", "Jahresbelegungsplan", "01.07.2025 - 31.10.2026", "Kind10 Kim", "Juli"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(t))) << t << "\n" << m.toStdString();
    // Kind11 is the first child outside the group, so its absence shows that the print keeps to
    // the group chosen.
    EXPECT_FALSE(m.contains(QStringLiteral("Kind11")));
    const QString y = text(pdfs[1]);
    // Kind60 is the last child, so finding it shows that the printed list runs to its end.
    for (const char *t : {"Gruppe: - alle Gruppen -", "01.09.2025 - 31.08.2026", "Kind60 Kim", "Sep"})
        EXPECT_TRUE(y.contains(QString::fromUtf8(t))) << t << "\n" << y.toStdString();
}

} // namespace
} // namespace kita::test
