// The exporter frame over a client's tables: file numbers and names, the voucher scan with
// its netting and subsidy offsetting, booking texts, voucher numbers drawn from their
// range, the debtor exclusions, the refusal of incomplete interface parameters and the
// registry of exporters by name.

#include "data/mandef.h"
#include "data/sqliteconnection.h"
#include "fees/feeexport.h"
#include "fees/tests/literalrunfixture.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Records what the scan hands over per voucher: the first payer's net with its mark, its
// gross sum and the counts of debit and credit entries.
class Recorder : public bobeitragsexport
{
public:
    // One line per voucher: number, net sum with its mark, gross sum, debit and credit entries,
    // positions. "1 135.50S abs 195.50 S2 H1 pos 3" is voucher 1 with a debit net of 135.50 out of
    // 195.50 moved in three positions.
    QStringList vouchers;
    // The answer of the parameter check when accounts is off: empty lets the export go on, a text
    // refuses it and is shown to the user.
    QString validation;
    // With accounts set, the fee types the run books are checked as an exporter's do.
    bool accounts = false;
    // Either the real check of the fee types' accounts, its objections joined by carriage returns,
    // or the text a test has set. The first reads the run's cursor, so a test of failing reads has
    // to switch accounts on.
    QString validateexportpar() override { return accounts ? validatebartkonten(8).join(u'\r') : validation; }
    // writebuchungen calls this once per voucher, after the voucher's table has been netted. The
    // row nsumidx then holds the net sums with their marks and nsumabsidx the gross sums. Nothing
    // is written to the file here, so an exported file holds just its header.
    bool writebeleg() override
    {
        vouchers << QStringLiteral("%1 %2%3 abs %4 S%5 H%6 pos %7")
                        .arg(odsbp[BabCol::belegnr].toInt())
                        .arg(getsumbzbetrag().toPlainString(2))
                        .arg(mark(nsumidx, Payer::Bz))
                        .arg(amount(nsumabsidx, Payer::Bz).toPlainString(2))
                        .arg(nspos)
                        .arg(nhpos)
                        .arg(nposcount);
        // runexport takes a count of zero for a failed export, so each recorded voucher has to be
        // counted here.
        ++nbuchungencount;
        return true;
    }

protected:
    // The order an exporter keeps: open, header, vouchers, close. The header is written before the
    // scan so that it stands first in the file.
    bool runexport(const QString &) override
    {
        if (!openexport())
            return false;
        write(QStringLiteral("Kopf"));
        writebuchungen();
        // closeexport stands on the left of the condition so that the file is closed even when no
        // voucher was counted; the other way round a count of zero would skip the closing.
        return closeexport() && nbuchungencount > 0;
    }
};

class ExportFrame : public LiteralRunFixture
{
protected:
    // One voucher per number, the first payer's amounts; kind GB unless given.
    void rows(const QList<std::tuple<int, const char *, const char *>> &positions)
    {
        // Each call starts a new run, so a test that calls this twice scans just the positions of
        // its second call.
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
        // Entries that share a number become the positions of one voucher, in the order given.
        // Apart from number, text and amount the rows are alike, so a difference between vouchers
        // can come only from these three.
        for (const auto &[belegnr, amount, text] : positions)
            row({{"belegnr", belegnr},
                 {"bartnr", 1},
                 {"text", text},
                 {"menge", "1.0"},
                 {"betragbz", amount},
                 {"bjahr", 2026},
                 {"bmonat", 3},
                 {"bznr", 10},
                 {"kindid", 4711},
                 {"kivorname", "Lea"},
                 {"kiname", "Sonne"},
                 {"gebdatum", "2021-04-05"},
                 {"bzname", "Eva Sonne"}});
    }
    QStringList scan(Recorder &r)
    {
        // The scan is called directly, without createexportfile, so neither the parameter check
        // nor a file takes part; Init must have run before.
        r.writebuchungen();
        return r.vouchers;
    }
};

