// KORVA's address export as a facility takes its children over: runs of one finance address
// number share the guardian, a later run of the same number gets a guardian of its own.

#include "data/sqliteconnection.h"
#include "imports/korvaaddresses.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the KORVA address import on sheets written for each test and compares what it leaves in
// kind, adressen, erzber and gruki with the protocol's counts. Most tests go through run(), which
// calls the importer directly; the one on the closing message goes through importKORVAAdr() and
// the prompter. Failures are set up in the store, by triggers, a failing commit or an unreadable
// column, so the sheets themselves stay valid. Where a file is imported again, the second run
// works on the rows of the first, so the order of steps inside a test matters.
class KorvaAddressTest : public SepaFixture
{
protected:
    // Each call uses a new importer, so the protocol counts start afresh and a repeated run can
    // know earlier rows only from the store. importFile must return true even where rows are
    // refused: a refusal shows in the protocol, not in the result. The check is an EXPECT because
    // gtest's ASSERT macros need a function returning void.
    diKORVAAdr run(const QString &file)
    {
        diKORVAAdr imp;
        // This date comes back as anmdat of the children and gkvon of their group rows, so the
        // expected 2025-09-01 below depends on it.
        imp.dstart = QDate(2025, 9, 1);
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        return imp;
    }
};

// The numbers come in the order 100, 100, 200, 100. The first two rows share guardian 1, the 200
// makes guardian 2 and ends the run, and the last 100 therefore makes guardian 3, although name
// and address are the same as guardian 1's.
TEST_F(KorvaAddressTest, RunsOfOneNumberShareTheGuardian)
{
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    // Two heading rows come before the children. The cells holding "0" stand for empty ones: the
    // row of 200 must end with no title, no Ortsteil and the street "Weg 1", not "Weg 10".
    writeSheet(file, {{"KORVA Adressexport"},
                      {"FAD", "A", "B", "Gruppe", "Kind", "Name", "Vorname", "Anrede", "Titel", "Straße",
                       "Nr", "Zusatz", "PLZ", "Ort", "Ortsteil"},
                      {"100", "K1", "2025", "Igel", "Becker Lena Marie", "Becker", "Anna", "Frau", "Dr.",
                       "Hauptstraße", "5", "a", "93047", "Regensburg", "Kumpfmühl"},
                      {"100", "", "2025", "Igel", "Becker Paul", "Becker", "Anna", "Frau", "Dr.",
                       "Hauptstraße", "5", "a", "93047", "Regensburg", "Kumpfmühl"},
                      {"200", "K3", "", "", "", "Beispiel", "Erika", "Frau", "0", "Weg", "1", "0", "93049",
                       "Regensburg", "0"},
                      {"100", "", "", "Bären", "Nurname", "Becker", "Anna", "Herr", "0", "Hauptstraße", "5",
                       "a", "93047", "Regensburg", ""}});
    const diKORVAAdr imp = run(file);
    EXPECT_EQ(imp.protocol.read, 4);
    EXPECT_EQ(imp.protocol.created, 4);
    EXPECT_TRUE(imp.protocol.lines.isEmpty()) << imp.protocol.text().toStdString();
    // The guardian's surname is cut from the child's cell, so "Becker Lena Marie" gives Becker and
    // "Lena Marie". An empty cell gives the guardian's surname and "K-" with the first name, here
    // K-Erika; a single word becomes the surname with no first name. Columns A and B are joined by
    // a slash only when both are filled: K1/2025, 2025, K3.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname, strasse, ortsteil, bemerkung, anmdat FROM kind "
                                  "ORDER BY kindnr")),
              "Becker|Lena Marie|Hauptstraße 5a|Kumpfmühl|K1/2025|2025-09-01\n"
              "Becker|Paul|Hauptstraße 5a|Kumpfmühl|2025|2025-09-01\n"
              "Beispiel|K-Erika|Weg 1||K3|2025-09-01\n"
              "Nurname||Hauptstraße 5a|||2025-09-01");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT adrnr, extadrnr, anrede, titel, name, vorname, geschlecht, erzber FROM "
                            "adressen ORDER BY adrnr")),
        "1|100|Frau|Dr.|Becker|Anna|w|1\n2|200|Frau||Beispiel|Erika|w|1\n3|100|Herr||Becker|Anna|m|1");
    // The relation follows the Anrede: Frau gives Mutter, and Herr in the last row gives Vater, as
    // it gave w and m above.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, adrnr, bezzukind FROM erzber ORDER BY kindnr")),
              "1|1|Mutter\n2|1|Mutter\n3|2|Mutter\n4|3|Vater");
    // Child 3 has an empty group cell and so gets no gruki row; that is why three rows stand for
    // four children, here and after the second run.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT g.kindnr, r.bez, g.gkvon, g.typ FROM gruki g JOIN gruppe r ON r.grunr = "
                            "g.grunr ORDER BY g.kindnr")),
        "1|Igel|2025-09-01|1\n2|Igel|2025-09-01|1\n4|Bären|2025-09-01|1");

    // A second run finds each child under its guardian and updates it: nothing is doubled,
    // also where two guardians carry one finance address number.
    const diKORVAAdr again = run(file);
    EXPECT_EQ(again.protocol.created, 0);
    EXPECT_EQ(again.protocol.updated, 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "4");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM adressen")), "3");
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, adrnr, bezzukind FROM erzber ORDER BY kindnr")),
              "1|1|Mutter\n2|1|Mutter\n3|2|Mutter\n4|3|Vater");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gruki")), "3");
}

