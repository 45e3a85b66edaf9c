// The contract's booking record over the booking engine: which booking counts on the
// reference date, its times, hours and category, the weighting marks, and the booking
// block built from it.

#include "contracts/printsettings.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/tests/facilityfixture.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the booking record against a facility database to which each test adds its own children and
// bookings. The helper read puts the child and dates into run, lets setbuchung choose the booking
// and getbuchung fill the global record bb, which the helper bb then reads as text. Holiday
// bookings end up in the same record, as part of the booking block or as a block of their own
// depending on the year. The holiday year and the school-holiday boxes are also tested directly
// through setferienbuchung, which needs only the child and the date in run.
class BookingData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FacilityDb sets itself up in its constructor, which can report a failure only through
        // this flag.
        ASSERT_TRUE(f.ok);
        data.bovdr = &run;
    }
    // The records live in globals() and would otherwise be seen by the next test. The meal record
    // es is not in this list; the test that makes it releases it.
    void TearDown() override
    {
        for (const char *o : {"bb", "tb"})
            globals().releaseObject(QString::fromLatin1(o));
    }
    // Leaves all print settings unanswered, so the defaults apply. One test below copies this
    // set-up and overrides a single setting.
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    // The fields of run must be set before setbuchung, which takes only a key; key 0 means the
    // choice by date. Finding no booking is a valid outcome and gives false, while a failed read
    // also fails the test. EXPECT is used because an ASSERT cannot stand in a function that
    // returns a value.
    bool read(qint64 kind, const QDate &stichtag, const QDate &geb, const QDate &aufn = QDate(),
              qint64 key = 0)
    {
        run.nkindnr = kind;
        run.dstichtag = stichtag;
        run.daufnahmedatum = aufn;
        EXPECT_NE(data.setbuchung(key), ReadOutcome::Failed);
        return data.getbuchung(geb) == ReadOutcome::Rows;
    }
    // Fields of type 'N' get two decimals, so seven hours read as 7.00, and dates come in ISO
    // form. The number of days is compared as a plain 5, so it does not pass through the 'N'
    // branch. The record must exist, as the pointer is not checked.
    static QString bb(const char *field)
    {
        const Value v = globals().object(QStringLiteral("bb"))->value(QString::fromLatin1(field));
        if (v.isDate())
            return v.toDate().toString(Qt::ISODate);
        if (v.type() == 'N')
            return QString::number(v.toDouble(), 'f', 2);
        return v.toString();
    }
    FacilityDb f;
    // Stands before data, which points to it, so that data is destroyed first.
    bovertragsdruck run{plain()};
    bovertragsbuchungsdaten data;
};

TEST_F(BookingData, TimesHoursAndWeekdays)
{
    const QDate geb(2020, 1, 1);
    const qint64 k = f.addKind(QStringLiteral("Anna"), geb, QDate(2024, 9, 1));
    BookingRow b;
    b.von = QDate(2024, 9, 1);
    // Days are separated by # and hold two spans of start and end. 07:30 to 12:30 is 5 hours and
    // 13:00 to 15:00 is 2, so a day has 7, the week has 25 and 10 in the two spans, and the total
    // is 35.
    b.zeiten = QStringLiteral("07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00#"
                              "07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00");
    f.addBuchung(k, b);
    ASSERT_TRUE(read(k, QDate(2024, 10, 1), geb));
    struct Case
    {
        // The two RTF codes are the box marks: \'fe is ticked and \'a8 is empty. The child is four
        // at the start, so rk is ticked and uk is not.
        const char *field, *value;
    } cases[] = {{"mov1", "07:30"}, {"mob2", "15:00"}, {"mog", "7.00"},
                 {"ws1", "25.00"},  {"ws2", "10.00"},  {"hges", "35.00"},
                 {"havg", "7.00"},  {"butage", "5"},   {"buwochentage", "Montag bis Freitag"},
                 {"rk", "\\'fe"},   {"uk", "\\'a8"},   {"belvon", "2024-09-01"}};
    for (const auto &c : cases)
        EXPECT_EQ(bb(c.field), QString::fromUtf8(c.value)) << c.field;
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("Buchung ab {\\b 01.09.2024}")));
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("\\cellx9550")));
}

