#include "ui/forms/mainwindow.h"

#include "ui/forms/formwidgets.h"
#include "ui/forms/windowsettings.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace kita {

namespace {
MainWindow *g_main = nullptr;

// The program's notice in the status bar, whole: a long one wraps onto further lines of
// the bar instead of running past the window's edge.
class StatusNotice : public QLabel
{
public:
    explicit StatusNotice(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("lblStatusNotice"));
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setNotice(const QString &text)
    {
        setText(text);
        updateGeometry();
    }
    // As high as the notice needs at the bar's width, one line at least. Until the bar is
    // shown and laid out the label's width is a guess: one line stands for it then, and the
    // first layout at the bar's width sets the lines.
    QSize sizeHint() const override
    {
        const int line = fontMetrics().height();
        if (text().isEmpty() || !isVisible())
            return {0, line};
        return {0, std::max(line, heightForWidth(width()))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The bar's layout asks the height at its own narrow guess of a width otherwise, and
    // would take half the window for it.
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QLabel::showEvent(e);
        updateGeometry();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        if (e->oldSize().width() != width())
            updateGeometry();
    }
};
} // namespace

MainWindow::MainWindow(FormsRegistry *registry, QWidget *parent)
    : QMainWindow(parent), m_registry(registry ? registry : &formsRegistry())
{
    setWindowTitle(appContext().caption());
    m_area = new QMdiArea(this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Fenster"));
    m_windowMenu->setStatusTip(QStringLiteral("Fensterauswahl"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::refreshWindowMenu);
    connect(m_registry, &FormsRegistry::changed, this, &MainWindow::refreshWindowMenu);
    refreshWindowMenu();
    auto *notice = new StatusNotice(statusBar());
    m_notice = notice;
    statusBar()->addWidget(notice, 1);
    notice->setNotice(statusBarText());
    uiHooks().statusBarSink = [notice](const QString &text) { notice->setNotice(text); };
    // A form comes to the front when its MDI window becomes the active one; the one
    // before leaves it.
    m_area->viewport()->installEventFilter(this);
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        xform *front = sub ? (qobject_cast<xform *>(sub->widget()) ? qobject_cast<xform *>(sub->widget())
                                                                   : sub->widget()->findChild<xform *>())
                           : nullptr;
        if (front == m_front)
            return;
        if (m_front)
            m_front->Deactivate();
        m_front = front;
        if (front && front->linit)
            front->Activate();
    });
    g_main = this;
}

MainWindow::~MainWindow()
{
    // The forms closing with the window unregister themselves; the menu must not
    // be rebuilt on a window that is half destroyed.
    disconnect(m_registry, nullptr, this, nullptr);
    // Nor are the forms told they leave the front while the window goes.
    disconnect(m_area, nullptr, this, nullptr);
    if (g_main == this) {
        uiHooks().statusBarSink = {};
        g_main = nullptr;
    }
}

QString MainWindow::statusNotice() const
{
    return m_notice->text();
}

MainWindow *MainWindow::instance()
{
    return g_main;
}

void MainWindow::refreshWindowMenu()
{
    m_windowMenu->clear();
    QAction *all = m_windowMenu->addAction(QStringLiteral("Alle Schließen"));
    connect(all, &QAction::triggered, this, [this] { m_registry->closeallforms(); });
    const QList<ManagedForm *> forms = m_registry->openForms();
    if (forms.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (ManagedForm *f : forms) {
        QAction *a = m_windowMenu->addAction(f->caption());
        QPointer<QObject> alive = f->object();
        connect(a, &QAction::triggered, this, [f, alive] {
            if (alive)
                f->activate();
        });
    }
}

void MainWindow::showInLastState(bool maximizedByDefault)
{
    const WindowSettingDefs &rows = windowSettingDefs();
    // Nothing stored: as the program starts the window.
    const QString maximized = FormSettingStores().text(rows.maximiert).trimmed();
    const QByteArray geometry =
        QByteArray::fromBase64(formSetting(rows.geometrie).toString().trimmed().toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const bool toMaximize = maximized.isEmpty() ? maximizedByDefault : maximized == u"1";
    if (geometry.isEmpty() && toMaximize)
        if (const QScreen *screen = this->screen()) {
            // Where nothing maximises the window (a display without a window manager, one
            // that ignores the request) it still takes the screen's free area, not a default
            // size that leaves the forms cut.
            setGeometry(screen->availableGeometry());
        }
    if (toMaximize) {
        // The stored place comes back with a title bar's room above it (the whole screen's
        // height starting 20 points down): where nothing maximises the window, that place is
        // what the user sees, with the status bar below the screen. It is fitted in first.
        if (!geometry.isEmpty() && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            fitIntoScreen();
        }
        showMaximized();
        return;
    }
    fitIntoScreen();
    show();
    // The window manager's frame is known once the window is shown.
    QTimer::singleShot(0, this, [this] { fitIntoScreen(); });
}

void MainWindow::fitIntoScreen()
{
    // A window larger than the screen's free area, or partly off it (a smaller screen
    // than last time, a panel), is fitted into it: no form may open cut off.
    const QScreen *screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - size();
    const QSize fitted = size().boundedTo(free.size() - extra);
    QRect target(frame.topLeft(), fitted + extra);
    if (target.right() > free.right())
        target.moveRight(free.right());
    if (target.bottom() > free.bottom())
        target.moveBottom(free.bottom());
    if (target.left() < free.left())
        target.moveLeft(free.left());
    if (target.top() < free.top())
        target.moveTop(free.top());
    if (fitted != size())
        resize(fitted);
    if (target.topLeft() != frame.topLeft())
        move(target.topLeft());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An area that became smaller (the window maximised by the window system after it
    // showed, or made smaller by the user) keeps the windows in it inside, as far as their
    // smallest size allows.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        for (QMdiSubWindow *sub : m_area->subWindowList())
            if (!sub->isMaximized() && !sub->isMinimized() &&
                !m_area->viewport()->rect().contains(sub->geometry()))
                fitFormWindow(sub, sub->size());
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back from maximised, the window is given the size it had before, which may have been
    // the whole screen's: its frame is fitted in once it is known.
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        QTimer::singleShot(0, this, [this] { fitIntoScreen(); });
}

void MainWindow::saveLastState() const
{
    if (!isVisible())
        return;
    const WindowSettingDefs &rows = windowSettingDefs();
    storeFormSetting(rows.maximiert, isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    storeFormSetting(rows.geometrie, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_registry->closeallforms()) {
        event->ignore();
        return;
    }
    saveLastState();
    QMainWindow::closeEvent(event);
}

} // namespace kita
