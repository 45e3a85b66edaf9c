// The child modules on their host form, worked as a user does: a child with two
// guardians at the child's address, a group period, a meal period and two bookings
// entered and saved; an overlapping booking refused with nothing stored; the booking
// calendar's marks stored as the calendar store reads them back.

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules.h"
#include "children/hooks.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "data/mandef.h"
#include "kitayear/kijas.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/testoutput.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Base of the module tests: ClientFixture brings the client database and the prompter,
// ModuleWindow the factory, the window and the form. RefundMonths, WeekTimes and StoredChild build
// on it, so a row added or changed in this SetUp reaches their tests too.
class ChildModules : public ClientFixture, public ModuleWindow
{
protected:
    ChildModules() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The tests pick lookup entries by their first letter, so the names seeded here matter:
        // "B" must reach Bären, "A" Augsburg and "M" Mittagessen. The saved group period is
        // expected with grunr 1 and typ 1, the values of this row.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, name, bez) VALUES (1, 'Augsburg', 'Augsburg')")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.essenart (eanr, id, bez) VALUES (1, 'M', 'Mittagessen')")));
        // Registered in the fixture's own factory, which openModule and showModule create from,
        // and not in the program's registry.
        registerChildForms(factory);
        // Each pick by letter starts a search of its own.
        QApplication::setKeyboardInputInterval(0);
    }
    // Checks unexpected prompts and leaves pending ones alone, so a test that queues an
    // expectation has to check itself that the prompt came.
    void TearDown() override
    {
        // The window goes before the check, so a prompt raised while it closes is still counted.
        // For a test that opened no module, such as those of WeekTimes, the pointer is null and
        // the delete does nothing.
        delete window;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The text "~NEW~" as key opens the form on a new child; a stored child is opened with its
    // kindnr as a number, as in open(Value(qint64(1))).
    void open(const Value &key = Value(QStringLiteral("~NEW~")))
    {
        openModule(QStringLiteral("frmKindModule"), {key});
    }
    // The pages by index are 0 child, 1 guardians, 2 group periods, 3 meal periods and 4 bookings.
    // The tests rely on this order, so a page put in between shifts their numbers.
    void showPage(int i) { control<QTabWidget>(form, QStringLiteral("pgfModule"))->setCurrentIndex(i); }
    // Gives one string per record with its columns joined by "|", an empty column leaving nothing
    // between two bars: "1|2025-09-01||1" has no end date. The stored week text holds bars of its
    // own, which are not escaped.
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
};

// One long run in which the steps build on each other: the child is saved first because the
// guardians take over its name and address, and the refused third booking needs the first one
// stored.
TEST_F(ChildModules, AChildWithGuardiansPeriodsAndBookingsIsStoredAsEntered)
{
    open();
    typeInto(in("pgKind", "txtName"), QStringLiteral("Sonnenschein"));
    typeInto(in("pgKind", "txtVorname"), QStringLiteral("Lea"));
    typeInto(in("pgKind", "txtStrasse"), QStringLiteral("Gartenweg 3"));
    typeInto(in("pgKind", "txtPLZ"), QStringLiteral("86150"));
    // The place is a compound control: the outer widget and the input inside it are both called
    // txtOrt, hence the lookup in two steps.
    typeInto(control<QWidget>(in("pgKind", "txtOrt"), QStringLiteral("txtOrt")), QStringLiteral("Augsburg"));
    // Dates are typed the German way and stored in ISO form, so 12.03.2021 comes back as
    // 2021-03-12.
    typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
    chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
    chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
    chooseByKeys(in("pgKind", "cboStatus"), QStringLiteral("+"));
    typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
    typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_emkind")));
    // The button is looked up in the form and not on the page: the same cmdSave and cmdNew serve
    // whichever page is in front.
    clickButton(form, QStringLiteral("cmdSave"));
    ASSERT_EQ(
        rows(QStringLiteral("SELECT name, vorname, strasse, plz, wohnort, gebdatum, geschlecht, status, "
                            "aufndat FROM main.kind")),
        QStringList{"Sonnenschein|Lea|Gartenweg 3|86150|Augsburg|2021-03-12|w|+|2025-09-01"});

    // Two guardians; each new one starts at the child's address.
    showPage(1);
    chooseByKeys(in("pgErzBer", "cboBezugzukind"), QStringLiteral("M"));
    // Checked before anything but the relation is entered, so the street can only have come from
    // the child.
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgErzBer", "txtStrasse"))->text(), QStringLiteral("Gartenweg 3"));
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Maria"));
    clickButton(form, QStringLiteral("cmdSave"));
    // cmdNew leaves the saved guardian and starts a second one; without it the entries below would
    // go into Maria's record.
    clickButton(form, QStringLiteral("cmdNew"));
    chooseByKeys(in("pgErzBer", "cboBezugzukind"), QStringLiteral("V"));
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Jonas"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_emerzber")));
    clickButton(form, QStringLiteral("cmdSave"));

    showPage(2);
    chooseByKeys(in("pgGruki", "cboGruppe"), QStringLiteral("B"));
    typeInto(in("pgGruki", "txtGKVon"), QStringLiteral("01.09.2025"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_emgruki")));
    clickButton(form, QStringLiteral("cmdSave"));

    showPage(3);
    chooseByKeys(in("pgEssen", "cboeanr_ea"), QStringLiteral("M"));
    typeInto(in("pgEssen", "txtESVon"), QStringLiteral("01.09.2025"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_emessenbuc")));
    clickButton(form, QStringLiteral("cmdSave"));

    // Two standard bookings one after the other, 25 hours a week, then 30.
    showPage(4);
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.09.2025"));
    typeInto(in("pgBuchung", "txtBelBis"), QStringLiteral("31.12.2025"));
    // Only Monday is typed and cmdFillTimes copies it to Tuesday through Friday: 5 hours times 5
    // days gives the 25,00 hours of the label.
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    clickButton(form, QStringLiteral("cmdFillTimes"));
    EXPECT_EQ(qobject_cast<QLabel *>(in("pgBuchung", "lblGesTime"))->text(),
              QStringLiteral("Buchungsstd. wöchentlich: 25,00"));
    // The category goes by the average day: 25 hours over 5 days are 5 hours, and the upper bound
    // is inclusive, so the booking falls into "über 4 bis incl. 5" and is stored with buzeitkat 4.
    EXPECT_EQ(qobject_cast<QComboBox *>(in("pgBuchung", "cboBuZeitKat_zk"))->currentText(),
              QStringLiteral("über 4 bis incl. 5 Stunden"));
    EXPECT_EQ(qobject_cast<QLabel *>(in("pgBuchung", "lblFoerderStatus"))->text(),
              QStringLiteral("Förderung mit Buchungszeitfaktor 1,25 und Gewichtungsfaktor 1"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_embuchung")));
    clickButton(form, QStringLiteral("cmdSave"));
    clickButton(form, QStringLiteral("cmdNew"));
    // No end is typed, so this booking stays open and its belbis is read back empty. It begins the
    // day after the first one ends, which keeps the two from overlapping.
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.01.2026"));
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("13:00"));
    clickButton(form, QStringLiteral("cmdFillTimes"));
    // 07:00 to 13:00 is 6 hours a day, 30 a week: one category higher than before, stored as
    // buzeitkat 5, and the factor rises from 1,25 to 1,5.
    EXPECT_EQ(qobject_cast<QLabel *>(in("pgBuchung", "lblFoerderStatus"))->text(),
              QStringLiteral("Förderung mit Buchungszeitfaktor 1,5 und Gewichtungsfaktor 1"));
    clickButton(form, QStringLiteral("cmdSave"));

    // A third standard booking inside the first is refused at its begin.
    clickButton(form, QStringLiteral("cmdNew"));
    // An expectation has to be queued before the click, because the message is raised and answered
    // while the save runs.
    prompter.expectMessage(
        QStringLiteral("Ungültiger Buchungszeitraum:\nBuchung beginnt im Zeitraum einer anderen "
                       "Buchung"));
    // 1 October lies between 1 September and 31 December 2025, the span of the first booking.
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.10.2025"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();

    // Neither the surname nor the address was typed for the guardians; both rows must show those
    // of the child. The sort by idnr keeps them in the order they were entered.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT e.bezzukind, a.vorname, a.name, a.strasse, a.plz, a.wohnort, a.erzber FROM "
                  "main.erzber e JOIN main.adressen a ON a.adrnr = e.adrnr ORDER BY e.idnr")),
              (QStringList{"Mutter|Maria|Sonnenschein|Gartenweg 3|86150|Augsburg|1",
                           "Vater|Jonas|Sonnenschein|Gartenweg 3|86150|Augsburg|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT grunr, gkvon, gkbis, typ FROM main.gruki")),
              QStringList{"1|2025-09-01||1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT eanr, esvon, esbis FROM main.essenbuc")),
              QStringList{"1|2025-09-01|"});
    // The week text has seven days separated by "#", each with four fields for two from-to pairs,
    // so an empty weekend day is "|||". Typed 07:00 is stored as 7:00. Two rows in the result also
    // prove that the refused booking left nothing behind.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT art, belvon, belbis, buzeitkat, zeiten FROM main.belegung ORDER BY belvon")),
        (QStringList{
            "0|2025-09-01|2025-12-31|4|7:00|12:00||#7:00|12:00||#7:00|12:00||#7:00|12:00||#7:00|12:00||#|||#|"
            "||",
            "0|2026-01-01||5|7:00|13:00||#7:00|13:00||#7:00|13:00||#7:00|13:00||#7:00|13:00||#|||#|||"}));
    // The child was on the form through several saves; a count of one shows that it was not
    // inserted again.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind")), QStringList{"1"});
    // A client without areas: no area box, the bookings belong to the client.
    EXPECT_TRUE(in("pgBuchung", "cboBereich")->isHidden());
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT mbnr FROM main.belegung")), QStringList{"1"});
}

