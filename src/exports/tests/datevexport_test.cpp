// The DATEV exporter over a small fee run of literal rows: the files against golden files
// written from the field lists, the header's fiscal year and account length, the quoted
// fields, the balancing and sum bookings, the external booking file, the debtor and
// mandate records, the running voucher number with its range, and the failures that must
// not pass as an export.

#include "data/mandef.h"
#include "exports/datevexport.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/tests/literalrunfixture.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// SetUp() books a run of two vouchers with literal amounts, and exporter() hands that run to a new
// exporter writing into the fixture's folder. A test changes settings, client parameters or the
// rows in temp.curBAB, exports, and reads the result back through file() for bytes or records()
// for decoded fields. Amounts, record positions and counts in the tests rest on the rows booked
// here, so a change to one row moves golden files and many expected values at once.
class DatevExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the statements below need its database; the two added
        // columns must exist before the UPDATE that fills them.
        LiteralRunFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        db().exec(QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN trname TEXT"));
        db().exec(QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN trname2 TEXT"));
        // The parts of extmanpar are separated by semicolons and come back in the output: KST1 in
        // the voucher number, 1360 as the clearing account of the balancing booking. The blanks
        // around JA01 are deliberate input.
        exec("UPDATE sys.sysman SET extmanpar = 'KST1; JA01 ;1001;1360/LS9;3;', kname = 'Sonnenschein', "
             "trname = 'Kita-Verein', trname2 = 'Sonnenschein e.V.' WHERE mannr = 5");
        // A kostenst can hold several parts split by "/": from 8400/KS1 a booking takes 8400 as
        // its contra account and KS1 as cost centre. The types are inserted before startRun();
        // tests that add types later call setbartarray() again.
        for (const char *sql :
             {"INSERT INTO beitrart (bartnr, bez, kostenst, barttyp) VALUES (1, 'Grundbeitrag', '8400/KS1', "
              "'GB')",
              "INSERT INTO beitrart (bartnr, bez, kostenst, barttyp) VALUES (2, 'Mittagessen', '8410', 'SG')",
              "INSERT INTO beitrart (bartnr, bez, kostenst, barttyp) VALUES (3, 'Erstattung', "
              "'8400/KS1/8500/EX', "
              "'GB')",
              "INSERT INTO smandat (smnr, adrnr, kindnr, referenz, gueltigab, art, gueltig) VALUES (3, 10, "
              "1, "
              "'M-3', '2024-01-15', 'W', 1)"})
            exec(sql);
        setting("DebitorNummernVergeben", Value(QStringLiteral("0")));
        setting("SeperateExternBuchungen", Value(QStringLiteral("1")));
        setting("ExportDateiMandate", Value(QStringLiteral("1")));
        // The run has to exist before the first row is booked and before exporter() takes its
        // pointer. Its month, March 2026, drives the fiscal year and the year in the counter's
        // name, while the voucher date, 5 March, is what a booking shows as 0503.
        startRun(QDate(2026, 3, 1), QDate());
        run->parameters.dbelegdate = QDate(2026, 3, 5);
        run->csepaglid = QStringLiteral("DE98ZZZ09999999999");
        // Lea: her mother pays by direct debit with a mandate, an external second payer
        // with a quote and a semicolon in its name shares the meals.
        const QHash<QString, Value> lea{{"belegnr", Value(qint64(1))},
                                        {"bgnr", Value(qint64(101))},
                                        {"kindnr", Value(qint64(1))},
                                        {"kindid", Value(qint64(4711))},
                                        {"kindname", Value(QStringLiteral("Sonne, Lea"))},
                                        {"kiname", Value(QStringLiteral("Sonne"))},
                                        {"kivorname", Value(QStringLiteral("Lea"))},
                                        {"bjahr", Value(qint64(2026))},
                                        {"bmonat", Value(qint64(3))},
                                        {"bznr", Value(qint64(10))},
                                        {"bzfadnr", Value(qint64(10001))},
                                        {"bzname", Value(QStringLiteral("Eva Sonne"))},
                                        {"bznname", Value(QStringLiteral("Sonne"))},
                                        {"bzvorname", Value(QStringLiteral("Eva"))},
                                        {"bzanrede", Value(QStringLiteral("Frau"))},
                                        {"bzstrasse", Value(QStringLiteral("Hauptstr. 1"))},
                                        {"bzplz", Value(QStringLiteral("93047"))},
                                        {"bzwohnort", Value(QStringLiteral("Regensburg"))},
                                        {"bzemail", Value(QStringLiteral("eva@example.org"))},
                                        {"bzzahlart", Value(QStringLiteral("L"))},
                                        {"bzblz", Value(QStringLiteral("750 500 00"))},
                                        {"bzkontonr", Value(QStringLiteral("12-34"))},
                                        {"bzbankname", Value(QStringLiteral("Sparkasse Regensburg"))},
                                        {"bziban", Value(QStringLiteral("DE02750500000000000001"))},
                                        {"bzbic", Value(QStringLiteral("BYLADEM1RBG"))},
                                        {"bzsmnr", Value(qint64(3))},
                                        {"bzmdref", Value(QStringLiteral("M-3"))},
                                        {"abznr", Value(qint64(11))},
                                        {"abzfadnr", Value(qint64(60001))},
                                        {"abzname", Value(QStringLiteral("Jugendwerk \"Ost\"; e.V."))},
                                        {"abznname", Value(QStringLiteral("Jugendwerk \"Ost\"; e.V."))},
                                        {"abzext", Value(true)},
                                        {"abzzahlart", Value(QStringLiteral("U"))}};
        row(lea, 1, "Grundbeitrag", "100.00", "0");
        // One position charged to two payers: 40.00 to the mother and 30.00 to the external payer.
        // It therefore ends as one booking in the batch and one in the external file. The mother's
        // voucher sums to 100.00 + 40.00 = 140.00.
        row(lea, 2, "Mittagessen", "40.00", "30.00");
        // Max: his father pays by transfer; a refund larger than the fee leaves a credit.
        const QHash<QString, Value> max{{"belegnr", Value(qint64(2))},
                                        {"bgnr", Value(qint64(102))},
                                        {"kindnr", Value(qint64(2))},
                                        {"kindid", Value(qint64(4712))},
                                        {"kindname", Value(QStringLiteral("Berg, Max"))},
                                        {"kiname", Value(QStringLiteral("Berg"))},
                                        {"kivorname", Value(QStringLiteral("Max"))},
                                        {"bjahr", Value(qint64(2026))},
                                        {"bmonat", Value(qint64(3))},
                                        {"bznr", Value(qint64(20))},
                                        {"bzfadnr", Value(qint64(10002))},
                                        {"bzname", Value(QStringLiteral("Tom Bärg"))},
                                        {"bznname", Value(QStringLiteral("Bärg"))},
                                        {"bzvorname", Value(QStringLiteral("Tom"))},
                                        {"bzanrede", Value(QStringLiteral("Herr"))},
                                        {"bztitel", Value(QStringLiteral("Dr."))},
                                        {"bzstrasse", Value(QStringLiteral("Weg 3"))},
                                        {"bzplz", Value(QStringLiteral("93049"))},
                                        {"bzwohnort", Value(QStringLiteral("Regensburg"))},
                                        {"bzzahlart", Value(QStringLiteral("Ü"))}};
        row(max, 1, "Grundbeitrag", "120.00", "0");
        // 120.00 - 150.00 leaves -30.00, which a sum booking shows as 30,00 with the mark "H", as
        // amounts are written without a sign.
        row(max, 3, "Erstattung", "-150.00", "0");
    }
    // Adds one position to a voucher. The values are taken as a copy, so the inserts leave the
    // caller's hash alone and the same payer data can serve several positions; a key already in
    // it, as in a row read back from the table, is replaced.
    void row(Row values, qint64 bartnr, const char *text, const char *bz, const char *abz)
    {
        values.insert(QStringLiteral("bartnr"), Value(bartnr));
        values.insert(QStringLiteral("text"), Value(QString::fromUtf8(text)));
        values.insert(QStringLiteral("menge"), Value(eur("1")));
        values.insert(QStringLiteral("betragbz"), Value(eur(bz)));
        values.insert(QStringLiteral("betragabz"), Value(eur(abz)));
        LiteralRunFixture::row(values);
    }
    // Gives a new exporter for each call, so counts and file names of an earlier export are not
    // carried over. The run stays owned by the fixture and is only lent, so the exporter must not
    // outlive it. Tests that need an empty folder overwrite cpathname afterwards.
    std::unique_ptr<bobedatev> exporter()
    {
        auto e = std::make_unique<bobedatev>();
        e->Init();
        e->ocalcbeitrag = run.get();
        e->lexternpath = true;
        e->cpathname = out.path();
        return e;
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    // A test notices it through the comparison with the golden file or through a record count.
    QByteArray file(const QString &name) const
    {
        QFile f(QDir(out.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The records of a file, decoded from the code page, without their line ends.
    QList<QStringList> records(const QString &name) const
    {
        QList<QStringList> out;
        QStringDecoder dec("windows-1252");
        const QString text = dec.decode(file(name));
        // Empty parts are skipped, so the line end after the last record adds no record. Indexes
        // count from 0 and include the head: in a file with two head records the first data record
        // is at 2.
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // A ";" inside a quoted field is text (inner quotes never occur).
            QStringList fields{QString()};
            bool quoted = false;
            for (const QChar c : line) {
                // The quote only switches the state and is still appended below, so fields keep
                // their quotes and expected values must include them. The second payer's name,
                // with its semicolon inside quotes, stays one field.
                if (c == u'"')
                    quoted = !quoted;
                if (c == u';' && !quoted)
                    fields << QString();
                else
                    fields.last() += c;
            }
            out << fields;
        }
        return out;
    }
    // Compares line by line so that a failure names the first line that differs. The loop runs to
    // the longer of the two, and value() gives an empty line past the end, so surplus text on
    // either side fails. The carriage return stays in the line and is compared too.
    static void expectSame(const QByteArray &written, const QByteArray &expected, const char *what)
    {
        const QList<QByteArray> w = written.split('\n'), g = expected.split('\n');
        for (int i = 0; i < std::max(w.size(), g.size()); ++i)
            ASSERT_EQ(w.value(i).toStdString(), g.value(i).toStdString()) << what << " line " << i + 1;
    }

    // The folder exporter() writes to by default. file() and records() read from here alone, so a
    // test that exports into a folder of its own opens the files itself.
    TempDir out;
};

// The time in the names is the one in the header's first field, 20260320140509000. The names match
// only while the program's clock stands at that moment during a test.
const QString kBookings = QStringLiteral("EXTF_Buchungen_20260320140509.csv");
const QString kExtern = QStringLiteral("EXTF_Buchungen_Ext_20260320140509.csv");
const QString kDebtors = QStringLiteral("EXTF_Debitoren_20260320140509.csv");
const QString kMandates = QStringLiteral("EXTF_Mandate_20260320140509.csv");

// Beyond the bytes, this checks what the exporter reports about itself. The batch has five
// bookings: 100.00, 40.00 and the balancing 140.00 for Lea, 120.00 and -150.00 for Max. The second
// payer's 30.00 in the external file makes six.
TEST_F(DatevExport, TheRunWritesItsFourFilesAsTheFieldListsGiveThem)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    expectSame(file(kBookings), golden("datev_buchungen.csv"), "bookings");
    expectSame(file(kExtern), golden("datev_buchungen_ext.csv"), "external bookings");
    expectSame(file(kDebtors), golden("datev_debitoren.csv"), "debtors");
    expectSame(file(kMandates), golden("datev_mandate.csv"), "mandates");
    // Five bookings in the batch, one held back for the external file; three debtor rows,
    // one mandate.
    EXPECT_EQ(e->nexportcount, 6);
    // Three payers, so three debtors: Lea's mother, the external second payer and Max's father.
    // The mother alone has a mandate.
    EXPECT_EQ(e->ndebitorencount, 3);
    EXPECT_EQ(e->nmandatecount, 1);
    // The external file is written last, so the single name ends up pointing to it, with its path;
    // the list of names holds bare file names joined by a carriage return.
    EXPECT_EQ(e->cfilename, QDir(out.path()).filePath(kExtern));
    // The bookings stand in two files, both named for the protocol.
    EXPECT_EQ(e->cfilenames, kBookings + u'\r' + kExtern);
    // Each tuple holds the file, its number of head records and its field count. The mandate file
    // has one head record, the others two, the first of which is shorter with 31 fields.
    for (const auto &[name, header, count] : {std::tuple{kBookings, 2, 116}, std::tuple{kExtern, 2, 116},
                                              std::tuple{kDebtors, 2, 243}, std::tuple{kMandates, 1, 18}}) {
        const QList<QStringList> r = records(name);
        if (header == 2) {
            EXPECT_EQ(r.value(0).size(), 31) << name.toStdString();
        }
        // Starts at the last head record, so the row of column titles must have as many fields as
        // the data below it.
        for (int i = header - 1; i < r.size(); ++i)
            EXPECT_EQ(r.at(i).size(), count) << name.toStdString() << i;
    }
}

TEST_F(DatevExport, TheHeaderGivesTheFiscalYearStartAndAValidAccountLength)
{
    // A run month of March: a fiscal year from September began the year before.
    struct Case
    {
        // The start month lies in the year before if it comes after the run month: 9 and 4 give
        // 2025, 3 and 1 give 2026, and an empty setting counts as January. The lengths 4 and 6 are
        // taken as set; 3, 9 and empty fall back to 8.
        const char *start, *length, *fiscal, *accounts;
    } cases[] = {{"9", "3", "20250901", "8"},
                 {"3", "9", "20260301", "8"},
                 {"1", "6", "20260101", "6"},
                 {"4", "4", "20250401", "4"},
                 {"", "", "20260101", "8"}};
    for (const Case &c : cases) {
        setting("BeginnMonatWirtschaftsjahr", Value(QString::fromLatin1(c.start)));
        setting("SachkontenLaenge", Value(QString::fromLatin1(c.length)));
        auto e = exporter();
        // getheadstr() is called here without an export, so the test sets the booking date itself.
        e->dbuchungsdatum = QDate(2026, 3, 1);
        const QStringList f = e->getheadstr().split(u';');
        // These nine fields are a part of the head record, not all 31 of it, so the indexes here
        // differ from the file's: at index 8 stands the account length, in the file the user's
        // name.
        ASSERT_EQ(f.size(), 9);
        EXPECT_EQ(f.at(0), QStringLiteral("20260320140509000"));
        EXPECT_EQ(f.at(7), QString::fromLatin1(c.fiscal)) << c.start;
        EXPECT_EQ(f.at(8), QString::fromLatin1(c.accounts)) << c.length;
    }
}

TEST_F(DatevExport, TheHeaderNamesTheUserWhoExportedAlsoTheSystemAdministrator)
{
    // Field 9 of every file's header: the exporting user's full name, quoted. The system
    // administrator (SYSADMIN) has no user row and is named as the program names him.
    exec("CREATE TABLE IF NOT EXISTS sys.sysuse (usernr INTEGER, fullname TEXT)");
    exec("INSERT INTO sys.sysuse (usernr, fullname) VALUES (7, 'Eva Muster')");
    struct Case
    {
        // 99999 has no row yet gets a name from the program, 7 is found in the table, and 8 has
        // neither, which leaves a quoted empty field and does not stop the export.
        qint64 user;
        const char *field;
    } cases[] = {{99999, "\"Systemadministrator\""}, {7, "\"Eva Muster\""}, {8, "\"\""}};
    for (const Case &c : cases) {
        ictx.m_userNumber = c.user;
        // Every case writes the same four names, so the old files go first; otherwise a header
        // left by the previous user could be read as this one's.
        for (const QString &name : {kBookings, kExtern, kDebtors, kMandates})
            QFile::remove(QDir(out.path()).filePath(name));
        auto e = exporter();
        ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
        // The mandate file is left out because its single head record holds column titles and no
        // user.
        for (const QString &name : {kBookings, kExtern, kDebtors})
            EXPECT_EQ(records(name).value(0).value(8), QString::fromLatin1(c.field))
                << name.toStdString() << " user " << c.user;
    }
}

TEST_F(DatevExport, AQuotedFieldIsTrimmedCutAndKeepsNoDoubleQuote)
{
    // The limit counts the text without the enclosing quotes: 12 characters stay of fifteen.
    // Trimming also works after the cut, as "ab  cd" cut to 3 is "ab" and a blank, and comes out
    // as "ab". Inner double quotes turn into single ones, which is what lets records() treat each
    // quote as a field's edge.
    const struct
    {
        const char *text;
        int max;
        const char *field;
    } cases[] = {{"  Anna \"Maier\"  ", 30, "\"Anna 'Maier'\""},
                 {"Kita; Süd", 60, "\"Kita; Süd\""},
                 {"123456789012345", 12, "\"123456789012\""},
                 {"ab  cd", 3, "\"ab\""},
                 {"abc", 0, "\"\""},
                 {"", 5, "\"\""}};
    for (const auto &c : cases)
        EXPECT_EQ(bobedatev::setfield(QString::fromUtf8(c.text), c.max), QString::fromUtf8(c.field))
            << c.text;
}

// Sets many options at once and checks each in its own column of the three sum bookings, so a
// value landing in a neighbouring column shows up.
TEST_F(DatevExport, SumBookingsPlaceholdersAndPaymentDataFollowTheirSettings)
{
    setting("SummeJeBZ", Value(QStringLiteral("1")));
    setting("BelegNrFormat", Value(QStringLiteral("[TBRO]")));
    setting("BelegNr2Format", Value(QStringLiteral("[BZI]-[EBK][ZABK]")));
    setting("ExternBelegKennzeichen", Value(QStringLiteral("X")));
    // With 0 characters the booking text at index 13 is still written, as a pair of quotes.
    setting("BuchungstextStellen", Value(QStringLiteral("0")));
    setting("ZahlungsangabenInBuchung", Value(QStringLiteral("1")));
    setting("SetLeistungsdatum", Value(QStringLiteral("1")));
    setting("SetKostenstelle2", Value(QStringLiteral("1")));
    setting("FixKostenstelle", Value(QStringLiteral("FIX-KOSTENSTELLE")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    const QList<QStringList> b = records(kBookings), x = records(kExtern);
    // One net booking per payer and voucher, none balancing: Lea's mother 140.00 debit with
    // the first position's account (so too the external
    // second payer's sum, whose only position is the second), Max's father 30.00 credit.
    ASSERT_EQ(b.size(), 4);
    ASSERT_EQ(x.size(), 3);
    const struct
    {
        QStringList record;
        // In 2603KST10021 stand the run month 2603, KST1 from the client's parameters, 002 for
        // Max's voucher and 1 for the first payer. The second number gets no X for the direct
        // debit, one for the transfer, and two for the external payer who pays by transfer.
        const char *amount, *mark, *konto, *gegen, *beleg1, *beleg2, *zahlweise, *mdref;
    } cases[] = {{b.at(2), "140,00", "\"S\"", "10001", "8400", "\"2603KST10011\"", "\"1-\"", "1", "\"M-3\""},
                 {b.at(3), "30,00", "\"H\"", "10002", "8400", "\"2603KST10021\"", "\"1-X\"", "2", "\"\""},
                 {x.at(2), "30,00", "\"S\"", "60001", "8400", "\"2603KST10012\"", "\"2-XX\"", "2", "\"\""}};
    for (const auto &c : cases) {
        const QStringList &f = c.record;
        ASSERT_EQ(f.size(), 116);
        EXPECT_EQ(f.at(0), QString::fromLatin1(c.amount));
        EXPECT_EQ(f.at(1), QString::fromLatin1(c.mark));
        EXPECT_EQ(f.at(6), QString::fromLatin1(c.konto));
        EXPECT_EQ(f.at(7), QString::fromLatin1(c.gegen));
        EXPECT_EQ(f.at(9), QStringLiteral("0503")); // the voucher date
        EXPECT_EQ(f.at(10), QString::fromLatin1(c.beleg1));
        EXPECT_EQ(f.at(11), QString::fromLatin1(c.beleg2));
        EXPECT_EQ(f.at(13), QStringLiteral("\"\""));
        EXPECT_EQ(f.at(36), QStringLiteral("\"FIX-KOSTENSTELLE\""));
        EXPECT_EQ(f.at(89), QString::fromLatin1(c.zahlweise));
        EXPECT_EQ(f.at(104), QString::fromLatin1(c.mdref));
        EXPECT_EQ(f.at(114), QStringLiteral("01032026")); // the run month
    }
    // The fixed cost centre fills index 36 while the second one, at 37, still comes from the fee
    // type's 8400/KS1.
    EXPECT_EQ(b.at(2).at(37), QStringLiteral("\"KS1\""));
}

TEST_F(DatevExport, TheRunningVoucherNumberAdvancesUnderEveryCounterSettingAndStopsAtItsBound)
{
    setting("BelegNr2Format", Value(QStringLiteral("[BN]")));
    // Collects the distinct numbers in the order they appear. Bookings of one voucher share its
    // number, so the two vouchers of a run give two entries; the loop starts at 2 to pass the head
    // records.
    const auto numbers = [this] {
        QStringList n;
        const QList<QStringList> b = records(kBookings);
        for (int i = 2; i < b.size(); ++i)
            if (!n.contains(b.at(i).at(11)))
                n << b.at(i).at(11);
        return n.join(u' ');
    };
    struct Case
    {
        // Numbering per year keeps a counter for each year, named by adding the run's year to the
        // key.
        const char *perYear, *counter;
    } cases[] = {{"0", "FIBU-BELNR-LFD"}, {"1", "FIBU-BELNR-LFD2026"}};
    for (const Case &c : cases) {
        setting("BelegNrProJahr", Value(QString::fromLatin1(c.perYear)));
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"),
                              QStringLiteral("1000;1003"), true));
        // An empty counter makes the numbering start at the range's lower bound. The two vouchers
        // take 1000 and 1001, and the counter then holds the next free number, 1002, not the last
        // one used.
        ASSERT_TRUE(setManDef(QString::fromLatin1(c.counter), QStringLiteral("DEF"), QString(), true));
        ASSERT_TRUE(exporter()->createexportfile());
        EXPECT_EQ(numbers(), QStringLiteral("\"1000\" \"1001\"")) << c.counter;
        EXPECT_EQ(GetManDef(QString::fromLatin1(c.counter), QStringLiteral("DEF"), true),
                  QStringLiteral("1002"));
        // Removed so that numbers() reads the second run alone. That run uses 1002 and 1003, which
        // leaves the counter at 1004, one past the bound.
        QFile::remove(QDir(out.path()).filePath(kBookings));
        ASSERT_TRUE(exporter()->createexportfile());
        EXPECT_EQ(numbers(), QStringLiteral("\"1002\" \"1003\"")) << c.counter;
        EXPECT_EQ(GetManDef(QString::fromLatin1(c.counter), QStringLiteral("DEF"), true),
                  QStringLiteral("1004"));
        // The range is used up: the next run refuses before it numbers anything.
        QFile::remove(QDir(out.path()).filePath(kBookings));
        // Messages pile up over the whole test, so the length before the call marks where this
        // export's own messages begin.
        const qsizetype shown = prompter.messages().size();
        EXPECT_FALSE(exporter()->createexportfile());
        EXPECT_TRUE(
            prompter.messages().mid(shown).join(u' ').contains(QStringLiteral("keine weitere Belegnummer")));
        EXPECT_EQ(GetManDef(QString::fromLatin1(c.counter), QStringLiteral("DEF"), true),
                  QStringLiteral("1004"));
    }
    // A range that ends inside the run: the run fails and stores nothing.
    ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"),
                          QStringLiteral("2000;2000"), true));
    // Numbering per year is still set from the last case, hence the key with the year. The range
    // has one number for two vouchers: the first could take 2000, the second gets none, and the
    // counter must stay empty although a number was already given out.
    ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), QString(), true));
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), true), QString());
}

