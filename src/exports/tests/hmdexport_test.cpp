// The hmd-FBASC export over a small fee run of March 2026: the booking file against a golden
// file, the direct-debit booking's variants, general-ledger debtors, second payers with every
// share on the first payer, and the refusal of missing client values.

#include "data/mandef.h"
#include "exports/exportsinstall.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

using Row = QHash<QString, Value>;

// Builds a run of two vouchers row by row, exports it as HMD and checks the fields of the written
// file. SetUp lays down the client, fee types, mandate, voucher counter and rows; a test then
// changes settings or rows, calls exportRun and mostly reads the result back through records().
// Settings and the counter outlive a single export, so tests with several cases set them again
// before each run. Voucher 1 gives records 0 to 2, the last being its direct debit, and voucher 2
// starts at record 3; the tests index by this order.
class HmdExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        // The third part of extmanpar, 1200, is the account of the direct-debit booking. The empty
        // second part has to stay, because the parts are told apart by their semicolons; with 4711
        // alone the run is refused.
        exec("UPDATE sys.sysman SET extmanid = '0815', extmanpar = '4711;;1200' WHERE mannr = 5");
        exec("INSERT INTO main.beitrart (bartnr, bez, refbartnr, kostenst, variabel, mnr) VALUES "
             "(1, 'Grundbeitrag', 0, '4000/10', 0, 5), (2, 'Essen', 0, '4010', 0, 5)");
        exec("INSERT INTO main.jugamt (janr, bez, strasse, plz, wohnort, fadnr, objnr, mnr) VALUES "
             "(1, 'Jugendamt Stadt', 'Rathausplatz 1', '93047', 'Regensburg', 9001, 0, 5)");
        // Number 3 and address 10 tie this mandate to the first payer, whose rows carry bzsmnr 3
        // and bznr 10.
        exec("INSERT INTO main.smandat (smnr, adrnr, referenz, art, gueltigab, gueltig, mnr) VALUES "
             "(3, 10, 'M-3', 'W', '2024-01-15', 1, 5)");
        // The counter holds the next number to give, not the last one used, and its key ends in
        // the year of the run.
        setManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), QStringLiteral("43"), true);
        setting("JAPrefix", Value(QStringLiteral("JA:")));
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 5));
        // kindnr is 1 but kindid is 41, so an expected value shows which of the two was used.
        // Payment kind L gives this voucher its direct-debit record.
        const Row eva{{QStringLiteral("belegnr"), qint64(1)},
                      {QStringLiteral("kindnr"), qint64(1)},
                      {QStringLiteral("kindid"), qint64(41)},
                      {QStringLiteral("kindname"), QStringLiteral("Sonne, Lea")},
                      {QStringLiteral("bznr"), qint64(10)},
                      {QStringLiteral("bzfadnr"), qint64(10023)},
                      {QStringLiteral("bzafadnr"), qint64(10023)},
                      {QStringLiteral("bzname"), QStringLiteral("Eva Sonne")},
                      {QStringLiteral("bznname"), QStringLiteral("Sonne")},
                      {QStringLiteral("bzvorname"), QStringLiteral("Eva")},
                      {QStringLiteral("bzanrede"), QStringLiteral("Frau")},
                      {QStringLiteral("bzstrasse"), QStringLiteral("Hauptstr. 1")},
                      {QStringLiteral("bzplz"), QStringLiteral("93047")},
                      {QStringLiteral("bzwohnort"), QStringLiteral("Regensburg")},
                      {QStringLiteral("bzzahlart"), QStringLiteral("L")},
                      {QStringLiteral("bzblz"), QStringLiteral("750 500 00")},
                      {QStringLiteral("bziban"), QStringLiteral("DE02750500000000000001")},
                      {QStringLiteral("bzbic"), QStringLiteral("BYLADEM1RBG")},
                      {QStringLiteral("bzsmnr"), qint64(3)},
                      {QStringLiteral("bjahr"), qint64(2026)},
                      {QStringLiteral("bmonat"), qint64(3)}};
        row(with(eva, 1, "Grundbeitrag", "100", "0"));
        row(with(eva, 2, "Essen", "-20", "0"));
        // Voucher 2 is split, 20 for the payer and 30 for youth office 1. With only voucher 1 paid
        // by L, its first record directly follows that voucher's direct debit.
        row(with({{QStringLiteral("belegnr"), qint64(2)},
                  {QStringLiteral("kindnr"), qint64(2)},
                  {QStringLiteral("kindid"), qint64(42)},
                  {QStringLiteral("kindname"), QStringLiteral("Müller, Max")},
                  {QStringLiteral("bznr"), qint64(12)},
                  {QStringLiteral("bzfadnr"), qint64(10024)},
                  {QStringLiteral("bzafadnr"), qint64(10024)},
                  {QStringLiteral("bzname"), QStringLiteral("Tom Müller")},
                  {QStringLiteral("bznname"), QStringLiteral("Müller")},
                  {QStringLiteral("bzvorname"), QStringLiteral("Tom")},
                  {QStringLiteral("bzzahlart"), QStringLiteral("U")},
                  {QStringLiteral("janr"), qint64(1)},
                  {QStringLiteral("bjahr"), qint64(2026)},
                  {QStringLiteral("bmonat"), qint64(3)}},
                 1, "Grundbeitrag", "20", "30"));
        run->ljaausgeben = true;
        youthOffices({});
    }
    // Takes the base row by value, so one base serves several positions: eva is used twice and
    // stays unchanged.
    static Row with(Row r, qint64 bartnr, const char *text, const char *bz, const char *ja)
    {
        r.insert(QStringLiteral("bartnr"), bartnr);
        r.insert(QStringLiteral("text"), QString::fromUtf8(text));
        r.insert(QStringLiteral("betragbz"), QString::fromLatin1(bz));
        r.insert(QStringLiteral("betragja"), QString::fromLatin1(ja));
        return r;
    }
    // The accounting id 0815 from SetUp is part of the name, so changing extmanid there means
    // changing it here and in the golden file.
    static QString name() { return QStringLiteral("Velnar-0815-260320-140509.hia"); }
    QList<QStringList> records() const
    {
        QList<QStringList> out;
        // Latin-1 turns each byte into one character, so the Ü of MÜLL compares equal to the
        // expected text. The line end after the last record leaves an empty piece, which is
        // dropped so that an index counts records only. Fields count from 0.
        for (const QString &l : QString::fromLatin1(file(name())).split(QStringLiteral("\r\n")))
            if (!l.isEmpty())
                out << l.split(u';');
        return out;
    }
};

