// The editors of the definitions and of the data catalogue as the administrator drives
// them: a group and a key chosen, the value typed and saved, values taken over from
// another installation's definitions, catalogue entries edited and copied; and none of
// them opens without administrator mode and the right of the administrator's tools.

#include "admin/forms/sysdefforms.h"
#include "data/catalogue.h"
#include "data/pdc.h"
#include "data/services_tables.h"
#include "data/sqliteconnection.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kita::test {
namespace {

// Opens the three editors through the form factory and works them with real mouse clicks and key
// strokes, then compares the database rows with what was typed. SetUp fills sys.sysdef, the
// catalogue table and a second database file with entries chosen to be equal, different or missing
// between the two. Dialogs are answered by the prompter, whose expectations have to be registered
// before the click that raises them. The administrator mode and the rights resolver are shared
// program state, so TearDown puts both back.
class SysDefForms : public ClientFixture
{
protected:
    SysDefForms() : ClientFixture(ClientSetup().systemTables().strictMessages())
    {
        // The base class and all members exist by the time the constructor body runs, so the
        // factory can be filled here.
        registerSysDefForms(factory);
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        currentUser().ladminmode = true;
        ASSERT_TRUE(createServiceTables(db()));
        // "zeta" has the lower number and "alpha" sorts first, so the tests can tell order by
        // number from order by key.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysdef (idnr, defkey, defgroup, deftext) VALUES "
                                     "(1, 'zeta', 'msg', 'Z'), (2, 'alpha', 'msg', 'A'), (3, 'liste', "
                                     "'slm', 'Kinder#ki#Kind#Kinder|q|Name#100#name#name##')")));
        // The catalogue has to know the table before the next statement looks up its description,
        // since the pointer returned is dereferenced at once.
        registerPdcTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("syspdc")),
                                           QStringLiteral("sys")));
        // Two data files, "ki" and "gr", and a single field entry. Its field number 3 is what
        // shows later that a copy does not take the number along.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.syspdc (idnr, did, type, fnr, iname, name, ftype, flength, status, expr, "
            "fields, "
            "gebversion) VALUES (1, 'ki', 'T', 0, 'kind', 'Kinder', '', 0, 'of', '%d\\kind', 'kindnr', 'K'), "
            "(2, 'ki', 'F', 3, 'name', 'kiName', 'C', 40, 'of', 'Name', 'ki.name', 'K'), "
            "(3, 'gr', 'T', 0, 'gruppe', 'Gruppen', '', 0, 'of', '%d\\gruppe', 'grnr', 'K')")));
        // The next number lies above the three rows inserted by hand, so a copied entry cannot
        // collide with them.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysids (tablename, nextid, returnids) VALUES "
                                             "('SYSPDC', 10, '')")));
        // The path is kept for the prompter to hand out as the chosen file; the connection that
        // fills the file closes at the end of SetUp.
        other = dir.path() + QStringLiteral("/andere.db");
        SqliteConnection c;
        ASSERT_TRUE(c.open(other));
        ASSERT_TRUE(c.exec(
            QStringLiteral("CREATE TABLE sysdef (idnr INTEGER, defkey TEXT, defgroup TEXT, deftext TEXT)")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sysdef VALUES (1, 'alpha', 'msg', 'A von dort'), "
                                          "(2, 'zeta', 'msg', ' Z '), (3, 'neu', 'cbo', 'N')")));
    }
    void TearDown() override
    {
        // The form lies inside the window and goes with it.
        delete window;
        currentUser().ladminmode = false;
        // The hook is global; one left set would decide the rights in the tests that follow.
        uiHooks().rightsResolver = nullptr;
        // An expectation still waiting here is a message or question that the test announced and
        // the program did not show.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    xform *open(const char *name)
    {
        // Both pointers are cleared before the factory runs, because it may refuse the form.
        // Otherwise TearDown would delete the old window a second time.
        delete window;
        window = nullptr;
        form = nullptr;
        ManagedForm *m = factory.create(QString::fromLatin1(name), {});
        if (!m)
            return nullptr;
        window = dynamic_cast<QWidget *>(m->object());
        // Looked up by object name inside the window, so the name under which a form is created
        // has to be its object name too.
        form = window ? window->findChild<xform *>(QString::fromLatin1(name)) : nullptr;
        if (window)
            window->show();
        return form;
    }
    // Gives null for an unknown name or a wrong widget type, and the callers use the result
    // unchecked. It needs an open() that succeeded.
    template <class W> W *ctl(const char *name) { return form->findChild<W *>(QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton); }
    // Key strokes, unlike setText, count as the user's editing and emit textEdited.
    void type(const char *box, const QString &text)
    {
        ctl<QLineEdit>(box)->clear();
        QTest::keyClicks(ctl<QLineEdit>(box), text);
    }
    void choose(QListWidget *list, const QString &text)
    {
        const auto items = list->findItems(text, Qt::MatchExactly);
        // A fatal assertion in a helper leaves only the helper; the test itself goes on.
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // Making the item current is what loads the entry into the boxes.
        list->setCurrentItem(items.first());
    }
    QStringList items(const char *list)
    {
        QStringList out;
        for (int i = 0; i < ctl<QListWidget>(list)->count(); ++i)
            out << ctl<QListWidget>(list)->item(i)->text();
        return out;
    }
    QStringList defs()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT defkey, defgroup, deftext FROM sys.sysdef ORDER BY idnr"));
    }

    TestProgram app;
    FormFactory factory;
    // Owned by the fixture and deleted in open() and TearDown(); form only points into it.
    QWidget *window = nullptr;
    xform *form = nullptr;
    QString other;
};

