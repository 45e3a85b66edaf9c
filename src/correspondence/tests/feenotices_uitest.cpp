// Fee notices as the user makes them: the fee-collection assistant determines March 2025's
// fees of three children in print mode, the notice letter is chosen from its fee reports,
// each payer with an e-mail address gets the notice as a PDF through the local SMTP server
// and the notice is filed in the child's archive; the archived file, opened from the
// child's archive entry, names the payer and the amount.

#include "children/hooks.h"
#include "contracts/textbausteine.h"
#include "correspondence/forms/archivepage.h"
#include "correspondence/forms/mailarchiveinstall.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/feelistreport.h"
#include "fees/feetemplates.h"
#include "fees/forms/collectionassistant.h"
#include "fees/hooks.h"
#include "fees/tests/billingfixture.h"
#include "reports/auswert.h"
#include "reports/forms/reportselect.h"
#include "reports/hooks.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"
#include "support/smtpsink.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/detaillist.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

namespace kita::test {
namespace {

// The program of the test: the file the user opens is kept, not handed to the desktop.
class OpeningProgram : public TestProgram
{
public:
    bool openUrl(const QString &url) override
    {
        openedUrls << url;
        return true;
    }
    QStringList openedUrls;
};

class FeeNotices : public ReportFixture
{
protected:
    FeeNotices()
        : ReportFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysblz", "sysman"}) {
            if (!db().tableExists(QString::fromLatin1(t), QStringLiteral("sys"))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES ('12030000', 'DKB', 'DKB', "
            "'10117', 'Berlin', 'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, einrnummer) VALUES (1, 'K01', "
            "'Kita Sonnenschein', 'Kita Sonnenschein', '4711')")));
        ASSERT_TRUE(fixture.seed(3)) << fixture.error.toStdString();
        setBoUser(7);
        // Two payers with an address for the notice by mail; the third has none.
        first = SmtpSink::address(QStringLiteral("bescheid1"));
        second = SmtpSink::address(QStringLiteral("bescheid2"));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.adressen SET email = ? WHERE adrnr = 101"), {first}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE main.adressen SET email = ?, titel = 'Dr.' WHERE adrnr = 102"), {second}));

        // The notice letter among the fee reports: the determined fees per voucher and payer,
        // mailed and filed in the child's archive.
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        installFeeListReports();
        installExports();
        installFeeTemplateFunctions();
        // The payment paragraphs print the client's contract-option texts, as the program
        // wires them: the client's own or else the shipped wording.
        feesHooks().clientText = [](const QString &key) {
            const QString stored = getvbstext(key);
            return stored.isEmpty() ? getvbsdefault(key) : stored;
        };
        ctx.setOption(QStringLiteral("rtfbriefformat"), QStringLiteral("Standard.lbl"));
        const QString letter = QStringLiteral(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 {\\b Beitragsbescheid}\\par "
            "Beitragszahler: [name]\\par Kind: [kindname]\\par [getBeitragsTabelle(.T.)]\\par }");
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO sys.auswert (id, aswid, name, type, reportname, bereich, active, "
                "formattext, sqlwhere, sqlinto, sqlaction, mailtext, mailtempl, archivtext, archivfile) "
                "VALUES ('0936', 'BBESCHEID', 'Beitragsbescheide', 'Q', 'brt-ID0936', 'KB', 1, ?, 'bzord = "
                "0', "
                "'CURSOR curBAB', 'setBeitragsCursor(oReport)', 'Beitragsbescheid März 2025', "
                "'Guten Tag,', 'Beitragsbescheid März 2025', "
                "'[ma.einrnummer]\\K[ki.kindid]\\Bescheide\\Bescheid-[ki.kindid].pdf')"),
            {letter}));

        root = dir.path() + QStringLiteral("/archiv/");
        QDir().mkpath(root);
        app.cdocarchivepath = root;
        ctx.setOption(QStringLiteral("archiv"), true);
        QDir().mkpath(out(QStringLiteral("logs")));
        ctx.setFolder(u'l', out(QStringLiteral("logs")));
        const QString ini = out(QStringLiteral("sys.ini"));
        SmtpSink::writeMailSettings(ini);
        ini::writeValue(ini, QStringLiteral("EMail"), QStringLiteral("SenderEMail"),
                        QStringLiteral("kita@sonne.example"));
        ini::writeValue(ini, QStringLiteral("EMail"), QStringLiteral("SenderName"),
                        QStringLiteral("Kita Sonnenschein"));
        app.sysini.cinifilename = ini;
        app.groupini.cinifilename = out(QStringLiteral("group.ini"));
        app.userini.cinifilename = out(QStringLiteral("user.ini"));
        installMailArchive(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        delete entry.data();
        delete page.data();
        delete form;
        reportsHooks().reportDialog = nullptr;
        feesHooks().clientText = nullptr;
        formsRegistry().setFactory(saved);
        unbindBankKit();
        ReportFixture::TearDown();
    }

    QString logText()
    {
        for (qsizetype i = prompter.prompts().size() - 1; i >= 0; --i)
            if (prompter.prompts().at(i).text.contains(QStringLiteral("EMailVersand"))) {
                QFile f(prompter.prompts().at(i).text);
                if (f.open(QIODevice::ReadOnly))
                    return QString::fromUtf8(f.readAll());
            }
        return QString();
    }
    BillingFixture fixture;
    OpeningProgram app;
    FormFactory factory;
    FormFactory *saved = nullptr;
    QString first, second, root;
    assbeitragserhebung *form = nullptr;
    QPointer<QWidget> page, entry;
};

