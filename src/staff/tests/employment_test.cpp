// The rules of employments: the conflict table with its texts, which controls an
// employment shows, the hours limits, follow-ups and the warning before a change of the past.

#include "data/bofactory.h"
#include "data/clientschema.h"
#include "staff/employment.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Checks the rules of employments on two levels. Plain functions such as anstellinfo, the hours
// checks and retroactiveWarning get literal values and are compared by their result or exact
// German text. The conflict table bomabanstellungen is filled by hand with initanstellarray and
// addanstellung, or read from the client tables by getanstelldaten, and then asked through
// iszeitraumkonflikt. Tests that need records use the fixture StaffRows, whose helper employment()
// writes a row through boanstell and returns its key. Dates are written day first through d(), and
// an empty QDate stands for an open end.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

// Which rule applies depends on which periods are open. In the cases below rule 4 compares two
// closed periods, rule 2 an open tested period, and rule 3 a closed tested period with an open
// stored row; rule 1 answers when both begin on the same day. For example, a row open from
// 01.03.2021 against a tested 01.02. to 31.03.2021 falls under rule 3, because the stored begin
// lies inside the tested period. The group matters as well: two closed periods of different groups
// may overlap, while an open one can collide across groups.
TEST(Conflicts, TableOfRulesAndTexts)
{
    const QString A = QStringLiteral("Anstellung"), U = QStringLiteral("Anstellungsunterbrechung");
    const struct
    {
        // the stored row
        QDate b, e;
        // The stored side gives the qualification, which the table turns into a group letter
        // itself; the tested side below gives the group letter directly. So a stored "A" meets
        // "F", and a stored "3" meets "U".
        const char *qualifik;
        // the period tested
        QDate B, E;
        const char *kind;
        QString text; // "" = no conflict
    } cases[] = {
        // rule 4: F and E are one group
        {d(1, 9, 2020), d(31, 8, 2021), "A", d(1, 3, 2021), d(31, 7, 2021), "E",
         QStringLiteral("Zeitraum der Anstellung überschneidet sich mit einer bestehenden Anstellung")},
        // another group: no conflict
        {d(1, 9, 2020), d(31, 8, 2021), "A", d(1, 3, 2021), d(31, 7, 2021), "Z", QString()},
        // rule 2, third case
        {d(1, 9, 2020), QDate(), "A", d(1, 3, 2021), QDate(), "U",
         QStringLiteral("Die ") + U + QStringLiteral(" beginnt im Zeitraum einer nicht abgeschlossenen ") +
             A},
        // rule 2, first case, same letter: "anderen "
        {d(1, 1, 2021), d(31, 1, 2021), "3", d(15, 1, 2021), QDate(), "U",
         U + QStringLiteral(" beginnt im Zeitraum einer anderen ") + U},
        // rule 2, first case, E beside F: no "anderen "
        {d(1, 1, 2021), d(31, 12, 2021), "A", d(15, 1, 2021), QDate(), "E",
         A + QStringLiteral(" beginnt im Zeitraum einer ") + A},
        // rule 1
        {d(1, 4, 2021), d(30, 4, 2021), "1", d(1, 4, 2021), QDate(), "F",
         QStringLiteral("Beginn der Anstellung mit bereits bestehender ") + U + QStringLiteral(" identisch")},
        // rule 3, second case
        {d(1, 1, 2021), QDate(), "A", d(1, 2, 2021), d(28, 2, 2021), "F",
         QStringLiteral("Andere Anstellung ist im Zeitraum dieser Anstellung festgelegt")},
        // rule 3, first case, other group through the interruption: "Eine "
        {d(1, 3, 2021), QDate(), "1", d(1, 2, 2021), d(31, 3, 2021), "Z",
         QStringLiteral("Eine ") + U + QStringLiteral(" beginnt im Zeitraum dieser Anstellung")},
        // rule 2, second case: the stored row begins after the open period
        {d(1, 5, 2021), d(31, 5, 2021), "A", d(1, 1, 2021), QDate(), "F",
         QStringLiteral("Andere Anstellung ist im Zeitraum dieser Anstellung festgelegt")},
        // the stored row ended before the open period: none
        {d(1, 1, 2020), d(31, 12, 2020), "A", d(1, 1, 2021), QDate(), "F", QString()},
        // rule 4 edges: touching the end is overlapping, the day after is not
        {d(1, 1, 2021), d(31, 1, 2021), "A", d(31, 1, 2021), d(28, 2, 2021), "F",
         QStringLiteral("Zeitraum der Anstellung überschneidet sich mit einer bestehenden Anstellung")},
        {d(1, 1, 2021), d(31, 1, 2021), "A", d(1, 2, 2021), d(28, 2, 2021), "F", QString()},
        // no dates at all: never a conflict
        {d(1, 1, 2021), QDate(), "A", QDate(), QDate(), "F", QString()},
    };
    // Each case gets its own table, since rows, text and conflict position are kept in the object
    // and would carry over into the next case.
    for (const auto &c : cases) {
        bomabanstellungen maa;
        maa.initanstellarray(1);
        // The key 7 is used again at the end of the loop, where passing it as the record's own key
        // has to leave this row out. The 0 in the first call matches no stored key, so the row
        // takes part.
        maa.addanstellung(7, c.b, c.e, QString::fromLatin1(c.qualifik));
        const bool hit = maa.iszeitraumkonflikt(c.B, c.E, QString::fromLatin1(c.kind), 0);
        // The text is compared for cases without conflict too, so a message set without a hit
        // fails here.
        EXPECT_EQ(maa.ckonflikttext, c.text) << c.B.toString().toStdString() << " " << c.kind;
        EXPECT_EQ(hit, !c.text.isEmpty());
        // This is the position of the row in the table counted from 1, not its key: the row has
        // key 7 and the expected value is 1. Without a conflict it is 0.
        EXPECT_EQ(maa.nkonfliktanstellung, hit ? 1 : 0);
        // The record being edited never collides with its own stored version.
        EXPECT_FALSE(maa.iszeitraumkonflikt(c.B, c.E, QString::fromLatin1(c.kind), 7));
    }
}

