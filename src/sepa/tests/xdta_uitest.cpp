// The prints of a DTAUS file run: its cover sheet and its payment list, simple or with
// the split positions.

#include "reports/auswert.h"
#include "sepa/xdta.h"
#include "support/printcatcher.h"
#include "support/sepafixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::PrintCatcher;

class DtausPrintTest : public test::SepaFixture
{
protected:
    // The base class has to be set up first, since the context, the folder and the database it
    // provides are used right after.
    void SetUp() override
    {
        SepaFixture::SetUp();
        prints = std::make_unique<PrintCatcher>(ctx, dir.path() + QStringLiteral("/reports"));
        ASSERT_TRUE(installShippedLayouts());
        xlastschrift ls;
        ls.nbanknr = 1;
        ls.dfaellig = QDate(2025, 12, 1);
        // Zander is entered before Abel, so a list sorted by payer name differs from one in order
        // of entry.
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("12030000"), QStringLiteral("1001"), QString(),
                                      QStringLiteral("Zander"), Money::fromCents(1050),
                                      QStringLiteral("Beitrag 12/2025"), QString()));
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("50010517"), QStringLiteral("2002"), QString(),
                                      QStringLiteral("Abel"), Money::fromCents(2000),
                                      QStringLiteral("Beitrag 12/2025"), QStringLiteral("Essen")));
        // One position per line, text and amount parted by #. The parts add up to the amount of
        // the row: 15,00 + 5,00 = 20,00.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE zahlung SET splitt = ? WHERE upper(name) = 'ABEL'"),
                              {QStringLiteral("Betreuung#15,00\r\nEssen#5,00")}));
    }
    // Leaves lprintbegleitzettel at its default, which prints the cover sheet; a test that wants
    // the list alone has to switch it off.
    void house(xdta &d)
    {
        d.nbanknr = 1;
        d.cbankname = QStringLiteral("Sparkasse");
        d.cbankblz = QStringLiteral("37050198");
        d.cbankkontonr = QStringLiteral("1234567");
        d.cauftraggeber = QStringLiteral("Kita Sonnenschein");
        d.dausfuehrung = QDate(2025, 12, 12);
        d.cdtapath = out;
    }
    // Collects what is printed and what is previewed in two separate lists, so a test can tell
    // which way a report went.
    std::unique_ptr<PrintCatcher> prints;
};

TEST_F(DtausPrintTest, AWrittenFilePrintsItsCoverSheetAndItsList)
{
    xdta d;
    house(d);
    d.lprintprotokoll = true;
    ASSERT_TRUE(d.getfaelligezahlungen());
    ASSERT_TRUE(d.dodta());
    // The order matters, as the checks below take the cover sheet from index 0 and the list from
    // index 1.
    ASSERT_EQ(prints->printed.size(), 2) << "the cover sheet, then the list";
    const QString sheet = PrintCatcher::text(prints->printed.at(0));
    // The check sums on paper are those of the two rows: accounts 1001 + 2002 = 3003, bank codes
    // 12030000 + 50010517 = 62040517.
    for (const char *t : {"Begleitzettel zum beleglosen Datenträgeraustausch", "Sammel-Lastschriften",
                          "Kita Sonnenschein", "Sparkasse", "37050198", "1234567", "DTAUS0.TXT", "12.12.2025",
                          "30,50", "3003", "62040517", "lokal"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(t))) << t << " in " << sheet.toStdString();
    EXPECT_TRUE(PrintCatcher::png(prints->printed.at(0), 0, QStringLiteral("dta_begleitzettel")));

    const QString list = PrintCatcher::text(prints->printed.at(1));
    for (const char *t : {"Zahlungsprotokoll DTA-Lastschriften", "Anzahl Zahlungen: 2", "Summe: 30,50",
                          "BLZ 37050198", "Konto 1234567", "12030000", "2002", "Essen", "10,50", "20,00"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(t))) << t << " in " << list.toStdString();
    // By payer name; the simple list has no split column.
    EXPECT_LT(list.indexOf(QStringLiteral("Abel")), list.indexOf(QStringLiteral("Zander")));
    EXPECT_FALSE(list.contains(QStringLiteral("Betreuung")));
    EXPECT_TRUE(PrintCatcher::png(prints->printed.at(1), 0, QStringLiteral("dta_liste")));
}

