// The measles-protection page of the child module, worked as a user does: each code
// chosen by its boxes gives its status line and is stored; a stored code in the older
// format is read and written in the current one; "erfüllt" without a criterion
// refuses the child's save.

#include "children/forms/childmodules.h"
#include "children/forms/vaccinationmodule.h"
#include "children/stafffunctions.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace kita::test {
namespace {

// The tests work on children stored straight in the table, each opened in a window of its own.
// Today is fixed, because the status lines count days from it.
class VaccinationPage : public ClientFixture
{
protected:
    // Today is Sunday, 15 March 2026.
    VaccinationPage() : ClientFixture(childClient(QDate(2026, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerChildForms(factory);
    }
    void TearDown() override
    {
        delete window;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The admission serves as registration date too. The mark for a given proof follows from the
    // code's first letter, and the date of change is always 2025-01-02, so that a save that sets
    // today's date can be told from one that keeps it.
    void addChild(qint64 kindnr, const QString &birth, const QString &admission,
                  const QString &code = QString())
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, "
                "anmdat, aufndat, status, ismstatus, nachwmimpf, ismstatdat, altid) VALUES (?, ?, 'Kind', "
                "'Nr', 'KIND NR', ?, 'w', ?, ?, '+', ?, ?, '2025-01-02', '')"),
            {kindnr, kindnr, birth, admission, admission, code, code.startsWith(u'J')}));
    }
    void openChild(qint64 kindnr)
    {
        delete window;
        ManagedForm *made = factory.create(QStringLiteral("frmKindModule"), {Value(kindnr)});
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        ASSERT_NE(window, nullptr);
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        // The page has to be really on screen before its visible parts are asked about.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QWidget *page = control<QWidget>(form, QStringLiteral("PageImpfung"));
        ASSERT_NE(page, nullptr);
        // The page may sit in any of the form's tab widgets; indexOf() is -1 in those that do not
        // hold it. It has to be in front, since Qt reports everything on a hidden tab as not
        // visible and line() would stay empty.
        for (QTabWidget *t : window->findChildren<QTabWidget *>())
            if (t->indexOf(page) >= 0)
                t->setCurrentWidget(page);
        panel = control<emimpfung>(page, QStringLiteral("emImpfung"));
        ASSERT_NE(panel, nullptr);
    }
    // A hidden label may still hold an old text, so a label that is not shown counts as no line at
    // all.
    QString line() const
    {
        return panel->lblStatusInfo->isVisible() ? panel->lblStatusInfo->text() : QString();
    }
    // Code, mark for a given proof and date of change, joined by bars, as in "J2|1|2025-01-02".
    QStringList stored(qint64 kindnr)
    {
        return queryRows(
            db(), QStringLiteral("SELECT ismstatus, nachwmimpf, ismstatdat FROM main.kind WHERE kindnr = ?"),
            {kindnr});
    }

    FormFactory factory;
    QPointer<QWidget> window;
    QPointer<xform> form;
    QPointer<emimpfung> panel;
};

struct CodeCase
{
    // Both dates matter: the age decides which proofs are due, and an overdue proof can count from
    // the admission.
    const char *birth, *admission;
    // Clicked in this order, because the switch brings up the page on which the criterion and its
    // details lie.
    QStringList clicks;                     // the switch, then criterion and details
    QList<QPair<QString, QString>> entries; // date boxes and what is typed
    const char *code;
    // Empty means that no line is shown, except together with the colour "R", where the test
    // builds the text itself.
    const char *line;
    const char *colour;
};

// The two texts differ by one word: "derzeit" is used while a later proof is still to come, as for
// J4 with a date in December 2026, and is left out when the proof is final.
const char kNow[] = "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG derzeit erbracht";
const char kGiven[] = "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG erbracht";
const char kNone[] = "Kein Nachweis zum Masernschutz erbracht - Meldung an Gesundheitsamt";
const char kNoCare[] = " - Keine Betreuung des Kindes erlaubt";

} // namespace

