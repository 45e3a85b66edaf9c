/*
 * Drives xsepabatchmandate from the search for payers to the mandates written into the agreements.
 * getbzcursor() collects the payers with direct debit at a reference date in curBZ, and
 * createmandate() then works on that list, so the two calls belong in this order. The fixture
 * builds three payers, three children and four agreements whose numbers are written out in the
 * expected results. The tests compare one mandate per payer with one per child and check where an
 * agreement's end date cuts it off.
 */
#include "sepa/sepabatchmandate.h"
#include "support/sepafixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

class BatchMandateTest : public test::SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setFolder(u't', dir.path());
        // The order of the payer() calls matters, because the tests expect the address numbers 1,
        // 2 and 3 for Anna, Bernd and Otto.
        anna = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                     QStringLiteral("BYLADEM1001"));
        bernd = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                      QStringLiteral("BYLADEM1001"));
        ohne = payer(QStringLiteral("Otto Ohne"), QString(), QString());
        child(1, 11, QDate());
        child(2, 12, QDate());
        child(3, 13, QDate());
        // Anna pays for two children, Bernd as second payer for the first, Otto for the third;
        // the second agreement of the third child ended before the reference date.
        agreement(1, 1, QDate(), anna, 0, bernd, 0);
        agreement(2, 2, QDate(), anna, 0, 0, 0);
        agreement(3, 3, QDate(), ohne, 0, 0, 0);
        agreement(4, 3, QDate(2025, 6, 30), bernd, 0, 0, 0);
    }
    void child(qint64 nr, qint64 kindid, const QDate &austrdat)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, "
                                     "austrdat, mnr) VALUES (?, ?, ?, 'Kim', '+', ?, ?, 1)"),
                      {nr, kindid, QStringLiteral("Kind%1").arg(nr), QDate(2024, 9, 1), austrdat}));
    }
    // Each agreement starts on 01.09.2025 and has 'L' as pay kind for both payers, even where abz
    // is 0 and there is no second payer. An empty bis leaves the agreement open-ended.
    void agreement(qint64 bgnr, qint64 kindnr, const QDate &bis, qint64 bz, qint64 bzsmnr, qint64 abz,
                   qint64 abzsmnr)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, gueltigbis, bznr, "
                           "bzzahlart, bzsmnr, abznr, abzzahlart, abzsmnr, wbznr, mnr) VALUES (?, ?, "
                           "'V', ?, ?, ?, 'L', ?, ?, 'L', ?, 0, 1)"),
            {bgnr, kindnr, QDate(2025, 9, 1), bis, bz, bzsmnr, abz, abzsmnr}));
    }
    std::string protocol(const xsepabatchmandate &b)
    {
        QFile f(b.cprotokoll);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << b.cprotokoll.toStdString();
        return QString::fromUtf8(f.readAll()).toStdString();
    }
    qint64 anna = 0, bernd = 0, ohne = 0;
};

TEST_F(BatchMandateTest, OneMandatePerPayerWrittenIntoEveryAgreement)
{
    ctx.setOption(QStringLiteral("sepamandatjekind"), false);
    xsepabatchmandate b;
    ASSERT_TRUE(b.getbzcursor(QDate(2025, 9, 1), false, false));
    QStringList roles;
    for (const auto &z : b.curBZ)
        roles << QStringLiteral("%1/%2/%3").arg(z.adrnr).arg(z.bgnr).arg(z.bztyp);
    // Each entry reads address/agreement/role, where B is the payer in bznr and A the one in
    // abznr. Agreement 4 is missing because it ended on 30.06.2025.
    EXPECT_EQ(roles, QStringList({"1/1/B", "1/2/B", "2/1/A", "3/3/B"}));
    // Four rows give two mandates: Anna's serves agreements 1 and 2, Bernd's serves agreement 1,
    // and Otto has no account and is counted in nfehler.
    EXPECT_EQ(b.createmandate(QDate(2025, 12, 10)), 2);
    EXPECT_EQ(b.nfehler, 1);
    // The middle part of the reference is the kindid 11 of the first child, filled up to five
    // digits.
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr, adrnr, referenz, gueltigab FROM smandat ORDER BY smnr")),
              "1|1|DIDI-00011-1|2025-12-10\n2|2|DIDI-00011-2|2025-12-10");
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzsmnr, abzsmnr FROM bbeleg ORDER BY bgnr")),
              "1|1|2\n2|1|0\n3|0|0\n4|0|0");
    const std::string p = protocol(b);
    EXPECT_NE(p.find("Angaben zur Bankverbindung (IBAN/BIC) fehlen! [Kind: Kind3, Kim, BZ: Otto Ohne]"),
              std::string::npos)
        << p;
    EXPECT_NE(p.find("1 Mandat konnte nicht angelegt werden."), std::string::npos);
    EXPECT_NE(p.find("<b>2 SEPA-Lastschriftmandate angelegt.</b>"), std::string::npos);
}

