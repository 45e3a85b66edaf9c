// The annual parent-fee overview's print and workbook, both built from the lines as the
// grid shows them.
#include "analysis/analysegrid.h"
#include "analysis/forms/haushaltsplan.h"
#include "data/cursors.h"
#include "data/session.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "occupancy/forms/gridprint.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace kita {

namespace {

// One name for creating, filling, printing and dropping the cursor, so that all steps meet the
// same one.
const QString kCursor = QStringLiteral("curHHP");

// The record has 16 month fields in every mode, so the layout finds the same fields for a year of
// 12 or 16 months. The width of "art" matches the cut to 40 characters in reports().
QList<FieldDef> printfields()
{
    QList<FieldDef> f{{QStringLiteral("jahr"), u'N', 4},
                      {QStringLiteral("lfdnr"), u'I'},
                      {QStringLiteral("mode"), u'C', 1},
                      {QStringLiteral("art"), u'C', 40}};
    for (int m = 1; m <= 16; ++m)
        f.append({QStringLiteral("m%1").arg(m), u'Y'});
    f.append({QStringLiteral("mges"), u'Y'});
    return f;
}

} // namespace

// Copies the grid's lines into a temporary cursor, prints from that and drops it again. What is
// printed is therefore what is on screen, not a new reading of the fees.
void frmhaushaltsplan::reports()
{
    Session *session = currentSession();
    if (!session || !session->isOpen())
        return;
    Connection &c = session->connection();
    // Removes a cursor of this name that may be left over before a new one is created.
    cursor::drop(c, kCursor);
    if (!cursor::createEmpty(c, kCursor, printfields())) {
        MsgInfo(QStringLiteral("Keine Daten zum Ausdruck vorhanden!"));
        return;
    }
    // The layout's month headings follow the year mode.
    ReportValues values;
    // Column 0 is the fee type, so header m is the m-th month shown: gcmonat1 is January in mode
    // "K" and September otherwise.
    for (int m = 1; m <= 12; ++m)
        values.set(QStringLiteral("gcmonat%1").arg(m),
                   Value(ctgAbr->model()->headerData(m, Qt::Horizontal).toString()));
    const int year = spnJahr->QSpinBox::value();
    // Turns the cell's text back into an amount; a column beyond the sum column counts as 0.
    const auto amount = [this](int row, int col) {
        return Value(Money::fromDouble(col <= nsumcol ? analysecellvalue(ctgAbr->cell(row, col)) : 0));
    };
    bool ok = true;
    qint64 lfdnr = 0;
    for (int r = 0; r < ctgAbr->model()->rowCount() && ok; ++r) {
        const QString art = ctgAbr->cell(r, 0).trimmed();
        // Total lines get 9999 and use up no running number: after three fee types numbered 1 to
        // 3, the total is 9999 and the next line is 4.
        QHash<QString, Value> rec{{QStringLiteral("jahr"), Value(qint64(year))},
                                  {QStringLiteral("lfdnr"), Value(art == u"Gesamt" ? qint64(9999) : ++lfdnr)},
                                  {QStringLiteral("mode"), Value(cabrmode)},
                                  {QStringLiteral("art"), Value(art.left(40))},
                                  {QStringLiteral("mges"), amount(r, nsumcol)}};
        // In a year of 12 months column 13 is the sum, so reading 16 months regardless would put
        // the annual total into m13. The fields m13 to m16 are filled with zero instead.
        const int months = cabrmode == u"V" ? 16 : 12;
        for (int m = 1; m <= 16; ++m)
            rec.insert(QStringLiteral("m%1").arg(m), m <= months ? amount(r, m) : Value(Money()));
        // The first record that cannot be appended ends the loop, and nothing is printed from a
        // partly filled cursor.
        ok = cursor::append(c, kCursor, rec);
    }
    if (ok)
        DoReport(QStringLiteral("AY;;0139"), QString(), {}, kCursor);
    else
        MsgInfo(QStringLiteral("Keine Daten zum Ausdruck vorhanden!"));
    cursor::drop(c, kCursor);
}

// Returns the file's path only after the workbook was filled and saved; each failure ends with an
// empty string.
QString frmhaushaltsplan::exporttocalc()
{
    const QString file = provideXLSFile(QStringLiteral("analyse"), appContext().path(Folder::Tmp),
                                        QStringLiteral("elternbeitragsuebersicht_MANIDNR_DATETIME"));
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Tabelle konnte nicht angelegt werden."));
        return QString();
    }
    if (!xoffice::opencalc())
        return QString();
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Tabelle wird exportiert..."));
    xcalcdocument doc;
    bool ok = doc.opendocument(file, QStringLiteral("Analyse"));
    const int rows = ctgAbr->model()->rowCount();
    if (ok) {
        doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
        doc.setcell(3, 1,
                    Value(QStringLiteral("Elternbeitragsuebersicht für das ") +
                          getJahrCaption(spnJahr->QSpinBox::value(), cabrmode)));
        doc.setcell(4, 1, Value(QString()));
        const QTableView *view = ctgAbr->ctGrid;
        // Takes the caption column as well, but no more columns than the grid really has.
        const int columns = qMin(nsumcol + 1, ctgAbr->model()->columnCount());
        for (int c = 0; c < columns; ++c) {
            const int width = view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            if (width <= 0)
                continue;
            // The sheet column follows the grid's index, so a hidden column leaves a gap and does
            // not shift those after it.
            const int col = c + 1;
            doc.setcolumnwidth(col, width);
            doc.setcell(6, col, Value(ctgAbr->model()->headerData(c, Qt::Horizontal).toString()));
            doc.setcellbackcolor(6, col, 0xC0C0C0);
            for (int r = 0; r < rows; ++r) {
                // Set before the check for empty text, so blank cells keep their colour too. The
                // mask removes the alpha byte: the total colour 0xFFFFFFCC becomes 0xFFFFCC.
                doc.setcellbackcolor(7 + r, col, ctgAbr->cellbackground(r, c).rgb() & 0xFFFFFF);
                const QString t = ctgAbr->cell(r, c).trimmed();
                if (t.isEmpty())
                    continue;
                // Captions and cells starting with a letter stay text; everything else is written
                // as a number so the sheet can calculate with it.
                if (c == 0 || t.at(0).isLetter())
                    doc.setcell(7 + r, col, Value(t));
                else
                    doc.setcell(7 + r, col, Value(analysecellvalue(t)));
            }
        }
        // Data starts in row 7, so ten lines end in row 16 and this note stands in row 19, below
        // two empty rows.
        doc.setcell(rows + 9, 1, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
        ok = doc.savedocument();
    }
    // Reached whether or not the document could be opened, so the status display does not stay up
    // after a failure.
    status.closestatus();
    if (!ok) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Tabelle wurde möglicherweise nicht vollständig gefüllt."));
        return QString();
    }
    xoffice::showcalcdocument(file);
    MsgInfo(QStringLiteral("Die Elternbeitrags-Analysedaten wurden in die Datei\n") + file +
            QStringLiteral("\nausgegeben."));
    return file;
}

} // namespace kita
