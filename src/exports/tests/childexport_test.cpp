// The child exporter by an export definition over a client group of three facilities: the
// same twelve fields as CSV, XML and workbook, each file equal to its hand-written
// golden file; the children outside the period, on the waiting list or without a guardian
// left out; external ids given once; the starting client active again.

#include "childexportfixture.h"
#include "exports/hooks.h"
#include "support/statementscut.h"
#include "support/xlsxreader.h"
#include "util/appcontext.h"
#include "util/globals.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <sqlite3.h>

namespace kita::test {
namespace {

using ChildExport = ChildExportFixture;

TEST_F(ChildExport, AClientGroupGoesIntoOneFileEqualToItsGoldenFile)
{
    // Both file names are filled from the starting client: the CSV name holds its facility number
    // 09185678 and a day, the XML name its facility name Amsel.
    const struct
    {
        const char *id, *name, *golden;
    } cases[] = {
        {"CSV", "kinder_09185678_20251224.csv", "childexport.csv"},
        {"XML", "kinder_Amsel.xml", "childexport.xml"},
    };
    for (const auto &c : cases) {
        // The activator appends to visits, so without clearing, the second definition would show
        // the switches of both runs.
        visits.clear();
        ASSERT_TRUE(run(QString::fromLatin1(c.id))) << c.id;
        // Two written children in each of the three facilities. The clients share the test's one
        // database here, so the same two children come up three times.
        EXPECT_EQ(count, 6) << c.id;
        EXPECT_EQ(QFileInfo(file).fileName(), QString::fromLatin1(c.name));
        EXPECT_EQ(read(file), golden(c.golden)) << c.id;
        // No switch to client 1 is seen at the start because it is active already; the last entry
        // is the return to it after clients 2 and 3.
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
    // Row 1 is the heading, rows 2 to 7 are the six children.
    for (int r = 1; r <= 7; ++r)
        rows << sheet.row(r);
    // join puts line feeds between the rows only, so the one that ends the golden file is added.
    EXPECT_EQ(rows.join(u'\n') + u'\n', QString::fromUtf8(golden("childexport_xlsx.txt")));
    EXPECT_EQ(appContext().clientNumber(), 1);

    // The spreadsheet program opens it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The skip comes after the checks of the workbook's content, so these run on a machine without
    // LibreOffice too.
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QProcess lo;
    // A profile of its own in the temporary folder keeps the conversion apart from the user's
    // settings and from an instance that is already open. The CSV goes to dir, not to the export
    // folder.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/lo"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                       QStringLiteral("--outdir"), dir.path(), file});
    // Three minutes, because the first start with an empty profile has to create it.
    ASSERT_TRUE(lo.waitForFinished(180000)) << "LibreOffice did not finish";
    QFile csv(dir.path() + QStringLiteral("/kinder-20251224.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    EXPECT_EQ(lines.value(0).trimmed(), QStringLiteral("Einrichtung,Nummer,KindId,ExtId,Name,Vorname,Geburt,"
                                                       "Aufnahme,Austritt,Ort,Mutter,Bemerkung"));
    // Shows what the cells hold once another program has read them: the facility number keeps its
    // leading zero, so it is not a number cell, and the birth date comes out as day, month and
    // year.
    EXPECT_TRUE(
        lines.value(1).startsWith(QStringLiteral("Amsel,09185678,7,00001-00000001,Bauer,Anna,05.03.2019")))
        << lines.value(1).toStdString();
}

TEST_F(ChildExport, EachClientOfTheBatchWritesOnlyItsOwnChildren)
{
    // One database for the three clients: each child belongs to one of them.
    setBoMultipleDatabases(false);
    // Children 1, 3, 4 and 5 go to client 1 and child 2 to client 2; client 3 gets none. For
    // addresses and guardians the order counts: the update without a condition sets client 1 for
    // the whole table, and the next one moves the rows of child 2.
    for (const char *sql :
         {"UPDATE main.kind SET mnr = 1 WHERE kindnr IN (1, 3, 4, 5)",
          "UPDATE main.kind SET mnr = 2 WHERE kindnr = 2", "UPDATE main.adressen SET mnr = 1",
          "UPDATE main.adressen SET mnr = 2 WHERE adrnr = 20", "UPDATE main.erzber SET mnr = 1",
          "UPDATE main.erzber SET mnr = 2 WHERE kindnr = 2"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql;
    // The result is kept until the switch is back at true, since a failing ASSERT_TRUE leaves the
    // test at once and the switch is not part of the fixture.
    const bool ok = run(QStringLiteral("CSV"));
    setBoMultipleDatabases(true);
    ASSERT_TRUE(ok);
    // One child from client 1 and one from client 2. The other three children of client 1 are
    // among those the export leaves out, and client 3 has nobody to write.
    EXPECT_EQ(count, 2);
    QStringList facilityAndChild;
    // mid(1) drops the heading. A record of twelve fields has eleven semicolons, so the count
    // skips the empty piece after the last line end. Field 0 is the facility, field 4 the surname.
    for (const QString &line : QString::fromUtf8(read(file)).split(QStringLiteral("\r\n")).mid(1))
        if (line.count(u';') > 5)
            facilityAndChild << line.section(u';', 0, 0) + u'|' + line.section(u';', 4, 4);
    EXPECT_EQ(facilityAndChild, (QStringList{QStringLiteral("Amsel|Bauer"), QStringLiteral("Biber|Öztürk")}));
}

TEST_F(ChildExport, ExternalIdsAreGivenOnceAndOnlyToWrittenChildren)
{
    ASSERT_TRUE(run(QStringLiteral("CSV")));
    // Child 1 gets a new id and child 2 keeps the one it had; the children that are not written
    // stay without. Child 1 is exported for three clients in turn, yet its id still begins with
    // 00001, so the later passes did not replace it.
    EXPECT_EQ(TestClient::queryRows(
                  db(), QStringLiteral("SELECT kindnr, extkindid FROM main.kind ORDER BY kindnr")),
              (QStringList{QStringLiteral("1|00001-00000001"), QStringLiteral("2|ALT-0002"),
                           QStringLiteral("3|"), QStringLiteral("4|"), QStringLiteral("5|")}));
    // The first argument is padded to five digits and the second to eight: 2 and 1 give
    // 00002-00000001.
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
            // Empties the table the group's clients come from. It stays empty for the rest of the
            // test, so this case has to be the last of the list.
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmgm")));
        }
        prompter.expectMessage(QString::fromUtf8(c.message));
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        EXPECT_FALSE(
            ex.exportkinder(QString::fromLatin1(c.id), QDate(2024, 9, 1), QDate(2025, 8, 31), c.allClients));
    }
    // An empty definition id is refused as well. No message is announced to the prompter for this
    // call.
    boKindExporter none;
    EXPECT_FALSE(none.exportkinder(QString()));
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A definition stored past the editor (copied, imported, older) is refused with the
// editor's reason before any file or client is touched.
TEST_F(ChildExport, ADefinitionWithoutFieldsOrWithASeparatorInsideTheNamesIsRefusedWithTheEditorsText)
{
    // " ; ;" contains separators and blanks but no field, so it counts as empty like "". In the
    // third case the third character of "Kinderdaten" is "n", which serves as a separator and also
    // occurs inside the field list, for example in "Vorname", so names would be cut apart.
    const struct
    {
        const char *id, *betreff, *hauptteil, *message;
    } cases[] = {
        {"LEER", "", "", "Der Datenexport hat keine Felder."},
        {"BLANK", "", " ; ;", "Der Datenexport hat keine Felder."},
        {"NAMEN", "Kinderdaten", "Name|ki.name;Vorname|ki.vorname",
         "Das dritte Zeichen des Betreffs 'Kinderdaten' ist 'n'"},
    };
    for (const auto &c : cases) {
        // The id is bound twice, as id and as name. The definition goes straight into the table,
        // past the checks made when one is edited.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, betreff, einleitung, "
                                     "hauptteil, outfile, templfile, formatopt) VALUES "
                                     "(?, 'EXPORT', ?, ?, 'k|k|CSV', ?, 'leer.csv', '', '')"),
                      {Value(QString::fromLatin1(c.id)), Value(QString::fromLatin1(c.id)),
                       Value(QString::fromLatin1(c.betreff)), Value(QString::fromLatin1(c.hauptteil))}))
            << db().lastError().toStdString();
        // Runs the same definition for the active client and for the group, since both ways have
        // to refuse it. The prompter needs one expected message for each run.
        for (const bool all : {false, true}) {
            visits.clear();
            prompter.expectMessage(QString::fromUtf8(c.message));
            boKindExporter ex;
            ex.cexportpath = outDir() + u'/';
            EXPECT_FALSE(
                ex.exportkinder(QString::fromLatin1(c.id), QDate(2024, 9, 1), QDate(2025, 8, 31), all))
                << c.id;
            EXPECT_EQ(ex.nexportcount, 0) << c.id;
            // An empty list means no client was activated, not even the starting one again, so the
            // refusal came before the loop over the clients.
            EXPECT_TRUE(visits.isEmpty()) << c.id;
        }
    }
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The end counts the facilities whose children the file holds, not the clients of the group.
TEST_F(ChildExport, TheBatchCountsTheFacilitiesAndChildrenItWrote)
{
    // Replaces the activator: for client 3 the visit is recorded but the context stays at the
    // client before. The exporter can notice the failed switch only by the client number that did
    // not change.
    uiHooks().clientActivator = [this](qint64 n) {
        visits << n;
        if (n != 3) // Kita Dachs cannot be opened
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
    };
    // The expected text ends before the path, which differs from run to run. Two facilities with
    // two children each make the four.
    prompter.expectMessage(QStringLiteral("2 Einrichtungen exportiert\n4 Kinder exportiert\n\nDatei: "));
    ASSERT_TRUE(run(QStringLiteral("CSV")));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(read(file).count("\r\n"), 5) << "the heading and four children";
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The children of a facility that cannot be read are no facility without children: the
// reader tells it once, and the group's file, which would lack them, is not made, neither
// is it announced; in a run of the active client alone nothing follows the reader's box.
TEST_F(ChildExport, ChildrenThatCannotBeReadLeaveNoFileOfTheGroupNorOfTheClient)
{
    // The read of the children breaks off while the client is active.
    struct Cut
    {
        // What the callback needs, passed through its void pointer: the connection whose
        // statements it walks, the client for which it strikes, and a counter of the
        // interruptions.
        sqlite3 *db;
        qint64 client;
        int met;
    };
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "the group" : "the active client");
        // In the group the cut hits client 2, when the children of client 1 have already been
        // read, so the test covers a file that could have been written in part. Alone, the active
        // client 1 is hit.
        Cut cut{session.sqlite().handle(), batch ? 2 : 1, 0};
        // SQLite calls the handler after about every single instruction of a running statement. A
        // return value other than 0 aborts that statement with an interrupt error; 0 lets it go
        // on.
        sqlite3_progress_handler(
            cut.db, 1,
            [](void *p) {
                auto *c = static_cast<Cut *>(p);
                // Passing a null statement gives the first one of the connection, and the walk
                // ends when null comes back.
                for (sqlite3_stmt *st = sqlite3_next_stmt(c->db, nullptr); st;
                     st = sqlite3_next_stmt(c->db, st))
                    if (sqlite3_stmt_busy(st) && sqlite3_sql(st) &&
                        std::strstr(sqlite3_sql(st), "k.kindnr, k.aufndat, k.austrdat") &&
                        appContext().clientNumber() == c->client) {
                        ++c->met;
                        return 1;
                    }
                return 0;
            },
            &cut);
        const qsizetype before = prompter.messages().size();
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        const bool ok = ex.exportkinder(QStringLiteral("CSV"), QDate(2024, 9, 1), QDate(2025, 8, 31), batch);
        // The handler is removed before the checks, so that later statements run undisturbed and
        // SQLite keeps no pointer to cut, which ends with this pass.
        sqlite3_progress_handler(cut.db, 0, nullptr, nullptr);
        // Without this check a changed query text would go unnoticed: the cut would not strike,
        // and the failures below would point to the wrong cause.
        EXPECT_GT(cut.met, 0) << "the read was not met";
        EXPECT_FALSE(ok);
        const QStringList told = prompter.messages().mid(before);
        // One message means the reader's own. The two filters after it make sure that this one is
        // neither the announcement of a finished export nor the remark that there are no children.
        EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("exportiert")).isEmpty()) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("keine Kinder")).isEmpty()) << told.join(u'\n').toStdString();
        EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(ChildExport, ControlCharactersAndFormulasAreKeptOutOfTheFilesForOutsideReaders)
{
    // The escape \x01 ends at the "z" because that is no hexadecimal digit. A following word that
    // began with a letter from a to f would become part of the character.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET bemerkung = ? WHERE kindnr = 1"),
                          {Value(QStringLiteral("Eins\x01zwei\tdrei\r\nvier"))}));
    // Values that a spreadsheet would take for formulas, as they begin with "=" and "@". They are
    // bound as parameters, so the quotes inside need no doubling for SQL.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET wohnort = ?, bemerkung = ? WHERE kindnr = 2"),
                          {Value(QStringLiteral("=cmd|' /C calc'!A0")), Value(QStringLiteral("@SUM(1+1)"))}));
    ASSERT_TRUE(run(QStringLiteral("XML")));
    const QByteArray xml = read(file);
    EXPECT_FALSE(xml.contains('\x01'));
    // Only the character 0x01 disappears. Tab, carriage return and line feed are allowed in XML
    // 1.0 and stay in the text.
    EXPECT_TRUE(xml.contains("<BEMERKUNG>Einszwei\tdrei\r\nvier</BEMERKUNG>")) << xml.toStdString();
    // An XML reader opens the file.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    // xmllint has to be installed: when it cannot be started, waiting for it returns false and the
    // test fails.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    ASSERT_TRUE(run(QStringLiteral("CSV")));
    const QByteArray csv = read(file);
    EXPECT_FALSE(csv.contains('\x01'));
    // The remark is put in quotation marks because it contains a line break, which would otherwise
    // end the record in the middle of the field.
    EXPECT_TRUE(csv.contains(";Passau;Maria Bauer;\"Einszwei\tdrei\r\nvier\"\r\n")) << csv.toStdString();
    // An apostrophe in front turns both values into plain text for a spreadsheet. The name between
    // them starts with a letter and stays as it is.
    EXPECT_TRUE(csv.contains(";'=cmd|' /C calc'!A0;Dr. Ayla Öztürk;'@SUM(1+1)\r\n")) << csv.toStdString();
}

