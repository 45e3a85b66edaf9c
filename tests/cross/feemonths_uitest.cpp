// One agreement of an eleven-month fee scheme (September to July) priced for July every
// way the program prices it: the billing run, the agreement on the child's fee page, the
// extended fee notice's months and the batch that brings agreements up to a date. With the
// holiday categories moved forward a month, the child's holiday booking raises July's
// booking-time category, and every way must come to the amount the run bills.

#include "children/forms/kindform.h"
#include "contracts/monatsbelege.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "fees/calcbbelege.h"
#include "fees/feebatches.h"
#include "fees/forms/agreement.h"
#include "fees/forms/feeforms.h"
#include "fees/tests/billingexpected.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/formsregistry.h"
#include "util/globals.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class FeeMonths : public ClientFixture
{
protected:
    FeeMonths()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 7, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        // Scheme 1 bills September to July; the base fee at category 8 is 190.00. Child 8
        // has 20 days of holiday booking at category 8 in August: one holiday month.
        for (const char *sql : {"UPDATE main.beitrsma SET monate = 'E' WHERE bsmanr = 1",
                                "UPDATE main.bartbetr SET betragz9 = 1900000 WHERE idnr = 1"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
        ctx.setOption(QStringLiteral("beitragmitferienbuchung"), Value(true));
        ctx.setOption(QStringLiteral("ferienzkbisjuli"), Value(true));
        ctx.setOption(QStringLiteral("ferienbeitragsabrechnungsmodus"), Value(QStringLiteral("B")));
        registerKindForms(factory);
        registerFeeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
    }

    static constexpr qint64 kChild = 8, kAgreement = 1008;
    BillingFixture fixture;
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
};

TEST_F(FeeMonths, AnElevenMonthAgreementCostsInJulyWhatTheRunBillsEveryWayItIsPriced)
{
    const Money july = BillingFixture::eur("260.00"); // 190.00 base fee at category 8, 20 meals
    boBBeleg agreement;
    ASSERT_TRUE(agreement.read(Value(kAgreement)));
    EXPECT_EQ(agreement.getbeitragsmonate(), 11);
    agreement.ds.set(QStringLiteral("bsmanr"), Value(qint64(2)));
    EXPECT_EQ(agreement.getbeitragsmonate(), 12) << "a twelve-month scheme";

    // The run: July 2025 of scheme 1, holiday bookings counted as the assistant asks.
    {
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        run.parameters.lexcludeferienbuchungen = false;
        ASSERT_TRUE(run.getbeitragsdaten(1, QDate(2025, 7, 20)));
        EXPECT_EQ(run.nbeitragsmonate, 11);
        QStringList child;
        for (const QString &row : cursorRows(run))
            if (row.section(u'|', 3, 3) == QString::number(kChild))
                child << row.section(u'|', 7, 9) + u'|' + row.section(u'|', 13, 14);
        EXPECT_EQ(child, (QStringList{"301|1.00|190.00|260.00|8", "302|20.00|3.50|260.00|8"}));
    }

    // The agreement on the child's fee page, shown for today, 20 July.
    {
        registry.doform(QStringLiteral("frmkind"),
                        {Value(kChild), Value(QStringLiteral("g") + QString::number(kAgreement))});
        ASSERT_GE(registry.count(), 1);
        window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto *page = window->findChild<QWidget *>(QStringLiteral("emKindBetr"));
        ASSERT_NE(page, nullptr);
        auto *em = static_cast<emkindbetr *>(static_cast<xeditmodulframe *>(page)->em());
        ASSERT_EQ(em->beleg().ds.value(QStringLiteral("bgnr")).toInt(), kAgreement);
        EXPECT_EQ(em->nbuzeitkat, 8);
        EXPECT_EQ(em->beleg().opos(1).ebetrag, BillingFixture::eur("190.00"));
        EXPECT_EQ(em->txtGesBetrag->value().toMoney(), july);
        delete window.data();
    }

    // The extended fee notice's July.
    {
        globals().createObject(QStringLiteral("vd"));
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        bovertragsdruck print{s};
        bobeitragsmonatsbelege mb;
        mb.bovdr = &print;
        EXPECT_TRUE(mb.getmonatsbelege(QDate(2025, 7, 1), kChild, kAgreement, 1, QDate()));
        const int m = bobeitragsmonatsbelege::getmonatidx(QDate(2025, 7, 1));
        EXPECT_EQ(mb.amon[size_t(m)].sumges, july);
        globals().releaseObject(QStringLiteral("vd"));
    }

    // The batch that brings the agreement up to 20 July stores what the run bills.
    {
        FeeBatchRefresh batch;
        batch.agreements = {kAgreement};
        batch.dstichtag = QDate(2025, 7, 20);
        ASSERT_TRUE(batch.refresh()) << batch.cerror.toStdString();
        boBBeleg stored;
        ASSERT_TRUE(stored.read(Value(kAgreement)));
        EXPECT_EQ(stored.ds.value(QStringLiteral("bzbetrag")).toMoney(), july);
    }
}

} // namespace
} // namespace kita::test
