#pragma once

#include "ui/forms/controls.h"

#include <QGridLayout>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;

namespace kita {

class xlistmodul;
class xpageframe;
class xuniversalcombobox;
class SettingControl;
struct FieldDef;
struct SettingDef;

// A command button of a button row. The caption carries its access key
// ("&Speichern"); with a right letter the button is disabled (or hidden) when the
// form opens and the user lacks that right of the form's module; a cancel button
// takes no part in the deferred validation; a button at the left stands before the
// row's gap.
struct ButtonDef
{
    QString name;
    QString caption;
    QChar right = QChar();
    bool cancel = false;
    bool left = false;
    bool hideWithoutRight = false;
    QString tip = QString();
};

// The properties under which a row's button carries its right letter and whether it hides
// without the right, for the form's opening to apply (applyButtonRights, xform.h).
inline constexpr char kButtonRightProperty[] = "kitaRight";
inline constexpr char kButtonHideWithoutRightProperty[] = "kitaHideWithoutRight";

// How a button row stands: across with the gap as the buttons say, across and
// centred, or down as a column (the buttons "at the left" at the top).
enum class ButtonRowShape { Row, Centred, Column };

// Lays a row of buttons into a box layout; the buttons in the order given, the
// gap before the first that is not at the left (at the end when all are).
QList<xbutton *> addButtonRow(QBoxLayout *layout, QWidget *parent, const QList<ButtonDef> &buttons,
                              ButtonRowShape shape = ButtonRowShape::Row);

// A caption goes with the field it stands for: hiding the field (or its row of fields)
// hides the caption, showing it shows the caption again.
void captionFollows(QWidget *field, QWidget *caption);

// The OK/Abbrechen row of a dialog, after the buttons given before it (a button
// at the left stands before the gap). Enter presses the focused button of the row,
// else OK, the default button; Abbrechen takes no part in the deferred validation.
struct OkCancelRow
{
    ButtonDef ok = {QStringLiteral("cmdOK"), QStringLiteral("OK")};
    ButtonDef cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true};
    QList<ButtonDef> before = {};
    ButtonRowShape shape = ButtonRowShape::Row;
};
struct OkCancel
{
    xbutton *ok;
    xbutton *cancel;
    // Every button of the row, in the order given.
    QList<xbutton *> row;
};
OkCancel addOkCancel(QBoxLayout *layout, QWidget *dialog, const OkCancelRow &row = {});

// The head of a step-by-step assistant, added to its layout: the step line
// (`lblSchritt`), the step's title in a larger bold font (`lblTitel`) and the stacked
// pages below them, which take the room left.
struct AssistantHead
{
    QLabel *step;
    QLabel *title;
    QStackedWidget *pages;
};
AssistantHead addAssistantHead(QBoxLayout *layout, QWidget *parent);

// A part of a row: a widget with its stretch, or a plain text.
struct RowPart
{
    RowPart(QWidget *w, int stretch = 0) : widget(w), stretch(stretch) {}
    RowPart(const QString &text) : text(text) {}
    QWidget *widget = nullptr;
    QString text;
    int stretch = 0;
};

// A date box with the age in whole years beside it.
struct DateWithAge
{
    xdatetextbox *date;
    QLabel *age;
};

// Declares a form's fields row by row: a caption in front of each field, headers
// between groups, columns side by side and pages (tabs). Every control takes its
// name as object name (its caption "lbl" for the prefix: txtName, lblName) and the
// field it is bound to; the edit module binds them to
// its record when the form opens. Given a catalogue table, field() chooses the
// control and its width from the field's letter and width. The rows go into the
// container's grid, or a new grid at the end of its box layout.
class FormBuilder
{
public:
    explicit FormBuilder(QWidget *container, const QString &table = QString());

