// The bank kit in the program: the start step binds it only to a bank directory with
// rows, and the administrator's import fills the directory and turns the checks on.

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "program/bankinstall.h"
#include "program/menu/commands.h"
#include "program/xapplkita.h"
#include "support/backupfixture.h"
#include "util/scriptedprompter.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

TEST(BankInstall, ImportTurnsTheChecksOn)
{
    TempDir dir;
    const QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    // This context serves only while the client is added; further down the program object takes
    // its place.
    SimpleContext ctx;
    {
        ScopedAppContext scoped(&ctx);
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
    }
    // Has to come before the catalogue is asked for sysblz, because the table pointer it returns
    // is dereferenced unchecked.
    registerSystemTables();
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(inst.systemDir() + QStringLiteral("/DIDI.db")));
        // The directory exists but has no rows, so the start step below fails for want of banks
        // and not for want of a table.
        ASSERT_TRUE(
            Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("sysblz")), QString()));
    }
    xapplkita app;
    app.csyspath = normalizeFolder(inst.systemDir());
    app.ctmppath = normalizeFolder(home + QStringLiteral("/temp"));
    ScopedAppContext scoped(&app);
    ScriptedPrompter prompter;
    ScopedPrompter sp(&prompter);
    installBanking(app);
    // An assertion that ends the test, because the next line calls the step.
    ASSERT_TRUE(app.steps.initbankingcomponent);
    EXPECT_FALSE(app.steps.initbankingcomponent());
    EXPECT_FALSE(bankKitBound());

    const QString file = dir.path() + QStringLiteral("/BLZ_20250908.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A record of fixed columns, 168 characters before the line end. The padding matters: a
        // name that isn't filled up to 58 would shift every column after it.
        const QString rec =
            QStringLiteral("10020890") + u'1' + QStringLiteral("UniCredit Bank").leftJustified(58) +
            QStringLiteral("10896") + QStringLiteral("Berlin").leftJustified(35) +
            QStringLiteral("UniCredit Bank").leftJustified(27) + QStringLiteral("12345") +
            QStringLiteral("HYVEDEMM488") + QStringLiteral("00") + QStringLiteral("000001U000000000");
        // Latin-1 writes one byte per character, which keeps the column widths. The file is closed
        // at the end of the block, before the import reads it.
        f.write(rec.toLatin1() + "\r\n");
    }
    // Cleared so that the true expected below can only come from the import.
    app.lblzktotest = false;
    prompter.expectMessage(QStringLiteral("1 Banken importiert!"));
    EXPECT_TRUE(commandRegistry().run(QStringLiteral("importblzdaten"), {Value(file)}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(app.lblzktotest);
    // The same step that failed on the empty directory now succeeds with one bank in it.
    EXPECT_TRUE(app.steps.initbankingcomponent());
    // The binding is global, so it is undone for the tests that follow.
    unbindBankKit();
}

} // namespace
