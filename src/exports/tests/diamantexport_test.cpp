// The Diamant export over a fee cursor of literal rows: the debtor and the booking file
// against their golden files, the youth office's share whose debits and credits cancel, the
// follow-up mandate with its predecessor, and the test copy of the fee rows, which only a
// test export writes, into the user's temporary folder, and which the run removes unless
// the user keeps it.

#include "exports/diamantexport.h"
#include "fees/tests/literalrunfixture.h"
#include "util/options.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The tests fill temp.curBAB with literal rows, through ledgerMonth() or single row() calls, and
// change a column with SQL where a case needs it. They then build an exporter and run
// createexportfile(). What they check is read back from the files named by cdebfilename and
// cfilename, from the counters and from the database. Each run gets a new exporter, while
// settings, options and cursor rows stay in place between the runs of one test.
class DiamantExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check ledgerRun() would work on a half-built fixture.
        if (!HasFatalFailure())
            ledgerRun();
    }
    std::unique_ptr<bobediamant> exporter() { return exporterOf<bobediamant>(); }
    // Returns the lines that begin with the given prefix, in file order. The prefix has to include
    // the comma to match a whole record type, and it may reach further into the record, as
    // "F,0,12,,," does. Trimming removes a carriage return, and Latin-1 turns each byte into
    // exactly one character.
    static QStringList records(const QByteArray &file, const char *kind)
    {
        QStringList out;
        for (const QByteArray &line : file.split('\n'))
            if (line.startsWith(kind))
                out << QString::fromLatin1(line.trimmed());
        return out;
    }
};

TEST_F(DiamantExport, TheRunWritesTheDebtorAndBookingFilesOfTheGoldenFiles)
{
    ledgerMonth();
    // Voucher 2 gets a foreign account so that the debtor file has a bank data record (PB) to
    // compare.
    exec("UPDATE temp.curBAB SET bziban = 'AT611904300234573201', bzbic = 'BKAUATWW', bzbankname = 'Bank "
         "Austria' "
         "WHERE belegnr = 2");
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(QFileInfo(e->cdebfilename).fileName(), QStringLiteral("00012CMD20260320.er2"));
    EXPECT_EQ(QFileInfo(e->cfilename).fileName(), QStringLiteral("00012CMB1.er2"));
    EXPECT_EQ(e->nexportcount, 14);
    EXPECT_EQ(e->ndebitorencount, 4);
    const QByteArray deb = file(e->cdebfilename), buc = file(e->cfilename);
    EXPECT_EQ(deb, file(QStringLiteral(KITA_TEST_DATA "/golden/diamant_debitoren.er2")));
    EXPECT_EQ(buc, file(QStringLiteral(KITA_TEST_DATA "/golden/diamant_buchungen.er2")));
    // The records' field counts, quoted names aside.
    const struct
    {
        const char *kind;
        int fields;
        // A reference, so deb and buc must be named variables that outlive the table.
        const QByteArray &file;
    } counts[] = {{"S,", 72, deb}, {"PB,", 25, deb}, {"PM,", 13, buc}, {"F,", 65, buc},
                  {"G,", 10, buc}, {"K,", 17, buc},  {"A,", 15, buc}};
    for (const auto &c : counts)
        for (QString r : records(c.file, c.kind)) {
            // Quoted text may hold commas of its own, so it is collapsed before counting:
            // F,"a,b",1 becomes F,x,1, whose two commas mean three fields.
            r.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"")), QStringLiteral("x"));
            EXPECT_EQ(r.count(u',') + 1, c.fields) << r.toStdString();
        }
}

TEST_F(DiamantExport, AYouthOfficeShareWhoseDebitsAndCreditsCancelIsBookedAsDebitAndCredit)
{
    const auto payer = with(LiteralRunFixture::payer(10001, "Sonne", "Eva", "B", 1, "Lea Sonne"),
                            {{QStringLiteral("janr"), Value(qint64(1))}});
    // The two shares, 30.00 and -30.00, add up to zero, so an export that netted them per payer
    // would lose both. The second position costs the payer 0.00, which leaves three F records: one
    // for the payer and two for the youth office.
    row(with(pos(1, 301, "Betreuung", "100.00"),
             with(payer, {{QStringLiteral("betragja"), Value(eur("30.00"))}})));
    row(with(pos(1, 303, "Ausflug", "0.00"),
             with(payer, {{QStringLiteral("betragja"), Value(eur("-30.00"))}})));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    const QByteArray buc = file(e->cfilename);
    const QStringList f = records(buc, "F,0,12,,,"), g = records(buc, "G,");
    ASSERT_EQ(f.size(), 3);
    EXPECT_TRUE(f[1].contains(QStringLiteral(",ARAD,")) && f[1].contains(QStringLiteral(",20000,,,,30.00,")))
        << f[1].toStdString();
    EXPECT_TRUE(f[2].contains(QStringLiteral(",AGAD,")) && f[2].contains(QStringLiteral(",20000,,,,-30.00,")))
        << f[2].toStdString();
    // The first G record belongs to the payer's own booking and is skipped. The other two carry
    // the opposite sign of their F records: -30.00 against the debit of 30.00, and 30.00 against
    // the credit of -30.00.
    EXPECT_EQ(g.mid(1), (QStringList{QStringLiteral("G,0,4000,30,,-30.00,Betreuung 072024,,,"),
                                     QStringLiteral("G,0,4000,30,,30.00,Ausflug 072024,,,")}));
}

