/*
 * Runs a month's attendance sheet for a group: the boxes for year, month and group choose what is
 * shown, and the subclass fills the grid through fillanwesenheitsgrid. That fill calls
 * beginColumns, addline per person, addsumlines and showlines in this order, with ndatalines set
 * to the last person's line before the sums are made. Mouse events on the grid reach setday, which
 * asks the subclass for the next mark, writes it to the model and to month, and has the line and
 * column sums renewed. nkitajahr, nkitamonat and ngrunr hold the choice, month what was read for
 * the grid.
 */
#include "staff/forms/attendancemonth.h"

#include "kitayear/kijas.h"
#include "staff/forms/attendancegrid.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

// Leaves the grid empty: fillanwesenheitsgrid is pure virtual and cannot be called from here, so
// the subclass's constructor calls it once its own boxes are in m_top.
frmanwesenheitsmonat::frmanwesenheitsmonat(const QString &name, const QString &caption, qint64 grunr,
                                           const QString &grouptype, const QString &brushes,
                                           const QStringList &captions, bool staff)
    : m_brushes(brushes), m_staff(staff)
{
    presetDialog(*this, name, caption, Value(QString()), true);
    setMinimumWidth(900);
    // Without this right setday returns at once: the sheet can be viewed, printed and exported,
    // but not marked.
    leditallowed = userAllowed(QStringLiteral("ki"), u'1');
    const QDate today = appContext().today();
    nkitajahr = kitajahrvon(today);
    nkitamonat = kitamonatvon(today);

    auto *lay = new QVBoxLayout(this);
    m_top = new QHBoxLayout;
    lay->addLayout(m_top);
    cntKJSelector = new cntkitajahrwaehler(this);
    cntKJSelector->setObjectName(QStringLiteral("cntKJSelector"));
    cntKJSelector->setyear(nkitajahr);
    m_top->addWidget(cntKJSelector);
    m_top->addWidget(new QLabel(QStringLiteral("Monat"), this));
    cboMonat = new xcombobox(QStringLiteral("cboMonat"), this);
    m_top->addWidget(cboMonat);
    m_top->addWidget(new QLabel(QStringLiteral("Gruppe"), this));
    // The staff's sheet lists employees: its first row stands for all groups.
    cboGruppe =
        new cboselectgruppe(QStringLiteral("cboGruppe"), this, false,
                            staff ? QStringLiteral("- alle Gruppen -") : QStringLiteral("- alle Kinder -"));
    cboGruppe->ctypfilter = grouptype;
    cboGruppe->filllist(grunr);
    cboGruppe->setgruppe(grunr);
    ngrunr = grunr > 0 ? cboGruppe->getgruppe() : 0;
    m_top->addWidget(cboGruppe);

    ctgAWH = anwesenheitsgrid::newgrid(this);
    attendance = new MonthAttendanceModel(this);
    lay->addWidget(ctgAWH, 1);

    // lblLegend has five places, so at most five brushes get a label; the loops over the brushes
    // stop at five for the same reason.
    lblSchliesstag = anwesenheitsgrid::addlegend(lay, this, m_brushes.left(5), captions, staff, lblLegend);
    QBoxLayout *bottom = anwesenheitsgrid::addbuttonrow(lay, this, &cmdPrint, &cmdExport);
    cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);

    // The months' texts depend on the year, so the rows are rebuilt after a year change and the
    // current month is selected again.
    const auto fillMonths = [this] {
        QList<QPair<Value, QString>> rows;
        for (int m = 1; m <= 12; ++m)
            rows << qMakePair(Value(qint64(m)), kitamonatstext(nkitajahr, m));
        cboMonat->setRows(rows);
        cboMonat->setValue(Value(qint64(nkitamonat)));
    };
    fillMonths();
    cntKJSelector->onyearchange = [this, fillMonths](int year) {
        const int was = nkitajahr;
        nkitajahr = year;
        // The fill reads nkitajahr, so the new year must be set before the call. When it returns
        // false, the member and the selector go back together, say from 2025 to 2024, and stay in
        // step with the grid.
        if (!fillanwesenheitsgrid()) {
            nkitajahr = was;
            cntKJSelector->setyear(was);
        }
        fillMonths();
    };
    // activated is sent for the user's choice only, so setting the box back below does not start a
    // second fill.
    connect(cboMonat, qOverload<int>(&QComboBox::activated), this, [this] {
        const int was = nkitamonat;
        nkitamonat = int(cboMonat->value().toInt());
        if (!fillanwesenheitsgrid()) {
            nkitamonat = was;
            cboMonat->setValue(Value(qint64(was)));
        }
    });
    connect(cboGruppe, qOverload<int>(&QComboBox::activated), this, [this] {
        const qint64 was = ngrunr;
        ngrunr = cboGruppe->getgruppe();
        if (!fillanwesenheitsgrid()) {
            ngrunr = was;
            cboGruppe->setgruppe(was);
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { takeover(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printlist(); });
    connect(cmdExport, &QToolButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] { exporttojson(); });
}

// Taken from the month held, not from the boxes, so that the titles of print and export match the
// lines in the grid.
QString frmanwesenheitsmonat::monthtext() const
{
    return kitamonatstext(month.nkitajahr, month.nkitamonat);
}

MonthAttendanceModel::Colours frmanwesenheitsmonat::colours(const QString &name) const
{
    return m_colours.value(name);
}

int frmanwesenheitsmonat::sumcolumn(MonthCol sum) const
{
    return attendance->columnof(sum);
}

// Needs month to be read already, as the day columns come from it, and must run before the first
// addline, whose setlinestyles looks up the colours entered here.
void frmanwesenheitsmonat::beginColumns(bool ferien, const QList<MonthAttendanceModel::Sum> &sums,
                                        const QString &sumWidth)
{
    m_colours.clear();
    const bokaltermtypes tt;
    for (int i = 1; i <= bokaltermtypes::ntermtypecount; ++i) {
        const QColor c = anwesenheitsgrid::typecolor(tt.atermtypes[i][0]);
        // The prefixes keep day kinds and marks apart: '-' can be both, and without them one
        // colour would replace the other. A kind's two colours are equal, so text in such a cell
        // does not stand out.
        m_colours.insert(QStringLiteral("t") + tt.atermtypes[i][0], {c, c});
    }
    m_colours.insert(QStringLiteral("plain"), {QColor(Qt::white), QColor(Qt::black)});
    for (const QChar c : m_brushes)
        m_colours.insert(QStringLiteral("m") + c,
                         {anwesenheitsgrid::markcolor(c, m_staff), QColor(Qt::black)});
    m_colours.insert(QStringLiteral("sum"), {anwesenheitsgrid::sumcolor, QColor(Qt::black)});
    QList<MonthAttendanceModel::Colours> days;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        // Days count from 1, the positions from 0: day 31 reads position 30. One of the five kinds
        // below wins over a school holiday on the same day.
        const QChar k = month.tagarten.at(d - 1);
        MonthAttendanceModel::Colours c = colours(QStringLiteral("plain"));
        if (QStringLiteral("*=-#§").contains(k))
            c = colours(QStringLiteral("t") + k);
        else if (ferien && month.ferien.at(d - 1) == u'X')
            c = colours(QStringLiteral("tX"));
        days << c;
    }
    m_sumWidth = sumWidth;
    attendance->begin(m_staff ? QStringLiteral("Mitarbeiter") : QStringLiteral("Kind"), days, sums,
                      colours(QStringLiteral("plain")));
}