TEST_F(BookingData, SomeWeekdaysAndHoursWithoutTimes)
{
    const QDate geb(2020, 1, 1);
    const qint64 a = f.addKind(QStringLiteral("Ben"), geb, QDate(2024, 9, 1));
    BookingRow b;
    b.von = QDate(2024, 9, 1);
    // Tuesday and Thursday have only empty spans. With gaps the days are listed one by one with
    // "und" before the last, while an unbroken week prints as a range.
    b.zeiten = QStringLiteral("08:00|12:00||#|||#08:00|12:00||#|||#08:00|12:00||");
    f.addBuchung(a, b);
    ASSERT_TRUE(read(a, QDate(2024, 10, 1), geb));
    EXPECT_EQ(bb("buwochentage"), QStringLiteral("Montag, Mittwoch und Freitag"));

    const qint64 c = f.addKind(QStringLiteral("Cem"), geb, QDate(2024, 9, 1));
    BookingRow stored;
    stored.von = QDate(2024, 9, 1);
    // Without times there is nothing to add up, so the weekly hours come from the stored betrstd.
    stored.betrstd = 20;
    stored.buzeitkat = 5;
    f.addBuchung(c, stored);
    ASSERT_TRUE(read(c, QDate(2024, 10, 1), geb));
    EXPECT_EQ(bb("hges"), QStringLiteral("20.00"));
}

TEST_F(BookingData, UnderThreeByTheEndOfTheFirstMonth)
{
    // The third birthday is 2024-10-20. With a start on 2024-09-01 the child is still two on
    // 2024-09-30, so uk is ticked even though schulkind is set. With a start on 2024-10-01 the
    // child is two on that day but three by 2024-10-31, so uk is out and schulkind decides between
    // sk and rk.
    const QDate geb(2021, 10, 20);
    struct Case
    {
        QDate von;
        bool schulkind;
        const char *ticked;
    } cases[] = {
        {QDate(2024, 9, 1), true, "uk"}, {QDate(2024, 10, 1), true, "sk"}, {QDate(2024, 10, 1), false, "rk"}};
    for (const auto &c : cases) {
        const qint64 k = f.addKind(QStringLiteral("Kind"), geb, c.von);
        BookingRow b;
        b.von = c.von;
        b.schulkind = c.schulkind;
        b.zeiten = QStringLiteral("08:00|12:00||");
        f.addBuchung(k, b);
        // On this reference date the child is already three in all cases. The first one still
        // ticks uk, so the age is taken from the month the booking starts in and not from the
        // reference date.
        ASSERT_TRUE(read(k, QDate(2024, 11, 1), geb));
        // Checks the three boxes together, so a second tick next to the right one would fail too.
        for (const char *m : {"uk", "sk", "rk"})
            EXPECT_EQ(bb(m), QLatin1String(m) == QLatin1String(c.ticked) ? QStringLiteral("\\'fe")
                                                                         : QStringLiteral("\\'a8"))
                << c.von.toString(Qt::ISODate).toStdString() << " " << m;
    }
}

TEST_F(BookingData, AdmissionAfterTheBookingsStart)
{
    const QDate geb(2020, 1, 1);
    const qint64 k = f.addKind(QStringLiteral("Dora"), geb, QDate(2024, 9, 15));
    BookingRow b;
    b.von = QDate(2024, 8, 1);
    b.zeiten = QStringLiteral("08:00|12:00||");
    const qint64 id = f.addBuchung(k, b);
    ASSERT_TRUE(read(k, QDate(2024, 10, 1), geb, QDate(2024, 9, 15)));
    // The booking starts on 2024-08-01 but the child is admitted on 2024-09-15; the record shows
    // the later of the two.
    EXPECT_EQ(bb("belvon"), QStringLiteral("2024-09-15"));
    // A booking key that starts later moves the reference date to its start.
    BookingRow later;
    later.von = QDate(2025, 2, 1);
    later.zeiten = QStringLiteral("08:00|14:00||");
    const qint64 laterId = f.addBuchung(k, later);
    run.dstichtag = QDate(2024, 10, 1);
    run.nkindnr = k;
    EXPECT_NE(data.setbuchung(laterId), ReadOutcome::Failed);
    EXPECT_EQ(run.dstichtag, QDate(2025, 2, 1));
    Q_UNUSED(id);
}

