// The RTF invoice blocks read from the client's invoice tables: labels by the number of
// blocks, unit prices, the heading parts, the page break by the line budget, and
// LibreOffice reading a child's block with umlauts, "&" and braces.

#include "data/clientschema.h"
#include "fees/feeinvoicertf.h"
#include "support/clientfixture.h"
#include "support/rtfpdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Fixture for client K1 with four invoices. The tests ask for invoices and blocks by the numbers
// inserted in SetUp, so a changed row there changes the amounts and labels expected further down.
class InvoiceRtf : public ClientFixture
{
protected:
    InvoiceRtf() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Child 1 brings the characters that matter in RTF: umlauts, an ampersand, and braces,
        // which delimit groups there and must be escaped.
        exec("INSERT INTO main.kind (kindnr, name, vorname, gebdatum, mnr) VALUES "
             "(1, 'Müller & {Söhne}', 'Jörg', '2020-01-02', 1), (2, 'Berg', 'Anna', '', 1)");
        // Amounts and quantities in 1/10000. Invoice 10 has one block, invoice 20 two,
        // invoice 30 a block of 25 rows.
        exec("INSERT INTO main.rechnblk (rbnr, renr, kindnr, bjahr, bmonat, az, blkbetrag, mnr) VALUES "
             "(1, 10, 1, 2026, 3, 'AZ 7', 1000000, 1), (2, 20, 1, 2026, 3, '', 900000, 1), "
             "(3, 20, 2, 2026, 4, 'X', 100000, 1), (4, 30, 2, 2026, 5, '', 0, 1), (5, 40, 2, 2026, 5, '', 0, "
             "1)");
        // Position 2 goes in before position 1, so the order test cannot pass by insertion order.
        // Block 1 adds up to 90,00 + 10,00 = 100,00. Block 5 holds one refund of -5,00 while its
        // blkbetrag is 0, which shows later that a block's sum comes from its positions.
        exec("INSERT INTO main.rechnpos (rpnr, rbnr, postext, menge, ebetrag, betrag, mnr) VALUES "
             "(2, 1, 'Spielgeld {Spaß}', 5000, 0, 100000, 1), "
             "(1, 1, 'Betreuung für Jörg & Ärzte', 30000, 300000, 900000, 1), "
             "(3, 2, 'Betreuung', 30000, 300000, 900000, 1), (4, 3, 'Essen', 10000, 100000, 100000, 1), "
             "(5, 5, 'Erstattung', 10000, -50000, -50000, 1)");
        for (int i = 0; i < 23; ++i)
            exec(QStringLiteral("INSERT INTO main.rechnpos (rpnr, rbnr, postext, menge, betrag, mnr) VALUES "
                                "(%1, 4, 'Zeile', 10000, 10000, 1)")
                     .arg(100 + i)
                     .toUtf8()
                     .constData());
    }
    // ASSERT_TRUE needs a function returning void and leaves only exec(), so a failed insert marks
    // the test as failed while the caller goes on.
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
};

TEST_F(InvoiceRtf, LabelsFollowTheNumberOfBlocks)
{
    const FeeTableOptions opt{true, false};
    const QString one = getRechnungsBetraege(10, QStringLiteral("R-10"), 40, 40, opt);
    EXPECT_EQ(one.count(QStringLiteral("\\b Zu zahlender Betrag\\b0")), 1);
    EXPECT_FALSE(one.contains(QStringLiteral("Gesamtbetrag")));
    // With no parts named, the heading has name, reference and month but not the birth date.
    // Letters outside ASCII become two hex digits, f6 for ö and fc for ü; braces get a backslash
    // and & stays as it is.
    EXPECT_TRUE(one.startsWith(QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20 \\b J\\'f6rg M\\'fcller "
                                              "& \\{S\\'f6hne\\}\\b0  (AZ: AZ 7) - M\\'e4rz "
                                              "2026\\par\\trowd")));
    // Positions in their order: 90 for 3 is 30 each; a quantity below 1 counts as 1.
    EXPECT_LT(one.indexOf(QStringLiteral("Betreuung f\\'fcr J\\'f6rg & \\'c4rzte")),
              one.indexOf(QStringLiteral("Spielgeld \\{Spa\\'df\\}")));
    EXPECT_TRUE(
        one.contains(QStringLiteral("3,00\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr 30,00 \\'80")));
    // 10,00 divided by 0,50 would be 20,00; with the quantity raised to 1 the unit price is 10,00,
    // though the quantity cell still shows 0,50.
    EXPECT_TRUE(
        one.contains(QStringLiteral("0,50\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr 10,00 \\'80")));

    const QString two = getRechnungsBetraege(20, QStringLiteral("R-20"), 40, 40, opt, QStringLiteral("AZ"));
    // With two blocks each sum is a part of the whole, hence the plain label.
    EXPECT_EQ(two.count(QStringLiteral("\\b Betrag\\b0")), 2);
    EXPECT_FALSE(two.contains(QStringLiteral("Zu zahlender")));
    EXPECT_FALSE(two.contains(QStringLiteral("M\\'fcller")));
    EXPECT_TRUE(two.contains(QStringLiteral("\\fs20  (AZ: X)\\par"))); // an empty reference is left out
    EXPECT_TRUE(two.contains(QStringLiteral("\\fs20 \\par\\trowd")));  // block 2 has none
    // The closing total is 90,00 + 10,00 = 100,00, compared with what getExtBeitragsTabelleSumme
    // itself returns.
    EXPECT_TRUE(two.endsWith(QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
                             getExtBeitragsTabelleSumme(Value(Money::fromWhole(100)), opt, {})));
    EXPECT_EQ(getRechnungsBetraege(99, QStringLiteral("R"), 40, 40, opt), QString());
}

