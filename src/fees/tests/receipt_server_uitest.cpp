// A receipt corrected on two workstations sharing the MariaDB server (the cases in
// receiptworkstations.h): the other workstation is this program started again on the same
// installation and server.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "fees/forms/feeforms.h"
#include "fees/payments.h"
#include "fees/tests/receiptworkstations.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace kita::test {
namespace {

// Prepares a MariaDB database with one child, its payer and a voucher of two positions, then runs
// the shared two-workstation cases against it. Rows are seeded over the raw connection, and only
// afterwards is the program pointed at the server through the data hook and server mode. The test
// passes a reset that restores the receipt before each case and a description of the installation,
// with which a second process opens the same data. That process runs the disabled test at the end,
// which makes the other side's change.
class ReceiptOnServer : public ClientFixture
{
protected:
    // The client number 5 must agree with the mnr that insert writes and with the number handed to
    // the other workstation.
    ReceiptOnServer()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        QStringList failed;
        ASSERT_TRUE(createServerSchema(server(), &failed)) << failed.join(u' ').toStdString();
        // The rows below use fixed keys, so rows left in the database by an earlier test would
        // collide with them.
        for (const char *t : {"kind", "adressen", "beitrart", "bbeleg", "bpos", "zahleing", "chlog"})
            ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
        // The child, its payer and the voucher of 30 + 60, amounts in euros as the server
        // keeps them.
        insert("kind", {{"kindnr", qint64(1)},
                        {"name", QStringLiteral("Sonne")},
                        {"vorname", QStringLiteral("Lea")},
                        {"fname", QStringLiteral("SONNE LEA")}});
        insert("adressen", {{"adrnr", qint64(10)},
                            {"name", QStringLiteral("Sonne")},
                            {"vorname", QStringLiteral("Eva")},
                            {"fname", QStringLiteral("Sonne Eva")}});
        insert("beitrart", {{"bartnr", qint64(1)},
                            {"bez", QStringLiteral("Grundbeitrag")},
                            {"abrart", QStringLiteral("D")}});
        insert(
            "beitrart",
            {{"bartnr", qint64(2)}, {"bez", QStringLiteral("Essensgeld")}, {"abrart", QStringLiteral("D")}});
        insert("bbeleg", {{"bgnr", qint64(40)},
                          {"btyp", QStringLiteral("B")},
                          {"kindnr", qint64(1)},
                          {"bjahr", qint64(2025)},
                          {"bmonat", qint64(11)},
                          {"bznr", qint64(10)},
                          {"bstatus", QStringLiteral("A")}});
        // Both positions hang on voucher 40 through parentnr, and their amounts of 30 and 60 make
        // it a voucher of 90 euros.
        for (const auto &[bpnr, lfdnr, bartnr, text, amount] :
             {std::tuple{41, 1, 1, "Beitrag", 30}, std::tuple{42, 2, 2, "Essen", 60}})
            insert("bpos", {{"bpnr", qint64(bpnr)},
                            {"parentnr", qint64(40)},
                            {"ptyp", QStringLiteral("B")},
                            {"pstatus", QStringLiteral("A")},
                            {"lfdnr", qint64(lfdnr)},
                            {"bartnr", qint64(bartnr)},
                            {"text", QString::fromLatin1(text)},
                            {"menge", Value(Money::fromWhole(1))},
                            {"ebetrag", Value(Money::fromWhole(amount))},
                            {"betragbz", Value(Money::fromWhole(amount))}});
        // The hook takes a bare pointer while odbc keeps the ownership, so TearDown must clear it
        // before the connection goes.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        detail::registerPaymentForms(formFactory());
    }
    void TearDown() override
    {
        // Undone in reverse: server mode and the hook go first, so that nothing reaches for the
        // server through a closed connection.
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        // Still null when SetUp ended before the connection was made, since TearDown runs in that
        // case too.
        if (odbc)
            odbc->disconnect();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Follows odbc without a check, so it may be called only after SetUp has created the
    // connection.
    OdbcConnection &server() { return odbc->connection(); }
    // A row as the program keeps it on the server: with the client's number and every memo
    // column filled, which the server gives no default.
    void insert(const char *name, const QList<QPair<const char *, Value>> &fields)
    {
        // Columns and places grow in step, while params gets a value only for a "?". Three given
        // fields yield "?,?,?,5" and then '' for each added memo column, with three values bound.
        QStringList columns, places;
        Params params;
        for (const auto &[column, value] : fields) {
            columns << QString::fromLatin1(column);
            places << QStringLiteral("?");
            params << value;
        }
        columns << QStringLiteral("mnr");
        places << QStringLiteral("5");
        // A memo column the caller has already given is skipped, as naming a column twice would
        // make the INSERT fail.
        for (const FieldDef &f : Catalogue::instance().table(QString::fromLatin1(name))->fields)
            if (f.type == u'M' && !columns.contains(f.name)) {
                columns << f.name;
                places << QStringLiteral("''");
            }
        ASSERT_TRUE(server().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QString::fromLatin1(name), columns.join(u','), places.join(u',')),
                                  params))
            << name << ": " << server().lastError().toStdString();
    }

    // Declared before scoped, which holds its address: members are destroyed in reverse order, so
    // the prompter outlives its use there.
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    std::unique_ptr<xodbc> odbc;
};

TEST_F(ReceiptOnServer, AReceiptKeepsTheOthersDateRefusesANoteBothChangedAndTellsItsDeletion)
{
    // Everything the second process needs to open the same data: both folders, the client, the
    // connection string and this test's date, so that both sides work on the same day. The key,
    // field and value to change are filled in per case by the shared code.
    OtherChange installation;
    installation.clientFolder = clientDir();
    installation.systemFolder = systemDir();
    installation.clientId = QStringLiteral("T1");
    installation.clientNumber = 5;
    installation.today = ctx.today();
    installation.odbc = odbc->cconnstring;
    receiptOnTwoWorkstations(
        prompter,
        [this] {
            // The case before may have changed or deleted the receipt. Clearing the table first
            // lets key 1 be inserted again and leaves exactly one receipt, which the comparisons
            // of the whole table rely on.
            ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM zahleing")));
            insert("zahleing", {{"zenr", qint64(1)},
                                {"bgnr", qint64(40)},
                                {"kindnr", qint64(1)},
                                {"adrnr", qint64(10)},
                                {"betrag", Value(Money::fromWhole(20))},
                                {"datum", QDate(2025, 12, 1)},
                                {"notiz", QStringLiteral("bar")}});
        },
        installation, QStringLiteral("ReceiptOtherWorkstation.DISABLED_Changes"));
}

// The other workstation: runs only when started by the test above, on its installation.
TEST(ReceiptOtherWorkstation, DISABLED_Changes)
{
    // GoogleTest skips a test with the DISABLED_ prefix unless disabled tests are asked for, so an
    // ordinary run makes no change here. Suite and test name must match the string passed by the
    // test above, or the second process would find nothing to run.
    changeAsOtherWorkstation<boZahleing>();
}

} // namespace
} // namespace kita::test
