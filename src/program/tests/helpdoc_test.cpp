// The administrator prompt's reading of a command line, and the help-documentation
// generator: documentation comments into topics of a Qt Help project.

#include "program/menu/helpdoc.h"
#include "program/menu/promptcommand.h"
#include "support/tempdir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Runs each line through parsePromptCommand() and compares the kind. Letter case decides for the
// reserved words: "REPORTS" is the command, while "reports" is read as a call of that name. With
// an argument behind it, the lower-case "tuse kind.dbf" is neither and comes out as Invalid.
// Repair is the other way round: it is "repair" in lower case with a name behind it, and the bare
// word is a call.
TEST(PromptCommands, ReservedWordsAndCalls)
{
    struct Case
    {
        QString line;
        PromptCommand::Kind kind;
        // Compared for Tuse and Call only; the rows of the other kinds leave it empty.
        QString detail; // the table or the called name
    };
    const QList<Case> cases = {
        {"   ", PromptCommand::Nothing, {}},
        {"repair kinder", PromptCommand::Repair, {}},
        {"REPAIR ", PromptCommand::Call, "REPAIR"}, // trimmed: the bare word
        {"repair", PromptCommand::Call, "repair"},
        {"TUSE  kind.dbf ", PromptCommand::Tuse, "kind.dbf"},
        {"tuse kind.dbf", PromptCommand::Invalid, {}},
        {"REPORTS", PromptCommand::Reports, {}},
        {"reports", PromptCommand::Call, "reports"},
        {"SYSAUSW", PromptCommand::Sysausw, {}},
        {" CLEAR_DB ", PromptCommand::ClearDb, {}},
        {"clear_db", PromptCommand::Call, "clear_db"},
        {"renumberKinder(1, 'K')", PromptCommand::Call, "renumberKinder"},
        {"DELETE FROM kind", PromptCommand::Invalid, {}},
    };
    for (const Case &c : cases) {
        const PromptCommand p = parsePromptCommand(c.line);
        EXPECT_EQ(p.kind, c.kind) << c.line.toStdString();
        // The detail lands in a different member for each kind: p.table for Tuse, p.call.name for
        // Call, without the blanks or the argument list around it.
        if (c.kind == PromptCommand::Tuse) {
            EXPECT_EQ(p.table, c.detail);
        }
        if (c.kind == PromptCommand::Call) {
            EXPECT_EQ(p.call.name, c.detail) << c.line.toStdString();
        }
    }
}

// Input shared by two tests. It holds a description that goes on in a second line, a field given
// twice, a list parted by ";" and a remark with colons of its own. The second block starts without
// any separator after the code line of the first.
const QStringList kProgram = {
    "* Hilfsfunktionen",
    "**- Funktion: getparam(cList, nItem, cSep)",
    "**- Beschreibung: Liefert ein Element",
    "**-   einer Liste.",
    "**- In: cList;die Liste",
    "**- In: nItem;die Nummer",
    "**- Return: C;das Element",
    "**- Siehe: setparam;getparamcount",
    "**- Bemerkung: Zeit: 12:00 bleibt",
    "FUNCTION getparam",
    "**- Funktion: astr(uValue)",
    "**- Beschreibung: Text eines Wertes",
    "RETURN",
};

TEST(HelpDocumentation, FunctionTopicsFromTheCommentBlocks)
{
    HelpProject project;
    QStringList progress;
    // The count is one for each "Funktion:" line, not one for each FUNCTION statement: astr has no
    // such statement here and still becomes a topic.
    const int n =
        documentFunctions(kProgram, "Hilfe", project, [&progress](const QString &t) { progress << t; });
    EXPECT_EQ(n, 2);
    // The callback gets the same text for each function, so what counts here is that it is called
    // once per topic.
    EXPECT_EQ(progress, (QStringList{"Funktionen dokumentiert", "Funktionen dokumentiert"}));
    const HelpTopic *t = project.find("getparam");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, "CLASSMETHOD");
    EXPECT_EQ(t->cls, "Hilfe");
    EXPECT_EQ(t->method, "getparam");
    EXPECT_EQ(t->parent, ""); // "Hilfe" is no topic of the project
    EXPECT_EQ(t->syntax, "getparam(cList, nItem, cSep)");
    // The line "**-   einer Liste." names no field, so it continues the description and is joined
    // to it with a single space.
    EXPECT_EQ(t->body, "Liefert ein Element einer Liste.");
    // A repeated field start goes on in a new line; IN and RETURN set the part before
    // ";" in bold.
    EXPECT_EQ(t->parameters, "<<b>>cList<</b>>\ndie Liste\n<<b>>nItem<</b>>\ndie Nummer");
    EXPECT_EQ(t->returns, "<<b>>C<</b>>\ndas Element");
    // Here each ";" turns into a line break, with no bold part as in the parameters.
    EXPECT_EQ(t->seealso, "setparam\ngetparamcount");
    // Only the first colon after the field name parts name and text; the later ones belong to the
    // remark.
    EXPECT_EQ(t->remarks, "Zeit: 12:00 bleibt");
    // The block ends at the first line that is no documentation comment, so RETURN does not get
    // into the body.
    EXPECT_EQ(project.find("astr")->body, "Text eines Wertes");
}

