#pragma once

#include "reports/mailtemplate.h"
#include "ui/forms/xform.h"

class QLabel;
class QPushButton;

namespace kita {

class xreport;
class xbutton;
class xcheckbox;
class xcombobox;
class xtextbox;

// The serial e-mail of a report (form type "T"): one e-mail per data row from a mail
// template of the definition's id. The user chooses the template (and creates, edits,
// renames or deletes templates), an attachment, a filter and the report's options; the
// chosen template's subject, text and number and the attachment go into the definition.
// "OK" and "Vorschau" start the run (the latter showing each mail before it goes out).
class sysfrmSerienMail : public xform
{
    Q_OBJECT
public:
    explicit sysfrmSerienMail(xreport &report);

    xreport &oreport;
    xMailTemplateController oTemplates;

    // Fills the template list and selects the template of that number, else the first.
    void filltemplates(qint64 select);
    // The selected template into the definition: subject, text, number, attachment.
    void applytemplate();
    void edittemplate();
    void templatemenu();
    qint64 selectednr() const;

    xcombobox *cboVorlage;
    xbutton *cmdVorlage;
    xtextbox *txtAnhang;
    QPushButton *cmdAnhang;
    xcombobox *cboFilter;
    QLabel *lblFilter;
    xcheckbox *chbMarkedOnly, *chbVarOpt1, *chbVarOpt2;
    xbutton *cmdSave, *cmdPreview, *cmdOK, *cmdCancel;

private:
    void fillfilters();
    void start(bool preview);
    QString m_templateId;
    QList<QString> m_filters;
};

// Runs the dialog over the report; true when the run is to start.
bool runSerienMailDialog(xreport &report);

} // namespace kita
