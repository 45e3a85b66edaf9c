// A new user's road through the real program on an SQL server: the same walk as on a
// local installation, with the installation's data on the test's MariaDB server.

#include "app/xprofile.h"
#include "data/odbcconnection.h"
#include "server/mariadbenv.h"
#include "support/initestaccess.h"
#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "walk.h"
#include "walk_letters.h"
#include "walk_mail.h"
#include "walk_yearend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

using namespace kita;
using namespace kita::test;
using namespace kita::test::walk;
using namespace kita::testing;

namespace {

const QString kDsn = QStringLiteral("kita-walk");
// The driver manager keeps a data source it has read for the process: a later walk in the
// same process names its scratch database under a name of its own.
const QString kYearDsn = QStringLiteral("kita-walk-year");
const QString kStatisticsDsn = QStringLiteral("kita-walk-statistics");
const QString kLetterDsn = QStringLiteral("kita-walk-letters");
const QString kIntakeDsn = QStringLiteral("kita-walk-intake");

// The installation of a server walk: its data in the scratch database through a data
// source of its own, the connection settings as the settings form stores them (encrypted
// under the installation's key).
QString serverInstallation(const QString &root, const QString &database, const QString &dsn)
{
    const QString home = walkInstallation(root);
    if (home.isEmpty())
        return QString();
    const QString odbcIni = root + QStringLiteral("/odbc.ini");
    QFile f(odbcIni);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("[%1]\nDriver=MariaDB Test\nSocket=%2\nDatabase=%3\n")
                .arg(dsn, mariadbSocket(), database)
                .toUtf8());
    f.close();
    qputenv("ODBCINI", odbcIni.toLocal8Bit());
    SimpleContext ctx;
    ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
    ScopedAppContext scope(&ctx);
    xprofile sys;
    sys.cinifilename = home + QStringLiteral("system/diva.ini");
    if (!iniSet(sys, QStringLiteral("ODBC-Connection"), QStringLiteral("DSN"), Value(dsn)))
        return QString();
    for (const auto &[key, value] :
         {std::pair{"Par1", QStringLiteral("localhost")}, std::pair{"Par3", QStringLiteral("kita")},
          std::pair{"Par4", QStringLiteral("kita-test")}, std::pair{"Par5", database}})
        if (!iniSet(sys, QStringLiteral("ODBC-Connection"), QString::fromLatin1(key), Value(cryptord(value))))
            return QString();
    return home;
}

