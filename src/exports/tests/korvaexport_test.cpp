// The KORVA export over a small fee run of March 2026: the transfer file against a golden
// file, the file numbers and names, the per-voucher youth-office records, and the runs that
// fail without leaving a file or using a number.

#include "exports/exportsinstall.h"
#include "exports/korvaexport.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/literalrunfixture.h"
#include "support/initestaccess.h"
#include "util/options.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Exports a fee run of three vouchers through the registered KORVA exporter and checks the
// transfer file, the stored file number and the messages. SetUp fills the client tables, the
// settings and the fee cursor temp.curbab; a test then changes some of these, calls exportRun and
// reads the file from the fixture's directory. The unchanged run writes DIDI007 with a header and
// seven records: three for Lea, one for Max, two for Łucja and the youth office's sum. A
// successful run moves the stored number from 7 to 8, so a test that exports repeatedly has to set
// it again.
class KorvaExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        // The text is split at the semicolon: 4711 is the kind of assessment for the youth
        // office's sum, 5 the facility number that replaces "$$" as two digits.
        exec("UPDATE sys.sysman SET extmanpar = '4711;5' WHERE mannr = 5");
        // The account "$$1" holds the facility placeholder, so with facility number 5 it is
        // written as 051, while E012 and 1100 go out unchanged.
        exec("INSERT INTO main.beitrart (bartnr, bez, refbartnr, kostenst, variabel, mnr) VALUES "
             "(1, 'Grundbeitrag', 0, '$$1', 0, 5), (2, 'Essen', 0, 'E012', 0, 5), (3, 'Erstattung', 0, "
             "'1100', 0, "
             "5)");
        exec("INSERT INTO main.jugamt (janr, bez, fadnr, objnr, praefix, mnr) VALUES "
             "(1, 'Jugendamt Stadt', 9001, 0, 'JA', 5)");
        setting("Dateinummer", Value(qint64(7)));
        setting("ExportBankverbindung", Value(QStringLiteral("1")));
        setting("BuchungstextformatEssen", Value(QStringLiteral("Essen [KN] [BP]")));
        setting("Kassenzeichen", Value(QStringLiteral("K[FAD][JMM]")));
        opt::erweiterterbeitragsbescheid.set(Value(true), ictx);
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 5));
        run->ljaausgeben = true;
        youthOffices({{1, "40"}});
        // Lea's voucher: her mother pays by direct debit, an external second payer with a "|"
        // in its name shares the base fee, the agreement has a notice. Max's voucher: a meal
        // fee, a debit payer without BIC. Łucja's voucher: a net credit with a notice and a
        // youth-office share.
        const Row lea{{"belegnr", 1},
                      {"bgnr", 101},
                      {"bvnr", 91},
                      {"kindname", "Sonne, Lea"},
                      {"bescheidam", "2026-03-02"},
                      {"bjahr", 2026},
                      {"bmonat", 3},
                      {"bznr", 10},
                      {"bzname", "Eva Sonne"},
                      {"bzfadnr", 5001},
                      {"bzobjnr", 77},
                      {"bzzahlart", "L"},
                      {"bziban", "DE02750500000000000001"},
                      {"bzbic", "BYLADEM1RBG"},
                      {"bzsmnr", 3},
                      {"abznr", 11},
                      {"abzname", "Jugendwerk Ost | e.V."},
                      {"abzfadnr", 6001},
                      {"abzzahlart", "U"},
                      {"abzext", 1},
                      {"menge", "1.0"}};
        // One row can give two records: betragbz 30.0 goes to Eva Sonne and betragabz 20.0 to the
        // second payer.
        row(with(lea,
                 {{"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "30.0"}, {"betragabz", "20.0"}}));
        row(with(lea, {{"bartnr", 3}, {"text", "Erstattung"}, {"betragbz", "-10.0"}}));
        row({{"belegnr", 2},
             {"bgnr", 102},
             {"bvnr", 92},
             {"kindname", "Müller, Max"},
             {"bjahr", 2026},
             {"bmonat", 3},
             {"bznr", 12},
             {"bzname", "Tom Müller"},
             {"bzfadnr", 5002},
             {"bzzahlart", "L"},
             {"bziban", "DE12500105170648489890"},
             {"bzsmnr", 4},
             {"bartnr", 2},
             {"text", "Mittagessen"},
             {"menge", "1.0"},
             {"betragbz", "45.5"}});
        const Row lucja{{"belegnr", 3},
                        {"bgnr", 103},
                        {"bvnr", 93},
                        {"kindname", "Stern, Łucja"},
                        {"bescheidam", "2026-03-02"},
                        {"bjahr", 2026},
                        {"bmonat", 3},
                        {"bznr", 13},
                        {"bzname", "Ute Stern"},
                        {"bzfadnr", 5003},
                        {"bzzahlart", "U"},
                        {"janr", 1},
                        {"menge", "1.0"}};
        row(with(lucja,
                 {{"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "30.0"}, {"betragja", "40.0"}}));
        row(with(lucja, {{"bartnr", 3}, {"text", "Erstattung"}, {"betragbz", "-50.0"}}));
    }
    bool exportRun() { return LiteralRunFixture::exportRun(QStringLiteral("KORVA")); }
    // Reads the number back from the settings instead of from the exporter, so it shows what the
    // next run will start with. Text that is no number also reads as 0.
    qint64 storedFileNumber() const
    {
        return iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toLongLong();
    }
    // QDir::Files leaves out folders, so a folder called DIDI007 does not count as an export file.
    QStringList exportFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("DIDI*")}, QDir::Files);
    }
};

TEST_F(KorvaExport, TheRunIsWrittenAsTheGoldenFileShows)
{
    ASSERT_TRUE(exportRun());
    const QByteArray written = file(QStringLiteral("DIDI007"));
    EXPECT_EQ(written, golden("korva_DIDI007"));
    EXPECT_EQ(exporter->nexportcount, 7) << "the header is not counted";
    EXPECT_EQ(storedFileNumber(), 8);
    // Every assessment record has its 83 fields, whatever its texts hold.
    const QList<QByteArray> lines = written.split('\n');
    // Index 0 is the header and the last element is the empty rest after the final line break, so
    // neither is checked. 83 fields need 82 separators; the "|" in the second payer's name would
    // make it 83 if it reached the file unchanged.
    for (int i = 1; i < lines.size() - 1; ++i)
        EXPECT_EQ(lines.at(i).count('|'), 82) << i;
}

TEST_F(KorvaExport, TheFileNumberNamesTheFileAndWrapsAfterNineThousandNineHundredNinetyNine)
{
    struct Case
    {
        // The name takes the last three digits of the number: 1000 gives 000 and 9999 gives 999.
        // The number itself runs to 9999 and then restarts at 0, which is a valid number too.
        qint64 stored;
        const char *name;
        qint64 next;
    } cases[] = {{1000, "DIDI000", 1001}, {9999, "DIDI999", 0}, {0, "DIDI000", 1}};
    for (const Case &c : cases) {
        // A file left by the case before would stand beside the new one, and 1000 and 0 even share
        // the name DIDI000.
        for (const QString &f : exportFiles())
            QFile::remove(dir.path() + u'/' + f);
        setting("Dateinummer", Value(c.stored));
        ASSERT_TRUE(exportRun()) << c.stored;
        EXPECT_EQ(exportFiles(), QStringList{QString::fromLatin1(c.name)}) << c.stored;
        // The header carries the full number without padding, for 1000 the text 01|DIDI|1000, so
        // files of equal name can still be told apart.
        EXPECT_TRUE(
            file(QString::fromLatin1(c.name)).startsWith("01|DIDI|" + QByteArray::number(c.stored) + "\r\n"));
        EXPECT_EQ(storedFileNumber(), c.next);
    }
}

TEST_F(KorvaExport, SingleYouthOfficeRecordsGoOnTheFirstPayersDebtorAndNoSumFollows)
{
    // The first setting replaces the youth office's sum by a record for the single share, the
    // second books it under the first payer's debtor number, 5003 for Łucja.
    setting("JAEinzelbuchungen", Value(QStringLiteral("1")));
    setting("JAAufBZ", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun());
    const QList<QByteArray> lines = file(QStringLiteral("DIDI007")).split('\n');
    ASSERT_EQ(lines.size(), 9) << "header, seven records, the end";
    const QList<QByteArray> ja = lines.at(7).split('|');
    EXPECT_EQ(ja.at(6), "5003");
    // The kind comes from the fee type of the share, "$$1" with facility number 5, and not from
    // the client's parameter 4711.
    EXPECT_EQ(ja.at(29), "051");
    EXPECT_EQ(ja.at(36), "40.00");
    EXPECT_EQ(ja.at(34), "05032026");
    EXPECT_EQ(ja.at(40), "") << "the youth office's record names no payer";
    EXPECT_TRUE(lines.at(8).isEmpty());
}

TEST_F(KorvaExport, AFailedRunLeavesNoFileAndKeepsItsNumber)
{
    // A case is set up by prepare and taken back by undo, so that the next one fails for its own
    // reason. Null in prepare selects the folder case, which must stay last because its folder is
    // not removed.
    struct Case
    {
        const char *what;
        const char *prepare;
        const char *undo;
        const char *message;
    } cases[] = {
        {"no customer number", "UPDATE sys.sysman SET extmanid = '0' WHERE mannr = 5",
         "UPDATE sys.sysman SET extmanid = ' 12' WHERE mannr = 5",
         "Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!\rEs ist keine "
         "Kundennummer "
         "eingetragen."},
        {"a name no record can hold", "UPDATE temp.curbab SET bzname = 'Eva 孫' WHERE belegnr = 1",
         "UPDATE temp.curbab SET bzname = 'Eva Sonne' WHERE belegnr = 1",
         "Die KORVA-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht aufnehmen: 孫"},
        {"the file's name taken by a folder", nullptr, nullptr, "Die Exportdatei "},
    };
    for (const Case &c : cases) {
        // The subfolder makes DIDI007 a folder with content, so it can neither be opened as a file
        // nor be removed as an empty folder.
        if (c.prepare)
            exec(c.prepare);
        else
            ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DIDI007/inhalt")));
        EXPECT_FALSE(exportRun()) << c.what;
        EXPECT_TRUE(prompter.messages().last().startsWith(QString::fromUtf8(c.message)))
            << c.what << ": " << prompter.messages().last().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("DIDI*")}, QDir::Files), QStringList())
            << c.what;
        EXPECT_EQ(storedFileNumber(), 7) << c.what;
        if (c.undo)
            exec(c.undo);
    }
}