// A category set by hand shows the weekly care hours and days, which are stored with it.
TEST_F(ChildModules, AManualCategoryTakesTheWeeklyHoursAndDays)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
        "gemnr, ebe2020, altid) VALUES (1, 1, 'Berg', 'Tom', 'BERG TOM', '2021-04-02', "
        "'2025-09-01', '+', 1, '', '')")));
    open(Value(qint64(1)));
    showPage(4);
    QWidget *row = in("pgBuchung", "ctBetrStd");
    // The row with the weekly hours and days stays hidden as long as the category is worked out
    // from the times.
    EXPECT_FALSE(row->isVisible());
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.09.2025"));
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    clickButton(form, QStringLiteral("cmdFillTimes"));
    auto *options = control<QGroupBox>(form, QStringLiteral("ogrZKManu"));
    QList<QRadioButton *> choices = options->findChildren<QRadioButton *>();
    // The buttons are reached by position, so the count is asserted first: at(1) on a shorter list
    // would end the test program. Entry 1 is the manual choice, stored as zkmanu 1, and entry 0
    // leads back.
    ASSERT_EQ(choices.size(), 2);
    QTest::mouseClick(choices.at(1), Qt::LeftButton);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(in("pgBuchung", "txtBetrStd")->toolTip(),
              QStringLiteral("Anzahl der Betreuungsstunden pro Woche"));
    // More than a week holds is not taken.
    auto *hours = qobject_cast<QSpinBox *>(in("pgBuchung", "txtBetrStd"));
    auto *days = qobject_cast<QSpinBox *>(in("pgBuchung", "txtBetrTage"));
    EXPECT_EQ(hours->maximum(), 60);
    EXPECT_EQ(days->maximum(), 6);
    typeInto(hours, QStringLiteral("22"));
    typeInto(days, QStringLiteral("4"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The weekly hours are stored in ten-thousandths: 22 hours are 220000, which the division
    // turns back into 22. The days are stored as they are.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT zkmanu, CAST(betrstd AS INTEGER) / 10000, betrtage FROM main.belegung")),
        QStringList{"1|22|4"});
    // Going back to the first choice hides the row again. This happens after the save, so the
    // stored values above are not affected.
    QTest::mouseClick(choices.at(0), Qt::LeftButton);
    EXPECT_FALSE(row->isVisible());
}

