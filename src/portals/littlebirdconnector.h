#pragma once

#include "portals/webservice.h"

#include <QString>

namespace kita {

// The client of the Little Bird parent-app service: fetches the facility's contracts as one
// DATATRANSFER file, uploads an export file as a multipart form and takes back a
// processing ticket, and asks for the processing state of a ticket. Versions 0, 1 and 2 of
// the interface differ in paths and form fields. The service reads the token from the URL
// or the form; the token never reaches a log, a message or an error text in clear. One
// connector serves one operation.
class xwsconnectorlittlebird : public xWSConnector
{
public:
    xwsconnectorlittlebird();

    static inline const QString kNoTicket = QStringLiteral("file is processed using ticketID");
    QString cticket = kNoTicket;
    QString ctokenid;
    int nversion = 0;
    QString cdomainurl;

    bool validatewsparams(bool lNoMsg = false) override;
    bool getfile(const QString &cFileName = QString()) override;
    bool getrequestdaten(const QString &cFileName = QString()) override;
    bool getfilerequest() override;
    bool sendfile(const QString &cFileName) override;
    bool sendfilerequest(const QString &cFileName) override;
    // The state of a ticket as the service's JSON text, "" on any failure.
    QString getsendticket(const QString &cTicketId);

    // The path prefix of an upload: every "/2.1/" becomes "/2.0/".
    static QString uploadpath(const QString &path);
    // The ticket id of an upload answer of that version ("" when the answer carries none).
    static QString ticketofanswer(int version, int status, const QString &body);
    // The ticket answer with the span from ',"startDate":' up to ',"info":' cut out.
    static QString shortenticket(const QString &answer);
    // The fetch URL and the ticket URL of this profile.
    QString fetchurl() const;
    QString ticketurl(const QString &ticket) const;
    // A text with the token replaced by asterisks.
    QString masked(const QString &text) const;

protected:
    QStringList secrets() const override;

private:
    bool open();
    bool storebody(const QByteArray &body);
    QString m_server;
};

} // namespace kita
