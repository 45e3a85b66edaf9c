// DivaPlaner's web service at the local peer (client certificate demanded): the address
// the connector builds, uploads answered with status 0 and 2 and their per-record errors,
// an empty file never sent, the children's data fetched into a file; and the
// synchronisation of a client: a changed child goes out in the next CSV, a run with
// nothing changed makes no upload, a run while the service is down leaves the child
// marked and the next one sends it.

#include "children/childbos.h"
#include "children/hooks.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/divaplanerws.h"
#include "portals/portalhooks.h"
#include "portals/tests/divaplanerfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the DivaPlaner connector and the portal's whole synchronisation against a local web
// service, and in the last two tests against a local SFTP server. The setup stores a connection
// profile and then selects the portal, and the tests compare what the peer received with what the
// database and the written protocol say. Marker files in the peer's folder turn its behaviour to
// down or slow while it keeps running. The link row of a child carries the state: X means waiting
// to be sent, E means sent. Each synchronisation shows a protocol, which has to be announced to
// the prompter beforehand.
class DivaPlanerPeer : public DivaPlanerFixture
{
protected:
    void SetUp() override
    {
        DivaPlanerFixture::SetUp();
        ASSERT_GT(peerPort("dp"), 0) << "the portal peers are not running";
        // With this authority file the connector accepts the certificate of the dp peer. The
        // untrusted peer is still refused with it, which a later test relies on.
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        // A marker left behind by an aborted run would make the peer answer 503 to every test
        // here.
        QFile::remove(peerFile(QStringLiteral("dp.down")));
        // The profile has to be stored before the portal is selected below; tests that change it
        // for a synchronisation select the portal again.
        profile(QStringLiteral("https://127.0.0.1"), peerPort("dp"), QStringLiteral("/"));
        installPortalHooks();
        setportal(QStringLiteral("KITAPLANER-NORD"));
    }
    void TearDown() override
    {
        // Removed here as well as in the tests, since a failed ASSERT leaves a test before its own
        // clean-up.
        QFile::remove(peerFile(QStringLiteral("dp.down")));
        QFile::remove(peerFile(QStringLiteral("dp.slow")));
        setportal(QString());
        DivaPlanerFixture::TearDown();
        // Checked last, so that a prompt raised during the tear-down counts too.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Writes the whole profile anew, so a test can vary server, port, path or carrier and keep the
    // rest. It does not select the portal: a connector built afterwards sees the new values, a
    // portal already selected has to be chosen again.
    static void profile(const QString &server, int port, const QString &path,
                        const QString &traeger = QStringLiteral("Traeger Nord"))
    {
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(1, server);
        p.setNumber(2, port);
        p.setField(3, path);
        p.setSecret(4, traeger);
        // The ampersand has a meaning of its own in XML and in URLs, so a password that was not
        // escaped would not arrive whole.
        p.setSecret(5, QStringLiteral("Geheim & 7"));
        p.setField(6, QStringLiteral("1"));
        p.setField(7, QStringLiteral("2"));
        p.setSecret(8, peerFile(QStringLiteral("client.p12")));
        p.setSecret(9, QStringLiteral("Zert 42!"));
        p.setField(15, QStringLiteral("0"));
        ASSERT_TRUE(p.store());
    }
    // Each call overwrites the same file, so a test can use one upload file at a time. The file is
    // closed when f goes out of scope, so the text is on the disk before the caller sends it.
    QString csvFile(const QByteArray &text)
    {
        const QString name = tmp() + QStringLiteral("upload.csv");
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return name;
    }
    // The peer's list is not emptied by this fixture, so the tests compare with a count taken
    // before their action instead of a fixed number.
    static int uploads() { return int(peerReceived(QStringLiteral("dp-import")).size()); }
    static QStringList requests() { return peerRequests({QStringLiteral("dp")}); }
};

TEST_F(DivaPlanerPeer, TheAddressIsServerPortAndPathEndingInASlash)
{
    struct Case
    {
        int port;
        const char *path, *expected;
    };
    for (const Case &c :
         {Case{0, "/kita", "https://h.example/kita/"}, Case{8444, "/kita/", "https://h.example:8444/kita/"},
          Case{0, "", "https://h.example/"}}) {
        profile(QStringLiteral("https://h.example"), c.port, QString::fromLatin1(c.path));
        // A new connector for each case, because it builds its address from the profile on
        // construction.
        xwsconnectorkitaplaner w;
        EXPECT_EQ(w.cdomain + w.crequestpath,
                  QString::fromLatin1(c.expected) + QStringLiteral("api/schnittstelle/"));
    }
    // No server: the check names it, whatever port and path say.
    profile(QString(), 8444, QStringLiteral("/kita"));
    xwsconnectorkitaplaner w;
    EXPECT_FALSE(w.validatewsparams(true));
    EXPECT_EQ(w.cmsg, QStringLiteral("Es ist kein Server für den Datenaustausch mit DivaPlaner angegeben."));
}

TEST_F(DivaPlanerPeer, UploadsAreAnsweredWithTheirStatusAndRecordErrors)
{
    const int before = uploads();
    {
        xwsconnectorkitaplaner w;
        // The umlaut and the ampersand are there to show that the content passes through the
        // transfer unchanged.
        ASSERT_TRUE(w.sendfile(csvFile("\"A\";\"B\"\r\n\"1\";\"Maier & Söhne\"\r\n\"2\";\"x\"\r\n")))
            << w.cerror.toStdString();
        EXPECT_EQ(w.nstatus, 0);
        // The header line is not counted: three lines make two records.
        EXPECT_EQ(w.ndatensaetzeimportiert, 2);
        EXPECT_EQ(w.cnachricht, QStringLiteral("Import erfolgreich"));
        ASSERT_EQ(uploads(), before + 1);
        // Compared byte by byte, including the CRLF line ends.
        EXPECT_EQ(bytesOf(peerReceived(QStringLiteral("dp-import")).last()),
                  QByteArray("\"A\";\"B\"\r\n\"1\";\"Maier & Söhne\"\r\n\"2\";\"x\"\r\n"));
    }
    {
        xwsconnectorkitaplaner w;
        // This value makes the peer report two faulty records. Status 2 still counts as a transfer
        // that worked, so sendfile returns true and the errors are found in the description.
        ASSERT_TRUE(w.sendfile(csvFile("\"A\"\r\n\"ZWEIFEHLER\"\r\n")));
        EXPECT_EQ(w.nstatus, 2);
        // Names and reasons are escaped for HTML while the tags around them stay, because the text
        // goes into a formatted protocol.
        EXPECT_EQ(w.cfehlerbeschreibung,
                  QStringLiteral("<p><b>Anna Maier</b>, Geburtsdatum fehlt</p>"
                                 "<p><b>Ben &amp; Co</b>, Status &lt;unbekannt&gt;</p>"));
    }
    // An empty file is never sent.
    const int asked = int(requests().size());
    xwsconnectorkitaplaner empty;
    // All requests are counted, not just uploads, so the empty file must be refused before the
    // service is contacted at all.
    EXPECT_FALSE(empty.sendfile(csvFile(QByteArray())));
    EXPECT_EQ(requests().size(), asked);
    // A wrong carrier: the service's own answer fails the upload.
    profile(QStringLiteral("https://127.0.0.1"), peerPort("dp"), QStringLiteral("/"),
            QStringLiteral("Fremd"));
    xwsconnectorkitaplaner wrong;
    // Status 1 fails the call, unlike status 2 above, and the service's own words end up in
    // cerror.
    EXPECT_FALSE(wrong.sendfile(csvFile("\"A\"\r\n")));
    EXPECT_EQ(wrong.nstatus, 1);
    EXPECT_TRUE(wrong.cerror.contains(QStringLiteral("Anmeldung fehlgeschlagen")));
}

TEST_F(DivaPlanerPeer, TheChildrensDataAreFetchedIntoAFile)
{
    xwsconnectorkitaplaner w;
    // The target folder has to be set before the call; the file name is made up by the connector.
    w.cdestpath = tmp();
    ASSERT_TRUE(w.getfile()) << w.cerror.toStdString();
    EXPECT_TRUE(QFileInfo(w.crequestfilename).fileName().startsWith(QStringLiteral("KP-DP-77-20251006-")));
    QFile expected(QStringLiteral(KITA_SOURCE_DIR) +
                   QStringLiteral("/tests/portalpeer/data/divaplaner-DP-77.csv"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The fetched file must equal the peer's data byte for byte, with no change of encoding or
    // line ends.
    EXPECT_EQ(bytesOf(w.crequestfilename), expected.readAll());
    // Down: the status code is named and no file is written.
    QFile down(peerFile(QStringLiteral("dp.down")));
    // The marker works by its existence alone, so it is opened and closed without content.
    ASSERT_TRUE(down.open(QIODevice::WriteOnly));
    down.close();
    xwsconnectorkitaplaner off;
    // This folder does not exist yet. A failed fetch must not even create it, which the last check
    // proves.
    off.cdestpath = tmp() + QStringLiteral("down/");
    EXPECT_FALSE(off.getfile());
    EXPECT_EQ(off.cnachricht, QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: 503)"));
    EXPECT_FALSE(QDir(off.cdestpath).exists());
}

TEST_F(DivaPlanerPeer, ASyncSendsTheChangedChildOnceAndRetriesAfterTheServiceWasDown)
{
    boportalbase &portal = activePortal();
    ASSERT_EQ(portal.verfahren, QStringLiteral("DivaPlaner"));
    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET substatus = 'V' WHERE kindnr = ?"), {Value(kind)}));
    addGuardian(kind,
                {{QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                 {QStringLiteral("name"), Value(QStringLiteral("Amsel"))}},
                QStringLiteral("Mutter"));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4, true);
    // The child starts as already sent, so the change made below is what marks it.
    addLink(kind, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)), QStringLiteral("VER"));
    // Saves a new first name and then reports the change to the portal with the record before and
    // after. The copy has to be taken before the field is set, otherwise both records would be
    // equal and no change could be seen.
    auto save = [&](const QString &vorname) {
        bokind k;
        ASSERT_TRUE(k.read(Value(kind)));
        const Record before = k.ds;
        k.ds.set(QStringLiteral("vorname"), Value(vorname));
        ASSERT_TRUE(k.write());
        portalRegister(QStringLiteral("kind"), kind, k.ds, before);
    };
    // A protocol is expected once per run, so it is announced here and not once for the test.
    auto sync = [&] {
        prompter.expectProtocol();
        portal.sync();
    };
    save(QStringLiteral("Ida Marie"));
    // The registered change turns the link from E to X; the run below turns it back.
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    int before = uploads();
    sync();
    ASSERT_EQ(uploads(), before + 1);
    // Splitting at the line feed leaves the carriage return on the row, which is why it is trimmed
    // before the cells are split. None of the values contains a semicolon, so the plain split
    // gives the true columns.
    const QList<QByteArray> lines = bytesOf(peerReceived(QStringLiteral("dp-import")).last()).split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one row, the end
    const QList<QByteArray> cells = lines.at(1).trimmed().split(';');
    ASSERT_EQ(cells.size(), 40);
    EXPECT_EQ(cells.at(0), "\"Ida Marie\"");
    EXPECT_EQ(cells.at(1), "\"Amsel\"");
    EXPECT_EQ(cells.at(2), "\"04.02.2021\"");
    EXPECT_EQ(cells.at(4), "\"KP-7\"");
    EXPECT_EQ(cells.at(5), "\"Eva\"");
    EXPECT_EQ(cells.at(18), "\"n\"");
    EXPECT_EQ(cells.at(31), "\"DP-77\"");
    EXPECT_EQ(cells.at(33), "\"VERTRAGSÄNDERUNG\""); // the last import said VER
    EXPECT_EQ(cells.at(35), "\"01.09.2025\"");
    // The booking's category 4 goes out as hours with a decimal comma. The import test shows the
    // same pair the other way round, category 4 with hours 05.
    EXPECT_EQ(cells.at(37), "\"5,00\"");
    EXPECT_EQ(cells.at(38), "\"j\"");
    EXPECT_EQ(cells.at(39), "\"06.10.2025\"");
    EXPECT_EQ(typOf(kind), QStringLiteral("E"));

    // Nothing changed: no upload, no row changed.
    const QString snapshot = rows(QStringLiteral("SELECT * FROM portal")).join(u'\n') +
                             rows(QStringLiteral("SELECT * FROM kind")).join(u'\n');
    // Remembers how many requests there were, so that only those of the next run are looked at.
    // The run may still ask for the children's data; it must not send an import.
    const int asked = int(requests().size());
    before = uploads();
    sync();
    EXPECT_EQ(uploads(), before);
    for (const QString &r : requests().mid(asked))
        EXPECT_FALSE(r.contains(QStringLiteral("import.xml"))) << r.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM portal")).join(u'\n') +
                  rows(QStringLiteral("SELECT * FROM kind")).join(u'\n'),
              snapshot);

