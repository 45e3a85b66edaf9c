// The repairs of running numbers and debtor numbers: what each lists, what it changes
// after the question, and that a second run finds nothing.

#include "admin/debtorrepairs.h"
#include "repairsfixture.h"

namespace kita::test {
namespace {

// The helpers write rows straight into the tables, all under client 1, so that each test states
// just the columns its repair looks at.
class DebtorRepairs : public RepairsFixture
{
protected:
    // bzahler is set to 1, which marks the address as a payer; extadrnr is the debtor number that
    // the vouchers are compared with.
    void payer(qint64 adrnr, const QString &einrichtng, const QString &name, qint64 extadrnr)
    {
        exec(QStringLiteral("INSERT INTO adressen (adrnr, einrichtng, name, vorname, bzahler, extadrnr, mnr) "
                            "VALUES (?, ?, ?, 'Max', 1, ?, 1)"),
             {adrnr, einrichtng, name, extadrnr});
    }
    // A voucher has two payer slots, each an address number with a debtor number beside it: bznr
    // with bzfadnr, and wbznr with wbzfadnr. The zeros by default leave the second slot unused.
    // The start date matters only where the newest voucher of a child is chosen.
    void voucher(qint64 bgnr, qint64 kindnr, const QString &btyp, qint64 bznr, qint64 bzfadnr,
                 qint64 wbznr = 0, qint64 wbzfadnr = 0, const QDate &von = QDate(2025, 9, 1))
    {
        exec(QStringLiteral(
                 "INSERT INTO bbeleg (bgnr, kindnr, btyp, bznr, bzfadnr, wbznr, wbzfadnr, gueltigvon, "
                 "mnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
             {bgnr, kindnr, btyp, bznr, bzfadnr, wbznr, wbzfadnr, von});
    }
    void child(qint64 kindnr, qint64 kindid, const QString &name = QStringLiteral("Kind"))
    {
        exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, mnr) VALUES (?, ?, ?, 'A', 1)"),
             {kindnr, kindid, name});
    }
};

TEST(DebtorNumbers, ACharacterGoesBeforeTheLastDigits)
{
    // The position counts from the end: 12345 with 2 splits into 123 and 45 and gives 123045, and
    // 0 appends. A number that is not longer than the position comes back unchanged, as 5 does
    // with 1 or 2.
    const struct
    {
        const char *nr;
        int pos;
        const char *ch;
        const char *out;
    } cases[] = {{"10", 0, "0", "100"}, {"12", 1, "0", "102"}, {"19", 1, "9", "199"},
                 {"5", 1, "9", "5"},    {"5", 2, "0", "5"},    {"12345", 2, "0", "123045"}};
    for (const auto &c : cases)
        EXPECT_EQ(insertInDebNr(QString::fromLatin1(c.nr), c.pos, QString::fromLatin1(c.ch)),
                  QString::fromLatin1(c.out))
            << c.nr << " " << c.pos;
}

TEST_F(DebtorRepairs, VouchersTakeTheDebtorNumberOfTheirExternalPayer)
{
    payer(7, QStringLiteral("Kita Sonne"), QStringLiteral("Muster"), 500);
    payer(8, QString(), QStringLiteral("Richtig"), 600);
    // Voucher 1 has an outdated number in the first slot and voucher 2 has none in the second,
    // where payer 7 stands. Voucher 3 already agrees with its payer and must not appear in the
    // plan.
    voucher(1, 1, QStringLiteral("V"), 7, 400);
    voucher(2, 1, QStringLiteral("B"), 9, 0, 7, 0);
    voucher(3, 1, QStringLiteral("B"), 8, 600);
    RepairPlan plan = planExtBZahlerFadNr();
    ASSERT_EQ(plan.changes.size(), 2);
    const RepairOutcome r = confirmed(plan);
    EXPECT_EQ(r.status, RepairStatus::Done);
    const QString preview = text(r.preview);
    EXPECT_TRUE(preview.contains(QStringLiteral("Kita Sonne, Muster Max: 2 Debitorennummern ersetzt")))
        << preview.toStdString();
    EXPECT_FALSE(preview.contains(QStringLiteral("Richtig")));
    EXPECT_TRUE(preview.contains(QStringLiteral("1 externe Beitragszahler verarbeitet")));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("1 Belege korrigiert!")));
    // Each slot is matched by itself: voucher 2 gets 500 for its second payer, while its first
    // slot, whose payer 9 has no address, keeps 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzfadnr, wbzfadnr FROM bbeleg ORDER BY bgnr")),
              (QStringList{QStringLiteral("1|500|0"), QStringLiteral("2|0|500"), QStringLiteral("3|600|0")}));
    // The plan is built anew from the tables, so an empty one shows that the stored values now
    // agree.
    EXPECT_TRUE(planExtBZahlerFadNr().isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(DebtorRepairs, AStatementFailingHalfwayLeavesEveryVoucherAsItWas)
{
    payer(7, QString(), QStringLiteral("Muster"), 500);
    voucher(1, 1, QStringLiteral("V"), 7, 400);
    voucher(2, 1, QStringLiteral("B"), 9, 0, 7, 0);
    // The trigger stops updates of the second slot only, so the change to voucher 1 can pass. In
    // SQLite, RAISE(ABORT) takes back just the failing statement; earlier ones of the same
    // transaction stay unless the caller rolls back.
    exec(QStringLiteral("CREATE TRIGGER stop_wbz BEFORE UPDATE OF wbzfadnr ON bbeleg "
                        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    const RepairOutcome r = confirmed(planExtBZahlerFadNr());
    EXPECT_EQ(r.status, RepairStatus::Failed);
    EXPECT_EQ(r.changes, 0);
    // Voucher 1 must still have 400, although nothing blocks its own update.
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzfadnr, wbzfadnr FROM bbeleg ORDER BY bgnr")),
              (QStringList{QStringLiteral("1|400|0"), QStringLiteral("2|0|0")}));
    // last() must not be called on an empty list, hence the assertion that ends the test first.
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("Die Korrektur ist fehlgeschlagen, es wurde nichts geändert.")))
        << prompter.messages().last().toStdString();
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("gesperrt")));
}