TEST_F(FeeNotices, TheNoticesOfTheDeterminedFeesAreMailedFiledAndOpenFromTheArchive)
{
    // Print mode: determine the month's fees, then choose the notice from the fee reports.
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 6);
    QListWidget *reports = form->lstAuswertung->lstBerichte;
    QListWidgetItem *notice = nullptr;
    for (int i = 0; i < reports->count(); ++i)
        if (reports->item(i)->text().contains(QStringLiteral("Beitragsbescheide")))
            notice = reports->item(i);
    ASSERT_NE(notice, nullptr);
    reports->setCurrentItem(notice);
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'Q');
        r.lsendmails = true;
        return true;
    };
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    EXPECT_EQ(form->page(), 7) << prompter.messages().join(u';').toStdString();

    // Each payer with an address got its own notice; the third was printed.
    const QList<ReceivedMail> got = receivedMails(second);
    ASSERT_EQ(got.size(), 1) << prompter.texts().join(u'\n').toStdString() << logText().toStdString();
    EXPECT_EQ(got.first().subject, QStringLiteral("Beitragsbescheid März 2025"));
    ASSERT_EQ(got.first().attachments.size(), 1);
    ASSERT_EQ(printed.size(), 1);
    const QString paper =
        printed.first().pages.isEmpty() ? QString() : printed.first().pages.first().texts().join(u' ');
    EXPECT_TRUE(paper.contains(QStringLiteral("Kind03"))) << paper.toStdString();
    EXPECT_FALSE(paper.contains(QStringLiteral("Kind02")));
    // Filed with each child, the printed one too, under the fee notices' folder.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT kindnr, adrnr, medium, datei, email FROM archiv ORDER BY "
                                       "kindnr")),
        QStringList({QStringLiteral("1|101|M|4711\\K1001\\Bescheide\\Bescheid-1001.pdf|") + first,
                     QStringLiteral("2|102|M|4711\\K1002\\Bescheide\\Bescheid-1002.pdf|") + second,
                     QStringLiteral("3|103|P|4711\\K1003\\Bescheide\\Bescheid-1003.pdf|")}));

    // The second child's archive lists its notice; its entry opens the archived file.
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("lmArchiv"))();
    page = p.widget;
    ASSERT_TRUE(p.load);
    p.load(2, QStringLiteral("R"), 0);
    page->show();
    auto *archive = qobject_cast<lmarchiv *>(page.data());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->list->getlistcount(), 1);
    ManagedForm *made = factory.create(QStringLiteral("sysdemArchiv"), {archive->list->getlistkey()});
    ASSERT_NE(made, nullptr);
    entry = qobject_cast<QWidget *>(made->object());
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
    // The entry names its recipient with the title the address holds.
    EXPECT_EQ(control<QLineEdit>(entry, QStringLiteral("txtAdresse"))->text(),
              QStringLiteral("Dr. Eva Kind02"));
    clickButton(entry, QStringLiteral("cmdShow"));
    ASSERT_EQ(app.openedUrls.size(), 1);
    const QString opened = QUrl(app.openedUrls.first()).toLocalFile();
    const QString text = poppler(QStringLiteral("pdftotext"), opened);
    // Kind02's payer Dr. Eva Kind02: the base fee 130,00 € and 20 meals at 3,50 €, 200,00 €.
    EXPECT_TRUE(text.contains(QStringLiteral("Beitragszahler: Dr. Eva Kind02"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kind: Kind02 Anna"))) << text.toStdString();
    for (const char *amount : {"130,00 €", "70,00 €", "200,00 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(amount))) << amount << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("400,00 €"))) << "each position once";
    EXPECT_FALSE(text.contains(QStringLiteral("Kind01")));
    // The mailed attachment is the archived file.
    QFile archived(opened);
    ASSERT_TRUE(archived.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.first().attachments.first().data, archived.readAll());
}

// A new installation has no notice of its own: page 6 of the assistant offers the shipped
// one, which prints a page per payer and child with the payer's address, the child, the
// month's fee positions and their sum, the due date and how it is paid, the direct debit
// with the facility's creditor id. Read back from the printed PDF.
TEST_F(FeeNotices, ANewInstallationPrintsTheShippedNoticeOfTheDeterminedFees)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0936'")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET sepaglid = 'DE98ZZZ09999999999' WHERE mannr = 1")));
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 6);
    // The month is not billed: the page says which day the notices name, and whence.
    const auto *due = form->findChild<QLabel *>(QStringLiteral("lblBescheidFaellig"));
    ASSERT_TRUE(due);
    EXPECT_EQ(due->text(), QStringLiteral("Noch nicht abgerechnete Beiträge: Der Bescheid nennt als "
                                          "Fälligkeitstag den Fälligkeitstag des Monats laut "
                                          "Beitragseinstellungen (17.03.2025)."));
    QListWidget *reports = form->lstAuswertung->lstBerichte;
    const QList<QListWidgetItem *> notice =
        reports->findItems(QStringLiteral("Beitragsbescheid"), Qt::MatchExactly);
    ASSERT_EQ(notice.size(), 1) << listTexts(reports).join(u'|').toStdString();
    reports->setCurrentItem(notice.first());
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'Q');
        r.lsendmails = false;
        r.lpreview = false;
        return true;
    };
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    EXPECT_EQ(form->page(), 7) << prompter.messages().join(u';').toStdString();
    ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QString pdf = out(QStringLiteral("bescheide.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    const QStringList pages = poppler(QStringLiteral("pdftotext"), pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString &page = pages.at(i);
        const QString child = QStringLiteral("Kind0%1").arg(i + 1);
        EXPECT_TRUE(page.contains(QStringLiteral("Beitragsbescheid"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Kita Sonnenschein"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Kind: ") + child + QStringLiteral(" Anna")))
            << page.toStdString();
        for (const char *amount : {"130,00 €", "70,00 €", "200,00 €"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(amount))) << amount << "\n" << page.toStdString();
        for (int other = 1; other <= 3; ++other) {
            if (other == i + 1)
                continue;
            EXPECT_FALSE(page.contains(QStringLiteral("Kind0%1").arg(other))) << page.toStdString();
        }
        EXPECT_FALSE(page.contains(u'[')) << "a field the cursor does not carry\n" << page.toStdString();
    }
    // The first payer pays by direct debit: the mandate and the facility's creditor id.
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("DE98ZZZ09999999999")))
        << pages.join(QStringLiteral("\n-----\n")).toStdString();
    // The second pays by transfer ("Ü" in the fee data): the transfer to the facility's account.
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Überweisung auf das Konto der Kindertageseinrichtung")))
        << pages.at(1).toStdString();
    // The fees determined in print mode fall due on the month's due day, the 15th, a Saturday,
    // moved to the Monday; the day they were determined on is no due date.
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Fällig am: 17.03.2025"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Fällig am: 20.03.2025"))) << page.toStdString();
    }
}

