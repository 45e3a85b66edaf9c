// The midday-care registrations of a town's schools: matching children and guardians by
// name, postcode and street key, the bookings and agreements of the day columns, the
// holiday days, the staff functions and the older workbook of one sheet per school.

#include "app/xprofile.h"
#include "imports/baseimportconverter.h"
#include "imports/sarnow.h"
#include "imports/sarnowold.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/importfixture.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"
#include "util/escape.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// This is both the header row of the registration sheets and the index of their cells: regRow puts
// a value where its heading stands in this list. A heading changed here must be changed in
// regRow's map as well, and in the tests that name headings to leave out, since all of them
// compare the exact text.
const QStringList kColumns = {"NAME DER GRUNDSCHULE",
                              "KIND NACHNAME",
                              "KIND VORNAME",
                              "ANTRAGSTELLER ANREDE",
                              "ANTRAGSTELLER TITEL",
                              "ANTRAGSTELLER NAME",
                              "ANTRAGSTELLER VORNAME",
                              "ANTRAGSTELLER ADRESSE",
                              "ANTRAGSTELLER PLZ",
                              "ANTRAGSTELLER ORT",
                              "ANTRAGSTELLER TELEFON",
                              "ANTRAGSTELLER EMAIL",
                              "ANTRAGSTELLER IBAN",
                              "ANTRAGSTELLER BIC",
                              "DEB_NR",
                              "ABWEICHENDER KONTOINHABER ANREDE",
                              "ABWEICHENDER KONTOINHABER NAME",
                              "ABWEICHENDER KONTOINHABER VORNAME",
                              "ABWEICHENDER KONTOINHABER STRASSE",
                              "ABWEICHENDER KONTOINHABER PLZ",
                              "ABWEICHENDER KONTOINHABER ORT",
                              "ABWEICHENDER KONTOINHABER IBAN",
                              "ABWEICHENDER KONTOINHABER BIC",
                              "BUCHUNGSZEITKATEGORIE",
                              "KIND JAHRGANGSSTUFE",
                              "KURZE MITTAGSBETREUUNG",
                              "LANGE MITTAGSBETREUUNG",
                              "VERLÄNGERTE MITTAGSBETREUUNG",
                              "BEFREIUNG",
                              "GEBUCHTE TAGE"};

// One row of the registration sheet from the cells named by a short key.
QStringList regRow(const QMap<QString, QString> &cells)
{
    // Five headings have no short key: the applicant's title, e-mail and BIC, and the other
    // payer's town and BIC. Those cells are therefore empty in rows built here, so a BIC found in
    // a stored address cannot have come from the sheet.
    static const QMap<QString, QString> keys = {{"schule", "NAME DER GRUNDSCHULE"},
                                                {"name", "KIND NACHNAME"},
                                                {"vorname", "KIND VORNAME"},
                                                {"anrede", "ANTRAGSTELLER ANREDE"},
                                                {"ename", "ANTRAGSTELLER NAME"},
                                                {"evorname", "ANTRAGSTELLER VORNAME"},
                                                {"strasse", "ANTRAGSTELLER ADRESSE"},
                                                {"plz", "ANTRAGSTELLER PLZ"},
                                                {"ort", "ANTRAGSTELLER ORT"},
                                                {"tel", "ANTRAGSTELLER TELEFON"},
                                                {"iban", "ANTRAGSTELLER IBAN"},
                                                {"deb", "DEB_NR"},
                                                {"bzanrede", "ABWEICHENDER KONTOINHABER ANREDE"},
                                                {"bzname", "ABWEICHENDER KONTOINHABER NAME"},
                                                {"bzvorname", "ABWEICHENDER KONTOINHABER VORNAME"},
                                                {"bzstrasse", "ABWEICHENDER KONTOINHABER STRASSE"},
                                                {"bzplz", "ABWEICHENDER KONTOINHABER PLZ"},
                                                {"bziban", "ABWEICHENDER KONTOINHABER IBAN"},
                                                {"kat", "BUCHUNGSZEITKATEGORIE"},
                                                {"klasse", "KIND JAHRGANGSSTUFE"},
                                                {"kurz", "KURZE MITTAGSBETREUUNG"},
                                                {"lang", "LANGE MITTAGSBETREUUNG"},
                                                {"verl", "VERLÄNGERTE MITTAGSBETREUUNG"},
                                                {"befreit", "BEFREIUNG"},
                                                {"tage", "GEBUCHTE TAGE"}};
    // The row is as long as the header from the start, and cells that a test does not name stay
    // empty strings. Tests can so list just the cells that matter to them.
    QStringList row(kColumns.size());
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        // A key missing from the map gives an empty heading, which kColumns does not hold, so the
        // index becomes -1 and the expectation names the key. Callers have to keep to the short
        // keys listed above.
        const qsizetype at = kColumns.indexOf(keys.value(it.key()));
        EXPECT_GE(at, 0) << it.key().toStdString();
        row[at] = it.value();
    }
    return row;
}

// The registration file and the look at the tables, over the client Base sets up.
template <class Base> class SarnowRun : public Base
{
protected:
    void SetUp() override
    {
        // The base has to be set up first: the temporary folder, the prompter and the database
        // used by the helpers below belong to it.
        Base::SetUp();
        // The this-> is needed here and in the helpers below. The base depends on the template
        // parameter, and the compiler does not look up unqualified names in such a base.
        this->prompter.allowMessages();
        // Just the path is formed here. A test writes the workbook itself, often several times
        // under this one name, so each import reads what was written last.
        file = this->dir.path() + QStringLiteral("/Anmeldungen.xlsx");
    }
    // The statements hold umlauts and other non-ASCII letters, so the text is converted from UTF-8
    // explicitly before it reaches the database.
    bool exec(const char *sql, const Params &p = {}) { return this->db().exec(QString::fromUtf8(sql), p); }
    qint64 count(const char *sql, const Params &p = {})
    {
        return this->db().selectValue(QString::fromUtf8(sql), p, Value(qint64(0))).toInt();
    }
    // A row comes back as one string with its columns joined by '|'. NULL and empty text look
    // alike in it: a child with an empty phone and no registration date shows two bars with
    // nothing between them. Queries expecting several rows need an ORDER BY, as the lists are
    // compared in order.
    QStringList rows(const char *sql) { return this->queryRows(this->db(), QString::fromUtf8(sql)); }
    QString file;
};

