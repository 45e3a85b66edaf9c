// The fee documents in the real program, in this process and offscreen: its templates call
// the fee tables and payment paragraphs by name with the client's own texts, its reports
// run the fee lists' actions, and the prompt's command reads fee types from another
// program's configuration file.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "reports/templatefunctions.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/expr.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Starts the program once and does its checks from the main-window callback, while the session and
// the registries of the running program can be used. It looks up the registered names first, then
// evaluates one template function, and last runs the import command on a file it has written and
// reads the result back by SQL. The reached flag is set at the callback's end, so a callback that
// never ran or broke off at an assertion shows after root.run.
TEST(FeeDocumentsInTheProgram, TemplatesReportsAndThePromptReachTheFeeDocuments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        // EXPECT rather than ASSERT in both loops, so that one run reports every missing name.
        for (const char *name :
             {"getBeitragsTabelle", "getExtBeitragsTabelle", "getExtBeitragsTabelleSumme",
              "getBeitragsTabelleHTML", "getKinderBeitraegeOfExtBZ", "getRechnungsBlock",
              "getRechnungsBetraege", "getBZBeitrageTabelle", "getKindRechnungsBlock",
              "getBezirkRechnungsBetraege", "getTabelleBezirksBeitraege", "getKinderTabelleBezirksBeitraege",
              "getZahlungsInfo", "getZahlungsInfoHTML", "isEBEBeitragsMonat"})
            EXPECT_TRUE(templateFunctions().contains(QString::fromLatin1(name))) << name;
        for (const char *name : {"prepareBJCursor", "setBeitragsCursor", "setBeitragsListVars",
                                 "setBeitragsListenSummen", "selectKSTSummen"})
            EXPECT_TRUE(reportActions().contains(QString::fromLatin1(name))) << name;

        // The payment paragraph names the due date in the client's wording, here the default one.
        const ExprResult html = evaluate(QStringLiteral("getZahlungsInfoHTML('L', 'SHORT')"));
        ASSERT_TRUE(html.ok) << html.error.toStdString();
        EXPECT_EQ(
            html.value.toString(),
            QStringLiteral("<p>Die fälligen Gebühren werden per SEPA-Lastschrift von Ihrem Konto abgebucht."
                           "<br />Die Lastschriften werden jeweils zum Fälligkeitstag eingezogen, an einem "
                           "Wochenende oder Feiertag am folgenden Werktag.</p>"));

        // The prompt's command takes the facility's fee types.
        const QString file = dir.path() + QStringLiteral("/beitragsarten.csv");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One fee type with Modus and Ersetzt left empty. The amount has a decimal comma: 99,50 is
        // expected as 9950 cents in the table below.
        f.write(
            "Einrichtung;Modus;Key;Beitragsart;Ersetzt;Betrag\r\nSonne;;GB;Grundbeitrag Sonne;;99,50\r\n");
        // Closing flushes QFile's buffer; without it the command could read an empty file.
        f.close();
        // The call is built as typed text, so the quoting and splitting of the three arguments
        // (file, facility, start date) is tested along with the command.
        const std::optional<CommandCall> call =
            parseCommandCall(QStringLiteral("importBeitragsArten(\"") + file +
                             QStringLiteral("\", \"Sonne\", \"01.09.2025\")"));
        ASSERT_TRUE(call.has_value());
        EXPECT_TRUE(commandRegistry().run(*call));
        EXPECT_TRUE(prompter.texts().join(u'\n').contains(
            QStringLiteral("1 Beitragsarten der Einrichtung 'Sonne' wurden ab dem 01.09.2025 übernommen.")))
            << prompter.texts().join(u'\n').toStdString();
        QueryResult r;
        ASSERT_TRUE(currentSession()->connection().query(
            QStringLiteral(
                "SELECT b.bez, a.gueltigvon, a.betrag FROM main.beitrart b JOIN main.bartbetr a ON "
                "a.bartnr = b.bartnr WHERE b.bez = 'Grundbeitrag Sonne'"),
            {}, r));
        // Exactly one row: a second amount for the fee type would show here, and without a row
        // there would be nothing to read below.
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.value(0, QStringLiteral("gueltigvon")).toDate(), QDate(2025, 9, 1));
        EXPECT_EQ(r.value(0, QStringLiteral("betrag")).toMoney(), Money::fromCents(9950));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Messages are allowed in this test, so the check is for unexpected prompts and not for a
    // script worked through to its end.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The login of this run must not stay with the next test in the process.
    currentUser() = xuser();
}
