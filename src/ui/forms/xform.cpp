#include "ui/forms/xform.h"

#include "app/xapplication.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/formentrysettings.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/toolbars.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <type_traits>

namespace kita {

FormSettings::~FormSettings() = default;

namespace {

// An entry of the forms' store in the user's ini: a window's size, place or list view, in the section
// of its kind and under the form's name.
SettingDef formEntry(const QString &section, const QString &key)
{
    return formEntrySettingDefs().formentry.in(section).keyed(key);
}

} // namespace

QString FormSettings::get(const QString &section, const QString &key)
{
    return goApp ? IniRows(goApp->userini).text(formEntry(section, key), QString()) : QString();
}

void FormSettings::set(const QString &section, const QString &key, const QString &value)
{
    if (goApp)
        IniRows(goApp->userini).write(formEntry(section, key), Value(value));
}

QString FormSettingStores::text(const SettingDef &d) const
{
    return d.store == SettingStore::User ? formSettings().get(sectionOf(d), keyOf(d))
                                         : SettingStores::text(d);
}

bool FormSettingStores::write(const SettingDef &d, const Value &v) const
{
    if (d.store != SettingStore::User)
        return SettingStores::write(d, v);
    formSettings().set(sectionOf(d), keyOf(d), xprofile::setvalue(v));
    return true;
}

Value formSetting(const SettingDef &d)
{
    return settingValue(d, FormSettingStores());
}

void storeFormSetting(const SettingDef &d, const QString &v)
{
    FormSettingStores().write(d, Value(v));
}

namespace {

// The scrolled part of a form: never smaller than the form asked for, and growing with
// its layout when rows appear after it was made (an explicit minimum would freeze it
// and leave the rows past its edge).
class ScrolledPart : public QWidget
{
public:
    QSize least;
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(least); }
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(least); }
};

// A form that would not close because its save failed on a lost link to the server
// closes all the same: the loss was told, and the form would never close otherwise.
bool mayUnload(xform &content)
{
    return content.queryUnload() || isConnectionLoss(serverConnection());
}

// The window of a form: forwards the registry's calls to the content.
template <class Base> class Shell : public Base
{
public:
    Shell(xform *content) : Base(content->cname), m_content(content)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(content);
        this->setWindowTitle(content->windowTitle());
        QObject::connect(content, &QWidget::windowTitleChanged, this,
                         [this](const QString &t) { this->setWindowTitle(t); });
        // A size the form set for itself is the window's, else the one its layout asks for.
        this->resize(content->testAttribute(Qt::WA_Resized) ? content->size() : content->sizeHint());
    }
    void initdata(const QList<Value> &params) override
    {
        if (m_content)
            m_content->initdata(params);
    }
    void release() override
    {
        saveplace();
        Base::release();
    }
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        if (m_content)
            m_content->onmessage(subject, action, params);
    }
    bool QueryUnload() override { return !m_content || mayUnload(*m_content); }
    Value run() override
    {
        const Value r = Base::run();
        if constexpr (std::is_same_v<Base, ModalForm>)
            return m_content ? m_content->ureturnvalue : r;
        return r;
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // A modal window's close box asks the form as a modeless one's does.
        if constexpr (std::is_same_v<Base, ModalForm>) {
            if (!m_releasing && m_content && !mayUnload(*m_content)) {
                e->ignore();
                return;
            }
        }
        Base::closeEvent(e);
        if (e->isAccepted())
            saveplace();
    }
    void placewindow() override
    {
        if (m_content)
            m_content->restorewindowplace();
    }
    void fitwindow() override
    {
        if (!m_content)
            return;
        QWidget *outer = this;
        if constexpr (std::is_same_v<Base, ModelessForm>)
            if (this->subWindow())
                outer = this->subWindow();
        // What the window adds around the content: an MDI frame, nothing for a dialog.
        const QSize chrome = outer->size() - this->size();
        const QRect area = formArea(outer);
        // The window's own hints hold what the content's layout asks for, also when the
        // content's are not brought up to date yet.
        const QSize hint = m_content->sizeHint()
                               .expandedTo(m_content->minimumSizeHint())
                               .expandedTo(this->sizeHint())
                               .expandedTo(this->minimumSizeHint());
        const QSize room = area.size() - chrome - QSize(0, outer == this ? titleBar() : 0);
        if (!area.isEmpty() && (hint.height() > room.height() || hint.width() > room.width()))
            makeScrollable();
        fitFormWindow(outer, hint + chrome + (m_scroll ? scrollExtra() : QSize()));
        // A form whose smallest size is still too large for the area scrolls as well.
        const QSize now = outer == this ? this->frameGeometry().size() : outer->size();
        if (!m_scroll && !area.isEmpty() &&
            (now.width() > area.width() - 2 || now.height() > area.height() - 2)) {
            makeScrollable();
            fitFormWindow(outer, hint + chrome + scrollExtra());
        }
        // An MDI frame's border is known only once it is laid out: a form left narrower
        // or lower than it asks for gets the difference, as far as the area allows.
        const QSize missing = (hint - this->size()).expandedTo(QSize(0, 0));
        if (!m_scroll && outer != this && (missing.width() > 0 || missing.height() > 0))
            fitFormWindow(outer, outer->size() + missing);
    }