    // The service down: the run says it failed and the child stays marked.
    save(QStringLiteral("Idalie"));
    QFile down(peerFile(QStringLiteral("dp.down")));
    ASSERT_TRUE(down.open(QIODevice::WriteOnly));
    down.close();
    sync();
    // The mark is cleared by a successful transfer only. If it were lost here, the change would
    // never reach the portal.
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    const QStringList logs =
        QDir(exchange() + QStringLiteral("/12345/log")).entryList({QStringLiteral("*.htm")});
    ASSERT_FALSE(logs.isEmpty());
    // entryList sorts by name unless told otherwise, so last() is the file with the highest name.
    // It is this run's protocol as long as the names grow with time.
    const QString protocol =
        QString::fromUtf8(bytesOf(exchange() + QStringLiteral("/12345/log/") + logs.last()));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Datenübertragung zum DivaPlaner fehlgeschlagen.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("StatusCode: 503")));
    // The fetch of the children failed as well: told with its reason, not as no data.
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("<p class=\"red\"><b>Die Daten konnten nicht vom DivaPlaner abgerufen werden:</b> ")))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")))
        << protocol.toStdString();
    // Back again: the next run sends it.
    QFile::remove(peerFile(QStringLiteral("dp.down")));
    // The base count is taken again, because the failed run lies in between.
    before = uploads();
    sync();
    ASSERT_EQ(uploads(), before + 1);
    // The line feed in front ties the match to the start of a row: first name, then surname.
    EXPECT_TRUE(
        bytesOf(peerReceived(QStringLiteral("dp-import")).last()).contains("\n\"Idalie\";\"Amsel\";"));
    EXPECT_EQ(typOf(kind), QStringLiteral("E"));
}

