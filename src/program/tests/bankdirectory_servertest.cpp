// The bank directory of a program on an SQL server: SYSBLZ stays in the system folder,
// the bank-code import fills it there, and the next start binds the bank checks to it.

#include "data/odbcconnection.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/xibanvalidator.h"
#include "support/serverprogram.h"
#include "support/tempdir.h"

#include <QFile>

using namespace kita;
using namespace kita::testing;

namespace {

const QString kNoChecks =
    QStringLiteral("BLZ und Kontonummernprüfverfahren konnten nicht initialisiert werden");

// One main-entry record of the Bundesbank's bank-code file.
QByteArray blzRecord(const char *blz, const char *name, const char *bic, const char *pz)
{
    const QString rec =
        QString::fromLatin1(blz).leftJustified(8) + u'1' + QString::fromLatin1(name).leftJustified(58) +
        QStringLiteral("50447") + QStringLiteral("Köln").leftJustified(35) +
        QString::fromLatin1(name).leftJustified(27) + QStringLiteral("12345") +
        QString::fromLatin1(bic).leftJustified(11) + QString::fromLatin1(pz).leftJustified(2) +
        QStringLiteral("000001") + QStringLiteral("U0") + QStringLiteral("00000000");
    return rec.toLatin1() + "\r\n";
}

class BankDirectoryOnServer : public kita::test::ProgramOnServer
{
protected:
    BankDirectoryOnServer() : ProgramOnServer(QStringLiteral("bankdir"), QStringLiteral("kita-bank")) {}
};

TEST_F(BankDirectoryOnServer, TheImportFillsTheSystemFoldersDirectoryAndTheNextStartUsesIt)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    // Without a directory the checks are off, and the start says so.
    EXPECT_TRUE(silentLog().contains(kNoChecks)) << silentLog().toStdString();

    const QString file = dir.file(QStringLiteral("blz_test.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(blzRecord("37040044", "Commerzbank", "COBADEFFXXX", "13") +
            blzRecord("10020890", "UniCredit Bank", "HYVEDEMM488", "00"));
    f.close();
    {
        Session s;
        ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), home + QStringLiteral("/system")));
        ScopedSession current(&s);
        ASSERT_TRUE(ImportBLZDaten(file));
    }
    SqliteConnection local;
    ASSERT_TRUE(local.open(home + QStringLiteral("/system/DIDI.db")));
    EXPECT_EQ(local.selectValue(QStringLiteral("SELECT count(*) FROM sysblz")).toInt(), 2);
    // The server's database holds no bank directory of its own.
    OdbcConnection server;
    ASSERT_TRUE(server.open(db.connectionString()));
    EXPECT_FALSE(server.tableExists(QStringLiteral("sysblz")));

    ASSERT_EQ(run({"/s", "backup:"}), 0) << output.constData();
    EXPECT_FALSE(silentLog().contains(kNoChecks)) << silentLog().toStdString();
}

} // namespace
