// Every exporter of the fee procedure options as a user runs it: chosen in the options,
// the month of the exporters' fee run collected through the fee-collection assistant with
// "Export in Finanzverfahren", its files equal to the golden files written by hand from
// the format, and nothing but them left in the export folder.

#include "assistantwindow.h"
#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "exports/tests/feerunfixture.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct ExporterCase
{
    const char *key;                                             // the fee procedure option
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> options;  // program options switched on
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    std::vector<std::pair<const char *, const char *>> files;    // golden file (or none), written name
    const char *butext = nullptr;                                // booking text typed on the export page
};

class ExporterFromTheAssistant : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        // The month's lock of the billing.
        if (!tablePresent(QStringLiteral("block"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("block")),
                                               session.schemaOf(QStringLiteral("block"))));
        }
        setBoUser(7);
        ASSERT_TRUE(logs.isValid());
        ctx.setFolder(u'l', logs.path());
        answerBillingVariant();
        ctx.setOption(QStringLiteral("abrarten"), true);
        ctx.setOption(QStringLiteral("beitragsexport"), true);
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        ctx.setOption(QStringLiteral("validatepandanr"), Value());
        FeeRunFixture::TearDown();
    }
    assbeitragserhebung *form = nullptr;
    QTemporaryDir logs; // the assistant's protocols, apart from the export folder

    // Cost centres (or accounts) of the base fee, the meals and the refund.
    void costCentres(const char *base, const char *meals, const char *refund)
    {
        for (const auto &[nr, kst] : {std::pair{BillingFixture::kBase, base},
                                      {BillingFixture::kMeals, meals},
                                      {BillingFixture::kRefund, refund}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(kst)), Value(nr)});
    }
    // The cash systems know every payer by debtor and object number.
    void cashNumbers()
    {
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
    }

    // The case's settings, the exporter chosen in the options, the month collected through
    // the assistant's export step, and the files it left.
    void run(const ExporterCase &c)
    {
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[name, value] : c.options)
            ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));
        ASSERT_TRUE(openAssistant(form));
        ASSERT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        ASSERT_EQ(control<QLineEdit>(form, QStringLiteral("txtFaellig"))->text(),
                  QStringLiteral("01.04.2025"));
        const QString key = QString::fromLatin1(c.key);
        for (int page = 1; page < 5; ++page) {
            if (form->page() == 8) {
                // Only the procedures whose files carry it offer the booking text.
                EXPECT_EQ(form->txtButext->isVisible(), key == u"DIAMANT" || key == u"CITYNT");
                if (c.butext)
                    typeInto(form->txtButext->Text, QString::fromUtf8(c.butext));
            }
            QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        }
        ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString()
                                   << form->htmProtokoll->toPlainText().toStdString();
        EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << form->htmExport->toPlainText().toStdString();
        QStringList expected;
        for (const auto &[golden, written] : c.files) {
            if (golden)
                expectGolden(QString::fromLatin1(golden), QString::fromLatin1(written));
            expected << QString::fromLatin1(written);
        }
        expected.sort();
        EXPECT_EQ(writtenFiles(), expected);
    }
};

// One test per exporter: what the format's own tests set up, then the assistant's run.
TEST_P(ExporterFromTheAssistant, Standard)
{
    run({"Standard", {}, {}, {}, {}});
}

TEST_P(ExporterFromTheAssistant, AllForOne)
{
    run({"ALLFOR1",
         {{"LSAusgleichsKonto", "1360"},
          {"ExportNurLSAusgleich", "1"},
          {"DebitorenAusschliessenGroesser", "5003"}},
         {{"lsepazv", "1"}},
         // The clearing account is the setting's: the client's third box is empty.
         {{"extmanpar", "4711;KST9;"}},
         {{"feerun_allfor1_debitoren.xml", "debitoren-1.xml"},
          {"feerun_allfor1_lsausgleich.xml", "buchungen-kita-1.xml"}}});
}

