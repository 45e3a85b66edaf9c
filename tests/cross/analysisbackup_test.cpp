// A backup and its restore keep a client's analyses: the actual-figures analysis built
// from the facility's data and a model over it come back row for row, and the model loads
// with every change.
#include "admin/tests/backuptestfixture.h"
#include "analysis/analyseabrechnung.h"

namespace kita::test {
namespace {

// The tables that are compared, emptied and compared again around the restore.
const char *const kAnalysisTables[] = {"analyse", "anki", "anpe", "angb", "anjy"};

class AnalysisBackup : public BackupTest
{
protected:
    QStringList rows(const char *table)
    {
        // Sorted by the first column, since SQL promises no row order without ORDER BY and the
        // lists are compared position by position.
        return queryRows(db(), QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(table) +
                                   QStringLiteral(" ORDER BY 1"));
    }
};

// Runs in stages that build on each other: save the actual-figures analysis, write a model over
// it, note the rows, back up, empty the tables, restore, then compare both the raw rows and what a
// fresh engine loads.
TEST_F(AnalysisBackup, ABackupAndItsRestoreKeepTheAnalysesOfTheClient)
{
    // An actual-figures analysis with a child of every text form and two staff rows, and
    // a model that removes, changes and adds.
    boanalyseabrechnung e;
    e.nabrjahr = 2024;
    // The staff member of the staff rows; restoring maps the rows through the addresses.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, mitarb, mnr) VALUES "
                                 "(7, 'Clement', 'Clara', 1, 1)")));
    const qint64 ist = e.createleeranalyse(2024, QStringLiteral("B"));
    ASSERT_GT(ist, 0) << e.cerror.toStdString();
    AnalysisChildLine a;
    a.kindnr = 11;
    a.name = QStringLiteral("Adler Anna");
    // This child's texts have 12 places with only the second and third filled. zeit takes two
    // digits a place, so its 24 digits put "03" in those same two places.
    a.gew = QStringLiteral(" AA         ");
    a.zeit = QStringLiteral("000303000000000000000000");
    a.foerd = QStringLiteral(" JJ         ");
    a.ber = QStringLiteral("011000000000");
    a.monpar = QStringLiteral("0110000000000");
    // Starts as a copy, so ber and monpar stay those of the first child; the texts set below are
    // its own.
    AnalysisChildLine b = a;
    b.kindnr = 12;
    b.name = QStringLiteral("Berg Bruno");
    b.gew = QStringLiteral("GGGGGGGGGGGGG");
    // 26 digits, that is 13 places: eleven times "04", then "05" and "06". Together with gew this
    // covers the longer form beside the 12-place one above.
    b.zeit = QStringLiteral("04040404040404040404040506");
    b.foerd = QString(12, u'J');
    b.ferientage = 20;
    b.vorkurs = true;
    e.akibu = {a, b};
    // Set by hand beside the list; the two must agree.
    e.nkindercount = 2;
    AnalysisStaffLine p;
    p.persnr = 7;
    p.mabid = 1;
    p.name = QStringLiteral("Clement Clara");
    p.quali = QStringLiteral("FFFFFF      ");
    p.hours.fill(39);
    // One staff line carries both regular and additional hours. After loading they appear as two
    // rows, the second with 7.5 at this same index.
    p.zkHours[3] = 7.5;
    e.apersonal = {p};
    // The steps run in this order and stop at the first that fails, whose error text is then
    // printed.
    ASSERT_TRUE(e.savebuchungsdaten(ist) && e.savepersonaldaten(ist) && e.getbeitragskalkulation(ist))
        << e.cerror.toStdString();
    const qint64 model = e.createanalyse(QStringLiteral("A"));
    ASSERT_GT(model, 0);
    boanalyseabrechnung m;
    m.nabrjahr = 2024;
    // Another engine opens the model, which has no fee table of its own yet.
    ASSERT_TRUE(m.loadanalyse(model, ist));
    ASSERT_EQ(m.nkindercount, 2);
    // Each change made here is looked up again at the end under the same index, so the checks also
    // rely on the children and staff loading in the order they were written.
    m.akibu[0].status = QStringLiteral("D");
    m.akibu[1].status = QStringLiteral("A");
    m.akibu[1].zeit = QString(24, u'0');
    m.apersonal[0].status = QStringLiteral("D");
    m.asollas[1] = 9.5;
    m.oangb.akibei[3][2] = Money::fromWhole(250);
    ASSERT_TRUE(m.writeanalyse(model)) << m.cerror.toStdString();

    std::map<QString, QStringList> before;
    for (const char *t : kAnalysisTables) {
        before[QString::fromLatin1(t)] = rows(t);
        // An empty table would compare equal even if the restore brought nothing back.
        EXPECT_FALSE(before[QString::fromLatin1(t)].isEmpty()) << t;
    }
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup backup;
    ASSERT_TRUE(backup.backupactivemandant(dest, true));
    // With the rows gone, only the restore can supply them. The address of the staff member stays,
    // as the staff rows are mapped through it.
    for (const char *t : kAnalysisTables)
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t)));

    // Registered ahead of the call, because the question comes up while restore runs.
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(dest + u'/' + backup.cbackupfilename));
    for (const char *t : kAnalysisTables)
        EXPECT_EQ(rows(t), before[QString::fromLatin1(t)]) << t;

    // A new engine, so the values checked come from the database and not from what e or m still
    // hold in memory.
    boanalyseabrechnung l;
    l.nabrjahr = 2024;
    ASSERT_TRUE(l.loadanalyse(model, ist));
    EXPECT_EQ(l.nkindercount, 2);
    EXPECT_EQ(l.akibu[0].status, u"D");
    EXPECT_EQ(l.akibu[1].status, u"A");
    EXPECT_EQ(l.akibu[1].zeit, QString(24, u'0'));
    EXPECT_DOUBLE_EQ(l.asollas[1], 9.5);
    EXPECT_EQ(l.oangb.akibei[3][2], Money::fromWhole(250));
    ASSERT_EQ(l.apersonal.size(), 2) << "the regular and the additional-staff row";
    EXPECT_EQ(l.apersonal[0].status, u"D");
    // The additional-staff row is marked by Z in the fourth place, index 3, where its hours stand.
    EXPECT_EQ(l.apersonal[1].quali, QStringLiteral("   Z        "));
    EXPECT_EQ(l.apersonal[1].hours[3], 7.5);
}

