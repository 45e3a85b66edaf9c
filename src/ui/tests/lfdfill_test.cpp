/*
 * Runs fillLFD() over the shipped list definitions plus one added by the test, and checks the rows
 * it puts into sys.syslfd. The expected number is worked out from the definition texts themselves,
 * so it follows the shipped lists when they change. The fixture must create the tables and
 * register the schema before a test can store a definition.
 */
#include "data/pdc.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "ui/lfdfill.h"
#include "ui/selectdefinitions.h"

using namespace kita;
using namespace kita::test;

namespace {

class LfdFill : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createSystemTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(refreshProjectDirectory(db()));
    }
    // Falls back to -1, which no count can return, so a missing result is not mistaken for zero.
    qint64 num(const QString &sql) { return db().selectValue(sql, {}, Value(-1)).toInt(); }
};

TEST_F(LfdFill, AddsTheColumnsWithAWidthOfEveryListDefinition)
{
    // A stored definition beside the shipped ones: columns without a width are left out,
    // the display condition is not taken over.
    ASSERT_TRUE(
        db().exec("INSERT INTO sys.sysdef (defkey, defgroup, deftext) VALUES ('zzliste', 'slm', ?)",
                  {Value::memo(QStringLiteral("zettel#zz#Zettel#Zettel|\r\na.znr#%d\\zettel a####|\r\n"
                                              "*Text#120#a.text#*a.text#upper(text)#.T.|\r\n"
                                              "Versteckt#0#a.x#a.x|Ohne##a.y#a.y|Datum#80#a.datum"))}));
    const qint64 before = num("SELECT COUNT(*) FROM sys.syslfd");
    int shipped = 0;
    for (const QString &key : shippedDefinitionKeys(QStringLiteral("slm"))) {
        const QStringList items = programDefinition(key, QStringLiteral("slm")).split(u'|');
        // Columns start at the third item, after the list head and the table. The width is the
        // second part of a column, and an empty one converts to 0. In the definition above, 120
        // and 80 count while "Versteckt#0" and "Ohne##" do not, hence the + 2 below.
        for (qsizetype i = 2; i < items.size(); ++i)
            shipped += items.at(i).section(u'#', 1, 1).trimmed().toInt() > 0 ? 1 : 0;
    }
    // Guards against a loop that found no definitions, which would make the later comparisons
    // nearly meaningless.
    ASSERT_GT(shipped, 10);
    prompter.expectMessage(QString::number(shipped + 2) +
                           QStringLiteral(" Felder in das Listfield-Dictionary hinzugefügt!"));
    EXPECT_EQ(fillLFD(), shipped + 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syslfd"), before + shipped + 2);
    EXPECT_EQ(TestClient::queryRows(db(), "SELECT type, name, caption, width, fields, sortfields, evalexpr, "
                                          "condexpr FROM sys.syslfd WHERE did = 'zz' ORDER BY idnr"),
              QStringList({"F|*Text|*Text|120|a.text|*a.text|upper(text)|", "F|Datum|Datum|80|a.datum|||"}));
    // Nothing is emptied first: a second run adds the rows again.
    EXPECT_EQ(fillLFD(), shipped + 2);
    // Counting distinct numbers shows that the second run gave its rows new ones.
    EXPECT_EQ(num("SELECT COUNT(DISTINCT idnr) FROM sys.syslfd"), before + 2 * (shipped + 2));
}

} // namespace