// The kind of assessment has at most "SachkontenLaenge" characters, whether it comes from a
// fee type, the client's youth-office parameter or the youth office's account: a longer one
// is refused naming it and the field, and no file is written, where it was cut before and
// booked as another kind.
TEST_F(KorvaExport, AKindOfAssessmentLongerThanItsFieldIsRefusedNotCut)
{
    // The expected refusals are put together from a heading, the place where the account is kept,
    // the quoted account and the field with its limit, and are later compared whole.
    const QString feeTypes =
        QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!\r");
    const QString settings =
        QStringLiteral("Die Konten aus den Einstellungen passen nicht in die Exportdatei!\r");
    const QString parameter =
        QStringLiteral("Einstellung 'Kostenstelle Jugendamt' (Schnittstellenparameter 1 des Mandanten in der "
                       "Mandantenverwaltung unter 'Einstellungen'): ");
    const QString account =
        QStringLiteral("Einstellung 'auf Kostenstelle' (Kostenstelle des Jugendamts in den Optionen): ");
    const QString field = QStringLiteral("passt nicht in das Feld 'Festsetzungsart': es nimmt höchstens");
    struct Case
    {
        const char *what;
        qint64 bartnr; // the fee type given kostenst, 0 for none
        const char *kostenst;
        // extmanpar carries the youth office's kind before the semicolon. When that part is empty,
        // as in ";5", the exporter falls back on jakst, so KST9 is written.
        const char *extmanpar, *jakst;
        int length; // SachkontenLaenge, 0 for the default 4
        // Empty means that the export has to succeed and that the text in written has to be found
        // in the file.
        QString refusal;
        const char *written; // the field as written when it is taken
    } cases[] = {
        {"a meal's kind of five characters", 2, "E0123", "4711;5", "", 0,
         feeTypes + QStringLiteral("Das Konto 'E0123' der Beitragsart 'Essen' ") + field +
             QStringLiteral(" 4 Zeichen."),
         nullptr},
        {"the facility's placeholder in five characters", 1, "$$123", "4711;5", "", 0,
         feeTypes + QStringLiteral("Das Konto '$$123' der Beitragsart 'Grundbeitrag' ") + field +
             QStringLiteral(" 4 Zeichen."),
         nullptr},
        {"five characters where the field takes five", 2, "E0123", "4711;5", "", 5, QString(), "|E0123|"},
        {"the client's youth-office parameter", 0, nullptr, "47110;5", "", 0,
         settings + parameter + QStringLiteral("Das Konto '47110' ") + field + QStringLiteral(" 4 Zeichen."),
         nullptr},
        {"the youth office's account without the parameter", 0, nullptr, ";5", "KST90", 0,
         settings + account + QStringLiteral("Das Konto 'KST90' ") + field + QStringLiteral(" 4 Zeichen."),
         nullptr},
        {"the youth office's account of four characters", 0, nullptr, ";5", "KST9", 0, QString(), "|KST9|"},
    };
    // The placeholder counts towards the length: "$$123" has five characters and would still have
    // five as 05123.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bartnr > 0)
            exec(QStringLiteral("UPDATE main.beitrart SET kostenst = '%1' WHERE bartnr = %2")
                     .arg(QString::fromLatin1(c.kostenst))
                     .arg(c.bartnr)
                     .toUtf8()
                     .constData());
        exec(QStringLiteral("UPDATE sys.sysman SET extmanpar = '%1' WHERE mannr = 5")
                 .arg(QString::fromLatin1(c.extmanpar))
                 .toUtf8()
                 .constData());
        // Called after the UPDATE so that the run works with this case's kostenst. cjakst is
        // assigned afterwards, so the call cannot replace it.
        ASSERT_TRUE(run->obarten->setbartarray());
        run->obarten->cjakst = QString::fromLatin1(c.jakst);
        setting("SachkontenLaenge", c.length > 0 ? Value(qint64(c.length)) : Value());
        const bool exported = exportRun();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
            EXPECT_TRUE(file(QStringLiteral("DIDI007")).contains(c.written))
                << file(QStringLiteral("DIDI007")).toStdString();
            // A successful run leaves DIDI007 and raises the number to 8; both are reset because
            // the next case may expect no file and the number 7.
            QFile::remove(QDir(dir.path()).filePath(QStringLiteral("DIDI007")));
            setting("Dateinummer", Value(qint64(7)));
        } else {
            EXPECT_FALSE(exported);
            ASSERT_FALSE(prompter.messages().isEmpty());
            EXPECT_EQ(prompter.messages().last(), c.refusal);
            EXPECT_EQ(exportFiles(), QStringList());
            EXPECT_EQ(storedFileNumber(), 7);
        }
        // Puts back the accounts of the three fee types; the other inputs need no reset because
        // each case sets them itself.
        exec("UPDATE main.beitrart SET kostenst = CASE bartnr WHEN 1 THEN '$$1' WHEN 2 THEN 'E012' ELSE "
             "'1100' END");
    }
}

