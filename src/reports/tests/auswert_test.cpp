// Report definitions: copies with ids from 1000, renaming, restoring, the RTF letter
// format, and the merge rules of the update from the system copy.

#include "reports/auswert.h"
#include "support/clientfixture.h"
#include "util/identity.h"

namespace kita::test {
namespace {

// Creates the report tables before each test and lends two helpers: row() writes a definition
// straight into a table, past the business object, and value() reads one column back, so that
// results are checked against what is stored.
class AuswertTest : public ClientFixture
{
protected:
    AuswertTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The base class comes first because db() is needed here. A fatal failure in SetUp() keeps
        // the test body from running without its tables.
        ASSERT_TRUE(createReportTables(db()));
    }
    // Adds a row to a definitions table.
    void row(const char *table, const QString &id, const QString &name,
             const QString &type = QStringLiteral("L"), int version = 1)
    {
        // Table names cannot be bound to a "?", so the name is joined into the statement while the
        // values are bound. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.") + QString::fromLatin1(table) +
                QStringLiteral(
                    " (id, name, type, version, active, reportname) VALUES (?, ?, ?, ?, 1, 'liste')"),
            {id, name, type, version}));
    }
    // The update test also uses this to see that a row is gone: the name of a missing id reads as
    // empty.
    QString value(const char *table, const QString &id, const char *column)
    {
        return db()
            .selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                             QStringLiteral(" FROM sys.") + QString::fromLatin1(table) +
                             QStringLiteral(" WHERE id = ?"),
                         {id})
            .toString();
    }
};

