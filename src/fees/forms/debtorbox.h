#pragma once

#include "ui/forms/controls.h"

#include <QFrame>
#include <functional>

class QLabel;

namespace kita {

class xtextbox;

// The box of a payer's number in an accounting or public cash system (debtor number,
// personal account, FAD or ZAD number ...) with its object number: labels and masks
// follow the client's fee procedure; a new payer's number is proposed, the next free
// one drawn on a right click, and an entered one checked for its length and for
// another payer holding it.
class txtfadobjnr : public QFrame, public RecordAware
{
    Q_OBJECT
public:
    explicit txtfadobjnr(const QString &name, const QString &dataId = QString(), QWidget *parent = nullptr);

    QString cfadnrfield = QStringLiteral("fadnr");
    QString cfadidfield = QStringLiteral("fadid");
    QString cobjnrfield = QStringLiteral("objnr");
    QString m_dsid;
    qint64 nrefnr = 0;
    bool lexternbz = false;
    bool lja = false;
    // The object label as its place names it ("O-Nr.", "Obj.-Nr.").
    QString cobjlabel = QStringLiteral("Obj.-Nr.");

    QLabel *lblFADNr = nullptr;
    xtextbox *txtFADNr = nullptr;
    QLabel *lblObjNr = nullptr;
    xtextbox *txtObjNr = nullptr;

    // The masks the procedure gave: "9" a digit, "#" a digit, blank or sign, "X" any.
    QString cfadmask, cobjmask;

    // Lays the box out for the client's fee procedure; again when a setting changed.
    void setup();

    QString cdsid() const override { return m_dsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

    void askforreset(qint64 adrnr);
    void setdebitornr(qint64 adrnr);
    void setnextfadnr();
    void setvalues(qint64 fadnr, const QString &fadid, const Value &objnr, bool skipObjNr);
    void setfadnr(qint64 fadnr, const QString &fadid);
    // The number's value and text form as the record takes them.
    qint64 fadnr() const;
    QString fadid() const;
    Value objnr() const;
    // The label of the number the debtor-number service gives ("Debitorennummer").
    QString fadbez() const;

    // Hooks of the place that embeds the box.
    std::function<qint64()> getkindnr;
    std::function<qint64()> getadressnr;
    std::function<bool()> isexternbz;
    // A number written to other records (the host re-reads its record).
    std::function<void()> afterwrite;

    static QString procedure();

private:
    bool alphanumeric() const;
    bool validatefadnr();
    bool m_hidden = false;
    QString m_shown; // the number as shown when the box was entered
};

} // namespace kita
