// The upload connectors against the local servers of the test fixture "upload": a backup
// set sent over FTP, FTP with explicit and implicit TLS and SFTP arrives byte for byte;
// an untrusted certificate or an unknown host key stops the connection before anything
// is sent; settings, credentials and remote folders as the ini section gives them.

#include "app/xprofile.h"
#include "io/upload.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/") + name;
}

// The port is read from a text file named after the server, such as ftp.port. A file that cannot
// be opened or holds no number gives 0, which SetUp takes as a sign that the ftp server is not
// running.
int fixturePort(const QString &name)
{
    QFile f(fixture(name + QStringLiteral(".port")));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives a test its own temporary folder, application context, scripted prompter and backup file. A
// message of the connectors has to be announced with prompter.expectMessage() before the call that
// raises it, or TearDown fails the test.
class UploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx.setFolder(u't', dir.path());
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        // A fatal failure in SetUp keeps googletest from running the test body, so a missing
        // fixture shows up as this one message and not as a row of connection errors.
        ASSERT_GT(fixturePort(QStringLiteral("ftp")), 0) << "the upload fixture is not running";
        // A backup set's bytes: every byte value and the line ends an ASCII transfer changes.
        for (int i = 0; i < 4096; ++i)
            set.append(char(i % 256));
        // The length is given because the last byte is a NUL, at which a plain append would stop.
        // After 16 rounds of all 256 values, set holds 4096 + 8 = 4104 bytes.
        set.append("PK\r\n\n\r\x1a\x00", 8);
        QFile f(dir.file(stamp + QStringLiteral(".zip")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(set);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // An ini section as the settings form writes it, user and password encrypted.
    QString section(const QString &port, const QString &extra = QString())
    {
        // The name is the same in each call and the file is truncated, so a new section replaces
        // the one before. A connector has to load its section before section() is called again.
        const QString file = dir.file(QStringLiteral("upload.ini"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // One arg() call fills in all five texts in a single pass, so a percent sign with a digit
        // inside an encrypted value or in extra is left alone. The lines of extra join the
        // [Upload] section and must bring their own line ends.
        f.write(QStringLiteral("[Upload]\r\nServer=127.0.0.1\r\nProxyPortNr=%1\r\nPar10=%2\r\nPar9=%3\r\n"
                               "CAFile=%4\r\n%5")
                    .arg(port, cryptord(QStringLiteral("anonymous")), cryptord(QStringLiteral("Geheim 42!")),
                         fixture(QStringLiteral("cert.pem")), extra)
                    .toUtf8());
        return file;
    }
    QString ftpPort() const { return QString::number(fixturePort(QStringLiteral("ftp"))); }
    QString sftpUser() const { return QString::fromUtf8(readAll(fixture(QStringLiteral("user"))).trimmed()); }
    // Fills the fields but does not connect. The password is '-' beside the key file;
    // OpenWithoutPasswordFailsBeforeAnyNetworkAccess shows what an empty one does when no key file
    // is set.
    void sftpLogin(xsftp &c, const QString &knownHosts)
    {
        c.cserver = QStringLiteral("127.0.0.1");
        c.nportnr = fixturePort(QStringLiteral("sftp"));
        c.cuser = sftpUser();
        c.cpassword = QStringLiteral("-");
        c.cprivatekeyfile = fixture(QStringLiteral("client_key"));
        c.cknownhostsfile = knownHosts;
    }

    // Members are built in this order and destroyed in reverse. ctx and prompter must stand before
    // the scoped objects that take their addresses, and dir comes first so that it is destroyed
    // last.
    TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    QByteArray set;
    // The milliseconds make the name differ from run to run, so files that an earlier run left in
    // the fixture's folders are not mistaken for this test's.
    const QString stamp =
        QStringLiteral("kita-000001-") + QString::number(QDateTime::currentMSecsSinceEpoch());
};

// Runs one round trip in three modes: load the section, open, upload, compare, delete, close. The
// arrival is checked on the server's disk and not through the client, so an error that the client
// does not notice still shows.
TEST_F(UploadTest, ABackupSetArrivesByteForByteOverFtpAndBothTlsModes)
{
    struct Case
    {
        const char *name;
        QString port, flags;
    };
    const QString implicitPort = QString::number(fixturePort(QStringLiteral("ftps")));
    const QList<Case> cases = {
        {"plain", ftpPort(), QString()},
        {"explicit", ftpPort(), QStringLiteral("ExplicitTLS=1\r\n")},
        // FTPS would set the port to 990; the fixture listens elsewhere, so the test sets it after.
        {"implicit", implicitPort, QStringLiteral("FTPS=1\r\nExplicitTLS=1\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xftpes ftp;
        ASSERT_TRUE(ftp.initftppar(section(c.port, c.flags + QStringLiteral("InitDir=incoming\r\n")),
                                   QStringLiteral("Upload")));
        // Has to stand between initftppar(), which would overwrite the port, and open(), which
        // uses it.
        if (ftp.lftps)
            ftp.nportnr = c.port.toInt();
        ASSERT_TRUE(ftp.open()) << ftp.cerror.toStdString();
        EXPECT_EQ(ftp.remotedir(), QStringLiteral("incoming"));
        const QString remote =
            stamp + QStringLiteral("-") + QString::fromLatin1(c.name) + QStringLiteral(".zip");
        ASSERT_TRUE(ftp.putfile(dir.file(stamp + QStringLiteral(".zip")), remote))
            << ftp.cerror.toStdString();
        const QString arrived = fixture(QStringLiteral("ftproot/incoming/")) + remote;
        EXPECT_EQ(readAll(arrived), set);
        EXPECT_TRUE(ftp.deletefile(remote));
        EXPECT_FALSE(QFileInfo::exists(arrived));
        ftp.close();
        EXPECT_FALSE(ftp.connected());
    }
    EXPECT_TRUE(prompter.statusLog().join(u'|').contains(QStringLiteral("Die Verbindung wird aufgebaut...")))
        << prompter.statusLog().join(u'|').toStdString();
}

// Covers two ways of not trusting the server: no CA file at all, and one that does not vouch for
// the server's certificate. Both must make open() fail, and the putfile() after it must find no
// connection to send over.
TEST_F(UploadTest, AnUntrustedCertificateIsRefusedAndNothingIsSent)
{
    for (const QString &ca : {QString(), fixture(QStringLiteral("other-cert.pem"))}) {
        SCOPED_TRACE(ca.toStdString());
        xftpes ftp;
        ftp.initftppar(section(ftpPort(), QStringLiteral("ExplicitTLS=1\r\n")), QStringLiteral("Upload"));
        // section() writes the fitting cert.pem as CAFile, so this has to come after initftppar()
        // to replace it.
        ftp.ccafile = ca;
        prompter.expectMessage(
            QStringLiteral("FTP-Verbindung zum Server '127.0.0.1' kann nicht aufgebaut werden!"));
        EXPECT_FALSE(ftp.open());
        EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("nicht vertrauenswürdig")))
            << prompter.messages().last().toStdString();
        EXPECT_TRUE(ftp.cerror.contains(QStringLiteral("Zertifikat")));
        prompter.expectMessage(QStringLiteral("Keine FTP-Verbindung offen!"));
        EXPECT_FALSE(ftp.putfile(dir.file(stamp + QStringLiteral(".zip")), stamp + QStringLiteral(".zip")));
    }
    // The pattern limits the search to this test's stamp, so leftovers of other tests or runs in
    // incoming do not fail it.
    EXPECT_TRUE(QDir(fixture(QStringLiteral("ftproot/incoming")))
                    .entryList({stamp + QStringLiteral("*")}, QDir::Files)
                    .isEmpty());
}

TEST_F(UploadTest, ABackupSetArrivesByteForByteOverSftpWithAKeyFile)
{
    xsftp sftp;
    sftpLogin(sftp, fixture(QStringLiteral("known_hosts")));
    // Backslashes in the start folder must be accepted; remotedir() then gives the same absolute
    // path with forward slashes.
    sftp.cinitdir = fixture(QStringLiteral("sftproot")).replace(u'/', u'\\');
    ASSERT_TRUE(sftp.open()) << sftp.cerror.toStdString();
    EXPECT_EQ(sftp.remotedir(), fixture(QStringLiteral("sftproot")));
    ASSERT_TRUE(sftp.putfile(dir.file(stamp + QStringLiteral(".zip")), stamp + QStringLiteral(".zip")))
        << sftp.cerror.toStdString();
    const QString arrived = fixture(QStringLiteral("sftproot/")) + stamp + QStringLiteral(".zip");
    EXPECT_EQ(readAll(arrived), set);
    EXPECT_TRUE(sftp.deletefile(stamp + QStringLiteral(".zip")));
    EXPECT_FALSE(QFileInfo::exists(arrived));
    // A folder that is not there is refused and the uploads stay where they were.
    prompter.expectMessage(QStringLiteral("Verzeichnis fehlt konnte nicht ausgewählt werden!"));
    EXPECT_FALSE(sftp.chdir(QStringLiteral("fehlt")));
    EXPECT_EQ(sftp.remotedir(), fixture(QStringLiteral("sftproot")));
}

// The message must tell the two cases apart: the file holds another key for the server, or the
// server is not entered. The second path points into the temporary folder, where no such file
// exists.
TEST_F(UploadTest, AWrongOrUnknownHostKeyIsRefusedAndNothingIsSent)
{
    const struct
    {
        QString knownHosts, reason;
    } cases[] = {
        {fixture(QStringLiteral("wrong_known_hosts")), QStringLiteral("stimmt nicht mit dem in der Datei")},
        {dir.file(QStringLiteral("known_hosts")), QStringLiteral("nicht eingetragen")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        xsftp sftp;
        sftpLogin(sftp, c.knownHosts);
        prompter.expectMessage(
            QStringLiteral("FTP-Verbindung zum Server '127.0.0.1' kann nicht aufgebaut werden!"));
        EXPECT_FALSE(sftp.open());
        EXPECT_TRUE(prompter.messages().last().contains(c.reason))
            << prompter.messages().last().toStdString();
        prompter.expectMessage(QStringLiteral("Keine FTP-Verbindung offen!"));
        EXPECT_FALSE(sftp.putfile(dir.file(stamp + QStringLiteral(".zip")), stamp + QStringLiteral(".zip")));
    }
    // Looks at the whole folder and not just at this test's stamp. It therefore relies on the SFTP
    // upload test deleting its file again and on nothing else being put into sftproot.
    EXPECT_TRUE(QDir(fixture(QStringLiteral("sftproot"))).isEmpty());
    // Nothing is added to the known-hosts file behind the user's back.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("known_hosts"))));
}

TEST_F(UploadTest, SettingsOfTheIniSection)
{
    // Implicit TLS sets the port to 990 whatever ProxyPortNr says, and wins over explicit TLS.
    xftpes ftp;
    ftp.initftppar(section(QStringLiteral("2121"), QStringLiteral("FTPS=1\r\nExplicitTLS=1\r\nPassiv=0\r\n"
                                                                  "Par3=") +
                                                       cryptord(QStringLiteral(" Kita/Backup ")) +
                                                       QStringLiteral("\r\n")),
                   QStringLiteral("Upload"));
    EXPECT_EQ(ftp.nportnr, 990);
    EXPECT_TRUE(ftp.lftps);
    EXPECT_FALSE(ftp.lpassive);
    // Par3 is stored encrypted like the user and password. ' Kita/Backup ' has to come back
    // without the outer blanks and in lower case.
    EXPECT_EQ(ftp.csubdir, QStringLiteral("kita/backup"));
    EXPECT_EQ(ftp.cuser, QStringLiteral("anonymous"));
    EXPECT_EQ(ftp.cpassword, QStringLiteral("Geheim 42!"));

    // Credentials an administrator wrote in clear are used and then kept only encrypted.
    const QString file = dir.file(QStringLiteral("plain.ini"));
    ini::writeValue(file, QStringLiteral("Upload"), QStringLiteral("Server"), QStringLiteral("ftp.example"));
    ini::writeValue(file, QStringLiteral("Upload"), QStringLiteral("FTPUser"), QStringLiteral("kita"));
    ini::writeValue(file, QStringLiteral("Upload"), QStringLiteral("FTPPassw"), QStringLiteral("Sonne 7"));
    xftpes plain;
    plain.initftppar(file, QStringLiteral("Upload"));
    EXPECT_EQ(plain.nportnr, 21);
    EXPECT_EQ(plain.cuser, QStringLiteral("kita"));
    EXPECT_EQ(plain.cpassword, QStringLiteral("Sonne 7"));
    // Loading rewrites the file: the clear password is gone and its encrypted form stands under
    // Par9. The second check is needed because the first would also pass if the password had
    // simply been lost.
    EXPECT_FALSE(readAll(file).contains("Sonne"));
    EXPECT_EQ(decrypt_ord(IniTestAccess::readValue(file, QStringLiteral("Upload"), QStringLiteral("Par9"))),
              QStringLiteral("Sonne 7"));
    xftpes again;
    again.initftppar(file, QStringLiteral("Upload"));
    EXPECT_EQ(again.cpassword, QStringLiteral("Sonne 7"));
}

// With an empty password open() must stop at its parameter check. The message shown is the general
// one for a failed connection; the precise cause is left in cerror.
TEST_F(UploadTest, OpenWithoutPasswordFailsBeforeAnyNetworkAccess)
{
    xsftp sftp;
    sftp.cknownhostsfile = fixture(QStringLiteral("known_hosts"));
    prompter.expectMessage(
        QStringLiteral("FTP-Verbindung zum Server '127.0.0.1' kann nicht aufgebaut werden!"));
    EXPECT_FALSE(sftp.open(QStringLiteral("127.0.0.1"), QStringLiteral("kita"), QString()));
    EXPECT_EQ(sftp.cerror,
              QStringLiteral("Die Verbindungsparameter zum SFTP-Server sind nicht vollständig angegeben!"));
    // A connection attempt writes a status line, as the first test shows for FTP, so an empty log
    // means that none was begun.
    EXPECT_TRUE(prompter.statusLog().isEmpty());

    xftpes ftp;
    prompter.expectMessage(
        QStringLiteral("FTP-Verbindung zum Server '127.0.0.1' kann nicht aufgebaut werden!"));
    EXPECT_FALSE(ftp.open(QStringLiteral("127.0.0.1"), QStringLiteral("anonymous"), QString()));
    EXPECT_EQ(ftp.cerror,
              QStringLiteral("Die Verbindungsparameter zum FTP-Server sind nicht vollständig angegeben!"));
}

// InitDir is split at backslashes and its elements are entered one after another. With
// fehlt\incoming the first fails and the second is still entered; open() returns false, yet the
// connection stays usable for the deletefile() calls below.
TEST_F(UploadTest, InitDirEntersEachElementAndGoesOnAfterAFailedOne)
{
    // Made directly on the server's disk and named after the stamp. The rmdir() at the end of the
    // test takes it away again, which works only while it is empty.
    QDir(fixture(QStringLiteral("ftproot/incoming"))).mkpath(stamp);
    xftpes ftp;
    ftp.initftppar(section(ftpPort(), QStringLiteral("InitDir=incoming\\") + stamp + QStringLiteral("\r\n")),
                   QStringLiteral("Upload"));
    ASSERT_TRUE(ftp.open()) << ftp.cerror.toStdString();
    EXPECT_EQ(ftp.remotedir(), QStringLiteral("incoming/") + stamp);
    ftp.close();

    xftpes failing;
    failing.initftppar(section(ftpPort(), QStringLiteral("InitDir=fehlt\\incoming\r\n")),
                       QStringLiteral("Upload"));
    prompter.expectMessage(QStringLiteral("Verzeichnis fehlt konnte nicht ausgewählt werden!"));
    EXPECT_FALSE(failing.open());
    EXPECT_EQ(failing.remotedir(), QStringLiteral("incoming"));

    // Deleting a file that is not there is a silent success by default, else an error.
    EXPECT_TRUE(failing.deletefile(QStringLiteral("gibtsnicht.zip")));
    failing.lnomsgondeletefile = false;
    prompter.expectMessage(QStringLiteral("Datei gibtsnicht.zip konnte nicht entfernt werden!"));
    EXPECT_FALSE(failing.deletefile(QStringLiteral("gibtsnicht.zip")));
    QDir(fixture(QStringLiteral("ftproot/incoming"))).rmdir(stamp);
}

// The plain FTP variants, with what they choose open for a look.
template <class C> struct Open : C
{
    using C::connectHost;
    using C::loginUser;
};

// Like the round trip over TLS, but for the variants derived from xftpplain, and with a look at
// how they read Passiv: for xftpex 1 means passive and ja active, while xftp stays active even
// with 1.
TEST_F(UploadTest, ThePlainFtpVariantsUploadByteForByteInActiveAndPassiveMode)
{
    struct Case
    {
        const char *name;
        // A factory and not an object, so that each round of the loop starts with a fresh
        // connector, driven through the common base xftpplain.
        std::function<std::unique_ptr<xftpplain>()> make;
        QString passiv;
        bool passive;
    };
    const std::vector<Case> cases = {
        {"xftp (active always)", [] { return std::make_unique<xftp>(); }, QStringLiteral("1"), false},
        {"xftpex passive", [] { return std::make_unique<xftpex>(); }, QStringLiteral("1"), true},
        {"xftpex active", [] { return std::make_unique<xftpex>(); }, QStringLiteral("ja"), false},
        {"xftpoldex active", [] { return std::make_unique<xftpoldex>(); }, QString(), false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<xftpplain> ftp = c.make();
        // TLS keys of the section are not these transports' (the fixture's server offers TLS too).
        ASSERT_TRUE(ftp->initftppar(section(ftpPort(), QStringLiteral("InitDir=incoming\r\nExplicitTLS=1\r\n"
                                                                      "Passiv=") +
                                                           c.passiv + QStringLiteral("\r\n")),
                                    QStringLiteral("Upload")));
        EXPECT_EQ(ftp->lpassive, c.passive);
        EXPECT_FALSE(ftp->lexplicittls);
        ASSERT_TRUE(ftp->open()) << ftp->cerror.toStdString();
        const QString remote = stamp + QStringLiteral("-%1.zip").arg(++n);
        ASSERT_TRUE(ftp->putfile(dir.file(stamp + QStringLiteral(".zip")), remote));
        ftp->close();
        const QString arrived = fixture(QStringLiteral("ftproot/incoming/")) + remote;
        EXPECT_EQ(readAll(arrived), set);
        // This test does not call deletefile(), so the upload is taken off the server's disk
        // directly.
        QFile::remove(arrived);
    }
}

// The first part needs no server: the Open wrapper makes connectHost() and loginUser() callable,
// so the target and the login name can be compared without connecting. The messages at the end do
// need a connection attempt.
TEST_F(UploadTest, ThePlainFtpVariantsSettingsProxyAndMessages)
{
    // A proxy is reached instead of the server; the login name tells it the server.
    const QString file = section(QString(), QStringLiteral("Proxy=proxy.local\r\n"));
    Open<xftpex> viaProxy;
    viaProxy.initftppar(file, QStringLiteral("Upload"));
    EXPECT_EQ(viaProxy.nportnr, 21);
    EXPECT_EQ(viaProxy.connectHost(), QStringLiteral("proxy.local"));
    EXPECT_EQ(viaProxy.loginUser(), QStringLiteral("anonymous@127.0.0.1"));
    Open<xftpoldex> direct;
    direct.initftppar(section(QStringLiteral("2121")), QStringLiteral("Upload"));
    EXPECT_EQ(direct.nportnr, 2121);
    EXPECT_EQ(direct.connectHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(direct.loginUser(), QStringLiteral("anonymous"));

    // xftp reads its file in the system folder, and the older key pair with nparversion 1.
    TestProgram app;
    // A bare file name such as ftp.ini is looked up in csyspath, so this has to be set before the
    // connectors load.
    app.csyspath = dir.path();
    const QString sysFile = dir.file(QStringLiteral("ftp.ini"));
    ini::writeValue(sysFile, QStringLiteral("FTP"), QStringLiteral("Server"), QStringLiteral("ftp.example"));
    ini::writeValue(sysFile, QStringLiteral("FTP"), QStringLiteral("Par10"), cryptord(QStringLiteral("neu")));
    ini::writeValue(sysFile, QStringLiteral("FTP"), QStringLiteral("Init1"), cryptord(QStringLiteral("alt")));
    ini::writeValue(sysFile, QStringLiteral("FTP"), QStringLiteral("Init2"),
                    cryptord(QStringLiteral("Pw 1")));
    ini::writeValue(sysFile, QStringLiteral("FTP"), QStringLiteral("Passiv"), QStringLiteral("1"));
    xftp newer;
    newer.initftppar(QStringLiteral("ftp.ini"), QStringLiteral("FTP"));
    EXPECT_EQ(newer.cserver, QStringLiteral("ftp.example"));
    EXPECT_EQ(newer.cuser, QStringLiteral("neu"));
    EXPECT_FALSE(newer.lpassive);
    xftp older;
    // Must be set before initftppar(), which picks the key pair. Both stand in the file with
    // different values, so the user name shows which was read: neu from Par10 by default, alt from
    // Init1 with version 1.
    older.nparversion = 1;
    older.initftppar(QStringLiteral("ftp.ini"), QStringLiteral("FTP"));
    EXPECT_EQ(older.cuser, QStringLiteral("alt"));
    EXPECT_EQ(older.cpassword, QStringLiteral("Pw 1"));

    // Their folder message and the error number under it; xftpoldex's number is 0.
    xftpex ex;
    ex.initftppar(section(ftpPort(), QStringLiteral("InitDir=fehlt\r\n")), QStringLiteral("Upload"));
    // The expectation ends before the number and so leaves it open for xftpex, while the one for
    // xftpoldex below spells out the 0.
    prompter.expectMessage(QStringLiteral("Pfad fehlt konnte nicht aktiviert werden!\n\nFehler Nr. "));
    EXPECT_FALSE(ex.open());
    xftpoldex old;
    old.initftppar(section(ftpPort(), QStringLiteral("InitDir=fehlt\r\n")), QStringLiteral("Upload"));
    prompter.expectMessage(QStringLiteral("Pfad fehlt konnte nicht aktiviert werden!\n\nFehler Nr. 0\n"));
    EXPECT_FALSE(old.open());
    // No parameter check before connecting: the server's refusal is what fails.
    xftpoldex nopass;
    // Port 1 keeps the attempt away from the fixture's server. The empty password gets past
    // xftpoldex, so the text about incomplete parameters that xftpes gives must not turn up in
    // cerror.
    nopass.nportnr = 1;
    prompter.expectMessage(QStringLiteral("FTP-Verbindung kann nicht aufgebaut werden!"));
    EXPECT_FALSE(nopass.open(QStringLiteral("127.0.0.1"), QStringLiteral("anonymous"), QString()));
    EXPECT_FALSE(nopass.cerror.contains(QStringLiteral("nicht vollständig")));
}

} // namespace
} // namespace kita::test