public:
    bool m_releasing = false;

private:
    int titleBar() const { return this->style()->pixelMetric(QStyle::PM_TitleBarHeight); }
    QSize scrollExtra() const
    {
        const int bar = this->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return QSize(bar, bar);
    }
    // A form taller or wider than its area scrolls; its command buttons (the row the form
    // ends with) stay beside the scrolled part, always in sight. Every control stays
    // inside the form.
    void makeScrollable()
    {
        if (m_scroll)
            return;
        auto *own = qobject_cast<QBoxLayout *>(m_content->layout());
        if (!own || own->count() == 0)
            return;
        QLayout *row = nullptr;
        // A panel of buttons at the form's edge (the lists' right-hand column) stays too.
        QWidget *panel = nullptr;
        QLayoutItem *lastItem = own->itemAt(own->count() - 1);
        if (QLayout *last = lastItem->layout(); last && isCommandRow(last)) {
            row = last;
            own->takeAt(own->count() - 1);
            row->setParent(nullptr);
        } else if (QWidget *w = lastItem->widget(); w && isCommandPanel(w)) {
            panel = w;
            delete own->takeAt(own->count() - 1);
        }
        auto *inner = new ScrolledPart;
        inner->setObjectName(QStringLiteral("formScrolled"));
        auto *innerLayout = new QBoxLayout(own->direction(), inner);
        innerLayout->setContentsMargins(0, 0, 0, 0);
        innerLayout->setSpacing(own->spacing());
        while (own->count() > 0) {
            const int stretch = own->stretch(0);
            QLayoutItem *it = own->takeAt(0);
            if (QWidget *w = it->widget()) {
                innerLayout->addWidget(w, stretch, it->alignment());
                delete it;
            } else if (QLayout *l = it->layout()) {
                l->setParent(nullptr);
                innerLayout->addLayout(l, stretch);
            } else {
                innerLayout->addItem(it);
            }
        }
        m_scroll = new QScrollArea(m_content);
        m_scroll->setObjectName(QStringLiteral("formScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        // The smallest size the form asked for is now the scrolled part's.
        const QSize wanted = m_content->minimumSize();
        m_content->setMinimumSize(0, 0);
        QSize kept;
        if (row || panel) {
            const QSize beside = row ? row->sizeHint() : panel->sizeHint();
            const bool across =
                own->direction() == QBoxLayout::LeftToRight || own->direction() == QBoxLayout::RightToLeft;
            kept = across ? QSize(beside.width() + own->spacing(), 0) : QSize(0, beside.height());
        }
        // The scrolled part lies inside the form's margins, which the form's smallest size
        // held: counted twice, the part would be wider than its view and scroll sideways.
        const QMargins margins = own->contentsMargins();
        inner->least =
            (wanted - kept - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
                .expandedTo(QSize(0, 0));
        m_scroll->setWidget(inner);
        own->addWidget(m_scroll, 1);
        if (row)
            own->addLayout(row);
        if (panel)
            own->addWidget(panel);
        // The window's smallest size follows the scrolled layout before it is fitted.
        own->activate();
        if (QLayout *l = this->layout())
            l->activate();
    }
    // A widget of buttons only, such as a list's command column.
    static bool isCommandPanel(QWidget *w)
    {
        bool buttons = false;
        for (QObject *o : w->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow())
                continue;
            if (!qobject_cast<QAbstractButton *>(c))
                return false;
            buttons = true;
        }
        return buttons;
    }
    // A row of buttons only (with stretches between them).
    static bool isCommandRow(QLayout *l)
    {
        bool buttons = false;
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *it = l->itemAt(i);
            if (it->spacerItem())
                continue;
            if (!qobject_cast<QAbstractButton *>(it->widget()))
                return false;
            buttons = true;
        }
        return buttons;
    }

    QPointer<QScrollArea> m_scroll;
    // The window's place is stored once, by whichever way it closes.
    void saveplace()
    {
        if (m_saved || !m_content)
            return;
        m_saved = true;
        m_content->savewindowplace();
    }
    QPointer<xform> m_content;
    bool m_saved = false;
};
} // namespace

