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

// The message id in the group header at the top of a file; "" when it has none.
QString headerMessageId(const QString &path)
{
    static const QRegularExpression id(QStringLiteral("<MsgId>([^<]*)</MsgId>"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return id.match(QString::fromUtf8(f.read(4096))).captured(1);
}

QStringList xmlFiles(const QDir &d)
{
    QStringList names = d.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &n : d.entryList({QStringLiteral("*.XML")}, QDir::Files))
        if (!names.contains(n))
            names << n;
    return names;
}

// A file as its run recorded it: its name, the message id of its group header and the
// SHA-256 of its bytes (none in records made before runs noted it).
struct RecordedFile
{
    QString name, msgid, digest;
};

// Whether the file at path is the one recorded: its message id and, where the record has
// it, its bytes. The id alone would not do for a record of the older form: there a transfer
// of run 11 and a first pass "1" of run 1 begun in the same minute carry the same one.
bool isRecordedFile(const QString &path, const QString &msgid, const RecordedFile &file)
{
    return !file.msgid.isEmpty() && msgid == file.msgid &&
           (file.digest.isEmpty() || detail::sepaFileDigest(path) == file.digest);
}

// The files a run recorded, each by its record, in the output folder under its name, in
// the archive under the name the archive gives it ("<stem>-<yyyyMMdd-HHmmss>[-n].<suffix>").
QStringList recordedFiles(const QString &folder, bool archive, const QList<RecordedFile> &recorded)
{
    QStringList out;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return out;
    const QDir d(folder);
    const QStringList names = archive ? xmlFiles(d) : QStringList();
    for (const RecordedFile &file : recorded) {
        QStringList candidates;
        if (!archive) {
            candidates << file.name;
        } else {
            const QFileInfo n(file.name);
            const QRegularExpression archived(
                u'^' + QRegularExpression::escape(n.completeBaseName()) +
                QStringLiteral("-\\d{8}-\\d{6}(-\\d+)?") +
                (n.suffix().isEmpty() ? QString() : QRegularExpression::escape(u'.' + n.suffix())) + u'$');
            for (const QString &c : names)
                if (archived.match(c).hasMatch())
                    candidates << c;
        }
        for (const QString &c : std::as_const(candidates)) {
            const QString path = d.filePath(c);
            if (QFileInfo(path).isFile() && isRecordedFile(path, headerMessageId(path), file) &&
                !out.contains(path))
                out << path;
        }
    }
    return out;
}

// The files of a run stored before runs recorded their files, found by their message
// ids "DIDI-<day>-<time>-<client>-<run><pass>" (or of today's form) with the time its file
// was begun, minutes after the run's record was made. The time tells run 1's pass "1" from
// run 11.
QStringList filesByTime(const QString &folder, qint64 client, qint64 sepanr, const QDateTime &made)
{
    QStringList out;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir() || !made.isValid())
        return out;
    const QRegularExpression id(
        QStringLiteral("^DIDI-(\\d{8}-\\d{4})-%1-%2(?:-[1EWL]|[1EWL]?)$").arg(client).arg(sepanr));
    const QDir d(folder);
    for (const QString &name : xmlFiles(d)) {
        const QRegularExpressionMatch m = id.match(headerMessageId(d.filePath(name)));
        if (!m.hasMatch())
            continue;
        const QDateTime begun = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
        if (begun >= made.addSecs(-60) && begun <= made.addSecs(300))
            out << d.filePath(name);
    }
    return out;
}

// The run's record of its files: name, message id and digest per line (older records
// end after the message id).
QList<RecordedFile> recordOf(const QString &text)
{
    QList<RecordedFile> out;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const RecordedFile file{line.section(u'\t', 0, 0).trimmed(), line.section(u'\t', 1, 1).trimmed(),
                                line.section(u'\t', 2, 2).trimmed()};
        if (!file.name.isEmpty())
            out << file;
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

bool detail::sepaFileOfUnsentRun(const QString &path, const DataEnv &env)
{
    // "DIDI-<day>-<time>-<client>-<run>-<pass>", a transfer's without "-<pass>"; of the
    // older form "...-<run><pass>", where run 5's pass "1" reads as run 51.
    static const QRegularExpression id(
        QStringLiteral("^DIDI-(\\d{8}-\\d{4})-(\\d+)-(\\d+)(?:-([1EWL])|([EWL]?))$"));
    const QString msgid = headerMessageId(path);
    const QRegularExpressionMatch m = id.match(msgid);
    if (!m.hasMatch())
        return false;
    // Another client's run, whose records this client does not read, is kept as well.
    if (m.captured(2).toLongLong() != env.clientNumber)
        return true;
    const QString digits = m.captured(3);
    QList<qint64> runs{digits.toLongLong()};
    if (m.captured(4).isEmpty() && m.captured(5).isEmpty() && digits.size() > 1 && digits.endsWith(u'1'))
        runs << digits.chopped(1).toLongLong();
    const QDateTime begun = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
    for (const qint64 run : std::as_const(runs)) {
        QueryResult r;
        // A run that cannot be read may be one not sent: its file is kept.
        if (!detail::sepaRows(QStringLiteral("se"), QStringLiteral("status, dateien, anldat"),
                              QStringLiteral("sepanr = ?"), {run}, QString(), r, &env))
            return true;
        if (r.isEmpty() || r.value(0, QStringLiteral("status")).toString().trimmed() != u"lokal")
            continue;
        const QList<RecordedFile> recorded = recordOf(r.value(0, QStringLiteral("dateien")).toString());
        for (const RecordedFile &file : recorded)
            if (isRecordedFile(path, msgid, file))
                return true;
        // A run stored before runs recorded their files: by the time its file was begun.
        const QDateTime made = r.value(0, QStringLiteral("anldat")).toDateTime();
        if (recorded.isEmpty() && made.isValid() && begun >= made.addSecs(-60) && begun <= made.addSecs(300))
            return true;
    }
    return false;
}

bool beginsepawithdrawal(qint64 sepanr, QList<SepaWithdrawnFile> &files, const DataEnv &env, QString *refusal)
{
    bosepa run;
    run.setDataEnv(env);
    if (sepanr <= 0 || !run.read(Value(sepanr)) ||
        run.ds.value(QStringLiteral("status")).toString().trimmed() != u"lokal")
        return true;
    const QList<RecordedFile> recorded = recordOf(run.ds.value(QStringLiteral("dateien")).toString());
    const QDateTime made = run.ds.value(QStringLiteral("anldat")).toDateTime();
    // A run stored before runs recorded their files is found by its time; without a
    // valid one its files cannot be told from those of other runs.
    if (recorded.isEmpty() && !made.isValid()) {
        if (refusal)
            *refusal =
                QStringLiteral("Die Zahlungen des SEPA-Laufs %1 wurden nicht zurückgesetzt: Der Lauf "
                               "nennt seine SEPA-Dateien nicht, und sein Anlagezeitpunkt ist ungültig, "
                               "so dass seine Dateien nicht von denen anderer Läufe zu unterscheiden "
                               "sind. Bitte nehmen Sie die Dateien des Laufs von Hand aus dem "
                               "SEPA-Verzeichnis.")
                    .arg(sepanr);
        return false;
    }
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

    const QStringList folders = runFolders(env);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString &folder = folders.at(i);
        const QStringList found = !recorded.isEmpty() ? recordedFiles(folder, i > 0, recorded)
                                                      : filesByTime(folder, env.clientNumber, sepanr, made);
        for (const QString &f : found) {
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
