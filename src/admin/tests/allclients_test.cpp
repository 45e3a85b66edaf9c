// The upkeep runs over the clients of the group: the holiday repair of autumn 2025 and
// the clean-up of every client.

#include "admin/allclients.h"
#include "data/boenv.h"
#include "data/systables.h"
#include "repairsfixture.h"
#include "users/usertables.h"

#include <QDir>

namespace kita::test {
namespace {

// Gives the tests one client in one group, so messages that count clients expect 1.
class AllClients : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // A fixed day keeps the distance to the dates in the test rows the same on every run. A
        // child who left on 31 July 2018 has been gone for more than seven years, one who left on
        // 31 July 2024 for less than two.
        ctx.setToday(QDate(2026, 3, 15));
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/gruppe/"));
        // The clean-up test looks for a log in tmp and for files in backup, so the folders are
        // made before the paths are set.
        for (const char *p : {"/tmp", "/backup", "/archiv"})
            QDir().mkpath(dir.path() + QString::fromLatin1(p));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ctx.setPath(Folder::Backup, dir.path() + QStringLiteral("/backup/"));
        ctx.setPath(Folder::DocArchive, dir.path() + QStringLiteral("/archiv/"));
        prompter.allowMessages(true);
        exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Nord', 'A')"));
        // The differing names show which column a text uses: the holiday question expects "Kita
        // Sonne" from einrichtng, the other texts "Sonne Nord" from name and name2.
        exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, einrichtng, name, name2, ort, parentnr) VALUES "
            "(1, 'K1', 'Kita Sonne', 'Sonne', 'Nord', 'Au', 0)"));
        exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 1)"));
        // The group number outlives a single test, so the old one is kept for TearDown to restore.
        m_group = boClientGroupNumber();
        setBoClientGroupNumber(1);
    }
    void TearDown() override
    {
        setBoClientGroupNumber(m_group);
        RepairsFixture::TearDown();
    }
    // A first half-year string from 1 September 2025 with the given days set (1-based).
    static QString days(const QList<QPair<int, QString>> &set)
    {
        // Day 1 is index 0, and each text overwrites as many points as it is long, so the length
        // stays 183 as long as the text fits. Day 57 is 27 October (30 days of September plus 27),
        // day 62 is 1 November and day 64 is 3 November.
        QString s(183, u'.');
        for (const auto &[day, text] : set)
            s.replace(day - 1, text.size(), text);
        return s;
    }
    qint64 m_group = 0;
};

