// The facility side of the statistics: the operator and legal-form rules, the record's
// missing data, the overall checks of children against staff and groups, and the question
// on the number of closing days.

#include "analysis/stateinrichtung.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each rule text ends in a line break tag, so two broken rules come back as one joined string. The
// comparison is exact, and a reworded message has to be changed here as well.
const QString kPublicNatural = QStringLiteral(
    "Träger der öffentlichen Jugendhilfe (1.1 - 1.4) können keine 'Natürliche Person' sein!<br>");
const QString kNaturalOnlyPrivate = QStringLiteral(
    "Die Rechtsform 'Natürliche Person' kann nur ein privat-nichtgemeinnütziger Freier Träger haben!<br>");
const QString kFreeInstitution =
    QStringLiteral("Ein Freier Träger kann keine Rechtsform 'Anstalt des öffentlichen Rechts' haben!<br>");
const QString kInitiativePublic = QStringLiteral(
    "Durch Elterinitiative selbst organisierte Einrichtung kann keinen öffentlichen Träger haben!<br>");
const QString kInitiativeForm = QStringLiteral(
    "Durch Elterinitiative selbst organisierte Einrichtung kann als Rechtsform nur 'Natürliche "
    "Person' oder 'Personengesellschaft' haben!<br>");

TEST(StatFacilityRules, OperatorAndLegalFormRules)
{
    // kind and form are the codes of operator and legal form, kept as text. The first case breaks
    // two rules at once and fixes the order of their messages. Form 4 passes for kind 12 but not
    // for 11 or 13. An unknown kind such as x is treated as none chosen. With the initiative flag,
    // kind 15 passes with forms 6, 7 and 10 and fails with 9.
    struct Case
    {
        const char *kind, *form;
        bool initiative;
        QString expected;
    } cases[] = {
        {"2", "6", false, kPublicNatural + kNaturalOnlyPrivate},
        {"12", "4", false, QString()},
        {"11", "4", false, kFreeInstitution},
        {"13", "4", false, kFreeInstitution},
        {"15", "6", false, QString()},
        {"14", "2", false,
         QStringLiteral(
             "Ein privat-nichtgemeinnütziger Freier Träger kann keine Rechtsform 'Körperschaft des "
             "öffentlichen Rechts' haben!<br>")},
        {"x", "1", false, QStringLiteral("Es ist keine Trägerart beim Mandanten ausgewählt!<br>")},
        {"5", "", false, QStringLiteral("Es ist keine Rechtsform beim Mandanten ausgewählt!<br>")},
        {"3", "2", true, kInitiativePublic + kInitiativeForm},
        {"15", "7", true, QString()},
        {"15", "10", true, QString()},
        {"15", "6", true, QString()},
        {"15", "9", true, kInitiativeForm},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statTraegerFehler(QString::fromLatin1(c.kind), QString::fromLatin1(c.form), c.initiative),
                  c.expected)
            << c.kind << "/" << c.form;
}

TEST(StatFacilityRules, TheRecordNamesWhatIsMissingAndFillsTheReportedValues)
{
    // The record lacks the operator's town, the facility's street and the statistics number, which
    // gives the first three messages; kind 2 with form 6 adds the two rule texts. The gaps are
    // reported but do not stop er from being filled.
    QHash<QString, Value> man{{QStringLiteral("trname"), Value(QStringLiteral("Gemeinde"))},
                              {QStringLiteral("trstrasse"), Value(QStringLiteral("Platz 1"))},
                              {QStringLiteral("trplz"), Value(QStringLiteral("85000"))},
                              {QStringLiteral("name"), Value(QStringLiteral(" Kita "))},
                              {QStringLiteral("plz"), Value(QStringLiteral("85001"))},
                              {QStringLiteral("ort"), Value(QStringLiteral("Au"))},
                              {QStringLiteral("plallg"), Value(qint64(10))},
                              {QStringLiteral("pludrei"), Value(qint64(12))},
                              {QStringLiteral("stregio"), Value(qint64(9185111))},
                              {QStringLiteral("sttrart"), Value(QStringLiteral("2"))},
                              {QStringLiteral("strechtsf"), Value(QStringLiteral("6"))}};
    StatEinrichtung er;
    const QString missing = statEinrichtungsdaten(man, QDate(2026, 3, 1), 3, 40, 12, er);
    EXPECT_EQ(missing, QStringLiteral("Die Adresse des Trägers ist unvollständig.<br>"
                                      "Die Adresse der Einrichtung ist unvollständig.<br>"
                                      "Die Einrichtungsnummer für die Statistik fehlt!<br>") +
                           kPublicNatural + kNaturalOnlyPrivate);
    EXPECT_EQ(er.name, QStringLiteral("Kita"));
    // Places are plallg plus pludrei, 10 + 12. Codes get a fixed width with leading zeros: 9185111
    // becomes 09185111, and the absent steinrnr becomes 000000 although a message also names it as
    // missing.
    EXPECT_EQ(er.plaetze, 22);
    EXPECT_EQ(er.stregio, QStringLiteral("09185111"));
    EXPECT_EQ(er.steinrnr, QStringLiteral("000000"));
    EXPECT_EQ(er.gruppen, 3);
    EXPECT_EQ(er.kinder, 40);
    EXPECT_EQ(er.schliesstage, 12);

    // Without the codes their own messages, and no rule between them.
    man.remove(QStringLiteral("sttrart"));
    man.insert(QStringLiteral("steinrnr"), Value(qint64(4711)));
    EXPECT_TRUE(statEinrichtungsdaten(man, QDate(2026, 3, 1), 3, 40, 12, er)
                    .endsWith(QStringLiteral("Die Art des Trägers der Einrichtung fehlt!<br>")));
}

