#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QLabel;

namespace kita {

class bohaushaltsplan;
class FormFactory;
class xbutton;
class xcombobox;
class xctgrid;
class xspinner;

// "Jahresübersicht - Elternbeiträge": the parent fees of a Didi year, calendar year or
// extended Didi year month by month, by fee type, the youth office's share and by fee
// area, for all groups or one group or client area, optionally one fee schema; on request
// the amounts by the children's weighting group.
class frmhaushaltsplan : public xform
{
public:
    frmhaushaltsplan(const Value &nyear, const Value &nfilternr, const QString &cfiltertyp,
                     const QString &cabrmode);
    ~frmhaushaltsplan() override;

    bool Init(bool skipAfterInit = false) override;
    void showanalyse(int year, bool lrefreshdata);
    void showbetnachgewichtung();
    bool exporttojson();
    // Prints the lines shown through the report "AY;;0139".
    void reports();
    // Writes the lines shown into a copy of the workbook template "analyse"; the file
    // written, "" when none was.
    QString exporttocalc();

    QString cabrmode;
    qint64 nfilternr = 0;
    QString cfiltertyp;
    int nsumcol = 13;
    std::unique_ptr<bohaushaltsplan> boHP;
    QLabel *lblHeading = nullptr, *lblFolgejahr = nullptr, *lblSchema = nullptr;
    xspinner *spnJahr = nullptr;
    xcombobox *cboBeitrsma_bs = nullptr;
    xctgrid *ctgAbr = nullptr;
    xbutton *cmdExport = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setheading();
    int m_startyear = 0;
};

void registerHaushaltsplanForm(FormFactory &factory);

} // namespace kita
