// Autotext entries: keys from the system-wide counter, lookup by abbreviation.

#include "correspondence/autotext.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

// Stores autotext entries through bosysatt in a one-client system database and reads them back
// with autotextFor. add() returns the idnr the row carries after write(), so the test can compare
// the keys of two writes.
class Autotext : public ClientFixture
{
protected:
    Autotext() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}

    qint64 add(const char *id, const char *text)
    {
        bosysatt bo;
        EXPECT_TRUE(bo.init());
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("id"), Value(QString::fromUtf8(id)));
        bo.ds.set(QStringLiteral("text"), Value(QString::fromUtf8(text)));
        EXPECT_TRUE(bo.write()) << db().lastError().toStdString();
        return bo.ds.value(QStringLiteral("idnr")).toInt();
    }
};

TEST_F(Autotext, NewEntriesTakeConsecutiveKeysAndAreFoundByAbbreviation)
{
    const qint64 first = add("mfg", "Mit freundlichen Grüßen");
    const qint64 second = add("eb", "Erziehungsberechtigte");
    EXPECT_GT(first, 0);
    // Only the step of one counts, not the starting value, so no other key may be drawn between
    // the two writes.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(autotextFor(QStringLiteral("mfg")), QStringLiteral("Mit freundlichen Grüßen"));
    EXPECT_EQ(autotextFor(QStringLiteral("xyz")), QString());
}

} // namespace
} // namespace kita::test
