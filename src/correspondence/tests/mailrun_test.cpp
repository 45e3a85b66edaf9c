// A template e-mail run over the guardians of a child list through the local SMTP
// server: placeholders filled per recipient, the journal of sent mails, the run log
// naming the guardians without address; with a test address every mail goes there and
// none counts as sent to a guardian.

#include "app/xprofile.h"
#include "reports/mailer.h"
#include "reports/rowscope.h"
#include "support/clientfixture.h"
#include "support/smtpsink.h"

#include <QFile>

namespace kita::test {
namespace {

class MailRun : public ClientFixture
{
protected:
    MailRun() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(registerClientSchema());
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        SmtpSink::writeMailSettings(sysini.cinifilename);
        ini::writeValue(sysini.cinifilename, QStringLiteral("EMail"), QStringLiteral("SenderEMail"),
                        QStringLiteral("kita@sonne.example"));
        ini::writeValue(sysini.cinifilename, QStringLiteral("EMail"), QStringLiteral("SenderName"),
                        QStringLiteral("Kita Sonnenschein"));
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        ctx.setIni(IniScope::User, &userini);
        // 20 guardians; the 5th and the 12th have no address.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE eltern (name TEXT, kind TEXT, email TEXT)")));
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO eltern VALUES (?, ?, ?)"),
                          {Value(QStringLiteral("Elter %1").arg(i)), Value(QStringLiteral("Kind %1").arg(i)),
                           Value(i == 5 || i == 12 ? QString() : addr(i))}));
        ASSERT_TRUE(
            db().query(QStringLiteral("SELECT name, kind, email FROM eltern ORDER BY rowid"), {}, rows.rows));
        rows.alias = QStringLiteral("eltern");
    }
    // One run over all rows; the log's text.
    QString run(const QString &testAddress)
    {
        xReportMailer m;
        m.ctestemail = testAddress;
        m.lnoprint = true;
        m.rows = &rows;
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        EXPECT_TRUE(m.start(QStringLiteral("M;E-Mail;E-Mails"), QStringLiteral("eltern")));
        EXPECT_TRUE(m.setmailtextandmessagemuster(
            QStringLiteral("Elternabend für [kind]"), QString(), QString(),
            QStringLiteral("Guten Tag [name],\nwir laden Sie ein."), QString()));
        for (rows.current = 0; rows.current < rows.rows.size(); ++rows.current)
            m.sendmail(rows.column(QStringLiteral("email")).toString(),
                       rows.column(QStringLiteral("name")).toString());
        const QString log = m.clogfilename;
        m.finish();
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The guardian's address, of this test only (the server keeps the earlier tests' mails).
    static QString addr(int i)
    {
        return SmtpSink::address(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QStringLiteral(".e") + QString::number(i));
    }
    xprofile sysini, groupini, userini;
    CursorRows rows;
};

TEST_F(MailRun, EachGuardianWithAnAddressGetsTheirMailAndIsJournalled)
{
    const QString log = run(QString());
    for (int i : {1, 7, 20}) {
        const QList<ReceivedMail> got = receivedMails(addr(i));
        ASSERT_EQ(got.size(), 1) << i;
        EXPECT_EQ(got.first().subject, QStringLiteral("Elternabend für Kind %1").arg(i));
        EXPECT_TRUE(got.first().text.contains(QStringLiteral("Guten Tag Elter %1,").arg(i)))
            << got.first().text.toStdString();
    }
    const QStringList journal =
        queryRows(db(), QStringLiteral("SELECT empf, betreff FROM mailsent ORDER BY idnr"));
    ASSERT_EQ(journal.size(), 18);
    EXPECT_EQ(journal.first(), addr(1) + QStringLiteral("|Elternabend für Kind 1"));
    for (int i : {5, 12})
        EXPECT_TRUE(log.contains(QStringLiteral("Keine E-Mail-Adresse angegeben für Elter %1").arg(i)))
            << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("18 E-Mails verschickt"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("2 Adressen ohne E-Mail-Adresse"))) << log.toStdString();
}

TEST_F(MailRun, WithATestAddressEveryMailGoesThereAndNoneIsJournalled)
{
    const QString test = SmtpSink::address(QStringLiteral("test"));
    const QString log = run(test);
    EXPECT_EQ(receivedMails(test, 18).size(), 18);
    EXPECT_TRUE(receivedMails(addr(1), 1, 300).isEmpty());
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT idnr FROM mailsent")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("E-Mail für Elter 1 an Testadresse '") + test +
                             QStringLiteral("' gesendet.")))
        << log.toStdString();
}

} // namespace
} // namespace kita::test
