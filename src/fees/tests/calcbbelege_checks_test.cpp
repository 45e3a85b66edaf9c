// The billing run's sums per pay kind and its checks of the payers in the fee cursor: bank
// accounts with the BIC mended only where the stored account gives the same IBAN, mandates
// taken over or missing, the debtor number inside the mandate reference, which findings
// block, the main payer given to an agreement without one and external debtor numbers.

#include "fees/bbeleg.h"
#include "support/runcursor.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the billing run's checks one by one on a fee cursor filled by hand and compares the
// message, the error count and what was written back. A finding that blocks comes back as text and
// raises nerrorcount, while an empty text means the payer passed, possibly after a repair. Repairs
// reach beyond the return value: they change the rows of temp.curbab, and for a BIC or a missing
// main payer also the client's tables, so the tests query those as well. The counter keeps adding
// up over calls, which is why loops set it to 0 before the next case.
const QString kIban = QStringLiteral("DE89370400440532013000"); // 37040044 / 532013000, COBADEFFXXX

// Adds nothing to its base; it gives these tests a suite name of their own.
class RunChecks : public RunCursorFixture
{
};

TEST_F(RunChecks, SharesAreCountedAsClaimsOrRefundsOfTheirPayKind)
{
    // The sign picks claim or refund and the letter picks the pay kind. The zero share is not
    // counted: "L" has 40.00 and 5.00, so 2 claims of 45.00. The small "l" counts as "L", which
    // makes the refunds -3.00 and -4.00. No letter and the unknown "X" both go to the remaining
    // kind, 30.00 + 1.00 = 31.00.
    const struct
    {
        const char *share, *kind;
    } shares[] = {{"0", "L"},     {"-12.50", "Ü"}, {"30.00", ""},  {"40.00", "L"}, {"5.00", "L"},
                  {"-3.00", "L"}, {"7.00", "B"},   {"-1.00", "B"}, {"9.99", "E"},  {"-2.00", "E"},
                  {"1.00", "X"},  {"-4.00", "l"},  {"2.50", "Ü"}};
    for (const auto &s : shares)
        run->addtozahlungsart(eur(s.share), QString::fromUtf8(s.kind), 0);
    // Built after the loop, because the rows copy the totals as they stand at this point.
    const struct
    {
        int count;
        Money sum;
        int wantCount;
        const char *wantSum;
    } want[] = {
        {run->totals.nzahlartls, run->totals.nbetzahlartls, 2, "45.00"},
        {run->totals.nzahlartgs, run->totals.nbetzahlartgs, 2, "-7.00"},
        {run->totals.nzahlartuew, run->totals.nbetzahlartuew, 1, "2.50"},
        {run->totals.nzahlartuewgs, run->totals.nbetzahlartuewgs, 1, "-12.50"},
        {run->totals.nzahlartbar, run->totals.nbetzahlartbar, 1, "7.00"},
        {run->totals.nzahlartbargs, run->totals.nbetzahlartbargs, 1, "-1.00"},
        {run->totals.nzahlartexp, run->totals.nbetzahlartexp, 1, "9.99"},
        {run->totals.nzahlartexpgs, run->totals.nbetzahlartexpgs, 1, "-2.00"},
        {run->totals.nzahlartsonst, run->totals.nbetzahlartsonst, 2, "31.00"},
        {run->totals.nzahlartsonstgs, run->totals.nbetzahlartsonstgs, 0, "0"},
    };
    for (int i = 0; i < int(std::size(want)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].count, want[i].wantCount);
        EXPECT_EQ(want[i].sum, eur(want[i].wantSum));
    }
}

