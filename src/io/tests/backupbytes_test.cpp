#include "data/boenv.h"
#include "data/hooks.h"
#include "data/translator.h"
#include "io/safefile.h"
#include "io/zip.h"
#include "support/backupfixture.h"
#include "util/escape.h"

#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <sqlite3.h>
#include <zip.h>

using namespace kita;
using namespace kita::test;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BackupBytesTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ASSERT_TRUE(openClient(1, QStringLiteral("K"), QStringLiteral("Kita")));
    }

    // The file of a table as every value is written: read through the data
    // layer's statements into values, each turned into its element text.
    QByteArray generalWay(const BackupTable &t, bool utf8)
    {
        Connection &c = session.connection();
        const QList<ColumnInfo> cols = c.tableColumns(t.table, QStringLiteral("main"));
        QString sql = QStringLiteral("SELECT ");
        for (int i = 0; i < cols.size(); ++i)
            sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + cols.at(i).name + u'"';
        auto st = c.prepare(sql + QStringLiteral(" FROM main.") + t.table);
        EXPECT_TRUE(st->exec());
        QString text =
            (utf8 ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>")
                  : QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>")) +
            QStringLiteral("\r\n<") + t.root + QStringLiteral(">\r\n");
        while (st->next()) {
            text += u'<' + t.record + QStringLiteral(">\r");
            for (int i = 0; i < cols.size(); ++i) {
                const Value v = st->value(i);
                const QChar type = cols.at(i).type.isNull() ? v.type() : cols.at(i).type;
                const QString e = backupValueText(v, type, utf8);
                if (e.isNull())
                    continue;
                const QString tag = cols.at(i).name.toUpper();
                text += QStringLiteral("  <") + tag + u'>' + e + QStringLiteral("</") + tag +
                        QStringLiteral(">\r");
            }
            text += QStringLiteral("</") + t.record + QStringLiteral(">\r\n");
        }
        text += QStringLiteral("</") + t.root + QStringLiteral(">\r\n");
        // What Windows-1252 lacks goes out as a character reference.
        return utf8 ? QByteArray(QStringEncoder(QStringEncoder::Utf8).encode(text)) : xml1252Bytes(text);
    }
};

// Cells of every field type in every storage they can have, the odd ones
// included (numbers stored as text, texts that are no UTF-8, characters beyond
// Latin-1, control characters, impossible dates, nulls): the local tables are
// written exactly as the general way writes them, in both encodings and with
// the cleaning of control characters.
TEST_F(BackupBytesTest, LocalTablesAreWrittenAsEveryValueIs)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE main.portalm")));
    ASSERT_TRUE(
        c.exec(QStringLiteral("CREATE TABLE main.portalm (c CHAR(40), m MEMO, x TEXT, i INTEGER, "
                              "n NUMERIC(12,4), y CURRENCY, d DATE, t DATETIME, l LOGICAL, q, b BLOB)")));
    const char *rows[] = {
        "'  Müller & Söhne <\"x\"> ''y''  ', 'a' || char(13,10) || 'b\\c' || char(10,13) || 'd' || char(13) "
        "|| 'e', "
        "' x ', 5, 2.5, 1234567, '2024-02-05', '2024-02-05 07:05:09', 1, 'frei', X'41'",
        "'  ', ' ' || char(9) || char(13,10), '', 0, 0.0, 0, '', '', 0, NULL, NULL",
        "'Euro €', 'Zeile ä€' || char(13) || 'x', 'Gesicht 😀 ' || char(65279) || ' Ende', 'abc', '1,5', "
        "12.5, "
        "'2024-02-30', '2024-03-31 02:30:00', 'T', 3.75, 'zz'",
        "'a' || char(0) || 'b', 'c' || char(1) || 'd' || char(31), char(0), 3.6, 7, -50000, 20240205, "
        "'2024-02-05T07:05:09', 0.5, 42, 1.5",
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "CAST(X'FF41C3' AS TEXT), CAST(X'EDA080' AS TEXT), CAST(X'C2A0C3BF' AS TEXT), -12, 9.99e15, 100, "
        "'0000-01-01', '2024-02-05 25:00:00', -1, -0.12345, X''",
        "'µ·¿ÿ', 'Ä' || char(13) || char(13) || 'B', 'Zeichen ' || char(128) || char(159), '12', -0.12345, "
        "123.45678, '2024-2-5', '2024-02-05', 2, 1e300, 'Ü'",
    };
    for (const char *r : rows)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.portalm VALUES (") + QString::fromUtf8(r) + u')'))
            << r;
    const BackupTable *t = backupTableOfFile(QStringLiteral("portalm.xml"));
    ASSERT_NE(t, nullptr);
    const QString file = dir.path() + QStringLiteral("/portalm.xml");
    for (const bool utf8 : {false, true})
        for (const bool clean : {false, true}) {
            ctx.setOption(QStringLiteral("cleanxml"), Value(clean));
            QFile::remove(file);
            ASSERT_TRUE(table2xml(*t, dir.path(), utf8, 1));
            const QByteArray want = generalWay(*t, utf8);
            EXPECT_TRUE(fileBytes(file) == want) << "utf8 " << utf8 << " clean " << clean;
            EXPECT_GT(want.count("<PORTALM>"), 6);
        }
}

