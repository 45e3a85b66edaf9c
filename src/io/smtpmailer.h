#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kita {

class IniProfile;

// One e-mail as it goes to the SMTP server.
struct MailMessage
{
    QString fromName, fromAddress, replyTo;
    QStringList to, cc;
    QString subject, text;
    bool html = false;
    QString attachment; // path of one file, "" none
};

// The message in Internet message form: headers beyond ASCII as UTF-8 encoded words,
// the text and the attachment as base64 MIME parts (multipart/mixed when there is an
// attachment). Line breaks in header values become blanks, so that no value can add
// a header of its own. False when the attachment cannot be read.
bool composeMail(const MailMessage &m, const QDateTime &date, QByteArray &out, QString *error = nullptr);

// Where and how mail is sent. TLS is always on and verified: SMTPS when implicitTls,
// else STARTTLS, which the server must offer.
struct SmtpServer
{
    QString host;
    int port = 0; // 0: 465 with SMTPS, else 587
    bool implicitTls = false;
    QString user, password;
    QString caFile; // further trusted certificates (PEM), "" the system's only
};

// Sends one composed message through libcurl to the envelope recipients; the SMTP
// dialogue is appended to logFile without the login. False with the reason in error.
bool sendSmtp(const SmtpServer &server, const QString &from, const QStringList &recipients,
              const QByteArray &message, const QString &logFile, QString &error);

// The [EMail] settings of the client group, when its ini names a MailServer, else of
// the system ini: one level for all keys. The password is kept encrypted
// (protectMailPassword); a plain value an administrator wrote is read as well and then
// stored encrypted in its place. An encrypted one that does not decrypt here (another
// key file, or none) is left as it is and marks the settings: no mail goes out with them.
struct MailSettings
{
    QString server, user, password, replyTo, senderEmail, senderName, caFile;
    int port = 0;
    bool ssl = false;
    bool passwordUnreadable = false;
    static MailSettings read(const IniProfile &sysini, const IniProfile &groupini);
};
// The stored form of an e-mail password; a null text without a usable key.
QString protectMailPassword(const QString &password);
// What the user is told when the stored password cannot be read: names the key file
// and what to do.
QString unreadablePasswordMessage();

// The SMTP mailer (`xemaileralt`): one mail at a time through the server of the
// settings, with the checks and messages of the program's mail functions.
class xemaileralt
{
public:
    QString creplyto;

    // Reads the settings (of the program's ini stores unless given) and the sender; false after the
    // message when mail cannot be sent.
    bool setconnectionparams();
    bool setconnectionparams(const MailSettings &settings);
    bool validateparams(const QString &to, const QString &cc, const QString &subject, const QString &text,
                        const QString &attachment);
    bool sendmail(const QString &to, const QString &cc, const QString &subject, const QString &text,
                  const QString &attachment = QString());

    // The address form ("addr;alternative", "[us.email]", "[ma.email]", "[ma.tremail]")
    // and the name form ("[us.name]", "[ma.name]", "[ma.trname]").
    static QString transformemail(const QString &address);
    static QString transformsender(const QString &name);

    QString senderEmail() const { return m_senderEmail; }
    QString senderName() const { return m_senderName; }
    // The day's mail log in the temp folder: "mail" + yymmdd + ".log".
    static QString logFileName();

private:
    SmtpServer m_server;
    QString m_senderEmail, m_senderName;
    bool m_ready = false;
};

} // namespace kita
