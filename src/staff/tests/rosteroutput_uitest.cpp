// The duty roster worked as a user works it, its further edits and its output: cut and
// paste, holidays and absences, groups, rights, kinds beyond the buttons, the close box,
// grouped copies, templates, the print, the spreadsheet and the duty-time overview.

#include "app/xprofile.h"
#include "rosterfixture.h"
#include "support/initestaccess.h"

namespace kita::test {
namespace {
// A duty cut with Ctrl+X and pasted through the menu into another line pushes that line's
// duties aside; Ctrl+C without a chosen duty empties the clipboard, so the menu no longer
// offers to paste; every right click on the empty schedule shows its menu; Friday's
// line has no next day to copy to.
TEST_F(Roster, ACutDutyIsPastedIntoAnotherLineAndFridayCopiesNothing)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 16 * 60);
    draw(f, 2, 8 * 60, 12 * 60);
    const auto clickList = [&](int row) {
        QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(row) + 4));
    };
    const auto rightClickEmpty = [&] {
        QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, at(f, 4, 18 * 60));
        QApplication::processEvents();
    };
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, s->barRect(1, 1).center());
    QTest::keyClick(s, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(bars(f, 1), QString());
    EXPECT_EQ(f->editor.cclipboarddienst, QStringLiteral("07:00|16:00|BZ|0|0"));
    clickList(2);
    prompter.expectMenu(QStringLiteral("Dienst einfügen"), QStringLiteral("Dienst einfügen"));
    rightClickEmpty();
    EXPECT_EQ(bars(f, 2), QStringLiteral("07:00|16:00|BZ|0|0"));
    EXPECT_EQ(f->week.oDM->oDC.getmabarbeitsstunden(1), 0);
    EXPECT_EQ(f->week.oDM->oDC.getmabarbeitsstunden(2), 9 * 60);

    clickList(1);
    QTest::keyClick(s, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f->editor.cclipboarddienst, QString());
    prompter.expectMenu(QStringLiteral("Dienst hinzufügen"), QString());
    rightClickEmpty();
    ASSERT_EQ(prompter.prompts().last().kind, ScriptedPrompter::Kind::Menu);
    EXPECT_EQ(prompter.prompts().last().text, QStringLiteral("Dienst hinzufügen"));

    // The week overview: Arnold's Friday, then Berg's head line and Monday.
    clickHeader(f, 0);
    ASSERT_EQ(f->linekey(6).weekday, 5);
    ASSERT_TRUE(s->row(7)->headline);
    draw(f, 6, 8 * 60, 9 * 60);
    prompter.expectMenu(QStringLiteral("Dienste der Zeile auf Folgetag kopieren"),
                        QStringLiteral("Dienste der Zeile auf Folgetag kopieren"));
    QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, s->barRect(6, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(s->barCount(7), 0);
    EXPECT_EQ(bars(f, 8), QStringLiteral("07:00|16:00|BZ|0|0"));
    EXPECT_EQ(bars(f, 6), QStringLiteral("08:00|09:00|BZ|0|0"));
}

// The week of Whit Monday: the holiday is named on its line and coloured; a staff member
// leaving on Wednesday has lines up to Wednesday only; an absent member's duty is red,
// named by the absence kind, or by "Fehltag" for a user without the right F, and does
// not count as staff on duty; an absence entered meanwhile shows at the next view.
TEST_F(Roster, AHolidayWeekNamesTheHolidayAndShowsLeavingAndAbsentStaff)
{
    bodienstarten standard;
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.mitarb SET austrdat = '2024-05-22' WHERE adrnr = 3")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, typ, fehlzeit, beginndat, "
                                         "enddat) VALUES (1, 5, 'K', 1, '2024-05-21', '2024-05-21')")));
    const auto openWeek = [&](bool asked) {
        frmdienstplan *f = openRoster();
        if (asked)
            prompter.expectQuestion(
                QStringLiteral(
                    "Möchten Sie für diesen Zeitraum einen Dienstplan anhand der Personalanstellungen"),
                true);
        typeInto(f->txtStichtag, QStringLiteral("20.05.2024"));
        clickButton(f, QStringLiteral("cmdAktualisieren"));
        EXPECT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom 20.05.2024 bis 24.05.2024"));
        return f;
    };
    // The line of a staff member, by address number, on a weekday.
    const auto rowOf = [](frmdienstplan *f, int adrnr, int weekday) {
        for (int r = 1; r <= f->ctsDienstplan->rowCount(); ++r)
            if (f->linekey(r).index > 0 && f->week.oDM->getmabadrnr(f->linekey(r).index) == adrnr &&
                f->linekey(r).weekday == weekday)
                return r;
        return 0;
    };
    const auto weekdaysOf = [](frmdienstplan *f, int adrnr) {
        QList<int> days;
        for (int r = 1; r <= f->ctsDienstplan->rowCount(); ++r)
            if (f->linekey(r).index > 0 && f->week.oDM->getmabadrnr(f->linekey(r).index) == adrnr)
                days << f->linekey(r).weekday;
        return days;
    };
    frmdienstplan *f = openWeek(true);
    ASSERT_NE(f, nullptr);
    RosterSchedule *s = f->ctsDienstplan;
    EXPECT_EQ(s->cellText(2, 2), QStringLiteral("Pfingstmontag"));
    EXPECT_EQ(s->cellColor(2, 2), QColor(236, 148, 136));
    EXPECT_EQ(s->cellText(3, 2), QStringLiteral("Dienstag"));
    EXPECT_EQ(s->cellColor(3, 2), QColor(Qt::white));
    EXPECT_EQ(weekdaysOf(f, 3), (QList<int>{1, 2, 3}));
    const int ernst = rowOf(f, 5, 2);
    ASSERT_GT(ernst, 0);
    // A day without duties still names the absence.
    EXPECT_EQ(s->cellText(ernst, 7), QStringLiteral("Krank"));
    draw(f, ernst, 8 * 60, 10 * 60);

    clickHeader(f, 2);
    int row = rowOf(f, 5, 2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(s->bar(row, 1)->color, QColor(255, 0, 0));
    EXPECT_EQ(s->bar(row, 1)->text, QStringLiteral("BZ - Krank"));
    EXPECT_EQ(s->cellText(row, 7), QStringLiteral("Krank"));
    EXPECT_EQ(f->coverage->index(8, f->coverage->columnof(CoverCol::HalfHour, 5)).data().toString(),
              QStringLiteral("0")); // 08:00: nobody on duty
    clickHeader(f, 3);
    EXPECT_EQ(weekdaysOf(f, 3), QList<int>{3});
    // An absence entered while the roster is open shows when the day is shown next.
    row = rowOf(f, 5, 3);
    ASSERT_GT(row, 0);
    draw(f, row, 8 * 60, 10 * 60);
    EXPECT_EQ(s->cellText(row, 7), QString());
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, typ, fehlzeit, beginndat, "
                                         "enddat) VALUES (2, 5, 'K', 1, '2024-05-22', '2024-05-22')")));
    clickHeader(f, 2);
    clickHeader(f, 3);
    row = rowOf(f, 5, 3);
    ASSERT_GT(row, 0);
    EXPECT_EQ(s->cellText(row, 7), QStringLiteral("Krank"));
    clickHeader(f, 4);
    EXPECT_EQ(weekdaysOf(f, 3), QList<int>());
    clickButton(f, QStringLiteral("cmdSchliessen"));

    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'F'; };
    f = openWeek(false);
    uiHooks().rightsResolver = {};
    clickHeader(f, 2);
    row = rowOf(f, 5, 2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(f->ctsDienstplan->bar(row, 1)->text, QStringLiteral("BZ - Fehltag"));
    EXPECT_EQ(f->ctsDienstplan->cellText(row, 7), QStringLiteral("Fehltag"));
}