// A disk that fills while a table's file is written: the table fails, an earlier file
// under its name stays as it was, and nothing of the new one is left in the folder.
TEST_F(BackupBytesTest, AFileCutShortByAFullDiskLeavesTheEarlierFileAndNoPart)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE main.portalm")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE main.portalm (c CHAR(40))")));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.portalm (c) VALUES ('Zeile %1')").arg(i)));
    const BackupTable *t = backupTableOfFile(QStringLiteral("portalm.xml"));
    ASSERT_NE(t, nullptr);
    const QString file = dir.path() + QStringLiteral("/portalm.xml");
    for (const bool utf8 : {false, true}) {
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old");
        }
        SafeFile::injectWriteFailure(100);
        EXPECT_FALSE(table2xml(*t, dir.path(), utf8, 1));
        EXPECT_EQ(fileBytes(file), QByteArrayLiteral("old"));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("portalm.xml*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("portalm.xml")});
        ASSERT_TRUE(table2xml(*t, dir.path(), utf8, 1));
        EXPECT_EQ(fileBytes(file).count("<PORTALM>"), 50);
    }
}

// A set written with the zip object at hand: the large table read in parts by
// several connections gives the same file as one scan does, and the entries
// compressed while the files were written unpack to exactly those files; a file
// changed after its compression is zipped from the disk.
TEST_F(BackupBytesTest, SetsReadInPartsAndCompressedAheadKeepEveryByte)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.begin(Connection::TransactionMode::Immediate));
    auto ins = c.prepare(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, abholer, mnr) "
                                        "VALUES (?, ?, ?, ?, ?, 1)"));
    for (int k = 1; k <= 12000; ++k) {
        ins->reset(true);
        ins->bindAll({k, QStringLiteral("Müller € %1").arg(k), k % 7 ? QStringLiteral("Jörg") : QString(),
                      QDate(2020, 1, 1).addDays(k % 900), QStringLiteral("Oma\r\nOpa & <%1>").arg(k % 13)});
        ASSERT_TRUE(ins->exec());
    }
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM kind WHERE kindnr BETWEEN 3000 AND 5200")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (1, 'Huber', 1)")));
    ASSERT_TRUE(c.commit());

    const QString set = dir.path() + QStringLiteral("/set");
    const QString single = dir.path() + QStringLiteral("/single");
    QDir().mkpath(set);
    QDir().mkpath(single);
    xzip z;
    ASSERT_TRUE(all2xml(set, QString(), &z));
    ASSERT_TRUE(table2xml(*backupTableOfFile(QStringLiteral("kind.xml")), single, false, 1));
    const QByteArray kind = fileBytes(set + QStringLiteral("/kind.xml"));
    EXPECT_TRUE(kind == fileBytes(single + QStringLiteral("/kind.xml")));
    EXPECT_EQ(kind.count("<KIND>"), 12000 - 2201);
    EXPECT_TRUE(
        prompter.statusTexts().contains(QStringLiteral("Datei: ") + set + QStringLiteral("/kind.xml")));

    // adressen.xml is changed after it was compressed, with its size kept.
    const QString adr = set + QStringLiteral("/adressen.xml");
    QByteArray changed = fileBytes(adr);
    ASSERT_GT(changed.indexOf("Huber"), 0);
    changed.replace("Huber", "Maier");
    {
        QFile f(adr);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(changed);
    }
    const QString archive = dir.path() + QStringLiteral("/set.zip");
    z.lincludesubdirs = false;
    ASSERT_TRUE(z.zip(archive, u'"' + set + QStringLiteral("/*.xml\"")));

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr);
    int entries = 0;
    for (QDirIterator it(set, {QStringLiteral("*.xml")}, QDir::Files); it.hasNext();) {
        const QString path = it.next();
        const QByteArray want = fileBytes(path);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(za, QFileInfo(path).fileName().toUtf8().constData(), 0, &st), 0)
            << path.toStdString();
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        zip_file_t *zf = zip_fopen_index(za, st.index, 0);
        ASSERT_NE(zf, nullptr);
        QByteArray got(qsizetype(st.size), Qt::Uninitialized);
        EXPECT_EQ(zip_fread(zf, got.data(), st.size), zip_int64_t(st.size));
        EXPECT_EQ(zip_fclose(zf), 0); // the CRC of the entry matches its data
        EXPECT_TRUE(got == want) << path.toStdString();
        ++entries;
    }
    zip_discard(za);
    EXPECT_EQ(entries, 3); // adressen, kind, sysman

    // The entry of the large table holds the data compressed in parts (which
    // differ from one compression of the whole file), the changed file's entry
    // is compressed from the disk.
    const QString plain = dir.path() + QStringLiteral("/plain.zip");
    ASSERT_TRUE(z.zip(plain, u'"' + set + QStringLiteral("/*.xml\"")));
    auto compressedSize = [](const QString &archive, const char *entry) {
        int e = 0;
        zip_t *a = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &e);
        zip_stat_t st;
        const bool found = a && zip_stat(a, entry, 0, &st) == 0;
        if (a)
            zip_discard(a);
        return found ? qint64(st.comp_size) : qint64(-1);
    };
    EXPECT_NE(compressedSize(archive, "kind.xml"), compressedSize(plain, "kind.xml"));
    EXPECT_EQ(compressedSize(archive, "adressen.xml"), compressedSize(plain, "adressen.xml"));
}

