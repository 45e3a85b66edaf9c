/*
 * Checks the calendar of a care year that normally runs from 1 September to 31 August: the day
 * string with one character per day, its operating and closing days, the month numbering and the
 * settlement periods built on it. The Calendar fixture supplies only options and a prompter, while
 * FacilityCalendar adds temporary databases, so that closing periods, school holidays, attendance
 * lists and booking rows can be stored first and then read by the year objects. A year object has
 * to be built with one of its init methods before it is asked anything, and a booking calendar has
 * to be given its year before it is initialised. Day numbers start at 1 and string positions at 0,
 * which explains the many "- 1" terms. Expected numbers come from the real calendar, mostly
 * 2024/25, so a changed date needs its weekday and holidays counted again.
 */
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kitamonate.h"
#include "kitayear/kitayearinstall.h"
#include "support/statementscut.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// Bavarian defaults of the holiday switches: Mariä Himmelfahrt on, Friedensfest off.
struct Calendar : ::testing::Test
{
    // Declaration order matters: members are destroyed in reverse, so each scoped object goes
    // before the context or prompter it points to.
    SimpleContext ctx;
    ScopedAppContext scoped{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    void SetUp() override
    {
        // The prompter must accept messages, because some paths report a failure to the user and
        // the tests then read it back through messages().
        prompter.allowMessages();
        ctx.setOption(QStringLiteral("mariaehimmelfahrtisfeiertag"), true);
        ctx.setOption(QStringLiteral("tornhalerfriedensfestisfeiertag"), false);
    }
};

// A small facility in a temporary client database: TERMIN, KIJAS and KIND from
// the client schema, the school holidays in the system database.
struct FacilityCalendar : Calendar
{
    // Declared before the session so that the directory is destroyed after it, when the session
    // object no longer exists.
    test::TempDir dir;
    Session session;
    ScopedSession scopedSession{&session};

    void SetUp() override
    {
        // The override hides the base SetUp, and GoogleTest calls only the most derived one, so
        // the options and the prompter have to be set up by this call.
        Calendar::SetUp();
        // A fixed today keeps the attendance counts stable, since they stop at the current day.
        ctx.setToday(QDate(2025, 3, 12));
        ASSERT_TRUE(registerClientSchema());
        // The client database is created from the registered schema before the session opens it.
        // The order schema, create, open has to stay, and ASSERT ends the setup at the first step
        // that fails.
        ASSERT_TRUE(data_create_db(dir.path() + QStringLiteral("/client")));
        ASSERT_TRUE(
            session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system")))
            << session.lastError().toStdString();
    }
    Connection &db() { return session.connection(); }
    // Stores one closing period in TERMIN. An empty end date stands for a single day. Year objects
    // read these rows while they build, so a period has to be inserted before the init call that
    // is meant to see it. The return type is void because ASSERT macros need that; a failure
    // leaves this helper only, not the calling test.
    void closing(const QDate &b, const QDate &e, const char *typ, bool storno = false)
    {
        // The key is the highest termid plus one, and coalesce makes the first row 1 when the
        // table is empty. Later calls therefore get higher keys, which gives overlapping periods a
        // defined order.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO termin (termid, beginndat, enddat, typ, storno) "
                           "VALUES ((SELECT coalesce(max(termid), 0) + 1 FROM termin), ?, ?, ?, ?)"),
            {b, e, QString::fromLatin1(typ), storno}))
            << db().lastError().toStdString();
    }
    int kijasRows()
    {
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value. A
        // result of -1 means that the query gave no row, which keeps it apart from a real count of
        // 0.
        QueryResult r;
        EXPECT_TRUE(db().query(QStringLiteral("SELECT count(*) FROM kijas"), {}, r));
        return r.isEmpty() ? -1 : int(r.rows[0][0].toInt());
    }
    QString kijasField(int jahr, const char *field)
    {
        QueryResult r;
        // A column name cannot be bound as a parameter, so it is pasted into the statement; pass
        // literals only. The filter is the year alone, so the answer is unambiguous only while one
        // child has a row for that year. A missing row and an empty column both come back as an
        // empty string.
        EXPECT_TRUE(db().query(QStringLiteral("SELECT ") + QString::fromLatin1(field) +
                                   QStringLiteral(" FROM kijas WHERE jahr = ?"),
                               {jahr}, r));
        return r.isEmpty() ? QString() : r.rows[0][0].toString();
    }
};

// Joins the day characters from the first to the last date, both included. Days outside the built
// period add nothing, because gettagart returns an empty string for them, so the result can be
// shorter than the span.
QString daysOf(const boextkitajahr &kj, const QDate &from, const QDate &to)
{
    QString s;
    for (QDate d = from; d <= to; d = d.addDays(1))
        s += kj.gettagart(d);
    return s;
}

} // namespace

