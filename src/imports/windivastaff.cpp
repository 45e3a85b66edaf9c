/*
 * Stores rows of a WinDIVA Excel table: one import creates staff with address, employment and
 * group leadership, the other creates clients with a bank account. Both open the sheet, note
 * missing columns in the protocol and hand rows to ImportRows, whose RowUnit takes the writes that
 * belong together. ndatarow is the shared cursor from which the cell reads here take their row, so
 * it must stand on the right row while that row's body runs. Parent records are written first,
 * because later ones carry their key. A body refuses its row by returning false, normally with the
 * reason in why.
 */
#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "imports/baseimportconverter.h"
#include "imports/windiva.h"
#include "staff/employment.h"
#include "users/sysbos.h"
#include "util/money.h"

namespace kita {

namespace {

// One cell text serves two fields, so it is looked up in one of two lists: "Erzieher/in" gives
// "04" as training and "E" as qualification. The comparison is exact. A text found in just one
// list, such as "Hausmeister", or in neither gives an empty code and does not refuse the row.
QString qualification(const QString &text, bool training)
{
    // The training ("ausbildung") and the qualification of the employment by WinDIVA's text.
    static const QList<QPair<QString, QString>> trainings = {
        {QStringLiteral("Erzieher/in"), QStringLiteral("04")},
        {QStringLiteral("Kinderpfleger/in"), QStringLiteral("06")},
        {QStringLiteral("Sozialpädagog/e/in"), QStringLiteral("01")}};
    static const QList<QPair<QString, QString>> qualifications = {
        {QStringLiteral("Erzieher/in"), QStringLiteral("E")},
        {QStringLiteral("Kinderpfleger/in"), QStringLiteral("K")},
        {QStringLiteral("Schwerpunktkraft"), QStringLiteral("S")},
        {QStringLiteral("Berufspraktikant/in"), QStringLiteral("B")},
        {QStringLiteral("Hausmeister"), QStringLiteral("N")}};
    for (const auto &[t, code] : training ? trainings : qualifications)
        if (t == text)
            return code;
    return QString();
}

} // namespace

// The result is false only when openImport fails. Missing columns become a protocol line and the
// import goes on without them. The protocol is replaced first, so a second import with the same
// object does not carry the lines of the one before.
bool diWinDiva::importPersonalFile(const QString &file)
{
    protocol = ImportProtocol(ImportNoun::mitarbeiter());
    if (!openImport(file, 100, "ARBEITSVERTRAG_EINRICHTUNG"))
        return false;
    if (const QString missing = missingColumnsLineOf(kWinDivaStaffColumns); !missing.isEmpty())
        protocol.lines << missing;
    importBlocks("PERSON_NAME1", QStringLiteral("P"),
                 [this](const QString &facility) { importPersonalOfMandant(facility); });
    closeDocument();
    return true;
}

// The facility argument is unnamed because nothing here reads it: the facility of a row comes from
// getEinrichtung. The result is ndatarow as the run leaves it, a row position and not a number of
// persons.
int diWinDiva::importPersonalOfMandant(const QString &)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Personal aus WinDIVA-Exceltabelle importieren");
    setup.table = QStringLiteral("mitarb");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    rows.start();
    // The three callbacks divide the work: the first tells whether the current row holds a person,
    // the second names its facility, the third builds the row's date check, its label and the body
    // that stores it.
    rows.sheetRows(
        *this, [this] { return !getField("PERSON_NAME1").isEmpty(); },
        [this] { return getEinrichtung(QStringLiteral("P")); },
        [this] {
            ImportRows::SheetRow row;
            // These are the columns importPersonRow stores as dates: 26 entry, 33 birth, 58 and 59
            // begin and end of the employment. An empty cell passes, since a date may be absent.
            // Text that gives no valid date is reported here, because the storing code does not
            // test its dates again. A further date column has to be added to this list too.
            for (const int c : {26, 33, 58, 59})
                if (!getCell(ndatarow, c).isEmpty() && !getCellDate(ndatarow, c).isValid())
                    row.check = QStringLiteral("Spalte %1 '%2' ist kein gültiges Datum")
                                    .arg(c)
                                    .arg(getCell(ndatarow, c));
            row.who = getField("PERSON_NAME1") + QStringLiteral(", ") + getField("PERSON_NAME2");
            row.unitBody = [this](RowUnit &unit, QString &why, RowResult &) {
                return importPersonRow(unit, why);
            };
            return row;
        });
    rows.finish();
    return ndatarow;
}

