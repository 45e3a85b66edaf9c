// The administrator prompt, the help-documentation generator and the start screen as
// the administrator works them.

#include "admin/forms/querytool.h"
#include "program/menu/commands.h"
#include "program/menu/forms/frmcreatedocumentation.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/forms/frmstart.h"
#include "program/menu/helpdoc.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/sqlparamsforms.h"
#include "ui/formsregistry.h"
#include "util/scramble.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Gives the prompt harmless operations to run: "renumber" records its arguments and the clearing
// only counts, so a test can tell whether a typed line really reached an operation.
class AdminFormsTest : public test::ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The prompt's Init refuses to open without this mode, so it is set for every test and
        // switched off again by the one that checks the refusal.
        app.ladminmode = true;
        app.capppath = dir.path() + u'/';
        commandRegistry().add("renumber", [this](const QList<Value> &args) {
            calls << args;
            return true;
        });
        // The callback is only the clearing itself. The two safety questions come before it, so
        // the counter rises only after both were answered with yes.
        addClearDb(commandRegistry(), [this] {
            ++cleared;
            return true;
        });
        commandRegistry().add("AuswertUpdate", [](const QList<Value> &) { return true; });
    }
    void TearDown() override
    {
        // The registry outlives the test and the callbacks hold a pointer to this fixture, so they
        // have to go before the fixture does.
        for (const char *n : {"renumber", "cleardb", "AuswertUpdate"})
            commandRegistry().remove(n);
    }
    void check()
    {
        // Fails both on a prompt nobody expected and on an expected one that never came. Calling
        // it after each group of steps shows which group went wrong.
        EXPECT_TRUE(prompter.satisfied())
            << prompter.unexpected().join("\n").toStdString() << prompter.pending().join("\n").toStdString();
    }
    test::TestProgram app;
    QList<QList<Value>> calls;
    int cleared = 0;
};

TEST_F(AdminFormsTest, PromptRunsOnlyRegisteredOperations)
{
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    // The blanks around the call are deliberate: they must not disturb the parsing, and the
    // arguments arrive typed, 3 as an integer and 'K' as a string.
    test::typeInto(&f, "txtBefehl", " renumber(3, 'K') ", test::After::Stay);
    test::clickButton(&f, "cmdAusfuehren");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), (QList<Value>{Value(qint64(3)), Value("K")}));
    // The line keeps its text.
    EXPECT_EQ(f.txtBefehl->text(), " renumber(3, 'K') ");

    // Two refusals: text after the closing bracket is a syntax error for the whole line, so even
    // the valid renumber(3) before it does not run, while quit() is well formed but unknown. The
    // call count therefore stays at 1.
    prompter.allowMessages(false);
    prompter.expectMessage("Syntaxfehler.")
        .expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
    f.txtBefehl->setText("renumber(3) ; DELETE FROM kind");
    test::press(f.txtBefehl, Qt::Key_Return);
    f.txtBefehl->setText("quit()");
    test::clickButton(&f, "cmdAusfuehren");
    EXPECT_EQ(calls.size(), 1);
    check();
    test::renderPng(&f, "frmprompt");
}

// The query tool has no menu entry: the administrator opens it by its form name at the
// prompt. A name that is neither an operation nor a form stays unavailable.
TEST_F(AdminFormsTest, PromptOpensAFormByItsName)
{
    FormFactory factory;
    registerQueryToolForms(factory);
    // The registry keeps only a pointer to the factory, so the previous one has to be put back
    // before the local factory is destroyed at the end of the test.
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    for (const char *typed : {"sysfrmquery", "DO sysfrmquery"}) {
        QString caption;
        // Has to be arranged before the click: the form opens modally and the click does not
        // return until something closes it.
        test::whenModal([&caption](QWidget *w) {
            caption = w->windowTitle();
            w->close();
        });
        f.txtBefehl->setText(QString::fromLatin1(typed));
        test::clickButton(&f, "cmdAusfuehren");
        EXPECT_EQ(caption, QStringLiteral("ODBC-Query")) << typed;
    }
    prompter.allowMessages(false);
    prompter.expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
    // One letter off the real name, to show that a near match opens nothing.
    f.txtBefehl->setText("sysfrmquerx");
    test::clickButton(&f, "cmdAusfuehren");
    check();
    formsRegistry().setFactory(saved);
}

