#include "fees/sepapaymentrows.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"
#include "util/crashpoint.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kita {

namespace {

struct Run
{
    QDate ausfdatum;
    qint64 banknr = 0;
    bool sent = false;
};

Run readRun(qint64 sepanr)
{
    Run run;
    bosepa s;
    if (sepanr > 0 && s.read(Value(sepanr))) {
        run.ausfdatum = s.ds.value(QStringLiteral("ausfdatum")).toDate();
        run.banknr = s.ds.value(QStringLiteral("banknr")).toInt();
        // Only a local run's files are in this program's hands to withdraw; a run handed to
        // the computing centre or the bank stays as it is.
        run.sent = s.ds.value(QStringLiteral("status")).toString().trimmed() != u"lokal";
    }
    return run;
}

} // namespace

SepaResetResult resetszahlungen(const QList<qint64> &rows)
{
    SepaResetResult out;
    const DataEnv env = currentDataEnv();
    QHash<qint64, Run> runs;
    QList<qint64> order; // the runs to reset, in the order the rows name them
    boszahlung z;
    for (qint64 sznr : rows) {
        if (!z.read(Value(sznr))) {
            ++out.failed;
            continue;
        }
        if (z.ds.value(QStringLiteral("status")).toInt() != 1) {
            ++out.notdue;
            continue;
        }
        const qint64 sepanr = z.ds.value(QStringLiteral("sepanr")).toInt();
        if (!runs.contains(sepanr))
            runs.insert(sepanr, readRun(sepanr));
        if (runs[sepanr].sent) {
            ++out.sent;
            continue;
        }
        if (!order.contains(sepanr))
            order << sepanr;
    }
    if (order.isEmpty())
        return out;

    // No SEPA run of the house banks may write or place files while their runs are reset.
    xlock lock;
    QStringList keys;
    QList<qint64> banks;
    for (const qint64 sepanr : std::as_const(order)) {
        const qint64 bank = runs[sepanr].banknr;
        const QString key = QStringLiteral("SEPA") + QString::number(bank);
        if (banks.contains(bank))
            continue;
        if (lock.islocked(key) || !lock.set(key, QString(), true)) {
            out.lockedby = lockHolderLines(lock);
            for (const QString &k : std::as_const(keys))
                lock.free(k);
            out.locked = true;
            return out;
        }
        keys << key;
        banks << bank;
    }
    // What a reset cut off earlier left is settled first.
    settlesepawithdrawals(banks, env);

    // A run is reset whole: every row still written with it goes back with its mandate,
    // and its file is withdrawn, in one transaction. Resetting only some rows would leave
    // the others marked written in a file that can no longer be sent.
    Connection *c = tableConnection(QStringLiteral("szahlung"));
    QList<SepaWithdrawnFile> files;
    int reset = 0;
    bool committed = false;
    if (c) {
        Transaction t(*c, Connection::TransactionMode::Immediate);
        bool ok = t.isActive();
        bosmandat m;
        for (int r = 0; ok && r < order.size(); ++r) {
            const qint64 sepanr = order.at(r);
            const Run &run = runs[sepanr];
            QueryResult written;
            Params p{Value(sepanr)};
            ok = c->query(QStringLiteral("SELECT sznr FROM ") + tableRef(QStringLiteral("szahlung")) +
                              QStringLiteral(" WHERE sepanr = ? AND status = 1") +
                              serverClientFilter(QStringLiteral("szahlung"), p) +
                              QStringLiteral(" ORDER BY sznr"),
                          p, written);
            for (int i = 0; ok && i < written.size(); ++i) {
                ok = z.read(written.value(i, QStringLiteral("sznr")));
                if (!ok)
                    break;
                // The run's number, sequence type and date stay until a new file overwrites them.
                z.ds.set(QStringLiteral("status"), Value(qint64(0)));
                ok = z.write();
                crashpoint("separeset-row");
                const qint64 smnr = z.ds.value(QStringLiteral("smnr")).toInt();
                if (ok && smnr > 0 && z.ds.value(QStringLiteral("zahlart")).toString().trimmed() == u"L")
                    ok = m.resetmandat(smnr, run.ausfdatum);
                ++reset;
            }
            // The file of a run whose rows are due again would debit them twice beside the next one.
            QString refusal;
            ok = ok && beginsepawithdrawal(sepanr, files, env, &refusal);
            if (!refusal.isEmpty())
                out.refused << refusal;
        }
        if (ok) {
            crashpoint("separeset-written");
            ok = t.commit();
        }
        if (!ok)
            t.rollback();
        committed = ok;
    }
    if (committed)
        crashpoint("separeset-committed");
    out.withdrawn = endsepawithdrawal(files, committed, env);
    for (const QString &k : std::as_const(keys))
        lock.free(k);
    if (committed)
        out.reset = reset;
    else if (out.refused.isEmpty())
        out.failed += rows.size() - out.notdue - out.sent - out.failed;
    return out;
}

QString resetText(const SepaResetResult &r)
{
    // A refused reset changed nothing: its reason is all there is to tell.
    if (!r.refused.isEmpty())
        return r.refused.join(QStringLiteral("\r"));
    QString text = r.reset == 1
                       ? QStringLiteral("1 Zahlung wurde zurückgesetzt.")
                       : QString::number(r.reset) + QStringLiteral(" Zahlungen wurden zurückgesetzt.");
    if (r.sent > 0)
        text += QStringLiteral("\r") + QString::number(r.sent) +
                QStringLiteral(" Zahlung(en) wurden bereits an die Bank übertragen und bleiben unverändert.");
    if (r.notdue > 0)
        text += QStringLiteral("\r") + QString::number(r.notdue) +
                QStringLiteral(" Zahlung(en) waren noch in keiner SEPA-Datei.");
    for (const QString &f : r.withdrawn)
        text += QStringLiteral("\rDie SEPA-Datei '") + QFileInfo(f).fileName() +
                QStringLiteral("' wurde umbenannt und darf nicht mehr gesendet werden.");
    if (r.failed > 0)
        text += QStringLiteral("\r") + QString::number(r.failed) +
                QStringLiteral(" Zahlung(en) konnten nicht gespeichert werden.");
    if (r.locked)
        text +=
            QStringLiteral("\rFür die Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt. Bitte versuchen "
                           "Sie es später noch einmal.") +
            (r.lockedby.isEmpty() ? QString() : u'\r' + r.lockedby);
    return text;
}

} // namespace kita
