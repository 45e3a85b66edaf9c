// A template e-mail run over the guardians of a child list through the local SMTP
// server: placeholders filled per recipient, the journal of sent mails, the run log
// naming the guardians without address; with a test address every mail goes there and
// none counts as sent to a guardian.

#include "app/xprofile.h"
#include "data/services_tables.h"
#include "reports/hooks.h"
#include "reports/mailer.h"
#include "reports/mailtemplate.h"
#include "reports/rowscope.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/smtpsink.h"

#include <QFile>
#include <functional>

namespace kita::test {
namespace {

// Runs the report mailer against the local SMTP server and compares three traces of a run: the
// mails received, the rows in mailsent and the log file. SetUp builds 20 guardians, 18 of them
// with an address, and gives the context its own ini files and log folder. run() then starts a
// mailer, moves the shared row cursor over the guardians, sends one mail per row and returns the
// log's text. Tests vary the run through the test address, the prepare callback or the rows
// themselves, which must be changed before run() is called.
class MailRun : public ClientFixture
{
protected:
    MailRun() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Without the server no later check could mean anything, so the set-up stops here.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(registerClientSchema());
        // The folder is created before the context is pointed at it, so the log file can be opened
        // there.
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        // The server settings and the sender are written to the system ini file before the context
        // gets the profile.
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
        // Guardians 5 and 12 get a null string as address, which leaves 18 mails to be sent in a
        // full run.
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO eltern VALUES (?, ?, ?)"),
                          {Value(QStringLiteral("Elter %1").arg(i)), Value(QStringLiteral("Kind %1").arg(i)),
                           Value(i == 5 || i == 12 ? QString() : addr(i))}));
        ASSERT_TRUE(
            db().query(QStringLiteral("SELECT name, kind, email FROM eltern ORDER BY rowid"), {}, rows.rows));
        // The alias is the same name that run() passes to start().
        rows.alias = QStringLiteral("eltern");
    }
    // One run over all rows; the log's text. `prepare` sets up the started mailer.
    QString run(const QString &testAddress, const std::function<void(xReportMailer &)> &prepare = {})
    {
        xReportMailer m;
        m.ctestemail = testAddress;
        m.lnoprint = true;
        // The mailer gets a pointer to the fixture's rows, not a copy, so moving rows.current in
        // the loop below also moves the row it sees.
        m.rows = &rows;
        // The expectation is registered before the mailer starts, so it is in place whenever the
        // protocol comes up.
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        EXPECT_TRUE(m.start(QStringLiteral("M;E-Mail;E-Mails"), QStringLiteral("eltern")));
        EXPECT_TRUE(m.setmailtextandmessagemuster(
            QStringLiteral("Elternabend für [kind]"), QString(), QString(),
            QStringLiteral("Guten Tag [name],\nwir laden Sie ein."), QString()));
        // Called after start() and after the standard text is set, so a callback can still change
        // the copy address, the template or the preview flag before the first mail goes out.
        if (prepare)
            prepare(m);
        // The cursor itself is the loop variable: at current = 6 the mail goes to guardian 7, and
        // [kind] becomes "Kind 7".
        for (rows.current = 0; rows.current < rows.rows.size(); ++rows.current)
            m.sendmail(rows.column(QStringLiteral("email")).toString(),
                       rows.column(QStringLiteral("name")).toString());
        // The name is noted while the mailer is still running, but the file is read after
        // finish(), so that closing entries are in the returned text. A log that can't be opened
        // gives an empty string, and the callers' text checks then fail.
        const QString log = m.clogfilename;
        m.finish();
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The guardian's address, of this test only (the server keeps the earlier tests' mails).
    static QString addr(int i)
    {
        // The test's name is part of the address, so guardian 7 has a different mailbox in each
        // test, and a check that nobody got mail isn't upset by an earlier test.
        return SmtpSink::address(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QStringLiteral(".e") + QString::number(i));
    }
    // The context holds pointers to these three profiles, so they are members and not locals of
    // SetUp.
    xprofile sysini, groupini, userini;
    CursorRows rows;
};