TEST_F(RunChecks, AWrongBicIsMendedOnlyWhenTheStoredAccountGivesTheSameIban)
{
    bankDirectory();
    exec("INSERT INTO main.adressen (adrnr, name, bic, iban, mnr) VALUES (7, 'Huber', 'INGDDEFFXXX', "
         "'DE89370400440532013000', 5)");
    // The payer stands in all three slots of the cursor's rows.
    row({{"belegnr", n(1)}, {"kindnr", n(1)}, {"bznr", n(7)}, {"bzbic", t("INGDDEFFXXX")}});
    // Payer 8 holds the main slot of this row with the same wrong BIC, to show that a repair goes
    // by the payer's number and not by the BIC.
    row({{"belegnr", n(2)},
         {"kindnr", n(2)},
         {"abznr", n(7)},
         {"abzbic", t("INGDDEFFXXX")},
         {"wbznr", n(7)},
         {"wbzbic", t("INGDDEFFXXX")},
         {"bznr", n(8)},
         {"bzbic", t("INGDDEFFXXX")}});

    // Missing data block, each once.
    EXPECT_EQ(
        run->validatesepabankverbindung(QString(), QStringLiteral(" "), QStringLiteral("Anna Huber"),
                                        QStringLiteral("Eva Huber"), QString(), QString(), 7),
        QStringLiteral("BIC fehlt (Kind: Anna Huber  BZ: Eva Huber)<br>IBAN fehlt (Kind: Anna Huber  BZ: Eva "
                       "Huber)"));
    // One for the BIC and one for the IBAN; an IBAN of blanks counts as missing.
    EXPECT_EQ(run->nerrorcount, 2);

    // The message shows the IBAN in groups of four, although the call passes it without blanks.
    const QString invalid = QStringLiteral(
        "IBAN oder BIC ungültig: DE89 3704 0044 0532 0130 00/INGDDEFFXXX' (Kind: Anna Huber  BZ: Eva Huber)");
    // In all five cases one condition for the repair is not met: no address number, an account
    // number that gives another IBAN, no bank code, an account number off by one, and an address
    // number that is not stored. The BIC then stays wrong and the pair is reported.
    const struct
    {
        const char *blz, *konto;
        qint64 adrnr;
    } noFix[] = {{"37040044", "532013000", 0},
                 {"37040044", "5", 7},
                 {"", "532013000", 7},
                 {"37040044", "532013001", 7},
                 {"37040044", "532013000", 99}}; // another IBAN; an address that is not there
    for (const auto &c : noFix) {
        SCOPED_TRACE(c.konto);
        run->nerrorcount = 0;
        EXPECT_EQ(run->validatesepabankverbindung(QStringLiteral("INGDDEFFXXX"), kIban,
                                                  QStringLiteral("Anna Huber"), QStringLiteral("Eva Huber"),
                                                  QString::fromLatin1(c.blz), QString::fromLatin1(c.konto),
                                                  c.adrnr),
                  invalid);
        EXPECT_EQ(run->nerrorcount, 1);
    }
    // None of the refused cases may leave an entry in the list of corrections.
    EXPECT_TRUE(run->cbickorrekturen.isEmpty());

    run->nerrorcount = 0;
    // The bank code and account number now give exactly kIban and address 7 exists, so the BIC can
    // be replaced. The blanks around the old BIC do no harm and do not appear in the correction's
    // text.
    EXPECT_EQ(run->validatesepabankverbindung(QStringLiteral(" INGDDEFFXXX "), kIban,
                                              QStringLiteral("Anna Huber"), QStringLiteral("Eva Huber"),
                                              QStringLiteral("37040044"), QStringLiteral("532013000"), 7),
              QString());
    // A mended BIC is noted as a correction and does not count as an error, so it does not block.
    EXPECT_EQ(run->nerrorcount, 0);
    EXPECT_EQ(run->cbickorrekturen, QStringLiteral("Eva Huber [bisher: INGDDEFFXXX -> neu: COBADEFFXXX]"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bic FROM main.adressen WHERE adrnr = 7")),
              QStringList{"COBADEFFXXX"});
    // Payer 7 is corrected in the main slot of the first row and in the second and third slots of
    // the second row. Payer 8's main slot there keeps its old BIC.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzbic, abzbic, wbzbic FROM temp.curbab ORDER BY rowid")),
              (QStringList{"COBADEFFXXX||", "INGDDEFFXXX|COBADEFFXXX|COBADEFFXXX"}));

    // A correct pair passes without a word.
    EXPECT_EQ(run->validatesepabankverbindung(QStringLiteral("COBADEFFXXX"), kIban,
                                              QStringLiteral("Anna Huber"), QStringLiteral("Eva Huber"),
                                              QString(), QString(), 7),
              QString());
    // Bank code and account number were empty in this call: they are needed for a repair, not for
    // a pair that already fits.
    EXPECT_EQ(run->nerrorcount, 0);
}

