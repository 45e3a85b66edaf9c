// The older funding settlement over the facility of the funding figures: its protocol
// lines, the bank check by bank code and account number, and the KFA workbooks, paged
// by eight municipalities when there are more than nine.
#include "funding/abrechnungsdaten12.h"
#include "funding/zuschussabrechnung.h"
#include "io/listexport.h"
#include "kibigwebclient.h"
#include "mffform.h"
#include "support/xlsxreader.h"
#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kita::test {
namespace {

// Builds the XML of one template sheet. "Kinder Zuschuss" gets the text "leer" in C5 and D5, which
// are row 5 (booking-time category 1) in columns 3 and 4; every other sheet only carries its own
// name in A1. A count of 0 that was written after all would replace "leer" and show up in the
// tests.
QByteArray kfaTemplateSheet(const char *name)
{
    // The cells a count of 0 must leave alone: the first count of the children without
    // funding and of the first municipality.
    if (QByteArray(name) == "Kinder Zuschuss")
        return sheetXml("<row r=\"5\"><c r=\"C5\" t=\"inlineStr\"><is><t>leer</t></is></c><c r=\"D5\" "
                        "t=\"inlineStr\"><is><t>leer</t></is></c></row>");
    return sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(name) +
                    "</t></is></c></row>");
}

// The first `count` of the four sheets.
void writeKfaTemplate(const QString &file, int count = 4)
{
    // The two arrays run in parallel, and `count` cuts both from the end: a count of 3 yields a
    // workbook that lacks "VelnarDIVA". More than 4 would read past the arrays.
    const char *sheets[] = {"Allgemeines", "Personal", "Kinder Zuschuss", "VelnarDIVA"};
    const char *parts_[] = {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                            "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml"};
    QByteArray types, list, rels;
    QList<ZipPart> parts;
    // Each sheet has to be announced in three places that agree on its number: the content type
    // override, the sheet entry with its r:id, and the relationship with the same id. For i = 2
    // these are sheet2.xml, rId2 and sheetId 2.
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        types +=
            "<Override PartName=\"/xl/worksheets/sheet" + n +
            ".xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        list +=
            "<sheet name=\"" + QByteArray(sheets[i - 1]) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        parts.append(ZipPart{parts_[i - 1], kfaTemplateSheet(sheets[i - 1])});
    }
    // The package parts that list the sheets follow after the loop because they embed the finished
    // fragments in types, list and rels.
    parts.append(ZipPart{
        "[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
            types + "</Types>"});
    parts.append(ZipPart{
        "_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>"});
    parts.append(
        ZipPart{"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                                   "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "relationships\"><sheets>" +
                                       list + "</sheets></workbook>"});
    parts.append(ZipPart{"xl/_rels/workbook.xml.rels",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                             rels + "</Relationships>"});
    writeZip(file, parts);
}

