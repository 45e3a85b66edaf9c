/*
 * Implements the binding and focus protocol shared by the form's input controls, and the check
 * box, spinner, option group, combo and container widgets built on it. A record's value reaches a
 * control through pull(); a change by the user runs through userChanged(), which writes it back
 * with push() and then tells the form. Checking is deferred: a control being left becomes the
 * form's pending control, and the next one to arrive has it validated and may be refused the
 * focus. Both directions share m_loading, which keeps a value set by the program from counting as
 * the user's edit.
 */
#include "ui/forms/controls.h"

#include "app/xcolors.h"
#include "data/boenv.h"
#include "data/session.h"
#include "data/textbs.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls_p.h"
#include "ui/forms/editmodulframe.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/scramble.h"
#include "util/strings.h"
#include "util/times.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>
#include <climits>

namespace kita {

using detail::arrive;
using detail::leave;
using detail::showPopup;

namespace {
// The application's scheme, the plain one when there is no application object.
const xcolors &scheme()
{
    return appColors();
}
// The colour number holds red in its lowest byte, then green, then blue: 0xC1FFFF gives red 255,
// green 255, blue 193.
QColor schemeColor(int c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}
} // namespace

// Tries the sources from the most to the least specific: a label whose buddy is the box, the
// caption of the row or composite around it, the form layout's label. Empty when none is found, so
// callers need a wording without a caption.
QString detail::fieldCaption(const QWidget *box)
{
    // The label that leads to the box (its buddy), else the form layout's label beside it.
    const QWidget *top = box ? box->window() : nullptr;
    if (!top)
        return QString();
    // A box of a row of several behind one caption ("LKZ-PLZ, Ort") goes by the row's caption.
    const QWidget *row = box->parentWidget();
    const bool inRow = row && qobject_cast<QHBoxLayout *>(row->layout());
    QString caption, rowCaption;
    for (const QLabel *l : top->findChildren<QLabel *>()) {
        const QWidget *buddy = l->buddy();
        if (!buddy)
            continue;
        // An exact buddy ends the search, while a row caption is only remembered, because a later
        // label may still point at the box itself.
        if (buddy == box) {
            caption = l->text();
            break;
        }
        if (rowCaption.isEmpty() && (buddy->isAncestorOf(box) || (inRow && buddy->parentWidget() == row)))
            rowCaption = l->text();
    }
    if (caption.isEmpty())
        caption = rowCaption;
    if (caption.isEmpty())
        for (const QFormLayout *form : top->findChildren<QFormLayout *>())
            if (auto *l = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(box)))) {
                caption = l->text();
                break;
            }
    // A doubled ampersand stands for a literal one, so it is parked as \x01 while the shortcut
    // marks are removed: "Stra&ße && Ort:" ends as "Straße & Ort".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    caption = caption.simplified();
    while (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

QString detail::tooLongText(const QWidget *box, int limit)
{
    const QString caption = fieldCaption(box);
    if (caption.isEmpty())
        return QStringLiteral("Der Text ist zu lang!\nIn diesem Feld sind höchstens %1 Zeichen erlaubt.")
            .arg(limit);
    return QStringLiteral("Der Text ist zu lang!\nIm Feld „%1“ sind höchstens %2 Zeichen erlaubt.")
        .arg(caption)
        .arg(limit);
}

QColor focusColor()
{
    return schemeColor(scheme().activeeditcontrol);
}
QColor mustFieldColor()
{
    return schemeColor(scheme().controlmustbackcolor);
}
QColor fieldColor()
{
    return schemeColor(scheme().controlbackcolor);
}

RecordAware::~RecordAware() = default;

// ---------------------------------------------------------------- protocol

InputControl::InputControl(QWidget *self) : m_self(self) {}
InputControl::~InputControl()
{
    // The widget base of each control is declared before InputControl and so is destroyed after
    // it; the parents can still be walked here. Only this control's own entry is cleared, not that
    // of another pending control.
    if (ControlForm *f = form(); f && f->validatecontrol() == this)
        f->setValidatecontrol(nullptr);
}

QString InputControl::name() const
{
    return m_self->objectName();
}

ControlForm *controlFormOf(const QObject *o)
{
    // The search starts at the parent, so a form passed in finds the form around it and not
    // itself. ControlForm is no QObject, hence dynamic_cast and not qobject_cast.
    for (QObject *p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto *f = dynamic_cast<ControlForm *>(p))
            return f;
    return nullptr;
}

// ---------------------------------------------------------------- the deferred check

void ControlForm::setValidatecontrol(InputControl *c)
{
    // The widget is remembered beside the control because only a QObject can be watched by
    // QPointer; validatecontrol() relies on it to drop a control that has gone.
    m_pending = c && c->widget() ? c : nullptr;
    m_pendingWidget = m_pending ? m_pending->widget() : nullptr;
}

// Runs the pending control's check before the newcomer takes part. A newcomer with validation off,
// the pending control itself or one of the same name arrives without that check. Accepting does
// not clear the pending control; the next controlLeaves() replaces it.
bool ControlForm::controlArrives(InputControl *c)
{
    InputControl *pending = validatecontrol();
    if (c->validateenabled && pending && pending != c && pending->name() != c->name()) {
        QPointer<QWidget> back = pending->widget();
        if (!pending->validate()) {
            m_refusedArrival = c;
            // The focus change that led here is still in progress, so the focus is sent back from
            // the event loop. The check may have closed things, so the target is guarded, and the
            // timer lapses with the form's widget.
            QTimer::singleShot(0, m_formWidget, [back] {
                if (back)
                    back->setFocus(Qt::OtherFocusReason);
            });
            return false;
        }
    }
    c->arrived();
    return true;
}

void ControlForm::controlLeaves(InputControl *c)
{
    // Example: A refuses when B arrives, so B is marked. When the focus returns to A, B loses it
    // and ends up here; the mark is cleared and A stays pending. Without this B would replace A
    // and A's bad entry would go unchecked.
    if (c == m_refusedArrival) {
        // The control the focus was refused to never took part.
        m_refusedArrival = nullptr;
        return;
    }
    if (c->validateenabled)
        setValidatecontrol(c);
}

ControlForm *InputControl::form() const
{
    return controlFormOf(m_self);
}

bool InputControl::validate()
{
    // The entry is tested first, so a declared check only runs on a value that could be read.
    const QString error = entryerror();
    if (!error.isEmpty())
        return MsgInfo(error);
    return m_check ? m_check(*this) : true;
}

const BoField *InputControl::fielddef() const
{
    if (m_source && !controlsource.isEmpty())
        if (Record *r = m_source(); r && r->tableDef()) {
            const int i = r->tableDef()->indexOf(controlsource);
            return i >= 0 ? &r->tableDef()->field(i) : nullptr;
        }
    return nullptr;
}

bool InputControl::valuechanged() const
{
    const Value v = value();
    // One side being text is enough to compare both as text without outer blanks: "Ort " against
    // "Ort" is no change.
    if (v.isString() || oldvalue.isString())
        return v.toString().trimmed() != oldvalue.toString().trimmed();
    return !(v == oldvalue);
}

QChar InputControl::valueType() const
{
    return fieldType();
}

QString InputControl::action(const QString &what, QMenu *)
{
    return what == u"Menu" ? QString() : what;
}

InputControl &InputControl::must(bool on)
{
    // The colour is set at once, so calling this on a control that holds the focus replaces the
    // focus colour until it is entered again.
    lmustfield = on;
    setbackcolor();
    return *this;
}

InputControl &InputControl::check(std::function<bool(InputControl &)> fn)
{
    m_check = std::move(fn);
    return *this;
}

InputControl &InputControl::format(int special)
{
    specialformat = special;
    return *this;
}

InputControl &InputControl::noValidation()
{
    validateenabled = false;
    return *this;
}

void InputControl::bind(std::function<Record *()> source)
{
    // Only stores the source, which is asked anew at each access and may return nullptr. The
    // control shows nothing of the record until pull() runs.
    m_source = std::move(source);
}

void InputControl::afterforminit()
{
    if (ccontrolsource.isEmpty())
        return;
    controlsource = ccontrolsource;
    // A source bound earlier is kept; otherwise the nearest edit module frame among the parents
    // supplies it. The lambda holds the module and asks for ds() each time, so the module must
    // live as long as the binding is used.
    if (!m_source)
        for (QWidget *w = m_self->parentWidget(); w; w = w->parentWidget())
            if (auto *frame = qobject_cast<xeditmodulframe *>(w)) {
                xeditmodul *m = frame->em();
                bind([m] { return &m->ds(); });
                break;
            }
    // The record may already be shown.
    pull();
}

QChar InputControl::fieldType() const
{
    if (m_source && !controlsource.isEmpty())
        if (Record *r = m_source(); r && r->tableDef()) {
            const int i = r->tableDef()->indexOf(controlsource);
            if (i >= 0)
                return r->tableDef()->field(i).type;
        }
    // An unbound control or an unknown field counts as text.
    return u'C';
}

void InputControl::fitto(const Record &record)
{
    // Needs controlsource but no bound source, and leaves the control's limits alone when the
    // record has no such field.
    const BoTableDef *def = record.tableDef();
    const int i = def && !controlsource.isEmpty() ? def->indexOf(controlsource) : -1;
    if (i >= 0)
        fieldbound(def->field(i));
}

void InputControl::pull()
{
    if (!isBound())
        return;
    if (Record *r = m_source(); r && r->has(controlsource)) {
        // The flag makes userChanged() ignore signals that setValue() causes; otherwise showing a
        // record would mark the form edited. The limits come before the value, which is shown
        // under them, and m_pulled keeps what push() falls back to.
        m_loading = true;
        if (const BoField *def = fielddef())
            fieldbound(*def);
        m_pulled = r->value(controlsource);
        setValue(m_pulled);
        m_loading = false;
    }
}

void InputControl::push()
{
    if (!isBound())
        return;
    // An entry that cannot be read leaves the field at the value it was shown with.
    if (Record *r = m_source(); r && r->has(controlsource))
        r->set(controlsource, readable() ? value() : m_pulled);
}

void InputControl::userChanged()
{
    if (m_loading)
        return;
    // The record is written before the form hears of the change, so editaction() finds the new
    // value there.
    push();
    if (ControlForm *f = form())
        f->editaction();
}

void InputControl::arrived()
{
    paintBackground(focusColor());
    // The starting point for valuechanged(), taken anew on each arrival.
    oldvalue = value();
}

void InputControl::left()
{
    setbackcolor();
}

void InputControl::setbackcolor()
{
    paintBackground(lmustfield ? mustFieldColor() : fieldColor());
}

void InputControl::paintBackground(const QColor &c)
{
    QPalette p = m_self->palette();
    p.setColor(QPalette::Base, c);
    m_self->setPalette(p);
}

InputControl *inputControlOf(QObject *o)
{
    return dynamic_cast<InputControl *>(o);
}

namespace {
// One filter, on the application, for every combo box and spin box of the program (also
// those that are no input controls): the wheel of one without the focus goes to what
// holds it, so that scrolling a form never changes a value; they take the focus by tab
// and click only.
class WheelGuard : public QObject
{
public:
    using QObject::QObject;
    static bool turns(QObject *o)
    {
        return qobject_cast<QComboBox *>(o) || qobject_cast<QAbstractSpinBox *>(o);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polishing happens before a widget is first shown, which catches boxes that never called
        // ignoreWheelUnlessFocused(). Only the wheel policy is replaced; a box set to take no
        // focus keeps that.
        if (event->type() == QEvent::Polish && turns(watched)) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !turns(watched))
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (w->hasFocus())
            return false;
        // The parent gets the same event, so a scroll area around the box can scroll. Returning
        // true then keeps the box itself from turning.
        if (QWidget *holder = w->parentWidget())
            QCoreApplication::sendEvent(holder, event);
        return true;
    }
};
} // namespace

