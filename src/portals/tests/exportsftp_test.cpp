// The exporters' upload to a portal connection, against the local SFTP server of the test
// fixture "upload": the file arrives under its own name, a server whose host key the
// installation does not know receives nothing, and an unknown connection is incomplete.

#include "portals/exportsftp.h"
#include "portals/tests/transportfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/") + name;
}

class ExportSftp : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        QFile port(fixture(QStringLiteral("sftp.port")));
        ASSERT_TRUE(port.open(QIODevice::ReadOnly)) << "the upload fixture is not running";
        // The server's host key is known to the installation.
        ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("known_hosts")), knownHosts()));
        const QString user = QString::fromUtf8(bytesOf(fixture(QStringLiteral("user"))).trimmed());
        setProfile(QStringLiteral("ZENTRALE"),
                   QStringList{QStringLiteral("127.0.0.1"), QString::fromUtf8(port.readAll().trimmed()),
                               fixture(QStringLiteral("sftproot")), user, QString(),
                               fixture(QStringLiteral("client_key_pw")), QStringLiteral("Sonne 7")}
                       .join(u'|'));
    }
    QString knownHosts() const { return dir.path() + QStringLiteral("/known_hosts"); }
    // An export file in the temp folder; its full path.
    QString exportFile(const QString &name, const QByteArray &content)
    {
        QFile f(tmp() + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
};

TEST_F(ExportSftp, TheFileArrivesUnderItsNameOnlyAtAKnownServer)
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString name = QStringLiteral("kinder_") + stamp + QStringLiteral(".csv");
    const QByteArray content = "Name;Vorname\r\nÖztürk;Can\r\n";
    QString error;
    EXPECT_EQ(sendExportFileBySftp(QStringLiteral("ZENTRALE"), exportFile(name, content),
                                   QStringLiteral("Datenübertragung ZENTRALE"), error),
              ExportUpload::Sent)
        << error.toStdString() << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(bytesOf(fixture(QStringLiteral("sftproot/")) + name), content);
    QFile::remove(fixture(QStringLiteral("sftproot/")) + name);

    // Without the server's host key in the installation's list nothing is sent.
    QFile::remove(knownHosts());
    const QString other = QStringLiteral("kinder_") + stamp + QStringLiteral("_2.csv");
    EXPECT_EQ(sendExportFileBySftp(QStringLiteral("ZENTRALE"), exportFile(other, content),
                                   QStringLiteral("Datenübertragung ZENTRALE"), error),
              ExportUpload::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(fixture(QStringLiteral("sftproot/")) + other));

    QString none;
    EXPECT_EQ(sendExportFileBySftp(QStringLiteral("UNBEKANNT"), exportFile(other, content),
                                   QStringLiteral("Datenübertragung UNBEKANNT"), none),
              ExportUpload::Incomplete);
}

} // namespace
} // namespace kita::test
