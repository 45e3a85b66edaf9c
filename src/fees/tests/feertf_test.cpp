// The fee tables of a voucher as RTF and HTML fragments, the collective invoice with its
// page budget, the payment paragraphs, and LibreOffice reading the fragments back.

#include "fees/feehtml.h"
#include "fees/feepaymentinfo.h"
#include "fees/feertf.h"
#include "support/rtfpdf.h"
#include "util/money.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Write the amount with a decimal point, as in "1234.5". The parse result is dereferenced without
// a test, so pass only literals that parse.
Value eur(const char *amount)
{
    return Value(*Money::parse(QString::fromLatin1(amount)));
}

// Decodes UTF-8, so umlauts and the sharp s reach the tables as single characters and the expected
// RTF can hold one escape for each, as \'df in "Spa\'df".
Value t(const char *text)
{
    return Value(QString::fromUtf8(text));
}

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The framed two-column row and the blocks it is made of, as the documents expect them.
const char *kTwoRowFramed =
    "\\trowd\\trgaph70\\trleft14\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc"
    "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw10\\brdrs\\clbrdrr\\brdrw10\\brdrs\\clbrdrb"
    "\\brdrw10\\brdrs\\cellx5608"
    "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw10\\brdrs\\clbrdrr\\brdrw10\\brdrs\\clbrdrb"
    "\\brdrw10\\brdrs\\cellx7588"
    "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj ";
// Differs from the plain row in its borders only: the outer edges are 20 twips (one point) wide,
// while the rule between the two cells stays at 10. That is why the first cell has its right
// border and the second its left border at 10.
const char *kTwoTotalFramed =
    "\\trowd\\trgaph70\\trleft14\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc"
    "\\clbrdrl\\brdrw20\\brdrs\\clbrdrt\\brdrw20\\brdrs\\clbrdrr\\brdrw10\\brdrs\\clbrdrb"
    "\\brdrw20\\brdrs\\cellx5608"
    "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw20\\brdrs\\clbrdrr\\brdrw20\\brdrs\\clbrdrb"
    "\\brdrw20\\brdrs\\cellx7588"
    "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj ";
// Ends the first cell and opens the second. \pard resets the paragraph, so \intbl and the spacing
// have to be repeated; \qr then sets the amount flush right, where the text cell is justified by
// \qj.
const char *kSepFramed = "\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr ";
// Without frame the row starts at 1400 instead of 14, but the \cellx edges are absolute and stay
// the same. The text column therefore shrinks from 5594 to 4208 twips, while the amount column
// keeps its 7588 - 5608 = 1980. The spacing above and below falls from 60 to 10.
const char *kTwoRowBare =
    "\\trowd\\trgaph70\\trleft1400\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc"
    "\\clbrdrl\\brdrw0\\brdrs\\clbrdrt\\brdrw0\\brdrs\\clbrdrr\\brdrw0\\brdrs\\clbrdrb"
    "\\brdrw0\\brdrs\\cellx5608"
    "\\clbrdrl\\brdrw0\\brdrs\\clbrdrt\\brdrw0\\brdrs\\clbrdrr\\brdrw0\\brdrs\\clbrdrb"
    "\\brdrw0\\brdrs\\cellx7588"
    "\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qj ";
// The total without frame keeps a single rule, the top border of both cells, which sets it off
// from the lines above.
const char *kTwoTotalBare =
    "\\trowd\\trgaph70\\trleft1400\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc"
    "\\clbrdrl\\brdrw0\\brdrs\\clbrdrt\\brdrw20\\brdrs\\clbrdrr\\brdrw0\\brdrs\\clbrdrb"
    "\\brdrw0\\brdrs\\cellx5608"
    "\\clbrdrl\\brdrw0\\brdrs\\clbrdrt\\brdrw20\\brdrs\\clbrdrr\\brdrw0\\brdrs\\clbrdrb"
    "\\brdrw0\\brdrs\\cellx7588"
    "\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qj ";
