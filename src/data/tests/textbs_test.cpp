/*
 * Checks the text blocks and mail templates through their business objects, and then looks at the
 * stored rows with plain SQL. A record is made by new_(), filled field by field and stored by
 * write(), and a refusal shows up as false plus a message in the fixture's prompter. Text blocks
 * and the installation's own templates get their key on writing, while standard templates must
 * bring one. importvorlagetemplate joins the two template tables by copying a standard row into
 * the installation's table.
 */
#include "data/mailtmpl.h"
#include "data/textbs.h"
#include "pdef_fixture.h"

namespace kita::test {
namespace {

using TextBsTest = ServicesFixture;

// Returns the key of the stored block, or 0 when new_ or write refuses, so comparing the result
// with the expected key also covers both failures.
qint64 addBlock(botextbs &bo, const QString &group, const QString &name, const QString &text)
{
    if (!bo.new_(group))
        return 0;
    bo.ds.set(QStringLiteral("name"), name);
    bo.ds.set(QStringLiteral("text"), Value::memo(text));
    bo.ds.set(QStringLiteral("shortcut"), QStringLiteral("mfg"));
    return bo.write() ? bo.getkey().toInt() : 0;
}

TEST_F(TextBsTest, TextBlocksTakeTheNextKeyAndNeedTheirGroup)
{
    botextbs bo;
    // With no block stored the numbering starts at 1.
    EXPECT_EQ(bo.getnextidnr(), 1);
    EXPECT_EQ(addBlock(bo, QStringLiteral("EDTBEMERKUNG"), QStringLiteral("Gruß"),
                       QStringLiteral("  Mit freundlichen Grüßen\n")),
              1);
    EXPECT_EQ(addBlock(bo, QStringLiteral("EDTBEMERKUNG"), QStringLiteral("Zwei"), QStringLiteral("zwei")),
              2);
    // Another group continues the same numbering, so the key is unique across groups.
    EXPECT_EQ(addBlock(bo, QStringLiteral("EDTNOTIZ"), QStringLiteral("Drei"), QStringLiteral("drei")), 3);
    // A gap below the largest key is not filled.
    ASSERT_TRUE(bo.delete_(2));
    // The largest key left is 3, so the new block gets 4 although 2 is free.
    EXPECT_EQ(addBlock(bo, QStringLiteral("EDTBEMERKUNG"), QStringLiteral("Vier"), QStringLiteral("vier")),
              4);
    // The column group needs its double quotes because GROUP is an SQL keyword.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, \"group\", name, shortcut FROM sys.textbs ORDER BY idnr")),
              (QStringList{QStringLiteral("1|EDTBEMERKUNG|Gruß|mfg"), QStringLiteral("3|EDTNOTIZ|Drei|mfg"),
                           QStringLiteral("4|EDTBEMERKUNG|Vier|mfg")}));

    // The block was entered with leading blanks and a trailing line break; the text comes back
    // without them.
    EXPECT_EQ(GetTextBS(1), QStringLiteral("Mit freundlichen Grüßen"));
    // The second argument names the field to return in place of the text. The deleted key 2 below
    // gives an empty string, not an error.
    EXPECT_EQ(GetTextBS(1, QStringLiteral("NAME")), QStringLiteral("Gruß"));
    EXPECT_EQ(GetTextBS(2), QString());

