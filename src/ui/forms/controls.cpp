#include "ui/forms/controls.h"

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/session.h"
#include "data/textbs.h"
#include "ui/controlslogic.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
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
#include <QHBoxLayout>
#include <QKeyEvent>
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

namespace {
// The application's scheme, the plain one when there is no application object.
const xcolors &scheme()
{
    static const xcolors plain;
    return goApp ? goApp->colors : plain;
}
QColor schemeColor(int c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}
// The contract's refusal of a text longer than the field allows.
QString tooLongText(int limit)
{
    return QStringLiteral("Der Text ist zu lang!\nIn diesem Feld sind höchstens %1 Zeichen erlaubt.")
        .arg(limit);
}
} // namespace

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
    if (xform *f = form(); f && f->validatecontrol() == this)
        f->setValidatecontrol(nullptr);
}

QString InputControl::name() const
{
    return m_self->objectName();
}

xform *InputControl::form() const
{
    return formOf(m_self);
}

bool InputControl::validate()
{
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
    m_source = std::move(source);
}

void InputControl::afterforminit()
{
    if (ccontrolsource.isEmpty())
        return;
    controlsource = ccontrolsource;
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
    return u'C';
}

void InputControl::fitto(const Record &record)
{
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
    push();
    if (xform *f = form())
        f->editaction();
}

void InputControl::arrived()
{
    paintBackground(focusColor());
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
        if (QWidget *holder = w->parentWidget())
            QCoreApplication::sendEvent(holder, event);
        return true;
    }
};
} // namespace

void ignoreWheelUnlessFocused(QWidget *w)
{
    static QPointer<WheelGuard> guard;
    if (!guard && QCoreApplication::instance()) {
        guard = new WheelGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guard);
    }
    w->setFocusPolicy(Qt::StrongFocus);
}

// Focus events of every input control: arriving validates the pending control (and
// does nothing more when it refused); leaving registers this one as the pending control.
namespace {
bool arrive(InputControl *c)
{
    xform *f = c->form();
    if (!f) {
        c->arrived();
        return true;
    }
    return f->controlArrives(c);
}
void leave(InputControl *c, Qt::FocusReason reason)
{
    c->left();
    xform *f = c->form();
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
    QPointer<xform> form = f;
    QTimer::singleShot(0, self, [self, form, c] {
        QWidget *now = QApplication::focusWidget();
        if (!self || !form || !now || now == self || !form->isAncestorOf(now) ||
            form->validatecontrol() != c || inputControlOf(now) || qobject_cast<xbutton *>(now))
            return;
        if (const QString error = c->entryerror(); !error.isEmpty()) {
            MsgInfo(error);
            self->setFocus(Qt::OtherFocusReason);
        }
    });
}
void showPopup(InputControl *c)
{
    if (xform *f = c->form())
        f->popup(c);
}
} // namespace

// ---------------------------------------------------------------- text boxes

xtextbox::xtextbox(const QString &name, QWidget *parent) : QLineEdit(parent), InputControl(this)
{
    setObjectName(name);
    setbackcolor();
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
}

QString xtextbox::display(const Value &v) const
{
    if (v.isNull())
        return QString();
    switch (fieldType().unicode()) {
    case 'I':
        return QString::number(v.toInt());
    case 'N':
        // The shortest text that reads back as the number ("4", "2,5"), not six decimals.
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    default:
        return v.toString();
    }
}

Value xtextbox::parse(const QString &t, QString *error) const
{
    error->clear();
    const QChar type = fieldType();
    if (type != u'I' && type != u'N')
        return Value(t);
    const BoField *def = fielddef();
    // Emptied: the column's empty value.
    if (t.trimmed().isEmpty())
        return type == u'I' ? Value(qint64(0)) : Value(0.0);
    const int decimals = type == u'I' ? 0 : def ? def->decimals : 15;
    NumberEntry entry;
    if (!parseNumberEntry(t, &entry)) {
        *error = numberInvalidText(decimals);
        return Value();
    }
    qint64 min = INT_MIN, max = INT_MAX;
    if (type == u'N')
        numberFieldRange(def ? def->width : 0, decimals, &min, &max);
    *error = numberFitError(entry, min, max, decimals);
    if (!error->isEmpty())
        return Value();
    return type == u'I' ? Value(entry.plain().toLongLong()) : Value(entry.plain().toDouble());
}