const char *kSepBare = "\\cell\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qr ";
const char *kEnd = "\\cell\\row";
// \pard without \intbl takes the text that follows out of the table.
const char *kTableEnd = "\\pard\\nowidctlpar ";

// def ends with the paragraph settings of the first cell, so a can follow it directly. Both texts
// go in unchanged: the caller passes them already escaped for RTF and with any \b pair.
QString rowOf(const char *def, const char *sep, const QString &a, const QString &b)
{
    return QString::fromLatin1(def) + a + QString::fromLatin1(sep) + b + QString::fromLatin1(kEnd);
}

// The whole string is compared, so a change of one control word, border width or blank in the
// generated table fails here. Adapt the constants above together with the generator.
TEST(FeeTables, TwoColumnTableByteForByte)
{
    struct Case
    {
        const char *what;
        FeePrintRow row;
        // Filled by position in the cases: the first flag shows zero amounts, the second leaves
        // out the frame.
        FeeTableOptions opt;
        // Empty selects the default label "Zu zahlender Betrag"; a text of its own is expected
        // trimmed, " Summe " as "Summe".
        const char *sumText;
        QString want;
    };
    // The blanks around the text must be gone in the output. The row has no sumjabetr, so no youth
    // office line is expected, and its first line stays although the amount is 0.
    const FeePrintRow zero{{"text1", t(" Betreuung ")}, {"betrag1", eur("0")}, {"sumbzbetr", eur("0")}};
    const FeePrintRow gaps{
        {"text1", t("Betreuung")}, {"betrag1", eur("1234.5")}, {"text2", t("Spiel & {Spa\xc3\x9f}")},
        {"betrag2", eur("10")},    {"text3", t("Nichts")},     {"betrag3", eur("0")},
        {"text4", t("Essen")},     {"betrag4", eur("-2.5")},   {"text11", t("Elf")},
        {"betrag11", eur("99")},   {"sumjabetr", eur("50")},   {"sumbzbetr", eur("1192")}};
    const Case cases[] = {
        {"zero amounts shown",
         zero,
         {true, false},
         "",
         rowOf(kTwoRowFramed, kSepFramed, "Betreuung", "0,00 \\'80") +
             rowOf(kTwoTotalFramed, kSepFramed, "\\b Zu zahlender Betrag\\b0", "\\b 0,00 \\'80\\b0") +
             kTableEnd},
        {"zero amounts left empty",
         zero,
         {false, false},
         "",
         rowOf(kTwoRowFramed, kSepFramed, "Betreuung", "") +
             rowOf(kTwoTotalFramed, kSepFramed, "\\b Zu zahlender Betrag\\b0", "\\b \\b0") + kTableEnd},
        {"gaps, youth office, own sum text, without frame",
         gaps,
         {true, true},
         " Summe ",
         rowOf(kTwoRowBare, kSepBare, "Betreuung", "1.234,50 \\'80") +
             rowOf(kTwoRowBare, kSepBare, "Spiel & \\{Spa\\'df\\}", "10,00 \\'80") +
             rowOf(kTwoRowBare, kSepBare, "Essen", "-2,50 \\'80") +
             rowOf(kTwoRowBare, kSepBare, "Kosten\\'fcbernahme Jugendamt", "-50,00 \\'80") +
             rowOf(kTwoTotalBare, kSepBare, "\\b Summe\\b0", "\\b 1.192,00 \\'80\\b0") + kTableEnd},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getBeitragsTabelle(c.row, c.opt, QString::fromLatin1(c.sumText)), c.want) << c.what;
}

// Row start shared by the four-column rows and the one-row total. It holds no cell definitions
// yet; cellDef adds one for each column. The left edge of -70 and the padding of 70 cancel out, so
// the text starts at the margin.
const char *kWideRow = "\\trowd\\trgaph70\\trleft-70\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc";

