// Tasks that point to a child and a staff member: on their due day they show in the
// toolbar's list and the info centre, and open their records; the info centre's note
// stays with its client.

#include "app/xprofile.h"
#include "correspondence/forms/tasksinstall.h"
#include "correspondence/hooks.h"
#include "data/boenv.h"
#include "data/mandef.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/grids.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Exercises the task features of the main window: the toolbar's task list, the task form, the list
// of tasks and the info centre with its widgets. The fixture logs in user 7, opens a real main
// window and enters child 57 and staff member 12, to whom the task references point. Tests write
// rows with addTask(), set the program's date through ctx where needed, open a form by name and
// look up its controls with find(). Record forms are replaced by creators that note the call in
// opened. Toolbar and info centre take their data when refreshed or opened, so dates and rows must
// be in place before that.
class TaskForms : public ClientFixture
{
protected:
    TaskForms() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables().clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // addTask() assigns its tasks to this same user number; under another user they would not
        // be his.
        setBoUser(7, QStringLiteral("anna"), u'A');
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        installTasks(formFactory());
        // The creators write down form name and first two parameters and return null, so no window
        // opens. A missing second parameter leaves the last part empty, as in "frmKind|57|".
        for (const char *name : {"frmKind", "frmMitarb"})
            formFactory().add(QString::fromLatin1(name),
                              [this, name](const QList<Value> &p) -> ManagedForm * {
                                  opened << QString::fromLatin1(name) + u'|' + p.value(0).toString() + u'|' +
                                                p.value(1).toString();
                                  return nullptr;
                              });
        main = new MainWindow;
        main->resize(1200, 800);
        main->show();
        QApplication::setActiveWindow(main);
        toolbars().showtoolbar(false);
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO kind (kindnr, name, vorname) VALUES (57, 'Huber', 'Lena')")))
            << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO adressen (adrnr, name, vorname) VALUES (12, 'Maier', 'Eva')")));
        // A staff row carries no name of its own here; "Maier, Eva" comes from the address with
        // the same adrnr.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO mitarb (adrnr) VALUES (12)")));
    }
    // Forms are closed first, while main window, user and client still exist, because closing can
    // write data back, as the info centre does with its note. The user is reset last.
    void TearDown() override
    {
        formsRegistry().closeallforms();
        toolbars().releasetoolbar();
        delete main.data();
        setBoUser(0);
    }
    // Adds an open task for user 7 in client 1 with priority 1. did1 is the reference: two letters
    // for the kind of record and its number, zero-padded to ten digits for child 57 as
    // ki0000000057. Tests change other columns by an UPDATE afterwards.
    void addTask(qint64 nr, const char *subject, const char *did1, const QDate &due)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.tasks (tasknr, tasktype, betreff, faellig, did1, erl, "
                           "vorluser, ccuser, mgnr, mannr, prio) VALUES (?, 'T', ?, ?, ?, 0, 7, 0, "
                           "0, 1, '1')"),
            {Value(nr), Value(QString::fromUtf8(subject)), Value(due), Value(QString::fromLatin1(did1))}))
            << db().lastError().toStdString();
    }
    // Searches the whole tree below the main window, including the forms opened in it. It returns
    // null if name or type does not match, so callers check the pointer before using it.
    template <class W> W *find(const char *name) const
    {
        return main->findChild<W *>(QString::fromLatin1(name));
    }
    // The single click comes first so that the row is current when the double click arrives.
    // Events are then processed so that the form it opens exists on return.
    void doubleClickRow(QTableView *view, int row)
    {
        const QRect r = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    QStringList opened;
    QPointer<MainWindow> main;
};

