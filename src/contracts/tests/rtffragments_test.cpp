// The RTF fragments of the contract: care-time tables and the booking block, the fee
// tables with their sums, the pay-kind texts, and LibreOffice reading them back with the
// names and amounts in place.

#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "kitayear/kindbelegung.h"
#include "support/clientfixture.h"
#include "util/globals.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Checks the RTF that bovertragsbuchungsdaten builds. Input and output both pass through the named
// global objects: a test fills fields of kb, eb, sm, ma or mb with set(), calls a method of data,
// and reads the finished fragments from kb, bb or tb with get(). Some methods also return their
// fragment directly.
class Fragments : public ClientFixture
{
protected:
    Fragments() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createServiceTables(db()));
        // Address 50 is an institution whose name holds braces and is spread over two fields;
        // address 51 is a person with umlauts. Between them they cover both ways of naming a payer
        // and the escaping of RTF's own characters.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.adressen (adrnr, anrede, name, vorname, einrichtng, einrichtn2) VALUES "
            "(50, '', '', '', 'Caritas {Süd}', 'Fachstelle'), (51, 'Herr', 'Öz', 'Ali', '', '')")));
        data.bovdr = &run;
        // set() and get() use the object pointers without a null check, so all seven objects have
        // to exist before a test body runs.
        for (const char *o : {"kb", "eb", "sm", "ma", "mb", "tb", "bb"})
            globals().createObject(QString::fromLatin1(o));
    }
    // Releases the same seven names that SetUp created, so that fields set by one test don't reach
    // the next. A name added to one list belongs in the other as well.
    void TearDown() override
    {
        for (const char *o : {"kb", "eb", "sm", "ma", "mb", "tb", "bb"})
            globals().releaseObject(QString::fromLatin1(o));
    }
    // Writes the field if the object has it and adds it otherwise, so a test need not know which
    // fields exist already. The object itself must exist.
    static void set(const char *object, const char *field, const Value &v)
    {
        DataObject *o = globals().object(QString::fromLatin1(object));
        if (!o->setProperty(QString::fromLatin1(field), v))
            o->addProperty(QString::fromLatin1(field), v);
    }
    static QString get(const char *object, const char *field)
    {
        return globals().object(QString::fromLatin1(object))->value(QString::fromLatin1(field)).toString();
    }
    // Positions of kb: text, amount, fee-type type.
    static void positions(std::initializer_list<std::array<const char *, 3>> rows)
    {
        // Numbering starts at 1, so the first row fills ba1, b1 and btyp1. A later call with fewer
        // rows would leave the higher numbers of the earlier call in place.
        int i = 0;
        for (const auto &r : rows) {
            ++i;
            set("kb", QStringLiteral("ba%1").arg(i).toLatin1(), Value(QString::fromUtf8(r[0])));
            set("kb", QStringLiteral("b%1").arg(i).toLatin1(), Value(QString::fromUtf8(r[1])));
            set("kb", QStringLiteral("btyp%1").arg(i).toLatin1(), Value(QString::fromUtf8(r[2])));
        }
    }
    // Used mostly with \trowd, which opens each RTF table row, so the result is the number of
    // rows. The cast lets it be compared with plain int literals.
    static int count(const QString &text, const QString &part) { return int(text.count(part)); }

    // Both lookups return an empty string for every setting, which keeps ini values out of the
    // text blocks.
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    // Declared before data, which keeps a pointer to it, and so destroyed after it.
    bovertragsdruck run{plain()};
    bovertragsbuchungsdaten data;
};

using Buchung = bovertragsbuchungsdaten::Buchung;

