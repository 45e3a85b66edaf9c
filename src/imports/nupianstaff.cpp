/*
 * Turns a row of the staff file into an address, a staff record, an employment and a group
 * assignment. importPersonalOfMandant hands importBlock the staff file's columns, texts and
 * counters together with importPersonRow, which does the work for a row. That method finds or
 * creates the staff member first, because the resulting adrnr is what the employment and the group
 * assignment hang on. The records are written through the row's RowUnit, and a refusal returns
 * false with its reason in why. Three small functions translate the file's texts into the stored
 * codes.
 */
#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "data/datareader.h"
#include "imports/nupian.h"
#include "io/batchrun.h"
#include "staff/employment.h"
#include "util/money.h"

namespace kita {

// Compares only the first four letters, case-sensitively: a text starting with "Prak" gives "03",
// and one starting with none of the four gives an empty string.
QString nupianStellung(const QString &text)
{
    for (const auto &[start, code] :
         {std::pair{"Prak", "03"}, std::pair{"Pers", "04"}, std::pair{"Sons", "05"}, std::pair{"Ange", "01"}})
        if (text.startsWith(QLatin1String(start)))
            return QString::fromLatin1(code);
    return QString();
}

// Any text starting with "Grup" is decided by the first test and never reaches the table:
// "Gruppenleitung" gives "01", a "Grup" text without "leitung" gives "09". An unknown text gives
// an empty code.
QString nupianArbeitsbereich(const QString &text)
{
    if (text.startsWith(u"Grup"))
        return text.contains(u"leitung") ? QStringLiteral("01") : QStringLiteral("09");
    for (const auto &[start, code] : {std::pair{u"Verw", "05"}, std::pair{u"Einr", "04"},
                                      std::pair{u"Förd", "03"}, std::pair{u"Zwei", "02"}})
        if (text.startsWith(QStringView(start)))
            return QString::fromLatin1(code);
    return QString();
}

// Only the "Fac" texts depend on the training code: with training "02" the result is "S", with
// "03" or an empty training it is "E".
QString nupianQualifikation(const QString &text, const QString &training)
{
    if (text.startsWith(u"Fac"))
        return training == u"01" || training == u"02" ? QStringLiteral("S") : QStringLiteral("E");
    if (text.startsWith(u"Zus"))
        return QStringLiteral("Z");
    if (text.startsWith(u"Erg"))
        return QStringLiteral("K");
    return QString();
}

int diNupian::importPersonalOfMandant(int row)
{
    // The values follow the order of Block's members: facility in column 38, name in 10, first
    // name in 9. The counters go in as pointers, and addAnstellung counts the two employment ones
    // itself.
    return importBlock(
        row, {38, 10, 9, QStringLiteral("Personal aus Exceltabelle importieren"), QStringLiteral("mitarb"),
              QStringLiteral("Das Personal der Einrichtung '%1' konnte nicht gespeichert werden: %2"),
              &personal, &nmab, &nanstellungen, &nanstellungenchanged, &diNupian::importPersonRow});
}

// created is set only for a new staff member; changed is set as soon as an employment or group
// assignment is written, a new one included. For a staff member already stored, the address and
// staff fields of the row are not applied.
bool diNupian::importPersonRow(RowUnit &unit, int row, bool &created, bool &changed, QString &why)
{
    const auto C = [&](int c) { return getCell(row, c); };
    // The staff file's columns that must hold a date when they are filled.
    if (!datesValid(row, {5, 19, 28, 29}, why))
        return false;
    const QString display = C(10) + QStringLiteral(", ") + C(9);
    const QString persid = C(1).trimmed();
    // Column 2 holds a two-character code, one separator and a text: "02 Abc" gives training "02"
    // here and, through mid(3), funktion "Abc" further down.
    const QString training = C(2).left(2);
    qint64 adrnr = 0;
    // Without an id there is nothing to look up, so adrnr stays 0 and the row creates a new staff
    // member.
    if (!persid.isEmpty()) {
        const std::optional<qint64> stored =
            keyOf(QStringLiteral("mi"), QStringLiteral("%d\\mitarb m"), QStringLiteral("m.adrnr"),
                  QStringLiteral("trim(m.persid) = ?"), {Value(persid)});
        // Staff not read are none the row's staff member may be made anew beside.
        if (!stored) {
            why = QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden");
            return false;
        }
        adrnr = *stored;
    }
    if (!adrnr) {
        Imported<boadresse> a;
        a.in(unit).cadrtype = QStringLiteral("M");
        if (!a.new_()) {
            why = a.geterror();
            return false;
        }
        // Each entry pairs a field with its text and the column it came from; the column is there
        // only so that a refusal can name it. A filled column 15 gets a leading '|', an empty one
        // stays empty.
        const struct
        {
            const char *field;
            QString value;
            int column;
        } texts[] = {{"titel", C(7), 7},
                     {"anrede", C(8), 8},
                     {"vorname", C(9), 9},
                     {"name", C(10), 10},
                     {"strasse", C(11), 11},
                     {"plz", C(12), 12},
                     {"wohnort", C(13), 13},
                     {"telefon", C(14), 14},
                     {"telnum", C(15).isEmpty() ? QString() : u'|' + C(15), 15},
                     {"fax", C(16), 16},
                     {"email", C(18), 18}};
        // The first text refused ends the row before its address is written.
        for (const auto &t : texts)
            if (!putImportText(a, QString::fromLatin1(t.field), t.value,
                               QStringLiteral("Spalte %1").arg(t.column), why))
                return false;
        // datesValid has already refused a filled cell that holds no date, so an invalid date here
        // means an empty cell.
        a.ds.set(QStringLiteral("gebdatum"), Value(getCellDate(row, 19)));
        a.ds.set(QStringLiteral("mitarb"), Value(true));
        if (!unit.write(a)) {
            why = a.geterror();
            return false;
        }
        // The key is taken after the address is written and becomes the adrnr of the staff record,
        // the employment and the group assignment.
        adrnr = a.getkey().toInt();
        Imported<bomitarb> m;
        if (!m.new_(Value(adrnr))) {
            why = m.geterror();
            return false;
        }
        m.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        m.ds.set(QStringLiteral("eintrdatum"), Value(getCellDate(row, 5)));
        m.ds.set(QStringLiteral("stellung"), Value(nupianStellung(C(3))));
        if (!putImportText(m, QStringLiteral("persid"), persid, QStringLiteral("Spalte 1"), why) ||
            !putImportText(m, QStringLiteral("funktion"), C(2).mid(3), QStringLiteral("Spalte 2"), why) ||
            !putImportText(m, QStringLiteral("ausbildung"), training, QStringLiteral("Spalte 2"), why))
            return false;
        if (!unit.write(m)) {
            why = m.geterror();
            return false;
        }
        created = true;
    }
    // Both steps below get the same two dates but treat the end differently: a file end of 1
    // August ends the employment on 31 July and the group assignment on 1 August.
    const QDate beg = getCellDate(row, 28), end = getCellDate(row, 29);
    // True also comes back when the row needs no employment, so the group assignment is still
    // handled then.
    if (!addAnstellung(unit, adrnr, getCellNum(row, 30), beg, end, training, C(31), C(33), display, changed,
                       why))
        return false;

    // The group assignment ends on the file's end day itself; one the staff member has
    // already is not written twice.
    const QString group = C(34).trimmed();
    if (group.isEmpty())
        return true;
    const qint64 gr = groupNamed(unit, group, why);
    if (!gr)
        return false;
    // The function is part of the lookup below: an assignment to the same group stored as
    // "Betreuung" does not count as the "Leitung" one.
    const QString funktion =
        C(33) == u"Gruppenleitung" ? QStringLiteral("Leitung") : QStringLiteral("Betreuung");
    QueryResult held;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("gl"), QStringLiteral("%d\\grultg g"),
                            QStringLiteral("g.glvon, g.glbis"),
                            QStringLiteral("g.adrnr = ? AND g.grunr = ? AND g.funktion = ?"),
                            {Value(adrnr), Value(gr), Value(funktion)}, QStringLiteral("g.glvon"), held);
    }
    // Assignments not read are none the period may be given a second time beside.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Gruppenzuordnungen des Mitarbeiters konnten nicht gelesen werden");
        return false;
    }
    // Both ends must match, an open end matching only an open one. Returning here leaves changed
    // as addAnstellung set it.
    if (read == ReadOutcome::Rows &&
        samePeriod(held, QStringLiteral("glvon"), QStringLiteral("glbis"), beg, end) >= 0)
        return true;
    Imported<bogrultg> g;
    if (!g.new_(Value(adrnr))) {
        why = g.geterror();
        return false;
    }
    g.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    g.ds.set(QStringLiteral("grunr"), Value(gr));
    g.ds.set(QStringLiteral("glvon"), Value(beg));
    g.ds.set(QStringLiteral("glbis"), Value(end));
    g.ds.set(QStringLiteral("funktion"), Value(funktion));
    if (!unit.write(g)) {
        why = g.geterror();
        return false;
    }
    changed = true;
    return true;
}

