/*
 * Checks the replacement of tags in texts against a user, a client and a row held in memory. The
 * fixture fills a fake tag context and sets up scoped guards for an application context and a set
 * of globals. The tests hand that context, or just its row, to functions that take a single tag, a
 * text with <...> or [...] tags, a label or a message, and compare the result with a literal. The
 * fake logs the areas it is asked for, so a test can also check which row was wanted.
 */
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/tags.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A row in memory. The keys of fields must be lower case, because the lookup lowers the requested
// name but not the keys: "Name" finds the key "name", while a key "Name" would not be found.
class RowScope : public ExprScope
{
public:
    QHash<QString, Value> fields;

    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        if (!alias.isEmpty())
            return false;
        const auto it = fields.constFind(name.toLower());
        // On a miss out stays untouched, so an absent column can be told from "leer", which is
        // present but holds an empty Value.
        if (it == fields.constEnd())
            return false;
        out = *it;
        return true;
    }
};

class FakeTags : public TagContext
{
public:
    RowScope rowScope;
    QHash<QString, QString> user;
    QHash<QString, QString> client;
    // Mutable because row() is const and still has to log its calls.
    mutable QStringList areasAsked;

    QString userField(const QString &field) const override { return user.value(field); }
    // Gives the same row whatever the area, so the area asked for shows up only in areasAsked. The
    // log grows until a test clears it.
    const ExprScope &row(const QString &area) const override
    {
        areasAsked.append(area);
        return rowScope;
    }
    // Compares the name with its case, unlike RowScope. The case <EinrNummer> therefore passes
    // only if the name arrives here as "einrnummer". The return value tells a tag the client lacks
    // from one it fills with an empty text.
    bool clientTag(const QString &name, const QString &, QString &value) const override
    {
        if (!client.contains(name))
            return false;
        value = client.value(name);
        return true;
    }
};

class TagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed clock lets the tests compare with literals: <datum> gives 07.03.2024 and
        // <timestamp> gives 202403070905.
        app.setNow(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
        // The blanks after the name are deliberate: <us.name> has to come back without them.
        tags.user = {{"name", "Maria Muster  "}, {"zeichen", "MM"},     {"funktion", "Leitung"},
                     {"telefon", "0941 1"},      {"telefax", "0941 2"}, {"email", "mm@example.org"}};
        tags.client = {{"iban", "DE12 3456"}, {"einrnummer", "4711"}};
        // Several values carry blanks or line ends at their edges to check the trimming.
        // "briefanr" starts empty so that <briefanrede> has to be built from "anrede", "adrtitel"
        // and "name".
        tags.rowScope.fields = {
            {"anrede", Value("Frau")},
            {"adrtitel", Value("Dr.")},
            {"name", Value("Müller   ")},
            {"vorname", Value("Anna")},
            {"briefanr", Value("")},
            {"einrichtng", Value("  Kita Sonnenschein ")},
            {"wohnort", Value("Regensburg")},
            {"telefon", Value("0941 99")},
            {"telefax", Value("")},
            {"betrag", Value(Money::fromCents(1250))},
            {"nullbetrag", Value(Money())},
            {"gebdatum", Value(QDate(2020, 3, 7))},
            {"aktiv", Value(true)},
            {"inaktiv", Value(false)},
            {"anzahl", Value(3)},
            {"faktor", Value(2.5)},
            {"leer", Value()},
            {"stamp", Value(QDateTime(QDate(2024, 3, 7), QTime(8, 15, 30)))},
            {"memo", Value::memo("Zeile 1\r\nZeile 2\r\n  ")},
            // Values that look like tags themselves.
            {"notiz", Value("<datum> [nachname]")},
            {"schleife", Value("<schleife>")},
            {"klammer", Value("[klammer]")},
        };
    }

    SimpleContext app;
    // Declared after app because it takes its address. Members are destroyed in reverse order, so
    // the guard goes before the context it points to. The same holds for storeGuard and store.
    ScopedAppContext appGuard{&app};
    Globals store;
    ScopedGlobals storeGuard{&store};
    FakeTags tags;
};

} // namespace

