// The bulk client form driven like a user: the manual path with its checks, and a
// file whose refused lines are named in the closing message.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "imports/forms/bulkclientsform.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/sysbos.h"
#include "users/usersinstall.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/scramble.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>

using namespace kita;
using namespace kita::test;

namespace {

// Drives the form registered as frmimportmandanten through its fields and buttons and checks both
// the messages it raises and the rows it writes. SetUp prepares tables, administrator, standard
// group and role before it creates the form, because the form reads the administrator's region for
// its first selection. Each test queues the messages it expects, then clicks, and finally asks the
// prompter whether they were met. TearDown deletes the window and resets the current user.
class BulkClientsForm : public ClientFixture
{
protected:
    BulkClientsForm() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        installUsers(app);
        currentUser().cdioezese = QStringLiteral("K");
        setBoUser(1, QStringLiteral("chef"), u'K');
        ctx.setPath(Folder::Data, dir.path() + QStringLiteral("/daten/"));
        ctx.setFolder(u's', systemDir());
        ctx.setFolder(u'u', dir.path());
        bosysmgr standard;
        // The first group written gets the number that setBoClientGroupNumber makes current below.
        ASSERT_TRUE(standard.new_());
        standard.ds.set(QStringLiteral("name"), Value(QStringLiteral("Standard")));
        ASSERT_TRUE(standard.write());
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (100, 'Standard', ?)"),
            {Value(crypt(QStringLiteral("ki:l")))}));
        setBoClientGroupNumber(1);
        // The factory finds a form by name, so registration has to come before create().
        registerBulkClientForms(factory);
        ManagedForm *m = factory.create(QStringLiteral("frmimportmandanten"), {});
        ASSERT_NE(m, nullptr);
        // The factory hands out a ManagedForm; the cast gets the widget behind it, and the check
        // below stops the setup if there is none.
        window = dynamic_cast<QWidget *>(m->object());
        ASSERT_NE(window, nullptr);
        window->show();
    }
    void TearDown() override
    {
        // The QPointer turns null if the window has already been destroyed, and deleting null does
        // nothing.
        delete window.data();
        currentUser() = xuser();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    xapplication app;
    FormFactory factory;
    // Not owned by this pointer; TearDown does the deleting.
    QPointer<QWidget> window;
};

TEST_F(BulkClientsForm, ManualPathChecksItsFieldsAndCreatesTheFacility)
{
    QWidget *w = window;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mandanten automatisch anlegen"));
    // The region box starts with the administrator's own region.
    EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboDioezese"))->currentData().toString(), u"K");
    typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kita Nord"));
    typeInto(w, QStringLiteral("txtOrt"), QStringLiteral("Passau"));
    // The reserved name is typed while the id is still missing. The first click reports only the
    // incomplete data, so completeness is checked before the user name.
    typeInto(w, QStringLiteral("txtBenutzer"), QStringLiteral("SYSADMIN"));
    typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("geheim1"));
    // Expectations are queued ahead of the click, since the message is raised while the click is
    // handled.
    prompter.expectMessage(QStringLiteral("Die Angaben zur Einrichtung eines Mandanten sind unvollständig!"));
    clickButton(w, QStringLiteral("cmdAnlegen"));
    // Typed in lower case with a blank and stored as KITA_N, as the query after the creation
    // shows.
    typeInto(w, QStringLiteral("txtMandantId"), QStringLiteral("kita n"));
    prompter.expectMessage(QStringLiteral("Ungültiger Benutzername!"));
    clickButton(w, QStringLiteral("cmdAnlegen"));
    // Neither of the two refused clicks may have written a client.
    EXPECT_EQ(rows("SELECT count(*) FROM sys.sysman"), QStringList{"0"});

    // Only the user name is typed again: a refusal leaves the other fields filled.
    typeInto(w, QStringLiteral("txtBenutzer"), QStringLiteral("nordchef"));
    prompter.expectMessage(QStringLiteral("Mandant Kita Nord, Passau angelegt"));
    clickButton(w, QStringLiteral("cmdAnlegen"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT trim(id), trim(ort) FROM sys.sysman"), QStringList{"KITA_N|Passau"});
    // Region K comes from the preselected box. No user was inserted in SetUp, so the created one
    // is the only row.
    EXPECT_EQ(rows("SELECT trim(name), trim(dioezese) FROM sys.sysuse"), QStringList{"nordchef|K"});
    // Success empties the form, which is why the next facility is typed in full.
    EXPECT_TRUE(control<QLineEdit>(w, QStringLiteral("txtName"))->text().isEmpty());

    // The same user name again is refused.
    typeInto(w, QStringLiteral("txtMandantId"), QStringLiteral("SUED"));
    typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kita Süd"));
    typeInto(w, QStringLiteral("txtOrt"), QStringLiteral("Passau"));
    // Differs from nordchef only in case, so the comparison has to ignore case.
    typeInto(w, QStringLiteral("txtBenutzer"), QStringLiteral("NordChef"));
    typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("geheim2"));
    prompter.expectMessage(QStringLiteral("Dieser Benutzername kann nicht mehr vergeben werden!"));
    clickButton(w, QStringLiteral("cmdAnlegen"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The refusal comes before anything is created, so the count stays at the first client.
    EXPECT_EQ(rows("SELECT count(*) FROM sys.sysman"), QStringList{"1"});
    // Creating a facility works with a new group; afterwards the administrator's own must be
    // current again.
    EXPECT_EQ(boClientGroupNumber(), 1);
}

TEST_F(BulkClientsForm, AFileRunCountsWhatWasCreatedAndNamesWhatWasNot)
{
    QWidget *w = window;
    // A missing file ends in this message, and the form stays usable for the second attempt below.
    prompter.expectMessage(QStringLiteral("Die angegebene Datei wurde nicht gefunden!"));
    typeInto(w, QStringLiteral("txtDatei"), dir.path() + QStringLiteral("/fehlt.csv"));
    clickButton(w, QStringLiteral("cmdAusDatei"));
    const QString name = dir.path() + QStringLiteral("/mandanten.csv");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The user ost has three characters and is too short, so the second line is refused and shows
    // up unchanged in the closing message.
    f.write("Kita Nord;Passau;nordchef;geheim1;NORD\nKita Ost;Passau;ost;geheim2;OST\n");
    // f stays in scope until the test ends, so it is closed here to have the text on disk before
    // the form reads it.
    f.close();
    typeInto(w, QStringLiteral("txtDatei"), name);
    prompter.expectMessage(
        QStringLiteral("1 neue Mandanten angelegt\nNicht angelegt:\nKita Ost;Passau;ost;geheim2;OST"));
    // One click raises both the closing message and this question, so both are queued before it.
    prompter.expectQuestion(QStringLiteral("Importprotokoll anzeigen?"), false);
    clickButton(w, QStringLiteral("cmdAusDatei"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The refused line has left no client.
    EXPECT_EQ(rows("SELECT trim(id) FROM sys.sysman"), QStringList{"NORD"});
}

} // namespace
