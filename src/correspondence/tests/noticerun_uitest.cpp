// Fee notices of a month mailed per payer by the report mailer and filed in each
// child's archive, then found on the child's archive page and mailed again from the
// journal entry, through the local SMTP server.

#include "app/xprofile.h"
#include "children/hooks.h"
#include "children/tests/childclient.h"
#include "correspondence/forms/archivepage.h"
#include "correspondence/forms/mailarchiveinstall.h"
#include "reports/mailer.h"
#include "reports/rowscope.h"
#include "support/clientfixture.h"
#include "support/smtpsink.h"
#include "support/widgets.h"
#include "ui/forms/detaillist.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

namespace kita::test {
namespace {

// Runs fee notices from a query row to a sent mail, an archive row and a second sending, with a
// local SMTP server as the far end. The fixture points archive, log and ini paths into a temporary
// directory and puts its own form factory into the registry. The test then moves a cursor over a
// small payer table; the mailer reads that same cursor for its placeholders, so the current row
// ties together file name, subject and archive entry. The archive page and the journal form
// afterwards work from the rows and files that this run left behind.
class NoticeRun : public ClientFixture
{
protected:
    NoticeRun() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(registerClientSchema());
        installMailArchive(factory);
        // The registry keeps a bare pointer, and this factory dies with the fixture. The previous
        // one is therefore remembered here and put back in TearDown.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Archive rows store their file relative to this root, as in 12\K7\Bescheide\B-7.pdf.
        root = dir.path() + QStringLiteral("/archiv/");
        QDir().mkpath(root);
        ctx.setPath(Folder::DocArchive, root);
        ctx.setOption(QStringLiteral("archiv"), true);
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        // The file names must be set before the mail settings are written, because those go
        // directly to the file named in sysini.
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
    }
    // The widgets go while the fixture's factory is still registered. Both are guarded pointers,
    // so a test that stopped early merely deletes null here.
    void TearDown() override
    {
        delete window.data();
        delete page.data();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
    xprofile sysini, groupini, userini;
    QString root;
    QPointer<QWidget> window, page;
};

TEST_F(NoticeRun, EachPayerGetsTheNoticeWhichIsFiledWithTheChildAndCanBeSentAgain)
{
    const QString payer1 = SmtpSink::address(QStringLiteral("zahler1"));
    const QString payer2 = SmtpSink::address(QStringLiteral("zahler2"));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE lauf (kindnr INTEGER, adrnr INTEGER, kindid INTEGER, "
                                         "einrnummer TEXT, name TEXT, email TEXT)")));
    // Child, payer and kindid differ within a row (1, 11, 7), so a mixed-up column would show in
    // the results. The third payer has no address and must end up as printed.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO lauf VALUES (1, 11, 7, '12', 'Huber, Anna', ?), "
                                 "(2, 12, 8, '12', 'Kurz, Tom', ?), (3, 13, 9, '12', 'Ohne, Post', '')"),
                  {Value(payer1), Value(payer2)}));
    CursorRows rows;
    rows.alias = QStringLiteral("lauf");
    ASSERT_TRUE(db().query(QStringLiteral("SELECT * FROM lauf ORDER BY kindnr"), {}, rows.rows));
    {
        xReportMailer m;
        m.laddtoarchiv = true;
        m.rows = &rows;
        // The protocol is announced before the run; if it failed to appear, TearDown would report
        // it as pending.
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        ASSERT_TRUE(m.start(QStringLiteral("B;Bescheid;Bescheide"), QStringLiteral("lauf")));
        m.setmailtextandmessagemuster(QStringLiteral("Beitragsbescheid Oktober für [name]"), QString(),
                                      QString(), QStringLiteral("Guten Tag,\nanbei der Bescheid."),
                                      QString());
        // Both prefixes are filled from the current row of lauf: row 1 with einrnummer 12 and
        // kindid 7 gives 12\K7\Bescheide\B-7.pdf.
        m.setarchivmuster(QStringLiteral("Beitragsbescheid Oktober"),
                          QStringLiteral("[ma.einrnummer]\\K[ki.kindid]\\Bescheide\\B-[ki.kindid].pdf"));
        // Moving rows.current also moves the mailer, which holds a pointer to the same object.
        for (rows.current = 0; rows.current < rows.rows.size(); ++rows.current) {
            // Opening a file for writing creates no folders, so the target folder must exist once
            // the name has been returned.
            const QString file = m.getarchivfilename();
            ASSERT_FALSE(file.isEmpty());
            QFile pdf(file);
            ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
            // The row number inside the content tells the files apart: the second payer must
            // receive "Bescheid 2".
            pdf.write("%PDF-1.4 Bescheid " + QByteArray::number(rows.current + 1));
            pdf.close();
            m.sendmail(rows.column(QStringLiteral("email")).toString(),
                       rows.column(QStringLiteral("name")).toString(), QString(), QString(), file);
        }
        m.finish();
    }
    const QList<ReceivedMail> got = receivedMails(payer2);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().subject, QStringLiteral("Beitragsbescheid Oktober für Kurz, Tom"));
    ASSERT_EQ(got.first().attachments.size(), 1);
    EXPECT_EQ(got.first().attachments.first().data, QByteArray("%PDF-1.4 Bescheid 2"));
    // Each child's notice in its archive: mailed ones with the address, the third printed.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr, adrnr, typ, medium, datei, email FROM archiv "
                                             "ORDER BY avnr")),
              QStringList({QStringLiteral("1|11|B|M|12\\K7\\Bescheide\\B-7.pdf|") + payer1,
                           QStringLiteral("2|12|B|M|12\\K8\\Bescheide\\B-8.pdf|") + payer2,
                           QStringLiteral("3|13|B|P|12\\K9\\Bescheide\\B-9.pdf|")}));

    // The child's archive page lists the notice; its entry opens and sends it again.
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("lmArchiv"))();
    page = p.widget;
    ASSERT_TRUE(p.load);
    p.load(2, QStringLiteral("B"), 0);
    page->show();
    auto *archive = qobject_cast<lmarchiv *>(page.data());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->list->getlistcount(), 1);
    // The key comes from the list itself, so the form opens exactly the entry that the page showed
    // for child 2.
    ManagedForm *made = factory.create(QStringLiteral("sysdemArchiv"), {archive->list->getlistkey()});
    ASSERT_NE(made, nullptr);
    window = qobject_cast<QWidget *>(made->object());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A fresh address keeps the second mail apart from the one payer2 already received.
    const QString again = SmtpSink::address(QStringLiteral("nochmal"));
    // Both prompts are queued before the click, since they come up while it is being handled:
    // first the address, then the confirmation.
    prompter.expectInput(QStringLiteral("erneut geschickt werden soll"), again);
    prompter.expectMessage(QStringLiteral("E-Mail wurde an '") + again + QStringLiteral("' versandt."));
    clickButton(window, QStringLiteral("cmdMail"));
    const QList<ReceivedMail> resent = receivedMails(again);
    ASSERT_EQ(resent.size(), 1);
    ASSERT_EQ(resent.first().attachments.size(), 1);
    EXPECT_EQ(resent.first().attachments.first().data, QByteArray("%PDF-1.4 Bescheid 2"));
    // Sending again adds a second archive row for the child and leaves the first one with its old
    // address.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT email FROM archiv WHERE kindnr = 2 ORDER BY avnr")),
              QStringList({payer2, again}));
}

} // namespace
} // namespace kita::test
