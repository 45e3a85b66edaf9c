/*
 * Opens and closes a client's database together with the attached system database, and keeps track
 * of which session is current. Opening first closes what was open, and sets the folders and the
 * serial only once the databases are connected. Closing drops the table aliases, then the
 * connection, then the client hold; closeForReplace() leaves out the last step, and open() goes on
 * with a hold it finds.
 */
#include "data/session.h"

#include "data/catalogue.h"
#include "data/clientswap.h"
#include "data/sessionholds_p.h"
#include "data/sqliteconnection.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace kita {

namespace {
// Not owned; a session that is still current clears it when destroyed.
Session *g_current = nullptr;
}

Session *currentSession()
{
    return g_current;
}

void setCurrentSession(Session *s)
{
    g_current = s;
}

ScopedSession::ScopedSession(Session *s) : m_previous(g_current)
{
    g_current = s;
}

ScopedSession::~ScopedSession()
{
    g_current = m_previous;
}

namespace {
quint64 nextOpenSerial()
{
    // Counted up before it is returned, so the first open gets 1 and the initial 0 of m_serial
    // means never opened.
    static std::atomic<quint64> serial{0};
    return ++serial;
}
} // namespace

Session::Session() : m_conn(std::make_unique<SqliteConnection>()), m_holds(std::make_unique<Holds>()) {}

Session::~Session()
{
    close();
    if (g_current == this)
        g_current = nullptr;
}

bool Session::open(const QString &clientFolder, const QString &systemFolder)
{
    closeForReplace();
    m_error.clear();
    const QString client = QDir::cleanPath(QDir::fromNativeSeparators(clientFolder));
    const QString system = QDir::cleanPath(QDir::fromNativeSeparators(systemFolder));
    // A hold on another client has to go here: left in place, it would make ownHold false and the
    // new client would be opened without a hold of its own.
    if (m_hold.held() && m_hold.folder() != client)
        m_hold.release();
    for (const QString &folder : {client, system}) {
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            m_error = QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(folder));
            return false;
        }
    }
    // A hold of its own is let go again when the open fails; one kept over
    // closeForReplace() stays with its owner.
    const bool ownHold = !m_hold.held();
    if (ownHold && !m_hold.take(client, ClientHold::Mode::Shared)) {
        m_error = m_hold.lastError();
        return false;
    }
    auto fail = [&](const QString &error) {
        m_error = error;
        m_conn->close();
        if (ownHold)
            m_hold.release();
        return false;
    };
    // A replacement of the database that was cut off is settled before its data
    // are read, by one session alone.
    if (clientswap::pending(client)) {
        const ClientHold::Mode was = m_hold.mode();
        if (!m_hold.change(ClientHold::Mode::Exclusive))
            return fail(m_hold.lastError());
        QString error;
        const bool settled = clientswap::complete(client, &error);
        // The earlier mode is asked for before the result is looked at, so a failed completion
        // goes through this step too.
        m_hold.change(was);
        if (!settled)
            return fail(QStringLiteral("Eine unterbrochene Datenwiederherstellung des Mandanten kann nicht "
                                       "abgeschlossen werden.\r%1")
                            .arg(error));
    }
    const QString clientDb = client + u'/' + QString::fromLatin1(kDatabaseFile);
    const QString systemDb = system + u'/' + QString::fromLatin1(kDatabaseFile);
    // Made absolute so that a relative and a full spelling of one path compare equal: with /srv as
    // working directory, "data" and "/srv/data" match.
    if (QFileInfo(clientDb).absoluteFilePath() == QFileInfo(systemDb).absoluteFilePath())
        return fail(QStringLiteral("Mandanten- und Systemverzeichnis dürfen nicht dieselbe Datenbank sein."));
    if (!m_conn->open(clientDb))
        return fail(m_conn->lastError());
    if (!m_conn->attach(systemDb, QString::fromLatin1(kSystemSchema)))
        return fail(m_conn->lastError());
    if (!clientswap::clearMark(*m_conn))
        return fail(m_conn->lastError());
    // Reached only when each step before has succeeded; after a failure the folders stay empty and
    // the serial keeps its old value.
    m_clientFolder = client;
    m_systemFolder = system;
    m_serial = nextOpenSerial();
    return true;
}

bool Session::openExisting(const QString &clientFolder, const QString &systemFolder)
{
    const QString db =
        QDir::cleanPath(QDir::fromNativeSeparators(clientFolder)) + u'/' + QString::fromLatin1(kDatabaseFile);
    // Checked first because open() would create the missing file. The refusal still closes what
    // was open and ends its client hold.
    if (!QFileInfo(db).isFile()) {
        close();
        m_error = QStringLiteral("Die Datenbank '%1' des Mandanten existiert nicht!\r"
                                 "Der Mandant kann nicht geöffnet werden.")
                      .arg(QDir::toNativeSeparators(db));
        return false;
    }
    return open(clientFolder, systemFolder);
}

bool Session::openSystem(const QString &systemFolder)
{
    close();
    m_error.clear();
    const QString system = QDir::cleanPath(QDir::fromNativeSeparators(systemFolder));
    if (system.isEmpty() || !QDir().mkpath(system)) {
        m_error = QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                      .arg(QDir::toNativeSeparators(system));
        return false;
    }
    // The in-memory database gives the system database something to be attached to; if opening it
    // fails, attach() is not tried.
    if (!m_conn->open(QStringLiteral(":memory:")) ||
        !m_conn->attach(system + u'/' + QString::fromLatin1(kDatabaseFile),
                        QString::fromLatin1(kSystemSchema))) {
        m_error = m_conn->lastError();
        m_conn->close();
        return false;
    }
    m_systemFolder = system;
    m_serial = nextOpenSerial();
    return true;
}

void Session::close()
{
    closeForReplace();
    m_hold.release();
}

void Session::closeForReplace()
{
    m_holds->aliases.clear(); // releases the table holds
    if (m_conn)
        m_conn->close();
    // The serial is left alone, so an unchanged number does not mean that the session is still
    // open.
    m_clientFolder.clear();
    m_systemFolder.clear();
}

bool Session::isOpen() const
{
    return m_conn && m_conn->isOpen();
}

Connection &Session::connection()
{
    return *m_conn;
}

SqliteConnection &Session::sqlite()
{
    return *m_conn;
}

const StepFailure &Session::stepFailure() const
{
    return m_conn->stepFailure();
}

QString Session::schemaOf(const QString &table) const
{
    const QString sys = QString::fromLatin1(kSystemSchema);
    if (const TableDef *t = Catalogue::instance().table(table))
        return t->scope == TableScope::System ? sys : QStringLiteral("main");
    // For a table the catalogue does not know, main wins when both databases have it; the system
    // schema is answered only when main lacks it.
    if (m_conn->isOpen() && !m_conn->tableExists(table, QStringLiteral("main")) &&
        m_conn->tableExists(table, sys))
        return sys;
    return QStringLiteral("main");
}

QString Session::qualified(const QString &table) const
{
    // The name goes unquoted into the result, so anything but an identifier gives an empty string;
    // "Kind" becomes "main.kind" when schemaOf() answers "main".
    if (!Catalogue::isIdentifier(table))
        return QString();
    return schemaOf(table) + u'.' + table.toLower();
}

void Session::makeCurrent()
{
    g_current = this;
}

Session::Holds &Session::holds()
{
    return *m_holds;
}

} // namespace kita
