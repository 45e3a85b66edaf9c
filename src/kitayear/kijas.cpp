/*
 * Keeps a child's care year as two day strings, one character per day, and converts them to and
 * from the calendar of a longer booking period. Reading goes through rowOf, from a preloaded row
 * set or the database, into assembleBuchungskalender, which also hands out the row numbers it
 * found. Saving takes these numbers back: zero inserts a row, another value updates that row, so a
 * calendar is read before it is saved. The rules for a single day are free functions over three
 * characters, and bobuchungskalender applies them to its own strings. The table of day types and
 * colours stands apart from this.
 */
#include "kitayear/kijas.h"

#include "kitayear/buchungsfaktoren.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/kitajahr.h"
#include "util/dates.h"

namespace kita {

namespace {
QString fitted(const QString &s, int len, QChar fill)
{
    // Cuts before padding, so the result has exactly len characters; an empty half year becomes
    // len fill characters.
    return s.left(len).leftJustified(len, fill);
}

bool onlyDots(const QString &s)
{
    // An empty string passes as well, since the loop then finds nothing to object to.
    for (QChar c : s)
        if (c != u'.' && c != u' ')
            return false;
    return true;
}
} // namespace

QString kijasJoin(const QString &hj1, const QString &hj2, bool leap, QChar fill)
{
    // September to February has 30+31+30+31+31+28 = 181 days, March to August 184. Both halves are
    // brought to full length because a character's position is its day: a short hj1 would move 1
    // March and the days after it forward.
    return fitted(hj1, leap ? 182 : 181, fill) + fitted(hj2, 184, fill);
}

void kijasSplit(const QString &days, bool leap, QString *hj1, QString *hj2)
{
    // Reverses kijasJoin when leap is the same. A string shorter than n leaves hj2 empty, and
    // characters beyond n + 184 are dropped.
    const int n = leap ? 182 : 181;
    *hj1 = days.left(n);
    *hj2 = days.mid(n, 184);
}

ReadOutcome readKijasRow(qint64 kindnr, int jahr, const QString &art, KijasRow &row)
{
    // Cleared first, so a caller that reuses row does not keep the previous child's values after
    // None or Failed.
    row = KijasRow();
    QueryResult r;
    const ReadOutcome got = detail::readRows(
        QStringLiteral("kj"), QStringLiteral("%d\\kijas"), QStringLiteral("idnr, hj1, hj2"),
        QStringLiteral("refnr = ? and jahr = ? and art = ?"), {kindnr, jahr, art}, QStringLiteral("idnr"), r);
    if (got != ReadOutcome::Rows)
        return got;
    row.idnr = r.value(0, QStringLiteral("idnr")).toInt();
    row.hj1 = r.value(0, QStringLiteral("hj1")).toString();
    row.hj2 = r.value(0, QStringLiteral("hj2")).toString();
    return ReadOutcome::Rows;
}

boKijas::boKijas()
{
    define({.table = "kijas",
            .key = "idnr",
            .dsid = "kj",
            .name = "Kinderjahresdaten",
            .path = "%d\\",
            .autokeymode = "Md",
            .appendonsave = true});
}

QString boKijas::getkitajahrstring(int ntage) const
{
    // Just the exact count 366 selects the 182-character half, so ntage is the length of the care
    // year itself and not that of an extended period.
    return kijasJoin(ds.value(QStringLiteral("hj1")).toString(), ds.value(QStringLiteral("hj2")).toString(),
                     ntage == 366, u'.');
}

void boKijas::setkitajahrstring(int ntage, const QString &days)
{
    QString h1, h2;
    kijasSplit(days, ntage == 366, &h1, &h2);
    ds.set(QStringLiteral("hj1"), h1);
    ds.set(QStringLiteral("hj2"), h2);
}

// ---- day and appointment types ----

void bokaltermtypes::Init()
{
    struct T
    {
        const char16_t *code;
        const char16_t *text;
        int r, g, b;
    };
    // The bound is ntermtypecount: surplus rows do not compile, but missing ones would leave
    // entries without a code. The row order fixes the type's index.
    static const T k[ntermtypecount] = {
        {u".", u"Werktag", 255, 255, 255},
        {u"Z", u"Schließzeit", 153, 153, 153},
        {u"Y", u"Schließzeit (Teamfortbildung)", 153, 153, 153},
        {u"K", u"Krank", 165, 206, 198},
        {u"U", u"Urlaub", 165, 222, 99},
        {u"F", u"Fortbildung", 255, 153, 204},
        {u"G", u"Freistellung", 246, 222, 153},
        {u"M", u"Mutterschutz", 163, 204, 153},
        {u"X", u"Ferien", 253, 238, 193},
        {u"=", u"Sonntage", 250, 179, 171},
        {u"*", u"Feiertage", 236, 148, 136},
        {u"-", u"Samstage", 222, 222, 222},
        {u"#", u"Schließtag", 153, 153, 153},
        {u"§", u"Schließtag (Teamfortbildung)", 153, 153, 153},
        {u"S", u"Sonstige", 192, 192, 192},
        {u"L", u"Gleittag", 136, 222, 136},
        {u"C", u"Fachtagung", 255, 153, 204},
        {u"B", u"Beschäftigungsverbot", 255, 204, 102},
        {u"E", u"Krank (Kind)", 165, 206, 198},
        {u"A", u"Seminartag", 255, 198, 226},
        {u"R", u"Regenerationstag", 195, 222, 66},
        {u"W", u"Umwandlungstag", 195, 195, 66},
    };
    // Shifted by one: k[0] becomes type 1, and entry 0 stays empty.
    for (int i = 0; i < ntermtypecount; ++i) {
        atermtypes[i + 1][0] = QString::fromUtf16(k[i].code);
        atermtypes[i + 1][1] = QString::fromUtf16(k[i].text);
        atermtypecolors[i + 1] = rgb(k[i].r, k[i].g, k[i].b);
    }
}

int bokaltermtypes::gettermtypeindex(const QString &code) const
{
    for (int i = 1; i <= ntermtypecount; ++i)
        if (atermtypes[i][0] == code)
            return i;
    // An unknown code counts as type 1, which keeps the colour lookup in range and gives it white.
    // gettermtypetext returns an empty text for the same code.
    return 1;
}

QString bokaltermtypes::gettermtypetext(const QString &code) const
{
    for (int i = 1; i <= ntermtypecount; ++i)
        if (atermtypes[i][0] == code)
            return atermtypes[i][1];
    return QString();
}

int bokaltermtypes::gettermtypecolor(const QString &code) const
{
    return atermtypecolors[gettermtypeindex(code)];
}

// ---- booking calendar rules ----

QString activeBuchungsart(QChar s, QChar f, QChar c)
{
    // The fixed character is tested first: K and P win whatever the standard is, while F, G and H
    // need a base day. So s '0', f 'F', c 'A' gives "F".
    const bool base = s == u'0' || s == u'P';
    if (f == u'K' || f == u'P' || ((f == u'F' || f == u'G' || f == u'H') && base))
        return QString(f);
    // A standard K day counts only once K has also been chosen; with f and c both '.', it ends at
    // the empty result below.
    if (c == u'K' && s == u'K')
        return QStringLiteral("K");
    // On a base day a stored choice replaces the standard, and without one the standard itself is
    // in force: s 'P' with c 'B' gives "B", with c '.' it gives "P".
    if (base)
        return QStringLiteral("ABFGH").contains(c) && c != u' ' ? QString(c) : QString(s);
    return QString();
}

QChar markedChoice(QChar s, QChar f, QChar c, const QString &art, bool reset,
                   const std::function<bool()> &bookingValid)
{
    if (art.isEmpty())
        return c;
    // A day can be marked just where the standard offers that kind: K on K days, P on P days, the
    // others on '0' days. A fixed character blocks the change.
    const QChar need = (art == u"K" || art == u"P") ? art.at(0) : QChar(u'0');
    if (s != need || f != u'.')
        return c;
    // The size test is needed because contains looks for substrings and would also accept "AB".
    if (QStringLiteral("ABFGHK").contains(art) && art.size() == 1) {
        // Tested before the booking, so an existing mark can be removed even if no booking covers
        // the day any more.
        if (c == art.at(0))
            return reset ? QChar(u'.') : c;
        return bookingValid && bookingValid() ? art.at(0) : c;
    }
    // P and '0' are the standard of the day already, so choosing them just erases the mark and
    // activeBuchungsart falls back to s.
    return u'.';
}

bool KalenderRows::find(qint64 kindnr, int jahr, KijasRow &row) const
{
    // Takes the first match, which is the lowest idnr because readKalenderRows sorts by it last.
    // On a miss row stays as it was; rowOf has cleared it beforehand.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.value(r, QStringLiteral("refnr")).toInt() == kindnr &&
            rows.value(r, QStringLiteral("jahr")).toInt() == jahr) {
            row.idnr = rows.value(r, QStringLiteral("idnr")).toInt();
            row.hj1 = rows.value(r, QStringLiteral("hj1")).toString();
            row.hj2 = rows.value(r, QStringLiteral("hj2")).toString();
            return true;
        }
    }
    return false;
}

