// The finance system's mandate lists as they arrive: each layout's rows are matched to the
// payers of the client, the protocol counts what was created, updated, present and left
// over, and a second run over the same list changes nothing; a run that cannot be stored
// leaves everything as it was.

#include "imports/mandateimport.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "sepa/tests/support/sepafixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// What a run counted and wrote into its protocol.
struct Result
{
    int ndone = 0, ndonenew = 0, ndoneupd = 0, ndoneexst = 0, nfailed = 0;
    QStringList lines;
};

class MandateImportTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path());
        prompter.allowMessages();
        anna = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                     QStringLiteral("BYLADEM1001"));
        bernd = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                      QStringLiteral("BYLADEM1001"));
        carl = payer(QStringLiteral("Carl Cramer"), QStringLiteral("DE81120300000000001003"),
                     QStringLiteral("BYLADEM1001"));
        // An account the bank kit refuses: the mandate cannot be made.
        otto = payer(QStringLiteral("Otto Ohne"), QStringLiteral("DE00120300000000001009"), QString());
        for (int k = 1; k <= 5; ++k)
            child(k);
        // Anna pays for two children, the others for one each.
        agreement(1, 1, anna, 500);
        agreement(2, 2, anna, 500);
        agreement(3, 3, bernd, 600);
        agreement(4, 4, carl, 0);
        agreement(5, 5, otto, 0);
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET extadrnr = 500 WHERE adrnr = ?"), {anna}));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET extadrnr = 600 WHERE adrnr = ?"), {bernd}));
        mandate(anna, QStringLiteral("OLD-A"), QStringLiteral("E"), QStringLiteral("DE38120300000000001001"),
                QStringLiteral("BYLADEM1001"));
        mandate(carl, QStringLiteral("K-CARL"), QStringLiteral("E"), QStringLiteral("DE81120300000000001003"),
                QStringLiteral("BYLADEM1001"));
    }
    void child(qint64 nr)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, "
                                     "mnr) VALUES (?, ?, ?, 'Kim', '+', ?, 1)"),
                      {nr, nr + 10, QStringLiteral("Kind%1").arg(nr), QDate(2024, 9, 1)}));
    }
    void agreement(qint64 bgnr, qint64 kindnr, qint64 bz, qint64 fad)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, "
                                             "bzzahlart, bzsmnr, bzfadnr, abznr, wbznr, mnr) VALUES (?, ?, "
                                             "'V', ?, ?, 'L', 0, ?, 0, 0, 1)"),
                              {bgnr, kindnr, QDate(2025, 9, 1), bz, fad}));
    }
    // Runs the import over the file as the form hands it over.
    Result run(const QString &file, bool withIban = false)
    {
        importSepaMandat imp;
        imp.cimpfile = file;
        imp.limportwithiban = withIban;
        imp.dgueltigab = QDate(2025, 12, 1);
        prompter.expectProtocol(QStringLiteral("impsmand.htm"));
        EXPECT_TRUE(imp.import());
        return {imp.ndone, imp.ndonenew, imp.ndoneupd, imp.ndoneexst, imp.nfailed, imp.lines};
    }
    std::string log(const Result &imp) const { return imp.lines.join(u'\n').toStdString(); }
    std::string mandates()
    {
        return rows(QStringLiteral("SELECT adrnr, kindnr, referenz, gueltigab FROM smandat WHERE gueltig "
                                   "ORDER BY adrnr, kindnr, smnr"));
    }
    qint64 anna = 0, bernd = 0, carl = 0, otto = 0;
};

