// The throw-away import run as the user starts an import: the progress window, its cancel
// button between rows, and the protocol at the end.
#include "imports/forms/importrun.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/importfixture.h"
#include "imports/tests/listimport.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kita;
using namespace kita::test;

namespace {

// Shares one sheet among its tests: a run to the end takes two rows and refuses the one without a
// date.
class ImportRowsRun : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        prompter.allowMessages();
        file = dir.path() + QStringLiteral("/liste.xlsx");
        writeSheet(file, {{"NACHNAME", "VORNAME", "GEBURTSTAG"},
                          {"Eins", "A", "01.02.2021"},
                          {"Zwei", "B", "kein Datum"},
                          {"Drei", "C", "01.03.2021"}});
    }
    void TearDown() override
    {
        // Checked before the base is torn down: a box no test announced fails it, and so does an
        // announced one that never came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ImportFixture::TearDown();
    }
    bool run(ListImport &imp)
    {
        // The import is handed over as a call, so it runs while the progress window is up.
        return runImportWithProgress(
            imp, QStringLiteral("Kinderliste importieren"), [&] { return imp.importFile(file); }, file, true,
            false);
    }
    qint64 children()
    {
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind"), {}, Value(qint64(0))).toInt();
    }
    QString file;
};

TEST_F(ImportRowsRun, TheProtocolCountsEachRowAndASecondRunFindsTheChildren)
{
    for (const char *shown : {"2 Kinder importiert\n3 Kinder gelesen, 2 übernommen, 1 abgewiesen\nKinder "
                              "angelegt: 2\nKinder aktualisiert: 0\nZeile 3 (Zwei, B) abgewiesen: "
                              "GEBURTSTAG 'kein Datum' ist kein gültiges Datum",
                              "2 Kinder importiert\n3 Kinder gelesen, 2 übernommen, 1 abgewiesen\nKinder "
                              "angelegt: 0\nKinder aktualisiert: 2"}) {
        // Has to be announced before the run, which shows the protocol before it returns. The
        // second text leaves out the refusal line, though the bad date is refused again.
        prompter.expectProtocol(QString::fromUtf8(shown));
        ListImport imp;
        EXPECT_TRUE(run(imp));
        EXPECT_EQ(children(), 2);
    }
}

TEST_F(ImportRowsRun, TheCancelButtonStopsTheRunAfterTheRowItIsOn)
{
    // The click comes while the window shows the first row.
    QTimer::singleShot(0, [] {
        // Queued before the run and carried out once the run lets events through. If no visible
        // progress window is found nothing is clicked, and the checks below fail.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<QProgressDialog *>(w); window && window->isVisible())
                for (QPushButton *b : window->findChildren<QPushButton *>())
                    if (b->text() == u"Abbrechen")
                        QTest::mouseClick(b, Qt::LeftButton);
    });
    prompter.expectProtocol(QStringLiteral("Der Import wurde abgebrochen."));
    ListImport imp;
    EXPECT_TRUE(run(imp));
    EXPECT_TRUE(imp.protocol.cancelled);
    // The row in hand is finished and kept. The second row, with the bad date, is not reached, so
    // nothing is refused.
    EXPECT_EQ(imp.protocol.read, 1);
    EXPECT_EQ(children(), 1);
}

// An import named by importCommand: its call chooses the file, runs the import with the
// progress window and shows the protocol headed by the caption; no file chosen, nothing run.
TEST_F(ImportRowsRun, ACommandOfImportCommandChoosesTheFileRunsItAndShowsTheProtocol)
{
    std::function<bool(const QList<Value> &)> command;
    QString described;
    CommandSinks to;
    // Takes the place of a menu or bar: it keeps the command so the test can call it itself.
    to.command = [&](const QString &name, std::function<bool(const QList<Value> &)> run,
                     const QString &description) {
        EXPECT_EQ(name, QStringLiteral("importListe"));
        command = std::move(run);
        described = description;
    };
    importCommand<ListImport>(to, QStringLiteral("importListe"), QStringLiteral("Kinderliste importieren"));
    // Stops here if nothing was registered, since calling an empty std::function throws.
    ASSERT_TRUE(command);
    EXPECT_EQ(described, QStringLiteral("Kinderliste importieren"));
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    EXPECT_TRUE(command({}));
    EXPECT_EQ(children(), 2);
    // An empty name stands for a file dialog closed without a choice. No protocol is announced, so
    // one shown anyway would be caught in TearDown.
    prompter.expectOpenFile(QString());
    EXPECT_FALSE(command({}));
    // Still the two children of the first call.
    EXPECT_EQ(children(), 2);
}

} // namespace