TEST_F(Calendar, CareYearDayStringAndItsWorkedExample)
{
    boextkitajahr kj;
    // Mode B is the plain care year. Day 186 for Ash Wednesday follows from 122 days up to
    // December, 31 in January, 28 in February and 5 in March.
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(kj.ntage, 365);
    EXPECT_EQ(kj.dkitajahrbeg, QDate(2024, 9, 1));
    EXPECT_EQ(kj.dkitajahrend, QDate(2025, 8, 31));
    EXPECT_EQ(kj.naschermittwoch, 186);
    EXPECT_FALSE(kj.isschaltjahr());
    struct Day
    {
        int n;
        const char *art;
    };
    // A dot is an operating day, "*" a public holiday and "=" a Sunday or one of 24 and 31
    // December. Saturdays carry "-", as the closing period test shows. Day 33 is 3 October (30 +
    // 3), day 230 is Good Friday, 18 April, and days 342 and 349 are 8 and 15 August, the two
    // dates governed by the options.
    const Day days[] = {{1, "="},   {2, "."},   {33, "*"},  {62, "*"},  {115, "="}, {116, "*"}, {117, "*"},
                        {122, "="}, {123, "*"}, {128, "*"}, {186, "."}, {230, "*"}, {232, "*"}, {233, "*"},
                        {243, "*"}, {271, "*"}, {282, "*"}, {292, "*"}, {342, "."}, {349, "*"}, {365, "="}};
    for (const Day &d : days) {
        SCOPED_TRACE(d.n);
        EXPECT_EQ(kj.gettagart(d.n), QString::fromUtf8(d.art));
    }
    EXPECT_EQ(kj.gettagimkitajahr(QDate(2025, 1, 1)), 123);
    EXPECT_EQ(kj.gettagart(QDate(2025, 3, 5)), QStringLiteral("."));
    EXPECT_EQ(kj.countbetriebstage(), 245);
    // Day 0, the day after the last and a date past the end all give an empty string, so callers
    // can ask without checking the range first.
    EXPECT_EQ(kj.gettagart(0), QString());
    EXPECT_EQ(kj.gettagart(366), QString());
    EXPECT_EQ(kj.gettagart(QDate(2025, 9, 1)), QString());
    // 30 August 2024 is a Friday and would be an operating day, but it lies before the period.
    EXPECT_FALSE(kj.isbetriebstag(QDate(2024, 8, 30)));
    EXPECT_FALSE(kj.isnotbetreuungstag(QDate(2024, 8, 31))); // outside: neither kind
    EXPECT_TRUE(kj.isnotbetreuungstag(QDate(2024, 12, 24)));

    // Operating days per month of the care year 2024/25.
    kj.setbetriebstage();
    const int perMonth[] = {21, 22, 20, 18, 21, 20, 21, 20, 20, 19, 23, 20};
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(kj.getbetriebstagedesmonats(n), perMonth[n - 1]) << n;
    // June, July and August from the table: 19 + 23 + 20 = 62.
    EXPECT_EQ(kj.getbetriebstage(QDate(2025, 6, 1), QDate(2025, 8, 31)), 62);
    EXPECT_EQ(kj.getbetriebstage(QDate(2025, 6, 2), QDate()), 1); // an empty end is the begin day
    // A range wholly outside the period gives 0, and so does the reversed range after it.
    EXPECT_EQ(kj.getbetriebstage(QDate(2023, 1, 1), QDate(2023, 12, 31)), 0);
    EXPECT_EQ(kj.getbetriebstage(QDate(2025, 3, 1), QDate(2025, 2, 1)), 0);

    // The Friedensfest switch is read when the object is made.
    ctx.setOption(QStringLiteral("tornhalerfriedensfestisfeiertag"), true);
    ctx.setOption(QStringLiteral("mariaehimmelfahrtisfeiertag"), false);
    // Building another mode in between forces a real rebuild, because a repeated call with the
    // same year and mode would keep the existing build. The old object still has a normal day on 8
    // August afterwards, while the new one has the holiday.
    kj.initkitajahr(2024, QStringLiteral("V"));
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(kj.gettagart(342), QStringLiteral("."));
    boextkitajahr augsburg;
    augsburg.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(augsburg.gettagart(342), QStringLiteral("*"));
    EXPECT_EQ(augsburg.gettagart(349), QStringLiteral("."));
}