FormSettings &formSettings()
{
    static FormSettings def;
    FormSettings *own = uiHooks().formSettings;
    return own ? *own : def;
}

xform *formOf(const QObject *o)
{
    for (QObject *p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto *f = qobject_cast<xform *>(p))
            return f;
    return nullptr;
}

ManagedForm *formShell(xform *content, bool modal)
{
    if (modal)
        return new Shell<ModalForm>(content);
    return new Shell<ModelessForm>(content);
}

xform::xform(QWidget *parent) : QWidget(parent), ControlForm(this)
{
    installEventFilter(this);
}

xform::~xform() = default;

bool xform::allowed(QChar letter, bool message) const
{
    const QString module = cpermissionmoduleid.isEmpty() ? cmoduleid : cpermissionmoduleid;
    const QChar l = letter.isNull() ? (cmoduleperm.isEmpty() ? QChar() : cmoduleperm.at(0)) : letter;
    if (module.isEmpty() || l.isNull() || userAllowed(module, l))
        return true;
    if (message)
        MsgInfo(noRightText());
    return false;
}

bool xform::allowedToOpen() const
{
    if (allowed())
        return true;
    MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diesen Programmteil"));
    return false;
}

bool xform::Init(bool skipAfterInit)
{
    if (cname.isEmpty())
        cname = windowTitle();
    else if (windowTitle().isEmpty())
        setWindowTitle(cname);
    if (!allowedToOpen())
        return false;
    linit = true;
    applyButtonRights(*this);
    // The stored size and place are given to the window once it exists (placewindow).
    if (m_window)
        restorewindowplace();
    nformmannr = appContext().clientNumber();
    setValidatecontrol(nullptr);
    if (!skipAfterInit)
        afterforminit();
    return true;
}

bool xform::openWith(const QList<Value> &)
{
    return Init();
}

void registerForm(FormFactory &factory, const QString &name, FormMaker make)
{
    factory.add(name, [name, make = std::move(make)](const QList<Value> &params) -> ManagedForm * {
        xform *f = make(params);
        if (!f)
            return nullptr;
        if (f->cname.isEmpty())
            f->cname = name;
        if (!f->openWith(params)) {
            delete f;
            return nullptr;
        }
        return f->shell();
    });
}

ManagedForm *xform::shell()
{
    if (m_managed)
        return nullptr;
    m_managed = formShell(this, lmodal);
    m_window = dynamic_cast<QWidget *>(m_managed->object());
    return m_managed;
}

