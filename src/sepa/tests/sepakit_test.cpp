/*
 * Drives the SEPA_ functions through whole files and judges the result by the XML on disk. A file
 * goes through a fixed order of calls: properties and SEPA_CreateFile, then SEPA_FileInit for each
 * batch followed by its SEPA_FileAddRec calls, then SEPA_FileEnd and SEPA_CloseFile. The
 * parameterised tests repeat this for two message versions, validate the file and read it back to
 * compare sums, dates and parties. The plain tests cover refused input and a file without
 * payments.
 */
#include "sepa/sepakit.h"
#include "support/painschema.h"
#include "support/tempdir.h"
#include "util/appcontext.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::readPain;
using test::validatePain;

const QString kCdtrId = QStringLiteral("DE98ZZZ09999999999");
const QString kOwnIban = QStringLiteral("DE89370400440532013000");
const QString kOwnBic = QStringLiteral("COBADEFFXXX");

// One message version under test. The message names serve twice: as the schema to validate against
// and as the tail of the namespace expected in the file.
struct Version
{
    const char *format;
    const char *debitMessage;
    const char *transferMessage;
};

class SepaKitTest : public ::testing::TestWithParam<Version>
{
protected:
    void SetUp() override
    {
        // Pins the clock, so that a run does not depend on the real date.
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 15)));
        // Set before a test creates its file, so that the whole file is written in the version of
        // the current parameter.
        SEPA_SetProperty(QStringLiteral("XmlFormat"), QString::fromLatin1(GetParam().format));
    }
    int open(const QString &name)
    {
        const int h = SEPA_CreateFile(dir.file(name), 0);
        // A handle is positive and 0 means failure. EXPECT is used because ASSERT returns without
        // a value, which a function returning int cannot do.
        EXPECT_GT(h, 0);
        return h;
    }
    // Starts a batch in the open file. Only the message id and the sequence vary, so differences
    // between batches come from these two alone.
    int debitBatch(int h, const QString &msgId, int sequence)
    {
        SEPA_SetProperty(QStringLiteral("MsgId"), msgId);
        return SEPA_FileInit(h, QStringLiteral("L"), QStringLiteral("Kita Sonnenschein"),
                             QStringLiteral("Kita Sonnenschein"), kOwnIban, kOwnBic, QString(),
                             QStringLiteral("05.01.2026"), 0, sequence, kCdtrId);
    }
    // Adds a payment to the batch begun last. Name, mandate and mandate date are the same for each
    // call; the umlaut in the name also checks the encoding on the way back.
    int debit(int h, const QString &e2e, const QString &amount, const QString &iban, const QString &bic)
    {
        return SEPA_FileAddRec(h, e2e, amount, QStringLiteral("Müller, Anna"), iban, bic,
                               QStringLiteral("Beitrag 01-2026"), QStringLiteral("DIDI-00057-12"),
                               QStringLiteral("01.09.2025"));
    }

    test::TempDir dir;
    SimpleContext ctx;
    // Holds a pointer to ctx, so it must stay declared after it: members are destroyed in reverse
    // order, and the context has to outlive its registration.
    ScopedAppContext scoped{&ctx};
};

