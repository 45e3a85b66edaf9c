// The fee-collection assistant's direct debits for payers whose mandate cannot carry a
// debit (not yet in force, a one-off mandate already collected), on the client's SQLite
// files and on the MariaDB server: the protocol and, before anything is written, page 3
// name them; refused, nothing of the month is written; confirmed, the month is billed, every
// other payer debited, they are left without a debit and are not told of once more.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kQuestion = QStringLiteral("kein gültiges SEPA-Mandat");
const QString kNotInForce = QStringLiteral("Öztürk Elif: Ayşe Öztürk");
const QString kUsedUp = QStringLiteral("Szűcs Ilona: Ődön Szűcs");

class AssistantMandates : public AssistantOnStore
{
protected:
    QStringList assistantTables() const override
    {
        return {QStringLiteral("block"), QStringLiteral("szahlung")};
    }
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        update("beitrart", QStringLiteral("SET abrart = 'D'"));
        const struct
        {
            int child;
            const char *name, *first, *payerFirst;
        } people[] = {{5, "Öztürk", "Elif", "Ayşe"}, {9, "Szűcs", "Ilona", "Ődön"}};
        for (const auto &p : people) {
            const QString name = QString::fromUtf8(p.name), first = QString::fromUtf8(p.first),
                          payer = QString::fromUtf8(p.payerFirst);
            update("adressen",
                   QStringLiteral("SET name = ?, vorname = ?, fname = ?, kontoinh = ? WHERE adrnr = ?"),
                   {Value(name), Value(payer), Value(name + u' ' + payer), Value(payer + u' ' + name),
                    Value(qint64(100 + p.child))});
            update("kind", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE kindnr = ?"),
                   {Value(name), Value(first), Value(name + u' ' + first), Value(qint64(p.child))});
        }
        // Child 5's mandate holds only from May; child 9's is a one-off mandate collected in
        // February. Both pass the protocol's check of reference, date and kind.
        update("smandat", QStringLiteral("SET gueltigab = ? WHERE smnr = 205"), {Value(QDate(2025, 5, 1))});
        update("smandat", QStringLiteral("SET art = '1', letztels = ? WHERE smnr = 209"),
               {Value(QDate(2025, 2, 14))});
    }
    void TearDown() override
    {
        delete form;
        AssistantOnStore::TearDown();
    }

    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QString result() const { return control<QLabel>(form, QStringLiteral("lblErgebnis"))->text(); }
    // The states of child 5's March positions billed by a run.
    QStringList billedPositionsOfChild5()
    {
        return storedRows(QStringLiteral("SELECT DISTINCT p.pstatus FROM ") + table(QStringLiteral("bpos")) +
                          QStringLiteral(" p JOIN ") + table(QStringLiteral("bbeleg")) +
                          QStringLiteral(" b ON b.bgnr = p.parentnr WHERE b.kindnr = 5 AND b.bjahr = 2025 "
                                         "AND b.bmonat = 3 AND p.abrlaufnr > 0"));
    }
    // How often the text was told from the prompt of that index on.
    int told(const QString &text, qsizetype from) const
    {
        int n = 0;
        for (const QString &t : prompter.texts().mid(from))
            n += t.contains(text) ? 1 : 0;
        return n;
    }

    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantMandates,
       PayersWithoutAUsableMandateAreNamedBeforeAnythingIsWrittenAndBilledOnlyWhenConfirmed)
{
    const struct
    {
        bool confirm;
    } cases[] = {{false}, {true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.confirm ? "confirmed" : "refused");
        const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
        ASSERT_TRUE(openAssistant(form));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        next();
        ASSERT_EQ(form->page(), 2) << prompter.texts().join(u';').toStdString();
        // The protocol names them.
        const QString protocol = control<QTextBrowser>(form, QStringLiteral("htmProtokoll"))->toPlainText();
        EXPECT_TRUE(protocol.contains(kNotInForce) && protocol.contains(kUsedUp)) << protocol.toStdString();
        next();
        ASSERT_EQ(form->page(), 3);
        const int determined = form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs;

        // Leaving the list names them and asks.
        prompter.expectChoice(kQuestion, c.confirm ? QStringLiteral("1") : QString());
        const qsizetype asked = prompter.prompts().size();
        next();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        ASSERT_GT(prompter.prompts().size(), asked);
        const QString question = prompter.prompts().at(asked).text;
        EXPECT_TRUE(question.contains(kNotInForce) && question.contains(kUsedUp)) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Kind01"))) << question.toStdString();
        if (!c.confirm) {
            // Nothing of the month is written; the list stays.
            EXPECT_EQ(form->page(), 3);
            EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
            EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
            EXPECT_EQ(billedVouchers(), vouchersBefore);
            EXPECT_EQ(billedPositionsOfChild5(), QStringList());
            continue;
        }
        ASSERT_EQ(form->page(), 4);
        next();
        ASSERT_EQ(form->page(), 5) << prompter.texts().join(u';').toStdString();
        // Every other payer is debited (or credited), these two are not; the month is
        // billed for them as for all, and they are not told of a second time.
        EXPECT_EQ(storedCount(QStringLiteral("szahlung")), determined - 2);
        EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung")) +
                                 QStringLiteral(" WHERE name IN (?, ?)"),
                             {Value(QStringLiteral("Ayşe Öztürk")), Value(QStringLiteral("Ődön Szűcs"))}),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1);
        EXPECT_EQ(billedPositionsOfChild5(), QStringList{QStringLiteral("A")});
        EXPECT_EQ(told(kQuestion, asked), 1) << prompter.texts().join(u'\n').toStdString();
        EXPECT_NE(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantMandates, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
