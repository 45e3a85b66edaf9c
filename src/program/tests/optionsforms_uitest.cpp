/*
 * Drives the options dialog with simulated clicks and keys and checks where the values end up: in
 * the user's, group's or system's ini, in the client's definitions, in the options object and in
 * the change log. The fixture points the ini files at a temporary folder, and open() reads the
 * options and then builds the dialog from them, so a test stores its presets before it calls
 * open(). It then turns to a page, clicks or picks, and ends with OK or Cancel. Messages are
 * announced to the prompter before the click that brings them up. The later tests cover the
 * procedure list, whose choice decides which export controls are shown, and the history window
 * opened from the dialog.
 */
#include "app/optiondefs.h"
#include "data/boenv.h"
#include "data/mandef.h"
#include "exports/exportsinstall.h"
#include "io/cal.h"
#include "program/forms/optionsforms.h"
#include "program/options/optkita.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/scopedprocedure.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/daylogform.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/toolbars.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/platformdefaults.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace kita;
using namespace kita::test;

namespace {

// The options dialog over ini files of a temporary installation and the client's
// settings in its system tables, as the running program has them.
class OptionsForm : public ClientFixture
{
protected:
    // The system tables are asked for because the tests read sys.chlog and sys.sysmpr directly.
    OptionsForm() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}

