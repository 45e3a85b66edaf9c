// The Entire and WILKEN P/5 exports over a small March run: the files against golden files
// placed field by field, every record's field count and set key, the switches that change
// the records, the client-parameter checks, the salutation keys, and texts the code page
// cannot hold.

#include "data/mandef.h"
#include "exports/entireexport.h"
#include "exports/exportsinstall.h"
#include "fees/tests/literalrunfixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Seeds a client with three vouchers and rebuilds an exporter for each check, so every test
// changes database rows or settings first, then calls createexportfile() and reads the result back
// from a temporary folder. Records are split at semicolons and addressed by position, or by header
// name for WILKEN P/5. In the Entire file the order is fixed: header, three debtors, bookings,
// closing record, so bookings start at index 4. Settings and rows persist within a test, which is
// why repeated exports first reset the voucher numbers.
class EntireExport : public LiteralRunFixture
{
protected:
    // The base fixture must come first. The UPDATE only changes a row that already exists, so it
    // has to follow the calls that set up client 5.
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        threeVoucherClient();
        installExports();
        // The parameter list is read by position: cost centre, payment terms, dunning strategy and
        // an optional account group. M01 and KST1 return in the file names, for example
        // EBS_INPUT_M01_KST1.asc.
        exec("UPDATE sys.sysman SET extmanid = 'M01', extmanpar = 'KST1;Z30;M1;' WHERE mannr = 5");
        threeVouchers();
    }

    // Returns an exporter already bound to the fixture's run. Callers build a new one after
    // changing client parameters or settings instead of reusing an old one.
    std::unique_ptr<bobeitragsexport> exporter(const char *key)
    {
        youthOffices({});
        std::unique_ptr<bobeitragsexport> e =
            createBeitragsExport(beitragsExportClass(QString::fromLatin1(key)));
        EXPECT_TRUE(e);
        // EXPECT_TRUE does not leave the function, and the ASSERT macros cannot be used where a
        // value is returned, so a null exporter has to be skipped here by hand.
        if (e)
            e->ocalcbeitrag = run.get();
        return e;
    }

    // The fields of every line; the record numbers of the set keys run from 1 in file order.
    static QList<QStringList> records(const QByteArray &bytes, int firstNumber = 1)
    {
        QList<QStringList> out;
        const QStringList all = lines(bytes);
        // The split keeps empty fields, so a line that ends in a semicolon yields one extra empty
        // entry at its end.
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QStringList f = all.at(i).split(u';');
            out << f;
            // The header carries column names and no set key, so it is stored but not checked.
            if (i == 0)
                continue;
            // The 25 characters are DEZODEVA, two blanks, ten digits of date and time (20.03.2026
            // 14:05 gives 2603201405) and a five-digit record number. Line index 1 with
            // firstNumber 4 therefore expects 00004.
            EXPECT_EQ(f.at(0).size(), 25) << "line " << i + 1;
            EXPECT_EQ(f.at(0), QStringLiteral("DEZODEVA  2603201405") +
                                   QString::number(firstNumber + i - 1).rightJustified(5, u'0'))
                << "line " << i + 1;
        }
        return out;
    }

    // Column n of an Entire record (after the seven leading columns).
    static QString ch(const QStringList &f, int n) { return f.value(7 + n); }
};

