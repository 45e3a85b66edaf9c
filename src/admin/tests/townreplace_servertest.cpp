// The demonstration copy's town replacement on either store: the rows whose town is the one
// named, in other case or with blanks, get the new postcode and town, and a town of other
// letters ("Nurnberg") or a longer name stays, on SQLite as on the server, whose collation
// alone would take "Nurnberg" for "Nürnberg".

#include "admin/anonymise.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>

namespace kita::test {
namespace {

// Seeds the same five town spellings on SQLite and on MariaDB, runs setMADOrt() once on each store
// and expects identical rows from both. The table list serves both stores: serverTables() hands it
// to the server, while SetUp() creates the missing ones in the SQLite database. The client number
// of appContext() ties the seeded rows to the client's own record. The prompter has to hold the
// expected question before the run starts, because it answers while setMADOrt() is working.
const QStringList kTables = {QStringLiteral("kind"), QStringLiteral("adressen"), QStringLiteral("gemeinde"),
                             QStringLiteral("jugamt"), QStringLiteral("schule")};

class TownReplacement : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables + QStringList{"sysman"}; }
    void SetUp() override
    {
        // Both registrations come first because the catalogue entry of a table is dereferenced
        // below when that table is created.
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp() only leaves that function, so it is asked
        // for here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer())
            for (const QString &t : kTables)
                if (!db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
        // The client's own record, whose town is another one.
        const QString sysman = onServer() ? QStringLiteral("sysman") : QStringLiteral("sys.sysman");
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
        }
        // The values follow the column order mannr, ort, plz. For client 1 the text is "1,
        // 'Fürth', '90762'", and both stores take it unchanged.
        const QString own = QStringLiteral("%1, 'Fürth', '90762'").arg(appContext().clientNumber());
        if (onServer()) {
            ASSERT_TRUE(seedRows(sysman, QStringLiteral("mannr, ort, plz"), {own}))
                << server().lastError().toStdString();
        } else {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO %1 (mannr, ort, plz) VALUES (%2)").arg(sysman, own)))
                << db().lastError().toStdString();
        }
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
    }
    void TearDown() override
    {
        currentUser().ladminmode = admin;
        BackendFixture::TearDown();
    }
    bool admin = false;
};

TEST_P(TownReplacement, TheSameRowsOnEitherStore)
{
    const qint64 client = appContext().clientNumber();
    int key = 0;
    // The first three are the same name once case and outer blanks are ignored. The fourth differs
    // in a letter and the fifth only begins with the name.
    for (const char *town : {"Nürnberg", " nürnberg ", "NÜRNBERG", "Nurnberg", "Nürnberg-Fischbach"}) {
        // The key counts up per town, not per table, so a town has the same number in adressen and
        // kind and one expected list serves both.
        const QString row =
            QStringLiteral("%1, '90402', '%2', %3").arg(++key).arg(QString::fromUtf8(town)).arg(client);
        for (const char *t : {"adressen", "kind"}) {
            const QString name = QString::fromLatin1(t);
            // Only the key column differs between the two tables; the rest matches the order of
            // the values in the row.
            const QString columns = (name == u"kind" ? QStringLiteral("kindnr") : QStringLiteral("adrnr")) +
                                    QStringLiteral(", plz, wohnort, mnr");
            if (onServer())
                ASSERT_TRUE(seedRows(name, columns, {row})) << server().lastError().toStdString();
            else
                ASSERT_TRUE(db().exec(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(name), columns, row)))
                    << db().lastError().toStdString();
        }
    }
    ScriptedPrompter prompter;
    ScopedPrompter scoped(&prompter);
    prompter.allowMessages(true);
    prompter.expectQuestion(QStringLiteral("den Ort Nürnberg"), true).expectProtocol();
    ASSERT_TRUE(setMADOrt(QStringLiteral("Nürnberg"), QStringLiteral("99999"), QStringLiteral("Musterstadt")))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Keys 1 to 3 take the new postcode and town; 4 and 5 keep 90402 and their own spelling.
    const QStringList expected = {"1|99999|Musterstadt", "2|99999|Musterstadt", "3|99999|Musterstadt",
                                  "4|90402|Nurnberg", "5|90402|Nürnberg-Fischbach"};
    EXPECT_EQ(storedRows(QStringLiteral("SELECT adrnr, plz, wohnort FROM %1 ORDER BY adrnr")
                             .arg(table(QStringLiteral("adressen")))),
              expected);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT kindnr, plz, wohnort FROM %1 ORDER BY kindnr")
                             .arg(table(QStringLiteral("kind")))),
              expected);
    // The client's own town is not the one named, so its record must come through the run
    // unchanged.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT ort FROM %1")
                             .arg(onServer() ? QStringLiteral("sysman") : QStringLiteral("sys.sysman"))),
              QStringList{"Fürth"});
}

// The suite runs once per store, with the store's name in the test name.
INSTANTIATE_TEST_SUITE_P(Stores, TownReplacement, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