// Sorts the three phone slots of a row into the contact members by the kind written beside each
// number. The members outlive the row, so they are emptied first; otherwise a person without a
// phone would get the numbers of the person before.
void diWinDiva::setKontaktFelder(const QString &prefix)
{
    m_telPrivat.clear();
    m_telMobil.clear();
    m_telDienst.clear();
    m_telEmail.clear();
    const auto add = [](QString &to, const QString &v) {
        to = to.isEmpty() ? v : to + QStringLiteral(", ") + v;
    };
    for (int n = 1; n <= 3; ++n) {
        // The column names are put together at run time, for example PERSON_TEL2_ART, and may not
        // be known. An unknown value column reads as empty, and the slot is passed over.
        const std::optional<Column> kindColumn = Column::named(prefix + QStringLiteral("_TEL%1_ART").arg(n));
        const std::optional<Column> valueColumn =
            Column::named(prefix + QStringLiteral("_TEL%1_TEXT").arg(n));
        const QString kind = kindColumn ? getField(*kindColumn) : QString();
        const QString value = valueColumn ? getField(*valueColumn) : QString();
        if (value.isEmpty())
            continue;
        // Numbers of the same kind are collected, so two "privat" slots with 111 and 222 give
        // "111, 222". An e-mail address replaces an earlier one instead. A value with another
        // kind, or with none, is dropped.
        if (kind == u"privat")
            add(m_telPrivat, value);
        else if (kind == u"Handy")
            add(m_telMobil, value);
        else if (kind == u"dienstlich")
            add(m_telDienst, value);
        else if (kind == u"E-Mail")
            m_telEmail = value;
    }
}

