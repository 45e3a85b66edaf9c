#pragma once

#include "ui/forms/sdemform.h"
#include "ui/forms/xform.h"

#include <QString>

class QLabel;
class QPushButton;

namespace kita {

class xreport;
class xbutton;
class xcheckbox;
class xcombobox;
class xmemoeditbox;
class xspinner;
class xtextbox;

// The export dialog of a report (`sysfrmCSV`): output file, workbook or XML parameters,
// export format, sort, filter and options. Every choice goes into the report object at
// once; the result is true when the export is to run.
class sysfrmCSV : public xform
{
    Q_OBJECT
public:
    explicit sysfrmCSV(xreport &report);

    xreport &oreport;

    xtextbox *txtOutfile;
    QPushButton *cmdOutfile;
    QLabel *lblTemplate;
    xtextbox *txtTemplate;
    QPushButton *cmdTemplate;
    xcombobox *cboFormat;
    xcombobox *cboSort;
    QLabel *lblFilter;
    xcombobox *cboFilter;
    xcheckbox *chbVarOpt1;
    xcheckbox *chbVarOpt2;
    xcheckbox *chbMarkedOnly;
    xbutton *cmdFormatOpt;
    xbutton *cmdSave;
    xbutton *cmdOK;
    xbutton *cmdEdit;
    xbutton *cmdCancel;

    // The output file as the report keeps it: in the documents folder unless the
    // dialog has no fixed folder.
    QString outfile() const;

private:
    void fillLists();
    void formatOptions();
    void pickFields();
    void finish(bool edit);
    bool m_fixedFolder = true;
};

// The word-processor serial-letter dialog of a report (`sysfrmSerienbrief`): the main
// document, sort, filter, copies and marked rows. "Dokument bearbeiten" shows the merged
// letters, "OK" prints them; the result is true when the merge is to run.
class sysfrmSerienbrief : public xform
{
    Q_OBJECT
public:
    explicit sysfrmSerienbrief(xreport &report);

    xreport &oreport;

    xtextbox *txtDokument;
    QPushButton *cmdDokument;
    xcombobox *cboSort;
    QLabel *lblFilter;
    xcombobox *cboFilter;
    xspinner *txtExemplare;
    xcheckbox *chbMarkedOnly;
    xbutton *cmdSave;
    xbutton *cmdOK;
    xbutton *cmdEdit;
    xbutton *cmdCancel;

private:
    void takeDocument();
    void finish(bool edit);
};

// The CSV format of a definition record (`sysfrmCSVFormat`): quote, separators, UTF-8,
// the heading line and the field definitions; the data id's catalogue fields are offered
// by the field picker. edit() tells whether anything was changed.
class sysfrmCSVFormat : public xsubemform
{
    Q_OBJECT
public:
    sysfrmCSVFormat(Record *definition, const QString &dataId);

    xtextbox *txtQuote;
    QLabel *lblSeparator;
    xtextbox *txtSeparator;
    xtextbox *txtDefSeparator;
    xcheckbox *chkUtf8;
    xcheckbox *chkHeading;
    QLabel *lblFields;
    xmemoeditbox *edtFields;

    void readdata() override;
    bool storedata() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_dataId;
};

} // namespace kita
