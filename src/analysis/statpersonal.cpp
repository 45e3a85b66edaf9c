/*
 * Turns employment rows into staff rows for the statistics, checks them and picks those to report.
 * mergeStatEmployments comes first, validateStatPerson then corrects and judges one person at a
 * time, and reportedStaff filters, sorts and numbers the outcome. persart ties the steps together:
 * the merge sets "1" or "2", and the check turns it into "0" on an error, which keeps the row out
 * of the report.
 */
#include "analysis/statpersonal.h"

#include "util/dates.h"

#include <algorithm>
#include <functional>

namespace kita {

namespace {

// Adds hours to the area they belong to; p.arbbereich must already be set. With 01 at 20 hours and
// 02 at 10, a further 02 with 5 gives 02 at 15.
void mergeArea(StatPerson &p, const QString &area, Money hours)
{
    if (area.isEmpty() && hours.isZero())
        return; // the employment has no such area
    if (area == p.arbbereich) {
        p.arbzeit += hours;
    } else if (p.arbbereic2.isEmpty() || p.arbbereic2 == area) {
        p.arbbereic2 = area;
        p.arbzeitab2 += hours;
    } else if (p.arbbereich == p.arbbereic2) {
        // Both places hold the same area, so folding them frees one without losing hours: 01 with
        // 20 and 01 with 5 become 01 with 25.
        p.arbzeit += p.arbzeitab2;
        p.arbbereic2 = area;
        p.arbzeitab2 = hours;
    }
    // else: a person has at most two working areas; a third one is not counted
}

bool inList(int n, std::initializer_list<std::pair<int, int>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [n](auto r) { return n >= r.first && n <= r.second; });
}

bool groupArea(const QString &area)
{
    return area == u"01" || area == u"02";
}

} // namespace

void mergeStatEmployments(const QList<StatEmployment> &rows, QList<StatPerson> &persons)
{
    qint64 current = -1;
    for (const StatEmployment &e : rows) {
        // Rows of one person must be adjacent, or the person would get two entries.
        if (e.adrnr != current) {
            current = e.adrnr;
            StatPerson p;
            p.mabnr = e.adrnr;
            p.geschlecht = e.geschlecht.trimmed();
            p.gebdatum = e.gebdatum;
            p.eintrdatum = e.eintrdatum;
            p.name = e.fname;
            p.ausbildung = e.ausbildung;
            p.stellung = e.stellung.trimmed();
            // The contract kind decides between 01 and 02: "b" turns 01 into 02, anything else
            // turns 02 into 01. Other positions stay as stored.
            if (e.vertragart.trimmed() == u"b") {
                if (p.stellung == u"01")
                    p.stellung = QStringLiteral("02");
            } else if (p.stellung == u"02") {
                p.stellung = QStringLiteral("01");
            }
            persons.append(p);
        }
        StatPerson &p = persons.last();
        const QString q = e.qualifik.trimmed();
        const QString kind = q.isEmpty() || q == u"N" ? QStringLiteral("2") : QStringLiteral("1");
        // The person's first row fixes the kind. An employment of the other kind is skipped
        // together with its hours, so the two kinds never mix in one row.
        if (!p.persart.isEmpty() && p.persart != kind)
            continue;
        p.persart = kind;
        p.qualifik = q;
        // arbzeit is the total, so the first area gets the remainder: 39 in all with 10 in the
        // second area gives 29 and 10.
        const Money h1 = (e.arbzeit - e.arbzeitab2).rounded(1), h2 = e.arbzeitab2.rounded(1);
        const QString a1 = e.arbbereich.trimmed(), a2 = e.arbbereic2.trimmed();
        if (p.arbbereich.isEmpty()) {
            if (!a1.isEmpty()) {
                p.arbbereich = a1;
                p.arbzeit += h1;
                if (!a2.isEmpty() || !h2.isZero()) {
                    p.arbbereic2 = a2;
                    p.arbzeitab2 += h2;
                }
            } else {
                // Without a first area the second moves up with the whole hours. If both are
                // empty, the hours still add up.
                p.arbbereich = a2;
                p.arbzeit += h1 + h2;
            }
        } else {
            mergeArea(p, a1, h1);
            mergeArea(p, a2, h2);
        }
    }
}

