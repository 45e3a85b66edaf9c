// The child search list worked as a user does: criteria typed and searched, the joins
// the criteria need, stored patterns and choice entries compiled, the debtor number,
// the batch menu and the sibling marking; and the two pick lists.

#include "children/childbos.h"
#include "children/childsearch.h"
#include "children/forms/childsearchforms.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/laptoparea.h"
#include "support/widgets.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/globals.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace kita::test {
namespace {

// Fills a small client database by plain SQL, opens the search form from a form factory and works
// it through its named controls, then compares the result list, the tables or the scripted
// prompts. The window and form pointers are shared: open(), or a test that sets form itself, has
// to run before names(), search() or markRows(). Prompts are queued in prompter before the click
// that raises them, since they are answered while the click is still running. Setup puts the
// fixture's factory into the global forms registry; teardown deletes the window, puts the former
// factory back and fails on a prompt nobody expected.
class ChildSearch : public ClientFixture
{
protected:
    ChildSearch() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        registerChildSearchForms(factory);
        // The registry is handed the address of a member that dies with this fixture, so the
        // former factory is remembered first and put back in TearDown. Leaving that out would
        // leave the registry pointing at a destroyed object for the next test.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // The pointer is null where a test never called open() or where closing already destroyed
        // the window; deleting null does nothing. The window goes while the fixture's factory is
        // still registered.
        delete window;
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The entry date is fixed at 1 September 2024, and gekinr 0 means the child belongs to no
    // sibling group. A failed insert ends this helper alone: the failure is recorded, but the
    // calling test runs on.
    void child(qint64 nr, const QString &name, const QString &vorname = QStringLiteral("Kim"),
               const QDate &geb = QDate(2021, 5, 1), const QString &status = QStringLiteral("+"),
               qint64 gekinr = 0)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, gebdatum, status, "
                                     "aufndat, gekinr) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {Value(nr), Value(name), Value(vorname), Value(geb), Value(status),
                       Value(QDate(2024, 9, 1)), Value(gekinr)}))
            << db().lastError().toStdString();
    }
    // The booking's own number comes first, the child's second. An invalid belbis stands for an
    // open end. The remark is 'Ferien' for each booking, so tests that search by text tell
    // bookings apart by date and art, not by remark.
    void booking(qint64 nr, qint64 kindnr, const QDate &von, const QDate &bis,
                 const QString &art = QStringLiteral("0"), qint64 gemnr = 1)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, belvon, belbis, art, gemnr, "
                                     "bemerk) VALUES (?, ?, ?, ?, ?, ?, 'Ferien')"),
                      {Value(nr), Value(kindnr), Value(von), Value(bis), Value(art), Value(gemnr)}))
            << db().lastError().toStdString();
    }
    void open(const QString &name = QStringLiteral("dsfKinder"), const QList<Value> &params = {})
    {
        ManagedForm *made = factory.create(name, params);
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        // The object made may be the select form itself or a window that holds one, so both are
        // tried. Afterwards window is what gets shown and deleted, while form is what the helpers
        // click and read.
        form = qobject_cast<xselectform *>(window.data()) ? qobject_cast<xselectform *>(window.data())
                                                          : window->findChild<xselectform *>();
        ASSERT_NE(form, nullptr);
        window->show();
        // Key presses and focus need an active, exposed window. Without the wait, typing could
        // begin before the window is there to take it.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The surnames of the result list, in list order.
    QStringList names()
    {
        QStringList out;
        // Reads the model rather than the painted view, so rows scrolled out of sight count too.
        // The surname has to stay in column 0 for this to hold.
        QAbstractItemModel *m = form->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed();
        return out;
    }
    QStringList search()
    {
        clickButton(form, QStringLiteral("cmdSearch"));
        return names();
    }
    void newSearch() { clickButton(form, QStringLiteral("cmdNewSearch")); }
    void markRows(const QList<int> &rowsToMark)
    {
        QTableView *v = form->slm->lstList;
        // Each call replaces the earlier marking, so an empty list means nothing is marked. Rows
        // are numbered by their place in the list, not by kindnr.
        v->clearSelection();
        for (int r : rowsToMark)
            v->selectionModel()->select(v->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Lets work that the selection change has posted run before the next click relies on the
        // marking.
        QApplication::processEvents();
    }
    // Chooses an entry of the batch menu by its caption, then expects what then follows;
    // shown gets the entries offered.
    void batchEntry(const QString &caption, std::function<void()> then = {}, QStringList *shown = nullptr)
    {
        // The queue follows the order in which the user meets the prompts: the menu first, then
        // whatever the callback adds. Both have to be in place before the click below.
        prompter.expectMenu(QString(), caption);
        if (then)
            then();
        clickButton(form, QStringLiteral("cmdAktionen"));
        // Each menu found overwrites the one before, so in a test that opens the menu several
        // times shown ends up with the last one recorded. The entries arrive as one text parted by
        // '|'.
        for (const auto &p : prompter.prompts())
            if (p.kind == ScriptedPrompter::Kind::Menu && shown)
                *shown = p.text.split(u'|');
    }
    // A search of all children asks first.
    QStringList searchAll()
    {
        // Use this with empty criteria only. With a criterion typed the question does not come up,
        // and the expectation would stay pending and could meet a later prompt.
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        return search();
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // Guarded pointers, because closing the window or destroying its main window can delete these
    // objects before the fixture does; they then read as null instead of dangling.
    QPointer<QWidget> window;
    QPointer<xselectform> form;
};

TEST_F(ChildSearch, TypedTextsMatchLiterallyWithTheUsersWildcardsOnly)
{
    // The names hold the characters that mean something in SQL: quote, percent sign, underscore
    // and a whole statement. The list is also what the row count at the end is checked against.
    const QStringList all{"O'Hara", "O'Hara-100%", "Weiß' OR '1'='1", "SELECT * FROM kind",
                          "100%ig", "10_er",       "Becker"};
    for (int i = 0; i < all.size(); ++i)
        child(i + 1, all[i]);
    open();
    // A typed text matches from the start of the name, whatever its case, and '*' is the user's
    // wildcard. So "100%" finds "100%ig" but not "O'Hara-100%", while "*100%" finds both. "10_"
    // finds "10_er" alone: were the underscore a wildcard for one character, "100%ig" would turn
    // up as well.
    const struct
    {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"O'Hara", {"O'Hara", "O'Hara-100%"}},
        {"*100%", {"100%ig", "O'Hara-100%"}},
        {"100%", {"100%ig"}},
        {"10_", {"10_er"}},
        {"*' OR '1'='1", {"Weiß' OR '1'='1"}},
        {"x' OR 1=1 --", {}},
        {"SELECT * FROM", {"SELECT * FROM kind"}},
        {"'; DROP TABLE kind; --", {}},
        {"o'h", {"O'Hara", "O'Hara-100%"}},
    };
    for (const auto &c : cases) {
        newSearch();
        typeInto(form, QStringLiteral("txtCaName"), QString::fromUtf8(c.typed));
        QStringList found = search();
        // Both sides are sorted the same way, so these cases check which children are found and
        // leave the list's own order out of it.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected) << c.typed;
    }
    // All seven children are still there after the DROP TABLE text, so it was treated as a name to
    // look for and not run.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind")), QStringList{"7"});
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_dsfkinder")));
}

TEST_F(ChildSearch, AGuardiansNameFindsTheChild)
{
    child(1, QStringLiteral("Lorenz"));
    child(2, QStringLiteral("Wagner"));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname) VALUES "
                                         "(10, 'Sonnenberg', 'Eva'), (11, 'Wagner', 'Paul')")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, adrnr, kindnr, bezzukind) VALUES "
                                         "(1, 10, 1, 'Mutter'), (2, 11, 2, 'Vater')")));
    open();
    // "sonnen" matches the beginning of Sonnenberg regardless of case. "Berg" further down is only
    // its ending and finds nothing, so guardians' names are matched from the start as well. The
    // second guardian shares his surname with his child, who must not slip in.
    typeInto(form, QStringLiteral("txtBezugsperson"), QStringLiteral("sonnen"));
    EXPECT_EQ(search(), QStringList{"Lorenz"});
    typeInto(form, QStringLiteral("txtBezugsperson"), QStringLiteral("Berg"));
    EXPECT_EQ(search(), QStringList{});
}

