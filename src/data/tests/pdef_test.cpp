/*
 * Tests the session's stored definitions through their public functions: texts by key and group,
 * texts by client, and default values for input controls. Nothing is mocked below these functions,
 * so the checks read back through the getters or look straight into the tables sys.sysdef,
 * sys.sysmpr and sys.profile. The active client, the logged-in user and the silent flag are
 * session state in the fixture, and tests that change them part way rely on the order of their
 * steps. Parent and FakeControl supply the two interfaces the functions call back into: a
 * profile's owner and an input control.
 */
#include "app/xprofile.h"
#include "data/mandef.h"
#include "pdef_fixture.h"
#include "support/initestaccess.h"

namespace kita::test {
namespace {

using PDefTest = ServicesFixture;

// The last bool argument picks the store: left out, the text goes to sys.sysdef; true addresses a
// second store that holds its own text under the same key and group.
TEST_F(PDefTest, DefinitionsAreFoundByTrimmedKeyAndGroupInTheirOwnStore)
{
    // QString() compares equal to any empty string, so these checks accept a null result as well
    // as an empty one.
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo")), QString());
    // Both the key and the text carry outer blanks here; the reads below expect the key to match
    // without them and the text to come back as ";Max;Moritz;".
    SetPDef(QStringLiteral(" cbo_herren "), QStringLiteral("cbo"), QStringLiteral(";Max;Moritz;  "));
    // The apostrophe has to survive the trip through the database, which it would not if the text
    // were pasted unescaped into an SQL literal.
    SetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"), QStringLiteral("user's own"), true);
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren  "), QStringLiteral("cbo")), QStringLiteral(";Max;Moritz;"));
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"), true),
              QStringLiteral("user's own"));
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("msg")), QString()); // other group
    EXPECT_EQ(GetPDef(QStringLiteral("CBO_HERREN"), QStringLiteral("cbo")),
              QString()); // keys keep their case

    // Writing again replaces the text; no second row.
    SetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"), QStringLiteral(";Paul;"));
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo")), QStringLiteral(";Paul;"));
    // Three writes have happened by now, two without the flag and one with it. One row shows both
    // that the rewrite replaced the first text and that the flagged write went elsewhere.
    EXPECT_EQ(count(QStringLiteral("sys.sysdef")), 1);

    // Without the flag the delete touches the first store only; the text under the same key in the
    // other one must still be there.
    deletePDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"));
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo")), QString());
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"), true),
              QStringLiteral("user's own"));
    // Closed before its table is dropped, so that the read below has to open the store again and
    // meets the missing table.
    closePDef();

    // A store that cannot be opened gives "".
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.sysprof")));
    EXPECT_EQ(GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo"), true), QString());
}

TEST_F(PDefTest, EvaluationDefinitionsAndFieldLabels)
{
    // Line breaks become single blanks and outer blanks go: the pair \r\n gives one blank, not
    // two, so the result is one line that can be run as a query.
    SetPDef(QStringLiteral("kinder"), QStringLiteral("ASW"),
            QStringLiteral(" select *\r\nfrom kind\nwhere 1 "));
    EXPECT_EQ(GetAuswertDef(QStringLiteral("kinder")), QStringLiteral("select * from kind where 1"));
    // The label is written with the flag set and only there, so getVarFieldName must look into
    // that second store although its caller passes no flag.
    SetPDef(QStringLiteral("frei1"), QStringLiteral("lbl"), QStringLiteral("Lieblingsessen"), true);
    EXPECT_EQ(getVarFieldName(QStringLiteral("frei1")), QStringLiteral("Lieblingsessen"));
    EXPECT_EQ(getVarFieldName(QStringLiteral("frei2")), QString());
}