TEST_F(TaskForms, DueTasksOfChildAndStaffShowOnTheirDayAndOpenTheirRecords)
{
    // Both tasks lie two days ahead, so the first refresh must find nothing due.
    const QDate due = ctx.today().addDays(2);
    addTask(1, "Vertrag Lena", "ki0000000057", due);
    addTask(2, "Gespräch Eva", "mi0000000012", due);
    aktualisiereTaskAuswahl();
    xcboselecttask *list = toolbars().oToolbar->cbotasks;
    EXPECT_EQ(list->itemText(0), QStringLiteral("keine Aufgaben"));

    // Moving the program's date does not refresh the list by itself; it has to be rebuilt to
    // notice the new day.
    ctx.setToday(due);
    aktualisiereTaskAuswahl();
    // Two tasks make four entries: the heading with the count at index 0, the tasks and one
    // further entry.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("2 fällige Aufgaben"));
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    auto *tasks = find<xlistwidget>("wttasks");
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->lblWidgetCaption->text(), QStringLiteral("2 fällige Aufgaben"));
    QTableView *grid = tasks->ctgList->ctGrid;
    ASSERT_EQ(grid->model()->rowCount(), 2);

    // Each task opens on a double click and its reference opens the record.
    for (int row = 0; row < 2; ++row) {
        doubleClickRow(grid, row);
        auto *refs = find<QListWidget>("lstReferenzen");
        ASSERT_TRUE(refs);
        // addTask() fills did1 alone, so each task has a single reference.
        ASSERT_EQ(refs->count(), 1);
        QListWidgetItem *item = refs->item(0);
        const QRect r = refs->visualItemRect(item);
        QTest::mouseClick(refs->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(refs->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // Close the task before the next one opens.
        QWidget *w = refs;
        // Climbs from the list to the sub-window around it. If the first task stayed open, find()
        // could return its reference list again instead of the second one's.
        while (w && !qobject_cast<QMdiSubWindow *>(w))
            w = w->parentWidget();
        ASSERT_TRUE(w);
        w->close();
        QApplication::processEvents();
        // A closed window may be deleted through a deferred event, which processEvents() does not
        // reliably deliver here. Sending it explicitly removes the old controls before the next
        // search.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The padding is gone when the record opens: ki0000000057 becomes 57 and mi0000000012 becomes
    // 12.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmKind|57|"), QStringLiteral("frmMitarb|12|")}));
}

TEST_F(TaskForms, ANewTaskKeepsItsReferencesAndTheDoneMark)
{
    // The second value lists references separated by semicolons. The short form mi12 is accepted
    // beside the padded one, and both are stored as given.
    formsRegistry().doform(QStringLiteral("sysdemTask"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("ki0000000057;mi12"))});
    QApplication::processEvents();
    auto *refs = find<QListWidget>("lstReferenzen");
    ASSERT_TRUE(refs);
    EXPECT_EQ(refs->count(), 2);
    auto *done = find<QCheckBox>("chkErl");
    auto *doneOn = find<QLineEdit>("txtErledigt");
    auto *doneBy = find<QComboBox>("cboErluser");
    ASSERT_TRUE(done && doneOn && doneBy);
    // Read before OK is pressed, because the form and its list may be gone afterwards.
    const QString childInfo = refs->item(0)->text();
    // Ticking fills date and user while they are empty; clearing empties both.
    QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(5, done->height() / 2));
    EXPECT_EQ(doneOn->text(), ctx.today().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_NE(doneBy->currentIndex(), -1);
    // The click goes near the left edge because a check box reacts over its mark and text, which
    // the middle of a wide box can miss.
    QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(5, done->height() / 2));
    // An emptied date field can still return the dots of its input mask, so dots and blanks are
    // removed before testing for empty.
    EXPECT_TRUE(doneOn->text().remove(u'.').trimmed().isEmpty()) << doneOn->text().toStdString();
    EXPECT_EQ(doneBy->currentIndex(), -1);
    QTest::mouseClick(find<QPushButton>("cmdOK"), Qt::LeftButton);
    QApplication::processEvents();
    // In order: two references and an empty third, client 1, created by user 7, priority 1, type
    // T, then zeros for assigned user, finishing user and done mark. Nobody was chosen, and the
    // mark was cleared again.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral(
                            "SELECT did1, did2, did3, mannr, anluser, prio, tasktype, vorluser, erluser, "
                            "erl FROM sys.tasks")),
        QStringList{QStringLiteral("ki0000000057|mi12||1|7|1|T|0|0|0")});
    // The subject comes from the child's description.
    EXPECT_FALSE(childInfo.isEmpty());
    // The stored subject is the part of the child's line before the first bar.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT betreff FROM sys.tasks")),
              QStringList{childInfo.section(u'|', 0, 0)});
}

