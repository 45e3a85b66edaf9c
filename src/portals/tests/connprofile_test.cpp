// Connection profiles as the transports read them: fields by number (behind the last one
// empty or 0), secrets only encrypted in the table and the ini files (a value once written
// in clear is stored encrypted when read), the client's own credentials behind "*", the
// SFTP pass phrase apart from the DivaPlaner interface type, and the TLS field that also
// carries the export switch.

#include "data/mandef.h"
#include "portals/connprofile.h"
#include "portals/portalsftp.h"
#include "portals/tests/transportfixture.h"
#include "portals/webservice.h"
#include "support/initestaccess.h"
#include "util/scramble.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Writes connection profiles and ini sections and reads them back through the objects that use
// them, xSFTPConnector and xWSConnector. The checks come in pairs: the decrypted value must be the
// one put in, and the raw table text or the ini file's bytes must not contain it. Profiles are
// numbered fields joined by "|", and a ConnectionProfile holds its changes in memory until
// store(), while some tests pass its value() on directly. The remaining tests cover the values the
// connectors derive, such as the TLS name and the base address.
class ConnProfile : public TransportFixture
{
};

TEST_F(ConnProfile, FieldsRoundTripByNumberAndSecretsNeverLieInClear)
{
    // Fields 6 to 10 are left out on purpose of the numbering: field 11 must keep its place behind
    // the gap.
    ConnectionProfile p(QStringLiteral("KIVAN-NORD"));
    ASSERT_TRUE(p.setSecret(1, QStringLiteral("https://kivan.example")));
    p.setNumber(2, 8443);
    p.setField(3, QStringLiteral("/api/"));
    ASSERT_TRUE(p.setSecret(4, QStringLiteral("Träger Nord")));
    ASSERT_TRUE(p.setSecret(5, QStringLiteral("Api-Key 99")));
    p.setField(11, QStringLiteral("TLS 1.3"));
    ASSERT_TRUE(p.store());

    const ConnectionProfile r = ConnectionProfile::read(QStringLiteral("KIVAN-NORD"));
    EXPECT_TRUE(r.found());
    // The count is the highest field that was set, not the number of fields filled.
    EXPECT_EQ(r.count(), 11);
    EXPECT_EQ(r.secret(1), QStringLiteral("https://kivan.example"));
    EXPECT_EQ(r.number(2), 8443);
    EXPECT_EQ(r.field(3), QStringLiteral("/api/"));
    EXPECT_EQ(r.secret(4), QStringLiteral("Träger Nord"));
    EXPECT_EQ(r.secret(5), QStringLiteral("Api-Key 99"));
    EXPECT_EQ(r.field(11), QStringLiteral("TLS 1.3"));
    // Behind the last field, and a field never set.
    EXPECT_EQ(r.field(12), QString());
    // A missing field reads as 0 where a number is wanted and as empty text otherwise.
    EXPECT_EQ(r.number(15), 0);
    EXPECT_EQ(r.field(7), QString());
    // Names are compared exactly.
    EXPECT_FALSE(ConnectionProfile::read(QStringLiteral("kivan-nord")).found());

    const QString stored = storedProfile(QStringLiteral("KIVAN-NORD"));
    // Eleven fields need ten separators, the empty ones included.
    EXPECT_EQ(stored.count(u'|'), 10);
    for (const char *secret : {"kivan.example", "Träger", "Api-Key"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(secret))) << secret;
}

TEST_F(ConnProfile, ValuesWrittenInClearAreReadOnceAndStoredEncrypted)
{
    // Host, port, folder, user and password in clear, followed by two empty fields.
    setProfile(QStringLiteral("EXPORTZIEL"), QStringLiteral("sftp.example|22|/eingang|anna|Geheim 7||"));
    xSFTPConnector c;
    // Reading is what rewrites the profile: the table is not touched by the test between this call
    // and the check below.
    EXPECT_TRUE(c.initparams(QStringLiteral("EXPORTZIEL"), true));
    EXPECT_EQ(c.chostname, QStringLiteral("sftp.example"));
    EXPECT_EQ(c.nport, 22);
    EXPECT_EQ(c.cserverpath, QStringLiteral("/eingang"));
    EXPECT_EQ(c.cusername, QStringLiteral("anna"));
    EXPECT_EQ(c.cpassword, QStringLiteral("Geheim 7"));
    const QString stored = storedProfile(QStringLiteral("EXPORTZIEL"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("sftp.example")));
    // The folder is no secret and stays legible, while the host is encrypted along with the
    // password.
    EXPECT_TRUE(stored.contains(QStringLiteral("|/eingang|")));
    // Read again from the encrypted form.
    xSFTPConnector again;
    // A second connector starts from the table alone, so this proves the rewritten values can be
    // decrypted.
    EXPECT_TRUE(again.initparams(QStringLiteral("EXPORTZIEL"), true));
    EXPECT_EQ(again.cpassword, QStringLiteral("Geheim 7"));
}

