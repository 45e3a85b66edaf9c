// The staff's monthly attendance sheet.

#include "staff/forms/attendancestaff.h"

#include "kitayear/kijas.h"
#include "staff/forms/appointments.h"
#include "staff/forms/attendancegrid.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

const char16_t *const kBrushes = u"+T-";

const QString &caption(int i)
{
    static const QString c[3] = {QStringLiteral("+ = anwesend"), QStringLiteral("T = anwesend getestet"),
                                 QStringLiteral("- = abwesend")};
    return c[i];
}

QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

frmeditmabanwesenheitsliste::frmeditmabanwesenheitsliste(qint64 grunr)
{
    presetDialog(*this, QStringLiteral("frmeditmabanwesenheitsliste"),
                 QStringLiteral("Personal - Anwesenheit und Corona-Tests erfassen"), Value(QString()), true);
    setMinimumWidth(900);
    leditallowed = userAllowed(QStringLiteral("ki"), u'1');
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
    cboGruppe->ctypfilter = QStringLiteral("1");
    cboGruppe->filllist(grunr);
    cboGruppe->setgruppe(grunr);
    ngrunr = grunr > 0 ? cboGruppe->getgruppe() : 0;
    top->addWidget(cboGruppe);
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
    for (int i = 0; i < 3; ++i) {
        const QChar c = QString::fromUtf16(kBrushes).at(i);
        lblLegend[i] = anwesenheitsgrid::legendlabel(this, caption(i), anwesenheitsgrid::markcolor(c, true));
        lblLegend[i]->setObjectName(QStringLiteral("lblLegend%1").arg(i + 1));
        lblLegend[i]->installEventFilter(this);
        legend->addWidget(lblLegend[i]);
    }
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
        nkitajahr = year;
        fillMonths();
        fillanwesenheitsgrid();
    };
    connect(cboMonat, qOverload<int>(&QComboBox::activated), this, [this] {
        nkitamonat = int(cboMonat->value().toInt());
        fillanwesenheitsgrid();
    });
    connect(cboGruppe, qOverload<int>(&QComboBox::activated), this, [this] {
        ngrunr = cboGruppe->getgruppe();
        fillanwesenheitsgrid();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QStringLiteral("1"));
        closeForm();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printlist(); });
    connect(cmdExport, &QToolButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] { exporttojson(); });
    fillanwesenheitsgrid();
    resize(1100, 520);
}

QString frmeditmabanwesenheitsliste::monthtext() const
{
    return kitamonatstext(month.nkitajahr, month.nkitamonat);
}

int frmeditmabanwesenheitsliste::style(const QString &name) const
{
    return ctgAWH->ostyles.value(name);
}

void frmeditmabanwesenheitsliste::fillanwesenheitsgrid()
{
    const QList<PersonalZeile> staff = readpersonalmonat(nkitajahr, nkitamonat, month);
    ctgAWH->reset(true);
    const bokaltermtypes tt;
    for (int i = 1; i <= bokaltermtypes::ntermtypecount; ++i) {
        const QColor c = anwesenheitsgrid::typecolor(tt.atermtypes[i][0]);
        ctgAWH->setstyle(QStringLiteral("t") + tt.atermtypes[i][0], c, c, true);
    }
    ctgAWH->setstyle(QStringLiteral("plain"), QColor(Qt::white), QColor(Qt::black), true);
    for (const QChar c : QString::fromUtf16(kBrushes))
        ctgAWH->setstyle(QStringLiteral("m") + c, anwesenheitsgrid::markcolor(c, true), QColor(Qt::black),
                         true);
    ctgAWH->setstyle(QStringLiteral("sum"), anwesenheitsgrid::sumcolor, QColor(Qt::black), true);
    m_colstyle.clear();
    ctgAWH->addcolumn(QStringLiteral("Kind"), QStringLiteral("120"), QString(), QString(), false, 0,
                      style(QStringLiteral("plain")));
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QChar k = month.tagarten.at(d - 1);
        const int s = QStringLiteral("*=-#§").contains(k) ? style(QStringLiteral("t") + k)
                                                          : style(QStringLiteral("plain"));
        m_colstyle << s;
        ctgAWH->addcolumn(QString::number(d), QStringLiteral("20"), QString(), QStringLiteral("C"), false, 0,
                          s);
    }
    for (const char *s : {"anwesend", "getestet", "abwesend"})
        ctgAWH->addcolumn(QString::fromLatin1(s), QStringLiteral("60"), QString(), QStringLiteral("R"), false,
                          0, style(QStringLiteral("plain")));
    ctgAWH->showheaders();
    ndatalines = -1;
    for (const PersonalZeile &z : staff) {
        QStringList cells{u' ' + z.name};
        for (const QChar c : z.cells)
            cells << (c == u' ' ? QString() : QString(c));
        ndatalines = ctgAWH->addrow(cells.join(u'\n'));
        setlinestyles(ndatalines);
    }
    if (ndatalines < 0)
        return;
    for (const char *l : {" Summe anwesend", " Summe getestet"}) {
        const int row = ctgAWH->addrow(QString::fromLatin1(l));
        for (int c = 0; c < ctgAWH->model()->columnCount(); ++c)
            ctgAWH->setcellstyle(row, c, style(QStringLiteral("sum")));
    }
    for (int d = 1; d <= month.nmaxdays; ++d)
        setcolsum(d);
}

