#pragma once

#include "fees/calcbbelege.h"
#include "fees/forms/variablefees.h"

class QWidget;

namespace kita {

class xselectyearmonth;

namespace detail {
// The run the entry form determines its month with; a base of its own so that it exists
// before the grid that works on it.
struct VarFeesRun
{
    bocalcbbelege run;
};
} // namespace detail

// The variable fees of a chosen schema and month ("Variable Beiträge bearbeiten"): the
// month's due positions are determined under the month's lock, edited in the grid shared
// with the fee-collection assistant and written into the monthly vouchers. Returns "1"
// when it saved data.
class frmeditnewvarbeitraege : private detail::VarFeesRun, public frmeditvarbeitraege
{
public:
    frmeditnewvarbeitraege();
    ~frmeditnewvarbeitraege() override;

    // "Beiträge ermitteln": false when the month was refused or had no fees.
    bool ermitteln();
    // Ends the entry, asking about unsaved changes when ask; false when the user stays
    // (Abbrechen) or the vouchers could not be written.
    bool finish(bool ask);
    void print();
    bool queryUnload() override;
    bool entering() const { return !m_lockkey.isEmpty(); }
    const QString &lockkey() const { return m_lockkey; }

    xcombobox *cboSchema = nullptr;
    xselectyearmonth *cboMonat = nullptr;
    xbutton *cmdErmitteln = nullptr, *cmdSchliessen = nullptr, *cmdDrucken = nullptr;
    QWidget *pnlInfo = nullptr;

private:
    void selectionstate();
    bool save();
    void release();
    QString m_lockkey;
};

} // namespace kita
