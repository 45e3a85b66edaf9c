// The information dialog: what runs where, the further folders, the ini files and
// the hidden switch into offline mode.

#include "data/tables.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/aboutdialog.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/infodialog.h"
#include "ui/forms/memoedit.h"
#include "ui/formsregistry.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kita::test {
namespace {

// Sets up a program object with known folders and the dialog forms in the factory, so that the
// tests can open the dialogs by name through the registry and compare each path shown with a fixed
// one.
class InfoDialog : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerUiDialogForms(formFactory());
        app.capppath = QStringLiteral("/opt/didi/");
        app.cnetpath = QStringLiteral("/srv/didi/");
        app.cmanpath = QStringLiteral("/srv/didi/daten/K1/");
        app.cuserpath = QStringLiteral("/srv/didi/user/7/");
        app.cgrouppath = QStringLiteral("/srv/didi/gruppe/");
        app.csysinipath = QStringLiteral("/srv/didi/sys/");
        app.ctmppath = QStringLiteral("/tmp/didi/");
        // Takes the place of really opening a file: the address is only noted, so a test can check
        // what would have been opened and in which order.
        app.steps.openurl = [this](const QString &url) {
            opened << url;
            return true;
        };
    }

    static QLabel *label(QWidget *w, const char *name)
    {
        return control<QLabel>(w, QString::fromLatin1(name));
    }

    TestProgram app;
    QStringList opened;
};

TEST_F(InfoDialog, ShowsProgramVersionAndFoldersAndSwitchesOfflineOnce)
{
    QString title, version, build, data;
    prompter.expectMessage(QStringLiteral("Offline-Modus aktiviert!"));
    // Has to be set up before doform(), which does not return until the dialog is closed. The
    // handler works on the open dialog, copies its texts for the checks afterwards and must end by
    // closing it, or the test would hang.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        version = label(w, "lblVersion")->text();
        build = label(w, "lblBuild")->text();
        data = label(w, "lblDataPath")->text();
        EXPECT_EQ(label(w, "lblDataPath")->toolTip(), data);
        EXPECT_TRUE(label(w, "lblListLabel")->isVisibleTo(w));
        renderPng(w, QStringLiteral("xinfodialog"));
        QTest::mouseDClick(label(w, "lblVersion"), Qt::LeftButton);
        // A second double click must change nothing: one message is expected for both, and
        // "Offline" may stand in the label only once.
        QTest::mouseDClick(label(w, "lblVersion"), Qt::LeftButton);
        EXPECT_TRUE(label(w, "lblVersion")->text().endsWith(QStringLiteral("(KATH) - Offline")));
        EXPECT_EQ(label(w, "lblVersion")->text().count(QStringLiteral("Offline")), 1);
        EXPECT_TRUE(label(w, "lblVersion")->font().bold());
        clickButton(w, QStringLiteral("OK"));
    });
    formsRegistry().doform(QStringLiteral("XInfoDialog"));
    EXPECT_EQ(title, QStringLiteral("Info ") + app.caption().trimmed());
    // This text was copied before the double clicks, so it does not carry the offline ending yet.
    EXPECT_EQ(version, QStringLiteral("Version ") + app.cversion + QStringLiteral(" (KATH)"));
    EXPECT_EQ(build, QStringLiteral("Build-Nr ") + app.cversionbuild);
    EXPECT_EQ(data, QDir::toNativeSeparators(app.cmanpath));
    EXPECT_TRUE(app.loffline);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(InfoDialog, TheCaptionLabelsListTheFurtherFoldersAndOpenTheIniFiles)
{
    // Set before the dialog opens, so the label has its ending from the start, without a double
    // click.
    app.loffline = true;
    whenModal([&](QWidget *w) {
        EXPECT_TRUE(label(w, "lblVersion")->text().endsWith(QStringLiteral(" - Offline")));
        // The left button lists the folders in a message. The right button opens the ini file of
        // the group here and that of the system on the next label, which gives one message and two
        // addresses in the order clicked.
        QTest::mouseClick(label(w, "lblDaten"), Qt::LeftButton);
        QTest::mouseClick(label(w, "lblDaten"), Qt::RightButton);
        QTest::mouseClick(label(w, "lblSystem"), Qt::RightButton);
        QTest::mouseClick(label(w, "lblSystem"), Qt::LeftButton); // nothing
        clickButton(w, QStringLiteral("OK"));
    });
    formsRegistry().doform(QStringLiteral("XInfoDialog"));
    // Has to hold before first() is called, which needs a list that is not empty.
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString folders = prompter.messages().first();
    // A single \r parts a caption from its path and two part one folder from the next. The paths
    // are compared in the separators of the platform.
    EXPECT_TRUE(
        folders.startsWith(QStringLiteral("Benutzerpfad:\r") + QDir::toNativeSeparators(app.cuserpath) +
                           QStringLiteral("\r\rGruppenpfad:\r") + QDir::toNativeSeparators(app.cgrouppath)))
        << folders.toStdString();
    EXPECT_TRUE(folders.contains(QStringLiteral("Temp.-Pfad:\r") + QDir::toNativeSeparators(app.ctmppath)));
    EXPECT_TRUE(folders.contains(QStringLiteral("\r\rDokumentenpfad:\r")));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("file:///srv/didi/gruppe/diva.ini"),
                                   QStringLiteral("file:///srv/didi/sys/diva.ini")}));
}

