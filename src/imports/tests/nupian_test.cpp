/*
 * Writes children's and staff spreadsheets, runs them through diNupian and checks the counters,
 * the protocol text and the rows stored in the database. The fixtures share one run() helper,
 * which builds a fresh importer over the same folder and client, so a second run shows whether the
 * import recognises what the first one stored. Some tests make a column unreadable during that
 * second run and expect the row to be refused, not stored twice. The last two tests check the code
 * tables and the reading of single cells without a full import.
 */
#include "imports/nupian.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/importfixture.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

using namespace kita;
using namespace kita::test;

namespace {

// A sheet of the export: two header rows, then one row per map of column to
// value.
void writeExport(const QString &file, const QList<QMap<int, QString>> &data)
{
    // The two header rows put the first data row on sheet row 3. The row numbers in the expected
    // messages follow from that: the third entry of `data` is "Zeile 5".
    QList<QStringList> rows{{QStringLiteral("Nupian")}, {QStringLiteral("Spalten")}};
    for (const auto &m : data) {
        QStringList r;
        // Columns count from 1 as in the sheet. A column missing from the map becomes an empty
        // cell, and one above 100 would be dropped.
        for (int c = 1; c <= 100; ++c)
            r << m.value(c);
        rows << r;
    }
    writeSheet(file, rows);
}

// The runs of the import and the look at their rows, over the client Base sets
// up.
template <class Base> class NupianRun : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The import may show messages that a test does not announce one by one; tests that care
        // read them from prompter.messages() afterwards.
        this->prompter.allowMessages();
    }
    // Gives one string per row, the cells joined by "|". Money and doubles get two decimals, so 39
    // hours read "39.00", and text is trimmed. A stored value may contain "|" itself, so the
    // number of bars need not match the number of columns.
    QStringList rows(const QString &sql)
    {
        QueryResult r;
        EXPECT_TRUE(this->db().query(sql, {}, r)) << sql.toStdString();
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << (v.isMoney() || v.isDouble() ? v.toMoney().toPlainString(2)
                                                      : v.toString().trimmed());
            out << cells.join(u'|');
        }
        return out;
    }
    qint64 count(const QString &table)
    {
        return this->db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, Value(qint64(0)))
            .toInt();
    }
    // A run over the folder's files; the facilities "Sonne" and "Stern" name
    // clients.
    std::unique_ptr<diNupian> run()
    {
        // A new importer for each run starts its counters at zero, so the numbers a test checks
        // belong to that run alone.
        auto imp = std::make_unique<diNupian>();
        imp->cpfad = this->dir.path();
        imp->ckinderdatei = QStringLiteral("Kinder.xlsx");
        imp->cpersonaldatei = QStringLiteral("Personal.xlsx");
        imp->ctraeger = QStringLiteral("Träger Nord");
        // Stands in for switching to the client a facility names. Returning false, as for "Mond",
        // makes the import refuse the row.
        imp->setMandantClient = [this](const QString &name) {
            selected << name;
            return name == u"Sonne" || name == u"Stern";
        };
        // The import counts as successful even when rows were refused or one of the two files is
        // missing.
        EXPECT_TRUE(imp->import(this->dir.path() + QStringLiteral("/protokoll.htm")));
        return imp;
    }
    // Facilities in the order the import asked for them. The list is not cleared between runs, so
    // it has to be compared before a second run() adds to it.
    QStringList selected;
};

// The children's rows make mandates: the client has SEPA set up.
class NupianTest : public NupianRun<SepaFixture>
{
protected:
    // Only facility, id, first name and account holder vary. Parents, town, group and dates are
    // the same for each child, so rows from one sheet must end up sharing their guardians and
    // municipality.
    static QMap<int, QString> child(const QString &facility, const QString &id, const QString &first,
                                    const QString &holder)
    {
        return {{2, id},
                {3, QStringLiteral("5001")},
                {4, QStringLiteral("Beispiel")},
                {5, first},
                {6, facility},
                {7, QStringLiteral("Igel")},
                {8, QStringLiteral("01.09.2024")},
                {12, QStringLiteral("03.04.2021")},
                {15, QStringLiteral("0911 1234")},
                {16, QStringLiteral("Allergie")},
                {17, QStringLiteral("Nuss")},
                {20, QStringLiteral("JA")},
                {26, QStringLiteral("Bernd")},
                {27, QStringLiteral("Beispiel")},
                {35, QStringLiteral("Anna")},
                {36, QStringLiteral("Beispiel")},
                {39, QStringLiteral("0911 555")},
                {41, QStringLiteral("0170 1")},
                {50, QStringLiteral("Hauptstraße 5")},
                {51, QStringLiteral("90402")},
                {52, QStringLiteral("Nürnberg")},
                {67, QStringLiteral("7:30")},
                {68, QStringLiteral("1300")},
                {78, QStringLiteral("01.09.2024")},
                {79, QStringLiteral("01.09.2025")},
                {81, QStringLiteral("4,5")},
                {83, QStringLiteral("4")},
                {91, holder},
                {92, QStringLiteral("DE89 3704 0044 0532 0130 00")}};
    }
};

