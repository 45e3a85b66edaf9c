/*
 * Overwrites pages of a client database on disk and checks that TableRepair finds the damage,
 * rebuilds the file from the rows that can still be read and names other tables that lost rows.
 * The fixture fills a table, damages chosen leaves while the session is closed and reopens it; the
 * tests then look up the surviving rows themselves, so the expected result comes from the damaged
 * file and not from the repair. Filling has to precede damaging, because a leaf is picked from a
 * table that already spans several pages. The last two tests cover packing, reindexing and
 * compacting, and a table of the attached system schema.
 */
#include "data/reorg.h"
#include "support/clientfixture.h"

#include <QFile>

namespace kita::test {
namespace {

class Reorg : public ClientFixture
{
protected:
    Reorg() : ClientFixture(ClientSetup().clientTables()) {}

    // The rows go into an empty table in ascending order, so SQLite gives them the rowids 1 to
    // count, which readable() later walks through. The repeated name makes the rows wide enough to
    // fill many leaves: "Kind 12 " six times is 48 characters. One transaction around the loop
    // spares a commit per row.
    void fillChildren(int count)
    {
        ASSERT_TRUE(db().begin());
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, fname) VALUES (?, ?, ?)"),
                                  {Value(qint64(i)), Value(QStringLiteral("Kind %1 ").arg(i).repeated(6)),
                                   Value(QStringLiteral("Familie %1").arg(i % 97))}));
        ASSERT_TRUE(db().commit());
    }

    // Overwrites leaf pages of tables' b-trees (each by its place among the table's
    // leaves, from the end when negative) with bytes that are no page, the session
    // closed meanwhile so that it reads the file anew.
    void damage(const QList<std::pair<QString, int>> &spots)
    {
        const qint64 pageSize = db().selectValue(QStringLiteral("PRAGMA main.page_size")).toInt();
        QList<qint64> targets;
        for (const auto &[table, leaf] : spots) {
            const QStringList pages = queryRows(
                db(),
                QStringLiteral("SELECT pageno FROM dbstat('main') WHERE name = ? AND pagetype = 'leaf' "
                               "ORDER BY pageno"),
                {Value(table)});
            ASSERT_GT(pages.size(), 4) << "the table spans several pages";
            // A negative place counts from the end: with 50 leaves, -1 is index 49. The place has
            // to exist in the list, so a test that names leaf 10 needs a table of at least eleven
            // leaves.
            targets << pages.at(leaf < 0 ? pages.size() + leaf : leaf).toLongLong();
        }
        session.close();
        QFile f(clientDir() + QStringLiteral("/DIDI.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const qint64 page : targets) {
            // SQLite numbers pages from 1, so with pages of 4096 bytes page 3 starts at offset
            // 8192. The first byte of a leaf must be 10 or 13, so a page of 0xff is refused as
            // corrupt when it is read.
            ASSERT_TRUE(f.seek((page - 1) * pageSize));
            ASSERT_EQ(f.write(QByteArray(int(pageSize), '\xff')), pageSize);
        }
        f.close();
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }

    // The rows of the table that can be read, looked up one by one.
    QStringList readable(const QString &table, int upTo)
    {
        QStringList out;
        for (int id = 1; id <= upTo; ++id) {
            QueryResult r;
            // A lookup by rowid descends from the root to one leaf, so a damaged leaf costs just
            // the rows stored on it, where a scan of the whole table would stop at the first bad
            // page. A failed lookup is skipped without a report, and the rowid is part of the
            // line, so a changed rowid shows up in a comparison too.
            if (db().query(
                    QStringLiteral("SELECT rowid, kindnr, name, fname FROM %1 WHERE rowid = ?").arg(table),
                    {Value(qint64(id))}, r) &&
                r.rows.size() == 1) {
                QStringList cells;
                for (const Value &v : r.rows.first())
                    cells << v.toString();
                out << cells.join(u'|');
            }
        }
        return out;
    }
};