TEST_F(ExportFrame, TheFileNumberCountsToNineHundredNinetyNineAndStartsAgain)
{
    // stored is the setting before the call, used the number handed out and next the setting
    // afterwards. Only exactly 999 goes back to 1: a stored 1000 is used as it is and counts on to
    // 1001, while 0 and an empty setting both begin at 1.
    struct Case
    {
        Value stored;
        int used;
        int next;
    } cases[] = {{Value(qint64(999)), 999, 1},
                 {Value(qint64(0)), 1, 2},
                 {Value(QString()), 1, 2},
                 {Value(qint64(1000)), 1000, 1001},
                 {Value(qint64(7)), 7, 8}};
    for (const Case &c : cases) {
        // The setting is in place before Init, and each case has its own exporter, so no number is
        // carried over from the case before.
        setting("Dateinummer", c.stored);
        Recorder r;
        ASSERT_TRUE(r.Init());
        EXPECT_EQ(r.getnextfilenr(), c.used) << c.stored.toString().toStdString();
        EXPECT_EQ(r.nfilenr, c.used);
        // Read from the settings and not from the exporter: drawing a number must itself store the
        // next one.
        EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toInt(),
                  c.next);
    }
}

TEST_F(ExportFrame, FileNamesTakeTheirPlaceholdersLongestFirst)
{
    setting("LfdNrStellen", Value(qint64(3)));
    Recorder r;
    ASSERT_TRUE(r.Init());
    // The number goes into the name through this field, padded to the three digits set above: 7
    // becomes 007.
    r.nfilenr = 7;
    // EXTMANID has to be replaced before MANID, which it contains; the other way round the name
    // would hold EXTT1 instead of 12. The blanks around the pattern are dropped.
    EXPECT_EQ(r.preparefilename(QStringLiteral(" DIDI-BUC-EXTMANID-LFDNR.txt ")),
              QStringLiteral("DIDI-BUC-12-007.txt"));
    // The same rule for the time: HHMMSS goes before HHMM, or 140509 would come out as 1405SS. The
    // underscores between the placeholders stay.
    EXPECT_EQ(r.preparefilename(QStringLiteral("MANID_EXTMANPAR2_JJJJMMTT_HHMMSS_HHMM")),
              QStringLiteral("T1_KST9_20260320_140509_1405"));
    // What the master data brings in never leads out of the export folder.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanid = '../x/y' WHERE mannr = 5")));
    // The client number is read again at this call, after Init and after two names made with the
    // old one. Its dots and slashes come out as underscores, while the dot of the pattern's own
    // extension stays.
    EXPECT_EQ(r.preparefilename(QStringLiteral("B-EXTMANID.txt")), QStringLiteral("B-__x_y.txt"));
    // The last pattern decides whether a run over all clients is offered.
    r.getfilenamepattern(QStringLiteral("DIDI-EXTMANID.txt"));
    // The flag is a negative: false means that a run over all clients may be offered. The pattern
    // with the client's number in it allows the run, the one without it does not, and each call
    // overwrites the answer of the one before.
    EXPECT_FALSE(r.lnobatchmode);
    r.getfilenamepattern(QStringLiteral("DIDI-BUC.txt"));
    EXPECT_TRUE(r.lnobatchmode);
}

TEST_F(ExportFrame, AnAppendedFileKeepsItsLinesAndGetsNoSecondHeader)
{
    const QString file = dir.path() + QStringLiteral("/buc.txt");
    Recorder r;
    ASSERT_TRUE(r.Init());
    // Set before openfile, which then keeps a file it finds and tells through lnewfile whether
    // there was none. An exporter can go by lnewfile to write its header just once.
    r.lappend = true;
    ASSERT_TRUE(r.openfile(r, file));
    EXPECT_TRUE(r.lnewfile);
    r.write(QStringLiteral("erste"));
    ASSERT_TRUE(r.close());
    ASSERT_TRUE(r.openfile(r, file));
    EXPECT_FALSE(r.lnewfile);
    r.write(QStringLiteral("zweite"));
    ASSERT_TRUE(r.close());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("erste\r\nzweite\r\n"));
}

