#pragma once

#include "ui/criteria.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/selectmodul.h"

#include <QList>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QFrame;
class QVBoxLayout;
class QPushButton;

namespace kita {

class xcommandpanelbase;
class xdatetextbox;
class xselectlistmodul;
class xselectareacombobox;
class xselectareatab;
class xtextbox;

// A criterion of a search form as its declaration holds it: the widget in the select
// area and the criterion behind it. The setters return it for the next one.
struct SelectCriterion
{
    SelectCriterion() = default;
    // A plain widget in a row of criteria.
    SelectCriterion(QWidget *w) : widget(w) {}
    QWidget *widget = nullptr;
    xcriterion *criterion = nullptr;

    // A text: the field begins with the entry, or contains it.
    SelectCriterion &beginsWith();
    SelectCriterion &like();
    // The field (several separated by ";" are alternatives) and its type.
    SelectCriterion &field(const QString &field, const QString &type = QString());
    // The length a text box takes; the tooltip of the widget.
    SelectCriterion &maxLength(int n);
    SelectCriterion &tip(const QString &text);
    // A period without the preset periods before it.
    SelectCriterion &withoutPresets();
    // The widget, or the part of it of that name.
    template <class W> W *as(const QString &part = QString()) const
    {
        if (!widget)
            return nullptr;
        if (part.isEmpty())
            if (W *w = qobject_cast<W *>(widget))
                return w;
        return widget->findChild<W *>(part);
    }
};

// A search form: the criteria area (select module), the result list and the command
// panel at the right. As a pick form (lpick) it is modal and hands back the key of the
// chosen row (ureturnvalue, empty text when cancelled).
class xselectform : public xform
{
    Q_OBJECT

public:
    xselectform(const QString &name, const QString &listId, bool pick = false, QWidget *parent = nullptr);
    ~xselectform() override;

    xselectmodul sm;
    xselectlistmodul *slm = nullptr;
    // The search panel (xcommandpanel), or the pick panel (xpickcommandpanel).
    xcommandpanelbase *cmp = nullptr;
    QString clistid;
    bool lpick = false;
    // Pick form: hand back the name of a cursor of all marked keys ("C_"..., fields c_id
    // and c_sel; empty text when nothing is marked) instead of one key.
    bool lmultiselect = false;
    bool linitialselect = false;
    bool lrefreshonactive = false;   // search again whenever the form is activated
    bool lignorenextrefresh = false; // skip that once
    // The refresh on activation: search again, keep the top row and the current key.
    void refreshonactive();

