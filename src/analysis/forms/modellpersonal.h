#pragma once

#include <QString>

class QWidget;

namespace kita {

class emanalyse;
class xbutton;
class xctgrid;

// The staff page of the model editor: the model's staff lines month by month.
class modellpersonal
{
public:
    modellpersonal(emanalyse &editor, QWidget *page);

    xctgrid *ctgPE = nullptr; // staff
    xbutton *cmdAddPerson = nullptr;

    void initpersonalgrid();
    void fillpersonalgrid();
    void personalchanged(int row, int column);
    void addperson();
    // Input is taken only while the model may be changed.
    void seteditable(bool editable);

private:
    emanalyse &m_em;
    bool m_filling = false;
};

} // namespace kita
