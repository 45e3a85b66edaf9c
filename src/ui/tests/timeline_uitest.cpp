// The time lines drawn: bars and markers on a strip, and a staff member's year with
// the month header, employments, closing times, absences and monthly values.

#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/stafftimeline.h"
#include "ui/forms/timeline.h"
#include "ui/hooks.h"
#include "util/money.h"

#include <QTest>

namespace kita::test {
namespace {

// Bars and markers are numbered from 1 without gaps, so the search ends at the first number that
// is not found. With none at all the list is empty.
QStringList tooltips(const QWidget *line, const char *prefix)
{
    QStringList out;
    for (int n = 1;; ++n) {
        const auto *w = line->findChild<QWidget *>(QString::fromLatin1(prefix) + QString::number(n));
        if (!w)
            return out;
        out << w->toolTip();
    }
}

TEST(TimeLine, BarsAndMarkersCountAndStackInLayers)
{
    QWidget host;
    host.resize(800, 60);
    smtimeline line(QStringLiteral("tlTest"), &host);
    line.resize(500, 30);
    // 730 pixels make the arithmetic easy: a year of 365 days gets 2 pixels a day.
    line.setwidth(730);
    EXPECT_EQ(line.width(), 730);
    line.setwidth(800); // not below the form's width: ignored
    EXPECT_EQ(line.width(), 730);
    line.setdaterange(QDate(2025, 1, 1), QDate(2025, 12, 31));

    // Spans wholly outside the range give no widget and use up no number, so the first bar drawn
    // later is still smTB1.
    EXPECT_EQ(line.addtimebar(QDate(2024, 1, 1), QDate(2024, 12, 31), Qt::green, QString(), QString()),
              nullptr);
    EXPECT_EQ(line.addtimemarker(QDate(2026, 1, 1), QDate(2026, 1, 2), Qt::gray, QString()), nullptr);
    EXPECT_EQ(line.ntimebars, 0);
    EXPECT_EQ(line.ntimemarkers, 0);

    smtimebar *day = line.addtimebar(QDate(2025, 1, 1), QDate(2025, 1, 1), Qt::green, QStringLiteral("1"),
                                     QStringLiteral("Neujahr"));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->objectName(), QStringLiteral("smTB1"));
    // The end day is included, so a bar from 1 January to 1 January is one day, 2 pixels, wide.
    // The first day starts one day's width in, at x 2.
    EXPECT_EQ(day->geometry(), QRect(2, 4, 2, 16));
    EXPECT_EQ(day->toolTip(), QStringLiteral("Neujahr"));
    QList<QRect> layers;
    // The last two arguments are the layer and the number of layers that share the band.
    for (int l = 1; l <= 3; ++l)
        layers << line.addtimebar(QDate(2025, 2, 1), QDate(2025, 2, 28), Qt::yellow, QString(), QString(), l,
                                  3)
                      ->geometry();
    EXPECT_EQ(layers[0].top(), 2);
    // QRect's bottom is the last row inside the rectangle, hence the + 1.
    EXPECT_EQ(layers[2].bottom() + 1, 2 + 22); // together they fill the grown band
    smtimemarker *m =
        line.addtimemarker(QDate(2025, 3, 1), QDate(2025, 3, 31), Qt::gray, QStringLiteral("M"), true);
    EXPECT_EQ(m->objectName(), QStringLiteral("smTM1"));
    // The closing true turns the marker into a line of one pixel, although its dates span a month.
    EXPECT_EQ(m->width(), 1);
    // The single day and the three layers make 4; the marker is counted apart.
    EXPECT_EQ(line.ntimebars, 4);
    // The bars must be gone at once, not at some later event, because the children are searched
    // right after. The numbering starts again at 1.
    line.resettimebars();
    EXPECT_EQ(line.ntimebars, 0);
    EXPECT_EQ(line.findChildren<smtimebar *>().size(), 0);
    EXPECT_EQ(
        line.addtimebar(QDate(2025, 4, 1), QDate(2025, 4, 2), Qt::red, QString(), QString())->objectName(),
        QStringLiteral("smTB1"));
}

// Sets up staff member 5 with two overlapping employments, closing times and an absence. The names
// of absences and the monthly values come from hooks, so the drawing is tested without the code
// that works them out.
class StaffTimeLine : public ClientFixture
{
protected:
    StaffTimeLine()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A null date is an open end: an employment that goes on, or an entry that lasts a single
        // day.
        const Value none{QDate()};
        sql("INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat) VALUES (5, ?, ?)",
            {Value(QDate(2020, 1, 1)), none});
        // A specialist all year and, overlapping from February, an assistant until the end of April.
        const auto hours = [](double h) { return Value(Money::fromDouble(h)); };
        // The hours shown are those of arbzeitb where it is not 0: the first employment has 0
        // there and shows 39, the second shows 19,5 and not 20.
        sql("INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, arbzeitb, qualifik, "
            "persbonus) VALUES "
            "(1, 5, ?, ?, ?, ?, 'E', 0), (2, 5, ?, ?, ?, ?, 'T', 0)",
            {Value(QDate(2024, 9, 1)), none, hours(39), hours(0), Value(QDate(2026, 2, 1)),
             Value(QDate(2026, 4, 30)), hours(20), hours(19.5)});
        // Closing times: one without subject, one cancelled, one of another kind; an absence of one day.
        sql("INSERT INTO main.termin (termid, beginndat, enddat, typ, betreff, storno, adrnr, fehlzeit) "
            "VALUES "
            "(1, ?, ?, 'Z', '', 0, 0, 0), (2, ?, ?, 'Y', 'Teamtag', 1, 0, 0), (3, ?, ?, 'U', 'Urlaub', 0, 0, "
            "0), "
            "(4, ?, ?, 'K', '', 0, 5, 1), (5, ?, ?, 'Z', 'Weihnachten', 0, 0, 0)",
            {Value(QDate(2025, 8, 25)), Value(QDate(2025, 9, 5)), Value(QDate(2025, 11, 3)), none,
             Value(QDate(2025, 10, 1)), Value(QDate(2025, 10, 3)), Value(QDate(2025, 11, 12)), none,
             Value(QDate(2025, 12, 24)), Value(QDate(2026, 1, 6))});
        uiHooks().termTypeName = [](const QString &c) {
            return c == u"K" ? QStringLiteral("Krank") : QString();
        };
        // Returning false means that there are no values for this person.
        uiHooks().staffMonthValues = [](int, qint64 adrnr, const QString &, StaffMonthValues &v) {
            if (adrnr != 5)
                return false;
            v.cmabquali = QStringLiteral("FA");
            // The months are filled from index 1 to 12. Column 1 holds the specialist hours and
            // column 4 the assistant hours, which three of the months have.
            for (int m = 1; m <= 12; ++m) {
                v.amonatsstatus[m] = m == 4 ? QStringLiteral("F4") : QStringLiteral("FM");
                v.amonatsquali[m] = QStringLiteral("E");
                v.amonatsstunden[m][1] = 39;
                v.amonatsstunden[m][4] = m >= 6 && m <= 8 ? 19.5 : 0;
            }
            // Replaces the status the loop has set, so that one month is drawn without funding.
            v.amonatsstatus[12] = QStringLiteral("K0");
            return true;
        };
    }
    void sql(const char *text, const Params &p = {})
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(text), p)) << db().lastError().toStdString();
    }
};