// A notice printed from the determined fees is titled by the notice and, where it is for
// one child only, by the child: the title names the file a print saved as PDF is offered
// under, which was "Dokument.pdf" for every notice.
TEST_F(FeeNotices, APrintedNoticeIsTitledByTheNoticeAndItsChild)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0936'")));
    const struct
    {
        const char *keep; // the agreements the month bills
        const char *title;
    } cases[] = {{"kindnr > 0", "Beitragsbescheid"}, {"kindnr = 1", "Beitragsbescheid Kind01 Anna"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keep);
        ASSERT_TRUE(
            db().exec(QStringLiteral("DELETE FROM main.bbeleg WHERE NOT (%1)").arg(QLatin1String(c.keep))));
        printed.clear();
        printedTitles.clear();
        delete form;
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 6);
        QListWidget *reports = form->lstAuswertung->lstBerichte;
        const QList<QListWidgetItem *> notice =
            reports->findItems(QStringLiteral("Beitragsbescheid"), Qt::MatchExactly);
        ASSERT_EQ(notice.size(), 1) << listTexts(reports).join(u'|').toStdString();
        reports->setCurrentItem(notice.first());
        reportsHooks().reportDialog = [](xreport &r, QChar) {
            r.lsendmails = false;
            r.lpreview = false;
            return true;
        };
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        EXPECT_EQ(printedTitles, QStringList{QString::fromUtf8(c.title)})
            << prompter.texts().join(u'\n').toStdString();
    }
}