TEST_F(ChildModules, ABookingKeepsTheAreaChosenInItsAreaBox)
{
    // The first test runs without areas and finds the box hidden; this table supplies them. The
    // areas 7 and 8 hang under client 1 through parentnr, and these numbers are what the bookings
    // must carry in mbnr.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, parentnr INTEGER, "
                                         "einrichtng TEXT, kname TEXT)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 'K01', 0, 'Kita', 'Kita'), "
                                         "(7, 'K07', 1, 'Krippe', 'Kr'), (8, 'K08', 1, 'Hort', 'Ho')")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
        "gemnr, ebe2020, altid) VALUES (1, 1, 'Berg', 'Tom', 'BERG TOM', '2021-04-02', "
        "'2025-09-01', '+', 1, '', '')")));
    open(Value(qint64(1)));
    showPage(4);
    auto *box = qobject_cast<QComboBox *>(in("pgBuchung", "cboBereich"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(in("pgBuchung", "lblBereich")->isVisible());
    // Index 0 is the whole facility and index 3 the Krippe. The letters used below must be
    // unambiguous in this list: "K" has to land on Krippe and "H" on Hort.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Gesamte Einrichtung"));
    EXPECT_EQ(box->itemText(3), QStringLiteral("Krippe"));
    // Fills in a booking but does not save it, so that the caller can look at the box or draw the
    // form first. An empty bis skips the end field and leaves the booking open.
    const auto book = [&](const char *von, const char *bis, const char *area) {
        typeInto(in("pgBuchung", "txtBelVon"), QString::fromLatin1(von));
        if (*bis)
            typeInto(in("pgBuchung", "txtBelBis"), QString::fromLatin1(bis));
        typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        clickButton(form, QStringLiteral("cmdFillTimes"));
        chooseByKeys(box, QString::fromLatin1(area));
    };
    book("01.09.2025", "31.12.2025", "K");
    EXPECT_EQ(box->currentText(), QStringLiteral("Krippe"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_embuchung_bereich")));
    clickButton(form, QStringLiteral("cmdSave"));
    clickButton(form, QStringLiteral("cmdNew"));
    // A new booking shows the whole facility.
    EXPECT_EQ(box->currentText(), QStringLiteral("Gesamte Einrichtung"));
    book("01.01.2026", "", "H");
    clickButton(form, QStringLiteral("cmdSave"));
    // Each booking keeps its own area: choosing Hort for the second one must not touch the 7 of
    // the first.
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, mbnr FROM main.belegung ORDER BY belvon")),
              (QStringList{"2025-09-01|7", "2026-01-01|8"}));
    // Back to the whole facility: the client's own number.
    box->setFocus();
    // Home selects the first entry, the whole facility. The second booking is still on the form
    // after its save, so it alone changes, from 8 to the client's number 1.
    press(box, Qt::Key_Home);
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, mbnr FROM main.belegung ORDER BY belvon")),
              (QStringList{"2025-09-01|7", "2026-01-01|1"}));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// Drives the calendar editor over three stored bookings of one child. SetUp shows the editor
// without loading a year, so a test has to call initbuchungsjahr before it clicks a cell or reads
// the grid. The status display tests use the same rows with a window of their own.
class BookingCalendar : public ClientFixture
{
protected:
    BookingCalendar() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                           "aufndat, status, ebe2020, altid) VALUES (1, 1, 'Berg', 'Tom', 'BERG TOM', "
                           "'2021-04-02', '2025-09-01', '+', '', '')")));
        // Five days of 6 hours each, Saturday and Sunday left out of the text. This fits the
        // category 5 given to the bookings below, which the calendar shows as ">5-6 Std.".
        const QString week =
            QStringLiteral("07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||");
        // A standard booking to the end of February, a holiday booking inside it and a
        // short-term booking after it, both with their days set in the calendar.
        const struct
        {
            // The art is "0" for the standard booking, "F" for the holiday and "K" for the
            // short-term booking. The standard booking ends on 28 February and the short-term one
            // begins on 1 March, so the tests have days on both sides of that border.
            int idnr;
            const char *art, *von, *bis;
        } rows[] = {{1, "0", "2025-09-01", "2026-02-28"},
                    {2, "F", "2025-09-01", "2026-02-28"},
                    {3, "K", "2026-03-01", "2026-04-30"}};
        // The three rows differ in number, kind, dates and btmode: "B" for the standard booking,
        // "K" for the two whose days are marked in the calendar.
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, "
                    "btmode, zkmanu) VALUES (?, 1, ?, ?, ?, ?, 5, ?, 0)"),
                {r.idnr, QString::fromLatin1(r.art),
                 QDate::fromString(QString::fromLatin1(r.von), Qt::ISODate),
                 QDate::fromString(QString::fromLatin1(r.bis), Qt::ISODate), week,
                 QString::fromLatin1(r.art) == u"0" ? QStringLiteral("B") : QStringLiteral("K")}));
        // The editor has no parent, so TearDown deletes it. The size matters: clickDay clicks at
        // real positions, and a cell outside the visible part of the grid would not be hit.
        editor = new embuchungskalender;
        editor->resize(1100, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    // The pointer starts as null, so this is harmless when SetUp stops before the editor is made.
    void TearDown() override { delete editor; }
    // Clicks the cell of a day as the user does.
    void clickDay(int row, int day)
    {
        // The row is the month counted from the first one shown. Column 0 holds the month's name,
        // so the column number is the day itself: clickDay(0, 15) is the 15th of the first month.
        QTableWidget *g = editor->grid;
        // The rectangle of an item is in viewport coordinates; the click therefore goes to the
        // viewport and not to the table widget around it.
        const QRect r = g->visualItemRect(g->item(row, day));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Selects the kind that the following day clicks set, by its full text in the list.
    void chooseKind(const QString &text)
    {
        QListWidget *l = editor->lstBuArten;
        const QList<QListWidgetItem *> found = l->findItems(text, Qt::MatchExactly);
        // A failed ASSERT leaves this helper and not the test that called it; the test would go on
        // with the kind chosen before.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
    }
    embuchungskalender *editor = nullptr;
};

TEST_F(BookingCalendar, MarkedHolidayAndShortTermDaysAreStoredAsTheStoreReadsThemBack)
{
    // Year 0 stands for the current year, which is 2025 in these tests, hence the caption
    // 2025/2026.
    editor->initbuchungsjahr(0, QStringLiteral("B"), 1, QStringLiteral("Tom Berg"));
    EXPECT_EQ(editor->lblCaption->text(), QStringLiteral("Buchungskalender 2025/2026"));
    ASSERT_EQ(editor->grid->rowCount(), 12);
    EXPECT_EQ(editor->grid->item(0, 0)->text(), QStringLiteral("September"));
    // Row 0 September 2025: the 15th and 16th are a Monday and a Tuesday.
    chooseKind(QStringLiteral("Ferienbuchung 1 (F)"));
    clickDay(0, 15);
    clickDay(0, 16);
    clickDay(0, 13); // a Saturday changes nothing
    EXPECT_EQ(editor->grid->item(0, 15)->text(), QStringLiteral("F"));
    EXPECT_EQ(editor->grid->item(0, 13)->text(), QString());
    // Two marked days are not enough for a month to be billed, so the label shows 2 days and 0
    // months. The Saturday click is not counted.
    EXPECT_EQ(editor->lblFerienInfo->text(),
              QStringLiteral("Buchungstage: 2 -> Abrechnungsmonate: 0  (>5-6 Std.)"));
    // Row 6 March 2026: the 2nd and 3rd, short-term days outside the standard booking.
    chooseKind(QStringLiteral("Kurzzeitbuchung (K)"));
    clickDay(6, 2);
    clickDay(6, 3);
    clickDay(6, 3); // a second click clears the mark again
    EXPECT_EQ(editor->grid->item(6, 2)->text(), QStringLiteral("K"));
    EXPECT_TRUE(renderPng(editor, QStringLiteral("children_embuchungskalender")));
    // Up to here the marks exist in the editor; the checks below need them in the database.
    ASSERT_TRUE(editor->savekalender());

    // A fresh object reads the year from the database, so the results cannot come from what the
    // editor still holds.
    boextkindbelegung stored;
    ASSERT_TRUE(stored.getbuchungsdaten(2025, 1, QString(), QStringLiteral("B"), QStringLiteral("B")));
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2025, 9, 15)), QStringLiteral("F"));
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2025, 9, 16)), QStringLiteral("F"));
    // The day after the marked ones falls back to the standard booking, "0", although the stored
    // holiday booking spans it too: without a mark in the calendar its dates do not count.
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2025, 9, 17)), QStringLiteral("0"));
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2026, 3, 2)), QStringLiteral("K"));
    // The mark was set and cleared again, and the standard booking ended in February, so nothing
    // is active although the short-term booking runs from 1 March to 30 April.
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2026, 3, 3)), QString());
    KijasRow row;
    ASSERT_EQ(readKijasRow(1, 2025, QStringLiteral("B"), row), ReadOutcome::Rows);
    const QString days = kijasJoin(row.hj1, row.hj2, false, u'.');
    // Both parts of the stored year are joined before counting. Exactly two F must be found, for
    // the 15th and the 16th; a third would mean that the Saturday was stored.
    EXPECT_EQ(days.count(u'F'), 2) << days.toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// Adds a stored child with refund months. In ebe2020 each month is one letter, "A" for April, "M"
