/*
 * Runs xsepabatchiban against a handful of payer addresses and checks its counters, the IBAN and
 * BIC values it stores and the HTML protocol it leaves. The addresses only become payers through
 * the rows in kind and bbeleg, so these must be in place before run(). The club's own accounts in
 * sys.sysmba go through the same run and share its counters. A second test leaves the payer tables
 * empty and expects a message instead of a protocol.
 */
#include "sepa/sepabatchiban.h"
#include "support/sepafixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

class BatchIbanTest : public test::SepaFixture
{
protected:
    // payer() takes no old bank code or account number, so these are added by an UPDATE on the new
    // address. The checks are EXPECT_ and not ASSERT_, because gtest's ASSERT_ macros cannot be
    // used in a function that returns a value.
    qint64 account(const char *name, const char *blz, const char *kto, const char *iban, const char *bic)
    {
        const qint64 adr =
            payer(QString::fromLatin1(name), QString::fromLatin1(iban), QString::fromLatin1(bic));
        EXPECT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET blz = ?, kontonr = ? WHERE adrnr = ?"),
                              {QString::fromLatin1(blz), QString::fromLatin1(kto), adr}));
        return adr;
    }
};

TEST_F(BatchIbanTest, MissingIbansAreComputedAndWrongBicsCorrected)
{
    ctx.setFolder(u't', dir.path());
    const qint64 a = account("Anna", "12030000", "1001", "", "");
    // A bare country code counts as a missing IBAN: Bernd ends up with a computed one, just like
    // Anna.
    const qint64 b = account("Bernd", "12030000", "1002", "DE", "");
    const qint64 c = account("Carla", "12030000", "1003", "DE81120300000000001003", "INGDDEFFXXX");
    // Check digits 00 can never be right; for account 1004 they would be 54.
    const qint64 d = account("Dora", "", "", "DE00120300000000001004", "BYLADEM1001");
    const qint64 e = account("Emil", "99999999", "1005", "", "");
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO kind (kindnr, kindid, name, status, aufndat, mnr) VALUES (1, 1, "
                       "'K', '+', ?, 1), (2, 2, 'L', '+', ?, 1)"),
        {QDate(2024, 9, 1), QDate(2024, 9, 1)}));
    // Anna pays for both children and is handled once.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, abznr, wbznr, mnr) "
                       "VALUES (1, 1, 'V', ?, ?, ?, ?, 1), (2, 2, 'V', ?, ?, ?, 0, 1)"),
        {QDate(2025, 9, 1), a, b, c, QDate(2025, 9, 1), a, d}));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, mnr) VALUES (3, 2, "
                       "'V', ?, ?, 1)"),
        {QDate(2025, 9, 1), e}));
    // An own account without IBAN, which the run fills in as DE97120300000000001006.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, kontonr) VALUES "
                                 "(2, 1, 2, 'Zweitkonto', '12030000', '1006')")));
    xsepabatchiban batch;
    ASSERT_TRUE(batch.run(QDate(2025, 12, 10)));
    // Anna, Bernd and the own second account; Emil's unknown bank code makes the one failure.
    EXPECT_EQ(batch.ncreated, 3);
    EXPECT_EQ(batch.nfailed, 1);
    EXPECT_EQ(batch.npresent, 3); // Carla, Dora and the own first account
    EXPECT_EQ(batch.ncorrected, 1);
    // Dora counts as present and as invalid, and her IBAN stays as it was.
    EXPECT_EQ(batch.ninvalid, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT name, iban, bic FROM adressen ORDER BY adrnr")),
              "Anna|DE38120300000000001001|BYLADEM1001\n"
              "Bernd|DE11120300000000001002|BYLADEM1001\n"
              "Carla|DE81120300000000001003|BYLADEM1001\n"
              "Dora|DE00120300000000001004|BYLADEM1001\n"
              "Emil||");
    EXPECT_EQ(rows(QStringLiteral("SELECT banknr, iban, bic FROM sys.sysmba ORDER BY banknr")),
              "1|DE89370400440532013000|COBADEFFXXX\n2|DE97120300000000001006|BYLADEM1001");
    QFile f(batch.cprotokoll);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString p = QString::fromUtf8(f.readAll());
    for (const char *line :
         {"BIC automatisch korrigiert - Carla [INGDDEFFXXX -&gt; BYLADEM1001]",
          "*Die angegebene IBAN-Kontonummer ist ungültig! - Dora [DE00 1203 0000 0000 0010 "
          "04/BYLADEM1001]",
          "&gt;#BLZ wurde im Bankleitzahl-Verzeichnis nicht gefunden! - Emil [99999999/1005]",
          "<b>3 IBAN-Nummern automatisch erzeugt.</b>",
          "Zu 1 Bankverbindungen konnte die IBAN nicht ermittelt werden.",
          "<b>3 IBAN-Nummern bereits hinterlegt.</b>", "Davon sind 1 IBAN-Nummern ungültig!",
          "Davon bei 1 Bankverbindungen die BIC korrigiert!"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(line))) << line;
}

TEST_F(BatchIbanTest, NoPayersNoProtocol)
{
    prompter.expectMessage(
        QStringLiteral("Es konnten keine Beitragszahler zu dem Stichtag ermittelt werden."));
    xsepabatchiban batch;
    EXPECT_FALSE(batch.run(QDate(2025, 12, 10)));
    EXPECT_TRUE(batch.cprotokoll.isEmpty());
}

} // namespace
} // namespace kita
