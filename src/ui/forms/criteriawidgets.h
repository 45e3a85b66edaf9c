#pragma once

#include "ui/criteria.h"
#include "ui/forms/controls.h"

#include <QFrame>
#include <functional>
#include <memory>

class QPushButton;

namespace kita {

class xuniversalcombobox;

// The picker of stored search patterns is uiHooks().searchPatternPicker, installed by
// the text-block dialog; without one the pick button opens nothing.

// A stored search pattern: a text-block box with only its pick button. The chosen
// block's name is shown, its text is the condition (compiled before the search).
class xselectvar : public xedittextbs
{
    Q_OBJECT
public:
    explicit xselectvar(const QString &name, QWidget *parent = nullptr);
    ~xselectvar() override;

    QString cwhere;
    QString cwherejoin;

    // The criterion for the select module; it reads the box at each search and empties
    // it on a reset.
    xselectvarcriterion *criterion() const { return m_criterion.get(); }
    // Opens the picker of the group (upper case) with the caption "Auswahlmuster auswählen".
    void pickpattern();
    // Takes block n: its text becomes cwhere, its name is shown; the form is marked changed.
    void setpattern(qint64 n);
    void reset();

private:
    std::unique_ptr<xselectvarcriterion> m_criterion;
};

// A complete condition typed by the user.
class xsstrtextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xsstrtextbox(const QString &name, QWidget *parent = nullptr);
    ~xsstrtextbox() override;
    QString cwherejoin;
    xsstrcriterion *criterion() const { return m_criterion.get(); }

private:
    std::unique_ptr<xsstrcriterion> m_criterion;
};

// One value from a combo box, or several values picked in a dialog: the button "..."
// switches between the combo box and a text box filled from the dialog.
class xmultiplevalueselector : public QFrame
{
    Q_OBJECT
public:
    // comboId names the combo definition of cboItems ("gr"). The field comes from the
    // name as for combo boxes ("mvsNaGrunr_gr" -> a.Grunr).
    xmultiplevalueselector(const QString &name, const QString &comboId, QWidget *parent = nullptr);
    ~xmultiplevalueselector() override;

    QString ccaption;    // the name of the values ("Gruppen")
    QString cdataparams; // the dialog's list: "data id#table part#fields#order#condition"
    xuniversalcombobox *cboItems;
    xtextbox *txtItems;
    QPushButton *cmdSelect;

    xmultivaluecriterion *criterion() const { return m_criterion.get(); }
    bool textmode() const;
    // The button: from the combo box to the dialog's values, or back.
    void switchmode();
    void reset();

private:
    std::unique_ptr<xmultivaluecriterion> m_criterion;
};

} // namespace kita
