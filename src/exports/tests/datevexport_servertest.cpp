// The DATEV export of the exporters' shared fee run on either store: the booking batch,
// the external payers' batch, the debtor file and the mandate file against golden files
// written from the field lists; a refused debtor number fails the run without a file.

#include "data/mandef.h"
#include "exports/datevexport.h"
#include "exports/tests/feerunfixture.h"
#include "io/logfile.h"

#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class DatevFeeRun : public FeeRunFixture
{
protected:
    // The voucher and debtor counters are client definitions.
    QStringList serverTables() const override
    {
        return FeeRunFixture::serverTables() << QStringLiteral("sysmpr");
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        // DATEV books on numbered accounts: the fee types' revenue accounts, the youth
        // office's account 8300, consultant 1001, direct debits balanced on account 1360,
        // client bank 3.
        const struct
        {
            qint64 nr;
            const char *konto;
        } accounts[] = {{BillingFixture::kBase, "8400"},
                        {BillingFixture::kMeals, "8410"},
                        {BillingFixture::kOuting, "8420"},
                        {BillingFixture::kRefund, "8490"}};
        for (const auto &a : accounts)
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(a.konto)), Value(a.nr)});
        clientField("extmanpar", Value(QStringLiteral("4711;8300;1001;1360/LS9;3;")));
        setting("SeperateExternBuchungen", Value(QStringLiteral("1")));
        setting("ExportDateiMandate", Value(QStringLiteral("1")));
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    }
};

TEST_P(DatevFeeRun, TheMonthGoesOutAsTheFieldListsGiveIt)
{
    if (stopped())
        return;
    auto e = exportRun(QStringLiteral("DATEV"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList({QStringLiteral("EXTF_Buchungen_20250320140509.csv"),
                                           QStringLiteral("EXTF_Buchungen_Ext_20250320140509.csv"),
                                           QStringLiteral("EXTF_Debitoren_20250320140509.csv"),
                                           QStringLiteral("EXTF_Mandate_20250320140509.csv")}));
    expectGolden(QStringLiteral("datev_feerun_buchungen.csv"),
                 QStringLiteral("EXTF_Buchungen_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_buchungen_ext.csv"),
                 QStringLiteral("EXTF_Buchungen_Ext_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_debitoren.csv"),
                 QStringLiteral("EXTF_Debitoren_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_mandate.csv"),
                 QStringLiteral("EXTF_Mandate_20250320140509.csv"));
    // 32 bookings, 3 of them external; 13 debtors, 4 mandates.
    EXPECT_EQ(e->nexportcount, 32);
    EXPECT_EQ(e->ndebitorencount, 13);
    auto *d = dynamic_cast<bobedatev *>(e.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nmandatecount, 4);
    // The running voucher number advanced by the twelve vouchers.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QStringLiteral("12"));
}

TEST_P(DatevFeeRun, AFailedExportLeavesNoFileAndDrawsNoNumber)
{
    if (stopped())
        return;
    const auto def = [](const char *key, const char *text) {
        ASSERT_TRUE(
            setManDef(QString::fromLatin1(key), QStringLiteral("DEF"), QString::fromLatin1(text), true));
    };
    const struct
    {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"a debtor number range used up",
         [&] {
             def("FIBU-DEBNR-VONBIS", "1;100");
             def("FIBU-DEBNR-LFD", "101");
         }},
        {"a debtor file that cannot be placed",
         [this] { ASSERT_TRUE(QDir(outDir()).mkdir(QStringLiteral("EXTF_Debitoren_20250320140509.csv"))); }},
    };
    for (const auto &c : cases) {
        c.arrange();
        exportRun(QStringLiteral("DATEV"));
        EXPECT_FALSE(exported) << c.what;
        EXPECT_EQ(writtenFiles(), QStringList()) << c.what;
        EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString())
            << c.what;
        def("FIBU-DEBNR-VONBIS", "");
        def("FIBU-DEBNR-LFD", "");
    }
}

