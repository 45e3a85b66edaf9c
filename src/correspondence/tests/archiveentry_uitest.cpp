// The journal entry of an archived document worked as a user does: the document shown
// with its child, and sent again to another address through the local SMTP server,
// which files a second entry and leaves the shown one as it was.

#include "app/xprofile.h"
#include "correspondence/archive.h"
#include "correspondence/forms/archiveentry.h"
#include "support/clientfixture.h"
#include "support/smtpsink.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kita::test {
namespace {

// Prepares one mailed document, its PDF in the archive folder and its journal row, together with
// the settings for sending through the local server. A test calls open() to get the form for that
// row and then works it by its buttons; the prompter answers the boxes and the database shows what
// was filed.
class ArchiveEntry : public ClientFixture
{
protected:
    ArchiveEntry()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Checked first, so that a server that isn't running is reported as such and not as a
        // failed resend later on.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(registerClientSchema());
        registerArchiveEntryForm(factory);
        root = dir.path() + QStringLiteral("/archiv/");
        QDir().mkpath(root + QStringLiteral("12/K7/Rechnungen"));
        ctx.setPath(Folder::DocArchive, root);
        QFile pdf(root + QStringLiteral("12/K7/Rechnungen/R-7.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        // These bytes are compared with the attachment received, so any text would do as long as
        // both places agree.
        pdf.write("%PDF-1.4 Rechnung");
        // Closing writes the buffered bytes out; the file must be complete on disk before the form
        // sends it.
        pdf.close();
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        SmtpSink::writeMailSettings(sysini.cinifilename);
        ini::writeValue(sysini.cinifilename, QStringLiteral("EMail"), QStringLiteral("SenderEMail"),
                        QStringLiteral("kita@sonne.example"));
        ini::writeValue(sysini.cinifilename, QStringLiteral("EMail"), QStringLiteral("SenderName"),
                        QStringLiteral("Kita Sonnenschein"));
        // The context is handed the addresses of fixture members, not of locals, because they must
        // outlast SetUp and be there for the whole test.
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        ArchivedDocument doc{0,
                             0,
                             QStringLiteral("R"),
                             QStringLiteral("Rechnung März"),
                             QStringLiteral("12\\K7\\Rechnungen\\R-7.pdf"),
                             true,
                             QStringLiteral("alt@example.org"),
                             QStringLiteral("<html><body>Anbei die Rechnung.</body></html>")};
        // The row is made through the archive's own filing and not by a plain insert, so the form
        // gets an entry as a mail run leaves it.
        ASSERT_TRUE(xarchiv().addfilebymailer(doc));
        // There is just this one row, so the first value is its key; with no row the conversion
        // gives 0 and the next check stops the test.
        avnr = queryRows(db(), QStringLiteral("SELECT avnr FROM archiv")).value(0).toLongLong();
        ASSERT_GT(avnr, 0);
    }
    void TearDown() override
    {
        // The pointer is null if open() was never reached or the window has already been
        // destroyed; deleting null does nothing.
        delete window.data();
        // Each box a test announced must also have appeared, otherwise the test fails here even if
        // its own checks passed.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Not part of SetUp, since one test has to remove the file from the archive before the form is
    // created.
    void open()
    {
        ManagedForm *made = factory.create(QStringLiteral("sysdemArchiv"), {Value(avnr)});
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    FormFactory factory;
    xprofile sysini, groupini;
    QString root;
    qint64 avnr = 0;
    QPointer<QWidget> window;
};

TEST_F(ArchiveEntry, ADocumentSentAgainGoesWithItsFileAndIsFiledOnceMore)
{
    open();
    auto *file = window->findChild<QLineEdit *>(QStringLiteral("txtDatei"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), QStringLiteral("12\\K7\\Rechnungen\\R-7.pdf"));
    const QString to = SmtpSink::address(QStringLiteral("neu"));
    // Input and message are announced before the click, because the click runs the whole resend,
    // boxes included, before it returns.
    prompter.expectInput(QStringLiteral("erneut geschickt werden soll"), to);
    prompter.expectMessage(QStringLiteral("E-Mail wurde an '") + to + QStringLiteral("' versandt."));
    clickButton(window, QStringLiteral("cmdMail"));
    // The old address is offered as default, although the test answers with another; the resend
    // must go to the answer.
    EXPECT_EQ(prompter.prompts().value(0).defaultText, QStringLiteral("alt@example.org"));
    // Looks for mails to the new address only, so other mails at the server don't disturb the
    // count.
    const QList<ReceivedMail> mails = receivedMails(to);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().subject, QStringLiteral("Rechnung März"));
    ASSERT_EQ(mails.first().attachments.size(), 1);
    EXPECT_EQ(mails.first().attachments.first().name, QStringLiteral("R-7.pdf"));
    EXPECT_EQ(mails.first().attachments.first().data, QByteArray("%PDF-1.4 Rechnung"));
    // The first row must still have the old address; the second repeats type, subject and file and
    // differs in the address alone.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT typ, medium, betreff, datei, email FROM archiv ORDER BY avnr")),
              QStringList({QStringLiteral("R|M|Rechnung März|12\\K7\\Rechnungen\\R-7.pdf|alt@example.org"),
                           QStringLiteral("R|M|Rechnung März|12\\K7\\Rechnungen\\R-7.pdf|") + to}));
}

TEST_F(ArchiveEntry, ARefusedResendIsToldAndFilesNothing)
{
    open();
    const QString to = SmtpSink::address(QStringLiteral("refused.neu"));
    prompter.expectInput(QStringLiteral("erneut geschickt werden soll"), to);
    prompter.expectMessage(QStringLiteral("E-Mail-Versand an '") + to + QStringLiteral("' fehlgeschlagen."));
    clickButton(window, QStringLiteral("cmdMail"));
    // Both boxes must have been used up: the address was asked for and the failure told.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    // A single row with the old address means that the failed sending neither added an entry nor
    // changed the shown one.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT email FROM archiv")),
              QStringList{QStringLiteral("alt@example.org")});
}

TEST_F(ArchiveEntry, ASubjectLongerThanItsColumnIsRefusedNotCut)
{
    open();
    auto *box = window->findChild<xedittextbs *>(QStringLiteral("txtBetreff"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text->value().toString(), QStringLiteral("Rechnung März"));
    // Announced before the typing, since the refusal may already come while the text is entered
    // and not only at the OK button.
    prompter.expectMessage(QStringLiteral("Der Text ist zu lang!"));
    // 100 characters are more than the 80 that filing a document would cut a subject to; in the
    // form the user must be told instead.
    typeInto(box->Text, QString(100, u'x'));
    // Pressing OK may bring up more boxes; they don't matter here, only the stored row does.
    prompter.allowMessages();
    clickButton(window, QStringLiteral("cmdOK"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT betreff FROM archiv")),
              QStringList{QStringLiteral("Rechnung März")});
}

TEST_F(ArchiveEntry, AFileGoneFromTheArchiveIsToldAndNothingIsSent)
{
    // Removed before the form opens: the missing file must not keep the entry from being shown and
    // is reported only when the mail button is pressed.
    QFile::remove(root + QStringLiteral("12/K7/Rechnungen/R-7.pdf"));
    open();
    prompter.expectMessage(
        QStringLiteral("Die Datei '12\\K7\\Rechnungen\\R-7.pdf' konnte im Archiv nicht gefunden werden!"));
    clickButton(window, QStringLiteral("cmdMail"));
    // Still the one row from SetUp, so the attempt was not filed as a second entry.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM archiv")),
              QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace kita::test
