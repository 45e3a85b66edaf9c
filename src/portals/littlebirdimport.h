#pragma once

#include "portals/portalimport.h"

#include <QStringList>

namespace kita {

// The import of Little Bird's contracts: the DATATRANSFER file the connector fetched, read
// record by record (DATAKIND) through the portal import's record pass, which finds or
// creates the child and writes its link.
class boportallittlebirdimport : public boportalimport
{
public:
    explicit boportallittlebirdimport(boportalbase *portal = nullptr);

    QString cextkindid, cextvertragid;

    bool import() override;
    bool initimportverzeichnisse();

    // The text of the first element of that name in an XML fragment, trimmed and decoded.
    static QString value(const QString &xml, const QString &name);
    // The n-th (from 1) occurrence of an element with its tags, "" when missing.
    static QString occurrence(const QString &xml, const QString &name, int n);
    static QDate dateof(const QString &text);
    static bool flagof(const QString &text);
    // ZEITEN as stored: one day's "hh:mm|hh:mm" stands for the five days of the week.
    static QString zeiten(const QString &text);

protected:
    bool getimportdata() override;
    bool openimportfile() override;
    bool readimportdata() override;
    void closeimportfile() override;
    bool nextimportset(QString &raw) override;
    QString hashtext(const QString &raw) const override;
    void getkinddaten() override;
    void getbezugspersonendaten() override;
    void readbezugspersonen(PortalSetUnit &unit) override;
    bool isalleinerz(int index) const override;
    void readbuchungen(PortalSetUnit &unit) override;
    // The link ids first (Little Bird's child and contract id, then its child id alone),
    // then the base's match by name, postcode and birth date or the user's choice.
    bool searchkind() override;

private:
    void readadressdaten(Record &adr, const QString &xml);
    QStringList m_records;
    QString m_record;
    // Every guardian of the record in its order, with its single-parent flag.
    QList<std::pair<Record, bool>> m_guardians;
};

} // namespace kita