TEST_F(DatevExport, AFileThatCannotBeWrittenFailsTheRun)
{
    // A folder under a file's name keeps the file from being placed.
    for (const QString &blocked : {kDebtors, kMandates, kBookings, kExtern}) {
        // A folder for each case, so the obstacle of one case does not block the next and no file
        // of an earlier export is found.
        TempDir folder;
        auto e = exporter();
        e->cpathname = folder.path();
        ASSERT_TRUE(QDir(folder.path()).mkdir(blocked));
        const qsizetype shown = prompter.messages().size();
        EXPECT_FALSE(e->createexportfile()) << blocked.toStdString();
        EXPECT_TRUE(
            prompter.messages().mid(shown).join(u' ').contains(QStringLiteral("kann nicht erzeugt werden")))
            << blocked.toStdString();
        // Nothing is written after the debtor file failed.
        if (blocked == kDebtors) {
            // Holds the order of writing: the debtor file comes before the bookings, so its
            // failure must leave no booking file behind.
            EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(kBookings)));
        }
    }
}

// The account check reads the fee types the run books from the fee cursor: a reading that
// stops on an error, or a cursor that cannot be opened, leaves accounts unchecked, which is no
// run without them, and the export does not start.
TEST_F(DatevExport, AnAccountCheckThatCouldNotReadTheFeeTypesRefusesTheExport)
{
    auto e = exporter();
    EXPECT_FALSE(e->exportobjections().unread);
    {
        // The fee types are unreadable as long as this object lives; the inner block ends that
        // before the next way of failing is set up.
        FeeTypeUnreadable refused(session.sqlite().handle());
        EXPECT_TRUE(e->exportobjections().unread) << "cursor not opened";
    }
    cutReadingAtVoucher2();
    unreadable = true;
    EXPECT_TRUE(e->exportobjections().unread) << "reading stopped at voucher 2";
    unreadable = false;
    // The same exporter reads cleanly again, so the flag belongs to the single check and is not
    // kept from an earlier failure.
    EXPECT_FALSE(e->exportobjections().unread);
}

