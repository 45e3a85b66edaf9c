// The administrator's runs that cut a client's periods at a date and move its dates by a
// year: what goes, what moves, and that a "Nein" or a failure halfway changes nothing.

#include "admin/cutperiods.h"
#include "admin/dateshift.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDir>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Runs the period cuts and the date shifts on a SQLite client and compares table rows before and
// after. A test seeds its rows, scripts the question, protocol and messages it expects, and only
// then starts the run, since the prompter answers during it. rows() returns each row as one text
// with its columns joined by "|", an empty column leaving nothing between the bars. Failures are
// provoked inside SQLite, by a trigger or an authorizer, so the runs themselves need no test hook.
class UpkeepRuns : public ClientFixture
{
protected:
    UpkeepRuns() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        // The backup set is looked for in the "backup" directory below this folder, so it must be
        // set before a cut runs.
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/gruppe/"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        // The flag is kept so that TearDown() can put it back, also after the test that lowers it
        // itself.
        m_admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        currentUser().ladminmode = m_admin;
        ClientFixture::TearDown();
    }
    // A failed assertion leaves only this helper: the test is marked as failed but goes on with
    // its next statement.
    void exec(const QString &sql, const Params &p = {})
    {
        ASSERT_TRUE(db().exec(sql, p)) << db().lastError().toStdString() << ' ' << sql.toStdString();
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    // The question, the backup's note and the protocol of a run that goes through.
    void expectRun(const QString &question)
    {
        prompter.expectQuestion(question, true);
        prompter.expectProtocol();
    }
    // The rows are laid around a cut at 2025-09-01: some end before it, some run across it and
    // some begin or end exactly on it.
    void fixturePeriods()
    {
        // An empty belbis means the period is still running. Row 2 ends on the last day before the
        // cut and row 3 begins on the day of the cut.
        exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr, belvon, belbis, mnr) VALUES "
                            "(1, 1, '2024-01-01', '', 1), (2, 1, '2023-09-01', '2025-08-31', 1), "
                            "(3, 2, '2025-09-01', '2025-12-31', 1)"));
        // The two end dates are one day apart, which pins down the boundary of the cut.
        exec(QStringLiteral(
            "INSERT INTO gruki (gknr, kindnr, grunr, gkvon, gkbis, mnr) VALUES "
            "(1, 1, 1, '2024-09-01', '2025-08-31', 1), (2, 2, 1, '2024-09-01', '2025-09-01', 1)"));
        // A running agreement with July to September, an ended one with July.
        exec(QStringLiteral(
            "INSERT INTO bbeleg (bgnr, kindnr, btyp, bvnr, bjahr, bmonat, gueltigvon, gueltigbis, "
            "mnr) VALUES (10, 1, 'V', 0, 0, 0, '2024-09-01', '', 1), "
            "(11, 1, 'B', 10, 2025, 7, '2025-07-01', '2025-07-31', 1), "
            "(12, 1, 'B', 10, 2025, 8, '2025-08-01', '2025-08-31', 1), "
            "(13, 1, 'B', 10, 2025, 9, '2025-09-01', '2025-09-30', 1), "
            "(20, 2, 'V', 0, 0, 0, '2024-09-01', '2025-07-31', 1), "
            "(21, 2, 'B', 20, 2025, 7, '2025-07-01', '2025-07-31', 1)"));
        // parentnr holds the bgnr of the agreement or voucher a position belongs to: positions 1,
        // 2 and 3 hang on vouchers 11, 13 and 21, position 4 on agreement 20 itself.
        exec(
            QStringLiteral("INSERT INTO bpos (bpnr, parentnr, ptyp, lfdnr, mnr) VALUES "
                           "(1, 11, 'B', 1, 1), (2, 13, 'B', 1, 1), (3, 21, 'B', 1, 1), (4, 20, 'V', 1, 1)"));
    }
    bool m_admin = false;
};

