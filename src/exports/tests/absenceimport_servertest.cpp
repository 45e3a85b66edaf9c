// The absence imports and the export to payroll on either store; on the server a second
// client shares the tables, with a staff member of the same person id and an absence in
// the same period, and neither the imports nor the export touch it.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "exports/absenceexport.h"
#include "exports/aidaimport.h"
#include "exports/periodimport.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// SetUp() creates these tables from the catalogue on SQLite, and serverTables() names them on top
// of serviceTables() on the server. A table that a further test reads has to be added here to
// exist on both stores.
const QStringList kTables = {QStringLiteral("adressen"), QStringLiteral("mitarb"), QStringLiteral("termin")};

// The store is the test parameter. Client 5 has the same staff member on both stores; client 6 is
// seeded only on the server, so expectations about foreign rows depend on onServer().
class AbsencesOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The SQLite branch below looks up each of kTables in the catalogue and dereferences the
        // result, so the schema has to be registered by then.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A failed ASSERT or a skip inside the base SetUp() leaves only that function. Without
        // this check the seeding would go on against a store that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setNow(QDateTime(QDate(2025, 3, 3), QTime(9, 30)));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        // The settings below point to these three folders, so the names here and there have to
        // change together.
        for (const char *f : {"/in", "/done", "/export"})
            QDir().mkpath(dir.path() + QString::fromLatin1(f));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("QuellPfad"),
               Value(dir.path() + QStringLiteral("/in")));
        iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/done")));
        iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"),
               Value(dir.path() + QStringLiteral("/export")));
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("adressen"),
                                 QStringLiteral("adrnr, mnr, name, fname, mitarb"),
                                 {QStringLiteral("5, 5, 'Huber', 'Huber, Eva', 1"),
                                  QStringLiteral("6, 6, 'Maier', 'Maier, Lena', 1")}));
            // Both clients hold the person id B-K-7, and only mnr tells the two apart: a lookup by
            // persid alone would find two people. The entry and exit dates keep both employed
            // through the whole of February 2025.
            ASSERT_TRUE(seedRows(QStringLiteral("mitarb"),
                                 QStringLiteral("adrnr, mnr, persid, eintrdatum, austrdat"),
                                 {QStringLiteral("5, 5, 'B-K-7', '2010-01-01', '2099-12-31'"),
                                  QStringLiteral("6, 6, 'B-K-7', '2010-01-01', '2099-12-31'")}));
            // The other client's absence in the same period, waiting for its export.
            ASSERT_TRUE(
                seedRows(QStringLiteral("termin"),
                         QStringLiteral("termid, mnr, adrnr, typ, beginndat, enddat, ganztag, fehlzeit, "
                                        "expstatus, storno, fix"),
                         {QStringLiteral("900, 6, 6, 'U', '2025-02-03', '2025-02-07', 1, 1, 'n', 0, 0")}));
            // The rest is for SQLite alone: it creates the tables and seeds client 5 without a
            // foreign client.
            return;
        }
        for (const QString &t : kTables)
            ASSERT_TRUE(
                Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, fname, mitarb) VALUES "
                                     "(5, 5, 'Huber', 'Huber, Eva', 1)")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid, eintrdatum, austrdat) "
                                     "VALUES (5, 5, 'B-K-7', ?, ?)"),
                      {Value(QDate(2010, 1, 1)), Value(QDate(2099, 12, 31))}))
            << db().lastError().toStdString();
    }
    // The text is written as given, so each line has to bring its own \r\n. The QFile closes at
    // the end of the function, which puts the content on disk before an import reads it.
    void file(const QString &name, const QByteArray &text)
    {
        QFile f(dir.path() + QStringLiteral("/in/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Gives one "mnr|adrnr|typ|expstatus" text for each appointment not cancelled, across all
    // clients. Sorting by mnr first puts client 5 before client 6, which is why the test can
    // append the foreign row to its own. A null storno counts as not cancelled.
    QStringList states()
    {
        return storedRows(QStringLiteral("SELECT mnr, adrnr, typ, coalesce(expstatus, '') FROM ") +
                          table(QStringLiteral("termin")) +
                          QStringLiteral(" WHERE storno = 0 OR storno IS NULL "
                                         "ORDER BY mnr, termid"));
    }
    // Without an ORDER BY this is definite only while the client has a single live appointment,
    // which the states() check before each call confirms. The parentheses matter: AND binds
    // tighter than OR, so without them rows of other clients with a null storno would match.
    QDate firstDay(qint64 mnr)
    {
        return store()
            .selectValue(QStringLiteral("SELECT beginndat FROM ") + table(QStringLiteral("termin")) +
                             QStringLiteral(" WHERE mnr = ? AND (storno = 0 OR storno IS NULL)"),
                         {Value(mnr)})
            .toDate();
    }

    // ctx receives the address of this object, so it is a member that lasts through the test and
    // not a local of SetUp().
    xprofile sysini;
};

// The steps build on each other: the AIDA file creates the appointment, the period file changes it
// to 10 February, and the export then finds it in state n. Each step is followed by a look at both
// clients' rows.
TEST_P(AbsencesOnEitherStore, ImportsAndExportKeepToTheActiveClient)
{
    const QStringList other = onServer() ? QStringList{QStringLiteral("6|6|U|n")} : QStringList();
    file(QStringLiteral("aida.csv"), "B-K-7;UL;03.02.2025;05.02.2025;;;0;0\r\n");
    diCSVFehlzeitenAIDA aida;
    ASSERT_TRUE(aida.import(true, QString()));
    EXPECT_EQ(states(), QStringList{QStringLiteral("5|5|U|n")} + other);
    EXPECT_EQ(firstDay(5), QDate(2025, 2, 3));

    // The period file of February: the record is reused for the illness.
    file(QStringLiteral("20250201-20250228.csv"), "B-K-7;K;10.02.2025;11.02.2025\r\n");
    diCSVFehlzeitenATOSS period;
    ASSERT_TRUE(period.import(true, QString()));
    EXPECT_EQ(states(), QStringList{QStringLiteral("5|5|K|n")} + other);
    EXPECT_EQ(firstDay(5), QDate(2025, 2, 10));

    // The range covers client 5's illness of 10 and 11 February and client 6's absence of 3 to 7
    // February. Only the first may go from n to x; an export that ignored the client would change
    // both.
    ASSERT_TRUE(exportKVZ(QDate(2025, 2, 1), QDate(2025, 2, 28)));
    EXPECT_EQ(states(), QStringList{QStringLiteral("5|5|K|x")} + other);
    // The file is found by its ending, so its name is not part of this test. The count of one also
    // guards first(), which needs a list that is not empty.
    QStringList csv = QDir(dir.path() + QStringLiteral("/export")).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(csv.size(), 1);
    QFile f(dir.path() + QStringLiteral("/export/") + csv.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that client 6 added no second line.
    EXPECT_EQ(f.readAll(), QByteArray("B;K;7;07;10.02.2025;11.02.2025;;;;0;\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Stores, AbsencesOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
