/*
 * Turns children's bookings and stored day marks into lists of one character per day and takes
 * changed marks back into storage. Reading goes from the booking query through the rows gathered
 * per child to two year-long strings, bookings and marks, which decide the cells together with the
 * calendar and today's date. Saving re-reads an existing row, replaces the days whose cell differs
 * from the snapshot taken at reading and writes the year back. Days count from 1 for 1 September,
 * so their string index is one less. Row key and snapshot travel in the month object.
 */
#include "staff/attendance.h"

#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kitajahrstringbuilder.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kita {

namespace {

struct Buchung
{
    QDate von, bis;
    QChar art;
    bool tageweise = false; // a short-time booking whose days are chosen one by one
};

// One child with its bookings; the enrolment dates come from its first row, since the join repeats
// them on each booking.
struct KindRows
{
    qint64 kindnr = 0;
    QString name;
    QDate aufn, austr;
    QList<Buchung> buchungen;
};

// The children (one entry per child, its bookings gathered) of the query, in its order.
QList<KindRows> gather(const QueryResult &rows, const QString &merkmal)
{
    QList<KindRows> out;
    // The semicolons make the search hit whole entries: AB is looked for as ;AB; and does not
    // match an entry ABC. A blank name switches the filter off.
    const QString wanted = u';' + merkmal.trimmed() + u';';
    for (int r = 0; r < rows.size(); ++r) {
        if (!merkmal.trimmed().isEmpty() &&
            !rows.value(r, QStringLiteral("merkmale")).toString().contains(wanted, Qt::CaseInsensitive))
            continue;
        const qint64 kindnr = rows.value(r, QStringLiteral("kindnr")).toInt();
        // A new child starts when the number differs from the row before, so a child's rows must
        // be adjacent. The sort by k.fname and k.kindnr in readchildren ensures this even when two
        // children share a sort name.
        if (out.isEmpty() || out.last().kindnr != kindnr) {
            KindRows k;
            k.kindnr = kindnr;
            k.name = (rows.value(r, QStringLiteral("name")).toString().trimmed() + u' ' +
                      rows.value(r, QStringLiteral("vorname")).toString().trimmed())
                         .trimmed();
            k.aufn = rows.value(r, QStringLiteral("aufndat")).toDate();
            k.austr = rows.value(r, QStringLiteral("austrdat")).toDate();
            out << k;
        }
        const QString art = rows.value(r, QStringLiteral("art")).toString().trimmed();
        Buchung b;
        b.von = rows.value(r, QStringLiteral("belvon")).toDate();
        b.bis = rows.value(r, QStringLiteral("belbis")).toDate();
        b.art = art.isEmpty() ? QChar(u'0') : art.at(0);
        b.tageweise = art == u"K" && rows.value(r, QStringLiteral("btmode")).toString().trimmed() == u"K";
        out.last().buchungen << b;
    }
    return out;
}

// The booked days ("0" or "K") and the stored marks of a child over the Didi year.
void yearstrings(const boextkitajahr &kj, const KindRows &k, int nkitajahr, QString *booked, QString *marks,
                 qint64 *idnr)
{
    // Both results hold one character per day of the year. Bookings start from blanks and marks
    // from dots, so an untouched day reads as not booked or as unmarked.
    bokitajahrstringbuilder buchung, anwesend;
    buchung.initkitajahr(&kj, QStringLiteral(" "));
    buchung.setviewperiod(k.aufn, k.austr);
    QString kurz;
    bool kurzRead = false;
    for (const Buchung &b : k.buchungen) {
        if (!b.tageweise) {
            buchung.fillperiodwithchar(b.von, b.bis, b.art);
            continue;
        }
        if (!kurzRead) {
            // Set before the read, so that the row of art "B" is fetched at most once per child,
            // even when the read fails.
            kurzRead = true;
            KijasRow row;
            // Only shown: not read (the reader told it), no short-term day is shown booked.
            if (readKijasRow(k.kindnr, nkitajahr, QStringLiteral("B"), row) == ReadOutcome::Rows)
                kurz = kijasJoin(row.hj1, row.hj2, kj.ntage == 366, u' ');
        }
        if (kurz.isEmpty() || !b.von.isValid())
            continue;
        // The chosen days count whatever the enrolment says.
        const QDate last = b.bis.isValid() ? b.bis : b.von;
        // A booking can reach beyond the year, so the walk is clipped to it: one from 20 August to
        // 5 September is followed only from 1 September.
        for (QDate d = qMax(b.von, kj.dkitajahrbeg); d <= last && d <= kj.dkitajahrend; d = d.addDays(1)) {
            const int n = kj.gettagimkitajahr(d);
            if (n > 0 && n <= kurz.size() && kurz.at(n - 1) == u'K')
                buchung.setdaystring(n, QStringLiteral("K"));
        }
    }
    anwesend.initkitajahr(&kj, QStringLiteral("."));
    KijasRow row;
    *idnr = 0;
    // Not read (the reader told it), the marks show as none; a save reads the row again first.
    if (readKijasRow(k.kindnr, nkitajahr, QStringLiteral("A"), row) == ReadOutcome::Rows) {
        *idnr = row.idnr;
        anwesend.setkijasstring(row.hj1, row.hj2);
    }
    *booked = buchung.getstring();
    *marks = anwesend.getstring();
}

// The order of the tests matters: a day without care or booking is blank whatever is stored, then
// a stored mark wins, and only then does the date decide. A booked day without a mark shows "+" up
// to and including today and "." from tomorrow on.
QChar cellof(const boextkitajahr &kj, const QDate &d, const QString &booked, const QString &marks,
             const QDate &today)
{
    const int n = kj.gettagimkitajahr(d);
    if (n <= 0 || kj.isnotbetreuungstag(n))
        return u' ';
    const QChar b = n <= booked.size() ? booked.at(n - 1) : QChar(u' ');
    if (b != u'0' && b != u'K')
        return u' ';
    const QChar m = n <= marks.size() ? marks.at(n - 1) : QChar(u'.');
    if (isstoredanwesenheit(m))
        return m;
    return d <= today ? QChar(u'+') : QChar(u'.');
}

QChar charAt(const QString &s, int i, QChar def)
{
    return i >= 0 && i < s.size() ? s.at(i) : def;
}

// The stored form of a day: the four marks, else ".".
QChar storedform(QChar c)
{
    return isstoredanwesenheit(c) ? c : QChar(u'.');
}

// Cuts n days out of the year string, p being the 1-based day of the year on which the month
// starts. October has p = 31 and so begins at index 30.
QString storedmonth(const QString &marks, int p, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += storedform(p + i - 1 < marks.size() ? marks.at(p + i - 1) : QChar(u'.'));
    return out;
}

// Finds bookings that overlap first to last: the begin must not lie after last, nor the end before
// first. For October a booking from 15 September to 3 October counts. Placeholders are filled by
// position, so each condition added to the text must append its values to params in the same
// order.
bool readchildren(const QDate &first, const QDate &last, const AnwesenheitsFilter &f, qint64 onlyKind,
                  QueryResult &rows)
{
    // The empty date as a value: a begin equal to it is excluded, while an end equal to it, or
    // NULL, counts as open.
    const Value N = Value(QDate());
    QString from = QStringLiteral("%d\\kind k JOIN %d\\belegung b ON b.kindnr = k.kindnr");
    QString where = QStringLiteral(
        "k.status = ? AND (b.art = ? OR b.art = ?) "
        "AND k.aufndat <= ? AND k.aufndat != ? AND (k.austrdat >= ? OR k.austrdat = ? OR k.austrdat IS NULL) "
        "AND b.belvon <= ? AND b.belvon != ? AND (b.belbis >= ? OR b.belbis = ? OR b.belbis IS NULL)");
    Params params{
        QStringLiteral("+"), QStringLiteral("0"), QStringLiteral("K"), last, N, first, N, last, N, first, N};
    if (!f.auswahlwhere.isEmpty()) {
        where += QStringLiteral(" AND (") + f.auswahlwhere + u')';
        params << f.auswahlparams;
    }
    if (f.grunr > 0) {
        from += QStringLiteral(" JOIN %d\\gruki g ON g.kindnr = k.kindnr");
        where += QStringLiteral(" AND g.grunr = ? AND g.gkvon <= ? AND g.gkvon != ? "
                                "AND (g.gkbis >= ? OR g.gkbis = ? OR g.gkbis IS NULL)");
        params << f.grunr << last << N << first << N;
    }
    if (onlyKind > 0) {
        where += QStringLiteral(" AND k.kindnr = ?");
        params << onlyKind;
    }
    if (const qint64 area = engineopt::manbernr(); area > 0) {
        where += QStringLiteral(" AND b.mbnr = ?");
        params << area;
    }
    // True only when rows came back, so callers cannot tell an empty result from a failed read.
    // The sort keeps each child's rows together for gather.
    return readDataRows(QStringLiteral("ki"), from,
                        QStringLiteral("k.kindnr, k.name, k.vorname, k.fname, k.aufndat, k.austrdat, "
                                       "k.merkmale, b.belvon, b.belbis, b.art, b.btmode"),
                        where, params, QStringLiteral("k.fname, k.kindnr, b.belvon"),
                        rows) == ReadOutcome::Rows;
}

// An onlyKind of 0 reads all children that pass the filter. The calendar strings are filled before
// the query, so they are set even when the result is false.
bool readmonth(int nkitajahr, int nkitamonat, const AnwesenheitsFilter &f, qint64 onlyKind,
               AnwesenheitsMonat &out)
{
    out = AnwesenheitsMonat();
    out.nkitajahr = nkitajahr;
    out.nkitamonat = nkitamonat;
    bokitajahr kj;
    kj.initkitajahr(nkitajahr);
    kj.setferien();
    out.dstartdate = kj.geterstertagimkitamonat(nkitamonat);
    const QDate last = kj.getletztertagimkitamonat(nkitamonat);
    out.nmaxdays = out.dstartdate.daysTo(last) + 1;
    for (int i = 0; i < out.nmaxdays; ++i) {
        const QDate d = out.dstartdate.addDays(i);
        const QString k = kj.gettagart(d);
        out.tagarten += k.isEmpty() ? QChar(u'.') : k.at(0);
        out.ferien += kj.isferientag(d) ? QChar(u'X') : QChar(u' ');
    }
    QueryResult rows;
    if (!readchildren(out.dstartdate, last, f, onlyKind, rows))
        return false;
    const QDate today = appContext().today();
    const int p = kj.gettagimkitajahr(out.dstartdate);
    for (const KindRows &k : gather(rows, f.merkmal)) {
        AnwesenheitsZeile z;
        z.kindnr = k.kindnr;
        z.name = k.name;
        QString booked, marks;
        yearstrings(kj, k, nkitajahr, &booked, &marks, &z.idnr);
        for (int i = 0; i < out.nmaxdays; ++i)
            z.cells += cellof(kj, out.dstartdate.addDays(i), booked, marks, today);
        // Taken from the stored marks and not from the cells, because cells also hold "+" and
        // blanks, which are never stored.
        z.original = storedmonth(marks, p, out.nmaxdays);
        out.zeilen << z;
    }
    return !out.zeilen.isEmpty();
}

} // namespace