TEST_F(InvoiceRtf, ABlockAloneIsLabelledByItsSum)
{
    // The sign of the sum picks the label: 100,00 is to be paid, -5,00 and 0,00 are not. Block 99
    // does not exist and still yields a sum row, unlike an unknown invoice, which yields an empty
    // string.
    struct Case
    {
        qint64 block;
        const char *label, *amount;
    } cases[] = {{1, "Zu zahlender Betrag", "100,00 \\'80"},
                 {5, "Gesamtbetrag", "-5,00 \\'80"},
                 {99, "Gesamtbetrag", "0,00 \\'80"}};
    for (const Case &c : cases) {
        const QString s = getRechnungsBlock(c.block, true);
        EXPECT_TRUE(s.endsWith(QStringLiteral("\\b ") + QString::fromLatin1(c.label) +
                               QStringLiteral("\\b0\\cell\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qr \\b ") +
                               QString::fromLatin1(c.amount) +
                               QStringLiteral("\\b0\\cell\\row\\pard\\nowidctlpar ")))
            << c.block << " " << s.toStdString();
    }
    // A label passed in replaces the one chosen by the sum; it is trimmed and its braces are
    // escaped.
    EXPECT_TRUE(getRechnungsBlock(1, false, QStringLiteral(" Summe & {x} "))
                    .contains(QStringLiteral("\\b Summe & \\{x\\}\\b0")));
}

// Zero amounts print as "0,00 €" unless the option is switched off; unset means on.
TEST_F(InvoiceRtf, ZeroAmountsFollowTheOption)
{
    struct Case
    {
        Value option;
        bool zero;
    } cases[] = {{Value(), true}, {Value(true), true}, {Value(false), false}};
    for (const Case &c : cases) {
        ctx.setOption(QStringLiteral("druckenullbetraege"), c.option);
        EXPECT_EQ(FeeTableOptions::zeroAmountsOption(), c.zero);
        const QString sum =
            getExtBeitragsTabelleSumme(Value(Money()), {FeeTableOptions::zeroAmountsOption()}, {});
        EXPECT_EQ(sum.contains(QStringLiteral("0,00")), c.zero);
    }
}

TEST_F(InvoiceRtf, ABlockBeyondTheFirstPageBudgetStartsANewPage)
{
    // The invoice number is given with blanks and printed without. A first budget of 20 is too
    // small for the block's 25 rows, so a page break and an invoice heading come ahead of it.
    const QString s = getRechnungsBetraege(30, QStringLiteral(" R-30 "), 20, 40, {true, false});
    EXPECT_TRUE(s.startsWith(
        QStringLiteral("\\page \\par\\pard\\nowidctlpar\\sa120\\fs20\\b Rechnung Nr.: R-30\\b0\\par")));
    // The 23 positions and two further rows of the block.
    EXPECT_EQ(rtfTableRows(s), 25);
    EXPECT_FALSE(getRechnungsBetraege(30, QStringLiteral("R-30"), 26, 40, {true, false})
                     .contains(QStringLiteral("\\page")));
}

