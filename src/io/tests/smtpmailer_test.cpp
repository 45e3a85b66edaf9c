// The SMTP mailer: its settings, checks and sender, and mails sent through the local SMTP
// server of the test fixture (STARTTLS with its own certificate and a login), read back
// with their recipients, subject, text and attachment.

#include "app/xprofile.h"
#include "io/smtpmailer.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/smtpsink.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Gives the tests a client with a row in sys.sysman, from which sender and placeholders are
// filled, and settings that point to the local SMTP server. Tests that send go through
// setconnectionparams and sendmail and then ask the server what arrived; the header tests call
// composeMail directly and need no connection. Ini files and attachments live in the fixture's own
// folder.
class SmtpMailerTest : public ClientFixture
{
protected:
    // The 5 is the mannr of the row inserted in SetUp. If the two differ, the sender and the
    // [ma.…] placeholders find no client data.
    SmtpMailerTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u't', dir.path());
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT, "
                                             "email TEXT, trname TEXT, trname2 TEXT, tremail TEXT)")));
        // The name and trname columns come in pairs that are joined with a blank, so the first
        // pair gives "Kita Sonnenschein Süd" as sender name.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', 'Süd', "
                           "'kita@sonne.example', 'Pfarrei', 'St. Anna', 'traeger@anna.example')")));
        // Stops here with a clear text when the server is not running; otherwise each sending test
        // would fail later with a connection error.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    }
    // Settings of the local server, the password stored as the program stores it.
    MailSettings local(const QString &password = SmtpSink::password())
    {
        const QString sys = dir.path() + QStringLiteral("/sys.ini");
        SmtpSink::writeMailSettings(sys, password);
        // Stored as a placeholder, which setconnectionparams replaces with the tremail of the
        // client's row.
        ini::writeValue(sys, QStringLiteral("EMail"), QStringLiteral("ReplyTo"),
                        QStringLiteral("[ma.tremail]"));
        xprofile sysini, groupini;
        sysini.cinifilename = sys;
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        return MailSettings::read(sysini, groupini);
    }
    // Returns the path of a freshly written file. The QFile is closed when the function returns,
    // so the content is complete on disk before the mailer opens it. The blank and the umlaut in
    // the name need encoding in the headers.
    QString pdf()
    {
        const QString path = dir.path() + QStringLiteral("/Bescheinigung Müller.pdf");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // 3000 bytes without a line break are longer than a mail line may be, so the attachment
        // arrives intact only if it is encoded for transport.
        f.write(QByteArray("%PDF-1.4\n") + QByteArray(3000, 'x') + QByteArray("\n%%EOF\n"));
        return path;
    }
};

