// The report actions over the fee lists and over addresses: fee sums per cost centre,
// SEPA mandates for addresses without one and a direct debit of one amount per address,
// which only a valid mandate not used up carries.

#include "data/cursors.h"
#include "fees/bobarten.h"
#include "fees/feereportactions.h"
#include "sepa/tests/support/sepafixture.h"
#include "ui/hooks.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The text must be a valid amount with a decimal point: the parse result is dereferenced
// unchecked, so a mistyped literal is undefined behaviour rather than a test failure.
Money eur(const char *t)
{
    return *Money::parse(QString::fromLatin1(t));
}

// The tests share one pattern: store payers and mandates, list them in the temporary cursor, queue
// the dialogs the action will raise, run it, then compare the tables and the protocol file.
class FeeReportActions : public SepaFixture
{
protected:
    // The base fixture is set up first, then its context is adapted. Folder 't' is pointed at the
    // test's own directory, which is where protocol() looks for the files the actions write.
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setFolder(u't', dir.path());
        ctx.setOption(QStringLiteral("lsepa"), true);
    }
    // The address evaluation's cursor: address and its mandate.
    void addresses(const QList<std::pair<qint64, qint64>> &rows)
    {
        // A second call within a test starts the list over, which the repeated mandate run relies
        // on: its message counts two addresses, not four.
        ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("trcursor"),
                                        {{QStringLiteral("adrnr"), u'I'}, {QStringLiteral("smnr"), u'I'}}));
        // An smnr of 0 stands for an address without a mandate. The values are taken as given and
        // not checked against the address table, so a test must keep the two in step itself.
        for (const auto &[adrnr, smnr] : rows)
            ASSERT_TRUE(cursor::append(
                db(), QStringLiteral("trcursor"),
                {{QStringLiteral("adrnr"), Value(adrnr)}, {QStringLiteral("smnr"), Value(smnr)}}));
    }
    // A file that cannot be opened reads as empty text, so a missing protocol fails the callers'
    // checks on its content instead of stopping the test. The bytes are taken as Latin-1, which
    // matters for the umlauts in the texts looked for.
    QString protocol(const char *name)
    {
        QFile f(dir.path() + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// Centres one to six have a column each, centres seven and eight share the "sonstige" column, and
// the ninth is not in the list of centres, so its amounts must appear in no column and in no
// total.
TEST_F(FeeReportActions, CostCentresFromTheSeventhOnAreOtherAndUnlistedOnesCountNowhere)
{
    // Eight fee types of eight cost centres, and a ninth whose centre has no sum.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, kostenst, abrart, mnr) VALUES "
                                     "(?, ?, ?, 'D', 1)"),
                      {qint64(i), QStringLiteral("Art %1").arg(i), QStringLiteral("K%1/x").arg(i)}));
    bobarten types;
    types.setbezugsdatum(QDate(2025, 12, 1));
    // The 1.00 only brings the type's cost centre into the list; the sums checked below come from
    // the cursor rows alone. Type 9 is left out on purpose, hence the count of 8.
    for (int i = 1; i <= 8; ++i)
        types.addbartbetrag(i, eur("1.00"));
    types.setkstsummen();
    ASSERT_EQ(types.nkstcount, 8);
    const QList<FieldDef> f{{QStringLiteral("bzord"), u'I'},        {QStringLiteral("fadnr"), u'I'},
                            {QStringLiteral("belegnr"), u'I'},      {QStringLiteral("bzfadnr"), u'I'},
                            {QStringLiteral("kindname"), u'C', 50}, {QStringLiteral("bjahr"), u'I'},
                            {QStringLiteral("bmonat"), u'I'},       {QStringLiteral("bsmanr"), u'I'},
                            {QStringLiteral("bartnr"), u'I'},       {QStringLiteral("betragbz"), u'Y'},
                            {QStringLiteral("betragabz"), u'Y'},    {QStringLiteral("betragwbz"), u'Y'},
                            {QStringLiteral("betragja"), u'Y'}};
    ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("curBRP"), f));
    // Payer 7 has vouchers 30 and 10; payer 5 voucher 20. A payer's row (bzord 1) counts nowhere.
    const struct
    {
        int bzord, fadnr, belegnr, bartnr;
        // In the result bz and abz are added into one amount per centre, while ja is summed in
        // columns of its own.
        const char *bz, *abz, *ja;
    } input[] = {{0, 7, 30, 1, "10.00", "5.00", "1.00"}, {0, 7, 30, 7, "2.00", "0", "0.50"},
                 {0, 7, 30, 8, "3.00", "0", "0"},        {0, 7, 30, 9, "99.00", "0", "0"},
                 {1, 7, 30, 1, "10.00", "0", "0"},       {0, 5, 20, 2, "4.00", "0", "0"},
                 {0, 7, 10, 6, "6.00", "0", "2.00"}};
    // The payer number shown in the result is bzfadnr, so it is set 1000 above fadnr to tell the
    // two apart: payer 7 must come out as 1007.
    for (const auto &r : input)
        ASSERT_TRUE(
            cursor::append(db(), QStringLiteral("curBRP"),
                           {{QStringLiteral("bzord"), Value(qint64(r.bzord))},
                            {QStringLiteral("fadnr"), Value(qint64(r.fadnr))},
                            {QStringLiteral("belegnr"), Value(qint64(r.belegnr))},
                            {QStringLiteral("bzfadnr"), Value(qint64(1000 + r.fadnr))},
                            {QStringLiteral("kindname"), Value(QStringLiteral("Kind %1").arg(r.belegnr))},
                            {QStringLiteral("bjahr"), Value(qint64(2025))},
                            {QStringLiteral("bmonat"), Value(qint64(12))},
                            {QStringLiteral("bsmanr"), Value(qint64(1))},
                            {QStringLiteral("bartnr"), Value(qint64(r.bartnr))},
                            {QStringLiteral("betragbz"), Value(eur(r.bz))},
                            {QStringLiteral("betragabz"), Value(eur(r.abz))},
                            {QStringLiteral("betragwbz"), Value(Money())},
                            {QStringLiteral("betragja"), Value(eur(r.ja))}}));
    {
        // The action is handed only a cursor name; the fee types reach it through this object,
        // which makes them the current ones for as long as it lives. The block keeps that life
        // short.
        ReportFeeTypes shown(types);
        ASSERT_TRUE(setKSTPositionenCursor(QStringLiteral("curBRP")));
    }
    // Leaving the block must withdraw the fee types again, or a later report would work with a
    // pointer to types that are gone.
    EXPECT_EQ(ReportFeeTypes::current(), nullptr);
    // Ordering by rowid shows the rows as they were written, so the comparison also checks the
    // action's sorting: payer 5 before 7, and voucher 10 before 30 although 30 was put in first.
    const QString sql =
        QStringLiteral("SELECT belegnr, fadnr, kindname, kst1, kst6, betbzkst1, betjakst1, betbzkst2, "
                       "betbzkst6, betjakst6, ksts, "
                       "betbzksts, betjaksts, betbzsum, betjasum FROM temp.%1 ORDER BY rowid");
    // Vouchers are renumbered from 1, and centre "K1/x" is shown as "K1". Voucher 30: type 1 gives
    // 10.00 + 5.00 = 15.00 for K1, types 7 and 8 give 2.00 + 3.00 = 5.00 for "sonstige", total
    // 20.00. The 99.00 of type 9 and the 10.00 of the bzord 1 row are in none of them. The ja
    // amounts add up likewise: 1.00 + 0.50 = 1.50.
    const std::string expected =
        "1|1005|Kind 20|K1|K6|0.0000|0.0000|4.0000|0.0000|0.0000|sonstige|0.0000|0.0000|"
        "4.0000|0.0000\n"
        "2|1007|Kind 10|K1|K6|0.0000|0.0000|0.0000|6.0000|2.0000|sonstige|0.0000|0.0000|"
        "6.0000|2.0000\n"
        "3|1007|Kind 30|K1|K6|15.0000|1.0000|0.0000|0.0000|0.0000|sonstige|5.0000|0.5000|"
        "20.0000|1.5000";
    EXPECT_EQ(rows(sql.arg(QStringLiteral("curBRP"))), expected);
    // The result is left under both names: the input cursor is itself replaced by the summed rows,
    // and trcursor holds the same ones.
    EXPECT_EQ(rows(sql.arg(QStringLiteral("trcursor"))), expected);
}