Value xtextbox::value() const
{
    QString error;
    const Value v = parse(text(), &error);
    return error.isEmpty() ? v : Value();
}

QString xtextbox::entryerror() const
{
    QString error;
    parse(text(), &error);
    return error;
}

void xtextbox::fieldbound(const BoField &def)
{
    if (def.type.toUpper() != u'C' || def.width <= 0)
        return;
    const int current = m_limit > 0 && maxLength() == m_applied ? m_limit : maxLength();
    m_limit = qMin(current, def.width);
    m_applied = m_limit;
    setMaxLength(m_limit);
}

void xtextbox::setValue(const Value &v)
{
    const QString shown = display(v);
    // A length set since (by hand) is the box's own.
    if (m_limit <= 0 || maxLength() != m_applied)
        m_limit = maxLength();
    // A stored value longer than the box allows is shown whole, never cut.
    m_applied = qMax(m_limit, int(shown.size()));
    setMaxLength(m_applied);
    setText(shown);
}

InputControl &xtextbox::maxLen(int n)
{
    m_limit = n;
    m_applied = n;
    setMaxLength(n);
    return *this;
}

void xtextbox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (arrive(this)) {
        m_firstClick = true;
        if (m_selectOnEntry)
            selectAll();
    }
}

void xtextbox::focusOutEvent(QFocusEvent *e)
{
    if (specialformat != 0) {
        const QString f = applySpecialFormat(text(), specialformat);
        if (f != text()) {
            setText(f);
            push();
        }
    }
    leave(this, e->reason());
    QLineEdit::focusOutEvent(e);
}

void xtextbox::mousePressEvent(QMouseEvent *e)
{
    const bool first = m_firstClick && text().isEmpty() && !hasSelectedText();
    m_firstClick = false;
    QLineEdit::mousePressEvent(e);
    if (first) {
        setCursorPosition(0);
        if (m_selectOnEntry)
            selectAll();
    }
}

void xtextbox::keyPressEvent(QKeyEvent *e)
{
    // Backspace at the start with nothing selected is ignored.
    if (e->key() == Qt::Key_Backspace && cursorPosition() == 0 && !hasSelectedText()) {
        e->accept();
        return;
    }
    if (e == QKeySequence::Paste) {
        e->accept();
        if (!isReadOnly())
            paste();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

namespace {

// Whether the text fits the box in place of its selection (at the cursor without one).
bool fitsIn(const QLineEdit &box, const QString &incoming)
{
    return box.text().size() - box.selectedText().size() + incoming.size() <= box.maxLength();
}

} // namespace

void xtextbox::paste()
{
    const QClipboard *clip = QGuiApplication::clipboard();
    const QString incoming = clip ? clip->text() : QString();
    if (!fitsIn(*this, incoming)) {
        MsgInfo(tooLongText(maxLength()));
        return;
    }
    QLineEdit::paste();
}

void xtextbox::dropEvent(QDropEvent *e)
{
    // A dropped text that the box would cut is refused like a paste.
    if (e->mimeData() && e->mimeData()->hasText() && !fitsIn(*this, e->mimeData()->text())) {
        e->ignore();
        MsgInfo(tooLongText(maxLength()));
        return;
    }
    QLineEdit::dropEvent(e);
}

void xtextbox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    showPopup(this);
}

xdatetextbox::xdatetextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    m_selectOnEntry = true;
    setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
}

QString xdatetextbox::display(const Value &v) const
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

Value xdatetextbox::parse(const QString &t, QString *error) const
{
    QDate d;
    *error = parseDateEntry(t, appContext().today(), &d) ? QString() : dateInvalidValueText();
    return Value(d);
}