// for May and "J" for June, so "AJ" stands for April and June. StoredChild reuses this child and
// clears the months and the leaving date.
class RefundMonths : public ChildModules
{
protected:
    void SetUp() override
    {
        ChildModules::SetUp();
        // In the facility in April and May 2020; June is stored although the child had left.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                           "geschlecht, anmdat, aufndat, austrdat, status, ebe2020, altid) VALUES (1, 1, "
                           "'Kurz', 'Ida', 'KURZ IDA', '2016-02-01', 'w', '2019-06-01', '2019-09-01', "
                           "'2020-05-15', '+', 'AJ', '')")));
    }
    // The stored child kindnr in the module, shown without taking the focus.
    void showChild(qint64 kindnr) { showModule(QStringLiteral("frmKindModule"), {Value(kindnr)}); }
    // Opens child 1 and brings its details page to the front, since isVisible is false for a
    // control on a covered page. A test that needs the main page has to switch back.
    void openChild()
    {
        // A failed ASSERT inside showModule only leaves that function; the wrapper stops openChild
        // as well, before it looks for controls on a form that is not there.
        ASSERT_NO_FATAL_FAILURE(showChild(1));
        QWidget *details = in("pgKind", "pageDetails");
        // The page is known by name, the tab widget around it is found by asking which one
        // contains it. indexOf gives -1 for the others, which keep their page.
        for (QTabWidget *t : window->findChildren<QTabWidget *>())
            if (t->indexOf(details) >= 0)
                t->setCurrentWidget(details);
    }
    QString stored() { return rows(QStringLiteral("SELECT ebe2020 FROM main.kind")).value(0); }
};

TEST_F(RefundMonths, AUserWithoutTheRightCannotChangeThem)
{
    // Takes away the one right "3" of the module "ki" and grants everything else, so the save
    // itself still works and the test sees the effect of this right alone.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"ki" && letter == u'3');
    };
    openChild();
    auto *april = qobject_cast<QCheckBox *>(in("pgKind", "chkEbeA"));
    EXPECT_TRUE(april->isChecked());
    EXPECT_FALSE(april->isEnabled());
    EXPECT_TRUE(in("pgKind", "ctCorona")->isVisible());
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_pagedetails")));
    clickButton(form, QStringLiteral("cmdSave"));
    // Without the right the stored text is left as it is, including June, which a rebuild from the
    // ticks would have dropped.
    EXPECT_EQ(stored(), QStringLiteral("AJ"));
}

TEST_F(RefundMonths, WithTheRightTheMonthsAreRebuiltFromTheTicks)
{
    openChild();
    auto *mai = qobject_cast<QCheckBox *>(in("pgKind", "chkEbeM"));
    ASSERT_TRUE(mai->isEnabled());
    // The click goes near the left edge, onto the tick box: a check box stretched by its layout
    // does not react to a click right of its text.
    QTest::mouseClick(mai, Qt::LeftButton, {}, QPoint(8, mai->height() / 2));
    EXPECT_TRUE(mai->isChecked());
    clickButton(form, QStringLiteral("cmdSave"));
    // June is dropped: the child was not in the facility then.
    EXPECT_EQ(stored(), QStringLiteral("AM"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(BookingCalendar, TheStatusShowsTheEnginesMonthsOfTheYear)
{
    embuchungsstatus status;
    status.resize(900, 520);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    // Mode "B" with 2025 is the care year from September 2025 to August 2026, one month per row.
    status.initbuchungsjahr(2025, QStringLiteral("B"), 1);
    EXPECT_EQ(status.lblCaption->text(), QStringLiteral("Buchungsstatus 2025/2026"));
    ASSERT_EQ(status.grid->rowCount(), 12);
    const auto cell = [&](int r, int c) { return status.grid->item(r, c)->text(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("September 2025"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Regelkind"));
    // The expected name is looked up through the status window's own object, so the test checks
    // that category 5 of the booking is shown and does not depend on how it is worded.
    EXPECT_EQ(cell(0, 3), status.boKB.obf.getzeitkatbez(5, QStringLiteral("N")));
    EXPECT_EQ(cell(0, 5), QStringLiteral("JA"));
    // The standard booking ends in February and the short-term one in April, so August 2026 has no
    // booking and its funding column stays empty, where September shows "JA".
    EXPECT_EQ(cell(11, 0), QStringLiteral("August 2026"));
    EXPECT_EQ(cell(11, 5), QString()); // no booking: neither funded nor refused
    EXPECT_TRUE(renderPng(&status, QStringLiteral("children_embuchungsstatus")));
    // Mode K lists the calendar year from the Didi year before.
    status.initbuchungsjahr(2026, QStringLiteral("K"), 1);
    // In mode "K" the rows run from January to December of the year given, instead of from
    // September.
    EXPECT_EQ(cell(0, 0), QStringLiteral("Januar 2026"));
    EXPECT_EQ(cell(11, 0), QStringLiteral("Dezember 2026"));
}

TEST_F(RefundMonths, TheDorazedeLinkSaysWhenThereIsNoController)
{
    openChild();
    // At first no controller is hooked in, and the click must bring this message and no menu.
    prompter.expectMessage(QStringLiteral("steht erst zur Verfügung"));
    clickButton(form, QStringLiteral("cmdDorazede"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_FALSE(in("pgKind", "cmdPortal")->isVisible()); // no portal: no portal button

    // With a controller the child can be left out of the matching; that is stored with the save.
    childrenHooks().dorazedeActive = [] { return true; };
    // The form was opened before these hooks were set, so the click has to ask them anew; a form
    // that remembered the answer from its opening would show the message again.
    childrenHooks().dorazede = [](const QString &, qint64, const QString &) { return true; };
    prompter.expectMenu(QString(), QStringLiteral("Kind von Abgleich mit DORAZEDE ausnehmen"));
    clickButton(form, QStringLiteral("cmdDorazede"));
    clickButton(form, QStringLiteral("cmdSave"));
    // Choosing the menu entry marks the child on the form; the "P" reaches the table with cmdSave.
    EXPECT_EQ(rows(QStringLiteral("SELECT klstatus FROM main.kind")), QStringList{"P"});
    EXPECT_EQ(in("pgKind", "cmdDorazede")->toolTip(),
              QStringLiteral("Kind ist vom Abgleich mit DORAZEDE ausgenommen"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// Uses the database, options and prompter of ChildModules but opens no module: the tests put the
// panel on a bare xform of their own.
class WeekTimes : public ChildModules
{
};

TEST_F(WeekTimes, BoxChecksCopyingMondayAndTemplates)
{
    // The panel on a form, whose deferred validation runs the box checks.
    xform host;
    auto *lay = new QVBoxLayout(&host);
    // The panel is a child of host and is deleted with it, so a plain reference is enough. The
    // second argument true gives the panel its columns with the hours per day.
    auto &panel = *new emweektimes(&host, true);
    lay->addWidget(&panel);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int minutes = -1;
    // The panel reports the sum of the week in minutes after a calculation. The start value of -1
    // cannot come from a calculation, so it shows when the callback was not reached.
    panel.aftercalc = [&](int m) { minutes = m; };
    // The window in the time notation of the settings (here the full stop).
    prompter.expectMessage(
        QStringLiteral("Die angegebene Zeit ist außerhalb der vorgegebenen Grenzen\nBitte geben Sie "
                       "eine Uhrzeit zwischen 6.00 Uhr und 20.00 Uhr an."));
    // 05:30 lies before 6.00 and brings the message queued above; the next entry replaces it with
    // a time inside the limits.
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1von")), QStringLiteral("05:30"));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1von")), QStringLiteral("08:00"));
    // The end 07:00 is before the begin 08:00 and is refused. The corrected 12:30 gives 4.5 hours,
    // the 270 minutes checked below.
    prompter.expectMessage(QStringLiteral("Die angegebene Uhrzeit ist kleiner als die vorher angegebene."));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1bis")), QStringLiteral("07:00"));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1bis")), QStringLiteral("12:30"));
    EXPECT_EQ(minutes, 270);
    clickButton(&panel, QStringLiteral("cmdFillTimes")); // the rest of the week is empty: no question
    EXPECT_EQ(minutes, 5 * 270);
    EXPECT_TRUE(renderPng(&panel, QStringLiteral("children_emweektimes")));

    // The prompter answers the question for a name with "Vormittag", under which the template is
    // then looked up with the type "TTP".
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung für die neue Vorlage an"),
                         QStringLiteral("Vormittag"));
    clickButton(&panel, QStringLiteral("cmdNewFormat"));
    const QString stored = GetManDef(QStringLiteral("Vormittag"), QStringLiteral("TTP"));
    EXPECT_EQ(stored, panel.gettimes());
    // The same name again, and No: the stored template stays.
    typeInto(control<QWidget>(&panel, QStringLiteral("cboDi1bis")), QStringLiteral("13:00"));
    // Tuesday's end was changed first, so the panel now differs from the template. Only because of
    // that can the comparison below tell a kept template from an overwritten one.
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung"), QStringLiteral("Vormittag"));
    prompter.expectQuestion(QStringLiteral("Vorlage mit dieser Bezeichnung existiert bereits!"), false);
    clickButton(&panel, QStringLiteral("cmdNewFormat"));
    EXPECT_EQ(GetManDef(QStringLiteral("Vormittag"), QStringLiteral("TTP")), stored);
    // TearDown does not look at prompts that never came, so the test checks here that all queued
    // ones were used.
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// A stored child with a guardian at its address and a booking from 1 October.
class StoredChild : public RefundMonths
{
protected:
    // Order matters: the base creates the child that is changed here, and the address has to be
    // written before the link can take its key.
    void SetUp() override
    {
        RefundMonths::SetUp();
        // Removes the leaving date of May 2020 and the refund months that RefundMonths gave the
        // child; the booking added below begins in October 2025, long after that date. The address
        // must match the guardian's, since the tests compare the two.
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE main.kind SET strasse = 'Alte Gasse 1', plz = '86150', wohnort = "
                           "'Augsburg', austrdat = ?, ebe2020 = ''"),
            {Value(QDate())}));
        boadresse adr;
        ASSERT_TRUE(adr.new_());
        for (const auto &[f, v] : {std::pair{"name", "Kurz"},
                                   {"vorname", "Eva"},
                                   {"strasse", "Alte Gasse 1"},
                                   {"plz", "86150"},
                                   {"wohnort", "Augsburg"}})
            adr.ds.set(QString::fromLatin1(f), Value(QString::fromLatin1(v)));
        ASSERT_TRUE(adr.write());
        boerzber link; // through the object, so that the key counter knows the link
        // The argument is the child the link belongs to, kindnr 1.
        ASSERT_TRUE(link.new_(Value(qint64(1))));
        link.ds.set(QStringLiteral("adrnr"), adr.getkey());
        link.ds.set(QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter")));
        ASSERT_TRUE(link.write());
        // Written by SQL, so the key counter does not know number 1. A test that saves a new
        // booking of its own through the form has to delete this row first.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten) VALUES (1, "
                           "1, '0', '2025-10-01', '')")));
    }
};

