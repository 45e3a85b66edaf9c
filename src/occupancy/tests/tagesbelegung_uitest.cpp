// The day occupancy plan worked through its controls: the children per half hour, the
// sort orders, the characteristic filter with names that are not plain words, an empty
// re-reading, the group it opens on, the selection filter of the installation's entries,
// the day plan print and the booking statistics.
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "occupancy/forms/frmtagesbelegung.h"
#include "occupancy/forms/smwochenplan.h"
#include "occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/controls.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Adds to the facility a 61st child without a group and characteristics that are easily confused
// with each other, and offers short helpers that turn what the plan shows into one comparable
// string.
class DayPlan : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // A child whose booking ended before the day, and characteristics that are no plain words.
        addChild(61, 0, occupancyWeek("06:00", "18:00"));
        // The end lies before the fixture's today, so the child remains in the list but has no
        // times on it.
        exec(QStringLiteral("UPDATE main.belegung SET belbis = ? WHERE idnr = 61"), {QDate(2025, 2, 28)});
        // Puts the child ahead of every "Kind..." in the lists. fname keeps its old value.
        exec(QStringLiteral("UPDATE main.kind SET name = 'Aal' WHERE kindnr = 61"), {});
        const struct
        {
            // Values are enclosed in semicolons. The pairs differ by one trait each: an apostrophe
            // present or not, and "100%" beside "1000", which a percent sign taken as an SQL
            // wildcard would match as well.
            qint64 kindnr;
            const char *merkmale;
        } marks[] = {{7, ";Eltern's Rat;"}, {8, ";Elterns Rat;"}, {9, ";100%;"}, {10, ";1000;"}};
        for (const auto &m : marks)
            exec(QStringLiteral("UPDATE main.kind SET merkmale = ? WHERE kindnr = ?"),
                 {QString::fromUtf8(m.merkmale), m.kindnr});
        // "Leer" is carried by no child and serves for the empty result. "1000" is not offered for
        // choice.
        for (const char *bez : {"100%", "Eltern's Rat", "Elterns Rat", "Leer"})
            exec(QStringLiteral("INSERT INTO main.merkmal (bez) VALUES (?)"), {QString::fromUtf8(bez)});
    }
    // Group 0 stands for all groups. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<frmtagesbelegung> open(qint64 grunr = 0)
    {
        auto f = std::make_unique<frmtagesbelegung>(grunr);
        EXPECT_TRUE(f->Init());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    // Picks an entry by keyboard as a user would: to the first entry, then down until the text
    // matches, passing the entries in between. A failed ASSERT leaves only this helper, not the
    // calling test.
    static void choose(QComboBox *c, const QString &text)
    {
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && c->currentText() != text; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(c->currentText(), text);
    }
    // Slot 1 starts at 06:00 and each further one half an hour later, so slot 13 is 12:00.
    static QString sums(const frmtagesbelegung &f, std::initializer_list<int> slots)
    {
        QStringList out;
        for (int s : slots)
            out << f.txtS[s]->text();
        return out.join(u' ');
    }
    // Takes at most n names. Asking for more than expected also proves that no further row
    // follows: "Kind07 Kim" for n = 5 means a single row.
    static QString names(const frmtagesbelegung &f, int n)
    {
        QStringList out;
        for (int r = 0; r < n && r < f.model->rowCount(); ++r)
            out << f.model->data(f.model->index(r, 1)).toString();
        return out.join(u',');
    }
};

// The sums follow from the three bookings of 20 children each. At 07:00 the short and the long
// ones are there, 40. At 07:30 the split ones join, 60. At 12:00 only the long ones remain, 20,
// and at 14:30 only the split ones, 20.
TEST_F(DayPlan, CountsTheChildrenPerHalfHourAndSortsThem)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Belegungsplan"));
    // The plan opens on the weekday of the fixed date.
    EXPECT_EQ(f->cboDow->currentText(), QStringLiteral("Mittwoch"));
    ASSERT_EQ(f->model->rowCount(), 61);
    // Slots 06:00, 07:00, 07:30, 12:00, 14:30, 15:00: the ended booking counts nowhere.
    EXPECT_EQ(sums(*f, {1, 3, 4, 13, 18, 19}), QStringLiteral("0 40 60 20 20 0"));
    // The child without times is listed without bars; 20 + 2 x 20 + 20 bars in all.
    EXPECT_EQ(names(*f, 1), QStringLiteral("Aal Kim"));
    EXPECT_EQ(f->ctsBelegung->schedule()->barIds(0).size(), 0);
    EXPECT_EQ(f->ctsBelegung->schedule()->barIds().size(), 80);
    EXPECT_TRUE(renderPng(f.get(), QStringLiteral("occupancy_dayplan")));

    // Pick-up times are 12:00, 14:00 and 15:00. The split bookings of children 21 to 40 end last,
    // which puts Kind40 at the bottom, while the child without times leads.
    choose(f->cboSort, QStringLiteral("Holzeit"));
    EXPECT_EQ(names(*f, 3), QStringLiteral("Aal Kim,Kind01 Kim,Kind02 Kim"));
    EXPECT_EQ(f->model->data(f->model->index(60, 1)).toString(), QStringLiteral("Kind40 Kim"));
    // Kind40 is last here too, for another reason: children 21 to 40 arrive at 07:30, the others
    // at 07:00.
    choose(f->cboSort, QStringLiteral("Bringzeit"));
    EXPECT_EQ(names(*f, 2), QStringLiteral("Aal Kim,Kind01 Kim"));
    EXPECT_EQ(f->model->data(f->model->index(60, 1)).toString(), QStringLiteral("Kind40 Kim"));
    // Another weekday redraws from the same reading.
    choose(f->cboDow, QStringLiteral("Freitag"));
    // Every weekday is booked alike, so the sums must equal Wednesday's.
    EXPECT_EQ(sums(*f, {3, 4}), QStringLiteral("40 60"));
}

