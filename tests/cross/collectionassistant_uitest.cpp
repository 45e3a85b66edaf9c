// The fee-collection assistant worked through its pages with real widgets over the billing
// fixture's March 2025 (40 children, every pay kind): the page sequences by mode and kind,
// SEPA direct debits from page 1 to page 5 with the written run, its payment rows and the
// month's lock, internal billing, the rights of the billing steps, and a month held by
// another workstation that keeps the assistant on page 1.

#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/feelistreport.h"
#include "fees/feerunreset.h"
#include "fees/feetemplates.h"
#include "fees/forms/billingvariant.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/variablefees.h"
#include "fees/tests/billingfixture.h"
#include "io/listexport.h"
#include "io/officemerge.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/forms/reportselect.h"
#include "reports/forms/reportsinstall.h"
#include "reports/hooks.h"
#include "reports/tests/support/reportfixture.h"
#include "sepa/xsepa.h"
#include "support/clientfixture.h"
#include "support/cutcaptions.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "util/moneytext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Three static functions are checked without a window or database. A page sequence is a string of
// two-digit page numbers, "0102030405" being pages 1 to 5 in order; pageof() reads one pair out of
// it and lockkey() names the lock of a billing month.
TEST(CollectionAssistantPages, FollowTheSequenceOfModeAndKind)
{
    // Mode "P" gives the same pages whatever the kind. In mode "A" the kinds "I" and "-" have one
    // step fewer than "D": they go from page 3 straight to page 5, so a test of internal billing
    // must not expect page 4.
    const struct
    {
        const char *mode, *kind, *pages;
    } cases[] = {{"A", "E", "0102030809"}, {"A", "D", "0102030405"}, {"A", "I", "01020305"},
                 {"A", "-", "01020305"},   {"P", "-", "01020607"},   {"P", "D", "01020607"}};
    for (const auto &c : cases)
        EXPECT_EQ(assbeitragserhebung::pagesequence(QString::fromLatin1(c.mode), QString::fromLatin1(c.kind)),
                  QString::fromLatin1(c.pages))
            << c.mode << c.kind;
    // Steps count from 1 while the pairs start at index 0: step 4 is the pair at characters 6 and
    // 7, "08", thus page 8, and step 5 is "09".
    const QString seq = QStringLiteral("0102030809");
    EXPECT_EQ(assbeitragserhebung::pageof(seq, 4), 8);
    EXPECT_EQ(assbeitragserhebung::pageof(seq, 5), 9);
    // Steps outside the sequence fall back to page 1, both below it (0) and past its end (6, where
    // the string has five pairs). The caller gets a page that exists instead of an error value.
    EXPECT_EQ(assbeitragserhebung::pageof(seq, 0), 1);
    EXPECT_EQ(assbeitragserhebung::pageof(seq, 6), 1);
    // The key is "BA" with the year and the two-digit month; the day is dropped. Any billing day
    // in a month therefore leads to the same lock, which is what keeps two workstations with
    // different days from billing one month at once.
    EXPECT_EQ(assbeitragserhebung::lockkey(QDate(2024, 3, 31)), QStringLiteral("BA202403"));
}

// Common ground of the tests below: a client with 40 seeded children, its bank account and user 7.
// The tests drive the assistant through next() and kind() as a user would and read the result from
// the database through stored() and locks(). Queries ask for blnr > 1 because the seeded data
// already holds a billing run, and they are after the runs the test makes.
class CollectionAssistant : public ClientFixture
{
protected:
    // The program's date is fixed to 20 March 2025. The lock key BA202503, the proposed billing
    // day, the day in the spreadsheet's file name and the lock message's date all rest on it, so a
    // change here changes expectations throughout.
    CollectionAssistant()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    // The order matters: the base fixture opens the database, the table definitions are
    // registered, then the tables are made, and the rows come last. The billing data is seeded
    // once the facility and its bank exist.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // The table definitions looked up here are dereferenced unchecked, so the registrations
        // above must have run. A table the base fixture already made is left as it is, since
        // creating it again would fail.
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        // Both bank codes are used later: the first is the one inside the IBAN of the facility's
        // own account, the second the one inside the IBAN of the payer whom the test of the
        // month's second run adds.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13'), ('12030000', 'DKB', 'DKB', '10117', 'Berlin', "
                                     "'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        // The facility's row and the bank account below belong together through mannr 1. The
        // creditor identifier and the mandate format are what direct debits need; a test that
        // wants the facility without an account deletes just the sysmba row.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt, einrnummer) "
            "VALUES (1, 'K01', 'Kita Sonnenschein', 'Kita Sonnenschein', 'Kita Sonnenschein', "
            "'DE98ZZZ09999999999', 'DIDI-[KINDID5]-[MANDATNR]', '4711')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        ctx.setOption(QStringLiteral("abrarten"), true);
        // The user number ends up in the lock row, so a lock taken by the assistant reads
        // "BA202503|7". Tests of a foreign lock switch to user 8 for a moment and then back.
        setBoUser(7);
        installExports();
        answerBillingVariant();
    }
    void TearDown() override
    {
        // The form goes first, while the bank kit and the database it works with are still there.
        // Deleting a null pointer does nothing, so a test that never opened the assistant ends
        // here too; one that deletes the form itself must set the pointer to null, or it would be
        // deleted twice.
        delete form;
        unbindBankKit();
        ClientFixture::TearDown();
    }
    // Makes a new assistant and overwrites the pointer without deleting an earlier one. A test
    // that opens the assistant a second time deletes the first and clears the pointer before.
    void open()
    {
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
    }
    // A real click, so it obeys the button's state: with "Weiter" disabled nothing happens and the
    // page stays. That is why the tests check page() or isEnabled() after it instead of relying on
    // the click.
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    void kind(const char *k) { form->cboAbrArt->setValue(Value(QString::fromLatin1(k))); }
    // Rows come back as text with the columns joined by "|", for example "1|D" for a count and a
    // kind. The statement is read as UTF-8 because some literals hold umlauts.
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // Lists the locks in force with their holders. A row whose lstat is not 1 does not count, so
    // an empty list means that no lock is held, not that the table has no rows.
    QStringList locks() { return stored("SELECT lkey, usernr FROM main.block WHERE lstat = 1"); }
    void shot(const QString &name)
    {
        // The short wait lets the event loop lay out and paint the page before it is rendered;
        // without it the picture could show the page before.
        QTest::qWait(20);
        EXPECT_TRUE(renderPng(form, QStringLiteral("collectionassistant_") + name));
    }

    BillingFixture fixture;
    // Owned by the fixture through this plain pointer: made in open(), deleted in TearDown() or by
    // the test itself.
    assbeitragserhebung *form = nullptr;
};

