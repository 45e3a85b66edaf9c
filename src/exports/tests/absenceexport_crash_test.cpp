// The absence export to payroll in a child process killed at each of its writes into the
// client's database: an absence is marked exported only when a file under its final name
// holds its record, and the next run exports exactly what is still waiting.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "exports/absenceexport.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/pagewrites.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the export in a child process, stops it at one database write after another, and compares
// the states in the database with the records in the export folder. The fixture prepares three
// absences and keeps a copy of the closed database. A first run counts the writes; for each of
// them the test then restores the copy, runs the child, looks at the result and runs the child
// once more. Parent and child meet in the directory passed as KITA_CHILD_ROOT, so their paths,
// client and date have to agree. The parent's session is closed whenever a child runs.
const QDate kFeb1(2025, 2, 1), kFeb28(2025, 2, 28);

class AbsenceExportCrash : public ClientFixture
{
protected:
    AbsenceExportCrash()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 3))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, mitarb) VALUES "
                                             "(1, 1, 'Berger', 1)")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid) VALUES (1, 1, 'B-K-007')")));
        // A new, a changed and a deleted absence of February.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.termin (termid, mnr, adrnr, typ, beginndat, enddat, expstatus, "
                           "oldterm, ganztag) VALUES (1, 1, 1, 'K', ?, ?, 'n', '', 1), "
                           "(2, 1, 1, 'U', ?, ?, 'c', '20250203;20250204;U;', 1), "
                           "(3, 1, 1, 'K', ?, ?, 'd', '20250217;20250218;K;', 1)"),
            {Value(QDate(2025, 2, 3)), Value(QDate(2025, 2, 3)), Value(QDate(2025, 2, 10)),
             Value(QDate(2025, 2, 12)), Value(QDate(2025, 2, 17)), Value(QDate(2025, 2, 18))}));
        QDir().mkpath(out());
        // The session is closed first, so the copy is taken from a file this process no longer has
        // open.
        session.close();
        ASSERT_TRUE(
            QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), dir.path() + QStringLiteral("/kept.db")));
    }
    QString out() const { return dir.path() + QStringLiteral("/export"); }
    // Back to the end of SetUp: three absences waiting and an empty export folder. If the files
    // stayed, the records of one round would be counted in the next.
    void restore()
    {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"),
                            clientDir() + QStringLiteral("/DIDI.db"));
        for (const QString &f : QDir(out()).entryList(QDir::Files))
            QFile::remove(out() + u'/' + f);
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    // As the test uses it, 0 counts the writes, a positive number stops the child at that write,
    // and the default lets it run to its end.
    int run(int write = -1)
    {
        return runPageWriteChild(QStringLiteral("AbsenceExportChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()}}, write,
                                 clientDir() + QStringLiteral("/DIDI.db"));
    }
    // One letter per absence in the order of termid, which the subquery fixes before the letters
    // are joined: "ncd" before an export, "xxg" after it.
    QString states()
    {
        return queryRows(db(), QStringLiteral("SELECT group_concat(expstatus, '') FROM "
                                              "(SELECT expstatus FROM main.termin ORDER BY termid)"))
            .value(0);
    }
    // The records of the placed files, all files together.
    QStringList records() const
    {
        QStringList lines;
        // The filter leaves out the protocol, which lies in the same folder as .htm.
        for (const QString &f : QDir(out()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
            QFile file(out() + u'/' + f);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            lines << QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }
};

TEST_F(AbsenceExportCrash, AKillAtAnyWriteMarksNothingThatNoPlacedFileHolds)
{
    // The changed absence comes first, as a cancellation of its old term (1 in the tenth field)
    // and a record of its new dates (0); then the deleted one as a cancellation, then the new one.
    // The personnel key B-K-007 appears as B;K;7.
    const QStringList all = {QStringLiteral("B;K;7;05;03.02.2025;04.02.2025;;;;1;"),
                             QStringLiteral("B;K;7;05;10.02.2025;12.02.2025;;;;0;"),
                             QStringLiteral("B;K;7;07;17.02.2025;18.02.2025;;;;1;"),
                             QStringLiteral("B;K;7;07;03.02.2025;03.02.2025;;;;0;")};
    ASSERT_EQ(run(0), 0);
    const int writes = countedPageWrites(dir.path());
    // With a count of zero the loop below would not run once and the test would pass without
    // having checked a kill.
    ASSERT_GE(writes, 1);
    reopen();
    EXPECT_EQ(states(), QStringLiteral("xxg"));
    EXPECT_EQ(records(), all);
    for (int write = 1; write <= writes; ++write) {
        restore();
        // A child that ran to its end exits with 0, so 86 also proves that the write was reached.
        EXPECT_EQ(run(write), 86) << write;
        reopen();
        EXPECT_EQ(queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")), QStringList{"ok"}) << write;
        const QString cut = states();
        if (cut == u"ncd") {
            EXPECT_TRUE(records().isEmpty()) << write;
        } else {
            EXPECT_EQ(records(), all) << write << ": " << cut.toStdString();
        }
        // The states change together or not at all: a mixture such as "xcd" would mean that a kill
        // can split the marking.
        EXPECT_TRUE(cut == u"ncd" || cut == u"xxg") << write << ": " << cut.toStdString();
        session.close();
        // The next run sends what is still waiting, and nothing twice.
        EXPECT_EQ(run(), 0) << write;
        reopen();
        EXPECT_EQ(states(), QStringLiteral("xxg")) << write;
        EXPECT_EQ(records(), all) << write;
        session.close();
    }
}

// The child's side. The DISABLED_ prefix keeps it out of a normal test run; the parent starts it
// by its name.
TEST(AbsenceExportChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    // Installed before the session opens the database, so it is in place when the export writes.
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setNow(QDateTime(QDate(2025, 3, 3), QTime(9, 30)));
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setSilent(true);
    xprofile ini;
    ini.cinifilename = root + QStringLiteral("/sys.ini");
    iniSet(ini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"),
           Value(root + QStringLiteral("/export")));
    ctx.setIni(IniScope::System, &ini);
    SilentPrompter prompter;
    ScopedPrompter scopedPrompter(&prompter);
    ASSERT_TRUE(registerClientSchema());
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    // The result is not checked, because the export returns false when nothing is waiting, which
    // is the expected case after a kill that left all three absences marked.
    exportKVZ(kFeb1, kFeb28);
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
