// The export as one unit on either store: an export keeps the debtor and voucher numbers
// it drew, the marks it set and its file; one that fails on a refused number keeps none
// of them, on the client's SQLite files as on the MariaDB server.

#include "data/mandef.h"
#include "exports/tests/feerunfixture.h"
#include "fees/tests/probeexport.h"
#include "support/initestaccess.h"

#include <QSet>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class ExportAsOneUnit : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        registerBeitragsExport(QStringLiteral("boBEProbe"), [] { return std::make_unique<ProbeExport>(); });
        // Two payers without debtor numbers yet.
        update("adressen", QStringLiteral("SET extadrnr = 0 WHERE adrnr IN (101, 103)"));
        update("bbeleg", QStringLiteral("SET bzfadnr = 0 WHERE bznr IN (101, 103)"));
        setting("Dateinummer", Value(qint64(7)));
        range("8000;8999", "900000;999999");
    }
    void range(const char *debtors, const char *vouchers)
    {
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QString::fromLatin1(debtors),
                  true);
        setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QString::fromLatin1(vouchers),
                  true);
    }
    QString one(const char *table, const QString &select)
    {
        const QString name = QString::fromLatin1(table);
        Params p;
        const QString filter = serverClientFilter(name, p);
        return tableConnection(name)
            ->selectValue(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tableRef(name) +
                              QStringLiteral(" WHERE 1 = 1") + filter,
                          p, Value(QString()))
            .toString();
    }
    // The counters, the two payers' numbers, the marked positions and the files.
    QString state()
    {
        return QStringList{
            iniGet(appContext().ini(IniScope::Group), QStringLiteral("Beitrag"),
                   QStringLiteral("Dateinummer")),
            GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
            GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
            one("adressen", QStringLiteral("sum(CASE WHEN adrnr IN (101, 103) THEN extadrnr "
                                           "ELSE 0 END)")),
            one("bpos", QStringLiteral("sum(CASE WHEN bezahltam = '2026-03-20' THEN 1 ELSE 0 END)")),
            writtenFiles().join(u' ')}
            .join(QStringLiteral(" / "));
    }
};

TEST_P(ExportAsOneUnit, AnExportKeepsWhatItDrewAndAFailedOneNothing)
{
    billed();
    const QString before = state();
    // Too few debtor numbers, then too few voucher numbers: nothing of the run stays.
    for (const auto &[debtors, vouchers] :
         {std::pair{"8000;8000", "900000;999999"}, std::pair{"8000;8999", "900000;900005"}}) {
        SCOPED_TRACE(debtors);
        range(debtors, vouchers);
        exportRun(QStringLiteral("Probe"));
        EXPECT_FALSE(exported);
        EXPECT_EQ(state(), before);
    }
    range("8000;8999", "900000;999999");
    exportRun(QStringLiteral("Probe"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(
        iniGet(appContext().ini(IniScope::Group), QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
        QStringLiteral("8"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("8002"));
    EXPECT_EQ(one("adressen", QStringLiteral("sum(CASE WHEN adrnr IN (101, 103) THEN extadrnr ELSE 0 END)")),
              QStringLiteral("16001"));
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("BUC-7.txt")});
    // One line per voucher of the run, each under a voucher number of its own.
    const QList<QByteArray> lines = file(QStringLiteral("BUC-7.txt")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 13);
    QSet<QByteArray> numbers;
    for (const QByteArray &line : lines.mid(1))
        numbers.insert(line.split(';').value(0));
    EXPECT_EQ(numbers.size(), 12);
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("900012"));
    EXPECT_GT(
        one("bpos", QStringLiteral("sum(CASE WHEN bezahltam = '2026-03-20' THEN 1 ELSE 0 END)")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, ExportAsOneUnit, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
