// The demonstration copy of a client: no real name, street, birth date or IBAN is left
// in any text column, the guardians follow their child, and the portal status stays.

#include "admin/anonymise.h"
#include "admin/anonymise_p.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDir>

namespace kita::test {
namespace {

// Prepares client 1 in a local database with client, system and user tables. Each test then either
// loads the common people through fixture() or inserts its own few rows.
class Anonymise : public ClientFixture
{
protected:
    Anonymise() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/gruppe/"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        // The user object is shared beyond this test, so its admin flag is kept here and put back
        // in TearDown.
        m_admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
        prompter.allowMessages(true);
    }
    void TearDown() override
    {
        currentUser().ladminmode = m_admin;
        ClientFixture::TearDown();
    }
    void exec(const QString &sql)
    {
        // ASSERT leaves this helper but not the test that called it: the failure is recorded and
        // the statements after the call still run.
        ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << ' ' << sql.toStdString();
    }
    QString one(const QString &sql) { return db().selectValue(sql).toString(); }
    void fixture()
    {
        // The child's names also stand outside their own columns: the full name in fname, a
        // guardian's first name in abholer and the family name inside the free text of bemerkung.
        // Child 2 has empty fields, which must cause no trouble.
        exec(QStringLiteral(
            "INSERT INTO kind (kindnr, name, vorname, fname, geschlecht, staatsang, strasse, telefon, "
            "abholer, "
            "sorgerecht, bemerkung, gebdatum, geschw1vn, klstatus) VALUES "
            "(1, 'Wurzlhuber', 'Korbiniana', 'Wurzlhuber Korbiniana', 'd', '001', 'Quellgasse 7', "
            "'0871123456', "
            "'Oma Theodolinde', 'Mutter', 'Allergie, sagt Frau Wurzlhuber', '2021-03-14', 'Ferdinandus', "
            "'A'), "
            "(2, 'Yilmazoglu', 'Emircan', 'Yilmazoglu Emircan', 'm', '163', 'Quellgasse 9', '', '', '', '', "
            "'2020-11-02', '', '')"));
        // Three kinds of address: 10 and 11 become guardians through erzber, while 20 is marked
        // arzt and belongs to no child. Address 10 fills nearly every personal field, with two
        // phone numbers in telnum parted by a bar. Address 11 leaves most of them empty.
        exec(QStringLiteral(
            "INSERT INTO adressen (adrnr, anrede, name, vorname, fname, gebname, strasse, email, telefon, "
            "telnum, "
            "gebdatum, kontoinh, iban, kontonr, briefanr, arzt, einrichtng, klstatus, staatsang) VALUES "
            "(10, 'Frau', 'Wurzlhuber', 'Theodolinde', 'Wurzlhuber Theodolinde', 'Obergschwandtner', "
            "'Quellgasse 7', 'theodolinde.wurzlhuber@web.de', '0871 99887', '0891234|0175987', '1990-05-20', "
            "'Theodolinde Wurzlhuber', 'DE89370400440532013000', '532013000', 'Sehr geehrte Frau "
            "Wurzlhuber', 0, "
            "'', 'A', '001'), "
            "(11, 'Herr', 'Yilmazoglu', 'Mehmetcan', 'Yilmazoglu Mehmetcan', '', 'Quellgasse 9', '', '', '', "
            "'1985-01-10', '', 'DE02120300000000202051', '', '', 0, '', '', '163'), "
            "(20, 'Herr', 'Pfisterleitner', 'Bonifatius', 'Pfisterleitner Bonifatius', '', 'Arztgasse 1', "
            "'', "
            "'', '', '', '', '', '', '', 1, 'Praxis Pfisterleitner', '', '001')"));
        exec(
            QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, bezzukind) VALUES (1, 1, 10, 'Mutter'), "
                           "(2, 2, 11, 'Vater')"));
        // The same IBAN as address 10, but written in groups of four. A replacement that compares
        // the plain text alone would miss it.
        exec(QStringLiteral("INSERT INTO smandat (smnr, kindnr, adrnr, iban) VALUES (1, 1, 10, "
                            "'DE89 3704 0044 0532 0130 00')"));
        // Here the names and the birth date sit inside a payment text, the date as 14.03.2021 and
        // not in the database's form 2021-03-14.
        exec(QStringLiteral(
            "INSERT INTO szahlung (sznr, name, iban, verwzw) VALUES (1, 'Wurzlhuber Theodolinde', "
            "'DE89370400440532013000', 'Beitrag Korbiniana Wurzlhuber, geb. 14.03.2021')"));
    }
    bool m_admin = false;
};

