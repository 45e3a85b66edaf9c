// The text boxes: plain, date, time, money and password.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/session.h"
#include "data/textbs.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/controls_p.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/pickdate.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/scramble.h"
#include "util/strings.h"
#include "util/times.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>

namespace kita {

using detail::arrive;
using detail::leave;
using detail::showPopup;
using detail::tooLongText;

// ---------------------------------------------------------------- text boxes

xtextbox::xtextbox(const QString &name, QWidget *parent) : QLineEdit(parent), InputControl(this)
{
    setObjectName(name);
    setbackcolor();
    // textEdited comes only from the user's edits, not from setText(), so setValue() and the
    // setText() in expandautotext() do not lead back here. The expansion runs first so that
    // userChanged() already finds the final text.
    connect(this, &QLineEdit::textEdited, this, [this] {
        expandautotext();
        userChanged();
    });
}

// Works on a copy and replaces the text in one go. If the expansion is longer than the box allows,
// or holds a character that takes refuses, the typed text stays as it is.
void xtextbox::expandautotext()
{
    if (!lautotext || !uiHooks().autotext || isReadOnly() || echoMode() != QLineEdit::Normal ||
        !inputMask().isEmpty())
        return;
    QString t = text();
    int caret = 0;
    if (!autotextExpand(t, uiHooks().autotext, &caret) || t.size() > maxLength())
        return;
    if (takes)
        for (const QChar c : t)
            if (!takes(c))
                return;
    setText(t);
    setCursorPosition(caret);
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
    case 'T': {
        // A moment as the program shows dates, with its time.
        QDateTime dt = v.toDateTime();
        // A value that is no date-time itself is read from its text: "2024-03-01 08:30:00" becomes
        // "2024-03-01T08:30:00" and is shown as "01.03.2024 08:30:00". Text that cannot be read
        // this way is shown unchanged.
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString().trimmed().replace(u' ', u'T'), Qt::ISODate);
        return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : v.toString();
    }
    default:
        return v.toString();
    }
}