TEST_F(FeeReportActions, MandatesAreMadeForAddressesWithoutOneAndCounted)
{
    const qint64 a = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                           QStringLiteral("BYLADEM1001"));
    const qint64 b = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                           QStringLiteral("BYLADEM1001"));
    const qint64 c = payer(QStringLiteral("Carla Zorn"), QStringLiteral("DE02120300000000202051"),
                           QStringLiteral("BYLADEM1001"));
    const qint64 d = payer(QStringLiteral("Dora Weg"), QStringLiteral("DE02500105170137075030"),
                           QStringLiteral("INGDDEFFXXX"));
    // Otto has neither IBAN nor BIC and is the one address for which no mandate can be made.
    const qint64 o = payer(QStringLiteral("Otto Ohne"), QString(), QString());
    const qint64 mc = mandate(c, QStringLiteral("OLD-C"), QStringLiteral("W"),
                              QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001"));
    const qint64 md = mandate(d, QStringLiteral("OLD-D"), QStringLiteral("W"),
                              QStringLiteral("DE02500105170137075030"), QStringLiteral("INGDDEFFXXX"));
    addresses({{a, 0}, {b, 0}, {c, mc}, {d, md}, {o, 0}});
    // Dialogs are queued before the call because the action raises them while it runs. In the
    // message the last three counts make up the first: 2 present + 2 new + 1 failed = 5.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), false);
    prompter.expectMessage(
        QStringLiteral("5 Adressen mit gültiger Bankverbindung gefunden\r2 Adressen mit "
                       "vorhandenem Mandat\r2 Mandate neu angelegt\rFür 1 Adressen konnte kein "
                       "Mandat angelegt werden."));
    AdressMandatPar par;
    // The parts are separated by "#". The first two come back in the query below as art E and
    // gueltigab 2025-12-15.
    ASSERT_TRUE(AdressMandatPar::parse(QStringLiteral("E#15.12.2025#AD-[MANDATNR]"), par));
    EXPECT_TRUE(createAdressSEPAMandate(QStringLiteral("trcursor"), par));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The join runs over the address's smnr, so a mandate that was created but not linked to its
    // address would be missing here.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.adrnr, m.art, m.gueltigab FROM adressen a JOIN smandat m ON m.smnr = "
                            "a.smnr WHERE a.adrnr IN (?, ?) ORDER BY a.adrnr"),
             {a, b}),
        QStringLiteral("%1|E|2025-12-15\n%2|E|2025-12-15").arg(a).arg(b).toStdString());
    // The protocol is written even though the question whether to show it was answered no.
    EXPECT_FALSE(protocol("adrmandate.txt").trimmed().isEmpty());
}