TEST_F(EntireExport, ARunWritesHeaderDebtorsBookingsAndTheClosingRecordOfTheGoldenFile)
{
    auto e = exporter("ENTIRE");
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->createexportfile());
    EXPECT_TRUE(e->cfilename.endsWith(QStringLiteral("/EBS_INPUT_M01_KST1.asc")))
        << e->cfilename.toStdString();
    // Entire puts debtors and bookings into one file, so no separate debtor file name is set.
    EXPECT_TRUE(e->cdebfilename.isEmpty());
    EXPECT_EQ(e->nexportcount, 12);
    EXPECT_EQ(e->ndebitorencount, 3);
    const QByteArray bytes = file(QStringLiteral("EBS_INPUT_M01_KST1.asc"));
    EXPECT_EQ(bytes, golden("entire_default.asc"));

    const QList<QStringList> r = records(bytes);
    // 17 lines are the header, 3 debtors, 12 bookings and the closing record.
    ASSERT_EQ(r.size(), 17);
    EXPECT_EQ(r.first().size(), 68); // 67 names, each followed by ";"
    EXPECT_EQ(r.first().last(), QString());
    for (qsizetype i = 1; i < r.size(); ++i) {
        EXPECT_EQ(r.at(i).size(), 67) << "line " << i + 1;
        // Only the three debtor records are FAR; the closing record shares EUX with the bookings.
        EXPECT_EQ(r.at(i).at(2), i <= 3 ? QStringLiteral("FAR") : QStringLiteral("EUX")) << "line " << i + 1;
        EXPECT_EQ(ch(r.at(i), 57), QStringLiteral("DEZODEVA"));
        EXPECT_EQ(ch(r.at(i), 58), QStringLiteral("20.03.2026 / 14:05:09"));
        EXPECT_EQ(ch(r.at(i), 59), ch(r.at(i), 58));
    }
    EXPECT_EQ(ch(r.last(), 3), QStringLiteral("ENDE"));
    // The counter booking's account 081 is written as a number; the credit keeps "S" with a sign.
    EXPECT_EQ(ch(r.at(6), 10), QStringLiteral("81"));
    EXPECT_EQ(ch(r.at(9), 14), QStringLiteral("S"));
    EXPECT_EQ(ch(r.at(9), 15), QStringLiteral("-30,00"));
}

