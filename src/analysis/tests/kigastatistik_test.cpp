// The child statistics page: its sections, the age and cohort rules, characteristics
// matched with their delimiters, and the page of no children.
#include "analysis/kigastatistik.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Feeds small, hand-made lists of children to kigastatistiklines and compares the HTML lines it
// returns. Children are built by one helper and passed through another that fixes the reference
// day at 1 September 2024, so ages and cohorts do not depend on the clock. A stub lookup stands in
// for the code tables, and no database is needed.
KigaKind kind(const char *sex, const QDate &born, int siblings = 0, const char *merkmale = "")
{
    KigaKind k;
    k.geschlecht = QString::fromLatin1(sex);
    k.gebdatum = born;
    k.anzgeschw = siblings;
    k.merkmale = QString::fromLatin1(merkmale);
    return k;
}

// Knows a single code, rk in KONFESS; every other lookup yields an empty string.
QString names(const QString &table, const QString &code)
{
    return table == u"KONFESS" && code == u"rk" ? QStringLiteral("römisch-katholisch") : QString();
}

QStringList page(const QList<KigaKind> &kinder, const QStringList &merkmale = {},
                 const QString &title = QString())
{
    return kigastatistiklines(title, kinder, QDate(2024, 9, 1), merkmale, names);
}

TEST(KigaStatistik, NoChildrenGiveTheTitleAndZeroChildren)
{
    // The title is only blanks, so the page must fall back to "Statistik" in both the title tag
    // and the heading.
    const QStringList l = page({}, {QStringLiteral("Brille")}, QStringLiteral("   "));
    EXPECT_EQ(l.at(2), QStringLiteral("<title>Statistik</title>"));
    EXPECT_TRUE(l.contains(QStringLiteral("<h1>Statistik</h1>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<tr><td></td><td>0</td><td>0</td><td>0</td><td>0</td></tr>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<tr><td><h3>Merkmale</h3></td></tr>")));
    EXPECT_FALSE(l.join(QString()).contains(QStringLiteral("Alter der Kinder")));
    EXPECT_EQ(l.last(), QStringLiteral("</html>"));
}

TEST(KigaStatistik, SectionsCountByTheirRules)
{
    // The first two birth dates lie on either side of the cohort boundary, 30 June and 1 July, yet
    // both children are 4.
    QList<KigaKind> kinder{
        kind("m", QDate(2020, 7, 1), 1, ";Brille;"), // cohort 2020/21, age 4
        kind("w", QDate(2020, 6, 30), 1),            // cohort 2019/20, age 4
        kind("", QDate(2021, 9, 1), 0, ";Bri;"),     // no sex: only in "gesamt"; 3 on 1 Sep 2024
        kind("d", QDate()),                          // no birth date: age 0, no cohort
    };
    kinder[0].konfess = QStringLiteral("rk");
    kinder[1].gemeinde = QStringLiteral(" Augsburg ");
    const QString all =
        page(kinder, {QStringLiteral("Brille"), QStringLiteral("Bri"), QStringLiteral("Hörgerät")})
            .join(u'\n');
    // Rows joined by a line break also prove their order and that nothing stands between them: the
    // cohorts run straight into the next heading, so the child without a birth date gets no cohort
    // row. "Bri" counts 1 because ";Brille;" does not match it, and "Hörgerät", which no child
    // has, gets no row.
    for (const char *row : {
             "<tr><td></td><td>1</td><td>1</td><td>1</td><td>4</td></tr>",
             "<tr><td>0 Jahre</td><td>0</td><td>0</td><td>1</td><td>1</td></tr>",
             "<tr><td>3 Jahre</td><td>0</td><td>0</td><td>0</td><td>1</td></tr>",
             "<tr><td>4 Jahre</td><td>1</td><td>1</td><td>0</td><td>2</td></tr>",
             "<tr><td>01.07.2019 - 30.06.2020</td><td>1</td></tr>\n<tr><td>01.07.2020 - "
             "30.06.2021</td><td>1</td></tr>\n"
             "<tr><td>01.07.2021 - 30.06.2022</td><td>1</td></tr>\n<tr><td><h3>Anzahl",
             "<tr><td>0 Geschwister</td><td>2</td></tr>\n<tr><td>1 Geschwister</td><td>2</td></tr>",
             "<tr><td></td><td>3</td></tr>\n<tr><td>römisch-katholisch</td><td>1</td></tr>",
             "<tr><td>ohne Angabe</td><td>3</td></tr>\n<tr><td>Augsburg</td><td>1</td></tr>",
             "<tr><td><h3>Merkmale</h3></td></tr>\n<tr><td>Bri</td><td>1</td></tr>\n<tr><td>Brille</"
             "td><td>1</td></tr>\n"
             "</table>",
         })
        EXPECT_TRUE(all.contains(QString::fromUtf8(row))) << row;
}

} // namespace
} // namespace kita::test
