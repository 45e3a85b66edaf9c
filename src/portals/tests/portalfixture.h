/*
 * Sets up a session in which portal code can run, then gives tests short ways to fill and query
 * it. SetUp builds on the client of the base fixture, registers the record types and tables, and
 * stores the one sys.sysman row with the facility number passed to the constructor. Tests derive
 * from PortalFixture or use it under an alias, add children with addKind, and check results with
 * rows and one. These two run SQL on the session's database, so they see what was stored and not
 * what an object still holds.
 */
#pragma once

// The client the portal module's tests work on: K01 with its tables, a client record
// with a facility number, and children put in through their business object.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "portals/portalbase.h"
#include "portals/portallink.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDate>
#include <QStringList>

namespace kita::test {

class PortalFixture : public ClientFixture
{
protected:
    explicit PortalFixture(const QString &einrnummer = QStringLiteral("123456"))
        : ClientFixture(childClient()), m_einr(einrnummer)
    {
    }
    void SetUp() override
    {
        // Comes first because db() below needs the session that the base fixture opens.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installPortalRecords();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, einrnummer) VALUES "
                                     "(1, 'K01', 'Kita Sonnenschein', ?)"),
                      {Value(m_einr)}))
            << db().lastError().toStdString();
    }

    // A child; its number.
    static qint64 addKind(const QString &name, const QString &vorname, const QDate &geb,
                          const QString &plz = QStringLiteral("84028"), const QString &strasse = QString(),
                          qint64 kindid = 0)
    {
        // Children share the admission date 2024-09-01 and the status "+". A test that needs a
        // newest child or one signed off has to update the row afterwards.
        return addRecord(QStringLiteral("ki"),
                         {{QStringLiteral("name"), Value(name)},
                          {QStringLiteral("vorname"), Value(vorname)},
                          {QStringLiteral("gebdatum"), Value(geb)},
                          {QStringLiteral("plz"), Value(plz)},
                          {QStringLiteral("strasse"), Value(strasse)},
                          {QStringLiteral("wohnort"), Value(QStringLiteral("Landshut"))},
                          {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                          {QStringLiteral("kindid"), Value(kindid)},
                          {QStringLiteral("status"), Value(QStringLiteral("+"))}});
    }

    QStringList rows(const QString &sql, const Params &params = {}) { return queryRows(db(), sql, params); }
    // The first row, or an empty string if there is none; a query without rows thus looks the same
    // as one whose first row is empty.
    QString one(const QString &sql, const Params &params = {}) { return rows(sql, params).value(0); }

    QString m_einr;
};

} // namespace kita::test
