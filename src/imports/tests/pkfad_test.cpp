// The change of a client's vouchers from PK to FAD numbers, on a client of seven vouchers:
// translated slots, remembered results and failures, children who left, the two-file form's
// ambiguities, refused files, the addresses cleared and the waiting-list note conversion;
// a run that cannot be stored leaves every voucher and address as it was.

#include "imports/pkfad.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/sheetbook.h"
#include "sepa/tests/support/sepafixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// A row of the single-file form: column 4 FAD, 5 new object, 9 PK, 10 old object.
QStringList singleRow(const QString &fad, const QString &objneu, const QString &pk, const QString &objalt)
{
    // The new numbers come first and the old ones last: singleRow("5000", "11", "100", "1") turns
    // PK 100 with object 1 into FAD 5000 with object 11.
    return {"", "", "", fad, objneu, "", "", "", pk, objalt};
}

// Built with the same helper as the data, so the captions stand in the columns they name. With
// this header the import takes the single-file form and asks for no object file.
const QStringList kSingleHeader = singleRow("KORVA-FAD", "Objekt neu", "CIP-PK-Nummer", "Objekt alt");

// SetUp stores children and payers only, and each test adds the vouchers it needs. vouchers() and
// addresses() return a whole table as text, so a test can compare the full state before and after
// a run and also notice changes to rows it did not mean to touch.
class PKFadTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the inserts below would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Children: A to D stay, E left in 2024, F left this year.
        const QList<std::tuple<int, const char *, const char *, QDate>> children = {
            {1, "Adler", "Anna", QDate()},          {2, "Bach", "Ben", QDate()},
            {3, "Conrad", "Cleo", QDate()},         {4, "Dorn", "Dana", QDate()},
            {5, "Eck", "Emil", QDate(2024, 7, 31)}, {6, "Fabel", "Finn", QDate(2025, 3, 31)}};
        for (const auto &[nr, name, vorname, left] : children)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, austrdat, mnr) "
                                         "VALUES (?, ?, ?, ?, 1)"),
                          {nr, QString::fromLatin1(name), QString::fromLatin1(vorname), Value(left)}));
        // The addresses carry 901 to 907, numbers that no voucher uses as a PK. A cleared address
        // therefore shows that it was reached through the address number in the voucher's slot and
        // not by comparing PK numbers.
        for (int a = 1; a <= 7; ++a)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, extadrnr, extadrpar, "
                                                 "extadrid, mnr) VALUES (?, ?, ?, 'P', 'ID', 1)"),
                                  {a, QStringLiteral("Zahler%1").arg(a), 900 + a}));
    }

    // A voucher with its payers' (address, PK, object) slots.
    void voucher(int bgnr, int kindnr, const char *btyp, QList<std::tuple<int, int, int>> slots)
    {
        // The statement below has twelve places: three for the voucher and three for each of three
        // slots. Missing slots are filled with zeros, which mean no payer; more than three slots
        // would not fit.
        while (slots.size() < 3)
            slots << std::tuple{0, 0, 0};
        // The slots are bound in the order of the columns: the first goes to bz, the second to abz
        // and the third to wbz.
        Params p{bgnr, kindnr, QString::fromLatin1(btyp)};
        for (const auto &[adr, pk, obj] : slots)
            p << adr << pk << obj;
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, bznr, bzfadnr, bzobjnr, "
                                     "abznr, abzfadnr, abzobjnr, wbznr, wbzfadnr, wbzobjnr, mnr) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                      p));
    }

    // The payers' address numbers are left out. "1|5000|11|0|0|0|0" is voucher 1 with FAD 5000 and
    // object 11 in its first slot and nothing in the other two.
    std::string vouchers()
    {
        return rows(QStringLiteral("SELECT bgnr, bzfadnr, bzobjnr, abzfadnr, abzobjnr, wbzfadnr, wbzobjnr "
                                   "FROM bbeleg ORDER BY bgnr"));
    }
    // A cleared address reads "1|0||": the number is 0, and both the kind of number and the ID are
    // empty.
    std::string addresses()
    {
        return rows(
            QStringLiteral("SELECT adrnr, extadrnr, extadrpar, extadrid FROM adressen ORDER BY adrnr"));
    }
    // The order is that of the printed summary: pairs found, slots replaced, vouchers read,
    // vouchers changed, pairs without a translation.
    std::string counts(const importPKFadNr &imp)
    {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(imp.ndone)
            .arg(imp.nupd)
            .arg(imp.nread)
            .arg(imp.ndoneupd)
            .arg(imp.nfailed)
            .toStdString();
    }
    // Both kinds of failure, no match and no clear match, begin with "Keine", which keeps the
    // other protocol lines out of the comparison.
    std::string failureLines(const importPKFadNr &imp)
    {
        QStringList out;
        for (const QString &l : imp.lines)
            if (l.startsWith(QStringLiteral("Keine")))
                out << l;
        return out.join(u'\n').toStdString();
    }
};

