/*
 * Writes one fixed facility into a client's tables and offers it as a fixture whose clock stands
 * at 20 March 2026. StatSeed sends inserts through a writer and updates through a function that
 * completes table names, so the same rows can go to either store. The client record is separate
 * from build(): its row must exist before clientRecord(), which only updates it. Ids follow from
 * the child's number or from counters in the seed, so a test can add children and staff after
 * build(). The counts, messages and golden file of the tests rest on these rows, and a change here
 * can change all of them.
 */
#pragma once

// A facility for the yearly statistics on the reference date 1 March 2026: 30 children in
// three groups and without one (the cases of the checks: sexes, lunch and migration marks,
// guardians' origin, family language, the aid flags, weekend and split care, school
// children and their classes, school entry deferred, exits on the last day of March and the
// day before, hours entered by hand, aged 14, a booking that ended, no group, admitted
// later, left before), 8 staff in two working areas with merged, split and dropped
// employments and their group leaderships, closing days across the reporting year and the
// client record with the statistics settings.
#include "data/catalogue.h"
#include "data/session.h"
#include "funding/tests/fundingfixture.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDir>

namespace kita::test {

// The facility's rows, written into the client tables of a connection (the client record
// is the caller's): by default the client's SQLite tables; a store of its own gives the
// writer of its rows and the names of its tables.
class StatSeed
{
public:
    using TableName = std::function<QString(const QString &)>;
    // An empty function counts as not given: without a writer the rows go through sqliteWriter,
    // and without a table function kind becomes main.kind. A caller with a store of its own passes
    // both, because inserts use the one and updates the other, and the two have to reach the same
    // tables.
    explicit StatSeed(Connection &c, RowWriter writer = {}, TableName table = {})
        : m_c(c), m_write(writer ? std::move(writer) : sqliteWriter(c)),
          m_table(table ? std::move(table) : [](const QString &t) { return QStringLiteral("main.") + t; })
    {
    }

    void build()
    {
        groups();
        children();
        staff();
        closingDays();
    }

    // The facility's statistics settings in the client record of a client (table as named).
    void clientRecord(const QString &table, qint64 mannr = 1)
    {
        // An UPDATE that finds no row is no error in SQL, so a record missing for this mannr would
        // go unnoticed here. The numbers are stored without leading zeros: the assistant shows
        // 4711 as 004711 and 9185111 as 09185111.
        sql((QStringLiteral(
                 "UPDATE %1 SET trname = 'Gemeinde Sonnental', trstrasse = 'Rathausplatz 1', trplz = "
                 "'85000', trort = 'Sonnental', name = 'Kita Regenbogen', name2 = 'Haus am Bach', strasse "
                 "= 'Gartenweg 3', plz = '85001', ort = 'Sonnental', ansprechp = 'Frau Lind', telefon = "
                 "'0815 4711', email = 'kita@sonnental.de', plallg = 50, plregel = 25, plinteg = 0, "
                 "plschueler = 0, pludrei = 0, steinrnr = 4711, stregio = 9185111, sttrart = '2', "
                 "strechtsf = '1', stzeitvon = '07:00', stzeitbis = '16:30', stmigeschl = 0, stbetrang "
                 "= 0, steltini = 0, stogrustr = 0 WHERE mannr = ?")
                 .arg(table))
                .toUtf8()
                .constData(),
            {mannr});
    }

    void sql(const char *text, const Params &p = {})
    {
        // The assertion leaves this function only. The failure is recorded with the statement and
        // the database's error, but the calling helper goes on with its next step.
        ASSERT_TRUE(m_c.exec(QString::fromUtf8(text), p)) << text << ": " << m_c.lastError().toStdString();
    }