// A server behind a certificate nobody trusts: nothing reaches it, the protocol says that the
// transfer failed and the data could not be fetched, with the reason, and the child stays
// marked for the next run.
TEST_F(DivaPlanerPeer, AServerWhoseCertificateIsNotTrustedIsToldWithItsReason)
{
    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
    // The link is created as X right away, so the child is waiting without a registered change.
    addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
    profile(QStringLiteral("https://127.0.0.1"), peerPort("untrusted"), QStringLiteral("/"));
    // Selecting no portal and then the same one again makes the portal take up the changed
    // profile.
    setportal(QString());
    setportal(QStringLiteral("KITAPLANER-NORD"));
    const int asked = int(peerRequests({QStringLiteral("untrusted")}).size());
    prompter.expectProtocol();
    activePortal().sync();
    // The connection breaks off in the TLS handshake, before any HTTP request is sent, so the
    // peer's count must not move.
    EXPECT_EQ(peerRequests({QStringLiteral("untrusted")}).size(), asked);
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    const QStringList logs =
        QDir(exchange() + QStringLiteral("/12345/log")).entryList({QStringLiteral("*.htm")});
    ASSERT_FALSE(logs.isEmpty());
    const QString protocol =
        QString::fromUtf8(bytesOf(exchange() + QStringLiteral("/12345/log/") + logs.last()));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Datenübertragung zum DivaPlaner fehlgeschlagen.")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("<p class=\"red\"><b>Die Daten konnten nicht vom DivaPlaner abgerufen werden:</b> ")))
        << protocol.toStdString();
    // The protocol has to name the server's certificate as the cause, not just a failed transfer.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Zertifikat des Servers"))) << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")))
        << protocol.toStdString();
}

