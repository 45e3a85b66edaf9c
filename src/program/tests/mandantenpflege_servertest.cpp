// The client tables on an SQL server: every client's rows share the server's tables,
// the daily upkeep of one client touches only its own children and analyses, and the
// client's record is read from the server's clients, not from a local copy.

#include "data/chloghtml.h"
#include "data/clientschema.h"
#include "data/conversion.h"
#include "program/mandantenpflege.h"
#include "reports/reportpar.h"
#include "sepa/smandat.h"
#include "server/backendfixture.h"
#include "ui/listviews.h"
#include "users/usertables.h"

#include <QFile>
#include <tuple>

namespace kita::test {
namespace {

// Rows written straight into a server table: the memo columns, which the server gives
// no default, are filled with the empty text.
bool seed(OdbcConnection &c, const QString &table, const QStringList &columns, const QList<Params> &rows)
{
    // Builds one statement for all rows. The memo columns enter as literals, not as marks, so a
    // row holds values for the given columns only, in their order. With columns a and b and a
    // further memo column m it reads "INSERT INTO t (a, b, m) VALUES (?, ?, '')".
    QStringList names = columns;
    QStringList marks(columns.size(), QStringLiteral("?"));
    // The table must be registered in the catalogue before this call, since its definition is used
    // without a check. The fixtures therefore register their schema in SetUp.
    for (const FieldDef &f : Catalogue::instance().table(table)->fields)
        if (f.type == u'M' && !columns.contains(f.name)) {
            names << f.name;
            marks << QStringLiteral("''");
        }
    // Stops at the first row the server refuses. The caller reads the reason from the connection's
    // lastError().
    for (const Params &row : rows)
        if (!c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    row))
            return false;
    return true;
}

class UpkeepOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return {QStringLiteral("kind"), QStringLiteral("analyse"), QStringLiteral("anki"),
                QStringLiteral("anjy")};
    }
    void SetUp() override
    {
        // The catalogue has to know the client tables before the base fixture sets up and before
        // seed() looks up their fields. If the registration fails, the assertion leaves SetUp
        // here.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
    }
    // The environment points to the fixture's session and does not own it, so it must not outlive
    // the test. The client number is what tells apart the rows in the shared tables.
    DataEnv client(qint64 mannr)
    {
        DataEnv env;
        env.session = &session;
        env.clientNumber = mannr;
        return env;
    }
    // The same children in each client; the server numbers keys across its clients, so
    // the other client's keys are ten higher.
    void children(const QList<std::tuple<int, const char *, const char *, int>> &rows)
    {
        // Child 3 is stored as 3 for client 5 and as 13 for client 6. The numbers passed in must
        // lie between 1 and 10: an 11 of client 5 would collide with child 1 of client 6, which is
        // also 11.
        QList<Params> all;
        for (const qint64 mannr : {qint64(5), qint64(6)})
            for (const auto &[nr, in, out, aktiv] : rows)
                all << Params{Value(qint64(nr + (mannr - 5) * 10)), Value(QString::fromLatin1(in)),
                              Value(QString::fromLatin1(out)), Value(qint64(aktiv)), Value(mannr)};
        ASSERT_TRUE(
            seed(server(), QStringLiteral("kind"), {"kindnr", "aufndat", "austrdat", "aktiv", "mnr"}, all))
            << server().lastError().toStdString();
    }
    QStringList flags(qint64 mannr)
    {
        // Takes the offset of the client off again, so both clients can be compared with the same
        // numbers: key 13 of client 6 comes back as 3.
        return queryRows(server(),
                         QStringLiteral("SELECT kindnr - ? , aktiv FROM kind WHERE mnr = ? ORDER BY kindnr"),
                         {Value((mannr - 5) * 10), Value(mannr)});
    }
    // The queries passed here name no client of their own accord, so a row wrongly removed from
    // the neighbour shows up as well.
    QStringList stored(const QString &sql) { return queryRows(server(), sql); }
};

TEST_P(UpkeepOnServer, ActiveFlagsFollowTheDatesOfTheClientsChildrenOnly)
{
    // kindnr, admitted, left, active; the server keeps an empty date as its zero date.
    const char *none = "0000-00-00";
    // The rows lie around the reference day, 24 December 2025. Child 2 is admitted on the day
    // itself and child 3 one day later; child 5 leaves on the day itself and child 6 three days
    // later. Children 4 and 7 have no dates and differ only in the flag they start with.
    children({{1, "2025-11-01", none, 0},
              {2, "2025-12-24", "2025-12-25", 0},
              {3, "2025-12-25", none, 0},
              {4, none, none, 0},
              {5, "2023-09-01", "2025-12-24", 1},
              {6, "2023-09-01", "2025-12-27", 1},
              {7, none, none, 1}});
    ASSERT_TRUE(updateAktiveKinder(client(5), QDate(2025, 12, 24)));
    // Admission on the day counts as active (2), leaving on the day no longer does (5), and a
    // later admission not yet (3). Without an admission date the flag stays as it was: 0 for child
    // 4, 1 for child 7.
    EXPECT_EQ(flags(5), QStringList({"1|1", "2|1", "3|0", "4|0", "5|0", "6|1", "7|1"}));
    // The other client's children keep their flags.
    EXPECT_EQ(flags(6), QStringList({"1|0", "2|0", "3|0", "4|0", "5|1", "6|1", "7|1"}));
}