TEST_F(RunChecks, AMissingMandateIsTakenFromThePayersValidOneElseItBlocks)
{
    // Payer 7 has two valid mandates, and 31, which starts a year later than 30, is the one
    // expected. Payer 8 has just one, marked as not valid, so there is nothing to take over for
    // that payer.
    exec("INSERT INTO main.smandat (smnr, adrnr, kindnr, gueltig, gueltigab, letztels, referenz, art, mnr) "
         "VALUES "
         "(31, 7, 1, 1, '2024-09-01', '2025-11-01', 'M-2024-00017', 'W', 5), "
         "(30, 7, 1, 1, '2023-09-01', '', 'ALT', 'E', 5), (32, 8, 1, 0, '2024-09-01', '', 'UNG', 'E', 5)");
    // Child 1 with payer 7 as main payer of two vouchers and as second payer of a third;
    // child 2 has payer 7 too and keeps its own columns.
    row({{"belegnr", n(1)}, {"kindnr", n(1)}, {"bznr", n(7)}, {"bzmdaktiv", Value(true)}});
    // Starts with bzmdaktiv false, unlike the row before, to show that taking over a mandate
    // leaves this column as it was.
    row({{"belegnr", n(2)}, {"kindnr", n(1)}, {"bznr", n(7)}, {"bzmdaktiv", Value(false)}});
    row({{"belegnr", n(3)}, {"kindnr", n(1)}, {"abznr", n(7)}});
    row({{"belegnr", n(4)}, {"kindnr", n(2)}, {"bznr", n(7)}});
    const QString child = QStringLiteral("Anna"), payer = QStringLiteral("Eva Huber");

    // The mandate number is 0 and the reference empty, which makes the check look for a mandate of
    // this child and payer. The valid flag passed as true does not stand in for one.
    EXPECT_EQ(run->validatesepamandat(1, 7, QStringLiteral("B"), 0, QString(), true, QDate(), QDate(),
                                      QString(), child, payer, 2024),
              QString());
    EXPECT_EQ(run->nerrorcount, 0);
    // Rows 1 and 2 get all the mandate's columns. Row 3 has payer 7 in another slot, so its main
    // slot stays empty, and row 4 belongs to another child.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bzsmnr, bzmdref, bzmdseit, bzmdls, bzmdart, bzmdaktiv FROM temp.curbab "
                            "ORDER BY rowid")),
        (QStringList{"31|M-2024-00017|2024-09-01|2025-11-01|W|1", "31|M-2024-00017|2024-09-01|2025-11-01|W|0",
                     "0|||||0", "0|||||0"}));

    // Number, reference, validity and kind must all be there: mandate 31 without a reference or
    // without a kind is invalid. With the test at 3 the debtor number must stand in the reference
    // as a number of its own. 2024 is found in M-2024-00017 but not across the hyphen in M-0202-4,
    // and 17 is not found in 00017. With the test at 0 the reference is not compared.
    const struct
    {
        qint64 adrnr, smnr;
        const char *ref;
        bool valid;
        QDate from;
        const char *art;
        int test;
        qint64 fadnr;
        const char *message; // empty: none
    } cases[] = {
        {8, 0, "", true, QDate(), "", 0, 0, "Kein SEPA-Mandat vorhanden (Kind: Anna  BZ: Eva Huber)"},
        {8, 32, "UNG", false, QDate(2024, 9, 1), "E", 0, 0,
         "Kein SEPA-Mandat vorhanden (Kind: Anna  BZ: Eva Huber)"},
        {7, 31, "", true, QDate(2024, 9, 1), "W", 0, 0, "Ungültiges SEPA-Mandat (Kind: Anna  BZ: Eva Huber)"},
        {7, 31, "M-2024-00017", true, QDate(2024, 9, 1), "", 0, 0,
         "Ungültiges SEPA-Mandat (Kind: Anna  BZ: Eva Huber)"},
        {7, 31, "M-2024-00017", true, QDate(2024, 9, 1), "W", 3, 2024, ""},
        {7, 31, "M-0202-4", true, QDate(2024, 9, 1), "W", 3, 2024,
         "Die Debitorennummer 2024 ist nicht in der Mandantsreferenz M-0202-4 (Kind: Anna  BZ: Eva Huber)"},
        {7, 31, "M-0202-4", true, QDate(2024, 9, 1), "W", 0, 2024, ""},
        // The reference taken over is the one tested.
        {7, 0, "", false, QDate(), "", 3, 2024, ""},
        {7, 0, "", false, QDate(), "", 3, 17,
         "Die Debitorennummer 17 ist nicht in der Mandantsreferenz M-2024-00017 "
         "(Kind: Anna  BZ: Eva Huber)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " " + c.message);
        // Reset for each case, so that the count below is exactly 0 or 1.
        run->nerrorcount = 0;
        run->ntestdebitorennrinreferenz = c.test;
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(run->validatesepamandat(1, c.adrnr, QStringLiteral("B"), c.smnr, QString::fromLatin1(c.ref),
                                          c.valid, c.from, QDate(), QString::fromLatin1(c.art), child, payer,
                                          c.fadnr),
                  message);
        // Text and counter go together: a message without a count would not block, and a count
        // without a message would block without a reason given.
        EXPECT_EQ(run->nerrorcount, message.isEmpty() ? 0 : 1);
    }
}