// Prepares a facility with master data, two bank records and a settlement object `a` ready for
// getabrechnungsdaten(). The template is not part of the setup: a test that wants a workbook calls
// writeKfaTemplate() before fillkfacalc().
class ZuschussAbrechnung : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        ctx.setPath(Folder::App, dir.path() + QStringLiteral("/app/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/app")));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Instead of starting a program, the opener notes "kind|file name" in `shown` and reports
        // success. It captures this fixture, so TearDown has to replace it before the object goes
        // away.
        xoffice::setOpener([this](const QString &kind, const QString &file, const QString &) {
            shown << kind + u'|' + QFileInfo(file).fileName();
            return true;
        });
        // These values come back in the sheet "Allgemeines": the carrier's in column B and the
        // facility's in column F, for example 'Am Markt 2' and 'Gartenweg 1' side by side in row
        // 4.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "UPDATE sys.sysman SET trstrasse = 'Am Markt 2', trplz = '85001', trort = 'Mitte', trvertr = "
            "'Frau "
            "Roth', transprech = 'Herr Weiß', trtelefon = '089 123', trfax = '089 124', tremail = "
            "'traeger@example.org', name = 'Haus', name2 = 'Sonnenschein', strasse = 'Gartenweg 1', plz = "
            "'85002', ort = 'Nord', ansprechp = 'Frau Lind' WHERE mannr = 1")))
            << db().lastError().toStdString();
        // Creates the bank table only if the system schema does not have it yet, so the insert
        // below finds it in either case.
        if (!db().tableExists(QStringLiteral("sysmba"), QString::fromLatin1(Session::kSystemSchema))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmba")),
                                               QString::fromLatin1(Session::kSystemSchema)));
        }
        // 3: bank code and account number, no BIC or IBAN; 4: IBAN only.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysmba (banknr, mannr, name, blz, kontonr, bic, iban, kontoinh) VALUES (3, 1, "
            "'Stadtsparkasse', '70150000', '0000123456', '', '', 'Träger'), (4, 1, 'Nur IBAN', '', '', "
            "'SSKMDEMMXXX', 'DE02701500000000654321', '')")))
            << db().lastError().toStdString();
        // The inputs of the settlement. Bank 3 is the complete one, so getabrechnungsdaten()
        // succeeds unless a test picks another number; the key date in October 2024 leads to the
        // year 2024/2025 in the workbook.
        a.nabryear = 2024;
        a.dstichtag = QDate(2024, 10, 15);
        a.dantragdatum = QDate(2024, 11, 2);
        a.nbanknr = 3;
        a.nbasiswert = Money::fromDouble(1234.5);
        a.cfixplaetze = QStringLiteral("62");
        a.cexportpath = outDir();
    }
    void TearDown() override
    {
        xoffice::setOpener({});
        // A message that no test announced with expectMessage() fails the test here, even if its
        // own checks passed.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Reads the log from disk on every call, so it shows the state after the latest run. If the
    // file cannot be opened the result is empty, and a check for a contained text then fails.
    QString protocol() const
    {
        QFile f(a.clogfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // n municipalities, the children dealt out over them in turn.
    void spread(int n)
    {
        // Inserts only the municipalities still lacking: spread(10) after spread(9) adds number 10
        // alone, as 'Ort10' with postcode 86010. A failed ASSERT leaves just this helper, not the
        // calling test.
        for (int g = m_gemeinden + 1; g <= n; ++g)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez, name, strasse, plz, wohnort, "
                               "gemkz, sitzgem) VALUES (?, ?, ?, 'Dorfplatz 1', ?, ?, ?, 0)"),
                {qint64(g), QStringLiteral("Ort%1").arg(g, 2, 10, QChar(u'0')),
                 QStringLiteral("Gemeinde %1").arg(g), QStringLiteral("860%1").arg(g, 2, 10, QChar(u'0')),
                 QStringLiteral("Stadt %1").arg(g), QStringLiteral("0919%1").arg(g, 2, 10, QChar(u'0'))}))
                << db().lastError().toStdString();
        // Rows are never taken away again, so the counter may only grow; otherwise a later call
        // would insert an existing number a second time.
        m_gemeinden = std::max(m_gemeinden, n);
        // With n = 10, child 10 goes to municipality 10 and child 11 to municipality 1 again. The
        // counts in `a` follow only after the next getabrechnungsdaten().
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET gemnr = ((kindnr - 1) % ?) + 1"),
                              {qint64(n)}));
    }
    // Count for weighting category 1 of a municipality in booking-time category t. Each index owns
    // five rows of akb, so index 1 starts at row 6 and index 10 at row 51; rows 1 to 5 hold the
    // children without funding.
    int kb(int index, int t) const { return a.akb[size_t(index * 5 + 1)][size_t(t)]; }
    // Expected path of a workbook. The time is the fixture's clock and has to match it to the
    // minute, as it is part of the name: page 1 of 2 gives kfa1_09185678_200720251030.xlsx.
    QString file(int page, int pages) const
    {
        return outDir() + u'/' +
               bozuschussabrechnung::kfafilename(page, pages, a.er.einrnummer,
                                                 QDateTime(QDate(2025, 7, 20), QTime(10, 30)));
    }

    bozuschussabrechnung a;
    QStringList shown;
    // Highest municipality number present; the facility starts with three, so spread(3) only deals
    // the children out anew.
    int m_gemeinden = 3;
};