    // The base class goes first, since the temporary folder is used right after it. The user's
    // region and the change log switch are state outside the fixture, which TearDown puts back.
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The two arrays are paired by index: app.Ini gets w.ini, sysini s.ini, groupini g.ini and
        // userini u.ini. Just the names are set here; no file is created, which the test of the
        // simple form relies on.
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        // Keeps its closing slash, because the default documents folder is formed by appending
        // "docs/" to it.
        app.cuserpath = dir.path() + QStringLiteral("/user/");
        app.nmannr = 1;
        app.mandefstore = &mandefs;
        // The link goes both ways: the options object reaches the ini files through app, and the
        // dialog's code finds the options through app.opt.
        opt.attach(&app);
        app.opt = &opt;
        // The client's record is answered from a hash. A field that is not in it gives a default
        // Value, so a test need not fill in the whole record.
        opt.manrecord = [this](const QString &field) { return record.value(field); };
        // Remembered because currentUser() outlives the test; TearDown writes it back.
        region = currentUser().cdioezese;
        currentUser().cdioezese = QStringLiteral("L");
        // Without this no rows would be expected in sys.chlog, and the tests that count them would
        // fail.
        setBoChangeLogOn(true);
        installExports();
        registerOptionsForms(factory);
    }
    void TearDown() override
    {
        // The pointer has become null if the dialog deleted itself on closing, and deleting null
        // does nothing. A dialog still there, open or just hidden, goes here, before the members
        // it works on.
        delete window.data();
        setBoChangeLogOn(false);
        currentUser().cdioezese = region;
    }

    // Opens the dialog as doform makes it, shown without running.
    void open(const QString &name = QStringLiteral("frmOptionen"))
    {
        // The options are read before the form is made, so that the controls start from what is
        // stored. A preset written after open() would not show in them.
        opt.read();
        opt.readman();
        ManagedForm *m = factory.create(name, {});
        ASSERT_NE(m, nullptr);
        // The factory hands back the outer window; the xform with the given name is looked up
        // inside it. Both are kept, as tests check the window and the form separately.
        window = dynamic_cast<QWidget *>(m->object());
        form = window->findChild<xform *>(name);
        ASSERT_NE(form, nullptr);
        // show() returns at once, so the test keeps control and can click. processEvents lets the
        // pending show and layout events through before the first click needs positions.
        window->show();
        QApplication::processEvents();
    }
    template <class W = QWidget> W *ctl(const char *name)
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    // Pages count from 0: in the full dialog the tests use 1 for the holidays, 2 for the data
    // options and 3 for the fee procedure.
    void page(int n) { control<QTabWidget>(window.data(), QString())->setCurrentIndex(n); }
    // Clicks a button, or a check box on its box.
    void click(const char *name)
    {
        auto *b = ctl<QAbstractButton>(name);
        // A check box reacts on its box and caption. Where the layout stretches it wider than
        // these, its centre would miss, so the click goes 8 pixels from the left edge at half
        // height.
        const QPoint at = qobject_cast<QCheckBox *>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Picks a row of a list by typing the start of its text (after the pause that
    // starts a new search), then moving down, as a user would.
    void pick(const char *name, const QString &start, int down = 0)
    {
        auto *c = ctl<QComboBox>(name);
        c->setFocus();
        // Without the wait, keys typed soon after another search are added to it: "LOGA" right
        // after "Cip" would be looked up as "CipLOGA" and find nothing.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        typeKeys(c, start);
        // Needed where several rows begin alike: "sage" with down = 1 stops at the first row
        // starting so and then goes one row further.
        for (int i = 0; i < down; ++i)
            press(c, Qt::Key_Down);
        QApplication::processEvents();
    }
    QStringList chlog()
    {
        // A row comes back as one string with its columns joined by "|", such as
        // "op|op|FCH|<fc>...". The statement has no ORDER BY, so the tests check for a single row
        // before they read first().
        return queryRows(db(), QStringLiteral("SELECT refkey, ref2key, type, value FROM sys.chlog"));
    }

    ManIniStore mandefs;
    TestProgram app;
    optkita opt;
    FormFactory factory;
    // Stands in for the client's record behind opt.manrecord; left empty, it answers with default
    // values.
    QHash<QString, Value> record;
    QString region;
    // A guarded pointer: it turns null when the dialog is deleted, which tests use to see that the
    // dialog is gone and TearDown uses to avoid deleting it twice.
    QPointer<QWidget> window;
    QPointer<xform> form;
};

TEST_F(OptionsForm, ChangedWordProcessorIsStoredLoggedAndAnnounced)
{
    open();
    renderPng(window, QStringLiteral("frmOptionen_allgemein"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Optionen"));
    // Nothing stored: the platform's word processor, LibreOffice off Windows; the other is picked.
    const QString before = defaultWordVersion();
    // Picking the value that is not the default makes a real change on either platform. From MSW
    // the test goes to OOW2 by typing "Open"; from anything else it goes to MSW by typing "Micro".
    const QString after = before == u"MSW" ? QStringLiteral("OOW2") : QStringLiteral("MSW");
    EXPECT_EQ(ctl<QComboBox>("cboTextverarbeitung")->currentData().toString(), before);
    pick("cboTextverarbeitung", after == u"MSW" ? QStringLiteral("Micro") : QStringLiteral("Open"));
    EXPECT_EQ(ctl<QComboBox>("cboTextverarbeitung")->currentData().toString(), after);
    // Announced before the click, because the message appears while cmdOK is still being handled.
    prompter.expectMessage(QStringLiteral("Bitte beachten Sie, dass die Änderung(en) an den Optionen\r"
                                          "erst nach einem Neustart des Programmes wirksam werden!"));
    click("cmdOK");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The stored value and the one the running program answers with are checked separately, since
    // either could be left behind.
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("OfficeWordVersion")), after);
    EXPECT_EQ(app.option(QStringLiteral("officewordversion")), Value(after));
    const QStringList log = chlog();
    ASSERT_EQ(log.size(), 1);
    // The entry carries the caption and the codes, not the list texts: with OOW2 before and MSW
    // after it ends in <ov>OOW2</ov><nv>MSW</nv></fc>.
    EXPECT_EQ(log.first(), QStringLiteral("op|op|FCH|<fc><fn>Textverarbeitung</fn><ov>") + before +
                               QStringLiteral("</ov><nv>") + after + QStringLiteral("</nv></fc>"));
}

TEST_F(OptionsForm, TypedDocumentsFolderThatIsNotThereKeepsTheFormOpen)
{
    open();
    auto *box = ctl<QLineEdit>("txtDokumente");
    const QString missing = dir.path() + QStringLiteral("/gibtsnicht");
    // Selecting first makes the typed path replace the default folder in the box; otherwise the
    // keys would be added to it.
    box->selectAll();
    QTest::keyClicks(box, missing);
    prompter.expectMessage(QStringLiteral("Das angegebene Verzeichnis '") + missing +
                           QStringLiteral("' existiert nicht."));
    click("cmdOK");
    // The pointer is tested before use, because a dialog that closed in error may already be
    // deleted.
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("WordDokumente")).isEmpty());
    // Corrected to a folder that is there, OK stores it and closes.
    QDir().mkpath(missing);
    // Nothing is typed again: the box still holds the rejected path, which exists by now, so the
    // same text passes.
    click("cmdOK");
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("WordDokumente")), missing);
}

// The toolbar stands before the dialog opens, so this checks that OK reaches toolbars already on
// screen and not just ones built later.
TEST_F(OptionsForm, ToolbarsShowTheirCaptionsAtOk)
{
    QMainWindow main;
    auto *bar = new xtoolbar(QStringLiteral("Programm"), &main);
    auto *button = new xtoolbarbutton(QStringLiteral("cmdKinder"), QStringLiteral("Kinder"), bar);
    bar->addWidget(button);
    main.addToolBar(bar);
    main.show();
    open();
    click("chbAllgemein_ShowToolbarCaption");
    click("cmdOK");
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(opt.toolbuttoncaptions());
}

