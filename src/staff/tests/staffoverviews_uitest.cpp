// The absence overview of the team: bars per entry in the colour of its type, the working
// days per person across the care years a calendar year touches, the filters, and the
// year the overview opens on.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "kitayear/kijas.h"
#include "kitayear/kitayearinstall.h"
#include "staff/forms/staffoverviews.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace kita::test {
namespace {

TEST(AbsenceOverview, OpensOnTheCareYearOfTheDay)
{
    const struct
    {
        QDate day;
        int year;
    } cases[] = {{QDate(2026, 8, 31), 2025}, {QDate(2026, 9, 1), 2026}, {QDate(2026, 1, 1), 2025}};
    for (const auto &c : cases)
        EXPECT_EQ(fehlzeitenuebersicht::kitajahrof(c.day), c.year)
            << c.day.toString(Qt::ISODate).toStdString();
}

class AbsenceOverviewForm : public ClientFixture
{
protected:
    AbsenceOverviewForm() : ClientFixture(childClient(QDate(2024, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, "
                                     "aktiv) VALUES (5, 1, 'Huber', 'Eva', 'Huber, Eva', 1, 1), "
                                     "(6, 1, 'Maier', 'Lena', 'Maier, Lena', 1, 1)")));
        // An appointment without an end lasts one day, so the one on 31.12.2023 does not reach
        // into 2024. The number 0 belongs to no person and marks an entry for the whole team.
        const struct
        {
            qint64 adrnr;
            QDate b, e;
            const char *typ;
            bool fehlzeit;
        } entries[] = {
            {5, QDate(2024, 7, 29), QDate(2024, 8, 2), "U", true}, // across two care years
            {5, QDate(2024, 9, 7), QDate(), "S", false},           // a Saturday
            {5, QDate(2023, 12, 31), QDate(), "K", true},          // before the year, no end
            {6, QDate(2024, 9, 14), QDate(), "U", true},           // a Saturday only
            {0, QDate(2024, 12, 27), QDate(), "Z", false},         // closing day
        };
        // A missing end is stored as an empty value, not as an invalid date.
        for (const auto &e : entries)
            addRecord(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(e.adrnr)},
                                             {QStringLiteral("beginndat"), Value(e.b)},
                                             {QStringLiteral("enddat"), e.e.isValid() ? Value(e.e) : Value()},
                                             {QStringLiteral("typ"), Value(QString::fromLatin1(e.typ))},
                                             {QStringLiteral("ganztag"), Value(true)},
                                             {QStringLiteral("fehlzeit"), Value(e.fehlzeit)},
                                             {QStringLiteral("betreff"), Value(QStringLiteral("x"))}});
    }
};

TEST_F(AbsenceOverviewForm, TheCalendarYearCountsWorkingDaysAcrossTheCareYears)
{
    frmshowfehlzeitenuebersicht f;
    f.resize(1200, 300);
    f.show();
    // The form has to be really on screen before it is clicked and drawn into a picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // 15.03.2024 lies in the care year that began in 2023, so the box shows 2023 and the label
    // adds the second half.
    EXPECT_EQ(f.spnJahr->value(), 2023);
    EXPECT_EQ(f.lblNext->text(), QStringLiteral("/ 2024"));
    // The kind of year is switched first, so that the 2024 set next is read as a calendar year.
    QTest::mouseClick(f.optKalenderjahr, Qt::LeftButton);
    f.spnJahr->setValue(2024);
    EXPECT_EQ(f.lblHead->text(), QStringLiteral("Übersicht für Kalenderjahr"));
    // A reference, not a copy: the checks after the later clicks read the rebuilt model through
    // it.
    const StaffScheduleModel &m = f.oFU.model;
    ASSERT_EQ(m.rows.size(), 2);
    EXPECT_EQ(m.rows[0].name, QStringLiteral("Huber, Eva"));
    // 29.07.2024 is a Monday and 02.08.2024 a Friday, which makes five days. The Saturday of 7
    // September adds none.
    EXPECT_EQ(m.rows[0].tage, QStringLiteral("5"));
    EXPECT_EQ(m.rows[1].name, QStringLiteral("Maier, Lena"));
    // With no working day counted the text is empty, not "0".
    EXPECT_EQ(m.rows[1].tage, QString());
    // barsof() counts people from 1, while rows is indexed from 0: barsof(1) belongs to rows[0],
    // Huber. The Saturday gets its bar although it does not count as a day.
    ASSERT_EQ(m.barsof(1).size(), 2);
    EXPECT_EQ(m.barsof(1)[0].text, QStringLiteral("U"));
    EXPECT_EQ(m.barsof(1)[0].color, bokaltermtypes().gettermtypecolor(QStringLiteral("U")));
    EXPECT_EQ(m.barsof(1)[1].from, QDate(2024, 9, 7));
    // The closing day belongs to no person and so becomes a shade across the team instead of a
    // bar.
    ASSERT_EQ(m.shades.size(), 1);
    EXPECT_EQ(m.shades[0].from, QDate(2024, 12, 27));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("staff_absenceoverview")));

    // Only absences: the other appointment drops out.
    QTest::mouseClick(f.chbNurFehlzeiten, Qt::LeftButton);
    // Huber's "S" entry is stored with fehlzeit false; only the "U" bar is left.
    EXPECT_EQ(m.barsof(1).size(), 1);
    // Switching the filters off must reset the check box and rebuild the bars, hence both checks.
    clickButton(&f, QStringLiteral("cmdFilterAus"));
    EXPECT_FALSE(f.chbNurFehlzeiten->isChecked());
    EXPECT_EQ(m.barsof(1).size(), 2);
}

} // namespace
} // namespace kita::test
