// The resets of a client's data: what each empties and keeps, that nothing is left
// pointing at a removed child or address, that every reset asks naming what goes and
// writes a backup set first, and that a refusal or a failing step changes nothing.

#include "admin/resets.h"
#include "repairsfixture.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// Each test puts linked rows into a fresh client, queues on the prompter the questions it expects,
// runs one reset and then reads the tables and the backup folder back. The expectations must be
// queued before the reset is called, because the answer given there decides whether it goes on.
// Three tests share the rows of fill(), whose numbers refer to each other, so a reference left
// behind shows up as a number that is not 0. The other two insert only the few rows their case
// turns on.
class Resets : public RepairsFixture
{
protected:
    // The base class has to run first, as the folder and the context used below come from it. The
    // group folder is created here, but not the backup folder beneath it, so a file found there
    // was written by a reset.
    void SetUp() override
    {
        RepairsFixture::SetUp();
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/group"));
        ctx.setPath(Folder::DocArchive, dir.path() + QStringLiteral("/archiv"));
        QDir().mkpath(dir.path() + QStringLiteral("/group"));
    }
    // Counts the rows of all clients, without a filter on mnr. The table name is pasted into the
    // SQL, so pass only a fixed name.
    qint64 count(const char *table)
    {
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
    void fill()
    {
        exec(QStringLiteral("INSERT INTO kind (kindnr, name, klguid, mnr) VALUES (1, 'Alt', '', 1)"));
        // Address 100 belongs to the child and carries mandate 7. Address 300 belongs to the staff
        // row and also to jugamt row 14, which has to outlive it.
        exec(QStringLiteral("INSERT INTO adressen (adrnr, name, smnr, mnr) VALUES (100, 'Mutter', 7, 1), "
                            "(300, 'Amt', 0, 1)"));
        exec(QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, mnr) VALUES (1, 1, 100, 1)"));
        exec(QStringLiteral("INSERT INTO mitarb (adrnr, mnr) VALUES (300, 1)"));
        exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, klguid, mnr) VALUES (5, 'Bären', 'g-1', 1)"));
        exec(QStringLiteral("INSERT INTO beitrart (bartnr, mnr) VALUES (3, 1)"));
        exec(QStringLiteral("INSERT INTO bartbetr (idnr, bartnr, mnr) VALUES (3, 3, 1)"));
        exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, mnr) VALUES (4, 1)"));
        exec(QStringLiteral("INSERT INTO bvorlage (idnr, mnr) VALUES (4, 1)"));
        // The voucher names mandate 7 in two columns and address 100 in a third, so a reset has
        // several references to clear in one row.
        exec(QStringLiteral(
            "INSERT INTO bbeleg (bgnr, kindnr, bznr, bzsmnr, abzsmnr, mnr) VALUES (10, 1, 100, 7, 7, 1)"));
        exec(QStringLiteral("INSERT INTO smandat (smnr, kindnr, adrnr, iban, mnr) VALUES (7, 1, 100, "
                            "'DE02120300000000202051', 1)"));
        exec(QStringLiteral("INSERT INTO szahlung (sznr, smnr, mnr) VALUES (8, 7, 1)"));
        exec(QStringLiteral("INSERT INTO rechnblk (rbnr, kindnr, smnr, mnr) VALUES (9, 1, 7, 1)"));
        exec(QStringLiteral("INSERT INTO vertrag (vgnr, kindnr, mnr) VALUES (11, 1, 1)"));
        exec(QStringLiteral("INSERT INTO portal (ponr, kindnr, mnr) VALUES (12, 1, 1)"));
        exec(QStringLiteral("INSERT INTO portalm (pmnr, kindnr, mnr) VALUES (13, 1, 1)"));
        exec(QStringLiteral("INSERT INTO jugamt (janr, adrnr, mnr) VALUES (14, 300, 1)"));
        // The row holds the path relative to the archive folder and with backslashes. It must name
        // the same file as archived(), or the check that the file went proves nothing.
        exec(QStringLiteral(
            "INSERT INTO archiv (avnr, kindnr, datei, mnr) VALUES (15, 1, 'KI\\Z00\\H00\\E01\\a.pdf', 1)"));
        QDir().mkpath(dir.path() + QStringLiteral("/archiv/KI/Z00/H00/E01"));
        QFile f(archived());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString archived() const { return dir.path() + QStringLiteral("/archiv/KI/Z00/H00/E01/a.pdf"); }
    QStringList backups()
    {
        // A folder that does not exist gives an empty list, so this also works before the first
        // backup.
        return QDir(dir.path() + QStringLiteral("/group/backup")).entryList(QDir::Files);
    }
};

