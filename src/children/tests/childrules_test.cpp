// The child's rules without widgets: the missing-data message and the changes of
// the admission status that are refused, asked about or accepted.

#include "children/childrules.h"
#include "data/record.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

TEST(AdmissionStatus, ChangesAwayFromAdmitted)
{
    const QDate today(2025, 10, 6);
    const struct
    {
        QString from, to;
        QDate aufn, austr;
        int ask; // 0 no prompt, 1 information, 2 question answered no, 3 answered yes
        QString kept;
    } cases[] = {
        {"+", "A", QDate(2025, 9, 1), QDate(), 1, "+"},
        {"+", "A", QDate(2025, 11, 1), QDate(), 3, "A"},
        {"+", "-", QDate(2025, 11, 1), QDate(), 2, "+"},
        {"+", "3", QDate(2025, 9, 1), QDate(), 1, "+"},
        // Admitted and left on the same day: not admitted, the change is asked about.
        {"+", "-", QDate(2025, 9, 1), QDate(2025, 9, 1), 3, "-"},
        // No admission date counts as before today; with a leaving date it is refused.
        {"+", "A", QDate(), QDate(), 3, "A"},
        {"+", "A", QDate(), QDate(2025, 9, 30), 1, "+"},
        {"+", "V", QDate(2025, 9, 1), QDate(), 0, "V"},
        {"A", "+", QDate(2025, 9, 1), QDate(), 0, "+"},
    };
    for (const auto &c : cases) {
        TestClient client(ClientSetup().today(today).unopened());
        if (c.ask == 1)
            client.prompter.expectMessage(QStringLiteral("Ein bereits aufgenommenes Kind"));
        else if (c.ask >= 2)
            client.prompter.expectQuestion(QStringLiteral("Sind Sie sicher"), c.ask == 3);
        EXPECT_EQ(validateAufnahmestatus(c.from, c.to, c.aufn, c.austr), c.kept) << c.to.toStdString();
        EXPECT_TRUE(client.prompter.satisfied())
            << c.to.toStdString() << " " << client.prompter.unexpected().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace kita::test
