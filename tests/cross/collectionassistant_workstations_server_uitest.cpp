// Two workstations collecting months of one client through the fee-collection assistant's
// export step at the same time, on the client's SQLite files and on the MariaDB server:
// every run has all its files, no file number, voucher number or debtor number is drawn
// twice, and no temporary file is left.

#include "assistantchild.h"
#include "support/initestaccess.h"

#include <QDeadlineTimer>
#include <QSet>

namespace kita::test {
namespace {

using namespace assistantchild;

class TwoWorkstations : public AssistantInstallation
{
protected:
    TwoWorkstations() { m_childTest = QStringLiteral("TwoWorkstationsChild.DISABLED_Collect"); }
};

TEST_P(TwoWorkstations, CollectingAtOnceDrawsNoNumberTwiceAndLeavesEveryRunWhole)
{
    prepare(killCase(QStringLiteral("SAGE")));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    const qint64 runsBefore = storedCount(QStringLiteral("blauf"));
    session.close();
    // One workstation opens the export page of March, the other that of April; March is
    // exported while April's page stands open, then April.
    const QString a = dir.path() + QStringLiteral("/a"), b = dir.path() + QStringLiteral("/b");
    const auto await = [](const QString &file, QProcess &p) {
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(file) && !deadline.hasExpired() && p.state() != QProcess::NotRunning)
            QTest::qWait(20);
        return QFile::exists(file);
    };
    {
        std::unique_ptr<QProcess> march(start(QDate(2025, 3, 20), QString(), -1, 9, a));
        std::unique_ptr<QProcess> april(start(QDate(2025, 4, 20), QString(), -1, 9, b));
        ASSERT_TRUE(await(a + QStringLiteral(".ready"), *march)) << march->readAll().toStdString();
        ASSERT_TRUE(await(b + QStringLiteral(".ready"), *april)) << april->readAll().toStdString();
        QFile(a + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        EXPECT_EQ(finish(*march), 0);
        QFile(b + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        EXPECT_EQ(finish(*april), 0);
    }
    // May and June exported at the same moment.
    {
        QFile::remove(a + QStringLiteral(".ready"));
        QFile::remove(b + QStringLiteral(".ready"));
        QFile::remove(a + QStringLiteral(".go"));
        QFile::remove(b + QStringLiteral(".go"));
        std::unique_ptr<QProcess> may(start(QDate(2025, 5, 20), QString(), -1, 9, a));
        std::unique_ptr<QProcess> june(start(QDate(2025, 6, 20), QString(), -1, 9, b));
        ASSERT_TRUE(await(a + QStringLiteral(".ready"), *may)) << may->readAll().toStdString();
        ASSERT_TRUE(await(b + QStringLiteral(".ready"), *june)) << june->readAll().toStdString();
        QFile(a + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        QFile(b + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        EXPECT_EQ(finish(*may), 0);
        EXPECT_EQ(finish(*june), 0);
    }
    const QStringList files = QDir(outDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected;
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("DIDI-BUCHUNGEN-12-%1.txt").arg(n)
                 << QStringLiteral("DIDI-DEBITOREN-12-%1.txt").arg(n);
    expected.sort();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(IniTestAccess::getpriv(xprofile(), inis.filePath(QStringLiteral("group.ini")),
                                     QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
              QStringLiteral("5"));
    // Each voucher number in the bookings of one run only.
    QHash<QString, QString> voucherOf;
    for (const QString &name : files) {
        if (!name.startsWith(QStringLiteral("DIDI-BUCHUNGEN")))
            continue;
        QFile f(outFile(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        EXPECT_GT(lines.size(), 2) << name.toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString voucher = QString::fromLatin1(lines.at(i).split(';').value(3));
            if (voucher.isEmpty())
                continue;
            EXPECT_TRUE(!voucherOf.contains(voucher) || voucherOf.value(voucher) == name)
                << voucher.toStdString() << " in " << name.toStdString() << " and "
                << voucherOf.value(voucher).toStdString();
            voucherOf.insert(voucher, name);
        }
    }
    EXPECT_FALSE(voucherOf.isEmpty());
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    EXPECT_EQ(storedCount(QStringLiteral("blauf")) - runsBefore, 4);
    // No debtor number given to two payers.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT extadrnr FROM ") + table(QStringLiteral("adressen")) +
                         QStringLiteral(" WHERE extadrnr > 0 GROUP BY extadrnr HAVING count(*) > 1")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Store, TwoWorkstations, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

TEST(TwoWorkstationsChild, DISABLED_Collect)
{
    runAsOtherWorkstation();
}

} // namespace
} // namespace kita::test
