#pragma once

#include "ui/criteria.h"
#include "ui/forms/xform.h"
#include "ui/selectmodul.h"

#include <QList>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;

namespace kita {

class xselectlistmodul;
class xselectareacombobox;
class xselectareatab;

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
    QString clistid;
    bool lpick = false;
    bool linitialselect = false;
    bool lrefreshonactive = false;   // search again whenever the form is activated
    bool lignorenextrefresh = false; // skip that once
    // The refresh on activation: search again, keep the top row and the current key.
    void refreshonactive();

    // Criteria placed in the select area, in tab order; the field comes from the name.
    QLineEdit *addText(const QString &name, const QString &caption, bool beginsWith = false,
                       bool contains = false);
    // From and to date, with the preset periods before them (Didi years on request).
    QPair<QLineEdit *, QLineEdit *> addPeriod(const QString &name, const QString &caption,
                                              bool kitajahre = false);
    // A universal combo: rows from the combo definition of its id (from the name, or given).
    QComboBox *addCombo(const QString &name, const QString &caption, const QString &comboId = QString());
    // The "Suchbereich" box (areas of the definition cid, default the list id), with tabs
    // over the list on request. With lselectonitemchange a change shows the area's view
    // and searches.
    xselectareacombobox *addArea(const QString &cid = QString(), bool tabs = false);
    xselectareacombobox *cboSuchbereich = nullptr;
    xselectareatab *smTabs = nullptr;

    // Defines the list, resets the criteria and disables the row buttons; false when
    // the user lacks the right or the list is undefined.
    bool Init(bool skipAfterInit = false) override;
    bool search();
    void reset();
    void setbuttons(bool selected);
    // Pick form: the key of the current row as text; closes the form.
    void pick();

    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdNewSearch = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDsEdit = nullptr;
    QPushButton *cmdDsDelete = nullptr;
    QPushButton *cmdDsPick = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;

private:
    struct Binding
    {
        std::unique_ptr<xcriterion> criterion;
        std::function<void()> pull; // widget -> criterion
        std::function<void()> clear;
    };
    QList<Binding *> m_bindings;
    QFormLayout *m_criteria = nullptr;
    QVBoxLayout *m_left = nullptr;
};

} // namespace kita