// Where the clients share one database, a client's set holds the client's rows of the
// tables divided by client, read in parts or in one scan alike, and base data shared by
// all clients whole; with a database of its own every row is the client's.
TEST_F(BackupBytesTest, SetOfAClientInASharedDatabaseHoldsOnlyItsOwnRows)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.begin(Connection::TransactionMode::Immediate));
    auto ins = c.prepare(QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (?, ?, ?)"));
    for (int k = 1; k <= 12000; ++k) {
        ins->reset(true);
        ins->bindAll({k, QStringLiteral("Kind %1").arg(k), k % 2 ? 1 : 2});
        ASSERT_TRUE(ins->exec());
    }
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO gemeinde (gemnr, name, mnr) VALUES (1, 'Nord', 1), "
                                      "(2, 'Süd', 2)")));
    ASSERT_TRUE(c.commit());
    const struct
    {
        bool ownDatabase, sharedBaseData;
        int children, municipalities;
    } cases[] = {
        {true, false, 12000, 2},
        {false, false, 6000, 1},
        {false, true, 6000, 2},
    };
    int n = 0;
    for (const auto &k : cases) {
        setBoMultipleDatabases(k.ownDatabase);
        dataHooks().manTableResolver = nullptr;
        if (k.sharedBaseData)
            dataHooks().manTableResolver = [](const QString &id) { return id != u"ge"; };
        const QString set = dir.path() + QStringLiteral("/set%1").arg(n);
        const QString single = dir.path() + QStringLiteral("/single%1").arg(n++);
        QDir().mkpath(set);
        QDir().mkpath(single);
        ASSERT_TRUE(all2xml(set));
        ASSERT_TRUE(table2xml(*backupTableOfFile(QStringLiteral("kind.xml")), single, false, 1));
        const QByteArray kind = fileBytes(set + QStringLiteral("/kind.xml"));
        EXPECT_TRUE(kind == fileBytes(single + QStringLiteral("/kind.xml")));
        EXPECT_EQ(kind.count("<KIND>"), k.children);
        EXPECT_EQ(kind.count("<MNR>2</MNR>"), k.ownDatabase ? 6000 : 0);
        EXPECT_EQ(fileBytes(set + QStringLiteral("/gemeinde.xml")).count("<GEMEINDE>"), k.municipalities);
    }
    setBoMultipleDatabases(true);
}

