// The care plan worked as a user works it: the weekday it opens on, a new reference
// date, the group filter, the weekday header and the week overview, the slot table, the
// working-times dialog and the legend, and the printouts.
#include "children/forms/weektimespanel.h"
#include "data/clientschema.h"
#include "occupancy/forms/betreuungsplanmodels.h"
#include "occupancy/forms/careplandialogs.h"
#include "occupancy/forms/frmbetreuungsplan.h"
#include "occupancy/forms/smdienstplancharts.h"
#include "occupancy/forms/smwochenplan.h"
#include "occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/testoutput.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/ctwrappers.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

// Shows the form in a real window for each test, because the tests use mouse and keyboard.
class CarePlanForm : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        form = std::make_unique<frmbetreuungsplan>();
        // The form has to be initialised before it is shown; the tests then find it with its first
        // reading done.
        ASSERT_TRUE(form->Init());
        form->resize(1016, 720);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { form.reset(); }

    // The text of one figure by its label name. The name has to exist, since the result of the
    // lookup is used unchecked.
    QString panel(const char *name) const { return form->c1.value(QString::fromLatin1(name))->text(); }
    static QString cell(const QAbstractItemModel *m, int row, int column)
    {
        return m->data(m->index(row, column)).toString();
    }
    void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Selects a group with the Down key as a user would. The number of steps is limited by the
    // number of entries, so an unknown name ends in the assertion and not in an endless loop. It
    // only moves down: an entry above the current one isn't reached.
    void chooseGroup(const QString &name)
    {
        cboselectgruppe *c = form->cboGruppe;
        c->setFocus();
        for (int i = 0; i < c->count() && c->currentText() != name; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(c->currentText(), name);
    }
    // Double-clicks the first bar of a schedule's row.
    void doubleClickBar(ScheduleControl *s, int row)
    {
        // The loop takes the row's first bar and returns. It falls through to the failure only
        // when the row has no bar.
        for (int id : s->barIds(row)) {
            const QRect r = s->barRect(id);
            QTest::mouseDClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            return;
        }
        ADD_FAILURE() << "no bar in row " << row;
    }

    // An entry of the chart menu as the menu offers it when it opens.
    QAction *menuAction(const QString &text)
    {
        QMenu *m = form->cmdChartMenu->menu();
        // The signal is sent by hand, so the entries are brought up to date as on a real opening,
        // without a popup that would wait for input.
        Q_EMIT m->aboutToShow();
        for (QAction *a : m->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        // An empty action is returned after the failure, so callers can trigger the result without
        // testing for null.
        static QAction none;
        return &none;
    }

    std::unique_ptr<frmbetreuungsplan> form;
};

// Follows one form through its states: the day it opens on, a date without data, a single group,
// the week overview and back to a day.
TEST_F(CarePlanForm, OpensOnTodaysWeekdayAndFollowsDateGroupAndView)
{
    // Wednesday 19 March 2025, all groups.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Personalplanung"));
    // Weekdays count from 1 for Monday. The header entry 0 belongs to the week overview.
    EXPECT_EQ(form->plan.ndow, 3);
    EXPECT_TRUE(form->cWtHeader[3]->font().bold());
    EXPECT_FALSE(form->cWtHeader[1]->font().bold());
    EXPECT_EQ(form->lblWochentag->text(), QStringLiteral("Mittwoch"));
    EXPECT_EQ(form->kinderModel->rowCount(), 60);
    EXPECT_EQ(form->personalModel->rowCount(), 6);
    // The figures per day are a fifth of the week: 128 / 5 = 25.60 planned and 130 / 5 = 26.00
    // actual hours.
    const struct
    {
        const char *label, *text;
    } figures[] = {{"lblBuchUngew", "380,00"}, {"lblBuchGew", "403,50"},    {"lblTagUngew", "370,00"},
                   {"lblTagGew", "393,50"},    {"lblPlanGesamt", "128,00"}, {"lblPlanFK", "78,00"},
                   {"lblPlanEK", "50,00"},     {"lblIstGesamt", "130,00"},  {"lblPlanTag", "25,60"},
                   {"lblIstTag", "26,00"},     {"lblTagPers", "34,00"},     {"lblASPlan", "15,76"},
                   {"lblASIst", "15,52"},      {"lblASTag", "11,57"}};
    for (const auto &f : figures)
        EXPECT_EQ(panel(f.label), QString::fromLatin1(f.text)) << f.label;
    EXPECT_TRUE(renderPng(form.get(), QStringLiteral("occupancy_careplan_day")));

    // A reference date before every booking and employment: nothing of the last reading stays.
    prompter.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"))
        .expectMessage(QStringLiteral("Keine aktiven Mitarbeiter gefunden!"));
    typeInto(form->txtStichtag, QStringLiteral("15.08.2014"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(form->plan.dstichtag, QDate(2014, 8, 15));
    EXPECT_EQ(form->kinderModel->rowCount(), 0);
    EXPECT_EQ(form->personalModel->rowCount(), 0);
    EXPECT_EQ(form->ctsBelegung->schedule()->rowCount(), 0);
    // Without data a sum is shown empty, while the day's ratio shows a question mark.
    EXPECT_EQ(panel("lblBuchUngew"), QString());
    EXPECT_EQ(panel("lblASTag"), QStringLiteral("?"));

    // Back to the Monday, and to one group: the month totals stay, the day follows the group.
    typeInto(form->txtStichtag, QStringLiteral("17.03.2025"));
    EXPECT_EQ(form->kinderModel->rowCount(), 60);
    chooseGroup(QStringLiteral("Igel"));
    EXPECT_EQ(form->plan.ngrunr, 1);
    const QAbstractItemModel *kinder = form->kinderModel;
    ASSERT_EQ(kinder->rowCount(), 30);
    EXPECT_EQ(form->personalModel->rowCount(), 3);
    // The fifth column exists only in the day view; the week overview further down has four.
    EXPECT_EQ(kinder->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Tag"));
    const QStringList first = {cell(kinder, 0, 0), cell(kinder, 0, 1), cell(kinder, 0, 2), cell(kinder, 0, 3),
                               cell(kinder, 0, 4)};
    EXPECT_EQ(first, (QStringList{"1", "Kind01 Kim", "5", "25,00", "5,00"}));
    // The thirtieth child has two periods, 6.5 hours in all. The group's day is therefore 20 x 5 +
    // 10 x 6.5 = 165 hours.
    EXPECT_EQ(cell(kinder, 29, 4), QStringLiteral("6,50"));
    const QAbstractItemModel *staff = form->personalModel;
    EXPECT_EQ((QStringList{cell(staff, 2, 1), cell(staff, 2, 2), cell(staff, 2, 3), cell(staff, 2, 4)}),
              (QStringList{"Gams, Eva", "10,00", "10,00", "2,00"}));
    EXPECT_EQ(panel("lblBuchUngew"), QStringLiteral("380,00"));
    EXPECT_EQ(panel("lblTagUngew"), QStringLiteral("165,00"));
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("14,00"));
    EXPECT_EQ(panel("lblPlanGesamt"), QStringLiteral("69,00"));
    // 20 children with one bar, 10 with two.
    EXPECT_EQ(form->ctsBelegung->schedule()->barIds().size(), 40);

    // Friday, then the week overview with its own columns.
    click(form->cWtHeader[5]);
    EXPECT_EQ(form->plan.ndow, 5);
    EXPECT_EQ(form->lblWochentag->text(), QStringLiteral("Freitag"));
    // Switches to the overview: the upper area changes from the day's schedule to the week plan,
    // which shows each of the 40 bars on five days.
    click(form->cWtHeader[0]);
    EXPECT_TRUE(form->lwochenplan);
    EXPECT_EQ(form->upper->currentWidget(), form->smwBelegung);
    EXPECT_EQ(kinder->columnCount(), 4);
    EXPECT_EQ(kinder->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Ist"));
    EXPECT_EQ(form->smwBelegung->schedule()->barIds().size(), 5 * 40);
    EXPECT_TRUE(form->cWtHeader[0]->font().bold());
    // The day's staff hours stay on the panel although the overview is showing.
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("14,00"));
    EXPECT_TRUE(renderPng(form.get(), QStringLiteral("occupancy_careplan_week")));
    click(form->cWtHeader[1]);
    EXPECT_FALSE(form->lwochenplan);
    EXPECT_EQ(form->upper->currentWidget(), form->ctsBelegung);
}

TEST_F(CarePlanForm, TheSlotTableShowsTheChildrenByWeightingGroup)
{
    click(form->cWtHeader[1]);
    EXPECT_FALSE(form->ctgAbr->isVisible());
    // The table is opened by a right click on the button. The event is sent directly to the widget
    // with matching local and global positions.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->cmdUebers->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->cmdUebers, &right);
    QApplication::processEvents();
    ASSERT_TRUE(form->ctgAbr->isVisible());
    const QAbstractItemModel *m = form->ctgAbr->model();
    EXPECT_EQ(m->rowCount(), 5);
    // One column for the group's name and 26 for the half hours, so the column number equals the
    // slot number.
    EXPECT_EQ(m->columnCount(), 27);
    // Only full hours are headed: column 3 begins at 07:00 and shows "7", column 4 begins at 07:30
    // and stays empty.
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("7"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QString());
    // Table rows count from 0, the plan's weighting rows from 1. Row 2 here is therefore the
    // plan's row 3, with 4 children in slot 3.
    const struct
    {
        int row, column;
        const char *text;
    } cells[] = {{0, 0, "Regelkinder"},
                 {0, 3, "35"},
                 {2, 0, "Migration"},
                 {2, 3, "4"},
                 {3, 0, "Unter 3 - Krippenkinder"},
                 {3, 3, "0"},
                 {4, 3, "1"},
                 {0, 4, "55"},
                 {0, 26, "0"}};
    for (const auto &c : cells)
        EXPECT_EQ(cell(m, c.row, c.column), QString::fromUtf8(c.text)) << c.row << "/" << c.column;
}

// The dialog opens from a bar in the staff schedule. Cancel must leave the plan alone, taking over
// must change all figures that depend on the times, and a refresh must undo that again.
TEST_F(CarePlanForm, TheWorkingTimesDialogPlaysThePlanThroughAndCancelKeepsIt)
{
    click(form->cWtHeader[1]);
    ScheduleControl *staff = form->ctsAnstellung->schedule();
    // Cancel after a change: the plan keeps Amsel's times.
    whenModal([](QWidget *w) {
        auto *d = w->findChild<frmeditanstellzeiten *>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Anstellungszeiten bearbeiten - Amsel, Eva"));
        // The contract's 39 hours are shown for comparison and can't be edited. The total below
        // them is added up from the times: five days of 8 hours are 40.
        EXPECT_EQ(d->txtArbzeit->text(), QStringLiteral("39,00"));
        EXPECT_TRUE(d->txtArbzeit->isReadOnly());
        EXPECT_EQ(d->lblGesamt->text(), QStringLiteral("Gesamtstunden: 40,00"));
        typeInto(d, QStringLiteral("cboMo1bis"), QStringLiteral("12:00"));
        // The total follows the input at once: Monday falls from 8 to 5 hours, 40 - 3 = 37.
        EXPECT_EQ(d->lblGesamt->text(), QStringLiteral("Gesamtstunden: 37,00"));
        clickButton(d, QStringLiteral("Abbruch"));
    });
    doubleClickBar(staff, 0);
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("34,00"));

    // Taken over: Monday 07:00-12:00 for Amsel; the day's staff hours and the actual week follow.
    whenModal([](QWidget *w) {
        auto *d = w->findChild<frmeditanstellzeiten *>();
        ASSERT_NE(d, nullptr);
        typeInto(d, QStringLiteral("cboMo1bis"), QStringLiteral("12:00"));
        clickButton(d, QStringLiteral("Übernehmen"));
    });
    doubleClickBar(staff, 0);
    QApplication::processEvents();
    // The three hours less on Monday show in each figure: 34 to 31 for the day, 130 to 127 for the
    // actual week, and 37 for Amsel.
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("31,00"));
    EXPECT_EQ(panel("lblIstGesamt"), QStringLiteral("127,00"));
    EXPECT_EQ(cell(form->personalModel, 0, 3), QStringLiteral("37,00"));
    // "Aktualisieren" brings back the employment's times.
    clickButton(form.get(), QStringLiteral("cmdRefresh"));
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("34,00"));
}

