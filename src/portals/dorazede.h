#pragma once

#include "portals/webservice.h"

#include <QStringList>

namespace kita {

// The transport to the DORAZEDE parent-app service: OAuth 2 password and refresh grants
// at the service's token endpoint, bearer-authorised JSON requests to its API with one
// renewal after expired credentials, and the organisations the account may act for.
// Hosts and partner keys are settings of the system ini, section [DORAZEDE]; the account
// is the connection profile "DORAZEDE-" + the client's `klprofil`.
class xwsconnectordorazede : public xWSConnector
{
public:
    xwsconnectordorazede();

    int nversion = 1;
    bool ltestmode = false;
    // The account; its password is the base's cpassword.
    QString cusername;
    QString cprofilorganisationid;
    QString cauthdomain, cauthpath, cclientapiid, crequestbasepath, cpartnerclientkey;
    QString caccesstoken, crefreshtoken;
    bool lloggedin = false, linitiallogin = false;
    QStringList aorganisationids;
    int norganisationcount = 0;
    QString corganisationid;
    QString cjson;
    QString cverb = QStringLiteral("POST");
    QString curl;
    QString clogpath, cgetlogfile, csendlogfile;
    bool ldatalog = false;

    void Init() override;
    void initlogparams();
    QString getconnectionparams() override;
    void setdorazedeparams();
    bool validatewsparams(bool lnomsg = false) override;
    bool login(const QString &user, const QString &password);
    bool autologin(bool lforcelogin = false);
    bool getaccesstoken();
    bool getrefreshtoken();
    bool refreshedtoken();
    bool setorganisations();
    bool isorganisation(const QString &id) const;
    void setrequestpath(const QString &path);
    void initrequest();
    bool getjsonstr(const QString &path);
    bool sendjsonstr(const QString &path);
    bool sendjsonstr(const QString &path, const QString &json);
    bool putjsonstr(const QString &path);
    bool putjsonstr(const QString &path, const QString &json);
    bool getjsonrequest();
    bool sendjsonrequest();
    bool putjsonrequest();
    static QString gettoken();

protected:
    QStringList secrets() const override;

private:
    bool tokenrequest(const QList<QPair<QString, QString>> &form, bool refresh);
    bool withrenewal(bool (xwsconnectordorazede::*attempt)());
    void datalog(const QString &file, const QString &body);
    void showrequest();
};

// True when the active client names a DORAZEDE profile that exists (the parent-app bar
// then shows the service as active).
bool dorazedeProfileActive();

} // namespace kita
