// The multi-line boxes: the edit box, the memo boxes, the text-block box and the log indicator.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/session.h"
#include "data/textbs.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/controls_p.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/options.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>

namespace kita {

using detail::arrive;
using detail::leave;
using detail::showPopup;
using detail::tooLongText;

// ---------------------------------------------------------------- edit box

xeditbox::xeditbox(const QString &name, QWidget *parent) : QPlainTextEdit(parent), InputControl(this)
{
    setObjectName(name);
    // Tab moves on to the next control instead of being written into the text.
    setTabChangesFocus(true);
    setbackcolor();
    // Expansion comes first, so that userChanged finds the finished text. The insertion fires this
    // signal again from within; m_expanding then stops a second expansion.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        expandautotext();
        userChanged();
    });
}

void xeditbox::expandautotext()
{
    // Only what the user types: not a record shown, nor the expansion's own change.
    if (!lautotext || m_loading || m_expanding || isReadOnly() || !uiHooks().autotext)
        return;
    // autotextExpand works on a copy and returns the caret position; the document itself is
    // changed further down.
    QString t = toPlainText();
    int caret = 0;
    if (!autotextExpand(t, uiHooks().autotext, &caret))
        return;
    m_expanding = true;
    // One edit of the document, so that undo takes the expansion back.
    const QString old = toPlainText();
    const int from = int(old.indexOf(u'_'));
    QTextCursor c(document());
    // Only the shortcut is replaced, from the underscore through the blank that ends it. In "ab
    // _mfg " the underscore is at 3 and the blank at 7, so positions 3 to 8 give way to the new
    // text, which runs from 3 to the caret in t.
    c.setPosition(from);
    c.setPosition(int(old.indexOf(u' ', from + 1)) + 1, QTextCursor::KeepAnchor);
    c.insertText(t.mid(from, caret - from));
    c.setPosition(caret);
    setTextCursor(c);
    m_expanding = false;
}

Value xeditbox::value() const
{
    return Value(toPlainText());
}

void xeditbox::setValue(const Value &v)
{
    // setPlainText fires textChanged, and m_loading keeps autotext from treating a loaded record
    // as typing. The earlier value is put back rather than false, so a call during a longer load
    // does not end that load's mark.
    const bool was = m_loading;
    m_loading = true;
    setPlainText(v.toString());
    m_loading = was;
}

void xeditbox::fieldbound(const BoField &def)
{
    // Just character fields have a limit: type C with width 40 gives 40. For the other types 0
    // means that entryerror does not check the length.
    m_limit = def.type.toUpper() == u'C' ? def.width : 0;
}

QString xeditbox::entryerror() const
{
    // A text of exactly m_limit characters is still accepted. A longer one is not cut but
    // reported, so the user can shorten it.
    if (m_limit <= 0 || toPlainText().size() <= m_limit)
        return QString();
    return tooLongText(this, m_limit);
}

void xeditbox::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (arrive(this) && ldisablefocuscolor)
        setbackcolor();
}

void xeditbox::focusOutEvent(QFocusEvent *e)
{
    // The selection is stored before it is cleared, because insertblocks needs it once the picker
    // has taken the focus. Start and end are in order whatever way it was drawn: from 8 back to 3
    // gives start 3 and length 5.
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
    // The stored group is trimmed and put in upper case, the given one is compared as it is, so it
    // has to arrive in that form. The case of the shortcut counts. No open session and no match
    // both give an empty string.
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
    // Only the direct parent is looked at. Both box types name their inner control "Text", so the
    // outer name is what tells two such boxes apart; a box standing alone gives an empty name.
    QWidget *p = parentWidget();
    if (qobject_cast<xmemoeditbox *>(p) || qobject_cast<xedittextbs *>(p))
        return p->objectName();
    return QString();
}

void xmemotextbox::openeditor()
{
    if (!uiHooks().memoBoxEditor)
        return;
    // The editor changes a copy, and the box takes it over only on a true answer.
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
    // The base class is not called, so a double click opens the editor instead of selecting a
    // word.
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
    // Without a focus policy a click leaves the focus in the text, so the button itself does not
    // set off the box's leaving steps.
    cmdEdit->setFocusPolicy(Qt::NoFocus);
    cmdEdit->setFixedWidth(20);
    l->addWidget(Text, 1);
    l->addWidget(cmdEdit, 0, Qt::AlignTop);
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        // The form hears of the edit before the editor opens; a box outside a form has nobody to
        // tell.
        if (ControlForm *f = Text->form())
            f->editaction();
        Text->openeditor();
        Text->setFocus();
    });
}