// Without the facility's bank account the assistant names the real menu entry and tab
// where it is entered.
TEST_F(CollectionAssistant, AMissingBankAccountNamesTheMenuEntryAndTabThatMakeIt)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmba")));
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("SEPA"));
    // The message comes while the assistant opens, before a page is worked on, so messages must be
    // allowed before open(). They are then collected and searched instead of being expected one by
    // one.
    prompter.allowMessages();
    open();
    const QStringList shown = prompter.messages().filter(QStringLiteral("keine Bankverbindung angelegt"));
    ASSERT_EQ(shown.size(), 1) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(
        shown.first().contains(QStringLiteral("im Menü 'Datei' den Punkt 'Mandantenverwaltung' auf")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Über den Reiter 'Zahlungsverkehr / Banken'")))
        << shown.first().toStdString();
}

// Follows the lock along the whole way: "Weiter" on page 1 takes it, going back to page 1 frees
// it, going on takes it again, and the end of the run frees it. The written run, its positions and
// its payment rows are compared at the end.
TEST_F(CollectionAssistant, DirectDebitsAreCreatedAndBilledUnderTheMonthsLock)
{
    open();
    EXPECT_EQ(form->lblTitel->text(), QStringLiteral("Beiträge ermitteln für Kita Sonnenschein"));
    EXPECT_EQ(form->txtAbrechnungstag->value().toDate(), QDate(2025, 3, 20));
    EXPECT_EQ(form->cboSchema->currentText(), QStringLiteral("Kindergarten"));
    kind("D");
    shot(QStringLiteral("1"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(locks(), QStringList{QStringLiteral("BA202503|7")});
    EXPECT_FALSE(form->htmProtokoll->toPlainText().isEmpty());
    // The summary's amounts carry the euro sign, not the box of a lost character.
    EXPECT_TRUE(form->htmProtokoll->toPlainText().contains(QStringLiteral("€")))
        << form->htmProtokoll->toPlainText().toStdString();
    // In Windows-1252 the byte 0x80 is the euro sign; read as Latin-1 it becomes the control
    // character U+0080. Finding "€" alone would not rule out a second place where the conversion
    // went wrong.
    EXPECT_FALSE(form->htmProtokoll->toPlainText().contains(QChar(0x80)));
    EXPECT_FALSE(form->cmdZurueck->isHidden());
    shot(QStringLiteral("2"));

    // Back to page 1 frees the lock; on again takes it and determines anew.
    QTest::mouseClick(form->cmdZurueck, Qt::LeftButton);
    EXPECT_EQ(form->page(), 1);
    EXPECT_TRUE(locks().isEmpty());
    next();
    ASSERT_EQ(form->page(), 2);
    // Page 2 can also be reached with nothing determined, and then "Weiter" is disabled. Checking
    // it here gives the protocol's text as the reason, rather than a bare page mismatch one step
    // later.
    ASSERT_TRUE(form->cmdWeiter->isEnabled()) << form->htmProtokoll->toPlainText().toStdString();
    next();
    ASSERT_EQ(form->page(), 3);
    EXPECT_EQ(form->lblListe->text(),
              QStringLiteral("Liste der fälligen Beiträge für den Lastschrifteinzug"));
    EXPECT_GT(form->grdListe->rowCount(), 30);
    EXPECT_EQ(form->grdListe->item(0, 1)->text(), QStringLiteral("Kind01 Anna"));
    EXPECT_TRUE(form->lblGS->isVisibleTo(form)); // child 13's refund is a credit
    // The youth office pays 50,00 for each of children 5 and 6: the footer names the share.
    EXPECT_TRUE(form->lblSummeJA->isVisibleTo(form));
    EXPECT_EQ(form->lblSummeJA->text(), QStringLiteral("Zuschuss JA: 100,00"));
    shot(QStringLiteral("3"));
    next();
    ASSERT_EQ(form->page(), 4);
    // Nothing was typed as the due date, so page 4 proposes the program's own day, a Thursday on
    // which debits are settled. The bank is the single account of the fixture, banknr 1.
    EXPECT_EQ(form->txtLSFaellig->value().toDate(), QDate(2025, 3, 20));
    EXPECT_EQ(form->cboHausbank->value().toInt(), 1);
    shot(QStringLiteral("4"));
    next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    // The texts count debits and credits apart: nine rows of kind "L" and one of kind "U", which
    // is how the payment table is read below.
    EXPECT_EQ(form->lblErgebnis->text(),
              QStringLiteral("9 Lastschriften und eine Gutschrift wurden angelegt!"));
    // The run is written by now, so there is no way back to the pages that prepared it, and the
    // button that would abandon the work now ends it.
    EXPECT_FALSE(form->cmdZurueck->isEnabled());
    EXPECT_EQ(form->cmdFertig->text(), QStringLiteral("Beenden"));
    EXPECT_TRUE(locks().isEmpty());
    shot(QStringLiteral("5"));

    // One run; its positions billed; the debits wait for the SEPA file with the run's sum.
    EXPECT_EQ(stored("SELECT count(*), abrart FROM blauf WHERE blnr > 1"),
              QStringList{QStringLiteral("1|D")});
    // The run's own count of positions must agree with the positions that bear its number.
    // Comparing two queries keeps the check valid when the seeded data grows.
    EXPECT_EQ(stored("SELECT count(*) FROM bpos WHERE abrlaufnr = (SELECT blnr FROM blauf WHERE blnr > 1)"),
              stored("SELECT anzahl FROM blauf WHERE blnr > 1"));
    // Sums come out in the stored unit, a ten-thousandth of a euro: 17325000 is 1.732,50 € over
    // nine debits and 500000 is the one credit of 50,00 €. The credit is stored as a positive
    // amount; its kind tells the direction.
    EXPECT_EQ(stored("SELECT zahlart, count(*), sum(betrag) FROM szahlung GROUP BY zahlart ORDER BY 1"),
              (QStringList{QStringLiteral("L|9|17325000"), QStringLiteral("U|1|500000")}));
}

// The fee lists of pages 3 and 9 are the reports of the area "KB": "Beitragsliste drucken"
// lets the user choose one, and the chosen report's own dialog decides where it goes. The
// fixture: a fresh installation with the shipped definitions and layouts, the spreadsheet
// program set and its start caught, and a payer whose name lies outside Latin-1.
class CollectionAssistantFeeLists : public CollectionAssistant
{
protected:
    // The base SetUp() comes first because definitions, layouts and the changed payer go into the
    // client it makes. Printer, preview and spreadsheet start are replaced by functions that
    // record what they were given, so nothing leaves the test.
    void SetUp() override
    {
        CollectionAssistant::SetUp();
        // The program finds its folders by one letter. All of them lie in one temporary directory,
        // and "w" is where the spreadsheet goes when the dialog's own name is kept, so a test can
        // list exactly what was written.
        for (const char *m : {"a", "r", "u", "t", "s", "w"}) {
            const QString folder = folders.filePath(QString::fromLatin1(m));
            QDir().mkpath(folder);
            ctx.setFolder(QChar::fromLatin1(*m), folder);
        }
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        installReportHooks();
        installFeeListReports();
        installFeeTemplateFunctions();
        ctx.setOption(QStringLiteral("rtfbriefformat"), QStringLiteral("Standard.lbl"));
        // Returning true tells the caller that the document was printed; the document itself is
        // kept so that the test can turn it into a PDF later.
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &, bool) {
            printed << doc;
            return true;
        };
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            previewed << doc;
        };
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Records the path of the workbook the program would open and reports success. One entry
        // in the list means that one file was made and handed over once.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            shown << file;
            return true;
        });
        // Address 103 pays for Kind03 Anna. "Ł" and "ş" have no place in Latin-1, so a step that
        // narrows the text to it on the way to the workbook or the PDF loses the name and the
        // comparison fails.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET name = 'Łukasik', vorname = 'Ayşe', "
                                             "fname = 'Łukasik Ayşe' WHERE adrnr = 103")));
    }
    void TearDown() override
    {
        // The opener is kept outside the fixture and its function captures this object. It is
        // taken off before the fixture goes, so that a later call cannot reach a destroyed list.
        xoffice::setOpener({});
        CollectionAssistant::TearDown();
    }
    // Brings the assistant to page 3 as direct debits, the page whose button "Beitragsliste
    // drucken" the tests of this class press.
    void toDueList()
    {
        open();
        kind("D");
        next();
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
        next();
        ASSERT_EQ(form->page(), 3);
    }
    // The report choice as the user meets it: the tab "Alle Berichte", the report of that
    // name (none: "Abbrechen"), then the choice's button.
    void choose(const QString &report)
    {
        // Only arms the answer; the dialog opens later, when the caller clicks the print button.
        // The click does not return while the modal dialog is open, so choose() must be called
        // before it, and the report's name is captured by value because this function has ended by
        // then.
        whenModalTitled(QStringLiteral("Bericht auswählen"), [this, report](QWidget *w) {
            auto *f = qobject_cast<sysSelectAuswert *>(w);
            // The window found by its title may be the report choice itself or a window that
            // contains it; both are accepted.
            if (!f)
                f = w->findChild<sysSelectAuswert *>();
            ASSERT_NE(f, nullptr);
            for (int i = 0; i < f->pgfPages->count(); ++i)
                if (f->pgfPages->tabText(i) == u"Alle Berichte")
                    QTest::mouseClick(f->pgfPages, Qt::LeftButton, {}, f->pgfPages->tabRect(i).center());
            // Filled anew at each opening, and before the cancel branch, so that after "Abbrechen"
            // the list still proves that the dialog was there.
            offered.clear();
            for (int i = 0; i < f->lstReports->lstBerichte->count(); ++i)
                offered << f->lstReports->lstBerichte->item(i)->text();
            if (report.isEmpty()) {
                clickButton(w, QStringLiteral("cmdCancel"));
                return;
            }
            // An exact match, because a report whose name merely contains the wanted text must not
            // be taken. The names offered are given as the reason when there is not exactly one.
            const QList<QListWidgetItem *> found =
                f->lstReports->lstBerichte->findItems(report, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << offered.join(u'|').toStdString();
            f->lstReports->lstBerichte->setCurrentItem(found.first());
            clickButton(w, QStringLiteral("cmdPrint"));
        });
    }
    // The sums of the list as page 3 shows them: the youth office's share and the amount to pay.
    double shownSum(int *amounts = nullptr) const
    {
        // Turns the German notation into a number: "1.234,50 €" loses the euro sign and the dot of
        // the thousands, the comma becomes a point, and 1234.5 remains. The dots must go before
        // the comma is replaced, or the decimal point would be removed too. Empty cells count as
        // 0.
        const auto euros = [](QString t) {
            t.remove(QStringLiteral("€")).remove(u'.').replace(u',', u'.');
            return t.trimmed().isEmpty() ? 0.0 : t.trimmed().toDouble();
        };
        double shown = 0;
        for (int r = 0; r < form->grdListe->rowCount(); ++r)
            for (const int c : {3, 4})
                if (const QTableWidgetItem *i = form->grdListe->item(r, c);
                    i && !i->text().trimmed().isEmpty()) {
                    shown += euros(i->text());
                    // Counts the filled cells as well, so that a caller can tell a true sum from
                    // that of an empty list. The counter is added to, not reset; the caller starts
                    // it at 0.
                    if (amounts)
                        ++*amounts;
                }
        return shown;
    }
    // The workbook read by LibreOffice in the format asked for ("csv": UTF-8, fields parted by
    // ";"; "fods").
    static QString converted(const QString &xlsx, const QString &format)
    {
        const QString soffice = LibreOffice::find();
        EXPECT_FALSE(soffice.isEmpty()) << "LibreOffice is needed to read the spreadsheet back";
        // LibreOffice gets a profile of its own, so neither the user's settings nor a running
        // instance affect the conversion. Both directories vanish when the function returns, which
        // is why the result is read into the returned text.
        QTemporaryDir profile, out;
        QProcess p;
        // In the csv filter's options 59 is the character code of ";", 34 that of the quotation
        // mark, and 76 LibreOffice's number for UTF-8. The expectations split at ";" and compare
        // names outside Latin-1, so both settings are needed.
        p.start(soffice,
                {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 format == u"csv" ? QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76") : format,
                 QStringLiteral("--outdir"), out.path(), xlsx});
        EXPECT_TRUE(p.waitForFinished(120000));
        // LibreOffice keeps the base name and changes the ending: beitragsliste_20250320.xlsx
        // becomes beitragsliste_20250320.csv in the output directory. A failed conversion shows
        // here as a file that cannot be opened.
        QFile f(out.filePath(QFileInfo(xlsx).completeBaseName() + u'.' + format));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(f.readAll());
    }

    QString dueListIntoSpreadsheet(const QString &typed);
    void expectPageThreesList(const QString &xlsx);

    QTemporaryDir folders;
    // What the replaced printer and preview received. Tests check the preview as empty too, to see
    // that a list went just where its dialog sent it.
    QList<ReportDocument> printed, previewed;
    // The first holds the paths of workbooks handed to the spreadsheet program, the second the
    // report names seen at the latest opening of the report choice.
    QStringList shown, offered;
};