TEST_F(UpkeepRuns, CuttingTheChildrensPeriodsAtADate)
{
    fixturePeriods();
    expectRun(QStringLiteral("Wollen Sie wirklich die Beitragsvereinbarungen"));
    ASSERT_TRUE(clearBuchungen(QDate(2025, 9, 1)));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Row 1 has no end, so it stays and its start moves from 2024-01-01 to the cut. Row 2 is gone,
    // and row 3 keeps its dates because it begins on the day.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, belvon, belbis FROM belegung ORDER BY idnr")),
              (QStringList{QStringLiteral("1|2025-09-01|"), QStringLiteral("3|2025-09-01|2025-12-31")}));
    // Ended the day before: gone; ending on the date: stays and begins at it.
    EXPECT_EQ(rows(QStringLiteral("SELECT gknr, gkvon, gkbis FROM gruki ORDER BY gknr")),
              QStringList{QStringLiteral("2|2025-09-01|2025-09-01")});
    // The running agreement keeps September and begins at the date; the ended one is gone
    // with its voucher and their positions.
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, btyp, gueltigvon FROM bbeleg ORDER BY bgnr")),
              (QStringList{QStringLiteral("10|V|2025-09-01"), QStringLiteral("13|B|2025-09-01")}));
    // Only voucher 13 is left with a position. Positions 1, 3 and 4 go with 11, 21 and 20, so none
    // is left without its parent.
    EXPECT_EQ(rows(QStringLiteral("SELECT bpnr FROM bpos ORDER BY bpnr")), QStringList{QStringLiteral("2")});
    // The set written first holds the client as it was.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/gruppe/backup")).entryList(QDir::Files).isEmpty());
}

// Both refusals work on the same seeded rows, one after the other, so the state taken at the start
// has to hold after each of them.
TEST_F(UpkeepRuns, NoAndAFailureHalfwayChangeNothing)
{
    fixturePeriods();
    const QStringList before =
        rows(QStringLiteral("SELECT idnr, belvon, belbis FROM belegung ORDER BY idnr")) +
        rows(QStringLiteral("SELECT bgnr, gueltigvon FROM bbeleg ORDER BY bgnr"));
    prompter.expectQuestion(QStringLiteral("Wollen Sie wirklich"), false);
    EXPECT_FALSE(clearBuchungen(QDate(2025, 9, 1)));
    // The group assignments come last: their refusal undoes the agreements and bookings.
    exec(QStringLiteral(
        "CREATE TRIGGER nogruki BEFORE DELETE ON gruki BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    // This time the answer is yes, so the run gets as far as the refused delete. The trigger fires
    // per deleted row; assignment 1, which ended on 2025-08-31, is the one that sets it off.
    prompter.expectQuestion(QStringLiteral("Wollen Sie wirklich"), true);
    prompter.expectProtocol();
    prompter.expectMessage(QStringLiteral("Gruppenzuordnungen: "));
    EXPECT_FALSE(clearBuchungen(QDate(2025, 9, 1)));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, belvon, belbis FROM belegung ORDER BY idnr")) +
                  rows(QStringLiteral("SELECT bgnr, gueltigvon FROM bbeleg ORDER BY bgnr")),
              before);
    // All four seeded positions are still there, so the deletes that ran before the refusal were
    // rolled back with the rest.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bpos")), QStringList{QStringLiteral("4")});
}

// The statement that reads an agreement's monthly vouchers ("SELECT bgnr, bjahr, ...") is
// refused; every other statement runs.
int refuseTheVoucherRead(void *last, int action, const char *table, const char *column, const char *,
                         const char *)
{
    // The pointer leads to the test's own QByteArray, which carries the last column read from
    // bbeleg from one callback to the next.
    auto *previous = static_cast<QByteArray *>(last);
    // SQLite reports a SELECT before its columns. Clearing here keeps the last column of one
    // statement from pairing up with the first of the next.
    if (action == SQLITE_SELECT) {
        previous->clear();
    } else if (action == SQLITE_READ && table && column && qstrcmp(table, "bbeleg") == 0) {
        // The comparison must come before the column is stored. "bgnr" followed by "bjahr"
        // matches; the test's own "SELECT bgnr, btyp, ..." reads "btyp" next and passes.
        const bool voucherRead = *previous == "bgnr" && qstrcmp(column, "bjahr") == 0;
        *previous = column;
        // Denying a column makes SQLite reject the whole statement when it is prepared, so the
        // read fails instead of returning no rows.
        if (voucherRead)
            return SQLITE_DENY;
    }
    return SQLITE_OK;
}

// An agreement whose vouchers cannot be read is neither deleted nor moved: the cut fails
// naming it, and nothing is changed.
TEST_F(UpkeepRuns, AFailedVoucherReadFailsTheCutNamingTheAgreement)
{
    fixturePeriods();
    // Agreements, positions and bookings are taken together, because a cut that went on after the
    // failed read could change any of the three.
    const auto state = [this] {
        return rows(QStringLiteral("SELECT bgnr, btyp, gueltigvon FROM bbeleg ORDER BY bgnr")) +
               rows(QStringLiteral("SELECT bpnr FROM bpos ORDER BY bpnr")) +
               rows(QStringLiteral("SELECT idnr, belvon FROM belegung ORDER BY idnr"));
    };
    const QStringList before = state();
    // It must outlive the authorizer, which is given its address below.
    QByteArray previous;
    sqlite3 *handle = session.sqlite().handle();
    prompter.expectQuestion(QStringLiteral("Wollen Sie wirklich"), true);
    prompter.expectProtocol();
    // Agreement 10 is the running one of fixturePeriods(), with the vouchers 11 to 13, so its
    // number has to appear in the message.
    prompter.expectMessage(
        QStringLiteral("Die Monatsbelege der Beitragsvereinbarung 10 konnten nicht gelesen "
                       "werden"));
    sqlite3_set_authorizer(handle, refuseTheVoucherRead, &previous);
    const bool cut = clearBuchungen(QDate(2025, 9, 1));
    // The authorizer is taken off before anything is checked, so that state() reads without it.
    // The result waits in a variable until then.
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(state(), before);
}

// An empty end means two things here: an appointment without one lasts a single day, an employment
// without one is still running.
TEST_F(UpkeepRuns, CuttingTheStaffPeriodsDeletesAOneDayAppointmentBefore)
{
    exec(
        QStringLiteral("INSERT INTO termin (termid, beginndat, enddat, mnr) VALUES (1, '2025-08-15', '', 1), "
                       "(2, '2025-08-15', '2025-09-10', 1), (3, '2025-09-02', '', 1)"));
    exec(QStringLiteral("INSERT INTO anstell (idnr, adrnr, beginndat, enddat, mnr) VALUES "
                        "(1, 1, '2020-01-01', '', 1), (2, 1, '2019-01-01', '2019-12-31', 1)"));
    expectRun(QStringLiteral("Wollen Sie wirklich die Anstellungen"));
    ASSERT_TRUE(clearAnstellungen(QDate(2025, 9, 1)));
    // Appointment 1 lay wholly on 2025-08-15 and goes. Appointment 2 reaches across the cut and
    // now begins at it, and 3 lies after it and stays as it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT termid, beginndat, enddat FROM termin ORDER BY termid")),
              (QStringList{QStringLiteral("2|2025-09-01|2025-09-10"), QStringLiteral("3|2025-09-02|")}));
    // Employment 1 has no end, so its start moves from 2020-01-01 to the cut; 2 ended in 2019 and
    // is deleted.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, beginndat FROM anstell ORDER BY idnr")),
              QStringList{QStringLiteral("1|2025-09-01")});
}

