/*
 * Carries out whole SEPA collection runs and compares the XML files and the database with what is
 * expected. getfaelligezahlungen finds the due rows and sets the execution date, then dosepa
 * writes the files, marks the written rows and advances their mandates. The run tests are repeated
 * for two versions of the pain format, which differ in how first collections are treated. For runs
 * that fail or are refused, a text snapshot of the tables taken before must equal the one after.
 * The last tests check the execution date rules and a run without due rows.
 */
#include "data/lock.h"
#include "sepa/xsepa.h"
#include "support/painschema.h"
#include "support/sepafixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::PainDoc;
using test::readPain;
using test::validatePain;

// Two different banks, so that a payer's new account can be at the same bank or at another one.
const QString kDkb = QStringLiteral("BYLADEM1001");
const QString kIng = QStringLiteral("INGDDEFFXXX");

// A client with one payer of every sequence type and two bank changes, a row whose
// mandate is gone and a row not yet due.
class SepaRunTest : public test::SepaFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // Width of the number appended to a mandate reference after a bank change: with 2,
        // REF-Umzug becomes REF-Umzug-01.
        ctx.setOption(QStringLiteral("sepamandatfolgenummerlg"), 2);
        // A fixed Wednesday, from which two banking days of lead end on Friday, 12 December.
        ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 30)));
        const QDate nov(2025, 11, 12);
        // The six amounts add up to 210.00. The one-off and the first collection have no earlier
        // collection date, the other four were last collected in November.
        add(QStringLiteral("Anton Einmal"), "10.00", "1", QStringLiteral("DE38120300000000001001"), kDkb);
        add(QStringLiteral("Berta Erst"), "20.00", "E", QStringLiteral("DE11120300000000001002"), kDkb);
        add(QStringLiteral("Carl Wieder"), "30.00", "W", QStringLiteral("DE81120300000000001003"), kDkb, nov);
        add(QStringLiteral("Dora Letzt"), "40.00", "L", QStringLiteral("DE54120300000000001004"), kDkb, nov);
        // A new account at the same bank, and one at another bank.
        add(QStringLiteral("Emil Umzug"), "50.00", "W", QStringLiteral("DE27120300000000001005"), kDkb, nov,
            QStringLiteral("DE97120300000000001006"), kDkb);
        add(QStringLiteral("Frida Wechsel"), "60.00", "W", QStringLiteral("DE29500105170000002001"), kIng,
            nov, QStringLiteral("DE70120300000000001007"), kDkb);
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 10));
        ls.cendtoendid = QStringLiteral("GONE");
        // No mandate has the key 999. The row is still found as due, which is why the run counts 7
        // rows and 215.00 but writes 6 and 210.00.
        ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE02500105170000002002"), QString(),
                                      QStringLiteral("Gustav Ohnemandat"), Money::fromWhole(5),
                                      QStringLiteral("x"), 999));
        // Due after the date up to which the run collects, so this row is not even counted.
        ls.setfaellig(QDate(2026, 1, 10));
        ls.cendtoendid = QStringLiteral("LATER");
        ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE38120300000000001001"), QString(),
                                      QStringLiteral("Anton Einmal"), Money::fromWhole(7),
                                      QStringLiteral("x"), m_mandates.first()));
    }

    // iban and bic are the account the mandate was given for, rowIban and rowBic the one the row
    // debits. Left empty, they fall back to the mandate's account; where they differ, the run has
    // to treat the row as a bank change.
    void add(const QString &name, const char *amount, const char *art, const QString &iban,
             const QString &bic, const QDate &letztels = QDate(), const QString &rowIban = QString(),
             const QString &rowBic = QString())
    {
        const qint64 adr = payer(name, rowIban.isEmpty() ? iban : rowIban, rowBic.isEmpty() ? bic : rowBic);
        // The reference comes from the second word of the name: "Emil Umzug" gives REF-Umzug.
        const qint64 m = mandate(adr, QStringLiteral("REF-") + name.section(u' ', 1),
                                 QString::fromLatin1(art), iban, bic, letztels);
        // The order of the calls in SetUp gives the mandates the keys 1 to 6, on which the
        // expected rows rely.
        m_mandates << m;
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 1));
        ls.cendtoendid = QStringLiteral("K[ADRNR] [MMJJ]");
        ls.addvwzpar(QStringLiteral("[ADRNR]"), QString::number(adr));
        ASSERT_TRUE(ls.addlastschrift(rowBic.isEmpty() ? bic : rowBic, rowIban.isEmpty() ? iban : rowIban,
                                      QString(), name, *Money::parse(QString::fromLatin1(amount)),
                                      QStringLiteral("Beitrag [MMJJ]"), m));
    }

    void prepare(xsepa &s)
    {
        s.cpainversion = QString::fromLatin1(GetParam());
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        // Given in groups of four; the files still have to pass the schema, which allows no blanks
        // in an IBAN.
        s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.czahlart = QStringLiteral("L");
        // Rows due on or before this day are collected, here those of 1 and 10 December.
        s.dfaellig = QDate(2025, 12, 10);
        s.csepapath = out;
    }

    // Puts rows, mandates, runs and the key counters into one text, so comparing two calls reveals
    // changes in any of them. The letters Z, M and S keep the tables apart, and each part of the
    // union must supply six columns. The ids table shows whether a failed run has used up a
    // number.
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

    QList<qint64> m_mandates;
};

