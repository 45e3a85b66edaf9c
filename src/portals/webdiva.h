#pragma once

#include "portals/importrun.h"
#include "portals/portalbase.h"

#include <QDate>
#include <QString>

namespace kita {

// The portal object of a client that receives its children from WebDiva: nothing goes
// back to the portal; its exchange imports a contract file the user chooses, with the
// protocol of the exchange.
class boportalwebkita : public boportalbase
{
public:
    boportalwebkita();

    // The import file comes from the user ("FILE").
    QString cconnector = QStringLiteral("FILE");

    void sync(const std::optional<QString> &cmode = std::nullopt) override;
    bool import(const QString &cfile = QString()) override;
    // Nothing is ever sent to WebDiva: saved children and bookings are not marked.
    bool export_(const QString &cmode = QString()) override;
    bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall = false) override;
    bool initbestandsabgleich(bool lselectzeitraum) override;
    QString setvorgang(const QString &cvorgnew, const QString &cvorgold) override;

    // The label of a status code for texts; a termination with its date.
    static QString getstatusbez(const QString &cstatus, const QDate &dleaving = QDate());
};

// One import of a WebDiva contract file (CSV, header row with "KIND-VORNAME").
class boportalwebkitaimport : public boportalcsvimport
{
public:
    explicit boportalwebkitaimport(boportalbase *portal = nullptr);

    // The status code of WebDiva's status number ("" for any other number).
    static QString getimportstatus(int nstatus);
    // The substatus a new child gets for a status code.
    static QString getsubstatus(const QString &cstatus);

    bool changedkinddaten(bool checkonly, bool noprotocol) override;

protected:
    bool getimportdata() override;
    void getkinddaten() override;
    void getbezugspersonendaten() override;
    bool searchkind() override;
    bool refusenewkind() override;
    bool addnewkind(PortalSetUnit &unit) override;
    void readbuchungen(PortalSetUnit &unit) override;
    void preparelink(PortalSatz &s) override;
    bool statuschange(PortalSetUnit &unit) override;
    bool fillsemptyfields() const override { return false; }
    void logdifferences(bool statuschanged) override;

private:
    bool iscancellation() const;
    // The guardian columns' prefix of guardian 1 or 2 as the file writes it.
    QString guardianprefix(int index) const;
    QString street(const QString &prefix) const;

    QString m_prevstatus;
    QString m_statustext;
};

// Installs the WebDiva portal object for the portal setting "WEBKITA".
void registerWebDivaPortal();

} // namespace kita
