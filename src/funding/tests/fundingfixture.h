/*
 * Fills a client's database tables with children, bookings and staff for the funding tests, and
 * reads the expected figures they are compared with. Rows go through a RowWriter, so the seed
 * classes know column names and values but not the connection. FacilitySeed builds on StaffSeed
 * and shares its writer, its row counters and its ok flag, which turns false at the first failed
 * write and stays so. A test makes a writer, hands it to a seed, calls build() and, where wanted,
 * joinerAndMover() after it, because the latter continues build()'s numbering. ExpectedTable
 * stands apart from the database and looks up its cells by column name.
 */
#pragma once

#include "data/connection.h"
#include "util/money.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {

// Writes one row: table, column names, values.
using RowWriter = std::function<bool(const QString &table, const QStringList &columns, const Params &values)>;

// A five-day week, Monday to Friday, from one time to another.
inline QString fundingWeek(const char *from, const char *to)
{
    // A day is written as from, to and two empty parts, and the days are joined by '#'. For
    // "07:00" and "12:00" the text starts 07:00|12:00||#07:00|12:00|| and has no '#' at its end.
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QString::fromLatin1(from) + u'|' + QString::fromLatin1(to) + QStringLiteral("||");
    return rows.join(u'#');
}

// Rows written into the client's own SQLite tables.
inline RowWriter sqliteWriter(Connection &c)
{
    // The connection is captured by reference, so it must outlive the writer and any seed holding
    // a copy of it.
    return [&c](const QString &table, const QStringList &columns, const Params &values) {
        QStringList places;
        for (qsizetype i = 0; i < columns.size(); ++i)
            places << QStringLiteral("?");
        // Table and column names go into the statement as text, and only the values are bound. The
        // values must therefore come in the order of the columns, one for each "?".
        const bool ok = c.exec(QStringLiteral("INSERT INTO main.") + table + QStringLiteral(" (") +
                                   columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                   places.join(QStringLiteral(", ")) + u')',
                               values);
        // A failed insert is recorded but does not end the test. ASSERT_TRUE could not be used
        // here, as it needs a function returning void.
        EXPECT_TRUE(ok) << table.toStdString() << ": " << c.lastError().toStdString();
        return ok;
    };
}

// Staff rows in a client's tables.
class StaffSeed
{
public:
    explicit StaffSeed(RowWriter w) : write(std::move(w)) {}

    // Writes the address row and the staff row under the same adrnr, the number that employ() and
    // absent() take afterwards. A null leave date stands for someone who has not left.
    void person(qint64 adrnr, const QString &name, const QDate &entry = QDate(2015, 1, 1),
                const QDate &leave = QDate())
    {
        // The &= operator does not short-circuit, so the write still runs when ok is already
        // false, and later failures are reported too.
        ok &= write(QStringLiteral("adressen"),
                    {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("vorname"),
                     QStringLiteral("fname"), QStringLiteral("mitarb")},
                    {adrnr, name, QStringLiteral("Eva"), name + QStringLiteral(", Eva"), true});
        ok &= write(QStringLiteral("mitarb"),
                    {QStringLiteral("adrnr"), QStringLiteral("eintrdatum"), QStringLiteral("austrdat"),
                     QStringLiteral("mabid"), QStringLiteral("persid")},
                    {adrnr, entry, leave, adrnr, QStringLiteral("P%1").arg(adrnr)});
    }
    // The defaults describe a plain employment of 39 hours without bonus, so a test sets just the
    // fields it is about.
    struct Employment
    {
        QDate von, bis;
        double hours = 39;
        QString qualifik = QStringLiteral("A");
        QString beginnmode, endmode;
        double creditable = 0;
        bool bonus = false;
        bool ersatz = false;
        qint64 mbnr1 = 0, mbnr2 = 0;
        double mbstd2 = 0;
    };
    // Covers the fields that vary most. Anything else, such as bonus or mbnr1, keeps its default
    // and is set on the returned value before employ().
    static Employment job(const QDate &von, const QDate &bis, double hours, const char *qualifik,
                          const char *beginnmode = "", const char *endmode = "", double creditable = 0)
    {
        Employment e;
        e.von = von;
        e.bis = bis;
        e.hours = hours;
        e.qualifik = QString::fromLatin1(qualifik);
        e.beginnmode = QString::fromLatin1(beginnmode);
        e.endmode = QString::fromLatin1(endmode);
        e.creditable = creditable;
        return e;
    }
    // The row number comes from a counter raised before use, so the first employment gets 1 and
    // the numbers follow the order of the calls. The hours pass through Money rather than being
    // bound as doubles.
    void employ(qint64 adrnr, const Employment &e)
    {
        ok &= write(QStringLiteral("anstell"),
                    {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
                     QStringLiteral("enddat"), QStringLiteral("arbzeit"), QStringLiteral("arbzeitb"),
                     QStringLiteral("qualifik"), QStringLiteral("beginnmode"), QStringLiteral("endmode"),
                     QStringLiteral("persbonus"), QStringLiteral("ersatzkr"), QStringLiteral("mbnr1"),
                     QStringLiteral("mbnr2"), QStringLiteral("mbstd2"), QStringLiteral("zeiten")},
                    {++lastAnstell, adrnr, e.von, e.bis, Money::fromDouble(e.hours),
                     Money::fromDouble(e.creditable), e.qualifik, e.beginnmode, e.endmode, e.bonus, e.ersatz,
                     e.mbnr1, e.mbnr2, Money::fromDouble(e.mbstd2), QString()});
    }
    // Writes a whole-day absence of type "K" with the fehlzeit flag set. Its numbers come from a
    // counter of their own, apart from the employments.
    void absent(qint64 adrnr, const QDate &von, const QDate &bis, bool storno = false)
    {
        ok &= write(QStringLiteral("termin"),
                    {QStringLiteral("termid"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
                     QStringLiteral("enddat"), QStringLiteral("typ"), QStringLiteral("fehlzeit"),
                     QStringLiteral("storno"), QStringLiteral("ganztag")},
                    {++lastTermin, adrnr, von, bis, QStringLiteral("K"), true, storno, true});
    }

    RowWriter write;
    bool ok = true;
    // The counters belong to the seed object: a second seed on the same tables would start at 1
    // again.
    qint64 lastAnstell = 0, lastTermin = 0;
};

// The facility of the funding figures: 60 children of the Didi year 2024/25 in three
// municipalities (20 each booked 07:00-12:00, 07:00-13:00 and 07:00-14:00, all four
// years old), and 8 staff members: a newer employment with other hours, creditable
// hours, an interruption, a long absence, an end under end mode 2, a begin under begin
// mode 1 beside an additional-staff employment, and a bonus staff member.
// joinerAndMover() adds a child joining in January and one changing municipality.
class FacilitySeed : public StaffSeed
{
public:
    using StaffSeed::StaffSeed;

