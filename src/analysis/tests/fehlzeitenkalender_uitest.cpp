// The shortfall-days calendar worked as a user works it: the year of the fixture facility
// with its absent staff member and its closing days, the view modes, the legend of each
// year, the details of a day opened by a double click and the printed plan.
#include "analysis/forms/fehlzeitendetails.h"
#include "analysis/forms/fehlzeitengrid.h"
#include "analysis/forms/fehlzeitenkalender.h"
#include "data/catalogue.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/tests/fundingfixture.h"
#include "io/listexport.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/testoutput.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/grids.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Works the calendar on a seeded facility with the date fixed at 20 March 2025, two staff absences
// and three closing periods. The calendar, its details dialog and the tests share one ada: open()
// hands over its address, and some tests change the data behind it and have the calendar show it
// again. Grid rows are months and columns are days, with the month name in column 0. Model rows
// count from 0, but dateof and showfehlzeiteninfo count them from 1, hence the "r + 1" in the
// tests.
class ShortfallCalendar : public ClientFixture
{
protected:
    ShortfallCalendar()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        // Two skilled staff members away in the same November week leave the days short.
        seed.absent(1, QDate(2024, 11, 18), QDate(2024, 11, 22));
        seed.absent(3, QDate(2024, 11, 18), QDate(2024, 11, 22));
        // 30 closing days in February and early March, 6 for team training in November.
        closing(1, QDate(2025, 2, 1), QDate(2025, 2, 28), "Z");
        closing(2, QDate(2025, 3, 3), QDate(2025, 3, 14), "Z");
        closing(3, QDate(2024, 11, 4), QDate(2024, 11, 11), "Y");
        ASSERT_TRUE(seed.ok);
        ada.lnostatus = true;
    }
    // Writes one closing period as a whole-day entry with adrnr 0 instead of a staff member's
    // number. Type "Y" is the one the caption counts as team training, while "Z" goes into the
    // total alone.
    void closing(qint64 id, const QDate &from, const QDate &to, const char *typ)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                     "ganztag, fehlzeit, storno) VALUES (?, 0, ?, ?, ?, 1, 0, 0)"),
                      {Value(id + 1000), Value(from), Value(to), Value(QString::fromLatin1(typ))}))
            << db().lastError().toStdString();
    }
    // Init is checked with EXPECT, so the form is returned even when it fails. Every calendar
    // opened in a test works on the same ada, also when several are open side by side.
    std::unique_ptr<frmfehlzeitenkalender> open(int year, const char *mode, const char *cmode = "STD")
    {
        auto f = std::make_unique<frmfehlzeitenkalender>(&ada, year, QString::fromLatin1(mode),
                                                         QString::fromLatin1(cmode));
        EXPECT_TRUE(f->Init());
        return f;
    }
    // The centre of a cell in viewport coordinates, which is what mouse events sent to the
    // viewport need.
    static QPoint cellPos(const xctgrid *g, int row, int column)
    {
        return g->ctGrid->visualRect(g->model()->index(row, column)).center();
    }
    // The row of a date in the Didi year 2024 and its column.
    static std::pair<int, int> cellOf(const QDate &d) { return {(d.month() + 12 - 9) % 12, d.day()}; }
    // Joins the caption and the value of each row with a bar, so a heading without a value reads
    // "Fehltag für|".
    static QStringList lines(const xctgrid *g)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->cell(r, 0) + u'|' + g->cell(r, 1);
        return out;
    }

    // Must outlive each calendar and details form, since they are given this object and not one of
    // their own.
    boextabrechnungsdaten ada;
};

