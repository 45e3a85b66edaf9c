// The fee-collection assistant's export together with direct debits, over the billing
// fixture's March 2025 and an exporter that writes one booking file: export first or
// debits first, with and without direct-debit payers, and the user's answer when the
// debits fail. A billing the user declines leaves neither a run nor the export's file.

#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/feeexport.h"
#include "fees/feerunreset.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/invoicejournal.h"
#include "fees/tests/billingfixture.h"
#include "fees/tests/literalrunfixture.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Bills March 2025 through the assistant with a probe exporter in place of a real booking format,
// then compares pages, questions, stored rows and the file on disk. The option beitragsverfahren
// picks the exporter by name; the two globals carry its target path in and its cancellation flag
// out, since the tests do not hold the exporter themselves. Options and billing kinds are set
// before the form is created. The clicks then lead from page 1 by way of page 3 to the export page
// 8 and the result page 9.
QString g_bookings;    // where the probe exporter writes
bool g_storno = false; // the cancellation flag the probe exporter was given

class ProbeExport : public bobeitragsexport
{
public:
    bool Init() override
    {
        // The base goes first, so that the settings below have the last word over what it sets;
        // its verdict is passed on unchanged.
        const bool ok = bobeitragsexport::Init();
        // Books every voucher as it stands.
        lautofadnr = false;
        // With these three checks off the fixture's vouchers go through as they are. The test of
        // the standard export has to prepare its data instead.
        lvalidatebankverbindung = lvalidatekostenstellen = lvalidatejakst = false;
        return ok;
    }

protected:
    bool runexport(const QString &) override
    {
        g_storno = lstorno;
        // Through the exporter's own crash-safe writer, as every exporter writes.
        if (!create(g_bookings))
            return false;
        write(QStringLiteral("Buchungen"));
        // Closing counts as part of the export: when it fails the export fails, and the figures
        // below are not set.
        if (!close())
            return false;
        nexportcount = 1;
        nbuchungencount = 3;
        return true;
    }
};

// One client with two application contexts: the base fixture's and, laid over it by scopedIni, an
// ini-backed one on which the tests set their options. SetUp registers and fills the tables first
// and then installs the exporters, the probe among them.
class CollectionExport : public ClientFixture
{
protected:
    CollectionExport()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
        // ictx is a context of its own and knows nothing of the ClientSetup above, so date and
        // client are given to it again with the same values.
        ictx.setToday(QDate(2025, 3, 20));
        ictx.setClient(QStringLiteral("K01"), 1);
        ictx.setFolder(u'l', dir.path() + u'/');
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysblz", "sysman", "sysmba", "sysmpr", "sysids"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES ('37040044', "
                           "'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, sepaglid, smandfrmt) VALUES (1, 'K01', "
            "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', 'DIDI-[KINDID5]-[MANDATNR]')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        setBoUser(7);
        installExports();
        answerBillingVariant();
        // The assistant finds an exporter under boBE followed by the option beitragsverfahren, so
        // this name and the value Probe set below belong together.
        registerBeitragsExport(QStringLiteral("boBEProbe"), [] { return std::make_unique<ProbeExport>(); });
        ictx.setOption(QStringLiteral("abrarten"), true);
        ictx.setOption(QStringLiteral("beitragsexport"), true);
        ictx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("Probe"));
        // The global outlives a test, so the path is set anew for each one to lie in that test's
        // own directory.
        g_bookings = dir.path() + QStringLiteral("/BUCHUNGEN.TXT");
    }
    void TearDown() override
    {
        // The form goes before the bank data and the session it was opened on. After a SetUp that
        // stopped early the pointer is null, which delete accepts.
        delete form;
        unbindBankKit();
        ClientFixture::TearDown();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    IniContext ictx{dir.path()};
    // Has to stand after ictx: members are destroyed in reverse order, so the context is taken off
    // before the object it points to is gone.
    ScopedAppContext scopedIni{&ictx};
    BillingFixture fixture;
    assbeitragserhebung *form = nullptr;
};

