// The employment overview of the team: a staff member with two employments in a row,
// one with specialist and additional hours, the monthly funding hours on the class lines
// and their sum, the absences inside the employments, the closing days, the class filter
// and the tooltips.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/staffoverviews.h"
#include "staff/forms/stafftimelinepage.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace kita::test {
namespace {

class StaffTimeline : public ClientFixture
{
protected:
    StaffTimeline() : ClientFixture(childClient(QDate(2024, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb, aktiv) VALUES "
                 "(5, 'Huber', 'Eva', 'Huber, Eva', 1, 1), (6, 'Maier', 'Lena', 'Maier, Lena', 1, 1)",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid) VALUES (5, '2019-01-01', 1), "
                 "(6, '2019-01-01', 2)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, qualifik, arbzeit, bemerk) "
                 "VALUES "
                 "(11, 5, '2023-09-01', '2023-12-31', 'A', 200000, ''), (12, 5, '2024-01-01', '', 'A', "
                 "300000, 'Leitung'), "
                 "(13, 6, '2019-03-01', '', 'G', 250000, ''), (14, 6, '2023-09-01', '', 'Z', 100000, '')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        addRecord(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(5)},
                                         {QStringLiteral("beginndat"), Value(QDate(2024, 2, 5))},
                                         {QStringLiteral("enddat"), Value(QDate(2024, 2, 9))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("K"))},
                                         {QStringLiteral("ganztag"), Value(true)},
                                         {QStringLiteral("fehlzeit"), Value(true)},
                                         {QStringLiteral("betreff"), Value(QStringLiteral("Krank"))}});
        registerStaffForms(formFactory());
        addRecord(QStringLiteral("te"), {{QStringLiteral("beginndat"), Value(QDate(2024, 5, 31))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("Z"))},
                                         {QStringLiteral("ganztag"), Value(true)},
                                         {QStringLiteral("betreff"), Value(QStringLiteral("Schließzeit"))}});
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    static QStringList texts(const StaffScheduleModel &m, int row)
    {
        QStringList out;
        for (const StaffScheduleBar &b : m.barsof(row))
            out << b.from.toString(QStringLiteral("dd.MM.")) + u'-' +
                       b.to.toString(QStringLiteral("dd.MM.")) + u' ' + b.text + u' ' + b.key;
        return out;
    }
};

TEST_F(StaffTimeline, TwoEmploymentsInARowShowTheirMonthlyHours)
{
    frmshowanstellungsuebersicht f;
    f.resize(1300, 400);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    clickButton(&f, QStringLiteral("cmdMode")); // March 2024: the Didi year 2023/2024
    EXPECT_EQ(f.spnJahr->value(), 2023);
    const StaffScheduleModel &m = f.smAnstellungen.model;
    const auto months = [](int autumn, int spring) {
        QStringList out;
        for (int i = 0; i < 12; ++i) {
            const QDate b = QDate(2023, 9, 1).addMonths(i);
            out << b.toString(QStringLiteral("dd.MM.")) + u'-' +
                       b.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.")) + u' ' +
                       QString::number(i < 4 ? autumn : spring) + QStringLiteral(" Std. F");
        }
        return out;
    };
    // Employments and month values: each class line has its month row; the sum row last.
    ASSERT_EQ(m.rows.size(), 7);
    const struct
    {
        QString nr, name;
        QStringList bars;
    } want[] = {
        {"1",
         "Huber, Eva",
         {"01.01.-31.08. 30 Std. AN12", "01.09.-31.12. 20 Std. AN11", "05.02.-09.02.  TE1"}},
        {"", "", months(20, 30)},
        {"2", "Maier, Lena", {"01.09.-31.08. 25 Std. AN13"}},
        {"", "", months(25, 25)},
        {"", "", {"01.09.-31.08. 10 Std. AN14"}},
    };
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m.rows[r - 1].nr, want[r - 1].nr);
        EXPECT_EQ(m.rows[r - 1].name, want[r - 1].name);
        EXPECT_EQ(texts(m, r), want[r - 1].bars);
    }
    // Additional hours have their own line; the sum adds all lines month by month.
    EXPECT_EQ(texts(m, 6).value(0), QStringLiteral("01.09.-30.09. 10 Std. "));
    EXPECT_EQ(m.rows[6].name, QStringLiteral("Summe"));
    EXPECT_EQ(texts(m, 7).value(3), QStringLiteral("01.12.-31.12. 55 Std. "));
    EXPECT_EQ(texts(m, 7).value(4), QStringLiteral("01.01.-31.01. 65 Std. "));
    // The supplementary staff member's months are in the supplementary colour.
    EXPECT_EQ(m.barsof(4).value(0).color, 255 + 256 * 255 + 65536 * 51);
    // The closing day lies across all rows.
    ASSERT_EQ(m.shades.size() - 12, 1); // twelve month shadings of the sum row
    EXPECT_EQ(m.shades.last().row, 0);
    EXPECT_EQ(m.shades.last().from, QDate(2024, 5, 31));

    EXPECT_EQ(f.smAnstellungen.gettooltip(QStringLiteral("AN12")),
              QStringLiteral("Anstellung ab 01.01.2024 mit 30,00 Stunden als Erzieher/in\rLeitung"));
    EXPECT_EQ(f.smAnstellungen.gettooltip(QStringLiteral("TE1")),
              QStringLiteral("Krank vom 05.02.2024 bis 09.02.2024"));
    EXPECT_EQ(f.smAnstellungen.gettooltip(QStringLiteral("F")), QStringLiteral("Förderung"));
    // The months without funding are named as the overview names them.
    const QString fewerDays =
        QStringLiteral("Keine Förderung (weniger Arbeitstage als Hälfte der Betriebstage des Monats)");
    const QPair<const char *, QString> none[] = {
        {"K0", QStringLiteral("Keine Förderung (weiterhin keine Arbeitstage in diesem Monat)")},
        {"K1", QStringLiteral("Keine Förderung für ersten Monat der Anstellung gesetzt.")},
        {"K2", QStringLiteral("Keine Förderung für zweiten Monat der Anstellung gesetzt.")},
        {"K4", fewerDays},
        {"KB", fewerDays},
        {"KL", QString()},
        {"FB", QStringLiteral("Förderung (Anstellungsbeginn)")},
    };
    for (const auto &[status, text] : none)
        EXPECT_EQ(f.smAnstellungen.gettooltip(QString::fromLatin1(status)), text) << status;
    EXPECT_TRUE(renderPng(&f, QStringLiteral("staff_employmenttimeline")));

    // A double click on an employment opens it; the overview is drawn again afterwards.
    QString opened;
    whenModal([&](QWidget *dialog) {
        opened = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            QApplication::closeAllWindows();
    });
    const QRect bar = f.schedule->barrect(m.barsof(1).value(0));
    QTest::mouseDClick(f.schedule, Qt::LeftButton, Qt::NoModifier, bar.center());
    EXPECT_TRUE(opened.startsWith(QStringLiteral("Anstellung bearbeiten"))) << opened.toStdString();
    EXPECT_EQ(m.rows.size(), 7);

    // The additional-staff filter keeps only the line of additional hours; a second click clears it.
    QTest::mouseClick(f.legend[2], Qt::LeftButton);
    EXPECT_EQ(f.smAnstellungen.cqualifilter, QStringLiteral("Z"));
    ASSERT_EQ(m.rows.size(), 3);
    EXPECT_EQ(m.rows[0].name, QStringLiteral("Maier, Lena"));
    EXPECT_EQ(texts(m, 1), QStringList{"01.09.-31.08. 10 Std. AN14"});
    QTest::mouseClick(f.legend[2], Qt::LeftButton);
    EXPECT_TRUE(f.smAnstellungen.cqualifilter.isEmpty());

    // Month values only: one row per line and the sum.
    QTest::mouseClick(f.optMonatswerte, Qt::LeftButton);
    EXPECT_EQ(m.rows.size(), 4);
    EXPECT_EQ(texts(m, 1), months(20, 30));
}

