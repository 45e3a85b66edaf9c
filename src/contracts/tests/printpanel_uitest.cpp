// The contract print panel worked as a user does: the stored selection and the annex
// boxes over the block table, the document kinds with their own output defaults, "Auswahl
// merken", the PDF folder and archive options, the reference-date rule of the holiday
// annex, the rights and the administrator's functions, and the dialog of one child.

#include "contracts/forms/printpanel.h"
#include "contracts/forms/printpanelforms.h"
#include "contracts/forms/textdialogs.h"
#include "contracts/tests/support/readcutoff.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/officedocs.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The tests build the print panel over ini files of their own, work its boxes and buttons and read
// back the state, the stored settings or the messages. panel follows the order Init,
// setprintoptions, expand and show; the last is needed because Qt reports a widget as visible only
// when its window is shown. Settings must be written before a panel is built, as the tests expect
// them to be taken up then. The form factory and the current user are shared with other tests and
// are put back in TearDown.
class PrintPanel : public ClientFixture
{
protected:
    PrintPanel() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Three settings files at three levels: the installation, the group and the user. Tests
        // pick the level by setSys, setGroup and setUser.
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        app.userini.cinifilename = dir.file(QStringLiteral("user.ini"));
        registerContractForms(factory);
        // Taken before the test's factory is set, so that TearDown does not put back an object
        // destroyed with the fixture.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // A copy of the whole user, since a test changes version and rights and TearDown puts
        // everything back in one go.
        user = currentUser();
    }
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        currentUser() = user;
    }

    // The block table of no region version, with the given lines of vertragsdruck.cfg.
    bovertragsbausteine::Setup setup(const QStringList &cfg = {})
    {
        bovertragsbausteine::Setup s;
        // The readers look into the ini files when they are called, not when the setup is made.
        // They capture the fixture, so a setup must not outlive it.
        s.groupDrucken = [this](const SettingDef &row) { return IniRows(app.groupini).text(row, QString()); };
        s.sysDrucken = [this](const SettingDef &row) { return IniRows(app.sysini).text(row, QString()); };
        // Without lines no file is named and the standard block table applies. With lines the file
        // is written in Latin-1 with CRLF ends and closed at the end of this block, before the
        // setup is used.
        if (!cfg.isEmpty()) {
            s.configFile = dir.file(QStringLiteral("vertragsdruck.cfg"));
            QFile f(s.configFile);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            for (const QString &l : cfg)
                f.write(l.toLatin1() + "\r\n");
        }
        return s;
    }
    // expand false gives the short panel, true also the further documents. The events are
    // processed before returning, so that visibility and layout are settled for the checks.
    std::unique_ptr<emvertragsdruck> panel(const QStringList &cfg = {}, bool expand = false)
    {
        auto p = std::make_unique<emvertragsdruck>(nullptr, setup(cfg));
        p->Init(expand);
        p->setprintoptions();
        p->expand(p->lexpanded);
        p->show();
        QApplication::processEvents();
        return p;
    }
    // The rows whose box is shown and ticked.
    static QList<int> ticked(const emvertragsdruck &p)
    {
        // Rows run from 11 to 69. anlagebox may give null for a row, and a hidden box is left out
        // even when it is ticked.
        QList<int> rows;
        for (int r = 11; r <= 69; ++r)
            if (xcheckbox *b = p.anlagebox(r); b && b->isVisible() && b->isChecked())
                rows << r;
        return rows;
    }
    // A check box is ticked on its mark: a wide box's middle may lie beyond its caption.
    static void tick(QCheckBox *box)
    {
        ASSERT_NE(box, nullptr);
        // x = 6 lies on the mark itself. The events are processed so that what depends on the box
        // has reacted before the next check.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        QApplication::processEvents();
    }
    QString group(const QString &key) { return iniGet(app.groupini, QStringLiteral("Drucken"), key); }
    QString userkey(const QString &key) { return iniGet(app.userini, QStringLiteral("Drucken"), key); }
    void setGroup(const QString &key, const QString &v)
    {
        iniSet(app.groupini, QStringLiteral("Drucken"), key, Value(v));
    }
    void setUser(const QString &key, const QString &v)
    {
        iniSet(app.userini, QStringLiteral("Drucken"), key, Value(v));
    }
    void setSys(const QString &key, const QString &v)
    {
        iniSet(app.sysini, QStringLiteral("Drucken"), key, Value(v));
    }

    // The program, with the documents it hands to the desktop caught.
    class Program : public TestProgram
    {
    public:
        // Reports success without starting anything and keeps the address, from which the Word
        // test finds the merged file.
        bool openUrl(const QString &url) override
        {
            opened << url;
            return true;
        }
        QStringList opened;
    };
    Program app;
    FormFactory factory;
    FormFactory *saved = nullptr;
    xuser user;
};

