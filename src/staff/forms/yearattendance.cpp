// One child's attendance over a Didi year.

#include "staff/forms/yearattendance.h"

#include "children/childrules.h"
#include "kitayear/kijas.h"
#include "staff/forms/attendancegrid.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

frmjahresanwesenheit::frmjahresanwesenheit(qint64 kindnr, int year) : nkindnr(kindnr)
{
    presetDialog(*this, QStringLiteral("frmjahresanwesenheit"), QStringLiteral("Anwesenheit anzeigen"),
                 Value(QString()), true);
    nkitajahr = year >= 2000 && year <= 2099 ? year : kitajahrvon(appContext().today());
    ltests = opt::testsinanwesenheit.value().toBool();
    lmeals = opt::esseninanwesenheit.value().toBool();
    auto *lay = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(lblHeading);
    top->addStretch(1);
    cntKJSelector = new cntkitajahrwaehler(this);
    cntKJSelector->setObjectName(QStringLiteral("cntKJSelector"));
    cntKJSelector->setyear(nkitajahr);
    cntKJSelector->onyearchange = [this](int y) {
        nkitajahr = y;
        fillanwesenheitsgrid();
    };
    top->addWidget(cntKJSelector);
    ctgAWH = anwesenheitsgrid::newgrid(this);
    lay->addWidget(ctgAWH, 1);
    lblSchliesstag = anwesenheitsgrid::addlegend(lay, this, anwesenheitsgrid::childmarks,
                                                 anwesenheitsgrid::childcaptions(), false, lblLegend);
    lblLegend[1]->setVisible(ltests);
    lblLegend[2]->setVisible(lmeals);
    QBoxLayout *bottom = anwesenheitsgrid::addbuttonrow(lay, this, &cmdPrint, &cmdExport);
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdClose);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printlist(); });
    connect(cmdExport, &QToolButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    resize(1250, 460);
}

bool frmjahresanwesenheit::Init(bool skipAfterInit)
{
    if (nkindnr <= 0 || !xform::Init(skipAfterInit))
        return false;
    lblHeading->setText(QStringLiteral("Anwesenheit - Kind: ") + getKindInfo(nkindnr));
    fillanwesenheitsgrid();
    return true;
}