xedittextbs::xedittextbs(const QString &name, const QString &id, QWidget *parent)
    : QFrame(parent), cctrlid(id)
{
    setObjectName(name);
    // The program option is just the starting value, taken once for each box.
    inserttextbsatprompt = opt::inserttextbsatprompt();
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
    // The filter sees the keys and double clicks of the inner box before the box does, which is
    // how this frame adds the picker keys and can hold back the editor.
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
        // The lookup is passed in as a function with the group already fixed. Only if a block was
        // put in is the text set again, and m_expanding keeps that setPlainText from starting
        // another round.
        if (textBlockAutoText(
                t, [g](const QString &sc) { return textBlockByShortcut(g, sc); }, &caret)) {
            m_expanding = true;
            Text->setPlainText(t);
            QTextCursor c = Text->textCursor();
            // setPlainText has put the caret at the start, so it is set anew, limited to the text
            // length because Qt refuses a position past the end.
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
    // Title and buttons do not follow their settings by themselves, so this has to run again after
    // ccaption, ljustpick or ljustedit change. ljustpick hides the edit button, ljustedit the
    // picker button.
    Text->ctitle = ccaption.isEmpty() ? QStringLiteral("Text") : ccaption;
    cmdEdit->setVisible(!ljustpick);
    cmdPick->setVisible(!ljustedit);
    ControlForm *f = Text->form();
    // A box outside a form counts as editable.
    cmdPick->setEnabled(!f || f->allowsEditing());
}

void xedittextbs::pick()
{
    ControlForm *f = Text->form();
    // The picker can also be called by key, where a hidden or disabled button does not stop it, so
    // the conditions are tested here again.
    if (ljustedit || !uiHooks().textBlockPicker || (f && !f->allowsEditing()))
        return;
    const QString chosen = uiHooks().textBlockPicker(group(), lmultiselect);
    QStringList texts;
    // The picker returns block numbers separated by semicolons: "12;7;" gives the blocks 12 and 7
    // in that order. An empty answer leaves the text as it is.
    for (const QString &n : chosen.split(u';', Qt::SkipEmptyParts))
        texts << GetTextBS(n.trimmed().toLongLong());
    if (!texts.isEmpty())
        insertblocks(texts);
}

void xedittextbs::insertblocks(const QStringList &texts)
{
    int caret = 0;
    // The place of insertion is the selection saved by focusOutEvent, not the cursor's present
    // one.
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
        // True keeps the key from the text box, so Alt with an arrow opens the picker and does not
        // move the caret.
        if (k->key() == Qt::Key_F2 || altArrow) {
            pick();
            return true;
        }
        // With ljustpick, F3 and, further down, the double click are swallowed here; otherwise
        // xmemotextbox would open its editor although the edit button is hidden.
        if (k->key() == Qt::Key_F3 && ljustpick)
            return true;
    }
    if (watched == Text && event->type() == QEvent::MouseButtonDblClick && ljustpick)
        return true;
    return QFrame::eventFilter(watched, event);
}

xlogindicator::xlogindicator(QWidget *parent) : QLabel(parent)
{
    // A small list of entries rather than a letter of a symbol font; not the (i) of an
    // information sign, which a user takes for help on the form.
    setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    setObjectName(QStringLiteral("xlogindicator"));
    setToolTip(QStringLiteral("Änderungshistorie anzeigen"));
    setCursor(Qt::PointingHandCursor);
    // Decided once when the label is created; a later change of the setting does not reach it.
    setVisible(boChangeLogOn());
}

QString xlogindicator::onshowlog()
{
    // A type key takes precedence over the enclosing frame. With "abc" the viewer is called, if
    // there is one, and the result is "log:abc" either way.
    if (!ctypekey.isEmpty()) {
        if (uiHooks().typeLogViewer)
            uiHooks().typeLogViewer(ctypekey, ctitle);
        return QStringLiteral("log:") + ctypekey;
    }
    // Without a type key the nearest edit frame above the label supplies the log, however deep the
    // label is nested. If there is none, the result is empty.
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

} // namespace kita
