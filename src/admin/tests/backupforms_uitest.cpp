// The backup and restore dialogs driven like a user: folder and file choices
// messages and questions answered by the scripted prompter, the client-set dialog clicked while the restore
// waits for it.

#include "admin/forms/backupforms.h"
#include "admin/hooks.h"
#include "io/zip.h"
#include "support/backupfixture.h"
#include "support/formsettings.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/platformdefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace kita;
using namespace kita::test;

namespace {

// The folder and file dialogs the prompter was asked for: "caption|start folder" and
// "start folder|extensions".
QStringList dialogsAsked(const ScriptedPrompter &p)
{
    // Keeps the order of asking and skips messages and questions, so positions in the list count
    // dialogs alone. An open-file prompt with start folder /u and extension zip gives "/u|zip".
    QStringList out;
    for (const auto &q : p.prompts()) {
        if (q.kind == ScriptedPrompter::Kind::Folder)
            out << q.caption + u'|' + q.defaultText;
        else if (q.kind == ScriptedPrompter::Kind::OpenFile)
            out << q.text + u'|' + q.extensions.join(u',');
    }
    return out;
}

// A backup form opened by name as doform makes it, shown without running; its
// result is kept when it closes.
struct Opened
{
    // Both pointers turn null by themselves when the widgets are deleted, so a test can't reach a
    // dead form through them.
    QPointer<QWidget> window;
    QPointer<xform> form;
    bool closed = false;
    // Copied while the closed signal is being handled. Until then it stays empty, so a test that
    // wants the value of a form still open reads form->ureturnvalue instead.
    Value result;
    template <class W> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    // click() runs the button's handler before it returns, including a modal dialog the handler
    // opens. Whatever the handler needs, such as expected answers, has to be set up beforehand.
    void click(const char *button) const { ctl<QPushButton>(button)->click(); }
    // The lambda connected in open() holds a plain pointer to this struct, so the form must not
    // outlive it. Deleting the window takes the form, its child, along; after an earlier deletion
    // the pointer is null and nothing happens.
    ~Opened() { delete window.data(); }
};

// Two clients in one installation: SONNE (1) with filled tables and REGEN (2) with a single child.
// Tests drive the forms through open() and look at the data through db(), which follows whichever
// client was activated last. Answers for the prompter must be queued before the click that needs
// them.
class BackupForms : public ClientFixture
{
protected:
    BackupForms() : ClientFixture(ClientSetup().unopened()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // The fixed time ends up in the names of the sets: 7 March 2025, 14:09 becomes
        // 202503071409.
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ctx.setFolder(u'u', inst.userDir());
        ctx.setFolder(u's', inst.systemDir());
        // The switches for the optional tables are set before the clients are created.
        for (const char *o : {"lrechnungen", "lessen", "ldienstplan", "ltasks"})
            ctx.setOption(QString::fromLatin1(o), Value(true));
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein")));
        // The second client shares the system tables made with the first.
        ASSERT_TRUE(data_create_db(inst.clientDir(QStringLiteral("REGEN"))));
        {
            // The block ends this session before the client directory opens the same folder below.
            Session s;
            ASSERT_TRUE(s.open(inst.clientDir(QStringLiteral("REGEN")), inst.systemDir()));
            // The short name differs from the full one, so the list in the set dialog shows which
            // of the two columns it takes: "Kita Regenbogen", not "Kurz".
            ASSERT_TRUE(s.connection().exec(
                QStringLiteral(
                    "INSERT INTO sys.sysman (mannr, id, einrichtng, kname) VALUES (2, 'REGEN', ?, 'Kurz')"),
                {Value(QStringLiteral("Kita Regenbogen"))}));
        }
        // Client 2 is activated first and client 1 last, so a test begins with client 1 active.
        // db() has to be called again after a switch, because it asks for the session of that
        // moment.
        ASSERT_TRUE(clients.activate(2));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (7, 'Regenkind', 2)")));
        ASSERT_TRUE(clients.activate(1));
        ASSERT_TRUE(fillClient(db(), 1));
        QDir().mkpath(target());
    }
    // Runs while the member clients still exists, so the current session is cleared before its
    // owner is destroyed.
    void TearDown() override { setCurrentSession(nullptr); }

