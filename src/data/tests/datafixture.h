#pragma once

#include "data/session.h"
#include "data/sqliteconnection.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kita::test {

// A session on a temporary client folder and system folder, made current, with a
// scripted prompter that records every message.
class DataFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ctx.setToday(QDate(2025, 12, 24));
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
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

    TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    Session session;
    ScopedSession scopedSession{&session};
};

} // namespace kita::test
