/*
 * Runs search criteria against a small set of children in the test database and checks which keys
 * come back. A criterion is hung into the select module, select() turns it into a statement, the
 * module's SQL object reads the rows into a cursor, and the test reads the keys from there. Other
 * tests cover the question asked when all criteria are empty, and saving and deleting a user's own
 * list views under changing rights. The last ones parse list definitions without the fixture and
 * check columns, sort orders and keys.
 */
#include "data/cursors.h"
#include "selectfixture.h"
#include "ui/criteria.h"
#include "ui/hooks.h"
#include "ui/listviews.h"
#include "ui/selectdefinitions.h"
#include "ui/selectlistdef.h"
#include "ui/selectmodul.h"
#include "ui/xformlogic.h"

#include <gtest/gtest.h>

using namespace kita;

class CriteriaTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // The rows are chosen to separate the comparisons: "Meier" and "Meißner" begin with "Mei"
        // while "Obermeier" only contains it, and the last two children were born one day apart,
        // on either side of an age limit used below. Changing a name, date or group changes the
        // expected keys in several tests.
        addChild(1, QStringLiteral("Meier"), QStringLiteral("Anna"), QDate(2019, 5, 3), QDate(2022, 9, 1), 1);
        addChild(2, QStringLiteral("Meißner"), QStringLiteral("Ben"), QDate(2020, 9, 2), QDate(2023, 9, 1),
                 2);
        addChild(3, QStringLiteral("Obermeier"), QStringLiteral("Cem"), QDate(2018, 9, 2), QDate(2023, 9, 15),
                 1);
        addChild(4, QStringLiteral("Anders"), QStringLiteral("Dora"), QDate(2018, 9, 1), QDate(2024, 1, 8),
                 2);
        // The criteria derive fields such as "a.Name" from their names, so the table must carry
        // the alias "a".
        sm.SQL.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind a"), QStringLiteral("a.kindnr"));
        // The tests compare whole lists of keys, which needs a fixed order.
        sm.SQL.setorder(QStringLiteral("a.kindnr"));
    }

    // The keys found by one search over the criterion.
    QList<qint64> found(xcriterion &c)
    {
        // Replaces the criterion of the search before, so one test can search several times. Only
        // the address is stored, so the criterion must live through the search.
        sm.criteria = {&c};
        QList<qint64> keys;
        // The second argument lets select() run without the question about missing criteria. If
        // building or reading fails the result is an empty list, the same as when no child
        // matches.
        if (sm.select(QString(), true) != xselectmodul::Result::Built || !sm.SQL.read(QStringLiteral("curk")))
            return keys;
        QueryResult r;
        EXPECT_TRUE(cursor::read(db(), QStringLiteral("curk"), r));
        for (const auto &row : r.rows)
            keys << row.first().toInt();
        return keys;
    }

    // Table and order set up in SetUp() stay in here for all searches of a test.
    xselectmodul sm;
};

TEST_F(CriteriaTest, FieldFromName)
{
    // After the three-letter prefix come the type letter, the table alias and the field: "txt",
    // "C", "a", "Name" gives a.Name. An ending such as "_ge" is no part of the field.
    EXPECT_EQ(deriveWhereField(QStringLiteral("txtCaName"), false, true).field, QStringLiteral("a.Name"));
    const DerivedField d = deriveWhereField(QStringLiteral("cboNbGemnr_ge"), true, true);
    EXPECT_EQ(d.field, QStringLiteral("b.Gemnr"));
    EXPECT_EQ(d.type, QStringLiteral("N"));
    EXPECT_EQ(xperiodcriterion(QStringLiteral("szrDaAufndat")).cwherefield, QStringLiteral("a.Aufndat"));
}

TEST_F(CriteriaTest, TextBeginsContainsEquals)
{
    xstextcriterion t(QStringLiteral("txtCaName"));
    t.text = QStringLiteral("Mei");
    // The text must match at the beginning and the end is open, so "Mei" finds children 1 and 2.
    t.lcompareendlike = true;
    EXPECT_EQ(found(t), (QList<qint64>{1, 2}));
    t.lcompareendlike = false;
    t.lcomparelike = true;
    // "Obermeier" is found although its "mei" is in lower case, so case does not count here.
    EXPECT_EQ(found(t), (QList<qint64>{1, 2, 3}));
    t.lcomparelike = false;
    EXPECT_TRUE(found(t).isEmpty()); // equality
    // A "*" works as a wildcard even with both switches off, but the rest must fit from start to
    // end, which leaves out "Obermeier".
    t.text = QStringLiteral("M*ier");
    EXPECT_EQ(found(t), (QList<qint64>{1}));
    // The text is split at the commas and the blank after a comma is ignored; each part is a value
    // of its own.
    t.lmultiplevalues = true;
    t.text = QStringLiteral("Meier, Anders");
    EXPECT_EQ(found(t), (QList<qint64>{1, 4}));
}

