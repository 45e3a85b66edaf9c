// The customer-account numbers of the city's accounting: the counter from the range's first
// number and the numbers held, each number with its check digit, stored in the client's
// own counter and never a number passed in.

#include "data/clientschema.h"
#include "data/mandef.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class FadNrCitynt : public ClientFixture
{
protected:
    FadNrCitynt() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setOption(QStringLiteral("fadnrclass"), Value(QStringLiteral("bofadnrcitynt")));
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100000;0"),
                  true);
    }
    void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString(); }
    static void stored(qint64 next)
    {
        setManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), QString::number(next), true);
    }
    static QString storedNext()
    {
        return GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true);
    }
};

TEST_F(FadNrCitynt, TheFirstNumberOfTheRangeWithItsCheckDigit)
{
    auto f = createFadNr();
    ASSERT_TRUE(dynamic_cast<bofadnrcitynt *>(f.get()));
    const qint64 n = f->getsinglefadnr(1);
    EXPECT_EQ(n, getPandaNr(100000, true));
    EXPECT_EQ(n / 10, 100000);
    EXPECT_EQ(storedNext(), QStringLiteral("100001"));
    EXPECT_EQ(f->getsinglefadnr(1), getPandaNr(100001, true));
    EXPECT_EQ(storedNext(), QStringLiteral("100002"));
}

TEST_F(FadNrCitynt, TheCounterPassesTheMainPayersAndAddressesNumbers)
{
    const struct
    {
        qint64 stored, address, mainPayer, secondPayer, next;
    } cases[] = {
        {100005, getPandaNr(100009, true), 0, 0, 100010},
        {100005, 0, getPandaNr(100020, true), 0, 100021},
        {100005, 0, 0, getPandaNr(100900, true), 100005}, // a second payer's number does not count
        {100050, getPandaNr(100009, true), 0, 0, 100050},
    };
    for (const auto &c : cases) {
        exec(QStringLiteral("DELETE FROM main.adressen"));
        exec(QStringLiteral("DELETE FROM main.bbeleg"));
        stored(c.stored);
        exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, extadrnr, mnr) VALUES (1, 'A', %1, 5)")
                 .arg(c.address));
        exec(QStringLiteral(
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bznr, bzfadnr, abznr, abzfadnr, mnr) "
                 "VALUES (2, 'V', 1, 1, %1, 3, %2, 5)")
                 .arg(c.mainPayer)
                 .arg(c.secondPayer));
        bofadnrcitynt f;
        ASSERT_TRUE(f.preparefadnr());
        EXPECT_EQ(f.nnextfadnr, c.next) << c.stored << " " << c.address;
        // Prepared and stored without a number handed out: the counter stays.
        f.storenextfadnr(999999, 5);
        EXPECT_EQ(storedNext(), QString::number(c.stored));
        // A number passed is never stored, the own counter is.
        EXPECT_EQ(f.getnextfadnr(), getPandaNr(c.next, true));
        f.storenextfadnr(999999, 5);
        EXPECT_EQ(storedNext(), QString::number(c.next + 1));
    }
}

} // namespace
} // namespace kita::test