// The code page has no "Ł", which becomes "L", but it has "Æ" and "ø", which stay as they are. For
// "中" there is no replacement, so the export fails and names the character. The name is changed in
// temp.curBAB, from which the exporter takes its payers.
TEST_F(DatevExport, CharactersOutsideTheCodePageAreTransliteratedOrRefused)
{
    exec("UPDATE temp.curBAB SET bznname = 'Łukasz Ærø' WHERE belegnr = 2");
    ASSERT_TRUE(exporter()->createexportfile());
    EXPECT_EQ(records(kDebtors).at(3).at(3), QStringLiteral("\"Lukasz Ærø\""));
    exec("UPDATE temp.curBAB SET bznname = 'Bärg 中' WHERE belegnr = 2");
    TempDir folder;
    auto e = exporter();
    e->cpathname = folder.path();
    const qsizetype shown = prompter.messages().size();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(prompter.messages().mid(shown).join(u' ').contains(QStringLiteral("中")));
}

TEST_F(DatevExport, ABalancingBookingNeedsAClearingAccountADirectDebitAndANetSum)
{
    // Lea's mother pays by direct debit: 140.00 net, balanced on account 1360.
    const struct
    {
        // The fourth part of extmanpar is the clearing account, empty in the second case. Amounts
        // in the table are ten-thousandths of a euro: -1000000 is -100.00, which with the base
        // fee's 100.00 brings voucher 1 to a sum of 0.
        const char *extmanpar, *update;
        int balancing;
    } cases[] = {{"KST1;JA01;1001;1360/LS9;3;", "", 1},
                 {"KST1;JA01;1001;;3;", "", 0},
                 {"KST1;JA01;1001;1360/LS9;3;", "UPDATE temp.curBAB SET bzzahlart = 'B'", 0},
                 {"KST1;JA01;1001;1360/LS9;3;",
                  "UPDATE temp.curBAB SET betragbz = -1000000 WHERE belegnr = 1 AND bartnr = 2", 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanpar = ?"),
                              {Value(QString::fromLatin1(c.extmanpar))}));
        if (*c.update)
            exec(c.update);
        TempDir folder;
        auto e = exporter();
        e->cpathname = folder.path();
        ASSERT_TRUE(e->createexportfile());
        QFile f(QDir(folder.path()).filePath(kBookings));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int balancing = 0;
        // A balancing booking is known by the clearing account in its seventh field. The fields
        // before it hold no semicolon, so a plain split is enough here.
        for (const QByteArray &line : f.readAll().split('\n'))
            balancing += line.split(';').value(6) == "1360" ? 1 : 0;
        EXPECT_EQ(balancing, c.balancing) << c.extmanpar << " " << c.update;
    }
}