TEST(StatFacilityRules, OverallChecks)
{
    // Puts the severity before the text, E for an error and W for a hint, so that one list
    // comparison checks severity, wording and order.
    const auto texts = [](const StatTotals &t) {
        QStringList out;
        for (const StatEntry &e : statGesamtpruefung(t))
            out << (e.error ? QStringLiteral("E ") : QStringLiteral("W ")) + e.text;
        return out;
    };
    // A facility with nothing to report. Cases start from a copy of it, so an entry can only come
    // from the fields they change.
    StatTotals base;
    base.paedpersonal = 3;
    base.gruppenleitungen = 2;
    base.gruppen = 2;
    base.kinderJeGruppe = {6, 12};
    EXPECT_TRUE(texts(base).isEmpty());

    StatTotals t = base;
    t.gruppenleitungen = 8;
    t.gruppen = 5;
    // The group of 5 is reported and the groups of 6 are not, so 6 is the smallest size that
    // passes.
    t.kinderJeGruppe = {5, 6, 6, 6, 6};
    EXPECT_EQ(texts(t),
              (QStringList{QStringLiteral("W <p>Info: In der Einrichtung gibt es 8 Personen im "
                                          "Arbeitsbereich 'Gruppenleitung' und  nur 5 Gruppen?!</p>"),
                           QStringLiteral("W <p>Info: In einer Gruppe werden nur 5 Kinder betreut!</p>")}));

    // Without fixed groups neither the group leadership nor the group sizes count.
    t = base;
    t.lohnegruppen = true;
    t.gruppenleitungen = 0;
    t.kinderJeGruppe = {2};
    EXPECT_TRUE(texts(t).isEmpty());
    t.lohnegruppen = false;
    // Only the first entry is compared, because the group of 2 is still set and may add its own.
    // value(0) gives an empty string for an empty list, so a missing entry fails the test and does
    // not abort the run.
    EXPECT_EQ(texts(t).value(0),
              QStringLiteral("E <p>In der Einrichtung gibt es keine Person im Arbeitsbereich "
                             "'Gruppenleitung'?!</p>"));

    const QString area = QStringLiteral(
        "im Arbeitsbereich 'Förderung von Kindern nach SGB VIII / SGB IX in der Einrichtung' tätig!</p>");
    t = base;
    t.foerderpersonal = 1;
    EXPECT_EQ(texts(t),
              QStringList{QStringLiteral("E <p>Kein Kind erhält Eingliederungshilfe oder Erzieherische "
                                         "Hilfe und mindestens eine Person ist ") +
                          area});
    t = base;
    // The limit is 15: 14 supported children without a person for them give a hint, 15 give an
    // error with a different wording.
    t.foerderkinder = 14;
    EXPECT_EQ(texts(t),
              QStringList{QStringLiteral("W <p>Info: Weniger als 15 Kinder erhalten Eingliederungshilfe "
                                         "oder Erzieherische Hilfe und keine Person ist ") +
                          area});
    t.foerderkinder = 15;
    t.paedpersonal = 0;
    EXPECT_EQ(texts(t),
              (QStringList{QStringLiteral("E <p>In der Einrichtung gibt es keine Person mit einem "
                                          "pädagogischen Bildungsabschluss?!</p>"),
                           QStringLiteral("E <p>Mindestens 15 Kinder erhalten Eingliederungshilfe oder "
                                          "Erzieherische Hilfe und keine Person ist ") +
                               area}));
}

TEST(StatFacilityRules, ClosingDaysQuestion)
{
    // The year passed in is the one the period ends in: 2026 asks about March 2025 to February
    // 2026.
    const QString period =
        QStringLiteral("\rSind Sie sicher, dass Sie im Zeitraum März 2025 bis Februar 2026");
    EXPECT_EQ(statSchliesstageText(0, 2026), QStringLiteral("Sie haben keine Schließtage angegeben.") +
                                                 period + QStringLiteral(" keine Schließtage hatten?"));
    EXPECT_EQ(statSchliesstageText(4, 2026), QStringLiteral("Sie haben nur 4 Schließtage angegeben.") +
                                                 period + QStringLiteral(" nicht mehr Schließtage hatten?"));
    EXPECT_EQ(statSchliesstageText(36, 2026), QStringLiteral("Sie haben 36 Schließtage angegeben.") + period +
                                                  QStringLiteral(" so viele Schließtage hatten?"));
    // 5 and 35 are the outer values that raise no question, as 4 and 36 above do. An empty text
    // means there is nothing to ask.
    for (int days : {5, 20, 35})
        EXPECT_TRUE(statSchliesstageText(days, 2026).isEmpty()) << days;
}

} // namespace
} // namespace kita::test
