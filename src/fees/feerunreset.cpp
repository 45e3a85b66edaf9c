#include "fees/feerunreset.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/dataenv.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "data/storefailure.h"
#include "fees/calcbbelege.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

bool withoutSchema()
{
    return opt::beitragsabrechnungohneschema();
}

QString monthText(int year, int month)
{
    return cnmonth(month) + u' ' + QString::number(year);
}

// Why a step of the undo failed. A run another workstation exports holds the rows the undo
// must read or change until that export is committed: the store's wait for them ran out
// (the server's lock wait, the local file's busy time). That is told as what it is. A lost
// link to the server the connection tells itself: told says so, and the caller adds no
// message of its own.
QString undoFailure(Connection &c, const QString &what, bool *told)
{
    if (told)
        *told = isConnectionLoss(&c);
    if (c.lastErrorKind() == Connection::ErrorKind::Busy)
        return QStringLiteral("Dieser Lauf wird gerade an einem anderen Arbeitsplatz exportiert. Bitte "
                              "versuchen Sie es danach noch einmal.");
    // The store's own text goes to the log; the user reads what failed and that the run
    // stays as it was.
    return storeFailureLogged(&c, what.trimmed().chopped(what.trimmed().endsWith(u':') ? 1 : 0) + u'.',
                              QStringLiteral("Der Abrechnungslauf bleibt, wie er war. Bitte versuchen Sie es "
                                             "erneut. Tritt der Fehler wieder auf, wenden Sie sich an Ihre "
                                             "Systembetreuung."));
}

void logreset(const QString &text)
{
    const DataEnv env = currentDataEnv();
    changeLog().addmsg(QStringLiteral("BEITRABR"), text, QString(), &env);
}

