// The fee documents' fragments called by name from report templates: a fee-notice letter
// printed per row of the fee-notice cursor through the report engine, each letter with its
// child's fee table and payment paragraph, names with umlauts, "&" and braces read back from
// the PDF; the functions read the current row and the cursor's other rows, and what the data
// holds is never taken for markup.

#include "data/cursors.h"
#include "fees/feehtml.h"
#include "fees/feepaymentinfo.h"
#include "fees/feertf.h"
#include "fees/feetemplates.h"
#include "fees/hooks.h"
#include "reports/auswert.h"
#include "reports/rowscope.h"
#include "reports/templatefunctions.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xrepgen.h"
#include "reports/xreport.h"
#include "util/money.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Two fee-notice rows in the cursor curBED feed the tests, and the same template functions are
// tried at three levels: as a bare expression, inside an RTF band, and in a whole letter printed
// to PDF. SetUp registers the functions and fills the cursor, and rowsAt loads it with one row
// made current. For the first two levels the expected fragment comes from calling the C++ function
// directly on that row; for the letter, literal texts are looked up in the PDF. The first row has
// two items and no kontoinh, the second one item and a kontoinh, so both sources of the account
// holder's name are met.
Value eur(const char *amount)
{
    return Value(*Money::parse(QString::fromLatin1(amount)));
}

Value t(const char *text)
{
    // The texts hold umlauts, which are two bytes each in UTF-8; read as Latin-1, as eur does with
    // its plain ASCII digits, they would come out as two wrong characters.
    return Value(QString::fromUtf8(text));
}

class FeeTemplates : public ReportFixture
{
protected:
    // A fatal failure in here keeps gtest from running the test body, so the tests may count on
    // both rows being in the cursor.
    void SetUp() override
    {
        ReportFixture::SetUp();
        installFeeTemplateFunctions();
        // The payment paragraph gets its due-date sentence from this hook; any other key yields an
        // empty text. The square brackets are markup of the text itself: "[15.]" comes out as bold
        // 15. in HTML and without brackets in the PDF.
        feesHooks().clientText = [](const QString &key) {
            return key == paymentDueTextKey() ? QStringLiteral("Fällig am [15.] des Monats") : QString();
        };
        QList<FieldDef> fields;
        for (const char *c : {"kiname", "kivorname", "kindname", "bankname", "iban", "bic", "kontoinh",
                              "adrtitel", "vorname", "name", "mandref"})
            fields << FieldDef{QString::fromLatin1(c), u'C', 60, 0};
        for (const char *c : {"bznr", "janr", "kindnr"})
            fields << FieldDef{QString::fromLatin1(c), u'I', 0, 0};
        fields << FieldDef{QStringLiteral("gebdatum"), u'D', 0, 0};
        // Fifteen numbered item slots, each a text, a quantity and an amount. The rows below fill
        // slot 1 or slots 1 and 2 and leave the rest unset, so the tables must cope with unused
        // slots.
        for (int n = 1; n <= 15; ++n) {
            fields << FieldDef{QStringLiteral("text%1").arg(n), u'C', 40, 0};
            fields << FieldDef{QStringLiteral("menge%1").arg(n), u'Y', 0, 0};
            fields << FieldDef{QStringLiteral("betrag%1").arg(n), u'Y', 0, 0};
        }
        fields << FieldDef{QStringLiteral("sumjabetr"), u'Y', 0, 0}
               << FieldDef{QStringLiteral("sumbzbetr"), u'Y', 0, 0};
        ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("curBED"), fields));
        // The amounts fit together: 90 + 1234.50 less the 50 of sumjabetr is the 1274.50 of
        // sumbzbetr. The ampersands, braces and the literal \par would break the RTF or vanish
        // from the print if they were not escaped.
        addRow({{"bznr", Value(qint64(1))},
                {"kindnr", Value(qint64(11))},
                {"kiname", t("Müller & {Söhne}")},
                {"kivorname", t("Jörg")},
                {"kindname", t("Müller & {Söhne}, Jörg")},
                {"gebdatum", Value(QDate(2020, 1, 2))},
                {"text1", t("Betreuung für Jörg & Ärzte")},
                {"menge1", eur("3")},
                {"betrag1", eur("90")},
                {"text2", t("Spielgeld {Spaß} \\par")},
                {"menge2", eur("1")},
                {"betrag2", eur("1234.5")},
                {"sumjabetr", eur("50")},
                {"sumbzbetr", eur("1274.5")},
                {"bankname", t("Sparkasse & Co")},
                {"iban", t("DE02120300000000202051")},
                {"bic", t("BYLADEM1001")},
                {"adrtitel", t("Dr.")},
                {"vorname", t("Jörg")},
                {"name", t("{Groß}")},
                {"mandref", t("M-1")}});
        // The name ends in the text of a call in brackets. It is data, so it has to be printed as
        // it stands and must not be evaluated when the template around it is.
        addRow({{"bznr", Value(qint64(2))},
                {"kindnr", Value(qint64(12))},
                {"kiname", t("Özdemir")},
                {"kivorname", t("Ada")},
                {"kindname", t("Özdemir, Ada [getBeitragsTabelle()]")},
                {"text1", t("Mittagessen")},
                {"menge1", eur("4")},
                {"betrag1", eur("10")},
                {"sumbzbetr", eur("10")},
                {"kontoinh", t("Ali <Özdemir>")},
                {"iban", t("DE02500105170137075030")},
                {"bic", t("INGDDEFFXXX")},
                {"mandref", t("M-2")}});
    }
    void addRow(std::initializer_list<std::pair<const char *, Value>> values)
    {
        QHash<QString, Value> row;
        for (const auto &[k, v] : values)
            row.insert(QString::fromLatin1(k), v);
        ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBED"), row)) << db().lastError().toStdString();
    }
    // The cursor's rows with the given one current.
    CursorRows rowsAt(int current)
    {
        // The index counts from 0, so 0 is the child with bznr 1 and 1 the child with bznr 2. The
        // load is checked with EXPECT because ASSERT needs a function that returns void.
        CursorRows rows;
        EXPECT_TRUE(rows.load(db(), QStringLiteral("curBED")));
        rows.current = current;
        return rows;
    }
};