// A stored task shows its people by name, an empty box where there is none, and the
// moment it was made as the program shows dates.
TEST_F(TaskForms, AStoredTaskShowsNamesAndDatesNotInternalValues)
{
    // User 7 is the one addTask() assigns, user 1 becomes the creator below; without these rows
    // there would be no names to show for the numbers.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, mangrpnr) VALUES "
                                         "(7, 'anna', 'Anna Adler', 0), (1, 'mhuber', 'Max Huber', 0)")))
        << db().lastError().toStdString();
    addTask(5, "Elternabend", "ki0000000057", ctx.today());
    // The minute 3 and the second 6 show that the time is padded: 10:03:06.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE sys.tasks SET anluser = 1, erluser = 0, anldat = ? WHERE tasknr = 5"),
        {Value(QDateTime(QDate(2026, 12, 29), QTime(10, 3, 6)))}));
    formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(qint64(5))});
    QApplication::processEvents();
    // The two boxes expected to be empty hold user number 0, which must not appear as a figure.
    const struct
    {
        const char *box, *shown;
    } boxes[] = {
        {"cboVorluser", "Anna Adler"}, {"cboCcuser", ""}, {"cboErluser", ""}, {"cboAnluser", "Max Huber"}};
    for (const auto &b : boxes) {
        auto *c = find<QComboBox>(b.box);
        ASSERT_TRUE(c) << b.box;
        EXPECT_EQ(c->currentText(), QString::fromUtf8(b.shown)) << b.box;
    }
    auto *made = find<QLineEdit>("anldat");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text(), QStringLiteral("29.12.2026 10:03:06"));
}