TEST_F(DebtorRepairs, WithoutTheAdministratorRightNothingIsListedOrChanged)
{
    // There is a voucher to correct, so the empty preview comes from the missing right and not
    // from a lack of findings. No answer is prepared, as the repair has to stop before it asks.
    currentUser().ladminmode = false;
    payer(7, QString(), QStringLiteral("Muster"), 500);
    voucher(1, 1, QStringLiteral("V"), 7, 400);
    const RepairOutcome r = repairExtBZahlerFadNr();
    EXPECT_EQ(r.status, RepairStatus::NoRight);
    EXPECT_TRUE(r.preview.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr FROM bbeleg")), QStringList{QStringLiteral("400")});
}

TEST_F(DebtorRepairs, AnsweringNoChangesNothing)
{
    payer(7, QString(), QStringLiteral("Muster"), 500);
    voucher(1, 1, QStringLiteral("V"), 7, 400);
    // The list is shown before the question, and false answers it with no. satisfied() at the end
    // then proves that both really came up.
    prompter.expectProtocol().expectQuestion(QString(), false);
    EXPECT_EQ(repairExtBZahlerFadNr().status, RepairStatus::Declined);
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr FROM bbeleg")), QStringList{QStringLiteral("400")});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(DebtorRepairs, RangesAndRunningNumbersGrowByOneDigitEachRun)
{
    // Row 2 has blanks around its number and row 3 one after the semicolon; both are gone from the
    // stored result. Row 4 has another key and must stay as it is.
    exec(
        QStringLiteral("INSERT INTO sys.sysmpr (idnr, mnr, defkey, defgroup, deftext) VALUES "
                       "(1, 1, 'FIBU-DEBNR-VONBIS', 'DEF', '10;19'), (2, 1, 'FIBU-DEBNR-LFD', 'DEF', ' 12 '),"
                       "(3, 2, 'FIBU-DEBNR-VONBIS', 'DEF', '5; 19'), (4, 2, 'ANDERES', 'DEF', '7')"));
    // The argument is the position given to insertInDebNr. The lower bound gets a 0 and the upper
    // a 9 before the last digit: 10;19 becomes 100;199, and the running number 12 becomes 102. The
    // 5 is too short for this position and stays. Rows of client 2 are changed as well, and a
    // range counts as one change.
    const RepairOutcome r = confirmed(planDebitorennummernbereiche(1));
    EXPECT_EQ(r.changes, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, deftext FROM sys.sysmpr ORDER BY idnr")),
              (QStringList{QStringLiteral("1|100;199"), QStringLiteral("2|102"), QStringLiteral("3|5;199"),
                           QStringLiteral("4|7")}));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("3 Debitorennummernbereiche aktualisiert!")));
    // Position 0 appends instead, so 100;199 becomes 1000;1999. This repair has no finished state:
    // each confirmed run makes the numbers longer again.
    confirmed(planDebitorennummernbereiche(0));
    EXPECT_EQ(rows(QStringLiteral("SELECT deftext FROM sys.sysmpr WHERE idnr <= 2 ORDER BY idnr")),
              (QStringList{QStringLiteral("1000;1999"), QStringLiteral("1020")}));
}

