// The child's rules without widgets: the missing-data message and the changes of
// the admission status that are refused, asked about or accepted.

#include "children/childrules.h"
#include "data/record.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

// Each row gives the old and new status with the admission and leaving dates, then the prompt
// expected and the status returned. Leaving "+" for "A" with admission on 1 September is refused
// with a message, with admission on 1 November it is only asked about, and a change to "V" passes
// without a prompt.
TEST(AdmissionStatus, ChangesAwayFromAdmitted)
{
    // Must stay between 1 September and 1 November 2025, because the rows use these as a past and
    // a future admission.
    const QDate today(2025, 10, 6);
    const struct
    {
        QString from, to;
        QDate aufn, austr;
        int ask; // 0 no prompt, 1 information, 2 question answered no, 3 answered yes
        // The old status after a refusal or a "no", the new one once the change is accepted.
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
        // A new client for each row, so that no expected prompt or answer carries over to the
        // next.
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

namespace kita::test {
namespace {

TEST(AdmissionStatus, RowsOfTheStatusBox)
{
    const auto rows = aufnahmestatusRows(QString(), QString());
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.at(2).second, QStringLiteral("1 Warteliste"));
    EXPECT_EQ(rows.last().second, QStringLiteral("A abgesagt"));
    // The padded text is trimmed and adds a "V" row at index 2, which makes 13 rows and moves the
    // waiting list down by one. The two names split at "|" label entries 1 and 2; entry 3 keeps
    // the plain "Warteliste".
    const auto more =
        aufnahmestatusRows(QStringLiteral(" Vormerkung "), QStringLiteral("Geschwister|Berufstätig"));
    ASSERT_EQ(more.size(), 13);
    EXPECT_EQ(more.at(2), qMakePair(QStringLiteral("V"), QStringLiteral("V Vormerkung")));
    EXPECT_EQ(more.at(3).second, QStringLiteral("1 WL: Geschwister"));
    EXPECT_EQ(more.at(4).second, QStringLiteral("2 WL: Berufstätig"));
    EXPECT_EQ(more.at(5).second, QStringLiteral("3 Warteliste"));
    EXPECT_EQ(substatusRows(QStringLiteral("Kivan")).size(), 7);
    EXPECT_EQ(substatusRows(QStringLiteral("DivaPlaner")).first().second, QStringLiteral("Unter Vorbehalt"));
}

TEST(ChildFields, NameDayAndGenderSuggestion)
{
    const QString format =
        QStringLiteral("Bitte geben Sie den Namenstag im Format 'tt.mm.' an.\nTag und Monat jeweils "
                       "zweistellig einzutragen");
    const QString invalid =
        QStringLiteral("Ungültige Namenstagsangabe!\nBitte korrigieren Sie Ihre Eingabe.");
    const struct
    {
        // An empty message means accepted, "i" a day or month that does not exist, "f" a wrong
        // form. Without a year 29.02. must pass, and so do bare digits such as "2902".
        const char *typed, *message;
    } cases[] = {{"29.02.", ""},  {"31.12.", ""},  {"", ""},      {"30.02.", "i"}, {"31.04.", "i"},
                 {"00.05.", "i"}, {"12.13.", "i"}, {"1.5.", "f"}, {"2902", ""}};
    for (const auto &c : cases) {
        const QString m = QString::fromLatin1(c.message);
        EXPECT_EQ(namenstagMessage(QString::fromLatin1(c.typed)),
                  m.isEmpty() ? QString() : (m == u"i" ? invalid : format))
            << c.typed;
    }
    EXPECT_EQ(namenstagDigits(QStringLiteral("29.02.")), QStringLiteral("2902"));
    // Semicolons enclose every name so that only whole names match: "Maxi" must give "w" although
    // the men's list holds "Max".
    const QString men = QStringLiteral(";Max;Paul;"), women = QStringLiteral(";Anna;Maxi;");
    EXPECT_EQ(suggestGender(QStringLiteral(" Paul "), men, women), QStringLiteral("m"));
    EXPECT_EQ(suggestGender(QStringLiteral("Maxi"), men, women), QStringLiteral("w"));
    EXPECT_EQ(suggestGender(QStringLiteral("paul"), men, women), QString()); // the lists are case-sensitive
}

} // namespace
} // namespace kita::test
