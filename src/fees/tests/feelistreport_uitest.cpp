// The fee journal's report of the external payers printed through the report engine: its
// data preparation splits each position into the rows of its external payers and, with
// the option ticked, of its youth office, read back from the PDF.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/feelistreport.h"
#include "reports/auswert.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Gives the first line that holds the part, or an empty text if there is none, so that a check for
// an amount on it then fails instead of crashing.
QString lineWith(const QString &text, const QString &part)
{
    for (const QString &line : text.split(u'\n'))
        if (line.contains(part))
            return line;
    return QString();
}

// Puts two vouchers into the client's own tables, unlike a test that fills the working cursor
// directly, so the report has to collect its positions itself before splitting them.
class ExternalPayersReport : public ReportFixture
{
protected:
    ExternalPayersReport()
        : ReportFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        installFeeListReports();
        // Only addresses 7 and 9 have bzahler 1, which makes them external; Huber, 8, is not.
        // Voucher 10 has 7 as main payer, 8 as second and youth office 3; voucher 11 has 8 as main
        // payer and 9 as second, without an office. Amounts are stored as whole numbers with four
        // decimals: 800000 is 80,00 and 150000 is 15,00.
        for (const char *sql :
             {"INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Albers', 'Anna', "
              "'Albers Anna', 5), (2, 'Berg', 'Ben', 'Berg Ben', 5)",
              "INSERT INTO main.adressen (adrnr, name, vorname, fname, bzahler, mnr) VALUES "
              "(7, 'Müller & Co', '', 'Müller & Co', 1, 5), (8, 'Huber', 'Eva', 'Huber Eva', 0, 5), "
              "(9, 'Verein {Kinder}', '', 'Verein {Kinder}', 1, 5)",
              "INSERT INTO main.jugamt (janr, name, name2, mnr) VALUES (3, 'Stadtjugendamt', 'Augsburg', 5)",
              "INSERT INTO main.bbeleg (bgnr, kindnr, bjahr, bmonat, bznr, abznr, janr, mnr) VALUES "
              "(10, 1, 2025, 3, 7, 8, 3, 5), (11, 2, 2025, 3, 8, 9, 0, 5)",
              "INSERT INTO main.bpos (bpnr, parentnr, belegnr, lfdnr, bartnr, text, betragbz, betragabz, "
              "betragwbz, betragja, mnr) VALUES (100, 10, 1, 1, 1, 'Betreuung März', 800000, 200000, 0, "
              "500000, 5), (101, 11, 2, 1, 1, 'Betreuung März', 400000, 150000, 0, 0, 5)"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }
    QString print(int option)
    {
        // Each option writes its own file, so the second run cannot read the first one's output by
        // mistake.
        const QString pdf = out(QStringLiteral("extern%1.pdf").arg(option));
        // Stands in for the report dialog: it ticks the option and sends the output to the PDF,
        // and true lets the report go on.
        reportsHooks().reportDialog = [&](xreport &r, QChar) {
            r.nvaropt1 = option;
            r.lexport = true;
            r.cexpmode = QStringLiteral("PDF");
            r.cexportfile = pdf;
            return true;
        };
        DoReport(QStringLiteral("BP;;0193"));
        // The hook refers to the local option and pdf, so it must not outlive this call.
        reportsHooks().reportDialog = nullptr;
        // The layout option keeps a printed row on one text line, which the search for amounts
        // beside a name relies on.
        return poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
    }
};

TEST_F(ExternalPayersReport, TheExternalPayersAndWithTheOptionTheYouthOfficePrint)
{
    // A fee run's cursors open meanwhile stay as they are.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBAB"), QStringLiteral("SELECT 42 AS belegnr")));
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBRP"), QStringLiteral("SELECT 43 AS belegnr")));
    const QString without = print(0);
    // The report prepares its data under the same cursor name, curBAB, yet the caller's rows 42
    // and 43 must still be there afterwards.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT belegnr FROM temp.curBAB UNION ALL SELECT belegnr FROM "
                                             "temp.curBRP")),
              (QStringList{"42", "43"}));
    EXPECT_TRUE(without.contains(QStringLiteral("Beiträge nach Beitragszahlern"))) << without.toStdString();
    EXPECT_TRUE(without.contains(QStringLiteral("Müller & Co"))) << without.toStdString();
    EXPECT_TRUE(without.contains(QStringLiteral("Verein {Kinder}")));
    const QString second = lineWith(without, QStringLiteral("Verein {Kinder}"));
    // Voucher 11: the Verein pays 15,00 as second payer, and the 40,00 beside it is the share of
    // Huber, the main payer, who gets no row.
    EXPECT_TRUE(second.contains(QStringLiteral("15,00 €")) && second.contains(QStringLiteral("40,00 €")))
        << "the second payer's share beside the main payer's amount\n"
        << without.toStdString();
    EXPECT_FALSE(without.contains(QStringLiteral("Huber Eva"))) << "not external";
    EXPECT_FALSE(without.contains(QStringLiteral("Stadtjugendamt"))) << "only with the option";

    // The same data with the option ticked; only voucher 10 has a youth office, so one office row
    // is expected.
    const QString with = print(1);
    // The youth office's share, beside the main payer's amount of the position.
    const QString office = lineWith(with, QStringLiteral("Stadtjugendamt Augsburg"));
    // From voucher 10: the office's 500000 is 50,00, and the main payer's 800000 is 80,00.
    EXPECT_TRUE(office.contains(QStringLiteral("50,00 €")) && office.contains(QStringLiteral("80,00 €")))
        << with.toStdString();
    // The option adds the office but does not let in payers who are not external.
    EXPECT_FALSE(with.contains(QStringLiteral("Huber Eva")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
