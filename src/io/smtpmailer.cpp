/*
 * Turns a message into MIME text and hands it to an SMTP server through libcurl.
 * setconnectionparams comes first: it takes the settings MailSettings::read gathers from the
 * system or group profile, resolves placeholders from the client and user tables, and sets m_ready
 * once server and sender are complete. sendmail then checks the input, has composeMail build the
 * whole message in memory, and passes it to sendSmtp, which sends it over TLS and appends the
 * dialogue to the day's log. Errors travel back as text and are shown by the xemaileralt methods,
 * not by composeMail or sendSmtp.
 */
#include "io/smtpmailer.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/latinascii.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimeZone>
#include <algorithm>
#include <curl/curl.h>

namespace kita {

namespace {

// protectMailPassword encrypts and MailSettings::read decrypts with this same text; the two must
// not drift apart, and passwords already stored depend on it.
const char *const kPasswordContext = "ini:EMail.Password";

// Header values on one line: a line break in a value must not start a header.
QString oneLine(const QString &s)
{
    // Trimming comes after the replacement, so a value made only of line breaks ends up empty and
    // composeMail treats it as not given.
    QString out = s;
    out.replace(u'\r', u' ').replace(u'\n', u' ');
    return out.trimmed();
}

bool isPlainAscii(const QString &s)
{
    // Control characters count as not plain, tabs and line breaks included; an empty text is
    // plain.
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// RFC 2047 encoded words of UTF-8. A word ends after a blank where one lies within its
// length (the blank stays inside it, so the decoded text keeps it), and only a run without
// blanks is cut, at character boundaries.
QByteArray encodedWords(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    // 45 bytes become 60 base64 characters; with the 12 characters of "=?UTF-8?B?" and "?=" a word
    // has at most 72, within the 75 that RFC 2047 allows.
    constexpr qsizetype kMax = 45;
    QList<QByteArray> words;
    QByteArray chunk;
    qsizetype i = 0;
    while (i < text.size()) {
        // The next piece: the characters up to and with the next blank.
        qsizetype end = i;
        // "Grüße an alle" is taken as "Grüße ", "an " and "alle", in UTF-8 8 + 3 + 4 = 15 bytes,
        // which fit into one word.
        while (end < text.size() && text.at(end) != u' ')
            ++end;
        if (end < text.size())
            ++end;
        const QByteArray piece = text.mid(i, end - i).toUtf8();
        if (!chunk.isEmpty() && chunk.size() + piece.size() > kMax) {
            words << chunk;
            chunk.clear();
        }
        if (piece.size() <= kMax) {
            chunk += piece;
        } else {
            // The chunk is empty here, since a piece this long has just pushed out what was
            // waiting. A run of 30 "ü" (60 bytes) is cut after 22 of them, at 44 bytes; the other
            // 16 bytes stay in the chunk and may be joined by the next piece.
            for (qsizetype k = i; k < end; ++k) {
                QString ch = text.at(k);
                // Both halves of a surrogate pair have to be converted together; a single half has
                // no UTF-8 form.
                if (text.at(k).isHighSurrogate() && k + 1 < end)
                    ch += text.at(++k);
                const QByteArray bytes = ch.toUtf8();
                if (chunk.size() + bytes.size() > kMax) {
                    words << chunk;
                    chunk.clear();
                }
                chunk += bytes;
            }
        }
        i = end;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray &w : words) {
        // Readers drop the line break and blank between two encoded words, so this folding adds
        // nothing to the decoded text.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray mailbox(const QString &name, const QString &address)
{
    const QByteArray addr = oneLine(address).toLatin1();
    const QString n = oneLine(name);
    if (n.isEmpty())
        return addr;
    QByteArray shown;
    if (isPlainAscii(n)) {
        QString q = n;
        // Backslashes are doubled first; the other way round, the ones just added before the
        // quotes would be doubled too.
        q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        shown = '"' + q.toLatin1() + '"';
    } else {
        // Encoded words stand without quotes, because inside a quoted string they would not be
        // decoded.
        shown = encodedWords(n);
    }
    return shown + " <" + addr + '>';
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the text, two bytes per full line and two for a shorter last one: 100 characters
    // need 100 + 2 + 2 = 104.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray rfc2822Date(const QDateTime &dt)
{
    const QDateTime local = dt.isValid() ? dt : QDateTime::currentDateTime();
    const int offset = local.offsetFromUtc() / 60;
    // The sign is written separately, because whole hours alone would lose it: -30 minutes gives
    // "-0030", 90 minutes "+0130".
    const QString tz =
        QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    // The C locale keeps day and month names English, as the mail format demands, whatever
    // language the workstation uses.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + tz).toLatin1();
}

QByteArray contentTypeOf(const QString &file)
{
    // Only the suffix decides, the content is not looked at. For a type beginning with "text/"
    // composeMail adds a charset.
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"pdf")
        return "application/pdf";
    if (ext == u"txt")
        return "text/plain";
    if (ext == u"htm" || ext == u"html")
        return "text/html";
    if (ext == u"xlsx")
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (ext == u"csv")
        return "text/csv";
    return "application/octet-stream";
}

bool plainParameter(const QString &name)
{
    return isPlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\');
}

// The name as mail programs that read no encoded parameter show it: umlauts and ß spelled
// out as German names are, other letters transliterated ("Łukasz" -> "Lukasz"), anything
// else outside printable ASCII, a quote or a backslash as "_".
QByteArray asciiFallback(const QString &name)
{
    static const QHash<char16_t, QString> german{{u'ä', QStringLiteral("ae")}, {u'ö', QStringLiteral("oe")},
                                                 {u'ü', QStringLiteral("ue")}, {u'Ä', QStringLiteral("Ae")},
                                                 {u'Ö', QStringLiteral("Oe")}, {u'Ü', QStringLiteral("Ue")},
                                                 {u'ß', QStringLiteral("ss")}};
    const auto plain = [](QChar c) {
        return c.unicode() >= 32 && c.unicode() <= 126 && c != u'"' && c != u'\\';
    };
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is taken as one character, so a symbol without a transliteration leaves
        // one "_" and not two.
        const qsizetype n =
            name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString c = name.mid(i, n);
        i += n;
        if (const auto g = german.constFind(c.at(0).unicode()); n == 1 && g != german.constEnd()) {
            out += *g;
            continue;
        }
        // Only what lies beyond ASCII is transliterated: a control character stays "_".
        const QString t = c.at(0).unicode() > 126 ? latinAscii(c) : c;
        // One unsuitable character in the transliteration, or an empty one, turns the whole
        // character into "_": a name made of ü, a quote and 1 becomes "ue_1".
        out += !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), plain) ? t : QStringLiteral("_");
    }
    return out.toLatin1();
}

// The attachment's name in the Content-Type: quoted when plain, else as encoded words
// (the form most mail programs read there).
QByteArray nameParam(const QString &name)
{
    if (plainParameter(name))
        return "; name=\"" + name.toLatin1() + '"';
    QByteArray words = encodedWords(name);
    // The folding between the words is taken out again, as the value stands within quotes on one
    // line.
    words.replace("\r\n ", " ");
    return "; name=\"" + words + '"';
}

// The Content-Disposition's file name: quoted when plain, else the exact name in RFC 2231
// form followed by a plain fallback for readers that know no encoded parameter (readers
// that take the first of two spellings then take the exact one).
QByteArray fileNameParams(const QString &name)
{
    if (plainParameter(name))
        return "; filename=\"" + name.toLatin1() + '"';
    // For "ü.pdf" this gives filename*=UTF-8''%C3%BC.pdf and then filename="ue.pdf".
    return "; filename*=UTF-8''" + name.toUtf8().toPercentEncoding() + "; filename=\"" + asciiFallback(name) +
           '"';
}

// The charset of a text attachment: UTF-8 when its bytes are that, else the Windows
// code page the older programs and spreadsheets write.
QByteArray textCharset(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not needed, but the conversion to QString is what runs the decoder;
    // hasError means nothing before it. Pure ASCII counts as UTF-8, while a lone byte FC, the
    // Windows "ü", is an error and leads to windows-1252.
    [[maybe_unused]] const QString text = decoder(data);
    return decoder.hasError() ? QByteArray("windows-1252") : QByteArray("UTF-8");
}

// The first row of a system table where the program keeps it: on the SQL server while
// the program works on one (the clients and users are there), else in the session.
QueryResult systemRow(const char *table, const char *key, const Value &value)
{
    QueryResult r;
    const QString name = QString::fromLatin1(table);
    Connection *c = tableConnection(name);
    const QString ref = tableRef(name);
    if (!c || ref.isEmpty() || !tablePresent(name))
        return r;
    // Table and key go into the statement as text, so only fixed names may be passed for them; the
    // value is bound. Without a connection or table the result stays empty.
    c->query(QStringLiteral("SELECT * FROM ") + ref + QStringLiteral(" WHERE ") + QString::fromLatin1(key) +
                 QStringLiteral(" = ?"),
             {value}, r);
    return r;
}

QString clientField(const char *field)
{
    return systemRow("sysman", "mannr", appContext().clientNumber())
        .value(0, QString::fromLatin1(field))
        .toString()
        .trimmed();
}

QString userField(const char *field)
{
    return systemRow("sysuse", "usernr", dataHooks().userNumber)
        .value(0, QString::fromLatin1(field))
        .toString()
        .trimmed();
}

struct Upload
{
    // Not owned: the message has to outlive the transfer.
    const QByteArray *data;
    qsizetype pos = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    // Returning 0 tells libcurl that the message is complete. With a buffer of 16384 bytes, a
    // message of 20000 goes out as 16384, then 3616, then 0.
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->data->size() - u->pos);
    if (n <= 0)
        return 0;
    memcpy(buffer, u->data->constData() + u->pos, size_t(n));
    u->pos += n;
    return size_t(n);
}

// The SMTP dialogue for the log, without the login: the AUTH command and every line
// the client sends until the server accepts or refuses it are left out.
struct Dialogue
{
    QByteArray lines;
    bool inAuth = false;
};

int logDialogue(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *d = static_cast<Dialogue *>(user);
    // Only the commands and replies are kept; the message text, the TLS data and libcurl's own
    // remarks arrive under other types and are passed over.
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT) {
            if (line.toUpper().startsWith("AUTH")) {
                d->inAuth = true;
                d->lines += "> AUTH ***\r\n";
            } else if (!d->inAuth) {
                d->lines += "> " + line + "\r\n";
            }
        } else {
            // 334 is the server asking for the next step of the login, so the client's lines stay
            // hidden; any other reply ends the login and logging of them resumes. The text after
            // 334 is part of the login exchange and is cut off as well.
            if (d->inAuth && !line.startsWith("334"))
                d->inAuth = false;
            d->lines += "< " + (line.startsWith("334") ? QByteArray("334") : line) + "\r\n";
        }
    }
    return 0;
}

} // namespace

