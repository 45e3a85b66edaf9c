#pragma once

#include "children/childbos.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"

#include <QDate>

class QLabel;

namespace kita {

class xeditmodulframe;

// A child's group assignment or meal booking: a period that must not overlap
// another of the child's; overlaps are shown and resolved when saving.
class emzuordnung : public xeditmodul
{
public:
    explicit emzuordnung(bool gruppe);
    void build(xeditmodulframe *frame);
    const bool lgruppe;
    QDate dkindaufnahme, dkindaustritt;
    QString cgrutyp;
    xcombobox *cboRef = nullptr; // the group or the meal type
    xdatetextbox *txtVon = nullptr, *txtBis = nullptr;
    QWidget *ctKonflikt = nullptr;
    QLabel *txtKonflikt = nullptr;
    // Reads the group's type into cgrutyp; false when it cannot be read (told by the reader).
    bool setgruppe(qint64 grunr);
    // Shows the overlaps of the current period in the conflict panel.
    void showkonflikte();

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool afterdeletedataset() override;

private:
    QString vonField() const { return lgruppe ? QStringLiteral("gkvon") : QStringLiteral("esvon"); }
    QString bisField() const { return lgruppe ? QStringLiteral("gkbis") : QStringLiteral("esbis"); }
    QString refField() const { return lgruppe ? QStringLiteral("grunr") : QStringLiteral("eanr"); }
};

} // namespace kita
