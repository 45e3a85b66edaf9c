// The SEPA file assistant, the mandate form and the SEPA lists, driven like a user.

#include "reports/auswert.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/sepainstall.h"
#include "sepa/szahlung.h"
#include "support/initestaccess.h"
#include "support/painschema.h"
#include "support/printcatcher.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/platformdefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class SepaForms : public SepaFixture
{
protected:
    // Gives each test its own settings and output folder. The base class comes first, since dir,
    // out and ctx are used right after it.
    void SetUp() override
    {
        SepaFixture::SetUp();
        // All four ini profiles are pointed at files in the fixture's directory, so that what a
        // test stores with iniSet() or a form writes back stays within that directory. Tests that
        // need a setting to be missing can point a profile at another file name.
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.lsepa = true;
        app.cuserpath = out;
        iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), out);
        // Mode A is the one in which the user picks a folder for the file. The tests of the
        // central route set LZ themselves, and must do so before they open the form.
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("A"));
        registerSepaForms(formFactory());
    }
    // The window goes first, while the database and the ini profiles that its form may use are
    // still there. Then the prompter is checked both ways: a message nobody expected fails the
    // test, and so does an expected one that never came. A test that provokes a box therefore has
    // to announce it beforehand.
    void TearDown() override
    {
        // window is a QPointer, so it is null if the form has already deleted itself, and deleting
        // null does nothing.
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        SepaFixture::TearDown();
    }

    // Creates a form by its registered name, as a menu entry would, and shows it. Afterwards
    // window is the top-level widget and form the xform in it, which the tests need for
    // ureturnvalue. A second open() replaces both, so a test that opens several forms deletes the
    // earlier window itself.
    void open(const char *name, const QList<Value> &params = {})
    {
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        ASSERT_NE(m, nullptr) << name;
        window = dynamic_cast<QWidget *>(m->object());
        // The created object may be a window that holds the xform or the xform itself, so the
        // children are searched first and the window is cast only when that finds nothing.
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        window->resize(640, 460);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    QString text(const char *label) const { return ctl<QLabel>(label)->text(); }
    // The stacked widget counts from 0; the tests speak of pages 1 to 4.
    int page() const { return ctl<QStackedWidget>("pgfSteps")->currentIndex() + 1; }

    // Two payers with mandates and their due rows.
    void payments(const QDate &due = QDate(2025, 12, 1))
    {
        const qint64 a = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                               QStringLiteral("BYLADEM1001"));
        const qint64 b = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                               QStringLiteral("BYLADEM1001"));
        const qint64 ma = mandate(a, QStringLiteral("DIDI-00001-1"), QStringLiteral("E"),
                                  QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
        const qint64 mb = mandate(b, QStringLiteral("DIDI-00002-2"), QStringLiteral("W"),
                                  QStringLiteral("DE11120300000000001002"), QStringLiteral("BYLADEM1001"),
                                  QDate(2025, 11, 12));
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(due);
        ls.cendtoendid = QStringLiteral("K[MMJJ]");
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                      QString(), QStringLiteral("Anna Becker"), Money::fromCents(12350),
                                      QStringLiteral("Beitrag Dezember 2025"), ma));
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE11120300000000001002"),
                                      QString(), QStringLiteral("Bernd Acker"), Money::fromCents(9800),
                                      QStringLiteral("Beitrag Dezember 2025"), mb));
    }

    TestProgram app;
    QPointer<QWidget> window;
    xform *form = nullptr;
};

// Of four own accounts two remain in the list: the fixture's first one and DKB, whose BIC is found
// through bank code 12030000. Kleinbank and Ohne Konto are left out, each with its own reason in
// the note.
TEST_F(SepaForms, TheBankListTakesAMissingBicFromTheBankDirectoryAndSaysWhyABankIsLeftOut)
{
    // The DKB account has no BIC stored, the directory knows its bank code; the last bank's
    // code is in no directory.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) VALUES "
                                 "(2, 1, 2, 'DKB', '12030000', '', 'DE02120300000000202051'), "
                                 "(3, 1, 3, 'Kleinbank', '99999999', '', 'DE00999999990000000000'), "
                                 "(4, 1, 4, 'Ohne Konto', '', '', '')")));
    open("asssepafile");
    auto *banks = ctl<QComboBox>("cboBank");
    ASSERT_EQ(banks->count(), 2);
    EXPECT_TRUE(banks->itemText(1).startsWith(QStringLiteral("DKB ("))) << banks->itemText(1).toStdString();
    // isHidden() asks whether the label itself was hidden, whatever its parents do, which is what
    // the form controls here.
    auto *note = ctl<QLabel>("lblBankHinweis");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(),
              QStringLiteral("Nicht zur Auswahl: Kleinbank: keine BIC hinterlegt; Ohne Konto: keine IBAN "
                             "hinterlegt"));
    renderPng(window, QStringLiteral("sepa_assistant_banks"));
    // The payment file takes the directory's BIC.
    xhausbank h;
    // xhausbank is the class behind the payment file and looks the account up independently of the
    // form. The check makes sure that the list does not offer a bank which the output would then
    // refuse.
    ASSERT_TRUE(h.setbank(2)) << h.cmsg.toStdString();
    EXPECT_EQ(h.cbic, QStringLiteral("BYLADEM1001"));
}