TEST_F(TaskForms, ATaskMadeOnAPlainFormStartsThatForm)
{
    QStringList started;
    formFactory().add(QStringLiteral("frmZiel"), [&started](const QList<Value> &) -> ManagedForm * {
        started << QStringLiteral("frmZiel");
        return nullptr;
    });
    // Here the second value is a form name and its caption, not two record keys, so the semicolon
    // yields one reference instead of two.
    formsRegistry().doform(QStringLiteral("sysdemTask"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("frmZiel;Zielformular"))});
    QApplication::processEvents();
    auto *refs = find<QListWidget>("lstReferenzen");
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->count(), 1);
    EXPECT_EQ(refs->item(0)->text(), QStringLiteral("Formular 'Zielformular' aufrufen"));
    const QRect r = refs->visualItemRect(refs->item(0));
    QTest::mouseClick(refs->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(refs->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    EXPECT_EQ(started, QStringList{QStringLiteral("frmZiel")});
}

TEST_F(TaskForms, TheTaskListStartsWithTheDueTasksOfTheActiveClient)
{
    // Task 1 is due today in client 1, task 2 is moved to client 2, and task 3 stays in client 1
    // but is done, has priority 2 and falls in nine days. With the due switch on, task 1 alone
    // remains.
    addTask(1, "Fällig", "", ctx.today());
    addTask(2, "Später", "", ctx.today().addDays(5));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.tasks SET mannr = 2 WHERE tasknr = 2")));
    addTask(3, "Noch nicht", "", ctx.today().addDays(9));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.tasks SET prio = '2', erl = 1 WHERE tasknr = 3")));
    formsRegistry().doform(QStringLiteral("sysdsftasks"), {Value(QStringLiteral("FAELLIG"))});
    QApplication::processEvents();
    auto *due = find<QCheckBox>("chkFaellig");
    auto *slm = main->findChild<xselectlistmodul *>();
    ASSERT_TRUE(due && slm);
    EXPECT_TRUE(due->isChecked());
    // The list was opened without a record, so there is no reference to choose from.
    EXPECT_FALSE(find<QWidget>("cboReferenz")->isVisible());
    ASSERT_EQ(slm->lstList->model()->rowCount(), 1);
    // The first row is current as soon as the list is filled.
    EXPECT_EQ(slm->currentKey().toInt(), 1);
    // Without the switch every task of the client is listed.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    // Without the switch no criterion is left and the program asks before listing; the queued yes
    // lets it go on.
    QTest::mouseClick(due, Qt::LeftButton, {}, QPoint(5, due->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Tasks 1 and 3; task 2 belongs to the other client.
    EXPECT_EQ(slm->lstList->model()->rowCount(), 2);
    // The priority and the done mark are shown as texts, not as the stored codes.
    {
        QAbstractItemModel *m = slm->lstList->model();
        QStringList prio, done, client;
        // Columns are found by their heading, so their order is free except for the client column,
        // which is checked by position below.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString head = m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(); ++r) {
                if (head == u"Prio")
                    prio << m->index(r, c).data().toString().trimmed();
                if (head == u"Erl.")
                    done << m->index(r, c).data().toString().trimmed();
                if (head == u"Mand.")
                    client << m->index(r, c).data().toString().trimmed();
            }
        }
        prio.sort();
        done.sort();
        // Stored 1 reads "Normal" and 2 "Hoch"; an open task shows an empty done column and a
        // finished one "ja". The values were sorted, so the row order does not matter.
        EXPECT_EQ(prio, (QStringList{"Hoch", "Normal"}));
        EXPECT_EQ(done, (QStringList{"", "ja"}));
        // The client column gives the task's client number, right after the task number.
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mand."));
        EXPECT_EQ(client, (QStringList{"1", "1"}));
    }
    // Deleting a due task takes it off the toolbar's list.
    aktualisiereTaskAuswahl();
    // Task 1 is the one counted: task 3 is done and not yet due, task 2 lies in another client and
    // in the future. The heading uses the singular for one task.
    EXPECT_EQ(toolbars().oToolbar->cbotasks->itemText(0), QStringLiteral("1 fällige Aufgabe"));
    slm->setCurrentKey(Value(qint64(1)));
    // Deleting asks for confirmation, so the yes has to be queued before the click.
    prompter.expectQuestion(QString(), true);
    QTest::mouseClick(main->findChild<QPushButton *>(QStringLiteral("cmdDsDelete")), Qt::LeftButton);
    QApplication::processEvents();
    // No refresh is called between the deletion and this check, so the delete itself must update
    // the toolbar.
    EXPECT_EQ(toolbars().oToolbar->cbotasks->itemText(0), QStringLiteral("keine Aufgaben"));
    // Edit opens the task.
    slm->setCurrentKey(Value(qint64(3)));
    QTest::mouseClick(main->findChild<QPushButton *>(QStringLiteral("cmdDsEdit")), Qt::LeftButton);
    QApplication::processEvents();
    // A number above zero means that the form is open.
    EXPECT_GT(formsRegistry().getformnr(QStringLiteral("sysdemTask")), 0);
}

TEST_F(TaskForms, TheInfoCentreShowsWhatItsAreaHolds)
{
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    auto *board = find<QWidget>("smdashboard");
    ASSERT_TRUE(board);
    // The order is the order of precedence: when the area is too small, widgets at the end of this
    // list are hidden first.
    const QStringList names{"wttasks", "wtfunktionen",  "wtanalyse", "wtmasern",      "wtfehltage",
                            "wtnotiz", "wtgeburtstage", "wttask",    "wttaskkibigweb"};
    // The number is how many widgets from the front of the list remain. At 650 by 320 that is
    // four: wttasks, wtfunktionen, wtanalyse and wtmasern.
    struct Case
    {
        QSize size;
        int shown;
    } cases[] = {{QSize(450, 500), 2}, {QSize(900, 600), 9}, {QSize(650, 320), 4}};
    for (const Case &c : cases) {
        // The fixed size overrules the layout of the main window, and the events processed next
        // let the board react to it.
        board->setFixedSize(c.size);
        QApplication::processEvents();
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(!board->findChild<QWidget *>(names.at(i))->isHidden(), i < c.shown)
                << names.at(i).toStdString() << " at " << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(TaskForms, BirthdaysAroundTheTurnOfTheYearAndTheQuarterlyReminder)
{
    // Two days before the turn of the year, so birthdays have to be matched across it in both
    // directions.
    ctx.setToday(QDate(2026, 12, 30));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET gebdatum = '2021-12-28', aufndat = '2024-09-01' "
                                         "WHERE kindnr = 57")));
    // Tom's birthday on 2 January is three days away and listed; Ida's on 3 January is four days
    // away and left out. Lena's on 28 December was two days ago and still shows.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat) VALUES "
                                         "(58, 'Berg', 'Tom', '2022-01-02', '2024-09-01'), "
                                         "(59, 'Alt', 'Ida', '2022-01-03', '2024-09-01')")));
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    auto *birthdays = find<xlistwidget>("wtgeburtstage");
    ASSERT_TRUE(birthdays);
    QAbstractItemModel *m = birthdays->ctgList->ctGrid->model();
    ASSERT_EQ(m->rowCount(), 2);
    // The coming birthday stands before the past one.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("K: Tom Berg"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("in 3 Tagen"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("K: Lena Huber"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("vorgestern"));
    // The board has to be closed so that the next call builds it anew for the changed date.
    formsRegistry().closeallforms();

    // The last day of the deadline itself: the reminder must still show on 15 April.
    ctx.setToday(QDate(2026, 4, 15));
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    auto *kibig = find<xtaskwidget>("wttaskkibigweb");
    ASSERT_TRUE(kibig);
    EXPECT_EQ(kibig->lblWidgetCaption->text(), QStringLiteral("Monatsdaten KiBiG.web"));
    EXPECT_TRUE(
        kibig->textbox->toPlainText().contains(QStringLiteral("bis spätestens 15. April nach KiBiG.web")))
        << kibig->textbox->toPlainText().toStdString();
}

