/*
 * Prepares the database, folders, ini files and client switching that tests of the SAP exchange
 * share. SetUp creates the tables, fills clients and group, and then sets the application context
 * to paths below the test's folder. A switch requested through the hook is noted in visits and
 * carried out on the context. Derived fixtures call this SetUp first and add their own data with
 * the exec helpers.
 */
#pragma once

// Three facilities of client group 1 in one local database (facility numbers 100, 200 and
// 300) and a hidden one of the same group; the system and user ini in files of the test,
// the file folders below the test's folder. A client switch makes the client active as
// the program's client manager does.

#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {

class SapGpFixture : public ClientFixture
{
protected:
    SapGpFixture()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // The clients share one database here and are told apart by the mnr column.
        setBoMultipleDatabases(false);
        exec("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Stadt')");
        // The part of extmanpar after the semicolon is the object type; it is empty for client 2
        // and area 102. Rows 101 and 102 are areas of client 1 through parentnr, and zenthide 1
        // hides client 4. The blanks around 200 are intended.
        exec(
            "INSERT INTO sys.sysman (mannr, id, name, name2, einrnummer, parentnr, extmanpar, zenthide, ort) "
            "VALUES (1, 'K01', 'Kita Amsel', 'Nord', '100', 0, 'KST1;GA0', 0, 'A'), "
            "(2, 'K02', 'Kita Biber', '', ' 200 ', 0, 'KST2;', 0, 'B'), "
            "(3, 'K03', 'Kita Dachs', '', '300', 0, ';GA3', 0, 'C'), "
            "(4, 'K04', 'Kita Verborgen', '', '400', 0, ';GA4', 1, 'D'), "
            "(101, 'K01A', 'Amsel Krippe', '', '100', 1, 'KST;GA1', 0, 'A'), "
            "(102, 'K01B', 'Amsel Hort', '', '', 1, 'KST;', 0, 'A')");
        exec("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 1), "
             "(41, 4, 1)");
        setBoClientGroupNumber(1);
        // Builds the id from the number with two digits, so 3 becomes "K03", matching the ids
        // inserted above.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        for (const char *d : {"out", "logs", "tmp", "in", "done"})
            QDir().mkpath(path(d));
        ctx.setFolder(u'l', path("logs"));
        ctx.setPath(Folder::Tmp, path("tmp"));
        sysini.cinifilename = dir.path() + QStringLiteral("/system.ini");
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::User, &userini);
    }
    // These two settings live outside the fixture and would carry over into the next test of the
    // same process.
    void TearDown() override
    {
        setBoClientGroupNumber(0);
        setBoMultipleDatabases(true);
    }

    QString path(const char *sub) const { return dir.path() + u'/' + QString::fromLatin1(sub); }
    // A failed ASSERT leaves just this helper; the calling test continues and is marked as failed.
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << "\n" << db().lastError().toStdString();
    }
    void exec(const QString &sql, const Params &p)
    {
        ASSERT_TRUE(db().exec(sql, p)) << sql.toStdString() << "\n" << db().lastError().toStdString();
    }
    QString rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)).join(u'\n'); }
    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The files of a folder, by name.
    QStringList files(const char *sub) const { return QDir(path(sub)).entryList(QDir::Files, QDir::Name); }

    xprofile sysini, userini;
    QList<qint64> visits;
};

} // namespace kita::test
