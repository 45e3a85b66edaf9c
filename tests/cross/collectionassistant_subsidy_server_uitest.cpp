// The subsidy question of the fee-collection assistant on either store, the client's
// SQLite files and the MariaDB server: a client whose fee types came before the subsidy's
// gets the fee type on opening, and its entitled children billed without a subsidy are
// named before anything is written.

#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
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

class AssistantSubsidy : public FeeRunFixture
{
protected:
    QStringList serverTables() const override
    {
        QStringList t = FeeRunFixture::serverTables();
        for (const char *name : {"block", "sysmgm", "sysmgr"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        if (!tablePresent(QStringLiteral("block"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("block")),
                                               session.schemaOf(QStringLiteral("block"))));
        }
        setBoUser(7);
        answerBillingVariant();
        ctx.setOption(QStringLiteral("abrarten"), true);
    }
    void TearDown() override
    {
        delete form;
        FeeRunFixture::TearDown();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    qint64 count(const char *table, const char *where)
    {
        const QString name = QString::fromLatin1(table);
        Connection *c = tableConnection(name);
        EXPECT_TRUE(c) << table;
        return c ? c->selectValue(QStringLiteral("SELECT count(*) FROM ") + tableRef(name) +
                                      QStringLiteral(" WHERE ") + QString::fromLatin1(where),
                                  {}, Value(qint64(-1)))
                       .toInt()
                 : -1;
    }

    void ownSubsidyDeductedOnce(const char *kind);

    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantSubsidy, EntitledChildrenWithoutTheSubsidyAreNamedBeforeTheMonthIsBilled)
{
    if (stopped())
        return;
    update("beitrsma", QStringLiteral("SET standard = 1 WHERE bsmanr = 1"));
    ASSERT_TRUE(createBeitragsvorgaben());
    ASSERT_EQ(count("beitrart", "barttyp = 'BZ'"), 1);
    ASSERT_EQ(count("bartbetr", "bartnr IN (SELECT bartnr FROM beitrart WHERE barttyp = 'BZ')"), 0);
    update("beitrart", QStringLiteral("SET abrart = 'I'"));
    const qint64 runs = count("blauf", "1 = 1");

    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    form->cboAbrArt->setValue(Value(QStringLiteral("I")));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    next();
    ASSERT_EQ(form->page(), 3) << prompter.messages().join(u';').toStdString();
    // "abbrechen": the assistant stays on the list and nothing is written.
    prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QString());
    next();
    EXPECT_EQ(form->page(), 3);
    ASSERT_TRUE(prompter.pending().isEmpty());
    const auto &asked = prompter.prompts().last();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("\nKind01 Anna\n"))) << asked.text.toStdString();
    ASSERT_EQ(asked.buttons.size(), 2);
    EXPECT_EQ(asked.buttons.at(0).caption, QStringLiteral("ohne Zuschuss abrechnen"));
    EXPECT_EQ(asked.buttons.at(1).caption, QStringLiteral("abbrechen"));
    EXPECT_EQ(count("blauf", "1 = 1"), runs);
    EXPECT_EQ(count("bpos", "abrlaufnr > 0 AND abrlaufnr NOT IN (SELECT blnr FROM blauf)"), 0);

    // "ohne Zuschuss abrechnen": the month is billed internally.
    prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QStringLiteral("1"));
    next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(count("blauf", "1 = 1"), runs + 1);
    EXPECT_EQ(count("blauf", "abrart = 'I'"), 1);
}

