#pragma once

#include "ui/forms/reorgdialog.h"

namespace kita {

class FormFactory;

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

// Registers "frmReorg".
void registerReorgForms(FormFactory &factory);

} // namespace kita
