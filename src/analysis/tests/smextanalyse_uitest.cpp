// The analysis grid over the test facility, read as a user sees it: the months and sum
// rows of each year mode, every cell against the funding figures of its month, the
// verdicts and colours of a hand-worked year, hidden amounts and the status strip.
#include "analysis/forms/smextanalyse.h"
#include "analysisfixture.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "ui/forms/grids.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Drives the real form: show() builds one with its switches set, and the other helpers read it
// back. What the user sees comes through cell(), the state behind it (row index, verdict, style)
// through the item roles, so a test can check that both agree. A test that changes the facility's
// data does so before show(), which fills the grid.
class AnalysisGrid : public AnalysisFacility
{
protected:
    std::unique_ptr<smextanalyse> show(const QString &mode, int year, bool amounts = true,
                                       bool holidays = false)
    {
        // showanalyse is not given the switches or the mode as arguments, so they are set on the
        // form before it runs. The form is sized and shown so that its view has a geometry for
        // click() to aim at.
        auto g = std::make_unique<smextanalyse>();
        g->lshowbetraege = amounts;
        g->lincludeferienbuchungen = holidays;
        g->cmode = mode;
        g->resize(1366, 600);
        g->show();
        g->showanalyse(year, true);
        QApplication::processEvents();
        return g;
    }
    static QStringList column(const smextanalyse &g, int c)
    {
        QStringList out;
        for (int r = 0; r < g.ctgAbr->model()->rowCount(); ++r)
            out << g.ctgAbr->cell(r, c);
        return out;
    }
    static QVariant data(const smextanalyse &g, int r, int c, int role)
    {
        // The row and column must exist: item() returns a null pointer where there is no item, and
        // it is dereferenced at once.
        return g.ctgAbr->model()->item(r, c)->data(role);
    }
    static void click(smextanalyse &g, int row)
    {
        QTableView *v = g.ctgAbr->ctGrid;
        const QModelIndex i = v->model()->index(row, 0);
        // visualRect is in viewport coordinates, so the centre of a row scrolled out of view would
        // lie outside the viewport and the click would miss it.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(i).center());
        QApplication::processEvents();
    }
};

TEST_F(AnalysisGrid, EachModeShowsItsMonthsThenTheAverages)
{
    // firstIndex and sumIndex are the indices stored on the first and the averages row, which are
    // not row numbers: mode K has its January in row 0 under index 5. In 2024 the averages have
    // index 17 even with 12 months shown, in 2012 they have 13. Index 5 reads Januar in K but
    // September in E, so a label does not follow from the index alone.
    struct Case
    {
        const char *mode;
        int year;
        int months, firstIndex, sumIndex;
        const char *first, *last;
    } cases[] = {
        {"B", 2024, 12, 1, 17, "September", "August"}, {"K", 2024, 12, 5, 17, "Januar", "Dezember"},
        {"E", 2024, 12, 5, 17, "September", "August"}, {"V", 2024, 16, 1, 17, "September", "Dezember"},
        {"B", 2012, 12, 1, 13, "September", "August"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.year));
        auto g = show(QString::fromLatin1(c.mode), c.year);
        const QStringList labels = column(*g, 0);
        ASSERT_EQ(labels.size(), c.months + 1) << "no holiday bookings: no second sum row";
        EXPECT_EQ(labels.first(), QString::fromLatin1(c.first));
        EXPECT_EQ(labels.at(c.months - 1), QString::fromLatin1(c.last));
        EXPECT_EQ(labels.last(), QStringLiteral("Mittelwerte"));
        EXPECT_EQ(data(*g, 0, 0, AnalyseIndexRole).toInt(), c.firstIndex);
        EXPECT_EQ(data(*g, c.months, 0, AnalyseIndexRole).toInt(), c.sumIndex);

        // The month row is clicked first so that lblMon holds a text, which the click on the
        // averages row then has to clear.
        click(*g, 0);
        EXPECT_EQ(g->lblMon->text(), QString::fromLatin1(c.first) + u':');
        click(*g, c.months);
        EXPECT_EQ(g->lblMon->text(), QString());
        EXPECT_EQ(g->lblStatus->text(),
                  QStringLiteral("Mittelwerte und Förderung der Standard-/Regelbuchungen"));
    }
}

