// The billing run over the fixture month March 2025: the fee cursor row by row, the sums
// per pay kind and youth office, the counters, the written run with its vouchers and
// positions, and the run read back; worked out by hand from the fixture's fees.

#include "billingexpected.h"
#include "billingfixture.h"
#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/calcbbelege_columns.h"
#include "io/logfile.h"
#include "support/clientfixture.h"
#include "support/failondatafault.h"
#include "support/readcutoff.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class BillingRun : public ClientFixture
{
protected:
    BillingRun()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
    }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    BillingFixture fixture;
};

TEST_F(BillingRun, TheMonthsDueFeesAreTheFeeCursorWorkedOutByHand)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    EXPECT_EQ(run.cbeitragsschemaid, QStringLiteral("KG"));
    // Child 7 leaves on the 15th: March is no month of its booking any more, so its base
    // fee is that of category 0 (nothing); its meals stay.
    // Voucher 57 of the month is billed: the run's vouchers start at 58.
    EXPECT_EQ(run.nbelegnroffset, 57);
    EXPECT_EQ(cursorRows(run), kExpected);
    EXPECT_EQ(run.totals.nbeitragssaetze, 75);
    EXPECT_EQ(run.totals.nbelege, 37);
    EXPECT_EQ(run.totals.ngesamtkinder, 37);
    EXPECT_EQ(money(Value(run.totals.ngesamtbetrag)), QStringLiteral("6902.50"));
    EXPECT_EQ(money(Value(run.totals.njagesamtbetrag)), QStringLiteral("100.00"));
    EXPECT_EQ(run.totals.njakinder, 2);
    const struct
    {
        int count;
        Money sum;
        const char *text;
    } kinds[] = {
        {run.totals.nzahlartls, run.totals.nbetzahlartls, "9|1732.50"},
        {run.totals.nzahlartgs, run.totals.nbetzahlartgs, "1|-50.00"},
        {run.totals.nzahlartuew, run.totals.nbetzahlartuew, "10|1790.00"},
        {run.totals.nzahlartuewgs, run.totals.nbetzahlartuewgs, "0|0.00"},
        {run.totals.nzahlartbar, run.totals.nbetzahlartbar, "8|1470.00"},
        {run.totals.nzahlartbargs, run.totals.nbetzahlartbargs, "0|0.00"},
        {run.totals.nzahlartexp, run.totals.nbetzahlartexp, "10|1960.00"},
        {run.totals.nzahlartsonst, run.totals.nbetzahlartsonst, "0|0.00"},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(QString::number(k.count) + u'|' + k.sum.toPlainString(2), QString::fromLatin1(k.text));
    EXPECT_EQ(money(Value(run.oJA->rows().at(1).betrag)), QStringLiteral("100.00"));
    QList<bobarten::SumRow> sums;
    ASSERT_TRUE(run.obarten->setbartsummencursor(sums));
    QStringList bySort;
    for (const auto &s : sums)
        bySort << s.bez + u'|' + s.betrag.toPlainString(2);
    EXPECT_EQ(bySort, (QStringList{"Erstattung|-250.00", "Essensgeld|2572.50", "Grundbeitrag|4680.00"}));

    // Children 10 (deactivated voucher), 11 (billed voucher) and 15 (another scheme) are
    // booked but not in the run.
    const QString file = dir.path() + QStringLiteral("/protokoll.htm");
    {
        xlogfile log;
        log.starthtml(file);
        run.logkinderohnebeitrag(log);
        log.closelog();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(
        html.contains(QStringLiteral("Folgende Kinder haben im Abrechnungsmonat eine Buchung, sind aber "
                                     "nicht in dieser Abrechnung enthalten:</b><br>Kind10 Anna<br>Kind11 "
                                     "Anna<br>Kind15 Anna")))
        << html.toStdString();
}

TEST_F(BillingRun, TheWrittenRunHoldsEveryVoucherAndPositionAndReadsBackWithItsSums)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.dfaelligdate = QDate(2025, 4, 1);
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    const qint64 blnr = run.nblaufnr;
    ASSERT_GT(blnr, 1);
    EXPECT_EQ(stored("SELECT anzahl, gesbzbetr, gesjabetr, ausfdatum, faellig, abrart, bsmanr, datum FROM "
                     "main.blauf WHERE blnr > 1"),
              QStringList{"75|6902.5000|100.0000|2025-03-20|2025-04-01||1|2025-03-20"});
    // 35 vouchers made from agreements and the two stored ones of children 9 and 13; all
    // billed but that of child 14, whose outing is due later and stays open with it.
    EXPECT_EQ(
        stored("SELECT count(*), sum(bstatus = 'A') FROM main.bbeleg WHERE btyp = 'B' AND bgnr IN (SELECT "
               "parentnr FROM main.bpos WHERE abrlaufnr > 1)"),
        QStringList{"37|36"});
    EXPECT_EQ(
        stored("SELECT b.kindnr, b.bstatus, p.bartnr, p.pstatus, p.belegnr, p.faellig FROM main.bbeleg b "
               "JOIN main.bpos p ON p.parentnr = b.bgnr WHERE b.kindnr = 14 AND b.btyp = 'B' ORDER BY "
               "p.lfdnr"),
        (QStringList{"14||301|A|69|", "14||302|A|69|", "14||303||0|2025-03-25"}));
    // The sum of all shares, youth office included, in 1/10000 euro.
    EXPECT_EQ(stored("SELECT count(*), min(belegnr), max(belegnr), sum(betragbz + betragabz + betragja) FROM "
                     "main.bpos WHERE abrlaufnr > 1 AND pstatus = 'A'"),
              QStringList{"75|58|94|70025000"});
    // The stored voucher of child 9 was written over, its positions too.
    EXPECT_EQ(
        stored("SELECT b.bgnr, b.bstatus, b.bzbetrag, b.ausfdat, p.bpnr, p.menge FROM main.bbeleg b JOIN "
               "main.bpos p ON p.parentnr = b.bgnr WHERE b.kindnr = 9 AND b.btyp = 'B' ORDER BY p.lfdnr"),
        (QStringList{"3009|A|182.5000|2025-03-20|20017|1.0000", "3009|A|182.5000|2025-03-20|20018|15.0000"}));

    // The next billing of the month finds only the outing, due from the 25th.
    bocalcbbelege next;
    next.parameters.labrechnungsmodus = true;
    EXPECT_FALSE(next.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(next.getbeitragsdaten(1, QDate(2025, 3, 26)));
    EXPECT_EQ(next.totals.nbeitragssaetze, 1);
    EXPECT_EQ(next.nbelegnroffset, 94);

    bocalcbbelege back;
    ASSERT_EQ(back.getbeitragsdatenoflauf(blnr), ReadOutcome::Rows);
    EXPECT_EQ(back.totals.nbeitragssaetze, 75);
    EXPECT_EQ(back.totals.nbelege, 37);
    EXPECT_EQ(back.parameters.daktivdate, BillingFixture::billingDay());
    EXPECT_EQ(money(Value(back.totals.ngesamtbetrag)), QStringLiteral("6902.50"));
    EXPECT_EQ(money(Value(back.totals.njagesamtbetrag)), QStringLiteral("100.00"));
    // Counted per position: child 5's two positions, 1's two, 9, 13's three and so on.
    EXPECT_EQ(back.totals.nzahlartls + back.totals.nzahlartgs, 9 * 2 + 3);
    std::vector<BabRow> r;
    ASSERT_TRUE(back.readcursor(r));
    ASSERT_EQ(r.size(), 75u);
    EXPECT_EQ(r[0][BabCol::belegnr].toInt(), 58);
    EXPECT_EQ(r[0][BabCol::bgnr].toInt() > 0, true);
    EXPECT_EQ(r[0][BabCol::bziban].toString().trimmed(), QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(r[0][BabCol::bzmdref].toString().trimmed(), QStringLiteral("M-2024-00001"));
}

// The children a determination takes, by the run's parameters.
QList<qint64> childrenOf(const bocalcbbelege &run)
{
    std::vector<BabRow> r;
    EXPECT_TRUE(run.readcursor(r));
    QList<qint64> out;
    for (const BabRow &row : r)
        if (row[BabCol::bsetnr].toInt() == 1)
            out << row[BabCol::kindnr].toInt();
    return out;
}

TEST_F(BillingRun, TheRunsFiltersChooseItsVouchers)
{
    QList<qint64> all;
    for (qint64 i = 1; i <= 40; ++i)
        if (i != 10 && i != 15)
            all << i;
    QList<qint64> billable = all;
    billable.removeOne(11);
    const QList<qint64> directDebits{1, 5, 9, 13, 17, 21, 25, 29, 33, 37};
    const struct
    {
        const char *what;
        bool billing;
        const char *zahlart;
        qint64 group, area;
        QList<qint64> children;
    } cases[] = {
        // Printing lists the billed voucher of child 11 as well.
        {"print", false, "A", 0, 0, all},
        {"billing", true, "A", 0, 0, billable},
        {"direct debits", true, "L", 0, 0, directDebits},
        {"a group no child is in", true, "A", 3, 0, {}},
        {"a client area no booking lies in", true, "A", 0, 7, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = c.billing;
        run.parameters.czahlart = QString::fromUtf8(c.zahlart);
        run.parameters.ngrunr = c.group;
        run.parameters.nmbnr = c.area;
        EXPECT_EQ(run.getbeitragsdaten(1, BillingFixture::billingDay()), !c.children.isEmpty());
        if (!c.children.isEmpty()) {
            EXPECT_EQ(childrenOf(run), c.children);
        }
    }
}

TEST_F(BillingRun, InAnalysisModeTheDueAmountsAreSplitByTheChildrensWeighting)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay(), false, true));
    // Every due amount, youth office included, in exactly one of the three sums.
    EXPECT_EQ(
        (run.totals.nbetschulkinder + run.totals.nbetu3kinder + run.totals.nbetregelkinder).toPlainString(2),
        QStringLiteral("7002.50"));
}

