#pragma once

#include "portals/portalexport.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace kita {

class boportallittlebird;

// The export to Little Bird: the due children with their first two guardians and their
// bookings in one DATATRANSFER file (or one per child), uploaded through the Little Bird
// connector. A child's link is marked as exported only once the service has taken the
// file; after a failed upload the children stay due for the next run.
class boportallittlebirdexport : public boportalexport
{
public:
    explicit boportallittlebirdexport(boportallittlebird *owner);

    QString cexportpath;
    bool lexportonlybasedata = false;
    bool lseperateexports = false;
    QString ckindname;

    void export_(qint64 nKindNr);
    bool initexportverzeichnisse();
    bool validatekind(qint64 nKindNr, const QString &cKind);
    int countvalidbuchungen();
    void addexportcountlog(int nCount);

    static QString setstaat(const QString &cCode);
    static QString setfamilienstand(const QString &cCode);
    static QString formatdate(const QDate &d);
    static QString formatdatetime(const QDateTime &t);

protected:
    bool openexportfile() override;
    void writeexportdata() override;
    void closeexportfile() override;
    bool sendexportfile() override;

private:
    struct Written
    {
        qint64 kindnr;
        QString extid;
        QDate gebdatum;
        qint64 kindid;
        QString name;
    };
    void line(int level, const QString &text);
    void element(int level, const char *name, const QString &value);
    void writekind(int row);
    void writeerziehungsberechtigte();
    void writebuchungen();
    // The child's group on the day; "" for none. A group that cannot be read marks the
    // child as not to be written (m_groupunread).
    QString groupname(qint64 nkindnr, const QDate &day);
    // The protocol's line for the child whose named data could not be read.
    void logunread(const QString &what);
    int runselection();
    void addlog(const QString &cText, int nClass);

    boportallittlebird *m_owner;
    QByteArray m_buffer;
    QList<Written> m_written;
    QDate m_end;
    qint64 m_kindnr = 0;
    QString m_einrid, m_einrname;
    bool m_uploaded = false;
    bool m_groupunread = false;
};

} // namespace kita
