// The H&H HKR export over a small fee run of March 2026: the fixed-width file against a
// golden file and by field position, the credit file of its own, the youth-office sums, and
// the record lengths of the object-number settings.

#include "exports/exportsinstall.h"
#include "fees/tests/literalrunfixture.h"
#include "util/options.h"

namespace kita::test {
namespace {

// Holds one run of two vouchers in three rows. The tests change settings or amounts, export, and
// read the records back by position. The default run gives five records: two payer bookings and
// the youth office's share for voucher 1, then the payer's and the external second payer's
// bookings for voucher 2. A change to a row here shifts the golden file and the counts in the
// tests.
class HhHkrExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        // The 47 comes back as the account of the youth-office sum: padded to three digits and
        // followed by object number 5 in four, it reads 0470005.
        exec("UPDATE sys.sysman SET extmanpar = '47;KST9' WHERE mannr = 5");
        // The part of kostenst before the slash is the ordinary payer's account, the part after it
        // that of the youth office and external payers: 110 for Eva Sonne, 120 for office 1. Fee
        // type 2 has one account only, 130.
        exec("INSERT INTO main.beitrart (bartnr, bez, refbartnr, kostenst, variabel, mnr) VALUES "
             "(1, 'Grundbeitrag', 0, '110/120', 0, 5), (2, 'Essen', 0, '130', 0, 5)");
        exec("INSERT INTO main.jugamt (janr, bez, strasse, plz, wohnort, fadnr, objnr, mnr) VALUES "
             "(1, 'Jugendamt Stadt', 'Rathausplatz 1', '93047', 'Regensburg', 9001, 5, 5)");
        // The rows carry only the mandate's number in bzsmnr, so the reference M-3 expected from
        // position 676 on has its source in this record.
        exec("INSERT INTO main.smandat (smnr, adrnr, referenz, art, gueltigab, gueltig, mnr) VALUES "
             "(3, 10, 'M-3', 'W', '2024-01-15', 1, 5)");
        opt::lsepazv.set(Value(true), ictx);
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 5));
        // What both positions of voucher 1 share. Several values are there for their formatting:
        // the street is split into "Am Anger" and "12 a", the bank code loses its blanks, and
        // object number 77 is padded to 0077.
        const QHash<QString, Value> eva{{QStringLiteral("belegnr"), qint64(1)},
                                        {QStringLiteral("kindname"), QStringLiteral("Sonne, Lea")},
                                        {QStringLiteral("bznr"), qint64(10)},
                                        {QStringLiteral("bzfadnr"), qint64(5001)},
                                        {QStringLiteral("bzobjnr"), qint64(77)},
                                        {QStringLiteral("bznname"), QStringLiteral("Sonne")},
                                        {QStringLiteral("bzvorname"), QStringLiteral("Eva")},
                                        {QStringLiteral("bztitel"), QStringLiteral("Dr.")},
                                        {QStringLiteral("bzstrasse"), QStringLiteral("Am Anger 12 a")},
                                        {QStringLiteral("bzplz"), QStringLiteral("93047")},
                                        {QStringLiteral("bzwohnort"), QStringLiteral("Regensburg")},
                                        {QStringLiteral("bzblz"), QStringLiteral("750 500 00")},
                                        {QStringLiteral("bzkontonr"), QStringLiteral("1234567")},
                                        {QStringLiteral("bzkontoinh"), QStringLiteral("Eva Sonne")},
                                        {QStringLiteral("bzzahlart"), QStringLiteral("L")},
                                        {QStringLiteral("bzbic"), QStringLiteral("BYLADEM1RBG")},
                                        {QStringLiteral("bziban"), QStringLiteral("DE02750500000000000001")},
                                        {QStringLiteral("bzsmnr"), qint64(3)},
                                        {QStringLiteral("janr"), qint64(1)},
                                        {QStringLiteral("bjahr"), qint64(2026)},
                                        {QStringLiteral("bmonat"), qint64(3)}};
        auto p1 = eva;
        // Only this position has a youth-office share, so voucher 1 yields exactly one record for
        // the office.
        p1.insert({{QStringLiteral("bartnr"), qint64(1)},
                   {QStringLiteral("text"), QStringLiteral("Grundbeitrag")},
                   {QStringLiteral("betragbz"), QStringLiteral("1234.50")},
                   {QStringLiteral("betragja"), QStringLiteral("40")}});
        auto p2 = eva;
        p2.insert({{QStringLiteral("bartnr"), qint64(2)},
                   {QStringLiteral("text"), QStringLiteral("Essen")},
                   {QStringLiteral("betragbz"), QStringLiteral("45.50")}});
        row(p1);
        row(p2);
        // A credit of 20.00 for the payer and a claim of 30.00 on the external second payer in one
        // voucher, so splitting by sign has to separate records of the same voucher. The payer has
        // no bank data, no object number and a street without a house number, which covers the
        // empty forms of those fields.
        row({{QStringLiteral("belegnr"), qint64(2)},
             {QStringLiteral("kindname"), QStringLiteral("Müller, Max")},
             {QStringLiteral("bznr"), qint64(12)},
             {QStringLiteral("bzfadnr"), qint64(5002)},
             {QStringLiteral("bznname"), QStringLiteral("Müller")},
             {QStringLiteral("bzvorname"), QStringLiteral("Tom")},
             {QStringLiteral("bzstrasse"), QStringLiteral("Hauptstraße")},
             {QStringLiteral("bzplz"), QStringLiteral("93053")},
             {QStringLiteral("bzwohnort"), QStringLiteral("Regensburg")},
             {QStringLiteral("bzzahlart"), QStringLiteral("U")},
             {QStringLiteral("abznr"), qint64(11)},
             {QStringLiteral("abzfadnr"), qint64(6001)},
             {QStringLiteral("abznname"), QStringLiteral("Jugendwerk Ost")},
             {QStringLiteral("abzext"), true},
             {QStringLiteral("abzstrasse"), QStringLiteral("Ring 2")},
             {QStringLiteral("abzplz"), QStringLiteral("93053")},
             {QStringLiteral("abzwohnort"), QStringLiteral("Regensburg")},
             {QStringLiteral("abzzahlart"), QStringLiteral("U")},
             {QStringLiteral("bjahr"), qint64(2026)},
             {QStringLiteral("bmonat"), qint64(3)},
             {QStringLiteral("bartnr"), qint64(1)},
             {QStringLiteral("text"), QStringLiteral("Grundbeitrag")},
             {QStringLiteral("betragbz"), QStringLiteral("-20")},
             {QStringLiteral("betragabz"), QStringLiteral("30")}});
        run->ljaausgeben = true;
        // The same 40 that the first position carries as betragja, so the share has one value
        // whether it is booked singly or as the office's sum.
        youthOffices({{1, "40"}});
    }
    QList<QByteArray> lines(const QString &name) const
    {
        // The file ends with a line break, which leaves an empty last element; only that one is
        // dropped, so an empty record further up still fails the length checks. Each element keeps
        // its CR and is one byte longer than the record.
        QList<QByteArray> l = file(name).split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // Positions counted from 1, as the record layout gives them.
    static QByteArray at(const QByteArray &record, int from, int to)
    {
        // Both ends are included: 7 to 14 becomes mid(6, 8). A record that is too short gives a
        // shorter or empty result, so the comparison fails without reading past the end.
        return record.mid(from - 1, to - from + 1);
    }
};