TEST_F(StoredChild, TheAddressComparisonMovesTheGuardiansAlong)
{
    openChild();
    control<QTabWidget>(form, QStringLiteral("pgfModule"))->setCurrentIndex(0);
    // openChild has left the details page in front; the street is on the main page, so the tab
    // widget that holds PageKind is switched back.
    for (QTabWidget *t : window->findChildren<QTabWidget *>())
        if (t->indexOf(in("pgKind", "PageKind")) >= 0)
            t->setCurrentWidget(in("pgKind", "PageKind"));
    typeInto(in("pgKind", "txtStrasse"), QStringLiteral("Neue Straße 7"));
    // The question names the guardian who lives at the old address, and it is answered with yes.
    // With a no the guardian would stay behind at "Alte Gasse 1".
    prompter.expectQuestion(QStringLiteral("Eva Kurz"), true);
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // One row, not two: the stored address is changed in place and the guardian's link still
    // points to it.
    EXPECT_EQ(rows(QStringLiteral("SELECT strasse FROM main.adressen")), QStringList{"Neue Straße 7"});
    EXPECT_EQ(rows(QStringLiteral("SELECT strasse FROM main.kind")), QStringList{"Neue Straße 7"});
}

TEST_F(StoredChild, ALeavingDateBeforeABookingBeginsRefusesTheSave)
{
    openChild();
    for (QTabWidget *t : window->findChildren<QTabWidget *>())
        if (t->indexOf(in("pgKind", "PageKind")) >= 0)
            t->setCurrentWidget(in("pgKind", "PageKind"));
    // 30 September is one day before the stored booking begins on 1 October, the closest date that
    // still conflicts.
    typeInto(in("pgKind", "txtAustrDat"), QStringLiteral("30.09.2025"));
    prompter.expectMessage(
        QStringLiteral("Folgende Angaben zum Kind beginnen erst nach dem Austrittsdatum (30.09.2025)"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The refused save must leave the column as SetUp set it; an empty date is read back as an
    // empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT austrdat FROM main.kind")), QStringList{""});
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(StoredChild, ASiblingsGuardianIsPickedFromTheStoredAddresses)
{
    // The sibling has the surname and the address of child 1 but no guardian yet, so Eva's address
    // is in the table without being linked to this child.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                       "geschlecht, anmdat, aufndat, status, strasse, plz, wohnort, ebe2020, altid) "
                       "VALUES (2, 2, 'Kurz', 'Ben', 'KURZ BEN', '2022-01-05', 'm', '2024-06-01', "
                       "'2024-09-01', '+', 'Alte Gasse 1', '86150', 'Augsburg', '', '')")));
    ASSERT_NO_FATAL_FAILURE(showChild(2));
    showPage(1);
    chooseByKeys(in("pgErzBer", "cboBezugzukind"), QStringLiteral("M"));
    // The first name narrows the stored addresses of the name to Eva's: picked with OK.
    whenModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adresse auswählen"));
        EXPECT_EQ(control<QListWidget>(dialog, QStringLiteral("lstAdressen"))->count(), 1);
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    // The dialog opens and is closed within this call, which is why its handler has to be set
    // first. Typing "Ev" is enough: the address picked fills in the full "Eva".
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Ev"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgErzBer", "txtVorname"))->text(), QStringLiteral("Eva"));
    clickButton(form, QStringLiteral("cmdSave"));
    // Still one address: the pick reuses the stored one, and both children are linked to it
    // through their own rows in erzber.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.adressen")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT e.kindnr, e.bezzukind, a.vorname FROM main.erzber e JOIN main.adressen a ON "
                  "a.adrnr = e.adrnr ORDER BY e.kindnr")),
              (QStringList{"1|Mutter|Eva", "2|Mutter|Eva"}));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(StoredChild, ABookingOfAnEarlierDidiYearIsRemovedOnlyAfterJA)
{
    // This booking ended on 31 August 2025, in the year before the current one. It has the higher
    // number but the earlier begin, and the list shows it first, so the list goes by date and not
    // by idnr.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten) VALUES "
                       "(2, 1, '0', '2024-09-01', '2025-08-31', '')")));
    openChild();
    showPage(4);
    auto *list = control<QListWidget>(form, QStringLiteral("lstBuchung"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Standard-/Regelbuchung von 01.09.2024 bis 31.08.2025"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_buchungsliste")));
    // This month's booking gets the standard question; declined, it stays.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The false answers with no; the booking must still be there in the count of rows at the end.
    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), false);
    clickButton(form, QStringLiteral("cmdDelete"));
    // The earlier year's booking needs the typed JA.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // The true stands for the confirmation given. A simple yes/no question at this point would
    // count as unexpected and fail the test.
    prompter.expectConfirm(QStringLiteral("Diese Buchung war bereits in einem früheren Didi-Jahr gültig."),
                           true);
    clickButton(form, QStringLiteral("cmdDelete"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr FROM main.belegung")), QStringList{"1"});
    // The removal is logged under "ki1", the module and the child's number, with the text of the
    // list entry. The declined removal must leave no line.
    EXPECT_EQ(rows(QStringLiteral("SELECT refkey, type, value FROM sys.chlog WHERE type = 'DEL'")),
              QStringList{"ki1|DEL|Standard-/Regelbuchung von 01.09.2024 bis 31.08.2025 gelöscht"});
    EXPECT_EQ(list->count(), 1);
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(StoredChild, TheWeightingBlockFollowsTheChildsAgeAndFlags)
{
    // Set before the form opens; the funding by the district depends on this option, as the second
    // half of the test shows.
    ctx.setOption(QStringLiteral("bezirk"), QStringLiteral("MF"));
    openChild();
    // The page has to be in front before visibility is checked: isVisible is also false for a
    // control whose page is covered, and the checks for hidden controls would pass for the wrong
    // reason.
    showPage(4);
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.11.2025"));
    // Nine years old at the begin: a school child may be ticked, the under-three box is not.
    auto *schulkind = qobject_cast<QCheckBox *>(in("pgBuchung", "chbSchulk"));
    EXPECT_TRUE(schulkind->isEnabled());
    EXPECT_FALSE(qobject_cast<QCheckBox *>(in("pgBuchung", "chbUnterdrei"))->isChecked());
    EXPECT_FALSE(in("pgBuchung", "chbKrippenk")->isEnabled());
    // Before the tick the block for starting school is shown and the school and class are not; the
    // tick swaps them, as the checks after the click show.
    EXPECT_FALSE(in("pgBuchung", "ctSchule")->isVisible());
    EXPECT_TRUE(in("pgBuchung", "ctEinschul")->isVisible());
    QTest::mouseClick(schulkind, Qt::LeftButton, {}, QPoint(8, schulkind->height() / 2));
    EXPECT_TRUE(in("pgBuchung", "ctSchule")->isVisible());
    EXPECT_TRUE(in("pgBuchung", "ctKlasse")->isVisible());
    EXPECT_FALSE(in("pgBuchung", "ctEinschul")->isVisible());
    EXPECT_FALSE(in("pgBuchung", "chbVorkurs")->isVisible());
    // Integration aid in a district that pays it sets the district funding and shows it.
    auto *eh = qobject_cast<QCheckBox *>(in("pgBuchung", "chbBehindert"));
    EXPECT_FALSE(in("pgBuchung", "chbFBezirk")->isVisible());
    QTest::mouseClick(eh, Qt::LeftButton, {}, QPoint(8, eh->height() / 2));
    EXPECT_TRUE(in("pgBuchung", "chbFBezirk")->isVisible());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(in("pgBuchung", "chbFBezirk"))->isChecked());
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_emgewichtung")));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(WeekTimes, SaturdayIsShownWithSixOrSevenActiveWeekdays)
{
    // option is the number of weekdays in the settings, owner the number set on the panel itself,
    // 0 for none. {5, 6} shows that the panel's own number wins: Saturday appears although the
    // settings say 5. hours is the second constructor argument.
    const struct
    {
        int option, owner;
        bool hours, saturday, saturdayHours;
        int summed;
    } cases[] = {
        {5, 0, true, false, false, 5}, {6, 0, true, true, true, 6},   {7, 0, true, true, true, 7},
        {5, 6, true, true, true, 6},   {6, 0, false, true, false, 6},
    };
    for (const auto &c : cases) {
        // The trace puts both numbers into one: 56 means option 5 and owner 6.
        SCOPED_TRACE(c.option * 10 + c.owner);
        // The option is set before the panel is built. A number given to the panel afterwards
        // takes effect through Init(), which is why the two go together below.
        ctx.setOption(QStringLiteral("nwochentage"), Value(qint64(c.option)));
        xform host;
        auto *lay = new QVBoxLayout(&host);
        auto &panel = *new emweektimes(&host, c.hours);
        if (c.owner > 0) {
            panel.nweekdays = c.owner;
            panel.Init();
        }
        lay->addWidget(&panel);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_EQ(control<QWidget>(&panel, QStringLiteral("lblSa"))->isVisible(), c.saturday);
        EXPECT_EQ(control<QWidget>(&panel, QStringLiteral("cboSa2bis"))->isVisible(), c.saturday);
        // The hours field of Saturday needs both the sixth day and the hours column: the last case
        // shows Saturday without it.
        EXPECT_EQ(control<QWidget>(&panel, QStringLiteral("txtStdSa"))->isVisible(), c.saturdayHours);
        EXPECT_EQ(control<QLabel>(&panel, QStringLiteral("Xlabel1"))->text(), QStringLiteral("Montag"));
        if (c.summed > 0) {
            // A stored text with times on Saturday and Sunday: summed as far as the days go.
            panel.settimes(QStringLiteral("08:00|10:00||#|||#|||#|||#|||#08:00|10:00||#08:00|09:00||"));
            // Monday and Saturday have 120 minutes each, Sunday 60. Five days count Monday alone,
            // 120; six add Saturday, 240; seven add Sunday, 300. The text itself holds the same
            // times in all cases.
            EXPECT_EQ(panel.bowt.summinutes(), c.summed == 5 ? 120 : c.summed == 6 ? 240 : 300);
        }
    }
}

TEST_F(WeekTimes, SaturdayKeepsItsTimesWhenMondayIsCopied)
{
    ctx.setOption(QStringLiteral("nwochentage"), Value(qint64(6)));
    xform host;
    auto *lay = new QVBoxLayout(&host);
    auto &panel = *new emweektimes(&host, true);
    lay->addWidget(&panel);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int minutes = -1;
    panel.aftercalc = [&](int m) { minutes = m; };
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1von")), QStringLiteral("07:00"));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboMo1bis")), QStringLiteral("12:00"));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboSa1von")), QStringLiteral("08:00"));
    // Saturday's boxes are checked like the others: 07:30 is before the begin 08:00 and is
    // refused, then 10:00 is taken.
    prompter.expectMessage(QStringLiteral("Die angegebene Uhrzeit ist kleiner als die vorher angegebene."));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboSa1bis")), QStringLiteral("07:30"));
    typeInto(control<QWidget>(&panel, QStringLiteral("cboSa1bis")), QStringLiteral("10:00"));
    // Monday gives 5 hours, 300 minutes, and Saturday 2 hours, 120 minutes, before anything is
    // copied.
    EXPECT_EQ(minutes, 300 + 120);
    EXPECT_EQ(qobject_cast<QLineEdit *>(control<QWidget>(&panel, QStringLiteral("txtStdSa")))->text(),
              QStringLiteral("2,0"));
    // Only Saturday holds a time besides Monday: the copy asks, and leaves Saturday alone.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die für den Montag angegebenen Zeiten auf den Rest der Woche übertragen?"),
        true);
    clickButton(&panel, QStringLiteral("cmdFillTimes"));
    // Monday's 300 minutes now count for five days and Saturday adds its own 120, 1620 in all. Had
    // Saturday been overwritten, the sum would be 6 times 300, 1800.
    EXPECT_EQ(minutes, 5 * 300 + 120);
    // Day 6 is Saturday and the first cell its begin, in the stored form without the leading zero.
    EXPECT_EQ(panel.bowt.cell(6, 1).trimmed(), QStringLiteral("8:00"));
    EXPECT_TRUE(renderPng(&panel, QStringLiteral("children_emweektimes_samstag")));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
}

