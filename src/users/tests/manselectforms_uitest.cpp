// The choices of a client and a client group and the plain client list, driven like a
// user over the system tables of a temporary installation.

#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/forms/manselectforms.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The client record form as the list opens it: its parameters are noted.
QList<Value> g_opened;
// Takes the place of the record form in the factory. The parameters are noted on construction, and
// run() returns at once, so the list goes on without a second window to close.
class RecordStandIn : public ManagedForm
{
public:
    explicit RecordStandIn(const QList<Value> &params) { g_opened = params; }
    QString name() const override { return QStringLiteral("demsysman"); }
    QString caption() const override { return name(); }
    bool isModal() const override { return true; }
    Value run() override { return Value(); }
    void activate() override {}
    // The object is created with new by the factory function and frees itself here; it must not be
    // used after release().
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    QObject m_object;
};

// Fixture for four forms over the same clients and groups. open() shows a form and catches its
// return value when it closes, so a test reads result after the click that ends the form.
class ManSelectForms : public ClientFixture
{
protected:
    ManSelectForms() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        registerManSelectForms(formFactory());
        formFactory().add(QStringLiteral("demsysman"),
                          [](const QList<Value> &p) { return new RecordStandIn(p); });
        // Keeps the stored sort order in the temporary folder, where a second opening within the
        // same test finds it again.
        app.userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        man.lmangroups = true;
        man.nmangroupnr = 1;
        // Excludes client areas: a client whose parentnr is empty or 0 passes, while client 14
        // with parent 11 does not. The prefix m has to match the name the query gives the client
        // table.
        man.cmanfilter = QStringLiteral("coalesce(m.parentnr, 0) = 0");
        currentUser().cdioezese = QStringLiteral("A");
        exec("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Basis', 'A'), (2, 'Nord', 'A'), "
             "(3, 'Anderswo', 'B'), (4, 'Alpen', 'A')");
        addClient(11, "K1", "Kita Eins", "Regensburg", 1);
        addClient(12, "K2", "Kita Zwei", "Augsburg", 1);
        addClient(13, "K3", "Hort am Bach", "Bamberg", 2);
        addClient(14, "K4", "Bereich", "Bamberg", 1, 11);
        // Kita Eins gets a second membership, in group 2. addClient() uses the client number as
        // idnr, so 99 keeps clear of 11 to 14.
        exec("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (99, 11, 2)");
        exec("UPDATE sys.sysman SET name2 = 'am See' WHERE mannr = 12");
    }
    void TearDown() override
    {
        // The QPointer turns null if the window is already gone, and deleting a null pointer does
        // nothing.
        delete window.data();
        currentUser() = xuser();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }
    void addClient(qint64 mannr, const char *id, const char *name, const char *ort, qint64 group,
                   qint64 parent = 0)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, ort, parentnr) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {Value(mannr), Value(QString::fromUtf8(id)), Value(QString::fromUtf8(name)),
                       Value(QString::fromUtf8(name)), Value(QString::fromUtf8(ort)), Value(parent)}));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)"),
                      {Value(mannr), Value(mannr), Value(group)}));
    }
    void open(const char *name, const QList<Value> &params = {})
    {
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        ASSERT_NE(m, nullptr) << name;
        window = dynamic_cast<QWidget *>(m->object());
        // The xform can sit inside the window or be the window itself, so the children are
        // searched first and the window is tried after that.
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        result = Value();
        // The value is copied when the form closes, because the form may not exist any more when
        // the test looks at it. Clearing result before this keeps the value of an earlier form
        // from passing as the new one.
        QObject::connect(form, &xform::closed, [this] { result = form->ureturnvalue; });
        window->show();
        // Keyboard focus needs an active window; the test of txtSuche asks for it right after
        // opening.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    // Searches the window opened last, so a pointer taken before another open() has to be fetched
    // again.
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    // Reads the top-level rows in the order they are shown, which lets one comparison check both
    // content and sorting.
    static QStringList column(const QTreeWidget *list, int c = 0)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    TestProgram app;
    xmandant man{app};
    QPointer<QWidget> window;
    QPointer<xform> form;
    Value result;
};

TEST_F(ManSelectForms, ClientSelectionSortsByTheClickedLabelAndKeepsItForTheNextTime)
{
    open("sysSelectMandant", {Value(QString())});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandant auswählen"));
    EXPECT_EQ(ctl<QLabel>("lblHeader")->text(),
              QStringLiteral("Wählen Sie den Mandanten aus, mit dem Sie nachfolgend arbeiten wollen."));
    auto *list = ctl<QTreeWidget>("lstMandanten");
    // Group 1 without its area; by facility at first.
    EXPECT_EQ(column(list), QStringList({"Kita Eins", "Kita Zwei"}));
    // The first row is current from the start, so OK has something to return without a click.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(ctl("txtSuche")->hasFocus());
    renderPng(window, QStringLiteral("sysSelectMandant"));
    QHeaderView *header = list->header();
    // Clicks five pixels into the second header section, halfway down. That sorts by town:
    // Augsburg puts Kita Zwei before Kita Eins in Regensburg.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(column(list), QStringList({"Kita Zwei", "Kita Eins"}));
    // The search ignores case, and the one row left is what OK returns, although nobody clicked
    // it.
    typeInto(window.data(), QStringLiteral("txtSuche"), QStringLiteral("eins"), After::Stay);
    EXPECT_EQ(column(list), QStringList({"Kita Eins"}));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(result, Value(qint64(11)));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Daten"), QStringLiteral("ManSort")), QStringLiteral("ORT"));

    // The next opening starts by town; a search without hits leaves nothing to choose.
    open("sysSelectMandant", {Value(QStringLiteral("  Mandant für die Sicherung "))});
    EXPECT_EQ(ctl<QLabel>("lblHeader")->text(), QStringLiteral("Mandant für die Sicherung"));
    list = ctl<QTreeWidget>("lstMandanten");
    EXPECT_EQ(column(list), QStringList({"Kita Zwei", "Kita Eins"}));
    // Hort am Bach exists as client 13, but in group 2, while the selection is bound to group 1.
    typeInto(window.data(), QStringLiteral("txtSuche"), QStringLiteral("Hort"), After::Stay);
    EXPECT_EQ(list->topLevelItemCount(), 0) << "a client of another group";
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Mandanten aus!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // A refused OK leaves the dialog open; cancelling then returns 0, which no client has as its
    // number.
    EXPECT_TRUE(window->isVisible());
    clickButton(window.data(), QStringLiteral("cmdCancel"));
    EXPECT_EQ(result, Value(qint64(0)));
}