TEST_F(DatevExport, AnExportAppendedToItsFileWritesNoSecondHeader)
{
    ASSERT_TRUE(exporter()->createexportfile());
    auto e = exporter();
    e->lappend = true;
    ASSERT_TRUE(e->createexportfile());
    const QList<QStringList> b = records(kBookings), d = records(kDebtors);
    // Two head records once, then the five bookings of each run; likewise three debtors of each
    // run below. A second header would raise both counts.
    EXPECT_EQ(b.size(), 2 + 2 * 5);
    EXPECT_EQ(d.size(), 2 + 2 * 3);
    for (int i = 2; i < b.size(); ++i)
        EXPECT_EQ(b.at(i).size(), 116) << i;
    // The mandate file is always made anew.
    EXPECT_EQ(records(kMandates).size(), 2);
}

TEST_F(DatevExport, TheDebtorColumnsFollowTheirSettings)
{
    // Record 2 is Lea's mother (direct debit, mandate), record 3 Max's father (transfer).
    const struct
    {
        QList<std::pair<const char *, const char *>> settings;
        const char *extmanpar;
        // The field is counted from 1, as in the format's field list, while the record is an index
        // from 0 that includes the two head records.
        int record, field;
        // A setting of "_" stands for nothing: the salutation ends without its comma and field 121
        // is empty without quotes. AbbucherKennzeichen reaches the direct debit payer alone, the
        // transfer payer gets 9. In the last case the two blanks of the format come out as one.
        const char *value;
    } cases[] = {
        {{{"KindAlsDebitor", "1"}}, "", 2, 4, "\"Sonne\""},
        {{{"KindAlsDebitor", "1"}}, "", 2, 5, "\"Lea\""},
        {{{"KindAlsDebitor", "1"}}, "", 2, 8, "\"Sonne, Lea\""},
        {{{"KindAlsDebitor", "1"}}, "", 3, 11, "\"\""},
        {{{"KindAlsDebitor", "1"}}, "", 3, 12, "\"\""},
        {{{"KindAlsDebitor", "1"}, {"SubVersion", "VKHRO"}}, "", 2, 4, "\"Sonne Lea\""},
        {{{"KindAlsDebitor", "1"}, {"SubVersion", "VKHRO"}}, "", 2, 5, "\"Sonnenschein\""},
        {{{"SubVersion", "VKHRO"}}, "", 2, 137, "\"03-2026\""},
        {{}, "", 3, 11, "\"Herr\""},
        {{}, "", 3, 12, "\"Dr.\""},
        {{}, "", 2, 137, "\"\""},
        {{{"BZAlsUnternehmensgegenstand", "1"}}, "", 3, 3, "\"Tom Bärg\""},
        {{{"BZAlsAbweichendeZustellbezeichnung", "1"}}, "", 3, 23, "\"Herr\""},
        {{{"BZAlsAbweichendeZustellbezeichnung", "1"}}, "", 3, 24, "\"Dr. Tom Bärg\""},
        {{}, "", 2, 48, "\"\""},
        {{{"BZAlsAbweichenderKontoinhaber", "1"}}, "", 2, 48, "\"Eva Sonne\""},
        {{{"ExportBriefanrede", "1"}}, "", 3, 97, "\"Sehr geehrter Herr Dr. Bärg,\""},
        {{{"ExportBriefanrede", "1"}, {"BriefanredeZusatz", "_"}}, "", 2, 97, "\"Sehr geehrte Frau Sonne\""},
        {{{"MahnungsKennzeichen", "_"}}, "", 2, 121, ""},
        {{{"AbbucherKennzeichen", "5"}}, "", 2, 133, "\"5\""},
        {{{"AbbucherKennzeichen", "5"}}, "", 3, 133, "\"9\""},
        {{}, "KST1;JA01;1001;;0;", 2, 135, ""},
        {{{"KundenNummerFormat", "[KID]-[FAD]"}}, "", 2, 99, "\"4711-10001\""},
        {{{"NummerFremdsystemFormat", "[KVN]  [EXTMANID]"}}, "", 3, 220, "\"Max Berg 12\""},
    };
    for (const auto &c : cases) {
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromLatin1(value)));
        if (*c.extmanpar) {
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanpar = ?"),
                                  {Value(QString::fromLatin1(c.extmanpar))}));
        }
        TempDir folder;
        auto e = exporter();
        e->cpathname = folder.path();
        ASSERT_TRUE(e->createexportfile());
        QStringDecoder dec("windows-1252");
        QFile f(QDir(folder.path()).filePath(kDebtors));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString(dec.decode(f.readAll())).split(QStringLiteral("\r\n"));
        // No field of these holds a ";".
        const QStringList fields = lines.value(c.record).split(u';');
        ASSERT_EQ(fields.size(), 243);
        EXPECT_EQ(fields.at(c.field - 1), QString::fromUtf8(c.value)) << c.record << " field " << c.field;
        // Settings and client parameters live on in the database, so they are put back before the
        // next case; without this a case would also see the columns changed by those before it.
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString()));
        exec("UPDATE sys.sysman SET extmanpar = 'KST1; JA01 ;1001;1360/LS9;3;'");
    }
}

