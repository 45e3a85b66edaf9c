/*
 * Each GuardedRun object drives a BatchRun: guarded() turns the stored texts and the question into
 * its setup, start() builds and starts it, and the caller ends it with finish() or fail(). Both
 * endings write to the protocol before closing it, and errors also go to a message box. The backup
 * comes in from outside, as a function that installRunBackup() puts into ioHooks().
 */
#include "admin/guardedrun.h"

#include "admin/backup.h"
#include "io/hooks.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>

namespace kita {

namespace {

// Where the sets written before a run go: the group's backup folder, else the user's.
QString backupFolder()
{
    QString base = appContext().folder(u'g');
    // A folder setting of nothing but blanks counts as missing here.
    if (base.trimmed().isEmpty())
        base = appContext().folder(u'u');
    if (base.trimmed().isEmpty())
        base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("backup"));
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

BatchRunSetup guarded(const QString &title, const QString &logType, const QString &table,
                      const QString &question)
{
    BatchRunSetup s;
    s.title = title;
    s.logType = logType;
    s.table = table;
    s.question = question;
    s.right = BatchRight::Admin;
    s.backup = true;
    s.protocol = true;
    s.tell = true;
    return s;
}

} // namespace

void installRunBackup()
{
    ioHooks().batchBackup = [](QString &file) {
        xbackup backup;
        if (!backup.backupactivemandant(backupFolder(), true))
            return false;
        // The two parts are joined as they stand, so cdestpath has to end with a separator, as the
        // path from backupFolder() does.
        file = backup.cdestpath + backup.cbackupfilename;
        return true;
    };
}

GuardedRun::GuardedRun(const QString &title, const QString &logType, const QString &table)
    : m_title(title), m_type(logType), m_table(table)
{
}

bool GuardedRun::start(const QString &question)
{
    m_run = std::make_unique<BatchRun>(guarded(m_title, m_type, m_table, question));
    return m_run->start();
}

bool GuardedRun::finish(const QString &summary)
{
    if (!m_run || !m_run->isOpen())
        return false;
    if (!m_run->commit(summary)) {
        const QString why = m_run->error();
        // The protocol is HTML, so the error text is escaped here, while the message box below
        // gets it plain.
        m_run->log().addline(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") +
                                 why.toHtmlEscaped(),
                             Value(qint64(3)));
        m_run->closeProtocol(true);
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + why);
        return false;
    }
    m_run->log().add(QStringLiteral("<p><b>") + summary.toHtmlEscaped() + QStringLiteral("</b></p>"));
    m_run->closeProtocol(true);
    return true;
}

bool GuardedRun::fail(const QString &reason)
{
    // The rollback comes first, so that the protocol line and the message saying that nothing was
    // changed are true when they appear.
    if (m_run)
        m_run->rollback();
    if (m_run && m_run->hasLog()) {
        m_run->log().addline(reason.toHtmlEscaped() + QStringLiteral(" Es wurde nichts geändert."),
                             Value(qint64(3)));
        m_run->closeProtocol(true);
    }
    MsgErr(reason + QStringLiteral("\nEs wurde nichts geändert."));
    return false;
}

} // namespace kita
