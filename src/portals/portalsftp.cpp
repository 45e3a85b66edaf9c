#include "portals/portalsftp.h"

#include "io/safefile.h"
#include "io/upload.h"
#include "portals/connprofile.h"
#include "portals/portalsettings.h"
#include "portals/webservice.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

namespace kita {

namespace {

size_t collect(char *data, size_t size, size_t n, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * n));
    return size * n;
}

size_t toFile(char *data, size_t size, size_t n, void *user)
{
    return static_cast<SafeFile *>(user)->write(data, qint64(size * n)) ? size * n : 0;
}

size_t fromFile(char *buffer, size_t size, size_t n, void *user)
{
    const qint64 got = static_cast<QFile *>(user)->read(buffer, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

QString quoted(QString path)
{
    path.replace(u'\\', QStringLiteral("\\\\"));
    path.replace(u'"', QStringLiteral("\\\""));
    return u'"' + path + u'"';
}

QString withSlash(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

} // namespace

// The libcurl channel of the upload connector, with the calls the portal exchange needs
// beside uploading: listing, downloading and renaming. The host key check, the login
// and the paths are the upload connector's.
class SftpChannel : public xsftp
{
public:
    xSFTPConnector *owner = nullptr;

    QString error() const { return lasterror(); }

    bool list(const QString &dir, QByteArray &out)
    {
        reset();
        curl_easy_setopt(m_curl, CURLOPT_URL, url(urlPath(dir), true).constData());
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
        return perform();
    }
    bool download(const QString &remote, SafeFile &out)
    {
        reset();
        curl_easy_setopt(m_curl, CURLOPT_URL, url(urlPath(remote), false).constData());
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
        return perform();
    }
    bool upload(QFile &in, const QString &remote)
    {
        reset();
        curl_easy_setopt(m_curl, CURLOPT_URL, url(urlPath(remote), false).constData());
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, fromFile);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &in);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
        return perform();
    }
    bool rename(const QString &from, const QString &to)
    {
        reset();
        curl_easy_setopt(m_curl, CURLOPT_URL, url(QString(), true).constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const auto full = [this](const QString &p) {
            return p.startsWith(u'/') ? p : QStringLiteral("~/") + p;
        };
        const QByteArray cmd =
            (QStringLiteral("rename ") + quoted(full(from)) + u' ' + quoted(full(to))).toUtf8();
        curl_slist *cmds = curl_slist_append(nullptr, cmd.constData());
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, cmds);
        const bool ok = perform();
        curl_slist_free_all(cmds);
        return ok;
    }
    // The login probe of the upload connector, visible to the portal connector.
    bool login() { return connect(); }

protected:
    void setTransport() override
    {
        xsftp::setTransport();
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
        // An idle connection gives up after ten seconds without a byte.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 10L);
        if (!cprivatekeyfile.isEmpty() && !cpassword.isEmpty()) {
            // Key and password: the server may ask for either.
            curl_easy_setopt(m_curl, CURLOPT_SSH_AUTH_TYPES,
                             long(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD));
            curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_pw.constData());
        }
        if (owner && !owner->cproxyhostname.isEmpty()) {
            m_proxy = owner->cproxyhostname.toUtf8() + ':' + QByteArray::number(owner->nproxyport);
            curl_easy_setopt(m_curl, CURLOPT_PROXY, m_proxy.constData());
            curl_easy_setopt(m_curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
            if (!owner->cproxyusername.isEmpty()) {
                m_proxyUser =
                    (owner->cproxydomain.isEmpty() ? owner->cproxyusername
                                                   : owner->cproxydomain + u'\\' + owner->cproxyusername)
                        .toUtf8();
                m_proxyPw = owner->cproxypassword.toUtf8();
                curl_easy_setopt(m_curl, CURLOPT_PROXYUSERNAME, m_proxyUser.constData());
                curl_easy_setopt(m_curl, CURLOPT_PROXYPASSWORD, m_proxyPw.constData());
            }
        } else {
            curl_easy_setopt(m_curl, CURLOPT_PROXY, "");
        }
    }

public:
    QByteArray m_pw, m_proxy, m_proxyUser, m_proxyPw;
};

// --- shared ---

xsftptransfer::~xsftptransfer() = default;

bool xsftptransfer::seterror(const QString &cError)
{
    if (!cerror.isEmpty())
        cerror += u'\n';
    cerror += cError;
    return false;
}

bool xsftptransfer::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

namespace {

bool refuseName(xsftptransfer &c, const QString &name)
{
    return c.seterror(
        QStringLiteral("Der Dateiname '") + name +
        QStringLiteral("' ist ungültig: Es werden nur Dateien des Serververzeichnisses übertragen."));
}

} // namespace

// --- xSFTPConnector ---

xSFTPConnector::xSFTPConnector()
{
    Init();
}

xSFTPConnector::~xSFTPConnector() = default;

void xSFTPConnector::Init()
{
    lconnected = false;
    cknownhostsfile = xsftp::installationKnownHosts();
    clogfile =
        QDir(appContext().path(Folder::Tmp))
            .filePath(QStringLiteral("kf-log-") +
                      appContext().now().toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".log"));
}

