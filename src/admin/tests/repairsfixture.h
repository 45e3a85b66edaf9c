#pragma once

// A client and its system tables for the upkeep repairs, run by the administrator.

#include "admin/repairs.h"
#include "support/clientfixture.h"
#include "users/xuser.h"

#include <QFile>
#include <QStringDecoder>

namespace kita::test {

class RepairsFixture : public ClientFixture
{
protected:
    RepairsFixture()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/"));
        admin = currentUser().ladminmode;
        currentUser().ladminmode = true;
    }
    void TearDown() override
    {
        currentUser().ladminmode = admin;
        ClientFixture::TearDown();
    }
    void exec(const QString &sql, const Params &params = {})
    {
        ASSERT_TRUE(db().exec(sql, params)) << db().lastError().toStdString() << "\n" << sql.toStdString();
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    static QString text(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // Protocol pages are written in UTF-8.
        return QString::fromUtf8(f.readAll());
    }
    // Runs the plan as the administrator does: the preview, then Yes.
    RepairOutcome confirmed(const RepairPlan &plan)
    {
        prompter.expectProtocol().expectQuestion(QString(), true);
        return runRepair(plan);
    }

    bool admin = false;
};

} // namespace kita::test