// Walks the whole assistant: choice on page 1, list on page 2, output settings on page 3, result
// on page 4. Each page is checked before the next click, because a refused step keeps the page and
// later checks would then look at the wrong one.
TEST_F(SepaForms, TheAssistantWritesTheDueDirectDebitsOfTheChosenBank)
{
    payments();
    open("asssepafile");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SEPA-XML-Datei erstellen"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(text("lblTitel"), QStringLiteral("Zahlungen Auswählen"));
    EXPECT_EQ(ctl<QComboBox>("cboBank")->count(), 1);
    EXPECT_FALSE(ctl<QPushButton>("cmdZurueck")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>("cmdFertig")->isEnabled());
    // The date is an upper limit: the debits are due on 01.12.2025 and are still listed for
    // 10.12.2025.
    typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
    renderPng(window, QStringLiteral("sepa_assistant_1"));

    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 2);
    auto *list = ctl<QTreeWidget>("lstFaellig");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Anna Becker"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("123,50"));
    EXPECT_EQ(text("lblAnzahl"), QStringLiteral("2"));
    // 123,50 + 98,00 = 221,50. The same sum has to come back in the closing text on page 4, where
    // it is the sum of what was written.
    EXPECT_EQ(text("lblGesamt"), QStringLiteral("221,50 €"));
    renderPng(window, QStringLiteral("sepa_assistant_2"));

    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    EXPECT_TRUE(ctl<QPushButton>("cmdFertig")->isEnabled());
    // The proposed execution date lies two days after the tests' current day, 10.12.2025.
    EXPECT_EQ(ctl<xdatetextbox>("txtAusfuehrung")->value().toDate(), QDate(2025, 12, 12));
    EXPECT_EQ(ctl<xtextbox>("txtPfad")->text(), out);
    renderPng(window, QStringLiteral("sepa_assistant_3"));

    // The same button has two jobs. On page 3 it writes the file and moves on; on page 4 it reads
    // "Beenden" and closes the window, as the last click of this test shows.
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    ASSERT_EQ(page(), 4);
    EXPECT_EQ(ctl<QPushButton>("cmdFertig")->text(), QStringLiteral("&Beenden"));
    EXPECT_FALSE(ctl<QPushButton>("cmdWeiter")->isEnabled());
    EXPECT_EQ(text("lblStatus"),
              QStringLiteral("2 Lastschriften mit einem Gesamtbetrag von\n221,50 € wurden ausgegeben."));
    EXPECT_EQ(text("lblDatei"), QStringLiteral("Die SEPA-XML-Datei SEPA-L.XML wurde im Verzeichnis ") +
                                    QDir::toNativeSeparators(out) + QStringLiteral(" abgelegt."));
    EXPECT_EQ(text("lblInfo"), QStringLiteral("Bitte leiten Sie die SEPA-XML-Datei an Ihre Bank weiter."));
    EXPECT_TRUE(ctl<QWidget>("cntBestaetigt")->isHidden());
    renderPng(window, QStringLiteral("sepa_assistant_4"));
    // validatePain() hands back a description of what does not fit the schema, so an empty string
    // is the good result.
    EXPECT_EQ(
        validatePain(QDir(out).filePath(QStringLiteral("SEPA-L.XML")), QStringLiteral("pain.008.001.08")),
        QString());
    // Written debits carry status 1 and the number of their run, and take over the type of their
    // mandate. Without the status they would be offered again as due.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, status, sepanr, lsart FROM szahlung ORDER BY sznr")),
              "Anna Becker|1|1|E\nBernd Acker|1|1|W");
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    // Closing may delete the window or just hide it; the QPointer allows for both.
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

// Without a folder of the user's, the file is proposed for the user's documents, not
// the installation's folders.
TEST_F(SepaForms, WithoutAStoredFolderTheFileIsProposedForTheUsersDocuments)
{
    // A fresh file name drops the DTAPfad that SetUp() stored. app.cuserpath still points to out,
    // so the last check shows that this folder is not taken as a substitute.
    app.userini.cinifilename = dir.file(QStringLiteral("leer.ini"));
    payments();
    open("asssepafile");
    typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(ctl<xtextbox>("txtPfad")->text(), defaultDocumentsFolder());
    EXPECT_NE(ctl<xtextbox>("txtPfad")->text(), out);
}

