// The options dialog opened from the menu again and again, as a user does in a working day:
// it comes up at one place each time and does not creep (a place stored without the window's
// frame and given back with it moves the dialog by the frame at every opening).

#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The window's place on the screen with its frame, once the window system has settled it
// (a window manager frames and places a window some events after it shows).
QRect settledFrame(QWidget *w)
{
    QRect last;
    if (w->windowHandle())
        (void)QTest::qWaitForWindowExposed(w->windowHandle());
    for (int i = 0, same = 0; i < 100 && same < 5; ++i) {
        QTest::qWait(10);
        const QRect now = w->frameGeometry();
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

} // namespace

TEST(OptionsDialogPlace, OpensAtOnePlaceEachTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    QList<QRect> places;
    QString platform;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            platform = QGuiApplication::platformName();
            for (int i = 0; i < 4; ++i) {
                whenModal([&places](QWidget *w) {
                    places << settledFrame(w);
                    // Closed by its button, as the user leaves it.
                    clickButton(w, QStringLiteral("Abbruch"));
                });
                EXPECT_TRUE(commandRegistry().run(QStringLiteral("showOptionen")));
                QApplication::processEvents();
            }
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    ASSERT_EQ(places.size(), 4) << platform.toStdString();
    for (int i = 1; i < places.size(); ++i)
        EXPECT_EQ(places.at(i), places.first())
            << platform.toStdString() << " opening " << i + 1 << ": " << places.at(i).x() << ','
            << places.at(i).y() << " first at " << places.first().x() << ',' << places.first().y();
}
