// The program definitions as the administrator edits them: saved by key and group,
// exported as XML, a list definition turned into a table, another installation's
// definitions read without changing them.

#include "admin/sysdefeditor.h"
#include "data/services_tables.h"
#include "data/sqliteconnection.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

using namespace sysdefeditor;

// Drives the sysdefeditor functions directly, with no form in between, against a sys.sysdef table
// that starts empty for each test. The fixture creates the service tables over the same connection
// that save, keys and exportXml then use implicitly, and rows() reads the table back with plain
// SQL, so a result is checked against the stored data and not only against the return value.
// Exports go to files in the fixture's folder and are compared as bytes. The other installation is
// an SQLite file of its own, and listDefTable works on a string alone.
class SysDefEditor : public ClientFixture
{
protected:
    SysDefEditor() : ClientFixture(ClientSetup().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs without
        // its tables.
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
    }
    QStringList rows()
    {
        // Ordered by number, so a changed entry keeps its place and an added one follows at the
        // end.
        return queryRows(db(),
                         QStringLiteral("SELECT defkey, defgroup, deftext FROM sys.sysdef ORDER BY idnr"));
    }
    QByteArray read(const QString &file)
    {
        // The marker makes a file that was not written differ from an empty one in a failed
        // comparison.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(SysDefEditor, SavingChangesTheEntryOrAddsOneUnderAChangedKey)
{
    QString error;
    EXPECT_EQ(save(QStringLiteral("_fehler1"), QStringLiteral("msg"), QStringLiteral("Alt"), &error),
              Saved::Added);
    // The key is trimmed before the lookup, so " _fehler1 " finds the entry just added. The text
    // is not trimmed: its leading blanks and the line end are part of the value.
    EXPECT_EQ(save(QStringLiteral(" _fehler1 "), QStringLiteral("msg"), QStringLiteral("  Neu mit Blanks\n"),
                   &error),
              Saved::Changed);
    // A changed key copies the entry; the old one stays.
    EXPECT_EQ(save(QStringLiteral("_fehler2"), QStringLiteral("msg"), QStringLiteral("Kopie"), &error),
              Saved::Added);
    // Groups are compared exactly.
    EXPECT_EQ(
        save(QStringLiteral("_fehler1"), QStringLiteral("cbo"), QStringLiteral("andere Gruppe"), &error),
        Saved::Added);
    // Four saves leave three rows, because the second one overwrote the first in place.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("_fehler1|msg|  Neu mit Blanks\n"),
                                   QStringLiteral("_fehler2|msg|Kopie"),
                                   QStringLiteral("_fehler1|cbo|andere Gruppe")}));
    EXPECT_EQ(keys(QStringLiteral("msg")),
              (QStringList{QStringLiteral("_fehler1"), QStringLiteral("_fehler2")}));

    // What does not fit is refused, not cut.
    EXPECT_EQ(save(QString(41, u'k'), QStringLiteral("msg"), QStringLiteral("x"), &error), Saved::Refused);
    EXPECT_TRUE(error.contains(QStringLiteral("höchstens 40 Zeichen"))) << error.toStdString();
    // A group of three characters passes, the fourth character is too much.
    EXPECT_EQ(save(QStringLiteral("k"), QStringLiteral("msgx"), QStringLiteral("x"), &error), Saved::Refused);
    // The key is empty once trimmed, and an empty key is refused as well.
    EXPECT_EQ(save(QStringLiteral(" "), QStringLiteral("msg"), QStringLiteral("x"), &error), Saved::Refused);
    EXPECT_EQ(rows().size(), 3);

    // Without the table the statement itself fails, which is reported as Failed and not as
    // Refused. This comes last because nothing after it could read the entries.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.sysdef")));
    EXPECT_EQ(save(QStringLiteral("k"), QStringLiteral("msg"), QStringLiteral("x"), &error), Saved::Failed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tabelle konnte nicht geöffnet werden!")));
}

