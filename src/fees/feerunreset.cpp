#include "fees/feerunreset.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/dataenv.h"
#include "data/odbc.h"
#include "fees/calcbbelege.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kita {

namespace {

bool withoutSchema()
{
    return istrue(appContext().option(QStringLiteral("beitragsabrechnungohneschema")));
}

QString monthText(int year, int month)
{
    return cnmonth(month) + u' ' + QString::number(year);
}

void logreset(const QString &text)
{
    const DataEnv env = currentDataEnv();
    changeLog().addmsg(QStringLiteral("BEITRABR"), text, QString(), &env);
}

} // namespace

QString beitragslaufid(qint64 bsmanr, const QDate &date)
{
    if (bsmanr <= 0 || !date.isValid())
        return QString();
    return QStringLiteral("%1").arg(bsmanr, 6, 10, QLatin1Char('0')) + date.toString(QStringLiteral("yyMM"));
}

EarlierBilling findearlierbilling(qint64 schema, int year, int month, const QString &kind)
{
    EarlierBilling e;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return e;
    Params p{Value(qint64(year)), Value(qint64(month))};
    QString cond = QStringLiteral(" b.bjahr = ? AND b.bmonat = ?");
    if (!withoutSchema()) {
        cond += QStringLiteral(" AND b.bsmanr = ?");
        p << Value(schema);
    }
    if (!kind.trimmed().isEmpty()) {
        cond += QStringLiteral(" AND l.abrart = ?");
        p << Value(kind.trimmed());
    }
    // Paid positions name the run first, billed ones only when none is paid.
    for (const char *status : {"B", "A"}) {
        Params q = p;
        q << Value(QString::fromLatin1(status));
        QueryResult r;
        if (c->query(QStringLiteral("SELECT l.blnr, l.ausfdatum FROM ") + tableRef(QStringLiteral("blauf")) +
                         QStringLiteral(" l JOIN ") + tableRef(QStringLiteral("bpos")) +
                         QStringLiteral(" p ON p.abrlaufnr = l.blnr JOIN ") +
                         tableRef(QStringLiteral("bbeleg")) +
                         QStringLiteral(" b ON b.bgnr = p.parentnr WHERE") + cond +
                         QStringLiteral(" AND p.pstatus = ? ORDER BY l.ausfdatum DESC, l.blnr DESC"),
                     q, r) &&
            !r.isEmpty()) {
            e.run = r.value(0, QStringLiteral("blnr")).toInt();
            e.date = r.value(0, QStringLiteral("ausfdatum")).toDate();
            return e;
        }
    }
    Params v{Value(qint64(year)), Value(qint64(month))};
    QString vc = QStringLiteral(" b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ? AND b.bstatus IN ('A', 'T')");
    if (!withoutSchema()) {
        vc += QStringLiteral(" AND b.bsmanr = ?");
        v << Value(schema);
    }
    e.vouchers = int(c->selectValue(QStringLiteral("SELECT count(*) FROM ") +
                                        tableRef(QStringLiteral("bbeleg")) + QStringLiteral(" b WHERE") + vc,
                                    v, Value(qint64(0)))
                         .toInt());
    return e;
}