// Styles and sums of the line are set at once, before the caller has stored the index in
// ndatalines; setlinestyles must therefore work from its argument alone.
int frmanwesenheitsmonat::addline(const QString &name, const QString &cells)
{
    const int line = attendance->addline(u' ' + name, cells);
    setlinestyles(line);
    return line;
}

// The lines have to exist before setcolsum writes into them, and ndatalines must already be the
// last person's line, because the sum lines are found by counting on from it.
void frmanwesenheitsmonat::addsumlines(const QStringList &titles)
{
    for (const QString &l : titles)
        attendance->addline(l, colours(QStringLiteral("sum")));
    for (int d = 1; d <= month.nmaxdays; ++d)
        setcolsum(d);
}

void frmanwesenheitsmonat::showlines()
{
    attendance->end();
    ctgAWH->setmodel(attendance, attendance->widths(QStringLiteral("120"), QStringLiteral("20"), m_sumWidth));
    ctgAWH->showheaders();
}

void frmanwesenheitsmonat::setday(int line, int column, const QString &value)
{
    // Sum lines lie beyond ndatalines, and with -1 there no line passes. The name and sum columns
    // are refused as well.
    if (!leditallowed || line < 0 || line > ndatalines || column < 1 || column > month.nmaxdays)
        return;
    const QString t = attendance->day(line, column);
    const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
    const QChar n = nextmark(c, month.isfutureday(column), value);
    if (n != c) {
        // A blank mark is shown as an empty cell but kept as a space in month, so that positions
        // still match the days: column 15 is position 14.
        attendance->setday(line, column, n == u' ' ? QString() : QString(n));
        if (line < month.zeilen.size())
            month.zeilen[line].cells[column - 1] = n;
    }
    setlinestyles(line);
    setcolsum(column);
}

