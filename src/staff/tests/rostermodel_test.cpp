// The weekly roster in memory and in its tables: the week of a date, saving by splitting
// validity (the past is never rewritten), loading again with the sums, and templates.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "staff/roster/dienstmab.h"
#include "support/unreadablecolumn.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kita::test {
namespace {

// Tests the weekly roster by planning it in one model object and checking either the rows it
// leaves in the tables or what a second, fresh object loads from them. Duties travel as text: one
// string per weekday in amab, which a save puts into dienstz as a day set that dienstwt entries
// point to by dznr. The fixture supplies six staff and the helpers that fill a week and list both
// tables, and the tests add the plans, templates and appointments they need. Rows and weekdays
// count from 0 in amab and days, but rows count from 1 in the methods that take a row number.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

// Holds the six staff that the expected figures rest on. Their address numbers 1 to 6 follow the
// order of their names, so staff 1 is amab[0] and row 1 wherever a model lists them all. The
// working hours are stored in ten-thousandths, so 390000 is expected back as "39,00".
class RosterModel : public ClientFixture
{
protected:
    RosterModel() : ClientFixture(childClient(d(15, 5, 2024))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The inserts below name these tables, so the schema comes first. A fatal failure in SetUp
        // keeps the test body from running, so broken base data does not show up as wrong sums.
        ASSERT_TRUE(registerClientSchema());
        // six staff (hours in units of 1/10000): four specialists (one under 18), one supplementary, one
        // other
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, aktiv, gebdatum) "
                 "VALUES "
                 "(1, 1, 'Arnold', 'Anna', 'Arnold, Anna', 1, 1, '1980-02-01'),"
                 "(2, 1, 'Berg', 'Ben', 'Berg, Ben', 1, 1, '1985-03-01'),"
                 "(3, 1, 'Cramer', 'Cora', 'Cramer, Cora', 1, 1, '1990-04-01'),"
                 "(4, 1, 'Dorn', 'Dana', 'Dorn, Dana', 1, 1, '2006-05-15'),"
                 "(5, 1, 'Ernst', 'Emil', 'Ernst, Emil', 1, 1, '1975-06-01'),"
                 "(6, 1, 'Fuchs', 'Fritz', 'Fuchs, Fritz', 1, 1, '1970-07-01')",
                 "INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, mabid) VALUES (1, 1, '2019-01-01', 1), "
                 "(2, 1, '2019-01-01', 2), (3, 1, '2019-01-01', 3), (4, 1, '2023-09-01', 4), "
                 "(5, 1, '2019-01-01', 5), (6, 1, '2019-01-01', 6)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit, mbnr1, mnr) VALUES "
                 "(11, 1, '2019-01-01', 'A', 390000, 1, 1), (12, 2, '2019-01-01', 'A', 300000, 1, 1), "
                 "(13, 3, '2019-01-01', 'S', 200000, 1, 1), (14, 4, '2023-09-01', 'H', 390000, 1, 1), "
                 "(15, 5, '2019-01-01', 'G', 250000, 1, 1), (16, 6, '2019-01-01', 'Z', 100000, 1, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    }