TEST_F(PrintPanel, TheStoredSelectionTicksTheContractAndItsAnnexes)
{
    // Filler for rows 11 to 34 in a stored selection.
    const QString rest24(24, u'0');
    // The first character of the selection stands for the contract, character n after it for row n
    // + 9. "1001" thus means the contract and, by its fourth character, row 13; a 1 as the 24th
    // character means row 33.
    struct Case
    {
        QString stored; // null: nothing stored
        bool contract;
        QList<int> rows;
    } cases[] = {
        // Nothing stored: the contract with the booking and the fee agreement.
        {QString(), true, {11, 12}},
        {QStringLiteral("0"), false, {}},
        {QStringLiteral("1001"), true, {13}},
        // Characters beyond row 35 are ignored; missing ones count as not selected.
        {QStringLiteral("0") + rest24 + QStringLiteral("1111"), false, {35}},
        {QStringLiteral("010000000000000000000001"), false, {11, 33}},
    };
    for (const Case &c : cases) {
        // The null case has to come first: group.ini keeps what a pass stores, so nothing stored
        // can be seen only at the start.
        if (!c.stored.isNull())
            setGroup(QStringLiteral("VertragBSAuswahl"), c.stored);
        auto p = panel();
        // A date after the start of 2018, so that the holiday annex in row 33 is on offer.
        p->txtStichtag->setValue(Value(QDate(2025, 9, 1)));
        EXPECT_EQ(p->chbVertragDrucken->isChecked(), c.contract) << c.stored.toStdString();
        EXPECT_EQ(ticked(*p), c.rows) << c.stored.toStdString();
    }
}

TEST_F(PrintPanel, AnnexBoxesTakeTheirCaptionsAndStateFromTheBlockTable)
{
    // A line begins with the row and ends with label and text: row 55 with label 20 becomes
    // "Anlage 20: Schutzkonzept". Rows without a line, such as 11 and 13, keep their standard
    // captions.
    auto p = panel({QStringLiteral("Version;1"), QStringLiteral("20;1;0;0;_;Hausordnung"),
                    QStringLiteral("21;1;0;0;;Elternabend"), QStringLiteral("55;1;0;0;20;Schutzkonzept")},
                   true);
    const struct
    {
        int row;
        const char *caption;
    } rows[] = {
        {11, "Anlage 1: Buchungsvereinbarung"},
        {13, "Anlage 3: Persönliche Angaben"},
        {20, "Hausordnung"},                // "_": no prefix
        {21, "Anlage: Elternabend"},        // no label: "Anlage" and ": "
        {30, "Nachweis über Masernschutz"}, // rows 29, 30, 33, 34, 35 never get one
        {33, "Ferienbuchungsvereinbarung"},
        {35, "Nachweises Gewichtung Migration"},
        {55, "Anlage 20: Schutzkonzept"},
    };
    for (const auto &r : rows) {
        ASSERT_NE(p->anlagebox(r.row), nullptr) << r.row;
        EXPECT_TRUE(p->anlagebox(r.row)->isVisible()) << r.row;
        EXPECT_EQ(p->anlagebox(r.row)->text(), QString::fromUtf8(r.caption)) << r.row;
    }
    // A block listed for information is shown grey, can be ticked and is not printed.
    xcheckbox *order = p->anlagebox(16);
    // The printable property sets apart a block that is merely listed (row 16) from one that is
    // printed (row 14); ticking the box does not change it.
    EXPECT_FALSE(order->property("printable").toBool());
    EXPECT_EQ(order->palette().color(QPalette::WindowText), QColor(Qt::gray));
    tick(order);
    EXPECT_TRUE(order->isChecked());
    EXPECT_TRUE(p->anlagebox(14)->property("printable").toBool());
    // Rows the table leaves empty have no box; without SEPA the mandate has none either.
    EXPECT_FALSE(p->anlagebox(28)->isVisible());
    EXPECT_FALSE(p->chbSEPAMandat->isVisible());
    // The standard table's row 30 holds the measles proof: no district list.
    EXPECT_FALSE(p->cboBezirk->isVisible());
    EXPECT_TRUE(renderPng(p.get(), QStringLiteral("printpanel_expanded")));
}

TEST_F(PrintPanel, SelectAllTicksTheDisabledHolidayAnnexButNotTheFurtherDocuments)
{
    auto p = panel({QStringLiteral("Version;1"), QStringLiteral("55;1;0;0;20;Schutzkonzept")}, true);
    // A reference date before 2018 disables the holiday booking annex and unticks it.
    p->chbFerienbuchung->setChecked(true);
    // The last day before the limit. The rule is run by the explicit call that follows, and it
    // both locks the box and takes the tick away.
    p->txtStichtag->setValue(Value(QDate(2017, 12, 31)));
    p->validatestichtag();
    EXPECT_FALSE(p->chbFerienbuchung->isEnabled());
    EXPECT_FALSE(p->chbFerienbuchung->isChecked());
    tick(p->chkAll);
    // "Select all" reaches the box although the user cannot click it at this date.
    EXPECT_TRUE(p->chbFerienbuchung->isChecked());
    // Row 55 belongs to the further documents, which have their own box chbAllExtended below.
    EXPECT_FALSE(p->anlagebox(55)->isChecked());
    EXPECT_FALSE(p->anlagebox(28)->isChecked()) << "a hidden box stays as it is";
    tick(p->chbAllExtended);
    EXPECT_TRUE(p->anlagebox(55)->isChecked());
    // The second click clears what the first had ticked, the holiday annex included, and leaves
    // row 55 to its own switch.
    tick(p->chkAll);
    EXPECT_EQ(ticked(*p), QList<int>{55});
    // From 1 January 2018 the annex is offered again.
    p->txtStichtag->setValue(Value(QDate(2018, 1, 1)));
    p->validatestichtag();
    // The other side of the limit: 31.12.2017 locks the annex and 01.01.2018 frees it.
    EXPECT_TRUE(p->chbFerienbuchung->isEnabled());
}