TEST_F(CriteriaTest, ComboPeriodAndYears)
{
    xscombocriterion g(QStringLiteral("cboNaGrunr_gr"));
    g.value = Value(qint64(2));
    EXPECT_EQ(found(g), (QList<qint64>{2, 4}));

    xperiodcriterion p(QStringLiteral("szrDaAufndat"));
    // A start without an end means that one day, not everything from then on. An end without a
    // start, as below, takes everything up to and including that day.
    p.from = QDate(2023, 9, 1);
    EXPECT_EQ(found(p), (QList<qint64>{2})); // a single day
    p.from = QDate();
    p.to = QDate(2023, 9, 15);
    EXPECT_EQ(found(p), (QList<qint64>{1, 2, 3}));

    xyearscriterion y(QStringLiteral("sjrDaGebdatum"));
    // Ages count on this day. Whoever is still 5 on 1 September 2024 was born on 2 September 2018
    // or later, and whoever is already 3 was born by 1 September 2021. Child 4, born on 1
    // September 2018, is already 6 and drops out.
    y.stichtag = QDate(2024, 9, 1);
    y.von = QStringLiteral("3");
    y.bis = QStringLiteral("5");
    QDate a, b;
    ASSERT_TRUE(y.range(&a, &b));
    EXPECT_EQ(a, QDate(2018, 9, 2));
    EXPECT_EQ(b, QDate(2021, 9, 1));
    EXPECT_EQ(found(y), (QList<qint64>{1, 2, 3}));
    // An empty upper age takes over the lower one and is filled in, so the range covers only those
    // who are exactly 3.
    y.bis.clear();
    ASSERT_TRUE(y.range(&a, &b));
    EXPECT_EQ(a, QDate(2020, 9, 2));
    EXPECT_EQ(y.bis, QStringLiteral("3"));
}

TEST_F(CriteriaTest, ItemsKeepDelimiters)
{
    // The stored items are enclosed in semicolons, and the search includes them. So "Allergie"
    // does not find "Allergien" unless a "*" leaves the end open.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE kind SET merkmale = ';Diabetes;Allergie;' WHERE kindnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET merkmale = ';Allergien;' WHERE kindnr = 2")));
    xitemscriterion i(QStringLiteral("itmCaMerkmale"));
    i.items = QStringLiteral(";Allergie;");
    EXPECT_EQ(found(i), (QList<qint64>{1}));
    i.items = QStringLiteral(";Allergie*;");
    EXPECT_EQ(found(i), (QList<qint64>{1, 2}));
}

