// The week calendar and the year calendar worked as a user works them: a three-day
// training moved by its middle day and retyped in place, an exported entry removed from
// the context menu, the weeks paged, and the closing days of a year counted.

#include "attendancefixture.h"
#include "staff/forms/appointments.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/weekcalendar.h"
#include "staff/forms/weekcalendarview.h"
#include "staff/forms/yearcalendar.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kita::test {
namespace {

// Works the calendars over one prepared week: SetUp stores a training and a closing day,
// openWeek() shows the week form, and the tests click and drag at points which the view itself
// computes. Results are read back from main.termin through stored() and from the items of the view
// through itemOn(). An entry of several days has one item for each day shown, all carrying the
// same id. The week form stays open beside the test and is deleted in TearDown, whereas the
// dialogs it opens are handled in whenModal callbacks that must be registered before the click.
class Calendars : public AttendanceFixture
{
protected:
    void SetUp() override
    {
        AttendanceFixture::SetUp();
        exec("INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, aktiv) VALUES "
             "(5, 1, 'Berger', 'Anna', 'Berger, Anna', 1, 1)");
        // The initials given here are what the calendars show for this person: "(AB)" before a
        // subject in the week and "AB" in the cells of the year.
        exec("INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, mabid, initialen) VALUES (5, 1, '2019-01-01', "
             "1, 'AB')");
        // A training from Wednesday to Friday that the absence export has sent out, and a
        // closing day on Tuesday.
        training =
            addRecord(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(qint64(5))},
                                             {QStringLiteral("typ"), Value(QStringLiteral("F"))},
                                             {QStringLiteral("ganztag"), Value(true)},
                                             {QStringLiteral("fehlzeit"), Value(true)},
                                             {QStringLiteral("beginndat"), Value(QDate(2025, 10, 8))},
                                             {QStringLiteral("enddat"), Value(QDate(2025, 10, 10))},
                                             {QStringLiteral("betreff"), Value(QStringLiteral("Sprache"))}});
        // The statement has no WHERE and reaches the training alone because nothing else is stored
        // yet. Keep it before the closing day is added, or that would count as sent out too.
        exec("UPDATE main.termin SET expstatus = 'x', storno = 0");
        addRecord(QStringLiteral("te"), {{QStringLiteral("typ"), Value(QStringLiteral("Z"))},
                                         {QStringLiteral("ganztag"), Value(true)},
                                         {QStringLiteral("beginndat"), Value(QDate(2025, 10, 7))},
                                         {QStringLiteral("betreff"), Value(QStringLiteral("Schließzeit"))}});
        // openWeek() uses the registry of this class, which creates its forms from factory. The
        // shared factory is filled as well, so both know the staff forms.
        registerStaffForms(factory);
        registerStaffForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // References count from 1. Going from the last to the first means that a form leaving the
        // registry does not shift those still to be deleted.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Opens the week and returns its form, or nullptr if there is none, which each test checks
    // first. The newest form has the highest number in the registry, hence count(). The window is
    // sized and shown and the events are processed, so that itemRect() and pointAt() work on a
    // finished layout.
    frmweekkal *openWeek()
    {
        registry.doform(QStringLiteral("frmweekkal"));
        auto *window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        auto *form = window ? window->findChild<frmweekkal *>() : nullptr;
        if (!form)
            form = qobject_cast<frmweekkal *>(window);
        if (window) {
            window->resize(1100, 700);
            window->show();
            QApplication::processEvents();
        }
        return form;
    }
    // Finds the item of an entry on one day, or -1. The index refers to the list as it is now;
    // after a change to the entry it has to be looked up again.
    static int itemOn(frmweekkal *f, const QDate &d, qint64 termid)
    {
        const auto &items = f->oDayView->items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].date == d && items[i].data == termid)
                return i;
        return -1;
    }
    // Gives the training's row as "begin|end|subject|storno|expstatus", or an empty string once
    // the row is gone.
    QString stored()
    {
        return rows(QStringLiteral("SELECT beginndat, enddat, betreff, storno, expstatus FROM main.termin "
                                   "WHERE termid = %1")
                        .arg(training))
            .join(u';');
    }

    qint64 training = 0;
    // The registry below holds a pointer to this factory. Members are created in the order of
    // their declaration and destroyed in reverse, so the factory has to stand first.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(Calendars, AThreeDayTrainingIsMovedByItsMiddleDayAndRetypedWithoutLosingDaysOrItsSubject)
{
    frmweekkal *f = openWeek();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->oDayView->firstDate(), QDate(2025, 10, 6));
    // Each day of the training with the initials; the closing day shades Tuesday only.
    int days = 0;
    for (const WeekCalendarView::Item &it : f->oDayView->items())
        if (it.data == training) {
            ++days;
            EXPECT_EQ(it.text, QStringLiteral("(AB) Sprache"));
            EXPECT_TRUE(it.allday);
        }
    // Wednesday, Thursday and Friday, one item each.
    EXPECT_EQ(days, 3);
    EXPECT_EQ(itemOn(f, QDate(2025, 10, 7), 0), -1);
    EXPECT_TRUE(renderPng(f->window(), QStringLiteral("staff_weekcalendar")));

    // Thursday's item dragged onto Monday: the whole training moves three days back.
    QWidget *view = f->oDayView;
    const QRect thu = f->oDayView->itemRect(itemOn(f, QDate(2025, 10, 9), training));
    // Takes the column from Monday and the height from the dragged item, so the pointer moves
    // sideways only. The 600 minutes serve to get a point in Monday's column; its height is not
    // used.
    const QPoint monday(f->oDayView->pointAt(QDate(2025, 10, 6), 600).x(), thu.center().y());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, thu.center());
    // A step halfway makes this a drag with movement between press and release rather than a jump.
    QTest::mouseMove(view, (thu.center() + monday) / 2);
    QTest::mouseMove(view, monday);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, monday);
    // From Thursday the 9th to Monday the 6th is three days back, so 8 to 10 October becomes 5 to
    // 7 October. The length stays the same although the middle day was held, and the export mark
    // changes from "x" to "c".
    EXPECT_EQ(stored(), QStringLiteral("2025-10-05|2025-10-07|Sprache|0|c"));
    // The 5th is the Sunday before the week shown, so two of the three days can be found as items.
    EXPECT_EQ(itemOn(f, QDate(2025, 10, 6), training) >= 0 && itemOn(f, QDate(2025, 10, 7), training) >= 0,
              true);

    // Retyped twice in place: the initials shown before the subject stay out of it.
    for (int round = 0; round < 2; ++round) {
        // Looked up in every round, since the edit before may have rebuilt the items.
        const int i = itemOn(f, QDate(2025, 10, 6), training);
        ASSERT_GE(i, 0);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, f->oDayView->itemRect(i).center());
        QTest::keyClick(view, Qt::Key_F2);
        auto *editor = view->findChild<QLineEdit *>(QStringLiteral("txtInPlace"));
        ASSERT_NE(editor, nullptr);
        // The cursor goes to the end first, so that the typing adds to the text and cannot replace
        // a selection.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral(" neu"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(stored(), QStringLiteral("2025-10-05|2025-10-07|Sprache neu neu|0|c"));

    // An empty subject is refused and leaves the stored one.
    const int i = itemOn(f, QDate(2025, 10, 6), training);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, f->oDayView->itemRect(i).center());
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = view->findChild<QLineEdit *>(QStringLiteral("txtInPlace"));
    ASSERT_NE(editor, nullptr);
    // The whole text is replaced by the prefix alone. Once the initials are taken off nothing
    // remains, so this counts as an empty subject.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("(AB) "));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Betreff ein!"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(stored(), QStringLiteral("2025-10-05|2025-10-07|Sprache neu neu|0|c"));
}