// Two kinds of control meet here. The bound check boxes have written their value by the time of
// the cancel, whereas the list cboStart is taken over at OK and is therefore dropped.
TEST_F(OptionsForm, CancelStoresOnlyTheBoundBoxesAndReadsAgain)
{
    open();
    pick("cboStart", QStringLiteral("Ana"));
    click("chbAllgemein_ShowToolbarCaption");
    page(2);
    click("chbDaten_JugendamtEndeOffen");
    click("cmdCancel");
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // The picked start page left no entry, and iniGet gives an empty string for a missing one.
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Daten"), QStringLiteral("BeiStartAnzeigen")), QString());
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("ShowToolbarCaption")),
              QStringLiteral("1"));
    // The two boxes write to different stores: the toolbar captions belong to the user, this one
    // to the group.
    EXPECT_EQ(iniGet(app.groupini, QStringLiteral("Daten"), QStringLiteral("JugendamtEndeOffen")),
              QStringLiteral("1"));
    // The options object has read them again.
    EXPECT_TRUE(opt.toolbuttoncaptions());
    EXPECT_TRUE(opt.jugendamtendeoffen());
    EXPECT_EQ(opt.showonstart(), QStringLiteral("N"));
    // The values written by the bound boxes leave no entry in the change log when the dialog is
    // cancelled.
    EXPECT_TRUE(chlog().isEmpty());
}

TEST_F(OptionsForm, StoredValuesOutsideTheListsShowTheDefaults)
{
    // None of the three presets matches a row of its list. The dialog must then fall back to the
    // default row and not show an empty list: a stored 200 appears as "100 %".
    iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("Farbschema"), Value(9));
    iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("Skalierung"), Value(200));
    iniSet(app.manini, QStringLiteral("Beitrag"), QStringLiteral("FerienBeitragsAbrechnungsmodus"),
           Value("X"));
    open();
    EXPECT_EQ(ctl<QComboBox>("cboFarbschema")->currentText(), QStringLiteral("VelnarDIVA7-blau"));
    EXPECT_EQ(ctl<QComboBox>("cboSkalierung")->currentText(), QStringLiteral("100 %"));
    EXPECT_EQ(ctl<QComboBox>("cboFerienModus")->currentText(), QStringLiteral("Kalenderjahr"));
    // No folder is stored here, so the box shows the one formed from the user path.
    EXPECT_EQ(ctl<QLineEdit>("txtDokumente")->text(), app.cuserpath + QStringLiteral("docs/"));
}

TEST_F(OptionsForm, OfficeProgramsOnAServerAreOpenOfficeForMostRegions)
{
    // Set before open(), because it decides while the dialog is built that the office lists are
    // fixed.
    app.lserverdb = true;
    open();
    auto *word = ctl<QComboBox>("cboTextverarbeitung");
    EXPECT_FALSE(word->isEnabled());
    EXPECT_EQ(word->currentData().toString(), QStringLiteral("OOW2"));
    EXPECT_EQ(ctl<QComboBox>("cboTabellenkalkulation")->currentData().toString(), QStringLiteral("OOC2"));
    // One word of the restart message is given in place of the whole text.
    prompter.expectMessage(QStringLiteral("Neustart"));
    click("cmdOK");
    // The lists are locked, yet OK stores what they show, so the user's ini ends up with the
    // server's choice.
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("OfficeCalcVersion")),
              QStringLiteral("OOC2"));
}

TEST_F(OptionsForm, HolidaysAreHeldPerClientOutsideTheQarnEdition)
{
    open();
    page(1);
    auto *perClient = ctl<QCheckBox>("chbFeiertageJeMandant");
    // Ticked and locked: outside this edition the user cannot move the holidays to the system's
    // ini.
    EXPECT_TRUE(perClient->isChecked());
    EXPECT_FALSE(perClient->isEnabled());
    EXPECT_TRUE(ctl<QCheckBox>("chbMariaeHimmelfahrt")->isChecked());
    renderPng(window, QStringLiteral("frmOptionen_kalender"));
    // One holiday is switched on and one off, so that both directions are seen to be stored: the
    // first as "1", the second as "0" and not as a missing entry.
    click("chbFriedensfest");
    click("chbMariaeHimmelfahrt");
    click("cmdOK");
    // The client's definition joins section and key with a point, so Friedensfest in the section
    // Kalender becomes "Kalender.Friedensfest".
    EXPECT_EQ(GetManDef(QStringLiteral("Kalender.Friedensfest"), QStringLiteral("INI"), true),
              QStringLiteral("1"));
    EXPECT_EQ(GetManDef(QStringLiteral("Kalender.MariaeHimmelfahrt"), QStringLiteral("INI"), true),
              QStringLiteral("0"));
    EXPECT_TRUE(iniGet(app.sysini, QStringLiteral("Kalender"), QStringLiteral("Friedensfest")).isEmpty());
    EXPECT_TRUE(opt.tornhalerfriedensfestisfeiertag());
    EXPECT_FALSE(opt.mariaehimmelfahrtisfeiertag());
    ASSERT_EQ(chlog().size(), 1);
    EXPECT_TRUE(chlog().first().contains(
        QStringLiteral("<fn>Friedensfest (8. August)</fn><ov>nein</ov><nv>ja</nv>")));
}