TEST_F(CollectionExport, ADoubleClickOnTheExportHeadingOfAllfor1CancelsTheExport)
{
    // Both names now lead to the probe, so the two passes of the loop differ in the procedure's
    // name and in nothing the exporter does.
    registerBeitragsExport(QStringLiteral("boBEALLFOR1"), [] { return std::make_unique<ProbeExport>(); });
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'E'")));
    for (const char *procedure : {"Probe", "ALLFOR1"}) {
        SCOPED_TRACE(procedure);
        ictx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(procedure));
        g_storno = false;
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        QTest::mouseDClick(form->lblTitel, Qt::LeftButton);
        EXPECT_FALSE(form->lstorno) << "only on the export page";
        // Three clicks suffice: pages 1, 2 and 3, and from there straight to the export page 8.
        for (int page = 1; page < 4; ++page)
            next();
        ASSERT_EQ(form->page(), 8) << prompter.messages().join(u';').toStdString();
        QTest::mouseDClick(form->lblTitel, Qt::LeftButton);
        const bool allfor1 = QLatin1String(procedure) == u"ALLFOR1";
        EXPECT_EQ(form->lblTitel->text(), allfor1 ? QStringLiteral("Beitragsdaten stornieren")
                                                  : QStringLiteral("Beitragsdaten exportieren"));
        EXPECT_EQ(form->lstorno, allfor1);
        // The Probe pass ends on page 8 without exporting. The month is therefore still unbilled
        // when the ALLFOR1 pass starts over from page 1.
        if (allfor1) {
            next();
            ASSERT_EQ(form->page(), 9);
            EXPECT_TRUE(g_storno) << "the exporter books every amount with the opposite sign";
        }
        delete form;
        // Cleared because TearDown deletes the form as well, and a second delete of the same
        // pointer must not happen.
        form = nullptr;
    }
}

TEST_F(CollectionExport, AnExportWithInvoicesWritesThemAndOffersTheVoucherJournal)
{
    ictx.setOption(QStringLiteral("exportrechnungen"), true);
    registerInvoiceJournal(formFactory());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'E'")));
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    for (int page = 1; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    const QString invoices =
        stored("SELECT count(*) FROM rechnung WHERE abrlaufnr = (SELECT max(blnr) FROM blauf)").value(0);
    EXPECT_GT(invoices.toInt(), 1);
    EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral("Es wurden ") + invoices +
                                                        QStringLiteral(" Belege angelegt.")))
        << form->htmExport->toPlainText().toStdString();
    ASSERT_TRUE(form->cmdBelegjournal->isVisibleTo(form));
    QTest::mouseClick(form->cmdBelegjournal, Qt::LeftButton);
    QWidget *journal = nullptr;
    // The journal opens as a window of its own and no pointer to it comes back, so it is found by
    // the object name of a child; invisible windows are passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget *>(QStringLiteral("dsfrechnungsjournal")))
            journal = w;
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Belegjournal"));
    EXPECT_TRUE(renderPng(journal, QStringLiteral("belegjournal")));
    journal->close();
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    EXPECT_EQ(form->page(), 1);

    // Undoing the run takes its invoices back.
    const QString run = stored("SELECT max(blnr) FROM blauf").value(0);
    // The result is an error text, and an empty one stands for success. The run number was read
    // beforehand, since after the undoing max(blnr) would name another run or none.
    EXPECT_EQ(undobeitragslauf(run.toLongLong(), 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")),
              QString());
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM rechnung WHERE abrlaufnr = ?"),
                        {Value(run.toLongLong())}),
              QStringList{"0"});
}

