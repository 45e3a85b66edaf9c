// The portal imports against the local peers on both stores, the client's SQLite files and
// the private MariaDB server: Little Bird's contracts arrive with their group and every
// guardian; a KIVAN child whose guardian cannot be written is not kept at all.

#include "data/clientschema.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/kivanportal.h"
#include "portals/littlebirdportal.h"
#include "portals/portalhooks.h"
#include "portals/portallink.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the same import cases on SQLite and on the server and judges them by what is left in the
// tables and in the portal's log. SetUp prepares catalogue, tables, folders and ini files; a test
// then stores a sysman row and a ConnectionProfile under one portalverf, makes that portal active
// with setportal() and starts its import. Results are read through store() and table(), so one set
// of expectations serves both stores. The list below feeds serverTables() on the server and the
// loop in SetUp on SQLite.
const QStringList kTables = {"sysman", "kind",     "portal", "portalm", "adressen",
                             "erzber", "belegung", "gruppe", "gruki",   "gemeinde"};

class PeerImportOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The registrations come before the base SetUp: in server mode it looks up each name of
        // serverTables() in the catalogue and fails for a table that is not defined there.
        ASSERT_TRUE(registerClientSchema());
        installPortalRecords();
        registerUserTables();
        BackendFixture::SetUp();
        // A failed ASSERT or a skip in the base SetUp leaves just that function. Without this
        // check the code below would run on, with no server connection behind server().
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_GT(peerPort("kivan"), 0) << "the portal peers are not running";
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables) {
                // On SQLite sysman is addressed as sys.sysman, see client(), so it is not created
                // in main.
                if (t == u"sysman")
                    continue;
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            }
        }
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(dir.path() + QStringLiteral("/exchange"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        // The context is handed pointers, which is why both profiles are members and not locals of
        // SetUp.
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        for (const char *section : {"PortalLittleBird", "PortalKivan"})
            ASSERT_TRUE(iniSet(sysini, QString::fromLatin1(section), QStringLiteral("Pfad"),
                               Value(dir.path() + QStringLiteral("/exchange"))));
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        installPortalHooks();
    }
    void TearDown() override
    {
        // The active portal is reached through free functions and would carry over into the next
        // test. It is reset while the fixture's context and stores are still in place.
        setportal(QString());
        BackendFixture::TearDown();
    }
    void client(const QString &portalverf)
    {
        // The first letter picks the id: LITTLEBIRD-SRV gives LB-4711, KIVAN-SRV gives P-4711.
        const QString id = portalverf.startsWith(u'L') ? QStringLiteral("LB-4711") : QStringLiteral("P-4711");
        const QString row =
            QStringLiteral("5, 'K05', 'Kita', 'Sonne', '123456', '%1', '%2'").arg(id, portalverf);
        const QString columns = QStringLiteral("mannr, id, name, name2, einrnummer, portalid, portalverf");
        // seedRows() also fills the memo columns, which get no default on the server; SQLite takes
        // the plain INSERT. A failed ASSERT in here ends this helper but not the calling test.
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"), columns, {row}))
                << server().lastError().toStdString();
        } else {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (") + columns +
                                  QStringLiteral(") VALUES (") + row + u')'))
                << db().lastError().toStdString();
        }
    }
    // A group of the client.
    void group()
    {
        // The server's client tables carry mnr, and its 5 must equal the mannr written by
        // client(). The SQLite row does without that column.
        if (onServer())
            ASSERT_TRUE(seedRows(QStringLiteral("gruppe"), QStringLiteral("grunr, bez, typ, mnr"),
                                 {QStringLiteral("3, 'Bären', '1', 5")}))
                << server().lastError().toStdString();
        else
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (3, 'Bären', '1')")));
    }
    QString protocol()
    {
        // Reads the log of whichever portal is active now, so call it before setportal() changes
        // that. A log that cannot be opened gives an empty text.
        QFile f(activePortal().clogfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    xprofile sysini, groupini;
};

TEST_P(PeerImportOnStore, LittleBirdContractsArriveWithTheirGroupAndEveryGuardian)
{
    client(QStringLiteral("LITTLEBIRD-SRV"));
    ConnectionProfile p(QStringLiteral("LITTLEBIRD-SRV"));
    p.truncate(15);
    p.setSecret(1, QStringLiteral("127.0.0.1"));
    p.setNumber(2, peerPort("littlebird"));
    p.setField(3, QStringLiteral("/lb-srv/api/2.1"));
    p.setSecret(4, QStringLiteral("lb-token-0123456789-0123456789-01"));
    p.setNumber(6, 2);
    ASSERT_TRUE(p.store());
    // Only 'Bären' exists. A contract for the group 'Igel' therefore finds no target and must show
    // up in the protocol.
    group();
    setportal(QStringLiteral("LITTLEBIRD-SRV"));
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    prompter.expectProtocol();
    // import() is bracketed by startlog() and endlog() here, while the KIVAN test calls sync()
    // alone and still finds its log.
    lb->startlog();
    lb->import();
    lb->endlog();
    EXPECT_EQ(storedCount(QStringLiteral("kind")), 4) << protocol().toStdString();
    // One membership row against four children: a child whose group cannot be assigned is stored
    // all the same.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT x.grunr FROM ") + table(QStringLiteral("gruki")) +
                         QStringLiteral(" x")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(storedCount(QStringLiteral("erzber")), 3);
    EXPECT_TRUE(protocol().contains(QStringLiteral(
        "Zuordnung zu Gruppe 'Igel' konnte nicht angelegt werden (Gruppe nicht vorhanden!).")));
}

TEST_P(PeerImportOnStore, AKivanChildWhoseGuardianCannotBeWrittenIsNotKept)
{
    client(QStringLiteral("KIVAN-SRV"));
    ConnectionProfile p(QStringLiteral("KIVAN-SRV"));
    p.truncate(15);
    p.setSecret(1, QStringLiteral("https://127.0.0.1"));
    p.setNumber(2, peerPort("kivan"));
    p.setField(3, QStringLiteral("/srv/"));
    p.setSecret(4, QStringLiteral("kita"));
    p.setSecret(5, QStringLiteral("kv-key-1"));
    ASSERT_TRUE(p.store());
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("ImportBetreuungsvertraege"),
                       Value(QStringLiteral("0"))));
    // The guardians' table is gone: no guardian can be written.
    ASSERT_TRUE(store().exec(QStringLiteral("DROP TABLE ") + table(QStringLiteral("erzber"))));
    setportal(QStringLiteral("KIVAN-SRV"));
    // A cast to a reference throws if another portal is active, which ends the test as failed, so
    // no null check is needed.
    auto &kivan = dynamic_cast<boportalkivan &>(activePortal());
    kivan.lexport = false;
    prompter.expectProtocol();
    kivan.sync(QString());
    const QString log = protocol();
    // One child remains although the guardians' table is missing. The refusal of Mia Huber must
    // neither leave her own record behind nor take the other child with it.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name FROM ") + table(QStringLiteral("kind"))),
              QStringList{QStringLiteral("Wagner")})
        << log.toStdString();
    EXPECT_EQ(storedCount(QStringLiteral("adressen")), 0);
    // One portal row for the one child kept; a second would be a leftover of the refused child.
    EXPECT_EQ(storedCount(QStringLiteral("portal")), 1);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Kind Mia Huber konnte nicht gespeichert werden: die Bezugsperson "
                                    "Anna Huber konnte nicht angelegt werden.")))
        << log.toStdString();
    // Failure and success must not both be reported, as would happen if the success line were
    // written before the guardian is stored.
    EXPECT_FALSE(log.contains(QStringLiteral("Kind <b>Mia Huber</b> wurde importiert")));
}

// The parameter is what onServer() evaluates, and backendName() makes it the end of the test's
// name, for example "/Sqlite".
INSTANTIATE_TEST_SUITE_P(Stores, PeerImportOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
