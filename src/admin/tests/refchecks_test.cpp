// The reference checks: rows whose parent is gone, main clients outside every group
// asked for one by one, guardians, archive paths and police certificates.

#include "admin/debtorrepairs.h"
#include "admin/refchecks.h"
#include "admin/repairsfees.h"
#include "repairsfixture.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// Each test seeds a fresh client database by SQL, runs one repair and reads the tables back. A
// repair comes in two forms: a plan function only collects the changes, which confirmed() then
// carries out, while the delete, repair and update functions plan, prompt and run in one call.
// Prompts are scripted, so the answers must be queued before the call that asks, and satisfied()
// at the end shows whether the script was followed. Most tests plan or run a second time to show
// that a mended database gives nothing more to do.
class RefChecks : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        // The base set-up has to come first, because it opens the database these tables are added
        // to. A failure here keeps the test body from running.
        ASSERT_TRUE(createUserTables(db()));
    }
    // Two clients in group 1, a client without group, a client area without group
    // and an empty group 2.
    void clients()
    {
        // A parentnr of 0 makes a main client. Number 4 has parent 1 and is therefore an area, so
        // it must not be reported although it has no group either.
        exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, name, parentnr) VALUES (1, 'Sonne', 0), (2, 'Mond', 0), "
            "(3, 'Stern', 0), (4, 'Bereich', 1)"));
        exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord'), (2, 'Leer')"));
        // Memberships 3 and 4 are the broken ones: client 9 and group 8 do not exist. Group 2 has
        // only membership 3, so it has no sound member from the start.
        exec(QStringLiteral(
            "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 1), (2, 2, 1), (3, 9, 2), "
            "(4, 1, 8)"));
    }
};

