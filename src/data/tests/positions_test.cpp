/*
 * Checks how the positions of an invoice or order are calculated, written into one memo text and
 * read back. The DocPositions tests work on plain lists without a database; the PositionsTest ones
 * run whole records through new_, write and read, with the rows being edited held in temp.editpos
 * between these calls. Two small record classes cover the fixed position layout and one with its
 * own columns. Their data ids "re" and "au" have to be registered by the fixture before either
 * class can be used.
 */
#include "bofixture.h"
#include "data/cursors.h"
#include "data/positions.h"
#include "support/catalogueentries.h"

#include <gtest/gtest.h>
#include <tuple>

namespace kita::test {

namespace {

// Builds a position from the four values most cases vary; all other members keep the defaults of
// DocPosition. Only the text may hold umlauts, since type and code are read as Latin-1.
DocPosition pos(const char *typ, double betrag, const char *code = "", const char *text = "")
{
    DocPosition p;
    p.typ = QString::fromLatin1(typ);
    p.betrag = betrag;
    p.pos = QString::fromLatin1(code);
    p.text = QString::fromUtf8(text);
    return p;
}

// Invoices over the fixture's client tables.
class borechntest : public xbopos
{
public:
    borechntest()
    {
        // Path and data id must be the pair registered in SetUp, "re" there leading to the table
        // rechn.
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("re");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
    }
    QList<double> sums;
    // Keeps each reported total, so a test can see that the hook was called at all.
    void summechanged(double total) override { sums << total; }
};

// Orders with a layout of their own: a kind, a text, a count and an amount.
class boauftragtest : public bopos
{
public:
    boauftragtest()
    {
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("au");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
        lreadpos = true;
    }
    // The columns after idnr and lfdnr are the payload: the memo holds typ, text, anzahl and
    // betrag in this order, so moving a column here changes the stored format. The two leading
    // numbers are not written to the memo.
    bool createposcursor(const QString &cursor) override
    {
        return cursor::createEmpty(*connection(), cursor,
                                   {{QStringLiteral("idnr"), u'I'},
                                    {QStringLiteral("lfdnr"), u'I'},
                                    {QStringLiteral("typ"), u'C', 1},
                                    {QStringLiteral("text"), u'C', 40},
                                    {QStringLiteral("anzahl"), u'I'},
                                    {QStringLiteral("betrag"), u'Y'}});
    }
};

class PositionsTest : public BoFixture
{
protected:
    void SetUp() override
    {
        // Comes first, since the tables below are created on the connection the base fixture
        // provides.
        BoFixture::SetUp();
        auto fd = [](const char *n, char t, int w = 0, int d = 0) {
            return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
        };
        // Invoices and orders share one layout: the positions go into "positionen" as text and the
        // final total into "betrag".
        TableDef rechn{
            QStringLiteral("rechn"),
            {fd("renr", 'I', 4), fd("positionen", 'M', 4), fd("betrag", 'Y', 8), fd("mnr", 'I', 4)},
            QStringLiteral("renr"),
            {}};
        TableDef auftrag{
            QStringLiteral("auftrag"),
            {fd("renr", 'I', 4), fd("positionen", 'M', 4), fd("betrag", 'Y', 8), fd("mnr", 'I', 4)},
            QStringLiteral("renr"),
            {}};
        TableDef muster{QStringLiteral("remuster"),
                        {fd("musternr", 'I', 4), fd("lfdnr", 'I', 4), fd("druckbed", 'C', 20),
                         fd("typ", 'C', 1), fd("pos", 'C', 4), fd("text", 'C', 250), fd("betrag", 'Y', 8),
                         fd("berechnung", 'C', 20), fd("format", 'C', 1), fd("musterpos", 'I', 4)},
                        QString(),
                        {}};
        TableDef gebuehr{QStringLiteral("gebuehr"),
                         {fd("id", 'C', 4), fd("bez", 'C', 60), fd("preisdm", 'Y', 8)},
                         QStringLiteral("id"),
                         {}};
        // Each table is both described in the catalogue entries and created in the database; the
        // record classes need the description as well as the table. Pointers keep the list from
        // copying the definitions.
        for (TableDef *t : {&rechn, &auftrag, &muster, &gebuehr}) {
            ASSERT_TRUE(entries.addTable(*t));
            ASSERT_TRUE(Catalogue::createTable(db(), *t, QStringLiteral("main")))
                << db().lastError().toStdString();
        }
        ASSERT_TRUE(
            entries.addDataId({QStringLiteral("re"), QStringLiteral("rechn"), QStringLiteral("%d\\"), true}));
        ASSERT_TRUE(entries.addDataId(
            {QStringLiteral("au"), QStringLiteral("auftrag"), QStringLiteral("%d\\"), true}));
    }

