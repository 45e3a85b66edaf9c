// A server connection made the way an administrator makes one (server and port, the
// driver's name as Debian registers it, no character set in the connection) carries
// names outside Latin-1 both ways: the connection sets its own character set.

#include "data/odbcconnection.h"
#include "server/mariadbenv.h"

#include <gtest/gtest.h>

using namespace kita;
using kita::testing::ScratchDatabase;

namespace {

QString tcpConnectionString(const ScratchDatabase &db, const QString &extra = QString())
{
    return QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=") + kita::testing::mariadbPort() +
           QStringLiteral(";UID=kita;PWD=kita-test;DATABASE=") + db.name() + extra;
}

class OdbcCharset : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(*db);
        ASSERT_FALSE(kita::testing::mariadbPort().isEmpty());
        ASSERT_TRUE(c.open(tcpConnectionString(*db, QString::fromLatin1(GetParam()))))
            << c.lastError().toStdString();
    }
    ScratchDatabase *db = &kita::testing::sharedScratch();
    OdbcConnection c;
};

// Without a character set, with a narrower one and with the right one named by the
// connection: the program's own setting holds in each.
INSTANTIATE_TEST_SUITE_P(Connections, OdbcCharset,
                         ::testing::Values("", ";CHARSET=latin1", ";CHARSET=utf8mb4"));

TEST_P(OdbcCharset, NamesOutsideLatin1RoundTripAsBoundValuesAndInResults)
{
    QueryResult cs;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT @@character_set_client, @@character_set_results, "
                                       "@@character_set_connection"),
                        {}, cs));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cs.rows.first().at(i).toString(), QStringLiteral("utf8mb4")) << i;

    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS zahler")));
    ASSERT_TRUE(
        c.exec(QStringLiteral("CREATE TABLE zahler (nr int NOT NULL PRIMARY KEY, name varchar(40) NOT "
                              "NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")))
        << c.lastError().toStdString();
    const QStringList names{QStringLiteral("Ayşe Öztürk"), QStringLiteral("Łukasz Wróbel"),
                            QStringLiteral("Győző Kovács"), QStringLiteral("Petra Müller")};
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO zahler (nr, name) VALUES (?, ?)"), {i + 1, names.at(i)}))
            << names.at(i).toStdString() << ": " << c.lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT name FROM zahler ORDER BY nr"), {}, r));
    ASSERT_EQ(r.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(r.rows.at(i).first().toString(), names.at(i));
    // Found again by the bound name, and stored as the characters it has.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT nr FROM zahler WHERE name = ?"), {names.first()}).toInt(),
              1);
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT char_length(name) FROM zahler WHERE nr = 1")).toInt(), 11);
}

} // namespace

namespace {

// One prepared insert bound again and again, as a business object's cached statement is:
// each text is stored with exactly its characters, whatever the one before it was.
TEST_P(OdbcCharset, APreparedInsertStoresEachNameAsItIsWhateverCameBefore)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS namen")));
    ASSERT_TRUE(
        c.exec(QStringLiteral("CREATE TABLE namen (nr int NOT NULL PRIMARY KEY, name char(30) NOT NULL, "
                              "notiz varchar(60) NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")))
        << c.lastError().toStdString();
    const QStringList names{
        QStringLiteral("Müller-Lüdenscheidt"),  QStringLiteral("Øster"), QStringLiteral("Ayşe"),
        QStringLiteral("Łukasz Wróbel-Kővári"), QStringLiteral("Żak"),   QStringLiteral("Ost")};
    auto st = c.prepare(QStringLiteral("INSERT INTO namen (nr, name, notiz) VALUES (?, ?, ?)"));
    ASSERT_TRUE(st && st->isValid()) << c.lastError().toStdString();
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(st->bindAll({Value(qint64(i + 1)), Value(names.at(i)), Value(names.at(i))}));
        ASSERT_TRUE(st->exec()) << names.at(i).toStdString() << ": " << c.lastError().toStdString();
    }
    QueryResult r;
    ASSERT_TRUE(
        c.query(QStringLiteral("SELECT name, hex(name), notiz, hex(notiz) FROM namen ORDER BY nr"), {}, r));
    ASSERT_EQ(r.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString hex = QString::fromLatin1(names.at(i).toUtf8().toHex().toUpper());
        EXPECT_EQ(r.rows.at(i).at(1).toString(), hex) << names.at(i).toStdString() << " in a char column";
        EXPECT_EQ(r.rows.at(i).at(3).toString(), hex) << names.at(i).toStdString() << " in a varchar column";
        EXPECT_EQ(r.rows.at(i).at(2).toString(), names.at(i));
    }
}

} // namespace
