// The fee-collection assistant's step 4 on the server whose link is cut while the debits
// are written (the server ends the session at the first payment row, as an outage ends
// it): the run is taken back whole, the user reads of the outage in the connection's one
// wording once, and no message carries the driver's text. The same when the link is cut
// while a run is undone, billed again by the assistant or removed in the runs list: the run
// and its debits stay.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "billingvariantanswer.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/feeforms.h"
#include "support/modalwaits.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"

#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kRunBroken = QStringLiteral(
    "Die Verbindung zum SQL-Server wurde unterbrochen.\rDer Vorgang wurde abgebrochen und vollständig "
    "zurückgesetzt, es wurde nichts gespeichert.\rBitte führen Sie ihn erneut aus, sobald der SQL-Server "
    "wieder erreichbar ist.");

// A statement that, before its run, may have the server end the session it runs in.
class CutStatement : public Statement
{
public:
    CutStatement(std::unique_ptr<Statement> inner, std::function<void()> before)
        : m_inner(std::move(inner)), m_before(std::move(before))
    {
    }
    bool isValid() const override { return m_inner->isValid(); }
    bool bind(int place, const Value &v) override { return m_inner->bind(place, v); }
    bool bind(const QString &name, const Value &v) override { return m_inner->bind(name, v); }
    bool bindPlaces(int first, const Value *values, int n) override
    {
        return m_inner->bindPlaces(first, values, n);
    }
    bool exec() override
    {
        m_before();
        return m_inner->exec();
    }
    bool next() override { return m_inner->next(); }
    Value value(int column) const override { return m_inner->value(column); }
    Value valueAs(int column, QChar type) const override { return m_inner->valueAs(column, type); }
    int columnCount() const override { return m_inner->columnCount(); }
    ColumnInfo column(int column) const override { return m_inner->column(column); }
    void reset(bool clearBindings) override { m_inner->reset(clearBindings); }
    qint64 changes() const override { return m_inner->changes(); }

private:
    std::unique_ptr<Statement> m_inner;
    std::function<void()> m_before;
};

// The program's link to the server, cut by the server before the first statement on the
// payment rows that cutAt matches (by default the first payment row it inserts).
class CuttingConnection : public OdbcConnection
{
public:
    bool armed = false;
    bool cut = false;
    QString killerString;
    QRegularExpression cutAt{QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?szahlung\"?"),
                             QRegularExpression::CaseInsensitiveOption};

    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        const bool row = cutAt.match(sql).hasMatch();
        return std::make_unique<CutStatement>(OdbcConnection::prepare(sql), [this, row] {
            if (row && armed && !cut)
                killOwnSession();
        });
    }

private:
    void killOwnSession()
    {
        cut = true;
        const qint64 id = OdbcConnection::selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
        OdbcConnection killer;
        if (killer.open(killerString))
            killer.exec(QStringLiteral("KILL ") + QString::number(id));
    }
};

class CutOdbc : public xodbc
{
public:
    explicit CutOdbc(std::unique_ptr<OdbcConnection> c) : xodbc(std::move(c)) {}
};