// The newest other run of the fee schema whose billing day lies in the month; 0 none, -1
// when the runs could not be read.
qint64 otherRunOfMonth(Connection &c, qint64 run, qint64 schema, const QDate &month)
{
    if (schema <= 0 || !month.isValid())
        return 0;
    const QDate first(month.year(), month.month(), 1);
    Params p{Value(schema), Value(first), Value(first.addMonths(1).addDays(-1)), Value(run)};
    const QString sql =
        QStringLiteral("SELECT blnr FROM ") + tableRef(QStringLiteral("blauf")) +
        QStringLiteral(" WHERE bsmanr = ? AND ausfdatum >= ? AND ausfdatum <= ? AND blnr <> ?") +
        serverClientFilter(QStringLiteral("blauf"), p) + QStringLiteral(" ORDER BY blnr DESC");
    QueryResult r;
    if (!c.query(sql, p, r))
        return -1;
    return r.first(Value(qint64(0))).toInt();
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
    // Paid positions name the run first, billed ones only when none is paid.
    for (const char *status : {"B", "A"}) {
        Params q{Value(QString::fromLatin1(status)), Value(qint64(year)), Value(qint64(month))};
        QString cond = QStringLiteral(" WHERE p.pstatus = ? AND b.bjahr = ? AND b.bmonat = ?");
        if (!withoutSchema()) {
            cond += QStringLiteral(" AND b.bsmanr = ?");
            q << Value(schema);
        }
        if (!kind.trimmed().isEmpty()) {
            cond += QStringLiteral(" AND l.abrart = ?");
            q << Value(kind.trimmed());
        }
        cond += serverClientFilter(QStringLiteral("blauf"), q, QStringLiteral("l")) +
                serverClientFilter(QStringLiteral("bpos"), q, QStringLiteral("p")) +
                serverClientFilter(QStringLiteral("bbeleg"), q, QStringLiteral("b"));
        QueryResult r;
        if (!c->query(QStringLiteral("SELECT l.blnr, l.ausfdatum FROM ") + tableRef(QStringLiteral("blauf")) +
                          QStringLiteral(" l JOIN ") + tableRef(QStringLiteral("bpos")) +
                          QStringLiteral(" p ON p.abrlaufnr = l.blnr JOIN ") +
                          tableRef(QStringLiteral("bbeleg")) + QStringLiteral(" b ON b.bgnr = p.parentnr") +
                          cond + QStringLiteral(" ORDER BY l.ausfdatum DESC, l.blnr DESC"),
                      q, r)) {
            qWarning().noquote() << "Abrechnungen des Monats nicht gelesen:" << c->lastError();
            e.failed = true;
            return e;
        }
        if (!r.isEmpty()) {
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
    vc += serverClientFilter(QStringLiteral("bbeleg"), v, QStringLiteral("b"));
    const qint64 vouchers =
        c->selectValue(QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("bbeleg")) +
                           QStringLiteral(" b WHERE") + vc,
                       v, Value(qint64(-1)))
            .toInt();
    if (vouchers < 0) {
        qWarning().noquote() << "Belege des Monats nicht gelesen:" << c->lastError();
        e.failed = true;
        return e;
    }
    e.vouchers = int(vouchers);
    return e;
}

namespace {

// The locks "SEPA<bank>" a SEPA run holds while it collects the debits of a house bank,
// freed when this goes.
class SepaBankLocks
{
public:
    SepaBankLocks() = default;
    SepaBankLocks(const SepaBankLocks &) = delete;
    SepaBankLocks &operator=(const SepaBankLocks &) = delete;
    ~SepaBankLocks()
    {
        for (const QString &k : std::as_const(m_keys))
            m_lock.free(k);
    }
    // False when another workstation holds the bank's lock. Where the client keeps no
    // locks (no lock table) there is no SEPA run's lock to wait for either.
    bool take(qint64 bank)
    {
        const QString key = QStringLiteral("SEPA") + QString::number(bank);
        if (m_keys.contains(key))
            return true;
        if (m_lock.islocked(key))
            return false;
        if (m_lock.set(key, QString(), true))
            m_keys << key;
        else if (m_lock.islocked(key))
            return false;
        return true;
    }
    // After a refused take: which workstation holds the bank's lock, since when.
    QString holder() const { return lockHolderLines(m_lock); }

private:
    xlock m_lock;
    QStringList m_keys;
};

} // namespace

namespace {

// The width of the run record's file column.
constexpr qsizetype kFileColumn = 200;

// The files as the run record holds them: the paths when they fit, else the names, else
// as many names as fit and "+N" for the rest.
QString filesText(const QStringList &paths)
{
    const QString full = paths.join(u'|');
    if (full.size() <= kFileColumn)
        return full;
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    if (names.join(u'|').size() <= kFileColumn)
        return names.join(u'|');
    QStringList kept;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString more = u'+' + QString::number(names.size() - i - 1);
        QStringList trial = kept;
        trial << names.at(i);
        if (i + 1 < names.size())
            trial << more;
        if (trial.join(u'|').size() > kFileColumn) {
            kept << u'+' + QString::number(names.size() - i);
            return kept.join(u'|');
        }
        kept << names.at(i);
    }
    return kept.join(u'|');
}

// Whether the run record has the column: a database made before it and not yet brought up
// to date lacks it.
bool runRecordHas(Connection &c, const QString &column)
{
    const QString ref = tableRef(QStringLiteral("blauf"));
    const QString schema = ref.contains(u'.') ? ref.section(u'.', 0, 0) : QString();
    for (const ColumnInfo &col : c.tableColumns(QStringLiteral("blauf"), schema))
        if (col.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString runColumnError(Connection &c, const QString &column, const QString &why)
{
    // Over a lost link the column cannot be looked for, and is not: the statement failed
    // with the link, not for a column the database lacks.
    if (isConnectionLoss(&c) || runRecordHas(c, column))
        return why;
    return QStringLiteral("Die Datenbank ist nicht auf dem Stand dieses Programms: der Tabelle der "
                          "Abrechnungsläufe fehlt die Spalte '") +
           column +
           QStringLiteral("'. Bitte starten Sie das Programm neu, damit die Datenbank aktualisiert wird.");
}

QStringList deliveredfiles(qint64 run)
{
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c || run <= 0)
        return {};
    // The whole list where the run has it; the short column for a run recorded before.
    const bool whole = runRecordHas(*c, QStringLiteral("expdateien"));
    QString text;
    for (const QString &column : {QStringLiteral("expdateien"), QStringLiteral("abrdatei")}) {
        if (column == u"expdateien" && !whole)
            continue;
        Params p{Value(run)};
        text = c->selectValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") +
                                  tableRef(QStringLiteral("blauf")) + QStringLiteral(" WHERE blnr = ?") +
                                  serverClientFilter(QStringLiteral("blauf"), p),
                              p, Value(QString()))
                   .toString()
                   .trimmed();
        if (!text.isEmpty())
            break;
    }
    return text.split(u'|', Qt::SkipEmptyParts);
}

bool notedeliveredfiles(const QList<qint64> &runs, const QStringList &paths, QString &error)
{
    if (runs.isEmpty() || paths.isEmpty())
        return true;
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c)
        return true;
    QStringList native;
    for (const QString &p : paths)
        native << QDir::toNativeSeparators(p);
    // The short column as before, the whole list beside it: a reset names every file.
    const QString text = filesText(native);
    for (const qint64 run : runs) {
        Params p{Value(text), Value(native.join(u'|')), Value(run)};
        if (!c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("blauf")) +
                         QStringLiteral(" SET abrdatei = ?, expdateien = ? WHERE blnr = ?") +
                         serverClientFilter(QStringLiteral("blauf"), p),
                     p)) {
            // The server's connection tells a lost link itself, once the run is over.
            if (isConnectionLoss(c)) {
                error.clear();
                return false;
            }
            error = runColumnError(
                *c, QStringLiteral("expdateien"),
                QStringLiteral("Die Exportdateien konnten beim Abrechnungslauf nicht vermerkt werden: ") +
                    c->lastError());
            return false;
        }
    }
    return true;
}

