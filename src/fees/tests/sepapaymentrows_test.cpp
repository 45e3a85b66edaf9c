// The rows of a local SEPA run set back to open so that they go into a file again: the
// whole run goes back, it then holds nothing, its file can no longer be taken for one to
// send, a reset cut off is settled from the database, and after every step each debit
// is in exactly one file that can be sent or open for the next run.

#include "data/lock.h"
#include "data/mandef.h"
#include "fees/sepapaymentrows.h"
#include "sepa/szahlung.h"
#include "sepa/tests/support/sepafixture.h"
#include "sepa/xsepa.h"
#include "support/painschema.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SepaReset : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // The client's SEPA folder, where the runs put their files.
        ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
        ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), out));
        for (int i = 1; i <= 3; ++i) {
            const QString iban = QStringList{QStringLiteral("DE38120300000000001001"),
                                             QStringLiteral("DE11120300000000001002"),
                                             QStringLiteral("DE81120300000000001003")}
                                     .at(i - 1);
            const qint64 adr = payer(QStringLiteral("Zahler %1").arg(i), iban, QStringLiteral("BYLADEM1001"));
            const qint64 m = mandate(adr, QStringLiteral("REF-%1").arg(i), QStringLiteral("W"), iban,
                                     QStringLiteral("BYLADEM1001"), QDate(2025, 11, 3));
            xsepalastschrift ls;
            ls.nbanknr = 1;
            ls.setfaellig(QDate(2025, 12, 1));
            ls.cendtoendid = QStringLiteral("E2E-%1").arg(i);
            ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), iban, QString(),
                                          QStringLiteral("Zahler %1").arg(i), Money::fromWhole(10 * i),
                                          QStringLiteral("Beitrag"), m));
        }
    }
    int collect()
    {
        xsepa s;
        s.cpainversion = QStringLiteral("3.7");
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89370400440532013000");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 12, 10);
        s.csepapath = out;
        if (!s.getfaelligezahlungen())
            return 0;
        s.dosepa();
        return s.nsepaanzahl;
    }
    QList<qint64> rowsOfRun(qint64 sepanr)
    {
        QList<qint64> keys;
        for (const QString &k :
             queryRows(db(), QStringLiteral("SELECT sznr FROM szahlung WHERE sepanr = ? ORDER BY sznr"),
                       {Value(sepanr)}))
            keys << k.toLongLong();
        return keys;
    }
    QStringList files() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
    // Every debit is in exactly one file that can be sent, of its own run, or open for
    // the next run and in none.
    void expectEachDebitOnce(const std::string &step)
    {
        QHash<QString, int> sendable;
        for (const QString &folder : {out, out + QStringLiteral("/Archiv")}) {
            for (const QString &f : QDir(folder).entryList({QStringLiteral("*.XML")}, QDir::Files))
                for (const auto &b : readPain(QDir(folder).filePath(f)).batches)
                    for (const auto &tx : b.txs)
                        ++sendable[tx.e2eId];
        }
        const QStringList all =
            queryRows(db(), QStringLiteral("SELECT e2eid || '|' || status FROM szahlung"));
        for (const QString &row : all) {
            const QString e2e = row.section(u'|', 0, 0);
            const int expected = row.section(u'|', 1) == u"1" ? 1 : 0;
            EXPECT_EQ(sendable.value(e2e), expected) << step << ": " << e2e.toStdString();
            sendable.remove(e2e);
        }
        EXPECT_TRUE(sendable.isEmpty()) << step;
    }
};

TEST_F(SepaReset, TheResetRunHoldsNothingItsFileIsRenamedAndTheRunsSumEachDebitOnce)
{
    ASSERT_EQ(collect(), 3);
    ASSERT_EQ(files(), QStringList{"SEPA-L.XML"});
    expectEachDebitOnce("first run");
    const SepaResetResult r = resetszahlungen(rowsOfRun(1));
    EXPECT_EQ(r.reset, 3);
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML.ZURUECKGESETZT"});
    EXPECT_TRUE(resetText(r).contains(QStringLiteral("'SEPA-L.XML.ZURUECKGESETZT' wurde umbenannt")))
        << resetText(r).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT sepanr, zahlungen, gesbetrag, status FROM sepa")),
              "1|0|0.0000|ungültig");
    expectEachDebitOnce("first reset");

    // The rows go into a file again, and no question about the old one stands in the way.
    ASSERT_EQ(collect(), 3);
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML", "SEPA-L.XML.ZURUECKGESETZT"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT sum(zahlungen), sum(gesbetrag) FROM sepa")), "3|600000");
    expectEachDebitOnce("second run");
}