TEST_F(VaccinationPage, EachCodeGivesItsStatusLineAndIsStored)
{
    const QString noCare = QString::fromUtf8(kNoCare);
    // The day counts run from 15 March 2026. A child born on 2024-11-10 is 95 days late, which
    // puts the due day at 2025-12-10, 13 months after birth. Born on 2024-03-01, the second
    // vaccination is due in 17 days, on 2026-04-01, at 25 months.
    const CodeCase cases[] = {
        {"2025-06-01", "2025-09-01", {"chbJa", "chbJ0"}, {}, "J0", kNow, "G"},
        {"2024-11-10",
         "2025-09-01",
         {"chbJa", "chbJ0", "chbJ0Teil1"},
         {{"txtJ0Impf1", "10.12.2025"}},
         "J0-1",
         kNow,
         "G"},
        {"2024-11-10",
         "2025-09-01",
         {"chbJa", "chbJ0", "chbJ0Teil2"},
         {{"txtJ0Impf2", "01.03.2026"}},
         "J0-2",
         "Nachweis zur 1. Masernimpfung seit 95 Tagen überfällig! - Keine Betreuung des Kindes erlaubt",
         "R"},
        {"2024-02-20",
         "2024-12-01",
         {"chbJa", "chbJ0", "chbJ0Teil1", "chbJ0Teil2"},
         {{"txtJ0Impf1", "01.03.2025"}, {"txtJ0Impf2", "01.03.2026"}},
         "J0-12",
         kNow,
         "G"},
        {"2024-03-01",
         "2025-01-01",
         {"chbJa", "chbJ1"},
         {},
         "J1",
         "2. Masernimpfung in 17 Tagen fällig - Nachweis anfordern",
         "O"},
        {"2024-03-01",
         "2025-01-01",
         {"chbJa", "chbJ1", "chbJ1Teil2"},
         {{"txtJ1Impf2", "02.03.2026"}},
         "J1-2",
         kNow,
         "G"},
        {"2020-05-05", "2023-09-01", {"chbJa", "chbJ2"}, {}, "J2", kGiven, "G"},
        {"2020-05-05", "2023-09-01", {"chbJa", "chbJ3"}, {}, "J3", kGiven, "G"},
        {"2020-05-05", "2023-09-01", {"chbJa", "chbJ4"}, {}, "J4", kGiven, "G"},
        {"2020-05-05", "2023-09-01", {"chbJa", "chbJ4"}, {{"txtJ4MoeglAb", "01.12.2026"}}, "J4", kNow, "G"},
        {"2020-05-05",
         "2023-09-01",
         {"chbJa", "chbJ4", "chbJ4Weggefallen"},
         {{"txtJ4MoeglAb", "01.04.2026"}},
         "J4-1",
         "Nachweis zur Masernimpfung in 17 Tagen fällig - Nachweis anfordern",
         "O"},
        {"2020-05-05", "2023-09-01", {"chbJa", "chbJ5"}, {}, "J5", kGiven, "G"},
        {"2018-05-05", "2019-09-01", {"chbNein", "chbN1"}, {}, "N1", kNone, "O"},
        {"2020-05-05",
         "2023-09-01",
         {"chbNein", "chbN2"},
         {{"txtMeldDat", "02.03.2026"}},
         "N2",
         "Kein Nachweis zum Masernschutz erbracht - Meldung an Gesundheitsamt erfolgte am 02.03.2026",
         "O"},
        {"2020-05-05",
         "2023-09-01",
         {"chbNein", "chbN4"},
         {{"txtN4Faellig", "01.02.2026"}},
         "N4",
         kNone,
         "O"},
        {"2020-05-05", "2023-09-01", {"chbNein", "chbN7"}, {}, "N7", kNone, "O"},
        {"2020-05-05", "2023-09-01", {"chbNein", "chbN8"}, {}, "N8", kNone, "O"},
        {"2020-05-05", "2023-09-01", {"chbNein", "chbN6"}, {}, "N6", "", "R"},
        {"2025-06-01", "2025-09-01", {"chbNein", "chbN6"}, {}, "N6", "", ""},
    };
    qint64 kindnr = 0;
    for (const CodeCase &c : cases) {
        // Every case gets a child of its own, so that no code or date of an earlier case can show
        // through.
        ++kindnr;
        SCOPED_TRACE(std::string(c.code) + " born " + c.birth);
        addChild(kindnr, QString::fromLatin1(c.birth), QString::fromLatin1(c.admission));
        openChild(kindnr);
        // The boxes come before the dates, as the date fields belong to the criterion that the
        // boxes choose.
        for (const QString &box : c.clicks)
            clickButton(panel, box);
        for (const auto &[box, text] : c.entries)
            typeInto(control(panel, box), text);
        QString expected = QString::fromUtf8(c.line);
        // Admission on 2023-09-01 lies 926 days before today: 731 up to 2025-09-01, with the leap
        // day of 2024, and 195 more. The other N6 child is nine months old, nothing is due yet,
        // and neither line nor colour is set.
        if (expected.isEmpty() && QByteArray(c.colour) == "R")
            expected = QStringLiteral("Nachweis zum Masernschutz seit 926 Tagen überfällig") + noCare;
        EXPECT_EQ(line(), expected);
        EXPECT_EQ(panel->cstatusinfocolorid, QString::fromLatin1(c.colour));
        clickButton(form, QStringLiteral("cmdSave"));
        // Codes with J are stored with the mark 1, those with N with 0. The date is today's
        // because each child began without a code.
        EXPECT_EQ(stored(kindnr), QStringList{QString::fromLatin1(c.code) + u'|' +
                                              (c.code[0] == 'J' ? QStringLiteral("1") : QStringLiteral("0")) +
                                              QStringLiteral("|2026-03-15")});
        // One picture for each side of the switch, taken in cases where dates are filled in.
        if (QByteArray(c.code) == "J4-1") {
            EXPECT_TRUE(renderPng(window, QStringLiteral("children_emimpfung_ja")));
        }
        if (QByteArray(c.code) == "N2") {
            EXPECT_TRUE(renderPng(window, QStringLiteral("children_emimpfung_nein")));
        }
    }
}