// Page 3's list goes into a spreadsheet as the user sends it there: "Beitragsliste drucken",
// the spreadsheet list in the report choice, its export dialog (titled for the workbook it
// writes) with the name typed into it (`typed`, empty: the name it offers). Returns the
// name the dialog offered.
QString CollectionAssistantFeeLists::dueListIntoSpreadsheet(const QString &typed)
{
    choose(QStringLiteral("Fällige Beiträge als Excel-Tabelle"));
    QString outfile;
    // The second dialog in the chain is armed before the click as well. The local variable can be
    // captured by reference because the click below returns only after both dialogs have closed.
    whenModalTitled(QStringLiteral("Excel-Datei erstellen"), [&outfile, typed](QWidget *w) {
        outfile = control<QLineEdit>(w, QStringLiteral("txtOutfile"))->text();
        if (!typed.isEmpty())
            typeInto(w, QStringLiteral("txtOutfile"), typed);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QTest::mouseClick(form->cmdDrucken, Qt::LeftButton);
    EXPECT_TRUE(previewed.isEmpty()) << "the list goes where its dialog sends it";
    // The whole list is compared, so a report of another area that slips into this choice fails
    // the test just as a missing one does.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Beitragsbescheid"),
                                    QStringLiteral("Fällige Beiträge als Excel-Tabelle")}));
    return outfile;
}

// The workbook read back by LibreOffice holds a row per payer and position with page 3's
// child, payer and pay kind ("LS", "ÜW", "bar", empty), the month and year of row 2 and the
// amounts as numbers, the amounts adding up to the sums page 3 shows.
void CollectionAssistantFeeLists::expectPageThreesList(const QString &xlsx)
{
    int amounts = 0;
    const double sum = shownSum(&amounts);
    // Guards the comparisons that follow: with an empty page 3 and an empty sheet the sums and
    // lists would agree and prove nothing.
    ASSERT_GT(amounts, 30);
    // Page 3 and the sheet may hold different numbers of rows for one child, since the sheet has a
    // row per position. Reduced to child, payer and pay kind, without duplicates and sorted, both
    // sides can be compared directly.
    QStringList pageThree;
    for (int r = 0; r < form->grdListe->rowCount(); ++r)
        pageThree << form->grdListe->item(r, 1)->text().trimmed() + u'|' +
                         form->grdListe->item(r, 2)->text().trimmed() + u'|' +
                         form->grdListe->item(r, 5)->text().trimmed();
    pageThree.removeDuplicates();
    pageThree.sort();
    ASSERT_TRUE(pageThree.join(u' ').contains(QStringLiteral("|LS"))) << pageThree.join(u' ').toStdString();

    QStringList lines = converted(xlsx, QStringLiteral("csv")).split(u'\n', Qt::SkipEmptyParts);
    for (QString &l : lines)
        l = l.trimmed();
    ASSERT_GT(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Liste der fälligen Beiträge")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Beitragsmonat:;3;2025"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(3), QStringLiteral("Kind;Beitragszahler;Beitrag;Zuschuss JA;zu zahlen;Zahlart"));
    QStringList listed;
    QStringList ayse;
    double rows = 0;
    for (const QString &line : lines.mid(4)) {
        const QStringList f = line.split(u';');
        // A separator too many or too few would shift the columns read below; stopping here names
        // the line instead of giving a wrong sum.
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        listed << f.at(0) + u'|' + f.at(1) + u'|' + f.at(5);
        // Adds the youth office's share and the amount to pay, the same two columns that
        // shownSum() adds on page 3. An empty field gives 0.
        rows += f.at(3).toDouble() + f.at(4).toDouble();
        // For this one payer the positions are compared word for word, which also shows the
        // placeholders filled in: "Essen [AM] [Y]: [M] x [P]" becomes "Essen März 2025: 20 x
        // 3,50", and 20 times 3,50 is the 70 in the amount column.
        if (f.at(1) == u"Łukasik Ayşe")
            ayse << f.at(0) + u'|' + f.at(2) + u'|' + f.at(4) + u'|' + f.at(5);
    }
    listed.removeDuplicates();
    listed.sort();
    EXPECT_EQ(listed, pageThree);
    EXPECT_EQ(ayse, (QStringList{QStringLiteral("Kind03 Anna|Grundbeitrag|130|bar"),
                                 QStringLiteral("Kind03 Anna|Essen März 2025: 20 x 3,50|70|bar")}));
    EXPECT_NEAR(rows, sum, 0.001);

    // Month, year and amounts are numbers of the sheet, not texts that look like them.
    const QString fods = converted(xlsx, QStringLiteral("fods"));
    // In LibreOffice's flat XML a number carries its value in an attribute of the cell, while a
    // text cell has none. The pattern therefore finds true numbers and passes over a text such as
    // "130,00".
    static const QRegularExpression cell(QStringLiteral(
        "office:value-type=\"(?:float|currency|percentage)\"[^>]*office:value=\"([-0-9.]+)\""));
    QStringList month;
    double typed = 0;
    bool body = false;
    // Splitting at the start tag of a row gives about one piece per row, enough to collect the
    // numbers of a row together without parsing the XML.
    for (const QString &row : fods.split(QStringLiteral("<table:table-row"))) {
        QStringList numbers;
        for (auto it = cell.globalMatch(row); it.hasNext();)
            numbers << it.next().captured(1);
        if (row.contains(QStringLiteral("Beitragsmonat:")))
            month = numbers;
        else if (body)
            for (const QString &n : numbers)
                typed += n.toDouble();
        // Set after the row has been handled, so the row of column heads is itself left out and
        // the sum starts with the first data row.
        body = body || row.contains(QStringLiteral("Zahlart"));
    }
    EXPECT_EQ(month, (QStringList{QStringLiteral("3"), QStringLiteral("2025")}));
    // An amount written as text would be missing from this sum though it appears in the csv, so
    // the two sums together show that the amounts are there and are numbers.
    EXPECT_NEAR(typed, sum, 0.001);
}

// The name the dialog offers puts the list into the documents folder under the day's name,
// once: no second file under the form's name beside it.
TEST_F(CollectionAssistantFeeLists, TheDueListGoesFromPageThreeIntoASpreadsheetWithItsAmountsAsNumbers)
{
    // A position text that the voucher fills in with its quantity, price, month and year.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.bpos SET text = 'Essen [AM] [Y]: [M] x [P]' WHERE bpnr = 10006")));
    toDueList();
    // The dialog shows the placeholder "jjjjmmtt"; the written file bears the day in its place,
    // 20250320.
    EXPECT_EQ(dueListIntoSpreadsheet(QString()), QStringLiteral("beitragsliste_jjjjmmtt.xlsx"));
    const QString xlsx = folders.filePath(QStringLiteral("w/beitragsliste_20250320.xlsx"));
    ASSERT_EQ(shown, QStringList{xlsx}) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(QDir(folders.filePath(QStringLiteral("w"))).entryList(QDir::Files),
              QStringList{QStringLiteral("beitragsliste_20250320.xlsx")});
    expectPageThreesList(xlsx);
}

