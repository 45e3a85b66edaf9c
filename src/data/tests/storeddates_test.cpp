// The stored dates and times are read by hand in their fixed layout; every text,
// the fixed layout, other layouts, damaged and empty values, must read exactly as
// QDate/QDateTime::fromString read it.
#include "data/sqliteconnection.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Checks sqliteStoredDate and sqliteStoredDateTime against two reference readers built on Qt's
// fromString. expectAsReference() sends each text in kTexts through both sides, once in the zone
// of the machine and once in Europe/Berlin. Further tests write values through a SqliteConnection
// and read them back, and watch what opening a connection does to TZ. TZ belongs to the whole
// process, so the tests that change it note the old state first and put it back at the end.
QDate referenceDate(const QString &t)
{
    // Only the first ten characters count: "2025-12-24xyz" is a date, while "2025-1-5" with its
    // eight characters is refused before any parsing.
    if (t.size() < 10)
        return QDate();
    return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime referenceDateTime(const QString &t)
{
    if (t.isEmpty())
        return QDateTime();
    // From 19 characters on, the rest is cut off, so "2025-12-24 10:00:00+01:00" is 10:00 local
    // time and the offset is ignored. A text that fits neither layout, such as
    // "2025-12-24_10:00:00", stays invalid and does not fall back to its date. "2025-12-24 10:00"
    // has 16 characters and becomes midnight of that day.
    if (t.size() >= 19) {
        QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt;
    }
    const QDate d = referenceDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Some texts are longer in UTF-8 than in characters: "2025-12-2ä" has ten characters but eleven
// bytes, and each full-width digit takes three. A reader that works on bytes must not take these
// lengths for the fixed layout.
const QStringList kTexts = {
    // the stored layouts
    QStringLiteral("2025-12-24"), QStringLiteral("2024-02-29"), QStringLiteral("0001-01-01"),
    QStringLiteral("9999-12-31"), QStringLiteral("2025-12-24 10:00:00"),
    QStringLiteral("2025-12-24T10:00:00"), QStringLiteral("2025-12-24 23:59:59"),
    QStringLiteral("2025-12-24 00:00:00.123"), QStringLiteral("2025-12-24 10:00:00+01:00"),
    QStringLiteral("2025-12-24xyz"),
    // empty and damaged values
    QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("          "), QStringLiteral("0"),
    QStringLiteral("0000-00-00"), QStringLiteral("0000-00-00 00:00:00"), QStringLiteral("0000-01-01"),
    QStringLiteral("2023-02-29"), QStringLiteral("2025-13-01"), QStringLiteral("2025-00-10"),
    QStringLiteral("2025-04-31"), QStringLiteral("2025-12-24 24:00:00"),
    QStringLiteral("2025-12-24 23:60:00"), QStringLiteral("2025-12-24 23:59:60"),
    QStringLiteral("2025-12-24 1:00:00x"), QStringLiteral("2025-12-24_10:00:00"),
    QStringLiteral("2025-12-24 10-00-00"), QStringLiteral("2025/12/24"), QStringLiteral("24.12.2025"),
    QStringLiteral("2025-1-5"), QStringLiteral("2025-1-05xx"), QStringLiteral("+025-01-05"),
    QStringLiteral("-025-01-05"), QStringLiteral(" 2025-01-05"), QStringLiteral("2025-01-0a"),
    QStringLiteral("20251224"), QStringLiteral("2025-12-24 10:00"), QStringLiteral("2025-12-24 "),
    QStringLiteral("２０２５-12-24"), QStringLiteral("2025-12-2ä"), QStringLiteral("2025-12-24 10:00:0ä"),
    QStringLiteral("ä025-12-24 10:00:00"),
    // local times around the changes of summer time (Europe/Berlin below)
    QStringLiteral("2025-03-30 02:30:00"), QStringLiteral("2025-03-30T02:00:00"),
    QStringLiteral("2025-03-30 03:00:00"), QStringLiteral("2025-10-26 02:30:00"),
    QStringLiteral("2025-10-26 01:59:59"), QStringLiteral("2025-10-26 03:00:00")};

void expectAsReference()
{
    for (const QString &t : kTexts) {
        // The readers get a pointer and a byte count, so the array has to live until both calls
        // are done.
        const QByteArray u = t.toUtf8();
        const QDate d = sqliteStoredDate(u.constData(), u.size());
        const QDate rd = referenceDate(t);
        EXPECT_EQ(d, rd) << t.toStdString();
        EXPECT_EQ(d.isValid(), rd.isValid()) << t.toStdString();
        const QDateTime dt = sqliteStoredDateTime(u.constData(), u.size());
        const QDateTime rdt = referenceDateTime(t);
        EXPECT_EQ(dt.isValid(), rdt.isValid()) << t.toStdString();
        EXPECT_EQ(dt.isNull(), rdt.isNull()) << t.toStdString();
        EXPECT_EQ(dt.date(), rdt.date()) << t.toStdString();
        EXPECT_EQ(dt.time(), rdt.time()) << t.toStdString();
        // Date and time alone cannot tell the two instants of a repeated hour apart. In Berlin
        // 2025-10-26 02:30 happens at 00:30 and again at 01:30 UTC, and both sides must pick the
        // same one.
        EXPECT_EQ(dt.toMSecsSinceEpoch(), rdt.toMSecsSinceEpoch()) << t.toStdString();
        EXPECT_EQ(dt.timeSpec(), rdt.timeSpec()) << t.toStdString();
    }
}

TEST(StoredDates, EveryTextReadsAsFromStringReadsIt)
{
    expectAsReference();
}

// Local times in the gap and the fold of a change to and from summer time.
TEST(StoredDates, LocalTimesAroundSummerTimeReadAsFromStringReadsThem)
{
    const QByteArray was = qgetenv("TZ");
    // An unset variable and an empty one both read as an empty array, so this flag decides whether
    // TZ is restored or removed.
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take over the changed TZ before any local time is computed.
    tzset();
    // The helper uses EXPECT and no ASSERT, so a mismatch still lets the test go on to restore TZ.
    expectAsReference();
    if (had)
        qputenv("TZ", was);
    else
        qunsetenv("TZ");
    tzset();
}

// What the connection writes for a date and a time reads back unchanged, and is
// the text the layout says.
TEST(StoredDates, WrittenDatesAndTimesKeepTheirLayout)
{
    QTemporaryDir dir;
    SqliteConnection c;
    ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("d.db"))));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (n INTEGER, d DATE, t DATETIME)")));
    // Covers the edges of the four-digit year, years outside it, and the ends of February in leap
    // and common years. QDate has no year 0, so QDate(0, 1, 1) is invalid and is expected to be
    // stored like the empty QDate() of the last row.
    const QList<QPair<QDate, QDateTime>> values = {
        {QDate(2025, 12, 24), QDateTime(QDate(2025, 12, 24), QTime(10, 5, 9, 750))},
        {QDate(1, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
        {QDate(44, 3, 15), QDateTime(QDate(44, 3, 15), QTime(0, 0))},
        {QDate(-44, 3, 15), QDateTime(QDate(12345, 1, 2), QTime(1, 2, 3))},
        {QDate(2000, 2, 29), QDateTime(QDate(2000, 3, 1), QTime(0, 0, 1))},
        {QDate(1900, 2, 28), QDateTime(QDate(1900, 3, 1), QTime(12, 0))},
        {QDate(2100, 3, 1), QDateTime(QDate(2024, 2, 29), QTime(23, 0))},
        {QDate(1600, 12, 31), QDateTime(QDate(1601, 1, 1), QTime(6, 7, 8))},
        {QDate(1, 12, 31), QDateTime(QDate(9999, 1, 1), QTime(0, 0))},
        {QDate(0, 1, 1), QDateTime(QDate(10000, 1, 1), QTime(0, 0))},
        {QDate(), QDateTime()}};
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {i, values[i].first, values[i].second}));
    QueryResult r;
    // The casts return the stored text itself, next to the same columns read as date and time.
    ASSERT_TRUE(
        c.query(QStringLiteral("SELECT d, t, CAST(d AS TEXT), CAST(t AS TEXT) FROM t ORDER BY n"), {}, r));
    ASSERT_EQ(r.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QDate d = values[i].first;
        const QDateTime dt = values[i].second;
        EXPECT_EQ(r.rows[i][2].toString(),
                  d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        EXPECT_EQ(r.rows[i][3].toString(),
                  dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        // Years outside 1 to 9999 do not fit the ten-character layout, so for them the text alone
        // is compared.
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) {
            EXPECT_EQ(r.rows[i][0].toDate(), d);
        }
        if (dt.isValid() && dt.date().year() <= 9999) {
            // The layout ends at whole seconds: 10:05:09.750 is written as 10:05:09 and reads back
            // without its milliseconds.
            EXPECT_EQ(r.rows[i][1].toDateTime(),
                      QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second())));
        }
    }
}

