/*
 * Fills the schedule model of the staff time line for one year, with a row group per staff member,
 * dated bars for employments, absences and monthly hours, and shaded spans for closing times.
 * showanstellzeiten drives it: it sets the period, reads the employments and walks them member by
 * member. Per-member state (cmabname, cmabquali, the month arrays, ntopline, dmabend) is
 * overwritten at each change of member, so a member's month values have to be drawn before the
 * next one is loaded. The monthly totals collect in amonatssumme along the way and are drawn last
 * in their section. Each bar may carry a key, which gettooltip later turns into a text.
 */
#include "staff/stafftimelinepage.h"

#include "data/datareader.h"
#include "data/tables.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "staff/employment.h"
#include "ui/stafflinelogic.h"
#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

namespace {

// Packs a colour with red in the lowest byte: 255, 128, 0 gives 255 + 256 * 128 = 33023. Swapping
// the order would exchange red and blue.
constexpr int rgbOf(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}
int rgbOf(const Rgb &c)
{
    return rgbOf(c.r, c.g, c.b);
}

constexpr int kBonus = rgbOf(242, 223, 196);
constexpr int kOther = rgbOf(200, 220, 225);
constexpr int kGrey = rgbOf(192, 192, 192);
constexpr int kSum = rgbOf(255, 255, 204);

QString germanDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The class letter of a qualification, E counted with F.
QString lineClass(const QString &qualifik)
{
    const QString c = getAnstellFEZ(qualifik.trimmed());
    // E and F share one line because cmabquali holds a single F entry for both.
    return c == u"E" ? QStringLiteral("F") : c;
}

// The hours a bar shows: arbzeitb when it is above zero, otherwise arbzeit. getanstellungsinfo
// picks by the same rule, so bar and tooltip agree.
double creditable(const QueryResult &rows, int r)
{
    const double b = rows.value(r, QStringLiteral("arbzeitb")).toDouble();
    return b > 0 ? b : rows.value(r, QStringLiteral("arbzeit")).toDouble();
}

} // namespace

// ---------------------------------------------------------------- model

int StaffScheduleModel::addrow(const QString &nr, const QString &name, int background, bool header)
{
    rows << StaffScheduleRow{nr, name, background, header, QString()};
    // The size after appending is the new row's number, so rows count from 1. That leaves 0 free
    // to mean "no row", which addbaranstellung and showfehlzeiten test for.
    return int(rows.size());
}

// Empties the three lists only. Dates, lalternate and weekendcolor keep their old values until
// showanstellzeiten sets them right after.
void StaffScheduleModel::clear()
{
    rows.clear();
    bars.clear();
    shades.clear();
}

// Bars come back in the order they were added, which keeps absences behind the employments they
// are to cover.
QList<StaffScheduleBar> StaffScheduleModel::barsof(int row) const
{
    QList<StaffScheduleBar> out;
    for (const StaffScheduleBar &b : bars)
        if (b.row == row)
            out << b;
    return out;
}

// ---------------------------------------------------------------- fill

QDate smanstellungen::monthbegin(int i) const
{
    // Months count from 1. With a start of 1 September 2023, month 1 begins on that day and month
    // 5 on 1 January 2024.
    return dstartdate.addMonths(i - 1);
}

QDate smanstellungen::monthend(int i) const
{
    // Goes to the start of the following month and one day back, so month lengths and leap years
    // need no table: from 1 September 2023, month 6 gives 1 March 2024 less a day, 29 February.
    // This relies on dstartdate being the first of a month.
    return dstartdate.addMonths(i).addDays(-1);
}

// Sets the last day on which the current member's employment bars may be drawn: the leaving date
// if it lies before the end of the view, else the end of the view. It must run before the member's
// first addbaranstellung, which cuts at dmabend.
void smanstellungen::setmabend(const QDate &leave)
{
    dmabend = leave.isValid() && leave < dviewenddate ? leave : dviewenddate;
}