TEST_F(BillingRun, ARunMarkedPaidForDirectDebitsStoresTheDirectDebitPayersPositionsAsPaid)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(run.writeabrechnungspositionen(true));
    // Child 12's main payer exports, its second payer pays by transfer: billed, not paid.
    EXPECT_EQ(
        stored("SELECT b.bzzahlart, p.pstatus, count(*) FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = "
               "p.parentnr WHERE p.abrlaufnr > 1 GROUP BY b.bzzahlart, p.pstatus ORDER BY b.bzzahlart"),
        (QStringList{"B|A|16", "E|A|20", "L|B|21", "Ü|A|18"}));
    // The paid ones were paid with the run: the journal's "Bezahlt am" shows its day.
    EXPECT_EQ(stored("SELECT p.pstatus, count(*) FROM main.bpos p WHERE p.abrlaufnr > 1 AND p.bezahltam = "
                     "p.ausfdat GROUP BY p.pstatus"),
              QStringList{"B|21"});
}

TEST_F(BillingRun, AFailingWriteLeavesNothingOfTheRunAndSaysSo)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    // A position the table cannot take, in the middle of the run.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE UPDATE ON bpos WHEN NEW.bartnr = 304 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QStringList before =
        stored("SELECT count(*), sum(bgnr) FROM main.bbeleg UNION ALL SELECT count(*), "
               "sum(bpnr) FROM main.bpos UNION ALL SELECT count(*), sum(blnr) FROM main.blauf");
    prompter.expectMessage(QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden. Es wurde nichts "
                                          "gespeichert."));
    const qsizetype shown = prompter.messages().size();
    EXPECT_FALSE(run.writeabrechnungspositionen());
    EXPECT_EQ(run.nblaufnr, 0);
    // Told once, naming what failed, without the engine's text or statement.
    const QStringList told = prompter.messages().mid(shown);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("konnte nicht gespeichert werden")))
        << told.first().toStdString();
    for (const char *engine : {"refused", "UPDATE", "[", "In Zeile", "Es ist ein Fehler aufgetreten"})
        EXPECT_FALSE(told.first().contains(QLatin1String(engine)))
            << engine << ": " << told.first().toStdString();
    EXPECT_EQ(stored("SELECT count(*), sum(bgnr) FROM main.bbeleg UNION ALL SELECT count(*), sum(bpnr) FROM "
                     "main.bpos UNION ALL SELECT count(*), sum(blnr) FROM main.blauf"),
              before);
}