// Covers the wording as well as the counts: exactly one additional staff member gets the singular
// sentence, and that person is also counted among the skilled or supplementary staff.
TEST_F(ZuschussAbrechnung, TheProtocolCountsChildrenAndStaffOfTheMonth)
{
    ASSERT_TRUE(a.getabrechnungsdaten()) << protocol().toStdString();
    EXPECT_TRUE(a.clogfile.endsWith(QStringLiteral("/zusabr.htm"))) << a.clogfile.toStdString();
    const QString log = protocol();
    EXPECT_TRUE(log.contains(
        QStringLiteral("<br><p><b>Es wurden 60 aktive Kinder ermittelt.<br>Davon haben 60 Kinder "
                       "eine gültige Betreuungsbuchung.</b></p>")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Differenzförderung")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("<br><p><b>Es wurden 4 aktive Fachkräfte der Einrichtung ermittelt.<br>Es "
                       "wurden 3 aktive Ergänzungskräfte der Einrichtung ermittelt.<br>Es wurde "
                       "eine Zusatzkraft ermittelt.</b></p>")))
        << log.toStdString();
    // The bank record chosen by nbanknr has been taken over into `er`, with the leading zeros of
    // the account number kept.
    EXPECT_EQ(a.er.blz, QStringLiteral("70150000"));
    EXPECT_EQ(a.er.kontonr, QStringLiteral("0000123456"));
}

// Incomplete bank details must make getabrechnungsdaten() fail and leave the reason in the
// protocol; both are checked together for each bank.
TEST_F(ZuschussAbrechnung, TheBankNeedsNameBankCodeAndAccountNumber)
{
    struct Case
    {
        qint64 banknr;
        bool ok;
    };
    // Bank 3 has name, bank code and account number. Bank 4 has a name and an IBAN, which does not
    // count as a replacement. For 0 the setup inserts no record.
    for (const Case &c : {Case{3, true}, Case{4, false}, Case{0, false}}) {
        a.nbanknr = c.banknr;
        EXPECT_EQ(a.getabrechnungsdaten(), c.ok) << c.banknr;
        EXPECT_EQ(
            protocol().contains(QStringLiteral("Die Angaben zur Bankverbindung sind unvollständig.<br>")),
            !c.ok)
            << c.banknr;
    }
}

// The data are complete here, so the failure comes from copying the missing kfa.xlsx. With three
// municipalities there is a single attempt and therefore a single message.
TEST_F(ZuschussAbrechnung, WithoutTheTemplateNoFileIsWritten)
{
    ASSERT_TRUE(a.getabrechnungsdaten());
    // Has to be announced before the call that raises it, or TearDown reports it as unexpected.
    prompter.expectMessage(QStringLiteral("nicht angelegt werden. Überprüfen Sie die Pfadangabe."));
    EXPECT_FALSE(a.fillkfacalc());
    EXPECT_EQ(a.nexportfilecount, 0);
    EXPECT_TRUE(a.cexportfile.isEmpty());
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(ZuschussAbrechnung, ATemplateWithoutItsSheetsLeavesNoFile)
{
    // Three sheets leave out "VelnarDIVA". Copying works in this case, so the empty folder below
    // proves that the copy was removed again.
    writeKfaTemplate(dir.path() + QStringLiteral("/app/kfa.xlsx"), 3);
    ASSERT_TRUE(a.getabrechnungsdaten());
    prompter.expectMessage(QStringLiteral("'Kinder Zuschuss' und 'VelnarDIVA'"));
    EXPECT_FALSE(a.fillkfacalc());
    EXPECT_EQ(a.nexportfilecount, 0);
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files).isEmpty());
}