void frmeditmabanwesenheitsliste::setlinestyles(int line)
{
    int present = 0, tested = 0, absent = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QString t = ctgAWH->cell(line, d);
        const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
        if (c == u'+' || c == u'T' || c == u'-') {
            ctgAWH->setcellstyle(line, d, style(QStringLiteral("m") + c));
            present += c != u'-' ? 1 : 0;
            tested += c == u'T' ? 1 : 0;
            absent += c == u'-' ? 1 : 0;
        } else if (c == u'.') {
            ctgAWH->setcellstyle(line, d, style(QStringLiteral("t.")));
        } else if (c == u' ') {
            ctgAWH->setcellstyle(line, d, m_colstyle.value(d - 1));
        }
    }
    const int n = month.nmaxdays;
    ctgAWH->setcell(line, n + 1, countText(present));
    ctgAWH->setcell(line, n + 2, countText(tested));
    ctgAWH->setcell(line, n + 3, countText(absent));
}

void frmeditmabanwesenheitsliste::setcolsum(int day)
{
    int present = 0, tested = 0;
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = ctgAWH->cell(l, day);
        present += t == u"+" || t == u"T" ? 1 : 0;
        tested += t == u"T" ? 1 : 0;
    }
    ctgAWH->setcell(ndatalines + 1, day, countText(present));
    ctgAWH->setcell(ndatalines + 2, day, countText(tested));
}

void frmeditmabanwesenheitsliste::setday(int line, int column, const QString &value)
{
    if (!leditallowed || line < 0 || line > ndatalines || column < 1 || column > month.nmaxdays)
        return;
    const QString t = ctgAWH->cell(line, column);
    const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
    const QChar n = nextpersonalanwesenheit(c, month.isfutureday(column), value);
    if (n != c)
        ctgAWH->setcell(line, column, n == u' ' ? QString() : QString(n));
    setlinestyles(line);
    setcolsum(column);
}

void frmeditmabanwesenheitsliste::setselectedstatus(const QString &brush)
{
    cselectedstatus = cselectedstatus == brush ? QString() : brush;
    for (int i = 0; i < 3; ++i)
        anwesenheitsgrid::setlegendchosen(lblLegend[i],
                                          !cselectedstatus.isEmpty() &&
                                              QString::fromUtf16(kBrushes).at(i) == cselectedstatus.at(0));
}

void frmeditmabanwesenheitsliste::showanwesendinfo(int column)
{
    if (column < 1 || column > month.nmaxdays)
        return;
    int counts[3] = {};
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = ctgAWH->cell(l, column);
        counts[0] += t == u"+" || t == u"T" ? 1 : 0;
        counts[1] += t == u"T" ? 1 : 0;
        counts[2] += t == u"-" ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i)
        lblLegend[i]->setText(caption(i) +
                              (counts[i] > 0 ? QStringLiteral(" (%1)").arg(counts[i]) : QString()));
}

void frmeditmabanwesenheitsliste::printlist()
{
    cmdPrint->setEnabled(false);
    anwesenheitsgrid::print(*ctgAWH, QStringLiteral("Anwesenheitsliste"), monthtext(), month.nmaxdays,
                            ndatalines, month.nmaxdays + 1);
    cmdPrint->setEnabled(true);
}

QString frmeditmabanwesenheitsliste::exporttocalc()
{
    return anwesenheitsgrid::exporttocalc(*ctgAWH, QStringLiteral("Anwesenheitsliste_MANIDNR_") + monthtext(),
                                          QStringLiteral("Anwesenheitsliste ") + monthtext(),
                                          cboGruppe->currentText());
}

QString frmeditmabanwesenheitsliste::exporttojson()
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

bool frmeditmabanwesenheitsliste::eventFilter(QObject *watched, QEvent *event)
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
        case QEvent::MouseButtonDblClick:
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
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i)
            if (watched == lblLegend[i]) {
                setselectedstatus(QString(QString::fromUtf16(kBrushes).at(i)));
                return true;
            }
        if (lblSchliesstag && watched == lblSchliesstag) {
            emtermin::handover() = QStringLiteral("_typ=Z|ganztag=.T.|betreff=Schließzeit");
            formsRegistry().doform(QStringLiteral("demTermin"), {Value(QStringLiteral("~NEW~"))});
            emtermin::handover().clear();
            fillanwesenheitsgrid();
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

void registerStaffAttendanceForm(FormFactory &factory)
{
    registerForm<frmeditmabanwesenheitsliste, qint64>(factory, QStringLiteral("frmeditmabanwesenheitsliste"));
}

} // namespace kita
