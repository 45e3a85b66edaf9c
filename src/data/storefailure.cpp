/*
 * Turns a refused store statement into a log entry and one user message. tellStoreFailure logs
 * first, then stays silent, hands the text to the innermost open scope or shows it. The open
 * scopes form a chain through m_outer with g_scope at its head, so they must end in reverse order
 * of their creation.
 */
#include "data/storefailure.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "data/record.h"
#include "util/messages.h"

#include <utility>

namespace kita {

namespace {
StoreFailureScope *g_scope = nullptr;
} // namespace

StoreFailureScope::StoreFailureScope() : m_outer(std::exchange(g_scope, this)) {}

StoreFailureScope::~StoreFailureScope()
{
    g_scope = m_outer;
    if (m_first.isEmpty())
        return;
    // A nested scope hands its untaken failure outward, but an earlier one the outer scope already
    // holds wins. Only the outermost shows a message.
    if (m_outer && m_outer->m_first.isEmpty())
        m_outer->m_first = m_first;
    else if (!m_outer)
        MsgErr(m_first);
}

QString StoreFailureScope::taken()
{
    return std::exchange(m_first, QString());
}

QString storeFailureText(const QString &what, const QString &advice)
{
    return what + QStringLiteral("\rEs wurde nichts gespeichert.\r") +
           (advice.isEmpty() ? QStringLiteral("Bitte versuchen Sie es erneut. Tritt der Fehler wieder auf, "
                                              "wenden Sie sich an Ihre Systembetreuung.")
                             : advice);
}

// A null connection is logged as a missing link to the data source.
QString storeFailureLogged(const Connection *c, const QString &what, const QString &advice)
{
    const QString detail = c ? c->lastError() : QStringLiteral("Keine Verbindung zur Datenquelle");
    qCWarning(lcData).noquote() << what << detail;
    xodbc *server = serverOdbc();
    if (server && c == &server->connection())
        server->log(QStringLiteral("Fehler: ") + what + QStringLiteral(" / ") + detail);
    return storeFailureText(what, advice);
}

bool tellStoreFailure(const Connection *c, const QString &what, const QString &advice)
{
    const QString text = storeFailureLogged(c, what, advice);
    // The log entry is already written here, so these two cases are silent only towards the user.
    if (isConnectionLoss(c) || (c && c->lastErrorKind() == Connection::ErrorKind::Busy))
        return false;
    if (g_scope) {
        if (g_scope->m_first.isEmpty())
            g_scope->m_first = text;
        return false;
    }
    return MsgErr(text);
}

} // namespace kita