Value xform::openWindow(FormsRegistry *registry)
{
    ManagedForm *f = m_managed ? m_managed : shell();
    if (!lmodal && registry)
        registry->addform(f);
    return f->run();
}

void xform::closeForm()
{
    setValidatecontrol(nullptr);
    if (isActiveForm())
        Deactivate();
    Q_EMIT closed();
    if (!m_managed) {
        savewindowplace();
        close();
        return;
    }
    // The window stores its place as it is released.
    if (auto *d = dynamic_cast<Shell<ModalForm> *>(m_managed))
        d->m_releasing = true;
    m_managed->release();
}

void xform::afterforminit(QWidget *container)
{
    QWidget *root = container ? container : this;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        w->installEventFilter(this);
        if (InputControl *c = inputControlOf(w))
            c->afterforminit();
    }
}

void xform::editaction()
{
    if (leditaction)
        return;
    leditaction = true;
    aftereditaction();
}

bool xform::refreshactivecontrol()
{
    if (InputControl *c = inputControlOf(QApplication::focusWidget()))
        c->push();
    return true;
}

// ---------------------------------------------------------------- deferred validation

void xform::buttonArrives(xbutton *b, bool byMouse)
{
    InputControl *pending = validatecontrol();
    if (!b->validateenabled || !pending)
        return;
    // The check's message takes the focus from the button, which lets the pending control
    // go (and may end it): only what was taken before the check is used after it.
    QPointer<QWidget> back = pending->widget();
    QPointer<xbutton> button = b;
    if (!pending->validate()) {
        // Only a click under way is kept from acting; a button reached by the keyboard
        // must answer the next click once the entry is corrected.
        if (byMouse && button)
            m_swallowClick = b;
        QTimer::singleShot(0, this, [back] {
            if (back)
                back->setFocus(Qt::OtherFocusReason);
        });
    }
}

void xform::buttonLeaves(xbutton *b)
{
    if (b->validateenabled && m_swallowClick != b)
        setValidatecontrol(nullptr);
}

bool xform::validatePending()
{
    InputControl *focused = inputControlOf(QApplication::focusWidget());
    if (focused && focused->form() != this)
        focused = nullptr;
    if (InputControl *pending = validatecontrol(); pending && pending != focused) {
        QPointer<QWidget> back = pending->widget();
        if (!pending->validate()) {
            if (back)
                back->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // A key acts as if the focused control had been left: its entry is checked too.
    return !focused || !focused->validateenabled || focused->validate();
}

namespace {

bool inPopup(QObject *watched)
{
    auto *w = qobject_cast<QWidget *>(watched);
    return w && w->window() && w->window()->windowType() == Qt::Popup;
}

} // namespace

bool xform::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto *b = qobject_cast<xbutton *>(watched))
            buttonArrives(b, static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason);
        break;
    case QEvent::FocusOut:
        if (auto *b = qobject_cast<xbutton *>(watched))
            buttonLeaves(b);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A click on a button that took the focus while the pending control refused.
        if (m_swallowClick && watched == m_swallowClick) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_swallowClick = nullptr;
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // A key in an open list (a combo's popup) is the list's own: Escape closes the list,
        // not the form.
        if (inPopup(watched))
            break;
        auto *k = static_cast<QKeyEvent *>(event);
        if (previewKey(k->key(), k->modifiers()))
            return true;
        break;
    }
    case QEvent::ShortcutOverride: {
        if (inPopup(watched))
            break;
        // Escape would otherwise reach a dialog's reject before the form sees it.
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape) {
            k->accept();
            return false;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool xform::previewKey(int key, Qt::KeyboardModifiers)
{
    if (!lescapecloses || key != Qt::Key_Escape)
        return false;
    closeForm();
    return true;
}

void xform::checkactivemandant()
{
    const auto &activate = uiHooks().clientActivator;
    if (lfixmandant && linit && activate && nformmannr != appContext().clientNumber())
        activate(nformmannr);
}

void xform::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Within the main window only the form of the active MDI window is in front; the
    // switches between MDI windows come from the main window.
    QMdiSubWindow *sub = nullptr;
    for (QWidget *w = parentWidget(); w && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(w);
    if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
        return;
    if (isActiveWindow())
        Activate();
    else
        Deactivate();
}

void xform::Activate()
{
    resettoolbar();
    checkactivemandant();
}

void xform::Deactivate()
{
    resettoolbar();
}

bool xform::isActiveForm() const
{
    return activeForm() == this;
}

bool xform::navigate(const QString &action, const QString &prompt)
{
    (void)action;
    (void)prompt;
    return false;
}

void xform::reports(const QString &kind)
{
    (void)kind;
}

bool xform::search()
{
    return false;
}

// ---------------------------------------------------------------- right-click menu

void xform::popup(InputControl *control)
{
    controlpopup(control, cname);
}

void xform::controlpopup(InputControl *control, const QString &key)
{
    if (!dynamic_cast<QLineEdit *>(control->widget()) && !dynamic_cast<QPlainTextEdit *>(control->widget()) &&
        !dynamic_cast<QCheckBox *>(control->widget()) && !dynamic_cast<QComboBox *>(control->widget()))
        return;
    QMenu menu;
    menu.addAction(QStringLiteral("Ausschneiden"))->setData(QStringLiteral("Cut"));
    menu.addAction(QStringLiteral("Kopieren"))->setData(QStringLiteral("Copy"));
    menu.addAction(QStringLiteral("Einfügen"))->setData(QStringLiteral("Paste"));
    control->action(QStringLiteral("Menu"), &menu);
    if (control->lsetdefaultvalue) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Eintrag als &Vorgabe setzen"))->setData(QStringLiteral("SetDefault"));
        menu.addAction(QStringLiteral("Eintrag durch V&orgabe ersetzen"))
            ->setData(QStringLiteral("GetDefault"));
    }
    QString chosen;
    if (QAction *a = chooseFromMenu(menu))
        chosen = a->data().toString();
    chosen = control->action(chosen);
    carryoutaction(control, key, chosen);
}

