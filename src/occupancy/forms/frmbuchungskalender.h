#pragma once

#include "ui/forms/xform.h"

class QPushButton;

namespace kita {

class FormFactory;
class xcombobox;
class YearGridModel;
class xctgrid;

// "Jahresübersicht": one Didi year as twelve month rows of 31 days, each day coloured by
// its kind and by the facility's appointments over it, with the staff's initials.
class frmbuchungskalender : public xform
{
    Q_OBJECT
public:
    frmbuchungskalender(int nyear = 0, const QString &ctermtyp = QString(), int nmabnr = 0);

    int nyear = 0;
    QString cfiltertermtyp;
    QString cfiltermab;

    xcombobox *cboYear = nullptr;
    xctgrid *ctgAbr = nullptr;
    YearGridModel *calendar = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdCancel = nullptr;

    void showjahreskalender(int year);
};

void registerBuchungskalenderForm(FormFactory &factory);

} // namespace kita