// The staff rows read no accounts: the client's tables and record are enough.
class NupianStaffTest : public NupianRun<ImportFixture>
{
};

TEST_F(NupianTest, ChildrenGuardiansAndBookingsOncePerChildAndRowsRefusedByName)
{
    // Max's row names another account holder than Lena's, and Paul's names the father. The
    // mother's stored holder nevertheless stays "Beispiel, Anna" from the first row, and the
    // father gets no account.
    auto second = child(QStringLiteral("Sonne"), QStringLiteral("102"), QStringLiteral("Max"),
                        QStringLiteral("Konto Familie Beispiel"));
    second[83] = QStringLiteral("1"); // no booking
    auto badDate = child(QStringLiteral("Sonne"), QStringLiteral("104"), QStringLiteral("Ida"), QString());
    // February has no 31st, so the cell looks like a date but is none and the row must be refused
    // with the cell's text.
    badDate[12] = QStringLiteral("31.02.2021");
    auto noName = child(QStringLiteral("Sonne"), QStringLiteral("105"), QStringLiteral("Leer"), QString());
    noName.remove(4);
    const QString kids = dir.path() + QStringLiteral("/Kinder.xlsx");
    // The entries land on sheet rows 3 to 10: Lena, Max, Tom in the unknown "Mond", Paul without
    // an id, Ida with the bad date, a row without a surname, a row without a facility, and one
    // more child. The row without a facility ends the reading, so the last child must not appear.
    const auto data = QList<QMap<int, QString>>{
        child(QStringLiteral("Sonne"), QStringLiteral("101"), QStringLiteral("Lena"),
              QStringLiteral("Beispiel, Anna")),
        second,
        child(QStringLiteral("Mond"), QStringLiteral("103"), QStringLiteral("Tom"), QString()),
        child(QStringLiteral("Stern"), QString(), QStringLiteral("Paul"), QStringLiteral("Bernd Beispiel")),
        badDate,
        noName,
        {{4, QStringLiteral("Ohne Einrichtung")}},
        child(QStringLiteral("Sonne"), QStringLiteral("106"), QStringLiteral("Nach"), QString())};
    writeExport(kids, data);

    auto imp = run();
    // The client is switched only when the facility changes: rows 3 and 4 share one switch, as do
    // rows 7 and 8.
    EXPECT_EQ(selected, (QStringList{"Sonne", "Mond", "Stern", "Sonne"}));
    // Rows 3 to 8 are read, 6 in all. Lena, Max and Paul are created; Tom, Ida and the nameless
    // row are refused, the "übersprungen" one counting among them.
    EXPECT_EQ(imp->kinder.read, 6);
    EXPECT_EQ(imp->kinder.created, 3);
    EXPECT_EQ(imp->kinder.refused, 3);
    const QString shown = imp->kinder.text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 5 (Beispiel) abgewiesen: Die Einrichtung 'Mond'")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 7 (Beispiel, Ida) abgewiesen: Spalte 12 '31.02.2021'")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 8 übersprungen: kein Name"))) << shown.toStdString();
    EXPECT_EQ(imp->nkinder, 3);
    // Lena and Paul get a booking; Max has category 1 and gets none.
    EXPECT_EQ(imp->nbuchungen, 2);
    // The staff file is missing: told, not passed over.
    EXPECT_TRUE(imp->personal.text().contains(QStringLiteral("nicht vorhanden")));

    // Paul's missing id is stored as 0. The phone field joins columns 39 and 41, and the remark
    // puts column 15 before the carriage return and columns 16 and 17 after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid, vorname, telefon, bemerkung, "
                                  "gebdatum FROM kind ORDER BY kindnr")),
              (QStringList{"101|Lena|0911 555, 0170 1|Tel. 0911 1234\rAllergie, Nuss|2021-04-03",
                           "102|Max|0911 555, 0170 1|Tel. 0911 1234\rAllergie, Nuss|2021-04-03",
                           "0|Paul|0911 555, 0170 1|Tel. 0911 1234\rAllergie, "
                           "Nuss|2021-04-03"}));
    // One mother and one father for all three children; the mother pays, so only
    // she has the account, the object number and the derived BIC.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT anrede, vorname, telnum, iban, "
                            "kontoinh, extadrpar FROM adressen "
                            "ORDER BY adrnr")),
        (QStringList{"Frau|Anna||0170 1|DE89370400440532013000|Beispiel, Anna|5001", "Herr|Bernd||||"}));
    // Three children with two guardians each make 6 links, although only two address rows exist.
    EXPECT_EQ(count(QStringLiteral("erzber")), 6);
    // The sheet's end date 01.09.2025 is exclusive and is stored as 2025-08-31. Category 4 is
    // stored as 3, one less than the cell. "7:30" and "1300" become 07:30 and 13:00 in the first
    // of five day slots separated by "#"; the other four stay empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, belbis, buzeitkat, migration, "
                                  "behindert, zeiten FROM belegung "
                                  "ORDER BY idnr")),
              (QStringList{"2024-09-01|2025-08-31|3|1|1|07:30|13:00#|#|#|#|",
                           "2024-09-01|2025-08-31|3|1|1|07:30|13:00#|#|#|#|"}));
    // The group assignment does not depend on a booking: Max has one too.
    EXPECT_EQ(count(QStringLiteral("gruki")), 3);
    // The children's town is one municipality, made as the import converter makes
    // one.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT g.bez, g.name, g.wohnort, g.plz FROM kind k "
                                  "JOIN gemeinde g ON g.gemnr = k.gemnr")),
              QStringList{"Nürnberg|Nürnberg|Nürnberg|90402"});

    // A second run creates nothing again, also not the child without id, which is
    // found by its names and birth date; a changed category changes the stored
    // booking and names it.
    auto again = data;
    // Lena's category goes from 4 to 5, so the stored value should go from 3 to 4. The rest of the
    // sheet is unchanged, which makes this the only update expected.
    again[0][83] = QStringLiteral("5");
    writeExport(kids, again);
    auto imp2 = run();
    EXPECT_EQ(imp2->kinder.created, 0);
    EXPECT_EQ(imp2->kinder.updated, 1);
    EXPECT_EQ(imp2->nbuchungenchanged, 1);
    EXPECT_EQ(count(QStringLiteral("kind")), 3);
    EXPECT_EQ(count(QStringLiteral("adressen")), 2);
    EXPECT_EQ(count(QStringLiteral("belegung")), 2);
    EXPECT_EQ(count(QStringLiteral("gruki")), 3);
    EXPECT_EQ(count(QStringLiteral("gemeinde")), 1);
    const QString html = imp2->protocolHtml();
    // The new value stands before the "::" and the stored one after it: 5 - 1 = 4 against the
    // earlier 3. The end of the booking is shown as stored, 31.08.2025.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<b>Beispiel, Lena</b> Differenzen in der Buchung von 01.09.2024 bis "
                                     "31.08.2025<br>Buchungsstunden: 4,00 :: 3,00")))
        << html.toStdString();
    // The totals cover this run only, hence 0 children and 0 new bookings beside the 1 changed.
    EXPECT_TRUE(html.contains(QStringLiteral("  0 Kinder importiert, 0 Buchungen neu angelegt, 1 geändert")));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/protokoll.htm")));
}