    // Criteria as the form declares them, in tab order. Each add places its widget in the
    // select area on a row of its own, unless row() takes it beside others; the field
    // comes from the name unless one is given. The value returned sets how it compares.
    //
    // A widget with its criterion: pull copies the widget's entry into the criterion
    // before each search, clear empties the widget on a reset (the criterion is reset
    // by the select module). An empty caption lets the widget take the whole row.
    SelectCriterion addCriterion(QWidget *widget, const QString &caption,
                                 std::unique_ptr<xcriterion> criterion, std::function<void()> pull,
                                 std::function<void()> clear);
    // A criterion widget that keeps its own criterion and reads itself at each search
    // (quick combos, search patterns, the condition box, the multi-value selector).
    SelectCriterion addCriterion(QWidget *widget, const QString &caption, xcriterion *criterion);
    // A criterion of functions over the widget: where adds its share (bound values only)
    // and says whether it did, isEmpty whether the widget holds nothing; clear empties
    // it on a reset (default: a text box is emptied, a combo box chooses nothing).
    SelectCriterion addCriterion(QWidget *widget, const QString &caption,
                                 std::function<bool(xdatareader &)> where, std::function<bool()> isEmpty,
                                 std::function<void()> clear = {});
    // A text box: the field equals the entry (with the user's "*" and "?" as wildcards).
    SelectCriterion addText(const QString &name, const QString &caption, const QString &field = QString());
    // A text box read by a criterion of its own kind (one with a member text).
    template <class C>
    SelectCriterion addText(const QString &name, const QString &caption, std::unique_ptr<C> criterion)
    {
        xtextbox *box = newTextBox(name);
        C *c = criterion.get();
        return addCriterion(
            box, caption, std::move(criterion), [c, box] { c->text = box->text(); }, [box] { box->clear(); });
    }
    // Characteristic items separated by ";" in a text box, each searched in the field
    // with its delimiters.
    SelectCriterion addItems(const QString &name, const QString &caption, const QString &field);
    // A stored search pattern of the pattern group ctrlid; its condition is compiled by
    // the criterion conditioncriterion makes, else by the program's condition compiler.
    SelectCriterion addPattern(const QString &name, const QString &caption, const QString &ctrlid);
    // From and to date, with the preset periods before them (Didi years on request).
    SelectCriterion addPeriod(const QString &name, const QString &caption, bool kitajahre = false);
    // An age from ... to years at the key date over a birth-date field.
    SelectCriterion addYears(const QString &name, const QString &caption, const QString &field);
    // A universal combo: rows from the combo definition of its id (from the name, or given).
    SelectCriterion addCombo(const QString &name, const QString &caption, const QString &comboId = QString());
    // A fixed choice of values: the field equals the chosen one's value.
    SelectCriterion addValues(const QString &name, const QString &caption, const QString &field,
                              const QList<QPair<Value, QString>> &rows);
    // A choice of the program definitions (group "sbc", key sbcKey): caption and
    // condition per entry. The chosen entry's condition is compiled at each search by
    // the criterion conditioncriterion makes (default: the program's condition compiler).
    SelectCriterion addChoice(const QString &name, const QString &caption, const QString &sbcKey);
    std::function<std::unique_ptr<xselectvarcriterion>(const QString &name)> conditioncriterion;
    // The "Suchbereich" box (areas of the definition cid, default the list id), with tabs
    // over the list on request. With lselectonitemchange a change shows the area's view
    // and searches.
    xselectareacombobox *addArea(const QString &cid = QString(), bool tabs = false);
    // "Stichtag": the key date that the list definitions and areas read ({refdate}), no
    // criterion of its own; today at the start and after "Neue Suche". Before each search
    // it becomes the public key date and the business objects' reference date.
    SelectCriterion addKeyDate();
    // "Stichtag" from "bis" to: the key date with the end of a key-date range, empty
    // after "Neue Suche" (then the range is the key date alone).
    SelectCriterion addKeyDates(const QString &from = QStringLiteral("txtStichtag"),
                                const QString &to = QStringLiteral("txtStichtagBis"));
    // Puts criteria (and plain widgets, such as a switch or a note) side by side on one
    // row: the first one's caption in front of the row, each further one's before it; a
    // criterion without caption stands right beside the one before.
    void row(const QList<SelectCriterion> &criteria);
    // The key date entered, today when the box is empty; the end of the range, the key
    // date when none is entered.
    QDate keydate() const;
    QDate keydateto() const;
    xdatetextbox *txtStichtag = nullptr;
    xdatetextbox *txtStichtagBis = nullptr;
    xselectareacombobox *cboSuchbereich = nullptr;
    xselectareatab *smTabs = nullptr;

    // Defines the list, resets the criteria and disables the row buttons; false when
    // the user lacks the right or the list is undefined.
    bool Init(bool skipAfterInit = false) override;
    bool search() override;
    // The list's printing: the report, serial letter, labels or e-mail addresses.
    void reports(const QString &kind = QString()) override;
    // The standard toolbar offers printing and the search while the form is in front;
    // a form that was behind another one searches again (lrefreshonactive).
    void Activate() override;
    void Deactivate() override;
    // Clears the criteria (their widgets too), then shows all the search area allows.
    bool selectall();
    void reset();
    void setbuttons(bool selected);
    // Pick form: the key of the current row as text (or the key cursor); closes the form.
    virtual void pick();

    // The panel's buttons (those the form's kind has; the others stay null).
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdNewSearch = nullptr;
    QPushButton *cmdAll = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDsEdit = nullptr;
    QPushButton *cmdDsDelete = nullptr;
    QPushButton *cmdDsPrint = nullptr;
    QPushButton *cmdDsPick = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    // The window's activation reaches a form inside a window as this event.
    bool event(QEvent *event) override;

private:
    struct Binding
    {
        std::unique_ptr<xcriterion> owned;
        xcriterion *criterion = nullptr;
        std::function<void()> pull; // widget -> criterion
        std::function<void()> clear;
        QWidget *widget = nullptr;
        QString caption;
        bool placed = false;
    };
    static xtextbox *newTextBox(const QString &name);
    static void clearWidget(QWidget *w);
    Binding *bindingOf(QWidget *w) const;
    // The criteria not yet placed get a row each (those a row takes excepted).
    void placeRows(const QList<QWidget *> &except = {});
    QList<Binding *> m_bindings;
    QFrame *m_area = nullptr;
    QFormLayout *m_criteria = nullptr;
    QVBoxLayout *m_left = nullptr;
    // A search that does not ask about missing criteria (the opening and refresh searches).
    void searchwithoutquestion();
    // The refresh on activation, once the form has been behind another one since.
    void refreshifdue();
    bool m_refreshdue = false;
};

} // namespace kita