TEST_F(PDefTest, MissingDefinitionIsAskedForInteractivelyButNeverInSilentRuns)
{
    // Interactive: the editor is prefilled with the key; its text is stored.
    prompter.expectInput(QString(), QStringLiteral("Bitte Kind wählen"));
    // The typed text is both returned and stored; the plain GetPDef below proves the storing,
    // since it never asks.
    EXPECT_EQ(GetOrSetPDef(QStringLiteral("kindwahl"), QStringLiteral("msg")),
              QStringLiteral("Bitte Kind wählen"));
    // ASSERT, because the next two lines index the first prompt and would run past the end of an
    // empty list.
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].caption, QStringLiteral("Resourceeintrag erstellen (kindwahl, msg)"));
    EXPECT_EQ(prompter.prompts()[0].defaultText, QStringLiteral("kindwahl"));
    EXPECT_EQ(GetPDef(QStringLiteral("kindwahl"), QStringLiteral("msg")),
              QStringLiteral("Bitte Kind wählen"));
    // Stored: no further question.
    EXPECT_EQ(GetOrSetPDef(QStringLiteral("kindwahl"), QStringLiteral("msg")),
              QStringLiteral("Bitte Kind wählen"));
    // Cancelled: nothing stored.
    prompter.expectInput(QString(), QString());
    // The empty answer queued above stands for the cancelled dialog. The single row counted next
    // is still the one for "kindwahl".
    EXPECT_EQ(GetOrSetPDef(QStringLiteral("other"), QStringLiteral("msg")), QString());
    EXPECT_EQ(count(QStringLiteral("sys.sysdef")), 1);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // Silent: no prompt, the missing key goes to the silent log.
    ctx.setSilent(true);
    // The prompter keeps its earlier prompts, so the silent call is judged by the count not
    // growing rather than by an empty list.
    const auto before = prompter.prompts().size();
    EXPECT_EQ(GetOrSetPDef(QStringLiteral("fehlt"), QStringLiteral("msg")), QString());
    EXPECT_EQ(prompter.prompts().size(), before);
    // last() must not be called on an empty list, hence ASSERT before the line is examined.
    ASSERT_FALSE(ctx.silentLines().isEmpty());
    EXPECT_TRUE(ctx.silentLines().last().contains(QStringLiteral("fehlt, msg")))
        << ctx.silentLines().last().toStdString();
    EXPECT_EQ(count(QStringLiteral("sys.sysdef")), 1);
}

// Rows of SYSMPR as "mnr|defkey|defgroup|deftext|anluser", oldest first.
class ManDefTest : public ServicesFixture
{
protected:
    QStringList mpr()
    {
        return rows(
            QStringLiteral("SELECT mnr, defkey, defgroup, deftext, anluser FROM sys.sysmpr ORDER BY idnr"));
    }
};

TEST_F(ManDefTest, PerClientRowsWithAndWithoutClient)
{
    // Client 3's row first, then the active client's (5).
    EXPECT_TRUE(
        setManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), QStringLiteral("drei"), true, 3));
    // Without a client number the active client's is taken, here 5. The last column of both rows
    // is 7, the logged-in user, also for the row written for client 3.
    EXPECT_TRUE(setManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), QStringLiteral("fünf"), true));
    EXPECT_EQ(mpr(), (QStringList{QStringLiteral("3|AUSNPAR22|DEF|drei|7"),
                                  QStringLiteral("5|AUSNPAR22|DEF|fünf|7")}));

    // With lMan set, the number selects the client and 0 means the active one; there is no
    // fallback to another client's row. Each case asks with blanks round the key, so trimming is
    // tested along the way.
    const struct
    {
        bool lMan;
        qint64 nMannr;
        // Held as UTF-8 because of the umlaut, and therefore converted with fromUtf8 in the loop.
        const char *expected;
    } cases[] = {
        {true, 0, "fünf"},                     // the active client
        {true, 5, "fünf"},  {true, 3, "drei"}, // another client
        {true, 9, ""},                         // a client without one
        {false, 0, "drei"},                    // any client: the oldest row
        {false, 9, "drei"},                    // the number counts only with lMan
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetManDef(QStringLiteral(" AUSNPAR22 "), QStringLiteral("DEF"), c.lMan, c.nMannr),
                  QString::fromUtf8(c.expected))
            << c.lMan << " " << c.nMannr;
    // Dropping the client condition does not loosen the group: "TTP" has no row for this key.
    EXPECT_EQ(GetManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("TTP"), false), QString());

    // Rewriting client 3's row while 5 is active keeps it client 3's.
    EXPECT_TRUE(
        setManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), QStringLiteral("drei neu"), true, 3));
    // With lMan false the write goes to the same row such a read would find, the oldest: client
    // 3's text becomes "any", its number stays 3, client 5's row is untouched and no third row
    // appears.
    EXPECT_TRUE(setManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), QStringLiteral("any"), false));
    EXPECT_EQ(mpr(), (QStringList{QStringLiteral("3|AUSNPAR22|DEF|any|7"),
                                  QStringLiteral("5|AUSNPAR22|DEF|fünf|7")}));

    // Without an active client the row belongs to no client.
    ctx.setClient(QString(), 0);
    // The client number is 0 now, so lMan true stores mnr 0, and the read below finds the row
    // because it looks for 0 as well.
    EXPECT_TRUE(setManDef(QStringLiteral("TTP1"), QStringLiteral("TTP"), QStringLiteral("Vorlage"), true));
    EXPECT_EQ(GetManDef(QStringLiteral("TTP1"), QStringLiteral("TTP"), true), QStringLiteral("Vorlage"));
    EXPECT_EQ(mpr().last(), QStringLiteral("0|TTP1|TTP|Vorlage|7"));
    ctx.setClient(QStringLiteral("K05"), 5);
    // Once client 5 is active again, the row of client 0 is no default for it: only a read with
    // lMan false reaches it.
    EXPECT_EQ(GetManDef(QStringLiteral("TTP1"), QStringLiteral("TTP"), true), QString());
    EXPECT_EQ(GetManDef(QStringLiteral("TTP1"), QStringLiteral("TTP"), false), QStringLiteral("Vorlage"));

    // One row per delete call.
    deleteManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), false);
    // The delete removed the oldest row, client 3's, so a read for any client now falls through to
    // client 5's.
    EXPECT_EQ(GetManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), false), QStringLiteral("fünf"));
    deleteManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), true, 3); // none left for 3
    EXPECT_EQ(GetManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), true), QStringLiteral("fünf"));
    deleteManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), true);
    EXPECT_EQ(GetManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), false), QString());
}

