#pragma once

#include "data/connection.h"
#include "data/dataenv.h"
#include "util/globals.h"
#include "util/value.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita::detail {

// What the user reads when the due payments could not be read.
inline const QString kDueUnread = QStringLiteral("Die fälligen Zahlungen konnten nicht gelesen werden.");

// Rows of one client table through the data reader (client filter included); the
// condition and order in the local expression language with "?" for the values.
// False when no session is open or the query failed.
// With env, the rows of that environment's client.
bool sepaRows(const QString &dataId, const QString &fields, const QString &where, const Params &params,
              const QString &order, QueryResult &rows, const DataEnv *env = nullptr);
// The rows of dataId whose key field is one of keys (and that meet the further
// condition `where`, "" none), a statement per block of a few hundred keys; false
// when a statement failed.
bool sepaRowsOfKeys(const QString &dataId, const QString &fields, const QString &keyField,
                    const QList<qint64> &keys, const QString &where, QueryResult &rows,
                    const DataEnv *env = nullptr);
// The open payment rows of house bank `bank` due by `due` whose kind (the column
// expression kindExpr) is `kind`, "L" direct debits or "U" transfers, and with a run
// id also of that run; ordered by due date and keyField. False after the message that
// the choice is incomplete, that no row is due or that the rows could not be read.
bool dueRows(const QString &dataId, const QString &fields, const QString &kindExpr, const QString &keyField,
             qint64 bank, const QDate &due, const QString &kind, const QString &runId, QueryResult &rows,
             const DataEnv *env = nullptr);
// The connection of the current session (or of env's), where the cursors are; null
// when none is open.
Connection *sepaConnection(const DataEnv *env = nullptr);
// Where statements on the table go: the server's connection for the tables it keeps
// while the program works on one, else the session's (of env or the current one).
Connection *sepaConnection(const QString &table, const DataEnv *env = nullptr);
// " AND <alias.>mnr = ?" with env's (or the active) client added to params where the
// table's rows of all clients share one server table; "" elsewhere.
QString sepaClientFilter(const QString &table, Params &params, const QString &alias = QString(),
                         const DataEnv *env = nullptr);
// An empty date is the empty text (or null) in the client's own database and the zero
// date 0000-00-00 on a MySQL server: a set date is one from this bound on.
inline const QString kFirstDate = QStringLiteral("'1000-01-01'");
// Asks before a payment run is made again for a run id that already has payments in
// the table of dataId: open ones may be deleted (deleteOpen) or kept, processed ones
// only warned about. False when the user stops, or when the open ones could not be
// deleted (deleteOpen returns false; it deletes all of them or none): the run must not
// add its debits beside them.
bool confirmRunRepeat(const QString &dataId, const QString &runId, const std::function<bool()> &deleteOpen);
// The client's number in four digits, as the files of the central mode name it.
inline QString clientnr4(qint64 client)
{
    return QStringLiteral("%1").arg(client, 4, 10, QLatin1Char('0'));
}
// The banking group a German bank code belongs to by its fourth digit, as the data
// centres name it: "FI", "GENO", "HYPO" or "COM"; empty for any other digit.
QString bankGroup(QChar fourthDigit);

// The message id of a pass's file head: "DIDI-<yyyyMMdd>-<HHmm>-<client>-<run>-<pass>",
// without "-<pass>" for transfers. Ids written before the pass stood apart read
// "...-<run><pass>".
QString sepaMessageId(const QDateTime &now, qint64 client, qint64 sepanr, const QString &pass);
// The SHA-256 of a file's bytes in hex; "" when it cannot be read.
QString sepaFileDigest(const QString &path);

// The time stamp of a run record that names its files while they are written.
QString runStamp(const QDateTime &t);
// Whether the payment file at path is one a local run recorded that is neither sent nor
// withdrawn (by the message id in its group header); a file of another client's run
// counts as one, as its records are not this client's to read.
bool sepaFileOfUnsentRun(const QString &path, const DataEnv &env);
// Moves a file of a run out of the way into the folder "Archiv" beside it, under its
// name with the time it was written; the new path, "" when it cannot be moved.
QString archiveRunFile(const QString &path, const QString &name);

// Layout values of one print, declared for as long as the print runs.
class LayoutValues
{
public:
    LayoutValues() = default;
    LayoutValues(const LayoutValues &) = delete;
    LayoutValues &operator=(const LayoutValues &) = delete;
    void set(const QString &name, const Value &v)
    {
        globals().declare(name, v);
        m_names << name;
    }
    ~LayoutValues()
    {
        for (const QString &n : std::as_const(m_names))
            globals().release(n);
    }

private:
    QStringList m_names;
};

} // namespace kita::detail
