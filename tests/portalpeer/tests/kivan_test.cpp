// The KIVAN connector against the local KIVAN peer: the base address from server, port
// and folder; every request with the API key in its header (the client's own key when the
// profile defers to it); lists stored with each record tag on a line of its own; the
// answers of a send, a change without news (422), error texts in JSON and XML; the
// confirmation's action word falling back after each use; the parameter check; offline
// nothing leaves the program; no send or error log unless the data log is on.

#include "data/mandef.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/kivanconnector.h"
#include "support/initestaccess.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Calls the connector directly and checks two sides of each exchange: the fields it leaves behind,
// such as status, error text and portal id, and the request as the local peer recorded it. SetUp
// stores a working profile, and a test that needs other parameters writes over it with profile()
// before it builds a connector, because the constructor already reads them. getfile, sendstatus
// and sendconfirm are called on their own, while sendstr, confirm and getstatusstr are called
// between openconnection and closeconnection. Answers and logs go to the test's temporary folder,
// so a listing of it shows what was or was not written.
class Kivan : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("kivan"), 0) << "the portal peers are not running";
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        // Names the profile that profile() stores; the two names have to stay the same.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalverf = 'KIVAN-NORD'")));
        logs = tmp();
        // The function reads the members when it is called, not when it is installed, so a test
        // can still switch datalog on after SetUp.
        setActivePortalSource([this] {
            ActivePortalInfo i;
            i.verfahren = QStringLiteral("Kivan");
            i.instanz = QStringLiteral("NORD");
            i.clogpath = logs;
            i.ldatalog = datalog;
            return i;
        });
        profile(QStringLiteral("kv-key-1"));
    }
    // A port of -1 stands for the peer's own port. 0 is stored as 0 and means an address without a
    // port, so it cannot serve as the default.
    void profile(const QString &key, const QString &user = QStringLiteral("kita"),
                 const QString &server = QStringLiteral("https://127.0.0.1"), int port = -1,
                 const QString &folder = QStringLiteral("/conn/"))
    {
        ConnectionProfile p(QStringLiteral("KIVAN-NORD"));
        p.truncate(15);
        p.setSecret(1, server);
        p.setNumber(2, port < 0 ? peerPort("kivan") : port);
        p.setField(3, folder);
        p.setSecret(4, user);
        p.setSecret(5, key);
        // A failed ASSERT here leaves just this helper: the failure is recorded, but a calling
        // test goes on.
        ASSERT_TRUE(p.store());
    }
    // What the peer received for this test program, oldest first.
    static QStringList received()
    {
        // One string per request: the request line, the headers and then the body. Tests take
        // last() as the request they have just caused.
        QStringList out;
        for (const QString &f : peerReceived(QStringLiteral("kivan-conn")))
            out << QString::fromUtf8(bytesOf(f));
        return out;
    }
    static QString lineOf(const QString &request) { return request.section(u'\n', 0, 0); }
    QString logs;
    bool datalog = false;
};

TEST_F(Kivan, TheBaseAddressJoinsServerPortAndFolder)
{
    // Port 0 leaves the port out of the address, and 8443 is put in as ":8443". The address is
    // built by the constructor, so the host need not exist.
    profile(QStringLiteral("k"), QStringLiteral("u"), QStringLiteral("https://kivan.example"), 0,
            QStringLiteral("/api/"));
    EXPECT_EQ(xwsconnectorkivan().cdomain, QStringLiteral("https://kivan.example/api/"));
    profile(QStringLiteral("k"), QStringLiteral("u"), QStringLiteral("https://kivan.example"), 8443,
            QStringLiteral("/api/"));
    EXPECT_EQ(xwsconnectorkivan().cdomain, QStringLiteral("https://kivan.example:8443/api/"));
}

TEST_F(Kivan, TheParameterCheckNamesWhatIsMissing)
{
    // Server and key are empty while user, port and folder are filled, so exactly these two gaps
    // may be named.
    profile(QString(), QStringLiteral("u"), QString(), 443, QStringLiteral("/api/"));
    // The check goes on after the first gap: both are listed in a single message, each on its own
    // line.
    prompter.expectMessage(QStringLiteral("Die Verbindung zum Kivan-Server kann nicht aufgebaut werden:\n"
                                          "Es ist kein Server für den Datenaustausch mit Kivan angegeben.\n"
                                          "Es ist kein API-Schlüssel hinterlegt."));
    const int before = int(received().size());
    xwsconnectorkivan c;
    EXPECT_FALSE(c.sendconfirm(QStringLiteral("KV-V-1")));
    // An unchanged count shows that the call stopped at the check and did not try to send.
    EXPECT_EQ(received().size(), before);
}

