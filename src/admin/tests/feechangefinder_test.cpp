// The fee-change finder: which vouchers it compares, with what, and what it reports.

#include "admin/feechangefinder.h"
#include "repairsfixture.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// Puts agreements, billed vouchers and change log entries straight into the tables, runs the
// finder for a month and checks the HTML protocol it writes. An agreement has type V; a monthly
// voucher has type B and names its agreement in bvnr. The tests fix which voucher a changed one is
// compared with, how positions are paired by place, and when a change is left out of the report.
class FeeChangeFinder : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        // The user table has to exist before user 3 is added; that user is the author of the log
        // entries and appears in the report as Petra.
        ASSERT_TRUE(createUserTables(db()));
        exec(QStringLiteral("INSERT INTO sys.sysman (mannr, name, name2) VALUES (1, 'Kita', 'Sonne')"));
        exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name) VALUES (3, 'Petra')"));
        exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, mnr) VALUES (1, 'Muster', 'Max', 1)"));
        exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, mnr) VALUES (1, 'Grundbeitrag', 1), "
                            "(2, 'Spielgeld', 1), (3, 'Essen <warm>', 1)"));
        exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, mnr) VALUES (1, 'Standard', 1)"));
    }
    // The order of types decides the places. The second type of voucher 11 becomes position 1102
    // with the text "Pos 2" and the amount 20,00. Position keys stay unique while a voucher has
    // fewer than 100 positions.
    void voucher(qint64 bgnr, const QString &btyp, qint64 bvnr, int year, int month, const QString &status,
                 const QList<qint64> &types)
    {
        exec(QStringLiteral(
                 "INSERT INTO bbeleg (bgnr, kindnr, btyp, bvnr, bjahr, bmonat, bstatus, gueltigvon, "
                 "gueltigbis, bsmanr, mnr) VALUES (?, 1, ?, ?, ?, ?, ?, '2022-09-01', '2023-08-31', 1, 1)"),
             {bgnr, btyp, bvnr, qint64(year), qint64(month), status});
        qint64 lfd = 0;
        for (const qint64 type : types) {
            ++lfd;
            exec(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, bartnr, text, betragbz, lfdnr, mnr) "
                                "VALUES (?, ?, ?, ?, ?, ?, 1)"),
                 {bgnr * 100 + lfd, bgnr, type, QStringLiteral("Pos ") + QString::number(lfd),
                  Value(Money::fromCents(1000 * lfd)), lfd});
        }
    }
    // The log refers to a voucher by a prefixed number: voucher 10 is written as bg10. idnr has to
    // differ between calls, as each call adds a row of its own.
    void changed(qint64 idnr, qint64 bgnr, const QString &when)
    {
        exec(QStringLiteral(
                 "INSERT INTO sys.chlog (idnr, refkey, ref2key, value, anldat, anluser, mnr) VALUES "
                 "(?, ?, 'ki1', '<fc><fn>BZ-Betrag</fn><ov>1</ov><nv>2</nv></fc>', ?, 3, 1)"),
             {idnr, QStringLiteral("bg") + QString::number(bgnr), when});
    }
    QString run(int month, int year)
    {
        // The protocol has to be announced before the finder runs, because the finder hands it
        // over during the call.
        prompter.expectProtocol(QStringLiteral("bbelegtest-"));
        return text(findBeitragsAenderungen(month, year));
    }
};

