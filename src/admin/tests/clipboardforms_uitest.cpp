// The record clipboard worked from the lists as a user does: the group list's actions,
// the child list's copy and the paste dialog for children, the child form's copy
// button's right click.

#include "admin/clipboard.h"
#include "admin/forms/clipboardforms.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/childsearchforms.h"
#include "children/forms/kindform.h"
#include "data/clientschema.h"
#include "data/sysids.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTableView>

namespace kita::test {
namespace {

// Works the record clipboard through real widgets: a list form is opened, its rows are marked, an
// actions menu entry is chosen, and the test then compares dialogs, clipboard files and tables.
// The prompter stands in for the user, so each expected menu, question or message is queued before
// the click that raises it. Copies land in the temp folder, gr.txt for groups and dk.txt for
// children, and pastes are fed from there. The forms registry is shared by the whole process, so
// the fixture lends it a factory and takes it back at the end.
class ClipboardForms : public ClientFixture
{
protected:
    // Today is pinned to 6 October 2025, so child 1's booking, which ends on 2025-08-31, already
    // lies in the past whenever the test runs.
    ClipboardForms()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 10, 6))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Must be the same path that temp() builds, or the tests would look for the clipboard
        // files in the wrong place.
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        registerClipboardForms(factory);
        registerChildSearchForms(factory);
        registerAddressForms(factory);
        registerKindForms(factory);
        // The registry keeps only a pointer to the factory, and this one is a member that dies
        // with the fixture; the former pointer is kept so that TearDown can put it back.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Group 2 carries extgrunr 77 and klid 5 so that a paste can be seen to reset them. Child
        // 1 is linked to address 10 through erzber row 20 and has one booking, row 30.
        for (const char *sql : {
                 "INSERT INTO main.gruppe (grunr, bez, typ, extgrunr, klid) VALUES (1, 'Bären', '1', 0, 0), "
                 "(2, 'Füchse', 'A', 77, 5)",
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, gebdatum, status, aufndat) VALUES "
                 "(1, 'Weiss', 'Tom', 'Tom Weiss', '2021-05-03', '+', '2024-09-01')",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, erzber) VALUES "
                 "(10, 'Weiss', 'Anna', 'Anna Weiss', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(20, 1, 10, 1, 'Mutter', 1)",
                 "INSERT INTO main.belegung (idnr, kindnr, belvon, belbis, art, gemnr) VALUES "
                 "(30, 1, '2024-09-01', '2025-08-31', '0', 0)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The counters past the rows made above.
        for (const char *counter : {"GRUPPE", "KIND", "ADRESSEN", "ERZBER", "BELEGUNG"})
            SetID(QString::fromLatin1(counter), Value(qint64(100)));
        // Qt's item views join keys typed within this interval into one search text; zero ends
        // that practically at once.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Forms go first, while the registry still has the factory that made them. The window from
        // open() may be gone by then; the QPointer is null in that case and the delete does
        // nothing.
        formsRegistry().closeallforms();
        delete window.data();
        formsRegistry().setFactory(saved);
        // Both directions count: a prompt nobody announced fails the test, and so does an
        // announced one that never came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void open(const QString &name)
    {
        // Made straight from the factory and not by doform(), so the test holds the window itself
        // and TearDown deletes it.
        ManagedForm *made = factory.create(name, {});
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        form = window->findChild<xselectform *>();
        ASSERT_NE(form, nullptr);
        window->resize(900, 560);
        window->show();
        QApplication::setActiveWindow(window);
        // Rendering and mouse events need a window that is really on the screen, so the test waits
        // for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void markAll()
    {
        QTableView *v = form->slm->lstList;
        v->selectAll();
        // Lets queued reactions to the new selection run before an action reads it.
        QApplication::processEvents();
    }
    // Chooses an entry of the actions menu, then expects what follows it.
    void action(const QString &entry, const std::function<void()> &then = {})
    {
        // The menu opens inside the click below, so it has to be queued first; what follows from
        // the chosen entry is queued after it, in the order it will appear.
        prompter.expectMenu(QString(), entry);
        if (then)
            then();
        clickButton(form, QStringLiteral("cmdAktionen"));
    }
    QString temp(const char *name) const
    {
        return dir.path() + QStringLiteral("/temp/") + QString::fromLatin1(name);
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // Turns null by itself when the window is destroyed elsewhere.
    QPointer<QWidget> window;
    // Belongs to the window and is valid only as long as that is.
    xselectform *form = nullptr;
};

TEST_F(ClipboardForms, GroupListCopiesAndPastesThroughItsActions)
{
    open(QStringLiteral("dsfGruppen"));
    EXPECT_EQ(control<QPushButton>(form, QStringLiteral("cmdAktionenMenu"))->toolTip(),
              QStringLiteral("Aktion auswählen"));
    renderPng(window.data(), QStringLiteral("dsfGruppen_aktionen"));

    // With no row marked the copy must refuse with a message.
    form->slm->lstList->clearSelection();
    action(QStringLiteral("Markierte Gruppe(n) in Ablage kopieren"),
           [this] { prompter.expectMessage(QStringLiteral("Sie haben keine Gruppen markiert!")); });

    markAll();
    action(QStringLiteral("Markierte Gruppe(n) in Ablage kopieren"), [this] {
        prompter.expectMessage(QStringLiteral("Die Daten von 2 Gruppen wurden in die Ablage übernommen!"));
    });
    ASSERT_TRUE(QFile::exists(temp("gr.txt")));

    // Renamed here, "Füchse" is new to the client again: the one pasted group opens.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gruppe SET bez = 'Wölfe' WHERE grunr = 2")));
    // The question names both groups of the file, although Bären still exists in the client and
    // will be skipped.
    action(QStringLiteral("Gruppe(n) aus Ablage einfügen"), [this] {
        prompter.expectQuestion(
            QStringLiteral("Möchten Sie die folgenden Gruppen aus der Ablage einfügen?\nBären\nFüchse"),
            true);
    });
    // The condition leaves out the two seeded groups, so the single row shows that Bären was not
    // doubled. The type A came along, while 77 and 5 became 0.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bez, typ, extgrunr, klid FROM main.gruppe WHERE grunr > 2")),
        QStringList{QStringLiteral("Füchse|A|0|0")});
    EXPECT_GT(formsRegistry().getformnr(QStringLiteral("demgruppe")), 0);
    // The list is read again.
    EXPECT_EQ(form->slm->lstList->model()->rowCount(), 3);
}

TEST_F(ClipboardForms, ChildListCopiesAndThePasteDialogPastesWithItsOptions)
{
    QList<QList<Value>> opened;
    // Takes the place of the real child form: it notes the parameters and makes no window, so the
    // test can see which child the paste wanted to open.
    factory.add(QStringLiteral("frmkind"), [&opened](const QList<Value> &p) -> ManagedForm * {
        opened << p;
        return nullptr;
    });
    open(QStringLiteral("dsfKinder"));
    // A search without criteria asks first; yes lists every child, here the one that markAll()
    // then marks.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(form, QStringLiteral("cmdSearch"));
    markAll();
    action(QStringLiteral("Markierte Kinder in Ablage kopieren"), [this] {
        prompter.expectMessage(QStringLiteral("Die Daten von 1 Kindern wurden in die Ablage übernommen!"));
    });
    // The child leaves the client, which so stands for one without it: a child that is there
    // already is not pasted again.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr = 1")));

    // Has to be set up before the action below, because the modal dialog holds up that click until
    // it is closed, here by cmdImport.
    whenModal([this](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Kinder aus Ablage einfügen"));
        EXPECT_EQ(control<QLabel>(dlg, QStringLiteral("lblHeader"))->text(),
                  QStringLiteral("Die Daten des folgenden Kindes können importiert werden:"));
        auto *list = control<QListWidget>(dlg, QStringLiteral("lstKinder"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Weiss, Tom - geb. 03.05.2021"));
        auto *aktiv = control<QCheckBox>(dlg, QStringLiteral("chkAktiv"));
        // The option stays hidden until chkMehrDaten is ticked, so the order of these clicks
        // matters.
        EXPECT_FALSE(aktiv->isVisible());
        clickButton(dlg, QStringLiteral("chkMehrDaten"));
        EXPECT_TRUE(aktiv->isVisible());
        clickButton(dlg, QStringLiteral("chkAktiv"));
        clickButton(dlg, QStringLiteral("chkBuchungen"));
        EXPECT_TRUE(control<QCheckBox>(dlg, QStringLiteral("chkBuchungen"))->isChecked());
        // This date comes back below as the child's admission and as the start of its booking,
        // both 2025-01-01.
        typeInto(dlg, QStringLiteral("txtStichtag"), QStringLiteral("01.01.2025"));
        renderPng(dlg, QStringLiteral("frmImportKinder"));
        clickButton(dlg, QStringLiteral("cmdImport"));
    });
    action(QStringLiteral("Kind(er) aus Ablage einfügen"));
    // The ampersand marks the access key in a Qt menu text. The action above was chosen by its
    // plain text, so the key is looked up separately in the recorded prompts.
    bool keyE = false;
    for (const auto &p : prompter.prompts())
        keyE = keyE || p.entries.contains(MenuEntry{QStringLiteral("Kind(er) aus Ablage &einfügen")});
    EXPECT_TRUE(keyE) << "the paste's access key is e";
    // E and A: admitted at once with a new id, the note of the former admission.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT status, kindid, aufndat, wlnotiz FROM main.kind WHERE kindnr > 1")),
              QStringList{QStringLiteral("+|1|2025-01-01|Ursprüngliche Aufnahme: 01.09.2024")});
    // Row 30 belongs to child 1 and is left out by the condition; the pasted child has just one
    // booking, starting on the key date and not on 2024-09-01.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT belvon FROM main.belegung WHERE kindnr > 1")),
              QStringList{QStringLiteral("2025-01-01")})
        << prompter.texts().join(u'\n').toStdString();
    // The child form is asked for once, with the new child's number as first parameter.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_GT(opened.first().value(0).toInt(), 1);
    // A paste that succeeded removes the copy.
    EXPECT_FALSE(QFile::exists(temp("dk.txt")));
}

TEST_F(ClipboardForms, PasteDialogUntickingMoreDataClearsTheActiveStock)
{
    // Writes the copy directly, without the list form, since only the dialog is tested here.
    kind2xml(1);
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr = 1")));
    prompter.expectMessage(QStringLiteral("Es konnten keine Kinder aus der Ablage eingelesen werden!"));
    whenModal([](QWidget *dlg) {
        clickButton(dlg, QStringLiteral("chkMehrDaten"));
        clickButton(dlg, QStringLiteral("chkAktiv"));
        // Unticking must clear the hidden option and not merely hide it, or the import would still
        // act on a choice the user no longer sees.
        clickButton(dlg, QStringLiteral("chkMehrDaten"));
        EXPECT_FALSE(control<QCheckBox>(dlg, QStringLiteral("chkAktiv"))->isChecked());
        // A child table that refuses the row makes the paste fail: nothing is pasted.
        ASSERT_TRUE(currentSession()->connection().exec(QStringLiteral(
            "CREATE TRIGGER nokid BEFORE INSERT ON kind BEGIN SELECT RAISE(ABORT, 'x'); END")));
        clickButton(dlg, QStringLiteral("cmdImport"));
    });
    // Zero is the answer of a dialog that ran and pasted nothing; the null value further down is
    // that of a dialog that never opened.
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmImportKinder")).toInt(), 0);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind")).toInt(), 0);

    // Without a file the dialog does not open.
    prompter.expectMessage(QStringLiteral("Es befinden sich keine Kinderdaten in der Ablage!"));
    // The test deletes no file itself: after the refused paste the clipboard already counts as
    // empty.
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmImportKinder")).isNull());
}

