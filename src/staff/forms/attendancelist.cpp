// The monthly attendance list of a group's children.

#include "staff/forms/attendancelist.h"

#include "children/bookingcondition.h"
#include "data/datareader.h"
#include "staff/forms/attendancegrid.h"
#include "staff/forms/attendancestaff.h"
#include "staff/forms/weekcalendar.h"
#include "staff/forms/yearattendance.h"
#include "staff/forms/yearcalendar.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTableView>
#include <cmath>

namespace kita {

namespace {

// Zero becomes an empty cell. setdurchschnitt relies on this only loosely: toInt() of an empty
// text is 0 again, and such a day is left out of the average.
QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

frmeditanwesenheitsliste::frmeditanwesenheitsliste(qint64 grunr)
    : frmanwesenheitsmonat(QStringLiteral("frmeditanwesenheitsliste"),
                           QStringLiteral("Anwesenheit / Abwesenheit erfassen"), grunr, QStringLiteral("B"),
                           anwesenheitsgrid::childmarks, anwesenheitsgrid::childcaptions(), false)
{
    // Both options must be known before the fill at the end of the constructor, which chooses the
    // sum columns and sum lines by them.
    ltests = opt::testsinanwesenheit();
    lmeals = opt::esseninanwesenheit();
    m_top->addWidget(new QLabel(QStringLiteral("Filter"), this));
    cboSelectOpt =
        new xselectareacombobox(QStringLiteral("cboSelectOpt"), QStringLiteral("dsfbugew2"), this, 1, true);
    cboSelectOpt->setCurrentIndex(-1);
    m_top->addWidget(cboSelectOpt);
    m_top->addWidget(new QLabel(QStringLiteral("Merkmal"), this));
    cboCkMerkmale = new xcombobox(QStringLiteral("cboCkMerkmale"), this);
    // The leading blank entry lets the user take a choice back. If the read brings no rows, it is
    // the only entry and the form still opens.
    QList<QPair<Value, QString>> merkmale{qMakePair(Value(QString()), QString())};
    QueryResult mm;
    if (readDataRows(QStringLiteral("mm"), QStringLiteral("%d\\merkmal m"), QStringLiteral("m.bez"),
                     QString(), {}, QStringLiteral("m.bez"), mm) == ReadOutcome::Rows)
        for (int i = 0; i < mm.size(); ++i) {
            const QString bez = mm.value(i, QStringLiteral("bez")).toString().trimmed();
            merkmale << qMakePair(Value(bez), bez);
        }
    cboCkMerkmale->setRows(merkmale);
    m_top->addWidget(cboCkMerkmale);
    m_top->addStretch(1);
    // Indexes 1 and 2 are "T" and "E" in childmarks "+TEe-"; a change of that order has to be
    // followed here.
    lblLegend[1]->setVisible(ltests);
    lblLegend[2]->setVisible(lmeals);

    // m_selectopt holds the last filter that was accepted. If the fill is refused, the box returns
    // to it, so box and grid keep matching. activated fires on the user's choice only, so setting
    // the index back does not start another fill.
    connect(cboSelectOpt, qOverload<int>(&QComboBox::activated), this, [this] {
        if (fillanwesenheitsgrid())
            m_selectopt = cboSelectOpt->currentIndex();
        else
            cboSelectOpt->setCurrentIndex(m_selectopt);
    });
    connect(cboCkMerkmale, qOverload<int>(&QComboBox::activated), this, [this] { fillanwesenheitsgrid(); });
    fillanwesenheitsgrid();
    resize(1100, 560);
}

void frmeditanwesenheitsliste::resizecolumns()
{
    // The surplus over the minimum width: an eighth to the names, six eighths to the
    // days, the rest shared by the sums.
    const int n = month.nmaxdays;
    // Column 0 is the name and the days follow, so what remains are the sums, three to five
    // depending on the options. A resize may come before these columns exist; returning then also
    // avoids dividing by zero below.
    const int sums = attendance->columnCount() - n - 1;
    if (sums <= 0)
        return;
    const int width = ctgAWH->width();
    // Example with a grid 1100 wide, 30 days and 5 sums: the minimum is 120 + 200 + 600 = 920, the
    // surplus 155 and t = 19. Names get 139, each day 20 + 114 / 30 = 23, and each sum (1080 - 139
    // - 690) / 5 = 50. In a narrow grid t is 0 and the minimum widths apply.
    const int t = qMax(0, width - 25 - (120 + 40 * sums + 20 * n)) / 8;
    ctgAWH->ctGrid->setColumnWidth(0, 120 + t);
    const int day = 20 + (n > 0 ? 6 * t / n : 0);
    for (int d = 1; d <= n; ++d)
        ctgAWH->ctGrid->setColumnWidth(d, day);
    const int rest = qMax(40 * sums, width - 20 - (120 + t) - n * day) / sums;
    for (int c = n + 1; c < attendance->columnCount(); ++c)
        ctgAWH->ctGrid->setColumnWidth(
            c, columnWidthForHead(ctgAWH->ctGrid->horizontalHeader(),
                                  attendance->headerData(c, Qt::Horizontal).toString(), rest));
}

void frmeditanwesenheitsliste::resizeEvent(QResizeEvent *event)
{
    xform::resizeEvent(event);
    resizecolumns();
}

// Runs when the form is built and whenever a filter is chosen. The order is fixed: check the
// filter, store the edits, read the month, then rebuild columns, lines and sums. False means the
// old month is still the one shown.
bool frmeditanwesenheitsliste::fillanwesenheitsgrid()
{
    // A refused filter changes nothing: the month held stays, unstored.
    const CompiledCondition c = compileChildBookingCondition(cboSelectOpt->getwherestr());
    if (!c.ok)
        return MsgErr(c.error);
    // The read below replaces month, so entries not yet stored would be lost without this. If
    // storing fails, the fill stops and the entries remain in the form.
    if (!storegrid())
        return false;
    AnwesenheitsFilter f;
    f.grunr = ngrunr;
    f.merkmal = cboCkMerkmale->value().toString();
    f.auswahlwhere = c.sql;
    f.auswahlparams = c.params;
    readanwesenheitsmonat(nkitajahr, nkitamonat, f, month);
    QList<MonthAttendanceModel::Sum> sums{{MonthCol::Present, QStringLiteral("anwesend")}};
    if (lmeals)
        sums << MonthAttendanceModel::Sum{MonthCol::Meals, QStringLiteral("m. Essen")};
    if (ltests)
        sums << MonthAttendanceModel::Sum{MonthCol::Tests, QStringLiteral("m. Test")};
    sums << MonthAttendanceModel::Sum{MonthCol::Excused, QStringLiteral("e.abw.")}
         << MonthAttendanceModel::Sum{MonthCol::Unexcused, QStringLiteral("ue.abw.")};
    beginColumns(true, sums, QStringLiteral("40"));
    // ndatalines is the index of the last child's line, not a count: 20 children give 19, and -1
    // means none. Loops over the children therefore run up to and including it.
    ndatalines = -1;
    for (const AnwesenheitsZeile &z : month.zeilen)
        ndatalines = addline(z.name, z.cells);
    if (ndatalines >= 0) {
        // setcolsum fills these lines by position, so their order (present, meals, tests) and
        // their conditions must be the same there. Without children no sum lines are added.
        QStringList lines{QStringLiteral(" Summe anwesend")};
        if (lmeals)
            lines << QStringLiteral(" Summe Essen");
        if (ltests)
            lines << QStringLiteral(" Summe Tests");
        addsumlines(lines);
    }
    showlines();
    resizecolumns();
    return true;
}

// Recounts the whole line from its day cells instead of adjusting the old sums, so it can be
// repeated after any change. Only the first character of a cell counts.
void frmeditanwesenheitsliste::setlinestyles(int line)
{
    int present = 0, meal = 0, test = 0, excused = 0, unexcused = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QString t = attendance->day(line, d);
        const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
        // Stays at its default for a day without a mark, and is still written below, so a day
        // whose mark was removed also loses its colour.
        MonthAttendanceModel::Colours s; // the day's column's
        if (m_brushes.contains(c) && c != u' ') {
            s = colours(QStringLiteral("m") + c);
            present += isanwesend(c) ? 1 : 0;
            meal += c == u'E' ? 1 : 0;
            test += c == u'T' ? 1 : 0;
            excused += c == u'e' ? 1 : 0;
            unexcused += c == u'-' ? 1 : 0;
        } else if (c == u'.') {
            // ferien is indexed from 0, so day 1 is at position 0. An "X" there selects the
            // colours "tX" for a day cell that holds ".".
            s = colours(month.ferien.at(d - 1) == u'X' ? QStringLiteral("tX") : QStringLiteral("t."));
        }
        attendance->setcolours(line, d, s);
    }
    attendance->setsum(line, MonthCol::Present, countText(present));
    attendance->setsum(line, MonthCol::Meals, countText(meal));
    attendance->setsum(line, MonthCol::Tests, countText(test));
    attendance->setsum(line, MonthCol::Excused, countText(excused));
    attendance->setsum(line, MonthCol::Unexcused, countText(unexcused));
}

void frmeditanwesenheitsliste::setcolsum(int day)
{
    const auto count = [this, day](const QString &chars) {
        int n = 0;
        for (int l = 0; l <= ndatalines; ++l) {
            const QString t = attendance->day(l, day);
            n += !t.isEmpty() && chars.contains(t.at(0)) ? 1 : 0;
        }
        return n;
    };
    int row = ndatalines + 1;
    // A day marked "E" or "T" counts as present too, so the lines for meals and tests are parts of
    // this total, not additions to it.
    attendance->setday(row, day, countText(count(QStringLiteral("+ET"))));
    // The average spans all days of the line, so it has to be worked out again after one day's
    // total changes.
    setdurchschnitt(row);
    if (lmeals) {
        ++row;
        attendance->setday(row, day, countText(count(QStringLiteral("E"))));
        setdurchschnitt(row);
    }
    if (ltests) {
        ++row;
        attendance->setday(row, day, countText(count(QStringLiteral("T"))));
        setdurchschnitt(row);
    }
}

// Averages only the days with a total above zero, so weekends and other empty days do not lower
// it. Totals of 12, 11, 11 and an empty day give 34 / 3, shown as "Ø 11,33".
void frmeditanwesenheitsliste::setdurchschnitt(int line)
{
    int days = 0, sum = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const int v = attendance->day(line, d).toInt();
        if (v > 0) {
            ++days;
            sum += v;
        }
    }
    const double avg = days > 0 ? std::round(100.0 * sum / days) / 100.0 : 0.0;
    QString n = QString::number(avg, 'f', 2);
    // Shortens 12.50 to 12.5 and 12.00 to "12."; the point stops the loop, so the zero of 10 is
    // kept. The point left at the end is removed next, before the decimal comma is put in.
    while (n.endsWith(u'0'))
        n.chop(1);
    if (n.endsWith(u'.'))
        n.chop(1);
    n.replace(u'.', u',');
    attendance->setsum(line, MonthCol::Present, QStringLiteral("Ø ") + n);
}