TEST_F(Calendars, RemovingFromTheMenuAsksAndAnExportedEntryIsMarkedForTheExport)
{
    frmweekkal *f = openWeek();
    ASSERT_NE(f, nullptr);
    QWidget *view = f->oDayView;
    // The rectangle is used for both attempts. The first is answered with no and moves nothing, so
    // the point still lies on the item.
    const QRect wed = f->oDayView->itemRect(itemOn(f, QDate(2025, 10, 8), training));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, wed.center());
    EXPECT_EQ(f->ntermin, training);
    EXPECT_TRUE(f->cmdDeleteTermin->isEnabled());
    // The menu has to offer the entry, which is then chosen, and the question after it is answered
    // with no. The row must stay as it was, export mark included.
    prompter.expectMenu(QStringLiteral("Termin entfernen"), QStringLiteral("Termin entfernen"))
        .expectQuestion(QStringLiteral("Wollen Sie den gewählten Termin wirklich entfernen?"), false);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, wed.center(), view->mapToGlobal(wed.center()));
    QApplication::sendEvent(view, &menu);
    EXPECT_EQ(stored(), QStringLiteral("2025-10-08|2025-10-10|Sprache|0|x"));
    // Selects the entry again before the second attempt, this time answered with yes.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, wed.center());
    prompter.expectMenu(QStringLiteral("Termin entfernen"), QStringLiteral("Termin entfernen"))
        .expectQuestion(QStringLiteral("Wollen Sie den gewählten Termin wirklich entfernen?"), true);
    QApplication::sendEvent(view, &menu);
    // Sent out before: it stays, cancelled and marked "d", and is no longer shown.
    EXPECT_EQ(stored(), QStringLiteral("2025-10-08|2025-10-10|Sprache|1|d"));
    EXPECT_EQ(itemOn(f, QDate(2025, 10, 8), training), -1);
    // One never sent out is deleted.
    const qint64 other =
        addRecord(QStringLiteral("te"), {{QStringLiteral("typ"), Value(QStringLiteral("S"))},
                                         {QStringLiteral("beginndat"), Value(QDate(2025, 10, 9))},
                                         {QStringLiteral("beginnzeit"), Value(QStringLiteral("10:00"))},
                                         {QStringLiteral("endzeit"), Value(QStringLiteral("11:30"))},
                                         {QStringLiteral("betreff"), Value(QStringLiteral("Elternabend"))}});
    // The record was stored past the form, so the calendar is set to its day to load it.
    f->setkalender(QDate(2025, 10, 9));
    const int i = itemOn(f, QDate(2025, 10, 9), other);
    ASSERT_GE(i, 0);
    // Times are minutes since midnight: 10:00 is 10 × 60 = 600.
    EXPECT_EQ(f->oDayView->items().at(i).startmin, 600);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, f->oDayView->itemRect(i).center());
    // The button asks the same question as the menu. This entry was added after SetUp marked the
    // training as exported, so it has no such mark and its row disappears.
    prompter.expectQuestion(QStringLiteral("Wollen Sie den gewählten Termin wirklich entfernen?"), true);
    clickButton(f, QStringLiteral("cmdDeleteTermin"));
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT termid FROM main.termin WHERE termid = %1").arg(other)).isEmpty());
}

