/*
 * Drives whole SEPA payment runs of xsepa against a test database and compares the files, table
 * rows, prompts and prints they leave with exact expectations. A fixture's SetUp stores payers,
 * mandates and payment rows, and prepare fills in the run's bank data. The run is then two calls
 * in fixed order: getfaelligezahlungen reads the due rows and sets the execution date, and dosepa
 * writes the files and updates rows and mandates. Every date rests on a clock fixed at Wednesday
 * 2025-12-10. Prompts are registered with the prompter before the call that raises them, together
 * with the answer a question gets.
 */
#include "data/lock.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "sepa/xsepa.h"
#include "support/initestaccess.h"
#include "support/painschema.h"
#include "support/printcatcher.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::PainDoc;
using test::readPain;
using test::validatePain;

// What counts is whether mandate and payment row carry the same BIC. Equal BICs with different
// IBANs mean a new account at the same bank; different BICs mean a change of bank. The two cases
// end in different sequence types and original-account data.
const QString kDkb = QStringLiteral("BYLADEM1001");
const QString kIng = QStringLiteral("INGDDEFFXXX");

// A client with one payer of every sequence type and two bank changes, a row whose
// mandate is gone and a row not yet due.
class SepaRunTest : public test::SepaFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    // Leaves eight payment rows: six collectable ones adding up to 210.00, one of 5.00 with an
    // unknown mandate and one of 7.00 due in January. The tests rely on the insertion order,
    // because mandates are expected to be numbered 1 to 6 and rows are compared in the order of
    // sznr.
    void SetUp() override
    {
        SepaFixture::SetUp();
        // Sets the width of the follow-up number added to a mandate reference after a bank change:
        // with 2, REF-Umzug becomes REF-Umzug-01.
        ctx.setOption(QStringLiteral("sepamandatfolgenummerlg"), 2);
        // The run day fixes all later dates: rows and archived mandates are stamped 2025-12-10,
        // while the debits are executed two banking days later, on Friday 2025-12-12.
        ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 30)));
        const QDate nov(2025, 11, 12);
        add(QStringLiteral("Anton Einmal"), "10.00", "1", QStringLiteral("DE38120300000000001001"), kDkb);
        add(QStringLiteral("Berta Erst"), "20.00", "E", QStringLiteral("DE11120300000000001002"), kDkb);
        add(QStringLiteral("Carl Wieder"), "30.00", "W", QStringLiteral("DE81120300000000001003"), kDkb, nov);
        add(QStringLiteral("Dora Letzt"), "40.00", "L", QStringLiteral("DE54120300000000001004"), kDkb, nov);
        // A new account at the same bank, and one at another bank.
        add(QStringLiteral("Emil Umzug"), "50.00", "W", QStringLiteral("DE27120300000000001005"), kDkb, nov,
            QStringLiteral("DE97120300000000001006"), kDkb);
        // Iban and bic describe the account on the mandate, rowIban and rowBic the one on the
        // payment row. The difference between the two is what the run has to recognise as a bank
        // change.
        add(QStringLiteral("Frida Wechsel"), "60.00", "W", QStringLiteral("DE29500105170000002001"), kIng,
            nov, QStringLiteral("DE70120300000000001007"), kDkb);
        // No mandate 999 exists, as SetUp creates only six. The row can still be stored and is
        // counted as due; it drops out only when the files are written.
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 10));
        ls.cendtoendid = QStringLiteral("GONE");
        ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE02500105170000002002"), QString(),
                                      QStringLiteral("Gustav Ohnemandat"), Money::fromWhole(5),
                                      QStringLiteral("x"), 999));
        // The same object is used again, so nbanknr stays 1. The mandate is a valid one, which
        // leaves the January due date as the only reason for the run to pass this row over.
        ls.setfaellig(QDate(2026, 1, 10));
        ls.cendtoendid = QStringLiteral("LATER");
        ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE38120300000000001001"), QString(),
                                      QStringLiteral("Anton Einmal"), Money::fromWhole(7),
                                      QStringLiteral("x"), m_mandates.first()));
    }

    // Stores a payer, the mandate and an open payment for one person. The payer and the payment
    // get the row account if one is given, the mandate keeps iban and bic. Without row values both
    // sides agree and no bank change arises. An empty letztels stands for a mandate not collected
    // yet.
    void add(const QString &name, const char *amount, const char *art, const QString &iban,
             const QString &bic, const QDate &letztels = QDate(), const QString &rowIban = QString(),
             const QString &rowBic = QString())
    {
        const qint64 adr = payer(name, rowIban.isEmpty() ? iban : rowIban, rowBic.isEmpty() ? bic : rowBic);
        // The reference is built from the part of the name after the first space, so "Emil Umzug"
        // gets REF-Umzug. The expected mandate rows further down depend on this.
        const qint64 m = mandate(adr, QStringLiteral("REF-") + name.section(u' ', 1),
                                 QString::fromLatin1(art), iban, bic, letztels);
        m_mandates << m;
        xsepalastschrift ls;
        ls.nbanknr = 1;
        // Due nine days before the run, so overdue rows have to be collected as well, not just
        // those due on the day itself.
        ls.setfaellig(QDate(2025, 12, 1));
        ls.cendtoendid = QStringLiteral("K[ADRNR] [MMJJ]");
        ls.addvwzpar(QStringLiteral("[ADRNR]"), QString::number(adr));
        // A failed ASSERT in a helper returns from the helper only, so SetUp would carry on with
        // the next payer. The test body is still skipped, since GoogleTest doesn't run it after a
        // fatal failure in SetUp.
        ASSERT_TRUE(ls.addlastschrift(rowBic.isEmpty() ? bic : rowBic, rowIban.isEmpty() ? iban : rowIban,
                                      QString(), name, *Money::parse(QString::fromLatin1(amount)),
                                      QStringLiteral("Beitrag [MMJJ]"), m));
    }

    // Has to come before getfaelligezahlungen, which needs the bank and the cut-off date dfaellig
    // to select rows. It leaves leinzeldateien to the test, because one file per sequence type or
    // a single file is what the tests vary.
    void prepare(xsepa &s)
    {
        s.cpainversion = QString::fromLatin1(GetParam());
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 12, 10);
        s.csepapath = out;
    }

    // Puts payment rows, mandates, runs and the ids table into one string, so that a test can show
    // with a single comparison that a refused or failed run changed nothing. The letter in the
    // first column keeps the three kinds apart, and sorting by it and the number makes two
    // snapshots comparable.
    std::string state()
    {
        return rows(QStringLiteral(
                   "SELECT 'Z', sznr, status, sepanr, coalesce(lsart, ''), ausfdatum FROM szahlung "
                   "UNION ALL SELECT 'M', smnr, art, gueltig, referenz, letztels || '/' || "
                   "coalesce(vletztels, '') || '/' || iban || '/' || prevsmnr FROM smandat "
                   "UNION ALL SELECT 'S', sepanr, zahlungen, gesbetrag, status, '' FROM sepa "
                   "ORDER BY 1, 2")) +
               '\n' + rows(QStringLiteral("SELECT * FROM ids ORDER BY 1"));
    }

    // Mandate numbers in the order of the add calls, so first() is the one of Anton Einmal.
    QList<qint64> m_mandates;
};

