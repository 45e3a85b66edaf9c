// The files of a SEPA run on their way to the bank: written under a temporary name until
// the run is committed, then placed; what an earlier run cut off left is settled by the
// next run of the same client and house bank, and a committed run's file is never deleted.

#include "data/boenv.h"
#include "data/changelog.h"
#include "io/safefile.h"
#include "sepa/sepadb_p.h"
#include "sepa/xsepa.h"
#include "util/crashpoint.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");
const QString kSepa = QStringLiteral("SEPA");

// A file written by a run lies under "<its name>.<client>-<bank>-<run>-<creation of the
// run record>.tmp" until the run is committed.
const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression re(QStringLiteral("^(.+)\\.(\\d+)-(\\d+)-(\\d+)-(\\d{14})\\.tmp$"));
    return re;
}

} // namespace

namespace detail {

QString sepaMessageId(const QDateTime &now, qint64 client, qint64 sepanr, const QString &pass)
{
    return QStringLiteral("DIDI-") + now.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           now.toString(QStringLiteral("HHmm")) + u'-' + QString::number(client) + u'-' +
           QString::number(sepanr) + (pass.isEmpty() ? QString() : u'-' + pass);
}

QString sepaFileDigest(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return QString();
    return QString::fromLatin1(h.result().toHex());
}

QString runStamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Moves a file of a run out of the way into the folder "Archiv" beside it, under its
// name with the time it was written; the new path, "" when it cannot be moved.
QString archiveRunFile(const QString &path, const QString &name)
{
    const QFileInfo fi(path);
    QDir archive(fi.absolutePath());
    if (!archive.mkpath(QStringLiteral("Archiv")) || !archive.cd(QStringLiteral("Archiv")))
        return QString();
    const QFileInfo n(name);
    const QString stem =
        n.completeBaseName() + u'-' + fi.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = n.suffix().isEmpty() ? QString() : u'.' + n.suffix();
    QString target = archive.filePath(stem + suffix);
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = archive.filePath(stem + u'-' + QString::number(i) + suffix);
    return QFile::rename(path, target) ? target : QString();
}

} // namespace detail

bool xsepa::deleteoldsepafiles(const QString &folder, bool noAsk)
{
    const QString f = QDir(folder).filePath(getsepafilename(QString()));
    QStringList existing;
    for (const QString &t : {QString(), QStringLiteral("-1"), QStringLiteral("-E"), QStringLiteral("-W"),
                             QStringLiteral("-L")}) {
        const QString c = t.isEmpty() ? f : f.left(f.size() - 4) + t + f.right(4);
        if (QFileInfo::exists(c))
            existing << c;
    }
    if (existing.isEmpty())
        return true;
    // The file of a run not marked as sent may still be on its way to the bank, its debits
    // booked as in a file: it stays where it is, and this run's files take free names.
    QStringList others;
    for (const QString &c : std::as_const(existing)) {
        if (!noAsk && !lzentral && QFileInfo(c).isFile() && detail::sepaFileOfUnsentRun(c, dataEnv()))
            m_keptfiles << c;
        else
            others << c;
    }
    if (others.isEmpty())
        return true;
    // Any other file is moved into the archive, never deleted. Kept where it is, the run
    // cannot write its own file there.
    if (!noAsk && !lzentral &&
        !MsgYesNo(QStringLiteral("SEPA-Datei ist bereits vorhanden.") + kNewline +
                  QStringLiteral("Möchten Sie die Datei überschreiben?"))) {
        MsgInfo(QStringLiteral("Die vorhandene SEPA-Datei bleibt erhalten.") + kNewline +
                QStringLiteral("Es wird keine neue SEPA-Datei erstellt."));
        return false;
    }
    for (const QString &c : std::as_const(others)) {
        if (!QFileInfo(c).isFile())
            continue; // no file: the run's own file then cannot take its name either
        const QString kept = detail::archiveRunFile(c, QFileInfo(c).fileName());
        if (kept.isEmpty())
            continue;
        changeLog().addmsg(kSepa, QStringLiteral("SEPA-Datei archiviert"),
                           QStringLiteral("Die vorhandene SEPA-Datei '%1' wurde vor dem neuen SEPA-Lauf nach "
                                          "'%2' verschoben.")
                               .arg(QDir::toNativeSeparators(c), QDir::toNativeSeparators(kept)),
                           envp());
    }
    return true;
}

void xsepa::choosefreename(const QStringList &folders)
{
    const QStringList types = {QString(), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("W"),
                               QStringLiteral("L")};
    // The run's number, and a further one where a file took even that name.
    for (int k = 1; k < 10000; ++k) {
        m_namesuffix = u'-' + QString::number(nsepanr) + (k > 1 ? u'-' + QString::number(k) : QString());
        bool free = true;
        for (const QString &t : types)
            for (const QString &folder : folders)
                free = free && !QFileInfo::exists(QDir(folder).filePath(getsepafilename(t)));
        if (free)
            break;
    }
    csepadatei.clear();
}