TEST_F(SmtpMailerTest, AMailWithAttachmentReachesTheServerOverVerifiedTls)
{
    xemaileralt mailer;
    const MailSettings s = local();
    // Has to come before sendmail and the sender getters, because it resolves the sender and the
    // reply address from settings and client row.
    ASSERT_TRUE(mailer.setconnectionparams(s));
    EXPECT_EQ(mailer.senderEmail(), QStringLiteral("kita@sonne.example"));
    EXPECT_EQ(mailer.senderName(), QStringLiteral("Kita Sonnenschein Süd"));
    EXPECT_EQ(mailer.creplyto, QStringLiteral("traeger@anna.example"));
    const QString file = pdf();
    // Two recipients typed with a comma and a blank; a subject that tries to add a header.
    ASSERT_TRUE(mailer.sendmail(u' ' + SmtpSink::address(QStringLiteral("eltern.a")) + QStringLiteral(", ") +
                                    SmtpSink::address(QStringLiteral("eltern.b")) + u' ',
                                SmtpSink::address(QStringLiteral("kopie")),
                                QStringLiteral("Beitragsbescheinigung für Jörg\r\nBcc: dieb@example.org"),
                                QStringLiteral("Sehr geehrte Eltern,\r\nanbei die Bescheinigung.\r\n€ 12,50"),
                                file))
        << prompter.messages().join(u'|').toStdString();
    // Looks the mail up by one of its three recipients. A size of 1 shows that it was sent once
    // for all of them, not once per address.
    const QList<ReceivedMail> got = receivedMails(SmtpSink::address(QStringLiteral("eltern.a")));
    ASSERT_EQ(got.size(), 1);
    const ReceivedMail &m = got.first();
    // The envelope lists the To addresses first and then Cc, with the blanks around the typed
    // addresses removed. The address hidden in the subject is not among them.
    EXPECT_EQ(m.rcpt, QStringList({SmtpSink::address(QStringLiteral("eltern.a")),
                                   SmtpSink::address(QStringLiteral("eltern.b")),
                                   SmtpSink::address(QStringLiteral("kopie"))}));
    EXPECT_EQ(m.login, QStringLiteral("kita"));
    EXPECT_EQ(m.envelopeFrom, QStringLiteral("kita@sonne.example"));
    EXPECT_EQ(m.from, QStringLiteral("Kita Sonnenschein Süd <kita@sonne.example>"));
    EXPECT_EQ(m.to, SmtpSink::address(QStringLiteral("eltern.a")) + QStringLiteral(", ") +
                        SmtpSink::address(QStringLiteral("eltern.b")));
    EXPECT_EQ(m.cc, SmtpSink::address(QStringLiteral("kopie")));
    EXPECT_EQ(m.replyTo, QStringLiteral("traeger@anna.example"));
    // The carriage return and the line feed each become a blank, hence the two blanks. The rest
    // stays visible as subject text and starts no header of its own.
    EXPECT_EQ(m.subject, QStringLiteral("Beitragsbescheinigung für Jörg  Bcc: dieb@example.org"));
    EXPECT_EQ(m.contentType, QStringLiteral("text/plain"));
    // Trimmed because line ends at the close of the body do not matter here; the breaks inside the
    // text must survive, as must the euro sign.
    EXPECT_EQ(m.text.trimmed(),
              QStringLiteral("Sehr geehrte Eltern,\r\nanbei die Bescheinigung.\r\n€ 12,50"));
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments.first().name, QStringLiteral("Bescheinigung Müller.pdf"));
    EXPECT_EQ(m.attachments.first().type, QStringLiteral("application/pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the received bytes with the file itself, so a changed line end or a cut at the end
    // would show.
    EXPECT_EQ(m.attachments.first().data, f.readAll());

    // The day's log has the dialogue but not the login.
    QFile log(xemaileralt::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("STARTTLS")) << text.toStdString();
    // The log keeps the AUTH step but has asterisks in place of the data sent with it.
    EXPECT_TRUE(text.contains("AUTH ***"));
    EXPECT_FALSE(text.contains(SmtpSink::password().toUtf8()));
    EXPECT_FALSE(text.contains(QByteArray("kita\0Geheim", 11).toBase64().left(8)));
}

// The headers as written: the attachment's name also as an encoded word in the
// Content-Type and as a plain fallback beside the RFC 2231 form, a text attachment with its
// charset, and the sender's name cut into encoded words after its blanks.
TEST_F(SmtpMailerTest, AttachmentNamesAndTheSendersNameReadInEveryMailProgram)
{
    struct Case
    {
        const char *file;
        QByteArray content, contentType, disposition;
    };
    // The PDF gets no charset. The bytes in Liste.csv are valid UTF-8 and are labelled so; 0xFC
    // 0xDF in Notiz.txt is not valid UTF-8, so that file is declared as windows-1252. The two
    // names in plain ASCII appear unencoded and need no filename* form.
    const Case cases[] = {
        {"Bescheinigung Müller.pdf", QByteArray("%PDF-1.4\n"),
         "Content-Type: application/pdf; name=\"=?UTF-8?B?QmVzY2hlaW5pZ3VuZyBNw7xsbGVyLnBkZg==?=\"",
         "Content-Disposition: attachment; filename*=UTF-8''Bescheinigung%20M%C3%BCller.pdf; "
         "filename=\"Bescheinigung Mueller.pdf\""},
        {"Liste.csv", QByteArray("Name;Ort\r\nM\xc3\xbcller;M\xc3\xbcnchen\r\n"),
         "Content-Type: text/csv; charset=UTF-8; name=\"Liste.csv\"",
         "Content-Disposition: attachment; filename=\"Liste.csv\""},
        {"Notiz.txt", QByteArray("Gr\xfc\xdf Gott\r\n"),
         "Content-Type: text/plain; charset=windows-1252; name=\"Notiz.txt\"",
         "Content-Disposition: attachment; filename=\"Notiz.txt\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.path() + u'/' + QString::fromUtf8(c.file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing flushes the content; composeMail opens the file by its path and picks the
        // charset from what it finds there.
        f.close();
        MailMessage m;
        m.fromName = QStringLiteral("Städtischer Kindergarten Sonnenschein Großdorf am Inn");
        m.fromAddress = QStringLiteral("kita@sonne.example");
        m.to = {QStringLiteral("eltern@example.org")};
        m.subject = QStringLiteral("Anhang");
        m.text = QStringLiteral("Text");
        m.attachment = path;
        QByteArray out;
        // The date is passed in, so the composed mail does not depend on the clock here.
        ASSERT_TRUE(composeMail(m, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), out));
        const QList<QByteArray> lines = out.split('\n');
        // Finds the first line with this start and content. The split at the line feed leaves a
        // carriage return at the end, which trimmed() removes. Without a match it returns an empty
        // array, so a missing header fails the comparison. It sees single lines, so these headers
        // are expected unfolded.
        auto line = [&lines](const QByteArray &start, const QByteArray &with) {
            for (const QByteArray &l : lines)
                if (l.startsWith(start) && l.contains(with))
                    return l.trimmed();
            return QByteArray();
        };
        // Asking for "name=" passes over the Content-Type of the mail text, which has no name.
        EXPECT_EQ(line("Content-Type:", "name="), c.contentType);
        EXPECT_EQ(line("Content-Disposition:", ""), c.disposition);
        // "Städtischer " (13 bytes) and "Kindergarten " (13) and "Sonnenschein " (13) fill one
        // word of at most 45 bytes; "Großdorf am Inn" starts the next one.
        const qsizetype from = out.indexOf("From: ");
        // Cuts from "From: " up to the To header, so the folded second line is included.
        const QByteArray header = out.mid(from, out.indexOf("\r\nTo: ") - from);
        // The three parts make 39 bytes, and the next, "Großdorf " with 10, would give 49, more
        // than 45. The blank after "Sonnenschein" has to lie inside the first encoded word,
        // because readers drop the white space between two neighbouring encoded words.
        EXPECT_EQ(header, "From: =?UTF-8?B?" +
                              QByteArray("Städtischer Kindergarten Sonnenschein ").toBase64() +
                              "?=\r\n =?UTF-8?B?" + QByteArray("Großdorf am Inn").toBase64() +
                              "?= <kita@sonne.example>");
    }
}

// The plain fallback of an attachment's name keeps every letter a mail program without
// RFC 2231 shows: the umlauts spelled out as in German names, letters beyond Latin-1
// transliterated, not dropped.
TEST_F(SmtpMailerTest, TheFallbackNameOfAnAttachmentKeepsEveryLetter)
{
    // The umlauts and ß become two letters (ü to ue, ß to ss), while ő, which is no German umlaut,
    // becomes a plain o. Letters such as ł and ı have no Unicode decomposition into a base letter
    // and an accent, so removing accents alone would not convert them.
    const struct
    {
        const char *file, *fallback;
    } cases[] = {
        {"Łukasz.pdf", "Lukasz.pdf"},
        {"Kübra Şahin.pdf", "Kuebra Sahin.pdf"},
        {"Yıldız Öztürk.pdf", "Yildiz Oeztuerk.pdf"},
        {"Michał Łoś.pdf", "Michal Los.pdf"},
        {"Erdős Gábor.pdf", "Erdos Gabor.pdf"},
        {"Straße.pdf", "Strasse.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromUtf8(c.file);
        const QString path = dir.path() + u'/' + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.close();
        MailMessage m;
        m.fromAddress = QStringLiteral("kita@sonne.example");
        m.to = {QStringLiteral("eltern@example.org")};
        m.subject = QStringLiteral("Anhang");
        m.text = QStringLiteral("Text");
        m.attachment = path;
        QByteArray out;
        ASSERT_TRUE(composeMail(m, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), out));
        QByteArray disposition;
        // Keeps the whole header line, so both forms of the name and their order are compared at
        // once.
        for (const QByteArray &l : out.split('\n'))
            if (l.startsWith("Content-Disposition:"))
                disposition = l.trimmed();
        // The filename* part is the UTF-8 name percent-encoded, with a blank as %20. The names
        // here all contain a letter outside ASCII, so both forms are expected for each.
        EXPECT_EQ(disposition, "Content-Disposition: attachment; filename*=UTF-8''" +
                                   name.toUtf8().toPercentEncoding() + "; filename=\"" +
                                   QByteArray(c.fallback) + '"');
    }
}

TEST_F(SmtpMailerTest, AnHtmlTextGoesAsHtml)
{
    xemaileralt mailer;
    ASSERT_TRUE(mailer.setconnectionparams(local()));
    // The tag is in capitals, so the recognition of HTML must not depend on case. No attachment is
    // passed, and none may arrive.
    ASSERT_TRUE(mailer.sendmail(SmtpSink::address(QStringLiteral("html")), QString(), QStringLiteral("Info"),
                                QStringLiteral("<HTML><body><p>Hallo &amp; willkommen</p></body></HTML>")));
    const QList<ReceivedMail> got = receivedMails(SmtpSink::address(QStringLiteral("html")));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().contentType, QStringLiteral("text/html"));
    EXPECT_TRUE(got.first().attachments.isEmpty());
}