TEST_F(HhHkrExport, TheRunIsWrittenAsTheGoldenFileShowsWithEveryRecordOfItsLength)
{
    ASSERT_TRUE(exportRun(QStringLiteral("HHHKR")));
    const QString name = QStringLiteral("DIDI_T1_032026.OWI");
    EXPECT_EQ(exporter->cfilename, dir.path() + u'/' + name);
    EXPECT_EQ(file(name), golden("hhhkr_DIDI_T1_032026.OWI"));
    EXPECT_EQ(exporter->nexportcount, 5);
    const QList<QByteArray> r = lines(name);
    // An assertion that ends the test, because the records are indexed below.
    ASSERT_EQ(r.size(), 5);
    for (const QByteArray &l : r)
        EXPECT_EQ(l.size(), 765 + 1) << "with its CR";
    // The first payer's record, field by field.
    EXPECT_EQ(at(r[0], 7, 14), "00005001");
    EXPECT_EQ(at(r[0], 144, 173).trimmed(), "Am Anger");
    EXPECT_EQ(at(r[0], 174, 180), "12 a   ");
    EXPECT_EQ(at(r[0], 216, 223), "75050000");
    EXPECT_EQ(at(r[0], 264, 270), "1100077");
    // The sign stands alone in the first position and the amount is right-aligned in the other
    // fourteen, so the comparison is made untrimmed.
    EXPECT_EQ(at(r[0], 311, 325), "+       1234.50");
    EXPECT_EQ(at(r[0], 371, 371), "T");
    EXPECT_EQ(at(r[0], 676, 711).trimmed(), "M-3                                2");
    // The youth office: its own block, the external account of the fee type.
    EXPECT_EQ(at(r[2], 7, 46).trimmed(), "00009001  Jugendamt Stadt");
    EXPECT_EQ(at(r[2], 216, 233), "000000000000000000");
    EXPECT_EQ(at(r[2], 264, 270), "1200005");
    // A street without a number and an empty bank code.
    EXPECT_EQ(at(r[3], 174, 180), "       ");
    EXPECT_EQ(at(r[3], 216, 223), "00000000");
    EXPECT_EQ(at(r[3], 311, 325), "-         20.00");
}

