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
    bool initftppar(const QString &iniFile, const QString &iniSect);
    bool alert(const QString &msg);
    void hangup() {}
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