// The facility's record, budget lines, deficit agreements and payroll tables.
const char *const kFacilityTables[] = {"einricht", "haushalt", "einrdv", "personal", "persma", "persub"};

// Adds filled facility and payroll tables to the fixture, with two snapshots of them: before holds
// the state that is backed up, changed the state the restore meets.
class FacilityBackup : public AnalysisBackup
{
protected:
    void SetUp() override
    {
        AnalysisBackup::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // inserts would run on a fixture that is not set up.
        if (HasFatalFailure())
            return;
        // Amounts in 1/10000 units, as the program stores them.
        const char *const fill[] = {
            "INSERT INTO main.einricht (idnr, edvnr, agnr, name1, ort, apname, apemail, mnr) VALUES "
            "(1, 4711, '091620001234', 'Kita Sonnenschein', 'Würzburg', 'Ölmann', 'a@b.de', 1)",
            "INSERT INTO main.haushalt (idnr, jahr, typ, ce2, ce5, ca12, ca21, mnr) VALUES "
            "(1, 2024, 'H', 15002500, 820000000, 91005000, 120000, 1), "
            "(2, 2024, 'I', 0, 10000, 20000, 30000, 1), (3, 2025, 'H', 100, 900000000, 98000000, 0, 1)",
            "INSERT INTO main.einrdv (idnr, gueltigvon, gueltigbis, einheit, betrag, mnr) VALUES "
            "(1, '2023-01-01', '2024-12-31', 'P', 800000, 1), (2, '2025-01-01', '', 'E', 120005000, 1)",
            "INSERT INTO main.personal (persnr, name, vorname, gebdatum, eintrdat, austrdat, vertpersnr, "
            "wv1dat, wv1grund, wv5dat, wv5grund, mnr) VALUES "
            "(80412, 'Clement', 'Clara', '1980-05-17', '2019-09-01', '', 0, '2025-08-31', '400', '', "
            "'', 1), (80413, 'Dörr', 'Doris', '1991-11-02', '2024-01-15', '2024-12-31', 80412, '', '', "
            "'2024-06-30', '139', 1)",
            "INSERT INTO main.persma (idnr, persnr, jahr, monat, arbzeit, bergru, tarifgru, tarifstufe, bpk, "
            "bpkhoch, mnr) VALUES (1, 80412, 2024, 9, 390000, 'ERZ', 'S8a', '4', 43210900, 44000000, 1), "
            "(2, 80412, 2024, 10, 395000, 'ERZ', 'S8a', '4', 43210900, 44000000, 1), "
            "(3, 80413, 2024, 9, 192500, 'KIN', 'S4', '2', 18000000, 18505000, 1)",
            "INSERT INTO main.persub (idnr, persnr, ubrbeg, ubrend, grund, mnr) VALUES "
            "(1, 80413, '2024-03-01', '', '02', 1), (2, 80412, '2023-01-01', '2023-06-30', '04', 1)",
        };
        // The texts contain umlauts, hence fromUtf8. As for the amounts, ce2 = 15002500 stands for
        // 1500.25.
        for (const char *q : fill)
            ASSERT_TRUE(db().exec(QString::fromUtf8(q))) << q << db().lastError().toStdString();
        // Taken once all rows are in, as the state a full restore has to reproduce.
        for (const char *t : kFacilityTables)
            before[QString::fromLatin1(t)] = rows(t);
    }

