#pragma once

#include "ui/editmodul.h"

namespace kita {

class cboselectgruppe;
class xdatetextbox;
class xeditmodulframe;
class xvarcombobox;

// A staff member's assignment to a group with a function, on the group page of the staff
// record. Unlike a child's, the periods of a staff member may overlap.
class emgrultg : public xeditmodul
{
public:
    emgrultg();
    void build(xeditmodulframe *frame);

    cboselectgruppe *cboGruppe = nullptr;
    xdatetextbox *txtGKVon = nullptr, *txtGKBis = nullptr;
    xvarcombobox *cboGruppenfunktion = nullptr;

protected:
    bool afternewdataset() override;
    bool beforesavedataset() override;
    bool afterdeletedataset() override;
};

} // namespace kita
