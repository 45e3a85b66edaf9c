// The memo editor, the HTML viewer with its command links, the text-block picker and
// its edit form, and the protocol of a run shown in the memo editor.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/lock.h"
#include "data/services_tables.h"
#include "data/systables.h"
#include "data/textbs.h"
#include "io/logfile.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/htmlview.h"
#include "ui/forms/lockform.h"
#include "ui/forms/memoedit.h"
#include "ui/forms/qtprompter.h"
#include "ui/forms/textbsforms.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace kita::test {
namespace {

// Runs the viewers, pickers and lock dialog modally against a test database and plays the user in
// them. A call that opens a dialog does not return before it is closed, so a test first hands
// whenModal a handler, then makes the call; the handler reads the widgets into locals, presses
// buttons and closes the dialog. Afterwards the test compares those locals, the table rows and the
// prompter's script with what it expects. SetUp creates the tables, fills in three text blocks and
// installs the dialogs, and the later fixtures build on it.
class Viewers : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.textbs (idnr, \"group\", shortcut, name, \"text\") VALUES "
                           "(1, 'BEM', 'ab', 'Zeta', 'Abholung durch die Oma'), "
                           "(2, 'BEM', '', 'Alpha', 'Vielen Dank'), "
                           "(3, 'ANDERE', '', 'Fremd', 'Fremder Text')")));
        installUiDialogs([this](const QString &name, const QString &argument) {
            // Noted before the outcome is chosen, so a command that fails or is unknown also
            // leaves its trace and a test can tell it from one that never got here.
            commands << name + u'|' + argument;
            if (name == u"bekannt")
                return HtmlCommandOutcome::Done;
            return name == u"scheitert" ? HtmlCommandOutcome::Failed : HtmlCommandOutcome::Unknown;
        });
        registerUiDialogForms(formFactory());
    }
    // The runner holds a pointer to this fixture and must not stay installed once the fixture is
    // gone.
    void TearDown() override { setHtmlCommandRunner(nullptr); }

    // The modal widget may be the form itself or a window around it, so both are tried. The result
    // is null when neither fits, which is why most handlers assert it before use.
    template <class F> static F *modalForm(QWidget *w)
    {
        auto *f = qobject_cast<F *>(w);
        return f ? f : w->findChild<F *>();
    }
    QStringList blocks()
    {
        // Sorted by number, so that a row's index is known: index 2 is block 3, and a newly added
        // block 4 stands at index 3. The trims keep padding out of the comparison.
        return queryRows(db(), QStringLiteral("SELECT idnr, trim(\"group\"), trim(name), trim(\"text\"), "
                                              "trim(shortcut) FROM sys.textbs ORDER BY idnr"));
    }

    QStringList commands;
};

// ---- memo editor

struct MemoCase
{
    const char *typed;
    bool cancel;
    bool result;
    const char *after;
};