TEST_F(ChildExport, AClientsNumberWithAPathStaysInTheExportFolder)
{
    // Has no condition, so it changes each client. The doubled backslashes are C++ escapes: the
    // table holds ..\..\y.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET einrnummer = '../../../x', extmanid = '..\\..\\y'")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET outfile = 'EINRNR_EXTMANID.CSV' WHERE id = 'CSV'")));
    ASSERT_TRUE(run(QStringLiteral("CSV")));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(outDir()).absolutePath());
    // The file name template has two placeholders. "../../../x" leaves "x" and "..\..\y" leaves
    // "y", so EINRNR_EXTMANID.CSV becomes x_y.CSV, with both kinds of slash handled.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("x_y.CSV"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/../../x.CSV")));
}

TEST_F(ChildExport, TheFileGoesToItsDestinationWhenTheUserAgreesOrNobodyIsThereToAsk)
{
    const QString tmp = dir.path() + QStringLiteral("/tmp/");
    QDir().mkpath(tmp);
    // The export folder and the temporary folder are kept apart, because the error log is looked
    // for in the latter and the exported file in the former.
    ctx.setPath(Folder::Tmp, tmp);
    const QString question = QStringLiteral("6 Kinder exportiert\nDatei: ");
    // In the silent case nobody is asked, so its yes has no effect and the file is sent although
    // the value is false. In the declined case the outcome is not used, since the upload is not
    // called.
    const struct
    {
        const char *label;
        bool silent, yes;
        ExportUpload outcome;
        const char *message; // the last message; "" when none after the question
    } cases[] = {
        {"agreed", false, true, ExportUpload::Sent, "Die Daten wurden zu ZENTRALE übertragen!"},
        {"declined", false, false, ExportUpload::Sent, ""},
        {"batch", true, false, ExportUpload::Sent, "Die Daten wurden zu ZENTRALE übertragen!"},
        {"incomplete", false, true, ExportUpload::Incomplete,
         "Verbindungsparameter zu ZENTRALE unvollständig!"},
        {"failed", false, true, ExportUpload::Failed,
         "Bei der Übermittlung der Daten ist ein Fehler aufgetreten."},
    };
    for (const auto &c : cases) {
        QStringList calls;
        // Stands in for the transfer: it notes what it was given and returns the outcome of the
        // case. The error text is set for each outcome, which shows that only a failed transfer
        // writes it to the log.
        exportsHooks().sendFile = [&](const QString &dest, const QString &file, const QString &caption,
                                      QString &error) {
            calls << dest + u'|' + QFileInfo(file).fileName() + u'|' + caption;
            error = QStringLiteral("Der Schlüssel des Servers ist nicht bekannt.");
            return c.outcome;
        };
        ctx.setSilent(c.silent);
        if (!c.silent)
            prompter.expectQuestion(QStringLiteral("Einrichtungen / ") + question, c.yes);
        // Prompter and context collect their texts over the whole test, so the counts taken here
        // separate this case's texts from those before.
        const qsizetype before = prompter.messages().size(), beforeSilent = ctx.silentLines().size(),
                        beforeTexts = prompter.texts().size();
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.cexportdest = QStringLiteral("ZENTRALE");
        ex.dstichtag = QDate(2025, 3, 1);
        // The return value tells about the file, not about the transfer: it is true even when the
        // upload is declined, incomplete or failed.
        EXPECT_TRUE(ex.exportkinder(QStringLiteral("CSV"), QDate(2024, 9, 1), QDate(2025, 8, 31), true))
            << c.label;
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.label;
        // A batch run's messages go to the silent log.
        const QStringList said =
            c.silent ? ctx.silentLines().mid(beforeSilent) : prompter.messages().mid(before);
        // An empty message is contained in any text, so for the declined case it is the size check
        // further down that shows nothing was said.
        EXPECT_EQ(said.join(u';').contains(QString::fromUtf8(c.message)), true) << c.label;
        // The child without guardian of each facility is named: in the question, or, where
        // nobody is asked, in the log before the upload's outcome.
        const QString note = QStringLiteral("Nicht exportiert:\n"
                                            "Ahorn, Ohne (Nr. 14, Kita Amsel): kein Erziehungsberechtigter "
                                            "erfasst\n"
                                            "Ahorn, Ohne (Nr. 14, Kita Biber): kein Erziehungsberechtigter "
                                            "erfasst\n"
                                            "Ahorn, Ohne (Nr. 14, Kita Dachs): kein Erziehungsberechtigter "
                                            "erfasst");
        if (c.silent) {
            EXPECT_EQ(said.value(0), note) << c.label;
            // Two lines in the silent log: the note on the children left out, then the outcome of
            // the upload.
            EXPECT_EQ(said.size(), 2) << c.label;
        } else {
            // Fixes the order inside the question: file name, blank line, the children left out,
            // blank line, then what the user has to decide.
            EXPECT_TRUE(prompter.texts()
                            .mid(beforeTexts)
                            .value(0)
                            .contains(QStringLiteral("kinder_09185678_20251224.csv\n\n") + note +
                                      QStringLiteral("\n\nSoll die Datei")))
                << c.label;
            EXPECT_EQ(said.size(), *c.message ? 1 : 0) << c.label;
        }
        // One call when the user agreed or the run is silent, otherwise none. The incomplete and
        // the failed transfer count too, as their outcome comes from that very call.
        EXPECT_EQ(calls, c.yes || c.silent
                             ? QStringList{QStringLiteral(
                                   "ZENTRALE|kinder_09185678_20251224.csv|Datenübertragung ZENTRALE")}
                             : QStringList())
            << c.label;
        QFile log(tmp + QStringLiteral("sftperr.log"));
        // The failed case is the last one because it leaves the log behind; a case placed after it
        // would start with that file in the folder.
        EXPECT_EQ(log.exists(), c.outcome == ExportUpload::Failed) << c.label;
        if (log.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QString::fromUtf8(log.readAll()),
                      QStringLiteral("Der Schlüssel des Servers ist nicht bekannt."));
        }
        // The file stays in the target folder whatever the upload did.
        EXPECT_TRUE(QFile::exists(outDir() + QStringLiteral("/kinder_09185678_20251224.csv"))) << c.label;
    }
    ctx.setSilent(false);
}