void ignoreWheelUnlessFocused(QWidget *w)
{
    // The guard belongs to the application object and goes with it; the QPointer then turns null
    // and a later application gets a new one. Without an application only the focus policy is set.
    static QPointer<WheelGuard> guard;
    if (!guard && QCoreApplication::instance()) {
        guard = new WheelGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guard);
    }
    w->setFocusPolicy(Qt::StrongFocus);
}

bool detail::arrive(InputControl *c)
{
    ControlForm *f = c->form();
    // With no form there is no pending control, so nothing can refuse the arrival.
    if (!f) {
        c->arrived();
        return true;
    }
    return f->controlArrives(c);
}
void detail::leave(InputControl *c, Qt::FocusReason reason)
{
    // The colour is reset before the form is asked, so a control outside a form loses its focus
    // colour too.
    c->left();
    ControlForm *f = c->form();
    if (!f)
        return;
    f->controlLeaves(c);
    // The next input control or button checks the control left; where the focus goes to
    // anything else of the form (a list, a plain box of the toolkit) an entry that cannot
    // be stored is refused once it is there (the form's own checks wait for the next input
    // control, as always). Leaving for another window, a menu or the closing form checks
    // nothing.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
        reason != Qt::ShortcutFocusReason)
        return;
    QPointer<QWidget> self = c->widget();
    QPointer<QWidget> form = f->formWidget();
    // Waits for the event loop because the new focus widget is not settled during the focus-out
    // event. The guards are tested first, so that c is not touched once its widget has gone. Input
    // controls and buttons are passed over, as they check on their own arrival.
    QTimer::singleShot(0, self, [self, form, f, c] {
        QWidget *now = QApplication::focusWidget();
        if (!self || !form || !now || now == self || !form->isAncestorOf(now) || f->validatecontrol() != c ||
            inputControlOf(now) || qobject_cast<xbutton *>(now))
            return;
        // Only the entry's readability is tested here; a check declared with check() waits for
        // validate().
        if (const QString error = c->entryerror(); !error.isEmpty()) {
            MsgInfo(error);
            self->setFocus(Qt::OtherFocusReason);
        }
    });
}
void detail::showPopup(InputControl *c)
{
    if (ControlForm *f = c->form())
        f->popup(c);
}