    void build()
    {
        const QString seats[] = {QStringLiteral("Mitte"), QStringLiteral("Nord"), QStringLiteral("Au")};
        // The loop number is the gemnr that bookings refer to. It also ends the key, giving 09181
        // for Mitte, 09182 for Nord and 09183 for Au, and sitzgem is set for Nord alone.
        for (int g = 1; g <= 3; ++g)
            ok &= write(QStringLiteral("gemeinde"),
                        {QStringLiteral("gemnr"), QStringLiteral("bez"), QStringLiteral("name"),
                         QStringLiteral("name2"), QStringLiteral("strasse"), QStringLiteral("plz"),
                         QStringLiteral("wohnort"), QStringLiteral("gemkz"), QStringLiteral("sitzgem")},
                        {qint64(g), seats[g - 1], QStringLiteral("Gemeinde ") + seats[g - 1], QString(),
                         QStringLiteral("Rathausplatz 1"), QStringLiteral("8500%1").arg(g), seats[g - 1],
                         QStringLiteral("0918%1").arg(g), g == 2});
        const char *times[][2] = {{"07:00", "12:00"}, {"07:00", "13:00"}, {"07:00", "14:00"}};
        // Runs on across the municipalities: 1 to 20 are Mitte, 21 to 40 Nord and 41 to 60 Au.
        // With one booking per child it serves as the booking number as well.
        qint64 nr = 0;
        for (int g = 1; g <= 3; ++g)
            for (int i = 0; i < 20; ++i) {
                ++nr;
                child(nr, QDate(2024, 9, 1));
                booking(nr, nr, QDate(2024, 9, 1), QDate(), times[g - 1][0], times[g - 1][1], g);
            }
        staff();
    }