TEST_F(ClipboardForms, RightClickOnTheChildsCopyButtonPutsTheChildInTheClipboard)
{
    formsRegistry().doform(QStringLiteral("frmkind"), {Value(qint64(1))});
    // Opened through the registry, the form is counted there, and its references start at 1.
    ASSERT_EQ(formsRegistry().count(), 1);
    QWidget *w = qobject_cast<QWidget *>(formsRegistry().getformreference(1)->object());
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto *copy = control<QPushButton>(w, QStringLiteral("cmdCopy"));
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Daten des Kindes in Ablage einfügen"));
    prompter.expectMessage(QStringLiteral("Daten des Kindes 'Tom Weiss' wurden in die Ablage gelegt!"));
    // Through the window, as the platform delivers it: the press brings the context menu event.
    QWidget *top = copy->window();
    // The click goes to the native window, so the button's centre is converted to the window's
    // coordinates.
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      copy->mapTo(top, copy->rect().center()));
    QApplication::processEvents();
    QFile f(temp("dk.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Inside a block lines end in a bare CR, while CR LF stands between blocks; the exact bytes
    // are checked because a text comparison could hide the difference.
    EXPECT_TRUE(bytes.contains("<KIND>\r  <KINDNR>1</KINDNR>"));
    EXPECT_TRUE(bytes.contains("</ADRESSE>\r\n<ERZIEHUNGSBERECHTIGTER>"));
    // Child 1 does have a booking, row 30, so its absence shows that this copy leaves bookings
    // out.
    EXPECT_FALSE(bytes.contains("<BELEGUNGSBUCHUNG>"));
}

} // namespace
} // namespace kita::test
