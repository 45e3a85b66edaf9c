/*
 * Holds the rules behind the staff record: checks of the date fields, phone labels, the year span
 * with its switch, period texts and the tree of everything stored for one person. The checks
 * return a message, or an empty text when the value is accepted. staffTreeNodes reads groups,
 * employments, functions and appointments, filters them by the year span where that applies, and
 * returns a flat list in which each node names its parent by key. Those keys carry a kind and a
 * record number, which StaffNodeKey::parse takes apart again and staffKeyOfNavBereich searches.
 */
#include "staff/staffrecord.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "staff/employment.h"
#include "ui/stafflinelogic.h"
#include "util/moneytext.h"

namespace kita {

namespace {

QString dmy(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Two parts with a blank between them only when both have text.
QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u' ' + b;
}

// The word only precedes a period that has just a begin, the word both one with begin and end.
// With "seit " and "von " this gives "seit 01.09.2023" or "von 01.09.2023 bis 31.08.2024"; an end
// alone reads "bis 31.08.2024" for all callers.
QString periodText(const QDate &b, const QDate &e, const QString &only, const QString &both)
{
    if (b.isValid() && e.isValid())
        return both + dmy(b) + QStringLiteral(" bis ") + dmy(e);
    if (b.isValid())
        return only + dmy(b);
    if (e.isValid())
        return QStringLiteral("bis ") + dmy(e);
    return QString();
}

// The substitute flag changes the icon for the classes F and E only; Z and the rest have one icon
// each.
QString employmentIcon(const QString &qualifik, bool ersatzkr)
{
    const QString cls = getAnstellFEZ(qualifik);
    if (cls == u"F")
        return ersatzkr ? QStringLiteral("fkek") : QStringLiteral("fkst");
    if (cls == u"E")
        return ersatzkr ? QStringLiteral("ekek") : QStringLiteral("ekst");
    if (cls == u"Z")
        return QStringLiteral("zkst");
    return QStringLiteral("sost");
}

} // namespace

// ---------------------------------------------------------------- field checks

QString checkGeburtstag(const QDate &d, const QDate &today)
{
    // An empty date is accepted, here and in the other checks: they judge a value, not whether one
    // was entered.
    if (!d.isValid())
        return QString();
    if (d < QDate(1900, 1, 1))
        return QStringLiteral("Sie haben ein ungültiges Geburtsdatum angegeben!");
    if (d > today)
        return QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!");
    return QString();
}

// The tests run in order and the first that fails gives the message, so the general range is
// settled before the date is compared with the others. An invalid comparison date skips its test.
QString checkEintritt(const QDate &entry, const QDate &birth, const QDate &leave,
                      const QDate &firstEmployment, const QDate &today)
{
    if (!entry.isValid())
        return QString();
    // 2000 days are about five and a half years, so an entry planned ahead is accepted.
    if (entry < QDate(1900, 1, 1) || entry > today.addDays(2000))
        return QStringLiteral("Sie haben ein ungültiges Eintrittsdatum angegeben.");
    if (birth.isValid() && entry < birth)
        return QStringLiteral("Das Eintrittsdatum kann nicht vor dem Geburtsdatum liegen.");
    if (leave.isValid() && entry > leave)
        return QStringLiteral("Das Eintrittsdatum kann nicht nach dem Austrittsdatum sein.");
    // Entry on the very day of the first employment is allowed; a later entry would leave that
    // employment starting before it.
    if (firstEmployment.isValid() && entry > firstEmployment)
        return QStringLiteral("Der Beginn der ersten Anstellung (") + dmy(firstEmployment) +
               QStringLiteral(") liegt vor dem angegebenen Eintrittsdatum!\nDer Eintritt kann nicht nach dem "
                              "Beginn einer Anstellung erfolgen!");
    return QString();
}

QString checkAustritt(const QDate &leave, const QDate &entry)
{
    if (!leave.isValid())
        return QString();
    // The upper limit is a fixed date rather than one counted from today, so a leaving date far
    // ahead can be entered.
    if (leave < QDate(1900, 1, 1) || leave > QDate(2099, 12, 31))
        return QStringLiteral("Sie haben ein ungültiges Austrittsdatum angegeben.");
    if (entry.isValid() && leave < entry)
        return QStringLiteral("Der Austritt kann nicht vor dem Eintritt liegen!");
    return QString();
}

QString checkAbschluss(const QDate &d, const QDate &birth, const QDate &today)
{
    if (!d.isValid())
        return QString();
    // Up to 366 days ahead are accepted, which leaves room for a date already planned.
    if (d < QDate(1940, 1, 1) || d > today.addDays(366))
        return QStringLiteral("Sie haben ein ungültiges Datum angegeben.");
    if (birth.isValid() && d < birth)
        return QStringLiteral("Das Ausbildungsabschlussdatum kann nicht vor dem Geburtsdatum liegen.");
    return QString();
}

QString checkFuehrungszeugnis(const QDate &d, const QDate &birth, const QDate &today)
{
    if (!d.isValid())
        return QString();
    // The same range as in checkAbschluss; only the message about the birth date differs.
    if (d < QDate(1940, 1, 1) || d > today.addDays(366))
        return QStringLiteral("Sie haben ein ungültiges Datum angegeben.");
    if (birth.isValid() && d < birth)
        return QStringLiteral("Das Datum des Führungszeugnisses kann nicht vor dem Geburtsdatum liegen.");
    return QString();
}

// ---------------------------------------------------------------- phones

QString phoneLabel(const QString &stored, int n)
{
    const QString t = stored.trimmed();
    if (!t.isEmpty())
        return t;
    // The default label for a number stored without one: the first place has its own, any other n
    // gets the second.
    return n == 1 ? QStringLiteral("Tel-Arbeit") : QStringLiteral("Handy");
}

StaffPhones composePhones(const QString &type1, const QString &number1, const QString &type2,
                          const QString &number2)
{
    // A label equal to the default is stored empty, and phoneLabel puts the default back when it
    // is shown. The two must therefore agree on n. Labels are cut to 12 characters, which both
    // defaults fit into.
    const auto stored = [](const QString &label, int n) {
        const QString t = label.trimmed().left(12);
        return t == phoneLabel(QString(), n) ? QString() : t;
    };
    // Labels and numbers go into two texts with the same layout, a "|" after each part even when
    // it is empty. The labels "Tel-Arbeit" and "Privat" are stored as "|Privat|".
    return {stored(type1, 1) + u'|' + stored(type2, 2) + u'|',
            number1.trimmed() + u'|' + number2.trimmed() + u'|'};
}

// ---------------------------------------------------------------- year span

StaffYearRange StaffYearRange::of(int year, const QString &mode, const QDate &today)
{
    // Any mode other than "B" counts as the calendar year.
    if (mode != u"B")
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    StaffYearRange r{QDate(year, 9, 1), QDate(year + 1, 8, 31)};
    // While the care year is running, the span reaches to the end of the next one, so that what is
    // already planned shows up. Year 2023 seen on 10 January 2024 runs from 1 September 2023 to 31
    // August 2025.
    if (today >= r.from && today <= r.to)
        r.to = QDate(year + 2, 8, 31);
    return r;
}

bool StaffYearRange::holds(const QDate &von, const QDate &bis) const
{
    // Both ends are inclusive, and a missing end means that the period is still open. Without a
    // begin nothing is held.
    return von.isValid() && von <= to && (!bis.isValid() || bis >= from);
}

bool StaffYearRange::holdsAppointment(const QDate &von, const QDate &bis) const
{
    if (!von.isValid())
        return false;
    if (von >= from && von <= to)
        return true;
    // Unlike in holds, a missing end does not mean open-ended: an appointment that began before
    // the span and has no end is a single past day and stays out.
    return von < from && bis.isValid() && bis >= from;
}

void toggleStaffYearMode(int &year, QString &mode, const QDate &today)
{
    if (mode == u"B") {
        // From January to August the running care year bears last year's number, so the switch
        // moves to the calendar year of today: 2023 becomes 2024 in March 2024. Other years keep
        // their number.
        if (year + 1 == today.year() && today.month() < 9)
            year = today.year();
        mode = QStringLiteral("K");
    } else {
        // The reverse step, so that switching twice in the same month comes back to the same year:
        // 2024 becomes 2023 in March 2024.
        if (year == today.year() && today.month() < 9)
            year = today.year() - 1;
        mode = QStringLiteral("B");
    }
}

StaffNodeKey StaffNodeKey::parse(const QString &text)
{
    StaffNodeKey k;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return k;
    k.modul = t.at(0);
    int from = 1;
    // A second letter is the subkind, anything else already belongs to the number. "tU123" gives
    // t, U and 123, "t123" gives t and 123 without a subkind.
    if (t.size() > 1 && t.at(1).isLetter()) {
        k.submodul = t.at(1);
        from = 2;
    }
    // A key with no digits behind the letters, such as "M" or "fU", gets the number 0.
    k.key = t.mid(from).toLongLong();
    return k;
}

// ---------------------------------------------------------------- texts

QString employmentPeriodText(const QDate &b, const QDate &e)
{
    if (b.isValid() && e.isValid())
        return dmy(b) + QStringLiteral(" bis ") + dmy(e);
    // With a begin alone the employment is still running, hence "ab".
    return periodText(b, e, QStringLiteral("ab "), QString());
}

QString functionPeriodText(const QDate &b, const QDate &e)
{
    return periodText(b, e, QStringLiteral("seit "), QStringLiteral("von "));
}

QString absencePeriodText(const QDate &b, const QDate &e)
{
    // With a begin alone the absence is one day, hence "am" and not "ab".
    return periodText(b, e, QStringLiteral("am "), QStringLiteral("von "));
}

QString hoursText(const Value &hours)
{
    // No hours and zero hours both give an empty text.
    if (hours.isNull() || hours.toMoney().isZero())
        return QString();
    return YToC(hours, false, true);
}

// ---------------------------------------------------------------- tree

QList<StaffTreeNode> staffTreeNodes(qint64 adrnr, const Record &adr, const StaffTreeSettings &settings)
{
    QList<StaffTreeNode> nodes;
    const auto add = [&nodes](const QString &key, const QString &parent, const QString &text,
                              const QString &image) {
        nodes << StaffTreeNode{key, text, parent, image};
    };
    // valueOr supplies an empty value for a field that the record lacks, so a partly filled record
    // still gives a root node.
    const QDate born = adr.valueOr(QStringLiteral("gebdatum"), Value()).toDate();
    QString name = adr.valueOr(QStringLiteral("fname"), Value()).toString().trimmed();
    // The sort name is preferred; the name is put together from its parts when there is none.
    if (name.isEmpty())
        name = joined(adr.valueOr(QStringLiteral("name"), Value()).toString().trimmed() + u',',
                      adr.valueOr(QStringLiteral("vorname"), Value()).toString().trimmed());
    add(QStringLiteral("M"), QString(),
        QStringLiteral("MitarbeiterIn: ") + name +
            (born.isValid() ? QStringLiteral(" (") + dmy(born) + u')' : QString()),
        QStringLiteral("mita"));
    const QString M = QStringLiteral("M");
    if (settings.lmasern)
        add(QStringLiteral("I"), M, QStringLiteral("Angaben zum Masern-Impfschutz"), QStringLiteral("mirk"));
    // The filter applies to groups, employments and appointments. The additional functions further
    // down are listed in full.
    const bool filter = settings.lfilterkj;
    const StaffYearRange &range = settings.range;

    // The folder is added before its query runs, so it shows even when there is nothing in it. The
    // other folders are handled alike, except "B".
    add(QStringLiteral("G"), M, QStringLiteral("Gruppe(n)"), QStringLiteral("grup"));
    QueryResult r;
    if (readDataRows(QStringLiteral("gl"),
                     QStringLiteral("%d\\grultg g join %d\\gruppe r on r.grunr = g.grunr"),
                     QStringLiteral("g.idnr, g.glvon, g.glbis, r.bez, r.typ"), QStringLiteral("g.adrnr = ?"),
                     {Value(adrnr)}, QStringLiteral("r.typ, g.glvon DESC"), r) == ReadOutcome::Rows) {
        for (const auto &row : r.rows) {
            const QDate von = row.value(1).toDate(), bis = row.value(2).toDate();
            if (filter && !range.holds(von, bis))
                continue;
            QString text = dmy(von);
            if (bis.isValid())
                text += QStringLiteral(" bis ") + dmy(bis);
            add(QStringLiteral("g") + QString::number(row.value(0).toInt()), QStringLiteral("G"),
                joined(text, row.value(3).toString().trimmed()),
                row.value(4).toString().trimmed() == u"A" ? QStringLiteral("gruo") : QStringLiteral("gru1"));
        }
    }

    add(QStringLiteral("A"), M, QStringLiteral("Anstellungen"), QStringLiteral("ordn"));
    // Substitute employments are set aside here, because their folder comes after the regular ones
    // and is made only when there is something to put in it.
    QList<StaffTreeNode> substitutes;
    if (readDataRows(
            QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
            QStringLiteral("a.idnr, a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.ersatzkr, a.qualifik"),
            QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QStringLiteral("a.beginndat DESC"),
            r) == ReadOutcome::Rows) {
        // Interruptions first, then the employments, each newest first.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto &row : r.rows) {
                const QDate von = row.value(1).toDate(), bis = row.value(2).toDate();
                if (filter && !range.holds(von, bis))
                    continue;
                const bool ersatz = row.value(5).toBool();
                const QString q = row.value(6).toString().trimmed();
                const bool pause = isUnterbrechung(q);
                // Pass 0 lets only interruptions through and pass 1 only employments. Both keep
                // the query's order, newest first.
                if ((pass == 0) != pause)
                    continue;
                const QString period = employmentPeriodText(von, bis);
                // Interruptions follow the substitute flag as well, so one may end up under "B".
                const QString parent = ersatz ? QStringLiteral("B") : QStringLiteral("A");
                StaffTreeNode n;
                n.parent = parent;
                if (pause) {
                    // "u" sets an interruption apart from an employment, "a", though both numbers
                    // come from the same table.
                    n.key = QStringLiteral("u") + QString::number(row.value(0).toInt());
                    n.text = joined(period, qualifikText(q));
                    n.image = QStringLiteral("anub");
                } else {
                    const Value credit = row.value(4);
                    // arbzeitb takes the place of arbzeit when it is above zero, but not for a
                    // substitute. With arbzeit 30 and arbzeitb 35 a regular employment shows 35, a
                    // substitute 30.
                    const Value hours =
                        !ersatz && !credit.isNull() && credit.toMoney() > Money() ? credit : row.value(3);
                    n.key = QStringLiteral("a") + QString::number(row.value(0).toInt());
                    n.text = period + QStringLiteral(" (") + hoursText(hours) + QStringLiteral(" Std.) ") +
                             qualifikText(q);
                    n.image = employmentIcon(q, ersatz);
                }
                (ersatz ? substitutes : nodes) << n;
            }
        }
    }
    // Parent first, then its children, so that the folder is in the list before a node names it.
    if (!substitutes.isEmpty()) {
        add(QStringLiteral("B"), M, QStringLiteral("Anstellungen (Ersatzkraft für Fehlzeitausgleich)"),
            QStringLiteral("ordn"));
        nodes << substitutes;
    }

    add(QStringLiteral("Q"), M, QStringLiteral("Zusatzfunktionen/-qualifikationen"), QStringLiteral("ordn"));
    if (readDataRows(QStringLiteral("mf"), QStringLiteral("%d\\mabfun m"),
                     QStringLiteral("m.mfnr, m.fuvon, m.fubis, m.betreff"), QStringLiteral("m.adrnr = ?"),
                     {Value(adrnr)}, QStringLiteral("m.fuvon DESC"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows)
            add(QStringLiteral("q") + QString::number(row.value(0).toInt()), QStringLiteral("Q"),
                joined(functionPeriodText(row.value(1).toDate(), row.value(2).toDate()),
                       row.value(3).toString().trimmed()),
                QStringLiteral("zusq"));

    add(QStringLiteral("F"), M, QStringLiteral("Fehlzeiten"), QStringLiteral("ordn"));
    add(QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("Fehlzeitenkalender"),
        QStringLiteral("bkal"));
    struct Termin
    {
        qint64 id;
        QDate von, bis;
        QString typ, betreff;
        bool fehlzeit;
    };
    // The appointments are read once and then shared out among the four lists below, instead of
    // one query per list.
    QList<Termin> termine;
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.termid, t.beginndat, t.enddat, t.typ, t.betreff, t.fehlzeit"),
                     QStringLiteral("t.adrnr = ? AND coalesce(t.storno, 0) = 0"), {Value(adrnr)},
                     QStringLiteral("t.beginndat DESC"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows) {
            Termin t{row.value(0).toInt(),
                     row.value(1).toDate(),
                     row.value(2).toDate(),
                     row.value(3).toString().trimmed(),
                     row.value(4).toString().trimmed(),
                     row.value(5).toBool()};
            // Tested by holdsAppointment, since an appointment without an end is one day and not
            // an open period.
            if (!filter || range.holdsAppointment(t.von, t.bis))
                termine << t;
        }
    const auto label = [&settings, &range](const Termin &t) {
        int n = 0;
        // The day count is optional: without a function in the settings the label has no number.
        if (settings.betriebstage && t.von.isValid()) {
            // The days are counted within the year span even when the filter is off. An absence
            // from 28 August to 4 September counts from 1 September on in a span that begins
            // there; one wholly outside has from after to and gets no number.
            const QDate from = qMax(t.von, range.from);
            const QDate to = qMin(t.bis.isValid() ? t.bis : t.von, range.to);
            if (from <= to)
                n = settings.betriebstage(from, to);
        }
        QString text = joined(absencePeriodText(t.von, t.bis), t.betreff);
        if (n > 0)
            text += QStringLiteral(" (") + QString::number(n) + u')';
        return text;
    };
    // The four conditions exclude one another and cover every appointment, so each lands in
    // exactly one list. That is also why the last two can share the child key "t": the record
    // number is not used twice. A new list must keep to this, or a key would appear two times.
    const struct
    {
        const char *key, *text, *image, *child, *childImage;
        std::function<bool(const Termin &)> takes;
    } lists[] = {
        {"fU", "Urlaub", "kurl", "tU", "turl", [](const Termin &t) { return t.fehlzeit && t.typ == u"U"; }},
        {"fK", "Krankheit", "kkrk", "tK", "tkrk",
         [](const Termin &t) { return t.fehlzeit && t.typ == u"K"; }},
        {"fW", "Weitere Fehlzeiten", "ksnt", "t", "tsnt",
         [](const Termin &t) { return t.fehlzeit && t.typ != u"K" && t.typ != u"U"; }},
        {"fs", "Sonstige Termine", "ksnt", "t", "tsnt", [](const Termin &t) { return !t.fehlzeit; }},
    };
    for (const auto &l : lists) {
        const QString key = QString::fromLatin1(l.key);
        add(key, QStringLiteral("F"), QString::fromUtf8(l.text), QString::fromLatin1(l.image));
        // The order of the query is kept, so each list runs from the newest entry to the oldest.
        for (const Termin &t : termine)
            if (l.takes(t))
                add(QString::fromLatin1(l.child) + QString::number(t.id), key, label(t),
                    QString::fromLatin1(l.childImage));
    }
    return nodes;
}

QString staffKeyOfNavBereich(const QList<StaffTreeNode> &nodes, QChar area)
{
    // Folder keys of one letter are passed over, so the first entry of the area is found: "G"
    // gives the first group such as "g12". The area must be a capital letter, since the node's
    // letter is raised before comparing.
    for (const StaffTreeNode &n : nodes)
        if (n.key.size() > 1 && n.key.at(0).toUpper() == area)
            return n.key;
    // With no entry in the area its folder key is returned.
    return QString(area);
}

QString staffTaskRef(qint64 adrnr)
{
    // The number is padded with zeros to ten digits: 123 gives "mi0000000123".
    return QStringLiteral("mi") + QStringLiteral("%1").arg(adrnr, 10, 10, QChar(u'0'));
}

} // namespace kita
