// The web-service connector against the local HTTPS peer that demands a client certificate:
// a send with the certificate arrives and the answer's status decides (0 and 2 succeed, 1
// fails with the peer's texts, other HTTP states and a wrong path are named); a fetch
// writes the peer's CSV text; a server of an unknown authority, a missing, foreign or
// expired client certificate stop the exchange before anything is sent; the traffic log
// is off unless asked for and never holds a password.

#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/webservice.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Sends and fetches CSV text through xWSConnector and compares the connector's result fields with
// what the peer itself recorded. SetUp stores a valid profile and names the matching portal as the
// active one; a test that needs other settings calls profile() again before it creates a connector
// and runs Init(). The peers keep their files from test to test, so the tests compare
// peerReceived() before and after a send instead of expecting an empty folder.
class WebService : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("ws"), 0) << "the portal peers are not running";
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        const QString logs = tmp();
        // The source is called after SetUp has returned, hence the copy of the path. Procedure and
        // instance together must give the name under which profile() stores, here KITAPLANER-NORD.
        setActivePortalSource([logs] {
            ActivePortalInfo i;
            i.verfahren = QStringLiteral("KITAPLANER");
            i.instanz = QStringLiteral("NORD");
            i.clogpath = logs;
            return i;
        });
        profile("ws", peerFile(QStringLiteral("client.p12")));
        csv = tmp() + QStringLiteral("export.csv");
    }
    // Replaces the stored profile; connectors already initialised are not meant to follow. The
    // default password holds a blank and an ampersand, so a send works only if these survive the
    // escaping on the way.
    void profile(const char *port, const QString &cert,
                 const QString &password = QStringLiteral("Geheim & 7"))
    {
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(1, QStringLiteral("https://127.0.0.1"));
        p.setNumber(2, peerPort(port));
        p.setField(3, QStringLiteral("/"));
        p.setSecret(4, QStringLiteral("Traeger Nord"));
        p.setSecret(5, password);
        p.setSecret(8, cert);
        // The same certificate password goes with whatever file is given, so the cases differ in
        // the certificate alone.
        p.setSecret(9, QStringLiteral("Zert 42!"));
        ASSERT_TRUE(p.store());
    }
    void writeCsv(const QByteArray &text)
    {
        // Each call replaces the former text, and the file is closed on return, before sendfile()
        // opens it.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString csv;
};

TEST_F(WebService, ASendWithTheClientCertificateArrives)
{
    const QStringList before = peerReceived(QStringLiteral("import"));
    // The ampersand, the umlauts and the CR LF line ends are there on purpose: the peer's copy is
    // compared byte by byte further down.
    writeCsv("KindNr;Name\r\n1;Maier & Söhne\r\n2;Öztürk\r\n");
    xWSConnector w;
    w.Init();
    ASSERT_TRUE(w.sendfile(csv)) << w.cerror.toStdString();
    // Two different results: nstatuscode is the HTTP state, nstatus the status inside the
    // service's answer.
    EXPECT_EQ(w.nstatuscode, 200);
    EXPECT_EQ(w.nstatus, 0);
    EXPECT_EQ(w.cnachricht, QStringLiteral("Import erfolgreich"));
    // Two data rows; the heading line is not counted.
    EXPECT_EQ(w.ndatensaetzeimportiert, 2);
    const QStringList after = peerReceived(QStringLiteral("import"));
    // An ASSERT, because last() below needs a list that is not empty. The files come oldest first,
    // so the last one belongs to this send.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(bytesOf(after.last()), QByteArray("KindNr;Name\r\n1;Maier & Söhne\r\n2;Öztürk\r\n"));
    // Nothing was logged: the error file and the traffic log are off by default.
    EXPECT_TRUE(QDir(tmp()).entryList({QStringLiteral("Error-*"), QStringLiteral("httpSession*")}).isEmpty());
}