TEST_F(UpkeepRuns, DatesMoveByAYearAndBack)
{
    // The dates cover a leap day, empty values and the last day of a year.
    exec(QStringLiteral(
        "INSERT INTO kind (kindnr, kindid, name, gebdatum, aufndat, austrdat, mnr) VALUES "
        "(1, 1, 'A', '2020-02-29', '2023-09-01', '', 1), (2, 2, 'B', '', '2024-12-31', '', 1)"));
    // The voucher holds its year twice, as a number and in its dates, and both have to move
    // together.
    exec(QStringLiteral(
        "INSERT INTO bbeleg (bgnr, kindnr, btyp, bvnr, bjahr, bmonat, gueltigvon, gueltigbis, mnr) "
        "VALUES (1, 1, 'B', 0, 2024, 12, '2024-12-01', '2024-12-31', 1), "
        "(2, 1, 'V', 0, 0, 0, '2024-09-01', '', 1)"));
    expectRun(QStringLiteral("Wollen Sie wirklich alle Datumswerte um ein Jahr erhöhen?"));
    ASSERT_TRUE(datumpluseinJahr());
    // 2021 has no 29 February, so 2020-02-29 becomes 2021-02-28. Empty dates stay empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gebdatum, aufndat, austrdat FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|2021-02-28|2024-09-01|"), QStringLiteral("2||2025-12-31|")}));
    // December 2024 becomes December 2025; its month stays, a year number 0 stays 0.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bgnr, bjahr, bmonat, gueltigvon, gueltigbis FROM bbeleg ORDER BY bgnr")),
        (QStringList{QStringLiteral("1|2025|12|2025-12-01|2025-12-31"),
                     QStringLiteral("2|0|0|2025-09-01|")}));
    // The second run starts from the shifted rows, so 2021-02-28 goes back to 2020-02-28 and the
    // leap day is not regained.
    expectRun(QStringLiteral("Wollen Sie wirklich alle Datumswerte um ein Jahr verringern?"));
    ASSERT_TRUE(datumminuseinJahr());
    // Back where they were, but for the 29 February.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gebdatum, aufndat FROM kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|2020-02-28|2023-09-01"), QStringLiteral("2||2024-12-31")}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Only a message is scripted and no question, since the run has to stop before it asks anything.
TEST_F(UpkeepRuns, OnlyTheAdministratorMayRunThem)
{
    currentUser().ladminmode = false;
    prompter.expectMessage(QStringLiteral("nur dem Administrator"));
    EXPECT_FALSE(datummabminuseinJahr());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
