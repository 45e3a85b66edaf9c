// The report object's rules: form types, the options string, the sort of the final
// statement, the layout search, the report parameters and the choice of a report.

#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/reportpar.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"

namespace kita::test {
namespace {

// Checks the report code through direct calls with literal inputs and results, and uses files, a
// database and scripted answers where a rule depends on them. The class body is empty, so dir,
// ctx, db() and prompter all come from the fixture base. A prompt is announced in prompter before
// the call that raises it, and satisfied() at the end of such a test confirms that the announced
// and the raised prompts agree. Objects are often reused within one test, so the order of its
// steps is part of what is checked.
class ReportObjectTest : public ReportFixture
{
};

TEST_F(ReportObjectTest, FormTypeByDefinitionTypeAndFormat)
{
    // Type L stands in seven rows with seven different results, so there the start or the
    // extension of the format decides, in upper or lower case. Type x keeps its own letter
    // although frrEdit starts like FRRform, which turns L into F. With both values empty the
    // result falls back to R.
    const struct
    {
        const char *type, *format, *form;
    } cases[] = {{"K", "liste.lst", "K"}, {"x", "frrEdit", "X"},       {"L", "FRRform", "F"},
                 {"L", "frpForm", "G"},   {"L", "brief.DOCM", "W"},    {"B", "a.docx", "W"},
                 {"E", "lblAdr", "E"},    {"L", ":boKind.print", "O"}, {"L", "_EXPkinder", "P"},
                 {"L", "#tu()", "Z"},     {"L", "kinderliste", "R"},   {"", "", "R"}};
    // The call takes the format first and the type second, the reverse of the table's first two
    // columns.
    for (const auto &c : cases)
        EXPECT_EQ(xreport::getformulartype(QString::fromLatin1(c.format), QString::fromLatin1(c.type)),
                  QChar::fromLatin1(*c.form))
            << c.type << " " << c.format;
}

TEST_F(ReportObjectTest, OptionsStringRoundTrip)
{
    xreport r;
    // Bars separate the fields: T sets lmarked, "Mit Foto;1" splits at the semicolon into caption
    // and value, the empty third field leaves nvaropt2 at -1, and "frei" goes to cvaroptions.
    r.setreportoptions(QStringLiteral("T|Mit Foto;1||frei|"));
    EXPECT_TRUE(r.lmarked);
    EXPECT_EQ(r.cvaropt1caption, QStringLiteral("Mit Foto"));
    EXPECT_EQ(r.nvaropt1, 1);
    EXPECT_EQ(r.nvaropt2, -1);
    EXPECT_EQ(r.cvaroptions, QStringLiteral("frei"));
    EXPECT_EQ(r.nvaropt3, -1);
    // Written back, the string has five bars where the input had four, so the reader has to accept
    // a missing last field.
    EXPECT_EQ(r.getoptionsstr(), QStringLiteral("T|Mit Foto;1||frei||"));
    xreport empty;
    // Five bars without content come back as an empty string, not as bars.
    empty.setreportoptions(QStringLiteral("|||||"));
    EXPECT_FALSE(empty.lmarked);
    EXPECT_EQ(empty.getoptionsstr(), QString());
    // A single key keeps marked printing whatever the stored choice.
    xreport key;
    // The caller, with its key 12, is set before the options are read: the options string that
    // follows is empty and holds no T, so lmarked can only come from the key.
    key.setcaller(xreport::Caller{std::nullopt, Value(qint64(12)), QString()});
    key.setreportoptions(QString());
    EXPECT_TRUE(key.lmarked);
    EXPECT_EQ(key.nmarkedkey, 12);
}

TEST_F(ReportObjectTest, SortOfTheFinalStatement)
{
    // The alias ki is replaced by r, a blank follows the comma and DESC stays with its column. A
    // column without an alias gets the r as well.
    EXPECT_EQ(xreport::getpastorder(QStringLiteral("ki.name,ki.vorname DESC")),
              QStringLiteral("r.name, r.vorname DESC"));
    EXPECT_EQ(xreport::getpastorder(QStringLiteral("name")), QStringLiteral("r.name"));
}

TEST_F(ReportObjectTest, LayoutSearchWithClientVariantsAndCompanionFiles)
{
    // The name K1 appears below in both client variants: as the folder K1/ and as the suffix in
    // liste-K1.frx.
    ctx.setClient(QStringLiteral("K1"), 5);
    const QString reports = dir.path() + QStringLiteral("/prog/reports/");
    ASSERT_TRUE(writeFile(reports + QStringLiteral("liste.frx"), "x"));
    ASSERT_TRUE(writeFile(reports + QStringLiteral("liste.frt"), "x"));
    EXPECT_EQ(getReportFile(QStringLiteral("R"), QStringLiteral("liste")),
              reports + QStringLiteral("liste.frx"));
    // The client's folder wins, but only with both files.
    ASSERT_TRUE(writeFile(reports + QStringLiteral("K1/liste.frx"), "x"));
    EXPECT_EQ(getReportFileInReportPath(QStringLiteral("liste.frx")), reports + QStringLiteral("liste.frx"));
    ASSERT_TRUE(writeFile(reports + QStringLiteral("K1/liste.frt"), "x"));
    EXPECT_EQ(getReportFileInReportPath(QStringLiteral("liste.frx")),
              reports + QStringLiteral("K1/liste.frx"));
    // The client's variant of the name comes first.
    ASSERT_TRUE(writeFile(reports + QStringLiteral("liste-K1.frx"), "x"));
    ASSERT_TRUE(writeFile(reports + QStringLiteral("liste-K1.frt"), "x"));
    // The complete pair in K1/ still exists at this point, so the suffixed name in the common
    // folder beats the plain name in the client's folder.
    EXPECT_EQ(getReportFile(QStringLiteral("R"), QStringLiteral("liste")),
              reports + QStringLiteral("liste-K1.frx"));
    // Type L leads to the extension .lbx, as the message shows. A missing layout is reported to
    // the user and gives an empty path.
    prompter.expectMessage(QStringLiteral("Die Berichtsdatei 'fehlt.lbx' ist nicht vorhanden!"));
    EXPECT_TRUE(getReportFile(QStringLiteral("L"), QStringLiteral("fehlt")).isEmpty());

    ctx.setOption(QStringLiteral("cbrieflayoutid"), QStringLiteral("2"));
    // The layout id goes in after "Brief" once the blanks are trimmed: " Briefkopf " becomes
    // "Brief2kopf". A name that already carries the 2 there does not get it twice, whatever its
    // case, and names like "Brief.doc" or "Liste" stay as they are.
    EXPECT_EQ(validateReportName(QStringLiteral(" Briefkopf ")), QStringLiteral("Brief2kopf"));
    EXPECT_EQ(validateReportName(QStringLiteral("BRIEF2kopf")), QStringLiteral("BRIEF2kopf"));
    EXPECT_EQ(validateReportName(QStringLiteral("Brief.doc")), QStringLiteral("Brief.doc"));
    EXPECT_EQ(validateReportName(QStringLiteral("Liste")), QStringLiteral("Liste"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ReportObjectTest, ReportParametersFromTheFormatOptions)
{
    ASSERT_TRUE(createServiceTables(db()));
    xReportPar p;
    p.setformatopt(QString());
    EXPECT_EQ(p.listheadformattype, QStringLiteral("S"));
    EXPECT_EQ(p.listheadformatname, QStringLiteral("Standard"));
    EXPECT_EQ(p.logomode, 1);
    EXPECT_TRUE(p.logofile.isEmpty()); // no report logo set
    EXPECT_EQ(p.logotype, 0);
    // The test stores no entry called Fehlt, so the type falls back to S instead of staying M.
    p.setformatopt(QStringLiteral("M#Fehlt"));
    EXPECT_EQ(p.listheadformattype, QStringLiteral("S"));
    // Bars separate the type, the letterhead and the logo part; inside a part the fields are
    // divided by #. So "Kita Sonne" becomes the name, "Telefon 1" the phone line, and the 3 after
    // the second bar the logo mode.
    p.setformatopt(QStringLiteral("I|2#Kita Sonne#Weg 1, 12345 Ort#Telefon 1|3#"));
    EXPECT_EQ(p.listheadformatname, QStringLiteral("Indi"));
    EXPECT_EQ(p.mandantname, QStringLiteral("Kita Sonne"));
    EXPECT_EQ(p.mandanttelfax, QStringLiteral("Telefon 1"));
    EXPECT_EQ(p.logomode, 3);
    // The same object still holds mode 3 from the call before. The 7 must therefore reset it to 1,
    // not merely be ignored.
    p.setformatopt(QStringLiteral("I|2###|7"));
    EXPECT_EQ(p.logomode, 1);
    // Mode 2 is kept although its file does not exist, but the path is emptied and the logo type
    // becomes 0 despite the 4 in the string.
    p.setformatopt(QStringLiteral("I|2###|2#/gibt/es/nicht.png#4"));
    EXPECT_EQ(p.logomode, 2);
    EXPECT_TRUE(p.logofile.isEmpty());
    EXPECT_EQ(p.logotype, 0);
    p.stichtag = QDate(2025, 9, 1);
    // Equal dates print as a single day with a colon after the word, different ones as a range
    // without it.
    p.stichtagbis = p.stichtag;
    EXPECT_EQ(p.getstichtagsstr(), QStringLiteral("Stichtag: 01.09.2025"));
    p.stichtagbis = QDate(2025, 9, 30);
    EXPECT_EQ(p.getstichtagsstr(), QStringLiteral("Stichtag 01.09.2025 bis 30.09.2025"));
}

TEST_F(ReportObjectTest, ChoiceOfAReportWithoutTheSelectionForm)
{
    ASSERT_TRUE(installShippedDefinitions());
    // The test writes no definitions itself: 0100 and 0140 have to be in the table after the
    // installation and this update.
    AuswertUpdate(false);
    // Type F without favourites: the reports of the area in a menu.
    prompter.expectMenu(QString(), QStringLiteral("Kinderliste"));
    xreport r;
    r.cdataid = QStringLiteral("KI");
    r.ctype = QStringLiteral("F");
    // The menu offers names, but the result is the id that belongs to the chosen one.
    EXPECT_EQ(r.selectreport(), QStringLiteral("0100"));
    EXPECT_TRUE(prompter.prompts().last().text.contains(QStringLiteral("Brief an die Eltern")));
    // With a favourite: "Bericht auswählen" first; dismissed, nothing is chosen.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET status = 'F' WHERE id = '0140'")));
    prompter.expectMenu(QString(), QString());
    EXPECT_EQ(r.selectreport(), QString());
    // The recorded menu text joins the entries with bars, so comparing it whole checks their
    // number and order too.
    EXPECT_EQ(prompter.prompts().last().text, QStringLiteral("Bericht auswählen|Brief an die Eltern"));
    // Hidden definitions are not offered.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET status = 'H' WHERE id = '0140'")));
    // Status H has replaced the F, so no favourite is left and the entry "Bericht auswählen" is
    // gone from the menu as well.
    r.ctype = QStringLiteral("L");
    prompter.expectMenu(QString(), QString());
    EXPECT_EQ(r.selectreport(), QString());
    EXPECT_EQ(prompter.prompts().last().text, QStringLiteral("Bildungs- und Betreuungsvertrag|Kinderliste"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
