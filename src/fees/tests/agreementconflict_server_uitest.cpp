// The fee agreement's own rule for two workstations, on the MariaDB server: of two programs
// that opened the same agreement (or monthly voucher) and changed it, the one saving second
// is refused with "Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!" and the
// first one's save stays. The other workstation is this program started again.

#include "agreementfixture.h"
#include "data/catalogue.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/mariadbenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <memory>

namespace kita::test {
namespace {

// The tables of the agreement page, brought from the fixture's client files to the server.
const char *const kTables[] = {"kind",   "adressen", "erzber", "beitrart", "bartbetr", "beitrsma", "bvorlage",
                               "jugamt", "bbeleg",   "bpos",   "block",    "chlog",    "ids"};

class AgreementOnServer : public Agreement
{
protected:
    void SetUp() override
    {
        Agreement::SetUp();
        if (HasFatalFailure())
            return;
        // The other workstation works on the first one's database.
        QString connection = qEnvironmentVariable("KITA_AGREEMENT_SERVER");
        const bool other = !connection.isEmpty();
        if (!other) {
            kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
            KITA_REQUIRE_MARIADB(scratch);
            connection = scratch.connectionString();
        } else {
            ASSERT_TRUE(kita::testing::useFixtureOdbcIni());
        }
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = connection;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        if (!other) {
            QStringList failed;
            ASSERT_TRUE(createServerSchema(server(), &failed)) << failed.join(u' ').toStdString();
            for (const char *t : kTables)
                ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
            for (const char *t :
                 {"kind", "adressen", "erzber", "beitrart", "bartbetr", "beitrsma", "bvorlage", "jugamt"})
                toServer(t);
            // A payer outside Latin-1.
            ASSERT_TRUE(
                server().exec(QStringLiteral("UPDATE adressen SET vorname = 'Ayşe' WHERE adrnr = 10")));
        }
        ctx.setServerMode(true);
    }
    void TearDown() override
    {
        Agreement::TearDown();
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        if (odbc)
            odbc->disconnect();
    }
    OdbcConnection &server() { return odbc->connection(); }
    // The table's rows of the client files on the server, each value of its field's kind
    // (amounts are kept in ten-thousandths locally, in euros on the server).
    void toServer(const char *name)
    {
        const TableDef *def = Catalogue::instance().table(QString::fromLatin1(name));
        ASSERT_NE(def, nullptr) << name;
        QueryResult r;
        ASSERT_TRUE(db().query(QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(name), {}, r));
        for (const QList<Value> &row : r.rows) {
            QStringList columns, places;
            Params params;
            for (const FieldDef &f : def->fields) {
                const int i = r.columnIndex(f.name);
                Value v = i >= 0 ? row.at(i) : Value();
                if (f.type == u'M' && v.isNull())
                    v = Value(QString());
                if (v.isNull() ||
                    (v.isString() && v.toString().isEmpty() && f.type != u'C' && f.type != u'M'))
                    continue;
                if (f.type == u'Y')
                    v = Value(Money::fromUnits(v.toInt()));
                columns << f.name;
                places << QStringLiteral("?");
                params << v;
            }
            ASSERT_TRUE(
                server().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(name), columns.join(u','), places.join(u',')),
                              params))
                << name << ": " << server().lastError().toStdString();
        }
    }
    // The agreement of the fixture, stored on the server; its key.
    qint64 serverAgreement()
    {
        const qint64 key = storedAgreement();
        toServer("bbeleg");
        toServer("bpos");
        return key;
    }
    // The agreement's page of the child record, opened on the voucher key of the record
    // kept for the program's life.
    static std::unique_ptr<QWidget> openPage(KindRecordPage &p, qint64 voucher)
    {
        p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
        std::unique_ptr<QWidget> own(p.widget);
        bokind kind;
        EXPECT_TRUE(kind.read(Value(qint64(1))));
        p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
        EXPECT_TRUE(p.module->beginnedit(Value(voucher), Value(qint64(1))));
        p.widget->resize(1000, 700);
        p.widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.widget));
        QApplication::setActiveWindow(p.widget);
        return own;
    }

    std::unique_ptr<xodbc> odbc;
};