void xform::carryoutaction(InputControl *control, const QString &key, const QString &action)
{
    QWidget *w = control->widget();
    const auto sendKey = [w](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
    };
    if (action == u"SetDefault") {
        const QString text = typetostr(control->value()).left(50).trimmed();
        MsgInfo(QStringLiteral("Eintrag '") + text +
                QStringLiteral("' wird als Vorgabewert für dieses Feld gesetzt"));
        const QString name =
            control->enclosingBoxName().isEmpty() ? control->name() : control->enclosingBoxName();
        setdefaultinputvalue(name, key, control->value());
    } else if (action == u"GetDefault") {
        if (getdefaultinputvalue(*control, key)) {
            control->push();
            editaction();
        }
    } else if (action == u"Cut") {
        sendKey(Qt::Key_X);
    } else if (action == u"Copy") {
        sendKey(Qt::Key_C);
    } else if (action == u"Paste") {
        sendKey(Qt::Key_V);
    } else if (action == u"ToEuro" || action == u"ToDM") {
        const Money m = action == u"ToEuro" ? dmtoeuro(control->value()) : eurotodm(control->value());
        control->setValue(Value(m));
        control->push();
        editaction();
    }
}

// ---------------------------------------------------------------- broadcasts and tasks

void xform::onmessage(const QString &, const QString &, const Value &) {}

void xform::createtask()
{
    formsRegistry().doform(QStringLiteral("sysdemTask"),
                           {Value(QStringLiteral("~NEW~")), Value(gettaskref())});
}

QString xform::gettaskref() const
{
    return cname + u';' + windowTitle();
}

QString xform::getformcmddesc() const
{
    return QStringLiteral("Öffne das Formular \"") + windowTitle() + u'"';
}

// ---------------------------------------------------------------- size and place

QWidget *xform::topWindow() const
{
    // The outer window: the MDI frame of a form in the main window.
    if (auto *m = qobject_cast<ModelessForm *>(m_window.data()); m && m->subWindow())
        return m->subWindow();
    return m_window ? m_window.data() : const_cast<xform *>(this);
}

