// A new user's road through the real program on an SQL server: the same walk as on a
// local installation, with the installation's data on the test's MariaDB server.

#include "app/xprofile.h"
#include "data/odbcconnection.h"
#include "server/mariadbenv.h"
#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "walk_journey.h"
#include "walk_mail.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace kita;
using namespace kita::test;
using namespace kita::test::walk;
using namespace kita::testing;

namespace {

const QString kDsn = QStringLiteral("kita-walk");

TEST(ProgramWalkOnServer, ANewUsersRoadWithTheDataOnTheServer)
{
    ScratchDatabase db(QStringLiteral("walk"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // A data source of its own that names the scratch database, and the connection
    // settings as the settings form stores them: encrypted under the installation's key.
    const QString odbcIni = dir.path() + QStringLiteral("/odbc.ini");
    {
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[%1]\nDriver=MariaDB Test\nSocket=%2\nDatabase=%3\nCharset=utf8mb4\n")
                    .arg(kDsn, mariadbSocket(), db.name())
                    .toUtf8());
    }
    qputenv("ODBCINI", odbcIni.toLocal8Bit());
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        ASSERT_TRUE(sys.set(QStringLiteral("ODBC-Connection"), QStringLiteral("DSN"), Value(kDsn)));
        for (const auto &[key, value] :
             {std::pair{"Par1", QStringLiteral("localhost")}, std::pair{"Par3", QStringLiteral("kita")},
              std::pair{"Par4", QStringLiteral("kita-test")}, std::pair{"Par5", db.name()}})
            ASSERT_TRUE(
                sys.set(QStringLiteral("ODBC-Connection"), QString::fromLatin1(key), Value(cryptord(value))));
    }
    // The client's rows as the server holds them, through a connection of the test's own.
    const RowReader rows = [&db](const QString &sql) {
        QString text = sql;
        text.remove(u'%');
        OdbcConnection c;
        QueryResult r;
        if (!c.open(db.connectionString()) || !c.query(text, {}, r))
            return QStringList{QStringLiteral("not read: ") + c.lastError()};
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    };

    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.secondStart();
    // The first start gave the installation its region: the administrator's start does not
    // ask for it, and an answer left waiting would take the walk's own region choice.
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.monthStart();
    mailToTheFixture(home);
    journey.letterStart(guardianAddresses(), pdfMails);
    journey.moveStart();
    std::cout << journey.walker.trace.join(u'\n').toStdString() << std::endl;
    journey.walker.compare(QStringLiteral(KITA_TEST_DATA "/walk_notavailable_server.txt"));
    useFixtureOdbcIni();
}

} // namespace