TEST_F(SepaForms, InCentralModeTheContainersAreSentAfterTheConfirmation)
{
    // LZ switches to the central route: the files are first created, then sent by a separate
    // button once the user has confirmed. Mode, paths and layouts have to be set before the
    // assistant opens.
    ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("LZ"));
    app.ctmppath = dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(app.ctmppath);
    iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("PAINVersion"), QStringLiteral("3.7"));
    iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"), out);
    // Catches the print jobs, so that the cover sheets can be counted and read without a printer.
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedLayouts());
    payments();
    // The parameter already carries the due date at its end, so nothing is typed into txtFaellig
    // here.
    open("asssepafile", {Value(QStringLiteral("1##L#10.12.2025"))});
    EXPECT_TRUE(ctl<QWidget>("cboZahlart")->isHidden());
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(
        text("lblAusgabe"),
        QStringLiteral("SEPA-XML-Datei wird über das Rechenzentrum der Diözese an Ihre Bank weitergeleitet"));
    EXPECT_TRUE(ctl<QWidget>("txtPfad")->isHidden());
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    ASSERT_EQ(page(), 4);
    EXPECT_EQ(text("lblDatei"), QStringLiteral("Die SEPA-XML-Dateien wurden erstellt."));
    EXPECT_FALSE(ctl<QWidget>("cntBestaetigt")->isHidden());
    renderPng(window, QStringLiteral("sepa_assistant_4_central"));
    // Sending without the tick in chkBestaetigt is refused with a message, and the target folder
    // stays empty although page 4 already says that the files were created.
    prompter.expectMessage(QStringLiteral("Bitte bestätigen Sie zuvor"));
    clickButton(window.data(), QStringLiteral("cmdSenden"));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    // The cover sheets of the run again, after the question.
    ASSERT_EQ(prints.printed.size(), 2) << "one cover sheet per container of the run";
    prompter.expectQuestion(QStringLiteral("Begleitzettel für diesen SEPA-Lauf wiederholen"), false);
    clickButton(window.data(), QStringLiteral("cmdBegleitzettel"));
    EXPECT_EQ(prints.printed.size(), 2);
    // The repeat prints both sheets as one job of two pages, so the count goes from 2 to 3 and not
    // to 4. Declining the question just before left it at 2.
    prompter.expectQuestion(QStringLiteral("Begleitzettel für diesen SEPA-Lauf wiederholen"), true);
    clickButton(window.data(), QStringLiteral("cmdBegleitzettel"));
    ASSERT_EQ(prints.printed.size(), 3);
    EXPECT_EQ(prints.printed.last().pages.size(), 2) << "both sheets in one job";
    ctl<QCheckBox>("chkBestaetigt")->setChecked(true);
    QString notice;
    // The handler has to be set before the click: the notice is modal, and the click does not
    // return until it is closed. The lambda copies title and label texts into notice first,
    // because the dialog is gone by the time the checks run.
    whenModal([&notice](QWidget *w) {
        QStringList lines;
        for (QLabel *l : w->findChildren<QLabel *>())
            lines << l->text();
        notice = w->windowTitle() + u'|' + lines.join(u'|');
        renderPng(w, QStringLiteral("sepa_infodtazentral"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdSenden"));
    EXPECT_TRUE(notice.startsWith(QStringLiteral("SEPA-Datei übertragen|"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Die SEPA-Datei wird in Kürze an Ihre Bank übermittelt.")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Erst wenn der Bank der vom Zeichnungsberechtigten "
                                               "unterzeichnete Begleitzettel vorliegt")));
    // Only now do the two containers lie in the central folder. The button changes its text and is
    // disabled, so that the same run cannot be sent twice from this page.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(ctl<QPushButton>("cmdSenden")->text(), QStringLiteral("Datei wurde übertragen"));
    EXPECT_FALSE(ctl<QPushButton>("cmdSenden")->isEnabled());
    // The run itself has parentnr 0; the containers are rows of the same table that name the run
    // as their parent.
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM sepa WHERE parentnr = 0")), "übertragen");
}

TEST_F(SepaForms, APastExecutionDateKeepsTheThirdPage)
{
    payments();
    open("asssepafile", {Value(QStringLiteral("1##L#10.12.2025"))});
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    // 01.12.2025 lies before the tests' current day, 10.12.2025. The assistant stays on page 3,
    // puts its proposal of 12.12.2025 back into the field and creates no run, so the user can
    // simply go on.
    typeInto(window.data(), QStringLiteral("txtAusfuehrung"), QStringLiteral("01.12.2025"));
    prompter.expectMessage(QStringLiteral("Das Ausführungsdatum kann nicht in der Vergangenheit liegen!"));
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(ctl<xdatetextbox>("txtAusfuehrung")->value().toDate(), QDate(2025, 12, 12));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
}

// There are no debits at all here, so the plain message comes without the offer of a later date
// that the next test expects.
TEST_F(SepaForms, WithoutDuePaymentsThePageStays)
{
    open("asssepafile");
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    EXPECT_EQ(page(), 1);
}

// The date preset is today; the month's debits due a few days later are named with their
// date and offered: taken, the page lists them and the date shows it; declined, the page
// stays with the date as it was.
TEST_F(SepaForms, WhereNothingIsDueByTheDateTheNextDueDateIsNamedAndOffered)
{
    // One set of debits serves both passes. The first pass declines and the second ends on page 3
    // before anything is written, so the rows stay open throughout.
    payments(QDate(2026, 1, 5));
    for (const bool take : {false, true}) {
        open("asssepafile");
        EXPECT_EQ(ctl<xdatetextbox>("txtFaellig")->value().toDate(), QDate(2025, 12, 10));
        // The answer is part of the expectation: take is false in the first pass and true in the
        // second.
        prompter.expectQuestion(
            QStringLiteral("Keine fälligen Zahlungen gefunden!\r\rDie nächsten Lastschriften "
                           "sind am 05.01.2026 fällig.\r\rSollen die Zahlungen bis zum "
                           "05.01.2026 ausgewählt werden?"),
            take);
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << take;
        if (!take) {
            EXPECT_EQ(page(), 1);
            EXPECT_EQ(ctl<xdatetextbox>("txtFaellig")->value().toDate(), QDate(2025, 12, 10));
            // Each pass needs a fresh assistant with the preset date, and TearDown() would only
            // delete the last window.
            delete window.data();
            continue;
        }
        ASSERT_EQ(page(), 2);
        EXPECT_EQ(ctl<xdatetextbox>("txtFaellig")->value().toDate(), QDate(2026, 1, 5));
        EXPECT_EQ(ctl<QTreeWidget>("lstFaellig")->topLevelItemCount(), 2);
        EXPECT_EQ(text("lblAnzahl"), QStringLiteral("2"));
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        ASSERT_EQ(page(), 3);
        // Not collected before the day they were announced for.
        EXPECT_EQ(ctl<xdatetextbox>("txtAusfuehrung")->value().toDate(), QDate(2026, 1, 5));
    }
}

TEST_F(SepaForms, TheOptionsKeepTheDaysInAdvanceInTheGroupIni)
{
    // The value is placed in the system ini alone; the form finds it there as long as the group
    // ini has none.
    iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("VorausTage"), QStringLiteral("30"));
    open("frmSEPAOptionen");
    auto *spin = ctl<QSpinBox>("spnVorausTage");
    EXPECT_EQ(spin->value(), 30);
    // QSpinBox limits a value to its maximum, so 90 turns into 60. What is saved is the limited
    // value, and it goes to the group ini even though 30 was read from the system ini.
    spin->setValue(90);
    EXPECT_EQ(spin->value(), 60);
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(iniGet(app.groupini, QStringLiteral("SEPA"), QStringLiteral("VorausTage")),
              QStringLiteral("60"));
}

// The status line is also the switch: a click on lblStatus asks and then changes the validity. The
// result is checked in the label and in the table, so the change is stored at once, without a
// click on OK.
TEST_F(SepaForms, TheMandateFormShowsTheStatusAndSwitchesItByHand)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    const qint64 m =
        mandate(adr, QStringLiteral("DIDI-00001-1"), QStringLiteral("W"),
                QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"), QDate(2025, 11, 12));
    open("demSMandat", {Value(m)});
    EXPECT_EQ(ctl<xtextbox>("txtReferenz")->text(), QStringLiteral("DIDI-00001-1"));
    // Stored without blanks, shown in groups of four: the 22 characters give five groups and a
    // rest of two.
    EXPECT_EQ(ctl<QLineEdit>("txtIBAN")->text(), QStringLiteral("DE38 1203 0000 0000 0010 01"));
    EXPECT_EQ(ctl<QLineEdit>("txtBank")->text(), QStringLiteral("DKB"));
    EXPECT_TRUE(text("lblZahler").startsWith(QStringLiteral("Anna Becker")));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Dieses Mandat ist gültig!"));
    renderPng(window, QStringLiteral("sepa_mandate"));

    prompter.expectQuestion(QStringLiteral("manuell auf ungültig setzen?"), true);
    QTest::mouseClick(ctl<QLabel>("lblStatus"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Dieses Mandat ist seit 10.12.2025 ungültig!"));
    // The mandate ends on the current day, 10.12.2025, and the label names the same date.
    EXPECT_EQ(rows(QStringLiteral("SELECT gueltig, gueltigbis FROM smandat WHERE smnr = ?"), {m}),
              "0|2025-12-10");
    renderPng(window, QStringLiteral("sepa_mandate_invalid"));
}

TEST_F(SepaForms, PrintingTheMandateSavesItFirstAndPrintsItsDefinition)
{
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    // Definitions and layouts are both needed before the form can print: the definition says what
    // the mandate sheet contains and the layout how it looks. AuswertUpdate() follows once both
    // are installed.
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    const qint64 m =
        mandate(adr, QStringLiteral("DIDI-00001-1"), QStringLiteral("W"),
                QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"), QDate(2025, 11, 12));
    open("demSMandat", {Value(m)});
    EXPECT_EQ(ctl<QPushButton>("cmdDrucken")->toolTip(), QStringLiteral("Mandat drucken"));
    // The new reference is only in the form at this point. After the click on print it has to be
    // in the table and on the sheet, otherwise the paper would show a mandate that is not stored.
    typeInto(window.data(), QStringLiteral("txtReferenz"), QStringLiteral("DIDI-00001-9"));
    clickButton(window.data(), QStringLiteral("cmdDrucken"));
    EXPECT_EQ(rows(QStringLiteral("SELECT referenz FROM smandat WHERE smnr = ?"), {m}), "DIDI-00001-9");
    // The mandate comes up as a preview and not as a direct print, so it is looked for in
    // previews; the prompter's texts are added to explain an empty list.
    ASSERT_EQ(prints.previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    ASSERT_EQ(prints.previews.first().pages.size(), 1);
    const QString sheet = PrintCatcher::text(prints.previews.first());
    for (const char *t :
         {"SEPA-Lastschriftmandat", "Kita Sonnenschein", "DE98ZZZ09999999999", "DIDI-00001-9",
          "wiederkehrende Zahlungen", "Anna Becker", "DE38120300000000001001", "BYLADEM1001", "01.09.2025"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(t))) << t << " in " << sheet.toStdString();
    EXPECT_TRUE(PrintCatcher::png(prints.previews.first(), 0, QStringLiteral("sepa_mandate_print")));
}

TEST_F(SepaForms, ADuplicateReferenceIsRefused)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    const qint64 m = mandate(adr, QStringLiteral("REF-B"), QStringLiteral("W"),
                             QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    open("demSMandat", {Value(m)});
    auto *ref = ctl<xtextbox>("txtReferenz");
    ref->setFocus();
    ref->selectAll();
    // The expectation comes before the typing, as typeInto() leaves the field afterwards and that
    // is when the reference is checked. The refused entry is replaced by REF-B, the value the
    // mandate had before.
    prompter.expectMessage(
        QStringLiteral("Die angegebene Mandatsreferenz 'REF-A' ist bereits einem anderen Mandat "
                       "zugeordnet!"));
    typeInto(ref, QStringLiteral("REF-A"));
    EXPECT_EQ(ref->text(), QStringLiteral("REF-B"));
}

TEST_F(SepaForms, TheMandateListFromTheMenu)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-B"), QStringLiteral("E"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    open("dsfSMandate");
    auto *view = window->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 2);
    renderPng(window, QStringLiteral("sepa_mandate_list"));
    // A part of the reference is enough: "-B" fits REF-B and not REF-A. With After::Stay the field
    // is not left, so the search button alone starts the search.
    typeInto(window.data(), QStringLiteral("txtReferenz"), QStringLiteral("-B"), After::Stay);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(view->model()->rowCount(), 1);
}

} // namespace

namespace {

// The three cases are: nothing entered, a matching pair typed with blanks in the IBAN, and a BIC
// that is well formed but belongs to another bank. In the third the format check still reports OK,
// because it looks at the BIC alone, while the comparison with the directory fails.
TEST_F(SepaForms, TheIbanAndBicTest)
{
    // The texts are kept as UTF-8 because the expected messages contain umlauts; they become
    // QStrings when they are used.
    struct Case
    {
        const char *iban, *bic, *message;
    };
    const Case cases[] = {
        {"", "", "IBAN-BIC-Prüfung\rKeine IBAN angegeben!\rDie angegebene BIC hat ein ungültiges Format!"},
        {"DE38 1203 0000 0000 0010 01", "BYLADEM1001",
         "IBAN-BIC-Prüfung\rIBAN und BIC lt. Prüfung mit .validateIBAN\tOK!\rBIC lt. Prüfung mit "
         ".validateBIC\tOK!"},
        {"DE38120300000000001001", "INGDDEFFXXX",
         "IBAN-BIC-Prüfung\rBIC stimmt nicht mit der aus dem Bankleitzahlverzeichnis überein!\rBIC lt. "
         "Prüfung "
         "mit .validateBIC\tOK!"},
    };
    open("frmibanbictest");
    for (const Case &c : cases) {
        typeInto(window.data(), QStringLiteral("txtIBAN"), QString::fromUtf8(c.iban));
        typeInto(window.data(), QStringLiteral("txtBIC"), QString::fromUtf8(c.bic));
        prompter.expectMessage(QString::fromUtf8(c.message));
        clickButton(window.data(), QStringLiteral("cmdTesten"));
        // Checked within the loop, so that a missing message is reported with the IBAN of its
        // case.
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.iban;
    }
}

TEST_F(SepaForms, TheBatchMandateFormCreatesAndOpensTheList)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    // kindid 57 is the number that comes back in the reference DIDI-00057-1; kindnr 1 is merely
    // the key used by the agreement.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, mnr) "
                                 "VALUES (1, 57, 'Becker', 'Kim', '+', ?, 1)"),
                  {QDate(2024, 9, 1)}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, bzzahlart, mnr) "
                                 "VALUES (1, 1, 'V', ?, ?, 'L', 1)"),
                  {QDate(2025, 9, 1), adr}));
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreatesepamandate");
    // The preset is a fixed day, not the current one. The agreement starts only on 01.09.2025 and
    // is found all the same, as an open-ended agreement counts at any reference date.
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2014, 2, 1));
    renderPng(window, QStringLiteral("sepa_batchmandate"));
    prompter.expectProtocol(QStringLiteral("creamand.htm"));
    clickButton(window.data(), QStringLiteral("cmdErzeugen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT referenz FROM smandat")), "DIDI-00057-1");
    EXPECT_EQ(rows(QStringLiteral("SELECT bzsmnr FROM bbeleg")), "1");
    QWidget *list = nullptr;
    // The mandate list opens as a window of its own and not as a child of the form, so it is
    // searched among all top-level widgets, either by its own name or by that of a child.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->findChild<QWidget *>(QStringLiteral("dsfSMandate")) || w->objectName() == u"dsfSMandate")
            list = w;
    EXPECT_NE(list, nullptr);
    // TearDown() only knows the window that open() created, so the list has to be deleted here.
    delete list;
}

