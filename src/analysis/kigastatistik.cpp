/*
 * Counts the children by several features and shows the result as an HTML page.
 * CreateKigaStatistik gathers the records, the attribute names and the reference date, has
 * kigastatistiklines turn them into lines and writes these to stat.htm in the temporary folder;
 * the viewer opens only if every write and the close succeeded. kigastatistiklines fetches nothing
 * itself, since the date and the lookup of code names are passed in, so it can run on any list of
 * children.
 */
#include "analysis/kigastatistik.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "io/fileio.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QMap>
#include <functional>

namespace kita {

namespace {

QString cell(const QString &text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

QString headingRow(const QString &heading, const QStringList &columns = {})
{
    QString row = QStringLiteral("<tr>") + cell(QStringLiteral("<h3>") + heading + QStringLiteral("</h3>"));
    for (const QString &c : columns)
        row += cell(c);
    return row + QStringLiteral("</tr>");
}

QString dataRow(const QString &label, const QList<int> &counts)
{
    QString row = QStringLiteral("<tr>") + cell(label);
    for (int n : counts)
        row += cell(astr(Value(qint64(n))));
    return row + QStringLiteral("</tr>");
}

// The age rule: completed years at the reference date; 0 without a birth date and for a
// child born after it.
int ageAt(const QDate &born, const QDate &ref)
{
    if (!born.isValid() || !ref.isValid() || born > ref)
        return 0;
    return getAlter(born, ref);
}

QDate cohortOf(const QDate &born)
{
    const QDate july(born.year(), 7, 1);
    // A cohort runs from 1 July to 30 June and is named by its first day: born on 30.06.2019
    // belongs to 01.07.2018, born on 01.07.2019 starts the next one. The birth date must be valid.
    return born >= july ? july : QDate(born.year() - 1, 7, 1);
}

// Counts by a key, in key order, one row each.
template <class K>
void countedRows(QStringList &out, const QString &heading, const QList<KigaKind> &kinder,
                 const std::function<K(const KigaKind &)> &key,
                 const std::function<QString(const K &)> &label)
{
    // The map sorts by the key and not by the label, so codes appear in code order whatever their
    // names are, and two codes with the same name keep separate rows. An empty list gives no
    // heading either.
    QMap<K, int> counts;
    for (const KigaKind &k : kinder)
        ++counts[key(k)];
    if (counts.isEmpty())
        return;
    out << headingRow(heading);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << dataRow(label(it.key()), {it.value()});
}

} // namespace

QStringList kigastatistiklines(const QString &title, const QList<KigaKind> &kinder, const QDate &stichtag,
                               const QStringList &merkmale,
                               const std::function<QString(const QString &table, const QString &code)> &name)
{
    const QString t = title.trimmed().isEmpty() ? QStringLiteral("Statistik") : title.trimmed();
    QStringList out;
    out << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("<title>") + t + QStringLiteral("</title>")
        << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"std.css\">")
        << QStringLiteral("</head>") << QStringLiteral("<body>")
        << QStringLiteral("<h1>") + t + QStringLiteral("</h1>") << QStringLiteral("<table width=\"450\">")
        << QStringLiteral("<tr><td width=\"300\"></td><td width=\"80\"></td><td width=\"80\"></td>"
                          "<td width=\"80\"></td><td width=\"80\"></td></tr>");
    const QStringList sexes{QStringLiteral("männl."), QStringLiteral("weibl."), QStringLiteral("divers"),
                            QStringLiteral("gesamt")};
    auto bySex = [](const QList<const KigaKind *> &group) {
        // The places follow the headings in sexes. The last is the size of the group, so a child
        // with any other or no sign counts only there, and the first three may add up to less than
        // the total.
        QList<int> n{0, 0, 0, int(group.size())};
        for (const KigaKind *k : group) {
            if (k->geschlecht == u"m")
                ++n[0];
            else if (k->geschlecht == u"w")
                ++n[1];
            else if (k->geschlecht == u"d")
                ++n[2];
        }
        return n;
    };
    QList<const KigaKind *> all;
    // The pointers refer to the elements of kinder, which is const and outlives them; a copied
    // list in its place would have to live until the last use.
    for (const KigaKind &k : kinder)
        all << &k;
    out << headingRow(QStringLiteral("Kinder"), sexes) << dataRow(QString(), bySex(all));

    if (!kinder.isEmpty()) {
        QMap<int, QList<const KigaKind *>> ages;
        // Children without a birth date, or born after the reference date, get age 0 and so share
        // the row "0 Jahre" with the infants. That way the age rows add up to the total of all
        // children.
        for (const KigaKind &k : kinder)
            ages[ageAt(k.gebdatum, stichtag)] << &k;
        out << headingRow(QStringLiteral("Alter der Kinder"), sexes);
        for (auto it = ages.cbegin(); it != ages.cend(); ++it)
            out << dataRow(QString::number(it.key()) + QStringLiteral(" Jahre"), bySex(it.value()));
    }

