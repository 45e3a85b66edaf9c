// The clean-up assistant worked like a user: pages of rules with nothing due are
// skipped, a ticked box deletes without asking, No keeps everything, and a fixed
// date revealed by a double click lists who left before it.

#include "admin/forms/cleanupassistant.h"
#include "repairsfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Works the clean-up assistant in its window against a database of children and staff, with today
// fixed at 15.03.2026. A test plants people with child() and staff(), opens the assistant, moves
// on with weiter() and reads the page text with shown(). Questions are scripted on the prompter
// before the click that raises them. TearDown fails the test both for a prompt nobody expected and
// for an expected one that never came, so a test also proves where no question was asked.
class CleanupAssistant : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        // The rules judge by age, so a fixed date keeps 2015 due and 2025 not yet due, whenever
        // the test runs.
        ctx.setToday(QDate(2026, 3, 15));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Backup, dir.path() + QStringLiteral("/backup"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        registerCleanupForms(factory);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // The window goes before the base fixture is torn down, so the form does not outlive what
        // that fixture provides. If closing has already deleted it, the pointer is null and the
        // delete does nothing.
        delete window.data();
        RepairsFixture::TearDown();
    }
    // Plants a child with the sensitive text 'Allergie' in gesbesond and one belegung row under
    // the same number. The text shows whether a record was cleaned, the belegung row whether a
    // deletion took the dependent rows along. An invalid austr stands for a child who has not
    // left.
    void child(qint64 nr, const QString &name, const QDate &aufn, const QDate &austr,
               const QString &status = QStringLiteral("+"))
    {
        exec(QStringLiteral(
                 "INSERT INTO kind (kindnr, name, vorname, aufndat, austrdat, status, gesbesond, mnr) "
                 "VALUES (?, ?, 'K', ?, ?, ?, 'Allergie', 1)"),
             {nr, name, aufn, austr, status});
        exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr, mnr) VALUES (?, ?, 1)"), {nr, nr});
    }
    // A staff member is two rows joined by adrnr: the name in adressen, the leaving date in
    // mitarb. The date is fixed at 31.07.2010, long enough ago to be due.
    void staff(qint64 adrnr, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, mnr) VALUES (?, ?, 'M', 1)"),
             {adrnr, name});
        exec(QStringLiteral("INSERT INTO mitarb (adrnr, austrdat, mnr) VALUES (?, ?, 1)"),
             {adrnr, QDate(2010, 7, 31)});
    }
    void open()
    {
        ManagedForm *m = factory.create(QStringLiteral("assdatenbereinigung"), {Value(true)});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        // The factory's window and the xform inside it are separate objects: the window is shown
        // and closed, while the closed signal comes from the inner form.
        form = window->findChild<xform *>(QStringLiteral("assdatenbereinigung"));
        // The lambda writes to the fixture without a context object. That holds because TearDown
        // deletes the window while the fixture still exists.
        QObject::connect(form, &xform::closed, [this] { closed = true; });
        window->show();
        QApplication::processEvents();
    }
    template <class W> W *ctl(const char *name)
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    void weiter() { clickButton(window.data(), QStringLiteral("cmdWeiter")); }
    QString shown() { return ctl<QTextBrowser>("oBrowser")->toPlainText(); }
    QStringList kinder() { return rows(QStringLiteral("SELECT name FROM kind ORDER BY name")); }

    FormFactory factory;
    // Closing may delete the window, and a QPointer then turns null instead of dangling. TearDown
    // and the tests that close the window rely on this.
    QPointer<QWidget> window;
    QPointer<xform> form;
    bool closed = false;
};

