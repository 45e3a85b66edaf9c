/*
 * Builds a year grid of twelve month rows by 31 day columns and lays a staff member's entries over
 * it. showjahreskalender drives the whole: it fills the legend, fixes the period, stores one kind
 * character per day, paints the empty grid and then has showtermine read the entries. Each entry
 * is broken into days, which settermin draws and hands on for counting. The order matters, because
 * drawing and counting use the period, the day kinds and the legend set up before them. The row
 * layout depends on lkalenderjahr, which has to be set before a date is mapped to a row.
 */
#include "staff/absencecalendar.h"

#include "data/datareader.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"

namespace kita {

namespace {

// The empty first element lets a month number from 1 to 12 serve as the index directly.
const char16_t *const kMonths[] = {u"",        u"Januar",   u"Februar", u"März",   u"April",
                                   u"Mai",     u"Juni",     u"Juli",    u"August", u"September",
                                   u"Oktober", u"November", u"Dezember"};

// Days of these kinds keep their own colour in the grid: settermin neither draws an entry on them
// nor counts it.
bool isFreeKind(QChar c)
{
    return c == u'*' || c == u'=' || c == u'-';
}

// Whether these days show their own colour or the entry on them depends on lhideschliesszeit.
// Entries on them are counted either way.
bool isClosingKind(QChar c)
{
    return c == u'#' || c == u'§';
}

} // namespace

// Sets the counts back to zero too, so it has to run before the entries are counted, not after.
void fehlzeitenkalender::filllegende()
{
    const bokaltermtypes tt;
    struct L
    {
        // type gives the colour and the default caption, counts lists the type letters added up in
        // the entry. The two can differ: the entry with type F also counts C.
        const char16_t *type, *caption, *counts;
    };
    // A caption without text takes the type's own; the access key comes first in the mark.
    static const L k[12] = {
        {u"U", nullptr, u"U"},
        {u"R", nullptr, u"R"},
        {u"W", u"Um&wandlungstag", u"W"},
        {u"K", nullptr, u"K"},
        {u"E", u"&Erkrankung Kind", u"E"},
        {u"M", nullptr, u"M"},
        {u"B", u"&Beschäftigungsverbot", u"B"},
        {u"F", u"&Fortb./Fachtagung", u"FC"},
        {u"A", u"Semin&artag", u"A"},
        {u"G", u"Freistellun&g", u"G"},
        {u"L", u"G&leittag", u"L"},
        {u"S", nullptr, u""},
    };
    // The table starts at 0 and the legend at 1, so slot 0 of the legend stays unused. The order
    // of the table fixes the numbers that legendindex returns.
    for (int i = 0; i < 12; ++i) {
        Legend &l = legend[size_t(i) + 1];
        const QString type = QString::fromUtf16(k[i].type);
        l.color = tt.gettermtypecolor(type);
        l.caption = k[i].caption ? QString::fromUtf16(k[i].caption) : u'&' + tt.gettermtypetext(type);
        l.types = QString::fromUtf16(k[i].counts);
        l.count = 0;
    }
}

// Looks for the letter in the types of entries 1 to 11; whatever matches none of them falls to 12.
// For example " c" becomes "C", is found in "FC" and gives 8. The length test is needed because an
// empty string is contained in any string and would otherwise land in entry 1.
int fehlzeitenkalender::legendindex(const QString &typ) const
{
    const QString t = typ.trimmed().toUpper();
    if (t.size() == 1)
        for (int i = 1; i <= 11; ++i)
            if (legend[size_t(i)].types.contains(t))
                return i;
    return 12;
}

// Outside calendar-year mode the rows start with September: September gives 9 - 8 = 1, December 4,
// January 1 + 4 = 5 and August 12.
int fehlzeitenkalender::rowof(const QDate &d) const
{
    if (lkalenderjahr)
        return d.month();
    return d.month() >= 9 ? d.month() - 8 : d.month() + 4;
}

// The distance from dbeg is the index into m_days. Dates before or after the stored days count as
// ordinary days, marked ".".
QChar fehlzeitenkalender::kindof(const QDate &d) const
{
    const qint64 i = dbeg.daysTo(d);
    return i >= 0 && i < m_days.size() ? m_days.at(i) : QChar(u'.');
}

void fehlzeitenkalender::showjahreskalender(int year, const QString &termtyp, qint64 mabnr,
                                            const QString &mode)
{
    nyear = year;
    // Comes first because it clears the counts of the previous display, which showtermine then
    // fills again.
    filllegende();
    lkalenderjahr = mode == u"K";
    if (!termtyp.trimmed().isEmpty())
        cfiltertermtyp = termtyp.trimmed();
    // Padded with zeros to eight digits, so 42 is kept as "00000042"; showtermine turns it back
    // into a number for the query.
    if (mabnr != 0)
        cfiltermab = QStringLiteral("%1").arg(mabnr, 8, 10, QChar(u'0'));

    title = QStringLiteral("Jahresübersicht ") + QString::number(year);
    if (!lkalenderjahr)
        title += u'/' + QString::number(year + 1);

    boextkitajahr kj;
    kj.initkitajahr(year, lkalenderjahr ? QStringLiteral("K") : QStringLiteral("B"));
    dbeg = kj.dkitajahrbeg;
    dend = kj.dkitajahrend;
    // Exactly one character is added per day, even when the day has no kind, since kindof finds a
    // day by its position. A skipped day would shift the kinds of the days after it.
    m_days.clear();
    for (QDate d = dbeg; d.isValid() && d <= dend; d = d.addDays(1)) {
        const QString k = kj.gettagart(d);
        m_days += k.isEmpty() ? QChar(u'.') : k.at(0);
    }
    nschliesstage = kj.getschliesstage();
    nschliesstageteam = kj.getschliesstageteamfortbildung();

    const bokaltermtypes tt;
    const int white = 255 + 256 * 255 + 65536 * 255;
    for (int r = 1; r <= 12; ++r) {
        // The reverse of rowof, and the two must agree: rows 1 to 4 are September to December of
        // year, rows 5 to 12 January to August of the following year.
        const int month = lkalenderjahr ? r : (r <= 4 ? r + 8 : r - 4);
        const int y = lkalenderjahr || r <= 4 ? year : year + 1;
        monthNames[size_t(r)] = QString::fromUtf16(kMonths[month]);
        const int days = QDate(y, month, 1).daysInMonth();
        for (int d = 1; d <= 31; ++d) {
            Cell &c = cells[size_t(r)][size_t(d)];
            // Clears what an earlier display left in the cell. Days past the end of the month stop
            // here and keep the colour -1.
            c = Cell();
            if (d > days)
                continue;
            const QChar k = kindof(QDate(y, month, d));
            c.color = white;
            // Closing days stay white while lhideschliesszeit is set, which leaves the cell free
            // for the colour of an entry.
            if (isFreeKind(k) || (isClosingKind(k) && !lhideschliesszeit)) {
                c.color = tt.gettermtypecolor(QString(k));
                if (k == u'§')
                    c.text = QStringLiteral("FB");
            }
        }
    }
    showtermine();
}

// Resets only nfehltage. The cells and legend counts are added to as they stand, so the grid and
// the legend must be fresh before a call.
void fehlzeitenkalender::showtermine()
{
    nfehltage = 0;
    QString where =
        QStringLiteral("coalesce(t.storno, 0) = 0 AND ((t.beginndat >= ? AND t.beginndat <= ?) OR "
                       "(t.beginndat < ? AND t.enddat >= ?))");
    // The order follows the placeholders: begin within dbeg and dend, or begin before dbeg with an
    // end on or after it. Each filter below appends its condition and its value together to keep
    // them in step.
    QList<Value> params{Value(dbeg), Value(dend), Value(dbeg), Value(dbeg)};
    if (!cfiltermab.trimmed().isEmpty()) {
        where += QStringLiteral(" AND t.adrnr = ?");
        params << Value(cfiltermab.trimmed().toLongLong());
    }
    if (!cfiltertermtyp.trimmed().isEmpty()) {
        where += QStringLiteral(" AND t.typ = ?");
        params << Value(cfiltertermtyp.trimmed());
    }
    if (lfilterfehlzeit) {
        where += QStringLiteral(" AND t.fehlzeit = ?");
        params << Value(true);
    }
    // Later rows draw over earlier ones, so the sort decides what a shared day shows. Of two
    // entries with the same begin, U comes before K because types run downwards, and K stays
    // visible.
    QueryResult r;
    if (readDataRows(
            QStringLiteral("te"),
            QStringLiteral("%d\\termin t left join %d\\mitarb m on m.adrnr = t.adrnr and m.mnr = t.mnr"),
            QStringLiteral("t.termid, t.typ, t.beginndat, t.enddat, m.initialen, t.fehlzeit"), where, params,
            QStringLiteral("t.beginndat, t.typ DESC"), r) != ReadOutcome::Rows)
        return;
    for (const auto &row : r.rows) {
        const QString typ = row.value(1).toString().trimmed();
        const QDate b = row.value(2).toDate(), e = row.value(3).toDate();
        const QString ini = row.value(4).toString().trimmed();
        const bool fz = row.value(5).toBool();
        // An entry without an end is a single day; settermin drops it if it lies outside the
        // period.
        if (!e.isValid() || e == b) {
            settermin(b, typ, ini, fz);
            continue;
        }
        // Cut to the period, so with dbeg on 1 September an entry from 28 August to 3 September
        // yields three days.
        for (QDate d = qMax(b, dbeg); d <= qMin(e, dend); d = d.addDays(1))
            settermin(d, typ, ini, fz);
    }
}

void fehlzeitenkalender::settermin(const QDate &day, const QString &typ, const QString &initialen,
                                   bool fehlzeit)
{
    const QString t = typ.trimmed().toUpper();
    if (!day.isValid() || t == u"Z" || t == u"Y" || day < dbeg || day > dend)
        return;
    Cell &c = cells[size_t(rowof(day))][size_t(day.day())];
    const QChar k = kindof(day);
    // Drawing and counting have separate conditions: with closing days shown, an entry on one of
    // them leaves the cell alone but still reaches countfehltag.
    if (!isFreeKind(k) && (lhideschliesszeit || !isClosingKind(k))) {
        const bokaltermtypes tt;
        c.color = tt.gettermtypecolor(t);
        if (!lshowinitialen)
            c.text = t;
        else if (!initialen.isEmpty())
            c.text = initialen;
    }
    if (!isFreeKind(k))
        countfehltag(t, fehlzeit);
}

// Counts days of entries, not distinct dates: two entries on the same day add two. The legend
// count rises for any entry, nfehltage only for those flagged as absence.
void fehlzeitenkalender::countfehltag(const QString &typ, bool fehlzeit)
{
    ++legend[size_t(legendindex(typ))].count;
    if (fehlzeit)
        ++nfehltage;
}

QString fehlzeitenkalender::schliesstagetext() const
{
    QString s = QString::number(nschliesstage) + QStringLiteral(" Schließtage");
    if (nschliesstageteam > 0)
        s += QStringLiteral(", davon ") + QString::number(nschliesstageteam) +
             QStringLiteral(" Schließtage für Teamfortbildung");
    return s;
}

QString fehlzeitenkalender::fehltagetext() const
{
    return QString::number(nfehltage) + QStringLiteral(" Fehltage (Fehlzeit)");
}

} // namespace kita