TEST_F(FeeChangeFinder, SwappedFeeTypesAreReportedOnceUnderTheNewestEntry)
{
    voucher(10, QStringLiteral("V"), 0, 0, 0, QString(), {1, 2, 3});
    voucher(11, QStringLiteral("B"), 10, 2022, 8, QStringLiteral("A"), {2, 1, 3, 1});
    // Three entries for one agreement, of which only the last, from 3 August, may head the report.
    changed(1, 10, QStringLiteral("2022-08-01 10:00:00"));
    changed(2, 10, QStringLiteral("2022-08-02 09:00:00"));
    changed(3, 10, QStringLiteral("2022-08-03 11:30:00"));
    // Before the date the finder looks from.
    changed(4, 11, QStringLiteral("2022-07-20 09:00:00"));
    const QString p = run(8, 2022);
    EXPECT_TRUE(p.contains(QStringLiteral("<hr><h2>Positionsänderungen für  Kita Sonne</h2>")))
        << p.toStdString();
    EXPECT_EQ(p.count(QStringLiteral("<table>")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral("<p>03.08.2022 11:30:00 | Petra | <b>Muster, Max - ")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("<i>Abgerechneter Beleg August 2022</i>")));
    // Places 1 and 2 differ, place 3 agrees, and the billed voucher's extra place 4
    // lies beyond the agreement.
    EXPECT_EQ(p.count(QStringLiteral("<tr><td valign=\"top\">")), 2);
    // Place 1 of the agreement holds fee type 1 with 1000 cents, shown as 10,00.
    EXPECT_TRUE(
        p.contains(QStringLiteral("Grundbeitrag</td><td valign=\"top\">Pos 1</td><td valign=\"top\">10,00")));
    // Fee type 3 stands at place 3 on both sides, so its name must not turn up.
    EXPECT_FALSE(p.contains(QStringLiteral("Essen")));
    EXPECT_TRUE(p.contains(QStringLiteral("<p>1 Beitragsänderungen im überprüften Zeitraum</p>")));
}

TEST_F(FeeChangeFinder, AnAgreementNotBilledInTheMonthMeetsItsLatestBilledVoucher)
{
    // No voucher is billed for August. Of the later ones, November has the highest month but no
    // status A, so October is the one to compare: types 1 and 3 against 3 and 1.
    voucher(10, QStringLiteral("V"), 0, 0, 0, QString(), {1, 3});
    voucher(11, QStringLiteral("B"), 10, 2022, 9, QStringLiteral("A"), {1, 2});
    voucher(12, QStringLiteral("B"), 10, 2022, 10, QStringLiteral("A"), {3, 1});
    voucher(13, QStringLiteral("B"), 10, 2022, 11, QString(), {2, 2});
    changed(1, 10, QStringLiteral("2022-09-01 10:00:00"));
    const QString p = run(8, 2022);
    EXPECT_TRUE(p.contains(QStringLiteral("<i>Abgerechneter Beleg Oktober 2022</i>"))) << p.toStdString();
    // The angle brackets in the fee type's name have to be escaped, or the HTML would take them
    // for a tag.
    EXPECT_TRUE(p.contains(QStringLiteral("Essen &lt;warm&gt;")));
}

TEST_F(FeeChangeFinder, AMonthlyVoucherMeetsItsAgreementAndEqualTypesAreNotReported)
{
    voucher(10, QStringLiteral("V"), 0, 0, 0, QString(), {1, 2});
    voucher(11, QStringLiteral("B"), 10, 2022, 8, QStringLiteral("A"), {1, 2});
    voucher(12, QStringLiteral("B"), 10, 2022, 9, QStringLiteral("A"), {2, 1});
    // The entry belongs to the monthly voucher, so the finder has to reach agreement 10 through
    // bvnr. Their types are equal; voucher 12, with the types swapped, would produce a table if it
    // were compared instead.
    changed(1, 11, QStringLiteral("2022-09-01 10:00:00"));
    const QString p = run(8, 2022);
    EXPECT_FALSE(p.contains(QStringLiteral("<table>"))) << p.toStdString();
    // An entry was examined here, so the report counts 0 changes; the sentence for no relevant
    // changes is for a log without entries.
    EXPECT_TRUE(p.contains(QStringLiteral("<p>0 Beitragsänderungen im überprüften Zeitraum</p>")));
}

TEST_F(FeeChangeFinder, WithoutChangesTheClientHeadingSaysSo)
{
    // The log is empty, and month and year 0 are accepted: a protocol is still written.
    const QString p = run(0, 0);
    EXPECT_TRUE(
        p.contains(QStringLiteral("<p>Keine relevanten Beitragsänderungen im überprüften Zeitraum</p>")))
        << p.toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