// The group box lists the groups by kind and name; choosing a group clears the staff
// member chosen. Under a group, a duty of another group on a shown line is grey and counts
// in the line's hours, but not in the week's sums or the staff on duty.
TEST_F(Roster, AGroupChosenGreysTheDutiesOfOtherGroupsAndClearsTheStaffMember)
{
    bodienstarten standard;
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (3, 'Ameisen', 'A')")));
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    QStringList listed;
    for (int i = 0; i < f->cboGruppe->count(); ++i)
        listed << f->cboGruppe->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("- alle Gruppen -"), QString(), QStringLiteral("Käfer"),
                                   QStringLiteral("Mäuse"), QString(), QStringLiteral("Ameisen")}));
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 12 * 60);
    draw(f, 1, 13 * 60, 15 * 60);
    for (int bar : {1, 2}) {
        whenModal([&](QWidget *dlg) {
            auto *group = control<QComboBox>(dlg, QStringLiteral("cboGruppe"));
            group->setFocus();
            QTest::keyClicks(group, bar == 1 ? QStringLiteral("M") : QStringLiteral("K"));
            clickButton(dlg, QStringLiteral("Übernehmen"));
        });
        QTest::mouseDClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, s->barRect(1, bar).center());
        QApplication::processEvents();
    }
    ASSERT_EQ(bars(f, 1), QStringLiteral("07:00|12:00|BZ|1|2#13:00|15:00|BZ|1|1"));

    chooseByKeys(f->cboMitarbeiter, QStringLiteral("B"), After::Stay);
    EXPECT_EQ(f->nmabnr, 2);
    chooseByKeys(f->cboGruppe, QStringLiteral("M"), After::Stay);
    EXPECT_EQ(f->ngrunr, 2);
    EXPECT_EQ(f->nmabnr, 0);
    EXPECT_EQ(f->cboMitarbeiter->currentIndex(), 0);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Mäuse"));
    EXPECT_EQ(f->linekey(2).index, 1);
    EXPECT_NE(s->bar(2, 1)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->bar(2, 2)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->cellText(2, 3), QStringLiteral("7,00"));
    EXPECT_EQ(f->week.oDM->oDC.getmabarbeitsstunden(1), 5 * 60);
    EXPECT_EQ(f->coverage->index(8, f->coverage->columnof(CoverCol::HalfHour, 3)).data().toString(),
              QStringLiteral("1")); // 07:00
    EXPECT_EQ(f->coverage->index(8, f->coverage->columnof(CoverCol::HalfHour, 15)).data().toString(),
              QStringLiteral("0")); // 13:00
}

