#pragma once

#include "data/record.h"
#include "reports/reportpar.h"
#include "ui/forms/xform.h"

#include <QString>

class QLabel;
class QToolButton;

namespace kita {

class xbutton;
class xcheckbox;
class xcombobox;
class xeditbox;
class xoptiongroup;
class xpageframe;
class xtextbox;

// The list format dialog (`sysfrmListFormat`): title, subtitle, columns, fields, row
// grid and note of a list definition, and its list head: the list-head format, the
// client lines and the logo. The definition record changes in memory; named list-head
// formats (group "LHF" of the group's definitions) are stored at once.
class sysfrmListFormat : public xform
{
    Q_OBJECT
public:
    explicit sysfrmListFormat(Record &record);

    Record &ds;
    xReportPar oRepPar;
    QString clogofile;
    QString clogoformat = QStringLiteral("1");
    QString coldformat;

    void readdata();
    bool storedata();
    void setlistheadformat(const QString &cFormatOpt);
    QString getlistheadformat() const;
    void fillformate(const QString &cFormat);
    void setnewformat(const QString &cFormatName);
    void seteinrichtung();
    void setlogo();
    void setlogosize(int nMode);

    xpageframe *pgfPages;
    xtextbox *txtBetreff, *txtEinleitung, *txtHauptteil, *txtAbschluss;
    xcheckbox *chbDruckebank;
    xeditbox *edtHinweis;
    xcombobox *cboFormate;
    xbutton *cmdNewFormat;
    QToolButton *cmdDeleteFormat;
    xoptiongroup *ogrEinrichtung;
    xtextbox *txtEinr1, *txtEinr2, *txtEinr3;
    xoptiongroup *ogrLogo;
    xbutton *cmdSelectLogo;
    xcombobox *cboLogoForm;
    QLabel *imgLogo;
    xbutton *cmdClose;

    bool queryUnload() override;

private:
    void newFormat();
    void deleteFormat();
    void showLogo(const QString &file);
    bool m_loading = false;
};

} // namespace kita
