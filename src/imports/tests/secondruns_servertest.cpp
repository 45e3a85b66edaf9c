// The children imports run twice over the same file on either store: the second run finds
// the children, guardians and agreements of the first and doubles nothing.

#include "data/session.h"
#include "imports/datevdebtors.h"
#include "imports/kindgeneric.h"
#include "imports/korvaaddresses.h"
#include "imports/nupian.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/importstores.h"
#include "imports/tests/listimport.h"
#include "portals/portalbase.h"
#include "users/usertables.h"

#include <QMap>
#include <array>

namespace kita::test {
namespace {

// Writes small spreadsheets into the test's own folder, imports them and compares the importer's
// protocol (created, updated, refused) with row counts read back from the store. Nearly all tests
// import at least twice and build a new importer for each run, so the rows left in the store are
// the one link between the runs. The expected counts are absolute totals and hold only if the
// tables start without other children or guardians. Rows of the two wide formats come from
// cellsAt; the narrower sheets are written out cell by cell.
class SecondRuns : public ImportStores
{
};

// Builds one sheet row from a sparse map of column number to text. Columns count from 1, as in a
// spreadsheet, while the list counts from 0, so key 4 fills row[3]. Keys must lie between 1 and
// width; nothing here checks that, and a key outside would index past the list.
QStringList cellsAt(const QMap<int, QString> &cells, int width)
{
    // Starts with width empty strings, so columns that are not named stay empty and the row keeps
    // its full width: 222 cells for the DATEV sheets, 100 for the Nupian ones.
    QStringList row(width);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key() - 1] = it.value();
    // The map is sorted by key, but the order plays no part: each key sets its own cell.
    return row;
}

// Two children share debtor 100 and one belongs to debtor 200, so the counts of children and of
// guardians must differ after the runs. That shows both kinds of doubles: a guardian made once per
// row, and a child made once per run.
TEST_P(SecondRuns, DatevDebtorList)
{
    // The fee type must exist before the import, because its id is handed over in the settings
    // below.
    const qint64 bartnr = add("ba", {{"bez", Value(QStringLiteral("Grundbeitrag"))}});
    // Three lines stand above the first debtor. They are part of the layout the sheet imitates and
    // are not counted: the protocol reports 3 rows, not 6.
    QList<QStringList> rows = {{"DATEV"}, {"Mandant"}, {"Kopf"}};
    for (const char *child : {"Lena", "Paul"})
        rows << cellsAt({{1, "100"},
                         {4, "Becker"},
                         {5, "Anna"},
                         {11, "Frau"},
                         {19, "Regensburg"},
                         {29, child},
                         {45, "DE89370400440532013000"}},
                        222);
    // A sparse debtor without salutation, town or bank account. He must be taken in the first run
    // and found in the second like the fuller rows.
    rows << cellsAt({{1, "200"}, {4, "Acker"}, {5, "Bernd"}, {29, "Tom"}}, 222);
    writeSheet(dir.path() + QStringLiteral("/Debitoren.xlsx"), rows);
    for (int run = 0; run < 2; ++run) {
        // The importer is built inside the loop so that the second run cannot lean on anything the
        // first one kept in memory.
        diDatevDEB imp;
        imp.settings.folder = dir.path();
        imp.settings.start = QDate(2025, 9, 1);
        imp.settings.feeType = bartnr;
        ASSERT_TRUE(imp.import()) << imp.protocol.text().toStdString();
        // Both counters are needed: created at 0 shows that nothing was doubled, and updated at 3
        // shows that the second run really matched the three rows instead of passing over them.
        EXPECT_EQ(imp.protocol.created, run == 0 ? 3 : 0) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 3) << imp.protocol.text().toStdString();
    }
    // Lena, Paul and Tom are three children. Anna Becker stands in two rows but is one address, so
    // with Bernd Acker there are 2, and 3 links join the children to them.
    EXPECT_EQ(count("kind"), QStringLiteral("3"));
    EXPECT_EQ(count("adressen"), QStringLiteral("2"));
    EXPECT_EQ(count("erzber"), QStringLiteral("3"));
    // Counts the rows of type 'V' alone, one for each child, so other rows of bbeleg would not
    // disturb the check. value(0) gives an empty string if the query returns nothing, which then
    // fails the comparison instead of reading past the list.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT COUNT(*) FROM ") + table(QStringLiteral("bbeleg")) +
                         QStringLiteral(" WHERE btyp = 'V'"))
                  .value(0),
              QStringLiteral("3"));
}