TEST_F(CriteriaTest, EmptyCriteriaAskBeforeSearching)
{
    xstextcriterion t(QStringLiteral("txtCaName"));
    // The join is set although the text stays empty, to show that it only enters the statement
    // together with a condition.
    t.cwherejoin = QStringLiteral("LEFT JOIN %d\\gruppe g ON g.grunr = a.grunr");
    sm.criteria = {&t};
    int built = 0;
    sm.afterselect = [&] { ++built; };
    // The false is the user's answer: the search is cancelled and afterselect does not run, so the
    // count below comes from the second call alone.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), false);
    EXPECT_EQ(sm.select(), xselectmodul::Result::Cancelled);
    EXPECT_FALSE(sm.luserselection);
    EXPECT_TRUE(sm.SQL.caddjoin.isEmpty()); // an empty criterion adds no join
    EXPECT_EQ(sm.select(QStringLiteral("ALL"), true), xselectmodul::Result::Built);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(sm.lselect);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(CriteriaTest, OwnViewsSaveChooseDeleteWithRights)
{
    const QString def = programDefinition(QStringLiteral("dsfkind"), QStringLiteral("slm"));
    const qint64 id =
        saveOwnListView(QStringLiteral("dsfkind"), QStringLiteral("Meine"), def, QStringLiteral("ki"));
    ASSERT_GT(id, 0);
    ASSERT_EQ(ownListViews(QStringLiteral("dsfkind")).size(), 1);
    // A view's number, passed as text, leads back to exactly the definition that was saved.
    EXPECT_EQ(listViewDefinition(QString::number(id)), def);

    bool mayDelete = false;
    // Refuses only the right "d" and grants the others. The flag is captured by reference, so
    // setting it to true later takes effect without a new resolver.
    uiHooks().rightsResolver = [&](const QString &, QChar l) { return l != u'd' || mayDelete; };
    // Replacing a view of the same name, and deleting, need the delete right.
    EXPECT_EQ(saveOwnListView(QStringLiteral("dsfkind"), QStringLiteral("meine"), def, QStringLiteral("ki")),
              0);
    EXPECT_FALSE(deleteOwnListView(id, QStringLiteral("ki")));
    EXPECT_TRUE(prompter.messages().contains(noRightText()));
    mayDelete = true;
    prompter.expectQuestion(QStringLiteral("Ansicht \"Meine\" wirklich löschen"), true);
    EXPECT_TRUE(deleteOwnListView(id, QStringLiteral("ki")));
    EXPECT_TRUE(ownListViews(QStringLiteral("dsfkind")).isEmpty());
}

// Every list id and combo name the forms use has a shipped definition that parses.
TEST(SelectDefinitions, EveryUsedDefinitionParses)
{
    for (const QString &id :
         {QStringLiteral("dsfkind"), QStringLiteral("dsfkind_kurz"), QStringLiteral("dpfkind"),
          QStringLiteral("dsfgruppen"), QStringLiteral("gemeinden"), QStringLiteral("jugaemter"),
          QStringLiteral("schulen"), QStringLiteral("dsfadressen")})
        EXPECT_FALSE(shippedDefinition(id, QStringLiteral("slm")).isEmpty()) << id.toStdString();
    // Goes through all shipped definitions of this kind, so a new one is checked without being
    // added to the list above.
    for (const QString &id : shippedDefinitionKeys(QStringLiteral("slm"))) {
        const SelectListDefinition d = parseListDefinition(shippedDefinition(id, QStringLiteral("slm")));
        EXPECT_TRUE(d.valid) << id.toStdString();
        EXPECT_GE(d.columns.size(), 2) << id.toStdString();
        EXPECT_FALSE(d.keyfields.isEmpty()) << id.toStdString();
    }
    for (const auto &v : standardListViews(QStringLiteral("dsfkind")))
        EXPECT_TRUE(parseListDefinition(shippedDefinition(v.second, QStringLiteral("slm"))).valid);
    EXPECT_EQ(dataIdMessage(QStringLiteral("ki"), QStringLiteral("_noentryfound")),
              QStringLiteral("Es wurden keine Kinder gefunden!"));
}

TEST(SelectListDefinition, ColumnsAndConditions)
{
    // The factor 1.5 scales the widths: 100 becomes 150. Of the four columns two remain: ".F."
    // switches "Weg" off, and the one without a caption is left out. Their fields do not get into
    // the field list either.
    const SelectListDefinition d = parseListDefinition(
        QStringLiteral(
            "kind#ki#Kind#Kinder|a.kindnr;I#%d\\kind a#a.aktiv#|Name#100#a.name,,a.vorname#*a.name;x|"
            "Weg#50#a.x###.F.|#50#a.y|*Nr#30#a.kindnr"),
        1.5);
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.keytype, QStringLiteral("I"));
    ASSERT_EQ(d.columns.size(), 2);
    EXPECT_EQ(d.columns.at(0).width, 150);
    // The "*" in the sort item makes the column the first order, but only with its first part,
    // while a click on the heading uses both.
    EXPECT_EQ(d.initialorder, QStringLiteral("a.name"));
    // A click on the heading orders by each ";"-separated part in turn; no ";" reaches the
    // statement, which a server refuses.
    EXPECT_EQ(d.columns.at(0).sortexpr, QStringLiteral("a.name, x"));
    EXPECT_EQ(d.columns.at(1).sortexpr, QStringLiteral("a.kindnr"));
    // The index counts the columns that remain: "*Nr" is the fourth in the text but has index 1
    // here.
    EXPECT_EQ(d.boundColumn, 1);
    EXPECT_EQ(d.fieldList(), QStringLiteral("a.name, a.vorname, a.kindnr"));
    EXPECT_FALSE(parseListDefinition(QStringLiteral("kind#ki|x")).valid);
}

// Rows equal in the sort keys follow their records' keys; a key the order names already (in
// either direction) is not named twice, and a function's commas are no items of the order.
TEST(SelectListDefinition, EveryOrderEndsWithTheKeysItDoesNotName)
{
    const SelectListDefinition d = parseListDefinition(
        QStringLiteral("bpos#bp#Position#Positionen|p.bpnr#%d\\bpos p####|Text#100#p.text"));
    ASSERT_TRUE(d.valid);
    // An empty order becomes the key alone, and "P.BPNR" counts as the key in spite of its
    // capitals. Inside coalesce() the key is only an argument and does not order the rows by
    // itself, so it is still appended.
    const struct
    {
        const char *order, *full;
    } cases[] = {
        {"", "p.bpnr"},
        {"k.fname", "k.fname, p.bpnr"},
        {"b.bjahr DESC, b.bmonat", "b.bjahr DESC, b.bmonat, p.bpnr"},
        {"p.bpnr DESC", "p.bpnr DESC"},
        {"P.BPNR, k.fname", "P.BPNR, k.fname"},
        {"coalesce(p.text, p.bpnr)", "coalesce(p.text, p.bpnr), p.bpnr"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(d.orderWithKeys(QString::fromLatin1(c.order)), QString::fromLatin1(c.full)) << c.order;
}