void xdatetextbox::focusOutEvent(QFocusEvent *e)
{
    // A short form is shown as the full date once the box is left.
    if (readable()) {
        const QString full = display(value());
        if (full != text().trimmed())
            setText(full);
    }
    xtextbox::focusOutEvent(e);
    refreshage();
}

void xdatetextbox::setValue(const Value &v)
{
    xtextbox::setValue(v);
    refreshage();
}

void xdatetextbox::changeEvent(QEvent *e)
{
    xtextbox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && isEnabled())
        refreshage();
}

void xdatetextbox::refreshage()
{
    if (ccomparedate.trimmed().isEmpty() || !parentWidget() || objectName().size() <= 3)
        return;
    QWidget *target = parentWidget()->findChild<QWidget *>(QStringLiteral("lbl") + objectName().mid(3));
    if (!target)
        return;
    // The date of the data field; an unbound box counts its own.
    Value date = value();
    if (isBound())
        if (Record *r = boundRecord(); r && r->has(controlsource))
            date = r->value(controlsource);
    const int age = getAlter(date.toDate(), evalValue(ccomparedate, ExprScope()).toDate());
    const QString text = age == 0 ? QString() : u'(' + QString::number(age) + u')';
    if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(target))
        box->setText(text);
}

void xdatetextbox::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = t.at(0);
        if (dateBoxHandlesChar(c, appContext().option(QStringLiteral("usedateshortcuts")).toBool())) {
            e->accept();
            QDate d;
            if (dateKeyValue(c, value().toDate(), appContext().today(), &d)) {
                setValue(Value(d));
                userChanged();
            } else {
                MsgInfo(dateInvalidCharText(false));
            }
            return;
        }
        // The normal entry takes digits and the point only.
        if (!c.isDigit() && c != u'.' && c.unicode() >= 32) {
            e->accept();
            return;
        }
    }
    xtextbox::keyPressEvent(e);
}

void xdatetextbox::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    opencalendar();
}

QString xdatetextbox::action(const QString &what, QMenu *menu)
{
    if (what == u"Menu" && menu) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Kalender"))->setData(QStringLiteral("Kalender"));
        return QString();
    }
    if (what == u"Kalender") {
        opencalendar();
        return QString();
    }
    return xtextbox::action(what, menu);
}

void xdatetextbox::opencalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    const QString chosen = sysfrmpickdate::pick(text().trimmed());
    if (chosen.isEmpty())
        return;
    setValue(Value(QDate::fromString(chosen, QStringLiteral("dd.MM.yyyy"))));
    userChanged();
    validate();
}

bool xdatetextbox::validate()
{
    if (readable()) {
        const QString err =
            dateRangeError(value().toDate(), appContext().today(), lnofuturedate, nplusyears, nminusyears);
        if (!err.isEmpty())
            return MsgInfo(err);
    }
    return InputControl::validate();
}

xtimetextbox::xtimetextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    m_selectOnEntry = true;
    maxLen(5);
}

Value xtimetextbox::parse(const QString &t, QString *error) const
{
    *error = timeEntryReadable(t) ? QString() : timeInvalidText();
    return Value(t);
}

void xtimetextbox::keyPressEvent(QKeyEvent *e)
{
    if ((e->text() == u"," || e->text() == u".") && !(e->modifiers() & Qt::AltModifier)) {
        QKeyEvent colon(QEvent::KeyPress, Qt::Key_Colon, e->modifiers(), QStringLiteral(":"));
        xtextbox::keyPressEvent(&colon);
        e->accept();
        return;
    }
    xtextbox::keyPressEvent(e);
}

void xtimetextbox::focusOutEvent(QFocusEvent *e)
{
    // Only a time that can be read is written out; any other entry stays as typed until
    // the check refuses it.
    const QString n = readable() ? getinputtime(text()) : text();
    if (n != text()) {
        setText(n);
        push();
    }
    xtextbox::focusOutEvent(e);
}

