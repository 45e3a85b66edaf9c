#include "support/formsettings.h"
#include "support/testoutput.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/uihost.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kita;

namespace {
// A modeless form that shows its key and can refuse to close.
class KeyForm : public ModelessForm
{
public:
    KeyForm(const QString &name, const QString &caption, const QString &key) : ModelessForm(name)
    {
        setWindowTitle(caption);
        auto *layout = new QVBoxLayout(this);
        m_key = new QLabel(key, this);
        layout->addWidget(m_key);
        resize(320, 160);
    }
    void initdata(const QList<Value> &params) override
    {
        if (!params.isEmpty())
            m_key->setText(params.first().toString());
    }
    void onmessage(const QString &subject, const QString &action, const Value &) override
    {
        messages.append(subject + "/" + action);
    }
    bool QueryUnload() override { return !refuse; }

    QString key() const { return m_key->text(); }
    bool refuse = false;
    QStringList messages;

private:
    QLabel *m_key;
};

struct Main : ::testing::Test
{
    SimpleContext context;
    ScriptedPrompter script;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&script};
    FormFactory factory;
    FormsRegistry registry{&factory};

    Main()
    {
        context.setCaption("Velnar-DIDI");
        factory.add("frmKind", [](const QList<Value> &p) {
            return new KeyForm("frmKind", "Kinder", p.isEmpty() ? QString() : p.first().toString());
        });
        factory.add("frmMitarbeiter",
                    [](const QList<Value> &) { return new KeyForm("frmMitarbeiter", "Mitarbeiter", "M1"); });
    }
    ~Main() override
    {
        for (ManagedForm *f : registry.openForms())
            static_cast<KeyForm *>(f)->refuse = false;
        registry.closeallforms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList menuTexts(QMenu *menu)
    {
        QStringList r;
        Q_EMIT menu->aboutToShow();
        for (QAction *a : menu->actions())
            r.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return r;
    }
};
} // namespace

TEST_F(Main, FormsOpenInTheMdiAreaAndTheWindowMenu)
{
    MainWindow w(&registry);
    w.resize(900, 600);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Velnar-DIDI");
    EXPECT_EQ(w.windowMenu()->title(), "&Fenster");
    EXPECT_EQ(menuTexts(w.windowMenu()), QStringList{"Alle Schließen"});

    registry.doform("frmKind", {Value(QString("K1"))});
    registry.doform("frmMitarbeiter");
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(menuTexts(w.windowMenu()), (QStringList{"Alle Schließen", "-", "Kinder", "Mitarbeiter"}));
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), "Mitarbeiter");

    // The open form is reused: new key, brought to the front, no second window.
    registry.doform("frmKind", {Value(QString("K2"))});
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    auto *kind = static_cast<KeyForm *>(registry.getformreference(1));
    EXPECT_EQ(kind->key(), "K2");
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), kind->subWindow());

    // Choosing a window menu entry brings that form to the front.
    menuTexts(w.windowMenu());
    w.windowMenu()->actions().at(3)->trigger();
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), "Mitarbeiter");

    registry.message("KIND", "SAVED");
    EXPECT_EQ(kind->messages, QStringList{"KIND/SAVED"});

    const QString png = kita::test::testOutputFile(QStringLiteral("mainwindow.png"));
    QFile::remove(png);
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(png));
    EXPECT_TRUE(QFileInfo(png).size() > 0);
    EXPECT_EQ(shot.width(), w.width());
}