// Each spelling goes through three rounds: no at the first question, yes then no, and yes twice.
// Only the last may clear, so the counter reads 0, 0 and 1. It is reset for each spelling to keep
// the rounds comparable.
TEST_F(AdminFormsTest, ClearDbAsksTwiceWithNoAsDefault)
{
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    // The reserved word and a typed call of the operation ask alike.
    for (const char *typed : {"CLEAR_DB", "cleardb()", "cleardb", "DO cleardb"}) {
        cleared = 0;
        f.txtBefehl->setText(typed);
        prompter.expectQuestion("wirklich den aktiven Datenbestand entfernen", false);
        test::clickButton(&f, "cmdAusfuehren");
        EXPECT_EQ(cleared, 0) << typed;
        prompter.expectQuestion("wirklich den aktiven Datenbestand entfernen", true)
            .expectQuestion("unwiederbringlich verloren!\nWollen Sie trotzdem fortfahren?", false);
        test::clickButton(&f, "cmdAusfuehren");
        EXPECT_EQ(cleared, 0) << typed;
        // A fragment of the question is enough for a match, so these short words stand for the
        // same two questions as above.
        prompter.expectQuestion("wirklich", true).expectQuestion("trotzdem", true);
        test::clickButton(&f, "cmdAusfuehren");
        EXPECT_EQ(cleared, 1) << typed;
        check();
    }
}

TEST_F(AdminFormsTest, PromptMenus)
{
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    EXPECT_TRUE(f.cmdAktionen->isEnabled());
    // Without a focus policy the button does not take the keyboard focus when clicked, so the
    // cursor can stay in the command line.
    EXPECT_EQ(f.cmdAktionen->focusPolicy(), Qt::NoFocus);
    prompter.allowMessages(false);
    // The first text is an entry the menu must offer, the second the entry to pick; an empty
    // second text closes the menu without a choice, as at the end of this test.
    prompter.expectMenu("Datenprotokoll anzeigen", "Berichtsvorgaben auf Berichte übertragen")
        .expectMessage("Auswertungen wurden aktualisiert!");
    QTest::mouseClick(f.cmdAusfuehren, Qt::RightButton);
    check();
    // The two scrambling entries give the text back.
    f.txtBefehl->setText(" geheim123 ");
    // The typed text has blanks at both ends, but decrypting gives "geheim123" without them, so
    // the line is trimmed before it is scrambled. The second menu then works on the scrambled text
    // left in the line.
    prompter.expectMenu("CRYPT_VH", "CRYPT_VH");
    QTest::mouseClick(f.cmdAbbruch, Qt::RightButton);
    EXPECT_NE(f.txtBefehl->text(), "geheim123");
    EXPECT_EQ(decrypt_vh(f.txtBefehl->text()), "geheim123");
    prompter.expectMenu("DECRYPT_VH", "DECRYPT_VH");
    QTest::mouseClick(f.cmdAbbruch, Qt::RightButton);
    EXPECT_EQ(f.txtBefehl->text(), "geheim123");
    // Picking nothing does nothing.
    prompter.expectMenu("Tabelle packen", "");
    test::clickButton(&f, "cmdAktionen");
    check();
}