TEST_F(SysDefForms, TheEditorSavesTheTypedValueAndCopiesAnEntryUnderANewKey)
{
    ASSERT_NE(open("sysfrmEditSysDef"), nullptr);
    EXPECT_EQ(ctl<QComboBox>("cboGroups")->count(), 10);
    ctl<QComboBox>("cboGroups")->setCurrentText(QStringLiteral("msg"));
    EXPECT_EQ(items("lstEntrys"), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
    // The table button belongs to list definitions and appears only once the group slm is chosen.
    EXPECT_TRUE(ctl<QPushButton>("cmdListDef")->isHidden());
    choose(ctl<QListWidget>("lstEntrys"), QStringLiteral("zeta"));
    EXPECT_EQ(ctl<QLineEdit>("txtKey")->text(), QStringLiteral("zeta"));
    EXPECT_EQ(ctl<QPlainTextEdit>("edtValue")->toPlainText(), QStringLiteral("Z"));
    // The ampersand, the quotes and the blank at the end must all reach the table unchanged.
    ctl<QPlainTextEdit>("edtValue")->setPlainText(QStringLiteral("Zett & 'Zitat' "));
    click("cmdSpeichern");
    EXPECT_EQ(statusBarText(), QStringLiteral("Eintrag wurde geändert!"));
    // The value box still holds the text of "zeta", so saving under the new key makes a copy of
    // it.
    type("txtKey", QStringLiteral("beta"));
    click("cmdSpeichern");
    EXPECT_EQ(statusBarText(), QStringLiteral("Neuer Eintrag wurde gespeichert!"));
    // The list is read again after saving, with the new key in its sorted place.
    EXPECT_EQ(items("lstEntrys"),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    EXPECT_EQ(defs(), (QStringList{QStringLiteral("zeta|msg|Zett & 'Zitat' "), QStringLiteral("alpha|msg|A"),
                                   QStringLiteral("liste|slm|Kinder#ki#Kind#Kinder|q|Name#100#name#name##"),
                                   QStringLiteral("beta|msg|Zett & 'Zitat' ")}));
    // The key box takes no more than its 20 characters.
    type("txtKey", QString(25, u'k'));
    // The box is stricter than save(), which refuses a key only beyond 40 characters.
    EXPECT_EQ(ctl<QLineEdit>("txtKey")->text().size(), 20);

    // The list definition goes to the clipboard as a table.
    ctl<QComboBox>("cboGroups")->setCurrentText(QStringLiteral("slm"));
    EXPECT_FALSE(ctl<QPushButton>("cmdListDef")->isHidden());
    choose(ctl<QListWidget>("lstEntrys"), QStringLiteral("liste"));
    // Registered first, because the message is shown and answered while the click is still being
    // handled.
    prompter.expectMessage(QStringLiteral("Die Listenbeschreibung wurde in die Zwischenablage kopiert!"));
    click("cmdListDef");
}

TEST_F(SysDefForms, TakeOverReadsTheChosenFileOnceAndSavesTheValue)
{
    ASSERT_NE(open("sysfrmEditSysDef"), nullptr);
    ctl<QComboBox>("cboGroups")->setCurrentText(QStringLiteral("msg"));
    choose(ctl<QListWidget>("lstEntrys"), QStringLiteral("alpha"));
    prompter.expectOpenFile(other);
    click("cmdAbgleich");
    EXPECT_EQ(ctl<QPlainTextEdit>("edtValue")->toPlainText(), QStringLiteral("A von dort"));
    // Row 1 is "alpha", the entry with number 2. The value is already stored although the save
    // button was not clicked.
    EXPECT_EQ(defs().at(1), QStringLiteral("alpha|msg|A von dort"));
    // The file is kept: no second dialog.
    type("txtKey", QStringLiteral("fehlt"));
    // Only the message is announced. The key is in neither database, and a miss must not add an
    // entry.
    prompter.expectMessage(QStringLiteral("Schlüssel in der Abgleichdatei nicht vorhanden!"));
    click("cmdAbgleich");
    EXPECT_EQ(defs().size(), 3);
}

TEST_F(SysDefForms, TheComparisonAsksOnlyForDifferingValues)
{
    ASSERT_NE(open("sysfrmabgleichsysdef"), nullptr);
    // cbo/neu is missing here and alpha differs: two questions; zeta is equal after trimming.
    prompter.expectOpenFile(other)
        .expectQuestion(QStringLiteral("Soll der externe Wert übernommen werden?"), true)
        .expectQuestion(QStringLiteral("Soll der externe Wert übernommen werden?"), false);
    // The answers are used in the order given: the yes goes to cbo/neu, the no to alpha.
    click("cmdDatei");
    // "neu" is added at the end, alpha keeps its own value, and zeta is not rewritten with the
    // blanks of the other file.
    EXPECT_EQ(defs(), (QStringList{QStringLiteral("zeta|msg|Z"), QStringLiteral("alpha|msg|A"),
                                   QStringLiteral("liste|slm|Kinder#ki#Kind#Kinder|q|Name#100#name#name##"),
                                   QStringLiteral("neu|cbo|N")}));
    // A file without definitions says so.
    const QString empty = dir.path() + QStringLiteral("/leer.db");
    {
        SqliteConnection c;
        // The table exists but has no rows, so the file opens without trouble and the missing
        // entries are the only reason for the message.
        ASSERT_TRUE(c.open(empty));
        ASSERT_TRUE(c.exec(
            QStringLiteral("CREATE TABLE sysdef (idnr INTEGER, defkey TEXT, defgroup TEXT, deftext TEXT)")));
    }
    prompter.expectOpenFile(empty).expectMessage(QStringLiteral("Keine gültige sysdef-Daten eingelesen!"));
    click("cmdDatei");
}

TEST_F(SysDefForms, TheCatalogueEditorStoresWhatFitsAndRefusesWhatDoesNot)
{
    ASSERT_NE(open("sysfrmeditsyspdc"), nullptr);
    // One item for each data file, not for each of the three catalogue rows.
    EXPECT_EQ(ctl<QComboBox>("cboDatei")->count(), 2);
    ctl<QComboBox>("cboBereich")->setCurrentText(QStringLiteral("Tabellen"));
    EXPECT_EQ(items("lstEintraege"), (QStringList{QStringLiteral("Gruppen"), QStringLiteral("Kinder")}));
    ctl<QComboBox>("cboBereich")->setCurrentText(QStringLiteral("Felder"));
    choose(ctl<QListWidget>("lstEintraege"), QStringLiteral("kiName"));
    EXPECT_EQ(ctl<QLineEdit>("txtIdnr")->text(), QStringLiteral("2"));
    EXPECT_EQ(ctl<QLineEdit>("txtFlength")->text(), QStringLiteral("40"));
    // The box lets the letter through; the check happens on saving, and the message names the
    // field. The stored 40 stays.
    type("txtFlength", QStringLiteral("4x"));
    prompter.expectMessage(QStringLiteral("Feldlänge"));
    click("cmdSpeichern");
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT flength FROM sys.syspdc WHERE idnr = 2")),
              QStringList{QStringLiteral("40")});
    type("txtFlength", QStringLiteral("60"));
    type("txtName", QStringLiteral("kiNachname"));
    click("cmdSpeichern");
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT name, flength FROM sys.syspdc WHERE idnr = 2")),
              QStringList{QStringLiteral("kiNachname|60")});

    // A copy takes every value but the field number, under a new number.
    click("cmdKopieren");
    // The new number is read from the form, so the test does not depend on how numbers are handed
    // out.
    const QString copy = ctl<QLineEdit>("txtIdnr")->text();
    EXPECT_NE(copy, QStringLiteral("2"));
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral("SELECT did, type, name, flength, fnr, gebversion FROM sys.syspdc "
                                       "WHERE idnr = ?"),
                        {Value(copy.toLongLong())}),
              QStringList{QStringLiteral("ki|F|kiNachname|60|0|K")});
    // The copy keeps the name, so the list shows it twice.
    EXPECT_EQ(items("lstEintraege"),
              (QStringList{QStringLiteral("kiNachname"), QStringLiteral("kiNachname")}));
}

TEST_F(SysDefForms, NoEditorOpensWithoutAdministratorModeAndTheToolsRight)
{
    // Each editor passes through three states: mode off, mode on without the right, and mode on
    // with nothing denied. The last one shows that the two refusals came from the condition under
    // test.
    for (const char *name : {"sysfrmEditSysDef", "sysfrmabgleichsysdef", "sysfrmeditsyspdc"}) {
        currentUser().ladminmode = false;
        prompter.expectMessage(QStringLiteral("nur im Administratormodus"));
        EXPECT_EQ(open(name), nullptr) << name;
        currentUser().ladminmode = true;
        // Denies exactly one right, "e" in the area "at", and grants every other. A form that
        // asked for a different right would open and fail the test.
        uiHooks().rightsResolver = [](const QString &area, QChar right) {
            return area != u"at" || right != u'e';
        };
        prompter.expectMessage(QStringLiteral("keine Berechtigung"));
        EXPECT_EQ(open(name), nullptr) << name;
        uiHooks().rightsResolver = nullptr;
        EXPECT_NE(open(name), nullptr) << name;
    }
}

} // namespace
} // namespace kita::test
