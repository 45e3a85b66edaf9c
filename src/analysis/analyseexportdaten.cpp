/*
 * Supplies the workbook exports with facility data, payroll records, a merged staff list and
 * notice periods. Database reads keep a failure apart from a missing row where the result has an
 * unread flag, so an export can stop on the first and go on with blanks on the second. The
 * reason-code lookup works on the record from readpayrollperson, while the notice period is
 * derived from dates alone.
 */
#include "analysis/analyseexportdaten.h"

#include "analysis/einrichtdaten.h"
#include "analysis/hhanalyse.h"
#include "data/datareader.h"
#include "kitayear/engineoptions.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QCollator>
#include <algorithm>

namespace kita {

// Case and surrounding blanks do not matter, and G and V share one text. An unknown or empty
// letter gives an empty string.
QString einrarttext(const QString &letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l == u"K")
        return QStringLiteral("Kinderkrippe");
    if (l == u"G" || l == u"V")
        return QStringLiteral("Kindergarten");
    if (l == u"H")
        return QStringLiteral("Hort");
    if (l == u"S")
        return QStringLiteral("Haus für Kinder");
    if (l == u"N")
        return QStringLiteral("Netz für Kinder");
    return QString();
}

AnalyseEinrichtung geteinrichtungsdaten()
{
    AnalyseEinrichtung a;
    const EinrichtRow e = readeinricht();
    a.unread = e.read == ReadOutcome::Failed;
    // No facility row is not a failure: the fields stay empty and unread tells the caller whether
    // to stop.
    if (!e.found)
        return a;
    a.found = true;
    a.edvnr = e.edvnr;
    a.name = (e.ktname1 + u' ' + e.ktname2).trimmed();
    a.ort = e.ort;
    QueryResult r;
    const ReadOutcome kind =
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.einrart"),
                     QStringLiteral("s.mannr = ?"), {Value(engineopt::mannr())}, QString(), r);
    // A failed second read marks the whole result unread although name and place are already
    // filled; a missing row only leaves einrart empty.
    a.unread = kind == ReadOutcome::Failed;
    if (kind == ReadOutcome::Rows)
        a.einrart = einrarttext(r.value(0, QStringLiteral("einrart")).toString());
    return a;
}

// Matches by personnel number, never by name. If own holds person 7 and other holds 7 and 9, the
// result is 7 with positions 1 and 1 and 9 with positions 0 and 2. Name and qualification come
// from the own line when there is one.
QList<PersonalAbgleich> personalabgleich(const QList<AnalysisStaffLine> &own,
                                         const QList<AnalysisStaffLine> &other)
{
    QList<PersonalAbgleich> apa;
    // Positions refer to the full source list, skipped lines included, so at(position - 1) finds
    // the line again.
    for (int i = 0; i < own.size(); ++i)
        if (own.at(i).persnr != 0)
            apa << PersonalAbgleich{own.at(i).name, own.at(i).persnr, own.at(i).mainQuali(), i + 1, 0};
    for (int i = 0; i < other.size(); ++i) {
        const AnalysisStaffLine &l = other.at(i);
        if (l.persnr == 0)
            continue;
        auto it = std::find_if(apa.begin(), apa.end(),
                               [&l](const PersonalAbgleich &p) { return p.persnr == l.persnr; });
        if (it != apa.end())
            it->other = i + 1;
        else
            apa << PersonalAbgleich{l.name, l.persnr, l.mainQuali(), 0, i + 1};
    }
    QCollator german(QLocale(QLocale::German, QLocale::Germany));
    // Sorting comes last and moves only the entries, whose positions still point into the unsorted
    // source lists. People with equal names keep their order.
    std::stable_sort(apa.begin(), apa.end(), [&german](const PersonalAbgleich &a, const PersonalAbgleich &b) {
        return german.compare(a.name, b.name) < 0;
    });
    return apa;
}