// The date of change follows the stored code and not the click on save: N3 becomes N6 and so gets
// today's date, although nobody touched the page, while J2 stays J2 and keeps its date.
TEST_F(VaccinationPage, OlderCodesAreReadAndAnUnchangedSaveKeepsTheDateOfChange)
{
    addChild(1, QStringLiteral("2020-05-05"), QStringLiteral("2023-09-01"), QStringLiteral("N3"));
    addChild(2, QStringLiteral("2020-05-05"), QStringLiteral("2023-09-01"), QStringLiteral("J2"));
    openChild(1);
    // The older code has no box of its own and shows as N6, with the switch and the page to match.
    EXPECT_TRUE(panel->chk[masernnachweis::N6]->isChecked());
    EXPECT_TRUE(panel->chbNein->isChecked());
    EXPECT_EQ(panel->pgfStatus->currentWidget(), panel->pageNein);
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("N6|0|2026-03-15")});

    openChild(2);
    clickButton(form, QStringLiteral("cmdSave"));
    // The second save works on what the first one left in the form, which must not look like a
    // change either.
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(stored(2), QStringList{QStringLiteral("J2|1|2025-01-02")});
}

// Starts from a stored N6, so that a refused save can be told from one that cleared the code.
TEST_F(VaccinationPage, ErfuelltWithoutACriterionRefusesTheSave)
{
    addChild(1, QStringLiteral("2020-05-05"), QStringLiteral("2023-09-01"), QStringLiteral("N6"));
    openChild(1);
    clickButton(panel, QStringLiteral("chbJa"));
    // The two switches exclude each other, and the page behind them changes along. The criterion
    // of the other page does not count as one for "erfüllt".
    EXPECT_FALSE(panel->chbNein->isChecked());
    EXPECT_EQ(panel->pgfStatus->currentWidget(), panel->pageJa);
    prompter.allowMessages(false);
    prompter.expectMessage(
        QStringLiteral("Sie haben angegeben, dass die Anforderungen zum Masernschutz erfüllt "
                       "sind.\n\nBitte wählen Sie das zutreffende Kriterium dazu aus."));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Code, mark and date are all as before, so the refusal came before anything of the child was
    // written.
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("N6|0|2025-01-02")});
    // Choosing a criterion lets it through.
    clickButton(panel, QStringLiteral("chbJ2"));
    // The same form goes on after the refusal; nothing has to be opened again.
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("J2|1|2026-03-15")});
}

