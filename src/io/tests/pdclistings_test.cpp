/*
 * Compares generated text listings and catalogue rows with literal expected values, so tabs,
 * carriage returns and trailing blanks count as part of the format. The structure texts get a
 * fixed column list and need no database. The fixture tests create main.zettel and let the
 * functions look up its columns by table name. What fillPDC adds to sys.syspdc is read back in key
 * order, so a row's position in the list matters.
 */
#include "data/pdc.h"
#include "io/pdclistings.h"
#include "support/clientfixture.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

const QList<ColumnInfo> kColumns = {{QStringLiteral("grunr"), u'I', 4, 0},
                                    {QStringLiteral("bezeichnung"), u'C', 40, 0},
                                    {QStringLiteral("mnr"), u'I', 4, 0},
                                    {QStringLiteral("anldat"), u'T', 8, 0},
                                    {QStringLiteral("notiz"), u'M', 4, 0}};

TEST(PdcListings, StructureTexts)
{
    // A non-empty third argument selects the record form: one T record for the table, then an F
    // record for each column.
    EXPECT_EQ(
        tStructureText(QStringLiteral("gruppe"), kColumns.mid(0, 2), QStringLiteral("X")),
        "T\tgr\tgruppe\tgruppe\rF\tgr\tgrunr\tgrunr\tI\t4\t \rF\tgr\tbezeichnung\tbezeichnung\tC\t40\t \r");
    EXPECT_EQ(tStructureText(QStringLiteral("gruppe"), kColumns.mid(0, 2), QString()),
              "Tabelle: gruppe\rFeldname\tTyp\tLänge\tBeschreibung\rgrunr\tI\t4\t \rbezeichnung\tC\t40\t \r");
    // Display names join the prefix and the capitalised column name: gr and grunr give grGrunr.
    EXPECT_EQ(tStructurePDCText(QStringLiteral("gruppe"), QStringLiteral("gr"), kColumns.mid(0, 2)),
              "\tGruppe\tgruppe\t%d\\gruppe\tgrunr\tgr\tT\t\t\tI\r"
              "\tgrGrunr\tgrunr\t\t\tgr\tF\t\t4\tI\r"
              "\tgrBezeichnung\tbezeichnung\t\t\tgr\tF\t\t40\tC\r");
    EXPECT_EQ(tStructurePDCText(QStringLiteral("gruppe"), QString(), kColumns), "");
    // Of the five columns just bezeichnung, a C column of width 40, counts as long; notiz has type
    // M but is not listed.
    EXPECT_EQ(tLongFieldsText(QStringLiteral("gruppe"), kColumns), "Tabelle: gruppe\r\rbezeichnung");
}

class PdcFill : public ClientFixture
{
protected:
    PdcFill() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createSystemTables(db()));
        registerPdcTables();
        ASSERT_TRUE(refreshProjectDirectory(db()));
        // Empties the catalogue so that r[0] in the tests is the first row fillPDC adds.
        ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
        ASSERT_TRUE(db().exec("CREATE TABLE main.zettel (znr INTEGER, text CHAR(30), mnr INTEGER, anluser "
                              "INTEGER, aenuser INTEGER, anldat DATETIME, aendat DATETIME, datum DATE)"));
    }
    // Returns each row as one string joined with a bar, so section(u'|', 7, 7) picks the status,
    // counting columns from 0.
    QStringList rows()
    {
        return TestClient::queryRows(db(),
                                     "SELECT did, type, fnr, iname, name, ftype, flength, status, expr, "
                                     "fields FROM sys.syspdc ORDER BY idnr");
    }
};

TEST_F(PdcFill, ATableWithItsFieldsAndTwoIndexes)
{
    const QList<ColumnInfo> cols = db().tableColumns(QStringLiteral("zettel"), QStringLiteral("main"));
    ASSERT_EQ(cols.size(), 8);
    prompter.expectMessage(QStringLiteral("8 Felder der Tabelle "));
    // The result counts fields alone, although 1 table row, 8 field rows and 2 index rows make 11.
    // The capital in the name survives in the name column, while iname is in lower case.
    EXPECT_EQ(fillPDC(QStringLiteral("Zettel"), QStringLiteral("zz"), clientDir()), 8);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 11);
    EXPECT_EQ(r[0], "zz|T|0|zettel|Zettel|N|0|fo|%d\\zettel|znr");
    EXPECT_EQ(r[1], QStringLiteral("zz|F|1|znr|zzZnr|I|%1|||auto_increment").arg(cols[0].width));
    EXPECT_TRUE(r[2].startsWith("zz|F|2|text|zzText|C|30|A|")) << r[2].toStdString();
    // Neither the key nor the audit fields are offered for selection.
    for (int i : {3, 4, 5, 6, 7})
        EXPECT_EQ(r[i].section(u'|', 7, 7), "") << r[i].toStdString();
    EXPECT_EQ(r[8].section(u'|', 7, 7), "A");
    EXPECT_EQ(r[9], "zz|I|1|znr|zzZnr|P|0|fo||");
    EXPECT_EQ(r[10], "zz|I|2|mnr|zzMnr||0|o||");

    // A second run adds the rows again; a missing table adds nothing.
    fillPDC(QStringLiteral("zettel"), QStringLiteral("zz"), clientDir());
    // 2 runs of 11 rows each; existing entries are neither replaced nor skipped.
    EXPECT_EQ(rows().size(), 22);
    prompter.expectMessage(QStringLiteral("0 Felder der Tabelle "));
    EXPECT_EQ(fillPDC(QStringLiteral("fehlt"), QStringLiteral("fe"), clientDir()), 0);
    EXPECT_EQ(rows().size(), 22);
}

TEST_F(PdcFill, FieldListsOfAClientTable)
{
    EXPECT_EQ(getExportFields(QStringLiteral("zettel")), "znr;text;mnr;anluser;aenuser;anldat;aendat;datum;");
    EXPECT_TRUE(getReportFields(QStringLiteral("zettel"), QStringLiteral("z")).startsWith("z.znr, z.text, "));
    const QString copy =
        getCopyFields(QStringLiteral("zettel"), QStringLiteral("oNeu"), QStringLiteral("oAlt"));
    EXPECT_TRUE(copy.startsWith("oNeu.ds.set(\"znr\", oAlt.ds.value(\"znr\"));\r")) << copy.toStdString();
    // Without object names the target keeps its leading dot and the source has no prefix.
    EXPECT_TRUE(getCopyFields(QStringLiteral("zettel")).startsWith(".ds.set(\"znr\", ds.value(\"znr\"));\r"));
    EXPECT_TRUE(getObjectInitFields(QStringLiteral("zettel"), QStringLiteral("oZettel"))
                    .contains("oZettel.ds.set(\"text\", curKI.value(\"text\").toString().trimmed());\r"));
    EXPECT_TRUE(getXMLImpFields(QStringLiteral("zettel"))
                    .contains("ds.set(\"datum\", xml.attribute(\"DATUM\", ds.value(\"datum\")));\r"));
    // A name that is no identifier yields an empty text and a message, so it never reaches the
    // generated code.
    EXPECT_EQ(getCopyFields(QStringLiteral("zettel"), QStringLiteral("o; x")), "");
    EXPECT_TRUE(
        prompter.messages().contains(QStringLiteral("Der Name 'o; x' ist kein gültiger Bezeichner.")));
}

} // namespace
