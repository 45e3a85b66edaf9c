// The message list and editor as a user works them: open import messages from the menu,
// links dissolved with all their messages, messages set done, a message and its link
// given to another child.

#include "children/forms/childsearchforms.h"
#include "data/sqliteconnection.h"
#include "portalfixture.h"
#include "portals/forms/portallists.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace kita::test {
namespace {

// open() asks the factory for forms by name, so they have to be registered before a test opens
// one.
void registerOnce()
{
    registerPortalListForms(formFactory());
    registerChildSearchForms(formFactory());
}

// Two children with one link each and three messages: two on Amsel's link, an import and an export
// message, and one on Brandl's. With two on one link a test can see whether an action takes hold
// of the whole link or only of the marked message.
class PortalLists : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        registerOnce();
        amsel = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
        brandl = addKind(QStringLiteral("Brandl"), QStringLiteral("Leo"), QDate(2021, 6, 11));
        ponrA = portal.setportalsatz(
            {.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = amsel});
        ponrB = portal.setportalsatz(
            {.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = brandl});
        portal.setportalmessage(ponrA, QStringLiteral("I"), QStringLiteral("NEW"), amsel,
                                QStringLiteral("A neu"));
        portal.setportalmessage(ponrA, QStringLiteral("E"), QStringLiteral("AEN"), amsel,
                                QStringLiteral("A export"));
        portal.setportalmessage(ponrB, QStringLiteral("I"), QStringLiteral("IMP"), brandl,
                                QStringLiteral("B neu"));
    }
    void TearDown() override
    {
        // QPointer turns null when the window is destroyed elsewhere, and delete on null does
        // nothing. The prompter is checked afterwards, so that a prompt nobody expected and an
        // expected one that never came both fail the test.
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Creates a form by name and keeps its widget in window, which the other helpers use, so it
    // has to run before them. Events are processed once so that work queued on showing is done.
    void open(const QString &name, const QList<Value> &params = {})
    {
        ManagedForm *m = formFactory().create(name, params);
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
    }
    QTableView *list() { return window->findChild<QTableView *>(); }
    // The subjects the list shows, in its order.
    QStringList subjects()
    {
        QStringList out;
        // Column 2 holds the subject. A list without a model gives an empty result.
        QAbstractItemModel *m = list()->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString().trimmed();
        // Sorted by text, so the expected lists are alphabetical whatever order the view has.
        out.sort();
        return out;
    }
    void select(const QString &subject)
    {
        QAbstractItemModel *m = list()->model();
        // Makes the row with this subject the current one. If several match, the last wins; if
        // none does, the current row stays as it was.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 2).data().toString().trimmed() == subject)
                list()->setCurrentIndex(m->index(r, 0));
        QApplication::processEvents();
    }

    boportalbase portal;
    QPointer<QWidget> window;
    qint64 amsel = 0, brandl = 0, ponrA = 0, ponrB = 0;
};

TEST_F(PortalLists, TheMenuShowsOpenImportMessagesAndDissolvingTakesTheWholeLink)
{
    // FAELLIG opens the list on open import messages, so A export is missing at first; the click
    // on chkOffen lifts that limit.
    open(QStringLiteral("dsfPortalm"), {Value(QStringLiteral("FAELLIG"))});
    EXPECT_EQ(subjects(), QStringList({"A neu", "B neu"}));
    control<QCheckBox>(window, QStringLiteral("chkOffen"))->click();
    QApplication::processEvents();
    EXPECT_EQ(subjects(), QStringList({"A export", "A neu", "B neu"}));

    select(QStringLiteral("A neu"));
    prompter.expectConfirm(QStringLiteral("Portalzuordnungen zu den betreffenden Kindern auflösen?"), true);
    clickButton(window, QStringLiteral("Verb.auflösen"));
    // Only A neu was marked, yet A export goes as well, as it hangs on the same link.
    EXPECT_EQ(subjects(), QStringList({"B neu"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portal")), QStringList{QString::number(brandl)});

    select(QStringLiteral("B neu"));
    prompter.expectQuestion(QStringLiteral("auf erledigt setzen?"), true);
    clickButton(window, QStringLiteral("Erledigt setzen"));
    // One row is left in portalm, so one value comes back: j for done and 0 for the user. The
    // coalesce is needed because a NULL erluser would make the whole string NULL.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CASE WHEN erledigt THEN 'j' ELSE 'n' END || coalesce(erluser, 0) FROM "
                            "portalm")),
        QStringList{"j0"});
}