TEST_F(TaskForms, TheInfoCentreListsFunctionsAbsencesAndMissingMeaslesProofs)
{
    const QDate today = ctx.today();
    // The staff row from SetUp has no entry date; this one makes Eva an employee of two years.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE mitarb SET eintrdatum = ? WHERE adrnr = 12"),
                          {Value(today.addYears(-2))}));
    // fubis lies two days ahead, which the widget words as "übermorgen", while vorlagedat is
    // already past.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO mabfun (mfnr, adrnr, funr, fubis, vorlagedat, betreff) VALUES "
                                 "(3, 12, 1, ?, ?, 'Erste Hilfe')"),
                  {Value(today.addDays(2)), Value(today.addDays(-1))}));
    // Absence 4 runs from yesterday to tomorrow and so covers today. Absence 5 also began
    // yesterday but has no end, so it must be missing from today's list.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO termin (termid, beginndat, enddat, typ, adrnr, betreff, "
                                 "fehlzeit, storno) VALUES (4, ?, ?, 'K', 12, 'Krank', 1, 0), "
                                 "(5, ?, '', 'U', 12, 'Gestern begonnen', 1, 0)"),
                  {Value(today.addDays(-1)), Value(today.addDays(1)), Value(today.addDays(-1))}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET status = '+', gebdatum = '2021-03-01', aufndat = "
                                         "'2024-09-01' WHERE kindnr = 57")));
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    // Turns each row of a widget into "caption|first column|second column". A widget that is not
    // found gives an empty list, so the comparison fails instead of the program crashing on a null
    // pointer.
    const auto cells = [this](const char *name) {
        auto *w = find<xlistwidget>(name);
        QStringList out;
        if (!w)
            return out;
        QAbstractItemModel *m = w->ctgList->ctGrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << w->lblWidgetCaption->text() + u'|' + m->index(r, 0).data().toString() + u'|' +
                       m->index(r, 1).data().toString();
        return out;
    };
    EXPECT_EQ(cells("wtfunktionen"),
              QStringList{QStringLiteral("Eine Funktion/Qualifikation fällig|Maier, Eva|übermorgen")});
    // An absence without an end counts on its first day only.
    EXPECT_EQ(cells("wtfehltage"),
              QStringList{QStringLiteral("Eine Fehlzeit|") +
                          today.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                          today.addDays(1).toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral("|Maier, Eva")});
    const QStringList measles = cells("wtmasern");
    // The size is checked first because first() must not be called on an empty list.
    ASSERT_EQ(measles.size(), 1);
    EXPECT_TRUE(measles.first().startsWith(
        QStringLiteral("Fehlende Nachweise zum Masernschutz|Huber, Lena|01.03.2021")));
}