TEST_F(HhHkrExport, CreditsGoIntoTheirOwnFileAndTheYouthOfficeSumsStayWithTheDebits)
{
    // Three settings act together: credits move to the _MINUS file, the youth office gets one sum
    // in place of single bookings, and the external payer is booked on the first payer's block.
    // The five bookings become four debits (1234.50, 45.50, 30.00 and the sum of 40.00) and one
    // credit.
    setting("PlusMinusSeparat", Value(QStringLiteral("1")));
    setting("JAEinzelbuchungen", Value(QStringLiteral("0")));
    setting("ExtAufBZ", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun(QStringLiteral("HHHKR")));
    const QList<QByteArray> debits = lines(QStringLiteral("DIDI_T1_032026.OWI"));
    const QList<QByteArray> credits = lines(QStringLiteral("DIDI_T1_032026_MINUS.OWI"));
    ASSERT_EQ(debits.size(), 4);
    ASSERT_EQ(credits.size(), 1);
    EXPECT_EQ(exporter->nexportcount, 5);
    // The names come without their folder, debits first, separated by a bare CR; cfilename in the
    // default run holds the full path.
    EXPECT_EQ(exporter->cfilenames, QStringLiteral("DIDI_T1_032026.OWI\rDIDI_T1_032026_MINUS.OWI"));
    for (const QByteArray &l : debits)
        EXPECT_EQ(at(l, 311, 311), "+");
    EXPECT_EQ(at(credits[0], 311, 325), "-         20.00");
    // The external second payer is booked on the first payer's block with its own account.
    EXPECT_EQ(at(debits[2], 7, 14), "00005002");
    // Voucher 2 has no bzobjnr, so the object digits are zeros, while 120 is still the account for
    // external payers.
    EXPECT_EQ(at(debits[2], 267, 270), "0000");
    EXPECT_EQ(at(debits[2], 264, 266), "120");
    // The sum belongs to no voucher: it carries the youth office's own block and the client's
    // youth-office account, and no voucher's child.
    const QByteArray sum = debits[3];
    EXPECT_EQ(at(sum, 7, 46).trimmed(), "00009001  Jugendamt Stadt");
    EXPECT_EQ(at(sum, 264, 270), "0470005");
    EXPECT_EQ(at(sum, 271, 300).trimmed(), "03/2026");
    EXPECT_EQ(at(sum, 312, 325).trimmed(), "40.00");
    EXPECT_EQ(at(sum, 341, 370).trimmed(), "");
}