ReadOutcome readKalenderRows(int jahr, bool twoYears, KalenderRows &out)
{
    const ReadOutcome got = detail::readRows(
        QStringLiteral("kj"), QStringLiteral("%d\\kijas"), QStringLiteral("refnr, jahr, idnr, hj1, hj2"),
        twoYears ? QStringLiteral("art = 'B' and (jahr = ? or jahr = ?)")
                 : QStringLiteral("art = 'B' and jahr = ?"),
        twoYears ? Params{jahr, jahr + 1} : Params{jahr}, QStringLiteral("refnr, jahr, idnr"), out.rows);
    // Set after a failure too, so that rowOf reports Failed for the child instead of querying the
    // database again.
    out.loaded = true;
    out.failed = got == ReadOutcome::Failed;
    return got;
}

namespace {
ReadOutcome rowOf(qint64 kindnr, int jahr, const KalenderRows *pre, KijasRow &row)
{
    // A set that was not loaded falls through to the database. A loaded set must cover the year
    // asked for, as a year left out looks like a child without a row.
    if (pre && pre->loaded) {
        row = KijasRow();
        if (pre->failed)
            return ReadOutcome::Failed;
        return pre->find(kindnr, jahr, row) ? ReadOutcome::Rows : ReadOutcome::None;
    }
    return readKijasRow(kindnr, jahr, QStringLiteral("B"), row);
}
} // namespace

