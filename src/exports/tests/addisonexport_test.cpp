// The addison export over a small fee run of March 2026: the standard layout against a
// golden file, the single bookings of "QLTZ" with their voucher numbers and mandate records,
// the balancing-only mode, and the refusal of missing client values.

#include "exports/exportsinstall.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

using Row = QHash<QString, Value>;

// Puts two vouchers of hand-made fee rows into the run before each test; the tests change a
// setting or a row, call exportRun and read diva-T1.csv back, as raw bytes or through records().
// Voucher 1 has one payer, debtor 10023, who owes 120 by direct debit. Voucher 2 has two: debtor
// 10024 with a credit of 30 and the external debtor 20001 with 15. The expected records and counts
// rest on these figures.
class AddisonExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        // The second part, 1800, turns up as the counter account of the balancing booking; without
        // it the export complains of a missing bank account.
        exec("UPDATE sys.sysman SET extmanpar = '4711;1800' WHERE mannr = 5");
        // The single bookings take the part of kostenst before the slash as their counter account:
        // '4000/10' is expected as 4000.
        exec("INSERT INTO main.beitrart (bartnr, bez, refbartnr, kostenst, variabel, mnr) VALUES "
             "(1, 'Grundbeitrag', 0, '4000/10', 0, 5), (2, 'Essen', 0, '4010', 0, 5), "
             "(3, 'Erstattung', 0, '4020', 0, 5)");
        exec("INSERT INTO main.smandat (smnr, adrnr, referenz, iban, art, gueltigab, gueltig, anldat, mnr) "
             "VALUES "
             "(3, 10, 'M-3', 'DE02750500000000000001', 'W', '2024-01-15', 1, '2024-01-10 09:00:00', 5)");
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 5));
        const Row eva{{QStringLiteral("belegnr"), qint64(1)},
                      {QStringLiteral("kindnr"), qint64(1)},
                      {QStringLiteral("kindid"), qint64(41)},
                      {QStringLiteral("kindname"), QStringLiteral("Sonne, Lea")},
                      {QStringLiteral("mbnr"), qint64(0)},
                      {QStringLiteral("bznr"), qint64(10)},
                      {QStringLiteral("bzfadnr"), qint64(10023)},
                      {QStringLiteral("bzname"), QStringLiteral("Sonne")},
                      {QStringLiteral("bznname"), QStringLiteral("Sonne")},
                      {QStringLiteral("bzvorname"), QStringLiteral("Eva")},
                      {QStringLiteral("bzanrede"), QStringLiteral("Frau")},
                      {QStringLiteral("bzstrasse"), QStringLiteral("Hauptstr. 1")},
                      {QStringLiteral("bzlkz"), QStringLiteral("D")},
                      {QStringLiteral("bzplz"), QStringLiteral("93047")},
                      {QStringLiteral("bzwohnort"), QStringLiteral("Regensburg")},
                      {QStringLiteral("bztelefon"), QStringLiteral("0941 1")},
                      {QStringLiteral("bzzahlart"), QStringLiteral("L")},
                      {QStringLiteral("bzblz"), QStringLiteral("750 500 00")},
                      {QStringLiteral("bzbankname"), QStringLiteral("Sparkasse; Regensburg")},
                      {QStringLiteral("bziban"), QStringLiteral("DE02750500000000000001")},
                      {QStringLiteral("bzbic"), QStringLiteral("BYLADEM1RBG")},
                      {QStringLiteral("bzsmnr"), qint64(3)},
                      {QStringLiteral("sumbzbetr"), QStringLiteral("120")},
                      {QStringLiteral("bjahr"), qint64(2026)},
                      {QStringLiteral("bmonat"), qint64(3)}};
        // The negative sum makes this voucher a credit for its first payer. Neither payer uses
        // direct debit, which the balancing-only test relies on for its first, empty run.
        const Row max{{QStringLiteral("belegnr"), qint64(2)},
                      {QStringLiteral("kindnr"), qint64(2)},
                      {QStringLiteral("kindid"), qint64(42)},
                      {QStringLiteral("kindname"), QStringLiteral("Müller, Max")},
                      {QStringLiteral("mbnr"), qint64(0)},
                      {QStringLiteral("bznr"), qint64(12)},
                      {QStringLiteral("bzfadnr"), qint64(10024)},
                      {QStringLiteral("bzname"), QStringLiteral("O\"Neil")},
                      {QStringLiteral("bznname"), QStringLiteral("O\"Neil")},
                      {QStringLiteral("bzvorname"), QStringLiteral("Tom")},
                      {QStringLiteral("bzzahlart"), QStringLiteral("U")},
                      {QStringLiteral("abznr"), qint64(11)},
                      {QStringLiteral("abzfadnr"), qint64(20001)},
                      {QStringLiteral("abzname"), QStringLiteral("Jugendwerk; Ost")},
                      {QStringLiteral("abzext"), true},
                      {QStringLiteral("abzzahlart"), QStringLiteral("U")},
                      {QStringLiteral("sumbzbetr"), QStringLiteral("-30")},
                      {QStringLiteral("sumabzbetr"), QStringLiteral("15")},
                      {QStringLiteral("bjahr"), qint64(2026)},
                      {QStringLiteral("bmonat"), qint64(3)}};
        // The shares have to add up to the sums in the voucher heads, which nothing here computes:
        // 100 + 20 = 120 for voucher 1, then -30 + 0 = -30 and 0 + 15 = 15 for the two payers of
        // voucher 2.
        row(with(eva, 1, "Grundbeitrag", "100", "0"));
        row(with(eva, 2, "Essen", "20", "0"));
        row(with(max, 3, "Erstattung", "-30", "0"));
        row(with(max, 2, "Essen", "0", "15"));
    }
    static Row with(Row r, qint64 bartnr, const char *text, const char *bz, const char *abz)
    {
        r.insert(QStringLiteral("bartnr"), bartnr);
        r.insert(QStringLiteral("text"), QString::fromUtf8(text));
        r.insert(QStringLiteral("betragbz"), QString::fromLatin1(bz));
        r.insert(QStringLiteral("betragabz"), QString::fromLatin1(abz));
        return r;
    }
    QStringList records() const
    {
        // The file is read as Latin-1, one byte to a character; the umlaut in "Müller" would not
        // compare equal if the export wrote UTF-8.
        QStringList l =
            QString::fromLatin1(file(QStringLiteral("diva-T1.csv"))).split(QStringLiteral("\r\n"));
        // A line break closes the last record too, so the split leaves an empty string at the end
        // that would make the counted sizes one too high.
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// Whole bytes are compared, so line ends and character set count as much as the fields. The three
// debtors are 10023, 10024 and 20001.
TEST_F(AddisonExport, TheStandardLayoutIsWrittenAsTheGoldenFileShows)
{
    setting("ExportUndDTA", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun(QStringLiteral("ADDISON")));
    EXPECT_EQ(file(QStringLiteral("diva-T1.csv")), golden("addison_diva-T1.csv"));
    EXPECT_EQ(exporter->nexportcount, 8);
    EXPECT_EQ(exporter->ndebitorencount, 3);
    EXPECT_EQ(exporter->cdebfilename, QString());
}

// Four shares differ from zero and each gives one booking; the zero shares give none. The records
// come in a fixed order: configuration at 0 to 7, debtors at 8 to 11, bookings at 12 to 15.
TEST_F(AddisonExport, QltzBooksEachPositionOnTheDebtorWithItsOwnVoucherNumber)
{
    setting("SubVersion", Value(QStringLiteral("QLTZ")));
    ASSERT_TRUE(exportRun(QStringLiteral("ADDISON")));
    const QStringList r = records();
    // Eight lines of configuration, then per debtor its K and, paying by direct debit, its SM.
    ASSERT_EQ(r.size(), 8 + 4 + 4);
    EXPECT_TRUE(r[4].endsWith(QStringLiteral(";SWIFT1;KUNDENNUMMER")));
    EXPECT_TRUE(r[6].endsWith(QStringLiteral(";GKOST1;ABW_ZAHLUNGSART;;;;;;;;;")));
    EXPECT_EQ(r[8].split(u';').size(), 20);
    EXPECT_EQ(r[8].split(u';').at(3), QStringLiteral("Sonne, Lea")) << "named after the child";
    // The SM record follows the K of its debtor. The mandate's anldat comes before its gueltigab,
    // and the time of day is dropped: '2024-01-10 09:00:00' becomes 10.01.2024.
    EXPECT_EQ(r[9], QStringLiteral("SM;12;10023;M-3;DE02750500000000000001;10.01.2024;15.01.2024;1;2"));
    // art is E where the payer's payment kind is L and N where it is U. A negative share keeps its
    // accounts and its minus sign, as -30,00 shows.
    struct Booking
    {
        const char *konto, *gegen, *betrag, *art;
    } const expected[] = {{"10023", "4000", "100,00", "E"},
                          {"10023", "4010", "20,00", "E"},
                          {"10024", "4020", "-30,00", "N"},
                          {"20001", "4010", "15,00", "N"}};
    int i = 12;
    for (const Booking &b : expected) {
        const QStringList f = r[i++].split(u';');
        ASSERT_EQ(f.size(), 17);
        EXPECT_EQ(f[2], QString::fromLatin1(b.konto));
        EXPECT_EQ(f[3], QString::fromLatin1(b.gegen));
        EXPECT_EQ(f[7], QString::fromLatin1(b.betrag));
        EXPECT_EQ(f[10], QString::fromLatin1(b.art));
        EXPECT_TRUE(f[5].startsWith(QStringLiteral("03-2026 / "))) << f[5].toStdString();
    }
    // The created voucher number of the first voucher with the first payer's index, the
    // second voucher's number with the second payer's.
    EXPECT_EQ(r[12].split(u';')[5].right(1), QStringLiteral("1"));
    EXPECT_EQ(r[15].split(u';')[5].right(1), QStringLiteral("2"));
    // Both bookings belong to a first payer and so end in the same index; the difference has to
    // come from the voucher.
    EXPECT_NE(r[12].split(u';')[5], r[14].split(u';')[5]);
}

// A booking needs a payer who pays by direct debit and also ends below zero. At first debtor 10023
// pays that way but owes 120, and debtor 10024 has the credit but pays otherwise, so the export
// returns false and leaves no file.
TEST_F(AddisonExport, TheBalancingOnlyModeWritesTheCreditsOfDirectDebitPayersOrNothing)
{
    setting("ExportOnlyGutschriftAusgleich", Value(QStringLiteral("1")));
    EXPECT_FALSE(exportRun(QStringLiteral("ADDISON"))) << "no direct-debit payer ends in a credit";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("diva*")}, QDir::Files), QStringList());
    exec("UPDATE temp.curbab SET bzzahlart = 'L' WHERE belegnr = 2");
    ASSERT_TRUE(exportRun(QStringLiteral("ADDISON")));
    const QStringList r = records();
    ASSERT_EQ(r.size(), 6 + 1) << "no debtor records";
    // The credit of -30 is booked as a positive 30,00 against the bank account 1800.
    EXPECT_EQ(r[6], QStringLiteral("B;12;10024;1800;032026;S10024-032026;01.03.2026;30,00;Gutschrift Müller, "
                                   "Max;;;;;;;"));
}

