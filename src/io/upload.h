#pragma once

#include <QString>
#include <QStringList>

typedef void CURL;

namespace kita {

// What the upload connectors share: the connection settings of one ini section and the
// calls open, chdir, putfile, deletefile and close, over libcurl. Transfers are always
// binary (a backup set is a zip archive), TLS certificates are verified against the
// system's authorities and ccafile, SFTP host keys against the installation's known-hosts
// file, and the user name and password are kept in the ini file only encrypted.
class xuploadbase
{
public:
    xuploadbase();
    virtual ~xuploadbase();
    xuploadbase(const xuploadbase &) = delete;
    xuploadbase &operator=(const xuploadbase &) = delete;

    QString cserver, cuser, cpassword, cproxy, curl, csubdir, cinitdir;
    int nportnr = 21;
    bool lpassive = true;
    bool lnomsgondeletefile = true;
    bool lexplicittls = false;
    bool lftps = false;
    bool lconnected = false;
    bool llogerror = false;
    QString cerror;
    // Further trusted certificates (PEM) beside the system's, from the key CAFile.
    QString ccafile;

    bool open();
    bool open(const QString &server, const QString &user, const QString &passw);
    void close();
    bool putfile(const QString &source, const QString &file);
    bool chdir(const QString &dir);
    bool deletefile(const QString &file);
    bool chinitdir(const QString &dir);
    virtual bool initftppar(const QString &iniFile, const QString &iniSect);
    bool alert(const QString &msg);
    void hangup() {} // no dial-up connection to end on this platform
    bool connect();
    bool connected() const { return lconnected; }
    bool validateparams() const;
    bool seterror(const QString &error);
    bool setftperror();

    // The remote folder uploads go to, relative to the login folder unless it starts
    // with "/".
    QString remotedir() const { return m_dir; }
    // The transport's last error text.
    QString lasterror() const { return m_lastError; }

protected:
    // What differs between the connectors' messages and checks.
    virtual QString openFailMessage() const;
    virtual QString chdirFailMessage(const QString &dir) const;
    // The detail alert() adds under a message: the transport's last error text.
    virtual QString errorDetail() const { return m_lastError; }
    virtual bool checksParams() const { return true; }
    // Where the connection goes and whom it logs in as (a proxy changes both).
    virtual QString connectHost() const { return cserver.trimmed(); }
    virtual QString loginUser() const { return cuser; }
    // The user name and password keys of the section (Par10/Par9, or in clear once).
    void readCredentials(const QString &iniFile, const QString &iniSect);

    virtual QByteArray scheme() const = 0;
    // The URL path of a remote folder or file (relative, or from the root with "/").
    virtual QString urlPath(const QString &path) const = 0;
    virtual void setTransport() = 0;
    virtual QString paramsMessage() const = 0;
    virtual QString noConnectionMessage(bool forDelete) const = 0;
    // Checks the login and the server's identity; true when connected.
    virtual bool probe() = 0;
    virtual bool probeDir(const QString &dir) = 0;
    virtual bool remove(const QString &path) = 0;
    // Explains a refused certificate or host key in the last error text.
    virtual void explain(int code) = 0;

    void reset();
    // The URL of a remote path as urlPath gives it.
    QByteArray url(const QString &path, bool folder) const;
    QString join(const QString &dir, const QString &name) const;
    bool perform();

    CURL *m_curl = nullptr;
    QString m_dir;
    QString m_lastError;
    int m_lastCode = 0; // libcurl's code of the last failure
    char m_buffer[256 + 1] = {};
};

// The FTP connector: plain FTP, FTP with explicit TLS (AUTH TLS) or implicit TLS.
class xftpes : public xuploadbase
{
protected:
    QByteArray scheme() const override;
    void setTransport() override;
    QString paramsMessage() const override;
    QString noConnectionMessage(bool forDelete) const override;
    bool probe() override;
    bool probeDir(const QString &dir) override;
    bool remove(const QString &path) override;
    void explain(int code) override;

    QString urlPath(const QString &path) const override;

private:
    QByteArray m_entry; // the login folder
};

// The other FTP connectors: plain FTP only (no TLS), through an FTP proxy when cproxy
// is set (the proxy is reached and the login name is "user@server"), no parameter check
// before connecting, and a failure detail "Fehler Nr. <code>". They differ in:
//   xftp      active FTP always; settings file in the system folder; the older
//             credential keys Init1/Init2 with nparversion 1; "Passiv" not read;
//   xftpex    passive mode as "Passiv" says (default off);
//   xftpoldex like xftpex, with the shorter open message and "Fehler Nr. 0".
class xftpplain : public xftpes
{
public:
    bool initftppar(const QString &iniFile, const QString &iniSect) override;

protected:
    xftpplain();
    void setTransport() override;
    QString chdirFailMessage(const QString &dir) const override;
    QString errorDetail() const override;
    bool checksParams() const override { return false; }
    QString connectHost() const override;
    QString loginUser() const override;
    // The ini file actually read for a given name.
    virtual QString settingsFile(const QString &iniFile) const { return iniFile; }
    virtual void readPassive(const QString &value);
    virtual int errorNumber() const { return m_lastCode; }
};

class xftp : public xftpplain
{
public:
    int nparversion = 0; // 1: the credential keys Init1/Init2

protected:
    QString openFailMessage() const override;
    QString settingsFile(const QString &iniFile) const override;
    void readPassive(const QString &) override {}
    void setTransport() override;

public:
    bool initftppar(const QString &iniFile, const QString &iniSect) override;
};

class xftpex : public xftpplain
{
};

class xftpoldex : public xftpplain
{
protected:
    QString openFailMessage() const override;
    int errorNumber() const override { return 0; }
};

// The SFTP connector: password login or an OpenSSH private key file; the host key must
// be listed in cknownhostsfile. Remote folders are kept as a prefix of the remote names.
class xsftp : public xuploadbase
{
public:
    xsftp();
    QString cprivatekeyfile, cprivatekeypassword;
    QString cknownhostsfile;

    // The installation's known-hosts file: "known_hosts" beside the installation key.
    static QString installationKnownHosts();

protected:
    QByteArray scheme() const override;
    QString urlPath(const QString &path) const override;
    void setTransport() override;
    QString paramsMessage() const override;
    QString noConnectionMessage(bool forDelete) const override;
    bool probe() override;
    bool probeDir(const QString &dir) override;
    bool remove(const QString &path) override;
    void explain(int code) override;

public:
    // How the last host key compared with the known-hosts file (libcurl's match code).
    int m_keyMatch = -1;
};

} // namespace kita