ReadOutcome assembleBuchungskalender(const boextkitajahr &kj, int njahr, qint64 kindnr,
                                     const KalenderRows *pre, QString &kal, qint64 &nr1, qint64 &nr2)
{
    nr1 = nr2 = 0;
    // More than 366 days means the period holds extra months: 123 days before 1 September in mode
    // E, otherwise 122 days after 31 August.
    const bool extended = kj.ntage > 366;
    KijasRow row;
    const ReadOutcome got = rowOf(kindnr, njahr, pre, row);
    if (got == ReadOutcome::Failed)
        return got;
    if (got == ReadOutcome::Rows) {
        nr1 = row.idnr;
        QString s = kijasJoin(row.hj1, row.hj2, kj.isschaltjahr(), u'.');
        if (extended && kj.ckalmode == u"E") {
            // 1 May to 31 August has 31+30+31+31 = 123 days. They are filled with dots; the
            // previous year's row is not consulted.
            s = QString(123, u'.') + s;
        } else if (extended) {
            // The first 122 characters of the next hj1 are 1 September to 31 December. If this
            // read fails, kal keeps its old content although nr1 is already set.
            KijasRow next;
            const ReadOutcome nextGot = rowOf(kindnr, njahr + 1, pre, next);
            if (nextGot == ReadOutcome::Failed)
                return nextGot;
            if (nextGot == ReadOutcome::Rows) {
                nr2 = next.idnr;
                s += fitted(next.hj1, 122, u'.');
            } else {
                s += QString(122, u'.');
            }
        }
        kal = s;
        return ReadOutcome::Rows;
    }
    // Without a care year row the next year's marks are still shown behind dots: 487 days give 365
    // dots and 122 characters. The result stays None, so None can come with nr2 set.
    if (extended && kj.ckalmode != u"E") {
        KijasRow next;
        const ReadOutcome nextGot = rowOf(kindnr, njahr + 1, pre, next);
        if (nextGot == ReadOutcome::Failed)
            return nextGot;
        if (nextGot == ReadOutcome::Rows) {
            nr2 = next.idnr;
            kal = QString(kj.ntage - 122, u'.') + fitted(next.hj1, 122, u'.');
        }
    }
    return ReadOutcome::None;
}

