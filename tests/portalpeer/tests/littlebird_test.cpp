// The Little Bird connector against the local Little Bird peer: the parameter check (a
// token needs more than 30 characters), the fetch of each interface version with its path
// and query, the answers without contracts and with an error, the multipart upload with
// the fields of each version and "/2.1/" sent as "/2.0/", the ticket of each answer form,
// the ticket state with its span cut out; the token never in a log or a message in clear;
// offline nothing leaves the program and nothing is reported as sent.

#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/littlebirdconnector.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test stores a connection profile, runs a fresh connector against the peer and then compares
// two sides: the connector's own fields (cticket, cerror, cnachricht) and the request texts that
// the peer kept. The profile, the sysman row and the folder tmp() are the shared state, so a test
// changes them before it calls the connector. The peer's records are kept per tenant, and tests
// that must send nothing compare their number before and after. The token has 33 characters and so
// passes the length check; the same text is what the log and message checks search for.
const QString kToken = QStringLiteral("lb-token-0123456789-0123456789-01");

class LittleBird : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("littlebird"), 0) << "the portal peers are not running";
        // The connector's addresses are https, so it needs the authority file of the peer to
        // accept the peer's certificate.
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        // portalverf carries the name under which profile() stores the connection; portalid is the
        // id that the tests find again in request paths, form fields and file names.
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE sys.sysman SET portalverf = 'LITTLEBIRD-NORD', portalid = 'LB-4711'")));
        logs = tmp();
        // The lambda reads logs and datalog when it is called, not when it is set. A test can
        // therefore still switch datalog on in its body, after SetUp has run.
        setActivePortalSource([this] {
            ActivePortalInfo i;
            i.verfahren = QStringLiteral("LittleBird");
            i.instanz = QStringLiteral("NORD");
            i.clogpath = logs;
            i.ldatalog = datalog;
            return i;
        });
        profile(0);
    }
    // Stores the profile anew with server, port, path, token and version. A negative port means
    // the peer's port, while 0 is stored as 0 and gives an address without a port. The ASSERT at
    // the end leaves only this helper, so a failed store is recorded but the calling test goes on.
    void profile(int version, const QString &token = kToken,
                 const QString &tenant = QStringLiteral("lb-conn"),
                 const QString &server = QStringLiteral("127.0.0.1"), int port = -1)
    {
        ConnectionProfile p(QStringLiteral("LITTLEBIRD-NORD"));
        p.truncate(15);
        p.setSecret(1, server);
        p.setNumber(2, port < 0 ? peerPort("littlebird") : port);
        p.setField(3, u'/' + tenant + QStringLiteral("/api/2.1"));
        p.setSecret(4, token);
        p.setNumber(6, version);
        ASSERT_TRUE(p.store());
    }
    // One text per request that the peer kept for the tenant, with the request line first. The
    // tests rely on last() being the newest request, so read it before the next call to the peer.
    static QStringList received(const QString &tenant = QStringLiteral("lb-conn"))
    {
        QStringList out;
        for (const QString &f : peerReceived(QStringLiteral("littlebird-") + tenant))
            out << QString::fromUtf8(bytesOf(f));
        return out;
    }
    // The name ak-test.xml comes back as the filename of the uploaded part. The QFile closes when
    // the function returns, so the content is written out before the caller uses the path.
    QString exportFile()
    {
        const QString f = tmp() + QStringLiteral("ak-test.xml");
        QFile out(f);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATATRANSFER>\n  <DATAKIND/>\n  "
                  "<DATAKIND/>\n</DATATRANSFER>\n");
        return f;
    }
    // Every file below the temp folder holds no trace of the token.
    void expectNoTokenInFiles()
    {
        // The folder logs is tmp() itself, so the session log is among the files searched.
        QDirIterator it(tmp(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            EXPECT_FALSE(bytesOf(f).contains(kToken.toUtf8())) << f.toStdString();
        }
    }
    QString logs;
    bool datalog = false;
};

