#pragma once

#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {

// A client database made by the program's own creation, with the system tables, a
// few groups and children, and a scripted prompter.
class SelectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ctx.setToday(QDate(2024, 9, 1));
        ctx.setClient(QStringLiteral("K1"), 1);
        const QString client = dir.path() + QStringLiteral("/client");
        const QString system = dir.path() + QStringLiteral("/system");
        QDir().mkpath(system);
        ASSERT_TRUE(data_create_db(client));
        ASSERT_TRUE(session.open(client, system)) << session.lastError().toStdString();
        ASSERT_TRUE(createSystemTables(db()));
        addGroup(1, QStringLiteral("Mäuse"));
        addGroup(2, QStringLiteral("Bären"));
    }

    Connection &db() { return session.connection(); }

    void addGroup(qint64 nr, const QString &bez)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, mnr) VALUES (?, ?, 1)"),
                              {Value(nr), Value(bez)}))
            << db().lastError().toStdString();
    }
    void addChild(qint64 nr, const QString &name, const QString &vorname, const QDate &geb, const QDate &aufn,
                  qint64 grunr, qint64 mnr = 1)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, grunr, mnr) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {Value(nr), Value(name), Value(vorname), Value(geb), Value(aufn), Value(grunr),
                               Value(mnr)}))
            << db().lastError().toStdString();
    }

    TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    Session session;
    ScopedSession scopedSession{&session};
};

} // namespace kita::test