TEST_F(TaskForms, TheTaskListOfARecordChoosesItsReference)
{
    // The child's task is a month away and Eva's is due today, so filtering by due date instead of
    // by reference would list the wrong one.
    addTask(1, "Vertrag Lena", "ki0000000057", ctx.today().addDays(30));
    addTask(2, "Gespräch Eva", "mi0000000012", ctx.today());
    formsRegistry().doform(QStringLiteral("sysdsftasks"),
                           {Value(QString()), Value(QStringLiteral("ki0000000057"))});
    QApplication::processEvents();
    auto *ref = find<QComboBox>("cboReferenz");
    auto *slm = main->findChild<xselectlistmodul *>();
    ASSERT_TRUE(ref && slm);
    EXPECT_TRUE(ref->isVisible());
    // Besides the record's own reference the box has one more entry.
    EXPECT_EQ(ref->count(), 2);
    EXPECT_EQ(ref->currentData().toString(), QStringLiteral("ki0000000057"));
    EXPECT_FALSE(find<QCheckBox>("chkFaellig")->isChecked());
    ASSERT_EQ(slm->lstList->model()->rowCount(), 1);
    EXPECT_EQ(slm->currentKey().toInt(), 1);
}

TEST_F(TaskForms, TheToolbarCountsAllDueTasksAndLists499)
{
    // One transaction around the inserts avoids a separate commit for each of the 600 rows.
    ASSERT_TRUE(db().begin());
    for (int i = 1; i <= 600; ++i)
        addTask(i, "Aufgabe", "", ctx.today().addDays(-1));
    ASSERT_TRUE(db().commit());
    aktualisiereTaskAuswahl();
    xcboselecttask *list = toolbars().oToolbar->cbotasks;
    // The heading counts beyond what is listed: 600 tasks are due, yet the box has 501 entries,
    // which are 499 tasks and the same two extra entries that make four out of two tasks.
    EXPECT_EQ(list->itemText(0), QStringLiteral("600 fällige Aufgaben"));
    EXPECT_EQ(list->count(), 501);
}

TEST_F(TaskForms, TheNoteIsWrittenBackToTheClientItWasReadFrom)
{
    // The same key is stored for two clients, told apart by the last argument. Client 2 gets its
    // own text so that an overwrite would be noticed.
    ASSERT_TRUE(setManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), QStringLiteral("Elternabend"),
                          true, 1));
    ASSERT_TRUE(
        setManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), QStringLiteral("Andere"), true, 2));
    formsRegistry().doform(QStringLiteral("frmDashboard"));
    QApplication::processEvents();
    auto *note = find<QPlainTextEdit>("edtNotiz");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Elternabend"));
    note->setPlainText(QStringLiteral("Elternabend am Montag"));
    // The client changes while the info centre is still open with an edited note. Closing it must
    // save under client 1, whose note was read, and not under the now active client 2.
    ctx.setClient(QStringLiteral("K2"), 2);
    formsRegistry().closeallforms();
    QApplication::processEvents();
    ctx.setClient(QStringLiteral("K1"), 1);
    EXPECT_EQ(GetManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), true, 1),
              QStringLiteral("Elternabend am Montag"));
    EXPECT_EQ(GetManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), true, 2),
              QStringLiteral("Andere"));
}