int frmjahresanwesenheit::sumcolumn(const QString &header) const
{
    const QStandardItemModel *m = ctgAWH->model();
    for (int c = 32; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

void frmjahresanwesenheit::fillanwesenheitsgrid()
{
    const bool found = readjahresanwesenheit(nkindnr, nkitajahr, jahr);
    ctgAWH->reset(true);
    ctgAWH->addcolumn(QStringLiteral("Monat"), QStringLiteral("110"));
    for (int d = 1; d <= 31; ++d)
        ctgAWH->addcolumn(QString::number(d), QStringLiteral("20"), QString(), QStringLiteral("C"));
    for (const QString &s : anwesenheitsgrid::childsumheaders(lmeals, ltests))
        ctgAWH->addcolumn(s, QStringLiteral("60"), QString(), QStringLiteral("R"));
    ctgAWH->showheaders();
    const QColor white(Qt::white);
    const int plain = ctgAWH->setstyle(QStringLiteral("plain"), white, QColor(Qt::black), true);
    const int dot = ctgAWH->setstyle(QStringLiteral("t."), white, white, true);
    const QColor holiday = anwesenheitsgrid::typecolor(QStringLiteral("X"));
    const int ferien = ctgAWH->setstyle(QStringLiteral("tX"), holiday, QColor(Qt::black), true);
    const int ferienDot = ctgAWH->setstyle(QStringLiteral("tX."), holiday, holiday, true);
    if (!found)
        return;
    const QDate begin(nkitajahr, 9, 1);
    for (int m = 0; m < 12; ++m) {
        const QDate first = jahr.erster[size_t(m)];
        QStringList cells{cnmonat(first.month()) + u' ' + QString::number(first.year())};
        for (int d = 0; d < 31; ++d) {
            const QChar c = jahr.monate[size_t(m)].at(d);
            cells << (c == u' ' ? QString() : QString(c));
        }
        const int line = ctgAWH->addrow(cells.join(u'\n'));
        int counts[5] = {};
        for (int d = 1; d <= 31; ++d) {
            if (d > jahr.tage[size_t(m)]) {
                ctgAWH->setcellstyle(line, d, dot);
                continue;
            }
            const int n = int(begin.daysTo(first)) + d;
            const QChar kind = jahr.tagarten.at(n - 1);
            const bool inFerien = jahr.ferien.at(n - 1) == u'X';
            const QChar c = jahr.monate[size_t(m)].at(d - 1);
            if (QStringLiteral("*=-#§").contains(kind)) {
                const QColor k = anwesenheitsgrid::typecolor(QString(kind));
                ctgAWH->setcellstyle(line, d, ctgAWH->setstyle(QStringLiteral("t") + kind, k, k, true));
                continue;
            }
            const int i = int(anwesenheitsgrid::childmarks.indexOf(c));
            if (i >= 0 && c != u' ') {
                ctgAWH->setcellstyle(line, d,
                                     ctgAWH->setstyle(QStringLiteral("m") + c, anwesenheitsgrid::markcolor(c),
                                                      QColor(Qt::black), true));
                ++counts[i];
            } else if (c == u'.') {
                ctgAWH->setcellstyle(line, d, inFerien ? ferienDot : dot);
            } else {
                ctgAWH->setcellstyle(line, d, inFerien ? ferien : plain);
            }
        }
        ctgAWH->setcell(line, sumcolumn(QStringLiteral("anwesend")),
                        countText(counts[0] + counts[1] + counts[2]));
        if (lmeals)
            ctgAWH->setcell(line, sumcolumn(QStringLiteral("m. Essen")), countText(counts[2]));
        if (ltests)
            ctgAWH->setcell(line, sumcolumn(QStringLiteral("m. Test")), countText(counts[1]));
        ctgAWH->setcell(line, sumcolumn(QStringLiteral("e.abw.")), countText(counts[3]));
        ctgAWH->setcell(line, sumcolumn(QStringLiteral("ue.abw.")), countText(counts[4]));
    }
}

void frmjahresanwesenheit::showanwesendinfo(int column)
{
    if (column < 1 || column > 31)
        return;
    int counts[5] = {};
    for (int l = 0; l < ctgAWH->listcount(); ++l) {
        const QString t = ctgAWH->cell(l, column);
        if (t.isEmpty())
            continue;
        counts[0] += isanwesend(t.at(0)) ? 1 : 0;
        for (int i = 1; i < 5; ++i)
            counts[i] += t.at(0) == anwesenheitsgrid::childmarks.at(i) ? 1 : 0;
    }
    for (int i = 0; i < 5; ++i)
        lblLegend[i]->setText(anwesenheitsgrid::childcaptions().at(i) +
                              (counts[i] > 0 ? QStringLiteral(" (%1)").arg(counts[i]) : QString()));
}

void frmjahresanwesenheit::printlist()
{
    cmdPrint->setEnabled(false);
    anwesenheitsgrid::print(*ctgAWH, QStringLiteral("Anwesenheit - %1/%2").arg(nkitajahr).arg(nkitajahr + 1),
                            jahr.name, 31, 11, sumcolumn(QStringLiteral("anwesend")));
    cmdPrint->setEnabled(true);
}

QString frmjahresanwesenheit::exporttocalc()
{
    return anwesenheitsgrid::exporttocalc(
        *ctgAWH, QStringLiteral("Anwesenheitsliste_MANIDNR_%1_%2").arg(nkindnr).arg(nkitajahr),
        QStringLiteral("Anwesenheit - %1/%2").arg(nkitajahr).arg(nkitajahr + 1),
        QStringLiteral("Kind: ") + jahr.name);
}

bool frmjahresanwesenheit::eventFilter(QObject *watched, QEvent *event)
{
    if (ctgAWH && watched == ctgAWH->ctGrid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex i =
                ctgAWH->ctGrid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (i.isValid())
                showanwesendinfo(i.column());
            return false;
        }
        // Clicks change nothing here.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    if (lblSchliesstag && watched == lblSchliesstag && event->type() == QEvent::MouseButtonRelease) {
        anwesenheitsgrid::newschliesszeit();
        fillanwesenheitsgrid();
        return true;
    }
    return xform::eventFilter(watched, event);
}

void registerYearAttendanceForm(FormFactory &factory)
{
    registerForm<frmjahresanwesenheit, qint64, int>(factory, QStringLiteral("frmjahresanwesenheit"));
}

} // namespace kita
