// The user lists of the system administration as an administrator works them: the
// search by name and client group, the region's roles named, the user opened in the
// user form, and "Aktivieren" of a user's client group.

#include "admin/forms/userlists.h"
#include "admin/hooks.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "data/registry.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The user form stands in for itself: it notes the user it was opened on.
QList<Value> g_opened;
// It is registered under the name the lists open for a user. The constructor does all the work, so
// the test can look at g_opened as soon as the button was clicked.
class UserFormStandIn : public ManagedForm
{
public:
    explicit UserFormStandIn(const QList<Value> &params)
    {
        // The first parameter is the name of a cursor, not a user number; the users stand in the
        // rows of that cursor.
        Session *s = currentSession();
        QueryResult r;
        // Only rows whose c_sel is 2 are noted. Without a session or a readable cursor nothing is
        // added, and the comparison in the test then fails.
        if (s && cursor::read(s->connection(), params.value(0).toString(), r))
            for (int i = 0; i < r.size(); ++i)
                if (r.value(i, QStringLiteral("c_sel")).toInt() == 2)
                    g_opened << r.value(i, QStringLiteral("c_id"));
    }
    QString name() const override { return QStringLiteral("sysdemUserExt"); }
    QString caption() const override { return name(); }
    // It reports itself as modal, but run() returns at once, so opening it does not hold up the
    // test.
    bool isModal() const override { return true; }
    Value run() override { return Value(); }
    void activate() override {}
    // The form deletes itself, and m_object goes with it: the pointer from object() is not valid
    // after this.
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    QObject m_object;
};

// open() finds the window of a list, selectUser() and the button clicks work it, and column()
// reads what it shows. Changes of the client group end up in changedTo.
class UserLists : public ClientFixture
{
protected:
    UserLists() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        {
            registerUserListForms(formFactory());
            formFactory().add(QStringLiteral("sysdemUserExt"),
                              [](const QList<Value> &params) { return new UserFormStandIn(params); });
        }
        // The list is global and would otherwise still hold the users noted by an earlier test.
        g_opened.clear();
        // Groups 1 and 2 belong to region B and group 3 to region C, so the list of groups offered
        // can be checked for leaving out "Fremd".
        run("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Basis', 'B'), (2, 'Nord', 'B'), "
            "(3, 'Fremd', 'C')");
        run("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (2, 'Leitung', '')");
        // A role of the region: number 1000 + its key in the registry ("B" is 66).
        run("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value) VALUES "
            "(7, 'D', 66, 'USER', 'USERROLE', 'Hauswirtschaft', '')");
        // Together the three cover the cases: chef has a standard role and the group that is
        // active, anna a role of the region (1007 is 1000 + 7, "Hauswirtschaft") and another
        // group, alle neither role nor group.
        addUser(10, "chef", "Clara Chef", 1, 2);
        addUser(11, "anna", "Anna Arm", 2, 1007);
        addUser(12, "alle", "Für Alle", 0, 0);
        currentUser().cdioezese = QStringLiteral("B");
        // The active group is chef's, which makes activating chef the case without a change.
        setBoClientGroupNumber(1);
        // The hook only notes the group and reports success, so changedTo shows whether it was
        // called at all and with which number.
        adminHooks().changeClientGroup = [this](qint64 group) {
            changedTo << group;
            return true;
        };
    }
    void TearDown() override
    {
        // The pointer is null if the window has already gone, and deleting null does nothing.
        delete window.data();
        currentUser() = xuser();
        // Scripted questions and messages are checked here after each test, so the tests do not
        // ask for it themselves.
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString() << " / "
                                          << prompter.pending().join(u'\n').toStdString();
    }
    void run(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }
    void addUser(qint64 nr, const char *name, const char *fullname, qint64 group, qint64 role)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, mangrpnr, rolenr, "
                                     "dioezese) VALUES (?, ?, ?, ?, ?, 'B')"),
                      {Value(nr), Value(QString::fromUtf8(name)), Value(QString::fromUtf8(fullname)),
                       Value(group), Value(role)}))
            << db().lastError().toStdString();
    }
    // The window is looked up by name among the open forms, ignoring case. An object that is no
    // widget gives null and fails the assertion.
    void open(const char *name)
    {
        formsRegistry().doform(QString::fromLatin1(name));
        for (ManagedForm *f : formsRegistry().openForms())
            if (f->name().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                window = dynamic_cast<QWidget *>(f->object());
        ASSERT_NE(window.data(), nullptr) << name;
        // With a fixed size and the pending events handled, the rows are laid out, which
        // selectUser() needs to find the place to click.
        window->resize(900, 500);
        QApplication::processEvents();
    }
    QTableView *list() const { return control<QTableView>(window.data(), QStringLiteral("lstList")); }
    // The cells of a column, row by row.
    QStringList column(int col) const
    {
        QStringList out;
        const QAbstractItemModel *m = list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, col).data().toString().trimmed();
        return out;
    }
    void selectUser(const QString &name)
    {
        // column() reads from row 0 without leaving any out, so the position of a name in this
        // list is also its row in the table.
        const QStringList names = column(0);
        ASSERT_TRUE(names.contains(name)) << name.toStdString();
        // visualRect() is measured in the viewport, so the click goes there and not to the table
        // view itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualRect(list()->model()->index(int(names.indexOf(name)), 0)).center());
        QApplication::processEvents();
    }

    QPointer<QWidget> window;
    QList<qint64> changedTo;
};

