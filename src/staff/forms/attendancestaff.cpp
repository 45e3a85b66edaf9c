// The staff's monthly attendance sheet.

#include "staff/forms/attendancestaff.h"

#include "staff/staffattendance.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kita {

namespace {

// The order must match the brushes "+T-" and the counts in showanwesendinfo, since all three are
// addressed by the same index.
const QStringList &captions()
{
    static const QStringList c{QStringLiteral("+ = anwesend"), QStringLiteral("T = anwesend getestet"),
                               QStringLiteral("- = abwesend")};
    return c;
}

// Zero gives an empty text, so that the sums stay readable: 3 becomes "3", 0 leaves the cell
// blank.
QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

frmeditmabanwesenheitsliste::frmeditmabanwesenheitsliste(qint64 grunr)
    : frmanwesenheitsmonat(QStringLiteral("frmeditmabanwesenheitsliste"),
                           QStringLiteral("Personal - Anwesenheit und Corona-Tests erfassen"), grunr,
                           QStringLiteral("1"), QStringLiteral("+T-"), captions(), true)
{
    m_top->addStretch(1);
    // Called here because the base constructor cannot do it; the members of the base, such as the
    // grid and the legend labels, exist by now.
    fillanwesenheitsgrid();
    resize(1100, 520);
}

// Returns true in every case, so the boxes' handlers never step back. Marks set by hand are
// dropped on each fill, as the lines are read anew. Without staff ndatalines stays -1 and no sum
// lines are added.
bool frmeditmabanwesenheitsliste::fillanwesenheitsgrid()
{
    const QList<PersonalZeile> staff = readpersonalmonat(nkitajahr, nkitamonat, month);
    beginColumns(false,
                 {{MonthCol::Present, QStringLiteral("anwesend")},
                  {MonthCol::Tested, QStringLiteral("getestet")},
                  {MonthCol::Absent, QStringLiteral("abwesend")}},
                 QStringLiteral("60"));
    ndatalines = -1;
    for (const PersonalZeile &z : staff)
        ndatalines = addline(z.name, z.cells);
    if (ndatalines >= 0)
        addsumlines({QStringLiteral(" Summe anwesend"), QStringLiteral(" Summe getestet")});
    showlines();
    return true;
}

QChar frmeditmabanwesenheitsliste::nextmark(QChar c, bool future, const QString &value) const
{
    return nextpersonalanwesenheit(c, future, value);
}

// Recounts the whole line instead of adjusting the old sums. T counts as present and as tested:
// the marks + T - + give 3 present, 1 tested, 1 absent. Other characters than those handled here
// keep the colours they have.
void frmeditmabanwesenheitsliste::setlinestyles(int line)
{
    int present = 0, tested = 0, absent = 0;
    for (int d = 1; d <= month.nmaxdays; ++d) {
        const QString t = attendance->day(line, d);
        const QChar c = t.isEmpty() ? QChar(u' ') : t.at(0);
        if (c == u'+' || c == u'T' || c == u'-') {
            attendance->setcolours(line, d, colours(QStringLiteral("m") + c));
            present += c != u'-' ? 1 : 0;
            tested += c == u'T' ? 1 : 0;
            absent += c == u'-' ? 1 : 0;
        } else if (c == u'.') {
            attendance->setcolours(line, d, colours(QStringLiteral("t.")));
        } else if (c == u' ') {
            attendance->setcolours(line, d, {}); // the day's column's
        }
    }
    attendance->setsum(line, MonthCol::Present, countText(present));
    attendance->setsum(line, MonthCol::Tested, countText(tested));
    attendance->setsum(line, MonthCol::Absent, countText(absent));
}

// Writes through the model, because the form's own setday refuses lines below the persons. The
// offsets 1 and 2 follow the order of the titles given to addsumlines.
void frmeditmabanwesenheitsliste::setcolsum(int day)
{
    int present = 0, tested = 0;
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = attendance->day(l, day);
        present += t == u"+" || t == u"T" ? 1 : 0;
        tested += t == u"T" ? 1 : 0;
    }
    attendance->setday(ndatalines + 1, day, countText(present));
    attendance->setday(ndatalines + 2, day, countText(tested));
}

// Shows the counts of the day under the pointer in the legend; a day without a mark of that kind
// gets the bare caption. Over the name or the sums the last day's counts stay.
void frmeditmabanwesenheitsliste::showanwesendinfo(int column)
{
    if (column < 1 || column > month.nmaxdays)
        return;
    int counts[3] = {};
    for (int l = 0; l <= ndatalines; ++l) {
        const QString t = attendance->day(l, column);
        counts[0] += t == u"+" || t == u"T" ? 1 : 0;
        counts[1] += t == u"T" ? 1 : 0;
        counts[2] += t == u"-" ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i)
        lblLegend[i]->setText(captions().at(i) +
                              (counts[i] > 0 ? QStringLiteral(" (%1)").arg(counts[i]) : QString()));
}

// True although nothing is written: takeover would otherwise keep the form open after the message.
bool frmeditmabanwesenheitsliste::storegrid()
{
    MsgInfo(QStringLiteral("Die Markierungen werden nicht gespeichert: die Liste wird bei jedem Öffnen neu "
                           "aus den Anstellungen gefüllt."));
    return true;
}

void registerStaffAttendanceForm(FormFactory &factory)
{
    registerForm<frmeditmabanwesenheitsliste, qint64>(factory, QStringLiteral("frmeditmabanwesenheitsliste"));
}

} // namespace kita
