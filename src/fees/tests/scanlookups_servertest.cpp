// A scan of a session cursor inside a run's transaction whose body asks what an export asks
// for each voucher, on both stores: a child's row, the youth offices, a fee schema through
// the fee look-ups, and the scan's own cursor made again or dropped. The scan reads every
// row; what cannot be done while it reads is refused with its own text or waits for its end,
// and never cuts it off.

#include "billingfixture.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "fees/feelookups.h"
#include "fees/jugendamtprovider.h"
#include "feestorefixture.h"

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("kind"), QStringLiteral("jugamt"), QStringLiteral("beitrsma")};

class ScanLookups : public FeeStoreFixture
{
protected:
    ScanLookups() : FeeStoreFixture(kTables) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        const char *names[] = {"Şahin", "Kowalczyk", "Łukasiewicz", "Szőke"};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(fixture.insert("kind", {{QStringLiteral("kindnr"), Value(qint64(i + 1))},
                                                {QStringLiteral("name"), Value(QString::fromUtf8(names[i]))},
                                                {QStringLiteral("vorname"), Value(QStringLiteral("Kai"))}}))
                << fixture.error.toStdString();
        ASSERT_TRUE(
            fixture.insert("jugamt", {{QStringLiteral("janr"), Value(qint64(1))},
                                      {QStringLiteral("bez"), Value(QStringLiteral("Jugendamt Łódź"))}}) &&
            fixture.insert("jugamt", {{QStringLiteral("janr"), Value(qint64(2))},
                                      {QStringLiteral("bez"), Value(QStringLiteral("Jugendamt Győr"))}}) &&
            fixture.insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(1))},
                                        {QStringLiteral("bez"), Value(QStringLiteral("Krippe Ştefan"))},
                                        {QStringLiteral("id"), Value(QStringLiteral("KR"))}}))
            << fixture.error.toStdString();
        // The scan's rows: the children's numbers, as a fee cursor holds its vouchers'.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curscan"),
                                   QStringLiteral("SELECT 1 AS kindnr UNION ALL SELECT 2 UNION ALL SELECT 3 "
                                                  "UNION ALL SELECT 4")))
            << db().lastError().toStdString();
    }

    // The run's transaction on the store and on the session, as an export holds both, with a
    // table of the session made inside it, as the billing run makes its cursors: a level
    // rolled back under the scan then cuts it off.
    void begin()
    {
        ASSERT_TRUE(db().begin(Connection::TransactionMode::Immediate)) << db().lastError().toStdString();
        if (onServer()) {
            ASSERT_TRUE(server().begin()) << server().lastError().toStdString();
        }
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curbab"), QStringLiteral("SELECT 1 AS belegnr")));
    }
    bool commit()
    {
        bool ok = store().commit();
        if (!ok)
            store().rollback();
        if (onServer()) {
            ok = db().commit() && ok;
            if (db().transactionDepth() > 0)
                db().rollback();
        }
        return ok;
    }
    // The scan, its body run for each child number it reads; whether it stopped on an error.
    bool scan(const std::function<void(qint64)> &body)
    {
        auto st = db().prepare(QStringLiteral("SELECT kindnr FROM temp.curscan ORDER BY rowid"));
        EXPECT_TRUE(st->isValid() && st->exec()) << db().lastError().toStdString();
        while (st->next())
            body(st->value(0).toInt());
        return st->stepFailed();
    }
    // What the run wrote into the store: a mark on each child it read.
    void mark(qint64 nr)
    {
        EXPECT_TRUE(store().exec(QStringLiteral("UPDATE ") + table(QStringLiteral("kind")) +
                                     QStringLiteral(" SET vorname = 'X' WHERE kindnr = ?"),
                                 {Value(nr)}))
            << store().lastError().toStdString();
    }
    qint64 marked()
    {
        return storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("kind")) +
                          QStringLiteral(" WHERE vorname = 'X'"))
            .value(0)
            .toLongLong();
    }
    // The session's tables as the engine holds them (a cursor's name may wait for its drop).
    QStringList sessionTables()
    {
        return queryRows(db(), QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' "
                                              "ORDER BY name"));
    }

    BillingFixture fixture{5};
};