bool xSFTPConnector::initparams(const QString &cIniSect, bool lReg)
{
    QString name = cIniSect.trimmed();
    bool fromProfile = lReg;
    if (name.isEmpty()) {
        const ActivePortalInfo portal = activePortalInfo();
        if (!portal.instanz.trimmed().isEmpty()) {
            name = (portal.verfahren + u'-' + portal.instanz).trimmed().toUpper();
            fromProfile = true;
        } else {
            name = QStringLiteral("Portal");
        }
    }
    if (fromProfile) {
        ConnectionProfile p = ConnectionProfile::read(name);
        p.upgrade(profileSecretFields(name));
    }
    const SftpParams p = readSftpParams(name, fromProfile);
    chostname = p.host;
    nport = int(p.port);
    cserverpath = p.folder;
    cusername = p.user;
    cpassword = p.password;
    cprivatekeyfile = p.keyFile;
    cprivatekeypassword = p.keyPassword;
    const IniProfile &sys = appContext().ini(IniScope::System);
    const PortalSettingDefs &d = portalSettingDefs();
    if (portalOn(d.proxy, sys)) {
        nproxyport = portalText(d.proxyport, sys).toInt();
        cproxyhostname = portalText(d.proxyhost, sys);
        cproxyusername = portalText(d.proxyuser, sys);
        cproxypassword = proxyPasswordOf(sys);
        cproxyauthmethod = portalText(d.proxyauth, sys);
        cproxydomain = portalText(d.proxydomainsftp, sys);
    }
    // The connection's log switch, in its own section: the group's before the system's.
    const SettingDef log = peerSettingDefs().log.in(name);
    QString logFlag = IniRows(appContext().ini(IniScope::Group)).text(log, QString()).trimmed();
    if (logFlag.isEmpty())
        logFlag = IniRows(sys).text(log, QString()).trimmed();
    llog = logFlag.isEmpty() ? true : logFlag == u"1";
    ccaption = name.compare(QStringLiteral("SepaSFTP"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("SEPA-Übertragung")
                   : QStringLiteral("Abgleich mit DivaPlaner");
    return validateparams();
}

bool xSFTPConnector::validateparams()
{
    if (chostname.trimmed().isEmpty() || cusername.isEmpty() || cserverpath.isEmpty() || nport <= 0)
        return false;
    if (!cprivatekeyfile.isEmpty())
        return QFileInfo::exists(cprivatekeyfile) && !cprivatekeypassword.isEmpty();
    return !cpassword.isEmpty();
}

bool xSFTPConnector::connect()
{
    if (lconnected)
        return true;
    if (!validateparams())
        return seterror(
            QStringLiteral("Die Verbindungsparameter zum SFTP-Server sind nicht vollständig angegeben!"));
    osftp = std::make_unique<SftpChannel>();
    osftp->owner = this;
    osftp->cserver = chostname.trimmed();
    osftp->nportnr = nport;
    osftp->cuser = cusername;
    osftp->cpassword = cpassword.isEmpty() ? QStringLiteral("-") : cpassword;
    osftp->m_pw = cpassword.toUtf8();
    osftp->cprivatekeyfile = cprivatekeyfile;
    osftp->cprivatekeypassword = cprivatekeypassword;
    osftp->cknownhostsfile = cknownhostsfile;
    prompter().statusOpen(ccaption, QStringLiteral("Verbindung wird aufgebaut..."));
    const bool ok = osftp->login();
    prompter().statusClose();
    if (!ok) {
        const QString why = osftp->error().isEmpty() ? osftp->cerror : osftp->error();
        osftp.reset();
        return seterror(why);
    }
    lconnected = true;
    return true;
}

QString xSFTPConnector::remote(const QString &name) const
{
    return cserverpath.isEmpty() ? name : withSlash(cserverpath) + name;
}

bool xSFTPConnector::getfile(const QString &cFileName, const QString &cPath)
{
    // A name the server lists must not lead out of the import folder.
    if (!isPlainFileName(cFileName))
        return refuseName(*this, cFileName);
    if (!connect())
        return false;
    const QString local = cPath + cFileName;
    SafeFile out(local);
    prompter().statusOpen(ccaption, QStringLiteral("Daten werden heruntergeladen..."));
    bool ok = out.open() && osftp->download(remote(cFileName), out);
    prompter().statusClose();
    if (!ok)
        return osftp->error().isEmpty() ? seterror(out.errorString()) : setsftperror();
    if (!out.commit())
        return seterror(out.errorString());
    return QFileInfo::exists(local);
}

bool xSFTPConnector::putfile(const QString &cFileName, const QString &cPath)
{
    const QString folder = withSlash(validatePath(cPath.trimmed().isEmpty() ? clocalpath : cPath.trimmed()));
    if (!connect())
        return false;
    if (appContext().flag(AppFlag::Offline)) {
        MsgInfo(QStringLiteral("Offline-Modus: Datei ") + cFileName +
                QStringLiteral(" wurde nicht übertragen!"));
        return false;
    }
    QFile in(folder + cFileName);
    if (!in.open(QIODevice::ReadOnly))
        return seterror(in.errorString());
    prompter().statusOpen(ccaption, QStringLiteral("Daten werden hochgeladen..."));
    const bool ok = osftp->upload(in, remote(cFileName));
    prompter().statusClose();
    return ok ? true : setsftperror();
}

bool xSFTPConnector::getdir(const QString &cFilter, const QString &cPath)
{
    nfiles = 0;
    afiles.clear();
    const QString filter = cFilter.toUpper();
    const QString sub = cPath.trimmed().isEmpty() ? QString() : u'/' + cPath.trimmed();
    if (!connect())
        return false;
    QByteArray listing;
    if (!osftp->list(cserverpath + sub, listing))
        return setsftperror();
    // A long listing: permissions, links, owner, group, size, three date fields, name.
    for (const QByteArray &raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 9)
            continue;
        // The name is everything after the eighth field (names may hold blanks).
        qsizetype pos = 0;
        for (int i = 0; i < 8; ++i) {
            pos = line.indexOf(parts.at(i), pos) + parts.at(i).size();
        }
        QString name = line.mid(pos).trimmed();
        if (parts.at(0).startsWith(u'l'))
            name = name.section(QStringLiteral(" -> "), 0, 0);
        if (name == u"." || name == u"..")
            continue;
        if (name.toUpper().contains(filter)) {
            afiles.append({name, parts.at(4).toLongLong() & 0xffffffffLL});
        }
    }
    nfiles = int(afiles.size());
    return nfiles > 0;
}

bool xSFTPConnector::movefile(const QString &cSourcePath, const QString &cDestPath, const QString &cFileName)
{
    const QString from = cSourcePath.isEmpty() ? cFileName : cSourcePath + u'/' + cFileName;
    const QString to = cDestPath.isEmpty() ? cFileName : cDestPath + u'/' + cFileName;
    return renamefile(from, to);
}

bool xSFTPConnector::renamefile(const QString &cSourceFile, const QString &cDestFile)
{
    if (!connect())
        return false;
    if (!osftp->rename(remote(cSourceFile), remote(cDestFile)))
        return setsftperror();
    return true;
}

bool xSFTPConnector::seterror(const QString &cError)
{
    if (llog && !clogfile.isEmpty()) {
        QFile f(clogfile);
        if (f.open(QIODevice::Append))
            f.write(cError.toUtf8());
    }
    return xsftptransfer::seterror(cError);
}

bool xSFTPConnector::setsftperror()
{
    return seterror(osftp ? osftp->error() : QString());
}

// --- xsftplocalconnector ---

void xsftplocalconnector::Init()
{
    lconnected = false;
    cserverpath = QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("testsftp")) + u'/';
}