    std::unique_ptr<Opened> open(const char *name, const QList<Value> &params = {}, bool show = true)
    {
        auto o = std::make_unique<Opened>();
        // An unknown name fails the test but still returns an Opened, with null pointers; a caller
        // that goes on to use its controls would dereference null.
        ManagedForm *m = factory.create(QString::fromLatin1(name), params);
        EXPECT_NE(m, nullptr) << name;
        if (!m)
            return o;
        o->window = dynamic_cast<QWidget *>(m->object());
        // The factory's name is also the object name of the form inside the window, which is how
        // it is found here.
        o->form = o->window->findChild<xform *>(QString::fromLatin1(name));
        Opened *p = o.get();
        // Connected before the window is shown, so an early close is noticed too. The raw pointer
        // stays valid when the unique_ptr is returned, since moving it does not move the Opened
        // itself.
        QObject::connect(o->form, &xform::closed, [p] {
            p->closed = true;
            p->result = p->form->ureturnvalue;
        });
        // A form left hidden still reacts to click(), which the restore test with the set dialog
        // relies on.
        if (show)
            o->window->show();
        return o;
    }

    Connection &db() { return clients.session()->connection(); }
    QString target() const { return dir.path() + QStringLiteral("/ziel"); }
    QString kinder(qint64 mannr)
    {
        // The given client stays active after the call, so a later db() refers to it.
        clients.activate(mannr);
        // The inner query sorts, the outer one joins: three children A, B and C give "A|B|C".
        return db()
            .selectValue(
                QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM kind ORDER BY 1)"))
            .toString();
    }
    // A set of both clients in the target folder; its path.
    QString backupAll()
    {
        auto f = open("frmxmlbackup");
        // chkAktiv is left as the form sets it, unticked, which makes this a backup of both
        // clients.
        f->ctl<QLineEdit>("txtVerzeichnis")->setText(target());
        f->click("cmdSichern");
        // In a set of both clients the time follows "DIDI-" directly, so the name begins with
        // DIDI-2. A set of one client, such as DIDI-SONNE-202503071409.zip, does not match.
        const QStringList sets = QDir(target()).entryList({QStringLiteral("DIDI-2*.zip")}, QDir::Files);
        EXPECT_EQ(sets.size(), 1);
        return sets.isEmpty() ? QString() : target() + u'/' + sets.first();
    }