TEST_F(Kivan, ListsArriveWithTheKeyInTheHeaderAndRecordTagsOnLinesOfTheirOwn)
{
    xwsconnectorkivan c;
    // The folder for the answer file has to be set before getfile.
    c.cdestpath = tmp();
    ASSERT_TRUE(c.getfile(QStringLiteral("Bedarfsmeldung"))) << c.cerror.toStdString();
    // The time stamp is compared to the second, so this relies on the context's clock standing
    // still between the call and the check.
    EXPECT_EQ(QFileInfo(c.crequestfilename).fileName(),
              QStringLiteral("KIVAN-BM-P-4711-") + ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                  QStringLiteral(".xml"));
    // Lines are parted by a carriage return alone; a line feed left in the text would make the
    // comparisons below fail.
    const QStringList lines = QString::fromUtf8(bytesOf(c.crequestfilename)).split(u'\r');
    // Guards the indexed reads below. The end tag is looked up with last(), so the number of
    // records the peer sends may grow.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.at(0), QStringLiteral("<?xml version=\"1.0\"?>"));
    EXPECT_EQ(lines.at(1), QStringLiteral("<ArrayOfBedarfsmeldungModel>"));
    EXPECT_EQ(lines.at(2), QStringLiteral("<BedarfsmeldungModel>"));
    // Just the record's own tags get separate lines; the fields inside a record stay together on
    // one.
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("<Vorgangsnummer>KV-M-5101</Vorgangsnummer>")));
    EXPECT_EQ(lines.at(4), QStringLiteral("</BedarfsmeldungModel>"));
    EXPECT_EQ(lines.at(5), QStringLiteral("<BedarfsmeldungModel>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</ArrayOfBedarfsmeldungModel>"));
    const QString req = received().last();
    EXPECT_TRUE(req.startsWith(QStringLiteral("GET /conn/Bedarfsmeldung/Aktive\nAccept: application/xml\n")));
    EXPECT_TRUE(req.contains(QStringLiteral("X-Kivan-ApiKey: kv-key-1\n")));

    // The list of contracts starts from the installation's day.
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("KivanVertraegeAb"),
                       Value(QStringLiteral("2025-08-01"))));
    xwsconnectorkivan v;
    v.cdestpath = tmp();
    ASSERT_TRUE(v.getfile(QStringLiteral("Betreuungsvertrag")));
    EXPECT_EQ(lineOf(received().last()), QStringLiteral("GET /conn/Betreuungsvertrag/neu/2025-08-01"));
    // Nothing was logged: send and error logs are off by default.
    EXPECT_TRUE(QDir(tmp()).entryList({QStringLiteral("Send-*"), QStringLiteral("Error-*")}).isEmpty());
}

// Keys, passwords and children's data never go over plain HTTP: a stored "http://" server
// is refused at the call and the plain peer sees nothing; an answer above the size limit
// ends the call, drops what came and says why.
TEST_F(Kivan, OnlyHttpsIsCalledAndAnAnswerIsBoundedInSize)
{
    const qsizetype plainBefore = peerRequests({QStringLiteral("plain")}).size();
    // Writes over the profile of SetUp, with a port where a plain HTTP peer really listens: a call
    // that went out would be seen there.
    profile(QStringLiteral("kv-key-1"), QStringLiteral("kita"), QStringLiteral("http://127.0.0.1"),
            peerPort("plain"));
    xwsconnectorkivan plain;
    plain.cdestpath = tmp();
    EXPECT_FALSE(plain.getfile(QStringLiteral("Bedarfsmeldung")));
    // The text is checked in two parts because the port between them differs from run to run.
    EXPECT_TRUE(plain.creason.startsWith(QStringLiteral("Die Adresse 'http://127.0.0.1:")))
        << plain.creason.toStdString();
    EXPECT_TRUE(plain.creason.contains(QStringLiteral("ist keine HTTPS-Adresse")));
    EXPECT_EQ(peerRequests({QStringLiteral("plain")}).size(), plainBefore);

    // The limit is read from the settings in megabytes and comes back in the message below as "3
    // MB".
    ASSERT_TRUE(
        iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("MaxAntwortMB"), Value(QStringLiteral("3"))));
    // The folder becomes the start of the request path, and that is how the peer is told to give
    // its oversized answer.
    profile(QStringLiteral("kv-key-1"), QStringLiteral("kita"), QStringLiteral("https://127.0.0.1"), -1,
            QStringLiteral("/failhuge/"));
    xwsconnectorkivan huge;
    huge.cdestpath = tmp();
    EXPECT_FALSE(huge.getfile(QStringLiteral("Betreuungsvertrag")));
    EXPECT_EQ(huge.creason,
              QStringLiteral("Die Antwort des Servers ist größer als 3 MB und wurde verworfen."));
    // Both failed calls had this folder as their target, so neither a partial nor an empty file
    // may be left.
    EXPECT_TRUE(QDir(tmp()).entryList({QStringLiteral("KIVAN-*")}).isEmpty());
}