// When no payer is found the run says why: a child with an agreement but without the
// admission status, a payer who pays in cash, and an agreement without any payer or pay
// kind (as an intake leaves it when no guardian pays).
TEST_F(SepaForms, TheBatchMandateFormNamesThePayersItLeftOutAndWhy)
{
    const qint64 anna = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                              QStringLiteral("BYLADEM1001"));
    const qint64 otto = payer(QStringLiteral("Otto Bar"), QString(), QString());
    // Each child stands for one reason: Kim has no admission status, Ida's payer pays in another
    // way than by direct debit, and Łucja's agreement has payer 0. None of the three leads to a
    // mandate, and the message has to name each of them under its own reason.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, mnr) "
                       "VALUES (1, 57, 'Becker', 'Kim', '', ?, 1), (2, 58, 'Bar', 'Ida', '+', ?, 1), "
                       "(3, 59, 'Wójcik', 'Łucja', '+', ?, 1)"),
        {QDate(2024, 9, 1), QDate(2024, 9, 1), QDate(2024, 9, 1)}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, bzzahlart, mnr) "
                                 "VALUES (1, 1, 'V', ?, ?, 'L', 1), (2, 2, 'V', ?, ?, 'B', 1), "
                                 "(3, 3, 'V', ?, 0, '', 1)"),
                  {QDate(2025, 9, 1), anna, QDate(2025, 9, 1), otto, QDate(2025, 9, 1)}));
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreatesepamandate");
    prompter.expectMessage(
        QStringLiteral("Es konnten keine Beitragszahler mit Zahlungsart Lastschrift zu dem "
                       "Stichtag ermittelt werden."));
    clickButton(window.data(), QStringLiteral("cmdErzeugen"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // value() gives an empty string when no message came at all, where last() on an empty list
    // would break off the test program. The checks below then fail with a readable result.
    const QString text = prompter.texts().value(prompter.texts().size() - 1);
    EXPECT_TRUE(
        text.contains(QStringLiteral("ohne den Status '+ aufgenommen' und ein Aufnahmedatum: Becker, Kim")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("keine Zahlungsart Lastschrift hat: Otto Bar (Kind: Bar, Ida)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("Kinder, deren Beitragsvereinbarung keinen Beitragszahler hat: Wójcik, Łucja")))
        << text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "0");
}

// Without the bank directory no account can be checked: the run says so in a box that
// names the way to the directory, and makes nothing.
TEST_F(SepaForms, TheBatchMandateFormWithoutBankDirectorySaysSoAndNamesTheRemedy)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, mnr) "
                                 "VALUES (1, 57, 'Becker', 'Kim', '+', ?, 1)"),
                  {QDate(2024, 9, 1)}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, bzzahlart, mnr) "
                                 "VALUES (1, 1, 'V', ?, ?, 'L', 1)"),
                  {QDate(2025, 9, 1), adr}));
    // Payer, child and agreement are complete, so the missing directory is the only thing that can
    // stop the run. Emptying the table is not enough: the kit that is already bound has to be
    // released, and the failed bindBankKit() proves that nothing takes its place.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysblz")));
    unbindBankKit();
    ASSERT_FALSE(bindBankKit());
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreatesepamandate");
    prompter.expectMessage(QStringLiteral("ohne Bankleitzahlenverzeichnis können die Bankverbindungen nicht "
                                          "geprüft werden."));
    clickButton(window.data(), QStringLiteral("cmdErzeugen"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QStringList texts = prompter.texts();
    ASSERT_FALSE(texts.isEmpty());
    // The box has to name the menu path that cures the problem. It must not mention a DLL, which
    // would tell the user nothing.
    EXPECT_TRUE(texts.last().contains(QStringLiteral("Administration > Bankleitzahlenverzeichnis einlesen")))
        << texts.last().toStdString();
    EXPECT_FALSE(texts.join(u' ').contains(QStringLiteral("DLL")));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "0");
}

} // namespace

