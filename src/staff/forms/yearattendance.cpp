// One child's attendance over a Didi year.

#include "staff/forms/yearattendance.h"

#include "children/childrules.h"
#include "kitayear/kijas.h"
#include "staff/forms/attendancegrid.h"
#include "staff/forms/yearattendancegrid.h"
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
    // A year outside 2000 to 2099, such as 0, means the current one, worked out from the
    // application's date.
    nkitajahr = year >= 2000 && year <= 2099 ? year : kitajahrvon(appContext().today());
    ltests = opt::testsinanwesenheit();
    lmeals = opt::esseninanwesenheit();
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
    // Set after setyear, so choosing the first year can't reach fillanwesenheitsgrid before
    // attendance exists.
    cntKJSelector->onyearchange = [this](int y) {
        nkitajahr = y;
        fillanwesenheitsgrid();
    };
    top->addWidget(cntKJSelector);
    ctgAWH = anwesenheitsgrid::newgrid(this);
    attendance = new YearAttendanceModel(ctgAWH);
    attendance->show(lmeals, ltests, {});
    ctgAWH->setmodel(attendance, attendance->widths());
    ctgAWH->showheaders();
    lay->addWidget(ctgAWH, 1);
    lblSchliesstag = anwesenheitsgrid::addlegend(lay, this, anwesenheitsgrid::childmarks,
                                                 anwesenheitsgrid::childcaptions(), false, lblLegend);
    // The legend shares its index with childmarks and the counts: 1 is the mark for tests, 2 the
    // one for meals.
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
    // Without a child number the form ends here and xform::Init isn't run. The grid is filled only
    // once the base has succeeded.
    if (nkindnr <= 0 || !xform::Init(skipAfterInit))
        return false;
    lblHeading->setText(QStringLiteral("Anwesenheit - Kind: ") + getKindInfo(nkindnr));
    fillanwesenheitsgrid();
    return true;
}

int frmjahresanwesenheit::sumcolumn(AttendanceCol sum) const
{
    return attendance->columnof(sum);
}

// Turns the year read into jahr into twelve coloured rows with their sums; when nothing is found,
// the grid gets an empty list. It runs again on each change of year, and printlist and
// exporttocalc take the child's name from the jahr it fills.
void frmjahresanwesenheit::fillanwesenheitsgrid()
{
    const bool found = readjahresanwesenheit(nkindnr, nkitajahr, jahr);
    QList<YearAttendanceModel::Line> lines;
    const QColor white(Qt::white), black(Qt::black);
    const QColor holiday = anwesenheitsgrid::typecolor(QStringLiteral("X"));
    const QDate begin(nkitajahr, 9, 1);
    for (int m = 0; found && m < 12; ++m) {
        const QDate first = jahr.erster[size_t(m)];
        YearAttendanceModel::Line line;
        line.month = cnmonat(first.month()) + u' ' + QString::number(first.year());
        int counts[5] = {};
        for (int d = 1; d <= 31; ++d) {
            // Read for all 31 days before the month's length is checked, so each month's string
            // needs 31 characters, in short months too.
            const QChar c = jahr.monate[size_t(m)].at(d - 1);
            YearAttendanceModel::Cell &cell = line.days[size_t(d)];
            cell.text = c == u' ' ? QString() : QString(c);
            // A day after the month's last, and a day of no care, shows no mark.
            if (d > jahr.tage[size_t(m)]) {
                cell.back = cell.fore = white;
                continue;
            }
            // tagarten and ferien hold one character for each day from 1 September on, so n counts
            // from there: for 1 October it is 30 + 1 = 31, read at index 30.
            const int n = int(begin.daysTo(first)) + d;
            const QChar kind = jahr.tagarten.at(n - 1);
            const bool inFerien = jahr.ferien.at(n - 1) == u'X';
            // These kinds of day go before everything else: the mark is hidden and left out of the
            // sums, and the holiday colour isn't used.
            if (QStringLiteral("*=-#§").contains(kind)) {
                cell.back = cell.fore = anwesenheitsgrid::typecolor(QString(kind));
                continue;
            }
            const int i = int(anwesenheitsgrid::childmarks.indexOf(c));
            // The place in childmarks is the place in counts, so childmarks can't grow beyond five
            // characters without a larger array. A blank is never counted.
            if (i >= 0 && c != u' ') {
                cell.back = anwesenheitsgrid::markcolor(c);
                cell.fore = black;
                ++counts[i];
            } else if (c == u'.') {
                cell.back = cell.fore = inFerien ? holiday : white;
            } else {
                cell.back = inFerien ? holiday : white;
                cell.fore = black;
            }
        }
        // Tests and meals count as presence too: with 10, 3 and 5 for the first three marks the
        // sums are 18 present, 5 meals and 3 tests. An option that is off leaves its place empty,
        // so the later sums keep their positions.
        line.sums = {countText(counts[0] + counts[1] + counts[2]), lmeals ? countText(counts[2]) : QString(),
                     ltests ? countText(counts[1]) : QString(), countText(counts[3]), countText(counts[4])};
        lines << line;
    }
    attendance->show(lmeals, ltests, lines);
}

void frmjahresanwesenheit::showanwesendinfo(int column)
{
    // Only columns 1 to 31 are days; over the month or the sums the legend keeps its last numbers.
    if (column < 1 || column > 31)
        return;
    int counts[5] = {};
    for (int l = 0; l < ctgAWH->listcount(); ++l) {
        const QString t = ctgAWH->cell(l, column);
        if (t.isEmpty())
            continue;
        // Presence is asked of isanwesend, apart from the comparison below, so one cell can count
        // as present and under its own mark.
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
    // Disabled while printing, so a second click can't start another print.
    cmdPrint->setEnabled(false);
    anwesenheitsgrid::print(*ctgAWH, QStringLiteral("Anwesenheit - %1/%2").arg(nkitajahr).arg(nkitajahr + 1),
                            jahr.name, 31, 11, sumcolumn(AttendanceCol::Present));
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
            // The move is only watched: false lets the grid handle it as well.
            return false;
        }
        // Clicks change nothing here.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    if (lblSchliesstag && watched == lblSchliesstag && event->type() == QEvent::MouseButtonRelease) {
        // A new closing time can change the kinds of day, so the year is read again at once.
        anwesenheitsgrid::newschliesszeit();
        fillanwesenheitsgrid();
        return true;
    }
    return xform::eventFilter(watched, event);
}

void registerYearAttendanceForm(FormFactory &factory)
{
    // The types match the constructor's parameters in their order, child number then year, and
    // have to change with them.
    registerForm<frmjahresanwesenheit, qint64, int>(factory, QStringLiteral("frmjahresanwesenheit"));
}

} // namespace kita