// A run of credits only has its one file, the credits' own: no empty file of claims beside it.
TEST_F(HhHkrExport, CreditsOnlyGiveTheCreditsFileAlone)
{
    setting("PlusMinusSeparat", Value(QStringLiteral("1")));
    // -ABS keeps the payer's -20 negative, where a plain change of sign would turn it into a
    // claim. The youth office's share is positive and would bring back the debits file, so it is
    // set to zero here and its output is switched off below. What remains is -1234.50, -45.50, -20
    // and -30: four credits.
    exec("UPDATE temp.curbab SET betragbz = -ABS(betragbz), betragabz = -ABS(betragabz), betragja = 0");
    run->ljaausgeben = false;
    ASSERT_TRUE(exportRun(QStringLiteral("HHHKR"))) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("DIDI*")}, QDir::Files),
              QStringList{QStringLiteral("DIDI_T1_032026_MINUS.OWI")});
    const QList<QByteArray> credits = lines(QStringLiteral("DIDI_T1_032026_MINUS.OWI"));
    ASSERT_EQ(credits.size(), 4);
    EXPECT_EQ(exporter->nexportcount, 4);
    for (const QByteArray &l : credits)
        EXPECT_EQ(at(l, 311, 311), "-");
}

TEST_F(HhHkrExport, TheObjectDigitsAndTheSepaPartSetTheRecordLength)
{
    // Three object digits shorten the record by one, from 765 to 764. The value 5 gives the same
    // four digits and length as 4 would. Without the SEPA part the record ends 267 characters
    // earlier, at 498.
    struct Case
    {
        int objektstellen;
        bool sepa;
        int length;
        const char *object;
    } cases[] = {{3, true, 764, "077"}, {5, true, 765, "0077"}, {4, false, 498, "0077"}};
    // Each round exports the same run again under the same file name; the count of five also shows
    // that the file is replaced and not appended to.
    for (const Case &c : cases) {
        setting("ObjektStellen", Value(qint64(c.objektstellen)));
        opt::lsepazv.set(Value(c.sepa), ictx);
        ASSERT_TRUE(exportRun(QStringLiteral("HHHKR"))) << c.objektstellen;
        const QList<QByteArray> r = lines(QStringLiteral("DIDI_T1_032026.OWI"));
        ASSERT_EQ(r.size(), 5);
        for (const QByteArray &l : r)
            EXPECT_EQ(l.size() - 1, c.length) << c.objektstellen;
        EXPECT_EQ(at(r[0], 267, 266 + int(qstrlen(c.object))), c.object) << c.objektstellen;
        // The month follows the object digits directly, so it starts at 270 with three digits and
        // at 271 with four.
        EXPECT_EQ(at(r[0], 267 + int(qstrlen(c.object)), 267 + int(qstrlen(c.object)) + 6), "03/2026");
    }
}

TEST_F(HhHkrExport, AFileThatCannotBePlacedFailsTheRunAndLeavesNoFile)
{
    // A folder takes the export file's name. The subfolder inside keeps it from being removed as
    // an empty folder, so the file cannot be put in its place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DIDI_T1_032026.OWI/inhalt")));
    EXPECT_FALSE(exportRun(QStringLiteral("HHHKR")));
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Exportdatei ")));
    // The filter lists files only, so the blocking folder does not count; an empty list means that
    // no partly written DIDI file stayed behind either.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("DIDI*")}, QDir::Files), QStringList());
}

} // namespace
} // namespace kita::test