TEST_F(KorvaExport, AreasGiveTheirFacilityNumberButTheYouthOfficeSumsTakeTheClients)
{
    // Lea's and Łucja's vouchers belong to an area with the facility number 7; the youth
    // office's kind of assessment is "$$" with an account.
    exec("UPDATE sys.sysman SET extmanpar = '$$9;5' WHERE mannr = 5");
    exec("INSERT INTO sys.sysman (mannr, id, extmanid, extmanpar, parentnr) VALUES (6, 'T1B', '', ';7', 5)");
    exec("UPDATE temp.curbab SET mbnr = 6 WHERE belegnr IN (1, 3)");
    setting("KORVAEinrichtungsnummerJeBereich", Value(QStringLiteral("1")));
    ASSERT_TRUE(exportRun());
    QStringList kinds;
    for (const QByteArray &l : file(QStringLiteral("DIDI007")).split('\n').mid(1))
        if (!l.isEmpty())
            kinds << QString::fromLatin1(l.split('|').at(29));
    // Lea and Łucja get "$$1" as 071 from their area's number 7, Max's E012 has no placeholder,
    // and the sum turns "$$9" into 059 with the client's own 5.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("071"), QStringLiteral("1100"), QStringLiteral("071"),
                                  QStringLiteral("E012"), QStringLiteral("071"), QStringLiteral("1100"),
                                  QStringLiteral("059")}));
}

