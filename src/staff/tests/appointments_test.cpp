// The rules of appointments and absences: the training rule, the conflicts with a staff
// member's all-day entries and their resolution, the transfer to other staff, and the
// year grid of a staff member's absences.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"
#include "staff/absencecalendar.h"
#include "staff/appointments.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

TEST(AppointmentTypes, TrainingRuleAndAbsenceDefaults)
{
    const struct
    {
        const char *typ;
        QDate begin;
        bool exempt, absence;
    } cases[] = {
        {"F", d(31, 8, 2013), false, true},  {"F", d(1, 9, 2013), true, false},
        {"F", d(31, 12, 2014), true, false}, {"F", d(15, 3, 2016), false, true},
        {"F", d(1, 1, 2017), true, false},   {"F", QDate(), true, false},
        {"L", d(31, 12, 2016), true, false}, {"L", d(1, 1, 2017), false, true},
        {"L", QDate(), false, true},         {"A", d(1, 1, 2020), true, false},
        {"U", d(1, 1, 2020), false, true},   {"S", d(1, 1, 2020), false, false},
        {"Z", d(1, 1, 2020), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typ) + " " + c.begin.toString(Qt::ISODate).toStdString());
        const QString typ = QString::fromLatin1(c.typ);
        EXPECT_EQ(isfortbildungohnefehlzeit(typ, c.begin), c.exempt);
        EXPECT_EQ(isterminartfehlzeit(typ, true, c.begin), c.absence);
        EXPECT_FALSE(isterminartfehlzeit(typ, false, c.begin)); // only all-day entries
    }
    EXPECT_FALSE(ismabtermintype(QStringLiteral("Z")));
    EXPECT_FALSE(ismabtermintype(QStringLiteral("Y")));
    EXPECT_TRUE(ismabtermintype(QStringLiteral("S")));
    EXPECT_TRUE(isfehlzeittermintype(QStringLiteral("K")));
    EXPECT_FALSE(isfehlzeittermintype(QStringLiteral("C")));
}

class Appointments : public ClientFixture
{
protected:
    Appointments() : ClientFixture(childClient(d(15, 3, 2024))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
    }
    static qint64 entry(qint64 adrnr, const QDate &b, const QDate &e, const char *typ = "U",
                        bool ganztag = true, bool fehlzeit = true)
    {
        return addRecord(QStringLiteral("te"),
                         {{QStringLiteral("adrnr"), Value(adrnr)},
                          {QStringLiteral("beginndat"), Value(b)},
                          {QStringLiteral("enddat"), e.isValid() ? Value(e) : Value()},
                          {QStringLiteral("typ"), Value(QString::fromLatin1(typ))},
                          {QStringLiteral("ganztag"), Value(ganztag)},
                          {QStringLiteral("fehlzeit"), Value(fehlzeit)},
                          {QStringLiteral("betreff"), Value(QStringLiteral("Urlaub"))}});
    }
    QStringList periods(qint64 adrnr)
    {
        return queryRows(
            db(), QStringLiteral("SELECT beginndat, coalesce(enddat, '') FROM main.termin WHERE adrnr = ") +
                      QString::number(adrnr) + QStringLiteral(" ORDER BY beginndat"));
    }
};

TEST_F(Appointments, TheFourConflictsAndWhatTheirResolutionWrites)
{
    const struct
    {
        QDate oldB, oldE, newB, newE;
        TerminKonflikt::Art art;
        QStringList after; // the old entry's rows after the resolution
    } cases[] = {
        {d(5, 3, 2024),
         d(20, 3, 2024),
         d(10, 3, 2024),
         d(12, 3, 2024),
         TerminKonflikt::Unterbrechen,
         {"2024-03-05|2024-03-09", "2024-03-13|2024-03-20"}},
        {d(5, 3, 2024),
         d(11, 3, 2024),
         d(10, 3, 2024),
         d(12, 3, 2024),
         TerminKonflikt::Verkuerzen,
         {"2024-03-05|2024-03-09"}},
        {d(11, 3, 2024),
         d(20, 3, 2024),
         d(10, 3, 2024),
         d(12, 3, 2024),
         TerminKonflikt::BeginnAnpassen,
         {"2024-03-13|2024-03-20"}},
        {d(11, 3, 2024), QDate(), d(10, 3, 2024), d(12, 3, 2024), TerminKonflikt::Loeschen, {}},
        // A new entry without end lasts its begin day.
        {d(10, 3, 2024),
         d(12, 3, 2024),
         d(10, 3, 2024),
         QDate(),
         TerminKonflikt::BeginnAnpassen,
         {"2024-03-11|2024-03-12"}},
    };
    qint64 adrnr = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(adrnr);
        ++adrnr;
        entry(adrnr, c.oldB, c.oldE);
        entry(adrnr, d(1, 3, 2024), d(2, 3, 2024), "K", false); // not all-day: no conflict
        entry(adrnr + 1000, c.newB, c.newE);                    // another staff member
        const QList<TerminKonflikt> found =
            terminkonflikte(adrnr, c.newB, c.newE, 0).value_or(QList<TerminKonflikt>());
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().art, c.art);
        ASSERT_TRUE(resolveterminkonflikt(found.first(), c.newB, c.newE));
        QStringList after = periods(adrnr);
        after.removeAll(QStringLiteral("2024-03-01|2024-03-02"));
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(Appointments, TheEntryInHandIsNoConflictAndTheQuestionNamesTheOldEntry)
{
    const qint64 own = entry(7, d(5, 3, 2024), d(20, 3, 2024));
    const std::optional<QList<TerminKonflikt>> none = terminkonflikte(7, d(5, 3, 2024), d(25, 3, 2024), own);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    entry(7, d(25, 3, 2024), QDate(), "K");
    const QList<TerminKonflikt> found =
        terminkonflikte(7, d(24, 3, 2024), d(26, 3, 2024), own).value_or(QList<TerminKonflikt>());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(
        found.first().prompt(),
        QStringLiteral("Dieser Termin erstreckt sich über einen bereits bestehenden Termin!\n\n25.03.2024 "
                       "Urlaub\n\nSoll der bestehende Termin automatisch gelöscht werden?"));
}