// Writes address, staff record, employment and group leaderships through the one unit, in that
// order. On a refusal nothing further is written for the row. Details the import can do without,
// such as the family state or an unknown group, become protocol lines and leave the result true.
bool diWinDiva::importPersonRow(RowUnit &unit, QString &why)
{
    const auto cell = [this](int c) { return getCell(ndatarow, c); };
    setKontaktFelder(QStringLiteral("PERSON"));
    const QString name = getField("PERSON_NAME1");
    const QString vorname = getField("PERSON_NAME2");
    const QString sex = xBaseImportConverter::getGeschlecht(cell(41));
    // An empty gender cell is accepted; text that getGeschlecht does not recognise refuses the row
    // before the first record is made.
    if (!cell(41).isEmpty() && sex.isEmpty()) {
        why = QStringLiteral("Spalte 41 '%1' ist kein bekanntes Geschlecht").arg(cell(41));
        return false;
    }
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("M");
    if (!a.new_()) {
        why = a.geterror();
        return false;
    }
    // Two numbers share telnum, office first, then the mobile number after a bar: 111 and 222 give
    // "111|222". With a mobile number alone the text is "|222", so the bar still shows which of
    // the two it is.
    if (!putImportTexts(
            a,
            {{"anrede", cell(29), "Spalte 29"},
             {"name", name, "PERSON_NAME1"},
             {"vorname", vorname, "PERSON_NAME2"},
             {"gebname", getField("PERSON_GEBURTSNAME"), "PERSON_GEBURTSNAME"},
             {"strasse", cell(34), "Spalte 34"},
             {"plz", cell(37), "Spalte 37"},
             {"wohnort", cell(35), "Spalte 35"},
             {"telefon", m_telPrivat, "PERSON_TEL"},
             {"telnum", m_telDienst + (m_telMobil.isEmpty() ? QString() : u'|' + m_telMobil), "PERSON_TEL"},
             {"email", m_telEmail, "PERSON_TEL"}},
            why))
        return false;
    a.ds.set(QStringLiteral("gebdatum"), Value(getCellDate(ndatarow, 33)));
    a.ds.set(QStringLiteral("geschlecht"), Value(sex));
    a.ds.set(QStringLiteral("mitarb"), Value(true));
    // Pairs each address field with the code table and the sheet column that supply it. A further
    // coded field needs just another entry here.
    const struct
    {
        const char *field, *dataId, *table;
        int column;
    } codes[] = {{"staatsang", "st", "stangeh", 43},
                 {"doppstaat", "st", "stangeh", 44},
                 {"konfess", "ko", "konfess", 46}};
    for (const auto &c : codes) {
        bool found = false;
        // Two failures are kept apart: no value means the code table could not be read, while
        // found staying false means it was read and does not have the text. The user needs a
        // different message for each.
        const std::optional<QString> code =
            importCodeOf(QString::fromLatin1(c.dataId), QString::fromLatin1(c.table), cell(c.column), &found);
        if (!code) {
            why = importCodesUnread(QString::fromLatin1(c.table));
            return false;
        }
        if (!found) {
            why = QStringLiteral("Spalte %1 '%2' ist nicht bekannt").arg(c.column).arg(cell(c.column));
            return false;
        }
        a.ds.set(QString::fromLatin1(c.field), Value(*code));
    }
    // The program keeps no table of family states to take the column's text by.
    if (!cell(42).isEmpty())
        protocol.lines << QStringLiteral("Zeile %1: Familienstand '%2' wird nicht übernommen.")
                              .arg(ndatarow)
                              .arg(cell(42));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    // The address key links everything that follows, so it is taken after the address has been
    // written.
    const qint64 adrnr = a.getkey().toInt();

    Imported<bomitarb> m;
    if (!m.new_(Value(adrnr))) {
        why = m.geterror();
        return false;
    }
    // The sheet gives the function in a form for both genders. For "w" the slash goes and
    // "Erzieher/in" becomes "Erzieherin"; for "m" the ending goes and it becomes "Erzieher".
    // Without a gender the text stays as it is.
    QString function = cell(39);
    if (sex == u"w")
        function.remove(u'/');
    else if (sex == u"m")
        function.remove(QStringLiteral("/in"));
    m.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    m.ds.set(QStringLiteral("initialen"), Value(vorname.left(1) + name.left(1)));
    m.ds.set(QStringLiteral("eintrdatum"), Value(getCellDate(ndatarow, 26)));
    m.ds.set(QStringLiteral("ausbildung"), Value(qualification(cell(64), true)));
    // The stored code is a zero and the first character of the cell, so a text beginning with 3
    // gives "03". The test for an empty cell matters: without it a bare "0" would be stored. The
    // two area fields of the employment work the same way.
    if (!cell(72).isEmpty())
        m.ds.set(QStringLiteral("stellung"), Value(u'0' + cell(72).left(1)));
    if (!putImportText(m, QStringLiteral("persid"), cell(28), QStringLiteral("Spalte 28"), why) ||
        !putImportText(m, QStringLiteral("funktion"), function, QStringLiteral("Spalte 39"), why))
        return false;
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }

    Imported<boanstell> e;
    if (!e.new_(Value(adrnr))) {
        why = e.geterror();
        return false;
    }
    const QDate from = getCellDate(ndatarow, 58), to = getCellDate(ndatarow, 59);
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    e.ds.set(QStringLiteral("beginndat"), Value(from));
    e.ds.set(QStringLiteral("enddat"), Value(to));
    e.ds.set(QStringLiteral("arbzeit"), Value(Money::fromDouble(getCellNum(ndatarow, 68))));
    e.ds.set(QStringLiteral("qualifik"), Value(qualification(cell(64), false)));
    if (!cell(75).isEmpty())
        e.ds.set(QStringLiteral("arbbereich"), Value(u'0' + cell(75).left(1)));
    if (!cell(78).isEmpty())
        e.ds.set(QStringLiteral("arbbereic2"), Value(u'0' + cell(78).left(1)));
    e.ds.set(QStringLiteral("arbzeitab2"), Value(Money::fromDouble(getCellNum(ndatarow, 80))));
    e.ds.set(QStringLiteral("nebenberuf"), Value(cell(74) == u"nein"));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }

    // Group leadership only for groups the client has; none is created.
    for (const auto &[groupCol, areaCol] : {std::pair{76, 75}, std::pair{79, 78}}) {
        // The loop takes two pairs of columns: group 76 with area 75, and group 79 with area 78.
        // An empty group cell skips its pair and leaves the other one untouched.
        const QString group = cell(groupCol);
        if (group.isEmpty())
            continue;
        // Groups that cannot be read are none the row's group is missing from.
        std::optional<qint64> known;
        {
            // The inner block ends this object's life right after the lookup. The read failure is
            // reported by the code below through why.
            ReadFailuresToldByCaller told;
            known = keyByThingName(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"),
                                   QStringLiteral("g.grunr"), {QStringLiteral("g.bez")}, group);
        }
        if (!known) {
            why = QStringLiteral("Die Gruppen des Mandanten konnten nicht gelesen werden");
            return false;
        }
        const qint64 gr = *known;
        if (gr <= 0) {
            protocol.lines << QStringLiteral(
                                  "Zeile %1: Gruppe '%2' gibt es nicht, keine Gruppenleitung angelegt.")
                                  .arg(ndatarow)
                                  .arg(group);
            continue;
        }
        Imported<bogrultg> g;
        if (!g.new_(Value(adrnr)))
            return false;
        g.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        g.ds.set(QStringLiteral("grunr"), Value(gr));
        g.ds.set(QStringLiteral("glvon"), Value(from));
        g.ds.set(QStringLiteral("glbis"), Value(to));
        // The area text belonging to this group decides the role: if it contains "Gruppenleitung"
        // the person leads the group, with any other text, or none, the role is "Betreuung".
        g.ds.set(QStringLiteral("funktion"), Value(cell(areaCol).contains(QStringLiteral("Gruppenleitung"))
                                                       ? QStringLiteral("Leitung")
                                                       : QStringLiteral("Betreuung")));
        if (!unit.write(g)) {
            why = g.geterror();
            return false;
        }
    }
    return true;
}