// Tells of each status text while the set is written, so a test can act in the middle
// of the run.
class ProbingPrompter : public ScriptedPrompter
{
public:
    std::function<void(const QString &)> onText;
    void statusText(const QString &text) override
    {
        ScriptedPrompter::statusText(text);
        if (onText)
            onText(text);
    }
};

// The set is one snapshot although several connections read it: while it is written
// no other connection can commit (its write waits until the set is read), and the set
// holds none of that write.
TEST_F(BackupBytesTest, NoWriteCommitsWhileTheSetIsRead)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.begin(Connection::TransactionMode::Immediate));
    auto ins = c.prepare(QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (?, ?, 1)"));
    for (int k = 1; k <= 10000; ++k) {
        ins->reset(true);
        ins->bindAll({k, QStringLiteral("Kind %1").arg(k)});
        ASSERT_TRUE(ins->exec());
    }
    ASSERT_TRUE(c.commit());
    auto *local = dynamic_cast<SqliteConnection *>(&c);
    ASSERT_NE(local, nullptr);

    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(local->fileName()).constData(), &writer), SQLITE_OK);
    ASSERT_TRUE(registerSqliteFunctions(writer)); // the index tags use them
    sqlite3_busy_timeout(writer, 0);
    auto exec = [writer](const char *sql) { return sqlite3_exec(writer, sql, nullptr, nullptr, nullptr); };

    ProbingPrompter probe;
    probe.allowMessages();
    int commitDuringRun = -1;
    probe.onText = [&](const QString &text) {
        if (commitDuringRun != -1 || !text.startsWith(QStringLiteral("Datei: ")))
            return;
        if (exec("BEGIN IMMEDIATE; INSERT INTO kind (kindnr, name, mnr) VALUES (20001, 'Mitten', 1)") !=
            SQLITE_OK) {
            commitDuringRun = -2;
            return;
        }
        commitDuringRun = exec("COMMIT");
        if (commitDuringRun != SQLITE_OK)
            exec("ROLLBACK");
    };
    const QString set = dir.path() + QStringLiteral("/set");
    QDir().mkpath(set);
    {
        ScopedPrompter scoped(&probe);
        xzip z;
        ASSERT_TRUE(all2xml(set, QString(), &z));
    }
    EXPECT_EQ(commitDuringRun, SQLITE_BUSY);
    const QByteArray kind = fileBytes(set + QStringLiteral("/kind.xml"));
    EXPECT_EQ(kind.count("<KIND>"), 10000);
    EXPECT_FALSE(kind.contains("Mitten"));
    // Once the set is read the same write goes through.
    EXPECT_EQ(exec("INSERT INTO kind (kindnr, name, mnr) VALUES (20001, 'Danach', 1)"), SQLITE_OK);
    sqlite3_close(writer);
}

} // namespace
