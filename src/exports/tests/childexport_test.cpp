// The child exporter by an export definition over a client group of three facilities: the
// same twelve fields as CSV, XML and workbook, each file equal to its hand-written
// golden file; the children outside the period, on the waiting list or without a guardian
// left out; external ids given once; the starting client active again.

#include "childexportfixture.h"
#include "support/xlsxreader.h"

#include <QProcess>
#include <QStandardPaths>

namespace kita::test {
namespace {

using ChildExport = ChildExportFixture;

TEST_F(ChildExport, AClientGroupGoesIntoOneFileEqualToItsGoldenFile)
{
    const struct
    {
        const char *id, *name, *golden;
    } cases[] = {
        {"CSV", "kinder_09185678_20251224.csv", "childexport.csv"},
        {"XML", "kinder_Amsel.xml", "childexport.xml"},
    };
    for (const auto &c : cases) {
        visits.clear();
        ASSERT_TRUE(run(QString::fromLatin1(c.id))) << c.id;
        EXPECT_EQ(count, 6) << c.id;
        EXPECT_EQ(QFileInfo(file).fileName(), QString::fromLatin1(c.name));
        EXPECT_EQ(read(file), golden(c.golden)) << c.id;
        EXPECT_EQ(visits, (QList<qint64>{2, 3, 1})) << c.id; // client 1 is active at the start
        EXPECT_EQ(appContext().clientNumber(), 1);
    }
    // Nothing but the two files: no temporary file left behind.
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ChildExport, TheWorkbookHoldsTheSameRowsAsTheGoldenFile)
{
    ASSERT_TRUE(run(QStringLiteral("XLS")));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("kinder-20251224.xlsx"));
    const XlsxSheet sheet = readXlsxSheet(file, QStringLiteral("Tabelle1"));
    QStringList rows;
    for (int r = 1; r <= 7; ++r)
        rows << sheet.row(r);
    EXPECT_EQ(rows.join(u'\n') + u'\n', QString::fromUtf8(golden("childexport_xlsx.txt")));
    EXPECT_EQ(appContext().clientNumber(), 1);

    // The spreadsheet program opens it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/lo"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                       QStringLiteral("--outdir"), dir.path(), file});
    ASSERT_TRUE(lo.waitForFinished(180000)) << "LibreOffice did not finish";
    QFile csv(dir.path() + QStringLiteral("/kinder-20251224.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    EXPECT_EQ(lines.value(0).trimmed(), QStringLiteral("Einrichtung,Nummer,KindId,ExtId,Name,Vorname,Geburt,"
                                                       "Aufnahme,Austritt,Ort,Mutter,Bemerkung"));
    EXPECT_TRUE(
        lines.value(1).startsWith(QStringLiteral("Amsel,09185678,7,00001-00000001,Bauer,Anna,05.03.2019")))
        << lines.value(1).toStdString();
}

TEST_F(ChildExport, ExternalIdsAreGivenOnceAndOnlyToWrittenChildren)
{
    ASSERT_TRUE(run(QStringLiteral("CSV")));
    EXPECT_EQ(TestClient::queryRows(
                  db(), QStringLiteral("SELECT kindnr, extkindid FROM main.kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|00001-00000001"), QStringLiteral("2|ALT-0002"),
                           QStringLiteral("3|"), QStringLiteral("4|"), QStringLiteral("5|")}));
    EXPECT_EQ(boKindExporter::newextkindid(2, 1), QStringLiteral("00002-00000001"));
}

TEST_F(ChildExport, RefusalsSayWhy)
{
    const struct
    {
        const char *id;
        bool allClients;
        const char *message;
    } cases[] = {
        {"FEHLT", false, "Der Export ist nicht definiert!"},
        {"CSV", true, "Es konnten keine Mandanten ermittelt werden!"},
    };
    for (const auto &c : cases) {
        if (c.allClients) {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmgm")));
        }
        prompter.expectMessage(QString::fromUtf8(c.message));
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        EXPECT_FALSE(
            ex.exportkinder(QString::fromLatin1(c.id), QDate(2024, 9, 1), QDate(2025, 8, 31), c.allClients));
    }
    boKindExporter none;
    EXPECT_FALSE(none.exportkinder(QString()));
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace kita::test