// A service that answers later than the time-out of the system's setting: the run ends each
// call after that time, says that the transfer failed and the data could not be fetched, with
// the time-out as reason, and the child stays marked for the next run.
TEST_F(DivaPlanerPeer, AServiceThatAnswersTooLateIsToldWithTheTimeOut)
{
    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
    addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
    // The value is in seconds, as the text expected in the protocol shows. One second keeps the
    // test short.
    ASSERT_TRUE(
        iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("WebserviceTimeout"), Value(qint64(1))));
    // The portal is selected again so that it works with the new time-out.
    setportal(QString());
    setportal(QStringLiteral("KITAPLANER-NORD"));
    // While this file exists the peer holds back its answers longer than the second allowed.
    QFile slow(peerFile(QStringLiteral("dp.slow")));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    slow.close();
    prompter.expectProtocol();
    activePortal().sync();
    QFile::remove(peerFile(QStringLiteral("dp.slow")));
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    const QStringList logs =
        QDir(exchange() + QStringLiteral("/12345/log")).entryList({QStringLiteral("*.htm")});
    ASSERT_FALSE(logs.isEmpty());
    const QString protocol =
        QString::fromUtf8(bytesOf(exchange() + QStringLiteral("/12345/log/") + logs.last()));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Datenübertragung zum DivaPlaner fehlgeschlagen.")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("<p class=\"red\"><b>Die Daten konnten nicht vom DivaPlaner abgerufen werden:</b> ")))
        << protocol.toStdString();
    // The number in the message is the value set above, so this also proves that the setting was
    // used and not a default.
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Der Server hat nicht innerhalb von 1 Sekunden geantwortet.")))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")))
        << protocol.toStdString();
}

