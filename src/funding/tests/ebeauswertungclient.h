/*
 * Sets up a database, two template workbooks and a recording opener, so that tests can run the
 * evaluation of replaced parent fees and read back the workbook it writes. SetUp first prepares
 * folders and bookings, then the refund marks, the fee kinds with their amounts, and at last the
 * agreements and the vouchers that refer to them. A test sets its filters on a boEBEAuswertung,
 * queues the messages it expects and passes the object to run, which returns the path of the
 * workbook. The fee amounts are chosen so that the expected cells can be worked out by hand.
 */
#pragma once

// The facility of the funding figures with the refund months of the pandemic marked on
// some children, their fee agreements and monthly vouchers, and the two spreadsheet
// templates of the evaluation in the system folder:
//   1   all months January to May 2021, 250.00 a month; January's voucher billed,
//       February's deactivated, none for March to May
//   2   January and February; no agreement valid on 31 January, 215.00 in February
//   3   January; two agreements of two schemes, 180.00 and 35.00
//   4   January; an agreement whose total is 0
//   5   January, but its booking is not funded
//   21  January to April, Nord until February, then Au; 200.00 a month, January's
//       voucher 200.00 billed (meals not yet), March's 190.00
//   41  April 2020, a Kindergarten child of the Didi year 2019, 40.00 a month
#include "fees/tests/billingfixture.h"
#include "funding/ebeauswertung.h"
#include "io/listexport.h"
#include "kibigwebclient.h"
#include "mffform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

namespace kita::test {

// A template of one sheet "Auswertung" with its column titles in row 5 and the styles
// part every saved workbook has.
inline void writeEbeTemplate(const QString &file, const char *sheet = "Auswertung")
{
    // It ends in a slash because the relationship types are formed by appending a word such as
    // styles. The namespace declared in the workbook part must not have the slash, so it is cut
    // off there.
    const QByteArray ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The common start of the content types; each part appends its own ending, for instance
    // worksheet+xml.
    const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    writeZip(
        file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
              type + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
              type + "worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + type +
              "styles+xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"rId1\" Type=\"" +
              ns + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
              ns.chopped(1) + "\"><sheets><sheet name=\"" + QByteArray(sheet) +
              "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"" +
              ns + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + ns +
              "styles\" Target=\"styles.xml\"/></Relationships>"},
         {"xl/styles.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fonts "
          "count=\"1\"><font/></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
          "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border/></borders><cellStyleXfs "
          "count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>"},
         {"xl/worksheets/sheet1.xml",
          sheetXml("<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>Gemeinde</t></is></c><c r=\"H5\" "
                   "t=\"inlineStr\"><is><t>Elternbeitrag</t></is></c></row>")}});
}