// A child whose stored bookings cannot be read is not taken for one without:
// its row is refused with the reason once, and its booking is not written a
// second time.
TEST_F(NupianTest, AChildWhoseBookingsCannotBeReadIsRefusedAndItsBookingNotDoubled)
{
    writeExport(dir.path() + QStringLiteral("/Kinder.xlsx"),
                {child(QStringLiteral("Sonne"), QStringLiteral("101"), QStringLiteral("Lena"),
                       QStringLiteral("Beispiel, Anna"))});
    ASSERT_EQ(run()->kinder.created, 1);
    ASSERT_EQ(count(QStringLiteral("belegung")), 1);
    // Remembers how many messages there were, so that the check below looks only at those of the
    // second run.
    const qsizetype told = prompter.messages().size();
    // Declared outside the block so the importer's protocol can still be read after the column is
    // readable again.
    std::unique_ptr<diNupian> again;
    {
        // The first read of the bookings' hours is refused.
        UnreadableColumn refused(session.sqlite().handle(), "belegung", "buzeitkat", {.refused = 1});
        again = run();
        // Proves that the import really ran into the refused read; without it the test could pass
        // with the failure never having happened.
        EXPECT_EQ(refused.refusals(), 1);
    }
    // The reason belongs in the protocol and must not also pop up as a message to the user.
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    EXPECT_EQ(count(QStringLiteral("belegung")), 1);
    const QString html = again->protocolHtml();
    // Exactly one mention: zero would hide the refusal, and two would mean it was reported at more
    // than one level.
    EXPECT_EQ(html.count(QStringLiteral("Die Buchungen des Kindes konnten nicht gelesen werden")), 1)
        << html.toStdString();
}

