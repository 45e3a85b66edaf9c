// The LOGA pay deductions of the exporters' fee run, on either store: the file written
// by hand from the field list, the client mark found by the accounting circle, the
// amounts with their sign, and the checks of the payer's key and the client parameters.

#include "exports/logaexport.h"
#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class LogaExport : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        clientField("extmanpar", Value(QStringLiteral("01/02;10, 11/20;L100")));
        // The payers of children 4, 8 and 12 pay by payroll deduction (pay kind "E").
        for (const auto &[kind, key] :
             {std::pair{4, "77/30"}, std::pair{8, "0815/11"}, std::pair{12, "4711/20"}})
            update("bbeleg", QStringLiteral("SET bzfadid = ? WHERE kindnr = ?"),
                   {Value(QString::fromLatin1(key)), Value(qint64(kind))});
    }
};

TEST_P(LogaExport, TheRunGivesOneLinePerDeductedVoucherAsWrittenByHand)
{
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("LOGA"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    // Child 4's month is zero, child 12's second payer is no first payer: no lines.
    EXPECT_EQ(e->nexportcount, 2);
    ASSERT_EQ(writtenFiles(), QStringList{QStringLiteral("loga_diva_001.csv")});
    expectGolden(QStringLiteral("loga.csv"), QStringLiteral("loga_diva_001.csv"));
    for (const QByteArray &l : file(QStringLiteral("loga_diva_001.csv")).split('\n'))
        if (!l.isEmpty()) {
            EXPECT_EQ(l.count(';'), 23) << l.toStdString();
        }
}

TEST_P(LogaExport, CirclesFindTheirMarkAndAmountsKeepTheirSign)
{
    auto *e = dynamic_cast<bobeloga *>(createBeitragsExport(QStringLiteral("boBELOGA")).release());
    ASSERT_TRUE(e);
    std::unique_ptr<bobeloga> owned(e);
    for (const auto &[circle, mark] :
         {std::pair{"11", "01"}, std::pair{"10", "01"}, std::pair{"20", "02"}, std::pair{"30", ""}})
        EXPECT_EQ(e->getmanidofak(QString::fromLatin1(circle)), QString::fromLatin1(mark)) << circle;
    EXPECT_EQ(e->validateexportpar(), QString());
    ASSERT_TRUE(e->create(outFile(QStringLiteral("t.csv"))));
    e->writebuchung(QStringLiteral("5/11"), *Money::parse(QStringLiteral("95.50")));
    e->writebuchung(QStringLiteral("5/30"), *Money::parse(QStringLiteral("-12.50")));
    e->writebuchung(QStringLiteral("5/11"), Money());
    e->writebuchung(QStringLiteral("/11"), *Money::parse(QStringLiteral("10.00")));
    ASSERT_TRUE(e->close());
    EXPECT_EQ(file(QStringLiteral("t.csv")), QByteArray("01;11;5;;;;L100;;;;0000095,50;;;;;;;;;;;;EUR;\r\n"
                                                        ";30;5;;;;L100;;;;-000012,50;;;;;;;;;;;;EUR;\r\n"));
    EXPECT_EQ(e->nexportcount, 2);
    // The key check of the export check, on the voucher's row it stands on.
    bocalcbbelege run;
    e->ocalcbeitrag = &run;
    const auto check = [&](const char *zahlart, const char *key) {
        run.otlrow[BabCol::bzzahlart] = Value(QString::fromLatin1(zahlart));
        run.otlrow[BabCol::bzfadid] = Value(QString::fromLatin1(key));
        return e->validate(QStringLiteral("Anna"), QStringLiteral("Eva"));
    };
    EXPECT_EQ(check("E", "/30"),
              QStringLiteral("Personalnummer fehlt bei Beitragssatz (Kind: Anna  EB: Eva)<br>"
                             "Ungültiger Abrechnungskreis '30' angegeben (Kind: Anna  EB: Eva)"));
    EXPECT_EQ(check("E", "12"),
              QStringLiteral("Abrechnungskreis fehlt bei Beitragssatz (Kind: Anna  EB: Eva)"));
    EXPECT_EQ(check("E", "12/11"), QString());
    EXPECT_EQ(check("L", ""), QString());
    e->ocalcbeitrag = nullptr;
    // Missing client parameters, one line each.
    clientField("extmanpar", Value(QStringLiteral(";;")));
    EXPECT_EQ(
        e->validateexportpar(),
        QStringLiteral("Es ist kein LoGa-Mandant-Kennzeichen eingetragen.\rEs sind keine Abrechnungskreise "
                       "eingetragen.\rEs ist keine Lohnart eingetragen."));
}

INSTANTIATE_TEST_SUITE_P(Stores, LogaExport, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