TEST_F(BookingData, AShortTermBookingKeepsItsOwnCategory)
{
    const QDate geb(2020, 1, 1);
    const qint64 k = f.addKind(QStringLiteral("Emil"), geb, QDate(2025, 1, 7));
    BookingRow b;
    b.art = QStringLiteral("K");
    b.von = QDate(2025, 1, 7);
    b.bis = QDate(2025, 2, 28);
    // The category printed below is that of the stored buzeitkat 3, and butage 12 becomes the
    // extent in days. The art "K" changes the heading to Kurzzeitbuchung.
    b.buzeitkat = 3;
    b.butage = 12;
    b.zeiten = QStringLiteral("08:00|12:00||");
    f.addBuchung(k, b);
    ASSERT_TRUE(read(k, QDate(2025, 1, 20), geb));
    EXPECT_EQ(bb("hkatl"), QStringLiteral(">3 bis 4"));
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("Kurzzeitbuchung ab {\\b 07.01.2025}")));
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("(Buchungsumfang: 12 Betriebstage)")));
}

TEST_F(BookingData, TheBookingsClientAreaOrTheClientsFacilityKind)
{
    ASSERT_TRUE(
        f.db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, kname CHAR(20), "
                                   "einrichtng CHAR(60), einrart CHAR(1), parentnr INTEGER)")));
    // Client 7 has a name and a kind of its own. Client 8 has neither einrichtng nor einrart, so
    // its kname has to serve as the name and the kind comes from client 1.
    ASSERT_TRUE(
        f.db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, kname, einrichtng, einrart, parentnr) "
                                   "VALUES (1, 'K01', 'Kita Eins', 'G', 0), "
                                   "(7, 'KR', 'Krippe Sonnenschein', 'K', 1), (8, 'Hort Nord', '', '', 1)")));
    struct Case
    {
        // No area results from 0, from the client's own number 1 and from 9, which has no row;
        // bereichart then falls back to the name of the facility kind. Where there is an area,
        // bereichart is its name, even for 8, whose kind is the inherited "G".
        qint64 mbnr;
        const char *bereich, *artid, *einrart, *art;
    } cases[] = {{0, "", "G", "Kindergarten", "Kindergarten"},
                 {1, "", "G", "Kindergarten", "Kindergarten"},
                 {7, "Krippe Sonnenschein", "K", "Kinderkrippe", "Krippe Sonnenschein"},
                 {8, "Hort Nord", "G", "Kindergarten", "Hort Nord"},
                 {9, "", "G", "Kindergarten", "Kindergarten"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mbnr);
        // A new child for each case, so the bookings of earlier cases cannot be chosen.
        const qint64 k = f.addKind(QStringLiteral("Ida"), QDate(2020, 1, 1), QDate(2024, 9, 1));
        BookingRow b;
        b.von = QDate(2024, 9, 1);
        b.zeiten = weekOf("08:00", "12:00");
        const qint64 id = f.addBuchung(k, b);
        // The area is written to the stored row afterwards, by the key that addBuchung returned,
        // and must be there before read.
        ASSERT_TRUE(f.db().exec(QStringLiteral("UPDATE main.belegung SET mbnr = ? WHERE idnr = ?"),
                                {Value(c.mbnr), Value(id)}));
        ASSERT_TRUE(read(k, QDate(2024, 10, 1), QDate(2020, 1, 1)));
        EXPECT_EQ(bb("bereich"), QLatin1String(c.bereich));
        EXPECT_EQ(bb("bereichartid"), QLatin1String(c.artid));
        EXPECT_EQ(bb("bereicheinrart"), QLatin1String(c.einrart));
        EXPECT_EQ(bb("bereichart"), QLatin1String(c.art));
    }
}

