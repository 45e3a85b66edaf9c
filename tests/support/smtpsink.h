#pragma once

// The local SMTP server of the CTest fixture "smtp" (tests/smtp): where it listens, the
// certificate to trust, and the messages it received, read back with Python's own mail
// parser so that what the program wrote is checked by a reader it did not write.

#include "app/xprofile.h"
#include "io/smtpmailer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace kita::test {

struct SmtpSink
{
    static QString folder() { return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/smtp-fixture"); }
    static int port()
    {
        QFile f(folder() + QStringLiteral("/port"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    static QString caFile() { return folder() + QStringLiteral("/cert.pem"); }
    // An address of this test process only ("name.<stamp>.<pid>@example.org"): the server
    // keeps what earlier runs sent, and test programs started in the same millisecond
    // by a parallel run send to the same server.
    static QString address(const QString &name)
    {
        static const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch()) + u'.' +
                                     QString::number(QCoreApplication::applicationPid());
        return name + u'.' + stamp + QStringLiteral("@example.org");
    }
    // The login of the server: user "kita", password "Geheim 42!".
    static QString user() { return QStringLiteral("kita"); }
    static QString password() { return QStringLiteral("Geheim 42!"); }
    // The [EMail] settings of an installation's ini for this server: its address, the
    // login with the password (another one given) as the program stores it, the
    // certificate to trust.
    static void writeMailSettings(const QString &ini, const QString &pwd = password())
    {
        const QString section = QStringLiteral("EMail");
        ini::writeValue(ini, section, QStringLiteral("MailServer"),
                        QStringLiteral("127.0.0.1:") + QString::number(port()));
        ini::writeValue(ini, section, QStringLiteral("Username"), user());
        ini::writeValue(ini, section, QStringLiteral("Password"), protectMailPassword(pwd));
        ini::writeValue(ini, section, QStringLiteral("CAFile"), caFile());
    }
};

struct ReceivedMail
{
    QString envelopeFrom, login;
    QStringList rcpt;
    QString from, to, cc, replyTo, subject, contentType, text;
    struct Attachment
    {
        QString name, type;
        QByteArray data;
    };
    QList<Attachment> attachments;
};

// The messages received so far for an envelope recipient (in the order received),
// waiting up to waitMs for at least `atLeast` of them.
inline QList<ReceivedMail> receivedMails(const QString &recipient, int atLeast = 1, int waitMs = 5000)
{
    static const char *const kParse = R"(
import email, email.policy, json, sys
out = []
for path in sys.argv[1:]:
    env = json.load(open(path[:-4] + ".json"))
    m = email.message_from_binary_file(open(path, "rb"), policy=email.policy.default)
    body = m.get_body(preferencelist=("plain", "html"))
    atts = []
    for part in m.iter_attachments():
        atts.append({"name": part.get_filename() or "", "type": part.get_content_type(),
                     "data": part.get_payload(decode=True).hex()})
    out.append({"env": env, "from": str(m["From"] or ""), "to": str(m["To"] or ""),
                "cc": str(m["Cc"] or ""), "replyto": str(m["Reply-To"] or ""),
                "subject": str(m["Subject"] or ""), "type": body.get_content_type() if body else "",
                "text": body.get_content() if body else "", "atts": atts})
print(json.dumps(out))
)";
    QList<ReceivedMail> result;
    QElapsedTimer timer;
    timer.start();
    do {
        result.clear();
        const QDir dir(SmtpSink::folder() + QStringLiteral("/messages"));
        QStringList files;
        for (const QString &f : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            files << dir.filePath(f);
        if (!files.isEmpty()) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral("-c"), QString::fromLatin1(kParse)} + files);
            p.waitForFinished(30000);
            for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
                const QJsonObject o = v.toObject();
                const QJsonObject env = o.value(QStringLiteral("env")).toObject();
                ReceivedMail m;
                for (const QJsonValue &r : env.value(QStringLiteral("rcpt")).toArray())
                    m.rcpt << r.toString();
                if (!m.rcpt.contains(recipient, Qt::CaseInsensitive))
                    continue;
                m.envelopeFrom = env.value(QStringLiteral("from")).toString();
                m.login = env.value(QStringLiteral("login")).toString();
                m.from = o.value(QStringLiteral("from")).toString();
                m.to = o.value(QStringLiteral("to")).toString();
                m.cc = o.value(QStringLiteral("cc")).toString();
                m.replyTo = o.value(QStringLiteral("replyto")).toString();
                m.subject = o.value(QStringLiteral("subject")).toString();
                m.contentType = o.value(QStringLiteral("type")).toString();
                m.text = o.value(QStringLiteral("text")).toString();
                for (const QJsonValue &a : o.value(QStringLiteral("atts")).toArray()) {
                    const QJsonObject ao = a.toObject();
                    m.attachments << ReceivedMail::Attachment{
                        ao.value(QStringLiteral("name")).toString(),
                        ao.value(QStringLiteral("type")).toString(),
                        QByteArray::fromHex(ao.value(QStringLiteral("data")).toString().toLatin1())};
                }
                result << m;
            }
        }
        if (result.size() >= atLeast)
            break;
        QThread::msleep(50);
    } while (timer.elapsed() < waitMs);
    return result;
}

} // namespace kita::test