TEST_P(ScanLookups, AScanWhoseBodyReadsAChildTheOfficesAndAFeeSchemaReadsEveryRowAndItsRunCommits)
{
    begin();
    QStringList seen;
    const bool stepFailed = scan([&](qint64 nr) {
        QueryResult child;
        const bool read =
            readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name"),
                         QStringLiteral("k.kindnr = ?"), {Value(nr)}, QString(), child) == ReadOutcome::Rows;
        bojugendamtprovider ja;
        ja.setdaten();
        QStringList offices;
        for (int i = 2; i <= ja.njacount(); ++i)
            if (ja.setindex(i))
                offices << ja.getname();
        seen << QStringList{read ? child.value(0, QStringLiteral("name")).toString().trimmed() : QString(),
                            offices.join(u'+'),
                            getBeitragsSchemaBez(1).value_or(QStringLiteral("(ungelesen)"))}
                    .join(u'|');
        mark(nr);
    });
    const QString rest = QStringLiteral("|Jugendamt Łódź+Jugendamt Győr|Krippe Ştefan");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Şahin") + rest, QStringLiteral("Kowalczyk") + rest,
                                 QStringLiteral("Łukasiewicz") + rest, QStringLiteral("Szőke") + rest}));
    EXPECT_FALSE(stepFailed);
    EXPECT_FALSE(session.stepFailure().isSet()) << session.stepFailure().text.toStdString();
    EXPECT_TRUE(commit()) << store().lastError().toStdString();
    EXPECT_EQ(marked(), 4);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    // The look-ups left no table of theirs in the session.
    EXPECT_EQ(sessionTables(), (QStringList{QStringLiteral("curbab"), QStringLiteral("curscan")}));
}

TEST_P(ScanLookups, TheScansOwnCursorIsNotMadeAgainWhileItReadsAndItsDropWaitsForTheEnd)
{
    begin();
    QList<qint64> read;
    QString refusal;
    bool made = true, dropped = false, goneAtOnce = false;
    const bool stepFailed = scan([&](qint64 nr) {
        read << nr;
        mark(nr);
        if (nr == 2)
            made = cursor::create(db(), QStringLiteral("curscan"), QStringLiteral("SELECT 9 AS kindnr"), {},
                                  {}, &refusal);
        if (nr == 3) {
            dropped = cursor::drop(db(), QStringLiteral("curscan"));
            goneAtOnce = !cursor::exists(db(), QStringLiteral("curscan"));
        }
    });
    EXPECT_EQ(read, (QList<qint64>{1, 2, 3, 4}));
    EXPECT_FALSE(stepFailed);
    EXPECT_FALSE(session.stepFailure().isSet()) << session.stepFailure().text.toStdString();
    // The new cursor is refused with a text of its own, the one read stays as it was.
    EXPECT_FALSE(made);
    EXPECT_TRUE(refusal.contains(QStringLiteral("solange eine Abfrage noch Daten liest")))
        << refusal.toStdString();
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(goneAtOnce);
    EXPECT_TRUE(commit()) << store().lastError().toStdString();
    EXPECT_EQ(marked(), 4);
    // Dropped once the scan had ended.
    EXPECT_EQ(sessionTables(), (QStringList{QStringLiteral("curbab")}));
    // The name is free again.
    EXPECT_TRUE(cursor::create(db(), QStringLiteral("curscan"), QStringLiteral("SELECT 9 AS kindnr")))
        << db().lastError().toStdString();
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curscan")), 1);
}

// A scan left before its end, its statement given up, says nothing to its connection: the
// drop that waited for it is done before the next cursor of the name is made, and never
// takes the new one along.
TEST_P(ScanLookups, ADropThatWaitedForAScanLeftBeforeItsEndIsDoneBeforeTheNameIsMadeAgain)
{
    {
        auto st = db().prepare(QStringLiteral("SELECT kindnr FROM temp.curscan ORDER BY rowid"));
        ASSERT_TRUE(st->isValid() && st->exec() && st->next()) << db().lastError().toStdString();
        EXPECT_TRUE(cursor::drop(db(), QStringLiteral("curscan")));
    }
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curscan")));
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curscan"), QStringLiteral("SELECT 9 AS kindnr")))
        << db().lastError().toStdString();
    // A statement that ends afterwards leaves the new cursor alone.
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curscan"), r));
    EXPECT_EQ(r.size(), 1);
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curscan")), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScanLookups, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