// ---------------------------------------------------------------- check box, spinner, options

xcheckbox::xcheckbox(const QString &name, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), InputControl(this)
{
    setObjectName(name);
    // clicked comes from the user only, not from setChecked(), so setValue() needs no loading
    // flag.
    connect(this, &QCheckBox::clicked, this, [this] { userChanged(); });
}

void xcheckbox::setValue(const Value &v)
{
    setChecked(v.toBool());
}

// Records the old value without painting the focus colour.
void xcheckbox::arrived()
{
    oldvalue = value();
}

void xcheckbox::focusInEvent(QFocusEvent *e)
{
    QCheckBox::focusInEvent(e);
    // The old value is recorded even when the pending control refused.
    if (!arrive(this))
        oldvalue = value();
}

void xcheckbox::focusOutEvent(QFocusEvent *e)
{
    // Goes to the form directly: there is no colour to reset, and a check box has no unreadable
    // entry that would need the delayed test.
    if (ControlForm *f = form())
        f->controlLeaves(this);
    QCheckBox::focusOutEvent(e);
}

void xcheckbox::keyPressEvent(QKeyEvent *e)
{
    // Enter moves on like Tab. Accepting the key keeps it from travelling up to a dialog, where it
    // could press the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        focusNextChild();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void xcheckbox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    showPopup(this);
}

