#pragma once

#include "portals/webservice.h"

namespace kita {

// The DivaPlaner exchange over HTTPS: uploads the client's export CSV file and downloads
// the CSV data of the client's children. The connection comes from the profile
// "KITAPLANER-<instance>"; a portal without instance uses the profile "KITAPLANER" when
// one is stored, else the older settings of [Portal] in the system ini.
class xwsconnectorkitaplaner : public xWSConnector
{
public:
    xwsconnectorkitaplaner();

    // The per-record errors of the last upload, in the order of the answer.
    struct RecordError
    {
        QString name, text;
    };
    QList<RecordError> recordErrors;
    QString cserver; // the configured server address, before port and path

    QString getconnectionparams() override;
    bool validatewsparams(bool lNoMsg = false) override;
    bool sendfile(const QString &cFileName) override;
    bool getfile(const QString &cFileName = QString()) override;
    bool putfile(const QString &cFileName) override;
    bool getrequestdaten(const QString &cFileName = QString()) override;

    // The profile name the connector reads for the active portal's instance.
    static QString profileName(const QString &instanz);
};

} // namespace kita
