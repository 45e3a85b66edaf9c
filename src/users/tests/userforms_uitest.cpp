// The user administration, the user form, the rights editor and the role pick driven
// through their widgets as an administrator works them, against a temporary system
// folder; every prompt is answered through the scripted prompter.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/registry.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "users/forms/userforms.h"
#include "users/usersinstall.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/scramble.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// One value serves three places that must agree: the option pwkeyhex, the hashes addUser writes
// and the password check of the new user. A different value in one of them and the stored
// passwords no longer verify.
const QString kSalt = QStringLiteral("A1B2C3D4");

// The confirmation of a new user's data stands in for the login module's form: it
// says yes at once and remembers what it was shown.
QStringList g_confirmed;
class ConfirmStandIn : public ManagedForm
{
public:
    explicit ConfirmStandIn(const QList<Value> &params)
    {
        // Name and password are joined as one entry, e.g. "doris|Sommer-2025!". QList::value gives
        // a default Value for an index out of range, so a short parameter list leaves an empty
        // part instead of failing.
        g_confirmed << params.value(0).toString() + u'|' + params.value(1).toString();
    }
    QString name() const override { return QStringLiteral("sysfrmConfirmNewUser"); }
    QString caption() const override { return name(); }
    bool isModal() const override { return true; }
    // Returns without opening a window, so no modal loop starts here and a test needs no extra
    // callback for this step.
    Value run() override { return Value(true); }
    void activate() override {}
    // The form owns itself: it has to be created with new, as the factory lambda in SetUp does,
    // and must not be touched after release.
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    QObject m_object;
};

// Runs act on the next modal window of that title once it is up.
void whenDialog(const QString &title, std::function<void(QWidget *)> act, int tries = 300)
{
    // The timer fires inside the event loop of the modal window under test, so whenDialog has to
    // be called before the call that opens the window and blocks. Title and act are copied, but
    // the lambdas passed in hold references to the test's locals, which must still be alive when
    // it fires.
    QTimer::singleShot(10, [title, act, tries] {
        QWidget *w = QApplication::activeModalWidget();
        // A modal window with another title is not an error: it is left alone and the wait goes on
        // until the right one is on top.
        if (w && w->windowTitle() == title) {
            act(w);
            return;
        }
        // Each look arms a new timer with one try less. With the default of 300 that makes 301
        // looks 10 ms apart, so roughly three seconds before giving up.
        if (tries > 0) {
            whenDialog(title, act, tries - 1);
            return;
        }
        // ADD_FAILURE records the failure without leaving the function, so the windows are still
        // closed below. Otherwise the test could hang in the modal loop of a window nobody
        // answers.
        ADD_FAILURE() << "no window \"" << title.toStdString() << "\" came up";
        QApplication::closeAllWindows();
    });
}