// July 2021 lies inside both rows, so both are candidates and the position tells which one was
// reported. The rows are added with the later begin first, the same order in which getanstelldaten
// delivers them.
TEST(Conflicts, LaterBeginWinsAmongTwoRows)
{
    bomabanstellungen maa;
    maa.initanstellarray(2);
    maa.addanstellung(2, d(1, 6, 2021), d(31, 12, 2021), QStringLiteral("A"));
    maa.addanstellung(1, d(1, 1, 2021), d(31, 12, 2021), QStringLiteral("G"));
    ASSERT_TRUE(maa.iszeitraumkonflikt(d(1, 7, 2021), d(31, 7, 2021), QStringLiteral("F"), 0));
    EXPECT_EQ(maa.nkonfliktanstellung, 1);
    // Key 2 belongs to the row from June, which is now left out as the record being edited. The
    // row from January remains and stands at position 2, although its key is 1.
    ASSERT_TRUE(maa.iszeitraumkonflikt(d(1, 7, 2021), d(31, 7, 2021), QStringLiteral("F"), 2));
    EXPECT_EQ(maa.nkonfliktanstellung, 2);
}

class StaffRows : public ClientFixture
{
protected:
    // Today is fixed at 06.10.2025, so that nothing in these tests depends on the day they run.
    StaffRows()
        : ClientFixture(ClientSetup().today(d(6, 10, 2025)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works on boanstell
        // records without the registered schema.
        ASSERT_TRUE(registerClientSchema());
    }
    // Writes one employment of 20 hours and returns its key, so that tests can recognise the row
    // later. An ersatz of true makes it a substitute's employment, and mode goes into beginnmode,
    // where "N" marks a row that is not counted.
    qint64 employment(qint64 adrnr, const QDate &b, const QDate &e, const char *q, bool ersatz = false,
                      const char *mode = "")
    {
        boanstell bo;
        // EXPECT is used here because the ASSERT macros return without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(bo.new_(Value(adrnr)));
        bo.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        bo.ds.set(QStringLiteral("beginndat"), Value(b));
        bo.ds.set(QStringLiteral("enddat"), Value(e));
        bo.ds.set(QStringLiteral("qualifik"), Value(QString::fromLatin1(q)));
        bo.ds.set(QStringLiteral("ersatzkr"), Value(ersatz));
        bo.ds.set(QStringLiteral("beginnmode"), Value(QString::fromLatin1(mode)));
        bo.ds.set(QStringLiteral("arbzeit"), Value(Money::fromWhole(20)));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
};

// Of five rows written, two may come back for person 5: the first is dropped as a substitute's,
// the second for its mode "N", and the last belongs to person 6. The two remaining rows leave a
// gap from 01.01.2021 to 28.02.2022, and the period tested in May 2021 falls into it, so only a
// dropped row could raise a conflict.
TEST_F(StaffRows, SubstitutesAndRowsNotCountedAreNeverRead)
{
    employment(5, d(1, 1, 2021), QDate(), "A", true);
    employment(5, d(1, 2, 2021), QDate(), "A", false, "N");
    const qint64 kept = employment(5, d(1, 1, 2020), d(31, 12, 2020), "G");
    const qint64 later = employment(5, d(1, 3, 2022), QDate(), "2");
    employment(6, d(1, 1, 2021), QDate(), "A");
    bomabanstellungen maa;
    ASSERT_EQ(maa.getanstelldaten(5), ReadOutcome::Rows);
    ASSERT_EQ(maa.nanstellungen, 2);
    // The employment from 2022 comes before the one from 2020. Its qualification "2" has become
    // the group "U", and "G" has become "E".
    EXPECT_EQ(maa.ama.at(0).idnr, later);
    EXPECT_EQ(maa.ama.at(0).art, QStringLiteral("U"));
    EXPECT_EQ(maa.ama.at(1).idnr, kept);
    EXPECT_EQ(maa.ama.at(1).art, QStringLiteral("E"));
    // Inside the substitute period and the "N" one, yet no conflict.
    EXPECT_FALSE(maa.iszeitraumkonflikt(d(1, 5, 2021), d(31, 5, 2021), QStringLiteral("F"), 0));
    // The same object is read again on purpose: a person without rows gives None and must also
    // clear the two rows of the read before.
    EXPECT_EQ(maa.getanstelldaten(99), ReadOutcome::None);
    EXPECT_EQ(maa.nanstellungen, 0);
}

// Periods that cannot be read are told apart from none: taken for none, a period inside
// a running employment would pass the conflict check.
TEST_F(StaffRows, PeriodsThatCannotBeReadAreNotTakenForNone)
{
    employment(5, d(1, 1, 2021), QDate(), "A");
    bomabanstellungen maa;
    {
        // The column is unreadable only while this object lives. The inner block ends its life, so
        // the second read below finds the table as usual.
        UnreadableColumn refused(session.sqlite().handle(), "anstell", "qualifik");
        EXPECT_EQ(maa.getanstelldaten(5), ReadOutcome::Failed);
    }
    // A failed read leaves an empty table, just like a person without employments. Callers must
    // therefore look at the outcome and not at the count.
    EXPECT_EQ(maa.nanstellungen, 0);
    ASSERT_EQ(maa.getanstelldaten(5), ReadOutcome::Rows);
    EXPECT_TRUE(maa.iszeitraumkonflikt(d(1, 5, 2021), QDate(), QStringLiteral("F"), 0));
}

// Each row gives the inputs of anstellinfo and the controls expected for them. With "N", a begin
// on 01.01.2023 shows the bonus and one day earlier does not; creditable also needs the bonus
// flag. An "A" that ended on 31.12.2015 offers the substitute control but no modes, whereas one
// from 2016 to 2018 offers both modes. A begin mode of "N" takes the end mode away, and a
// substitute's employment shows neither.
TEST(Employment, ControlsByQualificationPeriodAndMode)
{
    const struct
    {
        const char *q;
        bool ersatz;
        QDate b, e;
        const char *mode;
        // The last input; the columns after it are expected results.
        bool bonusflag;
        bool note, substitute, bonus, beginnmode, endmode, creditable;
    } cases[] = {
        {"N", false, d(1, 1, 2023), QDate(), "", false, true, false, true, false, false, false},
        {"N", false, d(1, 1, 2023), QDate(), "", true, true, false, true, false, false, true},
        {"N", false, d(31, 12, 2022), QDate(), "", true, true, false, false, false, false, false},
        {"U", false, d(1, 1, 2024), QDate(), "", true, true, false, false, false, false, false},
        {"A", false, d(1, 1, 2010), d(31, 12, 2015), "", false, false, true, false, false, false, false},
        {"A", false, d(1, 1, 2016), d(31, 12, 2018), "", false, false, false, false, true, true, false},
        {"K", false, d(1, 1, 2010), QDate(), "", false, false, false, false, true, true, false},
        {"A", false, d(1, 1, 2020), QDate(), "N", false, false, false, false, true, false, false},
        {"G", true, d(1, 1, 2024), d(31, 3, 2024), "", false, false, true, false, false, false, false},
    };
    for (const auto &c : cases) {
        const AnstellInfo i = anstellinfo(QString::fromLatin1(c.q), c.ersatz, c.b, c.e,
                                          QString::fromLatin1(c.mode), c.bonusflag);
        // The first two rows share this label, as they differ only in the bonus flag.
        const std::string at = std::string(c.q) + " " + c.b.toString().toStdString();
        EXPECT_EQ(i.note, c.note) << at;
        EXPECT_EQ(i.substitute, c.substitute) << at;
        EXPECT_EQ(i.bonus, c.bonus) << at;
        EXPECT_EQ(i.beginnmode, c.beginnmode) << at;
        EXPECT_EQ(i.endmode, c.endmode) << at;
        EXPECT_EQ(i.creditable, c.creditable) << at;
        // There is no column of its own for this value: it has to follow beginnmode, even where
        // endmode is off.
        EXPECT_EQ(i.defaultmodes, c.beginnmode) << at;
    }
}

// An empty text means the hours are accepted. Hours are held as Money with two decimals, so 5000
// cents are 50.00 hours, still allowed, and 5001 are 50.01, the first value refused.
TEST(Employment, HoursLimits)
{
    EXPECT_EQ(checkWochenarbeitszeit(Value(Money::fromCents(5000))), QString());
    EXPECT_EQ(checkWochenarbeitszeit(Value(Money::fromCents(5001))),
              QStringLiteral("Die Wochenarbeitszeit kann nicht mehr als 50 Stunden sein!"));
    // Zero hours and a null value count alike as not entered and get the same request.
    EXPECT_EQ(checkWochenarbeitszeit(Value(Money())),
              QStringLiteral("Bitte geben Sie die Wochenarbeitszeit an!"));
    EXPECT_EQ(checkWochenarbeitszeit(Value()), QStringLiteral("Bitte geben Sie die Wochenarbeitszeit an!"));
    // The second area may take up all the hours, 30 of 30, but not more.
    EXPECT_EQ(checkArbeitsbereich2(Money::fromWhole(30), Money::fromWhole(30)), QString());
    EXPECT_EQ(checkArbeitsbereich2(Money::fromWhole(30), Money::fromWhole(35)),
              QStringLiteral("Die Wochenarbeitszeit für den Arbeitsbereich 2 kann nicht mehr als die "
                             "Gesamtwochenarbeitszeit sein!"));
    // The two areas are added and compared with the total: 20 + 10 just reaches 30, while 20 +
    // 10.01 = 30.01 goes beyond it and must give a message.
    EXPECT_EQ(checkBereichsstunden(Money::fromWhole(30), Money::fromWhole(20), Money::fromWhole(10)),
              QString());
    EXPECT_FALSE(
        checkBereichsstunden(Money::fromWhole(30), Money::fromWhole(20), Money::fromCents(1001)).isEmpty());
}

TEST_F(StaffRows, FollowUpCopiesTheContractAndStartsTheDayAfter)
{
    boanstell old;
    ASSERT_TRUE(old.new_(Value(qint64(5))));
    // This list both fills the old record and checks the new one, so a further field that a
    // follow-up has to carry over needs an entry only here.
    const QList<QPair<QString, Value>> copied = {
        {QStringLiteral("arbzeit"), Value(Money::fromWhole(30))},
        {QStringLiteral("qualifik"), Value(QStringLiteral("A"))},
        {QStringLiteral("urlaub"), Value(qint64(30))},
        {QStringLiteral("vertragart"), Value(QStringLiteral("u"))},
        {QStringLiteral("zeiten"), Value(QStringLiteral("0800|1200||#"))},
        {QStringLiteral("nebenberuf"), Value(true)},
        {QStringLiteral("mbstd2"), Value(Money::fromWhole(5))},
    };
    for (const auto &[f, v] : copied)
        old.ds.set(f, v);
    // The fields from here on must not be carried over as they are. The old end, 31.08.2025, gives
    // the new begin, 01.09.2025; the end stays open, and begin mode, bonus and status start empty.
    old.ds.set(QStringLiteral("beginndat"), Value(d(1, 9, 2024)));
    old.ds.set(QStringLiteral("enddat"), Value(d(31, 8, 2025)));
    old.ds.set(QStringLiteral("beginnmode"), Value(QStringLiteral("1")));
    old.ds.set(QStringLiteral("persbonus"), Value(true));
    old.ds.set(QStringLiteral("status"), Value(QStringLiteral("P")));
    boanstell neu;
    ASSERT_TRUE(neu.new_(Value(qint64(5))));
    copyFollowUp(old.ds, neu.ds);
    for (const auto &[f, v] : copied)
        EXPECT_EQ(neu.ds.value(f).toString(), v.toString()) << f.toStdString();
    EXPECT_EQ(neu.ds.value(QStringLiteral("beginndat")).toDate(), d(1, 9, 2025));
    EXPECT_FALSE(neu.ds.value(QStringLiteral("enddat")).toDate().isValid());
    // Trimmed, so that a field filled with blanks counts as empty.
    EXPECT_EQ(neu.ds.value(QStringLiteral("beginnmode")).toString().trimmed(), QString());
    EXPECT_FALSE(neu.ds.value(QStringLiteral("persbonus")).toBool());
    EXPECT_EQ(neu.ds.value(QStringLiteral("status")).toString().trimmed(), QString());
    EXPECT_EQ(neu.ds.value(QStringLiteral("arbzeitb")).toMoney(), Money());
}

// The first record is the stored one, the second the edited one. Each kind of change adds a line,
// and the closing paragraph follows once after all of them; an empty result means there is nothing
// to warn of. The wording depends on today: an open employment from 2024 is "laufend", one ended
// on 30.09.2025 is "abgelaufen", and one that begins in 2026 raises nothing.
TEST_F(StaffRows, RetroactiveWarningWordingsAndLines)
{
    const QDate today = d(6, 10, 2025);
    // Builds a record in memory without writing it. It is returned by value, because bo ends with
    // the lambda.
    const auto rec = [](const QDate &b, const QDate &e, const char *q, int hours, bool ersatz) {
        boanstell bo;
        bo.new_(Value(qint64(5)));
        bo.ds.set(QStringLiteral("beginndat"), Value(b));
        bo.ds.set(QStringLiteral("enddat"), Value(e));
        bo.ds.set(QStringLiteral("qualifik"), Value(QString::fromLatin1(q)));
        bo.ds.set(QStringLiteral("arbzeit"), Value(Money::fromWhole(hours)));
        bo.ds.set(QStringLiteral("ersatzkr"), Value(ersatz));
        return bo.ds;
    };
    const QString tail = QStringLiteral(
        "\n\nBitte beachten Sie, dass diese nachträgliche Änderung Auswirkungen auf die Förderung "
        "haben kann. Überprüfen Sie ggf. den betreffenden Zeitraum in der Analyse!\n\nWollen Sie "
        "die Änderungen jetzt trotzdem übernehmen?");
    // Running (open-ended) with changed hours.
    EXPECT_EQ(retroactiveWarning(rec(d(1, 1, 2024), QDate(), "A", 30, false),
                                 rec(d(1, 1, 2024), QDate(), "A", 25, false), today),
              QStringLiteral("Sie haben die Arbeitszeit einer bereits laufenden Anstellung geändert!") +
                  tail);
    // Ended last month.
    EXPECT_EQ(retroactiveWarning(rec(d(1, 1, 2024), d(30, 9, 2025), "A", 30, false),
                                 rec(d(1, 1, 2024), d(30, 9, 2025), "A", 25, false), today),
              QStringLiteral("Sie haben die Arbeitszeit einer bereits abgelaufenen Anstellung geändert!") +
                  tail);
    // K (class E) to E (class F) is a change of class; E to S is not.
    EXPECT_EQ(
        retroactiveWarning(rec(d(1, 1, 2024), QDate(), "K", 30, false),
                           rec(d(1, 1, 2024), QDate(), "E", 30, false), today),
        QStringLiteral("Sie haben die Qualifikation (Anstellung als) einer bereits laufenden Anstellung "
                       "geändert!") +
            tail);
    EXPECT_EQ(retroactiveWarning(rec(d(1, 1, 2024), QDate(), "E", 30, false),
                                 rec(d(1, 1, 2024), QDate(), "S", 30, false), today),
              QString());
    // A stored qualification without class never raises the line.
    EXPECT_EQ(retroactiveWarning(rec(d(1, 1, 2024), QDate(), "N", 30, false),
                                 rec(d(1, 1, 2024), QDate(), "A", 30, false), today),
              QString());
    // Period and substitute together, one line each.
    EXPECT_EQ(
        retroactiveWarning(rec(d(1, 1, 2024), QDate(), "A", 30, false),
                           rec(d(1, 2, 2024), QDate(), "A", 30, true), today),
        QStringLiteral("Sie haben den Gültigkeitszeitraum einer bereits laufenden Anstellung verändert.\n"
                       "Sie haben eine bereits laufende Anstellung in eine Ersatzkraftanstellung geändert!") +
            tail);
    // A future employment warns of nothing.
    EXPECT_EQ(retroactiveWarning(rec(d(1, 1, 2026), QDate(), "A", 30, false),
                                 rec(d(1, 1, 2026), QDate(), "A", 20, false), today),
              QString());
    // With an open end the text names only the begin, after "ab". The hours are written the German
    // way, with a decimal comma.
    EXPECT_EQ(anstellDeleteText(rec(d(1, 8, 2023), QDate(), "A", 30, false)),
              QStringLiteral("Anstellung als Erzieher/in ab 01.08.2023 mit 30,00 Std. gelöscht"));
}

} // namespace
} // namespace kita::test