// An address whose link to its new mandate cannot be stored keeps no mandate: the next
// run, started from the same list, makes it one, and no address ever has two.
TEST_F(FeeReportActions, AMandateWhoseAddressCannotBeLinkedIsNotKeptAndTheNextRunMakesItOnce)
{
    const qint64 a = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                           QStringLiteral("BYLADEM1001"));
    const qint64 b = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                           QStringLiteral("BYLADEM1001"));
    addresses({{a, 0}, {b, 0}});
    // The trigger blocks only the storing of the link at Bernd's address; creating the mandate
    // itself still works. The failure thus falls between the two steps. The key is put into the
    // text because SQLite allows no bound parameters in a trigger.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER nolink BEFORE UPDATE OF smnr ON adressen WHEN "
                                         "old.adrnr = %1 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                              .arg(b)));
    AdressMandatPar par;
    ASSERT_TRUE(AdressMandatPar::parse(QStringLiteral("E#15.12.2025#AD-[MANDATNR]"), par));
    // The address's write tells its own failure.
    prompter.expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."));
    // Counts of zero have no line in the message: no address had a mandate yet, so that line is
    // absent here, just as the failure line is absent from the second run's message.
    prompter.expectMessage(QStringLiteral("2 Adressen mit gültiger Bankverbindung gefunden\r1 Mandate neu "
                                          "angelegt\rFür 1 Adressen konnte kein Mandat angelegt werden."));
    // One failed address does not fail the run: the action still returns true and Anna's mandate
    // stays.
    EXPECT_TRUE(createAdressSEPAMandate(QStringLiteral("trcursor"), par));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Only Anna's key may appear. A row for Bernd would mean his mandate outlived the failed link.
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr FROM smandat ORDER BY adrnr")), std::to_string(a));

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER nolink")));
    // The list opened again shows the addresses as they are stored now.
    addresses(
        {{a, db().selectValue(QStringLiteral("SELECT smnr FROM adressen WHERE adrnr = ?"), {a}).toInt()},
         {b, db().selectValue(QStringLiteral("SELECT smnr FROM adressen WHERE adrnr = ?"), {b}).toInt()}});
    // Anna now counts as having a mandate and is passed over; only Bernd gets a new one.
    prompter.expectMessage(QStringLiteral("2 Adressen mit gültiger Bankverbindung gefunden\r1 Adressen mit "
                                          "vorhandenem Mandat\r1 Mandate neu angelegt"));
    EXPECT_TRUE(createAdressSEPAMandate(QStringLiteral("trcursor"), par));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT m.adrnr, count(*) FROM smandat m JOIN adressen a ON a.smnr = m.smnr "
                            "GROUP BY m.adrnr ORDER BY m.adrnr")),
        QStringLiteral("%1|1\n%2|1").arg(a).arg(b).toStdString());
    // The join above sees only linked mandates. The plain count also catches one left behind
    // without a link, which would make it 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "2");
}

