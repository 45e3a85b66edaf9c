// The readings of the source's values, and the DivaPro migration's settings as the
// administrator enters them: the login kept encrypted, a failed connection reported
// without it.
#include "imports/divapro.h"
#include "imports/forms/divaprorun.h"
#include "portals/connprofile.h"
#include "support/clientfixture.h"
#include "users/xuser.h"
#include "util/scramble.h"

using namespace kita;
using namespace kita::test;

TEST(DivaProValues, SourceValuesAreReadWithTheirPlaceholders)
{
    // 1900-01-01, 2999-12-31 and 2079-06-06 are placeholders for "no date" and must give an
    // invalid date. Text is read in the German as well as the ISO order, and a time behind the
    // date is dropped.
    const struct
    {
        Value v;
        const char *date;
    } dates[] = {{Value(QDate(1900, 1, 1)), ""},
                 {Value(QDate(2999, 12, 31)), ""},
                 {Value(QDate(2079, 6, 6)), ""},
                 {Value(QStringLiteral("03.05.2021 00:00")), "2021-05-03"},
                 {Value(QStringLiteral("2021-05-03")), "2021-05-03"},
                 {Value(), ""}};
    // An invalid QDate turns into an empty string, so the table can state "no date" as "".
    for (const auto &c : dates)
        EXPECT_EQ(divavalue::date(c.v).toString(Qt::ISODate), QString::fromLatin1(c.date))
            << c.v.toString().toStdString();
    EXPECT_EQ(divavalue::email(Value(QStringLiteral("#mailto:anna@web.de"))), QStringLiteral("anna@web.de"));
    // The text is cut at the '#' and trimmed, which leaves the first address.
    EXPECT_EQ(divavalue::email(Value(QStringLiteral(" a@b.de #c@d.de"))), QStringLiteral("a@b.de"));
    for (const Value &yes :
         {Value(true), Value(qint64(1)), Value(QStringLiteral("Ja")), Value(QStringLiteral("1"))})
        EXPECT_TRUE(divavalue::boolean(yes)) << yes.toString().toStdString();
    // Only 1 counts as yes among numbers: 2 is a no, as are a missing value and the word 'nein'.
    for (const Value &no : {Value(), Value(false), Value(qint64(2)), Value(QStringLiteral("nein"))})
        EXPECT_FALSE(divavalue::boolean(no)) << no.toString().toStdString();
    // A whole number held as a double is written without decimals.
    EXPECT_EQ(divavalue::text(Value(12.0)), QStringLiteral("12"));
    // Only the driver is exchanged; server and user stay as entered.
    EXPECT_EQ(
        divaProConnectionString(QStringLiteral("Driver={SQL Server Native Client 11.0};Server=s;UID=u")),
        QStringLiteral("DRIVER={FreeTDS};Server=s;UID=u"));
}

namespace {

class DivaProSettings : public ClientFixture
{
protected:
    DivaProSettings() : ClientFixture(ClientSetup().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The key for the encryption lies in the test's own folder, so no key outside it is used
        // or changed.
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
    }
    void TearDown() override
    {
        // The tests switch on administrator mode in the global user, which must not reach the next
        // test.
        currentUser() = xuser();
        // A prompt nobody announced and an announced one that never came both fail the test.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(DivaProSettings, TheLoginIsStoredEncryptedAndNeverShown)
{
    // Only the administrator sets the migration up or runs it.
    prompter.expectMessage(QStringLiteral("dem Administrator vorbehalten"));
    // Called first without administrator mode: the refusal comes as a message, before any input is
    // asked for.
    EXPECT_FALSE(divaProEinrichten());

    currentUser().ladminmode = true;
    const QString conn = QStringLiteral("DRIVER={Kein Treiber};SERVER=alt;UID=diva;PWD=Geheim-42");
    // The answers are given in the order of the questions, the connection first and then the
    // client ids.
    prompter.expectInput(QStringLiteral("ODBC-Verbindung"), conn)
        .expectInput(QStringLiteral("Mandanten-IDs"), QStringLiteral("11;12"));
    ASSERT_TRUE(divaProEinrichten());
    // Read anew from the stored profile. Field 1 holds the connection string in encrypted form,
    // which only secret(1) turns back; field 2 keeps the ids readable.
    const ConnectionProfile stored = ConnectionProfile::read(QStringLiteral("DIVAPRO"));
    EXPECT_FALSE(stored.value().contains(QStringLiteral("Geheim"))) << stored.value().toStdString();
    EXPECT_TRUE(isEncryptedForm(stored.field(1)));
    EXPECT_EQ(stored.secret(1), conn);
    EXPECT_EQ(stored.field(2), QStringLiteral("11;12"));

    // A connection that cannot be made is reported without its string.
    prompter.expectMessage(QStringLiteral("Verbindung zu SQL-Server kann nicht aufgebaut werden!"));
    // The driver named in the string does not exist, so connecting fails without any server being
    // needed.
    EXPECT_FALSE(importDivaPro());
    // Looks through the texts of the prompts together, so the password may not turn up in the
    // earlier ones either.
    EXPECT_FALSE(prompter.texts().join(u'\n').contains(QStringLiteral("Geheim")));
}