TEST_F(PortalLists, AMessageGoesToAnotherChildWithItsLinkButNeverAsASecondLink)
{
    // The twin shares Amsel's name and differs by birth date, which is how the pick below tells
    // the rows of the child dialog apart.
    const qint64 twin = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2019, 1, 1));
    const qint64 pmnr = one(QStringLiteral("SELECT pmnr FROM portalm WHERE betreff = 'A neu'")).toLongLong();
    open(QStringLiteral("demportalm"), {Value(pmnr)});
    EXPECT_EQ(window->window()->windowTitle(),
              QStringLiteral("Portalnachricht für Ida Amsel, geb. 04.02.2021"));
    // Prepares the answer to the next child dialog and has to be called before the click that
    // opens it. It looks for the birth date in any cell, so the column order does not matter, and
    // lets the selection settle before taking it over.
    auto pick = [](const QString &birth) {
        whenModal([birth](QWidget *w) {
            auto *view = w->findChild<QTableView *>();
            QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->index(r, c).data().toString().contains(birth))
                        view->setCurrentIndex(m->index(r, 0));
            QApplication::processEvents();
            clickButton(w, QStringLiteral("Übernehmen"));
        });
    };
    // Brandl's own link stays his: he is not given a second one.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET name = 'Amsel', vorname = 'Ida' WHERE kindnr = ?"),
                          {Value(brandl)}));
    prompter.expectQuestion(QStringLiteral("einem anderen Kind zuordnen?"), true);
    prompter.expectMessage(QStringLiteral("bereits mit dem Portal verknüpft"));
    pick(QStringLiteral("11.06.2021"));
    clickButton(window, QStringLiteral("Anderes Kind zuordnen"));
    EXPECT_EQ(one(QStringLiteral("SELECT kindnr FROM portal WHERE ponr = ?"), {Value(ponrA)}),
              QString::number(amsel));

    prompter.expectQuestion(QStringLiteral("einem anderen Kind zuordnen?"), true);
    pick(QStringLiteral("01.01.2019"));
    clickButton(window, QStringLiteral("Anderes Kind zuordnen"));
    // Both messages on the link move, though the editor was opened on A neu alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portalm WHERE ponr = ?"), {Value(ponrA)}),
              QStringList({QString::number(twin), QString::number(twin)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ponr FROM portal WHERE kindnr = ?"), {Value(amsel)}),
              QStringList());
    EXPECT_EQ(window->window()->windowTitle(),
              QStringLiteral("Portalnachricht für Ida Amsel, geb. 01.01.2019"));
}

