#pragma once

#include "data/pdef.h"
#include "data/record.h"
#include "ui/forms/controlform.h"
#include "util/value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>

namespace kita {

// Colours that carry meaning.
QColor focusColor();     // the user's CursorFarbe, RGB 255, 250, 242
QColor mustFieldColor(); // RGB 255, 255, 193
QColor fieldColor();     // white

// A control that takes the record handed out by an edit module (setallds) and gives
// its values back before a save (getallds): detail lists, address blocks ...
class RecordAware
{
public:
    virtual ~RecordAware();
    // The data id it serves; "" takes any record.
    virtual QString cdsid() const { return QString(); }
    virtual void setds(const QString &dataId, Record &record) = 0;
    virtual void getds(const QString &dataId, Record &record) { (void)dataId, (void)record; }
};

// The protocol every input control shares with its form: deferred validation, the
// old value, the focus and mandatory colours, the change mark, the right-click menu,
// default input values and the binding to a field of a record (written through on
// every change the user makes).
class InputControl : public DefaultInputControl
{
public:
    explicit InputControl(QWidget *self);
    ~InputControl() override;

    bool validateenabled = true;
    bool lsetdefaultvalue = true;
    bool lmustfield = false;
    int specialformat = 0;
    Value oldvalue;

    QWidget *widget() const { return m_self; }
    QString name() const override;
    // The form the control sits on, only as the interface the controls need of it.
    ControlForm *form() const;

    // The check of the value; shows its own message and returns false to refuse. The
    // base refuses an entry that entryerror() names, then runs the declared check.
    virtual bool validate();
    bool valuechanged() const;
    virtual Value value() const = 0;
    // The contract every input control keeps: what the user typed is stored as typed, or
    // refused with this message when the control is left and when the record is saved;
    // "" when the entry can be stored ("20a4" in a number box, "31.02.2024" in a date box,
    // 1.000.000,00 in a money box are not). While it is not, the record keeps the value
    // the control was shown with.
    virtual QString entryerror() const { return QString(); }
    bool readable() const { return entryerror().isEmpty(); }
    // The catalogue's definition of the bound field; nullptr when unbound or unknown.
    const BoField *fielddef() const;
    // Takes the limits of its field in a record handed to it (a composite control that
    // loads its members itself).
    void fitto(const Record &record);
    void setValue(const Value &v) override = 0;
    QChar valueType() const override;
    // The right-click hook: "Menu" while the menu is built (entries may be added to
    // the menu given), then the chosen entry; "" when handled.
    virtual QString action(const QString &what, QMenu *menu = nullptr);
    // A field bound only once the form has started, to the record of the edit module
    // the control sits in: for boxes placed before the module's record is there.
    QString ccontrolsource;
    virtual void afterforminit();

    // Fluent settings of declarations.
    InputControl &must(bool on = true);
    InputControl &check(std::function<bool(InputControl &)> fn);
    InputControl &format(int special);
    InputControl &noValidation();
    // The control takes no default value of the record's defaults when a record is new.
    InputControl &noDefault()
    {
        lsetdefaultvalue = false;
        return *this;
    }

    // Binding: the field of the record the source gives (the module's ds, the caller's
    // record of a sub-edit).
    QString controlsource;
    void bind(std::function<Record *()> source);
    bool isBound() const { return !controlsource.isEmpty() && bool(m_source); }
    Record *boundRecord() const { return isBound() ? m_source() : nullptr; }
    void pull();        // record -> control
    void push();        // control -> record
    void userChanged(); // a change by the user: write through, mark the form edited