TEST_F(ExportFrame, EachPayerSlotIsNettedToOneSumWithItsMark)
{
    rows({{1, "120.0", "Grundbeitrag"},
          {1, "45.5", "Essen"},
          {1, "-30.0", "Erstattung"},
          {2, "120.0", "Grundbeitrag"},
          {2, "45.5", "Essen"},
          {2, "-200.0", "Erstattung"},
          {3, "50.0", "A"},
          {3, "-50.0", "B"},
          {4, "0.0", "ohne Betrag"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    // Voucher 1 nets 120.00 + 45.50 - 30.00 to 135.50 debit, with 195.50 moved in all. Voucher 2
    // nets 165.50 - 200.00 to -34.50, held as 34.50 with mark H. A net of zero, as in voucher 3,
    // bears the mark S. Voucher 4's position of 0.00 takes no row, yet the voucher is still handed
    // over.
    EXPECT_EQ(scan(r), (QStringList{QStringLiteral("1 135.50S abs 195.50 S2 H1 pos 3"),
                                    QStringLiteral("2 34.50H abs 365.50 S2 H1 pos 3"),
                                    QStringLiteral("3 0.00S abs 100.00 S1 H1 pos 2"),
                                    QStringLiteral("4 0.00S abs 0.00 S0 H0 pos 0")}));
    EXPECT_EQ(r.nlfdbelegnr, 4) << "a voucher without amounts still counts";
}

TEST_F(ExportFrame, AnEleventhPositionFindsNoRowAndIsCounted)
{
    QList<std::tuple<int, const char *, const char *>> positions;
    for (int i = 0; i < 11; ++i)
        positions.append({1, "10.0", "Position"});
    // A position without an amount would take no row anyway, so it must not be counted as dropped
    // even though the table is full.
    positions.append({1, "0.0", "ohne Betrag"});
    rows(positions);
    Recorder r;
    ASSERT_TRUE(r.Init());
    // The voucher's table holds ten positions. The eleventh 10.00 is missing from the net and
    // gross sums too, so 100.00 comes out and not 110.00; ndroppedpositions is what tells of it.
    EXPECT_EQ(scan(r), QStringList{QStringLiteral("1 100.00S abs 100.00 S10 H0 pos 10")});
    EXPECT_EQ(r.ndroppedpositions, 1) << "only the one with an amount";
}

TEST_F(ExportFrame, APositionMergedIntoItsCostCentreRowIsNettedThere)
{
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.lsetkostenstelle = false;
    // Clears the table for a new voucher. This test and the next ones fill it by hand, without a
    // scan, so they have to make this call themselves.
    r.initbeleg();
    r.odsbp[BabCol::betragbz] = Value(eur("120.00"));
    r.odsbp[BabCol::text] = Value("A");
    r.addtobeleg();
    // Gives row 1, which already holds 120.00, the cost centre 4711, by which the lookup below
    // finds it again.
    r.setposition(1, 0, QStringLiteral("A"), Money(), QStringLiteral("4711"));
    // A second position of cost centre 4711 lands in row 1: +120.00 and -150.00 leave one
    // credit of 30.00.
    r.nposidx = r.getkostenstellenposition(QStringLiteral("4711"));
    ASSERT_EQ(r.nposidx, 1);
    // The amount goes into the row nposidx points to, so the index has to be set first. Adding
    // -150.00 to the debit of 120.00 turns the row over to a credit of 30.00.
    r.addtobelegbeitragszahler(eur("-150.00"), Payer::Bz);
    EXPECT_EQ(r.getbeitragszahlersumme(Payer::Bz), eur("-30.00"));
    EXPECT_EQ(r.getposbzbetrag(1), eur("30.00"));
    EXPECT_EQ(r.mark(1, Payer::Bz), QStringLiteral("H"));
    // The entry counts follow the row's final sign: the debit counted for 120.00 is taken back
    // when the row turns into a credit, so one entry remains and not two.
    EXPECT_EQ(r.nspos, 0);
    EXPECT_EQ(r.nhpos, 1);
    // Rows count from 1, so 0 is free to mean that no row has this cost centre.
    EXPECT_EQ(r.getkostenstellenposition(QStringLiteral("4712")), 0);
}

TEST_F(ExportFrame, EachPayerKeepsItsAmountMarkAndNetSum)
{
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.initbeleg();
    r.odsbp[BabCol::betragbz] = Value(eur("10.00"));
    r.odsbp[BabCol::betragja] = Value(eur("20.00"));
    r.odsbp[BabCol::betragabz] = Value(eur("30.00"));
    // The one negative amount: the table holds it as 40.00 with the mark H, so that the case shows
    // each payer's mark being kept apart from the others'.
    r.odsbp[BabCol::betragwbz] = Value(eur("-40.00"));
    r.odsbp[BabCol::menge] = Value(eur("2.00"));
    r.odsbp[BabCol::text] = Value("A");
    r.addtobeleg();
    // The net sums are formed here from the positions, so it has to run before the sums are read
    // into the cases below.
    r.finishbeleg();
    struct Case
    {
        Payer payer;
        Money pos, sum;
        const char *mark;
    };
    // Each payer is read in two ways, by its own getter and by the general amount and sum with the
    // payer as argument; both must give the same figure.
    const Case cases[] = {{Payer::Bz, r.getposbzbetrag(1), r.getsumbzbetrag(), "S"},
                          {Payer::Ja, r.getposjabetrag(1), r.getsumjabetrag(), "S"},
                          {Payer::Abz, r.getposabzbetrag(1), r.getsumabzbetrag(), "S"},
                          {Payer::Wbz, r.getposwbzbetrag(1), r.getsumwbzbetrag(), "H"}};
    const Money expected[] = {eur("10.00"), eur("20.00"), eur("30.00"), eur("40.00")};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(int(c.payer));
        EXPECT_EQ(c.pos, expected[i]);
        EXPECT_EQ(r.amount(1, c.payer), expected[i]);
        EXPECT_EQ(c.sum, expected[i]);
        EXPECT_EQ(r.sum(c.payer), expected[i]);
        EXPECT_EQ(r.mark(1, c.payer), QString::fromLatin1(c.mark));
        EXPECT_EQ(r.mark(r.nsumidx, c.payer), QString::fromLatin1(c.mark));
        // amount and sum give figures without a sign; signedamount puts it back from the mark, so
        // H gives -40.00.
        EXPECT_EQ(r.signedamount(r.nsumidx, c.payer), c.payer == Payer::Wbz ? -expected[i] : expected[i]);
    }
    EXPECT_EQ(r.getposmenge(1), eur("2.00"));
    EXPECT_EQ(r.getpostext(1), QStringLiteral("A"));
    // An index past the last row of the table gives a zero amount instead of reading beyond it.
    EXPECT_EQ(r.amount(r.nsumabsidx + 1, Payer::Bz), Money()) << "outside the table";
}

TEST_F(ExportFrame, TheParentsFeeSubsidyIsOffsetAgainstTheBaseFees)
{
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.lelternbeitragszuschussverrechnen = true;
    r.initbeleg();
    const auto add = [&r](const char *amount, const char *kind) {
        // Raises the count first and uses it as the index, since rows begin at 1. setposition then
        // gives the row its kind, by which finishbeleg finds the base fees.
        r.nposidx = ++r.nposcount;
        r.setposition(r.nposidx, 0, QString(), Money(), QString(), QString::fromLatin1(kind));
        r.addtobelegbeitragszahler(eur(amount), Payer::Bz);
    };
    // The subsidy of -100.00 itself never enters the table: the scan collects it.
    r.nbetragebzuschuss = eur("100.00");
    add("60.00", "GB");
    add("70.00", "GB");
    // The offsetting happens here, row by row: 60.00 of the 100.00 use up the first fee, the
    // remaining 40.00 lower the second from 70.00 to 30.00. The sum is formed after that, so it is
    // 30.00 as well.
    r.finishbeleg();
    EXPECT_EQ(r.getposbzbetrag(1), eur("0.00"));
    EXPECT_EQ(r.mark(1, Payer::Bz), QStringLiteral("H"));
    EXPECT_EQ(r.getposbzbetrag(2), eur("30.00"));
    EXPECT_EQ(r.getsumbzbetrag(), eur("30.00"));
    EXPECT_EQ(r.mark(r.nsumidx, Payer::Bz), QStringLiteral("S"));
}

TEST_F(ExportFrame, BookingTextsFillTheirPlaceholdersAndCloseUpBlanks)
{
    rows({{3, "10.0", "x"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    // Year and month for [JMM], the last digit of the year and two of the month: March 2024 gives
    // 403.
    r.dbuchungsdatum = QDate(2024, 3, 1);
    r.cabrperiode = QStringLiteral("03/2024");
    r.cabrperiodesmall = QStringLiteral("0324");
    r.cabrvorperiode = QStringLiteral("02/2024");
    r.nbelegnrstellen = 6;
    // Child, birth date, cost centre and voucher number come from the voucher read, so the scan
    // has to run before the texts are filled.
    r.writebuchungen();
    struct Case
    {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"[JMM]", "403"},
        {"[BP] [BPS] [BPV]", "03/2024 0324 02/2024"},
        {"[FAD]    [BZ]", "77 Anna"},
        {"[FAD]     [BZ]", "77  Anna"},
        {"  [GT] ", "Essen"},
        {"[KST]-[EXTMANID]-[MANID]", "4711-12-T1"},
        {"[KVN] [KIGEBDATUM] [IBN] [KID]", "Lea Sonne 05.04.2021 000003 4711"},
        {"[BELEGNR]/[BELEGIDENT]/[UNBEKANNT]", "000000//[UNBEKANNT]"},
    };
    // Four blanks close up to one, but five leave two. The payer's name loses its outer blanks and
    // the fee text its outer underscores. [IBN] pads voucher 3 to the six digits set above, and a
    // placeholder that is not known stays in the text as it stands.
    for (const Case &c : cases)
        EXPECT_EQ(r.transformstandardbuinfo(QString::fromUtf8(c.pattern), 77, QStringLiteral(" Anna "),
                                            QString(), QStringLiteral("_ Essen _")),
                  QString::fromUtf8(c.text))
            << c.pattern;
}

TEST_F(ExportFrame, VoucherNumbersStartPastTheHighestUsedAndStopAtTheRangeEnd)
{
    rows({{1, "10.0", "a"}, {2, "10.0", "b"}, {3, "10.0", "c"}});
    // 1234 lies inside the range set below and above the counter of 1200, so numbering must start
    // at 1235. 5000 is higher but outside the range and must not count.
    exec("INSERT INTO main.bpos (bpnr, parentnr, belegnr, mnr) VALUES (1, 1, 1234, 5), (2, 1, 5000, 5)");
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("1000;1999"), true);
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("1200"), true);
    {
        Recorder r;
        ASSERT_TRUE(r.Init());
        r.lcreatebelegnr = true;
        EXPECT_TRUE(r.writebuchungen());
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT DISTINCT extbelegnr FROM temp.curbab ORDER BY 1")),
                  (QStringList{QStringLiteral("1235"), QStringLiteral("1236"), QStringLiteral("1237")}));
        // The counter holds the next free number, one past the last one given.
        EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
                  QStringLiteral("1238"));
    }
    // With the range ending at 1236 the third voucher gets no number: the scan says so and
    // does not count as done, so the run is not billed with a number given twice.
    rows({{1, "10.0", "a"}, {2, "10.0", "b"}, {3, "10.0", "c"}});
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("1000;1240"), true);
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("1200"), true);
    // Moves the highest used number to 1238, which leaves 1239 and 1240 for three vouchers.
    exec("UPDATE main.bpos SET belegnr = 1238 WHERE bpnr = 1");
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.lcreatebelegnr = true;
    const qsizetype before = prompter.messages().size();
    EXPECT_FALSE(r.writebuchungen());
    // One past the end of the range: the counter itself records that the range is used up.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("1241"));
    // Only the messages of this scan. The first comes from the failed draw, the last from the
    // scan, which sums up after it has gone through the vouchers.
    const QStringList said = prompter.messages().mid(before);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!")));
    EXPECT_EQ(said.last(),
              QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
    // The voucher left without a number stays at 0 in the cursor; the two numbers drawn before it
    // are still there.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT DISTINCT extbelegnr FROM temp.curbab ORDER BY 1")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1239"), QStringLiteral("1240")}));
}