// Links of the chosen child that cannot be read are no "it has none": the message keeps its
// child and the chosen one gets no second link; the failure is told once.
TEST_F(PortalLists, AChildWhoseLinksCannotBeReadGetsNoSecondLink)
{
    const qint64 pmnr = one(QStringLiteral("SELECT pmnr FROM portalm WHERE betreff = 'A neu'")).toLongLong();
    open(QStringLiteral("demportalm"), {Value(pmnr)});
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET name = 'Amsel', vorname = 'Ida' WHERE kindnr = ?"),
                          {Value(brandl)}));
    whenModal([](QWidget *w) {
        auto *view = w->findChild<QTableView *>();
        QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().contains(QStringLiteral("11.06.2021")))
                    view->setCurrentIndex(m->index(r, 0));
        QApplication::processEvents();
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    prompter.expectQuestion(QStringLiteral("einem anderen Kind zuordnen?"), true);
    prompter.expectMessage(
        QStringLiteral("Die Verknüpfungen des gewählten Kindes konnten nicht gelesen werden"));
    const qsizetype before = prompter.messages().size();
    {
        // The links cannot be read by their child.
        UnreadableColumn unreadable(session.sqlite().handle(), "portal", "kindnr");
        // The unreadable column lasts only for this block, as the checks below read portal.kindnr
        // themselves.
        clickButton(window, QStringLiteral("Anderes Kind zuordnen"));
    }
    EXPECT_EQ(prompter.messages().size() - before, 1)
        << prompter.messages().mid(before).join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portal ORDER BY ponr")),
              QStringList({QString::number(amsel), QString::number(brandl)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT kindnr FROM portalm WHERE ponr = ?"), {Value(ponrA)}),
              QStringList{QString::number(amsel)});
}

// Another workstation links the chosen child while the reassignment waits for its write
// lock: the check of "one link per child" is made under the lock and refuses.
TEST_F(PortalLists, AChildLinkedMeanwhileByAnotherWorkstationGetsNoSecondLink)
{
    const qint64 twin = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2019, 1, 1));
    const qint64 pmnr = one(QStringLiteral("SELECT pmnr FROM portalm WHERE betreff = 'A neu'")).toLongLong();
    open(QStringLiteral("demportalm"), {Value(pmnr)});
    // Declared outside the handler because the thread uses the connection after the handler has
    // returned, and because it has to be joined here.
    SqliteConnection workstation;
    sqlite3 *other = nullptr;
    std::thread later;
    whenModal([&](QWidget *w) {
        auto *view = w->findChild<QTableView *>();
        QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().contains(QStringLiteral("01.01.2019")))
                    view->setCurrentIndex(m->index(r, 0));
        QApplication::processEvents();
        // The other workstation holds its write lock with the child's new link, and commits
        // it a moment after the user has chosen.
        ASSERT_TRUE(workstation.open(clientDir() + QStringLiteral("/DIDI.db")));
        other = workstation.handle();
        // BEGIN IMMEDIATE takes SQLite's write lock at once. The new link is not visible to other
        // connections until the commit, so a check made before the lock is obtained would still
        // find the twin free.
        const QByteArray sql =
            QStringLiteral("BEGIN IMMEDIATE; INSERT INTO portal (ponr, kindnr, typ, vorgang) "
                           "VALUES (900, %1, 'I', 'NEW');")
                .arg(twin)
                .toUtf8();
        ASSERT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        // The handle is copied into the thread. The commit comes about 400 ms later, so the
        // reassignment started by the click below meets the lock and has to wait for it.
        later = std::thread([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    prompter.expectQuestion(QStringLiteral("einem anderen Kind zuordnen?"), true);
    prompter.expectMessage(QStringLiteral("bereits mit dem Portal verknüpft"));
    clickButton(window, QStringLiteral("Anderes Kind zuordnen"));
    // An ASSERT that fails in the handler leaves it before the thread is started, and join() on
    // such an empty thread throws. A started one must be joined, since destroying a joinable
    // thread ends the program.
    if (later.joinable())
        later.join();
    EXPECT_EQ(rows(QStringLiteral("SELECT ponr FROM portal WHERE kindnr = ?"), {Value(twin)}),
              QStringList{QStringLiteral("900")});
    EXPECT_EQ(one(QStringLiteral("SELECT kindnr FROM portal WHERE ponr = ?"), {Value(ponrA)}),
              QString::number(amsel));
}

// The link and its messages move in one transaction: when the messages cannot be moved,
// the link stays with its child too, and the user is told that nothing changed.
TEST_F(PortalLists, AMessageWhoseMessagesCannotMoveLeavesItsLinkWhereItWas)
{
    const qint64 twin = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2019, 1, 1));
    const qint64 pmnr = one(QStringLiteral("SELECT pmnr FROM portalm WHERE betreff = 'A neu'")).toLongLong();
    // The trigger stops only the change to portalm, while the link row in portal could still be
    // updated. A link that moved on its own would therefore show in the checks below.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nomove BEFORE UPDATE OF kindnr ON main.portalm "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    open(QStringLiteral("demportalm"), {Value(pmnr)});
    whenModal([](QWidget *w) {
        auto *view = w->findChild<QTableView *>();
        QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().contains(QStringLiteral("01.01.2019")))
                    view->setCurrentIndex(m->index(r, 0));
        QApplication::processEvents();
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    prompter.expectQuestion(QStringLiteral("einem anderen Kind zuordnen?"), true);
    prompter.expectMessage(
        QStringLiteral("Die Nachricht konnte dem gewählten Kind nicht zugeordnet werden; es "
                       "wurde nichts geändert."));
    clickButton(window, QStringLiteral("Anderes Kind zuordnen"));
    EXPECT_EQ(one(QStringLiteral("SELECT kindnr FROM portal WHERE ponr = ?"), {Value(ponrA)}),
              QString::number(amsel));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portalm WHERE ponr = ?"), {Value(ponrA)}),
              QStringList({QString::number(amsel), QString::number(amsel)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ponr FROM portal WHERE kindnr = ?"), {Value(twin)}), QStringList());
    EXPECT_EQ(window->window()->windowTitle(),
              QStringLiteral("Portalnachricht für Ida Amsel, geb. 04.02.2021"));
}

// Each action on the marked messages is one run: a message that cannot be changed in the
// middle undoes the others, the user is told, and the same action on the same selection
// afterwards does it whole.
struct MarkedAction
{
    // refuse is the rest of a trigger's head after its name, button an object name, question the
    // text expected in the prompt. %1 and %2 stand for the numbers of Amsel and Brandl, which are
    // known only at run time.
    const char *refuse, *button, *question;
    bool confirm;
    // state is a query giving one string, compared with before once the action has been refused
    // and with after once it has gone through. It runs as it stands; of these three, markers are
    // filled in only in before and after.
    const char *state, *before, *after;
};

// Each trigger hits Brandl's row alone, so a change already made for Amsel would be left over if
// the action were not one run: A neu:j beside B neu:n in the first row. The list shows import
// messages only, which is why A export stays n there. Dissolving takes the links with all their
// messages, from 2/3 to 0/0. Anonymising also gives the import messages a new subject.
const MarkedAction kActions[] = {
    {"BEFORE UPDATE OF erledigt ON main.portalm WHEN NEW.betreff = 'B neu'", "cmdDsErledigt",
     "auf erledigt setzen?", false,
     "SELECT group_concat(betreff || ':' || CASE WHEN erledigt THEN 'j' ELSE 'n' END, ' ') FROM "
     "(SELECT * FROM portalm ORDER BY betreff)",
     "A export:n A neu:n B neu:n", "A export:n A neu:j B neu:j"},
    {"BEFORE DELETE ON main.portal WHEN OLD.kindnr = %2", "cmdDsAufloesen",
     "Portalzuordnungen zu den betreffenden Kindern auflösen?", true,
     "SELECT (SELECT count(*) FROM portal) || '/' || (SELECT count(*) FROM portalm)", "2/3", "0/0"},
    {"BEFORE UPDATE OF anonym ON main.portal WHEN OLD.kindnr = %2", "cmdDsAnonym",
     "die anonymisierte Übertragung festlegen?", false,
     "SELECT group_concat(p.kindnr || ':' || CASE WHEN p.anonym THEN 'j' ELSE 'n' END || ':' || m.betreff, "
     "' ') FROM (SELECT * FROM portal ORDER BY kindnr) p JOIN portalm m ON m.ponr = p.ponr AND m.typ = 'I'",
     "%1:n:A neu %2:n:B neu", "%1:j:Initialexport anonymisiert %2:j:Initialexport anonymisiert"},
};

class PortalListActions : public PortalLists
{
protected:
    void standsOrFallsWhole(const MarkedAction &c)
    {
        // Fills in the numbers, so OLD.kindnr = %2 becomes a comparison with Brandl's kindnr. A
        // text without markers comes back unchanged, so all rows can pass through it.
        const auto numbered = [this](const char *text) {
            return QString::fromUtf8(text)
                .replace(QStringLiteral("%1"), QString::number(amsel))
                .replace(QStringLiteral("%2"), QString::number(brandl));
        };
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.refuse ") + numbered(c.refuse) +
                              QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END")))
            << db().lastError().toStdString();
        open(QStringLiteral("dsfPortalm"), {Value(QStringLiteral("FAELLIG"))});
        ASSERT_EQ(subjects(), QStringList({"A neu", "B neu"}));
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        // One pass of the action as the user does it: mark all, answer the prompt, click. The
        // prompts are announced before the click because the click runs through them, and the
        // selection is made again in each pass.
        const auto act = [&](bool refused) {
            list()->selectAll();
            QApplication::processEvents();
            if (c.confirm)
                prompter.expectConfirm(QString::fromUtf8(c.question), true);
            else
                prompter.expectQuestion(QString::fromUtf8(c.question), true);
            // Only the refused pass announces this message; if it came in the second pass too,
            // TearDown would report it as unexpected.
            if (refused)
                prompter.expectMessage(QStringLiteral("Es wurde nichts geändert."));
            button->click();
            QApplication::processEvents();
        };
        act(true);
        EXPECT_EQ(one(QString::fromUtf8(c.state)), numbered(c.before));
        // With the trigger gone, the same window and button must do the whole action, which shows
        // that the refused pass left nothing behind to block it.
        ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.refuse")));
        act(false);
        EXPECT_EQ(one(QString::fromUtf8(c.state)), numbered(c.after));
    }
};

TEST_F(PortalListActions, SettingMessagesDoneStandsOrFallsWhole)
{
    standsOrFallsWhole(kActions[0]);
}

TEST_F(PortalListActions, DissolvingLinksStandsOrFallsWhole)
{
    standsOrFallsWhole(kActions[1]);
}

TEST_F(PortalListActions, AnonymisingStandsOrFallsWhole)
{
    // Anonymising changes anonym in portal and betreff in portalm, so this row checks two tables
    // that must change together.
    standsOrFallsWhole(kActions[2]);
}

} // namespace
} // namespace kita::test