TEST_F(Fragments, CareTimeTables)
{
    Buchung b;
    b.art = QStringLiteral("0");
    // Days are separated by #, and each day holds two periods as from|to|from|to. Here Monday,
    // Tuesday and Thursday have 5 hours, Wednesday none and Friday 4.5, which makes 19.5 hours a
    // week.
    b.zeiten = QStringLiteral("07:30|12:30||#07:30|12:30||#|||#07:30|12:30||#07:30|12:00||");
    b.zeitkat = 5;
    const QString four = data.getbelegungstabelle(b);
    // The five weekdays all get a row, Wednesday without times included; the weekly total and the
    // daily average are among the other three.
    EXPECT_EQ(count(four, QStringLiteral("\\trowd")), 8);
    // \cellx sets the right edge of a cell, so these two positions tell the narrow table from the
    // wide one.
    EXPECT_TRUE(four.contains(QStringLiteral("\\cellx3120")));
    EXPECT_FALSE(four.contains(QStringLiteral("\\cellx9550")));
    // Wednesday without times: " Stunden" alone.
    EXPECT_TRUE(
        four.contains(QStringLiteral("\\qj Mittwoch\\cell \\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qc \\cell "
                                     "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qc \\cell "
                                     "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr  Stunden\\cell\\row ")));
    // 07:30 to 12:30 is 5 hours, written with a decimal comma and two places.
    EXPECT_TRUE(four.contains(QStringLiteral("\\qr 5,00 Stunden\\cell\\row ")));
    EXPECT_TRUE(four.contains(QStringLiteral("{\\b Buchungsstunden w\\'f6chentlich}")));
    EXPECT_TRUE(four.contains(QStringLiteral("\\qr 19,50 Stunden\\cell\\row ")));
    // The average divides by all five days, the empty Wednesday included: 19.5 / 5 = 3.9.
    EXPECT_TRUE(
        four.contains(QStringLiteral("t\\'e4gliche Buchungszeit}\\cell \\pard\\intbl\\nowidctlpar\\sb60\\sa60"
                                     "\\qr 3,90 Stunden\\cell\\row ")));
    // \pard without \intbl ends the table formatting, so text appended after the fragment does not
    // fall into the last cell.
    EXPECT_TRUE(four.endsWith(QStringLiteral("\\pard\\nowidctlpar ")));
    // The table is returned and also left in bb.tab, where a layout can pick it up.
    EXPECT_EQ(get("bb", "tab"), four);

    // One second period switches the whole table to seven columns; a category set by hand.
    b.zeiten = QStringLiteral("07:30|12:30|13:00|15:00#07:30|12:30||");
    // With the flag set the row is labelled as an agreed category. It shows zeitkat, still 5 from
    // above, as ">5 bis 6 Stunden", although this week has only 7 + 5 = 12 hours.
    b.zkmanuell = true;
    const QString seven = data.getbelegungstabelle(b);
    EXPECT_TRUE(seven.contains(QStringLiteral("\\cellx9550")));
    // The extra columns hold the second period and the word that joins it to the first.
    EXPECT_TRUE(seven.contains(QStringLiteral("\\qc und\\cell ")));
    EXPECT_TRUE(
        seven.contains(QStringLiteral("{\\b Vereinbarte Buchungszeitkategorie}\\cell "
                                      "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr {\\b >5 bis 6 Stunden}")));
}