TEST_F(DivaPlanerPeer, OfflineNothingIsSentAndTheChildStaysMarked)
{
    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
    addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
    const int asked = int(requests().size());
    {
        // The offline context is in force for this block only. The checks after it run in the
        // normal context again.
        OfflineContext offline(ctx, &sysini, &groupini, tmp());
        ScopedAppContext scoped(&offline);
        // The export has to report failure. Returning true would let the caller take the child as
        // sent.
        EXPECT_FALSE(activePortal().export_());
    }
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    EXPECT_EQ(requests().size(), asked);
    // No message may claim that data were provided.
    for (const QString &t : prompter.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("bereitgestellt"))) << t.toStdString();
    // No export may be noted in the message table either.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'E'")), QStringLiteral("0"));
}

TEST_F(DivaPlanerPeer, ASyncImportsTheChildrenWithGuardiansAndContractsIntoAFreshClient)
{
    boportalbase &portal = activePortal();
    prompter.expectProtocol();
    portal.sync();
    // Five children; the anonymised row and the ended contract leave no trace.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, vorname, gebdatum, status, substatus, aufndat, austrdat FROM kind "
                            "ORDER BY name")),
        QStringList({QStringLiteral("Bauer|Sophie|2023-04-30|-|||"),
                     QStringLiteral("Huber|Lena|2021-03-12|-|V|2025-09-01|"),
                     QStringLiteral("Schmid; Maier|Mia|2023-11-20|-|||"),
                     QStringLiteral("Wagner|Paul|2022-01-01|-|B|2025-10-01|"),
                     QStringLiteral("Öztürk|Emir|2022-07-05|-|Z|2026-01-01|2028-07-31")}))
        << rows(QStringLiteral("SELECT anmdat FROM kind")).join(u' ').toStdString();
    // The links carry typ I, which marks them as coming from the import, and the portal's number
    // stands in both id columns. Later runs need it to find the same child again.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT k.name, p.typ, p.portalid, p.extid, p.importstat FROM portal p JOIN kind k "
                  "ON k.kindnr = p.kindnr ORDER BY p.extid")),
              QStringList({QStringLiteral("Huber|I|KP-101|KP-101|VER"),
                           QStringLiteral("Öztürk|I|KP-102|KP-102|ZUS"),
                           QStringLiteral("Schmid; Maier|I|KP-103|KP-103|WAL"),
                           QStringLiteral("Wagner|I|KP-104|KP-104|ZDE"),
                           QStringLiteral("Bauer|I|KP-105|KP-105|VRM")}));
    // Guardians: the relation from the salutation, sole custody as its own mark.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT a.vorname, a.name, a.strasse, e.bezzukind, e.alleinsorg, e.alleinerz FROM "
                  "erzber e JOIN adressen a ON a.adrnr = e.adrnr JOIN kind k ON k.kindnr = e.kindnr "
                  "WHERE k.name = 'Huber' ORDER BY e.idnr")),
              QStringList({QStringLiteral("Sabine|Huber|Lindenweg 3|Mutter|1|0"),
                           QStringLiteral("Tom|Huber||Vater|0|0")}));
    // Seven guardians for all five children; a higher number would mean that somebody was created
    // twice.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM erzber")), QStringLiteral("7"));
    // Bookings: the contract from status 3 on, the wish below it; hours as category.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT k.name, b.belvon, coalesce(b.belbis, ''), b.buzeitkat, b.zeitkat, "
                  "b.mittagvpfl FROM belegung b JOIN kind k ON k.kindnr = b.kindnr ORDER BY k.name")),
              QStringList({QStringLiteral("Bauer|2026-03-01|2027-08-31|3|04|0"),
                           QStringLiteral("Huber|2025-09-01||6|07|1"),
                           QStringLiteral("Schmid; Maier|2026-09-01||5|06|0"),
                           QStringLiteral("Wagner|2025-10-01||7|08|1"),
                           QStringLiteral("Öztürk|2026-01-01|2028-07-31|4|05|0")}));
    // The file went into the import folder.
    EXPECT_EQ(QDir(exchange() + QStringLiteral("/12345/import"))
                  .entryList({QStringLiteral("KP-DP-77-*.txt")})
                  .size(),
              1);

    // Again with nothing changed: no upload, no row changed.
    const auto snapshot = [&] {
        // Whole rows of six tables are taken, so a changed field, a second address or a booking
        // written again would show up.
        QStringList all;
        for (const char *t : {"kind", "portal", "portalm", "erzber", "adressen", "belegung"})
            all << rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t));
        return all;
    };
    const QStringList before = snapshot();
    const int asked = int(requests().size());
    prompter.expectProtocol();
    portal.sync();
    // Fetching the data again is allowed, since the run cannot know beforehand that nothing has
    // changed; sending is not.
    for (const QString &r : requests().mid(asked))
        EXPECT_FALSE(r.contains(QStringLiteral("import.xml"))) << r.toStdString();
    EXPECT_EQ(snapshot(), before);
}

