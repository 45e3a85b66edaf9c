/*
 * Checks the row range a mark command covers, the request text built for a report, and the way a
 * view's columns are taken apart and put together again. The first two are plain functions of
 * their arguments; the column test needs the dictionary rows that its fixture inserts. There
 * catalogueFields() supplies the known fields, viewColumns() turns a definition into editable
 * columns, buildViewDefinition() writes them back in short form and mergeViewColumns() restores
 * the head of the full definition.
 */
#include "data/pdc.h"
#include "data/session.h"
#include "selectfixture.h"
#include "ui/listaction.h"

#include <gtest/gtest.h>

using namespace kita;

// Rows count from 0 and both ends are included, so "End" from row 3 of 10 gives 3 to 9. A range
// that would hold a single row yields no value.
TEST(ListActions, MarkRanges)
{
    using R = std::optional<QPair<int, int>>;
    EXPECT_EQ(markRange(QStringLiteral("Beg"), 3, 10), R({0, 3}));
    EXPECT_EQ(markRange(QStringLiteral("End"), 3, 10), R({3, 9}));
    EXPECT_EQ(markRange(QString(), 3, 10), R({0, 9}));
    EXPECT_EQ(markRange(QStringLiteral("Beg"), 0, 10), std::nullopt); // the first row alone
    EXPECT_EQ(markRange(QStringLiteral("End"), 9, 10), std::nullopt);
    EXPECT_EQ(markRange(QString(), 0, 1), std::nullopt);               // a one-row list
    EXPECT_EQ(markRange(QStringLiteral("End"), -1, 10), std::nullopt); // no current row
}

// The letter must occur in the first part of the options, otherwise the result is empty: "E" fails
// against "S", and "X" against "SEM". "F" and the empty letter work without options.
TEST(ListActions, ReportRequests)
{
    const QString opt = QStringLiteral("SEM;;;0162");
    EXPECT_EQ(reportRequest(QStringLiteral("M"), opt, QStringLiteral("ad")), QStringLiteral("ad;;0162"));
    EXPECT_EQ(reportRequest(QStringLiteral("S"), opt, QStringLiteral("ad")), QStringLiteral("ad;;0083"));
    EXPECT_EQ(reportRequest(QStringLiteral("E"), opt, QStringLiteral("ad")), QStringLiteral("ad;;0002"));
    EXPECT_EQ(reportRequest(QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("ad")), QString());
    EXPECT_EQ(reportRequest(QStringLiteral("F"), QString(), QStringLiteral("ki")), QStringLiteral("ki;F"));
    EXPECT_EQ(reportRequest(QString(), QString(), QStringLiteral("ki")), QStringLiteral("ki"));
    EXPECT_EQ(reportRequest(QStringLiteral("X"), opt, QStringLiteral("ki")), QString());
}

class ViewColumnsTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        ASSERT_TRUE(refreshProjectDirectory(db()));
        const QString sql =
            QStringLiteral(
                "INSERT INTO %1.syslfd (idnr, did, dorder, type, name, caption, width, gebversion) "
                "VALUES (?, 'zz', ?, 'F', ?, ?, ?, ?)")
                .arg(QString::fromLatin1(Session::kSystemSchema));
        // The ASSERT leaves only the lambda, so a failed insert is reported but the remaining rows
        // are still tried.
        auto add = [&](qint64 id, qint64 order, const char *name, const char *cap, qint64 w,
                       const char *geb) {
            ASSERT_TRUE(
                db().exec(sql, {Value(id), Value(order), Value(QString::fromUtf8(name)),
                                Value(QString::fromUtf8(cap)), Value(w), Value(QString::fromUtf8(geb))}))
                << db().lastError().toStdString();
        };
        add(90001, 1, "_Person", "", 0, "");
        add(90002, 2, "Name", "Name", 120, "");
        add(90003, 3, "Vorname", "Vorname", 100, "");
        // The only row with a region. The test asks for "NB", so three of the four fields are
        // offered.
        add(90004, 4, "Bezirk", "Bezirk", 80, "OBB");
    }
};

TEST_F(ViewColumnsTest, ChooserKeepsShortFormsAndOtherColumns)
{
    const auto cat = catalogueFields(db(), QStringLiteral("zz"), QStringLiteral("NB"));
    ASSERT_EQ(cat.size(), 3); // the other region's field is not offered
    EXPECT_TRUE(cat.at(0).heading);
    EXPECT_EQ(cat.at(0).name, QStringLiteral("-- Person --"));

    // A column written as $ and a number refers to a catalogue row by idnr; a caption after the
    // semicolon and a width after # override that row's own. Here 90003 becomes "Rufname" with
    // width 90 in place of 100. The last column is spelled out in full and has no catalogue row.
    const QString def = QStringLiteral("kind#zz#Kind#Kinder|a.nr#%d\\kind a|$90002|$90003;Rufname#90|$90004|"
                                       "Alter#40#a.geb#a.geb#alter(a.geb)#.T.");
    QList<ViewColumn> cols = viewColumns(def, cat);
    ASSERT_EQ(cols.size(), 3); // the region column is left out
    EXPECT_EQ(cols.at(1).caption, QStringLiteral("Rufname"));
    EXPECT_EQ(cols.at(1).width, 90);
    EXPECT_EQ(cols.at(2).name, QStringLiteral("Benutzerdefiniert"));

    // Reordered, a caption set back to the catalogue's: short forms, all six items kept.
    std::swap(cols[0], cols[1]);
    cols[0].caption = QStringLiteral("Vorname");
    // Only what differs from the catalogue is written: the caption matches again and disappears,
    // the width 90 stays, giving "$90003#90".
    const QString built = buildViewDefinition(cols, cat, QStringLiteral("zz"));
    EXPECT_EQ(built, QStringLiteral("#zz||$90003#90|$90002|Alter#40#a.geb#a.geb#alter(a.geb)#.T."));
    EXPECT_EQ(buildViewDefinition({}, cat, QStringLiteral("zz")), QString());
    // The first two items come from def, and the columns, with their new order, from built.
    EXPECT_EQ(
        mergeViewColumns(def, built),
        QStringLiteral(
            "kind#zz#Kind#Kinder|a.nr#%d\\kind a|$90003#90|$90002|Alter#40#a.geb#a.geb#alter(a.geb)#.T."));
}