class AssistantOutage : public AssistantOnStore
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
        // The tables stand; the program's link from now on is one the server can cut.
        auto link = std::make_unique<CuttingConnection>();
        cutting = link.get();
        cutting->killerString = odbc->cconnstring;
        auto cut = std::make_unique<CutOdbc>(std::move(link));
        cut->cconnstring = odbc->cconnstring;
        ASSERT_TRUE(cut->connect()) << cut->connection().lastError().toStdString();
        odbc = std::move(cut);
        dataHooks().serverOdbc = odbc.get();
    }
    void TearDown() override
    {
        delete form;
        AssistantOnStore::TearDown();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // The month billed by the assistant; the link is cut from then on at the first DELETE
    // of payment rows.
    void billTheMonthAndCutAtItsUndo()
    {
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 5; ++page)
            next();
        runs = storedCount(QStringLiteral("blauf"));
        debits = storedCount(QStringLiteral("szahlung"));
        ASSERT_GT(debits, 0) << prompter.messages().join(u';').toStdString();
        delete form;
        form = nullptr;
        cutting->cutAt = QRegularExpression(QStringLiteral("^\\s*DELETE\\s+FROM\\s+\"?szahlung\"?"),
                                            QRegularExpression::CaseInsensitiveOption);
    }
    // After the cut: the run and its debits stay, and the user read of the outage once, in
    // the connection's wording.
    void checkToldOnce(qsizetype seen)
    {
        EXPECT_TRUE(cutting->cut);
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runs);
        EXPECT_EQ(storedCount(QStringLiteral("szahlung")), debits);
        const QStringList told = prompter.messages().mid(seen);
        EXPECT_EQ(told.count(kRunBroken), 1) << told.join(u'|').toStdString();
        EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        for (const QString &m : told)
            for (const char *other : {"ODBC", "[ma-", "gone away", "DELETE"})
                EXPECT_FALSE(m.contains(QLatin1String(other))) << other << ": " << m.toStdString();
    }

    CuttingConnection *cutting = nullptr;
    assbeitragserhebung *form = nullptr;
    qint64 runs = 0, debits = 0;
};

TEST_P(AssistantOutage,
       ALinkCutWhileTheDebitsAreWrittenTakesTheRunBackAndIsToldInOneWordingWithoutTheDriversText)
{
    const qint64 runsBefore = storedCount(QStringLiteral("blauf"));
    ASSERT_TRUE(openAssistant(form));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    ASSERT_GT(form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs, 0);
    const qsizetype seen = prompter.messages().size();

    cutting->armed = true;
    next();
    EXPECT_TRUE(cutting->cut);
    // Nothing of the run stays; the statements after it take up a new link without a word.
    EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
    const QStringList told = prompter.messages().mid(seen);
    EXPECT_EQ(told.count(kRunBroken), 1) << told.join(u'|').toStdString();
    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    for (const QString &m : told)
        for (const char *other : {"ODBC-Fehler", "wiederhergestellt", "[ma-", "gone away", "INSERT"})
            EXPECT_FALSE(m.contains(QLatin1String(other))) << other << ": " << m.toStdString();
}

TEST_P(AssistantOutage, ALinkCutWhileTheMonthsRunIsUndoneToBeBilledAgainKeepsTheRunAndIsToldOnce)
{
    billTheMonthAndCutAtItsUndo();
    // The month again, "Monat noch einmal abrechnen".
    answerBillingVariant(QStringLiteral("RESET"));
    ASSERT_TRUE(openAssistant(form));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    // The run is undone with the month's new run, on the page that writes it.
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    const qsizetype seen = prompter.messages().size();
    cutting->armed = true;
    next();
    checkToldOnce(seen);
}

TEST_P(AssistantOutage, ALinkCutWhileTheRunsListRemovesTheRunKeepsItAndIsToldOnce)
{
    billTheMonthAndCutAtItsUndo();
    FormFactory factory;
    detail::registerFeeRunForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    const qsizetype seen = prompter.messages().size();
    // The newest run, the month's, is marked and removed; the list's first column is its number.
    const QString run =
        storedRows(QStringLiteral("SELECT max(blnr) FROM ") + table(QStringLiteral("blauf"))).value(0);
    bool listed = false;
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"), [&](QWidget *pick) {
        auto *list = control<QTableView>(pick, QStringLiteral("lstList"));
        for (int r = 0; list && r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString().trimmed() == run) {
                listed = true;
                list->setFocus();
                list->selectRow(r);
                prompter.expectQuestion(QString(), true);
                cutting->armed = true;
                clickButton(pick, QStringLiteral("cmdDsDelete"));
                break;
            }
        press(pick, Qt::Key_Escape);
    });
    formsRegistry().doform(QStringLiteral("dpfBLauf"));
    formsRegistry().setFactory(saved);
    ASSERT_TRUE(listed) << run.toStdString();
    checkToldOnce(seen);
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantOutage, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