    // A child of the group 10 born in May 2021, admitted in September 2023 and booked
    // 07:00-14:00 on the weekdays, unless given otherwise (an empty date: that default).
    struct Child
    {
        // An invalid date selects the default, so {} can skip a place in the middle of the list.
        // The exit date has no default: left invalid, it means that the child has not left. The
        // constructor is not explicit, which lets child() take a braced list such as {24, "w", {},
        // QDate(2026, 4, 1)}.
        Child(int n, const char *s = "w", const QDate &g = QDate(), const QDate &a = QDate(),
              const QDate &x = QDate(), int gr = 10, const char *f = "07:00", const char *t = "14:00")
            : nr(n), sex(s), geb(g.isValid() ? g : QDate(2021, 5, 10)),
              aufn(a.isValid() ? a : QDate(2023, 9, 1)), austr(x), group(gr), from(f), to(t)
        {
        }
        int nr;
        const char *sex;
        QDate geb, aufn, austr;
        int group; // 0: no home group
        const char *from, *to;
    };

    // Writes the child, one booking from its admission without an end and, for a group other than
    // 0, the membership in that group. The keys follow from the number: Kind07 has kindnr 7,
    // booking 70 and membership 7, so a number can be used once. The pairs in kind and booking are
    // added to the fixed columns and must not name one of those again. An exit date goes into the
    // child's row alone; its booking and membership stay open.
    void child(const Child &c, const QList<std::pair<const char *, Value>> &kind = {},
               const QList<std::pair<const char *, Value>> &booking = {}, const QString &zeiten = QString())
    {
        const QString name = QStringLiteral("Kind%1").arg(c.nr, 2, 10, QChar(u'0'));
        QStringList cols{QStringLiteral("kindnr"),    QStringLiteral("kindid"),   QStringLiteral("name"),
                         QStringLiteral("vorname"),   QStringLiteral("fname"),    QStringLiteral("gebdatum"),
                         QStringLiteral("aufndat"),   QStringLiteral("austrdat"), QStringLiteral("status"),
                         QStringLiteral("geschlecht")};
        Params vals{qint64(c.nr), qint64(c.nr), name,    QStringLiteral("A"), name + QStringLiteral(" A"),
                    c.geb,        c.aufn,       c.austr, QStringLiteral("+"), QString::fromLatin1(c.sex)};
        for (const auto &[f, v] : kind) {
            cols << QString::fromLatin1(f);
            vals << v;
        }
        ASSERT_TRUE(write(QStringLiteral("kind"), cols, vals));
        QStringList bcols{QStringLiteral("idnr"),   QStringLiteral("kindnr"), QStringLiteral("art"),
                          QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten")};
        // Ten times the number leaves the ids after it free for more bookings of the same child:
        // Kind19 has 190 here and 191 for its second one. A zeiten text that is passed in replaces
        // the week built from the child's two times.
        Params bvals{qint64(c.nr * 10),
                     qint64(c.nr),
                     QStringLiteral("0"),
                     c.aufn,
                     QDate(),
                     zeiten.isEmpty() ? fundingWeek(c.from, c.to) : zeiten};
        for (const auto &[f, v] : booking) {
            bcols << QString::fromLatin1(f);
            bvals << v;
        }
        ASSERT_TRUE(write(QStringLiteral("belegung"), bcols, bvals));
        if (c.group) {
            ASSERT_TRUE(
                write(QStringLiteral("gruki"),
                      {QStringLiteral("gknr"), QStringLiteral("kindnr"), QStringLiteral("grunr"),
                       QStringLiteral("gkvon"), QStringLiteral("gkbis"), QStringLiteral("typ")},
                      {qint64(c.nr), qint64(c.nr), qint64(c.group), c.aufn, QDate(), QStringLiteral("1")}));
        }
    }

    void guardian(int kindnr, const char *herkunft)
    {
        // Guardians and staff share the adressen table, so guardians are moved up by 500: the one
        // of Kind05 gets 505, while the staff use 1 to 9. The number is also the id of the erzber
        // row, so a second call for the same child would repeat both keys.
        const qint64 adrnr = 500 + kindnr;
        ASSERT_TRUE(write(QStringLiteral("adressen"),
                          {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("fname"),
                           QStringLiteral("herkunft")},
                          {adrnr, QStringLiteral("Eltern"), QStringLiteral("Eltern, Anna"),
                           QString::fromLatin1(herkunft)}));
        ASSERT_TRUE(write(QStringLiteral("erzber"),
                          {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("kindnr"),
                           QStringLiteral("erzber")},
                          {adrnr, adrnr, qint64(kindnr), true}));
    }

    void groups()
    {
        // The names hold umlauts and need fromUtf8; fromLatin1 would turn each umlaut into two
        // characters.
        for (const auto &[nr, bez] : {std::pair{10, "Bären"}, std::pair{20, "Igel"}, std::pair{30, "Füchse"}})
            ASSERT_TRUE(write(QStringLiteral("gruppe"),
                              {QStringLiteral("grunr"), QStringLiteral("bez"), QStringLiteral("typ")},
                              {qint64(nr), QString::fromUtf8(bez), QStringLiteral("1")}));
    }

    void children()
    {
        // Where such a pair lands depends on its place in the call: the second argument of child()
        // goes into the child's row, the third into the booking. Lunch, migration and the school
        // class belong to the booking, famsprnd and the aid flags to the child.
        const auto on = [](const char *f) { return std::pair<const char *, Value>{f, Value(true)}; };
        const auto school = [](int klasse, const char *bez = "") {
            return QList<std::pair<const char *, Value>>{{"schulkind", Value(true)},
                                                         {"klasse", Value(qint64(klasse))},
                                                         {"klassebez", Value(QString::fromLatin1(bez))}};
        };
        child({1});
        child({2, "o"});
        child({3, "d"});
        child({4, "m"}, {}, {on("mittagvpfl"), on("migration")});
        child({5, "m"});
        guardian(5, "2");
        child({6});
        guardian(6, "1");
        child({7}, {on("famsprnd")});
        child({8, "m"}, {on("eihkoerpb")});
        child({9}, {on("eihgeistb"), on("eihsgb8")});
        // This flag stands without eihkoerpb or eihgeistb, which is what brings Kind10 its remark
        // in the protocol. Kind08 and Kind09 carry one of those two.
        child({10, "m"}, {on("eihsgb12")});
        // A week is a list of days parted by #, and a day holds two spans as from|to|from|to. With
        // the second span empty a day has 7 hours, so six days give 42 instead of the usual 35.
        child({11, "m", {}, {}, {}, 20}, {}, {},
              QStringList(6, QStringLiteral("07:00|14:00||")).join(u'#')); // Monday to Saturday
        // Both spans are filled: 5 hours before and 3 after the break give 8 a day, and the hour
        // from 12:00 to 13:00 is not booked.
        child({12, "w", {}, {}, {}, 20}, {}, {},
              QStringList(5, QStringLiteral("07:00|12:00|13:00|16:00")).join(u'#'));
        child({13, "m", QDate(2018, 6, 1), {}, {}, 20, "12:00", "17:00"}, {}, school(2));
        child({14, "w", QDate(2019, 8, 1), {}, {}, 20, "12:00", "17:00"}, {}, school(5, "VK 1"));
        // Class 0 draws the remark that no class is given, and the 15 of the next child the remark
        // that the class is not valid.
        child({15, "m", QDate(2018, 6, 1), {}, {}, 20, "12:00", "17:00"}, {}, school(0));
        child({16, "w", QDate(2017, 2, 1), {}, {}, 20, "12:00", "17:00"}, {}, school(15));
        // Born on 1 September 2020, the child is 5 on the reference date, so the mark as a school
        // child is questioned. Kind13, born in June 2018, is already 7.
        child({17, "m", QDate(2020, 9, 1), {}, {}, 20, "12:00", "17:00"}, {}, school(1));
        // The one child that the protocol counts as deferred from school.
        child({18, "w", QDate(2019, 8, 1), {}, {}, 20}, {}, {{"einschul", Value(QStringLiteral("z"))}});
        // Leaving on the last day of March and on the day before, with fewer hours until February.
        for (const auto &[nr, sex, exit] :
             {std::tuple{19, "w", QDate(2026, 3, 31)}, std::tuple{20, "m", QDate(2026, 3, 30)}}) {
            child({nr, sex, {}, {}, exit, 30});
            // This has to run before the second booking is written: the condition names the child
            // alone and would otherwise end both. The first booking then has 5 hours a day until
            // 28 February, the second 7 from 1 March. A run that took the wrong one would report
            // 25 hours a week instead of 35.
            update("belegung", "belbis = ?, zeiten = ? WHERE kindnr = ?",
                   {QDate(2026, 2, 28), fundingWeek("07:00", "12:00"), qint64(nr)});
            ASSERT_TRUE(write(QStringLiteral("belegung"),
                              {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                               QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten")},
                              {qint64(nr * 10 + 1), qint64(nr), QStringLiteral("0"), QDate(2026, 3, 1),
                               QDate(), fundingWeek("07:00", "14:00")}));
        }
        // Turns 14 on the reference date itself, the first day on which a child is no longer
        // reported.
        child({21, "m", QDate(2012, 3, 1), {}, {}, 30});
        child({22, "w", {}, {}, {}, 30});
        // The child stays in the facility and in its group but has no booking on 1 March, so
        // neither hours nor days can be determined and it is not among the valid children.
        update("belegung", "belbis = ? WHERE kindnr = 22", {QDate(2026, 1, 31)});
        child({23, "m", {}, {}, {}, 0});
        // Kind24 comes after the reference date and Kind25 left before it. The run counts neither,
        // which leaves 28 active children of 30.
        child({24, "w", {}, QDate(2026, 4, 1)});
        child({25, "m", {}, {}, QDate(2026, 2, 15)});
        // The 30 hours on 4 days differ from the booked week of 5 times 7 hours, so the file shows
        // which of the two was reported.
        child({26, "w", {}, {}, {}, 30}, {},
              {{"zkmanu", Value(true)},
               {"betrstd", Value(Money::fromWhole(30))},
               {"betrtage", Value(qint64(4))}});
        // With the last four children the valid ones are 11 in group 10, 9 in group 20, 5 in group
        // 30 and 1 without a group, 26 together. Group 30 has 7 members, but Kind21 and Kind22 are
        // not counted.
        child({27, "m", {}, {}, {}, 30});
        child({28, "w", {}, {}, {}, 30});
        child({29});
        child({30, "m", {}, {}, {}, 20});
    }

    // area2hours is a part of hours and not added to them: 30 and 10 mean 20 hours in the first
    // area. Members left out at the end keep their defaults, so a date alone gives 39 hours in
    // area 01.
    struct Job
    {
        QDate von;
        double hours = 39;
        double area2hours = 0;
        const char *area = "01";
        const char *area2 = "";
        const char *qualifik = "E";
        const char *vertragart = "";
    };

    // Spreads a person over three tables joined by adrnr: the address, the staff record and one
    // employment for each job. The employments have no end date, so several jobs of a person run
    // side by side from their begin dates on.
    void person(qint64 adrnr, const char *name, const char *sex, const QDate &geb, const QDate &entry,
                const char *stellung, const char *ausbildung, const QList<Job> &jobs)
    {
        ASSERT_TRUE(
            write(QStringLiteral("adressen"),
                  {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("vorname"),
                   QStringLiteral("fname"), QStringLiteral("mitarb"), QStringLiteral("gebdatum"),
                   QStringLiteral("geschlecht")},
                  {adrnr, QString::fromUtf8(name), QStringLiteral("Eva"),
                   QString::fromUtf8(name) + QStringLiteral(", Eva"), true, geb, QString::fromLatin1(sex)}));
        ASSERT_TRUE(write(QStringLiteral("mitarb"),
                          {QStringLiteral("adrnr"), QStringLiteral("eintrdatum"), QStringLiteral("stellung"),
                           QStringLiteral("ausbildung"), QStringLiteral("mabid"), QStringLiteral("persid")},
                          {adrnr, entry, QString::fromLatin1(stellung), QString::fromLatin1(ausbildung),
                           adrnr, QStringLiteral("P%1").arg(adrnr)}));
        for (const Job &j : jobs)
            ASSERT_TRUE(write(
                QStringLiteral("anstell"),
                {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
                 QStringLiteral("enddat"), QStringLiteral("arbzeit"), QStringLiteral("arbzeitab2"),
                 QStringLiteral("arbbereich"), QStringLiteral("arbbereic2"), QStringLiteral("qualifik"),
                 QStringLiteral("vertragart")},
                {++m_anstell, adrnr, j.von, QDate(), Money::fromDouble(j.hours),
                 Money::fromDouble(j.area2hours), QString::fromLatin1(j.area), QString::fromLatin1(j.area2),
                 QString::fromLatin1(j.qualifik), QString::fromLatin1(j.vertragart)}));
    }

    // The leadership starts on 1 January 2020 whatever the person's entry date and has no end, so
    // it holds on the reference date.
    void leads(qint64 adrnr, int grunr, const char *funktion)
    {
        ASSERT_TRUE(write(
            QStringLiteral("grultg"),
            {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("grunr"),
             QStringLiteral("funktion"), QStringLiteral("glvon"), QStringLiteral("glbis")},
            {++m_grultg, adrnr, qint64(grunr), QString::fromUtf8(funktion), QDate(2020, 1, 1), QDate()}));
    }

    // The eight persons give 7 in the pedagogical and administrative staff and 2 in the domestic
    // and technical staff: Hase counts in the second, Gams in both and the other six in the first.
    void staff()
    {
        const QDate y24(2024, 9, 1), y23(2023, 9, 1), y22(2022, 9, 1), y18(2018, 9, 1);
        person(1, "Amsel", "w", QDate(1980, 4, 5), QDate(2015, 1, 1), "02", "05", {{y22, 39}});
        leads(1, 10, "Leitung");
        // Two employments in group leadership, the position adjusted by the contract kind.
        person(2, "Buche", "w", QDate(1985, 6, 15), y18, "01", "02",
               {{y24, 20, 0, "01", "", "E", "b"}, {y18, 19.5, 0, "01", "", "E", "b"}});
        leads(2, 20, "Leitung");
        // 30 hours, 10 of them in a second area; leads one group and helps in another.
        person(3, "Dachs", "m", QDate(1975, 1, 20), QDate(2010, 3, 1), "01", "03",
               {{y22, 30, 10, "01", "02", "A"}});
        leads(3, 30, "Leitung");
        leads(3, 20, "Ergänzungskraft");
        // A third working area of a further employment is dropped.
        person(4, "Eibe", "w", QDate(1990, 11, 11), y22, "01", "10",
               {{y24, 25, 0, "01", "", "K"}, {y23, 10, 0, "02", "", "K"}, {y22, 5, 0, "04", "", "K"}});
        leads(4, 10, "Ergänzungskraft");
        person(5, "Fink", "m", QDate(1988, 2, 2), QDate(2020, 1, 1), "01", "12",
               {{y22, 20, 0, "03", "", "S"}});
        // A pedagogical and a domestic employment: reported in both kinds of staff.
        person(6, "Gams", "w", QDate(1970, 7, 7), QDate(2012, 5, 1), "01", "30",
               {{y23, 10, 0, "04", "", "K"}, {y22, 15, 0, "", "", "N"}});
        person(7, "Hase", "m", QDate(1968, 8, 8), QDate(2011, 1, 1), "", "", {{y22, 20, 0, "", "", "N"}});
        person(8, "Igel", "w", QDate(2003, 3, 3), y24, "03", "20", {{y24, 30, 0, "02", "", "P"}});
        leads(8, 20, "Praktikantin");
    }

    // The count covers March 2025 to February 2026, where 5 + 5 + 2 + 1 give the 13 days the tests
    // expect. The first and the last entry lie just outside, so a period shifted by a month either
    // way would give another sum.
    void closingDays()
    {
        const auto termin = [&](const QDate &von, const QDate &bis, const char *typ) {
            ASSERT_TRUE(write(QStringLiteral("termin"),
                              {QStringLiteral("termid"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
                               QStringLiteral("enddat"), QStringLiteral("typ"), QStringLiteral("storno")},
                              {++m_termin, qint64(0), von, bis, QString::fromLatin1(typ), false}));
        };
        termin(QDate(2025, 2, 20), QDate(2025, 2, 20), "Z");   // before the reporting year
        termin(QDate(2025, 3, 10), QDate(2025, 3, 14), "Z");   // 5
        termin(QDate(2025, 8, 4), QDate(2025, 8, 8), "Z");     // 5
        termin(QDate(2025, 12, 22), QDate(2025, 12, 24), "Z"); // 2: 24 December does not count
        termin(QDate(2026, 1, 15), QDate(2026, 1, 15), "Y");   // 1, team training
        termin(QDate(2026, 3, 2), QDate(2026, 3, 2), "Z");     // after it
    }

    // The writer gets the bare table name and has to find the full one itself, unlike update(),
    // which asks m_table.
    bool write(const QString &table, const QStringList &cols, const Params &vals)
    {
        return m_write(table, cols, vals);
    }

    // rest holds the assignments and the condition in one text; without a WHERE the change would
    // reach every row of the table.
    void update(const char *table, const char *rest, const Params &p)
    {
        sql((QStringLiteral("UPDATE ") + m_table(QString::fromLatin1(table)) + QStringLiteral(" SET ") +
             QString::fromLatin1(rest))
                .toUtf8()
                .constData(),
            p);
    }

    // Held by reference, so the connection has to outlive the seed.
    Connection &m_c;
    RowWriter m_write;
    TableName m_table;
    // The last ids given out. They are raised before use, so the first is 1, and a person added
    // after build() continues the count instead of repeating an id.
    qint64 m_anstell = 0, m_grultg = 0, m_termin = 0;
};

// The client with the facility and its client record.
class StatFacility : public ClientFixture
{
protected:
    // The day lies after the reference date but before the exits of 30 and 31 March, so those two
    // children are still present when the run is made.
    StatFacility()
        : ClientFixture(ClientSetup()
                            .today(QDate(2026, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2026, 3, 20), QTime(9, 15)));
        // The loop below dereferences the catalogue's entries for sysman and sysuse, so the
        // registration comes first.
        registerUserTables();
        for (const char *t : {"sysman", "sysuse"})
            if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                                   QString::fromLatin1(Session::kSystemSchema)));
            }
        // clientRecord() needs this row. Its number 1 is the default mannr there, and number and
        // id are those of the client named in the constructor.
        seed.sql("INSERT INTO sys.sysman (mannr, id) VALUES (1, 'K01')");
        seed.sql("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Test')");
        seed.clientRecord(QStringLiteral("sys.sysman"));
        seed.build();
    }

    // Forms the path only; StatistikAssistent::SetUp() creates the folder.
    QString outDir() const { return dir.path() + QStringLiteral("/export"); }

    // Bound to the connection while the fixture is constructed; the rows follow in SetUp(). Tests
    // also use it to change rows beneath an open assistant.
    StatSeed seed{db()};
};

} // namespace kita::test