// The registrations make payers with mandates: the client has SEPA set up, with the
// fee schemes, fee types, sub-client and school the rows name.
class SarnowTest : public SarnowRun<SepaFixture>
{
protected:
    void SetUp() override
    {
        // This runs the common set-up including that of SepaFixture. The inserts below need its
        // open database, and they refer to client 1, which they do not create themselves.
        SarnowRun::SetUp();
        // Scheme 3 is marked as the standard one, scheme 4 has the id FB. School-year tests hand 3
        // to the import through nbsmanr; the holiday test sets nothing and still expects its
        // agreements under 4.
        ASSERT_TRUE(
            exec("INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Mittagsbetreuung', 'MB', 1), "
                 "(4, 'Ferienbetreuung', 'FB', 0)"));
        // The ids are a letter for the length of care and the number of days: 2 short days find K2
        // (102), 3 long days L3 (203), 4 extended days V4 (304). Counts without a type here, such
        // as 5 or 1 short days, give an agreement without positions, and the school-year test
        // relies on that. Adding K1 or K5 would change its expected positions.
        ASSERT_TRUE(
            exec("INSERT INTO beitrart (bartnr, bez, id) VALUES (102, 'kurz 2 Tage', 'K2'), "
                 "(201, 'lang 1 Tag', 'L1'), (203, 'lang 3 Tage', 'L3'), (304, 'verl. 4 Tage', 'V4'), "
                 "(900, 'Befreiung', 'BF')"));
        // The holiday day is charged per day: its quantity stands.
        ASSERT_TRUE(
            exec("INSERT INTO beitrart (bartnr, bez, id, multiple) VALUES (901, 'Ferientag', 'FB', 1)"));
        // The sub-client is found through einrichtng, which has to equal the school name in the
        // sheet. Its number 2 is what the bookings are expected to hold in mbnr.
        ASSERT_TRUE(exec("INSERT INTO sys.sysman (mannr, id, name, einrichtng, parentnr) VALUES "
                         "(2, 'K1-N', 'Mittagsbetreuung Nord', 'Grundschule Nord', 1)"));
        // The school's bez must match the sheet's school column too. Its number 5 reappears in the
        // column schule of the bookings.
        ASSERT_TRUE(
            exec("INSERT INTO schule (sunr, bez, name, mnr) VALUES (5, 'Grundschule Nord', 'GS Nord', 1)"));
    }
    QString protocolText(const diMBSarnow &imp)
    {
        // This reads the protocol as written to disk, so it makes sense only after an import has
        // run and filled clogfile. Tests that look at imp.protocol check the lines held in memory
        // instead; the two are compared separately on purpose where both matter.
        QFile f(imp.clogfile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << imp.clogfile.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

// The staff functions read no accounts: the client's tables and record are enough.
class SarnowStaffTest : public SarnowRun<ImportFixture>
{
};

// These rules need neither a client nor a database, so the test runs without a fixture. The
// imports below build on them: the street key decides whether two rows mean one child, and the day
// counts pick the fee types.
TEST(SarnowRules, BookingTextsDaysCategoriesAndMatchingKeys)
{
    // Parts with 0 days are left out. The last two parts are joined by "und" and an earlier one by
    // a comma, so 2, 3 and 1 days give "2x kurz, 3x lang und 1x verl." and 2, 3 and 0 give "2x
    // kurz und 3x lang". No days at all give an empty text.
    const struct
    {
        int k, l, v;
        const char *text;
    } texts[] = {{2, 3, 1, "2x kurz, 3x lang und 1x verl."},
                 {2, 3, 0, "2x kurz und 3x lang"},
                 {0, 1, 4, "1x lang und 4x verl."},
                 {0, 0, 5, "5x verl."},
                 {0, 0, 0, ""}};
    for (const auto &t : texts)
        EXPECT_EQ(sarnowBookingText(t.k, t.l, t.v), QString::fromUtf8(t.text));
    // Just the first digit counts, so "3 Tage" is 3 but "10" is 1, not 10. Number words and empty
    // cells are 0, which the import treats as no booking of that length.
    const QList<QPair<QString, int>> days = {{"3 Tage", 3}, {"10", 1}, {"0", 0}, {"drei", 0}, {"", 0}};
    for (const auto &[cell, n] : days)
        EXPECT_EQ(sarnowDays(cell), n) << cell.toStdString();
    // The category is recognised whatever the case of its letters and with further text behind it:
    // "kurz bis 14 Uhr" is 2. Unknown and empty cells give 0. These are the numbers later stored
    // in buzeitkat, as in the school-year test, where "Kurz" becomes 2 and "lang" becomes 3.
    const QList<QPair<QString, int>> cats = {
        {"Verlängert", 4}, {"LANG", 3}, {"kurz bis 14 Uhr", 2}, {"", 0}, {"Früh", 0}};
    for (const auto &[cell, n] : cats)
        EXPECT_EQ(sarnowCategory(cell), n) << cell.toStdString();
    // The key levels out case, hyphens, the abbreviation "Str." and the spelling of ß as SS.
    // Without that, the same household written in two ways would be stored twice.
    for (const char *s : {"Hauptstr. 5", "HAUPTSTRASSE 5", "Haupt-Str. 5"})
        EXPECT_EQ(getStreetStd(QString::fromUtf8(s)), getStreetStd(QStringLiteral("Hauptstraße 5"))) << s;
    // The house number belongs to the key, so neighbours in one street stay apart.
    EXPECT_NE(getStreetStd(QStringLiteral("Hauptstraße 7")), getStreetStd(QStringLiteral("Hauptstraße 5")));
    // Surnames compare by their name keys; an apostrophe stands for one lost letter.
    const struct
    {
        // The first text is the name as stored, the second the one from the sheet. An apostrophe
        // in the sheet must meet exactly one character: M'LLER fits Müller and Lea'Marie fits "Lea
        // Marie", while O'Neil does not fit ONeil, which has nothing in that place. Both names
        // must end together, so neither O'Nei nor O'Neill fits. Umlauts may be written out
        // (MUELLER), but ő is not the same as o.
        const char *stored, *given;
        bool same;
    } surnames[] = {
        {"O´Neil ", "O'Neil", true},      {"ONeil", "O'Neil", false},   {"o´neil", "O'NEIL", true},
        {"Müller", "M'LLER", true},       {"Müller", "MUELLER", true},  {"Straßer", "STRA'ER", true},
        {"Strasser", "STRAßER", true},    {"Yılmaz", "YILMAZ", true},   {"Yılmaz", "Y'LMAZ", true},
        {"Łukasz", "ŁUKASZ", true},       {"Győri", "GYŐRI", true},     {"Győri", "GYORI", false},
        {"O´Neil", "O'Nei", false},       {"O´Neil", "O'Neill", false}, {"Lea Marie", "Lea'Marie", true},
        {"Lea Marie", "LeaMarie", false},
    };
    for (const auto &c : surnames)
        EXPECT_EQ(sameSurname(QString::fromUtf8(c.stored), QString::fromUtf8(c.given)), c.same)
            << c.stored << " / " << c.given;
    // First names compare by the import converter's rule: a left-out second given name is
    // another person.
    EXPECT_TRUE(
        xBaseImportConverter::isSameVorname(QStringLiteral("Anna-Lena"), QStringLiteral("anna lena")));
    // A left-out second name makes a different child, which means a new record instead of a
    // continued one.
    EXPECT_FALSE(xBaseImportConverter::isSameVorname(QStringLiteral("Anna"), QStringLiteral("Anna Maria")));
    // A common beginning is not enough either: the names are compared as a whole.
    EXPECT_FALSE(xBaseImportConverter::isSameVorname(QStringLiteral("Anna"), QStringLiteral("Annabell")));

    // Entries are separated by commas and each is a date and a length joined by an underscore. The
    // third entry has no underscore and is dropped, and the blanks around the cell do not matter.
    const SarnowHolidayDays d = SarnowHolidayDays::parse(
        QStringLiteral(" 2025-08-04_kurz,2025-08-05_Kurz,ohne Unterstrich,2025-08-06_lang "));
    // Four entries went in and three count. This number later becomes the quantity charged for the
    // holiday days.
    EXPECT_EQ(d.days, 3);
    // The lengths are counted without regard to case, so "kurz" and "Kurz" make 2 together.
    EXPECT_EQ(d.summary, QStringLiteral("2 x kurz und 1 x lang"));
    // Unlike the summary, the list keeps the spelling of the cell. The days are separated by a
    // carriage return, and the same text is expected in the booking's remark.
    EXPECT_EQ(d.list, QStringLiteral("2025-08-04 kurz\r2025-08-05 Kurz\r2025-08-06 lang"));
    EXPECT_EQ(SarnowHolidayDays::parse(QStringLiteral("keine Tage")).days, 0);

    // The import for the older workbook works here with its default settings. A fee type number is
    // the base of the length plus the days: with the bases 1, 6 and 11, "2 x kurz" is 1 + 2 = 3,
    // "3 x lang" is 6 + 3 = 9 and "1 x verl" is 11 + 1 = 12. A missing count or an unknown length
    // gives 0, which stands for no fee type.
    diMBSarnowAlt alt;
    const QList<QPair<QString, qint64>> items = {
        {"2 x kurz", 3}, {"3 x lang", 9}, {"1 x verl", 12}, {"x kurz", 0}, {"2 x früh", 0}};
    for (const auto &[item, nr] : items)
        EXPECT_EQ(alt.getBArtNr(item), nr) << item.toStdString();
    // A month and year mean the last day of that month, and a year of two digits belongs to the
    // 2000s.
    EXPECT_EQ(diMBSarnowAlt::getEndDate(QStringLiteral("07/22")), QDate(2022, 7, 31));
    // A month of one digit and a year of four digits are accepted as well, and the leap year gives
    // the 29th.
    EXPECT_EQ(diMBSarnowAlt::getEndDate(QStringLiteral("2/2024")), QDate(2024, 2, 29));
    // There is no month 13, so the date is invalid instead of running over into the next year.
    EXPECT_FALSE(diMBSarnowAlt::getEndDate(QStringLiteral("13/22")).isValid());
    // A well-formed month can be refused too. The workbook test shows the effect: with "07/2020"
    // the agreement gets no end date, but the text is still kept in the child's remark.
    EXPECT_FALSE(diMBSarnowAlt::getEndDate(QStringLiteral("07/20")).isValid());
    // Without the slash the text is not taken apart.
    EXPECT_FALSE(diMBSarnowAlt::getEndDate(QStringLiteral("0722")).isValid());
}

// The Sarnow imports' entries of the system ini: missing, each has its default; written as an
// administrator writes them, each reaches its field (the schools one per sheet).
TEST(SarnowSettings, MissingEntriesGiveTheirDefaultsAndWrittenOnesTheirFields)
{
    // The ini file does not exist in this fresh folder until the first write below, so the first
    // half of the test reads entries that are missing.
    QTemporaryDir dir;
    xprofile sysini;
    sysini.cinifilename = dir.filePath(QStringLiteral("sys.ini"));
    SimpleContext ctx;
    ctx.setIni(IniScope::System, &sysini);
    ctx.setPath(Folder::Data, dir.filePath(QStringLiteral("daten")));
    // The scope is declared last and so destroyed first. It was given the address of ctx, and ctx
    // was given that of sysini; both must outlive it, so the order of these declarations matters.
    ScopedAppContext scope(&ctx);
    // The default period is the school year 2025/26. The import tests below take their period from
    // storedPeriod and expect 2025-09-01 and 2026-08-31 in the tables, so a new default has to be
    // carried through to them.
    EXPECT_EQ(diMBSarnow::storedPeriod(), qMakePair(QDate(2025, 9, 1), QDate(2026, 8, 31)));
    diMBSarnowAlt::Settings s = diMBSarnowAlt::storedSettings();
    EXPECT_EQ(s.folder, ctx.path(Folder::Data));
    EXPECT_EQ(s.file, QStringLiteral("MBSarnow.xlsx"));
    // Seven empty names are expected, not an empty list: the entries Schule1 to Schule7 have a
    // fixed place each, and a name left out must not move the following ones to another sheet.
    EXPECT_EQ(s.schools, QStringList(7, QString()));
    EXPECT_EQ(s.start, QDate(2021, 9, 1));
    // The five numbers are compared as one list, so a failure prints all of them together.
    EXPECT_EQ(QList<qint64>({s.shortBase, s.longBase, s.extendedBase, s.exemption, s.feeSchema}),
              QList<qint64>({1, 6, 11, 17, 1}));

    // ASSERT_TRUE may only stand in a function returning void, which this lambda is. When it fails
    // it leaves just the lambda, and the test goes on. Values are converted from UTF-8 because
    // they hold letters such as ő and Ł that Latin-1 does not have.
    const auto write = [&](const char *section, const char *key, const char *value) {
        ASSERT_TRUE(ini::writeValue(sysini.cinifilename, QString::fromLatin1(section),
                                    QString::fromLatin1(key), QString::fromUtf8(value)));
    };
    write("ImportMBSarnow", "Von", "01.01.2026");
    // A text that is no date counts as a missing entry, for this end of the period alone: Von
    // takes the written 2026-01-01 while Bis falls back to 2026-08-31.
    write("ImportMBSarnow", "Bis", "kein Datum");
    EXPECT_EQ(diMBSarnow::storedPeriod(), qMakePair(QDate(2026, 1, 1), QDate(2026, 8, 31)));
    const char *alt = "ImportMBSarnowAlt";
    write(alt, "Pfad", "/srv/sarnow");
    write(alt, "Datei", "Schüler ő.xlsx");
    // The first and the last school are written and the five between them left out, which shows
    // that an entry's number decides its place in the list.
    write(alt, "Schule1", "Grundschule Łąka");
    write(alt, "Schule7", "Mittelschule");
    write(alt, "Startdatum", "15.09.2022");
    write(alt, "BeitragsartKurz", "2");
    write(alt, "BeitragsartLang", "7");
    write(alt, "BeitragsartVerl", "12");
    write(alt, "BeitragsartBefreiung", "18");
    write(alt, "Beitragsschema", "0");
    // s holds the values read before the writes, so the settings have to be read again.
    s = diMBSarnowAlt::storedSettings();
    EXPECT_EQ(s.folder, QStringLiteral("/srv/sarnow"));
    EXPECT_EQ(s.file, QStringLiteral("Schüler ő.xlsx"));
    EXPECT_EQ(s.schools.first(), QStringLiteral("Grundschule Łąka"));
    EXPECT_EQ(s.schools.last(), QStringLiteral("Mittelschule"));
    EXPECT_EQ(s.start, QDate(2022, 9, 15));
    // A schema of 0 is none: the default stays.
    EXPECT_EQ(QList<qint64>({s.shortBase, s.longBase, s.extendedBase, s.exemption, s.feeSchema}),
              QList<qint64>({2, 7, 12, 18, 1}));
}

// The main path of the registrations, in two runs over one sheet. The first shows what is created,
// continued and refused, with the tables checked one by one; the second must find everything
// again. The numbers of the stored records (71, 72, 81, 91, 61) link the inserts with each other
// and come back in the expectations.
TEST_F(SarnowTest, SchoolYearRowsCreateContinueAndRefuseAndASecondRunChangesNothing)
{
    // Continued below: Mia (stored with another apostrophe, her mother a guardian with
    // debtor 4711) and Ida (an agreement of last year with finance number 5555).
    ASSERT_TRUE(
        exec("INSERT INTO kind (kindnr, name, vorname, strasse, plz, wohnort, telefon, austrdat, mnr) VALUES "
             "(71, 'O´Neil', 'Mia', 'HAUPTSTRASSE 7', '93047', 'Regensburg', '0941-99', '2026-07-31', 1), "
             "(72, 'Klein', 'Ida', 'Am Anger 2', '93049', 'Regensburg', '', '2027-07-31', 1)"));
    ASSERT_TRUE(exec(
        "INSERT INTO adressen (adrnr, name, vorname, fname, anrede, strasse, plz, extadrnr, erzber, mnr) "
        "VALUES (81, 'Berg', 'Sara', 'Berg Sara', 'Frau', 'Hauptstraße 7', '93047', 4711, 1, 1)"));
    ASSERT_TRUE(exec("INSERT INTO erzber (idnr, kindnr, adrnr, erzber, bezzukind, mnr) VALUES (91, 71, 81, "
                     "1, 'Mutter', 1)"));
    // The payer is address 81, but the new agreement expected for this child has no payer: only
    // the finance number 5555 is carried over from the earlier one.
    ASSERT_TRUE(exec("INSERT INTO bbeleg (bgnr, kindnr, btyp, bznr, bzfadnr, gueltigvon, bsmanr, mnr) VALUES "
                     "(61, 72, 'V', 81, 5555, '2024-09-01', 3, 1)"));
    const QString nord = QStringLiteral("Grundschule Nord");
    // Sheet rows 2 and 3 are siblings whose street and debtor number are spelled differently
    // (D-4700 and 4700) and who must still share one guardian. Row 4 has a payer of its own and an
    // exemption, rows 5 and 6 continue the stored children, row 7 repeats a name at another
    // street, row 8 is to be refused, and row 9 names no school. The order matters, because the
    // protocol counts sheet rows.
    writeSheet(file, {kColumns,
                      regRow({{"schule", nord},
                              {"name", "Huber"},
                              {"vorname", "Lena"},
                              {"anrede", "Frau"},
                              {"ename", "Huber"},
                              {"evorname", "Eva"},
                              {"strasse", "Hauptstraße 5"},
                              {"plz", "93047"},
                              {"ort", "Regensburg"},
                              {"tel", "0941-1"},
                              {"iban", "DE02 1203 0000 0002 0205 10"},
                              {"deb", "D-4700"},
                              {"kurz", "2"},
                              {"lang", "3 Tage"},
                              {"kat", "Kurz"},
                              {"klasse", "3a"}}),
                      regRow({{"schule", nord},
                              {"name", "Huber"},
                              {"vorname", "Max"},
                              {"anrede", "Frau"},
                              {"ename", "Huber"},
                              {"evorname", "Eva"},
                              {"strasse", "Haupt-Str. 5"},
                              {"plz", "93047"},
                              {"ort", "Regensburg"},
                              {"deb", "4700"},
                              {"lang", "1"},
                              {"verl", "4"},
                              {"kat", "lang"},
                              {"klasse", "1"}}),
                      regRow({{"schule", nord},
                              {"name", "Becker"},
                              {"vorname", "Tim"},
                              {"anrede", "Herr"},
                              {"ename", "Becker"},
                              {"evorname", "Paul"},
                              {"strasse", "Ringstraße 1"},
                              {"plz", "93051"},
                              {"ort", "Regensburg"},
                              {"bzanrede", "Frau"},
                              {"bzname", "Acker"},
                              {"bzvorname", "Anna"},
                              {"bzstrasse", "Weg 2"},
                              {"bzplz", "93053"},
                              {"bziban", "DE97120300000003030510"},
                              {"kurz", "2"},
                              {"befreit", "Sozialhilfe"}}),
                      regRow({{"schule", nord},
                              {"name", "O'Neil"},
                              {"vorname", "Mia"},
                              {"anrede", "Frau"},
                              {"ename", "Berg"},
                              {"evorname", "Sara"},
                              {"strasse", "Hauptstr. 7"},
                              {"plz", "93047"},
                              {"iban", "DE89 5001 0517 0001 2345 67"},
                              {"deb", "4712"},
                              {"kurz", "5"}}),
                      regRow({{"schule", nord},
                              {"name", "Klein"},
                              {"vorname", "Ida"},
                              {"strasse", "Am Anger 2"},
                              {"plz", "93049"},
                              {"kurz", "1"}}),
                      regRow({{"schule", nord},
                              {"name", "Huber"},
                              {"vorname", "Lena"},
                              {"strasse", "Lindenweg 1"},
                              {"plz", "93047"},
                              {"kurz", "1"}}),
                      regRow({{"schule", nord},
                              {"name", QString(40, u'X')},
                              {"vorname", "Zu"},
                              {"strasse", "Weg 1"},
                              {"plz", "93047"}}),
                      regRow({{"name", "Nach"}, {"vorname", "Ende"}})});
    diMBSarnow imp;
    imp.lsilent = true;
    imp.limportferienbuchungen = false;
    // The period has to be set before the import. Its start becomes the registration date and the
    // start of the groups, its end the leaving date and the end of the agreements.
    std::tie(imp.dab, imp.dbis) = diMBSarnow::storedPeriod();
    imp.nbsmanr = 3;
    ASSERT_TRUE(imp.importFile(file));
    // Seven rows are read, sheet rows 2 to 8. They divide into 4 created, 2 continued and 1
    // refused; the 6 children in the closing message are the created and the continued ones
    // together.
    EXPECT_EQ(imp.protocol.read, 7);
    EXPECT_EQ(imp.protocol.created, 4);
    EXPECT_EQ(imp.protocol.updated, 2);
    EXPECT_EQ(imp.protocol.refused, 1);
    EXPECT_EQ(imp.lookups, 2) << "client area and school looked up once for the rows of one school";
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("6 Kinder importiert")))
        << prompter.messages().join(u'\n').toStdString();
    const QString log = protocolText(imp);
    // The sign at the front tells the outcome: + for created, - for found, ? for something the row
    // leaves open and ! for a refused row. A leading dot marks the lines that belong to the child
    // above. The refused row is number 8 because the header is row 1. The continued child appears
    // with the sheet's spelling, O'Neil, although the table keeps the stored O´Neil.
    for (const char *line :
         {"+ Kind Huber Lena neu angelegt", ". + Bezugsperson Huber Eva neu angelegt",
          ". - Adresse der Bezugsperson Huber Eva vorhanden", ". + Beitragszahler Acker Anna neu angelegt",
          "- Kind O'Neil Mia fortgeführt", ". - Bezugsperson Berg Sara vorhanden",
          "    Debitorennummer geändert von 4711 auf 4712.", ". ? Keine Finanzadressnummer angegeben",
          "! Zeile 8: Kind XXXXXXXXXX", "Es wurden 6 Kinder importiert!"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Nach"))) << "the rows end at the first row without a school";

    // Children: the second Lena at another street is a child of her own; Mia keeps her
    // phone and leaves at the period end, Ida's later leaving date stays.
    EXPECT_EQ(
        rows("SELECT name, vorname, trim(strasse), telefon, anmdat, austrdat FROM kind "
             "ORDER BY name, vorname, strasse"),
        QStringList({"Becker|Tim|Ringstraße 1||2025-09-01|2026-08-31",
                     "Huber|Lena|Hauptstraße 5|0941-1|2025-09-01|2026-08-31",
                     "Huber|Lena|Lindenweg 1||2025-09-01|2026-08-31",
                     "Huber|Max|Haupt-Str. 5||2025-09-01|2026-08-31", "Klein|Ida|Am Anger 2|||2027-07-31",
                     "O´Neil|Mia|Hauptstr. 7|0941-99||2026-08-31"}));
    // Addresses: one Eva for both children (her IBAN as created, without blanks, with the
    // bank's BIC and name), "Herr" stored as "Herrn", Sara's IBAN updated as written.
    EXPECT_EQ(rows("SELECT name, vorname, anrede, iban, bic, bankname, extadrnr FROM adressen ORDER BY name"),
              QStringList({"Acker|Anna|Frau|DE97120300000003030510|BYLADEM1001|DKB|0",
                           "Becker|Paul|Herrn||||0", "Berg|Sara|Frau|DE89 5001 0517 0001 2345 67|||4712",
                           "Huber|Eva|Frau|DE02120300000002020510|BYLADEM1001|DKB|4700"}));
    // The relation follows the salutation: "Frau" gives Mutter and "Herr" gives Vater. The
    // separate payer is linked to the child in the same way and so becomes Mutter as well. Ida and
    // the second Lena have no row here, as the sheet names no guardian for them.
    EXPECT_EQ(
        rows("SELECT k.vorname, a.vorname, e.bezzukind FROM erzber e JOIN kind k ON k.kindnr = e.kindnr "
             "JOIN adressen a ON a.adrnr = e.adrnr ORDER BY k.vorname, a.vorname"),
        QStringList(
            {"Lena|Eva|Mutter", "Max|Eva|Mutter", "Mia|Sara|Mutter", "Tim|Anna|Mutter", "Tim|Paul|Vater"}));
    // Bookings and agreements: the text and positions follow the day columns; an exemption
    // gives BF alone; the payer of its own pays for Tim; Ida's finance number comes from
    // her agreement of last year.
    EXPECT_EQ(rows("SELECT k.vorname, b.bez, b.buzeitkat, b.zkmanu, b.mbnr, b.schule, b.klassebez, b.klasse, "
                   "b.schulkind FROM belegung b JOIN kind k ON k.kindnr = b.kindnr ORDER BY b.idnr"),
              QStringList({"Lena|2x kurz und 3x lang|2|1|2|5|3|3|1", "Max|1x lang und 4x verl.|3|1|2|5|1|1|1",
                           "Tim|2x kurz|0|1|2|5||0|1", "Mia|5x kurz|0|1|2|5||0|1", "Ida|1x kurz|0|1|2|5||0|1",
                           "Lena|1x kurz|0|1|2|5||0|1"}));
    // Agreement 61 is the one inserted above and is left out. The join to the addresses is a left
    // join, because two agreements have no payer and would otherwise vanish from the list. Tim's
    // finance number is 0, as his row gives no debtor number.
    EXPECT_EQ(
        rows("SELECT k.vorname, a.vorname, b.bzfadnr, b.bzzahlart, b.bsmanr, b.gueltigbis FROM bbeleg b "
             "JOIN kind k ON k.kindnr = b.kindnr LEFT JOIN adressen a ON a.adrnr = b.bznr WHERE b.bgnr <> 61 "
             "ORDER BY b.bgnr"),
        QStringList({"Lena|Eva|4700|L|3|2026-08-31", "Max|Eva|4700|L|3|2026-08-31",
                     "Tim|Anna|0|L|3|2026-08-31", "Mia|Sara|4712|L|3|2026-08-31", "Ida||5555|L|3|2026-08-31",
                     "Lena||0|L|3|2026-08-31"}));
    // Agreements without positions drop out through the inner join: 5 short days and 1 short day
    // have no fee type in the set-up. For the others the days lie in the type, so the quantity
    // stays 1. The exempt child gets neither K2 nor a charge by days but the single type 900 with
    // the reason in its text.
    EXPECT_EQ(rows("SELECT k.vorname, p.lfdnr, p.bartnr, p.menge, trim(p.text) FROM bpos p JOIN bbeleg b ON "
                   "b.bgnr = p.parentnr JOIN kind k ON k.kindnr = b.kindnr ORDER BY b.bgnr, p.lfdnr"),
              QStringList({"Lena|1|102|1.0000|kurz 2 Tage", "Lena|2|203|1.0000|lang 3 Tage",
                           "Max|1|201|1.0000|lang 1 Tag", "Max|2|304|1.0000|verl. 4 Tage",
                           "Tim|1|900|1.0000|Beitragsbefreit Sozialhilfe"}));
    // Six entries for six imported children: each has joined the group named after the school at
    // the start of the period, the continued ones included.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gruki g JOIN gruppe r ON r.grunr = g.grunr WHERE trim(r.bez) = "
                    "'Grundschule Nord' AND g.typ = '1' AND g.gkvon = '2025-09-01'"),
              6);

    // The same sheet again: every child is continued and nothing is added.
    const char *tables[] = {"kind", "adressen", "erzber", "gruki", "belegung", "bbeleg", "bpos"};
    // The counts are taken just before the second run and compared by position with the table
    // names afterwards.
    QList<qint64> before;
    for (const char *t : tables)
        before << count((QByteArray("SELECT COUNT(*) FROM ") + t).constData());
    // A new object is used, so nothing remembered from the first run can help: the children must
    // be found again through the database.
    diMBSarnow again;
    again.lsilent = true;
    std::tie(again.dab, again.dbis) = diMBSarnow::storedPeriod();
    again.nbsmanr = 3;
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.created, 0);
    // The 4 children created before and the 2 continued ones are now all continued, and the long
    // surname is refused again.
    EXPECT_EQ(again.protocol.updated, 6);
    EXPECT_EQ(again.protocol.refused, 1);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(count((QByteArray("SELECT COUNT(*) FROM ") + tables[i]).constData()), before[i])
            << tables[i];
    EXPECT_TRUE(protocolText(again).contains(QStringLiteral(". - Buchung ab 01.09.2025 vorhanden")));
}