TEST_F(ChildExport, TheBatchJobWritesTheGroupsFileIntoTheTempFolderAndSendsItToItsDestination)
{
    const QString tmp = dir.path() + QStringLiteral("/batch/");
    QDir().mkpath(tmp);
    ctx.setPath(Folder::Tmp, tmp);
    QStringList calls;
    exportsHooks().sendFile = [&](const QString &dest, const QString &file, const QString &, QString &) {
        // absolutePath comes without a closing slash, while tmp has one, so it is added to make
        // both sides of the comparison below equal.
        calls << dest + u'|' + QFileInfo(file).absolutePath() + u'/';
        return ExportUpload::Sent;
    };
    ctx.setSilent(true);
    // The second argument chooses the clients: 1 runs the group here, 0 further down the active
    // client alone.
    EXPECT_TRUE(exportBatchKinder(QStringLiteral("CSV"), 1, QStringLiteral("ZENTRALE")));
    ctx.setSilent(false);
    // The function refers to calls, a local variable of this test, so it must not stay in the
    // shared hooks when the test ends.
    exportsHooks().sendFile = nullptr;
    EXPECT_EQ(calls, QStringList{QStringLiteral("ZENTRALE|") + QFileInfo(tmp).absoluteFilePath()});
    EXPECT_EQ(QDir(tmp).entryList({QStringLiteral("kinder_*.csv")}, QDir::Files).size(), 1);
    EXPECT_EQ(appContext().clientNumber(), 1) << "the starting client is active again";

    // Without a group the active client's file stays in the temp folder, whatever the
    // installation's destination; an empty definition id exports nothing.
    calls.clear();
    exportsHooks().sendFile = [&](const QString &dest, const QString &, const QString &, QString &) {
        calls << dest;
        return ExportUpload::Sent;
    };
    ctx.setSilent(true);
    EXPECT_TRUE(exportBatchKinder(QStringLiteral("CSV"), 0, QStringLiteral("ZENTRALE")));
    // An id of one blank counts as empty and gives false, whereas the run without a group above is
    // a success although nothing is sent.
    EXPECT_FALSE(exportBatchKinder(QStringLiteral(" "), 1, QStringLiteral("ZENTRALE")));
    ctx.setSilent(false);
    exportsHooks().sendFile = nullptr;
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
}