// Rebuilds the whole model for the period. The bonus view stands alone; otherwise the main section
// comes first and the other employments follow if they are switched on. Absences and closing times
// are added after all sections.
void smanstellungen::showanstellzeiten(int year, qint64 mabnr, const QString &mode)
{
    // Any mode other than "K" is treated as "B".
    m_mode = mode == u"K" ? QStringLiteral("K") : QStringLiteral("B");
    nkitayear = year;
    boextkitajahr kj;
    kj.initkitajahr(year, m_mode);
    dstartdate = kj.dkitajahrbeg;
    dviewenddate = kj.dkitajahrend;
    // Employments that ended in the two months before the period are read too: their end
    // rules may fund months inside it.
    const QDate early = dstartdate.addDays(-60);
    // A start of 1 September 2023 less 60 days is 3 July, so reading begins on 1 July. What ended
    // before the view starts gets no bar, since addbaranstellung drops it.
    const QDate readstart(early.year(), early.month(), 1);

    model.clear();
    model.dstartdate = dstartdate;
    model.dviewenddate = dviewenddate;
    // With both displays on, each line takes two rows: employment bars above, month values below.
    const bool both = lshowanstellungen && lshowmonatswerte;
    model.lalternate = both;
    model.weekendcolor = both || lshowmonatswerte ? -1 : rgbOf(235, 235, 235);
    nmabcount = 0;

    // The filter letters are classes, not the stored codes: filter S reads code Y, while code S is
    // read by filter F. An empty or unknown filter leaves codes empty and adds no condition.
    QString codes;
    if (cqualifilter == u"F")
        codes = QStringLiteral("A,E,S,H,P");
    else if (cqualifilter == u"E")
        codes = QStringLiteral("K,O,B,G");
    else if (cqualifilter == u"Z")
        codes = QStringLiteral("Z");
    else if (cqualifilter == u"S")
        codes = QStringLiteral("Y");
    else if (cqualifilter == u"A")
        codes = QStringLiteral("T");
    SqlCondition filter;
    if (!codes.isEmpty())
        filter = BuildWhereIn(codes, QStringLiteral("a.qualifik"));

    boextanstellungsdaten oAD;
    oAD.lincludepaedpersonalnichtinas = lshowsonstpersonal;
    // Each member's line for the absences, drawn over the employments once they are all in.
    QList<QPair<qint64, int>> absencerows;

    if (!lshowbonuspersonal) {
        QueryResult rows;
        if (oAD.readpaedpersonal(readstart, dviewenddate, rows, filter.text, filter.params, mabnr)) {
            // getmonatsdaten adds each member's hours to these totals, so they have to be zero
            // before the first member is loaded.
            amonatssumme.fill(0);
            // Distance between two lines of one member. It must match the number of rows
            // addmemberrows adds per line.
            nlineoffset = both ? 2 : 1;
            qint64 last = -1;
            for (int r = 0; r < rows.size(); ++r) {
                const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
                // A new member is recognised by a change of number, so the rows of one member have
                // to be adjacent; otherwise the member would appear twice.
                if (adrnr != last) {
                    // The month arrays still hold the previous member here. Drawing after
                    // getmonatsdaten would put the new member's hours on the old rows. On the
                    // first row last is -1 and there is nothing to draw.
                    if (last > 0 && lshowmonatswerte)
                        showmonatswerte();
                    last = adrnr;
                    ++nmabcount;
                    setmabend(rows.value(r, QStringLiteral("austrdat")).toDate());
                    getmonatsdaten(year, adrnr, m_mode);
                    // getmonatsdaten clears the name and sets it only if it finds the person, so
                    // the name from the employment row steps in.
                    if (cmabname.isEmpty())
                        cmabname = rows.value(r, QStringLiteral("fname")).toString().trimmed();
                    addmemberrows();
                    // Absences go on the member's first line, whichever classes the member has.
                    absencerows << qMakePair(adrnr, ntopline);
                }
                const QString cls =
                    getAnstellFEZ(rows.value(r, QStringLiteral("qualifik")).toString().trimmed());
                const int line = qMax(1, int(cmabquali.indexOf(lineClass(cls))) + 1);
                addbaranstellung(ntopline + (line - 1) * nlineoffset,
                                 rows.value(r, QStringLiteral("idnr")).toInt(),
                                 rows.value(r, QStringLiteral("beginndat")).toDate(),
                                 rows.value(r, QStringLiteral("enddat")).toDate(), creditable(rows, r),
                                 rgbOf(getanstellcolor(cls)));
            }
            // The loop draws a member's months when the next one begins, so the last member needs
            // this extra call. The sum row has to wait for it.
            if (lshowmonatswerte) {
                showmonatswerte();
                showmonatssummen();
            }
        }
    } else {
        QueryResult rows;
        if (oAD.readbonuspersonal(readstart, dviewenddate, rows, mabnr)) {
            model.addrow(QString(), QStringLiteral("Anstellungen Personalbonus"), -1, true);
            amonatssumme.fill(0);
            qint64 last = -1;
            int row = 0;
            for (int r = 0; r < rows.size(); ++r) {
                const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
                if (adrnr != last) {
                    // Drawn before addrowmitarbeiter for the next member: the month row then lands
                    // directly below its own member, and nmabcount still holds that member's
                    // number.
                    if (last > 0 && lshowmonatswerte)
                        showbonusanstellmonate(year, last);
                    last = adrnr;
                    cmabname = rows.value(r, QStringLiteral("fname")).toString().trimmed();
                    row = addrowmitarbeiter(cmabname, rows.value(r, QStringLiteral("austrdat")).toDate(),
                                            kBonus);
                    absencerows << qMakePair(adrnr, row);
                }
                addbaranstellung(row, rows.value(r, QStringLiteral("idnr")).toInt(),
                                 rows.value(r, QStringLiteral("beginndat")).toDate(),
                                 rows.value(r, QStringLiteral("enddat")).toDate(), creditable(rows, r),
                                 kBonus);
            }
            if (lshowmonatswerte) {
                showbonusanstellmonate(year, last);
                showmonatssummen();
            }
        }
    }

    // These members get bars but no month rows. The sum row is already drawn, and the numbering
    // runs on from the section before.
    if (lshowsonstpersonal && !lshowbonuspersonal) {
        QueryResult rows;
        if (oAD.readsonstpersonal(readstart, dviewenddate, rows, filter.text, filter.params, mabnr)) {
            model.addrow(QString(), QStringLiteral("Sonstige Anstellungen"), -1, true);
            qint64 last = -1;
            int row = 0;
            for (int r = 0; r < rows.size(); ++r) {
                const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
                if (adrnr != last) {
                    last = adrnr;
                    row = addrowmitarbeiter(rows.value(r, QStringLiteral("fname")).toString().trimmed(),
                                            rows.value(r, QStringLiteral("austrdat")).toDate(), kOther);
                    absencerows << qMakePair(adrnr, row);
                }
                const QString cls =
                    getAnstellFEZ(rows.value(r, QStringLiteral("qualifik")).toString().trimmed());
                addbaranstellung(row, rows.value(r, QStringLiteral("idnr")).toInt(),
                                 rows.value(r, QStringLiteral("beginndat")).toDate(),
                                 rows.value(r, QStringLiteral("enddat")).toDate(), creditable(rows, r),
                                 rgbOf(getanstellcolor(cls)));
            }
        }
    }

    for (const auto &[adrnr, row] : std::as_const(absencerows))
        showfehlzeiten(adrnr, row, dstartdate, dviewenddate);
    if (lshowanstellungen)
        showschliesszeiten(dstartdate, dviewenddate);
}

