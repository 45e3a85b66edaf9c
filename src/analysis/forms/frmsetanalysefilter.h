#pragma once

#include "data/connection.h"
#include "ui/forms/xform.h"

#include <QString>

namespace kita {

struct Foerderkennzahlen;
class xcombobox;
class xmoneytextbox;
class xselectareacombobox;
class xtextbox;
class xuniversalcombobox;

// The booking condition that narrows an analysis, its values bound as parameters, and
// the name it is shown by; an empty condition filters no booking.
struct AnalyseFilter
{
    QString condition;
    Params params;
    QString name;
};

// "Filter setzen": narrows the staffing-key overview to the bookings of one criterion
// and lets the analysis compute with another base value, quality bonus and minimum
// staffing key. The three figures belong to the analysis that opened the dialog and
// change in its object however the dialog is left; the filter is handed back.
class frmsetanalysefilter : public xform
{
    Q_OBJECT
public:
    frmsetanalysefilter(Foerderkennzahlen &kennzahlen, AnalyseFilter *result, bool *chosen);

    // Runs the dialog; true with the filter in `result` when one was taken.
    static bool select(Foerderkennzahlen &kennzahlen, AnalyseFilter &result);

    // Builds the filter from the controls: the first criterion filled, else the
    // deviating figures alone; false when there is neither.
    bool setfilter();

    xselectareacombobox *cboBuchungskriterien = nullptr;
    xcombobox *cboZeitkat = nullptr;
    xuniversalcombobox *cboGemeinde = nullptr;
    xcombobox *cboSuchfeld = nullptr;
    xtextbox *txtSuche = nullptr;
    xmoneytextbox *txtBasiswert = nullptr;
    xmoneytextbox *txtQualitaetsbonus = nullptr;
    xmoneytextbox *txtAnstellungsschluessel = nullptr;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    // The three boxes into the analysis's figures; false (with the message) when one
    // holds what cannot be taken.
    bool takekennzahlen(bool report);
    void uebernehmen();
    void abbruch();

    Foerderkennzahlen &m_kennzahlen;
    AnalyseFilter *m_result;
    bool *m_chosen;
    AnalyseFilter m_built;
};

} // namespace kita