namespace {

// The address has only the old bank code and account number, from which the IBAN is computed.
// After the run the form closes by itself, unlike the mandate assistant's last page, which waits
// for a click.
TEST_F(SepaForms, TheBatchIbanFormRunsAndCloses)
{
    const qint64 adr = payer(QStringLiteral("Anna"), QString(), QString());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET blz = '12030000', kontonr = '1001'")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO kind (kindnr, kindid, name, status, aufndat, mnr) VALUES (1, 1, "
                       "'K', '+', ?, 1)"),
        {QDate(2024, 9, 1)}));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, mnr) VALUES (1, 1, "
                       "'V', ?, ?, 1)"),
        {QDate(2025, 9, 1), adr}));
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreateiban");
    // Here the reference date is preset to the current day, unlike the fixed date in the form for
    // the mandates.
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2025, 12, 10));
    prompter.expectProtocol(QStringLiteral("creaiban.htm"));
    // The run ends with its protocol, which has to be expected under its file name before the
    // click.
    clickButton(window.data(), QStringLiteral("cmdErmitteln"));
    EXPECT_EQ(rows(QStringLiteral("SELECT iban FROM adressen")), "DE38120300000000001001");
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

} // namespace

namespace {

TEST_F(SepaForms, RemovingARunFromTheRunListUndoesItsMandates)
{
    installSepa();
    // The mandate starts as type W with the date 12.12.2025, the execution date of the run below.
    // After the removal it is type E with no last debit, which is how the reset can be told from a
    // mere deletion of the run.
    const qint64 m =
        mandate(1, QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
                QStringLiteral("BYLADEM1001"), QDate(2025, 12, 12));
    bosepa run;
    ASSERT_TRUE(run.new_());
    run.ds.set(QStringLiteral("ausfdatum"), QDate(2025, 12, 12));
    run.ds.set(QStringLiteral("datum"), QDate(2025, 12, 10));
    ASSERT_TRUE(run.write());
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                  QString(), QStringLiteral("Anna"), Money::fromWhole(5), QStringLiteral("x"),
                                  m));
    // Ties the debit to the run by hand, as writing a file would: status 1 and the run's key. vkey
    // is only used after write().
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = ?"), {run.vkey}));
    open("dsfsepa");
    auto *view = window->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    // The remove button works on the current row, so one has to be chosen first.
    view->setCurrentIndex(view->model()->index(0, 0));
    prompter.allowMessages(true);
    // Two questions come in this order: the first about the removal, the second about setting the
    // mandates back. Both are accepted here; the payments of the run go along with it.
    prompter.expectQuestion(QString(), true)
        .expectQuestion(QStringLiteral("Mandatsinformationen jetzt zurückgesetzt"), true);
    clickButton(window.data(), QStringLiteral("cmdDsDelete"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT art, coalesce(letztels, '') FROM smandat")), "E|");
}

TEST_F(SepaForms, AUserWhoMayOnlyListPaymentTrafficRemovesNoRun)
{
    // The SEPA forms check the payment-traffic area; a right on "se", "sm" or "sz" means
    // nothing, as no such area exists.
    const auto before = uiHooks().rightsResolver;
    // za has only the right l, while the three other areas have l, v and d. If the form asked for
    // one of those, the button would be enabled and the test would fail.
    uiHooks().rightsResolver = [](const QString &m, QChar l) {
        return xuser::allowedIn(QStringLiteral("za:l;se:lvd;sm:lvd;sz:lvd"), m, QString(l), 2);
    };
    bosepa run;
    ASSERT_TRUE(run.new_());
    run.ds.set(QStringLiteral("datum"), QDate(2025, 12, 10));
    ASSERT_TRUE(run.write());
    open("dsfsepa");
    auto *view = window->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_FALSE(control<QPushButton>(window.data(), QStringLiteral("cmdDsDelete"))->isEnabled());
    // A click on a disabled button has no effect. The test clicks nevertheless, so that the row
    // count shows that the run really stays and the check does not rest on the look of the button
    // alone.
    clickButton(window.data(), QStringLiteral("cmdDsDelete"));
    uiHooks().rightsResolver = before;
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "1");
}

} // namespace

