// The client, house-bank and user boxes while the program works on an SQL server: they
// list the server's clients of the group, the client's house banks and the group's
// users, not the rows of the local system folder beside it.

#include "server/backendfixture.h"
#include "ui/forms/selectors.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// Gives the same client, bank and user keys different texts in the local store and on the server,
// so the text in a box tells which store it was read from.
class SelectorsOnServer : public BackendFixture
{
protected:
    // Names the same four tables that SetUp fills through seedRows; keep the two in step.
    QStringList serverTables() const override
    {
        return {QStringLiteral("sysman"), QStringLiteral("sysmgm"), QStringLiteral("sysmba"),
                QStringLiteral("sysuse")};
    }
    void SetUp() override
    {
        // Registered ahead of the base SetUp, so the user tables are already known while that
        // runs.
        registerUserTables();
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that function, so without this
        // check the seeding would go on regardless.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setOption(QStringLiteral("lmangroups"), Value(true));
        // The local copy of client 5, its bank and its user, in the group 3 as well.
        ASSERT_TRUE(createUserTables(db())) << db().lastError().toStdString();
        // Client 5, bank 1 and user 7 return below with other texts: a box reading this store
        // would show "Alte Kopie Passau" instead of "Kita am Server Passau".
        for (const char *sql :
             {"INSERT INTO sys.sysman (mannr, einrichtng, ort) VALUES (5, 'Alte Kopie', 'Passau')",
              "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 5, 3)",
              "INSERT INTO sys.sysmba (banknr, mannr, name, bic, iban) VALUES (1, 5, 'Alte Bank', "
              "'BYLADEM1001', 'DE38120300000000001001')",
              "INSERT INTO sys.sysuse (usernr, mangrpnr, name, fullname) VALUES (7, 3, 'ANNA', 'Anna Alt')"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << ": " << db().lastError().toStdString();
        // Clients 5 and 6 in group 3, client 8 in group 4.
        ASSERT_TRUE(seedRows(QStringLiteral("sysman"), QStringLiteral("mannr, einrichtng, ort, status"),
                             {"5, 'Kita am Server', 'Passau', ''", "6, 'Nachbarkita', 'Deggendorf', ''",
                              "8, 'Fremde Gruppe', 'Regen', ''"}))
            << server().lastError().toStdString();
        ASSERT_TRUE(seedRows(QStringLiteral("sysmgm"), QStringLiteral("idnr, mannr, mangrpnr"),
                             {"1, 5, 3", "2, 6, 3", "3, 8, 4"}))
            << server().lastError().toStdString();
        // Bank 2 belongs to client 6, which shares group 3 with client 5, so a box filtering by
        // group instead of client would list it too.
        ASSERT_TRUE(seedRows(QStringLiteral("sysmba"), QStringLiteral("banknr, mannr, name, bic, iban"),
                             {"1, 5, 'ING Server', 'INGDDEFFXXX', 'DE74500105170000004004'",
                              "2, 6, 'DKB Nachbar', 'BYLADEM1001', 'DE13120300000000003003'"}))
            << server().lastError().toStdString();
        ASSERT_TRUE(seedRows(QStringLiteral("sysuse"), QStringLiteral("usernr, mangrpnr, name, fullname"),
                             {"7, 3, 'ANNA', 'Anna Server'", "9, 4, 'GUSTAV', 'Gustav Fremd'"}))
            << server().lastError().toStdString();
    }
    static QStringList items(const QComboBox &box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }
};

TEST_P(SelectorsOnServer, TheBoxesListTheServersRows)
{
    xcbomandanten clients(QStringLiteral("cboMandanten"));
    // The comparison is exact and ordered: facility and town joined by a space, with client 8 of
    // group 4 left out.
    EXPECT_EQ(items(clients), QStringList({"Kita am Server Passau", "Nachbarkita Deggendorf"}));

    xcbohausbanken banks(QStringLiteral("cboHausbank"));
    banks.fill();
    // The IBAN is shown in blocks of four, its 22 characters leaving "04" as the last block.
    EXPECT_EQ(items(banks), QStringList({"ING Server (DE74 5001 0517 0000 0040 04)"}));

    xcbousers users(QStringLiteral("cboUser"));
    // Checks single names, not the whole list, so further entries in the user box do not fail the
    // test.
    EXPECT_TRUE(items(users).contains(QStringLiteral("Anna Server")))
        << items(users).join(u',').toStdString();
    EXPECT_FALSE(items(users).contains(QStringLiteral("Anna Alt"))) << items(users).join(u',').toStdString();
    EXPECT_FALSE(items(users).contains(QStringLiteral("Gustav Fremd")))
        << items(users).join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, SelectorsOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