// The rows differ on purpose: two siblings with a group, and one row that names neither a child
// nor a group.
TEST_P(SecondRuns, KorvaAddressExport)
{
    const QString file = dir.path() + QStringLiteral("/korva.xlsx");
    // The child stands in a single cell, surname first ("Becker Lena"), while the guardian has
    // separate cells. The row of 200 leaves the child's cell empty, yet it is expected to count as
    // created and later as updated.
    writeSheet(file, {{"KORVA"},
                      {"FAD"},
                      {"100", "", "", "Igel", "Becker Lena", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"100", "", "", "Igel", "Becker Paul", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"200", "", "", "", "", "Beispiel", "Erika", "Frau", "", "Weg", "2", "", "93047",
                       "Regensburg", ""}});
    for (int run = 0; run < 2; ++run) {
        diKORVAAdr imp;
        imp.dstart = QDate(2025, 9, 1);
        ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.created, run == 0 ? 3 : 0) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 3) << imp.protocol.text().toStdString();
    }
    // Three rows give three children, the one without a child's name included; Anna Becker serves
    // two of them, so the addresses are 2 and the links 3.
    EXPECT_EQ(count("kind"), QStringLiteral("3"));
    EXPECT_EQ(count("adressen"), QStringLiteral("2"));
    EXPECT_EQ(count("erzber"), QStringLiteral("3"));
    // Only the two rows with "Igel" lead to a group link. The row with an empty group cell makes
    // none, and the second run adds no further one.
    EXPECT_EQ(count("gruki"), QStringLiteral("2"));
}

// Without an id in the sheet the second run has to recognise a child by its other data. Lena and
// Max share surname, birth date, mother and address, so the first name alone keeps them apart.
TEST_P(SecondRuns, NupianChildrenWithoutId)
{
    // Two lines come before the children; the two data rows are what the protocol is expected to
    // count.
    QList<QStringList> rows{{QStringLiteral("Nupian")}, {QStringLiteral("Spalten")}};
    for (const char *first : {"Lena", "Max"})
        rows << cellsAt({{4, "Beispiel"},
                         {5, first},
                         {6, "Sonne"},
                         {8, "01.09.2024"},
                         {12, "03.04.2021"},
                         {35, "Anna"},
                         {36, "Beispiel"},
                         {50, "Hauptstraße 5"},
                         {51, "90402"},
                         {52, "Nürnberg"}},
                        100);
    writeSheet(dir.path() + QStringLiteral("/Kinder.xlsx"), rows);
    for (int run = 0; run < 2; ++run) {
        diNupian imp;
        imp.cpfad = dir.path();
        imp.ckinderdatei = QStringLiteral("Kinder.xlsx");
        // This test writes no Personal.xlsx, and the import is still expected to return true.
        imp.cpersonaldatei = QStringLiteral("Personal.xlsx");
        // The callback accepts just the name "Sonne", the text the rows carry in column 6. A row
        // for another name would be answered with false.
        imp.setMandantClient = [](const QString &name) { return name == u"Sonne"; };
        EXPECT_TRUE(imp.import(dir.path() + QStringLiteral("/protokoll.htm")));
        EXPECT_EQ(imp.kinder.created, run == 0 ? 2 : 0) << imp.kinder.text().toStdString();
        EXPECT_EQ(imp.kinder.refused, 0) << imp.kinder.text().toStdString();
    }
    // Two children, one mother named in both rows, so one address with two links to it, unchanged
    // by the second run.
    EXPECT_EQ(count("kind"), QStringLiteral("2"));
    EXPECT_EQ(count("adressen"), QStringLiteral("1"));
    EXPECT_EQ(count("erzber"), QStringLiteral("2"));
}

