// An appointment copied to three staff members in a child process killed at the steps of its
// run: afterwards every one of them has the copy or none has, and the copy started again
// after a kill before its commit gives each of them one copy.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "kitayear/kitayearinstall.h"
#include "staff/appointments.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class AppointmentCopyCrash : public ClientFixture
{
protected:
    AppointmentCopyCrash() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        termid =
            addRecord(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(qint64(5))},
                                             {QStringLiteral("beginndat"), Value(QDate(2025, 10, 13))},
                                             {QStringLiteral("typ"), Value(QStringLiteral("F"))},
                                             {QStringLiteral("betreff"), Value(QStringLiteral("Kurs"))}});
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int copy(const char *crashAt = "")
    {
        return runPageWriteChild(QStringLiteral("AppointmentCopyChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_TERMIN"), QString::number(termid)},
                                  {QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt)}},
                                 -1, database());
    }
    // The staff members with the appointment, in their order.
    QString state()
    {
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        const QString s =
            queryRows(db(), QStringLiteral("SELECT adrnr FROM termin WHERE betreff = 'Kurs' ORDER BY adrnr"))
                .join(u' ');
        session.close();
        return s;
    }
    qint64 termid = 0;
};

TEST_F(AppointmentCopyCrash, AKillAtAStepOfTheCopyLeavesAllCopiesOrNone)
{
    const QString none = QStringLiteral("5"), all = QStringLiteral("5 6 7 8");
    for (const char *step : kBatchRunSteps) {
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(copy(step), 86) << step;
        const bool stored = storedAfterKillAt(step);
        EXPECT_EQ(state(), stored ? all : none) << step;
        if (stored)
            continue;
        EXPECT_EQ(copy(), 0) << step;
        EXPECT_EQ(state(), all) << step;
    }
}

// The child: copies the appointment to staff members 6, 7 and 8, as the appointment form
// does for those picked.
TEST(AppointmentCopyChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setFolder(u't', root + QStringLiteral("/temp/"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    installKitayear();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    EXPECT_EQ(copyterminto(qEnvironmentVariable("KITA_CHILD_TERMIN").toLongLong(), {6, 7, 8}), 3);
}

} // namespace
} // namespace kita::test