namespace {

// Whether the run's kind of collection is the export into the finance procedure.
bool exportedRun(qint64 run)
{
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c || run <= 0)
        return false;
    Params p{Value(run)};
    return c->selectValue(QStringLiteral("SELECT abrart FROM ") + tableRef(QStringLiteral("blauf")) +
                              QStringLiteral(" WHERE blnr = ?") +
                              serverClientFilter(QStringLiteral("blauf"), p),
                          p, Value(QString()))
               .toString()
               .trimmed() == u"E";
}

} // namespace

QString deliveredquestion(qint64 run)
{
    const QStringList files = deliveredfiles(run);
    if (files.isEmpty()) {
        // A run exported before runs noted their files: it was handed on all the same.
        if (!exportedRun(run))
            return QString();
        const QDate day = getAusfuehrungsDatumOfBeitragslauf(run);
        return QStringLiteral("Die Beiträge des Abrechnungslaufs ") + QString::number(run) +
               (day.isValid() ? QStringLiteral(" vom ") + day.toString(QStringLiteral("dd.MM.yyyy"))
                              : QString()) +
               QStringLiteral(" wurden bereits an das Finanzverfahren exportiert. Welche Dateien dabei "
                              "übergeben wurden, ist nicht bekannt: der Lauf wurde exportiert, bevor das "
                              "Programm die Exportdateien bei den Abrechnungsläufen vermerkte.\n\nWird die "
                              "Abrechnung zurückgesetzt, müssen die Buchungen dieses Laufs im "
                              "Buchhaltungssystem zurückgenommen werden.\n\nSoll die Abrechnung trotzdem "
                              "zurückgesetzt werden?");
    }
    QStringList lines;
    int more = 0;
    for (const QString &f : files) {
        if (f.startsWith(u'+'))
            more = f.mid(1).toInt();
        else
            lines << QStringLiteral("   ") + f;
    }
    if (more > 0)
        lines << QStringLiteral("   und %1 weitere Datei%2")
                     .arg(more)
                     .arg(more == 1 ? QString() : QStringLiteral("en"));
    const QDate day = getAusfuehrungsDatumOfBeitragslauf(run);
    const bool one = files.size() == 1;
    return QStringLiteral("Die Beiträge des Abrechnungslaufs ") + QString::number(run) +
           (day.isValid() ? QStringLiteral(" vom ") + day.toString(QStringLiteral("dd.MM.yyyy"))
                          : QString()) +
           QStringLiteral(" wurden bereits an das Finanzverfahren übergeben, ") +
           (one ? QStringLiteral("in der Datei:\n") : QStringLiteral("in den Dateien:\n")) +
           lines.join(u'\n') +
           QStringLiteral("\n\nWird die Abrechnung zurückgesetzt, müssen die Buchungen ") +
           (one ? QStringLiteral("dieser Datei") : QStringLiteral("dieser Dateien")) +
           QStringLiteral(" im Buchhaltungssystem zurückgenommen werden.\n\nSoll die Abrechnung trotzdem "
                          "zurückgesetzt werden?");
}