// Border widths in the order left, top, right, bottom, the order in which the generated RTF names
// them. edge is the right edge of the cell, measured like \cellx from the margin and not as a
// width.
QString cellDef(int l, int t, int r, int b, int edge)
{
    return QStringLiteral(
               "\\clbrdrl\\brdrw%1\\brdrs\\clbrdrt\\brdrw%2\\brdrs\\clbrdrr\\brdrw%3\\brdrs\\clbrdrb"
               "\\brdrw%4\\brdrs\\cellx%5")
        .arg(l)
        .arg(t)
        .arg(r)
        .arg(b)
        .arg(edge);
}

// Takes exactly four cells, since four edges are defined. join puts the separator between the
// cells, three times, and kEnd closes the last one. The first cell is thus justified and the other
// three are right-aligned. The column widths are 4678, 980, 1480 and 1480 twips.
QString gridRow(const QStringList &cells)
{
    QString s = QString::fromLatin1(kWideRow) + cellDef(10, 10, 10, 10, 4608) +
                cellDef(10, 10, 10, 10, 5588) + cellDef(10, 10, 10, 10, 7068) +
                cellDef(10, 10, 10, 10, 8548) + QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj ");
    return s + cells.join(QString::fromLatin1(kSepFramed)) + QString::fromLatin1(kEnd);
}

TEST(FeeTables, FourColumnTableWithUnitPricesAndTheOneRowTotal)
{
    const FeePrintRow r{{"text1", t("Betreuung")}, {"menge1", Value(4.0)}, {"betrag1", eur("10")},
                        {"text2", t("Essen")},     {"menge2", Value(0.5)}, {"betrag2", eur("10")},
                        {"text3", t("Leer")},      {"menge3", Value(2.0)}, {"sumjabetr", eur("5")},
                        {"sumbzbetr", eur("15")}};
    // The total row has two cells: the label ends at 4608 like the first column, and the amount
    // spans the other three up to 8548, so both kinds of row end at the same right edge.
    const QString total = QString::fromLatin1(kWideRow) + cellDef(20, 20, 10, 20, 4608) +
                          cellDef(10, 20, 20, 20, 8548) +
                          QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj ");
    // The headings are set in \fs16, half-points, hence 8 pt. The youth office line leaves
    // quantity and unit price empty but keeps their cells, because the row defines four.
    const QString want = gridRow({"\\fs16 Leistung", "\\fs16 Menge", "\\fs16 Einzelpreis", "\\fs16 Gesamt"}) +
                         gridRow({"Betreuung", "4,00", "2,50 \\'80", "10,00 \\'80"}) +
                         gridRow({"Essen", "0,50", "10,00 \\'80", "10,00 \\'80"}) +
                         gridRow({"Kosten\\'fcbernahme Jugendamt", "", "", "-5,00 \\'80"}) + total +
                         QStringLiteral("\\b Zu zahlender Betrag\\b0") + kSepFramed +
                         QStringLiteral("\\b 15,00 \\'80\\b0") + kEnd + kTableEnd;
    EXPECT_EQ(getExtBeitragsTabelle(r, {true, false}, {}), want);

    // The one-row total without frame draws only a rule above; 0 with the option off is empty.
    const QString bare = QString::fromLatin1(kWideRow) + cellDef(0, 20, 0, 0, 4608) +
                         cellDef(0, 20, 0, 0, 8548) +
                         QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qj ");
    // An empty label becomes "Gesamtbetrag" here, not "Zu zahlender Betrag" as in the table of one
    // child. Even with an empty amount the \b and \b0 pair is written.
    EXPECT_EQ(getExtBeitragsTabelleSumme(eur("0"), {false, true}, {}),
              bare + "\\fs20\\b Gesamtbetrag\\b0" + kSepBare + "\\fs20\\b \\b0" + kEnd + kTableEnd);
    // The label given replaces the default and is escaped, with the umlaut as \'fc.
    EXPECT_EQ(getExtBeitragsTabelleSumme(eur("0"), {true, true}, q("Gebühr")),
              bare + "\\fs20\\b Geb\\'fchr\\b0" + kSepBare + "\\fs20\\b 0,00 \\'80\\b0" + kEnd + kTableEnd);
}