TEST_F(Calendar, PeriodModesExtendedAndFromMay)
{
    struct Case
    {
        int year;
        const char *mode;
        // The three counts belong to different calls: the count without an argument, the count for
        // the care year and the count for the calendar year. They differ only in mode V here.
        int ntage, nmonate, betriebstage, careYear, calendarYear, aschermittwoch;
        QDate beg, end;
    };
    // Mode V adds September to December: 365 + 122 = 487 days and 16 months. Mode E puts May to
    // August in front: 123 + 365 = 488, which moves Ash Wednesday from 186 to 123 + 186 = 309, yet
    // its plain count stays at the 245 days of the care year. Mode K is the calendar year of the
    // start year, so 14 February 2024 is day 45. The 2023 care year has 366 days because it
    // contains 29 February 2024.
    const Case cases[] = {
        {2024, "B", 365, 12, 245, 245, 245, 186, QDate(2024, 9, 1), QDate(2025, 8, 31)},
        {2024, "V", 487, 16, 328, 245, 247, 186, QDate(2024, 9, 1), QDate(2025, 12, 31)},
        {2024, "E", 488, 16, 245, 245, 245, 309, QDate(2024, 5, 1), QDate(2025, 8, 31)},
        {2024, "K", 366, 12, 248, 248, 248, 45, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {2023, "B", 366, 12, 249, 249, 249, 167, QDate(2023, 9, 1), QDate(2024, 8, 31)},
        {2017, "B", 365, 12, 248, 248, 248, 167, QDate(2017, 9, 1), QDate(2018, 8, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + c.mode);
        boextkitajahr kj;
        kj.initkitajahr(c.year, QString::fromLatin1(c.mode));
        EXPECT_EQ(kj.ckalmode, QString::fromLatin1(c.mode));
        EXPECT_EQ(kj.ntage, c.ntage);
        EXPECT_EQ(kj.ckitajahr.size(), c.ntage);
        EXPECT_EQ(kj.nmonate, c.nmonate);
        EXPECT_EQ(kj.dkitajahrbeg, c.beg);
        EXPECT_EQ(kj.dkitajahrend, c.end);
        EXPECT_EQ(kj.naschermittwoch, c.aschermittwoch);
        // A round trip: day n is the begin date plus n - 1, and looking up that date must give n
        // again.
        EXPECT_EQ(kj.gettagimkitajahr(kj.dkitajahrbeg.addDays(c.aschermittwoch - 1)), c.aschermittwoch);
        EXPECT_EQ(kj.countbetriebstage(), c.betriebstage);
        EXPECT_EQ(kj.countbetriebstage(QStringLiteral("B")), c.careYear);
        EXPECT_EQ(kj.countbetriebstage(QStringLiteral("K")), c.calendarYear);
        EXPECT_EQ(kj.getletztertagimkitamonat(kj.nmonate), c.end);
    }
    boextkitajahr v;
    v.initkitajahr(2024, QStringLiteral("V"));
    EXPECT_EQ(v.gettagimkitajahr(QDate(2025, 1, 1)), 123);
    // October to December have 92 days, so 1 October is the last day number minus 91, here 396.
    EXPECT_EQ(v.gettagimkitajahr(QDate(2025, 10, 1)), v.ntage - 91);
    EXPECT_EQ(daysOf(v, QDate(2025, 12, 24), QDate(2025, 12, 26)), QStringLiteral("=**"));
    EXPECT_EQ(v.dbetreuungsjahrend, QDate(2025, 8, 31));
    EXPECT_EQ(v.dkalenderjahrbeg, QDate(2025, 1, 1));

    boextkitajahr e;
    e.initkitajahr(2024, QStringLiteral("E"));
    // The 123 days from May to August come first, so 1 September is day 124 and 1 January is 124 +
    // 122 = 246.
    EXPECT_EQ(e.gettagimkitajahr(QDate(2024, 9, 1)), 124);
    EXPECT_EQ(e.gettagimkitajahr(QDate(2025, 1, 1)), 246);
    // The period touches two calendar years, so the movable holidays of 2024 (9, 20 and 30 May)
    // have to be marked as well as 15 August of both years.
    for (const QDate &d : {QDate(2024, 5, 1), QDate(2024, 5, 9), QDate(2024, 5, 20), QDate(2024, 5, 30),
                           QDate(2024, 8, 15), QDate(2025, 8, 15)})
        EXPECT_EQ(e.gettagart(d), QStringLiteral("*")) << d.toString(Qt::ISODate).toStdString();
    // Asking for the calendar year makes no difference in this mode; the count remains that of the
    // care year.
    EXPECT_EQ(e.countbetriebstage(QStringLiteral("K")), 245);
    EXPECT_EQ(e.geterstertagimkitamonat(1), QDate(2024, 5, 1));
    EXPECT_EQ(e.getletztertagimkitamonat(1), QDate(2024, 5, 31));

    // 31 October is a holiday in 2017 only.
    boextkitajahr y17, y18;
    y17.initkitajahr(2017, QStringLiteral("B"));
    y18.initkitajahr(2018, QStringLiteral("B"));
    EXPECT_EQ(y17.gettagart(61), QStringLiteral("*"));
    EXPECT_EQ(y18.gettagart(61), QStringLiteral("."));

    // Default modes and the shape of a settlement year.
    struct ModeCase
    {
        int year;
        const char *asked;
        bool abr;
        const char *built;
    };
    // An empty or unknown mode becomes B for 2012 and V for 2013. The settlement variant turns B
    // and K into V and keeps E for 2017, but for 2012 it falls back to B even when E is asked for.
    const ModeCase modes[] = {{2012, "", false, "B"}, {2013, "", false, "V"}, {2013, "X", false, "V"},
                              {2013, "K", true, "V"}, {2017, "E", true, "E"}, {2012, "E", true, "B"},
                              {2017, "B", true, "V"}};
    for (const ModeCase &m : modes) {
        boextkitajahr kj;
        if (m.abr)
            kj.initabrkitajahr(m.year, QString::fromLatin1(m.asked));
        else
            kj.initkitajahr(m.year, QString::fromLatin1(m.asked));
        EXPECT_EQ(kj.ckalmode, QString::fromLatin1(m.built)) << m.year << m.asked;
    }
    // A date gives its start year under the mode held before.
    boextkitajahr byDate;
    // 15 March 2025 belongs to the year that began in September 2024, whereas 1 September 2025
    // already opens the next one.
    byDate.initkitajahr(QDate(2025, 3, 15), QStringLiteral("B"));
    EXPECT_EQ(byDate.njahr, 2024);
    byDate.initkitajahr(QDate(2025, 9, 1), QStringLiteral("B"));
    EXPECT_EQ(byDate.njahr, 2025);
}

TEST_F(Calendar, MonthsAndSettlementYears)
{
    boextkitajahr v;
    v.initkitajahr(2024, QStringLiteral("V"));
    // In the extended year, months 13 to 16 are September to December again, so month 13 and month
    // 1 both give calendar month 9.
    EXPECT_EQ(v.getrealmonat(13), 9);
    EXPECT_EQ(v.getrealmonat(1), 9);
    EXPECT_EQ(v.getrealmonat(5), 1);
    EXPECT_EQ(v.getmonatimkitajahr(QDate(2025, 10, 15)), 14);
    EXPECT_EQ(v.getmonatimkitajahr(QDate(2024, 10, 15)), 2);
    // A date after the period gives 0, which is no valid month number.
    EXPECT_EQ(v.getmonatimkitajahr(QDate(2026, 1, 15)), 0);
    // Passing false folds the date back into the twelve months: October 2025 is month 2 instead of
    // 14.
    EXPECT_EQ(v.getmonatimkitajahr(QDate(2025, 10, 15), false), 2);
    EXPECT_EQ(v.getkalendermonat(16), 12);
    EXPECT_EQ(v.getkalenderjahr(16), 2025);
    EXPECT_EQ(v.gettagedesmonats(6), 28);
    for (const char *m : {"B", "V", "E", "K"})
        EXPECT_EQ(boextkitajahr::getkitamonat(8), 12) << m;

    boextkitajahr e;
    e.initkitajahr(2024, QStringLiteral("E"));
    // May is month 1 here, so January is month 9 and September 2024 is month 5.
    EXPECT_EQ(e.getrealmonat(1), 5);
    EXPECT_EQ(e.getrealmonat(9), 1);
    EXPECT_EQ(e.getmonatimkitajahr(QDate(2025, 2, 10)), 10);
    EXPECT_EQ(e.getmonatimkitajahr(QDate(2024, 9, 10)), 5);

    struct Abr
    {
        int year;
        const char *mode;
        int month, abrYear;
    };
    // The month argument counts from the start of the period, not from January. In mode B of 2014,
    // month 4 is December 2014 and gives 2014, while month 5 is January 2015 and gives 2015. In
    // mode E, month 5 is still September 2014, so the change comes later, with 2015 reached at
    // month 9. A 2013 year stays with 2013 even in month 16.
    const Abr abr[] = {{2014, "B", 5, 2015}, {2014, "V", 5, 2015},  {2014, "E", 5, 2014},
                       {2014, "K", 5, 2014}, {2014, "B", 4, 2014},  {2014, "B", 9, 2015},
                       {2014, "V", 9, 2015}, {2014, "E", 9, 2015},  {2014, "K", 9, 2015},
                       {2015, "K", 1, 2015}, {2015, "K", 12, 2015}, {2013, "V", 16, 2013},
                       {2013, "B", 1, 2013}, {2024, "V", 13, 2025}};
    for (const Abr &a : abr) {
        boextkitajahr kj;
        kj.initkitajahr(a.year, QString::fromLatin1(a.mode));
        EXPECT_EQ(kj.getabrechnungsjahr(a.month), a.abrYear) << a.year << a.mode << a.month;
    }
    boextkitajahr k;
    k.initkitajahr(2024, QStringLiteral("K"));
    EXPECT_EQ(k.getbeginnjahrimkitajahr(QDate(2024, 3, 1)), 2024);
    EXPECT_EQ(k.getmonatimkitajahr(QDate(2024, 3, 1)), 3);
}

TEST_F(Calendar, ClosingDayTexts)
{
    boextkitajahr kj;
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(kj.getschliesstageinfo(), QStringLiteral("Keine Schließtage"));
    // Mark operating days by hand: n days "#" then t days "§".
    auto mark = [&](int n, int t) {
        // Builds a different year first, since a second call for 2024 alone would keep the build
        // together with the marks of the previous round.
        kj.initkitajahr(2025, QStringLiteral("B"));
        kj.initkitajahr(2024, QStringLiteral("B"));
        int d = 1;
        // Walks the days from 1 and marks only operating days; placed advances only when a mark is
        // set, so weekends and holidays are passed over. The loop needs at least n + t operating
        // days in the year to end.
        for (int placed = 0; placed < n + t; ++d)
            if (kj.isbetriebstag(d))
                kj.settagart(d, placed++ < n ? QChar(u'#') : QChar(u'§'));
    };
    mark(1, 0);
    EXPECT_EQ(kj.getschliesstageinfo(), QStringLiteral("Ein Schließtag"));
    mark(0, 1);
    EXPECT_EQ(kj.getschliesstageinfo(),
              QStringLiteral("Ein Schließtag, davon 1 Schließtag für Teamfortbildung"));
    mark(29, 3);
    EXPECT_EQ(kj.getschliesstageinfo(),
              QStringLiteral("32 Schließtage, davon 3 Schließtage für Teamfortbildung"));
    // 38 closing days with 8 for training exceed the limit by 3: 30 days are free, and 5 more are
    // free for training. The earlier case of 29 + 3 stays inside the limit, so its text has no
    // warning.
    mark(30, 8);
    EXPECT_EQ(kj.getschliesstageinfo(),
              QStringLiteral("38 Schließtage, davon 8 Schließtage für Teamfortbildung\nÜberschreitung um 3 "
                             "Schließtage. Förderkürzung in Höhe von 3/220 der Jahresfördersumme droht."));
    EXPECT_EQ(kj.countschliesstage(u'§'), 8);
    EXPECT_EQ(kj.getschliesstageteamfortbildung(), 8);
}

TEST_F(FacilityCalendar, ClosingPeriodsOverNewYear)
{
    // Twelve days, but only five count as closing days: 23, 27 and 30 December and 2 and 3
    // January. The others are weekend days, holidays or the two "=" days of December, which keep
    // their own character in the day string.
    closing(QDate(2024, 12, 23), QDate(2025, 1, 3), "Z");
    closing(QDate(2024, 8, 26), QDate(2024, 9, 3), "Z");        // reaches into the period
    closing(QDate(2025, 2, 10), QDate(), "Y");                  // one day
    closing(QDate(2025, 2, 11), QDate(2025, 2, 14), "Z", true); // cancelled
    closing(QDate(2025, 3, 3), QDate(2025, 3, 7), "U");         // not a closing type
    closing(QDate(2025, 5, 26), QDate(2025, 5, 28), "Y");
    closing(QDate(2025, 5, 27), QDate(2025, 5, 28), "Z"); // overlaps the earlier one
    boextkitajahr kj;
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(daysOf(kj, QDate(2024, 12, 23), QDate(2025, 1, 3)), QStringLiteral("#=**#-=#=*##"));
    EXPECT_EQ(daysOf(kj, QDate(2024, 12, 23), QDate(2025, 1, 3)).count(u'#'), 5);
    // The closing string marks the whole period, weekends and holidays included, so isschliesstag
    // holds for days whose day character is not "#".
    for (QDate d(2024, 12, 23); d <= QDate(2025, 1, 3); d = d.addDays(1))
        EXPECT_TRUE(kj.isschliesstag(d)) << d.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(kj.isschliesstag(QDate(2025, 1, 4)));
    // The stored period covers this date, but it lies before 1 September and is therefore outside
    // the built year.
    EXPECT_FALSE(kj.isschliesstag(QDate(2024, 8, 30)));
    EXPECT_EQ(daysOf(kj, QDate(2024, 9, 1), QDate(2024, 9, 4)), QStringLiteral("=##."));
    EXPECT_EQ(kj.gettagart(QDate(2025, 2, 10)), QStringLiteral("§"));
    EXPECT_EQ(kj.gettagart(QDate(2025, 2, 11)), QStringLiteral("."));
    EXPECT_EQ(kj.gettagart(QDate(2025, 3, 3)), QStringLiteral("."));
    // Overlap: the day string keeps the earlier row, the closing string the later one.
    EXPECT_EQ(daysOf(kj, QDate(2025, 5, 26), QDate(2025, 5, 28)), QStringLiteral("§§§"));
    // Day numbers start at 1 and mid counts from 0, hence the minus 1.
    EXPECT_EQ(kj.cschliesstage.mid(kj.gettagimkitajahr(QDate(2025, 5, 26)) - 1, 3), QStringLiteral("§##"));
    // Two days in September, five over New Year, one in February and three in May. The overlapped
    // May days count once, and as training days, because the count follows the day string: 1 + 3 =
    // 4.
    EXPECT_EQ(kj.nschliesstage, 2 + 5 + 1 + 3);
    EXPECT_EQ(kj.nschliesstageteamfortbildung, 4);
    EXPECT_EQ(kj.countbetriebstage(), 245 - 11);
    // The third argument puts the closing days back into the count, so the result is higher by the
    // five days over New Year.
    EXPECT_EQ(kj.getbetriebstage(QDate(2024, 12, 1), QDate(2025, 1, 31), true),
              kj.getbetriebstage(QDate(2024, 12, 1), QDate(2025, 1, 31)) + 5);

    // The build is kept per (year, mode, client): a later row shows after another build.
    closing(QDate(2025, 4, 22), QDate(2025, 4, 25), "Z");
    // The same year and mode again, so the existing build stays and the new April row remains
    // unseen. Code that changes closing periods cannot rely on a repeated init call to pick them
    // up.
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(kj.gettagart(QDate(2025, 4, 22)), QStringLiteral("."));
    kj.initkitajahr(2024, QStringLiteral("V"));
    EXPECT_EQ(kj.gettagart(QDate(2025, 4, 22)), QStringLiteral("#"));
    // Only days in 2025 count: 2 in January, 1 in February, 3 in May and 4 in April make 10. The
    // care year count below also includes the 5 days of 2024.
    EXPECT_EQ(kj.getschliesstage(QStringLiteral("K")), 2 + 1 + 3 + 4);
    EXPECT_EQ(kj.getschliesstage(QStringLiteral("B")), 15);
    EXPECT_EQ(kj.getschliesstageplus(2024), 0);

    // The compact variant marks the same days and counts the whole care year.
    bokitajahr compact;
    compact.initkitajahr(QDate(2025, 3, 15));
    boextkitajahr b;
    b.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_EQ(compact.njahr, 2024);
    EXPECT_EQ(compact.ckitajahr, b.ckitajahr);
    EXPECT_EQ(compact.cschliesstage, b.cschliesstage);
    EXPECT_EQ(compact.getschliesstage(QStringLiteral("K")), 15);
}

TEST_F(FacilityCalendar, CompactVariant)
{
    // 40 closing days: the compact text never names an excess.
    closing(QDate(2024, 9, 2), QDate(2024, 10, 25), "Z");
    // The eight weeks hold 40 weekdays, but 3 October is a holiday, so 39 closing days are
    // counted. That is 9 above the 30 free days; getschliesstageplus still reports the 9 even
    // though the compact text leaves them out.
    bokitajahr kj;
    kj.initkitajahr(QDate(2025, 3, 15));
    EXPECT_EQ(kj.ckalmode, QStringLiteral("B"));
    EXPECT_EQ(kj.ntage, 365);
    EXPECT_EQ(kj.nschliesstage, 39);
    EXPECT_EQ(kj.getschliesstageinfo(), QStringLiteral("39 Schließtage"));
    EXPECT_EQ(kj.getschliesstageplus(2024), 9);
    boextkitajahr ext;
    ext.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_TRUE(ext.getschliesstageinfo().contains(QStringLiteral("Überschreitung um 9 Schließtage")));
    // The compact class takes the mode argument but still builds the plain care year of 365 days.
    kj.initabrkitajahr(2024, QStringLiteral("E"));
    EXPECT_EQ(kj.ntage, 365);
    EXPECT_EQ(kj.getbetriebstage(QDate(2025, 6, 1), QDate()), 62); // an empty end runs to 31 August
    // An empty begin means 1 September. Every operating day of that month is closed, so the count
    // is 0, and with closing days included it is the normal 21.
    EXPECT_EQ(kj.getbetriebstage(QDate(), QDate(2024, 9, 30)), 0);
    EXPECT_EQ(kj.getbetriebstage(QDate(), QDate(2024, 9, 30), true), 21);
    EXPECT_EQ(kj.getbetriebstage(QDate(2025, 9, 1), QDate()), 0);
    EXPECT_EQ(kj.getmonatimkitajahr(QDate(2025, 8, 1)), 12);
    EXPECT_EQ(kj.geterstertagimkitamonat(5), QDate(2025, 1, 1));
    EXPECT_EQ(kj.getletztertagimkitamonat(6), QDate(2025, 2, 28));
    EXPECT_EQ(kj.getabrechnungsjahr(5), 2025);
    kj.initkitajahr(2023);
    EXPECT_EQ(kj.ntage, 366);
    // 29 February moves every later day up by one: 1 May is day 244 here and 243 in 2024/25.
    EXPECT_EQ(kj.gettagart(244), QStringLiteral("*")); // 1 May 2024, one day later
    EXPECT_EQ(kj.gettagart(350), QStringLiteral("*")); // 15 August 2024
}

TEST_F(FacilityCalendar, SchoolHolidaysAndTwoYearSettlement)
{
    // The table is created by hand in the system database, which the session reaches under the
    // schema name sys.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.fixterm (typ CHAR(1), bl CHAR(2), beginndat DATE, "
                                         "enddat DATE, betreff CHAR(60))")));
    const struct
    {
        const char *typ, *bl;
        QDate b, e;
        const char *betreff;
    } rows[] = {
        {"X", "BY", QDate(2024, 8, 1), QDate(2024, 9, 9), "Sommerferien"},
        {"X", "NW", QDate(2024, 10, 28), QDate(2024, 10, 31), "Herbstferien"},
        {"X", "BY", QDate(2024, 12, 23), QDate(2025, 1, 3), "Weihnachtsferien"},
        {"Z", "BY", QDate(2025, 2, 10), QDate(2025, 2, 11), "Schließtage"},
    };
    for (const auto &r : rows)
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.fixterm VALUES (?, ?, ?, ?, ?)"),
            {QString::fromLatin1(r.typ), QString::fromLatin1(r.bl), r.b, r.e, QString::fromUtf8(r.betreff)}));
    boextkitajahr kj;
    kj.initkitajahr(2024, QStringLiteral("B"));
    // School holidays are loaded by this separate call and kept in a string of their own, cferien,
    // apart from the day string.
    kj.setferien();
    EXPECT_EQ(kj.cferien.left(10), QStringLiteral("SSSSSSSSS "));
    EXPECT_TRUE(kj.isferientag(QDate(2024, 10, 29))); // every federal state's rows
    EXPECT_TRUE(kj.isferientag(QDate(2025, 1, 3)));
    EXPECT_FALSE(kj.isferientag(QDate(2025, 2, 10)));
    EXPECT_FALSE(kj.isferientag(QDate(2025, 9, 1)));

    closing(QDate(2025, 9, 15), QDate(2025, 9, 19), "Z");
    closing(QDate(2025, 8, 4), QDate(2025, 8, 8), "Z");
    boabrechnungsjahr abr;
    // With true the settlement runs on to December of the following year, 365 + 122 days. Day 365
    // + n is then day n of the next care year, so 365 + 15 is 15 September 2025.
    abr.initabrjahr(2024, true);
    EXPECT_EQ(abr.nabrtage, 365 + 122);
    EXPECT_EQ(abr.nabrmonate, 16);
    EXPECT_EQ(abr.gettagimabrjahr(487), 487);
    // Zero is the answer for a day or date beyond the settlement period.
    EXPECT_EQ(abr.gettagimabrjahr(488), 0);
    EXPECT_EQ(abr.gettagimabrjahr(QDate(2025, 12, 31)), 487);
    EXPECT_EQ(abr.gettagimabrjahr(QDate(2026, 1, 1)), 0);
    EXPECT_TRUE(abr.isschliesstag(QDate(2025, 9, 15)));
    EXPECT_TRUE(abr.isschliesstag(365 + 15));
    EXPECT_TRUE(abr.isschliesstag(QDate(2025, 8, 4)));
    EXPECT_FALSE(abr.isschliesstag(365 + 14));
    // The same object is shortened to one year; the closing days of the second year must no longer
    // be found through old state.
    abr.initabrjahr(2024, false);
    EXPECT_EQ(abr.nabrtage, 365);
    EXPECT_EQ(abr.nabrmonate, 12);
    EXPECT_FALSE(abr.isschliesstag(365 + 15));
    EXPECT_EQ(abr.gettagimabrjahr(QDate(2025, 9, 15)), 0);
}