TEST_F(InvoiceRtf, LibreOfficeReadsTheInvoiceBlocks)
{
    if (!officeToolsPresent())
        GTEST_SKIP() << "soffice or pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With this list of parts the heading also carries the birth date, which the default leaves
    // out.
    const QString out =
        rtfFragmentAsPdfText(getRechnungsBetraege(10, QStringLiteral("R-10"), 40, 40, {true, false},
                                                  QStringLiteral("KN,GD,AZ,ZR")),
                             dir.path());
    for (const char *want :
         {"Jörg Müller & {Söhne}, (geb. 02.01.2020) (AZ: AZ 7) - März 2026", "Betreuung für Jörg & Ärzte",
          "Spielgeld {Spaß}", "30,00 €", "90,00 €", "10,00 €", "Zu zahlender Betrag", "100,00 €"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << "\n" << out.toStdString();
}

// A child's slots with amounts fill a row each, the name on the first only; a page of two
// slots holds three before the next header and its carry-over.
TEST(DebtorFeeTable, SlotsPagesAndTrimTexts)
{
    const auto t = [](const char *s) { return Value(QString::fromUtf8(s)); };
    const auto eur = [](int euros) { return Value(Money::fromWhole(euros)); };
    // Zorn stands ahead of Adler and the third row belongs to fadnr 8, so sorting and filtering
    // both show in the result. Slot 2 has a text but no amount and must vanish; slot 14 shows that
    // high slots are read too.
    const QList<FeePrintRow> cursor{
        {{"fadnr", Value(qint64(7))},
         {"kindname", t("Zorn, Ben")},
         {"bzaz", t("AZ-B")},
         {"text1", t("Essen")},
         {"betrag1", eur(4)}},
        {{"fadnr", Value(qint64(7))},
         {"kindname", t("Adler & {Ärger}, Anna")},
         {"gebdatum", Value(QDate(2020, 5, 6))},
         {"bzaz", t("AZ-A")},
         {"text1", t(" Betreuung_ KITA ")},
         {"betrag1", eur(100)},
         {"text2", t("Leer")},
         {"text3", t("Spiel_geld")},
         {"betrag3", eur(5)},
         {"text14", t("Letzte KITA")},
         {"betrag14", eur(1)}},
        {{"fadnr", Value(qint64(8))}, {"kindname", t("Fremd")}, {"text1", t("X")}, {"betrag1", eur(9)}}};
    // The last argument lists texts to cut; its empty entries do nothing. Cutting KITA and
    // dropping underscores and outer blanks turns "Betreuung_ KITA" into "Betreuung" and
    // "Spiel_geld" into "Spielgeld".
    const QString s = getBZBeitrageTabelle(cursor, 7, {}, 2, 10, QStringLiteral("KITA;;"));
    EXPECT_EQ(s.count(QStringLiteral("\\fs16\\b Name\\b0\\fs20 ")), 2);
    EXPECT_EQ(s.count(QStringLiteral("\\'dcbertrag")), 1);
    EXPECT_EQ(s.count(QStringLiteral("Adler & \\{\\'c4rger\\}, Anna")), 1);
    EXPECT_FALSE(s.contains(QStringLiteral("Fremd")));
    EXPECT_FALSE(s.contains(QStringLiteral("Leer")));
    EXPECT_FALSE(s.contains(QStringLiteral("KITA")));
    // The first row shows name, birth date and reference; the next slot of the same child leaves
    // these cells empty. The carry-over is 100,00 + 5,00 + 1,00 = 106,00.
    for (const char *cells :
         {"\\ql Adler & \\{\\'c4rger\\}, Anna\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql "
          "06.05.2020\\cell"
          "\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql AZ-A\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql "
          "Betreuung"
          "\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\qr 100,00 \\'80\\cell\\row",
          "\\ql \\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql "
          "\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql "
          "\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\ql Spielgeld\\cell",
          "\\ql \\'dcbertrag\\cell\\pard\\intbl\\nowidctlpar\\sb30\\sa30\\qr 106,00 \\'80\\cell\\row",
          "\\ql \\b Zu zahlender Betrag\\b0\\cell"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(cells))) << cells << "\n" << s.toStdString();
    EXPECT_LT(s.indexOf(QStringLiteral("Letzte")), s.indexOf(QStringLiteral("\\'dcbertrag")));
    EXPECT_LT(s.indexOf(QStringLiteral("\\'dcbertrag")), s.indexOf(QStringLiteral("Zorn")));
    // 106,00 carried over plus Zorn's 4,00; the 9,00 of the other number stay out.
    EXPECT_TRUE(s.endsWith(QStringLiteral("\\qr \\b 110,00 \\'80\\b0\\cell\\row\\pard\\nowidctlpar ")));
    // Number 0 gives no table at all, while the unknown number 99 still gives a total row.
    EXPECT_EQ(getBZBeitrageTabelle(cursor, 0, {}, 2, 10, {}), QString());
    // Nothing for the number: a header-less total with an empty amount.
    EXPECT_TRUE(getBZBeitrageTabelle(cursor, 99, QStringLiteral(" Summe "), 2, 10, {})
                    .endsWith(QStringLiteral("\\qr \\b \\b0\\cell\\row\\pard\\nowidctlpar ")));
}

} // namespace
} // namespace kita::test
