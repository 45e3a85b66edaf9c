// The fee cursor read by column: the cursor's columns matched to the row's, a payer's columns
// under the names the cursor gives them (three of the second and third payer cut to ten
// letters), and a column the cursor or the payer lacks reported to the test that reads it.

#include "data/cursors.h"
#include "data/session.h"
#include "fees/feeexport.h"
#include "fees/tests/feecursor.h"
#include "fees/tests/literalrunfixture.h"
#include "support/failondatafault.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace kita::test {
namespace {

class FeeCursorByColumn : public LiteralRunFixture
{
};

TEST_F(FeeCursorByColumn, APayersColumnIsReadUnderTheNameTheCursorGivesIt)
{
    struct Case
    {
        Payer payer;
        PayerCol col;
        const char *column;
        Value value;
    };
    const Case cases[] = {
        {Payer::Bz, PayerCol::BankName, "bzbankname", Value(QStringLiteral("Sparkasse"))},
        {Payer::Abz, PayerCol::BankName, "abzbanknam", Value(QStringLiteral("VR Bank"))},
        {Payer::Wbz, PayerCol::BankName, "wbzbanknam", Value(QStringLiteral("Postbank"))},
        {Payer::Bz, PayerCol::KontoInh, "bzkontoinh", Value(QStringLiteral("Eva Sonne"))},
        {Payer::Abz, PayerCol::KontoInh, "abzkontoin", Value(QStringLiteral("Jugendwerk Ost"))},
        {Payer::Wbz, PayerCol::KontoInh, "wbzkontoin", Value(QStringLiteral("Oma Sonne"))},
        {Payer::Wbz, PayerCol::Iban, "wbziban", Value(QStringLiteral("DE02750500000000000001"))},
        {Payer::Ja, PayerCol::FadNr, "jafadnr", Value(qint64(8001))},
        {Payer::Ja, PayerCol::Az, "jaaz", Value(QStringLiteral("JA-77"))},
        {Payer::Abz, PayerCol::Summe, "sumabzbetr", Value(eur("7.50"))},
        {Payer::Wbz, PayerCol::PosBetrag, "betragwbz", Value(eur("2.25"))},
        {Payer::Ja, PayerCol::Bm, "bmja", Value(QStringLiteral("S"))},
        {Payer::Bz, PayerCol::Nr, "bznr", Value(qint64(10))},
        {Payer::Abz, PayerCol::ZahlArt, "abzzahlart", Value(QStringLiteral("U"))},
    };
    startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
    Row values{{QStringLiteral("belegnr"), Value(qint64(1))}};
    for (const Case &c : cases)
        values.insert(QString::fromLatin1(c.column), c.value);
    row(values);
    babcursorrows cursor;
    ASSERT_TRUE(cursor.open(FeeCursorName()));
    ASSERT_TRUE(cursor.next());
    BabRow r;
    cursor.read(r);
    for (const Case &c : cases) {
        EXPECT_EQ(r(c.payer, c.col), c.value) << c.column;
        EXPECT_EQ(cursor.value(c.payer, c.col), c.value) << c.column;
    }
}

TEST_F(FeeCursorByColumn, AColumnAPayerDoesNotHaveFailsTheTestThatReadsItAndReadsEmpty)
{
    struct Case
    {
        Payer payer;
        PayerCol col;
    };
    const Case cases[] = {{Payer::Ja, PayerCol::Iban},
                          {Payer::Ja, PayerCol::Name},
                          {Payer::Bz, PayerCol::Anteil},
                          {Payer::Bz, PayerCol::Bm}};
    BabRow r;
    r[BabCol::bziban] = Value(QStringLiteral("DE02750500000000000001"));
    for (const Case &c : cases) {
        EXPECT_FALSE(payerColumn(c.payer, c.col));
        Value v(QStringLiteral("set"));
        const QStringList failures = failuresOf([&] { v = r(c.payer, c.col); });
        ASSERT_EQ(failures.size(), 1) << int(c.payer) << " " << int(c.col);
        EXPECT_TRUE(failures.first().contains(QStringLiteral("kita.data")));
        EXPECT_TRUE(v.isNull());
    }
}

TEST_F(FeeCursorByColumn, ACursorWithoutAColumnOfTheRowIsNotReadAndNamesIt)
{
    makeFeeCursor(db(), QStringLiteral("SELECT 1 AS belegnr"));
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE temp.curbab DROP COLUMN abzbanknam")));
    babcursorrows cursor;
    bool opened = true;
    const QStringList failures = failuresOf([&] { opened = cursor.open(FeeCursorName()); });
    EXPECT_FALSE(opened);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("\"abzbanknam\"")))
        << failures.first().toStdString();
}

