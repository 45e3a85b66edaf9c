/*
 * Checks the dialog helpers with two prompters that need no user: one answers from a script, the
 * other serves silent runs. The fixture installs a context and a scripted prompter, so free
 * functions such as MsgYesNo reach them without being handed either. A test first queues the
 * prompts it expects with their answers, then makes the calls, and finally looks at what was
 * recorded. Prompts that were not expected are recorded as such and answered with a default or a
 * cancel. The silent prompter writes texts to the context's log instead.
 */
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kita;

namespace {
// Flattens each button to "caption=value/width/kind" so that a whole row compares as text. A null
// kind is left out, as it would otherwise put a null character into the string.
QStringList captions(const QList<VarButton> &buttons)
{
    QStringList r;
    for (const VarButton &b : buttons)
        r.append(b.caption + u'=' + b.value + u'/' + QString::number(b.width) + u'/' +
                 (b.kind.isNull() ? QString() : QString(b.kind)));
    return r;
}

// The two scope members hold the addresses of the first two, so they come later and are destroyed
// earlier.
struct Fixture : ::testing::Test
{
    SimpleContext context;
    ScriptedPrompter script;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&script};
};
} // namespace

TEST(VarButtons, ParsesListAndAddsCancel)
{
    struct Case
    {
        // Buttons are split at "|" and their fields at ";": caption, value, width, kind. A missing
        // value becomes the position, as in "Eins|Zwei" with 1 and 2, and a width of 0 or "x"
        // becomes 75.
        QString list;
        // Without it a cancel button of kind C with an empty value is added, unless four buttons
        // are already there.
        bool noCancel;
        // A fifth button is dropped, and a blank caption ends the list, so "Drei" after it is
        // lost.
        QStringList expected;
    } cases[] = {
        {"Anfügen;AN|Überschreiben;UEB", false, {"Anfügen=AN/75/", "Überschreiben=UEB/75/", "Abbruch=/75/C"}},
        {"A;1|B;2|C;3|D;4", false, {"A=1/75/", "B=2/75/", "C=3/75/", "D=4/75/"}},
        {"A;1|B;2|C;3|D;4|E;5", false, {"A=1/75/", "B=2/75/", "C=3/75/", "D=4/75/"}},
        {"Eins;E| ;X|Drei;D", false, {"Eins=E/75/", "Abbruch=/75/C"}},
        {"Eins|Zwei", false, {"Eins=1/75/", "Zwei=2/75/", "Abbruch=/75/C"}},
        {"Importvorgang abbrechen;IMP;140|Kind überspringen;SKIP;100",
         true,
         {"Importvorgang abbrechen=IMP/140/", "Kind überspringen=SKIP/100/"}},
        {" Ja ; J ; 0 ; d | Nein;N;x;C", true, {"Ja=J/75/D", "Nein=N/75/C"}},
        {"", false, {"Abbruch=/75/C"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captions(varButtons(c.list, c.noCancel)), c.expected) << c.list.toStdString();
}

TEST(VarButtons, CentresTheRowSixApart)
{
    const QList<VarButton> buttons = varButtons("A;1;100|B;2;75", true);
    // total 100 + 6 + 75 = 181; (300 - 181) / 2 = 59
    EXPECT_EQ(varButtonLefts(300, buttons), (QList<int>{59, 165}));
    EXPECT_EQ(varButtonLefts(300, {}), QList<int>{});
}

TEST_F(Fixture, ScriptedAnswersExpectedPromptsInOrder)
{
    // Each expectation names a part of the prompt's text and, where one is needed, the answer to
    // give; the calls below come in the same order.
    script.expectQuestion("löschen", false).expectInput("Name", "Kita Sonne").expectMessage("fertig");
    EXPECT_FALSE(MsgYesNo("Wirklich löschen?"));
    EXPECT_EQ(showInputBox("Name der Einrichtung"), "Kita Sonne");
    MsgInfo("Alles fertig");
    EXPECT_TRUE(script.satisfied());
    EXPECT_EQ(script.texts(), (QStringList{"Wirklich löschen?", "Name der Einrichtung", "Alles fertig"}));
    EXPECT_EQ(script.prompts().at(0).caption, context.caption());
    EXPECT_TRUE(script.prompts().at(0).defaultYes);
}

TEST_F(Fixture, UnexpectedPromptIsRecordedAndTakesTheDefault)
{
    // No confirmation follows, so this expectation stays pending: the other prompts do not use it
    // up.
    script.expectConfirm("Mandant", true);
    EXPECT_TRUE(MsgYesNo("Speichern?")); // default "Ja"
    EXPECT_FALSE(MsgNoYes("Beenden?"));  // default "Nein"
    EXPECT_EQ(showInputBox("Bezeichnung", "", "  alt  "), "alt");
    // The button marked D is not chosen here; an unexpected choice counts as cancelled.
    EXPECT_EQ(MsgVar("Welche?", "", "A;1;;D|B;2"), "");
    MsgErr("Fehler beim Lesen");
    ASSERT_EQ(script.unexpected().size(), 5);
    EXPECT_TRUE(script.unexpected().at(0).startsWith("question: Speichern?"));
    EXPECT_TRUE(script.unexpected().at(4).startsWith("message: Fehler beim Lesen"));
    EXPECT_EQ(script.pending(), QStringList{"confirm: Mandant"});
    EXPECT_FALSE(script.satisfied());
    EXPECT_EQ(script.prompts().at(4).caption, context.caption() + " - Fehler");
}

TEST_F(Fixture, AllowedMessagesNeedNoExpectation)
{
    script.allowMessages();
    MsgOk("Hinweis");
    MsgInfo("Info");
    EXPECT_TRUE(script.satisfied());
    EXPECT_EQ(script.messages(), (QStringList{"Hinweis", "Info"}));
    EXPECT_EQ(script.prompts().at(0).icon, Prompter::Icon::Warning);
}

TEST_F(Fixture, InputBoxDefaultsLengthAndCheckVariant)
{
    // The third argument is the state of the check box, and a null text stands for a cancelled
    // input.
    script.expectInput("A", "ein langer Text", false)
        .expectInput("B", QString())
        .expectInput("C", "Meine Ansicht", true)
        .expectInput("D", "Ansicht", false)
        .expectInput("E", QString(), true);
    EXPECT_EQ(showInputBox("A", "Titel", "   ", 4), "ein ");
    EXPECT_EQ(script.prompts().at(0).defaultText, "");
    EXPECT_EQ(script.prompts().at(0).caption, "Titel");
    EXPECT_EQ(showInputBox("B", "", "", -3), "");
    EXPECT_EQ(script.prompts().at(1).maxLength, 255);
    EXPECT_EQ(showInputBox("C", "Neue Ansicht anlegen", "", 40, "Als Standard"), "J;Meine Ansicht");
    EXPECT_EQ(script.prompts().at(2).checkLabel, "Als Standard");
    EXPECT_EQ(showInputBox("D", "", "", 0, "Als Standard"), "N;Ansicht");
    // With a check box the result starts with "J;" or "N;", but a cancel gives empty text even
    // with the box ticked.
    EXPECT_EQ(showInputBox("E", "", "", 0, "Als Standard"), "");
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Fixture, ConfirmationsAndChoice)
{
    script.expectConfirm("Gruppe", true)
        .expectConfirmCheck("Beiträge", true)
        .expectChoice("Liste", "STD")
        .expectChoice("Liste", "");
    EXPECT_TRUE(MsgConfirm("Gruppe löschen"));
    EXPECT_EQ(script.prompts().at(0).caption, context.caption());
    EXPECT_TRUE(MsgConfirmCheck("Beiträge löschen", "", "Löschen"));
    EXPECT_EQ(script.prompts().at(1).checkLabel, "Aktion ausführen");
    EXPECT_EQ(script.prompts().at(1).caption, "Löschen");
    EXPECT_EQ(MsgVar("Welche Liste?", "", "Diese Liste;LIST|Standard;STD"), "STD");
    EXPECT_EQ(script.prompts().at(2).buttons.size(), 3);
    EXPECT_EQ(MsgVar("Welche Liste?", "", "Diese Liste;LIST|Standard;STD"), "");
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Fixture, MenusPickAnEnabledEntryByCaption)
{
    // The second entry is a separator and "&Löschen" is disabled. Separators count in the index,
    // hence 3 for "Schließen".
    const QList<MenuEntry> menu = {{"&Neu"}, {QString(), true, true}, {"&Löschen", false}, {"Schließen"}};
    const struct
    {
        QString pick;
        int index;
        // Picking a disabled or missing entry is recorded as unexpected, while an empty pick is a
        // proper way to dismiss the menu.
        bool unexpected;
    } cases[] = {{"Neu", 0, false},
                 {"Schließen", 3, false},
                 {"", -1, false},
                 {"Löschen", -1, true},
                 {"Fehlt", -1, true}};
    for (const auto &c : cases) {
        ScriptedPrompter p;
        // Captions are compared without "&"; the separator is left out of the text, the disabled
        // entry is not.
        p.expectMenu("Neu|Löschen|Schließen", c.pick);
        EXPECT_EQ(p.chooseMenu(menu), c.index) << c.pick.toStdString();
        EXPECT_EQ(p.unexpected().isEmpty(), !c.unexpected) << c.pick.toStdString();
        EXPECT_EQ(p.prompts().at(0).entries, menu);
    }
    // A menu nobody expects fails the test and is dismissed.
    EXPECT_EQ(script.chooseMenu(menu), -1);
    EXPECT_EQ(script.unexpected(), QStringList{"menu: Neu|Löschen|Schließen"});
}

TEST_F(Fixture, FoldersAndProtocolsAreExpectedPrompts)
{
    // An empty text fits whatever title comes, and an empty answer means that the dialog was
    // cancelled.
    script.expectFolder("Sicherungsverzeichnis", "/ziel")
        .expectFolder("", "")
        .expectProtocol("imp.txt")
        .expectProtocol("3 Kinder");
    EXPECT_EQ(script.chooseFolder("Sicherungsverzeichnis auswählen", "/start"), "/ziel");
    EXPECT_EQ(script.prompts().at(0).defaultText, "/start");
    EXPECT_EQ(script.chooseFolder("Ablage", "/"), "");
    script.showProtocolFile("/tmp/imp.txt");
    script.showProtocolText("Aktualisierungsprotokoll", "3 Kinder geändert");
    EXPECT_EQ(script.prompts().at(3).caption, "Aktualisierungsprotokoll");
    EXPECT_TRUE(script.satisfied()) << script.unexpected().join(u'\n').toStdString();
    script.showProtocolText("Protokoll", "ungefragt");
    EXPECT_EQ(script.unexpected(), QStringList{"protocol: ungefragt"});
}

TEST_F(Fixture, ColourDialogsAreExpectedPrompts)
{
    script.expectColour("Aktives Eingabefeld", "#102030").expectColour("", "");
    EXPECT_EQ(script.chooseColor("Aktives Eingabefeld", "#ffffff"), "#102030");
    EXPECT_EQ(script.prompts().at(0).defaultText, "#ffffff");
    EXPECT_EQ(script.chooseColor("Farbe", "#000000"), "");
    EXPECT_TRUE(script.satisfied()) << script.unexpected().join(u'\n').toStdString();
    // Both expectations are used up, so the same call now counts as unexpected, with the same
    // empty answer.
    EXPECT_EQ(script.chooseColor("Farbe", "#000000"), "");
    EXPECT_EQ(script.unexpected(), QStringList{"colour: Farbe"});
}

TEST_F(Fixture, SilentPrompterLogsProtocolTextsAndCancelsDialogs)
{
    SilentPrompter silent;
    EXPECT_EQ(silent.chooseColor("Farbe", "#ffffff"), "");
    EXPECT_EQ(silent.chooseMenu({{"Neu"}}), -1);
    EXPECT_EQ(silent.chooseFolder("Ablage", "/"), "");
    silent.showProtocolFile("/tmp/imp.txt");
    silent.showProtocolText("Aktualisierungsprotokoll", "3 Kinder geändert");
    // The protocol text is logged; the cancelled dialogs and the protocol file leave no line.
    EXPECT_EQ(context.silentLines(), QStringList{"3 Kinder geändert"});
}

TEST_F(Fixture, SilentModeWritesTheLogAndQuestionsTakeTheDefault)
{
    SilentPrompter silent;
    ScopedPrompter useSilent(&silent);
    context.setSilent(true);
    EXPECT_FALSE(MsgInfo("Export beendet"));
    EXPECT_FALSE(MsgErr("Datei fehlt"));
    EXPECT_TRUE(MsgYesNo("Fortfahren?"));
    EXPECT_FALSE(MsgNoYes("Abbrechen?"));
    // Unlike the questions above, confirmations do not take yes as a default: with nobody to ask
    // they are refused.
    EXPECT_FALSE(MsgConfirm("Alles löschen"));
    EXPECT_FALSE(MsgConfirmCheck("Alles löschen"));
    EXPECT_EQ(MsgVar("Wie?", "", "Anfügen;AN;;D|Überschreiben;UEB"), "AN");
    EXPECT_EQ(showInputBox("Name", "", " Vorgabe "), "Vorgabe");
    // Questions are logged with their answer after "->", the input box just with its text.
    EXPECT_EQ(context.silentLines(),
              (QStringList{"Export beendet", "Datei fehlt", "Fortfahren? -> Ja", "Abbrechen? -> Nein",
                           "Alles löschen -> Nein", "Alles löschen -> Nein", "Wie? -> AN", "Name"}));
}

TEST_F(Fixture, GetFileExtReturnsOnlyExistingFiles)
{
    test::TempDir dir;
    const QString file = dir.file("liste.xlsx");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    context.setFolder(u'd', dir.path());
    // Kept to show that choosing a file leaves the working folder as it was.
    const QString cwd = QDir::currentPath();
    // Three answers in turn: a file that exists, one that does not, and a cancel.
    script.expectOpenFile(file).expectOpenFile(dir.file("fehlt.xls")).expectOpenFile(QString());
    EXPECT_EQ(getFileExt("", "XLS, .xlsx", "Import"), file);
    EXPECT_EQ(script.prompts().at(0).text, context.folder(u'd'));
    // The list is split at commas, and blanks and a leading dot are removed; upper and lower case
    // stay.
    EXPECT_EQ(script.prompts().at(0).extensions, (QStringList{"XLS", "xlsx"}));
    EXPECT_EQ(script.prompts().at(0).caption, "Import");
    EXPECT_EQ(getFileExt(dir.path(), ""), "");
    EXPECT_EQ(script.prompts().at(1).text, dir.path());
    EXPECT_EQ(script.prompts().at(1).caption, context.caption());
    EXPECT_EQ(getFileExt(dir.path(), "TXT"), "");
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_TRUE(script.satisfied());
}
