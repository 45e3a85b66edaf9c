// Two addresses merged on either store: on the SQL server every reference of the
// client moves to the survivor in one transaction, and a merge that fails halfway
// leaves every row as it was.

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// The tables these tests fill and compare. The list goes to the fixture for the server, to
// makeSqliteTables() for SQLite, and drives snapshot(), so a table missing here is not compared
// after a failed merge.
const QStringList kTables = {QStringLiteral("adressen"), QStringLiteral("kind"),
                             QStringLiteral("erzber"),   QStringLiteral("bbeleg"),
                             QStringLiteral("zahleing"), QStringLiteral("rechnung")};

class MergeOnBothStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal assertion or a skip inside the base SetUp() only returns from that function.
        // Without this check the code below would go on to write to a store that is not ready; the
        // same holds for the check after makeSqliteTables().
        if (HasFatalFailure() || IsSkipped())
            return;
        makeSqliteTables(kTables);
        if (HasFatalFailure())
            return;
        // The two Huber records differ only by a trailing blank in the first name. The third
        // address takes no part in the merge and shows that unrelated references stay put.
        survivor = addAddress("Huber", "Anna");
        dropped = addAddress("Huber", "Anna ");
        other = addAddress("Maier", "Max");
        mnr = appContext().clientNumber();
        // Through the business objects, so that every column gets its default on the server too.
        const qint64 k1 = add("ki", {{"name", Value(QStringLiteral("Huber"))}, {"hausarzt", Value(dropped)}});
        const qint64 k2 = add("ki", {{"name", Value(QStringLiteral("Huber"))}});
        // The first child is linked to the dropped address only, so its link must be repointed.
        // The second child is linked to both, so repointing alone would leave it with the survivor
        // twice.
        add("eb", {{"kindnr", Value(k1)}, {"adrnr", Value(dropped)}, {"lfdnr", Value(qint64(1))}});
        add("eb", {{"kindnr", Value(k2)}, {"adrnr", Value(survivor)}, {"lfdnr", Value(qint64(1))}});
        add("eb", {{"kindnr", Value(k2)}, {"adrnr", Value(dropped)}, {"lfdnr", Value(qint64(2))}});
        // One row holds the survivor, the dropped address and the third one in different columns,
        // so the merge has to change abznr and leave the other two alone.
        const qint64 bg = add("bg", {{"kindnr", Value(k1)},
                                     {"bznr", Value(survivor)},
                                     {"abznr", Value(dropped)},
                                     {"wbznr", Value(other)}});
        add("ze", {{"kindnr", Value(k1)}, {"adrnr", Value(dropped)}, {"bgnr", Value(bg)}});
        add("re", {{"adrnr", Value(dropped)}});
    }
    // ASSERT macros need a void function, so a failed step is recorded with EXPECT and a key is
    // still returned.
    qint64 addAddress(const char *name, const char *vorname)
    {
        boadresse bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
        bo.ds.set(QStringLiteral("vorname"), Value(QString::fromUtf8(vorname)));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    void exec(const char *sql, const char *name, const Params &p)
    {
        // The table name replaces %1 as text, because it cannot be a bound parameter; the values
        // are bound to the question marks. A failure ends only this helper, not the calling test.
        ASSERT_TRUE(store().exec(QString::fromUtf8(sql).arg(table(QString::fromLatin1(name))), p))
            << store().lastError().toStdString();
    }
    qint64 count(const QString &tableName, const QString &where, const Params &p)
    {
        return store()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table(tableName) +
                             QStringLiteral(" WHERE ") + where,
                         p)
            .toInt();
    }
    // The rows of the filled tables that point to the address.
    qint64 pointingTo(qint64 adr)
    {
        // This counts rows, not columns: a bbeleg row that holds the address in two of its three
        // columns counts once.
        return count(QStringLiteral("kind"), QStringLiteral("hausarzt = ?"), {adr}) +
               count(QStringLiteral("erzber"), QStringLiteral("adrnr = ?"), {adr}) +
               count(QStringLiteral("bbeleg"), QStringLiteral("bznr = ? OR abznr = ? OR wbznr = ?"),
                     {adr, adr, adr}) +
               count(QStringLiteral("zahleing"), QStringLiteral("adrnr = ?"), {adr}) +
               count(QStringLiteral("rechnung"), QStringLiteral("adrnr = ?"), {adr});
    }
    QStringList snapshot()
    {
        QStringList s;
        // Sorting by the first column keeps the comparison independent of the order in which a
        // store happens to return rows.
        for (const QString &t : kTables)
            s << storedRows(QStringLiteral("SELECT * FROM ") + table(t) + QStringLiteral(" ORDER BY 1"));
        return s;
    }
    qint64 survivor = 0, dropped = 0, other = 0, mnr = 0;
};