TEST_F(PrintPanel, AnotherDocumentKindDisablesTheAnnexesAndReadsItsOwnDefaults)
{
    // The keys carry the letter of the document kind: V for the contract, B for the notice. Copies
    // are stored for the group, blank pages and PDF files for the user.
    setGroup(QStringLiteral("VertragVExemplare"), QStringLiteral("2"));
    setGroup(QStringLiteral("VertragBExemplare"), QStringLiteral("3"));
    setUser(QStringLiteral("VertragBLeerseiten"), QStringLiteral("1"));
    setUser(QStringLiteral("VertragVCreatePDFFiles"), QStringLiteral("1"));
    auto p = panel();
    p->dbescheiddatum = QDate(2025, 10, 15);
    // Loading reads VertragsExemplare, which is not set here, so the box shows 1 and not the 2
    // stored for kind V.
    EXPECT_EQ(p->txtExemplare->text(), QStringLiteral("1")) << "a load takes the copies of the selection";
    EXPECT_TRUE(p->chbCreatePDFFiles->isChecked());
    // Outside the Qarn edition the notice is the pre-announcement of the direct debits.
    EXPECT_EQ(p->chbBeitragsBescheid->text(), QStringLiteral("Beitragsvorabankündigung"));
    tick(p->chbBeitragsBescheid);
    EXPECT_EQ(p->getprintsect(), QStringLiteral("B"));
    EXPECT_EQ(p->cmdPrint->text(), QStringLiteral("Ankündigung drucken"));
    EXPECT_EQ(p->lblAnlageDatum->text(), QStringLiteral("Ankündigung"));
    // The notice takes its signing date from dbescheiddatum; after switching back the box returns
    // to the fixture's today, 24.12.2025.
    EXPECT_EQ(p->txtUnterzDatum->value().toDate(), QDate(2025, 10, 15));
    EXPECT_FALSE(p->chbVertragDrucken->isEnabled());
    EXPECT_FALSE(p->chbBuchungDrucken->isEnabled());
    EXPECT_FALSE(p->chbAnschreiben->isEnabled());
    EXPECT_EQ(p->txtExemplare->text(), QStringLiteral("3"));
    EXPECT_TRUE(p->chbLeerseiten->isChecked());
    // Kind V has PDF files switched on and kind B has no entry, so the tick must not be carried
    // over.
    EXPECT_FALSE(p->chbCreatePDFFiles->isChecked());
    EXPECT_TRUE(renderPng(p.get(), QStringLiteral("printpanel_notice")));
    tick(p->chbBeitragsBescheid);
    EXPECT_EQ(p->getprintsect(), QStringLiteral("V"));
    EXPECT_EQ(p->cmdPrint->text(), QStringLiteral("Vertrag drucken"));
    EXPECT_EQ(p->lblAnlageDatum->text(), QStringLiteral("Anlagendatum"));
    EXPECT_EQ(p->txtUnterzDatum->value().toDate(), QDate(2025, 12, 24));
    EXPECT_TRUE(p->chbBuchungDrucken->isEnabled());
    // Switching kinds reads the key of the kind itself, so the 2 from VertragVExemplare appears
    // now, other than at loading.
    EXPECT_EQ(p->txtExemplare->text(), QStringLiteral("2"));
    EXPECT_FALSE(p->chbLeerseiten->isChecked());
}

TEST_F(PrintPanel, CopiesStoredAsZeroAreReadAsOne)
{
    // Both keys that can supply the number of copies for a contract hold zero, so the result does
    // not depend on which one is read.
    setGroup(QStringLiteral("VertragVExemplare"), QStringLiteral("0"));
    setGroup(QStringLiteral("VertragsExemplare"), QStringLiteral("0"));
    auto p = panel();
    EXPECT_EQ(p->txtExemplare->text(), QStringLiteral("1"));
    // One character at most, so the number of copies cannot exceed 9.
    EXPECT_EQ(p->txtExemplare->maxLength(), 1);
}

