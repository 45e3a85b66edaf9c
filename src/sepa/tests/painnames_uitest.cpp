// A direct-debit run over payers of every alphabet and an end-to-end pattern with
// characters no bank takes: the file validates, the names reach it transliterated, and
// the one payer whose name has no form in the banks' character set is named in the run's
// messages with the letters, while that payment stays open for the next run.

#include "sepa/xsepa.h"
#include "support/painschema.h"
#include "support/sepafixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::readPain;
using test::validatePain;

const QString kDkb = QStringLiteral("BYLADEM1001");

// Sets up seven payers, each with a mandate and one open payment; the parameter is the pain
// version the run writes.
class PainNamesRun : public test::SepaFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 30)));
        const char *const names[] = {"Şahin, Çağla", "Zoë Brontë", "Łukasz Żółć",         "Søren Ærø",
                                     "Иван Петров",  "王小明",     "Γιώργος Παπαδόπουλος"};
        int n = 0;
        for (const char *name : names) {
            // All payers share one account, so the name is what decides whether a payment can be
            // written.
            const QString iban = QStringLiteral("DE38120300000000001001");
            const qint64 adr = payer(QString::fromUtf8(name), iban, kDkb);
            // The last collection on 12 November is the value the test looks for again on the
            // mandate of the refused payment.
            const qint64 m = mandate(adr, QStringLiteral("REF-%1").arg(++n), QStringLiteral("W"), iban, kDkb,
                                     QDate(2025, 11, 12));
            xsepalastschrift ls;
            ls.nbanknr = 1;
            ls.setfaellig(QDate(2025, 12, 1));
            // The pattern has an umlaut and signs that may not stand in an id; every payment gets
            // the same one.
            ls.cendtoendid = QStringLiteral("Müller&Co <8>");
            // The remittance text takes the part of the name before the comma, "Şahin" from
            // "Şahin, Çağla". For the Chinese name it therefore holds the same letters without a
            // form as the name itself.
            ASSERT_TRUE(
                ls.addlastschrift(kDkb, iban, QString(), QString::fromUtf8(name), Money::fromWhole(10),
                                  QStringLiteral("Beitrag ") + QString::fromUtf8(name).section(u',', 0, 0) +
                                      QStringLiteral(" [MMJJ]"),
                                  m));
        }
    }
};

TEST_P(PainNamesRun, TheFileValidatesAndTheOnePayerWithoutTransliterationIsNamedAndStaysOpen)
{
    xsepa s;
    // The run takes versions such as "3.0" and "3.7", not the "3" and "4" that the file functions
    // are given as XmlFormat.
    s.cpainversion = QString::fromLatin1(GetParam());
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89370400440532013000");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("Kita Zoë & Søren");
    s.czahlart = QStringLiteral("L");
    // The payments were due on 1 December, so a run for the 10th picks them all up.
    s.dfaellig = QDate(2025, 12, 10);
    s.csepapath = out;
    s.leinzeldateien = false;
    ASSERT_TRUE(s.getfaelligezahlungen());
    // The expectation has to stand before the run starts, because the message comes up while the
    // run writes its payments.
    prompter.expectMessage(
        QStringLiteral("Der Name enthält Zeichen, die sich nicht in den SEPA-Zeichensatz "
                       "übertragen lassen.\r\rZahlung von '王小明' konnte nicht ausgegeben "
                       "werden!\rNicht übertragbare Zeichen: 王小明"));
    s.dosepa();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Seven payments were due and one was refused, so six are counted.
    ASSERT_EQ(s.nsepaanzahl, 6);

    // Without single files the run is expected to write one file, so the list of file names can be
    // used as one name.
    const QString file = QDir(out).filePath(s.csepadateien);
    const bool v30 = QString::fromLatin1(GetParam()) == u"3.0";
    EXPECT_EQ(validatePain(file, v30 ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08")),
              QString());
    const test::PainDoc d = readPain(file);
    QStringList names, ids;
    // Gathers the payments over all batches; sorting the names afterwards keeps the comparison
    // free of the order in the file.
    for (const auto &b : d.batches)
        for (const auto &tx : b.txs)
            names << tx.name, ids << tx.e2eId;
    names.sort();
    EXPECT_EQ(names, QStringList({"Giorgos Papadopoulos", "Ivan Petrov", "Lukasz Zolc", "Sahin, Cagla",
                                  "Soren AEro", "Zoe Bronte"}));
    // Six equal ids shrink to one entry, which shows that every payment got the same cleaned id.
    ids.removeDuplicates();
    EXPECT_EQ(ids, QStringList({"MuellerCo 8"}));
    // The refused row is the sole one still at status 0, under its unchanged name.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, status FROM szahlung WHERE status = 0")), "王小明|0");
    // Its mandate was not collected.
    EXPECT_EQ(rows(QStringLiteral("SELECT m.letztels FROM smandat m JOIN szahlung z ON z.smnr = m.smnr "
                                  "WHERE z.name = '王小明'")),
              "2025-11-12");
}

INSTANTIATE_TEST_SUITE_P(Versions, PainNamesRun, ::testing::Values("3.0", "3.7"));

} // namespace
} // namespace kita
