// The billing run's status reports as the HTML protocol shows them: the summary per pay kind
// with and without refunds, the billing protocol's findings and hints in both billing kinds
// (and which of them block), the parents' fee subsidy hints and the checks before an export.

#include "data/services_tables.h"
#include "fees/bobarten.h"
#include "fees/feeexport.h"
#include "io/logfile.h"
#include "support/runcursor.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Gives each test a billing run and an HTML protocol in the test's own directory. The tests fill
// the run or its fee cursor, let a report write to the log and compare the text read back.
class RunReports : public RunCursorFixture
{
protected:
    void SetUp() override
    {
        RunCursorFixture::SetUp();
        run->parameters.llogkinderohnebeitrag = false;
        log.starthtml(dir.path() + QStringLiteral("/protokoll.htm"), QStringLiteral("Beitragsermittlung"));
    }
    // The protocol's body as written so far.
    QString protocol()
    {
        // Closing completes the file before it is read. The log takes no more after this, so a
        // test calls protocol() after its last report and opens a second log if it needs another
        // one.
        log.close();
        QFile f(log.getlogfilename());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QStringDecoder d(QStringDecoder::Utf8);
        QString all = d(f.readAll());
        all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Dropping the bare carriage returns joins a table's lines, so an expected table can be
        // written as one unbroken string.
        all.remove(u'\r'); // the lines inside a table
        // Only the body is compared, so a text standing in the head can't satisfy an expectation.
        return all.mid(all.indexOf(QStringLiteral("<body")));
    }
    xlogfile log;
};

// The sentence counts payers, the table's first column counts amounts. Payers 101, 102 and 103
// make three, while direct debit has three amounts and transfer one, four in all.
TEST_F(RunReports, TheSummaryTableShowsClaimsAndRefundsOnceARefundIsThere)
{
    run->parameters.czahlart = QStringLiteral("A");
    run->totals.ngesamtkinder = 3;
    // The mother 101 pays for two children: three payers, four amounts.
    const struct
    {
        // The claims are 40.00 + 5.00 = 45.00 and the refund is -7.00, which gives the 38,00 € in
        // the direct debit row. One negative amount is enough to bring in the two extra columns.
        const char *share;
        qint64 adrnr;
    } debits[] = {{"40.00", 101}, {"5.00", 101}, {"-7.00", 102}};
    for (const auto &d : debits)
        run->addtozahlungsart(eur(d.share), QStringLiteral("L"), d.adrnr);
    run->addtozahlungsart(eur("2.50"), QStringLiteral("Ü"), 103);
    // Were the zero counted, the table would gain a cash row and the sentence a fourth payer.
    run->addtozahlungsart(eur("0"), QStringLiteral("B"), 104); // a payer with nothing to pay is no payer
    // The youth office's 60.00 comes on top of both totals: 40.50 + 60.00 = 100.50 for the sum and
    // 47.50 + 60.00 = 107.50 for the claims.
    run->totals.njagesamtbetrag = eur("60.00");
    run->totals.njakinder = 1;
    run->getstatusermitteltebeitraege(log);
    const QString p = protocol();
    EXPECT_TRUE(p.contains(
        QStringLiteral("Zum Abrechnungstag <b>01.12.2025</b> wurden bei <b>3</b> Kindern fällige "
                       "Positionen für 3 Beitragszahler zum gewählten Beitragsschema gefunden.<br />")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("<p>Die Zahlungsarten sind wie folgt festgelegt:</p>")));
    // The whole table is compared as one string, so the order of rows, the alignment and the empty
    // refund cells are checked with the amounts.
    const QString table = QStringLiteral(
        "<table><tr><th>Anz.</th><th>Zahlungsart</th><th>Summe</th><th>Forderung</th><th>Erstattung</th></"
        "tr>"
        "<tr><td align=\"right\">3</td><td>Lastschrift</td><td align=\"right\">38,00 €</td>"
        "<td align=\"right\">45,00 €</td><td align=\"right\">-7,00 €</td></tr>"
        "<tr><td align=\"right\">1</td><td>Überweisung</td><td align=\"right\">2,50 €</td>"
        "<td align=\"right\">2,50 €</td><td align=\"right\"></td></tr>"
        "<tr><td align=\"right\"><b>4</b></td><td><b>Gesamt</b></td><td align=\"right\"><b>40,50 €</b></td>"
        "<td align=\"right\"><b>47,50 €</b></td><td align=\"right\"><b>7,00 €</b></td></tr>"
        "<tr><td class=\"emp\"></td><td>Anteil Jugendamt (1 Kinder)</td><td align=\"right\">60,00 €</td>"
        "<td align=\"right\">60,00 €</td><td></td></tr>"
        "<tr><td class=\"emp\"></td><td><b>Gesamt</b> (incl. Jugendamt)</td><td align=\"right\"><b>100,50 "
        "€</b></td>"
        "<td align=\"right\"><b>107,50 €</b></td><td></td></tr></table>");
    EXPECT_TRUE(p.contains(table)) << p.toStdString();
}