    // A week planned in a fresh model for the staff and their Monday to Friday duties.
    static void plan(bodienstmab &m, const QDate &date, const QList<QPair<qint64, QStringList>> &rows)
    {
        m.setstichtag(date);
        // The rows must exist before the loop writes to amab[i], so the array is set up with the
        // row count first. A list shorter than five strings leaves the later weekdays as
        // initmabarray made them.
        m.initmabarray(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            m.amab[i].adrnr = rows.at(i).first;
            for (int w = 0; w < rows.at(i).second.size(); ++w)
                m.amab[i].days[w].dz = rows.at(i).second.at(w);
        }
    }
    // Gives one string per entry in the form adrnr|wot|von|bis|typ|d1, with a null date or type as
    // an empty part, so "1|1|2024-04-22|||" before a day text is an open-ended entry of the plan.
    // Templates have no begin and therefore sort first within their weekday. The inner join drops
    // an entry whose day set is gone, so a day set deleted too early shows as a missing line.
    QStringList entries()
    {
        return queryRows(
            db(), QStringLiteral("SELECT w.adrnr, w.wot, coalesce(w.von, ''), coalesce(w.bis, ''), "
                                 "coalesce(w.typ, ''), z.d1 FROM main.dienstwt w JOIN main.dienstz z ON "
                                 "z.dznr = w.dznr ORDER BY w.adrnr, w.wot, w.von, w.typ"));
    }
    // Compares whole rows in key order, so a row that was deleted and stored again under a new
    // number counts as a change even if its duties are the same.
    QStringList everything()
    {
        return queryRows(db(), QStringLiteral("SELECT * FROM main.dienstwt ORDER BY dwtnr")) +
               queryRows(db(), QStringLiteral("SELECT * FROM main.dienstz ORDER BY dznr"));
    }
};

TEST_F(RosterModel, WeekOfADate)
{
    bodienstmab m;
    // 15 May 2024 is a Wednesday. The week runs from Monday to Friday, and the key date itself is
    // moved back to the Monday.
    m.setstichtag(d(15, 5, 2024));
    EXPECT_EQ(m.ddpvon, d(13, 5, 2024));
    EXPECT_EQ(m.ddpbis, d(17, 5, 2024));
    EXPECT_EQ(m.dstichtag, d(13, 5, 2024));
    EXPECT_EQ(m.cdienstplantitel, QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    m.setstichtag(d(13, 5, 2024));
    EXPECT_EQ(m.ddpvon, d(13, 5, 2024));
    m.setstichtag(d(19, 5, 2024)); // a Sunday belongs to the week before
    EXPECT_EQ(m.ddpvon, d(13, 5, 2024));
}

TEST_F(RosterModel, SixStaffSavedLoadedAndSummed)
{
    // A duty is begin|end|kind|flag|group, and # joins the duties of a day. BZ is expected to
    // count as direct work, VB as indirect work and P as a pause outside the working time.
    const QString bz = QStringLiteral("07:00|12:00|BZ|0|1"), vb = QStringLiteral("12:30|14:00|VB|0|1"),
                  p = QStringLiteral("12:00|12:30|P|0|0");
    // One such day has 300 minutes of BZ, 30 of pause and 90 of VB: 390 minutes of work.
    const QString full = bz + u'#' + p + u'#' + vb;
    bodienstmab m;
    plan(m, d(15, 5, 2024),
         {{1, {full, full, full, full, bz}},
          {2, {bz, bz, bz, QString(), bz}},
          {3, {vb, vb}},
          {4, {QStringLiteral("07:00|15:31|BZ|0|1"), bz}},
          {5, {bz, bz, bz, bz, bz}},
          {6, {QStringLiteral("08:00|10:00|XX|0|0")}}});
    // The week has five different day texts: the full day, BZ alone, VB alone, the duty until
    // 15:31 and the XX duty. The empty Thursday of staff 2 adds no day set.
    ASSERT_TRUE(m.savedienstplan());
    // equal days share one day set
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.dienstz")).value(0),
              QStringLiteral("5"));

    const QStringList before = everything();
    ASSERT_TRUE(m.savedienstplan());
    EXPECT_EQ(everything(), before); // nothing changed, nothing written

    // A second object makes sure that the figures come from the tables and not from what m still
    // holds.
    bodienstmab l;
    ASSERT_TRUE(l.loaddienstplan(d(15, 5, 2024)));
    ASSERT_EQ(l.nmabcount(), 6);
    const struct
    {
        const char *name, *quali, *hours;
        // Minutes of the week. Arnold has four full days and one of BZ alone: 4 * 390 + 300 = 1860
        // of work, 1500 direct and 360 indirect. Dorn's 07:00 to 15:31 makes 511. The XX duty of
        // Fuchs counts as work but is neither direct nor indirect.
        qint64 work, direct, indirect;
    } rows[] = {
        {"Arnold, Anna", "F", "39,00", 4 * 390 + 300, 5 * 300, 4 * 90},
        {"Berg, Ben", "F", "30,00", 4 * 300, 4 * 300, 0},
        {"Cramer, Cora", "F", "20,00", 180, 0, 180},
        {"Dorn, Dana", "F", "39,00", 511 + 300, 811, 0},
        {"Ernst, Emil", "E", "25,00", 5 * 300, 5 * 300, 0},
        {"Fuchs, Fritz", "Z", "10,00", 120, 0, 0},
    };
    for (int i = 1; i <= 6; ++i) {
        const auto &r = rows[i - 1];
        EXPECT_EQ(l.getmabname(i), QString::fromUtf8(r.name));
        // The stored codes A, S and H are all expected as F, while G becomes E and Z stays Z. The
        // sums by qualification further down depend on this grouping.
        EXPECT_EQ(l.getmabquali(i), QString::fromUtf8(r.quali)) << i;
        EXPECT_EQ(l.getmabarbeitszeit(i), QString::fromUtf8(r.hours)) << i;
        EXPECT_EQ(l.oDC.getmabarbeitsstunden(i), r.work) << i;
        EXPECT_EQ(l.oDC.mabwt(i, 9), r.direct) << i;
        EXPECT_EQ(l.oDC.mabwt(i, 10), r.indirect) << i;
    }
    // The sums over all staff stand in a row of their own in the same table, reached through this
    // index.
    const int s = l.oDC.nmabsumidx;
    EXPECT_EQ(l.oDC.mabwt(s, 8), 1860 + 1200 + 180 + 811 + 1500 + 120);
    // The four pauses of 30 minutes are kept apart and are not part of the 5671 minutes of work in
    // column 8.
    EXPECT_EQ(l.oDC.mabwt(s, 12), 4 * 30);
    EXPECT_EQ(l.oDC.mabwt(s, 13), 1500 + 1200 + 811); // direct work of specialists
    EXPECT_EQ(l.oDC.mabwt(s, 14), 360 + 180);
    // The direct work of Ernst, the only E, has its own column and is therefore missing from the
    // 3511 minutes of the specialists.
    EXPECT_EQ(l.oDC.mabwt(s, 15), 1500);
    // The 120 minutes of XX, which belong to neither direct nor indirect work.
    EXPECT_EQ(l.oDC.mabwt(s, 11), 120);
    EXPECT_EQ(l.amab[3].days[0].dz, QStringLiteral("07:00|15:31|BZ|0|1"));

    // the member born on 15 May 2006 is under 18 on the 14th, not on the 15th
    EXPECT_TRUE(l.isu18(4, d(14, 5, 2024)));
    EXPECT_FALSE(l.isu18(4, d(15, 5, 2024)));
    EXPECT_FALSE(l.isu18(1, d(14, 5, 2024)));
    bodienstzeiten day(&l.oDC.oDA);
    day.setdienste(l.amab[3].days[0].dz);
    // On 13 May the flag for under 18 is still true. The single duty of 511 minutes is one minute
    // over the limit of 510 and has no pause, so both messages come, separated by a carriage
    // return.
    EXPECT_EQ(day.validate(l.isu18(4, d(13, 5, 2024))),
              QStringLiteral(
                  "Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 15:31 (8 Stunden und 31 "
                  "Minuten)\rDie zulässige Arbeitszeit pro Tag von 8 Stunden und 30 Minuten wird "
                  "überschritten (8 Stunden und 31 Minuten)"));

    // filters: by group, by kind, by staff member
    l.setfilter(QStringLiteral("A"), QStringLiteral("VB"));
    // Staff 3 has VB on Monday and Tuesday only and staff 2 has none, so row 3 passes, row 2 does
    // not, and row 3 fails for a later day without duties.
    EXPECT_TRUE(l.infilter(3, 0));
    EXPECT_FALSE(l.infilter(2, 0));
    EXPECT_FALSE(l.infilter(3, 3));
    // With "M" the second argument is the staff number as text. Calling setfilter without
    // arguments, as below, lifts the filter again.
    l.setfilter(QStringLiteral("M"), QStringLiteral("5"));
    EXPECT_TRUE(l.infilter(5, 1));
    EXPECT_FALSE(l.infilter(1, 1));
    l.setfilter();
    EXPECT_TRUE(l.infilter(1, 1));
}

TEST_F(RosterModel, ADayIsReadAgainOnceItsDutiesChanged)
{
    const QString a = QStringLiteral("07:00|12:00|BZ|0|0"), b = QStringLiteral("08:00|09:30|FR|0|2");
    bodienstmab m;
    plan(m, d(13, 5, 2024), {{1, {a}}});
    m.calcdienstplan();
    EXPECT_EQ(m.oDC.getmabarbeitsstunden(1), 300);
    bodienstzeiten z;
    // Row 1 and weekday 1 here are amab[0].days[0], because getdienste counts both from 1.
    m.getdienste(1, 1, z);
    ASSERT_EQ(z.getcount(), 1);
    EXPECT_EQ(z.getparsed(1).nbismin, 12 * 60);
    // the text the form writes back after an edit, and a day emptied
    m.amab[0].days[0].dz = a + u'#' + b;
    // The same z is filled again and must end with two duties, not three: reading a day replaces
    // what z held before.
    m.getdienste(1, 1, z);
    ASSERT_EQ(z.getcount(), 2);
    EXPECT_EQ(z.getdienst(2), b);
    EXPECT_EQ(z.getparsed(2).cart, QStringLiteral("FR"));
    EXPECT_EQ(z.getparsed(2).ngrunr, 2);
    m.calcdienstplan();
    EXPECT_EQ(m.oDC.getmabarbeitsstunden(1), 300 + 90);
    m.amab[0].days[0].dz.clear();
    // An empty text must give no duties at all, rather than those read before the day was cleared.
    m.getdienste(1, 1, z);
    EXPECT_EQ(z.getcount(), 0);
    m.calcdienstplan();
    EXPECT_EQ(m.oDC.getmabarbeitsstunden(1), 0);
}

TEST_F(RosterModel, ChangingAWeekSplitsValidityAndKeepsThePast)
{
    const QString a = QStringLiteral("07:00|12:00|BZ|0|0"), b = QStringLiteral("08:00|13:00|FR|0|0");
    bodienstmab m;
    // 22 April is a Monday. These entries get no end date, so they still hold in May.
    plan(m, d(22, 4, 2024), {{1, {a, a}}, {2, {a}}});
    ASSERT_TRUE(m.savedienstplan());

    // three weeks later Tuesday changes; Monday of staff 2 is cleared
    bodienstmab w;
    ASSERT_TRUE(w.loaddienstplan(d(13, 5, 2024)));
    w.amab[0].days[1].dz = b;
    w.amab[1].days[0].dz.clear();
    ASSERT_TRUE(w.savedienstplan());
    // The changed Tuesday becomes two entries: the old one ends on Sunday 12 May and the new one
    // begins on Monday 13 May. The cleared Monday of staff 2 is only ended, since an empty day
    // gets no entry, and the unchanged Monday of staff 1 is left alone.
    EXPECT_EQ(entries(), (QStringList{"1|1|2024-04-22|||" + a, "1|2|2024-04-22|2024-05-12||" + a,
                                      "1|2|2024-05-13|||" + b, "2|1|2024-04-22|2024-05-12||" + a}));

    // the same week changed again: the entry that began this Monday changes in place and its
    // day set goes once nothing uses it
    w.amab[0].days[1].dz = QStringLiteral("09:00|10:00|VB|0|0");
    ASSERT_TRUE(w.savedienstplan());
    EXPECT_EQ(entries().value(2), QStringLiteral("1|2|2024-05-13|||09:00|10:00|VB|0|0"));
    EXPECT_TRUE(
        queryRows(db(), QStringLiteral("SELECT dznr FROM main.dienstz WHERE d1 = ?"), {Value(b)}).isEmpty());

    bodienstmab past;
    // 6 May lies between 22 April and 12 May, so the duties from before both changes must come
    // back.
    ASSERT_TRUE(past.loaddienstplan(d(6, 5, 2024)));
    EXPECT_EQ(past.amab[0].days[1].dz, a);
    EXPECT_EQ(past.amab[1].days[0].dz, a);
    bodienstmab later;
    ASSERT_TRUE(later.loaddienstplan(d(20, 5, 2024)));
    // Every staff member employed in the week has her row; staff 2 has no duties any more.
    EXPECT_EQ(later.nmabcount(), 6);
    // The index counts from 1, hence the check against 0 before it is used and the minus one for
    // amab.
    const int two = later.getidxofadrnr(2);
    ASSERT_GT(two, 0);
    for (const auto &day : later.amab[two - 1].days)
        EXPECT_TRUE(day.dz.isEmpty()) << day.dz.toStdString();
    // No entry is valid before 22 April. The load then returns false and also drops the six rows
    // of the week loaded before, although the staff were already employed.
    EXPECT_FALSE(later.loaddienstplan(d(1, 1, 2024)));
    EXPECT_EQ(later.nmabcount(), 0);
}

TEST_F(RosterModel, TemplatesReplaceThePlanOfTheirPeriod)
{
    const QString old = QStringLiteral("07:00|12:00|BZ|0|0"), tpl = QStringLiteral("08:00|16:00|SP|0|0");
    bodienstmab m;
    plan(m, d(22, 4, 2024), {{1, {old}}, {2, {old}}});
    ASSERT_TRUE(m.savedienstplan());
    bodienstmab later; // staff 2 begins a new Monday after the template's weeks
    plan(later, d(3, 6, 2024), {{2, {tpl}}});
    ASSERT_TRUE(later.savedienstplan());

    bodienstmab t;
    plan(t, d(1, 1, 2024), {{1, {tpl}}});
    // The date given to plan does not matter for a template: its entries are stored with type V
    // and without begin or end.
    ASSERT_TRUE(t.savedienstplanvorlage(7));
    ASSERT_TRUE(t.insertdienstplanvorlage(7, d(13, 5, 2024), d(26, 5, 2024)));
    // The old Monday of staff 1 is cut in two around the period: it ends on 12 May and resumes on
    // 27 May, with the template's P entry between. Staff 2 is not in the template but loses the
    // same two weeks, because the template replaces the plan of all staff. The entry from 3 June
    // lies behind the period and stays.
    EXPECT_EQ(entries(), (QStringList{"1|1|||V|" + tpl, "1|1|2024-04-22|2024-05-12||" + old,
                                      "1|1|2024-05-13|2024-05-26|P|" + tpl, "1|1|2024-05-27|||" + old,
                                      "2|1|2024-04-22|2024-05-12||" + old, "2|1|2024-05-27|||" + old,
                                      "2|1|2024-06-03|||" + tpl}));

    // without an end every later entry goes; Monday 20 May is Whit Monday, so the template's
    // Monday begins with the week after it
    ASSERT_TRUE(t.insertdienstplanvorlage(7, d(20, 5, 2024), QDate()));
    // The P entry of the first run is shortened to 19 May, and everything that began after that is
    // removed, including the entry of staff 2 from 3 June. Entries that ended before the period
    // are kept.
    EXPECT_EQ(entries(), (QStringList{"1|1|||V|" + tpl, "1|1|2024-04-22|2024-05-12||" + old,
                                      "1|1|2024-05-13|2024-05-19|P|" + tpl, "1|1|2024-05-27||P|" + tpl,
                                      "2|1|2024-04-22|2024-05-12||" + old}));

    ASSERT_TRUE(t.deletedienstplanvorlage(7));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.dienstwt WHERE typ = 'V'")).value(0),
              QStringLiteral("0"));
}