// Compares each workbook with the counts in `a`: its own municipalities, the sum of the others and
// the count without funding. Only the block of weighting category 1 is compared in full; category
// 2 is covered by one planted value.
TEST_F(ZuschussAbrechnung, MoreThanNineMunicipalitiesArePagedByEight)
{
    writeKfaTemplate(dir.path() + QStringLiteral("/app/kfa.xlsx"));
    struct Case
    {
        int municipalities;
        QList<std::pair<int, int>> pages; // first and last index of each workbook
    };
    // Nine is the last count that fits one workbook. Ten needs (10 + 7) / 8 = 2 pages, and
    // seventeen needs 3, the last with a single municipality. The counts ascend because spread()
    // only adds.
    const Case cases[] = {
        {3, {{1, 3}}},
        {9, {{1, 9}}},
        {10, {{1, 8}, {9, 10}}},
        {17, {{1, 8}, {9, 16}, {17, 17}}},
    };
    for (const Case &c : cases) {
        spread(c.municipalities);
        ASSERT_TRUE(a.getabrechnungsdaten()) << protocol().toStdString();
        ASSERT_EQ(a.ngemcount, c.municipalities);
        // Children without funding of weighting category 2: in every workbook.
        a.akb[2][4] = 7;
        // Empties the folder so that the file count at the end belongs to this case alone.
        // Leftover files of the same minute would also push the new ones to names with a suffix,
        // which file() does not expect.
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
        ASSERT_TRUE(a.fillkfacalc()) << c.municipalities;
        const int pages = int(c.pages.size());
        EXPECT_EQ(a.nexportfilecount, pages);
        // The names are joined by a carriage return, so splitting gives one entry per workbook.
        EXPECT_EQ(a.cexportfile.split(u'\r').size(), pages);
        for (int p = 1; p <= pages; ++p) {
            const auto [first, last] = c.pages.at(p - 1);
            const QString name = file(p, pages);
            EXPECT_EQ(QFileInfo(name).fileName().startsWith(pages > 1 ? QStringLiteral("kfa%1_").arg(p)
                                                                      : QStringLiteral("kfa_")),
                      true);
            const XlsxSheet g = readXlsxSheet(name, QStringLiteral("Allgemeines"));
            const XlsxSheet k = readXlsxSheet(name, QStringLiteral("Kinder Zuschuss"));
            ASSERT_FALSE(g.cells.isEmpty()) << name.toStdString();
            const int inside = last - first + 1;
            for (int j = 1; j <= inside; ++j) {
                // The index counts the municipalities of the settlement, while agem is addressed
                // by row; the lookup turns one into the other. On page 2, j = 1 stands for index 9
                // but is still written to row 23.
                const int row = a.boAbrD->getgemrowbyidx(first + j - 1);
                EXPECT_EQ(g.cell(22 + j, 2), a.boAbrD->agem[size_t(row)][2].toString()) << p << " " << j;
                EXPECT_EQ(g.cell(22 + j, 7), a.boAbrD->agem[size_t(row)][7].toString()) << p << " " << j;
            }
            // The line for the others follows directly after the last municipality: row 31 on a
            // full page, row 25 on the second page of ten. A single workbook leaves it empty.
            EXPECT_EQ(g.cell(23 + inside, 2), pages > 1 ? QStringLiteral("andere Kommunen") : QString()) << p;
            for (int t = 1; t <= 9; ++t) {
                // `rest` adds up the municipalities outside this page and `total` all of them, so
                // the page's columns plus the column of the others must give the same total on
                // every page.
                int rest = 0, total = 0;
                for (int i = 1; i <= a.ngemcount; ++i) {
                    total += kb(i, t);
                    if (i < first || i > last)
                        rest += kb(i, t);
                }
                int inpage = 0;
                for (int j = 1; j <= inside; ++j) {
                    const QString v = k.cell(t + 4, 3 + j);
                    // A zero count is not written. The cell then shows what the template held:
                    // "leer" in D5, where t and j are both 1, and nothing elsewhere.
                    EXPECT_EQ(v, kb(first + j - 1, t)
                                     ? QString::number(kb(first + j - 1, t))
                                     : (t == 1 && j == 1 ? QStringLiteral("leer") : QString()))
                        << p << " " << t << " " << j;
                    inpage += v.toInt();
                }
                // One workbook has no column of the others (with nine municipalities the
                // next weighting's block follows).
                const QString other = pages > 1 ? k.cell(t + 4, 3 + inside + 1) : QString();
                // On a full page the others stand in column 3 + 8 + 1 = 12, just before the next
                // block begins at 13. A sum of 0 is left out like any other zero.
                EXPECT_EQ(other, rest ? QString::number(rest) : QString()) << p << " " << t;
                EXPECT_EQ(inpage + other.toInt(), total);
            }
            // A count of 0 leaves the template's cell alone.
            EXPECT_EQ(k.cell(5, 3), QStringLiteral("leer"));
            // The planted 7 of akb[2][4]: booking-time category 4 is row 4 + 4 = 8, and the block
            // of weighting category 2 starts at column 10 + 3 = 13.
            EXPECT_EQ(k.cell(8, 13), QStringLiteral("7"));
        }
        EXPECT_EQ(QDir(outDir()).entryList(QDir::Files).size(), pages);
    }
}