TEST_F(RunReports, WithoutRefundsTheTableHasThreeColumnsAndANegativeYouthOfficeTotalNoRows)
{
    run->parameters.czahlart = QStringLiteral("A");
    // An amount without a pay kind is listed as "ohne Angabe". It is added first but stands below
    // the export row, so the table doesn't follow the order of adding.
    run->addtozahlungsart(eur("30.00"), QString(), 101);
    run->addtozahlungsart(eur("9.99"), QStringLiteral("E"), 102);
    // A youth office total below zero adds no rows, so the table ends with the payers' total of
    // 30.00 + 9.99 = 39.99.
    run->totals.njagesamtbetrag = eur("-5.00");
    run->getstatusermitteltebeitraege(log);
    const QString p = protocol();
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<table><tr><th>Anz.</th><th>Zahlungsart</th><th>Summe</th></tr>"
        "<tr><td align=\"right\">1</td><td>Export</td><td align=\"right\">9,99 €</td></tr>"
        "<tr><td align=\"right\">1</td><td>ohne Angabe</td><td align=\"right\">30,00 €</td></tr>"
        "<tr><td align=\"right\"><b>2</b></td><td><b>Gesamt</b></td><td align=\"right\"><b>39,99 "
        "€</b></td></tr>"
        "</table>")))
        << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("Jugendamt")));
}

// With one pay kind chosen, the report writes sentences instead of a table and takes the sum from
// the run's totals, not from amounts added per pay kind.
TEST_F(RunReports, ASinglePayKindIsSummedUpInLines)
{
    // The option's text completes the name of the export kind, giving "Export FiBu".
    ctx.setOption(QStringLiteral("zahlartexport"), Value(QStringLiteral("FiBu")));
    run->totals.ngesamtkinder = 2;
    const struct
    {
        const char *kind, *name;
    } kinds[] = {{"B", "Barzahlung"}, {"L", "Lastschrifteinzug"}, {"Ü", "Überweisung"}, {"E", "Export FiBu"}};
    for (const auto &k : kinds) {
        // The codes are read as UTF-8 because of "Ü"; read as Latin-1 it would become two
        // characters and match no pay kind.
        run->parameters.czahlart = QString::fromUtf8(k.kind);
        run->getstatusermitteltebeitraege(log);
    }
    // The loop's four reports had no totals. This fifth one keeps the last pay kind, "E", and is
    // the one to show real amounts.
    run->totals.ngesamtbetrag = eur("1234.5");
    run->totals.njagesamtbetrag = eur("60.00");
    run->getstatusermitteltebeitraege(log);
    const QString p = protocol();
    for (const auto &k : kinds)
        EXPECT_TRUE(p.contains(
            QStringLiteral("Zum Abrechnungstag <b>01.12.2025</b> ist das gewählte Beitragsschema mit "
                           "Zahlweise <b>") +
            QString::fromUtf8(k.name) + QStringLiteral("</b> bei <b>2</b> Kindern zugeordnet.<br />")))
            << k.name;
    // A zero total leaves the bold sum with its currency sign alone.
    EXPECT_EQ(p.count(QStringLiteral("Die Summe der fälligen Elternbeiträge ergibt: <b> €</b>.<br />")), 4);
    EXPECT_TRUE(
        p.contains(QStringLiteral("Die Summe der fälligen Elternbeiträge ergibt: <b>1.234,50 €</b>.<br />\n"
                                  "Vom Jugendamt werden <b>60,00 €</b> übernommen.<br />")));
    // The youth office's sentence appears only in the fifth report, the one with a youth office
    // amount; the four before leave it out.
    EXPECT_EQ(p.count(QStringLiteral("Vom Jugendamt")), 1);
}

