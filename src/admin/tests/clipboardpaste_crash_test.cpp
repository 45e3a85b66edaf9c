// The paste of three children from the record clipboard in a child process killed at the
// steps of its run: the paste has stored every child with its guardian or none, the copy is
// kept until it is stored, and the paste started again completes it without a child twice.

#include "admin/clipboard.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QByteArray copyOfThreeChildren()
{
    QByteArray body =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n<DATAKIND>\r\n";
    for (const char *name : {"Amsel", "Buche", "Clematis"}) {
        const QByteArray n(name);
        body += "<KIND>\r  <NAME>" + n + "</NAME>\r  <VORNAME>Kim</VORNAME>\r</KIND>\r\n";
        body += "<ADRESSE>\r  <NAME>" + n + "</NAME>\r  <VORNAME>Eva</VORNAME>\r</ADRESSE>\r\n";
        body += "<ERZIEHUNGSBERECHTIGTER>\r  <BEZZUKIND>Mutter</BEZZUKIND>\r</ERZIEHUNGSBERECHTIGTER>\r\n";
    }
    return body + "</DATAKIND>\r\n";
}

class ClipboardPasteCrash : public ClientFixture
{
protected:
    ClipboardPasteCrash()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    QString copy() const { return dir.path() + QStringLiteral("/temp/dk.txt"); }
    void putCopy()
    {
        QFile::remove(copy());
        QFile f(copy());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copyOfThreeChildren());
    }
    int paste(const char *crashAt = "")
    {
        return runPageWriteChild(QStringLiteral("ClipboardPasteChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt)}},
                                 -1, database());
    }
    // Children, guardians and links between them.
    QString state()
    {
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        const QString s =
            queryRows(db(), QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT "
                                           "count(*) FROM adressen) || '/' || (SELECT count(*) FROM "
                                           "erzber e JOIN kind k ON k.kindnr = e.kindnr JOIN adressen "
                                           "a ON a.adrnr = e.adrnr AND a.name = k.name)"))
                .join(u',');
        session.close();
        return s;
    }
};

TEST_F(ClipboardPasteCrash, AKillAtAStepOfThePasteStoresAllOrNoneAndKeepsTheCopyUntilItIsStored)
{
    const QString none = QStringLiteral("0/0/0"), all = QStringLiteral("3/3/3");
    for (const char *step : kBatchRunSteps) {
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        putCopy();
        EXPECT_EQ(paste(step), 86) << step;
        EXPECT_EQ(state(), storedAfterKillAt(step) ? all : none) << step;
        // The copy stays until the paste is stored (a kill just after that leaves it too); pasted
        // again, it completes the paste and makes no child twice.
        EXPECT_TRUE(QFile::exists(copy())) << step;
        EXPECT_EQ(paste(), 0) << step;
        EXPECT_EQ(state(), all) << step;
        EXPECT_FALSE(QFile::exists(copy())) << step;
    }
}

// The child: pastes the children of the copy into the installation's client.
TEST(ClipboardPasteChild, DISABLED_Run)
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
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    importXmlKinder(QString(), QDate());
}

} // namespace
} // namespace kita::test