TEST_F(CollectionExport, TheStandardExportRunsFromTheExportStepAndBillsTheRun)
{
    // Takes over from the fixture's Probe, so this is the one test here that goes through an
    // installed exporter.
    ictx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("Standard"));
    for (const char *t : {"reg", "sysids"}) {
        if (!tablePresent(QString::fromLatin1(t))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("sys")))
                << t;
        }
    }
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'E'")));
    // What the export needs: cost centres, and no child with an unfinished youth-office
    // share or a payer without a debtor number.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET kostenst = '4711'")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bbeleg SET bstatus = 'S' WHERE kindnr IN (5, 6, 12)")));
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    EXPECT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
    for (int page = 1; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString()
                               << form->htmProtokoll->toPlainText().toStdString();
    EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral(" Buchungen wurden exportiert.")))
        << form->htmExport->toPlainText().toStdString();
    // Run 1 is left out, and a single row E shows that the clicks made one run and not several.
    EXPECT_EQ(stored("SELECT abrart FROM blauf WHERE blnr > 1"), QStringList{"E"});
    // The run record's own count has to match the positions that carry its number; both sides come
    // back as text.
    EXPECT_EQ(stored("SELECT count(*) FROM bpos WHERE abrlaufnr = (SELECT max(blnr) FROM blauf)"),
              stored("SELECT anzahl FROM blauf WHERE blnr > 1"));
}

// A month whose export was handed on is billed again only once the user knows which files
// the accounting system holds: the question names the delivered file and that its bookings
// must be taken back there; "Nein" keeps the run, "Ja" undoes it and the change log names
// the file.
TEST_F(CollectionExport, TheResetOfAnExportedMonthNamesTheDeliveredFiles)
{
    for (const char *t : {"chlog", "reg"}) {
        if (!tablePresent(QString::fromLatin1(t))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("sys")))
                << t;
        }
    }
    setBoChangeLogOn(true);
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'E'")));
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    for (int page = 1; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    ASSERT_TRUE(QFile::exists(g_bookings));
    // Kept for the whole test: after the reset max(blnr) no longer names this run.
    const QString run = stored("SELECT max(blnr) FROM blauf").value(0);
    const QString file = QDir::toNativeSeparators(g_bookings);
    EXPECT_EQ(stored("SELECT abrdatei FROM blauf WHERE blnr = (SELECT max(blnr) FROM blauf)"),
              QStringList{file});
    next();
    ASSERT_EQ(form->page(), 1);

    // The month again, "Monat noch einmal abrechnen": the user is told, and says no.
    answerBillingVariant(QStringLiteral("RESET"));
    const QString question =
        QStringLiteral("Die Beiträge des Abrechnungslaufs ") + run +
        QStringLiteral(" vom 20.03.2025 wurden bereits an das Finanzverfahren übergeben, "
                       "in der Datei:\n   ") +
        file +
        QStringLiteral("\n\nWird die Abrechnung zurückgesetzt, müssen die Buchungen dieser "
                       "Datei im Buchhaltungssystem zurückgenommen werden.");
    prompter.expectConfirm(question, false);
    next();
    // Nothing pending means that the question was really put; the page alone would not show it,
    // since page 1 is also where the click started.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(form->page(), 1);
    EXPECT_EQ(
        stored("SELECT count(*) FROM blauf WHERE blnr = (SELECT max(blnr) FROM blauf) AND abrart = 'E'"),
        QStringList{"1"});
    EXPECT_EQ(stored("SELECT max(blnr) FROM blauf").value(0), run);

    // Yes: the run is undone with the month's new export, and the change log keeps which
    // file was handed on.
    prompter.expectConfirm(question, true);
    next();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    ASSERT_EQ(form->page(), 2) << prompter.texts().join(u'\n').toStdString();
    const auto kept = [&] {
        return queryRows(db(), QStringLiteral("SELECT count(*) FROM blauf WHERE blnr = ?"),
                         {Value(run.toLongLong())});
    };
    // At page 2 the old run is still stored although the answer was yes. It goes together with the
    // new export, as the second call of kept() shows on page 9.
    EXPECT_EQ(kept(), QStringList{"1"});
    for (int page = 2; page < 5; ++page)
        next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(kept(), QStringList{"0"});
    const QStringList log = stored("SELECT value FROM sys.chlog WHERE type = 'BEITRABR' ORDER BY idnr");
    EXPECT_TRUE(log.contains(QStringLiteral("Beitragsabrechnung 'Kindergarten' für März 2025 zurückgesetzt "
                                            "(übergebene Dateien: ") +
                             file + u')'))
        << log.join(u'\n').toStdString();
}