// The scheme, the voucher numbers given in the month, the youth offices or the guardians who
// pay for a child whose agreement names no main payer unread, the store readable again at
// once: the month is not determined (neither under no scheme, nor with its numbers given
// again, nor with the offices' shares billed to none, nor with a voucher billed without its
// main payer), and the run tells it once, as it tells its other reads.
TEST_F(BillingRun, AReadOfTheSchemeOrTheNumbersGivenCutOffDeterminesNothingAndTheRunTellsIt)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET bznr = 0 WHERE kindnr = 3")))
        << db().lastError().toStdString();
    const struct
    {
        const char *read, *piece;
    } cases[] = {
        {"the scheme", "s.bbereich"},
        {"the numbers given", "MAX(p.belegnr)"},
        {"the youth offices", "j.praefix"},
        {"the guardians who pay", "e.beitrzahl = ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        const qsizetype shown = prompter.messages().size();
        bool determined = true;
        {
            ReadCutOff cut(session, c.piece);
            determined = run.getbeitragsdaten(1, BillingFixture::billingDay());
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_FALSE(determined) << "voucher numbers from " << run.nbelegnroffset;
        EXPECT_EQ(run.totals.nbeitragssaetze, 0);
        EXPECT_FALSE(run.creadfailure.isEmpty());
        EXPECT_EQ(prompter.messages().mid(shown), QStringList()) << "the run tells the failure itself";
    }
    // Read again, the month is determined as ever.
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    EXPECT_EQ(run.nbelegnroffset, 57);
    EXPECT_EQ(run.totals.nbeitragssaetze, 75);
}

// A stored run read back for its export while its record, its scheme, the youth offices or
// its positions cannot be read: it is not read back (neither as an unknown run nor under no
// scheme nor without the offices or positions), and the failure is told once.
TEST_F(BillingRun, AStoredRunWhoseReadsAreCutOffIsNotReadBackAndIsToldOnce)
{
    qint64 blnr = 0;
    {
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
        blnr = run.nblaufnr;
    }
    const struct
    {
        const char *read, *piece;
    } cases[] = {
        {"the run", "l.ausfdatum, l.faellig"},
        {"the scheme", "s.bbereich"},
        {"the youth offices", "j.praefix"},
        {"the positions", "WHERE p.abrlaufnr = ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        bocalcbbelege run;
        const qsizetype shown = prompter.messages().size();
        ReadOutcome read = ReadOutcome::Rows;
        {
            ReadCutOff cut(session, c.piece);
            read = run.getbeitragsdatenoflauf(blnr);
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_EQ(read, ReadOutcome::Failed);
        const QStringList told = prompter.messages().mid(shown);
        EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(!told.isEmpty() &&
                    told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.join(u'|').toStdString();
    }
    bocalcbbelege run;
    EXPECT_EQ(run.getbeitragsdatenoflauf(blnr), ReadOutcome::Rows);
    EXPECT_EQ(run.totals.nbeitragssaetze, 75);
}

} // namespace
// A name the run's rows lack is a misspelling: the reading record, a row for the fee
// cursor and a row of the cursor as the writing reads it each fail the test that reads it.
TEST(BillingRunRows, AColumnNameTheRowLacksFailsTheTestThatReadsIt)
{
    const auto failures = [](const std::function<void()> &f) { return failuresOf(f).size(); };
    BabRow row;
    EXPECT_EQ(
        failures([&] { EXPECT_TRUE(row.set(QStringLiteral("kostenst"), Value(QStringLiteral("4711")))); }),
        0);
    EXPECT_EQ(row[BabCol::kostenst].toString(), u"4711");
    EXPECT_EQ(failures([&] { EXPECT_FALSE(row.set(QStringLiteral("kostenstelle"), Value(1))); }), 1);
    // The cursor's columns and the enum are one list.
    const QList<FieldDef> &fields = bocalcbbelege::beitragscursorfields();
    ASSERT_EQ(fields.size(), kBabColumnCount);
    EXPECT_EQ(fields.at(BabCol::betragja.index()).name, babColumnName(BabCol::betragja));
    EXPECT_EQ(babColumnIndex(QStringLiteral("abger")), kBabColumnCount - 1);

    QueryResult rows, heads;
    rows.columns = {ColumnInfo{QStringLiteral("belegnr"), u'I'}};
    rows.rows = {{Value(qint64(3))}};
    heads.columns = {ColumnInfo{QStringLiteral("belegnr"), u'I'}, ColumnInfo{QStringLiteral("bznr"), u'I'}};
    heads.rows = {{Value(qint64(3)), Value(qint64(12))}};
    const QHash<QString, int> columns{{QStringLiteral("belegnr"), 0}};
    const QHash<QString, int> headcolumns{{QStringLiteral("belegnr"), 0}, {QStringLiteral("bznr"), 1}};
    const bocalcbbelege::CursorRow cursorRow{&rows, &columns, 0, &heads, &headcolumns, 0};
    EXPECT_EQ(failures([&] {
                  EXPECT_EQ(cursorRow.value(BabCol::belegnr).toInt(), 3);
                  EXPECT_EQ(cursorRow.value(BabCol::bznr).toInt(), 12);
              }),
              0);
    // A column is named by the cursor's row, so a misspelt one does not compile; one of the
    // cursor's that the rows read for writing lack is logged and reads null.
    EXPECT_EQ(failures([&] { EXPECT_TRUE(cursorRow.value(BabCol::kindnr).isNull()); }), 1);
}

// A reading's rows are taken into records by the select list the reading was written from: a
// row of another width is a failed read, and none of its rows is held.
TEST(BillingRunRows, AReadingsRowsOfAnotherWidthAreAFailedRead)
{
    for (const auto kind :
         {SatzReading::Kind::Vouchers, SatzReading::Kind::Agreements, SatzReading::Kind::Run}) {
        const SatzReading reading(kind, QStringLiteral("email"));
        const QStringList select = reading.select().split(QStringLiteral(", "));
        ASSERT_EQ(select.size(), reading.width());
        const qsizetype kindnr = select.indexOf(QStringLiteral("k.kindnr AS kindnr"));
        const qsizetype email = select.indexOf(QStringLiteral("a2.email AS abzemail"));
        ASSERT_GE(kindnr, 0);
        ASSERT_GE(email, 0);
        for (const int extra : {0, -1, 1}) {
            SCOPED_TRACE(testing::Message() << int(kind) << " width " << extra);
            QList<Value> row(reading.width() + extra);
            row[kindnr] = Value(qint64(7));
            row[email] = Value(QStringLiteral("zeynep.yılmaz@example.org"));
            QueryResult rows;
            rows.rows = {row, row};
            QList<BeitragsSatz> records{BeitragsSatz()};
            EXPECT_EQ(reading.take(rows, records), extra == 0);
            ASSERT_EQ(records.size(), extra == 0 ? 2 : 0);
            if (extra == 0) {
                EXPECT_EQ(records.at(1).num(SatzCol::kindnr), 7);
                EXPECT_EQ(records.at(1).text(SatzCol::abzemail), u"zeynep.yılmaz@example.org");
                EXPECT_TRUE(records.at(1).value(SatzCol::buoptionen).isNull());
            }
        }
    }
}

// The record's voucher columns are the voucher table's: loading a voucher from a record sets
// every field of it, none twice from the reading and none the table lacks.
TEST_F(BillingRun, TheRecordsVoucherColumnsAreTheVoucherTablesColumns)
{
    bocalcbbelege run;
    ASSERT_TRUE(run.oBBeleg);
    run.oBBeleg->blankdataset();
    QStringList table = run.oBBeleg->ds.tableDef()->names();
    QStringList record{QStringLiteral("kindnr")};
    for (const SatzColumn &c : kSatzColumns)
        if (c.from == SatzFrom::B || c.from == SatzFrom::VA || c.from == SatzFrom::OWN)
            if (c.from != SatzFrom::OWN || QString::fromLatin1(c.column) == u"mnr")
                record << QString::fromLatin1(c.column);
    table.sort();
    record.sort();
    EXPECT_EQ(record, table);
}

} // namespace kita::test