// Adds the current member's rows, one line per class in cmabquali and at least one if there is
// none. Number and name stand on the first row only, and ntopline remembers it for placing the
// bars. getmonatsdaten has to run first.
void smanstellungen::addmemberrows()
{
    const int lines = qMax(1, int(cmabquali.size()));
    const bool both = lshowanstellungen && lshowmonatswerte;
    for (int l = 1; l <= lines; ++l) {
        const int row =
            l == 1 ? model.addrow(QString::number(nmabcount), cmabname) : model.addrow(QString(), QString());
        if (l == 1)
            ntopline = row;
        if (both)
            model.addrow(QString(), QString());
    }
}

// Adds a one-line member. The count and dmabend are updated even when no row is made, because
// showbonusanstellmonate uses the count to number its own row. The result 0 makes the later bar
// calls do nothing.
int smanstellungen::addrowmitarbeiter(const QString &name, const QDate &leave, int color)
{
    ++nmabcount;
    setmabend(leave);
    if (!lshowanstellungen)
        return 0;
    return model.addrow(QString::number(nmabcount), name, color);
}

// Loads one member's twelve months into the arrays and derives cmabquali, the classes that get a
// line. In amonatsstunden, rows 1 to 12 are the months and row 13 the year's total; column 1 holds
// the F and E hours, columns 2 to 4 those of Z, S and A. The hours are also added to amonatssumme,
// so loading a member twice would count them twice.
void smanstellungen::getmonatsdaten(int year, qint64 adrnr, const QString &mode)
{
    boextanstellungsdaten ad;
    ad.lincludepaedpersonalnichtinas = lshowsonstpersonal;
    const bool calendar = mode == u"K";
    // The calendar year is asked for under the year before and with "V". In both modes the months
    // are then taken from slots 5 to 16.
    ad.getkitajahrpersonal(calendar ? year - 1 : year, calendar ? QStringLiteral("V") : QStringLiteral("E"),
                           adrnr);
    for (auto &row : amonatsstunden)
        row.fill(0);
    amonatsquali.fill(QString());
    amonatsstatus.fill(QString());
    cmabname.clear();
    cmabquali.clear();
    const bool person = ad.nperscount > 0;
    if (person)
        cmabname = ad.apers[1][26].toString().trimmed();
    const QString allowed = cqualifilter.isEmpty() ? QStringLiteral("EFZSA") : cqualifilter;
    const bool fe = allowed.contains(u'F') || allowed.contains(u'E');
    bool active = false;
    for (int m = 5; m <= 16 && person; ++m) {
        // Slot 5 is the first month of the view and slot 16 the twelfth. amonatssumme keeps the
        // slot number as its index, the other arrays use 1 to 12.
        const size_t i = size_t(m - 4);
        const QString status = ad.getmonatsstatus(1, m).trimmed();
        // Noted before the filter is applied, so a member with filter E whose months are all F
        // still gets a line, though without month bars.
        active |= !status.isEmpty();
        amonatsquali[i] = ad.getmonatsqualifikation(1, m).trimmed();
        // With filter F or E a month counts only if its own qualification matches. With Z, S or A,
        // column 1 stays at zero.
        if (cqualifilter.isEmpty() ||
            ((cqualifilter == u"F" || cqualifilter == u"E") && cqualifilter == amonatsquali[i])) {
            amonatsstatus[i] = status;
            const double h = ad.getmonatsstunden(1, m);
            amonatsstunden[i][1] = h;
            amonatsstunden[13][1] += h;
            amonatssumme[size_t(m)] += h;
        }
        const struct
        {
            QChar cls;
            size_t col;
            const std::vector<std::vector<double>> &hours;
        } extra[] = {{u'Z', 2, ad.aperszk}, {u'S', 3, ad.aperssk}, {u'A', 4, ad.apersak}};
        for (const auto &x : extra) {
            // A class outside the filter is skipped, as is one whose table has no entry for this
            // person or month; the size checks keep the index below in range.
            if (!allowed.contains(x.cls) || x.hours.size() < 2 || x.hours[1].size() <= size_t(m))
                continue;
            const double h = x.hours[1][size_t(m)];
            amonatsstunden[i][x.col] = h;
            amonatsstunden[13][x.col] += h;
            amonatssumme[size_t(m)] += h;
        }
    }
    // The order F, Z, S, A fixes the order of the lines. F needs just one month with a status,
    // even with zero hours, so that unfunded months can be shown; the other classes need hours in
    // the year.
    if (fe && active)
        cmabquali += u'F';
    const char kinds[] = {'Z', 'S', 'A'};
    for (size_t c = 2; c <= 4; ++c)
        if (allowed.contains(QChar::fromLatin1(kinds[c - 2])) && amonatsstunden[13][c] > 0)
            cmabquali += QChar::fromLatin1(kinds[c - 2]);
}

