// The bank layer: IBAN, bank-code, account, BIC and creditor-id checks against a small
// bank directory, and the import of the Bundesbank's bank-code file.

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/xibanvalidator.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita::test {
namespace {

// One record of the Bundesbank file: fields at their fixed places, 168 characters.
QByteArray blzRecord(const QString &blz, char main, const QString &bez, const QString &plz,
                     const QString &ort, const QString &name, const QString &bic, const QString &pz)
{
    // The places add up to 8+1+58+5+35+27+5+11+2+6+2+8 = 168. leftJustified pads but does not cut,
    // so a value longer than its field would shift all that follow it.
    const QString rec = blz.leftJustified(8) + QChar::fromLatin1(main) + bez.leftJustified(58) +
                        plz.leftJustified(5) + ort.leftJustified(35) + name.leftJustified(27) +
                        QStringLiteral("12345") + bic.leftJustified(11) + pz.leftJustified(2) +
                        QStringLiteral("000001") + QStringLiteral("U0") + QStringLiteral("00000000");
    // Latin-1 gives an umlaut one byte; in UTF-8 "Köln" would take five and move the later fields.
    return rec.toLatin1() + "\r\n";
}

// Each test starts with a created but empty bank directory in the system schema. Tests that need
// banks call fillDirectory or run an import; the binding of the kit is shared state outside the
// fixture and is undone after each test.
class BankKitTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The catalogue has to know the system tables before sysblz is asked for, because the
        // result is dereferenced at once.
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
    }
    void TearDown() override
    {
        // The kit is unbound while the fixture's database still exists, and the next test does not
        // inherit this test's banks.
        unbindBankKit();
        ClientFixture::TearDown();
    }

    void fillDirectory()
    {
        // The pz column names the method by which a bank's account numbers are checked; the five
        // rows have five different ones, which the account cases below rely on.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('10020890', 'UniCredit Bank', 'UniCredit', '10896', 'Berlin', 'HYVEDEMM488', '00'),"
            "('12345678', 'Testbank', 'Testbank', '12345', 'Teststadt', 'TESTDEFFXXX', '06'),"
            "('20010020', 'Postbank', 'Postbank', '22283', 'Hamburg', 'PBNKDEFFXXX', '10'),"
            "('50010517', 'ING', 'ING', '60628', 'Frankfurt', 'INGDDEFFXXX', '09')")));
        // Binding comes after the insert, since it is refused for an empty directory.
        ASSERT_TRUE(bindBankKit());
    }

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = dir.file(QStringLiteral("blz_test.txt"));
        // The file is closed when f goes out of scope, so the bytes are complete before the caller
        // reads them. The name is fixed: a second call within a test replaces the first file.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(BankKitTest, EmptyDirectoryLeavesTheKitUnbound)
{
    EXPECT_FALSE(bindBankKit());
    xIBANValidator v;
    EXPECT_FALSE(v.validateBLZ(QStringLiteral("37040044")));
    // The error number -1 stands for "could not check", not for a wrong bank code, which is why
    // isError() stays false further down.
    EXPECT_EQ(v.getErrorNr(), -1);
    // A workstation that reads another system folder than its neighbours learns which one.
    EXPECT_EQ(
        v.getErrorStr(),
        QStringLiteral("Kontoprüfung nicht möglich: das Bankleitzahlenverzeichnis ist leer! Es wird aus "
                       "dem Systemordner '%1' gelesen.")
            .arg(QDir::toNativeSeparators(systemDir())));
    EXPECT_FALSE(v.isError());
}