// Without the right to edit, the roster takes no drawn bar, no insert and no paste, and
// closing asks nothing and stores nothing.
TEST_F(Roster, WithoutTheRightToEditTheRosterTakesNoChange)
{
    bodienstarten standard;
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'e'; };
    const auto restore = qScopeGuard([] { uiHooks().rightsResolver = {}; });
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 8 * 60, 12 * 60);
    EXPECT_EQ(s->barCount(1), 0);
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(1) + 4));
    EXPECT_FALSE(button(f, QStringLiteral("cmdEinfuegen"))->isEnabled());
    EXPECT_FALSE(button(f, QStringLiteral("cmdVorlageEinfuegen"))->isEnabled());
    prompter.expectMenu(QStringLiteral("Dienst hinzufügen"), QStringLiteral("Dienst hinzufügen"));
    QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, at(f, 1, 15 * 60));
    QApplication::processEvents();
    f->editor.cclipboarddienst = QStringLiteral("08:00|12:00|BZ|0|0");
    QTest::keyClick(s, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s->barCount(1), 0);
    EXPECT_TRUE(f->queryUnload());
    clickButton(f, QStringLiteral("cmdSchliessen"));
    EXPECT_EQ(stored(), QStringList());
}

// With more kinds than the panel has buttons, its last button "Weitere..." gives drawn
// duties the code "**", which matches no kind: drawn white, summed as a duty without a
// kind, not counted as direct work.
TEST_F(Roster, TheButtonForFurtherKindsDrawsDutiesWithoutAKind)
{
    bodienstarten standard;
    for (int i = 1; i <= 6; ++i) {
        bodiensta bo;
        ASSERT_TRUE(bo.adddienstart(QStringLiteral("Z") + QString::number(i),
                                    QStringLiteral("Zusatz ") + QString::number(i), QStringLiteral("AK"),
                                    255));
    }
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    ASSERT_GE(f->cntDienstArtPanel->aButtons.size(), 15);
    cntdienstart *further = f->cntDienstArtPanel->aButtons.at(14);
    EXPECT_EQ(further->cid, QStringLiteral("**"));
    QTest::mouseClick(further, Qt::LeftButton);
    EXPECT_EQ(f->cntDienstArtPanel->getactivedienstartid(), QStringLiteral("**"));
    draw(f, 1, 8 * 60, 10 * 60);
    RosterSchedule *s = f->ctsDienstplan;
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|10:00|**|0|0"));
    EXPECT_EQ(s->bar(1, 1)->color, QColor(Qt::white));
    EXPECT_EQ(s->cellText(1, 3), QStringLiteral("2,00"));
    EXPECT_EQ(s->cellText(1, 4), QString());
    EXPECT_EQ(f->coverage->index(8, f->coverage->columnof(CoverCol::HalfHour, 5)).data().toString(),
              QStringLiteral("0")); // 08:00
}

