// The customer-account numbers of the city's accounting: the counter from the first number of
// the range agreed with the town's cash office and the numbers held, each number with its
// check digit, stored in the client group's counter and never a number passed in. The
// client's own debtor range and counter are not this procedure's.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/mandef.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"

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
        group.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.setIni(IniScope::Group, &group);
        pk("PKNrFirst", 100000);
        pk("PKNrLast", 100003); // bounds nothing
        // The client's debtor range and counter of the other procedures, far from the PK range.
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500000;599999"),
                  true);
        setManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), QStringLiteral("500100"), true);
    }
    void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString(); }
    void pk(const char *key, qint64 n)
    {
        ASSERT_TRUE(
            iniSet(group, QStringLiteral("Beitrag"), QString::fromLatin1(key), Value(QString::number(n))));
    }
    void stored(qint64 next) { pk("PKNrNext", next); }
    QString storedNext() const
    {
        return iniGet(group, QStringLiteral("Beitrag"), QStringLiteral("PKNrNext"));
    }
    xprofile group{QStringLiteral("groupini")};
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
    // Past the range's last number the numbers go on; the client's own counter is untouched.
    for (qint64 n = 100002; n <= 100004; ++n)
        EXPECT_EQ(f->getsinglefadnr(1), getPandaNr(n, true));
    EXPECT_EQ(storedNext(), QStringLiteral("100005"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("500100"));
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

// The numbers held by the main payers or the addresses unread: none is handed out, for
// one held there would be handed out again; the counter stays and the reader told why.
TEST_F(FadNrCitynt, WithTheNumbersHeldUnreadNoNumberIsHandedOut)
{
    stored(100005);
    for (const char *table : {"bbeleg", "adressen"}) {
        SCOPED_TRACE(table);
        exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %1_weg").arg(QString::fromLatin1(table)));
        const qsizetype shown = prompter.messages().size();
        bofadnrcitynt f;
        EXPECT_FALSE(f.preparefadnr());
        const QStringList told = prompter.messages().mid(shown);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.first().toStdString();
        exec(QStringLiteral("ALTER TABLE main.%1_weg RENAME TO %1").arg(QString::fromLatin1(table)));
        EXPECT_EQ(storedNext(), QStringLiteral("100005"));
    }
}

} // namespace
} // namespace kita::test