TEST_F(ShortfallCalendar, TheDidiYearShowsItsMonthsDayKindsClosingDaysAndTheAbsentStaff)
{
    auto f = open(2024, "B");
    const xctgrid *g = f->smFehlzeiten->ctgAbr;
    ASSERT_EQ(g->model()->rowCount(), 12);
    EXPECT_EQ(g->cell(0, 0), QStringLiteral("September 2024"));
    EXPECT_EQ(g->cell(11, 0), QStringLiteral("August 2025"));
    // 1 September 2024 is a Sunday, 7 September a Saturday, 3 October a holiday, February
    // closed and 4 November closed for team training.
    EXPECT_EQ(g->cellbackground(0, 1), QColor(250, 179, 171));
    EXPECT_EQ(g->cellbackground(0, 7), QColor(222, 222, 222));
    EXPECT_EQ(g->cellbackground(1, 3), QColor(236, 148, 136));
    EXPECT_EQ(g->cellbackground(5, 3), QColor(153, 153, 153));
    // Team training days have the same grey as the other closing days; the two kinds differ in the
    // caption alone.
    EXPECT_EQ(g->cellbackground(2, 4), QColor(153, 153, 153));
    // February 2025 has 28 days: the cells after them stay empty and unstyled.
    for (int c = 29; c <= 31; ++c) {
        // The unset background role matters here: a cell painted white would look the same but
        // count as an opening day in the tests that go by colour.
        EXPECT_TRUE(g->cell(5, c).isEmpty()) << c;
        EXPECT_FALSE(g->model()->item(5, c)->data(Qt::BackgroundRole).isValid()) << c;
    }
    // Only weekdays count: February 2025 has 20, 3 to 14 March has 10 and 4 to 11 November has 6,
    // which makes 36.
    EXPECT_EQ(f->lblSchliesstage->text(),
              QStringLiteral("36 Schließtage, davon 6 Schließtage für Teamfortbildung"));
    EXPECT_TRUE(f->lblBetriebstage->text().endsWith(QStringLiteral(" Betriebstage")));

    // The pointer over 1 October 2024 names the staff member absent from October to January.
    QWidget *vp = g->ctGrid->viewport();
    // The grid must be on screen and laid out before cell positions are right and mouse moves
    // reach it.
    f->show();
    QApplication::processEvents();
    QTest::mouseMove(vp, cellPos(g, 1, 1));
    QApplication::processEvents();
    EXPECT_EQ(f->smFehlzeiten->lblTag->text(), QStringLiteral("Di 01.10.24"));
    EXPECT_TRUE(f->smFehlzeiten->lblStatus->text().startsWith(QStringLiteral("Es fehlt: Fink")))
        << f->smFehlzeiten->lblStatus->text().toStdString();
    // Row 0, column 3 is 3 September 2024, a working day before the absence begins.
    QTest::mouseMove(vp, cellPos(g, 0, 3));
    QApplication::processEvents();
    EXPECT_EQ(f->smFehlzeiten->lblStatus->text(), QStringLiteral("Keine Fehlzeiten an diesem Tag."));
    // The month column and the cells after February's last day give the hint.
    for (const auto &[r, c] : {std::pair{0, 0}, std::pair{5, 30}}) {
        // Row 5 is February 2025, so column 30 has no date behind it. Like the month column, it
        // must clear the day label and not keep the last day pointed at.
        f->smFehlzeiten->showfehlzeiteninfo(r + 1, c);
        EXPECT_TRUE(f->smFehlzeiten->lblTag->text().isEmpty());
        EXPECT_EQ(f->smFehlzeiten->lblStatus->text(), smfehlzeiten::hinttext());
    }
}

