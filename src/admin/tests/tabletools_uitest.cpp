// The administrator's table tools and query tool as a user drives them: a table
// chosen by name, the boxes filled, the buttons clicked; conditions and values go
// through the condition compiler and bound values, the query runs read-only.

#include "admin/forms/inieditorform.h"
#include "admin/forms/querytool.h"
#include "admin/forms/tabletoolforms.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace kita::test {
namespace {

// Works the table tools, the query tool and the file editor on a client database whose table kind
// holds exactly three rows, which the expected counts rely on. Most tests open a form through the
// factory, fill its boxes and click; a few call the interactive functions directly. Modal dialogs
// block the call that opens them, so a timer set beforehand answers each one from inside its event
// loop, while messages and questions go to the prompter. What a tool did is read back from the
// database through names().
class TableTools : public ClientFixture
{
protected:
    TableTools()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().strictMessages())
    {
        registerTableToolForms(factory);
        registerQueryToolForms(factory);
        registerIniEditorForms(factory);
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        currentUser().ladminmode = true;
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO kind (kindnr, name) VALUES (1, 'Anna'), (2, 'Ben'), (3, 'Cem')")));
    }
    void TearDown() override
    {
        // The window goes first, while the database and the context of the base class are still
        // there.
        delete window;
        currentUser().ladminmode = false;
        ClientFixture::TearDown();
    }
    xform *open(const char *name)
    {
        // The pointer is set again in every case below, to null if the factory gives no form, so
        // no deleted window is left behind.
        delete window;
        ManagedForm *m = factory.create(QString::fromLatin1(name), {});
        EXPECT_NE(m, nullptr);
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        form = window ? window->findChild<xform *>(QString::fromLatin1(name)) : nullptr;
        if (window)
            window->show();
        return form;
    }
    template <class W> W *ctl(const char *name) { return form->findChild<W *>(QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton); }
    void type(const char *box, const QString &text)
    {
        ctl<QLineEdit>(box)->clear();
        QTest::keyClicks(ctl<QLineEdit>(box), text);
    }
    // Answers the next table dialog with the name (or cancels it when empty).
    static void answerTable(const QString &name)
    {
        // The timer fires when the dialog's own event loop runs, so this has to be called before
        // the click that opens the dialog. The name is captured by value because the helper has
        // returned by then.
        QTimer::singleShot(0, [name] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // Makes sure that the dialog being answered is the table choice and not another one
            // that happens to be open.
            ASSERT_EQ(dlg->objectName(), QStringLiteral("sysfrmchoosetable"));
            dlg->findChild<QComboBox *>(QStringLiteral("cboTabelle"))->setCurrentText(name);
            name.isEmpty() ? dlg->reject() : dlg->accept();
        });
    }
    QStringList names() { return queryRows(db(), QStringLiteral("SELECT name FROM kind ORDER BY kindnr")); }

    TestProgram app;
    FormFactory factory;
    QWidget *window = nullptr;
    xform *form = nullptr;
};

