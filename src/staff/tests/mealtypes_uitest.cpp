// The meal types' list and edit form as a user works them.

#include "attendancefixture.h"
#include "staff/forms/frmmitarb.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Drives the meal types' list and its edit form through real widgets and then looks at what
// reached the database. SetUp registers the staff forms, the test opens the list through the
// registry and fills the modal form from a callback, and TearDown deletes the forms still open.
class MealTypes : public AttendanceFixture
{
protected:
    void SetUp() override
    {
        AttendanceFixture::SetUp();
        registerStaffForms(factory);
        // The forms go into the global factory as well as the fixture's own, which serves only the
        // registry below.
        registerStaffForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Forms are numbered from 1. Counting down keeps the remaining numbers valid if a deleted
        // form leaves the registry.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
    }
    FormFactory factory;
    // Declared after factory, whose address it takes, so it is also destroyed first.
    FormsRegistry registry{&factory};
};

TEST_F(MealTypes, ANewMealTypeGetsAKeyAndTheClientAndTheListOffersNoOtherOrder)
{
    registry.doform(QStringLiteral("dlfEssensArten"));
    auto *list = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(list, nullptr);
    list->show();
    QApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Liste der Essensarten"));
    QString caption;
    // Set up before the click on cmdNew, as the modal form holds up that click until it is closed.
    whenModal([&](QWidget *dlg) {
        caption = dlg->windowTitle();
        typeInto(dlg, QStringLiteral("txtBez"), QStringLiteral("Mittagessen \"vegetarisch\""));
        typeInto(dlg, QStringLiteral("txtId"), QStringLiteral("MV"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(list, QStringLiteral("cmdNew"));
    EXPECT_EQ(caption, QStringLiteral("Essensart hinzufügen"));
    // Key and creation date vary, so the query reduces them to 1 for present.
    const QStringList stored = queryRows(
        db(), QStringLiteral("SELECT eanr > 0, id, bez, mnr, anldat IS NOT NULL FROM main.essenart"));
    EXPECT_EQ(stored, QStringList{QStringLiteral("1|MV|Mittagessen \"vegetarisch\"|1|1")});
    auto *view = list->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 1);
    // The duty kinds' ordering is not the meal types' matter.
    for (QAbstractButton *b : list->findChildren<QAbstractButton *>())
        EXPECT_NE(b->text().remove(u'&'), QStringLiteral("Ordnen"));
}

} // namespace
} // namespace kita::test
