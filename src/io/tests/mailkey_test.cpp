// The mail password of a shared ini under the installation key of each workstation: one
// with another key file, or with none or a damaged one, neither sends the stored value
// nor writes it again, and says which key file to copy; the workstations with the right
// key keep sending. Through the local SMTP server of the test fixture, which checks the
// password.

#include "app/xprofile.h"
#include "io/smtpmailer.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/smtpsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class MailKeyTest : public ClientFixture
{
protected:
    MailKeyTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u't', dir.path());
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT, "
                                             "email TEXT, trname TEXT, trname2 TEXT, tremail TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', '', "
                                             "'kita@sonne.example', '', '', '')")));
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        shared = dir.path() + QStringLiteral("/shared/diva.ini");
        QDir().mkpath(dir.path() + QStringLiteral("/shared"));
        sysini.cinifilename = shared;
        groupini.cinifilename = dir.path() + QStringLiteral("/shared/group.ini");
        // The first workstation stores the password under the installation's key.
        workstation(1);
        SmtpSink::writeMailSettings(shared);
        stored = storedPassword();
        ASSERT_FALSE(stored.isEmpty());
    }
    QString keyFile(int ws) const { return dir.path() + QStringLiteral("/ws%1/installation.key").arg(ws); }
    void workstation(int ws)
    {
        QDir().mkpath(QFileInfo(keyFile(ws)).absolutePath());
        ctx.setOption(QStringLiteral("installationkeyfile"), keyFile(ws));
    }
    QString storedPassword() const
    {
        return IniTestAccess::readValue(shared, QStringLiteral("EMail"), QStringLiteral("Password"));
    }
    // Sends one mail to the address of name with the settings as this workstation reads
    // them; false with no mail when the settings are refused.
    bool send(const QString &name)
    {
        xemaileralt mailer;
        if (!mailer.setconnectionparams(MailSettings::read(sysini, groupini)))
            return false;
        return mailer.sendmail(SmtpSink::address(name), QString(), QStringLiteral("Test"),
                               QStringLiteral("Text"));
    }
    // The workstation's program asks before it makes a key file.
    void asking() { ctx.setOption(QStringLiteral("installationkeyconfirm"), true); }

    QString shared, stored;
    xprofile sysini, groupini;
};

TEST_F(MailKeyTest, AWorkstationWithAnotherKeyNeitherSendsNorRewritesThePassword)
{
    workstation(2); // a key of its own, made on its first use
    const MailSettings s = MailSettings::read(sysini, groupini);
    EXPECT_TRUE(s.passwordUnreadable);
    EXPECT_EQ(s.password, QString());
    EXPECT_EQ(storedPassword(), stored);
    EXPECT_FALSE(send(QStringLiteral("fremd")));
    const QString named = QDir::toNativeSeparators(keyFile(2));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().constLast().startsWith(
        QStringLiteral("Das Kennwort für den E-Mail-Server ([EMail] Password) kann an diesem Arbeitsplatz "
                       "nicht gelesen werden; es wird keine E-Mail gesendet.")))
        << prompter.messages().constLast().toStdString();
    EXPECT_TRUE(prompter.messages().constLast().contains(named + QStringLiteral("' nicht gelesen")));
    EXPECT_TRUE(prompter.messages().constLast().contains(QStringLiteral("Kopieren Sie die Schlüsseldatei")));
    EXPECT_EQ(storedPassword(), stored);
    EXPECT_TRUE(receivedMails(SmtpSink::address(QStringLiteral("fremd")), 1, 300).isEmpty());

    // The first workstation still sends with the stored password, and so does a third
    // one that got a copy of its key file.
    workstation(1);
    EXPECT_TRUE(send(QStringLiteral("eigen"))) << prompter.messages().join(u'|').toStdString();
    workstation(3);
    ASSERT_TRUE(QFile::copy(keyFile(1), keyFile(3)));
    EXPECT_TRUE(send(QStringLiteral("kopie"))) << prompter.messages().join(u'|').toStdString();
    for (const char *to : {"eigen", "kopie"}) {
        const QList<ReceivedMail> got = receivedMails(SmtpSink::address(QString::fromLatin1(to)));
        ASSERT_EQ(got.size(), 1) << to;
        EXPECT_EQ(got.first().login, SmtpSink::user());
    }
    EXPECT_EQ(storedPassword(), stored);
}

TEST_F(MailKeyTest, AMissingKeyFileSendsNothingAndIsNotMadeBehindTheUsersBack)
{
    workstation(4);
    asking();
    EXPECT_FALSE(send(QStringLiteral("ohneschluessel")));
    EXPECT_TRUE(prompter.messages().constLast().contains(QDir::toNativeSeparators(keyFile(4)) +
                                                         QStringLiteral("' fehlt")))
        << prompter.messages().constLast().toStdString();
    EXPECT_FALSE(QFileInfo::exists(keyFile(4)));
    EXPECT_EQ(storedPassword(), stored);
    EXPECT_TRUE(receivedMails(SmtpSink::address(QStringLiteral("ohneschluessel")), 1, 300).isEmpty());
}

TEST_F(MailKeyTest, WithADamagedKeyFileAPasswordWrittenInPlainTextStaysAsWritten)
{
    workstation(5);
    asking();
    QFile f(keyFile(5));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    // The encrypted one cannot be read here.
    EXPECT_FALSE(send(QStringLiteral("beschaedigt")));
    EXPECT_TRUE(prompter.messages().constLast().contains(QStringLiteral("' ist beschädigt")))
        << prompter.messages().constLast().toStdString();
    EXPECT_EQ(storedPassword(), stored);
    // The administrator writes it in plain text: it is used, and kept as written rather
    // than replaced by an empty value, until the key file is mended.
    ini::writeValue(shared, QStringLiteral("EMail"), QStringLiteral("Password"), SmtpSink::password());
    EXPECT_TRUE(send(QStringLiteral("klartext"))) << prompter.messages().join(u'|').toStdString();
    EXPECT_TRUE(prompter.messages().constLast().contains(QStringLiteral("' ist beschädigt")));
    EXPECT_EQ(storedPassword(), SmtpSink::password());
    EXPECT_EQ(receivedMails(SmtpSink::address(QStringLiteral("klartext"))).size(), 1);
}

} // namespace
} // namespace kita::test