xspinner::xspinner(const QString &name, QWidget *parent) : QSpinBox(parent), InputControl(this)
{
    setObjectName(name);
    setRange(0, 1000);
    lsetdefaultvalue = false;
    ignoreWheelUnlessFocused(this);
    // valueChanged also fires when the program sets the value, so setValue() has to raise
    // m_loading itself. The range of 0 to 1000 holds until a bound number field brings its own.
    connect(this, &QSpinBox::valueChanged, this, [this] { userChanged(); });
}

void xspinner::fieldbound(const BoField &def)
{
    const QChar type = def.type.toUpper();
    if (type == u'I') {
        setRange(INT_MIN, INT_MAX);
    } else if (type == u'N') {
        qint64 min = 0, max = 0;
        numberFieldRange(def.width, 0, &min, &max);
        setRange(int(qMax<qint64>(min, qint64(INT_MIN))), int(qMin<qint64>(max, qint64(INT_MAX))));
    }
}

void xspinner::setValue(const Value &v)
{
    // pull() may already have raised the flag, so the former state is restored and not simply
    // cleared.
    const bool was = m_loading;
    m_loading = true;
    // A stored value beyond the range is shown as it is, never cut to the range.
    const qint64 n = qBound<qint64>(qint64(INT_MIN), v.toInt(), qint64(INT_MAX));
    // With a maximum of 1000, a bound value of 1500 raises the maximum to 1500. Unbound, the range
    // stands and QSpinBox shows 1000.
    if (isBound() && n > maximum())
        setMaximum(int(n));
    if (isBound() && n < minimum())
        setMinimum(int(n));
    QSpinBox::setValue(int(n));
    m_loading = was;
}

QString xspinner::entryerror() const
{
    if (hasAcceptableInput())
        return QString();
    // Keeps the first line of the general number message and puts the spinner's current range in
    // place of the rest.
    return numberInvalidText(0).section(u'\n', 0, 0) + QStringLiteral("\nErlaubt sind Werte von ") +
           QString::number(minimum()) + QStringLiteral(" bis ") + QString::number(maximum()) + u'.';
}

void xspinner::left()
{
    // Returns to white whether or not the spinner is mandatory, unlike the base, which chooses by
    // lmustfield.
    paintBackground(Qt::white);
}

void xspinner::focusInEvent(QFocusEvent *e)
{
    QSpinBox::focusInEvent(e);
    // Text is selected only after an accepted arrival; on a refusal the focus is about to go back.
    if (arrive(this))
        selectAll();
}

void xspinner::focusOutEvent(QFocusEvent *e)
{
    leave(this, e->reason());
    if (!hasAcceptableInput()) {
        // The spin box would put its last value back over the entry; it stays as typed
        // until the check refuses it.
        QCoreApplication::sendEvent(lineEdit(), e);
        QWidget::focusOutEvent(e);
        return;
    }
    QSpinBox::focusOutEvent(e);
}

xoptiongroup::xoptiongroup(const QString &name, const QStringList &captions, QWidget *parent)
    : QGroupBox(parent), InputControl(this)
{
    setObjectName(name);
    // With validation off the group neither triggers the pending control's check nor becomes
    // pending itself.
    validateenabled = false;
    lsetdefaultvalue = false;
    auto *l = new QHBoxLayout(this);
    const QStringList caps =
        captions.isEmpty() ? QStringList{QStringLiteral("Option1"), QStringLiteral("Option2")} : captions;
    for (const QString &c : caps) {
        auto *b = new QRadioButton(c, this);
        l->addWidget(b);
        m_buttons << b;
        connect(b, &QRadioButton::clicked, this, [this] { userChanged(); });
    }
    // There is at least one button, since an empty list was replaced by two captions. The value
    // therefore starts at 1, and setChecked() emits no clicked, so nothing is written to a record.
    m_buttons.first()->setChecked(true);
}

Value xoptiongroup::value() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return Value(qint64(i + 1));
    return Value(qint64(0));
}

void xoptiongroup::setValue(const Value &v)
{
    // Values count from 1: 2 checks the button at index 1. With three buttons, 0 or 4 changes
    // nothing and the former choice stays.
    const int i = int(v.toInt()) - 1;
    if (i >= 0 && i < m_buttons.size())
        m_buttons.at(i)->setChecked(true);
}