bool composeMail(const MailMessage &m, const QDateTime &date, QByteArray &out, QString *error)
{
    // The attachment is read before out is touched, so a file that cannot be read leaves the
    // caller's buffer as it was. This is the only way to fail; error may be null.
    QByteArray attachment;
    if (!m.attachment.isEmpty()) {
        QFile f(m.attachment);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Die Datei ") + m.attachment +
                         QStringLiteral(" kann nicht gelesen werden.");
            return false;
        }
        attachment = f.readAll();
    }
    // Blank entries are skipped, so no stray comma gets into the header, and Cc is left out
    // altogether when nothing remains.
    auto list = [](const QStringList &addresses) {
        QByteArrayList parts;
        for (const QString &a : addresses)
            if (!oneLine(a).isEmpty())
                parts << oneLine(a).toLatin1();
        return parts.join(", ");
    };
    // The part after the last "@" of the sender serves as the right side of the Message-ID.
    const QString domain =
        m.fromAddress.contains(u'@') ? oneLine(m.fromAddress.section(u'@', -1)) : QStringLiteral("localhost");
    out.clear();
    out += "Date: " + rfc2822Date(date) + "\r\n";
    out += "From: " + mailbox(m.fromName, m.fromAddress) + "\r\n";
    out += "To: " + list(m.to) + "\r\n";
    if (!list(m.cc).isEmpty())
        out += "Cc: " + list(m.cc) + "\r\n";
    if (!oneLine(m.replyTo).isEmpty())
        out += "Reply-To: " + oneLine(m.replyTo).toLatin1() + "\r\n";
    out += "Subject: " + encodedWords(oneLine(m.subject)) + "\r\n";
    out += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '@' + domain.toLatin1() +
           ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // These lines end the mail's own header when there is no attachment, and form the first part
    // of the multipart body when there is one. That is why MIME-Version is written before them and
    // not in them.
    const QByteArray textPart = QByteArray("Content-Type: ") + (m.html ? "text/html" : "text/plain") +
                                "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(m.text.toUtf8());
    if (m.attachment.isEmpty()) {
        out += textPart;
        return true;
    }
    // "_" does not occur in base64, so the boundary cannot turn up inside the encoded text or
    // attachment.
    const QByteArray boundary = "=_kita_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const QString name = QFileInfo(m.attachment).fileName();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    out += "--" + boundary + "\r\n";
    const QByteArray type = contentTypeOf(name);
    out += "Content-Type: " + type +
           (type.startsWith("text/") ? "; charset=" + textCharset(attachment) : QByteArray()) +
           nameParam(name) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment" + fileNameParams(name) + "\r\n\r\n";
    out += base64Lines(attachment);
    // The two hyphens at the end mark the last boundary; without them a reader would expect
    // another part.
    out += "--" + boundary + "--\r\n";
    return true;
}

