// The standard toolbar of the real program, in this process and offscreen: the address
// list opened from the program toolbar offers printing and the search; an address
// opened from the list with all its keys is walked with the toolbar's navigation
// buttons, which follow the record shown; the print button prints the record in front,
// and the menu's print entry follows the toolbar.

#include "app/xapplication.h"
#include "children/childbos.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

template <class T> T *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object()))
                return o->findChild<T *>();
    return nullptr;
}

qint64 addAddress(const char *name)
{
    boadresse bo;
    EXPECT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
    bo.ds.set(QStringLiteral("wohnort"), Value(QStringLiteral("Augsburg")));
    EXPECT_TRUE(bo.write());
    return bo.getkey().toInt();
}

xstdtoolbar *bar()
{
    return toolbars().oToolbar;
}

// Enabled navigation buttons as "FPNL" with "-" for a disabled one.
QString navigation()
{
    QString s;
    for (const char *n : {"cmdFirst", "cmdPrior", "cmdNext", "cmdLast"})
        s += bar()->button(QString::fromLatin1(n))->isEnabled() ? QChar::fromLatin1(n[3]) : u'-';
    return s;
}

bool enabled(const char *name)
{
    return bar()->button(QString::fromLatin1(name))->isEnabled();
}

void click(const char *name, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseClick(bar()->button(QString::fromLatin1(name)), b);
    QApplication::processEvents();
}

// A menu entry as the user sees it when the menu opens.
QAction *menuEntry(const QString &popup, const QString &caption)
{
    QMenu *menu = programMainMenu()->popup(popup);
    Q_EMIT menu->aboutToShow();
    for (QAction *a : menu->actions())
        if (a->objectName() == caption)
            return a;
    return nullptr;
}

QString nameShown(xemform *form)
{
    return control<QLineEdit>(form, QStringLiteral("txtName"))->text();
}

TEST(StandardToolbarInTheProgram, AnAddressFromTheListIsWalkedAndPrintedWithTheToolbar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        MainWindow *main = MainWindow::instance();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(bar(), nullptr);
        ASSERT_NE(programToolbar(), nullptr);
        // Both toolbars docked at the top, nothing offered yet.
        EXPECT_EQ(main->toolBarArea(bar()), Qt::TopToolBarArea);
        EXPECT_EQ(main->toolBarArea(programToolbar()), Qt::TopToolBarArea);
        EXPECT_FALSE(enabled("cmdPrint") || enabled("cmdFind"));
        EXPECT_FALSE(menuServices().printEnabled() || menuServices().findEnabled());
        const qint64 huber = addAddress("Huber"), kaiser = addAddress("Kaiser"), lang = addAddress("Lang");

        // The address list from the program toolbar: printing and the search.
        QTest::mouseClick(programToolbar()->button(QStringLiteral("cmdAdressen")), Qt::LeftButton);
        QApplication::processEvents();
        auto *list = openForm<xform>(QStringLiteral("dsfAdressen"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(enabled("cmdPrint") && enabled("cmdFind"));
        EXPECT_FALSE(enabled("cmdPreview"));
        EXPECT_EQ(navigation(), QStringLiteral("----"));
        EXPECT_TRUE(menuServices().printEnabled() && menuServices().findEnabled());
        // The menu's search entry searches the list in front.
        QAction *suchen = menuEntry(QStringLiteral("bearbeiten"), QStringLiteral("Suchen"));
        ASSERT_NE(suchen, nullptr);
        EXPECT_TRUE(suchen->isEnabled());
        prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
        suchen->trigger();
        QApplication::processEvents();
        xselectlistmodul *slm = list->findChild<xselectlistmodul *>();
        ASSERT_EQ(slm->lstList->model()->rowCount(), 3);

        // The second address opened with all three: every way open.
        doubleClickRow(slm->lstList, 1);
        QApplication::processEvents();
        auto *form = openForm<xemform>(QStringLiteral("demadresse"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isActiveForm());
        EXPECT_EQ(nameShown(form), QStringLiteral("Kaiser"));
        EXPECT_EQ(navigation(), QStringLiteral("FPNL"));
        EXPECT_TRUE(enabled("cmdPrint"));
        EXPECT_FALSE(enabled("cmdPreview") || enabled("cmdFind"));
        EXPECT_TRUE(bar()->isButtonShown(QStringLiteral("cmdSerbrief")));
        EXPECT_TRUE(bar()->isButtonShown(QStringLiteral("cmdEtiketten")));
        EXPECT_FALSE(bar()->isButtonShown(QStringLiteral("cmdEmail")));
        EXPECT_FALSE(menuServices().findEnabled());
        EXPECT_FALSE(menuEntry(QStringLiteral("bearbeiten"), QStringLiteral("Suchen"))->isEnabled());
        EXPECT_TRUE(menuEntry(QStringLiteral("datei"), QStringLiteral("Drucken"))->isEnabled());

        click("cmdNext");
        EXPECT_EQ(nameShown(form), QStringLiteral("Lang"));
        EXPECT_EQ(navigation(), QStringLiteral("FP--"));
        click("cmdFirst");
        EXPECT_EQ(nameShown(form), QStringLiteral("Huber"));
        EXPECT_EQ(navigation(), QStringLiteral("--NL"));
        EXPECT_TRUE(renderPng(main, QStringLiteral("stdtoolbar_program")));

        // A change: the left button asks, the right button saves without asking.
        typeInto(form, QStringLiteral("txtName"), QStringLiteral("Huberle"));
        prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
        click("cmdLast");
        EXPECT_EQ(nameShown(form), QStringLiteral("Lang"));
        EXPECT_EQ(navigation(), QStringLiteral("FP--"));
        typeInto(form, QStringLiteral("txtName"), QStringLiteral("Langer"));
        click("cmdPrior", Qt::RightButton);
        EXPECT_EQ(nameShown(form), QStringLiteral("Kaiser"));
        boadresse bo;
        ASSERT_TRUE(bo.read(Value(lang)));
        EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Langer"));
        ASSERT_TRUE(bo.read(Value(huber)));
        EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Huber"));

        // The print button prints the record in front; a serial letter goes by its report.
        QStringList printed;
        const auto runner = uiHooks().recordReportRunner;
        uiHooks().recordReportRunner = [&printed](const QString &area, const Value &key) {
            printed << area + u'|' + key.toString();
        };
        click("cmdPrint");
        click("cmdSerbrief");
        uiHooks().recordReportRunner = runner;
        const QString key = QString::number(kaiser);
        const QString serial = goApp->option(QStringLiteral("repstdserbrief")).toString();
        EXPECT_EQ(printed,
                  (QStringList{QStringLiteral("ad|") + key, QStringLiteral("ad;;") + serial + u'|' + key}));

        // The list back in front takes the toolbar again, and so does the address.
        for (QMdiSubWindow *s : main->mdiArea()->subWindowList())
            if (s->widget()->findChild<xform *>() == list)
                main->mdiArea()->setActiveSubWindow(s);
        QApplication::processEvents();
        EXPECT_TRUE(enabled("cmdFind"));
        EXPECT_EQ(navigation(), QStringLiteral("----"));
        for (QMdiSubWindow *s : main->mdiArea()->subWindowList())
            if (s->widget()->findChild<xform *>() == form)
                main->mdiArea()->setActiveSubWindow(s);
        QApplication::processEvents();
        EXPECT_FALSE(enabled("cmdFind"));
        EXPECT_EQ(navigation(), QStringLiteral("FPNL"));
        form->closeForm();
        list->closeForm();
        QApplication::processEvents();
        EXPECT_FALSE(enabled("cmdPrint"));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(bar());
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