namespace {

// The undo of a run; with write false only its checks, inside a transaction taken back,
// so that the refusals are known before anything is written.
QString undoRun(qint64 run, qint64 schema, const QDate &month, const QString &schemaname, bool *told,
                bool write)
{
    if (told)
        *told = false;
    Connection *c = tableConnection(QStringLiteral("bpos"));
    if (!c || run <= 0)
        return QStringLiteral("Der Abrechnungslauf konnte nicht gelesen werden.");
    const QString pos = tableRef(QStringLiteral("bpos"));
    const QString bel = tableRef(QStringLiteral("bbeleg"));
    const QString laufid = beitragslaufid(schema, month);
    const QStringList delivered = deliveredfiles(run);
    const bool payments = tablePresent(QStringLiteral("szahlung"));
    const QString sz = tableRef(QStringLiteral("szahlung"));
    const auto count = [&](const QString &sql, const Params &p) {
        return c->selectValue(sql, p, Value(qint64(-1))).toInt();
    };
    // No SEPA run of the house banks the run's debits go to may collect them while the
    // undo checks and deletes them: the lock the SEPA run holds for its bank, taken here
    // too, before the check.
    SepaBankLocks banks;
    if (payments) {
        Params p{Value(run), Value(laufid)};
        QueryResult r;
        if (!c->query(QStringLiteral("SELECT DISTINCT banknr FROM ") + sz +
                          QStringLiteral(
                              " WHERE (coalesce(blnr, 0) = ? OR (laufid = ? AND coalesce(blnr, 0) = 0))") +
                          serverClientFilter(QStringLiteral("szahlung"), p),
                      p, r))
            return undoFailure(*c, QStringLiteral("Der Abrechnungslauf konnte nicht gelesen werden: "), told);
        for (const auto &row : std::as_const(r.rows))
            if (!banks.take(row.value(0).toInt()))
                return QStringLiteral(
                           "Für die Hausbank dieser Abrechnung wird gerade an einem anderen "
                           "Arbeitsplatz eine SEPA-Datei erstellt. Die Abrechnung kann jetzt nicht "
                           "zurückgesetzt werden; bitte versuchen Sie es später noch einmal.") +
                       (banks.holder().isEmpty() ? QString() : u'\n' + banks.holder());
    }
    // The checks and the undo are one transaction: locally its write lock keeps a payment
    // out from the check on; on the server the rows checked are read as they are and
    // locked, so that what was booked meanwhile is seen.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return undoFailure(*c, QStringLiteral("Der Abrechnungslauf konnte nicht gelöscht werden: "), told);
    // A check that could not read its rows is told as that, never as their state.
    const auto unread = [&] {
        return undoFailure(*c, QStringLiteral("Der Abrechnungslauf konnte nicht gelesen werden: "), told);
    };
    const QString locking = c->dialect() == u"mysql" ? QStringLiteral(" FOR UPDATE") : QString();
    // The run's payment rows carry its number. A run without such rows may have written
    // its rows before they carried one: then the month's rows without a number are its
    // own, unless another run of the month may have made them.
    const auto numbered = [&] {
        Params p{Value(run)};
        return count(QStringLiteral("SELECT count(*) FROM ") + sz + QStringLiteral(" WHERE blnr = ?") +
                         serverClientFilter(QStringLiteral("szahlung"), p),
                     p);
    };
    const qint64 numberedRows = !payments || laufid.isEmpty() ? 1 : numbered();
    if (numberedRows < 0)
        return unread();
    const bool byNumber = numberedRows != 0;
    const auto runRows = [&](Params &p) {
        if (byNumber) {
            p << Value(run);
            return QStringLiteral("coalesce(blnr, 0) = ?");
        }
        p << Value(laufid);
        return QStringLiteral("laufid = ? AND coalesce(blnr, 0) = 0");
    };
    // A debit the bank has received or a payment booked on a voucher cannot be taken
    // back by opening the positions again.
    if (payments) {
        Params p;
        const QString rows = runRows(p);
        const qint64 sent = count(QStringLiteral("SELECT count(*) FROM ") + sz + QStringLiteral(" WHERE ") +
                                      rows + QStringLiteral(" AND (status <> 0 OR coalesce(sepanr, 0) > 0)") +
                                      serverClientFilter(QStringLiteral("szahlung"), p) + locking,
                                  p);
        if (sent != 0)
            return sent < 0 ? unread()
                            : QStringLiteral("Die Lastschriften dieser Abrechnung wurden bereits in eine "
                                             "SEPA-Datei übernommen. Die Abrechnung kann nicht zurückgesetzt "
                                             "werden!");
    }
    // Open debits without their run's number cannot be told apart from those of another
    // run of the month, which stays billed: deleting them would leave its fees uncollected.
    if (!byNumber) {
        const qint64 other = otherRunOfMonth(*c, run, schema, month);
        // A month whose runs could not be read may hold one that owns these debits.
        if (other < 0)
            return unread();
        Params p;
        const QString rows = runRows(p);
        const qint64 open =
            other > 0 ? count(QStringLiteral("SELECT count(*) FROM ") + sz + QStringLiteral(" WHERE ") +
                                  rows + QStringLiteral(" AND status = 0") +
                                  serverClientFilter(QStringLiteral("szahlung"), p) + locking,
                              p)
                      : 0;
        if (open < 0)
            return unread();
        if (open != 0)
            return QStringLiteral(
                       "Die offenen Lastschriften dieses Monats lassen sich keinem Abrechnungslauf "
                       "zuordnen; sie können auch zum Abrechnungslauf ") +
                   QString::number(other) +
                   QStringLiteral(" gehören. Die Abrechnung kann nicht zurückgesetzt werden!");
    }
    if (tablePresent(QStringLiteral("zahleing"))) {
        Params p{Value(run)};
        const QString inner = serverClientFilter(QStringLiteral("bpos"), p);
        const QString outer = serverClientFilter(QStringLiteral("zahleing"), p);
        const qint64 paid =
            count(QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("zahleing")) +
                      QStringLiteral(" WHERE bgnr IN (SELECT parentnr FROM ") + pos +
                      QStringLiteral(" WHERE abrlaufnr = ?") + inner + u')' + outer + locking,
                  p);
        if (paid != 0)
            return paid < 0
                       ? unread()
                       : QStringLiteral("Auf Belege dieser Abrechnung wurden bereits Zahlungen gebucht. Die "
                                        "Abrechnung kann nicht zurückgesetzt werden!");
    }
    bool ok = true;
    // The run's invoices give their numbers back; from an older run that would hand out
    // again the numbers that later invoices carry. The counter is read as stored now and
    // held in this transaction, so that no other workstation draws a number between the
    // check and the undo.
    qint64 last = 0;
    if (ok && tablePresent(QStringLiteral("rechnung"))) {
        ReadFailuresToldByCaller unreadToldHere;
        last = getMaxBelegNrOfBeitragslauf(run);
    }
    // Unread, the run's numbers are not none: the check of the last run would pass unmade.
    if (last < 0)
        return unread();
    if (last > 0) {
        const QDate done = getAusfuehrungsDatumOfBeitragslauf(run);
        const qint64 next = lockNextBelegNr(done.isValid() ? done.year() : 0);
        if (next < 0)
            return undoFailure(*c, QStringLiteral("Der Abrechnungslauf konnte nicht gelöscht werden: "),
                               told);
        if (last != next - 1)
            return QStringLiteral("Der Abrechnungslauf ist nicht der zuletzt ausgeführte Abrechnungslauf "
                                  "seiner Belegnummern und kann nicht zurückgesetzt werden!");
    }
    if (!write) {
        t.rollback();
        return QString();
    }
    if (ok) {
        crashpointcounted("feerunreset-write");
        Params p{Value(run)};
        const QString inner = serverClientFilter(QStringLiteral("bpos"), p);
        const QString outer = serverClientFilter(QStringLiteral("bbeleg"), p);
        ok = c->exec(QStringLiteral("UPDATE ") + bel +
                         QStringLiteral(" SET bstatus = '' WHERE bgnr IN (SELECT parentnr FROM ") + pos +
                         QStringLiteral(" WHERE abrlaufnr = ?") + inner + u')' + outer,
                     p);
    }
    if (ok) {
        crashpointcounted("feerunreset-write");
        Params p{Value(run)};
        ok = c->exec(QStringLiteral("UPDATE ") + pos +
                         QStringLiteral(" SET pstatus = '', abrlaufnr = 0 WHERE abrlaufnr = ?") +
                         serverClientFilter(QStringLiteral("bpos"), p),
                     p);
    }
    if (ok && payments) {
        crashpointcounted("feerunreset-write");
        Params p;
        const QString rows = runRows(p);
        ok = c->exec(QStringLiteral("DELETE FROM ") + sz + QStringLiteral(" WHERE status = 0 AND ") + rows +
                         serverClientFilter(QStringLiteral("szahlung"), p),
                     p);
    }
    // The run's invoices give their voucher numbers back with it; the year of the numbers
    // is that of the run, read while the run is still there.
    if (ok && tablePresent(QStringLiteral("rechnung"))) {
        crashpointcounted("feerunreset-write");
        ReadFailuresToldByCaller toldByTheUndo;
        ok = deleteRechnungen(0, run);
    }
    if (ok) {
        crashpointcounted("feerunreset-write");
        Params p{Value(run)};
        ok = c->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("blauf")) +
                         QStringLiteral(" WHERE blnr = ?") + serverClientFilter(QStringLiteral("blauf"), p),
                     p) &&
             c->changes() == 1;
    }
    if (ok && tablePresent(QStringLiteral("adressen"))) {
        crashpointcounted("feerunreset-write");
        Params p{Value(run)};
        ok = c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("adressen")) +
                         QStringLiteral(" SET bexpnr = 0 WHERE bexpnr >= ?") +
                         serverClientFilter(QStringLiteral("adressen"), p),
                     p);
    }
    if (ok)
        crashpoint("feerunreset-commit");
    if (!ok || !t.commit())
        return undoFailure(*c, QStringLiteral("Der Abrechnungslauf konnte nicht gelöscht werden: "), told);
    crashpoint("feerunreset-committed");
    QString done = QStringLiteral("Beitragsabrechnung '") + schemaname + QStringLiteral("' für ") +
                   monthText(month.year(), month.month()) + QStringLiteral(" zurückgesetzt");
    // The files the run handed on stay with the accounting system: the log names them.
    if (!delivered.isEmpty())
        done += QStringLiteral(" (übergebene Dateien: ") + delivered.join(QStringLiteral(", ")) + u')';
    logreset(done);
    return QString();
}

} // namespace