TEST_F(TableTools, ReplaceCountsAsksAndWritesTheMatchingRowsOnly)
{
    ASSERT_NE(open("sysfrmreplace"), nullptr);
    // Until a table is chosen the box holds a request in place of a name, and the replacement
    // cannot be typed.
    EXPECT_EQ(ctl<QLineEdit>("txtTabelle")->text(), QStringLiteral("Bitte wählen Sie eine Datei aus!"));
    EXPECT_FALSE(ctl<QLineEdit>("txtDurch")->isEnabled());
    prompter.expectMessage(QStringLiteral("Es sind nicht alle erforderlichen Parameter angegeben!"));
    click("cmdErsetzen");
    answerTable(QStringLiteral("kind"));
    click("cmdTabelle");
    // Choosing the table fills the field list and selects its first field.
    EXPECT_EQ(ctl<QComboBox>("cboFeld")->currentText(), QStringLiteral("kindnr"));
    ctl<QComboBox>("cboFeld")->setCurrentText(QStringLiteral("name"));
    // The box takes an expression: the outer double quotes mark a text value and are not stored.
    // The apostrophe and the semicolon inside are data and have to arrive in the rows as they are.
    type("txtDurch", QStringLiteral("\"O'Neil; DROP TABLE kind\""));
    type("txtBedingung", QStringLiteral("kindnr >= 2"));
    // The condition matches Ben and Cem, hence 2. Answering no must leave all three names alone.
    prompter.expectQuestion(QStringLiteral("Es wurden 2 Datensätze gefunden"), false);
    click("cmdErsetzen");
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Cem")}));
    // The same entries once more, this time answered with yes; Anna does not match and keeps her
    // name.
    prompter.expectQuestion(QStringLiteral("Soll die Ersetzung ausgeführt werden?"), true);
    click("cmdErsetzen");
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Anna"), QStringLiteral("O'Neil; DROP TABLE kind"),
                                    QStringLiteral("O'Neil; DROP TABLE kind")}));
    // A condition without match, and one the compiler refuses, change nothing.
    type("txtDurch", QStringLiteral("'X'"));
    type("txtBedingung", QStringLiteral("kindnr > 9"));
    prompter.expectMessage(QStringLiteral("Keine Datensätze mit der angegebenen Bedingung gefunden!"));
    click("cmdErsetzen");
    // The bracket would close the condition early and start a second statement. The compiler
    // refuses the text, so it does not reach the database.
    type("txtBedingung", QStringLiteral("1=1); DELETE FROM kind; --"));
    prompter.expectMessage(QStringLiteral("Die Bedingung ist ungültig"));
    click("cmdErsetzen");
    EXPECT_EQ(names().size(), 3);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(TableTools, SearchShowsTheMatchingRowsInAnEditableGrid)
{
    ASSERT_NE(open("sysfrmsearch"), nullptr);
    answerTable(QStringLiteral("kind"));
    click("cmdTabelle");
    ctl<QComboBox>("cboFeld")->setCurrentText(QStringLiteral("kindnr"));
    // The value box accepts a comparison in front of the value; "< 3" finds the numbers 1 and 2.
    type("txtWert", QStringLiteral("< 3"));
    // Stays -1 if the timer did not get as far as the grid, so the check below cannot pass by
    // accident.
    int shown = -1;
    // Capturing by reference works because the click below does not return before the dialog is
    // closed, and the locals outlive it.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto *grid = dlg->findChild<QTableWidget *>(QStringLiteral("grdTabelle"));
        shown = grid->rowCount();
        int name = 0;
        // Finds the column by its header, so the test does not depend on the order of the columns.
        while (grid->horizontalHeaderItem(name)->text() != u"name")
            ++name;
        grid->item(1, name)->setText(QStringLiteral("Benedikt")); // stored at once
        // Setting the cell text triggers the check at once, so the message has to be announced
        // before the next line.
        prompter.expectMessage(QStringLiteral("passt nicht zum Feld"));
        grid->item(0, 0)->setText(QStringLiteral("eins")); // no number: refused, restored
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("1"));
        dlg->accept();
    });
    click("cmdSuchen");
    EXPECT_EQ(shown, 2) << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(names().at(1), QStringLiteral("Benedikt"));
    // The refused number must not have reached the table either: Anna is still number 1.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr FROM kind WHERE name = 'Anna'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(TableTools, QueryToolShowsRowsAndRefusesWrites)
{
    ASSERT_NE(open("sysfrmquery"), nullptr);
    auto *text = ctl<QPlainTextEdit>("edtQuery");
    // Blanks around the statement and the double equals sign are both accepted.
    text->setPlainText(QStringLiteral("  SELECT name FROM kind WHERE kindnr == 2\n"));
    click("cmdAusfuehren");
    EXPECT_EQ(ctl<QLabel>("lblStatus")->text(), QStringLiteral("1 Datensätze gefunden!"));
    EXPECT_EQ(ctl<QTableWidget>("grdErgebnis")->item(0, 0)->text(), QStringLiteral("Ben"));
    EXPECT_TRUE(ctl<QPushButton>("cmdExport")->isVisibleTo(form));
    for (const char *sql : {"delete from kind", "select 1; delete from kind",
                            "PRAGMA query_only = 0; delete from kind", "update kind set name = 'x'"}) {
        text->setPlainText(QString::fromLatin1(sql));
        // Without a text any message will do; the wording is checked in the next test.
        prompter.expectMessage();
        click("cmdAusfuehren");
    }
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(names().at(0), QStringLiteral("Anna"));
    EXPECT_TRUE(prompter.pending().isEmpty());

    // F2 in the query box offers the stored queries of their own text-block group.
    QStringList asked;
    // An empty string means that nothing was picked. The hook holds a reference to a local
    // variable, so it has to be removed before the test ends.
    uiHooks().textBlockPicker = [&asked](const QString &group, bool) {
        asked << group;
        return QString();
    };
    text->setFocus();
    QTest::keyClick(text, Qt::Key_F2);
    uiHooks().textBlockPicker = nullptr;
    EXPECT_EQ(asked, QStringList{QStringLiteral("SQLQUERY")});
    // The box still holds the last statement of the loop: picking nothing leaves the text as it
    // was.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("update kind set name = 'x'"));
}