// A folder typed into the dialog is where the list goes, once, under the day's name; the
// documents folder stays empty.
TEST_F(CollectionAssistantFeeLists, TheDueListGoesIntoTheFolderTypedIntoItsDialog)
{
    const QString chosen = folders.filePath(QStringLiteral("Listen März"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The same template text as in the test before, because expectPageThreesList() expects the
    // filled-in position of that payer.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.bpos SET text = 'Essen [AM] [Y]: [M] x [P]' WHERE bpnr = 10006")));
    toDueList();
    // The typed name still holds the placeholder, so this covers the day being filled in for a
    // full path too, here one with a space and an umlaut. The offered name is of no interest and
    // is dropped.
    dueListIntoSpreadsheet(QDir(chosen).filePath(QStringLiteral("beitragsliste_jjjjmmtt.xlsx")));
    const QString xlsx = QDir(chosen).filePath(QStringLiteral("beitragsliste_20250320.xlsx"));
    ASSERT_EQ(shown, QStringList{xlsx}) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(QDir(chosen).entryList(QDir::Files),
              QStringList{QStringLiteral("beitragsliste_20250320.xlsx")});
    EXPECT_EQ(QDir(folders.filePath(QStringLiteral("w"))).entryList(QDir::Files), QStringList());
    expectPageThreesList(xlsx);
}

// The PDF road from page 3: the notice chosen in the report choice prints through its print
// dialog, a page per payer and child; a choice left with "Abbrechen" prints nothing.
TEST_F(CollectionAssistantFeeLists, TheNoticeChosenFromPageThreePrintsThroughItsPrintDialog)
{
    toDueList();
    // An empty name makes the handler press "Abbrechen".
    choose(QString());
    QTest::mouseClick(form->cmdDrucken, Qt::LeftButton);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(previewed.isEmpty());
    // Nothing printed would also be true if the dialog had never opened; the names gathered by the
    // handler rule that out.
    ASSERT_FALSE(offered.isEmpty()) << "the report choice did not open";

    choose(QStringLiteral("Beitragsbescheid"));
    whenModalTitled(QStringLiteral("Drucken"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("cmdPrint")); });
    QTest::mouseClick(form->cmdDrucken, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("bescheide.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    // pdftotext ends each page with a form feed, so the split gives one text per page and a
    // payer's notices can be counted.
    const QStringList pages = poppler(QStringLiteral("pdftotext"), pdf).split(u'\f', Qt::SkipEmptyParts);
    QStringList ayse;
    for (const QString &page : pages)
        if (page.contains(QStringLiteral("Beitragszahler: Łukasik Ayşe")))
            ayse << page;
    ASSERT_EQ(ayse.size(), 1) << pages.join(QStringLiteral("\n----\n")).toStdString();
    // The two positions and their total, 130 + 70 = 200, must stand on the one page that belongs
    // to this child and payer.
    for (const char *want : {"Kind: Kind03 Anna", "130,00 €", "70,00 €", "200,00 €"})
        EXPECT_TRUE(ayse.first().contains(QString::fromUtf8(want))) << want << "\n"
                                                                    << ayse.first().toStdString();
}

// The due date given on page 1 is the one the debits carry: page 4 proposes it (a holiday
// of the payment system moves it to the next day the debits are settled), and a date typed
// before it or on such a holiday is taken with a word.
TEST_F(CollectionAssistant, TheDueDateOfPageOneHoldsOnPageFourAndAnEarlierOrHolidayDateIsNamed)
{
    // 29 March 2025 is a Saturday, so the proposal moves to Monday the 31st; the 25th is a Tuesday
    // and stays. The second case comes last because the messages below compare with its date.
    const struct
    {
        const char *due;
        QDate proposed;
    } cases[] = {{"29.03.2025", QDate(2025, 3, 31)}, {"25.03.2025", QDate(2025, 3, 25)}};
    open();
    kind("D");
    for (const auto &c : cases) {
        // From the second case on the assistant stands on page 4 and is taken back to page 1. That
        // the new date then arrives on page 4 shows that the proposal is made afresh and not kept
        // from the first pass.
        while (form->page() > 1)
            QTest::mouseClick(form->cmdZurueck, Qt::LeftButton);
        typeInto(form, QStringLiteral("txtFaellig"), QString::fromLatin1(c.due));
        for (int page = 1; page < 4; ++page)
            next();
        ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
        EXPECT_EQ(form->txtLSFaellig->value().toDate(), c.proposed) << c.due;
    }
    // 24 March lies one day before the due date typed on page 1; 18 April 2025 is Good Friday, a
    // closing day of the European payment system. Both messages inform and do not refuse.
    prompter
        .expectMessage(QStringLiteral("Der 24.03.2025 liegt vor dem angekündigten Fälligkeitstag 25.03.2025"))
        .expectMessage(QStringLiteral("Am 18.04.2025 werden keine Lastschriften ausgeführt"));
    typeInto(form, QStringLiteral("txtLSFaellig"), QStringLiteral("24.03.2025"));
    typeInto(form, QStringLiteral("txtLSFaellig"), QStringLiteral("18.04.2025"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(form->txtLSFaellig->value().toDate(), QDate(2025, 4, 18)) << "taken as typed";
}

TEST_F(CollectionAssistant, InternalBillingNeedsItsRightAndEndsOnTheResultPage)
{
    // Refuses a single right, the letter "3" of the module "beitr", and grants all others. The
    // refusal met on page 3 can thus come from no other right.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"beitr" && letter == u'3');
    };
    // The run bills the fee types of the kind of collection chosen.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    open();
    kind("I");
    next();
    ASSERT_EQ(form->page(), 2);
    ASSERT_TRUE(form->cmdWeiter->isEnabled()) << form->htmProtokoll->toPlainText().toStdString();
    next();
    ASSERT_EQ(form->page(), 3);
    prompter.expectMessage(
        QStringLiteral("Sie haben keine Berechtigung zur internen Abrechnung der Beitragsdaten!"));
    next();
    // The refusal must come before anything is written: the page stays and there is no new run.
    EXPECT_EQ(form->page(), 3);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{QStringLiteral("0")});

    // Without a resolver the same click goes through. The assistant was not opened again, so the
    // refused attempt left it in a state from which it can go on.
    uiHooks().rightsResolver = nullptr;
    next();
    // From page 3 directly to page 5: internal billing has no page for direct debits, and
    // accordingly the payment table stays empty.
    ASSERT_EQ(form->page(), 5);
    EXPECT_EQ(form->lblErgebnis->text(), QStringLiteral("Beiträge wurden intern abgerechnet!"));
    EXPECT_EQ(stored("SELECT abrart FROM blauf WHERE blnr > 1"), QStringList{QStringLiteral("I")});
    EXPECT_EQ(stored("SELECT count(*) FROM szahlung"), QStringList{QStringLiteral("0")});
}

// A month before any agreement finds nothing and says why, in its message and on the
// protocol's page that Weiter leads to, where nothing else goes on; the same assistant,
// given the month with agreements after going back, determines it afresh: where the
// agreements name no payer to debit it names their children, and once they do it goes on
// to the list.
TEST_F(CollectionAssistant, AMonthChangedAfterAMonthWithoutAgreementsIsDeterminedAfresh)
{
    // Keeps the payer of each agreement aside before all are set to 0, so that the last part of
    // the test can put them back. A temporary table belongs to its connection; both statements run
    // on the same one.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE payers AS SELECT bgnr, bznr FROM bbeleg")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bbeleg SET bznr = 0")));
    open();
    kind("D");
    const struct
    {
        // The two cases run in one assistant, one after the other. The first finds no agreement in
        // the month, the second finds agreements without a payer, and the reason given must change
        // accordingly.
        const char *day, *reason;
    } cases[] = {
        {"01.08.2024", "Kein Kind hat im Abrechnungsmonat eine Beitragsvereinbarung"},
        {"20.03.2025",
         "In der Beitragsvereinbarung folgender Kinder ist kein Beitragszahler angegeben:\nKind01 Anna"},
    };
    for (const auto &c : cases) {
        typeInto(form->txtAbrechnungstag, QString::fromLatin1(c.day));
        prompter.expectMessage(QStringLiteral("Es konnten keine Beiträge ermittelt werden!"));
        next();
        ASSERT_TRUE(prompter.satisfied()) << c.day << prompter.unexpected().join(u';').toStdString();
        // Takes the text shown last. With no text at all value() gives an empty string for the
        // index -1, so the check fails instead of reading past the list.
        const QString shown = prompter.texts().value(prompter.texts().size() - 1);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << c.day << ": " << shown.toStdString();
        EXPECT_EQ(form->page(), 2);
        // The page changes even though nothing was found, because the protocol on it explains why;
        // the disabled button is what stops the way to an empty list.
        EXPECT_FALSE(form->cmdWeiter->isEnabled());
        const QString page = form->htmProtokoll->toPlainText();
        // The page is compared line by line, since the message parts the reason with line breaks
        // while the text taken from the HTML page may break elsewhere.
        for (const QString &line : QString::fromUtf8(c.reason).split(u'\n'))
            EXPECT_TRUE(page.contains(line)) << c.day << ": " << page.toStdString();
        QTest::mouseClick(form->cmdZurueck, Qt::LeftButton);
        ASSERT_EQ(form->page(), 1);
    }
    ASSERT_TRUE(db().exec(QStringLiteral(
        "UPDATE bbeleg SET bznr = (SELECT p.bznr FROM temp.payers p WHERE p.bgnr = bbeleg.bgnr)")));
    typeInto(form->txtAbrechnungstag, QStringLiteral("20.03.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(form->cmdWeiter->isEnabled()) << prompter.messages().join(u';').toStdString();
    // Exactly one lock: the one for March. The month tried first, August 2024, left none behind
    // when the assistant went back to page 1.
    EXPECT_EQ(locks(), QStringList{QStringLiteral("BA202503|7")});
    next();
    ASSERT_EQ(form->page(), 3);
    EXPECT_GT(form->grdListe->rowCount(), 30);
}

TEST_F(CollectionAssistant, WithoutDirectDebitPayersTheMonthIsBilledOnlyWhenTheUserSaysSo)
{
    // Turns the payers by direct debit into payers of another kind. The assistant still reaches
    // page 4, and it is the run started there that finds nobody to debit and asks.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bbeleg SET bzzahlart = 'Ü' WHERE bzzahlart = 'L'")));
    open();
    kind("D");
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    prompter.expectQuestion(QStringLiteral("Sollen die Beitragsdaten trotzdem abgerechnet werden?"), true);
    next();
    ASSERT_EQ(form->page(), 5);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(form->lblErgebnis->text(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    // DISTINCT reduces the run's positions to their different states, so the single row "A" says
    // that all of them were billed alike, although no payment row was made.
    EXPECT_EQ(
        stored("SELECT DISTINCT p.pstatus FROM bpos p JOIN blauf l ON l.blnr = p.abrlaufnr WHERE l.blnr > 1"),
        QStringList{QStringLiteral("A")});
    EXPECT_EQ(stored("SELECT count(*) FROM szahlung"), QStringList{QStringLiteral("0")});
}

// Through the real billing variant dialog: a supplement first, then the month billed
// again, which undoes that run and bills the same vouchers and sums; a run whose debits
// went into a SEPA file is not undone.
TEST_F(CollectionAssistant, AMonthBilledAgainUndoesTheEarlierRunAndBillsTheSameSums)
{
    // Registers the real dialog for the choice of the billing variant; the fixture's SetUp() had
    // arranged a ready answer for the other tests.
    registerBillingVariant(formFactory());
    setBoChangeLogOn(true);
    // With the change log on, runs and their undoing are written to sys.chlog, which the test
    // reads further down, so the tables behind it must exist.
    for (const char *t : {"chlog", "reg", "sysids"}) {
        if (!tablePresent(QString::fromLatin1(t))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("sys")))
                << t;
        }
    }
    // Arms the dialog's handler, then chooses the kind and presses "Weiter" on page 1, which is
    // what opens the dialog. The text and the picture are taken only where the caller passes a
    // place for the text.
    const auto pass = [this](const char *button, QString *info = nullptr) {
        whenModal([button, info](QWidget *w) {
            if (info) {
                *info = control<QLabel>(w, QStringLiteral("lblInfo"))->text();
                EXPECT_TRUE(renderPng(w, QStringLiteral("billingvariant")));
            }
            clickButton(w, QString::fromLatin1(button));
        });
        kind("D");
        next();
    };
    // The run's number is left out of the three statements on purpose: the repeated run is a new
    // row, and its figures must be comparable with those of the run it replaces.
    const char *runSql = "SELECT anzahl, gesbzbetr, gesjabetr, abrart FROM blauf WHERE blnr > 1";
    const char *debitSql = "SELECT zahlart, count(*), sum(betrag) FROM szahlung GROUP BY zahlart ORDER BY 1";
    const char *voucherSql = "SELECT p.parentnr, p.bartnr, p.betragbz, p.pstatus FROM bpos p JOIN blauf l ON "
                             "l.blnr = p.abrlaufnr WHERE l.blnr > 1 ORDER BY 1, 2, 3";
    open();
    QString info;
    // "cmdRest" bills the supplement beside the earlier run. The date in the dialog's text, 5
    // March, is that of the run in the seeded data.
    pass("cmdRest", &info);
    EXPECT_EQ(info,
              QStringLiteral("Am 05.03.2025 wurde bereits ein Abrechnungslauf für den gewählten Zeitraum "
                             "durchgeführt!"));
    // Three clicks, from page 2 over 3 and 4 to page 5, where the run is written.
    for (int page = 2; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    const QStringList run = stored(runSql), debits = stored(debitSql), vouchers = stored(voucherSql);
    ASSERT_EQ(run.size(), 1);
    const QString first = stored("SELECT blnr FROM blauf WHERE blnr > 1").value(0);

    // Chooses on the result page to go on with another billing, so that "Weiter" leads back to
    // page 1 of the same assistant instead of ending it.
    form->optWeiter->setValue(Value(qint64(1)));
    next();
    ASSERT_EQ(form->page(), 1);
    pass("cmdReset", &info);
    EXPECT_EQ(info,
              QStringLiteral("Am 20.03.2025 wurde bereits ein Abrechnungslauf für den gewählten Zeitraum "
                             "durchgeführt!"))
        << "the newest run";
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    // The earlier run is undone with the new one: until then the month keeps it.
    EXPECT_EQ(stored(runSql), run);
    EXPECT_EQ(stored(debitSql), debits);
    EXPECT_EQ(stored(voucherSql), vouchers);
    for (int page = 2; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    // Equal figures show both halves of the work: had the earlier run stayed, two rows would be
    // found, and had its vouchers not been released, the new run would have had nothing to bill.
    EXPECT_EQ(stored(runSql), run);
    EXPECT_EQ(stored(debitSql), debits);
    EXPECT_EQ(stored(voucherSql).size(), vouchers.size());
    // The order of the entries is part of the check: the supplement, then the undoing, then the
    // repetition. The undoing is logged before the run that replaces it.
    EXPECT_EQ(stored("SELECT value FROM sys.chlog WHERE type = 'BEITRABR' ORDER BY idnr"),
              (QStringList{"<msg><title>Nachberechnung Kindergarten zum Stichtag 20.03.2025</title><text>9 "
                           "Lastschriften und eine Gutschrift wurden angelegt!</text></msg>",
                           "Beitragsabrechnung 'Kindergarten' für März 2025 zurückgesetzt",
                           "<msg><title>Wiederholung der Beitragsabrechnung Kindergarten zum Stichtag "
                           "20.03.2025</title><text>9 Lastschriften und eine Gutschrift wurden "
                           "angelegt!</text></msg>"}))
        << first.toStdString();

    // Once its debits are in a SEPA file, the run stays.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = 4")));
    form->optWeiter->setValue(Value(qint64(1)));
    next();
    prompter.expectMessage(QStringLiteral("bereits in eine SEPA-Datei übernommen"));
    pass("cmdReset");
    // The refusal is given on page 1, before a new run is prepared, and the billed run is
    // unchanged.
    EXPECT_EQ(form->page(), 1);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(stored(runSql), run);
}

// Open debits of the month's run id that no billed run holds are deleted before the run
// when the user says so. A deletion the database refuses (another workstation's lock; a
// trigger here) stops the run with its message: no run, no new debit, the month's lock
// free, and the open one still there. The assistant started again, once it can be deleted,
// bills the month in full.
TEST_F(CollectionAssistant, OpenDebitsThatCannotBeDeletedStopTheRunUntilTheNextTry)
{
    // An open debit of 1,00 € (10000 in the stored unit) under the month's run id. Its blnr 999
    // belongs to no billed run, which makes it a leftover that the assistant offers to delete.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO szahlung (sznr, laufid, blnr, status, betrag, zahlart, "
                                         "banknr) VALUES (900, ?, 999, 0, 10000, 'L', 1)"),
                          {Value(beitragslaufid(1, QDate(2025, 3, 20)))}));
    // Makes the database refuse the deletion of a payment row with an error, which stands in for a
    // row held elsewhere. It is dropped later to let the second try succeed.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER nodel BEFORE DELETE ON szahlung BEGIN "
                                         "SELECT RAISE(ABORT, 'gesperrt'); END")));
    const QString question =
        QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht");
    const auto toPageFour = [this] {
        open();
        kind("D");
        for (int page = 1; page < 4; ++page)
            next();
    };
    toPageFour();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    // Prompts are expected in this order: the user agrees to the deletion, then learns that it
    // failed.
    prompter.expectQuestion(question, true)
        .expectMessage(QStringLiteral("Die offenen Lastschriften konnten nicht gelöscht werden."));
    next();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(form->lblErgebnis->text(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    // The failure must leave nothing half done. The lock is free again so that the next try is not
    // held up by this one, and neither run nor billed positions exist.
    EXPECT_TRUE(locks().isEmpty());
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{"0"});
    EXPECT_EQ(stored("SELECT count(*) FROM bpos WHERE abrlaufnr > 1"), QStringList{"0"});
    EXPECT_EQ(stored("SELECT sznr, blnr FROM szahlung"), QStringList{"900|999"});

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER nodel")));
    // open() makes a new form, so the old one is deleted and the pointer cleared first. This is
    // the user closing the assistant and starting it again.
    delete form;
    form = nullptr;
    toPageFour();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    prompter.expectQuestion(question, true);
    next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{"1"});
    // The same figures as a month billed without a leftover. Had the old debit survived, the first
    // row would read L|10|17335000.
    EXPECT_EQ(stored("SELECT zahlart, count(*), sum(betrag) FROM szahlung GROUP BY zahlart ORDER BY 1"),
              (QStringList{QStringLiteral("L|9|17325000"), QStringLiteral("U|1|500000")}));
}

// A month billed twice: a second run for a child who came late, answering "Ja" to deleting
// the open debits before it. Those belong to the first run, which stays billed, and are
// kept; undoing the second run takes only its own debit, and the SEPA run collects the
// first run's debits in full.
TEST_F(CollectionAssistant, UndoingTheSecondRunOfAMonthKeepsTheFirstRunsDebits)
{
    open();
    kind("D");
    for (int page = 1; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    const QStringList first = stored("SELECT blnr FROM blauf WHERE blnr > 1");
    ASSERT_EQ(first.size(), 1);
    // Number, run and amount of all payment rows are kept as the picture of the first run; it is
    // compared again after the second run and after its undoing.
    const QStringList debits = stored("SELECT sznr, blnr, betrag FROM szahlung ORDER BY sznr");
    ASSERT_EQ(debits.size(), 10);

    // Child 41 joins in March, paying by direct debit.
    const qint64 k = 41;
    // Everything a child needs to be debited, tied together by numbers: child 41, its agreement
    // 1041, the payer 141, the mandate 241 and one position of 130,00 €. The inserts are joined by
    // &&, so the first failure stops the rest and fixture.error tells which it was.
    ASSERT_TRUE(
        fixture.insert("kind", {{QStringLiteral("kindnr"), Value(k)},
                                {QStringLiteral("kindid"), Value(qint64(1041))},
                                {QStringLiteral("name"), Value(QStringLiteral("Spät"))},
                                {QStringLiteral("vorname"), Value(QStringLiteral("Lea"))},
                                {QStringLiteral("fname"), Value(QStringLiteral("Spät Lea"))},
                                {QStringLiteral("gebdatum"), Value(QDate(2020, 5, 1))},
                                {QStringLiteral("aufndat"), Value(QDate(2025, 3, 1))},
                                {QStringLiteral("status"), Value(QStringLiteral("+"))}}) &&
        fixture.insert("belegung",
                       {{QStringLiteral("idnr"), Value(k)},
                        {QStringLiteral("kindnr"), Value(k)},
                        {QStringLiteral("art"), Value(QStringLiteral("0"))},
                        {QStringLiteral("belvon"), Value(QDate(2025, 3, 1))},
                        {QStringLiteral("zeiten"), Value(BillingFixture::week("07:00", "12:00"))}}) &&
        fixture.insert("adressen", {{QStringLiteral("adrnr"), Value(qint64(141))},
                                    {QStringLiteral("name"), Value(QStringLiteral("Spät"))},
                                    {QStringLiteral("vorname"), Value(QStringLiteral("Max"))},
                                    {QStringLiteral("fname"), Value(QStringLiteral("Spät Max"))},
                                    {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                                    {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))}}) &&
        fixture.insert("smandat", {{QStringLiteral("smnr"), Value(qint64(241))},
                                   {QStringLiteral("kindnr"), Value(k)},
                                   {QStringLiteral("adrnr"), Value(qint64(141))},
                                   {QStringLiteral("gueltigab"), Value(QDate(2025, 3, 1))},
                                   {QStringLiteral("gueltig"), Value(true)},
                                   {QStringLiteral("referenz"), Value(QStringLiteral("M-2025-00041"))},
                                   {QStringLiteral("art"), Value(QStringLiteral("W"))}}) &&
        fixture.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(1041))},
                                  {QStringLiteral("kindnr"), Value(k)},
                                  {QStringLiteral("bsmanr"), Value(qint64(1))},
                                  {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                  {QStringLiteral("gueltigvon"), Value(QDate(2025, 3, 1))},
                                  {QStringLiteral("bznr"), Value(qint64(141))},
                                  {QStringLiteral("bzzahlart"), Value(QStringLiteral("L"))},
                                  {QStringLiteral("bzsmnr"), Value(qint64(241))},
                                  {QStringLiteral("bzfadnr"), Value(qint64(5041))}}) &&
        fixture.position(10500, 1041, 0, "V", 1, BillingFixture::kBase, Money::fromWhole(1),
                         BillingFixture::eur("130.00")))
        << fixture.error.toStdString();

    delete form;
    form = nullptr;
    open();
    kind("D");
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    prompter.expectQuestion(
        QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht "
                       "werden?"),
        true);
    next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The newest run comes first, so the element 0 used for the undoing below is the second run,
    // not the one that must stay.
    const QStringList second = stored("SELECT blnr, ausfdatum FROM blauf WHERE blnr > 1 ORDER BY blnr DESC");
    ASSERT_EQ(second.size(), 2);
    // The smallest number above the seeded run is the first run. Its debits are the same rows with
    // the same numbers, not equal ones written anew, although the user agreed to deleting open
    // debits.
    EXPECT_EQ(
        stored("SELECT sznr, blnr, betrag FROM szahlung WHERE blnr = (SELECT min(blnr) FROM blauf WHERE "
               "blnr > 1) ORDER BY sznr"),
        debits);
    // The second run holds the late child's debit alone: mandate 241 with 130 euros. The other
    // children's positions were billed before and are not collected twice.
    EXPECT_EQ(stored("SELECT smnr, betrag FROM szahlung WHERE blnr = (SELECT max(blnr) FROM blauf)"),
              QStringList{"241|130.0000"});

    // The run's number is cut out of the row "number|date". An empty string means that the undoing
    // succeeded; otherwise the text tells why not.
    EXPECT_EQ(undobeitragslauf(second.value(0).section(u'|', 0, 0).toLongLong(), 1, QDate(2025, 3, 20),
                               QStringLiteral("Kindergarten")),
              QString());
    EXPECT_EQ(stored("SELECT blnr FROM blauf WHERE blnr > 1"), first);
    EXPECT_EQ(stored("SELECT sznr, blnr, betrag FROM szahlung ORDER BY sznr"), debits);

    const QString out = dir.path() + QStringLiteral("/sepa");
    QDir().mkpath(out);
    xsepa s;
    s.cpainversion = QStringLiteral("3.7");
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
    s.czahlart = QStringLiteral("L");
    s.dfaellig = QDate(2025, 3, 20);
    s.csepapath = out;
    // The due payments are gathered first, for the bank, kind and day set above; dosepa() then
    // works on what was found.
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    // Nine debits of together 1.732,50 €, as the first run made them. The credit is of another
    // kind than "L" and does not go into this collection.
    EXPECT_EQ(s.nsepaanzahl, 9);
    EXPECT_EQ(s.nsepabetrag, Money::fromUnits(17325000));
}