TEST_F(AnalysisGrid, EveryCellEqualsTheFundingFiguresOfItsMonth)
{
    const QString c = QStringLiteral("C");
    for (const char *m : {"B", "K", "V", "E"}) {
        const QString mode = QString::fromLatin1(m);
        SCOPED_TRACE(m);
        auto g = show(mode, 2024);
        // Figures are built a second time, apart from the form, in a fixed order: a is filled, f
        // is given a and the year, and only then is the funding calculated. f holds a plain
        // pointer, so a is declared first and outlives it.
        boextabrechnungsdaten a;
        a.getkitajahrabrechnungsdaten(2024, false, false, mode);
        bofoerderdaten f;
        f.boada = &a;
        f.nabrjahr = 2024;
        f.calculatefoerderung(mode);
        const boabrechnungsdatenprovider &dp = *a.DP;
        const int rows = g->ctgAbr->model()->rowCount();
        for (int r = 0; r < rows; ++r) {
            const int i = data(*g, r, 0, AnalyseIndexRole).toInt();
            // For the averages, dp is asked with the row's own index, 17 in 2024, but f with its
            // nsumidx. The funding getters therefore need fi and the others i.
            const bool month = i <= a.nabrmonate;
            const int fi = month ? i : f.nsumidx;
            SCOPED_TRACE(i);
            // Grid and getters could agree on an empty or wrong figure; the fixed 60 rules that
            // out for the number of children.
            if (month) {
                EXPECT_EQ(g->ctgAbr->cell(r, 1), QStringLiteral("60"));
            }
            // The entries follow the grid's columns from column 1 on, so entry 0 belongs to column
            // 1. Column 12 has no getter: it is empty in the months of mode B, JA in those of the
            // other modes, and Summe: in the averages row.
            const QStringList expected{
                dp.getkinder(i, c).toString(),
                dp.getkinderbehindert(i, c).toString(),
                dp.getanteilkinderueber3stunden(i, c).toString(),
                dp.getbuchungsstunden(i, c).toString(),
                dp.getbuchungsstundengewichtet(i, c).toString(),
                dp.getpersonalstunden(i, c).toString(),
                dp.getfachkraftstunden(i, c).toString(),
                dp.getmindestfachkraftstunden(i, c).toString(),
                dp.getfachkraftstundenabweichung(i, c).toString(),
                dp.getfkqstring(i),
                dp.getas(i, c).toString(),
                month ? (mode == u"B" ? QString() : QStringLiteral("JA")) : QStringLiteral("Summe:"),
                f.getfoerderungbasis(fi, c).toString(),
                f.getfoerderungvorkurse(fi, QString(), c).toString(),
                f.getzusatzfoerderungu3(fi, c).toString(),
                f.getqualitaetsbonus(fi, c).toString(),
                f.getfoerdersumme(fi, c).toString(),
                f.getzuschussvorschulkinder(fi, c).toString(),
                f.getbasiswert(fi, c).toString(),
                f.getbetriebstage(fi, c).toString(),
            };
            // Column 0 is the label, hence one more than the list. A column added to the form
            // stops the test here, where it would otherwise go unchecked.
            ASSERT_EQ(g->ctgAbr->model()->columnCount(), expected.size() + 1);
            for (int col = 1; col <= int(expected.size()); ++col)
                EXPECT_EQ(g->ctgAbr->cell(r, col), expected.at(col - 1)) << "column " << col;
        }
        EXPECT_NE(g->ctgAbr->cell(0, 17), QString()) << "a month's total funding is shown";
    }
}