// In the first row the payer's columns repeat the applicant, which must not lead to two addresses.
// In the second the salutation is "Familie", from which no relation to the child can be told.
TEST_F(SarnowTest, PayerWhoIsTheApplicantIsOneAddressAndASheetWithoutTheKeyColumnsIsRefused)
{
    writeSheet(file, {kColumns,
                      regRow({{"schule", "Grundschule Nord"},
                              {"name", "Huber"},
                              {"vorname", "Lena"},
                              {"anrede", "Frau"},
                              {"ename", "Huber"},
                              {"evorname", "Eva"},
                              {"strasse", "Weg 1"},
                              {"plz", "93047"},
                              {"tel", "0941-1"},
                              {"deb", "4700"},
                              {"bzanrede", "Frau"},
                              {"bzname", "Huber"},
                              {"bzvorname", "Eva"},
                              {"bzstrasse", "Weg 1"},
                              {"bzplz", "93047"},
                              {"bziban", "DE02 1203 0000 0002 0205 10"},
                              {"kurz", "2"}}),
                      regRow({{"schule", "Grundschule Nord"},
                              {"name", "Klein"},
                              {"vorname", "Ida"},
                              {"anrede", "Familie"},
                              {"ename", "Klein"},
                              {"evorname", "Uwe"},
                              {"strasse", "Weg 3"},
                              {"plz", "93047"},
                              {"kurz", "1"}})});
    diMBSarnow imp;
    imp.lsilent = true;
    std::tie(imp.dab, imp.dbis) = diMBSarnow::storedPeriod();
    imp.nbsmanr = 3;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 2);
    const QString log = protocolText(imp);
    // The payer is handled before the guardian: the address is new in the payer's line and already
    // there in the guardian's. Reversed steps would swap these two lines.
    EXPECT_TRUE(log.contains(QStringLiteral(". + Beitragszahler Huber Eva neu angelegt")));
    EXPECT_TRUE(log.contains(QStringLiteral(". - Bezugsperson Huber Eva vorhanden")));
    // The payer's columns made the address, the applicant's completed it.
    EXPECT_EQ(rows("SELECT name, vorname, telefon, iban, bic, extadrnr FROM adressen ORDER BY name"),
              QStringList({"Huber|Eva|0941-1|DE02120300000002020510|BYLADEM1001|4700", "Klein|Uwe||||0"}));
    // The last column compares the payer of the agreement with the linked guardian and prints 1
    // when they are the same address. For "Familie" the link is made all the same, with an empty
    // relation.
    EXPECT_EQ(rows("SELECT k.vorname, e.bezzukind, b.bznr = e.adrnr FROM erzber e JOIN kind k ON k.kindnr = "
                   "e.kindnr JOIN bbeleg b ON b.kindnr = k.kindnr ORDER BY k.vorname"),
              QStringList({"Ida||1", "Lena|Mutter|1"}));

    // This sheet has just the school and the child's name. Compare the later test in which title
    // and exemption are missing: those are read as empty, whereas without the columns needed for
    // matching the whole file is turned down.
    const QString other = dir.path() + QStringLiteral("/Andere.xlsx");
    writeSheet(other, {{"NAME DER GRUNDSCHULE", "KIND NACHNAME", "KIND VORNAME"},
                       {"Grundschule Nord", "Ott", "Ole"}});
    // The expected message has to be queued before the call. The empty pending list at the end
    // proves that it was really shown.
    prompter.expectMessage(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
    EXPECT_FALSE(imp.importFile(other));
    EXPECT_EQ(count("SELECT COUNT(*) FROM kind WHERE name = 'Ott'"), 0);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

// The child's agreements, the fee types, the child's groups, the schools or the child's bookings
// that cannot be read are none: the row is refused with that reason once, and no agreement,
// group or booking is written twice, no agreement without its positions and no booking without
// its school.
TEST_F(SarnowTest, UnreadAgreementsFeeTypesOrGroupsRefuseTheRow)
{
    struct Case
    {
        // The first two name the column that is made unreadable, the third the reason the protocol
        // must give for it.
        const char *table, *column, *reason;
    };
    const Case cases[] = {
        {"bbeleg", "bsmanr", "Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden"},
        {"beitrart", "id", "Die Beitragsarten konnten nicht gelesen werden"},
        {"gruki", "gkvon", "Die Gruppenzuordnungen des Kindes konnten nicht gelesen werden"},
        {"schule", "bez", "Die Schulen des Mandanten konnten nicht gelesen werden"},
        {"belegung", "belvon", "Die Buchungen des Kindes konnten nicht gelesen werden"},
    };
    // One sheet serves all the cases. That works because no case leaves anything behind; if one
    // stored the child, the next would take the path of a continued child.
    writeSheet(file, {kColumns, regRow({{"schule", "Grundschule Nord"},
                                        {"name", "Huber"},
                                        {"vorname", "Lena"},
                                        {"anrede", "Frau"},
                                        {"ename", "Huber"},
                                        {"evorname", "Eva"},
                                        {"strasse", "Weg 1"},
                                        {"plz", "93047"},
                                        {"kurz", "2"}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        diMBSarnow imp;
        imp.lsilent = true;
        std::tie(imp.dab, imp.dbis) = diMBSarnow::storedPeriod();
        imp.nbsmanr = 3;
        // The prompter keeps the messages of all cases, so the number shown so far is noted, and
        // only those after it are compared.
        const qsizetype shown = prompter.messages().size();
        {
            // The column is unreadable just within these braces. The counts below read tables of
            // the same database, bbeleg among them, and need it readable again.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            // A refused row does not make the run fail: importFile still returns true, and the
            // refusal shows in the protocol alone.
            EXPECT_TRUE(imp.importFile(file));
        }
        EXPECT_EQ(imp.protocol.refused, 1);
        // (A fee type lookup of the run's own that broke off as well stops its commit.)
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Zeile 2")),
                  QStringList{QStringLiteral("! Zeile 2: Kind Huber Lena nicht importiert: ") +
                              QString::fromUtf8(c.reason)});
        EXPECT_EQ(count("SELECT COUNT(*) FROM bbeleg"), 0);
        // The child must be gone as well. A row refused while its agreement or group is being made
        // may not leave a half-finished child behind.
        EXPECT_EQ(count("SELECT COUNT(*) FROM kind"), 0);
        EXPECT_EQ(prompter.messages().mid(shown), QStringList{QStringLiteral("0 Kinder importiert")});
    }
}

// Stored children, guardians or addresses that cannot be read are none to make or link anew:
// the row is refused with that reason once, and no child, address or link is written twice,
// nor a link without the guardian's relation to the child.
TEST_F(SarnowTest, UnreadStoredChildrenGuardiansOrAddressesRefuseTheRow)
{
    // The children share surname, guardian and address, so the second child's mother can be found
    // among the stored addresses. The Turkish letters also take the name matching past plain
    // ASCII.
    const auto row = [](const char *vorname) {
        return regRow({{"schule", "Grundschule Nord"},
                       {"name", "Yılmaz"},
                       {"vorname", QString::fromUtf8(vorname)},
                       {"anrede", "Frau"},
                       {"ename", "Yılmaz"},
                       {"evorname", "Şule"},
                       {"strasse", "Weg 1"},
                       {"plz", "93047"},
                       {"kurz", "2"}});
    };
    // The lambda returns a value, so it has to use EXPECT_TRUE; ASSERT_TRUE needs a function
    // returning void. The protocol is copied out because the import object ends with the call.
    const auto import = [this] {
        diMBSarnow imp;
        imp.lsilent = true;
        std::tie(imp.dab, imp.dbis) = diMBSarnow::storedPeriod();
        imp.nbsmanr = 3;
        EXPECT_TRUE(imp.importFile(file));
        return imp.protocol;
    };
    // Ayşe and her mother stand from a first run; her brother Emre is new, and his mother is
    // found by her address.
    writeSheet(file, {kColumns, row("Ayşe")});
    ASSERT_EQ(import().created, 1);
    // The four counts are put into one string, so a single comparison shows whether a child,
    // address, link or agreement was added.
    const char *stored =
        "SELECT (SELECT count(*) FROM kind) || '|' || (SELECT count(*) FROM adressen) || '|' || "
        "(SELECT count(*) FROM erzber) || '|' || (SELECT count(*) FROM bbeleg)";
    // The state after the first run is taken as it is, without fixed numbers, and each case has to
    // leave it unchanged.
    const QStringList was = rows(stored);
    struct Case
    {
        // The child decides which path the import takes. Ayşe is stored, so her record and her
        // guardians are read; Emre is new, so his mother is searched for among the addresses.
        const char *table, *column, *child, *reason;
        // Says which reads of the column fail. Empty braces keep the helper's defaults, while the
        // last case lets one read pass and refuses the next, to reach a later step of the same
        // row.
        ColumnReads reads;
    };
    const Case cases[] = {
        {"kind", "strasse", "Ayşe", "Die gespeicherten Kinder konnten nicht gelesen werden", {}},
        {"erzber", "adrnr", "Ayşe", "Die Bezugspersonen des Kindes konnten nicht gelesen werden", {}},
        {"adressen", "strasse", "Emre", "Die gespeicherten Adressen konnten nicht gelesen werden", {}},
        // The mother's record is read, then her salutation for Emre's link is refused.
        {"adressen",
         "anrede",
         "Emre",
         "Die gespeicherten Adressen konnten nicht gelesen werden",
         {.letThrough = 1, .refused = 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        writeSheet(file, {kColumns, row(c.child)});
        const qsizetype shown = prompter.messages().size();
        // The protocol is declared outside the braces so that it can be checked after the column
        // is readable again. The value given here is replaced by that of the import.
        ImportProtocol protocol{ImportNoun::kinder()};
        {
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column, c.reads);
            protocol = import();
            // Without this check a case could appear to pass although the import never touched the
            // column. It has to stand inside the braces, while the helper still exists.
            EXPECT_GT(refused.refusals(), 0);
        }
        EXPECT_EQ(protocol.refused, 1);
        // (The run's reads that broke off stop its commit as well.)
        EXPECT_EQ(protocol.lines.filter(QStringLiteral("Zeile 2")),
                  QStringList{QStringLiteral("! Zeile 2: Kind Yılmaz %1 nicht importiert: %2")
                                  .arg(QString::fromUtf8(c.child), QString::fromUtf8(c.reason))});
        EXPECT_EQ(rows(stored), was);
        EXPECT_EQ(prompter.messages().mid(shown), QStringList{QStringLiteral("0 Kinder importiert")});
    }
}

// Schemas that cannot be read give no agreement a schema: the sheet's rows are passed over with
// that reason once in the protocol, with no box of the reader's, and nothing is written.
TEST_F(SarnowTest, UnreadSchemasImportNoRowOfTheSchoolYearOrTheHolidays)
{
    // The one row suits both entries: the school year takes its short days, the holidays take the
    // booked days in the last column.
    writeSheet(file, {kColumns, regRow({{"schule", "Grundschule Nord"},
                                        {"name", "Kowalczyk"},
                                        {"vorname", "Łucja"},
                                        {"ename", "Kowalczyk"},
                                        {"evorname", "Małgorzata"},
                                        {"strasse", "Weg 1"},
                                        {"plz", "93047"},
                                        {"kurz", "2"},
                                        {"tage", "2025-08-04_kurz"}})});
    const struct
    {
        const char *entry;
        // Lambdas without captures convert to this plain function pointer. The import is handed in
        // by reference, so that its protocol can be checked after the call.
        void (*import)(diMBSarnow &);
    } cases[] = {
        {"school year", [](diMBSarnow &imp) { imp.importMB(); }},
        {"holidays",
         [](diMBSarnow &imp) {
             // This takes the place of the dialog for the holiday period. The answer is one string
             // of first day, last day and name, separated by '#'.
             imp.selectFerienZeitraum = [](const QString &) {
                 return QStringLiteral("04.08.2025#29.08.2025#SF25");
             };
             EXPECT_TRUE(imp.importFB());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // Both entries ask for the file themselves, unlike importFile, which is given the path.
        // The answer must be waiting before they are called.
        prompter.expectOpenFile(file);
        diMBSarnow imp;
        imp.lsilent = true;
        const qsizetype shown = prompter.messages().size();
        {
            UnreadableColumn refused(currentSession()->sqlite().handle(), "beitrsma", "standard");
            c.import(imp);
            EXPECT_GT(refused.refusals(), 0);
        }
        // The whole list of lines is compared, not a filtered part. So no line about the row may
        // appear either: the run stops before it looks at the rows.
        EXPECT_EQ(
            imp.protocol.lines,
            QStringList{QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden.")});
        EXPECT_EQ(count("SELECT COUNT(*) FROM bbeleg"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM kind"), 0);
        EXPECT_EQ(prompter.messages().mid(shown), QStringList{QStringLiteral("0 Kinder importiert")});
        EXPECT_TRUE(prompter.pending().isEmpty());
    }
}

// The first child has three booked days, the second the text "keine". Between them they show which
// records depend on booked days and which are made for every registered child.
TEST_F(SarnowTest, HolidayDaysAreBookedAndChargedAndACancelledDialogImportsNothing)
{
    writeSheet(file, {kColumns,
                      regRow({{"schule", "Grundschule Nord"},
                              {"name", "Huber"},
                              {"vorname", "Lena"},
                              {"ename", "Huber"},
                              {"evorname", "Eva"},
                              {"strasse", "Hauptstraße 5"},
                              {"plz", "93047"},
                              {"deb", "4700"},
                              {"kat", "kurz"},
                              {"klasse", "2b"},
                              {"tage", "2025-08-04_kurz,2025-08-05_kurz,2025-08-06_lang"}}),
                      regRow({{"schule", "Grundschule Nord"},
                              {"name", "Huber"},
                              {"vorname", "Max"},
                              {"ename", "Huber"},
                              {"evorname", "Eva"},
                              {"strasse", "Hauptstraße 5"},
                              {"plz", "93047"},
                              {"deb", "4700"},
                              {"tage", "keine"}})});
    // The file answer is queued once, although two runs follow. The period is asked for before the
    // file, so the cancelled run ends without using the answer, and the next run still finds it.
    prompter.expectOpenFile(file);
    diMBSarnow cancelled;
    cancelled.lsilent = true;
    // An empty answer means the dialog was cancelled; the run then returns false and writes
    // nothing.
    cancelled.selectFerienZeitraum = [](const QString &) { return QString(); };
    EXPECT_FALSE(cancelled.importFB());
    EXPECT_EQ(count("SELECT COUNT(*) FROM kind"), 0);

    diMBSarnow imp;
    imp.lsilent = true;
    QString proposed;
    // The lambda notes the id with which the import asks, to show that it suggests "SF" for the
    // period.
    imp.selectFerienZeitraum = [&proposed](const QString &id) {
        proposed = id;
        return QStringLiteral("04.08.2025#29.08.2025#SF25");
    };
    EXPECT_TRUE(imp.importFB());
    EXPECT_EQ(proposed, QStringLiteral("SF"));
    EXPECT_EQ(imp.protocol.created, 2);
    // The second child has no booked day and so no booking. For the first, the name of the period
    // and the summary form the description, the 3 days go into butage and the list into the
    // remark. The dates are those of the chosen period, not of the first and last booked day, and
    // the class "2b" is stored as 2.
    EXPECT_EQ(
        rows("SELECT k.vorname, b.art, b.bez, b.btmode, b.butage, b.bemerk, b.belvon, b.belbis, b.klassebez "
             "FROM belegung b JOIN kind k ON k.kindnr = b.kindnr"),
        QStringList({"Lena|K|SF25 2 x kurz und 1 x lang|M|3|2025-08-04 kurz\r2025-08-05 kurz\r2025-08-06 "
                     "lang|2025-08-04|2025-08-29|2"}));
    // The type 901 is charged per day, so the quantity is the number of days: 3 for the first
    // child and 0 for the second, who gets an agreement and a position nevertheless.
    EXPECT_EQ(rows("SELECT k.vorname, b.bsmanr, b.bzfadnr, p.bartnr, p.menge FROM bbeleg b JOIN kind k ON "
                   "k.kindnr = b.kindnr LEFT JOIN bpos p ON p.parentnr = b.bgnr ORDER BY b.bgnr"),
              QStringList({"Lena|4|4700|901|3.0000", "Max|4|4700|901|0.0000"}));
    // Holiday days put no child into a group, unlike the registrations for the school year.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gruki"), 0);

    // The same days again book nothing twice.
    prompter.expectOpenFile(file);
    diMBSarnow again;
    again.lsilent = true;
    again.selectFerienZeitraum = [](const QString &) { return QStringLiteral("04.08.2025#29.08.2025#SF25"); };
    EXPECT_TRUE(again.importFB());
    // Both children are continued, the one without days included; the counts of bookings and
    // agreements stay at 1 and 2.
    EXPECT_EQ(again.protocol.updated, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM belegung"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bbeleg"), 2);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(SarnowStaffTest, StaffFunctionsAreAddedByStaffIdAndDesignation)
{
    // "Ersthelfer" is stored twice on purpose, as 1 and 3, to show which of the two is taken.
    ASSERT_TRUE(exec("INSERT INTO funktion (funr, bez) VALUES (1, 'Ersthelfer'), (2, 'Brandschutz'), "
                     "(3, 'Ersthelfer')"));
    ASSERT_TRUE(
        exec("INSERT INTO adressen (adrnr, name, vorname, fname, mitarb, mnr) VALUES (50, 'Maier', 'Ute', "
             "'Maier Ute', 1, 1)"));
    // The sheet's ID column is matched with mabid, here 7, and not with the address number 50,
    // which is what the created entries hold.
    ASSERT_TRUE(exec("INSERT INTO mitarb (adrnr, mabid, mnr) VALUES (50, 7, 1)"));
    // Sheet row 3 has other case and a trailing blank in its designation and no dates, which is
    // allowed. Row 4 has an unknown ID. Row 5 has a start date that is no date, and that refuses
    // the row, whereas an empty cell does not.
    writeSheet(file, {{"MABNAME", "ID", "ART", "FUNKTION", "SEIT", "BIS", "ANMERKUNG"},
                      {"Maier", "7", "Ersthelfer", "Kurs DRK", "01.02.2025", "31.01.2027", "alle zwei Jahre"},
                      {"Maier", "7", "BRANDSCHUTZ ", "Unterweisung", "", "", ""},
                      {"Unbekannt", "99", "Ersthelfer", "", "", "", ""},
                      {"Maier", "7", "Brandschutz", "", "kein Datum", "", ""}});
    diMBSarnow imp;
    imp.lsilent = true;
    ASSERT_TRUE(imp.importMabFunFile(file));
    EXPECT_EQ(imp.protocol.read, 4);
    // Of the four rows, 2 and 3 are created and 4 and 5 refused.
    EXPECT_EQ(imp.protocol.created, 2);
    EXPECT_EQ(imp.protocol.refused, 2);
    EXPECT_TRUE(imp.protocol.lines.join(u'\n').contains(
        QStringLiteral("Zeile 4: Funktion von Unbekannt nicht "
                       "importiert: kein Mitarbeiter mit der ID '99'")))
        << imp.protocol.lines.join(u'\n').toStdString();
    // The last function type of a designation wins; another case or blanks find it too.
    EXPECT_EQ(rows("SELECT adrnr, funr, betreff, fuvon, fubis, bemerk FROM mabfun ORDER BY mfnr"),
              QStringList({"50|3|Kurs DRK|2025-02-01|2027-01-31|alle zwei Jahre", "50|2|Unterweisung|||"}));
    // The staff import does not look for entries already there: the same two good rows are added
    // again, which makes 4. Running it twice over one file doubles the functions, unlike the
    // registrations.
    ASSERT_TRUE(imp.importMabFunFile(file));
    EXPECT_EQ(count("SELECT COUNT(*) FROM mabfun"), 4) << "each run adds its entries";

    // Without ART and the date columns the sheet is turned down as a whole. A lacking remark
    // column alone is accepted, as a later test shows.
    writeSheet(file, {{"MABNAME", "ID", "FUNKTION"}, {"Maier", "7", "x"}});
    prompter.expectMessage(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
    EXPECT_FALSE(imp.importMabFunFile(file));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

// Function types that cannot be read are no types missing: the run imports no row with
// none of them, names no function as not there and says once, in its protocol, why.
TEST_F(SarnowStaffTest, UnreadFunctionTypesImportNoRow)
{
    ASSERT_TRUE(exec("INSERT INTO funktion (funr, bez) VALUES (1, 'Ersthelfer')"));
    ASSERT_TRUE(
        exec("INSERT INTO adressen (adrnr, name, vorname, fname, mitarb, mnr) VALUES (50, 'Maier', 'Ute', "
             "'Maier Ute', 1, 1)"));
    ASSERT_TRUE(exec("INSERT INTO mitarb (adrnr, mabid, mnr) VALUES (50, 7, 1)"));
    writeSheet(file, {{"MABNAME", "ID", "ART", "FUNKTION", "SEIT", "BIS", "ANMERKUNG"},
                      {"Maier", "7", "Ersthelfer", "Kurs DRK", "01.02.2025", "31.01.2027", ""}});
    diMBSarnow imp;
    imp.lsilent = true;
    const qsizetype shown = prompter.messages().size();
    // The value starts as true, so the expected false can only come from the import.
    bool ok = true;
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "funktion", "bez");
        ok = imp.importMabFunFile(file);
    }
    // Here the run itself fails, because without the function types no row can be judged. In the
    // test below the staff cannot be read, and there the run returns true and refuses the row.
    EXPECT_FALSE(ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mabfun"), 0);
    EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("nicht gelesen")),
              QStringList{QStringLiteral(
                  "Die Funktionen konnten nicht gelesen werden: es wurde nichts importiert.")});
    // The reader shows nothing: the run's closing box counts what it imported.
    EXPECT_EQ(prompter.messages().mid(shown), QStringList{QStringLiteral("0 Kinder importiert")});
}

// Staff that cannot be read are no staff missing: the row is refused with that reason once,
// not as one of an unknown id, and no function is written.
TEST_F(SarnowStaffTest, UnreadStaffRefuseTheRowWithThatReason)
{
    ASSERT_TRUE(exec("INSERT INTO funktion (funr, bez) VALUES (1, 'Ersthelfer')"));
    ASSERT_TRUE(
        exec("INSERT INTO adressen (adrnr, name, vorname, fname, mitarb, mnr) VALUES (50, 'Maier', 'Ute', "
             "'Maier Ute', 1, 1)"));
    ASSERT_TRUE(exec("INSERT INTO mitarb (adrnr, mabid, mnr) VALUES (50, 7, 1)"));
    writeSheet(file, {{"MABNAME", "ID", "ART", "FUNKTION", "SEIT", "BIS", "ANMERKUNG"},
                      {"Maier", "7", "Ersthelfer", "Kurs DRK", "01.02.2025", "31.01.2027", ""}});
    diMBSarnow imp;
    imp.lsilent = true;
    // Messages from before the run are not to be compared, so their number is noted first.
    const qsizetype shown = prompter.messages().size();
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "mitarb", "mabid");
        EXPECT_TRUE(imp.importMabFunFile(file));
    }
    EXPECT_EQ(imp.protocol.refused, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mabfun"), 0);
    EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Zeile 2")),
              QStringList{QStringLiteral("! Zeile 2: Funktion von Maier nicht importiert: die Mitarbeiter "
                                         "konnten nicht gelesen werden")});
    EXPECT_EQ(prompter.messages().mid(shown), QStringList{QStringLiteral("0 Kinder importiert")});
}

// The rows with the columns left dropped from the header and every row.
QList<QStringList> withoutColumns(const QList<QStringList> &rows, const QStringList &left)
{
    // The first row must be the header: the headings are looked up there for all the rows, itself
    // included. The rows may not be longer than the header. What remains closes up, so the cells
    // still stand under their own headings.
    QList<QStringList> out;
    for (const QStringList &row : rows) {
        QStringList kept;
        for (int i = 0; i < row.size(); ++i)
            if (!left.contains(rows.first().at(i)))
                kept << row.at(i);
        out << kept;
    }
    return out;
}

TEST_F(SarnowTest, AColumnTheSheetLacksIsToldOnceAndReadsAsEmpty)
{
    // The whole sheet names no lack; a sheet without the title and the exemption is taken
    // as if both were empty, and the protocol and its page name both once.
    const struct
    {
        QStringList left;
        const char *vorname;
        // A null pointer means that the protocol must not speak of missing columns.
        const char *line;
    } cases[] = {
        {{}, "Lena", nullptr},
        {{"ANTRAGSTELLER TITEL", "BEFREIUNG"},
         "Łucja",
         "Der Datei fehlen die Spalten ANTRAGSTELLER TITEL, BEFREIUNG; sie werden leer gelesen."},
    };
    for (const auto &c : cases) {
        // The two cases use different first names. With the same name the second run would
        // continue the child, and the expected count of 1 created would not hold.
        writeSheet(file, withoutColumns({kColumns, regRow({{"schule", "Grundschule Nord"},
                                                           {"name", "Huber"},
                                                           {"vorname", QString::fromUtf8(c.vorname)},
                                                           {"ename", "Huber"},
                                                           {"evorname", "Eva"},
                                                           {"strasse", "Weg 1"},
                                                           {"plz", "93047"},
                                                           {"kurz", "2"}})},
                                        c.left));
        diMBSarnow imp;
        imp.lsilent = true;
        std::tie(imp.dab, imp.dbis) = diMBSarnow::storedPeriod();
        imp.nbsmanr = 3;
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.protocol.created, 1) << imp.protocol.text().toStdString();
        const QStringList told = imp.protocol.lines.filter(QStringLiteral("Der Datei"));
        EXPECT_EQ(told, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
        // The search text stops at "fehl" so that it covers both "fehlt" for one column and
        // "fehlen" for several. It is counted in the written protocol, which must tell the lack
        // exactly once.
        EXPECT_EQ(protocolText(imp).count(QStringLiteral("Der Datei fehl")), c.line ? 1 : 0);
    }
    EXPECT_EQ(rows("SELECT vorname FROM kind ORDER BY kindnr"), QStringList({"Lena", "Łucja"}));
}

TEST_F(SarnowStaffTest, AColumnTheSheetOfFunctionsLacksIsToldAndReadsAsEmpty)
{
    // The test adds no function type, yet the rows with "Ersthelfer" are expected as created: a
    // designation without a stored type does not refuse the row.
    ASSERT_TRUE(
        exec("INSERT INTO adressen (adrnr, name, vorname, fname, mitarb, mnr) VALUES (50, 'Maier', 'Ute', "
             "'Maier Ute', 1, 1)"));
    ASSERT_TRUE(exec("INSERT INTO mitarb (adrnr, mabid, mnr) VALUES (50, 7, 1)"));
    // Only the columns of the functions' sheet count: those of the registrations are not
    // missing here.
    const struct
    {
        // The headers differ in ANMERKUNG alone. One missing column is told in the singular, where
        // the registrations' test with two has the plural.
        QStringList header;
        const char *line;
    } cases[] = {
        {{"MABNAME", "ID", "ART", "FUNKTION", "SEIT", "BIS", "ANMERKUNG"}, nullptr},
        {{"MABNAME", "ID", "ART", "FUNKTION", "SEIT", "BIS"},
         "Der Datei fehlt die Spalte ANMERKUNG; sie wird leer gelesen."},
    };
    for (const auto &c : cases) {
        // The row keeps its seventh cell even when the header has six. The text "jährlich" then
        // stands under no heading and is not read, so the second entry has an empty remark.
        writeSheet(file, {c.header, {"Maier", "7", "Ersthelfer", "Kurs", "01.02.2025", "", "jährlich"}});
        diMBSarnow imp;
        imp.lsilent = true;
        ASSERT_TRUE(imp.importMabFunFile(file));
        EXPECT_EQ(imp.protocol.created, 1);
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Der Datei")),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
    }
    EXPECT_EQ(rows("SELECT betreff, bemerk FROM mabfun ORDER BY mfnr"),
              QStringList({"Kurs|jährlich", "Kurs|"}));
}

// A workbook of several sheets of texts, rows from sheet row 1.
void writeSheets(const QString &file, const QList<QList<QStringList>> &sheets)
{
    // The library takes the file name as bytes, so it is encoded in the manner of the platform.
    // Nothing can be read from the path before the workbook is closed.
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    for (const QList<QStringList> &rows : sheets) {
        // Passing no name lets the library name the sheets itself. The import goes by the order of
        // the sheets, not by their names.
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        // The library counts rows and columns from 0, so index 0 is sheet row 1. Empty cells are
        // skipped without moving the others, so an empty header line keeps its place.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(),
                                           nullptr);
    }
    // Closing writes the file and frees the workbook together with its sheets; the pointers may
    // not be used after it.
    workbook_close(wb);
}

QStringList oldRow(const QMap<int, QString> &cells)
{
    // The older sheets have no headings to search by: a cell's place decides its meaning. The keys
    // are column numbers from 1 to 18, as a reader counts them in the sheet, hence the - 1 below.
    QStringList row(18);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

// The older import works by position and matches nothing against stored children. The data test
// three things: which neighbouring rows share a guardian, how end dates are read, and what happens
// to sheets or schools that are missing.
TEST_F(SarnowTest, OlderWorkbookCreatesEveryRowWithSiblingsSharingTheirGuardian)
{
    // Three lines stand above the children, so the data begin in sheet row 4.
    const QList<QStringList> head = {{"Mittagsbetreuung"}, {""}, {"Name"}};
    QList<QStringList> first = head, second = head;
    // The lambda fixes the cells that are the same for all children: postcode, town, debtor number
    // with trailing text, weekdays, category and remark. The rows below differ only in what the
    // expectations look at.
    const auto child = [](const char *name, const char *first, const char *guard, const char *gfirst,
                          const char *street, const char *booking, const char *exempt = "",
                          const char *until = "") {
        return oldRow({{1, name},
                       {2, first},
                       {3, guard},
                       {4, gfirst},
                       {5, street},
                       {6, "93047"},
                       {7, "Regensburg"},
                       {8, "4711 alt"},
                       {9, booking},
                       {10, "Mo-Fr"},
                       {12, "Lang"},
                       {16, exempt},
                       {17, until},
                       {18, "Allergie"}});
    };
    // Ida has the same guardian as Lena and Max, but Tim's row lies between. Her end date
    // "07/2020" is refused, unlike Tim's "07/22".
    first << child("Huber", "Lena", "Huber", "Eva", "Weg 1", "2 x kurz und 3 x lang")
          << child("Huber", "Max", "Huber", "Eva", "Weg 1", "1 x verl.")
          << child("Becker", "Tim", "Becker", "Paul", "Ring 2", "2 x kurz", "befreit", "07/22")
          << child("Huber", "Ida", "Huber", "Eva", "Weg 1", "2 x kurz", "befreit", "07/2020");
    // Paula has no guardian and an impossible month, and still has to be imported.
    second << child("Klein", "Paula", "", "", "Anger 3", "2 x lang", "befreit", "13/22");
    // The file has the default name, because the test sets the folder and the schools but not the
    // file name.
    writeSheets(dir.path() + QStringLiteral("/MBSarnow.xlsx"), {first, second});
    diMBSarnowAlt imp;
    imp.settings.folder = dir.path();
    // There are four entries for two sheets: the third names a school whose sheet does not exist,
    // the fourth is empty. Both are told in the protocol, in different words, and neither stops
    // the run.
    imp.settings.schools = {QStringLiteral("Grundschule Nord"), QStringLiteral("Grundschule Süd"),
                            QStringLiteral("Grundschule Ost"), QString()};
    ASSERT_TRUE(imp.import());
    EXPECT_EQ(imp.protocol.created, 5);
    // The two unreadable end dates do not refuse their rows; those agreements just stay without an
    // end.
    EXPECT_EQ(imp.protocol.refused, 0);
    EXPECT_TRUE(
        imp.protocol.text().contains(QStringLiteral("Blatt 3 (Grundschule Ost) ist nicht vorhanden.")));
    EXPECT_TRUE(imp.protocol.text().contains(
        QStringLiteral("Für Blatt 4 ist keine Schule eingestellt ([ImportMBSarnowAlt] Schule4).")));
    EXPECT_EQ(
        rows(
            "SELECT k.vorname, r.bez, k.aufndat, k.bemerkung FROM kind k JOIN gruki g ON g.kindnr = k.kindnr "
            "JOIN gruppe r ON r.grunr = g.grunr ORDER BY k.kindnr"),
        QStringList({"Lena|Grundschule Nord|2021-09-01|2 x kurz und 3 x lang: Mo-Fr\rAllergie",
                     "Max|Grundschule Nord|2021-09-01|1 x verl.: Mo-Fr\rAllergie",
                     "Tim|Grundschule Nord|2021-09-01|2 x kurz: Mo-Fr\rbefreit - 07/22, Allergie",
                     "Ida|Grundschule Nord|2021-09-01|2 x kurz: Mo-Fr\rbefreit - 07/2020, Allergie",
                     "Paula|Grundschule Süd|2021-09-01|2 x lang: Mo-Fr\rbefreit - 13/22, Allergie"}));
    // Lena and Max share Eva; Ida, not on the next row, gets an address of her own.
    const QStringList links =
        rows("SELECT k.vorname, e.adrnr, a.anrede, a.extadrnr, e.bezzukind FROM erzber e "
             "JOIN kind k ON k.kindnr = e.kindnr JOIN adressen a ON a.adrnr = e.adrnr "
             "ORDER BY k.kindnr");
    // Four links for five children, since Paula has no guardian. This is an ASSERT because the
    // following lines index into the list.
    ASSERT_EQ(links.size(), 4);
    const auto adr = [&links](int i) { return links[i].section(u'|', 1, 1); };
    EXPECT_EQ(adr(0), adr(1));
    EXPECT_NE(adr(3), adr(0));
    // Three addresses: the one shared by Lena and Max, Tim's father, and the second one for the
    // same Eva in Ida's row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM adressen"), 3);
    // The rows have no salutation, yet the import stores "Frau" with Mutter and "Herrn" with
    // Vater. The debtor number is the 4711 taken from "4711 alt".
    EXPECT_EQ(links[0].section(u'|', 2), QStringLiteral("Frau|4711|Mutter"));
    EXPECT_EQ(links[2].section(u'|', 2), QStringLiteral("Herrn|4711|Vater"));
    // The fee types are base plus days: 2 short and 3 long days give 1 + 2 = 3 and 6 + 3 = 9, one
    // extended day gives 11 + 1 = 12. An exemption replaces them with 17 alone. Of the three end
    // dates just "07/22" is taken. Grouping by agreement keeps one line for each, whatever the
    // number of its positions.
    EXPECT_EQ(
        rows("SELECT k.vorname, b.gueltigbis, a.vorname, b.bzfadnr, b.bsmanr, group_concat(p.bartnr, ',') "
             "FROM bbeleg b JOIN kind k ON k.kindnr = b.kindnr LEFT JOIN adressen a ON a.adrnr = b.bznr "
             "LEFT JOIN bpos p ON p.parentnr = b.bgnr GROUP BY b.bgnr ORDER BY b.bgnr"),
        QStringList({"Lena||Eva|4711|1|3,9", "Max||Eva|4711|1|12", "Tim|2022-07-31|Paul|4711|1|17",
                     "Ida||Eva|4711|1|17", "Paula|||4711|1|17"}));
    // The category 3 comes from "Lang" in column 12, not from the days. Taking the row with
    // value(0) gives an empty string if there is no booking, so the comparison fails without an
    // invalid access.
    EXPECT_EQ(rows("SELECT bez, buzeitkat, schulkind FROM belegung ORDER BY idnr").value(0),
              QStringLiteral("2 x kurz und 3 x lang|3|1"));
    // The same object runs again over the same file. The 5 children are stored a second time,
    // because the older import does not search for children already there.
    ASSERT_TRUE(imp.import());
    EXPECT_EQ(count("SELECT COUNT(*) FROM kind"), 10) << "every run creates its children";
}

} // namespace
