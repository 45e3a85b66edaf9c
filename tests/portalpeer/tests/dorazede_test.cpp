// The DORAZEDE connector against the local OAuth/JSON peer: the password grant and the
// account's organisations, one renewal by the refresh grant after expired credentials,
// and the dry run of debug mode, which sends neither POST nor DELETE while GET still goes.

#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/dorazede.h"
#include "support/initestaccess.h"
#include "util/scramble.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class Dorazede : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("dz"), 0) << "the portal peers are not running";
        ASSERT_TRUE(configureDorazedePeer(sysini));
        ConnectionProfile p(QStringLiteral("DORAZEDE-NORD"));
        p.setSecret(1, QStringLiteral("dz-user"));
        p.setSecret(2, QStringLiteral("Dz geheim 1"));
        p.setSecret(3, QStringLiteral("ORG-7"));
        p.setField(4, QString());
        ASSERT_TRUE(p.store());
    }
};

TEST_F(Dorazede, TheAccountLogsInAndListsItsOrganisations)
{
    const int tokens = int(peerReceived(QStringLiteral("token")).size());
    EXPECT_TRUE(dorazedeProfileActive());
    xwsconnectordorazede c;
    EXPECT_EQ(c.nversion, 2);
    c.initlogparams();
    ASSERT_TRUE(c.autologin()) << c.cerror.toStdString();
    EXPECT_EQ(c.caccesstoken, QStringLiteral("tok-1"));
    EXPECT_EQ(c.crefreshtoken, QStringLiteral("ref-1"));
    EXPECT_EQ(c.aorganisationids, QStringList({QStringLiteral("ORG-7"), QStringLiteral("org-8")}));
    EXPECT_EQ(c.corganisationid, QStringLiteral("ORG-7"));
    EXPECT_EQ(c.crequestpath, QStringLiteral("/whoami"));
    for (const char *other : {"org-7", "ORG-7 ", "ORG"})
        EXPECT_FALSE(c.isorganisation(QString::fromLatin1(other))) << other;
    // The form fields in their order (other test programs may log in meanwhile).
    QByteArrayList sent;
    for (const QString &f : peerReceived(QStringLiteral("token")).mid(tokens))
        sent << bytesOf(f);
    EXPECT_TRUE(sent.contains(
        QByteArray("client_id=partner&username=dz-user&password=Dz%20geheim%201&grant_type=password")));

    // An organisation the account may not act for keeps it logged out.
    ConnectionProfile p = ConnectionProfile::read(QStringLiteral("DORAZEDE-NORD"));
    p.setSecret(3, QStringLiteral("ORG-9"));
    ASSERT_TRUE(p.store());
    xwsconnectordorazede other;
    EXPECT_FALSE(other.autologin());
    EXPECT_FALSE(other.caccesstoken.isEmpty());
}

TEST_F(Dorazede, ExpiredCredentialsAreRenewedOnceAndTheRequestRepeated)
{
    xwsconnectordorazede c;
    c.initlogparams();
    ASSERT_TRUE(c.autologin());
    const int tokens = int(peerReceived(QStringLiteral("token")).size());
    ASSERT_TRUE(c.getjsonstr(QStringLiteral("/kinder"))) << c.cerror.toStdString();
    EXPECT_EQ(c.nstatuscode, 200);
    EXPECT_EQ(c.cnachricht, QStringLiteral("[{\"id\":\"7\"}]"));
    EXPECT_EQ(c.caccesstoken, QStringLiteral("tok-2"));
    // The refresh answer had no refresh token: the old one stays.
    EXPECT_EQ(c.crefreshtoken, QStringLiteral("ref-1"));
    QByteArrayList sent;
    for (const QString &f : peerReceived(QStringLiteral("token")).mid(tokens))
        sent << bytesOf(f);
    EXPECT_TRUE(sent.contains(QByteArray("client_id=partner&grant_type=refresh_token&refresh_token=ref-1")));
}

TEST_F(Dorazede, DebugModeSendsNeitherPostNorDelete)
{
    ASSERT_TRUE(
        iniSet(groupini, QStringLiteral("DORAZEDE"), QStringLiteral("Debug"), Value(QStringLiteral("1"))));
    xwsconnectordorazede c;
    c.initlogparams();
    ASSERT_TRUE(c.ldebug);
    ASSERT_TRUE(c.autologin()) << c.cerror.toStdString();
    const QStringList deletes = peerReceived(QStringLiteral("delete"));
    const QStringList posts = peerReceived(QStringLiteral("post"));
    const int requests = int(peerRequests({QStringLiteral("dz")}).size());
    c.cverb = QStringLiteral("DELETE");
    EXPECT_FALSE(c.getjsonstr(QStringLiteral("/kinder/7")));
    EXPECT_EQ(c.nstatuscode, 444);
    EXPECT_EQ(c.cnachricht, QStringLiteral("DELETE-DEBUG"));
    EXPECT_FALSE(c.sendjsonstr(QStringLiteral("/kinder"), QStringLiteral("{\"name\":\"Maier\"}")));
    EXPECT_EQ(c.cnachricht, QStringLiteral("POST-DEBUG"));
    EXPECT_FALSE(c.putjsonstr(QStringLiteral("/kinder/7"), QStringLiteral("{}")));
    EXPECT_EQ(c.cnachricht, QStringLiteral("PUT-DEBUG"));
    // Other test programs log in meanwhile: what counts is that no change reached the API.
    for (const QString &line : peerRequests({QStringLiteral("dz")}).mid(requests))
        EXPECT_TRUE(line.startsWith(QStringLiteral("dz POST /auth/")) ||
                    line.startsWith(QStringLiteral("dz GET ")))
            << line.toStdString();
    EXPECT_EQ(peerReceived(QStringLiteral("delete")), deletes);
    EXPECT_EQ(peerReceived(QStringLiteral("post")), posts);
    // A GET still reaches the service.
    c.cverb = QStringLiteral("GET");
    EXPECT_TRUE(c.getjsonstr(QStringLiteral("/kinder")));
    EXPECT_TRUE(peerRequests({QStringLiteral("dz")})
                    .mid(requests)
                    .contains(QStringLiteral("dz GET /dorazede-api/partner/v1/kinder")));
    // The data logs hold the bodies, never the password.
    EXPECT_FALSE(bytesOf(c.csendlogfile).contains("Dz geheim"));
}

TEST_F(Dorazede, WithoutAProfileNothingIsSent)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET klprofil = '' WHERE mannr = 1")));
    EXPECT_FALSE(dorazedeProfileActive());
    xwsconnectordorazede c;
    EXPECT_EQ(c.nversion, 1);
    EXPECT_EQ(c.cauthpath, QStringLiteral("/auth/realms/dorazede/protocol/openid-connect/token"));
    EXPECT_EQ(c.crequestpath, QStringLiteral("/read/carrier"));
    EXPECT_FALSE(c.login(c.cusername, c.cpassword));
    EXPECT_EQ(c.cerrorstr, QStringLiteral("Die Anmeldedaten sind unvollständig!"));
    EXPECT_EQ(c.nerrornr, 9);
    // No connection was even opened.
    EXPECT_EQ(c.ohttp, nullptr);
    EXPECT_EQ(c.nstatuscode, 0);
}

} // namespace
} // namespace kita::test