TEST_F(RosterModel, RemovingATemplateRemovesItsEntries)
{
    const qint64 keep =
        addRecord(QStringLiteral("dp"), {{QStringLiteral("bez"), Value(QStringLiteral("A"))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("V"))}});
    const qint64 gone =
        addRecord(QStringLiteral("dp"), {{QStringLiteral("bez"), Value(QStringLiteral("B"))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("V"))}});
    bodienstmab t;
    plan(t, d(13, 5, 2024), {{1, {QStringLiteral("07:00|12:00|BZ|0|0")}}});
    // One object stores the same week three times, under two templates and as the plan, so the
    // rows differ only in what they belong to.
    ASSERT_TRUE(t.savedienstplanvorlage(keep));
    ASSERT_TRUE(t.savedienstplanvorlage(gone));
    ASSERT_TRUE(t.savedienstplan());
    boDienstP dp;
    ASSERT_TRUE(dp.delete_(Value(gone)));
    // The entries of the other template and of the plan remain. An entry of the plan carries the
    // template number 0.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT coalesce(typ, ''), dpnr FROM main.dienstwt ORDER BY dwtnr")),
        (QStringList{QStringLiteral("V|%1").arg(keep), QStringLiteral("|0")}));
    // 0 means that no template has this name. An empty optional is kept for a lookup that could
    // not be read, as the next test shows.
    EXPECT_EQ(dp.getdpnrbyname(QStringLiteral("B")), std::optional<qint64>(0));
}