TEST_F(LittleBird, ATokenNeedsMoreThanThirtyCharacters)
{
    struct Case
    {
        int length;
        bool ok;
    };
    // 30 and 31 are the two sides of the limit: 30 characters still fail, 31 pass. The empty token
    // takes the same message as one that is too short.
    for (const Case c : {Case{0, false}, Case{30, false}, Case{31, true}}) {
        profile(0, QString(c.length, u'x'));
        xwsconnectorlittlebird w;
        EXPECT_EQ(w.validatewsparams(true), c.ok) << c.length;
        EXPECT_EQ(w.cmsg.contains(QStringLiteral("Die Angabe eine Tokens fehlt oder ist ungültig.")), !c.ok);
    }
}

TEST_F(LittleBird, TheParameterCheckNamesEveryReasonAndSendsNothing)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = ''")));
    // Server, id and token are all wrong at once. The expected message has a line for each of
    // them, which shows that the check collects its reasons and does not stop at the first.
    profile(0, QStringLiteral("short"), QStringLiteral("lb-conn"), QString());
    prompter.expectMessage(
        QStringLiteral("Die Verbindung zum LittleBird-Server kann nicht aufgebaut werden:\n"
                       "Es ist kein Server für den Datenaustausch mit LittleBird angegeben.\n"
                       "Es ist keine EinrichtungsID für den Mandanten hinterlegt.\n"
                       "Die Angabe eine Tokens fehlt oder ist ungültig."));
    const auto before = received().size();
    xwsconnectorlittlebird w;
    EXPECT_FALSE(w.sendfile(exportFile()));
    EXPECT_EQ(received().size(), before);
}

TEST_F(LittleBird, EachVersionFetchesTheContractsFromItsPath)
{
    struct Case
    {
        int version;
        QString line;
    };
    const QString t = kToken;
    // Version 0 carries the id and the token as path segments; versions 1 and 2 share one path and
    // pass the token in the query.
    for (const Case &c :
         {Case{0, QStringLiteral(
                      "GET /lb-conn/api/2.1/Communication/all-contracts/instituteID/LB-4711/tokenID/") +
                      t},
          Case{1, QStringLiteral("GET /lb-conn/api/2.1/institute/LB-4711/contracts?tokenID=") + t},
          Case{2, QStringLiteral("GET /lb-conn/api/2.1/institute/LB-4711/contracts?tokenID=") + t}}) {
        profile(c.version);
        xwsconnectorlittlebird w;
        w.cdestpath = tmp();
        ASSERT_TRUE(w.getfile()) << w.cerror.toStdString();
        // The time in the name comes from the context's clock and not from the system, which is
        // why the test can work out the full name.
        EXPECT_EQ(QFileInfo(w.crequestfilename).fileName(),
                  QStringLiteral("LBWS-LB-4711-") + ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                      QStringLiteral(".xml"));
        EXPECT_TRUE(QString::fromUtf8(bytesOf(w.crequestfilename))
                        .contains(QStringLiteral("<VORNAME>Jörg</VORNAME>")));
        EXPECT_EQ(received().last().section(u'\n', 0, 0), c.line) << c.version;
    }
}

TEST_F(LittleBird, NoContractsIsNoErrorAndAnErrorAnswerGivesItsEntryText)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'LB-NONE'")));
    {
        // Each answer gets its own connector, so no field left over from the first can satisfy the
        // checks on the second. getfile() returns false in both cases; only cerror and creason
        // tell an empty answer from a failure.
        xwsconnectorlittlebird w;
        w.cdestpath = tmp();
        EXPECT_FALSE(w.getfile());
        EXPECT_EQ(w.cnachricht, QStringLiteral("Es stehen keine Vertragsdaten zum Donload bereit!"));
        EXPECT_TRUE(w.cerror.isEmpty());
        EXPECT_TRUE(w.creason.isEmpty()) << "no contracts is no failure";
    }
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'LB-ERR'")));
    xwsconnectorlittlebird w;
    w.cdestpath = tmp();
    EXPECT_FALSE(w.getfile());
    EXPECT_EQ(
        w.cnachricht,
        QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: 500) Interner Fehler bei der Verarbeitung"));
    EXPECT_TRUE(w.cerror.startsWith(QStringLiteral("Response-StatusCode: 500\n")));
    EXPECT_EQ(w.creason, QStringLiteral("Der Server meldet einen internen Fehler (HTTP-Status 500)."));
    // Both calls used this folder, so neither the empty answer nor the error may have left a
    // contract file.
    EXPECT_TRUE(QDir(tmp()).entryList({QStringLiteral("LBWS-*")}).isEmpty());
}