TEST_F(InfoDialog, SysteminfoListsTheOpenTablesInTheMemoDialog)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE notiz (n INT)")));
    // Opens exactly one table, so the memo has a single line: its name, then database and table.
    // "main" is what SQLite calls the primary database.
    ASSERT_TRUE(topen(QStringLiteral("notiz")));
    QString shown, caption;
    whenModal([&](QWidget *w) {
        // The handler for the memo is set up inside that of the info dialog and before the click,
        // because the click returns only after the memo is closed. Then the outer dialog can be
        // closed too.
        whenModal([&](QWidget *memo) {
            caption = memo->windowTitle();
            shown = memo->findChild<QPlainTextEdit *>()->toPlainText();
            clickButton(memo, QStringLiteral("cmdCancel"));
        });
        clickButton(w, QStringLiteral("cmdSysInfo"));
        clickButton(w, QStringLiteral("OK"));
    });
    formsRegistry().doform(QStringLiteral("XInfoDialog"));
    EXPECT_EQ(caption, QStringLiteral("Offene Tabellen"));
    EXPECT_EQ(shown, QStringLiteral("notiz: main.notiz"));
}

TEST_F(InfoDialog, WithoutTheApplicationItSaysSoAndDoesNotOpen)
{
    SimpleContext plain;
    // Puts a plain context in place of the program until the end of the test. Without the program
    // there is nothing to show, so doform() gives a null value and no handler for an open dialog
    // is needed.
    ScopedAppContext withoutApplication{&plain};
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("XInfoDialog")).isNull());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Anwendungsklasse ist nicht vorhanden.")});
}

TEST_F(InfoDialog, TheAboutDialogShowsItsLogoAndListsFewerFolders)
{
    // The logo picture given by the caller, named relative to the program folder.
    app.capppath = dir.path() + u'/';
    QDir(dir.path()).mkpath(QStringLiteral("BITMAPS"));
    // One plain colour, so that a single pixel is enough to recognise the picture; PNG keeps it
    // exactly.
    QPixmap logo(20, 10);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(logo.save(dir.path() + QStringLiteral("/BITMAPS/PRJLOGO.PNG")));
    int prompts = 0;
    // Counts the requests for this form and returns no form, so the shortcut opens nothing that
    // would have to be closed.
    formFactory().add(QStringLiteral("frmPrompt"), [&](const QList<Value> &) -> ManagedForm * {
        ++prompts;
        return nullptr;
    });
    QString title, version, data;
    // Starts as true so that the check below fails if the handler never runs.
    bool hasBuild = true;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        version = label(w, "lblVersion")->text();
        data = label(w, "lblDataPath")->text();
        hasBuild = w->findChild<QLabel *>(QStringLiteral("lblBuild")) != nullptr;
        EXPECT_TRUE(label(w, "lblDataPath")->toolTip().isEmpty());
        QLabel *img = label(w, "imgLogo");
        EXPECT_TRUE(img->hasScaledContents());
        // The picture is kept in its own size and scaled only when drawn, so (5, 5) lies inside
        // its 20 by 10 pixels.
        EXPECT_EQ(img->pixmap().toImage().pixelColor(5, 5), QColor(0, 90, 160));
        renderPng(w, QStringLiteral("xaboutdialog"));
        // In this dialog the folders are listed from the program label; the other two clicks must
        // add neither a message nor an opened file.
        QTest::mouseClick(label(w, "lblProgramm"), Qt::LeftButton);
        QTest::mouseClick(label(w, "lblSystem"), Qt::LeftButton); // nothing
        QTest::mouseClick(label(w, "lblDaten"), Qt::RightButton); // nothing
        // The shortcut works while a button has the focus.
        auto *ok = control<QPushButton>(w, QStringLiteral("cmdOK"));
        ok->setFocus();
        press(ok, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        // Without Shift the key does nothing, which is why the count below is 1 after two key
        // presses.
        press(ok, Qt::Key_D, Qt::ControlModifier);
        clickButton(w, QStringLiteral("OK"));
    });
    // The path comes with a backslash and has to be found as BITMAPS/PRJLOGO.PNG below
    // app.capppath, which is why that folder was set to end in a slash.
    formsRegistry().doform(QStringLiteral("xaboutdialog"), {Value(QStringLiteral("BITMAPS\\PRJLOGO.PNG"))});
    EXPECT_EQ(title, QStringLiteral("Info ") + app.caption().trimmed());
    EXPECT_EQ(version, QStringLiteral("Version ") + app.cversion + QStringLiteral(" (KATH)"));
    EXPECT_FALSE(hasBuild);
    EXPECT_EQ(data, QDir::toNativeSeparators(app.cmanpath));
    // The whole list is compared, so this also proves that no other click brought up a message.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Weitere Pfade:\rBenutzer: ") +
                          QDir::toNativeSeparators(app.cuserpath) + QStringLiteral("\rGruppe: ") +
                          QDir::toNativeSeparators(app.cgrouppath) + QStringLiteral("\rDokumente: ") +
                          QDir::toNativeSeparators(app.cdocpath) + QStringLiteral("\rTemp.-Pfad:") +
                          QDir::toNativeSeparators(app.ctmppath) + QStringLiteral("\rBackup: ") +
                          QDir::toNativeSeparators(app.cbackuppath)});
    EXPECT_EQ(prompts, 1);

    // The info dialog takes the same shortcut.
    whenModal([&](QWidget *w) {
        press(control<QPushButton>(w, QStringLiteral("cmdOK")), Qt::Key_D,
              Qt::ControlModifier | Qt::ShiftModifier);
        clickButton(w, QStringLiteral("OK"));
    });
    formsRegistry().doform(QStringLiteral("XInfoDialog"));
    // The counter goes on from the about dialog, so 2 means one more request from this one.
    EXPECT_EQ(prompts, 2);
}

} // namespace
} // namespace kita::test
