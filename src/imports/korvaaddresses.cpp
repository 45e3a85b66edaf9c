/*
 * Reads a spreadsheet of children row by row and stores each child with its group and, where there
 * is one, a guardian address that consecutive rows of one finance address number share.
 * importKORVAAdr asks for the file, sets the start date and shows the protocol; importFile holds
 * the run and hands the rows to importRow. importRow remembers the last number, its address and
 * the relation in members, so the order of the rows matters, and importFile puts these members
 * back for a refused row. dstart must be set before importFile, since the children's dates come
 * from it.
 */
#include "imports/korvaaddresses.h"

#include "children/childbos.h"
#include "imports/baseimportconverter.h"
#include "imports/importgroups.h"
#include "imports/importmatch.h"
#include "imports/importpeople.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QFileInfo>
#include <optional>

namespace kita {

QDate diKORVAAdr::storedStart()
{
    // The setting has to be written like 01.08.2024; an empty text gives an invalid date, and the
    // start of the year is used.
    const QDate d =
        QDate::fromString(importText(importSettingDefs().korvastartdatum), QStringLiteral("dd.MM.yyyy"));
    if (d.isValid())
        return d;
    // On 15 March 2024 this gives 1 September 2023, on 1 September 2024 that same day.
    const QDate today = appContext().today();
    return QDate(today.month() >= 9 ? today.year() : today.year() - 1, 9, 1);
}

QString diKORVAAdr::getCellOhne0(int nRow, int nCol) const
{
    // Only the exact text "0" counts as empty; "00" and "10" come back unchanged.
    const QString s = getCell(nRow, nCol);
    return s == u"0" ? QString() : s;
}

void diKORVAAdr::setSplittName(const QString &cName)
{
    const QString name = cName.trimmed();
    // "Muster Anna Lena" becomes "Muster" and "Anna Lena"; a name without a blank is all family
    // name and leaves cvorname empty.
    const int blank = name.indexOf(u' ');
    cfamname = blank < 0 ? name : name.left(blank);
    cvorname = blank < 0 ? QString() : name.mid(blank + 1).trimmed();
}

bool diKORVAAdr::importFile(const QString &file)
{
    // Reset before the file is opened, so that the reason for an unreadable file stands in the
    // protocol of this run.
    protocol.reset();
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    // The loop takes only rows with a filled column 1, so an empty previous number makes the first
    // row count as a new one.
    m_prevFad.clear();
    m_adrnr = 0;
    // Each row (child, group, guardian and link) is written whole or not at all, and the
    // run's rows are kept with its commit: a row that fails, or a run killed, leaves no
    // child without its guardian for the next run to make again.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus KORVA-Adressexport importieren");
    setup.table = QStringLiteral("kind");
    ImportRows rows(protocol, setup);
    rows.start();
    // The finance addresses and children found by a row, read once for the run.
    ImportPeople people;
    // The optional keeps the scope alive for all rows, and it is entered only when the stored
    // people could be read.
    std::optional<ImportPeopleScope> peopleScope;
    if (people.load())
        peopleScope.emplace(&people);
    ImportGroupAssignments groups;
    groups.install();
    // The towns and groups the rows name, found once for the run.
    ImportRunLookups lookups;
    // The children begin in row 3 and end before the first empty cell of column 1. With rows 3 to
    // 7 filled, last grows from 3 to 7; with row 3 empty, the loop below does not run at all.
    int last = 3;
    while (!getCell(last + 1, 1).isEmpty())
        ++last;
    for (int row = 3; !getCell(row, 1).isEmpty(); ++row) {
        // What the rows after this one take from it; a refused row's writes are undone.
        const QString prevFad = m_prevFad, relation = m_relation;
        const qint64 adrnr = m_adrnr;
        // The row is named as importRow names the child: by column 5, or by column 6 and "K-" with
        // column 7 when column 5 is empty.
        const QString who = getCell(row, 5).isEmpty()
                                ? getCell(row, 6) + QStringLiteral(", K-") + getCell(row, 7)
                                : getCell(row, 5).trimmed();
        const bool kept = rows.row(
            row, who, QString(),
            [&](RowUnit &unit, QString &why, RowResult &result) {
                bool updated = false;
                const bool ok = importRow(unit, row, updated, why);
                result = updated ? RowResult::Updated : RowResult::Created;
                return ok;
            },
            [&] {
                // importRow changes these members before the address is written. If row 5 made
                // address 812 for number 501 and then failed, row 6 with 501 would otherwise skip
                // making the address and link its child to 812, which was undone.
                m_prevFad = prevFad;
                m_adrnr = adrnr;
                m_relation = relation;
                people.undo();
                groups.undo();
                lookups.undo();
            });
        if (kept)
            people.keep();
        // A row not kept leaves no assignment behind.
        kept ? groups.keep() : groups.undo();
        prompter().statusText(QString::number(row) + QStringLiteral(" Zeilen verarbeitet"));
        if (!rows.next(row, last))
            break;
    }
    rows.finish();
    closeDocument();
    // True also when rows were refused or the loop was left early; only a file that cannot be
    // opened gives false.
    return true;
}

// The order of the writes follows the keys: the child comes first because the group and the link
// need its number, then the address, whose number the link needs too. Each refusal returns false
// with its reason in why.
bool diKORVAAdr::importRow(RowUnit &unit, int row, bool &updated, QString &why)
{
    const auto fail = [&](const QString &text) {
        why = text;
        return false;
    };
    const QString fad = getCell(row, 1);
    // Stays empty when column 5 is empty, so that the made-up first name "K-..." is not used below
    // to derive geschlecht.
    QString first;
    if (!getCell(row, 5).isEmpty()) {
        setSplittName(getCell(row, 5));
        first = cvorname;
    } else {
        cfamname = getCell(row, 6);
        cvorname = QStringLiteral("K-") + getCell(row, 7);
    }
    // "Hauptstr.", "12" and "a" give "Hauptstr. 12a": column 11 follows after a blank and only
    // when there is a street, column 12 directly and only when it is not "0".
    QString street = getCell(row, 10);
    if (!street.isEmpty() && !getCell(row, 11).isEmpty())
        street += u' ' + getCell(row, 11);
    street += getCellOhne0(row, 12);
    const QString plz = getCell(row, 13), town = getCell(row, 14), district = getCellOhne0(row, 15);
    // "A" in column 2 and "B" in column 3 give "A/B"; a single filled column stands without the
    // slash.
    QString remark = getCell(row, 2);
    if (!remark.isEmpty() && !getCell(row, 3).isEmpty())
        remark += u'/' + getCell(row, 3);
    else if (remark.isEmpty())
        remark = getCell(row, 3);

    // A second run finds the child of the first by its names under the guardian of the row's
    // finance address number, updates it and keeps its guardian.
    // Stored children and addresses not read are none the row's child may be made anew beside.
    const std::optional<ChildOfDebtor> stored = childOfDebtor(cfamname, cvorname, fad.trimmed().toLongLong());
    if (!stored)
        return fail(storedPeopleUnread());
    const ChildOfDebtor known = *stored;
    // A child number above 0 means the child was found; it is then read and changed, otherwise a
    // new one is begun.
    updated = known.kindnr > 0;
    Imported<bokind> kind;
    if (updated ? !kind.read(Value(known.kindnr)) : !kind.new_())
        return fail(QStringLiteral("Kind kann nicht angelegt werden: ") + kind.geterror());
    // The first text that putImportText refuses ends the row, before the child is written.
    const struct
    {
        const char *field;
        QString value;
    } texts[] = {{"name", cfamname}, {"vorname", cvorname},  {"strasse", street},  {"plz", plz},
                 {"wohnort", town},  {"ortsteil", district}, {"bemerkung", remark}};
    for (const auto &t : texts)
        if (!putImportText(kind, QString::fromLatin1(t.field), t.value, QString::fromLatin1(t.field), why))
            return fail(why);
    // These fields are set for a found child as well, so a second run with another dstart moves
    // anmdat and aufndat to that day.
    kind.ds.set(QStringLiteral("geschlecht"), Value(xBaseImportConverter::getGeschlechtByName(first)));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    kind.ds.set(QStringLiteral("anmdat"), Value(dstart));
    kind.ds.set(QStringLiteral("aufndat"), Value(dstart));
    kind.ds.set(QStringLiteral("gemnr"), Value(xBaseImportConverter::getGemeinde(unit, town, plz)));
    if (!unit.write(kind))
        return fail(QStringLiteral("Kind %1, %2 kann nicht gespeichert werden: %3")
                        .arg(cfamname, cvorname, kind.geterror()));
    // Taken after the write; the group assignment and the guardian link below refer to it.
    const qint64 kindnr = kind.getkey().toInt();
    noteImportChild(kind);

    const QString group = getCell(row, 4);
    if (!group.isEmpty()) {
        // The group is searched by bez, and typ "1" goes with one made anew. No usable number
        // refuses the whole row, while an empty group cell merely skips this step.
        const qint64 grunr =
            findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"),
                               group, {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
        bool existed = false;
        if (grunr <= 0)
            return fail(QStringLiteral("Gruppe '%1' kann nicht zugeordnet werden").arg(group));
        if (!assignMainGroup(unit, kindnr, grunr, dstart, QDate(), existed, why))
            return fail(QStringLiteral("Gruppenzuordnung kann nicht gespeichert werden: ") + why);
    }

    // Three cases: a found child with a new number takes the address the lookup gave, a new child
    // with a new number gets a new address, and a row repeating the previous number keeps the
    // current one. New children with 501, 501 and 777 thus make two addresses, the first shared by
    // two children.
    if (updated && fad != m_prevFad) {
        m_prevFad = fad;
        m_adrnr = known.adrnr;
        m_relation = getCell(row, 8) == u"Frau" ? QStringLiteral("Mutter") : QStringLiteral("Vater");
    } else if (fad != m_prevFad) {
        m_prevFad = fad;
        m_adrnr = 0;
        // The exact text "Frau" gives "Mutter" and "w"; any other salutation, an empty one too,
        // gives "Vater" and "m".
        const bool mother = getCell(row, 8) == u"Frau";
        m_relation = mother ? QStringLiteral("Mutter") : QStringLiteral("Vater");
        Imported<boadresse> a;
        a.in(unit).cadrtype = QStringLiteral("E");
        if (!a.new_())
            return fail(QStringLiteral("Adresse kann nicht angelegt werden: ") + a.geterror());
        // The names are the payer's from columns 6 and 7, while street, postcode and town are the
        // texts already put together for the child.
        const struct
        {
            const char *field;
            QString value;
        } fields[] = {{"anrede", getCell(row, 8)},
                      {"name", getCell(row, 6)},
                      {"vorname", getCell(row, 7)},
                      {"titel", getCellOhne0(row, 9)},
                      {"strasse", street},
                      {"plz", plz},
                      {"wohnort", town},
                      {"ortsteil", district}};
        for (const auto &f : fields)
            if (!putImportText(a, QString::fromLatin1(f.field), f.value, QString::fromLatin1(f.field), why))
                return fail(why);
        a.ds.set(QStringLiteral("erzber"), Value(true));
        // importSepaMandat::getAdrOfFAD searches this field, so the mandate import can find the
        // payer by the same number.
        a.ds.set(QStringLiteral("extadrnr"), Value(fad.toLongLong()));
        a.ds.set(QStringLiteral("geschlecht"), Value(mother ? QStringLiteral("w") : QStringLiteral("m")));
        if (!unit.write(a))
            return fail(QStringLiteral("Adresse kann nicht gespeichert werden: ") + a.geterror());
        noteImportAddress(a);
        m_adrnr = a.getkey().toInt();
    }
    // Three outcomes: true means the link exists, false that it has to be made, and no value that
    // the links could not be read, which refuses the row. A child made just now cannot have a link
    // yet, so the query is spared.
    const std::optional<bool> linked = updated && m_adrnr > 0 ? hasGuardianLink(kindnr, m_adrnr) : false;
    if (!linked)
        return fail(storedPeopleUnread());
    // Without an address number no link is made, and the row still succeeds.
    if (m_adrnr > 0 && !*linked) {
        Imported<boerzber> e;
        if (!e.new_(Value(kindnr)))
            return fail(QStringLiteral("Bezugsperson kann nicht zugeordnet werden: ") + e.geterror());
        e.ds.set(QStringLiteral("kindnr"), Value(kindnr));
        e.ds.set(QStringLiteral("adrnr"), Value(m_adrnr));
        e.ds.set(QStringLiteral("erzber"), Value(true));
        e.ds.set(QStringLiteral("bezzukind"), Value(m_relation));
        if (!unit.write(e))
            return fail(QStringLiteral("Bezugsperson kann nicht gespeichert werden: ") + e.geterror());
        noteImportLink(kindnr, m_adrnr);
    }
    return true;
}

bool importKORVAAdr()
{
    const QString file = getFileExt(appContext().path(Folder::User), QStringLiteral("XLS,XLSX"),
                                    QStringLiteral("Importdatei auswählen"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    diKORVAAdr imp;
    imp.dstart = diKORVAAdr::storedStart();
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Kinder aus Exceltabelle importieren"), QString());
    const bool ok = imp.importFile(file);
    // The status window is closed before the results appear. They are shown for an unreadable file
    // as well, since the protocol then holds the reason.
    p.statusClose();
    showImportCounts(imp.protocol);
    p.showProtocolText(QStringLiteral("Kinder aus KORVA-Adressexport importieren"), imp.protocol.text());
    return ok;
}

} // namespace kita