// A row whose guardian link cannot be written leaves nothing of itself: no child without
// its guardian, which the next run could not find and would make again.
// A connection opened before the import (another workstation's program, a list's) reads the
// committed rows at once: no read of it holds an old state of the file, before the next
// import or after it.
TEST_F(KorvaAddressTest, AConnectionOpenedBeforeTheImportReadsItsRowsAtOnce)
{
    SqliteConnection other;
    ASSERT_TRUE(other.open(clientDir() + QStringLiteral("/DIDI.db")));
    // Returns children/guardians/links as one string. A failed query gives an empty string instead
    // of reading a row that isn't there, so the comparison fails with the error text shown.
    const auto counts = [](Connection &c) {
        QueryResult r;
        EXPECT_TRUE(c.query(QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) "
                                           "FROM adressen) || '/' || (SELECT count(*) FROM erzber)"),
                            {}, r))
            << c.lastError().toStdString();
        return r.rows.isEmpty() ? QString() : r.rows.at(0).value(0).toString();
    };
    // This read comes before the import on purpose: if the connection held on to the state it saw
    // here, the checks below would still get 0/0/0.
    EXPECT_EQ(counts(other), QStringLiteral("0/0/0"));
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    writeSheet(file, {{"KORVA Adressexport"},
                      {"FAD", "A", "B", "Gruppe", "Kind", "Name", "Vorname", "Anrede", "Titel", "Straße",
                       "Nr", "Zusatz", "PLZ", "Ort", "Ortsteil"},
                      {"100", "", "", "Igel", "Becker Lena", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"200", "", "", "Igel", "Acker Tom", "Acker", "Eva", "Frau", "", "Weg", "2", "",
                       "93047", "Regensburg", ""}});
    // The first round inserts, the second meets the same children again, so the totals stay 2/2/2.
    // The other connection reads after each round, and thus also between two imports.
    for (int again = 0; again < 2; ++again) {
        run(file);
        EXPECT_EQ(counts(db()), QStringLiteral("2/2/2")) << again;
        EXPECT_EQ(counts(other), QStringLiteral("2/2/2")) << again;
        EXPECT_EQ(counts(other), counts(db())) << again;
    }
}

