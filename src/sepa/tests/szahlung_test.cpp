/*
 * Checks how payment rows get into szahlung, how the guard of a repeated fee run clears the open
 * ones, and how a finished run is deleted. Rows enter through addlastschrift of an object whose
 * bank, run id and due date are set beforehand; rows() reads the tables back as text, columns
 * joined by | and records by a line feed. Status 0 is an open row and status 1 a written one, and
 * that difference decides what the guard may delete. A dialog has to be queued in the prompter
 * before the call that raises it.
 */
#include "data/boenv.h"
#include "sepa/szahlung.h"
#include "sepa/xdta.h"
#include "support/sepafixture.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

const QString kIban = QStringLiteral("DE38120300000000001001");
const QString kBic = QStringLiteral("BYLADEM1001");

class PaymentRowTest : public test::SepaFixture
{
};

TEST_F(PaymentRowTest, RowsAreWrittenOnlyWhenComplete)
{
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ls.claufid = QStringLiteral("B1-202601");
    ls.setfaellig(QDate(2026, 1, 5));
    // [ADRNR] becomes 7 through addvwzpar and [MMJJ] becomes 01-2026 from the due date, while
    // [BSID] has no value here and stays as typed. The result is cut at 35 characters: 18 up to
    // the blank after [BSID], then 17 of the 30 digits.
    ls.cendtoendid = QStringLiteral("K[ADRNR] [MMJJ] [BSID] 123456789012345678901234567890");
    // Stands in as the purpose because the calls below pass an empty one; [MMMJJJJ] turns into
    // "Januar 2026".
    ls.cverwzw2 = QStringLiteral("Beitrag [MMMJJJJ]");
    ls.addvwzpar(QStringLiteral("[ADRNR]"), QStringLiteral("7"));
    struct Case
    {
        const char *bic, *name;
        qint64 cents;
        qint64 smnr;
        bool written;
    };
    // The sign of the amount picks the kind of payment, and zero is refused. A name of blanks
    // counts as missing, and " Meier " is stored trimmed.
    const Case cases[] = {
        {"BYLADEM1001", "Meier", 1000, 0, false}, // a debit needs a mandate
        {"", "Meier", 1000, 3, false},
        {"BYLADEM1001", " ", 1000, 3, false},
        {"BYLADEM1001", "Meier", 0, 3, false},
        {"BYLADEM1001", " Meier ", 1000, 3, true},
        {"BYLADEM1001", "Schulz", -2550, 0, true}, // a transfer needs none
    };
    for (const Case &c : cases)
        EXPECT_EQ(ls.addlastschrift(QString::fromLatin1(c.bic), kIban, QString(), QString::fromLatin1(c.name),
                                    Money::fromCents(c.cents), QString(), c.smnr),
                  c.written)
            << c.bic << " " << c.name << " " << c.cents;
    // The four refused rows leave both counters alone.
    EXPECT_EQ(ls.nlscount, 1);
    EXPECT_EQ(ls.ngscount, 1);
    // The transfer of -2550 cents is stored as 25.5000: zahlart U now carries the direction, not
    // the sign.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT name, betrag, zahlart, smnr, status, sepanr, faellig, laufid, verwzw, e2eid "
            "FROM szahlung ORDER BY sznr")),
        "Meier|10.0000|L|3|0|0|2026-01-05|B1-202601|Beitrag Januar 2026|K7 01-2026 [BSID] 12345678901234567\n"
        "Schulz|25.5000|U|0|0|0|2026-01-05|B1-202601|Beitrag Januar 2026|K7 01-2026 [BSID] "
        "12345678901234567");
    const QString long150 = QString(150, u'x');
    EXPECT_EQ(ls.preparevwz(long150).size(), 140);
}

TEST_F(PaymentRowTest, AnIncompleteRowNamesEveryMissingItem)
{
    boszahlung z;
    ASSERT_TRUE(z.new_());
    // A zero amount counts as not given, so Betrag joins the list of missing items.
    z.ds.set(QStringLiteral("betrag"), Money());
    prompter.expectMessage(QStringLiteral("Die Angaben zur Zahlung sind nicht vollständig:\r\rHausbank ist "
                                          "nicht angegeben.\rName ist nicht angegeben."
                                          "\rBankleitzahl ist nicht angegeben.\rKontonummer ist nicht "
                                          "angegeben.\rDie Art des Zahlungsvorganges ist "
                                          "nicht angegeben.\rVerwendungszweck ist nicht angegeben.\rBetrag "
                                          "ist nicht angegeben.\r\rBitte korrigieren "
                                          "Sie Ihre Eingabe!"));
    EXPECT_FALSE(z.isvalidzahlung(true));
}

