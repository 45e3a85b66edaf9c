// Autotext while typing: in the started task form and the task list, "_", an
// abbreviation and a blank typed by the user expand into the entry's text.

#include "correspondence/forms/tasksinstall.h"
#include "data/boenv.h"
#include "support/clientfixture.h"
#include "ui/forms/controls.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace kita::test {
namespace {

// Drives real forms inside a shown MainWindow with simulated clicks and keys, and compares what
// the boxes and finally the tasks table hold. SetUp installs the task module, which fills the
// autotext hook, and puts two entries into the system table. type() sends the keys through a
// widget's own event handling, so the expansion happens while typing and not by a direct call.
// TearDown takes the forms, toolbar, window, hook and user down again, since they are reached
// through global accessors and would outlast the test.
class AutotextTyping : public ClientFixture
{
protected:
    AutotextTyping()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables().clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        setBoUser(7, QStringLiteral("anna"), u'A');
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        installTasks(formFactory());
        main = new MainWindow;
        main->resize(1200, 800);
        main->show();
        QApplication::setActiveWindow(main);
        toolbars().showtoolbar(false);
        QApplication::setKeyboardInputInterval(0);
        // The second text carries a blank on either side on purpose: only an expansion that trims
        // it gives "Teamgespräch mit Eltern" with single blanks and none in front.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysatt (idnr, id, text) VALUES "
                                     "(1, 'mfg', 'Mit freundlichen Grüßen'), (2, 'tg', ' Teamgespräch ')")))
            << db().lastError().toStdString();
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        toolbars().releasetoolbar();
        // The QPointer is null if the window was never made or is already gone, and deleting null
        // does nothing.
        delete main.data();
        uiHooks().autotext = {};
        setBoUser(0);
    }
    template <class W> W *find(const char *name) const
    {
        return main->findChild<W *>(QString::fromLatin1(name));
    }
    static void type(QWidget *box, const char *text)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClicks(box, QString::fromUtf8(text));
        // Work the keys have queued runs here, before the caller reads the box.
        QApplication::processEvents();
    }
    QPointer<MainWindow> main;
};

TEST_F(AutotextTyping, AnAbbreviationExpandsWhenItsBlankIsTypedAndIsStoredSo)
{
    ASSERT_TRUE(uiHooks().autotext); // the module's install fills the slot
    formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~"))});
    QApplication::processEvents();
    auto *subject = find<xedittextbs>("txtBetreff");
    auto *text = find<xeditbox>("edtText");
    ASSERT_TRUE(subject && text);
    // The entry's text trimmed and a blank; typing goes on behind it.
    type(subject->Text, "_tg mit Eltern");
    // The blank after "_tg" triggers the replacement and leaves "Teamgespräch "; the keys "mit
    // Eltern" then land behind it.
    EXPECT_EQ(subject->Text->toPlainText(), QStringLiteral("Teamgespräch mit Eltern"));
    type(text, "Gruß _mfg Anna");
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Gruß Mit freundlichen Grüßen Anna"));
    // An abbreviation without an entry stays as typed.
    text->selectAll();
    type(text, "Wie _xy besprochen");
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Wie _xy besprochen"));
    QTest::mouseClick(find<QPushButton>("cmdOK"), Qt::LeftButton);
    QApplication::processEvents();
    // A row's columns are joined with "|", so the single string also proves that exactly one task
    // was stored.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT betreff, text FROM sys.tasks")),
              QStringList{QStringLiteral("Teamgespräch mit Eltern|Wie _xy besprochen")});
}

TEST_F(AutotextTyping, ATextBoxOfAListExpandsToo)
{
    formsRegistry().doform(QStringLiteral("sysdsftasks"), {Value(QStringLiteral("FAELLIG"))});
    QApplication::processEvents();
    auto *keyword = find<xtextbox>("txtStichwort");
    ASSERT_TRUE(keyword);
    type(keyword, "_mfg ");
    EXPECT_EQ(keyword->text(), QStringLiteral("Mit freundlichen Grüßen "));
    // The entry has 23 characters and the blank makes 24, so the cursor stands at the very end and
    // the next key continues the text.
    EXPECT_EQ(keyword->cursorPosition(), 24);
    // Switched off for the box, the abbreviation stays.
    keyword->clear();
    // The flag is checked per box: the hook is still filled and the entry still exists, yet the
    // same keys stay as typed.
    keyword->lautotext = false;
    type(keyword, "_mfg ");
    EXPECT_EQ(keyword->text(), QStringLiteral("_mfg "));
}

} // namespace
} // namespace kita::test