TEST_P(SepaKitTest, DirectDebitsValidateWithOneBatchPerSequenceAndTheirControlSums)
{
    const int h = open(QStringLiteral("l.xml"));
    ASSERT_EQ(debitBatch(h, QStringLiteral("DIDI-20251224-1015-7E"), 0), 0);
    EXPECT_EQ(debit(h, QStringLiteral("K57 01-2026"), QStringLiteral("120.50"),
                    QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001")),
              0);
    // The smallest amount, and an empty BIC, which is accepted.
    EXPECT_EQ(debit(h, QStringLiteral("K58 01-2026"), QStringLiteral("0.01"),
                    QStringLiteral("DE02500105170137075030"), QString()),
              0);
    // A further init on the same handle opens the next batch; the first needs no closing call.
    ASSERT_EQ(debitBatch(h, QStringLiteral("DIDI-20251224-1015-7W"), 1), 0);
    // The payer moved to another account: the former one goes with this payment only.
    SEPA_SetProperty(QStringLiteral("OrigDbtrIBAN"), QStringLiteral("DE02100100100006820101"));
    SEPA_SetProperty(QStringLiteral("OrigDbtrBIC"), QStringLiteral("PBNKDEFFXXX"));
    EXPECT_EQ(debit(h, QStringLiteral("K59"), QStringLiteral("999999999.99"),
                    QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001")),
              0);
    // Follows the moved payer without setting the properties again, to show that the former
    // account does not stick to later payments. The amount has no decimals and must come out as
    // 3.00.
    EXPECT_EQ(debit(h, QStringLiteral("K60"), QStringLiteral("3"), QStringLiteral("DE02120300000000202051"),
                    QStringLiteral("BYLADEM1001")),
              0);
    ASSERT_EQ(debitBatch(h, QStringLiteral("DIDI-20251224-1015-71"), 2), 0);
    // A batch without payments is left out of the file.
    ASSERT_EQ(debitBatch(h, QStringLiteral("DIDI-20251224-1015-7L"), 3), 0);
    EXPECT_EQ(debit(h, QStringLiteral("K61"), QStringLiteral("10.5"),
                    QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001")),
              0);
    // The file is read only after end and close.
    ASSERT_EQ(SEPA_FileEnd(h), 0);
    EXPECT_EQ(SEPA_CloseFile(h), 0);

    const QString file = dir.file(QStringLiteral("l.xml"));
    EXPECT_EQ(validatePain(file, QString::fromLatin1(GetParam().debitMessage)), QString());
    const test::PainDoc d = readPain(file);
    EXPECT_EQ(d.ns, QStringLiteral("urn:iso:std:iso:20022:tech:xsd:") +
                        QString::fromLatin1(GetParam().debitMessage));
    // Each batch set its own message id, but the file carries that of the first.
    EXPECT_EQ(d.msgId, QStringLiteral("DIDI-20251224-1015-7E"));
    EXPECT_EQ(d.nbOfTxs, QStringLiteral("5"));
    // 120.51 + 1000000002.99 + 10.50 = 1000000134.00. The second batch and the file total both
    // exceed 999999999.99, the largest single payment used here.
    EXPECT_EQ(d.ctrlSum, QStringLiteral("1000000134.00"));
    // ASSERT, because the batches are indexed below.
    ASSERT_EQ(d.batches.size(), 3);
    QStringList batches;
    for (const auto &b : d.batches)
        batches << b.seqTp + u' ' + b.nbOfTxs + u' ' + b.ctrlSum + u' ' + b.date + u' ' + b.cdtrId;
    // Sequence 0 gives FRST, 1 gives RCUR and 3 gives FNAL; the empty batch with sequence 2 has no
    // line. The due date 05.01.2026 is written in ISO form.
    EXPECT_EQ(batches, QStringList({"FRST 2 120.51 2026-01-05 DE98ZZZ09999999999",
                                    "RCUR 2 1000000002.99 2026-01-05 DE98ZZZ09999999999",
                                    "FNAL 1 10.50 2026-01-05 DE98ZZZ09999999999"}));
    EXPECT_NE(d.batches[0].id, d.batches[1].id);
    const test::PainTx &moved = d.batches[1].txs[0];
    EXPECT_EQ(moved.origIban, QStringLiteral("DE02100100100006820101"));
    EXPECT_EQ(moved.origBic, QStringLiteral("PBNKDEFFXXX"));
    const test::PainTx &next = d.batches[1].txs[1];
    // The joined text is empty only if both parts are.
    EXPECT_EQ(next.origIban + next.origBic, QString());
    EXPECT_EQ(next.amount, QStringLiteral("3.00"));
    EXPECT_EQ(d.batches[0].txs[0].mandRef, QStringLiteral("DIDI-00057-12"));
    EXPECT_EQ(d.batches[0].txs[0].mandDate, QStringLiteral("2025-09-01"));
    EXPECT_EQ(d.batches[0].txs[0].name, QStringLiteral("Müller, Anna"));
    EXPECT_EQ(d.batches[0].txs[1].bic, QString()); // NOTPROVIDED in place of a BIC
}

TEST_P(SepaKitTest, TransfersValidate)
{
    const int h = open(QStringLiteral("u.xml"));
    SEPA_SetProperty(QStringLiteral("MsgId"), QStringLiteral("DIDI-20251224-1015-8"));
    // Transfers use kind G and go without creditor id, mandate reference and mandate date, which
    // are passed empty.
    ASSERT_EQ(SEPA_FileInit(h, QStringLiteral("G"), QStringLiteral("Kita Sonnenschein"),
                            QStringLiteral("Kita Sonnenschein"), kOwnIban, kOwnBic, QString(),
                            QStringLiteral("29.12.2025"), 0, 0, QString()),
              0);
    EXPECT_EQ(SEPA_FileAddRec(h, QStringLiteral("R1"), QStringLiteral("40.00"), QStringLiteral("Meier"),
                              QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001"),
                              QStringLiteral("Erstattung"), QString(), QString()),
              0);
    EXPECT_EQ(SEPA_FileAddRec(h, QStringLiteral("R2"), QStringLiteral("2.50"), QStringLiteral("Schulz"),
                              QStringLiteral("DE02500105170137075030"), QString(),
                              QStringLiteral("Erstattung"), QString(), QString()),
              0);
    ASSERT_EQ(SEPA_FileEnd(h), 0);
    SEPA_CloseFile(h);
    const QString file = dir.file(QStringLiteral("u.xml"));
    EXPECT_EQ(validatePain(file, QString::fromLatin1(GetParam().transferMessage)), QString());
    const test::PainDoc d = readPain(file);
    EXPECT_EQ(d.nbOfTxs + u' ' + d.ctrlSum, QStringLiteral("2 42.50"));
    ASSERT_EQ(d.batches.size(), 1);
    EXPECT_EQ(d.batches[0].date, QStringLiteral("2025-12-29"));
    EXPECT_EQ(d.batches[0].iban, kOwnIban);
}

// Runs each TEST_P once per version. Format and message names must match, or validation and the
// namespace check fail.
INSTANTIATE_TEST_SUITE_P(Versions, SepaKitTest,
                         ::testing::Values(Version{"3", "pain.008.001.02", "pain.001.001.03"},
                                           Version{"4", "pain.008.001.08", "pain.001.001.09"}));

TEST(SepaKit, RefusesWhatNoBankWouldTake)
{
    test::TempDir dir;
    const int h = SEPA_CreateFile(dir.file(QStringLiteral("e.xml")), 0);
    ASSERT_GT(h, 0);
    const auto init = [&](const QString &kind, const QString &iban, const QString &date, int seq,
                          const QString &cdtr) {
        SEPA_SetProperty(QStringLiteral("MsgId"), QStringLiteral("M1"));
        return SEPA_FileInit(h, kind, QStringLiteral("K"), QStringLiteral("K"), iban, kOwnBic, QString(),
                             date, 0, seq, cdtr);
    };
    const auto add = [&](const QString &amount, const QString &iban, const QString &bic, const QString &ref) {
        return SEPA_FileAddRec(h, QStringLiteral("E"), amount, QStringLiteral("N"), iban, bic, QString(), ref,
                               QStringLiteral("01.09.2025"));
    };
    const QString payer = QStringLiteral("DE02120300000000202051");
    // The payment itself is valid; it is refused because no batch has been started on the handle.
    EXPECT_EQ(add(QStringLiteral("1.00"), payer, QString(), QStringLiteral("R")), SEPA_ERR_NOBATCH);
    EXPECT_EQ(init(QStringLiteral("X"), kOwnIban, QStringLiteral("05.01.2026"), 0, kCdtrId), SEPA_ERR_KIND);
    // The last digit is one higher than in kOwnIban, so the check digits no longer fit.
    EXPECT_EQ(init(QStringLiteral("L"), QStringLiteral("DE89370400440532013001"),
                   QStringLiteral("05.01.2026"), 0, kCdtrId),
              SEPA_ERR_IBAN);
    EXPECT_EQ(init(QStringLiteral("L"), kOwnIban, QStringLiteral("2026-01-05"), 0, kCdtrId), SEPA_ERR_DATE);
    // Sequences 0 to 3 are accepted above; 4 is the first beyond them.
    EXPECT_EQ(init(QStringLiteral("L"), kOwnIban, QStringLiteral("05.01.2026"), 4, kCdtrId),
              SEPA_ERR_SEQUENCE);
    EXPECT_EQ(init(QStringLiteral("L"), kOwnIban, QStringLiteral("05.01.2026"), 0,
                   QStringLiteral("DE99ZZZ09999999999")),
              SEPA_ERR_CDTRID);
    // The refused calls before must leave the handle usable.
    ASSERT_EQ(init(QStringLiteral("L"), kOwnIban, QStringLiteral("05.01.2026"), 0, kCdtrId), 0);
    // Kind G with an empty creditor id works in a file of its own, but not after a batch of kind L
    // in the same file.
    EXPECT_EQ(init(QStringLiteral("G"), kOwnIban, QStringLiteral("05.01.2026"), 0, QString()), SEPA_ERR_KIND);

    struct Case
    {
        const char *amount, *iban, *bic, *ref;
        int result;
    };
    // Each refused row has one faulty field. 1000000000.00 is one cent above the largest amount
    // accepted, 1.005 has a third decimal, BYLADEM has 7 characters where a BIC has 8 or 11, and
    // the long reference has 37 where SEPA allows 35. The last row shows that lower case and
    // spaces are tolerated.
    const Case cases[] = {
        {"0.00", "DE02120300000000202051", "", "R", SEPA_ERR_AMOUNT},
        {"-5.00", "DE02120300000000202051", "", "R", SEPA_ERR_AMOUNT},
        {"1.005", "DE02120300000000202051", "", "R", SEPA_ERR_AMOUNT},
        {"1000000000.00", "DE02120300000000202051", "", "R", SEPA_ERR_AMOUNT},
        {"1,50", "DE02120300000000202051", "", "R", SEPA_ERR_AMOUNT},
        {"1.50", "DE02120300000000202052", "", "R", SEPA_ERR_IBAN},
        {"1.50", "", "", "R", SEPA_ERR_IBAN},
        {"1.50", "DE02120300000000202051", "BYLADEM", "R", SEPA_ERR_BIC},
        {"1.50", "DE02120300000000202051", "", "", SEPA_ERR_MANDATE},
        {"1.50", "DE02120300000000202051", "", "R123456789012345678901234567890123456", SEPA_ERR_MANDATE},
        {"1.50", "de02 1203 0000 0000 2020 51", "byladem1001", "R", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(add(QString::fromLatin1(c.amount), QString::fromLatin1(c.iban), QString::fromLatin1(c.bic),
                      QString::fromLatin1(c.ref)),
                  c.result)
            << c.amount << " " << c.iban << " " << c.bic << " " << c.ref;
    EXPECT_EQ(SEPA_FileEnd(h), 0);
    EXPECT_EQ(SEPA_CloseFile(h), 0);
    // Closing ends the life of the handle, so using it again is reported as an error.
    EXPECT_EQ(SEPA_FileEnd(h), SEPA_ERR_HANDLE);
    // The folder does not exist, and the failure shows as 0, not as an error code.
    EXPECT_EQ(SEPA_CreateFile(dir.file(QStringLiteral("no/such/folder/x.xml")), 0), 0);
}

TEST(SepaKit, AFileWithoutPaymentsStaysEmpty)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("x.xml"));
    const int h = SEPA_CreateFile(file, 0);
    SEPA_SetProperty(QStringLiteral("MsgId"), QStringLiteral("M1"));
    ASSERT_EQ(SEPA_FileInit(h, QStringLiteral("L"), QStringLiteral("K"), QStringLiteral("K"), kOwnIban,
                            kOwnBic, QString(), QStringLiteral("05.01.2026"), 0, 1, kCdtrId),
              0);
    // Ending succeeds even though the only batch got no payment; the file then has no content at
    // all, not an empty message.
    EXPECT_EQ(SEPA_FileEnd(h), 0);
    SEPA_CloseFile(h);
    EXPECT_EQ(QFile(file).size(), 0);
}

} // namespace
} // namespace kita