TEST_F(BankKitTest, TableOfChecks)
{
    fillDirectory();
    enum Kind { Iban, Konto, Bic, BicFormat, CdtrId, Blz };
    struct Case
    {
        // What a and b hold depends on the kind: IBAN and optional BIC, account and bank code, or
        // a single value with b empty. err is compared only where the validator object is asked;
        // for BicFormat and CdtrId it has no effect.
        Kind kind;
        const char *a;
        const char *b;
        bool ok;
        int err;
    };
    // Worked examples: for DE89370400440532013000 the digits 370400440532013000 followed by 131489
    // (D = 13, E = 14, then 89) leave 1 modulo 97, while 88 leaves 0. Method 00 on 929070 adds
    // 0+7+0+9+4+9 = 29, so the check digit is 1 and 9290702 is wrong. Method 10 on 1234500 adds
    // 20+20+18+14+8 = 80, which leaves 3 modulo 11, and 11-3 gives the 8 of 12345008.
    const Case cases[] = {
        // IBANs of several countries, with blanks and in lower case.
        {Iban, "DE89370400440532013000", "", true, 0},
        {Iban, "DE89 3704 0044 0532 0130 00", "", true, 0},
        {Iban, "de89370400440532013000", "", true, 0},
        {Iban, "GB82WEST12345698765432", "", true, 0},
        {Iban, "FR1420041010050500013M02606", "", true, 0},
        {Iban, "AT611904300234573201", "", true, 0},
        {Iban, "NL91ABNA0417164300", "", true, 0},
        {Iban, "CH9300762011623852957", "", true, 0},
        {Iban, "DE88370400440532013000", "", false, 301}, // check digits
        {Iban, "DE8937040044053201300", "", false, 301},  // one short
        {Iban, "AT6119043002345732010", "", false, 301},  // one too many
        {Iban, "DE89370400440532O13000", "", false, 301}, // letter in a German account
        {Iban, "XX89370400440532013000", "", false, 301}, // no such country
        {Iban, "DE89-3704-0044-0532-0130-00", "", false, 301},
        {Iban, "", "", false, 1},
        // With a BIC: the directory's, another one, the postbank rule.
        {Iban, "DE89370400440532013000", "COBADEFFXXX", true, 0},
        {Iban, "DE89370400440532013000", "COBADEFF", true, 0},
        {Iban, "DE89370400440532013000", "INGDDEFFXXX", false, 302},
        {Iban, "DE89370400440532013000", "PBNKDEFFXXX", true, 0},    // known, ends in XXX
        {Iban, "DE89370400440532013000", "HYVEDEMM488", false, 302}, // other bank, branch code
        // Account numbers by the bank's check method.
        {Konto, "9290701", "10020890", true, 0}, // method 00
        {Konto, "9290702", "10020890", false, 211},
        {Konto, "94012341", "12345678", true, 0}, // method 06
        {Konto, "94012342", "12345678", false, 211},
        {Konto, "12345008", "200 100 20", true, 0}, // method 10, code typed with blanks
        {Konto, "12345009", "20010020", false, 211},
        {Konto, "12345", "50010517", true, 0}, // method 09: not checked
        {Konto, "", "10020890", false, 104},
        {Konto, "123456789012", "10020890", false, 104},
        {Konto, "9290701", "99999999", false, 201},
        {Blz, "1234567", "", false, 102},
        {Blz, "", "", false, 202},
        // BIC forms.
        {BicFormat, "COBADEFFXXX", "", true, 0},
        {BicFormat, "COBA DE FF", "", true, 0},
        {BicFormat, "cobadeff", "", true, 0},
        {BicFormat, "COBADEF", "", false, 0},
        {BicFormat, "COBADEFFXX", "", false, 0},
        {BicFormat, "COBADE0F", "", false, 0},
        {BicFormat, "COBADE1F", "", false, 0},
        {BicFormat, "COBADEFO", "", false, 0},
        {BicFormat, "C0BADEFF", "", false, 0},
        {Bic, "COBADEFFXXX", "", true, 0},
        {Bic, "COBADEFF000", "", false, 303},
        {Bic, "COBADE1F", "", false, 304},
        // Creditor identifiers.
        {CdtrId, "DE98ZZZ09999999999", "", true, 0},
        {CdtrId, "de98zzz09999999999", "", true, 0},
        {CdtrId, "DE97ZZZ09999999999", "", false, 0},
        {CdtrId, "DE98ZZZ0999999999", "", false, 0},
        {CdtrId, "DE98ZZZ0999999999X", "", false, 0},
    };
    for (const Case &c : cases) {
        // All cases share the same few assertions, so the trace is what tells which input failed.
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // A new validator for each case, so no error number is carried over from the one before.
        xIBANValidator v;
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        switch (c.kind) {
        case Iban:
            EXPECT_EQ(v.validateIBAN(a, b), c.ok);
            EXPECT_EQ(v.getErrorNr(), c.err);
            break;
        case Konto:
            EXPECT_EQ(v.validateKTO(a, b), c.ok);
            EXPECT_EQ(v.getErrorNr(), c.err);
            break;
        case Blz:
            EXPECT_EQ(v.validateBLZ(a), c.ok);
            EXPECT_EQ(v.getErrorNr(), c.err);
            break;
        case BicFormat:
            EXPECT_EQ(xIBANValidator::validBICFormat(a), c.ok);
            break;
        case Bic:
            EXPECT_EQ(v.validateBIC(a), c.ok);
            EXPECT_EQ(v.getErrorNr(), c.err);
            break;
        case CdtrId:
            // Only the result 1 means valid. The three letters after the check digits do not enter
            // the sum: 09999999999 followed by 131498 leaves 1 modulo 97.
            EXPECT_EQ(KTO_CheckCdtrId(a) == 1, c.ok);
            break;
        }
    }
}

