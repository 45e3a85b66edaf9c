// The absences the imports write are the absences the funding counts: the absent days
// of a staff member's funding period follow an AIDA file and then a period file.

#include "absenceimportfixture.h"
#include "exports/aidaimport.h"
#include "exports/periodimport.h"
#include "funding/anstellungsdaten.h"
#include "funding/tests/fundingfixture.h"
#include "kitayear/kitajahr.h"

namespace kita::test {
namespace {

class AbsenceShortfall : public AbsenceImportFixture
{
protected:
    // The absent days of the staff member from 03.02 to 14.02.2025, one character a day.
    QString february()
    {
        boextanstellungsdaten ad;
        EXPECT_TRUE(ad.getkitajahrpersonal(2024, QStringLiteral("V")));
        const QString cfz = ad.afehlzeiten[1];
        return cfz.mid(ad.oKJ->gettagimkitajahr(feb(3)) - 1, 12);
    }
};

TEST_F(AbsenceShortfall, TheFundingsAbsentDaysFollowTheImportedAbsences)
{
    StaffSeed seed(sqliteWriter(db()));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    ASSERT_TRUE(seed.ok);
    EXPECT_EQ(february(), QString(12, u' '));

    file(QStringLiteral("aida.csv"), {QStringLiteral("P1;KR;03.02.2025;07.02.2025;;;0;0")});
    diCSVFehlzeitenAIDA aida;
    ASSERT_TRUE(aida.import(true, QString()));
    EXPECT_EQ(february(), QStringLiteral("11111       "));

    // The period file of February has the staff member ill on 10 and 11 February only.
    file(QStringLiteral("20250201-20250228.csv"), {QStringLiteral("P1;K;10.02.2025;11.02.2025")});
    diCSVFehlzeitenATOSS period;
    ASSERT_TRUE(period.import(true, QString()));
    EXPECT_EQ(february(), QStringLiteral("       11   "));
}

} // namespace
} // namespace kita::test
