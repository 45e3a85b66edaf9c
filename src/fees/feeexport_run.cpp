// One export is one unit, all of it or nothing: what that guarantees is in src/exports/README.md.

#include "app/optiondefs.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "fees/feesettings.h"
#include "io/fileplacement.h"
#include "util/messages.h"

#include <QElapsedTimer>
#include <optional>

namespace kita {

using namespace feeexportdetail;

namespace {

// The name of the server lock that every workstation's export takes: the counters may
// be kept per client or for all clients, so all exports of the installation take turns.
const QString kServerLock = QStringLiteral("kita.beitragsexport");
constexpr int kServerLockSeconds = 60;

// The connections an export writes to, each once: the client's data and the system
// store where its counters are kept, and the session that holds the run's cursors.
QList<Connection *> exportConnections()
{
    QList<Connection *> out;
    const auto add = [&out](Connection *c) {
        if (c && c->isOpen() && !out.contains(c))
            out.append(c);
    };
    add(tableConnection(QStringLiteral("bbeleg")));
    add(tableConnection(QStringLiteral("sysmpr")));
    add(tableConnection(QStringLiteral("reg")));
    add(tableConnection(QStringLiteral("smandat")));
    if (Session *s = currentSession(); s && s->isOpen())
        add(&s->connection());
    return out;
}

// The transaction of one export over all its connections. On a server the counters are
// read without a lock of their own, so the export first takes the installation's export
// lock, before its transaction reads anything: a second workstation waits until the
// first one's numbers are committed and then reads them.
class ExportTransaction
{
public:
    ExportTransaction() = default;
    ~ExportTransaction() { rollback(); }
    ExportTransaction(const ExportTransaction &) = delete;
    ExportTransaction &operator=(const ExportTransaction &) = delete;

    bool begin(QString &error)
    {
        const QList<Connection *> all = exportConnections();
        for (Connection *c : all) {
            if (c->dialect() == u"mysql" && c->transactionDepth() == 0) {
                const Value got =
                    c->selectValue(QStringLiteral("SELECT GET_LOCK(?, ?)"),
                                   {Value(kServerLock), Value(qint64(kServerLockSeconds))}, Value());
                if (got.toInt() != 1) {
                    error = QStringLiteral("Die Beitragsdaten werden gerade an einem anderen Arbeitsplatz "
                                           "exportiert. Bitte versuchen Sie es später noch einmal.");
                    return false;
                }
                m_locked.append(c);
            }
        }
        for (Connection *c : all) {
            if (!c->begin(Connection::TransactionMode::Immediate)) {
                error = c->lastError();
                return false;
            }
            m_open.append(c);
        }
        return true;
    }

    bool commit(QString &error)
    {
        // The client's data first: should it fail, nothing has been committed yet.
        while (!m_open.isEmpty()) {
            Connection *c = m_open.takeFirst();
            if (!c->commit()) {
                error = c->lastError();
                c->rollback();
                rollback();
                return false;
            }
        }
        unlock();
        return true;
    }

    void rollback()
    {
        while (!m_open.isEmpty())
            m_open.takeLast()->rollback();
        unlock();
    }

private:
    void unlock()
    {
        for (Connection *c : std::as_const(m_locked))
            c->selectValue(QStringLiteral("SELECT RELEASE_LOCK(?)"), {Value(kServerLock)});
        m_locked.clear();
    }

    QList<Connection *> m_open, m_locked;
};

} // namespace

void bobeitragsexport::setexportfailed()
{
    lexportfailed = true;
}

bool bobeitragsexport::createexportfile(const QString &cmode)
{
    // Interface parameters the target needs but the client lacks would give files the
    // accounting system refuses: the export does not start.
    const QString objections = validateexportpar().trimmed();
    if (!objections.isEmpty()) {
        MsgErr(QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!") +
               u'\r' + objections);
        return false;
    }
    lexportfailed = false;
    m_filenrbefore.reset();
    if (lprintonly)
        return runexport(cmode);
    QString error;
    ExportTransaction transaction;
    if (!transaction.begin(error)) {
        transaction.rollback();
        MsgErr(QStringLiteral("Der Beitragsexport kann nicht beginnen:") + u'\r' + error);
        return false;
    }
    FilePlacementScope files;
    bool ok = runexport(cmode);
    if (files.failed() || lexportfailed)
        ok = false;
    if (ok && !transaction.commit(error)) {
        MsgErr(QStringLiteral("Die Nummern und Kennzeichen des Beitragsexports konnten nicht gespeichert "
                              "werden:") +
               u'\r' + error);
        ok = false;
    }
    if (!ok) {
        transaction.rollback();
        files.discard();
        // The file number is kept in the export settings, outside the transaction.
        if (m_filenrbefore && oini)
            storeSetting(optionDefs().dateinummer, Value(*m_filenrbefore), FeeSectionStores(*oini, cinisect));
        m_filenrbefore.reset();
        return false;
    }
    m_filenrbefore.reset();
    if (!files.place()) {
        MsgErr(files.failure());
        return false;
    }
    return true;
}

} // namespace kita