    // A member rather than a local of SetUp, so that it lives as long as the test that uses its
    // tables.
    CatalogueEntries entries;
};

} // namespace

TEST(DocPositions, MemoOfTheFixedLayoutRoundTrips)
{
    DocPosition p = pos("P", 12.5, "A1", "Mittagessen ");
    // A position is nine fields, each ended by "#", and a closing "|". In the first one these are
    // the print flag T, the type P, the code A1, the trimmed text, 12,5000 with a decimal comma
    // and four places, three empty fields and the number 0.
    const QString memo = docPositionsMemo({p, pos("T", 0, "", "  Hinweis\t")});
    EXPECT_EQ(memo, QStringLiteral("T#P#A1#Mittagessen#12,5000####0#|T#T##Hinweis#####0#|"));
    // The second argument becomes the idnr of the positions, while lfdnr is counted from 1 in the
    // order of the memo.
    const QList<DocPosition> back = parseDocPositions(memo, 7);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(0).idnr, 7);
    EXPECT_EQ(back.at(0).lfdnr, 1);
    EXPECT_EQ(back.at(0).text, QStringLiteral("Mittagessen"));
    EXPECT_DOUBLE_EQ(back.at(0).betrag, 12.5);
    EXPECT_DOUBLE_EQ(back.at(1).betrag, 0) << "an empty fifth field reads as 0";
    // Writing the parsed list gives the identical memo, so loading and saving a record unchanged
    // does not alter its text.
    EXPECT_EQ(docPositionsMemo(back), memo);

    // A position without its closing "|" is lost; fields beyond the ninth are ignored.
    const QList<DocPosition> cut =
        parseDocPositions(QStringLiteral("T#P#A1#x#1,0000####3#extra#|F#E#B#y#"), 1);
    // ASSERT guards the access to element 0. The 3 is the ninth field, and "extra" behind it is
    // the one ignored.
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut.at(0).musterpos, 3);
    EXPECT_TRUE(cut.at(0).druckepos);
    // Missing fields read blank.
    const QList<DocPosition> shortOne = parseDocPositions(QStringLiteral("F#Z#|"), 1);
    ASSERT_EQ(shortOne.size(), 1);
    EXPECT_FALSE(shortOne.at(0).druckepos);
    EXPECT_EQ(shortOne.at(0).typ, QStringLiteral("Z"));
    EXPECT_TRUE(shortOne.at(0).text.isEmpty());
}

TEST(DocPositions, SubtotalsTotalsAndCalculatedPositions)
{
    // P 100, P 50, Z, P 30, Z, E 20, G: subtotals 150 and 30, total 160.
    QList<DocPosition> list = {pos("P", 100), pos("P", 50), pos("Z", 0), pos("P", 30),
                               pos("Z", 0),   pos("E", 20), pos("G", 0)};
    // Z sums the prices since the previous Z, 100 + 50 = 150 and then 30. E is entered as a
    // positive amount and taken off, so G holds 150 + 30 - 20 = 160, which is also the return
    // value. The list is changed in place, which is why its elements are checked after the call.
    EXPECT_DOUBLE_EQ(calcDocPositions(list, false), 160);
    EXPECT_DOUBLE_EQ(list.at(2).betrag, 150);
    EXPECT_DOUBLE_EQ(list.at(4).betrag, 30);
    EXPECT_DOUBLE_EQ(list.at(6).betrag, 160);

    // A negative price adds nothing; a negative calculated position reduces; "B" sees
    // the final total; print conditions decide, else zero prices and empty texts are
    // not printed.
    DocPosition v = pos("V", 0);
    // At this point the first subtotal stands at 200, because the price of -50 adds nothing; the
    // position becomes 200 * -0.1 = -20.
    v.berechnung = QStringLiteral("zs(1) * -0.1");
    DocPosition b = pos("B", 0);
    // Works on the final total, 180 * 0.19 = 34.2, and is not itself added to it: the call still
    // returns 180.
    b.berechnung = QStringLiteral("gs * 0.19");
    DocPosition cond = pos("T", 0, "", "Nur mit Abzug");
    // The list has no E position, so the deductions are 0 and the condition fails although the
    // line has a text.
    cond.druckbed = QStringLiteral("es > 0");
    QList<DocPosition> more = {pos("P", 200), pos("P", -50), v,          pos("Z", 0), pos("G", 0), b,
                               pos("T", 0),   cond,          pos("P", 0)};
    // 200 from the first price, nothing from -50, minus 20 from the calculated position.
    EXPECT_DOUBLE_EQ(calcDocPositions(more, true), 180);
    EXPECT_DOUBLE_EQ(more.at(2).betrag, -20);
    EXPECT_DOUBLE_EQ(more.at(3).betrag, 180);
    // A tolerance, because 0.19 has no exact binary form and the product need not equal the
    // literal 34.2.
    EXPECT_NEAR(more.at(5).betrag, 34.2, 1e-9);
    EXPECT_FALSE(more.at(1).druckepos);
    EXPECT_FALSE(more.at(6).druckepos) << "an empty text line";
    EXPECT_FALSE(more.at(7).druckepos) << "its condition is false without deductions";
    EXPECT_FALSE(more.at(8).druckepos);
    EXPECT_TRUE(more.at(0).druckepos);
}

