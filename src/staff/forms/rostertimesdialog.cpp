// The duty-time overview of a roster week: per staff member the hours by duty kind and
// by direct and indirect work, printed or exported to a spreadsheet.

#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "staff/forms/rosterdialogs.h"
#include "staff/roster/dienstmab.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/times.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kita {

namespace {

// The grid is filled once, in the constructor, and printing and export both read the texts back
// from it, so they show the same figures as the window. The form keeps a reference to the week's
// data and does not own it: that object must outlive the form.
class frmDienstzeituebersicht : public xform
{
public:
    explicit frmDienstzeituebersicht(bodienstmab &m) : odm(m)
    {
        presetDialog(*this, QStringLiteral("frmDienstzeituebersicht"), QStringLiteral("Dienstzeitübersicht"),
                     Value(), true);
        auto *lay = new QVBoxLayout(this);
        ctgAbr = new QTableWidget(this);
        ctgAbr->setObjectName(QStringLiteral("ctgAbr"));
        ctgAbr->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ctgAbr->verticalHeader()->hide();
        lay->addWidget(ctgAbr, 1);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdDrucken"), QStringLiteral("Übersicht drucken")},
                          {QStringLiteral("cmdExport"), QStringLiteral("Exportieren"), QChar(), false, false,
                           false, QStringLiteral("Analysetabelle nach Excel exportieren")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { printgrid(); });
        connect(b[1], &QPushButton::clicked, this, [this] { exporttocalc(); });
        connect(b[2], &QPushButton::clicked, this, [this] { closeForm(); });
        resize(1000, 420);
        showdienstzeiten();
    }

