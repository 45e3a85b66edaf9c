// The booking list worked as a user does: criteria typed and searched, the class and
// booking-period rules, the action-group join, the batch menu and deleting bookings.
#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "occupancy/forms/dsfbuchungen.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Runs the booking search form against four children with one booking each and checks the name
// lists it returns. SetUp fills the tables before the form is made, then shows the window so that
// typing and clicks reach real widgets. A test types criteria, calls search() and compares the
// names. Questions, menus and messages are announced to the prompter before the click that raises
// them, because TearDown fails on unexpected ones.
class BookingList : public ClientFixture
{
protected:
    BookingList() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        registerBookingListForms(factory);
        saved = formsRegistry().factory();
        // The global registry now points at a member of this fixture, so TearDown has to put the
        // saved factory back before the fixture is destroyed.
        formsRegistry().setFactory(&factory);
        // Four children, one booking each: (kindnr, name, from, to, class, class text).
        const struct
        {
            qint64 nr;
            const char *name;
            QDate von, bis;
            int klasse;
            const char *klassebez;
        } rows[] = {{1, "Anger", QDate(2024, 9, 1), QDate(), 3, "3"},
                    {2, "Berg", QDate(2024, 9, 1), QDate(2025, 9, 30), 3, "3a"},
                    {3, "Christ", QDate(2025, 11, 1), QDate(2026, 7, 31), 0, "03"},
                    {4, "Dorn", QDate(2024, 9, 1), QDate(2025, 10, 15), 4, "4b"}};
        // A booking's idnr is the child number plus 10, so Berg's booking is 12 and Dorn's is 14.
        // The delete test relies on these numbers.
        for (const auto &r : rows) {
            exec(QStringLiteral(
                     "INSERT INTO main.kind (kindnr, kindid, name, vorname, status, aufndat) VALUES "
                     "(?, ?, ?, 'Kim', '+', ?)"),
                 {r.nr, r.nr, QString::fromLatin1(r.name), QDate(2024, 9, 1)});
            exec(QStringLiteral(
                     "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, klasse, klassebez) "
                     "VALUES (?, ?, '0', ?, ?, ?, ?)"),
                 {r.nr + 10, r.nr, r.von, r.bis.isValid() ? Value(r.bis) : Value(QDate()), r.klasse,
                  QString::fromLatin1(r.klassebez)});
        }
        // Dorn (kindnr 4) is the only child assigned to group 7, so a search by that group must
        // return exactly one name.
        exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (7, 'Forscher', 'A')"), {});
        exec(QStringLiteral(
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (1, 4, 7, ?, 'A')"),
             {QDate(2025, 1, 1)});
        ManagedForm *made = factory.create(QStringLiteral("dsfBuchungen"), {});
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        // The created widget may be the select form itself or a window that holds it. Both cases
        // end with form set, and the assertion below stops the setup if neither applies.
        form = qobject_cast<xselectform *>(window.data()) ? qobject_cast<xselectform *>(window.data())
                                                          : window->findChild<xselectform *>();
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        delete window;
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    void exec(const QString &sql, const Params &p)
    {
        EXPECT_TRUE(db().exec(sql, p)) << sql.toStdString() << ": " << db().lastError().toStdString();
    }
    // The child names of the result list.
    QStringList search()
    {
        clickButton(form, QStringLiteral("cmdSearch"));
        QStringList out;
        QAbstractItemModel *m = form->slm->lstList->model();
        // Column 1 of the result model holds the child's name. The order of the rows is kept, so
        // the tests also check the sorting.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString().trimmed();
        return out;
    }
    void newSearch() { clickButton(form, QStringLiteral("cmdNewSearch")); }

    FormFactory factory;
    FormFactory *saved = nullptr;
    QPointer<QWidget> window;
    QPointer<xselectform> form;
};

TEST_F(BookingList, AClassNumberOrAClassTextIsCompared)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Buchungen suchen"));
    // "3" finds class number 3 whatever the class text is, so both "3" and "3a" match. "03" is
    // compared as text: it finds Christ, whose class number is 0, and not Anger or Berg. Blanks
    // around the entry make no difference.
    const struct
    {
        const char *entry;
        QStringList names;
    } cases[] = {{"3", {"Anger", "Berg"}}, {" 3 ", {"Anger", "Berg"}}, {"3a", {"Berg"}}, {"03", {"Christ"}}};
    for (const auto &c : cases) {
        // Clears the criteria of the case before, so that each entry is searched on its own.
        newSearch();
        typeInto(form, QStringLiteral("txtKlasse"), QString::fromLatin1(c.entry));
        EXPECT_EQ(search(), c.names) << c.entry;
    }
}