// A client that takes the subsidy off through a fee type of its own (type 90 "Zuschuss
// Gemeinde", -100,00 € on every agreement) is left alone by the upgrade: each billed voucher
// carries that one subsidy. Of the subsidy's kind nothing is asked; of none (then the upgrade
// adds "Beitragszuschuss" beside it) its name does not make it the subsidy, the children are
// named, and billed as they stand once the user chose so.
void AssistantSubsidy::ownSubsidyDeductedOnce(const char *kind)
{
    ASSERT_TRUE(
        fixture.insert("beitrart", {{QStringLiteral("bartnr"), Value(qint64(90))},
                                    {QStringLiteral("bez"), Value(QStringLiteral("Zuschuss Gemeinde"))},
                                    {QStringLiteral("barttyp"), Value(QString::fromLatin1(kind))},
                                    {QStringLiteral("bbereich"), Value(QStringLiteral("B"))}}) &&
        fixture.insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(90))},
                                    {QStringLiteral("bartnr"), Value(qint64(90))},
                                    {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                    {QStringLiteral("betrag"), Value(BillingFixture::eur("-100.00"))}}))
        << fixture.error.toStdString();
    for (int i = 1; i <= 15; ++i)
        ASSERT_TRUE(fixture.position(40000 + i, 1000 + i, 0, "V", 4, 90, Money::fromWhole(1),
                                     BillingFixture::eur("-100.00")))
            << fixture.error.toStdString();
    // The vouchers stored before for March carry it too.
    for (const int i : {4, 9, 13})
        ASSERT_TRUE(fixture.position(41000 + i, 3000 + i, 40000 + i, "V", 4, 90, Money::fromWhole(1),
                                     BillingFixture::eur("-100.00")))
            << fixture.error.toStdString();
    update("beitrsma", QStringLiteral("SET standard = 1 WHERE bsmanr = 1"));
    ASSERT_TRUE(createBeitragsvorgaben());
    EXPECT_EQ(count("beitrart", "barttyp = 'BZ'"), 1);
    update("beitrart", QStringLiteral("SET abrart = 'I'"));

    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    form->cboAbrArt->setValue(Value(QStringLiteral("I")));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    next();
    ASSERT_EQ(form->page(), 3) << prompter.messages().join(u';').toStdString();
    const bool ofItsKind = QString::fromLatin1(kind) == u"BZ";
    if (!ofItsKind)
        prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QStringLiteral("1"));
    next();
    ASSERT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    if (!ofItsKind) {
        EXPECT_TRUE(prompter.prompts().last().text.contains(QStringLiteral("\nKind01 Anna\n")))
            << prompter.prompts().last().text.toStdString();
    }
    // One subsidy of 100 euros per billed voucher, none beside it.
    Connection *c = tableConnection(QStringLiteral("bpos"));
    ASSERT_TRUE(c);
    QueryResult perVoucher;
    ASSERT_TRUE(c->query(
        // The amount as the store keeps it: compared in the store with the subsidy's rate.
        QStringLiteral(
            "SELECT p.parentnr, count(*), sum(CASE WHEN p.bartnr = 90 AND p.betragbz = r.betrag THEN 1 ELSE "
            "0 END) FROM %1 p JOIN %2 a ON a.bartnr = p.bartnr JOIN %4 r ON r.idnr = 90 WHERE (a.barttyp = "
            "'BZ' OR p.bartnr = 90) AND p.abrlaufnr = (SELECT max(blnr) FROM %3) GROUP BY p.parentnr")
            .arg(tableRef(QStringLiteral("bpos")), tableRef(QStringLiteral("beitrart")),
                 tableRef(QStringLiteral("blauf")), tableRef(QStringLiteral("bartbetr"))),
        {}, perVoucher))
        << c->lastError().toStdString();
    ASSERT_GT(perVoucher.size(), 8);
    for (int i = 0; i < perVoucher.size(); ++i) {
        SCOPED_TRACE(perVoucher.rows.at(i).at(0).toString().toStdString());
        EXPECT_EQ(perVoucher.rows.at(i).at(1).toInt(), 1);
        EXPECT_EQ(perVoucher.rows.at(i).at(2).toInt(), 1) << "the subsidy's -100.00";
    }
}

TEST_P(AssistantSubsidy, AClientsOwnSubsidyFeeTypeIsDeductedOnce)
{
    if (stopped())
        return;
    ownSubsidyDeductedOnce("BZ");
}

TEST_P(AssistantSubsidy, AClientsOwnSubsidyFeeTypeOfAnotherKindIsDeductedOnce)
{
    if (stopped())
        return;
    ownSubsidyDeductedOnce("");
}

