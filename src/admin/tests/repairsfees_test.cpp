// The fee data repairs: merging fee types, the standard fee scheme on every voucher and
// monthly vouchers put back into their month.

#include "admin/repairsfees.h"
#include "repairsfixture.h"

namespace kita::test {
namespace {

// These tests change fee types, schemes and voucher periods and compare the stored rows with the
// expected ones. Most repairs go through a plan and confirmed(). The refused merges and the
// voucher periods use the functions that prompt by themselves, so their messages and progress
// window can be checked too. Each test also holds rows that must stay untouched, which shows where
// a repair stops.
class FeeRepairs : public RepairsFixture
{
};

TEST_F(FeeRepairs, MergedFeeTypeLeavesNoReferenceAndIsGone)
{
    // Type 3 is merged into 7. Type 5 is the bystander whose references must not move.
    exec(QStringLiteral(
        "INSERT INTO beitrart (bartnr, bez, mnr) VALUES (3, 'Alt', 1), (7, 'Neu', 1), (5, 'X', 1)"));
    exec(QStringLiteral("INSERT INTO bartbetr (idnr, bartnr, mnr) VALUES (1, 3, 1), (2, 5, 1), (3, 3, 1)"));
    exec(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, bartnr, mnr) VALUES (1, 1, 3, 1), (2, 1, 5, 1)"));
    // A template names fee types in several numbered columns. Type 3 stands in two columns of the
    // first row and in the last column of the second, so each column has to be replaced on its
    // own.
    exec(QStringLiteral("INSERT INTO bvorlage (idnr, bartnr1, bartnr2, bartnr5, bartnr8, mnr) VALUES "
                        "(1, 5, 3, 3, 0, 1), (2, 0, 0, 0, 3, 1)"));
    const RepairOutcome r = confirmed(planCombineBeitragsarten(3, 7));
    EXPECT_EQ(r.status, RepairStatus::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM bartbetr ORDER BY idnr")),
              (QStringList{QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("7")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM bpos ORDER BY bpnr")),
              (QStringList{QStringLiteral("7"), QStringLiteral("5")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr1, bartnr2, bartnr5, bartnr8 FROM bvorlage ORDER BY idnr")),
              (QStringList{QStringLiteral("5|7|7|0"), QStringLiteral("0|0|0|7")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM beitrart ORDER BY bartnr")),
              (QStringList{QStringLiteral("5"), QStringLiteral("7")}));
    const QString preview = text(r.preview);
    // Two of the three rates belonged to type 3, and the preview counts only those.
    EXPECT_TRUE(preview.contains(QStringLiteral("2 Beitragssätze"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("Beitragsart 3 gelöscht")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FeeRepairs, MergingIntoItselfOrAMissingTypeIsRefused)
{
    exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, mnr) VALUES (3, 'Alt', 1)"));
    exec(QStringLiteral("INSERT INTO bartbetr (idnr, bartnr, mnr) VALUES (1, 3, 1)"));
    // The pairs are a type merged into itself, a missing target and a missing source. With target
    // 99, going ahead would delete type 3 and leave its rate pointing to nothing.
    for (const auto &[from, to] : {std::pair<qint64, qint64>{3, 3}, {3, 99}, {0, 3}}) {
        EXPECT_EQ(combineBeitragsarten(from, to).status, RepairStatus::NothingFound);
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("Bitte geben Sie zwei verschiedene vorhandene Beitragsarten an!"));
    }
    // A refusal must come before any change, so both the type and its rate are still there.
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM beitrart")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM bartbetr")), QStringList{QStringLiteral("3")});
}

TEST_F(FeeRepairs, EveryVoucherGetsTheStandardScheme)
{
    // Without any scheme there is no standard to set, and the plan stays empty.
    EXPECT_TRUE(planBeitragsSchema().isEmpty());
    exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, standard, mnr) VALUES (1, 'Alt', 0, 1), "
                        "(2, 'Standard', 1, 1)"));
    // Vouchers 1 and 3 change, one from another scheme and one from 0, whatever their btyp.
    // Voucher 2 already has the standard scheme, so the count is 2 and not 3.
    exec(QStringLiteral("INSERT INTO bbeleg (bgnr, bsmanr, btyp, mnr) VALUES (1, 1, 'V', 1), (2, 2, 'B', 1), "
                        "(3, 0, 'B', 1)"));
    const RepairOutcome r = confirmed(planBeitragsSchema());
    EXPECT_EQ(r.changes, 2);
    EXPECT_TRUE(text(r.preview).contains(QStringLiteral("2 Belege auf das Beitragsschema Standard gesetzt")));
    // DISTINCT gives a single row only if all three vouchers now share scheme 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT bsmanr FROM bbeleg")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(planBeitragsSchema().isEmpty());
}

TEST_F(FeeRepairs, MonthlyVouchersGetTheirMonthsFirstAndLastDay)
{
    // Case 1 lies inside its month and keeps its partial period. Case 2 ends a day late, and case
    // 3 has no dates, so it gets the full month. Case 4 starts a year early; its end, 28 February,
    // is inside the month but still becomes the 29th, as 2024 is a leap year. One wrong date thus
    // resets both.
    const struct
    {
        int bgnr, year, month;
        QDate von, bis, wantVon, wantBis;
    } cases[] = {
        {1, 2025, 3, {2025, 3, 5}, {2025, 3, 20}, {2025, 3, 5}, {2025, 3, 20}},
        {2, 2025, 3, {2025, 3, 1}, {2025, 4, 1}, {2025, 3, 1}, {2025, 3, 31}},
        {3, 2025, 3, {}, {}, {2025, 3, 1}, {2025, 3, 31}},
        {4, 2024, 2, {2023, 2, 1}, {2024, 2, 28}, {2024, 2, 1}, {2024, 2, 29}},
    };
    for (const auto &c : cases)
        exec(QStringLiteral("INSERT INTO bbeleg (bgnr, btyp, bjahr, bmonat, gueltigvon, gueltigbis, mnr) "
                            "VALUES (?, 'B', ?, ?, ?, ?, 1)"),
             {qint64(c.bgnr), qint64(c.year), qint64(c.month), Value(c.von), Value(c.bis)});
    // An agreement spans months by right.
    exec(QStringLiteral("INSERT INTO bbeleg (bgnr, btyp, bjahr, bmonat, gueltigvon, gueltigbis, mnr) "
                        "VALUES (5, 'V', 2025, 3, '2025-01-01', '2025-12-31', 1)"));
    // The log may already hold entries from the set-up, so only what follows this position is
    // compared.
    const qsizetype shown = prompter.statusLog().size();
    // The protocol is shown before the question, so the administrator sees the three vouchers
    // before agreeing to change them.
    prompter.expectProtocol().expectQuestion(
        QStringLiteral(
            "Es wurden 3 Belege mit falscher Gültigkeit gefunden.\nSollen diese Belege jetzt korrigiert "
            "werden?"),
        true);
    EXPECT_EQ(repairBBelege().changes, 3);
    QueryResult r;
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT bgnr, gueltigvon, gueltigbis FROM bbeleg ORDER BY bgnr"), {}, r));
    // Numbers run from 1 without gaps and the rows are sorted by them, so voucher n is at index n
    // - 1.
    for (const auto &c : cases) {
        EXPECT_EQ(r.rows.at(c.bgnr - 1).value(1).toDate(), c.wantVon) << c.bgnr;
        EXPECT_EQ(r.rows.at(c.bgnr - 1).value(2).toDate(), c.wantBis) << c.bgnr;
    }
    // Index 4 is voucher 5, the agreement, which keeps its end in December.
    EXPECT_EQ(r.rows.at(4).value(2).toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("3 Belege korrigiert!")));
    // The progress window counts the corrected vouchers while the changes are made.
    EXPECT_EQ(
        prompter.statusLog().mid(shown),
        (QStringList{QStringLiteral("open:Belege überprüfen:"), QStringLiteral("text:1 Belege korrigiert"),
                     QStringLiteral("text:2 Belege korrigiert"), QStringLiteral("text:3 Belege korrigiert"),
                     QStringLiteral("close")}));
    EXPECT_EQ(prompter.statusTexts().last(), QStringLiteral("3 Belege korrigiert"));
    // The vouchers are in order now, so this run gets no scripted answer and must end with its
    // message alone.
    EXPECT_EQ(repairLBBelege(true).status, RepairStatus::NothingFound);
    // The five entries are the opening, three counts and the closing of the first run.
    EXPECT_EQ(prompter.statusLog().size(), shown + 5) << "no window when nothing is to change";
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es wurden keine Belege mit ungültigen Zeiträumen gefunden!"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
