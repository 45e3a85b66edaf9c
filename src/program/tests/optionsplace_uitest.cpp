// Dialogs opened from the menu again and again, as a user does in a working day, and moved
// by the user each time before they are closed. The options dialog keeps no place: it comes
// up centred over the main window each time. The municipality form keeps the place it was
// left at and comes up there; a place stored without the window's frame and given back with
// it (or the other way round) would move it by the frame at every opening.

#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QMenu>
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

QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (auto *o = qobject_cast<QWidget *>(f->object())) {
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return o;
            if (QWidget *inner = o->findChild<QWidget *>(name))
                return inner;
        }
    return nullptr;
}

// Verwaltung > Stammdaten > Gemeinden: the list whose "Neu" opens the municipality form.
QWidget *municipalityList()
{
    if (QMenu *menu = programMainMenu()->popup(QStringLiteral("stammdaten")))
        for (QAction *a : menu->actions())
            if (a->text().remove(u'&') == u"Gemeinden")
                a->trigger();
    QApplication::processEvents();
    return openForm(QStringLiteral("sysListGemeinden"));
}

} // namespace

TEST(OptionsDialogPlace, OpensAtOnePlaceEachTime)
{
    const struct
    {
        const char *dialog;
        bool keepsPlace;
    } dialogs[] = {{"Optionen", false}, {"Gemeinde", true}};
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.dialog);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        ScriptedPrompter prompter;
        prompter.allowMessages(true);
        // Where each opening came up, and where the user moved it to before closing it.
        QList<QRect> places, left;
        bool framed = true;
        {
            ProgramRoot root(true);
            ScopedPrompter scoped(&prompter);
            atTheMainWindow([&] {
                QWidget *list = d.keepsPlace ? municipalityList() : nullptr;
                ASSERT_TRUE(list || !d.keepsPlace);
                for (int i = 0; i < 4; ++i) {
                    whenModal([&, i](QWidget *w) {
                        const QRect at = settledFrame(w);
                        places << at;
                        // Without a frame a mix of frame and client place could not show.
                        framed = framed && w->geometry().topLeft() != at.topLeft();
                        // Dragged by its title bar a little further each time.
                        w->move(at.topLeft() + QPoint(-30 + 20 * i, -20 + 10 * i));
                        left << settledFrame(w);
                        // Closed by its button, as the user leaves it: a new municipality is
                        // not stored.
                        if (d.keepsPlace)
                            prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"),
                                                  QStringLiteral("N"));
                        clickButton(w,
                                    d.keepsPlace ? QStringLiteral("cmdCancel") : QStringLiteral("Abbruch"));
                    });
                    if (d.keepsPlace)
                        clickButton(list, QStringLiteral("cmdNew"));
                    else
                        EXPECT_TRUE(commandRegistry().run(QStringLiteral("showOptionen")));
                    QApplication::processEvents();
                }
            });
            EXPECT_EQ(root.run(home, QString(), QString()), 0);
        }
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.satisfied());
        ASSERT_EQ(places.size(), 4);
        ASSERT_TRUE(framed) << QGuiApplication::platformName().toStdString() << " frames no window";
        for (int i = 1; i < places.size(); ++i) {
            const QRect want = d.keepsPlace ? left.at(i - 1) : places.first();
            EXPECT_EQ(places.at(i).topLeft(), want.topLeft())
                << "opening " << i + 1 << " at " << places.at(i).x() << ',' << places.at(i).y() << ", not at "
                << want.x() << ',' << want.y();
        }
    }
}
