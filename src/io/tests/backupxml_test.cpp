/*
 * The tests export tables, settings and whole sets as XML into a temporary folder and compare the
 * written text, often byte for byte. Two tables of cases pin the pair of conversions beneath this:
 * backupValueText turns a stored value into element text, and backupTextValue turns such text back
 * into a value. The later tests fill a client database, call table2xml, migrate2xml or mab2xml,
 * and read the files back. Encoding is the recurring concern: some sets are in Windows-1252 and
 * some in UTF-8, so many checks look at raw bytes before any decoding.
 */
#include "support/backupfixture.h"

#include <QFile>
#include <QStringDecoder>

using namespace kita;
using namespace kita::test;

namespace {

// The type letter chooses the text form and the result has three outcomes: text, an empty text
// that still makes an element, and null, which leaves the element out. Zero, false, an invalid
// date and a text of blanks all give null, while a default Value gives the empty text.
TEST(BackupValueText, TableOfCases)
{
    const struct
    {
        Value v;
        char type;
        // Without utf8 a backslash is doubled and a line break becomes the two characters \n. The
        // row with utf8 set keeps both as they are and loses just the outer blanks, so its CR LF
        // at the end survives. Markup characters are escaped either way.
        bool utf8;
        // In the 'M' row CR LF, LF CR and a lone CR each count as one break, and the NUL vanishes.
        // In "a\r\0\nb" the NUL stands between CR and LF, so it has to go before breaks are
        // paired, or two \n would come out. Numbers with decimals are padded to nine characters
        // before the comma: 2.5 gets eight blanks and -5,00 gets seven. Money counts
        // ten-thousandths, so 1234567 units are 123,4567.
        QString expected; // null: the element is left out
    } cases[] = {
        {Value(), 'C', false, QStringLiteral("")},
        {Value(QStringLiteral(" \t\r\n ")), 'C', false, QString()},
        {Value(QStringLiteral("  a&b<c>\"d\"'e' \\ f\r\ng\n\rh\ri\0j  ")), 'M', false,
         QStringLiteral("a&amp;b&lt;c&gt;&quot;d&quot;&apos;e&apos; \\\\ f\\ng\\nh\\nij")},
        {Value(QStringLiteral("a\r\0\nb")), 'C', false, QStringLiteral("a\\nb")},
        {Value(QStringLiteral(" Grüße & \\ \r\n ")), 'C', true, QStringLiteral("Grüße &amp; \\ \r\n")},
        {Value(true), 'L', false, QStringLiteral(".T.")},
        {Value(false), 'L', false, QString()},
        {Value(QDate(2024, 2, 5)), 'D', false, QStringLiteral("05.02.2024")},
        {Value(QDate()), 'D', false, QString()},
        {Value(qint64(0)), 'I', false, QString()},
        {Value(qint64(-12)), 'I', false, QStringLiteral("-12")},
        {Value(2.5), 'I', false, QStringLiteral("        2,5000")},
        {Value(1.0), 'N', false, QStringLiteral("1")},
        {Value(-0.12345), 'N', false, QStringLiteral("       -0,1235")},
        {Value(Money::fromUnits(1234567)), 'Y', false, QStringLiteral("      123,4567")},
        {Value(Money::fromUnits(-50000)), 'Y', false, QStringLiteral("       -5,00")},
        {Value(Money()), 'Y', false, QString()},
    };
    for (const auto &c : cases) {
        const QString got = backupValueText(c.v, QChar(c.type), c.utf8);
        // QString treats null and empty as equal, so the comparison of the texts alone would not
        // notice an element that is written empty instead of being left out.
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.expected.toStdString();
        EXPECT_EQ(got, c.expected);
    }
}

// Reading is lenient about text and strict about range. Digits at the start count and the rest is
// ignored, so "12 Kinder" gives 12, and a text without digits gives zero. A number too large for
// its type gives null, so that it can't pass as a real value.
TEST(BackupTextValue, NumbersReadAsTheirTypeAndOnlyOutOfRangeGivesNull)
{
    const struct
    {
        const char *text;
        char type;
        // 'I' rounds 2,5000 to 3 instead of cutting it to 2. The integer row is about 1e23, far
        // above the 64-bit limit of about 9.2e18. The refused amount is near 1e16, which at ten
        // thousand units to one would be about 1e20.
        Value expected; // null: refused
    } cases[] = {
        {"        2,5000", 'I', qint64(3)},
        {"-12", 'I', qint64(-12)},
        {"12 Kinder", 'I', qint64(12)},
        {"keine", 'I', qint64(0)},
        {"100000000000000000000000", 'I', Value()},
        {"       -0,1235", 'N', -0.1235},
        {"keine", 'N', 0.0},
        {"      123,4567", 'Y', Money::fromUnits(1234567)},
        {"12,50 EUR", 'Y', Money::fromCents(1250)},
        {"keine", 'Y', Money()},
        {"9999999999999999,99", 'Y', Value()},
        {"", 'Y', Money()},
    };
    for (const auto &c : cases) {
        const Value got = backupTextValue(QString::fromUtf8(c.text), QChar(c.type));
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.text << " as " << c.type;
        // A refused row ends with the null check above, since it has no value to compare.
        if (!c.expected.isNull()) {
            EXPECT_EQ(got, c.expected) << c.text << " as " << c.type << ": " << got.toString().toStdString();
        }
    }
}

TEST(SettingsXml, IniLinesBecomeParamsInUtf8)
{
    TempDir dir;
    QFile ini(dir.path() + QStringLiteral("/diva.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Two lines are meant to come through: Einrichtung, with blanks around its equals sign, and
    // SQLDBMS. The lines beginning with # and * have a key and a value too, so they would show up
    // in the count below if they were taken for settings.
    ini.write(
        QStringLiteral("[Allgemein]\r\nEinrichtung = Kita Mühle & Söhne\r\n# Kommentar=x\r\n* Stern=y\r\n"
                       "Leer=\r\n=ohne Schlüssel\r\n[ODBC-Connection]\r\nSQLDBMS=MSSQL\r\n")
            .toUtf8());
    ini.close();
    ASSERT_TRUE(settings2xml(QStringLiteral("SETTINGS"), dir.path(), dir.path()));
    QFile out(dir.path() + QStringLiteral("/settings.xml"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(out.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<PARAM KEY=\"Einrichtung\">Kita Mühle &amp; Söhne</PARAM>")))
        << xml.toStdString();
    // The section name becomes the element name in capitals, and its parameters are nested inside
    // it.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<ODBC-CONNECTION>\r\n    <PARAM KEY=\"SQLDBMS\">MSSQL</PARAM>\r\n  "
                                    "</ODBC-CONNECTION>")))
        << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<PARAM ")), 2); // comments, empty values and keys give none
    // QFile refuses to open a file that it already has open, so the same object must be closed
    // before it can read the second result.
    out.close();