TEST_F(Kivan, ARecordTagWithAttributesIsSplitAllTheSame)
{
    // The attribute sits on the enclosing tag, whose name also ends in the record's name. It must
    // stay whole: breaks belong around the record tags alone, so two records give 1 + 3 + 3 + 1 =
    // 8 lines.
    const QString text =
        QStringLiteral("<?xml version=\"1.0\"?><ArrayOfBetreuungsvertragModel xmlns:xsd=\"x\">"
                       "<BetreuungsvertragModel><A>1</A></BetreuungsvertragModel>"
                       "<BetreuungsvertragModel><A>2</A></BetreuungsvertragModel>"
                       "</ArrayOfBetreuungsvertragModel>");
    EXPECT_EQ(
        xwsconnectorkivan::reline(text, QStringLiteral("Betreuungsvertrag")).split(u'\r'),
        QStringList({QStringLiteral("<?xml version=\"1.0\"?><ArrayOfBetreuungsvertragModel xmlns:xsd=\"x\">"),
                     "<BetreuungsvertragModel>", "<A>1</A>", "</BetreuungsvertragModel>",
                     "<BetreuungsvertragModel>", "<A>2</A>", "</BetreuungsvertragModel>",
                     "</ArrayOfBetreuungsvertragModel>"}));
}

TEST_F(Kivan, TheClientsOwnKeyGoesWhenTheProfileDefersToIt)
{
    // The values are encrypted for this context, which repeats the entry's name and the number
    // given to setManDef; another context would not fit the entry.
    const QString ctx1 = QStringLiteral("PORTAL-PAR:1");
    // The entry is a list parted by "|", and position counts: the key is the second part, and the
    // empty ones keep their places.
    ASSERT_TRUE(setManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"),
                          QStringList{cryptbound(QStringLiteral("nord"), ctx1),
                                      cryptbound(QStringLiteral("kv-key-2"), ctx1), QString(), QString()}
                              .join(u'|'),
                          true, 1));
    // The user "*" makes the connector turn to the client's entry. The profile still has a key of
    // its own, so finding kv-key-2 shows which one wins.
    profile(QStringLiteral("kv-key-1"), QStringLiteral("*"));
    xwsconnectorkivan c;
    EXPECT_EQ(c.capikey, QStringLiteral("kv-key-2"));
    ASSERT_TRUE(c.sendstatus(QStringLiteral("Bedarfsmeldung/Ablehnen"), QStringLiteral("KV-M-1")));
    const QString req = received().last();
    EXPECT_EQ(lineOf(req), QStringLiteral("POST /conn/Bedarfsmeldung/Ablehnen/KV-M-1"));
    EXPECT_TRUE(req.contains(QStringLiteral("X-Kivan-ApiKey: kv-key-2\n")));
}