// The refused row stands between two good ones of the same number, so the test also shows that the
// rows before and after it are kept and still share one guardian.
TEST_F(KorvaAddressTest, ARowThatFailsLeavesNothingAndTheNextRunMakesItOnce)
{
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    writeSheet(file, {{"KORVA Adressexport"},
                      {"FAD"},
                      {"100", "", "", "Igel", "Becker Lena", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"100", "", "", "Igel", "Becker Paul", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"100", "", "", "Igel", "Becker Mia", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""}});
    // The condition looks up the first name through the new link's kindnr, so it can only fire
    // once Paul's row is in kind. The abort thus comes after the child was written, and the import
    // has to take that child back.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.linkfails BEFORE INSERT ON erzber WHEN (SELECT vorname FROM kind WHERE "
        "kindnr = NEW.kindnr) = 'Paul' BEGIN SELECT RAISE(ABORT, 'Zuordnung abgelehnt'); END")));
    const diKORVAAdr imp = run(file);
    EXPECT_EQ(imp.protocol.read, 3);
    EXPECT_EQ(imp.protocol.created, 2);
    EXPECT_EQ(imp.protocol.refused, 1);
    EXPECT_TRUE(imp.protocol.lines.join(u'\n').contains(QStringLiteral("Zeile 4 (Becker Paul) abgewiesen: ")))
        << imp.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT vorname FROM kind ORDER BY kindnr")), "Lena\nMia");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gruki")), "2");
    // One distinct guardian over two links: Mia, read after the refusal, is linked to the same
    // guardian as Lena.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT adrnr) || '/' || COUNT(*) FROM erzber")), "1/2");

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.linkfails")));
    // With the trigger gone, the first round makes only the missing Paul, and the second makes
    // nothing. Paul joins the stored guardian, so adressen still holds one row at the end.
    for (int run2 = 0; run2 < 2; ++run2) {
        const diKORVAAdr again = run(file);
        EXPECT_EQ(again.protocol.created, run2 == 0 ? 1 : 0) << again.protocol.text().toStdString();
        EXPECT_EQ(again.protocol.refused, 0) << again.protocol.text().toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "3");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM adressen")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM erzber")), "3");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gruki")), "3");
}

// The first row makes the group and is refused after (its guardian link): the next rows make
// it again and are of it, not of the one that went with the refused row. The town is there.
TEST_F(KorvaAddressTest, TheGroupOfARefusedRowIsMadeAgainByTheNextRow)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO gemeinde (gemnr, bez, mnr) VALUES (5, 'Regensburg', 1)")));
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    QList<QStringList> sheet{{"KORVA Adressexport"}, {"FAD"}};
    for (const char *child : {"Becker Łucja", "Becker Paul", "Becker Mia"})
        sheet << QStringList{"100",    "",     "",      "Igel",       QString::fromUtf8(child),
                             "Becker", "Anna", "Frau",  "",           "Weg",
                             "1",      "",     "93047", "Regensburg", ""};
    writeSheet(file, sheet);
    // The trigger hits the first child, whose row is also the one that makes the group Igel;
    // undoing the row removes that group as well.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.linkfails BEFORE INSERT ON erzber WHEN (SELECT vorname FROM kind WHERE "
        "kindnr = NEW.kindnr) = 'Łucja' BEGIN SELECT RAISE(ABORT, 'Zuordnung abgelehnt'); END")));
    const diKORVAAdr imp = run(file);
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gemeinde WHERE bez = 'Regensburg'")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gruppe WHERE bez = 'Igel'")), "1");
    // The joins follow the numbers stored with the children. A child carrying the number of the
    // vanished group would drop out here, though the count of groups above would still be 1. Two
    // remain, Paul and Mia.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM kind k JOIN gemeinde g ON g.gemnr = k.gemnr JOIN gruki x "
                            "ON x.kindnr = k.kindnr JOIN gruppe r ON r.grunr = x.grunr")),
        "2");
}