    // Focus protocol (called by the controls' focus events through the form).
    virtual void arrived();
    virtual void left();
    void setbackcolor();
    void paintBackground(const QColor &c);

protected:
    QChar fieldType() const;
    // Called each time the bound record is shown, before its value: the control takes
    // its limits (length, range) from the field's width, decimals and nullability.
    virtual void fieldbound(const BoField &def) { (void)def; }
    bool m_loading = false;

private:
    QWidget *m_self;
    std::function<Record *()> m_source;
    std::function<bool(InputControl &)> m_check;
    Value m_pulled; // the field's value when it was last shown
};

// Text box and its kinds.
class xtextbox : public QLineEdit, public InputControl
{
    Q_OBJECT
public:
    explicit xtextbox(const QString &name, QWidget *parent = nullptr);
    Value value() const override;
    QString entryerror() const override;
    void setValue(const Value &v) override;
    void settext(const QString &t) { setValue(Value(t.trimmed())); }
    QString gettext() const { return text().trimmed(); }
    InputControl &maxLen(int n);
    // What the field takes, checked as the user types, pastes or drops: a character
    // that fails `takes`, or one past the box's length, is not entered and `takestext`
    // (else the too-long message) says what the field takes.
    std::function<bool(QChar)> takes;
    QString takestext;
    // A country-code box (letters only); a postcode typed there is refused, not cut.
    void countrycode();
    // A box with a remembered or offered text: entered by key or by click it selects its
    // text, so that typing replaces it.
    void selectonentry()
    {
        m_selectOnEntry = true;
        m_selectOnClick = true;
    }
    // Autotext: an abbreviation typed after "_" and ended by a blank expands into its
    // entry (uiHooks().autotext) while this is on; never in a masked or password box, nor
    // where the entry would not fit whole or holds a character the box does not take.
    bool lautotext = true;

public Q_SLOTS:
    // The clipboard's text in place of the selection; a text the box cannot take whole is
    // refused with the message of a too long entry and the box stays as it was (Qt's own
    // paste would cut it). The edit menu reaches it by its name, Ctrl+V and Shift+Insert
    // by the keys.
    void paste();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // A text field takes the column's width as its maximum length.
    void fieldbound(const BoField &def) override;
    virtual QString display(const Value &v) const;
    // The value of the text; *error receives the message that refuses it ("" when it
    // can be stored).
    virtual Value parse(const QString &text, QString *error) const;
    bool m_firstClick = false;
    bool m_selectOnEntry = false;
    bool m_selectOnClick = false;
    void expandautotext();

private:
    int m_limit = 0;   // the length the box allows; a longer stored value is shown whole
    int m_applied = 0; // the maximum length last set from it
};

class xdatetextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xdatetextbox(const QString &name, QWidget *parent = nullptr);
    bool lnofuturedate = false;
    int nplusyears = 0;
    int nminusyears = 0;
    // An expression giving the date the age is counted to ("date()" for today). When set,
    // the control "lbl" + the name after its first three letters in the box's container
    // shows the whole years from the box's date, in parentheses ("" for 0), at every
    // refresh: a new value, leaving the box, becoming enabled.
    QString ccomparedate;
    bool validate() override;
    void setValue(const Value &v) override;
    void refreshage();
    // The calendar: the date pick dialog on the box's date; a day chosen there is
    // taken as typed. A double click and the context menu's "Kalender" open it.
    void opencalendar();
    QString action(const QString &what, QMenu *menu = nullptr) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    QString display(const Value &v) const override;
    Value parse(const QString &text, QString *error) const override;
};

class xtimetextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xtimetextbox(const QString &name, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    Value parse(const QString &text, QString *error) const override;
};

class xmoneytextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xmoneytextbox(const QString &name, QWidget *parent = nullptr);
    QString action(const QString &what, QMenu *menu) override;

protected:
    QString display(const Value &v) const override;
    Value parse(const QString &text, QString *error) const override;
};

// Password entry: every character shows as "*". Only the salted hash of the entry is
// kept (passwordhex); the entered text itself is never handed on.
class xpasswordtextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xpasswordtextbox(const QString &name, QWidget *parent = nullptr);
    QString passwordhex;
    QString pwkeyhex; // the installation's password salt
    int pwminlength = 4;
    qint64 nusernr = 0;
    int getpwquality(const QString &password) const;

protected:
    void focusOutEvent(QFocusEvent *e) override;
};

class xeditbox : public QPlainTextEdit, public InputControl
{
    Q_OBJECT
public:
    explicit xeditbox(const QString &name, QWidget *parent = nullptr);
    Value value() const override;
    void setValue(const Value &v) override;
    // Over a text column of fixed width a longer text is refused, not cut.
    QString entryerror() const override;
    bool ldisablefocuscolor = false;
    int nlastselstart = 0;
    int nlastsellength = 0;
    // Autotext as in the text box: "_", an abbreviation and a blank typed expand into the
    // entry (uiHooks().autotext) while this is on.
    bool lautotext = true;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void fieldbound(const BoField &def) override;

private:
    void expandautotext();
    int m_limit = 0; // the column's width; 0 for a memo
    bool m_expanding = false;
};

// The memo editor dialog and the text-block pick dialog are uiHooks().memoBoxEditor and
// textBlockPicker, installed by the dialogs module; without them the boxes open nothing.

// A memo edit box: F3 or a double click opens the memo editor with the title "Text".
class xmemotextbox : public xeditbox
{
    Q_OBJECT
public:
    explicit xmemotextbox(const QString &name, QWidget *parent = nullptr);
    QString ctitle = QStringLiteral("Text");
    // Opens the memo editor; a confirmed change is taken and marks the form edited.
    void openeditor();
    QString enclosingBoxName() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// A borderless container of an edit box and a narrow "..." button (no tab stop) that
// opens the memo editor with the container's caption as title. Its stored default
// input value is kept under the container's name.
class xmemoeditbox : public QFrame
{
    Q_OBJECT
public:
    xmemoeditbox(const QString &name, const QString &caption, QWidget *parent = nullptr);
    QString caption;
    xmemotextbox *Text;
    QPushButton *cmdEdit;
    void settext(const QString &t) { Text->setValue(Value(t.trimmed())); }
    QString gettext() const { return Text->value().toString().trimmed(); }
};

// The text-block box: an edit box, "..." (memo editor) and a pick button for the text
// blocks of its group (cctrlid in upper case), inserted by cinsertmode.
class xedittextbs : public QFrame
{
    Q_OBJECT
public:
    xedittextbs(const QString &name, const QString &cctrlid = QStringLiteral("TextBS"),
                QWidget *parent = nullptr);
    QString cctrlid;
    QString ccaption;
    QString cinsertmode = QStringLiteral("E");
    bool lmultiselect = false;
    bool ljustpick = false;
    bool ljustedit = false;
    bool lautotext = false;
    // Insert at the place the box was left (the program option, read at creation).
    bool inserttextbsatprompt = false;
    xmemotextbox *Text;
    QPushButton *cmdEdit;
    QPushButton *cmdPick;