TEST_F(ConnProfile, StarTakesLoginAndCertificateFromTheClientsCredentials)
{
    // The encryption is bound to this text, made of the definition's name and the client's number.
    const QString ctx1 = QStringLiteral("PORTAL-PAR:1");
    // Four fields in this order: login, password, certificate file and certificate password.
    ASSERT_TRUE(setManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"),
                          QStringList{cryptbound(QStringLiteral("Träger Süd"), ctx1),
                                      cryptbound(QStringLiteral("pw-süd"), ctx1),
                                      cryptbound(QStringLiteral("/certs/sued.p12"), ctx1),
                                      cryptbound(QStringLiteral("cert-pw"), ctx1)}
                              .join(u'|'),
                          true, 1));
    // Login and certificate are decided apart. In the second case the login is "*" and the
    // certificate a path, so user and password come from the client but the certificate and its
    // password from the profile.
    struct Case
    {
        QString login, cert;
        QString wantUser, wantCert, wantCertPw;
    } cases[] = {
        {QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("Träger Süd"),
         QStringLiteral("/certs/sued.p12"), QStringLiteral("cert-pw")},
        {QStringLiteral("*"), QStringLiteral("/certs/eigen.p12"), QStringLiteral("Träger Süd"),
         QStringLiteral("/certs/eigen.p12"), QStringLiteral("eigen-pw")},
        // "*" for the certificate alone stays "*": the test then finds no such file.
        {QStringLiteral("Träger Nord"), QStringLiteral("*"), QStringLiteral("Träger Nord"),
         QStringLiteral("*"), QStringLiteral("eigen-pw")},
    };
    for (const Case &c : cases) {
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(4, c.login);
        p.setSecret(5, QStringLiteral("eigenes pw"));
        p.setSecret(8, c.cert);
        p.setSecret(9, QStringLiteral("eigen-pw"));
        xWSConnector w;
        // The profile is handed over as text and never stored, so each case sees only its own
        // fields.
        w.initcertificate(p.value());
        EXPECT_EQ(w.ctraegername, c.wantUser) << c.login.toStdString();
        EXPECT_EQ(w.ccertificatefilename, c.wantCert) << c.cert.toStdString();
        EXPECT_EQ(w.ccertificatepassword, c.wantCertPw) << c.cert.toStdString();
        // The password follows the login: with "*" the profile's own one is ignored.
        EXPECT_EQ(w.cpassword, c.login == u"*" ? QStringLiteral("pw-süd") : QStringLiteral("eigenes pw"));
    }
}