// Finds the employment with the row's period and updates it where hours, qualification or area
// differ, or creates one when no period matches. True with changed untouched means there was
// nothing to write.
bool diNupian::addAnstellung(RowUnit &unit, qint64 adrnr, double hours, const QDate &beg,
                             const QDate &fileEnd, const QString &training, const QString &qualification,
                             const QString &area, const QString &name, bool &changed, QString &why)
{
    // An empty end stays a null date, which samePeriod matches with a stored employment that has
    // no end.
    const QDate end = fileEnd.isValid() ? fileEnd.addDays(-1) : QDate();
    // Such a row is not refused, it just gets no employment. Only the exact text "Verwaltung" is
    // left out; another text starting with "Verw" still gets area "05".
    if (area.trimmed() == u"Verwaltung" || hours <= 0)
        return true;
    const QString areaCode = nupianArbeitsbereich(area);
    const QString qualCode = nupianQualifikation(qualification, training);
    QueryResult r;
    qint64 idnr = 0;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        // All employments of the staff member are read and the period is compared in code, where
        // an empty end can equal an empty one.
        read = readDataRows(
            QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
            QStringLiteral("a.idnr, a.beginndat, a.enddat, a.arbzeit, a.qualifik, a.arbbereich"),
            QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QStringLiteral("a.beginndat DESC"), r);
    }
    // Employments not read are none the period may be given a second time beside.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Anstellungen konnten nicht gelesen werden");
        return false;
    }
    if (read == ReadOutcome::Rows &&
        samePeriod(r, QStringLiteral("beginndat"), QStringLiteral("enddat"), beg, end) >= 0) {
        const int i = samePeriod(r, QStringLiteral("beginndat"), QStringLiteral("enddat"), beg, end);
        QStringList diffs;
        const double stored = r.value(i, QStringLiteral("arbzeit")).toDouble();
        // Hours are compared as text with two decimals, so 38.5 and 38.501 are both "38,50" and
        // make no difference.
        const auto d2 = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
        if (d2(stored) != d2(hours))
            diffs << QStringLiteral("Arbeitsstunden: ") + d2(hours) + QStringLiteral(" :: ") + d2(stored);
        const QString q = r.value(i, QStringLiteral("qualifik")).toString().trimmed();
        // In each difference the file's value stands left of "::" and the stored one right of it.
        if (q != qualCode)
            diffs << QStringLiteral("Qualifikation: ") + qualCode + QStringLiteral(" :: ") + q;
        const QString b = r.value(i, QStringLiteral("arbbereich")).toString().trimmed();
        if (b != areaCode)
            diffs << QStringLiteral("Arbeitsbereich: ") + areaCode + QStringLiteral(" :: ") + b;
        if (diffs.isEmpty())
            return true;
        // From here on a nonzero idnr means update and 0 means create; it picks read or new_, the
        // fields set and the counter.
        idnr = r.value(i, QStringLiteral("idnr")).toInt();
        // The differences are joined, escaped as a whole, and then the line breaks are turned back
        // into markup; without that last step they would show as text on the HTML page.
        log << QStringLiteral("<b>") + name.toHtmlEscaped() +
                   QStringLiteral("</b> Differenzen in der Anstellung von ") + dateText(beg) +
                   QStringLiteral(" bis ") + dateText(end) + QStringLiteral("<br>") +
                   diffs.join(QStringLiteral("<br>"))
                       .toHtmlEscaped()
                       .replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"));
    }
    Imported<boanstell> e;
    if (idnr ? !e.read(Value(idnr)) : !e.new_(Value(adrnr))) {
        why = e.geterror();
        return false;
    }
    // A stored employment was found by these very values, so only a new one needs them.
    if (!idnr) {
        e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        e.ds.set(QStringLiteral("beginndat"), Value(beg));
        e.ds.set(QStringLiteral("enddat"), Value(end));
    }
    e.ds.set(QStringLiteral("arbzeit"), Value(Money::fromDouble(hours)));
    e.ds.set(QStringLiteral("qualifik"), Value(qualCode));
    e.ds.set(QStringLiteral("arbbereich"), Value(areaCode));
    e.ds.set(QStringLiteral("mbnr1"), Value(nmanbernr));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    // Counted only after the write succeeded.
    ++(idnr ? nanstellungenchanged : nanstellungen);
    changed = true;
    return true;
}

} // namespace kita