// One table covers user fields, built-in tags, client tags, row columns and free expressions,
// since getTag resolves them all. Unknown names, a division by zero and broken syntax have to give
// "" instead of an error.
TEST_F(TagsTest, BuiltInClientAndExpressionTags)
{
    struct Case
    {
        const char *tag;
        const char *want;
    } cases[] = {
        {"<us.name>", "Maria Muster"},
        {"<US.Zeichen>", "MM"},
        {"<us.funktion>", "Leitung"},
        {"<us.telefon>", "0941 1"},
        {"<us.telefax>", "0941 2"},
        {"<us.email>", "mm@example.org"},
        {"<einrichtung>", "Kita Sonnenschein"},
        {"<einrichtung2>", ""}, // the row has no such column
        {"<datum>", "07.03.2024"},
        {"<briefanrede>", "Sehr geehrte Frau Dr. Müller"},
        {"<name>", "Dr. Anna Müller"},
        {"<nachname>", "Müller"},
        {"<wohnort>", "Regensburg"},
        {"<crlf>", "\r\n"},
        {"<timestamp>", "202403070905"},
        {"<nachricht>", ""}, // no mail run open
        {"<iban>", "DE12 3456"},
        {"<EinrNummer>", "4711"},
        {"<rechtsbehelf>", ""}, // a client tag the client does not fill
        {"<betrag>", "12,50 €"},
        {"<nullbetrag>", "0,00 €"},
        {"<gebdatum>", "07.03.2020"},
        {"<aktiv>", "T"},
        {"<inaktiv>", ""},
        {"<anzahl>", "3"},
        {"<faktor>", "2,5"},
        {"<faktor * 2>", "5"},
        {"<leer>", ""},
        {"<stamp>", "07.03.2024 08:15:30"},
        {"<memo>", "Zeile 1\r\nZeile 2"},
        {"<upper(name)>", "MÜLLER"},
        {"<allt(name) + ', ' + vorname>", "Müller, Anna"},
        {"<iif(aktiv, 'Ja', 'Nein')>", "Ja"},
        {"<gebdatum + 1>", "08.03.2020"},
        {"<unbekannt>", ""},
        {"<1/0>", ""},
        {"<upper(>", ""},
        {"<>", ""},
        {"datum", "07.03.2024"}, // brackets may be left out
    };
    for (const Case &c : cases)
        EXPECT_EQ(getTag(QString::fromUtf8(c.tag), "ad", tags), QString::fromUtf8(c.want)) << c.tag;

    // The own letter salutation wins over the built one.
    tags.rowScope.fields.insert("briefanr", Value("Liebe Anna"));
    EXPECT_EQ(getTag("<briefanrede>", "ad", tags), "Liebe Anna");

    // Set only after the table has run, because the table expects <nachricht> to be empty while no
    // message is stored.
    store.gcMessage = QStringLiteral("Ihre Rechnung");
    EXPECT_EQ(getTag("<nachricht>", "ad", tags), "Ihre Rechnung");
    EXPECT_EQ(getSpecialTag("<iban>", "ad", tags), "DE12 3456");
    // "anzahl" is 3 in the row, so this shows that getSpecialTag evaluates expressions as well as
    // client tags.
    EXPECT_EQ(getSpecialTag("<anzahl + 1>", "ad", tags), "4");
}