TEST_F(DebtorRepairs, MissingAndDuplicateChildIdsGetTheNextNumbers)
{
    child(1, 3);
    child(2, 0);
    child(3, 7);
    child(4, 0);
    child(5, 3, QStringLiteral("Zwilling"));
    // The highest id is 7, so the new ones start at 8 and go out by child number: child 2 gets 8,
    // child 4 gets 9. Of the two children with 3 the first keeps it, and child 5 gets 10.
    const RepairOutcome r = confirmed(planKinderIds());
    EXPECT_EQ(r.changes, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("3"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("9"),
                           QStringLiteral("10")}));
    EXPECT_TRUE(text(r.preview).contains(QStringLiteral("Zwilling A (Nr. 5): Kind-ID 3 wird zu 10")));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("3 Kind-IDs vergeben")));
    EXPECT_EQ(setKinderIds().status, RepairStatus::NothingFound);
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Keine Kinder ohne IDs gefunden!")));
}

TEST_F(DebtorRepairs, AddressIdsFollowTheHighestInTheOrderRead)
{
    // Gaps are not filled: 1 and 2 are free, yet the two addresses without an id get 8 and 9,
    // after the highest, 7.
    for (const auto &[adrnr, adrid] : {std::pair{1, 3}, {2, 0}, {3, 7}, {4, 0}})
        exec(QStringLiteral("INSERT INTO adressen (adrnr, adrid, name, mnr) VALUES (?, ?, 'A', 1)"),
             {qint64(adrnr), qint64(adrid)});
    confirmed(planAdrIDs());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT adrid FROM adressen ORDER BY adrnr")),
        (QStringList{QStringLiteral("3"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("9")}));
    EXPECT_TRUE(planAdrIDs().isEmpty());
}

TEST_F(DebtorRepairs, ChildrenAndStaffAreNumberedInTheOrderTheyWereMade)
{
    // The dates run against the child numbers: child 2 was entered first, then 1, then 3. Here the
    // existing ids 5, 9 and 2 are replaced too, not just missing ones.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, kindid, anldat, mnr) VALUES (1, 5, '2024-02-01 08:00:00', 1), "
        "(2, 9, '2024-01-01 08:00:00', 1), (3, 2, '2024-03-01 08:00:00', 1)"));
    exec(QStringLiteral(
        "INSERT INTO mitarb (adrnr, mabid, anldat, mnr) VALUES (10, 0, '2024-01-01 08:00:00', 1)"));
    // The log may already hold entries from earlier, so only what this run adds is compared.
    const qsizetype shown = prompter.statusLog().size();
    confirmed(planKindAndMabIds());
    // The staff pass runs under its own caption.
    EXPECT_EQ(prompter.statusLog().mid(shown),
              (QStringList{QStringLiteral("open:IDs für Kinder generieren:"),
                           QStringLiteral("text:1 Mandanten aktualisiert"), QStringLiteral("close"),
                           QStringLiteral("open:IDs für Mitarbeiter generieren:"),
                           QStringLiteral("text:1 Mandanten aktualisiert"), QStringLiteral("close")}));
    // By entry date child 2 gets 1, child 1 gets 2 and child 3 gets 3. Staff are counted on their
    // own, so their first id is 1 again.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, kindid FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|1"), QStringLiteral("3|3")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT mabid FROM mitarb")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(planKindAndMabIds().isEmpty());
}

