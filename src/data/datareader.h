#pragma once

#include "data/connection.h"
#include "data/dataenv.h"
#include "data/readoutcome.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

namespace kita {

// The data reader: one SELECT over one registered table (two-letter data id), built
// from a from clause, fields, where items, grouping and order, and run into a named
// cursor. Conditions are written in the local expression language and translated;
// every value (where items, placeholders, the client filter) travels as a bound
// parameter, so no search text can end its literal or change the statement.
class xdatareader
{
public:
    // The session, client and user this reader works with; without one set, the
    // current ones at each use.
    void setDataEnv(const DataEnv &env) { m_env = env; }
    DataEnv dataEnv() const { return m_env ? *m_env : currentDataEnv(); }

    QString cmode = QStringLiteral("f");
    QString cdataid;
    QString cfrom;
    QString cmainas;
    QString cfields;
    QString cjoin;
    QString caddjoin;
    QString cwhere;
    QString caddwhere;
    QString cgroupby;
    QString corder;
    QString cinto;
    QString csql;
    qint64 nrecordsfound = 0;
    // The last read failed (and said so), as against one that found no rows.
    bool lerror = false;
    bool ldistinct = false;
    bool lmanfilter = true;
    // Every build reads all clients' rows, for the lists across clients; lmanfilter
    // spares the filter once.
    bool lallclients = false;
    bool lignorecase = false;
    QString ckeyfield;
    QString ckeyalias;
    QString ckeytype;
    QString cselectdesc;

    void Init(const QString &dataId = QString());
    void setfromfields(const QString &dataId, const QString &from, const QString &fields);
    void setmode(const QString &dataId);
    void setfrom(const QString &from);
    void setfields(const QString &fields);
    // The base condition; items added before are dropped.
    void setwhere(const QString &condition, const Params &params = {});
    void addwherestr(const QString &condition, const Params &params = {});
    // One item; several fields joined by ";" give one item of alternatives. type:
    // C X M D T N Y L. An empty operator chooses =, LIKE (for "*" and "?") or ==.
    void addwhere(const QString &fields, const QString &type, const Value &value,
                  const QString &op = QString());
    void addwherefield(const QString &field, const QString &type, const Value &value);
    void addwherefield(const QString &field, const Value &value);
    void addwheredaterange(const QString &field, const QDate &from, const QDate &to);
    // refEnd: null when not given, an empty date for an open end.
    void addwherevalidondate(const QString &beginField, const QString &endField, const QDate &ref,
                             const Value &refEnd = Value(), bool noOpenEnd = false, bool openBegin = false);
    void addwherevalidonday(const QString &beginField, const QString &endField, const QDate &day = QDate());
    void addwherevalidonopendaterange(const QString &beginField, const QString &endField, const QDate &from,
                                      const QDate &to, bool flag = false);
    void addjoinstr(const QString &join);
    void setorder(const QString &order);
    void setgroupby(const QString &groupBy);

    bool buildsql();
    // Rows of the key cursor (column n_id) joined with the main table; the result
    // goes into the cursor named by cinto through sqlselect().
    bool buildsqlwithkeycursor(const QString &keyCursor);
    bool read(const QString &cursorName, bool writable = false);
    bool sqlselect(const QString &cursorName, bool writable = false);
    // Builds and runs the query straight into rows, no cursor made, the columns named
    // and typed as a cursor of them would be (cursor::nameColumns). False on an error,
    // said as read() says it.
    bool readrows(QueryResult &rows);
    // readrows() with the values as read() puts them into a cursor (the server's rows typed
    // through a database of the thread's own), without a table of the session: a statement
    // of the session's connection may be stepping. Which it found: rows, none, or nothing
    // known, for the read failed (said as read() says it).
    ReadOutcome readrowsascursor(QueryResult &rows);
    Value readfield(const Value &def = Value());
    Value selectvalue(const QString &dataId, const QString &field, const QString &from,
                      const QString &condition, const Value &def = Value());
    qint64 getrefcount(const QString &dataId, const QString &from, const QString &field, const Value &value);
    qint64 getcount() const { return nrecordsfound; }
    qint64 getrecordcount() const { return nrecordsfound; }

    // Items and base condition joined by " AND " (no client filter); "?" places.
    QString getwherestr() const;
    // The values of the "?" places of csql, in order (after buildsql).
    const Params &params() const { return m_params; }
    // The condition trimmed, its placeholders ({date}, {refdate}, {refdatebis},
    // {mannr}, {mangrunr}, {mandioezese}) turned into "?" places with their values.
    QString preparewhere(const QString &condition, Params *params) const;
    // One item as text with "?" places; its values are appended to params. A text
    // with "*" or "?" and no operator, or any text with the operator LIKE, is a typed
    // pattern (likeCondition()).
    QString buildwhereitem(const QString &fields, const QString &type, const Value &value, const QString &op,
                           Params *params) const;
    void adddescription(const QString &alias, const QString &field, const QString &op, const Value &value);

    void clear();
    void clearall();

private:
    void addItem(const QString &text, const Params &params);
    QString whereText(Params *params) const;
    // Adds the joins, where, group and order parts to the select and keeps it with its values.
    void finishsql(QString sql, const QString &where, const Params &params);
    Connection *connection() const;

    Params m_whereParams; // of cwhere
    Params m_addParams;   // of caddwhere, in order
    Params m_fromParams;  // placeholders of cfrom
    Params m_params;      // of csql
    QString m_mainTable;  // the main table with its alias (key-cursor variant)
    std::optional<DataEnv> m_env;
};

// Runs a data reader query (data id, from, fields, conditions with their values,
// order) of the current session and gives its rows, named and typed as a cursor of them
// would be. A local query is built once for its texts and stepped through a statement the
// connection keeps prepared; a server table's rows are read whole and typed as a cursor
// of them would be, without a table of the session. Says whether it found rows, none, or
// failed (no session open, the query refused or broken off): a failure is told by the
// reader unless a ReadFailuresToldByCaller stands, and is never to be taken for none.
ReadOutcome readDataRows(const QString &dataId, const QString &from, const QString &fields,
                         const QString &where, const Params &params, const QString &order, QueryResult &rows);

// The key (field key) of the first row by key of from, narrowed by where and params (none:
// all), one of whose fields names the thing name by thingNameKey (util/namekey.h); 0 when
// none, nullopt when the rows cannot be read (told as a failure of readDataRows is), so that
// a caller cannot take a failed read for a missing thing and create it a second time. The
// names are compared here, not in SQL, so that every store finds the same row.
[[nodiscard]] std::optional<qint64> keyByThingName(const QString &dataId, const QString &from,
                                                   const QString &key, const QStringList &fields,
                                                   const QString &name, const QString &where = QString(),
                                                   const Params &params = {});

} // namespace kita