// The second workstation: runs only when started by the test below. It opens the voucher,
// changes the meals and saves once the first one has saved.
TEST_F(AgreementOnServer, DISABLED_SecondWorkstation)
{
    const QString folder = qEnvironmentVariable("KITA_AGREEMENT_CHILD_DIR");
    ASSERT_FALSE(folder.isEmpty());
    KindRecordPage p;
    const std::unique_ptr<QWidget> own = openPage(p, qEnvironmentVariableIntValue("KITA_AGREEMENT_VOUCHER"));
    typeCell(static_cast<emkindbetr *>(p.module)->ctgBP, 1, 2, QStringLiteral("30"));
    printf("READY\n");
    fflush(stdout);
    const QString go = folder + QStringLiteral("/go");
    for (int waited = 0; !QFileInfo::exists(go) && waited < 120000; waited += 10)
        QThread::msleep(10);
    const bool saved = p.module->endedit();
    printf("SAVED %d %s\n", int(saved), prompter.messages().join(u' ').toUtf8().constData());
    fflush(stdout);
}

TEST_F(AgreementOnServer, OfTwoProgramsChangingOneVoucherTheSecondIsRefusedAndTheFirstSaveStays)
{
    const qint64 bv = serverAgreement();
    // A monthly voucher of October, as the month navigator makes one.
    ASSERT_TRUE(server().exec(QStringLiteral(
        "INSERT INTO bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, bmonat, gueltigvon, "
        "gueltigbis, bznr, bzzahlart, bzbetrag, aendat, mnr) SELECT 110, kindnr, 100, bsmanr, 'B', '', "
        "2025, 10, '2025-10-01', '2025-10-31', bznr, bzzahlart, bzbetrag, aendat, mnr FROM bbeleg "
        "WHERE bgnr = 100")));
    ASSERT_TRUE(server().exec(QStringLiteral(
        "INSERT INTO bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
        "mnr) SELECT bpnr + 10, 110, bpnr, 'V', '', lfdnr, bartnr, text, menge, ebetrag, mnr FROM "
        "bpos WHERE parentnr = 100")))
        << server().lastError().toStdString();
    for (const qint64 voucher : {bv, qint64(110)}) {
        SCOPED_TRACE(voucher == bv ? "agreement" : "monthly voucher");
        QFile::remove(dir.path() + QStringLiteral("/go"));
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_AGREEMENT_CHILD_DIR"), dir.path());
        env.insert(QStringLiteral("KITA_AGREEMENT_SERVER"), odbc->cconnstring);
        env.insert(QStringLiteral("KITA_AGREEMENT_VOUCHER"), QString::number(voucher));
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=AgreementOnServer.DISABLED_SecondWorkstation")});
        QByteArray seen;
        while (!seen.contains("READY") && other.state() != QProcess::NotRunning) {
            other.waitForReadyRead(1000);
            seen = other.peek(1 << 16);
        }
        ASSERT_TRUE(seen.contains("READY")) << other.readAll().toStdString();
        // This workstation opened the voucher as well, changes it and saves first.
        KindRecordPage p;
        std::unique_ptr<QWidget> own = openPage(p, voucher);
        typeCell(static_cast<emkindbetr *>(p.module)->ctgBP, 1, 2, QStringLiteral("10"));
        ASSERT_TRUE(p.module->endedit());
        QFile go(dir.path() + QStringLiteral("/go"));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();
        ASSERT_TRUE(other.waitForFinished(120000));
        const QString out = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(out.contains(
            QStringLiteral("SAVED 0 Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!")))
            << out.toStdString();
        EXPECT_EQ(storedPositions(voucher).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
    }
}

} // namespace
} // namespace kita::test
