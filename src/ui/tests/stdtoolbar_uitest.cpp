// The standard toolbar in a main window: the list form in front switches its buttons and
// is walked by them, the clipboard buttons act on the focused field, the due-task list
// follows the tasks switch, and the toolbar manager makes and releases its toolbars.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/dliform.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectors.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

class StdToolbar : public ClientFixture
{
protected:
    StdToolbar() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        main = new MainWindow;
        main->resize(1100, 600);
        main->show();
        QApplication::setActiveWindow(main);
        toolbars().showtoolbar(false);
        ASSERT_TRUE(bar());
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        toolbars().releasetoolbar();
        delete main.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    xstdtoolbar *bar() const { return toolbars().oToolbar; }
    bool enabled(const char *name) const { return bar()->button(QString::fromLatin1(name))->isEnabled(); }
    // Enabled navigation buttons as "FPNL" with "-" for a disabled one.
    QString navigation() const
    {
        QString s;
        for (const char *n : {"cmdFirst", "cmdPrior", "cmdNext", "cmdLast"})
            s += enabled(n) ? QChar::fromLatin1(n[3]) : u'-';
        return s;
    }
    void click(const char *name, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(bar()->button(QString::fromLatin1(name)), b);
        QApplication::processEvents();
    }
    // Opens a form as a window of the main window's MDI area.
    template <class F> F *inMdi(F *form)
    {
        form->openWindow(&formsRegistry());
        QApplication::processEvents();
        return form;
    }
    QPointer<MainWindow> main;
};

// A list form over the groups, as the framework's simple list forms are declared.
xdliform *groupList()
{
    auto *form = new xdliform;
    form->setWindowTitle(QStringLiteral("Gruppen"));
    form->cname = QStringLiteral("dliTestGruppen");
    form->calias = QStringLiteral("gruppe");
    form->cpath = QStringLiteral("%d\\");
    form->cselect = QStringLiteral("grunr, bez");
    form->ckey = QStringLiteral("igrunr");
    return form;
}

TEST_F(StdToolbar, ShowsItsButtonsDisabledUntilAFormOffersThem)
{
    EXPECT_EQ(bar()->windowTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(main->toolBarArea(bar()), Qt::TopToolBarArea);
    EXPECT_FALSE(enabled("cmdPrint") || enabled("cmdPreview") || enabled("cmdFind"));
    EXPECT_EQ(navigation(), QStringLiteral("----"));
    for (const char *hidden : {"cmdSerbrief", "cmdEtiketten", "cmdEmail"})
        EXPECT_FALSE(bar()->isButtonShown(QString::fromLatin1(hidden))) << hidden;
    EXPECT_EQ(bar()->button(QStringLiteral("cmdLast"))->toolTip(),
              QStringLiteral("Letzter Datensatz (Umschalt-F12)"));
    // Shown again, it is the same toolbar with captions.
    xstdtoolbar *first = bar();
    toolbars().showtoolbar(true);
    EXPECT_EQ(bar(), first);
    EXPECT_EQ(bar()->button(QStringLiteral("cmdPrint"))->text(), QStringLiteral("Drucken"));
    EXPECT_FALSE(toolbars().oExtdToolbar);
    EXPECT_TRUE(renderPng(main, QStringLiteral("stdtoolbar_captions")));
    toolbars().releasetoolbar();
    EXPECT_FALSE(bar());
}

TEST_F(StdToolbar, AListFormInFrontIsWalkedByTheNavigationButtons)
{
    ASSERT_TRUE(registerClientSchema());
    ASSERT_TRUE(data_create_db(clientDir()));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez) VALUES "
                                         "(1, 'Zebras'), (2, 'Affen'), (3, 'Bären')")));
    xdliform *list = groupList();
    ASSERT_TRUE(list->Init());
    inMdi(list);
    ASSERT_TRUE(list->isActiveForm());
    // The list in front: print and preview, no find, the first entry selected.
    EXPECT_TRUE(enabled("cmdPrint") && enabled("cmdPreview"));
    EXPECT_FALSE(enabled("cmdFind"));
    EXPECT_EQ(navigation(), QStringLiteral("--NL"));
    click("cmdLast");
    EXPECT_EQ(list->lstListe->currentIndex().row(), 2);
    EXPECT_EQ(navigation(), QStringLiteral("FP--"));
    click("cmdPrior");
    EXPECT_EQ(list->lstListe->currentIndex().row(), 1);
    EXPECT_EQ(navigation(), QStringLiteral("FPNL"));
    // The right button walks the same way (nothing to save in a list).
    click("cmdFirst", Qt::RightButton);
    EXPECT_EQ(list->lstListe->currentIndex().row(), 0);
    EXPECT_EQ(navigation(), QStringLiteral("--NL"));
    EXPECT_TRUE(renderPng(main, QStringLiteral("stdtoolbar_list")));

    // A second window in front that offers nothing resets the toolbar; the list back in
    // front takes it again.
    auto *other = new xform;
    other->cname = QStringLiteral("frmTestLeer");
    other->setWindowTitle(QStringLiteral("Leer"));
    ASSERT_TRUE(other->Init());
    inMdi(other);
    EXPECT_FALSE(enabled("cmdPrint"));
    EXPECT_EQ(navigation(), QStringLiteral("----"));
    for (QMdiSubWindow *s : main->mdiArea()->subWindowList())
        if (s->widget()->findChild<xdliform *>() || qobject_cast<xdliform *>(s->widget()))
            main->mdiArea()->setActiveSubWindow(s);
    QApplication::processEvents();
    EXPECT_TRUE(enabled("cmdPrint"));
    EXPECT_EQ(navigation(), QStringLiteral("--NL"));
    // Closed, the list leaves the toolbar as the form base found it.
    other->closeForm();
    list->closeForm();
    QApplication::processEvents();
    EXPECT_FALSE(enabled("cmdPrint"));
    EXPECT_EQ(navigation(), QStringLiteral("----"));
}

