/*
 * Prepares the database that the search form tests share: client K1 with number 1, the date held
 * at 1 September 2024 and two groups. Derived fixtures run this SetUp first and then add their
 * children with addChild.
 */
#pragma once

#include "support/clientfixture.h"

#include <QDate>

namespace kita::test {

// A client database made by the program's own creation, with the system tables and
// a few groups, into which a test puts children.
class SelectFixture : public ClientFixture
{
protected:
    SelectFixture()
        : ClientFixture(ClientSetup()
                            .today(QDate(2024, 9, 1))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        // The base goes first, because addGroup already writes through db().
        ClientFixture::SetUp();
        addGroup(1, QStringLiteral("Mäuse"));
        addGroup(2, QStringLiteral("Bären"));
    }

    void addGroup(qint64 nr, const QString &bez)
    {
        // A failed ASSERT leaves only this helper; the calling SetUp runs on unless it asks
        // HasFatalFailure.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, mnr) VALUES (?, ?, 1)"),
                              {Value(nr), Value(bez)}))
            << db().lastError().toStdString();
    }
    // The client number defaults to 1, the client the fixture opens, and grunr refers to one of
    // the groups added in SetUp.
    void addChild(qint64 nr, const QString &name, const QString &vorname, const QDate &geb, const QDate &aufn,
                  qint64 grunr, qint64 mnr = 1)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, grunr, mnr) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Value(nr), Value(name), Value(vorname), Value(geb), Value(aufn), Value(grunr), Value(mnr)}))
            << db().lastError().toStdString();
    }
};

} // namespace kita::test