TEST_F(PaymentRowTest, TheGuardOfARepeatedFeeRun)
{
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ls.claufid = QStringLiteral("L1");
    ASSERT_TRUE(ls.addlastschrift(kBic, kIban, QString(), QStringLiteral("A"), Money::fromWhole(1),
                                  QStringLiteral("x"), 1));
    ASSERT_TRUE(ls.addlastschrift(kBic, kIban, QString(), QStringLiteral("B"), Money::fromWhole(1),
                                  QStringLiteral("x"), 1));
    // B now counts as written and A stays open, so the guard has to ask both of its questions.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1 WHERE name = 'B'")));
    // Yes deletes the open rows, and the question on written rows still follows.
    prompter.expectQuestion(QStringLiteral("Sollen die offenen Lastschriften"), true)
        .expectQuestion(QStringLiteral("Wollen Sie den Vorgang trotzdem fortsetzen?"), false);
    // The No to the second question stops the run, yet A is already gone through the Yes to the
    // first.
    EXPECT_FALSE(ls.resetlslauf(QStringLiteral("L1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM szahlung")), "B");
    // No row carries L2, so the guard goes on without asking anything.
    EXPECT_TRUE(ls.resetlslauf(QStringLiteral("L2")));
}

// A deletion the database refuses (here a trigger; at a site another workstation's
// lock) stops the run: its new debits would stand beside the open ones, and each payer
// would be debited twice. No open row is deleted in part.
TEST_F(PaymentRowTest, OpenRowsThatCannotBeDeletedStopTheRunAndAllStay)
{
    struct Case
    {
        const char *table;
        int rows;
        const char *trigger;
    };
    const Case cases[] = {
        {"szahlung", 2,
         "CREATE TRIGGER nodel BEFORE DELETE ON szahlung BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"},
        // The rows are deleted in blocks of 500 and only the last row refuses: the
        // first block's deletion must be taken back.
        {"szahlung", 501,
         "CREATE TRIGGER nodel BEFORE DELETE ON szahlung WHEN old.name = 'Z' BEGIN "
         "SELECT RAISE(ABORT, 'gesperrt'); END"},
        {"zahlung", 2,
         "CREATE TRIGGER nodel BEFORE DELETE ON zahlung BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // Starts each case with an empty table. This works because the trigger of the previous
        // case was dropped at the end of the loop.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM ") + table));
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.claufid = QStringLiteral("L1");
        for (int i = 1; i <= c.rows; ++i) {
            // The last row is named Z. With 501 rows it falls into the second block of 500, after
            // R1 to R500 have been deleted without an error.
            const QString name = i == c.rows ? QStringLiteral("Z") : QStringLiteral("R%1").arg(i);
            if (table == u"szahlung")
                ASSERT_TRUE(ls.addlastschrift(kBic, kIban, QString(), name, Money::fromWhole(1),
                                              QStringLiteral("x"), 1));
            else
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO zahlung (zahlnr, name, laufid, status) "
                                                     "VALUES (?, ?, 'L1', 0)"),
                                      {i, name}));
        }
        ASSERT_TRUE(db().exec(QString::fromLatin1(c.trigger)));
        prompter.expectQuestion(QStringLiteral("Sollen die offenen Lastschriften"), true)
            .expectMessage(QStringLiteral("Die offenen Lastschriften konnten nicht gelöscht werden."));
        // Each table has its own class with the same guard; a fresh object shows that the run id
        // passed in is enough.
        const bool goesOn = table == u"szahlung" ? xsepalastschrift().resetlslauf(QStringLiteral("L1"))
                                                 : xlastschrift().resetlslauf(QStringLiteral("L1"));
        EXPECT_FALSE(goesOn) << c.trigger;
        // Both the question and the failure message must have been shown, not just a false result
        // returned.
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.trigger;
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE status = 0")),
                  std::to_string(c.rows))
            << c.trigger;
        ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER nodel")));
    }
}

