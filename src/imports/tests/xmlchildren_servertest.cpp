// The registration files on either store: the records of two clients land in the client
// tables those clients share on the server (or in the one local database), each row under
// its own client's number, and a second run adds nothing.
#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/hooks.h"
#include "imports/xmlchildren.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// SetUp skips the first name with mid(1) when it creates the local tables, so "sysman" has to stay
// first. A table named in braces in a query for of() must be listed here too, or its braces stay
// in the SQL.
const QStringList kTables = {QStringLiteral("sysman"),   QStringLiteral("kind"),   QStringLiteral("adressen"),
                             QStringLiteral("erzber"),   QStringLiteral("gruki"),  QStringLiteral("gruppe"),
                             QStringLiteral("belegung"), QStringLiteral("merkmal")};

// Each test starts with three clients and three groups in the store and two empty folders. A test
// writes its file with write(), runs the importer and reads the stored rows back with of().
class XmlChildrenStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The table descriptions are registered before anything is created, since the local branch
        // below looks each table up in the catalogue and dereferences what it finds.
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so it has
        // to be asked for here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables.mid(1))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            // This applies to the local store alone, while TearDown sets the value back to true
            // after either one.
            setBoMultipleDatabases(false);
        }
        currentUser() = xuser();
        // Client 3 has client 2 as its parent, so a record for "Krippe Mond" is stored under
        // number 2, not 3.
        const QStringList clients = {"1, 'K01', 'Sonne', 'Kita Sonne', 0", "2, 'K02', 'Mond', 'Kita Mond', 0",
                                     "3, 'K03', 'Krippe', 'Krippe Mond', 2"};
        // "Igel" exists for both clients, so a group looked up by name without its client's number
        // would show as a wrong grunr: client 1 must get 1 and client 2 must get 2.
        const QStringList groups = {"1, 'Igel', 1", "2, 'Igel', 2", "3, 'Bären', 1"};
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"),
                                 QStringLiteral("mannr, id, name, einrichtng, parentnr"), clients));
            ASSERT_TRUE(seedRows(QStringLiteral("gruppe"), QStringLiteral("grunr, bez, mnr"), groups));
        } else {
            for (const QString &c : clients)
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (mannr, id, name, einrichtng, parentnr) "
                                                     "VALUES (%2)")
                                          .arg(table(QStringLiteral("sysman")), c)));
            for (const QString &g : groups)
                ASSERT_TRUE(db().exec(
                    QStringLiteral("INSERT INTO main.gruppe (grunr, bez, mnr) VALUES (%1)").arg(g)));
        }
        // The hook captures this fixture, so TearDown has to clear it before the fixture is gone.
        // The id is built from one digit, for example 2 gives "K02", which matches the seeded
        // rows.
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
        QDir().mkpath(dir.path() + QStringLiteral("/quelle"));
        QDir().mkpath(dir.path() + QStringLiteral("/ziel"));
        ini.cinifilename = dir.path() + QStringLiteral("/system.ini");
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("QuellPfad"),
               Value(dir.path() + QStringLiteral("/quelle")));
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/ziel")));
        // The context is given the address of the member ini, so TearDown takes it back while the
        // member still exists.
        ctx.setIni(IniScope::System, &ini);
    }
    void TearDown() override
    {
        ctx.setIni(IniScope::System, nullptr);
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        BackendFixture::TearDown();
    }
    // Every record describes the same child, Lina Roth. In the default order "Krippe Mond" comes
    // before "Kita Mond"; both belong to client 2, so the third record meets the child that the
    // second one made.
    void write(const QString &name, const QString &group = QStringLiteral("Igel"),
               const QList<const char *> &places = {"Kita Sonne", "Krippe Mond", "Kita Mond"})
    {
        QString records;
        // The place is read as Latin-1 and goes in unescaped, so it must hold plain characters
        // without markup. The group is a QString and is escaped, which lets a test pass umlauts.
        for (const char *place : places)
            records +=
                QStringLiteral("<DATAKIND>\n<BELEGUNGSBUCHUNG><KITANAME>%1</KITANAME><KITAART>%2</KITAART>"
                               "<ZEIT_MO>07:30|12:00</ZEIT_MO></BELEGUNGSBUCHUNG>\n<KIND><NAME>Roth</NAME>"
                               "<VORNAME>Lina</VORNAME><GEBDATUM>2023-02-01</GEBDATUM><AUFNDAT>2025-09-01"
                               "</AUFNDAT></KIND>\n<ERZIEHUNGSBERECHTIGTER><ANREDE>Frau</ANREDE><NAME>Roth"
                               "</NAME></ERZIEHUNGSBERECHTIGTER>\n<EINGANGSART>Telefon</EINGANGSART>\n"
                               "</DATAKIND>\n")
                    .arg(QString::fromLatin1(place), group.toHtmlEscaped());
        QFile f(dir.path() + QStringLiteral("/quelle/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATATRANSFER>\n" + records + "</DATATRANSFER>\n")
                .toUtf8());
    }
    QStringList of(const char *sql)
    {
        QString s = QString::fromUtf8(sql);
        // Only names in braces are replaced, so "{kind}" becomes the name the store in use has for
        // the table, while a column such as kindnr is left alone.
        for (const QString &t : kTables)
            s.replace(u'{' + t + u'}', table(t));
        return storedRows(s);
    }
    xprofile ini;
};

} // namespace