// ---------------------------------------------------------------- combo

xcombobox::xcombobox(const QString &name, QWidget *parent) : QComboBox(parent), InputControl(this)
{
    setObjectName(name);
    ignoreWheelUnlessFocused(this);
    connect(this, &QComboBox::activated, this, [this] { userChanged(); });
}

void xcombobox::setRows(const QList<QPair<Value, QString>> &rows)
{
    // Clearing drops the current choice, so a bound value has to be shown again afterwards with
    // pull() or setValue().
    clear();
    for (const auto &r : rows)
        addItem(r.second, QVariant::fromValue(r.first.toString()));
    // Counts the declared rows only; a row that setValue() adds for an unlisted value raises
    // count() but not this number.
    setProperty("kitaRowCount", int(rows.size()));
}

int xcombobox::findValue(const Value &v) const
{
    const QString s = v.toString();
    // The comparison is case-sensitive on the whole text, and the first of several equal rows
    // wins.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString() == s)
            return i;
    return -1;
}

Value xcombobox::value() const
{
    const int i = currentIndex();
    if (i < 0)
        return Value();
    const QString s = itemData(i).toString();
    switch (fieldType().unicode()) {
    case 'I':
        return Value(s.toLongLong());
    case 'N':
        return Value(s.toDouble());
    case 'L':
        return Value(s == u"true" || s == u".T.");
    default:
        return Value(s);
    }
}

void xcombobox::setValue(const Value &v)
{
    int i = findValue(v);
    // An empty value without a row of its own gets none added; the index stays -1 and the combo
    // shows no choice.
    if (i < 0 && !(v.isNull() || (v.isString() && v.toString().isEmpty()))) {
        // An unlisted value is kept as it is.
        addItem(v.toString(), QVariant::fromValue(v.toString()));
        i = count() - 1;
    }
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(i);
    m_loading = was;
}

void xcombobox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    arrive(this);
}

void xcombobox::focusOutEvent(QFocusEvent *e)
{
    // An entry emptied by the user empties the value, as a choice does. A row that is blank
    // itself (the empty choice a list starts with) was not emptied: leaving it untouched
    // changes nothing.
    if (isEditable() && lineEdit() && lineEdit()->text().trimmed().isEmpty() && currentIndex() >= 0 &&
        !itemText(currentIndex()).trimmed().isEmpty() && !lineEdit()->isReadOnly()) {
        // Changing the index in code emits no activated, so userChanged() is called by hand. It
        // runs before leave(), so that the control becomes pending with its emptied value.
        setCurrentIndex(-1);
        userChanged();
    }
    leave(this, e->reason());
    QComboBox::focusOutEvent(e);
}

// ---------------------------------------------------------------- labels, buttons, containers

xlabel::xlabel(const QString &caption, QWidget *parent) : QLabel(caption, parent) {}

xgrouplabel::xgrouplabel(const QString &caption, QWidget *parent) : xlabel(caption, parent)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

xbutton::xbutton(const QString &name, const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setObjectName(name);
    // In a dialog Qt makes push buttons auto-default, and Enter in a field could then press one;
    // this turns that off.
    setAutoDefault(false);
}

xinputheader::xinputheader(const QString &caption, QWidget *parent) : QFrame(parent)
{
    // A child widget does not paint its own Window colour unless this is on; the grey set below
    // would stay invisible.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    lbl = new xgrouplabel(caption, this);
    QPalette lp = lbl->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    lbl->setPalette(lp);
    l->addWidget(lbl);
}

xinputcontainer::xinputcontainer(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(p);
}

xselectcontainer::xselectcontainer(QWidget *parent) : QFrame(parent)
{
    // Sets no colour of its own, so it fills with the Window colour of the palette it inherits.
    setAutoFillBackground(true);
}

xpageframe::xpageframe(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

xinputpageframe::xinputpageframe(QWidget *parent) : QTabWidget(parent)
{
    // Without the tab bar the user cannot click from page to page; the code has to switch them.
    tabBar()->hide();
}

} // namespace kita