TEST_F(FacilityCalendar, AttendanceDays)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, aufndat, austrdat) VALUES (7, ?, ?)"),
                          {QDate(2024, 9, 16), QDate()}));
    // Attendance list: excused absence on 3 and 4 March 2025, unexcused on 5 March, meal on 6 March.
    QString days(365, u'.');
    // The distance from 1 September is the position in the string, 183 for 3 March, which is day
    // number 184.
    const int p = int(QDate(2024, 9, 1).daysTo(QDate(2025, 3, 3)));
    days.replace(p, 4, QStringLiteral("ee-E"));
    QString hj1, hj2;
    kijasSplit(days, false, &hj1, &hj2);
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kijas (idnr, jahr, refnr, hj1, hj2, art) "
                                         "VALUES (1, 2024, 7, ?, ?, 'A')"),
                          {hj1, hj2}));
    boextkitajahr kj;
    bokitajahr shared;
    // Today is 12 March 2025: March counts up to today (8 operating days, 3 absent).
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("+"), 7, QDate(2025, 3, 1), QDate(2025, 3, 31), shared),
              5);
    EXPECT_EQ(shared.njahr, 2024);
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("e"), 7, QDate(2025, 3, 1), QDate(2025, 3, 31), shared),
              2);
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("E"), 7, QDate(2025, 3, 1), QDate(2025, 3, 31), shared),
              1);
    // April lies wholly after today, so nothing is counted although the list has entries for these
    // days.
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("+"), 7, QDate(2025, 4, 1), QDate(2025, 4, 30), shared),
              0);
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("+"), 7, QDate(2025, 8, 1), QDate(2025, 9, 30), shared),
              0);
    // September from the admission on 16 September: 11 operating days.
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("+"), 7, QDate(2024, 9, 1), QDate(2024, 9, 30), shared),
              11);
    // Without a list every operating day of the stay counts as present; marks count 0.
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("+"), 8, QDate(2025, 3, 1), QDate(2025, 3, 31), shared),
              8);
    EXPECT_EQ(kj.countanabwesendtage(QStringLiteral("e"), 8, QDate(2025, 3, 1), QDate(2025, 3, 31), shared),
              0);
}

