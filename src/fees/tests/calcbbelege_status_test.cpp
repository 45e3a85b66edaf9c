// The status report of the fixture month March 2025 determined for SEPA direct debits:
// the summary of the month's payers per pay kind, then each finding and hint with its
// text, and only the blocking ones counted.

#include "billingfixture.h"
#include "data/bankkit.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "fees/duefees.h"
#include "fees/feeexport.h"
#include "io/logfile.h"
#include "support/clientfixture.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <tuple>

namespace kita::test {
namespace {

class BillingStatus : public ClientFixture
{
protected:
    BillingStatus()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        // The payers' bank.
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('12030000', 'Deutsche Kreditbank Berlin', 'DKB', '10919', "
                                     "'Berlin', 'BYLADEM1001', '00')")));
        ASSERT_TRUE(bindBankKit());
    }
    void TearDown() override
    {
        unbindBankKit();
        ClientFixture::TearDown();
    }
    QString report(bocalcbbelege &run, const QString &mode)
    {
        const QString file = dir.path() + QStringLiteral("/status.htm");
        xlogfile log;
        log.starthtml(file);
        run.getstatusbericht(log, mode);
        log.closelog();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QString html = QString::fromUtf8(f.readAll());
        return html.remove(u'\r');
    }
    BillingFixture fixture;
};

TEST_F(BillingStatus, TheDirectDebitReportOfTheMonthNamesEachFinding)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.cabrartfilter = QStringLiteral("D");
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    // Child 13's payer pays by direct debit but the account was taken away.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE temp.curbab SET bziban = '', bzbic = '' WHERE kindnr = 13")));
    // Child 17's voucher names no mandate and its payer has none either.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.smandat WHERE adrnr = 117")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET bzmdaktiv = 0 WHERE kindnr = 17")));

    const QString html = report(run, QStringLiteral("A"));
    EXPECT_TRUE(html.contains(
        QStringLiteral("Zum Abrechnungstag <b>20.03.2025</b> wurden bei <b>37</b> Kindern fällige "
                       "Positionen für 38 Beitragszahler zum gewählten Beitragsschema gefunden.")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td align=\"right\">10</td><td>Lastschrift</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Forderung</th><th>Erstattung</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Anteil Jugendamt (2 Kinder)")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p><span class=\"red\"><b>Die Angaben für den Lastschrifteinzug sind unvollständig!</b></span><br>"
        "Überprüfen Sie folgende Daten, bevor Sie die Lastschriften anlegen:<br>"
        "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Kind05 Anna)<br>"
        "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Kind06 Anna)<br>"
        "BIC fehlt (Kind: Kind13 Anna  BZ: Kind13 Eva)<br>IBAN fehlt (Kind: Kind13 Anna  BZ: Kind13 Eva)<br>"
        "Kein SEPA-Mandat vorhanden (Kind: Kind17 Anna  BZ: Kind17 Eva)</p>")))
        << html.toStdString();
    // The client has no fee type of the subsidy's kind: the entitled children are named
    // among the hints.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p><b>Hinweis</b><br>Das Kind Kind01 Anna ist seit 01.09.2023 berechtigt für den "
        "Elternbeitragszuschuss, in der Abrechnung ist aber keine Zuschussposition enthalten!<br>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<br>Beitragsabrechnung nach dem Austritt des Kindes (Kind: Kind07 Anna)<br>Das Kind Kind08 Anna ist "
        "seit 01.09.2023 berechtigt")))
        << html.toStdString();
    EXPECT_EQ(run.nerrorcount, 3);
    EXPECT_TRUE(run.cbickorrekturen.isEmpty());

    // The list of due fees: the vouchers with a main payer, the second payer of child 12.
    EXPECT_EQ(run.getlistcursor(true), 38);
}

// The exporter of a procedure whose payers bring their own numbers.
class ManualNumbersExport : public bobeitragsexport
{
public:
    ManualNumbersExport() { lautofadnr = false; }
    bool runexport(const QString &) override { return false; }
};

TEST_F(BillingStatus, EveryCheckLineNamesTheChildAlsoWithoutItsStoredFullName)
{
    // Child 2 was kept without its full name, child 5 with it; neither payer has a number.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET fname = '' WHERE kindnr = 2")));
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.cabrartfilter = QStringLiteral("E");
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET bzfadnr = 0 WHERE kindnr IN (2, 5)")));
    ManualNumbersExport ex;
    const QString file = dir.path() + QStringLiteral("/export.htm");
    xlogfile log;
    log.starthtml(file);
    run.getexportstatusbericht(log, ex);
    log.closelog();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(
        QStringLiteral("Debitorennummer fehlt bei Beitragssatz (Kind: KIND02 ANNA  BZ: Kind02 Eva)")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        QStringLiteral("Debitorennummer fehlt bei Beitragssatz (Kind: Kind05 Anna  BZ: Kind05 Eva)")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("(Kind:  "))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("(Kind: )"))) << html.toStdString();
}

// The subsidy's fee type has a rate only from September 2025: in March its position takes
// nothing off, and the check says so for the child, naming the month; the child whose
// subsidy has a rate in March is not named.
TEST_F(BillingStatus, AnEntitledChildWhoseSubsidyHasNoRateInTheMonthIsNamed)
{
    const qint64 later = 305, valid = 306;
    for (const auto &[nr, bez, from] : {std::tuple{later, "Beitragszuschuss", QDate(2025, 9, 1)},
                                        std::tuple{valid, "Zuschuss alt", QDate(2024, 9, 1)}})
        ASSERT_TRUE(
            fixture.insert("beitrart", {{QStringLiteral("bartnr"), Value(nr)},
                                        {QStringLiteral("bez"), Value(QString::fromLatin1(bez))},
                                        {QStringLiteral("barttyp"), Value(QStringLiteral("BZ"))},
                                        {QStringLiteral("abrart"), Value(QStringLiteral("D"))}}) &&
            fixture.insert("bartbetr", {{QStringLiteral("idnr"), Value(nr)},
                                        {QStringLiteral("bartnr"), Value(nr)},
                                        {QStringLiteral("gueltigvon"), Value(from)},
                                        {QStringLiteral("betrag"), Value(BillingFixture::eur("-100.00"))}}) &&
            fixture.position(nr * 100, 1000 + nr - 304, 0, "V", 3, nr, Money::fromWhole(1),
                             BillingFixture::eur("-100.00")))
            << fixture.error.toStdString();
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.cabrartfilter = QStringLiteral("D");
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    const QString html = report(run, QStringLiteral("A"));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "Das Kind Kind01 Anna ist seit 01.09.2023 berechtigt für den Elternbeitragszuschuss, für den "
        "Abrechnungsmonat 03/2025 ist für die Zuschussposition aber kein gültiger Betrag hinterlegt!")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Kind Kind02 Anna ist seit"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Das Kind Kind03 Anna ist seit 01.09.2023 berechtigt für den "
                                             "Elternbeitragszuschuss, in der Abrechnung ist aber keine "
                                             "Zuschussposition enthalten!")))
        << html.toStdString();
}

TEST_F(BillingStatus, InOrderTheBillingIsCorrectAndNothingBlocks)
{
    ctx.setOption(QStringLiteral("jugendamtendeoffen"), Value(true));
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.cabrartfilter = QStringLiteral("D");
    run.parameters.llogkinderohnebeitrag = false;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    const QString html = report(run, QStringLiteral("A"));
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Die Angaben für den Lastschrifteinzug sind korrekt.</p>")))
        << html.toStdString();
    EXPECT_EQ(run.nerrorcount, 0);
}

} // namespace
} // namespace kita::test
