// The refusals of a contract's period and the course its dates tell.

#include "children/vertrag.h"
#include "data/record.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The table drives vertragSaveMessage through its rules in the order they are asked: missing
// begin, begin before the admission, end after the leaving. 31.08.2023 is one day too early and
// 01.08.2025 one day too late, while the row with both dates on the limits shows that the limits
// themselves are allowed.
TEST(VertragPeriod, TheSaveRefusesTheFirstFailingRule)
{
    const QDate aufn(2023, 9, 1), austr(2025, 7, 31);
    const struct
    {
        QDate von, bis, aufn, austr;
        const char *message;
    } cases[] = {
        {QDate(), QDate(), aufn, austr, "Bitte geben Sie den Beginn des Vertrags ein!"},
        {QDate(2023, 8, 31), QDate(), aufn, austr,
         "Der Beginn des Vertrags kann nicht vor dem\nAufnahmedatum (01.09.2023) des Kindes liegen!"},
        {aufn, QDate(2025, 8, 1), aufn, austr,
         "Das Ende des Vertrags kann nicht hinter dem\nAustrittsdatum (31.07.2025) des Kindes liegen!"},
        {aufn, austr, aufn, austr, ""},
        {aufn, QDate(), aufn, austr, ""}, // an open end passes
        {QDate(1990, 1, 1), QDate(2099, 1, 1), QDate(), QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vertragSaveMessage(c.von, c.bis, c.aufn, c.austr), QString::fromUtf8(c.message))
            << c.message;
    // Asked of vertragEndeMessage directly, since vertragSaveMessage passes it an empty begin and
    // so cannot give this text.
    EXPECT_EQ(vertragEndeMessage(QDate(2024, 3, 1), QDate(2024, 2, 29), QDate()),
              QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
    // Begin, end and leaving on one day pass, because the comparisons are strict.
    EXPECT_EQ(vertragEndeMessage(QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1)), QString());
}

TEST(VertragPeriod, TheCourseFollowsTheDates)
{
    auto def = QSharedPointer<BoTableDef>::create();
    for (const char *f : {"anmeldung", "vertragvon", "gedruckt", "rueckgabe", "kuendigung", "vertragbis"}) {
        BoField field;
        field.name = QString::fromLatin1(f);
        field.type = u'D';
        def->append(field);
    }
    Record r(def);
    // The begin is set before the earlier print date, so the expected order has to come from
    // sorting. The three dates left unset must give no entry.
    r.set(QStringLiteral("vertragvon"), Value(QDate(2023, 9, 1)));
    r.set(QStringLiteral("gedruckt"), Value(QDate(2023, 7, 1)));
    r.set(QStringLiteral("kuendigung"), Value(QDate(2024, 1, 15)));
    QStringList seen;
    for (const VertragsEreignis &e : vertragsverlauf(r))
        seen << e.datum.toString(Qt::ISODate) + u' ' + e.text;
    EXPECT_EQ(seen, (QStringList{"2023-07-01 Vertrag gedruckt", "2023-09-01 Vertragsbeginn",
                                 "2024-01-15 Kündigung"}));
}

} // namespace
} // namespace kita::test
