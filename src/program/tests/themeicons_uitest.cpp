// The started program's toolbars and menu entries show the icons of the desktop's icon
// theme by their freedesktop names, never a drawn letter, and tell their captions as
// tooltips.

#include "program/forms/programroot.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/toolbars.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kita {
namespace {

using namespace kita::test;

// "" when the icon is one of the theme's; else what is wrong with it.
QString notThemed(const QIcon &icon)
{
    // Asked first because a null icon has an empty name as well and would otherwise be reported as
    // a drawn picture.
    if (icon.isNull())
        return QStringLiteral("no icon");
    // An icon made from a pixmap carries no name; one fetched from the theme does.
    if (icon.name().isEmpty())
        return QStringLiteral("a drawn picture");
    // A name alone is not enough: the current theme must really have an icon for it.
    if (!QIcon::hasThemeIcon(icon.name()))
        return QStringLiteral("missing in the theme: ") + icon.name();
    return QString();
}

// The look at the widgets runs inside root.run, from the timer that atTheMainWindow sets
// beforehand. It only gathers counts and faults; they are judged once the run has returned.
TEST(ThemeIcons, ToolbarsAndMenuEntriesShowTheThemesIconsWithTheirCaptionsAsTips)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // Faults are collected instead of ending the test at the first, so one run names every button
    // and entry concerned.
    QStringList faults;
    int buttons = 0;
    int entries = 0;
    atTheMainWindow([&] {
        EXPECT_FALSE(QIcon::themeName().isEmpty());
        const QList<QToolBar *> bars = {programToolbar(), toolbars().oToolbar.data()};
        for (QToolBar *bar : bars) {
            // An ASSERT here leaves only the lambda. The helper still quits the main loop and the
            // test goes on to the checks after the run.
            ASSERT_NE(bar, nullptr);
            for (QAction *a : bar->actions()) {
                auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a));
                // Separators and embedded widgets of other kinds are no tool buttons and are not
                // counted.
                if (!b)
                    continue;
                ++buttons;
                if (const QString f = notThemed(b->icon()); !f.isEmpty())
                    faults << b->objectName() + QStringLiteral(": ") + f;
                // A tooltip of blanks alone counts as missing.
                if (b->toolTip().trimmed().isEmpty())
                    faults << b->objectName() + QStringLiteral(": no tooltip");
            }
        }
        // The menu entries that have a picture of their own show it from the theme too.
        for (QMenu *pad : programMainMenu()->pads())
            for (QAction *a : pad->actions()) {
                // An entry without a picture is no fault, so a lost icon would go unnoticed here;
                // that is why one known entry is checked by name below.
                if (a->icon().isNull())
                    continue;
                ++entries;
                if (const QString f = notThemed(a->icon()); !f.isEmpty())
                    faults << a->text() + QStringLiteral(": ") + f;
            }
        // "Kinder" of the Verwaltung menu is one of them.
        bool kinder = false;
        // The mnemonic mark is taken out before comparing, so "&Kinder" matches too. text()
        // returns a copy, and the entry itself keeps its mark. If several entries begin this way,
        // the last one decides.
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&').startsWith(u"Kinder"))
                kinder = !a->icon().isNull();
        EXPECT_TRUE(kinder);
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    // Without these lower bounds an empty toolbar or menu would pass, since nothing looked at
    // means no faults.
    EXPECT_GT(buttons, 20);
    EXPECT_GT(entries, 5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(ThemeIcons, EveryPictureOfTheProgramHasAnIconOfTheTheme)
{
    // No program is started in this test, so it sets the icon theme up itself, before the first
    // lookup.
    useIconTheme();
    for (const char *picture :
         {"undo.bmp",    "cut.bmp",       "copy.bmp",      "paste.bmp",    "find.bmp",     "print.bmp",
          "preview.bmp", "serbrief.bmp",  "etikett.bmp",   "email.bmp",    "tasks.bmp",    "task.bmp",
          "newtask.bmp", "dashboard.bmp", "gruppe.bmp",    "kind.bmp",     "addkind.bmp",  "impkind.bmp",
          "erzber.bmp",  "erzbbz.bmp",    "adressen.bmp",  "mitarb.bmp",   "arzt.bmp",     "kalender.bmp",
          "dienstp.bmp", "persplan.bmp",  "anstueb.bmp",   "kindbel.bmp",  "kindanwh.bmp", "analyse.bmp",
          "anamod.bmp",  "statkiju.bmp",  "betrags.bmp",   "vbeitrag.bmp", "abrech.bmp",   "dta.bmp",
          "bjourn.bmp",  "dorazede.bmp",  "dorazede2.bmp", "portal.bmp",   "unbekannt.bmp"}) {
        // Two steps are checked apart: that the file name maps to an icon the theme has, and that
        // the picture built for a toolbar really carries a theme icon. Comparing with the empty
        // string puts the reason into the failure text.
        const QString name = themeIconName(QString::fromLatin1(picture));
        EXPECT_TRUE(QIcon::hasThemeIcon(name)) << picture << " " << name.toStdString();
        EXPECT_EQ(notThemed(toolbarPicture(QString::fromLatin1(picture), QStringLiteral("X"))), QString())
            << picture;
    }
}

} // namespace
} // namespace kita