TEST_F(HmdExport, TheRunIsWrittenAsTheGoldenFileShows)
{
    ASSERT_TRUE(exportRun(QStringLiteral("HMD")));
    EXPECT_EQ(file(name()), golden("hmd_Velnar-0815.hia"));
    EXPECT_EQ(exporter->nexportcount, 5);
    // The five bookings use up two numbers, because the bookings of one voucher share theirs: 43
    // and 44 are given, and 45 is stored as the next.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), true),
              QStringLiteral("45"));
}

TEST_F(HmdExport, TheDirectDebitBookingNamesTheDebtorFirstWhenAsked)
{
    // By default account 1200 leads with mark S and debtor 10023 is the contra account. Either
    // switch swaps the two and turns the mark to H. With LSBuchungMitDebitor the record grows to
    // 49 fields, and index 20 holds the child's name without the blank after its comma.
    struct Case
    {
        const char *key;
        const char *konto, *gegen, *mark, *kind, *field21;
        int fields;
    } cases[] = {{nullptr, "1200", "10023", "S", "S", "1200", 48},
                 {"LSBuchungBeginntMitDebitorNr", "10023", "1200", "H", "D", "10023", 48},
                 {"LSBuchungMitDebitor", "10023", "1200", "H", "D", "Sonne,Lea", 49}};
    for (const Case &c : cases) {
        // Both switches go back to 0 because a setting outlives its case. Otherwise the third case
        // would run with the second one's switch still on and would not show what its own does.
        setting("LSBuchungBeginntMitDebitorNr", Value(QStringLiteral("0")));
        setting("LSBuchungMitDebitor", Value(QStringLiteral("0")));
        if (c.key)
            setting(c.key, Value(QStringLiteral("1")));
        setManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), QStringLiteral("43"), true);
        ASSERT_TRUE(exportRun(QStringLiteral("HMD")));
        const QStringList ls = records().at(2);
        const char *what = c.key ? c.key : "default";
        // Asserted before the indexing below, since ls[20] needs at least 21 fields.
        ASSERT_EQ(ls.size(), c.fields) << what;
        EXPECT_EQ(ls[0], QString::fromLatin1(c.konto)) << what;
        EXPECT_EQ(ls[1], QString::fromLatin1(c.gegen)) << what;
        EXPECT_EQ(ls[3], QString::fromLatin1(c.mark)) << what;
        EXPECT_EQ(ls[12], QStringLiteral("LS")) << what;
        EXPECT_EQ(ls[19], QString::fromLatin1(c.kind)) << what;
        EXPECT_EQ(ls[20], QString::fromLatin1(c.field21)) << what;
    }
}