TEST_F(Reorg, RepairCopiesEveryReadableRowOfTheDamagedTableIntoAFreshFile)
{
    constexpr int kCount = 3000;
    fillChildren(kCount);
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez) VALUES (1, 'Bären'), (2, 'Igel')")));
    const QStringList indexesBefore =
        queryRows(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
    // The first leaf and one in the middle: rows before, between and after them.
    damage({{QStringLiteral("kind"), 0}, {QStringLiteral("kind"), 10}});
    const QStringList before = readable(QStringLiteral("kind"), kCount);
    ASSERT_LT(before.size(), kCount);
    ASSERT_GT(before.size(), kCount / 2);

    TableRepair repair(session);
    // The sign of the result tells the cases apart: above zero for damage, zero for a table
    // without findings, below zero for a name that is no table here.
    EXPECT_GT(repair.test(QStringLiteral("kind")), 0);
    EXPECT_FALSE(repair.findings().isEmpty());
    EXPECT_EQ(repair.test(QStringLiteral("gruppe")), 0);
    EXPECT_LT(repair.test(QStringLiteral("keine")), 0);

    EXPECT_EQ(repair.repair(QStringLiteral("kind")), 0) << repair.lastError().toStdString();
    EXPECT_EQ(repair.rowsKept(), before.size());
    EXPECT_TRUE(repair.alsoDamaged().isEmpty());
    ASSERT_TRUE(session.isOpen());
    EXPECT_EQ(readable(QStringLiteral("kind"), kCount), before);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM kind")),
              QStringList{QString::number(before.size())});
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT grunr, bez FROM gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("1|Bären"), QStringLiteral("2|Igel")}));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")),
        indexesBefore);
    EXPECT_EQ(queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")),
              QStringList{QStringLiteral("ok")});
    EXPECT_EQ(db().selectValue(QStringLiteral("PRAGMA main.user_version")).toInt(), 0)
        << "the swap mark is cleared";
    EXPECT_FALSE(QFile::exists(clientDir() + QStringLiteral("/restore.tmp")));
}

TEST_F(Reorg, ATableWhoseCopyLosesRowsBesidesTheRepairedOneIsNamed)
{
    fillChildren(1500);
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE notiz (n INT, t TEXT)")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                 "WHERE i < 800) INSERT INTO notiz SELECT i, printf('%0400d', i) FROM c")));
    damage({{QStringLiteral("kind"), 3}, {QStringLiteral("notiz"), 2}});

    TableRepair repair(session);
    // Repairing "kind" counts as a success although "notiz" lost rows while the file was copied;
    // that loss is told through alsoDamaged() alone. Testing "notiz" afterwards finds nothing,
    // since its copy is intact but shorter.
    EXPECT_EQ(repair.repair(QStringLiteral("kind")), 0) << repair.lastError().toStdString();
    EXPECT_EQ(repair.alsoDamaged(), QStringList{QStringLiteral("notiz")});
    EXPECT_EQ(repair.test(QStringLiteral("notiz")), 0);
    const qint64 left = db().selectValue(QStringLiteral("SELECT count(*) FROM notiz")).toInt();
    EXPECT_LT(left, 800);
    EXPECT_GT(left, 700);
}

TEST_F(Reorg, PackRemovesBlankKeyRowsAndReindexAndCompactKeepTheRest)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez) VALUES (1, 'Bären'), (0, 'leer'), "
                                         "(3, 'Igel')")));
    TableRepair repair(session);
    EXPECT_TRUE(repair.pack(QStringLiteral("gruppe"), QStringLiteral("grunr")));
    EXPECT_TRUE(repair.pack(QStringLiteral("merkmal"), QString())) << "without a key nothing to remove";
    EXPECT_TRUE(repair.reindex(QStringLiteral("gruppe")));
    EXPECT_TRUE(repair.compact()) << repair.lastError().toStdString();
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT grunr, bez FROM gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("1|Bären"), QStringLiteral("3|Igel")}));
    EXPECT_FALSE(repair.pack(QStringLiteral("gruppe; DROP TABLE kind"), QStringLiteral("grunr")));
    EXPECT_TRUE(db().tableExists(QStringLiteral("kind")));
}

TEST_F(Reorg, ATableOfTheSystemFolderIsTestedButNotRebuilt)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INT PRIMARY KEY, einrichtng TEXT)")));
    TableRepair repair(session);
    EXPECT_EQ(repair.test(QStringLiteral("%s\\sysman")), 0);
    EXPECT_GT(repair.repair(QStringLiteral("%s\\sysman")), 0);
    EXPECT_FALSE(repair.lastError().isEmpty());
}

} // namespace
} // namespace kita::test