TEST_P(XmlChildrenStores, EachClientGetsItsOwnChildAndASecondRunAddsNothing)
{
    write(QStringLiteral("a.xml"));
    {
        diXMLKobrel imp;
        ASSERT_TRUE(imp.import());
        EXPECT_EQ(imp.nimportcount, 2) << "the child of client 2 is there once its area's record made it";
    }
    // All joins are inner and compare mnr as well, so a child whose booking, group, guardian or
    // address is lacking or lies under another client drops out of the result. The 3 in the second
    // row is the mbnr of the area "Krippe Mond".
    EXPECT_EQ(
        of("SELECT k.mnr, k.vorname, k.status, k.merkmale, b.mbnr, g.grunr, a.mnr FROM {kind} k JOIN "
           "{belegung} b ON b.kindnr = k.kindnr AND b.mnr = k.mnr JOIN {gruki} g ON g.kindnr = k.kindnr "
           "AND g.mnr = k.mnr JOIN {erzber} e ON e.kindnr = k.kindnr AND e.mnr = k.mnr JOIN {adressen} a "
           "ON a.adrnr = e.adrnr AND a.mnr = k.mnr ORDER BY k.mnr"),
        (QStringList{"1|Lina|-|;Anregung durch Telefon;|0|1|1", "2|Lina|-|;Anregung durch Telefon;|3|2|2"}));
    EXPECT_EQ(of("SELECT mnr, bez FROM {merkmal} ORDER BY mnr"),
              (QStringList{"1|Anregung durch Telefon", "2|Anregung durch Telefon"}));

    // The same records come under a new file name, so the child has to be recognised by what is
    // stored and not by the file.
    write(QStringLiteral("b.xml"));
    diXMLKobrel again;
    ASSERT_TRUE(again.import());
    EXPECT_EQ(again.nimportcount, 0);
    EXPECT_EQ(storedCount(QStringLiteral("kind")), 2);
    EXPECT_EQ(storedCount(QStringLiteral("adressen")), 2);
    // The attribute is made once per client, not once per record: three records name "Telefon",
    // two rows result.
    EXPECT_EQ(storedCount(QStringLiteral("merkmal")), 2);
}

// A group is found by its name trimmed and case folded with its marks kept, on either store: a
// server's collation alone would take "Baren" for "Bären", a local database "bären" for none.
TEST_P(XmlChildrenStores, AGroupIsFoundByItsNameAlikeOnEitherStore)
{
    struct Case
    {
        const char *written;
        const char *group; // the group the child joins, "" for none
    };
    const Case cases[] = {{"Bären", "3"}, {"  bären ", "3"}, {"BÄREN", "3"}, {"Baren", ""}};
    // The counter runs on across cases and runs, so the eight files are named g0.xml to g7.xml.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        // A clean store for each case: the child joins its group once, whatever the run.
        for (const char *t : {"kind", "belegung", "gruki", "erzber", "adressen", "merkmal"})
            ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM %1").arg(table(QString::fromLatin1(t)))));
        // The first run makes the child and the second must find it. The group row is checked
        // after both, so a second joining would show as a second line.
        for (int run = 0; run < 2; ++run) {
            write(QStringLiteral("g%1.xml").arg(n++), QString::fromUtf8(c.written), {"Kita Sonne"});
            diXMLKobrel imp;
            ASSERT_TRUE(imp.import());
            EXPECT_EQ(imp.nimportcount, run == 0 ? 1 : 0) << "run " << run;
            EXPECT_EQ(storedCount(QStringLiteral("kind")), 1);
            // An empty group text means that no row is expected: "Baren" leaves the table empty,
            // the other three spellings give group 3.
            EXPECT_EQ(of("SELECT g.grunr FROM {gruki} g"),
                      *c.group ? QStringList{QString::fromLatin1(c.group)} : QStringList{});
            EXPECT_EQ(storedCount(QStringLiteral("gruppe")), 3) << "no group is made by the import";
        }
    }
}

// Each test above runs once per store, with the store's name in the name of the test.
INSTANTIATE_TEST_SUITE_P(Stores, XmlChildrenStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace kita::test