TEST_F(Viewers, MemoEditorGivesTheTextBackOnlyWhenChangedAndConfirmed)
{
    // The result is true just for a change that was confirmed. In the other two cases the caller's
    // variable must still hold "Alt", so the editor may not write to it while the user types.
    const MemoCase cases[] = {
        {"", false, false, "Alt"}, // OK without typing: nothing to take back
        {" neu", false, true, "Alt neu"},
        {" neu", true, false, "Alt"}, // Abbrechen after typing keeps the caller's text
    };
    for (const MemoCase &c : cases) {
        QString text = QStringLiteral("Alt");
        QString caption;
        whenModal([&](QWidget *w) {
            auto *f = modalForm<sysfrmmemoedit>(w);
            ASSERT_NE(f, nullptr);
            caption = w->windowTitle();
            f->edtMemo->setFocus();
            // Typing goes in at the cursor. Moved to the end, " neu" gives "Alt neu"; from the
            // start it would give " neuAlt".
            f->edtMemo->moveCursor(QTextCursor::End);
            QTest::keyClicks(f->edtMemo, QString::fromUtf8(c.typed));
            // One picture is enough: of the three cases just the second has typed text and is
            // confirmed.
            if (*c.typed && !c.cancel)
                renderPng(w, QStringLiteral("sysfrmmemoedit"));
            clickButton(w, c.cancel ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK"));
        });
        // The empty title makes the editor fall back to the caption "Bemerkung" checked below.
        EXPECT_EQ(sysfrmmemoedit::edit(QString(), text), c.result) << c.typed << c.cancel;
        EXPECT_EQ(text, QString::fromUtf8(c.after));
        EXPECT_EQ(caption, QStringLiteral("Bemerkung"));
    }
}

TEST_F(Viewers, RunProtocolIsShownInTheMemoEditorWhenTheAnswerIsYes)
{
    // The question is answered by the script; the protocol goes to the program's view.
    struct ShowingPrompter : ScriptedPrompter
    {
        QtPrompter qt;
        void showProtocolText(const QString &title, const QString &text) override
        {
            // The base class ticks the protocol off the script, then the real prompter opens the
            // window. Without the first call the expectation would stay open, without the second
            // there would be no dialog to look at.
            ScriptedPrompter::showProtocolText(title, text);
            qt.showProtocolText(title, text);
        }
    } prompts;
    ScopedPrompter guard{&prompts};
    for (const bool yes : {true, false}) {
        prompts.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), yes);
        if (yes)
            prompts.expectProtocol(QStringLiteral("Kind 4711 übernommen"));
        QString shown, caption;
        // With the answer No no window comes up, so a handler set here would be left waiting for
        // one.
        if (yes)
            whenModal([&](QWidget *w) {
                auto *f = modalForm<sysfrmmemoedit>(w);
                ASSERT_NE(f, nullptr);
                caption = w->windowTitle();
                shown = f->edtMemo->toPlainText();
                clickButton(w, QStringLiteral("cmdOK"));
            });
        // Question and viewer come up from within the log's own calls, so the script and the
        // handler have to be ready before it starts.
        xlogfile log;
        log.start(dir.file(yes ? "ja.txt" : "nein.txt"), QStringLiteral("Import"));
        log.add(QStringLiteral("Kind 4711 übernommen"));
        log.end();
        if (yes) {
            EXPECT_EQ(caption, QStringLiteral("Protokoll"));
            EXPECT_TRUE(shown.contains(QStringLiteral("Kind 4711 übernommen"))) << shown.toStdString();
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(prompts.satisfied());
}

// A run's HTML protocol is written in UTF-8 with its charset declared and shown in the
// program's HTML viewer, the umlauts and the euro sign as written.
TEST_F(Viewers, HtmlProtocolIsUtf8AndShownInTheProgramsViewer)
{
    struct ShowingPrompter : ScriptedPrompter
    {
        QtPrompter qt;
        void showProtocolFile(const QString &file) override
        {
            ScriptedPrompter::showProtocolFile(file);
            qt.showProtocolFile(file);
        }
    } prompts;
    ScopedPrompter guard{&prompts};
    prompts.expectProtocol(QStringLiteral("mandate.htm"));
    QString title, shown;
    whenModal([&](QWidget *w) {
        auto *v = modalForm<sysfrmhtmlview>(w);
        ASSERT_NE(v, nullptr);
        title = w->windowTitle();
        shown = v->browser->toPlainText();
        // The viewer is modal, and closing it lets closelogandview() return.
        press(w, Qt::Key_Escape);
    });
    xlogfile log;
    log.starthtml(dir.file("mandate.htm"), QStringLiteral("Protokoll zur Kontoprüfung"));
    log.addline(QStringLiteral("Kontoprüfung fehlgeschlagen: Beitrag 12,50 €"));
    log.closelogandview();
    EXPECT_EQ(title, QStringLiteral("Protokoll"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Kontoprüfung fehlgeschlagen: Beitrag 12,50 €")))
        << shown.toStdString();
    // The text in the browser alone does not prove the encoding, so the bytes are read as well.
    // The euro sign tells: it takes three bytes in UTF-8 (E2 82 AC) and does not exist in Latin-1.
    QFile f(dir.file("mandate.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("charset=utf-8"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Kontoprüfung fehlgeschlagen: Beitrag 12,50 €").toUtf8()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(prompts.satisfied());
}

// ---- HTML view

class HtmlView : public Viewers
{
protected:
    void SetUp() override
    {
        Viewers::SetUp();
        // The factory notes the parameters and returns no form, so following a link leaves its key
        // in opened without a window to close. Several parameters would appear joined by commas.
        registerForm(formFactory(), QStringLiteral("frmLinkZiel"),
                     [this](const QList<Value> &params) -> xform * {
                         QStringList p;
                         for (const Value &v : params)
                             p << v.toString();
                         opened << p.join(u',');
                         return nullptr;
                     });
        page = dir.file("seite.htm");
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The order of the links matters: the keyboard test reaches the first one with a single
        // Tab and expects it to be the form link. The second is a plain relative link to the other
        // page.
        f.write("<html><body><h3>Änderungen</h3>"
                "<p><a href=\"kvqc://frm/frmLinkZiel/ki17\">Kind 17</a></p>"
                "<p><a href=\"zwei.htm\">weiter</a></p></body></html>");
        // Closing writes out the buffered bytes, so the page is complete on disk before a viewer
        // loads it. The second file is closed by its destructor at the end of SetUp.
        f.close();
        QFile two(dir.file("zwei.htm"));
        ASSERT_TRUE(two.open(QIODevice::WriteOnly));
        two.write("<html><body>Zweite Seite</body></html>");
    }
    QString page;
    QStringList opened;
};

struct LinkCase
{
    const char *href;
    bool shell;
    const char *opened;  // the form call, "" none
    const char *command; // the command call, "" none
    const char *message; // the message shown, "" none
};

const char *const kFailed = "Befehl konnte nicht ausgeführt werden!";
const char *const kNotAvailable = "Diese Funktion ist in dieser Version nicht verfügbar.";

TEST_F(HtmlView, CommandLinksOpenRegisteredFormsAndRunRegisteredCommandsOnly)
{
    // "unbekannt" and "cleardb" end with the same message on different ways. The first is offered
    // by the page and reaches the runner, which does not know it; the second is not offered and is
    // stopped before, so its command column stays empty.
    const LinkCase cases[] = {
        {"kvqc://frm/frmLinkZiel/ki17", false, "ki17", "", ""},
        {"  KVQC://frm/frmLinkZiel/ ki18 ", false, "ki18", "", ""}, // scheme in any case
        {"kvqc://FRM/frmLinkZiel/ki19", false, "", "", ""},         // the kind is exact
        {"kvqc://frm/frmLinkZiel", false, "", "", ""},              // no key: nothing opens
        {"kvqc://frm/frmUnbekannt/1", false, "", "", ""},
        {"kvqc://cmd/bekannt/'K1'", false, "", "bekannt|'K1'", ""},
        {"kvqc://cmd/BEKANNT", false, "", "BEKANNT|", ""},
        {"kvqc://cmd/scheitert/1", false, "", "scheitert|1", kFailed},
        {"kvqc://cmd/unbekannt/3", false, "", "unbekannt|3", kNotAvailable},
        // A registered command the page does not offer is not run.
        {"kvqc://cmd/cleardb", false, "", "", kNotAvailable},
        {"kvqc://shell/%w\\x.txt", false, "", "", ""}, // no shell links in this view
    };
    for (const LinkCase &c : cases) {
        // Both lists belong to the fixture and gather entries over the whole test, so they are
        // emptied to leave just this link's calls.
        opened.clear();
        commands.clear();
        if (*c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        sysfrmhtmlview v(page, QStringLiteral("Protokoll"), c.shell);
        v.offerCommands(
            {QStringLiteral("bekannt"), QStringLiteral("scheitert"), QStringLiteral("unbekannt")});
        const QUrl before = v.browser->source();
        // False means that the viewer does not navigate: the link was either carried out as a
        // command or dropped. The source compared next confirms that the page was not exchanged.
        EXPECT_FALSE(v.followLink(QString::fromUtf8(c.href))) << c.href;
        EXPECT_EQ(v.browser->source(), before) << c.href; // the page stays
        EXPECT_EQ(opened.join(u';'), QString::fromUtf8(c.opened)) << c.href;
        EXPECT_EQ(commands.join(u';'), QString::fromUtf8(c.command)) << c.href;
        // Asked inside the loop, so that a message too many or too few is reported with the link
        // that caused it.
        EXPECT_TRUE(prompter.satisfied()) << c.href;
    }
}

TEST_F(HtmlView, ClickedLinkOfThePageOpensItsFormAndPlainLinksNavigate)
{
    sysfrmhtmlview v(page, QString());
    v.show();
    // Focus and key presses need a window that is really on the screen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Without a title of its own the window bears the program's caption.
    EXPECT_EQ(v.windowTitle(), ctx.caption());
    EXPECT_TRUE(v.browser->toPlainText().contains(QStringLiteral("Änderungen")));
    renderPng(&v, QStringLiteral("sysfrmhtmlview"));
    // The keyboard's way: Tab to the first link, Enter follows it.
    v.browser->setFocus();
    press(v.browser, Qt::Key_Tab);
    press(v.browser, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("ki17")});
    EXPECT_TRUE(v.browser->toPlainText().contains(QStringLiteral("Änderungen")));
    // True is the answer for an ordinary link. The bare file name is resolved against the folder
    // of the current page, where SetUp put both files.
    EXPECT_TRUE(v.followLink(QStringLiteral("zwei.htm")));
    EXPECT_TRUE(v.browser->toPlainText().contains(QStringLiteral("Zweite Seite")));
}

TEST_F(HtmlView, ChangeLogViewerHookShowsThePageModally)
{
    ASSERT_TRUE(dataHooks().htmlViewer);
    QString title, text;
    whenModal([&](QWidget *w) {
        auto *v = modalForm<sysfrmhtmlview>(w);
        ASSERT_NE(v, nullptr);
        title = w->windowTitle();
        text = v->browser->toPlainText();
        press(w, Qt::Key_Escape);
    });
    // This call blocks until the Escape above closes the viewer, so title and text are filled in
    // when it returns.
    dataHooks().htmlViewer(page, QStringLiteral("Änderungsprotokoll"));
    EXPECT_EQ(title, QStringLiteral("Änderungsprotokoll"));
    EXPECT_TRUE(text.contains(QStringLiteral("Kind 17")));
}

// ---- text blocks

TEST_F(Viewers, TextBlocksOfTheGroupArePickedByNameOrder)
{
    struct PickCase
    {
        // Whether more than one row may be marked; passed on to the picker.
        bool multi;
        QList<int> marked; // rows clicked
        // The numbers of the picked blocks, joined by ";". Sorted by name, row 0 is Alpha with
        // number 2 and row 1 is Zeta with number 1, so the rows clicked as 1, 0 still give "2;1".
        const char *result;
    };
    const PickCase cases[] = {
        {false, {}, "2"}, // no mark: the current (first) row, Alpha
        {false, {1}, "1"},
        {true, {1, 0}, "2;1"}, // in list order
    };
    for (const PickCase &c : cases) {
        QStringList names;
        whenModal([&](QWidget *w) {
            auto *f = modalForm<sysselecttextbs>(w);
            ASSERT_NE(f, nullptr);
            // The names are collected before the clicks and compared after the call. "Fremd"
            // belongs to another group and must not be among them.
            for (int i = 0; i < f->lstTextbs->count(); ++i)
                names << f->lstTextbs->item(i)->text();
            for (int row : c.marked)
                QTest::mouseClick(f->lstTextbs->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  f->lstTextbs->visualItemRect(f->lstTextbs->item(row)).center());
            if (c.multi)
                renderPng(w, QStringLiteral("sysselecttextbs"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
        // The blanks around the group name must not matter: " BEM " has to find the rows stored
        // under "BEM".
        EXPECT_EQ(uiHooks().textBlockPicker(QStringLiteral(" BEM "), c.multi), QString::fromUtf8(c.result));
        EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    }
}

TEST_F(Viewers, EmptyGroupRefusesOkAndRemoveUntilCancelled)
{
    // Expected in the order of the clicks below: first the refusal of OK, then that of the remove
    // button.
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Textbaustein aus!"))
        .expectMessage(QStringLiteral("Kein Eintrag ausgewählt!"));
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        clickButton(w, QStringLiteral("cmdOK"));
        clickButton(w, QStringLiteral("cmdEntfernen"));
        // After both refusals the dialog is still the active one, so neither button closed it.
        // Escape then ends it, and the picker returns an empty text.
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        press(w, Qt::Key_Escape);
    });
    EXPECT_EQ(
        uiHooks().searchPatternPicker(QStringLiteral("LEER"), QStringLiteral("Auswahlmuster auswählen")),
        QString());
    EXPECT_EQ(caption, QStringLiteral("Auswahlmuster auswählen"));
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(Viewers, MarkedBlocksAreRemovedAfterTheQuestion)
{
    // Two questions for two presses of the remove button: the first is declined, the second
    // accepted.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die markierten Textbausteine entfernen?"), false)
        .expectQuestion(QStringLiteral("Wollen Sie die markierten Textbausteine entfernen?"), true);
    int left = -1;
    whenModal([&](QWidget *w) {
        auto *f = modalForm<sysselecttextbs>(w);
        ASSERT_NE(f, nullptr);
        for (int row : {0, 1})
            QTest::mouseClick(f->lstTextbs->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f->lstTextbs->visualItemRect(f->lstTextbs->item(row)).center());
        clickButton(w, QStringLiteral("cmdEntfernen")); // No: both stay
        for (int row : {0, 1})
            QTest::mouseClick(f->lstTextbs->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f->lstTextbs->visualItemRect(f->lstTextbs->item(row)).center());
        clickButton(w, QStringLiteral("cmdEntfernen"));
        left = f->lstTextbs->count();
        press(w, Qt::Key_Escape);
    });
    // Leaving with Escape returns nothing, yet the removal stands: the blocks are gone from the
    // table and not just from the list, and the one of the other group is untouched.
    EXPECT_EQ(uiHooks().textBlockPicker(QStringLiteral("BEM"), true), QString());
    EXPECT_EQ(left, 0);
    EXPECT_EQ(blocks(), QStringList{QStringLiteral("3|ANDERE|Fremd|Fremder Text|")});
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(Viewers, NewBlockIsStoredWithItsGroupAndItsNameAsTextWhenNoneIsGiven)
{
    prompter.expectMessage(QStringLiteral("Bitte geben Sie den Namen an"));
    // The click does not return until the edit form it opens is closed, so the handler for that
    // form cannot be set behind it and is queued separately below.
    whenModal([&](QWidget *w) { clickButton(w, QStringLiteral("cmdNeu")); });
    bool edited = false;
    // The edit form comes up over the list; the list is answered after it.
    QTimer::singleShot(0, [&] {
        whenModal(
            [&](QWidget *edit) {
                EXPECT_TRUE(edit->windowTitle().startsWith(QStringLiteral("Textbaustein")));
                clickButton(edit, QStringLiteral("cmdOK")); // no name: refused
                typeInto(edit, QStringLiteral("txtName"), QStringLiteral("Kurz"));
                typeInto(edit, QStringLiteral("txtShortcut"), QStringLiteral("kz"));
                renderPng(edit, QStringLiteral("sysdemtextbs"));
                clickButton(edit, QStringLiteral("cmdOK"));
                edited = true;
                // Set once the edit form has been confirmed, so the next modal window it meets is
                // the list again. That now holds three entries: Alpha, Zeta and the new one.
                whenModal([&](QWidget *list) {
                    auto *f = modalForm<sysselecttextbs>(list);
                    ASSERT_NE(f, nullptr);
                    EXPECT_EQ(f->lstTextbs->count(), 3);
                    press(list, Qt::Key_Escape);
                });
            },
            300);
    });
    uiHooks().textBlockPicker(QStringLiteral("BEM"), false);
    EXPECT_TRUE(edited);
    // Index 3 is the fourth row. No text was typed, so the name "Kurz" appears twice, as name and
    // as text. value() gives an empty string if the row was not stored, and the comparison fails
    // without a crash.
    EXPECT_EQ(blocks().value(3), QStringLiteral("4|BEM|Kurz|Kurz|kz"));
    EXPECT_TRUE(prompter.satisfied());
}

// A memo field of a stored record, edited through its box: the picked block and the
// memo editor's text reach the table.
TEST_F(Viewers, MemoFieldOfAStoredRecordIsEditedWithBlocksAndTheMemoEditor)
{
    auto *f = new xemform(std::make_unique<botextbs>());
    f->cname = QStringLiteral("frmTextTest");
    f->ccaption = QStringLiteral("Test");
    FormBuilder b(f->emframe(), QStringLiteral("textbs"));
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    // The group is given in small letters while the rows carry "BEM"; the box must find them all
    // the same.
    auto &tb =
        b.field(QStringLiteral("Text"), new xedittextbs(QStringLiteral("edtText"), QStringLiteral("bem")));
    // Ties the box to the column. Both the text shown on opening and the one saved with OK go
    // through it.
    tb.Text->controlsource = QStringLiteral("text");
    tb.cinsertmode = QStringLiteral("E");
    ASSERT_TRUE(f->open(Value(qint64(3))));
    // The pointer turns null by itself if the form is deleted on closing. The delete at the end
    // then does nothing, and otherwise it frees the form.
    QPointer<QWidget> window = f;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(tb.Text->toPlainText(), QStringLiteral("Fremder Text"));

    // F2 picks a block of the box's group ("Alpha", the first by name).
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
    tb.Text->setFocus();
    press(tb.Text, Qt::Key_F2);
    // How the block joins the text already there is not checked here, just that it is in it. The
    // whole content is kept as the base for the two comparisons that follow.
    const QString picked = tb.Text->toPlainText();
    EXPECT_TRUE(picked.contains(QStringLiteral("Vielen Dank"))) << picked.toStdString();
    // F3 opens the memo editor on the box's text.
    whenModal([](QWidget *w) {
        auto *m = w->findChild<QPlainTextEdit *>(QStringLiteral("edtMemo"));
        ASSERT_NE(m, nullptr);
        m->moveCursor(QTextCursor::End);
        QTest::keyClicks(m, QStringLiteral(" und Gruß"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    press(tb.Text, Qt::Key_F3);
    EXPECT_EQ(tb.Text->toPlainText(), picked + QStringLiteral(" und Gruß"));
    clickButton(window, QStringLiteral("cmdOK"));
    // Block 3 at index 2, read from the table. The last "|" stands before the shortcut, which is
    // empty for this block.
    EXPECT_EQ(blocks().value(2), QStringLiteral("3|ANDERE|Fremd|") + picked + QStringLiteral(" und Gruß|"));
    delete window.data();
}

// ---- lock dialog

class LockDialog : public Viewers
{
protected:
    void SetUp() override
    {
        Viewers::SetUp();
        // The lock is taken at 10:30 by user 7, then user and clock move on to 8 and 11:45:10.
        // Both differ, so the row shows whether the old lock still stands or a new one has
        // replaced it.
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
        ctx.setClient(QStringLiteral("K05"), 5);
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(createClientTable(db(), QStringLiteral("block")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname) VALUES "
                                             "(7, 'anna', 'Anna Alt'), (8, 'bert', 'Bert Bau')")));
        setBoUser(7);
        // The object ends with SetUp, but its row must stay in the table: the tests start from a
        // lock that user 7 still holds.
        xlock held;
        ASSERT_TRUE(held.set(QStringLiteral("BA202512"), QString(), true));
        setBoUser(8);
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(11, 45, 10)));
    }
    QStringList block()
    {
        // Joined with an empty text, the time comes back as the stored string and can be compared
        // to the second.
        return queryRows(db(), QStringLiteral("SELECT lkey, lstat, ldat || '', usernr FROM main.block"));
    }
};

TEST_F(LockDialog, HolderAndTimeAreShownAndOkLeavesTheLock)
{
    QString user, date, message;
    // Starts with the value that would be wrong, so the check below also fails if the handler
    // never ran.
    bool offered = true;
    whenModal([&](QWidget *w) {
        auto *f = modalForm<sysfrmLockForm>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Funktion gesperrt"));
        message = f->lblMessage->text();
        user = f->lblUser->text();
        date = f->lblDate->text();
        offered = f->lblFree->isVisibleTo(w);
        renderPng(w, QStringLiteral("sysfrmLock"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    xlock mine;
    // Opens the lock dialog, because the key is held; the handler above presses OK and the call
    // returns false.
    EXPECT_FALSE(mine.set(QStringLiteral("BA202512"), QString()));
    EXPECT_EQ(message, QStringLiteral("Die gewünschte Funktion kann derzeit nicht ausgeführt werden!"));
    // The workstation name differs from machine to machine, so the expected text is built from the
    // running program's own id.
    EXPECT_EQ(user, QStringLiteral("Gesperrt vom Arbeitsplatz: ") + lockHolderHost(lockHolderId()) +
                        QStringLiteral(" (dieser Arbeitsplatz), Benutzer: Anna Alt"));
    EXPECT_EQ(date, QStringLiteral("Gesperrt am: 24.12.2025 10:30"));
    EXPECT_FALSE(offered);
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|7")});
}

TEST_F(LockDialog, FreeingByHandNeedsTheConfirmationAndTakesTheLockOver)
{
    ctx.setFlag(AppFlag::AdminMode, true);
    // Held from another workstation, whose program cannot be checked from here.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = 'anderer-pc|4711|99'")));
    // Five answers for three clicks. Yes to the first question ends the attempt at once, so the
    // first click uses one. The second uses two, No and then a refused confirmation, and the third
    // uses two again, this time confirmed.
    prompter.expectQuestion(QStringLiteral("Läuft das Programm auf anderer-pc noch?"), true)
        .expectQuestion(QStringLiteral("Läuft das Programm auf anderer-pc noch?"), false)
        .expectConfirm(QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"), false)
        .expectQuestion(QStringLiteral("Läuft das Programm auf anderer-pc noch?"), false)
        .expectConfirm(QStringLiteral("Nutzen Sie diese Funktion nur"), true);
    bool stayed = false;
    QString user;
    whenModal([&](QWidget *w) {
        user = modalForm<sysfrmLockForm>(w)->lblUser->text();
        clickButton(w, QStringLiteral("lblFree")); // it still runs there: nothing happens
        clickButton(w, QStringLiteral("lblFree")); // not confirmed: nothing happens
        stayed = QApplication::activeModalWidget() == w;
        clickButton(w, QStringLiteral("lblFree"));
    });
    xlock mine;
    // Returns true although the key was held at first: once the lock is freed, the same call takes
    // it for user 8, as the row below shows with 11:45:10.
    EXPECT_TRUE(mine.set(QStringLiteral("BA202512"), QStringLiteral("Der Monat wird abgerechnet.")));
    EXPECT_TRUE(stayed);
    // The host is the part of the stored holder before the first "|". For another machine the
    // addition "(dieser Arbeitsplatz)" is left out.
    EXPECT_EQ(user, QStringLiteral("Gesperrt vom Arbeitsplatz: anderer-pc, Benutzer: Anna Alt"));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 11:45:10|8")});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// "Sperre manuell aufheben" stands in the dialog only for the administrator, and not for
// a program that still runs on this workstation.
TEST_F(LockDialog, OnlyTheAdministratorIsOfferedToFreeALockAndNotForAProgramRunningHere)
{
    const struct
    {
        bool admin;
        const char *holder; // "" this program
        bool offered;
    } cases[] = {
        {false, "anderer-pc|4711|99", false},
        {false, "", false},
        {true, "anderer-pc|4711|99", true},
        {true, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.admin ? "admin " : "user ") + c.holder);
        ctx.setFlag(AppFlag::AdminMode, c.admin);
        // The id of the running program is not known in advance, so the table writes it as an
        // empty text and it is filled in here.
        const QString holder = *c.holder ? QString::fromLatin1(c.holder) : lockHolderId();
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = ?"), {holder}));
        // Set to the opposite of the expected value, so a handler that was not run cannot pass for
        // a right answer.
        bool offered = !c.offered;
        whenModal([&](QWidget *w) {
            offered = modalForm<sysfrmLockForm>(w)->lblFree->isVisibleTo(w);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        xlock mine;
        // Refused in all four cases, also when the holder is this very program, since OK does not
        // free anything. The row therefore stays as it was and the next case can use it again with
        // another holder.
        EXPECT_FALSE(mine.set(QStringLiteral("BA202512"), QString()));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|7")});
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
