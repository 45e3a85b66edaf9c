// Central mode with the transfer target "SFTP": the containers of a run go to the local
// SFTP server of the test fixture "upload", logged in with a key file and its pass phrase
// from the system ini's [SepaSFTP] section, and arrive unchanged.

#include "sepa/xsepa.h"
#include "support/initestaccess.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Builds the path inside the fixture's folder below the build directory. It does not check that
// the file exists; that is left to the reader of the path.
QString fixture(const QString &name)
{
    return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/") + name;
}

// A file that cannot be opened reads as empty, just like a file with no content. Where the
// difference matters the caller opens the file itself, as SetUp does with sftp.port.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SepaSftpTest : public test::SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        app.Ini.cinifilename = dir.file(QStringLiteral("w.ini"));
        app.sysini.cinifilename = dir.file(QStringLiteral("s.ini"));
        app.ctmppath = dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(app.ctmppath);
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        // The server's host key is known to the installation.
        QFile::copy(fixture(QStringLiteral("known_hosts")), dir.file(QStringLiteral("known_hosts")));
        iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"),
               QStringLiteral("SFTP"));
        QFile port(fixture(QStringLiteral("sftp.port")));
        // The port file doubles as the sign that the server is there. A fatal failure in SetUp
        // makes gtest skip the test body, so no test runs with half a configuration.
        ASSERT_TRUE(port.open(QIODevice::ReadOnly)) << "the upload fixture is not running";
        const QString user = QString::fromUtf8(readAll(fixture(QStringLiteral("user"))).trimmed());
        // The position decides the key: index 0 becomes PAR1 (port), then PAR2 host, PAR3 target
        // folder, PAR4 user, PAR5 left empty, PAR6 key file and PAR7 its pass phrase. The port is
        // stored as plain text, the other filled values go through cryptord.
        const QStringList values = {QString::fromUtf8(port.readAll().trimmed()),
                                    cryptord(QStringLiteral("127.0.0.1")),
                                    cryptord(fixture(QStringLiteral("sftproot"))),
                                    cryptord(user),
                                    QString(),
                                    cryptord(fixture(QStringLiteral("client_key_pw"))),
                                    cryptord(QStringLiteral("Sonne 7"))};
        for (int i = 0; i < values.size(); ++i)
            iniSet(app.sysini, QStringLiteral("SepaSFTP"), QStringLiteral("PAR") + QString::number(i + 1),
                   values[i]);
    }
    void TearDown() override { SepaFixture::TearDown(); }
    test::TestProgram app;
};

TEST_F(SepaSftpTest, TheContainersArriveOnTheServerUnchanged)
{
    // The server's folder is shared between runs, unlike dir, so the millisecond stamp keeps these
    // names apart from files left by an earlier run.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QStringList names = {stamp + QStringLiteral("-E.XML"), stamp + QStringLiteral("-W.XML")};
    xsepa s;
    s.csepapath = app.ctmppath;
    for (const QString &n : names) {
        QFile f(QDir(app.ctmppath).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds its own name, so two swapped containers would not compare equal. The
        // CRLF line ends would show a transfer that converts text.
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<conxml>" + n.toUtf8() + "</conxml>\r\n");
    }
    s.csepadateien = names.join(QStringLiteral(", "));
    EXPECT_TRUE(s.sendsepafile()) << prompter.messages().join(u'\n').toStdString();
    for (const QString &n : names) {
        EXPECT_EQ(readAll(fixture(QStringLiteral("sftproot/")) + n), readAll(QDir(app.ctmppath).filePath(n)));
        // The comparison above is an EXPECT, so the copy is removed from the shared folder even
        // after a mismatch.
        QFile::remove(fixture(QStringLiteral("sftproot/")) + n);
    }
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SepaSftpTest, IncompleteParametersOrNoFilesSendNothing)
{
    xsepa s;
    s.csepapath = app.ctmppath;
    // The parameters are still complete here; only csepadateien is empty.
    prompter.expectMessage(QStringLiteral("Keine Dateien zur Übertragung gefunden!"));
    EXPECT_FALSE(s.sendsepafile());
    // A key file needs its pass phrase.
    iniSet(app.sysini, QStringLiteral("SepaSFTP"), QStringLiteral("PAR7"), QString());
    // X.XML is never written, and the message expected is the one about the parameters: the call
    // has to stop there.
    s.csepadateien = QStringLiteral("X.XML");
    prompter.expectMessage(
        QStringLiteral("Die Parameter für die Übertragung der SEPA-Datei sind nicht vollständig!"));
    EXPECT_FALSE(s.sendsepafile());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita
