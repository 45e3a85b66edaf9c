// The report commands of the program and the look-up of report files.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "data/translator.h"
#include "reports/auswert.h"
#include "reports/dataobjects.h"
#include "reports/display.h"
#include "reports/fileoutput.h"
#include "reports/hooks.h"
#include "reports/layout.h"
#include "reports/letterrecipient.h"
#include "reports/mailer.h"
#include "reports/reportpar.h"
#include "reports/wordmerge.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "reports/xreport_p.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/expr.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kita {

using namespace xreportkit;

void DoReport(const QString &cBereich, const QString &cAlias, const xreport::Caller &caller,
              const QString &cDataCursor, const QString &cWhere)
{
    xreport report;
    report.doreport(cBereich, cAlias, caller, cDataCursor, cWhere);
}

void printHTMLReport(const QString &htmlFile, bool printHead, const QString &title)
{
    xReportPar par;
    if (printHead) {
        par.setformatopt(QString());
        par.listtitel = title.trimmed();
    }
    QFile f(transformPath(htmlFile));
    // A protocol that is not there is said so, not passed over as printed.
    if (!f.open(QIODevice::ReadOnly)) {
        MsgInfo(QStringLiteral("Die Datei '") + htmlFile + QStringLiteral("' ist nicht vorhanden."));
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    if (!llstart())
        return;
    xllreport *ll = goLL();
    if (ll->open(printHead ? QStringLiteral("emptyhtmext.lbl") : QStringLiteral("emptyhtm.lbl"))) {
        ll->definertfvar(QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
        ll->definehtmlvar(QStringLiteral("<html></html>"));
        if (printHead)
            ll->definerepvars(par);
        if (opt::reportpromptprinter())
            ll->lprinterdialog = true;
        if (ll->printbeginn(false)) {
            ll->printhtmlpage(html);
            ll->printend();
        }
    }
    llend();
}

QString validateReportName(const QString &reportName)
{
    QString name = reportName.trimmed();
    const QString id = opt::cbrieflayoutid.value().toString().trimmed();
    const QString ext = QFileInfo(name).suffix();
    if (!id.isEmpty() && name.startsWith(u"BRIEF", Qt::CaseInsensitive) &&
        !name.startsWith(QStringLiteral("BRIEF") + id, Qt::CaseInsensitive) &&
        (ext.isEmpty() || ext.compare(u"FRX", Qt::CaseInsensitive) == 0))
        name.insert(5, id);
    return name;
}

QString getReportFileInReportPath(const QString &reportName)
{
    const QString name = reportName.trimmed();
    auto companion = [](const QString &path) {
        QFileInfo fi(path);
        QString ext = fi.suffix();
        ext.replace(u'x', u't').replace(u'X', u'T');
        return fi.path() + u'/' + fi.completeBaseName() + u'.' + ext;
    };
    auto both = [&](const QString &path) {
        return QFileInfo::exists(path) && QFileInfo::exists(companion(path));
    };
    if (name.contains(u'/') || name.contains(u'\\')) {
        const QString path = transformPath(name);
        return both(path) ? path : QString();
    }
    QStringList places;
    const QString alt = appContext().path(Folder::AltRep);
    const QString client = appContext().clientId();
    const QString reports = appContext().folder(u'r');
    if (!alt.isEmpty()) {
        if (!client.isEmpty())
            places << withSlash(transformPath(alt)) + client + u'/';
        places << withSlash(transformPath(alt));
    }
    if (!client.isEmpty())
        places << withSlash(reports) + client + u'/';
    places << withSlash(reports);
    for (const QString &p : places)
        if (both(p + name))
            return p + name;
    return QString();
}

QString getReportFile(const QString &reportType, const QString &reportFile)
{
    QString name = reportFile.trimmed();
    if (QFileInfo(name).suffix().isEmpty())
        name += reportType.trimmed().toUpper() == u"L" ? QStringLiteral(".lbx") : QStringLiteral(".frx");
    QString found;
    if (!name.contains(u'/') && !name.contains(u'\\') && !appContext().clientId().isEmpty()) {
        const QFileInfo fi(name);
        found = getReportFileInReportPath(fi.completeBaseName() + u'-' + appContext().clientId() + u'.' +
                                          fi.suffix());
    }
    if (found.isEmpty())
        found = getReportFileInReportPath(name);
    if (found.isEmpty())
        MsgErr(QStringLiteral("Die Berichtsdatei '") + name + QStringLiteral("' ist nicht vorhanden!"));
    return found;
}

void PrintReport(const QString &repName, int copies, bool preview, const QString &area,
                 const QString &cursorName, const QString &title)
{
    if (repName.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Kein Ausgabeformat angegeben"));
        return;
    }
    const QString ext = QFileInfo(repName.trimmed()).suffix().toLower();
    if (ext == u"doc" || ext == u"docx") {
        CreateWordSerienbrief(area, area, repName.trimmed(), preview, cursorName);
        return;
    }
    const QString name = validateReportName(repName);
    if (!xreport::validreportfile(QStringLiteral("R"), name)) {
        return;
    }
    xreport report;
    report.cformat = name;
    report.cdataid = area;
    report.creportalias = cursorName;
    report.lexternreportdata = true;
    report.lpreview = preview || istrue(opt::lpreviewall.value());
    report.nexemplare = copies > 0 ? copies : 1;
    xReportPar par;
    par.setformatopt(QString());
    par.listtitel = title;
    setGoRep(&par);
    globals().declare(QStringLiteral("lclisttitel"), title);
    report.printreport();
    globals().release(QStringLiteral("lclisttitel"));
    setGoRep(nullptr);
}

void exportReport(const QString &repName, const QString &exportFile, const QString &expMode, bool,
                  const QString &cursorName)
{
    if (repName.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Kein Ausgabeformat angegeben"));
        return;
    }
    const QString mode = expMode.trimmed().toUpper();
    const QString extension = mode == u"RTF" || mode == u"XLS" ? mode : QStringLiteral("PDF");
    QString file = exportFile;
    if (file.isEmpty())
        file = reportsHooks().saveFile
                   ? reportsHooks().saveFile(QStringLiteral("Datei speichern unter"), extension)
                   : QString();
    if (file.isEmpty())
        return;
    const QString path = getReportFile(QStringLiteral("R"), repName);
    if (path.isEmpty())
        return;
    xreport report;
    report.cexpmode = extension;
    report.cexportfile = file;
    report.creportalias = cursorName;
    report.exportForm(path);
}

} // namespace kita