// The older settings of a client without profile, SFTP to the sshd of the upload fixture:
// the export lands in the server folder, the server's export file is read and only then
// moved into "archiv".
TEST_F(DivaPlanerPeer, OverSftpTheFileIsUploadedAndTheServersFileArchivedAfterItWasRead)
{
    const QString fixture = QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/");
    const auto text = [&](const char *name) {
        return QString::fromUtf8(bytesOf(fixture + QString::fromLatin1(name))).trimmed();
    };
    ASSERT_GT(text("sftp.port").toInt(), 0) << "the upload fixture is not running";
    // A folder with a random name keeps runs on the same SFTP server apart.
    const QString server =
        fixture + QStringLiteral("sftproot/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(server + QStringLiteral("/archiv")));
    // Without this file the server's host key would be unknown to the client and the connection
    // could not be checked against it.
    ASSERT_TRUE(
        QFile::copy(fixture + QStringLiteral("known_hosts"), dir.path() + QStringLiteral("/known_hosts")));
    // The server's file carries the client's number 12345 in brackets in its name. The content is
    // the same data the web service gives out.
    QFile::copy(QStringLiteral(KITA_SOURCE_DIR) +
                    QStringLiteral("/tests/portalpeer/data/divaplaner-DP-77.csv"),
                server + QStringLiteral("/2025-10-06-[12345]-Kitaplaner-Export.csv"));
    SftpParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = text("sftp.port").toInt();
    p.folder = server;
    p.user = text("user");
    // This private key is protected by a password, so the test also covers unlocking it.
    p.keyFile = fixture + QStringLiteral("client_key_pw");
    p.keyPassword = QStringLiteral("Sonne 7");
    ASSERT_TRUE(storeSftpParams(QStringLiteral("Portal"), false, p));
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("PAR7"), Value(QStringLiteral("1"))));
    // The name without the suffix belongs to no stored profile, so the portal works with the SFTP
    // settings saved above.
    setportal(QStringLiteral("KITAPLANER"));
    // The connector's name is a member of the derived class, hence the cast. It holds because the
    // portal just selected is the DivaPlaner one.
    auto &portal = static_cast<boPortalDivaPlaner &>(activePortal());
    ASSERT_EQ(portal.cconnector, QStringLiteral("SFTP"));

    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
    addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
    prompter.expectProtocol();
    portal.sync();
    // The name of the upload is made by the export, so it is found by its ending. Exactly one file
    // proves that the child was sent once.
    const QStringList sent = QDir(server).entryList({QStringLiteral("*-Kitaplaner-Import.csv")});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(bytesOf(server + u'/' + sent.first()).contains("\n\"Ida\";\"Amsel\";"));
    EXPECT_EQ(typOf(kind), QStringLiteral("E"));
    // The child added above plus the five from the server's file, so the file was read before it
    // was moved.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("6"));
    // Gone from the folder and present in the archive: the file was moved, not copied, and the
    // next run will not import it again.
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("/2025-10-06-[12345]-Kitaplaner-Export.csv")));
    EXPECT_TRUE(
        QFileInfo::exists(server + QStringLiteral("/archiv/2025-10-06-[12345]-Kitaplaner-Export.csv")));
    // Done at the end, so a run that stops at an ASSERT leaves its folder there to be looked at.
    QDir(server).removeRecursively();
}