// Every test starts from the same small world: two groups, one client, four roles and six users.
// The expected lists, role numbers and rights strings in the tests are worked out from these rows,
// so a change in SetUp reaches most of them.
class UserFormsTest : public ClientFixture
{
protected:
    UserFormsTest() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // A fatal check, because the inserts further down need these tables.
        ASSERT_TRUE(createUserTables(db()));
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        ctx.setOption(QStringLiteral("pwkeyhex"), kSalt);
        // Exports are later looked for in this temporary folder. The path is given with its
        // closing slash.
        ctx.setFolder(u't', dir.path() + u'/');
        installUsers(app);
        registerUsersForms(formFactory());
        // Registered by hand next to the users forms, so that saving a new user finds a
        // confirmation under this name. The factory hands out a heap object that deletes itself in
        // release.
        formFactory().add(QStringLiteral("sysfrmConfirmNewUser"),
                          [](const QList<Value> &params) { return new ConfirmStandIn(params); });
        // The list is a global and outlives a fixture, so entries of an earlier test in the same
        // process would otherwise still be in it.
        g_confirmed.clear();
        // Group 1 is the one the tests work in. There is no group 9, although user 14 carries that
        // number.
        run("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standard', 'B'), (2, 'Nord', "
            "'B')");
        // Both name parts show up joined as "Kita Sonnenschein" in the heading of the exported
        // rights overview.
        run("INSERT INTO sys.sysman (mannr, id, name, name2) VALUES (1, 'KITA', 'Kita', 'Sonnenschein')");
        ctx.setClient(QStringLiteral("KITA"), 1);
        // A rights string lists areas separated by semicolons, each with its letters: l list, v
        // view, e edit, n new, d delete, p print. A "-" locks the area and a digit denies one of
        // its special rights, so "ki:l,v;us:-" may list and view children and is shut out of the
        // user area.
        addRole(2, "Leitung", "ki:l,v,e,n,d;us:l,v,e,n,d");
        addRole(3, "Erzieher", "ki:l,v;us:-");
        // The name begins with that of role 2, so any lookup by the beginning of the text instead
        // of the whole would confuse the two.
        addRole(4, "Leitung Krippe", "ki:l,v,e;us:l,v,e,n,d");
        addRole(5, "Verwaltung", "ki:l;us:l,v");
        addUser(10, "chef", "Clara Chef", 1, 2, "ki:l,v,e,n,d;us:l,v,e,n,d");
        addUser(11, "anna", "Anna Arm", 1, 3, "ki:l,v;us:-");
        // The login name contains "admin", which keeps this account out of the list unless the
        // viewer is in administrator mode or is this user himself.
        addUser(12, "Sysadmin2", "Admin Zwei", 1, 2, "ki:l");
        addUser(13, "nord", "Norbert Nord", 2, 3, "ki:l");
        // Points to a group that does not exist, so this user must not appear in the list.
        addUser(14, "ohne", "Ohne Gruppe", 9, 3, "ki:l");
        // May list and view users but not edit, add or delete them. His rights are the ones most
        // rights editor tests open and compare.
        addUser(15, "berta", "Berta Büro", 1, 5, "ki:l;us:l,v");
    }
    void TearDown() override
    {
        // currentUser() hands out a shared object, so it is set back to an empty user here and no
        // login or administrator mode leaks into the next test.
        currentUser() = xuser();
        // Checked after each test: a prompt nobody expected fails it just as an expected prompt
        // that never came does. The unexpected ones are printed before the slash, the ones still
        // pending after it.
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString() << " / "
                                          << prompter.pending().join(u'\n').toStdString();
    }

    void run(const char *sql, const Params &params = {})
    {
        // A fatal assertion inside a helper leaves only the helper. The calling test is marked as
        // failed but carries on with its next line.
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), params)) << db().lastError().toStdString();
    }
    void addRole(qint64 nr, const char *name, const char *perm)
    {
        // A role's rights go through crypt alone, whereas addUser ties the rights string to the
        // user's number.
        run("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (?, ?, ?)",
            {Value(nr), Value(QString::fromUtf8(name)), Value(crypt(QString::fromLatin1(perm)))});
    }
    void addUser(qint64 nr, const char *name, const char *fullname, qint64 group, qint64 role,
                 const char *perm)
    {
        // The values bind by position, with the region 'B' fixed in between. Rights and password
        // are both made with the user number, so they belong to this row and cannot simply be
        // copied to another user.
        run("INSERT INTO sys.sysuse (usernr, name, fullname, mangrpnr, rolenr, dioezese, perm, pw) VALUES "
            "(?, ?, "
            "?, ?, ?, 'B', ?, ?)",
            {Value(nr), Value(QString::fromUtf8(name)), Value(QString::fromUtf8(fullname)), Value(group),
             Value(role), Value(xuser::storedUserPerm(nr, QString::fromLatin1(perm))),
             Value(crypthex(QStringLiteral("Alt-Passw0rt"), nr, kSalt))});
    }
    // Logs a user in as the login does.
    void login(qint64 nr)
    {
        // Some tests log in more than once on the same shared object, so the region of the
        // previous login is cleared before the next user is set.
        currentUser().cdioezese.clear();
        ASSERT_TRUE(currentUser().setuser(nr));
    }
    QString field(qint64 nr, const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the
        // number stays bound. Trimming drops the padding of the column. A deleted row gives "", so
        // an empty result alone does not tell it from an empty field.
        return db()
            .selectValue(
                QStringLiteral("SELECT %1 FROM sys.sysuse WHERE usernr = ?").arg(QString::fromLatin1(column)),
                {Value(nr)})
            .toString()
            .trimmed();
    }
    QString perms(qint64 nr)
    {
        // An empty rights string is a valid value, so a string that cannot be read gets its own
        // marker and the two cannot be mistaken for each other in a comparison.
        return currentUser().getuserperms(nr).value_or(QStringLiteral("<unreadable>"));
    }
    static QStringList listRows(QTableView *v)
    {
        QStringList out;
        // Reads the first column from the model rather than from the screen, so rows scrolled out
        // of sight count too. A null view ends the loop at once and gives an empty list.
        for (int r = 0; v && r < v->model()->rowCount(); ++r)
            out << v->model()->index(r, 0).data().toString().trimmed();
        return out;
    }
    // Picks the combo entry of that text with the keyboard, as a user does.
    static void pick(QComboBox *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // findText compares the whole text with its case by default, so "Leitung" does not hit
        // "Leitung Krippe", and trailing blanks in an entry have to be given as well.
        const int target = box->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        // Home gives a known starting point, then Down walks towards the target. The form sees
        // each entry on the way as a selection of its own, not one jump to the end.
        press(box, Qt::Key_Home);
        // Bounded by the number of entries, so a box that does not take the keys ends the loop
        // instead of hanging the test. Whether the target was reached is not checked here; the
        // test's own expectations show it.
        for (int i = 0; box->currentIndex() != target && i < box->count(); ++i)
            press(box, Qt::Key_Down);
    }
    static void clickItem(QListWidget *list, const QString &text)
    {
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // The rectangle of an item is in viewport coordinates, so the click has to go to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found.first()).center());
        QApplication::processEvents();
    }
    // The on-state of the rights editor's boxes, "chkList" etc. whose box is checked.
    static QString boxes(QWidget *w)
    {
        QStringList on;
        // The order of this list fixes the order of the names in the result, which the tests
        // compare as one string.
        for (const char *name : {"chkLock", "chkList", "chkView", "chkEdit", "chkNew", "chkDelete",
                                 "chkPrint", "chkSpecial1", "chkSpecial2", "chkSpecial3", "chkSpecial4"}) {
            auto *c = control<QCheckBox>(w, QString::fromLatin1(name));
            // The special boxes count only while they are visible, since a hidden one has no
            // meaning for the area shown. The others count even when hidden. The prefix "chkS"
            // matches none but the special boxes, and cutting three characters turns "chkList"
            // into "List".
            if (c && c->isChecked() &&
                (c->isVisible() || QString::fromLatin1(name).startsWith(u"chkS") == false))
                on << QString::fromLatin1(name).mid(3);
        }
        return on.join(u',');
    }

    // Belongs to the fixture, so each test gets its own. As a member of the derived class it is
    // destroyed before the ClientFixture part.
    xapplication app;
};