TEST_P(UpkeepOnServer, UnreferencedActualStatesGoWithTheirRowsOfTheClientOnly)
{
    // Analysis 10 is named by model 11, 12 by none; the other client's actual states 20
    // and 22 are named by none of its models either.
    const auto row = [](int nr, const char *art, int ist, int mnr) {
        // The third value is the number of the actual state that a model refers to; the actual
        // states themselves carry 0 there.
        return Params{Value(qint64(nr)), Value(QString::fromLatin1(art)), Value(qint64(ist)),
                      Value(qint64(mnr))};
    };
    ASSERT_TRUE(seed(server(), QStringLiteral("analyse"), {"annr", "anart", "istnr", "mnr"},
                     {row(10, "I", 0, 5), row(11, "A", 10, 5), row(12, "I", 0, 5), row(20, "I", 0, 6),
                      row(22, "I", 0, 6)}))
        << server().lastError().toStdString();
    const auto part = [](int idnr, int annr, int mnr) {
        return Params{Value(qint64(idnr)), Value(qint64(annr)), Value(qint64(mnr))};
    };
    ASSERT_TRUE(seed(server(), QStringLiteral("anki"), {"idnr", "annr", "mnr"},
                     {part(1, 10, 5), part(2, 12, 5), part(3, 20, 6), part(4, 22, 6)}))
        << server().lastError().toStdString();
    ASSERT_TRUE(
        seed(server(), QStringLiteral("anjy"), {"idnr", "annr", "mnr"}, {part(1, 12, 5), part(2, 22, 6)}))
        << server().lastError().toStdString();

    // The result counts analyses, not the rows that go with them: analysis 12 is one, although its
    // rows in anki and anjy disappear too. Analysis 10 stays because model 11 names it.
    EXPECT_EQ(removeUnreferencedIstAnalysen(false, client(5)), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT mnr, annr FROM analyse ORDER BY mnr, annr")),
              QStringList({"5|10", "5|11", "6|20", "6|22"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT mnr, annr FROM anki ORDER BY mnr, annr")),
              QStringList({"5|10", "6|20", "6|22"}));
    // The only anjy row of client 5 belonged to analysis 12, so just the neighbour's row is left.
    EXPECT_EQ(stored(QStringLiteral("SELECT mnr, annr FROM anjy ORDER BY mnr, annr")), QStringList({"6|22"}));
}

// The parameterised tests run only through this line, here once each with the MariaDB backend; the
// function supplies the name shown for it.
INSTANTIATE_TEST_SUITE_P(Stores, UpkeepOnServer, ::testing::Values(Backend::MariaDb), backendName);

// Gives client 5 two records with different contents, one on the server and one in the local
// sys.sysman. A value read from the wrong place is thus recognisable by its text.
class ClientRecordOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override { return {QStringLiteral("sysman")}; }
    void SetUp() override
    {
        registerUserTables();
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base's SetUp only returns from that function. Without
        // this check the seeding below would go on with a server that is not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // A stale local copy beside the server's record.
        ASSERT_TRUE(createUserTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, einrichtng, name, sepaglid) VALUES "
                                     "(5, 'Alte Kopie', 'Alter Name', 'DE00ZZZ00000000000')")));
        // The name fills both einrichtng and name, so the tests do not depend on which of the two
        // columns is read.
        const auto client = [](int mannr, const char *name, const char *id) {
            return Params{Value(qint64(mannr)), Value(QString::fromUtf8(name)),
                          Value(QString::fromUtf8(name)), Value(QString::fromLatin1(id))};
        };
        // The neighbour has values of its own, so that a query lacking the client's number could
        // be noticed.
        ASSERT_TRUE(seed(
            server(), QStringLiteral("sysman"), {"mannr", "einrichtng", "name", "sepaglid"},
            {client(5, "Kita am Server", "DE98ZZZ09999999999"), client(6, "Nachbar", "DE12ZZZ00000000001")}))
            << server().lastError().toStdString();
    }
};

TEST_P(ClientRecordOnServer, FacilityNameAndSepaFieldsComeFromTheServersClient)
{
    DataEnv env;
    env.session = &session;
    env.clientNumber = 5;
    EXPECT_EQ(facilityName(env), QStringLiteral("Kita am Server"));
    EXPECT_EQ(sepaclientfield(QStringLiteral("sepaglid"), env).toString().trimmed(),
              QStringLiteral("DE98ZZZ09999999999"));
    // Neither the server nor the local copy has a client 7. The name must come back empty, not as
    // the name found for client 5 just before.
    env.clientNumber = 7;
    EXPECT_EQ(facilityName(env), QString());
}

