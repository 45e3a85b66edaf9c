// Building an actual-figures analysis when the data are incomplete: what is stored, what
// the protocol says and that the user sees it.
#include "analysis/analyseabrechnung.h"
#include "analysisfixture.h"

namespace kita::test {
namespace {

class AnalysisBuild : public AnalysisFacility
{
protected:
    int count(const char *table, const QString &where = QString())
    {
        return int(db().selectValue(QStringLiteral("SELECT count(*) FROM main.") +
                                    QString::fromLatin1(table) +
                                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
                       .toInt());
    }
    // The texts the user was shown.
    QString shown() const
    {
        QStringList texts;
        for (const auto &p : prompter.prompts())
            texts << p.text;
        return texts.join(u'|');
    }
    RowWriter write = sqliteWriter(db());
};

TEST_F(AnalysisBuild, AYearWithoutChildrenIsStoredEmptyAndItsProtocolShown)
{
    prompter.expectProtocol(QStringLiteral("Es konnten keine aktiven Kinder"));
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2022);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_EQ(count("analyse", QStringLiteral("anart = 'I'")), 1);
    EXPECT_EQ(count("anki"), 0);
    EXPECT_EQ(count("anpe"), 0);
    EXPECT_EQ(count("angb", QStringLiteral("annr = %1").arg(annr)), 1)
        << "the copy of the template fee table";
    EXPECT_EQ(count("angb", QStringLiteral("annr = 0")), 1)
        << "a template is created when the client has none";
    EXPECT_TRUE(e.lprotokollfehler);
    EXPECT_TRUE(
        e.cprotokoll.contains(QStringLiteral("Keine Buchungen für den Abrechungszeitraum vorhanden.")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Es konnten keine aktiven Kinder und zugehörigen Belegungen "
                                                "ermittelt werden.")))
        << shown().toStdString();
}

TEST_F(AnalysisBuild, MoreThanNinetyNineMunicipalitiesFailTheBuildAndStoreNothing)
{
    for (qint64 g = 10; g < 110; ++g) {
        ASSERT_TRUE(write(QStringLiteral("gemeinde"),
                          {QStringLiteral("gemnr"), QStringLiteral("bez"), QStringLiteral("name"),
                           QStringLiteral("strasse"), QStringLiteral("plz"), QStringLiteral("wohnort")},
                          {g, QStringLiteral("G%1").arg(g), QStringLiteral("Gemeinde %1").arg(g),
                           QStringLiteral("Weg 1"), QStringLiteral("85000"), QStringLiteral("Ort")}));
        ASSERT_TRUE(write(QStringLiteral("belegung"),
                          {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                           QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                           QStringLiteral("gemnr")},
                          {1000 + g, g % 60 + 1, QStringLiteral("0"), QDate(2025, 6, 1), QDate(2025, 6, 30),
                           fundingWeek("07:00", "12:00"), g}));
    }
    prompter.expectProtocol(QStringLiteral("mehr als 99 Gemeinden"));
    boanalyseabrechnung e;
    EXPECT_EQ(e.createistanalyse(2024), 0);
    EXPECT_TRUE(e.cerror.contains(QStringLiteral("mehr als 99 Gemeinden"))) << e.cerror.toStdString();
    EXPECT_EQ(count("analyse"), 0) << "not an empty analysis";
    EXPECT_EQ(count("angb"), 0);
    EXPECT_TRUE(
        shown().contains(QStringLiteral("Derzeit können nur maximal 99 Gemeinden verarbeitet werden!")))
        << shown().toStdString();
}

TEST_F(AnalysisBuild, AChildWithAGapIsNamedEscapedInTheProtocolAndKeepsItsLine)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET name = ? WHERE kindnr = 5"),
                          {QStringLiteral("Huber <b>&amp;</b>")}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET belbis = ? WHERE kindnr = 5"),
                          {QDate(2024, 10, 31)}));
    ASSERT_TRUE(write(QStringLiteral("belegung"),
                      {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                       QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                       QStringLiteral("gemnr")},
                      {qint64(500), qint64(5), QStringLiteral("0"), QDate(2024, 12, 1), QDate(),
                       fundingWeek("07:00", "12:00"), qint64(1)}));
    prompter.expectProtocol(QStringLiteral("Keine Betreuungsbuchung im Monat November"));
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_EQ(count("anki"), 60);
    EXPECT_TRUE(e.lprotokollfehler);
    EXPECT_TRUE(
        e.cprotokoll.contains(QStringLiteral("<p><b>Kind: Huber &lt;b&gt;&amp;amp;&lt;/b&gt; Kind</b></p>")))
        << e.cprotokoll.toStdString();
    EXPECT_FALSE(e.cprotokoll.contains(QStringLiteral("<b>&amp;</b>")));
    EXPECT_TRUE(e.cprotokoll.contains(QStringLiteral("Keine Betreuungsbuchung im Monat November")))
        << e.cprotokoll.toStdString();
    // The user reads the protocol as text, the name as it was typed.
    EXPECT_TRUE(shown().contains(QStringLiteral("Kind: Huber <b>&amp;</b> Kind"))) << shown().toStdString();
    boanalyseabrechnung l;
    l.nabrjahr = 2024;
    ASSERT_TRUE(l.loadanalyse(0, annr));
    for (const AnalysisChildLine &c : l.akibu)
        if (c.kindnr == 5) {
            EXPECT_EQ(c.zeit, QStringLiteral("040400040404040404040404"));
            EXPECT_EQ(c.foerd, QStringLiteral("JJ JJJJJJJJJ"));
        }
}

} // namespace
} // namespace kita::test
