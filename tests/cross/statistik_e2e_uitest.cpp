// The yearly statistics through the composed program on a local installation: the
// statistics office's directory loaded from its workbook as the administrator loads it,
// the facility of the statistics tests seeded into the first client, and the assistant
// opened from "Extras › Statistik der Kinder- und Jugendhilfe" as a user works it, up to
// the statistics file, which equals the golden file written from the record layouts.

#include "admin/forms/statdirectoryimport.h"
#include "analysis/tests/statfixture.h"
#include "data/odbc.h"
#include "facility_month.h"
#include "program/forms/programroot.h"
#include "program/tests/support/atmainwindow.h"
#include "program/tests/support/loggedin.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "users/xuser.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace kita::test {
namespace {

// The directory's workbook: municipality part, facility number, name lines, a note, street,
// postcode and town.
bool writeDirectory(const QString &file)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Einrichtungen");
    const char *head[] = {"Gemeinde", "Einrichtung", "Name", "Name 2", "Name 3",
                          "Zusatz",   "Strasse",     "PLZ",  "Ort",    "Tel"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), head[c], nullptr);
    worksheet_write_number(ws, 1, 0, 185111, nullptr);
    worksheet_write_number(ws, 1, 1, 4711, nullptr);
    worksheet_write_string(ws, 1, 2, "Kita Regenbogen", nullptr);
    worksheet_write_string(ws, 1, 7, "Gartenweg 3", nullptr);
    worksheet_write_string(ws, 1, 8, "85001", nullptr);
    worksheet_write_string(ws, 1, 9, "Sonnental", nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

void statistics(ScriptedPrompter &prompter, const QString &folder)
{
    // The facility in the first client, the directory in the definitions.
    StatSeed seed(currentSession()->connection());
    seed.build();
    seed.clientRecord(tableRef(QStringLiteral("sysman")));
    const QString book = folder + QStringLiteral("/einrichtungen.xlsx");
    ASSERT_TRUE(writeDirectory(book));
    prompter.expectOpenFile(book);
    prompter.expectMessage(QStringLiteral("1 Einrichtungen importiert"));
    ASSERT_TRUE(importStatAdressenXLS());

    month::chooseMenu(QStringLiteral("extras"), QStringLiteral("Statistik der Kinder- und Jugendhilfe"));
    QWidget *ass = month::openForm(QStringLiteral("assStatistikLA"));
    ASSERT_NE(ass, nullptr);
    typeInto(ass, QStringLiteral("txtStichtag"), QStringLiteral("01.03.2026"));
    const QString shown = control<QPlainTextEdit>(ass, QStringLiteral("edtEinrInfo"))->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Kita Regenbogen"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Gartenweg 3\n85001 Sonnental"))) << shown.toStdString();
    clickButton(ass, QStringLiteral("cmdWeiter"));
    typeInto(ass, QStringLiteral("txtSchliesstage"), QStringLiteral("13"));
    clickButton(ass, QStringLiteral("cmdWeiter"));
    const QString protocol = control<QTextBrowser>(ass, QStringLiteral("htmProtokoll"))->toPlainText();
    ASSERT_TRUE(button(ass, QStringLiteral("cmdWeiter"))->isEnabled()) << protocol.toStdString();
    for (const char *t :
         {"Kind: Kind10 A", "Kind: Kind15 A", "Kind: Kind16 A", "Kind: Kind17 A", "Kind: Kind21 A",
          "Kind: Kind22 A", "Kind: Kind23 A", "Davon haben 26 Kinder gültige Statistikangaben.",
          "Es wurden 7 Personen im Bereich pädagogisches- und Verwaltungspersonal ermittelt."})
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(t))) << t;
    clickButton(ass, QStringLiteral("cmdWeiter"));
    const QString out = folder + QStringLiteral("/statistik");
    ASSERT_TRUE(QDir().mkpath(out));
    typeInto(control<QWidget>(ass, QStringLiteral("txtPathName")), out);
    clickButton(ass, QStringLiteral("cmdWeiter"));
    QFile file(out + QStringLiteral("/DIDI.004711.2026.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/golden/statistik_facility.csv"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), golden.readAll());

    // The control protocol in the preview, then the closing page.
    int printed = 0;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed += int(doc.pages.size());
    };
    control<QAbstractButton>(ass, QStringLiteral("optVorschau"))->click();
    clickButton(ass, QStringLiteral("cmdWeiter"));
    reportsHooks().preview = preview;
    EXPECT_GE(printed, 2);
    EXPECT_EQ(control<QLabel>(ass, QStringLiteral("lblDateiname"))->text(),
              QStringLiteral("DIDI.004711.2026.csv"));
    clickButton(ass, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(month::openForm(QStringLiteral("assStatistikLA")), nullptr);
}

TEST(StatistikE2E, TheAssistantFromTheMenuWritesTheFacilitysStatisticsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    QApplication::setKeyboardInputInterval(0);
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        statistics(prompter, dir.path());
        reached = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
} // namespace kita::test
