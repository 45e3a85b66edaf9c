#pragma once

#include <QFrame>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace kita {

class xselectlistmodul;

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

protected:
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

} // namespace kita
