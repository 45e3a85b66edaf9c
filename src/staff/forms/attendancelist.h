#pragma once

#include "staff/forms/attendancemonth.h"

namespace kita {

class FormFactory;
class xcombobox;
class xselectareacombobox;

// "Anwesenheit / Abwesenheit erfassen": a month of a group's children, one line per
// child and one column per day, present by default; the deviations are painted with
// the legend's brushes and stored per child and Didi year.
class frmeditanwesenheitsliste : public frmanwesenheitsmonat
{
    Q_OBJECT
public:
    explicit frmeditanwesenheitsliste(qint64 grunr = 0);

    bool ltests = false, lmeals = false;

    xselectareacombobox *cboSelectOpt = nullptr; // a named selection filter of "dsfbugew2"
    xcombobox *cboCkMerkmale = nullptr;

    // Stores the month held, then builds the one chosen; false (with the message) when
    // the month held could not be stored or the filter is refused: the grid then keeps it.
    bool fillanwesenheitsgrid() override;
    bool storegrid() override;
    void showanwesendinfo(int column) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    QChar nextmark(QChar c, bool future, const QString &value) const override;
    void setlinestyles(int line) override;
    void setcolsum(int day) override;
    void namedoubleclicked(int line) override;

private:
    void resizecolumns();
    void setdurchschnitt(int line);
    int m_selectopt = -1; // the filter entry the grid was last filled with
};

void registerAttendanceForms(FormFactory &factory);

} // namespace kita