// Adds one employment bar, cut to the view and to the member's last day. Nothing is drawn for row
// 0, a missing begin, zero hours, or a begin after dmabend.
void smanstellungen::addbaranstellung(int row, qint64 idnr, const QDate &begin, const QDate &end,
                                      double hours, int color)
{
    if (row == 0 || !begin.isValid() || hours == 0 || !lshowanstellungen || begin > dmabend)
        return;
    const QDate from = qMax(begin, dstartdate);
    // An open or later end stops at dmabend.
    const QDate to = !end.isValid() || end > dmabend ? dmabend : end;
    // Catches employments that ended before the view: with a start of 1 September and an end on 15
    // August, from lies after to.
    if (from > to)
        return;
    model.bars << StaffScheduleBar{row,
                                   from,
                                   to,
                                   360,
                                   1140,
                                   color,
                                   ntostr(Value(hours)) + QStringLiteral(" Std."),
                                   QStringLiteral("AN") + QString::number(idnr)};
}

void smanstellungen::showfehlzeiten(qint64 adrnr, int row, const QDate &from, const QDate &to)
{
    // Once per staff member over the whole range, whatever the employments: an absence
    // across two of them is one bar, one outside every employment is drawn all the same.
    if (row == 0 || !lshowanstellungen)
        return;
    boextanstellungsdaten ad;
    QueryResult r;
    // Bars of absences that cannot be read stay away after the reader's one box.
    if (ad.readfehlzeiten(adrnr, from, to, r) != ReadOutcome::Rows)
        return;
    for (int i = 0; i < r.size(); ++i) {
        const QDate b = r.value(i, QStringLiteral("beginndat")).toDate();
        const QDate e = r.value(i, QStringLiteral("enddat")).toDate();
        if (!b.isValid() || b > to)
            continue;
        // An absence without an end counts as its first day alone; one with an end is cut to the
        // range.
        const QDate f = e.isValid() ? qMax(b, from) : b;
        const QDate t = e.isValid() ? qMin(e, to) : b;
        model.bars << StaffScheduleBar{
            row,       f,
            t,         1,
            1439,      rgbOf(255, 0, 0),
            QString(), QStringLiteral("TE") + QString::number(r.value(i, QStringLiteral("termid")).toInt())};
    }
}