TEST_P(DatevFeeRun, AnAccountDatevCannotReadStopsTheExportBeforeANumberIsDrawn)
{
    if (stopped())
        return;
    // The base fee books on its cost centre, the youth office's sum on a cost centre of the
    // client's parameters: neither is an account DATEV's import takes.
    update("beitrart", QStringLiteral("SET kostenst = 'KST-GB' WHERE bartnr = ?"),
           {Value(BillingFixture::kBase)});
    clientField("extmanpar", Value(QStringLiteral("4711;KST9;1001;1360/LS9;3;")));
    exportRun(QStringLiteral("DATEV"));
    EXPECT_FALSE(exported);
    const QString shown = prompter.messages().join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind "
                                              "unvollständig!")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Das Konto 'KST-GB' der Beitragsart 'Grundbeitrag' ist keine "
                                              "Kontonummer.")))
        << shown.toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Das Konto 'KST9' im Mandantenparameter 'Kostenstelle Jugendamt' "
                                      "ist keine Kontonummer.")))
        << shown.toStdString();
    EXPECT_EQ(writtenFiles(), QStringList());
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString());
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true), QString());
}

TEST_P(DatevFeeRun, AnAccountOfMoreThanNineDigitsStopsTheExport)
{
    if (stopped())
        return;
    update("beitrart", QStringLiteral("SET kostenst = '1234567890' WHERE bartnr = ?"),
           {Value(BillingFixture::kBase)});
    exportRun(QStringLiteral("DATEV"));
    EXPECT_FALSE(exported);
    const QString shown = prompter.messages().join(u'\n');
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Das Konto '1234567890' der Beitragsart 'Grundbeitrag' hat mehr als 9 "
                                      "Ziffern.")))
        << shown.toStdString();
    EXPECT_EQ(writtenFiles(), QStringList());
}

TEST_P(DatevFeeRun, TheStatusReportRefusesAccountsAndWarnsOfDebtorNumbersOfAnotherLength)
{
    if (stopped())
        return;
    clientField("extmanpar", Value(QStringLiteral("4711;KST9;1001;1360/LS9;3;")));
    bocalcbbelege &run = determined();
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(beitragsExportClass(QStringLiteral("DATEV")));
    ASSERT_TRUE(e);
    e->ocalcbeitrag = &run;
    const auto report = [&] {
        const QString name = outFile(QStringLiteral("status.htm"));
        xlogfile log;
        log.starthtml(name);
        run.getexportstatusbericht(log, *e);
        log.closelog();
        return QString::fromUtf8(file(name));
    };
    // The account length 8: the four-digit debtor numbers are G/L accounts to DATEV.
    QString html = report();
    const int errors = run.nerrorcount;
    EXPECT_TRUE(
        html.contains(QStringLiteral("Das Konto 'KST9' im Mandantenparameter 'Kostenstelle Jugendamt' "
                                     "ist keine Kontonummer.")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(
        "Die Debitorennummer 5001 ist kein Personenkonto: bei der Sachkontenlänge 8 haben Personenkonten 9 "
        "Stellen (Kind: Kind01 Anna  BZ: Kind01 Eva)")))
        << html.toStdString();
    // The youth office's sum goes on its own debtor number: its length is noted as well.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "Die Debitorennummer 9001 ist kein Personenkonto: bei der Sachkontenlänge 8 haben Personenkonten 9 "
        "Stellen (Jugendamt: Jugendamt Musterstadt)")))
        << html.toStdString();
    // Account length 4 and the client's debtor-number suffix "0": numbered accounts and
    // five-digit personal accounts; the debtor numbers only warned, the account counted.
    clientField("extmanpar", Value(QStringLiteral("4711;8300;1001;1360/LS9;3;0")));
    setting("SachkontenLaenge", Value(QStringLiteral("4")));
    e = createBeitragsExport(beitragsExportClass(QStringLiteral("DATEV")));
    ASSERT_TRUE(e);
    e->ocalcbeitrag = &run;
    html = report();
    EXPECT_FALSE(html.contains(QStringLiteral("ist kein Personenkonto"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("ist keine Kontonummer"))) << html.toStdString();
    EXPECT_EQ(run.nerrorcount, errors - 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, DatevFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