TEST_F(DiamantExport, AChangedAccountGivesAFollowUpMandateAndItsPredecessorOnlyFromARealExport)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
    ictx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
    ictx.setPath(Folder::Group, dir.path() + QStringLiteral("/group"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/group")));
    ledgerMonth();
    exec("UPDATE temp.curBAB SET bziban = 'DE89370400440532013000', bzbic = 'COBADEFFXXX' WHERE belegnr = 1");
    opt::sepamandatfolgenummerlg.set(Value(qint64(2)));
    const QString copy = dir.path() + QStringLiteral("/tmp/curBAB-bobediamant.txt");
    const auto mandates = [this] {
        return db().selectValue(QStringLiteral("SELECT count(*) FROM smandat")).toInt();
    };
    const qint64 before = mandates();

    // A test export changes no mandate; its copy of the fee rows lies in the user's
    // temporary folder while the run lasts and stays only when the user keeps it.
    opt::testmode.set(Value(true));
    // The run that keeps the copy comes last because the check after the loop reads the file it
    // leaves behind.
    for (bool keep : {false, true}) {
        prompter.expectQuestion(QStringLiteral("Testkopie"), keep);
        auto e = exporter();
        ASSERT_TRUE(e->createexportfile());
        // Only the current mandate is written here; the same data gives two PM records in the real
        // export below.
        EXPECT_EQ(records(file(e->cfilename), "PM,").size(), 1);
        EXPECT_EQ(QFileInfo::exists(copy), keep);
        EXPECT_TRUE(
            QDir(dir.path() + QStringLiteral("/group")).entryList({QStringLiteral("curBAB*")}).isEmpty());
    }
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_TRUE(file(copy).contains("DE89370400440532013000"));
    opt::testmode.set(Value(false));
    EXPECT_EQ(mandates(), before);

    // A run that fails later (a name the file cannot hold) takes its follow-up mandate back.
    exec("UPDATE temp.curBAB SET kindname = '李' WHERE belegnr = 3");
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("können in der Datei nicht dargestellt werden"));
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_EQ(mandates(), before);
    // The name must be representable again, or the real export would fail like the run before it.
    exec("UPDATE temp.curBAB SET kindname = 'Tom Zürn' WHERE belegnr = 3");

    // The real export stores it: the predecessor's record comes before the current one.
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(mandates(), before + 1);
    const QStringList pm = records(file(e->cfilename), "PM,");
    ASSERT_EQ(pm.size(), 2);
    EXPECT_TRUE(pm[0].contains(QStringLiteral(",DE02120300000000202051,15012024,B,"))) << pm[0].toStdString();
    EXPECT_TRUE(pm[1].contains(QStringLiteral(",DE89370400440532013000,15012024,A,"))) << pm[1].toStdString();
}

TEST_F(DiamantExport, WithAllOnTheFirstPayerAnExternalSecondPayerKeepsItsOwnNumber)
{
    setting("AllAufBZ", Value(QStringLiteral("1")));
    // The setting is a list separated by semicolons, and its entries must match the whole number:
    // "4711;10003" makes 10003 external, while the "3" in "1;3" does not match the end of 10003,
    // so the booking goes to 10002.
    struct Case
    {
        const char *externe;
        const char *fad;
    } cases[] = {{"", "10002"}, {"10003", "10003"}, {"4711;10003", "10003"}, {"1;3", "10002"}};
    ledgerMonth();
    for (const Case &c : cases) {
        setting("ExterneDebitoren", Value(QString::fromLatin1(c.externe)));
        auto e = exporter();
        ASSERT_TRUE(e->createexportfile()) << c.externe;
        // The second payer's booking of voucher 2 (40.00) with its mark "K" in field 32.
        const QStringList f = records(file(e->cfilename), "F,");
        QStringList second;
        // Index 14 is the fifteenth field, the amount. If no record matches, second stays empty
        // and the size check below stops the test before any field is compared.
        for (const QString &r : f)
            if (r.split(u',').value(14) == u"40.00")
                second = r.split(u',');
        ASSERT_EQ(second.size(), 65) << c.externe;
        EXPECT_EQ(second.value(10), QString::fromLatin1(c.fad)) << c.externe;
        EXPECT_EQ(second.value(31), QStringLiteral("K")) << c.externe;
    }
    // The setting is still "1;3" from the last case, so even a listed 3 does not count as
    // external.
    EXPECT_FALSE(exporter()->isexternfad(3));
}

TEST_F(DiamantExport, AForeignAccountOfACountryOutsideTheListGetsNoBankDataRecord)
{
    ledgerMonth();
    exec("UPDATE temp.curBAB SET bziban = 'SE4550000000058398257466' WHERE belegnr = 3");
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Die Bankverbindung mit der IBAN SE4550000000058398257466 kann "
                                          "nicht nach DIAMANT übertragen werden."));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_TRUE(prompter.satisfied());
    const QByteArray deb = file(e->cdebfilename);
    EXPECT_TRUE(records(deb, "PB,").isEmpty());
    // The unsupported account costs only the bank data record: the export succeeds and all four
    // debtors keep their S records.
    EXPECT_EQ(records(deb, "S,").size(), 4);
}

TEST_F(DiamantExport, TheAccountingClientNumberMustBeSet)
{
    // The parameter check reports the problem as its return value, so no fee rows and no export
    // run are needed.
    exec("UPDATE sys.sysman SET extmanid = '' WHERE mannr = 5");
    EXPECT_EQ(exporter()->validateexportpar(),
              QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen."));
}

} // namespace
} // namespace kita::test