TEST_F(PKFadTest, TheSingleFileFormReplacesThePayersNumbersAndARerunChangesNothing)
{
    const QString file = dir.file(QStringLiteral("pkfad.xlsx"));
    // Pair 100/1 is listed twice and the first row wins, so 5000/11 is expected and not 6000/12.
    // An empty old object stands for object 0. A new number of 0 is no translation, so 300/3 fails
    // although it has a row. The blank row ends the reading before 400/4.
    writeBook(file,
              {{QStringLiteral("FAD"),
                {kSingleHeader, singleRow("5000", "11", "100", "1"), singleRow("6000", "12", "100", "1"),
                 singleRow("7000", "21", "200", ""), singleRow("0", "31", "300", "3"),
                 singleRow("", "", "", ""), singleRow("8000", "41", "400", "4")}}});
    // One payer in all three slots, then its monthly voucher; a pair without a match twice;
    // a child who left in 2024 and one who left this year.
    voucher(1, 1, "V", {{1, 100, 1}, {2, 100, 1}, {3, 100, 1}});
    voucher(2, 1, "B", {{1, 100, 1}});
    voucher(3, 2, "V", {{4, 200, 0}});
    // Vouchers 4 and 5 share the pair 999/9. It fails once, and its line names Cleo, the child of
    // the first of them.
    voucher(4, 3, "V", {{5, 999, 9}});
    voucher(5, 4, "V", {{5, 999, 9}});
    // The pair 100/1 could be translated, but Emil left in 2024, so his voucher is not read and
    // keeps its PK number.
    voucher(6, 5, "V", {{6, 100, 1}});
    voucher(7, 6, "V", {{7, 300, 3}});
    // The row after the first without a PK number is not read.
    voucher(8, 4, "V", {{6, 400, 4}});
    prompter.expectProtocol(QStringLiteral("impfad.htm"));

    importPKFadNr imp;
    ASSERT_TRUE(imp.abgleichPKFad(file, QString()));
    EXPECT_TRUE(imp.lpkandfadinsinglefile);
    // Pairs 100/1 and 200/0 are found. They fill five slots, three in voucher 1 and one each in
    // vouchers 2 and 3. Seven of the eight vouchers are read, as Emil's is left out, and the three
    // failures are the distinct pairs 999/9, 300/3 and 400/4.
    EXPECT_EQ(counts(imp), "2 5 7 3 3");
    // The lines come by rising PK number here and not in the order of the vouchers. A child who
    // has left is named with the leaving date.
    EXPECT_EQ(failureLines(imp),
              "Keine Entsprechung für PK 300 und Objekt 3 (Kind:Fabel Finn bis 31.03.2025)\n"
              "Keine Entsprechung für PK 400 und Objekt 4 (Kind:Dorn Dana)\n"
              "Keine Entsprechung für PK 999 und Objekt 9 (Kind:Conrad Cleo)");
    EXPECT_EQ(imp.lines.mid(imp.lines.size() - 6).join(u'\n').toStdString(),
              "<br /><b>Zusammenfassung:</b>\n2 PKs gefunden\n5 PKs ersetzt\n7 Belege eingelesen\n"
              "3 Belege geändert\n3 PKs konnten nicht ersetzt werden");
    const std::string translated = "1|5000|11|5000|11|5000|11\n2|5000|11|0|0|0|0\n3|7000|21|0|0|0|0\n"
                                   "4|999|9|0|0|0|0\n5|999|9|0|0|0|0\n6|100|1|0|0|0|0\n7|300|3|0|0|0|0\n"
                                   "8|400|4|0|0|0|0";
    EXPECT_EQ(vouchers(), translated);
    // Only the payers now billed under FAD numbers lose their old numbers.
    const std::string cleared = "1|0||\n2|0||\n3|0||\n4|0||\n5|905|P|ID\n6|906|P|ID\n7|907|P|ID";
    EXPECT_EQ(addresses(), cleared);

    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    // The vouchers now hold 5000/11 and 7000/21, which the sheet does not list as old pairs, so
    // nothing is left to translate. A fresh object starts with its own counters and remembered
    // results.
    importPKFadNr again;
    ASSERT_TRUE(again.abgleichPKFad(file, QString()));
    EXPECT_EQ(again.ndoneupd, 0);
    EXPECT_EQ(again.nupd, 0);
    EXPECT_EQ(vouchers(), translated);
    EXPECT_EQ(addresses(), cleared);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PKFadTest, TheTwoFileFormRefusesAmbiguousAndMissingNumbers)
{
    const QString pks = dir.file(QStringLiteral("pk.xlsx"));
    const QString objs = dir.file(QStringLiteral("obj.xlsx"));
    // The data begin in the third row, below the captions and a blank row. PK 200 has two new
    // numbers and is therefore ambiguous.
    writeBook(pks, {{QStringLiteral("PK"),
                     {{"", "PK", "neue FAD-Nr."},
                      {},
                      {"", "100", "5000"},
                      {"", "200", "6000"},
                      {"", "200", "6001"},
                      {"", "300", "7000"},
                      {"", "400", "0"}}}});
    // The columns are the old PK, the old object and the new object. Object 3 of PK 300 has two
    // new objects, so it is ambiguous although the PK itself is clear.
    writeBook(objs, {{QStringLiteral("Objekte"),
                      {{"", "alte PK-Nr."},
                       {},
                       {"", "100", "1", "11"},
                       {"", "100", "0", "10"},
                       {"", "300", "3", "31"},
                       {"", "300", "3", "32"}}}});
    // Pair (100, 0) fails and (100, 1) translates in one voucher; the next voucher with
    // (100, 0) is not looked up again.
    voucher(1, 1, "V", {{1, 100, 0}, {2, 100, 1}});
    voucher(2, 2, "V", {{1, 100, 0}});
    voucher(3, 3, "V", {{3, 200, 1}});
    voucher(4, 4, "V", {{4, 300, 3}});
    voucher(5, 6, "V", {{5, 500, 1}});
    prompter.expectProtocol(QStringLiteral("impfad.htm"));

    importPKFadNr imp;
    ASSERT_TRUE(imp.abgleichPKFad(pks, objs));
    EXPECT_FALSE(imp.lpkandfadinsinglefile);
    // Object 0 of PK 100 is told as having no match although the object sheet has a row for it: in
    // the two-file form a voucher without an object is not translated.
    EXPECT_EQ(failureLines(imp), "Keine Entsprechung für Objekt 0 der PK 100 (Kind:Adler Anna)\n"
                                 "Keine eindeutige Zuordnung für PK 200 (Kind:Conrad Cleo)\n"
                                 "Keine eindeutige Zuordnung für Objekt 3 der PK 300 (Kind:Dorn Dana)\n"
                                 "Keine Entsprechung für PK 500 (Kind:Fabel Finn bis 31.03.2025)");
    // Slots are translated one by one, so voucher 1 is saved with its second slot changed and its
    // first left as it was. The pair 100/0 stands in two vouchers but counts as one of the four
    // failures.
    EXPECT_EQ(counts(imp), "1 1 5 1 4");
    EXPECT_EQ(vouchers(), "1|100|0|5000|11|0|0\n2|100|0|0|0|0|0\n3|200|1|0|0|0|0\n4|300|3|0|0|0|0\n"
                          "5|500|1|0|0|0|0");
    // Address 1 still pays under its PK number in one slot and keeps it; address 2 is cleared.
    EXPECT_EQ(addresses(), "1|901|P|ID\n2|0||\n3|903|P|ID\n4|904|P|ID\n5|905|P|ID\n6|906|P|ID\n7|907|P|ID");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PKFadTest, AReconciliationThatCannotBeStoredChangesNoVoucherAndTheNextDoesItOnce)
{
    const QString file = dir.file(QStringLiteral("pkfad.xlsx"));
    writeBook(file,
              {{QStringLiteral("FAD"),
                {kSingleHeader, singleRow("5000", "11", "100", "1"), singleRow("7000", "21", "200", "")}}});
    voucher(1, 1, "V", {{1, 100, 1}});
    voucher(2, 2, "V", {{2, 200, 0}});
    const std::string before = vouchers() + addresses();
    // The addresses are cleared last, after both vouchers were written: that commit fails.
    failCommitAfter(db(), QStringLiteral("UPDATE"), QStringLiteral("adressen"));
    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    importPKFadNr failed;
    EXPECT_FALSE(failed.abgleichPKFad(file, QString()));
    EXPECT_EQ(vouchers() + addresses(), before);
    // Both vouchers had been written before the commit failed, so the counter must go back to 0
    // together with the rows.
    EXPECT_EQ(failed.ndoneupd, 0);
    EXPECT_TRUE(
        failed.lines.join(u'\n').contains(QStringLiteral("Die Änderungen konnten nicht gespeichert werden")))
        << failed.lines.join(u'\n').toStdString();

    letCommitsSucceed(db());
    const std::string translated = "1|5000|11|0|0|0|0\n2|7000|21|0|0|0|0";
    const std::string cleared = "1|0||\n2|0||\n3|903|P|ID\n4|904|P|ID\n5|905|P|ID\n6|906|P|ID\n7|907|P|ID";
    // The first pass shows that the failed run left nothing behind that hinders a new one, and the
    // second that the work is not done twice.
    for (int pass = 0; pass < 2; ++pass) {
        prompter.expectProtocol(QStringLiteral("impfad.htm"));
        importPKFadNr imp;
        EXPECT_TRUE(imp.abgleichPKFad(file, QString())) << pass;
        EXPECT_EQ(imp.ndoneupd, pass == 0 ? 2 : 0) << pass;
        EXPECT_EQ(vouchers(), translated) << pass;
        EXPECT_EQ(addresses(), cleared) << pass;
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PKFadTest, ANoteConversionThatCannotBeStoredChangesNoVoucher)
{
    // The first six digits are the PK and the last three the object: 123456789 gives 123456 and
    // 789, and 654321001 gives 654321 and 1, as the object is stored as a number.
    for (const auto &[kind, note] : {std::pair{1, "123456789"}, std::pair{2, "654321001"}})
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET wlnotiz = ? WHERE kindnr = ?"),
                              {QString::fromLatin1(note), kind}));
    voucher(1, 1, "V", {{1, 0, 0}});
    voucher(2, 2, "V", {{2, 0, 0}});
    const std::string before = vouchers();
    // The second child's voucher makes the commit fail.
    failCommitAfter(db(), QStringLiteral("UPDATE"), QStringLiteral("bbeleg"),
                    QStringLiteral("NEW.kindnr = 2"));
    EXPECT_FALSE(convertInfoToPKObj());
    EXPECT_EQ(vouchers(), before);
    // Only the beginning is compared, because the message goes on after the count when the run
    // fails. After a success it is the whole text.
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("0 PKs und Objekts gesetzt")))
        << prompter.messages().last().toStdString();

    letCommitsSucceed(db());
    EXPECT_TRUE(convertInfoToPKObj());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("2 PKs und Objekts gesetzt"));
    EXPECT_EQ(vouchers(), "1|123456|789|0|0|0|0\n2|654321|1|0|0|0|0");
}