// The steps build on each other: every copy takes the next id, so the expected numbers 1000, 1001
// and 1002 hold only in this order.
TEST_F(AuswertTest, CopiesTakeIdsFromThousandOnAndReviveARemovedId)
{
    row("auswert", QStringLiteral("0130"), QStringLiteral("Kinderliste"));
    row("auswert", QStringLiteral("0233"), QStringLiteral("Elternbrief"), QStringLiteral("Q"));
    boauswert bo;
    // The rows 0130 and 0233 do not count for the ids of copies, so the first one is 1000 and not
    // 0234.
    EXPECT_EQ(bo.getnextidnr(), QStringLiteral("1000"));
    // A name given by the caller is kept as it is.
    ASSERT_TRUE(bo.copy(QStringLiteral("0130"), QString(), QStringLiteral("Meine Liste")));
    EXPECT_EQ(value("auswert", QStringLiteral("1000"), "name").trimmed(), QStringLiteral("Meine Liste"));
    // A typed name is trimmed and put in parentheses.
    prompter.expectInput(QStringLiteral("Geben Sie einen Namen"), QStringLiteral("  Zweite  "));
    // The copy asks for a name because none was given; the expected input has to be queued before
    // this call.
    ASSERT_TRUE(bo.copy(QStringLiteral("0130")));
    EXPECT_EQ(value("auswert", QStringLiteral("1001"), "name").trimmed(), QStringLiteral("(Zweite)"));
    // A letter of type Q gets its own letter-format key.
    ASSERT_TRUE(bo.copy(QStringLiteral("0233"), QStringLiteral("NEUBRIEF"), QStringLiteral("Brief")));
    // The key is built from the new id 1002. The source row's "liste" is not taken over, since two
    // letters under one key would share their format.
    EXPECT_EQ(value("auswert", QStringLiteral("1002"), "reportname").trimmed(), QStringLiteral("brt-ID1002"));
    EXPECT_EQ(value("auswert", QStringLiteral("1002"), "aswid").trimmed(), QStringLiteral("NEUBRIEF"));
    // The highest copy removed: its id is taken again.
    ASSERT_TRUE(bo.delete_(QStringLiteral("1002")));
    // With 1000 and 1001 left, the next id is 1002 again. The copy that follows shows that a row
    // can really be stored under the id just removed.
    EXPECT_EQ(bo.getnextidnr(), QStringLiteral("1002"));
    ASSERT_TRUE(bo.copy(QStringLiteral("0130"), QString(), QStringLiteral("Dritte")));
    EXPECT_EQ(value("auswert", QStringLiteral("1002"), "name").trimmed(), QStringLiteral("Dritte"));
    // Cancelling the name ends without a copy; a missing id too.
    prompter.expectInput(QStringLiteral("Geben Sie einen Namen"), QString());
    EXPECT_FALSE(bo.copy(QStringLiteral("0130")));
    EXPECT_FALSE(bo.copy(QStringLiteral("0999"), QString(), QStringLiteral("x")));
    // Neither of the two refused copies used up an id: 1000 to 1002 are taken, so 1003 is next.
    EXPECT_EQ(bo.getnextidnr(), QStringLiteral("1003"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Works on a copy for the renaming and on a shipped id for the restoring, as only the latter has a
// row in sysausw to go back to.
TEST_F(AuswertTest, RenameProposesTheNameWithoutParenthesesAndRestoreTakesTheShippedRow)
{
    row("auswert", QStringLiteral("1000"), QStringLiteral("(Meine Liste)"));
    boauswert bo;
    prompter.expectInput(QStringLiteral("Unter welchem neuen Namen"), QStringLiteral("Neu"));
    ASSERT_TRUE(bo.rename(QStringLiteral("1000")));
    // The stored "(Meine Liste)" is proposed without its parentheses and the answer "Neu" gets
    // them again. If they were proposed too, each renaming would add another pair.
    EXPECT_EQ(prompter.prompts().last().defaultText, QStringLiteral("Meine Liste"));
    EXPECT_EQ(value("auswert", QStringLiteral("1000"), "name").trimmed(), QStringLiteral("(Neu)"));

    // Both tables hold 0130 under different names, so the check can tell the system copy's row
    // from the changed one.
    row("sysausw", QStringLiteral("0130"), QStringLiteral("Kinderliste"));
    row("auswert", QStringLiteral("0130"), QStringLiteral("Geändert"));
    // The changed row is loaded first, so that the name found in bo.ds afterwards must come from
    // the restoring.
    ASSERT_TRUE(bo.read(QStringLiteral("0130")));
    ASSERT_TRUE(bo.restoredefault(QStringLiteral("0130")));
    EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString().trimmed(), QStringLiteral("Kinderliste"));
    prompter.expectMessage(QStringLiteral("kein Standard wiederhergestellt"));
    // Id 1000 exists in auswert but not in sysausw, and an empty id has no row at all; both calls
    // return false.
    EXPECT_FALSE(bo.restoredefault(QStringLiteral("1000")));
    EXPECT_FALSE(bo.restoredefault(QString()));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Runs the conversion three times on the same record, each time with other texts, and compares the
// RTF it leaves in "formattext".
TEST_F(AuswertTest, LetterFormatFromTheTexts)
{
    boauswert bo;
    ASSERT_TRUE(bo.new_());
    // The blanks around the subject are dropped and the angle brackets become square ones, which
    // gives "Beitrag [jahr]" in the result.
    bo.ds.set(QStringLiteral("betreff"), QStringLiteral(" Beitrag <jahr> "));
    bo.ds.set(QStringLiteral("einleitung"), QStringLiteral("Liebe Eltern, wir ändern"));
    // 149 characters is the longest main text that is still set in bold; the next round takes 150.
    bo.ds.set(QStringLiteral("hauptteil"), QString(149, u'x'));
    bo.convertformattortf();
    // Everything up to the choice of the font is fixed; what depends on the texts is appended
    // below.
    const QString head = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031\\deflangfe1031\\deftab284{\\fonttbl{"
        "\\f0\\fswiss\\fprq2"
        "\\fcharset0 Arial;}}{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\nowidctlpar\\f0");
    // RTF counts font sizes in half points, so the subject's 28 is 14 points and the
    // introduction's 22 is 11. The "ä" is byte E4 in Windows-1252 and appears as \'e4.
    EXPECT_EQ(
        bo.ds.value(QStringLiteral("formattext")).toString(),
        head +
            QStringLiteral("\\fs28\\b Beitrag [jahr]\\b0\\par\\par\\par\\pard\\nowidctlpar\\ql\\fs22 Liebe "
                           "Eltern, wir \\'e4ndern\\par\\par\\b ") +
            QString(149, u'x') + QStringLiteral("\\b0 }"));
    // 150 characters are not bold; an existing format or an empty subject stay as they are.
    bo.ds.set(QStringLiteral("formattext"), QString());
    // The format was emptied just before, because the conversion fills only an empty one; the
    // result of the first round would otherwise stay.
    bo.ds.set(QStringLiteral("hauptteil"), QString(150, u'x'));
    bo.convertformattortf();
    EXPECT_TRUE(bo.ds.value(QStringLiteral("formattext"))
                    .toString()
                    .endsWith(QStringLiteral("\\par\\par ") + QString(150, u'x') + u'}'));
    bo.ds.set(QStringLiteral("formattext"), QString());
    // A subject of blanks alone counts as empty, so no format is built although the other two
    // texts are still set.
    bo.ds.set(QStringLiteral("betreff"), QStringLiteral("  "));
    bo.convertformattortf();
    EXPECT_TRUE(bo.ds.value(QStringLiteral("formattext")).toString().isEmpty());
}

// Each case merges one column of a system record into a user's record and compares what the user's
// record holds afterwards. A new rule or column is covered by adding a line to the table.
TEST_F(AuswertTest, MergeRulesPerColumnAndMode)
{
    const struct
    {
        // Goes to copyds() as it stands and decides, together with the column and the mark "+" or
        // "§", whose value wins.
        const char *mode;
        const char *column;
        const char *system; // the system value
        const char *group;  // the user's value
        const char *type;   // the definition's type
        // The mark is normally gone from a value that was taken over: "+Neu" arrives as "Neu" in R
        // and U. The two N cases that keep it expect it as part of the value.
        const char *result;
    } cases[] = {
        // Letter texts: "+" always replaces, "§" keeps a non-blank user text in U.
        {"R", "betreff", "Neu", "Mein Text", "L", "Mein Text"},
        {"R", "betreff", "+Neu", "Mein Text", "L", "Neu"},
        {"U", "betreff", "Neu", "Mein Text", "L", "Neu"},
        {"U", "betreff", "§Neu", "Mein Text", "L", "Mein Text"},
        {"U", "betreff", "§Neu", "  ", "L", "Neu"},
        {"U", "betreff", "+Neu", "Mein Text", "L", "Neu"},
        {"N", "betreff", "+Neu", "Mein Text", "L", "+Neu"},
        {"N", "outfile", "§a.txt", "b.txt", "L", "§a.txt"},
        // Sort, filter and layout: "§" locks the user's value in R only.
        {"R", "sqlorder", "name", "vorname", "L", "name"},
        {"R", "sqlorder", "§name", "vorname", "L", "vorname"},
        {"U", "sqlorder", "§name", "vorname", "L", "name"},
        {"N", "reportname", "§liste", "meine", "L", "liste"},
        // System columns always, group columns survive U and R.
        {"R", "sorts", "Name;name", "Alt;alt", "L", "Name;name"},
        {"R", "optionen", "T||||", "|||x||", "L", "T||||"},
        {"R", "drucker", "PDF", "Laser", "L", "Laser"},
        {"U", "status", "F", "H", "L", "H"},
        {"N", "drucker", "PDF", "Laser", "L", "PDF"},
        // Mail texts: the empty rule for letters and mails, the text rule for others.
        {"R", "mailtext", "System", "", "S", "System"},
        {"R", "mailtext", "System", "Meins", "S", "Meins"},
        {"U", "mailtext", "System", "Meins", "S", "System"},
        {"R", "mailtext", "System", "", "L", ""},
        {"U", "mailtext", "§System", "Meins", "L", "Meins"},
        {"R", "subject", "System", "", "L", "System"},
        {"U", "subject", "System", "Meins", "L", "System"},
        // Mail and archive choices are the user's in every mode.
        {"N", "sendmail", "1", "0", "L", "0"},
    };
    boauswert group;
    bosysausw system;
    ASSERT_TRUE(group.init());
    ASSERT_TRUE(system.init());
    for (const auto &c : cases) {
        const QString col = QString::fromLatin1(c.column);
        // Each record has the columns of its own table. The type is set on the system's record
        // only, so a rule that depends on it has to read it there.
        Record s = system.createdsobject(), g = group.createdsobject();
        s.set(QStringLiteral("type"), QString::fromLatin1(c.type));
        // This column is logical, so "1" and "0" are turned into a truth value here and back into
        // text for the comparison.
        const bool logical = col == u"sendmail";
        // Read as UTF-8 because "§" takes two bytes there; as Latin-1 it would become two
        // characters and the mark would not be recognised.
        s.set(col, logical ? Value(QString::fromUtf8(c.system) == u"1") : Value(QString::fromUtf8(c.system)));
        g.set(col, logical ? Value(QString::fromUtf8(c.group) == u"1") : Value(QString::fromUtf8(c.group)));
        // A fresh record for every case, so that no merged value reaches the next one.
        group.ds = g;
        group.copyds(s, QString::fromLatin1(c.mode));
        const QString got = logical
                                ? (group.ds.value(col).toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                                : group.ds.value(col).toString();
        // Blanks at the ends do not count, so a padded column compares equal to the text of the
        // table.
        EXPECT_EQ(got.trimmed(), QString::fromUtf8(c.result).trimmed())
            << c.mode << " " << c.column << " " << c.system;
    }
}

// One run of the update has to meet a new row, an unchanged one, a changed one, two marked for
// removal and a user's own copy; a second run then brings a removed id back.
TEST_F(AuswertTest, UpdateInsertsMergesByVersionAndRemovesMarkedRows)
{
    // Writes a row of the system copy; "extra" is the text of a SET clause for columns that row()
    // does not fill, and may be empty.
    auto sys = [&](const QString &id, const QString &name, int version, const QString &extra) {
        row("sysausw", id, name, QStringLiteral("L"), version);
        if (!extra.isEmpty()) {
            ASSERT_TRUE(db().exec(
                QStringLiteral("UPDATE sys.sysausw SET ") + extra + QStringLiteral(" WHERE id = ?"), {id}));
        }
    };
    // 0130 new; 0131 same version, other aswid; 0132 version changed; 0133 to be removed.
    sys(QStringLiteral("0130"), QStringLiteral("Neue Liste"), 1, QStringLiteral("betreff = '+Titel'"));
    sys(QStringLiteral("0131"), QStringLiteral("Gleich"), 2, QStringLiteral("aswid = 'NEU'"));
    sys(QStringLiteral("0132"), QStringLiteral("Geändert"), 3,
        QStringLiteral("betreff = 'System', sqlorder = 'name'"));
    sys(QStringLiteral("0133"), QStringLiteral("weg"), 1, QStringLiteral("aswid = 'DELETE'"));
    // Marked for removal too, but the group's table has no such row: it must not be inserted by
    // the update either.
    sys(QStringLiteral("0134"), QStringLiteral("weg"), 1, QStringLiteral("aswid = 'DELETE'"));
    // This row describes no report: its "reportname" carries the version, here the running
    // program's, which getAuswertVersion() returns below.
    sys(QStringLiteral("0001"), QStringLiteral("VERSION"), 7, QString());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysausw SET reportname = ? WHERE id = '0001'"),
                          {identity::versionNumber.toString()}));
    // Version 2 on both sides, so the texts of this row must stay; row 0132 has 2 against the
    // system copy's 3 and is merged.
    row("auswert", QStringLiteral("0131"), QStringLiteral("Gleich alt"), QStringLiteral("L"), 2);
    row("auswert", QStringLiteral("0132"), QStringLiteral("Alt"), QStringLiteral("L"), 2);
    // One column for each outcome of the merge: a letter text and the printer that the user keeps,
    // and a sort order that the system replaces.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET betreff = 'Mein', sqlorder = 'vorname', drucker = "
                                 "'Laser' WHERE id = '0132'")));
    row("auswert", QStringLiteral("0133"), QStringLiteral("alt"));
    // The system copy has no row 1000. The update must not take that as a reason to remove it.
    row("auswert", QStringLiteral("1000"), QStringLiteral("(Eigene)"));

    AuswertUpdate(false);
    EXPECT_EQ(value("auswert", QStringLiteral("0130"), "name").trimmed(), QStringLiteral("Neue Liste"));
    EXPECT_EQ(value("auswert", QStringLiteral("0130"), "betreff"),
              QStringLiteral("+Titel")); // inserted as shipped
    EXPECT_EQ(value("auswert", QStringLiteral("0131"), "name").trimmed(), QStringLiteral("Gleich alt"));
    // The evaluation id is brought up to date even where the equal version leaves the name alone.
    EXPECT_EQ(value("auswert", QStringLiteral("0131"), "aswid").trimmed(), QStringLiteral("NEU"));
    EXPECT_EQ(value("auswert", QStringLiteral("0132"), "name").trimmed(), QStringLiteral("Geändert"));
    // The outcome is that of mode R in the merge table: "Mein" and "Laser" stay, while "vorname"
    // gives way to "name".
    EXPECT_EQ(value("auswert", QStringLiteral("0132"), "betreff"), QStringLiteral("Mein"));
    EXPECT_EQ(value("auswert", QStringLiteral("0132"), "sqlorder"), QStringLiteral("name"));
    EXPECT_EQ(value("auswert", QStringLiteral("0132"), "drucker"), QStringLiteral("Laser"));
    EXPECT_TRUE(value("auswert", QStringLiteral("0133"), "name").isEmpty());
    EXPECT_TRUE(value("auswert", QStringLiteral("0134"), "name").isEmpty());
    EXPECT_EQ(value("auswert", QStringLiteral("1000"), "name").trimmed(), QStringLiteral("(Eigene)"));
    EXPECT_EQ(getAuswertVersion(), identity::versionNumber.toString());
    EXPECT_EQ(getAuswertVersion(QStringLiteral("SYS")), identity::versionNumber.toString());

    // A later system copy brings a removed id back as a normal row.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysausw SET aswid = '', name = 'Wieder' WHERE id = '0133'")));
    AuswertUpdate(false);
    // The first run removed 0133 because of its mark. With the mark cleared, the second run
    // inserts it like a new row.
    EXPECT_EQ(value("auswert", QStringLiteral("0133"), "name").trimmed(), QStringLiteral("Wieder"));
    // The lookup goes by the evaluation id, which row 0131 got only through the first update; an
    // unknown one gives an empty text.
    EXPECT_EQ(getReportId(QStringLiteral("NEU")), QStringLiteral("0131"));
    EXPECT_EQ(getReportNameByID(QStringLiteral("0131")), QStringLiteral("Gleich alt"));
    EXPECT_TRUE(getReportId(QStringLiteral("FEHLT")).isEmpty());
}

} // namespace
} // namespace kita::test
