/*
 * Uploads and deletes files on FTP, FTPS and SFTP servers through libcurl. The base class carries
 * the workflow: initftppar fills the fields from an ini section, open() connects and enters the
 * start folder, and then chdir, putfile and deletefile do the work. Derived classes supply what
 * differs: URL scheme, transport options, probing, deleting and message texts. Each request starts
 * with reset(), which clears the shared curl handle and sets it up anew, and ends in perform(),
 * which keeps code and text of the last error. The current folder lives only in m_dir and is
 * joined into each path; the server is not left standing in it.
 */
#include "io/upload.h"

#include "app/settings.h"
#include "io/iosettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>

namespace kita {

namespace {

// Initialises libcurl once per process, on the first call. The result is kept, so a failed
// initialisation is not tried again.
bool curlReady()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Read callback of libcurl: fills the buffer with at most size * n bytes and returns 0 at the end
// of the file. A read error is -1 in Qt and has to be turned into the abort code, since as an
// unsigned size it would be a huge number.
size_t readFile(char *buffer, size_t size, size_t n, void *user)
{
    const qint64 got = static_cast<QFile *>(user)->read(buffer, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// Swallows received data such as folder listings, which libcurl would otherwise print to standard
// output. The full size must be returned, because a smaller number makes libcurl fail the
// transfer.
size_t discard(char *, size_t size, size_t n, void *)
{
    return size * n;
}

// "1" on, "0" off, anything else keeps the current value.
bool flag(const QString &value, bool current)
{
    if (value == u"1")
        return true;
    if (value == u"0")
        return false;
    return current;
}

// Encodes each part for itself so that the slashes stay separators: "a b/c#1.zip" becomes
// "a%20b/c%231.zip". A tilde is not encoded, which the SFTP paths to the home folder depend on.
QString encodedPath(const QString &path)
{
    QStringList parts = path.split(u'/');
    for (QString &p : parts)
        p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    return parts.join(u'/');
}

// libcurl calls this with its verdict on the server's key. The verdict is stored first, because
// explain() later needs it to tell a changed key from an unlisted one. The user pointer is the
// xsftp object set in its setTransport.
int checkHostKey(CURL *, const curl_khkey *, const curl_khkey *, enum curl_khmatch match, void *user)
{
    static_cast<xsftp *>(user)->m_keyMatch = int(match);
    // Only a key the known-hosts file lists for this host is accepted; libcurl never
    // adds a key to the file.
    return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

} // namespace

xuploadbase::xuploadbase() = default;

xuploadbase::~xuploadbase()
{
    // Frees the curl handle even when the caller has not called close().
    close();
}

// The server name is checked without its blanks, user and password as they are. The port test also
// catches a setting that is no number, which toInt turns into 0.
bool xuploadbase::validateparams() const
{
    return !cserver.trimmed().isEmpty() && !cuser.isEmpty() && !cpassword.isEmpty() && nportnr > 0;
}

// Returns false so that callers can report and leave in one statement. Messages add up in cerror,
// one per line, while the log receives only the new one. A log file that cannot be opened is
// passed over.
bool xuploadbase::seterror(const QString &error)
{
    if (!cerror.isEmpty())
        cerror += u'\n';
    cerror += error;
    const QString tmp = appContext().path(Folder::Tmp);
    if (llogerror && !tmp.isEmpty()) {
        QFile f(QDir(tmp).filePath(QStringLiteral("ftperr.log")));
        if (f.open(QIODevice::Append))
            f.write(error.toUtf8());
    }
    return false;
}

bool xuploadbase::setftperror()
{
    return seterror(m_lastError);
}

// Shows the message, with the transport's detail text behind a blank line if there is one. The
// false result serves as the caller's own return value.
bool xuploadbase::alert(const QString &msg)
{
    QString text = msg;
    const QString detail = errorDetail();
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    MsgInfo(text);
    return false;
}

// Fills cuser and cpassword, where an encrypted entry has priority over a clear one. Example: only
// a clear user "anna" is there. It is used at once, its encrypted form is written, and then the
// clear entry is emptied. If encryption yields nothing, the clear entry stays and the login still
// has its user.
void xuploadbase::readCredentials(const QString &iniFile, const QString &iniSect)
{
    const IoSettingDefs &d = ioSettingDefs();
    const IniFileRows file(iniFile);
    const auto get = [&](const SettingDef &row) { return file.text(row.in(iniSect)); };
    cuser = decrypt_ord(get(d.par10));
    cpassword = decrypt_ord(get(d.par9));
    // Values an administrator wrote in clear are read once and then kept only encrypted.
    const QString plainUser = get(d.ftpuser).trimmed();
    const QString plainPassw = get(d.ftppassw).trimmed();
    // A clear value goes only once its encrypted form is stored: without a key it stays.
    bool clearUser = !plainUser.isEmpty(), clearPassw = !plainPassw.isEmpty();
    // If an encrypted user exists already, this block is skipped and clearUser stays true, so a
    // clear entry next to it is emptied without being used.
    if (cuser.isEmpty() && !plainUser.isEmpty()) {
        cuser = plainUser;
        const QString stored = cryptord(plainUser);
        clearUser = !stored.isEmpty() && file.write(d.par10.in(iniSect), stored);
    }
    if (cpassword.isEmpty() && !plainPassw.isEmpty()) {
        cpassword = plainPassw;
        const QString stored = cryptord(plainPassw);
        clearPassw = !stored.isEmpty() && file.write(d.par9.in(iniSect), stored);
    }
    if (clearUser)
        file.write(d.ftpuser.in(iniSect), QString());
    if (clearPassw)
        file.write(d.ftppassw.in(iniSect), QString());
}

// Reads one section of the ini file into the fields. The result is true whatever the section
// holds; whether the values suffice for a connection is decided in validateparams, when connect()
// asks for it.
bool xuploadbase::initftppar(const QString &iniFile, const QString &iniSect)
{
    const IoSettingDefs &d = ioSettingDefs();
    const IniFileRows file(iniFile);
    const auto get = [&](const SettingDef &row) { return file.text(row.in(iniSect)); };
    curl = get(d.url).trimmed();
    csubdir = decrypt_ord(get(d.par3)).trimmed().toLower();
    cserver = get(d.server).trimmed();
    const QString port = get(d.proxyportnr).trimmed();
    // An empty entry means port 21. Text that is no number gives 0, which validateparams rejects.
    nportnr = port.isEmpty() ? 21 : port.toInt();
    readCredentials(iniFile, iniSect);
    cinitdir = get(d.initdir).trimmed();
    // Blank entries leave these switches as the object had them, so values set before this call
    // act as defaults.
    lpassive = flag(get(d.passiv).trimmed(), lpassive);
    lexplicittls = flag(get(d.explicittls).trimmed(), lexplicittls);
    lftps = flag(get(d.ftps).trimmed(), lftps);
    // Implicit TLS replaces whatever port was read above with 990.
    if (lftps)
        nportnr = 990;
    ccafile = get(d.cafile).trimmed();
    return true;
}

QString xuploadbase::openFailMessage() const
{
    return QStringLiteral("FTP-Verbindung zum Server '") + cserver +
           QStringLiteral("' kann nicht aufgebaut werden!");
}

QString xuploadbase::chdirFailMessage(const QString &dir) const
{
    return QStringLiteral("Verzeichnis ") + dir + QStringLiteral(" konnte nicht ausgewählt werden!");
}

// Puts the handle into a known state before each request, so that no option of the last one, such
// as upload mode or a command list, carries over. curl_easy_reset keeps open connections, so the
// login need not be repeated. The handle must exist already. libcurl copies string options, which
// is why the temporary byte arrays here are enough.
void xuploadbase::reset()
{
    curl_easy_reset(m_curl);
    // An empty buffer tells perform() that libcurl left no message of its own.
    m_buffer[0] = 0;
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_buffer);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Keeps libcurl from using signals for its timeouts, which would be a hazard in a program with
    // several threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, loginUser().toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, cpassword.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    // Never the ASCII mode: it changes line ends inside zip archives.
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    // Has to come last, since a transport may replace options set above: SFTP with a key file
    // empties the password.
    setTransport();
}

// Builds scheme, host, port and encoded path. A folder gets a closing slash, by which libcurl
// tells it from a file; an empty path needs none, as the slash behind the port already stands
// there.
QByteArray xuploadbase::url(const QString &path, bool folder) const
{
    QString p = path;
    if (folder && !p.isEmpty() && !p.endsWith(u'/'))
        p += u'/';
    return scheme() + "://" + QUrl::toPercentEncoding(connectHost()) + ':' + QByteArray::number(nportnr) +
           '/' + encodedPath(p).toUtf8();
}

// An empty dir returns the bare name, which the transports take as relative to the login folder.
QString xuploadbase::join(const QString &dir, const QString &name) const
{
    if (dir.isEmpty())
        return name;
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// Runs the prepared request. Success clears the stored error. On failure libcurl's detailed
// message is preferred to the general text for the code, and explain() runs afterwards because it
// puts its own sentence in front of that text.
bool xuploadbase::perform()
{
    const CURLcode rc = curl_easy_perform(m_curl);
    if (rc == CURLE_OK) {
        m_lastError.clear();
        m_lastCode = 0;
        return true;
    }
    m_lastCode = int(rc);
    m_lastError = QString::fromUtf8(*m_buffer ? m_buffer : curl_easy_strerror(rc));
    explain(int(rc));
    return false;
}

// Checks the parameters, creates the handle if needed and proves the login with a probe. A second
// call on an open connection does nothing. Failures go to cerror only; the dialog is left to
// open().
bool xuploadbase::connect()
{
    if (lconnected)
        return true;
    if (checksParams() && !validateparams())
        return seterror(paramsMessage());
    if (!curlReady() || (!m_curl && !(m_curl = curl_easy_init()))) {
        // xftp::openFailMessage compares with this very text to recognise that libcurl itself
        // could not start, so the two must stay the same.
        m_lastError = QStringLiteral("libcurl");
        return setftperror();
    }
    // A new connection starts in the login folder, which an empty m_dir stands for.
    m_dir.clear();
    prompter().statusOpen(QStringLiteral("Dateiupload"), QStringLiteral("Die Verbindung wird aufgebaut..."));
    const bool ok = probe();
    // Closed before the result is looked at, so the status window does not stay open after a
    // failure.
    prompter().statusClose();
    if (!ok)
        return setftperror();
    lconnected = true;
    return true;
}

bool xuploadbase::open(const QString &server, const QString &user, const QString &passw)
{
    cserver = server;
    cuser = user;
    cpassword = passw;
    return open();
}

// Connects and then enters the start folder, if one is set. When only the folder fails, the result
// is false although lconnected stays true.
bool xuploadbase::open()
{
    if (!connect())
        return alert(openFailMessage());
    return cinitdir.isEmpty() ? true : chinitdir(cinitdir);
}

// May be called repeatedly and without a connection. The fields with the login data are kept, so
// open() can connect again.
void xuploadbase::close()
{
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    lconnected = false;
    m_dir.clear();
}

// Enters the start folder step by step, split at backslashes. "\daten\2024" becomes
// chdir("/daten") and then chdir("2024"). A step that fails makes the result false, but the
// remaining ones are still tried from the folder reached so far.
bool xuploadbase::chinitdir(const QString &dir)
{
    bool ok = true;
    // A leading separator starts at the server's root.
    bool first = dir.startsWith(u'\\') || dir.startsWith(u'/');
    for (const QString &part : dir.split(u'\\', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        if (!chdir(first ? u'/' + p : p))
            ok = false;
        first = false;
    }
    return ok;
}

// Changes the folder for later transfers. A path with a leading slash counts from the server's
// root, any other from m_dir.
bool xuploadbase::chdir(const QString &dir)
{
    if (!lconnected) {
        MsgInfo(noConnectionMessage(false));
        return false;
    }
    QString target = dir.startsWith(u'/') ? dir : join(m_dir, dir);
    // Resolves dots on this side: from "in", the path ".." gives "in/..", which is cleaned to "."
    // and so becomes the empty path of the login folder.
    target = QDir::cleanPath(target);
    if (target == u".")
        target.clear();
    // m_dir is set only after the server has confirmed the folder, so a failed change leaves the
    // old one in force.
    if (!probeDir(target)) {
        setftperror();
        return alert(chdirFailMessage(dir));
    }
    m_dir = target;
    return true;
}

// Sends the local file source to the current folder under the name file. An unreadable local file
// and a failed transfer end the same way: the error is recorded, then shown.
bool xuploadbase::putfile(const QString &source, const QString &file)
{
    if (!lconnected) {
        MsgInfo(noConnectionMessage(false));
        return false;
    }
    QFile in(source);
    bool ok = in.open(QIODevice::ReadOnly);
    if (!ok) {
        m_lastError = in.errorString();
    } else {
        reset();
        // The URL is built after reset(), because setTransport may still correct the port or the
        // TLS switches that go into it.
        curl_easy_setopt(m_curl, CURLOPT_URL, url(urlPath(join(m_dir, file)), false).constData());
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readFile);
        // libcurl keeps this pointer, so the file object has to outlive perform(). The next
        // request's reset() removes the pointer before the handle is used again.
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &in);
        // Knowing the size lets libcurl notice when fewer bytes were sent than the file had on
        // opening.
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
        ok = perform();
    }
    if (!ok) {
        setftperror();
        return alert(QStringLiteral("Datei ") + file + QStringLiteral(" konnte nicht übertragen werden!"));
    }
    return true;
}

// Deletes a file in the current folder. With lnomsgondeletefile set, a failure is still recorded
// in cerror, but no dialog appears and the result is true, so such callers have to look at cerror
// to notice it.
bool xuploadbase::deletefile(const QString &file)
{
    if (!lconnected) {
        MsgInfo(noConnectionMessage(true));
        return false;
    }
    if (remove(join(m_dir, file)))
        return true;
    setftperror();
    if (lnomsgondeletefile)
        return true;
    return alert(QStringLiteral("Datei ") + file + QStringLiteral(" konnte nicht entfernt werden!"));
}

// --- FTP ---

QByteArray xftpes::scheme() const
{
    return lftps ? "ftps" : "ftp";
}

// Sets the options for FTP with and without TLS. CURLUSESSL_ALL makes the request fail when the
// server offers no TLS, instead of going on unencrypted. The certificate has to come from a known
// authority and carry the name of the host.
void xftpes::setTransport()
{
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // Full paths from the login folder: the control connection stays there, so that
    // the delete and folder commands below can name paths relative to it.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // Implicit TLS wins when both are set.
    if (lexplicittls || lftps)
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ccafile.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, QFile::encodeName(ccafile).constData());
    if (!lpassive)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    // Uses the address of the control connection for data too and ignores the one in the server's
    // passive reply, which behind address translation is often an internal one.
    curl_easy_setopt(m_curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
}

QString xftpes::paramsMessage() const
{
    return QStringLiteral("Die Verbindungsparameter zum FTP-Server sind nicht vollständig angegeben!");
}

QString xftpes::noConnectionMessage(bool) const
{
    return QStringLiteral("Keine FTP-Verbindung offen!");
}

QString xftpes::urlPath(const QString &path) const
{
    // A path from the server's root keeps its leading slash behind the one of the URL.
    return path;
}

// Logs in without listing or transferring anything. The folder the server starts in is copied from
// libcurl's memory, and probeDir needs it for the way back.
bool xftpes::probe()
{
    reset();
    curl_easy_setopt(m_curl, CURLOPT_URL, url(QString(), true).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!perform())
        return false;
    char *entry = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    m_entry = entry ? QByteArray(entry) : QByteArray();
    return true;
}

// Tests a folder by entering it. For "in" and a login folder "/home/k", the commands are CWD in
// and CWD /home/k; if the first is refused, the request fails. Without the second, the reused
// connection would stay in "in" and later relative paths would start from there.
bool xftpes::probeDir(const QString &dir)
{
    reset();
    curl_easy_setopt(m_curl, CURLOPT_URL, url(QString(), true).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    // Into the folder and back to the login folder, which the other commands start from.
    const QByteArray back = m_entry.isEmpty() ? QByteArray() : "CWD " + m_entry;
    const QByteArray into = "CWD " + (dir.isEmpty() ? QByteArray(".") : dir.toUtf8());
    curl_slist *cmds = curl_slist_append(nullptr, into.constData());
    if (!back.isEmpty())
        cmds = curl_slist_append(cmds, back.constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, cmds);
    const bool ok = perform();
    // libcurl does not copy the command list, so it may be freed only after the request has run.
    curl_slist_free_all(cmds);
    return ok;
}

// Sends DELE as a command before an otherwise empty request. The path counts from the login folder
// or, with a leading slash, from the root.
bool xftpes::remove(const QString &path)
{
    reset();
    curl_easy_setopt(m_curl, CURLOPT_URL, url(QString(), true).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    const QByteArray cmd = "DELE " + path.toUtf8();
    curl_slist *cmds = curl_slist_append(nullptr, cmd.constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, cmds);
    const bool ok = perform();
    curl_slist_free_all(cmds);
    return ok;
}

// Puts a plain sentence for the user before libcurl's text when the certificate or the encryption
// was the cause. Errors with other codes keep their text unchanged.
void xftpes::explain(int code)
{
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE)
        m_lastError = QStringLiteral("Das Zertifikat des Servers ist nicht vertrauenswürdig; es wurde nichts "
                                     "übertragen.\n") +
                      m_lastError;
    else if (code == CURLE_USE_SSL_FAILED)
        m_lastError = QStringLiteral("Der Server bietet keine verschlüsselte Verbindung an; es wurde nichts "
                                     "übertragen.\n") +
                      m_lastError;
}

// --- plain FTP variants ---

xftpplain::xftpplain()
{
    lpassive = false;
}

// Works like the base method but with its own port rule and a proxy: any port that is not a
// positive number becomes 21. The file name goes through settingsFile first, and the resolved name
// is used for the credentials too, which may be written back.
bool xftpplain::initftppar(const QString &iniFile, const QString &iniSect)
{
    const QString file = settingsFile(iniFile);
    const IoSettingDefs &d = ioSettingDefs();
    const auto get = [&](const SettingDef &row) { return IniFileRows(file).text(row.in(iniSect)); };
    curl = get(d.url).trimmed();
    csubdir = decrypt_ord(get(d.par3)).trimmed().toLower();
    cserver = get(d.server).trimmed();
    cproxy = get(d.proxy).trimmed();
    const int port = get(d.proxyportnr).trimmed().toInt();
    nportnr = port > 0 ? port : 21;
    readCredentials(file, iniSect);
    cinitdir = get(d.initdir).trimmed();
    readPassive(get(d.passiv).trimmed());
    // These transports speak no TLS; a section's TLS keys are not theirs.
    lexplicittls = false;
    lftps = false;
    ccafile.clear();
    return true;
}

// Only "1" turns passive mode on; an empty entry turns it off, while the base class would keep the
// current value.
void xftpplain::readPassive(const QString &value)
{
    lpassive = value == u"1";
}

void xftpplain::setTransport()
{
    // Cleared once more here, because the fields can have been set after initftppar. It has to
    // happen before the inherited method, which reads them.
    lexplicittls = lftps = false;
    if (nportnr <= 0)
        nportnr = 21;
    xftpes::setTransport();
}

QString xftpplain::chdirFailMessage(const QString &dir) const
{
    return QStringLiteral("Pfad ") + dir + QStringLiteral(" konnte nicht aktiviert werden!");
}

// Gives the error number on the first line and the last error text, if any, below it; alert()
// appends this to its message.
QString xftpplain::errorDetail() const
{
    QString detail = QStringLiteral("Fehler Nr. ") + QString::number(errorNumber());
    if (!m_lastError.isEmpty())
        detail += u'\n' + m_lastError;
    return detail;
}

// With a proxy, the connection goes to that host, and nportnr is then the proxy's port.
QString xftpplain::connectHost() const
{
    return cproxy.trimmed().isEmpty() ? cserver.trimmed() : cproxy.trimmed();
}

QString xftpplain::loginUser() const
{
    // An FTP proxy learns the server it should reach from the login name.
    return cproxy.trimmed().isEmpty() ? cuser : cuser + u'@' + cserver.trimmed();
}

QString xftp::openFailMessage() const
{
    // Separates a libcurl that could not start from a server that could not be reached.
    if (m_lastCode == CURLE_FAILED_INIT || m_lastError == u"libcurl")
        return QStringLiteral("Online-Verbindung kann nicht aufgebaut werden!");
    return QStringLiteral("FTP-Verbindung kann nicht aufgebaut werden!");
}

// A relative file name is looked up in the Sys folder. An absolute name, or a program without such
// a folder, leaves the name as it is.
QString xftp::settingsFile(const QString &iniFile) const
{
    const QString sys = appContext().path(Folder::Sys);
    return sys.isEmpty() || QFileInfo(iniFile).isAbsolute() ? iniFile : QDir(sys).filePath(iniFile);
}

void xftp::setTransport()
{
    lpassive = false; // active FTP always
    xftpplain::setTransport();
}

// Passive mode is switched off whatever the section says. With nparversion 1, user and password
// are then taken from two other entries in another encoding and replace what the inherited method
// read, even if they are empty.
bool xftp::initftppar(const QString &iniFile, const QString &iniSect)
{
    xftpplain::initftppar(iniFile, iniSect);
    lpassive = false;
    if (nparversion == 1) {
        const IniFileRows rows(settingsFile(iniFile));
        cuser = ordstrtostr(rows.text(ioSettingDefs().init1.in(iniSect)));
        cpassword = ordstrtostr(rows.text(ioSettingDefs().init2.in(iniSect)));
    }
    return true;
}

QString xftpoldex::openFailMessage() const
{
    return QStringLiteral("FTP-Verbindung kann nicht aufgebaut werden!");
}

// --- SFTP ---

xsftp::xsftp()
{
    cknownhostsfile = installationKnownHosts();
}

// The list of known hosts lies next to the installation's key file.
QString xsftp::installationKnownHosts()
{
    return QFileInfo(installationKeyFile()).absoluteDir().filePath(QStringLiteral("known_hosts"));
}

QByteArray xsftp::scheme() const
{
    return "sftp";
}

// The URL already has a slash behind the port. So "/in" is passed on as "in" and starts at the
// root, "in" becomes "~/in", and an empty path is the home folder itself.
QString xsftp::urlPath(const QString &path) const
{
    // Relative paths start in the home folder ("/~/" in the URL).
    return path.startsWith(u'/') ? path.mid(1) : QStringLiteral("~/") + path;
}

void xsftp::setTransport()
{
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "sftp");
    // Forgets the verdict of an earlier request, so that explain() cannot blame a host key that
    // was not checked this time; -1 is none of libcurl's values.
    m_keyMatch = -1;
    curl_easy_setopt(m_curl, CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(cknownhostsfile).constData());
    curl_easy_setopt(m_curl, CURLOPT_SSH_KEYFUNCTION, checkHostKey);
    curl_easy_setopt(m_curl, CURLOPT_SSH_KEYDATA, this);
    // A key file decides the login method: with one, only the key pair is offered; without one,
    // the password, directly or through the server's keyboard dialogue.
    if (!cprivatekeyfile.isEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PUBLICKEY));
        curl_easy_setopt(m_curl, CURLOPT_SSH_PRIVATE_KEYFILE, QFile::encodeName(cprivatekeyfile).constData());
        curl_easy_setopt(m_curl, CURLOPT_KEYPASSWD, cprivatekeypassword.toUtf8().constData());
        // The key pair's login sends no password.
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, "");
    } else {
        curl_easy_setopt(m_curl, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    }
}

QString xsftp::paramsMessage() const
{
    return QStringLiteral("Die Verbindungsparameter zum SFTP-Server sind nicht vollständig angegeben!");
}

QString xsftp::noConnectionMessage(bool forDelete) const
{
    return forDelete ? QStringLiteral("Keine SFTP-Verbindung offen!")
                     : QStringLiteral("Keine FTP-Verbindung offen!");
}

// An empty path means the home folder, so connecting succeeds only if that folder can be listed.
bool xsftp::probe()
{
    return probeDir(QString());
}

bool xsftp::probeDir(const QString &dir)
{
    reset();
    // A folder is there when it can be listed.
    curl_easy_setopt(m_curl, CURLOPT_URL, url(urlPath(dir), true).constData());
    // Asks for names only, which keeps the listing short; discard() throws it away in any case.
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    return perform();
}

// Deletes through libcurl's rm command. The path is put in quotes because of blanks, and quotes
// inside it are escaped: a"b.zip becomes "~/a\"b.zip". The request itself only addresses the home
// folder and transfers nothing.
bool xsftp::remove(const QString &path)
{
    reset();
    curl_easy_setopt(m_curl, CURLOPT_URL, url(QStringLiteral("~/"), true).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    QString target = path.startsWith(u'/') ? path : QStringLiteral("~/") + path;
    target.replace(u'"', QStringLiteral("\\\""));
    const QByteArray cmd = "rm \"" + target.toUtf8() + '"';
    curl_slist *cmds = curl_slist_append(nullptr, cmd.constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, cmds);
    const bool ok = perform();
    curl_slist_free_all(cmds);
    return ok;
}

// Acts only when the server's identity was refused. A mismatch means the file lists another key
// for this host; any other verdict gets the wording for a host that is not listed. Both name the
// file in use and keep libcurl's text at the end.
void xsftp::explain(int code)
{
    if (code != CURLE_PEER_FAILED_VERIFICATION)
        return;
    if (m_keyMatch == CURLKHMATCH_MISMATCH)
        m_lastError = QStringLiteral("Der Host-Schlüssel des Servers stimmt nicht mit dem in der Datei '") +
                      QDir::toNativeSeparators(cknownhostsfile) +
                      QStringLiteral("' überein; es wurde nichts übertragen.\n") + m_lastError;
    else
        m_lastError = QStringLiteral("Der Host-Schlüssel des Servers ist in der Datei '") +
                      QDir::toNativeSeparators(cknownhostsfile) +
                      QStringLiteral("' nicht eingetragen; es wurde nichts übertragen.\n") + m_lastError;
}

} // namespace kita
