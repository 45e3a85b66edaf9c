// The administrator's conversions over all clients: each client is asked for, backed up
// and converted once; a second run changes nothing.

#include "admin/conversioncommands.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDir>

namespace kita::test {
namespace {

// Runs the conversions on a database with one client and checks both the converted rows and what
// the administrator is told. Each test seeds rows in the old form, queues the question for the
// client, calls one conversion and reads the tables back. The conversions look at the
// administrator flag of the shared current user, so the fixture sets it and restores it
// afterwards. Messages are allowed without being announced and are compared through the last one
// recorded.
class ConversionCommands : public ClientFixture
{
protected:
    ConversionCommands()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // The backup set is written below this folder, in gruppe/backup, where the first test
        // looks for it.
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/gruppe/"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        // The user object outlives the test, so its flag is kept and put back in TearDown;
        // otherwise later tests would run as administrator.
        m_admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
        prompter.allowMessages(true);
        // Row 1 supplies the client's name and place in the questions, "Kita Sonnenschein, Au".
        // Row 2 hangs below it through parentnr and is not asked about as a client of its own.
        exec(QStringLiteral("INSERT INTO sys.sysman (mannr, name, name2, ort, parentnr) VALUES "
                            "(1, 'Kita', 'Sonnenschein', 'Au', 0), (2, 'Bereich', 'Krippe', 'Au', 1)"));
    }
    void TearDown() override
    {
        currentUser().ladminmode = m_admin;
        ClientFixture::TearDown();
    }
    void exec(const QString &sql)
    {
        ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << ' ' << sql.toStdString();
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    bool m_admin = false;
};

TEST_F(ConversionCommands, FeeDataOfEveryClientOnceAndAgainWithoutChange)
{
    exec(QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, beitrzahl) VALUES (1, 1, 10, 1)"));
    exec(QStringLiteral("INSERT INTO adressen (adrnr) VALUES (10)"));
    // The sixth fee slot holds free text, Ausflug, beside the numbered fee type 4 in the first
    // slot, so both ways of naming a fee are converted.
    exec(QStringLiteral("INSERT INTO kindbetr (idnr, kindnr, bsmanr, bartnr1, beitrart6, beitrag6) VALUES "
                        "(1, 1, 3, 4, 'Ausflug', 50000)"));
    exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, bartnr1) VALUES (3, 'Monat', 4)"));
    const QString question = QStringLiteral("Beitragsdaten des Mandanten Kita Sonnenschein, Au");
    prompter.expectQuestion(question, true);
    prompter.expectProtocol();
    ASSERT_TRUE(convertAllToVersion5());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(
        prompter.messages().last().startsWith(QStringLiteral("1 Mandanten in die Version 5 konvertiert.\n"
                                                             "Verarbeitungszeit: 0 Minuten und ")))
        << prompter.messages().last().toStdString();
    // Kept from the first run as the measure for the second; the generated numbers are compared
    // with themselves and never written into the test.
    const QStringList agreements = rows(QStringLiteral("SELECT bgnr, kindnr, bznr FROM bbeleg"));
    const QStringList positions = rows(QStringLiteral("SELECT parentnr, lfdnr, bartnr, text FROM bpos"));
    // The conversion creates this fee type, so its number is looked up by name.
    const QString variable = QStringLiteral("(SELECT bartnr FROM beitrart WHERE bez = 'Variable Gebühr 1')");
    EXPECT_EQ(agreements.size(), 1);
    // The free text slot became position 2 of the agreement and kept its text.
    EXPECT_EQ(rows(QStringLiteral("SELECT lfdnr, text FROM bpos WHERE bartnr = ") + variable),
              QStringList{QStringLiteral("2|Ausflug")});
    // The old template moves over with its number 3 and its name.
    EXPECT_EQ(rows(QStringLiteral("SELECT bsmanr, bez FROM bvorlage")),
              QStringList{QStringLiteral("3|Monat")});
    // A backup set was written before the change.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/gruppe/backup")).isEmpty());