// The parsed result is used without a check, so the text has to be an amount that Money::parse
// accepts, written with a point as in 3.50.
inline Money ebeEur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The helpers that insert rows use fatal assertions, which leave just the helper. SetUp therefore
// goes on after a failed insert, but GoogleTest then skips the test body.
class EbeAuswertungClient : public KibigWebClient
{
protected:
    // The base class goes first, because the database, the context and the temporary folder used
    // below are set up before this class adds to them.
    void SetUp() override
    {
        KibigWebClient::SetUp();
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        // The regular evaluation looks for this template by name; a test removes it or renames its
        // sheet to provoke the messages.
        writeEbeTemplate(dir.path() + QStringLiteral("/system/base/xls/ebeauswertung.xlsx"));
        writeEbeTemplate(dir.path() + QStringLiteral("/system/base/xls/ebeistauswertung.xlsx"));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Records each file handed over for display instead of starting a program, so a test can
        // tell whether a workbook was shown.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            shown << file;
            return true;
        });
        // The children booked from September 2020, Mitte's under three at 07:00-12:00
        // (category 4), Nord's at 07:00-13:00 (5).
        sql("UPDATE main.belegung SET belvon = '2020-09-01'");
        // These updates reach all children, so they have to come before the ones for single
        // children, which would otherwise be overwritten.
        sql("UPDATE main.kind SET aufndat = '2020-09-01'");
        // The two names appear joined by a space in the head of the workbook, as Kita
        // Sonnenschein.
        sql("UPDATE sys.sysman SET name = 'Kita', name2 = 'Sonnenschein'");
        // Child 41 is a Kindergarten child of 2020 (the fee subsidy from September 2019).
        sql("UPDATE main.kind SET gebdatum = '2016-05-01', aufndat = '2019-09-01' WHERE kindnr = 41");
        // The booking has to start before April 2020 as well, since the general date of September
        // 2020 lies after the marked month.
        sql("UPDATE main.belegung SET belvon = '2019-09-01' WHERE kindnr = 41");
        // Child 5 is marked but its booking is not funded.
        sql("UPDATE main.belegung SET foerdnein = 1 WHERE kindnr = 5");
        // Child 21 moves from Nord to Au in March 2021.
        sql("UPDATE main.belegung SET belbis = '2021-02-28' WHERE kindnr = 21");
        // The new booking starts on the day after the old one ends, so the child is never without
        // one or in two places. The hours stay 07:00-13:00, which keeps the fee at 200.00 while
        // the municipality changes to 3, Au.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, gemnr) "
                                     "VALUES (900, 21, '0', '2021-03-01', ?, 3)"),
                      {fundingWeek("07:00", "13:00")}))
            << db().lastError().toStdString();
        // Each character marks one month: 1234 gives child 21 January to April 2021, and the A of
        // child 41 comes out as April 2020.
        const struct
        {
            qint64 kindnr;
            const char *marks;
        } marks[] = {{1, "12345"}, {2, "12"}, {3, "1"}, {4, "1"}, {5, "1"}, {21, "1234"}, {41, "A"}};
        for (const auto &m : marks)
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET ebe2020 = ? WHERE kindnr = ?"),
                                  {QString::fromLatin1(m.marks), m.kindnr}));

        // Two schemes are needed for the filter by scheme and for child 3, whose agreements belong
        // to one each.
        ASSERT_TRUE(fees.insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(1))},
                                             {QStringLiteral("bez"), Value(QStringLiteral("Krippe"))}}));
        ASSERT_TRUE(
            fees.insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(2))},
                                     {QStringLiteral("bez"), Value(QStringLiteral("Sonderbeitrag"))}}));
        // The area B keeps the base fee apart from the meals with V, which is the value the filter
        // for meals asks for.
        ASSERT_TRUE(fees.insert("beitrart", {{QStringLiteral("bartnr"), Value(kBase)},
                                             {QStringLiteral("bez"), Value(QStringLiteral("Grundbeitrag"))},
                                             {QStringLiteral("bbereich"), Value(QStringLiteral("B"))},
                                             {QStringLiteral("abrart"), Value(QStringLiteral("D"))}}));
        ASSERT_TRUE(fees.insert("beitrart", {{QStringLiteral("bartnr"), Value(kMeals)},
                                             {QStringLiteral("bez"), Value(QStringLiteral("Essensgeld"))},
                                             {QStringLiteral("bbereich"), Value(QStringLiteral("V"))},
                                             {QStringLiteral("multiple"), Value(true)},
                                             {QStringLiteral("abrart"), Value(QStringLiteral("D"))}}));
        // The base fee by booking-time category: 4 is betragz5, 5 betragz6, 6 betragz7.
        ASSERT_TRUE(fees.insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(1))},
                                             {QStringLiteral("bartnr"), Value(kBase)},
                                             {QStringLiteral("gueltigvon"), Value(QDate(2019, 9, 1))},
                                             {QStringLiteral("betragz5"), Value(ebeEur("180.00"))},
                                             {QStringLiteral("betragz6"), Value(ebeEur("200.00"))},
                                             {QStringLiteral("betragz7"), Value(ebeEur("40.00"))}}));
        // Meals have one price whatever the booked hours, so the amount goes into betrag and not
        // into a column by category.
        ASSERT_TRUE(fees.insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(2))},
                                             {QStringLiteral("bartnr"), Value(kMeals)},
                                             {QStringLiteral("gueltigvon"), Value(QDate(2019, 9, 1))},
                                             {QStringLiteral("betrag"), Value(ebeEur("3.50"))}}));
        // A null date as the end of an agreement leaves it open.
        const QDate open;
        // Child 1: 180.00 and 20 meals, 250.00 a month.
        agreement(1001, 1, 1, QDate(2020, 9, 1), open, 20);
        // Child 2: the first agreement ends before January's last day, the next begins on it.
        agreement(1002, 2, 1, QDate(2020, 9, 1), QDate(2021, 1, 30), 20);
        // Half the meals of the first agreement, so the fee shows which one was used: 180.00 + 10
        // x 3.50 = 215.00. The expected rows of this child begin with February.
        agreement(1003, 2, 1, QDate(2021, 1, 31), open, 10);
        // Child 3: two agreements of two schemes valid on 31 January.
        agreement(1004, 3, 1, QDate(2020, 9, 1), open, 0);
        // Without a base position this agreement is worth 10 x 3.50 = 35.00, which adds to the
        // 180.00 of the other scheme in one row.
        agreement(1005, 3, 2, QDate(2021, 1, 1), open, 10, false);
        // Child 4: an agreement whose total is 0.
        agreement(1006, 4, 1, QDate(2020, 9, 1), open, 0, false);
        // The same terms as for child 1, so the child is missing from the results because of its
        // booking and not for want of a fee.
        agreement(1007, 5, 1, QDate(2020, 9, 1), open, 20);
        // One open agreement covers the move, so the rows of Nord and Au show the same 200.00.
        agreement(1008, 21, 1, QDate(2020, 9, 1), open, 0);
        agreement(1009, 41, 2, QDate(2019, 9, 1), open, 0);
        // Vouchers of child 1: January billed, February deactivated, none for March to May.
        voucher(3001, 1001, 1, 1, QString(), {{kBase, 1, "180.00"}, {kMeals, 20, "3.50"}});
        // The position is billed like that of January, so it is the status S alone that turns the
        // month into 0.
        voucher(3002, 1001, 1, 2, QStringLiteral("S"), {{kBase, 1, "180.00"}});
        // Child 21: January 200.00 of which 12 meals not yet billed.
        voucher(3003, 1008, 21, 1, QString(), {{kBase, 1, "200.00"}}, {{kMeals, 12, "3.50"}});
        // The 190.00 differs from the agreed 200.00, so a charged fee cannot be mistaken for the
        // regular one. February and April have no voucher.
        voucher(3004, 1008, 21, 3, QString(), {{kBase, 1, "190.00"}});
    }
    // A message that was not expected fails the test, and so does an expected one that never came.
    // Tests have to queue their messages before the run.
    void TearDown() override
    {
        // The opener set in SetUp holds a pointer to this fixture and must not stay in place after
        // it is gone.
        xoffice::setOpener({});
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void sql(const char *statement)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(statement))) << db().lastError().toStdString();
    }
    // Position numbers derive from the agreement, 1001 giving 10011 and 10012, so they stay apart
    // as long as the agreement numbers differ. The meals position is written even for a quantity
    // of 0.
    void agreement(qint64 bgnr, qint64 kindnr, qint64 scheme, const QDate &von, const QDate &bis, int meals,
                   bool base = true)
    {
        ASSERT_TRUE(fees.insert("bbeleg", {{QStringLiteral("bgnr"), Value(bgnr)},
                                           {QStringLiteral("kindnr"), Value(kindnr)},
                                           {QStringLiteral("bsmanr"), Value(scheme)},
                                           {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                           {QStringLiteral("gueltigvon"), Value(von)},
                                           {QStringLiteral("gueltigbis"), Value(bis)},
                                           {QStringLiteral("bznr"), Value(qint64(100))}}))
            << fees.error.toStdString();
        // The base position has a default Money as its amount. The 180.00 or 200.00 comes from the
        // bartbetr row, by the category of the booked hours.
        if (base) {
            ASSERT_TRUE(fees.position(bgnr * 10 + 1, bgnr, 0, "V", 1, kBase, Money::fromWhole(1), Money()));
        }
        ASSERT_TRUE(
            fees.position(bgnr * 10 + 2, bgnr, 0, "V", 2, kMeals, Money::fromWhole(meals), ebeEur("3.50")));
    }
    // The amount is the price of one unit: 20 meals of 3.50 count 70.00.
    struct Pos
    {
        qint64 bartnr;
        int menge;
        const char *betrag;
    };
    // A monthly voucher of 2021 with billed positions and open ones.
    void voucher(qint64 bgnr, qint64 bvnr, qint64 kindnr, int month, const QString &status,
                 const QList<Pos> &billed, const QList<Pos> &unbilled = {})
    {
        // The voucher points to its agreement through bvnr and covers one whole month; for
        // February the end is 1 March less a day, 28 February. The scheme is fixed at 1, so the
        // agreement passed in should belong to scheme 1, as 1001 and 1008 do.
        ASSERT_TRUE(fees.insert(
            "bbeleg", {{QStringLiteral("bgnr"), Value(bgnr)},
                       {QStringLiteral("kindnr"), Value(kindnr)},
                       {QStringLiteral("bvnr"), Value(bvnr)},
                       {QStringLiteral("bsmanr"), Value(qint64(1))},
                       {QStringLiteral("btyp"), Value(QStringLiteral("B"))},
                       {QStringLiteral("bstatus"), Value(status)},
                       {QStringLiteral("bjahr"), Value(qint64(2021))},
                       {QStringLiteral("bmonat"), Value(qint64(month))},
                       {QStringLiteral("gueltigvon"), Value(QDate(2021, month, 1))},
                       {QStringLiteral("gueltigbis"), Value(QDate(2021, month, 1).addMonths(1).addDays(-1))},
                       {QStringLiteral("bznr"), Value(qint64(100))}}))
            << fees.error.toStdString();
        // The counter runs on through both lists, so that an open position never takes the number
        // of a billed one: voucher 3003 has 30031 billed and 30032 open.
        int n = 0;
        for (const Pos &p : billed) {
            ++n;
            ASSERT_TRUE(fees.position(bgnr * 10 + n, bgnr, 0, "V", n, p.bartnr, Money::fromWhole(p.menge),
                                      ebeEur(p.betrag), QStringLiteral("A"), 7, 1));
        }
        // Open positions are written without the last three arguments of the billed ones, and that
        // alone sets them apart.
        for (const Pos &p : unbilled) {
            ++n;
            ASSERT_TRUE(fees.position(bgnr * 10 + n, bgnr, 0, "V", n, p.bartnr, Money::fromWhole(p.menge),
                                      ebeEur(p.betrag)));
        }
    }
    // Runs the evaluation and hands back the written workbook.
    QString run(boEBEAuswertung &e, bool actual)
    {
        e.doauswertung(actual);
        // The path is empty if no workbook was written, which is how the tests recognise a run
        // without a result.
        return e.cexportfile;
    }
    static QString csvOf(const QString &file, const QString &outDir)
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // With a profile of its own the conversion does not depend on a LibreOffice that is
        // already running under the same user.
        QTemporaryDir profile;
        QProcess p;
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"),
                          QStringLiteral("--outdir"), outDir, file});
        // Fatal assertions need a function returning void, so a failure here is noted and the
        // function goes on. The text may then be empty, which is why callers check the number of
        // lines before they index them.
        EXPECT_TRUE(p.waitForFinished(120000));
        // LibreOffice names the result after the source file, with the ending replaced.
        QFile csv(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << QDir(outDir).entryList().join(u' ').toStdString();
        return QString::fromUtf8(csv.readAll());
    }

    // The numbers link the positions to the fee kinds in beitrart and their amounts in bartbetr,
    // so all three have to use these constants.
    static constexpr qint64 kBase = 301, kMeals = 302;
    BillingFixture fees;
    // The files passed to the opener, in order; it stays empty when a run displays nothing.
    QStringList shown;
};

} // namespace kita::test