#ifdef Q_OS_UNIX
// Opening a connection with TZ unset names the system's zone file in TZ: every
// local time reads at the instant and offset it had with TZ unset. A TZ that is
// set stays as it is.
TEST(StoredDates, AConnectionKeepsTheSystemZoneOfAnUnsetTz)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "no /etc/localtime";
    const QByteArray was = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    tzset();
    // Instants and offsets are recorded before a connection is opened, since opening one sets TZ
    // and the unset state could no longer be measured.
    QList<QPair<qint64, int>> unset;
    for (const QString &t : kTexts) {
        const QDateTime dt = referenceDateTime(t);
        unset.append({dt.toMSecsSinceEpoch(), dt.isValid() ? dt.offsetFromUtc() : 0});
    }
    QTemporaryDir dir;
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("a.db"))));
    }
    // The setting outlasts the connection, which is already closed here.
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    for (int i = 0; i < kTexts.size(); ++i) {
        const QByteArray u = kTexts[i].toUtf8();
        const QDateTime dt = sqliteStoredDateTime(u.constData(), u.size());
        EXPECT_EQ(dt.toMSecsSinceEpoch(), unset[i].first) << kTexts[i].toStdString();
        EXPECT_EQ(dt.isValid() ? dt.offsetFromUtc() : 0, unset[i].second) << kTexts[i].toStdString();
    }
    qputenv("TZ", "Europe/Berlin");
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("b.db"))));
    }
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    if (had)
        qputenv("TZ", was);
    else
        qunsetenv("TZ");
    tzset();
}
#endif

} // namespace
} // namespace kita::test