// In the Qarn edition with the holidays not held per client, the dialog keeps them in the system's
// ini; at the next start (the options read, the client opened, the options read again) the
// year calendar has them as the user set them.
TEST_F(OptionsForm, CentralHolidaysSetInTheDialogHoldAtTheNextStart)
{
    // The edition is switched before open(), which is what leaves the box for holidays per client
    // free and unticked below.
    app.optvalues.insert(opt::lqarn.key(), Value(true));
    open();
    page(1);
    auto *perClient = ctl<QCheckBox>("chbFeiertageJeMandant");
    // These are the starting points the clicks rely on. A click only reverses a box, so with
    // another default the test would store the opposite of what it means to.
    ASSERT_TRUE(perClient->isEnabled());
    ASSERT_FALSE(perClient->isChecked());
    ASSERT_FALSE(ctl<QCheckBox>("chbFriedensfest")->isChecked());
    ASSERT_TRUE(ctl<QCheckBox>("chbMariaeHimmelfahrt")->isChecked());
    // The peace festival switched on, 15 August left on as shown.
    click("chbFriedensfest");
    click("cmdOK");
    EXPECT_EQ(iniGet(app.sysini, QStringLiteral("Kalender"), QStringLiteral("Friedensfest")),
              QStringLiteral("1"));
    // Reading anew makes the calendar below rest on what was stored, not on what the dialog left
    // in the options object.
    opt.read();
    opt.readman();
    opt.read();
    // 15 August is a holiday in Bavaria where the switch says so.
    app.optvalues.insert(opt::bundesland.key(), Value(QStringLiteral("BY")));
    xcal cal;
    EXPECT_EQ(cal.getfeiertag(QDate(2025, 8, 8)), QStringLiteral("Friedensfest"));
    // 15 August was never clicked, so this shows that the default shown as ticked holds after the
    // restart too.
    EXPECT_EQ(cal.getfeiertag(QDate(2025, 8, 15)), QStringLiteral("Mariä Himmelfahrt"));
}

// The same clicks run twice: with the setting on, the value must arrive in the client's
// definitions, with it off in the group's ini.
TEST_F(OptionsForm, HolidayBookingsGoToTheClientOrTheFeeStore)
{
    for (const bool perClient : {true, false}) {
        iniSet(app.manini, QStringLiteral("Beitrag"), QStringLiteral("EinstellungenFerienJeMandant"),
               Value(perClient));
        open();
        page(2);
        auto *zeitkat = ctl<QCheckBox>("chbFerienZeitKat");
        // The box for the time up to July depends on the one above it and appears once that is
        // ticked.
        EXPECT_TRUE(ctl<QWidget>("chbFerienZKBisJuli")->isHidden());
        click("chbFerienZeitKat");
        EXPECT_TRUE(zeitkat->isChecked());
        EXPECT_FALSE(ctl<QWidget>("chbFerienZKBisJuli")->isHidden());
        pick("cboFerienModus", QStringLiteral("Betr"));
        // Drawn in the first round alone, since the second would write a picture under the same
        // name.
        if (perClient)
            renderPng(window, QStringLiteral("frmOptionen_daten"));
        click("cmdOK");
        const QString store =
            perClient ? GetManDef(QStringLiteral("Beitrag.FerienZeitKat"), QStringLiteral("INI"), true)
                      : iniGet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("FerienZeitKat"));
        EXPECT_EQ(store, QStringLiteral("1")) << perClient;
        EXPECT_TRUE(opt.beitragmitferienbuchung()) << perClient;
        EXPECT_EQ(opt.ferienbeitragsabrechnungsmodus(), QStringLiteral("B")) << perClient;
        // open() puts a new dialog into window in the next round, and TearDown would then no
        // longer reach this one.
        delete window.data();
        // Puts the client's value back to 0, so that the 1 stored in the first round cannot make
        // the box start ticked in the second, where the click would turn it off.
        setManDef(QStringLiteral("Beitrag.FerienZeitKat"), QStringLiteral("INI"), QStringLiteral("0"), true);
    }
}

TEST_F(OptionsForm, StandardEditionWithSepaShowsOnlyTheDisabledList)
{
    open();
    page(3);
    renderPng(window, QStringLiteral("frmOptionen_beitrag_sepa"));
    auto *list = ctl<QComboBox>("cboVerfahren");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->currentText(), QStringLiteral("SEPA-Zahlungsverkehr"));
    // The number of built-in procedures. Adding one changes this count and also the 31 and the
    // index 30 in the test with a registered procedure.
    EXPECT_EQ(list->count(), 30);
    for (const char *name :
         {"txtExportPfadBox", "txtDateinummer", "chbFortlaufendeDateinummer", "chbJABeitraegeAusgeben",
          "chbExportUndDTA", "chbExportMitObjekt", "chbPruefePandaNr", "txtKostenstelle",
          "hdrWeitereEinstellungenderSchnittstelle", "chbDebitorNrJeKind", "txtBelegNrStellen"})
        EXPECT_TRUE(ctl<QWidget>(name)->isHidden()) << name;
    click("cmdOK");
    // The list shows the SEPA entry without anything being stored, and OK must not turn that
    // display into a stored choice.
    EXPECT_TRUE(iniGet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren")).isEmpty());
}

