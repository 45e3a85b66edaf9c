// A local SEPA run whose rows were set back to open: its file still holds those debits,
// and sent beside the file of the next run it would collect them twice. Its files are
// withdrawn in two steps around the commit of the reset: before it they take a name
// that no bank takes and that still names the run, after it the withdrawn ending. A
// reset cut off between the two is settled by the next reset or SEPA run from what the
// database holds: with the run's rows still written the file gets its name back, with
// none it is withdrawn.

#include "data/boenv.h"
#include "data/changelog.h"
#include "sepa/sepadb_p.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"
#include "util/crashpoint.h"
#include "util/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kWithdrawn = QStringLiteral(".ZURUECKGESETZT");
const QString kSepa = QStringLiteral("SEPA");

// "<file>.<client>-<run>.ZURUECKSETZEN" while the reset of the run is not committed.
QString pendingName(const QString &file, qint64 client, qint64 sepanr)
{
    return file + u'.' + QString::number(client) + u'-' + QString::number(sepanr) +
           QStringLiteral(".ZURUECKSETZEN");
}

const QRegularExpression &pendingPattern()
{
    static const QRegularExpression re(QStringLiteral("^(.+)\\.(\\d+)-(\\d+)\\.ZURUECKSETZEN$"));
    return re;
}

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

QStringList runFolders(const DataEnv &env)
{
    xsepa writer;
    writer.setDataEnv(env);
    const QString folder = writer.getsepapath();
    if (folder.trimmed().isEmpty())
        return {};
    return {folder, QDir(folder).filePath(QStringLiteral("Archiv"))};
}

// The withdrawn name beside the file, one not yet taken.
QString withdrawnName(const QString &file)
{
    QString target = file + kWithdrawn;
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = file + u'-' + QString::number(i) + kWithdrawn;
    return target;
}

// The pending file gets its withdrawn name; the new name, "" when it cannot be renamed.
QString finishWithdrawal(const QString &pending, const QString &file, qint64 sepanr, const DataEnv &env)
{
    const QString target = withdrawnName(file);
    if (!QFile::rename(pending, target))
        return QString();
    syncToDisk(QFileInfo(target).absolutePath(), true);
    changeLog().addmsg(kSepa, QStringLiteral("SEPA-Datei zurückgesetzt"),
                       QStringLiteral("Die Zahlungen des SEPA-Laufs %1 wurden zurückgesetzt; seine Datei "
                                      "'%2' heißt jetzt '%3' und darf nicht an die Bank gesendet werden.")
                           .arg(sepanr)
                           .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(target)),
                       &env);
    return target;
}

// The run's rows still written with it; -1 when they cannot be read.
qint64 writtenRows(qint64 sepanr, const DataEnv &env)
{
    QueryResult kept;
    if (!detail::sepaRows(QStringLiteral("sz"), QStringLiteral("count(*) AS n"),
                          QStringLiteral("sepanr = ? AND status = 1"), {sepanr}, QString(), kept, &env) ||
        kept.isEmpty())
        return -1;
    return kept.value(0, QStringLiteral("n")).toInt();
}

} // namespace

bool beginsepawithdrawal(qint64 sepanr, QList<SepaWithdrawnFile> &files, const DataEnv &env)
{
    bosepa run;
    run.setDataEnv(env);
    if (sepanr <= 0 || !run.read(Value(sepanr)) ||
        run.ds.value(QStringLiteral("status")).toString().trimmed() != u"lokal")
        return true;
    // The run keeps the rows still written with it; with none left it holds nothing.
    QueryResult kept;
    if (!detail::sepaRows(QStringLiteral("sz"), QStringLiteral("betrag"),
                          QStringLiteral("sepanr = ? AND status = 1"), {sepanr}, QString(), kept, &env))
        return false;
    Money sum;
    for (int i = 0; i < kept.size(); ++i)
        sum = Money::fromUnits(sum.units() + kept.value(i, QStringLiteral("betrag")).toMoney().units());
    run.ds.set(QStringLiteral("zahlungen"), qint64(kept.size()));
    run.ds.set(QStringLiteral("gesbetrag"), sum);
    if (kept.isEmpty())
        run.ds.set(QStringLiteral("status"), QStringLiteral("ungültig"));
    if (!run.write())
        return false;

    const QDateTime made = run.ds.value(QStringLiteral("anldat")).toDateTime();
    for (const QString &folder : runFolders(env)) {
        for (const QString &f : runFiles(folder, env.clientNumber, sepanr, made)) {
            const QString pending = pendingName(f, env.clientNumber, sepanr);
            // A file that cannot be taken out of the bank's reach stops the reset.
            if (QFileInfo::exists(pending) || !QFile::rename(f, pending))
                return false;
            files << SepaWithdrawnFile{f, pending, sepanr};
            // On the disk before the reset is committed: after a power cut the file must
            // not stand under its old name beside rows that are due again.
            if (!syncToDisk(QFileInfo(pending).absolutePath(), true))
                return false;
            crashpoint("separeset-file");
        }
    }
    return true;
}

QStringList endsepawithdrawal(const QList<SepaWithdrawnFile> &files, bool committed, const DataEnv &env)
{
    QStringList renamed;
    for (const SepaWithdrawnFile &f : files) {
        if (!committed) {
            QFile::rename(f.pending, f.file);
            continue;
        }
        const QString target = finishWithdrawal(f.pending, f.file, f.sepanr, env);
        if (!target.isEmpty())
            renamed << target;
        crashpoint("separeset-withdrawn");
    }
    return renamed;
}

void settlesepawithdrawals(const QList<qint64> &banks, const DataEnv &env)
{
    for (const QString &folder : runFolders(env)) {
        if (!QFileInfo(folder).isDir())
            continue;
        const QDir d(folder);
        for (const QString &name : d.entryList({QStringLiteral("*.ZURUECKSETZEN")}, QDir::Files)) {
            const QRegularExpressionMatch m = pendingPattern().match(name);
            if (!m.hasMatch() || m.captured(2).toLongLong() != env.clientNumber)
                continue;
            const qint64 sepanr = m.captured(3).toLongLong();
            // Only runs of the house banks whose lock the caller holds: no reset of them
            // is going on.
            bosepa run;
            run.setDataEnv(env);
            if (!run.read(Value(sepanr)) || !banks.contains(run.ds.value(QStringLiteral("banknr")).toInt()))
                continue;
            const qint64 written = writtenRows(sepanr, env);
            if (written < 0)
                continue;
            const QString pending = d.filePath(name), file = d.filePath(m.captured(1));
            if (written == 0) {
                finishWithdrawal(pending, file, sepanr, env);
            } else if (!QFileInfo::exists(file) && QFile::rename(pending, file)) {
                changeLog().addmsg(
                    kSepa, QStringLiteral("SEPA-Datei wiederhergestellt"),
                    QStringLiteral("Das Zurücksetzen des SEPA-Laufs %1 wurde abgebrochen; seine "
                                   "Datei '%2' gilt weiter.")
                        .arg(sepanr)
                        .arg(QDir::toNativeSeparators(file)),
                    &env);
            }
        }
    }
}

} // namespace kita