TEST_F(BatchMandateTest, MandatesPerChildAndExistingOnesAreUsed)
{
    ctx.setOption(QStringLiteral("sepamandatjekind"), true);
    // Bernd already has a valid mandate for the first child; an invalid one of Anna's counts for nothing.
    const qint64 existing = mandate(bernd, QStringLiteral("OLD-B"), QStringLiteral("W"),
                                    QStringLiteral("DE11120300000000001002"), QStringLiteral("BYLADEM1001"));
    // Without a WHERE this reaches just Bernd's mandate, as Anna's is created afterwards.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET kindnr = 1")));
    const qint64 invalid = mandate(anna, QStringLiteral("OLD-A"), QStringLiteral("W"),
                                   QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0, kindnr = 1 WHERE smnr = ?"), {invalid}));
    xsepabatchmandate b;
    ASSERT_TRUE(b.getbzcursor(QDate(2025, 9, 1), false, false));
    // Both new mandates are Anna's, one per child. Bernd's existing one is entered in agreement 1
    // without being counted.
    EXPECT_EQ(b.createmandate(QDate(2025, 12, 10)), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzsmnr, abzsmnr FROM bbeleg ORDER BY bgnr")),
              "1|3|" + std::to_string(existing) + "\n2|4|0\n3|0|0\n4|0|0");
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr, adrnr, kindnr FROM smandat WHERE smnr > 2 ORDER BY smnr")),
              "3|1|1\n4|1|2");
    // Only the payer without an account is left.
    xsepabatchmandate again;
    // With the second argument set, payers who already have a mandate drop out.
    ASSERT_TRUE(again.getbzcursor(QDate(2025, 9, 1), true, false));
    ASSERT_EQ(again.curBZ.size(), 1);
    EXPECT_EQ(again.curBZ[0].bzname, QStringLiteral("Otto Ohne"));
    EXPECT_TRUE(again.getbzcursor(QDate(2025, 9, 1), false, true));
    EXPECT_TRUE(again.getbvofiban(QStringLiteral("DE11120300000000001002")));
    EXPECT_EQ(again.curBVA.size(), 1);
    EXPECT_FALSE(again.getbvoffad(0));
}

TEST_F(BatchMandateTest, NoAgreementsAfterTheReferenceDate)
{
    // Open agreements count at any date; ended ones only up to their end.
    xsepabatchmandate b;
    EXPECT_TRUE(b.getbzcursor(QDate(2027, 1, 1), false, false));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bbeleg SET gueltigbis = ?"), {QDate(2026, 12, 31)}));
    // The end date itself still counts; one day later, on 01.01.2027, no agreement is left.
    EXPECT_TRUE(b.getbzcursor(QDate(2026, 12, 31), false, false));
    prompter.expectMessage(QStringLiteral("mit Zahlungsart Lastschrift zu dem Stichtag"));
    EXPECT_FALSE(b.getbzcursor(QDate(2027, 1, 1), true, false));
}

} // namespace
} // namespace kita