QChar frmeditanwesenheitsliste::nextmark(QChar c, bool future, const QString &value) const
{
    return nextanwesenheit(c, future, value, ltests, lmeals);
}

// Column 0 holds the names, so moving there leaves the last counts in the legend. Sum lines are
// not counted, as the loop ends at ndatalines.
void frmeditanwesenheitsliste::showanwesendinfo(int column)
{
    if (column < 1)
        return;
    int counts[5] = {};
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = attendance->day(l, column);
        if (t.isEmpty())
            continue;
        // The first entry counts everyone present, whatever the kind of mark, not just "+". That
        // is why the comparison with the single marks starts at index 1.
        counts[0] += isanwesend(t.at(0)) ? 1 : 0;
        for (int i = 1; i < 5; ++i)
            counts[i] += t.at(0) == m_brushes.at(i) ? 1 : 0;
    }
    // The text is built anew from the caption each time, for example "+ = anwesend (12)", so an
    // old count never remains; a count of zero shows the plain caption.
    for (int i = 0; i < 5; ++i)
        lblLegend[i]->setText(anwesenheitsgrid::childcaptions().at(i) +
                              (counts[i] > 0 ? QStringLiteral(" (%1)").arg(counts[i]) : QString()));
}

// True means the caller may go on, also when there was nothing to store because editing is not
// allowed or no child is listed. False comes only after the error was shown, and keeps
// fillanwesenheitsgrid from replacing the month.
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

void frmeditanwesenheitsliste::namedoubleclicked(int line)
{
    // line must be a child's line, not a sum line: lines were added in the order of month.zeilen,
    // so both share the index. The year is taken from the month held, so the year form opens for
    // the data on display.
    formsRegistry().doform(QStringLiteral("frmjahresanwesenheit"),
                           {Value(month.zeilen.at(line).kindnr), Value(qint64(month.nkitajahr))});
}

void registerAttendanceForms(FormFactory &factory)
{
    // The qint64 is the constructor's grunr, so whoever opens the form by this name passes that
    // one value.
    registerForm<frmeditanwesenheitsliste, qint64>(factory, QStringLiteral("frmeditanwesenheitsliste"));
    registerYearAttendanceForm(factory);
    registerStaffAttendanceForm(factory);
    registerWeekCalendarForms(factory);
    registerYearCalendarForms(factory);
}

} // namespace kita
