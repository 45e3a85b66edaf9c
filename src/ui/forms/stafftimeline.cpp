/*
 * Draws one year of a staff member on three stacked timelines. showanstellzeiten drives a full
 * draw: inittimeline sets mode and range and empties the lines, closing times follow, then, for a
 * positive address number, month values, employments, monthly hours and absences. The steps share
 * dbegdate, denddate, m_mode, oMD and m_employments: the range must stand before the queries, and
 * oMD must be filled before the employment bars that draw on it. A resize repeats the draw with
 * the arguments kept from the last one.
 */
#include "ui/forms/stafftimeline.h"

#include "data/datareader.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/timeline.h"
#include "ui/hooks.h"
#include "util/dates.h"
#include "util/strings.h"

#include <QTimer>
#include <QVBoxLayout>

namespace kita {

namespace {

constexpr int kLineHeight = 30;

QColor colorOf(const Rgb &c)
{
    return QColor(c.r, c.g, c.b);
}

// Any mode but "K" starts in September: 2024 begins on 1 September 2024, with "K" on 1 January
// 2024.
QDate yearBegin(int year, const QString &mode)
{
    return mode == u"K" ? QDate(year, 1, 1) : QDate(year, 9, 1);
}

// "Schließzeit vom 01.01.2025 bis 06.01.2025": the appointment's drawn period and text.
struct Appointment
{
    QDate begin, end;
    QString tooltip;
};

// Cuts the periods of the rows found to the range drawn, both ends included. The condition passed
// in has to leave out what ended before rangeBegin, as nothing here tests for that. A read without
// rows gives an empty list.
QList<Appointment> appointments(const QString &where, const Params &params, const QDate &rangeBegin,
                                const QDate &rangeEnd,
                                const std::function<QString(const QueryResult &, int)> &name)
{
    QList<Appointment> out;
    QueryResult r;
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.termid, t.beginndat, t.enddat, t.typ, t.betreff"), where, params,
                     QStringLiteral("t.beginndat"), r) != ReadOutcome::Rows)
        return out;
    for (int i = 0; i < r.size(); ++i) {
        const QDate b = r.value(i, QStringLiteral("beginndat")).toDate();
        const QDate e = r.value(i, QStringLiteral("enddat")).toDate();
        if (!b.isValid() || b > rangeEnd)
            continue;
        Appointment a;
        a.begin = b > rangeBegin ? b : rangeBegin;
        // In a range from 1 September to 31 August, 20 August to 5 September is drawn as 1 to 5
        // September. Without an end date one day is drawn. The tooltip keeps the uncut dates.
        a.end = !e.isValid() ? a.begin : (e < rangeEnd ? e : rangeEnd);
        a.tooltip = name(r, i) + periodText(b, e);
        out << a;
    }
    return out;
}

} // namespace

smtlanstellungen::smtlanstellungen(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    const auto line = [this, lay](const char *lineName, int h) {
        auto *l = new smtimeline(QString::fromLatin1(lineName), this);
        l->setFixedHeight(scaled(h));
        l->ntimemarkerheight = h;
        lay->addWidget(l);
        return l;
    };
    tlHeader = line("tlHeader", 22);
    tlHeader->ntimemarkertop = 6;
    tlHeader->ntimemarkerheight = 16;
    tlAnstellungen = line("tlAnstellungen", kLineHeight);
    tlMonatsWerte = line("tlMonatsWerte", kLineHeight);
    lay->addStretch(1);
}

void smtlanstellungen::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The year's bars were placed for the width they were drawn at: spread over the new
    // width once the layout has settled, so that the months neither overlap nor end early.
    if (m_drawnWidth < 0 || m_redrawPending)
        return;
    // The flag lets a burst of resize events share one queued redraw, which compares the widths
    // only when it runs. With this as context, the timer cannot fire after the widget is gone.
    m_redrawPending = true;
    QTimer::singleShot(0, this, [this] {
        m_redrawPending = false;
        if (tlHeader->width() != m_drawnWidth) {
            const QString mode = m_mode;
            showanstellzeiten(m_year, m_adrnr, mode);
        }
    });
}