TEST_F(AddisonExport, MissingClientValuesRefuseTheRun)
{
    setting("ExportUndDTA", Value(QStringLiteral("1")));
    // Spoils both values at once: 'x' does not pass as the accounting client, and extmanpar has
    // lost its second part, the bank account. The message has to name both and not stop at the
    // first.
    exec("UPDATE sys.sysman SET extmanid = 'x', extmanpar = '4711' WHERE mannr = 5");
    EXPECT_FALSE(exportRun(QStringLiteral("ADDISON")));
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral(
                  "Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!\rEs ist kein "
                  "Buchhaltungsmandant eingetragen.\rEs ist kein Bankkonto eingetragen."));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("diva*")}, QDir::Files), QStringList());
}

// In FS the office's share goes on the office's own debtor number and is left out when that number
// is 0; in STD it goes on the payer's debtor 10023 even though the office has a number.
TEST_F(AddisonExport, SingleYouthOfficeBookingsGoOnItsOwnDebtorOnlyInFs)
{
    exec("UPDATE temp.curbab SET janr = 1 WHERE belegnr = 1");
    // betragja counts in ten-thousandths: 250000 is booked as 25,00. Only the base fee gets such a
    // share, so a single booking is expected to carry it.
    exec("UPDATE temp.curbab SET betragja = 250000 WHERE belegnr = 1 AND bartnr = 1");
    run->ljaausgeben = true;
    setting("Einzelbuchungen", Value(QStringLiteral("1")));
    struct Case
    {
        const char *subversion;
        qint64 officefadnr;
        const char *konto; // of the youth office's booking, "" for none
        const char *text;
    } cases[] = {{"FS", 9001, "9001", "Grundbeitrag Sonne, Lea"},
                 {"FS", 0, "", ""},
                 {"STD", 9001, "10023", "Grundbeitrag Sonne, Lea"}};
    for (const Case &c : cases) {
        exec("DELETE FROM main.jugamt");
        db().exec(
            QStringLiteral("INSERT INTO main.jugamt (janr, bez, fadnr, mnr) VALUES (1, 'Jugendamt', ?, 5)"),
            {Value(c.officefadnr)});
        youthOffices({});
        setting("SubVersion", Value(QString::fromLatin1(c.subversion)));
        ASSERT_TRUE(exportRun(QStringLiteral("ADDISON"))) << c.subversion;
        QStringList ja;
        // The booking is found by its amount, which no other share in the run has. The test for
        // "B;" comes first, so that field 7 is not asked of records of another kind, which may be
        // shorter.
        for (const QString &l : records())
            if (l.startsWith(u"B;") && l.split(u';').at(7) == u"25,00")
                ja << l;
        if (!*c.konto) {
            EXPECT_TRUE(ja.isEmpty()) << c.subversion;
            continue;
        }
        ASSERT_EQ(ja.size(), 1) << c.subversion;
        const QStringList f = ja.first().split(u';');
        EXPECT_EQ(f[2], QString::fromLatin1(c.konto)) << c.subversion;
        EXPECT_EQ(f[3], QStringLiteral("4000")) << c.subversion;
        // The voucher number is built from the debtor booked on: T9001-032026 or T10023-032026.
        EXPECT_EQ(f[5], QStringLiteral("T") + QString::fromLatin1(c.konto) + QStringLiteral("-032026"))
            << c.subversion;
        EXPECT_EQ(f[8], QString::fromUtf8(c.text)) << c.subversion;
    }
}

TEST_F(AddisonExport, WithEveryShareOnTheFirstPayerTheOthersBookOnItsDebtor)
{
    setting("AllAufBZ", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun(QStringLiteral("ADDISON")));
    for (const QString &l : records()) {
        const QStringList f = l.split(u';');
        if (f[0] == u"B") {
            EXPECT_TRUE(f[2] != u"20001" && f[3] != u"20001") << l.toStdString();
        }
    }
    // The 15 of debtor 20001 now stands on 10024 as a booking of its own; it is not netted with
    // that debtor's -30.
    EXPECT_TRUE(records().contains(
        QStringLiteral("B;12;10024;0;032026;S10024-032026;01.03.2026;15,00;Müller, Max;4711;;;;;;")));
}

} // namespace
} // namespace kita::test