TEST_F(Kivan, TheAnswersOfASendAreRead)
{
    // The surname in the body selects the peer's answer; the last case sends the accepted "Neu" to
    // an unknown route to get a 404.
    struct Case
    {
        QString name, route;
        bool ok;
        int status;
        QString error;
    } cases[] = {
        {QStringLiteral("Neu"), QStringLiteral("Betreuungsvertrag"), true, 200, QString()},
        {QStringLiteral("Gleich"), QStringLiteral("Betreuungsvertrag/aenderung"), false, 422,
         QStringLiteral("Es wurden keine Änderungen festgestellt.")},
        {QStringLiteral("Fehler"), QStringLiteral("Betreuungsvertrag"), false, 400,
         QStringLiteral("Nachname ist ungültig")},
        {QStringLiteral("Json"), QStringLiteral("Betreuungsvertrag"), false, 400,
         QStringLiteral("Der Vertrag ist ungültig: Größe überschritten")},
        {QStringLiteral("Neu"), QStringLiteral("Unbekannt"), false, 404,
         QStringLiteral("Vorgang nicht gefunden")},
    };
    // One connector serves all cases, so status and error text must be set anew by each send and
    // nothing may linger from the case before.
    xwsconnectorkivan c;
    ASSERT_TRUE(c.openconnection());
    for (const Case &k : cases) {
        const QString body =
            QStringLiteral("<?xml version=\"1.0\"?>\r<BetreuungsvertragModel>\r  <Kind>\r    "
                           "<Nachname>") +
            k.name +
            QStringLiteral("</Nachname>\r    <Vorname>Zoë</Vorname>\r  </Kind>\r"
                           "</BetreuungsvertragModel>");
        EXPECT_EQ(c.sendstr(body, QString(), k.route), k.ok) << k.name.toStdString();
        EXPECT_EQ(c.nstatuscode, k.status) << k.name.toStdString();
        EXPECT_EQ(c.cerrorstr, k.error) << k.name.toStdString();
        const QString req = received().last();
        EXPECT_TRUE(req.contains(QStringLiteral("Content-Type: application/xml\n")));
        // The body arrives in UTF-8 as built.
        EXPECT_TRUE(req.endsWith(body)) << req.toStdString();
        // Id and status are looked at after a success only; a refused send promises nothing about
        // them.
        if (k.ok) {
            EXPECT_TRUE(c.cportalid.startsWith(QStringLiteral("KV-V-")));
            EXPECT_EQ(c.cportalstatus, QStringLiteral("Entwurf"));
        }
    }
    // A commitment goes to the demand registration's number.
    EXPECT_TRUE(c.sendstr(QStringLiteral("<x/>"), QStringLiteral(" KV-M-77 "),
                          QStringLiteral("Bedarfsmeldung/Vertrag/")));
    // The blanks around the number and the slash ending the route are cleaned up: " KV-M-77 "
    // after "Vertrag/" gives "Vertrag/KV-M-77", with a single slash.
    EXPECT_EQ(lineOf(received().last()), QStringLiteral("POST /conn/Bedarfsmeldung/Vertrag/KV-M-77"));
    // The id is taken from the answer and is not the KV-M number that was sent.
    EXPECT_EQ(c.cportalid, QStringLiteral("KV-V-77"));
    c.closeconnection();
}

TEST_F(Kivan, TheConfirmationsActionFallsBackAfterEachUse)
{
    xwsconnectorkivan c;
    ASSERT_TRUE(c.openconnection());
    // Holds for the next confirm alone. The second call, for the same contract, sets nothing and
    // goes out as "unterschreiben"; otherwise a later signature would be sent as another
    // cancellation.
    c.cconfirmaction = QStringLiteral("kuendigen");
    ASSERT_TRUE(c.confirm(QStringLiteral("KV-V-9")));
    EXPECT_EQ(lineOf(received().last()), QStringLiteral("POST /conn/Betreuungsvertrag/kuendigen/KV-V-9"));
    EXPECT_EQ(c.cportalstatus, QStringLiteral("Gekuendigt"));
    ASSERT_TRUE(c.confirm(QStringLiteral("KV-V-9")));
    EXPECT_EQ(lineOf(received().last()),
              QStringLiteral("POST /conn/Betreuungsvertrag/unterschreiben/KV-V-9"));
    EXPECT_FALSE(c.confirm(QStringLiteral("KV-V-404")));
    EXPECT_EQ(c.nstatuscode, 404);
    EXPECT_TRUE(c.sendstatusstr(QStringLiteral("Bedarfsmeldung/Ablehnen"), QString()));
    // Without a number the route ends at the action, with no slash after it.
    EXPECT_EQ(lineOf(received().last()), QStringLiteral("POST /conn/Bedarfsmeldung/Ablehnen"));
    c.closeconnection();
}