// Compares two views of the same day over the whole year: the calendar colour and the lines of the
// details form must agree on whether staff is short.
TEST_F(ShortfallCalendar, AYellowDayHasAShortLineInItsDetailsAndAWhiteOpeningDayNone)
{
    auto f = open(2024, "B");
    smfehlzeiten *cal = f->smFehlzeiten;
    const xctgrid *g = cal->ctgAbr;
    // Both counts must end above zero, otherwise the loop could pass without having compared a
    // single yellow or white day.
    int yellow = 0, white = 0;
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 31; ++c) {
            // Weekends, holidays, closing days and cells without a date have other colours or none
            // and are passed over, so dateof is asked for real dates only.
            const QColor back = g->cellbackground(r, c);
            if (back != QColor(255, 255, 0) && back != QColor(255, 255, 255))
                continue;
            const QDate d = cal->dateof(r + 1, c);
            frmfehlzeitendetails det(ada, d);
            ASSERT_TRUE(det.Init());
            bool shortLine = false;
            // One red value in column 1 is enough to make the day short, whichever line it stands
            // in.
            for (int i = 0; i < det.ctgAbr->model()->rowCount(); ++i)
                shortLine |= det.ctgAbr->model()->item(i, 1)->foreground().color() == QColor(255, 0, 0);
            EXPECT_EQ(shortLine, back == QColor(255, 255, 0)) << d.toString(Qt::ISODate).toStdString();
            (back == QColor(255, 255, 0) ? yellow : white)++;
        }
    // The long absence leaves too few staff for some days, the other days are covered.
    EXPECT_GT(yellow, 0);
    EXPECT_GT(white, 0);
}

TEST_F(ShortfallCalendar, ADoubleClickOpensTheDetailsOfTheDay)
{
    auto f = open(2024, "B");
    const xctgrid *g = f->smFehlzeiten->ctgAbr;
    f->show();
    QApplication::processEvents();
    QStringList absentDay, plainDay;
    QString title;
    // The handler is set up before the double click, because the modal dialog keeps control until
    // it is closed. It copies the title and lines while the dialog still exists and then closes
    // it, which lets the click return.
    const auto dclick = [&](const QDate &d, QStringList &out) {
        whenModal([&](QWidget *dialog) {
            // The details form can sit inside the dialog or be the dialog itself.
            auto *det = dialog->findChild<frmfehlzeitendetails *>();
            if (!det)
                det = dynamic_cast<frmfehlzeitendetails *>(dialog);
            ASSERT_NE(det, nullptr);
            title = det->windowTitle();
            out = lines(det->ctgAbr);
            dialog->close();
        });
        // For 1 October 2024 the row is (10 + 12 - 9) % 12 = 1 and the column is 1. September
        // gives row 0 and August row 11.
        const auto [r, c] = cellOf(d);
        doubleClickRow(g->ctGrid, r, c);
    };
    dclick(QDate(2024, 10, 1), absentDay);
    EXPECT_EQ(title, QStringLiteral("Fehlzeitendetails für den 01.10.2024"));
    // The four lines checked next are read by index, so a shorter list has to stop the test here.
    ASSERT_GE(absentDay.size(), 4);
    EXPECT_EQ(absentDay[0], QStringLiteral("Fehltag für|"));
    EXPECT_TRUE(absentDay[1].startsWith(QStringLiteral("Fink"))) << absentDay[1].toStdString();
    EXPECT_EQ(absentDay[2], QStringLiteral("|"));
    EXPECT_EQ(absentDay[3], QStringLiteral("Anwesende Fachkräfte|"));
    // Nobody absent: the details start with the skilled staff present; the absent member
    // is not among the staff present.
    dclick(QDate(2024, 9, 2), plainDay);
    ASSERT_FALSE(plainDay.isEmpty());
    EXPECT_EQ(plainDay[0], QStringLiteral("Anwesende Fachkräfte|"));
    // The first two lines are skipped because Fink rightly stands there as the absent member; from
    // the blank line on the name must not appear again.
    for (const QString &l : absentDay.mid(2))
        EXPECT_FALSE(l.startsWith(QStringLiteral("Fink"))) << l.toStdString();
    // The bar is part of the comparison, so each caption must fill its cell exactly, with or
    // without the closing colon.
    for (const char *caption :
         {"Fachkraftstunden gesamt:", "Ergänzungskraftstunden gesamt", "Mindeststunden Päd. Personal:",
          "Iststunden Päd. Personal:", "+/- Pädagogisches Personal:", "Tages-Anstellungsschlüssel:",
          "Mindeststunden Fachkräfte:", "Iststunden Fachkräfte:", "+/- Fachkräfte:"}) {
        const QString c = QString::fromUtf8(caption);
        EXPECT_TRUE(std::any_of(plainDay.begin(), plainDay.end(), [&](const QString &l) {
            return l.startsWith(c + u'|');
        })) << caption;
    }
}