// Checks one complete run from three sides: the totals held by the object, the content of each
// file, and the rows and mandates in the database. The two versions differ in how they treat first
// collections, so the expectations branch on v30.
TEST_P(SepaRunTest, WritesEverySequenceTypeAndAdvancesTheMandatesOfWrittenRows)
{
    const bool v30 = QString::fromLatin1(GetParam()) == u"3.0";
    xsepa s;
    prepare(s);
    s.leinzeldateien = true;
    ASSERT_TRUE(s.getfaelligezahlungen());
    // Six collectable rows and the one with the unknown mandate make 7, and 210 + 5 = 215. The
    // January row is left out here already. Mandates are evidently not checked at this stage, as
    // the count after dosepa is one lower.
    EXPECT_EQ(s.nfaellig, 7);
    EXPECT_EQ(s.ngesamtbetrag, Money::fromWhole(215));
    EXPECT_EQ(s.dausfuehrung, QDate(2025, 12, 12)); // two banking days ahead
    s.dosepa();

    // Fatal on purpose: with another count, the comparisons of files and rows below would only add
    // follow-up failures.
    ASSERT_EQ(s.nsepaanzahl, 6);
    EXPECT_EQ(s.nsepabetrag, Money::fromWhole(210));
    // Under 3.0 there is no file for first collections, because they travel as RCUR in the W file.
    // Under 3.7 they get a file of their own.
    EXPECT_EQ(s.csepadateien, v30 ? QStringLiteral("SEPA-L-1.XML, SEPA-L-W.XML, SEPA-L-L.XML")
                                  : QStringLiteral("SEPA-L-1.XML, SEPA-L-E.XML, SEPA-L-W.XML, SEPA-L-L.XML"));
    const QString message = v30 ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08");
    QStringList seen, ids;
    for (const QString &f : s.csepadateien.split(QStringLiteral(", "))) {
        const QString path = QDir(out).filePath(f);
        EXPECT_EQ(validatePain(path, message), QString()) << f.toStdString();
        const PainDoc d = readPain(path);
        ids << d.msgId;
        for (const auto &b : d.batches) {
            EXPECT_EQ(b.date, QStringLiteral("2025-12-12"));
            QStringList names;
            // A leading "<" marks an original IBAN or BIC reported with the transaction. Without a
            // bank change nothing is added, so an original account sent by mistake shows up in the
            // comparison too.
            for (const auto &tx : b.txs)
                names << tx.name + u' ' + tx.amount +
                             (tx.origIban.isEmpty() ? QString() : QStringLiteral(" <") + tx.origIban) +
                             (tx.origBic.isEmpty() ? QString() : QStringLiteral(" <") + tx.origBic);
            seen << f + u' ' + b.seqTp + u' ' + b.nbOfTxs + u' ' + b.ctrlSum + QStringLiteral(": ") +
                        names.join(QStringLiteral(", "));
        }
    }
    // Under 3.0 the RCUR batch holds 20 + 30 + 50 + 60 = 160, and the payer who changed banks is
    // sent with the old IBAN and BIC. Under 3.7 that payer counts as a first collection without
    // old account data, giving FRST 20 + 60 = 80 and RCUR 30 + 50 = 80. The move within one bank
    // stays RCUR in both and reports the old IBAN alone.
    if (v30)
        EXPECT_EQ(seen,
                  QStringList({"SEPA-L-1.XML OOFF 1 10.00: Anton Einmal 10.00",
                               "SEPA-L-W.XML RCUR 4 160.00: Berta Erst 20.00, Carl Wieder 30.00, Emil Umzug "
                               "50.00 <DE27120300000000001005, Frida Wechsel 60.00 <DE29500105170000002001 "
                               "<INGDDEFFXXX",
                               "SEPA-L-L.XML FNAL 1 40.00: Dora Letzt 40.00"}));
    else
        EXPECT_EQ(seen, QStringList({"SEPA-L-1.XML OOFF 1 10.00: Anton Einmal 10.00",
                                     "SEPA-L-E.XML FRST 2 80.00: Berta Erst 20.00, Frida Wechsel 60.00",
                                     "SEPA-L-W.XML RCUR 2 80.00: Carl Wieder 30.00, Emil Umzug 50.00 "
                                     "<DE27120300000000001005",
                                     "SEPA-L-L.XML FNAL 1 40.00: Dora Letzt 40.00"}));
    // If two files shared a message id, the list would shrink below the number of files, which is
    // 3 or 4.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), v30 ? 3 : 4);

    // Rows: written ones with the run, their type and today; the one without mandate and
    // the one not yet due stay open.
    const QString e = v30 ? QStringLiteral("W") : QStringLiteral("E");
    // ausfdatum on a payment row is the day of the run, 2025-12-10, whereas the same column in
    // sepa holds the execution date, 2025-12-12. The stored lsart follows the sequence type
    // actually sent, so the two first collections are kept as W under 3.0.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, status, sepanr, coalesce(lsart, ''), coalesce(ausfdatum, '') FROM "
                            "szahlung ORDER BY sznr")),
        QStringList({"Anton Einmal|1|1|1|2025-12-10", "Berta Erst|1|1|" + e + "|2025-12-10",
                     "Carl Wieder|1|1|W|2025-12-10", "Dora Letzt|1|1|L|2025-12-10",
                     "Emil Umzug|1|1|W|2025-12-10", "Frida Wechsel|1|1|" + e + "|2025-12-10",
                     "Gustav Ohnemandat|0|0||", "Anton Einmal|0|0||"})
            .join(u'\n')
            .toStdString());
    EXPECT_EQ(rows(QStringLiteral("SELECT sepanr, zahlungen, gesbetrag, status, ausfdatum FROM sepa")),
              QStringList({"1|6|210.0000|lokal|2025-12-12"}).join(u'\n').toStdString());
    // Mandates: one-off and last invalid, first now recurrent, every one collected on the
    // execution date; bank changes with a follow-up reference and an archived copy.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT smnr, art, gueltig, referenz, letztels, coalesce(vletztels, ''), iban, "
                            "prevsmnr, coalesce(gueltigbis, '') FROM smandat ORDER BY smnr")),
        QStringList({"1|1|0|REF-Einmal|2025-12-12||DE38120300000000001001|0|",
                     "2|W|1|REF-Erst|2025-12-12||DE11120300000000001002|0|",
                     "3|W|1|REF-Wieder|2025-12-12|2025-11-12|DE81120300000000001003|0|",
                     "4|L|0|REF-Letzt|2025-12-12|2025-11-12|DE54120300000000001004|0|",
                     "5|W|1|REF-Umzug-01|2025-12-12|2025-11-12|DE97120300000000001006|7|",
                     "6|W|1|REF-Wechsel-01|2025-12-12|2025-11-12|DE70120300000000001007|8|",
                     "7|W|0|REF-Umzug|2025-11-12||DE27120300000000001005|0|2025-12-10",
                     "8|W|0|REF-Wechsel|2025-11-12||DE29500105170000002001|0|2025-12-10"})
            .join(u'\n')
            .toStdString());
}