TEST_F(BookingData, NoBookingLeavesTheDefaults)
{
    const qint64 k = f.addKind(QStringLiteral("Finn"), QDate(2020, 1, 1), QDate(2024, 9, 1));
    // The record is created although no booking was found, so a print still gets defined values:
    // rk ticked and zero hours.
    EXPECT_FALSE(read(k, QDate(2024, 10, 1), QDate(2020, 1, 1)));
    EXPECT_EQ(bb("rk"), QStringLiteral("\\'fe"));
    EXPECT_EQ(bb("hges"), QStringLiteral("0.00"));
    EXPECT_TRUE(
        bovertragsbuchungsdaten::definesbvars().startsWith(QStringLiteral("bbBelVon|dtoc(bb.belvon);")));
    EXPECT_TRUE(
        bovertragsbuchungsdaten::definesbvars().endsWith(QStringLiteral("kbLSEinzung|alltrim(eb.lseinzug)")));
}

TEST_F(BookingData, MealBookingOfTheDate)
{
    const qint64 k = f.addKind(QStringLiteral("Greta"), QDate(2020, 1, 1), QDate(2024, 9, 1));
    ASSERT_TRUE(
        f.db().exec(QStringLiteral("INSERT INTO main.essenart (eanr, bez) VALUES (1, 'Mittagessen')")));
    // Six day flags from Monday to Saturday; 1, 1, 0, 0, 0, 1 gives Montag, Dienstag and Samstag.
    // This list is joined by commas alone, without the "und" used for booking weekdays.
    ASSERT_TRUE(f.db().exec(QStringLiteral("INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esbis, "
                                           "esmo, esdi, esmi, esdo, esfr, essa) "
                                           "VALUES (1, ?, 1, '2024-09-01', '', 1, 1, 0, 0, 0, 1)"),
                            {Value(k)}));
    ASSERT_EQ(data.getessendaten(k, QDate(2024, 10, 1)), ReadOutcome::Rows);
    const DataObject *es = globals().object(QStringLiteral("es"));
    EXPECT_EQ(es->value(QStringLiteral("wochentage")).toString(),
              QStringLiteral("Montag, Dienstag, Samstag"));
    EXPECT_EQ(es->value(QStringLiteral("essenart")).toString(), QStringLiteral("Mittagessen"));
    EXPECT_EQ(es->value(QStringLiteral("esmo")).toString(), QStringLiteral("\\'fe"));
    EXPECT_EQ(es->value(QStringLiteral("esmi")).toString(), QStringLiteral("\\'a8"));
    // The date lies before esvon. The call must also replace the record of the earlier hit, or the
    // old meal booking would still be printed; essennr 0 shows that it did.
    EXPECT_EQ(data.getessendaten(k, QDate(2024, 8, 1)), ReadOutcome::None);
    EXPECT_EQ(globals().object(QStringLiteral("es"))->value(QStringLiteral("essennr")).toInt(), 0);
    globals().releaseObject(QStringLiteral("es"));
}

// A child with a standard booking from the start of its care year and one flat holiday
// booking of category 5 (">5 bis 6").
qint64 holidayChild(FacilityDb &f, const QDate &start, const QDate &fvon, const QDate &fbis, int days)
{
    // Born in 2012, the child is at least five at the starts used below, so the rule for children
    // under three plays no part. The key returned is that of the child, not of a booking.
    const qint64 k = f.addKind(QStringLiteral("Hanna"), QDate(2012, 1, 1), start);
    BookingRow b;
    b.von = start;
    b.zeiten = weekOf("07:00", "12:00");
    f.addBuchung(k, b);
    BookingRow h;
    h.art = QStringLiteral("F");
    h.von = fvon;
    // A null date leaves the holiday booking open-ended, which one case below uses.
    h.bis = fbis;
    h.btmode = QStringLiteral("M");
    h.butage = days;
    h.buzeitkat = 5;
    f.addBuchung(k, h);
    return k;
}