    QString group() const { return cctrlid.toUpper(); }
    // Picks text blocks (only when the form allows editing) and inserts them.
    void pick();
    // Inserts the given blocks' texts by the insert mode and marks the form edited.
    void insertblocks(const QStringList &texts);
    void applyLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_expanding = false;
};

// The change-history indicator: visible only while the change log is on. A click shows
// the log of its type (ctypekey) or else the history of the record its edit module edits.
class xlogindicator : public QLabel
{
    Q_OBJECT
public:
    explicit xlogindicator(QWidget *parent = nullptr);
    QString ctypekey;
    QString ctitle;
    // Shows the history; returns what was shown ("log:<type>" or the page's file).
    QString onshowlog();
    // A type's entries are shown by uiHooks().typeLogViewer (the application's log view).

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

class xcheckbox : public QCheckBox, public InputControl
{
    Q_OBJECT
public:
    explicit xcheckbox(const QString &name, const QString &caption, QWidget *parent = nullptr);
    Value value() const override { return Value(isChecked()); }
    void setValue(const Value &v) override;
    void arrived() override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
};

class xspinner : public QSpinBox, public InputControl
{
    Q_OBJECT
public:
    explicit xspinner(const QString &name, QWidget *parent = nullptr);
    Value value() const override { return Value(qint64(QSpinBox::value())); }
    void setValue(const Value &v) override;
    QString entryerror() const override;
    void left() override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // The range of a bound whole-number field is the field's: all of a 32-bit integer,
    // or the places of a number column, the sign taking one.
    void fieldbound(const BoField &def) override;
};

// Choices of a few fixed values; the value is the number of the chosen button (1...).
// It takes no part in the deferred validation.
class xoptiongroup : public QGroupBox, public InputControl
{
    Q_OBJECT
public:
    xoptiongroup(const QString &name, const QStringList &captions, QWidget *parent = nullptr);
    Value value() const override;
    void setValue(const Value &v) override;

private:
    QList<QRadioButton *> m_buttons;
};

// A combo of fixed (value, text) rows, bound to a field. A value is found by exact
// comparison only, and a bound value that no row has is kept as an extra row, so that
// neither "Dr" next to a row "Dr. med." nor an unlisted value is lost or changed.
class xcombobox : public QComboBox, public InputControl
{
    Q_OBJECT
public:
    explicit xcombobox(const QString &name, QWidget *parent = nullptr);
    void setRows(const QList<QPair<Value, QString>> &rows);
    Value value() const override;
    void setValue(const Value &v) override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int findValue(const Value &v) const;
};

// Labels, buttons, containers and page frames.
class xlabel : public QLabel
{
    Q_OBJECT
public:
    explicit xlabel(const QString &caption = QStringLiteral("Label1"), QWidget *parent = nullptr);
};
class xfieldlabel : public xlabel
{
    Q_OBJECT
public:
    using xlabel::xlabel;
};
class xgrouplabel : public xlabel
{
    Q_OBJECT
public:
    explicit xgrouplabel(const QString &caption = QStringLiteral("Gruppe"), QWidget *parent = nullptr);
};

// A command button: receiving the focus validates the pending control (a refusal
// swallows the click), leaving clears it; cancel buttons switch validation off.
class xbutton : public QPushButton
{
    Q_OBJECT
public:
    explicit xbutton(const QString &name, const QString &caption = QStringLiteral("Button"),
                     QWidget *parent = nullptr);
    bool validateenabled = true;
};

class xinputheader : public QFrame
{
    Q_OBJECT
public:
    explicit xinputheader(const QString &caption = QStringLiteral("Gruppe"), QWidget *parent = nullptr);
    xgrouplabel *lbl;
};
class xinputcontainer : public QFrame
{
    Q_OBJECT
public:
    explicit xinputcontainer(QWidget *parent = nullptr);
};
class xselectcontainer : public QFrame
{
    Q_OBJECT
public:
    explicit xselectcontainer(QWidget *parent = nullptr);
};
// Tabbed pages whose active tab caption shows in bold.
class xpageframe : public QTabWidget
{
    Q_OBJECT
public:
    explicit xpageframe(QWidget *parent = nullptr);
};
class xinputpageframe : public QTabWidget
{
    Q_OBJECT
public:
    explicit xinputpageframe(QWidget *parent = nullptr);
};

// The input control of a widget, nullptr when it is none.
InputControl *inputControlOf(QObject *o);

// A combo box or spinner turns only under the focus: it takes the focus by tab and click
// (not by the wheel), and a wheel turned over it unfocused scrolls what holds it instead.
// The first call puts the rule on every combo and spin box of the application.
void ignoreWheelUnlessFocused(QWidget *w);

} // namespace kita