bool sendSmtp(const SmtpServer &server, const QString &from, const QStringList &recipients,
              const QByteArray &message, const QString &logFile, QString &error)
{
    // Runs once per process and its result is kept: after a failure, later calls return false
    // without trying again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        error = QStringLiteral("curl_global_init");
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("E-Mail-Komponente konnte nicht initialisiert werden!");
        return false;
    }
    // Without a port set, 465 is used where TLS starts with the connection and 587 where it is
    // negotiated by STARTTLS.
    const int port = server.port > 0 ? server.port : (server.implicitTls ? 465 : 587);
    const QByteArray url = (QString::fromLatin1(server.implicitTls ? "smtps://" : "smtp://") +
                            server.host.trimmed() + u':' + QString::number(port))
                               .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being called; a server addressed by another
    // name is refused. caFile replaces the default set of issuers, for a server with a certificate
    // from an issuer of its own.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = server.caFile.toLocal8Bit();
    if (!server.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    // Without a user name no login is set up, for servers that take mail without one.
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray mailFrom = '<' + oneLine(from).toLatin1() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_slist *rcpt = nullptr;
    for (const QString &r : recipients) {
        const QByteArray a = '<' + oneLine(r).toLatin1() + '>';
        // The append copies the address, so the temporary a may go. The list itself is used by
        // libcurl during the transfer and must not be freed before curl_easy_perform has returned.
        rcpt = curl_slist_append(rcpt, a.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&message};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Limits the whole transfer, connecting included, to 300 seconds; a large attachment on a slow
    // line has to fit into that.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    Dialogue dialogue;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, logDialogue);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
    // libcurl calls logDialogue only while verbose is on; without this the log would hold no
    // dialogue.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    // Zeroed because libcurl does not fill it for each error; when it is still empty, the general
    // text for the code is used.
    char buffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    // Written for successful and failed transfers alike. A log that cannot be opened does not
    // change the result.
    if (!logFile.isEmpty()) {
        QFile log(logFile);
        if (log.open(QIODevice::Append)) {
            log.write(
                QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")).toLatin1() +
                url + "\r\n" + dialogue.lines);
            if (rc != CURLE_OK)
                log.write("! " + QByteArray(*buffer ? buffer : curl_easy_strerror(rc)) + "\r\n");
        }
    }
    if (rc != CURLE_OK) {
        error = QString::fromUtf8(*buffer ? buffer : curl_easy_strerror(rc));
        return false;
    }
    return true;
}

MailSettings MailSettings::read(const IniProfile &sysini, const IniProfile &groupini)
{
    const AppSettingDefs &rows = appSettingDefs();
    // The group's mail server, where it names one, stands in for the system's.
    const bool group = !settingValue(rows.mailserver, IniStores(groupini)).toString().trimmed().isEmpty();
    // Server, login, sender and port are read from this one profile, so a group that names its own
    // server needs the other entries there as well.
    const IniProfile &p = group ? groupini : sysini;
    const IniRows ini(p);
    MailSettings s;
    s.server = ini.text(rows.mailserver).trimmed();
    s.user = ini.text(rows.mailusername).trimmed();
    // Read whole: the encrypted form of a longer password passes the profile's 200 characters.
    const SettingDef &passwordRow = appSettingDefs().mailpassword;
    const QString stored = IniFileRows(p.getinifilename()).text(passwordRow).trimmed();
    if (isEncryptedForm(stored)) {
        // Encrypted under another key, or the key file is missing: the value is neither
        // sent nor stored again, so the workstations with the right key keep their mail.
        const std::optional<QString> plain = decryptbound(stored, QString::fromLatin1(kPasswordContext));
        // An unreadable password becomes empty, and the flag keeps it apart from one that was
        // never set; setconnectionparams refuses to go on when it is set.
        s.password = plain.value_or(QString());
        s.passwordUnreadable = !plain;
    } else if (!stored.isEmpty()) {
        // A password an administrator wrote in plain text is stored encrypted from its
        // first use; without a usable key it stays as written.
        s.password = stored;
        const QString protectedForm = protectMailPassword(stored);
        if (!protectedForm.isEmpty())
            IniRows(p).write(passwordRow, Value(protectedForm));
    }
    s.replyTo = ini.text(rows.mailreplyto).trimmed();
    s.senderEmail = ini.text(rows.mailsenderemail).trimmed();
    s.senderName = ini.text(rows.mailsendername).trimmed();
    // A missing or non-numeric entry gives 0, which lets the port in the server's name or the
    // default in sendSmtp decide.
    s.port = ini.text(rows.mailport).trimmed().toInt();
    s.ssl = ini.text(rows.mailssl).trimmed().toInt() > 0;
    s.caFile = ini.text(rows.mailcafile).trimmed();
    return s;
}

QString unreadablePasswordMessage()
{
    // The second sentence depends on the key: if it is present the value does not fit it,
    // otherwise the key file is the matter.
    return QStringLiteral("Das Kennwort für den E-Mail-Server ([EMail] Password) kann an diesem Arbeitsplatz "
                          "nicht gelesen werden; es wird keine E-Mail gesendet.\r") +
           (installationKeyState() == InstallationKeyState::Present ? undecryptableMessage()
                                                                    : keyFileMessage());
}

QString protectMailPassword(const QString &password)
{
    return cryptbound(password, QString::fromLatin1(kPasswordContext));
}

QString xemaileralt::transformemail(const QString &address)
{
    // Two parts separated by ";": a placeholder or address, and a substitute. The substitute is
    // taken when the field behind the placeholder is empty or the bracketed name is not one of the
    // three known here.
    const QString first = GetParam(address, 1, QStringLiteral(";"));
    QString out;
    if (first.compare(u"[us.email]", Qt::CaseInsensitive) == 0)
        out = userField("email");
    else if (first.compare(u"[ma.email]", Qt::CaseInsensitive) == 0)
        out = clientField("email");
    else if (first.compare(u"[ma.tremail]", Qt::CaseInsensitive) == 0)
        out = clientField("tremail");
    else if (!first.startsWith(u'['))
        out = first;
    out = out.trimmed();
    return out.isEmpty() ? GetParam(address, 2, QStringLiteral(";")) : out;
}

QString xemaileralt::transformsender(const QString &name)
{
    // Unlike transformemail there is no substitute: an unknown name in brackets is returned as it
    // stands, and an empty field gives an empty name, which setconnectionparams refuses.
    const QString n = name.trimmed();
    if (n.compare(u"[us.name]", Qt::CaseInsensitive) == 0)
        return userField("fullname");
    if (n.compare(u"[ma.name]", Qt::CaseInsensitive) == 0)
        return cwc(clientField("name"), clientField("name2"));
    if (n.compare(u"[ma.trname]", Qt::CaseInsensitive) == 0)
        return cwc(clientField("trname"), clientField("trname2"));
    return n;
}

QString xemaileralt::logFileName()
{
    // The name follows the day, so the mails of one day are appended to one log.
    return QDir(appContext().folder(u't'))
        .filePath(QStringLiteral("mail") + appContext().today().toString(QStringLiteral("yyMMdd")) +
                  QStringLiteral(".log"));
}

bool xemaileralt::setconnectionparams()
{
    return setconnectionparams(
        MailSettings::read(appContext().ini(IniScope::System), appContext().ini(IniScope::Group)));
}

bool xemaileralt::setconnectionparams(const MailSettings &s)
{
    // Cleared first, so that after a failed call sendmail refuses to send instead of using the
    // server of an earlier one.
    m_ready = false;
    creplyto = transformemail(s.replyTo);
    m_senderEmail = transformemail(s.senderEmail);
    if (s.server.isEmpty())
        return MsgErr(QStringLiteral("SMTP-Server ist nicht konfiguriert!"));
    if (s.passwordUnreadable)
        return MsgErr(unreadablePasswordMessage());
    // "host", "host:port" or an address with the scheme: smtps:// means SMTPS.
    QString host = s.server;
    bool implicitTls = s.ssl;
    int port = s.port;
    if (host.startsWith(u"smtps://", Qt::CaseInsensitive)) {
        implicitTls = true;
        host = host.mid(8);
    } else if (host.startsWith(u"smtp://", Qt::CaseInsensitive)) {
        host = host.mid(7);
    }
    if (host.endsWith(u'/'))
        host.chop(1);
    // One colon and no "]" mean host:port; an IPv6 address has more colons and stays whole. From
    // "host:2465/" the slash has already gone, leaving "host" and 2465. A port from the settings
    // takes precedence, but the suffix is cut off in either case.
    const int colon = int(host.lastIndexOf(u':'));
    if (colon > 0 && !host.contains(u']') && host.count(u':') == 1) {
        if (port <= 0)
            port = host.mid(colon + 1).toInt();
        host = host.left(colon);
    }
    // Filled by position, so the order has to match the members of SmtpServer.
    m_server = SmtpServer{host, port, implicitTls, s.user, s.password, s.caFile};
    if (m_senderEmail.isEmpty())
        m_senderEmail = clientField("email");
    m_senderName = s.senderName.isEmpty() ? cwc(clientField("name"), clientField("name2"))
                                          : transformsender(s.senderName);
    if (m_senderEmail.isEmpty() || m_senderName.isEmpty())
        return MsgErr(QStringLiteral("Die Angaben zum E-Mail-Absender sind unvollständig!"));
    m_ready = true;
    return true;
}

bool xemaileralt::validateparams(const QString &to, const QString &, const QString &subject,
                                 const QString &text, const QString &attachment)
{
    // The first check that fails shows its message and ends the method. The copy recipients are
    // not checked, hence the parameter without a name.
    if (to.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Empfänger für die E-Mail an!"));
    if (!to.contains(u'@') && !to.contains(u'.'))
        return MsgInfo(QStringLiteral("Sie haben keine gültige E-Mail-Adresse (") + to.trimmed() +
                       QStringLiteral(") als Empfänger angegeben!"));
    if (subject.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Betreff für die E-Mail an!"));
    if (text.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Nachrichtentext für die E-Mail ein!"));
    if (!attachment.trimmed().isEmpty() && !QFileInfo::exists(attachment.trimmed()))
        return MsgInfo(QStringLiteral("Die als Anhang angegebene Datei (") + attachment.trimmed() +
                       QStringLiteral(") existiert nicht!"));
    return true;
}

bool xemaileralt::sendmail(const QString &to, const QString &cc, const QString &subject, const QString &text,
                           const QString &attachment)
{
    if (!validateparams(to, cc, subject, text, attachment))
        return false;
    // Needs a successful setconnectionparams on this object beforehand.
    if (!m_ready)
        return MsgInfo(QStringLiteral("Die Einstellungen für den E-Mail-Versand sind unvollständig!"));
    auto split = [](const QString &list) {
        QStringList out;
        // Blank entries fall away: "a, ,b" yields a and b.
        for (const QString &a : QString(list.trimmed())
                                    .replace(QStringLiteral(", "), QStringLiteral(","))
                                    .split(u',', Qt::SkipEmptyParts))
            if (!a.trimmed().isEmpty())
                out << a.trimmed();
        return out;
    };
    MailMessage m;
    m.fromName = m_senderName;
    m.fromAddress = m_senderEmail;
    m.replyTo = creplyto;
    m.to = split(to);
    m.cc = split(cc);
    m.subject = subject.trimmed();
    m.text = text.trimmed();
    // Looks at the trimmed text, so blanks before the tag do no harm. Only the bare tag counts: a
    // text beginning with "<html lang" goes out as plain text.
    m.html = m.text.left(6).compare(u"<html>", Qt::CaseInsensitive) == 0;
    m.attachment = attachment.trimmed();
    QByteArray message;
    QString error;
    if (!composeMail(m, QDateTime::currentDateTime(), message, &error))
        return MsgInfo(error);
    // The server gets To and Cc as one list of recipients; the headers alone tell the reader who
    // was which.
    if (!sendSmtp(m_server, m_senderEmail, m.to + m.cc, message, logFileName(), error))
        return MsgInfo(error);
    return true;
}

} // namespace kita