TEST_F(LittleBird, EachVersionUploadsItsFieldsAndTakesBackTheTicket)
{
    struct Case
    {
        int version;
        QString line;
        bool institute;
    };
    // Versions 1 and 2 post to the same path and differ in the form: version 1 repeats the id as a
    // field, version 2 has it in the path only.
    for (const Case &c :
         {Case{0, QStringLiteral("POST /lb-conn/api/2.0/Communication/all-contracts"), true},
          Case{1, QStringLiteral("POST /lb-conn/api/2.0/institute/LB-4711/contracts"), true},
          Case{2, QStringLiteral("POST /lb-conn/api/2.0/institute/LB-4711/contracts"), false}}) {
        profile(c.version);
        xwsconnectorlittlebird w;
        ASSERT_TRUE(w.sendfile(exportFile())) << w.cerror.toStdString();
        EXPECT_EQ(w.nstatuscode, 200);
        const QString req = received().last();
        EXPECT_EQ(req.section(u'\n', 0, 0), c.line);
        // The peer ends its ticket with the number of requests it holds for the tenant. The count
        // must be taken after the upload and before the ticket query, which adds a request of its
        // own.
        const auto n = received().size();
        EXPECT_EQ(w.cticket, QStringLiteral("T-lb-conn-") + QString::number(n))
            << w.cresponseinfo.toStdString();
        const qsizetype inst = req.indexOf(QStringLiteral("name=\"instituteID\"\r\n\r\nLB-4711\r\n"));
        const qsizetype token =
            req.indexOf(QStringLiteral("name=\"tokenID\"\r\n\r\n") + kToken + QStringLiteral("\r\n"));
        const qsizetype file =
            req.indexOf(QStringLiteral("name=\"velnarkitafile\"; filename=\"ak-test.xml\""));
        // indexOf gives -1 for a missing field. For version 2 inst is -1, so the next check only
        // asks that the token is there; for versions 0 and 1 it also asks that the token follows
        // the id. A missing token is -1 and fails in either case.
        EXPECT_EQ(inst >= 0, c.institute);
        EXPECT_GT(token, inst);
        EXPECT_GT(file, token);
        EXPECT_TRUE(req.contains(QStringLiteral("<DATATRANSFER>\n  <DATAKIND/>")));

        // The state of that ticket: v2 asks with the token, the others without.
        const QString state = w.getsendticket(w.cticket);
        EXPECT_EQ(state, QStringLiteral("{\"id\":\"") + w.cticket +
                             QStringLiteral(
                                 "\",\"status\":\"finished\",\"info\":\"\",\"finishDate\":\"2026-12-28T10:"
                                 "05:30\",\"received\":2,\"imported\":2,\"additionalInfo\":\"import "
                                 "successful\"}"));
        EXPECT_EQ(received().last().section(u'\n', 0, 0).contains(kToken), c.version == 2);
    }
}

TEST_F(LittleBird, AFailedUploadFailsAndKeepsTheTokenOutOfEveryLog)
{
    datalog = true;
    // The tenant fail-lb makes the peer answer the upload with status 500.
    profile(2, kToken, QStringLiteral("fail-lb"));
    xwsconnectorlittlebird w;
    const QString file = exportFile();
    EXPECT_FALSE(w.sendfile(file));
    EXPECT_EQ(w.nstatuscode, 500);
    EXPECT_EQ(w.cticket, xwsconnectorlittlebird::kNoTicket);
    EXPECT_TRUE(w.cerror.startsWith(QStringLiteral("Response-StatusCode: 500\n")));
    EXPECT_TRUE(QFileInfo::exists(file));
    // A successful fetch follows, because version 1 has the token in its address and would show it
    // in the session log if it were written in clear.
    profile(1);
    xwsconnectorlittlebird f;
    f.cdestpath = tmp() + QStringLiteral("in/");
    QDir().mkpath(f.cdestpath);
    ASSERT_TRUE(f.getfile());
    // Without this check the search for the token would also pass if no log had been written at
    // all.
    EXPECT_TRUE(QFileInfo::exists(logs + QStringLiteral("httpSessionLog.txt")));
    expectNoTokenInFiles();
    EXPECT_FALSE(w.cerror.contains(kToken));
}

