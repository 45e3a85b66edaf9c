// Lists sort names alike on the client's SQLite files and on the MariaDB server: the
// server's utf8mb4_unicode_ci order, which the local lists ask for by their collation.

#include "data/datareader.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

class ListOrderStores : public BackendFixture
{
};

TEST_P(ListOrderStores, NamesSortInTheServersOrderOnEveryStore)
{
    // The server's order of these names, none equal to another under its collation.
    const char *serverOrder[] = {"abel",       "Ärger",  "Großmann", "Grosz",   "Lutz",     "Łukasz",
                                 "Mueller",    "Müller", "Orban",    "Őry",     "Oster",    "Ostrowski",
                                 "Öztürk",     "Şahin",  "Sauer",    "Schmidt", "Sozanski", "Søren",
                                 "Strausberg", "Strauß", "Yilmaz",   "Yıldız",  "Żak",      "Zander"};
    QStringList expected;
    for (const char *n : serverOrder)
        expected << QString::fromUtf8(n);
    setBoMultipleDatabases(false);
    const qsizetype n = expected.size();
    for (qsizetype k = 0; k < n; ++k) {
        bokindtest bo;
        serverClass(bo);
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), expected.at((k * 7) % n));
        ASSERT_TRUE(bo.write());
    }
    for (const char *order : {"k.name", "k.name DESC"}) {
        SCOPED_TRACE(order);
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"));
        dr.setorder(QString::fromLatin1(order));
        QueryResult r;
        ASSERT_TRUE(dr.readrows(r)) << prompter.messages().join(u'|').toStdString();
        QStringList names;
        for (const auto &row : r.rows)
            names << row.value(0).toString().trimmed();
        QStringList want = expected;
        if (QByteArray(order).endsWith("DESC"))
            std::reverse(want.begin(), want.end());
        EXPECT_EQ(names.join(u','), want.join(u','));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ListOrderStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