TEST_F(PKFadTest, ARefusedFileChangesNothing)
{
    const QString single = dir.file(QStringLiteral("single.xlsx"));
    writeBook(single, {{QStringLiteral("FAD"), {kSingleHeader, singleRow("5000", "11", "100", "1")}}});
    const QString pk = dir.file(QStringLiteral("pk.xlsx"));
    writeBook(pk, {{QStringLiteral("PK"), {{"", "PK", "neue FAD-Nr."}, {}, {"", "100", "5000"}}}});
    const QString wrong = dir.file(QStringLiteral("wrong.xlsx"));
    // The captions stand in the first two columns, where neither form has them. The file serves as
    // the number file in one case and as the object file in another.
    writeBook(wrong, {{QStringLiteral("X"), {{"PK", "FAD"}, {"100", "5000"}}}});
    const QString text = dir.file(QStringLiteral("kaputt.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name can be found on disk but not opened as a workbook, which
    // gives a different message from a workbook with the wrong columns.
    f.write("kein Arbeitsblatt");
    f.close();
    voucher(1, 1, "V", {{1, 100, 1}});
    const std::string before = vouchers() + addresses();

    const char *none = "Es konnten keine Belege eingelesen werden!";
    struct Case
    {
        QString pk, obj;
        QString chosen; // the file dialog's answer; "-" for no dialog
        std::string first;
    };
    const QList<Case> cases = {
        {text, "", "-", "Die Datei mit den PK- und FAD-Nummern konnte nicht geöffnet werden!"},
        {wrong, "", "-", "Die Datei mit den PK- und FAD-Nummern hat nicht das erwartete Format!"},
        {pk, wrong, "-", "Die Datei mit den Objektnummern hat nicht das erwartete Format!"},
        {pk, text, "-", "Die Datei mit den Objektnummern konnte nicht geöffnet werden!"},
        // The two-file form without an object file asks for it; cancelling ends the run.
        {pk, "", "", none},
    };
    for (const Case &c : cases) {
        // Each case gets its own prompter, so first() and last() see the messages of this run
        // alone. It is declared before the ScopedPrompter, which is destroyed first and so never
        // refers to a prompter that is gone.
        ScriptedPrompter p;
        p.allowMessages(true);
        ScopedPrompter scoped(&p);
        // An empty answer means that the dialog was cancelled, so the case without a dialog needs
        // a mark of its own.
        if (c.chosen != u"-")
            p.expectOpenFile(c.chosen);
        importPKFadNr imp;
        EXPECT_FALSE(imp.abgleichPKFad(c.pk, c.obj)) << c.first;
        const QStringList said = p.messages();
        ASSERT_FALSE(said.isEmpty()) << c.first;
        // A refused file gives its own reason first and the general message last. After a
        // cancelled dialog the general message is the only one expected, and so it is both first
        // and last.
        EXPECT_EQ(said.first().toStdString(), c.first);
        EXPECT_EQ(said.last().toStdString(), none);
        EXPECT_TRUE(p.satisfied()) << c.first << p.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(vouchers() + addresses(), before) << c.first;
    }
    // The single-file form needs no object file.
    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    importPKFadNr imp;
    EXPECT_TRUE(imp.abgleichPKFad(single, QString()));
    // The voucher is still under 100/1 after all the refusals, so it is read and translated now.
    EXPECT_EQ(counts(imp), "1 1 1 1 0");
}

TEST_F(PKFadTest, NineCharacterNotesGiveTheVouchersWithAPayerTheirNumbers)
{
    // Spaces around a note are dropped before its length is checked, so child 2's counts as nine
    // characters, while eight and ten are too few and too many. Child 5's has nine, but its first
    // six digits make a PK of 0, and the voucher stays at 0.
    const QList<std::pair<int, const char *>> notes = {{1, "123456789"}, {2, " 654321001 "},
                                                       {3, "12345678"},  {4, "1234567890"},
                                                       {5, "000000123"}, {6, "111111222"}};
    for (const auto &[kind, note] : notes)
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET wlnotiz = ? WHERE kindnr = ?"),
                              {QString::fromLatin1(note), kind}));
    voucher(1, 1, "V", {{1, 0, 0}});
    // The 5/5 already in this slot is overwritten by the numbers from the note. Voucher 3 of the
    // same child has no payer and stays empty.
    voucher(2, 1, "B", {{1, 5, 5}});
    voucher(3, 1, "V", {{0, 0, 0}});
    voucher(4, 2, "V", {{2, 0, 0}});
    for (int kind = 3; kind <= 5; ++kind)
        voucher(2 + kind, kind, "V", {{kind, 0, 0}});
    // Child 6 has no voucher: nothing to count.
    const std::string expected = "1|123456|789|0|0|0|0\n2|123456|789|0|0|0|0\n3|0|0|0|0|0|0\n"
                                 "4|654321|1|0|0|0|0\n5|0|0|0|0|0|0\n6|0|0|0|0|0|0\n7|0|0|0|0|0|0";
    for (int run = 0; run < 2; ++run) {
        importPKFadNr imp;
        // The result counts children and not vouchers: child 1 has two vouchers changed and counts
        // once. The second run writes the same numbers and reports 2 again.
        EXPECT_EQ(imp.importPKausInfo(), 2);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("2 PKs und Objekts gesetzt"));
        EXPECT_EQ(vouchers(), expected);
    }
    EXPECT_TRUE(
        prompter.statusLog().contains(QStringLiteral("open:PK und Objektnummer aus Info-Feld einlesen:")))
        << prompter.statusLog().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