QString undobeitragslauf(qint64 run, qint64 schema, const QDate &month, const QString &schemaname)
{
    Connection *c = tableConnection(QStringLiteral("bpos"));
    if (!c || run <= 0)
        return QStringLiteral("Der Abrechnungslauf konnte nicht gelesen werden.");
    const QString pos = tableRef(QStringLiteral("bpos"));
    const QString bel = tableRef(QStringLiteral("bbeleg"));
    const QString laufid = beitragslaufid(schema, month);
    const bool payments = tablePresent(QStringLiteral("szahlung"));
    const auto count = [&](const QString &sql, const Params &p) {
        return c->selectValue(sql, p, Value(qint64(-1))).toInt();
    };
    // A debit the bank has received or a payment booked on a voucher cannot be taken
    // back by opening the positions again.
    if (payments && !laufid.isEmpty() &&
        count(QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("szahlung")) +
                  QStringLiteral(" WHERE laufid = ? AND (status <> 0 OR coalesce(sepanr, 0) > 0)"),
              {laufid}) != 0)
        return QStringLiteral(
            "Die Lastschriften dieser Abrechnung wurden bereits in eine SEPA-Datei übernommen. "
            "Die Abrechnung kann nicht zurückgesetzt werden!");
    if (tablePresent(QStringLiteral("zahleing")) &&
        count(QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("zahleing")) +
                  QStringLiteral(" WHERE bgnr IN (SELECT parentnr FROM ") + pos +
                  QStringLiteral(" WHERE abrlaufnr = ?)"),
              {run}) != 0)
        return QStringLiteral(
            "Auf Belege dieser Abrechnung wurden bereits Zahlungen gebucht. Die Abrechnung kann "
            "nicht zurückgesetzt werden!");
    Transaction t(*c, Connection::TransactionMode::Immediate);
    bool ok = t.isActive() &&
              c->exec(QStringLiteral("UPDATE ") + bel +
                          QStringLiteral(" SET bstatus = '' WHERE bgnr IN (SELECT parentnr FROM ") + pos +
                          QStringLiteral(" WHERE abrlaufnr = ?)"),
                      {run}) &&
              c->exec(QStringLiteral("UPDATE ") + pos +
                          QStringLiteral(" SET pstatus = '', abrlaufnr = 0 WHERE abrlaufnr = ?"),
                      {run});
    if (ok && payments && !laufid.isEmpty())
        ok = c->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("szahlung")) +
                         QStringLiteral(" WHERE laufid = ? AND status = 0"),
                     {laufid});
    ok = ok &&
         c->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("blauf")) +
                     QStringLiteral(" WHERE blnr = ?"),
                 {run}) &&
         c->changes() == 1;
    // The run's invoices give their voucher numbers back with it.
    if (ok && tablePresent(QStringLiteral("rechnung")))
        deleteRechnungen(0, run);
    if (ok && tablePresent(QStringLiteral("adressen")))
        ok = c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("adressen")) +
                         QStringLiteral(" SET bexpnr = 0 WHERE bexpnr >= ?"),
                     {run});
    if (!ok || !t.commit())
        return QStringLiteral("Der Abrechnungslauf konnte nicht gelöscht werden: ") + c->lastError();
    logreset(QStringLiteral("Beitragsabrechnung '") + schemaname + QStringLiteral("' für ") +
             monthText(month.year(), month.month()) + QStringLiteral(" zurückgesetzt"));
    return QString();
}

bool reopenbeitragspositionen(qint64 schema, int year, int month, const QString &schemaname)
{
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    const QString bel = tableRef(QStringLiteral("bbeleg"));
    Params p{Value(qint64(year)), Value(qint64(month))};
    QString cond = QStringLiteral("btyp = 'B' AND bjahr = ? AND bmonat = ? AND bstatus IN ('A', 'T')");
    if (!withoutSchema()) {
        cond += QStringLiteral(" AND bsmanr = ?");
        p << Value(schema);
    }
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const bool ok =
        t.isActive() &&
        c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bpos")) +
                    QStringLiteral(" SET pstatus = '' WHERE pstatus IN ('A', 'B') AND parentnr IN "
                                   "(SELECT bgnr FROM ") +
                    bel + QStringLiteral(" WHERE ") + cond + u')',
                p) &&
        c->exec(QStringLiteral("UPDATE ") + bel + QStringLiteral(" SET bstatus = '' WHERE ") + cond, p) &&
        t.commit();
    if (ok)
        logreset(QStringLiteral("Beitragspositionen '") + schemaname + QStringLiteral("' für ") +
                 monthText(year, month) + QStringLiteral(" zurückgesetzt"));
    return ok;
}

bool deleteblauf(qint64 run)
{
    boBLauf l;
    return l.delete_(Value(run));
}

} // namespace kita