// With leinzeldateien off, the batches that otherwise fill separate files share one document. Its
// header has to cover them all, hence 6 transactions and 210.00.
TEST_P(SepaRunTest, OneFileHoldsABatchPerSequenceType)
{
    xsepa s;
    prepare(s);
    s.leinzeldateien = false;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    ASSERT_EQ(s.csepadateien, QStringLiteral("SEPA-L.XML"));
    const QString path = QDir(out).filePath(s.csepadateien);
    const bool v30 = QString::fromLatin1(GetParam()) == u"3.0";
    EXPECT_EQ(validatePain(path, v30 ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08")),
              QString());
    const PainDoc d = readPain(path);
    EXPECT_EQ(d.nbOfTxs + u' ' + d.ctrlSum, QStringLiteral("6 210.00"));
    QStringList types;
    for (const auto &b : d.batches)
        types << b.seqTp;
    // The order of the batches is part of the expectation: one-off, first, recurrent, last. Under
    // 3.0 FRST is missing because those debits are in the RCUR batch.
    EXPECT_EQ(types,
              v30 ? QStringList({"OOFF", "RCUR", "FNAL"}) : QStringList({"OOFF", "FRST", "RCUR", "FNAL"}));
}

TEST_P(SepaRunTest, ARunThatCannotWriteItsFilesChangesNothing)
{
    // Taken before anything is read, so that changes made by getfaelligezahlungen would be noticed
    // as well.
    const std::string before = state();
    // The target cannot be written: a folder stands where the file would go.
    ASSERT_TRUE(QDir().mkpath(QDir(out).filePath(QStringLiteral("SEPA-L.XML"))));
    // The folder is taken for an existing file, so the overwrite question comes first. It is
    // answered with yes to let the run go on to the write that fails.
    prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), true);
    xsepa s;
    prepare(s);
    s.leinzeldateien = false;
    ASSERT_TRUE(s.getfaelligezahlungen());
    prompter.expectMessage(QStringLiteral("kann nicht erzeugt werden!"));
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 0);
    // The run number is back at 0 on the object, and the comparison of ids shows that none was
    // used up in the database.
    EXPECT_EQ(s.nsepanr, 0);
    EXPECT_EQ(state(), before);
    // QDir::Files leaves out the blocking folder, so an empty list means that no partial file
    // stayed behind.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());

    // The next run that can write is the first run.
    QDir(out).rmdir(QStringLiteral("SEPA-L.XML"));
    // A new object reads the rows afresh. It gets run number 1 and all six payments, which shows
    // that the failed attempt neither took a number nor marked a row.
    xsepa again;
    prepare(again);
    again.leinzeldateien = false;
    ASSERT_TRUE(again.getfaelligezahlungen());
    again.dosepa();
    EXPECT_EQ(again.nsepanr, 1);
    EXPECT_EQ(again.nsepaanzahl, 6);
}

