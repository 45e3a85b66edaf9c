#pragma once

// Another workstation on the test's installation: this test program started again, running one
// disabled test of it to its end. That test opens the installation's client and system folders
// as a workstation does and, as another user's save or deletion, changes one field of a record
// and stores it, or deletes the record.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {

// What the other workstation opens and does: field set to value in the record of key, or the
// record deleted when field is empty.
struct OtherChange
{
    QString clientFolder, systemFolder;
    QString clientId;
    qint64 clientNumber = 1;
    QDate today;
    QString odbc; // the server's connection string; empty on SQLite
    qint64 key = 0;
    QString field, value;
};

// Starts this program as the other workstation running test (a disabled test calling
// changeAsOtherWorkstation) and waits for its end.
inline void otherWorkstationChanges(const QString &test, const OtherChange &c)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_OTHER_CLIENTDIR"), c.clientFolder);
    env.insert(QStringLiteral("KITA_OTHER_SYSTEMDIR"), c.systemFolder);
    env.insert(QStringLiteral("KITA_OTHER_CLIENT"), c.clientId);
    env.insert(QStringLiteral("KITA_OTHER_CLIENTNR"), QString::number(c.clientNumber));
    env.insert(QStringLiteral("KITA_OTHER_TODAY"), c.today.toString(Qt::ISODate));
    env.insert(QStringLiteral("KITA_OTHER_ODBC"), c.odbc);
    env.insert(QStringLiteral("KITA_OTHER_KEY"), QString::number(c.key));
    env.insert(QStringLiteral("KITA_OTHER_FIELD"), c.field);
    env.insert(QStringLiteral("KITA_OTHER_VALUE"), c.value);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(p.waitForFinished(120000)) << p.readAll().toStdString();
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
    ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

// The other workstation, as otherWorkstationChanges started it: a Bo of the record's table on
// the installation, which reads the record, sets the field and writes, or deletes it. No
// prompt is expected but the confirmation containing confirm, answered "Ja".
template <class Bo> void changeAsOtherWorkstation(const QString &confirm = QString())
{
    const QString clientFolder = qEnvironmentVariable("KITA_OTHER_CLIENTDIR"),
                  systemFolder = qEnvironmentVariable("KITA_OTHER_SYSTEMDIR");
    ASSERT_FALSE(systemFolder.isEmpty());
    ScopedHooks hooks;
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages(false);
    ScopedPrompter scopedPrompter(&prompter);
    ctx.setToday(QDate::fromString(qEnvironmentVariable("KITA_OTHER_TODAY"), Qt::ISODate));
    ctx.setClient(qEnvironmentVariable("KITA_OTHER_CLIENT"),
                  qEnvironmentVariableIntValue("KITA_OTHER_CLIENTNR"));
    ASSERT_TRUE(registerClientSchema());
    registerSystemTables();
    std::unique_ptr<xodbc> odbc;
    if (const QString server = qEnvironmentVariable("KITA_OTHER_ODBC"); !server.isEmpty()) {
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
    }
    {
        Session session;
        ASSERT_TRUE(session.open(clientFolder, systemFolder)) << session.lastError().toStdString();
        ScopedSession scoped(&session);
        Bo bo;
        const Value key(qint64(qEnvironmentVariableIntValue("KITA_OTHER_KEY")));
        const QString field = qEnvironmentVariable("KITA_OTHER_FIELD");
        if (!confirm.isEmpty())
            prompter.expectConfirm(confirm, true);
        if (field.isEmpty()) {
            EXPECT_TRUE(bo.delete_(key));
        } else {
            ASSERT_TRUE(bo.read(key, true));
            bo.ds.set(field, Value(qEnvironmentVariable("KITA_OTHER_VALUE")));
            EXPECT_TRUE(bo.write());
        }
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    if (odbc) {
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        odbc->disconnect();
    }
}

} // namespace kita::test