QString undobeitragslauf(qint64 run, qint64 schema, const QDate &month, const QString &schemaname, bool *told)
{
    return undoRun(run, schema, month, schemaname, told, true);
}

QString checkundobeitragslauf(qint64 run, qint64 schema, const QDate &month, bool *told)
{
    return undoRun(run, schema, month, QString(), told, false);
}

QString undomonth(const MonthUndo &undo, bool *told)
{
    if (told)
        *told = false;
    switch (undo.kind) {
    case MonthUndo::Kind::None:
        return QString();
    case MonthUndo::Kind::Run:
        return undobeitragslauf(undo.run, undo.schema, undo.month, undo.schemaname, told);
    case MonthUndo::Kind::Positions:
        if (reopenbeitragspositionen(undo.schema, undo.month.year(), undo.month.month(), undo.schemaname))
            return QString();
        if (told) {
            Connection *c = tableConnection(QStringLiteral("bbeleg"));
            *told = c && isConnectionLoss(c);
        }
        return QStringLiteral("Die abgerechneten Beitragspositionen konnten nicht zurückgesetzt werden!");
    }
    return QString();
}

bool reopenbeitragspositionen(qint64 schema, int year, int month, const QString &schemaname)
{
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    const QString bel = tableRef(QStringLiteral("bbeleg"));
    const auto cond = [&](Params &p) {
        p << Value(qint64(year)) << Value(qint64(month));
        QString text = QStringLiteral("btyp = 'B' AND bjahr = ? AND bmonat = ? AND bstatus IN ('A', 'T')");
        if (!withoutSchema()) {
            text += QStringLiteral(" AND bsmanr = ?");
            p << Value(schema);
        }
        return text + serverClientFilter(QStringLiteral("bbeleg"), p);
    };
    Params positions;
    const QString inner = cond(positions);
    const QString outer = serverClientFilter(QStringLiteral("bpos"), positions);
    Params vouchers;
    const QString voucherCond = cond(vouchers);
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const bool ok =
        t.isActive() &&
        c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bpos")) +
                    QStringLiteral(" SET pstatus = '' WHERE pstatus IN ('A', 'B') AND parentnr IN "
                                   "(SELECT bgnr FROM ") +
                    bel + QStringLiteral(" WHERE ") + inner + u')' + outer,
                positions) &&
        c->exec(QStringLiteral("UPDATE ") + bel + QStringLiteral(" SET bstatus = '' WHERE ") + voucherCond,
                vouchers) &&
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