// The steps build on each other: each search starts from the criteria the step before left behind,
// and the buttons act on the user last selected.
TEST_F(UserLists, SearchListFindsUsersByNameAndGroupAndActivatesTheirGroup)
{
    open("dsfsysuse");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Programmbenutzer suchen"));
    // The rows come sorted by user name, and the columns checked next follow the same order: alle,
    // anna, chef.
    EXPECT_EQ(column(0), (QStringList{"alle", "anna", "chef"}));
    // The role column names the standard and the region's roles.
    EXPECT_EQ(column(3), (QStringList{"", "Hauswirtschaft", "Leitung"}));
    EXPECT_EQ(column(4), (QStringList{"", "Nord", "Basis"}));
    // Only the real groups of the user's region are offered.
    auto *groups = control<QComboBox>(window.data(), QStringLiteral("cboCaGruppe"));
    ASSERT_NE(groups, nullptr);
    QStringList offered;
    for (int i = 0; i < groups->count(); ++i)
        offered << groups->itemText(i);
    // The first entry is empty and stands for no choice of group. "Fremd" is missing because it
    // belongs to another region.
    EXPECT_EQ(offered, (QStringList{"", "Basis", "Nord"}));
    renderPng(window, QStringLiteral("dsfsysuse"));

    // A part of the full name, in any case.
    typeInto(window.data(), QStringLiteral("txtCaName"), QStringLiteral("ARM"));
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    // "ARM" occurs in the full name "Anna Arm" but not in the user name "anna", so the match can
    // only come from the full name.
    EXPECT_EQ(column(0), (QStringList{"anna"}));
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    // Chef's names do not contain "ARM", so finding him by group also shows that the new search
    // cleared the text.
    groups->setCurrentIndex(groups->findText(QStringLiteral("Basis")));
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(column(0), (QStringList{"chef"}));
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    // With no criteria left the form asks first; the yes lets the search run and list every user.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(column(0), (QStringList{"alle", "anna", "chef"}));

    // The user opens in the user form.
    selectUser(QStringLiteral("anna"));
    clickButton(window.data(), QStringLiteral("cmdDsEdit"));
    // The key arrives as the text "11", not as a number, and once only.
    EXPECT_EQ(g_opened, (QList<Value>{Value(QStringLiteral("11"))}));

    // "Aktivieren": the group of the chosen user, after the question; none for a user
    // of all groups.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die Mandantengruppe des gewählten Benutzers aktivieren?"), true);
    clickButton(window.data(), QStringLiteral("cmdAktivieren"));
    EXPECT_EQ(changedTo, (QList<qint64>{2}));
    selectUser(QStringLiteral("alle"));
    // Alle has group 0, so there is nothing to activate: a message comes instead of the question.
    prompter.expectMessage(
        QStringLiteral("Bitte wählen Sie den Benutzer / die Mandantengruppe aus, die Sie aktivieren wollen"));
    clickButton(window.data(), QStringLiteral("cmdAktivieren"));
    // The group already active changes nothing.
    selectUser(QStringLiteral("chef"));
    // The question still comes for chef, but his group 1 is the active one, so the hook is not
    // called and changedTo keeps its single 2.
    prompter.expectQuestion(QStringLiteral("Mandantengruppe des gewählten Benutzers"), true);
    clickButton(window.data(), QStringLiteral("cmdAktivieren"));
    EXPECT_EQ(changedTo, (QList<qint64>{2}));
}

TEST_F(UserLists, ListActivatesTheGroupOfItsFourthColumn)
{
    open("dlfsysuse");
    EXPECT_EQ(column(0), (QStringList{"alle", "anna", "chef"}));
    // This list shows the group as its number, where the search list shows its name; column 3
    // counted from 0 is the fourth.
    EXPECT_EQ(column(3), (QStringList{"0", "2", "1"}));
    selectUser(QStringLiteral("anna"));
    // The no must leave changedTo empty. The same user stays selected, so the yes that follows
    // differs in the answer alone.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die Mandantengruppe des gewählten Benutzers aktivieren?"), false);
    clickButton(window.data(), QStringLiteral("cmdAktivieren"));
    EXPECT_TRUE(changedTo.isEmpty());
    prompter.expectQuestion(QStringLiteral("Mandantengruppe des gewählten Benutzers"), true);
    clickButton(window.data(), QStringLiteral("cmdAktivieren"));
    EXPECT_EQ(changedTo, (QList<qint64>{2}));
    renderPng(window, QStringLiteral("dlfsysuse"));
}

} // namespace
} // namespace kita::test
