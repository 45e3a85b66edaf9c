// The funding-formula status of a child: the months of the year shown with the time
// category of the regular booking, the year steps and their limits, the mode switch by
// the caption and the monthly data form opened by a double click.

#include "children/forms/mffstatus.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// Runs the status panel on its own, without the record form around it. A factory put into the
// shared registry records what the panel asks to open, so the double click can be checked without
// a real form.
class MffStatus : public ClientFixture
{
protected:
    // Today is 15 March 2026.
    MffStatus() : ClientFixture(childClient(QDate(2026, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
            "ebe2020, altid) VALUES (1, 1, 'Berg', 'Tom', 'BERG TOM', '2021-04-02', '2024-09-01', "
            "'+', '', '')")));
        // Six hours a day from September 2024 to the end of March 2025.
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, btmode, "
                "zkmanu) VALUES (1, 1, '0', '2024-09-01', '2025-03-31', ?, 5, 'B', 0)"),
            {QStringLiteral("07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||")}));
        // The registry is shared beyond this fixture, so its previous factory is remembered here
        // and put back in TearDown.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Keeps the parameters of each request and returns no form, so the test sees what would
        // have been opened.
        factory.add(QStringLiteral("frmEditMFFMonatsdaten"), [this](const QList<Value> &p) -> ManagedForm * {
            opened << p;
            return nullptr;
        });
        panel = new emmffstatus;
        panel->resize(1000, 420);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    }
    void TearDown() override
    {
        // The panel goes first, while the factory it may use is still in place. The registry must
        // then let go of that factory, which is a member and dies with the fixture.
        delete panel;
        formsRegistry().setFactory(saved);
    }
    QStringList column(int c) const
    {
        QStringList out;
        // Reads the item of each row without a null check, so the panel has to put an item even
        // into cells that show nothing.
        for (int r = 0; r < panel->grid->rowCount(); ++r)
            out << panel->grid->item(r, c)->text();
        return out;
    }
    QString caption() const { return panel->lblCaption->text(); }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // One entry per requested form, holding the parameters of that request in order.
    QList<QList<Value>> opened;
    emmffstatus *panel = nullptr;
};

} // namespace

TEST_F(MffStatus, TheDidiYearAndTheCalendarYearShowTheirMonths)
{
    // Mode "B" runs from September to August, so 2024 stands for September 2024 to August 2025.
    // Mode "K", used further down, is the calendar year.
    panel->initbuchungsjahr(2024, QStringLiteral("B"), 1);
    EXPECT_EQ(caption(), QStringLiteral("MFF-Übersicht 2024/2025"));
    const QStringList months = column(0);
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.first(), QStringLiteral("September 2024"));
    EXPECT_EQ(months.last(), QStringLiteral("August 2025"));
    const QStringList kat = column(3);
    // The booking ends on 31 March 2025, which fills seven months, September to March; the
    // remaining five, April to August, stay empty.
    EXPECT_EQ(kat.mid(0, 7), QStringList(7, QStringLiteral(">5 bis 6 Std.")));
    EXPECT_EQ(kat.mid(7), QStringList(5, QString()));
    QStringList headers;
    for (int c = 0; c < panel->grid->columnCount(); ++c)
        headers << panel->grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers,
              QStringList({"Monat", "Bereich", "Eink.-Kat", "Zeitkategorie", "Geschw.", "Bes. Förderung",
                           "Beitrag", "Beitrag erm.", "Differenz", "Verpflegung"}));
    // Columns 6 to 9, from "Beitrag" to "Verpflegung", are right-aligned; the six before them are
    // not. The bool cast reduces the masked flag to yes or no for the comparison.
    for (int c = 0; c < panel->grid->columnCount(); ++c)
        EXPECT_EQ(bool(panel->grid->item(0, c)->textAlignment() & Qt::AlignRight), c >= 6) << c;
    EXPECT_TRUE(renderPng(panel, QStringLiteral("children_emmffstatus")));

    panel->initbuchungsjahr(2025, QStringLiteral("K"), 1);
    EXPECT_EQ(caption(), QStringLiteral("MFF-Übersicht 2025"));
    EXPECT_EQ(column(0).first(), QStringLiteral("Januar 2025"));
    EXPECT_EQ(column(0).last(), QStringLiteral("Dezember 2025"));
    // In the calendar year the same booking covers January to March, so three months are filled
    // and April is the first empty one.
    EXPECT_EQ(column(3).mid(0, 4), QStringList(3, QStringLiteral(">5 bis 6 Std.")) << QString());

    // Without a year: the year in which today's Didi year began.
    panel->initbuchungsjahr(0, QString(), 1);
    // On 15 March 2026 the running year is the one that began in September 2025. The empty mode
    // leads to the September year as well.
    EXPECT_EQ(caption(), QStringLiteral("MFF-Übersicht 2025/2026"));
}

TEST_F(MffStatus, TheYearStepsStopAtTheirLimitsAndTheCaptionSwitchesTheMode)
{
    // Starts one above the lower limit: the first click goes from 2005 to 2004, the second must
    // leave 2004 unchanged.
    panel->initbuchungsjahr(2005, QStringLiteral("B"), 1);
    clickButton(panel, QStringLiteral("<<"));
    EXPECT_EQ(panel->njahr, 2004);
    clickButton(panel, QStringLiteral("<<"));
    EXPECT_EQ(panel->njahr, 2004);
    // The same at the upper end: 2027 goes to 2028 and stays there.
    panel->initbuchungsjahr(2027, QStringLiteral("B"), 1);
    clickButton(panel, QStringLiteral(">>"));
    EXPECT_EQ(panel->njahr, 2028);
    clickButton(panel, QStringLiteral(">>"));
    EXPECT_EQ(panel->njahr, 2028);

    // In March the switch shows the calendar year, and back the Didi year that begins
    // this September, not the one running; the child stays.
    QTest::mouseClick(panel->lblCaption, Qt::LeftButton);
    // The panel stood at 2028 before the click, yet 2026 appears: the switch takes its year from
    // today's date, not from the year shown.
    EXPECT_EQ(caption(), QStringLiteral("MFF-Übersicht 2026"));
    EXPECT_EQ(panel->cmode, QStringLiteral("K"));
    QTest::mouseClick(panel->lblCaption, Qt::LeftButton);
    EXPECT_EQ(caption(), QStringLiteral("MFF-Übersicht 2026/2027"));
    EXPECT_EQ(panel->nkindnr, 1);
}

TEST_F(MffStatus, ADoubleClickOpensTheMonthlyDataOfTheRow)
{
    panel->initbuchungsjahr(2024, QStringLiteral("B"), 1);
    // Rows count from zero and the year begins in September, so row 2 is November.
    doubleClickRow(panel->grid, 2);
    ASSERT_EQ(opened.size(), 1);
    // QList::value returns a default value for a missing parameter, so a request with too few
    // parameters fails the comparison instead of reading past the list.
    EXPECT_EQ(opened.at(0).value(0).toInt(), 1);
    EXPECT_EQ(opened.at(0).value(1).toString(), QStringLiteral("November 2024"));
}

} // namespace kita::test