// Fills the fee cursor with six vouchers for four children, each built to bring out certain
// findings or to show that a check stays silent. Both billing kinds run over the same rows, so
// their protocols differ only by the checks each makes.
class BillingProtocol : public RunReports
{
protected:
    void SetUp() override
    {
        RunReports::SetUp();
        // Supplies the bank data by which bank code 37040044 leads to COBADEFFXXX, the BIC the
        // correction puts in place of the stored one.
        bankDirectory();
        // Payer 7's stored BIC is another bank's; its account gives the IBAN stored.
        exec("INSERT INTO main.adressen (adrnr, name, bic, mnr) VALUES (7, 'Huber', 'INGDDEFFXXX', 5)");
        using List = QList<std::pair<const char *, Value>>;
        // A complete mandate: active, with reference, date and kind. It keeps payer 7 free of
        // mandate findings, so that the BIC is the one thing noted about him.
        auto mandate = [](const char *ref) {
            return List{{"bzmdaktiv", Value(true)},
                        {"bzmdref", t(ref)},
                        {"bzmdseit", Value(QDate(2024, 9, 1))},
                        {"bzmdart", t("W")}};
        };
        // The IBAN holds the bank code 37040044 followed by the account padded to ten digits,
        // 0532013000. IBAN, bank code and account thus agree, and only the BIC is out of line.
        const List sepa7 = {{"bznr", n(7)},
                            {"bzname", t("Huber, Eva")},
                            {"bzzahlart", t("L")},
                            {"bzbic", t("INGDDEFFXXX")},
                            {"bziban", t("DE89370400440532013000")},
                            {"bzblz", t("37040044")},
                            {"bzkontonr", t("532013000")}};
        // Joins the parts of a row, so that a payer's cells can be shared by several vouchers.
        auto with = [](List a, const List &b, const List &c = {}) { return a + b + c; };
        const auto add = [this](const List &cells) {
            QHash<QString, Value> r;
            // A column named in two parts would take the value of the later one, as insert
            // replaces what is there.
            for (const auto &[name, value] : cells)
                r.insert(QString::fromLatin1(name), value);
            // The assertion returns from the lambda only. A row that can't be added marks the test
            // as failed, but the rows after it are still tried.
            ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBAB"), r)) << db().lastError().toStdString();
        };
        // Anna: cash main payer, a second payer by direct debit without IBAN; a second
        // voucher with a total, a third without; the positions after the first don't count.
        add(with({{"belegnr", n(1)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("100"))},
                  {"bznr", n(10)},
                  {"bzzahlart", t("B")},
                  {"abznr", n(20)},
                  {"abzname", t("Zweit")},
                  {"abzzahlart", t("L")},
                  {"abzbic", t("COBADEFFXXX")},
                  {"abzmdaktiv", Value(true)},
                  {"abzmdref", t("M-9")},
                  {"abzmdseit", Value(QDate(2024, 9, 1))},
                  {"abzmdart", t("W")}},
                 {{"kindnr", n(1)}, {"kindname", t("Albers, Anna")}, {"buzeitkat", n(5)}}));
        // A direct debit without a payer, which would be a finding on a first position. Being the
        // second of voucher 1, it must stay unmentioned.
        add(with({{"belegnr", n(1)},
                  {"bsetnr", n(2)},
                  {"sumgesbetr", Value(eur("100"))},
                  {"bznr", n(0)},
                  {"bzzahlart", t("L")}},
                 {{"kindnr", n(1)}, {"kindname", t("Albers, Anna")}}));
        // Anna's second voucher with a total above zero, which is what makes her appear twice in
        // the billing.
        add(with({{"belegnr", n(2)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("50"))},
                  {"bznr", n(10)},
                  {"bzzahlart", t("B")}},
                 {{"kindnr", n(1)}, {"kindname", t("Albers, Anna")}, {"buzeitkat", n(5)}}));
        // With a total of zero the voucher neither counts as another appearance of Anna nor brings
        // a finding for its missing payer.
        add(with({{"belegnr", n(3)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("0"))},
                  {"bznr", n(0)},
                  {"bzzahlart", t("L")}},
                 {{"kindnr", n(1)}, {"kindname", t("Albers, Anna")}}));
        // Ben left in November and has no category: the leaving hint alone; no payer.
        add(with({{"belegnr", n(4)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("80"))},
                  {"bznr", n(0)},
                  {"bzzahlart", t("L")},
                  {"austrdat", Value(QDate(2025, 11, 15))}},
                 {{"kindnr", n(2)}, {"kindname", t("Berg, Ben")}}));
        // Cem: no category, a youth office without a start; his payer 7's BIC is mended.
        add(with({{"belegnr", n(5)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("80"))},
                  {"jazahlt", Value(true)},
                  {"kindnr", n(3)},
                  {"kindname", t("Cem")}},
                 sepa7, mandate("M-1")));
        // Dora: the youth office pays with an open end, which the option allows; payer 7 again.
        add(with({{"belegnr", n(6)},
                  {"bsetnr", n(1)},
                  {"sumgesbetr", Value(eur("80"))},
                  {"jazahlt", Value(true)},
                  {"jazahltvon", Value(QDate(2025, 9, 1))},
                  {"kindnr", n(4)},
                  {"kindname", t("Dora")},
                  {"buzeitkat", n(3)}},
                 sepa7, mandate("M-2")));
        // Allows a youth office period without an end. Dora has a start and passes, while Cem has
        // neither start nor end and is still reported.
        ctx.setOption(QStringLiteral("jugendamtendeoffen"), Value(true));
    }
};

TEST_F(BillingProtocol, DirectDebitsNameEachFindingAndOnlyBankAndMandateBlock)
{
    run->parameters.cabrartfilter = QStringLiteral("D");
    // A leftover value, to show that the report sets the count anew and doesn't add to it.
    run->nerrorcount = 9;
    run->getstatusbericht(log, QStringLiteral("A"));
    // Three findings stand in the red paragraph, but only the IBAN counts. The missing payer and
    // the incomplete youth office period are named without blocking.
    EXPECT_EQ(run->nerrorcount, 1); // the missing IBAN
    const QString p = protocol();
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben für den Lastschrifteinzug sind unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, bevor Sie die Lastschriften anlegen:<br>"
        "IBAN fehlt (Kind: Albers, Anna  BZ: Zweit)<br>Beitragszahler fehlt (Kind: Berg, Ben)<br>"
        "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Cem)</p>")))
        << p.toStdString();
    // Hints stand in a paragraph of their own. Ben lacks a booking time category as well, yet only
    // his leaving is mentioned, so the one hint suppresses the other.
    EXPECT_TRUE(p.contains(
        QStringLiteral("<p><b>Hinweis</b><br>Kind Albers, Anna erscheint doppelt in der Abrechnung!<br>"
                       "Beitragsabrechnung nach dem Austritt des Kindes (Kind: Berg, Ben)<br>"
                       "Keine Buchungszeitkategorie im Abrechnungsmonat (Kind: Cem)</p>")))
        << p.toStdString();
    // One correction, though the payer pays for two children.
    EXPECT_TRUE(
        p.contains(QStringLiteral("<p><b>Für folgende Kontoverbindungen wurde jeweils die BIC korrigiert:</b>"
                                  "<br>Huber, Eva [bisher: INGDDEFFXXX -> neu: COBADEFFXXX]</p>")))
        << p.toStdString();
    // The corrected BIC is written back to the cursor. Vouchers 5 and 6 both carry payer 7, so a
    // single distinct value proves that both rows were changed.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT bzbic FROM temp.curbab WHERE bznr = 7")),
              QStringList{"COBADEFFXXX"});

    // The next report starts its count and corrections afresh.
    xlogfile again;
    // The first log was closed by protocol(), so the second report needs a file of its own.
    again.starthtml(dir.path() + QStringLiteral("/wieder.htm"));
    run->getstatusbericht(again, QStringLiteral("A"));
    EXPECT_EQ(run->nerrorcount, 1);
    // The cursor already holds the right BIC after the first report, so nothing is left to
    // correct, and the list from before must not linger.
    EXPECT_TRUE(run->cbickorrekturen.isEmpty());
}