    // An ini of an older installation in the Windows code page reads as well.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte FC can't occur in UTF-8, so this text can't be read as such and has to be taken as
    // Windows-1252. The result is still written in UTF-8, as the check below decodes it that way.
    ini.write("[Allgemein]\r\nOrt=M\xfchlheim\r\n");
    ini.close();
    ASSERT_TRUE(settings2xml(QStringLiteral("SETTINGS"), dir.path(), dir.path()));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(out.readAll()).contains(QStringLiteral(">Mühlheim</PARAM>")));
}

// Each test starts with client 1 open and with messages allowed, so a notice from an export does
// not fail it. The connection, the prompter and the temporary folder come from the base class.
class TableXmlTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ASSERT_TRUE(openClient(1, QStringLiteral("K"), QStringLiteral("Kita")));
    }
};

// Stored dates are rewritten as they stand; impossible days and other texts are
// left out; a set larger than one write piece keeps every byte, umlauts included.
TEST_F(TableXmlTest, DatesAndLargeTablesAreWrittenExactly)
{
    Connection &c = session.connection();
    const struct
    {
        const char *stored;
        // A null element means that the row must not get a GEBDATUM at all. Just the first date is
        // a real day in the full yyyy-mm-dd form; the others fail on the day, on the missing zeros
        // and on the year 0000.
        const char *element;
    } dates[] = {{"2024-02-05", "<GEBDATUM>05.02.2024</GEBDATUM>"},
                 {"2024-02-30", nullptr},
                 {"2024-2-5", nullptr},
                 {"0000-01-01", nullptr}};
    int k = 0;
    for (const auto &d : dates)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name, gebdatum) VALUES (?, 'Jörg', ?)"),
                           {Value(++k), Value(QString::fromLatin1(d.stored))}));
    // One memo has 2000 lines of ten characters. Each CR LF is written as the two characters \n,
    // so a memo stays at 20000 bytes, and forty of them give 800000 bytes, enough to cross the
    // borders between write pieces many times.
    const QString memo = QStringLiteral("Zeile ä€\r\n").repeated(2000);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name, abholer) VALUES (?, 'Grün', ?)"),
                           {Value(100 + i), Value(memo)}));
    const BackupTable *t = backupTableOfFile(QStringLiteral("kind.xml"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(table2xml(*t, dir.path(), false, 1));
    QFile f(dir.path() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Latin-1 would turn byte 80 into a control character, so the text is decoded as Windows-1252,
    // where that byte is the euro sign.
    QStringDecoder dec("windows-1252");
    const QString text = dec.decode(bytes);
    EXPECT_EQ(text.count(QStringLiteral("<GEBDATUM>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<GEBDATUM>05.02.2024</GEBDATUM>\r")));
    // The memo's last line break is written as \n too. trimmed() does not remove it here, because
    // by now it is a backslash and a letter and no longer white space.
    const QString expectedMemo = QStringLiteral("  <ABHOLER>") +
                                 QStringLiteral("Zeile ä€\\n").repeated(2000).trimmed() +
                                 QStringLiteral("</ABHOLER>\r");
    EXPECT_EQ(text.count(expectedMemo), 40);
    // Counted on the raw bytes: 40 memos with 2000 euro signs give 80000. A piece lost or written
    // twice would change the number even where the decoded text still looked right.
    EXPECT_EQ(bytes.count("\x80"), 40 * 2000); // the euro sign in Windows-1252
    // The separators differ by level: fields of a record end in CR alone, while the declaration,
    // the table element and the end of a record take CR LF.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n"
                       "<KINDER>\r\n<KIND>\r  <KINDNR>1</KINDNR>\r")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</KIND>\r\n</KINDER>\r\n")));
}

// A name the code page lacks letters of is written as character references in a
// Windows-1252 set, and reads back as typed.
TEST_F(TableXmlTest, AWindows1252SetWritesReferencesForWhatItsCodePageLacks)
{
    Connection &c = session.connection();
    // Three of these letters are not in Windows-1252: U+0141, U+015B and U+4E2D.
    const QString name = QStringLiteral("Łucja Wiśniewska 中");
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name) VALUES (1, ?)"), {Value(name)}));
    const BackupTable *t = backupTableOfFile(QStringLiteral("kind.xml"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(table2xml(*t, dir.path(), false, 1));
    QFile f(dir.path() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // An encoder that puts a question mark for a letter it lacks would raise this count. The XML
    // declaration accounts for two, one at each end.
    EXPECT_EQ(bytes.count('?'), 2) << "only the declaration's: " << bytes.toStdString();
    // The ampersand of a reference stands bare, so the references must be made after the escaping
    // of markup; the other order would write &amp;#x141; and the name would not read back.
    EXPECT_TRUE(bytes.contains("<NAME>&#x141;ucja Wi&#x15B;niewska &#x4E2D;</NAME>")) << bytes.toStdString();
    EXPECT_EQ(backupTextValue(QStringLiteral("&#x141;ucja Wi&#x15B;niewska &#x4E2D;"), u'C').toString(),
              name);
}

} // namespace

namespace {

// The migration set: every file in UTF-8, the contract file right after the
// children, the meals before the invoices, and the system folder's settings.
TEST_F(TableXmlTest, MigrationSetAddsContractsAndSettingsInUtf8)
{
    Connection &c = session.connection();
    for (const char *o : {"lrechnungen", "lessen"})
        ctx.setOption(QString::fromLatin1(o), Value(true));
    // migrate2xml is given just the target folder, so the system folder with its ini has to be
    // known to the context beforehand.
    ctx.setFolder(u's', inst.systemDir());
    QFile ini(inst.systemDir() + QStringLiteral("/diva.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Allgemein]\r\nEinrichtung=Kita Mühle\r\n").toUtf8());
    ini.close();
    ASSERT_TRUE(fillClient(c, 1, 2));
    // The two rows are prepared for different columns. The first gets an empty status, which must
    // come out as +, and a note that becomes BEMERK; the second gets a registration date that
    // becomes ANMELDUNG.
    ASSERT_TRUE(
        c.exec(QStringLiteral("UPDATE main.kind SET status = '', wlnotiz = 'Wartet auf Zusage für März', "
                              "austrgrund = 'Umzug & Wechsel' WHERE rowid = 1")));
    ASSERT_TRUE(
        c.exec(QStringLiteral("UPDATE main.kind SET status = 'A', anmdat = '2024-03-01' WHERE rowid = 2")));
    const QString out = dir.path() + QStringLiteral("/mig");
    QDir().mkpath(out);

    ASSERT_TRUE(migrate2xml(out));
    // A file that can't be opened reads as empty, so the check on its content fails with a plain
    // message.
    const auto read = [&](const char *name) {
        QFile f(out + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray vertrag = read("vertrag.xml");
    const QString v = QString::fromUtf8(vertrag);
    EXPECT_TRUE(vertrag.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""))
        << vertrag.left(80).toStdString();
    // The contracts are drawn from the rows of the children: two children give two contracts, each
    // with the number of its child beside its own.
    EXPECT_EQ(v.count(QStringLiteral("<VERTRAG>")), 2);
    EXPECT_TRUE(
        v.contains(QStringLiteral("<VERTRAEGE>\r\n<VERTRAG>\r  <VGNR>1</VGNR>\r  <KINDNR>1</KINDNR>\r")))
        << v.toStdString();
    EXPECT_TRUE(v.contains(
        QStringLiteral("<VGNR>2</VGNR>\r  <KINDNR>2</KINDNR>\r  <ANMELDUNG>01.03.2024</ANMELDUNG>")))
        << v.toStdString();
    EXPECT_TRUE(v.contains(QStringLiteral("<STATUS>+</STATUS>"))); // an empty status
    EXPECT_TRUE(v.contains(QStringLiteral("<STATUS>A</STATUS>")));
    EXPECT_TRUE(vertrag.contains("<BEMERK>Wartet auf Zusage f\xc3\xbcr M\xc3\xa4rz</BEMERK>"));
    EXPECT_TRUE(v.contains(QStringLiteral("<AUSTRGRUND>Umzug &amp; Wechsel</AUSTRGRUND>")));
    EXPECT_TRUE(v.contains(QStringLiteral("<MNR>1</MNR>")));
    EXPECT_TRUE(v.trimmed().endsWith(QStringLiteral("</VERTRAEGE>")));

    EXPECT_TRUE(read("kind.xml").contains("M\xc3\xbcller-L\xc3\xbc"));
    EXPECT_TRUE(read("settings.xml").contains("<PARAM KEY=\"Einrichtung\">Kita M\xc3\xbchle</PARAM>"));

    // The order of the files is taken from the status texts, as the folder itself does not keep
    // it. The last word of each text is the path, cut down to the file name in small letters.
    QStringList files;
    for (const QString &t : prompter.statusTexts())
        if (t.startsWith(QStringLiteral("Datei")))
            files << QFileInfo(t.section(u' ', -1)).fileName().toLower();
    const auto at = [&files](const char *name) { return files.indexOf(QString::fromLatin1(name)); };
    // indexOf gives -1 for a file that was not announced. Without this check, kind.xml missing at
    // -1 and vertrag.xml first at 0 would satisfy the next line.
    ASSERT_GE(at("kind.xml"), 0) << files.join(u' ').toStdString();
    EXPECT_EQ(at("vertrag.xml"), at("kind.xml") + 1) << files.join(u' ').toStdString();
    ASSERT_GE(at("essenart.xml"), 0) << files.join(u' ').toStdString();
    ASSERT_GE(at("rechnung.xml"), 0) << files.join(u' ').toStdString();
    EXPECT_LT(at("essenbuc.xml"), at("rechnung.xml")) << files.join(u' ').toStdString();

    // A client without children gets no contract file.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM main.kind")));
    // The file of the first export has to go, or its mere presence would fail the check after the
    // second one.
    QFile::remove(out + QStringLiteral("/vertrag.xml"));
    ASSERT_TRUE(migrate2xml(out));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/vertrag.xml")));
}

} // namespace

namespace {

// The addresses are filtered to those that belong to staff, while the other three tables are
// written with all their rows. With three rows filled per table this shows as one address against
// three entries in each other file.
TEST_F(TableXmlTest, StaffSetHoldsTheStaffsAddressesAndTheirTablesWhole)
{
    Connection &c = session.connection();
    ASSERT_TRUE(fillClient(c, 1, 3)); // the second address is a staff member's
    const QString out = dir.path() + QStringLiteral("/mab");
    QDir().mkpath(out);

    ASSERT_TRUE(mab2xml(out));
    EXPECT_TRUE(prompter.statusLog().contains(QStringLiteral("open:Mitarbeiter exportieren:XML-Format")));
    // Latin-1 maps every byte to one character and can't fail, which is enough to count tags in a
    // Windows-1252 file.
    const auto read = [&](const char *name) {
        QFile f(out + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    const QString ad = read("adressen.xml");
    EXPECT_EQ(ad.count(QStringLiteral("<ADRESSE>")), 1) << ad.left(300).toStdString();
    EXPECT_TRUE(ad.contains(QStringLiteral("<ADRNR>2</ADRNR>")));
    EXPECT_TRUE(ad.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\"")))
        << ad.left(80).toStdString();
    EXPECT_EQ(read("anstell.xml").count(QStringLiteral("<ANSTELL>")), 3);
    EXPECT_EQ(read("mitarb.xml").count(QStringLiteral("<MITARB>")), 3);
    EXPECT_EQ(read("termin.xml").count(QStringLiteral("<TERMIN>")), 3);
    QStringList files = QDir(out).entryList(QDir::Files);
    files.sort();
    // The whole folder is compared, so a file too many fails as well as one that is missing.
    EXPECT_EQ(files, (QStringList{"adressen.xml", "anstell.xml", "mitarb.xml", "termin.xml"}));
}

} // namespace