// Text put in for a tag must not be searched again. Otherwise <notiz> would have its inner <datum>
// replaced, and <schleife>, whose value is its own tag, would not come to an end.
TEST_F(TagsTest, GetTextReplacesOnceAndGoesOn)
{
    struct Case
    {
        // A Value and not a string, so that a number and an empty Value can stand in the same
        // table as the texts.
        Value text;
        const char *want;
    } cases[] = {
        {"Sehr geehrte <anrede> <nachname>,   \r\n\t", "Sehr geehrte Frau Müller,"},
        {"<datum><datum>", "07.03.202407.03.2024"},
        {"Notiz: <notiz>!", "Notiz: <datum> [nachname]!"}, // a value's own tags stay
        {"<schleife>", "<schleife>"},                      // and never loop
        {"<schleife><schleife>", "<schleife><schleife>"},
        {"a < b", "a < b"},          // no closing ">"
        {"x <unbekannt> y", "x  y"}, // failures give ""
        {"<iif(anzahl < 2, 'wenige', 'viele')>", "viele"},
        {"<anzahl > 2>", "3 2>"}, // a tag ends at the first ">"
        {"", ""},
        {Value(5), ""}, // not a text
        {Value(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getText(c.text, "ad", tags), QString::fromUtf8(c.want)) << c.text.toString().toStdString();

    // The table above has already logged the area "ad", which would spoil the comparison.
    tags.areasAsked.clear();
    getText("<anzahl>", QString(), tags);
    // One tag may ask for the row more than once. The test fixes which area is used for an empty
    // one, not how often it is asked for.
    tags.areasAsked.removeDuplicates();
    EXPECT_EQ(tags.areasAsked, QStringList{"st"});
}

// Quoted texts inside the brackets belong to the value: they appear with it and vanish with it.
// With "telefax" empty, ['('telefax')']x leaves just "x".
TEST_F(TagsTest, BracketTagsWithQuotedTexts)
{
    struct Case
    {
        const char *text;
        const char *want;
    } cases[] = {
        {"[nachname]", "Müller"},
        {"Tel.: [telefon]", "Tel.: 0941 99"},
        {"['Tel. 'telefon]", "Tel. 0941 99"},
        {"['Fax: 'telefax]", ""}, // empty value: the texts vanish too
        {"[telefon', ']Ende", "0941 99, Ende"},
        {"['('telefon')']", "(0941 99)"},
        {"['('telefax')']x", "x"},
        {"[nachname][vorname]", "MüllerAnna"},
        {"x [klammer] y", "x [klammer] y"}, // a value's own brackets stay
        {"[notiz]", "<datum> [nachname]"},
        {"[unbekannt]", ""},
        {"a] [nachname]", "a] [nachname]"}, // a "]" before the "[" ends the run
        {"[nachname] b] [vorname]", "Müller b] [vorname]"},
        {"[ohne Ende", "[ohne Ende"},
        {"[iif(aktiv, 'ja', 'nein')]", "ja"},
    };
    // Both functions run on the same table, so they have to agree on bracket tags.
    for (const Case &c : cases) {
        EXPECT_EQ(replaceTags(QString::fromUtf8(c.text), tags), QString::fromUtf8(c.want)) << c.text;
        EXPECT_EQ(getHTMLText(QString::fromUtf8(c.text), "ad", tags), QString::fromUtf8(c.want)) << c.text;
    }
    EXPECT_EQ(replaceTags(Value(3), tags), "");

    tags.areasAsked.clear();
    getHTMLText("[anzahl]", QString(), tags);
    getHTMLText("[anzahl]", "ki", tags);
    tags.areasAsked.removeDuplicates();
    // The order counts in this comparison: the call with the empty area came first and has to show
    // as "st".
    EXPECT_EQ(tags.areasAsked, (QStringList{"st", "ki"}));

    BracketTagRun run;
    run.silentUnderscore = true;
    // The empty "leer" leaves the blanks on both sides of it, hence two blanks in the result.
    EXPECT_EQ(replaceBracketTags("[_nachname] [leer] [vorname]", "st", tags, &run), "Müller  Anna");
    EXPECT_EQ(run.tags, 3);
    // Two of the three tags yield text, yet just one is expected to count as replaced when
    // silentUnderscore is set.
    EXPECT_EQ(run.replaced, 1);
}

// A leading underscore makes a label an expression; without it the label is plain text that gets
// trimmed. The overloads that take a scope can also read the columns of the row.
TEST_F(TagsTest, LabelsAndEmbeddedExpressions)
{
    store.gnlfdnr = 3;
    EXPECT_EQ(transformLabel("_'Stand: ' + dtoc(date())"), "Stand: 07.03.2024");
    EXPECT_EQ(transformLabel("_gnlfdnr"), "3");
    // A logical value is written ".T." in a label, whereas the tag <aktiv> gives "T".
    EXPECT_EQ(transformLabel("_.T."), ".T.");
    EXPECT_EQ(transformLabel("_1/0"), "");
    EXPECT_EQ(transformLabel("  Name  "), "Name");
    EXPECT_EQ(transformLabel("_vorname", tags.rowScope), "Anna");

    EXPECT_EQ(evalText("Heute ist <dtoc(date())>, Nr. <gnlfdnr>"), "Heute ist 07.03.2024, Nr. 3");
    EXPECT_EQ(evalText("<1/0>x"), "x");
    EXPECT_EQ(evalText("Frau <allt(name)>", tags.rowScope), "Frau Müller");
    EXPECT_EQ(evalText("<schleife>", tags.rowScope), "<schleife>");

    // Unlike evalText, which drops an expression that fails, this one leaves it standing with its
    // brackets, so that ordinary < and > in a message survive.
    EXPECT_EQ(evalMsgExpressions("Es gibt <2 + 3> Einträge."), "Es gibt 5 Einträge.");
    EXPECT_EQ(evalMsgExpressions("Betrag < 0 und > 5"), "Betrag < 0 und > 5"); // not an expression: kept
    EXPECT_EQ(evalMsgExpressions("<unbekannt> bleibt"), "<unbekannt> bleibt");
}

TEST_F(TagsTest, ContractBlockMarks)
{
    EXPECT_EQ(formatVTBaustein("Der [Beitrag] ist da\r\n\r\n", "HTML"), "Der <b>Beitrag</b> ist da");
    // Two blanks follow \b0: the first ends the RTF control word and the second is the one from
    // the text.
    EXPECT_EQ(formatVTBaustein("Der [Beitrag] ist da\r\n", "RTF"), "Der \\b Beitrag\\b0  ist da");
    EXPECT_EQ(formatVTBaustein("ohne", QString()), "ohne");
}
