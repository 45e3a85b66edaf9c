#pragma once

#include "data/record.h"
#include "portals/portalimport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class boportalkivan;

// The import from KIVAN: the active demand registrations and the care contracts, each
// list fetched through the KIVAN connector into a file and read record by record. Unknown
// children are created among the open children with their guardians and booking, known
// ones are linked and compared; the checksum of a record leaves out its validity date and
// the embedded demand registration, so neither makes a contract look changed.
class boportalkivanimport : public boportalimport
{
public:
    explicit boportalkivanimport(boportalbase *portal = nullptr);

    bool limportbedarfsmeldungen = true;
    bool limportbetreuungsvertraege = true;
    bool limportbedarfsmeldung = false;
    QString ceinrid;
    QString cprioritaet;
    int nportalidentcount = 0;

    // Both lists; true when the contract list yielded at least one record.
    bool import();
    // One list file already fetched: read it into the client.
    bool importfile(const QString &file, bool bedarfsmeldungen);

    bool isbedarfsmeldung() const { return cextid.contains(QStringLiteral("-M-")); }
    QString getprioritaet(const QString &record) const;
    // Opens the comparison dialog on this import (the forms install it): 1 keep the
    // stored data, 0 a new child, -1 closed otherwise.
    int editdiffkind(bool lallownew);
    bool changedkinddaten(bool checkonly, bool noprotocol) override;
    // The summary's counts of a list, naming KIVAN.
    QList<std::pair<int, QString>> resultlines() const override;

    // The text of the first element of that name in the text given ("" when none).
    static QString tag(const QString &text, const QString &name);
    // The element with its tags; "" when none.
    static QString node(const QString &text, const QString &name);

protected:
    bool openimportfile() override;
    void closeimportfile() override;
    bool readimportdata() override;
    bool nextimportset(QString &raw) override;
    bool readimportset(const QString &raw) override;
    void readbezugspersonen(PortalSetUnit &unit) override;
    void readbuchungen(PortalSetUnit &unit) override;

private:
    bool initimportverzeichnisse();
    bool runlist(const QString &mode, const QString &nodata, const QString &noread, const QString &notfetched,
                 const QString &notread);
    void readkinddaten(const QString &record);
    bool findkindext();
    bool processfound(PortalSetUnit &unit);
    bool addkivankind(PortalSetUnit &unit, const QString &record);
    bool addcopykind(PortalSetUnit &unit);
    // The link of a child the import created, with the record's ids and checksum.
    qint64 writenewlink(PortalSetUnit &unit);
    QString mode() const;

    QString m_record;
    QStringList m_lines;
    int m_pos = 0;
    // The list ends inside its data (no closing element, or a record without its end): an
    // answer cut in half, though delivered as complete.
    bool m_cut = false;
    // The guardians of the record in hand: address, relation, single parent, sole custody.
    struct Guardian
    {
        Record adr;
        QString relation;
        bool alleinerz = false, alleinsorg = false;
    };
    QList<Guardian> m_guardians;
};

// The dialogs the forms install: the period dialog ("connect", "copy", "add", anything
// else to skip) and the comparison dialog (1, 0, -1).
std::function<QString(const Record &ext, const Record &kind, const QString &portal)> &kivanPeriodDialog();
std::function<int(boportalimport &imp, bool allowNew)> &portalCompareDialog();

} // namespace kita
