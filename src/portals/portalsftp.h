#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace kita {

// What the SFTP connectors share: files between a local folder and one server folder
// (or a local stand-in of it), a listing with a name filter, renames.
class xsftptransfer
{
public:
    virtual ~xsftptransfer();

    QString chostname;
    int nport = 22;
    QString cusername, cpassword;
    QString cserverpath, clocalpath;
    bool lconnected = false;
    int nfiles = 0;
    // The taken entries of the last listing: name and size in bytes.
    QList<QPair<QString, qint64>> afiles;
    QString cerror;

    virtual void Init() = 0;
    virtual bool validateparams() = 0;
    virtual bool connect() = 0;
    virtual bool getfile(const QString &cFileName, const QString &cPath) = 0;
    virtual bool putfile(const QString &cFileName, const QString &cPath = QString()) = 0;
    virtual bool getdir(const QString &cFilter, const QString &cPath = QString()) = 0;
    virtual bool movefile(const QString &cSourcePath, const QString &cDestPath, const QString &cFileName) = 0;
    virtual bool renamefile(const QString &cSourceFile, const QString &cDestFile) = 0;
    virtual bool seterror(const QString &cError);
    virtual bool setsftperror() = 0;

    // A name from a listing names one file in the folder: no separator, not "." or "..".
    static bool isPlainFileName(const QString &name);
};

class SftpChannel;

// The SFTP connector: password, OpenSSH key or both; the server's host key must be listed
// in the known-hosts file (the installation's, beside its key file), else nothing is sent.
class xSFTPConnector : public xsftptransfer
{
public:
    xSFTPConnector();
    ~xSFTPConnector() override;

    QString cprivatekeyfile, cprivatekeypassword;
    QString clogfile;
    bool llog = true;
    int nproxyport = 0;
    QString cproxyhostname, cproxyusername, cproxypassword, cproxyauthmethod, cproxydomain;
    QString ccaption;
    QString cknownhostsfile;

    void Init() override;
    // The parameters of a connection profile (lReg) or of a system-ini section.
    bool initparams(const QString &cIniSect = QString(), bool lReg = false);
    bool validateparams() override;
    bool connect() override;
    bool getfile(const QString &cFileName, const QString &cPath) override;
    bool putfile(const QString &cFileName, const QString &cPath = QString()) override;
    bool getdir(const QString &cFilter, const QString &cPath = QString()) override;
    bool movefile(const QString &cSourcePath, const QString &cDestPath, const QString &cFileName) override;
    // Renames below cserverpath; false when the server cannot be reached or refuses.
    bool renamefile(const QString &cSourceFile, const QString &cDestFile) override;
    bool seterror(const QString &cError) override;
    bool setsftperror() override;

private:
    QString remote(const QString &name) const;
    std::unique_ptr<SftpChannel> osftp;
};

// The same operations on a local folder (cserverpath) in place of a server.
class xsftplocalconnector : public xsftptransfer
{
public:
    void Init() override;
    bool validateparams() override;
    bool connect() override;
    bool getfile(const QString &cFileName, const QString &cPath) override;
    bool putfile(const QString &cFileName, const QString &cPath = QString()) override;
    bool getdir(const QString &cFilter, const QString &cPath = QString()) override;
    bool movefile(const QString &cSourcePath, const QString &cDestPath, const QString &cFileName) override;
    bool renamefile(const QString &cSourceFile, const QString &cDestFile) override;
    bool seterror(const QString &cError) override;
    bool setsftperror() override;
};

} // namespace kita
