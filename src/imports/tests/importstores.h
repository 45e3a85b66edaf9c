#pragma once

// The children imports' tests on either store: the client's children, guardians, groups and
// fee tables, on SQLite in the client's files, on the server freshly made, with the service
// tables every write touches; the file rows written by writeSheet, counted by count(); an
// import's command called as the import bars and the prompt call it (callImportCommand, in a
// *_server_uitest.cpp, which has the widgets its progress window needs).

#include "data/clientschema.h"
#include "imports/forms/importscommands.h"
#include "server/backendfixture.h"

#include <QDir>
#include <QHash>

namespace kita::test {

class ImportStores : public BackendFixture
{
protected:
    static QStringList importTables()
    {
        return {QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
                QStringLiteral("bbeleg"),   QStringLiteral("bpos"),     QStringLiteral("beitrart"),
                QStringLiteral("beitrsma"), QStringLiteral("gemeinde"), QStringLiteral("smandat"),
                QStringLiteral("gruki"),    QStringLiteral("gruppe"),   QStringLiteral("belegung"),
                QStringLiteral("kindbetr"), QStringLiteral("bartbetr"), QStringLiteral("konfess"),
                QStringLiteral("stangeh"),  QStringLiteral("merkmal"),  QStringLiteral("kijas")};
    }
    QStringList serverTables() const override { return serviceTables() + importTables(); }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        makeSqliteTables(importTables());
        if (HasFatalFailure())
            return;
        prompter.allowMessages();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    }
    // The import command installImportCommands() names so, run with those arguments: its file
    // chosen and its protocol shown through the test's prompter. A name it does not register
    // fails the test.
    static bool callImportCommand(const QString &name, const QList<Value> &args = {})
    {
        QHash<QString, std::function<bool(const QList<Value> &)>> commands;
        CommandSinks to;
        to.command = [&commands](const QString &n, std::function<bool(const QList<Value> &)> run,
                                 const QString &) { commands.insert(n, std::move(run)); };
        to.batchJob = [](const QString &, const QString &, const QString &,
                         std::function<bool(const QString &, int, const QString &)>) {};
        installImportCommands(to);
        if (!commands.contains(name)) {
            ADD_FAILURE() << "no import command " << name.toStdString();
            return false;
        }
        return commands.value(name)(args);
    }
    // The rows of the client's table t on the store under test.
    QString count(const char *t)
    {
        return storedRows(QStringLiteral("SELECT COUNT(*) FROM ") + table(QString::fromLatin1(t))).value(0);
    }
};

} // namespace kita::test