// Puts one value at a time into a day's figures and reads the cell text each mode makes of it,
// without the grid being drawn again.
TEST_F(ShortfallCalendar, TheViewModesRoundMissingHoursUpAndSpareHoursDown)
{
    auto f = open(2024, "B");
    smfehlzeiten *cal = f->smFehlzeiten;
    // A reference into the data the calendar reads: entry 10 is the same day that daytext(10) is
    // asked for below.
    auto &z = ada.ad->afz[10];
    // The mode to show, the entry of the day's figures it reads, the hours put there and the text
    // expected.
    struct Case
    {
        int mode, column;
        double hours;
        const char *text;
    } cases[] = {
        {1, 3, 5.5, ""},   {2, 3, 0.2, "1"}, {2, 3, 2.0000001, "2"}, {2, 3, 0, ""},
        {3, 4, 3.01, "4"}, {4, 6, 0.9, ""},  {4, 6, 3.7, "+3"},      {5, 7, 1.0, "+1"},
    };
    // Missing hours round up, so 0.2 gives "1" and 3.01 gives "4", but the tiny excess in
    // 2.0000001 still gives "2". Spare hours round down, so 3.7 gives "+3" and 0.9 gives no text
    // instead of "+0". Mode 1 shows no number even for 5.5.
    for (const Case &c : cases) {
        // Clears the figures of the case before, so each text depends on one value only.
        z = {};
        z[size_t(c.column)] = c.hours;
        cal->nansichtmode = c.mode;
        EXPECT_EQ(cal->daytext(10), QString::fromLatin1(c.text)) << c.mode << " " << c.hours;
    }
    // A click on a mode shows the calendar again with the texts of that mode.
    f->optAnsicht[1]->click();
    // The buttons count from 0 and the modes from 1, so the second button means mode 2. The form
    // and the calendar each keep the mode, and both must follow.
    EXPECT_EQ(f->nansichtmode, 2);
    EXPECT_EQ(cal->nansichtmode, 2);
}

TEST_F(ShortfallCalendar, ASundayMarkedAsShortfallDayKeepsTheSundayColour)
{
    auto f = open(2024, "B");
    smfehlzeiten *cal = f->smFehlzeiten;
    QString &fz = ada.ad->cfehltage;
    // One character per day, starting at 1 September. The string is blanked and made at least 40
    // long, so the two marks set next are the only ones and their positions exist.
    fz = QString(qMax(fz.size(), 40), u' ');
    fz[0] = u'1'; // Sunday 1 September
    fz[2] = u'1'; // Tuesday 3 September
    // Drops the rows filled on opening, so the colours checked below come from the edited string.
    cal->ctgAbr->model()->removeRows(0, cal->ctgAbr->model()->rowCount());
    cal->showfehlzeiten2017();
    // Both days carry the same mark, but only the Tuesday turns yellow: the colour of a Sunday
    // takes precedence.
    EXPECT_EQ(cal->ctgAbr->cellbackground(0, 1), QColor(250, 179, 171));
    EXPECT_EQ(cal->ctgAbr->cellbackground(0, 3), QColor(255, 255, 0));
}