TEST_F(SepaReset, OneRowOfARunResetsTheWholeRunAndWithdrawsItsFilesAlsoInTheArchive)
{
    ASSERT_EQ(collect(), 3);
    // The file was also kept in the archive; both hold every debit of the run.
    ASSERT_TRUE(QDir(out).mkpath(QStringLiteral("Archiv")));
    ASSERT_TRUE(QFile::copy(QDir(out).filePath(QStringLiteral("SEPA-L.XML")),
                            QDir(out).filePath(QStringLiteral("Archiv/SEPA-L-20251210-093000.XML"))));
    const QList<qint64> run = rowsOfRun(1);
    ASSERT_EQ(run.size(), 3);
    // The other two rows would otherwise stay written in a file that can no longer be
    // sent, and their fees would never be collected.
    const SepaResetResult r = resetszahlungen({run.first()});
    EXPECT_EQ(r.reset, 3);
    EXPECT_EQ(r.withdrawn.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT group_concat(status) FROM szahlung")), "0,0,0");
    EXPECT_EQ(rows(QStringLiteral("SELECT zahlungen, gesbetrag, status FROM sepa WHERE sepanr = 1")),
              "0|0.0000|ungültig");
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML.ZURUECKGESETZT"});
    EXPECT_EQ(QDir(QDir(out).filePath(QStringLiteral("Archiv"))).entryList(QDir::Files),
              QStringList{"SEPA-L-20251210-093000.XML.ZURUECKGESETZT"});
    expectEachDebitOnce("reset of one row");

    ASSERT_EQ(collect(), 3);
    expectEachDebitOnce("next run");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE status = 1 AND sepanr = 2")), "3");
}

TEST_F(SepaReset, WhileAnotherWorkstationRunsTheHouseBanksSepaRunTheResetChangesNothing)
{
    ASSERT_EQ(collect(), 3);
    xlock other;
    ASSERT_TRUE(other.set(QStringLiteral("SEPA1"), QString(), true));
    const SepaResetResult r = resetszahlungen(rowsOfRun(1));
    EXPECT_TRUE(r.locked);
    EXPECT_EQ(r.reset, 0);
    EXPECT_TRUE(resetText(r).contains(QStringLiteral("Für die Hausbank wird gerade ein SEPA-Zahlungslauf "
                                                     "ausgeführt")))
        << resetText(r).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT group_concat(status) FROM szahlung")), "1,1,1");
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML"});
    expectEachDebitOnce("locked");
    other.free(QStringLiteral("SEPA1"));
    // A run handed to the computing centre is out of reach: its rows stay written.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sepa SET status = 'zentral'")));
    EXPECT_EQ(resetszahlungen(rowsOfRun(1)).sent, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT group_concat(status) FROM szahlung")), "1,1,1");
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sepa SET status = 'lokal'")));
    EXPECT_EQ(resetszahlungen(rowsOfRun(1)).reset, 3);
    expectEachDebitOnce("free");
}

TEST_F(SepaReset, AFileLeftUnplacedByItsCommittedRunIsWithdrawnWhenTheRunWasResetMeanwhile)
{
    ASSERT_EQ(collect(), 3);
    // Cut off after its commit, before its file took its name: it waits for the next run.
    const QString made = QString::fromStdString(rows(QStringLiteral("SELECT anldat FROM sepa")));
    const QString stamp = QDateTime::fromString(made, Qt::ISODate).toString(QStringLiteral("yyyyMMddHHmmss"));
    ASSERT_FALSE(stamp.isEmpty()) << made.toStdString();
    const QString file = QDir(out).filePath(QStringLiteral("SEPA-L.XML"));
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".1-1-1-") + stamp + QStringLiteral(".tmp")));
    // Reset meanwhile, the run holds nothing: the file must never reach the bank.
    EXPECT_EQ(resetszahlungen(rowsOfRun(1)).reset, 3);
    ASSERT_EQ(collect(), 3);
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML", "SEPA-L.XML.ZURUECKGESETZT"}));
    expectEachDebitOnce("next run");
}

TEST_F(SepaReset, AResetCutOffBetweenItsCommitAndTheRenameIsSettledByTheNextRunFromTheDatabase)
{
    ASSERT_EQ(collect(), 3);
    const QString file = QDir(out).filePath(QStringLiteral("SEPA-L.XML"));
    const QString pending = file + QStringLiteral(".1-1.ZURUECKSETZEN");
    // Cut off before its commit: the rows are still written, the file gets its name back.
    ASSERT_TRUE(QFile::rename(file, pending));
    settlesepawithdrawals({1});
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML"});
    expectEachDebitOnce("before the commit");

    // Cut off after it: the rows are open, the file is withdrawn by the next SEPA run,
    // which collects them anew.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 0")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sepa SET status = 'ungültig', zahlungen = 0, gesbetrag = 0")));
    ASSERT_TRUE(QFile::rename(file, pending));
    ASSERT_EQ(collect(), 3);
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML", "SEPA-L.XML.ZURUECKGESETZT"}));
    expectEachDebitOnce("after the commit");
}

} // namespace
} // namespace kita::test
