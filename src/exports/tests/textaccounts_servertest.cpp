// The exporters whose account column is text take a fee type's account that is no
// account number, and their status report notes it at the fee types, on either store.

#include "exports/tests/feerunfixture.h"
#include "io/logfile.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class TextAccounts : public FeeRunFixture
{
protected:
    QString statusReport(const QString &key)
    {
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(beitragsExportClass(key));
        EXPECT_TRUE(e) << key.toStdString();
        if (!e)
            return QString();
        bocalcbbelege &run = determined();
        e->ocalcbeitrag = &run;
        const QString name = outFile(key + QStringLiteral("-status.htm"));
        xlogfile log;
        log.starthtml(name);
        run.getexportstatusbericht(log, *e);
        log.closelog();
        return QString::fromUtf8(file(name));
    }
};

// The fixture's meals book on "KST-ESS" (the outing, "KST-AUS", is due later and not
// booked); the base fee's account 8400 is a number and is not named.
TEST_P(TextAccounts, EachTextColumnExporterNotesTheFeeTypesAccountsThatAreNoNumbers)
{
    if (stopped())
        return;
    update("beitrart", QStringLiteral("SET kostenst = '8400/10' WHERE bartnr = ?"),
           {Value(BillingFixture::kBase)});
    const QString heading = QStringLiteral("Hinweis zu den Konten der Beitragsarten");
    const QString meals =
        QStringLiteral("Das Konto 'KST-ESS' der Beitragsart 'Essensgeld' ist keine Kontonummer.");
    const QStringList keys{QStringLiteral("LEXWARE"), QStringLiteral("SAGE"),    QStringLiteral("ASCII"),
                           QStringLiteral("SIMBA"),   QStringLiteral("DIAMANT"), QStringLiteral("MICOS"),
                           QStringLiteral("TL1")};
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QString html = statusReport(key);
        const int at = html.indexOf(heading);
        ASSERT_GE(at, 0) << html.toStdString();
        EXPECT_GT(html.indexOf(meals, at), at) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("'8400'"))) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("KST-AUS"))) << "the outing is not booked in March";
    }
    // A target whose account column takes digits refuses instead of noting.
    const QString varial = statusReport(QStringLiteral("VARIAL"));
    EXPECT_FALSE(varial.contains(heading));
    EXPECT_TRUE(
        varial.contains(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!")));
    EXPECT_TRUE(varial.contains(QStringLiteral("Das Konto 'KST-ESS' der Beitragsart 'Essensgeld' ist keine "
                                               "Kontonummer mit höchstens 8 Ziffern.")));
    EXPECT_FALSE(varial.contains(QStringLiteral("sind korrekt")));
}

INSTANTIATE_TEST_SUITE_P(Stores, TextAccounts, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
