// The report choice of an area: its pages by kind, favourites and hidden definitions,
// own copies, and the choice handed back to the print run.

#include "reports/auswert.h"
#include "reports/forms/reportselect.h"
#include "support/clientfixture.h"
#include "support/widgets.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace kita::test {
namespace {

// Drives the report selection over rows written to sys.auswert and reads the result from the
// visible widgets: list, tabs and info text. The rows go in before a form is constructed, because
// its starting page depends on them and is checked straight away. Menu answers and messages are
// scripted in prompter ahead of the click that raises them. Where selectAuswert opens the form as
// a modal window, a callback registered beforehand operates it and the returned id is compared.
class ReportSelectTest : public ClientFixture
{
protected:
    ReportSelectTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        // The base goes first because the next line already uses its database. A failed ASSERT in
        // SetUp keeps the test body from running at all.
        ClientFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
    }
    // The default status is a blank, which marks neither a favourite (F) nor a hidden definition
    // (H). The info text is built from the name, so a test can tell which row the info box
    // describes.
    void row(const QString &id, const QString &name, const QString &type,
             const QString &area = QStringLiteral("KI"), const QString &status = QStringLiteral(" "),
             bool active = true)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.auswert (id, name, type, bereich, status, active, info) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, name, type, area, status, active, QStringLiteral("Über ") + name}));
    }
    // Returns the texts in display order, so a comparison checks the sorting along with the
    // content.
    static QStringList names(const sysSelectAuswert &f)
    {
        QStringList out;
        for (int i = 0; i < f.lstReports->lstBerichte->count(); ++i)
            out << f.lstReports->lstBerichte->item(i)->text();
        return out;
    }
    // Tab indexes count from 0 here, while showpage() and currentpage() count from 1.
    static QStringList tabs(const sysSelectAuswert &f)
    {
        QStringList out;
        for (int i = 0; i < f.pgfPages->count(); ++i)
            out << f.pgfPages->tabText(i);
        return out;
    }
    // The click goes to the viewport because that is the widget of an item view that receives the
    // mouse, and visualItemRect() gives its coordinates. Rows count from 0. The menu's answer has
    // to be scripted before this is called.
    void rightClickRow(sysSelectAuswert &f, int r)
    {
        QListWidget *l = f.lstReports->lstBerichte;
        QTest::mouseClick(l->viewport(), Qt::RightButton, Qt::NoModifier,
                          l->visualItemRect(l->item(r)).center());
    }
};

TEST_F(ReportSelectTest, ThePagesFollowTheTypeAndTheFavourites)
{
    row(QStringLiteral("0300"), QStringLiteral("Elternbrief"), QStringLiteral("Q"));
    {
        // No type, no favourites, no lists: "Briefe " of five pages.
        sysSelectAuswert f(QStringLiteral("ki"), QString());
        // The form was opened with "ki" and still finds the row stored under "KI". The blank at
        // the end of "Briefe " belongs to the tab's text.
        EXPECT_EQ(tabs(f), (QStringList{"Listen", "Briefe ", "Etiketten", "Vorlagen", "Alle Berichte"}));
        EXPECT_EQ(f.currentpage(), 2);
        EXPECT_EQ(names(f), QStringList{"Elternbrief"});
        EXPECT_EQ(f.lstReports->txtInfo->toPlainText(), QStringLiteral("Über Elternbrief"));
    }
    // The rows differ in one rule each: KIAD covers two areas, "Alte Liste" is inactive,
    // "Adressliste" belongs to another area, and the types E and R belong to other kinds.
    row(QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("L"), QStringLiteral("KIAD"));
    row(QStringLiteral("0101"), QStringLiteral("Alte Liste"), QStringLiteral("L"), QStringLiteral("KI"),
        QStringLiteral(" "), false);
    row(QStringLiteral("0110"), QStringLiteral("Adressliste"), QStringLiteral("L"), QStringLiteral("AD"));
    row(QStringLiteral("0120"), QStringLiteral("Etiketten"), QStringLiteral("E"));
    row(QStringLiteral("0130"), QStringLiteral("Rechnungen"), QStringLiteral("R"));
    {
        sysSelectAuswert f(QStringLiteral("KI"), QString());
        EXPECT_EQ(f.currentpage(), 1);
        // The inactive definition is never listed; the one of two areas is.
        EXPECT_EQ(names(f), QStringList{"Kinderliste"});
        // Page 5 mixes the kinds and sorts by name. "Adressliste" is absent for its area, "Alte
        // Liste" because it is inactive.
        f.showpage(5);
        EXPECT_EQ(names(f), (QStringList{"Elternbrief", "Etiketten", "Kinderliste", "Rechnungen"}));
    }
    {
        // Containment: "IA" is in "KIAD".
        sysSelectAuswert f(QStringLiteral("IA"), QStringLiteral("F"));
        // Type F asks for favourites, but no row has status F yet, so the form opens on the lists.
        EXPECT_EQ(f.currentpage(), 1);
        EXPECT_EQ(names(f), QStringList{"Kinderliste"});
    }
    {
        sysSelectAuswert f(QStringLiteral("KI"), QStringLiteral("E"));
        EXPECT_EQ(f.currentpage(), 3);
        EXPECT_EQ(names(f), QStringList{"Etiketten"});
    }
    // One favourite is enough to add a sixth page, and the form then opens there although the
    // lists are not empty. "Rechnungen" shows that a favourite may be of a kind other than L.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET status = 'F' WHERE id = '0130'")));
    sysSelectAuswert f(QStringLiteral("KI"), QString());
    EXPECT_EQ(tabs(f).size(), 6);
    EXPECT_EQ(f.currentpage(), 6);
    EXPECT_EQ(names(f), QStringList{"Rechnungen"});
}