TEST_F(DtausPrintTest, TheDetailedListShowsTheSplitPositions)
{
    xdta d;
    house(d);
    d.lprintbegleitzettel = false;
    d.lprintprotokoll = true;
    // Selects the list with the split column; without it the simple list is printed.
    d.cprintprotokolltype = QStringLiteral("a");
    // Sends the list to the preview instead of the printer, so printed must stay empty.
    d.lpreview = true;
    ASSERT_TRUE(d.getfaelligezahlungen());
    ASSERT_TRUE(d.dodta());
    EXPECT_TRUE(prints->printed.isEmpty());
    ASSERT_EQ(prints->previews.size(), 1);
    const QString list = PrintCatcher::text(prints->previews.first());
    // Texts and amounts are two cells of several lines each; the pairs match by their line,
    // Betreuung with 15,00 and Essen with 5,00.
    for (const char *t : {"Splittpositionen", "Betreuung\nEssen", "15,00\n5,00"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(t))) << t << " in " << list.toStdString();
    EXPECT_TRUE(PrintCatcher::png(prints->previews.first(), 0, QStringLiteral("dta_liste_splitt")));
}

TEST_F(DtausPrintTest, AFileNotWrittenPrintsNothing)
{
    // The folder blocks the file name, so dodta fails after the overwrite question has been
    // answered with Yes.
    ASSERT_TRUE(QDir().mkpath(QDir(out).filePath(QStringLiteral("DTAUS0.TXT"))));
    xdta d;
    house(d);
    d.lprintprotokoll = true;
    ASSERT_TRUE(d.getfaelligezahlungen());
    prompter.expectQuestion(QStringLiteral("DTA-Datei ist bereits vorhanden."), true)
        .expectMessage(QStringLiteral("DTA-Datei kann nicht erzeugt werden!"));
    EXPECT_FALSE(d.dodta());
    EXPECT_TRUE(prints->printed.isEmpty());
    // Called directly, both prints also refuse, because the failed dodta left no run they could
    // report on.
    EXPECT_FALSE(d.printbegleitzettel()) << "no run";
    EXPECT_FALSE(d.printprotokoll());
}

TEST(DtausSplit, PairsOfTextAndAmountAtMostSix)
{
    struct Case
    {
        const char *splitt;
        QStringList texts;
        QList<qint64> cents;
    };
    // A line break separates like #, and one at the end adds no empty position. A text without an
    // amount gets zero. Of seven pairs the last is dropped, and whole numbers are euros, so "1"
    // gives 100 cents.
    const Case cases[] = {
        {"", {}, {}},
        {"Betreuung#15,00#Essen#5,50", {"Betreuung", "Essen"}, {1500, 550}},
        {"Betreuung#15,00\r\nEssen#5,50\r\n", {"Betreuung", "Essen"}, {1500, 550}},
        {"Ohne Betrag#", {"Ohne Betrag"}, {0}},
        {"a#1#b#2#c#3#d#4#e#5#f#6#g#7", {"a", "b", "c", "d", "e", "f"}, {100, 200, 300, 400, 500, 600}},
    };
    for (const Case &c : cases) {
        const auto got = xdta::splitpositions(QString::fromUtf8(c.splitt));
        QStringList texts;
        QList<qint64> cents;
        // Split into two lists so that a wrong text and a wrong amount are reported separately.
        for (const auto &p : got) {
            texts << p.first;
            cents << p.second.cents();
        }
        EXPECT_EQ(texts, c.texts) << c.splitt;
        EXPECT_EQ(cents, c.cents) << c.splitt;
    }
}

} // namespace
} // namespace kita
