#pragma once

#include "portals/portalbase.h"

#include <QString>

namespace kita {

// The portal object of Little Bird: marks changed children for the next export, runs the
// exchange (import of the service's contracts, then export of the due children), sends
// single children and the initial transfer, and turns the state of an upload's ticket
// into a German text.
class boportallittlebird : public boportalbase
{
public:
    boportallittlebird();

    void initportal() override;
    void sync(const std::optional<QString> &cmode = std::nullopt) override;
    bool export_(const QString &cmode = QString()) override;
    bool import(const QString &cfile = QString()) override;
    void exportkind(qint64 nkindnr, const QString &cmode = QString()) override;
    void synckind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall = false) override;
    bool initbestandsabgleich(bool lselectzeitraum) override;
    void sendinitialabgleich() override;

    QString getticketinfo(const QString &cTicketId);
    static QString transformticketinfo(const QString &cInfo);
    // Asks for the state of every open upload message and stores it; a finished upload
    // closes its message. The number of messages closed.
    int refreshticketmessages();
    // The same for one message; true when its upload is finished.
    bool refreshticketmessage(const Value &pmnr);

private:
    bool validate();
};

// Registers the Little Bird portal object for the portal setting "LITTLEBIRD".
void installLittleBirdPortal();

} // namespace kita
