/*
 * Holds the output steps that occupancy views share: an HTML page through the report engine, and a
 * spreadsheet file filled by the caller. printgrid only turns a grid into markup and leaves the
 * printing to printhtmlreport. exportoccupancysheet looks after the file, the status display and
 * the messages, while its callback writes the cells, for a grid through CalcGridSheet.
 */
#include "occupancy/forms/gridprint.h"

#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/forms/grids.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QAbstractItemModel>

namespace kita {

// Headings and the table's size come from the grid's source model, texts and colours from the grid
// itself. Texts are escaped, so a "<" in a cell can't break the markup.
void printgrid(const xctgrid &grid, const QString &title, const QString &subtitle)
{
    QString html = QStringLiteral("<html><body><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    const QAbstractItemModel *m = grid.source();
    for (int c = 0; c < m->columnCount(); ++c)
        html += QStringLiteral("<th>") + m->headerData(c, Qt::Horizontal).toString().toHtmlEscaped() +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (int r = 0; r < m->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m->columnCount(); ++c) {
            // An invalid colour means the cell has none, and the attribute is left out. The first
            // column stays left-aligned as the row's label.
            const QColor back = grid.cellbackground(r, c);
            html += QStringLiteral("<td") +
                    (back.isValid() ? QStringLiteral(" bgcolor=\"%1\"").arg(back.name()) : QString()) +
                    (c > 0 ? QStringLiteral(" align=\"right\"") : QString()) + u'>' +
                    grid.cell(r, c).toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    printhtmlreport(html, title, subtitle);
}

// Once llstart has succeeded, llend runs on every path, also when the template can't be opened;
// printend follows only a successful printbeginn. The caller is not told whether anything was
// printed.
void printhtmlreport(const QString &html, const QString &title, const QString &subtitle)
{
    if (!llstart())
        return;
    xllreport *ll = goLL();
    xReportPar par;
    par.setformatopt(QString());
    par.listtitel = title;
    par.listuntertitel = subtitle;
    if (ll->open(QStringLiteral("emptyhtmext.lbl"))) {
        ll->definertfvar(QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
        ll->definehtmlvar(QStringLiteral("<html></html>"));
        ll->definerepvars(par);
        if (ll->printbeginn(true)) {
            ll->printhtmlpage(html);
            ll->printend();
        }
    }
    llend();
}

void CalcGridSheet::setColumnWidth(int column, int pixels)
{
    m_doc.setcolumnwidth(column, pixels);
}

void CalcGridSheet::setText(int row, int column, const QString &text)
{
    m_doc.setcell(row, column, Value(text));
}

void CalcGridSheet::setNumber(int row, int column, double value)
{
    m_doc.setcell(row, column, Value(value));
}

void CalcGridSheet::setBackground(int row, int column, const QColor &color)
{
    // The mask drops the alpha byte that rgb() sets: light blue 0xFF99CCFF is passed as 0x99CCFF.
    // An invalid colour leaves the cell as it is.
    if (color.isValid())
        m_doc.setcellbackcolor(row, column, color.rgb() & 0xFFFFFF);
}

// Returns "" when the read fails or finds no row. The outer trim removes the joining space if one
// of the two names is blank.
QString facilityDisplayName()
{
    QueryResult man;
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.name, s.name2"),
                     QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
                     man) != ReadOutcome::Rows ||
        man.isEmpty())
        return QString();
    return (man.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
            man.value(0, QStringLiteral("name2")).toString().trimmed())
        .trimmed();
}

QString exportoccupancysheet(const QString &pattern, const QString &progress, const QString &done,
                             const std::function<void(xcalcdocument &)> &fill)
{
    const QString file = provideXLSFile(QStringLiteral("analyse"), appContext().path(Folder::Tmp), pattern);
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Tabelle konnte nicht angelegt werden."));
        return QString();
    }
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Belegungsanalyse"), QStringLiteral("Export wird vorbereitet..."));
    xcalcdocument doc;
    if (!xoffice::opencalc()) {
        // Each path after openstatus has to close the status, this early return included.
        status.closestatus();
        return QString();
    }
    status.showstatus(progress);
    bool ok = doc.opendocument(file, QStringLiteral("Analyse"));
    // fill returns nothing, so only opening and saving decide about success. A document that was
    // not opened is neither filled nor saved.
    if (ok) {
        fill(doc);
        ok = doc.savedocument();
    }
    status.closestatus();
    if (!ok) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Tabelle wurde möglicherweise nicht vollständig gefüllt."));
        return QString();
    }
    xoffice::showcalcdocument(file);
    MsgInfo(done + file + QStringLiteral("\nausgegeben."));
    return file;
}

} // namespace kita