bool isstoredanwesenheit(QChar c)
{
    return c == u'T' || c == u'E' || c == u'e' || c == u'-';
}

bool isanwesend(QChar c)
{
    return c == u'+' || c == u'T' || c == u'E';
}

// An empty value means a click, otherwise its first character is the brush. A brush character not
// allowed for the day leaves the cell as it is. The test and meal options steer clicks only; a
// brush may set "T" or "E" without them.
QChar nextanwesenheit(QChar c, bool future, const QString &value, bool tests, bool meals)
{
    const QChar v = value.isEmpty() ? QChar() : value.at(0);
    if (future) {
        if (c != u'e' && c != u'.')
            return c;
        if (!v.isNull())
            return (v == u'e' || v == u'.') ? v : c;
        return c == u'.' ? QChar(u'e') : QChar(u'.');
    }
    static const QString marks = QStringLiteral("TEe-+");
    if (!marks.contains(c))
        return c;
    if (!v.isNull())
        return marks.contains(v) ? v : c;
    // With both options on, the test wins: clicks run "+", "T", "e", "-" and back to "+", and "E"
    // is reached only with the brush.
    if (c == u'+')
        return tests ? QChar(u'T') : meals ? QChar(u'E') : QChar(u'e');
    if (c == u'E' || c == u'T')
        return u'e';
    if (c == u'e')
        return u'-';
    return u'+';
}