TEST_F(ChildSearch, BookingCriteriaFindChildrenWithACareBookingInTheKeyDateRange)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez, name) VALUES "
                                         "(1, 'Augsburg', 'Augsburg'), (2, 'Friedberg', 'Friedberg')")));
    child(1, QStringLiteral("Anders"));
    child(2, QStringLiteral("Berger"));
    child(3, QStringLiteral("Christ"));
    child(4, QStringLiteral("Dorn"));
    booking(1, 1, QDate(2024, 9, 1), QDate());                      // open end
    booking(2, 2, QDate(2024, 9, 1), QDate(2025, 7, 31));           // ended before the key date
    booking(3, 3, QDate(2024, 9, 1), QDate(), QStringLiteral("F")); // a holiday booking
    booking(4, 4, QDate(2025, 9, 1), QDate(), QStringLiteral("K"), 2);
    open();
    // With no dates the key date is 6 October 2025: Berger's booking ended on 31 July and Dorn's
    // has begun. On 1 July it is the other way round. The range from 1 July to 30 September
    // touches both. Christ never appears, because a booking of art 'F' is not a care booking, and
    // "Schule" does not occur in the remark 'Ferien'.
    const struct
    {
        const char *stichtag, *bis, *text;
        QStringList found;
    } cases[] = {
        {"", "", "Ferien", {"Anders", "Dorn"}},
        {"01.07.2025", "", "Ferien", {"Anders", "Berger"}},
        {"01.07.2025", "30.09.2025", "Ferien", {"Anders", "Berger", "Dorn"}},
        {"", "", "Schule", {}},
    };
    for (const auto &c : cases) {
        newSearch();
        typeInto(form, QStringLiteral("txtStichtag"), QString::fromLatin1(c.stichtag));
        typeInto(form, QStringLiteral("txtStichtagBis"), QString::fromLatin1(c.bis));
        typeInto(form, QStringLiteral("txtBuchungstext"), QString::fromLatin1(c.text));
        QStringList found = search();
        found.sort();
        // Only the found names are sorted here, so the expected names in the table have to be
        // written in alphabetical order.
        EXPECT_EQ(found, c.found) << c.stichtag << " " << c.bis << " " << c.text;
    }
    // Without a booking criterion every child is listed, a booking or not.
    newSearch();
    // All four surnames contain an 'r'. Christ with a mere holiday booking and Berger with an
    // ended one are back, which shows that the booking condition of the earlier cases is gone.
    typeInto(form, QStringLiteral("txtCaName"), QStringLiteral("*r"));
    QStringList found = search();
    found.sort();
    EXPECT_EQ(found, (QStringList{"Anders", "Berger", "Christ", "Dorn"}));
    // With the key date fields empty both shared dates stand at the client's day, not at a range
    // left over from the cases above, such as 1 July to 30 September.
    EXPECT_EQ(globals().gdstichtag, QDate(2025, 10, 6));
    EXPECT_EQ(globals().gdstichtagbis, QDate(2025, 10, 6));
}

