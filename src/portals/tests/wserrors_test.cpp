// The error services of the web-service connector: a firewall's refusal counts as severe
// whatever number it came with and is put to the user once; the error file is started in
// debug mode and collects the texts only while the log is on.

#include "portals/tests/transportfixture.h"
#include "portals/webservice.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class WsErrors : public TransportFixture
{
};

TEST_F(WsErrors, AFirewallRefusalIsSevereAndAskedOnce)
{
    xWSConnector w;
    EXPECT_FALSE(
        w.seterror(QStringLiteral("Connection rejected by Firewall: it is blocking the connection")));
    EXPECT_EQ(w.nerrornr, 9);
    EXPECT_EQ(w.cerrorstr,
              QStringLiteral("Die Verbindung zum Webservice wird vermutlich von einer Firewall blockiert!"));
    prompter.expectQuestion(
        QStringLiteral("Bei der Übertragung ist ein Fehler aufgetreten.\nDie Verbindung zum "
                       "Webservice wird vermutlich von einer Firewall blockiert!\n\nWollen Sie "
                       "die Übertragung abbrechen?"),
        false);
    EXPECT_FALSE(w.breakonerror());
    EXPECT_EQ(w.nerrornr, 0);
    // No further question until the next severe error.
    EXPECT_FALSE(w.breakonerror());
    w.seterror(QStringLiteral("Das Zertifikat ist abgelaufen."), 9);
    prompter.expectQuestion(QStringLiteral("Das Zertifikat ist abgelaufen."), true);
    EXPECT_TRUE(w.breakonerror());
    EXPECT_EQ(w.cerror, QStringLiteral("Connection rejected by Firewall: it is blocking the connection\n"
                                       "Das Zertifikat ist abgelaufen."));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(WsErrors, TheErrorFileIsStartedInDebugModeAndWrittenOnlyWithTheLog)
{
    setActivePortalSource([this] {
        ActivePortalInfo i;
        i.verfahren = QStringLiteral("KITAPLANER");
        i.instanz = QStringLiteral("NORD");
        i.ldebug = true;
        i.clogpath = tmp();
        return i;
    });
    xWSConnector w;
    w.Init();
    EXPECT_EQ(QFileInfo(w.cerrorfilename).fileName(),
              QStringLiteral("Error-P-4711-") + ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                  QStringLiteral(".log"));
    EXPECT_EQ(bytesOf(w.cerrorfilename), QByteArray("Fehlerprotokoll"));
    w.seterror(QStringLiteral("ohne Log"));
    w.llog = true;
    w.seterror(QStringLiteral("mit Log"));
    EXPECT_EQ(bytesOf(w.cerrorfilename), QByteArray("Fehlerprotokollmit Log"));
}

} // namespace
} // namespace kita::test