TEST_F(CollectionAssistant, PrintModeListsTheFeeReportsAndStaysWithoutAChoice)
{
    open();
    // Mode 2 is printing without billing. The kind of collection turns to "-", and the sequence is
    // then 01020607, so the second "Weiter" leads from page 2 to page 6.
    form->optModus->setValue(Value(qint64(2)));
    QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
    EXPECT_EQ(form->cboAbrArt->value().toString(), QStringLiteral("-"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    next();
    ASSERT_EQ(form->page(), 6);
    EXPECT_EQ(form->lstAuswertung->cbereich, QStringLiteral("KB"));
    shot(QStringLiteral("6"));
    // Without a selected report the assistant stays on page 6 and says so; page 7 is not reached.
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Bericht aus!"));
    next();
    EXPECT_EQ(form->page(), 6);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(CollectionAssistant, ThePrintModesCheckNamesEntitledChildrenBilledWithoutTheSubsidy)
{
    // The client has no fee type of the subsidy's kind; the children born in 2020 are
    // entitled since September 2023.
    ASSERT_EQ(stored("SELECT count(*) FROM beitrart WHERE barttyp = 'BZ'"), QStringList{"0"});
    open();
    form->optModus->setValue(Value(qint64(2)));
    QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    // The protocol is read from the file behind page 2 and not from the page, so the text can be
    // searched as written.
    QFile f(form->clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << form->clogfile.toStdString();
    const QString protocol = QString::fromUtf8(f.readAll());
    // One heading for all children concerned, with their lines under it; a heading per child would
    // fail here.
    EXPECT_EQ(protocol.count(QStringLiteral("Hinweise zum Beitragszuschuss")), 1) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        " ist seit 01.09.2023 berechtigt für den Elternbeitragszuschuss, in der Abrechnung ist aber keine "
        "Zuschussposition enthalten!")))
        << protocol.toStdString();
}

// An entitled child billed without the subsidy would pay it on top: before anything is
// written the run names the children and asks; "abbrechen" leaves the month unbilled.
TEST_F(CollectionAssistant, EntitledChildrenWithoutTheSubsidyAreNamedBeforeTheMonthIsBilled)
{
    // The client's fee types came before the subsidy's: opening it adds the fee type,
    // without a rate and in no agreement.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrsma SET standard = 1 WHERE bsmanr = 1")));
    // The fee type is added by this call, so the row marked as standard above must be there first.
    // The count that follows makes sure that the question below is due to a missing position, not
    // to a missing fee type.
    ASSERT_TRUE(createBeitragsvorgaben());
    ASSERT_EQ(stored("SELECT count(*) FROM beitrart WHERE barttyp = 'BZ'"), QStringList{QStringLiteral("1")});
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    open();
    kind("I");
    next();
    ASSERT_EQ(form->page(), 2);
    next();
    ASSERT_EQ(form->page(), 3);
    // An empty answer is what the dialog gives for "abbrechen"; "1" below stands for the first
    // button.
    prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QString());
    next();
    EXPECT_EQ(form->page(), 3);
    ASSERT_TRUE(prompter.pending().isEmpty());
    const auto &asked = prompter.prompts().last();
    // The line breaks on both sides make sure that the child stands on a line of its own, with its
    // full name.
    EXPECT_TRUE(asked.text.contains(QStringLiteral("\nKind01 Anna\n"))) << asked.text.toStdString();
    ASSERT_EQ(asked.buttons.size(), 2);
    EXPECT_EQ(asked.buttons.at(0).caption, QStringLiteral("ohne Zuschuss abrechnen"));
    EXPECT_EQ(asked.buttons.at(1).caption, QStringLiteral("abbrechen"));
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{QStringLiteral("0")});

    // The same page and the same assistant: the question comes again at the next "Weiter", because
    // the refusal was not remembered, and this time the month is billed.
    prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QStringLiteral("1"));
    next();
    ASSERT_EQ(form->page(), 5);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(stored("SELECT abrart FROM blauf WHERE blnr > 1"), QStringList{QStringLiteral("I")});
}