TEST_F(BankKitTest, BankInfoAndComputedIban)
{
    fillDirectory();
    xIBANValidator v;
    // Blanks in the bank code are ignored and the account is filled to ten digits, 0532013000.
    // With 00 as check digits the number leaves 9 modulo 97, and 98-9 gives the 89 expected below.
    ASSERT_TRUE(v.createIBAN(QStringLiteral("370 400 44"), QStringLiteral("532013000")));
    EXPECT_EQ(v.ciban, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(v.cbic, QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(v.cbankname, QStringLiteral("Commerzbank Köln"));
    EXPECT_EQ(v.cpz, QStringLiteral("13"));
    EXPECT_EQ(v.getBICOfIBAN(QStringLiteral("DE89370400440532013000")), QStringLiteral("COBADEFFXXX"));
    // The short BIC of eight characters finds the bank stored with XXX at the end. The lookup also
    // replaces the bank details in the validator, as the changed name shows.
    EXPECT_EQ(v.getBLZOfBIC(QStringLiteral("PBNKDEFF")), QStringLiteral("20010020"));
    EXPECT_EQ(v.cbankname, QStringLiteral("Postbank"));
    // The wrong check digit of a method keeps the IBAN from being computed.
    EXPECT_FALSE(v.createIBAN(QStringLiteral("10020890"), QStringLiteral("9290702")));
    // The same validator still held the IBAN computed above; a refused account must clear it, so
    // that no caller picks up the IBAN of another account.
    EXPECT_TRUE(v.ciban.isEmpty());
    EXPECT_EQ(v.getErrorStr(),
              QStringLiteral("Die Kontonummer ist laut Prüfziffernberechnungsverfahren falsch!"));
    // A number without a text of its own still gives a readable message.
    EXPECT_EQ(xIBANValidator::errorText(999), QStringLiteral("Fehler Nr: 999"));
}

// Runs without the fixture, so there is neither a database nor a bound directory: the IBAN comes
// from arithmetic alone. For 12345678 and 1234567890 the remainder modulo 97 is 11, and 98-11
// gives 87.
TEST(GlobalCreateIban, StandardRuleWithoutDirectory)
{
    EXPECT_EQ(createIBAN(QStringLiteral("12345678"), QStringLiteral("1234567890")).trimmed(),
              QStringLiteral("DE87 1234 5678 1234 5678 90"));
    EXPECT_EQ(createIBAN(QStringLiteral("37040044"), QStringLiteral("532013000")).trimmed(),
              QStringLiteral("DE89 3704 0044 0532 0130 00"));
    // An empty bank code, or an account that is just zero, gives an empty text and not an IBAN
    // filled with zeros.
    EXPECT_EQ(createIBAN(QString(), QStringLiteral("1234567890")), QString());
    EXPECT_EQ(createIBAN(QStringLiteral("12345678"), QStringLiteral("0")), QString());
}

TEST_F(BankKitTest, ImportTakesMainEntriesUpToAShortRecord)
{
    prompter.allowMessages(false);
    // Six records, of which two are to arrive. The second is marked '2' and not '1', the third has
    // a bank code of seven digits, and both are passed over. The fifth is cut short and ends the
    // import, so the complete record after it is not read either.
    const QByteArray file =
        blzRecord("37040044", '1', "Commerzbank", "50447", "Köln", "Commerzbank Köln", "COBADEFFXXX", "13") +
        blzRecord("37040044", '2', "Commerzbank Filiale", "50667", "Köln", "Commerzbank Filiale", "", "13") +
        blzRecord("1234567", '1', "Kurze BLZ", "12345", "Irgendwo", "Kurze BLZ", "", "00") +
        blzRecord("10020890", '1', "UniCredit Bank - HypoVereinsbank", "10896", "Berlin", "UniCredit Bank",
                  "HYVEDEMM488", "00") +
        QByteArray("50010517164ING-DiBa") + "\r\n" +
        blzRecord("20010020", '1', "Postbank", "22283", "Hamburg", "Postbank Ndl", "PBNKDEFFXXX", "10");
    const QString path = writeFile(file);
    prompter.expectMessage(QStringLiteral("2 Banken importiert!"));
    ASSERT_TRUE(ImportBLZDaten(path));
    // The rows also show which field goes where: the long designation lands in bez, the short one
    // of 27 places in name.
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT blz, name, bez, plz, ort, bic, pz FROM sys.sysblz ORDER BY blz")),
        (QStringList{QStringLiteral("10020890|UniCredit Bank|UniCredit Bank - HypoVereinsbank|10896|Berlin|"
                                    "HYVEDEMM488|00"),
                     QStringLiteral("37040044|Commerzbank Köln|Commerzbank|50447|Köln|COBADEFFXXX|13")}));
    ASSERT_TRUE(bindBankKit());
    xIBANValidator v;
    // The account passes only when the check method arrived with the bank, so this tests the
    // imported pz as well.
    EXPECT_TRUE(v.validateKTO(QStringLiteral("9290701"), QStringLiteral("10020890")));

    // A missing file leaves the table as it was.
    prompter.expectMessage(QStringLiteral("Keine Bankdaten importiert!"));
    EXPECT_FALSE(ImportBLZDaten(dir.file(QStringLiteral("fehlt.txt"))));
    // The count is still that of the first import: the table may not be emptied before the new
    // file has proved readable.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysblz")).toInt(), 2);
}

TEST_F(BankKitTest, MandateTextNamesTheOperator)
{
    // The client number 3 matches mannr of the row inserted below, whose operator the text has to
    // name.
    ctx.setClient(QStringLiteral("K1"), 3);
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name CHAR(40), trgeschl CHAR(1), "
                                 "trname CHAR(40), trname2 CHAR(40), trstrasse CHAR(40), trplz CHAR(6), "
                                 "trort CHAR(30))")));
    // The operator's name differs from that of the facility, so a text built from the wrong column
    // would show. The street ends in a blank, which must not appear before the comma.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (3, 'Kita Sonne', 's', 'Kinderwerk', '', "
                                 "'Hauptstr. 1 ', '94032', 'Passau')")));
    // The argument "1" asks for a single payment: "einmalig" and the singular "Lastschrift". The
    // gender 's' chooses "das" and "vom".
    EXPECT_EQ(getSEPAMandatsText(QStringLiteral("1")),
              QStringLiteral(
                  "Ich ermächtige das Kinderwerk, Hauptstr. 1, 94032 Passau, einmalig eine Zahlung von "
                  "meinem Konto mittels Lastschrift einzuziehen. Zugleich weise ich mein Kreditinstitut "
                  "an, die vom Kinderwerk, Hauptstr. 1, 94032 Passau auf mein Konto gezogene Lastschrift "
                  "einzulösen."));
    // Gender 'w' switches to "die" and "von der", and the second name is appended after a blank.
    // With "W" the text speaks of repeated payments, in the plural.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET trgeschl = 'w', trname2 = 'e.V.'")));
    EXPECT_EQ(getSEPAMandatsText(QStringLiteral("W")),
              QStringLiteral(
                  "Ich ermächtige die Kinderwerk e.V., Hauptstr. 1, 94032 Passau, Zahlungen von meinem "
                  "Konto mittels Lastschrift einzuziehen. Zugleich weise ich mein Kreditinstitut an, die "
                  "von der Kinderwerk e.V., Hauptstr. 1, 94032 Passau auf mein Konto gezogenen "
                  "Lastschriften einzulösen."));
}