TEST(HelpDocumentation, ClassAndMethodTopics)
{
    // The two methods give their parameters in different ways: write in an LPARAMETERS line below
    // its comment, getkey in parentheses behind its name. The last procedure stands after
    // ENDDEFINE.
    const QStringList lib = {
        "DEFINE CLASS xbo AS custom",
        "  PROCEDURE write",
        "  **- Beschreibung: Speichert den Datensatz",
        "  LPARAMETERS lNoMsg, lNoLog",
        "  RETURN .T.",
        "  ENDPROC",
        "  PROTECTED FUNCTION getkey(cTable)",
        "  ENDFUNC",
        "ENDDEFINE",
        "PROCEDURE outside",
        "ENDPROC",
    };
    HelpProject project;
    // The heading has to be in the project before the classes are read, since the class topic is
    // expected to hang below it.
    project.add("Klassen", "CLASSHEADER", QString(), QString(), QString());
    // Three topics: the class xbo and its methods write and getkey. The procedure outside the
    // class is not counted.
    EXPECT_EQ(documentClasses(lib, "Klassen", project), 3);
    const HelpTopic *c = project.find("Class xbo");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, "CLASSHEADER");
    EXPECT_EQ(c->parent, "Klassen");
    // The class has no comment of its own, so the body is just the line made from its AS clause.
    EXPECT_EQ(c->body, "<<b>>Parent Class: custom<</b>>");
    const HelpTopic *w = project.find("xbo::write");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent, "Class xbo");
    EXPECT_EQ(w->body, "Speichert den Datensatz");
    EXPECT_EQ(w->syntax, "o.write(lNoMsg, lNoLog)");
    // A PROTECTED method gets a topic like the others, even without a documentation comment.
    EXPECT_EQ(project.find("xbo::getkey")->syntax, "o.getkey(cTable)");
    // After ENDDEFINE a procedure belongs to no class: it is found neither under its bare name nor
    // under the name of the class before it.
    EXPECT_EQ(project.find("outside"), nullptr);
    EXPECT_EQ(project.find("xbo::outside"), nullptr);
}

TEST(HelpDocumentation, ProjectIsWrittenAndReadBack)
{
    test::TempDir dir;
    const QString file = dir.file("help/framework.qhp");
    {
        // The block ends the first project's life before the file is read, so what the second one
        // finds can only come from the disk.
        HelpProject p;
        ASSERT_TRUE(p.open(file));
        p.add("Hilfe", "CLASSHEADER", QString(), QString(), QString());
        documentFunctions(kProgram, "Hilfe", p);
        ASSERT_TRUE(p.save()) << p.lastError().toStdString();
    }
    HelpProject again;
    ASSERT_TRUE(again.open(file));
    // The heading "Hilfe" and the two functions.
    ASSERT_EQ(again.topics.size(), 3);
    const HelpTopic *t = again.find("getparam");
    ASSERT_NE(t, nullptr);
    // Unlike in the test above, "Hilfe" is a topic of this project, so it becomes the parent.
    EXPECT_EQ(t->parent, "Hilfe");
    EXPECT_EQ(t->parameters, "<<b>>cList<</b>>\ndie Liste\n<<b>>nItem<</b>>\ndie Nummer");
    EXPECT_EQ(t->page, "getparam.html");
    // A second run updates the topic instead of adding one.
    documentFunctions({"**- Funktion: getparam(cList)", "**- Beschreibung: neu"}, "Hilfe", again);
    EXPECT_EQ(again.topics.size(), 3);
    // The new description replaces the old one and is not appended to it.
    EXPECT_EQ(again.find("getparam")->body, "neu");
    ASSERT_TRUE(again.save());

    QFile page(dir.file("help/getparam.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The second block had no "In:" field, yet the page still shows the parameter text of the
    // first run: fields that a block leaves out keep their value. The marks "<<b>>" have become
    // real tags and the line break a <br/>.
    EXPECT_TRUE(html.contains("<b>cList</b><br/>die Liste")) << html.toStdString();
    // The checks above need no tool and have run by now; only the ones below depend on xmllint.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QProcess lint;
    lint.start(xmllint, {"--noout", file});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QProcess xpath;
    // Asks for the first section below "Hilfe" in the contents. That is getparam, the first
    // function in the source; sorted by name, astr would stand there.
    xpath.start(xmllint, {"--xpath", "string(//toc/section[@title='Hilfe']/section[1]/@ref)", file});
    ASSERT_TRUE(xpath.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(xpath.readAllStandardOutput()).trimmed(), "getparam.html");
    QProcess htmlLint;
    htmlLint.start(xmllint, {"--html", "--noout", dir.file("help/getparam.html")});
    ASSERT_TRUE(htmlLint.waitForFinished());
    EXPECT_EQ(htmlLint.exitCode(), 0) << htmlLint.readAllStandardError().toStdString();
}

} // namespace
} // namespace kita