TEST_P(ClientRecordOnServer, TheLegalFormConversionSetsTheServersClientRecord)
{
    DataEnv env;
    env.session = &session;
    env.clientNumber = 5;
    // Only the Qarn edition recodes: the old code 4 becomes 11.
    ASSERT_TRUE(server().exec(QStringLiteral("UPDATE sysman SET strechtsf = '4' WHERE mannr = 5")));
    ctx.setOption("lqarn", Value(true));
    convertRechtsform(&env);
    // Client 6 never had a code and still shows none, so the update was limited to the client of
    // the environment.
    EXPECT_EQ(queryRows(server(), QStringLiteral("SELECT mannr, strechtsf FROM sysman ORDER BY mannr")),
              QStringList({"5|11", "6|"}));
    // The local copy was seeded without this column. The coalesce turns a null into the empty
    // text, and the row shows that the conversion wrote nothing here.
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr, coalesce(strechtsf, '') FROM sys.sysman")),
              QStringList({"5|"}));
}

TEST_P(ClientRecordOnServer, AListsHeadNamesTheServersClient)
{
    xReportPar p;
    p.setformatopt(QStringLiteral("S|1###|1"));
    // The report is handed no environment, only the format option. The name has to be the
    // server's; the stale copy would give "Alte Kopie" or "Alter Name".
    EXPECT_EQ(p.mandantmode, 1);
    EXPECT_EQ(p.mandantname, QStringLiteral("Kita am Server"));
}

INSTANTIATE_TEST_SUITE_P(Stores, ClientRecordOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The day log of a client on the server: its entries and its short name come from the
// server's change log and clients.
class DayLogOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return {QStringLiteral("chlog"), QStringLiteral("sysman"), QStringLiteral("sysmgm")};
    }
    void SetUp() override
    {
        // The tables sysman and chlog are looked up in the catalogue when the test seeds them, so
        // the registration comes first.
        registerUserTables();
        BackendFixture::SetUp();
    }
};

TEST_P(DayLogOnServer, TheDayLogShowsTheServersEntriesOfTheClient)
{
    ASSERT_TRUE(seed(server(), QStringLiteral("sysman"), {"mannr", "kname"},
                     {Params{Value(qint64(5)), Value(QStringLiteral("Kita Sonne"))}}))
        << server().lastError().toStdString();
    const auto entry = [](int id, const char *text, int mnr) {
        // Both entries share type, time and user and differ in number, text and client. The
        // neighbour's entry can therefore be missing from the page only because of its client.
        return Params{Value(qint64(id)),
                      Value(QStringLiteral("INS")),
                      Value(QString::fromUtf8(text)),
                      Value(QDateTime(QDate(2025, 12, 24), QTime(9, 0))),
                      Value(qint64(7)),
                      Value(qint64(mnr))};
    };
    ASSERT_TRUE(seed(server(), QStringLiteral("chlog"), {"idnr", "type", "value", "anldat", "anluser", "mnr"},
                     {entry(1, "Essen gebucht", 5), entry(2, "Fremder Eintrag", 6)}))
        << server().lastError().toStdString();
    // The day is passed as a date while the entries carry nine o'clock as their time, so the
    // selection has to cover the whole day. The result is the path of the written page, which the
    // test reads back.
    const QString file = getdaylog(QDate(2025, 12, 24), 0, 5, QString(), QString());
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Kita Sonne"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Essen gebucht"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Fremder Eintrag"))) << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, DayLogOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// Own list views are the client group's settings: on a server they are stored in and
// read from the server's REG.
class OwnViewsOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override { return {QStringLiteral("reg")}; }
};

TEST_P(OwnViewsOnServer, AnOwnViewIsStoredInTheServersSettings)
{
    // The returned number is the key of the stored view; the definition is fetched with it at the
    // end of the test.
    const qint64 id = saveOwnListView(QStringLiteral("dliKinder"), QStringLiteral("Meine Ansicht"),
                                      QStringLiteral("k.name#Name|k.vorname#Vorname|k.gebdat#Geboren"),
                                      QStringLiteral("ki"));
    ASSERT_GT(id, 0);
    // The row is read straight from the server's table, past the functions under test. The list's
    // name is stored in lower case, and trim() removes any padding of the columns.
    EXPECT_EQ(queryRows(server(),
                        QStringLiteral("SELECT trim(name), trim(grup), refnr FROM reg WHERE reftype = 'G' "
                                       "AND sect = 'slm'")),
              QStringList({"Meine Ansicht|dlikinder|3"}));
    // The local settings table must stay empty, otherwise the view would have been stored there as
    // well or instead.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.reg")).toInt(), 0);
    // The list is asked for in its mixed spelling, although the row holds "dlikinder": reading has
    // to treat the name as storing does.
    const QList<OwnListView> views = ownListViews(QStringLiteral("dliKinder"));
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.first().name, QStringLiteral("Meine Ansicht"));
    // The definition is looked up by the view's number passed as text, and must come back
    // unchanged apart from blanks at its ends.
    EXPECT_EQ(listViewDefinition(QString::number(id)).trimmed(),
              QStringLiteral("k.name#Name|k.vorname#Vorname|k.gebdat#Geboren"));
}

INSTANTIATE_TEST_SUITE_P(Stores, OwnViewsOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
