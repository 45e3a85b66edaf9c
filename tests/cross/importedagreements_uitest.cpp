// Agreements made in the fee agreement editor's way and by the generic children import,
// collected through the fee-collection assistant by direct debit, by export into DATEV
// and into a cash system: the run's sums are the agreements', every payer's line names
// its child, and the files book every agreement.

#include "assistantwindow.h"
#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "exports/tests/feerunfixture.h"
#include "fees/bokindbetr.h"
#include "fees/forms/collectionassistant.h"
#include "imports/kindgeneric.h"
#include "imports/tests/childtemplate.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"
#include "util/moneytext.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

constexpr qint64 kParents = 305; // a fee type whose amount the agreement gives

class ImportedAgreements : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        // The month's lock and the payment rows of the direct debits.
        for (const char *t : {"block", "szahlung"}) {
            const QString name = QString::fromLatin1(t);
            if (!tablePresent(name)) {
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(name), session.schemaOf(name)));
            }
        }
        setBoUser(7);
        ASSERT_TRUE(logs.isValid());
        ctx.setFolder(u'l', logs.path());
        answerBillingVariant();
        // The month's agreements are made anew below: those of the fixture go.
        for (const char *table : {"bpos", "bbeleg"}) {
            Connection *c = tableConnection(QString::fromLatin1(table));
            ASSERT_TRUE(c && c->exec(QStringLiteral("DELETE FROM ") + tableRef(QString::fromLatin1(table))));
        }
        update("beitrsma", QStringLiteral("SET standard = ? WHERE bsmanr = 1"), {Value(true)});
        // The fixture wrote its keys itself: new records take theirs above them.
        for (const char *counter :
             {"KIND", "ADRESSEN", "BELEGUNG", "BBELEG", "BPOS", "SMANDAT", "ERZBER", "GRUKI"})
            SetID(QString::fromLatin1(counter), Value(qint64(30000)));
        ASSERT_TRUE(
            fixture.insert("beitrart", {{QStringLiteral("bartnr"), Value(kParents)},
                                        {QStringLiteral("bez"), Value(QStringLiteral("Elternbeitrag"))},
                                        {QStringLiteral("variabel"), Value(true)},
                                        {QStringLiteral("kostenst"), Value(QStringLiteral("KST-EB"))},
                                        {QStringLiteral("abrart"), Value(QStringLiteral("E"))}}))
            << fixture.error.toStdString();
        editorAgreement(1, 25);
        editorAgreement(3, 40);
        importAgreements();
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        FeeRunFixture::TearDown();
    }

    // An agreement of child i from September 2024 as the editor saves it: the base fee
    // (130.00 at the child's booking) and the parents' fee typed in, paid by the child's
    // payer in the fixture's pay kind.
    void editorAgreement(int i, int parents)
    {
        bokindbetr bb;
        ASSERT_TRUE(bb.new_(Value(qint64(i))));
        bb.ds.set(QStringLiteral("kindnr"), Value(qint64(i)));
        bb.ds.set(QStringLiteral("bsmanr"), Value(qint64(1)));
        bb.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1)));
        bb.ds.set(QStringLiteral("bznr"), Value(qint64(100 + i)));
        bb.ds.set(QStringLiteral("bzzahlart"), Value(BillingFixture::payKind(i)));
        bb.ds.set(QStringLiteral("bzsmnr"), Value(BillingFixture::payKind(i) == u"L" ? qint64(200 + i) : 0));
        bb.ds.set(QStringLiteral("bzfadnr"), Value(qint64(5000 + i)));
        bb.ds.set(QStringLiteral("bzobjnr"), Value(qint64(i)));
        bb.nposcount = 2;
        const qint64 types[] = {BillingFixture::kBase, kParents};
        for (int row = 1; row <= 2; ++row) {
            BelegPosition &p = bb.opos(row);
            p = BelegPosition();
            p.editstat = QStringLiteral("1");
            p.ptyp = QStringLiteral("V");
            p.lfdnr = row;
            p.bartnr = types[row - 1];
            p.menge = Money::fromWhole(1);
            p.ebetrag = Money::fromWhole(row == 2 ? parents : 0);
        }
        bb.setbelegpositionen();
        ASSERT_TRUE(bb.write()) << bb.geterror().toStdString();
    }
    // Three children of the facility's spreadsheet, their payers in cash with their
    // debtor numbers.
    void importAgreements()
    {
        const QString file = logs.path() + QStringLiteral("/kinder.xlsx");
        writeSheet(
            file,
            {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT", "EB1_NAME", "EB1_VORNAME",
              "EB1_STRASSE", "EB1_PLZ", "EB1_ORT", "EB1_BEZUGZUKIND", "BZ_BEZUGZUKIND", "BZ_ZAHLUNGSART",
              "BZ_DEBITORENNUMMER", "BZ_OBJNR", "ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG"},
             {"Import", "Alma", "01.02.2021", "01.09.2024", "Import", "Ida", "Ringstr. 1", "80331", "München",
              "Mutter", "Mutter", "Bar", "6001", "21", "Elternbeitrag", "150"},
             {"Import", "Bela", "01.03.2021", "01.09.2024", "Import", "Ina", "Ringstr. 2", "80331", "München",
              "Mutter", "Mutter", "Bar", "6002", "22", "Elternbeitrag", "180"},
             {"Import", "Cleo", "01.04.2021", "01.09.2024", "Import", "Iva", "Ringstr. 3", "80331", "München",
              "Mutter", "Mutter", "Bar", "6003", "23", "Elternbeitrag", "120"}});
        diKindGeneric imp;
        ASSERT_TRUE(imp.importFile(file));
        ASSERT_EQ(imp.protocol.created, 3)
            << imp.protocol.text().toStdString() << prompter.messages().join(u';').toStdString()
            << prompter.unexpected().join(u';').toStdString();
    }

    // The assistant opened and taken to the list of due fees.
    void determine()
    {
        ASSERT_TRUE(openAssistant(form));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    }
    // The lines of the list: child, payer's amount.
    QStringList listed() const
    {
        QStringList out_;
        const auto *grid = form->findChild<QTableWidget *>(QStringLiteral("grdListe"));
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            out_ << grid->item(r, 1)->text() + u'|' + grid->item(r, 4)->text();
        return out_;
    }

    // The export step reached from the list of due fees.
    void exportToPageNine()
    {
        for (int page = 2; page < 5; ++page)
            QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString()
                                   << form->htmProtokoll->toPlainText().toStdString();
        EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << form->htmExport->toPlainText().toStdString();
    }
    // The billed run's sum, and the sum of its billed positions (in units of the money type).
    QString runSums()
    {
        Connection *c = tableConnection(QStringLiteral("blauf"));
        const QStringList r = queryRows(
            *c,
            QStringLiteral("SELECT l.gesbzbetr, (SELECT sum(p.betragbz + p.betragabz + p.betragwbz) FROM ") +
                tableRef(QStringLiteral("bpos")) + QStringLiteral(" p WHERE p.abrlaufnr = l.blnr) FROM ") +
                tableRef(QStringLiteral("blauf")) + QStringLiteral(" l WHERE l.blnr > 1"));
        return r.join(u';');
    }

    assbeitragserhebung *form = nullptr;
    QTemporaryDir logs;
};

