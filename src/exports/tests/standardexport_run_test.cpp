// The standard export of a written fee run: the billing fixture's month March 2025 billed,
// written and read back as a stored run, then listed in the full and the external list
// and compared with golden files of the rows' payer, sums and positions.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "exports/exportsinstall.h"
#include "exports/standardexport.h"
#include "fees/calcbbelege.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test gets a client database seeded with the billing fixture and the exporters installed.
// dump() turns the resulting curBED into text that golden() can match byte for byte.
class StandardExportOfARun : public ClientFixture
{
protected:
    StandardExportOfARun()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        // The base set-up comes first, as the steps after it work on the client it prepares. Each
        // ASSERT ends SetUp at the first failure.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        installExports();
    }
    // One line per row of curBED: the columns that tell the lists apart.
    QString dump()
    {
        QueryResult r;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function returning QString.
        EXPECT_TRUE(cursor::read(db(), QStringLiteral("curBED"), r));
        QString out;
        for (int i = 0; i < r.size(); ++i) {
            const auto t = [&](const char *c) {
                return r.value(i, QString::fromLatin1(c)).toString().trimmed();
            };
            const auto m = [&](const char *c) {
                return r.value(i, QString::fromLatin1(c)).toMoney().toPlainString(2);
            };
            QStringList cells{t("belegnr"),
                              t("kindname"),
                              t("bzordnr"),
                              t("bzname"),
                              t("zahlart"),
                              t("bzfadnr"),
                              m("sumbzbetr"),
                              m("sumjabetr"),
                              m("sumgesbetr"),
                              m("sumessen"),
                              r.value(i, QStringLiteral("faellig")).toDate().toString(Qt::ISODate)};
            // Text and amount columns pair up by number: text2 "Essen" with betrag2 20 gives the
            // cell "Essen=20.00". An empty text drops its amount too, so an amount without a text
            // does not show in the dump.
            for (int k = 1; k <= 15; ++k) {
                const QString text = r.value(i, QStringLiteral("text%1").arg(k)).toString().trimmed();
                if (!text.isEmpty())
                    cells << text + u'=' +
                                 r.value(i, QStringLiteral("betrag%1").arg(k)).toMoney().toPlainString(2);
            }
            // The golden files are opened without QIODevice::Text, so they must hold CRLF after
            // every row, the last one included.
            out += cells.join(u';') + QStringLiteral("\r\n");
        }
        return out;
    }
    static QByteArray golden(const char *name)
    {
        // KITA_TEST_DATA must be a string literal, since it is joined with "/" at compile time.
        QFile f(QStringLiteral(KITA_TEST_DATA "/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    BillingFixture fixture;
};

TEST_F(StandardExportOfARun, AStoredRunListsItsPayersAsTheGoldenFilesShow)
{
    qint64 blnr = 0;
    {
        // The writing run ends with this block; only its number survives, so the lists below come
        // from what was read back.
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        run.parameters.dfaelligdate = QDate(2025, 4, 1);
        ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
        blnr = run.nblaufnr;
    }
    bocalcbbelege back;
    ASSERT_EQ(back.getbeitragsdatenoflauf(blnr), ReadOutcome::Rows);
    struct Case
    {
        const char *mode;
        const char *file;
    } cases[] = {{"ALL", "run_all.txt"}, {"E", "run_extern.txt"}};
    for (const Case &c : cases) {
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBEStandard"));
        ASSERT_TRUE(e);
        // The cast is unchecked and relies on this class name yielding a bobestandard.
        static_cast<bobestandard *>(e.get())->dfaellig = back.parameters.dfaelligdate;
        e->ocalcbeitrag = &back;
        e->lrepeatmode = true;
        // EXPECT lets a failed mode still reach the pointer reset and the next mode.
        EXPECT_TRUE(e->createexportfile(QString::fromLatin1(c.mode)));
        e->ocalcbeitrag = nullptr;
        // Compared inside the loop because both modes deliver their rows in curBED.
        EXPECT_EQ(dump().toUtf8(), golden(c.file)) << c.mode;
    }
}

} // namespace
} // namespace kita::test