// Only a position of the subsidy's kind says that a child has the subsidy (child 15, a fee
// type "Gemeindezuschuss" of the kind "BZ"). Every other deduction of the same 100,00 € on
// the eleven other entitled children of the month leaves the parents to pay the month in
// full, whatever its fee type is called: a meal subsidy, the youth office's subsidy, a
// municipality's subsidy of no kind, a sibling discount (children 4 and 13 have a refund of
// an earlier month beside it). The question names every such child once, two children of
// the same name (12 and 14) as two lines. Child 7 has left, 10 and 11 are not billed.
TEST_P(AssistantSubsidy, TheQuestionNamesEveryEntitledChildWithoutASubsidyOfItsKind)
{
    if (stopped())
        return;
    const struct
    {
        qint64 bartnr;
        const char *bez;
        const char *kind;
        std::initializer_list<qint64> children;
    } deductions[] = {{90, "Gemeindezuschuss", "BZ", {15}},
                      {91, "Essenszuschuss", "", {1, 2, 3}},
                      {92, "Zuschuss Jugendamt", "", {4, 5, 6}},
                      {93, "Zuschuss Gemeinde", "", {8, 9}},
                      {95, "Geschwisterermäßigung", "", {12, 13, 14}}};
    for (const auto &d : deductions) {
        ASSERT_TRUE(
            fixture.insert("beitrart", {{QStringLiteral("bartnr"), Value(d.bartnr)},
                                        {QStringLiteral("bez"), Value(QString::fromUtf8(d.bez))},
                                        {QStringLiteral("barttyp"), Value(QString::fromLatin1(d.kind))},
                                        {QStringLiteral("bbereich"), Value(QStringLiteral("B"))}}) &&
            fixture.insert("bartbetr", {{QStringLiteral("idnr"), Value(d.bartnr)},
                                        {QStringLiteral("bartnr"), Value(d.bartnr)},
                                        {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                        {QStringLiteral("betrag"), Value(BillingFixture::eur("-100.00"))}}))
            << fixture.error.toStdString();
        for (const qint64 kindnr : d.children)
            ASSERT_TRUE(fixture.position(40000 + kindnr, 1000 + kindnr, 0, "V", 4, d.bartnr,
                                         Money::fromWhole(1), BillingFixture::eur("-100.00")))
                << fixture.error.toStdString();
    }
    // Children 12 and 14 bear the same name.
    update("kind", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE kindnr IN (12, 14)"),
           {Value(QStringLiteral("Yılmaz")), Value(QStringLiteral("Şükrü")),
            Value(QStringLiteral("Yılmaz Şükrü"))});
    update("beitrsma", QStringLiteral("SET standard = 1 WHERE bsmanr = 1"));
    ASSERT_TRUE(createBeitragsvorgaben());
    update("beitrart", QStringLiteral("SET abrart = 'I'"));

    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    form->cboAbrArt->setValue(Value(QStringLiteral("I")));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    next();
    ASSERT_EQ(form->page(), 3) << prompter.messages().join(u';').toStdString();
    prompter.expectChoice(QStringLiteral("für den Beitragszuschuss berechtigt"), QString());
    next();
    EXPECT_EQ(form->page(), 3);
    ASSERT_TRUE(prompter.pending().isEmpty());
    const QString asked = prompter.prompts().last().text;
    const QString head = QStringLiteral("wird aber kein Zuschuss abgezogen:\n");
    const qsizetype from = asked.indexOf(head), to = asked.indexOf(QStringLiteral("\n\n"));
    ASSERT_TRUE(from >= 0 && to > from) << asked.toStdString();
    const QStringList named = asked.mid(from + head.size(), to - from - head.size()).split(u'\n');
    const QStringList expected{
        QStringLiteral("Kind01 Anna"),  QStringLiteral("Kind03 Anna"), QStringLiteral("Kind04 Anna"),
        QStringLiteral("Kind05 Anna"),  QStringLiteral("Kind06 Anna"), QStringLiteral("Kind08 Anna"),
        QStringLiteral("Kind09 Anna"),  QStringLiteral("Kind13 Anna"), QStringLiteral("Weiß Ömer"),
        QStringLiteral("Yılmaz Şükrü"), QStringLiteral("Yılmaz Şükrü")};
    EXPECT_EQ(named, expected) << asked.toStdString() << form->htmProtokoll->toPlainText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, AssistantSubsidy, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