// A second list in capitals with "GROSS" for "Größ" finds the children and guardians of the
// first on either store, and so does the portals' match by name, postcode and birth date;
// "Muller" is not "Müller": a child and a guardian of their own. Both stores count alike.
TEST_P(SecondRuns, NupianAndPortalMatchByTheNameKey)
{
    // Writes the given children under the same file name each time, so a later call replaces the
    // sheet that run reads. The surname is used twice, for the child in column 4 and for the
    // mother in column 36; a row here cannot give the mother another surname.
    const auto sheet = [&](std::initializer_list<std::array<const char *, 5>> children) {
        QList<QStringList> rows{{QStringLiteral("Nupian")}, {QStringLiteral("Spalten")}};
        for (const auto &[name, first, born, mother, street] : children)
            rows << cellsAt({{4, name},
                             {5, first},
                             {6, "Sonne"},
                             {8, "01.09.2024"},
                             {12, born},
                             {35, mother},
                             {36, name},
                             {50, street},
                             {51, "90402"},
                             {52, "Nürnberg"}},
                            100);
        writeSheet(dir.path() + QStringLiteral("/Kinder.xlsx"), rows);
    };
    // Imports the current sheet with a new importer and returns how many children it made. The
    // checks inside are EXPECT and not ASSERT, because a fatal assertion returns without a value
    // and would not compile in a lambda that returns an int.
    const auto run = [&] {
        diNupian imp;
        imp.cpfad = dir.path();
        imp.ckinderdatei = QStringLiteral("Kinder.xlsx");
        imp.cpersonaldatei = QStringLiteral("Personal.xlsx");
        imp.setMandantClient = [](const QString &name) { return name == u"Sonne"; };
        EXPECT_TRUE(imp.import(dir.path() + QStringLiteral("/protokoll.htm")));
        EXPECT_EQ(imp.kinder.refused, 0) << imp.kinder.text().toStdString();
        return imp.kinder.created;
    };
    sheet({{"Größ", "Lena", "03.04.2021", "Anna", "Hauptstraße 5"},
           {"Müller", "Max", "04.04.2021", "Eva", "Weg 1"},
           {"Yılmaz", "İlkay", "05.04.2021", "Ayşe", "Weg 2"},
           {"Aydın", "Ilkay", "06.04.2021", "Yıldız", "Kılıç-Weg 3"}});
    EXPECT_EQ(run(), 4);
    // Lena's id is read before the second sheet is imported, and her first name is enough to
    // select her because it occurs once among the four children.
    const qint64 lena = storedRows(QStringLiteral("SELECT kindnr FROM ") + table(QStringLiteral("kind")) +
                                   QStringLiteral(" WHERE vorname = 'Lena'"))
                            .value(0)
                            .toLongLong();
    // In the table below 0 stands for "no match". If the lookup failed and lena were 0, a portal
    // that finds nobody would pass, so the test stops here instead.
    ASSERT_GT(lena, 0);
    boportalbase portal;
    const struct
    {
        const char *name, *vorname;
        // The expected result: Lena's id, or 0 where no child may be found. " GRÖSS " also carries
        // blanks on both sides, which must not hinder the match.
        qint64 found;
    } matches[] = {
        {"Größ", "Lena", lena}, {" GRÖSS ", "LENA", lena}, {"Grösz", "Lena", 0}, {"Muller", "Max", 0}};
    // The expected id also picks the birth date: a non-zero one asks with 3 April, Lena's, and 0
    // asks with 4 April. For "Muller" that is the birth date of Max Müller, with his postcode too,
    // so only the spelling of the surname keeps him from being found. fromUtf8 is needed for the
    // umlauts in the literals.
    for (const auto &m : matches)
        EXPECT_EQ(portal.getkindbynameplzgebdatum(QString::fromUtf8(m.name), QString::fromUtf8(m.vorname),
                                                  QStringLiteral("90402"), QDate(2021, 4, m.found ? 3 : 4)),
                  m.found)
            << m.name;

    // Lena again, her brother with the same mother, and a Muller who is not the Müller.
    sheet({{"GRÖSS", "LENA", "03.04.2021", "ANNA", "HAUPTSTRASSE 5"},
           {"GRÖSS", "TOM", "05.05.2022", "ANNA", "HAUPTSTRASSE 5"},
           {"Muller", "Max", "04.04.2021", "Eva", "Weg 1"},
           {"YILMAZ", "İLKAY", "05.04.2021", "AYŞE", "WEG 2"},
           {"AYDIN", "İLKAY", "06.04.2021", "YILDIZ", "KILIÇ-WEG 3"}});
    // Of the five rows Lena, İLKAY YILMAZ and İLKAY AYDIN are found; Tom and Max Muller are new.
    EXPECT_EQ(run(), 2);
    // Children go from 4 to 6. Addresses go only from 4 to 5, since Tom's mother is the Anna
    // already stored and just Eva Muller is added. Each new child brings one link, so 6. The extra
    // parentheses keep the commas inside the braces from being read as separate macro arguments.
    EXPECT_EQ((QStringList{count("kind"), count("adressen"), count("erzber")}), (QStringList{"6", "5", "6"}));
}

// The town of the rows is made once and found by the rows after it, on either store.
TEST_P(SecondRuns, GenericChildrenSheetMakesTheTownOnce)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    // Both rows name the same postcode and town, so the repetition lies within one sheet and a
    // single run is enough to show it.
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT", "KIND_PLZ", "KIND_ORT"},
                      {"Berg", "Lea", "05.04.2021", "01.09.2025", "80331", "München"},
                      {"Ott", "Tom", "06.04.2021", "01.09.2025", "80331", "München"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
    // Checked before the town, so that a count of 1 cannot come from a second row that was
    // refused.
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    EXPECT_EQ(count("gemeinde"), QStringLiteral("1"));
}