namespace {

// A run of two containers (part runs 2 and 3) and a run without any (4).
class SepaRunPick : public SepaForms
{
protected:
    void SetUp() override
    {
        SepaForms::SetUp();
        installSepa();
        ctx.setFolder(u'r', dir.path() + QStringLiteral("/reports"));
        QDir().mkpath(dir.path() + QStringLiteral("/reports"));
        ASSERT_TRUE(installShippedLayouts());
        // The numbers follow from the order of these calls: 1 is a run, 2 and 3 are its
        // containers, 4 is a run without any. The containers' 100.00 and 110.00 add up to the
        // 210.00 of run 1. The tests mark runs by these numbers, so another row has to go at the
        // end.
        run(0, QDate(2025, 12, 1), 2, "210.00");
        run(1, QDate(2025, 12, 1), 1, "100.00");
        run(1, QDate(2025, 12, 1), 1, "110.00");
        run(0, QDate(2025, 12, 5), 1, "15.00");
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 1));
        const qint64 m = mandate(payer(QStringLiteral("Anna"), QStringLiteral("DE38120300000000001001"),
                                       QStringLiteral("BYLADEM1001")),
                                 QStringLiteral("R1"), QStringLiteral("W"),
                                 QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
        for (const char *name : {"Anna", "Bernd"})
            ASSERT_TRUE(ls.addlastschrift(
                QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"), QString(),
                QString::fromLatin1(name), Money::fromWhole(5), QStringLiteral("x"), m));
        // Both debits use the same mandate, but only Anna's belongs to run 1. Bernd's stays open
        // and must not be counted with the run.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = 1 WHERE name = 'Anna'")));
    }
    // The execution date is set 14 days after the run's date, so run 1 of 01.12.2025 has
    // 15.12.2025. A test further down relies on that day.
    void run(qint64 parent, const QDate &datum, qint64 count, const char *sum)
    {
        bosepa r;
        ASSERT_TRUE(r.new_());
        r.ds.set(QStringLiteral("parentnr"), parent);
        r.ds.set(QStringLiteral("datum"), datum);
        r.ds.set(QStringLiteral("ausfdatum"), datum.addDays(14));
        r.ds.set(QStringLiteral("bank"), QStringLiteral("Commerzbank"));
        r.ds.set(QStringLiteral("iban"), QStringLiteral("DE89370400440532013000"));
        r.ds.set(QStringLiteral("bic"), QStringLiteral("COBADEFFXXX"));
        r.ds.set(QStringLiteral("lsart"), QStringLiteral("W"));
        r.ds.set(QStringLiteral("zahlungen"), count);
        // The amount is dereferenced without a check, so sum has to be a text that Money::parse()
        // accepts, such as "210.00".
        r.ds.set(QStringLiteral("gesbetrag"), *Money::parse(QString::fromLatin1(sum)));
        ASSERT_TRUE(r.write());
    }
    QAbstractItemView *list() const { return window->findChild<QAbstractItemView *>(); }
    // Marks the rows of these run numbers, the first of them current.
    void mark(const QList<int> &runs)
    {
        QAbstractItemView *v = list();
        v->clearSelection();
        bool first = true;
        for (int row = 0; row < v->model()->rowCount(); ++row) {
            const QModelIndex i = v->model()->index(row, 0);
            if (!runs.contains(v->model()->data(i).toInt()))
                continue;
            v->selectionModel()->setCurrentIndex(
                i, first ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                         : QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
        QApplication::processEvents();
    }
};

TEST_F(SepaRunPick, InCentralModeTheCoverSheetsOfExactlyOneMarkedRunArePrintedAgain)
{
    ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("LZ"));
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    open("dpfSEPA");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SEPA-Lauf auswählen"));
    // Four rows are stored, two of them containers with parentnr 1, so runs 1 and 4 remain.
    ASSERT_EQ(list()->model()->rowCount(), 2) << "the runs, not their containers";
    auto *reprint = ctl<QPushButton>("cmdDsBegleitzettel");
    EXPECT_FALSE(reprint->isHidden());
    mark({});
    prompter.expectMessage(QStringLiteral("Es ist kein Eintrag ausgewählt!"));
    clickButton(window.data(), QStringLiteral("cmdDsBegleitzettel"));
    EXPECT_EQ(reprint->toolTip(), QStringLiteral("Begleitzettel-Druck für gewählten SEPA-Lauf wiederholen "));

    // The button stays enabled with two runs marked; the rule of exactly one run is enforced by a
    // message after the click.
    mark({1, 4});
    EXPECT_TRUE(reprint->isEnabled());
    renderPng(window, QStringLiteral("sepa_dpfsepa"));
    prompter.expectMessage(QStringLiteral("Bitte markieren Sie genau einen SEPA-Lauf!"));
    clickButton(window.data(), QStringLiteral("cmdDsBegleitzettel"));

    // Run 4 has no containers. That shows only after the question has been accepted, so the
    // question and the refusal are expected one after the other.
    mark({4});
    prompter.expectQuestion(QStringLiteral("den Druck des/der Begleitzettel wiederholen?"), true)
        .expectMessage(
            QStringLiteral("Der Begleitzettel kann für diesen SEPA-Lauf nicht mehr gedruckt werden!"));
    clickButton(window.data(), QStringLiteral("cmdDsBegleitzettel"));

    mark({1});
    prompter.expectQuestion(QStringLiteral("den Druck des/der Begleitzettel wiederholen?"), false);
    clickButton(window.data(), QStringLiteral("cmdDsBegleitzettel"));
    EXPECT_TRUE(prints.printed.isEmpty());
    prompter.expectQuestion(QStringLiteral("den Druck des/der Begleitzettel wiederholen?"), true);
    clickButton(window.data(), QStringLiteral("cmdDsBegleitzettel"));
    // The declined question printed nothing, so this is the first job. Its two pages belong to
    // containers 2 and 3, and their amounts of 100,00 and 110,00 are looked for below.
    ASSERT_EQ(prints.printed.size(), 1);
    EXPECT_EQ(prints.printed.first().pages.size(), 2) << "one sheet per container";
    const QString text = PrintCatcher::text(prints.printed.first());
    EXPECT_TRUE(text.contains(QStringLiteral("100,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("110,00"))) << text.toStdString();

    // Choosing a run hands back its number.
    doubleClickRow(list(), 0);
    EXPECT_EQ(form->ureturnvalue.toString(), QStringLiteral("1"));
}

// SetUp() leaves the mode at A, so the reprint button is hidden while removing still works. Run 4
// has neither containers nor payments, which is why a single question is enough.
TEST_F(SepaRunPick, OutsideCentralModeTheRunsCanBeRemovedButNoCoverSheetPrinted)
{
    open("dpfSEPA");
    EXPECT_TRUE(ctl<QPushButton>("cmdDsBegleitzettel")->isHidden());
    mark({4});
    prompter.expectQuestion(QString(), true);
    clickButton(window.data(), QStringLiteral("Entfernen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT sepanr FROM sepa WHERE parentnr = 0")), "1");
    EXPECT_EQ(list()->model()->rowCount(), 1);
    clickButton(window.data(), QStringLiteral("cmdClose"));
    // Closing hands back an empty value, by which a caller can tell it from a chosen run such as
    // "1".
    EXPECT_EQ(form->ureturnvalue.toString(), QString()) << "cancelled";
}

TEST_F(SepaRunPick, DecliningTheMandateResetAndThenTheRemovalKeepsTheRun)
{
    // The run's payment is the last debit of its mandate.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET letztels = ?"), {QDate(2025, 12, 15)}));
    open("dpfSEPA");
    mark({1});
    // The first question is accepted, the reset declined, and then the last question asks whether
    // to remove the run anyway. Declining that one has to leave the run, its payment and the
    // mandate as they were, so nothing may be deleted before the last answer.
    prompter.expectQuestion(QString(), true)
        .expectQuestion(QStringLiteral("Mandatsinformationen jetzt zurückgesetzt"), false)
        .expectQuestion(QStringLiteral("jetzt trotzdem entfernen?"), false);
    clickButton(window.data(), QStringLiteral("Entfernen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT sepanr FROM sepa WHERE parentnr = 0 ORDER BY sepanr")), "1\n4");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE sepanr = 1")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT letztels FROM smandat")), "2025-12-15");
}

} // namespace