    FormBuilder &header(const QString &caption);
    // The control of the table's field: C text box of the field's length, X text
    // box, M memo, N number box, I spinner, Y money box, D date box, T date-time
    // (read-only: the system stamps those), L check box.
    InputControl &field(const QString &name, const QString &caption, const QString &field);
    xtextbox &text(const QString &name, const QString &caption, const QString &field);
    xdatetextbox &date(const QString &name, const QString &caption, const QString &field);
    xtimetextbox &time(const QString &name, const QString &caption, const QString &field);
    xmoneytextbox &money(const QString &name, const QString &caption, const QString &field);
    // A memo of the given height in lines (0: as the layout gives).
    xeditbox &memo(const QString &name, const QString &caption, const QString &field, int lines = 0);
    xcheckbox &check(const QString &name, const QString &caption, const QString &field);
    xspinner &spinner(const QString &name, const QString &caption, const QString &field);
    xcombobox &combo(const QString &name, const QString &caption, const QString &field,
                     const QList<QPair<Value, QString>> &rows);
    xoptiongroup &options(const QString &name, const QString &caption, const QString &field,
                          const QStringList &captions);
    // A mandatory field: the mandatory colour, and an empty value is refused with
    // the message when the control is left and when the record is saved.
    InputControl &required(InputControl &control, const QString &message);
    // The control of a setting, by its type: made, loaded and stored by the form's
    // SettingPanel (ui/forms/settingcontrols.h), which also gives it to the change log.
    SettingControl &setting(const SettingDef &def);
    // Any widget over the full width (detail lists, buttons).
    template <class W> W &add(W *w)
    {
        m_grid->addWidget(w, m_row++, m_col, 1, 2);
        return *w;
    }
    // A widget with a caption in front.
    template <class W> W &field(const QString &caption, W *w)
    {
        place(caption, w);
        return *w;
    }
    // A row of buttons over the full width.
    QList<xbutton *> buttons(const QList<ButtonDef> &buttons);
    // Parts side by side in one row, named name, behind the caption (over the full
    // width without one); the caption leads to the first part and is named after it.
    QWidget &row(const QString &caption, const QList<RowPart> &parts, const QString &name = QString());
    // A control with small buttons right beside it, behind the caption (named after the
    // control and leading to it; over the full width without one); the row is named name
    // ("ct" and the control's name after its prefix when none is given).
    QList<xbutton *> withButtons(const QString &caption, QWidget *control, const QList<ButtonDef> &buttons,
                                 const QString &name = QString());
    // A header bar with the change-log indicator of the record at its right.
    xinputheader &logHeader(const QString &caption, const QString &name = QString());
    // A read-only table over the full width under the headers, at least lines high; it
    // takes the room the rows leave.
    QTableWidget &table(const QString &name, const QStringList &headers, int lines);
    // A read-only notice in red over the full width, lines high, hidden until the form
    // has something to say (a conflict of periods).
    QPlainTextEdit &notice(const QString &name, int lines);
    // A text the form sets (a state, a sum) over the full width.
    QLabel &label(const QString &name, const QString &text = QString());
    // The date box of the field with the age beside it ("lbl" + the name after its prefix
    // + "Alter" unless named); the form sets the age's text when the date changes.
    DateWithAge dateWithAge(const QString &name, const QString &caption, const QString &field,
                            const QString &ageName = QString());
    // A text with the text blocks of a group: lines high (0: as the layout gives), a
    // one-line text with the pick button only; the insert mode says where picked blocks
    // go (xedittextbs).
    xedittextbs &textBlocks(const QString &name, const QString &caption, const QString &field,
                            const QString &group, int lines = 1,
                            const QString &insertMode = QStringLiteral("R"));
    // A list of the program's combo definitions (combo id), bound to the field of the
    // records of the builder's data id.
    xuniversalcombobox &combo(const QString &name, const QString &caption, const QString &field,
                              const QString &comboId);
    // The data id the lists of combo definitions bind to (all records without one).
    FormBuilder &dataId(const QString &id);
    // A block beside the rows so far, over their full height, so that its own rows do not
    // stretch them: the builder of its rows.
    FormBuilder side(const QString &name);
    // Unplaced parts for row() and withButtons(): a control bound to the field, a label.
    template <class C> C *control(const QString &name, const QString &field = QString())
    {
        auto *c = new C(name, m_container);
        c->controlsource = field;
        return c;
    }
    QLabel *newLabel(const QString &name, const QString &text = QString());
    xedittextbs *newTextBlocks(const QString &name, const QString &field, const QString &group, int lines = 1,
                               const QString &insertMode = QStringLiteral("R"));
    xuniversalcombobox *newCombo(const QString &name, const QString &field, const QString &comboId);
    QWidget *container() const { return m_container; }
    // The rows that follow start a new column at the right, at the top.
    FormBuilder &column();
    // The rows that follow go on a new page (tab) of the page frame at this place;
    // endPages() goes on below the page frame.
    FormBuilder &page(const QString &caption, const QString &name = QString());
    FormBuilder &endPages();
    xpageframe *pages() const { return m_pages; }
    // Fills the rest of the space, so the rows stay at the top.
    void stretch();

private:
    void place(const QString &caption, QWidget *w);
    void useGrid(QWidget *container, QGridLayout *grid);
    const FieldDef *fieldDef(const QString &field) const;
    QString m_table;
    QString m_dataId;
    QWidget *m_container;
    QGridLayout *m_grid;
    int m_row = 0;
    int m_col = 0;
    int m_rows = 0; // rows of the columns so far
    // The place the page frame stands in.
    QWidget *m_outerContainer = nullptr;
    QGridLayout *m_outerGrid = nullptr;
    int m_outerRow = 0;
    int m_outerCol = 0;
    int m_outerRows = 0;
    xpageframe *m_pages = nullptr;
};

// True when every control inside the widget holds an entry it can store and every
// mandatory one has a value; else the first such control's message is shown, it takes
// the focus and the result is false.
bool requiredFilled(QWidget *scope);

} // namespace kita
