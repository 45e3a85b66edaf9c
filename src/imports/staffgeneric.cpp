/*
 * Reads a staff sheet and stores for each accepted row an address, a staff record, a group
 * assignment if a group is given, and one employment. importFile recognises the form of the sheet
 * by its header, describes the run through callbacks and hands it to importSheet, which gets each
 * row's work as a call of importRow. The address has to be written first, because its key, kept in
 * nadrnr, ties the other records to the person. The entry and leaving dates are shared by these
 * records through dab and dbis. A false result of importRow refuses the row, while smaller losses
 * only add a line to the protocol.
 */
#include "imports/staffgeneric.h"

#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "imports/baseimportconverter.h"
#include "staff/employment.h"
#include "util/money.h"

#include <QRegularExpression>

namespace kita {

// Puts the whole text in small letters first, then raises a letter that stands at the start or
// directly after a separator: "MEIER-SCHMIDT" becomes "Meier-Schmidt" and "von berg" becomes "Von
// Berg". An apostrophe is no separator, so "D'ANGELO" becomes "D'angelo". A digit at the start of
// a word uses up the start, so "3a" keeps its small a.
QString capitalisedWords(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c == u' ' || QStringLiteral(",.;:_-").contains(c);
    }
    return out;
}

// True means that the sheet was gone through, even if rows were refused; those have to be looked
// up in the protocol.
bool diPersonalGeneric::importFile(const QString &file)
{
    protocol.reset();
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    // The facility form needs both the column and the callback that changes the client. Without
    // the callback, a sheet with EINRICHTUNG is still accepted if it has FUNKTION, and then all
    // its rows go to the client that is active.
    const bool facilities = defineFields(1, "EINRICHTUNG") && setMandantWithName;
    if (!facilities && !defineFields(1, "FUNKTION")) {
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");
        closeDocument();
        return false;
    }
    // Without a facility column the sheet is of the other form; every other column missing
    // reads as empty.
    if (const QString missing = missingColumnsLine({"EINRICHTUNG"}); !missing.isEmpty())
        protocol.lines << missing;
    ndatarow = 2;
    const std::vector<Column> times(
        {"VON_MO", "BIS_MO", "VON_DI", "BIS_DI", "VON_MI", "BIS_MI", "VON_DO", "BIS_DO", "VON_FR", "BIS_FR"});
    SheetImport run;
    run.setup.title = QStringLiteral("Personal aus Exceltabelle importieren");
    run.setup.table = QStringLiteral("mitarb");
    run.progress = progress;
    // With a facility column its rows go to the facility's client; a row without a
    // facility ends the sheet there.
    run.more = [this, facilities] {
        return !getField("NAME").isEmpty() && (!facilities || !getField("EINRICHTUNG").isEmpty());
    };
    run.facility = [this] { return getField("EINRICHTUNG"); };
    if (facilities)
        run.activate = setMandantWithName;
    // The lambda holds times by reference, so it may run only while importFile does. who is the
    // name the row is reported under, and check holds the complaint about dates, numbers and times
    // that cannot be read.
    run.row = [&] {
        ImportRows::SheetRow row;
        row.who = getField("NAME") + QStringLiteral(", ") + getField("VORNAME");
        row.check = unreadableColumns(
            *this, {"GEBURTSDATUM", "EINTRITT", "AUSTRITT", "ANSTELLUNG_VON", "ANSTELLUNG_BIS"},
            {"PERSON_KIBIGWEB_ID", "ARBEITSZEIT"}, times);
        row.unitBody = [this](RowUnit &unit, QString &why, RowResult &) { return importRow(unit, why); };
        return row;
    };
    importSheet(*this, protocol, run);
    closeDocument();
    return true;
}