TEST_P(SepaRunTest, ASecondRunWhileOneHoldsTheLockIsRefused)
{
    xsepa s;
    prepare(s);
    ASSERT_TRUE(s.getfaelligezahlungen());
    xlock other;
    // A second xlock takes the key that dosepa will ask for, in place of another workstation's
    // run. The key is taken from the object itself, so the test doesn't depend on how it is built.
    ASSERT_TRUE(other.set(s.lockkey(), QString(), true));
    const std::string before = state();
    prompter.expectMessage(QStringLiteral("Für diese Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt"));
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 0);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
    other.free(s.lockkey());
    // The same object runs again without another getfaelligezahlungen. A refusal must therefore
    // keep the rows it has read and its settings.
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 6);
}

TEST_P(SepaRunTest, ARunLeftWithNothingToWriteKeepsThePreviousRunsFiles)
{
    xsepa s;
    prepare(s);
    s.leinzeldateien = true;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 6);
    // Sorted by name, so that the list can be compared directly with the one read after the second
    // run.
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());

    // The next run reads the row still due; before it writes, another run took it.
    xsepa again;
    prepare(again);
    again.leinzeldateien = true;
    // Succeeds because of the 5.00 row: its mandate is unknown, so the first run left it open, and
    // it still counts as due.
    ASSERT_TRUE(again.getfaelligezahlungen());
    // Closes both rows still open, the due one and the January one. The snapshot follows this
    // statement, otherwise the change made here would be taken for one made by the run.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1 WHERE status = 0")));
    const std::string before = state();
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    again.dosepa();
    // An empty pending list proves that the announced message was really shown, so the run ended
    // for lack of payments and not for another reason.
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(again.nsepaanzahl, 0);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), files);
    // The run must notice that nothing is left before it touches the output folder. If it moved
    // older files into Archiv first, the previous run's files would be gone with no new ones in
    // their place.
    EXPECT_FALSE(QDir(out).exists(QStringLiteral("Archiv")));
    EXPECT_EQ(state(), before);
}

// Runs each TEST_P of SepaRunTest once per version, including those defined further down, because
// GoogleTest expands the parameters only after all tests are registered. "3.0" leads to
// pain.008.001.02 and "3.7" to pain.008.001.08.
INSTANTIATE_TEST_SUITE_P(Versions, SepaRunTest, ::testing::Values("3.0", "3.7"));

} // namespace
} // namespace kita

namespace kita {
namespace {

// Starts without payment rows, so each test adds just what its date rule needs.
class SepaDateTest : public test::SepaFixture
{
};

TEST_F(SepaDateTest, ExecutionDateRules)
{
    xsepa s;
    s.czahlart = QStringLiteral("L");
    // From a Friday two banking days of lead end on the Tuesday after.
    EXPECT_EQ(s.getminausfuehrungstag(QDate(2025, 12, 5)), QDate(2025, 12, 9));
    // Set by hand because getfaelligezahlungen, which otherwise fills it, isn't called here. The
    // validation compares against this field. Wednesday plus two banking days gives Friday
    // 2025-12-12.
    s.dminausfuehrung = s.getminausfuehrungstag();
    ASSERT_EQ(s.dminausfuehrung, QDate(2025, 12, 12));
    struct Case
    {
        QDate date;
        bool ok;
        // The date the object holds after the check: a date that is too early is replaced by the
        // earliest allowed one, a date too far ahead stays as entered.
        QDate after;
        // Part of the expected message, or nullptr if the date has to pass without a prompt.
        const char *message;
    };
    // With today at 10.12. and the earliest day at 12.12., the 9th lies in the past and the 11th
    // falls short of the lead. The upper limit is 14 calendar days: the 24th is exactly 14 days
    // away and passes, the 25th is 15 days away and fails. The day named in the message is 25.12.
    // minus 14 days, the 11.12.
    const Case cases[] = {
        {QDate(2025, 12, 9), false, QDate(2025, 12, 12), "nicht in der Vergangenheit liegen!"},
        {QDate(2025, 12, 11), false, QDate(2025, 12, 12), "entsprechend der Vorlauffristen"},
        // Beyond the lead: the day from which the file can be made with that date, and the
        // setting of a longer lead.
        {QDate(2025, 12, 25), false, QDate(2025, 12, 25),
         "bis max. 14 Kalendertage im Voraus gesetzt werden.\r\rMit dem Ausführungsdatum 25.12.2025 kann "
         "die Datei ab dem 11.12.2025 erstellt werden. Einen längeren Vorlauf (bis 60 Kalendertage), sofern "
         "Ihre Bank ihn annimmt, stellen Sie im Assistenten unter \"Optionen\" ein (\"Frühestmögliche "
         "Einreichung der SEPA-Lastschrift\")."},
        {QDate(2025, 12, 24), true, QDate(2025, 12, 24), nullptr},
    };
    for (const Case &c : cases) {
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        s.dausfuehrung = c.date;
        EXPECT_EQ(s.validateausfuehrungsdatum(), c.ok) << c.date.toString().toStdString();
        EXPECT_EQ(s.dausfuehrung, c.after);
    }
    // Transfers need no lead.
    s.czahlart = QStringLiteral("U");
    // For a transfer the earliest day is today itself, so the payment type has to be set before
    // the earliest day is asked for.
    EXPECT_EQ(s.getminausfuehrungstag(), QDate(2025, 12, 10));
}

// Direct debits announced for a Saturday are proposed for the Monday after, not for the
// first day the lead allows; a date before the announced one or on a closed day of the
// payment system is asked about.
TEST_F(SepaDateTest, TheExecutionDateIsProposedOnTheAnnouncedDueDateAndOthersAreAskedAbout)
{
    const qint64 adr = payer(QStringLiteral("Berta Erst"), QStringLiteral("DE11120300000000001002"), kDkb);
    const qint64 m = mandate(adr, QStringLiteral("REF-Erst"), QStringLiteral("E"),
                             QStringLiteral("DE11120300000000001002"), kDkb, QDate());
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ls.setfaellig(QDate(2025, 12, 13));
    ls.cendtoendid = QStringLiteral("SAT");
    ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE11120300000000001002"), QString(),
                                  QStringLiteral("Berta Erst"), Money::fromWhole(20), QStringLiteral("x"),
                                  m));
    xsepa s;
    s.nbanknr = 1;
    s.czahlart = QStringLiteral("L");
    // The cut-off has to reach the 13th, otherwise the only row wouldn't count as due and there
    // would be no date to propose.
    s.dfaellig = QDate(2025, 12, 13);
    ASSERT_TRUE(s.getfaelligezahlungen());
    // Two separate dates: the lead would allow Friday the 12th, but the proposal starts from the
    // announced Saturday and moves on to the next banking day, Monday the 15th.
    EXPECT_EQ(s.dminausfuehrung, QDate(2025, 12, 12));
    EXPECT_EQ(s.dausfuehrung, QDate(2025, 12, 15));