// No child exists, so the pages of the child rules have nothing to show and the first click leads
// from the overview to the staff page.
TEST_F(CleanupAssistant, OnlyStaffDueLeadsFromTheOverviewStraightToTheStaffPage)
{
    staff(200, QStringLiteral("Eder"));
    open();
    EXPECT_TRUE(ctl<QWidget>("cntUebersicht")->isVisible());
    EXPECT_FALSE(ctl<QPushButton>("cmdDrucken")->isVisible());
    weiter();
    EXPECT_FALSE(ctl<QWidget>("cntUebersicht")->isVisible());
    EXPECT_TRUE(shown().contains(QStringLiteral("Eder, M ausgeschieden am 31.07.2010")));
    EXPECT_EQ(ctl<QCheckBox>("chkLoeschen")->text(), QStringLiteral("Angezeigte Daten jetzt löschen"));
    // Asked because the box is not ticked, and scripted first because weiter() returns only after
    // the question has been answered.
    prompter.expectQuestion(QStringLiteral("Soll Velnar-DIDI die Daten jetzt aus dem Bestand entfernen?"),
                            true);
    weiter();
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr FROM mitarb")), QStringList());
    // The row is already gone from mitarb, so this line now comes from the log on the last page.
    EXPECT_TRUE(shown().contains(QStringLiteral("Eder, M ausgeschieden am 31.07.2010")));
    EXPECT_EQ(ctl<QPushButton>("cmdWeiter")->text(), QStringLiteral("&Beenden"));
    weiter();
    EXPECT_TRUE(closed);
}

// Alt left in 2015 and is due for deletion, Abgesagt has status A and no leaving date, Frueher
// left in 2024 and is due for cleaning, and Da is still there. One click on the box on the first
// rule page has to serve the three pages after it too.
TEST_F(CleanupAssistant, ATickedBoxCarriesOutEveryFollowingRuleWithoutAQuestion)
{
    child(1, QStringLiteral("Alt"), QDate(2012, 9, 1), QDate(2015, 7, 31));
    child(2, QStringLiteral("Abgesagt"), QDate(2025, 8, 1), QDate(), QStringLiteral("A"));
    child(3, QStringLiteral("Frueher"), QDate(2020, 9, 1), QDate(2024, 7, 31));
    child(4, QStringLiteral("Da"), QDate(2023, 9, 1), QDate());
    staff(200, QStringLiteral("Eder"));
    open();
    weiter();
    EXPECT_TRUE(shown().contains(QStringLiteral("Alt, K von 01.09.2012 bis 31.07.2015")));
    ctl<QCheckBox>("chkLoeschen")->click();
    weiter(); // rule 1 deleted, rule 2 shown
    EXPECT_TRUE(shown().contains(QStringLiteral("Abgesagt, K ab 01.08.2025")));
    weiter(); // rule 2 deleted, rule 3 shown with the child deleted before
    // The caption changes with the rule: this one cleans records and keeps the children, where the
    // earlier ones delete them.
    EXPECT_EQ(ctl<QCheckBox>("chkLoeschen")->text(), QStringLiteral("Angezeigte Daten jetzt bereinigen"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Alt, K bis 31.07.2015")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Frueher, K bis 31.07.2024")));
    // The first click cleans the children and shows the staff page, the second deletes the staff
    // row and shows the log.
    weiter();
    weiter();
    EXPECT_EQ(kinder(), (QStringList{"Da", "Frueher"}));
    // Frueher loses the sensitive text and gets substatus '-', while Da keeps 'Allergie' and an
    // empty substatus.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, gesbesond, substatus FROM kind ORDER BY name")),
              (QStringList{"Da|Allergie|", "Frueher||-"}));
    // The belegung rows of children 1 and 2 went with them; a cleaned child keeps its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM belegung ORDER BY kindnr")), (QStringList{"3", "4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr FROM mitarb")), QStringList());
    // No question came; the last page shows the delete log.
    for (const auto &p : prompter.prompts())
        EXPECT_NE(p.kind, ScriptedPrompter::Kind::Question) << p.text.toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("Folgende Löschungen/Bereinigungen wurden vorgenommen:")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Eder, M ausgeschieden am 31.07.2010")));
    EXPECT_TRUE(ctl<QPushButton>("cmdDrucken")->isVisible());
}