TEST_F(BookingData, BeforeTwoThousandEighteenTheHolidayTableIsPartOfTheBookingBlock)
{
    struct Case
    {
        // The months follow from the days booked: 10 is below the lower limit of 15 and counts for
        // nothing, 20 falls into the printed range of 15 to 29 and gives one month, and 50 gives
        // three.
        int days;
        const char *months;
    } cases[] = {{10, "0 Monate"}, {20, "1 Monat"}, {50, "3 Monate"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        const qint64 k = holidayChild(f, QDate(2017, 9, 1), QDate(2017, 10, 2), QDate(2018, 7, 31), c.days);
        ASSERT_TRUE(read(k, QDate(2017, 10, 10), QDate(2012, 1, 1)));
        const QString block = bb("buchung");
        const QString table = bb("fbtab");
        ASSERT_FALSE(table.isEmpty());
        // The table read from fbtab must reappear unchanged inside the block, followed by a page
        // break.
        EXPECT_TRUE(block.contains(table + QStringLiteral("\\page ")));
        EXPECT_TRUE(table.contains(QStringLiteral("\\cellx1620")));
        EXPECT_TRUE(table.contains(QString::number(c.days) + QStringLiteral(" Tage\\cell")));
        EXPECT_TRUE(table.contains(QStringLiteral("{\\b {\\ul ") + QLatin1String(c.months) +
                                   QStringLiteral("}}\\cell\\row ")));
        EXPECT_TRUE(table.contains(QStringLiteral("15 \\endash  29 Tage entspricht 1 Monat")));
        EXPECT_EQ(bb("fbbeschreibung"),
                  QStringLiteral("Ferienbuchungen mit Zeitkategorie >5 bis 6 Stunden f\u00fcr ") +
                      QString::number(c.days) + QStringLiteral(" Tage gebucht."));
        EXPECT_TRUE(block.contains(QStringLiteral("Anmeldung im Zeitraum der")));
        // For these years the holiday part is printed inside the booking block, so the separate
        // block has to stay empty or it would appear twice.
        EXPECT_TRUE(bb("ferienbuchung").isEmpty());
    }
    // The client group switches the school-holiday boxes off.
    bovertragsbausteine::Setup s = plain();
    // The setting is recognised by its address, not by its name. This works only because the row
    // is passed by reference and printSettingDefs() hands out the same object on each call. A null
    // answer means that the default applies.
    s.groupDrucken = [](const SettingDef &row) {
        return &row == &printSettingDefs().feriengebucht ? QStringLiteral("0") : QString();
    };
    bovertragsdruck off{s};
    data.bovdr = &off;
    // Clears the child in the earlier run, so the result can only come from off.
    run.nkindnr = 0;
    off.nkindnr = holidayChild(f, QDate(2017, 9, 1), QDate(2017, 10, 2), QDate(2018, 7, 31), 20);
    off.dstichtag = QDate(2017, 10, 10);
    // The steps are called one by one because the helper read would write the child and date into
    // run instead of off.
    EXPECT_NE(data.setbuchung(0), ReadOutcome::Failed);
    ASSERT_EQ(data.getbuchung(QDate(2012, 1, 1)), ReadOutcome::Rows);
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("1 Monat")));
    EXPECT_FALSE(bb("buchung").contains(QStringLiteral("Anmeldung im Zeitraum der")));
}