TEST_F(ReportSelectTest, FavouritesHiddenDefinitionsAndOwnCopiesThroughTheMenu)
{
    // 0100 plays the shipped definition and 1000 the own copy; the removal entries at the end of
    // the test depend on this difference.
    row(QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("L"), QStringLiteral("KI"),
        QStringLiteral("F"));
    row(QStringLiteral("1000"), QStringLiteral("(Meine Liste)"), QStringLiteral("L"));
    sysSelectAuswert f(QStringLiteral("KI"), QString());
    // The form has to be shown, as the right clicks below aim at the rectangles of laid-out rows.
    f.show();
    ASSERT_EQ(names(f), QStringList{"Kinderliste"});
    // Hiding a favourite ends its mark: it leaves the page.
    prompter.expectMenu(QString(), QStringLiteral("Bericht ausblenden"));
    prompter.expectMessage(QStringLiteral("wurde ausgeblendet!"));
    rightClickRow(f, 0);
    EXPECT_TRUE(names(f).isEmpty());
    // With the last row gone the info box has to be emptied too, or it would go on describing the
    // hidden report.
    EXPECT_TRUE(f.lstReports->txtInfo->toPlainText().isEmpty());
    f.showpage(1);
    EXPECT_EQ(names(f), QStringList{"(Meine Liste)"});
    // Showing the hidden reports is offered on any row's menu, here that of the own copy.
    // Afterwards "Kinderliste" is row 1, which the next clicks rely on.
    prompter.expectMenu(QString(), QStringLiteral("Ausgeblendete Berichte anzeigen"));
    rightClickRow(f, 0);
    ASSERT_EQ(names(f), (QStringList{"(Meine Liste)", "Kinderliste"}));
    prompter.expectMenu(QStringLiteral("Bericht wieder einblenden"),
                        QStringLiteral("Bericht wieder einblenden"));
    prompter.expectMessage(QStringLiteral("wird wieder eingeblendet!"));
    rightClickRow(f, 1);
    // Hiding replaced the F in the status, and showing the report again did not bring it back, so
    // the mark has to be set anew.
    prompter.expectMenu(QString(), QStringLiteral("Bericht zu Favoriten hinzufügen"));
    prompter.expectMessage(QStringLiteral("wurde zu den Favoriten hinzugefügt!"));
    rightClickRow(f, 1);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT status FROM sys.auswert WHERE id = '0100'")).toString(),
              QStringLiteral("F"));
    // A shipped definition offers no removal; an own copy goes without a question.
    prompter.expectMenu(QString(), QString());
    rightClickRow(f, 1);
    EXPECT_FALSE(prompter.prompts().last().text.contains(QStringLiteral("entfernen")));
    // No message is announced here: a question before the removal would count as unexpected and
    // fail the check at the end.
    prompter.expectMenu(QStringLiteral("Bericht entfernen"), QStringLiteral("Bericht entfernen"));
    rightClickRow(f, 0);
    EXPECT_EQ(names(f), QStringList{"Kinderliste"});
    // The own copy is deleted from the table, not just hidden like a shipped definition.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.auswert WHERE id = '1000'")).toInt(),
              0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ReportSelectTest, TheChoiceIsTheDefinitionsIdOrNothing)
{
    // The rows are inserted against their alphabetical order. In the list "Geburtstagsliste" is
    // row 0 and "Kinderliste" row 1, so the double click on row 1 has to return 0100.
    row(QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("L"));
    row(QStringLiteral("0110"), QStringLiteral("Geburtstagsliste"), QStringLiteral("L"));
    // The callback is registered first because selectAuswert() does not return until the window is
    // closed.
    whenModal([](QWidget *w) {
        auto *f = w->findChild<sysSelectAuswert *>();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(renderPng(w, QStringLiteral("reports_reportselect")));
        doubleClickRow(f->lstReports->lstBerichte, 1);
    });
    EXPECT_EQ(selectAuswert(QStringLiteral("KI"), QStringLiteral("L")), QStringLiteral("0100"));
    // Printing without a selection must raise the message and leave the window open; only the
    // cancel closes it, and the result is then empty.
    whenModal([](QWidget *w) {
        auto *f = w->findChild<sysSelectAuswert *>();
        ASSERT_NE(f, nullptr);
        f->lstReports->lstBerichte->clearSelection();
        clickButton(w, QStringLiteral("cmdPrint"));
        EXPECT_TRUE(w->isVisible());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // Announced before selectAuswert(), since the click that raises the message happens inside
    // that call.
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Bericht aus!"));
    EXPECT_EQ(selectAuswert(QStringLiteral("KI"), QStringLiteral("L")), QString());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