TEST_F(UserFormsTest, AdministrationListsTheGroupsUsersAndRemovesThem)
{
    login(10);
    // The order follows the three clicks on delete: the refusal for the user himself, then the
    // question for anna answered with no, then the same question answered with yes.
    prompter.expectMessage(QStringLiteral("Der aktive Benutzer kann nicht entfernt werden!"))
        .expectQuestion(QStringLiteral("Wollen Sie den gewählten Benutzer entfernen?"), false)
        .expectQuestion(QStringLiteral("Wollen Sie den gewählten Benutzer entfernen?"), true);
    QStringList before, after;
    QString caption;
    // Only registers the callback. The window opens in doform at the end, which returns once the
    // callback has closed it, and only then are the collected values compared.
    whenDialog(QStringLiteral("Benutzerverwaltung"), [&](QWidget *w) {
        auto *grid = control<QTableView>(w, QStringLiteral("grdUsers"));
        before = listRows(grid);
        renderPng(w, QStringLiteral("sysfrmUserverwaltung"));
        // A double click opens the row's user: closed unchanged.
        whenDialog(QStringLiteral("Benutzer bearbeiten"), [&](QWidget *u) {
            caption = u->windowTitle();
            clickButton(u, QStringLiteral("cmdCancel"));
        });
        // The double click opens a second modal form and returns after that is closed, so the
        // inner callback has to be waiting beforehand.
        doubleClickRow(grid, 0);
        // The user himself cannot go; anna can, after the question.
        grid->selectRow(2);
        clickButton(w, QStringLiteral("cmdDelete"));
        grid->selectRow(0);
        clickButton(w, QStringLiteral("cmdDelete"));
        // The first question was answered with no, so the row is still there and still selected.
        // This second click is the one that removes anna.
        clickButton(w, QStringLiteral("cmdDelete"));
        after = listRows(grid);
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    // Only users of the active group whose group exists, without the hidden admin account.
    EXPECT_EQ(before, (QStringList{QStringLiteral("anna"), QStringLiteral("berta"), QStringLiteral("chef")}));
    EXPECT_EQ(caption, QStringLiteral("Benutzer bearbeiten"));
    EXPECT_EQ(after, (QStringList{QStringLiteral("berta"), QStringLiteral("chef")}));
    // The row itself is gone, so no name comes back.
    EXPECT_EQ(field(11, "name"), QString());
}

// A local installation keeps no client groups: the administration lists its users all
// the same, whatever group number they carry.
TEST_F(UserFormsTest, AdministrationWithoutClientGroupsListsEveryUser)
{
    run("DELETE FROM sys.sysmgr");
    // Leaves chef with group 1 and anna, who gets group 0 below. With the group table empty
    // neither number matches a group, yet both have to be listed.
    run("DELETE FROM sys.sysuse WHERE usernr NOT IN (10, 11)");
    run("UPDATE sys.sysuse SET mangrpnr = 0 WHERE usernr = 11");
    login(10);
    QStringList shown;
    whenDialog(QStringLiteral("Benutzerverwaltung"), [&](QWidget *w) {
        shown = listRows(control<QTableView>(w, QStringLiteral("grdUsers")));
        renderPng(w, QStringLiteral("sysfrmUserverwaltung_ohnegruppen"));
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("anna"), QStringLiteral("chef")}));
}

// Group Nord holds only clients of the active group Standard: it lies within it, so
// the administration can show its users too and the user form offers both groups.
TEST_F(UserFormsTest, SubGroupViewShowsTheUsersOfTheGroupsWithinTheActiveOne)
{
    run("INSERT INTO sys.sysman (mannr, id, name) VALUES (2, 'HORT', 'Hort')");
    // Standard holds clients 1 and 2, Nord only client 1. Every client of Nord is thus one of
    // Standard too, which is what makes Nord a group within it.
    run("INSERT INTO sys.sysmgm (idnr, mangrpnr, mannr) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 1)");
    xmandant man(app);
    login(10);
    QStringList normal, sub, toggled;
    QString third, groupOfNord;
    bool offered = false, keptChecked = false;
    QStringList groups;
    whenDialog(QStringLiteral("Benutzerverwaltung"), [&](QWidget *w) {
        auto *grid = control<QTableView>(w, QStringLiteral("grdUsers"));
        auto *box = control<QCheckBox>(w, QStringLiteral("chkSubGroups"));
        offered = box->isVisible();
        normal = listRows(grid);
        // Clicks near the left edge, where the box itself is drawn. A check box wider than its
        // text does not react in the empty part, so a click into its middle could miss.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        sub = listRows(grid);
        third = grid->model()->headerData(2, Qt::Horizontal).toString();
        // The group is read from the row found by name, so the test does not depend on where nord
        // is sorted in.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == u"nord")
                groupOfNord = grid->model()->index(r, 2).data().toString().trimmed();
        renderPng(w, QStringLiteral("sysfrmUserverwaltung_untergruppen"));
        auto *edit = control<QWidget>(w, QStringLiteral("cmdEdit"));
        // A right click on the edit button switches the list back to the plain view while the
        // check box stays checked. sendEvent delivers the event at once, so the list can be read
        // on the next line.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(edit, &menu);
        toggled = listRows(grid);
        keptChecked = box->isChecked();
        // The user form of chef offers his group and the one within it.
        whenDialog(QStringLiteral("Benutzer bearbeiten"), [&](QWidget *u) {
            auto *g = control<QComboBox>(u, QStringLiteral("cboManGruppe"));
            // The entries are collected only if the box is visible. A hidden box leaves the list
            // empty and fails the comparison at the end.
            if (g->isVisible())
                for (int i = 0; i < g->count(); ++i)
                    groups << g->itemText(i);
            clickButton(u, QStringLiteral("cmdCancel"));
        });
        // The row number comes from the list read at the start. It is right here because the right
        // click has brought the grid back to those same rows.
        grid->selectRow(normal.indexOf(QStringLiteral("chef")));
        clickButton(w, QStringLiteral("cmdEdit"));
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    EXPECT_TRUE(offered);
    EXPECT_EQ(normal, (QStringList{QStringLiteral("anna"), QStringLiteral("berta"), QStringLiteral("chef")}));
    EXPECT_EQ(sub, (QStringList{QStringLiteral("anna"), QStringLiteral("berta"), QStringLiteral("chef"),
                                QStringLiteral("nord")}));
    EXPECT_EQ(third, QStringLiteral("Mandantengruppe"));
    EXPECT_EQ(groupOfNord, QStringLiteral("Nord"));
    EXPECT_EQ(toggled, normal);
    EXPECT_TRUE(keptChecked);
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Nord"), QStringLiteral("Standard")}));
}

TEST_F(UserFormsTest, AdministratorModeShowsAdminAccounts)
{
    login(12);
    QStringList rows;
    whenModal([&](QWidget *w) {
        rows = listRows(control<QTableView>(w, QStringLiteral("grdUsers")));
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    // His own name shows although it holds "admin".
    EXPECT_TRUE(rows.contains(QStringLiteral("Sysadmin2")));
    login(10);
    // Set after the login and on the shared user object. It is the mode that now brings the
    // account into the list, since chef's own name does not contain "admin".
    currentUser().ladminmode = true;
    whenModal([&](QWidget *w) {
        rows = listRows(control<QTableView>(w, QStringLiteral("grdUsers")));
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Sysadmin2")));
}

// A user whose role lacks rights of the user area: the list offers details only, the
// user form opens but refuses to save, and without "v" it does not open.
TEST_F(UserFormsTest, RolesWithoutRightsAreRefused)
{
    login(15); // role "Verwaltung": us:l,v
    QString editCaption;
    // Both start as true, the opposite of what is expected, so a window that never came up cannot
    // pass as a refusal.
    bool addEnabled = true, deleteEnabled = true;
    whenModal([&](QWidget *w) {
        editCaption = control<QPushButton>(w, QStringLiteral("cmdEdit"))->text();
        addEnabled = control<QPushButton>(w, QStringLiteral("cmdAdd"))->isEnabled();
        deleteEnabled = control<QPushButton>(w, QStringLiteral("cmdDelete"))->isEnabled();
        clickButton(w, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
    EXPECT_EQ(editCaption, QStringLiteral("&Details"));
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(deleteEnabled);

    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    whenModal([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtFunktion"), QStringLiteral("Leitung"));
        clickButton(w, QStringLiteral("cmdOK"));
        // The refused save leaves the form open with the typed text in it, so closing it brings
        // the question whether to save.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // Stands after whenModal but still in time: the callback runs within doform, which is called
    // only on the next line.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(11))});
    EXPECT_EQ(field(11, "funktion"), QString());

    login(11); // role "Erzieher": us:-
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diesen Programmteil"));
    // No callback is registered here because no window may open. The message is shown and doform
    // returns a null value.
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(15))}).isNull());
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diesen Programmteil"));
    formsRegistry().doform(QStringLiteral("sysfrmUserverwaltung"));
}

// A user administrator without the right to hand out roles cannot give a new user one.
TEST_F(UserFormsTest, NoRoleForANewUserWithoutTheRoleRight)
{
    login(10);
    // The digit names the denial of the role right.
    currentUser().cperms = QStringLiteral("ki:l,v;us:l,v,e,n,d,1");
    bool enabled = true, rightsShown = true;
    prompter.expectMessage(QStringLiteral("Bitte ordnen Sie dem Benutzer eine Rolle zu!"));
    whenModal([&](QWidget *w) {
        auto *roles = control<QComboBox>(w, QStringLiteral("cboUserRoles"));
        enabled = roles->isEnabled();
        rightsShown = control<QPushButton>(w, QStringLiteral("cmdRights"))->isVisible();
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Doris Neu"));
        typeInto(w, QStringLiteral("txtUserName"), QStringLiteral("doris"));
        typeInto(w, QStringLiteral("txtNewPW"), QStringLiteral("Sommer-2025!"));
        typeInto(w, QStringLiteral("txtConfirmPW"), QStringLiteral("Sommer-2025!"));
        clickButton(w, QStringLiteral("cmdOK"));
        // Without a role the save was refused and the form is still open, so it has to be closed
        // by hand and the changes discarded with "N".
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    // This marker in place of a user number opens the form for a new record.
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(rightsShown);
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysuse WHERE name = 'doris'")).toInt(), 0);
}

TEST_F(UserFormsTest, NewUserGetsTheRoleAndAPasswordOfItsNumber)
{
    login(10);
    // The four messages come in the order of the steps below: the short password, the differing
    // confirmation, the name already in use, and OK while the confirmation is empty.
    prompter
        .expectMessage(
            QStringLiteral("Das Passwort muss mindestens 8 Zeichen lang sein und mindestens Zeichen "
                           "aus 3 der folgenden Kategorien Großbuchstaben, Kleinbuchstaben, Zahlen "
                           "und Sonderzeichen enthalten."))
        .expectMessage(QStringLiteral("Passwort und Passwortbestätigung stimmen nicht überein!"))
        .expectMessage(QStringLiteral("Dieser Benutzername kann nicht mehr vergeben werden!"))
        .expectMessage(QStringLiteral("Kein korrektes Passwort angegeben!"));
    QString quality;
    bool confirmEmptied = false, focusBack = false;
    whenModal([&](QWidget *w) {
        renderPng(w, QStringLiteral("sysdemUserExt"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Doris Neu"));
        // Seven characters of four kinds are too short, whatever the installation sets.
        typeInto(w, QStringLiteral("txtNewPW"), QStringLiteral("Ab1-xyz"));
        typeInto(w, QStringLiteral("txtNewPW"), QStringLiteral("Sommer-2025!"));
        quality = control<QLabel>(w, QStringLiteral("lblPWQuality"))->text();
        // Differs from the password before it, so the form reports the mismatch, empties the
        // confirmation and puts the cursor back into the password field.
        typeInto(w, QStringLiteral("txtConfirmPW"), QStringLiteral("Winter-2025!"));
        confirmEmptied = control<QLineEdit>(w, QStringLiteral("txtConfirmPW"))->text().isEmpty();
        focusBack = control<QLineEdit>(w, QStringLiteral("txtNewPW"))->hasFocus();
        // Collides with the existing "anna": names that differ only in upper and lower case count
        // as the same.
        typeInto(w, QStringLiteral("txtUserName"), QStringLiteral("Anna"));
        typeInto(w, QStringLiteral("txtUserName"), QStringLiteral("doris"));
        clickButton(w, QStringLiteral("cmdOK")); // no confirmation yet
        // Both password fields are filled again, because the mismatch above emptied the
        // confirmation.
        typeInto(w, QStringLiteral("txtNewPW"), QStringLiteral("Sommer-2025!"));
        typeInto(w, QStringLiteral("txtConfirmPW"), QStringLiteral("Sommer-2025!"));
        pick(control<QComboBox>(w, QStringLiteral("cboUserRoles")), QStringLiteral("Leitung Krippe"));
        renderPng(w, QStringLiteral("sysdemUserExt_filled"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(quality, QStringLiteral("sehr gut"));
    EXPECT_TRUE(confirmEmptied);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(g_confirmed, QStringList{QStringLiteral("doris|Sommer-2025!")});
    // The number is given by the form on saving, so it is looked up by name. The trim takes off
    // the padding of the stored name.
    const qint64 nr =
        db().selectValue(QStringLiteral("SELECT usernr FROM sys.sysuse WHERE trim(name) = 'doris'")).toInt();
    ASSERT_GT(nr, 0);
    EXPECT_EQ(field(nr, "rolenr"), QStringLiteral("4"));
    EXPECT_EQ(field(nr, "mangrpnr"), QStringLiteral("1"));
    EXPECT_EQ(perms(nr), QStringLiteral("ki:l,v,e;us:l,v,e,n,d"));
    // The hash is checked with the number the user has just received. It would not match if the
    // form had computed it with any other number.
    EXPECT_EQ(verifyPasswordHex(QStringLiteral("Sommer-2025!"), nr, kSalt, field(nr, "pw")),
              PasswordCheck::Match);
    // Compared with the date of the context and not with the system clock, so the check does not
    // depend on the day it runs.
    EXPECT_EQ(field(nr, "lastpwch"), ctx.today().toString(Qt::ISODate));
}

TEST_F(UserFormsTest, ExistingUserKeepsHisPasswordAndGroupChoices)
{
    login(10);
    currentUser().ladminmode = true;
    const QString oldPw = field(11, "pw");
    QStringList groups;
    whenModal([&](QWidget *w) {
        auto *box = control<QComboBox>(w, QStringLiteral("cboManGruppe"));
        for (int i = 0; i < box->count(); ++i)
            groups << box->itemText(i);
        // With an ordinary group the tasks box is hidden. It is visible when the form is opened
        // again with group 0, as checked further down.
        EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("chkPwToChange"))->isVisible());
        EXPECT_FALSE(control<QCheckBox>(w, QStringLiteral("chkGetTasks"))->isVisible());
        typeInto(w, QStringLiteral("txtFunktion"), QStringLiteral("Erzieherin"));
        // Administration of all groups: no role, no rights string, group 0.
        pick(box, QStringLiteral("- Administration, Zugriff auf alle Gruppen - "));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(11))});
    // Three entries for access to all groups stand ahead of the real ones. Their texts differ in
    // the blank at the end, and pick needs them exactly like this.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("- Administration, Zugriff auf alle Gruppen - "),
                                   QStringLiteral("- Bearbeitender Zugriff auf alle Gruppen - "),
                                   QStringLiteral("- Lesender Zugriff auf alle Gruppen -"),
                                   QStringLiteral("Nord"), QStringLiteral("Standard")}));
    EXPECT_EQ(field(11, "funktion"), QStringLiteral("Erzieherin"));
    // The change history of the record: the indicator shows the field just changed.
    QString history;
    whenModal([&](QWidget *w) {
        auto *indicator = control<xlogindicator>(w, QStringLiteral("xlogindicator"));
        EXPECT_TRUE(indicator->isVisible());
        // The indicator returns the path of a page with the history. If that cannot be opened the
        // text stays empty and the check for "Erzieherin" fails.
        QFile page(indicator->onshowlog());
        if (page.open(QIODevice::ReadOnly))
            history = QString::fromUtf8(page.readAll());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(11))});
    EXPECT_TRUE(history.contains(QStringLiteral("Erzieherin"))) << history.toStdString();
    // No password was typed, so saving has to leave the stored hash exactly as it was.
    EXPECT_EQ(field(11, "pw"), oldPw);
    EXPECT_EQ(field(11, "mangrpnr"), QStringLiteral("0"));
    EXPECT_EQ(field(11, "rolenr"), QStringLiteral("0"));
    EXPECT_EQ(perms(11), QString());

    // The reader of all groups.
    whenModal([&](QWidget *w) {
        // Group 0 without a rights string reads back as the first entry, the administration of all
        // groups.
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboManGruppe"))->currentIndex(), 0);
        EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("chkGetTasks"))->isVisible());
        pick(control<QComboBox>(w, QStringLiteral("cboManGruppe")),
             QStringLiteral("- Lesender Zugriff auf alle Gruppen -"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(11))});
    // The reader is told apart by this word in place of a list of areas.
    EXPECT_EQ(perms(11), QStringLiteral("READER"));
}

TEST_F(UserFormsTest, RightsEditorStoresWhatItShowsAndReadsItBack)
{
    login(10);
    currentUser().ladminmode = true;
    // Empties the rights of user 15 first, so that the editor starts from the case in which
    // everything is granted.
    ASSERT_TRUE(currentUser().setuserperms(15, QString()));
    QString allOn, lockOnly;
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Individuelle Benutzerrechte festlegen"));
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboUser"))->currentText(),
                  QStringLiteral("Berta Büro"));
        auto *areas = control<QListWidget>(w, QStringLiteral("lstAreas"));
        // An empty string grants everything: every box but the lock is on.
        allOn = boxes(w);
        renderPng(w, QStringLiteral("sysfrmUserRights"));
        clickButton(w, QStringLiteral("chkDelete"));
        clickButton(w, QStringLiteral("chkSpecial2")); // a denial: stored as its digit
        clickItem(areas, QStringLiteral("Gruppen"));
        // Locking an area is stored as a single "-", which gives the "gr:-" expected below.
        clickButton(w, QStringLiteral("chkLock"));
        lockOnly = boxes(w);
        // Only visited, nothing changed. That alone is enough to write out the area in full, as
        // "ad:l,v,e,n,d,p".
        clickItem(areas, QStringLiteral("Adressen"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(15))});
    EXPECT_EQ(allOn, QStringLiteral("List,View,Edit,New,Delete,Print,Special1,Special2,Special3,Special4"));
    // Only the first name is compared, since other boxes may stay checked beside the lock.
    EXPECT_EQ(lockOnly.section(u',', 0, 0), QStringLiteral("Lock"));
    // Only the areas visited carry entries.
    const QString stored = perms(15);
    // Worked out from the clicks: ki starts with all six letters, loses "d" and gains "2" for the
    // unchecked second special right. No digit stands for the special rights still granted.
    EXPECT_EQ(stored, QStringLiteral("ki:l,v,e,n,p,2;gr:-;ad:l,v,e,n,d,p"));
    // Number 1 is none of the roles added in SetUp: rights stored for the user alone take him out
    // of role 5.
    EXPECT_EQ(field(15, "rolenr"), QStringLiteral("1"));

    // Opened again it shows the same, and OK without a change stores the same string.
    QString kinder, gruppen;
    whenModal([&](QWidget *w) {
        kinder = boxes(w);
        clickItem(control<QListWidget>(w, QStringLiteral("lstAreas")), QStringLiteral("Gruppen"));
        gruppen = boxes(w);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(15))});
    // The full set without Delete and Special2, which is "ki:l,v,e,n,p,2" read back into boxes.
    EXPECT_EQ(kinder, QStringLiteral("List,View,Edit,New,Print,Special1,Special3,Special4"));
    EXPECT_TRUE(gruppen.startsWith(QStringLiteral("Lock")));
    EXPECT_EQ(perms(15), stored);
}

TEST_F(UserFormsTest, SwitchingUsersAsksBeforeChangesAreLost)
{
    login(10);
    prompter.expectQuestion(QStringLiteral("Wollen Sie die geänderten Berechtigungen speichern?"), true);
    whenModal([&](QWidget *w) {
        clickButton(w, QStringLiteral("chkEdit"));
        // Leaving Berta with a changed box brings the question, and the yes stores her rights
        // before Anna's are shown.
        pick(control<QComboBox>(w, QStringLiteral("cboUser")), QStringLiteral("Anna Arm"));
        QApplication::processEvents();
        clickButton(w, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(15))});
    // Edit is added to "ki:l" without view being filled in, and the untouched user area is carried
    // over unchanged.
    EXPECT_EQ(perms(15), QStringLiteral("ki:l,e;us:l,v"));
    EXPECT_EQ(perms(11), QStringLiteral("ki:l,v;us:-")); // Abbruch stores nothing
}

TEST_F(UserFormsTest, RightsOverviewOfTheStandardRoles)
{
    login(10);
    prompter.expectMessage(QStringLiteral("Die Berechtigungsübersicht wurde in die Datei"));
    whenModal([&](QWidget *w) {
        // The export has no button of its own: a double click on the user label starts it.
        QTest::mouseDClick(control<QLabel>(w, QStringLiteral("lblUser")), Qt::LeftButton);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(15))});
    EXPECT_EQ(prompter.statusTexts(), (QStringList{QStringLiteral("Export wird vorbereitet..."),
                                                   QStringLiteral("Daten werden xportiert...")}));
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("Berechtigungsuebersicht_*.xlsx")});
    // Fatal, because the file read next is simply the first one found.
    ASSERT_EQ(files.size(), 1);
    const XlsxSheet sheet = readXlsxSheet(dir.path() + u'/' + files.first(), QStringLiteral("Tabelle1"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("Einrichtung: Kita Sonnenschein"));
    EXPECT_EQ(sheet.cell(1, 4), QStringLiteral("Erstellt: 24.12.2025"));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("Berechtigungsübersicht für Berta Büro"));
    // The role columns start at the fourth cell and follow the role numbers 2 to 5, unlike the
    // role pick, which sorts by name.
    EXPECT_EQ(sheet.row(5),
              QStringLiteral("Bereich|Berechtigung für||Leitung|Erzieher|Leitung Krippe|Verwaltung"));
    EXPECT_EQ(sheet.row(7), QStringLiteral("Kinder"));
    EXPECT_EQ(sheet.row(8), QStringLiteral("|Bereich gesperrt"));
    EXPECT_EQ(sheet.row(9), QStringLiteral("|Liste anzeigen||Ja|Ja|Ja|Ja"));
    // Follows from the letter "e" in the ki part: roles 2 and 4 have it, 3 and 5 do not.
    EXPECT_EQ(sheet.row(11), QStringLiteral("|Bearbeiten||Ja|Nein|Ja|Nein"));
    // None of the four roles has a "p", hence no in every column.
    EXPECT_EQ(sheet.row(14), QStringLiteral("|Drucken/Auswerten||Nein|Nein|Nein|Nein"));
    // A special right is granted unless its digit is present. None of the roles has one for ki, so
    // all four read yes.
    EXPECT_EQ(sheet.row(15), QStringLiteral("|Anwesenheitslisten||Ja|Ja|Ja|Ja"));
    // The user area: locked for the educators, the role right for the management.
    int usRow = 0;
    // The block is found by its heading, so the test does not rely on how many areas stand before
    // it.
    for (int r = 1; r <= sheet.lastRow(); ++r)
        if (sheet.cell(r, 1) == u"Benutzerverwaltung")
            usRow = r;
    ASSERT_GT(usRow, 0);
    EXPECT_EQ(sheet.row(usRow + 1), QStringLiteral("|Bereich gesperrt|||gesperrt"));
    // Role 3 has no denying digit either, but its user area is locked, and the lock outweighs the
    // special right. The row is the seventh below the heading, where the children's block has
    // printing.
    EXPECT_EQ(sheet.row(usRow + 7),
              QStringLiteral("|Benutzerrollen und individuelle Rechte vergeben||Ja|Nein|Ja|Ja"));
    // The overview changed nothing of the rights being edited.
    EXPECT_EQ(perms(15), QStringLiteral("ki:l;us:l,v"));
    EXPECT_EQ(field(15, "rolenr"), QStringLiteral("5"));
}

TEST_F(UserFormsTest, RolePickAndRemovingARoleStillInUse)
{
    login(10);
    xregistry reg;
    reg.setdef(QStringLiteral("D"), u'B', QStringLiteral("USER"), QStringLiteral("USERROLE"),
               QStringLiteral("Küche"), QString());
    // Done in a second step because the stored rights depend on the key of the entry, which is
    // known only after setdef has created it.
    run("UPDATE sys.reg SET value = ? WHERE idnr = ?",
        {Value(xuser::storedRolePerm(reg.nregkey, QStringLiteral("es:l,v"))), Value(reg.nregkey)});
    // Roles kept in the registry are numbered by their key plus 1000, which keeps them apart from
    // the small numbers of the standard roles. Anna now uses the role to be removed.
    run("UPDATE sys.sysuse SET rolenr = ? WHERE usernr = 11", {Value(reg.nregkey + 1000)});
    QStringList listed;
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie eine Benutzerrolle aus!"))
        .expectMessage(QStringLiteral("Berechtigungen wurden auf 1 Benutzer übertragen"));
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzergruppe auswählen"));
        auto *list = control<QListWidget>(w, QStringLiteral("lstRoles"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        renderPng(w, QStringLiteral("sysselectuserrole"));
        // Nothing is selected yet: the message asks for a role and the window stays open for the
        // second attempt.
        clickButton(w, QStringLiteral("OK"));
        clickItem(list, QStringLiteral("Leitung Krippe"));
        clickButton(w, QStringLiteral("OK"));
    });
    // Removing a role still in use opens the role pick, so the call blocks until the callback has
    // chosen a replacement.
    EXPECT_TRUE(xuserrole(currentUser()).delete_(QStringLiteral("Küche")));
    // The role itself is left out; the standard roles by name come first.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Erzieher"), QStringLiteral("Leitung"),
                                   QStringLiteral("Leitung Krippe"), QStringLiteral("Verwaltung")}));
    // Both the role number and the rights of the replacement are written to the user. Changing the
    // number alone would leave her with the old rights.
    EXPECT_EQ(field(11, "rolenr"), QStringLiteral("4"));
    EXPECT_EQ(perms(11), QStringLiteral("ki:l,v,e;us:l,v,e,n,d"));

    // Leaving out "Leitung" keeps "Leitung Krippe"; nothing chosen gives "".
    listed.clear();
    whenModal([&](QWidget *w) {
        auto *list = control<QListWidget>(w, QStringLiteral("lstRoles"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        clickButton(w, QStringLiteral("Abbrechen"));
    });
    xuserrole leitung(currentUser());
    ASSERT_TRUE(leitung.setrole(QStringLiteral("Leitung")));
    // The role set just before is the one left out of the list. Cancelling returns an empty string
    // and changes no user.
    EXPECT_EQ(leitung.selectrole(QString()), QString());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Erzieher"), QStringLiteral("Leitung Krippe"),
                                   QStringLiteral("Verwaltung")}));
}