TEST_F(DatevExport, AMunicipalSubsidyIsClaimedFromTheMunicipality)
{
    exec("INSERT INTO beitrart (bartnr, bez, kostenst, barttyp) VALUES (4, 'Zuschuss', '4400', 'BZ')");
    // The claim is booked on the municipality's own debtor number 70001, which is how it is found
    // in the external file below.
    exec("INSERT INTO gemeinde (gemnr, bez, fadnr) VALUES (3, 'Musterstadt', 70001)");
    // The run read its fee types before type 4 was inserted, so they are loaded again.
    ASSERT_TRUE(run->obarten->setbartarray());
    exec("UPDATE temp.curBAB SET gemnr = 3 WHERE belegnr = 1");
    QHash<QString, Value> lea;
    QueryResult first;
    // Takes an existing row of voucher 1 as the pattern for the new position, so it carries the
    // same child and payers. This has to follow the UPDATE above, or the new row would lack the
    // municipality. Null columns are left out of the hash.
    ASSERT_TRUE(db().query(QStringLiteral("SELECT * FROM temp.curBAB WHERE belegnr = 1 LIMIT 1"), {}, first));
    for (int c = 0; c < first.columns.size(); ++c)
        if (!first.rows.at(0).at(c).isNull())
            lea.insert(first.columns.at(c).name, first.rows.at(0).at(c));
    row(lea, 4, "Zuschuss Gemeinde", "-50.00", "0");
    setting("ZuschussforderungAnGemeinde", Value(QStringLiteral("1")));
    // The claim is the subsidy itself, or the fixed amount with its sign as the mark.
    for (const auto &[fixed, amount, mark] :
         {std::tuple{"", "50,00", "\"S\""}, std::tuple{"-20", "20,00", "\"H\""}}) {
        // Empty claims the subsidy's own 50.00 as a debit. With -20 the fixed amount replaces it,
        // and its minus sign turns the mark to "H".
        setting("ZuschussbetragAnGemeinde", Value(QString::fromLatin1(fixed)));
        TempDir folder;
        auto e = exporter();
        e->cpathname = folder.path();
        ASSERT_TRUE(e->createexportfile());
        QFile f(QDir(folder.path()).filePath(kExtern));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> claims;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.split(';').value(6) == "70001")
                claims << line;
        ASSERT_EQ(claims.size(), 1) << fixed;
        const QList<QByteArray> c = claims.first().split(';');
        EXPECT_EQ(c.value(0), QByteArray(amount));
        EXPECT_EQ(c.value(1), QByteArray(mark));
        // The contra account is the subsidy fee type's own, not that of another position on the
        // voucher.
        EXPECT_EQ(c.value(7), QByteArray("4400"));
    }
}