// The client's rows as the server holds them, through a connection of the test's own.
RowReader serverRows(const ScratchDatabase &db)
{
    const QString connection = db.connectionString();
    return [connection](const QString &sql) {
        QString text = sql;
        text.remove(u'%');
        OdbcConnection c;
        QueryResult r;
        if (!c.open(connection) || !c.query(text, {}, r))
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
}

TEST(ProgramWalkOnServer, ANewUsersRoadWithTheDataOnTheServer)
{
    ScratchDatabase db(QStringLiteral("walk"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), kDsn);
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = serverRows(db);

    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.secondStart();
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.monthStart();
    mailToTheFixture(home);
    journey.letterStart(guardianAddresses(), pdfMails);
    journey.moveStart();
    std::cout << journey.walker.trace.join(u'\n').toStdString() << std::endl;
    journey.walker.compare(QStringLiteral(KITA_TEST_DATA "/walk_notavailable_server.txt"));
    useFixtureOdbcIni();
}

// The month's two children with the data on the server: both through every step of the
// intake assistant and debited in the month's SEPA file as the assistant left them.
TEST(ProgramWalkOnServer, TwoChildrenTakenInAreDebitedWithTheDataOnTheServer)
{
    ScratchDatabase db(QStringLiteral("walkintake"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), kIntakeDsn);
    ASSERT_FALSE(home.isEmpty());
    Journey journey(home, serverRows(db));
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.screensStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.billTheTwoChildren();
    useFixtureOdbcIni();
}

// The year-end of a new installation with its data on the server: the central evaluation in
// both formats, and the fee notice the installation ships after the user's month.
TEST(ProgramWalkOnServer, TheYearEndOfANewInstallationWithTheDataOnTheServer)
{
    ScratchDatabase db(QStringLiteral("walkyear"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), kYearDsn);
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = serverRows(db);
    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QStringList files;
    // The administrator's start reads the bank directory, which the month needs.
    journey.administratorStart([](ScriptedPrompter &) {});
    expectTheAdministratorsRegion(journey.prompter);
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword,
                     [&] { yearend::centralEvaluation(journey.walker, journey.prompter, files); });
    ASSERT_EQ(files.size(), 2);
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(QDir::fromNativeSeparators(file)).size() > 0) << file.toStdString();
    QFile csv(QDir::fromNativeSeparators(files.at(1)));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << files.at(1).toStdString();
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(QStringLiteral(";Kindergarten Sonnenschein;")));
    journey.monthStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QString text;
    yearend::startAs(home, journey, QStringLiteral("anna"), kPassword,
                     [&] { text = yearend::feeNotice(journey.prompter, dir.path()); });
    for (const char *want :
         {"Beitragsbescheid", "Beitragszahler: Kranz Ayşe", "Beitragsmonat: 11/2025", "50,00 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want), Qt::CaseInsensitive)) << want << "\n"
                                                                                 << text.toStdString();
    useFixtureOdbcIni();
}

// The children and staff of the statistics tests' facility written into the client's tables
// on the server through a connection of the test's own (every client table there carries
// the client; memo columns have no default), with the client record's statistics settings;
// the rows the first start made give way to them.
void seedServerStatistics(const ScratchDatabase &db)
{
    OdbcConnection c;
    ASSERT_TRUE(c.open(db.connectionString())) << c.lastError().toStdString();
    const qint64 client = appContext().clientNumber();
    for (const char *t : {"kind", "belegung", "gruki", "gruppe", "erzber", "adressen", "mitarb", "anstell",
                          "grultg", "termin"})
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)))
            << t << ": " << c.lastError().toStdString();
    const auto writer = [&c, client](const QString &t, const QStringList &columns, const Params &values) {
        QStringList names = columns;
        Params all = values;
        names << QStringLiteral("mnr");
        all << client;
        for (const FieldDef &f : Catalogue::instance().table(t)->fields)
            if (f.type == u'M' && !names.contains(f.name)) {
                names << f.name;
                all << QString();
            }
        QStringList places;
        for (qsizetype i = 0; i < names.size(); ++i)
            places << QStringLiteral("?");
        const bool ok = c.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") +
                                   names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                   places.join(QStringLiteral(", ")) + u')',
                               all);
        EXPECT_TRUE(ok) << t.toStdString() << ": " << c.lastError().toStdString();
        return ok;
    };
    StatSeed seed(c, writer, [](const QString &t) { return t; });
    seed.build();
    seed.clientRecord(QStringLiteral("sysman"), client);
}

// The yearly statistics of a new installation with its data on the server: the children and
// staff in the server's tables, the assistant names the operator's codes and writes the file
// with the facility's record, a line per child and per person; the closing days given stand
// at the next start of the program.
TEST(ProgramWalkOnServer, TheStatisticsFileOfANewInstallationWithTheDataOnTheServer)
{
    ScratchDatabase db(QStringLiteral("walkstat"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), kStatisticsDsn);
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = serverRows(db);
    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    QString text;
    QStringList codes;
    expectTheAdministratorsRegion(journey.prompter);
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword, [&] {
        text = yearend::statisticsFile(journey.prompter, dir.path(), codes, QStringLiteral("25"),
                                       [&db] { seedServerStatistics(db); });
    });
    yearend::expectTheFacilitysFile(codes, text, QStringLiteral("25"));
    QString shown;
    expectTheAdministratorsRegion(journey.prompter);
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword,
                     [&] { shown = yearend::closingDaysShown(journey.prompter); });
    EXPECT_EQ(shown, QStringLiteral("25"));
    useFixtureOdbcIni();
}

// The guardians' serial letter mailed from the list as found, as the facility's user and as
// the system administrator, the data on the server.
TEST(ProgramWalkOnServer, TheGuardiansListAsFoundGetsTheSerialLetterByMail)
{
    ScratchDatabase db(QStringLiteral("walkasfound"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), QStringLiteral("kita-walk-asfound"));
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = serverRows(db);
    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    letters::eachUserMailsTheListAsFound(home, journey);
    useFixtureOdbcIni();
}

// The serial letter to the guardians of a search, no row marked, as the facility's user and
// as the system administrator: from each state of the found list its preview shows a mail
// to each guardian found and OK mails each one.
TEST(ProgramWalkOnServer, TheGuardiansOfASearchGetTheLetterWithoutMarksAsUserAndAdministrator)
{
    ScratchDatabase db(QStringLiteral("walkletter"));
    KITA_REQUIRE_MARIADB(db);
    TempDir dir;
    const QString home = serverInstallation(dir.path(), db.name(), kLetterDsn);
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = serverRows(db);
    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    letters::eachUserMailsTheGuardiansOfASearch(home, journey);
    useFixtureOdbcIni();
}

} // namespace
