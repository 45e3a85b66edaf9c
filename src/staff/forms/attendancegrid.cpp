/*
 * Builds the widgets around an attendance grid and carries its content out to print, spreadsheet
 * or JSON. The widget functions give their controls the caller's widget as parent and send mouse
 * events to that widget's event filter, so reactions to the pointer belong in the caller. Printing
 * and the spreadsheet export work from the grid itself, so it has to be filled first, while the
 * JSON export takes its keys and rows from the caller. Colours cross into the type table and the
 * report as one integer with red in the lowest byte.
 */
#include "staff/forms/attendancegrid.h"

#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/kijas.h"
#include "occupancy/forms/gridprint.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "staff/attendance.h"
#include "staff/forms/appointments.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace kita::anwesenheitsgrid {

// Only "T" depends on staff; the other marks share one colour in both kinds of list. An unknown
// character gives an invalid QColor rather than white, so a caller can tell "no mark" from a
// colour.
QColor markcolor(QChar c, bool staff)
{
    switch (c.unicode()) {
    case u'+':
        return QColor(204, 255, 204);
    case u'T':
        return staff ? QColor(111, 247, 117) : QColor(28, 255, 28);
    case u'E':
        return QColor(160, 255, 160);
    case u'e':
        return QColor(255, 255, 153);
    case u'-':
        return QColor(255, 51, 0);
    default:
        return QColor();
    }
}

QColor typecolor(const QString &code)
{
    // The table's integer holds red in the lowest byte, green in the next and blue in the third,
    // the reverse of Qt's own RGB order. The value 255 is therefore pure red, and 65280 pure
    // green.
    const int c = bokaltermtypes().gettermtypecolor(code);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void print(const xctgrid &grid, const QString &title, const QString &subtitle, int days, int lastNumbered,
           int presentColumn)
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // The guards cover every early return below. They run in reverse order, so llend() comes
    // before the status text is cleared, and llend() is reached only if llstart() succeeded.
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    xReportPar par;
    par.setformatopt(QString());
    par.listtitel = title;
    par.listuntertitel = subtitle;
    par.alternatelines = false;
    if (!ll->open(QStringLiteral("anwesenheitsliste.lst")))
        return;
    // This gives 16777215, packed the same way as the cell colours in the row loop.
    const QString white = QString::number(255 + 256 * 255 + 65536 * 255);
    ll->definerepvars(par);
    ll->definefield(QStringLiteral("jk.nr"), QString());
    ll->definefield(QStringLiteral("jk.label"), QString());
    // All 31 day fields are defined whatever the month's length, so a month of 28 days still
    // leaves jk.t29 to jk.t31 with an empty text and a white colour.
    for (int d = 1; d <= 31; ++d) {
        ll->definefield(QStringLiteral("jk.t") + QString::number(d), QString());
        ll->definefield(QStringLiteral("jk.tc") + QString::number(d), white);
    }
    ll->definefield(QStringLiteral("jk.anwtage"), QString());
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    for (int r = 0; r < grid.listcount(); ++r) {
        // lastNumbered is a row index, not a count: with 4, rows 0 to 4 print as 1 to 5 and the
        // sum lines after them stay without a number. With -1 no line is numbered.
        ll->definefield(QStringLiteral("jk.nr"), r <= lastNumbered ? QString::number(r + 1) : QString());
        ll->definefield(QStringLiteral("jk.label"), grid.cell(r, 0).trimmed());
        // Every row sets all 31 days again, because a field left out would keep the value set
        // before it. Days beyond the month fall back to the empty text and white.
        for (int d = 1; d <= 31; ++d) {
            QString text, colour = white;
            if (d <= days) {
                text = grid.cell(r, d).trimmed();
                const QColor c = grid.cellbackground(r, d);
                // The packing is the inverse of typecolor: the "+" colour 204, 255, 204 becomes
                // 204 + 65280 + 13369344 = 13434828.
                colour = QString::number(c.red() + 256 * c.green() + 65536 * c.blue());
            }
            ll->definefield(QStringLiteral("jk.t") + QString::number(d), text);
            ll->definefield(QStringLiteral("jk.tc") + QString::number(d), colour);
        }
        ll->definefield(QStringLiteral("jk.anwtage"), grid.cell(r, presentColumn).trimmed());
        ll->printfields();
    }
    ll->printend();
}

// The file is provided before the spreadsheet program is started, and each step that fails ends
// the export with an empty string. Callers can take a non-empty result as a document that was
// filled and saved.
QString exporttocalc(xctgrid &grid, const QString &fileName, const QString &a3, const QString &a4)
{
    const QString file = provideXLSFile(QStringLiteral("analyse"), appContext().path(Folder::Tmp), fileName);
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Tabelle konnte nicht angelegt werden."));
        return QString();
    }
    if (!xoffice::opencalc())
        return QString();
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Anwesenheitsliste"),
                      QStringLiteral("Anwesenheitsliste wird exportiert..."));
    xcalcdocument doc;
    bool ok = doc.opendocument(file, QStringLiteral("Analyse"));
    if (ok) {
        // Calculation is off while the cells are written and on again before the save, so the
        // document is not stored with calculation switched off.
        doc.setcalculation(false);
        doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
        doc.setcell(3, 1, Value(a3));
        doc.setcell(4, 1, Value(a4));
        CalcGridSheet sheet(doc);
        grid.exporttocalc(sheet, 6);
        doc.setcalculation(true);
        ok = doc.savedocument();
    }
    // Closed before ok is looked at, so the status display also goes away when opening or saving
    // failed.
    status.closestatus();
    if (!ok) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\r") +
                QStringLiteral("Die Anwesenheitsliste wurde möglicherweise nicht vollständig gefüllt."));
        return QString();
    }
    xoffice::showcalcdocument(file);
    MsgInfo(QStringLiteral("Die Anwesenheitsliste wurde in die Datei\r") + file +
            QStringLiteral("\r ausgegeben."));
    return file;
}

