/*
 * Checks that closing a log opened by type adds a row to sys.logfiles, and that logs lacking a
 * file, type or heading add none. Data flows from xlogfile through closelog() into the table,
 * where the tests read it back with plain SQL. Row numbers come from the LOGFILES counter in
 * sysids, so that table must exist before the first log is closed. The last test needs no database
 * and only asks the factory for the register object.
 */
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/session.h"
#include "data/sysids.h"
#include "io/ioinstall.h"
#include "io/logfile.h"
#include "io/logfiles.h"
#include "support/clientfixture.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

class LogRegisterTest : public test::ClientFixture
{
protected:
    LogRegisterTest() : ClientFixture(test::ClientSetup().client(QStringLiteral("M012"), 12).strictMessages())
    {
    }

    void SetUp() override
    {
        // The base set-up comes first, because the steps below use its session and context.
        ClientFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2025, 1, 31), QTime(14, 25, 1)));
        ctx.setFolder(u't', dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("logs")));
        ASSERT_TRUE(Catalogue::createTable(session.connection(),
                                           *Catalogue::instance().table(QStringLiteral("sysids")),
                                           QString::fromLatin1(Session::kSystemSchema)));
        // User number 7 is what the rows later carry in anluser.
        setBoUser(7, QStringLiteral("anna"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join("\n").toStdString();
    }

    // Sorted by lognr, so row 0 is the first log registered. A failing query is itself a test
    // failure, hence a caller must be sure the table exists.
    QueryResult rows()
    {
        QueryResult r;
        EXPECT_TRUE(
            session.connection().query(QStringLiteral("SELECT * FROM sys.logfiles ORDER BY lognr"), {}, r));
        return r;
    }
};

} // namespace

TEST_F(LogRegisterTest, ClosedProtocolsByTypeAreRegistered)
{
    xlogfile log;
    log.openlog(QStringLiteral("Statistik"), true, QStringLiteral(" Statistik 2025 "));
    log.add(QStringLiteral("<p>fertig</p>"));
    // Moved on while the log is open, so begtime (14:25:01) and endtime (14:30:00) can be told
    // apart. The file name keeps the opening time, and the second log, opened afterwards, is named
    // with 143000.
    ctx.setNow(QDateTime(QDate(2025, 1, 31), QTime(14, 30, 0)));
    log.closelog();

    xlogfile other;
    other.openlog(QStringLiteral("Beitragsexport"), false, QStringLiteral("Export Januar"));
    other.add(QStringLiteral("x"));
    other.closelog();

    const QueryResult r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, "lognr"), Value(1));
    EXPECT_EQ(r.value(0, "typ"), Value(QStringLiteral("Statistik")));
    EXPECT_EQ(r.value(0, "betreff"), Value(QStringLiteral("Statistik 2025")));
    EXPECT_EQ(r.value(0, "datei"), Value(QStringLiteral("Statistik\\Statistik_M012_20250131-142501.htm")));
    EXPECT_EQ(r.value(0, "begtime").toDateTime(), QDateTime(QDate(2025, 1, 31), QTime(14, 25, 1)));
    EXPECT_EQ(r.value(0, "endtime").toDateTime(), QDateTime(QDate(2025, 1, 31), QTime(14, 30, 0)));
    EXPECT_EQ(r.value(0, "anluser").toInt(), 7);
    EXPECT_EQ(r.value(0, "mannr").toInt(), 12);
    EXPECT_EQ(r.value(1, "lognr"), Value(2));
    EXPECT_EQ(r.value(1, "mannr").toInt(), 0);
    EXPECT_EQ(r.value(1, "datei"),
              Value(QStringLiteral("Beitragsexport\\Beitragsexport_20250131-143000.htm")));
    // Numbers 1 and 2 went to the two rows, so the counter hands out 3 next.
    EXPECT_EQ(GetSysID(QStringLiteral("LOGFILES")), 3);
}

TEST_F(LogRegisterTest, NothingIsRegisteredWithoutFileTypeOrHeading)
{
    xlogfile empty;
    empty.openlog(QStringLiteral("Austritt"), true, QStringLiteral("Austritte"));
    empty.closelog(); // no text, no file

    xlogfile plain;
    plain.starthtml(dir.file("frei.htm"), QStringLiteral("Frei"));
    plain.add(QStringLiteral("x"));
    plain.closelog(); // not opened by type

    bologfiles reg;
    // A heading of blanks counts as none, and an empty type is refused in the same way.
    EXPECT_FALSE(reg.addlogfile(QStringLiteral("Statistik"), QStringLiteral("  "), QStringLiteral("a.htm")));
    EXPECT_FALSE(reg.addlogfile(QString(), QStringLiteral("Kopf"), QStringLiteral("a.htm")));
    // The table may not exist yet. Asking for it first keeps rows() from running a query that
    // would fail the test.
    EXPECT_TRUE(session.connection().tableExists(QStringLiteral("logfiles"), QStringLiteral("sys")) ==
                    false ||
                rows().isEmpty());
    // The one complete call. Finding a single row afterwards also proves that the four attempts
    // before it left nothing behind.
    EXPECT_TRUE(
        reg.addlogfile(QStringLiteral("Import-SAPGP"), QStringLiteral("Import"), QStringLiteral(" b.htm ")));
    const QueryResult r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.value(0, "datei"), Value(QStringLiteral("b.htm")));
    // No start time was passed, so the context's clock supplies it.
    EXPECT_EQ(r.value(0, "begtime").toDateTime(), ctx.now());
}

namespace {

TEST(IoInstall, FactoryMakesTheLogRegisterByClassNameAndDataId)
{
    // Has to run before create(), since it makes the class known to the factory.
    installIo();
    for (const char *name : {"bologfiles", "BoLogFiles", "lf"}) {
        const std::unique_ptr<xbo> bo = boFactory().create(QString::fromLatin1(name));
        // The cast also gives null when create() returned nothing, so an unknown name and a wrong
        // class both fail here.
        EXPECT_NE(dynamic_cast<bologfiles *>(bo.get()), nullptr) << name;
    }
}

} // namespace
