// The agreements of the generic children import as the billing run takes them: each bills
// the amount its row states, for direct debits, for the export into an accounting system
// and for a cash system alike, and names its child; a row whose amount a fee type of fixed
// amounts would not bill is refused with the reason.

#include "data/clientschema.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "imports/kindgeneric.h"
#include "imports/tests/childtemplate.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

using namespace kita;
using namespace kita::test;

namespace {

class KindGenericBilling : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        prompter.allowMessages();
        for (const char *sql : {
                 "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)",
                 // A fee type whose amount the agreement gives, one of a fixed amount of
                 // 180.00 and one of fixed amounts that has none yet.
                 "INSERT INTO beitrart (bartnr, bez, variabel) VALUES (11, 'Grundbeitrag', 1), "
                 "(12, 'Festbeitrag', 0), (13, 'Ohne Betrag', 0)",
                 "INSERT INTO bartbetr (idnr, bartnr, gueltigvon, betrag) VALUES (1, 12, '2024-09-01', "
                 "1800000)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << ": " << db().lastError().toStdString();
    }
    // A sheet of one child, Ayşe Şahin, paid in cash with a basic fee of 150.
    QString ayseSheet()
    {
        const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
        writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "EINTRITT", "EB1_NAME", "EB1_VORNAME",
                           "EB1_BEZUGZUKIND", "BZ_BEZUGZUKIND", "BZ_ZAHLUNGSART", "BZ_DEBITORENNUMMER",
                           "ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG"},
                          {"Şahin", "Ayşe", "01.09.2025", "Şahin", "Eva", "Mutter", "Mutter", "Bar", "1001",
                           "Grundbeitrag", "150"}});
        return file;
    }
};

TEST_F(KindGenericBilling, EachImportedAgreementBillsItsRowsAmountUnderEveryProcedureAndNamesItsChild)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "EINTRITT", "EB1_NAME", "EB1_VORNAME", "EB1_BEZUGZUKIND",
                       "BZ_BEZUGZUKIND", "BZ_ZAHLUNGSART", "BZ_DEBITORENNUMMER", "ELTERNBEITRAG_BEZEICHNUNG",
                       "ELTERNBEITRAG"},
                      {"Alpha", "Anna", "01.09.2025", "Alpha", "Eva", "Mutter", "Mutter", "Bar", "1001",
                       "Grundbeitrag", "150"},
                      {"Beta", "Ben", "01.09.2025", "Beta", "Eva", "Mutter", "Mutter", "Überweisung", "1002",
                       "Festbeitrag", "180"},
                      {"Gamma", "Gil", "01.09.2025", "Gamma", "Eva", "Mutter", "Mutter", "Bar", "1003",
                       "Grundbeitrag", "120"},
                      {"Delta", "Dora", "01.09.2025", "Delta", "Eva", "Mutter", "Mutter", "Bar", "1004",
                       "Ohne Betrag", "99"},
                      {"Epsilon", "Emil", "01.09.2025", "Epsilon", "Eva", "Mutter", "Mutter", "Bar", "1005",
                       "Festbeitrag", "200"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    const QString text = imp.protocol.text();
    EXPECT_EQ(imp.protocol.created, 3) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 5 (Delta, Dora) abgewiesen: Beitragsart 'Ohne Betrag' hat "
                                     "feste Beträge (0,00 €); der Betrag 99,00 € aus ELTERNBEITRAG "
                                     "würde nicht abgerechnet. Schalten Sie bei der Beitragsart 'Beitrag "
                                     "variabel festlegbar' ein")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 6 (Epsilon, Emil) abgewiesen: Beitragsart 'Festbeitrag' "
                                             "hat feste Beträge (180,00 €); der Betrag 200,00 €")))
        << text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT group_concat(fname, ';') FROM (SELECT fname FROM kind ORDER BY "
                                  "kindnr)")),
              "ALPHA ANNA;BETA BEN;GAMMA GIL");

    // Billed by direct debit ("D"), by export into an accounting or cash system ("E")
    // and with every kind ("-"): the sums are those of the agreements, each payer's line
    // names the child.
    for (const char *kind : {"D", "E", ""}) {
        SCOPED_TRACE(kind);
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        run.parameters.cabrartfilter = QString::fromLatin1(kind);
        ASSERT_TRUE(run.getbeitragsdaten(3, QDate(2025, 12, 10)));
        EXPECT_EQ(run.totals.ngesamtkinder, 3);
        EXPECT_EQ(run.totals.ngesamtbetrag, Money::fromWhole(450));
        EXPECT_EQ(run.totals.nzahlartbar + run.totals.nzahlartsonst + run.totals.nzahlartuew, 3);
        ASSERT_EQ(run.getlistcursor(*kind != 0), 3);
        EXPECT_EQ(queryRows(session.connection(),
                            QStringLiteral(
                                "SELECT kindname || '|' || trim(anzbetrag) FROM curBAList ORDER BY lfdnr")),
                  (QStringList{"ALPHA ANNA|150,00", "BETA BEN|180,00", "GAMMA GIL|120,00"}));
    }
}

