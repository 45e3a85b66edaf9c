// The pick list of fee runs as a user works it: a run picked hands back its number, the
// marked runs are exported again after the question, a removed run leaves its positions
// open; the form of the repeated export shows what its mode needs and refuses a missing
// folder or a reversed period.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "fees/calcbbelege.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test starts with two fee runs, 7 of November and 8 of December 2025, and opens the forms
// through the registry as the program does. The day is fixed at 15 January 2026 because the export
// form derives its default period from it.
class FeeRunForms : public ClientFixture
{
protected:
    FeeRunForms()
        : ClientFixture(ClientSetup()
                            .today(QDate(2026, 1, 15))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    // The base class comes first, as the statements below need its database. The schemas are
    // registered before the rows are inserted, and the forms last.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // Run 8 has billed position 41 of invoice 40, and both carry the status A. Run 7 has no
        // positions, so what happens to the position and the invoice can be traced to run 8 alone.
        for (const char *sql : {
                 "INSERT INTO sys.sysman (mannr, id, name, extmanid) VALUES (1, 'K01', 'Kita Sonne', '12')",
                 "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (1, 'Kindergarten', 1)",
                 "INSERT INTO main.blauf (blnr, datum, ausfdatum, bsmanr, anzahl, mnr) VALUES "
                 "(7, '2025-11-05', '2025-11-05', 1, 1, 1), (8, '2025-12-05', '2025-12-05', 1, 1, 1)",
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bsmanr, bstatus, mnr) VALUES "
                 "(40, 'B', 1, 2025, 12, 1, 'A', 1)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, betragbz, abrlaufnr, "
                 "mnr) VALUES (41, 40, 'B', 'A', 1, 1, 300000, 8, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        appContext().setOption(QStringLiteral("beitragsexport"), Value(true));
        detail::registerFeeRunForms(factory);
        // The registry keeps a pointer to the factory. The former one is remembered because this
        // one is a member and ends with the fixture; TearDown must put the old pointer back.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        ASSERT_TRUE(out.isValid());
    }
    // Resets what outlives the fixture: the option, the rights resolver and the factory. The two
    // checks at the end make the dialogs binding in both directions: a prompt nobody expected
    // fails the test, and so does an expected one that never came.
    void TearDown() override
    {
        appContext().setOption(QStringLiteral("beitragsexport"), Value());
        uiHooks().rightsResolver = nullptr;
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Marks the rows of the list, the first of them current.
    static void mark(QWidget *pick, const QList<int> &rows)
    {
        // A failed ASSERT leaves this helper and not the test that called it.
        auto *list = control<QTableView>(pick, QStringLiteral("lstList"));
        ASSERT_NE(list, nullptr);
        list->setFocus();
        // The old selection goes first, so that rows marked by an earlier call in the same dialog
        // do not count again.
        list->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection; otherwise the marks just
        // set could be lost. An empty list of rows makes row 0 current with nothing marked.
        list->selectionModel()->setCurrentIndex(list->model()->index(rows.value(0), 0),
                                                QItemSelectionModel::NoUpdate);
    }
    // Asks whether the control would be visible within the dialog, whatever the state of the
    // dialog itself. A name the dialog does not have also counts as not shown.
    static bool shown(QWidget *dialog, const char *name)
    {
        QWidget *w = control<QWidget>(dialog, QString::fromLatin1(name));
        return w && w->isVisibleTo(dialog);
    }
    QString folderOf(QWidget *dialog) const
    {
        return control<xselectpathtextbox>(dialog, QStringLiteral("oPfad"))->getpathname();
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // Target folder of the exports. It is deleted with the fixture, so each test begins with an
    // empty one.
    QTemporaryDir out;
};

// The form is modal and doform returns only when it closes. Everything done in it is therefore
// handed over beforehand, and the handler of the inner dialog is set before the click that opens
// it.
TEST_F(FeeRunForms, APickedRunHandsBackItsNumberAndMarkedRunsAreExportedAgain)
{
    QStringList seen;
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        ASSERT_EQ(control<QTableView>(pick, QStringLiteral("lstList"))->model()->rowCount(), 2);
        // Row 0 is run 7 and row 1 is run 8, as the number handed back at the end shows.
        mark(pick, {0});
        prompter.expectQuestion(
            QStringLiteral("Wollen Sie den Beitragsexport für den markierten Beitragslauf "
                           "wiederholen?"),
            true);
        // The export that follows reports through this log, so it is announced before the button
        // is clicked.
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        whenModalTitled(
            QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"), [&](QWidget *d) {
                // With one run given there is nothing to choose, neither period nor clients nor
                // grouping. The names of visible controls are collected, and the list must stay
                // empty.
                for (const char *name :
                     {"chkAlleMandanten", "chkZusammenfassen", "spnJahr", "cboMonat", "cboEndMonat"})
                    if (shown(d, name))
                        seen << QString::fromLatin1(name);
                typeInto(control<QWidget>(d, QStringLiteral("txtPathName")), out.path());
                clickButton(d, QStringLiteral("cmdExport"));
                // The dialog is left by its own button after the export; until then the pick list
                // underneath waits.
                clickButton(d, QStringLiteral("cmdAbbruch"));
            });
        clickButton(pick, QStringLiteral("cmdExport"));
        mark(pick, {0, 1});
        // Two marked runs bring the question in the plural. It is answered with no, so no export
        // dialog follows and none is prepared.
        prompter.expectQuestion(QStringLiteral("für alle markierten Beitragsläufe wiederholen?"), false);
        clickButton(pick, QStringLiteral("cmdExport"));
        // Picking closes the list, and the number of the marked run becomes the result of doform,
        // "8" here.
        mark(pick, {1});
        clickButton(pick, QStringLiteral("cmdDsPick"));
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("dpfBLauf")).toString(), QStringLiteral("8"));
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u',').toStdString();
    // The sums file in the chosen folder shows that the first export really ran; its beginning,
    // the column headings, is enough for that.
    QFile sums(QDir(out.path()).filePath(QStringLiteral("batchbexpsummen.csv")));
    ASSERT_TRUE(sums.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sums.readAll().startsWith("Einrichtung;Abrechnungstag;"));
}