// A bar over the whole of month i, 1 to 12. Its key is a funding status, which gettooltip
// explains, or empty for no tooltip.
void smanstellungen::monthbar(int row, int i, int color, const QString &text, const QString &key)
{
    model.bars << StaffScheduleBar{row, monthbegin(i), monthend(i), 360, 1140, color, text, key};
}

// Draws the months of the member that getmonatsdaten loaded last. The numbers are the columns of
// amonatsstunden and have to stay paired with these letters.
void smanstellungen::showmonatswerte()
{
    addanstellmonate(QStringLiteral("F"), 1);
    addanstellmonate(QStringLiteral("Z"), 2);
    addanstellmonate(QStringLiteral("S"), 3);
    addanstellmonate(QStringLiteral("A"), 4);
}

void smanstellungen::addanstellmonate(const QString &cls, int column)
{
    const int pos = int(cmabquali.indexOf(cls)) + 1;
    // The class has no line for this member.
    if (pos <= 0)
        return;
    // The last row of the line. With ntopline 5 and the second class, two rows per line give 5 + 2
    // * 2 - 1 = 8, just below that line's employment bars on row 7; one row per line gives 6, the
    // line itself.
    const int row = ntopline + pos * nlineoffset - 1;
    for (int i = 1; i <= 12; ++i) {
        const size_t m = size_t(i);
        const QString status = column == 1 ? amonatsstatus[m] : QString();
        const double hours = amonatsstunden[m][size_t(column)];
        // A month with a status but no hours still gets its bar, so the reason for missing funding
        // stays visible.
        if (status.isEmpty() && hours == 0)
            continue;
        int color = rgbOf(getanstellcolor(cls));
        if (column == 1) {
            const QString q = amonatsquali[m].isEmpty() ? QStringLiteral("F") : amonatsquali[m];
            // Column 1 takes the colour of the month's own qualification if its status contains an
            // F, and grey otherwise. The other classes keep their class colour.
            color = status.contains(u'F') ? rgbOf(getanstellcolor(q)) : kGrey;
        }
        QString text = ntostr(Value(hours)) + QStringLiteral(" Std.");
        if (cscalemode == u"T")
            text += QStringLiteral(" - ") + getfoerderinfo(status);
        monthbar(row, i, color, text, status);
        // This status also shades the month across its row, behind the same dates as the bar.
        if (status == u"F4")
            model.shades << StaffScheduleShade{row, monthbegin(i), monthend(i), 0, 1440, rgbOf(255, 128, 0)};
    }
}