// The payers' lines of the list of due fees, by child, as the assistant shows them after
// the determination: the editor's two agreements (the base fee and the parents' fee typed
// in) and the import's three.
const QStringList kDue = {"IMPORT ALMA|150,00", "IMPORT BELA|180,00", "IMPORT CLEO|120,00",
                          "Kind01 Anna|155,00", "Kind03 Anna|170,00"};

TEST_P(ImportedAgreements, DirectDebitsBillEveryAgreementAtItsAmountAndNameItsChild)
{
    determine();
    EXPECT_EQ(form->cboAbrArt->currentText(), QStringLiteral("SEPA-Lastschriften"));
    const QString protocol = form->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("bei 5 Kindern fällige Positionen für 5 Beitragszahler")))
        << protocol.toStdString();
    EXPECT_EQ(listed(), kDue);
    EXPECT_EQ(form->lblSumme->text(), QStringLiteral("Summe: 775,00"));
    for (int page = 3; page <= 5; ++page) {
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), page) << prompter.messages().join(u';').toStdString();
    }
    // The run bills the agreements' sums; child 1's payer is debited.
    EXPECT_EQ(runSums(), QStringLiteral("775.0000|7750000"));
    EXPECT_EQ(queryRows(*tableConnection(QStringLiteral("szahlung")),
                        QStringLiteral("SELECT zahlart, count(*), sum(betrag) FROM ") +
                            tableRef(QStringLiteral("szahlung")) + QStringLiteral(" GROUP BY zahlart")),
              QStringList{"L|1|1550000"});
}

