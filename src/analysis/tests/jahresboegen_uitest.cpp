// The yearly workbooks as the user asks for them: the year typed, the budget plan
// chosen, OK; and the survey sheet printed.
#include "analysis/forms/jahresboegenform.h"
#include "analysis/tests/yearformsfixture.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

namespace kita::test {
namespace {

TEST_F(YearForms, DialogWritesTheChosenWorkbookOfTheTypedYear)
{
    frmjahresboegen f;
    ASSERT_TRUE(f.Init());
    // Without a facility record the user is told, and nothing is written.
    prompter.expectMessage("keine Einrichtungsdaten");
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty());

    facility(QStringLiteral("123456789112"));
    person(7, QStringLiteral("Amann"));
    sql(QStringLiteral("UPDATE main.personal SET austrdat = '' WHERE persnr = 7"));
    sql(QStringLiteral("INSERT INTO main.persma (idnr, persnr, jahr, monat, arbzeit, bpk, mnr) "
                       "VALUES (1, 7, 2023, 5, ?, ?, 1)"),
        {Value(Money::fromWhole(20)), Value(Money::fromWhole(1500))});
    f.spnJahr->selectAll();
    QTest::keyClicks(f.spnJahr, QStringLiteral("2023"));
    QTest::mouseClick(f.optHaushaltsplan, Qt::LeftButton);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    const QString file = dir.path() + QStringLiteral("/docs/Haushaltsplaene/haushaltsplan2023_4711.xlsx");
    ASSERT_EQ(shown, QStringList{file});
    const XlsxSheet staff = readXlsxSheet(file, QStringLiteral("Blatt3"));
    EXPECT_EQ(staff.cell(7, 2), QStringLiteral("Amann Eva"));
    EXPECT_EQ(staff.cell(7, 10), QStringLiteral("1500"));
    EXPECT_EQ(readXlsxSheet(file, QStringLiteral("Blatt1")).cell(7, 3), QStringLiteral("30. April 2023"));

    QTest::mouseClick(f.optErhebungsbogen, Qt::LeftButton);
    QTest::mouseClick(f.chkDrucken, Qt::LeftButton);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().endsWith(QStringLiteral("erhebungsbogen_2023_4711.xlsx")));
    EXPECT_FALSE(QFile::exists(printed.first()));
    EXPECT_EQ(shown.size(), 1);

    // The analysis workbook of the Didi year, into the documents folder's "analysen"; it names
    // the facility kind of the client record.
    ASSERT_TRUE(createUserTables(db()));
    sql(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrart) VALUES (1, 'K01', 'G')"));
    QDir().mkpath(dir.path() + QStringLiteral("/docs/analysen"));
    QTest::mouseClick(f.optAnalyse, Qt::LeftButton);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().startsWith(dir.path() + QStringLiteral("/docs/analysen/analyse_4711_")));
    EXPECT_EQ(readXlsxSheet(shown.last(), QStringLiteral("Analyse")).cell(3, 1),
              QStringLiteral("Analyse für das Wirtschaftsjahr vom 01.09.2023 bis 31.08.2024"));
}

// A facility record that cannot be read is no facility without one: nothing is written, and
// the reader's box is the only word of it.
TEST_F(YearForms, AFacilityRecordThatCannotBeReadIsNotSaidToBeMissing)
{
    frmjahresboegen f;
    ASSERT_TRUE(f.Init());
    facility(QStringLiteral("123456789112"));
    sql(QStringLiteral("ALTER TABLE main.einricht RENAME TO einricht_weg"));
    const qsizetype before = prompter.messages().size();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    sql(QStringLiteral("ALTER TABLE main.einricht_weg RENAME TO einricht"));
}

TEST_F(YearForms, AnalysisWorkbookNeedsTheAmountsRight)
{
    xuser &u = currentUser();
    const QString kept = u.cperms;
    u.cperms = QStringLiteral("analyse:1");
    frmjahresboegen hidden;
    EXPECT_FALSE(hidden.optAnalyse->isEnabled());
    u.cperms = kept;
    frmjahresboegen shownToo;
    EXPECT_TRUE(shownToo.optAnalyse->isEnabled());
}

} // namespace
} // namespace kita::test