// The run record holds the delivered files in its column of 200: the paths, else the names,
// else the names that fit and the number of the others; the whole list stands beside it and
// is what a reset names. A run recorded with the short column only still tells the number
// of the files it does not name.
TEST_F(CollectionExport, TheDeliveredFilesFitTheRunRecord)
{
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO blauf (blnr, ausfdatum, abrart) VALUES (90, '2025-03-20', 'E')")));
    // The folder has 12 + 150 + 1 = 163 characters, so one path with n1 still fits into 200 (163 +
    // 30 = 193) but two paths do not.
    const QString folder = QStringLiteral("/srv/export/") + QString(150, u'x') + u'/';
    struct Case
    {
        QStringList paths;
        QStringList noted;
    };
    const QString n1 = QStringLiteral("EXTF_Buchungsstapel_202503.csv"),
                  n2 = QStringLiteral("EXTF_Debitoren_202503.csv");
    QStringList many, manyNames;
    for (int i = 0; i < 12; ++i) {
        manyNames << QStringLiteral("BUCHUNGEN_%1.TXT").arg(i, 2, 10, QChar(u'0'));
        many << folder + manyNames.last();
    }
    // Case one keeps the paths, 37 + 1 + 32 = 70 characters. Case two would need 193 + 1 + 188 =
    // 382 and falls back to the names, 30 + 1 + 25 = 56. In case three the twelve names of 16
    // characters take 192 and the separators 11, 203 in all, so eleven names stay and +1 stands
    // for the last: 176 + 10 + 3 = 189.
    const Case cases[] = {
        {{QStringLiteral("/srv/a/") + n1, QStringLiteral("/srv/a/") + n2},
         {QStringLiteral("/srv/a/") + n1, QStringLiteral("/srv/a/") + n2}},
        {{folder + n1, folder + n2}, {n1, n2}},
        {many, manyNames.mid(0, 11) + QStringList{QStringLiteral("+1")}},
    };
    for (const Case &c : cases) {
        QString error;
        ASSERT_TRUE(notedeliveredfiles({90}, c.paths, error)) << error.toStdString();
        QStringList expected;
        for (const QString &p : c.noted)
            expected << QDir::toNativeSeparators(p);
        EXPECT_EQ(stored("SELECT abrdatei FROM blauf WHERE blnr = 90"), QStringList{expected.join(u'|')});
        EXPECT_LE(stored("SELECT abrdatei FROM blauf WHERE blnr = 90").value(0).size(), 200);
        QStringList whole;
        for (const QString &p : c.paths)
            whole << QDir::toNativeSeparators(p);
        // However short the noted form is, the full paths come back in their order; each call
        // replaces what the case before had left in run 90.
        EXPECT_EQ(deliveredfiles(90), whole);
    }
    EXPECT_FALSE(deliveredquestion(90).contains(QStringLiteral("weitere")))
        << deliveredquestion(90).toStdString();
    // From here abrdatei alone can answer, and its +1 becomes the one other file in the question.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE blauf SET expdateien = '' WHERE blnr = 90")));
    EXPECT_TRUE(deliveredquestion(90).contains(QStringLiteral("   und 1 weitere Datei\n")))
        << deliveredquestion(90).toStdString();
}

// One row of the table below: the settings, the user's answer and what is left afterwards.
// question is null where no question may come, and answer then has no effect.
struct ExportCase
{
    const char *what;
    bool withDebits, exportFirst, payersByDebit;
    const char *question; // asked when the debits fail
    bool answer;
    int runs, payments;
    bool file;
};

// Adds the parameter to the fixture, so these cases get the same SetUp as the tests above.
class CollectionExportCase : public CollectionExport, public ::testing::WithParamInterface<ExportCase>
{
};