TEST_F(SmtpMailerTest, AnUntrustedCertificateOrAWrongPasswordSendsNothing)
{
    MailSettings untrusted = local();
    // Without the CA file the server's own certificate cannot be verified, and the mailer must
    // refuse the connection instead of going on.
    untrusted.caFile.clear();
    // Rewrites sys.ini with the wrong password; the settings in untrusted were read earlier and
    // keep the right one. Each of the two therefore fails for a single reason.
    MailSettings wrong = local(QStringLiteral("falsch"));
    for (const MailSettings &s : {untrusted, wrong}) {
        xemaileralt mailer;
        // Succeeds in both cases, as the settings are complete. The fault shows up in sendmail,
        // when the server is contacted.
        ASSERT_TRUE(mailer.setconnectionparams(s));
        // Counting the messages shows that a failed mail is reported exactly once, not also by a
        // second layer.
        const int before = int(prompter.messages().size());
        EXPECT_FALSE(mailer.sendmail(SmtpSink::address(QStringLiteral("nie")), QString(),
                                     QStringLiteral("Test"), QStringLiteral("Text")));
        EXPECT_EQ(prompter.messages().size(), before + 1);
    }
    // Both attempts went to the same address, so one query covers them.
    EXPECT_TRUE(receivedMails(SmtpSink::address(QStringLiteral("nie")), 1, 300).isEmpty());
}

