// The retention deletion on an SQL server that holds two clients, each with a child
// past retention: the active client's child goes with its rows, the other client's
// child and everything of it stay.

#include "admin/retention.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"
#include "users/xuser.h"

#include <QDir>

namespace kita::test {
namespace {

// Runs rule 1 of the deletion against server tables that two clients share, and counts each
// client's rows afterwards. SetUp writes the same ten rows under mnr 5 and mnr 6, the test runs
// bodatadeleter once, and rowsOf adds up what is left per client. kTables serves both ends: it
// extends the tables named to the fixture and is the list that rowsOf sums over, so a table added
// here needs an mnr column.
const QStringList kTables = {
    QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
    QStringLiteral("belegung"), QStringLiteral("bbeleg"),   QStringLiteral("bpos"),
    QStringLiteral("smandat"),  QStringLiteral("szahlung"), QStringLiteral("vertrag"),
    QStringLiteral("kijas"),    QStringLiteral("mitarb"),   QStringLiteral("archiv"),
    QStringLiteral("mailsent")};

class RetentionOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, and so does a skip. Without
        // this check the seeding below would go on against a server that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2026, 3, 15));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Backup, dir.path() + QStringLiteral("/backup"));
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/user"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        // The flag belongs to currentUser() and not to this fixture, so the old value is kept for
        // TearDown to write back. delete_ refuses to run while admin mode is off.
        admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
        // Both clients have a child who left long ago; keys are the server's, unique over all clients.
        for (const qint64 mnr : {5, 6}) {
            // Both clients' rows lie in the same tables, so the second set is shifted: n(1) is 1
            // for client 5 and 1001 for client 6.
            const qint64 k = mnr == 5 ? 0 : 1000;
            const auto n = [k](qint64 key) { return QString::number(key + k); };
            const QString m = QString::number(mnr);
            // Holds the last two values of a row, the IBAN and the client number, so it fits only
            // column lists that end in "iban, mnr".
            const QString iban = QStringLiteral("'DE02120300000000202051', ") + m;
            seed("kind", "kindnr, name, vorname, aufndat, austrdat, mnr",
                 n(1) + QStringLiteral(", 'Alt', 'Anna', '2012-09-01', '2015-07-31', ") + m);
            seed("adressen", "adrnr, name, vorname, iban, mnr",
                 n(100) + QStringLiteral(", 'Alt', 'Berta', ") + iban);
            seed("erzber", "idnr, kindnr, adrnr, bezzukind, mnr",
                 n(1) + u',' + n(1) + u',' + n(100) + QStringLiteral(", 'Mutter', ") + m);
            seed("belegung", "idnr, kindnr, mnr", n(1) + u',' + n(1) + u',' + m);
            seed("bbeleg", "bgnr, kindnr, bznr, mnr", n(10) + u',' + n(1) + u',' + n(100) + u',' + m);
            seed("bpos", "bpnr, parentnr, mnr", n(10) + u',' + n(10) + u',' + m);
            seed("smandat", "smnr, kindnr, adrnr, iban, mnr",
                 n(7) + u',' + n(1) + u',' + n(100) + u',' + iban);
            seed("szahlung", "sznr, smnr, iban, mnr", n(8) + u',' + n(7) + u',' + iban);
            seed("vertrag", "vgnr, kindnr, mnr", n(11) + u',' + n(1) + u',' + m);
            seed("kijas", "idnr, refnr, art, jahr, mnr",
                 n(12) + u',' + n(1) + QStringLiteral(", 'A', 2014, ") + m);
        }
    }
    void seed(const char *table, const char *columns, const QString &row)
    {
        ASSERT_TRUE(seedRows(QString::fromLatin1(table), QString::fromLatin1(columns), {row}))
            << table << ": " << server().lastError().toStdString();
    }
    void TearDown() override
    {
        currentUser().ladminmode = admin;
        BackendFixture::TearDown();
    }
    qint64 rowsOf(qint64 mnr)
    {
        qint64 n = 0;
        for (const QString &t : kTables)
            n += server()
                     .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + t +
                                      QStringLiteral(" WHERE mnr = ?"),
                                  {Value(mnr)})
                     .toInt();
        return n;
    }
    bool admin = false;
};

TEST_P(RetentionOnServer, TheOtherClientsChildPastRetentionStays)
{
    const qint64 before = rowsOf(6);
    // One row in each of the ten seeded tables; mitarb, archiv and mailsent are summed too but add
    // zero. The check keeps the final comparison from passing on empty tables.
    ASSERT_EQ(before, 10);
    {
        // The block ends dd before the rows are counted, so whatever its destructor does is
        // included in the result.
        bodatadeleter dd;
        ASSERT_TRUE(dd.somethingtodelete());
        ASSERT_EQ(dd.gettodeletecount(1), 1);
        ASSERT_TRUE(dd.delete_(1));
        EXPECT_TRUE(QFile::exists(dd.cbackupfile));
    }
    EXPECT_EQ(rowsOf(5), 0);
    EXPECT_EQ(rowsOf(6), before);
}

INSTANTIATE_TEST_SUITE_P(Server, RetentionOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
