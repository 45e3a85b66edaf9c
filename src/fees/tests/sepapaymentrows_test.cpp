// The rows of a local SEPA run set back to open so that they go into a file again: the
// old run then holds nothing, its file can no longer be taken for one to send, and the
// runs count and sum each debit once after the rows were written anew.

#include "data/mandef.h"
#include "fees/sepapaymentrows.h"
#include "sepa/szahlung.h"
#include "sepa/tests/support/sepafixture.h"
#include "sepa/xsepa.h"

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
};

TEST_F(SepaReset, TheResetRunHoldsNothingItsFileIsRenamedAndTheRunsSumEachDebitOnce)
{
    ASSERT_EQ(collect(), 3);
    ASSERT_EQ(files(), QStringList{"SEPA-L.XML"});
    const SepaResetResult r = resetszahlungen(rowsOfRun(1));
    EXPECT_EQ(r.reset, 3);
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML.ZURUECKGESETZT"});
    EXPECT_TRUE(resetText(r).contains(QStringLiteral("'SEPA-L.XML.ZURUECKGESETZT' wurde umbenannt")))
        << resetText(r).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT sepanr, zahlungen, gesbetrag, status FROM sepa")),
              "1|0|0.0000|ungültig");

    // The rows go into a file again, and no question about the old one stands in the way.
    ASSERT_EQ(collect(), 3);
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML", "SEPA-L.XML.ZURUECKGESETZT"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT sum(zahlungen), sum(gesbetrag) FROM sepa")), "3|600000");

    // A run reset in part keeps what is left in it; its file, which holds all of them,
    // is renamed as well, also in the archive.
    ASSERT_TRUE(QDir(out).mkpath(QStringLiteral("Archiv")));
    ASSERT_TRUE(QFile::copy(QDir(out).filePath(QStringLiteral("SEPA-L.XML")),
                            QDir(out).filePath(QStringLiteral("Archiv/SEPA-L-20251210-093000.XML"))));
    const QList<qint64> second = rowsOfRun(2);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(resetszahlungen({second.first()}).withdrawn.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT zahlungen, gesbetrag, status FROM sepa WHERE sepanr = 2")),
              "2|50.0000|lokal");
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.XML")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(QDir(out).filePath(QStringLiteral("Archiv"))).entryList(QDir::Files),
              QStringList{"SEPA-L-20251210-093000.XML.ZURUECKGESETZT"});
}

} // namespace
} // namespace kita::test