// The order is recipient present, recipient plausible, subject, text, attachment. Each case passes
// the checks before its own and fails there, so the last message tells which check stopped it.
TEST_F(SmtpMailerTest, TheChecksComeFirstInTheirOrder)
{
    struct Case
    {
        const char *to, *subject, *text, *attachment, *message;
    };
    // A recipient without both dot and @ is refused, as in the second case. "x.y" gets past this
    // check with just a dot, and the later ones with just an @. A text of one blank counts as
    // empty, like the recipient in the first case.
    const Case cases[] = {
        {" ", "B", "T", "", "Bitte geben Sie einen Empfänger für die E-Mail an!"},
        {"niemand", "B", "T", "",
         "Sie haben keine gültige E-Mail-Adresse (niemand) als Empfänger angegeben!"},
        {"x.y", "", "T", "", "Bitte geben Sie einen Betreff für die E-Mail an!"},
        {"a@b", "B", " ", "", "Bitte geben Sie einen Nachrichtentext für die E-Mail ein!"},
        {"a@b", "B", "T", "/fehlt/x.pdf", "Die als Anhang angegebene Datei (/fehlt/x.pdf) existiert nicht!"},
    };
    xemaileralt mailer;
    ASSERT_TRUE(mailer.setconnectionparams(local()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(mailer.sendmail(QString::fromUtf8(c.to), QString(), QString::fromUtf8(c.subject),
                                     QString::fromUtf8(c.text), QString::fromUtf8(c.attachment)));
        EXPECT_EQ(prompter.messages().constLast(), QString::fromUtf8(c.message));
    }
}

// Every [EMail] entry as an administrator writes it into the group's ini reaches its field: a key
// the mailer spelt otherwise would leave the field empty.
TEST_F(SmtpMailerTest, EveryEntryOfTheMailSectionReachesItsField)
{
    const QString group = dir.path() + QStringLiteral("/g.ini");
    struct Entry
    {
        const char *key, *value;
    };
    // Some values use letters beyond Latin-1, such as ş and ő, so the way through the ini file
    // must not narrow them to one byte. The blanks around 465 must not keep the port from being
    // read as a number.
    const Entry entries[] = {
        {"MailServer", "smtps://mail.example"},
        {"Username", "büro.şahin"},
        {"ReplyTo", "antwort@example.org"},
        {"SenderEMail", "kita@example.org"},
        {"SenderName", "Kita Łódź Győr"},
        {"Port", " 465 "},
        {"SSL", "1"},
        {"CAFile", "/etc/ssl/kita ő.pem"},
    };
    for (const Entry &e : entries)
        ASSERT_TRUE(ini::writeValue(group, QStringLiteral("EMail"), QString::fromLatin1(e.key),
                                    QString::fromUtf8(e.value)));
    xprofile sysini, groupini;
    // This system file is never written, so a value that arrives can come only from the group
    // file.
    sysini.cinifilename = dir.path() + QStringLiteral("/s.ini");
    groupini.cinifilename = group;
    const MailSettings s = MailSettings::read(sysini, groupini);
    EXPECT_EQ(s.server, QStringLiteral("smtps://mail.example"));
    EXPECT_EQ(s.user, QStringLiteral("büro.şahin"));
    EXPECT_EQ(s.replyTo, QStringLiteral("antwort@example.org"));
    EXPECT_EQ(s.senderEmail, QStringLiteral("kita@example.org"));
    EXPECT_EQ(s.senderName, QStringLiteral("Kita Łódź Győr"));
    EXPECT_EQ(s.port, 465);
    EXPECT_TRUE(s.ssl);
    EXPECT_EQ(s.caFile, QStringLiteral("/etc/ssl/kita ő.pem"));
    // "0" switches TLS off, an empty port reads as none.
    ASSERT_TRUE(ini::writeValue(group, QStringLiteral("EMail"), QStringLiteral("SSL"), QStringLiteral("0")));
    ASSERT_TRUE(ini::writeValue(group, QStringLiteral("EMail"), QStringLiteral("Port"), QString()));
    // MailServer is still set in the group file, so this read takes the same level as before and
    // shows just the two changed entries.
    const MailSettings off = MailSettings::read(sysini, groupini);
    EXPECT_FALSE(off.ssl);
    EXPECT_EQ(off.port, 0);
}

TEST_F(SmtpMailerTest, SettingsComeFromOneLevelAndTheSenderFromTheClient)
{
    const QString sys = dir.path() + QStringLiteral("/s.ini");
    const QString group = dir.path() + QStringLiteral("/g.ini");
    ini::writeValue(sys, QStringLiteral("EMail"), QStringLiteral("MailServer"),
                    QStringLiteral("sys.example"));
    // The group file does not exist yet, so these system entries are the ones the first read
    // returns.
    ini::writeValue(sys, QStringLiteral("EMail"), QStringLiteral("Username"), QStringLiteral("sysuser"));
    ini::writeValue(sys, QStringLiteral("EMail"), QStringLiteral("Password"), QStringLiteral("klartext"));
    xprofile sysini, groupini;
    sysini.cinifilename = sys;
    groupini.cinifilename = group;
    MailSettings s = MailSettings::read(sysini, groupini);
    EXPECT_EQ(s.user, QStringLiteral("sysuser"));
    // A plain value written by hand is read, and stored encrypted from then on.
    EXPECT_EQ(s.password, QStringLiteral("klartext"));
    // Reads the raw entry as it stands in the file, without the decoding that MailSettings::read
    // does.
    const QString stored = IniTestAccess::readValue(sys, QStringLiteral("EMail"), QStringLiteral("Password"));
    EXPECT_NE(stored, QStringLiteral("klartext"));
    EXPECT_FALSE(stored.contains(QStringLiteral("klartext")));
    // The second read starts from the encrypted entry and must give the same password, so the
    // conversion loses nothing.
    EXPECT_EQ(MailSettings::read(sysini, groupini).password, QStringLiteral("klartext"));
    // The group names a server: everything comes from the group, also the empty login.
    ini::writeValue(group, QStringLiteral("EMail"), QStringLiteral("MailServer"),
                    QStringLiteral("smtps://g.example"));
    // Level by level, not key by key: the system user and password are still in their file, but a
    // server named by the group must not receive the login of another one.
    s = MailSettings::read(sysini, groupini);
    EXPECT_EQ(s.server, QStringLiteral("smtps://g.example"));
    EXPECT_EQ(s.user, QString());
    EXPECT_EQ(s.password, QString());

    struct Case
    {
        const char *senderEmail, *senderName, *email, *name;
    };
    // Empty entries take the client's own address and name. In the second case the first
    // alternative before the semicolon yields nothing, so the next one is used, and [ma.trname]
    // brings trname2 with it. An unknown placeholder as address falls back to the client, while
    // bracketed text that is no placeholder stays in the name as written.
    const Case cases[] = {
        {"", "", "kita@sonne.example", "Kita Sonnenschein Süd"},
        {"[us.email];ersatz@example.org", "[ma.trname]", "ersatz@example.org", "Pfarrei St. Anna"},
        {"[xx.email]", "[Leitung]", "kita@sonne.example", "[Leitung]"},
        {"[ma.tremail]", "Büro", "traeger@anna.example", "Büro"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.senderEmail);
        // Only the two sender fields change from case to case; the server stays the one read from
        // the group.
        s.senderEmail = QString::fromUtf8(c.senderEmail);
        s.senderName = QString::fromUtf8(c.senderName);
        xemaileralt mailer;
        ASSERT_TRUE(mailer.setconnectionparams(s));
        EXPECT_EQ(mailer.senderEmail(), QString::fromUtf8(c.email));
        EXPECT_EQ(mailer.senderName(), QString::fromUtf8(c.name));
    }
    // From here on s still carries the sender of the last case, so the missing server is the one
    // thing that can be reported.
    s.server.clear();
    xemaileralt none;
    EXPECT_FALSE(none.setconnectionparams(s));
    EXPECT_EQ(prompter.messages().constLast(), QStringLiteral("SMTP-Server ist nicht konfiguriert!"));
    // Takes away the client's address, the fallback for an empty SenderEMail.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET email = ''")));
    // A server has to be named again, or the check before would report first. The sender name is
    // still set from the last case, so the missing address alone makes the sender incomplete.
    s.server = QStringLiteral("x.example");
    s.senderEmail.clear();
    EXPECT_FALSE(none.setconnectionparams(s));
    EXPECT_EQ(prompter.messages().constLast(),
              QStringLiteral("Die Angaben zum E-Mail-Absender sind unvollständig!"));
}

} // namespace
} // namespace kita::test
