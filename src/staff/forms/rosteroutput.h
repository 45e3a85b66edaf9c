#pragma once

namespace kita {

class frmdienstplan;

// The roster form's week put out: stored as a template and a template put in, printed
// through the report engine, the schedule as shown printed, the spreadsheet with one cell
// per quarter hour and the duty-time overview.
class RosterOutput
{
public:
    explicit RosterOutput(frmdienstplan &form) : f(form) {}

    void createvorlage();
    void insertvorlage();
    void printplan();
    void printschedule();
    void filldienstplancalc();
    void opendienstzeituebersicht();

private:
    frmdienstplan &f;
};

} // namespace kita