TEST_F(MailRun, EachGuardianWithAnAddressGetsTheirMailAndIsJournalled)
{
    const QString log = run(QString());
    // Samples the first row, one after the gap at 5, and the last row.
    for (int i : {1, 7, 20}) {
        const QList<ReceivedMail> got = receivedMails(addr(i));
        ASSERT_EQ(got.size(), 1) << i;
        EXPECT_EQ(got.first().subject, QStringLiteral("Elternabend für Kind %1").arg(i));
        EXPECT_TRUE(got.first().text.contains(QStringLiteral("Guten Tag Elter %1,").arg(i)))
            << got.first().text.toStdString();
    }
    const QStringList journal =
        queryRows(db(), QStringLiteral("SELECT empf, betreff FROM mailsent ORDER BY idnr"));
    // 20 guardians less the two without an address.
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
    // The guardian's own mailbox must stay empty. The smaller third argument, 300, is used here
    // and below where no mail is expected.
    EXPECT_TRUE(receivedMails(addr(1), 1, 300).isEmpty());
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT idnr FROM mailsent")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("E-Mail für Elter 1 an Testadresse '") + test +
                             QStringLiteral("' gesendet.")))
        << log.toStdString();
}

TEST_F(MailRun, TheCopyAddressGetsACopyOfEachMailThatWentToItsRecipient)
{
    // Each name serves as mailbox and as the recipient's name in the log. "copy" is also the start
    // of "copytest", but the log search includes the word after the name, so the two aren't mixed
    // up.
    const struct
    {
        const char *name;
        bool testAddress; // every mail to the test address: no copies
        bool invalid;     // a copy address that fails the check: no copies
        int copies;
    } cases[] = {{"copy", false, false, 18}, {"copytest", true, false, 0}, {"copybad", false, true, 0}};
    for (const auto &c : cases) {
        // The three runs share one database; without this the journal would grow from case to case
        // and the count of 18 would only fit the first.
        db().exec(QStringLiteral("DELETE FROM mailsent"));
        const QString copy = SmtpSink::address(QString::fromLatin1(c.name));
        // The bad target is the same address twice, joined by a semicolon. One valid address is
        // accepted, a list is not, and the mailbox checked below is the one such a list would have
        // reached.
        const QString target = c.invalid ? copy + u';' + copy : copy;
        const QString log = run(
            c.testAddress ? SmtpSink::address(QString::fromLatin1(c.name) + QStringLiteral(".t")) : QString(),
            [&](xReportMailer &m) { m.setcopyto(target, QString::fromLatin1(c.name), QStringLiteral("K")); });
        const QList<ReceivedMail> got = receivedMails(copy, c.copies, c.copies ? 5000 : 300);
        EXPECT_EQ(got.size(), c.copies) << c.name;
        // The day's log holds the earlier runs too: each case names its copy recipient.
        EXPECT_EQ(
            log.count(QStringLiteral("Kopie der E-Mail an %1 geschickt.").arg(QString::fromLatin1(c.name))),
            c.copies)
            << c.name;
        // Copies are neither counted nor journalled.
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT idnr FROM mailsent")).size(), c.testAddress ? 0 : 18)
            << c.name;
        // With no copies there is no first mail to look at. In the copy case the log total stays
        // at 18, not 36.
        if (c.copies) {
            EXPECT_TRUE(log.contains(QStringLiteral("18 E-Mails verschickt"))) << log.toStdString();
            EXPECT_TRUE(got.first().subject.startsWith(QStringLiteral("Elternabend für Kind ")));
        }
    }
}

