#pragma once

#include "portals/portalimport.h"

#include <QHash>
#include <QStringList>

namespace kita {

class boPortalDivaPlaner;

// The children DivaPlaner holds for the client, fetched over its web service or from its
// SFTP folder as a CSV file and taken into the client's data through the import's record
// pass: anonymised rows and ended contracts are passed over, known children are linked
// and compared, new ones are created with their guardians and booking. A file fetched by
// SFTP is moved into the server's "archiv" folder only after it was read.
class boportalkitaplanerimport : public boportalimport
{
public:
    explicit boportalkitaplanerimport(boPortalDivaPlaner &portal);

    int nskippedcount = 0;
    int nreadcount = -1;
    // The files of this run, read from the exchange folder.
    QStringList files;

    // One run; true when a file was read.
    bool run();
    // Reads the rows of one CSV text; false when it holds no header row.
    bool readtext(const QString &text);

    static QString getimportstatus(int number);
    static QString getsubstatus(const QString &code);

protected:
    bool getimportdata() override;
    bool nextimportset(QString &raw) override;
    bool readimportset(const QString &raw) override;
    void getkinddaten() override;
    void getbezugspersonendaten() override;
    bool readbezugsperson(PortalSetUnit &unit, const Record &adr, int index) override;
    void readbuchungen(PortalSetUnit &unit) override;
    QString portalName() const override;
    bool searchkind() override;
    bool addcopykind(PortalSetUnit &unit) override;
    void preparelink(PortalSatz &s) override;
    bool statuschange(PortalSetUnit &unit) override;

private:
    QString col(const char *name) const;
    QDate dateCol(const char *name) const;
    bool anonymous() const;

    boPortalDivaPlaner &m_portal;
    QList<QStringList> m_records;
    QStringList m_raw;
    QHash<QString, int> m_columns;
    int m_next = 0;
    QStringList m_row;
    bool m_alleinsorg = false;
    QString m_previous;         // the link's status before this row
    QStringList m_archive;      // SFTP files to move into "archiv" once read
    bool m_fetchFailed = false; // the list could not be fetched (the protocol says why)
};

} // namespace kita