TEST_F(ShortfallCalendar, PeriodModesLegendsAndDistrictMode)
{
    struct ModeCase
    {
        int year;
        const char *in, *out;
    } modes[] = {{2012, "K", "B"}, {2010, "V", "B"}, {2014, "V", "K"},
                 {2013, "V", "V"}, {2020, "", "B"},  {2020, "E", "E"}};
    // The mode asked for is adjusted to the year: "V" stays in 2013 but becomes "B" in 2010 and
    // "K" in 2014, and "K" in 2012 becomes "B". An empty mode becomes "B", while "E" in 2020
    // passes through unchanged.
    for (const ModeCase &m : modes)
        EXPECT_EQ(frmfehlzeitenkalender::periodmode(m.year, QString::fromLatin1(m.in)),
                  QString::fromLatin1(m.out))
            << m.year << m.in;

    auto f = open(2024, "B");
    // Taken from a calendar with twelve rows, as the measure for the taller window with sixteen.
    const int height12 = f->height();
    struct LegendCase
    {
        int year;
        bool green, noFunding;
        const char *yellow;
    } legends[] = {
        {2007, true, true, "22 bis 28 Fehltage. Eine Kürzung steht ggf. bevor. Es besteht Handlungsbedarf"},
        {2008, true, false, "Eine Kürzung steht ggf. im Folgemonat bevor. Es besteht Handlungsbedarf"},
        {2015, true, false, "Eine Kürzung steht ggf. im Folgemonat bevor. Es besteht Handlungsbedarf"},
        {2016, false, false, "Tagesanstellungsschlüssel oder Fachkraftquote nicht eingehalten."},
    };
    // One form goes through all the years, so each call must also undo what the last one showed or
    // hid: the note on missing funding appears for 2007 and has to be gone for 2008.
    for (const LegendCase &l : legends) {
        f->setlegend(l.year);
        EXPECT_EQ(f->lblGelb->text(), QString::fromUtf8(l.yellow)) << l.year;
        // Asks isHidden because the form is never shown here, and isVisible would be false for
        // every label.
        EXPECT_EQ(!f->lblGruen->isHidden(), l.green) << l.year;
        EXPECT_EQ(!f->lblRot->isHidden(), l.green) << l.year;
        EXPECT_EQ(!f->lblKeineFoerderung->isHidden(), l.noFunding) << l.year;
    }

    // The extended Didi year 2013 has 16 rows to December 2014 and a taller window.
    auto v = open(2013, "V");
    // September 2013 to December 2014 is 16 months, four more than a normal year.
    ASSERT_EQ(v->smFehlzeiten->ctgAbr->model()->rowCount(), 16);
    EXPECT_EQ(v->smFehlzeiten->ctgAbr->cell(15, 0), QStringLiteral("Dezember 2014"));
    EXPECT_GT(v->height(), height12);

    // The calendar year counts its opening days from January to December.
    auto k = open(2024, "K");
    // The year number stays 2024, but mode "K" begins with January 2025, the calendar year in
    // which the Didi year 2024/2025 ends.
    EXPECT_EQ(k->smFehlzeiten->ctgAbr->cell(0, 0), QStringLiteral("Januar 2025"));
    EXPECT_NE(k->lblBetriebstage->text(), f->lblBetriebstage->text());

    // The period selector of the standard mode: the toggle to the calendar year shows it.
    EXPECT_TRUE(f->selAJ->isVisibleTo(f.get()));
    // A single click on the selector must bring the open calendar to the same rows and the same
    // count of opening days as one opened in mode "K" from the start.
    QTest::mouseClick(f->selAJ->cmdAuswahlJahr, Qt::LeftButton);
    EXPECT_EQ(f->smFehlzeiten->cabrmode, QStringLiteral("K"));
    EXPECT_EQ(f->smFehlzeiten->ctgAbr->cell(0, 0), QStringLiteral("Januar 2025"));
    EXPECT_EQ(f->lblBetriebstage->text(), k->lblBetriebstage->text());

    // District mode fixes the period: the selector is gone and a label names the period instead.
    auto b = open(2024, "B", "BEZIRK");
    EXPECT_FALSE(b->selAJ->isVisibleTo(b.get()));
    EXPECT_TRUE(b->windowTitle().endsWith(QStringLiteral(" für Bezirksförderung mit Faktor 4,5 + 1")));
    EXPECT_FALSE(b->lblZeitraum->isHidden());
    EXPECT_FALSE(b->lblZeitraum->text().isEmpty());
}