// The five rows cover what a sheet may leave out: Tom has no birth date, Max has neither a start
// date nor a guardian, and Lea and Tom name the same mother.
TEST_P(SecondRuns, GenericChildrenSheet)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT", "EB1_NAME", "EB1_VORNAME"},
                      {"Müller", "Jörg", "03.04.2021", "01.09.2025", "Müller", "Eva"},
                      {"Öztürk", "Ayşe", "04.04.2021", "01.09.2025", "Öztürk", "Elif"},
                      {"Berg", "Lea", "05.04.2021", "01.09.2025", "Berg", "Ida"},
                      {"Berg", "Tom", "", "01.09.2025", "Berg", "Ida"},
                      {"Schulz", "Max", "07.04.2021", "", "", ""}});
    // Tom has to be found again without a birth date and Max without a guardian; if either were
    // not recognised, the second run would report a created child and only four updated ones.
    for (int run = 0; run < 2; ++run) {
        diKindGeneric imp;
        ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.created, run == 0 ? 5 : 0) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 5) << imp.protocol.text().toStdString();
    }
    EXPECT_EQ(count("kind"), QStringLiteral("5"));
    // Eva Müller, Elif Öztürk and one Ida Berg are 3 addresses. The links are 4: one each for
    // Jörg, Ayşe, Lea and Tom, and none for Max.
    EXPECT_EQ(count("adressen"), QStringLiteral("3"));
    EXPECT_EQ(count("erzber"), QStringLiteral("4"));
}

// A second list in capitals finds the children and guardians of the first and keeps the
// spelling they were typed with: "YILMAZ" leaves "Yılmaz", "STRAUSS" leaves "Strauß"; the
// dotted capital of "İLKAY" is given to the "Ilkay" typed without it.
TEST_P(SecondRuns, GenericChildrenSheetInCapitalsKeepsTheSpelling)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    const QStringList header = {"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM",
                                "EINTRITT",  "EB1_NAME",     "EB1_VORNAME"};
    // The spellings are chosen so that plain upper and lower casing does not undo them: "ı" and
    // "I", "ß" and "SS", and an "Ilkay" typed without the dot.
    writeSheet(file, {header,
                      {"Yılmaz", "Işıl", "03.04.2021", "01.09.2025", "Yılmaz", "Ayşe"},
                      {"Strauß", "Ilkay", "04.04.2021", "01.09.2025", "Strauß", "Łucja"}});
    diKindGeneric first;
    ASSERT_TRUE(first.importFile(file)) << first.protocol.text().toStdString();
    EXPECT_EQ(first.protocol.created, 2) << first.protocol.text().toStdString();
    // Replaces the first sheet under the same name. Birth dates and start dates stay equal, so the
    // two sheets differ in the spelling of the names alone.
    writeSheet(file, {header,
                      {"YILMAZ", "IŞIL", "03.04.2021", "01.09.2025", "YILMAZ", "AYŞE"},
                      {"STRAUSS", "İLKAY", "04.04.2021", "01.09.2025", "STRAUSS", "ŁUCJA"}});
    diKindGeneric again;
    ASSERT_TRUE(again.importFile(file)) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 2) << again.protocol.text().toStdString();
    // Reads surname and first name of one table; storedRows joins the columns with "|", as the
    // expected values show.
    const auto names = [&](const char *t) {
        QStringList n =
            storedRows(QStringLiteral("SELECT name, vorname FROM ") + table(QString::fromLatin1(t)));
        // The query has no ORDER BY, so a store may return the rows in any order. Sorting here
        // gives both stores the same order, "Strauß" before "Yılmaz".
        n.sort();
        return n;
    };
    // One row shows both rules: the surname stays "Strauß" although the second sheet said
    // "STRAUSS", while the first name went from "Ilkay" to "İlkay". The case is kept as typed in
    // both; just the dot is taken over.
    EXPECT_EQ(names("kind"), (QStringList{"Strauß|İlkay", "Yılmaz|Işıl"}));
    EXPECT_EQ(names("adressen"), (QStringList{"Strauß|Łucja", "Yılmaz|Ayşe"}));
}

// An import written from the recipe (imports/README.md), the row runner's throw-away one,
// finds by its key what its first run made: the same list again and in capitals make nothing
// twice.
TEST_P(SecondRuns, AnImportOfTheRecipeRunsTwiceWithoutDoubles)
{
    const QString file = dir.path() + QStringLiteral("/Liste.xlsx");
    const QStringList header = {"NACHNAME", "VORNAME", "GEBURTSTAG"};
    const QList<QStringList> typed = {
        header, {"Yılmaz", "Işıl", "03.04.2021"}, {"Strauß", "Lena", "04.04.2021"}};
    const QList<QStringList> capitals = {
        header, {"YILMAZ", "IŞIL", "03.04.2021"}, {"STRAUSS", "LENA", "04.04.2021"}};
    // Counts the runs by hand, since the range loop gives no index. Run 0 is the one that may
    // create children, and the number goes into the failure message to tell the two typed runs
    // apart.
    int run = 0;
    // The typed list comes twice before the capitals. If only the last run fails, the comparison
    // of spellings is at fault and not the search for existing children as such.
    for (const QList<QStringList> &rows : {typed, typed, capitals}) {
        writeSheet(file, rows);
        ListImport imp;
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.protocol.created, run == 0 ? 2 : 0) << run << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 2) << run << imp.protocol.text().toStdString();
        ++run;
    }
    // Two children after three runs.
    EXPECT_EQ(count("kind"), QStringLiteral("2"));
}