TEST_F(OptionsForm, DoubleClicksShowTheFeeStoreAndOpenTheList)
{
    open();
    page(3);
    // The disabled list says how it is opened and what follows.
    for (const char *name : {"lblVerfahren", "cboVerfahren"})
        EXPECT_EQ(ctl<QWidget>(name)->toolTip(),
                  QStringLiteral("Die Schnittstelle ändert der Administrator mit einem Doppelklick auf "
                                 "„Schnittstelle“. Die Änderung wird erst nach einem Neustart des Programmes "
                                 "wirksam."))
            << name;
    // The double click on the heading answers with the path of the ini that holds the interface's
    // settings; the one on the label below unlocks the list.
    prompter.expectMessage(QStringLiteral("Einstellungen für die Schnittstelle:\r") +
                           app.groupini.getinifilename());
    QTest::mouseDClick(ctl<QWidget>("hdrVerfahren"), Qt::LeftButton);
    QTest::mouseDClick(ctl<QWidget>("lblVerfahren"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QComboBox>("cboVerfahren")->isEnabled());
    // A procedure chosen in the opened list is stored.
    pick("cboVerfahren", QStringLiteral("DATEV"));
    prompter.expectMessage(QStringLiteral("Neustart"));
    click("cmdOK");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(iniGet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren")),
              QStringLiteral("DATEV"));
    // The options object must know the new procedure right after OK, even though the message asks
    // for a restart.
    EXPECT_TRUE(opt.beitragsexport());
}

// Which export options each procedure shows (Auch Jugendamtsbeiträge exportieren
// and Fortlaufende Dateinummer off, then switched on where they decide).
TEST_F(OptionsForm, ExportOptionsPerProcedure)
{
    // With an export procedure stored, the list is open from the start, so pick() can work without
    // the double click on the label.
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren"), Value("DATEV"));
    open();
    page(3);
    // Checked both ways for each procedure: what its case names must be shown and the rest hidden.
    // For LOGA that is 4 shown and 10 hidden out of these 14. A new control goes unchecked until
    // its name is added here.
    const QStringList all = {"txtExportPfadBox",
                             "txtDateinummer",
                             "lblDateinummer",
                             "chbFortlaufendeDateinummer",
                             "chbExportBankverbindung",
                             "txtIntegrationsart",
                             "chbExportMitObjekt",
                             "chbPruefePandaNr",
                             "chbJABeitraegeAusgeben",
                             "txtKostenstelle",
                             "chbJAEinzelbuchungen",
                             "chbJAAufBZ",
                             "chbAllAufBZ",
                             "chbExportUndDTA"};
    struct Case
    {
        const char *start; // typed into the list
        const char *key;
        QStringList shown;
    } cases[] = {
        {"Cip",
         "CIPKOM",
         {"txtExportPfadBox", "chbFortlaufendeDateinummer", "chbExportBankverbindung", "chbExportMitObjekt",
          "chbJABeitraegeAusgeben", "txtKostenstelle"}},
        {"LOGA", "LOGA", {"txtExportPfadBox", "txtDateinummer", "lblDateinummer", "chbExportUndDTA"}},
        {"City",
         "CITYNT",
         {"txtExportPfadBox", "txtDateinummer", "lblDateinummer", "chbPruefePandaNr",
          "chbJABeitraegeAusgeben", "txtKostenstelle"}},
        {"KORVA",
         "KORVA",
         {"txtExportPfadBox", "txtDateinummer", "lblDateinummer", "chbExportBankverbindung",
          "txtIntegrationsart", "chbExportMitObjekt", "chbJABeitraegeAusgeben", "txtKostenstelle"}},
        {"ab-",
         "ABDATA",
         {"txtExportPfadBox", "chbFortlaufendeDateinummer", "chbExportMitObjekt", "chbJABeitraegeAusgeben"}},
    };
    for (const Case &c : cases) {
        pick("cboVerfahren", QString::fromLatin1(c.start));
        // Makes sure the typed start found the intended row; otherwise the checks below would
        // judge the controls of another procedure.
        ASSERT_EQ(ctl<QComboBox>("cboVerfahren")->currentData().toString(), QString::fromLatin1(c.key));
        for (const QString &name : all)
            EXPECT_EQ(!ctl<QWidget>(name.toLatin1().constData())->isHidden(), c.shown.contains(name))
                << c.key << " " << name.toStdString();
    }
    // CIPKOM: the running number shows the number box without its label; the youth
    // office shows its single bookings and debtor boxes.
    pick("cboVerfahren", QStringLiteral("Cip"));
    click("chbFortlaufendeDateinummer");
    click("chbJABeitraegeAusgeben");
    EXPECT_FALSE(ctl<QWidget>("txtDateinummer")->isHidden());
    EXPECT_TRUE(ctl<QWidget>("lblDateinummer")->isHidden());
    for (const char *name : {"chbJAEinzelbuchungen", "chbJAAufBZ", "chbAllAufBZ"})
        EXPECT_FALSE(ctl<QWidget>(name)->isHidden()) << name;
    renderPng(window, QStringLiteral("frmOptionen_beitrag_cipkom"));
}

// A procedure that registers its row is offered at the end of the list and shows the export
// options its row names.
TEST_F(OptionsForm, ARegisteredProcedureIsOfferedWithItsOptions)
{
    FeeProcedureTraits t;
    t.key = QStringLiteral("ZZNEU");
    t.caption = QStringLiteral("Zett-Neu (Test)");
    // Names two switches; the path and the file number are expected as well, though the row does
    // not mention them.
    t.switches = {QStringLiteral("chbExportMitObjekt"), QStringLiteral("chbJABeitraegeAusgeben")};
    // Registered before open(), which fills the list, and held to the end of the test. The other
    // tests count on the row being gone again.
    const ScopedProcedure row(t);
    EXPECT_TRUE(optkita::isexportverfahren(QStringLiteral("ZZNEU")));
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren"), Value("DATEV"));
    open();
    page(3);
    auto *list = ctl<QComboBox>("cboVerfahren");
    // The 30 built-in procedures and this one, which therefore stands last at index 30.
    ASSERT_EQ(list->count(), 31);
    EXPECT_EQ(list->itemText(30), QStringLiteral("Zett-Neu (Test)"));
    pick("cboVerfahren", QStringLiteral("Zett"));
    ASSERT_EQ(list->currentData().toString(), QStringLiteral("ZZNEU"));
    for (const char *name :
         {"txtExportPfadBox", "txtDateinummer", "chbExportMitObjekt", "chbJABeitraegeAusgeben"})
        EXPECT_FALSE(ctl<QWidget>(name)->isHidden()) << name;
    for (const char *name : {"chbFortlaufendeDateinummer", "chbExportBankverbindung", "txtIntegrationsart",
                             "chbPruefePandaNr", "txtKostenstelle", "chbExportUndDTA"})
        EXPECT_TRUE(ctl<QWidget>(name)->isHidden()) << name;
}

// The export switches a procedure has on while not stored are the ones its row says: a new
// procedure with objects on shows "Mit Objekten" ticked, and of the others those its row names.
TEST_F(OptionsForm, ARegisteredProcedureTicksTheSwitchesItsRowHasOn)
{
    FeeProcedureTraits t;
    t.key = QStringLiteral("ZZNEU");
    t.caption = QStringLiteral("Zett-Neu (Test)");
    // Two ways lead to a ticked box: this field does it for the objects, while switchesOn names
    // the option for the bank details. The two remaining switches are shown but must start
    // unticked.
    t.objects = WithObjects::SwitchOn;
    t.switches = {QStringLiteral("chbExportMitObjekt"), QStringLiteral("chbExportBankverbindung"),
                  QStringLiteral("chbJAEinzelbuchungen"), QStringLiteral("chbExportUndDTA")};
    t.switchesOn = {&OptionDefs::bankverbindung};
    const ScopedProcedure row(t);
    // The new procedure is itself the stored one, so the list opens on it without a pick. None of
    // its switches is stored, which leaves the defaults from its row to decide.
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren"), Value("ZZNEU"));
    open();
    page(3);
    ASSERT_EQ(ctl<QComboBox>("cboVerfahren")->currentData().toString(), QStringLiteral("ZZNEU"));
    EXPECT_TRUE(ctl<QCheckBox>("chbExportMitObjekt")->isChecked());
    EXPECT_TRUE(ctl<QCheckBox>("chbExportBankverbindung")->isChecked());
    EXPECT_FALSE(ctl<QCheckBox>("chbJAEinzelbuchungen")->isChecked());
    EXPECT_FALSE(ctl<QCheckBox>("chbExportUndDTA")->isChecked());
}

TEST_F(OptionsForm, ChangedProcedureIsStoredInTheFeeStore)
{
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren"), Value("DATEV"));
    // A stored 0 is not shown as it is: the box starts at 1.
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"), Value(0));
    open();
    page(3);
    EXPECT_TRUE(ctl<QComboBox>("cboVerfahren")->isEnabled());
    EXPECT_EQ(ctl<QLineEdit>("txtDateinummer")->text(), QStringLiteral("1"));
    EXPECT_EQ(ctl<QLineEdit>("txtIntegrationsart")->text(), QStringLiteral("DIDI"));
    // One row below the first that begins with "sage"; the key checked next tells that it is the
    // intended one.
    pick("cboVerfahren", QStringLiteral("sage"), 1);
    ASSERT_EQ(ctl<QComboBox>("cboVerfahren")->currentData().toString(), QStringLiteral("SAGE"));
    typeInto(window.data(), QStringLiteral("txtDateinummer"), QStringLiteral("12345"));
    prompter.expectMessage(QStringLiteral("Neustart"));
    click("cmdOK");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const xprofile &g = app.groupini;
    EXPECT_EQ(iniGet(g, QStringLiteral("Beitrag"), QStringLiteral("Verfahren")), QStringLiteral("SAGE"));
    // Five digits were typed and four are kept: 12345 is stored as 1234.
    EXPECT_EQ(iniGet(g, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")), QStringLiteral("1234"));
    // Bound boxes of the page are written whether shown or not.
    EXPECT_EQ(iniGet(g, QStringLiteral("Beitrag"), QStringLiteral("PruefePandaNr")), QStringLiteral("1"));
    EXPECT_EQ(opt.beitragsverfahren(), QStringLiteral("SAGE"));
    ASSERT_EQ(chlog().size(), 1);
    EXPECT_TRUE(
        chlog().first().contains(QStringLiteral("<fn>Beitragsverfahren</fn><ov>DATEV</ov><nv>SAGE</nv>")));
}

// The fee store's export switches: shown for an export procedure, written when changed and
// logged by their captions; an unchanged one stays unwritten, so that each procedure keeps
// reading its own default.
TEST_F(OptionsForm, ExportSwitchesAreStoredWhenChangedAndLogged)
{
    iniSet(app.groupini, QStringLiteral("Beitrag"), QStringLiteral("Verfahren"), Value("DATEV"));
    open();
    page(3);
    for (const char *name : {"hdrWeitereEinstellungenderSchnittstelle", "chbDebitorNrJeKind",
                             "txtBelegNrStellen", "chbBelegNrJeMandant", "txtDebitorNummernMuster"})
        EXPECT_FALSE(ctl<QWidget>(name)->isHidden()) << name;
    // The switches scroll in a box of their own, so that the page with them keeps to a
    // laptop's screen of 768 lines with room for the frame and the command row.
    auto *box = ctl<QScrollArea>("scrWeitereEinstellungen");
    EXPECT_FALSE(box->isHidden());
    EXPECT_TRUE(box->widget()->isAncestorOf(ctl<QWidget>("chbDebitorNrJeKind")));
    // The contents want more height than the box gives them, so there really is something to
    // scroll.
    EXPECT_GT(box->widget()->sizeHint().height(), box->height());
    // Of 768 lines this leaves 128 for the window frame and whatever else the screen has to show.
    EXPECT_LE(window->sizeHint().height(), 640);
    click("chbDebitorNrJeKind");
    typeInto(window.data(), QStringLiteral("txtBelegNrStellen"), QStringLiteral("6"));
    click("cmdOK");
    // No restart message was announced, so one coming up here would be reported as unexpected.
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const xprofile &g = app.groupini;
    EXPECT_EQ(iniGet(g, QStringLiteral("Beitrag"), QStringLiteral("DebitorNrJeKind")), QStringLiteral("1"));
    EXPECT_EQ(iniGet(g, QStringLiteral("Beitrag"), QStringLiteral("BelegNrStellen")), QStringLiteral("6"));
    // Keys of controls that were not touched. An entry for one of them would fix its value for
    // whichever procedure is chosen later.
    for (const char *key : {"BelegNrJeMandant", "KindAlsDebitor", "DebitorNummernVergeben", "SubVersion"})
        EXPECT_TRUE(iniGet(g, QStringLiteral("Beitrag"), QString::fromLatin1(key)).isEmpty()) << key;
    const QStringList log = chlog();
    // Both changes of one OK share a single row, each with its own caption and its old and new
    // value.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(
        log.first().contains(QStringLiteral("<fn>Debitorennummer je Kind</fn><ov>nein</ov><nv>ja</nv>")))
        << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("<fn>Stellen der Belegnummer</fn><ov>0</ov><nv>6</nv>")))
        << log.first().toStdString();
}

