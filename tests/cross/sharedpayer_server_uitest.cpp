// Siblings whose mother pays for both, collected through the fee-collection assistant and
// exported into DATEV, on either store: the mother is one payer and one debtor, however
// many children's agreements name her.

#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "exports/tests/feerunfixture.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the fee run of the base fixture with the extra tables the assistant needs, against
// whichever store the test parameter names. SetUp prepares tables, user and billing variant; the
// test then shapes the seeded receipts with remove and update before it opens the assistant.
class SharedPayer : public FeeRunFixture
{
protected:
    QStringList serverTables() const override
    {
        QStringList t = FeeRunFixture::serverTables();
        // Each name passes isServerTable first, so the list handed to the base gains just those
        // tables that this check accepts.
        for (const char *name : {"block", "sysmgm", "sysmgr", "szahlung"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        // A fatal assertion or skip inside the base SetUp returns from that function alone, so the
        // state has to be asked for here before the database is touched.
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"block", "szahlung"}) {
            const QString name = QString::fromLatin1(t);
            // A table that is already there is left as it is; a missing one is created from its
            // catalogue definition in the schema the session assigns to it.
            if (!tablePresent(name)) {
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(name), session.schemaOf(name)));
            }
        }
        setBoUser(7);
        answerBillingVariant();
        update("beitrsma", QStringLiteral("SET standard = 1 WHERE bsmanr = 1"));
    }
    void TearDown() override
    {
        // The form goes before the base tears down what it works on. It is still null when the
        // test stopped early, and deleting null does nothing.
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        FeeRunFixture::TearDown();
    }
    // Deletes rows through the connection and table reference that belong to the table, so the
    // same call works on either store. The condition is pasted into the SQL text, so pass
    // constants only. A failed assertion leaves this helper but not the calling test.
    void remove(const char *table, const char *where)
    {
        const QString name = QString::fromLatin1(table);
        Connection *c = tableConnection(name);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->exec(QStringLiteral("DELETE FROM ") + tableRef(name) + QStringLiteral(" WHERE ") +
                            QString::fromLatin1(where)))
            << c->lastError().toStdString();
    }

    assbeitragserhebung *form = nullptr;
};

TEST_P(SharedPayer, AMotherOfTwoChildrenIsOnePayerAndOneDebtor)
{
    if (stopped())
        return;
    // Four children are billed: 1 and 3 are siblings whose mother Kind01 Eva (address 101,
    // debtor 5001) pays both by transfer; 8 pays by export, 9 by direct debit.
    remove("bbeleg", "kindnr NOT IN (1, 3, 8, 9)");
    // Giving both siblings the same payer and debtor numbers is what the test rests on: four
    // children then come down to three payers, 101 for children 1 and 3 and one each for 8 and 9.
    update("bbeleg",
           QStringLiteral("SET bznr = 101, bzfadnr = 5001, bzzahlart = ?, bzsmnr = 0 WHERE kindnr IN (1, 3)"),
           {Value(QStringLiteral("Ü"))});
    // DATEV books on numbered accounts only.
    const struct
    {
        qint64 nr;
        const char *account;
    } accounts[] = {{BillingFixture::kBase, "8400"},
                    {BillingFixture::kMeals, "8401"},
                    {BillingFixture::kOuting, "8402"},
                    {BillingFixture::kRefund, "8403"}};
    for (const auto &a : accounts)
        update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
               {Value(QString::fromLatin1(a.account)), Value(a.nr)});
    clientField("extmanpar", Value(QStringLiteral("4711;8300;1001;1360/LS9;3;")));
    ctx.setOption(QStringLiteral("beitragsexport"), true);
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("DATEV"));

    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    const QString determined = form->htmProtokoll->toPlainText();
    EXPECT_TRUE(determined.contains(QStringLiteral("bei 4 Kindern fällige Positionen für 3 Beitragszahler")))
        << determined.toStdString();
    // The counter counts three clicks, not pages: with the export switched on the third click ends
    // on page 9.
    for (int page = 2; page < 5; ++page)
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString()
                               << form->htmProtokoll->toPlainText().toStdString();
    const QString exported = form->htmExport->toPlainText();
    EXPECT_TRUE(exported.contains(QStringLiteral("3 Debitoren wurden exportiert.")))
        << exported.toStdString();
    // The debtor file: a header, the headings, then one row per debtor.
    const QList<QByteArray> lines = file(QStringLiteral("EXTF_Debitoren_20250320140509.csv")).split('\n');
    QStringList debtors;
    // Starting at 2 skips the two heading lines, and the blank check drops the empty piece that
    // split leaves after a final line break. The debtor number is the first field; a mother
    // written once per child would show up as a second 5001.
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            debtors << QString::fromLatin1(lines.at(i)).section(u';', 0, 0);
    EXPECT_EQ(debtors, (QStringList{QStringLiteral("5001"), QStringLiteral("5008"), QStringLiteral("5009")}));
    // Both children of the mother are booked on her debtor account.
    const QList<QByteArray> bookings = file(QStringLiteral("EXTF_Buchungen_20250320140509.csv")).split('\n');
    int onMother = 0;
    for (qsizetype i = 2; i < bookings.size(); ++i) {
        const QStringList f = QString::fromLatin1(bookings.at(i)).split(u';');
        // The size check comes first so that short or empty lines are never indexed; field 6 is
        // compared with the mother's account.
        if (f.size() > 13 && f.at(6) == u"5001")
            ++onMother;
    }
    // A lower bound, because one child can have several positions and so several booking rows.
    EXPECT_GE(onMother, 2);
}

// Runs the test once per store, with backendName supplying the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Stores, SharedPayer, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
