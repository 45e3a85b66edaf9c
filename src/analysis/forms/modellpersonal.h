#pragma once

#include <QSet>
#include <QString>

class QWidget;

namespace kita {

class emanalyse;
class xbutton;
class xctgrid;

// The staff page of the model editor ("Personalstunden"): above, one row per staff line
// with its weekly hours per month (where payroll data are kept also the payroll's hours
// and the staff costs); below, what they mean against the legal minimums, the staffing
// key, the skilled-staff quota, the user's targets and the state funding. A month's
// qualification is the style of its cell, so a refill shows it again from the line.
class modellpersonal
{
public:
    modellpersonal(emanalyse &editor, QWidget *page);

    xctgrid *ctgPE = nullptr; // staff
    xctgrid *ctgPS = nullptr; // staff results
    xbutton *cmdAddPerson = nullptr, *cmdCopyPerson = nullptr, *cmdSelectPerson = nullptr;
    // The year value of the staffing key counts the holiday bookings.
    bool lincludeferien = true;

    void initpersonalgrid();
    void fillpersonalgrid();
    // A cell of the staff grid left: its month (or the name) taken into the line.
    void perschanged(int row, int column);
    void refreshpersonalcell(int row, int column);
    void refreshpersonalrow(int row);
    // The cell takes its left neighbour's text and qualification (Shift with Right).
    void perscopycell(int row, int column);
    // With lmore the dialog for planned staff, again after each addition; else one
    // empty line whose months take the qualification "S" as hours are typed into them.
    void addperson(bool lmore = false);
    // A copy of the line (1 to the number of lines) as a new person.
    void copyperson(int line);
    // Payroll persons chosen in the picker, each added as a line from its payroll months
    // of the model's year (only where payroll data are kept).
    void selectpersonal();
    void fillpersonalergebnisgrid();
    // Input is taken only while the model may be changed.
    void seteditable(bool editable);

private:
    struct RowRef
    {
        int line = -1; // index into the engine's staff lines
        QString kind;  // "AZ", "AK" or "PK"
        int az = -1;   // the person's AZ row
    };
    RowRef rowref(int row) const;
    bool lumo() const;
    void addpersonrows(int line);
    int quali2style(const QString &q) const;
    QString style2quali(int style, bool payroll) const;
    void monthdoubleclicked(int row, int column);
    void ergebnischanged(int row, int column);
    void sollcopycell(int row, int column);
    void opensollziel(int row, int column);

    emanalyse &m_em;
    QWidget *m_page = nullptr;
    bool m_filling = false;
    bool m_refillpending = false;
    // Lines added empty on this page: their unbooked months wait as "S" for typed hours.
    QSet<int> m_plannedLines;
};

} // namespace kita