TEST_F(Main, ClosingAsksTheFormAndRefusalKeepsItOpen)
{
    MainWindow w(&registry);
    w.show();
    registry.doform("frmKind");
    registry.doform("frmMitarbeiter");
    auto *kind = static_cast<KeyForm *>(registry.getformreference(1));
    kind->refuse = true;

    // The frame's close button asks the form.
    kind->subWindow()->close();
    EXPECT_EQ(registry.count(), 2);
    EXPECT_TRUE(kind->isVisible());

    // "Alle Schließen" stops at the refusing first form.
    menuTexts(w.windowMenu());
    w.windowMenu()->actions().at(0)->trigger();
    EXPECT_EQ(registry.count(), 2);

    // Quitting is refused as well.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());

    kind->refuse = false;
    kind->subWindow()->close();
    // Out of the registry at once, before the window is destroyed.
    EXPECT_EQ(registry.count(), 1);
    EXPECT_EQ(registry.getformnr("FRMKIND"), 0);
    registry.doform("frmKind", {Value(QString("K9"))});
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(static_cast<KeyForm *>(registry.getformreference(2))->key(), "K9");

    EXPECT_TRUE(w.close());
    EXPECT_EQ(registry.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

// An inner form (a record opened from a list) that closes hands the front back to the
// list it came from, not to the oldest window of the area: by its close box, by closing
// itself, and also when the user looked at another window in between.
TEST_F(Main, TheWindowAnInnerFormWasOpenedFromComesBackInFront)
{
    factory.add("frmBeitragsart",
                [](const QList<Value> &) { return new KeyForm("frmBeitragsart", "Beitragsart", "B1"); });
    MainWindow w(&registry);
    w.resize(1000, 700);
    w.show();
    registry.doform("frmKind");
    registry.doform("frmMitarbeiter");
    auto *search = static_cast<KeyForm *>(registry.getformreference(1));
    auto *list = static_cast<KeyForm *>(registry.getformreference(2));
    const struct
    {
        const char *how;
        bool lookAway;
    } cases[] = {{"close box", false}, {"own close", false}, {"close box", true}};
    for (const auto &c : cases) {
        list->activate();
        ASSERT_EQ(w.mdiArea()->activeSubWindow(), list->subWindow());
        registry.doform("frmBeitragsart");
        auto *inner = static_cast<KeyForm *>(registry.getformreference(3));
        ASSERT_EQ(w.mdiArea()->activeSubWindow(), inner->subWindow()) << c.how;
        if (c.lookAway) {
            search->activate();
            inner->activate();
        }
        if (QByteArray(c.how) == "close box")
            inner->subWindow()->close();
        else
            inner->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(registry.count(), 2) << c.how;
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), list->subWindow())
            << c.how << (c.lookAway ? " after a look at another window" : "") << ": "
            << (w.mdiArea()->activeSubWindow()
                    ? w.mdiArea()->activeSubWindow()->widget()->windowTitle().toStdString()
                    : std::string("none"));
    }
    // A form opened with nothing in front leaves the front to the area.
    list->subWindow()->close();
    search->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.count(), 0);
}

// A form comes back where and as large as it was, however it was closed: the close
// box, "Alle Schließen" or its own closing. The outer frame is what is stored.
TEST_F(Main, FormsComeBackAtTheirPlaceAndSize)
{
    test::MemorySettings settings;
    ScopedHooks hooks; // before the settings go
    uiHooks().formSettings = &settings;
    factory.add("frmPlatz", [](const QList<Value> &) -> ManagedForm * {
        auto *f = new xform;
        f->cname = QStringLiteral("frmPlatz");
        f->setWindowTitle(QStringLiteral("Platz"));
        (new QVBoxLayout(f))->addWidget(new QLabel(QStringLiteral("Inhalt"), f));
        if (!f->Init()) {
            delete f;
            return nullptr;
        }
        return f->shell();
    });
    MainWindow w(&registry);
    w.resize(1000, 700);
    w.show();
    QMdiArea *area = w.mdiArea();
    const auto open = [&]() -> QMdiSubWindow * {
        registry.doform("frmPlatz");
        return area->subWindowList().isEmpty() ? nullptr : area->subWindowList().last();
    };
    const struct
    {
        QRect place;
        const char *how;
    } cases[] = {{QRect(120, 80, 420, 300), "close box"},
                 {QRect(60, 40, 380, 260), "Alle Schließen"},
                 {QRect(200, 100, 300, 220), "own close"}};
    QRect before;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QMdiSubWindow *sub = open();
        ASSERT_NE(sub, nullptr);
        if (before.isValid()) {
            EXPECT_EQ(sub->geometry(), before);
        }
        sub->setGeometry(c.place);
        if (c.how == std::string("close box")) {
            sub->close();
        } else if (c.how == std::string("Alle Schließen")) {
            menuTexts(w.windowMenu());
            w.windowMenu()->actions().at(0)->trigger();
        } else {
            sub->widget()->findChild<xform *>()->closeForm();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(area->subWindowList().isEmpty());
        EXPECT_EQ(settings.values.value("WindowPositions/frmPlatz"),
                  QStringLiteral("%1,%2").arg(c.place.top()).arg(c.place.left()));
        EXPECT_EQ(settings.values.value("WindowSize/frmPlatz"),
                  QStringLiteral("%1,%2").arg(c.place.width()).arg(c.place.height()));
        before = c.place;
    }
    QMdiSubWindow *sub = open();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), before);
}