TEST_P(MergeOnBothStores, EveryReferenceMovesToTheSurvivor)
{
    // One doctor, two guardian links, one bbeleg row, one payment and one invoice make 1 + 2 + 1 +
    // 1 + 1 = 6. Checking this first keeps the zero after the merge from passing on empty tables.
    ASSERT_EQ(pointingTo(dropped), 6);
    QString error;
    ASSERT_TRUE(mergeAddresses(survivor, dropped, &error)) << error.toStdString();
    EXPECT_EQ(pointingTo(dropped), 0);
    EXPECT_EQ(count(QStringLiteral("adressen"), QStringLiteral("adrnr = ?"), {dropped}), 0);
    // The second child had both: it keeps one link.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT kindnr, adrnr FROM ") + table(QStringLiteral("erzber")) +
                         QStringLiteral(" ORDER BY kindnr, idnr")),
              (QStringList{QStringLiteral("1|%1").arg(survivor), QStringLiteral("2|%1").arg(survivor)}));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT bznr, abznr, wbznr FROM ") + table(QStringLiteral("bbeleg"))),
              QStringList{QStringLiteral("%1|%1|%2").arg(survivor).arg(other)});
    // In SQLite the log lies in the separate schema sys, so its name needs the prefix there. One
    // merge writes a single log row, however many tables it changes.
    const QString log = onServer() ? QStringLiteral("chlog") : QStringLiteral("sys.chlog");
    EXPECT_EQ(store()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + log +
                               QStringLiteral(" WHERE type = 'MERGE'"))
                  .toInt(),
              1);
}

TEST_P(MergeOnBothStores, AMergeFailingHalfwayChangesNothing)
{
    // The invoices cannot take the survivor: the table lacks the column on this store.
    if (onServer()) {
        ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE rechnung")));
        ASSERT_TRUE(server().exec(QStringLiteral("CREATE TABLE rechnung (renr INT, adrnr INT, mnr INT)")));
        ASSERT_TRUE(
            server().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON rechnung FOR EACH ROW "
                                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")));
        // Dropping the table also removed the invoice from SetUp(). The trigger fires per updated
        // row, so without this row the UPDATE would match nothing and the merge would not be
        // stopped.
        exec("INSERT INTO %1 (renr, adrnr, mnr) VALUES (1, ?, ?)", "rechnung", {dropped, mnr});
    } else {
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. The
        // tables changed before it return to their old state only if the merge itself rolls back.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE UPDATE ON rechnung BEGIN "
                                             "SELECT RAISE(ABORT, 'refused'); END")));
    }
    const QStringList before = snapshot();
    QString error;
    EXPECT_FALSE(mergeAddresses(survivor, dropped, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("RECHNUNG.adrnr"))) << error.toStdString();
    EXPECT_EQ(snapshot(), before);
    // Two empty snapshots would also be equal; this count demands that the dropped address is
    // really still there.
    EXPECT_EQ(count(QStringLiteral("adressen"), QStringLiteral("adrnr = ?"), {dropped}), 1);
}

// Each test above runs once per store, and onServer() picks the branch where the stores differ.
INSTANTIATE_TEST_SUITE_P(Stores, MergeOnBothStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