// A directory older than a year does not know the newer banks: their valid IBANs are
// taken with a warning, while a current directory refuses a bank it does not know.
TEST_F(BankKitTest, ABankMissingFromAnOldDirectoryIsAWarning)
{
    ctx.setFolder(u's', systemDir());
    fillDirectory();
    // The bank code 76026000 is not among the five banks of fillDirectory. The IBAN is computed by
    // the rule that needs no directory, so its check digits are right and only the bank is
    // unknown.
    const QString iban = createIBAN(QStringLiteral("76026000"), QStringLiteral("1234567890")).remove(u' ');
    const QDate today = ctx.today();
    // The limit is strict: with 15 March 2025 as today, a directory of 14 March 2024 is old, while
    // one of 15 March 2024 still counts as current and refuses the bank.
    const struct
    {
        QDate stand;
        bool taken;
    } cases[] = {
        {QDate(), true},                        // imported without a date
        {today.addYears(-1).addDays(-1), true}, // older than a year
        {today.addYears(-1), false},            // a year old
        {today.addMonths(-2), false},           // current
    };
    for (const auto &c : cases) {
        setBankDirectoryDate(c.stand);
        EXPECT_EQ(bankDirectoryDate(), c.stand);
        xIBANValidator v;
        EXPECT_EQ(v.validateIBAN(iban, QStringLiteral("NORSDE71XXX")), c.taken)
            << c.stand.toString().toStdString();
        if (c.taken) {
            // Taken with a warning means that the error number stays 0 and the text stands in
            // cwarn alone, where it names the unknown bank code.
            EXPECT_EQ(v.getErrorNr(), 0);
            EXPECT_TRUE(v.cwarn.contains(QStringLiteral("76026000"))) << v.cwarn.toStdString();
            // The warning can state the directory's date only when one was recorded.
            if (c.stand.isValid()) {
                EXPECT_TRUE(v.cwarn.contains(c.stand.toString(QStringLiteral("dd.MM.yyyy"))));
            }
        } else {
            EXPECT_EQ(v.getErrorNr(), 201);
            EXPECT_TRUE(v.cwarn.isEmpty());
        }
        // A known bank and a wrong check digit are decided as before.
        EXPECT_TRUE(v.validateIBAN(QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX")));
        // The validator is the one that may have just warned, so this also checks that the warning
        // does not outlast the next call.
        EXPECT_TRUE(v.cwarn.isEmpty());
        EXPECT_FALSE(v.validateIBAN(QStringLiteral("DE88370400440532013000"), QStringLiteral("COBADEFFXXX")));
    }
}

// The IBAN of a bank code and account: a bank an old directory lacks gets it by the
// German rule with a warning; a current directory refuses the bank code.
TEST_F(BankKitTest, AnOldDirectoryComputesTheIbanOfABankItLacks)
{
    ctx.setFolder(u's', systemDir());
    fillDirectory();
    const QDate today = ctx.today();
    const QDate old = today.addYears(-1).addDays(-1);
    // An unknown directory date is treated the other way round here than when a complete IBAN is
    // checked: computing requires a date that proves the directory old. For the second row 12345
    // becomes 0000012345; the remainder modulo 97 is 2, and 98-2 gives the 96.
    const struct
    {
        QDate stand;
        const char *blz, *kto, *iban; // "" for refused
        int error;
    } cases[] = {
        {old, "76026000", "1234567890", "DE65760260001234567890", 0},
        {old, "76026000", "12345", "DE96760260000000012345", 0}, // the account filled to 10 digits
        {QDate(), "76026000", "1234567890", "", 201},            // a directory of unknown date is no proof
        {today.addMonths(-2), "76026000", "1234567890", "", 201},
        {today.addYears(-1), "76026000", "1234567890", "", 201},
        {old, "7602600", "1234567890", "", 102},   // a bank code of 7 digits stays refused
        {old, "76026000", "", "", 201},            // no account, no IBAN
        {old, "76026000", "12345678901", "", 201}, // 11 digits are no German account
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.blz) + " " + c.kto + " " + c.stand.toString().toStdString());
        setBankDirectoryDate(c.stand);
        xIBANValidator v;
        // An empty text has the terminating zero as its first character, so a row without an
        // expected IBAN is a refusal. The comparison of ciban below then also demands that nothing
        // was left in it.
        const bool taken = *c.iban != 0;
        EXPECT_EQ(v.createIBAN(QString::fromLatin1(c.blz), QString::fromLatin1(c.kto)), taken);
        EXPECT_EQ(v.ciban, QString::fromLatin1(c.iban));
        // Even an accepted bank has no BIC here, because that could only come from the directory.
        EXPECT_TRUE(v.cbic.isEmpty());
        if (taken) {
            EXPECT_EQ(v.getErrorNr(), 0);
            EXPECT_TRUE(v.cwarn.contains(QStringLiteral("76026000"))) << v.cwarn.toStdString();
            // The computed IBAN passes its own check.
            EXPECT_TRUE(v.validateIBAN(v.ciban, QString()));
        } else {
            EXPECT_NE(v.getErrorNr(), 0);
            EXPECT_TRUE(v.cwarn.isEmpty());
        }
        // A bank the directory knows is computed through it, as before.
        EXPECT_TRUE(v.createIBAN(QStringLiteral("37040044"), QStringLiteral("532013000")));
        // Again the same validator, so the IBAN and the warning of the unknown bank must both have
        // been replaced.
        EXPECT_EQ(v.ciban, QStringLiteral("DE89370400440532013000"));
        EXPECT_TRUE(v.cwarn.isEmpty());
    }
}

