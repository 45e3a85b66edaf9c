#include "admin/guardedrun.h"

#include "admin/backup.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDir>

namespace kita {

namespace {

// Where the sets written before a run go: the group's backup folder, else the user's.
QString backupFolder()
{
    QString base = appContext().folder(u'g');
    if (base.trimmed().isEmpty())
        base = appContext().folder(u'u');
    if (base.trimmed().isEmpty())
        base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("backup"));
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

} // namespace

GuardedRun::GuardedRun(const QString &title, const QString &logType, const QString &table)
    : m_title(title), m_type(logType), m_table(table)
{
}

GuardedRun::~GuardedRun()
{
    if (m_open && m_c)
        m_c->rollback();
}

QString GuardedRun::protocolFile() const
{
    return m_log ? m_log->getlogfilename() : QString();
}

bool GuardedRun::start(const QString &question)
{
    if (!currentUser().ladminmode) {
        MsgErr(QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
        return false;
    }
    m_c = tableConnection(m_table);
    if (!m_c) {
        MsgErr(QStringLiteral("Keine Verbindung zur Datenquelle"));
        return false;
    }
    if (!MsgNoYes(question))
        return false;
    xbackup backup;
    if (!backup.backupactivemandant(backupFolder(), true)) {
        MsgErr(QStringLiteral("Die Datensicherung vor der Änderung konnte nicht erstellt werden. Es wurde "
                              "nichts geändert."));
        return false;
    }
    m_backup = backup.cdestpath + backup.cbackupfilename;
    if (!m_c->begin(Connection::TransactionMode::Immediate)) {
        MsgErr(m_c->lastError());
        return false;
    }
    m_open = true;
    m_log = std::make_unique<xlogfile>();
    m_log->openlog(m_type, true, m_title);
    m_log->addline(QStringLiteral("Datensicherung vor der Änderung: ") + m_backup.toHtmlEscaped());
    return true;
}

bool GuardedRun::finish(const QString &summary)
{
    if (!m_open)
        return false;
    m_open = false;
    if (!m_c->commit()) {
        const QString why = m_c->lastError();
        m_c->rollback();
        m_open = false;
        m_log->addline(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") +
                           why.toHtmlEscaped(),
                       Value(qint64(3)));
        m_log->closelogandview(appContext().silent());
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + why);
        return false;
    }
    m_log->add(QStringLiteral("<p><b>") + summary.toHtmlEscaped() + QStringLiteral("</b></p>"));
    changeLog().addmsg(m_type.toUpper(), m_title, summary);
    m_log->closelogandview(appContext().silent());
    return true;
}

bool GuardedRun::fail(const QString &reason)
{
    if (m_open) {
        m_c->rollback();
        m_open = false;
    }
    if (m_log) {
        m_log->addline(reason.toHtmlEscaped() + QStringLiteral(" Es wurde nichts geändert."),
                       Value(qint64(3)));
        m_log->closelogandview(appContext().silent());
    }
    MsgErr(reason + QStringLiteral("\nEs wurde nichts geändert."));
    return false;
}

} // namespace kita