// Exports twice within the same minute, first without and then with staff names, and has
// LibreOffice convert the second result. This shows that the written file opens in a real
// spreadsheet program and not just in the test's own reader.
TEST_F(ZuschussAbrechnung, TheSpreadsheetProgramReadsTheKfaTable)
{
    writeKfaTemplate(dir.path() + QStringLiteral("/app/kfa.xlsx"));
    // Ten municipalities give two workbooks per export, so the line "andere Kommunen" can be
    // checked too.
    spread(10);
    ASSERT_TRUE(a.getabrechnungsdaten()) << protocol().toStdString();
    // Three children without funding in booking-time category 2.
    a.akb[1][2] = 3;
    a.lpersonalnamenausgeben = false;
    ASSERT_TRUE(a.fillkfacalc());
    a.lpersonalnamenausgeben = true;
    // The same minute: the second export gets names of its own and replaces nothing.
    ASSERT_TRUE(a.fillkfacalc());
    // Count and names start afresh with each fillkfacalc(), so they cover the second export only,
    // while `shown` has gathered the files of both.
    EXPECT_EQ(a.nexportfilecount, 2);
    const QString first = QFileInfo(file(1, 2)).completeBaseName();
    EXPECT_EQ(a.cexportfile, first + QStringLiteral("_2.xlsx\r") + QFileInfo(file(2, 2)).completeBaseName() +
                                 QStringLiteral("_2.xlsx"));
    EXPECT_EQ(shown.size(), 4);

    const XlsxSheet without = readXlsxSheet(file(1, 2), QStringLiteral("Personal"));
    // Without names the hours still stand in their usual place, beginning in row 4.
    EXPECT_EQ(without.cell(4, 1), QString());
    EXPECT_FALSE(without.cell(4, 2).isEmpty());

    const QString named = outDir() + u'/' + first + QStringLiteral("_2.xlsx");
    const XlsxSheet staff = readXlsxSheet(named, QStringLiteral("Personal"));
    QStringList skilled;
    // The list has no end mark; the first empty name cell ends it. Only the part before the comma
    // is kept.
    for (int r = 4; !staff.cell(r, 1).isEmpty(); ++r)
        skilled << staff.cell(r, 1).section(u',', 0, 0);
    EXPECT_EQ(skilled, QStringList({QStringLiteral("Amsel"), QStringLiteral("Buche"), QStringLiteral("Dachs"),
                                    QStringLiteral("Gams")}));
    // Additional staff is the third list, in columns 9 and 10. Gams is its only entry, although
    // the same person already closes the skilled list.
    EXPECT_TRUE(staff.cell(4, 9).startsWith(QStringLiteral("Gams"))) << staff.cell(4, 9).toStdString();
    EXPECT_EQ(staff.cell(4, 10), QStringLiteral("10"));
    EXPECT_EQ(staff.cell(5, 9), QString());

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The checks above need no spreadsheet program and have already run when the test is skipped
    // here.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // A profile of its own keeps the conversion independent of the user's settings and of a
    // LibreOffice that is already running.
    QTemporaryDir profile, out;
    QProcess p;
    // Every sheet to a file of its own, "<name>-<sheet>.csv".
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
             QStringLiteral("--outdir"), out.path(), named});
    ASSERT_TRUE(p.waitForFinished(120000));
    // Returns the lines of one sheet's CSV file. Sheet row n is element n - 1 of the list, which
    // is why the indexes below are one less than the row numbers.
    const auto lines = [&](const char *sheet) {
        QFile csv(
            QDir(out.path())
                .filePath(first + QStringLiteral("_2-") + QString::fromUtf8(sheet) + QStringLiteral(".csv")));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly))
            << sheet << " " << QDir(out.path()).entryList().join(u' ').toStdString();
        return QString::fromUtf8(csv.readAll()).split(u'\n');
    };
    const QStringList g = lines("Allgemeines");
    ASSERT_GE(g.size(), 31);
    // Each line starts with a comma because column A is empty. Column B holds the carrier's value
    // and column F the facility's; row 31 is the line after the eight municipalities in rows 23 to
    // 30.
    const QList<std::pair<int, QString>> general{
        {3, QStringLiteral(",Gemeinde Mitte,,,,Haus Sonnenschein,")},
        {4, QStringLiteral(",Am Markt 2,,,,Gartenweg 1,")},
        {5, QStringLiteral(",85001,,,,85002,")},
        {8, QStringLiteral(",Herr Weiß,,,,0918 5678,")},
        {9, QStringLiteral(",089 123,,,,1234.5,")},
        {10, QStringLiteral(",089 124,,,,4.5,")},
        {11, QStringLiteral(",traeger@example.org,,,,15.10.2024,")},
        {12, QStringLiteral(",,,,,2024/2025,")},
        {13, QStringLiteral(",,,,,12,")},
        {14, QStringLiteral(",Stadtsparkasse,,,,02.11.2024,")},
        {15, QStringLiteral(",Träger,,,,,")},
        {16, QStringLiteral(",0000123456,,,,62,")},
        {17, QStringLiteral(",70150000,,,,,")},
        {31, QStringLiteral(",andere Kommunen,,,,,")},
    };
    for (const auto &[row, text] : general)
        EXPECT_EQ(g.at(row - 1), text) << row;
    // Row 23, the first municipality of the page, with its columns B to G.
    EXPECT_TRUE(g.at(22).startsWith(QStringLiteral(",Nord,Gemeinde Nord,,Rathausplatz 1,85002,Nord")))
        << g.at(22).toStdString();

    const QStringList k = lines("Kinder Zuschuss");
    ASSERT_GE(k.size(), 6);
    // Row 6 is booking-time category 2, and the third field is column C, where the count without
    // funding of weighting category 1 stands.
    EXPECT_TRUE(k.at(5).startsWith(QStringLiteral(",,3,"))) << k.at(5).toStdString();

    const QStringList s = lines("Personal");
    ASSERT_GE(s.size(), 4);
    // Skilled, supplementary and additional staff side by side; Gams is skilled and additional.
    EXPECT_EQ(s.at(3), QStringLiteral("\"Amsel, Eva\",39,,,\"Eibe, Eva\",39,,,\"Gams, Eva\",10"));
    const QStringList v = lines("VelnarDIVA");
    ASSERT_GE(v.size(), 6);
    // The version stands in B5. The line break at the end of row 6, where the export time goes, is
    // not part of this comparison.
    EXPECT_EQ(v.at(4), QStringLiteral(",") + identity::version.toString());
}

} // namespace
} // namespace kita::test
