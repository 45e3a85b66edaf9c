// The fee-collection assistant's debits on the MariaDB server whose link is cut in the
// middle of the run by an outage that lasts until the run's result page stands: the run is
// taken back and told, and the month's lock of this workstation, whose free could not reach
// the server, does not outlive it. "Weitere Beiträge erheben" and Weiter take the month again
// at once, the month goes through, and another workstation finds the month free afterwards.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "data/lock.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The application's link, whose session the server ends right before the first statement
// matching `cutAt` runs (none while it is empty).
class CuttingConnection : public OdbcConnection
{
public:
    QRegularExpression cutAt;
    QString killerString;
    bool cut = false;

    bool exec(const QString &sql, const Params &params = {}) override
    {
        cutBefore(sql);
        return OdbcConnection::exec(sql, params);
    }
    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        cutBefore(sql);
        return OdbcConnection::prepare(sql);
    }

private:
    void cutBefore(const QString &sql)
    {
        if (cut || cutAt.pattern().isEmpty() || !cutAt.match(sql).hasMatch())
            return;
        cut = true;
        const qint64 id = OdbcConnection::selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
        OdbcConnection killer;
        if (killer.open(killerString))
            killer.exec(QStringLiteral("KILL ") + QString::number(id));
    }
};

class CuttableOdbc : public xodbc
{
public:
    explicit CuttableOdbc(std::unique_ptr<OdbcConnection> c) : xodbc(std::move(c)) {}
};

class AssistantLostLink : public AssistantOnStore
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
        update("adressen",
               QStringLiteral("SET name = ?, vorname = ?, fname = ?, kontoinh = ? WHERE adrnr = 105"),
               {Value(QStringLiteral("Wójcik")), Value(QStringLiteral("Łukasz")),
                Value(QStringLiteral("Wójcik Łukasz")), Value(QStringLiteral("Łukasz Wójcik"))});
        if (HasFatalFailure())
            return;
        // From here on the program works over a link the server can cut, as a login of its
        // own, so that the server can refuse this workstation alone while it is "down".
        const QString admin = kita::testing::sharedScratch().connectionString();
        m_login = QStringLiteral("kt_ws_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(m_admin.open(admin)) << m_admin.lastError().toStdString();
        m_admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_login));
        ASSERT_TRUE(
            m_admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'ws-test'").arg(m_login)))
            << m_admin.lastError().toStdString();
        ASSERT_TRUE(m_admin.exec(QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO '%2'@'localhost'")
                                     .arg(kita::testing::sharedScratch().name(), m_login)))
            << m_admin.lastError().toStdString();
        QString own = admin;
        own.replace(QStringLiteral("UID=kita;PWD=kita-test"),
                    QStringLiteral("UID=") + m_login + QStringLiteral(";PWD=ws-test"));
        auto link = std::make_unique<CuttingConnection>();
        cutting = link.get();
        cutting->killerString = admin;
        auto cuttable = std::make_unique<CuttableOdbc>(std::move(link));
        cuttable->cconnstring = own;
        ASSERT_TRUE(cuttable->connect()) << cuttable->connection().lastError().toStdString();
        dataHooks().serverOdbc = cuttable.get();
        odbc = std::move(cuttable);
    }
    void TearDown() override
    {
        delete form.data();
        AssistantOnStore::TearDown();
        if (!m_login.isEmpty())
            m_admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_login));
    }
    // The server refuses this workstation's logins (as a server that is down refuses
    // every one), or takes them again.
    void serverDown(bool down)
    {
        ASSERT_TRUE(m_admin.exec(QStringLiteral("ALTER USER '%1'@'localhost' ACCOUNT %2")
                                     .arg(m_login, down ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK"))))
            << m_admin.lastError().toStdString();
    }

    // What another workstation reads of the month locks, over a link of its own.
    QStringList heldLocks()
    {
        OdbcConnection other;
        if (!other.open(kita::testing::sharedScratch().connectionString()))
            return {QStringLiteral("not read: ") + other.lastError()};
        return queryRows(other, QStringLiteral("SELECT trim(lkey) FROM block WHERE lstat = 1"));
    }
    QStringList lockRefusals() const
    {
        QStringList out;
        for (const QString &t : prompter.texts())
            if (t.contains(QStringLiteral("von einer anderen Person")))
                out << t;
        return out;
    }

    // The assistant taken to the debits of March, whose run loses its link to an outage
    // that is over once the result page stands.
    void loseTheRun()
    {
        runsBefore = storedCount(QStringLiteral("blauf"));
        ASSERT_TRUE(openAssistant(form));
        toDebitsPage();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(form->page(), 4);
        EXPECT_FALSE(heldLocks().isEmpty());

        // The server goes down as the first debit is written, and is back only once the run
        // has ended and its result page stands.
        serverDown(true);
        cutting->cutAt = QRegularExpression(QStringLiteral("INSERT\\s+INTO\\s+\\W?szahlung"),
                                            QRegularExpression::CaseInsensitiveOption);
        next();
        ASSERT_TRUE(cutting->cut);
        cutting->cutAt = QRegularExpression();
        serverDown(false);
        ASSERT_EQ(form->page(), 5);
        EXPECT_EQ(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
        EXPECT_TRUE(prompter.texts().join(u'\n').contains(QStringLiteral("unterbrochen")))
            << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
    }

    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // From page 1 to the debits of page 4.
    void toDebitsPage()
    {
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 4; ++page)
            next();
        EXPECT_EQ(form->page(), 4) << prompter.texts().join(u';').toStdString();
    }
    QString result() const { return control<QLabel>(form, QStringLiteral("lblErgebnis"))->text(); }

    CuttingConnection *cutting = nullptr;
    QPointer<assbeitragserhebung> form;
    qint64 runsBefore = 0;
    OdbcConnection m_admin;
    QString m_login;
};

TEST_P(AssistantLostLink, TheOwnMonthLockDoesNotOutliveARunWhoseLinkWasCut)
{
    loseTheRun();
    if (HasFatalFailure())
        return;

    // "Weitere Beiträge erheben": the month is taken again by this workstation at once.
    const QList<QRadioButton *> choices =
        control<QWidget>(form, QStringLiteral("optWeiter"))->findChildren<QRadioButton *>();
    ASSERT_FALSE(choices.isEmpty());
    QTest::mouseClick(choices.first(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, choices.first()->height() / 2));
    next();
    ASSERT_EQ(form->page(), 1);
    toDebitsPage();
    EXPECT_EQ(lockRefusals(), QStringList());
    if (form->page() != 4)
        return;
    next();
    ASSERT_EQ(form->page(), 5);
    EXPECT_NE(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*) FROM szahlung WHERE name = ?"),
                         {Value(QStringLiteral("Łukasz Wójcik"))}),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1);
    // The result page lets the month go: another workstation finds it free.
    EXPECT_EQ(heldLocks(), QStringList());
    EXPECT_EQ(lockRefusals(), QStringList());
}

// Left with "Beenden" after the lost run, the assistant lets the month go once the server
// is back: another workstation finds it free.
TEST_P(AssistantLostLink, TheAssistantEndedAfterTheLostRunLeavesTheMonthFree)
{
    loseTheRun();
    if (HasFatalFailure())
        return;
    QTest::mouseClick(form->cmdFertig, Qt::LeftButton);
    EXPECT_EQ(heldLocks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Server, AssistantLostLink, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