TEST_F(RunChecks, TheRunFillsInTheMandatesOfDirectDebitPayersOnly)
{
    // All three payers have a valid mandate, so a slot left empty below can be explained by the
    // pay kind alone.
    exec("INSERT INTO main.smandat (smnr, adrnr, kindnr, gueltig, gueltigab, referenz, art, mnr) VALUES "
         "(41, 7, 1, 1, '2024-09-01', 'R7', 'W', 5), (42, 8, 1, 1, '2024-09-01', 'R8', 'W', 5), "
         "(43, 9, 1, 1, '2024-09-01', 'R9', 'W', 5)");
    row({{"belegnr", n(1)},
         {"bsetnr", n(1)},
         {"kindnr", n(1)},
         {"kindname", t("Anna")},
         {"bznr", n(7)},
         {"bzzahlart", t("L")},
         {"abznr", n(8)},
         {"abzzahlart", t("Ü")},
         {"wbznr", n(9)},
         {"wbzzahlart", t("L")}});
    // A second position of the same voucher with the same payers: the mandate has to reach this
    // row too, not just the first one of the voucher.
    row({{"belegnr", n(1)},
         {"bsetnr", n(2)},
         {"kindnr", n(1)},
         {"kindname", t("Anna")},
         {"bznr", n(7)},
         {"bzzahlart", t("L")},
         {"abznr", n(8)},
         {"abzzahlart", t("Ü")},
         {"wbznr", n(9)},
         {"wbzzahlart", t("L")}});
    run->setsepamandate();
    // Payer 8 pays by "Ü", so abzsmnr stays 0 in both rows although mandate 42 exists.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT bzsmnr, bzmdref, abzsmnr, wbzsmnr, wbzmdref FROM temp.curbab ORDER BY rowid")),
              (QStringList{"41|R7|0|43|R9", "41|R7|0|43|R9"}));
}

