// Invoices to a district authority as RTF tables: each child's positions with its
// attendance days of the month counted from its attendance list, page breaks by the line
// budgets, the invoice and table totals; and the same table over the fee-notice cursor.

#include "data/clientschema.h"
#include "data/readoutcome.h"
#include "data/session.h"
#include "fees/feedistrictrtf.h"
#include "fees/feetemplates.h"
#include "kitayear/kijas.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "util/expr.h"
#include "util/money.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kita::test {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that Money::parse accepts,
// such as "100".
Value eur(const char *amount)
{
    return Value(*Money::parse(QString::fromLatin1(amount)));
}

// The row of the district tables as the documents expect it.
QString cells(const QList<int> &edges, int top, int bottom)
{
    // Only the row definition is built here; the caller appends the cell contents and \row. RTF
    // wants the definition first, with one \cellx for each cell that follows.
    QString s =
        QStringLiteral("\\trowd\\trgaph70\\trleft-70\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc");
    // Each edge is the right border of its cell, measured from the left, so the list has to
    // ascend. Left and right lines have width 0; only the top and bottom widths vary.
    for (int e : edges)
        s += QStringLiteral(
                 "\\clbrdrl\\brdrw0\\brdrs\\clbrdrt\\brdrw%1\\brdrs\\clbrdrr\\brdrw0\\brdrs\\clbrdrb"
                 "\\brdrw%2\\brdrs\\cellx%3")
                 .arg(top)
                 .arg(bottom)
                 .arg(e);
    return s;
}
QString row(const QStringList &texts)
{
    // Six edges mean that texts needs six entries, an empty string for an empty cell. The texts go
    // in as they are, so special characters must already be written as RTF.
    QString s = cells({508, 3208, 4608, 5588, 7068, 8548}, 10, 10);
    // The first column is justified and the others are right-aligned.
    for (qsizetype i = 0; i < texts.size(); ++i)
        s += QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60") +
             QString::fromLatin1(i == 0 ? "\\qj " : "\\qr ") + texts.at(i) + QStringLiteral("\\cell");
    return s + QStringLiteral("\\row");
}
const QString kHeader = row(
    {QStringLiteral("\\fs16\\b Nr\\b0"), QStringLiteral("\\fs16\\b Name\\b0"),
     QStringLiteral("\\fs16\\b Geb.Datum\\b0"), QStringLiteral("\\fs16\\b Anzahl der\\line Gruppentage\\b0"),
     QStringLiteral("\\fs16\\b Monats-\\line pauschale\\b0"), QStringLiteral("\\fs16\\b Ges.-Preis\\b0")});
QString total(const char *amount)
{
    // Two cells span the table: the label reaches to 4608, the right edge of the third column, and
    // the amount to 8548, the right edge of the last. The closing \pard after \row leaves the
    // table, so this string also ends the document fragment.
    return cells({4608, 8548}, 20, 0) +
           QStringLiteral(
               "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj \\b Rechnungssumme\\b0\\cell"
               "\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr \\b %1 \\'80\\b0\\cell\\row\\pard\\nowidctlpar ")
               .arg(QString::fromLatin1(amount));
}

// Fills a client database with two children and one invoice that the tests share. Child 7 has an
// attendance list and two invoice positions, child 8 has no list, no birth date and one position,
// so both ways of counting days occur in the same table.
class DistrictTables : public ClientFixture
{
protected:
    // Today is fixed at 15 April 2025: March is then complete and May still lies ahead, which the
    // expected day counts depend on.
    DistrictTables()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 4, 15)).client(QStringLiteral("T1"), 5).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Two children; the first with an attendance list: excused on 3 and 4 March, away on 5 March.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, gebdatum, aufndat, mnr) VALUES "
                           "(7, 'Özdemir & {Co}', 'Ada', '2021-05-06', '2024-09-02', 5), (8, 'Berg', 'Ben', "
                           "'', '2024-09-02', 5)")))
            << db().lastError().toStdString();
        // One character per day from 1 September 2024 to 31 August 2025. That span contains no 29
        // February, hence 365.
        QString days(365, u'.');
        // 1 March has index 181 (30 + 31 + 30 + 31 + 31 + 28), so 3 March has 183 and the three
        // characters fill 183 to 185, Monday to Wednesday. The length stays 365.
        days.replace(int(QDate(2024, 9, 1).daysTo(QDate(2025, 3, 3))), 3, QStringLiteral("ee-"));
        QString hj1, hj2;
        kijasSplit(days, false, &hj1, &hj2);
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kijas (idnr, jahr, refnr, hj1, hj2, art, mnr) "
                                             "VALUES (1, 2024, 7, ?, ?, 'A', 5)"),
                              {hj1, hj2}));
        // Invoice 1: a block per child for March, the first child's with two positions.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.rechnblk (rbnr, renr, kindnr, bjahr, bmonat, blkbetrag, mnr) VALUES "
            "(11, 1, 7, 2025, 3, 3000000, 5), (12, 1, 8, 2025, 3, 1000000, 5)")));
        // Amounts are stored with four implied decimals: 2500000 prints as 250,00. The positions
        // of block 11 add up to its 3000000, and both blocks together give the 400,00 expected as
        // the invoice total.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.rechnpos (rpnr, rbnr, postext, menge, ebetrag, betrag, mnr) VALUES "
            "(1, 11, 'Pauschale', 1, 2500000, 2500000, 5), (2, 11, 'Essen', 1, 500000, 500000, 5), "
            "(3, 12, 'Pauschale', 1, 1000000, 1000000, 5)")));
    }
    const FeeTableOptions on{true, false};
};