void smtlanstellungen::showanstellzeiten(int year, qint64 adrnr, const QString &mode)
{
    m_year = year;
    m_adrnr = adrnr;
    inittimeline(year, mode);
    m_drawnWidth = tlHeader->width();
    showschliesszeiten(dbegdate, denddate);
    if (adrnr <= 0)
        return;
    oMD = StaffMonthValues();
    if (const auto &values = uiHooks().staffMonthValues)
        values(year, adrnr, m_mode, oMD);
    showanstellzeitraeume(adrnr);
    const struct
    {
        const char *kind;
        int column;
    } kinds[] = {{"F", 1}, {"Z", 2}, {"S", 3}, {"A", 4}, {"B", 5}};
    for (const auto &k : kinds)
        showmonatswerte(year, QString::fromLatin1(k.kind), k.column, m_mode);
    showfehlzeiten(adrnr, dbegdate, denddate);
}

void smtlanstellungen::inittimeline(int year, const QString &mode)
{
    nkitayear = year;
    // Whatever is not "K" is kept as "B", also for the redraw. denddate is the last day included:
    // 2024 in mode "B" ends on 31 August 2025.
    m_mode = mode == u"K" ? QStringLiteral("K") : QStringLiteral("B");
    dbegdate = yearBegin(year, m_mode);
    denddate = dbegdate.addYears(1).addDays(-1);
    showtlheader(dbegdate, denddate);
    for (smtimeline *l : {tlAnstellungen, tlMonatsWerte}) {
        l->setdaterange(dbegdate, denddate);
        l->resettimebars();
        l->resettimemarkers();
    }
}

void smtlanstellungen::showtlheader(const QDate &begin, const QDate &end)
{
    tlHeader->setdaterange(begin, end);
    tlHeader->resettimebars();
    tlHeader->resettimemarkers();
    const QColor back = palette().color(QPalette::Window);
    // Starting on the first of the month, twelve passes cover a year. The 1st carries the line and
    // the name runs from the 3rd to the month's last day, clear of it.
    for (QDate d = QDate(begin.year(), begin.month(), 1); d < end; d = d.addMonths(1)) {
        const QDate last = d.addMonths(1).addDays(-1);
        tlHeader->addtimemarker(d, d, QColor(150, 150, 150), QString(), true);
        tlHeader->addtimebar(d.addDays(2), last, back, DateShortMonthName(d.month()),
                             cnmonat(d.month()) + u' ' + QString::number(d.year()));
    }
}

void smtlanstellungen::showschliesszeiten(const QDate &begin, const QDate &end)
{
    // Takes what starts within the range, or started earlier and still runs on its first day. A
    // null storno counts like false, so rows where it was never set are drawn too.
    const QList<Appointment> closing = appointments(
        QStringLiteral("((t.beginndat >= ? and t.beginndat <= ?) or (t.beginndat < ? and t.enddat >= ?)) and "
                       "t.typ in ('Z', 'Y') and (t.storno = ? or t.storno is null)"),
        {Value(begin), Value(end), Value(begin), Value(begin), Value(false)}, begin, end,
        [](const QueryResult &r, int i) {
            const QString subject = r.value(i, QStringLiteral("betreff")).toString().trimmed();
            return subject.isEmpty() ? QStringLiteral("Schließzeit") : subject;
        });
    for (const Appointment &a : closing)
        tlAnstellungen->addtimemarker(a.begin, a.end, QColor(153, 153, 153), a.tooltip);
}

bool smtlanstellungen::showanstellzeitraeume(qint64 adrnr)
{
    // Cleared before the read, so that an early return leaves no employments of the previous staff
    // member for isoverlappedanstellung.
    m_employments.clear();
    QueryResult r;
    // Stands for an unset date in the conditions: without a begin an employment is dropped,
    // without an end it is open. The staff record's own entry and leaving dates must meet the year
    // too, so an open employment does not outlast the person's leaving.
    const Value none{QDate()};
    const bool found =
        readDataRows(
            QStringLiteral("an"), QStringLiteral("%d\\anstell a join %d\\mitarb m on m.adrnr = a.adrnr"),
            QStringLiteral(
                "a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.qualifik, a.persbonus, m.austrdat"),
            QStringLiteral(
                "a.adrnr = ? and (a.beginndat <= ? and a.beginndat != ? and (a.enddat >= ? or a.enddat = ?)) "
                "and ((m.eintrdatum <= ? or m.eintrdatum = ?) and (m.austrdat >= ? or m.austrdat = ?))"),
            {Value(adrnr), Value(denddate), none, Value(dbegdate), none, Value(denddate), none,
             Value(dbegdate), none},
            QStringLiteral("a.beginndat desc"), r) == ReadOutcome::Rows;
    if (!found)
        return false;
    for (int i = 0; i < r.size(); ++i) {
        StaffEmployment e;
        e.begin = r.value(i, QStringLiteral("beginndat")).toDate();
        e.end = r.value(i, QStringLiteral("enddat")).toDate();
        e.leave = r.value(i, QStringLiteral("austrdat")).toDate();
        // The reduced hours count where they are set.
        const double reduced = r.value(i, QStringLiteral("arbzeitb")).toDouble();
        e.hours = reduced > 0 ? reduced : r.value(i, QStringLiteral("arbzeit")).toDouble();
        e.qualification = r.value(i, QStringLiteral("qualifik")).toString().trimmed();
        e.staffBonus = r.value(i, QStringLiteral("persbonus")).toBool();
        m_employments << e;
    }
    // Overlapping employments are spread over as many layers as oMD counts kinds; otherwise one
    // layer is enough. This is why oMD has to be filled first.
    const int layers = isoverlappedanstellung() ? oMD.getqualicount() : 1;
    for (const StaffEmploymentBar &b : employmentBars(m_employments, denddate, oMD))
        tlAnstellungen->addtimebar(b.begin, b.end, colorOf(getanstellcolor(b.kind)), b.caption, b.tooltip,
                                   b.layer, layers);
    return true;
}