// EasyKid's export through the generic import: the second run finds the children and the
// fee types the first one renamed and made.
TEST_P(SecondRuns, GenericChildrenSheetInEasyKidMode)
{
    // Comes before the catalogue is asked for "sysman" on the next line; the assertion after it
    // guards the pointer that createTable dereferences further down.
    registerUserTables();
    const TableDef *clients = Catalogue::instance().table(QStringLiteral("sysman"));
    ASSERT_TRUE(clients);
    // The two stores prepare the table differently but end with the same row, mannr 5 with
    // einrnrkir '77'. On the server the table is made anew and then filled.
    if (onServer()) {
        ASSERT_TRUE(recreate(QStringLiteral("sysman")));
        ASSERT_TRUE(seedRows(QStringLiteral("sysman"), QStringLiteral("mannr, einrnrkir"), {"5, '77'"}));
    } else {
        // On SQLite the table belongs to the system schema and may already exist there, so it is
        // created only when it is missing; the row is inserted in either case.
        const QString sys = QString::fromLatin1(Session::kSystemSchema);
        if (!db().tableExists(QStringLiteral("sysman"), sys)) {
            ASSERT_TRUE(Catalogue::createTable(db(), *clients, sys));
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO ") + table(QStringLiteral("sysman")) +
                              QStringLiteral(" (mannr, einrnrkir) VALUES (5, '77')")));
    }
    // Gives the import two fee types to start from. The list checked at the end no longer has a
    // "Grundbeitrag" and still has one "Spielgeld", so both seeded names matter to the result.
    for (const char *fee : {"Grundbeitrag", "Spielgeld"})
        add("ba", {{"bez", Value(QString::fromLatin1(fee))}, {"variabel", Value(true)}});
    const QString file = dir.path() + QStringLiteral("/EasyKid.xlsx");
    // This sheet uses other headings than the plain generic ones, such as KIND_GEBOREN and
    // EINRICHTUNG_VON in place of KIND_GEBDATUM and EINTRITT.
    writeSheet(
        file,
        {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBOREN", "EINRICHTUNG_VON", "ID", "KIND_PKNR1", "ERZ1_NAME",
          "ERZ1_VORNAME", "BETREUUNG", "GESCHWISTER_RANGFOLGE"},
         {"Müller", "Jörg", "03.04.2021", "01.09.2025", "701", "P701", "Müller", "Eva", "KiKr Früh", "1"},
         {"Müller", "Ida", "04.05.2022", "01.09.2025", "702", "P702", "Müller", "Eva", "KiKr Früh", "2"},
         {"Berg", "Lea", "05.04.2021", "01.09.2025", "703", "P703", "Berg", "Ida", "Hort", "1"}});
    for (int run = 0; run < 2; ++run) {
        diKindGeneric imp;
        // The mode belongs to the importer object, so it has to be set again for each run and
        // before importFile reads the sheet.
        imp.setMode(QStringLiteral("EASYKID"));
        ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.created, run == 0 ? 3 : 0) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 3) << imp.protocol.text().toStdString();
    }
    EXPECT_EQ(count("kind"), QStringLiteral("3"));
    // Eva Müller is the mother of Jörg and Ida and is stored once, with Ida Berg as the second
    // address; the three children still have a link each.
    EXPECT_EQ(count("adressen"), QStringLiteral("2"));
    EXPECT_EQ(count("erzber"), QStringLiteral("3"));
    EXPECT_EQ(count("bbeleg"), QStringLiteral("3"));
    // Beitrag and Beitrag ermäßigt renamed, Spielgeld, Essen and Verpflegung made once,
    // each new one with its amount set.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT bez, kostenst FROM ") + table(QStringLiteral("beitrart")) +
                         QStringLiteral(" ORDER BY bez")),
              (QStringList{"Beitrag|4177/4377", "Beitrag ermäßigt|4177/4377", "Essen|4677/4577",
                           "Spielgeld|4277/4477", "Verpflegung|4777/4877"}));
    EXPECT_EQ(count("bartbetr"), QStringLiteral("3"));
}

// This layout has no headings, so the cells count by position: number, surname, first name,
// street, postcode, town and birth date, after two leading lines.
TEST_P(SecondRuns, MinimalChildrenList)
{
    const QString file = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(file, {{"Liste"},
                      {""},
                      {"1", "Ott", "Paul", "Weg 1", "80331", "München", "02.02.2022"},
                      {"2", "Müller", "Jörg", "Weg 2", "80331", "München", "03.02.2022"}});
    for (int run = 0; run < 2; ++run) {
        diKinderDaten imp;
        ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.created, run == 0 ? 2 : 0) << imp.protocol.text().toStdString();
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 2) << imp.protocol.text().toStdString();
    }
    EXPECT_EQ(count("kind"), QStringLiteral("2"));
}