// Compares year, then month, then day, each only if the one before is equal. On 10 October 2024
// the year is 2024 and the month 2, so day 11 of that month is future and day 10 is not, matching
// the "+" limit in cellof.
bool AnwesenheitsMonat::isfutureday(int day) const
{
    const QDate today = appContext().today();
    const int y = kitajahrvon(today);
    if (nkitajahr != y)
        return nkitajahr > y;
    const int m = kitamonatvon(today);
    if (nkitamonat != m)
        return nkitamonat > m;
    return day > today.day();
}

bool readanwesenheitsmonat(int nkitajahr, int nkitamonat, const AnwesenheitsFilter &filter,
                           AnwesenheitsMonat &out)
{
    return readmonth(nkitajahr, nkitamonat, filter, 0, out);
}

// A child that cannot be read or written is noted by name and skipped with continue, so that the
// others are still saved and the lock is freed at the end. New keys and snapshots are put back
// into month.
bool storeanwesenheitsmonat(AnwesenheitsMonat &month, QString *error)
{
    if (month.zeilen.isEmpty())
        return true;
    // The key covers the whole month whatever filter made the list; month 2 of 2024 gives
    // ANW202402.
    const QString key =
        QStringLiteral("ANW%1%2").arg(month.nkitajahr).arg(month.nkitamonat, 2, 10, QChar(u'0'));
    xlock &lock = applicationLock();
    if (!lock.set(key, QStringLiteral("Die Anwesenheitsliste dieses Monats wird gerade an einem anderen "
                                      "Arbeitsplatz gespeichert."))) {
        if (error)
            *error =
                QStringLiteral("Die Anwesenheitsliste konnte nicht gespeichert werden, da sie gesperrt ist.");
        return false;
    }
    bokitajahr kj;
    kj.initkitajahr(month.nkitajahr);
    const int d = kj.ntage;
    const int p = kj.gettagimkitajahr(month.dstartdate);
    QStringList failed;
    for (AnwesenheitsZeile &z : month.zeilen) {
        QString text;
        bool marked = false;
        for (int i = 0; i < month.nmaxdays; ++i) {
            // Reduces "+" and blanks to ".", so that only the four real marks can reach the row.
            const QChar c = storedform(charAt(z.cells, i, u' '));
            marked = marked || c != u'.';
            text += c;
        }
        if (z.idnr <= 0) {
            // Another workstation may have made the row since the month was read.
            KijasRow row;
            const ReadOutcome got = readKijasRow(z.kindnr, month.nkitajahr, QStringLiteral("A"), row);
            // A row not read is not one to make a second time.
            if (got == ReadOutcome::Failed) {
                failed << z.name;
                continue;
            }
            if (got == ReadOutcome::Rows)
                z.idnr = row.idnr;
        }
        boKijas bo;
        // The marks live where the client's data live: on the server in server mode.
        bo.cmode = QStringLiteral("o");
        QString days;
        if (z.idnr > 0) {
            if (!bo.read(Value(z.idnr))) {
                failed << z.name;
                continue;
            }
            days = bo.getkitajahrstring(d);
        } else {
            // No row and no mark: an empty row is not created.
            if (!marked)
                continue;
            if (!bo.new_()) {
                failed << z.name;
                continue;
            }
            bo.ds.set(QStringLiteral("refnr"), Value(z.kindnr));
            bo.ds.set(QStringLiteral("art"), Value(QStringLiteral("A")));
            bo.ds.set(QStringLiteral("jahr"), Value(qint64(month.nkitajahr)));
            days = QString(d, u'.');
        }
        const QString before = days;
        // Suppose the month was read as "..T", the cells now give "..e" and the row meanwhile
        // holds "E.T". Only the third day differs from what was read, so "E.e" is written and the
        // "E" survives.
        for (int i = 0; i < month.nmaxdays; ++i) {
            // Days left as they were read keep what is stored now.
            if (text.at(i) != charAt(z.original, i, u'.'))
                days[p + i - 1] = text.at(i);
        }
        if (z.idnr > 0 && days == before) {
            z.original = storedmonth(days, p, month.nmaxdays);
            continue;
        }
        bo.setkitajahrstring(d, days);
        if (!bo.write()) {
            failed << z.name;
            continue;
        }
        // Keeps the key of a row just created, so that a further save of this month updates it and
        // makes no second one.
        z.idnr = bo.getkey().toInt();
        z.original = storedmonth(days, p, month.nmaxdays);
    }
    lock.free(key);
    if (failed.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("Die Anwesenheit folgender Kinder konnte nicht gespeichert werden:\n") +
                 failed.join(u'\n');
    return false;
}

int countanwesenheitstage(qint64 kindnr, int nkitajahr, int nkitamonat)
{
    AnwesenheitsMonat m;
    // The number must be checked first, since 0 would make readmonth read all children. A true
    // result guarantees at least one line, which first() below needs.
    if (kindnr <= 0 || !readmonth(nkitajahr, nkitamonat, AnwesenheitsFilter(), kindnr, m))
        return 0;
    int n = 0;
    for (const QChar c : m.zeilen.first().cells)
        n += isanwesend(c) ? 1 : 0;
    return n;
}

// Builds the booking and mark strings once for the whole year and cuts twelve months from them.
// The name is read by its own query before the bookings, so it is filled even when there are none.
bool readjahresanwesenheit(qint64 kindnr, int nkitajahr, JahresAnwesenheit &out)
{
    out = JahresAnwesenheit();
    out.kindnr = kindnr;
    bokitajahr kj;
    kj.initkitajahr(nkitajahr);
    kj.setferien();
    for (QDate d = kj.dkitajahrbeg; d <= kj.dkitajahrend; d = d.addDays(1)) {
        const QString k = kj.gettagart(d);
        out.tagarten += k.isEmpty() ? QChar(u'.') : k.at(0);
        out.ferien += kj.isferientag(d) ? QChar(u'X') : QChar(u' ');
    }
    for (int m = 1; m <= 12; ++m) {
        out.erster[size_t(m - 1)] = kj.geterstertagimkitamonat(m);
        out.tage[size_t(m - 1)] = out.erster[size_t(m - 1)].daysTo(kj.getletztertagimkitamonat(m)) + 1;
        // Shorter months keep blanks at the end: September fills 30 cells, and the 31st stays
        // blank.
        out.monate[size_t(m - 1)] = QString(31, u' ');
    }
    QueryResult kind;
    if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name, k.vorname"),
                     QStringLiteral("k.kindnr = ?"), {kindnr}, QString(), kind) == ReadOutcome::Rows)
        out.name = (kind.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
                    kind.value(0, QStringLiteral("vorname")).toString().trimmed())
                       .trimmed();
    QueryResult rows;
    if (!readchildren(kj.dkitajahrbeg, kj.dkitajahrend, AnwesenheitsFilter(), kindnr, rows))
        return false;
    const QList<KindRows> kinder = gather(rows, QString());
    if (kinder.isEmpty())
        return false;
    QString booked, marks;
    qint64 idnr = 0;
    yearstrings(kj, kinder.first(), nkitajahr, &booked, &marks, &idnr);
    const QDate today = appContext().today();
    for (int m = 0; m < 12; ++m)
        for (int i = 0; i < out.tage[size_t(m)]; ++i)
            out.monate[size_t(m)][i] = cellof(kj, out.erster[size_t(m)].addDays(i), booked, marks, today);
    return true;
}