// The run as the user starts it closes with the rows read, taken and refused; after a
// commit that fails, with every row refused and that nothing was taken.
TEST_F(KorvaAddressTest, TheClosingMessageCountsWhatWasTaken)
{
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    writeSheet(file, {{"KORVA"},
                      {"FAD"},
                      {"100", "", "", "", "Becker Lena", "Becker", "Anna", "Frau", "", "Weg", "1", "",
                       "93047", "Regensburg", ""},
                      {"200", "", "", "", "Ott Paul", "Ott", "Eva", "Frau", "", "Weg", "2", "", "93047",
                       "Regensburg", ""}});
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.paulfails BEFORE INSERT ON kind WHEN NEW.vorname = "
                                 "'Paul' BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END")));
    prompter.allowMessages();
    // The answer to the file dialog has to be set before the import is started, and again before
    // the second start.
    prompter.expectOpenFile(file);
    importKORVAAdr();
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("2 Kinder gelesen, 1 übernommen, 1 abgewiesen")))
        << prompter.texts().join(u'|').toStdString();
    // Without the trigger neither row fails by itself, so the two refusals expected next come from
    // the commit alone. Emptying kind makes the final count of 0 tell whether that run left a
    // child behind.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.paulfails")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kind")));

    failCommitAfterWriteTo(db(), QStringLiteral("kind"));
    prompter.expectOpenFile(file);
    importKORVAAdr();
    // The whole message is compared, with its second sentence after the line break; both rows
    // count as refused although each could be written before the commit.
    EXPECT_TRUE(
        prompter.messages().contains(QStringLiteral("2 Kinder gelesen, 0 übernommen, 2 abgewiesen\nDie Daten "
                                                    "konnten nicht gespeichert werden: es wurde nichts "
                                                    "übernommen.")))
        << prompter.texts().join(u'|').toStdString();
    letCommitsSucceed(db());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "0");
}

// Guardian links that cannot be read are not taken for none: a second run's row is refused
// with that reason once, with no box, and no child, guardian or link is made a second time.
TEST_F(KorvaAddressTest, ARowWhoseStoredLinksCannotBeReadIsRefusedAndMakesNothingTwice)
{
    const QString file = dir.file(QStringLiteral("korva.xlsx"));
    writeSheet(file, {{"KORVA Adressexport"},
                      {"FAD", "A", "B", "Gruppe", "Kind", "Name", "Vorname", "Anrede", "Titel", "Straße",
                       "Nr", "Zusatz", "PLZ", "Ort", "Ortsteil"},
                      {"100", "K1", "2025", "Igel", "Şahin Ayşe", "Şahin", "Anna", "Frau", "", "Hauptstraße",
                       "5", "", "93047", "Regensburg", ""}});
    // The first run must have stored the child, or there would be nothing that the second could
    // double.
    ASSERT_EQ(run(file).protocol.created, 1);
    const QString totals =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM kind) || '/' || (SELECT COUNT(*) FROM "
                       "adressen) || '/' || (SELECT COUNT(*) FROM erzber)");
    const std::string before = rows(totals);
    // Remembers how many messages there were, so that the check below looks only at those of the
    // second run.
    const qsizetype told = prompter.messages().size();
    // Declared outside the block so that the protocol outlives it, while the unreadable column is
    // confined to the second run.
    ImportProtocol protocol{ImportNoun::kinder()};
    {
        UnreadableColumn refused(session.sqlite().handle(), "erzber", "adrnr");
        protocol = run(file).protocol;
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
    EXPECT_EQ(protocol.refused, 1) << protocol.text().toStdString();
    EXPECT_EQ(protocol.text().count(
                  QStringLiteral("Die gespeicherten Kinder und Adressen konnten nicht gelesen werden")),
              1)
        << protocol.text().toStdString();
    EXPECT_EQ(rows(totals), before);
}

} // namespace
} // namespace kita::test