    FormFactory factory;
    Installation inst{dir.path() + QStringLiteral("/inst")};
    MemorySettings settings;
    // The callback keeps the context's client in step with the opened one, so each successful
    // switch needs no second call in the tests.
    LocalClientDirectory clients{inst.systemDir(), inst.dataDir(),
                                 [this](const BackupClient &c) { ctx.setClient(c.id, c.mannr); }};
    // Declared last because its constructor hands out the addresses of the members above, which
    // must exist by then. The hooks are global and point into this fixture object, so the next
    // test's fixture sets them anew.
    struct Setup
    {
        Setup(MemorySettings *s, ClientDirectory *d, FormFactory *f)
        {
            uiHooks().formSettings = s;
            adminHooks().backupClientDirectory = d;
            registerBackupForms(*f);
        }
    } setup{&settings, &clients, &factory};
};

TEST_F(BackupForms, FolderBoxStartsWithAStoredFolderOnlyWhenItExists)
{
    // Without a stored folder the installation's backup folder, made when missing; no drive.
    TestProgram app;
    app.cbackuppath = dir.path() + QStringLiteral("/inst/backup/");
    const QString proposed = QDir::toNativeSeparators(app.cbackuppath);
    // Nothing stored, a stored folder that was never created, and one that SetUp created. The last
    // is the one case where the stored value wins.
    const struct
    {
        QString stored, shown;
    } cases[] = {
        {QString(), proposed}, {dir.path() + QStringLiteral("/weg"), proposed}, {target(), target()}};
    for (const auto &c : cases) {
        // Stored before the form is opened, because the box is filled when the form is made.
        settings.values.insert(QStringLiteral("Allgemein/Sicherungsverzeichnis"), c.stored);
        auto f = open("frmxmlbackup");
        EXPECT_EQ(f->ctl<QLineEdit>("txtVerzeichnis")->text(), c.shown) << c.stored.toStdString();
        EXPECT_FALSE(f->ctl<QCheckBox>("chkAktiv")->isChecked());
        // "..." opens the dialog at the box's folder when it exists.
        const qsizetype before = dialogsAsked(prompter).size();
        prompter.expectFolder(QStringLiteral("Sicherungsverzeichnis auswählen"), QString());
        f->click("cmdVerzeichnis");
        EXPECT_EQ(dialogsAsked(prompter).mid(before),
                  QStringList{QStringLiteral("Sicherungsverzeichnis auswählen|") + c.shown});
        EXPECT_FALSE(namesDriveLetter(c.shown));
    }
    EXPECT_TRUE(QDir(app.cbackuppath).exists());
}

TEST_F(BackupForms, MissingFolderKeepsTheFormOpenForACorrection)
{
    auto f = open("frmxmlbackup");
    auto *box = f->ctl<QLineEdit>("txtVerzeichnis");
    const QString missing = dir.path() + QStringLiteral("/fehlt");
    // An unknown folder first, then nothing at all: keyClicks with no text leaves the box as
    // clear() made it. Clearing comes first because typing adds to the text already there.
    for (const QString &typed : {missing, QString()}) {
        box->clear();
        QTest::keyClicks(box, typed);
        f->click("cmdSichern");
        EXPECT_FALSE(f->closed) << typed.toStdString();
        EXPECT_TRUE(f->window->isVisible());
    }
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Das angegebene Verzeichnis '") + missing +
                                             QStringLiteral("' existiert nicht!")));
    EXPECT_TRUE(
        prompter.messages().contains(QStringLiteral("Kein Pfad zur Speicherung des Backups angegeben!")));
    // Refused attempts leave no folder behind in the settings, so the next start would not propose
    // a bad one.
    EXPECT_FALSE(settings.values.contains(QStringLiteral("Allgemein/Sicherungsverzeichnis")));
    // Corrected, the set is written and the form closes.
    box->clear();
    // The same form goes on being used, which shows that the two refusals left it working.
    QTest::keyClicks(box, target());
    f->click("cmdSichern");
    EXPECT_TRUE(f->closed);
    EXPECT_EQ(QDir(target()).entryList({QStringLiteral("DIDI-*.zip")}, QDir::Files).size(), 1);
}