// Two siblings of one mother in rows that do not follow each other: the second row finds
// the mother the first one made and links her, and both agreements name her with her one
// mandate; a second run of the sheet changes nothing.
TEST_P(SecondRuns, GenericChildrenSheetFindsASiblingsGuardian)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    writeSiblingsSheet(file);
    // Gathers the counts and one summary row, so the state after each run can be compared as a
    // whole. The summary looks only at agreements with a mandate (bzsmnr above 0).
    const auto state = [&] {
        return QStringList{count("kind"), count("adressen"), count("erzber"), count("smandat"),
                           storedRows(QStringLiteral("SELECT count(DISTINCT bznr), count(DISTINCT bzsmnr), "
                                                     "count(*) FROM ") +
                                      table(QStringLiteral("bbeleg")) +
                                      QStringLiteral(" WHERE btyp = 'V' AND bzsmnr > 0"))
                               .value(0)};
    };
    diKindGeneric first;
    ASSERT_TRUE(first.importFile(file)) << first.protocol.text().toStdString();
    EXPECT_EQ(first.protocol.created, 3) << first.protocol.text().toStdString();
    EXPECT_EQ(first.protocol.refused, 0) << first.protocol.text().toStdString();
    // Three children, 2 addresses, 3 links and 1 mandate. "1|1|2" reads: one guardian and one
    // mandate, shared by two agreements. A mother made twice would turn it into "2|2|2" or raise
    // the number of addresses.
    const QStringList once = {"3", "2", "3", "1", "1|1|2"};
    EXPECT_EQ(state(), once);
    diKindGeneric again;
    ASSERT_TRUE(again.importFile(file)) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 3) << again.protocol.text().toStdString();
    EXPECT_EQ(state(), once);
}

// A second sheet of children already there adds what the first lacked (a group, a second
// guardian) and changes the booking; the agreement it gives again is kept, and one whose
// fees it would change is refused with the reason instead of counted as updated.
TEST_P(SecondRuns, GenericChildrenSheetUpdateTakesEveryColumn)
{
    add("ba", {{"bez", Value(QStringLiteral("Grundbeitrag"))}, {"variabel", Value(true)}});
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    const QStringList first = {"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM",           "EINTRITT",
                               "EB1_NAME",  "EB1_VORNAME",  "BETREUUNG_WOCHENSTUNDEN", "ELTERNBEITRAG"};
    writeSheet(file, {first, {"Berg", "Lea", "05.04.2021", "01.09.2025", "Berg", "Ida", "30", "100"}});
    // Returns a copy of the protocol, since the importer ends with the lambda. Callers can then
    // check the counters and the text.
    const auto run = [&] {
        diKindGeneric imp;
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        return imp.protocol;
    };
    // Six counts and, as the last entry, the hours of the first booking. Checks that do not care
    // about the hours cut them off with mid(0, 6).
    const auto state = [&] {
        return QStringList{
            count("kind"),
            count("gruki"),
            count("adressen"),
            count("erzber"),
            count("belegung"),
            count("bbeleg"),
            storedRows(QStringLiteral("SELECT betrstd FROM ") + table(QStringLiteral("belegung"))).value(0)};
    };
    EXPECT_EQ(run().created, 1);
    // The booking's hours as the store writes them.
    const QString hours = state().last();
    EXPECT_EQ(state().mid(0, 6), (QStringList{"1", "0", "1", "1", "1", "1"}));
    QString changedHours;
    // The new columns are appended to a copy, so the first eight keep their places and the sheet
    // differs by three further headings and the changed hours, 35 instead of 30.
    QStringList second = first;
    second << "GRUPPE"
           << "EB2_NAME"
           << "EB2_VORNAME";
    writeSheet(file, {second,
                      {"Berg", "Lea", "05.04.2021", "01.09.2025", "Berg", "Ida", "35", "100", "Igel", "Berg",
                       "Ben"}});
    // The same sheet runs twice: the first pass adds the group and Ben, the second must leave the
    // counts alone and still report the child as updated.
    for (int again = 0; again < 2; ++again) {
        const ImportProtocol p = run();
        EXPECT_EQ(p.updated, 1) << p.text().toStdString();
        EXPECT_EQ(p.refused, 0) << p.text().toStdString();
        // The group link goes from 0 to 1, addresses and guardian links from 1 to 2. The booking
        // count stays 1, so the new hours changed the existing booking and did not add another.
        EXPECT_EQ(state().mid(0, 6), (QStringList{"1", "1", "2", "2", "1", "1"})) << again;
        EXPECT_NE(state().last(), hours) << again;
        changedHours = state().last();
    }
    // Only the fee differs from the sheet before, 120 instead of 100, so the refusal can have no
    // other cause.
    writeSheet(file, {second,
                      {"Berg", "Lea", "05.04.2021", "01.09.2025", "Berg", "Ida", "35", "120", "Igel", "Berg",
                       "Ben"}});
    const ImportProtocol changed = run();
    EXPECT_EQ(changed.updated, 0) << changed.text().toStdString();
    EXPECT_EQ(changed.refused, 1) << changed.text().toStdString();
    EXPECT_TRUE(changed.lines.join(u'\n').contains(
        QStringLiteral("Die Beitragsvereinbarung ab 01.09.2025 ist vorhanden und weicht von der Zeile ab")))
        << changed.text().toStdString();
    // The refused row leaves the stored state as it was, the hours of the earlier update included.
    EXPECT_EQ(state(), (QStringList{"1", "1", "2", "2", "1", "1", changedHours}));
}

