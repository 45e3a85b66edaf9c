/*
 * Implements small input controls whose displayed state often is their value: a colour is kept
 * only as the widget's background and a currency only as the label's text. Controls bound to a
 * record take their value in setds and hand it back in getds, in both cases only if the record has
 * the field. Between the two, a change made through a dialog or a click is reported to the
 * surrounding form by markEdited, while loading a record does not report one. Frames that hold a
 * child label watch its events, so that the whole area reacts to a click.
 */
#include "ui/forms/smallcontrols.h"

#include "data/pdef.h"
#include "data/record.h"
#include "ui/daymonth.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kita {

namespace {

// A control that sits in no form is left alone, so the controls also work on their own.
void markEdited(const QWidget *w)
{
    if (xform *f = formOf(w))
        f->editaction();
}

// Without autoFillBackground a child widget would not paint its Window colour, and the new palette
// entry would stay invisible.
void setBack(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The type is tested first because the cast to QMouseEvent is valid only for a mouse event.
bool leftRelease(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

// The pictures of an empty and of a filled note (the original bitmaps are not shipped).
QIcon notePicture(bool filled)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(filled ? QColor(255, 235, 120) : QColor(255, 255, 255));
    p.drawRect(2, 1, 11, 13);
    if (filled)
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(4, y, 11, y);
    return QIcon(pm);
}

} // namespace

// ---------------------------------------------------------------- renamed label

xvarlabel::xvarlabel(const QString &name, QWidget *parent, const QString &standard)
    : QLabel(parent), cstdlabel(standard)
{
    // The name must be set before key() is called, since the storage key is derived from it.
    setObjectName(name);
    QString text = GetPDef(key(), QStringLiteral("lbl"), true);
    if (text.trimmed().isEmpty()) {
        text = cstdlabel;
        // The standard caption is stored as soon as no name is found, so the key has an entry even
        // if the user never renames the label.
        SetPDef(key(), QStringLiteral("lbl"), text, true);
    }
    setText(text.trimmed());
}

// A blank answer keeps both the stored name and the caption. The form is not marked as edited,
// because the name is stored at once and is not part of the record.
void xvarlabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    const QString answer = prompter()
                               .input(QStringLiteral("Geben Sie die neue Bezeichnung für das Feld ein!"),
                                      QStringLiteral("Feldname ändern"), text(), 0)
                               .trimmed();
    if (answer.isEmpty())
        return;
    SetPDef(key(), QStringLiteral("lbl"), answer, true);
    setText(answer);
}

// ---------------------------------------------------------------- colour field

xtxtcolor::xtxtcolor(const QString &name, QWidget *parent, const QString &caption) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->installEventFilter(this);
    lay->addWidget(Label1);
    setCursor(Qt::PointingHandCursor);
    setcolor(0);
}

// Red is the lowest byte: 33023 is 255 + 256 * 128, so it gives red 255, green 128, blue 0. Zero
// and negative values show white.
void xtxtcolor::setcolor(int color)
{
    setBack(this,
            color > 0 ? QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff) : QColor(Qt::white));
}

// Reads the colour back from the palette. White always returns 0, so a stored 16777215 (all three
// parts 255) comes back as 0, the value for no colour.
int xtxtcolor::getcolor() const
{
    const QColor c = palette().color(QPalette::Window);
    return c == QColor(Qt::white) ? 0 : c.red() + 256 * c.green() + 65536 * c.blue();
}

void xtxtcolor::pick()
{
    // The colour dialog of the duty roster: the chosen colour, -1 when cancelled.
    const Value chosen =
        formsRegistry().doform(QStringLiteral("frmSelectBackColor"), {Value(qint64(getcolor()))});
    // A null result counts as cancelled too; the colour then stays and the form is not marked as
    // edited.
    if (chosen.isNull() || chosen.toInt() < 0)
        return;
    setcolor(int(chosen.toInt()));
    markEdited(this);
}