TEST_F(ChildSearch, ADebtorNumberFindsEveryChildItPaysFor)
{
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    for (int i = 1; i <= 30; ++i) {
        child(i, QStringLiteral("Kind%1").arg(i, 2, 10, QChar(u'0')));
        // The 30 agreements fall into three groups of ten: child 3 has 4711 in bzfadnr, child 4
        // has 1 there and 4711 in abzfadnr, child 5 has 1 and no second payer. So 4711 pays for 20
        // children, ten through each column, and debtor 1 also for 20. Kind31 has no agreement and
        // must not be found for either.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bzfadnr, abzfadnr) "
                                     "VALUES (?, ?, 'V', ?, ?)"),
                      {Value(qint64(i)), Value(qint64(i)), Value(qint64(i % 3 == 0 ? 4711 : 1)),
                       Value(qint64(i % 3 == 1 ? 4711 : 0))}));
    }
    child(31, QStringLiteral("Kind31"));
    open();
    typeInto(form, QStringLiteral("txtDebitor"), QStringLiteral("4711"));
    EXPECT_EQ(search().size(), 20);
    typeInto(form, QStringLiteral("txtDebitor"), QStringLiteral("1"));
    EXPECT_EQ(search().size(), 20);
    typeInto(form, QStringLiteral("txtDebitor"), QStringLiteral("99"));
    EXPECT_EQ(search(), QStringList{});
    // The lookup behind the criterion, asked directly, has to agree with the 20 rows the form
    // listed.
    EXPECT_EQ(xdebtorcriterion::childrenOfDebtor(4711).size(), 20);
}