void xform::restorewindowplace()
{
    if (lsizable)
        restorewindowsize();
    if (!lautocenter)
        restorewindowpos();
}

void xform::savewindowplace()
{
    if (lsizable)
        savewindowsize();
    if (!lautocenter)
        savewindowpos();
}

namespace {
// A maximised window keeps the place it fills: its own size and place are neither given
// to it (which would leave the area behind it in sight and under the mouse) nor stored
// from it (the next opening would take the area's size for the form's).
bool maximisedWindow(const QWidget *w)
{
    return w->isMaximized() || w->isFullScreen();
}
QSize areaFor(QWidget *w, bool *topLevel)
{
    if (MainWindow *m = MainWindow::instance(); m && w->parentWidget()) {
        *topLevel = false;
        return m->mdiArea()->viewport()->size();
    }
    *topLevel = true;
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}
FrameMetrics frameMetrics(QWidget *w)
{
    FrameMetrics m;
    m.sizableWidth = 2 * w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    m.sizableHeight = m.sizableWidth;
    m.fixedHeight = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return m;
}
} // namespace

void xform::restorewindowsize(const QString &entry)
{
    const StoredPair p =
        parseStoredPair(formSettings().get(QStringLiteral("WindowSize"), entry.isEmpty() ? cname : entry));
    if (!p.usable())
        return;
    QWidget *w = topWindow();
    if (maximisedWindow(w))
        return;
    bool top = true;
    const QSize area = areaFor(w, &top);
    w->resize(clampFormSize(QSize(p.a, p.b), area, top, frameMetrics(w)));
}

void xform::restorewindowpos(const QString &entry)
{
    const StoredPair p = parseStoredPair(
        formSettings().get(QStringLiteral("WindowPositions"), entry.isEmpty() ? cname : entry));
    if (!p.usable())
        return;
    QWidget *w = topWindow();
    if (maximisedWindow(w))
        return;
    bool top = true;
    const QSize area = areaFor(w, &top);
    w->move(clampFormPos(QPoint(p.b, p.a), w->size(), area, top, frameMetrics(w)));
}

void xform::savewindowsize(const QString &entry)
{
    QWidget *w = topWindow();
    if (maximisedWindow(w))
        return;
    formSettings().set(QStringLiteral("WindowSize"), entry.isEmpty() ? cname : entry,
                       storedPairText(w->width(), w->height()));
}

void xform::savewindowpos(const QString &entry)
{
    QWidget *w = topWindow();
    if (maximisedWindow(w))
        return;
    formSettings().set(QStringLiteral("WindowPositions"), entry.isEmpty() ? cname : entry,
                       storedPairText(w->y(), w->x()));
}

// ---------------------------------------------------------------- the form's dialog rows

void applyButtonRights(xform &form)
{
    for (xbutton *b : form.findChildren<xbutton *>()) {
        const QVariant right = b->property(kButtonRightProperty);
        if (!right.isValid())
            continue;
        const bool granted = form.allowed(right.value<QChar>(), false);
        if (b->property(kButtonHideWithoutRightProperty).toBool())
            b->setHidden(!granted);
        else
            b->setEnabled(granted);
    }
}

void presetDialog(xform &form, const QString &name, const QString &caption, const Value &result, bool sizable)
{
    form.cname = name;
    form.setObjectName(name);
    form.setWindowTitle(caption);
    form.lmodal = true;
    form.lautocenter = true;
    form.lsizable = sizable;
    form.ureturnvalue = result;
}

OkCancel addOkCancel(QBoxLayout *layout, xform &form, std::function<void()> onOk)
{
    const OkCancel b = addOkCancel(layout, &form);
    QObject::connect(b.ok, &QPushButton::clicked, &form, std::move(onOk));
    QObject::connect(b.cancel, &QPushButton::clicked, &form, &xform::closeForm);
    return b;
}

} // namespace kita
