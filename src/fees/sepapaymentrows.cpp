#include "fees/sepapaymentrows.h"

#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kita {

namespace {

struct Run
{
    QDate ausfdatum;
    bool sent = false;
};

Run readRun(qint64 sepanr)
{
    Run run;
    bosepa s;
    if (sepanr > 0 && s.read(Value(sepanr))) {
        run.ausfdatum = s.ds.value(QStringLiteral("ausfdatum")).toDate();
        run.sent = s.ds.value(QStringLiteral("status")).toString().trimmed() == u"übertragen";
    }
    return run;
}

} // namespace

SepaResetResult resetszahlungen(const QList<qint64> &rows)
{
    SepaResetResult out;
    QHash<qint64, Run> runs;
    boszahlung z;
    bosmandat m;
    QSet<qint64> touched;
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
        const Run &run = runs[sepanr];
        if (run.sent) {
            ++out.sent;
            continue;
        }
        // The run's number, sequence type and date stay until a new file overwrites them.
        z.ds.set(QStringLiteral("status"), Value(qint64(0)));
        if (!z.write()) {
            ++out.failed;
            continue;
        }
        const qint64 smnr = z.ds.value(QStringLiteral("smnr")).toInt();
        if (smnr > 0 && z.ds.value(QStringLiteral("zahlart")).toString().trimmed() == u"L")
            m.resetmandat(smnr, run.ausfdatum);
        ++out.reset;
        touched.insert(sepanr);
    }
    // The file of a run whose rows are due again would debit them twice beside the next one.
    for (const qint64 sepanr : std::as_const(touched))
        out.withdrawn += withdrawsepalauf(sepanr);
    return out;
}

QString resetText(const SepaResetResult &r)
{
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
    return text;
}

} // namespace kita
