#include "io/batchrun.h"

#include "data/changelog.h"
#include "data/connection.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "io/hooks.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"

namespace kita {

BatchRun::BatchRun(BatchRunSetup setup) : m_setup(std::move(setup)) {}

BatchRun::~BatchRun()
{
    rollback();
}

QString BatchRun::protocolFile() const
{
    return m_log ? m_log->getlogfilename() : QString();
}

bool BatchRun::refuse(const QString &why)
{
    m_error = why;
    if (m_setup.tell && !why.isEmpty())
        MsgErr(why);
    return false;
}

bool BatchRun::start()
{
    m_error.clear();
    if (m_setup.right != BatchRight::None) {
        // A program that installed no check lets nobody in.
        const auto &allowed = ioHooks().batchRight;
        if (!allowed || !allowed(m_setup.right))
            return refuse(QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
    }
    m_c = m_setup.connection ? m_setup.connection : tableConnection(m_setup.table);
    if (!m_c || !m_c->isOpen())
        return refuse(QStringLiteral("Keine Verbindung zur Datenquelle"));
    if (!m_setup.question.isEmpty() && !MsgNoYes(m_setup.question))
        return false;
    if (m_setup.backup) {
        const auto &backup = ioHooks().batchBackup;
        if (!backup || !backup(m_backup)) {
            m_backup.clear();
            return refuse(QStringLiteral("Die Datensicherung vor der Änderung konnte nicht erstellt werden. "
                                         "Es wurde nichts geändert."));
        }
    }
    if (!takeLocks())
        return false;
    if (!m_c->begin(Connection::TransactionMode::Immediate)) {
        freeLocks();
        return refuse(m_c->lastError());
    }
    m_open = true;
    holdPageCache();
    crashpoint("batchrun-begun");
    if (m_setup.protocol) {
        m_log = std::make_unique<xlogfile>();
        if (m_setup.logType.isEmpty())
            m_log->starthtml(QString(), m_setup.title);
        else
            m_log->openlog(m_setup.logType, true, m_setup.title);
        if (m_setup.backup)
            m_log->addline(QStringLiteral("Datensicherung vor der Änderung: ") + m_backup.toHtmlEscaped());
    }
    return true;
}

bool BatchRun::takeLocks()
{
    xlock &lock = applicationLock();
    for (const QString &key : std::as_const(m_setup.locks)) {
        if (!lock.set(key, QString(), true)) {
            freeLocks();
            return refuse(
                lockHeldText(m_setup.lockRefused
                                 ? m_setup.lockRefused(key)
                                 : QStringLiteral("Die erforderliche Datensperre kann nicht gesetzt werden."),
                             lock));
        }
        m_taken << key;
    }
    return true;
}

void BatchRun::freeLocks()
{
    if (m_taken.isEmpty())
        return;
    xlock &lock = applicationLock();
    for (const QString &key : std::as_const(m_taken))
        lock.free(key);
    m_taken.clear();
}

void BatchRun::line(const QString &text, LineColour colour)
{
    if (m_log)
        m_log->addline(text, Value(qint64(colour)));
}

bool BatchRun::unit(const std::function<bool()> &body)
{
    if (!m_open)
        return false;
    if (!m_c->begin(Connection::TransactionMode::Immediate))
        return false;
    const bool ok = body();
    if (!ok || !m_c->commit()) {
        m_c->rollback();
        return false;
    }
    crashpoint("batchrun-unit");
    return true;
}

bool BatchRun::commit(const QString &summary)
{
    if (!m_open)
        return false;
    // The entry goes in the run's transaction: it stands exactly when the changes do.
    if (!m_setup.logType.isEmpty() && !summary.isEmpty())
        changeLog().addmsg(m_setup.logType.toUpper(), m_setup.title, summary);
    crashpoint("batchrun-written");
    if (!m_c->commit()) {
        // The caller tells it: it knows what was not saved.
        m_error = m_c->lastError();
        rollback();
        return false;
    }
    m_open = false;
    crashpoint("batchrun-committed");
    giveBackPageCache();
    freeLocks();
    return true;
}

void BatchRun::rollback()
{
    if (m_open && m_c)
        m_c->rollback();
    m_open = false;
    giveBackPageCache();
    freeLocks();
}

// A client's file keeps up to 64 MB of its pages in memory while a run writes (SQLite's
// default is 2 MB): a large import or billing run in one transaction would otherwise read
// its own tables' pages back again and again once they outgrow the cache, and slow with
// every row. Outside its runs the session holds the default: several instances of the
// program on one terminal server would each keep the 64 MB.
void BatchRun::holdPageCache()
{
    if (m_c->dialect() != u"sqlite")
        return;
    const qint64 before = m_c->selectValue(QStringLiteral("PRAGMA main.cache_size")).toInt();
    if (before != 0 && m_c->exec(QStringLiteral("PRAGMA main.cache_size=-65536")))
        m_pageCache = before;
}

void BatchRun::giveBackPageCache()
{
    if (m_pageCache == 0 || !m_c)
        return;
    m_c->exec(QStringLiteral("PRAGMA main.cache_size=") + QString::number(m_pageCache));
    m_pageCache = 0;
}

void BatchRun::closeProtocol(bool view)
{
    if (!m_log)
        return;
    if (view)
        m_log->closelogandview(appContext().silent());
    else
        m_log->closelog();
}

} // namespace kita