QString xsepa::keptfilesmessage() const
{
    QStringList kept, made;
    for (const QString &f : m_keptfiles)
        kept << u'\'' + QFileInfo(f).fileName() + u'\'';
    for (const QString &f : csepadateien.split(u',', Qt::SkipEmptyParts))
        made << u'\'' + f.trimmed() + u'\'';
    const QString keptText =
        kept.size() == 1 ? QStringLiteral("Die vorhandene SEPA-Datei %1 eines früheren SEPA-Laufs "
                                          "bleibt erhalten.")
                         : QStringLiteral("Die vorhandenen SEPA-Dateien %1 früherer SEPA-Läufe bleiben "
                                          "erhalten.");
    const QString madeText = made.size() == 1 ? QStringLiteral("Die neue SEPA-Datei heißt %1.")
                                              : QStringLiteral("Die neuen SEPA-Dateien heißen %1.");
    return keptText.arg(kept.join(QStringLiteral(", "))) + kNewline +
           madeText.arg(made.join(QStringLiteral(", ")));
}

QString xsepa::temporaryname(const QString &file) const
{
    return file + u'.' + QString::number(dataEnv().clientNumber) + u'-' + QString::number(nbanknr) + u'-' +
           QString::number(nsepanr) + u'-' + m_stamp + QStringLiteral(".tmp");
}

void xsepa::settleoldsepafiles(const QStringList &folders)
{
    const qint64 client = dataEnv().clientNumber;
    for (const QString &folder : folders) {
        if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QDir d(folder);
        for (const QString &name : d.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden)) {
            const QRegularExpressionMatch m = temporaryPattern().match(name);
            // Only this client's and house bank's: the lock held covers no other run.
            if (!m.hasMatch() || m.captured(2).toLongLong() != client ||
                m.captured(3).toLongLong() != nbanknr)
                continue;
            const QString temp = d.filePath(name), target = d.filePath(m.captured(1));
            const qint64 run = m.captured(4).toLongLong();
            // The run's record, made at that very time: a number of a run rolled back
            // is given again, its time not.
            QueryResult r;
            const bool read = detail::sepaRows(QStringLiteral("se"), QStringLiteral("anldat, status"),
                                               QStringLiteral("sepanr = ? AND banknr = ?"), {run, nbanknr},
                                               QString(), r, envp());
            if (!read)
                continue;
            const bool recorded =
                !r.isEmpty() &&
                detail::runStamp(r.value(0, QStringLiteral("anldat")).toDateTime()) == m.captured(5);
            // A run set back to open after its commit holds nothing its file could collect.
            const bool withdrawn =
                recorded && r.value(0, QStringLiteral("status")).toString().trimmed() == u"ungültig";
            QString title, text;
            if (withdrawn) {
                QString kept = target + QStringLiteral(".ZURUECKGESETZT");
                for (int i = 2; QFileInfo::exists(kept); ++i)
                    kept = target + u'-' + QString::number(i) + QStringLiteral(".ZURUECKGESETZT");
                if (!QFile::rename(temp, kept))
                    continue;
                title = QStringLiteral("SEPA-Datei zurückgesetzt");
                text = QStringLiteral("Die Zahlungen des SEPA-Laufs %1 wurden zurückgesetzt; seine Datei "
                                      "heißt jetzt '%2' und darf nicht an die Bank gesendet werden.")
                           .arg(run)
                           .arg(QDir::toNativeSeparators(kept));
            } else if (!recorded) {
                if (!QFile::remove(temp))
                    continue;
                title = QStringLiteral("Unvollständige SEPA-Datei entfernt");
                text = QStringLiteral("Die Datei '%1' eines abgebrochenen SEPA-Laufs wurde entfernt; ihre "
                                      "Zahlungen sind offen geblieben.")
                           .arg(QDir::toNativeSeparators(temp));
            } else if (!QFileInfo::exists(target) && SafeFile::place(temp, target, false)) {
                title = QStringLiteral("SEPA-Datei abgelegt");
                text = QStringLiteral("Die SEPA-Datei '%1' des SEPA-Laufs %2 wurde abgelegt.")
                           .arg(QDir::toNativeSeparators(target))
                           .arg(run);
            } else {
                const QString kept = detail::archiveRunFile(temp, m.captured(1));
                if (kept.isEmpty())
                    continue;
                title = QStringLiteral("SEPA-Datei archiviert");
                text = QStringLiteral("Die SEPA-Datei des SEPA-Laufs %1 wurde nach '%2' verschoben, da '%3' "
                                      "bereits vorhanden ist.")
                           .arg(run)
                           .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(target));
            }
            changeLog().addmsg(kSepa, title, text, envp());
        }
    }
}

bool xsepa::readytoplace()
{
    for (const Pending &p : std::as_const(m_pending)) {
        if (!p.replace && QFileInfo::exists(p.file)) {
            m_messages << QStringLiteral("Fehler: Die SEPA-Datei '") + p.file +
                              QStringLiteral("' kann nicht erzeugt werden!");
            return false;
        }
    }
    return true;
}

void xsepa::placefiles()
{
    for (const Pending &p : std::as_const(m_pending)) {
        // A file of a committed run is never replaced; the name is free unless someone
        // put a file there since the run began.
        if (SafeFile::place(p.temp, p.file, p.replace)) {
            crashpoint("sepa-placed");
        } else {
            m_messages << QStringLiteral("Die SEPA-Datei '%1' liegt als '%2' vor; sie wird beim nächsten "
                                         "SEPA-Lauf dieser Hausbank abgelegt.")
                              .arg(QDir::toNativeSeparators(p.file), QDir::toNativeSeparators(p.temp));
        }
    }
    m_pending.clear();
}

} // namespace kita
