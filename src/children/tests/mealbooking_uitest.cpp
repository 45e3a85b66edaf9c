// The meal booking of the child record: it follows the rights of the group assignments
// and is bounded by the child's leaving date, an open end accepted.

#include "children/forms/assignmentmodule.h"
#include "children/forms/kindform.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace kita::test {
namespace {

// Works the child record form on one seeded child who leaves on 2025-07-31 and has a single meal
// booking, number 50. Today, 15 March 2025, lies between the booking's begin and that leaving
// date.
class MealBooking : public ClientFixture
{
protected:
    MealBooking()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 15)).client(QStringLiteral("T1"), 5).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setOption(QStringLiteral("lessen"), Value(true));
        // The booking is inserted without esbis, so it starts with an open end; the end-date test
        // reads that back as an empty string.
        for (const char *sql : {
                 "INSERT INTO main.essenart (eanr, id, bez) VALUES (1, 'M', 'Mittagessen')",
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, status, "
                 "anmdat, aufndat, austrdat) VALUES (1, 101, 'Sonne', 'Lea', 'SONNE LEA', '2022-06-01', 'w', "
                 "'+', '2024-02-01', '2024-09-01', '2025-07-31')",
                 "INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esmo) VALUES (50, 1, 1, "
                 "'2024-09-01', 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerKindForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The hook outlives the test that set it, so it is cleared here; otherwise the next test
        // would open its form under the denied area of this one.
        uiHooks().rightsResolver = nullptr;
        // A QPointer turns null once its widget is destroyed, so a test that has already deleted
        // its window does not cause a second delete here.
        if (window)
            delete window.data();
        // Checks both directions: a prompt nobody announced fails the test, and so does an
        // announced one that never came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void open()
    {
        // The second parameter carries the key of the seeded booking, 50. The end-date test relies
        // on the booking's page being the current one of pfr1 after this call.
        registry.doform(QStringLiteral("frmkind"), {Value(qint64(1)), Value(QStringLiteral("s50"))});
        ASSERT_EQ(registry.count(), 1);
        window = qobject_cast<QWidget *>(registry.getformreference(1)->object());
        ASSERT_NE(window, nullptr);
        form = window->findChild<frmkind *>();
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    FormFactory factory;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
    frmkind *form = nullptr;
};

TEST_F(MealBooking, TheRightsOfTheGroupAssignmentsGovernIt)
{
    struct Case
    {
        const char *denied;
        bool mayEdit;
    };
    // Denying "gk" locks the meal booking, while denying "es" leaves it editable: the form must
    // ask for the right of the group assignments.
    for (const Case c : {Case{"gk", false}, Case{"es", true}}) {
        const QString denied = QString::fromLatin1(c.denied);
        // The area is captured by value because the hook keeps the lambda beyond this loop pass.
        // Each area except the denied one is granted, whichever right is asked for.
        uiHooks().rightsResolver = [denied](const QString &area, QChar) { return area != denied; };
        open();
        SCOPED_TRACE(c.denied);
        EXPECT_EQ(form->emEssenbuchung->allowed(u'e', false), c.mayEdit);
        EXPECT_EQ(form->cmdDelete->isEnabled(), c.mayEdit);
        // The window goes and the registry is emptied before the next pass, since open() insists
        // on exactly one registered form.
        delete window.data();
        registry.closeallforms();
    }
}

TEST_F(MealBooking, ItEndsNoLaterThanTheChildLeavesAndMayStayOpen)
{
    open();
    QWidget *page = form->pfr1->currentWidget();
    typeInto(page, QStringLiteral("txtESBis"), QStringLiteral("31.08.2025"));
    // Announced before the click because the message appears during the save. 31.08.2025 is a
    // month past the leaving date.
    prompter.expectMessage(
        QStringLiteral("kann nicht hinter dem\nAustrittsdatum (31.07.2025) des Kindes liegen!"));
    clickButton(window, QStringLiteral("cmdSave"));
    // The stored end is still empty, so the refused save wrote nothing.
    EXPECT_EQ(rows("SELECT esbis FROM main.essenbuc WHERE esnr = 50"), QStringList{""});
    typeInto(page, QStringLiteral("txtESBis"), QString());
    clickButton(window, QStringLiteral("cmdSave"));
    // The announced message was used up by the first save; a second one for the emptied box would
    // be reported as unexpected in TearDown.
    EXPECT_TRUE(prompter.pending().isEmpty());
    typeInto(page, QStringLiteral("txtESBis"), QStringLiteral("30.06.2025"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT esbis FROM main.essenbuc WHERE esnr = 50"), QStringList{"2025-06-30"});
}

} // namespace
} // namespace kita::test