bool saveBuchungskalender(const boextkitajahr &kj, int njahr, qint64 kindnr, const QString &kal, qint64 &nr1,
                          qint64 &nr2)
{
    const bool extended = kj.ntage > 366;
    QString part = kal;
    // Cuts out the care year alone, the counterpart of the assembly above.
    if (extended)
        part = kj.ckalmode == u"E" ? kal.mid(123) : kal.left(kj.ntage - 122);
    bool result = true;
    // No row is created for an unmarked calendar, but an existing row is rewritten with dots, or
    // cleared marks would come back on the next read.
    if (nr1 != 0 || !onlyDots(part)) {
        boKijas bo;
        const bool ok = nr1 == 0 ? bo.new_() : bo.read(nr1);
        if (!ok)
            return false;
        bo.ds.set(QStringLiteral("refnr"), kindnr);
        bo.ds.set(QStringLiteral("jahr"), njahr);
        bo.ds.set(QStringLiteral("art"), QStringLiteral("B"));
        QString h1, h2;
        kijasSplit(part, kj.isschaltjahr(), &h1, &h2);
        bo.ds.set(QStringLiteral("hj1"), h1);
        bo.ds.set(QStringLiteral("hj2"), h2);
        if (!bo.write())
            return false;
        // Handed back so that a second save updates this row instead of inserting another.
        nr1 = bo.ds.value(QStringLiteral("idnr")).toInt();
    }
    if (kj.ckalmode == u"V" && extended) {
        const QString tail = kal.right(122);
        if (nr2 != 0 || !onlyDots(tail)) {
            // The care year's row may already be stored when this part fails. nr1 then holds its
            // number, so a repeated save updates it.
            result = false;
            boKijas bo;
            const bool ok = nr2 == 0 ? bo.new_() : bo.read(nr2);
            if (!ok)
                return false;
            bo.ds.set(QStringLiteral("refnr"), kindnr);
            bo.ds.set(QStringLiteral("jahr"), njahr + 1);
            bo.ds.set(QStringLiteral("art"), QStringLiteral("B"));
            // The February of care year njahr + 1 lies in njahr + 2: for 2022 the next year is
            // 2023/24, and February 2024 makes it 182.
            const int len = DateIsSchaltjahr(njahr + 2) ? 182 : 181;
            const QString old = bo.ds.value(QStringLiteral("hj1")).toString();
            // Replaces September to December and keeps the old marks from 1 January on. A blank
            // half is filled up instead: 122 characters plus 59 dots make 181.
            const QString h1 = old.trimmed().isEmpty() ? tail.leftJustified(len, u'.') : tail + old.mid(122);
            bo.ds.set(QStringLiteral("hj1"), h1);
            if (bo.ds.value(QStringLiteral("hj2")).toString().trimmed().isEmpty())
                bo.ds.set(QStringLiteral("hj2"), QString(184, u'.'));
            if (!bo.write())
                return false;
            nr2 = bo.ds.value(QStringLiteral("idnr")).toInt();
            result = true;
        }
    }
    return result;
}

// ---- bobuchungskalender ----

void bobuchungskalender::initbuchungskalender()
{
    nbuchungskalendernr = nbuchungskalender2nr = 0;
    const int n = okj ? okj->ntage : 0;
    cbuchungskalender = cbuchungskalenderstd = cbuchungskalenderfix = QString(n, u'.');
}

bool bobuchungskalender::readbuchungskalender(int njahr, qint64 kindnr)
{
    lunread = false;
    if (!okj)
        return false;
    const ReadOutcome got =
        assembleBuchungskalender(*okj, njahr, kindnr, lreadfromcursor ? &curBUKAL : nullptr,
                                 cbuchungskalender, nbuchungskalendernr, nbuchungskalender2nr);
    // The return value is false both for no row and for a failed read; lunread tells them apart
    // and blocks the save after a failure.
    lunread = got == ReadOutcome::Failed;
    return got == ReadOutcome::Rows;
}

ReadOutcome bobuchungskalender::readbuchungskalenderjahr(int njahr, qint64 kindnr, KijasRow &row)
{
    return rowOf(kindnr, njahr, lreadfromcursor ? &curBUKAL : nullptr, row);
}

bool bobuchungskalender::readbuchungskalendercursor(int njahr)
{
    // Stays set when the load fails, so later reads report the failure through curBUKAL.
    lreadfromcursor = true;
    return readKalenderRows(njahr, okj && okj->ntage > 366, curBUKAL) != ReadOutcome::Failed;
}

bool bobuchungskalender::savebuchungskalender(int njahr, qint64 kindnr)
{
    // A calendar whose stored rows were not read would be written as a second row over them.
    if (lunread)
        return false;
    return okj && saveBuchungskalender(*okj, njahr, kindnr, cbuchungskalender, nbuchungskalendernr,
                                       nbuchungskalender2nr);
}

QString bobuchungskalender::getactivebuchungsart(int day) const
{
    if (!okj || !okj->isbetriebstag(day) || day > cbuchungskalenderstd.size() ||
        day > cbuchungskalenderfix.size() || day > cbuchungskalender.size())
        return QString();
    return activeBuchungsart(cbuchungskalenderstd.at(day - 1), cbuchungskalenderfix.at(day - 1),
                             cbuchungskalender.at(day - 1));
}

void bobuchungskalender::setactivebuchungsart(int day, const QString &art, bool reset)
{
    if (!okj || day < 1 || day > cbuchungskalender.size() || day > cbuchungskalenderstd.size() ||
        day > cbuchungskalenderfix.size() || art.isEmpty())
        return;
    // Day 1 is dkitajahrbeg. The lambda runs only if markedChoice gets as far as the booking test,
    // and without a bookingValid function a new mark is refused.
    const QDate date = okj->dkitajahrbeg.addDays(day - 1);
    cbuchungskalender[day - 1] = markedChoice(
        cbuchungskalenderstd.at(day - 1), cbuchungskalenderfix.at(day - 1), cbuchungskalender.at(day - 1),
        art, reset, [&] { return bookingValid && bookingValid(art, date); });
}

} // namespace kita