TEST_F(MandateImportTest, KorvaListUpdatesCreatesAndNamesWhatItCouldNotDo)
{
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("KORVA"));
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    const QString us = QStringLiteral("DE98ZZZ09999999999");
    // IBAN in column 7: the IBAN, signature and end dates sit one column to the right.
    writeSheet(
        file,
        {{"Mandatsreferenz", "", "Gläubiger", "FAD", "", "", "IBAN", "", "", "Unterschrift", "", "Ende"},
         {"K-ANNA", "", us, "501", "", "", "DE38120300000000001001", "", "", "01.10.2025", "", ""},
         {"K-BERND", "", us, "600", "", "", "DE11120300000000001002", "", "", "02.10.2025", "", ""},
         {"K-CARL", "", us, "0", "", "", "DE81120300000000001003", "", "", "03.10.2025", "", ""},
         {"K-OTTO", "", us, "0", "", "", "DE00120300000000001009", "", "", "04.10.2025", "", ""},
         {"K-NIEMAND", "", us, "0", "", "", "DE54120300000000001004", "", "", "05.10.2025", "", ""},
         // Not taken: another creditor, signed before 2000, ended today.
         {"K-FREMD", "", "DE11ZZZ00000000001", "0", "", "", "DE27120300000000001005", "", "", "01.10.2025",
          "", ""},
         {"K-ALT", "", us, "0", "", "", "DE27120300000000001005", "", "", "31.12.1999", "", ""},
         {"K-ENDE", "", us, "0", "", "", "DE27120300000000001005", "", "", "01.10.2025", "", "10.12.2025"}});
    const Result first = run(file);
    EXPECT_EQ(first.ndone, 5);
    EXPECT_EQ(first.ndoneupd, 1);
    EXPECT_EQ(first.ndonenew, 1);
    EXPECT_EQ(first.ndoneexst, 1);
    EXPECT_EQ(first.nfailed, 1);
    const std::string p = log(first);
    EXPECT_NE(p.find("Abweichende FAD-NR '500' und '501' (Import) bei Anna Becker"), std::string::npos) << p;
    EXPECT_NE(p.find("Otto Ohne: "), std::string::npos) << p;
    EXPECT_NE(p.find("5 Mandatssätze eingelesen\n1 Mandate neu angelegt\n1 Mandatsreferenzen aktualisiert\n"
                     "1 Mandate bereits vorhanden\n2 Mandate konnten nicht zugeordnet werden"),
              std::string::npos)
        << p;
    const std::string after = mandates();
    EXPECT_EQ(after, "1|0|K-ANNA|2025-10-01\n2|3|K-BERND|2025-10-02\n3|0|K-CARL|2025-09-01");
    EXPECT_EQ(rows(QStringLiteral("SELECT extadrnr FROM adressen ORDER BY adrnr")), "500\n600\n0\n0");
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("5 Mandate eingelesen")));

    // The same list again: everything is present, nothing changes.
    const Result second = run(file);
    EXPECT_EQ(second.ndoneexst, 3);
    EXPECT_EQ(second.ndonenew + second.ndoneupd, 0);
    EXPECT_EQ(mandates(), after);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(MandateImportTest, GenericListMatchesAsTheUserChoseAndPerChildWhenSet)
{
    const QString file = dir.file(QStringLiteral("generic.xlsx"));
    writeSheet(file,
               {{"Mandatsliste"},
                {"Konto", "", "Bank", "IBAN", "Inhaber", "Referenz", "Datum"},
                {"500", "", "DKB", "DE38 1203 0000 0000 0010 01", "Anna Becker", "G-ANNA", "15.10.2025"},
                {"600", "", "DKB", "DE99 9999", "Bernd Acker", "G-BERND", ""}});
    struct Case
    {
        bool withIban, perChild;
        int created, present;
        std::string annas;
    } cases[] = {
        // By IBAN: Anna's row finds her; Bernd's IBAN is nobody's. Her mandate stays as it is.
        {true, false, 0, 1, "1|0|OLD-A|2025-09-01"},
        // By FAD number: Bernd's number finds him and he gets a mandate with his own account.
        {false, false, 1, 1, "1|0|OLD-A|2025-09-01"},
        // Per child: the mandate serves the first child; the second gets one of its own.
        {true, true, 1, 1, "1|1|OLD-A|2025-09-01\n1|2|G-ANNA|2025-10-15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "iban " << c.withIban << " per child " << c.perChild);
        ctx.setOption(QStringLiteral("sepamandatjekind"), c.perChild);
        if (c.perChild) {
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET kindnr = 1 WHERE adrnr = ?"), {anna}));
        }
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM smandat WHERE referenz LIKE 'G-%'")));
        const Result imp = run(file, c.withIban);
        EXPECT_EQ(imp.ndone, 2);
        EXPECT_EQ(imp.ndonenew, c.created) << log(imp);
        EXPECT_EQ(imp.ndoneexst, c.present) << log(imp);
        EXPECT_EQ(imp.ndoneupd, 0);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT adrnr, kindnr, referenz, gueltigab FROM smandat WHERE adrnr = ? "
                                "ORDER BY kindnr"),
                 {anna}),
            c.annas);
    }
    // Bernd's account came from the list, his existing IBAN is not touched by the IBAN run.
    EXPECT_EQ(rows(QStringLiteral("SELECT iban FROM adressen WHERE adrnr = ?"), {bernd}),
              "DE11120300000000001002");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(MandateImportTest, ARunThatCannotBeStoredLeavesEveryRowAsItWasAndTheNextMakesEachMandateOnce)
{
    // Dora pays for no child yet: the list brings her account and her mandate by her FAD
    // number; Bernd's number finds his agreement.
    const qint64 dora = payer(QStringLiteral("Dora Dorn"), QString(), QString());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET extadrnr = 700 WHERE adrnr = ?"), {dora}));
    const QString file = dir.file(QStringLiteral("generic.xlsx"));
    writeSheet(file, {{"Mandatsliste"},
                      {"Konto", "", "Bank", "IBAN", "Inhaber", "Referenz", "Datum"},
                      {"700", "", "DKB", "DE54 1203 0000 0000 0010 04", "Dora Dorn", "G-DORA", "15.10.2025"},
                      {"600", "", "DKB", "DE11120300000000001002", "Bernd Acker", "G-BERND", "16.10.2025"}});
    const std::string before = mandates();
    const auto account = [&] {
        return rows(QStringLiteral("SELECT coalesce(iban, '') || '|' || coalesce(kontoinh, '') FROM adressen "
                                   "WHERE adrnr = ?"),
                    {dora});
    };
    const std::string noAccount = account();

    // The run's commit fails: neither Dora's account nor a mandate of the rows is kept.
    failCommitAfterWriteTo(db(), QStringLiteral("smandat"));
    const Result failed = run(file);
    EXPECT_EQ(failed.ndone, 2);
    EXPECT_EQ(failed.ndonenew, 0) << log(failed);
    EXPECT_NE(log(failed).find("Die Änderungen konnten nicht gespeichert werden"), std::string::npos)
        << log(failed);
    EXPECT_EQ(mandates(), before);
    EXPECT_EQ(account(), noAccount);

    // Stored, the rows make one mandate each; the same list again makes none.
    letCommitsSucceed(db());
    const std::string made = "1|0|OLD-A|2025-09-01\n2|3|G-BERND|2025-10-16\n3|0|K-CARL|2025-09-01\n" +
                             QString::number(dora).toStdString() + "|0|G-DORA|2025-10-15";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const Result r = run(file);
        EXPECT_EQ(r.ndonenew, pass == 0 ? 2 : 0) << log(r);
        EXPECT_EQ(r.ndoneexst, pass == 0 ? 0 : 2) << log(r);
        EXPECT_EQ(mandates(), made);
        EXPECT_EQ(account(), "DE54120300000000001004|Dora Dorn");
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(MandateImportTest, AListOfAnotherLayoutReadsNoRow)
{
    const QString file = dir.file(QStringLiteral("other.xlsx"));
    writeSheet(file, {{"Name", "IBAN"}, {"Anna", "DE38120300000000001001"}});
    for (const char *procedure : {"KORVA", "CIPKOM", "NEWSYSTEMBS", "SEPA"}) {
        SCOPED_TRACE(procedure);
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(procedure));
        const int before = int(prompter.messages().size());
        const Result imp = run(file);
        EXPECT_EQ(imp.ndone, 0);
        ASSERT_EQ(prompter.messages().size(), before + 1);
        EXPECT_TRUE(prompter.messages().last().startsWith(
            QStringLiteral("Es wurde kein korrektes Format für die Mandatsdatei ermittelt!")));
    }
    EXPECT_EQ(mandates(), "1|0|OLD-A|2025-09-01\n3|0|K-CARL|2025-09-01");
}

} // namespace
} // namespace kita::test
