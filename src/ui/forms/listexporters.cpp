/*
 * Copies a select list's view into a plain ListTable and registers two exporters that pass such a
 * table to the Calc and RTF output. The copy is taken when an export runs, so it carries the
 * column order, widths and rows of that moment.
 */
#include "ui/forms/listexporters.h"

#include "io/listexport.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/hooks.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace kita {

ListTable listTableOf(const xselectlistmodul &list)
{
    ListTable t;
    const QTableView *view = list.lstList;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return t;
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks the columns by their place on screen and translates each to its model index, so
        // that columns the user has moved are exported as seen. Without a model the table stays
        // empty.
        const int c = header->logicalIndex(visual);
        if (!view->isColumnHidden(c))
            columns << c;
    }
    for (int c : std::as_const(columns)) {
        t.headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        t.widths << view->columnWidth(c);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : std::as_const(columns))
            cells << model->index(r, c).data(Qt::DisplayRole).toString();
        t.rows << cells;
    }
    return t;
}

void installListExporters()
{
    uiHooks().listExporters.insert(
        QStringLiteral("Calc"),
        ListExporter{[] { return xoffice::calcName(); },
                     [](xselectlistmodul &list) { return ListToCalc(listTableOf(list)); }});
    uiHooks().listExporters.insert(
        QStringLiteral("RTF"),
        ListExporter{[] { return xoffice::wordName(); },
                     [](xselectlistmodul &list) { return ListToRTF(listTableOf(list)); }});
}

} // namespace kita