TEST_F(BackupForms, BackupOfTheActiveClientGoesIntoTheChosenFolderAndTheFormCloses)
{
    auto f = open("frmxmlbackup");
    renderPng(f->window, QStringLiteral("frmxmlbackup"));
    EXPECT_EQ(f->window->windowTitle(), QStringLiteral("Sicherungsdatei erstellen"));
    auto *label = f->ctl<QLabel>("lblVerzeichnis");
    // A double click on the label switches the UTF-8 form on for the rest of the run.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // sendEvent delivers the double click at once, so label and option can be checked on the next
    // lines.
    QApplication::sendEvent(label, &dbl);
    EXPECT_EQ(label->text(), QStringLiteral("Sichern in Verzeichnis (in UTF-8)"));
    EXPECT_TRUE(ctx.option(QStringLiteral("lutf8backup")).toBool());
    // Switched off again so that the backup below is written in the normal form.
    ctx.setOption(QStringLiteral("lutf8backup"), Value(false));

    prompter.expectFolder(QStringLiteral("Sicherungsverzeichnis auswählen"), target());
    f->click("cmdVerzeichnis");
    // Ticked, the set holds the active client and carries its id, hence SONNE in the file name
    // expected below.
    f->ctl<QCheckBox>("chkAktiv")->setChecked(true);
    f->click("cmdSichern");
    // The wide pattern also catches a second set or a wrongly named one.
    const QStringList sets = QDir(target()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_EQ(sets, QStringList{QStringLiteral("DIDI-SONNE-202503071409.zip")});
    EXPECT_EQ(settings.values.value(QStringLiteral("Allgemein/Sicherungsverzeichnis")),
              QDir::toNativeSeparators(target()));
    // Beginning and end are compared separately, so the folder between them may be written with
    // either kind of separator.
    EXPECT_TRUE(prompter.messages().constLast().startsWith(QStringLiteral("Backupdatei '")));
    EXPECT_TRUE(prompter.messages().constLast().endsWith(
        QStringLiteral("DIDI-SONNE-202503071409.zip' wurde erstellt.")));
    EXPECT_TRUE(f->closed);
    EXPECT_TRUE(f->result.toBool());
}

TEST_F(BackupForms, FileBackupFormHidesTheCheckBoxOnOneSharedDatabaseAndReportsItsMode)
{
    for (bool separate : {false, true}) {
        // The check box follows the application's switches when the form is made.
        auto f = [&] {
            // The switches last as long as this object, that is, until the lambda returns. The
            // check box is examined afterwards, so its state must have been settled while the form
            // was being made.
            TestProgram app;
            app.lmultiplemandant = true;
            app.lmultipledatabases = separate;
            return open("sysfrmbackup");
        }();
        // isVisible() is true for a child when its window is shown as well, which open() has done.
        EXPECT_EQ(f->ctl<QCheckBox>("chkAktiv")->isVisible(), separate);
        if (!separate)
            renderPng(f->window, QStringLiteral("sysfrmbackup"));
    }
    auto f = open("sysfrmbackup");
    f->ctl<QLineEdit>("txtVerzeichnis")->setText(target());
    f->click("cmdSichern");
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("Die Dateisicherung ist in dieser Version nicht verfügbar.")));
    EXPECT_TRUE(f->closed);
    // The form closes as after a backup, yet returns false, so a caller can tell that no set was
    // written.
    EXPECT_FALSE(f->result.toBool());
    EXPECT_TRUE(QDir(target()).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
}