TEST_P(ImportedAgreements, TheExportToDatevBooksEveryAgreementAtItsAmountWithItsChild)
{
    ctx.setOption(QStringLiteral("beitragsexport"), true);
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("DATEV"));
    // DATEV books on numbered accounts only: its import refuses any other.
    for (const auto &[nr, account] : {std::pair{BillingFixture::kBase, "8400"}, std::pair{kParents, "8410"}})
        update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
               {Value(QString::fromLatin1(account)), Value(nr)});
    clientField("extmanpar", Value(QStringLiteral("4711;8300;1001;1360/LS9;3;")));
    determine();
    EXPECT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
    EXPECT_EQ(listed(), kDue);
    EXPECT_EQ(form->lblSumme->text(), QStringLiteral("Summe: 775,00"));
    // No youth office pays here: the footer shows no bare youth-office sum of 0,00.
    EXPECT_TRUE(form->lblSummeJA->isHidden()) << form->lblSummeJA->text().toStdString();
    exportToPageNine();
    EXPECT_EQ(runSums(), QStringLiteral("775.0000|7750000"));
    // The protocol of the last step names the folder and each file with its count: the
    // debtors are imported into the accounting system before their bookings.
    const QString bookingsFile = QStringLiteral("EXTF_Buchungen_20250320140509.csv");
    const QString protocol = form->htmExport->toPlainText();
    const int debtorRows = int(file(QStringLiteral("EXTF_Debitoren_20250320140509.csv")).count("\r\n")) - 2;
    const int bookingRows = int(file(bookingsFile).count("\r\n")) - 2;
    EXPECT_EQ(debtorRows, 5); // two children's payers and the three imported ones
    for (const QString &line :
         {QStringLiteral("Die Exportdateien wurden im Verzeichnis\n") +
              QDir::toNativeSeparators(QDir(out.path()).absolutePath() + u'/') + QStringLiteral(" abgelegt."),
          QStringLiteral("Debitoren: EXTF_Debitoren_20250320140509.csv\n5 Debitoren wurden exportiert."),
          QStringLiteral("Buchungen: ") + bookingsFile + u'\n' + QString::number(bookingRows) +
              QStringLiteral(" Buchungen wurden exportiert."),
          QStringLiteral(
              "Die erstellten Exportdateien können jetzt in Ihrem Buchhaltungsverfahren importiert "
              "werden.")})
        EXPECT_TRUE(protocol.contains(line)) << line.toStdString() << "\n" << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Mandate:"))) << protocol.toStdString(); // all pay in cash
    bool told = false;
    for (const QLabel *l : form->findChildren<QLabel *>())
        told = told ||
               (l->isVisible() && l->text() == QStringLiteral("Klicken Sie auf 'Weiter', wenn Sie "
                                                              "weitere Beitragsdaten exportieren möchten."));
    EXPECT_TRUE(told);
    // Account, amount and text of each booking on a payer's account, in the file's order;
    // the direct debit's booking against the bank account stands beside them.
    QStringList bookings;
    Money sum;
    const QList<QByteArray> lines = file(QStringLiteral("EXTF_Buchungen_20250320140509.csv")).split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = QString::fromLatin1(lines.at(i)).split(u';');
        if (f.size() < 14 || f.at(6) == u"1360")
            continue;
        bookings << f.at(6) + u' ' + f.at(0) + u' ' + f.at(13);
        sum += *Money::parse(f.at(0));
    }
    EXPECT_EQ(bookings, (QStringList{"5001 130,00 \"5001 Grundbeitrag Kind01 Anna 03-2025\"",
                                     "5001 25,00 \"5001 Elternbeitrag Kind01 Anna 03-2025\"",
                                     "5003 130,00 \"5003 Grundbeitrag Kind03 Anna 03-2025\"",
                                     "5003 40,00 \"5003 Elternbeitrag Kind03 Anna 03-2025\"",
                                     "6001 150,00 \"6001 Elternbeitrag IMPORT ALMA 03-2025\"",
                                     "6002 180,00 \"6002 Elternbeitrag IMPORT BELA 03-2025\"",
                                     "6003 120,00 \"6003 Elternbeitrag IMPORT CLEO 03-2025\""}));
    EXPECT_EQ(sum, Money::fromWhole(775));
}

TEST_P(ImportedAgreements, TheExportToACashSystemBooksEveryAgreementAtItsAmount)
{
    ctx.setOption(QStringLiteral("beitragsexport"), true);
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("IHV"));
    setting("JAKostenstelle", Value(QStringLiteral("300")));
    determine();
    EXPECT_EQ(listed(), kDue);
    exportToPageNine();
    EXPECT_EQ(runSums(), QStringLiteral("775.0000|7750000"));
    // Debtor, cost centre and amount of each booking line.
    QStringList bookings;
    Money sum;
    static const QRegularExpression booking(QStringLiteral("^\\d{10}251 +(\\d{12}).*\\+(\\d{10}\\.\\d{2})"));
    for (const QByteArray &line : file(QStringLiteral("IHV-kita-1.txt")).split('\n')) {
        const QRegularExpressionMatch m = booking.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        bookings << QString::number(m.captured(1).toLongLong()) + u' ' + m.captured(2);
        sum += *Money::parse(m.captured(2).replace(u'.', u','));
    }
    EXPECT_EQ(sum, Money::fromWhole(775)) << bookings.join(u' ').toStdString();
    EXPECT_EQ(bookings, (QStringList{"5001 0000000130.00", "5001 0000000025.00", "5003 0000000130.00",
                                     "5003 0000000040.00", "6001 0000000150.00", "6002 0000000180.00",
                                     "6003 0000000120.00"}));
}

INSTANTIATE_TEST_SUITE_P(Store, ImportedAgreements, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace kita::test
