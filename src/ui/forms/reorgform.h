#pragma once

#include "ui/forms/reorgdialog.h"

class QTableWidget;

namespace kita {

class FormFactory;
class xbutton;

// The client's reorganisation ("Reorganisieren" of the file menu): the tables of
// reorgTables() in their order, each key counter checked after its table, the
// duty-roster tables only while the roster is on, then the change-log entry.
class frmReorg : public xreorgdialog
{
    Q_OBJECT

public:
    frmReorg();

protected:
    void reorgalldateien() override;
};

// The table information ("Informationen zu den Daten"): per main table its rows and
// when rows were first and last created and last changed, with a total row.
class frmtabelleninfo : public xform
{
    Q_OBJECT

public:
    frmtabelleninfo();

    QTableWidget *grdTables;
    xbutton *cmdClose;
};

// Registers "frmReorg" and "frmtabelleninfo".
void registerReorgForms(FormFactory &factory);

} // namespace kita