TEST_F(EntireExport, SwitchesChangeWhichBookingsAreWrittenAndTheirColumns)
{
    // One row of the table: the settings to apply, the number of bookings they must produce, and
    // checks on the parsed records.
    struct Case
    {
        const char *what;
        QList<std::pair<const char *, const char *>> settings;
        int bookings;
        std::function<void(const QList<QStringList> &)> check;
    };
    const QList<Case> cases{
        {"long booking text",
         {{"ErweiterterBuchungstext", "1"}},
         12,
         [](const QList<QStringList> &r) {
             EXPECT_EQ(r.first().last(), QStringLiteral("EII_CHAR100_1"));
             // The count stays 68 although a name is added: the empty entry after the last
             // semicolon is now filled by the new column's name.
             EXPECT_EQ(r.first().size(), 68);
             // Only bookings grow by the extra field; debtors and the closing record keep 67.
             for (qsizetype i = 1; i < r.size(); ++i)
                 EXPECT_EQ(r.at(i).size(), i <= 3 || i == r.size() - 1 ? 67 : 68) << "line " << i + 1;
             EXPECT_EQ(r.at(4).last(), QStringLiteral("Sonne, Lea 032026"));
         }},
        {"debtor bookings of 0",
         {{"ExportDebitorenBuchungenBetragNull", "1"}},
         13,
         [](const QList<QStringList> &r) {
             // Tim's voucher now starts with its debtor booking, amount field empty.
             EXPECT_EQ(ch(r.at(14), 9), QStringLiteral("D"));
             EXPECT_EQ(ch(r.at(14), 10), QStringLiteral("00001001"));
             EXPECT_EQ(ch(r.at(14), 15), QString());
         }},
        {"a debtor and a counter booking per position, zero bookings forced off",
         {{"HauptUndGegenbuchungJePosition", "1"}, {"ExportDebitorenBuchungenBetragNull", "1"}},
         16,
         [](const QList<QStringList> &r) {
             // Sixteen bookings fill indexes 4 to 19 as eight pairs, S followed by H, with the
             // same amount and the same value in column 24. Index 20 is the closing record.
             for (int i = 4; i < 20; i += 2) {
                 EXPECT_EQ(ch(r.at(i), 14), QStringLiteral("S")) << "line " << i + 1;
                 EXPECT_EQ(ch(r.at(i + 1), 14), QStringLiteral("H")) << "line " << i + 1;
                 EXPECT_EQ(ch(r.at(i), 15), ch(r.at(i + 1), 15)) << "line " << i + 1;
                 EXPECT_EQ(ch(r.at(i), 24), ch(r.at(i + 1), 24)) << "line " << i + 1;
             }
             EXPECT_EQ(ch(r.at(4), 15), QStringLiteral("100,00"));
             EXPECT_EQ(ch(r.at(4), 24), QStringLiteral("200"));
         }},
        {"youth office on the first payer",
         {{"JAAufBZ", "1"}},
         12,
         [](const QList<QStringList> &r) {
             // The debtor booking carries the payer's number in column 10, and the booking after
             // it repeats that number in column 12, so both must move to the first payer together.
             EXPECT_EQ(ch(r.at(7), 10), QStringLiteral("00001001"));
             EXPECT_EQ(ch(r.at(8), 12), QStringLiteral("00001001"));
         }},
        {"patterns, tax key and the child in the second name line",
         {{"Buchungstextformat", "[JAP][IDX] [BAKBEZ] [BN];[GT]"},
          {"Referenzformat", "R[BN]-[BAID]-[BABEZ]-abcdefghijklmn"},
          {"BelegNrFormat", "B[BN]"},
          {"BelegNrStellen", "4"},
          {"SteuerSchluessel", "V19"},
          {"JAPrefix", "JA"},
          {"KindAlsDebitorName2", "1"},
          {"KindNamePrefix", "Kind:"}},
         12,
         [](const QList<QStringList> &r) {
             // Lea or Tim: whichever row of the debtor number comes first.
             EXPECT_TRUE(ch(r.at(1), 4).startsWith(QStringLiteral("Kind: Sonne, ")))
                 << ch(r.at(1), 4).toStdString();
             EXPECT_EQ(ch(r.at(3), 4), QString()); // the external payer has none
             EXPECT_EQ(ch(r.at(4), 3), QStringLiteral("B0001"));
             // The debtor booking has index 00 and no fee type, and the blanks around the empty
             // placeholder shrink to one. The semicolon of the pattern never reaches the field,
             // where it would split the record.
             EXPECT_EQ(ch(r.at(4), 32), QStringLiteral("00 0001"));
             EXPECT_EQ(ch(r.at(5), 32), QStringLiteral("01 GB 0001Grundbeitrag"));
             // The filled pattern is cut to 20 characters: R0001-G1- takes 9, which leaves 11 for
             // Grundbeitra.
             EXPECT_EQ(ch(r.at(5), 31), QStringLiteral("R0001-G1-Grundbeitra"));
             // JAPrefix shows up only on the youth office's booking; the payer's own booking above
             // starts directly with 01.
             EXPECT_EQ(ch(r.at(8), 32), QStringLiteral("JA01 GB 0001Grundbeitrag"));
             EXPECT_EQ(ch(r.at(8), 17), QStringLiteral("V19"));
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every key used by any case is emptied first, so that no case inherits the switches of
        // the one before. A key added to a case has to be added here too.
        for (const char *key : {"ErweiterterBuchungstext", "ExportDebitorenBuchungenBetragNull",
                                "HauptUndGegenbuchungJePosition", "JAAufBZ", "Buchungstextformat",
                                "Referenzformat", "BelegNrFormat", "BelegNrStellen", "SteuerSchluessel",
                                "JAPrefix", "KindAlsDebitorName2", "KindNamePrefix"})
            setting(key, Value(QString()));
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        // Each run numbers its vouchers anew.
        exec("UPDATE temp.curbab SET extbelegnr = 0");
        // The counter restarts at 1 along with the cleared voucher numbers; the last case expects
        // B0001 although four exports ran before it.
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("1"), true);
        auto e = exporter("ENTIRE");
        ASSERT_TRUE(e);
        ASSERT_TRUE(e->createexportfile());
        EXPECT_EQ(e->nexportcount, c.bookings);
        const QList<QStringList> r = records(file(QStringLiteral("EBS_INPUT_M01_KST1.asc")));
        // Header and closing record make up the 2, the debtors the 3. This must stop the test on a
        // mismatch, because the checks index the list with at().
        ASSERT_EQ(r.size(), 3 + c.bookings + 2);
        c.check(r);
        ++n;
    }
    // Pins the size of the table, so that a case dropped by mistake is noticed.
    EXPECT_EQ(n, 5);
}

// Each missing parameter adds its own message, joined by a carriage return in the order of the
// parameter list; complete parameters give an empty string.
TEST_F(EntireExport, MissingClientParametersAreNamedAndNoFileIsWritten)
{
    struct Case
    {
        const char *extmanid, *extmanpar, *messages;
    } cases[] = {
        {"", "KST1;Z30;M1", "Es ist kein Buchhaltungsmandant eingetragen."},
        {"M01", ";;",
         "Es ist keine Kostenstelle eingetragen.\rDie Zahlungsbedingung ist nicht hinterlegt.\rEs ist "
         "keine Mahnstrategie angegeben."},
        {"M01", "KST1;Z30", "Es ist keine Mahnstrategie angegeben."},
        {"M01", "KST1;Z30;M1;07", ""},
    };
    for (const Case &c : cases) {
        // The temporary byte array behind constData() lives until the end of the full statement,
        // so the pointer stays valid during exec().
        exec(QStringLiteral("UPDATE sys.sysman SET extmanid = '%1', extmanpar = '%2' WHERE mannr = 5")
                 .arg(QString::fromLatin1(c.extmanid), QString::fromLatin1(c.extmanpar))
                 .toUtf8()
                 .constData());
        for (const char *key : {"ENTIRE", "WILKENP5"}) {
            auto e = exporter(key);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->validateexportpar(), QString::fromUtf8(c.messages)) << key << " " << c.extmanpar;
        }
    }
    auto e = exporter("ENTIRE");
    // The row still holds the last case, whose fourth parameter is 07. The cast is unchecked and
    // relies on ENTIRE creating a bobeentire.
    EXPECT_EQ(static_cast<bobeentire &>(*e).ckontengruppe, QStringLiteral("07"));
    exec("UPDATE sys.sysman SET extmanpar = 'KST1;;M1' WHERE mannr = 5");
    e = exporter("ENTIRE");
    // Without a fourth parameter the account group falls back to 10.
    EXPECT_EQ(static_cast<bobeentire &>(*e).ckontengruppe, QStringLiteral("10"));
    // The empty payment terms make the export itself refuse, not just validateexportpar().
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(file(QStringLiteral("EBS_INPUT_M01_KST1.asc")).isEmpty());
}