// A continued child whose agreement, its positions or its booking cannot be read is not
// taken for one without or for one that differs: the row is refused with that reason once,
// and nothing is doubled.
TEST_F(KindGenericBilling, AContinuedChildWhoseAgreementOrBookingCannotBeReadIsRefusedAndNotDoubled)
{
    const QString file = ayseSheet();
    diKindGeneric first;
    ASSERT_TRUE(first.importFile(file));
    ASSERT_EQ(first.protocol.created, 1) << first.protocol.text().toStdString();
    const QString totals =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM bbeleg), (SELECT COUNT(*) FROM bpos), "
                       "(SELECT COUNT(*) FROM belegung)");
    const std::string before = rows(totals);
    const struct
    {
        const char *what, *table, *column, *why;
    } cases[] = {
        {"agreement", "bbeleg", "gueltigvon",
         "Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden"},
        {"positions", "bpos", "ebetrag",
         "Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden"},
        {"booking", "belegung", "belvon", "Die Buchungen des Kindes konnten nicht gelesen werden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype told = prompter.messages().size();
        diKindGeneric again;
        {
            // The first read of the field is refused.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column, {.refused = 1});
            EXPECT_TRUE(again.importFile(file));
            EXPECT_EQ(refused.refusals(), 1);
        }
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        const QString text = again.protocol.text();
        EXPECT_EQ(again.protocol.refused, 1) << text.toStdString();
        EXPECT_EQ(text.count(QString::fromLatin1(c.why)), 1) << text.toStdString();
        EXPECT_EQ(rows(totals), before);
    }
}

// Schemas that cannot be read give no agreement a schema: the client's rows are passed over
// with that reason once in the protocol, with no box of the reader's, and nothing is written.
TEST_F(KindGenericBilling, AClientWhoseSchemasCannotBeReadImportsNoRow)
{
    const QString file = ayseSheet();
    const qsizetype told = prompter.messages().size();
    diKindGeneric imp;
    {
        UnreadableColumn refused(session.sqlite().handle(), "beitrsma", "standard");
        EXPECT_TRUE(imp.importFile(file));
        EXPECT_GT(refused.refusals(), 0);
    }
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    const QString text = imp.protocol.text();
    EXPECT_EQ(text.count(QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden")), 1)
        << text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM kind), (SELECT COUNT(*) FROM bbeleg)")),
              "0|0");
}

// A new client's shipped basic fee takes each row's amount: the import of children with
// their fees is not refused on every row, and the run bills what the rows state.
TEST_F(KindGenericBilling, ANewClientsShippedBasicFeeTakesTheAmountOfEachRow)
{
    for (const char *t : {"beitrart", "bartbetr", "beitrsma", "bvorlage"})
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
    ASSERT_TRUE(createBeitragsvorgaben());
    const qint64 scheme =
        db().selectValue(QStringLiteral("SELECT bsmanr FROM beitrsma WHERE standard = 1")).toInt();
    ASSERT_GT(scheme, 0);
    const QString file = dir.path() + QStringLiteral("/neu.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "EINTRITT", "EB1_NAME", "EB1_VORNAME", "EB1_BEZUGZUKIND",
                       "BZ_BEZUGZUKIND", "BZ_ZAHLUNGSART", "BZ_DEBITORENNUMMER", "ELTERNBEITRAG_BEZEICHNUNG",
                       "ELTERNBEITRAG"},
                      {"Alpha", "Anna", "01.09.2025", "Alpha", "Eva", "Mutter", "Mutter", "Bar", "1001",
                       "Grundbeitrag", "150"},
                      {"Gamma", "Gil", "01.09.2025", "Gamma", "Eva", "Mutter", "Mutter", "Bar", "1003",
                       "Grundbeitrag", "120"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(scheme, QDate(2025, 12, 10)));
    EXPECT_EQ(run.totals.ngesamtkinder, 2);
    EXPECT_EQ(run.totals.ngesamtbetrag, Money::fromWhole(270));
}

} // namespace