TEST_P(CollectionExportCase, DirectDebitsAroundTheExportAndTheUsersAnswerWhenTheyFail)
{
    const ExportCase &c = GetParam();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'E'")));
    // Without a payer of kind L there is nothing to debit, which is how a case makes the debits
    // fail.
    if (!c.payersByDebit) {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE bbeleg SET bzzahlart = 'Ü' WHERE bzzahlart = 'L'")));
    }
    const IniProfile &ini = ictx.ini(IniScope::Group);
    // The first switch adds debits to the export, the second decides which of the two comes first;
    // both are written before the form exists.
    iniSet(ini, QStringLiteral("Beitrag"), QStringLiteral("ExportUndDTA"), Value(c.withDebits ? 1 : 0));
    iniSet(ini, QStringLiteral("Beitrag"), QStringLiteral("ExportVorSEPA"), Value(c.exportFirst ? 1 : 0));
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    EXPECT_EQ(form->cboAbrArt->value().toString(), QStringLiteral("E"));
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 8) << prompter.messages().join(u';').toStdString()
                               << form->htmProtokoll->toPlainText().toStdString();
    EXPECT_EQ(form->cboHausbank->isVisibleTo(form), c.withDebits);
    if (c.withDebits && c.exportFirst && c.payersByDebit) {
        EXPECT_TRUE(renderPng(form, QStringLiteral("collectionassistant_8")));
    }
    if (c.question)
        prompter.expectQuestion(QString::fromUtf8(c.question), c.answer);
    next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(stored("SELECT count(*) FROM blauf WHERE blnr > 1"), QStringList{QString::number(c.runs)});
    EXPECT_EQ(stored("SELECT count(*) FROM szahlung"), QStringList{QString::number(c.payments)});
    EXPECT_EQ(QFile::exists(g_bookings), c.file);
    // The payment line must be on the page exactly when payments were stored, so a case whose
    // debits failed must not show it.
    EXPECT_EQ(form->htmExport->toPlainText().contains(QStringLiteral("Zahlungsverkehr: ")), c.payments > 0)
        << form->htmExport->toPlainText().toStdString();
    if (c.runs == 0) {
        EXPECT_EQ(stored("SELECT count(*) FROM bpos WHERE abrlaufnr > 1"), QStringList{"0"});
    }
    if (c.withDebits && c.exportFirst && c.payersByDebit) {
        EXPECT_TRUE(renderPng(form, QStringLiteral("collectionassistant_9")));
    }
}

// In the export-first order the debits fail after the export has had its turn, so the answer no
// has to leave neither run nor file behind; with yes the run and the file stay and the payments
// are 0. In the debits-first order the question comes before the export. The last case has debits
// switched off and must pass without a question, although its payers are left on direct debit.
INSTANTIATE_TEST_SUITE_P(
    Orders, CollectionExportCase,
    ::testing::Values(ExportCase{"export first, debits fail, not completed", true, true, false,
                                 "Soll die Abrechnung trotzdem abgeschlossen werden?", false, 0, 0, false},
                      ExportCase{"export first, debits fail, completed", true, true, false,
                                 "Soll die Abrechnung trotzdem abgeschlossen werden?", true, 1, 0, true},
                      ExportCase{"export first with debits", true, true, true, nullptr, false, 1, 10, true},
                      ExportCase{"debits first fail, no export", true, false, false,
                                 "Soll der Export der Beitragsdaten trotzdem durchgeführt werden?", false, 0,
                                 0, false},
                      ExportCase{"debits first fail, export anyway", true, false, false,
                                 "Soll der Export der Beitragsdaten trotzdem durchgeführt werden?", true, 1,
                                 0, true},
                      ExportCase{"debits first", true, false, true, nullptr, false, 1, 10, true},
                      ExportCase{"export alone", false, false, true, nullptr, false, 1, 0, true}),
    [](const ::testing::TestParamInfo<ExportCase> &i) {
        // Test names may hold only letters, digits and underscores, so other characters become an
        // underscore: "export first, debits fail, completed" turns into
        // export_first__debits_fail__completed. The texts must stay distinct after that. The cast
        // is needed because isalnum is undefined for negative char values.
        std::string n;
        for (const char *p = i.param.what; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

} // namespace
} // namespace kita::test