// Born on 2023-08-01, both children are over two and a half years old, too old for J0 and J1. The
// limit lies above two years, since a child born on 2024-03-01 can still choose J1 in the cases
// above.
TEST_F(VaccinationPage, TheAgeRuleLocksJ0AndJ1ForOlderChildren)
{
    addChild(1, QStringLiteral("2023-08-01"), QStringLiteral("2025-09-01"));
    addChild(2, QStringLiteral("2023-08-01"), QStringLiteral("2025-09-01"), QStringLiteral("J0-1"));
    openChild(1);
    EXPECT_FALSE(panel->chk[masernnachweis::J0]->isEnabled());
    EXPECT_FALSE(panel->chk[masernnachweis::J1]->isEnabled());
    EXPECT_FALSE(panel->chbJ0Teil1->isEnabled());
    openChild(2);
    // A stored J0 stays open with its details in spite of the age, so that it can still be seen
    // and changed. The lock is lifted for that criterion alone; J1 remains closed.
    EXPECT_TRUE(panel->chk[masernnachweis::J0]->isEnabled());
    EXPECT_TRUE(panel->chk[masernnachweis::J0]->isChecked());
    EXPECT_TRUE(panel->chbJ0Teil1->isChecked());
    EXPECT_TRUE(panel->chbJ0Teil1->isEnabled());
    EXPECT_FALSE(panel->chk[masernnachweis::J1]->isEnabled());
}

// The panel is used alone here, without a window or a stored row: it reads a record, and after the
// clicks it fills the same record again.
TEST_F(VaccinationPage, AStaffMemberHasNoChildCriteriaAndCountsFromTheEntryDate)
{
    bomitarb staff;
    ASSERT_TRUE(staff.init());
    // The record comes from the staff object and so has the staff fields. The start of counting is
    // the entry date, where a child has its admission.
    Record r = staff.createdsobject();
    r.set(QStringLiteral("eintrdatum"), Value(QDate(2023, 9, 1)));
    r.set(QStringLiteral("ismstatus"), Value(QStringLiteral("N6")));
    emimpfung m(nullptr, QStringLiteral("M"));
    m.setimpfdaten(r, QDate(1980, 1, 1));
    // The panel is never shown, so isVisible() would be false for every box. isHidden() tells
    // those that were hidden on purpose.
    for (masernnachweis::Kriterium k : {masernnachweis::J0, masernnachweis::J1, masernnachweis::N7})
        EXPECT_TRUE(m.chk[k]->isHidden()) << masernnachweis::code(k).toStdString();
    EXPECT_TRUE(m.ctAllgemein->isHidden());
    EXPECT_EQ(control<QLabel>(&m, QStringLiteral("lblJ2"))->text(),
              QStringLiteral("Nachweis über zwei Masernimpfungen"));
    // The entry date is the admission date of the cases above, so the count is again 926 days;
    // only the consequence is worded for employment.
    EXPECT_EQ(
        m.lblStatusInfo->text(),
        QStringLiteral("Nachweis zum Masernschutz seit 926 Tagen überfällig - Keine Beschäftigung erlaubt"));
    clickButton(&m, QStringLiteral("chbJa"));
    clickButton(&m, QStringLiteral("chbJ2"));
    // Now that a criterion is chosen, the panel accepts and puts the code into the record. Nothing
    // is written to the database, so the record itself is checked.
    ASSERT_TRUE(m.getimpfdaten(r));
    EXPECT_EQ(r.value(QStringLiteral("ismstatus")).toString().trimmed(), QStringLiteral("J2"));
}

} // namespace kita::test