TEST_F(Fragments, BookingBlock)
{
    // The category number is the lower bound of the hours: 4 reads as ">4 bis 5 Stunden", which
    // fits the 5 hours from 08:00 to 13:00.
    Buchung b{QStringLiteral("0"), QDate(2024, 9, 1), QDate(2025, 8, 31), QStringLiteral("08:00|13:00||"), 4};
    Buchung a{QStringLiteral("A"), QDate(2024, 9, 1), QDate(), QStringLiteral("08:00|15:00||"), 6};
    a.aprozent = 20;
    // A copy of the alternative booking that differs only in its share of 0 percent, so any
    // difference in the block comes from that share.
    Buchung none = a;
    none.aprozent = 0;
    data.setbuchungsinfo(b, 4, {a});
    QString block = get("bb", "buchung");
    EXPECT_TRUE(block.startsWith(
        QStringLiteral("\\pard\\nowidctlpar\\sb120\\sa120\\qj Buchung ab {\\b 01.09.2024} bis "
                       "{\\b 31.08.2025}\\par ")));
    // With an alternative booking in play the category is called the resulting one; without it,
    // further down, the plain label is expected.
    EXPECT_TRUE(
        block.contains(QStringLiteral("Resultierende Buchungszeitkategorie: {\\b >4 bis 5 Stunden}")));
    EXPECT_TRUE(
        block.contains(QStringLiteral("Alternative Buchungszeiten: (Anteil an Gesamtbuchungszeit 20%)")));
    // One table for the main booking and one for the alternative. The search text stops before the
    // umlaut, which stands in the RTF as \'f6.
    EXPECT_EQ(count(block, QStringLiteral("Buchungsstunden w")), 2);
    // The block closes with a page break, so whatever is appended after it starts on a new page.
    EXPECT_TRUE(block.endsWith(QStringLiteral("\\page ")));

    // An alternative with no share is left out entirely, heading included.
    data.setbuchungsinfo(b, 4, {none});
    block = get("bb", "buchung");
    EXPECT_FALSE(block.contains(QStringLiteral("Alternative")));
    EXPECT_TRUE(block.contains(QStringLiteral("\\qj Buchungszeitkategorie: ")));

    // A short-term booking of kind K has its own opening sentence, which also gives the number of
    // days from butage.
    Buchung k{QStringLiteral("K"), QDate(2025, 1, 7), QDate(2025, 2, 28), QStringLiteral("08:00|12:00||"), 3};
    k.butage = 12;
    data.setbuchungsinfo(k, 7, {});
    block = get("bb", "buchung");
    EXPECT_TRUE(block.contains(QStringLiteral("Kurzzeitbuchung ab {\\b 07.01.2025} bis {\\b 28.02.2025}  "
                                              "(Buchungsumfang: 12 Betriebstage)")));
    EXPECT_TRUE(
        block.contains(QStringLiteral("{\\b >3 bis 4 Stunden}"))); // its own category, not the month's
}

TEST_F(Fragments, FeeTablesWithSubsidy)
{
    // The amounts are formatted texts, and the third value, EB or BZ, is what separates the fee
    // from the subsidy. The subsidy is entered as a negative amount.
    positions({{"Elternbeitrag", "120,00 €", "EB"}, {"Beitragszuschuss", "-100,00 €", "BZ"}});
    set("kb", "bsum", Value(QStringLiteral("20,00 €")));
    // One call fills all the kb fields read below; the test only compares what it left there.
    ASSERT_TRUE(data.getbeitragtabelle());
    const QString tab = get("kb", "tab");
    // Two positions and the total. The total row shows the text of kb.bsum, which the test has
    // set.
    EXPECT_EQ(count(tab, QStringLiteral("\\trowd")), 3);
    EXPECT_TRUE(tab.contains(QStringLiteral("{\\b Summe monatlicher Elternbeitrag}")));
    EXPECT_TRUE(tab.contains(QStringLiteral("{\\b 20,00 \\'80}\\cell\\row\\pard\\nowidctlpar ")));
    // The borders of a first cell in the last row: the outer sides are 20 wide and the inner right
    // side 10, so the table gets a heavier frame.
    EXPECT_TRUE(tab.contains(
        QStringLiteral("\\clbrdrl\\brdrs\\brdrw20\\clbrdrt\\brdrs\\brdrw20\\clbrdrr\\brdrs\\brdrw10"
                       "\\clbrdrb\\brdrs\\brdrw20\\cellx4608")));
    const QString zuschuss = get("kb", "tabzuschuss");
    EXPECT_EQ(count(zuschuss, QStringLiteral("\\trowd")), 1);
    EXPECT_TRUE(zuschuss.contains(QStringLiteral("Beitragszuschuss")));
    const QString ohne = get("kb", "tabohnezuschuss");
    EXPECT_EQ(count(ohne, QStringLiteral("\\trowd")), 3); // the row, an empty one, the total
    // Without the subsidy the total is the fee alone, 120,00, not the 20,00 of kb.bsum.
    EXPECT_TRUE(ohne.contains(QStringLiteral("{\\b 120,00 \\'80}")));
    // The subsidy's sum is kept as a positive amount of money, although its position reads
    // -100,00.
    EXPECT_EQ(globals().object(QStringLiteral("kb"))->value(QStringLiteral("sumzuschuss")).toMoney(),
              Money::fromWhole(100));
    // Unlike the total inside tabohnezuschuss, this field equals kb.bsum.
    EXPECT_EQ(get("kb", "sumohnezuschuss"), QStringLiteral("20,00 €"));
    EXPECT_EQ(get("kb", "sumzuzahlen"), QStringLiteral("20,00 €"));
    // Only the position with a negative amount gets into this table.
    EXPECT_EQ(count(get("kb", "tabminus"), QStringLiteral("\\trowd")), 1);
    // The four-column table: header, both positions, an empty one, the total.
    EXPECT_TRUE(get("kb", "btabext").contains(QStringLiteral("\\fs16 Geb\\'fchrenart")));
}