TEST_F(MailRun, ATemplatesCopyRecipientGetsTheCopies)
{
    const QString copy = SmtpSink::address(QStringLiteral("vorlagecc"));
    // The template is stored in the database, so the service tables must exist before
    // addTemplate().
    ASSERT_TRUE(createServiceTables(db()));
    xMailTemplateController t;
    t.ctemplateid = QStringLiteral("ELTERN");
    t.ctemplatename = QStringLiteral("Elternbrief");
    t.cbetreff = QStringLiteral("Elternabend für [kind]");
    t.cmailtext = QStringLiteral("Guten Tag [name]");
    t.cempfaengercc = copy;
    t.addTemplate();
    // The template is loaded by the id it was stored under, and its copy recipient applies without
    // a call to setcopyto().
    const QString log =
        run(QString(), [](xReportMailer &m) { ASSERT_TRUE(m.setmailtemplate(QStringLiteral("ELTERN"))); });
    EXPECT_EQ(receivedMails(copy, 18).size(), 18);
    // No name was given for the copy recipient, so the log shows the address itself.
    EXPECT_EQ(log.count(QStringLiteral("Kopie der E-Mail an ") + copy + QStringLiteral(" geschickt.")), 18);
}

// "Test-E-Mail senden" in the preview: the mail goes to the preview address the user
// gives (kept for the client group) and is shown again; then it goes to its recipient.
TEST_F(MailRun, APreviewMailGoesToTheAddressTheUserGives)
{
    const QString preview = SmtpSink::address(QStringLiteral("vorschau"));
    int shown = 0;
    // The hook stands in for the user's choice in the preview: 2 on the first showing sends the
    // test mail, 1 on the second sends the mail to its recipient.
    reportsHooks().mailPreview = [&](const QString &, const QString &, const QString &, const QString &) {
        return ++shown == 1 ? 2 : 1;
    };
    // One row is enough, and it keeps the count of showings at exactly two.
    rows.rows.rows = rows.rows.rows.mid(0, 1);
    prompter.expectInput(QStringLiteral("An welche E-Mail-Adresse soll die Vorschau-E-Mail gesendet werden?"),
                         preview);
    const QString log = run(QString(), [](xReportMailer &m) { m.lpreview = true; });
    // The hook is global and refers to a local counter, so it has to be removed before this test
    // ends.
    reportsHooks().mailPreview = nullptr;
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(prompter.pending().isEmpty());
    const QList<ReceivedMail> got = receivedMails(preview);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().subject, QStringLiteral("Elternabend für Kind 1"));
    EXPECT_EQ(receivedMails(addr(1)).size(), 1);
    // The preview mail leaves no journal entry; only the one to the guardian does.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT empf FROM mailsent")), QStringList{addr(1)});
    EXPECT_TRUE(log.contains(QStringLiteral("E-Mail für Elter 1 würde an '") + addr(1) +
                             QStringLiteral("' gesendet werden.")))
        << log.toStdString();
    // The address the user typed is kept in the group's ini file.
    EXPECT_EQ(IniTestAccess::readValue(groupini.cinifilename, QStringLiteral("Daten"),
                                       QStringLiteral("VorschauEMailAdresse")),
              preview);
}

TEST_F(MailRun, AnInvalidPreviewAddressIsRefused)
{
    xReportMailer m;
    m.cpreviewemail = QStringLiteral("alt@example.org");
    // Two addresses in one input are refused even though each has the form of an address.
    prompter.expectInput(QStringLiteral("Vorschau-E-Mail"), QStringLiteral("a@b.de; c@d.de"))
        .expectMessage(QStringLiteral("Sie haben eine ungültige E-Mail-Adresse angegeben!"));
    EXPECT_EQ(m.getpreviewemailadress(), QString());
    EXPECT_TRUE(prompter.pending().isEmpty());
    // A refused input returns an empty string and leaves the earlier preview address in place.
    EXPECT_EQ(m.cpreviewemail, QStringLiteral("alt@example.org"));
}

} // namespace
} // namespace kita::test
