#pragma once

// The client the staff imports write into: the client's tables as the program creates
// them (among them the staff's: addresses, staff records, employments, groups), the
// system and user tables, and the client's record "Kita Sonnenschein" (key 1, id K1).
// Nothing of payments: the staff imports read no accounts.

#include "data/catalogue.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <string>

namespace kita::test {

class ImportFixture : public ClientFixture
{
protected:
    ImportFixture()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 12, 10))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *staff : {"adressen", "mitarb", "anstell"})
            ASSERT_TRUE(db().tableExists(QString::fromLatin1(staff), QStringLiteral("main"))) << staff;
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng) VALUES "
                                             "(1, 'K1', 'Kita Sonnenschein', 'Kita Sonnenschein')")));
    }

    // The rows of a query, one a line.
    std::string rows(const QString &sql, const Params &p = {})
    {
        return queryRows(db(), sql, p).join(u'\n').toStdString();
    }
};

} // namespace kita::test
