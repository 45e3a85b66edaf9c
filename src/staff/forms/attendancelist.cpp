// The monthly attendance list of a group's children.

#include "staff/forms/attendancelist.h"

#include "data/datareader.h"
#include "kitayear/kijas.h"
#include "staff/forms/appointments.h"
#include "staff/forms/attendancegrid.h"
#include "staff/forms/attendancestaff.h"
#include "staff/forms/weekcalendar.h"
#include "staff/forms/yearattendance.h"
#include "staff/forms/yearcalendar.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kita {

namespace {

const char16_t *const kBrushes = u"+TEe-";

QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

frmeditanwesenheitsliste::frmeditanwesenheitsliste(qint64 grunr)
{
    presetDialog(*this, QStringLiteral("frmeditanwesenheitsliste"),
                 QStringLiteral("Anwesenheit / Abwesenheit erfassen"), Value(QString()), true);
    setMinimumWidth(900);
    leditallowed = userAllowed(QStringLiteral("ki"), u'1');
    ltests = appContext().option(QStringLiteral("testsinanwesenheit")).toBool();
    lmeals = appContext().option(QStringLiteral("esseninanwesenheit")).toBool();
    const QDate today = appContext().today();
    nkitajahr = kitajahrvon(today);
    nkitamonat = kitamonatvon(today);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    cntKJSelector = new cntkitajahrwaehler(this);
    cntKJSelector->setObjectName(QStringLiteral("cntKJSelector"));
    cntKJSelector->setyear(nkitajahr);
    top->addWidget(cntKJSelector);
    top->addWidget(new QLabel(QStringLiteral("Monat"), this));
    cboMonat = new xcombobox(QStringLiteral("cboMonat"), this);
    top->addWidget(cboMonat);
    top->addWidget(new QLabel(QStringLiteral("Gruppe"), this));
    cboGruppe =
        new cboselectgruppe(QStringLiteral("cboGruppe"), this, false, QStringLiteral("- alle Kinder -"));
    cboGruppe->ctypfilter = QStringLiteral("B");
    cboGruppe->filllist(grunr);
    cboGruppe->setgruppe(grunr);
    ngrunr = grunr > 0 ? cboGruppe->getgruppe() : 0;
    top->addWidget(cboGruppe);
    top->addWidget(new QLabel(QStringLiteral("Merkmal"), this));
    cboCkMerkmale = new xcombobox(QStringLiteral("cboCkMerkmale"), this);
    QList<QPair<Value, QString>> merkmale{qMakePair(Value(QString()), QString())};
    QueryResult mm;
    if (readDataRows(QStringLiteral("mm"), QStringLiteral("%d\\merkmal m"), QStringLiteral("m.bez"),
                     QString(), {}, QStringLiteral("m.bez"), mm))
        for (int i = 0; i < mm.size(); ++i) {
            const QString bez = mm.value(i, QStringLiteral("bez")).toString().trimmed();
            merkmale << qMakePair(Value(bez), bez);
        }
    cboCkMerkmale->setRows(merkmale);
    top->addWidget(cboCkMerkmale);
    top->addStretch(1);

    ctgAWH = new xctgrid(QStringLiteral("ctgAWH"), this);
    ctgAWH->lalternatelines = false;
    ctgAWH->ctGrid->setAlternatingRowColors(false);
    ctgAWH->ctGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ctgAWH->ctGrid->viewport()->setMouseTracking(true);
    ctgAWH->ctGrid->viewport()->installEventFilter(this);
    lay->addWidget(ctgAWH, 1);

    auto *legend = new QHBoxLayout;
    lay->addLayout(legend);
    const QString captions[5] = {QStringLiteral("+ = anwesend"), QStringLiteral("T = anw. mit Test"),
                                 QStringLiteral("E = anw. mit Essen"),
                                 QStringLiteral("e = entschuldigt abwesend"),
                                 QStringLiteral("- = unentschuldigt abwesend")};
    for (int i = 0; i < 5; ++i) {
        lblLegend[i] = anwesenheitsgrid::legendlabel(
            this, captions[i], anwesenheitsgrid::markcolor(QString::fromUtf16(kBrushes).at(i)));
        lblLegend[i]->setObjectName(QStringLiteral("lblLegend%1").arg(i + 1));
        lblLegend[i]->installEventFilter(this);
        legend->addWidget(lblLegend[i]);
    }
    lblLegend[1]->setVisible(ltests);
    lblLegend[2]->setVisible(lmeals);
    lblSchliesstag = anwesenheitsgrid::adddaylegend(legend, this);
    lblSchliesstag->installEventFilter(this);
    legend->addStretch(1);

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    cmdPrint = new QPushButton(QStringLiteral("Drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExport = new QToolButton(this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setIcon(QWidget::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdExport->setToolTip(QStringLiteral("Anwesenheitsliste nach Excel exportieren"));
    cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdExport);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);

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
        if (!fillanwesenheitsgrid()) {
            nkitajahr = was;
            cntKJSelector->setyear(was);
        }
        fillMonths();
    };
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
    connect(cboCkMerkmale, qOverload<int>(&QComboBox::activated), this, [this] { fillanwesenheitsgrid(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { takeover(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printlist(); });
    connect(cmdExport, &QToolButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] { exporttojson(); });
    fillanwesenheitsgrid();
    resize(1100, 560);
}

QString frmeditanwesenheitsliste::monthtext() const
{
    return kitamonatstext(month.nkitajahr, month.nkitamonat);
}

int frmeditanwesenheitsliste::style(const QString &name) const
{
    return ctgAWH->ostyles.value(name);
}

int frmeditanwesenheitsliste::sumcolumn(const QString &header) const
{
    const QStandardItemModel *m = ctgAWH->model();
    for (int c = month.nmaxdays + 1; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

void frmeditanwesenheitsliste::buildgrid()
{
    ctgAWH->reset(true);
    const bokaltermtypes tt;
    for (int i = 1; i <= bokaltermtypes::ntermtypecount; ++i) {
        const QColor c = anwesenheitsgrid::typecolor(tt.atermtypes[i][0]);
        ctgAWH->setstyle(QStringLiteral("t") + tt.atermtypes[i][0], c, c, true);
    }
    ctgAWH->setstyle(QStringLiteral("plain"), QColor(Qt::white), QColor(Qt::black), true);
    for (const QChar c : QString::fromUtf16(kBrushes))
        ctgAWH->setstyle(QStringLiteral("m") + c, anwesenheitsgrid::markcolor(c), QColor(Qt::black), true);
    ctgAWH->setstyle(QStringLiteral("sum"), anwesenheitsgrid::sumcolor, QColor(Qt::black), true);
    m_colstyle.clear();
    ctgAWH->addcolumn(QStringLiteral("Kind"), QStringLiteral("120"), QString(), QString(), false, 0,
                      style(QStringLiteral("plain")));
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QChar k = month.tagarten.at(d - 1);
        int s = style(QStringLiteral("plain"));
        if (QStringLiteral("*=-#§").contains(k))
            s = style(QStringLiteral("t") + k);
        else if (month.ferien.at(d - 1) == u'X')
            s = style(QStringLiteral("tX"));
        m_colstyle << s;
        ctgAWH->addcolumn(QString::number(d), QStringLiteral("20"), QString(), QStringLiteral("C"), false, 0,
                          s);
    }
    QStringList sums{QStringLiteral("anwesend")};
    if (lmeals)
        sums << QStringLiteral("m. Essen");
    if (ltests)
        sums << QStringLiteral("m. Test");
    sums << QStringLiteral("e.abw.") << QStringLiteral("ue.abw.");
    for (const QString &s : sums)
        ctgAWH->addcolumn(s, QStringLiteral("40"), QString(), QStringLiteral("R"), false, 0,
                          style(QStringLiteral("plain")));
    ctgAWH->showheaders();
    resizecolumns();
}

void frmeditanwesenheitsliste::resizecolumns()
{
    // The surplus over the minimum width: an eighth to the names, six eighths to the
    // days, the rest shared by the sums.
    const QStandardItemModel *m = ctgAWH->model();
    const int n = month.nmaxdays;
    const int sums = m->columnCount() - n - 1;
    if (sums <= 0)
        return;
    const int width = ctgAWH->width();
    const int t = qMax(0, width - 25 - (120 + 40 * sums + 20 * n)) / 8;
    ctgAWH->ctGrid->setColumnWidth(0, 120 + t);
    const int day = 20 + (n > 0 ? 6 * t / n : 0);
    for (int d = 1; d <= n; ++d)
        ctgAWH->ctGrid->setColumnWidth(d, day);
    const int rest = qMax(40 * sums, width - 20 - (120 + t) - n * day) / sums;
    for (int c = n + 1; c < m->columnCount(); ++c)
        ctgAWH->ctGrid->setColumnWidth(c, rest);
}

void frmeditanwesenheitsliste::resizeEvent(QResizeEvent *event)
{
    xform::resizeEvent(event);
    resizecolumns();
}

bool frmeditanwesenheitsliste::fillanwesenheitsgrid()
{
    if (!storegrid())
        return false;
    AnwesenheitsFilter f;
    f.grunr = ngrunr;
    f.merkmal = cboCkMerkmale->value().toString();
    readanwesenheitsmonat(nkitajahr, nkitamonat, f, month);
    buildgrid();
    ndatalines = -1;
    for (const AnwesenheitsZeile &z : month.zeilen) {
        QStringList cells{u' ' + z.name};
        for (const QChar c : z.cells)
            cells << (c == u' ' ? QString() : QString(c));
        ndatalines = ctgAWH->addrow(cells.join(u'\n'));
        setlinestyles(ndatalines);
    }
    if (ndatalines >= 0) {
        QStringList lines{QStringLiteral(" Summe anwesend")};
        if (lmeals)
            lines << QStringLiteral(" Summe Essen");
        if (ltests)
            lines << QStringLiteral(" Summe Tests");
        for (const QString &l : lines) {
            const int row = ctgAWH->addrow(l);
            for (int c = 0; c < ctgAWH->model()->columnCount(); ++c)
                ctgAWH->setcellstyle(row, c, style(QStringLiteral("sum")));
        }
        for (int d = 1; d <= month.nmaxdays; ++d)
            setcolsum(d);
    }
    return true;
}

void frmeditanwesenheitsliste::setlinestyles(int line)
{
    int present = 0, meal = 0, test = 0, excused = 0, unexcused = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QString t = ctgAWH->cell(line, d);
        const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
        int s = m_colstyle.value(d - 1);
        if (QString::fromUtf16(kBrushes).contains(c) && c != u' ') {
            s = style(QStringLiteral("m") + c);
            present += isanwesend(c) ? 1 : 0;
            meal += c == u'E' ? 1 : 0;
            test += c == u'T' ? 1 : 0;
            excused += c == u'e' ? 1 : 0;
            unexcused += c == u'-' ? 1 : 0;
        } else if (c == u'.') {
            s = style(month.ferien.at(d - 1) == u'X' ? QStringLiteral("tX") : QStringLiteral("t."));
        }
        ctgAWH->setcellstyle(line, d, s);
    }
    ctgAWH->setcell(line, sumcolumn(QStringLiteral("anwesend")), countText(present));
    if (lmeals)
        ctgAWH->setcell(line, sumcolumn(QStringLiteral("m. Essen")), countText(meal));
    if (ltests)
        ctgAWH->setcell(line, sumcolumn(QStringLiteral("m. Test")), countText(test));
    ctgAWH->setcell(line, sumcolumn(QStringLiteral("e.abw.")), countText(excused));
    ctgAWH->setcell(line, sumcolumn(QStringLiteral("ue.abw.")), countText(unexcused));
}

void frmeditanwesenheitsliste::setcolsum(int day)
{
    const auto count = [this, day](const QString &chars) {
        int n = 0;
        for (int l = 0; l <= ndatalines; ++l) {
            const QString t = ctgAWH->cell(l, day);
            n += !t.isEmpty() && chars.contains(t.at(0)) ? 1 : 0;
        }
        return n;
    };
    int row = ndatalines + 1;
    ctgAWH->setcell(row, day, countText(count(QStringLiteral("+ET"))));
    setdurchschnitt(row);
    if (lmeals) {
        ++row;
        ctgAWH->setcell(row, day, countText(count(QStringLiteral("E"))));
        setdurchschnitt(row);
    }
    if (ltests) {
        ++row;
        ctgAWH->setcell(row, day, countText(count(QStringLiteral("T"))));
        setdurchschnitt(row);
    }
}

void frmeditanwesenheitsliste::setdurchschnitt(int line)
{
    int days = 0, sum = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const int v = ctgAWH->cell(line, d).toInt();
        if (v > 0) {
            ++days;
            sum += v;
        }
    }
    const double avg = days > 0 ? std::round(100.0 * sum / days) / 100.0 : 0.0;
    QString n = QString::number(avg, 'f', 2);
    while (n.endsWith(u'0'))
        n.chop(1);
    if (n.endsWith(u'.'))
        n.chop(1);
    n.replace(u'.', u',');
    ctgAWH->setcell(line, sumcolumn(QStringLiteral("anwesend")), QStringLiteral("Ø ") + n);
}

void frmeditanwesenheitsliste::setday(int line, int column, const QString &value)
{
    if (!leditallowed || line < 0 || line > ndatalines || column < 1 || column > month.nmaxdays)
        return;
    const QString t = ctgAWH->cell(line, column);
    const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
    const QChar n = nextanwesenheit(c, month.isfutureday(column), value, ltests, lmeals);
    if (n != c) {
        ctgAWH->setcell(line, column, n == u' ' ? QString() : QString(n));
        month.zeilen[line].cells[column - 1] = n;
    }
    setlinestyles(line);
    setcolsum(column);
}

void frmeditanwesenheitsliste::setselectedstatus(const QString &brush)
{
    cselectedstatus = cselectedstatus == brush ? QString() : brush;
    for (int i = 0; i < 5; ++i)
        anwesenheitsgrid::setlegendchosen(lblLegend[i],
                                          !cselectedstatus.isEmpty() &&
                                              QString::fromUtf16(kBrushes).at(i) == cselectedstatus.at(0));
}

void frmeditanwesenheitsliste::showanwesendinfo(int column)
{
    if (column < 1)
        return;
    int counts[5] = {};
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = ctgAWH->cell(l, column);
        if (t.isEmpty())
            continue;
        counts[0] += isanwesend(t.at(0)) ? 1 : 0;
        for (int i = 1; i < 5; ++i)
            counts[i] += t.at(0) == QString::fromUtf16(kBrushes).at(i) ? 1 : 0;
    }
    const QString captions[5] = {QStringLiteral("+ = anwesend"), QStringLiteral("T = anw. mit Test"),
                                 QStringLiteral("E = anw. mit Essen"),
                                 QStringLiteral("e = entschuldigt abwesend"),
                                 QStringLiteral("- = unentschuldigt abwesend")};
    for (int i = 0; i < 5; ++i)
        lblLegend[i]->setText(captions[i] +
                              (counts[i] > 0 ? QStringLiteral(" (%1)").arg(counts[i]) : QString()));
}

