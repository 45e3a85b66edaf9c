// Resetting a local SEPA run in a child process that is killed at each of its writes: at
// the crash points between the rows, the files and the commit, and right before each page
// write into the client's database. Afterwards the run is reset whole or not at all, no
// debit is in a file that can be sent while it is open or in two such files, and the next
// SEPA run of the house bank leaves every debit in exactly one file that can be sent.

#include "data/bankkit.h"
#include "data/clientschema.h"
#include "data/lock.h"
#include "data/mandef.h"
#include "data/systables.h"
#include "fees/sepapaymentrows.h"
#include "sepa/szahlung.h"
#include "sepa/tests/support/sepafixture.h"
#include "sepa/xsepa.h"
#include "support/pagewrites.h"
#include "support/painschema.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kDkb = QStringLiteral("BYLADEM1001");

QString ibanOf(int n)
{
    const QString bban = QStringLiteral("12030000") + QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    const int check = 98 - mod97(bban + QStringLiteral("DE00"));
    return QStringLiteral("DE%1").arg(check, 2, 10, QLatin1Char('0')) + bban;
}

void prepareRun(xsepa &s, const QString &out)
{
    s.nbanknr = 1;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89370400440532013000");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
    s.czahlart = QStringLiteral("L");
    s.dfaellig = QDate(2025, 12, 10);
    s.leinzeldateien = true;
    s.csepapath = out;
}

// The installation's state of the child: a client with SEPA on and its SEPA folder.
void configure(SimpleContext &ctx, const QString &out)
{
    ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
    ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), out));
}

