// The staff page of an analysis model worked as a user does: planned staff added through
// the dialog, hours typed and months edited in the grid, targets set in the result grid,
// the results against figures worked by hand, saved and read back by a fresh editor.
#include "analysis/analyseabrechnung.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "data/systables.h"
#include "modelgridsteps.h"
#include "support/widgets.h"
#include "ui/forms/grids.h"
#include "users/xuser.h"
#include "util/options.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// Five planned regular children of 6 hours: 30 weighted hours a month, skilled-staff
// weighted likewise; the minimum staffing key of 2024 is 11.
class ModelStaff : public AnalysisFacility
{
protected:
    // The base class prepares the facility before the form factory is exchanged. With messages
    // switched off, a test announces each box it provokes through expectMessage before the step
    // that raises it, and TearDown then demands that the prompter has collected nothing
    // unexpected.
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        // The previous factory has to be remembered before the next line replaces it, because
        // TearDown hands exactly this pointer back to the registry.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // Forms are closed while the fixture's own factory is still registered, and the old
        // factory is put back afterwards. The registry holds a plain pointer to a member of this
        // fixture, so leaving it in place would let it dangle once the fixture is destroyed.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // A new model without actual figures of the Didi year 2024, worked by act.
    void newModel(const std::function<void(QWidget *)> &act)
    {
        // The handler is registered before doform, because the form is modal and doform returns
        // when the form has been closed. So act must end by closing the form itself, with cmdOK to
        // store the model or cmdCancel to leave it.
        whenModal([&](QWidget *w) { act(w); });
        formsRegistry().doform(QStringLiteral("demanalyse"),
                               {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    }
    // Reopens the stored model in a new editor, so that what the grids show comes from the
    // database and not from the previous form. It asks for exactly one analysis of kind A, so a
    // test has to store one model, and no more than one, before calling this.
    void openModel(const std::function<void(QWidget *)> &act)
    {
        QueryResult r;
        ASSERT_TRUE(db().query(QStringLiteral("SELECT annr FROM main.analyse WHERE anart = 'A'"), {}, r));
        ASSERT_EQ(r.rows.size(), 1);
        // Without this flag a form that does not open would skip act together with its
        // expectations, and the test would pass without having checked anything.
        bool seen = false;
        whenModal([&](QWidget *w) {
            act(w);
            seen = true;
        });
        formsRegistry().doform(QStringLiteral("demanalyse"), {r.rows.at(0).at(0)});
        EXPECT_TRUE(seen);
    }
    // Adds the five children through the dialog, leaving its other fields at their start values.
    // Confirming brings the dialog up again for the next entry, so the handler that closes the
    // second dialog is registered before the first one is confirmed.
    static void addChildren(QWidget *w)
    {
        whenModalTitled(QStringLiteral("Kinder hinzufügen"), [](QWidget *d) {
            typeInto(d, QStringLiteral("txtAnzahl"), QStringLiteral("5"));
            whenModalTitled(QStringLiteral("Kinder hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            clickButton(d, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("Kind(er) hinzufügen"));
    }
    static void staffPage(QWidget *w)
    {
        auto *pages = control<QTabWidget>(w, QStringLiteral("pgfAnalyse"));
        // The page is found by its widget and not by a fixed tab number, so a page inserted before
        // it does not send the tests to the wrong place.
        pages->setCurrentIndex(pages->indexOf(control<QWidget>(w, QStringLiteral("PagePersonal"))));
        QApplication::processEvents();
    }
    // Picks a list entry by keyboard as a user would: Home to the first entry, then Down index
    // times. The index counts from zero. In the month lists 0 is September, so 4 is January and 11
    // is August, each one less than the month's column in the grids. The last check fails if the
    // list has fewer entries than needed.
    static void choose(QWidget *dlg, const QString &name, int index)
    {
        auto *c = control<QComboBox>(dlg, name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentIndex(), index);
    }
    // The texts of a result row: months 1 to 12 and the last cell.
    static QStringList resultRow(const xctgrid *g, const QString &label)
    {
        // A label that is not in the grid gives row -1 and thereby an empty list, otherwise 13
        // texts come back. Position 0 is column 1 (September) and position 12 is column 13. Since
        // value() on an empty list also gives an empty text, a check for an empty cell needs proof
        // elsewhere that the row exists, such as a size of 13.
        const int r = rowOf(g, label);
        QStringList out;
        for (int c = 1; r >= 0 && c <= 13; ++c)
            out << g->cell(r, c);
        return out;
    }
    // Payroll person 501 in service since 2022 with three payroll months, 502 without any.
    void payrollData()
    {
        const auto sql = [this](const QString &statement) {
            ASSERT_TRUE(db().exec(statement)) << db().lastError().toStdString();
        };
        // The system tables have to exist before the payroll classes are inserted into sys.bergruk
        // below.
        ASSERT_TRUE(createSystemTables(db()));
        // The number 4711 reappears in the caption of the person selection dialog, by which the
        // payroll tests find that dialog. Changing it here means changing their captions too.
        sql(QStringLiteral("INSERT INTO main.einricht (idnr, edvnr, mnr) VALUES (1, 4711, 1)"));
        // The class decides the qualification of a payroll month: KP leads to E and EZ to F. The
        // tests see this as style 3 and style 2 in the staff grid.
        sql(QStringLiteral("INSERT INTO sys.bergruk (id, kbez, quali) VALUES ('KP', 'Kinderpflege', 'E'), "
                           "('EZ', 'Erziehung', 'F')"));
        sql(QStringLiteral(
            "INSERT INTO main.personal (persnr, name, vorname, gebdatum, eintrdat, mnr) VALUES "
            "(501, 'Abel', 'Anna', '1990-03-01', '2022-09-01', 1), "
            "(502, 'Berg', 'Bernd', '1985-01-01', '2020-01-01', 1)"));
        // November at 20 hours as "E", February at 30 as "F"; August before the year does not count.
        struct PayrollMonth
        {
            qint64 id;
            int year, month;
            double hours;
            const char *group, *pay;
            double bpk, bpkhoch;
        };
        // The rows serve two kinds of year. August 2024 lies outside the Didi year 2024/25 but
        // inside the calendar year 2024, and February 2025 the other way round. The costs stand in
        // bpk for two months and in bpkhoch for the third, so both columns have to reach the cost
        // row.
        const PayrollMonth months[] = {{1, 2024, 8, 39, "EZ", "S8", 9000, 0},
                                       {2, 2024, 11, 20, "KP", "S4", 1000, 0},
                                       {3, 2025, 2, 30, "EZ", "S8", 0, 1500}};
        for (const PayrollMonth &m : months)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.persma (idnr, persnr, jahr, monat, arbzeit, bergru, "
                               "tarifgru, bpk, bpkhoch, mnr) VALUES (?, 501, ?, ?, ?, ?, ?, ?, ?, 1)"),
                {Value(m.id), Value(qint64(m.year)), Value(qint64(m.month)),
                 Value(Money::fromDouble(m.hours)), Value(QString::fromLatin1(m.group)),
                 Value(QString::fromLatin1(m.pay)), Value(Money::fromDouble(m.bpk)),
                 Value(Money::fromDouble(m.bpkhoch))}))
                << db().lastError().toStdString();
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(ModelStaff, PlannedStaffFromTheDialogGiveTheStaffResultsWorkedByHandAndAreStoredAsTyped)
{
    newModel([&](QWidget *w) {
        // The children come first because the minimum hours, the staffing key and the quota are
        // derived from their 30 weighted hours.
        addChildren(w);
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        ASSERT_TRUE(pe && ps);
        // A skilled member with the start values, a supplementary one of 19,50 hours from
        // January to July, a range the wrong way round refused, then the dialog closed.
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [&](QWidget *d) {
            // Adding a person brings the dialog up again, so each handler registers the next one
            // before it clicks. Read from the outside in: d adds the skilled member, d2 the
            // supplementary one, and d3 tries the reversed range and closes.
            whenModalTitled(QStringLiteral("Personal hinzufügen"), [&](QWidget *d2) {
                whenModalTitled(QStringLiteral("Personal hinzufügen"), [&](QWidget *d3) {
                    // Index 8 is May and index 4 is January, so the end lies before the start. The
                    // message is announced before the click that raises it.
                    choose(d3, QStringLiteral("cboVon"), 8);
                    choose(d3, QStringLiteral("cboBis"), 4);
                    prompter.expectMessage(QStringLiteral("Die Angaben zur Gültigkeit sind nicht korrekt!"));
                    clickButton(d3, QStringLiteral("cmdOK"));
                    // A refusal leaves the dialog open with nothing added. It is then closed by
                    // hand, which ends the chain, and the grid is left with two persons and not
                    // three.
                    EXPECT_TRUE(d3->isVisible());
                    clickButton(d3, QStringLiteral("Schließen"));
                });
                choose(d2, QStringLiteral("cboQuali"), 1);
                typeInto(d2, QStringLiteral("txtStunden"), QStringLiteral("19,50"));
                // January (4) to July (10) in the list correspond to columns 5 to 11 of the grid,
                // the range the loop below treats as booked.
                choose(d2, QStringLiteral("cboVon"), 4);
                choose(d2, QStringLiteral("cboBis"), 10);
                clickButton(d2, QStringLiteral("Personal hinzufügen"));
            });
            EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtStunden"))->text(), QStringLiteral("39,00"));
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        ASSERT_EQ(pe->model()->rowCount(), 2);
        EXPECT_EQ(pe->cell(0, 0), QStringLiteral("Neue/r Mitarbeiter/in"));
        // In this grid style 2 marks a month as F, 3 as E, 4 as additional staff and 5 as S, while
        // 6 stands here for a month outside the person's range. The other tests read
        // qualifications from the same numbers, because the cell text shows just the hours.
        for (int m = 1; m <= 12; ++m) {
            EXPECT_EQ(pe->cell(0, m), QStringLiteral("39,00"));
            EXPECT_EQ(styleOf(pe, 0, m), 2);
            // September to December and August stay empty; January to July are "E".
            const bool booked = m >= 5 && m <= 11;
            EXPECT_EQ(pe->cell(1, m), booked ? QStringLiteral("19,50") : QString()) << m;
            EXPECT_EQ(styleOf(pe, 1, m), booked ? 3 : 6) << m;
        }

        // H1 39 or 58,50; H2 39; P(30) = 150 / 11 = 13,64; F(30) = 6,82; the quota
        // 39 * 100 / (30 / 11 * 5) = 286; the key 30 / (H1 / 5).
        const QStringList h1 = resultRow(ps, QStringLiteral("Wochenstunden gesamt"));
        ASSERT_EQ(h1.size(), 13);
        EXPECT_EQ(h1.at(0), QStringLiteral("39,00"));
        EXPECT_EQ(h1.at(4), QStringLiteral("58,50"));
        // The last cell is the mean of the twelve months: 5 x 39 + 7 x 58,50 = 604,50, and 604,50
        // / 12 = 50,375, shown as 50,38.
        EXPECT_EQ(h1.at(12), QStringLiteral("50,38"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Mind. paed. Personal")).value(0), QStringLiteral("13,64"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Mind. paed. Personal")).value(12), QStringLiteral("13,64"));
        const int diff = rowOf(ps, QStringLiteral("paed. Personal +/-"));
        EXPECT_EQ(ps->cell(diff, 1), QStringLiteral("25,36"));
        // In January the second person counts too: 58,50 - 13,64 = 44,86. The skilled rows stay at
        // 39 hours through the year, since E hours are part of the total but not of the skilled
        // hours.
        EXPECT_EQ(ps->cell(diff, 5), QStringLiteral("44,86"));
        EXPECT_EQ(styleOf(ps, diff, 1), 2);
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden Fachkräfte")).value(12),
                  QStringLiteral("39,00"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Mind. Fachkräfte")).value(0), QStringLiteral("6,82"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Fachkräfte +/-")).value(12), QStringLiteral("32,18"));
        const int quota = rowOf(ps, QStringLiteral("Fachkraftquote"));
        EXPECT_EQ(ps->cell(quota, 1), QStringLiteral("286,00"));
        EXPECT_EQ(styleOf(ps, quota, 1), 2);
        const int key = rowOf(ps, QStringLiteral("Anstellungsschlüssel"));
        EXPECT_EQ(ps->cell(key, 1), QStringLiteral("3,85"));
        // More staff lowers the key: 30 / (58,50 / 5) = 2,56 in January against 30 / (39 / 5) =
        // 3,85 in September. Both lie below the minimum key of 11, which is the permitted side.
        EXPECT_EQ(ps->cell(key, 5), QStringLiteral("2,56"));
        EXPECT_EQ(styleOf(ps, key, 1), 2);
        EXPECT_EQ(resultRow(ps, QStringLiteral("min. Anstellungsschlüssel")).value(0),
                  QStringLiteral("11,00"));
        // The two target rows are absent as long as no target has been entered. They turn up
        // further down, once a target key and a target quota are typed.
        EXPECT_EQ(rowOf(ps, QStringLiteral("Soll Personal +/-")), -1);
        EXPECT_EQ(rowOf(ps, QStringLiteral("Soll Fachkräfte +/-")), -1);
        EXPECT_GE(rowOf(ps, QStringLiteral("Förderung (BayKiBiG)")), 0);

        // Typed hours take the month's qualification; the results follow.
        typeCell(pe, 1, 5, QStringLiteral("20"));
        EXPECT_EQ(pe->cell(1, 5), QStringLiteral("20,00"));
        EXPECT_EQ(styleOf(pe, 1, 5), 3);
        // 39 + 20 = 59,00 for January, so the total is computed again from the typed value and not
        // from the 19,50 it replaced.
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden gesamt")).value(4), QStringLiteral("59,00"));
        prompter.expectMessage(QStringLiteral("Wochenstundenzahl von 0 bis 99,99"));
        typeCell(pe, 1, 6, QStringLiteral("100"));
        // The refused 100 leaves the former hours in the cell. The limit of 99,99 also fits the
        // stored form checked below, where each month takes five characters.
        EXPECT_EQ(pe->cell(1, 6), QStringLiteral("19,50"));

        // A target key of 10 in September: 39 - 30 * 5 / 10 = 24 and 39 - 30 * 2,5 / 10
        // = 31,50 there only; a target quota of 60 in October without a key: 39 - 6,82 *
        // 60 / 50 = 30,82.
        typeCell(ps, rowOf(ps, QStringLiteral("Sollanstellungsschlüssel")), 1, QStringLiteral("10"));
        // The target changes which rows the result grid has, so pending events are worked off
        // first. From here on row numbers are looked up afresh by label after each change, because
        // a number found earlier may point to a different row.
        QApplication::processEvents();
        const QStringList soll = resultRow(ps, QStringLiteral("Soll Personal +/-"));
        ASSERT_EQ(soll.size(), 13);
        EXPECT_EQ(soll.at(0), QStringLiteral("24,00"));
        EXPECT_EQ(soll.at(1), QString());
        typeCell(ps, rowOf(ps, QStringLiteral("Sollfachkraftquote")), 2, QStringLiteral("60"));
        QApplication::processEvents();
        const QStringList sollFk = resultRow(ps, QStringLiteral("Soll Fachkräfte +/-"));
        // The size is checked first so that the empty November text below proves a month without a
        // target and not a missing row.
        ASSERT_EQ(sollFk.size(), 13);
        EXPECT_EQ(sollFk.at(0), QStringLiteral("31,50"));
        EXPECT_EQ(sollFk.at(1), QStringLiteral("30,82"));
        EXPECT_EQ(sollFk.at(2), QString());

        // Five children make a small facility: the month flag takes only "L", "R" or nothing.
        const int flag = rowOf(ps, QStringLiteral("Regel- oder Landkita (L)"));
        ASSERT_GE(flag, 0);
        prompter.expectMessage(QStringLiteral("Landkita"));
        typeCell(ps, flag, 3, QStringLiteral("l"));
        QApplication::processEvents();
        // The lower-case letter is refused and the cell stays empty. The next step enters a
        // capital L in column 4, December, which the reopened model has to show at position 3.
        EXPECT_EQ(ps->cell(rowOf(ps, QStringLiteral("Regel- oder Landkita (L)")), 3), QString());
        typeCell(ps, rowOf(ps, QStringLiteral("Regel- oder Landkita (L)")), 4, QStringLiteral("L"));
        QApplication::processEvents();
        clickButton(w, QStringLiteral("cmdOK"));
    });

    // The stored form has one character per month in quali and five in arbzeit, both starting with
    // September. A month without hours is a dot and 00,00. For the second person that is four
    // empty months, 20,00 for January, six times 19,50 for February to July and an empty August.
    // Sorting by quali puts this person first.
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT p.quali, p.arbzeit FROM main.anpe p JOIN main.analyse a ON "
                                          "a.annr = p.annr WHERE a.anart = 'A' ORDER BY p.quali"),
                           {}, r));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows.at(0).at(0).toString().trimmed(), QStringLiteral("....EEEEEEE."));
    EXPECT_EQ(r.rows.at(0).at(1).toString().trimmed(),
              QStringLiteral("00,0000,0000,0000,0020,0019,5019,5019,5019,5019,5019,5000,00"));
    EXPECT_EQ(r.rows.at(1).at(0).toString().trimmed(), QStringLiteral("FFFFFFFFFFFF"));

