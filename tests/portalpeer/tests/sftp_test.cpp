// The SFTP connector against the local sshd of the fixture "upload": a key login lists the
// server folder with the name filter, fetches, archives and uploads; a host key the
// known-hosts file does not list stops the connection before anything is sent; names from
// a listing cannot lead out of the import folder; a rename that cannot reach the server
// fails.

#include "portals/connprofile.h"
#include "portals/portalsftp.h"
#include "portals/tests/transportfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives xSFTPConnector through real transfers and checks both ends on disk, because the server
// folder is an ordinary local folder. SetUp gives a test its own server folder with an archive
// subfolder, a local import folder and parameters stored under EXPORTZIEL; connector() loads these
// and names the known-hosts file. The transfer methods are called without a connect() before them,
// so a failed connection shows as their false result, with the reason in cerror.
QString upload(const QString &name)
{
    return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/") + name;
}

QString fixtureText(const QString &name)
{
    // Trimmed because the port files end up in toInt(). A missing file gives an empty text and
    // thus port 0, which SetUp reports as a fixture that is not running.
    QFile f(upload(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

class Sftp : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(fixtureText(QStringLiteral("sftp.port")).toInt(), 0) << "the upload fixture is not running";
        // A fresh name per test keeps files of other runs under the same root out of the listing,
        // whose length is checked exactly.
        server = upload(QStringLiteral("sftproot/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        ASSERT_TRUE(QDir().mkpath(server + QStringLiteral("/archiv")));
        // The closing slash matters: the tests append file names to this path directly.
        local = tmp() + QStringLiteral("import/");
        ASSERT_TRUE(QDir().mkpath(local));
        SftpParams p;
        p.host = QStringLiteral("127.0.0.1");
        p.port = fixtureText(QStringLiteral("sftp.port")).toInt();
        p.folder = server;
        p.user = fixtureText(QStringLiteral("user"));
        p.keyFile = upload(QStringLiteral("client_key_pw"));
        p.keyPassword = QStringLiteral("Sonne 7");
        // The name and the flag together are the address of the parameters; initparams() and
        // readSftpParams() must be given the same pair.
        ASSERT_TRUE(storeSftpParams(QStringLiteral("EXPORTZIEL"), true, p));
    }
    void TearDown() override
    {
        QDir(server).removeRecursively();
        TransportFixture::TearDown();
    }
    static void put(const QString &file, const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk before a connector
        // reads them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Takes the connector by reference and sets the known-hosts path after initparams(), so that
    // the fixture's file is in force when the connection is made.
    void connector(xSFTPConnector &c, const QString &knownHosts = QStringLiteral("known_hosts"))
    {
        ASSERT_TRUE(c.initparams(QStringLiteral("EXPORTZIEL"), true));
        c.cknownhostsfile = upload(knownHosts);
    }
    QString server, local;
};

TEST_F(Sftp, AKeyLoginListsFetchesArchivesAndUploads)
{
    // The filter is plain text, found anywhere in a name and regardless of case, so the
    // "alt-...bak" file matches. The brackets are no wildcard set, and "[12345]-" does not contain
    // "[1234]-", so the third file stays out.
    put(server + QStringLiteral("/[1234]-Kitaplaner-Export.csv"), "1;Maier\r\n");
    put(server + QStringLiteral("/alt-[1234]-KITAPLANER-EXPORT.CSV.bak"), "alt");
    put(server + QStringLiteral("/[12345]-Kitaplaner-Export.csv"), "fremd");
    xSFTPConnector c;
    connector(c);
    ASSERT_TRUE(c.getdir(QStringLiteral("[1234]-Kitaplaner-Export.csv"))) << c.cerror.toStdString();
    QStringList names;
    for (const auto &[name, size] : c.afiles)
        names << name + u':' + QString::number(size);
    // Sorted because the order of a listing is not part of the expectation. The size 9 is the
    // seven characters of "1;Maier" plus CR and LF.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("[1234]-Kitaplaner-Export.csv:9"),
                                  QStringLiteral("alt-[1234]-KITAPLANER-EXPORT.CSV.bak:3")}));
    EXPECT_EQ(c.nfiles, 2);

    ASSERT_TRUE(c.getfile(QStringLiteral("[1234]-Kitaplaner-Export.csv"), local)) << c.cerror.toStdString();
    EXPECT_EQ(bytesOf(local + QStringLiteral("[1234]-Kitaplaner-Export.csv")), QByteArray("1;Maier\r\n"));
    // Archiving is a move on the server: the two checks after it want the file gone from the
    // server folder and present in archiv.
    EXPECT_TRUE(
        c.movefile(QString(), QStringLiteral("archiv"), QStringLiteral("[1234]-Kitaplaner-Export.csv")))
        << c.cerror.toStdString();
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("/[1234]-Kitaplaner-Export.csv")));
    EXPECT_TRUE(QFileInfo::exists(server + QStringLiteral("/archiv/[1234]-Kitaplaner-Export.csv")));

    put(local + QStringLiteral("KP-Export.csv"), "2;Öztürk\r\n");
    ASSERT_TRUE(c.putfile(QStringLiteral("KP-Export.csv"), local)) << c.cerror.toStdString();
    EXPECT_EQ(bytesOf(server + QStringLiteral("/KP-Export.csv")), QByteArray("2;Öztürk\r\n"));
}