TEST_F(WebService, TheAnswersStatusDecides)
{
    // The first CSV field tells the peer how to answer. "STATUS1;1" brings a refusal: cnachricht
    // gets the service's message, cerror the message plus its detail line. "HTTP422;1" brings an
    // HTTP error, and both texts name the code 422. The empty text leaves cnachricht empty and
    // sets cerror alone.
    struct Case
    {
        QByteArray csv;
        bool ok;
        QString nachricht;
        QString error;
    } cases[] = {
        {"STATUS2;1\r\n", true, QStringLiteral("Import mit Hinweisen"), QString()},
        {"STATUS1;1\r\n", false, QStringLiteral("Import abgelehnt"),
         QStringLiteral("Import abgelehnt\nZeile 2: Geburtsdatum fehlt")},
        {"HTTP422;1\r\n", false, QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: 422)"),
         QStringLiteral("Response-StatusCode: 422\nUnprocessable Entity")},
        {"", false, QString(), QStringLiteral("Keine CSV-Daten zur Übertragung vorhanden!")},
    };
    for (const Case &c : cases) {
        writeCsv(c.csv);
        // A new connector per case, so no text of the case before can satisfy the comparison.
        xWSConnector w;
        w.Init();
        EXPECT_EQ(w.sendfile(csv), c.ok) << c.csv.constData();
        EXPECT_EQ(w.cnachricht, c.nachricht) << c.csv.constData();
        EXPECT_EQ(w.cerror, c.error) << c.csv.constData();
    }
    // A path the service does not know.
    writeCsv("1;x\r\n");
    xWSConnector w;
    w.Init();
    // Set after Init() so that the wrong path is the one in use when sendfile() runs.
    w.crequestpath = QStringLiteral("api/unbekannt/");
    EXPECT_FALSE(w.sendfile(csv));
    EXPECT_EQ(w.cnachricht, QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: 404)"));
}

TEST_F(WebService, AFetchWritesTheServicesCsvText)
{
    xWSConnector w;
    w.Init();
    w.cdestpath = tmp();
    ASSERT_TRUE(w.getfile()) << w.cerror.toStdString();
    EXPECT_EQ(w.ndatensaetze, 2);
    const QFileInfo fi(w.crequestfilename);
    // The stamp follows the context's clock, which lets the test work out the name: 24 December
    // 2025, 08:05:09 would give KP-P-4711-20251224-080509.txt.
    EXPECT_EQ(fi.fileName(), QStringLiteral("KP-P-4711-") +
                                 ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                 QStringLiteral(".txt"));
    // The written text has bare LF between the lines, none at the end, and a plain ampersand. The
    // heading is part of the file but not of ndatensaetze.
    EXPECT_EQ(QString::fromUtf8(bytesOf(w.crequestfilename)),
              QStringLiteral("KindNr;Name\n1;Maier & Sohn\n2;Öztürk"));

    // A refused login is the service's answer, no file.
    profile("ws", peerFile(QStringLiteral("client.p12")), QStringLiteral("falsch"));
    // The profile has just been stored with another password, so a new connector has to load it.
    xWSConnector refused;
    refused.Init();
    refused.cdestpath = tmp();
    EXPECT_FALSE(refused.getfile());
    EXPECT_EQ(refused.cnachricht, QStringLiteral("Anmeldung abgelehnt"));
    EXPECT_EQ(refused.cerror, QStringLiteral("Anmeldung abgelehnt\nTräger oder Passwort falsch"));
}