TEST_P(SepaRunTest, WritesEverySequenceTypeAndAdvancesTheMandatesOfWrittenRows)
{
    const bool v30 = QString::fromLatin1(GetParam()) == u"3.0";
    xsepa s;
    prepare(s);
    // One file per sequence type instead of one file with several batches.
    s.leinzeldateien = true;
    ASSERT_TRUE(s.getfaelligezahlungen());
    EXPECT_EQ(s.nfaellig, 7);
    EXPECT_EQ(s.ngesamtbetrag, Money::fromWhole(215));
    EXPECT_EQ(s.dausfuehrung, QDate(2025, 12, 12)); // two banking days ahead
    s.dosepa();

    ASSERT_EQ(s.nsepaanzahl, 6);
    EXPECT_EQ(s.nsepabetrag, Money::fromWhole(210));
    // Version 3.0 has no file for first collections, as they go out with the recurrent ones.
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
            for (const auto &tx : b.txs)
                names << tx.name + u' ' + tx.amount +
                             (tx.origIban.isEmpty() ? QString() : QStringLiteral(" <") + tx.origIban) +
                             (tx.origBic.isEmpty() ? QString() : QStringLiteral(" <") + tx.origBic);
            seen << f + u' ' + b.seqTp + u' ' + b.nbOfTxs + u' ' + b.ctrlSum + QStringLiteral(": ") +
                        names.join(QStringLiteral(", "));
        }
    }
    // In 3.0 every change of account stays recurrent and names the old IBAN, with the old BIC if
    // the bank changed too: 20 + 30 + 50 + 60 = 160. In 3.7 the move to another bank starts again
    // as a first collection without the old data, so 20 + 60 are sent as FRST and 30 + 50 as RCUR.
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
    // Each file needs a message id of its own; nothing may drop out here.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), v30 ? 3 : 4);

    // Rows: written ones with the run, their type and today; the one without mandate and
    // the one not yet due stay open.
    const QString e = v30 ? QStringLiteral("W") : QStringLiteral("E");
    // ausfdatum of a row is the day the file was written, 10 December, while the run and the
    // mandates below carry the execution date, 12 December.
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
    // The totals in the header cover all batches together.
    EXPECT_EQ(d.nbOfTxs + u' ' + d.ctrlSum, QStringLiteral("6 210.00"));
    QStringList types;
    for (const auto &b : d.batches)
        types << b.seqTp;
    // The batches follow this fixed order, not the order of the rows.
    EXPECT_EQ(types,
              v30 ? QStringList({"OOFF", "RCUR", "FNAL"}) : QStringList({"OOFF", "FRST", "RCUR", "FNAL"}));
}