TEST_F(AllClients, AutumnHolidaysMoveAWeekLaterOrAreReported)
{
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, name, vorname) VALUES (1, 'Frei', 'Anna'), (2, 'Voll', 'Ben'), "
        "(3, 'Anders', 'Cem')"));
    // Holiday letters from Monday 27 to Friday 31 October and marks on the weekend after; the
    // following week is empty, so the move has room.
    const QString free = days({{57, QStringLiteral("FFGHF")}, {62, QStringLiteral("XX")}});
    // Here the week from 3 November is already taken by "11111", so moving the two F days would
    // overwrite bookings.
    const QString full = days({{57, QStringLiteral("FF...")}, {64, QStringLiteral("11111")}});
    // Has entries in the same week but no holiday letters, so it must stay as it is.
    const QString other = days({{57, QStringLiteral("11111")}});
    // Row 4 repeats the movable string for 2024 and shows that only the year 2025 is repaired.
    exec(QStringLiteral("INSERT INTO kijas (idnr, refnr, art, jahr, hj1) VALUES (1, 1, 'B', 2025, ?), "
                        "(2, 2, 'B', 2025, ?), (3, 3, 'B', 2025, ?), (4, 1, 'B', 2024, ?)"),
         {Value(free), Value(full), Value(other), Value(free)});
    // The expected count is 1 although two strings hold holidays in that week. The child with the
    // collision appears in the closing message instead.
    prompter.expectQuestion(QStringLiteral("von 1 Kindern der Einrichtung Kita Sonne"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(repairFerienbuchungen2025(false));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The weekend between becomes free with the week; days from 8 November on stay.
    EXPECT_EQ(rows(QStringLiteral("SELECT hj1 FROM kijas WHERE idnr = 1")),
              QStringList{days({{64, QStringLiteral("FFGHF")}})});
    // The colliding string is unchanged too: without removeAll a collision is reported and nothing
    // of it is deleted.
    EXPECT_EQ(rows(QStringLiteral("SELECT hj1 FROM kijas WHERE idnr IN (2, 3, 4) ORDER BY idnr")),
              (QStringList{full, other, free}));
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("1 Ferienzeiträume korrigiert, 1 Kollisionen gemeldet."));

    // With removeAll the colliding week is cleared.
    prompter.expectQuestion(QStringLiteral("von 1 Kindern"), true);
    // This run works on what the first one left. Row 1 no longer has entries in days 57 to 63, so
    // the child with the collision is the one counted.
    prompter.expectProtocol();
    ASSERT_TRUE(repairFerienbuchungen2025(true));
    // Only the two F days are gone; the bookings from day 64 that caused the collision remain.
    EXPECT_EQ(rows(QStringLiteral("SELECT hj1 FROM kijas WHERE idnr = 2")),
              QStringList{days({{64, QStringLiteral("11111")}})});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(AllClients, CleanUpDeletesChildrenPastRetentionButKeepsTheSensitiveFieldsRule)
{
    // One child left eight years ago, one left two years ago (only its sensitive fields
    // would go, which this run does not do), one is still there.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, name, vorname, aufndat, austrdat, status, gesbesond) VALUES "
        "(1, 'Alt', 'Anna', '2015-09-01', '2018-07-31', '+', 'Asthma'), "
        "(2, 'Jung', 'Ben', '2020-09-01', '2024-07-31', '+', 'Asthma'), "
        "(3, 'Da', 'Cem', '2024-09-01', '', '+', '')"));
    // One row per child, to show that dependent rows go together with the deleted child and that
    // those of the others stay.
    exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr) VALUES (1, 1), (2, 2), (3, 3)"));
    prompter.expectQuestion(QStringLiteral("Daten aller Mandanten der Gruppe bereinigen"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(cleanAllData());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Ben keeps "Asthma", so his row must be neither deleted nor partly emptied. Cem, with no
    // leaving date, stays as well.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gesbesond FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("2|Asthma"), QStringLiteral("3|")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM belegung ORDER BY kindnr")),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    const QString log = text(dir.path() + QStringLiteral("/tmp/delete-del.htm"));
    EXPECT_TRUE(log.contains(QStringLiteral("<h2>Datenbereinigung für Sonne Nord</h2>")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Gesamtdatenbereinigung")));
    // The run must have left something in the backup folder; the test does not fix its name.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/backup")).isEmpty());
}

TEST_F(AllClients, NoChangesNothingAndOnlyTheAdministratorRuns)
{
    // The same dates as the child that the clean-up test sees deleted, so the row can survive here
    // only because the question is answered with no.
    exec(QStringLiteral("INSERT INTO kind (kindnr, name, aufndat, austrdat, status) VALUES "
                        "(1, 'Alt', '2015-09-01', '2018-07-31', '+')"));
    prompter.expectQuestion(QStringLiteral("Daten aller Mandanten der Gruppe bereinigen"), false);
    EXPECT_FALSE(cleanAllData());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), QStringList{QStringLiteral("1")});
    currentUser().ladminmode = false;
    // No question is queued for this call: the refusal has to come as a message, before the user
    // is asked anything.
    EXPECT_FALSE(repairFerienbuchungen2025(false));
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(AllClients, AmountSetsGoOnFromANewDateOnceForTheFeeTypesOfTheFilter)
{
    exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez) VALUES (1, 'Essensgeld'), (2, 'Betreuung'), "
                        "(3, 'Mittagessen')"));
    // Amounts are stored in ten-thousandths, so 450000 reads as 45.0000. Set 103 ends a month
    // before the date asked for and must get no successor, although "Mittagessen" fits the filter.
    // The numbers from 101 up leave those below 100 to the new rows.
    exec(QStringLiteral(
        "INSERT INTO bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag) VALUES "
        "(101, 1, '2019-09-01', '2020-03-31', 450000), (102, 2, '2019-09-01', '2020-03-31', 1000000), "
        "(103, 3, '2019-09-01', '2020-02-29', 300000)"));
    // Queues the question anew for each run, as each call asks again. EXPECT_TRUE is needed
    // because ASSERT_TRUE cannot be used in a function that returns a value.
    const auto run = [this](const QString &filter) {
        prompter.expectQuestion(QStringLiteral("am 31.03.2020 enden"), true);
        EXPECT_TRUE(createNewBartBetrSets(QDate(2020, 3, 31), QDate(2020, 7, 1), filter));
        return prompter.messages().last();
    };
    // "*essen*" also has to find "Essensgeld", so the filter ignores case; "Betreuung" does not
    // fit and gets nothing yet.
    EXPECT_EQ(run(QStringLiteral("*essen*")),
              QStringLiteral("1 Mandanten aktualisiert\n1 neue Betragssätze angelegt gesetzt"));
    // The new set takes over the old amount and has no end date.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bartnr, gueltigvon, gueltigbis, betrag FROM bartbetr WHERE idnr < 100")),
        QStringList{QStringLiteral("1|2020-07-01||45.0000")});
    // Again: the set from 1 July is there; without a filter the other fee type follows.
    EXPECT_EQ(run(QString()),
              QStringLiteral("1 Mandanten aktualisiert\n1 neue Betragssätze angelegt gesetzt"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bartnr FROM bartbetr WHERE gueltigvon = '2020-07-01' ORDER BY bartnr")),
        (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Both sets that end on 31 March now have a successor, so a further run adds none, yet the
    // client still counts as updated.
    EXPECT_EQ(run(QString()),
              QStringLiteral("1 Mandanten aktualisiert\n0 neue Betragssätze angelegt gesetzt"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(AllClients, BookingCategoriesAndAdmissionDatesOfTheWelfareOrganisation)
{
    // Child 1 has no aufnvdat and an anmdat after its admission; child 2 has consistent dates and
    // no booking, so it serves as the unchanged case.
    exec(
        QStringLiteral("INSERT INTO kind (kindnr, name, aufndat, aufnvdat, anmdat) VALUES "
                       "(1, 'Früh', '2025-09-01', '', '2025-10-01'), (2, 'Ohne', '2025-09-01', '2025-02-01', "
                       "'2025-03-01')"));
    // Booking 1 has no categories but five groups of times from 08:00 to 12:00, 20 hours in all.
    // Booking 2 has categories and no times.
    exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr, belvon, buzeitkat, zeitkat, zeiten) VALUES "
                        "(1, 1, '2025-08-15', 0, '', "
                        "'08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||'), "
                        "(2, 1, '2025-10-01', 5, '06', '')"));
    prompter.expectQuestion(QStringLiteral("Aufnahmedaten des Mandanten Sonne Nord"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(updateAllSelvaroM());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("1 Mandanten aktualisiert!"));
    // The empty categories are filled from the times, giving 04 and 3, while the existing 06 and 5
    // are kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, zeitkat, buzeitkat FROM belegung ORDER BY idnr")),
              (QStringList{QStringLiteral("1|04|3"), QStringLiteral("2|06|5")}));
    const QStringList kids =
        rows(QStringLiteral("SELECT kindnr, aufnvdat, aufndat, anmdat FROM kind ORDER BY kindnr"));
    // For child 1 the former admission date of 1 September moves into the empty aufnvdat. The
    // admission date becomes the start of the earliest booking, 15 August, and the later anmdat is
    // brought back to that day.
    EXPECT_EQ(kids, (QStringList{QStringLiteral("1|2025-09-01|2025-08-15|2025-08-15"),
                                 QStringLiteral("2|2025-02-01|2025-09-01|2025-03-01")}));
    // The run for the single client follows on data already adjusted and must change nothing. If
    // it shifted dates again, aufnvdat would lose the 1 September saved by the first run.
    prompter.expectQuestion(QStringLiteral("Aufnahmedaten des Mandanten Sonne Nord"), true);
    prompter.expectProtocol();
    ASSERT_TRUE(updateSelvaroM());
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, aufnvdat, aufndat, anmdat FROM kind ORDER BY kindnr")),
              kids);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