// The same question as the program shows it: its own choice dialog, both captions whole,
// the month billed by a click on "ohne Zuschuss abrechnen".
TEST_F(CollectionAssistant, TheSubsidyQuestionShowsItsButtonsWholeAndBillsByItsClick)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrsma SET standard = 1 WHERE bsmanr = 1")));
    ASSERT_TRUE(createBeitragsvorgaben());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    // Shows the program's own dialog instead of recording the question, so its buttons can be
    // judged as drawn. It is declared before the object that puts it in use, so it is destroyed
    // after it.
    ChoiceDialogPrompter dialogs;
    dialogs.allowMessages(true);
    ScopedPrompter scoped(&dialogs);
    open();
    kind("I");
    next();
    next();
    ASSERT_EQ(form->page(), 3);
    dialogs.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QStringLiteral("1"));
    next();
    EXPECT_EQ(dialogs.dialogsShown(), 1);
    // Collects what was wrong with the dialogs as shown, such as a caption that does not fit its
    // button; the test passes with none.
    EXPECT_TRUE(dialogs.dialogFaults().isEmpty()) << dialogs.dialogFaults().join(u'\n').toStdString();
    EXPECT_EQ(form->page(), 5);
    EXPECT_EQ(stored("SELECT abrart FROM blauf WHERE blnr > 1"), QStringList{QStringLiteral("I")});
}

// A client that takes the subsidy off through a fee type of its own is left alone by the
// upgrade: each entitled child's fee is billed with one subsidy, and nothing is asked.
TEST_F(CollectionAssistant, AClientsOwnSubsidyFeeTypeIsDeductedOnce)
{
    // Fee type 90 of the kind "BZ" with a rate of -100,00 € from 1 September 2024. Its kind marks
    // it as the subsidy, not its name.
    ASSERT_TRUE(
        fixture.insert("beitrart", {{QStringLiteral("bartnr"), Value(qint64(90))},
                                    {QStringLiteral("bez"), Value(QStringLiteral("Zuschuss Gemeinde"))},
                                    {QStringLiteral("barttyp"), Value(QStringLiteral("BZ"))},
                                    {QStringLiteral("bbereich"), Value(QStringLiteral("B"))}}) &&
        fixture.insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(90))},
                                    {QStringLiteral("bartnr"), Value(qint64(90))},
                                    {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                    {QStringLiteral("betrag"), Value(BillingFixture::eur("-100.00"))}}))
        << fixture.error.toStdString();
    // Puts the subsidy into each of the 40 agreements, 1001 to 1040, as position 40001 to 40040.
    // The two vouchers that already exist for March do not take it over by themselves and get
    // theirs below, with the number of the agreement's position.
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(fixture.position(40000 + i, 1000 + i, 0, "V", 4, 90, Money::fromWhole(1),
                                     BillingFixture::eur("-100.00")))
            << fixture.error.toStdString();
    // The vouchers made before for March carry it too.
    for (const int i : {9, 13})
        ASSERT_TRUE(fixture.position(41000 + i, 3000 + i, 40000 + i, "V", 4, 90, Money::fromWhole(1),
                                     BillingFixture::eur("-100.00")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrsma SET standard = 1 WHERE bsmanr = 1")));
    ASSERT_TRUE(createBeitragsvorgaben());
    // Still one: the upgrade found a fee type of this kind and added none beside it. A second one
    // would lead to two deductions.
    EXPECT_EQ(stored("SELECT count(*) FROM beitrart WHERE barttyp = 'BZ'"), QStringList{QStringLiteral("1")});
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    open();
    kind("I");
    next();
    ASSERT_EQ(form->page(), 2);
    next();
    ASSERT_EQ(form->page(), 3);
    // No choice is expected here, so a subsidy question would be an unexpected prompt and fail the
    // check after the run.
    next();
    ASSERT_EQ(form->page(), 5);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // One subsidy of 100 euros per billed voucher, none beside it.
    const QString run = QStringLiteral("(SELECT blnr FROM blauf WHERE blnr > 1)");
    // One row per voucher with the number of its subsidy positions and their sum; "1|-1000000" is
    // one position of -100,00 € in ten-thousandths.
    const QStringList perVoucher = queryRows(
        db(),
        QStringLiteral("SELECT count(*), sum(p.betragbz) FROM bpos p JOIN beitrart a ON a.bartnr = p.bartnr "
                       "WHERE a.barttyp = 'BZ' AND p.abrlaufnr = ") +
            run + QStringLiteral(" GROUP BY p.parentnr"));
    ASSERT_GT(perVoucher.size(), 30);
    // Compares the number of correct rows with the number of rows, so a single voucher with two
    // subsidies or another amount is enough to fail.
    EXPECT_EQ(perVoucher.count(QStringLiteral("1|-1000000")), perVoucher.size())
        << perVoucher.join(u' ').toStdString();
    // The rows above come from vouchers that have a subsidy and cannot show one without it. The
    // number of vouchers with fee type 301 must therefore be the same.
    EXPECT_EQ(
        stored("SELECT count(DISTINCT parentnr) FROM bpos WHERE abrlaufnr = (SELECT blnr FROM blauf WHERE "
               "blnr > 1) AND bartnr = 301"),
        QStringList{QString::number(perVoucher.size())});
}

// A fee type billed at 0,00 euros is named in the protocol of the determined fees: its
// amount was most often never entered.
TEST_F(CollectionAssistant, TheProtocolNamesEveryFeeTypeBilledAtZero)
{
    // Sets the rate of fee type 302, "Essensgeld", to zero before the assistant determines the
    // month.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bartbetr SET betrag = 0 WHERE bartnr = 302")));
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    QFile f(form->clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << form->clogfile.toStdString();
    const QString protocol = QString::fromUtf8(f.readAll());
    // The heading stands once, and under it a line per fee type with the number of children
    // concerned, not a line per child.
    EXPECT_EQ(protocol.count(QStringLiteral("Beitragsarten ohne Betrag")), 1) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("Die Beitragsart 'Essensgeld' wird mit 0,00 € abgerechnet (37 Kinder)")))
        << protocol.toStdString();
    // One child's booking category has no base-fee rate: that is named as well, once.
    EXPECT_EQ(
        protocol.count(QStringLiteral("Die Beitragsart 'Grundbeitrag' wird mit 0,00 € abgerechnet (1 Kind)")),
        1);
    EXPECT_TRUE(protocol.contains(QStringLiteral("'Beitrag variabel festlegbar'")));
}