    // Without a group the base refuses the new block.
    const auto before = prompter.messages().size();
    EXPECT_FALSE(bo.new_());
    // Exactly one new message is required before last() is read, so an older message can't satisfy
    // the check.
    ASSERT_EQ(prompter.messages().size(), before + 1);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Zur Neuaufnahme ist ein Fremdschlüssel notwendig!"));
}

class MailTmplTest : public ServicesFixture
{
protected:
    // Returns void because the ASSERT macros leave the function with a plain return. A failure in
    // here is recorded but does not stop the calling test.
    void addStandard(qint64 id, const QString &tmplid, const QString &name, bool active)
    {
        bosysmtmpl std;
        ASSERT_TRUE(std.new_());
        std.ds.set(QStringLiteral("idnr"), id);
        std.ds.set(QStringLiteral("tmplid"), tmplid);
        std.ds.set(QStringLiteral("tmplname"), name);
        std.ds.set(QStringLiteral("betreff"), QStringLiteral("Rechnung <nr>"));
        std.ds.set(QStringLiteral("text"), Value::memo(QStringLiteral("Sehr geehrte Eltern,")));
        std.ds.set(QStringLiteral("anhang"), QStringLiteral("rechnung.pdf"));
        std.ds.set(QStringLiteral("tmpltype"), QStringLiteral("R"));
        std.ds.set(QStringLiteral("active"), active);
        ASSERT_TRUE(std.write());
    }
};

TEST_F(MailTmplTest, TemplatesAreFoundByTrimmedIdAndNameAsValues)
{
    bomailtmpl bo;
    // An empty id and a name of blanks count as not found.
    EXPECT_FALSE(bo.existstemplateid(QString()));
    EXPECT_FALSE(bo.existstemplatebez(QStringLiteral("  ")));
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("tmplid"), QStringLiteral("RECHNUNG"));
    bo.ds.set(QStringLiteral("tmplname"), QStringLiteral("Eltern's Rechnung"));
    bo.ds.set(QStringLiteral("mannr"), 3);
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(bo.getkey().toInt(), 1); // the system counter MAILTMPL
    // Blanks around the argument are cut before the comparison, but the comparison itself is
    // exact: RECH does not match RECHNUNG.
    EXPECT_TRUE(bo.existstemplateid(QStringLiteral(" RECHNUNG ")));
    EXPECT_FALSE(bo.existstemplateid(QStringLiteral("RECH")));
    EXPECT_TRUE(bo.existstemplatebez(QStringLiteral("Eltern's Rechnung")));
    // Put straight into the condition, this text would make it true for every row. Bound as a
    // value it is merely a name that no template has.
    EXPECT_FALSE(bo.existstemplatebez(QStringLiteral("x' OR '1'='1")));
    // Read back by id through the base, as the mailers do.
    bomailtmpl reader;
    EXPECT_EQ(reader.find(QStringLiteral("tmplid"), QStringLiteral("RECHNUNG")), 1);
    EXPECT_EQ(reader.ds.value(QStringLiteral("tmplname")).toString(), QStringLiteral("Eltern's Rechnung"));
    // The test sets no anluser, so the 7 has to come from the storing side.
    EXPECT_EQ(reader.ds.value(QStringLiteral("anluser")).toInt(), 7);
}

TEST_F(MailTmplTest, StandardTemplatesAreCopiedOnceAndActive)
{
    addStandard(10, QStringLiteral("RECHNUNG"), QStringLiteral("Rechnung"), false);
    addStandard(11, QStringLiteral("MAHNUNG"), QStringLiteral("Mahnung"), true);
    bomailtmpl bo;
    // With the number 0 and no id there is nothing to look for, and the result is 0, as it is for
    // an unknown id.
    EXPECT_EQ(bo.importvorlagetemplate(0, QString()), 0);
    EXPECT_EQ(bo.importvorlagetemplate(0, QStringLiteral("FEHLT")), 0);
    // By id when the number is 0.
    const qint64 k = bo.importvorlagetemplate(0, QStringLiteral(" RECHNUNG "));
    ASSERT_GT(k, 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT tmplid, tmplname, betreff, text, anhang, tmpltype, active FROM "
                            "sys.mailtmpl WHERE idnr = ?"),
             {k}),
        QStringList{QStringLiteral("RECHNUNG|Rechnung|Rechnung <nr>|Sehr geehrte Eltern,|rechnung.pdf|R|1")});
    // The copy became active, but the standard row it came from stays inactive.
    EXPECT_EQ(rows(QStringLiteral("SELECT active FROM sys.sysmtmpl WHERE idnr = 10")),
              QStringList{QStringLiteral("0")});
    // Once only: the id (or the name) is taken.
    EXPECT_EQ(bo.importvorlagetemplate(10, QString()), 0);
    // A number above 0 ignores the id.
    EXPECT_GT(bo.importvorlagetemplate(11, QStringLiteral("RECHNUNG")), 0);
    // Had the id counted in the call above, RECHNUNG would have been taken already and the result
    // 0. Two rows prove that number 11 was copied.
    EXPECT_EQ(count(QStringLiteral("sys.mailtmpl")), 2);
    // A name already used by a template of the installation blocks the copy.
    addStandard(12, QStringLiteral("ANDERS"), QStringLiteral("Mahnung"), true);
    // The id ANDERS is new, but the copy of number 11 already bears the name Mahnung.
    EXPECT_EQ(bo.importvorlagetemplate(12, QString()), 0);
    EXPECT_EQ(count(QStringLiteral("sys.mailtmpl")), 2);
}

TEST_F(MailTmplTest, StandardTemplateNeedsAKeyOfItsOwn)
{
    bosysmtmpl std;
    ASSERT_TRUE(std.new_());
    std.ds.set(QStringLiteral("tmplid"), QStringLiteral("X"));
    // No idnr was set, and write() refuses rather than choosing a number.
    EXPECT_FALSE(std.write());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Kein ID angegeben!"));
    addStandard(10, QStringLiteral("A"), QStringLiteral("A"), true);
    // The same object is used again after the refused write, this time with the key that
    // addStandard has just stored.
    ASSERT_TRUE(std.new_());
    std.ds.set(QStringLiteral("idnr"), 10);
    EXPECT_FALSE(std.write());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Datensatz mit diesem ID ist bereits vorhanden!"));
}

} // namespace
} // namespace kita::test