TEST_F(BackupForms, RestoreFormRefusesMissingNamesAndStaysOpen)
{
    settings.values.insert(QStringLiteral("Allgemein/Restoreverzeichnis"), QStringLiteral("vorbelegt.zip"));
    auto f = open("frmxmlrestore");
    renderPng(f->window, QStringLiteral("frmxmlrestore"));
    auto *name = f->ctl<QLineEdit>("txtDatei");
    EXPECT_EQ(name->text(), QStringLiteral("vorbelegt.zip"));
    // The dialog starts in the user folder, then in the stored one.
    prompter.expectOpenFile(target() + QStringLiteral("/x.zip"))
        .expectOpenFile(target() + QStringLiteral("/x.zip"));
    f->click("cmdDatei");
    // Changed while the form is open: the second dialog starts in target(), so the start folder is
    // read at each click and not once when the form is made.
    settings.values.insert(QStringLiteral("Allgemein/Restorepfad"), target());
    f->click("cmdDatei");
    EXPECT_EQ(dialogsAsked(prompter),
              (QStringList{ctx.folder(u'u') + QStringLiteral("|zip"), target() + QStringLiteral("|zip")}));
    EXPECT_EQ(name->text(), QDir::toNativeSeparators(target() + QStringLiteral("/x.zip")));

    // From here on a message that was not announced makes satisfied() fail.
    prompter.allowMessages(false);
    // Blanks count as no name at all and get a different message from a name whose file is
    // missing. The inner name hides the line edit declared above, so the loop looks the box up
    // again.
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("  "), QStringLiteral("Bitte geben Sie eine Sicherungsdatei an!")},
          std::pair{target() + QStringLiteral("/fehlt.zip"),
                    QStringLiteral("Die angegebene Sicherungsdatei ist nicht vorhanden!")}}) {
        f->ctl<QLineEdit>("txtDatei")->setText(name);
        prompter.expectMessage(text);
        f->click("cmdEinlesen");
        EXPECT_FALSE(f->closed);
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BackupForms, RestoreReadsBackOnlyTheClientConfirmedInTheSetDialog)
{
    const QString set = backupAll();
    ASSERT_FALSE(set.isEmpty());
    // Both clients are altered after the backup. Original names in client 1 then prove the
    // restore, and the altered one in client 2 proves that it was left out.
    for (qint64 m : {1, 2}) {
        clients.activate(m);
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET name = 'geändert'")));
    }
    clients.activate(1);

    auto f = open("frmxmlrestore", {}, false);
    f->ctl<QLineEdit>("txtDatei")->setText(set);
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Sicherung für den Mandanten\r\rKita Regenbogen\r\r"
                                           "wiederherstellen?"),
                            false);
    // The expected text is the beginning of the question, up to the client's name. The answers are
    // used in this order: No for Regenbogen, then Yes for Sonnenschein.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die Sicherung für den Mandanten\r\rKita Sonnenschein\r"), true);
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    QStringList shown;
    // Arranged before cmdEinlesen is clicked, because that click does not return until the dialog
    // is closed; the lambda runs inside the dialog's event loop. A failed ASSERT in it leaves the
    // lambda but not the test.
    whenModal([&](QWidget *w) {
        auto *dlg = control<QWidget>(w, QStringLiteral("sysfrmselectbackup"));
        ASSERT_NE(dlg, nullptr);
        renderPng(w, QStringLiteral("sysfrmselectbackup"));
        auto *restore = control<QPushButton>(dlg, QStringLiteral("cmdWiederherstellen"));
        auto *all = control<QCheckBox>(dlg, QStringLiteral("chkAlle"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Datenwiederherstellung"));
        auto *l = control<QTreeWidget>(dlg, QStringLiteral("lstBackups"));
        // A ticked row gets a trailing "+". None is expected below, so the dialog opens with
        // nothing chosen. Row 0 is Regenbogen and row 1 Sonnenschein, the indexes used further
        // down.
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            shown << l->topLevelItem(i)->text(0) + u'>' + l->topLevelItem(i)->text(1) +
                         (l->topLevelItem(i)->checkState(0) == Qt::Checked ? QStringLiteral("+") : QString());
        // Nothing ticked: refused. All ticked by the head box, then only the first.
        restore->click();
        // Ticking and clearing the head box leaves no row chosen, so the next click concerns row 0
        // alone.
        all->setChecked(true);
        all->setChecked(false);
        l->topLevelItem(0)->setCheckState(0, Qt::Checked);
        restore->click(); // No
        EXPECT_TRUE(dlg->isVisible());
        // Row 0 is unticked first; otherwise the question for Regenbogen would come again, and no
        // answer is left for it.
        l->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        l->topLevelItem(1)->setCheckState(0, Qt::Checked);
        restore->click(); // Yes
    });
    f->click("cmdEinlesen");
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Kita Regenbogen>Kita Regenbogen"),
                                  QStringLiteral("Kita Sonnenschein>Kita Sonnenschein")}));
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("Sie haben keine Sicherung zur Wiederherstellung ausgewählt!")));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Daten wurden wiederhergestellt!")));
    EXPECT_EQ(kinder(2), QStringLiteral("geändert"));
    EXPECT_EQ(kinder(1), QStringLiteral("Müller-Lüdenscheidt & Söhne <1>|Müller-Lüdenscheidt & Söhne <2>|"
                                        "Müller-Lüdenscheidt & Söhne <3>"));
    EXPECT_TRUE(f->closed);
    EXPECT_TRUE(f->result.toBool());
    // What is remembered is the folder of the set with a closing separator, not the file; the next
    // file dialog can start there.
    EXPECT_EQ(settings.values.value(QStringLiteral("Allgemein/Restorepfad")),
              QDir::toNativeSeparators(target() + u'/'));
}