TEST_F(RefChecks, MembershipsOfVanishedClientsGoAndEachLoneMainClientIsAskedFor)
{
    clients();
    // The order matters: the opening question, one question for the lone client while the plan is
    // made, then the protocol and the final Yes. Refusing client 3 must not stop the other
    // removals.
    prompter.expectQuestion(QStringLiteral("Möchten Sie fehlerhafte Datenreferenzen entfernen?"), true)
        .expectQuestion(QStringLiteral("Mandant 3 Stern gehört zu keiner Mandantengruppe."), false)
        .expectProtocol()
        .expectQuestion(QString(), true);
    const RepairOutcome r = deleteBadReferences();
    EXPECT_EQ(r.status, RepairStatus::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr FROM sys.sysmgm ORDER BY idnr")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The client area and the client the administrator kept stay; the group whose
    // last membership went is gone in the same run.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT mannr FROM sys.sysman ORDER BY mannr")),
        (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // When the plan is made, membership 3 is still stored for group 2. The check has to leave out
    // memberships that are about to go, or the group would only be found on a second run.
    EXPECT_EQ(rows(QStringLiteral("SELECT mangrpnr FROM sys.sysmgr")), QStringList{QStringLiteral("1")});
    // A refused client is still listed in the preview, marked as not deleted.
    const QString preview = text(r.preview);
    EXPECT_TRUE(
        preview.contains(QStringLiteral("Mandant 3 Stern: gehört zu keiner Mandantengruppe, nicht gelöscht")))
        << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("Mandantengruppe 2 Leer: ohne Mitglieder")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(RefChecks, AMainClientTheAdministratorConfirmsIsDeleted)
{
    clients();
    // This must be queued before planning, since the plan itself asks about client 3. The protocol
    // and the final Yes are added later by confirmed().
    prompter.expectQuestion(QStringLiteral("Mandant 3 Stern"), true);
    const RepairPlan plan = planBadReferences();
    EXPECT_TRUE(confirmed(plan).status == RepairStatus::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr FROM sys.sysman ORDER BY mannr")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    // With client 3 gone, planning again asks nothing. Were it still there, its question would
    // come up with no answer queued.
    EXPECT_TRUE(planBadReferences().isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(RefChecks, NothingToRemoveShowsNoProtocolAndAsksNothingMore)
{
    // No rows are seeded here, so the Yes only starts the search.
    prompter.expectQuestion(QStringLiteral("Möchten Sie fehlerhafte Datenreferenzen entfernen?"), true);
    EXPECT_EQ(deleteBadReferences().status, RepairStatus::NothingFound);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(prompter.prompts().size(), 1);
}

// One fault of each kind the repairs name, in one client: each is listed, mended, and
// a second run finds nothing.
TEST_F(RefChecks, AClientWithOneFaultOfEachKindIsMendedAndThenClean)
{
    // Both children have kindid 4 in the same client. The first keeps it and the second gets 5.
    exec(
        QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, mnr) VALUES (1, 4, 'Anna', 'A', 1), "
                       "(2, 4, 'Ben', 'B', 1)"));
    exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, mnr) VALUES (1, 'Igel', 1)"));
    exec(QStringLiteral("INSERT INTO gruki (gknr, kindnr, grunr, mnr) VALUES (1, 1, 1, 1), (2, 2, 5, 1)"));
    // This voucher has two faults: its end lies one day past March 2025, and its number 400
    // differs from the 500 that address 7, its payer, has in extadrnr.
    exec(QStringLiteral(
        "INSERT INTO bbeleg (bgnr, kindnr, btyp, bjahr, bmonat, bznr, bzfadnr, gueltigvon, "
        "gueltigbis, mnr) VALUES (1, 1, 'B', 2025, 3, 7, 400, '2025-03-01', '2025-04-01', 1)"));
    exec(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, bartnr, mnr) VALUES (1, 1, 1, 1), (2, 99, 1, 1)"));
    exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, bzahler, extadrnr, mnr) "
                        "VALUES (7, 'Zahler', 'Z', 1, 500, 1)"));
    // Being a function, this builds the plans anew from the current data at each call, first for
    // the repair and again for the check afterwards.
    const auto plans = [] {
        return QList<RepairPlan>{planBadReferences(), planKinderIds(), planExtBZahlerFadNr(),
                                 planLBBelege(false)};
    };
    const QStringList expected = {
        QStringLiteral("GRUKI Nr. 2: GRUPPE grunr 5 fehlt"),
        QStringLiteral("BPOS Nr. 2: BBELEG bgnr 99 fehlt"),
        QStringLiteral("Ben B (Nr. 2): Kind-ID 4 wird zu 5"), QStringLiteral("Z: 1 Debitorennummern ersetzt"),
        QStringLiteral("Beleg Nr. 1 (03/2025): 01.03.2025 - 01.04.2025 wird zu 01.03.2025 "
                       "- 31.03.2025")};
    QString previews;
    // All four plans exist before the first one runs. That works because none of them relies on
    // data another one changes.
    for (const RepairPlan &plan : plans()) {
        ASSERT_FALSE(plan.isEmpty()) << plan.title.toStdString();
        const RepairOutcome r = confirmed(plan);
        ASSERT_EQ(r.status, RepairStatus::Done) << plan.title.toStdString();
        previews += text(r.preview);
    }
    for (const QString &line : expected)
        EXPECT_TRUE(previews.contains(line)) << line.toStdString() << "\n" << previews.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT gknr FROM gruki")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT bpnr FROM bpos")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    // Two plans made from the same old state change this one row. Each may write only its own
    // column, otherwise the later one would bring back 400.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr, gueltigbis FROM bbeleg")),
              QStringList{QStringLiteral("500|2025-03-31")});
    // Notes are checked as well, because a plan without changes could still report something.
    for (const RepairPlan &plan : plans())
        EXPECT_TRUE(plan.isEmpty() && plan.notes.isEmpty()) << plan.title.toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(RefChecks, GuardiansGetTheirFlag)
{
    exec(QStringLiteral("INSERT INTO adressen (adrnr, name, erzber, mnr) VALUES (1, 'Mutter', 0, 1), "
                        "(2, 'Vater', 1, 1), (3, 'Fremd', 0, 1)"));
    // Addresses 1 and 2 are linked as guardians, address 3 is not. Only address 1 lacks the flag,
    // so the message counts one correction although there are two links.
    exec(QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, mnr) VALUES (1, 1, 1, 1), (2, 1, 2, 1)"));
    confirmed(planErzBer());
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, erzber FROM adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1"), QStringLiteral("3|0")}));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("1 Bezüge korrigiert.")));
    // With nothing to correct, the repair gives only a message, so no answer is queued.
    EXPECT_EQ(repairErzBer().status, RepairStatus::NothingFound);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Keine Korrektur notwendig!"));
}

