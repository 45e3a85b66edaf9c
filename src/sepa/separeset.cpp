// A local SEPA run whose rows were set back to open: its file still holds those debits,
// and sent beside the file of the next run it would collect them twice.

#include "data/boenv.h"
#include "data/changelog.h"
#include "sepa/sepadb_p.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kWithdrawn = QStringLiteral(".ZURUECKGESETZT");

// The files of the run in the folder: a run names its messages
// "DIDI-<day>-<time>-<client>-<run><pass>" with the time its file was begun, minutes
// after the run's record was made. The time tells run 1's pass "1" from run 11.
QStringList runFiles(const QString &folder, qint64 client, qint64 sepanr, const QDateTime &made)
{
    QStringList out;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return out;
    const QRegularExpression id(
        QStringLiteral("<MsgId>DIDI-(\\d{8}-\\d{4})-%1-%2[1EWL]?</MsgId>").arg(client).arg(sepanr));
    const QDir d(folder);
    QStringList names = d.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &n : d.entryList({QStringLiteral("*.XML")}, QDir::Files))
        if (!names.contains(n))
            names << n;
    for (const QString &name : std::as_const(names)) {
        QFile f(d.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The message id stands in the group header at the top of the file.
        const QRegularExpressionMatch m = id.match(QString::fromUtf8(f.read(4096)));
        if (!m.hasMatch())
            continue;
        const QDateTime begun = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
        if (!made.isValid() || (begun >= made.addSecs(-60) && begun <= made.addSecs(300)))
            out << f.fileName();
    }
    return out;
}

} // namespace

QStringList withdrawsepalauf(qint64 sepanr, const DataEnv &env)
{
    QStringList renamed;
    bosepa run;
    run.setDataEnv(env);
    if (sepanr <= 0 || !run.read(Value(sepanr)) ||
        run.ds.value(QStringLiteral("status")).toString().trimmed() != u"lokal")
        return renamed;
    // The run keeps the rows still written with it; with none left it holds nothing.
    QueryResult kept;
    detail::sepaRows(QStringLiteral("sz"), QStringLiteral("betrag"),
                     QStringLiteral("sepanr = ? AND status = 1"), {sepanr}, QString(), kept, &env);
    Money sum;
    for (int i = 0; i < kept.size(); ++i)
        sum = Money::fromUnits(sum.units() + kept.value(i, QStringLiteral("betrag")).toMoney().units());
    run.ds.set(QStringLiteral("zahlungen"), qint64(kept.size()));
    run.ds.set(QStringLiteral("gesbetrag"), sum);
    if (kept.isEmpty())
        run.ds.set(QStringLiteral("status"), QStringLiteral("ungültig"));
    run.write();

    xsepa writer;
    writer.setDataEnv(env);
    const QString folder = writer.getsepapath();
    const QDateTime made = run.ds.value(QStringLiteral("anldat")).toDateTime();
    QStringList files = runFiles(folder, env.clientNumber, sepanr, made);
    files += runFiles(QDir(folder).filePath(QStringLiteral("Archiv")), env.clientNumber, sepanr, made);
    for (const QString &f : std::as_const(files)) {
        QString target = f + kWithdrawn;
        for (int i = 2; QFileInfo::exists(target); ++i)
            target = f + u'-' + QString::number(i) + kWithdrawn;
        if (!QFile::rename(f, target))
            continue;
        renamed << target;
        changeLog().addmsg(QStringLiteral("SEPA"), QStringLiteral("SEPA-Datei zurückgesetzt"),
                           QStringLiteral("Die Zahlungen des SEPA-Laufs %1 wurden zurückgesetzt; seine Datei "
                                          "'%2' heißt jetzt '%3' und darf nicht an die Bank gesendet werden.")
                               .arg(sepanr)
                               .arg(QDir::toNativeSeparators(f), QDir::toNativeSeparators(target)),
                           &env);
    }
    return renamed;
}

} // namespace kita