TEST_F(PrintPanel, RememberingTheChoiceStoresTheSelectionOnlyForContracts)
{
    // With this option and the group's switch in the next line the cover letter box is shown,
    // which the second half of the test needs.
    ctx.setOption(QStringLiteral("lqarn"), Value(true));
    setGroup(QStringLiteral("Anschreiben"), QStringLiteral("1"));
    auto p = panel();
    // Nothing is stored, so contract, row 11 and row 12 start out ticked. This click adds row 13
    // and the next one takes row 11 away, which gives 1, 0, 1, 1.
    tick(p->anlagebox(13));
    tick(p->chbBuchungDrucken);
    p->txtExemplare->setText(QStringLiteral("4"));
    tick(p->chbLeerseiten);
    prompter.expectMessage(QStringLiteral("Aktuelle Auswahl wurde als Vorgabe gespeichert."));
    clickButton(p.get(), QStringLiteral("cmdSaveAuswahl"));
    // "1011" and 22 zeros make 26 characters: one for the contract and 25 for rows 11 to 35.
    EXPECT_EQ(group(QStringLiteral("VertragBSAuswahl")), QStringLiteral("1011") + QString(22, u'0'));
    // The copies go to two keys: this one is read when a panel loads, VertragVExemplare when the
    // user returns to the contract kind.
    EXPECT_EQ(group(QStringLiteral("VertragsExemplare")), QStringLiteral("4"));
    EXPECT_EQ(group(QStringLiteral("VertragVExemplare")), QStringLiteral("4"));
    EXPECT_EQ(userkey(QStringLiteral("VertragVLeerseiten")), QStringLiteral("1"));
    // A box left unticked is stored as "0" too, so the choice is kept as an explicit no.
    EXPECT_EQ(userkey(QStringLiteral("VertragVSeperatePrintJobs")), QStringLiteral("0"));

    // The cover letter keeps its own output defaults and leaves the selection alone.
    ASSERT_TRUE(p->chbAnschreiben->isVisible());
    tick(p->chbAnschreiben);
    EXPECT_EQ(p->cmdPrint->text(), QStringLiteral("Anschreiben drucken"));
    p->txtExemplare->setText(QStringLiteral("2"));
    tick(p->chbSeperatePrintJobs);
    // This click must have no effect on the stored selection, which is compared with the same
    // "1011" string again below.
    tick(p->anlagebox(13));
    prompter.expectMessage(QStringLiteral("Einstellungen wurden als Vorgabe gespeichert."));
    clickButton(p.get(), QStringLiteral("cmdSaveAuswahl"));
    EXPECT_EQ(group(QStringLiteral("VertragAExemplare")), QStringLiteral("2"));
    EXPECT_EQ(userkey(QStringLiteral("VertragASeperatePrintJobs")), QStringLiteral("1"));
    EXPECT_EQ(group(QStringLiteral("VertragBSAuswahl")), QStringLiteral("1011") + QString(22, u'0'));
    EXPECT_EQ(group(QStringLiteral("VertragsExemplare")), QStringLiteral("4"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(PrintPanel, TheArchiveOptionDisablesPdfFilesAndHidesTheFolderButton)
{
    // Read when a panel is built, which is why each change of the settings in this test is
    // followed by a new panel.
    setSys(QStringLiteral("VertragMailArchivOptionen"), QStringLiteral("1"));
    setSys(QStringLiteral("PDFExportPfad"), dir.path());
    auto p = panel();
    EXPECT_TRUE(p->chbAddToArchive->isVisible());
    EXPECT_TRUE(p->chbSendPerMail->isVisible()) << "mail follows the archive option by default";
    EXPECT_TRUE(p->cmdEditMailTemplate->isVisible());
    tick(p->chbAddToArchive);
    // Archiving and writing PDF files exclude each other: the tick locks the PDF box and hides its
    // folder button, and removing the tick brings both back.
    EXPECT_FALSE(p->chbCreatePDFFiles->isEnabled());
    EXPECT_FALSE(p->cmdSelectExportPath->isVisible());
    tick(p->chbAddToArchive);
    EXPECT_TRUE(p->chbCreatePDFFiles->isEnabled());
    EXPECT_TRUE(p->cmdSelectExportPath->isVisible());

    // Without the archive option an installation's folder hides the button for good, the
    // user's own folder shows it.
    setSys(QStringLiteral("VertragMailArchivOptionen"), QStringLiteral("0"));
    auto q = panel();
    EXPECT_FALSE(q->chbAddToArchive->isVisible());
    EXPECT_FALSE(q->chbSendPerMail->isVisible());
    EXPECT_FALSE(q->cmdSelectExportPath->isVisible());
    // With the installation's folder emptied the choice of a folder falls to the user, so the
    // button is there again.
    setSys(QStringLiteral("PDFExportPfad"), QString());
    auto r = panel();
    EXPECT_TRUE(r->cmdSelectExportPath->isVisible());
}

TEST_F(PrintPanel, TheAdministratorFunctionsNeedTheAdministratorMode)
{
    int browsed = 0;
    // A reference to the shared hook, so the assignment below changes the hook itself, while
    // before holds a copy of the old one.
    auto &browser = reportsHooks().browser;
    const auto before = browser;
    browser = [&browsed](const QString &) { ++browsed; };
    auto p = panel();
    EXPECT_FALSE(p->cmdDesigner->isVisible());
    // Without the administrator mode a click on either label must not open the browser; the count
    // stays at zero.
    QTest::mouseClick(p->lblHinweis, Qt::LeftButton);
    QTest::mouseClick(p->Xlabel6, Qt::LeftButton);
    EXPECT_EQ(browsed, 0);
    app.setFlag(AppFlag::AdminMode, true);
    // A new panel, because the designer button of the first one was settled before the flag was
    // set.
    auto admin = panel();
    EXPECT_TRUE(admin->cmdDesigner->isVisible());
    QTest::mouseClick(admin->lblHinweis, Qt::LeftButton);
    EXPECT_EQ(browsed, 1);
    // Must happen before the test ends, as the replaced hook refers to the local variable browsed.
    browser = before;
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PrintPanel, WithoutTheRightThePanelDoesNotPrintAndTheDialogDoesNotOpen)
{
    // Changes the shared current user for this test; TearDown puts the saved copy back.
    currentUser().nuserversion = 2;
    currentUser().cperms = QStringLiteral("vdruck:12");
    auto p = panel();
    EXPECT_FALSE(p->cmdPrint->isEnabled());
    EXPECT_FALSE(p->cmdPreview->isEnabled());
    EXPECT_FALSE(p->cmdVertragAnpassen->isVisible());
    prompter.expectMessage(QStringLiteral("Fehlende Berechtigung für den Vertragsdruck!"));
    // No handler for a modal dialog is installed: the call has to return null by itself after the
    // message.
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmprintvertrag"), {Value(qint64(1))}).isNull());
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(PrintPanel, AListCursorGivesTheModeOfItsKeyColumns)
{
    Connection &c = db();
    // The columns of the cursor decide the mode. Here both bgnr and idnr exist and bgnr wins: the
    // second row gets the mode KB and the number 8, not 10.
    ASSERT_TRUE(
        cursor::create(c, QStringLiteral("curkinr"),
                       QStringLiteral("SELECT 1 AS kindnr, 'Anna Müller' AS fname, 7 AS bgnr, 9 AS idnr "
                                      "UNION ALL SELECT 2, 'Ben Huber', 8, 10")));
    QList<ContractPrintJob::Child> rows = listChildren(QStringLiteral("curkinr"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].cmode, QStringLiteral("KB"));
    EXPECT_EQ(rows[1].idnr, 8);
    EXPECT_EQ(rows[0].fname, QStringLiteral("Anna Müller"));
    // Creating the cursor again under the same name replaces it. With idnr as the only further
    // column the mode is BE and the number 11.
    ASSERT_TRUE(
        cursor::create(c, QStringLiteral("curkinr"), QStringLiteral("SELECT 3 AS kindnr, 11 AS idnr")));
    rows = listChildren(QStringLiteral("curkinr"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cmode, QStringLiteral("BE"));
    EXPECT_EQ(rows[0].idnr, 11);
    ASSERT_TRUE(cursor::create(c, QStringLiteral("curkinr"), QStringLiteral("SELECT 3 AS kindnr")));
    EXPECT_EQ(listChildren(QStringLiteral("curkinr")).value(0).cmode, QString());
    // Without the list's children the dialog does not open.
    prompter.expectMessage(QStringLiteral("Keine Kinder für den Vertragsdruck ausgewählt!"));
    // A name without a cursor counts as a list without children, so the user gets a message and no
    // dialog.
    EXPECT_TRUE(formsRegistry()
                    .doform(QStringLiteral("frrprintvertrag"), {Value(QStringLiteral("nocursor"))})
                    .isNull());
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// Adds real children and captured output to the panel tests. SetUp gives the folder letters
// existing directories, replaces the report hooks by ones that collect documents, and stores one
// contract band and two children with a custodian. Tests then load a child by beginnedit or open
// the dialog through the registry, and read printed, previews and dialogs to see where a run
// ended. The hooks are shared and point into this fixture, so TearDown must put the saved ones
// back.
class PrintPanelChild : public PrintPanel
{
protected:
    void SetUp() override
    {
        PrintPanel::SetUp();
        for (const char m : {'a', 't', 'd', 'l', 'v', 'u'}) {
            const QString folder = dir.file(QStringLiteral("f-") + QChar::fromLatin1(m));
            QDir().mkpath(folder);
            ctx.setFolder(QChar::fromLatin1(m), folder);
        }
        hooks = reportsHooks();
        // Answers true, so that the run goes on as after a successful print.
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &, bool) {
            printed << doc;
            return true;
        };
        // Counts how often the printer choice is asked for and confirms it at once.
        reportsHooks().printOptions = [this] {
            ++dialogs;
            return true;
        };
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            previews << doc;
        };
        // The placeholders in brackets are filled with the child's data. The doubled quote is
        // SQL's way of writing one, so the band holds the RTF escape \'fc for ü.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, detail) VALUES (1, 'brt-SBV-V1', "
                                     "'{\\rtf1\\ansi Vertrag f\\''fcr [ki.vorname] [ki.name]\\par}')")))
            << db().lastError().toStdString();
        // The two children differ in what the tests need: Anna has a contract date (15.07.2024)
        // and a past admission, Ben has no contract date and is admitted on 01.02.2026, after the
        // fixture's today.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, gebdatum, aufndat, aufnvdat, status) "
                 "VALUES "
                 "(1, 'Müller', 'Anna', 'Anna Müller', '2022-03-04', '2024-09-01', '2024-07-15', '+'), "
                 "(2, 'Huber', 'Ben', 'Ben Huber', '2021-01-02', '2026-02-01', '', '+')",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort) VALUES "
                 "(20, 'Frau', 'Huber', 'Eva', 'Dorfweg 2', '94034', 'Passau')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(1, 1, 20, 2, 'Mutter', 1), (2, 1, 20, 1, 'Mutter', 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }
    void TearDown() override
    {
        reportsHooks() = hooks;
        PrintPanel::TearDown();
    }
    // Gives an empty string both for an empty date and for a child that is not found.
    QString contractDate(int kindnr)
    {
        return queryRows(db(), QStringLiteral("SELECT aufnvdat FROM main.kind WHERE kindnr = ?"), {kindnr})
            .value(0);
    }
    ReportsHooks hooks;
    QList<ReportDocument> printed, previews;
    int dialogs = 0;
};

TEST_F(PrintPanelChild, AChildWithAStoredContractDateOpensWithTheContractUnticked)
{
    bool seen = false;
    // Installed before doform, which returns only once the dialog is closed; the click on
    // cmdCancel at the end does that. seen proves that the checks were run.
    whenModalTitled(QStringLiteral("Bildungs- und Betreuungsvertrag drucken"), [&](QWidget *dlg) {
        auto *p = dlg->findChild<emvertragsdruck *>();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->chbVertragDrucken->isChecked());
        EXPECT_FALSE(p->txtVertragsDatum->isEnabled());
        EXPECT_EQ(p->txtVertragsDatum->value().toDate(), QDate(2024, 7, 15));
        EXPECT_EQ(p->txtVertragAb->value().toDate(), QDate(2024, 9, 1));
        // Nothing is stored as selection, so the usual ticks apply, and the stored contract date
        // takes away that of the contract alone.
        EXPECT_TRUE(p->chbBuchungDrucken->isChecked());
        // Ticking the contract again unlocks its date, so that a new one can be entered.
        tick(p->chbVertragDrucken);
        EXPECT_TRUE(p->txtVertragsDatum->isEnabled());
        EXPECT_TRUE(renderPng(p, QStringLiteral("printpanel_frmprintvertrag")));
        seen = true;
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("frmprintvertrag"), {Value(qint64(1))});
    EXPECT_TRUE(seen);
}

TEST_F(PrintPanelChild, ALaterAdmissionMovesTheReferenceDateAndANewStartSetsTodaysContractDate)
{
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    EXPECT_TRUE(p->chbVertragDrucken->isChecked()) << "no contract date stored yet";
    // Ben's admission lies in the future, so the reference date follows it.
    EXPECT_EQ(p->txtStichtag->value().toDate(), QDate(2026, 2, 1));
    // A date other than today, so that the change made by validatevertragab can be seen.
    p->txtVertragsDatum->setValue(Value(QDate(2025, 11, 1)));
    p->txtVertragAb->setValue(Value(QDate(2026, 3, 1)));
    // The new start of 01.03.2026 moves the reference date along and replaces the contract date
    // just typed by today's, 24.12.2025.
    p->validatevertragab();
    EXPECT_EQ(p->txtVertragsDatum->value().toDate(), QDate(2025, 12, 24));
    EXPECT_EQ(p->txtStichtag->value().toDate(), QDate(2026, 3, 1));
}

// The termination is among the documents of the parts list in every edition, and it
// prints through the run's termination.
TEST_F(PrintPanelChild, TheTerminationIsOfferedAndPrinted)
{
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    p->show();
    ASSERT_TRUE(p->chbKuendigung->isVisible());
    EXPECT_FALSE(p->chbKuendigung->isChecked());
    tick(p->chbKuendigung);
    EXPECT_EQ(p->cmdPrint->text(), QStringLiteral("Kündigung drucken"));
    EXPECT_FALSE(p->chbVertragDrucken->isEnabled());
    // Ben has no leaving date: the end of contract is asked, and read as a date box reads
    // it. He has no fee yet: the termination run says so and prints nothing.
    for (const char *typed : {"31.07.2026", "31072026", "31.7.26"}) {
        // The question comes first, then the message about the fee, then the one that nothing was
        // put out. All three are used up in each pass.
        prompter.expectInput(QStringLiteral("Zu welchem Datum endet der Betreuungsvertrag für Ben Huber?"),
                             QString::fromLatin1(typed));
        prompter.expectMessage(QStringLiteral("Keinen gültigen Beitragssatz gefunden!"));
        prompter.expectMessage(QStringLiteral("Es wurden keine Kündigungen ausgegeben."));
        clickButton(p.get(), QStringLiteral("cmdPreview"));
        EXPECT_EQ(p->run()->ctypebez, QStringLiteral("Kündigung"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << typed << prompter.pending().join(u'\n').toStdString();
    }
    // A day that does not exist is no end of contract.
    prompter.expectInput(QStringLiteral("Zu welchem Datum endet der Betreuungsvertrag für Ben Huber?"),
                         QStringLiteral("31022026"));
    prompter.expectMessage(
        QStringLiteral("Ohne ein gültiges Vertragsende wird für Ben Huber keine Kündigung gedruckt."));
    clickButton(p.get(), QStringLiteral("cmdPreview"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// A child that cannot be read at the termination is no child without a leaving date: its
// end of contract is not asked for, nothing is printed, and the reader's box is the only word.
TEST_F(PrintPanelChild, AChildNotReadAtTheTerminationIsNotAskedForItsEnd)
{
    // With a leaving date stored, a question about the end of contract could come only from taking
    // the failed read for an empty date.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET austrdat = '2026-07-31' WHERE kindnr = 2")));
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    p->show();
    tick(p->chbKuendigung);
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        // The text is a piece of the query that reads name and leaving date. The cut is limited to
        // this click, after beginnedit has loaded the child undisturbed.
        ReadCutOff cut(session, "ki.fname, ki.austrdat");
        clickButton(p.get(), QStringLiteral("cmdPreview"));
        EXPECT_TRUE(cut.done());
    }
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PrintPanelChild, NothingChosenForAContractPrintsNothing)
{
    // "0" takes the contract away and leaves the annexes unselected, other than an absent entry,
    // which would bring the usual three ticks.
    setGroup(QStringLiteral("VertragBSAuswahl"), QStringLiteral("0"));
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    prompter.expectMessage(
        QStringLiteral("Bitte wählen Sie aus, welche Vertragsbestandteile Sie drucken wollen!"));
    clickButton(p.get(), QStringLiteral("cmdPrint"));
    // The run ends before any output is opened; the message is its sole result.
    EXPECT_FALSE(p->lastresult().opened);
    EXPECT_TRUE(p->cmdPrint->isEnabled()) << "the buttons come back after the action";
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintPanelChild, PrintStoresTheContractDateAndAPreviewDoesNot)
{
    // The contract alone, so that one copy is one page and the pages show the number of copies.
    setGroup(QStringLiteral("VertragBSAuswahl"), QStringLiteral("1"));
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    // Three copies are set before both actions: the preview must ignore them and the print must
    // use them.
    p->txtExemplare->setText(QStringLiteral("3"));
    clickButton(p.get(), QStringLiteral("cmdPreview"));
    EXPECT_TRUE(p->lastresult().opened) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(p->run()->nexemplare, 1) << "a preview shows one copy";
    ASSERT_EQ(previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(previews[0].pages.size(), 1);
    EXPECT_EQ(contractDate(2), QString()) << "a preview stores nothing";
    // The preview does not ask for a printer.
    EXPECT_EQ(dialogs, 0);

    // The right mouse button asks for the printer.
    QTest::mouseClick(p->cmdPrint, Qt::RightButton);
    QApplication::processEvents();
    ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs, 1);
    // The copies are pages of one document, not three print jobs.
    EXPECT_EQ(printed[0].pages.size(), 3) << "three copies";
    // Printing stores today's date for Ben, who had none; the preview before had left it empty.
    EXPECT_EQ(contractDate(2), QStringLiteral("2025-12-24"));
}

TEST_F(PrintPanelChild, AListPrintsEveryChildAndStoresContractDatesOnlyWhenAsked)
{
    setGroup(QStringLiteral("VertragBSAuswahl"), QStringLiteral("1"));
    setUser(QStringLiteral("VertragVSeperatePrintJobs"), QStringLiteral("1"));
    // Two children listed twice give four rows, since UNION ALL keeps duplicates, and each row is
    // printed as a child of its own.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curkinr"),
                               QStringLiteral("SELECT kindnr, fname FROM main.kind UNION ALL "
                                              "SELECT kindnr, fname FROM main.kind ORDER BY 1")));
    bool seen = false;
    whenModalTitled(QStringLiteral("Bildungs- und Betreuungsvertrag drucken"), [&](QWidget *dlg) {
        auto *p = dlg->findChild<emvertragsdruck *>();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->chbSetNewVertragsDatum->isVisible());
        EXPECT_FALSE(p->chbSetNewVertragsDatum->isChecked());
        EXPECT_EQ(p->txtStichtag->value().toDate(), QDate(2025, 9, 1));
        // The children of a list have different start dates, so the box stays empty instead of
        // showing one of them.
        EXPECT_TRUE(p->txtVertragAb->value().toDate().isNull());
        // Four children, separate jobs, a preview: shown together when the user says so.
        prompter.expectQuestion(QStringLiteral("Soll die Vorschau für alle Kinder zusammengefasst werden?"),
                                true);
        clickButton(dlg, QStringLiteral("cmdPreview"));
        // The yes to the question turns four separate jobs into one preview with a page per row.
        EXPECT_EQ(previews.size(), 1);
        EXPECT_EQ(previews.value(0).pages.size(), 4);
        clickButton(dlg, QStringLiteral("cmdPrint"));
        // Printing keeps the jobs apart and asks nothing, as the joining concerns the preview.
        EXPECT_EQ(printed.size(), 4) << "a job per child";
        seen = true;
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("frrprintvertrag"), {Value(QStringLiteral("curkinr"))});
    EXPECT_TRUE(seen);
    // chbSetNewVertragsDatum was left unticked, so Anna keeps her date and Ben still has none,
    // other than after printing him alone.
    EXPECT_EQ(contractDate(1), QStringLiteral("2024-07-15"));
    EXPECT_EQ(contractDate(2), QString());
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(PrintPanelChild, AWordDocumentAsContractFormatIsMergedWithTheChildsData)
{
    // A file name in this setting replaces the report pages of the contract by a Word document.
    setGroup(QStringLiteral("FormatVertrag"), QStringLiteral("vertrag.docx"));
    // Both paths end in a slash because file names are simply appended to them, as in the calls
    // below.
    app.cdocpath = dir.file(QStringLiteral("dokumente")) + u'/';
    app.ctmppath = dir.file(QStringLiteral("tmp")) + u'/';
    QDir().mkpath(app.cdocpath);
    QDir().mkpath(app.ctmppath);
    // Two merge fields with a plain text run between them, so first name and surname are filled in
    // separately and are looked for separately afterwards.
    writeDocx(app.cdocpath + QStringLiteral("vertrag.docx"),
              "<w:p><w:r><w:t>Vertrag für </w:t></w:r>" + wordMergeField("kiVorname") +
                  "<w:r><w:t> </w:t></w:r>" + wordMergeField("kiName") + "</w:p>");
    // An older copy in the temporary folder is replaced.
    writeDocx(app.ctmppath + QStringLiteral("vertrag.docx"), "<w:p><w:r><w:t>alt</w:t></w:r></w:p>");
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup());
    p->Init(false);
    p->beginnedit(2);
    clickButton(p.get(), QStringLiteral("cmdPrint"));
    ASSERT_EQ(app.opened.size(), 1) << prompter.texts().join(u'\n').toStdString();
    // The document was handed to the desktop as an address; it is turned back into a path so that
    // its main XML part can be read.
    const QString merged = QUrl(app.opened.first()).toLocalFile();
    const QString body = QString::fromUtf8(readZipPart(merged, "word/document.xml"));
    EXPECT_TRUE(body.contains(QStringLiteral("Ben"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Huber"))) << body.toStdString();
    EXPECT_TRUE(printed.isEmpty() && previews.isEmpty()) << "no report pages in document mode";

    // A missing document is named.
    QFile::remove(app.cdocpath + QStringLiteral("vertrag.docx"));
    // The message names the full path in the document folder, so the user can see where the file
    // was expected.
    prompter.expectMessage(QStringLiteral("Dokumentdatei ") + app.cdocpath + QStringLiteral("vertrag.docx") +
                           QStringLiteral(" wurde nicht gefunden!"));
    clickButton(p.get(), QStringLiteral("cmdPrint"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
}

TEST_F(PrintPanelChild, TheChildcareAllowanceNoticeIsOfferedUpToThreeYearsAtAdmission)
{
    setGroup(QStringLiteral("MitteilungBetreuungsgeld"), QStringLiteral("1"));
    // Puts the notice into row 30, which holds the measles proof in the standard table; the
    // district list is tied to this use of the row.
    const QStringList cfg{QStringLiteral("Version;1"), QStringLiteral("30;1;0;0;;Mitteilung Betreuungsgeld")};
    // Anna is two at her admission, Ben five.
    auto p = std::make_unique<emvertragsdruck>(nullptr, setup(cfg));
    // Shown before the children are loaded, since isVisible would answer false in a hidden panel
    // whatever the rule says.
    p->Init(false);
    p->show();
    p->beginnedit(1);
    EXPECT_TRUE(p->chbMitteilungBetreuungsgeld->isVisible());
    EXPECT_TRUE(p->cboBezirk->isVisible());
    p->beginnedit(2);
    // The panel is the same as for Anna, so loading another child must also take the notice and
    // the district list away again.
    EXPECT_FALSE(p->chbMitteilungBetreuungsgeld->isVisible());
    EXPECT_FALSE(p->cboBezirk->isVisible());
    // Without the option the notice is never offered.
    setGroup(QStringLiteral("MitteilungBetreuungsgeld"), QStringLiteral("0"));
    auto q = std::make_unique<emvertragsdruck>(nullptr, setup(cfg));
    q->Init(false);
    q->show();
    // Anna met the age limit before, so now the option alone keeps the notice away.
    q->beginnedit(1);
    EXPECT_FALSE(q->chbMitteilungBetreuungsgeld->isVisible());
}

TEST_F(PrintPanel, TheMandateIsTickedWithTheFeeAgreementWhenNoValidMandateExists)
{
    ASSERT_TRUE(createUserTables(db()));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, sepaglid, smandfrmt) VALUES "
                                 "(1, 'K1', 'Kita', 'DE98ZZZ09999999999', 'DIDI-[KINDID5]')")))
        << db().lastError().toStdString();
    // The program's flag and the setup's sepa are both on for the first part; the end of the test
    // turns off the flag alone.
    app.setFlag(AppFlag::Sepa, true);
    bovertragsbausteine::Setup s = setup();
    s.sepa = true;
    // -1 means that no valid mandate exists, 1 that there is one. The mandate is ticked for -1
    // with the fee agreement and stays unticked when either condition fails.
    const struct
    {
        int status;
        bool agreement, ticked;
    } cases[] = {{-1, true, true}, {1, true, false}, {-1, false, false}};
    for (const auto &c : cases) {
        auto p = std::make_unique<emvertragsdruck>(nullptr, s);
        p->Init(false);
        p->setprintoptions();
        p->show();
        p->chbBeitragDrucken->setChecked(c.agreement);
        // Status and agreement must be set before setsepaoptions, which decides the tick from
        // both.
        p->run()->nmandatsstatus = c.status;
        p->setsepaoptions();
        EXPECT_TRUE(p->chbSEPAMandat->isVisible()) << c.status;
        EXPECT_EQ(p->chbSEPAMandat->isChecked(), c.ticked) << c.status << c.agreement;
    }
    // Without SEPA the box is gone.
    app.setFlag(AppFlag::Sepa, false);
    // The setup still has sepa set to true, so this shows that the program's flag alone is enough
    // to remove the box.
    auto off = std::make_unique<emvertragsdruck>(nullptr, s);
    off->Init(false);
    off->show();
    off->setsepaoptions();
    EXPECT_FALSE(off->chbSEPAMandat->isVisible());
}

} // namespace
} // namespace kita::test