TEST_F(BookingData, FromTwoThousandEighteenTheHolidayBookingsHaveABlockOfTheirOwn)
{
    struct Case
    {
        // The end date decides the wording. With 2025-12-31 the period reads "von ... bis" and the
        // heading names the calendar year 2025; with a null date both turn to the open form with
        // "ab".
        QDate bis;
        const char *period, *heading;
    } cases[] = {{QDate(2025, 12, 31), "von 01.01.2025 bis 31.12.2025", "f\\'fcr das Kalenderjahr 2025"},
                 {QDate(), "ab 01.01.2025", "ab dem Kalenderjahr 2025"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.period);
        const qint64 k = holidayChild(f, QDate(2024, 9, 1), QDate(2025, 1, 1), c.bis, 20);
        ASSERT_TRUE(read(k, QDate(2025, 3, 10), QDate(2012, 1, 1)));
        EXPECT_TRUE(data.lisferienbuchung);
        // The counterpart to the years before 2018: the table field is empty and the holiday
        // bookings are found only in ferienbuchung.
        EXPECT_TRUE(bb("fbtab").isEmpty());
        const QString block = bb("ferienbuchung");
        // Compares from the first character, so nothing may be printed ahead of the heading.
        EXPECT_TRUE(block.startsWith(
            QStringLiteral("\\pard\\nowidctlpar\\sb180\\sa60\\qj\\fs20 Buchung w\\'e4hrend der"
                           "{\\b  Schulferien und sonstiger freier Schultage} oder sonstige "
                           "Kurzzeitbuchungen innerhalb einer Regelbuchung ") +
            QLatin1String(c.heading) + QStringLiteral("\\par ")))
            << block.left(300).toStdString();
        EXPECT_TRUE(
            block.contains(QStringLiteral("{\\b Ferienbuchung ") + QLatin1String(c.period) +
                           QStringLiteral(" - 20 Buchungstage in der Zeitkategorie >5 bis 6 Stunden}\\par ")))
            << block.toStdString();
        EXPECT_TRUE(block.contains(QStringLiteral("Buchungsstunden w\\'f6chentlich")));
        // The total is formed over the holiday bookings of the year; here one booking of 20 days,
        // which again counts as one month.
        EXPECT_TRUE(
            block.contains(QStringLiteral("\\sb0\\sa120{\\b Summe der Buchungstage: {\\ul 20 Tage}}\\par ")));
        EXPECT_TRUE(block.contains(QStringLiteral("{\\ul 1 Monat}")));
        EXPECT_TRUE(block.contains(QStringLiteral("\\pard\\nowidctlpar\\fs18 Bis 14 Tage")));
        EXPECT_TRUE(block.contains(QStringLiteral("Anmeldung im Zeitraum der")));
        // The regular block must not mention the holiday booking, or the contract would list it in
        // both places.
        EXPECT_FALSE(bb("buchung").contains(QStringLiteral("Ferienbuchung")));
    }
    // Without the funding information the months and the category stay out.
    f.ctx.setOption(QStringLiteral("fbbelegfoerderinfo"), false);
    const qint64 k = holidayChild(f, QDate(2024, 9, 1), QDate(2025, 1, 1), QDate(2025, 12, 31), 20);
    ASSERT_TRUE(read(k, QDate(2025, 3, 10), QDate(2012, 1, 1)));
    // The closing brace directly after the end date shows that neither the days nor the category
    // follow. The next check covers the months for the whole block.
    EXPECT_TRUE(
        bb("ferienbuchung").contains(QStringLiteral("{\\b Ferienbuchung von 01.01.2025 bis 31.12.2025}")));
    EXPECT_FALSE(bb("ferienbuchung").contains(QStringLiteral("Monat")));
}