// A save that cannot read what it builds on writes nothing and says so: no day set stored a
// second time, no template without its days, no template over a plan it could not read,
// and the failure told once.
TEST_F(RosterModel, AFailedReadOfDaySetsOrEntriesChangesNothing)
{
    const QString old = QStringLiteral("07:00|12:00|BZ|0|0"), tpl = QStringLiteral("08:00|16:00|SP|0|0");
    // The day set, the plan and template 7 are stored while everything is readable, so that the
    // cases below have something to look up and to cut.
    bodienstmab stored;
    plan(stored, d(22, 4, 2024), {{1, {old}}, {2, {old}}});
    ASSERT_TRUE(stored.savedienstplan());
    bodienstmab t;
    plan(t, d(1, 1, 2024), {{1, {tpl}}});
    ASSERT_TRUE(t.savedienstplanvorlage(7));

    // Each case names the column that cannot be read while its save runs. The cases share the same
    // tables, which works because a refused save must leave them as they were.
    const struct
    {
        const char *what, *table, *column;
        std::function<bool()> save;
    } cases[] = {
        {"a week with a stored day set", "dienstz", "dhash",
         [&] {
             // Staff 3 gets a day text that is already stored, so the save has to look for the
             // existing day set. If it took the failed lookup for "not found", the set would be
             // stored twice.
             bodienstmab m;
             plan(m, d(13, 5, 2024), {{3, {old}}});
             return m.savedienstplan();
         }},
        {"a template of a stored day set", "dienstz", "dhash",
         [&] {
             bodienstmab m;
             plan(m, d(1, 1, 2024), {{3, {old}}});
             return m.savedienstplanvorlage(8);
         }},
        {"a template over the plan", "dienstwt", "bis",
         [&] { return t.insertdienstplanvorlage(7, d(13, 5, 2024), d(26, 5, 2024)); }},
        // before the plan's first entry: there is nothing to cut
        {"a template not read", "dienstwt", "info",
         [&] { return t.insertdienstplanvorlage(7, d(1, 4, 2024), d(14, 4, 2024)); }},
    };
    for (const auto &c : cases) {
        const QStringList before = everything();
        const qsizetype told = prompter.messages().size();
        bool saved = true;
        {
            // The inner block ends the refusal before everything() reads the same tables for the
            // comparison.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            saved = c.save();
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
        // Only the messages of this case: those told in earlier cases are skipped.
        const QStringList messages = prompter.messages().mid(told);
        EXPECT_EQ(messages.size(), 1) << c.what << ": " << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << c.what << ": " << messages.value(0).toStdString();
    }
    const qsizetype told = prompter.messages().size();
    {
        UnreadableColumn refused(session.sqlite().handle(), "dienstp", "bez");
        // A failed read must differ from the 0 of an unknown name, or a caller could take an
        // existing name for a free one.
        EXPECT_EQ(boDienstP().getdpnrbyname(QStringLiteral("A")), std::nullopt);
    }
    EXPECT_EQ(prompter.messages().size(), told + 1);
}

TEST_F(RosterModel, AWeekFromEmploymentsAndMergedWithTheStoredOne)
{
    // The times of the employment have one part per weekday, separated by #, each with up to two
    // pairs of begin and end. Monday has both pairs, Tuesday one, and Friday's 0900 to 0800 ends
    // before it begins.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.anstell SET zeiten = ? WHERE adrnr = 1"),
                  {Value(QStringLiteral("07:00|12:00|12:30|16:00#08:00|12:00||#||||#||||#0900|0800||"))}));
    // The membership in group 3 is where the last field of the duties expected below comes from.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.grultg (idnr, adrnr, grunr, glvon, mnr) VALUES "
                                         "(1, 1, 3, '2020-01-01', 1)")));
    bodienstmab m;
    ASSERT_TRUE(m.filldpausanstellungen(d(15, 5, 2024)));
    ASSERT_EQ(m.nmabcount(), 6);
    EXPECT_EQ(m.amab[0].days[0].dz, QStringLiteral("07:00|12:00|BZ|1|3#12:30|16:00|BZ|1|3"));
    EXPECT_EQ(m.amab[0].days[1].dz, QStringLiteral("08:00|12:00|BZ|1|3"));
    EXPECT_EQ(m.amab[0].days[4].dz, QString()); // an end before the begin gives no duty
    // Monday gives 300 and 210 minutes and Tuesday 240, together 750.
    EXPECT_EQ(m.oDC.getmabarbeitsstunden(1), 300 + 210 + 240);
    // Number 0 marks a day that has no stored entry yet. After the merge below, a day taken from
    // the tables has a number above 0.
    EXPECT_EQ(m.amab[0].days[0].dwtnr, 0);

    // staff 2 has a stored week: all its weekdays come from there
    bodienstmab s;
    plan(s, d(6, 5, 2024), {{2, {QString(), QStringLiteral("09:00|11:00|VB|0|0")}}});
    ASSERT_TRUE(s.savedienstplan());
    ASSERT_TRUE(m.loadcompletedienstplan(d(15, 5, 2024)));
    ASSERT_EQ(m.nmabcount(), 6);
    EXPECT_EQ(m.amab[0].days[0].dz, QStringLiteral("07:00|12:00|BZ|1|3#12:30|16:00|BZ|1|3"));
    EXPECT_EQ(m.amab[1].days[0].dz, QString());
    EXPECT_EQ(m.amab[1].days[1].dz, QStringLiteral("09:00|11:00|VB|0|0"));
    EXPECT_GT(m.amab[1].days[1].dwtnr, 0);
    // saving stores the employment-based days as new entries from this Monday
    ASSERT_TRUE(m.savedienstplan());
    // The two are Monday and Tuesday of staff 1. The stored Tuesday of staff 2 is unchanged and
    // keeps its begin of 6 May.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.dienstwt WHERE von = '2024-05-13'"))
                  .value(0),
              QStringLiteral("2"));
}

