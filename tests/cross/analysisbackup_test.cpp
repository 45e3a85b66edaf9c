// A backup and its restore keep a client's analyses: the actual-figures analysis built
// from the facility's data and a model over it come back row for row, and the model loads
// with every change.
#include "admin/tests/backuptestfixture.h"
#include "analysis/analyseabrechnung.h"

namespace kita::test {
namespace {

const char *const kAnalysisTables[] = {"analyse", "anki", "anpe", "angb", "anjy"};

class AnalysisBackup : public BackupTest
{
protected:
    QStringList rows(const char *table)
    {
        return queryRows(db(), QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(table) +
                                   QStringLiteral(" ORDER BY 1"));
    }
};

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
    a.gew = QStringLiteral(" AA         ");
    a.zeit = QStringLiteral("000303000000000000000000");
    a.foerd = QStringLiteral(" JJ         ");
    a.ber = QStringLiteral("011000000000");
    a.monpar = QStringLiteral("0110000000000");
    AnalysisChildLine b = a;
    b.kindnr = 12;
    b.name = QStringLiteral("Berg Bruno");
    b.gew = QStringLiteral("GGGGGGGGGGGGG");
    b.zeit = QStringLiteral("04040404040404040404040506");
    b.foerd = QString(12, u'J');
    b.ferientage = 20;
    b.vorkurs = true;
    e.akibu = {a, b};
    e.nkindercount = 2;
    AnalysisStaffLine p;
    p.persnr = 7;
    p.mabid = 1;
    p.name = QStringLiteral("Clement Clara");
    p.quali = QStringLiteral("FFFFFF      ");
    p.hours.fill(39);
    p.zkHours[3] = 7.5;
    e.apersonal = {p};
    ASSERT_TRUE(e.savebuchungsdaten(ist) && e.savepersonaldaten(ist) && e.getbeitragskalkulation(ist))
        << e.cerror.toStdString();
    const qint64 model = e.createanalyse(QStringLiteral("A"));
    ASSERT_GT(model, 0);
    boanalyseabrechnung m;
    m.nabrjahr = 2024;
    // Another engine opens the model, which has no fee table of its own yet.
    ASSERT_TRUE(m.loadanalyse(model, ist));
    ASSERT_EQ(m.nkindercount, 2);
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
        EXPECT_FALSE(before[QString::fromLatin1(t)].isEmpty()) << t;
    }
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup backup;
    ASSERT_TRUE(backup.backupactivemandant(dest, true));
    for (const char *t : kAnalysisTables)
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t)));

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(dest + u'/' + backup.cbackupfilename));
    for (const char *t : kAnalysisTables)
        EXPECT_EQ(rows(t), before[QString::fromLatin1(t)]) << t;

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
    EXPECT_EQ(l.apersonal[1].quali, QStringLiteral("   Z        "));
    EXPECT_EQ(l.apersonal[1].hours[3], 7.5);
}

} // namespace
} // namespace kita::test