// Children with four-row tables (header, a line, the youth office, the total) take five
// lines and one for the heading: one child on the first page of 10 lines, six on a page of 40.
TEST(FeeTables, CollectiveInvoiceBreaksPagesByTheLineBudget)
{
    // The children are added from 9 down to 1, yet the pages below expect Kind1 first. The order
    // on the invoice must come from the function and not from the rows handed in.
    QList<FeePrintRow> cursor;
    for (int i = 9; i >= 1; --i) {
        FeePrintRow r{
            {"bznr", Value(qint64(7))},   {"janr", Value(qint64(3))},
            {"kindnr", Value(qint64(i))}, {"kiname", Value(QStringLiteral("Kind%1").arg(i))},
            {"text1", t("Betreuung")},    {"menge1", Value(1.0)},
            {"betrag1", eur("100")},      {"sumjabetr", eur("20")},
            {"sumbzbetr", eur("80")},     {"kindname", Value(QStringLiteral("Kind%1, Anna").arg(i))}};
        // Child 1 alone has a date of birth, so both forms of the heading are met: with ",
        // geboren:" for Kind1 and without it for Kind2 and Kind8.
        if (i == 1)
            r.set(QStringLiteral("gebdatum"), Value(QDate(2021, 3, 4)));
        cursor.append(r);
    }
    // Another payer's row without a youth office number. It must be missing from the text and its
    // 1,00 from the sum.
    cursor.append(FeePrintRow{{"bznr", Value(qint64(8))}, {"kiname", t("Fremd")}, {"sumbzbetr", eur("1")}});
    // The arguments after the rows are the payer number, the youth office number, the lines of the
    // first page and those of the following pages. At six lines a child, a second would need 12 of
    // 10 lines and a seventh 42 of 40, which leaves Kind8 and Kind9 for the third page.
    const QString s = getKinderBeitraegeOfExtBZ(cursor, 7, 0, 10, 40, {true, false}, q(" R-12 "));
    // A new page repeats the invoice number, trimmed from " R-12 ". Splitting at this text removes
    // it, so pages 2 and 3 must begin with a child's heading.
    const QString brk =
        QStringLiteral("\\page \\par\\pard\\nowidctlpar\\sa120\\fs20\\b Rechnung Nr.: R-12\\b0\\par");
    EXPECT_EQ(s.count(brk), 2);
    const QStringList pages = s.split(brk);
    // Fatal on purpose, as the checks below index pages[1] and pages[2].
    ASSERT_EQ(pages.size(), 3);
    // "\b Kind" occurs once in each child's bold heading, so its count is the number of children
    // on the page.
    EXPECT_EQ(pages[0].count(QStringLiteral("\\b Kind")), 1);
    EXPECT_EQ(pages[1].count(QStringLiteral("\\b Kind")), 6);
    EXPECT_TRUE(
        pages[1].startsWith(QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20\\b Kind2, Anna\\b0\\par")));
    EXPECT_TRUE(
        pages[2].startsWith(QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20\\b Kind8, Anna\\b0\\par")));
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral(
        "\\par\\pard\\nowidctlpar\\sb120\\fs20\\b Kind1, Anna\\b0 , geboren: 04.03.2021\\par")));
    EXPECT_FALSE(s.contains(QStringLiteral("Fremd")));
    // Inside the collective invoice the total row of a child is labelled "Betrag"; nine of them
    // show that no child lost its table at a page break.
    EXPECT_EQ(s.count(QStringLiteral("\\b Betrag\\b0")), 9);
    // The closing total adds up the children's sumbzbetr: 9 * 80 = 720, with the youth office's 20
    // per child already taken off.
    EXPECT_TRUE(s.endsWith(QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
                           getExtBeitragsTabelleSumme(eur("720"), {true, false}, {})));
    // The youth office's number selects when there is no payer number; neither gives nothing.
    EXPECT_EQ(
        getKinderBeitraegeOfExtBZ(cursor, 0, 3, 10, 40, {true, false}, {}).count(QStringLiteral("\\b Kind")),
        9);
    EXPECT_EQ(getKinderBeitraegeOfExtBZ(cursor, 0, 0, 10, 40, {true, false}, {}), QString());
    // A payer number without rows gives an empty string too, not a total of zero.
    EXPECT_EQ(getKinderBeitraegeOfExtBZ(cursor, 5, 0, 10, 40, {true, false}, {}), QString());
}

TEST(FeeTables, HtmlTablesEscapeTheirValues)
{
    // The first text holds all four characters that must be escaped, <, >, & and the quotation
    // mark. Its amount of 0 is printed as 0,00 because the option is on.
    const FeePrintRow r{{"text1", t("Betreuung <b>& \"x\"")},
                        {"betrag1", eur("0")},
                        {"text2", t("Essen")},
                        {"betrag2", eur("3")},
                        {"sumjabetr", eur("1")},
                        {"sumbzbetr", eur("2")}};
    EXPECT_EQ(getBeitragsTabelleHTML(r, {true, false}),
              q("<table><tr><td>Betreuung &lt;b&gt;&amp; &quot;x&quot;</td><td>0,00 €</td></tr>"
                "<tr><td>Essen</td><td>3,00 €</td></tr>"
                "<tr><td>Kostenübernahme Jugendamt</td><td>-1,00 €</td></tr>"
                "<tr><td><b>Zu zahlender Betrag</b></td><td><b>2,00 €</b></td></tr></table>"));

    // Two positions followed by the row of sums. The first field of a position decides whether it
    // is printed: "Versteckt" has 0 there and must not appear, and its 9,00 is not in the sum of
    // 100 either. The 2 passed below is the number of positions and also the index of the sum row.
    QList<QList<Value>> pos{
        {Value(qint64(1)), t("Betreuung"), Value(2.0), eur("50"), eur("100"), eur("0"), eur("0"), eur("0"),
         eur("100")},
        {Value(qint64(0)), t("Versteckt"), Value(1.0), eur("9"), eur("9"), eur("0"), eur("0"), eur("0"),
         eur("9")},
        {Value(), Value(), Value(), Value(), eur("100"), eur("0"), eur("0"), eur("0"), eur("100")}};
    const QString plain = getPositionsTabelleHTML(pos, 2);
    EXPECT_EQ(plain,
              q("<table border=1><tr><td>Position</td><td align=right>Menge</td><td align=right>Einzelpreis"
                "</td><td align=right>Anteil BZ</td><td align=right>Gesamtpreis</td></tr>"
                "<tr><td>Betreuung</td><td align=right>2,00</td><td align=right>50,00 €</td><td align=right>"
                "100,00 €</td><td align=right>100,00 €</td></tr>"
                "<tr><td><b>Summe</b></td><td align=right><b></b></td><td align=right><b></b></td>"
                "<td align=right><b>100,00 €</b></td><td align=right><b>100,00 €</b></td></tr></table>"));
    // Field 7 holds the youth office's share. The 4 is put into the hidden position, and still the
    // column "Anteil JA" has to appear.
    pos[1][7] = eur("4");
    const QString withJa = getPositionsTabelleHTML(pos, 2);
    EXPECT_TRUE(
        withJa.contains(q("Anteil BZ</td><td align=right>Anteil JA</td><td align=right>Gesamtpreis")));
    EXPECT_FALSE(withJa.contains(QStringLiteral("Anteil ABZ")));
    // The additional column costs one cell in each printed row: heading, position and sums. The
    // hidden position adds none, hence 3. The count looks for "<td" so that cells with and without
    // an align attribute are both found.
    EXPECT_EQ(withJa.count(QStringLiteral("<td")), plain.count(QStringLiteral("<td")) + 3);
}

// A payer whose values meet the special cases: blanks and "&" in the bank name, braces and umlauts
// in the name. kontoinh is empty, so the account holder has to be put together from title, first
// name and surname: "Dr. Jörg {Groß}".
PaymentInfoData payer()
{
    PaymentInfoData d;
    d.payer = FeePrintRow{{"bankname", t(" Sparkasse & Co ")},
                          {"iban", t("DE89370400440532013000")},
                          {"bic", t("COBADEFFXXX")},
                          {"kontoinh", t("")},
                          {"adrtitel", t("Dr.")},
                          {"vorname", t("Jörg")},
                          {"name", t("{Groß}")},
                          {"mandref", t("M-1")}};
    d.creditorId = QStringLiteral("DE98ZZZ09999999999");
    // The square brackets mark what is printed bold: "[5. Werktag]" becomes \b 5. Werktag\b0 in
    // RTF and a b element in HTML.
    d.dueText = q("Abbuchung am [5. Werktag] des Monats");
    // The angle brackets stay as they are in RTF and must be escaped in HTML.
    d.methodText = q("Zahlung laut <Vertrag>");
    d.facilityBank = q("Raiffeisenbank Süd");
    d.facilityIban = QStringLiteral("DE12 3456 7890 1234 5678 90");
    d.facilityBic = QStringLiteral("GENODEF1ABC");
    return d;
}

// L prints the direct debit, U the transfer, B cash payment and Ü the method text of the data.
// Masking differs by format: RTF keeps the first four and the last three characters of the IBAN,
// HTML the last three alone. The BIC keeps its last three in both. The plain true masks like
// MASKBV; with false the IBAN appears whole, in groups of four.
TEST(PaymentInfo, FormsAndMaskingByTheOptions)
{
    const PaymentInfoData d = payer();
    struct Case
    {
        const char *kind;
        Value opt;
        // Parts that must occur somewhere in the paragraph; the rest of the text is not compared.
        const char *rtfHas, *htmlHas;
    } cases[] = {
        {"L", t("SHORT,MASKBV"), "IBAN: \\b DE89***************000\\b0   BIC: ********XXX\\par ",
         "IBAN: <b>*******************000</b>   BIC: ********XXX<br />"},
        {"L", Value(true), "IBAN: \\b DE89***************000\\b0   BIC: ********XXX\\par ",
         "IBAN: <b>*******************000</b>"},
        {"L", Value(false), "IBAN: \\b DE89 3704 0044 0532 0130 00\\b0   BIC: COBADEFFXXX\\par ",
         "IBAN: <b>DE89 3704 0044 0532 0130 00</b>   BIC: COBADEFFXXX<br />"},
        {"L", Value(), "Kontoinhaber: Dr. J\\'f6rg \\{Gro\\'df\\}\\par ",
         "Kontoinhaber: Dr. Jörg {Groß}</p>"},
        {"L", t("SHORT"),
         "von Ihrem Konto abgebucht.\\par \\par \\pard\\nowidctlpar\\qj\\sb120 Abbuchung am \\b 5. "
         "Werktag\\b0  des Monats\\par ",
         "<p>Die fälligen Gebühren werden per SEPA-Lastschrift von Ihrem Konto abgebucht.<br />Abbuchung am "
         "<b>5. Werktag</b> des Monats</p>"},
        {"U", Value(),
         "bei Raiffeisenbank S\\'fcd\\par \\pard\\nowidctlpar\\qj IBAN: DE12 3456 7890 1234 5678 90  BIC: "
         "GENODEF1ABC\\par ",
         "<p>Überweisung auf das Konto der Kindertageseinrichtung<br />bei Raiffeisenbank Süd<br />IBAN: "
         "DE12"},
        {"B", Value(), "\\pard\\nowidctlpar\\qj Barzahlung\\par ", "<p>Barzahlung</p>"},
        {"Ü", Value(), "\\pard\\nowidctlpar\\qj Zahlung laut <Vertrag>\\par ",
         "<p>Zahlung laut &lt;Vertrag&gt;</p>"},
    };
    // The kind goes through q, since "Ü" is two bytes in UTF-8 and has to arrive as one character.
    for (const Case &c : cases) {
        const QString rtf = getZahlungsInfo(q(c.kind), c.opt, d);
        const QString html = getZahlungsInfoHTML(q(c.kind), c.opt, d);
        EXPECT_TRUE(rtf.contains(q(c.rtfHas))) << c.kind << " " << rtf.toStdString();
        EXPECT_TRUE(html.contains(q(c.htmlHas))) << c.kind << " " << html.toStdString();
        // The RTF must be plain 7-bit text, with umlauts written as \'xx escapes. The fatal check
        // ends the test at the first bad character instead of reporting each one.
        for (const QChar ch : rtf)
            ASSERT_LT(ch.unicode(), 128) << c.kind;
    }
    // Only the exact "SHORT" selects the short form.
    EXPECT_TRUE(
        getZahlungsInfo(q("L"), t("SHORT,MASKBV"), d).contains(QStringLiteral("von folgendem Konto")));
    // The key is a fixed stem plus the letter of the payment kind, trimmed first: " B " gives the
    // ending B.
    EXPECT_EQ(paymentDueTextKey(q(" B ")), QStringLiteral("EBLSFAELLIGB"));
    EXPECT_EQ(paymentMethodTextKey(), QStringLiteral("EBZAHLWEISE"));
}

// LibreOffice reads the fragments of a child whose names hold umlauts, "&" and braces.
TEST(FeeTables, LibreOfficeReadsTheFragments)
{
    if (!officeToolsPresent())
        GTEST_SKIP() << "soffice or pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The amounts agree: 90 + 1234.50 - 50 = 1274.50. The unit price 90 / 3 = 30,00 is not stored
    // in the row, so finding it in the PDF shows that the collective invoice was read.
    const FeePrintRow r{{"bznr", Value(qint64(1))},
                        {"kiname", t("Müller & {Söhne}")},
                        {"kindname", t("Müller & {Söhne}, Jörg")},
                        {"gebdatum", Value(QDate(2020, 1, 2))},
                        {"text1", t("Betreuung für Jörg & Ärzte")},
                        {"menge1", Value(3.0)},
                        {"betrag1", eur("90")},
                        {"text2", t("Spielgeld {Spaß}")},
                        {"betrag2", eur("1234.5")},
                        {"sumjabetr", eur("50")},
                        {"sumbzbetr", eur("1274.5")}};
    // Three fragments go into one document: the framed table, the collective invoice without frame
    // and the long direct debit paragraph. A brace left open or a table not ended in one of them
    // would spoil those behind it.
    const QString out = rtfFragmentAsPdfText(
        getBeitragsTabelle(r, {true, false}, {}) + QStringLiteral("\\par ") +
            getKinderBeitraegeOfExtBZ({r}, 1, 0, 30, 40, {true, true}, QStringLiteral("R1")) +
            getZahlungsInfo(QStringLiteral("L"), Value(), payer()),
        dir.path());
    // These are searched in the text taken from the PDF, so they stand as a reader sees them, with
    // no RTF escapes. "Gesamtbetrag" comes from the invoice's closing total, the creditor number
    // and the bank from the payment paragraph.
    for (const char *want :
         {"Betreuung für Jörg & Ärzte", "Spielgeld {Spaß}", "1.234,50 €", "Kostenübernahme Jugendamt",
          "-50,00 €", "Zu zahlender Betrag", "1.274,50 €", "Müller & {Söhne}, Jörg", "geboren: 02.01.2020",
          "30,00 €", "Gesamtbetrag", "Kontoinhaber: Dr. Jörg {Groß}",
          "Gläubiger-Identifikationsnummer: DE98ZZZ09999999999", "Sparkasse & Co"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << "\n" << out.toStdString();
}

} // namespace
} // namespace kita::test