TEST_F(OptionsForm, SimpleFormKeepsToTheUsersOwnOptions)
{
    open(QStringLiteral("frmOptionenSimple"));
    auto *pages = control<QTabWidget>(window.data(), QString());
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Kalender / Aufgaben"));
    // The control must not exist at all; looking for a visible one would also pass if it were
    // merely hidden.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("chbFriedensfest")), nullptr);
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("cboVerfahren")), nullptr);
    page(1);
    pick("cboManWechsel", QStringLiteral("Info"));
    renderPng(window, QStringLiteral("frmOptionenSimple"));
    click("cmdOK");
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Daten"), QStringLiteral("BeiMandantenwechselAnzeigen")),
              QStringLiteral("I"));
    EXPECT_EQ(opt.showonmanchange(), QStringLiteral("I"));
    // Nothing of the group, the system or the client is written.
    EXPECT_FALSE(QFileInfo::exists(app.groupini.getinifilename()));
    EXPECT_FALSE(QFileInfo::exists(app.sysini.getinifilename()));
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT defkey FROM sys.sysmpr")).isEmpty());
}

TEST_F(OptionsForm, ActiveFieldColourFromTheColourDialog)
{
    open();
    // The prompter answers the colour dialog with this colour, so no real dialog has to be
    // operated.
    prompter.expectColour(QStringLiteral("Aktives Eingabefeld"), QColor(1, 2, 3).name());
    click("cmdCursorFarbe");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    click("cmdOK");
    // Red is the lowest part of the number: 1 + 512 + 196608 = 197121. Three different parts show
    // up a mix-up, as red and blue swapped would give 66051.
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("CursorFarbe")),
              QString::number(1 + 256 * 2 + 65536 * 3));
}

