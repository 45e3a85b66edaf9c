#pragma once

#include "ui/forms/xform.h"

class QLabel;
class QTableWidget;

namespace kita {

class bocalcbbelege;
class xbutton;
class xcombobox;

// The variable fees of a determined run ("Variable Beiträge bearbeiten"), embedded in the
// fee-collection assistant: per fee type with a variable amount or a quantity, and
// optionally per group, one row per child's due position, whose text, quantity and single
// amount the user changes. "Übernehmen" stores the changes into the run's fee cursor and
// returns "1"; the assistant writes them into the vouchers and determines again.
class frmeditvarbeitraege : public xform
{
public:
    explicit frmeditvarbeitraege(bocalcbbelege &run);

    // "A" quantity and amount, "M" quantity, "B" amount, "" neither.
    QString editmode(qint64 bartnr) const;
    // The fee types of the fee cursor's due positions that vary, after an empty entry; none chosen.
    void filltypes();
    void fillgrid();
    // Writes the changed rows into the fee cursor; true when any row changed. Without write
    // it only tells whether a row differs from the cursor.
    bool store(bool write = true);
    void sums();
    // The editable quantities (column 3) or single amounts (column 4) of the rows not
    // locked set to one value.
    void setall(int column, const QString &value);
    void setbuttons();
    // The amounts per child of a ";" file (header line, then last name, first name, birth
    // date, month, year, amount) into the single-amount cells; false when the file was
    // refused or the user declined another month.
    bool importfile(const QString &path);
    // The first row of the child of that name and birth date; -1 when none.
    int findkind(const QString &name, const QDate &birth) const;
    // "Menge ermitt.": the quantities of the rows not locked from the children's attendance
    // list over a period the user chooses; false when the user cancelled.
    bool setautomengen();

    xcombobox *cboBeitragsart, *cboGruppe;
    QTableWidget *grdBeitraege;
    QLabel *lblGesamt;
    xbutton *cmdUebernehmen, *cmdAbbruch, *cmdImport, *cmdNull, *cmdBetrag, *cmdMenge, *cmdAuto;
    bool ldatachanged = false;

private:
    bocalcbbelege &m_run;
    QString m_mode;
    int m_monat = 0, m_jahr = 0; // of the rows last shown
};

} // namespace kita