TEST_F(ShortfallCalendar, ARegionFUserSeesThreeViewModes)
{
    // The user is global to the test program, so the region is kept here and set back at the end.
    const QString before = currentUser().cdioezese;
    for (const char *region : {"F", "A"}) {
        currentUser().cdioezese = QString::fromLatin1(region);
        auto f = open(2024, "B");
        int shown = 0;
        // The form is not shown, so the buttons are counted by their own hidden flag. Region "F"
        // leaves 3, and "A" shows all 5.
        for (QRadioButton *o : f->optAnsicht)
            shown += o->isHidden() ? 0 : 1;
        EXPECT_EQ(shown, region[0] == 'F' ? 3 : 5) << region;
    }
    currentUser().cdioezese = before;
}

// Prints the plan in district mode, writes the document to a PDF and reads its text back, so the
// check covers what ends up on paper.
TEST_F(ShortfallCalendar, ThePrintedPlanHoldsTheMonthsTheDayTextsAndTheClosingDays)
{
    QTemporaryDir dir;
    // The report folders point into the temporary directory before the layouts are installed.
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    const auto preview = reportsHooks().preview;
    // Catches the finished document in place of a preview window. The catcher refers to the local
    // list, so it must not stay installed after this test.
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    auto f = open(2024, "B", "BEZIRK");
    f->cmdPrint->click();
    // Put back right after the click and before the first ASSERT that follows, as a failing ASSERT
    // leaves the test at once.
    reportsHooks().preview = preview;
    ASSERT_EQ(printed.size(), 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_TRUE(f->cmdPrint->isEnabled());
    const QString pdf = testOutputFile(QStringLiteral("analysis_fehlzeitenkalender.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    // Needs the pdftotext program on the search path; if it is missing, waitForFinished fails and
    // the test stops there. The last argument "-" sends the text to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t : {"Fehlzeitenübersicht für Bezirksförderung mit Faktor 4,5+1", "September 2024",
                          "August 2025", "36 Schließtage, davon 6 Schließtage für Teamfortbildung"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

// "Personalübersicht ausgeben" over a facility small enough to work by hand: one child of
// four booked 07:00-12:00 from 1 September 2024, a skilled staff member with 39 weekly
// hours and a supplementary one with 20. The Didi year 2024/2025 (mode "B") fills a row
// per day from row 5 (1 September 2024 to 31 August 2025, 365 rows) with the month's
// booked hours 5, weighted 5, the minimum ratio 11, minimum staff hours 5 x 5 / 11,
// minimum skilled hours 5 x 2.5 / 11, the day's staff hours 39 + 20 = 59, its ratio
// 5 / (59 / 5) and the skilled hours 39; each member's hours in a column of its own.
class StaffOverview : public ClientFixture
{
protected:
    StaffOverview()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    // Seeds two staff members and one child, so the figures can be worked out by hand, and adds
    // the facility record for the head of the sheet. The folders are redirected and the opener
    // replaced, so the workbook stays in the temporary directory and no office program starts.
    void SetUp() override
    {
        ClientFixture::SetUp();
        StaffSeed seed(sqliteWriter(db()));
        seed.person(1, QStringLiteral("Amsel"));
        // No end date, so the job covers the whole year. Type "A" ends up in the sheet among the
        // skilled staff, and type "G" of the second member among the supplementary staff.
        seed.employ(1, StaffSeed::job(QDate(2020, 9, 1), QDate(), 39, "A"));
        seed.person(2, QStringLiteral("Fink"));
        seed.employ(2, StaffSeed::job(QDate(2022, 9, 1), QDate(), 20, "G"));
        seed.write(QStringLiteral("kind"),
                   {QStringLiteral("kindnr"), QStringLiteral("kindid"), QStringLiteral("name"),
                    QStringLiteral("vorname"), QStringLiteral("fname"), QStringLiteral("gebdatum"),
                    QStringLiteral("aufndat"), QStringLiteral("status")},
                   {qint64(1), qint64(1), QStringLiteral("Kind01"), QStringLiteral("Kind"),
                    QStringLiteral("KIND01"), QDate(2020, 3, 1), QDate(2024, 9, 1), QStringLiteral("+")});
        seed.write(
            QStringLiteral("belegung"),
            {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
             QStringLiteral("belvon"), QStringLiteral("zeiten")},
            {qint64(1), qint64(1), QStringLiteral("0"), QDate(2024, 9, 1), fundingWeek("07:00", "12:00")});
        ASSERT_TRUE(seed.ok);
        registerUserTables();
        // The table is created only when the earlier steps have not made it, since the record
        // below needs it in either case.
        if (!db().tableExists(QStringLiteral("sysman"), QString::fromLatin1(Session::kSystemSchema))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysman")),
                                               QString::fromLatin1(Session::kSystemSchema)));
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, plz, ort, "
                                             "einrnummer) VALUES (1, 'K01', 'Kita', 'Sonne', '86150', "
                                             "'Augsburg', '4711')")));
        ASSERT_TRUE(dir.isValid());
        // No workbook of the installation's own: the one shipped with the program.
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp/"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Notes the file and reports success, so a test can open the workbook by the path the
        // program would have passed on.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            opened << file;
            return true;
        });
        ada.lnostatus = true;
    }
    // The opener holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { xoffice::setOpener({}); }

    // Removed together with the fixture, so a workbook can be read only while its test runs.
    QTemporaryDir dir;
    QStringList opened;
    boextabrechnungsdaten ada;
};

