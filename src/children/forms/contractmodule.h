#pragma once

#include "children/vertrag.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectors.h"

#include <QDate>

class QTableWidget;

namespace kita {

class xeditmodulframe;

// The edit module of one care contract of a child: its period, status, dates, area
// and remark. A period that runs into another contract of the child is resolved
// with the user when saving, against the contracts as they are stored then, inside
// the save's transaction: a refused save leaves every contract as it was.
class emvertrag : public xeditmodul
{
public:
    emvertrag();
    void build(xeditmodulframe *frame);
    bovertrag &vertrag() { return static_cast<bovertrag &>(*bo()); }

    // The child's admission and leaving dates, set by the host; empty ones are not tested.
    QDate dkindaufnahme, dkindaustritt;

    // Edits the child's contract in force today, or a new one when none is.
    bool beginneditactivedataset(qint64 kindnr);
    // The overlaps with the child's stored contracts: shown in the conflict box
    // (lmsgonly), or resolved with the user; the number left unresolved.
    int validatezuordnungskonflikt(bool lmsgonly);

    // The start and the end each have two boxes on the same field.
    xdatetextbox *txtVertragsbeginn = nullptr, *txtVon = nullptr;
    xdatetextbox *txtVertragsende = nullptr, *txtBis = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
    xcombobox *cboStatus = nullptr;
    QTableWidget *grdVerlauf = nullptr;
    QPlainTextEdit *txtKonflikt = nullptr;

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool afterdeletedataset() override;

private:
    void showverlauf();
    void showbereich();
    xeditmodulframe *m_frame = nullptr;
};

} // namespace kita
