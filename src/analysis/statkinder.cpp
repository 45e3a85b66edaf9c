/*
 * Turns one child's raw data into a checked statistics row and then numbers the collected rows by
 * group. The parameter text is split into hours, days and flag letters, which evaluateStatKind
 * combines with dates, class and group into errors, warnings and, if accepted, a filled row. That
 * row carries provisional group and running numbers, which numberStatGroups replaces once the
 * whole list is there. The functions share no state; everything passes through arguments and
 * results.
 */
#include "analysis/statkinder.h"

#include "util/dates.h"

#include <algorithm>

namespace kita {

StatParameter parseStatParameter(const QString &text)
{
    StatParameter p;
    // Only the part before the first '#' counts: "455SV#x" gives 45 hours, 5 days and the letters
    // "SV". Unreadable digits become 0, which evaluateStatKind reports as not determined.
    const QString head = text.section(u'#', 0, 0);
    p.stunden = head.left(2).trimmed().toInt();
    p.tage = head.mid(2, 1).toInt();
    p.letters = head.mid(3);
    return p;
}

int statParameterMonth(const QDate &austrdat, const QDate &stichtag, int refMonat)
{
    const QDate monthEnd(stichtag.year(), stichtag.month(), stichtag.daysInMonth());
    // The comparison is strict: with reference month 3 and a date in March, leaving on 15 March
    // gives month 2, leaving on 31 March keeps 3. January cannot drop below 1.
    if (austrdat.isValid() && austrdat < monthEnd)
        return std::max(1, refMonat - 1);
    return refMonat;
}

int statBookingClass(const QString &klassebez, int klasse)
{
    if (klassebez.contains(u"VK") || klassebez.contains(u"FK"))
        return 98;
    return klasse;
}

bool statForeignOrigin(const QStringList &herkunftCodes)
{
    // Text that is not a number converts to 0 and so does not count; an empty list gives false.
    return std::any_of(herkunftCodes.cbegin(), herkunftCodes.cend(),
                       [](const QString &c) { return c.trimmed().toInt() > 1; });
}

StatKindResult evaluateStatKind(const StatKindInput &in, const QDate &stichtag, bool lohnegruppen)
{
    StatKindResult r;
    // Both boundary days count as present, and a missing date does not exclude the child. The
    // early return leaves the result without messages.
    if ((in.aufndatum.isValid() && in.aufndatum > stichtag) ||
        (in.austrdat.isValid() && in.austrdat < stichtag))
        return r;
    r.present = true;

    const StatParameter &p = in.par;
    const bool schulkind = p.has(u'S');
    auto &e = r.errors;
    auto &w = r.warnings;
    if (p.stunden == 0)
        w << QStringLiteral("Betreuungsstunden konnten nicht ermittelt werden.");
    if (p.tage == 0)
        w << QStringLiteral("Betreuungstage konnten nicht ermittelt werden.");
    if (p.stunden != 0 && p.tage != 0 && p.has(u'X'))
        w << QStringLiteral("Betreuungsumfang konnte nicht exakt ermittelt werden.");
    if (in.gebdatum.isValid() && in.aufndatum.isValid() && in.aufndatum < in.gebdatum)
        e << QStringLiteral("Aufnahmedatum vor dem Geburtsdatum!");
    if (!in.gebdatum.isValid())
        e << QStringLiteral("Kein Geburtsdatum angegeben!");
    else if (in.gebdatum > stichtag)
        e << QStringLiteral("Kind ist zum Stichtag noch nicht geboren!");
    int age = 0;
    // Guards the age calculation; without a usable birth date age stays 0, so acceptance must test
    // aged as well.
    const bool aged = in.gebdatum.isValid() && in.gebdatum <= stichtag;
    if (aged) {
        age = getAlter(in.gebdatum, stichtag);
        if (age >= 14)
            w << QStringLiteral("Info: Kind ist zum Stichtag mindestens 14 Jahre und wird daher nicht mehr "
                                "berücksichtigt.");
        else if (schulkind && age < 4)
            e << QStringLiteral("Kind ist unter 4 Jahre alt und kann nicht in die Schule gehen!");
        else if (schulkind && age <= 5)
            w << QStringLiteral("Kind ist 4 oder 5 Jahre alt und als Schulkind gekennzeichnet?");
    }
    if (!lohnegruppen && in.homeGroup == 0)
        w << QStringLiteral("Kind ist keiner Gruppe zugeordnet!");
    if (in.eihsgb12 && !in.eihkoerpb && !in.eihgeistb)
        w << QStringLiteral(
            "Kind hatte bisher das Merkmal 'Eingliederungshilfe nach SGB IX', ist aber weder als "
            "körperlich oder geistig behindert gekennzeichnet!");
    if (in.geschlecht.trimmed().isEmpty())
        e << QStringLiteral("Angabe des Geschlechts fehlt!");
    if (schulkind && in.klasse < 1)
        w << QStringLiteral("Bei dem Schulkind ist keine Klasse angegeben!");
    if (schulkind && in.klasse > 13 && in.klasse != 98)
        w << QStringLiteral("Bei dem Schulkind ist keine gültige Klasse angegeben!");

    // Zero hours or days and an age of 14 or more only raise warnings above, yet they still keep
    // the child out of the rows.
    r.accepted = e.isEmpty() && aged && age < 14 && p.stunden != 0 && p.tage != 0;
    if (!r.accepted)
        return r;
    StatKind &k = r.row;
    k.kindnr = in.kindnr;
    k.kindname = in.name.trimmed() + u' ' + in.vorname.trimmed();
    k.grunr = lohnegruppen ? 0 : in.homeGroup;
    k.lfdnr = int(in.kindnr);
    k.gebdatum = in.gebdatum;
    k.aufndatum = in.aufndatum;
    k.geschlecht = in.geschlecht.trimmed();
    k.stunden = p.stunden;
    k.tage = p.tage;
    k.schulkind = schulkind;
    // A class outside 1 to 13 and other than 98 was only warned about, so it is written as 0.
    k.klasse = schulkind && ((in.klasse >= 1 && in.klasse <= 13) || in.klasse == 98) ? in.klasse : 0;
    k.auslherk = p.has(u'M') || in.auslEltern;
    k.mittagvpfl = p.has(u'V');
    k.wochenende = p.has(u'W');
    k.unterbr = p.has(u'U');
    k.famsprnd = in.famsprnd;
    k.eihkoerpb = in.eihkoerpb;
    k.eihgeistb = in.eihgeistb;
    k.eihsgb8 = in.eihsgb8;
    return r;
}

int numberStatGroups(QList<StatKind> &kinder, bool lohnegruppen, const QHash<int, QString> &groupNames,
                     QHash<int, int> *groupMap, QList<int> *perGroup)
{
    // The loop below opens a group at each key change, so equal keys must be adjacent. Children
    // with the same name keep their incoming order.
    std::stable_sort(kinder.begin(), kinder.end(), [](const StatKind &a, const StatKind &b) {
        if (a.grunr != b.grunr)
            return a.grunr < b.grunr;
        return a.kindname < b.kindname;
    });
    if (perGroup)
        perGroup->clear();
    // Without groups the group map stays untouched and the per-group list stays empty.
    if (lohnegruppen) {
        int n = 0;
        for (StatKind &k : kinder) {
            k.grunr = 99;
            k.lfdnr = ++n;
        }
        return 1;
    }
    int groups = 0, lfd = 0, key = -1;
    for (StatKind &k : kinder) {
        // Testing groups == 0 opens the first group whatever its key. Sorted keys 0, 0, 7 become
        // groups 1, 1, 2 with running numbers 1, 2, 1 and group sizes 2, 1.
        if (groups == 0 || k.grunr != key) {
            key = k.grunr;
            ++groups;
            lfd = 0;
            if (groupMap)
                groupMap->insert(key, groups);
            if (perGroup)
                perGroup->append(0);
        }
        k.gruppe = key == 0 ? QStringLiteral("ohne Gruppenzuordnung") : groupNames.value(key);
        // Overwrites the key with the group number, so a second pass over the same list would look
        // up names by the wrong value.
        k.grunr = groups;
        k.lfdnr = ++lfd;
        if (perGroup)
            ++perGroup->last();
    }
    // An empty list still reports one group.
    return std::max(groups, 1);
}

} // namespace kita