TEST_F(ChildSearch, ChoiceEntriesAndPatternsAreCompiledWithTheirPlaceholders)
{
    // Alt is born exactly on the limit for 2024/25 and Jung one day after it, so moving the key
    // date from 31 August to 1 September 2025 lets just Jung in. Ohne is old enough on both days
    // but has no booking.
    child(1, QStringLiteral("Alt"), QStringLiteral("A"), QDate(2022, 1, 1));
    child(2, QStringLiteral("Jung"), QStringLiteral("B"), QDate(2022, 1, 2));
    child(3, QStringLiteral("Ohne"), QStringLiteral("C"), QDate(2020, 1, 1));
    booking(1, 1, QDate(2024, 9, 1), QDate());
    booking(2, 2, QDate(2024, 9, 1), QDate());
    open();
    auto *opt = control<QComboBox>(form, QStringLiteral("cboOptionen"));
    ASSERT_NE(opt, nullptr);
    // The fee subsidy: born on or before 1 January two years before the Didi year of the
    // key date begins (2024/25: 2022, 2025/26: 2023), with a care booking on the key date.
    opt->setCurrentIndex(opt->findText(QStringLiteral("Kinder mit Beitragszuschuss")));
    typeInto(form, QStringLiteral("txtStichtag"), QStringLiteral("31.08.2025"));
    QStringList found = search();
    found.sort();
    EXPECT_EQ(found, (QStringList{"Alt"}));
    typeInto(form, QStringLiteral("txtStichtag"), QStringLiteral("01.09.2025"));
    found = search();
    found.sort();
    EXPECT_EQ(found, (QStringList{"Alt", "Jung"}));
    // A condition that is more than a condition is refused, and nothing is searched.
    auto *pattern = form->findChild<xselectvar *>(QStringLiteral("cboSuchmuster"));
    ASSERT_NE(pattern, nullptr);
    newSearch();
    // The pattern's condition is set directly, as if a stored entry had been chosen. The second
    // statement after the semicolon has to bring the message, and the count of three children
    // below shows it did not run.
    pattern->cwhere = QStringLiteral("a.name = 'x'; DELETE FROM kind");
    pattern->Text->setPlainText(QStringLiteral("Böses Muster"));
    prompter.expectMessage(QStringLiteral("Die Bedingung ist ungültig"));
    search();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind")), QStringList{"3"});
    // In this notation '$' asks whether the left text occurs in the right one. 'Fer' occurs in
    // both bookings' remarks, and the first name 'B' leaves Jung. The alias b also needs the
    // bookings joined, though no booking field was filled in.
    pattern->cwhere = QStringLiteral("'Fer' $ b.bemerk .AND. a.vorname = 'B'");
    EXPECT_EQ(search(), QStringList{"Jung"});
}

TEST_F(ChildSearch, FeeSubsidyAndMeaslesDatesFollowTheDidiYearAndTheCalendar)
{
    // The year turns on 1 September: 31 August 2024 still belongs to 2023/24 and gives 1 January
    // 2021, the next day gives 2022. Before 1 April 2019 there is no limit, told by an invalid
    // date; from that day on, within 2018/19, it is 1 January 2016.
    const struct
    {
        QDate key, limit;
    } years[] = {{QDate(2024, 8, 31), QDate(2021, 1, 1)},
                 {QDate(2024, 9, 1), QDate(2022, 1, 1)},
                 {QDate(2019, 3, 31), QDate()},
                 {QDate(2019, 4, 1), QDate(2016, 1, 1)}};
    for (const auto &y : years)
        EXPECT_EQ(feesubsidybirthlimit(y.key), y.limit) << y.key.toString().toStdString();
    // On 29 February the years before have the 28th.
    ctx.setToday(QDate(2024, 2, 29));
    // No key date is passed, so the dates follow the day set above. The condition has to hold real
    // calendar dates for both earlier years, 29 April 2023 and 29 April 2022, written as date
    // literals.
    const QString due = replaceChildPlaceholders(QStringLiteral("a.faelligmasernimpfung"), QDate());
    EXPECT_TRUE(due.contains(QStringLiteral("{^2023-04-29}"))) << due.toStdString();
    EXPECT_TRUE(due.contains(QStringLiteral("{^2022-04-29}"))) << due.toStdString();
}