// Turns the text into a value of the field's type. error must point to a string; it is cleared
// first, and an empty string afterwards means the entry was read. value() and entryerror() both
// run through here, so they agree on what is readable, and the derived boxes change both by
// overriding this one method.
Value xtextbox::parse(const QString &t, QString *error) const
{
    error->clear();
    const QChar type = fieldType();
    if (type == u'T') {
        // Read back as it is shown; the box is read-only where a form shows a moment.
        if (t.trimmed().isEmpty())
            return Value(QDateTime());
        const QDateTime dt = QDateTime::fromString(t.trimmed(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        // A moment that cannot be read comes back as the typed text, without an error.
        return dt.isValid() ? Value(dt) : Value(t);
    }
    if (type != u'I' && type != u'N')
        return Value(t);
    const BoField *def = fielddef();
    // Emptied: the column's empty value.
    if (t.trimmed().isEmpty())
        return type == u'I' ? Value(qint64(0)) : Value(0.0);
    // Decimals allowed: none for a whole number, the column's own for a bound number, 15 where no
    // field definition is known.
    const int decimals = type == u'I' ? 0 : def ? def->decimals : 15;
    NumberEntry entry;
    if (!parseNumberEntry(t, &entry)) {
        *error = numberInvalidText(decimals);
        return Value();
    }
    // Whole numbers must lie in the 32-bit range, so 3000000000 is above the maximum of
    // 2147483647. For type N the range is replaced by one worked out from the column's width and
    // decimals.
    qint64 min = INT_MIN, max = INT_MAX;
    if (type == u'N')
        numberFieldRange(def ? def->width : 0, decimals, &min, &max);
    *error = numberFitError(entry, min, max, decimals);
    if (!error->isEmpty())
        return Value();
    return type == u'I' ? Value(entry.plain().toLongLong()) : Value(entry.plain().toDouble());
}

// An unreadable entry gives a null Value; entryerror() tells why.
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

// Narrows the box to the width of a character column and never widens it; other types and columns
// without a width leave it alone.
void xtextbox::fieldbound(const BoField &def)
{
    if (def.type.toUpper() != u'C' || def.width <= 0)
        return;
    // While maxLength() is still what this class last applied, the real limit is m_limit, because
    // setValue() may have widened the box for a long stored value. With m_limit 40, a box widened
    // to 60 and a column of 25, the result is qMin(40, 25) = 25.
    const int current = m_limit > 0 && maxLength() == m_applied ? m_limit : maxLength();
    m_limit = qMin(current, def.width);
    m_applied = m_limit;
    setMaxLength(m_limit);
}

// m_limit is the length the box is meant to have, m_applied the one last handed to Qt. With a
// limit of 10, a stored text of 14 characters sets m_applied to 14; a following text of 6 brings
// it back to 10, as m_limit has not moved.
void xtextbox::setValue(const Value &v)
{
    const QString shown = display(v);
    // A length set since (by hand) is the box's own.
    if (m_limit <= 0 || maxLength() != m_applied)
        m_limit = maxLength();
    // A stored value longer than the box allows is shown whole, never cut.
    m_applied = qMax(m_limit, int(shown.size()));
    // The length must be set before the text, since QLineEdit cuts a text that is longer than its
    // current maximum.
    setMaxLength(m_applied);
    setText(shown);
}

InputControl &xtextbox::maxLen(int n)
{
    // Both fields are set together with the Qt length, so setValue() does not take n for a length
    // set by hand.
    m_limit = n;
    m_applied = n;
    setMaxLength(n);
    return *this;
}

void xtextbox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (arrive(this)) {
        // Marks that the next mouse press may be the one that brought the focus; Qt delivers the
        // focus event before that press.
        m_firstClick = true;
        if (m_selectOnEntry)
            selectAll();
    }
}

void xtextbox::focusOutEvent(QFocusEvent *e)
{
    // Must run before leave(), so that leaving works with the formatted text. setText() does not
    // emit textEdited, hence the explicit push().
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
    // The flags are taken before the base call, because that call places the cursor and drops the
    // selection made in focusInEvent(). The selection is therefore made anew afterwards: in an
    // empty box by m_selectOnEntry, in a filled one only by m_selectOnClick.
    const bool entering = m_firstClick;
    const bool first = m_firstClick && text().isEmpty() && !hasSelectedText();
    m_firstClick = false;
    QLineEdit::mousePressEvent(e);
    if (first) {
        setCursorPosition(0);
        if (m_selectOnEntry)
            selectAll();
    } else if (entering && m_selectOnClick) {
        selectAll();
    }
}

namespace {

// Whether the text fits the box in place of its selection (at the cursor without one).
bool fitsIn(const QLineEdit &box, const QString &incoming)
{
    // The selection is replaced, so its length is given back: 9 characters with 3 selected and 4
    // coming in make 10, which fits a box of 10.
    return box.text().size() - box.selectedText().size() + incoming.size() <= box.maxLength();
}

// The message for a text the box refuses, "" when it takes it whole.
QString refusal(const xtextbox &box, const QString &incoming)
{
    // The character rule is tested before the length. An empty answer means the text is taken, so
    // a rule in takes needs a takestext beside it.
    if (box.takes)
        for (const QChar c : incoming)
            if (!box.takes(c))
                return box.takestext;
    if (fitsIn(box, incoming))
        return QString();
    return box.takestext.isEmpty() ? tooLongText(&box, box.maxLength()) : box.takestext;
}

} // namespace

void xtextbox::keyPressEvent(QKeyEvent *e)
{
    // Backspace at the start with nothing selected is ignored.
    if (e->key() == Qt::Key_Backspace && cursorPosition() == 0 && !hasSelectedText()) {
        e->accept();
        return;
    }
    // Caught here because the key handling of QLineEdit would insert the clipboard itself, past
    // the check in paste().
    if (e == QKeySequence::Paste) {
        e->accept();
        if (!isReadOnly())
            paste();
        return;
    }
    // A typed character the box would drop is refused with a word, never lost silently.
    const QString typed = e->text();
    // Only printable characters are tested. Enter, Tab and Backspace carry control characters or
    // no text and go straight on, as do keys held with Ctrl or Alt, which are mostly shortcuts.
    if (!isReadOnly() && inputMask().isEmpty() && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString why = refusal(*this, typed);
        if (!why.isEmpty()) {
            e->accept();
            MsgInfo(why);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void xtextbox::countrycode()
{
    // The rule applies to typing, pasting, dropping and autotext. setValue() does not ask it, so a
    // stored value with other characters is still shown.
    takes = [](QChar c) { return c.isLetter(); };
    takestext =
        QStringLiteral("Das Länderkennzeichen besteht nur aus Buchstaben (z. B. \"A\" für Österreich).\n"
                       "Postleitzahl und Ort gehören in die Felder daneben.");
}

// The clipboard goes in whole or not at all; QLineEdit alone would cut it to the free length.
void xtextbox::paste()
{
    const QClipboard *clip = QGuiApplication::clipboard();
    const QString incoming = clip ? clip->text() : QString();
    const QString why = refusal(*this, incoming);
    if (!why.isEmpty()) {
        MsgInfo(why);
        return;
    }
    QLineEdit::paste();
}

void xtextbox::dropEvent(QDropEvent *e)
{
    // A dropped text that the box would cut is refused like a paste.
    if (e->mimeData() && e->mimeData()->hasText()) {
        const QString why = refusal(*this, e->mimeData()->text());
        if (!why.isEmpty()) {
            e->ignore();
            MsgInfo(why);
            return;
        }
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

// The date is returned even beside an error; xtextbox::value() drops it in that case.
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
        // Only the spelling changes here, not the value, so no push() follows.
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
    // Enabling the box works the age out again, as setValue() and leaving the box do.
    if (e->type() == QEvent::EnabledChange && isEnabled())
        refreshage();
}

// Writes the age into a neighbour found by name: the first three letters are exchanged for "lbl",
// so "txtDatum" looks for "lblDatum" below the same parent. A missing neighbour or an empty
// ccomparedate means there is nothing to do.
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
    // An age of 34 is shown as "(34)", an age of 0 as an empty text.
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
        // The shortcut keys must be asked before the filter for digits and points below, which
        // would swallow letters. A key that yields no date brings a message and leaves the box
        // unchanged.
        if (dateBoxHandlesChar(c, opt::usedateshortcuts.value().toBool())) {
            e->accept();
            QDate d;
            if (dateKeyValue(c, value().toDate(), appContext().today(), &d)) {
                // setValue() counts as a change by the program, so userChanged() has to report the
                // key as the user's own.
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
        // The data string is the name this method answers to in the branch below; both must stay
        // the same.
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
    const QString chosen = pickDateFromCalendar(text().trimmed());
    if (chosen.isEmpty())
        return;
    setValue(Value(QDate::fromString(chosen, QStringLiteral("dd.MM.yyyy"))));
    userChanged();
    // The range check runs at once, without waiting for the box to be left.
    validate();
}

bool xdatetextbox::validate()
{
    // The range is checked only for an entry that can be read; the general check follows in
    // InputControl::validate().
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
    // Room for hours, colon and minutes, as in "08:30".
    maxLen(5);
}

// A time stays text: the entry is returned as typed, even beside an error, and gets its final
// spelling in focusOutEvent().
Value xtimetextbox::parse(const QString &t, QString *error) const
{
    *error = timeEntryReadable(t) ? QString() : timeInvalidText();
    return Value(t);
}

void xtimetextbox::keyPressEvent(QKeyEvent *e)
{
    // Comma and point are typed as a colon, so "8,30" arrives as "8:30". The replacement key goes
    // through xtextbox::keyPressEvent() and meets the same length check; the real event must then
    // be accepted separately.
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
        // setText() does not report a user's change, so push() does. Both come before the base
        // call, which runs leave().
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
    // Null is shown as an empty box, but an emptied box reads back as Money() in parse(), not as
    // null.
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
    // Converted only once the range and decimals are accepted. A conversion that still fails gets
    // the general message, so a missing amount does not come back without an error.
    const std::optional<Money> m = error->isEmpty() ? Money::parse(entry.plain()) : std::nullopt;
    if (!m && error->isEmpty())
        *error = moneyInvalidText();
    return m ? Value(*m) : Value();
}

QString xmoneytextbox::action(const QString &what, QMenu *menu)
{
    if (what == u"Menu" && menu) {
        menu->addSeparator();
        // The menu entries only carry names; "ToEuro" and "ToDM" have no branch here and go on to
        // xtextbox::action().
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
    const Value min = opt::nminpasswordlength.value();
    // Read once, when the box is built; 5 applies where the option has no value.
    pwminlength = min.isNull() ? 5 : int(min.toInt());
}

int xpasswordtextbox::getpwquality(const QString &password) const
{
    // The namespace is needed: without it the name would find this member, which takes one
    // argument.
    return kita::getpwquality(password, pwminlength);
}

// passwordhex is renewed only here, so it matches the text as of the last time the box was left.
// It is empty for a text shorter than pwminlength after trimming. nusernr and pwkeyhex must be set
// before the focus goes, as both enter the result.
void xpasswordtextbox::focusOutEvent(QFocusEvent *e)
{
    const QString t = text().trimmed();
    passwordhex = (!t.isEmpty() && t.size() >= pwminlength) ? crypthex(t, nusernr, pwkeyhex) : QString();
    xtextbox::focusOutEvent(e);
}

} // namespace kita