// 31 August 2025 still belongs to 2024, 1 September 2025 to 2025.
int kitajahrvon(const QDate &d)
{
    return d.month() >= 9 ? d.year() : d.year() - 1;
}

// September to December give 1 to 4, January to August 5 to 12.
int kitamonatvon(const QDate &d)
{
    return d.month() >= 9 ? d.month() - 8 : d.month() + 4;
}

QString kitamonatstext(int nkitajahr, int nkitamonat)
{
    // Month 1 gives 8 % 12 + 1 = 9, month 5 gives 12 % 12 + 1 = 1. Months 1 to 4 lie in the first
    // calendar year, the others in the next.
    const int month = (nkitamonat + 7) % 12 + 1;
    return cnmonat(month) + u' ' + QString::number(nkitamonat <= 4 ? nkitajahr : nkitajahr + 1);
}

QByteArray anwesenheitjson(const QStringList &keys, const QList<QStringList> &rows)
{
    const auto quoted = [](const QString &s) {
        // Qt escapes a string only as part of a document, so it is wrapped in a one-element array
        // and the two brackets are cut off again.
        QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(a.mid(1, a.size() - 2));
    };
    QStringList lines{QStringLiteral("{"), QStringLiteral("\t\"data\": [")};
    if (rows.isEmpty())
        lines << QString();
    for (int r = 0; r < rows.size(); ++r) {
        QStringList members;
        // Members follow the order of keys, whereas a QJsonObject would sort them. A row shorter
        // than keys gives empty strings for the rest.
        for (int c = 0; c < keys.size(); ++c)
            members << quoted(keys.at(c)) + QStringLiteral(": ") + quoted(rows.at(r).value(c).trimmed());
        lines << QStringLiteral("\t\t{") + members.join(QStringLiteral(", ")) + u'}' +
                     (r < rows.size() - 1 ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral("\t]") << QStringLiteral("}");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Expects a character from tagarten, not from the cells: "-" is a day kind here and not an
// absence.
QString anwesenheitjsoncode(QChar tagart)
{
    switch (tagart.unicode()) {
    case u'*':
        return QStringLiteral("FT");
    case u'=':
        return QStringLiteral("SO");
    case u'-':
        return QStringLiteral("SA");
    case u'#':
    case u'§':
        return QStringLiteral("ST");
    default:
        return QString();
    }
}

} // namespace kita