    // An already converted client is asked about again, so question and protocol are queued a
    // second time.
    prompter.expectQuestion(question, true);
    prompter.expectProtocol();
    ASSERT_TRUE(convertAllToVersion5());
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, kindnr, bznr FROM bbeleg")), agreements);
    EXPECT_EQ(rows(QStringLiteral("SELECT parentnr, lfdnr, bartnr, text FROM bpos")), positions);
    // A repeated run that added its fee types anew would give more than 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM beitrart")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bvorlage")), QStringList{QStringLiteral("1")});
}

TEST_F(ConversionCommands, NoOnTheQuestionLeavesTheClientAndOnlyTheAdministratorRuns)
{
    // A child with a group gives the conversion something to do, so the empty gruki below is due
    // to the No.
    exec(QStringLiteral("INSERT INTO kind (kindnr, grunr) VALUES (1, 3)"));
    prompter.expectQuestion(QStringLiteral("Gruppenzuordnungen des Mandanten Kita Sonnenschein"), false);
    // With no client converted the result is false, yet the closing message still appears and
    // counts 0. No protocol is queued, since none comes.
    EXPECT_FALSE(convertAllToVersion6());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gruki")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(
        prompter.messages().last().startsWith(QStringLiteral("0 Mandanten in die Version 6 konvertiert.\n")));
    // Without the flag the function refuses before it asks anything: no question is queued here,
    // and satisfied() would show one that came.
    currentUser().ladminmode = false;
    EXPECT_FALSE(convertDunvelToVersion5());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ConversionCommands, TimeClassesFollowTheWeekTimes)
{
    // Four hours a day on five days: 20 hours a week, class "04"; 2:30 a day: class "02".
    exec(QStringLiteral(
        "INSERT INTO belegung (idnr, kindnr, zeitkat, zeiten) VALUES "
        "(1, 1, '02', '08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||'), "
        "(2, 1, '02', '08:00|10:30||#08:00|10:30||#08:00|10:30||#08:00|10:30||#08:00|10:30||'), "
        "(3, 1, '05', '')"));
    // Days are separated by # and each holds a start and an end, so row 2 gives 5 times 2:30, or
    // 12:30 hours a week. Row 3 has a class but no times.
    prompter.expectQuestion(QStringLiteral("Zeitklassen der Belegungen des Mandanten Kita Sonnenschein"),
                            true);
    prompter.expectProtocol();
    ASSERT_TRUE(updatebelegungen());
    // The count covers every booking, including row 2, whose class was 02 before and stays so.
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("3 Belegungen aktualisiert!"));
    // Row 3 loses its class 05, because without times there is nothing to derive one from.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, zeitkat FROM belegung ORDER BY idnr")),
              (QStringList{QStringLiteral("1|04"), QStringLiteral("2|02"), QStringLiteral("3|")}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ConversionCommands, OneContractPerChildWithoutAContract)
{
    // Child 1 has no contract and must get one; child 2 has left but already holds contract 50,
    // which must stay the only one.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, aufndat, austrdat, status) VALUES (1, '2024-09-01', '', '+'), "
        "(2, '2023-09-01', '2025-07-31', '-')"));
    exec(QStringLiteral("INSERT INTO vertrag (vgnr, kindnr, vertragvon) VALUES (50, 2, '2023-09-01')"));
    exec(QStringLiteral("INSERT INTO portal (ponr, kindnr) VALUES (1, 1)"));
    // The second run is asked and logged like the first and also returns true, but must add no
    // contract.
    for (int run = 0; run < 2; ++run) {
        prompter.expectQuestion(QStringLiteral("noch keinen Vertrag hat"), true);
        prompter.expectProtocol();
        ASSERT_TRUE(createVertragsEbene());
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The new contract takes its start from the child's admission and its status from the child.
    // Contract 50 keeps its empty status, although child 2 has a minus.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, vertragvon, status FROM vertrag ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|2024-09-01|+"), QStringLiteral("2|2023-09-01|")}));
    // The portal row of child 1 was seeded without a contract; it must now point to the new one,
    // whose number is looked up because it is generated.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM portal WHERE vgnr = (SELECT vgnr FROM vertrag WHERE "
                                  "kindnr = 1)")),
              QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace kita::test