// Builds the client id from the prefix and the last four characters of the facility number, cut to
// eight in all. Prefix "KITA" and number "120045" give "KITA0045". A prefix longer than four
// characters pushes digits of the number out at the end.
QString diWinDiva::getManID() const
{
    return (cmanidprefix + getField("EINRICHTUNG_NUMMER").trimmed().right(4)).left(8);
}

// Walks through a sheet of children to find their facilities, and tries to make a client for a
// facility that has none yet. The first row of a facility supplies the client's data.
bool diWinDiva::importMandantenFile(const QString &file)
{
    protocol = ImportProtocol(ImportNoun::mandanten());
    if (!openImport(file, 450, "EINRICHTUNG_NUMMER"))
        return false;
    if (const QString missing = missingColumnsLineOf(kWinDivaClientColumns); !missing.isEmpty())
        protocol.lines << missing;
    const int last = lastRow();
    // Each client with its bank account is kept with the run's commit: a run killed half-way
    // or a commit that fails leaves none of them.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mandanten aus WinDIVA-Exceltabelle importieren");
    setup.table = QStringLiteral("sysman");
    ImportRows rows(protocol, setup);
    rows.start();
    QString previous;
    while (!getField("KIND_NAME").isEmpty() && !protocol.cancelled) {
        const QString id = getManID();
        // Successive rows with the same id are handled once. previous is set before the outcome is
        // known, so a refused or existing facility is not tried or reported again for its next
        // child.
        if (id != previous) {
            previous = id;
            // Both sides of the id comparison are trimmed, so blanks stored around an id do not
            // hide an existing client.
            Connection *c = tableConnection(QStringLiteral("sysman"));
            QueryResult found;
            // Clients that cannot be read are no sign the facility has none: no second client
            // of the id is made.
            if (!c || !c->query(QStringLiteral("SELECT mannr FROM ") + tableRef(QStringLiteral("sysman")) +
                                    QStringLiteral(" WHERE trim(id) = ?"),
                                {Value(id.trimmed())}, found)) {
                rows.refuse(ndatarow, id,
                            QStringLiteral("Die gespeicherten Mandanten konnten nicht gelesen werden"));
            } else if (found.first(Value(qint64(0))).toInt() > 0) {
                // This branch does not go through rows.row, so it counts the row as read itself.
                ++protocol.read;
                protocol.lines
                    << QStringLiteral("Zeile %1: Mandant '%2' gibt es schon.").arg(ndatarow).arg(id);
            } else {
                // addMandant can succeed and still leave text in why: the client was made but its
                // account was not. That text goes to the protocol as a remark and the row still
                // counts as stored.
                rows.row(ndatarow, id, QString(), [&](RowUnit &unit, QString &why, RowResult &) {
                    if (!addMandant(unit, id, why)) {
                        if (why.isEmpty())
                            why = QStringLiteral("Mandant nicht gespeichert");
                        return false;
                    }
                    if (!why.isEmpty())
                        protocol.lines << QStringLiteral("Zeile %1 (%2): %3").arg(ndatarow).arg(id, why);
                    return true;
                });
            }
        }
        // The cursor moves on after the row has been dealt with, whatever the outcome. When the
        // progress callback answers false, the loop condition ends the run before the next row.
        const int row = ndatarow++;
        if (progress && !progress(row, last))
            protocol.cancelled = true;
    }
    rows.finish();
    closeDocument();
    return true;
}

