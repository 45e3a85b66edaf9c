#pragma once

#include "portals/portalbase.h"

#include <QDate>
#include <QString>

namespace kita {

// The portal object of KIVAN: decides on every save of a child or a booking whether the
// change goes to KIVAN (marked for the next exchange, or sent at once for the status
// actions), runs the synchronisation (export, then import) and sends confirmations,
// terminations and rejections. A child's KIVAN process number is the external id of its
// link: "-M-" marks a demand registration, "-V-" a contract.
class boportalkivan : public boportalbase
{
public:
    boportalkivan();

    bool lincludehort = true;
    bool lwochenstunden = false;
    bool lexportonlyportalkinder = true;
    QString cconnector;

    void initportal() override;
    void sync(const std::optional<QString> &cmode = std::nullopt) override;
    bool export_(const QString &cmode = QString()) override;
    bool import(const QString &cfile = QString()) override;
    void exportkind(qint64 nkindnr, const QString &cmode = QString()) override;
    bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso) override;
    void synckind(qint64 nkindnr, const Record &ds, const Record &dso) override;
    bool initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall = false) override;
    bool initbestandsabgleich(bool lselectzeitraum) override;
    QString setvorgang(const QString &cvorgnew, const QString &cvorgold) override;

    static QString getstatusbez(const QString &ccode, const QDate &dleaving = QDate());
    static bool isbedarfsmeldung(const QString &number) { return number.contains(QStringLiteral("-M-")); }
    static bool isvertrag(const QString &number) { return number.contains(QStringLiteral("-V-")); }

    bool sendconfirm(qint64 nkindnr, const QString &cportalid);
    bool sendkuendigung(qint64 nkindnr, const QString &cportalid);
    bool sendstatus(qint64 nkindnr, const QString &ccode, const QString &croute, const QString &cportalid);
    bool getstatus(const QString &croute, const QString &cportalid = QString());

private:
    bool confirmaction(qint64 nkindnr, const QString &cportalid, const QString &action,
                       const QString &failure);
    bool markkind(qint64 nkindnr, const Record &ds, const QString &ccode);
};

// Registers the KIVAN portal object for the portal setting "KIVAN".
void installKivanPortal();

} // namespace kita