// Writes the records of one row within the given unit. nadrnr, dab and dbis are overwritten by
// each row, so they must not be relied on after the next one has begun.
bool diPersonalGeneric::importRow(RowUnit &unit, QString &why)
{
    const auto F = [this](Column c) { return getField(c); };
    dab = getDateField("EINTRITT");
    dbis = getDateField("AUSTRITT");
    const QString name = capitalisedWords(F("NAME"));
    const QString vorname = capitalisedWords(F("VORNAME"));

    // Checked before the first record is written. An empty column is allowed, but a text that
    // getGeschlecht does not know refuses the row instead of being dropped silently.
    const QString sexText = F("GESCHLECHT");
    if (!sexText.isEmpty() && xBaseImportConverter::getGeschlecht(sexText).isEmpty()) {
        why = QStringLiteral("GESCHLECHT '%1' ist kein bekanntes Geschlecht").arg(sexText);
        return false;
    }
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("M");
    if (!a.new_())
        return false;
    // The street is joined from three columns without the blank ones, so that no double spaces
    // arise: "Hauptstr.", "12" and an empty addition give "Hauptstr. 12".
    if (!putImportTexts(a,
                        {{"anrede", F("ANREDE"), "ANREDE"},
                         {"titel", F("TITEL"), "TITEL"},
                         {"name", name, "NAME"},
                         {"vorname", vorname, "VORNAME"},
                         {"ortsteil", F("ORTSTEIL"), "ORTSTEIL"},
                         {"strasse",
                          QStringList{F("STRASSE"), F("HAUSNUMMER"), F("HAUSNUMZUSATZ")}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(u' '),
                          "STRASSE"},
                         {"lkz", F("LAND"), "LAND"},
                         {"plz", F("PLZ"), "PLZ"},
                         {"wohnort", F("WOHNORT"), "WOHNORT"},
                         {"gebname", F("GEBURTSNAME"), "GEBURTSNAME"},
                         {"telefon", F("TELEFON"), "TELEFON"},
                         {"email", F("EMAIL"), "EMAIL"}},
                        why))
        return false;
    a.ds.set(QStringLiteral("gebdatum"), Value(getDateField("GEBURTSDATUM")));
    a.ds.set(QStringLiteral("geschlecht"), Value(xBaseImportConverter::getGeschlecht(sexText)));
    if (!putImportCodes(a, *this, QString(), why))
        return false;
    // The program keeps no table of family states to take the column's text by.
    if (!F("FAMILIENSTAND").isEmpty())
        protocol.lines << QStringLiteral("Zeile %1: FAMILIENSTAND '%2' wird nicht übernommen.")
                              .arg(ndatarow)
                              .arg(F("FAMILIENSTAND"));
    // Both numbers share one field, with the bar marking the mobile one: work 12 and mobile 34
    // give "12|34", mobile alone gives "|34" and work alone "12".
    if (!F("TELEFONARBEIT").isEmpty() || !F("MOBILTELEFON").isEmpty())
        a.ds.set(QStringLiteral("telnum"),
                 Value(F("MOBILTELEFON").isEmpty() ? F("TELEFONARBEIT")
                                                   : F("TELEFONARBEIT") + u'|' + F("MOBILTELEFON")));
    // The search by name alone in importVKHMPersNr::getAdrNr asks for this flag; an address
    // without it would not be found there.
    a.ds.set(QStringLiteral("mitarb"), Value(true));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    // The key is taken after the write has succeeded, and the staff, group and employment records
    // below all refer to it.
    nadrnr = a.getkey().toInt();

    Imported<bomitarb> m;
    if (!m.new_(Value(nadrnr)))
        return false;
    m.ds.set(QStringLiteral("adrnr"), Value(nadrnr));
    m.ds.set(QStringLiteral("eintrdatum"), Value(dab));
    m.ds.set(QStringLiteral("austrdat"), Value(dbis));
    // First name before surname: "Eva" and "Muster" give "EM". An empty name just leaves its
    // letter out.
    m.ds.set(QStringLiteral("initialen"), Value(vorname.left(1) + name.left(1)));
    // The text of QUALIFIKATION stands in for an empty FUNKTION and keeps its spelling; only
    // FUNKTION is capitalised.
    const QString funktion = F("FUNKTION").isEmpty() ? F("QUALIFIKATION") : capitalisedWords(F("FUNKTION"));
    if (!putImportText(m, QStringLiteral("funktion"), funktion, QStringLiteral("FUNKTION"), why) ||
        !putImportText(m, QStringLiteral("persid"), F("PERSONAL_ID"), QStringLiteral("PERSONAL_ID"), why))
        return false;
    m.ds.set(QStringLiteral("bemerkung"), Value(F("BEMERKUNG")));
    // Set only when the column is filled, so an empty cell does not store 0 as a number.
    // diMBSarnow finds staff by this field.
    if (!F("PERSON_KIBIGWEB_ID").isEmpty())
        m.ds.set(QStringLiteral("mabid"), Value(qint64(getNumField("PERSON_KIBIGWEB_ID"))));
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }

    const QString group = F("GRUPPE");
    // A group not yet known is created by its name. The assignment starts with the entry date and
    // gets no end here, and without GRUPPENLEITUNG the person is entered as "Betreuung".
    if (!group.isEmpty()) {
        const qint64 gr =
            findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"),
                               group, {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
        Imported<bogrultg> g;
        if (!gr || !g.new_(Value(nadrnr))) {
            why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(group);
            return false;
        }
        g.ds.set(QStringLiteral("grunr"), Value(gr));
        g.ds.set(QStringLiteral("adrnr"), Value(nadrnr));
        g.ds.set(QStringLiteral("glvon"), Value(dab));
        g.ds.set(
            QStringLiteral("funktion"),
            Value(getBoolField("GRUPPENLEITUNG") ? QStringLiteral("Leitung") : QStringLiteral("Betreuung")));
        if (!unit.write(g)) {
            why = g.geterror();
            return false;
        }
    }

    Imported<boanstell> e;
    if (!e.new_(Value(nadrnr)))
        return false;
    const QDate von = getDateField("ANSTELLUNG_VON");
    e.ds.set(QStringLiteral("adrnr"), Value(nadrnr));
    // Both dates come from the same pair of columns. With a valid ANSTELLUNG_VON the end is
    // ANSTELLUNG_BIS, even if that is empty and AUSTRITT is filled; without it ANSTELLUNG_BIS is
    // disregarded and the employment runs from EINTRITT to AUSTRITT.
    e.ds.set(QStringLiteral("beginndat"), Value(von.isValid() ? von : dab));
    e.ds.set(QStringLiteral("enddat"), Value(von.isValid() ? getDateField("ANSTELLUNG_BIS") : dbis));
    // The qualification by its code or its text, from QUALIFIKATION and then FUNKTION.
    QString code;
    // The test for an empty code makes the first hit final, so a match of QUALIFIKATION goes
    // before one of FUNKTION.
    for (const QString &source : {F("QUALIFIKATION"), F("FUNKTION")})
        for (const auto &[c, text] : qualifikationen())
            if (code.isEmpty() && !source.isEmpty() &&
                (source.compare(c, Qt::CaseInsensitive) == 0 ||
                 source.compare(text, Qt::CaseInsensitive) == 0))
                code = c;
    // Only an unknown QUALIFIKATION is reported, and only if FUNKTION gave no code either.
    // FUNKTION is free text that need not name a qualification.
    if (code.isEmpty() && !F("QUALIFIKATION").isEmpty())
        protocol.lines << QStringLiteral("Zeile %1: Qualifikation '%2' ist unbekannt und bleibt leer.")
                              .arg(ndatarow)
                              .arg(F("QUALIFIKATION"));
    e.ds.set(QStringLiteral("qualifik"), Value(code));
    // Only the first letter counts: "Unbefristet" gives "u" and "befristet" gives "b". Other texts
    // leave the field empty without refusing the row.
    const QString art = F("VERTRAGART").left(1).toLower();
    e.ds.set(QStringLiteral("vertragart"), Value(art == u"u" || art == u"b" ? art : QString()));
    e.ds.set(QStringLiteral("nebenberuf"), Value(getBoolField("NEBENBERUFLICH")));
    e.ds.set(QStringLiteral("zeiten"), Value(weekTimes(*this)));
    e.ds.set(QStringLiteral("arbzeit"), Value(Money::fromDouble(getNumField("ARBEITSZEIT"))));
    e.ds.set(QStringLiteral("bemerk"), Value(F("ANSTELLUNG_BEMERKUNG")));
    if (const QString area = F("ANSTELLUNG_BEREICH"); !area.isEmpty()) {
        // The callback is tested first because calling an empty std::function throws. A missing
        // callback and an unknown area both give 0 and refuse the row.
        const qint64 nr = getManBereichNr ? getManBereichNr(area) : 0;
        if (!nr) {
            why = QStringLiteral("Bereich '%1' gibt es beim Mandanten nicht").arg(area);
            return false;
        }
        e.ds.set(QStringLiteral("mbnr1"), Value(nr));
    }
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    return true;
}

} // namespace kita