TEST_F(HmdExport, ListedDebtorsAreGeneralLedgerAccountsAndOnlyWholeNumbersMatch)
{
    // 10023 has to be found despite the blanks around it, which gives its record kind S. 10024 is
    // the beginning of the entry 100240 and must still keep kind D, so a plain substring search
    // would fail here.
    setting("DebitorenSachkonten", Value(QStringLiteral(" 5, 10023 ,100240")));
    ASSERT_TRUE(exportRun(QStringLiteral("HMD")));
    const QList<QStringList> r = records();
    EXPECT_EQ(r[0][19], QStringLiteral("S"));
    EXPECT_EQ(r[3][19], QStringLiteral("D")) << "10024 is only a part of 100240";
}

TEST_F(HmdExport, WithEveryShareOnTheFirstPayerTheSecondPayersBookingsCarryTheFirstPayersDebtor)
{
    // Voucher 2 gets a second payer with debtor number 0 and a share of 15,00, which the column
    // holds in ten-thousandths as 150000.
    exec("UPDATE temp.curbab SET abznr = 11, abzname = 'Jugendwerk Ost', abzfadnr = 0, abzzahlart = 'U', "
         "betragabz = 150000 WHERE belegnr = 2");
    setting("AllAufBZ", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun(QStringLiteral("HMD")));
    const QList<QStringList> r = records();
    QStringList second;
    // Finds the second payer's record by its amount, which differs from the shares 100, -20, 20
    // and 30 of SetUp. If another record had the same amount, the last match would win.
    for (const QStringList &f : r)
        if (f[2] == u"15,00")
            second = f;
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second[0], QStringLiteral("10024")) << "never on debtor number 0";
}

TEST_F(HmdExport, AnAccountingIdOfAnotherLengthOrNoDirectDebitAccountRefusesTheRun)
{
    // Each case departs from the valid pair of SetUp in one point: an id of three characters, one
    // of five, and a valid id without the third part of extmanpar.
    struct Case
    {
        const char *extmanid, *extmanpar, *message;
    } cases[] = {{"081", "4711;;1200", "Es ist keine gültige Buchhaltungs-ID (4-stellig) eingetragen."},
                 {"08150", "4711;;1200", "Es ist keine gültige Buchhaltungs-ID (4-stellig) eingetragen."},
                 {"0815", "4711", "Es ist kein Lastschriftkonto hinterlegt."}};
    for (const Case &c : cases) {
        db().exec(QStringLiteral("UPDATE sys.sysman SET extmanid = ?, extmanpar = ? WHERE mannr = 5"),
                  {Value(QString::fromLatin1(c.extmanid)), Value(QString::fromLatin1(c.extmanpar))});
        EXPECT_FALSE(exportRun(QStringLiteral("HMD"))) << c.extmanid;
        // The cases share one prompter, so the newest message is compared. It joins a common
        // sentence and the case's own reason with a bare \r.
        EXPECT_EQ(
            prompter.messages().last(),
            QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!\r") +
                QString::fromUtf8(c.message));
        // A refused run must leave no booking file behind, not even an empty one.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Velnar*")}, QDir::Files), QStringList());
    }
}

TEST_F(HmdExport, TheVoucherNumberTakesItsForm)
{
    // In SONN0410043 the surname gives four capitals, kindid 41 becomes 041 and counter 43 becomes
    // 0043. The second format puts in debtor number and counter without padding, then the month as
    // 03/2026.
    struct Case
    {
        const char *format, *first, *second;
    } cases[] = {{"[VKN]", "SONN0410043", "MÜLL0420044"},
                 {"B[FAD]-[BN]-[BP]", "B10023-43-03/2026", "B10024-44-03/2026"}};
    for (const Case &c : cases) {
        setting("BelegNrFormat", Value(QString::fromUtf8(c.format)));
        // Without this reset the second format would start at 45 and give B10023-45-03/2026.
        setManDef(QStringLiteral("FIBU-BELNR-LFD2026"), QStringLiteral("DEF"), QStringLiteral("43"), true);
        ASSERT_TRUE(exportRun(QStringLiteral("HMD"))) << c.format;
        const QList<QStringList> r = records();
        EXPECT_EQ(r[0][4], QString::fromUtf8(c.first)) << c.format;
        EXPECT_EQ(r[3][4], QString::fromUtf8(c.second)) << c.format;
    }
}

} // namespace
} // namespace kita::test