TEST_F(BookingList, ABookingPeriodFromADateFindsWhatRunsOnOrStartsLater)
{
    auto *period = control<QWidget>(form, QStringLiteral("perBuchung"));
    ASSERT_NE(period, nullptr);
    typeInto(period->findChild<QWidget *>(QStringLiteral("txtDatumVon")), QStringLiteral("01.10.2025"));
    // Open-ended, ending later, starting later; Berg ended on 30 September.
    EXPECT_EQ(search(), (QStringList{"Anger", "Christ", "Dorn"}));
    // An end date closes the period. Christ starts on 1 November and drops out, while Dorn, who
    // runs until 15 October, still overlaps it.
    typeInto(period->findChild<QWidget *>(QStringLiteral("txtDatumbis")), QStringLiteral("31.10.2025"));
    EXPECT_EQ(search(), (QStringList{"Anger", "Dorn"}));
}

TEST_F(BookingList, AnActionGroupJoinsItsAssignmentsOnce)
{
    // A search without criteria asks first. Once confirmed, it lists all four children.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    EXPECT_EQ(search().size(), 4);
    // Without a group criterion the FROM clause has no assignment table. The count further down
    // shows that choosing a group adds the join, and adds it one time.
    EXPECT_FALSE(form->sm.SQL.cfrom.contains(QStringLiteral("gruki r"), Qt::CaseInsensitive));
    auto *combo = control<QComboBox>(form, QStringLiteral("cboNrGrunr_gr"));
    ASSERT_NE(combo, nullptr);
    const int at = combo->findText(QStringLiteral("Forscher"));
    ASSERT_GE(at, 0);
    combo->setCurrentIndex(at);
    EXPECT_EQ(search(), (QStringList{"Dorn"}));
    EXPECT_EQ(form->sm.SQL.cfrom.count(QStringLiteral("gruki r"), Qt::CaseInsensitive), 1);
}

TEST_F(BookingList, BatchActionsNeedMarkedBookingsAndDeletingRemovesTheMarkedOnes)
{
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    ASSERT_EQ(search().size(), 4);
    EXPECT_TRUE(renderPng(window, QStringLiteral("occupancy_dsfbuchungen")));
    QTableView *v = form->slm->lstList;
    // Nothing may be marked here, or the batch action would not answer with the message about
    // missing marks.
    v->clearSelection();
    prompter.expectMenu(QString(), QStringLiteral("Bei markierten Buchungen die Klasse setzen"))
        .expectMessage(QStringLiteral("Sie haben keine Buchungen markiert!"));
    clickButton(form, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(prompter.pending().isEmpty());

    // Rows 0 and 2 are Anger and Christ, that is bookings 11 and 13. Whole rows are selected on
    // top of each other, so the second call keeps the first mark.
    for (int r : {0, 2})
        v->selectionModel()->select(v->model()->index(r, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    prompter.expectQuestion(QString(), true);
    clickButton(form, QStringLiteral("cmdDsDelete"));
    // The table is read directly, so the deletion is proved in the database as well as in the
    // list, which falls from four rows to two.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT idnr FROM main.belegung ORDER BY idnr")),
              (QStringList{"12", "14"}));
    EXPECT_EQ(v->model()->rowCount(), 2);
}

} // namespace
} // namespace kita::test