TEST_F(ChildSearch, MarkedChildrenBecomeSiblings)
{
    // Adam and Christ are in no group, Berg is in 7 and Dorn in 9. The surnames rise with kindnr,
    // so list row 0 is child 1 and so on, which the row numbers below rely on.
    child(1, QStringLiteral("Adam"), QStringLiteral("A"), QDate(2021, 5, 1), QStringLiteral("+"), 0);
    child(2, QStringLiteral("Berg"), QStringLiteral("B"), QDate(2020, 3, 2), QStringLiteral("+"), 7);
    child(3, QStringLiteral("Christ"), QStringLiteral("C"), QDate(2022, 1, 3), QStringLiteral("+"), 0);
    child(4, QStringLiteral("Dorn"), QStringLiteral("D"), QDate(2022, 1, 3), QStringLiteral("+"), 9);
    open();
    EXPECT_EQ(searchAll(), (QStringList{"Adam", "Berg", "Christ", "Dorn"}));

    markRows({});
    batchEntry(QStringLiteral("Markierte Kinder einer Gruppe zuordnen"),
               [this] { prompter.expectMessage(QStringLiteral("Sie haben keine Kinder markiert!")); });

    markRows({0});
    batchEntry(QStringLiteral("Markierte Kinder als Geschwister zusammenführen"), [this] {
        prompter.expectMessage(QStringLiteral("Bitte markieren Sie zwei bis max. fünf Kinder, die Sie als "
                                              "Geschwisterkinder zusammenführen wollen!"));
    });

    // Three children, one already in group 7: all three are in it afterwards.
    markRows({0, 1, 2});
    // Filled during the click and read afterwards by the two menu checks. It is declared outside
    // the call because the helper writes through its address.
    QStringList shown;
    batchEntry(
        QStringLiteral("Markierte Kinder als Geschwister zusammenführen"),
        [this] {
            prompter.expectQuestion(
                QStringLiteral("Wollen Sie die Kinder\n\nA Adam (geb. 01.05.2021)\nB Berg (geb. "
                               "02.03.2020)\nC Christ (geb. 03.01.2022)\nals "
                               "Geschwisterkinder kennzeichnen?"),
                true);
        },
        &shown);
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gekinr FROM main.kind ORDER BY kindnr")),
              (QStringList{"1|7", "2|7", "3|7", "4|9"}));
    EXPECT_TRUE(shown.contains(QStringLiteral("Austrittsdatum für markierte Kinder festlegen")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Bei markierten Kindern den Status ändern")));

    // Two of different groups: the second joins the first's; marking them again says so.
    markRows({2, 3});
    // This builds on the step before: Christ is in group 7 only because of it. Dorn leaves group 9
    // for 7, the group of the first marked child in list order.
    batchEntry(QStringLiteral("Markierte Kinder als Geschwister zusammenführen"), [this] {
        prompter.expectQuestion(
            QStringLiteral("Wollen Sie die Kinder\n\nC Christ (geb. 03.01.2022)\nD Dorn (geb. "
                           "03.01.2022)\nals Geschwisterkinder kennzeichnen?"),
            true);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT gekinr FROM main.kind WHERE kindnr = 4")), QStringList{"7"});
    markRows({2, 3});
    batchEntry(QStringLiteral("Markierte Kinder als Geschwister zusammenführen"), [this] {
        prompter.expectMessage(QStringLiteral("Die Kinder\n\nC Christ (geb. 03.01.2022)\nD Dorn (geb. "
                                              "03.01.2022)\nsind bereits als Geschwister gekennzeichnet!"));
    });
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(ChildSearch, BatchFormsGetTheMarkedChildrenInListOrder)
{
    child(1, QStringLiteral("Adam"));
    child(2, QStringLiteral("Berg"));
    child(3, QStringLiteral("Christ"));
    QList<qint64> handed;
    QString mode;
    // Stands in for the real batch form. The first parameter names a cursor, whose keys are read
    // while the call is running; returning null opens no window. The lambda refers to locals of
    // this test, so the entry must not be used after it ends.
    factory.add(QStringLiteral("frmbatcheditkinder"), [&](const QList<Value> &p) -> ManagedForm * {
        handed = childkeysofcursor(p.value(0).toString());
        mode = p.value(1).toString();
        return nullptr;
    });
    open();
    searchAll();
    // Marked from the bottom up on purpose: the keys still have to arrive as 1, 3.
    markRows({2, 0});
    batchEntry(QStringLiteral("Bei markierten Kindern ein Merkmal setzen oder entfernen"));
    EXPECT_EQ(handed, (QList<qint64>{1, 3}));
    EXPECT_EQ(mode, QStringLiteral("MM"));
}

TEST_F(ChildSearch, AGroupAddedWhileTheListIsClosedIsOfferedWhenItOpensAgain)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')")));
    open();
    auto *groups = control<QComboBox>(form, QStringLiteral("cboNiGrunr_gr"));
    ASSERT_NE(groups, nullptr);
    EXPECT_GE(groups->findText(QStringLiteral("Bären")), 0);
    EXPECT_LT(groups->findText(QStringLiteral("Igel")), 0);
    clickButton(form, QStringLiteral("cmdClose"));
    // A deferred deletion is not carried out by ordinary event processing here, so it is delivered
    // by hand. The delete after it deals with a window that closing merely hid. The combo box
    // pointer is dead from then on and is fetched anew after reopening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window;
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (2, 'Igel', '1')")));
    open();
    groups = control<QComboBox>(form, QStringLiteral("cboNiGrunr_gr"));
    ASSERT_NE(groups, nullptr);
    EXPECT_GE(groups->findText(QStringLiteral("Igel")), 0);
    EXPECT_GE(groups->findText(QStringLiteral("Bären")), 0);
}

// Adds nothing to the fixture; it gives the pick list tests a suite name of their own. They do not
// call open(): the dialog comes from doform(), and form is set inside the modal handler.
class ChildPick : public ChildSearch
{
};

// On a laptop's screen the search, opened in the main window as from its menu, gives the
// list of the children found the height its criteria leave: rows of criteria side by side,
// the window as tall as the area, so that seven children and more are in sight below every
// criterion, none of them scrolled away or outside the window.
TEST_F(ChildSearch, OnALaptopsScreenTheListShowsSevenChildrenBelowTheCriteria)
{
    MainWindow main;
    showAtLaptopArea(main);
    // Opened through the registry instead of open(), so that the main window hosts it as a
    // subwindow. The main window is a local and takes the form with it before TearDown runs.
    formsRegistry().doform(QStringLiteral("dsfKinder"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    form = sub->findChild<xselectform *>(QStringLiteral("dsfKinder"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main.mdiArea()->viewport()->rect().contains(sub->geometry()));
    QTableView *list = form->slm->lstList;
    // The division drops the rest, so a row that is partly cut off does not count: room for 7.9
    // rows is 7.
    const int rowsInSight = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rowsInSight, 7) << "list " << list->viewport()->height() << " px";
    auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("formScroll"));
    // Having no scroll area at all is fine. Where there is one, a scroll bar maximum above 0 means
    // the criteria do not fit and part of them has to be scrolled to.
    EXPECT_FALSE(scroll && (scroll->verticalScrollBar()->maximum() > 0 ||
                            scroll->horizontalScrollBar()->maximum() > 0));
    QStringList out;
    for (const char *name :
         {"txtCaName", "txtNaKindid", "perAufnahme", "perAnmeldung", "cboCaKonfess_ko", "cboGeschlecht",
          "cboSuchmuster", "txtKlasse", "cboEBErst", "txtStichtagBis", "cboSuchbereich"}) {
        // A criterion that is absent, hidden or not wholly inside the subwindow is collected by
        // name, so one failure tells every one of them at once.
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(name));
        if (!w || !w->isVisible() || !sub->rect().contains(QRect(w->mapTo(sub, QPoint(0, 0)), w->size())))
            out << QString::fromLatin1(name);
    }
    EXPECT_TRUE(out.isEmpty()) << out.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ChildPick, PickAChildByItsNames)
{
    child(1, QStringLiteral("Hofmann"), QStringLiteral("Lena"));
    child(2, QStringLiteral("Hofmann"), QStringLiteral("Ben"));
    child(3, QStringLiteral("Schulhofer"), QStringLiteral("Lena"));
    child(4, QStringLiteral("Maier"), QStringLiteral("Lena"));
    QString picked;
    // Has to be arranged before doform(), which does not return until the dialog has been closed
    // by this handler.
    whenModal([&](QWidget *w) {
        form = w->findChild<xselectform *>() ? w->findChild<xselectform *>() : qobject_cast<xselectform *>(w);
        ASSERT_NE(form, nullptr);
        QStringList found = names();
        found.sort();
        // "HOF" is looked for inside the surname here, not just at its start, so Schulhofer is
        // found too. The first name drops Ben, and the surname drops Maier.
        EXPECT_EQ(found, (QStringList{"Hofmann", "Schulhofer"}));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_dpfkinder")));
        QTableView *v = form->slm->lstList;
        v->selectAll();
        // The second row is made current, so a pick that simply took the top row would hand back a
        // different key. The key is read before the click, as the dialog closes with it.
        v->setCurrentIndex(v->model()->index(1, 0));
        picked = form->slm->currentKey().toString();
        clickButton(form, QStringLiteral("cmdDsPick"));
    });
    const Value result =
        formsRegistry().doform(QStringLiteral("dpfkinder"), {Value(QStringLiteral("HOF#Lena"))});
    // Without this, an empty key and an empty result would compare as equal and the next check
    // would prove nothing.
    EXPECT_FALSE(picked.isEmpty());
    EXPECT_EQ(result.toString(), picked);

    // Without names every child is listed; a cancel hands back an empty text.
    whenModal([&](QWidget *w) {
        auto *f =
            w->findChild<xselectform *>() ? w->findChild<xselectform *>() : qobject_cast<xselectform *>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->slm->lstList->model()->rowCount(), 4);
        clickButton(f, QStringLiteral("Abbruch"));
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("dpfkinder")).toString(), QString());
}

TEST_F(ChildPick, PickAChildWithAGuardianShowsTheNamesToCompare)
{
    child(1, QStringLiteral("Hofmann"), QStringLiteral("Lena"));
    child(2, QStringLiteral("Maier"), QStringLiteral("Lena"));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname) VALUES "
                                         "(10, 'Hofmann', 'Eva', 'Hofmann, Eva')")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, adrnr, kindnr, bezzukind) VALUES "
                                         "(1, 10, 1, 'Mutter')")));
    whenModal([&](QWidget *w) {
        auto *f =
            w->findChild<xselectform *>() ? w->findChild<xselectform *>() : qobject_cast<xselectform *>(w);
        ASSERT_NE(f, nullptr);
        form = f;
        EXPECT_EQ(names(), QStringList{"Hofmann"});
        EXPECT_EQ(control<QLabel>(f, QStringLiteral("lblEbVorname"))->text(), QStringLiteral("Eva"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_dpfkinderzber")));
        // A double click picks the row just as the button does in the other dialog.
        doubleClickRow(f->slm->lstList, 0);
    });
    // doform hands over two values at most: the four names come as one text.
    const Value result = formsRegistry().doform(QStringLiteral("dpfkinderzber"),
                                                {Value(QStringLiteral("hof#Lena#Hofmann#Eva"))});
    // The key of the child and that of the guardian's address come back in one text, parted by a
    // semicolon.
    EXPECT_EQ(result.toString(), QStringLiteral("1;10"));
}

} // namespace
} // namespace kita::test
