// The SEPA direct-debit exporter over a determined month of the billing fixture (40
// children, every fourth paying by direct debit, one with a net credit): its payment rows
// match the run's direct-debit figures, a mandate that is not in force or already used up
// gets no row, the rows become pain files that validate against both schema versions with
// the run's control sum, and a second export of the same month is refused once the rows
// went into a file.

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "exports/sepaexport.h"
#include "fees/calcbbelege.h"
#include "fees/feerunexport.h"
#include "fees/tests/billingfixture.h"
#include "sepa/xsepa.h"
#include "support/clientfixture.h"
#include "support/painschema.h"
#include "users/usertables.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SepaExportOfAMonth : public ClientFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    SepaExportOfAMonth()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // Only the system tables the payments read: the engine's own would price the month
        // by empty category tables.
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13'), ('12030000', 'DKB', 'DKB', '10117', 'Berlin', "
                                     "'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt, einrnummer) "
            "VALUES (1, 'K01', 'Kita Sonnenschein', 'Kita Sonnenschein', 'Kita Sonnenschein', "
            "'DE98ZZZ09999999999', 'DIDI-[KINDID5]-[MANDATNR]', '4711')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        installExports();
        // The run reads the fee types when it is made: after the fixture is in.
        runp = std::make_unique<bocalcbbelege>();
        runp->parameters.labrechnungsmodus = true;
        runp->parameters.dfaelligdate = QDate(2025, 4, 1);
        ASSERT_TRUE(runp->getbeitragsdaten(1, BillingFixture::billingDay()));
    }
    void TearDown() override
    {
        unbindBankKit();
        ClientFixture::TearDown();
    }

    // The exporter run over the determination, as the collection assistant runs it.
    std::unique_ptr<bobeitragsexport>
    exportRun(const QString &purpose = QStringLiteral("Kindergartenbeitrag [MMJJ] fuer [KIND]"))
    {
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESEPA"));
        EXPECT_TRUE(e);
        if (!e)
            return e;
        auto &ls = dynamic_cast<LastschriftExport &>(*e);
        e->ocalcbeitrag = runp.get();
        ls.nbanknr = 1;
        ls.dfaellig = QDate(2025, 4, 1);
        ls.cverwzw1 = purpose;
        e->createexportfile();
        e->ocalcbeitrag = nullptr;
        return e;
    }
    std::string rows(const QString &sql) { return queryRows(db(), sql).join(u'\n').toStdString(); }
    // The run's open rows go into a SEPA file.
    int collect()
    {
        const QString out = dir.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        xsepa s;
        s.cpainversion = QStringLiteral("3.7");
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 4, 1);
        s.csepapath = out;
        if (!s.getfaelligezahlungen())
            return 0;
        s.dosepa();
        return s.nsepaanzahl;
    }

    BillingFixture fixture;
    std::unique_ptr<bocalcbbelege> runp;
};

TEST_F(SepaExportOfAMonth, WritesOnePaymentRowPerDirectDebitPayerWithTheRunsSums)
{
    ASSERT_GT(runp->totals.nzahlartls, 5);
    ASSERT_EQ(runp->totals.nzahlartgs, 1); // child 13's refund outweighs the month
    std::unique_ptr<bobeitragsexport> e = exportRun();
    auto &ls = dynamic_cast<LastschriftExport &>(*e);
    EXPECT_EQ(ls.nlscount, runp->totals.nzahlartls);
    EXPECT_EQ(ls.ngscount, runp->totals.nzahlartgs);
    EXPECT_TRUE(ls.amandatfehler.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(betrag) FROM szahlung WHERE zahlart = 'L'")),
              QString::number(runp->totals.nzahlartls).toStdString() + '|' +
                  std::to_string(runp->totals.nbetzahlartls.units()));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(betrag) FROM szahlung WHERE zahlart = 'U'")),
              "1|" + std::to_string(runp->totals.nbetzahlartgs.abs().units()));
    // Child 1: the default end-to-end id and the purpose with the month and the child.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT e2eid, verwzw, laufid, smnr, banknr, faellig, status FROM szahlung "
                            "WHERE smnr = 201")),
        "K1001-1 03-2025 KG|Kindergartenbeitrag 03-2025 fuer Kind01 Anna|0000012503|201|1|2025-04-01|0");
    // Only direct-debit payers get rows.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE iban = '' OR smnr = 0 AND zahlart = 'L'")),
        "0");
}

TEST_F(SepaExportOfAMonth, DateInThePurposeIsTheRunsDueDate)
{
    // Made on 20 March, due on 1 April: the assistant's menu names "[DATE]" the due date.
    exportRun(QStringLiteral("Beitrag [MMJJ] faellig am [DATE] fuer [KIND]"));
    EXPECT_EQ(rows(QStringLiteral("SELECT verwzw, faellig FROM szahlung WHERE smnr = 201")),
              "Beitrag 03-2025 faellig am 01.04.2025 fuer Kind01 Anna|2025-04-01");
}