TEST_F(StoredChild, DistrictFundingStaysHiddenForTheFennbrueckRegion)
{
    ctx.setOption(QStringLiteral("bezirk"), QStringLiteral("MF"));
    // The same steps as in TheWeightingBlockFollowsTheChildsAgeAndFlags, with this value of the
    // user as the one difference that counts: the tick on integration aid neither shows nor sets
    // the district funding.
    currentUser().cdioezese = QStringLiteral("F");
    openChild();
    showPage(4);
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.11.2025"));
    auto *eh = qobject_cast<QCheckBox *>(in("pgBuchung", "chbBehindert"));
    QTest::mouseClick(eh, Qt::LeftButton, {}, QPoint(8, eh->height() / 2));
    EXPECT_TRUE(eh->isChecked());
    EXPECT_FALSE(in("pgBuchung", "chbFBezirk")->isVisible());
    EXPECT_FALSE(qobject_cast<QCheckBox *>(in("pgBuchung", "chbFBezirk"))->isChecked());
    // Takes back the value set above, so that it does not stay on the user.
    currentUser().cdioezese.clear();
}

TEST_F(StoredChild, TheSchoolButtonSelectsTheSchoolSavedInTheSchoolForm)
{
    // The school form is opened from the program's registry, not from the fixture's factory, so
    // the address forms have to be known there.
    registerAddressForms(formFactory());
    prompter.allowMessages(false);
    // A new booking from November; the stored one, written past the key counter, goes.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.belegung")));
    openChild();
    showPage(4);
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.11.2025"));
    auto *schulkind = qobject_cast<QCheckBox *>(in("pgBuchung", "chbSchulk"));
    QTest::mouseClick(schulkind, Qt::LeftButton, {}, QPoint(8, schulkind->height() / 2));
    auto *button = in("pgBuchung", "cmdEditSchule");
    // The button belongs to the school block, which appears with the tick just set.
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Schule bearbeiten oder neue anlegen."));
    // No school chosen: the school form opens a new one.
    whenModal([](QWidget *dialog) {
        typeInto(control<QWidget>(dialog, QStringLiteral("txtBez")), QStringLiteral("Grundschule Nord"));
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    clickButton(in("pgBuchung", "ctSchule"), QStringLiteral("cmdEditSchule"));
    // After OK the box shows the new school at once, without the booking form being opened again.
    EXPECT_EQ(qobject_cast<QComboBox *>(in("pgBuchung", "cboSchule_su"))->currentText(),
              QStringLiteral("Grundschule Nord"));
    // Leaving the form without saving keeps the choice.
    whenModal([](QWidget *dialog) { clickButton(dialog, QStringLiteral("cmdCancel")); });
    clickButton(in("pgBuchung", "ctSchule"), QStringLiteral("cmdEditSchule"));
    EXPECT_EQ(qobject_cast<QComboBox *>(in("pgBuchung", "cboSchule_su"))->currentText(),
              QStringLiteral("Grundschule Nord"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The join proves that the booking stores the number of the school made in the dialog, not
    // merely its name in the box.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT b.belvon, b.schulkind, s.bez FROM main.belegung b JOIN main.schule s "
                            "ON s.sunr = b.schule")),
        QStringList{"2025-11-01|1|Grundschule Nord"});
}

TEST_F(BookingCalendar, TheHeaderStepsThroughTheYearsInTheirDefaultModes)
{
    // These two options make the year after 2016/2017 a long one of 16 months, September 2017 to
    // December 2018. It fills the gap between the care years that end in August and the calendar
    // years that follow.
    ctx.setOption(QStringLiteral("verlfbjahr"), Value(qint64(2017)));
    ctx.setOption(QStringLiteral("ferienabrmode"), Value(QStringLiteral("V2017")));
    editor->initbuchungsjahr(2016, QStringLiteral("B"), 1, QStringLiteral("Tom Berg"));
    const auto step = [&](const char *button) { clickButton(editor, QString::fromLatin1(button)); };
    const struct
    {
        // The steps form a chain, each starting where the one before ended, so their order cannot
        // be changed. In mode "V" the year is the second one of the caption: 2017/2018 has njahr
        // 2018, while 2016/2017 in mode "B" has 2016.
        const char *button;
        const char *caption, *mode;
        int year, months;
    } steps[] = {
        {"cmdNext", "Buchungskalender 2017/2018", "V", 2018, 16},
        {"cmdNext", "Buchungskalender 2019", "K", 2019, 12},
        {"cmdPrev", "Buchungskalender 2017/2018", "V", 2018, 16},
        {"cmdPrev", "Buchungskalender 2016/2017", "B", 2016, 12},
        {"cmdPrev", "Buchungskalender 2015/2016", "B", 2015, 12},
    };
    for (const auto &s : steps) {
        step(s.button);
        EXPECT_EQ(editor->lblCaption->text(), QString::fromLatin1(s.caption)) << s.caption;
        EXPECT_EQ(editor->cmode, QString::fromLatin1(s.mode)) << s.caption;
        EXPECT_EQ(editor->njahr, s.year) << s.caption;
        EXPECT_EQ(editor->grid->rowCount(), s.months) << s.caption;
    }
    // The bounds: back to 2004 and no further, ahead to two years after this one.
    editor->initbuchungsjahr(2005, QStringLiteral("B"), 1);
    // The first click goes from 2005 to 2004, the second must change nothing.
    step("cmdPrev");
    step("cmdPrev");
    EXPECT_EQ(editor->njahr, 2004);
    editor->initbuchungsjahr(2027, QStringLiteral("K"), 1);
    step("cmdNext");
    // 2027 is already two years after 2025, so the step ahead is not taken.
    EXPECT_EQ(editor->njahr, 2027);
    // The caption goes to this calendar year; the child's name stays for the printout.
    QTest::mouseClick(editor->lblCaption, Qt::LeftButton);
    EXPECT_EQ(editor->lblCaption->text(), QStringLiteral("Buchungskalender 2025"));
    // The later calls of initbuchungsjahr passed no name, and the one from the first call must
    // have been kept.
    EXPECT_EQ(editor->ckindname, QStringLiteral("Tom Berg"));
}

TEST_F(BookingCalendar, AStepStoresTheMarksFirst)
{
    editor->initbuchungsjahr(2025, QStringLiteral("B"), 1, QStringLiteral("Tom Berg"));
    chooseKind(QStringLiteral("Ferienbuchung 1 (F)"));
    clickDay(0, 15);
    // There is no call of savekalender here: the step itself has to store the mark before it loads
    // the next year, or the 15th would be lost.
    clickButton(editor, QStringLiteral("cmdNext"));
    EXPECT_EQ(editor->lblCaption->text(), QStringLiteral("Buchungskalender 2026"));
    boextkindbelegung stored;
    ASSERT_TRUE(stored.getbuchungsdaten(2025, 1, QString(), QStringLiteral("B"), QStringLiteral("B")));
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2025, 9, 15)), QStringLiteral("F"));
    // A click on the active kind stores at once as well.
    editor->initbuchungsjahr(2025, QStringLiteral("B"), 1);
    // The year is loaded again and shows the mark, so it came from the database and not from the
    // grid before the step.
    EXPECT_EQ(editor->grid->item(0, 15)->text(), QStringLiteral("F"));
    chooseKind(QStringLiteral("Ferienbuchung 1 (F)"));
    clickDay(0, 16);
    QTest::mouseClick(editor->lblBuArt, Qt::LeftButton);
    // The object still holds the year as read before the second mark, so it has to load it again.
    ASSERT_TRUE(stored.getbuchungsdaten(2025, 1, QString(), QStringLiteral("B"), QStringLiteral("B")));
    EXPECT_EQ(stored.getactivebuchungsart(QDate(2025, 9, 16)), QStringLiteral("F"));
}