TEST_F(Calendars, ANewEntryOpensOnTheDayAndHalfHourClicked)
{
    frmweekkal *f = openWeek();
    ASSERT_NE(f, nullptr);
    // The training covers this Thursday too, but as an all-day item, so the point at 600 minutes
    // is a free half hour.
    QTest::mouseClick(f->oDayView, Qt::LeftButton, Qt::NoModifier,
                      f->oDayView->pointAt(QDate(2025, 10, 9), 600));
    EXPECT_EQ(f->ddate, QDate(2025, 10, 9));
    QStringList opened;
    whenModal([&](QWidget *dialog) {
        // Collects the texts first and compares them after the dialog has gone. hide() ends the
        // dialog without using its buttons, so no entry is stored.
        auto *em = static_cast<emtermin *>(dialog->findChild<xeditmodulframe *>()->em());
        opened << dialog->windowTitle() << em->txtDatum->text() << em->txtBeginnum->currentText()
               << em->txtEndeum->currentText();
        dialog->hide();
    });
    clickButton(f, QStringLiteral("cmdNewTermin"));
    // The end is preset to half an hour after the start: 600 minutes give 10:00 and 10:30.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Termin hinzufügen"), QStringLiteral("09.10.2025"),
                                   QStringLiteral("10:00"), QStringLiteral("10:30")}));
}