TEST_F(StaffTimeLine, DrawsTheYearOfAStaffMember)
{
    smtlanstellungen tl;
    tl.resize(730, 100);
    tl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tl));
    // With B the year 2025 runs from September 2025 to August 2026; with K, used further down, it
    // starts in January.
    tl.showanstellzeiten(2025, 5, QStringLiteral("B"));
    EXPECT_EQ(tl.dbegdate, QDate(2025, 9, 1));
    EXPECT_EQ(tl.denddate, QDate(2026, 8, 31));
    // The header: a line and a name per month.
    EXPECT_EQ(tl.tlHeader->ntimemarkers, 12);
    EXPECT_EQ(tl.tlHeader->ntimebars, 12);
    EXPECT_EQ(tl.tlHeader->findChild<smtimebar *>(QStringLiteral("smTB1"))->text(), QStringLiteral("Sept."));
    EXPECT_EQ(tl.tlHeader->findChild<smtimebar *>(QStringLiteral("smTB1"))->toolTip(),
              QStringLiteral("September 2025"));

    // The cancelled entry and the one of type U leave no marker. A closing time without a subject
    // is called Schließzeit, otherwise the subject is shown.
    EXPECT_EQ(tooltips(tl.tlAnstellungen, "smTM"),
              (QStringList{QStringLiteral("Schließzeit vom 25.08.2025 bis 05.09.2025"),
                           QStringLiteral("Weihnachten vom 24.12.2025 bis 06.01.2026")}));
    // The closing time reaching into the year starts at the range begin.
    EXPECT_EQ(tl.tlAnstellungen->findChild<QWidget *>(QStringLiteral("smTM1"))->x(), 0 + 730 / 365);
    // Both employments cover February to April 2026, so they need a layer each.
    EXPECT_TRUE(tl.isoverlappedanstellung());
    // The employment that begins later gets the first number, and the absence follows both. An
    // open end is worded with "ab", a closed one with both dates.
    EXPECT_EQ(tooltips(tl.tlAnstellungen, "smTB"),
              (QStringList{QStringLiteral("Anstellung von 01.02.2026 bis 30.04.2026 mit 19,5 Std."),
                           QStringLiteral("Anstellung ab 01.09.2024 mit 39 Std."),
                           QStringLiteral("Krank am 12.11.2025")}));
    const auto *assistant = tl.tlAnstellungen->findChild<smtimebar *>(QStringLiteral("smTB1"));
    const auto *specialist = tl.tlAnstellungen->findChild<smtimebar *>(QStringLiteral("smTB2"));
    EXPECT_GT(assistant->y(), specialist->y()); // the assistant on the second layer
    EXPECT_EQ(specialist->palette().color(QPalette::Window), QColor(51, 255, 51)); // "E" is a specialist
    const auto *absence = tl.tlAnstellungen->findChild<smtimebar *>(QStringLiteral("smTB3"));
    EXPECT_EQ(absence->width(), 2); // one day
    EXPECT_EQ(absence->palette().color(QPalette::Window), QColor(255, 0, 0));

    // Monthly values: twelve specialist months, three assistant months, the orange
    // block of April and a month line on the first layer each month.
    const QStringList monthly = tooltips(tl.tlMonatsWerte, "smTB");
    ASSERT_EQ(monthly.size(), 15);
    EXPECT_EQ(monthly[0], QStringLiteral("Förderung (Monatsprinzip)"));
    // The tooltip is the text getfoerderinfo has for the month's status code.
    EXPECT_EQ(monthly[11], getfoerderinfo(QStringLiteral("K0")));
    EXPECT_EQ(
        tl.tlMonatsWerte->findChild<smtimebar *>(QStringLiteral("smTB12"))->palette().color(QPalette::Window),
        QColor(192, 192, 192)); // no funding in that month
    // The twelve specialist bars come first, so number 13 is the first assistant bar.
    EXPECT_EQ(tl.tlMonatsWerte->findChild<smtimebar *>(QStringLiteral("smTB13"))->text(),
              QStringLiteral("19,5 Std."));
    // Twelve month lines and the orange block, which is a marker and not a bar.
    EXPECT_EQ(tl.tlMonatsWerte->ntimemarkers, 13);
    renderPng(&tl, QStringLiteral("stafftimeline"));

    // Without a staff member: the header and the closing times only.
    tl.showanstellzeiten(2025, 0, QStringLiteral("K"));
    // Drawing again replaces what the call before has drawn: the counts below are 0, not those of
    // the earlier year.
    EXPECT_EQ(tl.dbegdate, QDate(2025, 1, 1));
    EXPECT_EQ(tl.tlAnstellungen->ntimebars, 0);
    // The same two closing times appear, as both also touch the calendar year 2025; the second
    // runs past its end.
    EXPECT_EQ(tooltips(tl.tlAnstellungen, "smTM"),
              (QStringList{QStringLiteral("Schließzeit vom 25.08.2025 bis 05.09.2025"),
                           QStringLiteral("Weihnachten vom 24.12.2025 bis 06.01.2026")}));
    EXPECT_EQ(tl.tlMonatsWerte->ntimebars, 0);
}