    // A backup of the client, after which the facility's rows are changed: a row
    // gone, a row changed and a row added in every table.
    QString backupAndChange()
    {
        const QString dest = dir.path() + QStringLiteral("/ziel");
        QDir().mkpath(dest);
        xbackup backup;
        // EXPECT rather than ASSERT, because gtest's fatal checks can only return from void
        // functions and this one returns the path.
        EXPECT_TRUE(backup.backupactivemandant(dest, true));
        // einricht and persub end up empty, einrdv loses a row, and haushalt, personal and persma
        // each lose one and gain one. The new person 90001 is inserted after the UPDATE of
        // austrdat, so that date does not reach the new row.
        for (const char *q :
             {"DELETE FROM main.einricht", "DELETE FROM main.haushalt WHERE idnr = 2",
              "UPDATE main.haushalt SET ce5 = 1 WHERE idnr = 1",
              "INSERT INTO main.haushalt (idnr, jahr, "
              "typ, mnr) VALUES (9, 2026, 'H', 1)",
              "DELETE FROM main.einrdv WHERE idnr = 1", "UPDATE main.personal SET austrdat = '2025-01-31'",
              "DELETE FROM main.personal WHERE persnr = 80413",
              "INSERT INTO main.personal (persnr, name, mnr) VALUES (90001, 'Neu', 1)",
              "DELETE FROM main.persma WHERE idnr = 3",
              "INSERT INTO main.persma (idnr, persnr, jahr, monat, mnr) VALUES (9, 90001, 2025, 1, 1)",
              "DELETE FROM main.persub"})
            EXPECT_TRUE(db().exec(QString::fromLatin1(q))) << q;
        changed.clear();
        for (const char *t : kFacilityTables)
            changed[QString::fromLatin1(t)] = rows(t);
        // The backup chooses the file name itself, so it is read from the object after the run.
        return dest + u'/' + backup.cbackupfilename;
    }

    // Answers the confirmation and restores with a new xrestore; the result is returned so that
    // the test can stop on a failure.
    bool restore(const QString &set)
    {
        prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        xrestore r;
        assignAll(r, 1);
        return r.restore(set);
    }

    std::map<QString, QStringList> before, changed;
};

TEST_F(FacilityBackup, ABackupAndItsRestoreBringBackTheFacilityAndPayrollRows)
{
    const QString set = backupAndChange();
    // The archive is looked into first, so a file the backup left out shows up as such and not
    // merely as a row difference after the restore.
    xzip z;
    const QString x = dir.path() + QStringLiteral("/x");
    ASSERT_TRUE(z.unzip(set, x));
    for (const char *f :
         {"einricht.xml", "haushalt.xml", "einrdv.xml", "personal.xml", "persma.xml", "persub.xml"})
        EXPECT_TRUE(QFileInfo::exists(x + u'/' + QString::fromLatin1(f))) << f;

    ASSERT_TRUE(restore(set));
    for (const char *t : kFacilityTables) {
        // Guards the comparison below: two empty lists would be equal too.
        EXPECT_FALSE(before[QString::fromLatin1(t)].isEmpty()) << t;
        EXPECT_EQ(rows(t), before[QString::fromLatin1(t)]) << t;
    }
}

TEST_F(FacilityBackup, AnOlderSetWithoutTheFacilityTablesRestoresAndLeavesTheirRows)
{
    const QString set = backupAndChange();
    // The set as an older program wrote it: without the facility's files.
    int err = 0;
    // Without ZIP_CREATE among the flags, a missing archive gives a null handle instead of a new
    // one.
    zip_t *za = zip_open(QFile::encodeName(set).constData(), 0, &err);
    ASSERT_TRUE(za);
    for (const char *f :
         {"einricht.xml", "haushalt.xml", "einrdv.xml", "personal.xml", "persma.xml", "persub.xml"}) {
        // Gives -1 when the name is not found; upper and lower case are treated alike.
        const zip_int64_t i = zip_name_locate(za, f, ZIP_FL_NOCASE);
        ASSERT_GE(i, 0) << f;
        // Only marks the entry. The archive on disk is rewritten by zip_close, which therefore has
        // to succeed before the restore reads the set.
        ASSERT_EQ(zip_delete(za, zip_uint64_t(i)), 0) << f;
    }
    ASSERT_EQ(zip_close(za), 0);
    // Leaves analyse with a single row that the set does not contain, as a marker to show whether
    // the restore touched this table.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.analyse")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.analyse (annr, kitajahr, name, mnr) VALUES (5, 2024, 'Nach der Sicherung', 1)")));

    ASSERT_TRUE(restore(set));
    // Compared with changed, not before: a table without a file in the set must keep the rows it
    // had when the restore began.
    for (const char *t : kFacilityTables)
        EXPECT_EQ(rows(t), changed[QString::fromLatin1(t)]) << t;
    // The marker row is gone, which shows that the restore did work on the remaining tables and
    // did not just skip everything.
    EXPECT_TRUE(rows("analyse").isEmpty()) << "the rest of the set is restored";
}

} // namespace
} // namespace kita::test