TEST_F(Calendars, PageDownShowsTheNextWeekWithTheFollowingWednesdayActive)
{
    frmweekkal *f = openWeek();
    ASSERT_NE(f, nullptr);
    // The weekday must be kept when paging: Wednesday the 8th plus seven days is Wednesday the
    // 15th.
    f->setactiveday(QDate(2025, 10, 8));
    QTest::keyClick(f->oDayView, Qt::Key_PageDown);
    EXPECT_EQ(f->oDayView->firstDate(), QDate(2025, 10, 13));
    EXPECT_EQ(f->ddate, QDate(2025, 10, 15));
    // Two pages back from 13 October pass the week of the 6th and end at 29 September, the week
    // that contains the holiday.
    QTest::keyClick(f->oDayView, Qt::Key_PageUp);
    QTest::keyClick(f->oDayView, Qt::Key_PageUp);
    EXPECT_EQ(f->oDayView->firstDate(), QDate(2025, 9, 29));
    // 3 October is a holiday: its name stands on the day.
    bool holiday = false;
    for (const WeekCalendarView::Item &it : f->oDayView->items())
        holiday = holiday || (it.date == QDate(2025, 10, 3) && it.text == u"Tag der deutschen Einheit");
    EXPECT_TRUE(holiday);
}

TEST_F(Calendars, TheYearCalendarShowsTheDatesYearAndCountsItsClosingDays)
{
    // 5 to 9 August 2024 runs from Monday to Friday and gives five closing days. The entry of 4
    // March has an empty end date and counts as one day.
    exec("INSERT INTO main.termin (termid, mnr, typ, ganztag, beginndat, enddat, betreff) VALUES "
         "(90, 1, 'Z', 1, '2024-08-05', '2024-08-09', 'Sommer'), (91, 1, 'Y', 1, '2024-03-04', '', 'Team')");
    // The leave overlaps the closing days on the 8th and 9th and goes on to Monday the 12th, so
    // one entry shows both the hidden and the visible case.
    exec("INSERT INTO main.termin (termid, mnr, adrnr, typ, ganztag, beginndat, enddat, betreff) VALUES "
         "(92, 1, 5, 'U', 1, '2024-08-08', '2024-08-12', 'Urlaub')");
    bool seen = false;
    whenModal([&](QWidget *w) {
        auto *y = w->findChild<frmJahreskalender *>();
        ASSERT_NE(y, nullptr);
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Jahresübersicht"));
        EXPECT_EQ(y->yeartext(), QStringLiteral("2024"));
        // Five closing days in August, one for team training in March.
        EXPECT_EQ(y->lblSchliesstage->text(),
                  QStringLiteral("6 Schließtage, davon 1 Schließtage für Teamfortbildung"));
        // February 2024 has 29 days, then light grey.
        EXPECT_EQ(y->ctgAbr->cellbackground(1, 29), QColor(255, 255, 255));
        // The rows are the months from 0 and the columns the days, so row 1 is February and row 7
        // August. Column 30 lies behind the end of the leap year's February.
        EXPECT_EQ(y->ctgAbr->cellbackground(1, 30), QColor(192, 192, 192));
        EXPECT_EQ(y->ctgAbr->cell(2, 4), QStringLiteral("FB"));
        // The leave on the closing days 8 and 9 August is hidden under them, its 12th shown.
        EXPECT_EQ(y->ctgAbr->cell(7, 8), QString());
        EXPECT_EQ(y->ctgAbr->cell(7, 12), QStringLiteral("AB"));
        // Hiding the closing days uncovers the leave on the 8th, and the 5th, which has nothing
        // else on it, turns white.
        QTest::mouseClick(y->chbHideSchliesszeiten, Qt::LeftButton);
        EXPECT_EQ(y->ctgAbr->cell(7, 8), QStringLiteral("AB"));
        EXPECT_EQ(y->ctgAbr->cellbackground(7, 5), QColor(255, 255, 255));
        EXPECT_TRUE(renderPng(w, QStringLiteral("staff_yearcalendar")));
        // Lifting the filter also clears the check box, so the closing days cover the leave again.
        clickButton(y, QStringLiteral("Filter aufheben"));
        EXPECT_FALSE(y->chbHideSchliesszeiten->isChecked());
        EXPECT_EQ(y->ctgAbr->cell(7, 8), QString());
        clickButton(y, QStringLiteral("Abbruch"));
    });
    frmweekkal *f = openWeek();
    ASSERT_NE(f, nullptr);
    // The year calendar takes its year from the active day. With a day in 2024 the closing day
    // that SetUp puts into October 2025 stays out of the count.
    f->setactiveday(QDate(2024, 5, 15));
    clickButton(f, QStringLiteral("cmdJahr"));
    // The checks above stand in a callback; without this flag the test would pass even if the year
    // calendar had not opened.
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace kita::test