// The sign beside the buttons opens the change history: it shows a list of entries, not the
// (i) of an information sign, under which a user looks for help on the page.
TEST_F(OptionsForm, TheHistorySignIsNoInformationSign)
{
    open();
    auto *sign = window->findChild<xlogindicator *>();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->toolTip(), QStringLiteral("Änderungshistorie anzeigen"));
    // An empty picture would differ from the information signs too, and the comparison below would
    // pass without meaning anything.
    ASSERT_FALSE(sign->pixmap().isNull());
    const QImage shown = sign->pixmap().toImage();
    // The standard icons are drawn at the sign's own size, because images of different sizes are
    // unequal whatever they show.
    for (QStyle::StandardPixmap info : {QStyle::SP_FileDialogInfoView, QStyle::SP_MessageBoxInformation})
        EXPECT_NE(shown, sign->style()->standardIcon(info).pixmap(sign->pixmap().size()).toImage()) << info;
}

// The sign opens the history in front of the modal dialog, where it can be read and closed,
// and the history goes when the dialog goes; a second look opens it anew.
TEST_F(OptionsForm, TheHistoryOpensInFrontOfTheDialogAndClosesWithIt)
{
    MainWindow main(&formsRegistry());
    main.resize(1200, 700);
    main.show();
    // The main window has to be on screen first, so that the place of the history can be judged
    // against both it and the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    installUiDialogs(nullptr);
    registerUiDialogForms(formFactory());
    // The second round shows that nothing of the first is left that would keep the history from
    // opening again.
    for (int round = 0; round < 2; ++round) {
        open();
        ASSERT_EQ(QApplication::activeModalWidget(), window.data());
        auto *sign = window->findChild<xlogindicator *>();
        ASSERT_NE(sign, nullptr);
        QTest::mouseClick(sign, Qt::LeftButton);
        QApplication::processEvents();
        // The history may sit inside the main window or in a window of its own, so both places are
        // searched. Where it has to be is checked afterwards, which gives a clearer failure than
        // not finding it.
        QPointer<sysfrmtagesprotokoll> log = main.findChild<sysfrmtagesprotokoll *>();
        if (!log)
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = top->findChild<sysfrmtagesprotokoll *>(); found && !log)
                    log = found;
        ASSERT_TRUE(log) << round;
        QWidget *shown = log->window();
        EXPECT_TRUE(shown->isVisible()) << round;
        EXPECT_FALSE(main.isAncestorOf(shown)) << "not in the main window's area behind the dialog";
        ASSERT_NE(shown->windowHandle(), nullptr);
        // The window system keeps a window above its transient parent, so with the dialog as
        // parent the history cannot slip behind it.
        EXPECT_EQ(shown->windowHandle()->transientParent(), window->windowHandle()) << "kept in front of it";
        // Not held back by the dialog: a click on its buttons acts.
        const QDate day = log->txtDay->value().toDate();
        // A modal dialog holds back input to windows outside it. The day going back by one shows
        // that the click came through.
        QTest::mouseClick(log->cmdPrevDay, Qt::LeftButton);
        EXPECT_EQ(log->txtDay->value().toDate(), day.addDays(-1)) << round;
        // The dialog closes: the history with it, once.
        click("cmdCancel");
        QApplication::processEvents();
        // processEvents alone may leave objects marked with deleteLater alive, so their deletion
        // is delivered here before the pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window) << round;
        EXPECT_FALSE(log) << round;
        // The registry must have forgotten the form as well, not just the widget be gone, before
        // the next round opens it anew.
        EXPECT_EQ(formsRegistry().getformnr(QStringLiteral("sysfrmtagesprotokoll")), 0) << round;
    }
}

} // namespace
