// The fee-collection assistant's export step on the MariaDB server whose link is cut while
// the export writes into the run's record (the payers it handed on, the files it made):
// the run is taken back whole and the user reads of the outage once, in the connection's
// words, not that the database lacked a column; nothing asks the server over the lost
// link. The month collected again right afterwards, in the same program run, writes its
// files.

#include "assistantchild.h"
#include "assistantstore.h"
#include "fees/forms/collectionassistant.h"
#include "io/logfiles.h"
#include "server/mariadbenv.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kRunBroken = QStringLiteral(
    "Die Verbindung zum SQL-Server wurde unterbrochen.\rDer Vorgang wurde abgebrochen und vollständig "
    "zurückgesetzt, es wurde nichts gespeichert.\rBitte führen Sie ihn erneut aus, sobald der SQL-Server "
    "wieder erreichbar ist.");

// The application's link, whose session the server ends right before the first statement
// matching `cutAt` runs (none while it is empty), and that notes what was asked after it.
class CuttingConnection : public OdbcConnection
{
public:
    QRegularExpression cutAt;
    QString killerString;
    bool cut = false;
    QStringList askedAfterCut; // the questions of the catalogue put over the cut link

    bool exec(const QString &sql, const Params &params = {}) override
    {
        cutBefore(sql);
        return OdbcConnection::exec(sql, params);
    }
    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        cutBefore(sql);
        if (cut && sql.contains(QStringLiteral("information_schema"), Qt::CaseInsensitive) &&
            lostConnection())
            askedAfterCut << sql;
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

// Where the link goes: while the payers are given their debtor numbers (SAGE draws them from
// the client's counter, DATEV writes them on the addresses), while the cash system's payers
// are noted at the run, and while the run's record is given the names of its files, the last
// write before the commit.
const char *const kAtDebtorCounter = "^\\s*INSERT\\s+INTO\\s+sysmpr";
const char *const kAtDebtorAddress = "^\\s*UPDATE\\s+adressen\\s+SET\\s+extadrnr";
const char *const kAtPayers = "^\\s*UPDATE\\s+blauf\\s+SET\\s+expzahler";
const char *const kAtFiles = "^\\s*UPDATE\\s+blauf\\s+SET\\s+abrdatei";

class AssistantExportOutage : public AssistantOnStore
{
protected:
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        // The register of the protocols is the server's too; the catalogue learns of it with
        // the first protocol written, after the first test of the program has made its tables.
        registerLogFilesTable();
        if (!server().tableExists(QStringLiteral("logfiles"))) {
            ASSERT_TRUE(recreate(QStringLiteral("logfiles"))) << server().lastError().toStdString();
        }
        // The tables stand; the program's link from now on is one the server can cut, made
        // as the settings form writes the connection: by address and port, no character set.
        const QString port = kita::testing::mariadbPort();
        ASSERT_FALSE(port.isEmpty());
        auto link = std::make_unique<CuttingConnection>();
        cutting = link.get();
        cutting->killerString = odbc->cconnstring;
        auto cut = std::make_unique<CuttableOdbc>(std::move(link));
        cut->cconnstring = QStringLiteral("DRIVER={MariaDB Unicode};Server=127.0.0.1;UID=kita;PWD=kita-test;"
                                          "database=%1;port=%2;Option=")
                               .arg(kita::testing::sharedScratch().name(), port);
        ASSERT_TRUE(cut->connect()) << cut->connection().lastError().toStdString();
        odbc = std::move(cut);
        dataHooks().serverOdbc = odbc.get();
    }
    void TearDown() override
    {
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        AssistantOnStore::TearDown();
    }

    // The procedure's settings, as its exports need them.
    void prepare(const char *key)
    {
        const assistantchild::KillCase &c = assistantchild::killCase(QString::fromLatin1(key));
        ctx.setOption(QStringLiteral("beitragsexport"), true);
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));
        for (const auto &[name, value] : c.options)
            ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        if (c.accounts)
            for (const auto &[nr, account] :
                 {std::pair{BillingFixture::kBase, "840"}, std::pair{BillingFixture::kMeals, "841"},
                  std::pair{BillingFixture::kOuting, "842"}, std::pair{BillingFixture::kRefund, "849"}})
                update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                       {Value(QString::fromLatin1(account)), Value(nr)});
        if (c.cash) {
            update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
            update("bbeleg",
                   QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        }
    }

    // The month collected through the assistant's export step; the page it ended on and
    // the export's protocol.
    int collect(QString &protocol)
    {
        assbeitragserhebung form;
        if (!form.Init())
            return -1;
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return -2;
        typeInto(&form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 5 && form.page() != 9; ++page)
            QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
        protocol = form.htmExport->toPlainText();
        return form.page();
    }

    // The month collected with the link cut before the statement cutAt, then again once the
    // server is back.
    void collectThroughTheOutage(const char *key, const char *cutAt)
    {
        prepare(key);
        const qint64 runsBefore = storedCount(QStringLiteral("blauf"));
        cutting->cutAt =
            QRegularExpression(QString::fromLatin1(cutAt), QRegularExpression::CaseInsensitiveOption);
        QString protocol;
        EXPECT_EQ(collect(protocol), 9) << prompter.messages().join(u';').toStdString();
        ASSERT_TRUE(cutting->cut) << key << ": the export never ran " << cutAt;
        EXPECT_EQ(prompter.messages(), QStringList{kRunBroken}) << key;
        EXPECT_EQ(cutting->askedAfterCut, QStringList()) << key;
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore) << key;
        EXPECT_TRUE(writtenFiles().isEmpty()) << key << ": " << writtenFiles().join(u' ').toStdString();
        // The server lets go of a killed session's locks as that session ends, a moment after
        // the kill; a lock the program took again on its new session would stay.
        for (const QDeadlineTimer freed(10000); exportLockHeld() && !freed.hasExpired();)
            QThread::msleep(50);
        EXPECT_FALSE(exportLockHeld()) << key;

        // The server is back: the month again, in the same program run.
        cutting->cutAt = QRegularExpression();
        const qsizetype seen = prompter.messages().size();
        EXPECT_EQ(collect(protocol), 9) << key;
        EXPECT_EQ(prompter.messages().mid(seen), QStringList()) << key;
        EXPECT_TRUE(protocol.contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << key << ": " << protocol.toStdString();
        EXPECT_FALSE(writtenFiles().isEmpty()) << key;
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1) << key;
    }

    CuttingConnection *cutting = nullptr;
};

TEST_P(AssistantExportOutage, HkrCutWhileItNotesItsPayers)
{
    collectThroughTheOutage("HKR", kAtPayers);
}

TEST_P(AssistantExportOutage, HkrCutWhileTheRunNotesItsFiles)
{
    collectThroughTheOutage("HKR", kAtFiles);
}

TEST_P(AssistantExportOutage, SageCutWhileTheRunNotesItsFiles)
{
    collectThroughTheOutage("SAGE", kAtFiles);
}

TEST_P(AssistantExportOutage, SageCutWhileItDrawsTheDebtorNumbers)
{
    collectThroughTheOutage("SAGE", kAtDebtorCounter);
}

TEST_P(AssistantExportOutage, DatevCutWhileItGivesTheAddressesTheirDebtorNumbers)
{
    collectThroughTheOutage("DATEV", kAtDebtorAddress);
}

TEST_P(AssistantExportOutage, DatevCutWhileTheRunNotesItsFiles)
{
    collectThroughTheOutage("DATEV", kAtFiles);
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantExportOutage, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