TEST_F(KorvaExport, DebtorAndObjectNumbersAreTakenFromTheAddressesWhenAsked)
{
    // Debtor number 0 is what makes the exporter look the payer up; adrnr 12 below is Max's bznr.
    exec("UPDATE temp.curbab SET bzfadnr = 0 WHERE belegnr = 2");
    exec("INSERT INTO main.adressen (adrnr, name, extadrnr, extadrpar, mnr) VALUES (12, 'Müller', 7002, "
         "'33', 5)");
    // The bgnr values are the 102 and the bvnr 92 of Max's voucher, so both rows are there to
    // receive the numbers found.
    exec("INSERT INTO main.bbeleg (bgnr, bvnr, bzfadnr, bzobjnr, mnr) VALUES (102, 0, 0, 0, 5), (92, 0, 0, "
         "0, 5)");
    setting("SetFADOfBZ", Value(QStringLiteral("1")));
    opt::exportmitobjekt.set(Value(true), ictx);
    ASSERT_TRUE(exportRun());
    const QList<QByteArray> max = file(QStringLiteral("DIDI007")).split('\n').at(4).split('|');
    EXPECT_EQ(max.at(6), "7002");
    EXPECT_EQ(max.at(15), "33");
    // The numbers from the address are also written back to the rows of both bgnr and bvnr, not
    // just into the file.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bgnr || ':' || bzfadnr || '/' || bzobjnr FROM main.bbeleg "
                                       "ORDER BY bgnr")),
        (QStringList{QStringLiteral("92:7002/33"), QStringLiteral("102:7002/33")}));
    // With object numbers demanded, a youth office without one gets no sum record.
    EXPECT_EQ(file(QStringLiteral("DIDI007")).count('\n'), 7);
}

} // namespace
} // namespace kita::test