TEST_F(DistrictTables, AttendanceDaysComeFromTheListOrEveryOpeningDay)
{
    // Excused days count as away just like the day marked with a dash, so 21 - 3 = 18. The result
    // is an optional, and comparing it with a number also demands that the read succeeded.
    EXPECT_EQ(getAnwesenheitstage(7, 2025, 3), 18) << "21 weekdays, three of them away";
    EXPECT_EQ(getAnwesenheitstage(8, 2025, 3), 21) << "no list: every opening day";
    // The list has entries for May as well, but days after today are not counted. The answer is a
    // real 0, distinct from the empty optional of a failed read.
    EXPECT_EQ(getAnwesenheitstage(7, 2025, 5), 0) << "after today";
    EXPECT_EQ(getAnwesenheitstage(7, 2024, 8), 0) << "before admission";
}

TEST_F(DistrictTables, AChildsBlockListsItsPositionsWithTheAttendanceDays)
{
    // The name is passed in plain and must come out as RTF: the umlaut as \'d6 and the braces
    // escaped, while the ampersand stays. The 18 days appear in every row of the child, and the
    // block closes without a total row.
    EXPECT_EQ(
        getKindRechnungsBlock(11, 3, 2025, 7, QStringLiteral("Özdemir & {Co}, Ada"), QDate(2021, 5, 6), on),
        kHeader +
            row({QStringLiteral("1"), QStringLiteral("\\'d6zdemir & \\{Co\\}, Ada"),
                 QStringLiteral("06.05.2021"), QStringLiteral("18"), QStringLiteral("250,00 \\'80"),
                 QStringLiteral("250,00 \\'80")}) +
            row({QStringLiteral("2"), QStringLiteral("\\'d6zdemir & \\{Co\\}, Ada"),
                 QStringLiteral("06.05.2021"), QStringLiteral("18"), QStringLiteral("50,00 \\'80"),
                 QStringLiteral("50,00 \\'80")}) +
            QStringLiteral("\\pard\\nowidctlpar "));
}

TEST_F(DistrictTables, TheInvoiceByBlocksBreaksPagesAndEndsWithItsTotal)
{
    // Only the first budget is small here; the call further down raises it to 40 and the page
    // break disappears.
    const QString one = getBezirkRechnungsBetraege(1, QStringLiteral("R-9"), 5, 40, on).value();
    // Berg first by name; his block of two rows fits (3 lines), the next of three does not (5 + 4 > 5).
    ASSERT_EQ(one.count(QStringLiteral("\\page ")), 1) << one.toStdString();
    EXPECT_LT(one.indexOf(QStringLiteral("Berg, Ben")), one.indexOf(QStringLiteral("\\page ")));
    // The new page repeats the invoice number before its table continues.
    EXPECT_TRUE(one.contains(
        QStringLiteral("\\page \\par\\pard\\nowidctlpar\\sa120\\fs20\\b Rechnung Nr.: R-9\\b0\\par")));
    // 400,00 is 100,00 for Berg plus 300,00 for the other child, so the sum carries across the
    // page break.
    EXPECT_TRUE(one.endsWith(
        QStringLiteral("\\fs20\\b Gesamtbetrag\\b0\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr "
                       "\\fs20\\b 400,00 \\'80\\b0\\cell\\row\\pard\\nowidctlpar ")))
        << one.toStdString();
    EXPECT_EQ(getBezirkRechnungsBetraege(1, QStringLiteral("R-9"), 40, 40, on)
                  .value()
                  .count(QStringLiteral("\\page")),
              0);
    // An invoice without blocks gives an empty text, not an empty optional; the latter would not
    // equal QString() and stands for a failed read.
    EXPECT_EQ(getBezirkRechnungsBetraege(2, QStringLiteral("R-9"), 40, 40, on), QString()) << "no block";
}

TEST_F(DistrictTables, TheFlatTableTakesOneRowMoreThanItsBudgetPerPage)
{
    // With a first budget of 1 the page takes rows 1 and 2 and breaks before row 3. The header is
    // repeated, the numbering runs on, and the total comes once at the end.
    const QString t = getTabelleBezirksBeitraege(1, 1, 40, on).value();
    const QString ben =
        row({QStringLiteral("1"), QStringLiteral("Berg, Ben"), QString(), QStringLiteral("21"),
             QStringLiteral("100,00 \\'80"), QStringLiteral("100,00 \\'80")});
    const QString ada = QStringLiteral("\\'d6zdemir & \\{Co\\}, Ada");
    const QString first = row({QStringLiteral("2"), ada, QStringLiteral("06.05.2021"), QStringLiteral("18"),
                               QStringLiteral("250,00 \\'80"), QStringLiteral("250,00 \\'80")});
    const QString second = row({QStringLiteral("3"), ada, QStringLiteral("06.05.2021"), QStringLiteral("18"),
                                QStringLiteral("50,00 \\'80"), QStringLiteral("50,00 \\'80")});
    EXPECT_EQ(t, kHeader + ben + first + QStringLiteral("\\page ") + kHeader + second + total("400,00"));
}

