// The contract's booking record over the booking engine: which booking counts on the
// reference date, its times, hours and category, the weighting marks, and the booking
// block built from it.

#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "kitayear/tests/facilityfixture.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class BookingData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        data.bovdr = &run;
    }
    void TearDown() override
    {
        for (const char *o : {"bb", "tb"})
            globals().releaseObject(QString::fromLatin1(o));
    }
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const QString &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    bool read(qint64 kind, const QDate &stichtag, const QDate &geb, const QDate &aufn = QDate(),
              qint64 key = 0)
    {
        run.nkindnr = kind;
        run.dstichtag = stichtag;
        run.daufnahmedatum = aufn;
        data.setbuchung(key);
        return data.getbuchung(geb);
    }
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
    bovertragsdruck run{plain()};
    bovertragsbuchungsdaten data;
};

TEST_F(BookingData, TimesHoursAndWeekdays)
{
    const QDate geb(2020, 1, 1);
    const qint64 k = f.addKind(QStringLiteral("Anna"), geb, QDate(2024, 9, 1));
    BookingRow b;
    b.von = QDate(2024, 9, 1);
    b.zeiten = QStringLiteral("07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00#"
                              "07:30|12:30|13:00|15:00#07:30|12:30|13:00|15:00");
    f.addBuchung(k, b);
    ASSERT_TRUE(read(k, QDate(2024, 10, 1), geb));
    struct Case
    {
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
    b.zeiten = QStringLiteral("08:00|12:00||#|||#08:00|12:00||#|||#08:00|12:00||");
    f.addBuchung(a, b);
    ASSERT_TRUE(read(a, QDate(2024, 10, 1), geb));
    EXPECT_EQ(bb("buwochentage"), QStringLiteral("Montag, Mittwoch und Freitag"));

    const qint64 c = f.addKind(QStringLiteral("Cem"), geb, QDate(2024, 9, 1));
    BookingRow stored;
    stored.von = QDate(2024, 9, 1);
    stored.betrstd = 20;
    stored.buzeitkat = 5;
    f.addBuchung(c, stored);
    ASSERT_TRUE(read(c, QDate(2024, 10, 1), geb));
    EXPECT_EQ(bb("hges"), QStringLiteral("20.00"));
}

TEST_F(BookingData, UnderThreeByTheEndOfTheFirstMonth)
{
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
        ASSERT_TRUE(read(k, QDate(2024, 11, 1), geb));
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
    EXPECT_EQ(bb("belvon"), QStringLiteral("2024-09-15"));
    // A booking key that starts later moves the reference date to its start.
    BookingRow later;
    later.von = QDate(2025, 2, 1);
    later.zeiten = QStringLiteral("08:00|14:00||");
    const qint64 laterId = f.addBuchung(k, later);
    run.dstichtag = QDate(2024, 10, 1);
    run.nkindnr = k;
    data.setbuchung(laterId);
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
    b.buzeitkat = 3;
    b.butage = 12;
    b.zeiten = QStringLiteral("08:00|12:00||");
    f.addBuchung(k, b);
    ASSERT_TRUE(read(k, QDate(2025, 1, 20), geb));
    EXPECT_EQ(bb("hkatl"), QStringLiteral(">3 bis 4"));
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("Kurzzeitbuchung ab {\\b 07.01.2025}")));
    EXPECT_TRUE(bb("buchung").contains(QStringLiteral("(Buchungsumfang: 12 Betriebstage)")));
}

TEST_F(BookingData, NoBookingLeavesTheDefaults)
{
    const qint64 k = f.addKind(QStringLiteral("Finn"), QDate(2020, 1, 1), QDate(2024, 9, 1));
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
    ASSERT_TRUE(f.db().exec(QStringLiteral("INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esbis, "
                                           "esmo, esdi, esmi, esdo, esfr, essa) "
                                           "VALUES (1, ?, 1, '2024-09-01', '', 1, 1, 0, 0, 0, 1)"),
                            {Value(k)}));
    ASSERT_TRUE(data.getessendaten(k, QDate(2024, 10, 1)));
    const DataObject *es = globals().object(QStringLiteral("es"));
    EXPECT_EQ(es->value(QStringLiteral("wochentage")).toString(),
              QStringLiteral("Montag, Dienstag, Samstag"));
    EXPECT_EQ(es->value(QStringLiteral("essenart")).toString(), QStringLiteral("Mittagessen"));
    EXPECT_EQ(es->value(QStringLiteral("esmo")).toString(), QStringLiteral("\\'fe"));
    EXPECT_EQ(es->value(QStringLiteral("esmi")).toString(), QStringLiteral("\\'a8"));
    EXPECT_FALSE(data.getessendaten(k, QDate(2024, 8, 1)));
    EXPECT_EQ(globals().object(QStringLiteral("es"))->value(QStringLiteral("essennr")).toInt(), 0);
    globals().releaseObject(QStringLiteral("es"));
}

} // namespace
} // namespace kita::test
