#pragma once

#include "ui/criteria.h"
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

    // Places a criterion widget in the select area, in tab order, with its criterion:
    // pull copies the widget's entry into the criterion before each search, clear empties
    // the widget on a reset (the criterion is reset by the select module). An empty
    // caption lets the widget take the whole row. Returns the criterion.
    xcriterion *addCriterion(QWidget *widget, const QString &caption, std::unique_ptr<xcriterion> criterion,
                             std::function<void()> pull, std::function<void()> clear);
    // A criterion widget that keeps its own criterion and reads itself at each search
    // (quick combos, search patterns, the condition box, the multi-value selector).
    xcriterion *addCriterion(QWidget *widget, const QString &caption, xcriterion *criterion);

    // Criteria placed in the select area, in tab order; the field comes from the name.
    xtextbox *addText(const QString &name, const QString &caption, bool beginsWith = false,
                      bool contains = false);
    // From and to date, with the preset periods before them (Didi years on request).
    QPair<xdatetextbox *, xdatetextbox *> addPeriod(const QString &name, const QString &caption,
                                                    bool kitajahre = false);
    // A universal combo: rows from the combo definition of its id (from the name, or given).
    QComboBox *addCombo(const QString &name, const QString &caption, const QString &comboId = QString());
    // The "Suchbereich" box (areas of the definition cid, default the list id), with tabs
    // over the list on request. With lselectonitemchange a change shows the area's view
    // and searches.
    xselectareacombobox *addArea(const QString &cid = QString(), bool tabs = false);
    // "Stichtag": the key date that the list definitions and areas read ({refdate}), no
    // criterion of its own; today at the start and after "Neue Suche". Before each search
    // it becomes the public key date and the business objects' reference date.
    xdatetextbox *addKeyDate();
    // The key date entered, today when the box is empty.
    QDate keydate() const;
    xdatetextbox *txtStichtag = nullptr;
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
    };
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