TEST_F(ExportFrame, AFourDigitCounterWrapsToTheRangeStart)
{
    rows({{1, "10.0", "a"}, {2, "10.0", "b"}});
    setting("BelegNrStellen", Value(qint64(4)));
    // With the numbers already in use ignored, the counter alone decides where to start, here at
    // 9999, the last number of four digits.
    setting("VorhandeneBelegnummernIgnorieren", Value(true));
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("9999"), true);
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.lcreatebelegnr = true;
    EXPECT_TRUE(r.writebuchungen());
    // Sorted by number, not by voucher: 9999 is drawn first, and the next draw goes back to 1
    // instead of using a fifth digit.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT DISTINCT extbelegnr FROM temp.curbab ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("9999")}));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QStringLiteral("2"));
}

TEST_F(ExportFrame, PayersWithoutDebtorNumbersGetThemOnAddressVoucherAgreementAndCursor)
{
    // Payers 10 and 11 have no debtor number yet; payer 12 already has 50, which must be taken
    // over and not drawn anew.
    exec("INSERT INTO main.adressen (adrnr, name, extadrnr, mnr) VALUES (10, 'Sonne', 0, 5), (11, 'Werk', 0, "
         "5), "
         "(12, 'Berg', 50, 5)");
    // 91 is the agreement that voucher 101 refers to through bvnr in the cursor; it has to receive
    // the numbers as well. Voucher 102 belongs to payer 10 again, who must keep one number for
    // both.
    exec("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bznr, bzfadnr, abznr, abzfadnr, mnr) VALUES (91, 'V', "
         "1, 10, "
         "0, 11, 0, 5), (101, 'B', 1, 10, 0, 11, 0, 5), (102, 'B', 2, 10, 0, 0, 0, 5), (103, 'B', 3, 12, 0, "
         "0, 0, 5)");
    // The lower bound is 100; an upper bound of 0 leaves the range open.
    setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;0"), true);
    startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
    row({{"belegnr", 1},
         {"bgnr", 101},
         {"bvnr", 91},
         {"bzname", "Sonne"},
         {"bznr", 10},
         {"betragbz", "10.0"},
         {"abznr", 11},
         {"abzname", "Werk"},
         {"betragabz", "5.0"},
         {"bartnr", 1},
         {"text", "x"},
         {"menge", "1.0"}});
    row({{"belegnr", 2},
         {"bgnr", 102},
         {"bzname", "Sonne"},
         {"bznr", 10},
         {"betragbz", "20.0"},
         {"bartnr", 1},
         {"text", "x"},
         {"menge", "1.0"}});
    row({{"belegnr", 3},
         {"bgnr", 103},
         {"bzname", "Berg"},
         {"bznr", 12},
         {"betragbz", "30.0"},
         {"bartnr", 1},
         {"text", "x"},
         {"menge", "1.0"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    ASSERT_TRUE(r.validatedebitoren());
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr, extadrnr FROM main.adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral("10|100"), QStringLiteral("11|101"), QStringLiteral("12|50")}));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bgnr, bzfadnr, abzfadnr FROM main.bbeleg ORDER BY bgnr")),
        (QStringList{QStringLiteral("91|100|101"), QStringLiteral("101|100|101"), QStringLiteral("102|100|0"),
                     QStringLiteral("103|50|0")}));
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT belegnr, bzfadnr, abzfadnr FROM temp.curbab ORDER BY belegnr")),
        (QStringList{QStringLiteral("1|100|101"), QStringLiteral("2|100|0"), QStringLiteral("3|50|0")}));
    // Only two numbers were drawn, 100 and 101: payer 10's second voucher and payer 12 used none.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("102"));

    // With the range used up the export stops with its message.
    exec("UPDATE main.bbeleg SET bzfadnr = 0 WHERE bgnr = 103");
    // Payer 12's number is cleared in the address, the voucher and the cursor, so that a new one
    // has to be drawn. The counter stands at 102, past the new end of 101.
    exec("UPDATE main.adressen SET extadrnr = 0 WHERE adrnr = 12");
    exec("UPDATE temp.curbab SET bzfadnr = 0 WHERE belegnr = 3");
    setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;101"), true);
    Recorder full;
    ASSERT_TRUE(full.Init());
    EXPECT_FALSE(full.validatedebitoren());
    EXPECT_EQ(
        prompter.messages().last(),
        QStringLiteral("Es konnte nicht allen Beitragszahlern eine Debitorennummer zugewiesen werden.\rDie "
                       "Ausgabe der Beitragsdaten wird abgebrochen."));
}

