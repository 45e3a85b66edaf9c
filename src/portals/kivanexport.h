#pragma once

#include "portals/portalexport.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kita {

class boportalbase;
class xwsconnectorkivan;
class SafeFile;

// The export of children to KIVAN as care contracts: one contract record per current
// booking of each marked child, posted to the KIVAN web service; a new contract comes
// back with KIVAN's process number, which the child's further bookings carry as
// changes, and is signed at once unless the child is still a draft. Every record built
// goes into an archive file of the run. The selection of the children, their guardians
// and bookings are the export base's.
class boportalkivanexport : public boportalexport
{
public:
    explicit boportalkivanexport(boportalbase *portal);
    ~boportalkivanexport() override;
    boportalkivanexport(const boportalkivanexport &) = delete;
    boportalkivanexport &operator=(const boportalkivanexport &) = delete;

    // One row of a query, by lower-case column name.
    using Row = QHash<QString, Value>;
    static QList<Row> rowsOf(const QueryResult &r);

    QString cbereich = QStringLiteral("Betreuungsvertrag");
    QString cmode, croute;
    QString cexportpath;
    bool lexportonlybasedata = false;

    // All marked children; true when at least one was exported.
    bool export_(const QString &cmode);
    bool export_() override { return export_(QString()); }
    // One child whatever its mark, starting with that code ("AEN" when none).
    bool exportsinglekind(qint64 nkindnr, const QString &cmode = QString());
    void setroute(const QString &code);

    static QString formatdate(const QDate &d);
    static QString formatanrede(const QString &anrede);
    static QString setfamilienstand(const QString &code);

    // One element line of a record: its nesting level and text.
    struct Line
    {
        int level;
        QString text;
    };
    // The contract record of one booking of a child (level 0 is the record element).
    QList<Line> buildrecord(const Row &kind, const QString &vorgnr, const Row &booking,
                            const QList<Row> &guardians) const;
    // The request body: declaration, record with namespaces, CR between lines.
    static QString requestbody(const QList<Line> &lines);

protected:
    // The connector of a run to the KIVAN service.
    virtual std::unique_ptr<xwsconnectorkivan> connector() const;

private:
    bool run(qint64 nkindnr, const QString &startcode);
    bool initexportverzeichnisse();
    bool openarchive();
    bool closearchive();
    void sendrecords(const QList<Row> &rows);
    void writearchive(const QList<Line> &lines);
    // The child's bookings; none when they could not be read.
    std::optional<QList<Row>> bookingsof(qint64 nkindnr);
    // The child's guardians; none when they could not be read.
    std::optional<QList<Row>> guardiansof(qint64 nkindnr);
    bool markexported(qint64 nkindnr, const Row &kind, const QString &number, const QString &code);
    // Whether KIVAN holds the basic contract of a child whose sending an earlier run began
    // but could not keep the answer of: KIVAN's list of contracts new since the sending
    // names one of this facility for the child (number filled), none, or could not be
    // read (why filled).
    enum class Sent { Held, NotHeld, Unknown };
    Sent findsent(xwsconnectorkivan &c, const Row &kind, QString &number, QString &why);
    void logline(const QString &text);
    SafeFile *m_file = nullptr;
    QString m_einrid;
    bool m_writeok = true;
};

} // namespace kita