TEST_F(ChildExport, TheMealFilterWritesOnlyChildrenWithAMealBookingOnTheirReferenceDay)
{
    // The word "essen" in formatopt is what turns the filter on. An empty esbis means that the
    // booking has no end.
    for (const char *sql : {
             "INSERT INTO sys.auswert (id, aswid, name, einleitung, hauptteil, outfile, formatopt) VALUES "
             "('ESS', 'EXPORT', 'Essen', 'k|k|CSV', 'Name|ki.name;Essen|es.essenart;Id|ki.extkindid', "
             "'essen.csv', 'essen')",
             "INSERT INTO main.essenart (eanr, bez) VALUES (1, 'Mittagessen')",
             // Anna's meals start after the reference day; Can's booking covers it.
             "INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esbis) VALUES "
             "(1, 1, 1, '2025-04-01', ''), (2, 2, 1, '2025-01-01', '2025-07-31')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    boKindExporter ex;
    ex.cexportpath = outDir() + u'/';
    // On 1 March 2025 Anna's booking from 1 April has not begun, while Can's from 1 January to 31
    // July is running, so one child is left.
    ex.dstichtag = QDate(2025, 3, 1);
    ASSERT_TRUE(ex.exportkinder(QStringLiteral("ESS"), QDate(2024, 9, 1), QDate(2025, 8, 31)));
    EXPECT_EQ(ex.nexportcount, 1);
    EXPECT_EQ(QString::fromUtf8(read(ex.cexportfile)),
              QString::fromUtf8("Name;Essen;Id\r\nÖztürk;Mittagessen;ALT-0002\r\n"));
    EXPECT_TRUE(prompter.statusTexts().join(u'|').contains(QStringLiteral("1 Kinder ohne Essensbuchung")));
    // The child held back still received its external id.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT extkindid FROM main.kind WHERE kindnr = 1")).toString(),
              boKindExporter::newextkindid(1, 1));

    // A child evaluated at its leaving or its admission day rather than the reference day.
    const struct
    {
        // The reference day is moved into the child's time in the facility. For 1 March 2025, a
        // leaving day of 31 January gives 31 January, an admission on 1 May gives 1 May, and a
        // leaving day on 1 March itself changes nothing.
        QDate aufn, austr, expected;
    } days[] = {
        {QDate(2024, 9, 1), QDate(), QDate(2025, 3, 1)},
        {QDate(2024, 9, 1), QDate(2025, 1, 31), QDate(2025, 1, 31)},
        {QDate(2025, 5, 1), QDate(), QDate(2025, 5, 1)},
        {QDate(2024, 9, 1), QDate(2025, 3, 1), QDate(2025, 3, 1)},
    };
    for (const auto &d : days)
        EXPECT_EQ(ex.stichtagofkind(d.aufn, d.austr), d.expected) << d.aufn.toString().toStdString();
}

TEST_F(ChildExport, TheBookingAlwaysAndTheFeeAgreementOnRequestComeFromTheContractData)
{
    // Both definitions have the same fields and differ in formatopt, so a difference in the output
    // comes from the option "beitrag". Amounts and quantities are stored in ten-thousandths:
    // 1000000 is 100.00 euros and a menge of 10000 is 1. The booked times hold five days separated
    // by "#".
    for (const char *sql : {
             "INSERT INTO sys.auswert (id, aswid, name, einleitung, hauptteil, outfile, formatopt) VALUES "
             "('BEI', 'EXPORT', 'Beitrag', 'k|k|CSV', 'Name|ki.name;Von|bb.belvon;Mo|bb.mov1;Stunden|bb.hges;"
             "Summe|kb.bsum;Zahlart|kb.zahlart', 'beitrag.csv', 'beitrag'), "
             "('BUC', 'EXPORT', 'Buchung', 'k|k|CSV', 'Name|ki.name;Von|bb.belvon;Mo|bb.mov1;Stunden|bb.hges;"
             "Summe|kb.bsum;Zahlart|kb.zahlart', 'buchung.csv', '')",
             // Anna: booked 07:00-12:00 from her admission, one fee agreement of 100 euros
             // paid by transfer; Can has neither.
             "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat) VALUES "
             "(1, 1, '0', '2024-09-01', '', '07:00|12:00||#07:00|12:00||#07:00|12:00||#07:00|12:00||#"
             "07:00|12:00||', 0)",
             "INSERT INTO main.beitrsma (bsmanr, bez, monate, standard, banknr) VALUES (1, 'Standard', '', "
             "1, 0)",
             "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, bzzahlart, "
             "bzbetrag, abznr, abzzahlart, abzbetrag, bescheidam) VALUES "
             "(100, 1, 'V', 1, '2024-09-01', '', 10, 'Ü', 1000000, 0, '', 0, '')",
             "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
             "betragbz, betragabz) VALUES (1, 100, 'V', '', 1, 1, 'Grundbeitrag', 10000, 1000000, 1000000, "
             "0)",
             "INSERT INTO main.beitrart (bartnr, bez, multiple, variabel) VALUES (1, 'Grundbeitrag', 1, 1)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    const struct
    {
        // The 25 hours are five days of 07:00 to 12:00, five hours each. With the option, a child
        // without an agreement shows 0,00 without a currency sign; without the option the field is
        // blank for both children.
        const char *id, *expected;
    } cases[] = {
        {"BEI", "Name;Von;Mo;Stunden;Summe;Zahlart\r\n"
                "Bauer;01.09.2024;07:00;25;100,00 €;Ü\r\n"
                // Without an agreement the fee record keeps its empty sum.
                "Öztürk;;;0;0,00;\r\n"},
        // Without the option the fee data stay out.
        {"BUC", "Name;Von;Mo;Stunden;Summe;Zahlart\r\n"
                "Bauer;01.09.2024;07:00;25;;\r\n"
                "Öztürk;;;0;;\r\n"},
    };
    for (const auto &c : cases) {
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        ASSERT_TRUE(ex.exportkinder(QString::fromLatin1(c.id), QDate(2024, 9, 1), QDate(2025, 8, 31)))
            << c.id;
        EXPECT_EQ(QString::fromUtf8(read(ex.cexportfile)), QString::fromUtf8(c.expected)) << c.id;
    }
    // Reading the contract data never creates an agreement for a child without one.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.bbeleg")).toInt(), 1);
    // The field names begin with "kb", but after the runs no object is registered under that name
    // any more, so a later expression cannot meet the fee data of the last child.
    EXPECT_EQ(globals().object(QStringLiteral("kb")), nullptr);
}

// A child whose booking, fee agreement's payer or meal bookings cannot be read is not written
// as one without them: no file is left, and the reader's box is the only word of it.
TEST_F(ChildExport, AChildWhoseBookingFeeOrMealCannotBeReadLeavesNoFile)
{
    // The definition asks for fee and meal data together. Both children have a meal booking on the
    // reference day, so the meal filter holds neither back and a missing file can only come from
    // the failed read.
    for (const char *sql : {
             "INSERT INTO sys.auswert (id, aswid, name, einleitung, hauptteil, outfile, formatopt) VALUES "
             "('BEI', 'EXPORT', 'Beitrag', 'k|k|CSV', 'Name|ki.name;Von|bb.belvon;Summe|kb.bsum;"
             "Essen|es.essenart', 'beitrag.csv', 'beitrag essen')",
             "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat) VALUES "
             "(1, 1, '0', '2024-09-01', '', '07:00|12:00||#07:00|12:00||#07:00|12:00||#07:00|12:00||#"
             "07:00|12:00||', 0)",
             "INSERT INTO main.beitrsma (bsmanr, bez, monate, standard, banknr) VALUES (1, 'Standard', '', "
             "1, 0)",
             "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, bzzahlart, "
             "bzbetrag, abznr, abzzahlart, abzbetrag, bescheidam) VALUES "
             "(100, 1, 'V', 1, '2024-09-01', '', 10, 'Ü', 1000000, 0, '', 0, '')",
             "INSERT INTO main.essenart (eanr, bez) VALUES (1, 'Mittagessen')",
             "INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esbis) VALUES "
             "(1, 1, 1, '2024-09-01', ''), (2, 2, 1, '2025-01-01', '2025-07-31')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    // Pieces of query text that pick out the read to be broken: booking, payer and meal bookings
    // in turn. When one of these queries is reworded, the text has to follow, or the check of met
    // below fails.
    for (const char *read : {"b.klassebez", "a.kontoinh", "p.esnr"}) {
        const qsizetype before = prompter.messages().size();
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        bool ok = true;
        {
            // The block limits the cut to the export, so the checks after it run with normal
            // reads. met has to be asked inside, while the object still exists.
            StatementsCut cut(session, read);
            ok = ex.exportkinder(QStringLiteral("BEI"), QDate(2024, 9, 1), QDate(2025, 8, 31));
            EXPECT_GT(cut.met(), 0) << read;
        }
        EXPECT_FALSE(ok) << read;
        const QStringList told = prompter.messages().mid(before);
        // The one message is the reader's. A second one would mean that the exporter reported the
        // same failure again.
        EXPECT_EQ(told.size(), 1) << read << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("exportiert")).isEmpty()) << read;
        EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << read;
    }
}

} // namespace
} // namespace kita::test