TEST_F(ManSelectForms, GroupSelectionOffersTheGroupsOfTheUsersRegion)
{
    open("sysSelectManGroup");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandantengruppe auswählen"));
    auto *list = ctl<QTreeWidget>("lstGruppen");
    // Sorted by name and limited to diocese A, so Anderswo of diocese B is missing. Row 2 counts
    // from 0 and is Nord, whose number is 2 as well.
    EXPECT_EQ(column(list), QStringList({"Alpen", "Basis", "Nord"}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    renderPng(window, QStringLiteral("sysSelectManGroup"));
    doubleClickRow(list, 2);
    EXPECT_EQ(result, Value(qint64(2)));

    // A user of a region without groups has nothing to choose.
    currentUser().cdioezese = QStringLiteral("K");
    open("sysSelectManGroup");
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie eine Mandantengruppe aus!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    clickButton(window.data(), QStringLiteral("cmdCancel"));
    EXPECT_EQ(result, Value(qint64(0)));
}

TEST_F(ManSelectForms, PickNamesTheClientWithTheGroupOfItsRow)
{
    open("sysdpfMandanten");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandant auswählen"));
    auto *list = ctl<QTableView>("lstList");
    // Every membership of a client: Kita Eins in two groups, no area.
    const auto rows = [list] {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, 0).data().toString() + u'|' +
                       list->model()->index(r, 1).data().toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(rows(), QStringList({"1|Kita Eins", "1|Kita Zwei", "2|Hort am Bach", "2|Kita Eins"}));
    EXPECT_EQ(control<QPushButton>(window.data(), QStringLiteral("cmdNewSearch"))->text(),
              QStringLiteral("Neue Suche"));
    renderPng(window, QStringLiteral("sysdpfMandanten"));
    // Return starts the search. Capitals match the mixed-case names, and the E after the blank
    // rules out Kita Zwei.
    typeInto(window.data(), QStringLiteral("txtEinrichtung"), QStringLiteral("KITA E"), After::Stay);
    press(ctl("txtEinrichtung"), Qt::Key_Return);
    EXPECT_EQ(rows(), QStringList({"1|Kita Eins", "2|Kita Eins"}));
    // Both fields apply together: Kita Eins is in Regensburg, so adding augs leaves no row.
    typeInto(window.data(), QStringLiteral("txtOrt"), QStringLiteral("augs"), After::Stay);
    press(ctl("txtOrt"), Qt::Key_Return);
    EXPECT_EQ(rows(), QStringList());
    // Clears the town as well; otherwise the next search for eins would find nothing again.
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    typeInto(window.data(), QStringLiteral("txtEinrichtung"), QStringLiteral("eins"), After::Stay);
    press(ctl("txtEinrichtung"), Qt::Key_Return);
    ASSERT_EQ(rows().size(), 2);
    // Both rows name the same client, so the one of group 2 is found by its first column,
    // whichever order the view has. The result joins client and group: 11 and 2 give "11#2".
    const int second = list->model()->index(0, 0).data().toString() == u"2" ? 0 : 1;
    doubleClickRow(list, second);
    EXPECT_EQ(result, Value(QStringLiteral("11#2")));
}

TEST_F(ManSelectForms, ClientListShowsIdAndNameAndOpensTheRecordByNumber)
{
    open("sysdliMandanten");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandantenverwaltung"));
    auto *list = ctl<QTreeWidget>("lstListe");
    // This list is bound neither to group 1 nor to the filter of the fixture: K3 of group 2 and
    // the area K4 are shown too.
    EXPECT_EQ(column(list), QStringList({"K1", "K2", "K3", "K4"}));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Kita Zwei am See"));
    EXPECT_FALSE(ctl("cmdPrint")->isVisible());
    EXPECT_FALSE(ctl("cmdDelete")->isVisible());
    renderPng(window, QStringLiteral("sysdliMandanten"));
    clickButton(window.data(), QStringLiteral("cmdSortBez"));
    // Sorted by name now: Bereich, Hort am Bach, Kita Eins, Kita Zwei. Row 1 is therefore K3, and
    // the record form receives its number 13, not the id shown in the list.
    EXPECT_EQ(column(list), QStringList({"K4", "K3", "K1", "K2"}));
    doubleClickRow(list, 1);
    EXPECT_EQ(g_opened, QList<Value>({Value(qint64(13))}));
    clickButton(window.data(), QStringLiteral("cmdNew"));
    // A new record passes this text in place of a client number, so the record form has to tell
    // the two apart.
    EXPECT_EQ(g_opened, QList<Value>({Value(QStringLiteral("~NEW~"))}));
}

} // namespace