TEST_F(FeeRunForms, ExportNeedsItsRightAndARemovedRunLeavesItsPositionsOpen)
{
    // Refuses the one right, letter e in the area bp, and grants all others. Removing a run
    // therefore still works while the export is turned down.
    uiHooks().rightsResolver = [](const QString &area, QChar letter) {
        return !(area == u"bp" && letter == u'e');
    };
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        mark(pick, {1});
        prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
        clickButton(pick, QStringLiteral("cmdExport"));
        // Nor is a period exported by the right click.
        prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
        // The event is sent straight to the button and handled before sendEvent returns, so it may
        // live on the stack. The second refusal shows that the right click asks for the same right
        // as the left one.
        QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(control<QWidget>(pick, QStringLiteral("cmdExport")), &right);
        prompter.expectQuestion(QString(), true);
        clickButton(pick, QStringLiteral("cmdDsDelete"));
        // The list must have been read again after the removal, while the form is still open.
        EXPECT_EQ(control<QTableView>(pick, QStringLiteral("lstList"))->model()->rowCount(), 1);
        press(pick, Qt::Key_Escape);
    });
    formsRegistry().doform(QStringLiteral("dpfBLauf"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT blnr FROM main.blauf")), QStringList{"7"});
    // The columns are joined by "|": the status is empty and the run number is back to 0. The
    // invoice loses its status A as well, so the month can be billed again.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT pstatus, abrlaufnr FROM main.bpos")), QStringList{"|0"});
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bstatus FROM main.bbeleg")), QStringList{""});
}

// A run whose export was handed on is removed only once the user has read which files the
// accounting system holds: "Nein" keeps it, "Ja" removes it.
TEST_F(FeeRunForms, ARunWhoseFilesWereHandedOnNamesThemBeforeItIsRemoved)
{
    // The names of the files lie in one column, separated by "|". The text expected below has each
    // on a line of its own.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.blauf SET abrart = 'E', abrdatei = ? WHERE blnr = 8"),
                  {QStringLiteral("/srv/datev/EXTF_Buchungsstapel.csv|/srv/datev/EXTF_Debitoren.csv")}));
    const QString question = QStringLiteral(
        "Die Beiträge des Abrechnungslaufs 8 vom 05.12.2025 wurden bereits an das Finanzverfahren übergeben, "
        "in "
        "den Dateien:\n   /srv/datev/EXTF_Buchungsstapel.csv\n   /srv/datev/EXTF_Debitoren.csv\n\nWird die "
        "Abrechnung zurückgesetzt, müssen die Buchungen dieser Dateien im Buchhaltungssystem zurückgenommen "
        "werden.");
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        // No comes first, because the run has to be there still for the second pass. Each pass
        // answers two prompts, the usual question with yes and then the one naming the files, and
        // only the second decides.
        for (const bool yes : {false, true}) {
            mark(pick, {1});
            prompter.expectQuestion(QString(), true);
            prompter.expectConfirm(question, yes);
            clickButton(pick, QStringLiteral("cmdDsDelete"));
            // Checked within each pass, so a prompt left over from the first cannot be answered by
            // the second.
            EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
            EXPECT_EQ(control<QTableView>(pick, QStringLiteral("lstList"))->model()->rowCount(), yes ? 1 : 2);
        }
        press(pick, Qt::Key_Escape);
    });
    formsRegistry().doform(QStringLiteral("dpfBLauf"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT blnr FROM main.blauf")), QStringList{"7"});
}

// Four steps on the same data: refused by a lock, refused by the order of numbers, then both runs
// removed at once, and last the check that numbers, invoices and locks are back. The first two
// must change nothing, or the later ones start from wrong data.
TEST_F(FeeRunForms, RemovingRunsTakesTheMonthsLockGoesNewestFirstAndStopsAtARunNotLastOfItsNumbers)
{
    // Invoices numbered 10 for the November run and 11 for the December run; 12 is next.
    for (const char *sql : {
             "INSERT INTO main.rechnung (renr, belegnr, abrlaufnr, mnr) VALUES (1, 10, 7, 1), (2, 11, 8, 1)",
             "INSERT INTO main.rechnblk (rbnr, renr, mnr) VALUES (1, 1, 1), (2, 2, 1)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    storeNextBelegNr(12, 2025);
    // Removes the runs of the rows after the question; then comes what expect adds.
    const auto remove = [&](const QList<int> &rows, const std::function<void()> &expect = {}) {
        whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
            mark(pick, rows);
            prompter.expectQuestion(QString(), true);
            if (expect)
                expect();
            clickButton(pick, QStringLiteral("cmdDsDelete"));
            press(pick, Qt::Key_Escape);
        });
        formsRegistry().doform(QStringLiteral("dpfBLauf"));
    };
    const auto runs = [&] {
        return queryRows(db(), QStringLiteral("SELECT blnr FROM main.blauf ORDER BY 1"));
    };

    // Another workstation collects December: its run stays.
    setBoUser(8);
    ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202512"), QString(), true));
    setBoUser(7);
    remove({1}, [&] {
        prompter.expectChoice(
            QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen Person "
                           "bearbeitet oder abgerechnet!"),
            QStringLiteral("ok"));
    });
    EXPECT_EQ(runs(), (QStringList{"7", "8"}));
    // The lock is freed under the user who set it; then the test is user 7 again.
    setBoUser(8);
    applicationLock().free(QStringLiteral("BA202512"));
    setBoUser(7);

    // November alone would leave a gap below December's number.
    remove({0}, [&] {
        prompter.expectMessage(QStringLiteral("Der Abrechnungslauf 7 vom 05.11.2025 ist nicht der zuletzt "
                                              "ausgeführte Abrechnungslauf seiner Belegnummern"));
    });
    EXPECT_EQ(runs(), (QStringList{"7", "8"}));

    // Both: December first gives its number back, then November is the last.
    remove({0, 1});
    EXPECT_EQ(runs(), QStringList());
    // Both numbers are given back, so the next invoice of 2025 gets 10 again.
    EXPECT_EQ(getNextBelegNr(2025), 10);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.rechnung")), QStringList{"0"});
    // No row with lstat = 1 may be left, neither from the refused attempts nor from the successful
    // removal.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.block WHERE lstat = 1")),
              QStringList{"0"});
}