TEST_F(Main, HostShowsTheMainWindowAndAsksThroughTheQtPrompter)
{
    Prompter *before = &prompter();
    {
        UiHost host(&registry);
        EXPECT_EQ(&prompter(), &host.qtPrompter());
        host.showMainWindow(false);
        ASSERT_NE(host.mainWindow(), nullptr);
        EXPECT_TRUE(host.mainWindow()->isVisible());
        EXPECT_EQ(MainWindow::instance(), host.mainWindow());
        registry.doform("frmKind");
        EXPECT_EQ(host.mainWindow()->mdiArea()->subWindowList().size(), 1);
        // The loop ends when the main window closes; closing it closes the forms.
        QTimer::singleShot(0, host.mainWindow(), [&host] { host.mainWindow()->close(); });
        EXPECT_EQ(host.runEventLoop(), 0);
        EXPECT_TRUE(host.closeallforms());
        EXPECT_EQ(registry.count(), 0);
        host.releaseMainWindow();
        EXPECT_EQ(host.mainWindow(), nullptr);
        EXPECT_EQ(MainWindow::instance(), nullptr);
    }
    EXPECT_EQ(&prompter(), before);
}

// A maximised main window stored at the end of a session comes back with its normal place
// inside the screen's free area: where the window system does not maximise it, that place
// is what shows, and the status bar must not lie below the screen.
TEST_F(Main, ARestoredMaximisedMainWindowKeepsItsNormalPlaceInsideTheScreen)
{
    test::MemorySettings settings;
    ScopedHooks hooks;
    uiHooks().formSettings = &settings;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        UiHost host(&registry);
        MainWindow *main = host.ensureMainWindow();
        const QRect free = main->screen()->availableGeometry();
        host.showMainWindow(true);
        QApplication::processEvents();
        EXPECT_TRUE(main->isMaximized());
        const QRect normal = main->normalGeometry();
        EXPECT_TRUE(free.contains(normal))
            << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height() << " in "
            << free.width() << "x" << free.height();
        main->showNormal();
        EXPECT_TRUE(free.contains(main->geometry()));
        main->showMaximized();
        QApplication::processEvents();
        main->saveLastState();
        host.releaseMainWindow();
    }
}

// A main window that is not maximised opens inside the screen's free area, whatever size
// and place it had: its default size on a small screen, a place stored off the screen.
TEST_F(Main, TheMainWindowOpensInsideTheScreen)
{
    test::MemorySettings settings;
    ScopedHooks hooks;
    uiHooks().formSettings = &settings;
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a place stored off the screen" : "the default size");
        UiHost host(&registry);
        MainWindow *main = host.ensureMainWindow();
        const QRect free = main->screen()->availableGeometry();
        if (stored) {
            main->setGeometry(free.right() - 100, free.bottom() - 50, free.width() + 300,
                              free.height() + 200);
            settings.set(QStringLiteral("Hauptfenster"), QStringLiteral("Geometrie"),
                         QString::fromLatin1(main->saveGeometry().toBase64()));
            settings.set(QStringLiteral("Hauptfenster"), QStringLiteral("Maximiert"), QStringLiteral("0"));
        }
        host.showMainWindow(false);
        QApplication::processEvents();
        EXPECT_TRUE(free.contains(main->frameGeometry()))
            << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
            << main->frameGeometry().width() << "x" << main->frameGeometry().height() << " in "
            << free.width() << "x" << free.height();
        host.releaseMainWindow();
    }
}
