// The staff's attendance sheet worked as a user works it: the lines from the
// employments, the marks a click gives, the counts and the JSON file.

#include "attendancefixture.h"
#include "staff/forms/attendancestaff.h"
#include "staff/forms/frmmitarb.h"
#include "support/widgets.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

class StaffAttendance : public AttendanceFixture
{
protected:
    void SetUp() override
    {
        AttendanceFixture::SetUp();
        exec(
            "INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, aktiv) VALUES "
            "(5, 1, 'Berger', 'Anna', 'Berger, Anna', 1, 1), (6, 1, 'Celik', 'Deniz', 'Celik, Deniz', 1, 1), "
            "(7, 1, 'Alt', 'Otto', 'Alt, Otto', 1, 1)");
        // Anna throughout, Deniz from 10 September, Otto left in August.
        exec("INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, austrdat, mabid) VALUES "
             "(5, 1, '2019-01-01', '', 1), (6, 1, '2025-09-10', '2025-09-20', 2), (7, 1, '2019-01-01', "
             "'2025-08-31', 3)");
        registerStaffForms(formFactory());
    }
    static void click(frmeditmabanwesenheitsliste *f, int line, int day)
    {
        QTableView *v = f->ctgAWH->ctGrid;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->visualRect(v->model()->index(line, day)).center());
    }
};

TEST_F(StaffAttendance, TheSheetFollowsTheEmploymentsAndCountsTheMarks)
{
    QTemporaryDir dir;
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    QString json;
    whenModal([&](QWidget *w) {
        auto *f = w->findChild<frmeditmabanwesenheitsliste *>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Personal - Anwesenheit und Corona-Tests erfassen"));
        f->cboMonat->setFocus();
        QTest::keyClick(f->cboMonat, Qt::Key_Up);
        ASSERT_EQ(f->cboMonat->currentText(), QStringLiteral("September 2025"));
        ASSERT_EQ(f->ndatalines, 1); // Otto has left
        EXPECT_EQ(f->ctgAWH->cell(0, 0), QStringLiteral(" Berger Anna"));
        // The names are headed as staff, not as children.
        EXPECT_EQ(f->ctgAWH->ctGrid->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Mitarbeiter"));
        // The group box offers all groups, not "all children".
        EXPECT_EQ(f->cboGruppe->itemText(0), QStringLiteral("- alle Gruppen -"));
        EXPECT_EQ(f->ctgAWH->cell(1, 9), QString());
        EXPECT_EQ(f->ctgAWH->cell(1, 10), QStringLiteral("+"));
        EXPECT_EQ(f->ctgAWH->cell(1, 22), QString());
        // Clicking a past "+" three times gives "T", "-", "+"; with "T" chosen a "-" becomes "T".
        click(f, 0, 1);
        EXPECT_EQ(f->ctgAWH->cell(0, 1), QStringLiteral("T"));
        click(f, 0, 2);
        click(f, 0, 2);
        EXPECT_EQ(f->ctgAWH->cell(0, 2), QStringLiteral("-"));
        click(f, 0, 3);
        click(f, 0, 3);
        click(f, 0, 3);
        EXPECT_EQ(f->ctgAWH->cell(0, 3), QStringLiteral("+"));
        QTest::mouseClick(f->lblLegend[1], Qt::LeftButton);
        click(f, 0, 2);
        EXPECT_EQ(f->ctgAWH->cell(0, 2), QStringLiteral("T"));
        click(f, 0, 6); // a Saturday stays empty
        EXPECT_EQ(f->ctgAWH->cell(0, 6), QString());
        // 22 working days, two of them tested.
        EXPECT_EQ(f->ctgAWH->cell(0, 31), QStringLiteral("22"));
        EXPECT_EQ(f->ctgAWH->cell(0, 32), QStringLiteral("2"));
        EXPECT_EQ(f->ctgAWH->cell(0, 33), QString());
        EXPECT_EQ(f->ctgAWH->cell(2, 0), QStringLiteral(" Summe anwesend"));
        EXPECT_EQ(f->ctgAWH->cell(2, 10), QStringLiteral("2"));
        EXPECT_EQ(f->ctgAWH->cell(3, 1), QStringLiteral("1"));
        EXPECT_EQ(f->ctgAWH->cellbackground(0, 1), QColor(111, 247, 117));
        EXPECT_TRUE(renderPng(w, QStringLiteral("staff_attendance_staff")));
        prompter.expectMessage(QStringLiteral("anwesenheit.json wurde erstellt!"));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                               f->cmdExport->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(f->cmdExport, &menu);
        json = dir.path() + QStringLiteral("/tmp/anwesenheit.json");
        // The marks are not kept, and the user is told so.
        prompter.expectMessage(QStringLiteral("Die Markierungen werden nicht gespeichert"));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("frmeditmabanwesenheitsliste"), {Value(qint64(0))}).toString(),
        QStringLiteral("1"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    QFile jf(json);
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    const QJsonArray data =
        QJsonDocument::fromJson(jf.readAll()).object().value(QStringLiteral("data")).toArray();
    ASSERT_EQ(data.size(), 4);
    EXPECT_EQ(data[0].toObject().value(QStringLiteral("6")).toString(), QStringLiteral("SA"));
    EXPECT_EQ(data[0].toObject().value(QStringLiteral("getestet")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(data[0].toObject().contains(QStringLiteral("31")));
    EXPECT_EQ(data[2].toObject().value(QStringLiteral("6")).toString(), QString());
    EXPECT_EQ(data[3].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("Summe getestet"));
}

// Absences entered for a staff member stand as absent on their working days, in the coming
// month too; a cancelled absence and an appointment that is no absence leave the days as
// they were.
TEST_F(StaffAttendance, EnteredAbsencesShowAsAbsentAlsoInAComingMonth)
{
    exec("INSERT INTO main.termin (termid, mnr, adrnr, typ, betreff, beginndat, enddat, fehlzeit, storno) "
         "VALUES (1, 1, 5, 'U', 'Urlaub', '2025-11-10', '2025-11-15', 1, 0), "
         "(2, 1, 5, 'U', 'Urlaub', '2025-11-17', '2025-11-17', 1, 1), "
         "(3, 1, 5, 'T', 'Teamsitzung', '2025-11-18', '2025-11-18', 0, 0), "
         "(4, 1, 5, 'K', 'Krank', '2025-09-30', '2025-10-01', 1, 0)");
    QStringList october, november;
    whenModal([&](QWidget *w) {
        auto *f = w->findChild<frmeditmabanwesenheitsliste *>();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->cboMonat->currentText(), QStringLiteral("Oktober 2025"));
        for (int day : {1, 2, 31})
            october << f->ctgAWH->cell(0, day);
        october << f->ctgAWH->cell(0, 34); // "abwesend" after the month's 31 days
        f->cboMonat->setFocus();
        QTest::keyClick(f->cboMonat, Qt::Key_Down);
        EXPECT_EQ(f->cboMonat->currentText(), QStringLiteral("November 2025"));
        for (int day : {7, 10, 14, 15, 17, 18})
            november << f->ctgAWH->cell(0, day);
        november << f->ctgAWH->cell(0, 33); // "abwesend" after 30 days
        clickButton(w, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("frmeditmabanwesenheitsliste"), {Value(qint64(0))});
    EXPECT_EQ(october, (QStringList{"-", "+", ".", "1"}));
    EXPECT_EQ(november, (QStringList{".", "-", "-", "", ".", ".", "5"}));
}

} // namespace
} // namespace kita::test