TEST_F(StdToolbar, ClipboardButtonsActOnTheFocusedField)
{
    auto *form = new xform;
    form->cname = QStringLiteral("frmTestText");
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("txtText"));
    (new QVBoxLayout(form))->addWidget(edit);
    ASSERT_TRUE(form->Init());
    inMdi(form);
    edit->setFocus();
    typeKeys(edit, QStringLiteral("Sonnenschein"));
    edit->setSelection(0, 5);
    click("cmdCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Sonne"));
    click("cmdCut");
    EXPECT_EQ(edit->text(), QStringLiteral("nschein"));
    edit->end(false);
    click("cmdPaste");
    EXPECT_EQ(edit->text(), QStringLiteral("nscheinSonne"));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    form->closeForm();
}

TEST_F(StdToolbar, TheDueTaskListFollowsTheTasksSwitch)
{
    setBoUser(1, QStringLiteral("anna"), u'A');
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.tasks (tasknr, betreff, faellig, vorluser, erl, mannr, "
                                 "mgnr, ccuser) VALUES (4, 'Vertrag prüfen', ?, 1, 0, 1, 0, 0), "
                                 "(5, 'Anderer Mandant', ?, 1, 0, 2, 0, 0)"),
                  {Value(ctx.today().addDays(-1)), Value(ctx.today().addDays(-1))}))
        << db().lastError().toStdString();
    ctx.setOption(QStringLiteral("ltasks"), Value(false));
    aktualisiereTaskAuswahl();
    for (const char *name : {"cbotasks", "cmdTasks", "cmdNewTask"})
        EXPECT_FALSE(bar()->isButtonShown(QString::fromLatin1(name))) << name;
    ctx.setOption(QStringLiteral("ltasks"), Value(true));
    aktualisiereTaskAuswahl();
    for (const char *name : {"cbotasks", "cmdTasks", "cmdNewTask"})
        EXPECT_TRUE(bar()->isButtonShown(QString::fromLatin1(name))) << name;
    // Only the task of the active client is listed, under the count.
    ASSERT_EQ(bar()->cbotasks->count(), 3);
    EXPECT_EQ(bar()->cbotasks->itemText(0), QStringLiteral("1 fällige Aufgabe"));
    EXPECT_TRUE(bar()->cbotasks->itemText(2).endsWith(QStringLiteral(" - Vertrag prüfen")));
    // The new-task button without a form in front opens a task without a reference.
    QStringList calls;
    formFactory().add(QStringLiteral("sysdemTask"), [&calls](const QList<Value> &p) -> ManagedForm * {
        calls << p.value(0).toString() + u'|' + p.value(1).toString();
        return nullptr;
    });
    click("cmdNewTask");
    EXPECT_EQ(calls, QStringList{QStringLiteral("~NEW~|")});
    EXPECT_TRUE(renderPng(main, QStringLiteral("stdtoolbar_tasks")));
    setBoUser(0);
}

} // namespace
} // namespace kita::test