bool frmeditanwesenheitsliste::storegrid()
{
    if (!leditallowed || ndatalines < 0)
        return true;
    QString error;
    if (storeanwesenheitsmonat(month, &error))
        return true;
    MsgErr(error);
    return false;
}

void frmeditanwesenheitsliste::takeover()
{
    if (!storegrid())
        return;
    ureturnvalue = Value(QStringLiteral("1"));
    closeForm();
}

void frmeditanwesenheitsliste::newschliesszeit()
{
    emtermin::handover() = QStringLiteral("_typ=Z|ganztag=.T.|betreff=Schließzeit");
    formsRegistry().doform(QStringLiteral("demTermin"), {Value(QStringLiteral("~NEW~"))});
    emtermin::handover().clear();
    fillanwesenheitsgrid();
}

void frmeditanwesenheitsliste::printlist()
{
    cmdPrint->setEnabled(false);
    anwesenheitsgrid::print(*ctgAWH, QStringLiteral("Anwesenheitsliste"), monthtext(), month.nmaxdays,
                            ndatalines, sumcolumn(QStringLiteral("anwesend")));
    cmdPrint->setEnabled(true);
}

QString frmeditanwesenheitsliste::exporttocalc()
{
    return anwesenheitsgrid::exporttocalc(*ctgAWH, QStringLiteral("Anwesenheitsliste_MANIDNR_") + monthtext(),
                                          QStringLiteral("Anwesenheitsliste ") + monthtext(),
                                          cboGruppe->currentText());
}

