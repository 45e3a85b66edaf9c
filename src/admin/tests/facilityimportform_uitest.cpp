// The facility import form driven like a user: file name and start date typed,
// the buttons clicked, every message and question answered by the scripted prompter.

#include "admin/backup.h"
#include "admin/forms/facilityimportform.h"
#include "data/boenv.h"
#include "imports/hooks.h"
#include "imports/tests/failcommit.h"
#include "support/backupfixture.h"
#include "support/formsettings.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace kita;
using namespace kita::test;

namespace {

// Drives the import form through its widgets, with a filled source client whose backup set is the
// import file and an empty target client in a second installation. SetUp writes the set from the
// source and leaves the session open on the target, so the counts in the tests read the target's
// database. open() makes a new form through the factory and refreshes the shared window and form
// pointers. The tests queue the expected prompts before the click that raises them, then check the
// database, the stored settings and the closed flag.
class FacilityImportForm : public ClientFixture
{
protected:
    // The session is opened by SetUp itself, once for the source and once for the target, so the
    // base fixture is asked not to open a client.
    FacilityImportForm() : ClientFixture(ClientSetup().unopened()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ctx.setFolder(u'u', inst.userDir());
        ctx.setFolder(u's', inst.systemDir());
        setBoUser(3, QStringLiteral("Maria Musterfrau"));
        uiHooks().formSettings = &settings;
        registerFacilityImportForms(factory);
        // The source: a filled client whose set the backup writes.
        ctx.setClient(QStringLiteral("QUELLE"), 1);
        // A failed assertion in SetUp also keeps the test body from running, so no test works with
        // a half-built source or target.
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Quelle")));
        ASSERT_TRUE(session.open(inst.clientDir(QStringLiteral("QUELLE")), inst.systemDir()));
        ASSERT_TRUE(fillClient(session.connection(), 1));
        QDir().mkpath(sets());
        xbackup b;
        ASSERT_TRUE(b.backupactivemandant(sets(), true));
        // The backup chooses the file name, so the path can only be put together after the call
        // above has succeeded.
        set = sets() + u'/' + b.cbackupfilename;
        session.close();
        // The target: client ZIEL of another installation.
        ASSERT_TRUE(other.addClient(7, QStringLiteral("ZIEL"), QStringLiteral("Kita Ziel")));
        ctx.setClient(QStringLiteral("ZIEL"), 7);
        // The user folder moves to the target along with the client; the picker test later expects
        // to start there.
        ctx.setFolder(u'u', other.userDir());
        ASSERT_TRUE(session.open(other.clientDir(QStringLiteral("ZIEL")), other.systemDir()));
        // Master data reconciliation is replaced by a constant answer, so the import runs without
        // asking anything about it.
        importsHooks().masterDataReconciler = [](const ReconcileRequest &) { return QStringLiteral("0;"); };
    }
    // The hook points to a member of this fixture, which is destroyed after the test; left set, it
    // would dangle for whatever uses the hook next.
    void TearDown() override { uiHooks().formSettings = nullptr; }

    // The form opened by name as doform makes it, shown without running.
    QWidget *open()
    {
        // The object the factory returns is the window; the xform sits inside it as a child of the
        // same name. If a step fails, the pointers that depend on it become null, so callers check
        // window before they use it.
        ManagedForm *m = factory.create(QStringLiteral("frmimporteinrichtung"), {});
        EXPECT_NE(m, nullptr);
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        form = window ? window->findChild<xform *>(QStringLiteral("frmimporteinrichtung")) : nullptr;
        if (form)
            QObject::connect(form, &xform::closed, [this] { closed = true; });
        if (window)
            window->show();
        return window;
    }
    qint64 count(const char *sql)
    {
        return session.connection().selectValue(QString::fromLatin1(sql)).toInt();
    }
    QString sets() const { return dir.path() + QStringLiteral("/sets"); }