    // A fresh editor shows every cell as typed.
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        ASSERT_EQ(pe->model()->rowCount(), 2);
        // The order in which stored staff come back is not assumed: the person with an empty
        // September is the supplementary one, and 1 - e is then the row of the other.
        const int e = pe->cell(0, 1).isEmpty() ? 0 : 1;
        EXPECT_EQ(pe->cell(1 - e, 12), QStringLiteral("39,00"));
        EXPECT_EQ(styleOf(pe, 1 - e, 12), 2);
        EXPECT_EQ(pe->cell(e, 4), QString());
        EXPECT_EQ(pe->cell(e, 5), QStringLiteral("20,00"));
        EXPECT_EQ(pe->cell(e, 6), QStringLiteral("19,50"));
        EXPECT_EQ(styleOf(pe, e, 6), 3);
        EXPECT_EQ(resultRow(ps, QStringLiteral("Sollanstellungsschlüssel")).value(0),
                  QStringLiteral("10,00"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Sollfachkraftquote")).value(1), QStringLiteral("60,00"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Regel- oder Landkita (L)")).value(3), QStringLiteral("L"));
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden gesamt")).value(4), QStringLiteral("59,00"));
        // Nothing was changed in this editor, so no question about saving is announced to the
        // prompter before leaving.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
}