TEST_P(SepaRunTest, ARunThatCannotWriteItsFilesChangesNothing)
{
    const std::string before = state();
    // The target cannot be written: a folder stands where the file would go.
    ASSERT_TRUE(QDir().mkpath(QDir(out).filePath(QStringLiteral("SEPA-L.XML"))));
    // The folder counts as an existing file, so the question comes before the attempt to write;
    // Yes lets the run go on and fail.
    prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), true);
    xsepa s;
    prepare(s);
    s.leinzeldateien = false;
    ASSERT_TRUE(s.getfaelligezahlungen());
    prompter.expectMessage(QStringLiteral("kann nicht erzeugt werden!"));
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 0);
    EXPECT_EQ(s.nsepanr, 0);
    // Includes the key counters, so the failed run may not have consumed a run number either.
    EXPECT_EQ(state(), before);
    // Lists files only, so the blocking folder does not count, but a half-written or temporary
    // file would.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());

    // The next run that can write is the first run.
    QDir(out).rmdir(QStringLiteral("SEPA-L.XML"));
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
    // Takes the lock under the very key the run itself will ask for, as a second workstation
    // would.
    xlock other;
    ASSERT_TRUE(other.set(s.lockkey(), QString(), true));
    const std::string before = state();
    prompter.expectMessage(QStringLiteral("Für diese Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt"));
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 0);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
    // Must free the same key. The same object then runs without loading again, so a refused run
    // keeps the due rows it has found.
    other.free(s.lockkey());
    s.dosepa();
    EXPECT_EQ(s.nsepaanzahl, 6);
}

// Each TEST_P above runs once per version; the string reaches cpainversion through GetParam.
INSTANTIATE_TEST_SUITE_P(Versions, SepaRunTest, ::testing::Values("3.0", "3.7"));

} // namespace
} // namespace kita

namespace kita {
namespace {

// Adds no payments of its own, since the last test depends on finding none due.
class SepaDateTest : public test::SepaFixture
{
};

TEST_F(SepaDateTest, ExecutionDateRules)
{
    xsepa s;
    s.czahlart = QStringLiteral("L");
    // From a Friday two banking days of lead end on the Tuesday after.
    EXPECT_EQ(s.getminausfuehrungstag(QDate(2025, 12, 5)), QDate(2025, 12, 9));
    // validateausfuehrungsdatum compares with this field, so it has to be set before the cases
    // run.
    s.dminausfuehrung = s.getminausfuehrungstag();
    ASSERT_EQ(s.dminausfuehrung, QDate(2025, 12, 12));
    struct Case
    {
        QDate date;
        bool ok;
        QDate after;
        const char *message;
    };
    // With today on the 10th, the 9th is past and the 11th is too early for the lead; both are
    // replaced by the earliest day, the 12th. The 25th is 15 days ahead and is refused but left as
    // entered, while the 24th is exactly 14 days ahead and still allowed.
    const Case cases[] = {
        {QDate(2025, 12, 9), false, QDate(2025, 12, 12), "nicht in der Vergangenheit liegen!"},
        {QDate(2025, 12, 11), false, QDate(2025, 12, 12), "entsprechend der Vorlauffristen"},
        {QDate(2025, 12, 25), false, QDate(2025, 12, 25), "bis max. 14 Kalendertage im Voraus"},
        {QDate(2025, 12, 24), true, QDate(2025, 12, 24), nullptr},
    };
    for (const Case &c : cases) {
        // A message is queued just for the refused dates; the accepted one must pass without a
        // dialog.
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        s.dausfuehrung = c.date;
        EXPECT_EQ(s.validateausfuehrungsdatum(), c.ok) << c.date.toString().toStdString();
        EXPECT_EQ(s.dausfuehrung, c.after);
    }
    // Transfers need no lead.
    s.czahlart = QStringLiteral("U");
    // The earliest day is today itself, Wednesday the 10th.
    EXPECT_EQ(s.getminausfuehrungstag(), QDate(2025, 12, 10));
}

TEST_F(SepaDateTest, NoDueRowsNoRun)
{
    xsepa s;
    s.nbanknr = 1;
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    // False tells the caller not to go on to dosepa, and no run may have been recorded.
    EXPECT_FALSE(s.getfaelligezahlungen());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
}

} // namespace
} // namespace kita