// Internal billing collects no money through a bank. The missing IBAN, Ben's missing payer and
// payer 7's BIC therefore go unmentioned, and the count stays at 0.
TEST_F(BillingProtocol, InternalBillingChecksNoPayersAndNothingBlocks)
{
    run->parameters.cabrartfilter = QStringLiteral("I");
    // Switches off the check of the booking time category, which would otherwise give a hint for
    // Cem.
    ctx.setOption(QStringLiteral("beitragbuchungszeitkategoriepruefen"), Value(false));
    run->getstatusbericht(log, QStringLiteral("A"));
    EXPECT_EQ(run->nerrorcount, 0);
    const QString p = protocol();
    // Cem's youth office period is the one finding left. It is printed in red like a blocking one,
    // although the count above is 0.
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben für die Abrechnung sind unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, bevor Sie die Abrechnung starten:<br>"
        "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Cem)</p>")))
        << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("Buchungszeitkategorie")));
    EXPECT_FALSE(p.contains(QStringLiteral("korrigiert")));

    // Without a youth-office gap the billing is in order.
    exec("UPDATE temp.curbab SET jazahlt = 0");
    xlogfile again;
    again.starthtml(dir.path() + QStringLiteral("/wieder.htm"));
    // Calls the billing protocol directly, without the status report around it. With no youth
    // office paying any more, it has nothing to list and writes its closing sentence.
    run->getabrechnungsprotokoll(again);
    again.close();
    // Read here by hand, since protocol() reads the fixture's log and not this second one.
    QFile f(again.getlogfilename());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder d(QStringDecoder::Utf8);
    EXPECT_TRUE(QString(d(f.readAll()))
                    .contains(QStringLiteral("<p>Die Angaben für die Abrechnung sind korrekt.</p>")));
}

TEST_F(RunReports, WithoutAFeeCursorTheReportsWriteNothing)
{
    // Without the cursor there are no rows to check, and the report must end quietly instead of
    // failing on the query.
    ASSERT_TRUE(cursor::drop(db(), QStringLiteral("curBAB")));
    // Both members are filled beforehand to show that they are reset even when the report has
    // nothing to read. Otherwise an old count could still block a later step.
    run->nerrorcount = 3;
    run->cbickorrekturen = QStringLiteral("x");
    run->getstatusbericht(log, QStringLiteral("A"));
    EXPECT_EQ(run->nerrorcount, 0);
    EXPECT_TRUE(run->cbickorrekturen.isEmpty());
    EXPECT_TRUE(log.isempty());
}

TEST_F(RunReports, TheSubsidyHintComparesTheEntitlementWithTheBillingMonth)
{
    // Born 02.09.2019: entitled from 01.09.2022; born before 2016: from 01.04.2019.
    const QDate born(2019, 9, 2);
    // September 2022 is the first entitled month for the first birth date, so 9/2022 and 8/2022
    // test both sides of the limit. For the child born in 2014, April 2019 is already inside.
    const struct
    {
        int year, month;
        QDate birth;
        // In the options "Z" stands for a subsidy position in the billing, and "0" beside it for
        // one without a valid amount. "V" alone still counts as no position. The cases also show
        // which hint wins: 12/2021 with "04" and "Z" names the school child, not the later
        // entitlement, and 8/2022 with "VZ0" names the entitlement, not the amount. With "07" a
        // missing position gives no hint, and without a birth date or a value in gew there is none
        // either.
        const char *gew, *options, *hint;
    } cases[] = {
        {2022, 9, born, "02", "V",
         "Das Kind Anna ist seit 01.09.2022 berechtigt für den Elternbeitragszuschuss, in der "
         "Abrechnung ist aber keine Zuschussposition enthalten!"},
        {2022, 8, born, "02", "VZ",
         "Für das Kind Anna ist in der Abrechnung eine Zuschussposition angegeben, obwohl "
         "das Kind erst ab 01.09.2022 zuschussberechtigt ist!"},
        {2022, 9, born, "02", "Z", ""},
        {2022, 10, born, "02", "VZ0",
         "Das Kind Anna ist seit 01.09.2022 berechtigt für den Elternbeitragszuschuss, für den "
         "Abrechnungsmonat 10/2022 ist für die Zuschussposition aber kein gültiger Betrag hinterlegt!"},
        {2022, 8, born, "02", "VZ0",
         "Für das Kind Anna ist in der Abrechnung eine Zuschussposition angegeben, obwohl "
         "das Kind erst ab 01.09.2022 zuschussberechtigt ist!"},
        {2022, 8, born, "02", "", ""},
        {2021, 12, born, "04", "Z",
         "Für das Kind Anna ist in der Abrechnung eine Zuschussposition angegeben, obwohl "
         "das Kind bereits ein Schulkind ist!"},
        {2030, 1, born, "07", "", ""},
        {2019, 4, QDate(2014, 3, 3), "01", "Z",
         "Für das Kind Anna ist in der Abrechnung eine Zuschussposition "
         "angegeben, obwohl das Kind bereits ein Schulkind ist!"},
        {2019, 4, QDate(2014, 3, 3), "02", "",
         "Das Kind Anna ist seit 01.04.2019 berechtigt für den "
         "Elternbeitragszuschuss, in der Abrechnung ist aber keine "
         "Zuschussposition enthalten!"},
        {2022, 9, QDate(), "02", "", ""},
        {2022, 9, born, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " " + c.gew + " " + c.options);
        // The check takes the billing month from the run, not from a parameter, so it must be set
        // before each call.
        run->njahr = c.year;
        run->nmonat = c.month;
        // The blanks around the name must not reach the hint, which says "Kind Anna ist" with
        // single spaces.
        EXPECT_EQ(run->validatezuschuss(QStringLiteral(" Anna "), c.birth, QString::fromLatin1(c.gew),
                                        QString::fromLatin1(c.options)),
                  QString::fromUtf8(c.hint));
    }
}