    // Two more children: Kind61 of Au joins on 1 January 2025 (booked 07:00-12:00),
    // Kind62 (07:00-13:00) moves from Mitte to Nord on 1 March 2025.
    void joinerAndMover()
    {
        child(61, QDate(2025, 1, 1));
        booking(61, 61, QDate(2025, 1, 1), QDate(), "07:00", "12:00", 3);
        child(62, QDate(2024, 9, 1));
        // The first booking ends the day before the next begins, so the move leaves neither a gap
        // nor an overlap. From here booking numbers run ahead of child numbers, as child 62 takes
        // 62 and 63.
        booking(62, 62, QDate(2024, 9, 1), QDate(2025, 2, 28), "07:00", "13:00", 1);
        booking(63, 62, QDate(2025, 3, 1), QDate(), "07:00", "13:00", 2);
    }

private:
    void child(qint64 nr, const QDate &aufndat)
    {
        // Pads the number to two digits: 5 gives Kind05, 61 gives Kind61.
        const QString name = QStringLiteral("Kind%1").arg(nr, 2, 10, QChar(u'0'));
        ok &= write(QStringLiteral("kind"),
                    {QStringLiteral("kindnr"), QStringLiteral("kindid"), QStringLiteral("name"),
                     QStringLiteral("vorname"), QStringLiteral("fname"), QStringLiteral("gebdatum"),
                     QStringLiteral("aufndat"), QStringLiteral("austrdat"), QStringLiteral("status"),
                     QStringLiteral("ebe2020"), QStringLiteral("altid")},
                    {nr, nr, name, QStringLiteral("Kind"), name.toUpper(), QDate(2020, 3, 1), aufndat,
                     QDate(), QStringLiteral("+"), QString(), QString()});
    }
    void booking(qint64 idnr, qint64 kindnr, const QDate &von, const QDate &bis, const char *from,
                 const char *to, qint64 gemnr)
    {
        ok &= write(QStringLiteral("belegung"),
                    {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                     QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                     QStringLiteral("gemnr")},
                    {idnr, kindnr, QStringLiteral("0"), von, bis, fundingWeek(from, to), gemnr});
    }
    void staff()
    {
        // A default-constructed QDate is null and is passed as the end of employments that go on.
        const QDate open;
        person(1, QStringLiteral("Amsel"));
        employ(1, job(QDate(2020, 9, 1), open, 39, "A"));
        person(2, QStringLiteral("Buche"));
        // This employment stays open when the next one starts, so from 1 February 2025 both rows
        // (39 and 30 hours) cover the same days.
        employ(2, job(QDate(2023, 9, 1), open, 39, "E"));
        employ(2, job(QDate(2025, 2, 1), open, 30, "E"));
        person(3, QStringLiteral("Dachs"));
        employ(3, job(QDate(2021, 9, 1), open, 39, "S", "", "", 35));
        person(4, QStringLiteral("Eibe"));
        // Three periods that follow each other without a gap. Only the qualification changes, from
        // "K" to "1" for January and February 2025 and back.
        employ(4, job(QDate(2020, 9, 1), QDate(2024, 12, 31), 39, "K"));
        employ(4, job(QDate(2025, 1, 1), QDate(2025, 2, 28), 39, "1"));
        employ(4, job(QDate(2025, 3, 1), open, 39, "K"));
        person(5, QStringLiteral("Fink"));
        employ(5, job(QDate(2022, 9, 1), open, 20, "G"));
        absent(5, QDate(2024, 10, 1), QDate(2025, 1, 31));
        person(6, QStringLiteral("Gams"));
        // Starts in the middle of a month. It is written before the "Z" employment that begins
        // earlier, so row numbers 9 and 10 run against the order of the dates.
        employ(6, job(QDate(2024, 10, 15), open, 30, "P", "1"));
        employ(6, job(QDate(2024, 9, 1), open, 10, "Z"));
        person(7, QStringLiteral("Hase"));
        employ(7, job(QDate(2019, 9, 1), QDate(2025, 3, 31), 39, "B", "", "2"));
        person(8, QStringLiteral("Igel"));
        StaffSeed::Employment bonus = job(QDate(2024, 9, 1), open, 10, "N");
        bonus.bonus = true;
        employ(8, bonus);
    }
};

// The hand-written table of the facility: one row per month of the Didi year, cells by
// the names of the header line (";"-separated, "#" comments).
struct ExpectedTable
{
    QStringList header;
    QList<QStringList> rows;

    // The first line that is neither empty nor a comment becomes the header, and later ones become
    // rows. If the file cannot be opened, the failure is recorded and an empty table comes back.
    static ExpectedTable load(const QString &file)
    {
        ExpectedTable t;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList cells = line.split(u';');
            if (t.header.isEmpty())
                t.header = cells;
            else
                t.rows << cells;
        }
        return t;
    }
    // Text that is no number gives 0.0, and so does a decimal comma. An unknown column also gives
    // 0.0 but is recorded as a failure. The row must exist and reach as far as the column.
    double number(int row, const QString &column) const
    {
        const int c = int(header.indexOf(column));
        EXPECT_GE(c, 0) << column.toStdString();
        return c >= 0 ? rows.at(row).at(c).toDouble() : 0.0;
    }
    // An unknown column gives a null string without a failure, unlike number().
    QString text(int row, const QString &column) const
    {
        const int c = int(header.indexOf(column));
        return c >= 0 ? rows.at(row).at(c).trimmed() : QString();
    }
};

} // namespace kita::test
