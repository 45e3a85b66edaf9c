#pragma once

#include "portals/portalbase.h"

namespace kita {

// The portal object of DivaPlaner: marks children for the next export when a value that
// DivaPlaner receives changes, maps a child's state to DivaPlaner's status codes and runs
// the synchronisation (the export of the marked children as a CSV file, sent by web
// service or SFTP, then the import).
class boPortalDivaPlaner : public boportalbase
{
public:
    boPortalDivaPlaner();

    bool lincludehort = true;
    QString cconnector; // "WS" or "SFTP"
    bool lwochenstunden = false;
    bool lexportonlyportalkinder = true;

    void initportal() override;
    bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall = false) override;
    // Prepares the active children of the period for the initial export; the list of
    // prepared children then sends them (sendinitialabgleich).
    bool initbestandsabgleich(bool lselectzeitraum) override;
    void sendinitialabgleich() override;
    void sync(const std::optional<QString> &cmode = std::nullopt) override;
    void synckind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    void exportkind(qint64 nkindnr, const QString &cmode = QString()) override;
    bool export_(const QString &cmode = QString()) override;
    bool import(const QString &cfile = QString()) override;
    QString setvorgang(const QString &cvorgnew, const QString &cvorgold) override;
    QString getexportstatus(const QString &cexpstatus, const QString &clastimportstatus) override;

    QString getexportstatus(const QString &pending, const QString &lastImport, const QString &kindStatus,
                            const QDate &austritt) const;
    static QString getstatusbez(const QString &cstatus, const QDate &austritt = QDate());
    static QString getkindstatus(const QString &base, const Record &ds);
    static bool statuschanged(const Record &ds, const Record &dso);
    // The settings section: the profile "KITAPLANER-<instance>" or "Portal".
    QString settingsSection() const;
    // The connection check before an exchange: the web service's settings, component and
    // certificate, or the SFTP parameters of an SFTP setup.
    bool validateconnection();
    // The result of the last export run (for callers that go on).
    bool lexported = false;
};

// Registers the DivaPlaner portal class ("KITAPLANER").
void installDivaPlanerPortal();

} // namespace kita