TEST_F(DayPlan, ACharacteristicIsMatchedAsTypedAndAnEmptyReadingClearsThePlan)
{
    auto f = open();
    const struct
    {
        const char *merkmal;
        const char *children;
    } cases[] = {{"Eltern's Rat", "Kind07 Kim"}, {"100%", "Kind09 Kim"}, {"Elterns Rat", "Kind08 Kim"}};
    // Each choice must leave exactly one child, since names() asks for five.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.merkmal);
        choose(f->cboCkMerkmale, QString::fromUtf8(c.merkmal));
        EXPECT_EQ(names(*f, 5), QString::fromUtf8(c.children));
    }
    // Announced before the choice, because the message appears while the keys are still being
    // handled.
    prompter.expectMessage(QStringLiteral("Keine Kinder mit den gewählten Kriterien gefunden!"));
    choose(f->cboCkMerkmale, QStringLiteral("Leer"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    // List, bars and sums are checked separately, as each could keep the figures of the reading
    // before.
    EXPECT_EQ(f->model->rowCount(), 0);
    EXPECT_EQ(f->ctsBelegung->schedule()->rowCount(), 0);
    EXPECT_EQ(sums(*f, {3, 4}), QStringLiteral("0 0"));
}

// Bären has 30 children. Number 99 matches no group and falls back to 0, where child 61, who is in
// no group, is listed too.
TEST_F(DayPlan, OpensOnItsGroupOrOnAllGroups)
{
    auto two = open(2);
    EXPECT_EQ(two->cboGruppe->currentText(), QStringLiteral("Bären"));
    EXPECT_EQ(two->model->rowCount(), 30);
    auto unknown = open(99);
    EXPECT_EQ(unknown->plan.ngrunr, 0);
    EXPECT_EQ(unknown->cboGruppe->currentText(), QStringLiteral("- alle Gruppen -"));
    EXPECT_EQ(unknown->model->rowCount(), 61);
}

// The day plan prints bars as alternating gaps and widths at eight units an hour from 06:00. For
// Kind30 the gap up to 07:30 is 1.5 x 8 = 12, the bar to 12:00 is 4.5 x 8 = 36, the break 8 and
// the afternoon 16.
TEST_F(DayPlan, PrintsTheDayPlanWithTheWidthsOfTheBars)
{
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        const QString pdf = dir.filePath(QStringLiteral("tag%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    auto f = open(1);
    // The order of the two clicks decides which file is which: pdfs[0] is the day plan and pdfs[1]
    // the week plan.
    clickButton(f.get(), QStringLiteral("cmdPrint"));
    clickButton(f.get(), QStringLiteral("cmdPrintWochenPlan"));
    reportsHooks().preview = preview;
    ASSERT_EQ(pdfs.size(), 2);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString day = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t : {"Belegungszeiten für Mittwoch", "Gruppe: Igel, Stichtag: 19.03.2025", "Kind30 Kim"})
        EXPECT_TRUE(day.contains(QString::fromUtf8(t))) << t << "\n" << day.toStdString();
    // 07:30-12:00 and 13:00-15:00: 6.5 hours, gap 12, bar 36, gap 8, bar 16, rest 48.
    EXPECT_TRUE(
        day.contains(QRegularExpression(QStringLiteral("Kind30 Kim\\s+6,5\\s+12\\s+36\\s+8\\s+16\\s+48"))))
        << day.toStdString();
    // The same process object can be started again because the first run has finished.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[1], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The week plan uses three units an hour: one hour before 07:00 gives 3, five booked hours
    // give 15. The 25 is five hours on five days.
    const QString week = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(week.contains(QStringLiteral("Belegungszeiten - Wochenplan"))) << week.toStdString();
    // Monday of 07:00-12:00: 3.00, 15.00, 0.00, 0.00, 24.00.
    EXPECT_TRUE(week.contains(
        QRegularExpression(QStringLiteral("Kind01 Kim\\s+25\\s+3.00\\s+15.00\\s+0.00\\s+0.00\\s+24.00"))))
        << week.toStdString();
}

TEST_F(DayPlan, TheSelectionFilterOffersTheInstallationsEntries)
{
    // Without any entry the filter offers "Alle" alone, and nothing is chosen.
    {
        // The block destroys this form before the entries are stored, so that the next form reads
        // them when it opens.
        auto f = open();
        ASSERT_EQ(f->cboSelectOpt->count(), 1);
        EXPECT_EQ(f->cboSelectOpt->itemText(0), QStringLiteral("Alle"));
        EXPECT_EQ(f->cboSelectOpt->currentIndex(), -1);
        EXPECT_EQ(f->model->rowCount(), 61);
    }
    ASSERT_TRUE(createServiceTables(db()));
    // Entries are separated by "|", and "#" divides the label shown from its condition. The second
    // condition holds an apostrophe inside double quotes.
    SetPDef(
        QStringLiteral("dsfbugew2"), QStringLiteral("sbc"),
        QStringLiteral("Mit Migrationshintergrund#b.migration = .T.|Familie O'Brien#k.name = \"O'Brien\""));
    auto f = open();
    // The two stored entries and an empty one in front of them.
    ASSERT_EQ(f->cboSelectOpt->count(), 3);
    EXPECT_EQ(f->cboSelectOpt->itemText(0), QString());
    EXPECT_EQ(f->cboSelectOpt->currentIndex(), -1);
    choose(f->cboSelectOpt, QStringLiteral("Mit Migrationshintergrund"));
    // Exactly the four children with the migration mark; a fifth name would show up, as five are
    // asked for.
    EXPECT_EQ(names(*f, 5), QStringLiteral("Kind01 Kim,Kind02 Kim,Kind03 Kim,Kind04 Kim"));
    // A name with an apostrophe is a value; a filter that finds nobody says so.
    prompter.expectMessage(QStringLiteral("Keine Kinder mit den gewählten Kriterien gefunden!"));
    // No child bears this name, so the result is empty, but the apostrophe must get through the
    // query for the message to appear.
    choose(f->cboSelectOpt, QStringLiteral("Familie O'Brien"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(f->model->rowCount(), 0);
    // The empty entry reads all children again.
    choose(f->cboSelectOpt, QString());
    EXPECT_EQ(f->model->rowCount(), 61);
}

// Prints the statistics in two ways, by their own button and by a right click, and compares the
// texts collected from all pages of each document.
TEST_F(DayPlan, PrintsTheBookingStatisticsOfTheWholeFacility)
{
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ctx.setPath(Folder::Tmp, dir.path() + u'/');
    ASSERT_TRUE(installShippedLayouts());
    QStringList previews;
    const auto preview = reportsHooks().preview;
    // Collects the page texts directly, so no PDF has to be written and converted.
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        QStringList all;
        for (const DisplayPage &p : doc.pages)
            all << p.texts();
        previews << all.join(u' ');
    };
    // The settlement counts the children per subsidising municipality.
    exec(QStringLiteral(
             "INSERT INTO main.gemeinde (gemnr, bez, gemkz, sitzgem) VALUES (1, 'Mitte', '09181', 1)"),
         {});
    // Without a WHERE clause this reaches every booking, the ended one included.
    exec(QStringLiteral("UPDATE main.belegung SET gemnr = 1"), {});
    // The group and the filters of the plan play no part.
    auto f = open(1);
    // Narrows the plan to one child of Igel. Kind60 of Bären must still be printed below, which
    // shows that neither group nor filter is applied.
    choose(f->cboCkMerkmale, QStringLiteral("100%"));
    clickButton(f.get(), QStringLiteral("Buchungsstatistik drucken"));
    // A right click on the day plan's button prints the statistics instead of the plan.
    const QPoint at = f->cmdPrint->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, f->cmdPrint->mapToGlobal(at));
    // sendEvent delivers at once, so the second preview has been collected when it returns, and
    // the event may live on the stack.
    QApplication::sendEvent(f->cmdPrint, &e);
    reportsHooks().preview = preview;
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0], previews[1]);
    for (const char *t :
         {"Buchungsstatistik", "Kinder ohne und mit Migrationshintergrund - Stichtag: 19.03.2025",
          "Kind01 Kim", "Kind60 Kim"})
        EXPECT_TRUE(previews[0].contains(QString::fromUtf8(t))) << t << "\n" << previews[0].toStdString();
}

} // namespace
} // namespace kita::test