// The clean-up reminder asks the administration what is due only when the client's last
// clean-up lies more than 90 days back (none stored counts as 91), and lists each rule
// with something due; its link starts the clean-up assistant.
TEST_F(TaskForms, TheCleanupReminderShowsWhatIsDueAfterNinetyDays)
{
    // Ninety days before 10 June is 12 March: 19 days left in March, 30 in April, 31 in May and 10
    // in June. A clean-up on 12 March is therefore not yet due for a check, while one on 11 March
    // is 91 days old.
    ctx.setToday(QDate(2026, 6, 10));
    xprofile groupini;
    groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
    ctx.setIni(IniScope::Group, &groupini);
    formFactory().add(QStringLiteral("assdatenbereinigung"), [this](const QList<Value> &) -> ManagedForm * {
        opened << QStringLiteral("assdatenbereinigung");
        return nullptr;
    });
    int asked = 0;
    bool due = true;
    // Reports three and two children for the first and third rule and zero for the others, which
    // must produce no line in the text. Both captured locals are set anew for each case.
    correspondenceHooks().cleanupDue = [&](CleanupCounts &c) {
        ++asked;
        c = {3, 0, 2, 0};
        return due;
    };
    // The last case separates the two conditions: the administration is asked, since no stamp is
    // stored, but has nothing due, so the widget stays without a caption.
    const struct
    {
        const char *stamp; // "" none
        bool due;
        int asked;
        const char *caption;
    } cases[] = {{"", true, 1, "Datenbereinigung (DSGVO)"},
                 {"11.03.2026", true, 1, "Datenbereinigung (DSGVO)"},
                 {"12.03.2026", true, 0, ""},
                 {"", false, 1, ""}};
    for (const auto &c : cases) {
        iniSet(groupini, QStringLiteral("Datenbereinigung"), QStringLiteral("M1"),
               Value(QString::fromLatin1(c.stamp)));
        // Answer and counter must be set before the info centre opens, because the question is
        // asked while it is being built.
        due = c.due;
        asked = 0;
        formsRegistry().doform(QStringLiteral("frmDashboard"));
        QApplication::processEvents();
        auto *w = find<xtaskwidget>("wttask");
        ASSERT_TRUE(w);
        EXPECT_EQ(asked, c.asked) << c.stamp;
        EXPECT_EQ(w->lblWidgetCaption->text(), QString::fromUtf8(c.caption)) << c.stamp;
        // An empty caption means there is no reminder, so text and link are checked only for the
        // cases that show one.
        if (*c.caption) {
            EXPECT_EQ(w->textbox->toPlainText(),
                      QStringLiteral("Ihr Datenbestand muss aus Datenschutzgründen bereinigt werden.\n"
                                     "3 Kinder, seit mehr als 5 Jahren ausgeschieden.\n"
                                     "2 Kinder, die seit mehr als einem Jahr ausgeschieden sind."));
            EXPECT_TRUE(w->cmdOpen->text().startsWith(QStringLiteral("Datenbereinigung starten")));
            opened.clear();
            // Calls the widget's action directly, without a click on the link.
            w->onaction();
            EXPECT_EQ(opened, QStringList{QStringLiteral("assdatenbereinigung")});
        }
        // Closing makes the next pass build a new board, which reads the next stamp.
        formsRegistry().closeallforms();
    }
    // The hook refers to locals of this test and outlives them, so it has to be cleared before
    // they go.
    correspondenceHooks().cleanupDue = nullptr;
    // The context holds a pointer to the local profile, which ends with this function.
    ctx.setIni(IniScope::Group, nullptr);
}

} // namespace
} // namespace kita::test