TEST_F(RunChecks, AnAgreementWithoutMainPayerTakesTheGuardianWhoPays)
{
    exec("INSERT INTO main.adressen (adrnr, name, vorname, fname, anrede, strasse, plz, wohnort, email, "
         "email2, "
         "kontonr, blz, iban, bic, extadrnr, mnr) VALUES (7, 'Huber', 'Eva', 'Huber, Eva', 'Frau', 'Weg 1', "
         "'86150', "
         "'Augsburg', 'eva@example.org', 'e2@example.org', '1234', '70150000', 'DE0', 'BIC0', 555, 5), "
         "(8, 'Huber', 'Max', 'Huber, Max', 'Herr', '', '', '', '', '', '', '', '', '', 0, 5)");
    // The guardian who does not pay comes first by lfdnr, so taking the first one would give
    // address 8. The flag beitrzahl decides and leads to address 7.
    exec("INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr, beitrzahl, mnr) VALUES (1, 1, 1, 8, 0, 5), "
         "(2, 2, 1, 7, 1, 5)");
    // Record 50 is the agreement and 51 the month's voucher; the voucher points to its agreement
    // through bvnr.
    exec("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, mnr) VALUES (50, 1, 'V', 0, 5), (51, 1, 'B', 0, "
         "5)");

    using S = SatzCol;
    BeitragsSatz voucher;
    voucher.set(S::kindnr, n(1));
    voucher.set(S::btyp, t("B"));
    voucher.set(S::bgnr, n(51));
    voucher.set(S::bvnr, n(50));
    // Differs from the IBAN stored with address 7, so that an overwrite by the repair would show.
    voucher.set(S::iban, t("DE02120300000000202051"));
    voucher.set(S::bic, t("BYLADEM1001"));
    // Names the address column the e-mail is taken from; address 7 has different values in email
    // and email2, so the choice can be seen.
    run->cbeitragsemailfeld = QStringLiteral("email2");
    EXPECT_TRUE(run->repairbeitragszahler(voucher));
    EXPECT_EQ(voucher.num(S::adrnr), 7);
    EXPECT_EQ(voucher.num(S::bznr), 7);
    EXPECT_EQ(voucher.text(S::bzname), QStringLiteral("Huber, Eva"));
    EXPECT_EQ(voucher.text(S::bznname), QStringLiteral("Huber"));
    EXPECT_EQ(voucher.text(S::vorname), QStringLiteral("Eva"));
    EXPECT_EQ(voucher.text(S::email), QStringLiteral("e2@example.org"));
    EXPECT_EQ(voucher.text(S::wohnort), QStringLiteral("Augsburg"));
    // Comes from the address's extadrnr, the number that setexternbzdebitornr later works with.
    EXPECT_EQ(voucher.num(S::afadnr), 555);
    // The account's IBAN and BIC stay the voucher's.
    EXPECT_EQ(voucher.text(S::iban), QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(voucher.text(S::bic), QStringLiteral("BYLADEM1001"));
    // The voucher's agreement gets the payer; the voucher itself is written with the run.
    EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bznr FROM main.bbeleg ORDER BY bgnr")),
              (QStringList{"50|7", "51|0"}));

    // Without a guardian who pays nothing changes.
    BeitragsSatz other;
    // Child 2 has no guardian on record. The call still returns true, so the result does not tell
    // whether a payer was found; the unchanged bznr and the null adrnr do.
    other.set(S::kindnr, n(2));
    other.set(S::btyp, t("V"));
    other.set(S::bgnr, n(60));
    other.set(S::bznr, n(3));
    EXPECT_TRUE(run->repairbeitragszahler(other));
    EXPECT_EQ(other.num(S::bznr), 3);
    EXPECT_TRUE(other.value(S::adrnr).isNull());
}

TEST_F(RunChecks, ExternalPayersTakeTheirExternalNumberAsDebtorNumber)
{
    using S = SatzCol;
    BeitragsSatz r;
    // A slot takes the external number when its payer is external and that number is not 0. The
    // first slot goes from 1 to 900, the second keeps 2 because its payer is not external, and the
    // third keeps 3 because its number is 0.
    const struct
    {
        S ext, number, fadnr;
        bool external;
        qint64 external_, fadnr_, want;
    } slots[] = {
        {S::bzext, S::afadnr, S::bzfadnr, true, 900, 1, 900},
        {S::abzext, S::abzafadnr, S::abzfadnr, false, 901, 2, 2},
        {S::wbzext, S::wbzafadnr, S::wbzfadnr, true, 0, 3, 3},
    };
    // All three slots are filled in one record before the single call, so a mix-up between their
    // columns would show.
    for (const auto &s : slots) {
        r.set(s.ext, Value(s.external));
        r.set(s.number, n(s.external_));
        r.set(s.fadnr, n(s.fadnr_));
    }
    // The voucher object gets a blank record with the old number 1, so that the change made
    // through it can be told apart.
    run->oBBeleg->blankdataset();
    run->oBBeleg->ds.set(QStringLiteral("bzfadnr"), n(1));
    run->setexternbzdebitornr(r);
    for (const auto &s : slots)
        EXPECT_EQ(r.num(s.fadnr), s.want) << int(s.fadnr);
    // The main payer's number must also reach the voucher object, or it would still hold the old 1
    // while the record says 900.
    EXPECT_EQ(run->oBBeleg->ds.value(QStringLiteral("bzfadnr")).toInt(), 900);
}

} // namespace
} // namespace kita::test