TEST_F(FeeCursorByColumn, ACursorColumnTheRowDoesNotKnowIsNamedToTheTest)
{
    makeFeeCursor(db(), QStringLiteral("SELECT 1 AS belegnr"));
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE temp.curbab ADD COLUMN abzbankname TEXT")));
    babcursorrows cursor;
    const QStringList failures = failuresOf([&] { cursor.open(FeeCursorName()); });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("\"abzbankname\"")))
        << failures.first().toStdString();
}

TEST_F(FeeCursorByColumn, ACursorOpenedForSomeColumnsReadsThemAndAnyOtherFailsTheTestAndReadsEmpty)
{
    makeFeeCursor(db(), QStringLiteral("SELECT 7 AS belegnr, 12 AS bartnr, 'Lena' AS kivorname UNION ALL "
                                       "SELECT 8, 13, 'Tom' ORDER BY 1"));
    babcursorrows cursor;
    ASSERT_TRUE(cursor.open(FeeCursorName(), {BabCol::bartnr, BabCol::belegnr}));
    QList<qint64> read;
    while (cursor.next())
        read << cursor.value(BabCol::belegnr).toInt() << cursor.value(BabCol::bartnr).toInt();
    EXPECT_FALSE(cursor.failed());
    EXPECT_EQ(read, (QList<qint64>{7, 12, 8, 13}));
    ASSERT_TRUE(cursor.open(FeeCursorName(), {BabCol::belegnr}));
    ASSERT_TRUE(cursor.next());
    Value v(QStringLiteral("set"));
    const QStringList failures = failuresOf([&] { v = cursor.value(BabCol::kivorname); });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("\"kivorname\""))) << failures.first().toStdString();
    EXPECT_TRUE(v.isNull());
}

TEST_F(FeeCursorByColumn, ACursorOpenedForSomeColumnsIsStillMatchedAsAWhole)
{
    // A column the cursor lacks fails the open and is named, whether it is one of those
    // asked for or not.
    for (const char *lacking : {"bartnr", "abzbanknam"}) {
        makeFeeCursor(db(), QStringLiteral("SELECT 1 AS belegnr"));
        ASSERT_TRUE(
            db().exec(QStringLiteral("ALTER TABLE temp.curbab DROP COLUMN ") + QLatin1String(lacking)));
        babcursorrows cursor;
        bool opened = true;
        const QStringList failures = failuresOf([&] {
            opened = cursor.open(FeeCursorName(), {BabCol::belegnr, BabCol::bartnr});
        });
        EXPECT_FALSE(opened) << lacking;
        ASSERT_EQ(failures.size(), 1) << lacking;
        EXPECT_TRUE(failures.first().contains(u'"' + QLatin1String(lacking) + u'"'))
            << failures.first().toStdString();
    }
}