TEST_F(Kivan, StoredReadsKeepTheAnswerAndAnErrorStatusIsNoDocument)
{
    xwsconnectorkivan c;
    c.cdestpath = tmp();
    ASSERT_TRUE(c.openconnection());
    ASSERT_TRUE(c.getstatusstr(QStringLiteral("Betreuungsvertrag/Kette"), QStringLiteral("KV-V-1")));
    // The slash of the route becomes a hyphen, since it would otherwise name a subfolder; the
    // number follows the route.
    EXPECT_EQ(QFileInfo(c.crequestfilename).fileName(),
              QStringLiteral("KIVAN-Betreuungsvertrag-Kette-KV-V-1-P-4711-") +
                  ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".xml"));
    // Asks the same route as the read above but names its file without route or number, and with a
    // stamp 60 days back, so the two files do not collide.
    ASSERT_TRUE(c.getvertragsdaten(QStringLiteral("KV-V-1")));
    EXPECT_EQ(QFileInfo(c.crequestfilename).fileName(),
              QStringLiteral("KIVAN-P-4711-") +
                  ctx.now().addDays(-60).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                  QStringLiteral(".xml"));
    EXPECT_EQ(lineOf(received().last()), QStringLiteral("GET /conn/Betreuungsvertrag/Kette/KV-V-1"));
    // Counted after the two good reads: the body of the 404 must not be stored as a third
    // document.
    const int files = int(QDir(tmp()).entryList({QStringLiteral("KIVAN-*")}).size());
    EXPECT_FALSE(c.getstatusstr(QStringLiteral("Unbekannt")));
    EXPECT_EQ(c.nstatuscode, 404);
    EXPECT_EQ(QDir(tmp()).entryList({QStringLiteral("KIVAN-*")}).size(), files);
    c.closeconnection();
}

TEST_F(Kivan, ErrorTextsComeFromJsonOrXml)
{
    // Pairs of answer and expected text. Blanks around JSON do no harm, the first of several
    // strings wins, a string outside ErrorMessages is ignored, and a message that is a number
    // gives an empty text.
    const std::pair<const char *, const char *> cases[] = {
        {" {\"message\":\"Kein Zugriff\",\"x\":1} ", "Kein Zugriff"},
        {"<E><ErrorMessages><string>Erster</string><string>Zweiter</string></ErrorMessages></E>", "Erster"},
        {"<E><ErrorMessages/></E>", ""},
        {"<E><string>außerhalb</string></E>", ""},
        {"{\"message\":7}", ""},
    };
    for (const auto &[body, text] : cases)
        EXPECT_EQ(xwsconnectorkivan::extracterrorstr(QString::fromUtf8(body)), QString::fromUtf8(text))
            << body;
}

TEST_F(Kivan, OfflineNothingLeavesTheProgram)
{
    // Wraps the normal context and is in force while scoped lives. Declared first, it is destroyed
    // last, so the program never points to a context that is gone.
    OfflineContext offline(ctx, &sysini, &groupini, tmp());
    ScopedAppContext scoped(&offline);
    const int before = int(received().size());
    xwsconnectorkivan c;
    // Opening succeeds offline as well, so the stop comes at the individual call.
    ASSERT_TRUE(c.openconnection());
    // Each call shows the address it would have used, in the order of the calls below.
    prompter
        .expectMessage(QStringLiteral("SendStr\nURL: https://127.0.0.1:%1/conn/Betreuungsvertrag")
                           .arg(peerPort("kivan")))
        .expectMessage(
            QStringLiteral("URL: https://127.0.0.1:%1/conn/Betreuungsvertrag/unterschreiben/KV-V-1")
                .arg(peerPort("kivan")));
    // Offline counts as not sent: the result is false, so a caller cannot take the contract for
    // delivered.
    EXPECT_FALSE(c.sendstr(QStringLiteral("<x/>"), QString(), QStringLiteral("Betreuungsvertrag")));
    EXPECT_FALSE(c.confirm(QStringLiteral("KV-V-1")));
    c.closeconnection();
    EXPECT_EQ(received().size(), before);
}

TEST_F(Kivan, TheDataLogKeepsASendLogWithoutTheKey)
{
    // Has to be set before the connector works, as the source installed in SetUp passes it on.
    datalog = true;
    xwsconnectorkivan c;
    ASSERT_TRUE(c.openconnection());
    // The key is put into the body as well, so the last check covers the logged data and not just
    // the header.
    ASSERT_TRUE(c.sendstr(QStringLiteral("<x>kv-key-1</x>"), QString(), QStringLiteral("Betreuungsvertrag")));
    c.closeconnection();
    const QString log = QString::fromUtf8(bytesOf(c.csendlogfile));
    EXPECT_TRUE(log.startsWith(QStringLiteral("Sendeprotokoll")));
    EXPECT_TRUE(log.contains(QStringLiteral("-- RC: 200 --")));
    EXPECT_FALSE(log.contains(QStringLiteral("kv-key-1")));
}

} // namespace
} // namespace kita::test