// The newer of two marked runs unread while the store stays readable: taken for a run no
// longer there, the older would be removed below it. Both stay, told once by the reader.
TEST_F(FeeRunForms, ARunThatCannotBeReadKeepsItAndTheOlderMarkedRuns)
{
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        mark(pick, {0, 1});
        prompter.expectQuestion(QString(), true)
            .expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        // The messages are counted before the click, so that the difference shows how many the
        // removal itself brought. A second message about the same failed read would fail the test.
        const qsizetype shown = prompter.messages().size();
        {
            // The cut lasts for this block alone, so the queries after it read the store normally.
            ReadCutOff cut(session, "l.ausfdatum, s.bez", "= 8");
            clickButton(pick, QStringLiteral("cmdDsDelete"));
            // Proves that the failing read was really met. Without this a changed query text would
            // let the test run without any failure to handle.
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_EQ(prompter.messages().size() - shown, 1) << prompter.messages().join(u'|').toStdString();
        press(pick, Qt::Key_Escape);
    });
    formsRegistry().doform(QStringLiteral("dpfBLauf"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT blnr FROM main.blauf ORDER BY 1")),
              (QStringList{"7", "8"}));
    // The position still belongs to run 8 with its status A: the removal stopped before it changed
    // anything.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT pstatus, abrlaufnr FROM main.bpos")),
              QStringList{"A|8"});
}

