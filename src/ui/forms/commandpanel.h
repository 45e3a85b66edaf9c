#pragma once

#include <QFrame>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace kita {

class xform;
class xselectlistmodul;
class xselectform;

// The buttons at the right edge of a list or pick form. A button whose name has "Ds" as
// its fourth and fifth characters needs a current entry of the list.
class xcommandpanelbase : public QFrame
{
    Q_OBJECT
public:
    explicit xcommandpanelbase(QWidget *parent = nullptr);
    QPushButton *addbutton(const QString &name, const QString &caption, const QString &tooltip = QString());
    // Enables the "Ds" buttons exactly when an entry is selected; rights then may only
    // disable (the rights check answers per button name).
    void setbuttons(bool selected);
    std::function<bool(const QString &buttonName)> rightFor;
    // The panels' rights: cmdNew needs the form's right "n", cmdDsEdit "v", cmdDsDelete
    // "d", the print buttons "p" (asked without a message).
    void userightsof(xform *form);
    // The lowest bottom edge of the buttons (the form's minimal height follows it).
    int getbuttonheight() const;

protected:
    // Hook after the enabling rule (the search panel's print-favourite button).
    virtual void afterbuttons() {}
    QVBoxLayout *m_lay = nullptr;
};

// Whether a button name follows the "Ds" rule.
bool needsSelectedEntry(const QString &buttonName);

// The list form's panel: new, edit, delete, print and close, bound to the list module.
class xlistcommandpanel : public xcommandpanelbase
{
    Q_OBJECT
public:
    xlistcommandpanel(xselectlistmodul *slm, QWidget *parent = nullptr);
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDsEdit = nullptr;
    QPushButton *cmdDsDelete = nullptr;
    QPushButton *cmdDsPrint = nullptr;
    QPushButton *cmdClose = nullptr;
};

// The search form's panel: search (a right click shows the statement), new search, all
// (hidden), edit, new, delete, print with its favourites, close. Rights: "n" new, "v"
// edit, "d" delete, "p" both print buttons.
class xcommandpanel : public xcommandpanelbase
{
    Q_OBJECT
public:
    explicit xcommandpanel(xselectform *form);
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdNewSearch = nullptr;
    QPushButton *cmdAll = nullptr;
    QPushButton *cmdDsEdit = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDsDelete = nullptr;
    QPushButton *cmdDsPrint = nullptr;
    QPushButton *cmdDsPrintFavorit = nullptr;
    QPushButton *cmdClose = nullptr;
    // The application's print version; above 1 the favourites button shows beside print.
    int nprintversion = 2;

protected:
    void afterbuttons() override;
};

// The pick form's panel: take over, search (a right click shows the statement), new
// search, print and cancel. The panel's default button is cmdDsPick; the pick form
// makes cmdSearch the default so that Enter in a criterion searches.
class xpickcommandpanel : public xcommandpanelbase
{
    Q_OBJECT
public:
    explicit xpickcommandpanel(xselectform *form);
    QPushButton *cmdDsPick = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdNewSearch = nullptr;
    QPushButton *cmdDsPrint = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace kita