TEST_F(CollectionAssistant, AChildWhoseMonthWasBilledBeforeIsNamedWithThatReason)
{
    // Child 11's March voucher was billed by the run of 5 March.
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    QFile f(form->clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << form->clogfile.toStdString();
    const QString protocol = QString::fromUtf8(f.readAll());
    // The protocol is HTML; with the "<br>" in front the name must stand at the start of a line,
    // so a mention inside another sentence does not count.
    EXPECT_TRUE(protocol.contains(QStringLiteral("<br>Kind11 Anna: der Monat ist bereits abgerechnet")))
        << protocol.toStdString();
}

TEST_F(CollectionAssistant, AChildTakenInAfterTheBillingDayIsNamedWithItsAdmission)
{
    // Billing day 20 March.
    const struct
    {
        // The cases lie around the billing day: admitted after it within March (named), after
        // March (not named), and before it (billed, so not named either). Child 21 shows that the
        // admission decides even when the agreement is older.
        int child;
        const char *admitted, *agreedFrom;
        const char *line; // in the protocol's list of children without fees, or none
    } cases[] = {
        {20, "2025-03-25", "2025-03-25", "Kind20 Anna: das Kind ist erst ab 25.03.2025 aufgenommen"},
        // The agreement was kept from an earlier admission date.
        {21, "2025-03-25", "2024-09-01", "Kind21 Anna: das Kind ist erst ab 25.03.2025 aufgenommen"},
        {22, "2025-04-01", "2025-04-01", nullptr}, // not in care in March
        {23, "2025-03-15", "2025-03-15", nullptr}, // billed
    };
    for (const auto &c : cases) {
        // The same pair of parameters serves both statements below, since the child's admission
        // and its care times start on the same day; the agreement has a date of its own.
        const Params p{Value(QString::fromLatin1(c.admitted)), Value(qint64(c.child))};
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET aufndat = ? WHERE kindnr = ?"), p));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE belegung SET belvon = ? WHERE kindnr = ?"), p));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE bbeleg SET gueltigvon = ? WHERE kindnr = ? AND btyp = 'V'"),
                      {Value(QString::fromLatin1(c.agreedFrom)), Value(qint64(c.child))}));
    }
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    QFile f(form->clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << form->clogfile.toStdString();
    const QString protocol = QString::fromUtf8(f.readAll());
    for (const auto &c : cases) {
        // Built without the reason, so for children who must not be listed any line about them
        // fails the test, whatever it says.
        const QString name = QStringLiteral("<br>Kind%1 Anna:").arg(c.child);
        if (c.line)
            EXPECT_TRUE(protocol.contains(QStringLiteral("<br>") + QString::fromUtf8(c.line)))
                << c.child << protocol.toStdString();
        else
            EXPECT_FALSE(protocol.contains(name)) << c.child;
    }
}

TEST_F(CollectionAssistant, VariableFeesEnteredOnTheProtocolPageGoIntoTheVouchersAndAreDeterminedAgain)
{
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2);
    QString child;
    // The handler is armed before the button that opens the modal dialog is pressed, and the
    // child's name is carried out by reference for the query at the end. All input goes through
    // keys, as a user enters it.
    whenModal([&child](QWidget *w) {
        auto *types = control<QComboBox>(w, QStringLiteral("cboBeitragsart"));
        EXPECT_EQ(types->currentText(), QString()) << "no fee type at first";
        // The empty entry counts as one, with the two variable fee types after it.
        EXPECT_EQ(types->count(), 3) << "Essensgeld by quantity, Erstattung by amount";
        types->setFocus();
        // Bounded by the number of entries, so a missing fee type ends the loop and does not hang
        // the test.
        for (int i = 0; i < types->count() && types->currentText() != u"Essensgeld"; ++i)
            press(types, Qt::Key_Down);
        auto *grid = control<QTableWidget>(w, QStringLiteral("grdBeitraege"));
        ASSERT_GT(grid->rowCount(), 0);
        child = grid->item(0, 1)->text();
        EXPECT_FALSE(grid->item(0, 4)->flags() & Qt::ItemIsEditable) << "a quantity, not an amount";
        grid->setFocus();
        grid->setCurrentCell(0, 3);
        press(grid, Qt::Key_F2);
        // F2 opens the cell's editor, which takes the focus. If the focus were still on the grid,
        // the keys below would go to the wrong place, hence the check.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        // Selects the old quantity so that "7" replaces it; typed without this it could be added
        // to the digits already there.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("7"));
        press(editor, Qt::Key_Return);
        // The total follows at once from the quantity: 7 times the single price of 3,50 is 24,50.
        EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("24,50"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("variablefees")));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    QTest::mouseClick(form->cmdVarBeitraege, Qt::LeftButton);
    ASSERT_FALSE(child.isEmpty());
    EXPECT_EQ(form->page(), 2);
    // Looks at the stored March voucher of that child, not at the grid: pressing "cmdUebernehmen"
    // must have written the quantity to the position of fee type 302.
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral(
                            "SELECT p.menge FROM bpos p JOIN bbeleg b ON b.bgnr = p.parentnr JOIN kind k ON "
                            "k.kindnr = b.kindnr WHERE b.btyp = 'B' AND b.bjahr = 2025 AND b.bmonat = 3 "
                            "AND p.bartnr = 302 AND trim(k.fname) = ?"),
                        {Value(child)}),
              QStringList{"7.0000"});
}

TEST_F(CollectionAssistant, TheVariableFeeImportKeepsTheSignAndReportsChildrenNotFound)
{
    // The import writes its protocol into the folder of the letter "t"; set to the test's
    // directory it can be read back below.
    ctx.setFolder(u't', dir.path() + u'/');
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2);
    // The dialog works on the calculation of the open assistant, so the assistant must have
    // determined the month and must outlive the dialog. As a local object it is gone before
    // TearDown() deletes the form.
    frmeditvarbeitraege f(*form->boCalcBeitr);
    ASSERT_TRUE(f.Init());
    f.show();
    f.cboBeitragsart->setCurrentIndex(f.cboBeitragsart->findText(QStringLiteral("Essensgeld")));
    ASSERT_GT(f.grdBeitraege->rowCount(), 1);
    const QString first = f.grdBeitraege->item(0, 1)->text(), second = f.grdBeitraege->item(1, 1)->text();
    const QString born = f.grdBeitraege->item(0, 6)->text(), born2 = f.grdBeitraege->item(1, 6)->text();
    // Writes the text as Latin-1, always to the same path and replacing the last file. The file is
    // closed when the function returns, so the import reads it complete.
    const auto file = [this](const QString &body) {
        const QString path = dir.path() + QStringLiteral("/beitraege.csv");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(body.toLatin1());
        return path;
    };
    // Makes a line of the import from a name as the grid shows it: "Kind01 Anna" becomes
    // "Kind01;Anna", followed by the birth date, month 3, year 2025 and the amount.
    const auto line = [](const QString &name, const QString &born, const char *amount) {
        return name.section(u' ', 0, 0) + u';' + name.section(u' ', 1) + u';' + born +
               QStringLiteral(";3;2025;") + QString::fromLatin1(amount) + QStringLiteral("\r\n");
    };

    // A header with another order is refused, and the grid stays.
    prompter.expectMessage(QStringLiteral("ist nicht im korrekten Format!"));
    // Name and first name are exchanged in this header. Accepting it would look up the children
    // under turned names, so the whole file is refused before a value changes.
    EXPECT_FALSE(
        f.importfile(file(QStringLiteral("Vorname;Nachname;Geburtsdatum;Monat;Jahr;Gesamtbetrag\r\n"))));
    EXPECT_EQ(f.grdBeitraege->item(0, 4)->text(), QStringLiteral("3,50"));

    const QString header = QStringLiteral("Nachname;Vorname;Geburtsdatum;Monat;Jahr;Gesamtbetrag\r\n");
    // The two amounts use the decimal comma and the decimal point; both must be understood, "4.25"
    // as 4,25 and not as 425. The third child is in no list and may not stop the others.
    ASSERT_TRUE(
        f.importfile(file(header + line(first, born, "-12,50") + line(second, born2, "4.25") +
                          line(QStringLiteral("Niemand Nina"), QStringLiteral("01.01.2020"), "9,00"))));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(f.grdBeitraege->item(0, 4)->text(), QStringLiteral("-12,50")) << "a refund stays a refund";
    EXPECT_EQ(f.grdBeitraege->item(1, 4)->text(), QStringLiteral("4,25"));
    // A fee by quantity: the import resets the quantities and sets the single amounts.
    EXPECT_EQ(f.grdBeitraege->item(2, 3)->text(), QStringLiteral("0,00"));
    // A child that the file does not name keeps the normal single amount but has quantity 0, so
    // nothing is charged to it from before the import.
    EXPECT_EQ(f.grdBeitraege->item(2, 4)->text(), QStringLiteral("3,50")) << "not in the file";
    QFile protocol(dir.path() + QStringLiteral("/beitragsimport.htm"));
    ASSERT_TRUE(protocol.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(protocol.readAll()); // UTF-8, as protocol pages are
    EXPECT_TRUE(
        html.contains(QStringLiteral("<b>Niemand Nina</b> 01.01.2020 mit Betrag + 9,00 € nicht gefunden.")))
        << html.toStdString();
    // Counts the two lines that found their child; the one not found is reported above and left
    // out.
    EXPECT_TRUE(html.contains(QStringLiteral("<p><b>2 Beiträge importiert</b></p>")));

    // Another month is imported only when the user says so.
    prompter.expectQuestion(QStringLiteral("Sollen die Daten trotzdem importiert werden?"), false);
    // The same child with month 4 in place of 3. The question is answered with no, so the import
    // returns false and the amounts of the earlier import stay.
    EXPECT_FALSE(f.importfile(file(
        header +
        QString(line(first, born, "1,00")).replace(QStringLiteral(";3;2025;"), QStringLiteral(";4;2025;")))));
    EXPECT_EQ(f.grdBeitraege->item(0, 4)->text(), QStringLiteral("-12,50"));
}

