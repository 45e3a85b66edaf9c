/*
 * Supplies the parts around the program's forms: toolbars with buttons that can refuse a press,
 * popup menus, a progress bar, a splitter and a rich-text box. Navigation buttons find their
 * target through activeForm at the moment of the press, so nothing has to be updated when the user
 * changes windows. Menus go through the prompter, which returns an index that is mapped back to an
 * action. Toolbar places and splitter positions are read from and written to formSettings, keyed
 * by the toolbar's title or the splitter's name.
 */
#include "ui/forms/toolbars.h"

#include "ui/controlslogic.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/xform.h"
#include "ui/hooks.h"
#include "util/prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kita {

namespace {

// Accepts null, the form itself or a container; in a container the search goes through all levels
// of children and yields null when there is no form.
xform *formIn(QWidget *w)
{
    if (!w)
        return nullptr;
    if (auto *f = qobject_cast<xform *>(w))
        return f;
    return w->findChild<xform *>();
}
} // namespace

QAction *chooseFromMenu(QMenu &menu)
{
    QList<MenuEntry> entries;
    const QList<QAction *> actions = menu.actions();
    // Separators get an entry too, so an index into entries is also an index into actions.
    for (const QAction *a : actions)
        entries.append({a->isSeparator() ? QString() : a->text(), a->isEnabled(), a->isSeparator()});
    // value() turns an index outside the list, such as -1, into nullptr instead of failing.
    return actions.value(prompter().chooseMenu(entries), nullptr);
}

void useIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Without a desktop (offscreen, a bare X server) Qt looks only in its resources.
    QStringList paths = QIcon::themeSearchPaths();
    // An unset or empty XDG_DATA_DIRS means the two standard folders of the freedesktop base
    // directory specification.
    QStringList data = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    if (data.isEmpty())
        data = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    // Only existing folders not yet in the list are appended, so the paths Qt already had keep
    // their precedence.
    for (const QString &d : data)
        if (const QString icons = d + QStringLiteral("/icons");
            !paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    QIcon::setThemeSearchPaths(paths);
    // This test must follow setThemeSearchPaths, because hasThemeIcon looks in those paths.
    // "hicolor" counts as no theme, since it is the common fallback that applications install
    // their own icons into. "edit-copy" serves as a probe: a named theme that cannot supply it is
    // replaced as well.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == u"hicolor" || !QIcon::hasThemeIcon(QStringLiteral("edit-copy")))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

QString themeIconName(const QString &file)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("cut"), QStringLiteral("edit-cut")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("find"), QStringLiteral("edit-find")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("preview"), QStringLiteral("document-print-preview")},
        {QStringLiteral("serbrief"), QStringLiteral("x-office-document")},
        {QStringLiteral("etikett"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("email"), QStringLiteral("mail-message-new")},
        {QStringLiteral("tasks"), QStringLiteral("appointment-soon")},
        {QStringLiteral("task"), QStringLiteral("appointment-soon")},
        {QStringLiteral("newtask"), QStringLiteral("appointment-new")},
        {QStringLiteral("dashboard"), QStringLiteral("go-home")},
        {QStringLiteral("gruppe"), QStringLiteral("system-users")},
        {QStringLiteral("kind"), QStringLiteral("avatar-default")},
        {QStringLiteral("addkind"), QStringLiteral("contact-new")},
        {QStringLiteral("impkind"), QStringLiteral("folder-download")},
        {QStringLiteral("erzber"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("erzbbz"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("adressen"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("mitarb"), QStringLiteral("preferences-desktop-personal")},
        {QStringLiteral("arzt"), QStringLiteral("emblem-documents")},
        {QStringLiteral("kalender"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("dienstp"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("persplan"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("anstueb"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("kindbel"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("kindanwh"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("analyse"), QStringLiteral("x-office-presentation")},
        {QStringLiteral("anamod"), QStringLiteral("x-office-presentation")},
        {QStringLiteral("statkiju"), QStringLiteral("x-office-presentation")},
        {QStringLiteral("betrags"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("vbeitrag"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("abrech"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("dta"), QStringLiteral("document-send")},
        {QStringLiteral("bjourn"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("dorazede"), QStringLiteral("view-refresh")},
        {QStringLiteral("dorazede2"), QStringLiteral("view-refresh")},
        {QStringLiteral("portal"), QStringLiteral("web-browser")},
    };
    // The key is the file name without folder and last suffix, in lower case: "Tasks.BMP" becomes
    // "tasks" and gives "appointment-soon". Keys added to the table must therefore be lower case.
    return names.value(QFileInfo(file).completeBaseName().toLower(), QStringLiteral("applications-other"));
}

QIcon toolbarPicture(const QString &file, const QString &caption)
{
    Q_UNUSED(caption);
    const QString base = QFileInfo(file).completeBaseName();
    // The base name keeps its case here, and Qt resource paths are case-sensitive: "Kind.bmp"
    // looks for ":/bitmaps/Kind.png", although the theme lookup below ignores case.
    const QString resource = QStringLiteral(":/bitmaps/") + base + QStringLiteral(".png");
    if (QFileInfo::exists(resource))
        return QIcon(resource);
    // The theme has to be set up before the first fromTheme call; doing it here spares programs
    // whose bitmaps are all found the search.
    useIconTheme();
    return QIcon::fromTheme(themeIconName(file));
}

xform *activeForm()
{
    if (const auto &resolve = uiHooks().activeFormResolver)
        return resolve();
    // A modal window comes before the MDI area. If it holds no form the result is null, not the
    // form behind it, so callers must check for null.
    if (QWidget *modal = QApplication::activeModalWidget())
        return formIn(modal);
    if (MainWindow *m = MainWindow::instance())
        if (QMdiSubWindow *s = m->mdiArea()->activeSubWindow())
            return formIn(s->widget());
    return formIn(QApplication::activeWindow());
}

// ---------------------------------------------------------------- toolbar

xtoolbar::xtoolbar(const QString &caption, QWidget *parent) : QToolBar(caption, parent)
{
    setObjectName(caption);
    setFloatable(true);
}

xtoolbar::~xtoolbar() = default;

// Only the type "F" is ever refused; the buttons' default "C" passes even while a modal window is
// open.
bool xtoolbar::oktosend(const QString &ctype) const
{
    return !(ctype == u"F" && QApplication::activeModalWidget());
}

bool xtoolbar::navigateok() const
{
    const xform *f = activeForm();
    return f && f->offersNavigate();
}

// Buttons are looked for both among the direct children and through the actions. One found twice
// does no harm, because showcaption sets the same state again.
void xtoolbar::showcaptions(bool show)
{
    for (QObject *o : children())
        if (auto *b = qobject_cast<xtoolbarbutton *>(o))
            b->showcaption(show);
    for (QAction *a : actions())
        if (auto *b = qobject_cast<xtoolbarbutton *>(widgetForAction(a)))
            b->showcaption(show);
}

void xtoolbar::enableall(bool enable)
{
    for (QAction *a : actions()) {
        QWidget *w = widgetForAction(a);
        // A button's own allowed() outranks the argument: enableall(true) leaves a button disabled
        // whose allowed() returns false.
        if (auto *b = qobject_cast<xtoolbarbutton *>(w))
            b->setEnabled(enable && b->allowed());
        else if (w)
            w->setEnabled(enable);
        else
            a->setEnabled(enable);
    }
}

void xtoolbar::restorewindowpos(QMainWindow *main)
{
    ToolbarPlace p = parseToolbarPlace(formSettings().get(QStringLiteral("WindowPositions"), windowTitle()));
    // The stored place is adjusted to the present size of the main window, which may differ from
    // the size when it was saved.
    if (main)
        p = repositionToolbar(p, main->width(), main->height());
    // p.dock is the index into this array and must lie in 0 to 3. The order top, left, right,
    // bottom has to match the numbers savewindowpos writes, or bars return at another edge.
    static const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                            Qt::BottomToolBarArea};
    // A floating bar is added at the top first, so that the main window manages it before the
    // flags below turn it into a window of its own.
    if (main)
        main->addToolBar(p.floating ? Qt::TopToolBarArea : areas[p.dock], this);
    if (p.floating) {
        // setWindowFlags hides the widget, hence the show() after the move.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        move(p.left, p.top);
        show();
    }
}

void xtoolbar::savewindowpos()
{
    ToolbarPlace p;
    if (isFloating() || isWindow()) {
        p.floating = true;
        // Negative coordinates are stored as 0, so a bar pushed past the left or top screen edge
        // starts at that edge next time.
        p.top = std::max(0, y());
        p.left = std::max(0, x());
    } else if (auto *main = qobject_cast<QMainWindow *>(parentWidget())) {
        // These numbers are the indexes of the areas array in restorewindowpos. A bar that is
        // neither floating nor a direct child of a main window skips the switch and stores a
        // default ToolbarPlace.
        switch (main->toolBarArea(this)) {
        case Qt::LeftToolBarArea:
            p.dock = 1;
            break;
        case Qt::RightToolBarArea:
            p.dock = 2;
            break;
        case Qt::BottomToolBarArea:
            p.dock = 3;
            break;
        default:
            p.dock = 0;
            break;
        }
    }
    formSettings().set(QStringLiteral("WindowPositions"), windowTitle(), toolbarPlaceText(p));
}

// ---------------------------------------------------------------- buttons

xtoolbarbutton::xtoolbarbutton(const QString &name, const QString &caption, QWidget *parent)
    : QToolButton(parent), ccaption(caption)
{
    setObjectName(name);
    setText(caption);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Measured while the caption is still displayed, because showcaption(false) clears the text.
    // The minimum of 24 is the width used for the icon alone.
    ncaptionwidth = std::max(24, sizeHint().width());
    setEnabled(allowed());
}

// ccaption keeps the text while the button shows only its icon, so the caption can be brought
// back. The fixed width switches between 24 and ncaptionwidth.
void xtoolbarbutton::showcaption(bool show)
{
    setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    setText(show ? ccaption : QString());
    setFixedWidth(show ? ncaptionwidth : 24);
}

// Climbs the whole parent chain, so a button nested in another widget still finds its bar; null
// when there is none.
xtoolbar *xtoolbarbutton::toolbar() const
{
    for (QObject *p = parent(); p; p = p->parent())
        if (auto *t = qobject_cast<xtoolbar *>(p))
            return t;
    return nullptr;
}

// A button outside a toolbar has nobody to ask and accepts the press.
bool xtoolbarbutton::mayPress() const
{
    xtoolbar *t = toolbar();
    return !t || t->oktosend(ctype);
}

// Unlike the base class, a button without a toolbar still checks the active form itself. ctype
// plays no part here.
bool xnavtoolbarbutton::mayPress() const
{
    xtoolbar *t = toolbar();
    if (t)
        return t->navigateok();
    const xform *f = activeForm();
    return f && f->offersNavigate();
}

void xtoolbarbutton::mousePressEvent(QMouseEvent *e)
{
    if (!mayPress()) {
        QApplication::beep();
        // The base class does not see this press, so it must not see the matching release either;
        // the flag lasts until that release.
        m_swallow = true;
        e->accept();
        return;
    }
    QToolButton::mousePressEvent(e);
}

void xtoolbarbutton::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_swallow) {
        m_swallow = false;
        e->accept();
        return;
    }
    QToolButton::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- popup menu

xpopupmenu::xpopupmenu(QObject *parent) : QObject(parent) {}

xpopupmenu::~xpopupmenu()
{
    deactivatemenu();
}

// m_open is set only while the choice is pending, which is what lets deactivatemenu close the menu
// from outside.
QAction *xpopupmenu::exec(QMenu &menu)
{
    m_open = &menu;
    QAction *a = chooseFromMenu(menu);
    m_open = nullptr;
    return a;
}

namespace {
// The menu captions of the program: "\-" a separator, "\<" marks the access key.
QString menuCaption(const QString &c)
{
    QString t = c;
    t.replace(QStringLiteral("\\<"), QStringLiteral("&"));
    return t;
}
} // namespace

int xpopupmenu::showmenu(const QStringList &captions)
{
    QMenu menu;
    QList<QAction *> entries;
    for (const QString &c : captions) {
        // Separators are kept in entries so that positions stay equal to those in captions.
        if (c.trimmed() == u"\\-")
            entries << menu.addSeparator();
        else
            entries << menu.addAction(menuCaption(c));
    }
    QAction *chosen = exec(menu);
    const int i = int(entries.indexOf(chosen));
    // Separators count in the result: for "A", "\-", "B" the choice of B has index 2 and returns
    // 3. A dismissed menu gives a null action, which indexOf does not find, so -1 becomes 0.
    return i < 0 ? 0 : i + 1;
}

void xpopupmenu::newmenu()
{
    m_items.clear();
    nmenuitems = 0;
}

void xpopupmenu::addmenuitem(const QString &caption, std::function<void()> command)
{
    m_items << Item{caption, std::move(command)};
    nmenuitems = int(m_items.size());
}

void xpopupmenu::domenu()
{
    if (m_items.isEmpty())
        return;
    QMenu menu;
    QList<QAction *> entries;
    for (const Item &it : m_items)
        entries << (it.caption.trimmed() == u"\\-" ? menu.addSeparator()
                                                   : menu.addAction(menuCaption(it.caption)));
    QAction *chosen = exec(menu);
    const int i = int(entries.indexOf(chosen));
    // An entry may have an empty command, for instance a separator; calling an empty std::function
    // would throw. The command runs after exec has cleared m_open.
    if (i >= 0 && m_items.at(i).command)
        m_items.at(i).command();
}

void xpopupmenu::deactivatemenu()
{
    if (m_open)
        m_open->close();
}

// ---------------------------------------------------------------- progress bar

xprogressbar::xprogressbar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(20);
    bar = new QFrame(this);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    bar->setPalette(p);
    lbl = new QLabel(QStringLiteral("0 %"), this);
    lbl->setAlignment(Qt::AlignCenter);
    // Has to come last, since reset() uses both bar and lbl.
    reset();
}

void xprogressbar::reset()
{
    m_percent = 0;
    // The bar keeps 3 pixels free on each side, which is where the 6 subtracted from the height
    // comes from.
    bar->setGeometry(3, 3, 0, std::max(0, height() - 6));
    lbl->setText(QStringLiteral("0 %"));
    update();
}

void xprogressbar::setpercent(int percent)
{
    // A negative width means the percentage was rejected; m_percent then keeps the last accepted
    // value. A width of 206 at 50 percent gives (206 - 6) * 50 / 100 = 100 pixels.
    const int w = progressBarWidth(width(), percent);
    if (w >= 0) {
        m_percent = percent;
        bar->setGeometry(3, 3, w, std::max(0, height() - 6));
        lbl->setText(QString::number(percent) + QStringLiteral(" %"));
    }
    // repaint() draws at once, so progress shows even while a long task keeps the event loop from
    // running; update() would wait for it.
    repaint();
}

void xprogressbar::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    lbl->setGeometry(0, 0, width(), height());
    // Recomputed from m_percent, so the filled share survives a resize; max() guards against a
    // negative width in geometry.
    bar->setGeometry(3, 3, std::max(0, progressBarWidth(width(), m_percent)), std::max(0, height() - 6));
}

// ---------------------------------------------------------------- splitter

xsplitter::xsplitter(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFixedHeight(4);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setCursor(Qt::SizeVerCursor);
    const QString stored = formSettings().get(QStringLiteral("WindowSize"), name + QStringLiteral("Spl"));
    bool ok = false;
    // toInt yields 0 for text that is not a number, so ok is needed to tell this from a stored 0;
    // the default then applies.
    nsplittpos = stored.trimmed().toInt(&ok);
    if (!ok)
        nsplittpos = ndefaultpos.toInt();
}

// The position is written only here, not after each drag.
xsplitter::~xsplitter()
{
    formSettings().set(QStringLiteral("WindowSize"), objectName() + QStringLiteral("Spl"),
                       QString::number(nsplittpos));
}

int xsplitter::containerHeight() const
{
    return parentWidget() ? parentWidget()->height() : height();
}

int xsplitter::getsplitterpos()
{
    // nsplittpos goes in by address, so splitterTop can write back a corrected position. The
    // minimum heights are scaled and cut to whole pixels.
    const int top =
        splitterTop(containerHeight(), &nsplittpos, int(nmintop * scale), int(nminbottom * scale));
    move(x(), top);
    return top;
}

void xsplitter::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(e);
    // The bar lies above its neighbours during the drag and goes back below them on release.
    // m_dragStart keeps the old top for a cancelled drag; -1 means no drag is running.
    raise();
    m_dragStart = y();
    setFrameShadow(QFrame::Sunken);
}

void xsplitter::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragStart < 0 || !(e->buttons() & Qt::LeftButton))
        return;
    QWidget *w = window();
    const QPoint inWindow = mapTo(w, e->position().toPoint());
    // Outside the window the bar jumps back to where it started, previewing that a release there
    // cancels the move.
    if (!w->rect().contains(inWindow)) {
        setCursor(Qt::ForbiddenCursor);
        move(x(), m_dragStart);
        return;
    }
    setCursor(Qt::SizeVerCursor);
    // The event position is relative to the bar, which itself moves, so it is converted to the
    // parent's coordinates.
    move(x(), mapToParent(e->position().toPoint()).y());
}

void xsplitter::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_dragStart < 0)
        return QFrame::mouseReleaseEvent(e);
    const QPoint inWindow = mapTo(window(), e->position().toPoint());
    const bool inside = window()->rect().contains(inWindow);
    const int top = inside ? mapToParent(e->position().toPoint()).y() : m_dragStart;
    m_dragStart = -1;
    setCursor(Qt::SizeVerCursor);
    setFrameShadow(QFrame::Plain);
    lower();
    // The position is counted from the bottom: a bar released at 400 in a container 600 high
    // stores 200. getsplitterpos then applies the limits, so onchange sees the final place. It is
    // called after a cancelled drag too.
    nsplittpos = containerHeight() - top;
    getsplitterpos();
    if (onchange)
        onchange(*this);
}

// ---------------------------------------------------------------- rich text

xrtfbox::xrtfbox(const QString &name, QWidget *parent) : QTextEdit(parent), InputControl(this)
{
    setObjectName(name);
    // Tab moves on to the next control instead of inserting a tab character.
    setTabChangesFocus(true);
    connect(this, &QTextEdit::textChanged, this, [this] { userChanged(); });
}

void xrtfbox::setValue(const Value &v)
{
    // setHtml emits textChanged, which calls userChanged; m_loading is true meanwhile to mark the
    // change as loaded, not typed. Restoring the earlier value instead of false keeps an enclosing
    // load marked.
    const bool was = m_loading;
    m_loading = true;
    setHtml(v.toString());
    m_loading = was;
}

void xrtfbox::focusInEvent(QFocusEvent *e)
{
    QTextEdit::focusInEvent(e);
    if (ControlForm *f = form())
        f->controlArrives(this);
}

void xrtfbox::focusOutEvent(QFocusEvent *e)
{
    // The form hears of the departure before the base class handles it, the reverse of
    // focusInEvent. A box without a form skips the call.
    if (ControlForm *f = form())
        f->controlLeaves(this);
    QTextEdit::focusOutEvent(e);
}

} // namespace kita