TEST_F(Roster, TheCloseBoxAsksOnlyAfterAnEdit)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    // Nothing changed: the window closes without a question.
    EXPECT_TRUE(f->queryUnload());
    clickHeader(f, 1);
    draw(f, 1, 8 * 60, 12 * 60);
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QString());
    EXPECT_FALSE(f->queryUnload()); // Abbrechen keeps the form open with its edit
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|12:00|BZ|0|0"));
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"));
    EXPECT_TRUE(f->queryUnload());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1 1 2024-05-13   08:00|12:00|BZ|0|0")});
    // Stored: closing asks nothing again.
    EXPECT_TRUE(f->queryUnload());
}

// In the grouped view a staff member of two groups stands under both; the copy that was
// edited is the one stored, whichever comes first.
TEST_F(Roster, AnEditInOneGroupsCopyIsNotUndoneByTheOther)
{
    bodienstarten standard;
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.grultg (idnr, adrnr, grunr, glvon) VALUES (1, 1, 1, "
                                 "'2020-01-01'), (2, 1, 2, '2020-01-01')")));
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    QTest::mouseClick(f->chkGruppen, Qt::LeftButton);
    ASSERT_TRUE(f->lshowgruppen);
    RosterSchedule *s = f->ctsDienstplan;
    QList<int> arnold;
    for (int r = 1; r <= s->rowCount(); ++r)
        if (f->linekey(r).index == 1)
            arnold << r;
    ASSERT_EQ(arnold.size(), 2);
    for (int copy : {0, 1}) {
        const int row = arnold.at(copy);
        const int minute = copy == 0 ? 8 * 60 : 13 * 60;
        draw(f, row, minute, minute + 120);
        f->storedienstplan();
        EXPECT_EQ(f->week.oDM->amab.at(0).days[0].dz, bars(f, row)) << copy;
        // The other copy still shows the former duties; storing again keeps the edit.
        f->storedienstplan();
        EXPECT_EQ(f->week.oDM->amab.at(0).days[0].dz, bars(f, row)) << copy;
        f->changeview();
        for (int r = 1; r <= s->rowCount(); ++r)
            if (f->linekey(r).index == 1) {
                EXPECT_EQ(bars(f, r), copy == 0 ? QStringLiteral("08:00|10:00|BZ|0|0")
                                                : QStringLiteral("08:00|10:00|BZ|0|0#13:00|15:00|BZ|0|0"));
            }
        arnold.clear();
        for (int r = 1; r <= s->rowCount(); ++r)
            if (f->linekey(r).index == 1)
                arnold << r;
    }
}

// ---------------------------------------------------------------- templates and output