TEST_F(Fragments, OtherPayersAndTheYouthOffice)
{
    // The leading underscore marks a position that some tables drop: below, btabou leaves it out
    // while tab keeps it. The total set here fits all the parts: 150 + 5 - 50 - 30 - 10 = 65.
    positions({{"Elternbeitrag", "150,00 €", "EB"}, {"_intern", "5,00 €", "EB"}});
    set("kb", "bja", Value(QStringLiteral("50,00 €")));
    set("kb", "babz", Value(QStringLiteral("30,00 €")));
    set("kb", "abznr", Value(qint64(50)));
    set("kb", "bwbz", Value(QStringLiteral("10,00 €")));
    set("kb", "wbznr", Value(qint64(51)));
    set("kb", "bsum", Value(QStringLiteral("65,00 €")));
    ASSERT_TRUE(data.getbeitragtabelle());
    // btab takes off the youth office's share but does not name the other payers; those appear in
    // btababz.
    const QString btab = get("kb", "btab");
    EXPECT_TRUE(btab.contains(
        QStringLiteral("Kosten\\'fcbernahme Jugendamt\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60"
                       "\\qr -50,00 \\'80")));
    EXPECT_FALSE(btab.contains(QStringLiteral("Caritas")));
    EXPECT_TRUE(btab.contains(QStringLiteral("{\\b Zu zahlender monatlicher Elternbeitrag}")));
    EXPECT_TRUE(btab.contains(QStringLiteral("{\\b 65,00 \\'80}")));
    // The payers' names come from addresses 50 and 51. The institution's two fields are joined
    // with a space and its braces escaped; the person is written first name before surname.
    const QString abz = get("kb", "btababz");
    EXPECT_TRUE(abz.contains(QStringLiteral("Kosten\\'fcbernahme Caritas \\{S\\'fcd\\} Fachstelle")));
    EXPECT_TRUE(abz.contains(QStringLiteral("Kosten\\'fcbernahme Ali \\'d6z")));
    EXPECT_TRUE(get("kb", "btabextabz").contains(QStringLiteral("-30,00 \\'80")));
    EXPECT_FALSE(get("kb", "btabou").contains(QStringLiteral("_intern")));
    EXPECT_TRUE(get("kb", "tab").contains(QStringLiteral("_intern")));
    // A client's own label of the total.
    ASSERT_TRUE(setvbstext(QStringLiteral("BBSUMMEEB"), QStringLiteral("Ihr [Monatsbeitrag]")));
    // Square brackets in a client's text switch bold on and off, so the closing one leaves \b0
    // inside a label that is itself bold.
    EXPECT_TRUE(data.getbtabelle(true, QString(), false)
                    .contains(QStringLiteral("{\\b Ihr \\b Monatsbeitrag\\b0 }")));
}

TEST_F(Fragments, EmptyFirstPositionStillMakesARow)
{
    // No position is set here, so all the fields of the first one are missing. The call still has
    // to succeed.
    ASSERT_TRUE(data.getbeitragtabelle());
    const QString ext = data.getexttabelle(false, QString(), false);
    // Header, the empty first position, an empty row, the total.
    EXPECT_EQ(count(ext, QStringLiteral("\\trowd")), 4);
    // With no kb.bsum the total row keeps its label and shows an empty bold cell.
    EXPECT_TRUE(ext.contains(
        QStringLiteral("{\\b Summe monatlicher Elternbeitrag}\\cell\\pard\\intbl\\nowidctlpar\\sb60"
                       "\\sa60\\qr {\\b }")));
}