// Four payers with complete bank details differ only in their mandate: valid, used up, switched
// off, none. Just the first may lead to a payment.
TEST_F(FeeReportActions, ADebitNeedsAValidMandateNotUsedUpAndAnAmount)
{
    const qint64 a = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                           QStringLiteral("BYLADEM1001"));
    const qint64 used = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                              QStringLiteral("BYLADEM1001"));
    const qint64 off = payer(QStringLiteral("Carla Zorn"), QStringLiteral("DE02120300000000202051"),
                             QStringLiteral("BYLADEM1001"));
    const qint64 none = payer(QStringLiteral("Dora Weg"), QStringLiteral("DE02500105170137075030"),
                              QStringLiteral("INGDDEFFXXX"));
    const qint64 ma = mandate(a, QStringLiteral("M-A"), QStringLiteral("W"),
                              QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    // A one-off mandate already drawn on, and one switched off.
    const qint64 mu =
        mandate(used, QStringLiteral("M-B"), QStringLiteral("1"), QStringLiteral("DE11120300000000001002"),
                QStringLiteral("BYLADEM1001"), QDate(2025, 10, 1));
    const qint64 mo = mandate(off, QStringLiteral("M-C"), QStringLiteral("W"),
                              QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0 WHERE smnr = ?"), {mo}));
    // The link is stored at the address as well as given in the list, so that both name the same
    // mandate.
    for (const auto &[adrnr, smnr] : {std::pair{a, ma}, std::pair{used, mu}, std::pair{off, mo}})
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET smnr = ? WHERE adrnr = ?"), {smnr, adrnr}));
    // Anna's account holder is empty: she is debited under her full name.
    addresses({{a, ma}, {used, mu}, {off, mo}, {none, 0}});
    AdressLastschriftPar par;
    // The amount is written with a decimal comma, and [NAME] is replaced for each address: the
    // stored payment has 25.0000 and the text "Beitrag Anna Becker".
    ASSERT_TRUE(AdressLastschriftPar::parse(QStringLiteral("1#15.01.2026#Beitrag [NAME]#25,00"), par));
    prompter.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), false);
    prompter.expectMessage(QStringLiteral("Eine Lastschrift wurde angelegt!"));
    EXPECT_TRUE(createAdressSEPALastschriften(QStringLiteral("trcursor"), par));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, betrag, smnr, verwzw, zahlart, faellig, laufid FROM szahlung")),
        QStringLiteral("Anna Becker|25.0000|%1|Beitrag Anna Becker|L|2026-01-15|").arg(ma).toStdString());
    // The three refusals have different causes but share one wording, so only the name in brackets
    // tells them apart.
    const QString log = protocol("adrlastschriften.txt");
    for (const char *name : {"Bernd Acker", "Carla Zorn", "Dora Weg"})
        EXPECT_TRUE(log.contains(QStringLiteral("Kein gültiges SEPA-Lastschriftmandat vorhanden (") +
                                 QString::fromLatin1(name) + u')'))
            << log.toStdString();

    // With no amount every complete address with a mandate is named and no box is shown.
    ASSERT_TRUE(AdressLastschriftPar::parse(QStringLiteral("1#15.01.2026#Beitrag#0"), par));
    prompter.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), false);
    EXPECT_TRUE(createAdressSEPALastschriften(QStringLiteral("trcursor"), par));
    // An amount of 0 passes the parser and is refused only at the address. The run still returns
    // true, and as no payment was made, no message is queued for it.
    EXPECT_TRUE(
        protocol("adrlastschriften.txt").contains(QStringLiteral("Keine Gebühr angegeben (Anna Becker)")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FeeReportActions, TheSepaActionsNeedTheRightToMakeSepaRecords)
{
    // Only letter 'n' in area "za" is denied and everything else granted, so the refusal can come
    // from no other right.
    uiHooks().rightsResolver = [](const QString &area, QChar letter) {
        return !(area == u"za" && letter == u'n');
    };
    addresses({{payer(QStringLiteral("Anna Becker"), QString(), QString()), 0}});
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    // A missing right returns false, unlike a run in which single addresses fail. Both actions are
    // called without parameters, as the refusal comes before any are needed.
    EXPECT_FALSE(createAdressSEPAMandate(QStringLiteral("trcursor")));
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    EXPECT_FALSE(createAdressSEPALastschriften(QStringLiteral("trcursor")));
    // The hook is reached through a global function, so it is cleared here to keep the denied
    // right out of tests that run later in the same process.
    uiHooks().rightsResolver = nullptr;
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "0");
}

TEST_F(FeeReportActions, TheExternalInvoiceNumberJoinsIdYearMonthAndChild)
{
    // The blanks around the id are there to show that it is trimmed before it is joined.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanid = ' 12 ' WHERE mannr = 1")));
    // The parts are 12, 24, 03 and 0057: the id, the year's last two digits, the month with two
    // digits and the child's number filled up to four.
    EXPECT_EQ(formatVKHExtRechnNr(2024, 3, 57), QStringLiteral("1224030057"));
    // Four digits are a minimum for the child's number: 123456 is kept whole, which makes the
    // result longer instead of cutting it.
    EXPECT_EQ(formatVKHExtRechnNr(2025, 11, 123456), QStringLiteral("122511123456"));
}

} // namespace
} // namespace kita::test