// Shades the appointments of types Z and Y that are not cancelled and touch the range. One that
// began before the range needs an end date on or after its first day; without an end it is not
// read.
void smanstellungen::showschliesszeiten(const QDate &from, const QDate &to)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.beginndat, t.enddat"),
                     QStringLiteral(
                         "(t.typ = ? OR t.typ = ?) AND coalesce(t.storno, 0) = 0 AND "
                         "((t.beginndat >= ? AND t.beginndat <= ?) OR (t.beginndat < ? AND t.enddat >= ?))"),
                     {Value(QStringLiteral("Z")), Value(QStringLiteral("Y")), Value(from), Value(to),
                      Value(from), Value(from)},
                     QStringLiteral("t.beginndat"), r) != ReadOutcome::Rows)
        return;
    for (const auto &row : r.rows) {
        const QDate b = row.value(0).toDate(), e = row.value(1).toDate();
        // Cut to the range: for a view from 1 September, 28 August to 3 September shades 1 to 3
        // September. Without an end, one day is shaded.
        const QDate f = qMax(b, from);
        const QDate t = e.isValid() ? qMin(e, to) : b;
        // Rows count from 1, so row 0 ties the shade to no single staff member. An entry that ends
        // before it begins is left out.
        if (f <= t)
            model.shades << StaffScheduleShade{0, f, t, 1, 1440, rgbOf(153, 153, 153)};
    }
}

// Adds the month row of one bonus member and counts the hours into amonatssumme, so it has to run
// before showmonatssummen. A member without bonus data gets no row.
void smanstellungen::showbonusanstellmonate(int year, qint64 adrnr)
{
    boextanstellungsdaten ad;
    const bool calendar = m_mode == u"K";
    if (!ad.getbonuspersonal(calendar ? year - 1 : year, calendar ? QStringLiteral("V") : QStringLiteral("E"),
                             adrnr) ||
        ad.nbonuscount < 1)
        return;
    // Below the employment row the month row stays unnamed. When employments are hidden,
    // addrowmitarbeiter made no row, so number and name go here.
    const int row = lshowanstellungen ? model.addrow(QString(), QString(), kBonus)
                                      : model.addrow(QString::number(nmabcount), ad.abonuspers[1][2], kBonus);
    for (int m = 5; m <= 16; ++m) {
        const double h = ad.abonusstd[1][size_t(m)];
        if (h <= 0)
            continue;
        amonatssumme[size_t(m)] += h;
        monthbar(row, m - 4, kBonus, ntostr(Value(h)) + QStringLiteral(" Std."), QString());
    }
}