// A child whose id cannot be looked up is not taken for a new one: its row is
// refused with the reason once, and the child is not made a second time.
TEST_F(NupianTest, AChildWhoseIdCannotBeLookedUpIsRefusedAndNotDoubled)
{
    writeExport(dir.path() + QStringLiteral("/Kinder.xlsx"),
                {child(QStringLiteral("Sonne"), QStringLiteral("101"), QStringLiteral("Łucja"),
                       QStringLiteral("Beispiel, Anna"))});
    ASSERT_EQ(run()->kinder.created, 1);
    const qsizetype told = prompter.messages().size();
    std::unique_ptr<diNupian> again;
    {
        // No limit on the refusals is given here, unlike in the test above. The block ends the
        // refusal before the checks below read the table.
        UnreadableColumn refused(session.sqlite().handle(), "kind", "kindid");
        again = run();
    }
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    EXPECT_EQ(again->kinder.refused, 1);
    // If the failed look-up were taken as "not found", the second run would store the child again
    // and this would be 2.
    EXPECT_EQ(count(QStringLiteral("kind")), 1);
    EXPECT_EQ(
        again->kinder.text().count(QStringLiteral("Zeile 3 (Beispiel, Łucja) abgewiesen: Die gespeicherten "
                                                  "Kinder konnten nicht gelesen werden")),
        1)
        << again->kinder.text().toStdString();
}

