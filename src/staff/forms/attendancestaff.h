#pragma once

#include "staff/forms/attendancemonth.h"

namespace kita {

class FormFactory;

// "Personal - Anwesenheit und Corona-Tests erfassen": the staff of a month, a line each,
// prefilled from the employments; the marks are set for the print and the exports.
class frmeditmabanwesenheitsliste : public frmanwesenheitsmonat
{
    Q_OBJECT
public:
    explicit frmeditmabanwesenheitsliste(qint64 grunr = 0);

    bool fillanwesenheitsgrid() override;
    void showanwesendinfo(int column) override;

protected:
    QChar nextmark(QChar c, bool future, const QString &value) const override;
    void setlinestyles(int line) override;
    void setcolsum(int day) override;
    // Nothing is stored: says so, so that the user does not take the marks for kept.
    bool storegrid() override;
};

void registerStaffAttendanceForm(FormFactory &factory);

} // namespace kita