// A re-export in capitals ("MÜLLER", "JÖRG", "YILMAZ" for "Yılmaz", "İLKAY") finds the
// children and guardians of the first run on either store; a name whose umlaut lost its dots
// ("JORG") or its accent ("RENE") is another child's.
TEST_P(SecondRuns, DatevDebtorListInCapitals)
{
    const qint64 bartnr = add("ba", {{"bez", Value(QStringLiteral("Grundbeitrag"))}});
    // Writes a debtor sheet in which all rows share number 100 and the first name Eva; only the
    // surname and the child vary. Column 4 is the debtor's surname, column 29 the child's first
    // name.
    const auto debtors = [&](std::initializer_list<std::pair<const char *, const char *>> rows) {
        QList<QStringList> sheet = {{"DATEV"}, {"Mandant"}, {"Kopf"}};
        for (const auto &[fam, child] : rows)
            sheet << cellsAt(
                {{1, "100"}, {4, fam}, {5, "Eva"}, {11, "Frau"}, {19, "Regensburg"}, {29, child}}, 222);
        writeSheet(dir.path() + QStringLiteral("/Debitoren.xlsx"), sheet);
    };
    const auto run = [&] {
        diDatevDEB imp;
        imp.settings.folder = dir.path();
        imp.settings.start = QDate(2025, 9, 1);
        imp.settings.feeType = bartnr;
        EXPECT_TRUE(imp.import()) << imp.protocol.text().toStdString();
        return imp.protocol;
    };
    debtors(
        {{"Müller", "Jörg"}, {"Strauß", "Lena"}, {"Weber", "René"}, {"Yılmaz", "İlkay"}, {"Aydın", "Ilkay"}});
    EXPECT_EQ(run().created, 5);
    // The blanks around " MÜLLER" and "JÖRG " belong to the test: they must not make a new child.
    // "JORG" and "RENE" stand next to them as the rows that must.
    debtors({{" MÜLLER", "JÖRG "},
             {"STRAUSS", "LENA"},
             {"MÜLLER", "JORG"},
             {"WEBER", "RENE"},
             {"YILMAZ", "İLKAY"},
             {"AYDIN", "İLKAY"}});
    const ImportProtocol again = run();
    // Six rows: JÖRG, LENA and the two İLKAY are found, JORG and RENE are new, so 5 children
    // become 7.
    EXPECT_EQ(again.created, 2) << again.text().toStdString();
    EXPECT_EQ(again.updated, 4) << again.text().toStdString();
    EXPECT_EQ(count("kind"), QStringLiteral("7"));
    // One address remains although the surnames differ, as all rows carry debtor number 100. The
    // children are told apart by name, the debtor here is not.
    EXPECT_EQ(count("adressen"), QStringLiteral("1"));
    EXPECT_EQ(count("erzber"), QStringLiteral("7"));
}

// The same pairs of spellings as in the DATEV test, but here child surname and first name share
// one cell and have to be separated before they can be compared.
TEST_P(SecondRuns, KorvaAddressExportInCapitals)
{
    const QString file = dir.path() + QStringLiteral("/korva.xlsx");
    // The guardian is Eva Müller with number 100 in all rows, so whatever changes between the runs
    // comes from the children's names.
    const auto korva = [&](std::initializer_list<const char *> children) {
        QList<QStringList> sheet = {{"KORVA"}, {"FAD"}};
        for (const char *child : children)
            sheet << QStringList{"100", "",    "",  "", child,   "Müller",     "Eva", "Frau",
                                 "",    "Weg", "1", "", "93047", "Regensburg", ""};
        writeSheet(file, sheet);
    };
    const auto run = [&] {
        diKORVAAdr imp;
        imp.dstart = QDate(2025, 9, 1);
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        return imp.protocol;
    };
    korva({"Müller Jörg", "Strauß Lena", "Weber René", "Yılmaz İlkay", "Aydın Ilkay"});
    EXPECT_EQ(run().created, 5);
    korva({"MÜLLER JÖRG", "STRAUSS LENA", "MÜLLER JORG", "WEBER RENE", "YILMAZ İLKAY", "AYDIN İLKAY"});
    const ImportProtocol again = run();
    EXPECT_EQ(again.created, 2) << again.text().toStdString();
    EXPECT_EQ(again.updated, 4) << again.text().toStdString();
    EXPECT_EQ(count("kind"), QStringLiteral("7"));
    // Both new children are linked to the Eva already stored: 7 links, still 1 address.
    EXPECT_EQ(count("adressen"), QStringLiteral("1"));
    EXPECT_EQ(count("erzber"), QStringLiteral("7"));
}