TEST_F(FeeCursorByColumn, ARowTakingFromTheCursorShowsItsCurrentRowAndACopyKeepsItsOwn)
{
    startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
    row({{QStringLiteral("belegnr"), Value(qint64(1))},
         {QStringLiteral("text"), Value(QStringLiteral("A"))}});
    row({{QStringLiteral("belegnr"), Value(qint64(2))},
         {QStringLiteral("text"), Value(QStringLiteral("B"))}});
    BabRow live, first;
    {
        babcursorrows cursor;
        ASSERT_TRUE(cursor.open(FeeCursorName()));
        cursor.attach(live);
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(live[BabCol::text].toString(), QStringLiteral("A"));
        first = live;
        live[BabCol::extbelegnr] = Value(qint64(500)); // the row's own value, not the cursor's
        EXPECT_EQ(live[BabCol::extbelegnr].toInt(), 500);
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(live[BabCol::belegnr].toInt(), 2);
        EXPECT_EQ(live[BabCol::extbelegnr].toInt(), 0) << "the second row's own";
        cursor.detach();
        EXPECT_FALSE(cursor.next());
    }
    EXPECT_EQ(first[BabCol::belegnr].toInt(), 1);
    EXPECT_EQ(first[BabCol::text].toString(), QStringLiteral("A"));
    // Kept when the cursor is gone.
    EXPECT_EQ(live[BabCol::text].toString(), QStringLiteral("B"));
    EXPECT_FALSE(live.isEmpty());
}

TEST_F(FeeCursorByColumn, AReadingRecordsFieldThatIsNeitherAColumnNorTheRecordsOwnFailsTheTest)
{
    struct Case
    {
        const char *field;
        bool fault;
    };
    const Case cases[] = {
        {"kivorname", false},    // a column of the cursor
        {"b__bzzahlart", false}, // the record's own
        {"kivornme", true},      // a misspelt column
        {"bzbankname_", true},
    };
    const QSet<QString> own{QStringLiteral("b__bzzahlart")};
    for (const Case &c : cases) {
        BabRow r;
        const QString name = QString::fromLatin1(c.field);
        const QStringList failures = failuresOf([&] {
            r.take({{name, Value(QStringLiteral("Lena"))}}, own);
        });
        ASSERT_EQ(failures.size(), c.fault ? 1 : 0) << c.field;
        if (c.fault) {
            EXPECT_TRUE(failures.first().contains(u'"' + name + u'"')) << failures.first().toStdString();
        }
    }
    BabRow r;
    r.take({{QStringLiteral("kivorname"), Value(QStringLiteral("Lena"))},
            {QStringLiteral("b__bzzahlart"), Value(QStringLiteral("L"))}},
           own);
    EXPECT_EQ(r[BabCol::kivorname].toString(), QStringLiteral("Lena"));
    EXPECT_TRUE(r[BabCol::bzzahlart].isNull());
}

// A reader of the fee cursor names its column by BabCol: a row, or the cursor as it steps, is
// not read by a column's place, so that a wrong column does not compile.
template <class R>
concept ReadByPlace = requires(const R &r)
{
    r.at(0);
};
template <class R>
concept SteppedByPlace = requires(const R &r)
{
    r.babvalue(0);
};
static_assert(!ReadByPlace<BabRow>, "a fee cursor row is read by BabCol, not by a column's place");
static_assert(!SteppedByPlace<babcursorrows>, "the fee cursor is read by BabCol, not by a column's place");
static_assert(requires(const BabRow &r) {
    r[BabCol::bzfadnr];
    r(Payer::Abz, PayerCol::Iban);
});

// A column is made only from its name: a number is no column, so that a column read by its
// place (BabCol(57)) does not compile.
static_assert(!std::is_constructible_v<BabCol, int>, "a fee cursor column is named, not numbered");
static_assert(!std::is_convertible_v<int, BabCol>);
static_assert(BabCol::abger.index() == kBabColumnCount - 1 && kBabColumns.back() == BabCol::abger);

// The fee cursor's name is no text: the readers by name do not take it, held in a local, a
// lambda's result or a helper's parameter alike, so that the fee cursor is read only by its
// typed rows.
template <class N>
concept ReadIntoAPlainResult = requires(Connection &c, const N &name, QueryResult &r)
{
    cursor::read(c, name, r);
};
template <class N>
concept SteppedByName = requires(feecursorrows &rows, const N &name)
{
    rows.open(name);
};
static_assert(!ReadIntoAPlainResult<FeeCursorName>, "the fee cursor is not read into a plain result");
static_assert(!SteppedByName<FeeCursorName>, "the fee cursor is not stepped by names");
static_assert(!std::is_convertible_v<FeeCursorName, QString> &&
                  !std::is_constructible_v<QString, FeeCursorName>,
              "the fee cursor's name gives no text a reader by name could take");