TEST_F(Roster, ATemplateReplacesTheRosterForFourWeeksAndThenWithoutEnd)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    draw(f, 1, 7 * 60, 12 * 60);
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung für die neue Vorlage an"),
                         QStringLiteral("Standardwoche"));
    clickButton(f, QStringLiteral("cmdVorlageSpeichern"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez || ' ' || typ FROM main.dienstp")),
              QStringList{QStringLiteral("Standardwoche V")});
    // Berg gets a duty in the week after the template was made: the template has none for him.
    draw(f, 2, 8 * 60, 11 * 60);
    clickHeader(f, 0);
    const auto apply = [&](const QString &period) {
        whenModal([&](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienstplanvorlage auswählen"));
            auto *list = control<QListWidget>(dlg, QStringLiteral("lstVorlagen"));
            ASSERT_EQ(list->count(), 1);
            list->setCurrentRow(0);
            auto *weeks = control<QComboBox>(dlg, QStringLiteral("cboZeitraum"));
            EXPECT_EQ(weeks->itemText(0), QStringLiteral("1 Woche"));
            weeks->setCurrentIndex(weeks->findText(period));
            clickButton(dlg, QStringLiteral("Vorlage Übernehmen"));
        });
        prompter.expectQuestion(
            QStringLiteral("Soll der aktuelle Dienstplan jetzt durch die gewählte Vorlage ersetzt werden?"),
            true);
        clickButton(f, QStringLiteral("cmdVorlageEinfuegen"));
    };
    apply(QStringLiteral("4 Wochen"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1   V 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-05-13 2024-06-09 P 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-06-10   07:00|12:00|BZ|0|0"),
                                     QStringLiteral("2 1 2024-06-10   08:00|11:00|BZ|0|0")}));
    // The week shown again from the template: Berg has no duty on Monday.
    EXPECT_EQ(bars(f, 8), QString());
    EXPECT_EQ(bars(f, 2), QStringLiteral("07:00|12:00|BZ|0|0"));
    apply(QStringLiteral("unbegrenzt"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1   V 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-05-13  P 07:00|12:00|BZ|0|0")}));
}

// The print dialog starts with the duties' times as the client group keeps the switch.
TEST_F(Roster, ThePrintDialogOffersTheTimesAsTheGroupKeepsThem)
{
    bodienstarten standard;
    const struct
    {
        const char *stored;
        bool ticked;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        xprofile group;
        group.cinifilename = dir.file(QStringLiteral("group-%1.ini").arg(c.stored ? c.stored : "none"));
        if (c.stored) {
            ASSERT_TRUE(iniSet(group, QStringLiteral("Drucken"), QStringLiteral("DienstplanMitZeitraum"),
                               Value(QString::fromLatin1(c.stored))));
        }
        ctx.setIni(IniScope::Group, &group);
        const auto restore = qScopeGuard([&] { ctx.setIni(IniScope::Group, nullptr); });
        frmdienstplan *f = openRoster();
        ASSERT_NE(f, nullptr);
        bool shown = false;
        whenModal([&](QWidget *dlg) {
            shown = true;
            EXPECT_EQ(control<QCheckBox>(dlg, QStringLiteral("chkZeitraum"))->isChecked(), c.ticked);
            dlg->window()->close();
        });
        clickButton(f, QStringLiteral("cmdDrucken"));
        EXPECT_TRUE(shown);
        f->window()->close();
        QApplication::processEvents();
    }
}

TEST_F(Roster, ThePrintPlacesEachDutyOnTheScaleOfFiveMinuteUnits)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    insertViaDialog(f, 1, QStringLiteral("BZ"), QStringLiteral("07:30"), QStringLiteral("12:00"));
    insertViaDialog(f, 1, QStringLiteral("P"), QStringLiteral("12:00"), QStringLiteral("12:30"));
    // Before the scale's 06:00: printed from there.
    insertViaDialog(f, 2, QStringLiteral("BZ"), QStringLiteral("05:30"), QStringLiteral("07:00"));
    QTemporaryDir folder;
    ctx.setFolder(u'a', folder.path());
    ctx.setFolder(u'r', folder.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    whenModal([](QWidget *dlg) {
        auto *times = control<QCheckBox>(dlg, QStringLiteral("chkZeitraum"));
        if (!times->isChecked())
            QTest::mouseClick(times, Qt::LeftButton);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(f, QStringLiteral("cmdDrucken"));
    ASSERT_EQ(printed.size(), 1);
    const DisplayPage &page = printed.first().pages.first();
    // The cells of a printed line by the columns of the table head.
    const auto line = [&](const QString &name) {
        double top = -1;
        for (const DisplayItem &i : page.items)
            if (i.kind == DisplayItem::Text && i.text == name)
                top = i.rect.top();
        QMap<QString, QStringList> cells;
        QList<QPair<double, QString>> heads;
        for (const DisplayItem &i : page.items)
            if (i.kind == DisplayItem::Text &&
                (i.text == u"f" || i.text == u"z" || i.text.startsWith(u"Dienst ") || i.text == u"Rest"))
                heads << qMakePair(i.rect.left(),
                                   i.text.startsWith(u"Dienst ") ? QStringLiteral("t") : i.text);
        for (const DisplayItem &i : page.items) {
            if (i.kind != DisplayItem::Text || qAbs(i.rect.top() - top) > 1)
                continue;
            for (const auto &h : heads)
                if (qAbs(h.first - i.rect.left()) < 1)
                    cells[h.second] << i.text;
        }
        return cells;
    };
    const auto arnold = line(QStringLiteral("Arnold, Anna"));
    EXPECT_EQ(arnold.value(QStringLiteral("f")).mid(0, 3), (QStringList{"18", "0", "0"}));
    EXPECT_EQ(arnold.value(QStringLiteral("z")).mid(0, 3), (QStringList{"54", "6", "0"}));
    EXPECT_EQ(arnold.value(QStringLiteral("Rest")), QStringList{QStringLiteral("108")});
    EXPECT_EQ(arnold.value(QStringLiteral("t")).mid(0, 2), (QStringList{"BZ 7:30-12:00", "P"}));
    const auto berg = line(QStringLiteral("Berg, Ben"));
    EXPECT_EQ(berg.value(QStringLiteral("f")).first(), QStringLiteral("0"));
    EXPECT_EQ(berg.value(QStringLiteral("z")).first(), QStringLiteral("12"));
    // Every line fills the scale of 186 units.
    for (const QString &name :
         {QStringLiteral("Arnold, Anna"), QStringLiteral("Berg, Ben"), QStringLiteral("Fuchs, Fritz")}) {
        const auto l = line(name);
        int sum = 0;
        for (const QString &key : {QStringLiteral("f"), QStringLiteral("z"), QStringLiteral("Rest")})
            for (const QString &n : l.value(key))
                sum += n.toInt();
        EXPECT_EQ(sum, 186) << name.toStdString();
    }
    // And as a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dienstplan.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Arnold, Anna")));
    EXPECT_TRUE(f->cmdDrucken->isEnabled());

    // A right click on "Drucken" prints the schedule as shown, its note column narrowed.
    printed.clear();
    QTest::mouseClick(f->cmdDrucken, Qt::RightButton);
    ASSERT_EQ(printed.size(), 1);
    const QStringList texts = printed.first().pages.first().texts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Arnold, Anna")));
    EXPECT_EQ(f->ctsDienstplan->columnWidth(7), 300);
}

TEST_F(Roster, TheSpreadsheetHasACellPerQuarterHourAndOpensInLibreOffice)
{
    bodienstarten standard;
    QTemporaryDir tmp;
    ctx.setPath(Folder::Tmp, tmp.path() + u'/');
    QString shown;
    xoffice::setOpener([&](const QString &, const QString &file, const QString &) {
        shown = file;
        return true;
    });
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    insertViaDialog(f, 1, QStringLiteral("BZ"), QStringLiteral("07:38"), QStringLiteral("12:07"));
    clickButton(f, QStringLiteral("cmdExport"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(QFileInfo(shown).fileName(), QStringLiteral("Dienstplan-W20-2024.xlsx"));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir profile, out;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"),
             QStringLiteral("--outdir"), out.path(), shown});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(QDir(out.path()).filePath(QStringLiteral("Dienstplan-W20-2024.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const QString &l : QString::fromUtf8(csv.readAll()).split(u'\n'))
        rows << l.split(u';');
    const auto cell = [&](int row, int column) { return rows.value(row - 1).value(column - 1); };
    EXPECT_EQ(cell(1, 52), QStringLiteral("15.05.2024"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_EQ(cell(6, 2), QStringLiteral("Montag"));
    EXPECT_EQ(cell(7, 3), QStringLiteral("Arnold, Anna"));
    // 07:38 to 12:07 rounded to the quarters 07:45 to 11:45: columns 11 to 27.
    EXPECT_EQ(cell(7, 10), QString());
    for (int c = 11; c <= 27; ++c)
        EXPECT_EQ(cell(7, c), QStringLiteral("BZ")) << c;
    EXPECT_EQ(cell(7, 28), QString());
    // After the five weekdays of six staff, one empty row and the legend in the kinds' order.
    EXPECT_EQ(cell(5 + 5 * 7 + 2, 2), QStringLiteral("BZ"));
    EXPECT_EQ(cell(5 + 5 * 7 + 2, 3), QStringLiteral("Betreuungszeit/Gruppe"));
    EXPECT_EQ(cell(5 + 5 * 7 + 11, 3), QStringLiteral("Pause"));

    // The week of Monday 29 December 2025 is week 1 of 2026.
    f->week.oDM->setstichtag(d(29, 12, 2025));
    EXPECT_EQ(f->week.exportfilename(), QStringLiteral("Dienstplan-W1-2026"));
}

TEST_F(Roster, TheDutyTimeOverviewSumsTheWeekPerStaffMember)
{
    bodienstarten standard;
    {
        // Arnold: 30 hours of direct work, 8 of indirect work and 2.5 of pauses.
        bodienstmab m;
        m.loadcompletedienstplan(d(13, 5, 2024));
        for (int wd = 0; wd < 5; ++wd)
            m.amab[0].days[wd].dz = QStringLiteral("07:00|13:00|BZ|0|0#13:00|13:30|P|0|0") +
                                    (wd < 4 ? QStringLiteral("#13:30|15:30|VB|0|0") : QString());
        ASSERT_TRUE(m.savedienstplan());
    }
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    // The stored week has duties of Arnold only and lists every staff member employed, as
    // "Alle Mitarbeiter" does.
    ASSERT_EQ(f->week.oDM->nmabcount(), 6);
    clickButton(f, QStringLiteral("cmdAlle"));
    ASSERT_EQ(f->week.oDM->nmabcount(), 6);
    bool shown = false;
    whenModal([&](QWidget *dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienstzeitübersicht"));
        auto *grid = control<QTableWidget>(dlg, QStringLiteral("ctgAbr"));
        const auto column = [grid](const QString &head) {
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c)->text() == head)
                    return c;
            return -1;
        };
        const auto cell = [&](int row, const QString &head) { return grid->item(row, column(head))->text(); };
        EXPECT_EQ(grid->rowCount(), 7);
        EXPECT_EQ(cell(0, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Arnold, Anna"));
        EXPECT_EQ(cell(0, QStringLiteral("AZ lt. Anstellung")), QStringLiteral("39,00"));
        EXPECT_EQ(cell(0, QStringLiteral("Gesamt")), QStringLiteral("40,50"));
        EXPECT_EQ(cell(0, QStringLiteral("Pause")), QStringLiteral("2,50"));
        EXPECT_EQ(cell(0, QStringLiteral("unmittelbare Tätigkeit UT")), QStringLiteral("30,00"));
        EXPECT_EQ(cell(0, QStringLiteral("mittelbare Tätigkeit MT")), QStringLiteral("8,00"));
        EXPECT_EQ(cell(0, QStringLiteral("Anteil UT/MT")), QStringLiteral("78,95"));
        // Without duties only the name and the hours of the employment.
        EXPECT_EQ(cell(1, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Berg, Ben"));
        EXPECT_EQ(cell(1, QStringLiteral("Gesamt")), QString());
        EXPECT_EQ(cell(1, QStringLiteral("Anteil UT/MT")), QString());
        EXPECT_EQ(cell(6, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Summe"));
        EXPECT_EQ(cell(6, QStringLiteral("Gesamt")), QStringLiteral("40,50"));
        // The print shows the grid under its title.
        QStringList printed;
        reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
            printed = doc.pages.first().texts();
        };
        clickButton(dlg, QStringLiteral("Übersicht drucken"));
        EXPECT_EQ(printed.value(0), QStringLiteral("Dienstzeitübersicht"));
        EXPECT_TRUE(printed.contains(QStringLiteral("78,95")));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    clickButton(f, QStringLiteral("cmdUebersicht"));
    EXPECT_TRUE(shown);
}

// A week without a stored roster is made from the employments when the user agrees; a
// past week is asked about as made "nachträglich", and No keeps the week shown.
TEST_F(Roster, AnotherWeekIsMadeFromTheEmploymentsOnlyWhenAsked)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    draw(f, 1, 8 * 60, 12 * 60);
    prompter.expectQuestion(
        QStringLiteral("Es ist noch kein Dienstplan für die Woche vom 06.05.2024 bis 10.05.2024 "
                       "vorhanden.\nMöchten Sie für diesen Zeitraum nachträglich einen Dienstplan "
                       "anhand der Personalanstellungen erstellen?"),
        false);
    clickButton(f, QStringLiteral("cmdVorigeWoche"));
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_EQ(f->txtStichtag->value().toDate(), d(15, 5, 2024));
    // Leaving the week stored it.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1 1 2024-05-13   08:00|12:00|BZ|0|0")});
    // The next weeks: the stored Monday runs on, so they are there without a question;
    // Whit Monday is a holiday and gets no duty, the Monday after has it again.
    clickButton(f, QStringLiteral("cmdNaechsteWoche"));
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 20.05.2024 bis 24.05.2024"));
    EXPECT_EQ(bars(f, 1), QString());
    clickButton(f, QStringLiteral("cmdNaechsteWoche"));
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 27.05.2024 bis 31.05.2024"));
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|12:00|BZ|0|0"));
    EXPECT_EQ(f->ndow, 1);
}

} // namespace
} // namespace kita::test