TEST_F(RosterModel, AbsenceAndClosingDaysOfTheWeek)
{
    // Staff 1 is absent on Tuesday and Wednesday, the absence of staff 2 is cancelled, and the
    // entry for Thursday has address number 0, so it belongs to no staff member.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                         "ganztag, fehlzeit, storno, mnr) VALUES "
                                         "(1, 1, '2024-05-14', '2024-05-15', 'U', 1, 1, 0, 1), (2, 2, "
                                         "'2024-05-14', '2024-05-14', 'U', 1, 1, 1, 1), "
                                         "(3, 0, '2024-05-16', '2024-05-16', 'Z', 1, 0, 0, 1)")));
    bodienstmab m;
    plan(m, d(13, 5, 2024), {{1, {}}, {2, {}}});
    // Weekdays count from 1 here. The cases include the days just before and after the absence, so
    // both its first and its last day must count.
    const struct
    {
        int row, weekday;
        bool absent;
    } cases[] = {{1, 1, false}, {1, 2, true}, {1, 3, true}, {1, 4, false}, {2, 2, false}}; // 2: cancelled
    for (const auto &c : cases) {
        EXPECT_EQ(m.ismabfehltag(c.row, c.weekday), c.absent) << c.row << "/" << c.weekday;
        // cfehltagart is set by the call just before, so it must be read after it. The case
        // following an absent day shows that the text is emptied again.
        EXPECT_EQ(m.cfehltagart, c.absent ? QStringLiteral("Fehltag") : QString());
    }
    EXPECT_TRUE(m.isschliesstag(d(16, 5, 2024)));
    // A staff member's absence on 15 May does not make it a closing day.
    EXPECT_FALSE(m.isschliesstag(d(15, 5, 2024)));
}

} // namespace
} // namespace kita::test