// Report kind "P" gathers the subsidy hints of all vouchers in one paragraph, separated by line
// breaks and in the order of the children.
TEST_F(RunReports, ThePrintReportGivesTheSubsidyHintsOfEveryVoucher)
{
    run->njahr = 2022;
    run->nmonat = 9;
    // Entitled since this very month and without any options, so her subsidy position is missing.
    row({{"belegnr", n(1)},
         {"bsetnr", n(1)},
         {"kindnr", n(1)},
         {"kindname", t("Anna")},
         {"gebdatum", Value(QDate(2019, 9, 2))},
         {"bugew", t("02")}});
    // The opposite case: a subsidy position is there, but "04" marks a school child.
    row({{"belegnr", n(2)},
         {"bsetnr", n(1)},
         {"kindnr", n(2)},
         {"kindname", t("Ben")},
         {"gebdatum", Value(QDate(2015, 1, 1))},
         {"bugew", t("04")},
         {"buoptionen", t("Z")}});
    // Must write no hints. The count of 1 further down would be 2 if this call printed them as
    // well.
    run->getstatusbericht(log, QStringLiteral("P")); // the subsidy check is off
    run->lvalidatezuschussmonat = true;
    run->getstatusbericht(log, QStringLiteral("P"));
    const QString p = protocol();
    EXPECT_EQ(p.count(QStringLiteral("Hinweise zum Beitragszuschuss")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><b>Hinweise zum Beitragszuschuss</b><br>Das Kind Anna ist seit 01.09.2022 berechtigt für den "
        "Elternbeitragszuschuss, in der Abrechnung ist aber keine Zuschussposition enthalten!<br>Für das "
        "Kind Ben "
        "ist in der Abrechnung eine Zuschussposition angegeben, obwohl das Kind bereits ein Schulkind "
        "ist!</p>")))
        << p.toStdString();
}

// An exporter with the switches of a test, its interface check and its own payer check,
// which reads the row of curTL being checked.
class TestExport : public bobeitragsexport
{
public:
    // Keeps a reference to the run, so the run must outlive the exporter. Here the fixture owns
    // the run and the exporter is local to a test.
    explicit TestExport(bocalcbbelege &run) : m_run(run) {}
    // Required by the base class. The tests only call checks, so it does no export and reports
    // false.
    bool runexport(const QString &) override { return false; }
    QString validateexportpar() override { return par; }
    // Looks at the row the run is checking just now and not only at its parameters. It complains
    // only of a payer named "Eigen" whose main pay kind is "E", so a finding proves that the run
    // had set otlrow before calling.
    QString validate(const QString &child, const QString &payer) override
    {
        return m_run.otlrow[BabCol::bzzahlart].toString().trimmed() == u"E" && payer == u"Eigen"
                   ? QStringLiteral("Eigenprüfung ") + child
                   : QString();
    }
    // The text of the interface check as the test sets it, one message per line; empty means
    // nothing to report.
    QString par;

private:
    bocalcbbelege &m_run;
};