    // The columns are three fixed ones, one for each duty kind and four closing ones; three duty
    // kinds make ten. The headings run over adart while the cells run from 1 to the count n, so
    // both must agree in length and order or figures end up under the wrong heading.
    void showdienstzeiten()
    {
        const bodienstcalc &c = odm.oDC;
        const int n = c.oDA.getdartcount();
        QStringList headers{QStringLiteral("Mitarbeiter/Mitarbeiterin"), QStringLiteral("AZ lt. Anstellung"),
                            QStringLiteral("Gesamt")};
        for (const bodienstarten::Row &k : c.oDA.adart)
            headers << k.bez;
        headers << QStringLiteral("ohne DA") << QStringLiteral("unmittelbare Tätigkeit UT")
                << QStringLiteral("mittelbare Tätigkeit MT") << QStringLiteral("Anteil UT/MT");
        ctgAbr->clear();
        ctgAbr->setColumnCount(int(headers.size()));
        ctgAbr->setHorizontalHeaderLabels(headers);
        // One row more than there are staff members: the last one takes the sums.
        ctgAbr->setRowCount(odm.nmabcount() + 1);
        // Fills one grid row. The callback da gives minutes by index: 1 to n are the duty kinds, n
        // + 1 the time without a kind and n + 2 the total, which is shown ahead of the others.
        const auto line = [&](int row, const QString &name, const QString &hours, const auto &da, qint64 ut,
                              qint64 mt) {
            QStringList cells{name, hours, minToHStr(da(n + 2))};
            for (int k = 1; k <= n; ++k)
                cells << minToHStr(da(k));
            cells << minToHStr(da(n + 1)) << minToHStr(ut) << minToHStr(mt);
            // The share is direct work as a percentage of direct plus indirect work, rounded to
            // two decimals. 1200 and 600 minutes give 12000000 / 1800 = 6666.67, rounded to 6667,
            // hence 66.67, shown as "66,67". The test for ut > 0 also keeps the division away from
            // 0 / 0; a share of zero leaves the cell empty.
            const double share = ut > 0 ? std::round(double(ut) * 10000.0 / double(ut + mt)) / 100.0 : 0.0;
            cells << (share > 0 ? QString::number(share, 'f', 2).replace(u'.', u',') : QString());
            for (int col = 0; col < cells.size(); ++col) {
                auto *item = new QTableWidgetItem(cells.at(col));
                item->setTextAlignment((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                ctgAbr->setItem(row, col, item);
            }
        };
        // Staff members count from 1 and grid rows from 0, hence i - 1. The values at 9 and 10 are
        // handed over as direct and indirect minutes.
        for (int i = 1; i <= odm.nmabcount(); ++i)
            line(
                i - 1, odm.getmabname(i), odm.getmabarbeitszeit(i), [&](int k) { return c.mabda(i, k); },
                c.mabwt(i, 9), c.mabwt(i, 10));
        // The sum row is not added up from the cells: it takes sumda() and the entry at
        // nmabsumidx, where the calculation keeps its totals. The contract hours stay empty here.
        line(
            odm.nmabcount(), QStringLiteral("Summe"), QString(), [&](int k) { return c.sumda(k); },
            c.mabwt(c.nmabsumidx, 9), c.mabwt(c.nmabsumidx, 10));
        ctgAbr->resizeColumnsToContents();
    }

    // The grid as shown on a landscape page, titled "Dienstzeitübersicht".
    void printgrid()
    {
        // Without a preview hook there is nowhere to send the document, so the button does
        // nothing.
        if (!reportsHooks().preview)
            return;
        const QSizeF page(mmToDots(297), mmToDots(210));
        const double margin = mmToDots(12);
        double total = 0;
        for (int c = 0; c < ctgAbr->columnCount(); ++c)
            total += ctgAbr->columnWidth(c);
        // Fits the on-screen column widths to the page, shrinking or widening all by one factor.
        // With 1000 pixels in total and 273 mm between the margins, a column of 100 pixels gets
        // 27.3 mm. A grid without width keeps the factor 1 instead of dividing by zero.
        const double scale = total > 0 ? (page.width() - 2 * margin) / total : 1;
        const double rowh = mmToDots(6);
        ReportDocument doc;
        DisplayPage p;
        p.size = page;
        // Adds one text to the page p being filled. It works on p by reference, so after a page
        // break the same lambda writes to the next page.
        const auto text = [&](const QRectF &r, const QString &t, double size, bool bold, int align) {
            DisplayItem i;
            i.rect = r;
            i.text = t;
            i.family = QStringLiteral("Liberation Sans");
            i.size = size;
            i.bold = bold;
            i.align = align | Qt::AlignVCenter;
            p.items << i;
        };
        text(QRectF(margin, margin, page.width() - 2 * margin, mmToDots(8)),
             QStringLiteral("Dienstzeitübersicht"), 14, true, Qt::AlignLeft);
        double y = margin + mmToDots(14);
        // Row -1 stands for the headings, which are thus printed once, in bold, ahead of the data.
        for (int r = -1; r < ctgAbr->rowCount(); ++r, y += rowh) {
            // Tested before a row is drawn, so no row runs into the bottom margin. The first row
            // starts at 26 mm and must end by 198 mm, which leaves room for 28 rows of 6 mm on the
            // first page, headings included. The finished page is copied into the document, then p
            // is emptied and used again with its size kept.
            if (y + rowh > page.height() - margin) {
                doc.pages << p;
                p.items.clear();
                y = margin;
            }
            double x = margin;
            for (int c = 0; c < ctgAbr->columnCount(); ++c) {
                const double w = ctgAbr->columnWidth(c) * scale;
                const QTableWidgetItem *item = r < 0 ? ctgAbr->horizontalHeaderItem(c) : ctgAbr->item(r, c);
                // Half a millimetre is left free at either side so that neighbouring columns do
                // not touch. A grid position without an item prints as empty text.
                text(QRectF(x + mmToDots(0.5), y, w - mmToDots(1), rowh), item ? item->text() : QString(), 7,
                     r < 0, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
                x += w;
            }
        }
        // The loop stores a page only when the next row no longer fits, so the last page has to be
        // added here.
        doc.pages << p;
        reportsHooks().preview(doc, QStringLiteral("Dienstzeitübersicht"), QString());
    }

    void exporttocalc()
    {
        // Client and time to the second are part of the name, which keeps exports of different
        // clients or moments apart.
        const QString name = QStringLiteral("dienstzeituebersicht_") + appContext().clientId() + u'_' +
                             appContext().now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        const QString file = provideXLSFile(QStringLiteral("analyse"), appContext().path(Folder::Tmp), name);
        // An empty name means that no file could be provided; nothing has been written by then.
        if (file.isEmpty()) {
            MsgErr(QStringLiteral("Tabelle konnte nicht angelegt werden."));
            return;
        }
        xcalcdocument doc;
        if (!doc.opendocument(file, QStringLiteral("Analyse"))) {
            MsgErr(QStringLiteral("Tabelle konnte nicht angelegt werden."));
            return;
        }
        doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + clientName()));
        doc.setcell(2, 12,
                    Value(QStringLiteral("Erstellt: ") +
                          appContext().today().toString(QStringLiteral("dd.MM.yyyy"))));
        doc.setcell(3, 1, Value(QStringLiteral("Dienstzeitübersicht")));
        // Sheet cells count from 1, row first. The headings go to row 6 and grid row r to row 7 +
        // r, so the first staff member is in row 7 and the sums follow directly after the last
        // one.
        for (int c = 0; c < ctgAbr->columnCount(); ++c)
            doc.setcell(6, c + 1, Value(ctgAbr->horizontalHeaderItem(c)->text()));
        for (int r = 0; r < ctgAbr->rowCount(); ++r)
            for (int c = 0; c < ctgAbr->columnCount(); ++c)
                doc.setcell(7 + r, c + 1,
                            calcCellValue(ctgAbr->item(r, c) ? ctgAbr->item(r, c)->text() : QString()));
        // The file is opened for the user only after it has been saved; on failure the message
        // warns that it may be incomplete.
        if (!doc.savedocument()) {
            MsgErr(QStringLiteral(
                "Die Übertragung der Daten wurde mit einem Fehler abgebrochen! Die Tabelle wurde "
                "möglicherweise nicht vollständig gefüllt."));
            return;
        }
        xoffice::showcalcdocument(file);
        MsgInfo(QStringLiteral("Die Dienstzeitübersicht wurde in die Datei\n") + file +
                QStringLiteral("\nausgegeben."));
    }

    QTableWidget *ctgAbr = nullptr;

private:
    // Both name fields are trimmed and joined by a space; the outer trim removes that space again
    // when one of them is empty. If the client cannot be read the result is empty and the export
    // goes on with the bare label.
    static QString clientName()
    {
        QueryResult man;
        if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                         QStringLiteral("s.name, s.name2"), QStringLiteral("s.mannr = ?"),
                         {appContext().clientNumber()}, QString(), man) != ReadOutcome::Rows ||
            man.isEmpty())
            return QString();
        return (man.rows.first().value(0).toString().trimmed() + u' ' +
                man.rows.first().value(1).toString().trimmed())
            .trimmed();
    }
    bodienstmab &odm;
};

} // namespace

void showdienstzeituebersicht(bodienstmab &m)
{
    auto form = std::make_unique<frmDienstzeituebersicht>(m);
    runModal(std::move(form));
}

} // namespace kita
