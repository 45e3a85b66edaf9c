// The SAP staff import over two clients whose rows share one set of tables (the server,
// or one local database): each client finds and changes only its own staff members.
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "imports/sapstaff.h"
#include "server/backendfixture.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QFile>

namespace kita::test {
namespace {

// Runs the SAP staff import on a store whose two clients share their tables, once per backend, and
// reads the joined rows back to see which client owns them. SetUp makes the tables, seeds clients
// 5 and 6 of group 4 with the short names AB1 and AB2, and lets the activator switch just the
// client number. Each test writes a file, queues it as the dialog's answer and starts batchImport
// for that group. The order of kTables matters: SetUp takes the names from position 3 on as client
// tables, the ones before as user tables.
const QStringList kTables = {QStringLiteral("sysman"),   QStringLiteral("sysmgr"), QStringLiteral("sysmgm"),
                             QStringLiteral("adressen"), QStringLiteral("mitarb"), QStringLiteral("anstell")};

class SapStaffStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables.mid(3))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            // With separate databases switched off, the local store keeps both clients in main,
            // told apart by mnr as on the server.
            setBoMultipleDatabases(false);
        }
        currentUser() = xuser();
        // The memo columns of a server table have no default: the rows are seeded with them.
        const auto seed = [this](const char *t, const char *columns, const QStringList &rows) {
            const QString name = QString::fromLatin1(t);
            if (onServer())
                return seedRows(name, QString::fromLatin1(columns), rows);
            for (const QString &r : rows)
                if (!db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table(name), QString::fromLatin1(columns), r)))
                    return false;
            return true;
        };
        ASSERT_TRUE(seed("sysmgr", "mangrpnr, name, dioezese", {"4, 'Stadt', 'A'"}));
        ASSERT_TRUE(seed("sysman", "mannr, id, name, name2, kname, ort, parentnr, zenthide",
                         {"5, 'K05', 'Kita', 'Amsel', 'AB1', 'Passau', 0, 0",
                          "6, 'K06', 'Kita', 'Biber', 'AB2', 'Passau', 0, 0"}));
        ASSERT_TRUE(seed("sysmgm", "idnr, mannr, mangrpnr", {"51, 5, 4", "61, 6, 4"}));
        // No database is opened here, so nothing but the client number in the context keeps the
        // two clients' rows apart. The pattern K0%1 fits one-digit numbers.
        uiHooks().clientActivator = [this](qint64 n) { ctx.setClient(QStringLiteral("K0%1").arg(n), n); };
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
    }
    void TearDown() override
    {
        // The hook is global and its lambda holds a pointer to this fixture, so it must be gone
        // before the fixture is.
        uiHooks().clientActivator = nullptr;
        BackendFixture::TearDown();
    }
};

TEST_P(SapStaffStores, EachClientChangesOnlyItsOwnStaff)
{
    const QString path = dir.path() + QStringLiteral("/personal.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("PERSONALNUMMER;NACHNAME;VORNAME;WOCHENARBEITSZEIT;WAZ SEIT;FUNKTION;"
                              "EINSATZORT KÜRZEL;EINSATZORT SEIT;QUALIFIKATION\r\n"
                              "601;Berger;Eva;3950;01.01.2024;Leiterin;AB1;01.01.2024;A\r\n"
                              "601;Berger;Eva;3950;01.01.2024;Leiterin;AB2;01.04.2025;A\r\n"
                              "602;Klein;Udo;2000;01.02.2025;Erzieher;AB2;01.02.2025;E\r\n")
                .toUtf8());
    f.close();
    // Staff number 601 moves from AB1 to AB2 on 01.04.2025: client 5's employment ends on
    // 2025-03-31, and client 6 gets a staff member, address and employment of its own. That one
    // begins on the later of the two dates of its row. The second pass has to find each 601 by
    // client and number, or the rows would change or double.
    for (int run = 0; run < 2; ++run) {
        prompter.expectOpenFile(path);
        diJvlSAPPersonal imp;
        imp.batchImport(true, 4);
        EXPECT_FALSE(imp.failed()) << run;
        EXPECT_EQ(ctx.clientNumber(), 5);
        EXPECT_EQ(storedRows(QStringLiteral("SELECT m.mnr, m.persid, a.mnr, e.mnr, e.beginndat, e.enddat, "
                                            "e.arbbereich FROM %1 m JOIN %2 a ON a.adrnr = m.adrnr JOIN %3 e "
                                            "ON e.adrnr = m.adrnr ORDER BY m.mnr, m.persid")
                                 .arg(table(QStringLiteral("mitarb")), table(QStringLiteral("adressen")),
                                      table(QStringLiteral("anstell")))),
                  (QStringList{"5|601|5|5|2024-01-01|2025-03-31|04", "6|601|6|6|2025-04-01||04",
                               "6|602|6|6|2025-02-01||09"}))
            << run;
    }
}

// A list in capitals keeps the spelling of the names the program has ("YILMAZ" leaves
// "Yılmaz"); one that adds the letters the stored one lacks gives them ("Yılmaz" for "Yilmaz").
TEST_P(SapStaffStores, AListInCapitalsKeepsTheStoredSpelling)
{
    const QString path = dir.path() + QStringLiteral("/personal.csv");
    // Each call imports one row for staff number 603, so later calls compare with the person
    // stored first, and a single entry in names() shows that no second one was made. ASSERT leaves
    // just the lambda, not the test.
    const auto run = [&](const char *row) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("PERSONALNUMMER;NACHNAME;VORNAME;WOCHENARBEITSZEIT;WAZ SEIT;FUNKTION;"
                           "EINSATZORT KÜRZEL;EINSATZORT SEIT;QUALIFIKATION\r\n") +
                row + "\r\n");
        f.close();
        prompter.expectOpenFile(path);
        diJvlSAPPersonal imp;
        imp.batchImport(true, 4);
        EXPECT_FALSE(imp.failed()) << row;
    };
    const auto names = [&] {
        return storedRows(QStringLiteral("SELECT a.name, a.vorname FROM %1 a JOIN %2 m ON m.adrnr = a.adrnr")
                              .arg(table(QStringLiteral("adressen")), table(QStringLiteral("mitarb"))));
    };
    run("603;Yilmaz;Ayşe;3950;01.01.2024;Erzieherin;AB1;01.01.2024;E");
    run("603;YILMAZ;AYŞE;3950;01.01.2024;Erzieherin;AB1;01.01.2024;E");
    EXPECT_EQ(names(), QStringList{"Yilmaz|Ayşe"});
    // The ı is a letter the stored Yilmaz lacks, so the surname is taken; ayşe differs from Ayşe
    // in case alone and changes nothing.
    run("603;Yılmaz;ayşe;3950;01.01.2024;Erzieherin;AB1;01.01.2024;E");
    EXPECT_EQ(names(), QStringList{"Yılmaz|Ayşe"});
    run("603;YILMAZ;İLKAY;3950;01.01.2024;Erzieherin;AB1;01.01.2024;E");
    EXPECT_EQ(names(), QStringList{"Yılmaz|İLKAY"}) << "another first name is the file's";
}

INSTANTIATE_TEST_SUITE_P(Stores, SapStaffStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
