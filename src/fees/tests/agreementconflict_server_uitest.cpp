// The fee agreement on two workstations, on the MariaDB server: of two programs that opened
// the same agreement (or monthly voucher) and changed the same position, the one saving
// second is refused naming the positions and the first one's save stays; what only one of
// them changed is kept. The other workstation is this program started again.

#include "agreementserverfixture.h"
#include "agreementworkstations.h"

namespace kita::test {
namespace {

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
    prompter.expectQuestion(agreementRefusal(QStringLiteral("Beitragspositionen")), true);
    const bool saved = p.module->endedit();
    printf("SAVED %d %s\n", int(saved), prompter.texts().join(u' ').toUtf8().constData());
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
        EXPECT_TRUE(
            out.contains(QStringLiteral("SAVED 0 ") + agreementRefusal(QStringLiteral("Beitragspositionen"))))
            << out.toStdString();
        EXPECT_EQ(storedPositions(voucher).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
    }
}

using AgreementWorkstationsOnServer = AgreementOnTwoWorkstations<AgreementOnServer>;

// The other workstation of the test below: this program started again on its database.
TEST_F(AgreementWorkstationsOnServer, DISABLED_OtherWorkstation)
{
    saveOnAgreementPage(
        qEnvironmentVariableIntValue("KITA_AGREEMENT_VOUCHER"),
        {qEnvironmentVariable("KITA_AGREEMENT_MEALS"), qEnvironmentVariable("KITA_AGREEMENT_BIS")});
}

TEST_F(AgreementWorkstationsOnServer, EachKeepsTheOthersChangeAndOneBothMadeIsRefusedByName)
{
    const qint64 bv = serverAgreement();
    const auto other = [this](qint64 voucher, const OtherAgreementEdit &edit) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_AGREEMENT_SERVER"), odbc->cconnstring);
        env.insert(QStringLiteral("KITA_AGREEMENT_VOUCHER"), QString::number(voucher));
        env.insert(QStringLiteral("KITA_AGREEMENT_MEALS"), edit.meals);
        env.insert(QStringLiteral("KITA_AGREEMENT_BIS"), edit.bis);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=AgreementWorkstationsOnServer.DISABLED_OtherWorkstation")});
        ASSERT_TRUE(p.waitForFinished(120000)) << p.readAll().toStdString();
        const QString out = QString::fromUtf8(p.readAll());
        ASSERT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
        ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    };
    runCases(bv, other, [this] {
        ASSERT_TRUE(server().exec(QStringLiteral("UPDATE bbeleg SET gueltigbis = DEFAULT, bzbetrag = 220, "
                                                 "aendat = '2025-10-01 10:00:00' WHERE bgnr = 100")));
        ASSERT_TRUE(
            server().exec(QStringLiteral("UPDATE bpos SET menge = 20 WHERE parentnr = 100 AND bartnr = 2")));
    });
}

} // namespace
} // namespace kita::test