TEST_F(SysDefEditor, ExportWritesTheGroupOrEverythingGroupedAsXml)
{
    QString error;
    save(QStringLiteral("zweiter"), QStringLiteral("msg"), QStringLiteral("Grüße & <Gäste>"), &error);
    // An entry without text still counts, but its DEFTEXT element is left out of the file.
    save(QStringLiteral("erster"), QStringLiteral("msg"), QString(), &error);
    save(QStringLiteral("cbo_x"), QStringLiteral("cbo"), QStringLiteral("Zeile 1\r\nZeile 2"), &error);
    int count = 0;
    const QString file = dir.path() + QStringLiteral("/SysDef.XML");
    ASSERT_TRUE(exportXml(file, QStringLiteral("msg"), QString(), &count, &error)) << error.toStdString();
    EXPECT_EQ(count, 2);
    // The file name is written in lower case whatever was asked for. The check needs a file system
    // that tells upper and lower case apart.
    EXPECT_FALSE(QFile::exists(file));
    const QString lower = dir.path() + QStringLiteral("/sysdef.xml");
    // "erster" was saved second and comes first: entries are sorted by key. Characters beyond
    // ASCII become numeric references, ü as 252 and ß as 223, so the bytes do not depend on the
    // declared encoding.
    EXPECT_EQ(read(lower),
              QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\"?>\r\n"
                         "<SYSDEFINITION>\r\n"
                         "  <SYSENTRY>\r\n"
                         "    <DEFKEY>erster</DEFKEY>\r\n"
                         "    <DEFGROUP>msg</DEFGROUP>\r\n"
                         "  </SYSENTRY>\r\n"
                         "  <SYSENTRY>\r\n"
                         "    <DEFKEY>zweiter</DEFKEY>\r\n"
                         "    <DEFGROUP>msg</DEFGROUP>\r\n"
                         "    <DEFTEXT>Gr&#252;&#223;e &amp; &lt;G&#228;ste&gt;</DEFTEXT>\r\n"
                         "  </SYSENTRY>\r\n"
                         "</SYSDEFINITION>\r\n"));
    // An empty group means all groups. The same file is written again and replaces the export
    // before it.
    ASSERT_TRUE(exportXml(lower, QString(), QString(), &count, &error));
    EXPECT_EQ(count, 3);
    const QByteArray all = read(lower);
    EXPECT_LT(all.indexOf("cbo_x"), all.indexOf("erster"));
    EXPECT_TRUE(all.contains("<DEFTEXT>Zeile 1\r\nZeile 2</DEFTEXT>"));

    // Another installation's definitions, named by its folder; it stays as it is.
    const QString other = dir.path() + QStringLiteral("/andere");
    QDir().mkpath(other);
    {
        // The block closes this connection before the export opens the same file.
        SqliteConnection c;
        ASSERT_TRUE(c.open(other + QStringLiteral("/DIDI.db")));
        ASSERT_TRUE(c.exec(
            QStringLiteral("CREATE TABLE sysdef (idnr INTEGER, defkey TEXT, defgroup TEXT, deftext TEXT)")));
        ASSERT_TRUE(c.exec(QStringLiteral(
            "INSERT INTO sysdef VALUES (1, 'fremd', 'msg', 'von dort'), (2, 'x', 'cbo', 'y')")));
    }
    // Only the folder is passed; DIDI.db is found inside it. One of its two rows is in the group
    // msg.
    ASSERT_TRUE(exportXml(lower, QStringLiteral("msg"), other, &count, &error)) << error.toStdString();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(read(lower).contains("<DEFTEXT>von dort</DEFTEXT>"));
    QString text;
    EXPECT_TRUE(lookupExternal(other, QStringLiteral(" fremd"), QStringLiteral("msg"), &text, &error));
    EXPECT_EQ(text, QStringLiteral("von dort"));
    // The key exists there, but in another group, so it is not found.
    EXPECT_FALSE(lookupExternal(other, QStringLiteral("fremd"), QStringLiteral("cbo"), &text, &error));
    EXPECT_FALSE(exportXml(lower, QString(), dir.path() + QStringLiteral("/nichts.db"), &count, &error));
}

TEST_F(SysDefEditor, AListDefinitionBecomesATabSeparatedTable)
{
    // Parts are separated by "|": the head, the query, then one part for each column with its
    // fields separated by "#". The "|" at the end adds no column, so five columns and the head
    // give six rows.
    const QString def = QStringLiteral(
        "Kinder#ki#Kind#Kinder|SELECT * FROM kind|Name#120#name#name##|Vor-\r\nname #80#vorname#vorname##"
        "|Geb.#60#gebdatum#gebdatum#dtoc(gebdatum)#|Gruppe#50#grbez#grbez##ki.grnr > "
        "0|Nr#30#kindnr#kindnr##|");
    const QString table = listDefTable(def);
    const QStringList lines = table.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7) << table.toStdString(); // six rows and the end of the last
    EXPECT_EQ(lines[0], QStringLiteral("\t--\tKINDER"));
    // The line break in the caption becomes a blank and the blank at its end goes, as a raw break
    // would split the table row.
    EXPECT_EQ(lines[2], QStringLiteral("\tki\tVor- name\tVor- name\t80\tvorname\tvorname\t\t"));
    // The expression is empty here but keeps its tab, so the condition stays in the last column.
    EXPECT_EQ(lines[4], QStringLiteral("\tki\tGruppe\tGruppe\t50\tgrbez\tgrbez\t\tki.grnr > 0"));
    EXPECT_TRUE(lines[6].isEmpty());
    EXPECT_EQ(listDefTable(QStringLiteral("  ")), QString());
}

} // namespace
} // namespace kita::test