// Guardians vary along with the children here, so the test also shows when a guardian is taken as
// a new one.
TEST_P(SecondRuns, GenericChildrenSheetInCapitals)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    const QStringList header = {"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM",
                                "EINTRITT",  "EB1_NAME",     "EB1_VORNAME"};
    writeSheet(file, {header,
                      {"Müller", "Jörg", "03.04.2021", "01.09.2025", "Müller", "Eva"},
                      {"Strauß", "Lena", "", "01.09.2025", "Strauß", "Ida"},
                      {"Weber", "René", "06.06.2021", "01.09.2025", "Weber", "Ida"},
                      {"Yılmaz", "İlkay", "07.07.2021", "01.09.2025", "Yılmaz", "Ayşe"},
                      {"Aydın", "Ilkay", "08.08.2021", "01.09.2025", "Kılıç", "Yıldız"}});
    diKindGeneric first;
    ASSERT_TRUE(first.importFile(file)) << first.protocol.text().toStdString();
    EXPECT_EQ(first.protocol.created, 5) << first.protocol.text().toStdString();
    // "MULLER", "JÖRG" has the birth date of Jörg Müller and "RENE" that of René, so an equal date
    // does not make up for a different name. Lena has no birth date in either sheet and is found
    // by name.
    writeSheet(file, {header,
                      {"MÜLLER", "JÖRG", "03.04.2021", "01.09.2025", "MÜLLER", "EVA"},
                      {"STRAUSS", "LENA", "", "01.09.2025", "STRAUSS", "IDA"},
                      {"MULLER", "JÖRG", "03.04.2021", "01.09.2025", "MULLER", "EVA"},
                      {"WEBER", "RENE", "06.06.2021", "01.09.2025", "WEBER", "IDA"},
                      {"YILMAZ", "İLKAY", "07.07.2021", "01.09.2025", "YILMAZ", "AYŞE"},
                      {"AYDIN", "İLKAY", "08.08.2021", "01.09.2025", "KILIÇ", "YILDIZ"}});
    diKindGeneric again;
    ASSERT_TRUE(again.importFile(file)) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.created, 2) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 4) << again.protocol.text().toStdString();
    EXPECT_EQ(count("kind"), QStringLiteral("7"));
    // The guardians of the two other children are new; no other guardian is doubled.
    EXPECT_EQ(count("adressen"), QStringLiteral("7"));
}

// Without guardians in the list, this test is about the child's own name, with one child, Paul,
// who has no birth date to help.
TEST_P(SecondRuns, MinimalChildrenListInCapitals)
{
    const QString file = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(file, {{"Liste"},
                      {""},
                      {"1", "Strauß", "Paul", "Weg 1", "80331", "München", ""},
                      {"2", "Müller", "Jörg", "Weg 2", "80331", "München", "03.02.2022"},
                      {"3", "Weber", "René", "Weg 3", "80331", "München", "04.02.2022"},
                      {"4", "Yılmaz", "İlkay", "Weg 4", "80331", "München", "05.02.2022"},
                      {"5", "Aydın", "Ilkay", "Weg 5", "80331", "München", "06.02.2022"}});
    diKinderDaten first;
    ASSERT_TRUE(first.importFile(file)) << first.protocol.text().toStdString();
    EXPECT_EQ(first.protocol.created, 5) << first.protocol.text().toStdString();
    // The inserted "JORG" shifts the numbers in the first column: Weber moves from 3 to 4, Yılmaz
    // from 4 to 5. İLKAY YILMAZ is found all the same, so the running number is no key. JORG
    // shares address and birth date with JÖRG and is still a child of his own.
    writeSheet(file, {{"Liste"},
                      {""},
                      {"1", "STRAUSS", "PAUL", "Weg 1", "80331", "München", ""},
                      {"2", "MÜLLER", "JÖRG", "Weg 2", "80331", "München", "03.02.2022"},
                      {"3", "MÜLLER", "JORG", "Weg 2", "80331", "München", "03.02.2022"},
                      {"4", "WEBER", "RENE", "Weg 3", "80331", "München", "04.02.2022"},
                      {"5", "YILMAZ", "İLKAY", "Weg 4", "80331", "München", "05.02.2022"},
                      {"6", "AYDIN", "İLKAY", "Weg 5", "80331", "München", "06.02.2022"}});
    diKinderDaten again;
    ASSERT_TRUE(again.importFile(file)) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.created, 2) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 4) << again.protocol.text().toStdString();
    EXPECT_EQ(count("kind"), QStringLiteral("7"));
}

// Runs all tests of the fixture once per store with the same expectations, so a difference in how
// SQLite and MariaDB compare letters shows as a failure on one of them. A new TEST_P of SecondRuns
// is covered without a change here.
INSTANTIATE_TEST_SUITE_P(Stores, SecondRuns, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
