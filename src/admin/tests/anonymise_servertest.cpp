// The demonstration copy on an SQL server that holds two clients with the same family:
// the active client's persons are invented anew, the other client's rows stay as they are.

#include "admin/anonymise.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>

namespace kita::test {
namespace {

// The same list creates the tables and drives dump(). SetUp seeds one row per client in each of
// the five, so a client's dump has exactly five lines.
const QStringList kTables = {QStringLiteral("kind"), QStringLiteral("adressen"), QStringLiteral("erzber"),
                             QStringLiteral("smandat"), QStringLiteral("szahlung")};

class AnonymiseOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone. Without
        // this check the seeding below would run with no server behind it.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/user"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
        for (const qint64 mnr : {5, 6}) {
            // All rows stand in shared tables, so client 6 gets its keys shifted by 1000. The
            // server adds up the text: "0 + 1" is child 1 of client 5 and "1000 + 1" is child 1001
            // of client 6.
            const QString k = QString::number(mnr == 5 ? 0 : 1000), m = QString::number(mnr);
            seed("kind", "kindnr, name, vorname, geschlecht, strasse, gebdatum, mnr",
                 k + QStringLiteral(" + 1, 'Wurzlhuber', 'Korbiniana', 'w', 'Quellgasse 7', '2021-03-14', ") +
                     m);
            seed("adressen", "adrnr, anrede, name, vorname, iban, kontoinh, mnr",
                 k +
                     QStringLiteral(" + 100, 'Frau', 'Wurzlhuber', 'Theodolinde', 'DE89370400440532013000', "
                                    "'Theodolinde Wurzlhuber', ") +
                     m);
            // Child and guardian use the same offset, so the link stays within one client: 1 with
            // 100, or 1001 with 1100.
            seed("erzber", "idnr, kindnr, adrnr, bezzukind, mnr",
                 k + QStringLiteral(" + 1, ") + k + QStringLiteral(" + 1, ") + k +
                     QStringLiteral(" + 100, 'Mutter', ") + m);
            seed("smandat", "smnr, kindnr, adrnr, iban, mnr",
                 k + QStringLiteral(" + 7, ") + k + QStringLiteral(" + 1, ") + k +
                     QStringLiteral(" + 100, 'DE89370400440532013000', ") + m);
            seed("szahlung", "sznr, name, iban, mnr",
                 k + QStringLiteral(" + 8, 'Wurzlhuber Theodolinde', 'DE89370400440532013000', ") + m);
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
    // Every row of the client in the tables, as text.
    QStringList dump(qint64 mnr)
    {
        QStringList out;
        for (const QString &t : kTables) {
            QueryResult r;
            // EXPECT is needed here because a fatal ASSERT returns without a value, which does not
            // compile in a function that returns a list.
            EXPECT_TRUE(server().query(
                QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE mnr = ?"), {Value(mnr)}, r));
            for (const QList<Value> &row : std::as_const(r.rows)) {
                QStringList cells;
                for (const Value &v : row)
                    cells << v.toString();
                // The table name leads the line, so that equal cells from different tables still
                // give different lines.
                out << t + u':' + cells.join(u'|');
            }
        }
        return out;
    }
    bool admin = false;
};

TEST_P(AnonymiseOnServer, OnlyTheActiveClientsPersonsAreInvented)
{
    ScriptedPrompter prompter;
    ScopedPrompter scoped(&prompter);
    prompter.allowMessages(true);
    prompter.expectQuestion(QStringLiteral("durch erfundene Daten ersetzen"), true).expectProtocol();
    // Taken before the run as the yardstick for client 6. The size check below keeps two empty
    // dumps from passing as equal.
    const QStringList other = dump(6);
    ASSERT_EQ(other.size(), 5);
    ASSERT_TRUE(fakeDaten());
    // No ORDER BY is needed for this comparison: with one row per table and client, the order of
    // the lines follows from kTables.
    EXPECT_EQ(dump(6), other);
    // All tables are joined into one text, so a real word left in any column fails the test,
    // whichever table it comes from.
    const QString active = dump(5).join(u'\n');
    for (const char *word :
         {"Wurzlhuber", "Theodolinde", "Korbiniana", "Quellgasse", "DE89370400440532013000"})
        EXPECT_FALSE(active.contains(QString::fromLatin1(word))) << word << '\n' << active.toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, AnonymiseOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
