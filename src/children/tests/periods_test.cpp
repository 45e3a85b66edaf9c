// Overlapping periods of group assignments and meal bookings: the action chosen for
// each existing period, the stored periods found, and the resolutions applied inside
// the save's transaction and gone again when that is rolled back.

#include "../../kitayear/tests/facilityfixture.h"
#include "children/childbos.h"
#include "children/childsave.h"

namespace kita::test {
namespace {

// The action depends on two things: whether the existing period begins before the new one, and
// whether it outlasts it. Before and not outlasting gives V, before and outlasting U; otherwise
// not outlasting gives L and outlasting B. A null date is an open end.
TEST(PeriodAction, TheFourResolutions)
{
    const struct
    {
        // ob and oe are the existing period, b and e the new one. The call below passes the new
        // period first, the reverse of this order.
        QDate ob, oe, b, e;
        PeriodAction action;
    } cases[] = {
        {QDate(2023, 9, 1), QDate(2024, 8, 31), QDate(2024, 3, 1), QDate(), PeriodAction::V},
        {QDate(2023, 9, 1), QDate(), QDate(2024, 3, 1), QDate(2024, 3, 31), PeriodAction::U},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 1, 1), QDate(), PeriodAction::L},
        {QDate(2024, 3, 1), QDate(), QDate(2024, 1, 1), QDate(2024, 6, 30), PeriodAction::B},
        // The same begin counts as beginning on or after the new period.
        {QDate(2024, 1, 1), QDate(2024, 6, 30), QDate(2024, 1, 1), QDate(2024, 6, 30), PeriodAction::L},
        {QDate(2024, 1, 1), QDate(), QDate(2024, 1, 1), QDate(2024, 6, 30), PeriodAction::B},
    };
    for (const auto &c : cases)
        EXPECT_EQ(periodAction(c.b, c.e, c.ob, c.oe), c.action) << c.ob.toString().toStdString();
}

// Stores two assignments of one child: group 1 from September 2023 with an open end, and the
// action group for three days in March 2024. Both lie in the range the tests ask about, but just
// the first may count as a conflict.
class StoredPeriods : public ::testing::Test, public FacilityDb
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ok) << error.toStdString();
        // The child has to exist before the periods, because addPeriod creates each assignment
        // under its number.
        kind = addKind(QStringLiteral("Huber"), QDate(2020, 2, 1), QDate(2023, 9, 1));
        addGruppe(1, QStringLiteral("Bären"));
        addGruppe(2, QStringLiteral("Ausflug"), QStringLiteral("A"));
        addPeriod(1, QDate(2023, 9, 1), QDate(), QStringLiteral("1"));
        addPeriod(2, QDate(2024, 3, 10), QDate(2024, 3, 12), QStringLiteral("A"));
    }
    // Through the business object, so that the keys come from the key counter.
    void addPeriod(qint64 grunr, const QDate &von, const QDate &bis, const QString &typ)
    {
        bogruki bo;
        ASSERT_TRUE(bo.new_(Value(kind)));
        bo.ds.set(QStringLiteral("grunr"), Value(grunr));
        bo.ds.set(QStringLiteral("gkvon"), Value(von));
        bo.ds.set(QStringLiteral("gkbis"), Value(bis));
        bo.ds.set(QStringLiteral("typ"), Value(typ));
        ASSERT_TRUE(bo.write());
    }
    // An open end shows as an empty last field, as in "1|2023-09-01|". Ordering by begin and then
    // group keeps the lists comparable.
    QStringList periods()
    {
        return queryRows(
            db(),
            QStringLiteral("SELECT grunr, gkvon, gkbis FROM main.gruki WHERE kindnr = ? ORDER BY "
                           "gkvon, grunr"),
            {kind});
    }
    qint64 kind = 0;
};

TEST_F(StoredPeriods, InterruptingAPeriodIsUndoneWhenTheSaveIsRefused)
{
    const std::optional<QList<PeriodConflict>> stored =
        storedPeriodConflicts(PeriodKind::Gruppe, kind, 0, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(stored);
    const QList<PeriodConflict> &found = *stored;
    ASSERT_EQ(found.size(), 1); // the action group does not count
    EXPECT_EQ(found.first().action, PeriodAction::U);
    EXPECT_EQ(found.first().name, QStringLiteral("Bären"));
    EXPECT_EQ(
        periodResolveText(PeriodKind::Gruppe, found.first()),
        QStringLiteral("Diese Gruppenzuordnung liegt innerhalb einer bereits bestehenden Zuordnung!\n\n"
                       "01.09.2023 Bären\n\nSoll die bestehende Gruppenzuordnung automatisch unterbrochen "
                       "werden?"));
    const QStringList before = periods();
    {
        bogruki bo;
        // Declared after bo, so it is destroyed first, while the object it was given still exists.
        // Leaving the block without commit() rolls back what was written under it.
        ChildSaveLock lock(bo, kind);
        ASSERT_TRUE(lock.ok());
        prompter.expectQuestion(QStringLiteral("unterbrochen"), true);
        // Returns the number of conflicts still open: 0 here after the yes, 1 in the next test
        // after the no.
        EXPECT_EQ(resolvePeriodConflicts(PeriodKind::Gruppe, QDate(2024, 3, 1), QDate(2024, 3, 31), found),
                  0);
        // The new period is 1 to 31 March 2024. The existing one is cut to the day before, 29
        // February, and continues as a second row from 1 April with its open end. The new period
        // itself is not written by this call.
        EXPECT_EQ(periods(),
                  (QStringList{"1|2023-09-01|2024-02-29", "2|2024-03-10|2024-03-12", "1|2024-04-01|"}));
        // The save is refused afterwards: nothing of the resolution stays.
    }
    EXPECT_EQ(periods(), before);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(StoredPeriods, ADeclinedQuestionLeavesTheOverlapOpen)
{
    const std::optional<QList<PeriodConflict>> stored =
        storedPeriodConflicts(PeriodKind::Gruppe, kind, 0, QDate(2024, 3, 1), QDate());
    ASSERT_TRUE(stored);
    const QList<PeriodConflict> &found = *stored;
    ASSERT_EQ(found.size(), 1);
    // Both periods have an open end, so the existing one does not outlast the new one and is to be
    // shortened, not interrupted.
    EXPECT_EQ(found.first().action, PeriodAction::V);
    bogruki bo;
    ChildSaveLock lock(bo, kind);
    prompter.expectQuestion(QStringLiteral("verkürzt"), false);
    EXPECT_EQ(resolvePeriodConflicts(PeriodKind::Gruppe, QDate(2024, 3, 1), QDate(), found), 1);
    // Committing makes the next check meaningful: the rows are unchanged because the declined
    // resolution wrote nothing, not because a rollback removed it.
    EXPECT_TRUE(lock.commit());
    EXPECT_EQ(periods(), (QStringList{"1|2023-09-01|", "2|2024-03-10|2024-03-12"}));
}

} // namespace
} // namespace kita::test