// The expression language calls the functions on the current row, with the row's fields as
// the fragments read them; an unknown name stays an error.
TEST_F(FeeTemplates, TheFunctionsReadTheCurrentRowAndTheCursor)
{
    const CursorRows first = rowsAt(0), second = rowsAt(1);
    // The second member answers to the logical argument of the calls: .F. or no argument gives
    // framed, .T. gives bare. The number 1 in getExtBeitragsTabelleSumme(12.5, 1) counts as true
    // too.
    const FeeTableOptions framed{true, false}, bare{true, true};
    struct Case
    {
        // A reference, so the row sets have to be named objects that live as long as the table of
        // cases.
        const CursorRows &rows;
        const char *expression;
        QString expected;
    } cases[] = {
        {first, "getBeitragsTabelle()", getBeitragsTabelle(feePrintRowOf(first), framed)},
        {first, "getBeitragsTabelle(.T., 'Summe')",
         getBeitragsTabelle(feePrintRowOf(first), bare, QStringLiteral("Summe"))},
        {second, "getExtBeitragsTabelle(.F., 'Betrag')",
         getExtBeitragsTabelle(feePrintRowOf(second), framed, QStringLiteral("Betrag"))},
        {second, "getExtBeitragsTabelleSumme(12.5, 1)", getExtBeitragsTabelleSumme(eur("12.5"), bare)},
        {first, "getBeitragsTabelleHTML()", getBeitragsTabelleHTML(feePrintRowOf(first), framed)},
        {second, "getKinderBeitraegeOfExtBZ(2, 0, 10, 40, .F., 'R-7')",
         getKinderBeitraegeOfExtBZ({feePrintRowOf(second)}, 2, 0, 10, 40, framed, QStringLiteral("R-7"))},
    };
    for (const Case &c : cases) {
        const ExprResult r = evaluate(QString::fromLatin1(c.expression), c.rows);
        ASSERT_TRUE(r.ok) << c.expression << ": " << r.error.toStdString();
        EXPECT_EQ(r.value.toString(), c.expected) << c.expression;
    }
    // The row of the second child: its own amounts, not the first child's.
    EXPECT_TRUE(evaluate(QStringLiteral("getBeitragsTabelle()"), second)
                    .value.toString()
                    .contains(QStringLiteral("Mittagessen")));
    const QString html = evaluate(QStringLiteral("getZahlungsInfoHTML('L')"), second).value.toString();
    EXPECT_TRUE(html.contains(QStringLiteral("Kontoinhaber: Ali &lt;Özdemir&gt;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Fällig am <b>15.</b> des Monats"))) << html.toStdString();
    // No row has bznr 9, so the result is an empty text and not an error.
    EXPECT_EQ(evaluate(QStringLiteral("getKinderBeitraegeOfExtBZ(9, 0)"), first).value.toString(), QString());
    const ExprResult unknown = evaluate(QStringLiteral("getBeitragsTabelleXY()"), first);
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.error.contains(QStringLiteral("Unbekannte Funktion"))) << unknown.error.toStdString();
    EXPECT_FALSE(evaluate(QStringLiteral("getBeitragsTabelle(1, 2, 3)"), first).ok);
}