// A server folder that cannot be read is no empty folder: the protocol names the reason.
TEST_F(DivaPlanerPeer, OverSftpAFolderThatCannotBeReadIsToldWithItsReason)
{
    const QString fixture = QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/upload-fixture/");
    const auto text = [&](const char *name) {
        return QString::fromUtf8(bytesOf(fixture + QString::fromLatin1(name))).trimmed();
    };
    ASSERT_GT(text("sftp.port").toInt(), 0) << "the upload fixture is not running";
    // The host key and the login have to be in order here, so that the folder is the one thing
    // that fails.
    ASSERT_TRUE(
        QFile::copy(fixture + QStringLiteral("known_hosts"), dir.path() + QStringLiteral("/known_hosts")));
    SftpParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = text("sftp.port").toInt();
    // The random folder is not created, in contrast to the test above, so listing it must give an
    // error.
    p.folder = fixture + QStringLiteral("sftproot/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.user = text("user");
    p.keyFile = fixture + QStringLiteral("client_key_pw");
    p.keyPassword = QStringLiteral("Sonne 7");
    ASSERT_TRUE(storeSftpParams(QStringLiteral("Portal"), false, p));
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("PAR7"), Value(QStringLiteral("1"))));
    setportal(QStringLiteral("KITAPLANER"));
    auto &portal = static_cast<boPortalDivaPlaner &>(activePortal());
    ASSERT_EQ(portal.cconnector, QStringLiteral("SFTP"));
    prompter.expectProtocol();
    portal.sync();
    const QStringList logs =
        QDir(exchange() + QStringLiteral("/12345/log")).entryList({QStringLiteral("*.htm")});
    ASSERT_FALSE(logs.isEmpty());
    const QString protocol =
        QString::fromUtf8(bytesOf(exchange() + QStringLiteral("/12345/log/") + logs.last()));
    // The reason follows the bold text; only the fixed part is compared, as the wording of the
    // cause comes from elsewhere.
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "<p class=\"red\"><b>Das Verzeichnis des DivaPlaner-Servers konnte nicht gelesen werden:</b> ")))
        << protocol.toStdString();
    // The text for an empty folder would hide the fault from the user, who would take the run for
    // a success.
    EXPECT_FALSE(protocol.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")))
        << protocol.toStdString();
}

} // namespace
} // namespace kita::test