// Calls the checks for debtor number and address one by one, turning on the exporter's switches
// step by step. Each check returns its findings as markup, joined by a line break, or an empty
// text when all is in order.
TEST_F(RunReports, DebtorNumbersAndAddressesAreCheckedAsTheExporterAsks)
{
    TestExport ex(*run);
    const QString child = QStringLiteral("Anna"), payer = QStringLiteral("Eva");
    ex.lautofadnr = false;
    ex.lvalidateobjektnr = true;
    // The two numbers passed are the debtor number and the object number; 0 means not given. Both
    // are missing here and both are asked for, so two findings come back.
    EXPECT_EQ(run->validatefadnr(&ex, 0, 0, false, child, payer),
              QStringLiteral("Debitorennummer fehlt bei Beitragssatz (Kind: Anna  BZ: Eva)<br>"
                             "Objektnummer fehlt bei Beitragssatz (Kind: Anna  BZ: Eva)"));
    // Any debtor number will do as long as the exporter doesn't check a range.
    EXPECT_EQ(run->validatefadnr(&ex, 5, 1, false, child, payer), QString());
    // Names are text in the protocol's markup.
    EXPECT_EQ(
        run->validatefadnr(&ex, 5, 0, false, QStringLiteral(" Anna <b>"), QStringLiteral("Eva & Max ")),
        QStringLiteral("Objektnummer fehlt bei Beitragssatz (Kind: Anna &lt;b&gt;  BZ: Eva &amp; Max)"));
    // From here on the exporter issues missing numbers itself and accepts given ones from 100 to
    // 200 only. The object number, still 0 in the calls below, is no longer complained of.
    ex.lautofadnr = true;
    ex.lvalidatefadnrbereich = true;
    ex.nminfadnr = 100;
    ex.nmaxfadnr = 200;
    const QString outside =
        QStringLiteral("Debitorennummer außerhalb des festgelegten Bereiches (Kind: Anna  BZ: Eva)");
    // 50 lies below the range and 201 just above it; both give the same finding, and 150 passes.
    EXPECT_EQ(run->validatefadnr(&ex, 50, 0, false, child, payer), outside);
    EXPECT_EQ(run->validatefadnr(&ex, 201, 0, false, child, payer), outside);
    EXPECT_EQ(run->validatefadnr(&ex, 150, 0, false, child, payer), QString());
    EXPECT_EQ(run->validatefadnr(&ex, 50, 0, true, child, payer), QString()); // an external payer
    EXPECT_EQ(run->validatefadnr(&ex, 0, 0, false, child, payer), QString()); // the exporter issues it
    ex.nmaxfadnr = 0;                                                         // no upper bound
    // With the upper bound at 0 only the lower one counts, so 5000 passes.
    EXPECT_EQ(run->validatefadnr(&ex, 5000, 0, false, child, payer), QString());
    // These checks only return text. Counting what blocks is left to the report that calls them.
    EXPECT_EQ(run->nerrorcount, 0);

    // The postcode directory is one of the service tables, so they must exist before the town is
    // inserted and looked up.
    ASSERT_TRUE(createServiceTables(db()));
    exec("INSERT INTO sys.sysplz2 (idnr, plz, ort) VALUES (1, '86150', 'Augsburg')");
    // The address has no street and a town that doesn't match the postcode, yet nothing is
    // reported while the exporter's switch for addresses is off.
    EXPECT_EQ(run->validateanschrift(&ex, QString(), QString(), QStringLiteral("86150"),
                                     QStringLiteral("München"), child, payer),
              QString()); // the exporter tests no addresses
    ex.lvalidatebzanschrift = true;
    const QString wrongTown =
        QStringLiteral("Zur Postleitzahl 86150 wurde 'Augsburg' statt 'München' als gültiger Ort "
                       "gefunden.");
    // Only completeness is tested so far: the missing street is reported, the wrong town isn't.
    EXPECT_EQ(run->validateanschrift(&ex, QString(), QString(), QStringLiteral("86150"),
                                     QStringLiteral("München"), child, payer),
              QStringLiteral("Anschrift des Beitragszahlers ist nicht vollständig (Kind: Anna  EB: Eva)"));
    // Adds the comparison of postcode and town. The directory knows 86150 as Augsburg, so
    // "München" is reported along with the missing street.
    ex.lvalidatebzplzort = true;
    EXPECT_EQ(
        run->validateanschrift(&ex, QString(), QString(), QStringLiteral("86150"), QStringLiteral("München"),
                               child, payer),
        QStringLiteral("Anschrift des Beitragszahlers ist nicht vollständig (Kind: Anna  EB: Eva)<br>") +
            wrongTown);
    // With a street the address is complete, so the heading changes from "nicht vollständig" to
    // "nicht korrekt", and the town's finding stays.
    EXPECT_EQ(run->validateanschrift(&ex, QStringLiteral("Weg 1"), QString(), QStringLiteral("86150"),
                                     QStringLiteral("München"), child, payer),
              QStringLiteral("Anschrift des Beitragszahlers ist nicht korrekt (Kind: Anna  EB: Eva)<br>") +
                  wrongTown);
    EXPECT_EQ(run->validateanschrift(&ex, QStringLiteral("Weg 1"), QString(), QStringLiteral("86150"),
                                     QStringLiteral("Augsburg"), child, payer),
              QString());
}