xmoneytextbox::xmoneytextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    m_selectOnEntry = true;
    setAlignment(Qt::AlignRight);
}

QString xmoneytextbox::display(const Value &v) const
{
    return v.isNull() ? QString() : YToC(v, true);
}

namespace {
constexpr qint64 kMoneyWholeMax = 99999999999999; // fourteen places
} // namespace

Value xmoneytextbox::parse(const QString &t, QString *error) const
{
    error->clear();
    if (t.trimmed().isEmpty())
        return Value(Money());
    NumberEntry entry;
    if (!parseNumberEntry(t, &entry)) {
        *error = moneyInvalidText();
        return Value();
    }
    // Two decimals; amounts of a million and more are kept, up to what the table's
    // currency holds.
    *error = numberFitError(entry, -kMoneyWholeMax, kMoneyWholeMax, 2);
    const std::optional<Money> m = error->isEmpty() ? Money::parse(entry.plain()) : std::nullopt;
    if (!m && error->isEmpty())
        *error = moneyInvalidText();
    return m ? Value(*m) : Value();
}

QString xmoneytextbox::action(const QString &what, QMenu *menu)
{
    if (what == u"Menu" && menu) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("DM->EURO"))->setData(QStringLiteral("ToEuro"));
        menu->addAction(QStringLiteral("EURO->DM"))->setData(QStringLiteral("ToDM"));
        return QString();
    }
    return xtextbox::action(what, menu);
}

xpasswordtextbox::xpasswordtextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    setEchoMode(QLineEdit::Password);
    lsetdefaultvalue = false;
    // The logged-in user's minimum; without a login the least a user object allows.
    const Value min = appContext().option(QStringLiteral("nminpasswordlength"));
    pwminlength = min.isNull() ? 5 : int(min.toInt());
}

int xpasswordtextbox::getpwquality(const QString &password) const
{
    return kita::getpwquality(password, pwminlength);
}

void xpasswordtextbox::focusOutEvent(QFocusEvent *e)
{
    const QString t = text().trimmed();
    passwordhex = (!t.isEmpty() && t.size() >= pwminlength) ? crypthex(t, nusernr, pwkeyhex) : QString();
    xtextbox::focusOutEvent(e);
}

// ---------------------------------------------------------------- edit box

xeditbox::xeditbox(const QString &name, QWidget *parent) : QPlainTextEdit(parent), InputControl(this)
{
    setObjectName(name);
    setTabChangesFocus(true);
    setbackcolor();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { userChanged(); });
}

Value xeditbox::value() const
{
    return Value(toPlainText());
}

void xeditbox::setValue(const Value &v)
{
    const bool was = m_loading;
    m_loading = true;
    setPlainText(v.toString());
    m_loading = was;
}

void xeditbox::fieldbound(const BoField &def)
{
    m_limit = def.type.toUpper() == u'C' ? def.width : 0;
}

QString xeditbox::entryerror() const
{
    if (m_limit <= 0 || toPlainText().size() <= m_limit)
        return QString();
    return tooLongText(m_limit);
}

void xeditbox::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (arrive(this) && ldisablefocuscolor)
        setbackcolor();
}

void xeditbox::focusOutEvent(QFocusEvent *e)
{
    QTextCursor c = textCursor();
    nlastselstart = c.selectionStart();
    nlastsellength = c.selectionEnd() - c.selectionStart();
    c.clearSelection();
    setTextCursor(c);
    leave(this, e->reason());
    QPlainTextEdit::focusOutEvent(e);
}

void xeditbox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    showPopup(this);
}

// ---------------------------------------------------------------- memo and text-block boxes

namespace {

QString textBlockByShortcut(const QString &group, const QString &shortcut)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return QString();
    const Value v = s->connection().selectValue(
        QStringLiteral("SELECT \"text\" FROM ") + QString::fromLatin1(Session::kSystemSchema) +
            QStringLiteral(".textbs WHERE upper(trim(\"group\")) = ? AND trim(shortcut) = ?"),
        {Value(group), Value(shortcut)}, Value());
    return v.isNull() ? QString() : v.toString().trimmed();
}
} // namespace

