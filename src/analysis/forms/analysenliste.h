#pragma once

#include "ui/forms/emform.h"
#include "ui/forms/selectform.h"

class QCheckBox;
class QLabel;

namespace kita {

class cboselectmanbereich;
class emanalyse;
class xanalysejahrselector;

// The dialog that asks for year, mode and data source of a new model; it hands back the
// model creation text, "" when cancelled.
class frmcreateanalysemodell : public xform
{
public:
    frmcreateanalysemodell();
    xanalysejahrselector *selAJ = nullptr;
    QCheckBox *chkOhneIst = nullptr;
    QLabel *lblBereich = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
};

// The form of one analysis model around its editor, with the copy, export and send commands.
class demanalyse : public xemform
{
public:
    demanalyse();
    emanalyse *model() const;
};

// The list of the client's analysis models ("Analysen suchen").
class dsfanalysen : public xselectform
{
public:
    dsfanalysen();
};

} // namespace kita
