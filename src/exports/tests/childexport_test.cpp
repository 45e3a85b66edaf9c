// The child exporter by an export definition over a client group of three facilities: the
// same twelve fields as CSV, XML and workbook, each file equal to its hand-written
// golden file; the children outside the period, on the waiting list or without a guardian
// left out; external ids given once; the starting client active again.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "exports/childexport.h"
#include "reports/auswert.h"
#include "support/clientfixture.h"
#include "support/xlsxreader.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const char *const kFields =
    "Einrichtung|ma.einrichtng;Nummer|ma.einrnummer;KindId|ki.kindid;ExtId|ki.extkindid;Name|ki.name;"
    "Vorname|ki.vorname;Geburt|ki.gebdatum;Aufnahme|ki.aufndat;Austritt|ki.austrdat;Ort|ki.wohnort;"
    "Mutter|eb1.vname;Bemerkung|ki.bemerkung";

class ChildExport : public ClientFixture
{
protected:
    ChildExport()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createReportTables(db()));
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *s : {
                 "INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')",
                 "INSERT INTO sys.sysman (mannr, id, einrichtng, name, name2, einrnummer, plz) VALUES "
                 "(1, 'K01', 'Amsel', 'Kita Amsel', '', '09185678', '94032'), "
                 "(2, 'K02', 'Biber', 'Kita Biber', '', '09187777', '94033'), "
                 "(3, 'K03', 'Dachs', 'Kita Dachs', '', '09189999', '94034')",
                 "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 1)",
                 "INSERT INTO main.kind (kindnr, kindid, status, fname, name, vorname, gebdatum, aufndat, "
                 "austrdat, wohnort, bemerkung, extkindid) VALUES "
                 "(1, 7, '+', 'BAUER ANNA', 'Bauer', 'Anna', '2019-03-05', '2024-09-01', '', 'Passau', "
                 "'isst \"vegetarisch\"; Allergie', ''), "
                 "(2, 12, '+', 'OEZTUERK CAN', 'Öztürk', 'Can', '2020-01-02', '2025-01-01', '2025-07-31', "
                 "'Straubing', 'Zeile 1\nZeile 2', 'ALT-0002'), "
                 "(3, 13, 'W', 'ABEL WAIT', 'Abel', 'Wait', '2021-01-01', '2024-09-01', '', 'Passau', '', "
                 "''), "
                 "(4, 14, '+', 'AHORN OHNE', 'Ahorn', 'Ohne', '2021-01-01', '2024-09-01', '', 'Passau', '', "
                 "''), "
                 "(5, 15, '+', 'ABT SPAET', 'Abt', 'Spät', '2021-01-01', '2026-01-01', '', 'Passau', '', '')",
                 "INSERT INTO main.adressen (adrnr, anrede, titel, name, vorname) VALUES "
                 "(10, 'Frau', '', 'Bauer', 'Maria'), (20, 'Frau', 'Dr.', 'Öztürk', 'Ayla'), "
                 "(30, 'Herr', '', 'Abel', 'Udo')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber) VALUES "
                 "(1, 1, 10, 1, 1), (2, 1, 20, 2, 1), (3, 1, 30, 3, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << s << db().lastError().toStdString();
        for (const char *def :
             {"CSV|kinder_EINRNR_JJJJMMTT.csv", "XML|kinder_EINRICHTUNG.xml", "XLS|kinder"}) {
            const QStringList d = QString::fromLatin1(def).split(u'|');
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, betreff, einleitung, "
                                         "hauptteil, outfile, templfile, formatopt) VALUES "
                                         "(?, 'EXPORT', ?, '', ?, ?, ?, '', '')"),
                          {Value(d.at(0)), Value(QStringLiteral("Kinder ") + d.at(0)),
                           Value(QStringLiteral("kinder|kind|") + d.at(0)),
                           Value(QString::fromLatin1(kFields)), Value(d.at(1))}))
                << db().lastError().toStdString();
        }
        setBoClientGroupNumber(1);
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        QDir().mkpath(outDir());
    }
    void TearDown() override { setBoClientGroupNumber(0); }
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }

    bool run(const QString &id)
    {
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        const bool ok = ex.exportkinder(id, QDate(2024, 9, 1), QDate(2025, 8, 31), true);
        file = ex.cexportfile;
        count = ex.nexportcount;
        return ok;
    }
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    QList<qint64> visits;
    QString file;
    int count = 0;
};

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
