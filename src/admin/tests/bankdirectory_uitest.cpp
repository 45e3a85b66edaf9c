// The bank directory's list and the form of one bank as the administrator works them.

#include "admin/forms/bankdirectoryforms.h"
#include "data/catalogue.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QTableView>

namespace kita::test {
namespace {

// Drives the bank list and the form for one bank against a database that has system tables. The
// forms are registered with two factories: the fixture's own, from which the registry opens the
// list, and the one formFactory() returns. A test plants rows, opens the list by name, answers the
// modal form from a callback and then compares the table with the list's model. Windows the
// registry still holds are deleted at the end.
class BankDirectory : public ClientFixture
{
protected:
    BankDirectory() : ClientFixture(ClientSetup().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerBankDirectoryForms(factory);
        registerBankDirectoryForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Runs from the last number down to 1, so a form that leaves the registry on deletion
        // cannot shift the numbers still to be visited.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
    }
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(BankDirectory, ANewBankIsTypedWithBlanksAndStoredAsEightDigits)
{
    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                       QStringLiteral("sys")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, ort) VALUES ('70150000', "
                                         "'Stadtsparkasse', 'Stadtsparkasse München', 'München')")));
    registry.doform(QStringLiteral("sysdliblz"));
    auto *list = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(list, nullptr);
    list->show();
    QApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Liste der Banken"));
    QString caption;
    // Set before the click on cmdNew, because that click does not return until the modal form is
    // closed.
    whenModal([&](QWidget *dlg) {
        caption = dlg->windowTitle();
        typeInto(dlg, QStringLiteral("txtBlz"), QStringLiteral("700 202 70"));
        typeInto(dlg, QStringLiteral("txtName"), QStringLiteral("Bank & Co"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(list, QStringLiteral("cmdNew"));
    EXPECT_EQ(caption, QStringLiteral("Bank hinzufügen"));
    // Sorted by number, so the bank typed as "700 202 70" comes first, and its ampersand is stored
    // as a single character.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT blz || '|' || name FROM sys.sysblz ORDER BY blz")),
              (QStringList{"70020270|Bank & Co", "70150000|Stadtsparkasse"}));
    auto *view = list->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    // The planted bank and the new one: the open list has reloaded by itself.
    EXPECT_EQ(view->model()->rowCount(), 2);
}

} // namespace
} // namespace kita::test