TEST_F(BookingCalendar, TheStatusCaptionSwitchesBetweenCareAndCalendarYear)
{
    embuchungsstatus status;
    status.resize(900, 520);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    const struct
    {
        const char *mode, *caption, *first;
    } cases[] = {
        {"B", "Buchungsstatus 2025", "Januar 2025"},
        {"K", "Buchungsstatus 2025/2026", "September 2025"},
        {"V", "Buchungsstatus 2025/2026", "September 2025"},
    };
    for (const auto &c : cases) {
        // Starts in 2019 so that the click has to do two things: go to the current year and change
        // the mode. "B" leads to the calendar year, "K" and "V" to the care year.
        status.initbuchungsjahr(2019, QString::fromLatin1(c.mode), 1);
        QTest::mouseClick(status.lblCaption, Qt::LeftButton);
        EXPECT_EQ(status.lblCaption->text(), QString::fromLatin1(c.caption)) << c.mode;
        EXPECT_EQ(status.grid->item(0, 0)->text(), QString::fromLatin1(c.first)) << c.mode;
    }
}

// Today is in 2025: the arrows reach from 2004 to 2027 and stop there.
TEST_F(BookingCalendar, TheStatusArrowsStopAt2004AndTwoYearsAhead)
{
    embuchungsstatus status;
    // Read before a year is loaded, while the labels still have the texts they were built with;
    // the last check of the test finds label 0 emptied by the display.
    const QStringList shownFirst = {status.info.at(0)->text(), status.info.at(3)->text()};
    EXPECT_EQ(shownFirst, (QStringList{"Buchungsarten", "Buchungsarten"}));
    EXPECT_FALSE(status.info.at(0)->wordWrap());
    EXPECT_TRUE(status.info.at(1)->wordWrap());
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    // Each bound is tried with one click that just reaches it and with three that would pass it;
    // both must end on the same year.
    const struct
    {
        int from;
        const char *button;
        int clicks, shown;
    } cases[] = {{2005, "cmdPrev", 1, 2004},
                 {2005, "cmdPrev", 3, 2004},
                 {2026, "cmdNext", 1, 2027},
                 {2026, "cmdNext", 3, 2027}};
    for (const auto &c : cases) {
        status.initbuchungsjahr(c.from, QStringLiteral("K"), 1);
        for (int i = 0; i < c.clicks; ++i)
            clickButton(&status, QString::fromLatin1(c.button));
        EXPECT_EQ(status.njahr, c.shown) << c.button << " " << c.clicks;
        EXPECT_EQ(status.lblCaption->text(), QStringLiteral("Buchungsstatus ") + QString::number(c.shown));
    }
    EXPECT_EQ(status.info.at(0)->text(), QString()) << "the display clears what it does not fill";
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(BookingCalendar, ThePrintoutHasAMonthPerRowInTheCalendarsColours)
{
    // The folders point into a temporary directory before the layouts are installed, and its files
    // go when the test ends. It has to live as long as something is printed.
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    QStringList titles;
    const auto preview = reportsHooks().preview;
    // Collects the finished document and its title instead of opening a preview window. The lambda
    // refers to local variables, so the hook must be put back before the test returns.
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &title, const QString &) {
        printed << doc;
        titles << title;
    };
    ctx.setOption(QStringLiteral("verlfbjahr"), Value(qint64(2017)));
    ctx.setOption(QStringLiteral("ferienabrmode"), Value(QStringLiteral("V2017")));
    const auto items = [&](const ReportDocument &doc) {
        QList<DisplayItem> all;
        for (const DisplayPage &p : doc.pages)
            all << p.items;
        return all;
    };
    // Box fills are plain 32-bit colour values; the colours are turned into the same form for the
    // comparison.
    const quint32 grey = QColor(128, 128, 128).rgba();
    QStringList monthNames;
    // Month names serve to count rows: a text item that is exactly a German month name stands for
    // one printed month.
    for (int m = 1; m <= 12; ++m)
        monthNames << QLocale(QLocale::German).standaloneMonthName(m);
    const struct
    {
        // greyDays counts the days missing from months shorter than 31. 2025/2026 has four months
        // of 30 days and a February of 28: 4 + 3 = 7. The 16 months of 2017/2018 have six months
        // of 30 days and one such February: 6 + 3 = 9.
        int year;
        const char *mode;
        const char *title;
        int months, greyDays;
    } cases[] = {
        // September 2025 to August 2026: 30-day months and February's three missing days.
        {2025, "B", "Buchungskalender 2025/2026", 12, 7},
        // The 16 months of 2017/2018, reached with ">>" from 2016/2017; no bookings there.
        {2016, "B", "Buchungskalender 2017/2018", 16, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        editor->initbuchungsjahr(c.year, QString::fromLatin1(c.mode), 1, QStringLiteral("Tom Berg"));
        if (c.year == 2016)
            clickButton(editor, QStringLiteral("cmdNext"));
        // Emptied for each case, since the hook adds to the same lists and the size is checked
        // against 1.
        printed.clear();
        titles.clear();
        editor->printkalender();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(titles.value(0), QString::fromLatin1(c.title));
        const QStringList texts = printed.first().pages.first().texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Kind: Tom Berg"))) << texts.join(u'|').toStdString();
        int months = 0, greys = 0, yellow = 0;
        for (const DisplayItem &i : items(printed.first())) {
            if (i.kind == DisplayItem::Text && monthNames.contains(i.text))
                ++months;
            if (i.kind == DisplayItem::Box && i.fill == grey)
                ++greys;
            // This yellow marks the days of the standard booking.
            if (i.kind == DisplayItem::Box && i.fill == QColor(255, 255, 153).rgba())
                ++yellow;
        }
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(greys, c.greyDays);
        // The standard booking's working days, and the legend of the kinds of the year.
        if (c.year == 2025) {
            EXPECT_TRUE(
                printed.first().writePdf(testOutputFile(QStringLiteral("children_jahreskalender.pdf"))));
            // September to February has 130 weekdays, so a lower bound of 100 leaves room for days
            // drawn in another colour.
            EXPECT_GT(yellow, 100);
            EXPECT_TRUE(texts.contains(QStringLiteral("Standard-/Regelbuchung")));
        }
    }
    // Puts back the hook saved at the start; the one of the test refers to variables that end
    // here.
    reportsHooks().preview = preview;
}

} // namespace
} // namespace kita::test