    QList<KigaKind> born;
    // Here children without a birth date are left out, since cohortOf cannot place them; these
    // rows may therefore add up to less than the total.
    for (const KigaKind &k : kinder)
        if (k.gebdatum.isValid())
            born << k;
    countedRows<QDate>(
        out, QStringLiteral("Geburtsjahre der Kinder"), born,
        [](const KigaKind &k) { return cohortOf(k.gebdatum); },
        [](const QDate &d) {
            // The key is always a 1 July, so the end lies in the following year: the cohort of
            // 2018 ends on 30.06.2019.
            return DateToC(d) + QStringLiteral(" - 30.06.") + QString::number(d.year() + 1);
        });
    countedRows<int>(
        out, QStringLiteral("Anzahl der Geschwister"), kinder, [](const KigaKind &k) { return k.anzgeschw; },
        [](const int &n) { return QString::number(n) + QStringLiteral(" Geschwister"); });
    countedRows<QString>(
        out, QStringLiteral("Konfessionen"), kinder, [](const KigaKind &k) { return k.konfess.trimmed(); },
        [&name](const QString &code) {
            // Children without a code are counted in a row with a blank label, and the lookup is
            // not asked for an empty code. The nationalities below work the same way.
            return code.isEmpty() ? QString() : name(QStringLiteral("KONFESS"), code);
        });
    countedRows<QString>(
        out, QStringLiteral("Staatsangehörigkeiten"), kinder,
        [](const KigaKind &k) { return k.staatsang.trimmed(); },
        [&name](const QString &code) {
            return code.isEmpty() ? QString() : name(QStringLiteral("STANGEH"), code);
        });
    countedRows<QString>(
        out, QStringLiteral("Gemeinden"), kinder, [](const KigaKind &k) { return k.gemeinde.trimmed(); },
        [](const QString &g) { return g.isEmpty() ? QStringLiteral("ohne Angabe") : g; });

    if (!merkmale.isEmpty()) {
        out << headingRow(QStringLiteral("Merkmale"));
        QStringList names = merkmale;
        names.sort();
        for (const QString &m : names) {
            // The separators on both sides keep one name from matching inside another: ";A;" is
            // not found in ";AB;C;". This needs the field to begin and end with a semicolon, or
            // its first and last entry would be missed. A child with several attributes counts
            // once in each of their rows.
            const QString marked = u';' + m.trimmed() + u';';
            int n = 0;
            for (const KigaKind &k : kinder)
                n += k.merkmale.contains(marked);
            // Attributes no child has get no row, though the heading stands as soon as any
            // attribute is defined.
            if (n > 0)
                out << dataRow(m.trimmed(), {n});
        }
    }
    out << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return out;
}

bool CreateKigaStatistik(const QString &title)
{
    Session *s = currentSession();
    if (!s)
        return false;
    const QString file =
        nativePath(validatePath(appContext().path(Folder::Tmp)) + QStringLiteral("stat.htm"));
    // Created before the status box opens, so the return on failure leaves no box behind.
    xfileio f;
    if (!f.create(file))
        return false;
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Statistik"), QStringLiteral("Daten werden berechnet..."));
    QueryResult r;
    QList<KigaKind> kinder;
    if (cursor::read(s->connection(), QStringLiteral("statki"), r))
        for (int i = 0; i < r.size(); ++i) {
            KigaKind k;
            k.geschlecht = r.valueOr(i, QStringLiteral("geschlecht"), Value()).toString().trimmed();
            k.gebdatum = r.valueOr(i, QStringLiteral("gebdatum"), Value()).toDate();
            k.anzgeschw = int(r.valueOr(i, QStringLiteral("anzgeschw"), Value()).toInt());
            k.konfess = r.valueOr(i, QStringLiteral("konfess"), Value()).toString();
            k.staatsang = r.valueOr(i, QStringLiteral("staatsang"), Value()).toString();
            k.gemeinde = r.valueOr(i, QStringLiteral("gemeinde"), Value()).toString();
            k.merkmale = r.valueOr(i, QStringLiteral("merkmale"), Value()).toString();
            kinder << k;
        }
    QStringList merkmale;
    QueryResult mm;
    // Captions of a page: attributes that cannot be read show none after the reader's one box.
    if (readDataRows(QStringLiteral("mm"), QStringLiteral("%d\\merkmal"), QStringLiteral("bez"), QString(),
                     {}, QStringLiteral("bez"), mm) == ReadOutcome::Rows)
        for (int i = 0; i < mm.size(); ++i)
            if (!mm.value(i, QStringLiteral("bez")).toString().trimmed().isEmpty())
                merkmale << mm.value(i, QStringLiteral("bez")).toString().trimmed();
    // Before any list has set the reference date, the page counts ages on today.
    QDate ref = globals().gdstichtag;
    if (!ref.isValid())
        ref = appContext().today();
    const QStringList lines =
        kigastatistiklines(title, kinder, ref, merkmale, [](const QString &t, const QString &c) {
            // The page names its code tables in capitals, such as "KONFESS", while the lookup is
            // given the name in lower case.
            return lookfor(t.toLower(), Value(c)).toString().trimmed();
        });
    bool ok = true;
    // The write stands before ok on purpose: with ok first, the short circuit would skip all lines
    // after a failed one. In the same way the close below runs even when a write has failed, and
    // one failure is enough to keep ok false.
    for (const QString &l : lines)
        ok = f.write(l) > 0 && ok;
    ok = f.close() && ok;
    status.closestatus();
    if (ok)
        formsRegistry().doform(QStringLiteral("sysfrmhtmlview"), {Value(file)});
    return ok;
}

} // namespace kita