TEST_F(DistrictTables, TheNoticeCursorTableSumsThePayersTotals)
{
    // The first row's betrag1 and sumbzbetr differ on purpose: the table row shows 100,00 and the
    // total 90,00, so the total cannot be a sum of the printed rows. The second row belongs to
    // payer 5 and must not appear when payer 4 is asked for.
    const QList<FeePrintRow> cursor{
        {{"bznr", Value(qint64(4))},
         {"kindnr", Value(qint64(8))},
         {"kindname", Value(QStringLiteral("Berg, Ben"))},
         {"bjahr", Value(qint64(2025))},
         {"bmonat", Value(qint64(3))},
         {"betrag1", eur("100")},
         {"sumbzbetr", eur("90")}},
        {{"bznr", Value(qint64(5))}, {"kindname", Value(QStringLiteral("Fremd"))}, {"sumbzbetr", eur("7")}}};
    EXPECT_EQ(getKinderTabelleBezirksBeitraege(cursor, 4, 0, 40, 40, on),
              kHeader +
                  row({QStringLiteral("1"), QStringLiteral("Berg, Ben"), QString(), QStringLiteral("21"),
                       QStringLiteral("100,00 \\'80"), QStringLiteral("100,00 \\'80")}) +
                  total("90,00"));
    // Payer 0 matches no row and does not mean all payers; header and a zero total are still
    // printed.
    EXPECT_EQ(getKinderTabelleBezirksBeitraege(cursor, 0, 0, 40, 40, on), kHeader + total("0,00"));
}

TEST_F(DistrictTables, AnAttendanceListThatCannotBeReadPrintsNoDaysAndNoTable)
{
    // Child 8 has no list and would normally get 21 days. An unreadable list must not be taken for
    // a missing one, so this table has to fail as well.
    const QList<FeePrintRow> cursor{{{"bznr", Value(qint64(4))},
                                     {"kindnr", Value(qint64(8))},
                                     {"kindname", Value(QStringLiteral("Berg, Ben"))},
                                     {"bjahr", Value(qint64(2025))},
                                     {"bmonat", Value(qint64(3))},
                                     {"betrag1", eur("100")},
                                     {"sumbzbetr", eur("90")}}};
    const struct
    {
        const char *name;
        std::function<std::optional<QString>()> table;
    } cases[] = {
        {"block",
         [&] {
             return getKindRechnungsBlock(11, 3, 2025, 7, QStringLiteral("Özdemir, Ada"), QDate(2021, 5, 6),
                                          on);
         }},
        {"blocks", [&] { return getBezirkRechnungsBetraege(1, QStringLiteral("R-9"), 40, 40, on); }},
        {"flat", [&] { return getTabelleBezirksBeitraege(1, 40, 40, on); }},
        {"notices", [&] { return getKinderTabelleBezirksBeitraege(cursor, 4, 0, 40, 40, on); }},
    };
    // Stays in force to the end of the test, because the template calls below need the same
    // refused read.
    UnreadableColumn refused(currentSession()->sqlite().handle(), "kijas", "hj1");
    {
        // The callers tell the failure; here it is only to be seen in the results.
        ReadFailuresToldByCaller toldByTheTest;
        const std::optional<int> days = getAnwesenheitstage(7, 2025, 3);
        // The streamed dereference is evaluated only when the expectation fails, which is exactly
        // when a value is present.
        EXPECT_FALSE(days.has_value()) << *days;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const std::optional<QString> t = c.table();
            EXPECT_FALSE(t.has_value()) << t->toStdString();
        }
    }
    // Shows that the empty results came from the refused column and not from some other failure.
    EXPECT_GT(refused.refusals(), 0);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();

    // In a document the function fails with what happened and shows nothing itself.
    installFeeTemplateFunctions();
    // The template functions take other arguments than the C++ ones; the line budgets, for
    // instance, are not passed. The literals contain an umlaut, hence fromUtf8.
    for (const char *call : {"getKindRechnungsBlock(11, .T., 3, 2025, 7, 'Özdemir, Ada')",
                             "getBezirkRechnungsBetraege(1, 'R-9')", "getTabelleBezirksBeitraege(1)"}) {
        SCOPED_TRACE(call);
        const ExprResult r = evaluate(QString::fromUtf8(call));
        EXPECT_FALSE(r.ok) << r.value.toString().toStdString();
        // All three calls report the same text through the expression result, and the final check
        // confirms that no message was shown besides.
        EXPECT_EQ(r.error, QStringLiteral("Die Anwesenheitstage der Kinder konnten nicht gelesen werden."));
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