TEST_F(DebtorRepairs, ChildrenTakeTheDebtorNumberOfTheirNewestAgreement)
{
    child(1, 11, QStringLiteral("Anna"));
    child(2, 12, QStringLiteral("Ben"));
    child(3, 13, QStringLiteral("Ohne"));
    child(4, 14, QStringLiteral("Riesig"));
    // Child 1 has two agreements, and the later start date decides for 4711 over 300. Voucher 4
    // names no payer, so its 999 does not count as a debtor number for child 3.
    voucher(1, 1, QStringLiteral("V"), 7, 300, 0, 0, QDate(2024, 9, 1));
    voucher(2, 1, QStringLiteral("V"), 7, 4711, 0, 0, QDate(2025, 9, 1));
    voucher(3, 2, QStringLiteral("V"), 7, 4711);
    voucher(4, 3, QStringLiteral("V"), 0, 999);
    voucher(5, 4, QStringLiteral("V"), 7, 99999999999LL);
    // The repair asks by itself, so the answers have to be in place before the call. The question
    // counts all four children, not just the two that will change.
    prompter.expectProtocol().expectQuestion(
        QStringLiteral("Möchten Sie für die 4 Kinder des Mandanten die KindIDs aud die FAD-Nummer setzen?"),
        true);
    const RepairOutcome r = setFADAsKinderIds();
    EXPECT_EQ(r.changes, 2);
    // Two children may end up with the same id, here 4711, because both agreements name the same
    // debtor. Children 3 and 4 keep their old ids.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("4711"), QStringLiteral("4711"), QStringLiteral("13"),
                           QStringLiteral("14")}));
    // The number that is too large is counted among the missing ones, but the preview gives it a
    // reason of its own.
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("4 Kinder verarbeitet\n2 Kind-IDs neu gesetzt\n2 fehlende FAD-Nummern")));
    const QString preview = text(r.preview);
    EXPECT_TRUE(preview.contains(QStringLiteral("Ohne A: keine FAD-Nummer")));
    EXPECT_TRUE(preview.contains(QStringLiteral("Riesig A: FAD-Nummer 99999999999 ist als Kind-ID zu groß")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(DebtorRepairs, ResetClearsThePayersNumbersAndLeavesTheYouthOffices)
{
    // Address 2 is blank already and is not counted, so the two changes are address 1 and the
    // voucher.
    exec(QStringLiteral("INSERT INTO adressen (adrnr, name, extadrnr, extadrid, extadrpar, mnr) VALUES "
                        "(1, 'A', 12, 'D12', 'P', 1), (2, 'B', 0, '', '', 1)"));
    exec(QStringLiteral("INSERT INTO bbeleg (bgnr, bzfadnr, bzfadid, abzobjnr, jafadnr, mnr) VALUES "
                        "(1, 12, 'D12', 3, 77, 1)"));
    const RepairOutcome r = confirmed(planResetFADNummern());
    EXPECT_EQ(r.changes, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT extadrnr, extadrid, extadrpar FROM adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral("0||"), QStringLiteral("0||")}));
    // The voucher's jafadnr keeps 77; only the payer's number, its text id and abzobjnr are
    // emptied.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr, bzfadid, abzobjnr, jafadnr FROM bbeleg")),
              QStringList{QStringLiteral("0||0|77")});
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("2 Datensätze aktualisiert")));
    // A second run must end silently, so the number of prompts is compared as well as the status.
    const int said = int(prompter.prompts().size());
    EXPECT_EQ(resetFADNummern().status, RepairStatus::NothingFound);
    EXPECT_EQ(int(prompter.prompts().size()), said);
}

TEST_F(DebtorRepairs, ShiftMultipliesByTenAndLeavesNumbersThatWouldNotFit)
{
    // 12345 becomes 123450, and 0 stays 0. The third number has 15 digits and would get a
    // sixteenth, so it is left as it was.
    exec(QStringLiteral("INSERT INTO adressen (adrnr, name, extadrnr, mnr) VALUES (1, 'A', 12345, 1), "
                        "(2, 'B', 0, 1), (3, 'C', 123456789012345, 1)"));
    exec(QStringLiteral("INSERT INTO bbeleg (bgnr, bzfadnr, wbzfadnr, jafadnr, mnr) VALUES (1, 5, 6, 7, 1)"));
    exec(QStringLiteral("INSERT INTO jugamt (janr, fadnr, mnr) VALUES (1, 8, 1)"));
    const RepairOutcome r = confirmed(planShiftFADNummern());
    // One address, one voucher and one youth office. The voucher counts once although two of its
    // numbers change.
    EXPECT_EQ(r.changes, 3);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT extadrnr FROM adressen ORDER BY adrnr")),
        (QStringList{QStringLiteral("123450"), QStringLiteral("0"), QStringLiteral("123456789012345")}));
    // In the voucher jafadnr stays 7, while the number in the youth office's own row is shifted
    // from 8 to 80.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr, abzfadnr, wbzfadnr, jafadnr FROM bbeleg")),
              QStringList{QStringLiteral("50|0|60|7")});
    EXPECT_EQ(rows(QStringLiteral("SELECT fadnr FROM jugamt")), QStringList{QStringLiteral("80")});
    // The number that does not fit is still listed, with the value it would have had, so the user
    // can see why it was left alone.
    EXPECT_TRUE(
        text(r.preview).contains(QStringLiteral("Adresse Nr. 3: 123456789012345 wird zu "
                                                "1234567890123450 (zu lang für die Debitorennummer)")));
}

} // namespace
} // namespace kita::test