// Makes the client first, then its bank account. False means there is no client; true with text in
// why means the client was made without the account.
bool diWinDiva::addMandant(RowUnit &unit, const QString &id, QString &why)
{
    const auto cell = [this](int c) { return getCell(ndatarow, c); };
    Imported<bomandant> m;
    if (!m.new_()) {
        why = m.geterror();
        return false;
    }
    // Column 0 marks a value that is not read from a single cell of the sheet, so a message about
    // it says "Mandanten-ID" instead of a column number. Column 84 fills both einrichtng and name.
    const struct
    {
        const char *field;
        QString value;
        int column;
    } texts[] = {{"id", id, 0},
                 {"einrichtng", cell(84), 84},
                 {"name", cell(84), 84},
                 {"name2", cell(85), 85},
                 {"strasse", cell(86), 86},
                 {"plz", cell(87), 87},
                 {"ort", cell(89), 89},
                 {"ansprechp", (cell(98) + u' ' + cell(97)).trimmed(), 98},
                 {"einrnrkir", cell(83), 83},
                 {"transprech", cell(12), 12},
                 {"trvertr", cell(13), 13},
                 {"trname", cell(10), 10},
                 {"trname2", cell(11), 11},
                 {"trplz", cell(15), 15},
                 {"trort", cell(14), 14},
                 {"trstrasse", cell(19), 19},
                 {"sttrart", cell(101).left(2), 101},
                 {"namedta", cell(20), 20},
                 {"sepaglid", cell(316).remove(u' '), 316}};
    for (const auto &t : texts)
        if (!putImportText(
                m, QString::fromLatin1(t.field), t.value,
                t.column ? QStringLiteral("Spalte %1").arg(t.column) : QStringLiteral("Mandanten-ID"), why))
            return false;
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }
    const qint64 mannr = m.getkey().toInt();
    // The client's bank account: IBAN, or bank code and account number.
    const QString iban = cell(317).remove(u' ').toUpper();
    QString bic = cell(318).remove(u' ');
    const QString blz = cell(22).remove(u' ');
    const QString konto = cell(21);
    // Without an IBAN both bank code and account number are needed. If either is missing there is
    // no account to store, and the client is complete without a remark.
    if (iban.isEmpty() && (blz.isEmpty() || konto.isEmpty()))
        return true;
    QString bank = cell(23);
    if (!iban.isEmpty()) {
        // The lookup runs even if the sheet has a BIC, because the bank name may be needed from it
        // as well. Values from the sheet take precedence; what is found fills just the gaps.
        xIBANValidator v;
        const QString found = v.getBICOfIBAN(iban);
        if (bic.isEmpty())
            bic = found;
        if (bank.isEmpty())
            bank = v.cbankname;
    }
    // The client stands (its database is made with it); an account that cannot be stored
    // is said in the protocol.
    Imported<bosysmba> b;
    if (!b.new_(Value(mannr))) {
        why = QStringLiteral("Mandant angelegt, die Bankverbindung nicht: ") + b.geterror();
        return true;
    }
    b.ds.set(QStringLiteral("mannr"), Value(mannr));
    const struct
    {
        const char *field;
        QString value;
        int column;
    } bankCols[] = {{"iban", iban, 317},    {"bic", bic, 318},  {"blz", blz, 22},
                    {"kontonr", konto, 21}, {"name", bank, 23}, {"kontoinh", cell(20), 20}};
    // The reason is caught in a variable of its own, so that why gets the full sentence saying
    // that the client exists and the account does not.
    QString bad;
    for (const auto &t : bankCols)
        if (!putImportText(b, QString::fromLatin1(t.field), t.value,
                           QStringLiteral("Spalte %1").arg(t.column), bad)) {
            why = QStringLiteral("Mandant angelegt, die Bankverbindung nicht: ") + bad;
            return true;
        }
    if (!unit.write(b))
        why = QStringLiteral("Mandant angelegt, die Bankverbindung nicht: ") + b.geterror();
    return true;
}

} // namespace kita