bool xsftplocalconnector::validateparams()
{
    return !cserverpath.isEmpty();
}

bool xsftplocalconnector::connect()
{
    lconnected = false;
    return true;
}

bool xsftplocalconnector::getfile(const QString &cFileName, const QString &cPath)
{
    if (cFileName.isEmpty())
        return false;
    if (!isPlainFileName(cFileName))
        return refuseName(*this, cFileName);
    QFile::remove(cPath + cFileName);
    QFile::copy(withSlash(cserverpath) + cFileName, cPath + cFileName);
    return QFileInfo::exists(cPath + cFileName);
}

bool xsftplocalconnector::putfile(const QString &cFileName, const QString &cPath)
{
    if (cFileName.isEmpty() || !isPlainFileName(cFileName))
        return false;
    const QString target = withSlash(cserverpath) + cFileName;
    QFile::remove(target);
    QFile::copy(withSlash(cPath) + cFileName, target);
    return QFileInfo::exists(target);
}

bool xsftplocalconnector::getdir(const QString &cFilter, const QString &cPath)
{
    nfiles = 0;
    afiles.clear();
    QDir dir(cPath.isEmpty() ? cserverpath : withSlash(cserverpath) + cPath);
    const QString filter = cFilter.toUpper();
    for (const QFileInfo &fi :
         dir.entryInfoList({QStringLiteral("*.CSV"), QStringLiteral("*.csv")}, QDir::Files))
        if (fi.fileName().toUpper().contains(filter))
            afiles.append({fi.fileName(), fi.size() & 0xffffffffLL});
    nfiles = int(afiles.size());
    return nfiles > 0;
}

bool xsftplocalconnector::movefile(const QString &cSourcePath, const QString &cDestPath,
                                   const QString &cFileName)
{
    const QString base = withSlash(cserverpath);
    const QString from = base + (cSourcePath.isEmpty() ? cFileName : cSourcePath + u'/' + cFileName);
    const QString to = base + (cDestPath.isEmpty() ? cFileName : cDestPath + u'/' + cFileName);
    return renamefile(from, to);
}

bool xsftplocalconnector::renamefile(const QString &cSourceFile, const QString &cDestFile)
{
    moveFile(cSourceFile, cDestFile);
    return QFileInfo::exists(cDestFile);
}

bool xsftplocalconnector::seterror(const QString &cError)
{
    return xsftptransfer::seterror(cError);
}

bool xsftplocalconnector::setsftperror()
{
    return seterror(QString());
}

} // namespace kita
