/*
 * Shared database access for payment runs: it picks the connection, builds and runs the queries
 * and tells or asks the user what follows from them. dueRows, sepaRowsOfKeys and confirmRunRepeat
 * read through sepaRows, which finds the table of a data id and lets the data reader build the
 * statement. Reads use the current environment unless another is passed; confirmRunRepeat takes
 * none and so works on the current one. bankGroup is a plain lookup that needs no database.
 */
#include "data/catalogue.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/storefailure.h"
#include "sepa/sepadb_p.h"
#include "util/messages.h"

#include <QDebug>

namespace kita::detail {

Connection *sepaConnection(const DataEnv *env)
{
    // An env that is passed decides alone: if it has no session, the current one is not used in
    // its place. The pointer refers to the session's own connection, so the caller must not delete
    // it.
    Session *s = env ? env->session : currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

Connection *sepaConnection(const QString &table, const DataEnv *env)
{
    return tableConnection(table, env ? *env : currentDataEnv());
}

QString sepaClientFilter(const QString &table, Params &params, const QString &alias, const DataEnv *env)
{
    return serverClientFilter(table, params, alias, env ? *env : currentDataEnv());
}

bool sepaRows(const QString &dataId, const QString &fields, const QString &where, const Params &params,
              const QString &order, QueryResult &rows, const DataEnv *env)
{
    // Emptied before anything can fail, so that an early return does not leave the rows of a
    // previous call.
    rows = QueryResult();
    // An id the catalogue does not know gives no definition and so ends as false, just like a
    // missing connection.
    const DataIdDef *d = Catalogue::instance().dataId(dataId);
    Connection *c = d ? sepaConnection(d->table, env) : nullptr;
    if (!c)
        return false;
    xdatareader dr;
    if (env)
        dr.setDataEnv(*env);
    dr.setfromfields(dataId, QStringLiteral("%d\\") + d->table, fields);
    dr.setwhere(where, params);
    dr.setorder(order);
    if (!dr.buildsql())
        return false;
    // The run reads its rows by blocks of keys: the statement of a full block, with its
    // hundreds of parameters, is kept prepared for the next block and the next run.
    if (auto *sqlite = dynamic_cast<SqliteConnection *>(c))
        return sqlite->queryCached(dr.csql, dr.params(), rows);
    return c->query(dr.csql, dr.params(), rows);
}

// Only the keys are bound, so where must contain no "?", and as it is joined with AND, an OR in it
// needs its own brackets. An empty key list gives true and no rows. On false, rows may still hold
// the blocks read before the failure. No order is asked for.
bool sepaRowsOfKeys(const QString &dataId, const QString &fields, const QString &keyField,
                    const QList<qint64> &keys, const QString &where, QueryResult &rows, const DataEnv *env)
{
    rows = QueryResult();
    // Blocks well below the bound parameters any engine takes in one statement.
    constexpr qsizetype kBlock = 500;
    for (qsizetype from = 0; from < keys.size(); from += kBlock) {
        // 1200 keys make blocks of 500, 500 and 200. n is at least 1 inside the loop, so the first
        // placeholder can be written without a test.
        const qsizetype n = qMin(kBlock, keys.size() - from);
        QString cond = keyField + QStringLiteral(" IN (?");
        Params p{keys.at(from)};
        for (qsizetype i = 1; i < n; ++i) {
            cond += QStringLiteral(", ?");
            p << keys.at(from + i);
        }
        cond += u')';
        if (!where.isEmpty())
            cond += QStringLiteral(" AND ") + where;
        QueryResult part;
        if (!sepaRows(dataId, fields, cond, p, QString(), part, env))
            return false;
        // Each block selects the same fields, so the column names are taken over once and only the
        // rows are appended.
        if (rows.columns.isEmpty())
            rows.columns = part.columns;
        rows.rows += part.rows;
    }
    return true;
}

bool dueRows(const QString &dataId, const QString &fields, const QString &kindExpr, const QString &keyField,
             qint64 bank, const QDate &due, const QString &kind, const QString &runId, QueryResult &rows,
             const DataEnv *env)
{
    rows = QueryResult();
    if (bank <= 0 || !due.isValid() || (kind != u"L" && kind != u"U")) {
        MsgInfo(QStringLiteral("Die Angaben zur Auswahl der fälligen Zahlungen sind unvollständig!"));
        return false;
    }
    // Overdue payments are included, as the due date may lie before the given one. The values
    // follow the placeholders: bank, date, kind and then the run id, which is added only when
    // there is one. kindExpr goes in as text and is not bound.
    QString where =
        QStringLiteral("status = 0 AND banknr = ? AND faellig <= ? AND ") + kindExpr + QStringLiteral(" = ?");
    Params p{bank, due, kind};
    if (!runId.isEmpty()) {
        where += QStringLiteral(" AND laufid = ?");
        p << runId;
    }
    // A read that failed is told as such, never as "none due".
    if (!sepaRows(dataId, fields, where, p, QStringLiteral("faellig, ") + keyField, rows, env)) {
        const DataIdDef *d = Catalogue::instance().dataId(dataId);
        tellStoreFailure(d ? sepaConnection(d->table, env) : nullptr, kDueUnread);
        rows = QueryResult();
        return false;
    }
    if (rows.isEmpty()) {
        MsgInfo(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
        return false;
    }
    return true;
}

// Counts status 0 as open and status 1 as processed. With neither present it returns true without
// a question; with both, the user is asked about each in turn.
bool confirmRunRepeat(const QString &dataId, const QString &runId, const std::function<bool()> &deleteOpen)
{
    const QString nl = QStringLiteral("\r");
    // -1: the rows could not be counted, which is no "none there": the run would add its
    // debits beside open ones of the same period.
    const auto count = [&](int status) -> qint64 {
        QueryResult r;
        if (!sepaRows(dataId, QStringLiteral("count(*) AS n"), QStringLiteral("laufid = ? AND status = ?"),
                      {runId, status}, QString(), r))
            return -1;
        return r.first(Value(0)).toInt();
    };
    // The second count is skipped when the first has failed, since either failure stops the run.
    const qint64 open = count(0), sent = open < 0 ? -1 : count(1);
    if (open < 0 || sent < 0) {
        const DataIdDef *d = Catalogue::instance().dataId(dataId);
        if (Connection *c = d ? sepaConnection(d->table) : nullptr)
            qWarning().noquote() << "Zahlungen des Laufs" << runId << "nicht gezählt:" << c->lastError();
        // A lost link is told by the server's connection, with what became of the run.
        if (d && isConnectionLoss(sepaConnection(d->table)))
            return false;
        MsgErr(QStringLiteral("Die bereits erzeugten Lastschriften dieses Zeitraums konnten nicht gelesen "
                              "werden.") +
               nl + QStringLiteral("Der Beitragslauf wird abgebrochen."));
        return false;
    }
    if (open > 0) {
        // Yes deletes the open debits, and a failed deletion stops the run. No leads to a second
        // question, and only a Yes there goes on with the open ones kept.
        if (MsgYesNo(QStringLiteral("Für dieses Beitragsschema wurden für den angegebenen Zeitraum bereits") +
                     nl + QStringLiteral("Lastschriften erzeugt aber noch nicht weiterverarbeitet.") + nl +
                     nl +
                     QStringLiteral(
                         "Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht werden?"))) {
            if (!deleteOpen()) {
                MsgErr(QStringLiteral("Die offenen Lastschriften konnten nicht gelöscht werden.") + nl +
                       QStringLiteral("Der Beitragslauf wird abgebrochen."));
                return false;
            }
        } else if (!MsgYesNo(QStringLiteral("Möchten Sie die Abrechnung fortsetzen?"))) {
            return false;
        }
    }
    // Asked even after open debits were deleted, because the count of processed ones was taken
    // separately.
    if (sent > 0 &&
        !MsgYesNo(QStringLiteral("Für dieses Beitragsschema wurden für den angegebenen Zeitraum") + nl +
                  QStringLiteral("bereits Lastschriften erzeugt und weiterverarbeitet.") + nl +
                  QStringLiteral("Wollen Sie den Vorgang trotzdem fortsetzen?")))
        return false;
    return true;
}

// Expects the digit itself and not the bank code: for a code beginning with 3705 the caller passes
// '5' and gets "FI". The digits 0, 1, 3 and 7 belong to no group here.
QString bankGroup(QChar fourthDigit)
{
    if (fourthDigit == u'5')
        return QStringLiteral("FI");
    if (fourthDigit == u'6' || fourthDigit == u'9')
        return QStringLiteral("GENO");
    if (fourthDigit == u'2')
        return QStringLiteral("HYPO");
    if (fourthDigit == u'4' || fourthDigit == u'8')
        return QStringLiteral("COM");
    return QString();
}

} // namespace kita::detail