// Follows two people through three rows, where Eva's second row continues her first with a new
// employment, and checks how one sheet row spreads over person, employment and group.
TEST_F(NupianStaffTest, StaffEmploymentsCodesAndGroupAssignments)
{
    const auto person = [](const QString &id, const QString &first, const QString &training,
                           const QString &from, const QString &to, const QString &hours, const QString &area,
                           const QString &group) {
        // The start date fills both column 5 and column 28, so the two dates agree in each row of
        // this test.
        return QMap<int, QString>{{1, id},
                                  {2, training},
                                  {3, QStringLiteral("Angestellte")},
                                  {5, from},
                                  {9, first},
                                  {10, QStringLiteral("Muster")},
                                  {15, QStringLiteral("0170 2")},
                                  {28, from},
                                  {29, to},
                                  {30, hours},
                                  {31, QStringLiteral("Fachkraft")},
                                  {33, area},
                                  {34, group},
                                  {38, QStringLiteral("Sonne")}};
    };
    const QString staff = dir.path() + QStringLiteral("/Personal.xlsx");
    // Eva's second row begins on 01.08.2025, the day her first one ends, with the same id P1. Udo
    // has 0 hours, which tells apart a person who is stored from one who also gets an employment.
    writeExport(staff,
                {person(QStringLiteral("P1"), QStringLiteral("Eva"), QStringLiteral("02 Erzieherin"),
                        QStringLiteral("01.09.2024"), QStringLiteral("01.08.2025"), QStringLiteral("39"),
                        QStringLiteral("Gruppenleitung"), QStringLiteral("Igel")),
                 person(QStringLiteral("P1"), QStringLiteral("Eva"), QStringLiteral("02 Erzieherin"),
                        QStringLiteral("01.08.2025"), QString(), QStringLiteral("20"),
                        QStringLiteral("Verwaltungskraft"), QString()),
                 person(QStringLiteral("P2"), QStringLiteral("Udo"), QStringLiteral("03 Kinderpfleger"),
                        QStringLiteral("01.09.2024"), QString(), QStringLiteral("0"),
                        QStringLiteral("Verwaltung"), QStringLiteral("Bären"))});
    auto imp = run();
    EXPECT_EQ(imp->personal.read, 3);
    // Eva and Udo are created; Eva's second row finds her by then and counts as an update, so 2 +
    // 1 covers the 3 rows read.
    EXPECT_EQ(imp->personal.created, 2);
    EXPECT_EQ(imp->personal.updated, 1);
    EXPECT_EQ(imp->personal.refused, 0);
    EXPECT_EQ(imp->nmab, 2);
    // Both employments are Eva's. Udo's 0 hours yield none, though he is still stored and put into
    // his group.
    EXPECT_EQ(imp->nanstellungen, 2);
    // The training cell is split: "02 Erzieherin" gives the code 02 and the function Erzieherin.
    // The stored phone value begins with a "|" of its own, which is why two bars follow the first
    // name.
    EXPECT_EQ(rows(QStringLiteral("SELECT a.vorname, a.telnum, m.persid, "
                                  "m.funktion, m.ausbildung, m.stellung "
                                  "FROM adressen a JOIN mitarb m ON m.adrnr = "
                                  "a.adrnr ORDER BY a.adrnr")),
              (QStringList{"Eva||0170 2|P1|Erzieherin|02|01", "Udo||0170 2|P2|Kinderpfleger|03|01"}));
    // The end date 01.08.2025 is taken as exclusive and stored as 31 July, so the two employments
    // meet without overlapping. Qualification S comes from "Fachkraft" together with training code
    // 02.
    EXPECT_EQ(rows(QStringLiteral("SELECT beginndat, enddat, arbzeit, qualifik, "
                                  "arbbereich FROM anstell ORDER BY "
                                  "beginndat")),
              (QStringList{"2024-09-01|2025-07-31|39.00|S|01", "2025-08-01||20.00|S|05"}));
    // Here the end date is kept as written, 2025-08-01, unlike in the employment above. The area
    // "Gruppenleitung" gives the function Leitung; Udo's gives Betreuung. Eva's second row names
    // no group and adds no assignment.
    EXPECT_EQ(rows(QStringLiteral("SELECT g.bez, l.glvon, l.glbis, l.funktion "
                                  "FROM grultg l JOIN gruppe g ON "
                                  "g.grunr = l.grunr ORDER BY l.glvon, g.bez")),
              (QStringList{"Bären|2024-09-01||Betreuung", "Igel|2024-09-01|2025-08-01|Leitung"}));

    // The unchanged file must leave everything as it is: Eva's two rows each have to find their
    // own employment by its dates rather than overwrite each other.
    auto imp2 = run();
    EXPECT_EQ(imp2->personal.created, 0);
    EXPECT_EQ(imp2->personal.updated, 0);
    EXPECT_EQ(count(QStringLiteral("anstell")), 2);
    EXPECT_EQ(count(QStringLiteral("grultg")), 2);
}

// A staff row whose stored staff member, employments or group assignments
// cannot be read is refused with that reason once, instead of making the
// person, the employment or the group assignment a second time.
TEST_F(NupianStaffTest, AStaffRowWhoseStoredRowsCannotBeReadIsRefusedAndNotDoubled)
{
    writeExport(dir.path() + QStringLiteral("/Personal.xlsx"), {{{1, QStringLiteral("P1")},
                                                                 {2, QStringLiteral("02 Erzieherin")},
                                                                 {3, QStringLiteral("Angestellte")},
                                                                 {5, QStringLiteral("01.09.2024")},
                                                                 {9, QStringLiteral("Şule")},
                                                                 {10, QStringLiteral("Yıldız")},
                                                                 {28, QStringLiteral("01.09.2024")},
                                                                 {30, QStringLiteral("39")},
                                                                 {31, QStringLiteral("Fachkraft")},
                                                                 {33, QStringLiteral("Gruppenleitung")},
                                                                 {34, QStringLiteral("Igel")},
                                                                 {38, QStringLiteral("Sonne")}}});
    // The first run stores one row in each of the four tables, so any duplicate made later shows
    // up as a 2.
    ASSERT_EQ(run()->personal.created, 1);
    // Puts the four counts into a single string such as "1|1|1|1", so one comparison covers
    // person, staff record, employment and group assignment.
    const QString stored =
        QStringLiteral("SELECT (SELECT count(*) FROM adressen) || '|' || (SELECT count(*) FROM "
                       "mitarb) || '|' || (SELECT count(*) FROM anstell) || '|' || (SELECT "
                       "count(*) FROM grultg)");
    const QStringList was = rows(stored);
    ASSERT_EQ(was, QStringList{"1|1|1|1"});
    // Each case blocks a different step of the row: finding the staff member, then the
    // employments, then the group assignments. Each step has its own reason text, which shows
    // where the import stopped.
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"mitarb", "persid", "Die Mitarbeiter konnten nicht gelesen werden"},
        {"anstell", "beginndat", "Die Anstellungen konnten nicht gelesen werden"},
        {"grultg", "glvon", "Die Gruppenzuordnungen des Mitarbeiters konnten nicht gelesen werden"},
    };
    // The cases share one database. That works because a refused row must leave the counts as they
    // were, so each case starts from the same state.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const qsizetype told = prompter.messages().size();
        std::unique_ptr<diNupian> again;
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            again = run();
        }
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        EXPECT_EQ(again->personal.refused, 1);
        EXPECT_EQ(rows(stored), was);
        EXPECT_EQ(again->personal.text().count(QStringLiteral("Zeile 3 (Yıldız, Şule) abgewiesen: ") +
                                               QString::fromUtf8(c.why)),
                  1)
            << again->personal.text().toStdString();
    }
}