bool smtlanstellungen::isoverlappedanstellung() const
{
    return employmentsOverlap(m_employments, denddate);
}

void smtlanstellungen::showfehlzeiten(qint64 adrnr, const QDate &begin, const QDate &end)
{
    const Value none{QDate()};
    // An absence without an end must begin inside the range: appointments draws it as a single day
    // and would otherwise put one from years ago on the first day of this year.
    const QList<Appointment> absences = appointments(
        QStringLiteral("t.adrnr = ? and t.fehlzeit = ? and (t.storno = ? or t.storno is null) and "
                       "(t.beginndat <= ? and (t.enddat >= ? or t.enddat = ? and t.beginndat >= ?))"),
        {Value(adrnr), Value(true), Value(false), Value(end), Value(begin), none, Value(begin)}, begin, end,
        [](const QueryResult &r, int i) {
            const QString code = r.value(i, QStringLiteral("typ")).toString().trimmed();
            const auto &name = uiHooks().termTypeName;
            const QString text = name ? name(code) : QString();
            return text.isEmpty() ? QStringLiteral("Fehlzeit") : text;
        });
    for (const Appointment &a : absences)
        tlAnstellungen->addtimebar(a.begin, a.end, QColor(255, 0, 0), QString(), a.tooltip);
}

void smtlanstellungen::showmonatswerte(int year, const QString &kind, int column, const QString &mode)
{
    if (!oMD.cmabquali.contains(kind))
        return;
    const int layer = oMD.getqualiidx(kind);
    const int layers = oMD.getqualicount();
    // Index m counts from the start of the year drawn, not from January: in mode "B" m = 1 is
    // September and m = 5 is January.
    QDate first = yearBegin(year, mode == u"K" ? QStringLiteral("K") : QStringLiteral("B"));
    for (int m = 1; m <= 12; ++m, first = first.addMonths(1)) {
        const QDate last = first.addMonths(1).addDays(-1);
        QString status;
        double hours = oMD.amonatsstunden[m][column];
        QColor color = colorOf(getanstellcolor(kind));
        // Only kind "F" has a month status. If it contains an F, the bar takes the colour
        // belonging to that month's amonatsquali, else it is grey.
        if (kind == u"F") {
            status = oMD.amonatsstatus[m].trimmed();
            color = status.contains(u'F') ? colorOf(getanstellcolor(getAnstellFEZ(oMD.amonatsquali[m])))
                                          : QColor(192, 192, 192);
        }
        // A month with a status but 0 hours still gets its bar, so that the status can be seen;
        // one with neither stays blank.
        if (!(status.isEmpty() && hours == 0)) {
            if (status == u"F4")
                tlMonatsWerte->addtimemarker(first.addDays(1), last, QColor(255, 128, 0),
                                             getfoerderinfo(status));
            tlMonatsWerte->addtimebar(first.addDays(1), last, color,
                                      ntostr(Value(hours)) + QStringLiteral(" Std."), getfoerderinfo(status),
                                      layer, layers);
        }
        // Added only in the pass of the kind on layer 1; otherwise each kind would add the same
        // twelve month lines again.
        if (layer == 1)
            tlMonatsWerte->addtimemarker(first, first, QColor(150, 150, 150), QString(), true);
    }
}

} // namespace kita
