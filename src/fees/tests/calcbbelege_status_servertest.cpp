// The status report of the fixture month March 2025 on either store: the same children,
// agreements, payers and mandates on the client's SQLite files or on the MariaDB server
// give the same findings, with the same blocking ones counted.

#include "billingfixture.h"
#include "data/bankkit.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "feestorefixture.h"
#include "io/logfile.h"

#include <QFile>
#include <QStringDecoder>

namespace kita::test {
namespace {

class BillingStatusOnEitherStore : public FeeStoreFixture
{
protected:
    BillingStatusOnEitherStore() : FeeStoreFixture(billingTables()) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('12030000', 'Deutsche Kreditbank Berlin', 'DKB', '10919', "
                                     "'Berlin', 'BYLADEM1001', '00')")));
        ASSERT_TRUE(bindBankKit());
        m_bank = true;
    }
    void TearDown() override
    {
        if (m_bank)
            unbindBankKit();
        FeeStoreFixture::TearDown();
    }
    BillingFixture fixture{5};
    bool m_bank = false;
};

TEST_P(BillingStatusOnEitherStore, TheDirectDebitReportNamesTheSameFindings)
{
    ASSERT_EQ(storedCount(QStringLiteral("kind")), 40); // the children are in the store under test
    // Child 17's payer has no mandate at all.
    ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table(QStringLiteral("smandat")) +
                             QStringLiteral(" WHERE adrnr = 117")));
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    run.parameters.cabrartfilter = QStringLiteral("D");
    run.parameters.llogkinderohnebeitrag = false;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET bzmdaktiv = 0 WHERE kindnr = 17")));

    const QString file = dir.path() + QStringLiteral("/status.htm");
    {
        xlogfile log;
        log.starthtml(file);
        run.getstatusbericht(log, QStringLiteral("A"));
        log.closelog();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(f.readAll());
    html.remove(u'\r');
    EXPECT_TRUE(html.contains(
        QStringLiteral("Zum Abrechnungstag <b>20.03.2025</b> wurden bei <b>37</b> Kindern fällige "
                       "Positionen für 38 Beitragszahler zum gewählten Beitragsschema gefunden.")))
        << html.toStdString();
    EXPECT_TRUE(
        html.contains(QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie die Lastschriften anlegen:<br>"
                                     "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Kind05 Anna)<br>"
                                     "Zeitraum für Jugendamtsbeitrag unvollständig (Kind: Kind06 Anna)<br>"
                                     "Kein SEPA-Mandat vorhanden (Kind: Kind17 Anna  BZ: Kind17 Eva)</p>")))
        << html.toStdString();
    // Among the hints the entitled children, billed without a subsidy position.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p><b>Hinweis</b><br>Das Kind Kind01 Anna ist seit 01.09.2023 berechtigt für den "
        "Elternbeitragszuschuss, in der Abrechnung ist aber keine Zuschussposition enthalten!<br>")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("<br>Beitragsabrechnung nach dem Austritt des Kindes (Kind: Kind07 Anna)<br>")));
    EXPECT_EQ(run.nerrorcount, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, BillingStatusOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
