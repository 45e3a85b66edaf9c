#include "data/bankkit.h"
#include "data/boenv.h"
#include "sepa/szahlung.h"
#include "sepa/xsepa.h"
#include "support/painschema.h"
#include "support/sepafixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::readPain;

const QString kDkb = QStringLiteral("BYLADEM1001");

QString ibanOf(int n)
{
    const QString bban = QStringLiteral("12030000") + QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    const int check = 98 - mod97(bban + QStringLiteral("DE00"));
    return QStringLiteral("DE%1").arg(check, 2, 10, QLatin1Char('0')) + bban;
}

// A run of more rows and mandates than one statement reads or writes: the rows and
// mandates go in blocks, and the run must still be the one a row at a time gave.
class SepaRunBlocksTest : public test::SepaFixture
{
protected:
    static constexpr int kPayers = 1203; // two blocks and a part

    void SetUp() override
    {
        SepaFixture::SetUp();
        setBoChangeLogOn(true);
        Connection &c = db();
        ASSERT_TRUE(c.begin(Connection::TransactionMode::Immediate));
        // Payer 1 pays twice under its first mandate, every other payer once under a
        // recurrent one.
        for (int i = 1; i <= kPayers; ++i) {
            const QString iban = ibanOf(i);
            const QString art = i == 1 ? QStringLiteral("E") : QStringLiteral("W");
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO smandat (smnr, adrnr, gueltigab, gueltig, letztels, "
                                      "referenz, bic, iban, art, mandnr, prevsmnr, mnr) VALUES "
                                      "(?, ?, ?, 1, ?, ?, ?, ?, ?, 1, 0, 1)"),
                       {i, i, QDate(2025, 9, 1), i == 1 ? Value(QDate()) : Value(QDate(2025, 11, 12)),
                        QStringLiteral("REF-%1").arg(i), kDkb, iban, art}));
            for (int n = 0; n < (i == 1 ? 2 : 1); ++n)
                ASSERT_TRUE(c.exec(
                    QStringLiteral("INSERT INTO szahlung (sznr, name, bic, iban, betrag, verwzw, banknr, "
                                   "faellig, zahlart, sepanr, status, smnr, e2eid, mnr) VALUES "
                                   "(?, ?, ?, ?, ?, 'Beitrag', 1, ?, 'L', 0, 0, ?, ?, 1)"),
                    {i + n * kPayers, QStringLiteral("Zahler %1").arg(i, 4, 10, QLatin1Char('0')), kDkb, iban,
                     Money::fromWhole(10), QDate(2025, 12, 1).addDays(n), i,
                     QStringLiteral("E2E-%1-%2").arg(i).arg(n)}));
        }
        ASSERT_TRUE(c.commit());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO ids (tablename, nextid, returnids) VALUES "
                                          "('SMANDAT', ?, ''), ('SZAHLUNG', ?, '')"),
                           {kPayers + 1, 2 * kPayers + 1}));
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        SepaFixture::TearDown();
    }
};

TEST_F(SepaRunBlocksTest, EveryRowOfEveryBlockIsWrittenOnceAndARowTakenMeanwhileStaysOut)
{
    xsepa s;
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89370400440532013000");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
    s.czahlart = QStringLiteral("L");
    s.cpainversion = QStringLiteral("3.7");
    s.dfaellig = QDate(2025, 12, 10);
    s.leinzeldateien = true;
    s.csepapath = out;
    ASSERT_TRUE(s.getfaelligezahlungen());
    EXPECT_EQ(s.nfaellig, kPayers + 1);
    EXPECT_EQ(s.curZahlungen.first().art, QStringLiteral("E"));
    EXPECT_EQ(s.curZahlungen.at(1).art, QStringLiteral("W"));
    // Another run took a row of the last block between the choice and this run.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = 99 WHERE sznr = ?"),
                          {kPayers - 1}));
    s.dosepa();

    ASSERT_EQ(s.nsepaanzahl, kPayers);
    EXPECT_EQ(s.csepadateien, QStringLiteral("SEPA-L-E.XML, SEPA-L-W.XML"));
    const test::PainDoc first = readPain(QDir(out).filePath(QStringLiteral("SEPA-L-E.XML")));
    const test::PainDoc again = readPain(QDir(out).filePath(QStringLiteral("SEPA-L-W.XML")));
    EXPECT_EQ(first.nbOfTxs, QStringLiteral("1"));
    EXPECT_EQ(again.nbOfTxs, QString::number(kPayers - 1));
    // The rows of the run carry it; the taken row keeps the other run's number.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT status, sepanr, lsart, ausfdatum, count(*) FROM szahlung GROUP BY 1, "
                            "2, 3, 4 ORDER BY 1, 2, 3")),
        "1|1|E|2025-12-10|1\n1|1|W|2025-12-10|" + std::to_string(kPayers - 1) + "\n1|99|||1");
    // The first mandate went on from its first collection to its second: recurrent now.
    EXPECT_EQ(rows(QStringLiteral("SELECT art, gueltig, letztels, coalesce(vletztels, ''), count(*) FROM "
                                  "smandat GROUP BY 1, 2, 3, 4 ORDER BY 5, 3, 4")),
              "W|1|2025-11-12||1\nW|1|2025-12-12|2025-12-12|1\nW|1|2025-12-12|2025-11-12|" +
                  std::to_string(kPayers - 2));
    // One change-log entry for each mandate the run advanced.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'FCH' AND refkey LIKE 'sm%'")),
              std::to_string(kPayers - 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT zahlungen, gesbetrag FROM sepa")),
              std::to_string(kPayers) + "|" + std::to_string(kPayers * 10) + ".0000");
}

} // namespace
} // namespace kita