// "Ja" to deleting the month's open rows keeps the rows of runs that stay billed, and in
// a database of all clients (SingleDB) every other client's rows of the same run id.
TEST_F(PaymentRowTest, TheGuardDeletesOnlyTheOpenRowsOfRunsNoLongerBilledOfTheActiveClient)
{
    setBoMultipleDatabases(false);
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ls.claufid = QStringLiteral("L1");
    // Run 5 gets two rows, which shows below that the callback is asked once per run and not once
    // per row.
    for (const qint64 run : {qint64(0), qint64(4), qint64(5), qint64(5)}) {
        ls.nblaufnr = run;
        ASSERT_TRUE(ls.addlastschrift(kBic, kIban, QString(), QStringLiteral("R%1").arg(run),
                                      Money::fromWhole(1), QStringLiteral("x"), 1));
    }
    // The four rows go to client 1, while the row added next belongs to client 2 under the same
    // run id.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET mnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO szahlung (sznr, name, laufid, blnr, status, betrag, "
                                         "mnr) VALUES (90, 'other', 'L1', 6, 0, 1, 2)")));
    // No row is written yet, so the second question of the guard does not come up.
    prompter.expectQuestion(QStringLiteral("Sollen die offenen Lastschriften"), true);
    QList<qint64> asked;
    // The callback answers whether a run stays billed: true keeps its rows, false lets them be
    // deleted.
    EXPECT_TRUE(ls.resetlslauf(QStringLiteral("L1"), [&asked](qint64 run) {
        asked << run;
        return run == 5;
    }));
    // Run 6 is missing here because it belongs to the other client, whose rows are not even looked
    // at.
    EXPECT_EQ(asked, (QList<qint64>{0, 4, 5}));
    EXPECT_EQ(rows(QStringLiteral("SELECT name, mnr FROM szahlung ORDER BY sznr")), "R5|1\nR5|1\nother|2");
    setBoMultipleDatabases(true);
}

class RunDeleteTest : public test::SepaFixture
{
protected:
    // A run of the execution date with a row on each mandate; its key.
    qint64 run(const QList<qint64> &mandates, const QString &laufid)
    {
        bosepa s;
        EXPECT_TRUE(s.new_());
        s.ds.set(QStringLiteral("ausfdatum"), QDate(2025, 12, 12));
        EXPECT_TRUE(s.write());
        const qint64 nr = s.vkey.toInt();
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.claufid = laufid;
        for (const qint64 m : mandates) {
            EXPECT_TRUE(ls.addlastschrift(kBic, kIban, QString(), QStringLiteral("P"), Money::fromWhole(1),
                                          QStringLiteral("x"), m));
            // addlastschrift leaves an open row, so the written state is set by hand; nzahlnr is
            // the key of the row just added.
            EXPECT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = ? WHERE sznr = ?"),
                                  {nr, ls.nzahlnr}));
        }
        return nr;
    }
};

TEST_F(RunDeleteTest, DeletingARunUndoesItsLastCollectionWhenAsked)
{
    const qint64 first =
        mandate(1, QStringLiteral("A"), QStringLiteral("W"), kIban, kBic, QDate(2025, 12, 12));
    const qint64 later =
        mandate(1, QStringLiteral("B"), QStringLiteral("W"), kIban, kBic, QDate(2026, 1, 12));
    // The empty run id marks a run that does not come from a fee run, which is what allows it to
    // be deleted.
    const qint64 nr = run({first, later}, QString());
    prompter.expectQuestion(QStringLiteral("Sollen die Mandatsinformationen jetzt zurückgesetzt werden"),
                            true);
    bosepa s;
    EXPECT_TRUE(s.delete_(nr));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
    // The last collection of A is the run's own date, 2025-12-12, so it is cleared and the type
    // falls back from W to E. B was collected later, on 2026-01-12, so undoing this run must not
    // touch it.
    EXPECT_EQ(rows(QStringLiteral("SELECT referenz, art, coalesce(letztels, '') FROM smandat ORDER BY smnr")),
              "A|E|\nB|W|2026-01-12");
}

TEST_F(RunDeleteTest, ARunOfAFeeRunStaysSinceItsFeePositionsAreBilled)
{
    const qint64 m = mandate(1, QStringLiteral("A"), QStringLiteral("W"), kIban, kBic, QDate(2025, 12, 12));
    // The run id is what differs from the deletable run above: with it, delete_ refuses and both
    // the row and the run stay.
    const qint64 nr = run({m}, QStringLiteral("B1-202512"));
    prompter.expectMessage(QStringLiteral("Der SEPA-Zahlungslauf kann nicht entfernt werden!"));
    bosepa s;
    EXPECT_FALSE(s.delete_(nr));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE sepanr = ?"), {nr}), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "1");
}

} // namespace
} // namespace kita