TEST_F(Anonymise, NoRealNameBirthDateOrIbanIsLeftInAnyTextColumn)
{
    fixture();
    prompter.expectQuestion(QStringLiteral("durch erfundene Daten ersetzen"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(fakeDaten());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // The list holds the forms a value can survive in, not just the seeded spelling: the name in
    // capitals, the child's birth date in both notations, the account part of each IBAN without
    // its bank code, and a grouped piece of the first IBAN.
    const QStringList real = {
        "Wurzlhuber",       "WURZLHUBER", "Korbiniana",     "Yilmazoglu", "Emircan",     "Theodolinde",
        "Obergschwandtner", "Mehmetcan",  "Pfisterleitner", "Bonifatius", "Ferdinandus", "Quellgasse",
        "Arztgasse",        "532013000",  "0000202051",     "14.03.2021", "2021-03-14",  "1990-05-20",
        "1985-01-10",       "2020-11-02", "3704 0044 0532"};
    for (const QString &table : clientTableNames()) {
        const TableDef *def = Catalogue::instance().table(table);
        // A name without a catalogue entry or without a table in the client's database has no
        // columns to search.
        if (!def || !db().tableExists(table, QStringLiteral("main")))
            continue;
        for (const FieldDef &f : def->fields) {
            if (f.type != u'C' && f.type != u'M' && f.type != u'X' && f.type != u'D')
                continue;
            // SQLite's instr() tells capitals from small letters, which is why the capital form of
            // the name is a word of its own. A NULL column gives NULL and is not counted. On a
            // failure the output names table, column and word.
            for (const QString &word : real)
                EXPECT_EQ(
                    db().selectValue(QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE instr(%2, ?) > 0")
                                         .arg(table, f.name),
                                     {Value(word)})
                        .toInt(),
                    0)
                    << table.toStdString() << '.' << f.name.toStdString() << ": " << word.toStdString();
        }
    }
    // The mother takes her child's new name and street; the portal status stays.
    EXPECT_EQ(one(QStringLiteral("SELECT name || '/' || strasse FROM adressen WHERE adrnr = 10")),
              one(QStringLiteral("SELECT name || '/' || strasse FROM kind WHERE kindnr = 1")));
    // Addresses 10, 11 and 20 hold 'A', '' and '', which joins to "A,,". group_concat leaves out
    // NULL, so the test also fails if an empty status were turned into NULL.
    EXPECT_EQ(
        one(QStringLiteral("SELECT group_concat(klstatus, ',') FROM (SELECT klstatus FROM adressen ORDER "
                           "BY adrnr)")),
        QStringLiteral("A,,"));
    EXPECT_EQ(one(QStringLiteral("SELECT klstatus FROM kind WHERE kindnr = 1")), QStringLiteral("A"));
    // The account holder is rebuilt from the new data: the child's new family name, then the
    // mother's new first name. The seeded value had them the other way round.
    EXPECT_EQ(
        one(QStringLiteral("SELECT kontoinh FROM adressen WHERE adrnr = 10")),
        one(QStringLiteral("SELECT k.name || ' ' || a.vorname FROM kind k, adressen a WHERE k.kindnr = 1 AND "
                           "a.adrnr = 10")));
    // Digits from the third of the first number and from the fifth of the second move by 2.
    EXPECT_EQ(one(QStringLiteral("SELECT telnum FROM adressen WHERE adrnr = 10")),
              QStringLiteral("0813456|0175109"));
    // The shift wraps at ten. Here 0871123456 keeps 08, then 7 becomes 9, 1 becomes 3 and so on up
    // to 6, which becomes 8. In telnum above, the 9 of 0891234 wraps to 1.
    EXPECT_EQ(one(QStringLiteral("SELECT telefon FROM kind WHERE kindnr = 1")), QStringLiteral("0893345678"));
    // An empty number stays empty, so no phone number is made up for a person who had none.
    EXPECT_EQ(one(QStringLiteral("SELECT telnum FROM adressen WHERE adrnr = 11")), QString());
    // The child's birth date stays in its month; the adults' move by at least 10 days.
    const QDate child =
        db().selectValue(QStringLiteral("SELECT gebdatum FROM kind WHERE kindnr = 1")).toDate();
    EXPECT_EQ(child.month(), 3);
    EXPECT_EQ(child.year(), 2021);
    EXPECT_NE(child.day(), 14);
    const QDate mother =
        db().selectValue(QStringLiteral("SELECT gebdatum FROM adressen WHERE adrnr = 10")).toDate();
    // The move may go either way, hence the absolute value. From 20 May 1990 the nearest dates
    // allowed are 10 and 30 May, the farthest 30 January and 7 September.
    EXPECT_GE(qAbs(mother.daysTo(QDate(1990, 5, 20))), 10);
    EXPECT_LE(qAbs(mother.daysTo(QDate(1990, 5, 20))), 110);
    EXPECT_EQ(one(QStringLiteral("SELECT einrichtng FROM adressen WHERE adrnr = 20")),
              QStringLiteral("Praxis Dr. ") +
                  one(QStringLiteral("SELECT name FROM adressen WHERE adrnr = 20")));
    // The invented IBAN keeps the bank code, has valid check digits and reaches the mandate too.
    const QString iban = one(QStringLiteral("SELECT iban FROM adressen WHERE adrnr = 10"));
    // A German IBAN is the country code, two check digits, eight digits of bank code and ten of
    // account number, so the bank code starts at index 4.
    EXPECT_EQ(iban.mid(4, 8), QStringLiteral("37040044"));
    // The check digits are set to 00 and worked out again. Getting the same IBAN back proves that
    // the invented digits fit the invented account number.
    EXPECT_EQ(anonymise::ibanWithCheckDigits(iban.left(2) + QStringLiteral("00") + iban.mid(4)), iban);
    // The mandate was seeded with blanks in its IBAN, yet ends with exactly the text of the
    // address.
    EXPECT_EQ(one(QStringLiteral("SELECT iban FROM smandat")), iban);
    EXPECT_TRUE(one(QStringLiteral("SELECT email FROM adressen WHERE adrnr = 10")).endsWith(u"@example.com"));
}

TEST_F(Anonymise, NoOnTheQuestionChangesNothingAndIbanCheckDigitsAreRight)
{
    fixture();
    prompter.expectQuestion(QStringLiteral("durch erfundene Daten ersetzen"), false);
    // Answering no makes fakeDaten() return false, and the child's name still stands afterwards.
    EXPECT_FALSE(fakeDaten());
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM kind WHERE kindnr = 1")), QStringLiteral("Wurzlhuber"));
    EXPECT_EQ(anonymise::ibanWithCheckDigits(QStringLiteral("DE00370400440532013000")),
              QStringLiteral("DE89370400440532013000"));
    // The second IBAN has letters in its bank part. They count as numbers from 10 for A to 35 for
    // Z in the modulo 97 sum, which the all-digit German one does not exercise.
    EXPECT_EQ(anonymise::ibanWithCheckDigits(QStringLiteral("GB00WEST12345698765432")),
              QStringLiteral("GB82WEST12345698765432"));
}

TEST_F(Anonymise, TownAndAreaCodeOnlyOfThisClient)
{
    // Both clients lie in the same town with the same postcode. Client 2's row shows whether the
    // change is limited to the active client, number 1.
    exec(QStringLiteral(
        "INSERT INTO sys.sysman (mannr, ort, plz, trort, trplz) VALUES (1, 'Landshut', '84028', "
        "'Landshut', '84028'), (2, 'Landshut', '84028', '', '')"));
    // The first town has a leading blank and must still match. The second merely begins with the
    // searched name and must not, so comparing the start of the text would be wrong.
    exec(
        QStringLiteral("INSERT INTO adressen (adrnr, wohnort, plz, telefon) VALUES (1, ' Landshut', '84028', "
                       "'0871/1234'), (2, 'Landshuter Au', '84030', '')"));
    // The town stands in two columns and the area code twice in one field, so that replacing just
    // the first hit would show.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, wohnort, gebort, telefon) VALUES (1, 'Landshut', 'Landshut', "
        "'0871 0871')"));
    prompter.expectQuestion(QStringLiteral("den Ort Landshut"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(
        setMADOrt(QStringLiteral("Landshut"), QStringLiteral("99999"), QStringLiteral("Musterstadt")));
    // The second run gets its own question, which names the area code and not the town.
    prompter.expectQuestion(QStringLiteral("die Vorwahl 0871"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(setMADTel(QStringLiteral("0871"), QStringLiteral("09999")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Address 1 loses its leading blank along with the old town and keeps the rest of its number
    // after the slash. Address 2 stays whole, its empty phone included.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT plz, wohnort, telefon FROM adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral("99999|Musterstadt|09999/1234"),
                           QStringLiteral("84030|Landshuter Au|")}));
    EXPECT_EQ(one(QStringLiteral("SELECT wohnort || '/' || gebort || '/' || telefon FROM kind")),
              QStringLiteral("Musterstadt/Musterstadt/09999 09999"));
    // Client 1 changes in both pairs of town and postcode. Client 2 keeps the town, although it
    // equals the searched one.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT mannr, plz, ort, trplz, trort FROM sys.sysman ORDER BY mannr")),
              (QStringList{QStringLiteral("1|99999|Musterstadt|99999|Musterstadt"),
                           QStringLiteral("2|84028|Landshut||")}));
}

} // namespace
} // namespace kita::test