QString frmeditanwesenheitsliste::exporttojson()
{
    const QStandardItemModel *m = ctgAWH->model();
    QStringList keys;
    for (int c = 0; c < m->columnCount(); ++c)
        keys << m->headerData(c, Qt::Horizontal).toString().toLower();
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) {
            QString v = ctgAWH->cell(r, c);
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

bool frmeditanwesenheitsliste::eventFilter(QObject *watched, QEvent *event)
{
    if (ctgAWH && watched == ctgAWH->ctGrid->viewport()) {
        const auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QModelIndex i = ctgAWH->ctGrid->indexAt(me->position().toPoint());
            lmarkmode = true;
            if (i.isValid()) {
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
            if (lmarkmode && !cselectedstatus.isEmpty() && cell != m_lastCell)
                setday(i.row(), i.column(), cselectedstatus);
            m_lastCell = cell;
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            const QModelIndex i = ctgAWH->ctGrid->indexAt(me->position().toPoint());
            if (i.isValid() && i.column() == 0 && i.row() <= ndatalines)
                formsRegistry().doform(
                    QStringLiteral("frmjahresanwesenheit"),
                    {Value(month.zeilen.at(i.row()).kindnr), Value(qint64(month.nkitajahr))});
            return true;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 5; ++i)
            if (watched == lblLegend[i]) {
                setselectedstatus(QString(QString::fromUtf16(kBrushes).at(i)));
                return true;
            }
        if (lblSchliesstag && watched == lblSchliesstag) {
            newschliesszeit();
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

void registerAttendanceForms(FormFactory &factory)
{
    registerForm<frmeditanwesenheitsliste, qint64>(factory, QStringLiteral("frmeditanwesenheitsliste"));
    registerYearAttendanceForm(factory);
    registerStaffAttendanceForm(factory);
    registerWeekCalendarForms(factory);
    registerYearCalendarForms(factory);
}

} // namespace kita