// Alt is due under two rules, deletion and cleaning, and Eder under the staff rule. That makes
// three pages and three questions, the middle one with its own wording.
TEST_F(CleanupAssistant, NoOnEveryPageKeepsEverythingAndSaysSo)
{
    child(1, QStringLiteral("Alt"), QDate(2012, 9, 1), QDate(2015, 7, 31));
    staff(200, QStringLiteral("Eder"));
    open();
    weiter();
    prompter.expectQuestion(QStringLiteral("Soll Velnar-DIDI die Daten jetzt aus dem Bestand entfernen?"),
                            false);
    weiter();
    prompter.expectQuestion(QStringLiteral("Soll Velnar-DIDI jetzt sensible Daten der Kinder entfernen?"),
                            false);
    weiter();
    prompter.expectQuestion(QStringLiteral("Soll Velnar-DIDI die Daten jetzt aus dem Bestand entfernen?"),
                            false);
    weiter();
    EXPECT_EQ(ctl<QLabel>("lblStatus")->text(), QStringLiteral("Es wurden keine Daten bereinigt!"));
    EXPECT_FALSE(ctl<QPushButton>("cmdDrucken")->isVisible());
    EXPECT_FALSE(ctl<QTextBrowser>("oBrowser")->isVisible());
    EXPECT_EQ(kinder(), QStringList{"Alt"});
    EXPECT_EQ(rows(QStringLiteral("SELECT gesbesond FROM kind")), QStringList{"Allergie"});
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr FROM mitarb")), QStringList{"200"});
    // The last page closes by the close box without a question.
    window->close();
    QApplication::processEvents();
    // Accepts both outcomes of closing: the window has been deleted, or it still exists but is
    // hidden.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_F(CleanupAssistant, AFixedDateRevealedByADoubleClickListsWhoLeftBeforeIt)
{
    child(1, QStringLiteral("Frueher"), QDate(2020, 9, 1), QDate(2025, 7, 31));
    // Rule 3 would list the child: with the fixed date in force only the date counts.
    exec(QStringLiteral("UPDATE kind SET substatus = '-'"));
    open();
    EXPECT_EQ(ctl<QLabel>("lblStatus")->text(),
              QStringLiteral("Es wurden keine fälligen Daten zur Bereinigung gefunden!"));
    EXPECT_FALSE(ctl<QPushButton>("cmdWeiter")->isVisible());
    // The double click on the status line brings up the date row and the button that was hidden
    // for lack of due data.
    QTest::mouseDClick(ctl<QLabel>("lblStatus"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QLabel>("lblBis")->isVisible());
    EXPECT_TRUE(ctl<QPushButton>("cmdWeiter")->isVisible());
    typeInto(window.data(), QStringLiteral("txtBis"), QStringLiteral("01.08.2025"));
    // Typing the date is not enough: the click on its label puts it in force, and the bold font
    // shows that. The child left on 31.07.2025, one day before the date.
    QTest::mouseClick(ctl<QLabel>("lblBis"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QLabel>("lblBis")->font().bold());
    weiter();
    EXPECT_TRUE(
        shown().contains(QStringLiteral("Zu löschende Kinder, die vor dem 01.08.2025 ausgeschieden sind.")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Frueher, K von 01.09.2020 bis 31.07.2025")));
    // Closing by the close box asks first while a rule is still ahead.
    prompter.expectQuestion(QStringLiteral("Wollen Sie den Datenbereinigungsassistenten wirklich verlassen?"),
                            false);
    window->close();
    QApplication::processEvents();
    // After the answer No the window must still exist; the check comes first because the next line
    // dereferences the pointer.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    prompter.expectQuestion(QStringLiteral("Soll Velnar-DIDI die Daten jetzt aus dem Bestand entfernen?"),
                            true);
    weiter();
    EXPECT_EQ(kinder(), QStringList());
}

} // namespace
} // namespace kita::test