// Fills two places in list order, first from entries marked "Leitung", then from the rest; further
// entries are ignored. A group missing in groupMap counts as none.
std::pair<int, int> statGroupsOfStaff(const QList<StatLeitung> &leitungen, const QHash<int, int> &groupMap,
                                      const QString &area1, const QString &area2)
{
    int a = 0, b = 0;
    bool ledA = false, ledB = false;
    for (const StatLeitung &l : leitungen) {
        if (l.funktion.trimmed() != u"Leitung")
            continue;
        if (!a) {
            a = l.grunr;
            ledA = true;
        } else if (!b) {
            b = l.grunr;
            ledB = true;
        }
    }
    for (const StatLeitung &l : leitungen) {
        if (l.funktion.trimmed() == u"Leitung")
            continue;
        if (!a)
            a = l.grunr;
        else if (!b)
            b = l.grunr;
    }
    // 0 is no group here, though in the map it is the key of the children without one.
    a = a ? groupMap.value(a, 0) : 0;
    ledA = ledA && a;
    b = b ? groupMap.value(b, 0) : 0;
    ledB = ledB && b;
    if (!a) {
        a = b;
        ledA = ledB;
        b = 0;
        ledB = false;
    }
    if (area2.isEmpty())
        return {area1 == u"01" && ledB && !ledA ? b : a, 0};
    int first = a, second = b;
    const bool one1 = area1 == u"01", two1 = area2 == u"01";
    // Area 01 goes with the group that is led. Someone who leads group 3 and also works in 5, with
    // areas 02 and 01, starts as 3, 5 and is swapped to 5, 3.
    if (one1 != two1 && ((one1 && !ledA && ledB) || (two1 && !ledB && ledA)))
        std::swap(first, second);
    if (!first)
        first = second;
    if (!second)
        second = first;
    return {first, second};
}