// Absences are drawn once per staff member over the year, whatever the employments: one
// across the gap between two employments is one bar, one outside every employment is
// drawn too, one that begins before the year is cut at its start; the tool tips name the
// kind and the absence's own days.
TEST_F(StaffTimeline, AbsencesAreDrawnOnceOverTheYear)
{
    for (const char *sql : {
             "INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb, aktiv) VALUES "
             "(7, 'Kern', 'Ida', 'Kern, Ida', 1, 1)",
             "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid) VALUES (7, '2019-01-01', 3)",
             "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, qualifik, arbzeit, bemerk) VALUES "
             "(21, 7, '2023-09-01', '2023-10-31', 'A', 200000, ''), (22, 7, '2024-03-01', '', 'A', 200000, "
             "'')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    const struct
    {
        QDate from, to;
        const char *typ;
    } absences[] = {{QDate(2023, 10, 30), QDate(2024, 3, 4), "K"},
                    {QDate(2023, 12, 4), QDate(2023, 12, 8), "U"},
                    {QDate(2023, 8, 20), QDate(2023, 9, 10), "U"},
                    {QDate(2024, 6, 3), QDate(), "F"}};
    for (const auto &a : absences)
        addRecord(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(7)},
                                         {QStringLiteral("beginndat"), Value(a.from)},
                                         {QStringLiteral("enddat"), Value(a.to)},
                                         {QStringLiteral("typ"), Value(QString::fromLatin1(a.typ))},
                                         {QStringLiteral("ganztag"), Value(true)},
                                         {QStringLiteral("fehlzeit"), Value(true)}});
    frmshowanstellungsuebersicht f;
    f.resize(1300, 400);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    clickButton(&f, QStringLiteral("cmdMode")); // the Didi year 2023/2024
    const StaffScheduleModel &m = f.smAnstellungen.model;
    int row = 0;
    for (int r = 0; r < m.rows.size(); ++r)
        if (m.rows[r].name == u"Kern, Ida")
            row = r + 1;
    ASSERT_GT(row, 0);
    QStringList bars = texts(m, row);
    bars.sort();
    QStringList want = {"01.03.-31.08. 20 Std. AN22", "01.09.-10.09.  TE5", "01.09.-31.10. 20 Std. AN21",
                        "03.06.-03.06.  TE6",         "04.12.-08.12.  TE4", "30.10.-04.03.  TE3"};
    want.sort();
    EXPECT_EQ(bars, want);
    // Huber's absence lies in one of her employments, drawn once as before.
    EXPECT_EQ(texts(m, 1).filter(QStringLiteral("TE1")).size(), 1);
    const QPair<const char *, QString> tips[] = {
        {"TE3", QStringLiteral("Krank vom 30.10.2023 bis 04.03.2024")},
        {"TE4", QStringLiteral("Urlaub vom 04.12.2023 bis 08.12.2023")},
        {"TE5", QStringLiteral("Urlaub vom 20.08.2023 bis 10.09.2023")},
        {"TE6", QStringLiteral("Fortbildung am 03.06.2024")},
    };
    for (const auto &[key, tip] : tips)
        EXPECT_EQ(f.smAnstellungen.gettooltip(QString::fromLatin1(key)), tip) << key;
}

} // namespace
} // namespace kita::test