class SepaResetCrash : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        setBoChangeLogOn(true);
        configure(ctx, out);
        // Recurring payers and two first debits: the run writes two files.
        for (int i = 1; i <= 6; ++i) {
            const QString iban = ibanOf(i);
            const qint64 adr = payer(QStringLiteral("Zahler %1").arg(i), iban, kDkb);
            const bool first = i > 4;
            m_payers << mandate(adr, QStringLiteral("REF-%1").arg(i), first ? "E" : "W", iban, kDkb,
                                first ? QDate() : QDate(2025, 11, 12));
            m_iban << iban;
        }
        addMonth();
        xsepa s;
        prepareRun(s, out);
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        ASSERT_EQ(s.nsepaanzahl, 6);
        ASSERT_EQ(sendable().size(), 6);
        ASSERT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
        session.close();
        ASSERT_TRUE(
            QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), dir.path() + QStringLiteral("/kept.db")));
        for (const QString &f : QDir(out).entryList(QDir::Files))
            m_keptFiles << f;
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/keptout")));
        for (const QString &f : std::as_const(m_keptFiles))
            ASSERT_TRUE(QFile::copy(out + u'/' + f, dir.path() + QStringLiteral("/keptout/") + f));
        reopen();
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        SepaFixture::TearDown();
    }
    qint64 mandate(qint64 adr, const QString &ref, const char *art, const QString &iban, const QString &bic,
                   const QDate &last)
    {
        return SepaFixture::mandate(adr, ref, QString::fromLatin1(art), iban, bic, last);
    }
    void addMonth()
    {
        ++m_month;
        bosmandat m;
        for (int i = 0; i < m_payers.size(); ++i) {
            ASSERT_TRUE(m.read(m_payers.at(i)));
            xsepalastschrift ls;
            ls.nbanknr = 1;
            ls.setfaellig(QDate(2025, 12, 1));
            ls.cendtoendid = QStringLiteral("P%1M%2").arg(i + 1).arg(m_month);
            ASSERT_TRUE(
                ls.addlastschrift(kDkb, m_iban.at(i), QString(), QStringLiteral("Zahler %1").arg(i + 1),
                                  Money::fromWhole(10 + m_month), QStringLiteral("Beitrag"), m_payers.at(i)));
        }
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    void restore()
    {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"),
                            clientDir() + QStringLiteral("/DIDI.db"));
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        for (const QString &f : std::as_const(m_keptFiles))
            ASSERT_TRUE(QFile::copy(dir.path() + QStringLiteral("/keptout/") + f, out + u'/' + f));
        reopen();
        m_month = 1;
    }
    // The child: "reset" resets the run as the payment list does, "run" is the next SEPA
    // run of the house bank; killed at the crash point or before that page write.
    int child(const char *what, const char *crashAt = nullptr, int write = -1)
    {
        session.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_DO"), QString::fromLatin1(what));
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (crashAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"),
                       QString::number(write) + u':' + clientDir() + QStringLiteral("/DIDI.db"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SepaResetChild.DISABLED_Do")});
        const bool ended = p.waitForFinished(120000);
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        reopen();
        return rc;
    }
    // The debits in files a bank takes (the folder and its archive), with their count.
    QHash<QString, int> sendable() const
    {
        QHash<QString, int> out_;
        for (const QString &folder : {out, out + QStringLiteral("/Archiv")})
            for (const QString &f : QDir(folder).entryList({QStringLiteral("*.XML")}, QDir::Files))
                for (const auto &b : readPain(QDir(folder).filePath(f)).batches)
                    for (const auto &tx : b.txs)
                        ++out_[tx.e2eId];
        return out_;
    }
    // Run 1's rows written ("1") or all open ("0"); mixed is a reset cut in half.
    QString runState()
    {
        return QString::fromStdString(rows(
            QStringLiteral("SELECT group_concat(DISTINCT status) FROM szahlung WHERE e2eid LIKE '%M1'")));
    }
    // No open debit in a file a bank takes, none in two; settled: every written one in one.
    void check(const std::string &step, bool settled)
    {
        EXPECT_EQ(rows(QStringLiteral("PRAGMA main.integrity_check")), "ok") << step;
        QHash<QString, int> files = sendable();
        for (const QString &row :
             QString::fromStdString(rows(QStringLiteral("SELECT e2eid || '|' || status FROM szahlung")))
                 .split(u'\n', Qt::SkipEmptyParts)) {
            const QString e2e = row.section(u'|', 0, 0);
            const bool written = row.section(u'|', 1) == u"1";
            const int n = files.take(e2e);
            if (!written)
                EXPECT_EQ(n, 0) << step << ": " << e2e.toStdString() << " open, but in a file";
            else if (settled)
                EXPECT_EQ(n, 1) << step << ": " << e2e.toStdString();
            else
                EXPECT_LE(n, 1) << step << ": " << e2e.toStdString();
        }
        EXPECT_TRUE(files.isEmpty()) << step;
        if (settled) {
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung WHERE status = 0")), "0") << step;
        }
    }

    QList<qint64> m_payers;
    QStringList m_iban, m_keptFiles;
    int m_month = 0;
};

TEST_F(SepaResetCrash, AKillAtAnyWriteResetsTheRunWholeOrNotAndTheNextRunSendsEachDebitOnce)
{
    // Through once, its page writes counted.
    ASSERT_EQ(child("reset", nullptr, 0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 3);
    EXPECT_EQ(runState(), "0");
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.ZURUECKGESETZT")}, QDir::Files).size(), 2);
    check("reset through", false);

    struct Kill
    {
        const char *step;
        int write;
    };
    QList<Kill> kills = {{"separeset-row", -1},
                         {"separeset-file", -1},
                         {"separeset-written", -1},
                         {"separeset-committed", -1},
                         {"separeset-withdrawn", -1}};
    for (int w = 1; w <= writes; ++w)
        kills.append({nullptr, w});
    for (const Kill &k : std::as_const(kills)) {
        const std::string step = k.step ? k.step : "page write " + std::to_string(k.write);
        restore();
        ASSERT_EQ(child("reset", k.step, k.write), 86) << step;
        const QString cut = runState();
        EXPECT_TRUE(cut == u"0" || cut == u"1") << step << ": " << cut.toStdString();
        check(step, false);
        // The user lets go of the lock that the program left when it ended.
        xlock().free(QStringLiteral("SEPA1"));
        // The next month's SEPA run of the house bank.
        addMonth();
        ASSERT_EQ(child("run"), 0) << step;
        check(step + ", next run", true);
        EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.ZURUECKSETZEN")}, QDir::Files), QStringList())
            << step;
    }
}

// The child: resets run 1 through one of its rows, as the payment list hands them over,
// or writes the house bank's next SEPA run.
TEST(SepaResetChild, DISABLED_Do)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 12, 10));
    ctx.setClient(QStringLiteral("K1"), 1);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    setBoChangeLogOn(true);
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    configure(ctx, root + QStringLiteral("/out"));
    if (qEnvironmentVariable("KITA_CHILD_DO") == u"reset") {
        const qint64 first =
            session.connection()
                .selectValue(QStringLiteral("SELECT min(sznr) FROM szahlung WHERE sepanr = 1"), {},
                             Value(qint64(0)))
                .toInt();
        ASSERT_GT(first, 0);
        const SepaResetResult r = resetszahlungen({first});
        EXPECT_EQ(r.reset, 6) << resetText(r).toStdString();
    } else {
        // The files of a reset that did not happen are still there and go into the archive.
        prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), true);
        xsepa s;
        prepareRun(s, root + QStringLiteral("/out"));
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        EXPECT_GT(s.nsepaanzahl, 0) << prompter.messages().join(u'\n').toStdString();
    }
    unbindBankKit();
    if (counting) {
        QFile count(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(count.open(QIODevice::WriteOnly | QIODevice::Truncate));
        count.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
