#pragma once

#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/scriptedprompter.h"

#include <QDate>
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kita::test {

// What a test client is made of, set in a chain:
// ClientSetup().today(d).client("K1", 1).clientTables().
struct ClientSetup
{
    ClientSetup &today(const QDate &d) { return m_today = d, *this; }
    ClientSetup &client(const QString &id, qint64 mannr) { return m_clientId = id, m_mannr = mannr, *this; }
    // The client's tables as the program creates them.
    ClientSetup &clientTables() { return m_clientTables = true, *this; }
    ClientSetup &systemTables() { return m_systemTables = true, *this; }
    // The test opens the session itself.
    ClientSetup &unopened() { return m_open = false, *this; }
    // Every message must be expected.
    ClientSetup &strictMessages() { return m_allowMessages = false, *this; }

    QDate m_today = QDate(2025, 12, 24); // the fixed clock
    QString m_clientId;                  // empty: no client in the context
    qint64 m_mannr = 0;
    bool m_clientTables = false;
    bool m_systemTables = false;
    bool m_open = true;
    bool m_allowMessages = true;
};

// A client of a temporary installation: a client folder and a system folder, a
// session on both that is the current session, a context with a fixed clock and a
// scripted prompter that allows messages. All of it is restored when it goes.
class TestClient
{
public:
    explicit TestClient(const ClientSetup &setup = ClientSetup())
    {
        prompter.allowMessages(setup.m_allowMessages);
        ctx.setToday(setup.m_today);
        if (!setup.m_clientId.isEmpty())
            ctx.setClient(setup.m_clientId, setup.m_mannr);
        if (!setup.m_open) {
            ok = true;
            return;
        }
        QDir().mkpath(systemDir());
        ok = (!setup.m_clientTables || data_create_db(clientDir())) &&
             session.open(clientDir(), systemDir()) && (!setup.m_systemTables || createSystemTables(db()));
        if (!ok)
            error = session.lastError().isEmpty() ? QStringLiteral("the client could not be made")
                                                  : session.lastError();
    }

    QString clientDir() const { return dir.path() + QStringLiteral("/client"); }
    QString systemDir() const { return dir.path() + QStringLiteral("/system"); }
    Connection &db() { return session.connection(); }

    // Rows of a query on c as "a|b|c" texts.
    static QStringList queryRows(Connection &c, const QString &sql, const Params &params = {})
    {
        QueryResult r;
        EXPECT_TRUE(c.query(sql, params, r)) << c.lastError().toStdString();
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

    ScopedHooks scopedHooks;
    TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    Session session;
    ScopedSession scopedSession{&session};
    bool ok = false;
    QString error;
};

// The test client as a fixture; a fixture of its own passes its set-up to the
// constructor and adds what is its own in SetUp.
class ClientFixture : public ::testing::Test, public TestClient
{
protected:
    explicit ClientFixture(const ClientSetup &setup = ClientSetup()) : TestClient(setup) {}
    void SetUp() override { ASSERT_TRUE(ok) << error.toStdString(); }
};

} // namespace kita::test
