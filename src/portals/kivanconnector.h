#pragma once

#include "portals/webservice.h"

#include <QDate>
#include <QString>

namespace kita {

// The client of the KIVAN web service: REST over HTTPS with XML bodies, every request
// authenticated by the API key in the header "X-Kivan-ApiKey" (never in a URL). One
// connector serves one exchange; every read request stores its answer as a file below
// cdestpath. Bodies travel in UTF-8 unchanged.
class xwsconnectorkivan : public xWSConnector
{
public:
    xwsconnectorkivan();

    QString capikey;
    // "unterschreiben" or "kuendigen": the action of the next confirmation.
    QString cconfirmaction = QStringLiteral("unterschreiben");
    // What the last send returned: the process number and the status.
    QString cportalid, cportalstatus;
    // The send log; only kept while the data log is on.
    QString csendlogfile;
    // The day from which the list of contracts is asked for (yyyy-mm-dd).
    QString cvertraegeab;

    virtual bool openconnection();
    bool validatewsparams(bool lNoMsg = false) override;
    // "Betreuungsvertrag" or "Bedarfsmeldung": fetches the list into crequestfilename.
    bool getfile(const QString &cMode = QString()) override;
    bool getrequestdaten(const QString &cMode = QString()) override;
    // The list text with every record tag on a line of its own.
    static QString reline(const QString &text, const QString &cMode);
    bool storetofile(const QString &cText, const QString &cFileName, const QString &cMode);
    virtual bool sendstr(const QString &cXML, const QString &cVorgNr, const QString &cRoute);
    bool sendstatus(const QString &cRoute, const QString &cPortalId);
    bool sendstatusstr(const QString &cRoute, const QString &cVorgNr);
    bool sendconfirm(const QString &cPortalId);
    virtual bool confirm(const QString &cVorgNr);
    bool getstatus(const QString &cRoute, const QString &cPortalId = QString());
    bool getstatusstr(const QString &cRoute, const QString &cPortalId = QString());
    bool getvertragsdaten(const QString &cVertragId);
    // The list of contracts new since that day, as KIVAN answers it; "" when it could not
    // be fetched (creason and the error say why).
    virtual QByteArray newcontracts(const QDate &since);
    // The first error text of an error answer: a JSON object's "message", else the first
    // "string" of the XML "ErrorMessages".
    static QString extracterrorstr(const QString &cMsg);
    // KIVAN has no file upload: says so and fails.
    bool sendfile(const QString &cFileName) override;

    // The text of the first element of that name in an XML document ("" when none).
    static QString firstElement(const QString &xml, const QString &name);

protected:
    QStringList secrets() const override;

private:
    void setheaders();
    // A POST; true when an answer came (any status).
    bool post(const QString &url, const QByteArray &body);
    // A GET: the body of a successful answer, "" otherwise.
    QByteArray get(const QString &url);
    bool storeanswer(const QByteArray &body, const QString &file);
    void sendlog(const QString &text);
    void offlinelog(const QString &url, const QString &body);
    QString stamp() const;
    QString m_server;
};

} // namespace kita