// Fills every section of the export report at once: payers, hints, cost centres, youth offices and
// the interface, each of which is printed as a paragraph of its own.
TEST_F(RunReports, TheExportReportNamesPayersYouthOfficesCostCentresAndTheInterface)
{
    // The empty cost centre is what the report has to find for this kind of fee.
    exec("INSERT INTO main.beitrart (bartnr, bez, kostenst, mnr) VALUES (1, 'Essensgeld', '', 5)");
    // The address is complete and only the debtor number is 0, so a single finding is expected for
    // this office.
    exec("INSERT INTO main.jugamt (janr, bez, strasse, plz, wohnort, fadnr, objnr, mnr) VALUES "
         "(3, 'Stadtjugendamt', 'Amtsweg 1', '86150', 'Augsburg', 0, 0, 5)");
    // Fee kinds and youth offices are loaded after their rows were inserted, and the amounts are
    // added after loading, so that each amount finds its entry.
    run->obarten->setbartarray();
    run->obarten->addbartbetrag(1, eur("10.00"));
    run->ljaausgeben = true;
    run->oJA->setdaten();
    run->oJA->addbetrag(eur("60.00"), 3);
    // Anna appears twice; Ben has no main payer, a youth office without number and period
    // end; Cem's payer pays by export and is checked by the exporter itself.
    row({{"belegnr", n(1)},
         {"kindnr", n(1)},
         {"kindname", t("Anna")},
         {"buzeitkat", n(4)},
         {"bznr", n(7)},
         {"bzname", t("Eva")},
         {"bzfadnr", n(150)}});
    // The same child and payer under another voucher number, which gives the hint about a double
    // appearance.
    row({{"belegnr", n(2)},
         {"kindnr", n(1)},
         {"kindname", t("Anna")},
         {"buzeitkat", n(4)},
         {"bznr", n(7)},
         {"bzname", t("Eva")},
         {"bzfadnr", n(150)}});
    // The youth office period has a start but no end. The option that allows an open end isn't set
    // in this test, so the period counts as incomplete.
    row({{"belegnr", n(3)},
         {"kindnr", n(2)},
         {"kindname", t("Ben")},
         {"buzeitkat", n(4)},
         {"jazahlt", Value(true)},
         {"jazahltvon", Value(QDate(2025, 9, 1))}});
    // Has no booking time category, which gives a hint but no error.
    row({{"belegnr", n(4)},
         {"kindnr", n(3)},
         {"kindname", t("Cem")},
         {"bznr", n(8)},
         {"bzname", t("Eigen")},
         {"bzzahlart", t("E")},
         {"bzfadnr", n(120)},
         {"abznr", n(9)},
         {"abzname", t("Opa")},
         {"abzfadnr", n(999)}});
    TestExport ex(*run);
    // Lets the exporter's own payer check take part; without it "Eigenprüfung Cem" would not
    // appear.
    ex.lvalidateextern = true;
    // Two messages separated by a line end, which the report must turn into a markup break.
    ex.par = QStringLiteral("Buchungskreis fehlt\r\nKennung fehlt");
    run->getexportstatusbericht(log, ex);
    const QString p = protocol();
    // The findings follow the children: three for Ben, then the exporter's own one for Cem. Anna's
    // payer with number 150 gives none.
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben für den Export der Beitragsdaten sind "
        "unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, bevor Sie den Export durchführen:<br>"
        "Beitragszahler fehlt (Kind: Ben)<br>Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Ben)<br>"
        "Kein Jugendamt zugeordnet (Kind: Ben)<br>Eigenprüfung Cem</p>")))
        << p.toStdString();
    EXPECT_TRUE(
        p.contains(QStringLiteral("<p><b>Hinweis</b><br>Kind Anna erscheint doppelt in der Abrechnung!<br>"
                                  "Keine Buchungszeitkategorie im Abrechnungsmonat (Kind: Cem)</p>")))
        << p.toStdString();
    // The first cost centre is missing at the fee kind that has an amount, the second for the
    // youth office amounts, which this run puts out.
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben zu den Kostenstellen sind unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, bevor Sie den Export durchführen:<br>Kostenstelle für Beitragsart "
        "Essensgeld "
        "fehlt<br>Kostenstelle für Jugendamtsbeiträge fehlt</p>")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben zu den Jugendämtern sind unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, und tragen Sie die fehlenden Angaben bei den betreffenden "
        "Jugendämtern "
        "nach.<br>Debitorennummer fehlt bei Jugendamt (Stadtjugendamt)</p>")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("<p><span class=\"red\"><b>Die Angaben zur Schnittstelle für den "
                                          "aktiven Mandanten sind unvollständig!</b>"
                                          "</span><br>Überprüfen Sie folgende Daten, und tragen Sie die "
                                          "fehlenden Angaben in der Mandantenverwaltung "
                                          "beim betreffenden Mandanten unter 'Einstellungen' "
                                          "nach.<br>Buchungskreis fehlt<br>Kennung fehlt</p>")))
        << p.toStdString();
    // Cost centres, youth offices and the interface block, one each; the payer errors don't.
    EXPECT_EQ(run->nerrorcount, 3);
    // The working cursor and the current row are gone after the report, so a later check can't
    // read a row of this one by mistake.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curTL")));
    EXPECT_TRUE(run->otlrow.isEmpty());
}