// In administrator mode the role box's menu renames the role shown and exports rights.
TEST_F(UserFormsTest, RoleMenuOfTheUserForm)
{
    login(10);
    currentUser().ladminmode = true;
    xregistry reg;
    reg.setdef(QStringLiteral("D"), u'B', QStringLiteral("USER"), QStringLiteral("USERROLE"),
               QStringLiteral("Küche"), QString());
    run("UPDATE sys.reg SET value = ? WHERE idnr = ?",
        {Value(xuser::storedRolePerm(reg.nregkey, QStringLiteral("es:l,v"))), Value(reg.nregkey)});
    run("UPDATE sys.sysuse SET rolenr = ? WHERE usernr = 11", {Value(reg.nregkey + 1000)});
    // The first right click uses up the first menu choice and the new name, the second one the
    // export and its message. The order must match the two clicks below.
    prompter.expectMenu(QString(), QStringLiteral("Benutzerrolle umbenennen"))
        .expectInput(
            QStringLiteral("Bitte geben Sie die neue Bezeichnung für die Benutzerrolle 'Küche' ein!"),
            QStringLiteral("Hauswirtschaft"))
        .expectMenu(QString(), QStringLiteral("Berechtigungen der Standardbenutzerrollen exportieren"))
        .expectMessage(QStringLiteral("Die Berechtigungsübersicht wurde in die Datei"));
    QString before, after;
    whenModal([&](QWidget *w) {
        auto *roles = control<QComboBox>(w, QStringLiteral("cboUserRoles"));
        before = roles->currentText();
        const auto rightClick = [roles] {
            QContextMenuEvent e(QContextMenuEvent::Mouse, roles->rect().center(),
                                roles->mapToGlobal(roles->rect().center()));
            // The event is delivered at once; processEvents then runs what was queued by it, so
            // the box can be read straight after.
            QApplication::sendEvent(roles, &e);
            QApplication::processEvents();
        };
        rightClick();
        after = roles->currentText();
        rightClick();
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(qint64(11))});
    EXPECT_EQ(before, QStringLiteral("Küche"));
    EXPECT_EQ(after, QStringLiteral("Hauswirtschaft"));
    // Renaming changes the text only. The role keeps its registry key, so users who carry its
    // number stay assigned.
    EXPECT_EQ(field(11, "rolenr"), QString::number(reg.nregkey + 1000));
    // Anna's own rights were never those of the role, "es:l,v". Saving the form without picking
    // another role does not copy them over.
    EXPECT_EQ(perms(11), QStringLiteral("ki:l,v;us:-"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Berechtigungsuebersicht_*.xlsx")}).size(), 1);
}

// "Neue Rolle" turns the rights on screen into a role of the region; Abbruch leaves
// the user as he was.
TEST_F(UserFormsTest, NewRoleFromTheRightsOnScreen)
{
    login(10);
    currentUser().ladminmode = true;
    // The name is entered with blanks around it and looked up without them below, so it has to be
    // trimmed before it is stored.
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung für\ndie neue Benutzerrolle an:"),
                         QStringLiteral(" Büro "));
    whenModal([&](QWidget *w) {
        clickButton(w, QStringLiteral("chkView"));
        clickButton(w, QStringLiteral("Neue Rolle"));
        clickButton(w, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(15))});
    xuserrole role(currentUser());
    ASSERT_TRUE(role.setrole(QStringLiteral("Büro")));
    EXPECT_TRUE(role.isindividualrole());
    // Berta's "ki:l" plus the view box just checked. The role takes what is on screen, while the
    // user's own row stays at "ki:l".
    EXPECT_EQ(role.croleperm, QStringLiteral("ki:l,v;us:l,v"));
    EXPECT_EQ(perms(15), QStringLiteral("ki:l;us:l,v"));
    EXPECT_EQ(field(15, "rolenr"), QStringLiteral("5"));
}

// Rights that do not read back (copied from another row) grant nothing, and the editor
// shows them so: every area locked; OK without a change leaves the row alone.
TEST_F(UserFormsTest, UnreadableRightsShowLocked)
{
    login(10);
    // A stored rights string is tied to the number of its user, so the one of user 15 cannot be
    // read in the row of user 11.
    run("UPDATE sys.sysuse SET perm = (SELECT perm FROM sys.sysuse WHERE usernr = 15) WHERE usernr = 11");
    // The raw column is kept for the comparison, since perms() would give nothing but the marker
    // for a string it cannot read.
    const QString stored = field(11, "perm");
    QString shown;
    whenModal([&](QWidget *w) {
        shown = boxes(w);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {Value(qint64(11))});
    EXPECT_EQ(shown, QStringLiteral("Lock"));
    EXPECT_EQ(field(11, "perm"), stored);
    // The role number must stay 3 as well: a save would have moved the user to individual rights.
    EXPECT_EQ(field(11, "rolenr"), QStringLiteral("3"));
}

// A new user closed untouched is left without a question: the form's own presets
// (group, role, password quality) are no entry of the user's.
TEST_F(UserFormsTest, AnUntouchedNewUserClosesWithoutAQuestion)
{
    login(10);
    const auto users = [this] {
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysuse")).toInt();
    };
    const qint64 before = users();
    // If the callback never ran, asked would be false as well. Only reached shows that the form
    // really came up.
    bool reached = false, asked = false;
    whenModal([&](QWidget *w) {
        reached = true;
        clickButton(w, QStringLiteral("cmdCancel"));
        // Gives the closing time to take effect before visibility is taken as the sign of an open
        // question.
        QApplication::processEvents();
        // A question left unanswered keeps the form open: it is answered to close it.
        if (w->isVisible()) {
            asked = true;
            prompter.expectChoice(QStringLiteral("speichern?"), QStringLiteral("N"));
            clickButton(w, QStringLiteral("cmdCancel"));
        }
    });
    formsRegistry().doform(QStringLiteral("sysdemUserExt"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_TRUE(reached);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(users(), before);
}

} // namespace
} // namespace kita::test