// Owner object that an xprofile asks for file names and its definition store. The ini names and
// the empty folder merely satisfy the interface; the store is what the test is about.
class Parent : public ProfileParent
{
public:
    // Not owned: it points to an object of the test, which must outlive every profile using this
    // parent.
    ManDefStore *store = nullptr;
    QString profileIniFileName() const override { return QStringLiteral("diva.ini"); }
    QString profileUserIniFileName() const override { return QStringLiteral("diva.ini"); }
    QString profileFolder(QChar) const override { return QString(); }
    ManDefStore *profileManDefStore() const override { return store; }
};

TEST_F(ManDefTest, ClientIniObjectKeepsItsValuesAsClientDefinitions)
{
    // Store, parent and profile are declared in this order so that they are destroyed in reverse,
    // the profile first and the store it reaches through the parent last.
    ManIniStore store;
    Parent parent;
    parent.store = &store;
    xprofile manini(QStringLiteral("manini"), &parent);
    EXPECT_FALSE(iniGetbool(manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt")));
    EXPECT_TRUE(iniSet(manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt"), true));
    EXPECT_TRUE(iniGetbool(manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt")));
    EXPECT_TRUE(
        iniSet(manini, QStringLiteral("Vorgangsnummern"), QStringLiteral("RENR"), QStringLiteral("52RE")));
    // Shows how an ini entry is mapped: section and entry joined by a dot form the key, the group
    // is "INI", and true is kept as the text "1".
    EXPECT_EQ(GetManDef(QStringLiteral("Kalender.MariaeHimmelfahrt"), QStringLiteral("INI"), true),
              QStringLiteral("1"));
    EXPECT_EQ(iniGet(manini, QStringLiteral("Vorgangsnummern"), QStringLiteral("RENR")),
              QStringLiteral("52RE"));
    // Another client does not see them.
    ctx.setClient(QStringLiteral("K03"), 3);
    // The value saved for client 5 was "52RE"; getting the passed default "52" shows that client
    // 3's lookup found nothing.
    EXPECT_EQ(iniGet(manini, QStringLiteral("Vorgangsnummern"), QStringLiteral("RENR"), QStringLiteral("52")),
              QStringLiteral("52"));
}

// Control that records what it is given. The members are set by each test case, and whether the
// text or the typed path was used can be told from which of setvalueText and value was filled.
class FakeControl : public DefaultInputControl
{
public:
    QString ctrlName = QStringLiteral("txtort");
    QString box;
    // Decides the conversion of the stored default: 'C' receives text, 'D' a date value.
    QChar type = u'C';
    bool ownSetvalue = false;
    QString setvalueText;
    Value value;
    QString name() const override { return ctrlName; }
    QString enclosingBoxName() const override { return box; }
    // Returning false says the control has no handling of its own, and the caller then goes on to
    // setValue; returning true ends the matter there.
    bool setvalue(const QString &text) override
    {
        if (!ownSetvalue)
            return false;
        setvalueText = text;
        return true;
    }
    QChar valueType() const override { return type; }
    void setValue(const Value &v) override { value = v; }
};

TEST_F(PDefTest, InputDefaultsPerUserClientControlAndForm)
{
    setdefaultinputvalue(QStringLiteral("txtort"), QStringLiteral("frmkind"), QStringLiteral("Bad_Tölz"));
    setdefaultinputvalue(QStringLiteral("txtort"), QStringLiteral("frmkind"),
                         QStringLiteral("Bad_Aibling")); // overwrites
    setdefaultinputvalue(QStringLiteral("dtpeintritt"), QStringLiteral("frmkind"), QDate(2025, 9, 1));
    setdefaultinputvalue(QStringLiteral("edtbem"), QStringLiteral("frmkind"), QStringLiteral("Hinweis"));
    // Four calls, three rows: the second default for "txtort" replaced the first.
    EXPECT_EQ(count(QStringLiteral("sys.profile")), 3);

    FakeControl ort;
    EXPECT_TRUE(getdefaultinputvalue(ort, QStringLiteral("frmkind")));
    EXPECT_EQ(ort.value, Value(QStringLiteral("Bad Aibling"))); // "_" shown as blank

    FakeControl datum;
    datum.ctrlName = QStringLiteral("dtpeintritt");
    datum.type = u'D';
    EXPECT_TRUE(getdefaultinputvalue(datum, QStringLiteral("frmkind")));
    EXPECT_EQ(datum.value, Value(QDate(2025, 9, 1)));

    // The inner edit box of a memo box takes the box's default; a field name wins.
    FakeControl inner;
    // No default exists for "edtinner" itself; the one found belongs to the enclosing box
    // "edtbem".
    inner.ctrlName = QStringLiteral("edtinner");
    inner.box = QStringLiteral("edtbem");
    inner.ownSetvalue = true;
    EXPECT_TRUE(getdefaultinputvalue(inner, QStringLiteral("frmkind")));
    EXPECT_EQ(inner.setvalueText, QStringLiteral("Hinweis"));
    EXPECT_TRUE(inner.value.isNull()); // went through its own setvalue
    FakeControl named;
    EXPECT_TRUE(getdefaultinputvalue(named, QStringLiteral("frmkind"), QStringLiteral("dtpeintritt")));
    // This control is still called "txtort" and has type 'C'. The field name leads to the default
    // of "dtpeintritt", and the control's type turns 1 September 2025 into text instead of a date.
    EXPECT_EQ(named.value, Value(QStringLiteral("01.09.2025")));

    // Another form, user or client sees nothing; the control keeps its value.
    FakeControl other;
    EXPECT_FALSE(getdefaultinputvalue(other, QStringLiteral("frmadresse")));
    setBoUser(8);
    EXPECT_FALSE(getdefaultinputvalue(other, QStringLiteral("frmkind")));
    // Put back before the client changes, so that the next refusal can only come from the client
    // and not from the user.
    setBoUser(7);
    ctx.setClient(QStringLiteral("K03"), 3);
    EXPECT_FALSE(getdefaultinputvalue(other, QStringLiteral("frmkind")));
    EXPECT_TRUE(other.value.isNull());
    ctx.setClient(QStringLiteral("K05"), 5);

    // While the profile is off nothing is stored or read.
    setProfileStoreOn(false);
    setdefaultinputvalue(QStringLiteral("txtneu"), QStringLiteral("frmkind"), QStringLiteral("x"));
    EXPECT_EQ(count(QStringLiteral("sys.profile")), 3);
    // The same control and form succeeded at the start of the test, so the refusal comes from the
    // switched-off store.
    EXPECT_FALSE(getdefaultinputvalue(ort, QStringLiteral("frmkind")));
    closeProfile();
}

} // namespace
} // namespace kita::test
