// The client's text blocks of contracts and notices: where a block's text comes from for
// printing and editing, how a typed text is kept, and which template a child's document
// takes.

#include "contracts/textbausteine.h"
#include "contracts/vertragsdruck.h"
#include "data/mandef.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Group under which sys.sysmpr holds the stored blocks. The query for typed texts filters by it,
// so a row saved under another group would count as not kept.
const QString kVBS = QStringLiteral("VBS");

// Gives each test client A1 with number 1, the service tables and a template folder of its own
// below the fixture's directory. Block files and contract templates share that folder, so a test
// decides what can be found by the files it writes.
class TextBlocks : public ClientFixture
{
protected:
    TextBlocks() : ClientFixture(ClientSetup().client(QStringLiteral("A1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a
        // database without these tables.
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        QDir().mkpath(vorlagen());
        // The letter v is what the template paths below start with: "%v\\anlage8.rtf" is looked up
        // in this folder.
        ctx.setFolder(u'v', vorlagen());
    }
    QString vorlagen() const { return dir.path() + QStringLiteral("/vorlagen"); }
    // An existing file of the same name is overwritten. The content is on disk when the helper
    // returns, because the QFile closes as it goes out of scope. A failed open ends only this
    // helper; the calling test runs on, marked as failed.
    void file(const QString &name, const QByteArray &content = "{\\rtf1 x}")
    {
        QFile f(vorlagen() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Both callbacks answer with an empty string whatever switch they are asked for, so no print
    // setting of group or system plays a part in the tests using it.
    bovertragsbausteine::Setup plain() const
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
};

TEST_F(TextBlocks, TextBlocksPrintAsRtfWithBracketsBold)
{
    // In the second case ü becomes \'fc and € becomes \'80, their Windows-1252 codes, the inner
    // line end becomes \line, and the blanks and empty lines at the end are dropped. The two
    // spaces after \b0 are needed: RTF takes the first as the end of the control word, the second
    // is printed.
    struct Case
    {
        const char *stored, *def, *rtf;
    } cases[] = {
        {"Das [Wichtige] ist hervorgehoben", "", "Das \\b Wichtige\\b0  ist hervorgehoben"},
        {"Gebühr 5 €\r\nzweite Zeile \r\n\r\n ", "", "Geb\\'fchr 5 \\'80\\line zweite Zeile"},
        // Braces and backslashes typed by the client cannot break the document.
        {"a {b} c\\d", "", "a \\{b\\} c\\\\d"},
        {"", "Vorgabe [fett]", "Vorgabe \\b fett\\b0 "},
        {"Eigener Text", "Vorgabe", "Eigener Text"},
    };
    for (const auto &c : cases) {
        // Clears the row of the case before; otherwise its text would win over the default being
        // tested.
        deletevbstext(QStringLiteral("EBZAHLWEISE"));
        // An empty text here means "no stored block", so nothing is written and the default gets
        // its turn.
        if (*c.stored) {
            ASSERT_TRUE(setvbstext(QStringLiteral("EBZAHLWEISE"), QString::fromUtf8(c.stored)));
        }
        EXPECT_EQ(gettextbs(QStringLiteral("EBZAHLWEISE"), QString::fromUtf8(c.def)),
                  QString::fromUtf8(c.rtf))
            << c.stored;
    }
    // Neither stored text nor default: the program's wording, the installation's first.
    deletevbstext(QStringLiteral("EBZAHLWEISE"));
    // Without a second argument there is no caller's default. This has to be checked before
    // SetPDef below, whose wording takes precedence over the program's.
    EXPECT_EQ(gettextbs(QStringLiteral("EBZAHLWEISE")),
              QStringLiteral("Der Elternbeitrag ist monatlich im Voraus zu bezahlen."));
    SetPDef(QStringLiteral("EBZAHLWEISE"), QStringLiteral("txt"), QStringLiteral("Monatlich, [sofort]."));
    EXPECT_EQ(gettextbs(QStringLiteral("EBZAHLWEISE")), QStringLiteral("Monatlich, \\b sofort\\b0 ."));
}

TEST_F(TextBlocks, TypedTextsEqualToTheDefaultOrEmptyAreNotKept)
{
    // The last case types this block's default wording plus a line end. Key and text belong
    // together: if the default changes, the case must change too, or the text counts as the
    // client's own.
    const QString key = QStringLiteral("BVVORBEMERK");
    struct Case
    {
        const char *typed;
        const char *stored; // nullptr: no stored block
    } cases[] = {
        {"  Eigene Vorbemerkung \r\n\t\r\n", "Eigene Vorbemerkung"},
        {" \r\n \r\n", nullptr},
        {"", nullptr},
        {"Die Personensorgeberechtigten buchen für ihr Kind die folgenden Betreuungszeiten.\r\n", nullptr},
    };
    for (const auto &c : cases) {
        // An old row is there before each save, so the nullptr cases prove that saving deletes it;
        // on an empty table, doing nothing would pass as well.
        setvbstext(key, QStringLiteral("alt"));
        // The text comes first and the key second, the reverse of setvbstext. Both are strings, so
        // the compiler does not notice a swap.
        savetextbs(QString::fromUtf8(c.typed), key);
        // Reads the table itself, since gettextbs would answer with a default where no row exists.
        const QStringList rows = queryRows(
            db(),
            QStringLiteral("SELECT deftext FROM sys.sysmpr WHERE trim(defkey) = ? AND trim(defgroup) = ?"),
            {key, kVBS});
        if (c.stored) {
            // Comparing the whole list also demands a single row: "alt" left beside the new text
            // would fail.
            EXPECT_EQ(rows, QStringList{QString::fromUtf8(c.stored)}) << c.typed;
        } else {
            EXPECT_TRUE(rows.isEmpty()) << c.typed;
        }
    }
}

TEST_F(TextBlocks, ClientsShareTheirBlocksUnlessEachHasItsOwn)
{
    ASSERT_TRUE(setvbstext(QStringLiteral("VERTRAGSTEXT"), QStringLiteral("{\\rtf1 A}")));
    ctx.setClient(QStringLiteral("B2"), 2);
    // B2 has stored nothing and gets A1's block, as the option for separate texts is not yet set.
    // The second argument is the template name returned when there is neither block nor file.
    EXPECT_EQ(getrtfbs(QStringLiteral("VERTRAGSTEXT"), QStringLiteral("brt-BV-S-BODY")),
              QStringLiteral("{\\rtf1 A}"));
    ctx.setOption(QStringLiteral("vertragsanpassungjemandant"), Value(true));
    EXPECT_EQ(getrtfbs(QStringLiteral("VERTRAGSTEXT"), QStringLiteral("brt-BV-S-BODY")),
              QStringLiteral("brt-BV-S-BODY"));
    // The installation's file serves the client without a block of its own.
    file(QStringLiteral("VBS-VERTRAGSTEXT.rtf"), "{\\rtf1 Datei}");
    EXPECT_EQ(getrtfbs(QStringLiteral("VERTRAGSTEXT"), QStringLiteral("brt-BV-S-BODY")),
              QStringLiteral("{\\rtf1 Datei}"));
    // A1's block was stored before the option was set, yet it is still found as A1's own and goes
    // before the file.
    ctx.setClient(QStringLiteral("A1"), 1);
    EXPECT_EQ(getrtfbs(QStringLiteral("VERTRAGSTEXT"), QStringLiteral("brt-BV-S-BODY")),
              QStringLiteral("{\\rtf1 A}"));
}

TEST_F(TextBlocks, AClientsBlockBecomesTheInstallationsDefault)
{
    const QString key = QStringLiteral("BEITRAGSBESCHEID");
    EXPECT_FALSE(savertftextasdefault(key)); // nothing stored: no file
    EXPECT_FALSE(QFileInfo::exists(vbsFileName(key)));
    // With nothing to start from, the editor gets an empty document, whereas getrtfbs returns the
    // template's name.
    EXPECT_EQ(rtfEditStart(key, QStringLiteral("brt-BV-S-BB")), QString::fromLatin1(kEmptyRTF));

    ASSERT_TRUE(setvbstext(key, QStringLiteral("{\\rtf1 Eigener Bescheid}")));
    ASSERT_TRUE(savertftextasdefault(key));
    // The deletion must follow the saving, which needs the stored text. From here on only the file
    // can supply it.
    deletevbstext(key); // "Standard wiederherstellen" after it
    EXPECT_EQ(getrtfbs(key, QStringLiteral("brt-BV-S-BB")), QStringLiteral("{\\rtf1 Eigener Bescheid}"));
    EXPECT_EQ(rtfEditStart(key, QStringLiteral("brt-BV-S-BB")), QStringLiteral("{\\rtf1 Eigener Bescheid}"));
    QFile::remove(vbsFileName(key));
    EXPECT_EQ(getrtfbs(key, QStringLiteral("brt-BV-S-BB")), QStringLiteral("brt-BV-S-BB"));
}

TEST_F(TextBlocks, StandardLetterFormats)
{
    bovertragsdruck run(plain());
    // Only the lower-case spelling of standard.lbl counts here, while names starting with "brief"
    // and ending in ".lbl" count in either case: BriefKopf.LBL does, briefkopf.lst and
    // mein-brief.lbl do not.
    struct Case
    {
        const char *format;
        bool standard;
    } cases[] = {{"standard.lbl", true},
                 {"Standard.lbl", false},
                 {"standard-gb-s.lbl", false},
                 {"brief.lbl", true},
                 {"BriefKopf.LBL", true},
                 {"briefkopf.lst", false},
                 {"", false},
                 {"mein-brief.lbl", false}};
    for (const auto &c : cases) {
        run.cformat = QString::fromLatin1(c.format);
        EXPECT_EQ(run.isstandardbriefformat(), c.standard) << c.format;
    }
}

TEST_F(TextBlocks, TemplateVariantOfTheChild)
{
    // The gaps in this set matter: with no betreuungsvertrag-krippe.rtf and no anlage8-MFF.rtf,
    // the rows asking for them fall back to the plain file.
    for (const char *name :
         {"betreuungsvertrag.rtf", "betreuungsvertrag-hort.rtf", "betreuungsvertrag-mittagsbetreuung.rtf",
          "betreuungsvertrag-MFF.rtf", "betreuungsvertrag-MFF-hort.rtf", "anlage8-krippe.rtf", "anlage8.rtf"})
        file(QString::fromLatin1(name));
    struct Case
    {
        // The flags are "J" or "N". For einrart G a school child leads to -hort, for M to
        // -mittagsbetreuung.
        const char *vorlage, *einrart, *schulkind, *krippenkind, *mff;
        // Decides whether krippenkind "J" counts in a facility of kind G: anlage8.rtf when false,
        // anlage8-krippe.rtf when true.
        bool faktor2krippe;
        const char *found;
    } cases[] = {
        {"%v\\betreuungsvertrag.rtf", "G", "N", "N", "N", false, "betreuungsvertrag.rtf"},
        {"%v\\betreuungsvertrag.rtf", "G", "J", "N", "N", false, "betreuungsvertrag-hort.rtf"},
        {"%v\\betreuungsvertrag.rtf", "M", "J", "N", "N", false, "betreuungsvertrag-mittagsbetreuung.rtf"},
        {"%v\\betreuungsvertrag.rtf", "K", "N", "N", "N", false, "betreuungsvertrag.rtf"},
        {"%v\\betreuungsvertrag.rtf", "G", "N", "N", "J", false, "betreuungsvertrag-MFF.rtf"},
        {"%v\\betreuungsvertrag.rtf", "G", "J", "N", "J", false, "betreuungsvertrag-MFF-hort.rtf"},
        {"%v\\anlage8.rtf", "K", "N", "N", "N", false, "anlage8-krippe.rtf"},
        {"%v\\anlage8.rtf", "G", "N", "J", "N", false, "anlage8.rtf"},
        {"%v\\anlage8.rtf", "G", "N", "J", "N", true, "anlage8-krippe.rtf"},
        {"%v\\anlage8.rtf", "G", "N", "N", "J", false, "anlage8.rtf"},
        {"%v\\fehlt.rtf", "G", "N", "N", "N", false, ""},
        {"", "G", "N", "N", "N", false, ""},
    };
    bovertragsdruck run(plain());
    for (const auto &c : cases) {
        // One run serves all cases, so each case sets all four fields and the flag, and nothing
        // carries over.
        run.setfield(QStringLiteral("ma.einrart"), Value(QString::fromLatin1(c.einrart)));
        run.setfield(QStringLiteral("bb.schulkind"), Value(QString::fromLatin1(c.schulkind)));
        run.setfield(QStringLiteral("bb.krippenkind"), Value(QString::fromLatin1(c.krippenkind)));
        run.setfield(QStringLiteral("ki.mff"), Value(QString::fromLatin1(c.mff)));
        run.lfaktor2krippe = c.faktor2krippe;
        const QString got = run.getvorlagedateiname(QString::fromLatin1(c.vorlage));
        EXPECT_EQ(got.isEmpty() ? QString() : QFileInfo(got).fileName(), QString::fromLatin1(c.found))
            << c.vorlage << " " << c.einrart << c.schulkind << c.krippenkind << c.mff;
    }
    // A block row names its template file.
    run.setfield(QStringLiteral("bb.schulkind"), Value(QStringLiteral("J")));
    run.setfield(QStringLiteral("ki.mff"), Value(QStringLiteral("N")));
    run.setfield(QStringLiteral("ma.einrart"), Value(QStringLiteral("G")));
    // The variant is chosen for a row's file too: school child "J" in kind G turns row 1's
    // template into the -hort file.
    EXPECT_EQ(QFileInfo(run.getvorlagedateiname(1)).fileName(), QStringLiteral("betreuungsvertrag-hort.rtf"));
}

} // namespace
} // namespace kita::test
