// A new user's road through the real program on a local installation: the first start,
// the second start with the child and the group opened, changed and saved, every entry of
// the program tried in turn, and the administrator's menu and prompt.

#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "walk.h"
#include "walk_letters.h"
#include "walk_localrows.h"
#include "walk_mail.h"
#include "walk_yearend.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace kita;
using namespace kita::test;
using namespace kita::test::walk;

namespace {

TEST(ProgramWalk, ANewUsersRoadOnALocalInstallation)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());

    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.secondStart();
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.monthStart();
    mailToTheFixture(home);
    journey.letterStart(guardianAddresses(), pdfMails);
    std::cout << journey.walker.trace.join(u'\n').toStdString() << std::endl;
    journey.walker.compare(QStringLiteral(KITA_TEST_DATA "/walk_notavailable.txt"));
}

// The year-end of a new installation: after the first start the administrator writes the
// central evaluation as a workbook and as a CSV file; neither needs a template or a folder
// made by hand.
TEST(ProgramWalk, TheCentralEvaluationOfANewInstallationInBothFormats)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());
    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QStringList files;
    expectTheAdministratorsRegion(journey.prompter);
    journey.prompter.expectChoice(kBankDirectoryOffer, QStringLiteral("S"));
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword,
                     [&] { yearend::centralEvaluation(journey.walker, journey.prompter, files); });
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.at(0).endsWith(QStringLiteral(".xlsx"))) << files.at(0).toStdString();
    EXPECT_TRUE(files.at(1).endsWith(QStringLiteral(".csv"))) << files.at(1).toStdString();
    const XlsxSheet sheet =
        readXlsxSheet(QDir::fromNativeSeparators(files.at(0)), QStringLiteral("Tabelle1"));
    EXPECT_TRUE(sheet.cell(2, 1).startsWith(QStringLiteral("Stichtag: "))) << sheet.cell(2, 1).toStdString();
    QStringList rows;
    for (int r = 1; r <= 6; ++r)
        rows << sheet.row(r);
    EXPECT_TRUE(rows.join(u'\n').contains(QStringLiteral("Kindergarten Sonnenschein")))
        << rows.join(u'\n').toStdString();
    QFile csv(QDir::fromNativeSeparators(files.at(1)));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << files.at(1).toStdString();
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(";Kindergarten Sonnenschein;"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
}

// The guardians' serial letter mailed from the list as found (a search without criteria,
// the report chosen on the selection's page "Briefe"), as the facility's user and as the
// system administrator.
TEST(ProgramWalk, TheGuardiansListAsFoundGetsTheSerialLetterByMail)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());
    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    letters::eachUserMailsTheListAsFound(home, journey);
}

// The fee notice of a new installation: after the user's month the fee-collection
// assistant offers on page 6 the notice the installation ships, and it prints the payer,
// the child and the month's fee.
TEST(ProgramWalk, ANewInstallationPrintsTheShippedFeeNotice)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());
    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.monthStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QString text;
    yearend::startAs(home, journey, QStringLiteral("anna"), kPassword,
                     [&] { text = yearend::feeNotice(journey.prompter, dir.path()); });
    EXPECT_TRUE(text.contains(QStringLiteral("Kita Sonnenschein")) ||
                text.contains(QStringLiteral("Kindergarten Sonnenschein")))
        << text.toStdString();
    // The payer, the child, the month's positions and what is paid, how and to whom.
    for (const char *want : {"Beitragsbescheid", "Beitragszahler: Kranz Ayşe", "Kind: Sonnenschein Lea",
                             "Beitragsmonat: 11/2025", "Fällig am: 17.11.2025", "150,00 €", "-100,00 €",
                             "50,00 €", "SEPA-Lastschrift", "Gläubiger-Identifikationsnummer",
                             "Bankverbindung der Einrichtung: Commerzbank"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want), Qt::CaseInsensitive)) << want << "\n"
                                                                                 << text.toStdString();
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
}

// The yearly statistics of a new installation once it has children and staff: the
// administrator's assistant names the operator's codes and writes the file with the
// facility's record, a line per child and per person; the closing days the administrator
// gave stand at the next start of the program.
TEST(ProgramWalk, TheStatisticsFileOfANewInstallation)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());
    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QString text;
    QStringList codes;
    expectTheAdministratorsRegion(journey.prompter);
    journey.prompter.expectChoice(kBankDirectoryOffer, QStringLiteral("S"));
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword, [&] {
        text = yearend::statisticsFile(journey.prompter, dir.path(), codes, QStringLiteral("25"));
    });
    yearend::expectTheFacilitysFile(codes, text, QStringLiteral("25"));
    // The next start of the program shows the closing days the user gave.
    QString shown;
    expectTheAdministratorsRegion(journey.prompter);
    journey.prompter.expectChoice(kBankDirectoryOffer, QStringLiteral("S"));
    yearend::startAs(home, journey, QStringLiteral("SYSADMIN"), kAdminPassword,
                     [&] { shown = yearend::closingDaysShown(journey.prompter); });
    EXPECT_EQ(shown, QStringLiteral("25"));
}

// The month's screens on a fresh installation: two children through every step of the
// intake assistant, the second by "Ein weiteres Kind aufnehmen", admitted and debited in
// the month's SEPA file without their agreements touched afterwards; a closed inner form
// hands the front back to its list, and the next start shows the main window inside the
// screen.
TEST(ProgramWalk, TheMonthsScreensAsAFacilitysUserMeetsThem)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());

    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The administrator reads the bank directory the mother's account is checked against.
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.screensStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.billTheTwoChildren();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.mainWindowInsideTheScreen();
}

} // namespace