TEST_F(EntireExport, LettersTheCodePageLacksAreTransliteratedAndOthersRefuseTheRun)
{
    exec("UPDATE temp.curbab SET bzvorname = 'Łucja Ørsted' WHERE bznr = 20");
    auto e = exporter("ENTIRE");
    ASSERT_TRUE(e->createexportfile());
    const QList<QStringList> r = records(file(QStringLiteral("EBS_INPUT_M01_KST1.asc")));
    // Ł becomes L, while Ø exists in the code page and stays as it is.
    EXPECT_EQ(ch(r.at(2), 3), QStringLiteral("Berg, Lucja Ørsted"));

    exec("UPDATE temp.curbab SET bzvorname = '李' WHERE bznr = 20");
    exec("UPDATE temp.curbab SET extbelegnr = 0");
    e = exporter("ENTIRE");
    // 李 has neither a place in the code page nor a substitute, so the whole run is refused and the
    // message quotes the character.
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("\"李\"")))
        << prompter.messages().last().toStdString();
}

TEST_F(EntireExport, AnAccountChangedSinceTheMandateGivesTheDebtorAFollowUpMandate)
{
    // With this option at 2, the follow-up to mandate M-1 is numbered M-1-01.
    ictx.setOption(QStringLiteral("sepamandatfolgenummerlg"), Value(qint64(2)));
    exec("INSERT INTO main.smandat (smnr, adrnr, kindnr, gueltig, gueltigab, referenz, art, iban, bic, mnr) "
         "VALUES (7, 10, 1, 1, '2024-01-01', 'M-1', 'W', 'DE12500105170648489890', 'BYLADEM1RBG', 5)");
    exec("UPDATE temp.curbab SET bzsmnr = 7 WHERE bznr = 10");
    auto e = exporter("ENTIRE");
    ASSERT_TRUE(e->createexportfile());
    const QList<QStringList> r = records(file(QStringLiteral("EBS_INPUT_M01_KST1.asc")));
    EXPECT_EQ(ch(r.at(1), 43), QStringLiteral("M-1-01"));
    // The export also changes the database: the stored mandate takes over the new reference and
    // the payer's current account.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT referenz, iban FROM main.smandat WHERE smnr = 7")),
              QStringList{QStringLiteral("M-1-01|DE02750500000000000001")});
    // The payer without a mandate keeps the row's (empty) reference.
    EXPECT_EQ(ch(r.at(2), 43), QString());
}