    // Both roots lie below dir, which belongs to the base class and is therefore constructed
    // before these initializers run.
    Installation inst{dir.path() + QStringLiteral("/a")};
    Installation other{dir.path() + QStringLiteral("/b")};
    FormFactory factory;
    MemorySettings settings;
    QString set;
    // These pointers become null by themselves when the window is deleted, so deleting
    // window.data() a second time would only delete null.
    QPointer<QWidget> window;
    QPointer<xform> form;
    bool closed = false;
};

TEST_F(FacilityImportForm, RefusesMissingNamesThenImportsFromTheTypedDateAndCloses)
{
    // A stored folder of blanks must count as no folder: the picker below is expected to start in
    // the user folder.
    settings.values.insert(QStringLiteral("Allgemein/Restoreverzeichnis"), QStringLiteral("  "));
    QWidget *w = open();
    ASSERT_NE(w, nullptr);
    renderPng(w, QStringLiteral("frmimporteinrichtung"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Einrichtung importieren"));
    // The dots are removed first because an empty date field can still show the separators of its
    // format.
    EXPECT_TRUE(control<QLineEdit>(w, QStringLiteral("txtDatum"))->text().trimmed().remove(u'.').isEmpty());

    // The picker starts in the user folder, then in the stored import folder.
    prompter.expectOpenFile(QString());
    // The empty answer stands for a cancelled picker; the file name stays empty, which the first
    // refusal below depends on.
    clickButton(w, QStringLiteral("cmdDatei"));
    EXPECT_EQ(prompter.prompts().constLast().text, ctx.folder(u'u'));

    // Two refusals in turn: no file name, then the name of a file that does not exist. Neither may
    // close the form, since the same form goes on to the real import.
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Importdatei an!"));
    clickButton(w, QStringLiteral("cmdEinlesen"));
    typeInto(w, QStringLiteral("txtDatei"), sets() + QStringLiteral("/fehlt.zip"));
    prompter.expectMessage(QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!"));
    clickButton(w, QStringLiteral("cmdEinlesen"));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // The sample children left on 26.02.2024 (row 2) and 25.02.2024 (row 3).
    typeInto(w, QStringLiteral("txtDatei"), QDir::toNativeSeparators(set));
    // The date is row 2's leaving day and one day after row 3's, so the number of imported
    // children depends on whether the day itself is included.
    typeInto(w, QStringLiteral("txtDatum"), QStringLiteral("26.02.2024"));
    prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Quelle' jetzt"), true);
    clickButton(w, QStringLiteral("cmdEinlesen"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(closed);
    // Closing does not destroy the form, so its return value can still be read until the window is
    // deleted below.
    EXPECT_TRUE(form->ureturnvalue.toBool());
    // The folder of the set is remembered, not the file: with native separators and a separator at
    // the end.
    EXPECT_EQ(settings.values.value(QStringLiteral("Allgemein/Importpfad")),
              QDir::toNativeSeparators(sets() + u'/'));
    EXPECT_EQ(count("SELECT count(*) FROM kind"), 2);
    // The imported facility becomes one new area below the target client, whose number is 7.
    EXPECT_EQ(count("SELECT count(*) FROM sys.sysman WHERE parentnr = 7"), 1);
    delete window.data();

    // A second import that the user declines still hands the set over: the form closes.
    open();
    typeInto(window, QStringLiteral("txtDatei"), set);
    prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Quelle' jetzt"), false);
    // The flag is still true from the first form; without the reset the check after the click
    // would prove nothing.
    closed = false;
    clickButton(window, QStringLiteral("cmdEinlesen"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(count("SELECT count(*) FROM kind"), 2);
    delete window.data();
}

TEST_F(FacilityImportForm, EscapeClosesTheFormWithoutImporting)
{
    QWidget *w = open();
    ASSERT_NE(w, nullptr);
    // The text is typed without leaving the field, because Escape is then pressed in that same
    // field.
    typeInto(w, QStringLiteral("txtDatei"), set, After::Stay);
    press(control<QLineEdit>(w, QStringLiteral("txtDatei")), Qt::Key_Escape);
    EXPECT_TRUE(closed);
    // A form that is already gone counts as one that returned nothing.
    EXPECT_FALSE(form && form->ureturnvalue.toBool());
    EXPECT_EQ(count("SELECT count(*) FROM kind"), 0);
    delete window.data();
}

TEST_F(FacilityImportForm, AnImportThatCannotBeSavedLeavesNothingAndASecondOneFindsWhatTheFirstMade)
{
    // Runs one complete import on a new form. An empty message means that the import is expected
    // to succeed silently. The ASSERT inside returns from the lambda only, so the test itself
    // would go on.
    const auto import = [&](const QString &message) {
        open();
        ASSERT_NE(window, nullptr);
        typeInto(window, QStringLiteral("txtDatei"), QDir::toNativeSeparators(set));
        prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Quelle' jetzt"), true);
        if (!message.isEmpty())
            prompter.expectMessage(message);
        clickButton(window, QStringLiteral("cmdEinlesen"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(closed);
        delete window.data();
    };
    prompter.allowMessages(false);
    // The save fails at its end, after the children were written: the area and the groups
    // before them go too.
    failCommitAfterWriteTo(session.connection(), QStringLiteral("kind"));
    // Taken after the failing trigger is in place, so that the trigger itself makes no difference
    // between the two snapshots.
    const auto before = snapshotOf(session.connection());
    import(QStringLiteral("Die Daten der Einrichtung konnten nicht gespeichert werden."));
    EXPECT_TRUE(before == snapshotOf(session.connection()));
    EXPECT_EQ(count("SELECT count(*) FROM sys.sysman WHERE parentnr = 7"), 0);

    // The same session imports again, so the trigger has to go first; otherwise the next save
    // would fail as well.
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DROP TRIGGER main.commitfails")));
    import(QString());
    const qint64 children = count("SELECT count(*) FROM kind"), groups = count("SELECT count(*) FROM gruppe"),
                 features = count("SELECT count(*) FROM merkmal");
    // Without these checks the doubling expected below would also hold for an import that wrote
    // nothing, as 0 equals 2 * 0.
    EXPECT_GT(children, 0);
    EXPECT_GT(groups, 0);
    EXPECT_GT(features, 0);
    // The second run adds a second area with its children and groups; the features the
    // first run made are the client's now and are not added again.
    import(QString());
    EXPECT_EQ(count("SELECT count(*) FROM sys.sysman WHERE parentnr = 7"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM kind"), 2 * children);
    EXPECT_EQ(count("SELECT count(*) FROM gruppe"), 2 * groups);
    EXPECT_EQ(count("SELECT count(*) FROM merkmal"), features);
}

} // namespace