TEST_F(BookingData, TheHolidayDataComeFromTheCareYearOrTheCalendarYear)
{
    struct Case
    {
        // The reference date 2024-10-10 lies in the care year from September 2024 to August 2025
        // and in the calendar year 2024. The option alone decides which of the two is loaded.
        bool careYear;
        QDate from, to;
    } cases[] = {{true, QDate(2024, 9, 1), QDate(2025, 8, 31)},
                 {false, QDate(2024, 1, 1), QDate(2024, 12, 31)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.careYear);
        f.ctx.setOption(QStringLiteral("fbbelegbetreuungsjahr"), c.careYear);
        // A new object for each case, so the year loaded in the first cannot carry over into the
        // second.
        bovertragsbuchungsdaten d;
        d.bovdr = &run;
        // The standard booking starts in 2023, before either year begins, so the child is booked
        // throughout both.
        run.nkindnr = holidayChild(f, QDate(2023, 9, 1), QDate(2024, 10, 1), QDate(2024, 10, 31), 5);
        run.dstichtag = QDate(2024, 10, 10);
        EXPECT_TRUE(d.setferienbuchung());
        EXPECT_EQ(d.boKB().dabrjahrbeg, c.from);
        EXPECT_EQ(d.boKB().dabrjahrend, c.to);
    }
}

TEST_F(BookingData, SchoolHolidaysBookedWhollyOrInPart)
{
    ASSERT_TRUE(
        f.db().exec(QStringLiteral("CREATE TABLE sys.fixterm (typ CHAR(1), bl CHAR(2), beginndat DATE, "
                                   "enddat DATE, betreff CHAR(60))")));
    // Only autumn and summer holidays get dates. The other four names have no row and must still
    // be printed, with empty boxes.
    ASSERT_TRUE(f.db().exec(
        QStringLiteral("INSERT INTO sys.fixterm VALUES ('X', 'BY', '2024-10-28', '2024-10-31', "
                       "'Herbstferien'), ('X', 'BY', '2025-08-04', '2025-08-08', 'Sommerferien')")));
    // The care year is needed here: October 2024 and August 2025 lie in one care year but in two
    // calendar years.
    f.ctx.setOption(QStringLiteral("fbbelegbetreuungsjahr"), true);
    run.nkindnr = holidayChild(f, QDate(2024, 9, 1), QDate(2024, 10, 28), QDate(2025, 8, 31), 6);
    run.dstichtag = QDate(2024, 10, 10);
    ASSERT_TRUE(data.setferienbuchung());
    // A reference to the object inside data, so the days marked through it are the ones
    // getferiengebucht looks at.
    boextkindbelegung &k = data.boKB();
    // Marks all five days of the summer holidays. Together with the single autumn day below this
    // makes the six days booked.
    for (QDate d(2025, 8, 4); d <= QDate(2025, 8, 8); d = d.addDays(1))
        k.setactivebuchungsart(k.okj.gettagimkitajahr(d), QStringLiteral("F"), false);
    // One day out of the four from 28 to 31 October, so the autumn holidays are booked only in
    // part.
    k.setactivebuchungsart(k.okj.gettagimkitajahr(QDate(2024, 10, 29)), QStringLiteral("F"), false);
    // Both holidays are ticked, and italics set the partly booked one apart. The order is that of
    // the form and not of the calendar, with summer ahead of autumn, and a new line begins after
    // the fourth box.
    EXPECT_EQ(data.getferiengebucht(),
              QStringLiteral("\\pard\\nowidctlpar\\sb180\\f0\\fs20 {\\b Anmeldung im Zeitraum der}\\par "
                             "\\pard\\nowidctlpar\\sb80\\tx1985\\tx3969\\tx6379 "
                             "\\f1\\fs24 \\'fe\\f0\\fs20  Sommerferien\\tab "
                             "\\f1\\fs24 \\'fe\\f0\\fs20  {\\i Herbstferien}\\tab "
                             "\\f1\\fs24 \\'a8\\f0\\fs20  Weihnachtsferien\\tab "
                             "\\f1\\fs24 \\'a8\\f0\\fs20  Faschingsferien\\par "
                             "\\f1\\fs24 \\'a8\\f0\\fs20  Osterferien\\tab "
                             "\\f1\\fs24 \\'a8\\f0\\fs20  Pfingstferien\\par "));
}

} // namespace
} // namespace kita::test
