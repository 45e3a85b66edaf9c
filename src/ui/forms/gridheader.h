#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QWidget;

namespace kita {

class cboselectgruppe;
class cboselectmanbereich;
class xbutton;
class xdatetextbox;

// Builds the header row of a planning grid from left to right: the week arrows around
// the title, the key date with its refresh button, and the group, area and staff
// pickers, in the order the form asks for them. The widgets go into the given row and
// belong to the form; the form wires their changes.
class GridHeader
{
public:
    GridHeader(QWidget *form, QBoxLayout *row) : m_form(form), m_row(row) {}

    // "<", a bold title, ">": the arrows call step with -7 and 7 days.
    QLabel *weekarrows(const std::function<void(int)> &step);
    // The label "Stichtag" and the date box txtStichtag.
    xdatetextbox *keydate(int maxwidth = 0);
    // A button "Aktualisieren" of the given name.
    xbutton *refresh(const QString &name, const std::function<void()> &clicked);
    // The groups cboGruppe of the kinds in types (as cboselectgruppe filters them), after a
    // caption when one is given; archived groups left out.
    cboselectgruppe *group(const QString &types, const QString &caption = QString());
    // The areas cboBereich, shown only for a client that works by areas.
    cboselectmanbereich *area();
    // The staff box cboMitarbeiter; the form fills it.
    QComboBox *staff(int minwidth = 180);
    void caption(const QString &text);
    void spacing(int pixels);
    void stretch();

private:
    QWidget *m_form;
    QBoxLayout *m_row;
};

} // namespace kita