static_assert(ReadIntoAPlainResult<QString> && SteppedByName<QString>, "another cursor is read by name");
static_assert(requires(babcursorrows & rows, const FeeCursorName &name) { rows.open(name); });
// Nor does it give its table's text to a statement written outside the cursor's layer
// ("SELECT * FROM " + name.table(), then read by a misspelt name): the cursor is changed there
// by column.
template <class N>
concept GivesItsTable = requires(const N &name)
{
    name.table();
};
static_assert(!GivesItsTable<FeeCursorName>, "the fee cursor's table is named only in its layer");
static_assert(requires(Connection & c, const FeeCursorName &name) {
    name.setOnVoucher(c, qint64(1), {{BabCol::extbelegnr, Value(qint64(1))}});
});

// A voucher's numbers set by column reach every row of that voucher and no other.
TEST_F(FeeCursorByColumn, ColumnsSetOnAVoucherReachItsRowsOnly)
{
    startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
    for (const qint64 belegnr : {1, 1, 2})
        row({{QStringLiteral("belegnr"), Value(belegnr)}, {QStringLiteral("bzfadnr"), Value(qint64(5))}});
    Session *s = currentSession();
    ASSERT_TRUE(s && s->isOpen());
    ASSERT_TRUE(FeeCursorName().setOnVoucher(
        s->connection(), 1, {{BabCol::bzfadnr, Value(qint64(7001))}, {BabCol::bzobjnr, Value(qint64(42))}}));
    babcursorrows cursor;
    ASSERT_TRUE(cursor.open(FeeCursorName(), {BabCol::belegnr, BabCol::bzfadnr, BabCol::bzobjnr}));
    QStringList seen;
    while (cursor.next())
        seen << QStringLiteral("%1:%2/%3")
                    .arg(cursor.value(BabCol::belegnr).toInt())
                    .arg(cursor.value(BabCol::bzfadnr).toInt())
                    .arg(cursor.value(BabCol::bzobjnr).toInt());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1:7001/42"), QStringLiteral("1:7001/42"),
                                 QStringLiteral("2:5/0")}));
}

// The untyped reader refuses the fee cursor under any name: held in a variable or copied, it is
// still the fee cursor, read by its columns only. Another cursor it reads by name.
TEST_F(FeeCursorByColumn, TheUntypedReaderRefusesTheFeeCursorUnderAnyName)
{
    startRun(QDate(2026, 3, 1), QDate(2026, 3, 5));
    row({{QStringLiteral("belegnr"), qint64(1)}, {QStringLiteral("bzfadnr"), qint64(4711)}});
    const QString cur = QStringLiteral("curBAB");
    feecursorrows rows;
    QStringList failures = failuresOf([&] { EXPECT_FALSE(rows.open(cur)); });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("curBAB"))) << failures.first().toStdString();
    exec("CREATE TEMP TABLE curbabkopie AS SELECT * FROM temp.curbab");
    failures = failuresOf([&] { EXPECT_FALSE(rows.open(QStringLiteral("curBABKopie"))); });
    EXPECT_EQ(failures.size(), 1);
    exec("CREATE TEMP TABLE curkst AS SELECT belegnr, bzfadnr FROM temp.curbab");
    ASSERT_TRUE(rows.open(QStringLiteral("curKST")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(rows.column(QStringLiteral("bzfadnr"))).toInt(), 4711);
    babcursorrows typed;
    ASSERT_TRUE(typed.open(run->ccursorname));
    ASSERT_TRUE(typed.next());
    EXPECT_EQ(typed.value(BabCol::bzfadnr).toInt(), 4711);
}

} // namespace
} // namespace kita::test
