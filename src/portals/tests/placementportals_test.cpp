// The portal objects of the two municipal placement portals: each runs its file's import
// into a protocol of its own, named by the minute, and nothing without an exchange folder.

#include "portalfixture.h"
#include "portals/placementimport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Both tests create a portal through createPlacementPortal, tell the prompter what to expect, and
// then call import with a path. The set-up gives them a known exchange folder below the fixture's
// temporary directory and a fixed clock, so that the protocol name can be written down in advance.
class PlacementPortals : public PortalFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the folder and the time set below it are the ones that
        // hold during the test.
        PortalFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        // 09:41:12 on 4 March 2025 appears as 20250304-0941 in the file names and as 04.03.2025
        // 09:41 in the titles; the seconds are in neither.
        ctx.setNow(QDateTime(QDate(2025, 3, 4), QTime(9, 41, 12)));
    }
};

TEST_F(PlacementPortals, EachPortalWritesItsOwnProtocolTheSameMinuteIntoTheSameFile)
{
    struct Case
    {
        const char *kind, *poid, *logfile, *title, *caption;
    };
    const Case cases[] = {
        {"KITAVM", "BA", "ImportVM-log-20250304-0941.htm",
         "Informationen zum Import von Zusagen aus DIDI-VM vom 04.03.2025 09:41",
         "Import von Zusagen aus DIDI-VM"},
        {"VLKOMM", "VL", "Import-vlKOMM-log-20250304-0941.htm",
         "Informationen zum Import von Zusagen aus vlKOMM vom 04.03.2025 09:41",
         "Import von Zusagen aus vlKOMM"},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<boportalbase> portal = createPlacementPortal(QString::fromLatin1(c.kind));
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(portal->verfahren, QStringLiteral("Bedarfsanmeldungen"));
        EXPECT_EQ(portal->poid, QString::fromLatin1(c.poid));
        // One expectation for each of the two imports: both runs fall into 09:41 and so announce
        // the same file name.
        prompter.expectProtocol(QString::fromLatin1(c.logfile));
        prompter.expectProtocol(QString::fromLatin1(c.logfile));
        portal->import(dir.path() + QStringLiteral("/fehlt1.xml"));
        // A second file in the same minute writes into the same protocol file.
        portal->import(dir.path() + QStringLiteral("/fehlt2.xml"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        // The file name is appended without a separator, so getpath has to return the folder with
        // its trailing slash.
        const QString log = portal->getpath(QStringLiteral("log")) + QString::fromLatin1(c.logfile);
        EXPECT_EQ(portal->clogfile, log);
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString::fromLatin1(c.title)));
        EXPECT_TRUE(
            prompter.statusLog().contains(QStringLiteral("open:") + QString::fromLatin1(c.caption) + u':'))
            << prompter.statusLog().join(u'\n').toStdString();
    }
}

TEST_F(PlacementPortals, WithoutAnExchangeFolderNoProtocolOpensAndNothingIsImported)
{
    // A plain file stands where the path needs a folder, so datei/tmp can neither exist nor be
    // created below it.
    QFile blocker(dir.path() + QStringLiteral("/datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/datei/tmp"));
    prompter.expectMessage(QStringLiteral("Das Ablageverzeichnis für den Datenaustausch ist nicht korrekt!"));
    const std::unique_ptr<boportalbase> portal = createPlacementPortal(QStringLiteral("KITAVM"));
    EXPECT_FALSE(portal->import(QStringLiteral("/daten/zusagen.xml")));
    EXPECT_FALSE(portal->oLog);
    // The prefix is checked instead of a caption, so a protocol opened under another title would
    // be noticed too.
    for (const QString &status : prompter.statusLog())
        EXPECT_FALSE(status.startsWith(QStringLiteral("open:"))) << status.toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