TEST_F(SepaExportOfAMonth, LeavesOutDebitsOnMandatesNotInForceOrUsedUp)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0 WHERE smnr = 201")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE smandat SET art = '1', letztels = '2025-02-03' WHERE smnr = 205")));
    // A one-off mandate not yet collected still carries its debit.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET art = '1' WHERE smnr = 209")));
    std::unique_ptr<bobeitragsexport> e = exportRun();
    auto &ls = dynamic_cast<LastschriftExport &>(*e);
    EXPECT_EQ(ls.nlscount, runp->totals.nzahlartls - 2);
    EXPECT_EQ(ls.amandatfehler.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE smnr IN (201, 205)")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE smnr = 209")), "1");
}

TEST_P(SepaExportOfAMonth, TheRowsBecomeValidPainFilesOfTheRunsSumAndCannotBeExportedTwice)
{
    const bool v30 = QString::fromLatin1(GetParam()) == u"3.0";
    exportRun();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat WHERE coalesce(letztels, '') <> ''")), "0");
    const QString out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    xsepa s;
    s.cpainversion = QString::fromLatin1(GetParam());
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
    s.czahlart = QStringLiteral("L");
    s.dfaellig = QDate(2025, 4, 1);
    s.csepapath = out;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, runp->totals.nzahlartls);
    EXPECT_EQ(s.nsepabetrag, runp->totals.nbetzahlartls);
    ASSERT_FALSE(s.csepadateien.isEmpty());
    for (const QString &f : s.csepadateien.split(QStringLiteral(", ")))
        EXPECT_EQ(validatePain(QDir(out).filePath(f),
                               v30 ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08")),
                  QString())
            << f.toStdString();
    // The mandates of the debits written are advanced with the file, and only those.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat WHERE coalesce(letztels, '') <> ''")),
              QString::number(runp->totals.nzahlartls).toStdString());

    prompter.expectQuestion(QStringLiteral("bereits Lastschriften erzeugt und weiterverarbeitet"), false);
    std::unique_ptr<bobeitragsexport> again = exportRun();
    EXPECT_EQ(dynamic_cast<LastschriftExport &>(*again).nlscount, 0);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE status = 0 AND zahlart = 'L'")), "0");
}

// The run billed and its debits sent; one payer's debit was left out because the mandate
// was not in force. The export repeated from the list of runs writes that debit only:
// the others have their rows, in a file already or still open.
TEST_F(SepaExportOfAMonth, ARepeatedExportWritesOnlyTheDebitsThatHaveNoPaymentRow)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0 WHERE smnr = 201")));
    ASSERT_TRUE(runp->writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    const qint64 run = runp->nblaufnr;
    ASSERT_GT(run, 1);
    {
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESEPA"));
        auto &ls = dynamic_cast<LastschriftExport &>(*e);
        e->ocalcbeitrag = runp.get();
        e->nblaufnr = run;
        ls.nbanknr = 1;
        ls.dfaellig = QDate(2025, 4, 1);
        e->createexportfile();
        e->ocalcbeitrag = nullptr;
        ASSERT_EQ(ls.nlscount, runp->totals.nzahlartls - 1);
    }
    EXPECT_EQ(collect(), runp->totals.nzahlartls - 1);
    // One debit is open again, as an export cut off would leave it.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 0, sepanr = 0 WHERE smnr = 205")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 1 WHERE smnr = 201")));

    appContext().setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SEPA")));
    const QString out = dir.path() + QStringLiteral("/reexport");
    QDir().mkpath(out);
    for (int again = 0; again < 2; ++again) {
        // Open rows of the run, which stays billed, are kept whatever the answer.
        prompter.expectQuestion(
            QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht "
                           "werden?"),
            true);
        prompter.expectQuestion(QStringLiteral("bereits Lastschriften erzeugt und weiterverarbeitet"), true);
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        repeatLaufAbrechnung(QString::number(run), false, out);
        EXPECT_TRUE(prompter.pending().isEmpty()) << again;
        EXPECT_EQ(
            rows(QStringLiteral("SELECT count(*), count(DISTINCT smnr), sum(status) FROM szahlung WHERE "
                                "zahlart = 'L'")),
            QString::number(runp->totals.nzahlartls).toStdString() + '|' +
                QString::number(runp->totals.nzahlartls).toStdString() + '|' +
                QString::number(runp->totals.nzahlartls - 2).toStdString())
            << again;
        // Made again for the house bank and due date of the run's debits.
        EXPECT_EQ(rows(QStringLiteral("SELECT blnr, banknr, faellig, verwzw FROM szahlung WHERE smnr = 201")),
                  std::to_string(run) + "|1|2025-04-01|Kindergartenbeitrag 03-2025 fuer Kind01 Anna");
    }
    appContext().setOption(QStringLiteral("beitragsverfahren"), Value());
}

INSTANTIATE_TEST_SUITE_P(PainVersions, SepaExportOfAMonth, ::testing::Values("3.0", "3.7"));

} // namespace
} // namespace kita::test