// A year drawn in a narrow window is spread again when the window grows or shrinks: the
// months fill the line, none past its end, none over another.
TEST_F(StaffTimeLine, TheYearIsSpreadAgainOverTheNewWidth)
{
    smtlanstellungen tl;
    tl.resize(300, 100);
    tl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tl));
    tl.showanstellzeiten(2025, 5, QStringLiteral("B"));
    // The year is first drawn at 300, so the first width tests growing and the second shrinking.
    for (const int width : {1100, 500}) {
        tl.resize(width, 100);
        // The new layout reaches the widgets through events; the second round handles those that
        // the first one has posted.
        QApplication::processEvents();
        QApplication::processEvents();
        const auto *last = tl.tlHeader->findChild<smtimebar *>(QStringLiteral("smTB12"));
        ASSERT_NE(last, nullptr) << width;
        EXPECT_EQ(last->text(), QStringLiteral("Aug.")) << width;
        EXPECT_LT(last->geometry().right(), tl.tlHeader->width()) << width;
        // The last month must end in the last tenth of the line: at a width of 1100, beyond 990
        // and before 1100.
        EXPECT_GT(last->geometry().right(), tl.tlHeader->width() * 9 / 10) << width;
        // Starts at -1 so that the first month may begin at 0. right() is the last pixel inside a
        // bar, so the next one has to begin beyond it.
        int right = -1;
        for (int m = 1; m <= 12; ++m) {
            const auto *bar = tl.tlHeader->findChild<smtimebar *>(QStringLiteral("smTB%1").arg(m));
            ASSERT_NE(bar, nullptr);
            EXPECT_GT(bar->x(), right) << width << " month " << m;
            right = bar->geometry().right();
        }
        // The two employments and the absence are drawn again, neither lost nor doubled.
        EXPECT_EQ(tl.tlAnstellungen->ntimebars, 3) << width;
    }
    renderPng(&tl, QStringLiteral("stafftimeline_resized"));
}

} // namespace
} // namespace kita::test