// The code tables are plain functions of their text, so no client or database is set up.
TEST(NupianCodes, TablesOfTheStaffFile)
{
    // "Gruppenleitung Krippe" still gives 01, so text after the known word does not matter. Case
    // does: "GruppenLeitung" misses that entry and gets 09 like "Gruppenhelfer". A text that fits
    // nothing gives an empty code.
    const struct
    {
        const char *text, *area;
    } areas[] = {{"Verwaltungskraft", "05"}, {"Einrichtungsleitung", "04"}, {"Förderkraft", "03"},
                 {"Zweitkraft", "02"},       {"Gruppenleitung", "01"},      {"Gruppenleitung Krippe", "01"},
                 {"Gruppenhelfer", "09"},    {"GruppenLeitung", "09"},      {"Küche", ""}};
    for (const auto &a : areas)
        EXPECT_EQ(nupianArbeitsbereich(QString::fromUtf8(a.text)), QString::fromLatin1(a.area)) << a.text;
    // For "Fachkraft" the training code decides: 03 gives E and 02 gives S. The other two kinds
    // are given an empty code and still get their letter.
    EXPECT_EQ(nupianQualifikation(QStringLiteral("Fachkraft"), QStringLiteral("03")), u"E");
    EXPECT_EQ(nupianQualifikation(QStringLiteral("Fachkraft"), QStringLiteral("02")), u"S");
    EXPECT_EQ(nupianQualifikation(QStringLiteral("Zusatzkraft"), QString()), u"Z");
    EXPECT_EQ(nupianQualifikation(QStringLiteral("Ergänzungskraft"), QString()), u"K");
    EXPECT_EQ(nupianStellung(QStringLiteral("Praktikant")), u"03");
    EXPECT_EQ(nupianStellung(QStringLiteral("Sonstige")), u"05");
    // An unknown position gives an empty code and does not fall back to the 05 of "Sonstige".
    EXPECT_EQ(nupianStellung(QStringLiteral("Beamter")), u"");
}

TEST_F(NupianTest, TimeAndYesNoCells)
{
    const QString file = dir.path() + QStringLiteral("/zellen.xlsx");
    // Without a colon the last two digits are the minutes: "730" is 07:30 and "8" is 00:08. With a
    // colon both parts are padded, so "7:5" is 07:05. Hour 24 and minute 60 are out of range and
    // give an empty text, as does an empty cell.
    const QStringList times{"7:5", "730", "8", "24:00", "12:60", "", "07:30"};
    const QStringList expected{"07:05", "07:30", "00:08", "", "", "", "07:30"};
    // Only "ja" counts as yes, in whatever case; "j", "yes" and "x" are no.
    const QStringList bools{"Ja", "JA", "jA", "j", "yes", "x"};
    QList<QStringList> sheet;
    // There are seven times but six yes/no texts; value(i) fills the missing one with an empty
    // cell where operator[] would run past the end.
    for (int i = 0; i < times.size(); ++i)
        sheet << QStringList{times[i], bools.value(i)};
    writeSheet(file, sheet);
    diNupian imp;
    ASSERT_TRUE(imp.openCalcDocument(file, 1));
    // Cells are addressed from 1, so list index 0 is row 1. Column 1 holds the times and column 2
    // the yes/no texts.
    for (int i = 0; i < times.size(); ++i)
        EXPECT_EQ(imp.getCellTime(i + 1, 1), expected[i]) << times[i].toStdString();
    // The first three texts are the spellings of "ja", hence i < 3.
    for (int i = 0; i < bools.size(); ++i)
        EXPECT_EQ(imp.getCellBool(i + 1, 2), i < 3) << bools[i].toStdString();
}

} // namespace