TEST_F(FacilityCalendar, BookingCalendarRowsOfExtendedYears)
{
    // Split and join by the care year's February.
    QString h1, h2;
    // The first half is September to February, 182 days in a leap year and 181 otherwise; the
    // second half, March to August, always has 184.
    kijasSplit(QString(366, u'A'), true, &h1, &h2);
    EXPECT_EQ(h1.size(), 182);
    EXPECT_EQ(h2.size(), 184);
    EXPECT_EQ(kijasJoin(h1, h2, true, u'.').size(), 366);
    kijasSplit(QString(365, u'A'), false, &h1, &h2);
    EXPECT_EQ(h1.size(), 181);
    // A half that is too short is filled with the given character: 181 + 100 stored days and 84
    // dots make 365.
    EXPECT_EQ(kijasJoin(h1, h2.left(100), false, u'.'), QString(281, u'A') + QString(84, u'.'));

    boextkitajahr v;
    v.initkitajahr(2024, QStringLiteral("V"));
    bobuchungskalender kal;
    // The calendar works through a pointer to the caller's year object. It must be set before
    // initbuchungskalender, which takes the length from it, and the year must live as long as the
    // calendar is used.
    kal.okj = &v;
    kal.initbuchungskalender();
    EXPECT_EQ(kal.cbuchungskalender, QString(487, u'.'));
    // Only dots and no row: nothing is written, and that counts as success.
    EXPECT_TRUE(kal.savebuchungskalender(2024, 7));
    EXPECT_EQ(kijasRows(), 0);

    // A row of 2025 only: 365 dots and the first 122 days of its first half.
    const QString next = QStringLiteral("A") + QString(121, u'F') + QString(59, u'B');
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kijas (idnr, jahr, refnr, hj1, hj2, art) "
                                         "VALUES (5, 2025, 7, ?, ?, 'B')"),
                          {next, QString(184, u'.')}));
    // The result tells only whether the care year itself has a row. The 2025 row is still loaded,
    // and its number is kept in nbuchungskalender2nr, so false does not mean that the calendar is
    // empty.
    EXPECT_FALSE(kal.readbuchungskalender(2024, 7));
    EXPECT_EQ(kal.nbuchungskalendernr, 0);
    EXPECT_EQ(kal.nbuchungskalender2nr, 5);
    EXPECT_EQ(kal.cbuchungskalender, QString(365, u'.') + next.left(122));

    // Saving writes the care year and the first 122 days of the next one, keeping its January and February.
    kal.cbuchungskalender[0] = u'A';
    // Position 365 is day 366, 1 September 2025, which belongs to the second stored row.
    kal.cbuchungskalender[365] = u'K';
    EXPECT_TRUE(kal.savebuchungskalender(2024, 7));
    // One row is inserted for 2024 and the existing 2025 row is updated, so there are two rows and
    // not three.
    EXPECT_EQ(kijasRows(), 2);
    EXPECT_NE(kal.nbuchungskalendernr, 0);
    EXPECT_EQ(kijasField(2024, "hj1"), QStringLiteral("A") + QString(180, u'.'));
    EXPECT_EQ(kijasField(2024, "hj2"), QString(184, u'.'));
    // The 59 days at the end survive although the calendar string never held them; the save has to
    // merge its 122 days into the stored half.
    EXPECT_EQ(kijasField(2025, "hj1"), QStringLiteral("K") + QString(121, u'F') + QString(59, u'B'));
    EXPECT_TRUE(kal.readbuchungskalender(2024, 7));
    EXPECT_EQ(kal.cbuchungskalender.size(), 487);
    EXPECT_EQ(kal.cbuchungskalender.at(0), u'A');
    EXPECT_EQ(kal.cbuchungskalender.at(365), u'K');

    // Mode E: May to August come first as dots; the row is written from day 124 on.
    boextkitajahr e;
    e.initkitajahr(2024, QStringLiteral("E"));
    bobuchungskalender ek;
    ek.okj = &e;
    ek.initbuchungskalender();
    EXPECT_TRUE(ek.readbuchungskalender(2024, 7));
    // 123 + 1 + 364 = 488, the length of mode E. The stored row starts at position 123.
    EXPECT_EQ(ek.cbuchungskalender, QString(123, u'.') + QStringLiteral("A") + QString(364, u'.'));
    // Preloaded rows of all children give the same calendar.
    bobuchungskalender pre;
    pre.okj = &v;
    pre.initbuchungskalender();
    // Loads the rows once for all children. The following readbuchungskalender calls then pick out
    // a single child, and a child without a row still gives false.
    EXPECT_TRUE(pre.readbuchungskalendercursor(2024));
    EXPECT_TRUE(pre.readbuchungskalender(2024, 7));
    EXPECT_EQ(pre.cbuchungskalender, kal.cbuchungskalender);
    EXPECT_FALSE(pre.readbuchungskalender(2024, 8));
}