// Adds the sum row from what the members' months have left in amonatssumme. Months without hours
// stay blank; the others get a bar and a shade of the same colour.
void smanstellungen::showmonatssummen()
{
    const int row = model.addrow(QStringLiteral("="), QStringLiteral("Summe"), kSum);
    for (int m = 5; m <= 16; ++m) {
        const double total = amonatssumme[size_t(m)];
        if (total <= 0)
            continue;
        monthbar(row, m - 4, kSum, ntostr(Value(total)) + QStringLiteral(" Std."), QString());
        model.shades << StaffScheduleShade{row, monthbegin(m - 4), monthend(m - 4), 0, 1440, kSum};
    }
}

// ---------------------------------------------------------------- tooltips

QString smanstellungen::gettooltip(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    // The first two letters choose the source: "TE512" asks for appointment 512, "AN17" for
    // employment 17. Any other key is a funding status from a month bar.
    if (key.startsWith(QStringLiteral("TE")))
        return gettermininfo(key.mid(2).toLongLong());
    if (key.startsWith(QStringLiteral("AN")))
        return getanstellungsinfo(key.mid(2).toLongLong());
    return getfoerderinfo(key.trimmed());
}

// Explains a month's funding status. The unfunded ones in the table are answered here, the rest by
// the shared function.
QString smanstellungen::getfoerderinfo(const QString &status)
{
    static const struct
    {
        const char *status;
        const char *text;
    } none[] = {
        {"K0", "Keine Förderung (weiterhin keine Arbeitstage in diesem Monat)"},
        {"K1", "Keine Förderung für ersten Monat der Anstellung gesetzt."},
        {"K2", "Keine Förderung für zweiten Monat der Anstellung gesetzt."},
        {"K4", "Keine Förderung (weniger Arbeitstage als Hälfte der Betriebstage des Monats)"},
        {"KB", "Keine Förderung (weniger Arbeitstage als Hälfte der Betriebstage des Monats)"},
    };
    for (const auto &t : none)
        if (status == QLatin1String(t.status))
            return QString::fromUtf8(t.text);
    // The funded months are named alike in both time lines.
    return kita::getfoerderinfo(status);
}

QString smanstellungen::gettermininfo(qint64 termid)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.beginndat, t.enddat, t.typ"), QStringLiteral("t.termid = ?"),
                     {Value(termid)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    // The absence's own days, also where its bar is cut at the range.
    const QDate b = r.rows[0].value(0).toDate(), e = r.rows[0].value(1).toDate();
    QString kind = bokaltermtypes().gettermtypetext(r.rows[0].value(2).toString().trimmed());
    // A type without a text of its own still gets a readable heading.
    if (kind.isEmpty())
        kind = QStringLiteral("Fehlzeit");
    return e.isValid()
               ? kind + QStringLiteral(" vom ") + germanDate(b) + QStringLiteral(" bis ") + germanDate(e)
               : kind + QStringLiteral(" am ") + germanDate(b);
}

QString smanstellungen::getanstellungsinfo(qint64 idnr)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
                     QStringLiteral("a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.qualifik, a.bemerk"),
                     QStringLiteral("a.idnr = ?"), {Value(idnr)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    const auto &row = r.rows[0];
    const QDate b = row.value(0).toDate(), e = row.value(1).toDate();
    // The same choice as in creditable, on the columns as selected above: 3 is arbzeitb, 2 is
    // arbzeit. Reordering the column list would break it.
    const Value hours = row.value(3).toDouble() > 0 ? row.value(3) : row.value(2);
    QString name;
    const QString q = row.value(4).toString().trimmed();
    for (const auto &[code, text] : qualifikationen())
        if (code == q)
            name = text;
    QString s = e.isValid() ? QStringLiteral("Anstellung vom ") + germanDate(b) +
                                  QStringLiteral(" bis zum ") + germanDate(e)
                            : QStringLiteral("Anstellung ab ") + germanDate(b);
    s +=
        QStringLiteral(" mit ") + YToC(Value(hours.toMoney()), true) + QStringLiteral(" Stunden als ") + name;
    const QString remark = row.value(5).toString().trimmed();
    // The remark goes on a line of its own, and an empty one adds no break.
    if (!remark.isEmpty())
        s += u'\r' + remark;
    return s;
}

} // namespace kita
