#pragma once

#include "data/connection.h"
#include "data/record.h"
#include "util/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class boauswert;
class xReportPar;
class xReportMailer;

// The printer in force for the report layer's prints: its name ("" the system's
// default) and its settings as "name=value" lines ("DEVICE=", "ORIENTATION=",
// "PAPERSIZE=", "COPIES=", "DUPLEX=", "DEFAULTSOURCE=").
struct PrinterState
{
    QString printer;
    QString settings;
};
PrinterState &printerState();

// One print run of one report definition (`xreport`): which definition, its output
// parameters, the dialog of its form type, the report data and the output.
class xreport
{
public:
    xreport();
    ~xreport();
    xreport(const xreport &) = delete;
    xreport &operator=(const xreport &) = delete;

    std::unique_ptr<boauswert> boAuswert;
    const Record &definition() const;

    QString crepid, cdataid, ctype, cformat, cprinter, csort, cgroup, cfilter, ctemplatefile, coutfile;
    int nseitevon = 1, nseitebis = 9999, nexemplare = 1, nleerexemplare = 0;
    bool lmarked = false;
    qint64 nmarkedkey = 0;
    // The selected keys of the caller's list, in list order (`omarkedlist`); null: none.
    std::optional<QList<Value>> omarkedlist;
    QString clistorder, cjoinalias, creportwhere, creportalias;
    bool lexternreportdata = false;
    QString cfields, cfrom, cjoinfield, cjoinfieldtype, ctempalias;
    int nvaropt1 = -1, nvaropt2 = -1, nvaropt3 = -1, nvaropt4 = -1;
    QString cvaropt1caption, cvaropt2caption, cvaropt3caption, cvaropt4caption, cvaroptions;
    bool lpreview = false, ldesign = false, leditsql = false, lexport = false;
    QString cexpmode = QStringLiteral("PDF");
    QString cexportfile; // where an export goes ("" asks)
    bool lsendmails = false, laddtoarchiv = false;
    // Values the data-preparation action declared for the layouts; released after the print.
    QStringList creportvalues;
    QString cdefaultprinter;

    // The caller: a list's selected keys, a single key, or nothing.
    struct Caller
    {
        std::optional<QList<Value>> list;
        Value key;
        QString order;
    };
    void doreport(const QString &cBereich, const QString &cAlias = QString(), const Caller &caller = {},
                  const QString &cReportAlias = QString(), const QString &cReportWhere = QString());
    QString selectreport();
    // The favourites menu of an area: an id, "ALL" (the full selection) or "" (dismissed).
    QString getreportfavorit(const QString &area, const QString &type);
    // The active definitions of an area offered in its report lists (id, name), by name;
    // favouritesOnly: those marked as favourites.
    static QList<QPair<QString, QString>> areaDefinitions(const QString &area, const QString &type,
                                                          bool favouritesOnly);
    bool setreportpar();
    void savereportpar(bool noMsg = false);
    void setreportoptions(const QString &options);
    QString getoptionsstr() const;
    void setcaller(const Caller &caller);
    // Whether the definition's letters can be mailed, and archived.
    bool ismailformat() const;
    // Why a letter of this definition cannot be mailed: what is missing and who sets it up;
    // empty where it can be.
    QString nomailreason() const;
    bool isarchivformat() const;
    static QChar getformulartype(const QString &format, const QString &definitionType);
    QChar getformulartype(const QString &format) const;
    void startreport();
    // The client objects "ma" and "mb" of layouts, and their release.
    void createstddataobjects();
    void removestddataobjects();

    // Data selection.
    bool preparedata();
    bool prepareexterndata();
    void preparefields();
    static QString getaswdef(const QString &item, const QString &dataId);
    bool createmarkedcursor(const QString &joinType);
    void closemarkedtable();
    QString getjointoselection(const QString &joinField, const QString &joinType) const;
    static QString getpastorder(const QString &sort);
    bool preparedataaction(const QString &action);
    void closereportdata();
    // Rows of the last selection.
    qint64 nselected = 0;

    // Outputs.
    void printreport();
    void printetiketten();
    // Opens the form the format names with this report object (form types F and G).
    void openreportform();
    void exportprint(const QString &exportFile, bool hidePreview);
    // Renders the report form at path over creportalias into cexportfile as cexpmode says.
    void exportForm(const QString &path);
    // Prints the report form at path over the cursor: preview, printer, copies and page
    // range as the report's fields say.
    void printForm(const QString &path, const QString &cursorName) { runReportForm(path, cursorName, false); }
    static bool validreportfile(const QString &repType, const QString &name,
                                const QString &repPath = QString());

    // Mail per address: a report form as one PDF per address, the rest printed.
    bool openreportmailer(const QString &context);
    void closereportmailer();
    void mailorprintletters(bool design = false);
    std::unique_ptr<xReportMailer> oMailer;

    // Printer settings.
    void setreportprinter(const QString &printer, const QString &reportForm);
    static bool setprinterparams(const QString &parFile, const QString &mode);
    void setdefaultprinter();
    void editprinterparams();
    static QString printerParamsFolder();

private:
    bool runSelection(const QString &finalSql, const Params &params, const QString &destination,
                      QString *error = nullptr);
    // The filter chosen for the run as a condition with bound values; false after the
    // message when it is no comparison of columns with constants.
    bool chosenFilter(QString &sql, Params &params) const;
    bool afterSelection(const QString &sql);
    void runReportForm(const QString &path, const QString &cursorName, bool label);
    std::unique_ptr<xReportPar> m_rep;
};

// The forms that a definition's format names (form types F, "FRR...", and G, "FRP..."):
// each opens with the report object of the run, once its data are prepared. The module
// that owns such a form registers it under the form's name.
using ReportFormOpener = std::function<void(xreport &report)>;
void registerReportForm(const QString &name, ReportFormOpener open);
bool isReportForm(const QString &name);

// The report procedures other areas call.
void DoReport(const QString &cBereich, const QString &cAlias = QString(), const xreport::Caller &caller = {},
              const QString &cDataCursor = QString(), const QString &cWhere = QString());
// An engine letter per row of a cursor (the letter-format key, the letter layout; the
// report date printed as the letter's date), repeated for 2 to 10 copies unless previewed;
// and the designer over such a letter.
void PrintLLLetter(const QString &cBriefFormat, const QString &cReportAlias, bool lPreview,
                   const QDate &dReportDate = QDate(), const QString &cLLFormat = QString(),
                   int nExemplare = 1);
void DesignLLLetter(const QString &cBriefFormat, const QString &cReportAlias, bool lPreview,
                    const QDate &dReportDate = QDate(), const QString &cLLFormat = QString());
// A report form ("reports/<name>.frx" with its ".frt") over a cursor.
void PrintReport(const QString &repName, int copies, bool preview, const QString &area,
                 const QString &cursorName, const QString &title = QString());
// An HTML file through the engine's HTML layout, with the head line of a list when asked.
void printHTMLReport(const QString &htmlFile, bool printHead = false, const QString &title = QString());
// A report form found by getReportFile over a cursor into a PDF, RTF ("RTF") or
// spreadsheet ("XLS") file; an empty file is asked for.
void exportReport(const QString &repName, const QString &exportFile, const QString &expMode, bool hidePreview,
                  const QString &cursorName);
QString getReportFile(const QString &reportType, const QString &reportFile);
QString getReportFileInReportPath(const QString &reportName);
QString validateReportName(const QString &reportName);

} // namespace kita