    // Unlike a violated lead, which is refused with a message, these dates are the user's
    // decision. No makes the validation fail, yes accepts the date.
    prompter.expectQuestion(
        QStringLiteral("Der 12.12.2025 liegt vor dem angekündigten Fälligkeitstag 13.12.2025"), false);
    s.dausfuehrung = QDate(2025, 12, 12);
    EXPECT_FALSE(s.validateausfuehrungsdatum());
    // The 20th is a Saturday. After a yes the date stays as entered and isn't moved to the Monday.
    prompter.expectQuestion(QStringLiteral("Am 20.12.2025 werden keine Lastschriften ausgeführt"), true);
    s.dausfuehrung = QDate(2025, 12, 20);
    EXPECT_TRUE(s.validateausfuehrungsdatum());
    EXPECT_EQ(s.dausfuehrung, QDate(2025, 12, 20));
    s.dausfuehrung = QDate(2025, 12, 15);
    EXPECT_TRUE(s.validateausfuehrungsdatum());
    // The 15th must pass without a question, and this also covers prompts nobody announced; they
    // are printed if the check fails.
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// With no due rows the run ends at reading: message, false, and no entry in sepa.
TEST_F(SepaDateTest, NoDueRowsNoRun)
{
    xsepa s;
    s.nbanknr = 1;
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    EXPECT_FALSE(s.getfaelligezahlungen());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
}

} // namespace
} // namespace kita

namespace kita {
namespace {

// Central mode: the client's containers for the computing centre.
class SepaCentralTest : public test::SepaFixture
{
protected:
    // Prepares central mode completely before a test creates an xsepa, because the object takes
    // its mode, folder and file splitting from these settings when it is constructed. A setting
    // made later would miss it.
    void SetUp() override
    {
        SepaFixture::SetUp();
        // The profiles need their own file in the test folder before the first iniSet, so that
        // values are written there and don't carry over between tests.
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.lsepa = true;
        app.ctmppath = dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(app.ctmppath);
        iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("SRZSenderId48"),
               QStringLiteral("SRZ4711"));
        iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("PAINVersion"), QStringLiteral("3.7"));
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("LZ"));
        // Name, sequence type and IBAN, split at the bar. Only the recurrent payer gets a previous
        // collection date. Two rows of 25.00 make one payment per container and 50.00 for the run.
        const QStringList payers = {"Anna Erst|E|DE38120300000000001001",
                                    "Bernd Wieder|W|DE11120300000000001002"};
        for (const QString &p : payers) {
            const QStringList f = p.split(u'|');
            const qint64 adr = payer(f[0], f[2], QStringLiteral("BYLADEM1001"));
            const qint64 m =
                mandate(adr, QStringLiteral("REF-") + f[1], f[1], f[2], QStringLiteral("BYLADEM1001"),
                        f[1] == u"W" ? QDate(2025, 11, 12) : QDate());
            xsepalastschrift ls;
            ls.nbanknr = 1;
            ls.setfaellig(QDate(2025, 12, 1));
            ls.cendtoendid = QStringLiteral("E2E");
            ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), f[2], QString(), f[0],
                                          Money::fromWhole(25), QStringLiteral("Beitrag"), m));
        }
    }
    void TearDown() override { SepaFixture::TearDown(); }
    // Sets the bank data only. Output folder, file splitting and pain version stay as the
    // constructor found them in the settings, since that is part of what these tests check.
    void prepare(xsepa &s)
    {
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89370400440532013000");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.dfaellig = QDate(2025, 12, 10);
    }
    // Returns the text between the first open and the next close, or an empty string if either is
    // missing. For "<A>x</A>" open is at 0 and close at 4, so mid(3, 1) gives "x".
    static QString between(const QString &text, const QString &open, const QString &close)
    {
        const int b = text.indexOf(open);
        const int e = text.indexOf(close, b);
        return b < 0 || e < 0 ? QString() : text.mid(b + open.size(), e - b - open.size());
    }

    // A member rather than a local, so the settings exist before SetUp fills them and last until
    // TearDown is through.
    test::TestProgram app;
};