TEST_F(RefChecks, ArchivePathsChangeOnlyWhereTheyBeginWithTheOldNumber)
{
    // Path 2 has the number in the middle, and path 3 begins with 1234. Both must stay, so the
    // match has to cover the whole first folder name and not just the leading digits.
    exec(QStringLiteral("INSERT INTO archiv (avnr, datei, mnr) VALUES (1, '123\\brief.pdf', 1), "
                        "(2, 'alt\\123\\x.pdf', 1), (3, '1234\\y.pdf', 1)"));
    // The blanks around the old number are deliberate: they must be trimmed before the comparison.
    confirmed(planArchivDateiPfad(QStringLiteral(" 123 "), QStringLiteral("456")));
    EXPECT_EQ(rows(QStringLiteral("SELECT datei FROM archiv ORDER BY avnr")),
              (QStringList{QStringLiteral("456\\brief.pdf"), QStringLiteral("alt\\123\\x.pdf"),
                           QStringLiteral("1234\\y.pdf")}));
    EXPECT_EQ(updateArchivDateiPfad(QStringLiteral("123"), QStringLiteral("456")).status,
              RepairStatus::NothingFound);
    EXPECT_EQ(
        prompter.messages().last(),
        QStringLiteral("Es wurden keine Pfadangaben mit der ursprüngichen Einrichtungsnummer gefunden!"));
}

TEST_F(RefChecks, StaffKeepTheLatestStartOfAFunctionNamingTheCertificate)
{
    exec(QStringLiteral("INSERT INTO funktion (funr, bez, mnr) VALUES (1, 'Erweitertes Führungszeugnis', 1), "
                        "(2, 'Erste Hilfe', 1)"));
    exec(QStringLiteral(
        "INSERT INTO mitarb (adrnr, fuehrzeugn, mnr) VALUES (10, '', 1), (11, '2025-01-01', 1), "
        "(12, '', 1)"));
    // The later start of employee 10 comes first, so simply taking the last row read would give
    // 2023-01-01. Employee 11 names the certificate in the subject instead of the function, and
    // employee 12 writes it in lower case, which does not count.
    exec(QStringLiteral("INSERT INTO mabfun (mfnr, adrnr, funr, fuvon, betreff, mnr) VALUES "
                        "(1, 10, 1, '2024-05-01', '', 1), (2, 10, 1, '2023-01-01', '', 1), "
                        "(3, 11, 2, '2024-01-01', 'Führungszeugnis vorgelegt', 1), "
                        "(4, 12, 2, '2024-01-01', 'führungszeugnis klein', 1)"));
    confirmed(planFuehrungszeugnis());
    // Employee 11 keeps 2025-01-01 and does not fall back to the 2024-01-01 of the function. Only
    // employee 10 changes, hence the count of one below.
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, fuehrzeugn FROM mitarb ORDER BY adrnr")),
              (QStringList{QStringLiteral("10|2024-05-01"), QStringLiteral("11|2025-01-01"),
                           QStringLiteral("12|")}));
    EXPECT_TRUE(
        prompter.messages().contains(QStringLiteral("1 Datumswerte zum Führungszeugnis korrigiert!")));
}

TEST_F(RefChecks, BookingReferencesNeedTheServer)
{
    // The status is the same as for sound data. Only the message tells that the check could not be
    // made.
    EXPECT_EQ(repairBuchungsreferenzen().status, RepairStatus::NothingFound);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Keine Verbindung zur Datenquelle"));
}

} // namespace
} // namespace kita::test