TEST_F(ModelStaff, EditedCopiedAndTypedStaffKeepTheirQualificationsAcrossASave)
{
    newModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [](QWidget *d) {
            whenModalTitled(QStringLiteral("Personal hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        ASSERT_EQ(pe->model()->rowCount(), 1);

        // Taking over a month unchanged changes nothing; a range the wrong way round is refused.
        bool opened = false;
        // The dialog opens for the month that was double-clicked: column 3 is November, list index
        // 2. The flag proves that the double click opened it, since the expectations inside would
        // otherwise be skipped unnoticed.
        whenModalTitled(QStringLiteral("Personal bearbeiten"), [&](QWidget *d) {
            opened = true;
            EXPECT_EQ(control<QComboBox>(d, QStringLiteral("cboVon"))->currentIndex(), 2);
            EXPECT_EQ(control<QComboBox>(d, QStringLiteral("cboQuali"))->currentText(),
                      QStringLiteral("Fachkraft"));
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        doubleClickRow(pe->ctGrid, 0, 3);
        EXPECT_TRUE(opened);
        whenModalTitled(QStringLiteral("Personal bearbeiten"), [&](QWidget *d) {
            // The start moves to April (7) while the end is left untouched and now lies before it.
            // The refused dialog stays open, so it can still be left with its cancel button, and
            // the loop below confirms that every month kept F.
            choose(d, QStringLiteral("cboVon"), 7);
            prompter.expectMessage(QStringLiteral("Die Angaben zur Gültigkeit sind nicht korrekt!"));
            clickButton(d, QStringLiteral("Übernehmen"));
            clickButton(d, QStringLiteral("Abbruch"));
        });
        doubleClickRow(pe->ctGrid, 0, 3);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(styleOf(pe, 0, m), 2);

        // From February to August as additional staff: the earlier months keep "F".
        whenModalTitled(QStringLiteral("Personal bearbeiten"), [&](QWidget *d) {
            // The double click on column 6 sets February as the start, so the range runs from
            // there to August (index 11). Months 1 to 5 have to keep style 2 and months 6 to 12
            // take style 4.
            choose(d, QStringLiteral("cboQuali"), 2);
            choose(d, QStringLiteral("cboBis"), 11);
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        doubleClickRow(pe->ctGrid, 0, 6);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(styleOf(pe, 0, m), m < 6 ? 2 : 4) << m;
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        // Additional staff do not count as skilled, so February has no skilled hours and its cell
        // is empty instead of 0,00. The January figure in the next check also proves that the row
        // exists.
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden Fachkräfte")).value(5), QString());
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden Fachkräfte")).value(4),
                  QStringLiteral("39,00"));
        typeCell(pe, 0, 0, QStringLiteral("Frau Plan"));

        // Copying needs a chosen person.
        pe->ctGrid->setCurrentIndex(QModelIndex());
        prompter.expectMessage(QStringLiteral("Keine Person ausgewählt!"));
        clickButton(w, QStringLiteral("Person kopieren"));
        // A real click in the cell makes the person current, which is what the copy button goes
        // by: without a current cell it just answered with the message announced above.
        QTest::mouseClick(pe->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pe->ctGrid->visualRect(pe->model()->index(0, 2)).center());
        clickButton(w, QStringLiteral("Person kopieren"));
        ASSERT_EQ(pe->model()->rowCount(), 2);
        EXPECT_EQ(pe->cell(1, 0), QStringLiteral("Kopie von Frau Plan"));
        for (int m = 1; m <= 12; ++m) {
            EXPECT_EQ(pe->cell(1, m), QStringLiteral("39,00"));
            EXPECT_EQ(styleOf(pe, 1, m), m < 6 ? 2 : 4);
        }

        // An empty line from a right click books typed hours as "S", which count nowhere;
        // Shift with Right carries the month on.
        const QString before = resultRow(ps, QStringLiteral("Wochenstunden gesamt")).value(1);
        rightClick(button(w, QStringLiteral("Neues Personal anfügen")));
        // The right click adds the line and leaves its name in an open editor, so the text is
        // typed there directly, without the dialog.
        typeEditor(pe->ctGrid, QStringLiteral("Springerin"));
        ASSERT_EQ(pe->model()->rowCount(), 3);
        // The month is still empty but already carries S, and this is what gives the typed hours
        // their qualification. After a save and reload such empty months come back with style 6
        // instead.
        EXPECT_EQ(styleOf(pe, 2, 4), 5);
        typeCell(pe, 2, 2, QStringLiteral("10"));
        EXPECT_EQ(pe->cell(2, 2), QStringLiteral("10,00"));
        EXPECT_EQ(styleOf(pe, 2, 2), 5);
        QTest::mouseClick(pe->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pe->ctGrid->visualRect(pe->model()->index(2, 2)).center());
        QTest::keyClick(pe->ctGrid, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(pe->cell(2, 3), QStringLiteral("10,00"));
        EXPECT_EQ(styleOf(pe, 2, 3), 5);
        // October is compared because the 10 hours were typed there. The total has to be the same
        // text as before the line was added.
        EXPECT_EQ(resultRow(ps, QStringLiteral("Wochenstunden gesamt")).value(1), before);
        // A refill of the grid (after another planned member) shows every month as before.
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [](QWidget *d) {
            whenModalTitled(QStringLiteral("Personal hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            // Index 3 is S, this time with the dialog's 39 hours in every month. It gives the
            // refilled grid a second S person beside the one typed by hand.
            choose(d, QStringLiteral("cboQuali"), 3);
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        ASSERT_EQ(pe->model()->rowCount(), 4);
        EXPECT_EQ(pe->cell(2, 0), QStringLiteral("Springerin"));
        for (int m = 1; m <= 12; ++m) {
            EXPECT_EQ(styleOf(pe, 2, m), 5) << m;
            EXPECT_EQ(styleOf(pe, 1, m), m < 6 ? 2 : 4) << m;
            EXPECT_EQ(styleOf(pe, 3, m), 5) << m;
        }
        // Another empty line never changed is not stored.
        rightClick(button(w, QStringLiteral("Neues Personal anfügen")));
        // The name typed equals the default one, so the line still counts as unchanged. The
        // planned person above has the same name but was given hours, so exactly one line of that
        // name may come back after the save.
        typeEditor(pe->ctGrid, QStringLiteral("Neue/r Mitarbeiter/in"));
        ASSERT_EQ(pe->model()->rowCount(), 5);
        clickButton(w, QStringLiteral("cmdOK"));
    });

    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        ASSERT_EQ(pe->model()->rowCount(), 4);
        QStringList names;
        for (int r = 0; r < 4; ++r)
            names << pe->cell(r, 0);
        names.sort();
        EXPECT_EQ(names,
                  (QStringList{QStringLiteral("Frau Plan"), QStringLiteral("Kopie von Frau Plan"),
                               QStringLiteral("Neue/r Mitarbeiter/in"), QStringLiteral("Springerin")}));
        // Rows are recognised by name, as their order after loading is not fixed. The planned S
        // person is checked in September alone, the other three in all twelve months.
        for (int r = 0; r < 4; ++r) {
            if (pe->cell(r, 0) == u"Neue/r Mitarbeiter/in") {
                EXPECT_EQ(pe->cell(r, 1), QStringLiteral("39,00"));
                EXPECT_EQ(styleOf(pe, r, 1), 5);
                continue;
            }
            const bool springer = pe->cell(r, 0) == u"Springerin";
            for (int m = 1; m <= 12; ++m) {
                if (springer) {
                    EXPECT_EQ(pe->cell(r, m), m == 2 || m == 3 ? QStringLiteral("10,00") : QString()) << m;
                    // The two months with hours keep S, including March's neighbour-copied
                    // counterpart in November, while the ten empty ones show no qualification any
                    // more.
                    EXPECT_EQ(styleOf(pe, r, m), m == 2 || m == 3 ? 5 : 6) << m;
                } else {
                    EXPECT_EQ(pe->cell(r, m), QStringLiteral("39,00"));
                    EXPECT_EQ(styleOf(pe, r, m), m < 6 ? 2 : 4) << m;
                }
            }
        }
        clickButton(w, QStringLiteral("cmdCancel"));
    });
}

TEST_F(ModelStaff, AReaderChangesNoStaffAndFundingNeedsTheAmountsRight)
{
    // The model is created with full rights first, because the reader below needs a stored one to
    // open.
    newModel([&](QWidget *w) {
        staffPage(w);
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [](QWidget *d) {
            whenModalTitled(QStringLiteral("Personal hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The rights belong to the current user, who is shared beyond this test. They are kept here
    // and put back at the end so that later tests start with the usual ones.
    const QString perms = currentUser().cperms;
    currentUser().cperms = QStringLiteral("READER");
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        EXPECT_FALSE(button(w, QStringLiteral("Neues Personal anfügen"))->isEnabled());
        EXPECT_FALSE(button(w, QStringLiteral("Person kopieren"))->isEnabled());
        EXPECT_EQ(pe->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(ps->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Keys typed into a month reach no cell editor; Shift with Right copies nothing.
        QTest::mouseClick(pe->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pe->ctGrid->visualRect(pe->model()->index(0, 1)).center());
        // With the edit triggers off, the digit and Return must not reach the month. The database
        // is then asked as well: arbzeit still begins with September's 39,00.
        QTest::keyClicks(pe->ctGrid, QStringLiteral("7"));
        QTest::keyClick(pe->ctGrid, Qt::Key_Return);
        EXPECT_EQ(pe->cell(0, 1), QStringLiteral("39,00"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT p.arbzeit FROM main.anpe p JOIN main.analyse a ON a.annr = "
                                          "p.annr WHERE a.anart = 'A'"),
                           {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.rows.at(0).at(0).toString().startsWith(QStringLiteral("39,00")));

    // Without the right to the analyses' amounts the funding row is not there.
    currentUser().cperms = QStringLiteral("analyse:1");
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        // The row of weekly hours has to be present, otherwise the two missing funding rows below
        // could simply mean an empty grid.
        EXPECT_GE(rowOf(ps, QStringLiteral("Wochenstunden gesamt")), 0);
        EXPECT_EQ(rowOf(ps, QStringLiteral("Förderung (BayKiBiG)")), -1);
        EXPECT_EQ(rowOf(ps, QStringLiteral("ggf. Förderung (Art. 24)")), -1);
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    currentUser().cperms = perms;
}

// A small facility of 2012 judged under Art. 24 until December: its five children of six
// hours count as 10 * 6 = 60 hours there, 30 otherwise; the minimum key is 11,50.
TEST_F(ModelStaff, TheSmallFacilityRowsOf2012AndTargetsFromTheirDialog)
{
    // The form is opened directly here because newModel is fixed to the year 2024. The handler
    // again has to be registered before doform further down.
    whenModal([&](QWidget *w) {
        addChildren(w);
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [](QWidget *d) {
            whenModalTitled(QStringLiteral("Personal hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            typeInto(d, QStringLiteral("txtStunden"), QStringLiteral("26,09"));
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        ASSERT_GE(rowOf(ps, QStringLiteral("Landkita (Art.24)")), 0);
        // P(60) = 300 / 11,5 = 26,09: no difference; the key 300 / 26,09 = 11,50 equals
        // the minimum, which the rule does not allow, while 150 / 26,09 = 5,75 is fine.
        const int need = rowOf(ps, QStringLiteral("Mind. paed. Personal (Art. 24)"));
        EXPECT_EQ(ps->cell(need, 1), QStringLiteral("26,09"));
        // The hours typed and the hours needed are both 26,09, and a difference of nothing is
        // shown as an empty cell, not as 0,00.
        EXPECT_EQ(ps->cell(rowOf(ps, QStringLiteral("paed. Personal +/- (Art. 24)")), 1), QString());
        const int landKey = rowOf(ps, QStringLiteral("Anstellungsschl. (Art. 24)"));
        EXPECT_EQ(ps->cell(landKey, 1), QStringLiteral("11,50"));
        // The colour goes by the key rounded to two decimals. Unrounded, 300 / 26,09 is 11,4987
        // and would lie below the minimum of 11,50; rounded it equals the minimum, which is too
        // high under Art. 24 and gives style 3.
        EXPECT_EQ(styleOf(ps, landKey, 1), 3);
        EXPECT_EQ(styleOf(ps, landKey, 0), 5);
        // From January (column 5) on the Art. 24 judgement no longer applies, so the key is empty
        // and its cells return to the neutral style 1.
        for (int m = 5; m <= 12; ++m) {
            EXPECT_EQ(ps->cell(landKey, m), QString()) << m;
            EXPECT_EQ(styleOf(ps, landKey, m), 1) << m;
        }
        const int key = rowOf(ps, QStringLiteral("Anstellungsschlüssel"));
        EXPECT_EQ(ps->cell(key, 1), QStringLiteral("5,75"));

        // The same key of 11,50 in the regular rows is green: 150 / 13,04.
        whenModalTitled(QStringLiteral("Personal bearbeiten"), [&](QWidget *d) {
            typeInto(d, QStringLiteral("txtStunden"), QStringLiteral("13,04"));
            choose(d, QStringLiteral("cboBis"), 11);
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        doubleClickRow(pe->ctGrid, 0, 1);
        EXPECT_EQ(pe->cell(0, 12), QStringLiteral("13,04"));
        EXPECT_EQ(ps->cell(rowOf(ps, QStringLiteral("Anstellungsschlüssel")), 1), QStringLiteral("11,50"));
        // Here rounding works the other way: 150 / 13,04 is 11,5031, above the minimum, but the
        // rounded 11,50 equals it, and the regular rule accepts that.
        EXPECT_EQ(styleOf(ps, rowOf(ps, QStringLiteral("Anstellungsschlüssel")), 1), 2);

        // A target key of 12 from November to February through its dialog, carried on to
        // March with Shift and Right: 13,04 - 60 * 5 / 12 = -11,96 under Art. 24.
        whenModalTitled(QStringLiteral("Sollanstellungsschlüssel"), [&](QWidget *d) {
            // The dialog takes its start from the double-clicked column 3, November. With the end
            // at index 5 the target covers columns 3 to 6, which are positions 2 to 5 in the list
            // of texts read below.
            EXPECT_EQ(control<QComboBox>(d, QStringLiteral("cboVon"))->currentIndex(), 2);
            typeInto(d, QStringLiteral("txtWert"), QStringLiteral("12"));
            choose(d, QStringLiteral("cboBis"), 5);
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        doubleClickRow(ps->ctGrid, rowOf(ps, QStringLiteral("Sollanstellungsschlüssel")), 3);
        QStringList targets = resultRow(ps, QStringLiteral("Sollanstellungsschlüssel"));
        ASSERT_EQ(targets.size(), 13);
        EXPECT_EQ(targets.at(1), QString());
        EXPECT_EQ(targets.at(2), QStringLiteral("12,00"));
        EXPECT_EQ(targets.at(5), QStringLiteral("12,00"));
        EXPECT_EQ(targets.at(6), QString());
        // The row is looked up again because the first target brings additional rows into the
        // grid. The click on column 6 makes February the month that Shift with Right copies to
        // March.
        const int sas = rowOf(ps, QStringLiteral("Sollanstellungsschlüssel"));
        QTest::mouseClick(ps->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ps->ctGrid->visualRect(ps->model()->index(sas, 6)).center());
        QTest::keyClick(ps->ctGrid, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::processEvents();
        targets = resultRow(ps, QStringLiteral("Sollanstellungsschlüssel"));
        EXPECT_EQ(targets.value(6), QStringLiteral("12,00"));
        const int landTarget = rowOf(ps, QStringLiteral("Soll Personal +/- (Art. 24)"));
        ASSERT_GE(landTarget, 0);
        EXPECT_EQ(ps->cell(landTarget, 3), QStringLiteral("-11,96"));
        EXPECT_EQ(styleOf(ps, landTarget, 3), 3);
        // October has no target key, so its target difference is empty although Art. 24 applies in
        // that month as well.
        EXPECT_EQ(ps->cell(landTarget, 2), QString());
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2012#T##B"))});
    openModel([&](QWidget *w) {
        staffPage(w);
        const QStringList targets = resultRow(control<xctgrid>(w, QStringLiteral("ctgPS")),
                                              QStringLiteral("Sollanstellungsschlüssel"));
        // The reopened model has to show the dialog's months and also March, which was filled by
        // the keyboard alone; April stays empty.
        EXPECT_EQ(targets.value(2), QStringLiteral("12,00"));
        EXPECT_EQ(targets.value(6), QStringLiteral("12,00"));
        EXPECT_EQ(targets.value(7), QString());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
}

// Where payroll data are kept every person has three rows: working hours, payroll hours
// and staff costs; the costs follow a change of the payroll hours.
TEST_F(ModelStaff, PayrollHoursRescaleTheStaffCostsAndCostsNeedTheAmountsRight)
{
    // The option is global and adds the payroll rows to the staff grid, so the test sets it back
    // to false at its end.
    opt::llumo.set(Value(true));
    newModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        auto *ps = control<xctgrid>(w, QStringLiteral("ctgPS"));
        whenModalTitled(QStringLiteral("Personal hinzufügen"), [](QWidget *d) {
            whenModalTitled(QStringLiteral("Personal hinzufügen"),
                            [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
            clickButton(d, QStringLiteral("Personal hinzufügen"));
        });
        clickButton(w, QStringLiteral("Neues Personal anfügen"));
        ASSERT_EQ(pe->model()->rowCount(), 3);
        EXPECT_EQ(pe->cell(1, 0), QStringLiteral("   "));
        EXPECT_EQ(pe->cell(2, 1), QStringLiteral("0,00"));
        // The order matters. The costs of 1000 are entered while the payroll hours are 20, and the
        // change to 30 then scales them: 1000 x 30 / 20 = 1500. Without hours beforehand there
        // would be no ratio to scale by.
        typeCell(pe, 1, 1, QStringLiteral("20"));
        typeCell(pe, 2, 1, QStringLiteral("1000"));
        typeCell(pe, 1, 1, QStringLiteral("30"));
        EXPECT_EQ(pe->cell(2, 1), QStringLiteral("1500,00"));
        // September is the one month with costs, so the year's sum equals its amount. The staff
        // grid writes 1500,00 without a thousands separator, the result grid 1.500,00.
        EXPECT_EQ(pe->cell(2, 13), QStringLiteral("1500,00"));
        // Payroll hours other than the working hours: the darker style of the month.
        EXPECT_EQ(styleOf(pe, 1, 1), 18);
        EXPECT_EQ(styleOf(pe, 2, 1), 7);
        EXPECT_EQ(resultRow(ps, QStringLiteral("Personalkosten")).value(0), QStringLiteral("1.500,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        ASSERT_EQ(pe->model()->rowCount(), 3);
        EXPECT_EQ(pe->cell(0, 1), QStringLiteral("39,00"));
        EXPECT_EQ(pe->cell(1, 1), QStringLiteral("30,00"));
        EXPECT_EQ(pe->cell(2, 1), QStringLiteral("1500,00"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    const QString perms = currentUser().cperms;
    currentUser().cperms = QStringLiteral("analyse:1");
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        // Without the right to amounts the cost row remains but its cells are blank and cannot be
        // edited, while the result grid drops its cost row altogether.
        EXPECT_EQ(pe->cell(2, 1), QString());
        EXPECT_EQ(pe->cell(2, 13), QString());
        EXPECT_FALSE(pe->model()->item(2, 1)->isEditable());
        EXPECT_EQ(rowOf(control<xctgrid>(w, QStringLiteral("ctgPS")), QStringLiteral("Personalkosten")), -1);
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    currentUser().cperms = perms;
    opt::llumo.set(Value(false));
}

// Payroll persons picked in the payroll edition: each becomes a line from its payroll
// months of the model's year, the first month's hours and class filling the year and a
// later month's overwriting from there.
TEST_F(ModelStaff, PickedPayrollPersonsAreAddedWithTheirPayrollMonthsAndStored)
{
    payrollData();
    opt::llumo.set(Value(true));
    // The caption has to match the dialog's title, including the facility number inserted by
    // payrollData, since the handler is chosen by it.
    const QString caption = QStringLiteral("Personal aus der Lohnabrechnung auswählen (Einrichtung 4711)");
    newModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        // Cancelled: nothing happens.
        whenModalTitled(caption, [](QWidget *d) { clickButton(d, QStringLiteral("Abbrechen")); });
        clickButton(w, QStringLiteral("Person auswählen"));
        EXPECT_EQ(pe->model()->rowCount(), 0);
        whenModalTitled(caption, [](QWidget *d) {
            auto *g = control<QTableWidget>(d, QStringLiteral("grdPersonal"));
            // Both persons are offered, also the one without payroll months. Abel stands first,
            // and the click on the row's name cell is what selects the person.
            ASSERT_EQ(g->rowCount(), 2);
            EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Abel"));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                              g->visualItemRect(g->item(0, 1)).center());
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        clickButton(w, QStringLiteral("Person auswählen"));
        ASSERT_EQ(pe->model()->rowCount(), 3);
        EXPECT_EQ(pe->cell(0, 0), QStringLiteral("Abel Anna"));
        // In service since 2022: the notice period of the payroll row.
        EXPECT_EQ(pe->cell(1, 0), QStringLiteral("   6 Wochen zum Quartalsende"));
        // November is the first payroll month in the year, so its 20 hours and E also fill
        // September and October and run on to January. February overwrites with 30 hours and F up
        // to August. The payroll rows differ: hours and costs stand just in the months that have a
        // payroll row, columns 3 and 6.
        for (int m = 1; m <= 12; ++m) {
            const bool before = m < 6;
            EXPECT_EQ(pe->cell(0, m), before ? QStringLiteral("20,00") : QStringLiteral("30,00")) << m;
            EXPECT_EQ(styleOf(pe, 0, m), before ? 3 : 2) << m;
            EXPECT_EQ(pe->cell(1, m), m == 3   ? QStringLiteral("20,00")
                                      : m == 6 ? QStringLiteral("30,00")
                                               : QString())
                << m;
            EXPECT_EQ(pe->cell(2, m), m == 3   ? QStringLiteral("1000,00")
                                      : m == 6 ? QStringLiteral("1500,00")
                                               : QStringLiteral("0,00"))
                << m;
        }
        // 1000 from bpk in November and 1500 from bpkhoch in February add up to 2500. The 9000 of
        // August 2024 would show here if a month before the year were taken in.
        EXPECT_EQ(pe->cell(2, 13), QStringLiteral("2500,00"));
        const QStringList costs =
            resultRow(control<xctgrid>(w, QStringLiteral("ctgPS")), QStringLiteral("Personalkosten"));
        EXPECT_EQ(costs.value(2), QStringLiteral("1.000,00"));
        EXPECT_EQ(costs.value(12), QStringLiteral("2.500,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QueryResult r;
    // One person is one stored row, although the grid shows three. Class and pay group are those
    // of February, the latest payroll month in the year, and not November's KP and S4. The P
    // records that the line came from payroll.
    ASSERT_TRUE(db().query(QStringLiteral("SELECT persnr, ber, bergru, tarifgru FROM main.anpe"), {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0).at(0).toInt(), 501);
    EXPECT_EQ(r.rows.at(0).at(1).toString().trimmed(), QStringLiteral("P"));
    EXPECT_EQ(r.rows.at(0).at(2).toString().trimmed(), QStringLiteral("EZ"));
    EXPECT_EQ(r.rows.at(0).at(3).toString().trimmed(), QStringLiteral("S8"));
    openModel([&](QWidget *w) {
        staffPage(w);
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        ASSERT_EQ(pe->model()->rowCount(), 3);
        EXPECT_EQ(pe->cell(0, 5), QStringLiteral("20,00"));
        EXPECT_EQ(pe->cell(0, 12), QStringLiteral("30,00"));
        EXPECT_EQ(styleOf(pe, 0, 12), 2);
        EXPECT_EQ(pe->cell(1, 6), QStringLiteral("30,00"));
        EXPECT_EQ(pe->cell(2, 13), QStringLiteral("2500,00"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // A reader opens the model but cannot pick anyone into it.
    const QString perms = currentUser().cperms;
    currentUser().cperms = QStringLiteral("READER");
    openModel([&](QWidget *w) {
        staffPage(w);
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("cmdSelectPerson"))->isEnabled());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    currentUser().cperms = perms;
    opt::llumo.set(Value(false));
}

// Payroll months or classes that cannot be read are no person without payroll data and no
// line without its qualification: nothing is added, and the reader's box is the only word.
TEST_F(ModelStaff, APickedPersonWhosePayrollCannotBeReadIsNotAddedAndNotSaidToLackIt)
{
    payrollData();
    opt::llumo.set(Value(true));
    const QString caption = QStringLiteral("Personal aus der Lohnabrechnung auswählen (Einrichtung 4711)");
    // Each case makes one source unreadable: the payroll months through a cost column, or the
    // classes through their qualification. The selection dialog still lists both persons, so the
    // failure occurs after the choice.
    const struct
    {
        const char *table, *column;
    } cases[] = {{"main.persma", "bpkhoch"}, {"sys.bergruk", "quali"}};
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // Renaming the column makes a query that names it fail without losing any data. It is
        // renamed back at the end of each round, so that the second case fails through its own
        // table alone.
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO weg").arg(table, column)));
        newModel([&](QWidget *w) {
            staffPage(w);
            auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
            whenModalTitled(caption, [](QWidget *d) {
                auto *g = control<QTableWidget>(d, QStringLiteral("grdPersonal"));
                ASSERT_EQ(g->rowCount(), 2);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  g->visualItemRect(g->item(0, 1)).center());
                clickButton(d, QStringLiteral("Übernehmen"));
            });
            prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
            clickButton(w, QStringLiteral("Person auswählen"));
            // The announced reading error must really have appeared. A further box, for instance
            // one saying that the person has no payroll data, would be caught as unexpected in
            // TearDown.
            EXPECT_TRUE(prompter.satisfied()) << c.table;
            EXPECT_EQ(pe->model()->rowCount(), 0) << c.table;
            clickButton(w, QStringLiteral("cmdOK"));
        });
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN weg TO %2").arg(table, column)));
    }
    opt::llumo.set(Value(false));
}

// A calendar-year model takes the payroll months of its calendar year, each under its own
// month; a person without payroll months in the year adds nothing.
TEST_F(ModelStaff, PayrollMonthsOfACalendarYearModelStayUnderTheirMonths)
{
    payrollData();
    // The engine is used directly, without a form. The mode K makes position 1 January instead of
    // September, which is why the month numbers below are calendar months.
    boanalyseabrechnung engine;
    engine.cabrmode = QStringLiteral("K");
    ASSERT_EQ(engine.getmondrelperson(501, 2024), ReadOutcome::Rows);
    // Having no payroll months is reported as None, distinct from a failed read, and leaves the
    // list alone: it still holds the single line of person 501.
    EXPECT_EQ(engine.getmondrelperson(502, 2024), ReadOutcome::None);
    ASSERT_EQ(engine.apersonal.size(), 1);
    const AnalysisStaffLine &l = engine.apersonal.at(0);
    // August fills the year with 39 hours as "F", November overwrites November and December.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(l.hours[size_t(m - 1)], m >= 11 ? 20.0 : 39.0) << m;
        EXPECT_EQ(l.quali.at(m - 1), m >= 11 ? u'E' : u'F') << m;
        // Costs are not carried on to other months as hours and qualification are. August has 9000
        // and November 1000, and the February amount belongs to 2025 and is left out.
        EXPECT_EQ(l.costs[size_t(m - 1)], m == 8 ? 9000.0 : m == 11 ? 1000.0 : 0.0) << m;
    }
    // One character per calendar month, set where a payroll row exists: F at position 8 for August
    // and E at position 11 for November. Unlike quali, which is filled for the whole year, it
    // keeps blanks for the other ten months.
    EXPECT_EQ(l.kquali, QStringLiteral("       F  E "));
    EXPECT_EQ(l.origin, QStringLiteral("P"));
    EXPECT_EQ(l.status, QStringLiteral("A"));
}

} // namespace
} // namespace kita::test