xmemotextbox::xmemotextbox(const QString &name, QWidget *parent) : xeditbox(name, parent) {}

QString xmemotextbox::enclosingBoxName() const
{
    QWidget *p = parentWidget();
    if (qobject_cast<xmemoeditbox *>(p) || qobject_cast<xedittextbs *>(p))
        return p->objectName();
    return QString();
}

void xmemotextbox::openeditor()
{
    if (!uiHooks().memoBoxEditor)
        return;
    QString text = toPlainText();
    if (uiHooks().memoBoxEditor(ctitle, text)) {
        setPlainText(text);
        userChanged();
    }
}

void xmemotextbox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F3) {
        e->accept();
        openeditor();
        return;
    }
    xeditbox::keyPressEvent(e);
}

void xmemotextbox::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    openeditor();
}

xmemoeditbox::xmemoeditbox(const QString &name, const QString &cap, QWidget *parent)
    : QFrame(parent), caption(cap)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Text = new xmemotextbox(QStringLiteral("Text"), this);
    Text->ctitle = caption;
    cmdEdit = new QPushButton(QStringLiteral("..."), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setFocusPolicy(Qt::NoFocus);
    cmdEdit->setFixedWidth(20);
    l->addWidget(Text, 1);
    l->addWidget(cmdEdit, 0, Qt::AlignTop);
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        if (xform *f = Text->form())
            f->editaction();
        Text->openeditor();
        Text->setFocus();
    });
}

xedittextbs::xedittextbs(const QString &name, const QString &id, QWidget *parent)
    : QFrame(parent), cctrlid(id)
{
    setObjectName(name);
    inserttextbsatprompt = appContext().option(QStringLiteral("inserttextbsatprompt")).toBool();
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    Text = new xmemotextbox(QStringLiteral("Text"), this);
    l->addWidget(Text, 1);
    const QList<xbutton *> buttons =
        addButtonRow(l, this,
                     {{QStringLiteral("cmdEdit"), QStringLiteral("..."), QChar(), false, true, false,
                       QStringLiteral("Eingabefenster öffnen")},
                      {QStringLiteral("cmdPick"), QStringLiteral("TB"), QChar(), false, true, false,
                       QStringLiteral("Textbaustein auswählen")}},
                     ButtonRowShape::Column);
    for (xbutton *b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(24);
    }
    cmdEdit = buttons[0];
    cmdPick = buttons[1];
    Text->installEventFilter(this);
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        Text->openeditor();
        Text->setFocus();
    });
    connect(cmdPick, &QPushButton::clicked, this, [this] {
        pick();
        Text->setFocus();
    });
    connect(Text, &QPlainTextEdit::textChanged, this, [this] {
        if (!lautotext || m_expanding)
            return;
        QString t = Text->toPlainText();
        int caret = 0;
        const QString g = group();
        if (textBlockAutoText(
                t, [g](const QString &sc) { return textBlockByShortcut(g, sc); }, &caret)) {
            m_expanding = true;
            Text->setPlainText(t);
            QTextCursor c = Text->textCursor();
            c.setPosition(std::min(caret, int(t.size())));
            Text->setTextCursor(c);
            Text->push();
            m_expanding = false;
        }
    });
    applyLayout();
}

void xedittextbs::applyLayout()
{
    Text->ctitle = ccaption.isEmpty() ? QStringLiteral("Text") : ccaption;
    cmdEdit->setVisible(!ljustpick);
    cmdPick->setVisible(!ljustedit);
    xform *f = Text->form();
    cmdPick->setEnabled(!f || f->allowed(u'e', false));
}

void xedittextbs::pick()
{
    xform *f = Text->form();
    if (ljustedit || !uiHooks().textBlockPicker || (f && !f->allowed(u'e', false)))
        return;
    const QString chosen = uiHooks().textBlockPicker(group(), lmultiselect);
    QStringList texts;
    for (const QString &n : chosen.split(u';', Qt::SkipEmptyParts))
        texts << GetTextBS(n.trimmed().toLongLong());
    if (!texts.isEmpty())
        insertblocks(texts);
}