// The connection's settings form is one of the actions behind "...", as it is a name typed
// at the prompt.
TEST_F(AdminFormsTest, PromptActionsOpenTheConnectionSettings)
{
    FormFactory factory;
    registerSqlParamsForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    QString caption;
    // The settings form is left through its cancel button; the title is read first, while the
    // window still exists.
    test::whenModal([&caption](QWidget *w) {
        caption = w->windowTitle();
        test::clickButton(w, QStringLiteral("cmdCancel"));
    });
    prompter.expectMenu("Parameter der SQL-Verbindung bearbeiten", "Parameter der SQL-Verbindung bearbeiten");
    test::clickButton(&f, "cmdAktionen");
    EXPECT_EQ(caption, QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"));
    check();
    formsRegistry().setFactory(saved);
}

TEST_F(AdminFormsTest, PromptOpensOnlyInAdministratorMode)
{
    // Must be switched off before Init, which is where the mode is checked and the message shown.
    app.ladminmode = false;
    prompter.allowMessages(false);
    prompter.expectMessage("nur im Administratormodus");
    frmPrompt f;
    EXPECT_FALSE(f.Init());
    check();
}

// Goes from the refusals to a real run: no file name, a file that does not exist, then a source
// picked in the file dialog whose function ends up as one topic in the help project.
TEST_F(AdminFormsTest, DocumentationGeneratorWritesTheHelpProject)
{
    const QString source = dir.path() + QStringLiteral("/hilfe.prg");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An older source file in Windows-1252.
        QStringEncoder cp1252("windows-1252");
        // In this encoding "ü" is the single byte FC, which is not valid UTF-8. The topic's name
        // and text checked below come out right only if the generator recognises the older
        // encoding.
        const QByteArray bytes =
            cp1252(QStringLiteral("**- Funktion: übernehmen(cText)\r\n**- Beschreibung: Übernimmt\r\n"));
        f.write(bytes);
    }
    // The generator takes its target from this setting, and the test later opens the same path to
    // read the result.
    iniSet(app.sysini, "Dokumentation", "Framework",
           Value(dir.path() + QStringLiteral("/doc/framework.qhp")));
    frmcreatedocumentation f;
    ASSERT_TRUE(f.Init());
    f.show();
    prompter.allowMessages(false);
    // Two of the three messages are for the empty name, one for each button, and differ only in
    // "aus" and "an"; the third is for the missing file.
    prompter.expectMessage("Bitte geben Sie einen Dateinamen aus!")
        .expectMessage("Bitte geben Sie einen Dateinamen an!")
        .expectMessage("Die angegebene Datei existiert nicht!");
    f.txtDatei->clear();
    test::clickButton(&f, "cmdFunktionen");
    test::clickButton(&f, "cmdKlassen");
    test::typeInto(&f, "txtDatei", dir.path() + "/fehlt.prg", test::After::Stay);
    test::clickButton(&f, "cmdFunktionen");
    check();

    prompter.expectOpenFile(source);
    test::clickButton(&f, "cmdDatei");
    // The box may show the path with the separators of the platform, so it is converted before the
    // comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(f.txtDatei->text()), source);
    test::typeInto(&f, "txtSchluessel", "Hilfsfunktionen", test::After::Stay);
    test::clickButton(&f, "cmdFunktionen");
    check();
    HelpProject p;
    ASSERT_TRUE(p.open(dir.path() + QStringLiteral("/doc/framework.qhp")));
    ASSERT_EQ(p.topics.size(), 1);
    // The topic is named after the function alone, without "(cText)"; its class comes from the key
    // typed into the form, not from the source.
    EXPECT_EQ(p.topics.first().name, QStringLiteral("übernehmen"));
    EXPECT_EQ(p.topics.first().body, QStringLiteral("Übernimmt"));
    EXPECT_EQ(p.topics.first().cls, QStringLiteral("Hilfsfunktionen"));
    test::renderPng(&f, "frmcreatedocumentation");
}

TEST(StartScreen, StaysTwoTicksAndF4HoldsIt)
{
    {
        frmStart s;
        QElapsedTimer t;
        t.start();
        s.run();
        // Only a lower limit, so a slow machine cannot make the test fail.
        EXPECT_GE(t.elapsed(), 1100);
        EXPECT_FALSE(s.isVisible());
    }
    frmStart s;
    bool heldAfterTicks = false;
    // Both timers are set before run(), which blocks, and fire from the event loop inside it. F4
    // at 100 ms holds the screen; at 1500 ms, when it would otherwise be gone, it must still be
    // visible, and the second F4 releases it.
    QTimer::singleShot(100, &s, [&s] { test::press(&s, Qt::Key_F4); });
    QTimer::singleShot(1500, &s, [&] {
        heldAfterTicks = s.isVisible();
        test::renderPng(&s, "frmstart");
        test::press(&s, Qt::Key_F4);
    });
    QElapsedTimer t;
    t.start();
    s.run();
    EXPECT_TRUE(heldAfterTicks);
    // After the release the normal waiting time starts afresh, so the total is at least 1500 +
    // 1100 = 2600 ms.
    EXPECT_GE(t.elapsed(), 1500 + 1100);
}

} // namespace
} // namespace kita