TEST_F(AnalysisGrid, VerdictsAndColoursEqualTheTableWorkedByHand)
{
    shortBookings();
    const ExpectedTable t =
        ExpectedTable::load(QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/verdicts_2024.txt"));
    auto g = show(QStringLiteral("V"), 2024);
    ASSERT_EQ(g->ctgAbr->model()->rowCount(), t.rows.size());
    // The table writes a dash where the grid stores an empty style: "-" becomes empty, ROT stays
    // ROT.
    const auto style = [](const QString &s) { return s == u"-" ? QString() : s; };
    for (int r = 0; r < int(t.rows.size()); ++r) {
        SCOPED_TRACE(t.text(r, QStringLiteral("label")).toStdString());
        EXPECT_EQ(g->ctgAbr->cell(r, 0), t.text(r, QStringLiteral("label")));
        const int i = data(*g, r, 0, AnalyseIndexRole).toInt();
        // Rows without a pct skip this comparison. The getter is asked with N because a number is
        // needed, not the cell's text. The tolerance suits table values of two places: 66.67 would
        // accept 66.6667.
        if (!t.text(r, QStringLiteral("pct")).isEmpty()) {
            EXPECT_NEAR(g->boada->DP->getanteilkinderueber3stunden(i, QStringLiteral("N")).toDouble(),
                        t.number(r, QStringLiteral("pct")), 0.005);
        }
        EXPECT_EQ(data(*g, r, 3, AnalyseStyleRole).toString(), style(t.text(r, QStringLiteral("pctstyle"))));
        EXPECT_EQ(g->ctgAbr->cell(r, 12), t.text(r, QStringLiteral("verdict")));
        EXPECT_EQ(data(*g, r, 12, AnalyseVerdictRole).toString(), t.text(r, QStringLiteral("verdict")));
        EXPECT_EQ(data(*g, r, 12, AnalyseStyleRole).toString(),
                  style(t.text(r, QStringLiteral("verdictstyle"))));
        // The colour follows the state kept in the item.
        EXPECT_EQ(g->ctgAbr->cellbackground(r, 12) == QColor(255, 0, 0),
                  t.text(r, QStringLiteral("verdictstyle")) == u"ROT");
    }
    EXPECT_EQ(data(*g, 4, 12, AnalyseFundingFlagRole).toString(), QStringLiteral("K"));
    click(*g, 4);
    EXPECT_EQ(g->lblMon->text(), QStringLiteral("Januar:"));
    EXPECT_EQ(g->lblStatus->text(), QStringLiteral("Förderkürzung (Fördervoraussetzungen nicht erfüllt)"));

    // The Didi year from 2016 on shows no verdict text, but a cut month keeps its red cell.
    auto b = show(QStringLiteral("B"), 2024);
    // Both modes begin in September, so row 4 is Januar here too, and row 0 is a month without a
    // cut. Colour taken from the cell's text would be lost here, since the text is empty.
    for (int r : {0, 4}) {
        EXPECT_EQ(b->ctgAbr->cell(r, 12), QString());
        EXPECT_EQ(data(*b, r, 12, AnalyseStyleRole).toString(), r == 4 ? QStringLiteral("ROT") : QString());
    }
}

TEST_F(AnalysisGrid, StaffingVerdictsAndColoursEqualTheTableWorkedByHand)
{
    // The staff of the table: persons of 30 weekly hours, skilled ("A") or supplementary
    // ("K"), each employed over whole months.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.anstell")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.termin")));
    StaffSeed staff(sqliteWriter(db()));
    staff.lastAnstell = 100;
    const QDate open;
    // The last day is found by going one month on and one day back: d(2024, 9, true) is 1 October
    // less a day, 30 September.
    const auto d = [](int y, int m, bool last = false) {
        const QDate first(y, m, 1);
        return last ? first.addMonths(1).addDays(-1) : first;
    };
    struct Spell
    {
        QDate von, bis;
    };
    struct Person
    {
        const char *qualifik;
        std::vector<Spell> spells;
    };
    // The spells make the staffing differ from month to month. Counted as A/K: September 2024 has
    // 3/3, October 3/1, November 2/4, December 2/2, January 2025 3/0, February 0/6, and March
    // onwards 3/3. At 30 hours each, November has 60 skilled and 120 supplementary weekly hours.
    // Moving a spell changes the figures of its months and the averages, so the table must then be
    // worked out again.
    const Person persons[] = {
        {"A", {{d(2024, 9), d(2025, 1, true)}, {d(2025, 3), open}}},
        {"A", {{d(2024, 9), d(2025, 1, true)}, {d(2025, 3), open}}},
        {"A", {{d(2024, 9), d(2024, 10, true)}, {d(2025, 1), d(2025, 1, true)}, {d(2025, 3), open}}},
        {"K", {{d(2024, 9), d(2024, 12, true)}, {d(2025, 2), open}}},
        {"K", {{d(2024, 9), d(2024, 9, true)}, {d(2024, 11), d(2024, 12, true)}, {d(2025, 2), open}}},
        {"K", {{d(2024, 9), d(2024, 9, true)}, {d(2024, 11), d(2024, 11, true)}, {d(2025, 2), open}}},
        {"K", {{d(2024, 11), d(2024, 11, true)}, {d(2025, 2), d(2025, 2, true)}}},
        {"K", {{d(2025, 2), d(2025, 2, true)}}},
        {"K", {{d(2025, 2), d(2025, 2, true)}}},
    };
    qint64 adrnr = 20;
    for (const Person &p : persons) {
        ++adrnr;
        staff.person(adrnr, QStringLiteral("Person%1").arg(adrnr), QDate(2020, 1, 1));
        for (const Spell &s : p.spells)
            staff.employ(adrnr, StaffSeed::job(s.von, s.bis, 30, p.qualifik));
    }
    // The single writes are not checked in the loop; ok is tested once, before the grid is built
    // on incomplete staff.
    ASSERT_TRUE(staff.ok);

    const ExpectedTable t = ExpectedTable::load(
        QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/staffing_verdicts_2024.txt"));
    auto g = show(QStringLiteral("V"), 2024);
    ASSERT_EQ(g->ctgAbr->model()->rowCount(), t.rows.size());
    const auto style = [](const QString &s) { return s == u"-" ? QString() : s; };
    const QString n = QStringLiteral("N");
    const boabrechnungsdatenprovider &dp = *g->boada->DP;
    for (int r = 0; r < int(t.rows.size()); ++r) {
        SCOPED_TRACE(std::to_string(r) + " " + t.text(r, QStringLiteral("label")).toStdString());
        EXPECT_EQ(g->ctgAbr->cell(r, 0), t.text(r, QStringLiteral("label")));
        const int i = data(*g, r, 0, AnalyseIndexRole).toInt();
        EXPECT_NEAR(dp.getfachkraftstunden(i, n).toDouble(), t.number(r, QStringLiteral("F")), 0.005);
        // E is the total staff hours less the skilled hours. Where the table leaves it empty, this
        // comparison is skipped.
        if (!t.text(r, QStringLiteral("E")).isEmpty()) {
            EXPECT_NEAR(dp.getpersonalstunden(i, n).toDouble() - dp.getfachkraftstunden(i, n).toDouble(),
                        t.number(r, QStringLiteral("E")), 0.005);
        }
        EXPECT_NEAR(dp.getas(i, n).toDouble(), t.number(r, QStringLiteral("as")), 0.005);
        EXPECT_NEAR(dp.getfkq(i, n).toDouble(), t.number(r, QStringLiteral("fkq")), 0.005);
        EXPECT_EQ(data(*g, r, 12, AnalyseCodesRole).toString(), t.text(r, QStringLiteral("codes")));
        // FK +/-, FKQ and AS as the rules colour them, then the verdict.
        EXPECT_EQ(data(*g, r, 9, AnalyseStyleRole).toString(), style(t.text(r, QStringLiteral("fkpmstyle"))));
        EXPECT_EQ(data(*g, r, 10, AnalyseStyleRole).toString(), style(t.text(r, QStringLiteral("fkqstyle"))));
        EXPECT_EQ(data(*g, r, 11, AnalyseStyleRole).toString(), style(t.text(r, QStringLiteral("asstyle"))));
        EXPECT_EQ(g->ctgAbr->cell(r, 12), t.text(r, QStringLiteral("verdict")));
        EXPECT_EQ(data(*g, r, 12, AnalyseStyleRole).toString(),
                  style(t.text(r, QStringLiteral("verdictstyle"))));
        // The colours shown follow the styles: red and yellow as the user sees them.
        for (const auto &[col, key] : {std::pair{10, "fkqstyle"}, std::pair{11, "asstyle"}}) {
            const QString s = t.text(r, QString::fromLatin1(key));
            // s is the raw table entry. With a dash or a style other than ROT and GELB the
            // background is not tested, only the style above.
            if (s == u"ROT") {
                EXPECT_EQ(g->ctgAbr->cellbackground(r, col), QColor(255, 0, 0)) << col;
            } else if (s == u"GELB") {
                EXPECT_EQ(g->ctgAbr->cellbackground(r, col), QColor(255, 255, 0)) << col;
            }
        }
    }
}

TEST_F(AnalysisGrid, TheAveragesQuotaIsMeasuredAgainstTheMinimumOfTheFacilityKind)
{
    // Fewer skilled staff: the year's average quota falls between 33 and 50.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.anstell SET qualifik = 'K' WHERE adrnr IN (2, 3)")));
    for (const char *kind : {"", "E"}) {
        SCOPED_TRACE(kind);
        ctx.setOption(QStringLiteral("einrart"), QString::fromLatin1(kind));
        auto g = show(QStringLiteral("B"), 2024);
        const int sum = g->ctgAbr->model()->rowCount() - 1;
        // 17 is the index of the averages in 2024. The two limits keep the test meaningful: a
        // quota of 40 is below 50 but above 33, so the two kinds must be judged differently, while
        // 55 or 30 would not tell them apart.
        const double q = g->boada->DP->getfkq(17, QStringLiteral("N")).toDouble();
        ASSERT_GT(q, 33.0);
        ASSERT_LT(q, 50.0);
        // *kind is the first character, which is zero for the empty kind. That kind is held to the
        // higher minimum and turns red, E to the lower one.
        EXPECT_EQ(data(*g, sum, 10, AnalyseStyleRole).toString(),
                  *kind ? QStringLiteral("SUM") : QStringLiteral("ROT"));
    }
}

TEST_F(AnalysisGrid, HolidayBookingsAddTheirOwnAveragesRow)
{
    const RowWriter write = sqliteWriter(db());
    ASSERT_TRUE(write(QStringLiteral("belegung"),
                      {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                       QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                       QStringLiteral("gemnr")},
                      {qint64(200), qint64(1), QStringLiteral("F"), QDate(2025, 8, 4), QDate(2025, 8, 8),
                       fundingWeek("12:00", "16:00"), qint64(1)}));
    // The holiday switch and the August booking together yield the second sum row: 12 months,
    // Mittelwerte in row 12 and the new row 13 make 14. Its index is 18, one past the averages.
    auto g = show(QStringLiteral("B"), 2024, true, true);
    const QStringList labels = column(*g, 0);
    ASSERT_EQ(labels.size(), 14);
    EXPECT_EQ(labels.at(12), QStringLiteral("Mittelwerte"));
    EXPECT_EQ(labels.at(13), QStringLiteral("Mit Ferienbuchungen"));
    EXPECT_EQ(data(*g, 13, 0, AnalyseIndexRole).toInt(), 18);
    EXPECT_EQ(data(*g, 13, 11, AnalyseStyleRole).toString(), QStringLiteral("SUM"));
    // Its amounts are the year's sums with the holiday bookings.
    bofoerderdaten &f = *g->bofd;
    // f is the form's own object, and nsumidx is the same for both rows; lincludeferien decides
    // which sum the getter returns. It is set back before row 12 is compared, or that row would be
    // held against the sum with holidays.
    f.lincludeferien = true;
    EXPECT_EQ(g->ctgAbr->cell(13, 17), f.getfoerdersumme(f.nsumidx, QStringLiteral("C")).toString());
    f.lincludeferien = false;
    EXPECT_EQ(g->ctgAbr->cell(12, 17), f.getfoerdersumme(f.nsumidx, QStringLiteral("C")).toString());
    click(*g, 13);
    EXPECT_EQ(g->lblStatus->text(),
              QStringLiteral("Mittelwerte und Förderung incl. Ferienbuchungen und Kurzzeitbuchungen"));
    EXPECT_EQ(g->lblMon->text(), QString());
}

TEST_F(AnalysisGrid, WithoutTheAmountsRightMoneyCellsShowDashes)
{
    auto g = show(QStringLiteral("B"), 2024, false);
    // Row 0 is a month, row 12 the averages. Columns 13 to 18 are amounts and are masked; column
    // 20 holds the operating days, which are no money and must keep their value.
    for (int r : {0, 12}) {
        for (int col = 13; col <= 18; ++col)
            EXPECT_EQ(g->ctgAbr->cell(r, col), QStringLiteral("--")) << r << " " << col;
        EXPECT_NE(g->ctgAbr->cell(r, 20), QStringLiteral("--"));
        EXPECT_NE(g->ctgAbr->cell(r, 20), QString());
    }
    EXPECT_NE(g->ctgAbr->cell(0, 19), QString()) << "the base value of a month stays visible";
}

} // namespace
} // namespace kita::test