bool xtxtcolor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && leftRelease(event)) {
        pick();
        // Consuming the release keeps it from travelling on from the label to the frame, whose
        // mouseReleaseEvent would open the dialog a second time.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void xtxtcolor::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        pick();
    QFrame::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- day and month

xtxtttmm::xtxtttmm(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    // Six characters are just enough for the normalised form "05.07.".
    maxLen(6);
}

// Day 5 and month 7 rewrite the box as "05.07." and set nday and nmonth. On a failed parse that
// still yielded a number, message = true warns and leaves the text, nday and nmonth alone;
// otherwise all three are cleared.
bool xtxtttmm::validatedaymonth(const QString &value, bool message)
{
    int d = 0, m = 0;
    if (parseDayMonth(value, &d, &m)) {
        nday = d;
        nmonth = m;
        setText(QStringLiteral("%1.%2.").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
        return true;
    }
    if (message && (d != 0 || m != 0)) {
        MsgInfo(QStringLiteral("Bitte geben Sie eine gültige Kombination aus Tag und Monat ein!"));
        return false;
    }
    nday = 0;
    nmonth = 0;
    setText(QString());
    return false;
}

// Not a plain getter: it parses the text again, so it normalises the box or, if the entry is
// invalid, empties it. Day 5 and month 7 return "0507".
QString xtxtttmm::getvalue()
{
    if (!validatedaymonth(text(), false))
        return QString();
    return QStringLiteral("%1%2").arg(nday, 2, 10, QLatin1Char('0')).arg(nmonth, 2, 10, QLatin1Char('0'));
}

// A stored value that does not parse empties the box without a message.
void xtxtttmm::setds(const QString &, Record &record)
{
    if (record.has(cdsfield))
        validatedaymonth(record.value(cdsfield).toString(), false);
}

void xtxtttmm::getds(const QString &, Record &record)
{
    // An entry that is no day and month leaves the field as it was (the save is refused).
    if (record.has(cdsfield) && readable())
        record.set(cdsfield, Value(getvalue()));
}

// Parses into local variables, so unlike validatedaymonth it changes neither the text nor nday and
// nmonth. A blank box is no error.
QString xtxtttmm::entryerror() const
{
    int d = 0, m = 0;
    if (text().trimmed().isEmpty() || parseDayMonth(text(), &d, &m))
        return QString();
    return QStringLiteral("Bitte geben Sie eine gültige Kombination aus Tag und Monat ein!");
}

bool xtxtttmm::validate()
{
    // An unreadable entry is skipped because validatedaymonth without a message would erase what
    // the user typed.
    if (readable())
        validatedaymonth(text(), false);
    return InputControl::validate();
}

// ---------------------------------------------------------------- large button

xcontainerbutton::xcontainerbutton(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    label = new QLabel(QStringLiteral("Label"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->installEventFilter(this);
    // Taken before the first setBack, so that hover(false) can return to the inherited background.
    normalbackcolor = palette().color(QPalette::Window);
    setBack(this, normalbackcolor);
    setCursor(Qt::PointingHandCursor);
}

void xcontainerbutton::hover(bool active)
{
    setBack(this, active ? hoverbackcolor : normalbackcolor);
    setLineWidth(active ? 2 : 1);
}

void xcontainerbutton::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    const int inset = scaled(9);
    // The label is placed by hand, as there is no layout. The lower bound of 1 matters for tiny
    // buttons: with an inset of 9, a width of 15 would give 15 - 18 = -3.
    label->setGeometry(inset, 2, qMax(1, width() - 2 * inset), qMax(1, height() - 4));
}

bool xcontainerbutton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label) {
        // Enter is only noted and still passed on; the release below is consumed, so clicked is
        // emitted once.
        if (event->type() == QEvent::Enter)
            hover(true);
        else if (leftRelease(event)) {
            Q_EMIT clicked(); // a click on the label is a click on the button
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void xcontainerbutton::enterEvent(QEnterEvent *e)
{
    hover(true);
    QFrame::enterEvent(e);
}

// Moving from the frame onto its label sends the frame no leave event, so the hover colour stays
// until the pointer is outside the button.
void xcontainerbutton::leaveEvent(QEvent *e)
{
    hover(false);
    QFrame::leaveEvent(e);
}

void xcontainerbutton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- note button

xnotebutton::xnotebutton(const QString &name, QWidget *parent) : xbutton(name, QString(), parent)
{
    seton(false);
    connect(this, &QPushButton::clicked, this, &xnotebutton::edit);
}

void xnotebutton::seton(bool on)
{
    m_on = on;
    setIcon(notePicture(on));
}

void xnotebutton::setds(const QString &, Record &record)
{
    // A record without the field clears the text, so the note of the record shown before is not
    // carried over.
    m_text = record.has(cfield) ? record.value(cfield).toString() : QString();
    // A note of blanks shows the empty picture, though its text is kept as it is.
    seton(!m_text.trimmed().isEmpty());
}

void xnotebutton::getds(const QString &, Record &record)
{
    if (record.has(cfield))
        record.set(cfield, Value(m_text));
}

// The editor works on a copy, so a cancelled dialog leaves m_text untouched. An accepted text
// reaches the record only with the next getds. Without an installed editor the click does nothing.
void xnotebutton::edit()
{
    const auto &editor = uiHooks().memoBoxEditor;
    if (!editor)
        return;
    QString text = m_text;
    if (!editor(ccaption, text))
        return;
    m_text = alltcr(text);
    seton(!m_text.isEmpty());
    markEdited(this);
}

// ---------------------------------------------------------------- currency switch

xdmeurobutton::xdmeurobutton(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 1, 4, 1);
    Label = new QLabel(QStringLiteral("EURO"), this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setAlignment(Qt::AlignCenter);
    Label->installEventFilter(this);
    lay->addWidget(Label);
    setCursor(Qt::PointingHandCursor);
}

// Only "1" means EURO; an empty string, a blank or any other value shows DM.
void xdmeurobutton::setvalue(const QString &value)
{
    Label->setText(value == u"1" ? QStringLiteral("EURO") : QStringLiteral("DM"));
}

// The label's text is the only state, so the literal here must match the one in setvalue. Before
// the first setvalue the label reads EURO and the value is "1".
QString xdmeurobutton::getvalue() const
{
    return Label->text() == u"DM" ? QStringLiteral(" ") : QStringLiteral("1");
}

void xdmeurobutton::toggle()
{
    // The empty string passed for DM is read back by getvalue as " ".
    setvalue(getvalue() == u"1" ? QString() : QStringLiteral("1"));
    markEdited(this);
}

bool xdmeurobutton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label && leftRelease(event)) {
        toggle();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void xdmeurobutton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        toggle();
    QFrame::mouseReleaseEvent(e);
}

} // namespace kita