TEST_F(Resets, MandatesGoAndTheVouchersForgetThemWhileTheAddressesKeepTheirNumber)
{
    fill();
    prompter.expectQuestion(QStringLiteral("SMANDAT: 1 Datensätze entfernen"), true).expectProtocol();
    ASSERT_TRUE(resetMandate());
    // rows() joins the columns of a row with a bar, so this is one voucher with three cleared
    // numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzsmnr, abzsmnr, wbzsmnr FROM bbeleg")), QStringList{"0|0|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr FROM rechnblk")), QStringList{"0"});
    EXPECT_EQ(count("smandat") + count("szahlung"), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr FROM adressen WHERE adrnr = 100")), QStringList{"7"});
    EXPECT_EQ(backups().size(), 1);
    // A second run finds nothing and asks nothing.
    EXPECT_TRUE(resetMandate());
}

TEST_F(Resets, ChildrenAndStaffGoWithEverythingThatNamesThemAfterJA)
{
    fill();
    // First the refusal: the answer is no, and neither the rows nor the backup folder may change.
    prompter.expectConfirm(
        QStringLiteral("Wollen Sie wirklich alle Kinderdaten aus dem Mandanten entfernen?"), false);
    EXPECT_FALSE(resetKinderUndMABDaten());
    EXPECT_EQ(count("kind"), 1);
    EXPECT_TRUE(backups().isEmpty());

    prompter.expectConfirm(QStringLiteral("Kinderdaten"), true)
        .expectQuestion(QStringLiteral("VERTRAG: 1 Datensätze entfernen"), true)
        .expectProtocol();
    ASSERT_TRUE(resetKinderUndMABDaten());
    for (const char *t :
         {"kind", "adressen", "mitarb", "erzber", "bbeleg", "smandat", "szahlung", "rechnblk", "vertrag",
          "portal", "portalm", "archiv", "beitrart", "bartbetr", "beitrsma", "bvorlage"})
        EXPECT_EQ(count(t), 0) << t;
    // The row of the office stays and only its adrnr goes from 300 to 0, since that address was
    // removed.
    EXPECT_EQ(rows(QStringLiteral("SELECT janr, adrnr FROM jugamt")), QStringList{"14|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM gruppe")), QStringList{"Bären"});
    EXPECT_FALSE(QFile::exists(archived()));
    // One file in all, from the confirmed run.
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(Resets, ParentAppLinksOnlyInGroupsAreReportedAsSuch)
{
    exec(QStringLiteral(
        "INSERT INTO gruppe (grunr, bez, klid, klguid, mnr) VALUES (5, 'Bären', 3, 'g-1', 1)"));
    // The child has klid 0 and only a date in klupdated, so it does not count as linked and the
    // message must name one group and no children.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, name, klid, klupdated, mnr) VALUES (1, 'Alt', 0, '2025-01-01', 1)"));
    prompter.expectQuestion(QStringLiteral("GRUPPE: 1 Datensätze ändern"), true)
        .expectProtocol()
        .expectMessage(QStringLiteral("Bezugsdaten zu Dorazede wurden entfernt.\n\n1 Gruppen aktualisiert"));
    ASSERT_TRUE(resetDORAZEDE2Daten());
    // klid is 0 and klguid empty, hence nothing after the bar.
    EXPECT_EQ(rows(QStringLiteral("SELECT klid, klguid FROM gruppe")), QStringList{"0|"});
    // Nothing linked any more: no question, no message.
    const qsizetype asked = prompter.prompts().size();
    EXPECT_TRUE(resetDORAZEDE2Daten());
    EXPECT_EQ(prompter.prompts().size(), asked);
    // The older interface leaves a row with klid 0 alone, also with klupdated set.
    EXPECT_TRUE(resetDORAZEDE1Daten());
    EXPECT_EQ(rows(QStringLiteral("SELECT klupdated FROM kind")), QStringList{"2025-01-01"});
}

TEST_F(Resets, NoRightOrAFailingStepLeavesEverything)
{
    fill();
    // ABORT undoes only the statement that failed. Rows of portalm deleted before it come back
    // only if the whole reset is rolled back, which the sum of 2 checks.
    exec(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON portal BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    prompter.expectQuestion(QStringLiteral("PORTALM: 1 Datensätze entfernen"), true).expectProtocol();
    EXPECT_FALSE(resetPortale());
    EXPECT_EQ(count("portalm") + count("portal"), 2);

    currentUser().ladminmode = false;
    EXPECT_FALSE(resetDienstplandaten() && resetPortale());
    EXPECT_EQ(count("portalm"), 1);
}

TEST_F(Resets, OldAnalysisModelsGoWithTheirRowsWhileActualStatesAndNewerModelsStay)
{
    // With the cutoff 2020-01-01 only model 1 goes: model 2 is from 2021, and model 3 is older
    // than the cutoff but has anart I.
    exec(QStringLiteral("INSERT INTO analyse (annr, anart, istnr, anldat, mnr) VALUES "
                        "(1, 'A', 3, '2019-05-01 10:00:00', 1), (2, 'A', 0, '2021-02-01 09:00:00', 1), "
                        "(3, 'I', 0, '2019-01-01 08:00:00', 1)"));
    for (const char *t : {"anki", "anpe", "angb", "anjy"})
        exec(QStringLiteral("INSERT INTO %1 (idnr, annr, mnr) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 1)")
                 .arg(QString::fromLatin1(t)));
    prompter.expectQuestion(QStringLiteral("ANALYSE: 1 Datensätze entfernen"), true).expectProtocol();
    // The result counts the models, not the four detail rows that go with model 1.
    EXPECT_EQ(removeOldAnalysen(QDate(2020, 1, 1)), 1);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(rows(QStringLiteral("SELECT annr FROM analyse ORDER BY annr")), (QStringList{"2", "3"}));
    for (const char *t : {"anki", "anpe", "angb", "anjy"})
        EXPECT_EQ(rows(QStringLiteral("SELECT annr FROM %1 ORDER BY annr").arg(QString::fromLatin1(t))),
                  (QStringList{"2", "3"}))
            << t;
    EXPECT_EQ(removeOldAnalysen(QDate(2020, 1, 1)), 0);
}

} // namespace
} // namespace kita::test