TEST_F(WebService, NothingIsSentToAnUnknownServerOrWithoutAValidClientCertificate)
{
    writeCsv("KindNr;Name\r\n1;Maier\r\n");
    // The expiry message has a date between this fragment and " abgelaufen.", so the two parts are
    // looked for separately and the date is left open.
    const QString expired = QStringLiteral("ist am ");
    // Where cerror is empty, contains() holds for whatever text the connector gives. Those rows
    // check that the send fails and that nothing reaches the peer.
    struct Case
    {
        const char *port;
        QString cert;
        int daysLater;
        QString cerror;
    } cases[] = {
        {"untrusted", peerFile(QStringLiteral("client.p12")), 0, QStringLiteral("Zertifikat des Servers")},
        {"ws", QString(), 0, QString()},
        {"ws", peerFile(QStringLiteral("stranger.p12")), 0, QString()},
        {"ws", peerFile(QStringLiteral("client.p12")), 40, QStringLiteral(" abgelaufen.")},
    };
    for (const Case &c : cases) {
        const QStringList before = peerReceived(QStringLiteral("import"));
        // Counts the requests of these two peers alone, since other test programs may be using the
        // other peers at the same moment.
        const int requests = int(peerRequests({QStringLiteral("ws"), QStringLiteral("untrusted")}).size());
        profile(c.port, c.cert);
        // The certificate stays the same and the program's date moves: 40 days from the real today
        // lies past the end of client.p12. The other cases run on a fixed day.
        ctx.setToday(c.daysLater > 0 ? QDate::currentDate().addDays(c.daysLater) : QDate(2025, 12, 24));
        xWSConnector w;
        w.Init();
        EXPECT_FALSE(w.sendfile(csv)) << c.port << " " << c.cert.toStdString();
        EXPECT_TRUE(w.cerror.contains(c.cerror)) << w.cerror.toStdString();
        EXPECT_EQ(peerReceived(QStringLiteral("import")), before);
        // Stricter than the check on the import files: not even a request that the peer turned
        // down may have been logged.
        EXPECT_EQ(peerRequests({QStringLiteral("ws"), QStringLiteral("untrusted")}).size(), requests)
            << peerRequests({QStringLiteral("ws"), QStringLiteral("untrusted")}).join(u'\n').toStdString();
        if (c.daysLater > 0) {
            // Expiry has an error number of its own, and the message is in cmsg as well as in
            // cerror.
            EXPECT_EQ(w.nerrornr, 9);
            EXPECT_TRUE(w.cmsg.contains(expired));
        }
    }
}

TEST_F(WebService, OfflineNothingIsSent)
{
    writeCsv("KindNr;Name\r\n1;Maier\r\n");
    const QStringList before = peerReceived(QStringLiteral("import"));
    // OfflineContext takes over client, clock and installation key from ctx. It must outlive
    // scoped, hence the order of these two lines.
    OfflineContext offline(ctx, &sysini, &groupini, tmp());
    ScopedAppContext scoped(&offline);
    xWSConnector w;
    w.Init();
    EXPECT_FALSE(w.sendfile(csv));
    // Offline the code is 444, where a completed exchange leaves the HTTP state of the peer, such
    // as 200.
    EXPECT_EQ(w.nstatuscode, 444);
    EXPECT_EQ(w.cnachricht, QStringLiteral("Offline-Modus: Datei wurde nicht übertragen!"));
    EXPECT_EQ(peerReceived(QStringLiteral("import")), before);
}

TEST_F(WebService, TheTrafficLogNeverHoldsAPassword)
{
    writeCsv("KindNr;Name\r\n1;Maier\r\n");
    xWSConnector w;
    w.Init();
    // Switched on after Init(), for this connector alone.
    w.llog = true;
    ASSERT_TRUE(w.sendfile(csv)) << w.cerror.toStdString();
    const QByteArray log = bytesOf(tmp() + QStringLiteral("httpSessionLog.txt"));
    // This and the look for "import.xml" prove that the exchange was logged; in an empty log the
    // absence of passwords would mean nothing.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.contains("import.xml"));
    // "Geheim" stops before the ampersand, so the password would be found in escaped form too. The
    // certificate's password is looked for both plain and percent-encoded.
    for (const char *secret : {"Geheim", "Zert 42", "Zert%2042"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    // The log may not grow beyond 1 MiB, that is 1,048,576 bytes.
    EXPECT_LE(log.size(), 1024 * 1024);
}

TEST_F(WebService, TheConnectionCheckNamesWhatStandsInTheWay)
{
    xWSConnector ok;
    ok.Init();
    EXPECT_TRUE(validateconnection(ok, QStringLiteral("DivaPlaner")));
    profile("ws", QStringLiteral("/nirgends/zert.p12"));
    // The message has to be announced before the check runs. The first check above announces none,
    // as a usable connection is expected to pass silently.
    prompter.expectMessage(
        QStringLiteral("Fehler bei der Initialisierung der Schnittstelle zu DivaPlaner:\n\n"
                       "Die Zertifikatsdatei '/nirgends/zert.p12' ist nicht vorhanden!"));
    xWSConnector missing;
    missing.Init();
    EXPECT_FALSE(validateconnection(missing, QStringLiteral("DivaPlaner")));
}

} // namespace
} // namespace kita::test