void xedittextbs::insertblocks(const QStringList &texts)
{
    int caret = 0;
    const QString t = textBlockInsert(Text->toPlainText(), texts, cinsertmode, inserttextbsatprompt,
                                      Text->nlastselstart, Text->nlastsellength, &caret);
    Text->setPlainText(t);
    QTextCursor c = Text->textCursor();
    c.setPosition(std::min(caret, int(t.size())));
    Text->setTextCursor(c);
    Text->userChanged();
}

bool xedittextbs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool altArrow =
            (k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down);
        if (k->key() == Qt::Key_F2 || altArrow) {
            pick();
            return true;
        }
        if (k->key() == Qt::Key_F3 && ljustpick)
            return true;
    }
    if (watched == Text && event->type() == QEvent::MouseButtonDblClick && ljustpick)
        return true;
    return QFrame::eventFilter(watched, event);
}

xlogindicator::xlogindicator(QWidget *parent) : QLabel(parent)
{
    // A small history sign rather than a letter of a symbol font.
    setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16));
    setObjectName(QStringLiteral("xlogindicator"));
    setToolTip(QStringLiteral("Änderungshistorie anzeigen"));
    setCursor(Qt::PointingHandCursor);
    setVisible(boChangeLogOn());
}

QString xlogindicator::onshowlog()
{
    if (!ctypekey.isEmpty()) {
        if (uiHooks().typeLogViewer)
            uiHooks().typeLogViewer(ctypekey, ctitle);
        return QStringLiteral("log:") + ctypekey;
    }
    for (QObject *p = parent(); p; p = p->parent())
        if (auto *frame = qobject_cast<xeditmodulframe *>(p))
            return frame->em()->bo()->showdatalog();
    return QString();
}

void xlogindicator::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    onshowlog();
}

// ---------------------------------------------------------------- check box, spinner, options

xcheckbox::xcheckbox(const QString &name, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), InputControl(this)
{
    setObjectName(name);
    connect(this, &QCheckBox::clicked, this, [this] { userChanged(); });
}

void xcheckbox::setValue(const Value &v)
{
    setChecked(v.toBool());
}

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
    if (xform *f = form())
        f->controlLeaves(this);
    QCheckBox::focusOutEvent(e);
}

void xcheckbox::keyPressEvent(QKeyEvent *e)
{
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
    const bool was = m_loading;
    m_loading = true;
    // A stored value beyond the range is shown as it is, never cut to the range.
    const qint64 n = qBound<qint64>(qint64(INT_MIN), v.toInt(), qint64(INT_MAX));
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
    return numberInvalidText(0).section(u'\n', 0, 0) + QStringLiteral("\nErlaubt sind Werte von ") +
           QString::number(minimum()) + QStringLiteral(" bis ") + QString::number(maximum()) + u'.';
}

void xspinner::left()
{
    paintBackground(Qt::white);
}

void xspinner::focusInEvent(QFocusEvent *e)
{
    QSpinBox::focusInEvent(e);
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
    clear();
    for (const auto &r : rows)
        addItem(r.second, QVariant::fromValue(r.first.toString()));
    setProperty("kitaRowCount", int(rows.size()));
}

int xcombobox::findValue(const Value &v) const
{
    const QString s = v.toString();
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
    // An entry emptied by the user empties the value, as a choice does.
    if (isEditable() && lineEdit() && lineEdit()->text().trimmed().isEmpty() && currentIndex() >= 0 &&
        !lineEdit()->isReadOnly()) {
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
    setAutoDefault(false);
}

xinputheader::xinputheader(const QString &caption, QWidget *parent) : QFrame(parent)
{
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
    setAutoFillBackground(true);
}

xpageframe::xpageframe(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

xinputpageframe::xinputpageframe(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->hide();
}

} // namespace kita