TEST_F(CarePlanForm, AStaffPlanFileBringsBackTheChangedTimesAndTheLegendOpensFromTheMenu)
{
    click(form->cWtHeader[1]);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("anstellungen.xml"));
    // Amsel's Monday shortened on the screen, then saved as a plan.
    form->changeanstellung(1, 1, 7 * 60, 12 * 60);
    QApplication::processEvents();
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("31,00"));
    prompter.expectMessage(QStringLiteral("gespeichert"));
    ASSERT_TRUE(form->plan.boMA->writexml(file));
    // The refresh goes back to the stored times before the file is read. Otherwise the 31 hours
    // below could simply be left over from the change on the screen.
    clickButton(form.get(), QStringLiteral("cmdRefresh"));
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("34,00"));
    prompter.expectOpenFile(file);
    QTest::mouseClick(form->cmdRead, Qt::LeftButton);
    EXPECT_EQ(panel("lblTagPers"), QStringLiteral("31,00"));
    EXPECT_EQ(cell(form->personalModel, 0, 3), QStringLiteral("37,00"));
    // A save dialog closed without a name.
    prompter.expectMessage(QStringLiteral("Kein Dateiname angegeben!"));
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompter.pending().isEmpty());

    // The title is kept outside the handler and compared afterwards. If no dialog came up it would
    // still be empty, and the test would fail.
    QString title;
    whenModal([&title](QWidget *w) {
        title = w->windowTitle();
        clickButton(w, QStringLiteral("OK"));
    });
    menuAction(QStringLiteral("&Legende anzeigen"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Legende"));
}

// The charts replace the children's schedule in the upper area, and each menu entry changes what
// they show. Their values are lists that count from 0, so index 3 is slot 4.
TEST_F(CarePlanForm, TheChartsShowTheMondaysChildrenStaffAndRatioInPlaceOfTheChildrensSchedule)
{
    click(form->cWtHeader[1]);
    clickButton(form.get(), QStringLiteral("cmdChart"));
    EXPECT_EQ(form->cmdChart->text(), QStringLiteral("Grafik"));
    ASSERT_TRUE(form->lshowchart);
    EXPECT_EQ(form->upper->currentWidget(), form->oChart);
    // 07:30-08:00 (slot 4): 55 regular children, 4 with a migration background, one
    // integrative, 3 specialists and one supplementary member of staff.
    const DienstplanChartWerte &w = form->oChart->werte;
    ASSERT_EQ(w.kinder.size(), 2);
    // The second series is the surcharge on top of the heads: 4 x 0.3 + 1 x 3.5 = 4.7, together
    // 64.7 weighted children.
    EXPECT_DOUBLE_EQ(w.kinder[0].value(3), 60);
    EXPECT_DOUBLE_EQ(w.kinder[1].value(3), 4.7);
    EXPECT_DOUBLE_EQ(w.personal[0].value(3), 3);
    EXPECT_DOUBLE_EQ(w.personal[1].value(3), 1);
    // 64.7 weighted children / 4 members of staff = 16.175, rounded to two places.
    EXPECT_DOUBLE_EQ(w.anstellungsschluessel.value(3), 16.18);
    // 15:00-15:30: no children, a ratio of 0.
    EXPECT_DOUBLE_EQ(w.kinder[0].value(18), 0);
    EXPECT_DOUBLE_EQ(w.anstellungsschluessel.value(18), 0);
    EXPECT_EQ(form->oChart->lblMab->text(), QStringLiteral("Anwesende Mitarbeiter"));
    EXPECT_TRUE(renderPng(form.get(), QStringLiteral("occupancy_careplan_charts")));

    menuAction(QStringLiteral("Grafik mit Kindern nach &Gewichtung"))->trigger();
    // Split by weighting group, the series hold weighted values: 4 children x 1.3 = 5.2 and one
    // child x 4.5.
    ASSERT_EQ(form->oChart->werte.kinder.size(), 5);
    EXPECT_EQ(form->oChart->werte.kinder[0].value(3), 55);
    EXPECT_DOUBLE_EQ(form->oChart->werte.kinder[2].value(3), 5.2);
    EXPECT_DOUBLE_EQ(form->oChart->werte.kinder[4].value(3), 4.5);

    // The staff required at a minimum ratio of 11: 64.7 weighted children need 6.
    menuAction(QStringLiteral("Erforderliches &Personal"))->trigger();
    EXPECT_EQ(form->oChart->lblMab->text(), QStringLiteral("Erforderliches Personal"));
    // 64.7 / 11 = 5.88 is rounded up to whole people, which brings the ratio to 64.7 / 6 = 10.78.
    // Because of that rounding the ratio stays at 11 or below in each half hour, as the loop below
    // checks.
    EXPECT_DOUBLE_EQ(form->oChart->werte.personal[0].value(3), 6);
    EXPECT_DOUBLE_EQ(form->oChart->werte.personal[1].value(3), 0);
    EXPECT_DOUBLE_EQ(form->oChart->werte.anstellungsschluessel.value(3), 10.78);
    EXPECT_DOUBLE_EQ(form->oChart->werte.personal[0].value(18), 0);
    for (double v : form->oChart->werte.anstellungsschluessel)
        EXPECT_LE(v, 11.0);

    // The week overview has no charts, and the weekday comes back with its schedule.
    click(form->cWtHeader[0]);
    EXPECT_FALSE(form->lshowchart);
    EXPECT_FALSE(form->cmdChart->isEnabled());
    EXPECT_FALSE(form->cmdChartMenu->isEnabled());
    click(form->cWtHeader[1]);
    EXPECT_EQ(form->upper->currentWidget(), form->ctsBelegung);
    EXPECT_TRUE(form->cmdChart->isEnabled());

    // A module 100 high: charts of 48, 25 and 25.
    smdienstplancharts charts(QStringLiteral("oChart"));
    charts.resize(400, 100);
    // The layout is asked for directly, as this module is never shown. The three heights and two
    // gaps of one pixel fill it exactly: 48 + 1 + 25 + 1 + 25 = 100.
    charts.Resize();
    EXPECT_EQ(charts.oChart->height(), 48);
    EXPECT_EQ(charts.oChartMab->geometry(), QRect(0, 49, 400, 25));
    EXPECT_EQ(charts.oChartAS->geometry(), QRect(0, 75, 400, 25));
}

// Works on the two dialogs directly, without the plan form or a database.
TEST(CarePlanDialogs, AnEmptyTimesTextKeepsTheDialogOpen)
{
    frmeditanstellzeiten d(QStringLiteral("Amsel, Eva"), QString(), QStringLiteral("39,00"));
    d.show();
    EXPECT_EQ(d.lblGesamt->text(), QStringLiteral("Gesamtstunden: 0,00"));
    // With no times there is nothing to hand back, so the dialog stays open and the return value
    // stays empty.
    clickButton(&d, QStringLiteral("Übernehmen"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ureturnvalue.toString(), QString());
    // 07:00 to 14:42 is 7.7 hours, and 7.7 x 5 = 38.5.
    d.emZeiten->settimes(occupancyWeek("07:00", "14:42"));
    EXPECT_EQ(d.lblGesamt->text(), QStringLiteral("Gesamtstunden: 38,50"));

    frmlegende l(QStringLiteral("Betreuungsplan"));
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Legende"));
    QStringList texts;
    // The labels are numbered from 1 and follow the order of the weighting groups and then the
    // kinds of staff.
    for (int i = 1; i <= 9; ++i)
        texts << l.lbl[i]->text();
    EXPECT_EQ(texts, (QStringList{"Regelkinder", "Schulkinder", "Kinder mit Migrationshintergrund",
                                  "Kinder unter 3 Jahre", "Integrative Kinder", "Fachkräfte",
                                  "Ergänzungskräfte", "Zusatzkräfte", "Sonstiges Personal"}));
    EXPECT_TRUE(l.lbl[5]->styleSheet().contains(QStringLiteral("rgb(102,0,204); color: white")));
    // Asked relative to the legend because the legend itself is not shown; the plain visibility
    // would be false for any label in it.
    EXPECT_FALSE(l.lblKind6->isVisibleTo(&l));
}

// Prints through the same buttons and menu as a user, then reads the text of the PDF files back.
TEST_F(CarePlanForm, PrintsTheDayAndTheWeekPlanToPdf)
{
    QTemporaryDir dir;
    // The folders lead into the temporary directory and are set before the layouts are installed.
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    // The preview hook is shared by the whole program. It is kept here and put back on the last
    // line, because the replacement refers to local variables of this test.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        // Numbered by the files written so far: plan0.pdf for the day, plan1.pdf for the week.
        const QString pdf = dir.filePath(QStringLiteral("plan%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    // Needs the pdftotext program. The layout option keeps the text of a printed row on one line,
    // which the patterns below depend on, and "-" sends the result to standard output.
    const auto text = [](const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    chooseGroup(QStringLiteral("Igel"));
    // No weekday has been clicked, so the printout is for Wednesday, the day the form opened on.
    clickButton(form.get(), QStringLiteral("cmdPrint"));
    ASSERT_EQ(pdfs.size(), 1);
    const QString day = text(pdfs[0]);
    for (const char *t :
         {"Personalplanung für Mittwoch", "Stichtag: 19.03.2025", "Kind01 Kim", "Amsel, Eva", "Personal"})
        EXPECT_TRUE(day.contains(QString::fromUtf8(t))) << t << "\n" << day.toStdString();
    // The half hours from 06:00 to 21:00 headed by their hours.
    EXPECT_TRUE(day.contains(
        QRegularExpression(QStringLiteral("f3\\s+6\\s+7\\s+8\\s+9\\s+10\\s+11\\s+12\\s+13\\s+14\\s+15\\s+"
                                          "16\\s+17\\s+18\\s+19\\s+20"))))
        << day.toStdString();
    // Kind01: 07:00-12:00 gives gap 8, bar 40, rest 72.
    EXPECT_TRUE(
        day.contains(QRegularExpression(QStringLiteral("Kind01 Kim\\s+5\\s+8\\s+40\\s+0\\s+0\\s+72"))))
        << day.toStdString();

    // The week plan with the children only.
    click(form->cWtHeader[0]);
    QMenu *menu = form->Command1->menu();
    // The entries are picked by position; the text of the second is checked before it is
    // triggered.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Betreuungsplan nur mit Kindern"));
    menu->actions()[1]->trigger();
    ASSERT_EQ(pdfs.size(), 2);
    const QString week = text(pdfs[1]);
    for (const char *t :
         {"Personalplanung - Wochenplan", "Montag 06:00-20:00", "Freitag 06:00-20:00", "Kind30 Kim", "3.00"})
        EXPECT_TRUE(week.contains(QString::fromUtf8(t))) << t << "\n" << week.toStdString();
    // The day's printout contained Amsel, so a missing name here means that the staff were really
    // left out.
    EXPECT_FALSE(week.contains(QStringLiteral("Amsel")));
    QProcess png;
    // Makes a small picture of the first printout to look at. Its outcome isn't checked.
    png.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                           QStringLiteral("-singlefile"), pdfs[0],
                                           testOutputFile(QStringLiteral("occupancy_careplan_print"))});
    png.waitForFinished(30000);
    reportsHooks().preview = preview;
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The week plan shows no weekday header of its own; with lshowweekdays the names stand
// over their seven columns each, with a line between two days, and the bars move down.
TEST(WeekPlanDisplay, TheWeekdayHeaderIsShownOnRequestOverTheDaysColumns)
{
    smwochenplan plan(QStringLiteral("smwTest"));
    plan.resize(1300, 300);
    plan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plan));
    EXPECT_FALSE(plan.lshowweekdays);
    EXPECT_FALSE(plan.cWtHeader->isVisible());
    // The position without the header is the reference for how far the schedule moves down.
    const int top = plan.ctsBelegung->mapTo(&plan, QPoint(0, 0)).y();

    plan.setshowweekdays(true);
    QApplication::processEvents();
    ASSERT_TRUE(plan.cWtHeader->isVisible());
    EXPECT_GE(plan.ctsBelegung->mapTo(&plan, QPoint(0, 0)).y(), top + 19);
    // Seven date columns make one weekday. The width is cut to whole pixels here, and label and
    // line positions are multiples of this cut value.
    const int day = int(7 * plan.schedule()->dayWidth());
    const int left = plan.list->width() + 9;
    const char *names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
    for (int d = 1; d <= 5; ++d) {
        SCOPED_TRACE(d);
        QLabel *l = plan.weekdaylabel(d);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QString::fromLatin1(names[d - 1]));
        // Monday begins flush with the columns. The others are set 4 pixels to the right, which
        // leaves room for the dividing line in front of them.
        EXPECT_EQ(l->x(), left + (d - 1) * day + (d > 1 ? 4 : 0));
    }
    const QList<QFrame *> lines =
        plan.cWtHeader->findChildren<QFrame *>(QRegularExpression(QStringLiteral("^linWt")));
    // Five days have four boundaries between them.
    ASSERT_EQ(lines.size(), 4);
    for (QFrame *line : lines) {
        const int k = line->objectName().mid(5).toInt();
        EXPECT_EQ(line->x(), left + k * day + 1) << k;
    }
    renderPng(&plan, QStringLiteral("occupancy_weekplan_header"));
}

} // namespace
} // namespace kita::test