TEST_F(ExportFrame, DebtorsAreExcludedByListAndBounds)
{
    Recorder r;
    ASSERT_TRUE(r.Init());
    struct Case
    {
        qint64 k, g;
        qint64 number;
        bool exported;
    } cases[] = {{1000, 0, 999, false},    {1000, 0, 1000, true},    {0, 4999, 5000, false},
                 {0, 4999, 4999, true},    {1000, 4999, 999, false}, {1000, 4999, 2000, true},
                 {5000, 999, 2000, false}, {5000, 999, 5000, true},  {5000, 999, 999, true}};
    // A bound of 0 is open. With k at or below g the numbers from k to g are exported, both ends
    // included. With k above g, as in 5000 and 999, the numbers between them are left out instead:
    // 2000 is refused, 999 and 5000 pass.
    for (const Case &c : cases) {
        r.ndebitorenausschliessenkleiner = c.k;
        r.ndebitorenausschliessengroesser = c.g;
        EXPECT_EQ(r.isdebitortoexport(c.number, false), c.exported) << c.k << " " << c.g << " " << c.number;
    }
    // Both bounds are opened so that the list alone decides below.
    r.ndebitorenausschliessenkleiner = r.ndebitorenausschliessengroesser = 0;
    // The commas at both ends let a number be looked up with its separators; without them 100
    // would also be found inside 1000.
    r.cdebitorenausschliessen = QStringLiteral(",100,200,");
    EXPECT_FALSE(r.isdebitortoexport(100, false));
    EXPECT_TRUE(r.isdebitortoexport(1000, false));
    r.lexternedebitorenausschliessen = true;
    // 1000 passed just before; now the flag together with the second argument refuses it.
    EXPECT_FALSE(r.isdebitortoexport(1000, true));
    r.ndebitorennrstellen = 5;
    r.cdebitorennrpostfix = QStringLiteral("X");
    // A number that already has the five digits stays as it is; the shorter 123 gets the postfix.
    EXPECT_EQ(r.formatdebitorennr(12345), QStringLiteral("12345"));
    EXPECT_EQ(r.formatdebitorennr(123), QStringLiteral("123X"));
}