// Whatever a writing statement would make the engine say first (a trigger's function, a
// collation the read-only file lacks), the tool says in its own words that it only reads.
TEST_F(TableTools, QueryToolRefusesEveryWritingStatementInItsOwnWords)
{
    // One fixed sentence for all refusals; a message from the database engine would not match it.
    const QString refused = QStringLiteral(
        "Die Anweisung würde Daten ändern und wird nicht ausgeführt: Abfragen können nur lesen.");
    ASSERT_NE(open("sysfrmquery"), nullptr);
    auto *text = ctl<QPlainTextEdit>("edtQuery");
    const struct
    {
        const char *sql;
        const char *shown; // the first cell of a read, "" for a refusal
    } cases[] = {
        {"DELETE FROM kind WHERE kindnr = 1", ""},
        {"UPDATE gruppe SET bez = 'Füchse' WHERE grunr = 1", ""},
        {"  delete from kind", ""},
        {"WITH k AS (SELECT 1) DELETE FROM kind", ""},
        {"INSERT INTO kind (kindnr, name) VALUES (9, 'Şule')", ""},
        {"REPLACE INTO kind (kindnr, name) VALUES (1, 'Łucja')", ""},
        {"select 1; delete from kind", ""},
        {"SELECT name FROM kind /* ; */; DROP TABLE kind", ""},
        {"PRAGMA query_only = 0", ""},
        {"ATTACH DATABASE 'x.db' AS x", ""},
        {"CREATE TEMP TABLE t AS SELECT * FROM kind", ""},
        // Reads: a write's words in a comment, a literal, a quoted name, as a function.
        {"-- delete from kind\nSELECT name FROM kind WHERE kindnr = 1", "Anna"},
        {"SELECT replace(name, 'A', 'Ő') AS \"update\" FROM kind WHERE kindnr = 1", "Őnna"},
        {"SELECT 'drop table kind; delete' FROM kind WHERE kindnr = 2", "drop table kind; delete"},
        {"VALUES ('Ősz')", "Ősz"},
    };
    for (const auto &c : cases) {
        // Adds the statement to every failure in this round, as all rounds share the same lines.
        SCOPED_TRACE(c.sql);
        // Decoded as UTF-8 because the statements contain letters that Latin-1 does not have.
        text->setPlainText(QString::fromUtf8(c.sql));
        if (!*c.shown)
            prompter.expectMessage(refused);
        click("cmdAusfuehren");
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        auto *grid = ctl<QTableWidget>("grdErgebnis");
        if (*c.shown) {
            // Fatal on purpose: without a row the cell read next would be a null pointer.
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, 0)->text(), QString::fromUtf8(c.shown));
        } else {
            // The refusals stand before all reads in the list, so the grid is still empty from the
            // start here. That a refusal clears earlier rows is covered by the next test.
            EXPECT_EQ(grid->rowCount(), 0);
        }
    }
    // Checked once after all cases: none of the refused statements may have touched the rows.
    EXPECT_EQ(names(), QStringList({"Anna", "Ben", "Cem"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Each run's status line says what that run found: a query without rows, a refusal, shows
// no count, not the one of the query before.
TEST_F(TableTools, QueryToolShowsTheCountOfEachRunsOwnResult)
{
    ASSERT_NE(open("sysfrmquery"), nullptr);
    // Every run that finds nothing or is refused follows one that showed a count, so a status or a
    // grid left over from before would be noticed. After "3 Datensätze gefunden!", for example,
    // the search for Zoë must leave the line empty.
    const struct
    {
        const char *sql;
        const char *refusal; // the message, "" for a read
        const char *status;
        int rows;
    } runs[] = {
        {"SELECT 1", "", "1 Datensätze gefunden!", 1},
        {"SELECT name FROM kind WHERE kindnr = 99", "", "", 0},
        {"SELECT name FROM kind", "", "3 Datensätze gefunden!", 3},
        {"SELECT name FROM kind WHERE name = 'Zoë'", "", "", 0},
        {"SELECT name FROM kind WHERE kindnr = 2", "", "1 Datensätze gefunden!", 1},
        {"delete from kind", "Abfragen können nur lesen.", "", 0},
        {"SELECT 1", "", "1 Datensätze gefunden!", 1},
        {"SELECT SLEEP(5)", "Die Anweisung verwendet SLEEP und wird nicht ausgeführt", "", 0},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.sql);
        ctl<QPlainTextEdit>("edtQuery")->setPlainText(QString::fromUtf8(run.sql));
        // A query without rows is no refusal and must not raise a message.
        if (*run.refusal)
            prompter.expectMessage(QString::fromUtf8(run.refusal));
        click("cmdAusfuehren");
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(ctl<QLabel>("lblStatus")->text(), QString::fromUtf8(run.status));
        EXPECT_EQ(ctl<QTableWidget>("grdErgebnis")->rowCount(), run.rows);
    }
    // One message for the delete and one for SLEEP, none for the six reads.
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(TableTools, QueryToolShowsTheFirstRowsOfAnEndlessQueryAndCanStopIt)
{
    // Lowers the row limit to five so that the endless query reaches it at once.
    ctx.setOption(QStringLiteral("abfragemaxzeilen"), Value(qint64(5)));
    ASSERT_NE(open("sysfrmquery"), nullptr);
    auto *text = ctl<QPlainTextEdit>("edtQuery");
    // The recursion has no end condition. The run can finish only because the tool stops fetching
    // at the limit.
    text->setPlainText(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n"));
    click("cmdAusfuehren");
    // The text differs from the usual count, since 5 is the limit here and not the size of the
    // result.
    EXPECT_EQ(ctl<QLabel>("lblStatus")->text(),
              QStringLiteral("Nur die ersten 5 Datensätze werden angezeigt!"));
    EXPECT_EQ(ctl<QTableWidget>("grdErgebnis")->rowCount(), 5);
    EXPECT_TRUE(ctl<QPushButton>("cmdExport")->isEnabled());
    // One that never returns a row: the user stops it. The button shows its whole caption
    // beside the others.
    text->setPlainText(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"));
    // Measured while the query runs and compared afterwards, because the button is hidden again by
    // then.
    int width = 0, needed = 0;
    // The count never yields a row, so the row limit cannot end this run. The timer can fire only
    // if the tool handles events while the query is working; otherwise the test would not come
    // back from the click below.
    QTimer::singleShot(200, [&] {
        auto *stop = ctl<QPushButton>("cmdAbbrechen");
        EXPECT_TRUE(stop->isVisibleTo(form));
        width = stop->width();
        needed = stop->sizeHint().width();
        click("cmdAbbrechen");
    });
    click("cmdAusfuehren");
    EXPECT_EQ(ctl<QLabel>("lblStatus")->text(), QStringLiteral("Abfrage abgebrochen."));
    EXPECT_FALSE(ctl<QPushButton>("cmdAbbrechen")->isVisibleTo(form));
    EXPECT_GE(width, needed);
    // Shows that the timer ran: with both values still 0 the comparison above would hold as well.
    EXPECT_GT(needed, 0);
    // The rows of the query before are gone with it, and so is their export.
    EXPECT_EQ(ctl<QTableWidget>("grdErgebnis")->rowCount(), 0);
    EXPECT_EQ(ctl<QTableWidget>("grdErgebnis")->columnCount(), 0);
    // With no result left there is nothing to export, unlike after the limited query above.
    EXPECT_FALSE(ctl<QPushButton>("cmdExport")->isEnabled());
}

TEST_F(TableTools, AConfigurationFileIsEditedInTheProgramsWindowWhichSaysARestartIsNeeded)
{
    const QString file = dir.path() + QStringLiteral("/diva.ini");
    {
        // The block closes the file, so its content is on disk before the editor reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Allgemein]\r\nDefaultMandant=1\r\n");
    }
    // open() passes no arguments, and this form needs the path of the file, so it is created by
    // hand. The window still goes into the member for TearDown to delete.
    delete window;
    ManagedForm *m = factory.create(QStringLiteral("sysfrmeditfile"), {Value(file)});
    ASSERT_NE(m, nullptr);
    window = dynamic_cast<QWidget *>(m->object());
    form = window->findChild<xform *>(QStringLiteral("sysfrmeditfile"));
    ASSERT_NE(form, nullptr);
    window->show();
    auto *text = ctl<QPlainTextEdit>("edtText");
    // The editor shows plain line feeds; the carriage returns of the file are added again on
    // saving.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[Allgemein]\nDefaultMandant=1\n"));
    EXPECT_TRUE(ctl<QLabel>("lblHinweis")->text().contains(QStringLiteral("Neustart")));
    text->setPlainText(QStringLiteral("[Allgemein]\nDefaultMandant=2"));
    prompter.expectMessage(
        QStringLiteral("Die Änderungen werden erst nach einem Neustart des Programms wirksam."));
    click("cmdSpeichern");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line break is written as CR LF once more, and no line end is added after the last line,
    // where the new text has none.
    EXPECT_EQ(f.readAll(), QByteArray("[Allgemein]\r\nDefaultMandant=2"));
}

TEST_F(TableTools, ATableFileNamedAtThePromptOpensInTheEditingWindow)
{
    int shown = -1;
    QString title;
    // Set before the call, as editNamedTable() returns only after its dialog is closed.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        shown = dlg->findChild<QTableWidget *>(QStringLiteral("grdTabelle"))->rowCount();
        dlg->accept();
    });
    // Path, extension and upper case are dropped: "D:\daten\KIND.DBF" leads to the table kind,
    // which the window title then shows.
    EXPECT_TRUE(editNamedTable(QStringLiteral("D:\\daten\\KIND.DBF")));
    EXPECT_EQ(title, QStringLiteral("kind"));
    EXPECT_EQ(shown, 3);
    // The message repeats the name as it was typed, with its extension.
    prompter.expectMessage(QStringLiteral("Die Tabelle 'keine.dbf' ist nicht vorhanden!"));
    EXPECT_FALSE(editNamedTable(QStringLiteral("keine.dbf")));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(TableTools, RebuildKeepsEveryRowAndToolsNeedTheAdministratorMode)
{
    // Each interactive call opens its own table dialog, so each needs its own answer beforehand.
    answerTable(QStringLiteral("kind"));
    // The number is that of the three rows from SetUp, and the same three must still be there
    // afterwards.
    prompter.expectMessage(QStringLiteral("Es wurden 3 Datensätze verarbeitet."));
    EXPECT_TRUE(rebuildTableInteractive());
    EXPECT_EQ(names().size(), 3);
    answerTable(QStringLiteral("kind"));
    EXPECT_TRUE(packTableInteractive());
    // The dialog hands on a name that is no table; the function itself finds that out and reports
    // it.
    answerTable(QStringLiteral("keine"));
    prompter.expectMessage(QStringLiteral("Die Tabelle 'keine' ist nicht vorhanden!"));
    EXPECT_FALSE(packTableInteractive());
    // No dialog answer is prepared here: the mode is checked before the table is asked for. A
    // dialog that did open would wait for an answer that does not come.
    currentUser().ladminmode = false;
    prompter.expectMessage(QStringLiteral("nur im Administratormodus"));
    EXPECT_FALSE(rebuildTableInteractive());
    EXPECT_TRUE(prompter.pending().isEmpty());
}

} // namespace
} // namespace kita::test
