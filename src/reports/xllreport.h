#pragma once

#include "reports/engine.h"
#include "reports/rowscope.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace kita {

class xreport;
class xReportPar;
class xLetterFormatController;
class xReportMailer;
class xRepGenSTR;

// The report engine binding (the program's `LL`): one engine job, and the operations through
// which every engine print of the program runs: open a layout of the program's layout
// folder "repll", define variables and fields, design, print to the preview or the
// printer, export to a file, print RTF and HTML pages, edit RTF.
class xllreport
{
public:
    // The engine is ours unless a test hands in its own.
    explicit xllreport(std::unique_ptr<ReportEngine> engine = nullptr);
    ~xllreport();
    xllreport(const xllreport &) = delete;
    xllreport &operator=(const xllreport &) = delete;

    int lljob = -1;
    QString cformat;
    int cprojecttype = ReportEngine::ProjectLabel;
    QString creportalias;
    int letterpage = 1;
    QString cpreviewpath;
    bool lpreview = false;
    bool leditcanceled = false;
    QString cprinterpath;
    bool lprinting = false;
    bool lprinterdialog = false;
    int nprintedpages = 0;

    // One item of a variable or field list: name, kind ("F" or a tag), expression.
    struct ListItem
    {
        QString name, kind, expr;
    };
    QList<ListItem> aVars, aFields;

    bool open(const QString &format, bool letter = false);
    bool printbeginn(bool preview = false);
    bool printstart(const QString &format, bool preview = false);
    bool exportbeginn(const QString &type, const QString &file, const QString &folder);
    void printpage();
    void printvars();
    void printfields();
    void printend(const QString &exportFile = QString(), bool saveAsFile = false, bool justEnd = false);
    void exportend();
    void definevar(const QString &name, const QString &value);
    void definefield(const QString &name, const QString &value);
    void definertfvar(const QString &templ, const QString &rtfFile = QString(),
                      const QString &name = QString());
    void definehtmlvar(const QString &html);
    void printrtfpage(const QString &templ, const QString &rtfFile = QString());
    void printhtmlpage(const QString &html);
    void resetletterpage(int count = 0);
    void nextletterpage();
    void startdesigner();
    QString editrtf(const QString &text);
    QString getversion() const;
    void enableobject(const QString &name, bool enable);
    void dollfun(int result);

    // Standard, address and report-parameter variables.
    void definestdvars();
    void defineadrvars(qint64 adrnr);
    void definerepvars(const xReportPar &par);

    // Lists from a report cursor.
    void initlistvarsfields(const QString &vars, const QString &fields);
    void definelistvars();
    void definelistfields();
    bool printlist(xreport &report);
    bool designlist(xreport &report, const QString &chosenFile);

    // Letters, one per row of the cursor, and their mail runs.
    QString creportbrieftext, creportbrieffile;
    bool lsetemail2 = false;
    std::unique_ptr<xLetterFormatController> oFC;
    std::unique_ptr<xReportMailer> oMailer;
    std::unique_ptr<xRepGenSTR> rtfgen; // the template engine of the RTF texts, made on first use
    void printextletter(xreport &report, bool distinctAddress = false);
    void printext2letter(const QString &briefFormat, const QString &reportAlias, bool preview,
                         const QDate &reportDate, const QString &llFormat, bool design = false);
    void designext2letter(const QString &briefFormat, const QString &reportAlias, bool preview,
                          const QDate &reportDate, const QString &llFormat);
    void setreportletterparams(xreport &report);
    void setbriefdaten(const QString &mode, bool first = false);
    void setbriefrtfbausteine();
    void definemanrtfvar(const QString &key, const QString &rtfFile);
    QString getrtftemplate(const QString &templ);
    void closertfgen();
    void defineletterformatvars();
    QString getformatvar(const QString &sect, const QString &key, const QString &def);
    void defineposition(const QString &key, const QString &par);
    void definelogovars(const QString &varName, const QString &name, const QString &defaultPosition);
    void setletterpages(int pages);
    void createadrobject();
    void setadressobject();
    void createstddataobjects();
    void removestddataobjects();
    bool llprintstart();
    void llprintend();
    bool openreportmailer(xreport &report, const QString &context);
    void closereportmailer();
    void mailorprintletters(xreport &report, bool design = false);
    void mailletters(xreport &report, bool design = false);

    ReportEngine &engine() { return *m_engine; }
    // The rows of the report cursor while a list prints.
    CursorRows rows;

private:
    void defineListItems(const QList<ListItem> &items, bool fields);
    std::unique_ptr<ReportEngine> m_engine;
    QString m_exportType;
    QString m_layoutSettings; // the letter layout settings file while they are read
};

// The program's binding (`LL`): created by llstart on first need, released by
// llend unless the system ini's [Drucken] LLCloseJob is off. llstart shows
// "LL-Report-Objekt konnte nicht initialisiert werden!" when it cannot be made.
xllreport *goLL();
bool llstart();
void llend();
// Releases the binding whatever the setting (the end of the program).
void llrelease();

} // namespace kita