// In an RTF template the call's fragment goes in as it stands, any other value escaped, and
// a field that holds a call is printed as text.
TEST_F(FeeTemplates, AnRtfTemplateTakesTheFragmentAndEscapesTheData)
{
    const CursorRows second = rowsAt(1);
    xRepGenSTR gen;
    // The generator is handed a pointer, so the rows must stay alive until the band is written.
    gen.setscope(&second);
    const QString out =
        gen.writebandtostr(QStringLiteral("[kindname]|[getBeitragsTabelle(.T.)]"), QStringLiteral("RTF"));
    const QString table = getBeitragsTabelle(feePrintRowOf(second), {true, true});
    // At the end of the line the fragment's closing blank goes; the line end ends the word.
    EXPECT_TRUE(out.endsWith(u'|' + table.trimmed())) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("\\'d6zdemir, Ada [getBeitragsTabelle()]|")))
        << out.toStdString();
    // Each table row starts with \trowd. Had the call inside the child's name been evaluated as
    // well, the output would hold more of them than the one table does.
    EXPECT_EQ(out.count(QStringLiteral("\\trowd")), table.count(QStringLiteral("\\trowd")));
}

// A fee-notice letter over the fee-notice cursor: one page per payer with the child's fee
// table and the payment paragraph, read back from the PDF.
TEST_F(FeeTemplates, AFeeNoticeLetterPrintsTheTablesOfEachRow)
{
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    ctx.setOption(QStringLiteral("rtfbriefformat"), QStringLiteral("Standard.lbl"));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, name TEXT, "
                                         "name2 TEXT, strasse TEXT, plz TEXT, ort TEXT, email TEXT, "
                                         "sepaglid TEXT)")));
    // Here the string arguments stand in double quotes, while the expressions above use single
    // ones; both forms are accepted. The text is bound as a parameter below, so its quotes and
    // backslashes need no SQL escaping.
    const QString letter = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 {\\b Beitragsbescheid}\\par "
        "Kind: [kindname]\\par [getExtBeitragsTabelle(.F., \"Summe\")]\\par [getBeitragsTabelle(.T.)]"
        "\\par [getZahlungsInfo(\"L\")]\\par }");
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, type, reportname, bereich, "
                                 "active, formattext) VALUES ('0935', 'BBESCHEID', 'Beitragsbescheid', "
                                 "'Q', 'brt-ID0935', 'KB', 1, ?)"),
                  {letter}));
    // Stands in for the print dialog: it checks that the form letter matches the type 'Q' of the
    // report row, turns mailing off and returns true so that the print goes on.
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'Q');
        r.lsendmails = false;
        return true;
    };
    DoReport(QStringLiteral("KB;;0935"), QString(), {}, QStringLiteral("curBED"));
    // Both letters belong to one print job; the split by payer shows in its pages.
    ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QString pdf = out(QStringLiteral("bescheid.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    pagePng(printed.first(), 0, QStringLiteral("beitragsbescheid"));
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // one. Dropping empty pieces makes two printed pages give a list of exactly two.
    const QStringList pages = poppler(QStringLiteral("pdftotext"), pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Unit prices are derived, 90 / 3 = 30,00, and the youth office's 50 is shown as a deduction.
    // With kontoinh unset, the account holder is put together from adrtitel, vorname and name.
    for (const char *want :
         {"Kind: Müller & {Söhne}, Jörg", "Leistung", "Einzelpreis", "Betreuung für Jörg & Ärzte", "30,00 €",
          "90,00 €", "Spielgeld {Spaß} \\par", "1.234,50 €", "Kostenübernahme Jugendamt", "-50,00 €", "Summe",
          "1.274,50 €", "Zu zahlender Betrag", "Bankname: Sparkasse & Co", "DE02 1203 0000 0000 2020 51",
          "Kontoinhaber: Dr. Jörg {Groß}", "M-1", "Fällig am 15. des Monats"})
        EXPECT_TRUE(pages.at(0).contains(QString::fromUtf8(want))) << want << "\n"
                                                                   << pages.at(0).toStdString();
    // 10 / 4 gives the unit price 2,50, and the account holder now comes from kontoinh itself.
    for (const char *want : {"Kind: Özdemir, Ada [getBeitragsTabelle()]", "Mittagessen", "2,50 €", "10,00 €",
                             "Kontoinhaber: Ali <Özdemir>"})
        EXPECT_TRUE(pages.at(1).contains(QString::fromUtf8(want))) << want << "\n"
                                                                   << pages.at(1).toStdString();
    EXPECT_FALSE(pages.at(1).contains(QStringLiteral("Müller")));
    EXPECT_FALSE(pages.join(u' ').contains(QStringLiteral("\\cell"))) << "no RTF shows as text";
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
