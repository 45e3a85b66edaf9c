// Contracts and pre-notifications sent by mail through the local SMTP server: the payer
// gets the document's PDF attached, each direct-debit payer its own pre-notification, and a
// payer without an address gets the document printed instead.

#include "contracts/tests/support/printrunfixture.h"
#include "support/smtpsink.h"

namespace kita::test {
namespace {

// The tests send documents through the local SMTP server, fetch the received mail by address and
// read the attached PDFs back with poppler. SetUp directs the program's mail settings to that
// server; setMail then decides per address row whether a payer can be reached by mail. job
// describes the run for one child, and runContractPrint returns the counts of mailed and printed
// documents that are compared with what arrived.
class PrintMail : public PrintRunFixture
{
protected:
    void SetUp() override
    {
        PrintRunFixture::SetUp();
        // Stops here when the server has no port, since no mail could be received.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        const QString ini = dir.file(QStringLiteral("mail.ini"));
        SmtpSink::writeMailSettings(ini);
        app.sysini.cinifilename = ini;
        maria = SmtpSink::address(QStringLiteral("maria"));
        karl = SmtpSink::address(QStringLiteral("karl"));
    }
    // Address rows 10 and 11 belong to the two payers of these tests. A null address takes the
    // payer's mail away.
    void setMail(qint64 adrnr, const QString &address)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET email = ? WHERE adrnr = ?"),
                              {address, adrnr}));
    }
    // One child, the reference date 1 October 2025 and mail switched on; the document kind keeps
    // its default unless the test changes it.
    ContractPrintJob job(qint64 kind)
    {
        ContractPrintJob j;
        j.children = {{kind, QString(), QString(), 0}};
        j.stichtag = QDate(2025, 10, 1);
        j.mail = true;
        return j;
    }
    QString maria, karl;
};

TEST_F(PrintMail, TheContractGoesToThePayerWithItsPdf)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    setMail(10, maria);
    bovertragsdruck run{setup()};
    selectAnnexes(run);
    // Both protocols must be announced before the run, which shows them while it works.
    prompter.expectProtocol(QStringLiteral("EMailVersand")).expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult r = runContractPrint(run, job(kind));
    // The counts exclude each other: the mailed contract does not count as printed.
    EXPECT_EQ(r.mails, 1);
    EXPECT_EQ(r.printed, 0);
    EXPECT_EQ(r.summary, QStringLiteral("Ein Vertrag wurde per E-Mail versendet."));
    const QList<ReceivedMail> mails = receivedMails(maria);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(
        mails.first().subject.startsWith(QStringLiteral("Bildungs- und Betreuungsvertrag für das Kind ")))
        << mails.first().subject.toStdString();
    EXPECT_TRUE(mails.first().subject.endsWith(QStringLiteral("(101)")))
        << mails.first().subject.toStdString();
    ASSERT_EQ(mails.first().attachments.size(), 1);
    const ReceivedMail::Attachment &pdf = mails.first().attachments.first();
    EXPECT_TRUE(pdf.name.startsWith(QStringLiteral("Vertrag_0815_LenaHuber_"))) << pdf.name.toStdString();
    EXPECT_TRUE(pdf.data.startsWith("%PDF"));
    // The attachment is the whole contract.
    const QString copy = dir.file(QStringLiteral("received.pdf"));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf.data);
    // Closed before poppler opens the copy, so that the buffered bytes are on disk.
    f.close();
    EXPECT_EQ(popplerPages(copy), 5);
    EXPECT_TRUE(popplerText(copy).contains(QStringLiteral("Bildungs- und Betreuungsvertrag für Lena Huber")));
    EXPECT_TRUE(app.printedFiles.isEmpty());
}

TEST_F(PrintMail, EachPayerGetsItsPreNotificationAndOneWithoutAnAddressIsPrinted)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // Mail is counted per address, and the other test writes to "maria" too. Addresses of their
    // own keep the counts of this test at 1 and later 2.
    maria = SmtpSink::address(QStringLiteral("maria.vorab"));
    karl = SmtpSink::address(QStringLiteral("karl.vorab"));
    setMail(10, maria);
    setMail(11, karl);
    bovertragsdruck run{setup()};
    ContractPrintJob j = job(kind);
    // This kind yields a document per direct-debit payer, so one child with two payers gives two
    // mails, over 40,00 and 60,00 €.
    j.kind = ContractPrintJob::Kind::FeeNotice;
    prompter.expectProtocol(QStringLiteral("EMailVersand")).expectProtocol(QStringLiteral("Vertragsdruck"));
    ContractPrintResult r = runContractPrint(run, j);
    EXPECT_EQ(r.mails, 2);
    const QList<ReceivedMail> toMaria = receivedMails(maria), toKarl = receivedMails(karl);
    ASSERT_EQ(toMaria.size(), 1);
    ASSERT_EQ(toKarl.size(), 1);
    EXPECT_TRUE(toMaria.first().subject.startsWith(
        QStringLiteral("Vorabankündigung von Elternbeiträgen für das Kind")));
    // Saves the first attachment and returns its text. The same file serves both payers and is
    // truncated each time; value(0) gives an empty attachment where there is none, so the text
    // check fails instead of the access.
    const auto textOf = [this](const ReceivedMail &m) {
        const QString file = dir.file(QStringLiteral("att.pdf"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m.attachments.value(0).data);
        f.close();
        return popplerText(file);
    };
    EXPECT_TRUE(textOf(toMaria.first()).contains(QStringLiteral("an Maria Huber: 40,00 €")));
    EXPECT_TRUE(textOf(toKarl.first()).contains(QStringLiteral("an Karl Huber: 60,00 €")));

    // Without an address the document is printed instead, and counted as printed.
    setMail(11, QString());
    // The first run used up its announcements, so the second needs them again.
    prompter.expectProtocol(QStringLiteral("EMailVersand")).expectProtocol(QStringLiteral("Vertragsdruck"));
    r = runContractPrint(run, j);
    EXPECT_EQ(r.mails, 1);
    EXPECT_EQ(r.printed, 1);
    ASSERT_EQ(app.printedFiles.size(), 1);
    // files also lists the mailed document, so the single printed file is found at index 1.
    EXPECT_EQ(app.printedFiles.first(), r.files.at(1));
    // The summary tells of the printed notice although another one went out by mail in the same
    // run.
    EXPECT_EQ(r.summary, QStringLiteral("Eine Vorabankündigung wurde gedruckt."));
    // The server still holds the mail of the first run, so two in all means one more from the
    // second.
    EXPECT_EQ(receivedMails(maria, 2).size(), 2);
}

} // namespace
} // namespace kita::test