// Outside central mode the group's file name replaces the workstation's, which replaces the
// system's; without one the name follows the kind of payment.
TEST_F(SepaCentralTest, TheGroupsFileNameReplacesTheWorkstationsWhichReplacesTheSystems)
{
    xsepa s;
    // The fixture switches central mode on, where files are named differently, so it is turned off
    // on the object for this test.
    s.lzentral = false;
    s.nsepanr = 7;
    const QString sec = QStringLiteral("SEPA"), key = QStringLiteral("Dateiname");
    // Each iniSet that follows adds one level on top without removing the lower ones, so every
    // step shows that the new level wins. SEPANR in the pattern is replaced by the run number,
    // here 7, and a sequence type is placed before the extension.
    EXPECT_EQ(s.getsepafilename(QString()), QStringLiteral("SEPA-L.XML"));
    iniSet(app.sysini, sec, key, QStringLiteral("S-SEPANR.XML"));
    EXPECT_EQ(s.getsepafilename(QString()), QStringLiteral("S-7.XML"));
    iniSet(app.Ini, sec, key, QStringLiteral("W-SEPANR.XML"));
    EXPECT_EQ(s.getsepafilename(QString()), QStringLiteral("W-7.XML"));
    iniSet(app.groupini, sec, key, QStringLiteral("G-SEPANR.XML"));
    EXPECT_EQ(s.getsepafilename(QStringLiteral("FRST")), QStringLiteral("G-7-FRST.XML"));
}

// Follows one run through to sending: a container per sequence type, its digest stored with the
// part run, then the copy to the transfer folder, which alone changes the status.
TEST_F(SepaCentralTest, EachPassGoesIntoAContainerWithItsDigestAndPartRun)
{
    xsepa s;
    ASSERT_TRUE(s.lzentral);
    EXPECT_TRUE(s.leinzeldateien);
    EXPECT_EQ(s.csepapath, app.ctmppath);
    prepare(s);
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 2);
    // 37040044 is the bank code, characters 5 to 12 of the IBAN. The 1 after it is the number of
    // the parent run; both containers carry it although their part runs are numbered 2 and 3.
    const QString e = QStringLiteral("COM.CDS.DIDI.0001-37040044-1-E.XML");
    const QString w = QStringLiteral("COM.CDS.DIDI.0001-37040044-1-W.XML");
    EXPECT_EQ(s.csepadateien, e + QStringLiteral(", ") + w);
    // The kit's files are gone into their containers.
    EXPECT_EQ(QDir(app.ctmppath).entryList(QDir::Files), QStringList({e, w}));
    QStringList hashes;
    for (const QString &name : {e, w}) {
        QFile f(QDir(app.ctmppath).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<conxml "
                                                   "xmlns=\"urn:conxml:xsd:container.nnn.001.GBIC4\"")));
        EXPECT_EQ(between(text, QStringLiteral("<SenderId>"), QStringLiteral("</SenderId>")),
                  QStringLiteral("SRZ4711"));
        // The time of day as hours, minutes, seconds and milliseconds without separators:
        // 12:00:00.000 becomes 120000000. It has to agree with CreDtTm below.
        EXPECT_EQ(between(text, QStringLiteral("<TimeStamp>"), QStringLiteral("</TimeStamp>")),
                  QStringLiteral("120000000"));
        EXPECT_EQ(between(text, QStringLiteral("<CreDtTm>"), QStringLiteral("</CreDtTm>")),
                  QStringLiteral("2025-12-10T12:00:00.000Z"));
        // The opening tag is searched without its closing bracket because attributes follow it.
        // The search strings are cut off by between and have to be put back, as the digest covers
        // the whole element.
        const QString doc = QStringLiteral("<Document") +
                            between(text, QStringLiteral("<Document"), QStringLiteral("</Document>")) +
                            QStringLiteral("</Document>");
        // Calculated here independently of gethashvalue: SHA-256 over the UTF-8 text without
        // carriage returns, in upper-case hex. A changed character in the embedded document would
        // give another digest.
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(QString(doc).remove(u'\r').toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .toUpper());
        EXPECT_EQ(between(text, QStringLiteral("<HashValue>"), QStringLiteral("</HashValue>")), digest);
        EXPECT_TRUE(text.contains(QStringLiteral("<MsgPain008>")));
        hashes << digest;
        // The document with the centre's identification is still a valid pain file.
        const QString path = dir.file(QStringLiteral("doc.xml"));
        // Hides the fixture's output folder of the same name within the loop; after the loop, out
        // is the folder again.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(doc.toUtf8());
        out.close();
        EXPECT_EQ(validatePain(path, QStringLiteral("pain.008.001.08")), QString());
        EXPECT_TRUE(doc.contains(QStringLiteral("<Prtry>SRZ</Prtry>")));
        EXPECT_TRUE(doc.contains(QStringLiteral("<Nm>Service-Rechenzentrum Dolvenau</Nm>")));
    }
    // Run 1 is the parent, with both payments but neither type nor digest. Runs 2 and 3 are its
    // parts with one payment each, and their digests are those recalculated from the containers,
    // in the order E, W.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT sepanr, parentnr, status, coalesce(lsart, ''), zahlungen, hashcode FROM sepa "
            "ORDER BY sepanr")),
        ("1|0|zentral||2|\n2|1|zentral|E|1|" + hashes[0] + "\n3|1|zentral|W|1|" + hashes[1]).toStdString());

    // Sending by copy marks the run as sent; a folder that does not exist leaves it.
    iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"),
           dir.file(QStringLiteral("none")));
    prompter.expectMessage(QStringLiteral("Ungültige Pfadangabe zur Übertragung der SEPA-Datei!"));
    // The folder is checked before anything is marked, so after a wrong path the run can be sent
    // again from the same object, as the second call shows.
    EXPECT_FALSE(s.sendsepafile());
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM sepa WHERE sepanr = 1")), "zentral");
    iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"), out);
    EXPECT_TRUE(s.sendsepafile());
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({e, w}));
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM sepa WHERE sepanr = 1")), "übertragen");
}