TEST_F(PositionsTest, NewInvoiceFromTheTemplateAndTheFeeCatalogue)
{
    // Amounts are bound as amounts (the table keeps them in ten-thousandths).
    const auto y = [](double v) { return Value(Money::fromDouble(v)); };
    for (const auto &g : {std::tuple{"ME", "Mittagessen", 3.5}, std::tuple{"MEX", "Mittagessen extra", 9.0}})
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO gebuehr (id, bez, preisdm) VALUES (?, ?, ?)"),
            {QString::fromLatin1(std::get<0>(g)), QString::fromLatin1(std::get<1>(g)), y(std::get<2>(g))}));
    // Template 1 mixes the cases: ME takes text and price from the fee table instead of "alt" and
    // 1; GNG keeps its own 7.25 although it has no fee row; XX has none either and comes out
    // blank. The rows with lfdnr 0 and with musternr 2 must not show up, and G is worked out as
    // 3.5 + 7.25 = 10.75.
    const struct
    {
        int musternr, lfdnr;
        const char *typ, *pos, *text;
        double betrag;
        int musterpos;
    } muster[] = {{1, 1, "P", "ME", "alt", 1, 1}, {1, 2, "P", "GNG", "Eigener Text", 7.25, 2},
                  {1, 3, "P", "XX", "weg", 5, 3}, {1, 0, "P", "ME", "Kopf", 1, 0},
                  {2, 1, "P", "ME", "", 0, 1},    {1, 4, "G", "", "Summe", 0, 4}};
    for (const auto &m : muster)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO remuster (musternr, lfdnr, typ, pos, text, betrag, "
                                     "berechnung, druckbed, format, musterpos) VALUES (?, ?, ?, ?, ?, ?, "
                                     "'', '', '', ?)"),
                      {m.musternr, m.lfdnr, QString::fromLatin1(m.typ), QString::fromLatin1(m.pos),
                       QString::fromLatin1(m.text), y(m.betrag), m.musterpos}));
    borechntest re;
    // No template number is set, and the rows of template 1 are the ones that arrive.
    ASSERT_TRUE(re.new_());
    QList<DocPosition> got = re.positions();
    ASSERT_EQ(got.size(), 4) << "template rows with lfdnr above 0 only";
    EXPECT_EQ(got.at(0).pos, QStringLiteral("ME"));
    EXPECT_EQ(got.at(0).text, QStringLiteral("Mittagessen")) << "the exact id wins over a longer one";
    EXPECT_DOUBLE_EQ(got.at(0).betrag, 3.5);
    EXPECT_EQ(got.at(1).text, QStringLiteral("Eigener Text"));
    EXPECT_DOUBLE_EQ(got.at(1).betrag, 7.25);
    // The unknown code clears code, text and amount but leaves the position in place, so the later
    // rows keep their numbers.
    EXPECT_TRUE(got.at(2).pos.isEmpty());
    EXPECT_TRUE(got.at(2).text.isEmpty());
    EXPECT_DOUBLE_EQ(got.at(2).betrag, 0);
    // The total is in the record before anything has been saved.
    EXPECT_DOUBLE_EQ(re.ds.value(QStringLiteral("betrag")).toDouble(), 10.75);

    // Saved: the final total in the sum field, the positions in the memo; read back alike.
    ASSERT_TRUE(re.write());
    const qint64 key = re.ds.value(QStringLiteral("renr")).toInt();
    const QString memo =
        db().selectValue(QStringLiteral("SELECT positionen FROM rechn WHERE renr = ?"), {key}).toString();
    // The third position is stored with F, as a price of zero is not printed, yet its template
    // number 3 is kept in the ninth field.
    EXPECT_EQ(memo, QStringLiteral("T#P#ME#Mittagessen#3,5000####1#|T#P#GNG#Eigener Text#7,2500####2#|"
                                   "F#P#######3#|T#G##Summe#10,7500####4#|"));
    EXPECT_DOUBLE_EQ(
        db().selectValue(QStringLiteral("SELECT betrag FROM rechn WHERE renr = ?"), {key}).toDouble(), 10.75);
    // A second object, so that the positions compared below come from the saved record and not
    // from what the first one still holds.
    borechntest again;
    ASSERT_TRUE(again.read(Value(key)));
    EXPECT_EQ(docPositionsMemo(again.positions()), memo);
    EXPECT_FALSE(again.sums.isEmpty());

    // A template without positions leaves an empty cursor and the save an empty memo.
    borechntest empty;
    // Set before new_, which picks the template rows; no row has number 9.
    empty.nmusternr = 9;
    ASSERT_TRUE(empty.new_());
    EXPECT_TRUE(empty.positions().isEmpty());
    ASSERT_TRUE(empty.write());
    EXPECT_TRUE(empty.ds.value(QStringLiteral("positionen")).toString().isEmpty());
}