TEST_F(EntireExport, TheFileNameTakesNoFolderFromTheClientParameters)
{
    exec("UPDATE sys.sysman SET extmanpar = '../x;Z30;M1' WHERE mannr = 5");
    auto e = exporter("ENTIRE");
    ASSERT_TRUE(e->createexportfile());
    // Of the three underscores the first is the usual separator; the other two are what remains of
    // the dots and the slash in ../x.
    EXPECT_EQ(e->cfilename, dir.path() + QStringLiteral("/EBS_INPUT_M01___x.asc"));
    EXPECT_FALSE(file(QStringLiteral("EBS_INPUT_M01___x.asc")).isEmpty());
}

// ---- WILKEN P/5

TEST_F(EntireExport, WilkenWritesADebtorAndABookingFileWithOneRecordCounter)
{
    auto e = exporter("WILKENP5");
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->createexportfile());
    // Both names carry the full time down to the second, which the fixture's fixed clock makes
    // predictable.
    EXPECT_TRUE(e->cdebfilename.endsWith(QStringLiteral("/P5_Debitoren_M01_KST1_20260320140509.csv")))
        << e->cdebfilename.toStdString();
    EXPECT_TRUE(e->cfilename.endsWith(QStringLiteral("/P5_Buchungen_M01_KST1_20260320140509.csv")))
        << e->cfilename.toStdString();
    EXPECT_EQ(e->nexportcount, 12);
    EXPECT_EQ(e->ndebitorencount, 3);
    const QByteArray deb = file(QStringLiteral("P5_Debitoren_M01_KST1_20260320140509.csv"));
    const QByteArray buc = file(QStringLiteral("P5_Buchungen_M01_KST1_20260320140509.csv"));
    EXPECT_EQ(deb, golden("wilkenp5_debitoren.csv"));
    EXPECT_EQ(buc, golden("wilkenp5_buchungen.csv"));

    // Three debtor records, so the first booking carries record number 4.
    const QList<QStringList> d = records(deb), b = records(buc, 4);
    // Each file has its own header, and unlike Entire there is no closing record: 1 + 3 lines and
    // 1 + 12 lines.
    ASSERT_EQ(d.size(), 4);
    ASSERT_EQ(b.size(), 13);
    for (const QStringList &f : d)
        EXPECT_EQ(f.size(), 51);
    for (const QStringList &f : b)
        EXPECT_EQ(f.size(), 38);
    // Finds a column by its header name. An unknown name gives index -1, which value() turns into
    // an empty string instead of an invalid access.
    const auto col = [](const QList<QStringList> &file, int line, const char *name) {
        return file.at(line).value(file.first().indexOf(QString::fromLatin1(name)));
    };
    EXPECT_EQ(col(d, 2, "EII_CHAR21"), QString());
    EXPECT_EQ(col(d, 2, "EII_CHAR23"), QStringLiteral("X"));
    EXPECT_EQ(col(d, 2, "EII_CHAR53"), QStringLiteral("CORE"));
    EXPECT_EQ(col(b, 1, "EII_CHAR100_1"), QStringLiteral("Sonne, Lea 032026"));
    EXPECT_EQ(col(b, 1, "EII_CHAR17"), QStringLiteral("100DE"));
}