TEST_P(ExporterFromTheAssistant, Tl1)
{
    run({"TL1",
         {{"FadNrMinLen", "4"}, {"FadNrMaxLen", "4"}, {"ExtBZFadJeAdress", "1"}},
         {{"lsepazv", "1"}},
         {},
         {{"feerun_tl1_debitoren.txt", "TLKIMPP-4711-250320-1405-1.txt"},
          {"feerun_tl1_buchungen.txt", "TLKIMPB-4711-250320-1405-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, SageOfficeLine)
{
    run({"SAGE",
         {{"Sammelkonto", "1400"}, {"Kostentraeger", "KT1"}, {"ExtBZFadJeAdress", "1"}},
         {{"lsepazv", "1"}},
         {},
         {{"feerun_sage_debitoren.txt", "DIDI-DEBITOREN-12-1.txt"},
          {"feerun_sage_buchungen.txt", "DIDI-BUCHUNGEN-12-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, Hkr)
{
    cashNumbers();
    run({"HKR",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "000012;000034;000056"}},
         {{"hkr_run.txt", "STKIA001"}}});
}

TEST_P(ExporterFromTheAssistant, AbData)
{
    cashNumbers();
    run({"ABDATA",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "0120;07"}},
         {{"abdata_run.txt", "SSSOLL-0325-0120.DAT"}}});
}

TEST_P(ExporterFromTheAssistant, Cipkom)
{
    cashNumbers();
    run({"CIPKOM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         {{"cipkom_run.txt", "KITACI12"}}});
}

TEST_P(ExporterFromTheAssistant, Vlkomm)
{
    cashNumbers();
    // The budget key has four characters: "KST-GB" would be cut, so the fee types book on "KST-".
    costCentres("KST-", "KST-", "KST-");
    run({"VLKOMM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         {{"vlkomm_run.txt", "DIDI001.TXT"}}});
}

TEST_P(ExporterFromTheAssistant, City)
{
    accountZero();
    cashNumbers();
    run({"CITYNT",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "07;07"}},
         {{"pandas_run.txt", "PANDAS"}, {"uebsol_run.txt", "UEBSOL07"}}});
}

// Without the check digit the files are City's sub-version MPS: each booking record and the
// head 54 characters longer, the records carrying the booking text typed on the export page
// (the shipped pattern is the standard booking text alone).
TEST_P(ExporterFromTheAssistant, CityMpsCarriesTheBookingTextTyped)
{
    accountZero();
    cashNumbers();
    ctx.setOption(QStringLiteral("validatepandanr"), false);
    run({"CITYNT",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "07;07"}},
         {{"pandas_run.txt", "PANDAS"}, {"uebsol_mps_run.txt", "UEBSOL07"}},
         "  Elternbeiträge 04/2025 "});
}

TEST_P(ExporterFromTheAssistant, Varial)
{
    // Varial books on accounts of digits: base fee 8400, meals 8410, refunds 8420.
    costCentres("8400", "8410", "8420");
    cashNumbers();
    run({"VARIAL",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         {{nullptr, "XXSEQIKO.TXT"},
          {"varial_run_bookings.txt", "XXSEQINP.TXT"},
          {nullptr, "XXSEQIPK.TXT"},
          {nullptr, "XXSEQIPZ.TXT"}}});
}

TEST_P(ExporterFromTheAssistant, Korva)
{
    costCentres("$$10", "E$$2", "1900");
    // What the status report of the assistant asks of a KORVA export before it runs: the
    // youth office's period and the external payer's debtor number.
    update("bbeleg", QStringLiteral("SET jazahltbis = ? WHERE kindnr IN (5, 6)"),
           {Value(QDate(2025, 8, 31))});
    update("bbeleg", QStringLiteral("SET abzfadnr = 7099 WHERE kindnr = 12 AND abznr = 99"));
    run({"KORVA",
         {{"Dateinummer", "7"},
          {"JAKostenstelle", "KST9"},
          {"ExportBankverbindung", "1"},
          {"JABeitraegeAusgeben", "1"},
          {"SetFADOfBZ", "1"},
          {"BuchungstextformatEssen", "Essen [KN] [BP]"},
          {"Kassenzeichen", "K[FAD][JMM]"}},
         {},
         {},
         {{"korva_run_DIDI007", "DIDI007"}}});
}

TEST_P(ExporterFromTheAssistant, HhHkr)
{
    costCentres("110/120", "130", "190");
    run({"HHHKR",
         {{"JABeitraegeAusgeben", "1"}},
         {{"lsepazv", "1"}},
         {},
         {{"hhhkr_run_DIDI_K05_032025.OWI", "DIDI_K05_032025.OWI"}}});
}

TEST_P(ExporterFromTheAssistant, Hmd)
{
    costCentres("4000/10", "4010", "4090");
    if (!tablePresent(QStringLiteral("sysmpr"))) {
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmpr")),
                                           QStringLiteral("sys")));
    }
    ASSERT_TRUE(
        setManDef(QStringLiteral("FIBU-BELNR-LFD2025"), QStringLiteral("DEF"), QStringLiteral("100"), true));
    run({"HMD",
         {{"JABeitraegeAusgeben", "1"}, {"ExtBZFadJeAdress", "1"}},
         {},
         {{"extmanid", "0815"}, {"extmanpar", "4711;KST9;1200"}},
         {{"hmd_run_Velnar-0815.hia", "Velnar-0815-250320-140509.hia"}}});
}

TEST_P(ExporterFromTheAssistant, Addison)
{
    costCentres("4000/10", "4010", "4090");
    run({"ADDISON",
         {{"JABeitraegeAusgeben", "1"}, {"ExportUndDTA", "1"}},
         {},
         {{"extmanpar", "4711;1800;X"}},
         {{"addison_run_diva-K05.csv", "diva-K05.csv"}}});
}

TEST_P(ExporterFromTheAssistant, Entire)
{
    accountZero();
    run({"ENTIRE", {{"JABeitraegeAusgeben", "1"}}, {}, {}, {{"entire_feerun.asc", "EBS_INPUT_12_4711.asc"}}});
}

TEST_P(ExporterFromTheAssistant, WilkenP5)
{
    accountZero();
    run({"WILKENP5",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         {{"wilkenp5_feerun_debitoren.csv", "P5_Debitoren_12_4711_20250320140509.csv"},
          {"wilkenp5_feerun_buchungen.csv", "P5_Buchungen_12_4711_20250320140509.csv"}}});
}

TEST_P(ExporterFromTheAssistant, SageNewClassic)
{
    run({"SAGENCL",
         {{"JABeitraegeAusgeben", "1"}},
         {{"lsepazv", "1"}},
         {},
         {{"sagencl_feerun_export.dif", "Export.dif"}, {"sagencl_feerun_opdebit.dif", "OPDebit.dif"}}});
}

TEST_P(ExporterFromTheAssistant, StandardAscii)
{
    run({"ASCII",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         {{"ascii_run_buchungen.txt", "DIDI-BUC-12-1.txt"},
          {"ascii_run_debitoren.txt", "DIDI-DEB-12-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, Micos)
{
    run({"MICOS",
         {{"JABeitraegeAusgeben", "1"}, {"FadNrMinLen", "4"}, {"FadNrMaxLen", "4"}, {"ExportDebitoren", "1"}},
         {{"lsepazv", "1"}},
         {},
         {{"micos_feerun_buchungen.csv", "Kindergarten-Fibu-4711-202503.csv"},
          {"micos_feerun_debitoren.csv", "Kindergarten-Deb-4711-202503.csv"}}});
}

TEST_P(ExporterFromTheAssistant, Simba)
{
    run({"SIMBA", {{"JABeitraegeAusgeben", "1"}}, {}, {}, {{"simba_run.scs", "DIVA_SIMBA_12_4711_1.SCS"}}});
}

TEST_P(ExporterFromTheAssistant, Diamant)
{
    run({"DIAMANT",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         {{"diamant_run_buchungen.er2", "00012CMB1.er2"},
          {"diamant_run_debitoren.er2", "00012CMD20250320.er2"}}});
}

TEST_P(ExporterFromTheAssistant, Lexware)
{
    run({"LEXWARE",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         {{"lexware_run_buchungen.txt", "DIDI-BUC-12.txt"},
          {"lexware_run_debitoren.txt", "DIDI-DEB-12.txt"}}});
}

TEST_P(ExporterFromTheAssistant, Datev)
{
    // DATEV books on numbered accounts.
    costCentres("8400", "8410", "8490");
    run({"DATEV",
         {{"SeperateExternBuchungen", "1"}, {"ExportDateiMandate", "1"}, {"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;8300;1001;1360/LS9;3;"}},
         {{"datev_feerun_buchungen.csv", "EXTF_Buchungen_20250320140509.csv"},
          {"datev_feerun_buchungen_ext.csv", "EXTF_Buchungen_Ext_20250320140509.csv"},
          {"datev_feerun_debitoren.csv", "EXTF_Debitoren_20250320140509.csv"},
          {"datev_feerun_mandate.csv", "EXTF_Mandate_20250320140509.csv"}}});
    // The last step names the debtor and the mandate file beside the booking files, each
    // with the number of its records (the mandate file has one head line).
    const QString protocol = form->htmExport->toPlainText();
    const int mandates = int(file(QStringLiteral("EXTF_Mandate_20250320140509.csv")).count("\r\n")) - 1;
    EXPECT_GT(mandates, 0);
    for (const QString &line :
         {QStringLiteral("Debitoren: EXTF_Debitoren_20250320140509.csv\n"),
          // the bookings of the external payers stand in a file of their own
          QStringLiteral(
              "Buchungen: EXTF_Buchungen_20250320140509.csv\nEXTF_Buchungen_Ext_20250320140509.csv\n"),
          QStringLiteral("Mandate: EXTF_Mandate_20250320140509.csv\n") + QString::number(mandates) +
              QStringLiteral(" Mandate wurden exportiert.")})
        EXPECT_TRUE(protocol.contains(line)) << line.toStdString() << "\n" << protocol.toStdString();
}

TEST_P(ExporterFromTheAssistant, Vias)
{
    accountZero();
    run({"VIAS",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;001;0815;20;1360"}},
         {{"vias_feerun.asc", "DWFSIB_12_4711.ASC"}}});
}

TEST_P(ExporterFromTheAssistant, Ihv)
{
    run({"IHV",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         {{"ihv_run.txt", "IHV-kita-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, NewsystemCash)
{
    run({"NEWSYSTEM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         {{"newsystem_run.txt", "KSvelnarIMP1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, NewsystemBookings)
{
    run({"NEWSYSTEMBS",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         {{"newsystembs_run.txt", "vk-4711-20250320-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, Geteco)
{
    // The client settings keep the accounting number and the direct-debit account, the second
    // part empty.
    run({"GETECO",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}, {"VorhandeneBelegnummernIgnorieren", "1"}},
         {},
         {{"extmanpar", "4711;;136000"}},
         {{"geteco_run.xml", "buchungen-kita-1.xml"}}});
}

TEST_P(ExporterFromTheAssistant, SapPscd)
{
    // The main transaction is "T5" and the fee type's account in four characters: base
    // fee "GB", meals "ES", refunds "ER".
    costCentres("GB", "ES", "ER");
    run({"SAPPSCD", {}, {}, {}, {{"sappscd.txt", "SAP-PSCD-Buchungen-kita-1.txt"}}});
}

TEST_P(ExporterFromTheAssistant, Loga)
{
    // The payers of children 4, 8 and 12 pay by payroll deduction, under their staff keys.
    for (const auto &[kind, key] : {std::pair{4, "77/30"}, std::pair{8, "0815/11"}, std::pair{12, "4711/20"}})
        update("bbeleg", QStringLiteral("SET bzfadid = ? WHERE kindnr = ?"),
               {Value(QString::fromLatin1(key)), Value(qint64(kind))});
    run({"LOGA", {}, {}, {{"extmanpar", "01/02;10, 11/20;L100"}}, {{"loga.csv", "loga_diva_001.csv"}}});
}

INSTANTIATE_TEST_SUITE_P(Store, ExporterFromTheAssistant, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace kita::test