TEST_F(PositionsTest, OwnLayoutStoresItsPayloadAndSums)
{
    boauftragtest au;
    ASSERT_TRUE(au.new_());
    EXPECT_EQ(au.npositionen, 1) << "an empty memo gives one blank position";
    // Removes the blank position so that the cursor holds just the rows inserted below. They are
    // put in by SQL, so write has to collect them from the cursor table.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM temp.editpos")));
    const auto y = [](double v) { return Value(Money::fromDouble(v)); };
    // The blanks round "Hefte" are to be trimmed, and 2.6 is to end up as 3 in the whole-number
    // column. An empty type counts like a price: 12.5 + 4 - 1.5 = 15, which the G row receives
    // although it is entered as 0.
    const struct
    {
        int lfdnr;
        const char *typ, *text;
        double anzahl, betrag;
    } rows[] = {{1, "P", " Hefte ", 3, 12.5},
                {2, "", "Stifte", 2.6, 4},
                {3, "E", "Rabatt", 0, 1.5},
                {4, "G", "Summe", 0, 0}};
    for (const auto &r : rows)
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO temp.editpos (idnr, lfdnr, typ, text, anzahl, betrag) "
                           "VALUES (0, ?, ?, ?, ?, ?)"),
            {r.lfdnr, QString::fromLatin1(r.typ), QString::fromLatin1(r.text), r.anzahl, y(r.betrag)}));
    ASSERT_TRUE(au.write());
    const qint64 key = au.ds.value(QStringLiteral("renr")).toInt();
    // Amounts have two decimals in this layout, against four in the fixed one, and there is
    // neither a print flag nor a template number.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT positionen FROM auftrag WHERE renr = ?"), {key}).toString(),
        QStringLiteral("P#Hefte#3#12,50#|#Stifte#3#4,00#|E#Rabatt#0#1,50#|G#Summe#0#15,00#|"));
    EXPECT_DOUBLE_EQ(au.ds.value(QStringLiteral("betrag")).toDouble(), 15);

    // Extra fields of a position are ignored, missing ones stay blank.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE auftrag SET positionen = 'P#Hefte#3#12,50#x#y#|#Nur Text#|' "
                                         "WHERE renr = ?"),
                          {key}));
    boauftragtest back;
    ASSERT_TRUE(back.read(Value(key)));
    // Both positions count, also the second, which has nothing but a text.
    EXPECT_EQ(back.npositionen, 2);
    QueryResult r;
    // Read from the cursor itself, since this layout has columns of its own that a DocPosition
    // does not carry.
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("editpos"), r));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("text")).toString(), QStringLiteral("Hefte"));
    EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("betrag")).toDouble(), 12.5);
    EXPECT_EQ(r.value(1, QStringLiteral("text")).toString(), QStringLiteral("Nur Text"));
    EXPECT_EQ(r.value(1, QStringLiteral("anzahl")).toInt(), 0);
    // The UPDATE changed only the memo and left 15 in the table's amount, so 12.5 shows that
    // reading a record works the total out anew from its positions.
    EXPECT_DOUBLE_EQ(back.ds.value(QStringLiteral("betrag")).toDouble(), 12.5);
}

} // namespace kita::test