namespace {

// The payer's bank dialog of a fee agreement: address 1 with an account, address 2
// without one.
class PayerBankForm : public SepaForms
{
protected:
    void SetUp() override
    {
        SepaForms::SetUp();
        // With one mandate per payer no child is needed, and the tests can open the dialog for an
        // address alone.
        ctx.setOption(QStringLiteral("sepamandatjekind"), false);
        anna = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                     QStringLiteral("BYLADEM1001"));
        ohne = payer(QStringLiteral("Otto Ohnekonto"), QString(), QString());
    }
    // Opens the dialog for an address and the mandate number stored in the agreement, where 0
    // means none. The number of the mandate finally shown comes back in ureturnvalue.
    void openFor(qint64 adr, qint64 smnr)
    {
        open("demBZSEPABankverbindung", {Value(adr), Value(smnr), Value(qint64(0)), Value(qint64(0))});
    }
    bool shown(const char *button) const { return !ctl<QWidget>(button)->isHidden(); }
    QString status() const { return ctl<QLabel>("lblStatus")->text(); }
    qint64 anna = 0, ohne = 0;
};

// Number 999 does not exist, so the dialog falls back to the payer's own mandate and hands back
// its number, even though it is invalid. An invalid mandate can be edited, printed or followed by
// a new one, but its assignment cannot be removed.
TEST_F(PayerBankForm, AGoneMandateNumberShowsThePayersMandateAndAnInvalidOneOffersANewOne)
{
    const qint64 m = mandate(anna, QStringLiteral("REF-ALT"), QStringLiteral("W"),
                             QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0 WHERE smnr = ?"), {m}));
    openFor(anna, 999);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bankverbindung bearbeiten"));
    EXPECT_TRUE(text("lblZahler").startsWith(QStringLiteral("Anna Becker")));
    EXPECT_EQ(ctl<QLineEdit>("txtMandatsref")->text(), QStringLiteral("REF-ALT"));
    EXPECT_EQ(status(), QStringLiteral("Dieses Mandat ist ungültig!"));
    EXPECT_FALSE(shown("cmdAufheben"));
    EXPECT_TRUE(shown("cmdBearbeiten"));
    EXPECT_TRUE(shown("cmdNeu"));
    EXPECT_TRUE(shown("cmdDrucken"));
    EXPECT_EQ(form->ureturnvalue.toInt(), m);
    EXPECT_TRUE(ctl<QWidget>("txtBLZ")->isHidden()) << "the IBAN view first";
    renderPng(window, QStringLiteral("sepa_bzbankverbindung"));
    // The labels switch between the two views: lblIBAN leads to bank code and account number,
    // lblKontoNr back to the IBAN.
    QTest::mouseClick(ctl<QLabel>("lblIBAN"), Qt::LeftButton);
    EXPECT_FALSE(ctl<QWidget>("txtBLZ")->isHidden());
    EXPECT_EQ(ctl<QLabel>("lblBLZ")->text(), QStringLiteral("Bankleitzahl"));
    EXPECT_EQ(ctl<QLabel>("lblKontoNr")->text(), QStringLiteral("Konto-Nr."));
    QTest::mouseClick(ctl<QLabel>("lblKontoNr"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QWidget>("txtBLZ")->isHidden());
    EXPECT_FALSE(ctl<QWidget>("txtIBAN")->isHidden());
}

TEST_F(PayerBankForm, APayerWithoutAccountGetsNoMandate)
{
    openFor(ohne, 0);
    EXPECT_EQ(status(), QStringLiteral("Kein Mandat vorhanden!"));
    EXPECT_FALSE(shown("cmdBearbeiten"));
    // The button for a new mandate is offered even without an account. The refusal comes with the
    // click, names the missing bank details and leaves both table and return value at 0.
    EXPECT_TRUE(shown("cmdNeu"));
    prompter.expectMessage(QStringLiteral("Mandat konnte nicht angelegt werden.\rAngaben zur Bankverbindung "
                                          "(IBAN/BIC) fehlen!"));
    clickButton(window.data(), QStringLiteral("cmdNeu"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "0");
    EXPECT_EQ(form->ureturnvalue.toInt(), 0);
}

TEST_F(PayerBankForm, ANewIbanIsSavedOnTheAddressAndTakenByTheNewMandate)
{
    openFor(anna, 0);
    typeInto(window.data(), QStringLiteral("txtIBAN"), QStringLiteral("DE11120300000000001002"));
    // The new mandate opens in its own modal form, so the handler is set before the click.
    // Cancelling that form does not take the mandate back: it was stored before the form opened,
    // as the rows below show.
    whenModal([](QWidget *w) {
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtIBAN"))->text(),
                  QStringLiteral("DE11 1203 0000 0000 0010 02"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    clickButton(window.data(), QStringLiteral("cmdNeu"));
    // The typed IBAN replaces DE38120300000000001001 on the address without a separate save, and
    // the mandate takes the new one. Otherwise address and mandate would name different accounts.
    EXPECT_EQ(rows(QStringLiteral("SELECT iban FROM adressen WHERE adrnr = ?"), {anna}),
              "DE11120300000000001002");
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr, iban, gueltig FROM smandat")), "1|DE11120300000000001002|1");
    EXPECT_EQ(status(), QStringLiteral("Dieses Mandat ist gültig!"));
    EXPECT_TRUE(shown("cmdAufheben"));
    EXPECT_FALSE(shown("cmdNeu"));
    EXPECT_EQ(form->ureturnvalue.toInt(), 1);

    // Removing the assignment leaves the mandate as it is; the dialog hands back 0.
    prompter.expectQuestion(QStringLiteral("Möchten Sie die Zuordnung dieses Mandats aufheben?"), true);
    clickButton(window.data(), QStringLiteral("cmdAufheben"));
    EXPECT_EQ(status(), QStringLiteral("Kein Mandat vorhanden!"));
    EXPECT_TRUE(shown("cmdNeu"));
    EXPECT_EQ(form->ureturnvalue.toInt(), 0);
    // The mandate itself is still valid; only the number handed back changes from 1 to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat WHERE gueltig = 1")), "1");
}

TEST_F(PayerBankForm, PrintingTakesTheStoredMandateAndKeepsTheChangesPending)
{
    PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    mandate(anna, QStringLiteral("REF-DRUCK"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    // The mandate above is the first one in the table, so its number is 1.
    openFor(anna, 1);
    typeInto(window.data(), QStringLiteral("txtKontoinh"), QStringLiteral("Anna und Bernd Becker"));
    clickButton(window.data(), QStringLiteral("cmdDrucken"));
    ASSERT_EQ(prints.previews.size(), 1);
    EXPECT_TRUE(PrintCatcher::text(prints.previews.first()).contains(QStringLiteral("REF-DRUCK")));
    // Unlike the mandate form, which saves before printing, this dialog prints what is stored. The
    // account holder typed above is still missing on the address and still stands in the field, so
    // the user can save or drop it afterwards.
    EXPECT_EQ(rows(QStringLiteral("SELECT coalesce(kontoinh, '') FROM adressen WHERE adrnr = ?"), {anna}),
              "");
    EXPECT_EQ(ctl<QLineEdit>("txtKontoinh")->text(), QStringLiteral("Anna und Bernd Becker"));
}

} // namespace