TEST_F(ConnProfile, SftpPassPhraseInThePortalSectionLeavesTheInterfaceTypeAlone)
{
    // In the section Portal this key holds the interface type, so a pass phrase written there
    // would overwrite it.
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("PAR7"), Value(QStringLiteral("2"))));
    SftpParams p;
    p.host = QStringLiteral("sftp.example");
    p.port = 22;
    // A long folder: its encrypted form is longer than an ini object reads.
    p.folder = QStringLiteral("/austausch/") + QString(70, u'x');
    p.user = QStringLiteral("kita");
    p.password = QStringLiteral("Passwort 1");
    p.keyFile = QStringLiteral("/keys/id_ed25519");
    p.keyPassword = QStringLiteral("Sonne 7");
    // Both sections must give the same values back, although the pass phrase cannot lie under PAR7
    // in the first.
    for (const QString &section : {QStringLiteral("Portal"), QStringLiteral("SepaSFTP")}) {
        ASSERT_TRUE(storeSftpParams(section, false, p));
        const SftpParams r = readSftpParams(section, false);
        EXPECT_EQ(r.host, p.host);
        EXPECT_EQ(r.port, 22);
        EXPECT_EQ(r.folder, p.folder);
        EXPECT_EQ(r.password, p.password);
        EXPECT_EQ(r.keyFile, p.keyFile);
        EXPECT_EQ(r.keyPassword, p.keyPassword) << section.toStdString();
    }
    EXPECT_EQ(iniGet(sysini, QStringLiteral("Portal"), QStringLiteral("PAR7")), QStringLiteral("2"));
    // In a section without an interface type PAR7 does hold the pass phrase, encrypted.
    EXPECT_TRUE(isEncryptedForm(iniGet(sysini, QStringLiteral("SepaSFTP"), QStringLiteral("PAR7"))));
    const QByteArray bytes = bytesOf(sysini.cinifilename);
    for (const char *secret : {"Sonne 7", "Passwort 1", "sftp.example", "austausch", "id_ed25519"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
}

TEST_F(ConnProfile, ADivaPlanerProfileHoldsNoKeyAndTheProxyPasswordIsKeptEncrypted)
{
    // Fields 6 and 7: after-school children and the interface type "1" (SFTP).
    ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
    p.setSecret(1, QStringLiteral("sftp.diva.example"));
    p.setNumber(2, 22);
    p.setField(3, QStringLiteral("/austausch"));
    p.setSecret(4, QStringLiteral("kita"));
    p.setSecret(5, QStringLiteral("Passwort 1"));
    p.setField(6, QStringLiteral("1"));
    p.setField(7, QStringLiteral("1"));
    ASSERT_TRUE(p.store());
    ASSERT_TRUE(
        iniSet(sysini, QStringLiteral("PortalProxy"), QStringLiteral("Proxy"), Value(QStringLiteral("1"))));
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("PortalProxy"), QStringLiteral("PAR-HN"),
                       Value(QStringLiteral("proxy"))));
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("PortalProxy"), QStringLiteral("PAR-PW"),
                       Value(QStringLiteral("Proxy geheim"))));
    xSFTPConnector c;
    EXPECT_TRUE(c.initparams(QStringLiteral("KITAPLANER-NORD"), true));
    // Field 6 holds "1" here and must not be taken for the path of a key file.
    EXPECT_EQ(c.cprivatekeyfile, QString());
    EXPECT_EQ(c.cpassword, QStringLiteral("Passwort 1"));
    EXPECT_EQ(c.cproxypassword, QStringLiteral("Proxy geheim"));
    // The password was put in clear above; reading the proxy settings has replaced it in the file.
    EXPECT_FALSE(bytesOf(sysini.cinifilename).contains("Proxy geheim"));
    xWSConnector w;
    // Reads the entry after its encryption, so it has to decrypt what the first connector found in
    // clear.
    w.setproxyparams();
    EXPECT_EQ(w.cproxyhostname, QStringLiteral("proxy"));
    EXPECT_EQ(w.cproxypassword, QStringLiteral("Proxy geheim"));
}

TEST_F(ConnProfile, TheExportSwitchInFieldElevenIsNoProtocolName)
{
    const QPair<QString, QString> cases[] = {{QString(), QStringLiteral("TLS 1.2")},
                                             {QStringLiteral("1"), QStringLiteral("TLS 1.2")},
                                             {QStringLiteral("0"), QStringLiteral("TLS 1.2")},
                                             {QStringLiteral("TLS 1.3"), QStringLiteral("TLS 1.3")}};
    // Empty, "1" and "0" say nothing about the protocol and give TLS 1.2; a protocol name is
    // passed through.
    for (const auto &[field, want] : cases)
        EXPECT_EQ(tlsProtocolOf(field), want) << field.toStdString();
}

TEST_F(ConnProfile, TheBaseAddressHasAPortOnlyAboveZero)
{
    // Init() takes no profile name. It finds the profile from this source: KITAPLANER and Nord
    // lead to KITAPLANER-NORD.
    setActivePortalSource([] {
        ActivePortalInfo i;
        i.verfahren = QStringLiteral("KITAPLANER");
        i.instanz = QStringLiteral("Nord");
        return i;
    });
    // With port 0 the folder follows the host directly; with 443 the port is written out, although
    // it is the usual one for https.
    for (const auto &[port, want] : {std::pair{0, "https://ws.example/divaplaner/"},
                                     std::pair{443, "https://ws.example:443/divaplaner/"}}) {
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(1, QStringLiteral("https://ws.example"));
        p.setNumber(2, port);
        p.setField(3, QStringLiteral("/divaplaner/"));
        ASSERT_TRUE(p.store());
        xWSConnector w;
        w.Init();
        EXPECT_EQ(w.cdomain, QString::fromLatin1(want));
        EXPECT_EQ(w.crequestpath, QStringLiteral("api/schnittstelle/"));
        EXPECT_EQ(w.ceinrid, QStringLiteral("P-4711"));
        EXPECT_EQ(w.csslprotokoll, QStringLiteral("TLS 1.2"));
    }
}

} // namespace
} // namespace kita::test