// Choosing the active brush again drops it. With the brushes "+T-" a click on T highlights the
// second label, another click on T leaves none highlighted.
void frmanwesenheitsmonat::setselectedstatus(const QString &brush)
{
    cselectedstatus = cselectedstatus == brush ? QString() : brush;
    for (int i = 0; i < m_brushes.size() && i < 5; ++i)
        anwesenheitsgrid::setlegendchosen(lblLegend[i], !cselectedstatus.isEmpty() &&
                                                            m_brushes.at(i) == cselectedstatus.at(0));
}

// A failed store leaves the form open with its marks. The return value becomes "1" here only;
// Abbruch closes without setting it.
void frmanwesenheitsmonat::takeover()
{
    if (!storegrid())
        return;
    ureturnvalue = Value(QStringLiteral("1"));
    closeForm();
}

void frmanwesenheitsmonat::printlist()
{
    cmdPrint->setEnabled(false);
    anwesenheitsgrid::print(*ctgAWH, QStringLiteral("Anwesenheitsliste"), monthtext(), month.nmaxdays,
                            ndatalines, sumcolumn(MonthCol::Present));
    cmdPrint->setEnabled(true);
}

QString frmanwesenheitsmonat::exporttocalc()
{
    return anwesenheitsgrid::exporttocalc(*ctgAWH, QStringLiteral("Anwesenheitsliste_MANIDNR_") + monthtext(),
                                          QStringLiteral("Anwesenheitsliste ") + monthtext(),
                                          cboGruppe->currentText());
}

QString frmanwesenheitsmonat::exporttojson()
{
    const MonthAttendanceModel *m = attendance;
    QStringList keys;
    // The names' key stays "kind" for the file's readers, whatever the grid heads them.
    for (int c = 0; c < m->columnCount(); ++c)
        keys << (c == 0 ? QStringLiteral("kind") : m->headerData(c, Qt::Horizontal).toString().toLower());
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) {
            QString v = ctgAWH->cell(r, c);
            // On the persons' lines a day whose kind has a code exports that code in place of the
            // mark; the sum lines keep their figures.
            if (r <= ndatalines && c >= 1 && c <= month.nmaxdays) {
                const QString code = anwesenheitjsoncode(month.tagarten.at(c - 1));
                if (!code.isEmpty())
                    v = code;
            }
            row << v;
        }
        rows << row;
    }
    return anwesenheitsgrid::exporttojson(keys, rows);
}

bool frmanwesenheitsmonat::eventFilter(QObject *watched, QEvent *event)
{
    if (ctgAWH && watched == ctgAWH->ctGrid->viewport()) {
        const auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QModelIndex i = ctgAWH->ctGrid->indexAt(me->position().toPoint());
            lmarkmode = true;
            if (i.isValid()) {
                // Remembering the pressed cell keeps the first move inside it from marking it
                // again. The key is row * 1000 + column: row 2, column 15 gives 2015.
                m_lastCell = i.row() * 1000 + i.column();
                setday(i.row(), i.column(), cselectedstatus);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            lmarkmode = false;
            return true;
        case QEvent::MouseMove: {
            const QModelIndex i = ctgAWH->ctGrid->indexAt(me->position().toPoint());
            if (!i.isValid())
                return false;
            showanwesendinfo(i.column());
            const int cell = i.row() * 1000 + i.column();
            // A stroke marks a cell when the pointer enters it, not on every move within it.
            // Without a brush only the press itself marks.
            if (lmarkmode && !cselectedstatus.isEmpty() && cell != m_lastCell)
                setday(i.row(), i.column(), cselectedstatus);
            m_lastCell = cell;
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            const QModelIndex i = ctgAWH->ctGrid->indexAt(me->position().toPoint());
            // The press that precedes a double click went to setday too, which refuses column 0,
            // so opening a name changes no mark.
            if (i.isValid() && i.column() == 0 && i.row() <= ndatalines)
                namedoubleclicked(i.row());
            return true;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < m_brushes.size() && i < 5; ++i)
            if (watched == lblLegend[i]) {
                setselectedstatus(QString(m_brushes.at(i)));
                return true;
            }
        if (lblSchliesstag && watched == lblSchliesstag) {
            anwesenheitsgrid::newschliesszeit();
            // The month is built anew after the entry, so that the columns are coloured from
            // freshly read day kinds.
            fillanwesenheitsgrid();
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

} // namespace kita