TEST_F(Fragments, PayKindTexts)
{
    set("eb", "iban", Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    set("eb", "bic", Value(QStringLiteral("COBADEFFXXX")));
    set("eb", "bankname", Value(QStringLiteral("Commerzbank")));
    set("eb", "kontoinh", Value(QStringLiteral("Jörg {Groß}")));
    set("sm", "mandref", Value(QStringLiteral("M-1")));
    set("ma", "glaeubigerid", Value(QStringLiteral("DE98ZZZ09999999999")));
    set("kb", "zahlart", Value(QStringLiteral("L")));
    // Masking keeps the length. The IBAN has 27 characters with its spaces: the first four and the
    // last three stay, and the 20 between them, spaces included, become asterisks.
    const QString masked = data.getzahlartbeschreibung(true);
    EXPECT_TRUE(masked.contains(QStringLiteral("DE89") + QString(20, u'*') + QStringLiteral(" 00")));
    // Of the 11 characters of the BIC the last three stay readable.
    EXPECT_TRUE(masked.contains(QString(8, u'*') + QStringLiteral("XXX")));
    // Umlauts and ß become \' codes, and braces get a backslash, because a bare brace would open
    // or close an RTF group.
    EXPECT_TRUE(masked.contains(QStringLiteral("Kontoinhaber: J\\'f6rg \\{Gro\\'df\\}")));
    EXPECT_TRUE(masked.contains(QStringLiteral("SEPA-Lastschrift-Mandatsreferenz: {\\b M-1}")));
    EXPECT_TRUE(masked.endsWith(gettextbs(QStringLiteral("EBLSFAELLIG"))));
    EXPECT_TRUE(data.getzahlartbeschreibung(false).contains(QStringLiteral("DE89 3704 0044 0532 0130 00")));

    // An empty pay kind gives the same text as "B". The bank details set above are still there, so
    // the exact comparison also shows that they don't slip into these texts.
    struct Case
    {
        const char *zahlart, *key;
    } cases[] = {{"Ü", "BBZAUEB"}, {"B", "BBZABAR"}, {"", "BBZABAR"}};
    for (const auto &c : cases) {
        set("kb", "zahlart", Value(QString::fromUtf8(c.zahlart)));
        EXPECT_EQ(data.getzahlartbeschreibung(true), gettextbs(QString::fromLatin1(c.key))) << c.zahlart;
    }
}

TEST_F(Fragments, PaymentParagraphsOfTheAgreementForm)
{
    set("kb", "zau", Value(QStringLiteral("\\'fe")));
    set("mb", "bankname", Value(QStringLiteral("Sparkasse Passau")));
    // The same call that builds the fee tables also fills the payment paragraphs in tb.
    ASSERT_TRUE(data.getbeitragtabelle());
    EXPECT_TRUE(
        get("tb", "ebueberw").startsWith(QStringLiteral("\\pard\\li357\\sb120\\qj\\tx720\\f2\\fs24 \\'fe")));
    EXPECT_TRUE(get("tb", "ebueberw").contains(QStringLiteral("bei Sparkasse Passau\\par IBAN: ")));
    EXPECT_FALSE(get("tb", "ebbarzahl").isEmpty());
    // The second call must overwrite both paragraphs with empty texts; values left from the first
    // call would fail here.
    ctx.setOption(QStringLiteral("lqarn"), Value(true));
    ASSERT_TRUE(data.getbeitragtabelle());
    EXPECT_TRUE(get("tb", "ebueberw").isEmpty());
    EXPECT_TRUE(get("tb", "ebbarzahl").isEmpty());
}

// LibreOffice reads the fragments of a child whose names hold umlauts, braces and a
// backslash, and the names and amounts come out of the PDF as typed.
TEST_F(Fragments, LibreOfficeReadsTheFragments)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Both programs come from the machine, so the test is skipped, not failed, where one is
    // missing.
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "soffice or pdftotext is not installed";
    // The first text holds an umlaut, braces and a backslash at once. The total set below fits the
    // positions: 1.234,56 - 100,00 = 1.134,56.
    positions(
        {{"Betreuung Jörg {Groß}\\Süd", "1.234,56 €", "EB"}, {"Zuschuss für Ärzte", "-100,00 €", "BZ"}});
    set("kb", "bsum", Value(QStringLiteral("1.134,56 €")));
    set("kb", "zahlart", Value(QStringLiteral("L")));
    set("eb", "kontoinh", Value(QStringLiteral("Jörg {Groß}\\Süd")));
    set("eb", "iban", Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    ASSERT_TRUE(data.getbeitragtabelle());
    // Five days of 5 hours each give the "25,00 Stunden" looked for in the PDF.
    Buchung b{QStringLiteral("0"), QDate(2024, 9, 1), QDate(),
              QStringLiteral("07:30|12:30||#07:30|12:30||#07:30|12:30||#07:30|12:30||#07:30|12:30||"), 5};
    data.setbuchungsinfo(b, 5, {});
    // The holiday summary of 20 days, its legend and the school-holiday boxes.
    data.boKB().nfbtage = 20;
    // These values are set before getferienbuchung() builds the summary from them. Twenty days lie
    // in the step from 15 to 29 days, which the legend counts as 1 month.
    data.boKB().nfbmonate = 1;
    data.boKB().nfbzeitfaktor = 5;
    data.getferienbuchung();
    const QString fbtab = data.getferienbuchungstabelle(false);
    // The fragments are no documents by themselves. The header supplies the code page that the \'
    // codes are read with and declares fonts 0 to 2, since the fragments may switch to \f2.
    const QString doc =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}"
                       "{\\f1\\fnil Liberation Sans;}{\\f2\\fnil Liberation Sans;}}\\f0\\fs20 ") +
        get("bb", "buchung") + get("kb", "tab") + QStringLiteral("\\par ") + get("kb", "bzahlart") +
        QStringLiteral("\\par ") + get("bb", "ferienbuchung") + fbtab + QStringLiteral("\\par }");
    const QString rtfFile = dir.file(QStringLiteral("vertrag.rtf"));
    {
        // The inner block closes the file and so flushes it before LibreOffice opens it.
        QFile f(rtfFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes;
        for (const QChar c : doc) {
            // The cast to char below keeps one byte only, so a character beyond 7 bits has to stop
            // the test here.
            ASSERT_LT(c.unicode(), 128) << "the fragments are 7-bit RTF";
            bytes += char(c.unicode());
        }
        f.write(bytes);
    }
    QProcess lo;
    // A user profile inside the test's folder keeps the conversion apart from a LibreOffice
    // already running on the machine and from its settings.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/lo"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), dir.path(), rtfFile});
    // Three minutes, well above Qt's default of 30 seconds, since the first start has to create
    // the new profile.
    ASSERT_TRUE(lo.waitForFinished(180000)) << "LibreOffice did not finish";
    QProcess text;
    // The PDF takes its name from the RTF file. -layout keeps the cells of a row on one line, and
    // "-" sends the text to standard output.
    text.start(pdftotext,
               {QStringLiteral("-layout"), dir.file(QStringLiteral("vertrag.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *want :
         {"Betreuung Jörg {Groß}\\Süd", "1.234,56 €", "-100,00 €", "Zuschuss für Ärzte",
          "Summe monatlicher Elternbeitrag", "1.134,56 €", "Kontoinhaber: Jörg {Groß}\\Süd",
          "Buchungsstunden wöchentlich", "25,00 Stunden", "Montag", "07:30",
          "Summe der Buchungstage: 20 Tage", "Anzahl der Monate mit erhöhter Förderung: 1 Monat",
          "15 – 29 Tage entspricht 1 Monat", "Anmeldung im Zeitraum der", "Weihnachtsferien", "Pfingstferien",
          "Tägliche Buchungsstunden"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << "\n" << out.toStdString();
}

} // namespace
} // namespace kita::test