TEST_F(Appointments, TheTransferSkipsTheOwnStaffMemberAndCopiesTheFieldsItNames)
{
    const qint64 t = entry(5, d(4, 3, 2024), d(8, 3, 2024), "F");
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.termin SET subtyp = 'X1', fix = 1, text = 'Kurs', "
                                         "beginnzeit = '08:00' WHERE termid = ") +
                          QString::number(t)));
    EXPECT_EQ(copyterminto(t, {5, 6, 7, 0}), 2);
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT adrnr, beginndat, enddat, typ, text, beginnzeit, "
                                       "coalesce(subtyp, ''), coalesce(fix, 0), expstatus FROM main.termin "
                                       "WHERE termid <> ") +
                            QString::number(t) + QStringLiteral(" ORDER BY adrnr")),
        (QStringList{"6|2024-03-04|2024-03-08|F|Kurs|08:00||0|n",
                     "7|2024-03-04|2024-03-08|F|Kurs|08:00||0|n"}));
}

TEST_F(Appointments, TheYearGridCountsWorkingDaysPerLegendGroup)
{
    // Two weeks of leave over Whit Monday (20.05.2024): ten working days, nine counted.
    entry(5, d(13, 5, 2024), d(24, 5, 2024));
    entry(5, d(20, 8, 2023), d(4, 9, 2023), "K");                 // drawn from 1 September
    entry(5, d(10, 10, 2023), QDate(), "C", true, false);         // a symposium counts under training
    entry(5, d(11, 10, 2023), d(11, 10, 2023), "S", true, false); // other types under "Sonstige"
    entry(0, d(30, 10, 2023), d(31, 10, 2023), "Z", true, false); // closing times are no entries
    entry(6, d(14, 5, 2024), QDate());                            // another staff member
    fehlzeitenkalender k;
    k.showjahreskalender(2023, QString(), 5, QStringLiteral("B"));
    EXPECT_EQ(k.title, QStringLiteral("Jahresübersicht 2023/2024"));
    EXPECT_EQ(k.monthNames[1], QStringLiteral("September"));
    EXPECT_EQ(k.legend[1].count, 9);
    EXPECT_EQ(k.legend[4].count, 2); // Friday 1 and Monday 4 September
    EXPECT_EQ(k.legend[8].count, 1);
    EXPECT_EQ(k.legend[12].count, 1);
    EXPECT_EQ(k.nfehltage, 11);
    EXPECT_EQ(k.fehltagetext(), QStringLiteral("11 Fehltage (Fehlzeit)"));
    const auto &may = k.cells[9];
    EXPECT_EQ(may[17].text, QStringLiteral("U"));
    EXPECT_EQ(may[20].text, QString());  // the holiday keeps its colour
    EXPECT_EQ(may[18].text, QString());  // Saturday
    EXPECT_EQ(k.cells[6][30].color, -1); // no 30 February
    // Closing days are drawn as working days by default and counted with their entries.
    EXPECT_EQ(k.cells[2][30].text, QString());
    EXPECT_EQ(k.schliesstagetext(), QStringLiteral("2 Schließtage"));

    // The calendar year keeps the staff filter and shows only the leave of 2024.
    k.showjahreskalender(2024, QString(), 0, QStringLiteral("K"));
    EXPECT_EQ(k.title, QStringLiteral("Jahresübersicht 2024"));
    EXPECT_EQ(k.legend[1].count, 9);
    EXPECT_EQ(k.nfehltage, 9);
}

} // namespace
} // namespace kita::test