QString exporttojson(const QStringList &keys, const QList<QStringList> &rows)
{
    const QString file = QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("anwesenheit.json"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    // The order matters: QSaveFile writes to a temporary file and replaces the target only in
    // commit(). If opening or writing fails, commit() is not reached and an earlier
    // anwesenheit.json stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(anwesenheitjson(keys, rows)) < 0 || !out.commit()) {
        MsgInfo(QStringLiteral("Datei konnte nicht angelegt werden!"));
        return QString();
    }
    MsgInfo(QStringLiteral("Datei ") + file + QStringLiteral(" wurde erstellt!"));
    return file;
}

QLabel *legendlabel(QWidget *parent, const QString &caption, const QColor &back)
{
    auto *l = new QLabel(caption, parent);
    // A label does not normally paint its own background; without this the Window colour set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    l->setPalette(p);
    l->setMargin(3);
    return l;
}

QLabel *adddaylegend(QBoxLayout *row, QWidget *parent)
{
    QLabel *last = nullptr;
    // "Schließtag" has to stay last, since the label left in last after the loop gets the
    // closing-day name and is returned to the caller. The narrow literals are UTF-8, hence
    // fromUtf8 for the "ß".
    for (const auto &[caption, code] : {std::pair{"Samstag", "-"}, std::pair{"Sonntag", "="},
                                        std::pair{"Feiertag", "*"}, std::pair{"Schließtag", "#"}}) {
        last = legendlabel(parent, QString::fromUtf8(caption), typecolor(QString::fromUtf8(code)));
        row->addWidget(last);
    }
    last->setObjectName(QStringLiteral("lblSchliesstag"));
    return last;
}

void setlegendchosen(QLabel *label, bool chosen)
{
    QFont f = label->font();
    f.setBold(chosen);
    label->setFont(f);
    label->setFrameStyle(chosen ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

xctgrid *newgrid(QWidget *owner)
{
    auto *grid = new xctgrid(QStringLiteral("ctgAWH"), owner);
    grid->lalternatelines = false;
    grid->ctGrid->setAlternatingRowColors(false);
    grid->ctGrid->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, Qt reports moves only while a button is pressed. The filter sits on the
    // viewport because that is the widget of a table view that receives the mouse events.
    grid->ctGrid->viewport()->setMouseTracking(true);
    grid->ctGrid->viewport()->installEventFilter(owner);
    return grid;
}

QToolButton *exportbutton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cmdExport"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    b->setToolTip(QStringLiteral("Anwesenheitsliste nach Excel exportieren"));
    return b;
}

void newschliesszeit()
{
    // The handover is one static string shared by all appointment forms. It must be set before the
    // form opens and cleared afterwards, or the next new entry opened elsewhere would also start
    // as a closing time.
    emtermin::handover() = QStringLiteral("_typ=Z|ganztag=.T.|betreff=Schließzeit");
    formsRegistry().doform(QStringLiteral("demTermin"), {Value(QStringLiteral("~NEW~"))});
    emtermin::handover().clear();
}

// labels must have room for one pointer per character of marks. Marks and captions are paired by
// position; a missing caption gives an empty label. Object names count from 1, so labels[0] is
// "lblLegend1".
QLabel *addlegend(QBoxLayout *lay, QWidget *owner, const QString &marks, const QStringList &captions,
                  bool staff, QLabel **labels)
{
    auto *legend = new QHBoxLayout;
    lay->addLayout(legend);
    for (int i = 0; i < marks.size(); ++i) {
        labels[i] = legendlabel(owner, captions.value(i), markcolor(marks.at(i), staff));
        labels[i]->setObjectName(QStringLiteral("lblLegend%1").arg(i + 1));
        labels[i]->installEventFilter(owner);
        legend->addWidget(labels[i]);
    }
    QLabel *schliesstag = adddaylegend(legend, owner);
    schliesstag->installEventFilter(owner);
    legend->addStretch(1);
    return schliesstag;
}

// Both output pointers are written unconditionally and must not be null. The buttons are not
// connected to anything here; that is left to the caller.
QBoxLayout *addbuttonrow(QBoxLayout *lay, QWidget *owner, QPushButton **print, QToolButton **exportButton)
{
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    *print = new QPushButton(QStringLiteral("Drucken"), owner);
    (*print)->setObjectName(QStringLiteral("cmdPrint"));
    *exportButton = exportbutton(owner);
    row->addWidget(*print);
    row->addWidget(*exportButton);
    row->addStretch(1);
    return row;
}

// The order must follow childmarks "+TEe-", because legend and counts address both by the same
// index. The list is built once, so the reference stays valid for callers.
const QStringList &childcaptions()
{
    static const QStringList c{QStringLiteral("+ = anwesend"), QStringLiteral("T = anw. mit Test"),
                               QStringLiteral("E = anw. mit Essen"),
                               QStringLiteral("e = entschuldigt abwesend"),
                               QStringLiteral("- = unentschuldigt abwesend")};
    return c;
}

} // namespace kita::anwesenheitsgrid