TEST_F(ExportFrame, IncompleteInterfaceParametersRefuseTheExportBeforeAnyFileIsWritten)
{
    rows({{1, "10.0", "a"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.cbuchungsfilename = QStringLiteral("DIDI-BUC.txt");
    r.validation = QStringLiteral("Die Mandantennummer fehlt.");
    EXPECT_FALSE(r.createexportfile());
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/DIDI-BUC.txt")));
    // Refused before the scan: no voucher was handed over, not merely no file kept.
    EXPECT_TRUE(r.vouchers.isEmpty());
    EXPECT_EQ(
        prompter.messages().last(),
        QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!\rDie "
                       "Mandantennummer fehlt."));
    // The same exporter is used again: a refusal must leave nothing behind that stops the next
    // attempt.
    r.validation.clear();
    EXPECT_TRUE(r.createexportfile());
    QFile f(dir.path() + QStringLiteral("/DIDI-BUC.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Kopf\r\n"));
}

// The run's cursor with its fee type computed by the engine from the voucher as each row is
// stepped, so that the reading of voucher 2 stops with an error. The readers that count the
// vouchers and collect the fee types give no result then, and the export does not start.
TEST_F(ExportFrame, TheVoucherCountAndTheFeeTypesOfACursorThatStopsOnAnErrorFailTheExport)
{
    rows({{1, "10.0", "a"}, {2, "10.0", "b"}, {3, "10.0", "c"}});
    cutReadingAtVoucher2();
    unreadable = true;
    // An ASSERT that fails leaves the test at once, so the switch is put back by the guard; it
    // outlives this test and would otherwise cut the reading in later ones too.
    const auto readable = qScopeGuard([] { unreadable = false; });

    Recorder r;
    ASSERT_TRUE(r.Init());
    // -1 tells a failed count from a run with no vouchers, which would be 0. Passed on to the
    // reservation below, it makes that refuse and mark the export as failed.
    EXPECT_EQ(r.voucherscount(), -1);
    EXPECT_FALSE(r.reserveownbelegnummern(r.voucherscount()));
    EXPECT_TRUE(r.lexportfailed);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(
        prompter.messages().last().contains(QStringLiteral("Der Lauf wurde vollständig zurückgenommen")))
        << prompter.messages().last().toStdString();

    r.ocalcbeitrag = run.get();
    // From here on validateexportpar reads the fee types from the cursor, so the failure is met in
    // the check, before a file is opened.
    r.accounts = true;
    r.cbuchungsfilename = QStringLiteral("DIDI-BUC.txt");
    EXPECT_FALSE(r.createexportfile());
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/DIDI-BUC.txt")));
    EXPECT_TRUE(r.vouchers.isEmpty());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral(
        "Die Beiträge des Laufs konnten nicht vollständig gelesen werden; es wurde nichts geschrieben.")))
        << prompter.messages().last().toStdString();
}

