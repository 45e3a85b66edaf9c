#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

struct SettingDef;

// The largest answer of a portal accepted in one call, in MB (system ini [Portal]
// MaxAntwortMB): far above the largest real answer, it only keeps an endless or
// mistaken answer from filling the memory.
const SettingDef &portalAnswerLimitSetting();
qint64 portalAnswerLimitBytes();

// The watcher of a running transfer: called about once a second while a call waits or
// receives, with the bytes received so far, and once with -1 when the call has ended;
// false cancels the call. The forms install a progress window with "Abbrechen"; without
// one a call runs to its end or its time-out.
using TransferWatcher = std::function<bool(const QString &caption, qint64 received)>;
void setTransferWatcher(TransferWatcher watcher);

// What the connectors need of the active portal (the portal object of the active client):
// its name and instance, its debug and data-log switches, its protocol folder and its
// debug log. The portal base installs the source; without one the client record's
// portal profile name gives name and instance, and the switches are off.
struct ActivePortalInfo
{
    QString verfahren;
    QString instanz;
    bool ldebug = false;
    bool ldatalog = false;
    QString clogpath;
    std::function<void(const QString &html)> debuglog;
};
void setActivePortalSource(std::function<ActivePortalInfo()> source);
ActivePortalInfo activePortalInfo();
// Name and instance from the client record's portal profile, the switches off: what the
// connectors know of a client whose installation has chosen no portal object.
ActivePortalInfo clientRecordPortalInfo();

// One HTTPS session over libcurl: the server's certificate is always verified (against the
// system's authorities, or the file of further trusted certificates the system ini names
// in [Portal] CAFile), a PKCS#12 client certificate and an explicit or the system's proxy
// as set. The traffic log, when named, is bounded and never holds the values listed in
// maskValues nor any authorization header.
class HttpSession
{
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    // The library's version text.
    static QString version();

    QString sslprotokoll = QStringLiteral("TLS 1.2");
    QString sessionlogfilename;
    bool useieproxy = false;
    int proxyport = 0;
    QString proxydomain, proxylogin, proxypassword, proxyauthmethod, proxylogindomain;
    QString cafile;
    QString certfile, certpassword;
    QString accept;
    QList<QPair<QByteArray, QByteArray>> headers;
    QStringList maskValues;
    long timeoutSeconds = 60;
    // The largest body taken; a longer answer ends the call as failed, its body dropped.
    qint64 maxBodyBytes = portalAnswerLimitBytes();
    // What the progress window says while the call runs.
    QString caption;

    // The last answer: status, body and, after a failure, its reason in German (empty
    // after success); lastfailure tells what kind of failure it was.
    enum class Failure {
        None,
        Setup,
        NotHttps,
        Certificate,
        Unreachable,
        TimedOut,
        Cut,
        TooLarge,
        Cancelled,
        Other
    };
    int laststatus = 0;
    QByteArray lastbody;
    QString lasterrortext;
    Failure lastfailure = Failure::None;

    // One request; true when an answer came, whatever its status.
    bool request(const QByteArray &verb, const QString &url, const QByteArray &body = QByteArray(),
                 const QByteArray &contentType = QByteArray());
    // A form-encoded POST of the parameters in their order.
    bool posturlencoded(const QString &url, const QList<QPair<QString, QString>> &params);

    // Whether an address may be called at all: only HTTPS carries portal data.
    static bool isHttpsUrl(const QString &url);

private:
    void log(const QByteArray &text);
    QByteArray masked(QByteArray text) const;
    static int onDebug(void *, int type, char *data, size_t size, void *user);
    static size_t onBody(char *data, size_t size, size_t n, void *user);
    void *m_curl = nullptr;
    bool m_overflow = false;
};

// The message that refuses a typed server address that is not HTTPS ("http://..."), ""
// when it may be stored.
QString plainHttpRefusal(const QString &typed);

// The reason of a failed call or of an answer that is no success, in German, for the
// protocol and the error box: "" for a success.
QString httpFailureText(const HttpSession &http);

// How long a web-service call may take, in seconds: the system's setting, 60 unless set.
long webservicetimeout();

// The base of the web-service connectors of the parent-app portals: profile, TLS,
// proxy, client certificate, the default exchange (export.xml / import.xml below
// "api/schnittstelle/") and the error services.
class xWSConnector
{
public:
    xWSConnector();
    virtual ~xWSConnector();
    xWSConnector(const xWSConnector &) = delete;
    xWSConnector &operator=(const xWSConnector &) = delete;

    QString cverfahren, cdomain;
    int nport = 0;
    QString cdomainpath, crequestpath;
    int nssl = 1;
    QString ceinrid, ctraegername, cpassword, ccertificatefilename, ccertificatepassword, csslprotokoll;
    std::unique_ptr<HttpSession> ohttp;
    QString cdestpath, crequestfilename;
    int nstatuscode = 0, nstatus = 0;
    QString cnachricht, cfehlermeldung;
    int ndatensaetze = 0, ndatensaetzeimportiert = 0;
    QString cresponseinfo, cfehlerbeschreibung;
    int nencode = 0;
    QString cerror;
    // Why the last fetch brought nothing, in German: a failed call or an answer that is no
    // success; "" when the service answered and simply had nothing.
    QString creason;
    int nerrornr = 0;
    QString cerrorstr, cmsg, cerrorfilename;
    bool llog = false, ldebug = false, ldisperror = false, lconfirmsend = false;
    bool luseieproxy = true;
    int nproxyport = 0;
    QString cproxyhostname, cproxyusername, cproxypassword, cproxyauthmethod, cproxydomain;
    int nhttpsubversion = 0;
    QString ccafile;

    virtual void Init();
    virtual QString getconnectionparams();
    void initstandardparams(const QString &cPar);
    void initcertificate(const QString &cPar);
    void initproxy();
    void setproxyparams();
    bool openconnection();
    void closeconnection();
    bool openhttp();
    void closehttp();
    bool validateversion();
    bool setcertificate();
    bool validatecertificate(const QString &cFile, const QString &cPassword);
    QDate getcertificatetodate(const QString &cFile, const QString &cPassword);
    virtual bool getfile(const QString &cFileName = QString());
    virtual bool sendfile(const QString &cFileName);
    virtual bool getrequestdaten(const QString &cFileName = QString());
    virtual bool putfile(const QString &cFileName);
    bool seterror(const QString &cError, int nErrorNr = 0);
    bool breakonerror();
    void debug(const QString &cText);

    virtual bool validatewsparams(bool lNoMsg = false);
    virtual bool sendfilerequest(const QString &cFileName);
    virtual bool getfilerequest();

protected:
    // The error file's name from this moment.
    void nameerrorfile();
    void startErrorFile(const QString &text);
    void applyIeProxy();
    // The secrets the traffic log masks.
    virtual QStringList secrets() const;
    ActivePortalInfo m_portal;
};

// The connection check of the active portal: the reasons why the connection cannot be
// opened, shown in one error box; true when there are none.
bool validateconnection(xWSConnector &connector, const QString &portalName);

} // namespace kita