TEST_F(EntireExport, WilkenNamesAnExternalPayerByItsInstitution)
{
    setting("EinrichtungAlsDebitorNameExtBZ", Value(true));
    exec("UPDATE temp.curbab SET abziban = 'DE02750500000000000002' WHERE abznr = 11");
    auto e = exporter("WILKENP5");
    ASSERT_TRUE(e->createexportfile());
    const QList<QStringList> d = records(file(QStringLiteral("P5_Debitoren_M01_KST1_20260320140509.csv")));
    const auto col = [&d](int line, const char *name) {
        return d.at(line).value(d.first().indexOf(QString::fromLatin1(name)));
    };
    EXPECT_EQ(col(3, "EII_CHAR03"), QStringLiteral("Jugendwerk Ost e.V."));
    EXPECT_EQ(col(3, "EII_CHAR04"), QString());
    // The institution gets key 4, the one that the form of address Firma maps to.
    EXPECT_EQ(col(3, "EII_CHAR12"), QStringLiteral("4"));
    EXPECT_EQ(col(3, "EII_CHAR35"), QStringLiteral("Jugendwerk Ost e.V."));
    // The first payer is no external payer and keeps name and first name.
    EXPECT_EQ(col(1, "EII_CHAR03"), QStringLiteral("Sonne"));
    EXPECT_EQ(col(1, "EII_CHAR04"), QStringLiteral("Eva"));
}

// Surrounding blanks are ignored but case counts: " Frau " gives 2, while herr gives 0 like an
// empty text. A couple gives 7 in either order.
TEST_F(EntireExport, WilkenSalutationKeysCompareTheFormOfAddressExactly)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Herr", "1"},
        {"Herrn", "1"},
        {"herr", "0"},
        {" Frau ", "2"},
        {"Fräulein", "3"},
        {"Firma", "4"},
        {"Familie", "5"},
        {"Frau und Herrn", "7"},
        {"Herrn und Frau", "7"},
        {"Praxis", "P"},
        {"Damen und Herren", "J"},
        {"", "0"},
    };
    for (const auto &[anrede, key] : cases)
        EXPECT_EQ(bobewilkenp5::getanredeschluessel(QString::fromUtf8(anrede)), QString::fromLatin1(key))
            << anrede;
}

TEST_F(EntireExport, WilkenStopsWhenTheDebtorFileCannotBeCreated)
{
    // The debtor file's name is taken by a folder: nothing can be placed there.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("P5_Debitoren_M01_KST1_20260320140509.csv/x")));
    auto e = exporter("WILKENP5");
    EXPECT_FALSE(e->createexportfile());
    // The path stands between the two halves of the message and lies in a temporary folder, so
    // only start and end are compared.
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Debitorendatei '")));
    EXPECT_TRUE(prompter.messages().last().endsWith(QStringLiteral("' kann nicht erzeugt werden!")));
    // The failed debtor file ends the export before any booking is written, so no bookings appear
    // without their debtors.
    EXPECT_TRUE(file(QStringLiteral("P5_Buchungen_M01_KST1_20260320140509.csv")).isEmpty());
}

} // namespace
} // namespace kita::test