// A booking calendar whose stored row cannot be read, one child's or all children's at once,
// is not saved: the save would write a second row over the child's days.
TEST_F(FacilityCalendar, ABookingCalendarNotReadIsNotSavedAsASecondRow)
{
    const QString stored = QStringLiteral("K") + QString(180, u'.');
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kijas (idnr, jahr, refnr, hj1, hj2, art) "
                                         "VALUES (5, 2024, 7, ?, ?, 'B')"),
                          {stored, QString(184, u'.')}));
    boextkitajahr kj;
    kj.initkitajahr(2024, QStringLiteral("B"));
    for (const bool preloaded : {false, true}) {
        bobuchungskalender kal;
        kal.okj = &kj;
        kal.initbuchungskalender();
        const qsizetype before = prompter.messages().size();
        {
            // The cut lasts only for this block. The save further down runs with a working
            // database, so its refusal must come from the calendar remembering the failed read.
            test::StatementsCut cut(session, "hj1");
            if (preloaded) {
                EXPECT_FALSE(kal.readbuchungskalendercursor(2024));
            }
            EXPECT_FALSE(kal.readbuchungskalender(2024, 7)) << preloaded;
            // Makes sure that a statement was really cut; otherwise the false result could have
            // another cause.
            EXPECT_EQ(cut.met() > 0, true) << preloaded;
        }
        // One message per round, even when both the preload and the read of the single child
        // return false.
        EXPECT_EQ(prompter.messages().size() - before, 1) << preloaded;
        // A change is needed here because a calendar with only dots and no row counts as saved,
        // which would hide a missing refusal.
        kal.cbuchungskalender[1] = u'A';
        EXPECT_FALSE(kal.savebuchungskalender(2024, 7)) << preloaded;
        EXPECT_EQ(kijasRows(), 1) << preloaded;
        EXPECT_EQ(kijasField(2024, "hj1"), stored) << preloaded;
    }
}