TEST_F(BackupForms, ClosedSetDialogOrDamagedFileLeavesTheClientAsItWas)
{
    const QString set = backupAll();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET name = 'geändert'")));
    // Taken after the change, so a restore that ran by mistake would bring the old names back and
    // show up as a difference.
    const auto before = snapshotOf(db());

    auto f = open("frmxmlrestore");
    f->ctl<QLineEdit>("txtDatei")->setText(set);
    whenModal([](QWidget *w) {
        auto *dlg = control<QWidget>(w, QStringLiteral("sysfrmselectbackup"));
        ASSERT_NE(dlg, nullptr);
        // A row is ticked before the dialog is closed, so it is the closing and not an empty
        // choice that stops the restore.
        control<QTreeWidget>(dlg, QStringLiteral("lstBackups"))
            ->topLevelItem(0)
            ->setCheckState(0, Qt::Checked);
        control<QPushButton>(dlg, QStringLiteral("cmdSchliessen"))->click();
    });
    f->click("cmdEinlesen");
    EXPECT_FALSE(f->closed);
    // Read from the form itself, since result is filled on closing and the form is still open.
    EXPECT_FALSE(f->form->ureturnvalue.toBool());

    QFile bad(target() + QStringLiteral("/kaputt.zip"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file begins with the signature of a zip entry but has no directory at its end, so a look
    // at the first four bytes alone would take it for an archive.
    bad.write("PK\x03\x04 kein Archiv");
    bad.close();
    f->ctl<QLineEdit>("txtDatei")->setText(bad.fileName());
    prompter.allowMessages(false);
    // Two messages are expected, first the one about the file, then the one that ends the restore.
    prompter.expectMessage(QStringLiteral("ist beschädigt oder keine Zip-Datei."));
    prompter.expectMessage(
        QStringLiteral("Ungültige Sicherungsdaten!\rWiederherstellungsvorgang wird abgebrochen."));
    f->click("cmdEinlesen");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(f->closed);
    // db() reads through the current session, so client 1 is made active before its data is
    // compared.
    clients.activate(1);
    EXPECT_EQ(snapshotOf(db()), before);
}

TEST_F(BackupForms, FormsOpenByNameAndTheZipFormWithAllParametersWorksAlone)
{
    for (const char *n : {"frmxmlbackup", "sysfrmbackup", "frmxmlrestore", "frmzip"})
        EXPECT_TRUE(factory.contains(QString::fromLatin1(n))) << n;

    const QString src = dir.path() + QStringLiteral("/quelle");
    QDir().mkpath(src);
    QFile a(src + QStringLiteral("/a.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("Inhalt");
    a.close();
    const QString zipFile = target() + QStringLiteral("/daten.zip");
    {
        auto quiet =
            open("frmzip", {Value(QStringLiteral("Z")), Value(src + QStringLiteral("/*.*")), Value(zipFile)},
                 false);
        // isHidden() and not isVisible(): the window was never shown, so isVisible() would be
        // false for these controls even if the form had not hidden them.
        EXPECT_TRUE(
            quiet->ctl<QLineEdit>("txtZip")->isHidden() && quiet->ctl<QLineEdit>("txtDateien")->isHidden() &&
            quiet->ctl<QLabel>("lblZip")->isHidden() && quiet->ctl<QPushButton>("cmdZip")->isHidden());
    }
    EXPECT_TRUE(runZipForm(QStringLiteral("Z"), src + QStringLiteral("/*.*"), zipFile));
    // The entry carries the bare file name, without the folder it was collected from.
    EXPECT_EQ(xzip::entrynames(zipFile), QStringList{QStringLiteral("a.txt")});

    // Unpacking: the second parameter is the target folder.
    const QString out = dir.path() + QStringLiteral("/aus");
    QDir().mkpath(out);
    EXPECT_TRUE(runZipForm(QStringLiteral("U"), out, zipFile));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/a.txt")));

    // With fewer parameters the boxes are there and empty; the held zip file name
    // stands in for an empty box.
    auto z = open("frmzip");
    renderPng(z->window, QStringLiteral("frmzip"));
    EXPECT_TRUE(z->ctl<QLineEdit>("txtZip")->isVisible() && z->ctl<QLineEdit>("txtZip")->text().isEmpty());
    // With no packing under way, no progress bar is on show.
    for (QProgressBar *bar : z->window->findChildren<QProgressBar *>())
        EXPECT_FALSE(bar->isVisible());
    prompter.allowMessages(false);
    // No zip file was passed to this form, so there is nothing to stand in for the empty box and
    // the click ends in a message with the window left open.
    prompter.expectMessage(QStringLiteral("Keine Zip-Datei angegeben!"));
    z->click("cmdZip");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(z->window->isVisible());
}

} // namespace