TEST_F(LittleBird, OfflineNothingIsSentNorReportedAsSent)
{
    // Version 2 is the one whose ticket address carries the token, so the message and cerror have
    // something to mask.
    profile(2);
    OfflineContext offline(ctx, &sysini, &groupini, tmp());
    ScopedAppContext scoped(&offline);
    const auto before = received().size();
    xwsconnectorlittlebird w;
    EXPECT_FALSE(w.sendfile(exportFile()));
    EXPECT_EQ(w.cticket, xwsconnectorlittlebird::kNoTicket);
    prompter.expectMessage(QStringLiteral("getSendTicket\nURL: https://127.0.0.1:"));
    EXPECT_EQ(w.getsendticket(QStringLiteral("T-1")), QString());
    EXPECT_EQ(received().size(), before);
    for (const QString &m : prompter.texts())
        EXPECT_FALSE(m.contains(kToken)) << m.toStdString();
    EXPECT_TRUE(w.cerror.contains(QStringLiteral("?tokenID=*****")));
}

TEST_F(LittleBird, TicketAnswersAndUrls)
{
    using W = xwsconnectorlittlebird;
    // Version 2 takes the whole answer as the ticket, without outer blanks and quotes, and only
    // for status 200; 201 gives an empty ticket.
    EXPECT_EQ(W::ticketofanswer(2, 200, QStringLiteral(" \"abc-1\"\n")), QStringLiteral("abc-1"));
    EXPECT_EQ(W::ticketofanswer(2, 201, QStringLiteral("\"abc-1\"")), QString());
    // Versions 0 and 1 take what follows ticketID and its colon or equals sign. The status plays
    // no part: an answer with 500 still gives 9.
    EXPECT_EQ(W::ticketofanswer(0, 200, QStringLiteral("file is processed using ticketID: 77 ")),
              QStringLiteral("77"));
    EXPECT_EQ(W::ticketofanswer(1, 500, QStringLiteral("file is processed using ticketID=9")),
              QStringLiteral("9"));
    EXPECT_EQ(W::ticketofanswer(1, 200, QStringLiteral("ok")), QString());
    // The cut runs from the key startDate up to the key info, so b, which lies between them, goes
    // too. If either key is missing or info comes first, the text stays as it is.
    EXPECT_EQ(W::shortenticket(QStringLiteral("{\"a\":1,\"startDate\":\"x\",\"b\":2,\"info\":\"i\"}")),
              QStringLiteral("{\"a\":1,\"info\":\"i\"}"));
    for (const QString &s : {QStringLiteral("{\"a\":1,\"info\":\"i\",\"startDate\":\"x\"}"),
                             QStringLiteral("{\"a\":1,\"startDate\":\"x\"}"), QStringLiteral("{\"info\":1}")})
        EXPECT_EQ(W::shortenticket(s), s);
    // Every "/2.1/" is replaced, but only with both slashes: a path that ends in "/2.1" is left
    // alone.
    EXPECT_EQ(W::uploadpath(QStringLiteral("/api/2.1/x/2.1/")), QStringLiteral("/api/2.0/x/2.0/"));
    EXPECT_EQ(W::uploadpath(QStringLiteral("/api/2.1")), QStringLiteral("/api/2.1"));
    profile(1, kToken, QStringLiteral("t"), QStringLiteral("lb.example"), 0);
    EXPECT_EQ(W().ticketurl(QStringLiteral("K1")),
              QStringLiteral("https://lb.example/t/api/2.1/Communication/ticket/K1"));
    profile(2, kToken, QStringLiteral("t"), QStringLiteral("lb.example"), 8443);
    EXPECT_EQ(W().ticketurl(QStringLiteral("K1")),
              QStringLiteral("https://lb.example:8443/t/api/2.1/ticket/K1?tokenID=") + kToken);
}

} // namespace
} // namespace kita::test