// Bank data are checked if either the exporter or the run asks for it. The first report shows
// neither asking, the second the run's switch alone being enough.
TEST_F(RunReports, BeforeAnExportDirectDebitPayersAreCheckedAsTheExporterAsks)
{
    bankDirectory();
    exec("INSERT INTO main.adressen (adrnr, name, bic, mnr) VALUES (7, 'Huber', 'INGDDEFFXXX', 5)");
    // Payer 7 pays for two children with a BIC the stored account proves wrong; payer 8 has
    // neither account nor mandate; payer 9 pays by transfer.
    for (qint64 k = 1; k <= 2; ++k)
        row({{"belegnr", n(k)},
             {"kindnr", n(k)},
             {"kindname", t(k == 1 ? "Anna" : "Ben")},
             {"buzeitkat", n(4)},
             {"bznr", n(7)},
             {"bzname", t("Huber, Eva")},
             {"bzzahlart", t("L")},
             {"bzbic", t("INGDDEFFXXX")},
             {"bziban", t("DE89370400440532013000")},
             {"bzblz", t("37040044")},
             {"bzkontonr", t("532013000")},
             {"bzmdaktiv", Value(true)},
             {"bzmdref", t("M-7")},
             {"bzmdseit", Value(QDate(2024, 9, 1))},
             {"bzmdart", t("W")},
             {"abznr", n(k == 1 ? 8 : 9)},
             {"abzname", t(k == 1 ? "Opa" : "Oma")},
             {"abzzahlart", t(k == 1 ? "L" : "Ü")}});
    TestExport ex(*run);
    // Cost centres are left out so that the error count at the end comes from the payers alone.
    ex.lvalidatekostenstellen = false;
    ex.lvalidatebankverbindung = false;
    run->getexportstatusbericht(log, ex);
    EXPECT_EQ(run->nerrorcount, 0); // the exporter asks for no bank check
    // Without a bank check the wrong BIC isn't even looked at, so the cursor still holds it for
    // the second report.
    EXPECT_TRUE(run->cbickorrekturen.isEmpty());

    // The run's own switch checks the bank data, and mandates with an exporter that exports them.
    run->lexportbankverbindung = true;
    // Mandates are checked only for an exporter that passes them on, so this switch is needed for
    // the third finding about Opa.
    ex.lexportmandat = true;
    run->getexportstatusbericht(log, ex);
    const QString p = protocol();
    // Oma has no account either, but pays by transfer and is not mentioned. For Opa each missing
    // item is a finding of its own.
    EXPECT_TRUE(
        p.contains(QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie den Export durchführen:<br>"
                                  "BIC fehlt (Kind: Anna  BZ: Opa)<br>IBAN fehlt (Kind: Anna  BZ: Opa)<br>"
                                  "Kein SEPA-Mandat vorhanden (Kind: Anna  BZ: Opa)</p>")))
        << p.toStdString();
    // Payer 7 stands in both vouchers, yet his correction is listed once.
    EXPECT_TRUE(
        p.contains(QStringLiteral("<p><b>Für folgende Kontoverbindungen wurde jeweils die BIC korrigiert:</b>"
                                  "<br>Huber, Eva [bisher: INGDDEFFXXX -> neu: COBADEFFXXX]</p>")))
        << p.toStdString();
    // BIC, IBAN and mandate of payer 8 count one each. The corrected BIC of payer 7 is no error.
    EXPECT_EQ(run->nerrorcount, 3);
}

// The run's lists and protocol name the children in German order, "Ö" with "O", as the
// program's lists and the server sort names: the export check's hints, the first position
// of each voucher and the list of due fees.
TEST_F(RunReports, TheRunsListsAndProtocolNameTheChildrenInGermanOrder)
{
    qint64 k = 0;
    // Inserted out of order on purpose. Sorted by character code, "Öztürk" would come after
    // "Zürn"; with "Ö" taken as "O" it follows "Oberle", because b comes before z.
    for (const char *name : {"Zürn Paul", "Öztürk Elif", "Schmidt Jonas", "Oberle Max"}) {
        ++k;
        row({{"belegnr", n(k)},
             {"bsetnr", n(1)},
             {"kindnr", n(k)},
             {"kindname", t(name)},
             {"bznr", n(10 + k)},
             {"bzname", t("Ayşe Kőrösi")},
             {"bzzahlart", t("B")},
             {"sumbzbetr", Value(eur("10"))}});
    }
    const QStringList german{QStringLiteral("Oberle Max"), QStringLiteral("Öztürk Elif"),
                             QStringLiteral("Schmidt Jonas"), QStringLiteral("Zürn Paul")};
    // Takes the names in the order the rows came back, without sorting, so the comparison tests
    // the order itself.
    const auto names = [](const BabRows &r) {
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, BabCol::kindname).toString().trimmed();
        return out;
    };
    BabRows first;
    ASSERT_TRUE(run->readfirstpositions(first));
    EXPECT_EQ(names(first), german);
    // The return value is the number of rows listed, one per child here.
    ASSERT_EQ(run->getlistcursor(false), 4);
    // Ordering by rowid reads the rows as they were inserted, so the order seen is the one the run
    // used when filling the list.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindname FROM temp.curbalist ORDER BY rowid")), german);
    // No booking time category for any: one hint per child, in the list's order.
    TestExport ex(*run);
    run->getexportstatusbericht(log, ex);
    const QString p = protocol();
    qsizetype at = -1;
    for (const QString &child : german) {
        const qsizetype here = p.indexOf(
            QStringLiteral("Keine Buchungszeitkategorie im Abrechnungsmonat (Kind: ") + child + u')');
        // A missing hint gives -1, which isn't greater than the starting value of -1 or any
        // position found before. One comparison thus checks both that the hint is there and that
        // it follows the one before.
        EXPECT_GT(here, at) << child.toStdString() << "\n" << p.toStdString();
        at = here;
    }
}

} // namespace
} // namespace kita::test