TEST_F(Sftp, AnUnknownHostKeyStopsTheConnectionBeforeAnythingIsSent)
{
    // The file to send exists and the login data are the valid ones, which leaves the host key as
    // the reason for the failure.
    put(local + QStringLiteral("KP-Export.csv"), "2;Öztürk\r\n");
    xSFTPConnector c;
    connector(c, QStringLiteral("wrong_known_hosts"));
    EXPECT_FALSE(c.putfile(QStringLiteral("KP-Export.csv"), local));
    EXPECT_TRUE(c.cerror.contains(QStringLiteral("Host-Schlüssel"))) << c.cerror.toStdString();
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("/KP-Export.csv")));
    // The error log of the connector holds the reason.
    EXPECT_TRUE(bytesOf(c.clogfile).contains("Host-Schl"));
}

TEST_F(Sftp, OfflineNothingIsUploaded)
{
    put(local + QStringLiteral("KP-Export.csv"), "2;Öztürk\r\n");
    struct Offline : SimpleContext
    {
        bool flag(AppFlag which) const override
        {
            return which == AppFlag::Offline || SimpleContext::flag(which);
        }
    } ctxOffline;
    // The new context starts without the fixture's settings. It needs the same ini and
    // installation key file so that initparams() can still read what SetUp stored.
    ctxOffline.setIni(IniScope::System, &sysini);
    ctxOffline.setPath(Folder::Tmp, tmp());
    ctxOffline.setOption(QStringLiteral("installationkeyfile"),
                         ctx.option(QStringLiteral("installationkeyfile")));
    // Declared after ctxOffline and therefore destroyed first, so the program does not keep a
    // context that has already gone.
    ScopedAppContext scoped(&ctxOffline);
    prompter.expectMessage(QStringLiteral("Offline-Modus: Datei KP-Export.csv wurde nicht übertragen!"));
    xSFTPConnector c;
    connector(c);
    EXPECT_FALSE(c.putfile(QStringLiteral("KP-Export.csv"), local));
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("/KP-Export.csv")));
}

TEST_F(Sftp, NamesFromAListingStayInTheImportFolder)
{
    for (const char *name : {"../geheim.csv", "..", "sub/x.csv", "..\\x.csv", ""}) {
        // A new connector per name: lconnected then shows that the name was refused before a
        // connection was opened, not that an earlier round had closed one.
        xSFTPConnector c;
        connector(c);
        EXPECT_FALSE(c.getfile(QString::fromLatin1(name), local)) << name;
        EXPECT_FALSE(c.lconnected) << name;
    }
    // local is tmp() plus "import/", so "../geheim.csv" would have landed exactly here.
    EXPECT_FALSE(QFileInfo::exists(tmp() + QStringLiteral("geheim.csv")));
}

TEST_F(Sftp, IncompleteParametersAndAnUnreachableServerFail)
{
    SftpParams p = readSftpParams(QStringLiteral("EXPORTZIEL"), true);
    // Storing accepts parameters without the key's password; it is initparams() that refuses them,
    // and a connect() after that must fail as well.
    p.keyPassword.clear();
    ASSERT_TRUE(storeSftpParams(QStringLiteral("EXPORTZIEL"), true, p));
    xSFTPConnector incomplete;
    EXPECT_FALSE(incomplete.initparams(QStringLiteral("EXPORTZIEL"), true));
    EXPECT_FALSE(incomplete.connect());
    EXPECT_EQ(incomplete.cerror,
              QStringLiteral("Die Verbindungsparameter zum SFTP-Server sind nicht vollständig angegeben!"));

    p.keyPassword = QStringLiteral("Sonne 7");
    p.port = 1; // nobody listens there
    ASSERT_TRUE(storeSftpParams(QStringLiteral("EXPORTZIEL"), true, p));
    xSFTPConnector unreachable;
    // connector() asserts that initparams() succeeds, so the parameters are complete and the
    // failure below comes from the port.
    connector(unreachable);
    EXPECT_FALSE(unreachable.renamefile(QStringLiteral("a.csv"), QStringLiteral("archiv/a.csv")));
    EXPECT_FALSE(unreachable.cerror.isEmpty());
}

} // namespace
} // namespace kita::test