PayrollPerson readpayrollperson(qint64 persnr)
{
    PayrollPerson p;
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("pe"), QStringLiteral("%d\\personal p"),
        QStringLiteral("p.eintrdat, p.austrdat, p.gebdatum, p.wv1dat, p.wv1grund, p.wv2dat, "
                       "p.wv2grund, p.wv3dat, p.wv3grund, p.wv4dat, p.wv4grund, p.wv5dat, p.wv5grund"),
        QStringLiteral("p.persnr = ?"), {Value(persnr)}, QString(), r);
    p.unread = read == ReadOutcome::Failed;
    if (read != ReadOutcome::Rows)
        return p;
    p.found = true;
    p.eintrdat = r.value(0, QStringLiteral("eintrdat")).toDate();
    p.austrdat = r.value(0, QStringLiteral("austrdat")).toDate();
    p.gebdatum = r.value(0, QStringLiteral("gebdatum")).toDate();
    for (int i = 0; i < 5; ++i) {
        p.wvdat[i] = r.value(0, QStringLiteral("wv%1dat").arg(i + 1)).toDate();
        // Trimmed because the reason is later compared with the code for exact equality.
        p.wvgrund[i] = r.value(0, QStringLiteral("wv%1grund").arg(i + 1)).toString().trimmed();
    }
    return p;
}

// A date already found is passed through unchanged, which lets the caller chain several codes.
// Otherwise the first slot with the code decides.
QString getubrbefdatum(const QString &cubrbefdatum, const QString &cgrund, const PayrollPerson &p)
{
    if (!cubrbefdatum.isEmpty())
        return cubrbefdatum;
    for (int i = 0; i < 5; ++i)
        if (p.wvgrund[i] == cgrund)
            return DateToC(p.wvdat[i]);
    return QString();
}

// The order of the codes outranks the order of the slots: for 138 and 139, a record with 139 in
// slot 1 and 138 in slot 2 gives the date of slot 2.
QString getubrbefdatum(const PayrollPerson &p, const QStringList &codes)
{
    QString date;
    for (const QString &code : codes)
        if (!(date = getubrbefdatum(date, code, p)).isEmpty())
            break;
    return date;
}

QString getkuendfrist(const QDate &eintrdat, const QDate &gebdatum, const QDate &day)
{
    if (!eintrdat.isValid() || !day.isValid() || eintrdat > day)
        return QString();
    // Counts completed years: from 15.03.2010 to 14.03.2020 it is 9, one day later 10.
    const auto yearsBetween = [](const QDate &from, const QDate &to) {
        int y = to.year() - from.year();
        if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
            --y;
        return y;
    };
    const int service = yearsBetween(eintrdat, day);
    // Has to come before the graded periods, which would otherwise answer 15 years with six
    // months. Without a valid birth date that graded answer is the one given.
    if (service >= 15 && gebdatum.isValid() && yearsBetween(gebdatum, day) >= 40)
        return QStringLiteral("unkündbar");
    // After exactly six months the short period no longer applies: entry on 10.01. gives one
    // month's notice from 10.07. on.
    if (eintrdat.addMonths(6) > day)
        return QStringLiteral("2 Wochen zum Monatsende");
    if (service < 1)
        return QStringLiteral("1 Monat zum Monatsende");
    // Tested from the longest service down, so the first match is the right step: 9 years give "4
    // Monate", 1 to 4 years "6 Wochen".
    const char *period = service >= 12   ? "6 Monate"
                         : service >= 10 ? "5 Monate"
                         : service >= 8  ? "4 Monate"
                         : service >= 5  ? "3 Monate"
                                         : "6 Wochen";
    return QString::fromLatin1(period) + QStringLiteral(" zum Quartalsende");
}

QString getkuendfristofperson(qint64 persnr)
{
    QueryResult r;
    // A shown text: a record that cannot be read shows none after the reader's one box.
    if (persnr <= 0 || readDataRows(QStringLiteral("pe"), QStringLiteral("%d\\personal p"),
                                    QStringLiteral("p.eintrdat, p.gebdatum"), QStringLiteral("p.persnr = ?"),
                                    {Value(persnr)}, QString(), r) != ReadOutcome::Rows)
        return QString();
    return getkuendfrist(r.value(0, QStringLiteral("eintrdat")).toDate(),
                         r.value(0, QStringLiteral("gebdatum")).toDate(), appContext().today());
}

Money getruecklagenpauschale(double nkinder)
{
    // Rounds to whole children before the lookup, as averages can be fractional: 24.4 counts as 24
    // and 24.5 as 25.
    return ruecklagenpauschale(int(nkinder + 0.5));
}

} // namespace kita