// Closing days that cannot be read leave that build of the year without them, but it is not
// kept: the next use of the year reads them again.
TEST_F(FacilityCalendar, AYearWhoseClosingDaysCannotBeReadIsBuiltAgain)
{
    closing(QDate(2024, 10, 7), QDate(2024, 10, 7), "Z");
    boextkitajahr kj;
    {
        test::StatementsCut cut(session, "storno");
        kj.initkitajahr(2024, QStringLiteral("B"));
        EXPECT_GT(cut.met(), 0);
    }
    // Same year and mode as before, so this builds anew only because the failed build was not
    // kept. 7 October 2024 is a Monday, which is why exactly one closing day is counted.
    kj.initkitajahr(2024, QStringLiteral("B"));
    EXPECT_TRUE(kj.isschliesstag(QDate(2024, 10, 7)));
    EXPECT_EQ(kj.nschliesstage, 1);
}

TEST_F(Calendar, ActiveBookingKindOfADay)
{
    boextkitajahr kj;
    kj.initkitajahr(2024, QStringLiteral("B"));
    bobuchungskalender kal;
    kal.okj = &kj;
    kal.initbuchungskalender();
    QStringList asked;
    // Records each booking kind that the calendar asks about and refuses only "G". The list shows
    // at the end when the check was needed.
    kal.bookingValid = [&](const QString &art, const QDate &) {
        asked << art;
        return art != u"G";
    };
    const int mon = 2, tue = 3, sat = 7, holiday = 33;
    // In the standard string "0" marks a day with a standard booking. Tuesday gets "K" instead, so
    // it has none, and a choice like "A" is refused there.
    kal.cbuchungskalenderstd.fill(u'0');
    kal.cbuchungskalenderstd[tue - 1] = u'K';
    EXPECT_EQ(kal.getactivebuchungsart(mon), QStringLiteral("0"));
    kal.setactivebuchungsart(mon, QStringLiteral("A"), true);
    EXPECT_EQ(kal.getactivebuchungsart(mon), QStringLiteral("A"));
    // The last argument allows toggling: with false, setting the stored kind again leaves it in
    // place, while the next call with true clears it to a dot.
    kal.setactivebuchungsart(mon, QStringLiteral("A"), false);
    EXPECT_EQ(kal.cbuchungskalender.at(mon - 1), u'A');
    kal.setactivebuchungsart(mon, QStringLiteral("A"), true);
    EXPECT_EQ(kal.cbuchungskalender.at(mon - 1), u'.');
    kal.setactivebuchungsart(mon, QStringLiteral("G"), true); // no such booking on that day
    EXPECT_EQ(kal.cbuchungskalender.at(mon - 1), u'.');
    kal.setactivebuchungsart(tue, QStringLiteral("A"), true); // needs a standard booking
    EXPECT_EQ(kal.cbuchungskalender.at(tue - 1), u'.');
    EXPECT_EQ(kal.getactivebuchungsart(tue), QString());
    kal.setactivebuchungsart(tue, QStringLiteral("K"), true);
    EXPECT_EQ(kal.getactivebuchungsart(tue), QStringLiteral("K"));
    kal.cbuchungskalender[sat - 1] = u'A';
    kal.cbuchungskalender[holiday - 1] = u'A';
    // Both days hold a stored "A", but a Saturday and a public holiday are not operating days, so
    // no booking is active.
    EXPECT_EQ(kal.getactivebuchungsart(sat), QString());
    EXPECT_EQ(kal.getactivebuchungsart(holiday), QString());
    // A fixed holiday booking wins over a stored choice, but not without a standard booking.
    kal.cbuchungskalender[mon - 1] = u'B';
    kal.cbuchungskalenderfix[mon - 1] = u'F';
    kal.cbuchungskalenderfix[tue - 1] = u'F';
    EXPECT_EQ(kal.getactivebuchungsart(mon), QStringLiteral("F"));
    EXPECT_EQ(kal.getactivebuchungsart(tue), QStringLiteral("K"));
    kal.setactivebuchungsart(mon, QStringLiteral("0"), true); // fixed days take no choice
    EXPECT_EQ(kal.cbuchungskalender.at(mon - 1), u'B');
    kal.cbuchungskalenderfix[mon - 1] = u'.';
    // Choosing "0" returns to the standard booking by clearing the stored kind to a dot.
    kal.setactivebuchungsart(mon, QStringLiteral("0"), true);
    EXPECT_EQ(kal.cbuchungskalender.at(mon - 1), u'.');
    // The check runs only when a new kind is to be stored. Setting "A" again, clearing it, the
    // refused Tuesday choice and both "0" calls never reach it.
    EXPECT_EQ(asked, QStringList({QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("K")}));

    bokaltermtypes types;
    EXPECT_EQ(types.gettermtypeindex(QStringLiteral("Q")), 1);
    // Colours are packed with red in the lowest byte, then green, then blue. "Q" has no text and
    // gets white, 16777215.
    EXPECT_EQ(types.gettermtypecolor(QStringLiteral("Q")), 255 + 256 * 255 + 65536 * 255);
    EXPECT_EQ(types.gettermtypetext(QStringLiteral("Q")), QString());
    EXPECT_EQ(types.gettermtypeindex(QStringLiteral("§")), 14);
    EXPECT_EQ(types.gettermtypetext(QStringLiteral("W")), QStringLiteral("Umwandlungstag"));
    EXPECT_EQ(types.gettermtypecolor(QStringLiteral("R")), 195 + 256 * 222 + 65536 * 66);
}