TEST_F(DatevExport, DifferenceFundingClaimsWhatTheReferenceFeeCostsMore)
{
    // The reduced fee type 5 refers to the base fee 1: 200.00 against 150.00.
    exec("UPDATE beitrart SET refbartnr = 0");
    exec("INSERT INTO beitrart (bartnr, bez, kostenst, barttyp, refbartnr) VALUES (5, 'Ermäßigt', '8405', "
         "'GB', 1)");
    exec("INSERT INTO bartbetr (idnr, bartnr, gueltigvon, betrag) VALUES (1, 1, '2025-09-01', 2000000)");
    exec("INSERT INTO bartbetr (idnr, bartnr, gueltigvon, betrag) VALUES (2, 5, '2025-09-01', 1500000)");
    ASSERT_TRUE(run->obarten->setbartarray());
    // The row changes its fee type but keeps its 100.00. The claim is still 200.00 - 150.00 =
    // 50.00, so it comes from the rates in bartbetr and not from what the parents are charged.
    exec("UPDATE temp.curBAB SET bartnr = 5, text = 'Ermäßigt' WHERE belegnr = 1 AND bartnr = 1");
    ictx.setOption(QStringLiteral("differenzfoerderung"), Value(true));
    // The parts show up in the claim: 80001 as its account and in the booking text, FS at the end
    // of the text, 4300 as the contra account.
    setting("DifferenzfoerderungsParameter", Value(QStringLiteral("80001;Freistaat;FS;4300")));
    setting("BuchungstextFormat", Value(QStringLiteral("[FAD] [GT] [JAP]")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    ictx.setOption(QStringLiteral("differenzfoerderung"), Value());
    const QList<QStringList> x = records(kExtern), b = records(kBookings);
    QList<QStringList> claims;
    for (const QStringList &r : x)
        if (r.value(6) == u"80001")
            claims << r;
    ASSERT_EQ(claims.size(), 1);
    EXPECT_EQ(claims.first().at(0), QStringLiteral("50,00"));
    EXPECT_EQ(claims.first().at(1), QStringLiteral("\"S\""));
    EXPECT_EQ(claims.first().at(7), QStringLiteral("4300")); // the funding account
    EXPECT_EQ(claims.first().at(13), QStringLiteral("\"80001 Ermäßigt FS\""));
    // The parents' own booking keeps its fee type's account.
    bool own = false;
    // The parents' booking must stand in the ordinary batch with its full 100,00 on account 8405;
    // the claim comes on top and does not reduce it.
    for (const QStringList &r : b)
        own = own || (r.value(6) == u"10001" && r.value(7) == u"8405" && r.value(0) == u"100,00");
    EXPECT_TRUE(own);
}

TEST_F(DatevExport, WithInvoicesTheVoucherNumberCountsWithinTheRunAndIsNotStored)
{
    setting("BelegNr2Format", Value(QStringLiteral("[BN]")));
    ictx.setOption(QStringLiteral("exportrechnungen"), Value(true));
    // The result is kept first so that the option is cleared before an assertion can leave the
    // test.
    const bool exported = exporter()->createexportfile();
    ictx.setOption(QStringLiteral("exportrechnungen"), Value());
    ASSERT_TRUE(exported);
    const QList<QStringList> b = records(kBookings);
    ASSERT_EQ(b.size(), 7);
    // Counting starts at 0 in this mode: the bookings of Lea's voucher, the balancing one
    // included, carry 0 and those of Max's father, account 10002, carry 1.
    for (int i = 2; i < b.size(); ++i)
        EXPECT_EQ(b.at(i).at(11),
                  b.at(i).at(6) == u"10002" ? QStringLiteral("\"1\"") : QStringLiteral("\"0\""));
    // The stored counter stays empty, so an export with invoices uses up no number of the running
    // range.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString());
}

} // namespace
} // namespace kita::test