TEST_F(StaffOverview, TheButtonWritesADayByDayWorkbookOfTheStaffHours)
{
    frmfehlzeitenkalender f(&ada, 2024, QStringLiteral("B"), QStringLiteral("STD"));
    ASSERT_TRUE(f.Init());
    f.show();
    ASSERT_TRUE(f.cmdPersonal->isVisible());
    EXPECT_EQ(f.cmdPersonal->text(), QStringLiteral("Personalübersicht ausgeben"));
    QTest::mouseClick(f.cmdPersonal, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.cmdPersonal->isEnabled());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    // The path is read from the list next, so exactly one opened file is required before going on.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened.first()).fileName().startsWith(QStringLiteral("personaluebersicht_")))
        << opened.first().toStdString();
    const XlsxSheet sheet = readXlsxSheet(opened.first(), QStringLiteral("Tabelle1"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.cell(1, 3), QStringLiteral("Kita Sonne, 86150 Augsburg"));
    EXPECT_EQ(sheet.cell(2, 6), QStringLiteral("4711"));
    // Spreadsheets keep dates as day numbers counted from 30 December 1899: 1 September 2024 is
    // 45536.
    const auto serial = [](const QDate &d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); };
    EXPECT_EQ(sheet.cell(2, 10), serial(QDate(2025, 3, 20)));
    EXPECT_EQ(sheet.cell(3, 3), QStringLiteral("Personalübersicht für das Kitajahr 2024/2025"));
    EXPECT_EQ(sheet.cell(4, 14), QStringLiteral("Summe Fachkräfte"));
    EXPECT_EQ(sheet.cell(4, 15), QStringLiteral("Summe Ergänzungskräfte"));
    EXPECT_EQ(sheet.cell(4, 19), QStringLiteral("Fachkräfte"));
    // The skilled member in column 20; one column left empty, then the supplementary ones.
    EXPECT_EQ(sheet.cell(4, 20), QStringLiteral("Amsel, Eva"));
    // The empty column closes the group of skilled members. With one such member in column 20, the
    // heading of the next group falls in 22 and its first name in 23.
    EXPECT_EQ(sheet.cell(4, 21), QString());
    EXPECT_EQ(sheet.cell(4, 22), QStringLiteral("Ergänzungskräfte"));
    EXPECT_EQ(sheet.cell(4, 23), QStringLiteral("Fink, Eva"));
    // Reads the cell with a decimal point, whatever the language of the system.
    const auto number = [&](int r, int c) { return QLocale::c().toDouble(sheet.cell(r, c)); };
    // 1 September 2024, a Sunday; 2 September a Monday; 3 October a public holiday.
    struct Day
    {
        int row;
        QDate date;
        const char *kind;
    };
    // The row is 5 plus the days since 1 September: 3 October is 32 days later and gives 37, and
    // 31 August is 364 days later and gives 369. Sundays are marked "=", holidays "*" and ordinary
    // days ".".
    for (const Day &d : {Day{5, QDate(2024, 9, 1), "="}, Day{6, QDate(2024, 9, 2), "."},
                         Day{37, QDate(2024, 10, 3), "*"}, Day{369, QDate(2025, 8, 31), "="}}) {
        SCOPED_TRACE(d.row);
        EXPECT_EQ(sheet.cell(d.row, 1), QString::fromLatin1(d.kind));
        EXPECT_EQ(sheet.cell(d.row, 2), serial(d.date));
        // The same figures are expected on the Sunday and the holiday as on the Monday: the hours
        // come from the month's bookings and the contracts, not from the kind of day.
        EXPECT_DOUBLE_EQ(number(d.row, 3), 5.0);
        EXPECT_DOUBLE_EQ(number(d.row, 4), 5.0);
        EXPECT_DOUBLE_EQ(number(d.row, 5), 11.0);
        // 25 / 11 is about 2.27, and the two other quotients below are about 1.14 and 0.42. None
        // of them is an exact binary number, so these are compared with a tolerance.
        EXPECT_NEAR(number(d.row, 6), 25.0 / 11.0, 1e-9);
        EXPECT_NEAR(number(d.row, 9), 12.5 / 11.0, 1e-9);
        EXPECT_DOUBLE_EQ(number(d.row, 7), 59.0);
        EXPECT_DOUBLE_EQ(number(d.row, 10), 39.0);
        EXPECT_NEAR(number(d.row, 12), 25.0 / 59.0, 1e-9);
        EXPECT_DOUBLE_EQ(number(d.row, 14), 39.0);
        EXPECT_DOUBLE_EQ(number(d.row, 15), 20.0);
        EXPECT_DOUBLE_EQ(number(d.row, 20), 39.0);
        EXPECT_DOUBLE_EQ(number(d.row, 23), 20.0);
        // Columns 8, 11 and 13 stay empty.
        EXPECT_EQ(sheet.cell(d.row, 8) + sheet.cell(d.row, 11) + sheet.cell(d.row, 13), QString());
    }
    // The 365 days fill rows 5 to 369, so the row after them must have no date.
    EXPECT_EQ(sheet.cell(370, 2), QString());
}

// A facility whose record cannot be read gives no workbook headed without its name and
// number: the reader tells the failure once, and no file is made or shown.
TEST_F(StaffOverview, AnUnreadFacilityWritesNoWorkbook)
{
    frmfehlzeitenkalender f(&ada, 2024, QStringLiteral("B"), QStringLiteral("STD"));
    ASSERT_TRUE(f.Init());
    f.show();
    // Messages from opening the form are left out of the count, so only those caused by the click
    // are looked at.
    const qsizetype before = prompter.messages().size();
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        // Reading name2 fails only inside this block, which therefore holds the click and the
        // event handling after it.
        UnreadableColumn refused(currentSession()->sqlite().handle(), "sysman", "name2");
        QTest::mouseClick(f.cmdPersonal, Qt::LeftButton);
        QApplication::processEvents();
    }
    const QStringList told = prompter.messages().mid(before);
    // Exactly one message: a second one for the same failure, for example from the export, would
    // fail here.
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    EXPECT_TRUE(opened.isEmpty());
    // Checks the folder as well as the opener, so a workbook that was written but not shown would
    // also be noticed.
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