// Changes p as well as judging it: an area without hours is cleared, pedagogic rows get their
// groups, and errors set persart to "0". Warnings alone leave the row reportable.
StatPersonCheck validateStatPerson(StatPerson &p, const QDate &stichtag, bool lohnegruppen,
                                   const std::function<std::pair<int, int>(const StatPerson &)> &groups)
{
    StatPersonCheck c;
    auto &e = c.errors;
    auto &w = c.warnings;
    const bool ped = p.persart == u"1";
    // Where the staff record takes the missing value, so that the reader can mend it.
    const auto where = [](const char *field) {
        return QStringLiteral(" Einzutragen unter 'Verwaltung->Mitarbeiter' auf der Seite 'MitarbeiterIn' im "
                              "Feld '") +
               QString::fromUtf8(field) + QStringLiteral("' (Angaben zur Person).");
    };
    if (p.geschlecht.isEmpty())
        e << QStringLiteral("Angabe des Geschlechts fehlt!") + where("Geschlecht");
    if (p.arbzeit.isZero())
        e << QStringLiteral("Keine Arbeitszeit festgelegt!");
    if (p.arbzeit > Money::fromWhole(50))
        e << QStringLiteral("Die vertraglich vereinbarten Wochenstunden betragen mehr wie 50 Stunden!");
    if (ped) {
        if (p.stellung.isEmpty())
            e << QStringLiteral("Keine Stellung im Beruf angegeben!");
        if (p.arbbereich.isEmpty())
            e << QStringLiteral("Kein Arbeitsbereich angegeben!");
        if (p.ausbildung.trimmed().isEmpty())
            e << QStringLiteral("Kein Berufsausbildungsabschluss angegeben!");
    }
    // Has to precede the checks on areas and groups, or an area with no hours could demand a
    // group.
    if (!p.arbbereic2.isEmpty() && p.arbzeitab2.isZero())
        p.arbbereic2.clear();
    const int qual = p.ausbildung.trimmed().toInt();
    if (ped) {
        if (!p.gebdatum.isValid())
            e << QStringLiteral("Kein Geburtsdatum angegeben!") + where("Geburtstag");
        else if (p.gebdatum > stichtag)
            e << QStringLiteral("MitarbeiterIn ist zum Stichtag noch nicht geboren!");
        else {
            // The age checks need a date of birth on or before the reference date.
            const int age = getAlter(p.gebdatum, stichtag);
            // The two code lists do not overlap, so at most one minimum age applies: with code 4 a
            // person of 17 is refused and one of 18 passes.
            if (age > 75)
                w << QStringLiteral("Info: Person ist älter als 75 Jahre?");
            else if (age < 15)
                e << QStringLiteral("Person ist jünger als 15 Jahre?");
            else if (age < 20 && inList(qual, {{1, 3}, {12, 16}, {20, 22}, {36, 37}}))
                e << QStringLiteral(
                    "Für den angegebenen Berufsabschluss sollte die Person mindestens 20 Jahre alt "
                    "sein?!");
            else if (age < 18 && inList(qual, {{4, 5}, {7, 10}, {17, 19}, {23, 30}}))
                e << QStringLiteral(
                    "Für den angegebenen Berufsabschluss sollte die Person mindestens 18 Jahre alt "
                    "sein?!");
        }
        if ((p.arbbereich == u"01" || p.arbbereic2 == u"01") && (p.stellung == u"03" || p.stellung == u"04"))
            e << QStringLiteral("Praktikant/in oder Person im freiwilligen sozialen Jahr kann nicht in "
                                "Gruppenleitung tätig sein?!");
        // Without fixed groups both are 99 and the callback is not called, so it may then be
        // empty.
        const auto [g1, g2] = lohnegruppen ? std::pair(99, 99) : groups(p);
        p.grunr = groupArea(p.arbbereich) ? g1 : 0;
        p.grunr2 = groupArea(p.arbbereic2) ? g2 : 0;
        const QString noGroup = QStringLiteral("MitarbeiterIn ist keiner Gruppe zugeordnet oder es gibt "
                                               "keine Kinder in der zugeordneten Gruppe!");
        if (groupArea(p.arbbereich) && p.grunr == 0)
            e << noGroup;
        if (groupArea(p.arbbereic2) && p.grunr2 == 0)
            e << noGroup;
    }
    if (!e.isEmpty())
        p.persart = QStringLiteral("0");
    return c;
}

bool statPaedAusbildung(const QString &ausbildung)
{
    return inList(ausbildung.trimmed().toInt(), {{1, 5}, {7, 7}, {9, 15}, {19, 22}, {36, 37}});
}

QList<StatPerson> reportedStaff(const QList<StatPerson> &checked, StatStaffCounts *counts)
{
    StatStaffCounts n;
    QList<StatPerson> out;
    for (const StatPerson &p : checked)
        if (p.persart == u"1" || p.persart == u"2")
            out.append(p);
    // Equal names keep their order from checked. Names compare by character code, not by German
    // collation: "Ä" comes after "Z".
    std::stable_sort(out.begin(), out.end(), [](const StatPerson &a, const StatPerson &b) {
        if (a.persart != b.persart)
            return a.persart < b.persart;
        return a.name < b.name;
    });
    for (StatPerson &p : out) {
        // Numbers start at 1 within each kind. A person with areas 01 and 03 counts in both area
        // counters.
        if (p.persart == u"1") {
            p.lfdnr = ++n.npvpersonal;
            if (p.arbbereich == u"01" || p.arbbereic2 == u"01")
                ++n.ngruppenleitungen;
            if (p.arbbereich == u"03" || p.arbbereic2 == u"03")
                ++n.nfoerderpersonal;
            if (statPaedAusbildung(p.ausbildung))
                ++n.npaedpersonal;
        } else {
            p.lfdnr = ++n.nhtpersonal;
        }
    }
    if (counts)
        *counts = n;
    return out;
}

} // namespace kita