TEST_F(Calendar, MonthListsOfSettlementYears)
{
    struct Case
    {
        int year;
        const char *mode;
        int abrMonate, rows, firstMonth, firstYear, firstAbr, lastMonth, lastYear, lastAbr, start;
        const char *caption;
    };
    // Here 2024 with mode K means the calendar year 2025, whereas boextkitajahr builds 2024 for
    // the same pair. The settlement index and start position depend on where the settlement
    // begins: in mode E in May, so September is index 5 and day 124; in mode K with 16 months in
    // September, so January is index 5 and day 123.
    const Case cases[] = {
        {2024, "B", 12, 12, 9, 2024, 1, 8, 2025, 12, 1, "Kitajahr 2024/2025"},
        {2024, "V", 16, 16, 9, 2024, 1, 12, 2025, 16, 1, "verl. Kitajahr 2024/2025"},
        {2024, "E", 16, 12, 9, 2024, 5, 8, 2025, 16, 124, "Kitajahr 2024/2025"},
        {2024, "K", 16, 12, 1, 2025, 5, 12, 2025, 16, 123, "Kalenderjahr 2025"},
        {2024, "K", 12, 12, 1, 2025, 1, 12, 2025, 12, 1, "Kalenderjahr 2025"},
    };
    bokitamonat km;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + std::to_string(c.abrMonate));
        km.setkitamonate(c.year, QString::fromLatin1(c.mode), c.abrMonate);
        EXPECT_EQ(km.nmonate, c.rows);
        EXPECT_EQ(km.getkalendermonat(1), c.firstMonth);
        EXPECT_EQ(km.getkalenderjahr(1), c.firstYear);
        EXPECT_EQ(km.getabridx(1), c.firstAbr);
        EXPECT_EQ(km.getkalendermonat(c.rows), c.lastMonth);
        EXPECT_EQ(km.getkalenderjahr(c.rows), c.lastYear);
        EXPECT_EQ(km.getabridx(c.rows), c.lastAbr);
        EXPECT_EQ(km.getstartposition(), c.start);
        EXPECT_EQ(km.getzeitraumlabel(), QString::fromUtf8(c.caption));
    }
    km.setkitamonate(2024, QStringLiteral("B"), 12);
    EXPECT_EQ(km.getzeitraumlabel(QStringLiteral("Fehlzeiten")), QStringLiteral("Fehlzeiten 2024/2025"));
    EXPECT_EQ(km.getkalendertagedesmonats(6), 28);
    // A row past the end gives 0.
    EXPECT_EQ(km.getkalendermonat(13), 0);
    // Lists the settlement months rather than the displayed ones: all 16 from May 2024 to August
    // 2025, where setkitamonate showed 12. The start position is therefore 1 again.
    km.setabrechnungsmonate(2024, QStringLiteral("E"));
    EXPECT_EQ(km.nmonate, 16);
    EXPECT_EQ(km.getkalendermonat(1), 5);
    EXPECT_EQ(km.getkalenderjahr(1), 2024);
    EXPECT_EQ(km.getkalendermonat(16), 8);
    EXPECT_EQ(km.getkalenderjahr(16), 2025);
    EXPECT_EQ(km.getabridx(16), 16);
    EXPECT_EQ(km.getstartposition(), 1);
    km.setabrechnungsmonate(2024, QStringLiteral("K"));
    EXPECT_EQ(km.getkalendermonat(1), 1);
    EXPECT_EQ(km.getkalenderjahr(1), 2025);
    // With 16 months the list begins in September 2024; without the argument it begins in January
    // 2025.
    km.setabrechnungsmonate(2024, QStringLiteral("K"), 16);
    EXPECT_EQ(km.getkalendermonat(1), 9);
    EXPECT_EQ(km.getkalenderjahr(1), 2024);

    boanalysezeitraum az;
    // Without a mode set, month 1 is September and month 5 is January. In mode K the number is
    // already the calendar month.
    EXPECT_EQ(az.getkalendermonat(5), 1);
    EXPECT_EQ(az.getkalendermonat(1), 9);
    EXPECT_TRUE(prompter.messages().isEmpty());
    // An invalid month gives 0 and also a message to the user, so the message list has to be empty
    // before this call.
    EXPECT_EQ(az.getkalendermonat(13), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Ungültiger Analysemonat übergeben!")});
    az.cmode = QStringLiteral("K");
    EXPECT_EQ(az.getkalendermonat(5), 5);
}

namespace {

TEST(KitayearInstall, FactoryMakesTheYearDataByClassNameAndDataId)
{
    // The class must be registered before the factory can make it. The names cover the class name
    // in two spellings of case and the short data id, and a null result fails as well, because
    // dynamic_cast of a null pointer gives null.
    installKitayear();
    for (const char *name : {"boKijas", "BOKIJAS", "kj"}) {
        const std::unique_ptr<xbo> bo = boFactory().create(QString::fromLatin1(name));
        EXPECT_NE(dynamic_cast<boKijas *>(bo.get()), nullptr) << name;
    }
}

} // namespace