TEST_F(SepaCentralTest, AContainerThatStaysAsItWasDeliversNothingOfThePass)
{
    // The name can be known in advance because the first run in an empty database gets number 1.
    const QString e = QDir(app.ctmppath).filePath(QStringLiteral("COM.CDS.DIDI.0001-37040044-1-E.XML"));
    QFile old(e);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    xsepa s;
    prepare(s);
    ASSERT_TRUE(s.getfaelligezahlungen());
    // Answering no must cost only this sequence type; the pass for W goes on as usual.
    prompter.expectQuestion(QStringLiteral("Möchten Sie die Datei überschreiben?"), false);
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 1);
    EXPECT_EQ(s.csepadateien, QStringLiteral("COM.CDS.DIDI.0001-37040044-1-W.XML"));
    QFile kept(e);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    // No part run (and so no cover sheet) for the container not written; its row stays open.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT sepanr, parentnr, coalesce(lsart, ''), zahlungen FROM sepa ORDER BY sepanr")),
              "1|0||1\n2|1|W|1");
    EXPECT_EQ(rows(QStringLiteral("SELECT name, status FROM szahlung ORDER BY sznr")),
              "Anna Erst|0\nBernd Wieder|1");
    // The mandate of the open row remains a first collection without a date. Had it been advanced,
    // the next run would send the payer's first debit as a recurrent one.
    EXPECT_EQ(rows(QStringLiteral("SELECT art, coalesce(letztels, '') FROM smandat ORDER BY smnr")),
              "E|\nW|2025-12-12");
}

TEST(SepaCentral, DigestIgnoresCarriageReturnsAndContainerNamesFollowTheBankGroup)
{
    // The texts also differ in the line break after the closing tag, so the end of the text
    // mustn't affect the digest either.
    EXPECT_EQ(xsepa::gethashvalue(QStringLiteral("<Document>\r\n<A/>\r\n</Document>\r\n")),
              xsepa::gethashvalue(QStringLiteral("<Document>\n<A/>\n</Document>")));
    // The published SHA-256 test value for "abc"; it ties the result to the standard algorithm and
    // to upper-case hex.
    EXPECT_EQ(xsepa::gethashvalue(QStringLiteral("abc")),
              QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    SimpleContext ctx;
    // Declared after ctx and therefore destroyed before it, so the context outlives its
    // registration.
    ScopedAppContext scoped{&ctx};
    ctx.setClient(QStringLiteral("K7"), 7);
    struct Case
    {
        const char *iban, *zahlart, *t, *name;
    };
    // The bank codes differ only in their fourth digit, which decides the first part of the name:
    // 5 gives FI, 6 and 9 GENO, 2 HYPO, 8 COM, while 7 and 3 end as UNBEKANNT. L gives CDS and U
    // gives CCS. Client 7 is padded to 0007, 17 is the run, and with an empty type the last part
    // is dropped together with its hyphen.
    const Case cases[] = {
        {"DE02100500000000000000", "L", "E", "FI.CDS.DIDI.0007-10050000-17-E.XML"},
        {"DE02100600000000000000", "L", "W", "GENO.CDS.DIDI.0007-10060000-17-W.XML"},
        {"DE02100900000000000000", "U", "", "GENO.CCS.DIDI.0007-10090000-17.XML"},
        {"DE02100200000000000000", "L", "1", "HYPO.CDS.DIDI.0007-10020000-17-1.XML"},
        {"DE02100800000000000000", "L", "L", "COM.CDS.DIDI.0007-10080000-17-L.XML"},
        {"DE02100700000000000000", "L", "L", "UNBEKANNT.CDS.DIDI.0007-10070000-17-L.XML"},
        {"DE02100300000000000000", "L", "W", "UNBEKANNT.CDS.DIDI.0007-10030000-17-W.XML"},
    };
    xsepa s;
    s.nsepanr = 17;
    // One object serves all cases, so the name has to be built from the current fields on each
    // call and not kept from the one before.
    for (const Case &c : cases) {
        s.cbankiban = QString::fromLatin1(c.iban);
        s.llastschrift = QString::fromLatin1(c.zahlart) == u"L";
        EXPECT_EQ(s.getcontainername(QString::fromLatin1(c.t)), QString::fromLatin1(c.name)) << c.iban;
    }
}

} // namespace
} // namespace kita

namespace kita {
namespace {

// Needs program settings that SepaRunTest doesn't have, so it sets up its own TestProgram.
// CreateLocal has to be in the ini file before the xsepa is constructed, as the object reads it
// then.
TEST_P(SepaRunTest, WrittenLocallyFirstAndCopiedIntoTheOutputFolder)
{
    test::TestProgram app;
    const QString tmp = dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    app.sysini.cinifilename = dir.file(QStringLiteral("s.ini"));
    app.groupini.cinifilename = dir.file(QStringLiteral("g.ini"));
    app.userini.cinifilename = dir.file(QStringLiteral("u.ini"));
    app.Ini.cinifilename = dir.file(QStringLiteral("w.ini"));
    app.ctmppath = tmp;
    app.lsepa = true;
    iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("CreateLocal"), QStringLiteral("ON"));
    {
        xsepa s;
        EXPECT_TRUE(s.lcreatelocal);
        prepare(s);
        s.leinzeldateien = false;
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        EXPECT_EQ(s.nsepaanzahl, 6);
        // The run may use the local folder on the way, but afterwards the path has to name the
        // output folder again, with the one finished file in it.
        EXPECT_EQ(s.csepapath, out);
        EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"SEPA-L.XML"}));
        EXPECT_EQ(validatePain(QDir(out).filePath(QStringLiteral("SEPA-L.XML")),
                               QString::fromLatin1(GetParam()) == u"3.0" ? QStringLiteral("pain.008.001.02")
                                                                         : QStringLiteral("pain.008.001.08")),
                  QString());
    }
}

} // namespace
} // namespace kita