TEST_F(FeeRunForms, TheRepeatedExportShowsWhatItsModeNeedsAndRefusesWhatCannotBeExported)
{
    // The argument of the form sets its mode: empty asks for a period and shows all five controls,
    // one number shows none of them, and several, separated by ";", leave only the choice to
    // group. List the names in the order of the loop below, as the two lists are compared as they
    // stand.
    const struct
    {
        const char *runs;
        QStringList visible;
    } cases[] = {{"", {"chkAlleMandanten", "chkZusammenfassen", "spnJahr", "cboMonat", "cboEndMonat"}},
                 {"7", {}},
                 {"7;8", {"chkZusammenfassen"}}};
    for (const auto &c : cases) {
        QStringList seen;
        // Filled in the handler and checked after the form has closed. If the dialog never opened,
        // the zeros would fail the checks.
        int year = 0, month = 0;
        whenModalTitled(
            QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"), [&](QWidget *d) {
                for (const char *name :
                     {"chkAlleMandanten", "chkZusammenfassen", "spnJahr", "cboMonat", "cboEndMonat"})
                    if (shown(d, name))
                        seen << QString::fromLatin1(name);
                // Year and month are read in each mode, also where their controls are hidden,
                // because the form sets the default period there too.
                year = control<QSpinBox>(d, QStringLiteral("spnJahr"))->value();
                month = control<xcbomonth>(d, QStringLiteral("cboMonat"))->getmonth();
                clickButton(d, QStringLiteral("cmdAbbruch"));
            });
        formsRegistry().doform(QStringLiteral("frmbatchbeitragsexport"),
                               {Value(QString::fromLatin1(c.runs))});
        EXPECT_EQ(seen, c.visible) << c.runs;
        // 31 days before 15 January 2026.
        EXPECT_EQ(year, 2025);
        EXPECT_EQ(month, 12);
    }
    // Opened without an argument, so the period can be entered. Each refusal leaves the dialog
    // open, which lets both errors be tried in one go.
    whenModalTitled(
        QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"), [&](QWidget *d) {
            // This subfolder was never created. The valid folder is typed in afterwards, so that
            // the second refusal can come from the period alone.
            typeInto(control<QWidget>(d, QStringLiteral("txtPathName")),
                     out.path() + QStringLiteral("/fehlt"));
            prompter.expectMessage(QStringLiteral("Bitte geben Sie ein gültiges Ausgabeverzeichnis an!"));
            clickButton(d, QStringLiteral("cmdExport"));
            typeInto(control<QWidget>(d, QStringLiteral("txtPathName")), out.path());
            auto *from = control<xcbomonth>(d, QStringLiteral("cboMonat"));
            // Setting the first month to May moves the last month along, which is checked before
            // March is put in its place. March before May is the reversed period.
            from->setmonth(5);
            EXPECT_EQ(control<xcbomonth>(d, QStringLiteral("cboEndMonat"))->getmonth(), 5);
            control<xcbomonth>(d, QStringLiteral("cboEndMonat"))->setmonth(3);
            prompter.expectMessage(QStringLiteral("Bitte geben Sie einen korrekten Ausgabezeitraum an!"));
            clickButton(d, QStringLiteral("cmdExport"));
            clickButton(d, QStringLiteral("cmdAbbruch"));
        });
    formsRegistry().doform(QStringLiteral("frmbatchbeitragsexport"));
    // Neither refused attempt may leave a file in the folder, not even an empty one.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