// The notice as the user prints it after her month: March is billed on the 3rd, due on the
// 7th ("Zur Zahlung fällig am"), with the direct debits due on the same day, and on the 20th
// the assistant prints the shipped notice of March's fees. Every payer reads the day the run
// made the month due (the payer by direct debit the debit's day), not the fee options' 15th;
// no page names a day the fees were billed on, and the page says which day the notices name.
TEST_F(FeeNotices, TheNoticeAfterABilledMonthNamesTheDayEachPayerPays)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0936'")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET sepaglid = 'DE98ZZZ09999999999' WHERE mannr = 1")));
    if (!db().tableExists(QStringLiteral("sysmba"), QStringLiteral("sys"))) {
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmba")),
                                           QStringLiteral("sys")));
    }
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                 "VALUES (1, 1, 1, 'DKB', '12030000', 'BYLADEM1001', "
                                 "'DE02120300000000202051')")));
    ctx.setOption(QStringLiteral("abrarten"), true);

    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    form->cboAbrArt->setValue(Value(QStringLiteral("D")));
    typeInto(form, QStringLiteral("txtAbrechnungstag"), QStringLiteral("03.03.2025"));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("07.03.2025"));
    for (int page = 1; page < 4; ++page)
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(form->txtLSFaellig->value().toDate(), QDate(2025, 3, 7));
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    ASSERT_EQ(queryRows(db(), QStringLiteral("SELECT smnr, faellig FROM main.szahlung WHERE zahlart = 'L'")),
              QStringList{QStringLiteral("201|2025-03-07")});
    delete form;
    form = nullptr;

    // The notice of March's fees printed from the assistant's print mode, page by page.
    const auto printNotices = [&](const char *file, QStringList &pages) {
        delete form;
        printed.clear();
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        QTest::mouseClick(form->optModus->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 6);
        const QList<QListWidgetItem *> notice =
            form->lstAuswertung->lstBerichte->findItems(QStringLiteral("Beitragsbescheid"), Qt::MatchExactly);
        ASSERT_EQ(notice.size(), 1);
        const auto *due = form->findChild<QLabel *>(QStringLiteral("lblBescheidFaellig"));
        ASSERT_TRUE(due);
        EXPECT_EQ(due->text(), QStringLiteral("Bereits abgerechnete Beiträge: Der Bescheid nennt als "
                                              "Fälligkeitstag den des Abrechnungslaufs (07.03.2025), bei "
                                              "Lastschriften den Tag des Einzugs."));
        form->lstAuswertung->lstBerichte->setCurrentItem(notice.first());
        reportsHooks().reportDialog = [](xreport &r, QChar) {
            r.lsendmails = false;
            r.lpreview = false;
            return true;
        };
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
        const QString pdf = out(QString::fromLatin1(file));
        ASSERT_TRUE(printed.first().writePdf(pdf));
        pages = poppler(QStringLiteral("pdftotext"), pdf).split(u'\f', Qt::SkipEmptyParts);
        for (QString &page : pages)
            page = page.simplified();
    };
    // The debit's text names no day of its own beside "Fällig am"; the working-day clause
    // stands where the due day moves off a weekend, and only there.
    const QString debitText =
        QStringLiteral("Die Lastschriften werden jeweils zum Fälligkeitstag eingezogen");
    const QString workingDay = QStringLiteral("an einem Wochenende oder Feiertag am folgenden Werktag");
    const struct
    {
        bool fix;
        const char *file;
        const char *due[3];
    } cases[] = {
        {false,
         "bescheide-maerz.pdf",
         {"Fällig am: 07.03.2025", "Fällig am: 07.03.2025", "Fällig am: 07.03.2025"}},
        // A due day of the options kept on its Saturday changes nothing of a billed month.
        {true,
         "bescheide-maerz-fix.pdf",
         {"Fällig am: 07.03.2025", "Fällig am: 07.03.2025", "Fällig am: 07.03.2025"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ctx.setOption(QStringLiteral("beitragfaelligtagfix"), c.fix);
        QStringList pages;
        printNotices(c.file, pages);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString &page = pages.at(i);
            EXPECT_TRUE(page.contains(QStringLiteral("Kind: Kind0%1 Anna").arg(i + 1))) << page.toStdString();
            EXPECT_TRUE(page.contains(QString::fromUtf8(c.due[i]))) << c.due[i] << "\n" << page.toStdString();
            for (const char *billed : {"Fällig am: 03.03.2025", "Fällig am: 20.03.2025",
                                       "Fällig am: 15.03.2025", "Fällig am: 17.03.2025"})
                EXPECT_FALSE(page.contains(QString::fromUtf8(billed))) << billed << "\n"
                                                                       << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("zum 15."))) << page.toStdString();
            // Only the debit's page speaks of debits.
            EXPECT_EQ(page.contains(debitText), i == 0) << page.toStdString();
        }
        EXPECT_EQ(pages.at(0).contains(debitText + QStringLiteral(", ") + workingDay + u'.'), !c.fix)
            << pages.at(0).toStdString();
        EXPECT_EQ(pages.at(0).contains(workingDay), !c.fix) << pages.at(0).toStdString();
    }
}

} // namespace
} // namespace kita::test