namespace kita {
namespace {

using test::PrintCatcher;

TEST_F(SepaCentralTest, EachWrittenContainerPrintsItsCoverSheetAndTheRunItsList)
{
    // Takes the place of the printer: documents end up in printed or previews, where the test can
    // count them and read their text.
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedLayouts());
    xsepa s;
    prepare(s);
    s.lprintprotokoll = true;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 2);
    ASSERT_EQ(prints.printed.size(), 3) << "two cover sheets, then the list";
    EXPECT_TRUE(prints.previews.isEmpty());
    // Ordered by run number, so that entry i belongs to the same sequence type as types[i] and to
    // cover sheet i.
    const QStringList hashes =
        QString::fromStdString(
            rows(QStringLiteral("SELECT hashcode FROM sepa WHERE parentnr = 1 ORDER BY sepanr")))
            .split(u'\n');
    ASSERT_EQ(hashes.size(), 2);
    const char *types[] = {"E", "W"};
    for (int i = 0; i < 2; ++i) {
        // Each sheet has to show its own digest and a count of 1, not the totals of the parent
        // run, because it goes with a single container.
        const ReportDocument &sheet = prints.printed.at(i);
        ASSERT_EQ(sheet.pages.size(), 1);
        const QString text = PrintCatcher::text(sheet);
        for (const QString &want :
             {QStringLiteral("Begleitzettel zur SEPA-Datei"), QStringLiteral("DE98ZZZ09999999999"),
              QStringLiteral("COMMERZBANK"), QStringLiteral("DE89370400440532013000 / COBADEFFXXX"),
              QStringLiteral("12.12.2025"), QStringLiteral("Anzahl Zahlungen:|1"), QStringLiteral("25,00 €"),
              QString::fromLatin1(types[i]), hashes.at(i)})
            EXPECT_TRUE(text.contains(want)) << want.toStdString() << " in " << text.toStdString();
    }
    EXPECT_TRUE(PrintCatcher::png(prints.printed.first(), 0, QStringLiteral("sepa_begleitzettel")));

    // The list of the run: one row per payment, ordered by sequence type, with count and control sum.
    const ReportDocument &list = prints.printed.at(2);
    const QString text = PrintCatcher::text(list);
    EXPECT_TRUE(text.contains(QStringLiteral("Anzahl Zahlungen: 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kontrollsumme: 50,00 €")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ausführung am 12.12.2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("COMMERZBANK, IBAN DE89370400440532013000, BIC COBADEFFXXX")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("E|Anna Erst|DE38120300000000001001|BYLADEM1001|Beitrag|25,00 €")));
    EXPECT_LT(text.indexOf(QStringLiteral("Anna Erst")), text.indexOf(QStringLiteral("Bernd Wieder")));
    EXPECT_TRUE(PrintCatcher::png(list, 0, QStringLiteral("sepa_protokoll")));

    // Reprinting: all cover sheets of the run in one job, as preview when asked; none for a run without.
    s.lpreview = true;
    EXPECT_TRUE(s.printallbegleitzettel(1));
    ASSERT_EQ(prints.previews.size(), 1);
    // One preview with two pages, where the run itself had printed two separate documents.
    EXPECT_EQ(prints.previews.first().pages.size(), 2);
    // Run 2 is itself a part and has no parts below it. 0 has to be refused as well, although the
    // parent run carries 0 as its parentnr and a plain search for that value would find it.
    EXPECT_FALSE(s.printallbegleitzettel(2));
    EXPECT_FALSE(s.printallbegleitzettel(0));
    EXPECT_EQ(prints.previews.size(), 1);
    EXPECT_EQ(prints.printed.size(), 3);
}

// The order distinguishes this list from the central one: Dora, a last collection, comes before
// Emil, a recurrent one, so sorting is by name across the sequence types.
TEST_P(SepaRunTest, TheListOfALocalRunHoldsEveryWrittenPaymentByName)
{
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedLayouts());
    xsepa s;
    prepare(s);
    s.leinzeldateien = false;
    s.lprintprotokoll = true;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 6);
    ASSERT_EQ(prints.printed.size(), 1) << "no cover sheet outside central mode";
    const QString text = PrintCatcher::text(prints.printed.first());
    EXPECT_TRUE(text.contains(QStringLiteral("Anzahl Zahlungen: 6"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kontrollsumme: 210,00 €")));
    // Each name has to stand behind the previous one. A missing name gives -1, which is not
    // greater than any earlier position, so the same check catches it.
    int at = -1;
    for (const char *name :
         {"Anton Einmal", "Berta Erst", "Carl Wieder", "Dora Letzt", "Emil Umzug", "Frida Wechsel"}) {
        const int next = text.indexOf(QString::fromUtf8(name));
        EXPECT_GT(next, at) << name;
        at = next;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Gustav Ohnemandat"))) << "a row in no file is in no list";

    // An object without a run prints nothing.
    xsepa none;
    EXPECT_FALSE(none.printprotokoll());
    EXPECT_EQ(prints.printed.size(), 1);
}

} // namespace
} // namespace kita