// The fee cursor is there but its reader cannot open it: its fee types' accounts went unchecked,
// which is no run without fee types, and the export does not start.
TEST_F(ExportFrame, TheFeeTypesOfACursorThatCannotBeOpenedFailTheExport)
{
    rows({{1, "10.0", "a"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    r.ocalcbeitrag = run.get();
    r.accounts = true;
    {
        // Opening is refused only while this object lives. The same call after the block reads
        // normally, which shows that the failure is not remembered.
        FeeTypeUnreadable refused(session.sqlite().handle());
        EXPECT_TRUE(r.exportobjections().unread);
    }
    EXPECT_FALSE(r.exportobjections().unread);
}

TEST_F(ExportFrame, AFileThatCannotTakeItsNameIsReportedAndTheRunFails)
{
    rows({{1, "10.0", "a"}});
    Recorder r;
    ASSERT_TRUE(r.Init());
    // The target name is taken by a folder: the finished file cannot be moved onto it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DIDI-BUC.txt/inhalt")));
    r.cbuchungsfilename = QStringLiteral("DIDI-BUC.txt");
    EXPECT_FALSE(r.createexportfile());
    // The message has the path in its middle, which differs with each temporary folder, so only
    // its beginning and end are compared.
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Exportdatei ")));
    EXPECT_TRUE(prompter.messages().last().endsWith(QStringLiteral(" kann nicht erzeugt werden!")));
}

TEST_F(ExportFrame, ExportersAreCreatedByClassNameWhateverItsCase)
{
    registerBeitragsExport(QStringLiteral("boBERecorder"), [] { return std::make_unique<Recorder>(); });
    // The name may come without its prefix boBE and with blanks around it; the answer is the
    // spelling used at registration.
    EXPECT_EQ(beitragsExportClass(QStringLiteral(" Recorder ")), QStringLiteral("boBERecorder"));
    EXPECT_TRUE(isBeitragsExport(QStringLiteral("bobereCORDER")));
    // The exporter comes back already set up with the client's data: the fields below are filled
    // without a call of Init here. An unregistered name gives a null pointer, so callers have to
    // test the result.
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("BOBERECORDER"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->oFadNr);
    EXPECT_EQ(e->cstandardkst, QStringLiteral("4711"));
    EXPECT_EQ(e->cbuchhaltungsmandant, QStringLiteral("12"));
    EXPECT_FALSE(createBeitragsExport(QStringLiteral("boBEUnbekannt")));
}

} // namespace
} // namespace kita::test