TEST_F(BankKitTest, TheImportKeepsTheDateOfItsFile)
{
    ctx.setFolder(u's', systemDir());
    // The date is read from the file name, with or without underscores between its parts. Neither
    // file exists, so these results can come from the name alone.
    EXPECT_EQ(blzFileDate(QStringLiteral("/x/blz_20200420.txt")), QDate(2020, 4, 20));
    EXPECT_EQ(blzFileDate(QStringLiteral("/x/BLZ_2025_09_08.txt")), QDate(2025, 9, 8));
    // Month 13 is no date, and with no file there is no modification date to fall back on.
    EXPECT_EQ(blzFileDate(QStringLiteral("/x/blz_20201340.txt")), QDate()); // no date, no file
    const QString plain = writeFile(
        blzRecord("37040044", '1', "Commerzbank", "50447", "Köln", "Commerzbank Köln", "COBADEFFXXX", "13"));
    // The name blz_test.txt carries no date, so the time of the file's last change takes its
    // place.
    EXPECT_EQ(blzFileDate(plain), QFileInfo(plain).lastModified().date());

    // The same content under a dated name: its modification date is not that of the name, so the
    // check after the import shows that the name takes precedence.
    const QString dated = dir.file(QStringLiteral("blz_2025_09_08.txt"));
    ASSERT_TRUE(QFile::copy(plain, dated));
    prompter.expectMessage(QStringLiteral("1 Banken importiert!"));
    ASSERT_TRUE(ImportBLZDaten(dated));
    EXPECT_EQ(bankDirectoryDate(), QDate(2025, 9, 8));
    // The installed ktoblzcheck file is the default's last resort, with its date.
    const QString installed = installedBlzFile();
    EXPECT_FALSE(installed.isEmpty());
    EXPECT_TRUE(blzFileDate(installed).isValid());
}

} // namespace
} // namespace kita::test
