// The master-data transfer forms driven like a user: the folder typed, kinds ticked in
// the list, the buttons clicked, every message and question answered by the prompter.

#include "imports/forms/masterdataforms.h"
#include "imports/hooks.h"
#include "imports/tests/failcommit.h"
#include "support/backupfixture.h"
#include "support/formsettings.h"
#include "support/widgets.h"
#include "ui/forms/inicheckbox.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QFile>
#include <QPointer>
#include <QTest>

using namespace kita;
using namespace kita::test;

namespace {

// The helpers share state: open() stores the form's window in `window` and clears `closed`, and
// rows() and tick() then search that window. A test therefore has to open a form successfully
// before it calls them.
class MasterDataForms : public ClientTest
{
protected:
    void SetUp() override
    {
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ASSERT_TRUE(openClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Quelle")));
        ctx.setFolder(u'u', inst.userDir());
        uiHooks().formSettings = &settings;
        registerMasterDataForms(factory);
        // The transfer folder has to exist before a form is pointed at it, since the forms check
        // the typed path: the export test gets a refusal for "fehlt", a folder that nobody makes.
        QDir().mkpath(folder());
        // This one municipality gives the export something to write. It is also the entry the
        // imports match or leave alone: its key 4 comes back in the reconciler's answer "0;4", and
        // the failing import must still find exactly this row.
        ASSERT_TRUE(session.connection().exec(
            QStringLiteral("INSERT INTO gemeinde (gemnr, mnr, bez) VALUES (4, 1, 'Passau')")));
    }
    // The hook outlives the fixture while `settings` is a member of it, so the pointer is cleared
    // before the fixture is destroyed and would otherwise dangle.
    void TearDown() override { uiHooks().formSettings = nullptr; }

    // Returns null when the factory makes no form or its object is no widget. The `closed` flag is
    // set by the form's own signal, so a test can tell a form that finished from one that stayed
    // open after a refusal.
    QWidget *open(const QString &name)
    {
        closed = false;
        ManagedForm *m = factory.create(name, {});
        EXPECT_NE(m, nullptr);
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        // The form sits inside the window as a child with the same object name it was created
        // under, which is why `name` serves for both look-ups.
        xform *form = window ? window->findChild<xform *>(name) : nullptr;
        if (form)
            QObject::connect(form, &xform::closed, [this] { closed = true; });
        if (window)
            window->show();
        return window;
    }
    QStringList rows()
    {
        QStringList out;
        // A missing list yields an empty result instead of a crash, so a comparison with the
        // expected captions fails in the ordinary way.
        auto *list = window->findChild<xcheckboxlist *>(QStringLiteral("lstStammdaten"));
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Clicks the entry as a user would, so a second call with the same caption takes the tick away
    // again. The caption must match exactly one entry. The asserts leave only this helper; the
    // calling test runs on.
    void tick(const QString &caption)
    {
        auto *list = window->findChild<xcheckboxlist *>(QStringLiteral("lstStammdaten"));
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    QString folder() const { return dir.path() + QStringLiteral("/transfer"); }
    qint64 count(const char *sql)
    {
        return session.connection().selectValue(QString::fromLatin1(sql)).toInt();
    }

    FormFactory factory;
    MemorySettings settings;
    // QPointer turns null when the widget is destroyed elsewhere, so `delete window.data()` at the
    // end of a test does no harm even if the form is already gone.
    QPointer<QWidget> window;
    bool closed = false;
};

// One open form is taken through the refusals in turn: missing folder, nothing ticked, fee schemes
// without fee kinds. Each refusal must leave the form usable, because the next click works on the
// same window.
TEST_F(MasterDataForms, ExportRefusesWhatCannotBeWrittenThenWritesTheTickedKinds)
{
    QWidget *w = open(QStringLiteral("frmExportStammdaten"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stammdaten exportieren"));
    // Without the duty roster there are twelve kinds.
    EXPECT_EQ(rows().size(), 12);
    EXPECT_EQ(rows().value(0), QStringLiteral("Trägerdaten"));

    typeInto(w, QStringLiteral("txtVerzeichnis"), dir.path() + QStringLiteral("/fehlt"));
    prompter.expectMessage(QStringLiteral("Das angegebene Verzeichnis existiert nicht!"));
    clickButton(w, QStringLiteral("cmdExport"));
    typeInto(w, QStringLiteral("txtVerzeichnis"), folder());
    prompter.expectMessage(QStringLiteral("Sie haben keine Stammdaten zum Export ausgewählt!"));
    clickButton(w, QStringLiteral("cmdExport"));
    tick(QStringLiteral("Beitragsschemen"));
    prompter.expectMessage(QStringLiteral("Die Beitragsschemen können nur exportiert werden,\n"
                                          "wenn auch die Beitragsarten ausgegeben werden."));
    clickButton(w, QStringLiteral("cmdExport"));
    // The second click unticks the fee schemes. If they stayed ticked, the next export would be
    // refused again instead of asking its question.
    tick(QStringLiteral("Beitragsschemen"));
    tick(QStringLiteral("Gemeinden"));
    // Schools are ticked although the client has none, so the run covers a chosen kind with no
    // rows: it is named in the question, and the export still reports success.
    tick(QStringLiteral("Schulen"));
    // "No" leaves the form open and writes nothing.
    prompter.expectQuestion(QStringLiteral("Sie haben folgende Stammdaten für den Export ausgewählt:\n\n"
                                           "Gemeinden\nSchulen\n\nMöchten Sie die Daten jetzt exportieren?"),
                            false);
    clickButton(w, QStringLiteral("cmdExport"));
    EXPECT_FALSE(closed);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/gemeinde.xml")));
    // Only the closing sentence is expected here, as the full text with the list of kinds was
    // checked at the first question. The message after it is likewise cut off at the opening
    // quote.
    prompter.expectQuestion(QStringLiteral("Möchten Sie die Daten jetzt exportieren?"), true);
    prompter.expectMessage(QStringLiteral("Die gewählten Stammdaten wurden in das Verzeichnis\n'"));
    clickButton(w, QStringLiteral("cmdExport"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/gemeinde.xml")));
    // The client has no schools: no file.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/schule.xml")));
    delete window.data();
}

TEST_F(MasterDataForms, ImportOffersTheKindsWhoseFilesAreThereAndImportsTheTickedOnes)
{
    // Fee schemes alone are no kind to offer.
    for (const char *f : {"beitrsma.xml", "bvorlage.xml"}) {
        // Opening for writing creates empty files; at this step only their presence in the folder
        // counts.
        QFile file(folder() + u'/' + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget *w = open(QStringLiteral("frmImportStammdaten"));
    ASSERT_NE(w, nullptr);
    typeInto(w, QStringLiteral("txtVerzeichnis"), folder());
    prompter.expectMessage(
        QStringLiteral("Keine Stammdatendateien in dem angegebenen Verzeichnis gefunden!"));
    // The same button drives both steps: it first looks for files in the folder, and once the
    // kinds are listed it imports the ticked ones. With nothing found the form stays at the first
    // step.
    clickButton(w, QStringLiteral("cmdWeiter"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // The client's municipality, written and read back: the reconciliation is asked.
    writeSetFile(folder(), "gemeinde.xml", "GEMEINDEN", "GEMEINDE",
                 {{{"GEMNR", "4"}, {"BEZ", "Passau"}}, {{"GEMNR", "5"}, {"BEZ", "Hutthurm"}}});
    QStringList asked;
    // The second column of the request is the municipality's name. "0;4" takes the existing entry
    // with key 4, "1;" has a new one made. The lambda holds a reference to the local `asked`, so
    // the hook must be cleared before the test returns.
    importsHooks().masterDataReconciler = [&asked](const ReconcileRequest &r) {
        asked << r.columns.value(1).value;
        return r.columns.value(1).value == u"Passau" ? QStringLiteral("0;4") : QStringLiteral("1;");
    };
    // The folder is searched afresh on this click, so the file written since the last one is found
    // without retyping the path.
    clickButton(w, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Gemeinden")});
    prompter.expectMessage(QStringLiteral("Sie haben keine Stammdaten zum Import ausgewählt!"));
    clickButton(w, QStringLiteral("cmdWeiter"));
    tick(QStringLiteral("Gemeinden"));
    prompter.expectQuestion(
        QStringLiteral("Sie haben folgende Stammdaten für den Import ausgewählt:\n\nGemeinden\n"), true);
    prompter.expectMessage(QStringLiteral("Die gewählten Stammdaten wurden importiert!"));
    clickButton(w, QStringLiteral("cmdWeiter"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(closed);
    // The reconciler is asked once per record, in the order of the file.
    EXPECT_EQ(asked, (QStringList{"Passau", "Hutthurm"}));
    // Passau was matched and Hutthurm made: 1 + 1 = 2 rows. The file carries no client number, so
    // the mnr of 1 on the new row comes from the client opened in SetUp.
    EXPECT_EQ(count("SELECT count(*) FROM gemeinde"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM gemeinde WHERE bez = 'Hutthurm' AND mnr = 1"), 1);
    importsHooks().masterDataReconciler = nullptr;
    delete window.data();
}

TEST_F(MasterDataForms, AnImportThatCannotBeSavedLeavesNothingAndASecondOneFindsWhatTheFirstMade)
{
    // Two municipalities here and one feature below make the three entries that the failure
    // message counts.
    writeSetFile(folder(), "gemeinde.xml", "GEMEINDEN", "GEMEINDE",
                 {{{"GEMNR", "5"}, {"BEZ", "Hutthurm"}}, {{"GEMNR", "6"}, {"BEZ", "Tittling"}}});
    writeSetFile(folder(), "merkmal.xml", "MERKMALE", "MERKMAL", {{{"BEZ", "Ruhig"}}});
    // The user matches a municipality with the client's entry of that name, else makes it.
    importsHooks().masterDataReconciler = [this](const ReconcileRequest &r) {
        const Value key = session.connection().selectValue(
            QStringLiteral("SELECT gemnr FROM gemeinde WHERE bez = ?"), {Value(r.columns.value(1).value)});
        // A name the client lacks gives "1;", and a stored one with key 5, say, gives "0;5". That
        // is what lets a repeated import match its own earlier rows.
        return key.isNull() ? QStringLiteral("1;") : QStringLiteral("0;") + key.toString();
    };
    const auto import = [&](const QString &message) {
        QWidget *w = open(QStringLiteral("frmImportStammdaten"));
        ASSERT_NE(w, nullptr);
        typeInto(w, QStringLiteral("txtVerzeichnis"), folder());
        clickButton(w, QStringLiteral("cmdWeiter"));
        tick(QStringLiteral("Gemeinden"));
        tick(QStringLiteral("Merkmale"));
        prompter.expectQuestion(QStringLiteral("Möchten Sie die Daten jetzt importieren?"), true);
        prompter.expectMessage(message);
        clickButton(w, QStringLiteral("cmdWeiter"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        // The form closes after a failed import too; only the message tells the two outcomes
        // apart.
        EXPECT_TRUE(closed);
        delete window.data();
    };
    // The save fails at its end, after the features (the last file) were written.
    failCommitAfterWriteTo(session.connection(), QStringLiteral("merkmal"));
    // Taken after the failing trigger is installed, so that the trigger's own set-up is on both
    // sides of the comparison.
    const auto before = snapshotOf(session.connection());
    import(QStringLiteral("3 Einträge konnten nicht importiert werden."));
    EXPECT_TRUE(before == snapshotOf(session.connection()));
    EXPECT_EQ(count("SELECT count(*) FROM gemeinde"), 1);

    // Without dropping the trigger the following runs would fail at their commit as well.
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DROP TRIGGER main.commitfails")));
    // Run 1 adds two municipalities to Passau, giving 3. In run 2 the reconciler finds both names
    // and answers with their keys, so the count stays at 3.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        import(QStringLiteral("Die gewählten Stammdaten wurden importiert!"));
        // The second run finds the municipalities and the feature the first one made.
        EXPECT_EQ(count("SELECT count(*) FROM gemeinde"), 3);
        EXPECT_EQ(count("SELECT count(*) FROM gemeinde WHERE bez IN ('Hutthurm', 'Tittling')"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM merkmal WHERE bez = 'Ruhig'"), 1);
    }
    // The reconciler captured `this`, so it must not stay in the global hook once the fixture is
    // gone.
    importsHooks().masterDataReconciler = nullptr;
}

} // namespace