// Whether a fee type is kept by quantity or by amount decides which button works, which column it
// fills and what the button for zero is called.
TEST_F(CollectionAssistant, VariableFeesAreSetForAllRowsByTheModeOfTheFeeType)
{
    open();
    kind("D");
    next();
    ASSERT_EQ(form->page(), 2);
    frmeditvarbeitraege f(*form->boCalcBeitr);
    ASSERT_TRUE(f.Init());
    f.show();
    const struct
    {
        // A row with a text in "shown" is accepted and shown that way in all rows; one with a text
        // in "refused" is turned down and leaves the grid unchanged. "-12,5" shows that a refund
        // may be set for all.
        const char *type, *zero;
        bool amount, quantity;
        int column;
        const char *button, *input, *shown, *refused;
    } cases[] = {
        {"Essensgeld", "Mengen auf &0", false, true, 3, "cmdMenge", "3", "3,00", nullptr},
        {"Essensgeld", "Mengen auf &0", false, true, 3, "cmdMenge", "150", nullptr,
         "Ungültiger Wert für die Menge angegeben!"},
        {"Erstattung", "Beträge auf &0", true, false, 4, "cmdBetrag", "-12,5", "-12,50", nullptr},
        {"Erstattung", "Beträge auf &0", true, false, 4, "cmdBetrag", "100000", nullptr,
         "Ungültigen Betrag angegeben!"},
    };
    // The order of the cases matters. Each ends by setting all values to zero, so a refused input
    // that follows meets a column with the same value in every row and can be compared with the
    // one of row 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.input);
        f.cboBeitragsart->setCurrentIndex(f.cboBeitragsart->findText(QString::fromUtf8(c.type)));
        ASSERT_GT(f.grdBeitraege->rowCount(), 0);
        EXPECT_EQ(f.cmdNull->text(), QString::fromUtf8(c.zero));
        EXPECT_EQ(f.cmdBetrag->isEnabled(), c.amount);
        EXPECT_EQ(f.cmdMenge->isEnabled(), c.quantity);
        const QString before = f.grdBeitraege->item(0, c.column)->text();
        prompter.expectInput(QStringLiteral("für alle Einträge in der Liste gesetzt werden soll!"),
                             QString::fromLatin1(c.input));
        if (c.refused)
            prompter.expectMessage(QString::fromUtf8(c.refused));
        clickButton(&f, QString::fromLatin1(c.button));
        EXPECT_TRUE(prompter.pending().isEmpty());
        for (int i = 0; i < f.grdBeitraege->rowCount(); ++i)
            EXPECT_EQ(f.grdBeitraege->item(i, c.column)->text(),
                      c.shown ? QString::fromUtf8(c.shown) : before)
                << i;
        // Besides its own column the total in column 5 must follow to 0,00, since it is derived
        // from quantity and amount.
        prompter.expectQuestion(QStringLiteral("Wollen Sie wirklich alle Werte auf 0,00 setzen?"), true);
        clickButton(&f, QStringLiteral("cmdNull"));
        EXPECT_EQ(f.grdBeitraege->item(0, c.column)->text(), QStringLiteral("0,00"));
        EXPECT_EQ(f.grdBeitraege->item(0, 5)->text(), QStringLiteral("0,00"));
    }
}

TEST_F(CollectionAssistant, AMonthHeldByAnotherWorkstationKeepsPageOne)
{
    // The lock is taken under user 8 and the test then goes on as user 7, so the assistant finds a
    // month that somebody else holds.
    setBoUser(8);
    ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202503"), QString(), true));
    setBoUser(7);
    open();
    kind("D");
    prompter.expectChoice(QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen Person "
                                         "bearbeitet oder abgerechnet!"),
                          QStringLiteral("ok"));
    next();
    EXPECT_EQ(form->page(), 1);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.messages().join(u';').toStdString();
    // The lock still belongs to user 8: the refused attempt neither took it over nor freed it.
    EXPECT_EQ(locks(), QStringList{QStringLiteral("BA202503|8")});
}

// One rule for a month held elsewhere, as the assistant's first "Weiter" meets it: the
// message names the holder's workstation and the time; "Sperre manuell aufheben" is the
// administrator's alone, never for a program that still runs here, and for one on another
// workstation only after "Läuft das Programm auf … noch?" answered "Nein". A program that
// has ended here left a lock that is simply taken.
TEST_F(CollectionAssistant, AMonthHeldElsewhereNamesTheWorkstationAndOnlyTheAdministratorFreesIt)
{
    // The holder's mark has parts separated by "|", the first being the workstation's name. The
    // cases below put marks together from it for a program here and for one elsewhere.
    const QString here = lockHolderId();
    const QString host = here.section(u'|', 0, 0);
    enum Holder { Gone, OtherHostLive, SameHostLive };
    const struct
    {
        bool admin;
        Holder holder;
        bool offered;
        bool taken; // "Weiter" went on to page 2
    } cases[] = {
        {false, Gone, false, true},           {true, Gone, false, true},
        {false, OtherHostLive, false, false}, {true, OtherHostLive, true, true},
        {false, SameHostLive, false, false},  {true, SameHostLive, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.holder)) + (c.admin ? " admin" : " user"));
        // Each case starts from an empty lock table. The update of lproc further down has no
        // condition and relies on there being this one row.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.block")));
        setBoUser(8);
        ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202503"), QString(), true));
        // The lock was set by this very process, so its mark has to be replaced to play the other
        // cases: a process number here that is not running, or a program on another workstation.
        // For the live one here the own mark fits as it is.
        const QString holder = c.holder == Gone            ? host + QStringLiteral("|999999999|1")
                               : c.holder == OtherHostLive ? QStringLiteral("pc-gruppe2|4711|99")
                                                           : here;
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = ?"), {holder}));
        setBoUser(7);
        ctx.setFlag(AppFlag::AdminMode, c.admin);
        // Remembers where the prompts of this case begin, because the list goes on growing over
        // all cases.
        const qsizetype before = prompter.prompts().size();
        open();
        kind("D");
        // The lock of a program that has ended here is taken without a prompt, for the
        // administrator and the user alike, so nothing is expected and any prompt fails the case.
        if (c.holder != Gone) {
            prompter.expectChoice(
                QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen "
                               "Person bearbeitet oder abgerechnet!"),
                c.offered ? QStringLiteral("free") : QStringLiteral("ok"));
            // Five prompts in a row: the administrator wants to free the lock, says the program
            // still runs, and is back at the choice with the lock intact; then he says it no
            // longer runs and confirms.
            if (c.offered) {
                // "Ja", the default, leaves the lock; "Nein" goes on to the typed confirmation.
                prompter
                    .expectQuestion(
                        QStringLiteral("Die Sperre wurde am 20.03.2025 um 12:00 Uhr am Arbeitsplatz "
                                       "pc-gruppe2 gesetzt.\n\nLäuft das Programm auf pc-gruppe2 "
                                       "noch?"),
                        true)
                    .expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: pc-gruppe2"),
                                  QStringLiteral("free"))
                    .expectQuestion(QStringLiteral("Läuft das Programm auf pc-gruppe2 noch?"), false)
                    .expectConfirm(
                        QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"), true);
            }
        }
        next();
        EXPECT_EQ(form->page(), c.taken ? 2 : 1);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u';').toStdString();
        if (c.holder != Gone) {
            ASSERT_GT(prompter.prompts().size(), before);
            const auto &shown = prompter.prompts().at(before);
            const QString where = c.holder == OtherHostLive ? QStringLiteral("pc-gruppe2")
                                                            : host + QStringLiteral(" (dieser Arbeitsplatz)");
            EXPECT_TRUE(shown.text.contains(QStringLiteral("\n\nGesperrt vom Arbeitsplatz: ") + where))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(QStringLiteral("\nGesperrt am: 20.03.2025 12:00")))
                << shown.text.toStdString();
            QStringList values;
            for (const VarButton &b : shown.buttons)
                values << b.value;
            // The button must be missing where it is not allowed, not merely be without effect; so
            // its value is looked for among those shown.
            EXPECT_EQ(values.contains(QStringLiteral("free")), c.offered) << values.join(u',').toStdString();
        }
        // The holder afterwards tells the outcome: user 7 where the lock was taken or freed, user
        // 8 where the assistant had to stay on page 1.
        EXPECT_EQ(locks(),
                  QStringList{c.taken ? QStringLiteral("BA202503|7") : QStringLiteral("BA202503|8")});
        // Closes the assistant before the next case opens its own, with the pointer cleared for
        // TearDown() after the last.
        delete form;
        form = nullptr;
        applicationLock().free(QStringLiteral("BA202503"));
    }
}

} // namespace
} // namespace kita::test
