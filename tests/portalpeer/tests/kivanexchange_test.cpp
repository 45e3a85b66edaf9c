// The KIVAN exchange of a client against the local KIVAN peer, as the program's portal
// object runs it: a new child with two bookings goes out as a basic contract, is signed,
// and its second booking follows as a change of the returned contract (signed again); a confirmation and
// a termination made by changing the sub-status, a rejection and a commitment made by
// changing the status reach the peer as their requests; a change KIVAN already knows
// (422) counts as done, a refused one stays marked; a synchronisation imports the demand
// registrations and links a contract to the child of its demand registration.

#include "children/hooks.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/kivanexport.h"
#include "portals/kivanportal.h"
#include "portals/portalhooks.h"
#include "portals/tests/portalfixture.h"
#include "portals/webservice.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

namespace kita::test {
namespace {

// Drives the program's portal object through child changes and sync runs against a local peer,
// then compares three traces: the requests the peer stored, the child's row in the portal table,
// and the protocol text. SetUp selects a portal whose profile points at the peer. The helpers
// build children, bookings and portal rows, and save goes through the portal hook as a user's
// change would. Expected prompts are queued before the action that raises them, and TearDown fails
// a test that leaves one unused or meets an extra one.
class KivanExchange : public PortalFixture
{
protected:
    // The order matters: folders, ini values and the stored profile have to exist before setportal
    // selects the portal by the profile's name. An ASSERT that fails here ends SetUp, and
    // googletest then skips the test body.
    void SetUp() override
    {
        PortalFixture::SetUp();
        ASSERT_GT(peerPort("kivan"), 0) << "the portal peers are not running";
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(dir.path() + QStringLiteral("/exchange"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("PortalKivan"), QStringLiteral("Pfad"),
                           Value(dir.path() + QStringLiteral("/exchange"))));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'P-4711', portalverf = 'KIVAN-E2E'")));
        ConnectionProfile p(QStringLiteral("KIVAN-E2E"));
        p.truncate(15);
        p.setSecret(1, QStringLiteral("https://127.0.0.1"));
        p.setNumber(2, peerPort("kivan"));
        // Field 3 is the first part of the request path, as in "POST /e2e/Betreuungsvertrag". It
        // also names the peer's tenant, so tests that need another behaviour of the peer replace
        // this field alone.
        p.setField(3, QStringLiteral("/e2e/"));
        p.setSecret(4, QStringLiteral("kita"));
        p.setSecret(5, QStringLiteral("kv-key-1"));
        p.setField(6, QStringLiteral("1"));
        ASSERT_TRUE(p.store());
        installPortalHooks();
        setportal(QStringLiteral("KIVAN-E2E"));
        // The peer's store can already hold requests from earlier tests. Counting them last makes
        // the first fresh() of a test return what that test caused and nothing older.
        seen = int(requests().size());
    }
    // An empty name deselects the portal. The two prompter checks work together: unexpected holds
    // prompts nobody queued, pending holds queued ones that never came. A question that must not
    // appear is therefore tested simply by not queueing it.
    void TearDown() override
    {
        setportal(QString());
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Reads the stored requests of tenant "e2e" from the start at each call. Tests that switch to
    // another tenant see nothing of it here and have to read that tenant's store themselves.
    static QStringList requests()
    {
        QStringList out;
        for (const QString &f : peerReceived(QStringLiteral("kivan-e2e")))
            out << QString::fromUtf8(bytesOf(f));
        return out;
    }
    // The requests since the last call.
    QStringList fresh()
    {
        // Reading consumes: seen moves to the end of the list, so a second call without new
        // traffic returns an empty list. Tests that need both the request lines and the bodies
        // must keep the result in a variable.
        const QStringList all = requests();
        const QStringList out = all.mid(seen);
        seen = int(all.size());
        return out;
    }
    // Reduces each request to its first line, method and path, so that a whole conversation can be
    // compared as one ordered list. A missing, additional or swapped request makes the comparison
    // fail.
    static QStringList lines(const QStringList &reqs)
    {
        QStringList out;
        for (const QString &r : reqs)
            out << r.section(u'\n', 0, 0);
        return out;
    }
    // Headers and body are parted by the first blank line. The section runs from there to the end,
    // so blank lines inside the body are kept.
    static QString body(const QString &req) { return req.section(QStringLiteral("\n\n"), 1); }
    // The first name is always Zoë, which takes a non-ASCII letter through prompts, XML and
    // protocol, so tests tell their children apart by the surname. An empty sub-status lets a
    // contract be signed after sending, while "E" keeps it a draft.
    qint64 child(const QString &name, const QString &sub = QString())
    {
        const qint64 k = addKind(name, QStringLiteral("Zoë"), QDate(2022, 3, 4), QStringLiteral("84028"),
                                 QStringLiteral("Lindenweg 4 a"));
        EXPECT_TRUE(db().exec(QStringLiteral("UPDATE kind SET substatus = ?, austrdat = ? WHERE kindnr = ?"),
                              {Value(sub), Value(QDate(2028, 8, 31)), Value(k)}));
        return k;
    }
    // Writes through the booking object and not by SQL. The category is not the duration sent to
    // KIVAN: category 4 is expected as Betreuungsdauer 5 and category 2 as 3. The ASSERTs leave
    // this helper only, so the calling test goes on after a failure, though it is reported as
    // failed.
    void booking(qint64 k, const QDate &von, int zeitkat)
    {
        bobelegung b;
        ASSERT_TRUE(b.new_(Value(k)));
        b.ds.set(QStringLiteral("kindnr"), Value(k));
        b.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
        b.ds.set(QStringLiteral("belvon"), Value(von));
        b.ds.set(QStringLiteral("belbis"), Value(QDate(2028, 8, 31)));
        b.ds.set(QStringLiteral("buzeitkat"), Value(qint64(zeitkat)));
        b.ds.set(QStringLiteral("krippenk"), Value(true));
        ASSERT_TRUE(b.write());
    }
    // Puts a child into a chosen exchange state without sending anything. setportalsatz creates
    // the row as an import, and the SQL then overwrites type and operation directly, since a test
    // may need a combination such as X with NEW and no number.
    void link(qint64 k, const QString &extid, const QString &typ, const QString &vorg)
    {
        ASSERT_GT(
            activePortal().setportalsatz(
                {.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = k, .cextid = extid}),
            0);
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET typ = ?, vorgang = ? WHERE kindnr = ?"),
                              {Value(typ), Value(vorg), Value(k)}));
    }
    QString linkOf(qint64 k)
    {
        return one(
            QStringLiteral("SELECT trim(typ) || '|' || trim(vorgang) || '|' || trim(extid) FROM portal "
                           "WHERE kindnr = ?"),
            {Value(k)});
    }
    // Saves one field of the child through the children module's slot.
    void save(qint64 k, const char *field, const Value &v)
    {
        bokind kind;
        ASSERT_TRUE(kind.read(Value(k)));
        // The copy has to be taken before the field is set, because portalRegister receives the
        // new and the old record and a change shows only in the difference. Tests that prepare a
        // status by plain SQL bypass this call on purpose, so that the preparation itself
        // registers nothing.
        const Record before = kind.ds;
        kind.ds.set(QString::fromLatin1(field), v);
        ASSERT_TRUE(kind.write());
        portalRegister(QStringLiteral("kind"), k, kind.ds, before);
    }
    // A file that cannot be opened gives an empty array and no error of its own. The failure then
    // shows up in the comparison that uses the text.
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString protocol() { return QString::fromUtf8(bytesOf(activePortal().clogfile)); }

    xprofile sysini, groupini;
    int seen = 0;
};

TEST_F(KivanExchange, ANewChildWithTwoBookingsGoesAsAContractAndItsChange)
{
    const qint64 k = child(QStringLiteral("Brandl"));
    booking(k, QDate(2025, 11, 1), 4);
    booking(k, QDate(2026, 9, 1), 2);
    // The question is answered with yes, and the protocol window is expected after it. Both must
    // be queued before portalExchange runs, since the prompts come up inside that call.
    prompter
        .expectQuestion(QStringLiteral("Möchten Sie das Kind 'Zoë Brandl' jetzt zu KIVAN übertragen?"), true)
        .expectProtocol();
    ASSERT_TRUE(childrenHooks().portalExchange(QStringLiteral("synckind"), k));
    const QStringList reqs = fresh();
    // An ASSERT and not an EXPECT, because the body checks below index the list with at(2), which
    // must not run on a shorter list.
    ASSERT_EQ(reqs.size(), 4) << reqs.join(u'\n').toStdString();
    // The peer hands out the number, so it cannot be written into the test. It is read from the
    // child's row and then looked for in the later requests.
    const QString number = one(QStringLiteral("SELECT trim(extid) FROM portal WHERE kindnr = ?"), {Value(k)});
    ASSERT_TRUE(number.startsWith(QStringLiteral("KV-V-")));
    // The first booking makes the basic contract and the second one a change of it. Each is signed
    // before the next step, and both signatures carry the same number, which shows that no second
    // contract came into being.
    EXPECT_EQ(lines(reqs),
              QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") + number,
                           QStringLiteral("POST /e2e/Betreuungsvertrag/aenderung"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") + number}));
    const QString first = body(reqs.at(0)), second = body(reqs.at(2));
    EXPECT_TRUE(
        first.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r<BetreuungsvertragModel xmlns:xsd=")));
    // The texts contain the carriage returns and the indentation on purpose: they pin which
    // elements follow each other directly, not just that they occur. The empty Vorgangsnummer is
    // right for the first record, as KIVAN has not given a number yet.
    for (const char *e :
         {"\r  <IsGrundvertrag>true</IsGrundvertrag>\r  <GueltigAb>2025-11-01T00:00:00</GueltigAb>\r"
          "  <EinrichtungId>P-4711</EinrichtungId>",
          "<Vorgangsnummer></Vorgangsnummer>", "<Platzkategorie>Kinderkrippe</Platzkategorie>",
          "<Betreuungsdauer>5</Betreuungsdauer>", "\r    <Vorname>Zoë</Vorname>\r",
          "\r      <Strasse>Lindenweg</Strasse>\r      <Hausnummer>4 a</Hausnummer>\r",
          "<Betreuungsende>2028-08-31T00:00:00</Betreuungsende>"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(e))) << e;
    // The change leaves the IsGrundvertrag element out altogether instead of sending it as false,
    // and names the contract by its number.
    EXPECT_FALSE(second.contains(QStringLiteral("IsGrundvertrag")));
    EXPECT_TRUE(
        second.contains(QStringLiteral("<Vorgangsnummer>") + number + QStringLiteral("</Vorgangsnummer>")));
    EXPECT_TRUE(second.contains(QStringLiteral("<Betreuungsdauer>3</Betreuungsdauer>")));
    EXPECT_EQ(linkOf(k), QStringLiteral("E|NEW|") + number);
    EXPECT_EQ(
        one(QStringLiteral("SELECT trim(vorgang) || '|' || trim(betreff) || '|' || trim(text) FROM portalm")),
        QStringLiteral("NEU|Kind aus VelnarDIVA in KIVAN neu angelegt|Vertrag mit ID ") + number +
            QStringLiteral(" wurde in KIVAN angelegt und bestätigt."));
    EXPECT_TRUE(protocol().contains(
        QStringLiteral("Kind Zoë Brandl wurde in KIVAN als neuer Vetrag angelegt und bestätigt.")));
    // The archive holds both records and reads as XML.
    const QStringList archives =
        QDir(activePortal().getpath(QStringLiteral("export"))).entryList({QStringLiteral("ak*_P-4711.xml")});
    ASSERT_EQ(archives.size(), 1);
    const QString archive = QDir(activePortal().getpath(QStringLiteral("export"))).filePath(archives.first());
    // QProcess::execute returns the exit code of xmllint, and a negative value when the program
    // cannot be started. The check therefore also fails on a machine without xmllint.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), archive}), 0);
    const QString text = QString::fromUtf8(bytesOf(archive));
    // Two records, one for each booking sent. Inside the archive the lines end with carriage
    // return and line feed, whereas the request body has a carriage return alone.
    EXPECT_EQ(text.count(QStringLiteral("\r\n  <BetreuungsvertragModel>\r\n")), 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral("</ArrayOfBetreuungsvertragModel>\r\n")));
    // A later change of the child goes as a change of that contract, not as a new one.
    save(k, "plz", Value(QStringLiteral("84030")));
    EXPECT_EQ(linkOf(k), QStringLiteral("X|AEN|") + number);
}

// The contract record of a new child is the record of its field list, whole: every element
// in its order, a guardian with salutation and title and one without, a street split at
// its first digit, texts escaped, lines separated by a carriage return.
TEST_F(KivanExchange, TheContractRecordIsTheRecordOfItsFieldList)
{
    const qint64 k = child(QStringLiteral("Golden"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET geschlecht = 'w' WHERE kindnr = ?"), {Value(k)}));
    booking(k, QDate(2025, 11, 1), 4);
    // Sets the booking fields that the booking helper leaves alone, so that their elements in the
    // record carry known values. This has to follow booking(), because the UPDATE needs an
    // existing row.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE belegung SET behindert = 1, einschul = 'Z', migration = 0, "
                                         "mittagvpfl = 1 WHERE kindnr = ?"),
                          {Value(k)}));
    // The pair covers opposite cases. "Hauptstr. 12b" splits into "Hauptstr." and "12b", while
    // "Feldweg" has no digit to split at. "Anna & Co" needs its ampersand escaped. One guardian
    // raises the child alone, the other does not.
    const struct
    {
        const char *anrede, *titel, *vorname, *strasse, *plz, *ort, *relation;
        bool alone;
    } guardians[] = {{"frau Dr.", "Dr.", "Anna & Co", "Hauptstr. 12b", "84030", "Ergolding", "Mutter", true},
                     {"", "", "Max", "Feldweg", "84028", "Landshut", "Vater", false}};
    // The address is created first, because the guardian record refers to it by the number that
    // addRecord returns.
    for (const auto &g : guardians) {
        const qint64 adr =
            addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QStringLiteral("Brandl"))},
                                             {QStringLiteral("vorname"), Value(QString::fromUtf8(g.vorname))},
                                             {QStringLiteral("anrede"), Value(QString::fromUtf8(g.anrede))},
                                             {QStringLiteral("titel"), Value(QString::fromUtf8(g.titel))},
                                             {QStringLiteral("strasse"), Value(QString::fromUtf8(g.strasse))},
                                             {QStringLiteral("plz"), Value(QString::fromUtf8(g.plz))},
                                             {QStringLiteral("wohnort"), Value(QString::fromUtf8(g.ort))}});
        addRecord(QStringLiteral("eb"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("adrnr"), Value(adr)},
                                         {QStringLiteral("erzber"), Value(true)},
                                         {QStringLiteral("bezzukind"), Value(QString::fromUtf8(g.relation))},
                                         {QStringLiteral("alleinerz"), Value(g.alone)}});
    }
    prompter
        .expectQuestion(QStringLiteral("Möchten Sie das Kind 'Zoë Golden' jetzt zu KIVAN übertragen?"), true)
        .expectProtocol();
    ASSERT_TRUE(childrenHooks().portalExchange(QStringLiteral("synckind"), k));
    const QStringList reqs = fresh();
    ASSERT_FALSE(reqs.isEmpty());
    EXPECT_EQ(lines(reqs).first(), QStringLiteral("POST /e2e/Betreuungsvertrag"));
    // Compares the whole body, so a change of order, spacing or line ending fails as surely as a
    // wrong value. A new contract has no Vorgangsnummer yet, which keeps the number given by the
    // peer out of the fixed text. An intended change of the record needs the stored XML changed
    // with it.
    EXPECT_EQ(body(reqs.first()),
              QString::fromUtf8(bytesOf(QStringLiteral(KITA_TEST_DATA "/kivan-vertrag-neu.xml"))));
}

// Follows three children whose rows differ in the kind of number they hold. The same edit of the
// child leads to different requests, or to none, depending on whether that number names a contract
// or a demand registration.
TEST_F(KivanExchange, StatusChangesReachKivanAtOnce)
{
    // A contract draft signed, then given notice.
    const qint64 v = child(QStringLiteral("Vogt"), QStringLiteral("E"));
    link(v, QStringLiteral("KV-V-500"), QStringLiteral("E"), QStringLiteral("AEN"));
    // Two saves, two requests: from E to V signs the contract, from V to K gives notice. No prompt
    // is queued, so both have to go out without a question.
    save(v, "substatus", Value(QStringLiteral("V")));
    save(v, "substatus", Value(QStringLiteral("K")));
    EXPECT_EQ(lines(fresh()),
              QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/KV-V-500"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/kuendigen/KV-V-500")}));
    // "Letzte Änderung bestätigen" of the child's portal button signs the contract as it stands.
    ASSERT_TRUE(childrenHooks().portalExchange(QStringLiteral("sendconfirm"), v));
    EXPECT_EQ(lines(fresh()),
              QStringList{QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/KV-V-500")});
    // The same change of a demand registration does nothing.
    const qint64 m = child(QStringLiteral("Maier"), QStringLiteral("E"));
    // The number KV-M-600 names a demand registration, for which there is no contract to sign. The
    // save from E to V, which signed KV-V-500 above, must stay silent here.
    link(m, QStringLiteral("KV-M-600"), QStringLiteral("I"), QStringLiteral("IMP"));
    save(m, "substatus", Value(QStringLiteral("V")));
    EXPECT_TRUE(fresh().isEmpty());
    // A rejection goes only when the user says so.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET status = '-' WHERE kindnr = ?"), {Value(m)}));
    // Two answers for the same question, used in order: the first save to "A" meets no, the second
    // meets yes.
    prompter
        .expectQuestion(QStringLiteral("Soll die Absage zur Bedarfsmeldung von Zoë Maier jetzt an KIVAN"),
                        false)
        .expectQuestion(QStringLiteral("Soll die Absage zur Bedarfsmeldung von Zoë Maier jetzt an KIVAN"),
                        true);
    save(m, "status", Value(QStringLiteral("A")));
    EXPECT_TRUE(fresh().isEmpty());
    // After the refused question the child already has status "A". It has to go back to "-" first,
    // since saving "A" over "A" would be no change of status. The way back must raise neither a
    // question nor a request.
    save(m, "status", Value(QStringLiteral("-")));
    save(m, "status", Value(QStringLiteral("A")));
    EXPECT_EQ(lines(fresh()), QStringList{QStringLiteral("POST /e2e/Bedarfsmeldung/Ablehnen/KV-M-600")});
    EXPECT_EQ(linkOf(m), QStringLiteral("A|ABS|KV-M-600"));
    // A commitment goes at once; the contract stays a draft while the sub-status says so.
    const qint64 z = child(QStringLiteral("Zeller"), QStringLiteral("E"));
    // The commitment turns the demand registration into a contract, so this child gets a booking,
    // which the rejected one did not need.
    booking(z, QDate(2025, 11, 1), 3);
    link(z, QStringLiteral("KV-M-700"), QStringLiteral("I"), QStringLiteral("IMP"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET status = '-' WHERE kindnr = ?"), {Value(z)}));
    prompter.expectProtocol();
    save(z, "status", Value(QStringLiteral("+")));
    // The list holds the commitment alone. No signature follows, because the sub-status is still
    // E, and the protocol calls it a draft accordingly.
    EXPECT_EQ(lines(fresh()), QStringList{QStringLiteral("POST /e2e/Bedarfsmeldung/Vertrag/KV-M-700")});
    // The row now carries the contract's number, KV-V-700, in place of KV-M-700. The old number
    // moves on in portalid, checked next, so the link to the demand registration is not lost.
    EXPECT_EQ(linkOf(z), QStringLiteral("E|ZUS|KV-V-700"));
    EXPECT_EQ(one(QStringLiteral("SELECT trim(portalid) FROM portal WHERE kindnr = ?"), {Value(z)}),
              QStringLiteral("KV-M-700"));
    EXPECT_TRUE(protocol().contains(
        QStringLiteral("Zusage für Kind Zoë Zeller wurde nach KIVAN übertragen (mit Status 'Entwurf')")));
}

// Runs three marked children through one export, each with a different outcome, and so also shows
// that a refusal for one child does not stop the others or alter their marks.
TEST_F(KivanExchange, AChangeKivanKnowsIsDoneARefusedOneStaysMarked)
{
    const qint64 same = child(QStringLiteral("Gleich"));
    booking(same, QDate(2025, 11, 1), 3);
    link(same, QStringLiteral("KV-V-801"), QStringLiteral("X"), QStringLiteral("AEN"));
    const qint64 refused = child(QStringLiteral("Fehler"));
    booking(refused, QDate(2025, 11, 1), 3);
    // Without a number and with operation NEW the child has no contract in KIVAN, so it goes out
    // as a basic contract, unlike the child above it, whose number makes it a change.
    link(refused, QString(), QStringLiteral("X"), QStringLiteral("NEW"));
    // A demand registration's number with an ordinary change is passed over.
    const qint64 passed = child(QStringLiteral("Pass"));
    booking(passed, QDate(2025, 11, 1), 3);
    link(passed, QStringLiteral("KV-M-802"), QStringLiteral("X"), QStringLiteral("AEN"));
    boportalkivan &p = dynamic_cast<boportalkivan &>(activePortal());
    // Switches the import half of the run off, so the request list holds export traffic only. The
    // dynamic_cast to a reference throws std::bad_cast if the active portal is of another class.
    p.limport = false;
    prompter.expectProtocol();
    p.sync(QString());
    // Two requests for three children: KV-M-802 appears in neither. No signature follows, since
    // neither answer was an acceptance.
    EXPECT_EQ(lines(fresh()), QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag/aenderung"),
                                           QStringLiteral("POST /e2e/Betreuungsvertrag")}));
    // The known change is settled, from X to E, and keeps its operation and number. The other two
    // rows must come out exactly as they went in, so that a later run can still find them.
    EXPECT_EQ(linkOf(same), QStringLiteral("E|AEN|KV-V-801"));
    EXPECT_EQ(linkOf(refused), QStringLiteral("X|NEW|"));
    EXPECT_EQ(linkOf(passed), QStringLiteral("X|AEN|KV-M-802"));
    const QString log = protocol();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Fehler beim Export des Kindes Zoë Fehler. <i>(400, Nachname ist ungültig)</i>")));
    // The summary speaks of no exported child although one mark was settled: a change that KIVAN
    // already knew clears the mark but does not count as an export.
    EXPECT_TRUE(log.contains(QStringLiteral("Es konnten keine Kinder exportiert werden!")));
}

// Begins with one child whose commitment was already sent, so its row holds a demand
// registration's number. The run has to attach the contract to this child rather than create
// another one for it.
TEST_F(KivanExchange, ASynchronisationImportsTheDemandRegistrationsAndLinksTheContract)
{
    const qint64 jonas = addKind(QStringLiteral("Özdemir"), QStringLiteral("Jonas"), QDate(2024, 2, 10));
    link(jonas, QStringLiteral("KV-M-5001"), QStringLiteral("E"), QStringLiteral("ZUS"));
    boportalkivan &p = dynamic_cast<boportalkivan &>(activePortal());
    p.lexport = false;
    prompter.expectProtocol();
    p.sync(QString());
    // Demand registrations are fetched before contracts. With lexport off, no POST may appear
    // between or after the two GETs.
    EXPECT_EQ(lines(fresh()), QStringList({QStringLiteral("GET /e2e/Bedarfsmeldung/Aktive"),
                                           QStringLiteral("GET /e2e/Betreuungsvertrag/neu/2021-01-01")}));
    // The coalesce calls are needed because joining text with NULL gives NULL in SQL, which would
    // swallow the whole row. Özdemir comes last as in byte order, where Ö lies behind the ASCII
    // letters. That row shows the link: extid became KV-V-7001 while portalid keeps KV-M-5001.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT k.name || '|' || k.status || '|' || coalesce(k.substatus, '') || '|' || "
                  "trim(p.extid) || '|' || trim(p.portalid) || '|' || coalesce(trim(p.importstat), '') "
                  "FROM kind k JOIN portal p ON p.kindnr = k.kindnr ORDER BY k.name")),
              QStringList({QStringLiteral("Huber|-|1|KV-M-5101|KV-M-5101|BM1"),
                           QStringLiteral("Wagner|-|X|KV-M-5102|KV-M-5102|BMX"),
                           QStringLiteral("Özdemir|+||KV-V-7001|KV-M-5001|")}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT a.name || '|' || e.bezzukind || '|' || e.alleinerz FROM erzber e JOIN adressen a "
                  "ON a.adrnr = e.adrnr")),
              QStringList{QStringLiteral("Huber|Mutter|1")});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT k.name || '|' || b.belvon || '|' || b.buzeitkat || '|' || b.bez FROM belegung b "
                  "JOIN kind k ON k.kindnr = b.kindnr ORDER BY k.name")),
              QStringList({QStringLiteral("Huber|2025-09-01|3|Kindergarten"),
                           QStringLiteral("Wagner|2025-09-01|2|Kinderkrippe")}));
    QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("Bedarfsmeldung für Kind <b>Mia Huber</b> wurde importiert.")));
    EXPECT_TRUE(log.contains(QStringLiteral("- Bezugsperson Anna Huber (Mutter) wurde angelegt.")));
    // The same lists again change nothing and say so.
    prompter.expectProtocol();
    p.sync(QString());
    log = protocol();
    EXPECT_EQ(log.count(QStringLiteral("ohne Änderung in KIVAN")), 2);
    // One child from the start plus two imported ones. The second run recognised them by their
    // rows and added no duplicates.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("3"));
}

// A list that could not be fetched is not an empty list: the protocol names the reason in
// German (a server error, a redirection, a cut answer, one above the size limit, a call
// cancelled in its progress window), and an empty list says that there is nothing.
TEST_F(KivanExchange, AFailedFetchIsToldFromAnEmptyListWithItsReason)
{
    // With the demand registrations switched off, the contract list is the one list fetched, so
    // each case yields a single outcome. The limit of 2 MB set below is the figure that the
    // message for "failhuge" has to name.
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("ImportBedarfsmeldungen"),
                       Value(QStringLiteral("0"))));
    ASSERT_TRUE(
        iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("MaxAntwortMB"), Value(QStringLiteral("2"))));
    const QString failed = QStringLiteral(
        "<p class=\"red\"><b>Die Betreuungsdaten konnten nicht von KIVAN abgerufen werden:</b> ");
    // Each tenant of the peer fails in its own way, and line is the text the protocol must then
    // contain. Some texts stop before the closing tag, because what follows, such as the path of
    // the kept file, is not fixed.
    struct Case
    {
        const char *tenant;
        QString line;
    } cases[] = {
        {"fail500",
         failed + QStringLiteral("Der Server meldet einen internen Fehler (HTTP-Status 500).</p>")},
        {"failredirect",
         failed + QStringLiteral("Der Server hat auf eine andere Adresse umgeleitet (HTTP-Status "
                                 "302); es wurden keine Daten abgerufen.</p>")},
        {"failcut",
         failed + QStringLiteral("Die Verbindung zum Server brach ab, bevor die Antwort vollständig "
                                 "war.")},
        {"failhuge",
         failed + QStringLiteral("Die Antwort des Servers ist größer als 2 MB und wurde verworfen.</p>")},
        {"failsilent", failed + QStringLiteral("Der Abruf wurde abgebrochen.</p>")},
        {"failhalf",
         QStringLiteral("<p class=\"red\"><b>Die Betreuungsdaten von KIVAN konnten nicht gelesen "
                        "werden:</b> Die Liste endet mitten in den Daten und ist unvollständig; die "
                        "Datei bleibt erhalten: ")},
        {"failempty", QStringLiteral("<p>Es stehen keine Betreuungsdaten zum Import bereit!</p>")},
    };
    // The progress window's cancel, pressed when a call has waited for two seconds.
    int cancelled = 0;
    QElapsedTimer waited;
    // Returning true lets the transfer go on, false cancels it. A negative count, or the very
    // first call, restarts the clock, so the two seconds are measured afresh and not added up over
    // all the cases.
    setTransferWatcher([&](const QString &, qint64 received) {
        if (received < 0 || !waited.isValid()) {
            waited.start();
            return true;
        }
        if (waited.elapsed() < 2000)
            return true;
        ++cancelled;
        return false;
    });
    for (const Case &c : cases) {
        ConnectionProfile p = ConnectionProfile::read(QStringLiteral("KIVAN-E2E"));
        // Gives a path such as "/fail500/". The profile is stored again for each case, and the
        // sync that follows uses the new tenant.
        p.setField(3, QStringLiteral("/") + QString::fromLatin1(c.tenant) + u'/');
        ASSERT_TRUE(p.store());
        auto &kivan = dynamic_cast<boportalkivan &>(activePortal());
        kivan.lexport = false;
        prompter.expectProtocol();
        kivan.sync(QString());
        const QString log = protocol();
        EXPECT_TRUE(log.contains(c.line)) << c.tenant << "\n" << log.toStdString();
        // Ties the message about an empty list to its own case in both directions. Only the text
        // for "failempty" starts with a plain "<p>", the others start with "<p class=", so the
        // message must be there for that tenant and absent for all the rest.
        EXPECT_EQ(log.contains(QStringLiteral("Es stehen keine Betreuungsdaten")), c.line.startsWith(u"<p>"))
            << c.tenant;
    }
    // The watcher refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    setTransferWatcher(nullptr);
    // Exactly one cancel: "failsilent" waited long enough, and no other case was cut short by the
    // watcher and thereby given the wrong reason.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("0"));
}

// A child whose guardian or booking cannot be written is not kept at all: the protocol
// names what failed and shows none of the child's "importiert" lines.
TEST_F(KivanExchange, AChildIsImportedWholeOrNotAtAll)
{
    // Leaves the demand registrations as the only import, so the two children come from that list
    // alone.
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("ImportBetreuungsvertraege"),
                       Value(QStringLiteral("0"))));
    // Mia Huber's guardian and Ben Wagner's crèche booking are refused by the database.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.noguardian BEFORE INSERT ON main.erzber "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The condition on bez lets Mia Huber's booking, a Kindergarten one, through. Her import
    // therefore fails at the guardian and Ben Wagner's at the booking, which tests two different
    // points of the same all-or-nothing rule.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.nocreche BEFORE INSERT ON main.belegung "
                                 "WHEN NEW.bez = 'Kinderkrippe' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    auto &kivan = dynamic_cast<boportalkivan &>(activePortal());
    kivan.lexport = false;
    prompter.expectProtocol();
    kivan.sync(QString());
    // All four tables are checked, since rows written before the refused one must vanish as well.
    // A leftover address or portal row would belong to a child that does not exist.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM adressen")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm")), QStringLiteral("0"));
    const QString log = protocol();
    // Success lines must not reach the protocol before the child as a whole is stored, otherwise
    // it would report a guardian or booking that was taken back.
    EXPECT_FALSE(log.contains(QStringLiteral("wurde importiert"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("wurde angelegt"))) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Kind Mia Huber konnte nicht gespeichert werden: die Bezugsperson "
                                    "Anna Huber konnte nicht angelegt werden. Von diesem Kind wurde "
                                    "nichts gespeichert.")))
        << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("konnte nicht gespeichert werden: die Buchung ab 01.09.2025 konnte "
                                    "nicht angelegt werden. Von diesem Kind wurde nichts gespeichert.")))
        << log.toStdString();
}

// A child whose second booking KIVAN refuses with a server error stays marked: the next
// run sends its records again, as changes of the contract the first one made.
TEST_F(KivanExchange, AChildIsMarkedExportedOnlyWhenAllItsBookingsWereTaken)
{
    const qint64 k = child(QStringLiteral("Einmal500"));
    booking(k, QDate(2025, 11, 1), 4);
    booking(k, QDate(2026, 9, 1), 2);
    prompter
        .expectQuestion(QStringLiteral("Möchten Sie das Kind 'Zoë Einmal500' jetzt zu KIVAN übertragen?"),
                        true)
        .expectProtocol();
    ASSERT_TRUE(childrenHooks().portalExchange(QStringLiteral("synckind"), k));
    const QString number = one(QStringLiteral("SELECT trim(extid) FROM portal WHERE kindnr = ?"), {Value(k)});
    ASSERT_TRUE(number.startsWith(QStringLiteral("KV-V-")));
    // The list ends with the refused change: it is not signed, and nothing more is sent for this
    // child in the run.
    EXPECT_EQ(lines(fresh()),
              QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") + number,
                           QStringLiteral("POST /e2e/Betreuungsvertrag/aenderung")}));
    // The number from the first booking is kept although the child is not finished, and the
    // operation is AEN instead of NEW. Without both, the next run would create a second basic
    // contract.
    EXPECT_EQ(linkOf(k), QStringLiteral("X|AEN|") + number);
    EXPECT_TRUE(protocol().contains(QStringLiteral("bleibt zur Übertragung an KIVAN markiert")));

    auto &kivan = dynamic_cast<boportalkivan &>(activePortal());
    kivan.limport = false;
    prompter.expectProtocol();
    kivan.sync(QString());
    const QStringList again = fresh();
    // Both bookings go again, including the one already taken, because the mark belongs to the
    // child and not to a single booking. Both are changes now, so sending the first one twice does
    // not add a contract.
    EXPECT_EQ(lines(again),
              QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag/aenderung"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") + number,
                           QStringLiteral("POST /e2e/Betreuungsvertrag/aenderung"),
                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") + number}));
    ASSERT_EQ(again.size(), 4);
    EXPECT_TRUE(body(again.at(2)).contains(QStringLiteral("<Betreuungsdauer>3</Betreuungsdauer>")));
    // Type and number are compared apart, so the operation in the middle is left open.
    EXPECT_EQ(linkOf(k).section(u'|', 0, 0), QStringLiteral("E"));
    EXPECT_EQ(linkOf(k).section(u'|', 2), number);
}

// The peer's tenant "merkt" lists the basic contracts it took: a new child's contract is
// taken, but the child's mark cannot be written after it; the child stays marked as being
// sent, and the next run asks KIVAN, finds the contract and sends the child as its change,
// never as a second basic contract. A child marked as being sent that KIVAN does not hold is
// sent as new once; when KIVAN's list cannot be read, nothing is sent and the reason told.
TEST_F(KivanExchange, AContractKivanTookWhoseMarkFailedIsNeverSentAsASecondOne)
{
    // Points the profile at another tenant and selects the portal anew after storing it. The
    // ASSERTs leave the lambda only, not the test.
    const auto tenant = [&](const char *name) {
        ConnectionProfile p = ConnectionProfile::read(QStringLiteral("KIVAN-E2E"));
        ASSERT_TRUE(p.found());
        p.setField(3, QStringLiteral("/") + QString::fromLatin1(name) + u'/');
        ASSERT_TRUE(p.store());
        setportal(QString());
        setportal(QStringLiteral("KIVAN-E2E"));
    };
    // One counter for each tenant, doing what seen does for "e2e". The map's operator creates a
    // missing entry as 0, so the first call for a tenant returns all that is stored there.
    std::map<QString, int> seenOf;
    const auto sent = [&](const char *name) {
        QStringList out;
        const QStringList files = peerReceived(QStringLiteral("kivan-") + QString::fromLatin1(name));
        for (const QString &f : files.mid(seenOf[QString::fromLatin1(name)]))
            out << QString::fromUtf8(bytesOf(f)).section(u'\n', 0, 0);
        seenOf[QString::fromLatin1(name)] = int(files.size());
        return out;
    };
    const auto sync = [&] {
        auto &kivan = dynamic_cast<boportalkivan &>(activePortal());
        kivan.limport = false;
        prompter.expectProtocol();
        kivan.sync(QString());
    };
    // Called for the side effect: the results are dropped and the counters now stand behind
    // whatever earlier tests left with these two tenants.
    sent("merkt");
    sent("fail500");
    tenant("merkt");
    const qint64 k = child(QStringLiteral("Merkmal"));
    booking(k, QDate(2025, 11, 1), 4);
    link(k, QString(), QStringLiteral("X"), QStringLiteral("NEW"));
    // Refuses just the step to type E. The change to P, made before the request goes out, still
    // passes, which imitates a database that fails between KIVAN's acceptance and the local mark.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nomark BEFORE UPDATE OF typ ON main.portal "
                                         "WHEN NEW.typ = 'E' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    sync();
    QStringList reqs = sent("merkt");
    ASSERT_EQ(reqs.size(), 2) << reqs.join(u'\n').toStdString();
    EXPECT_EQ(reqs.at(0), QStringLiteral("POST /merkt/Betreuungsvertrag"));
    // The row has no number, as the write that failed would have stored it. The path of the
    // signature request ends with it, so the last part after a slash is taken from there.
    const QString number = reqs.at(1).section(u'/', -1);
    ASSERT_TRUE(number.startsWith(QStringLiteral("KV-V-"))) << reqs.at(1).toStdString();
    // P without a number is the state that says the outcome is unknown. It must not fall back to
    // X, which would send the child as new without asking.
    EXPECT_EQ(linkOf(k), QStringLiteral("P|NEW|"));
    EXPECT_TRUE(protocol().contains(QStringLiteral("Der nächste Export fragt KIVAN nach dem Vertrag.")));

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nomark")));
    sync();
    reqs = sent("merkt");
    ASSERT_EQ(reqs.size(), 3) << reqs.join(u'\n').toStdString();
    EXPECT_EQ(reqs.at(0), QStringLiteral("GET /merkt/Betreuungsvertrag/neu/2025-10-05"));
    EXPECT_EQ(reqs.at(1), QStringLiteral("POST /merkt/Betreuungsvertrag/aenderung"));
    // The same number as in the first run proves that the contract was found again and not made
    // anew. The row then holds this number with type E and operation AEN.
    EXPECT_EQ(reqs.at(2), QStringLiteral("POST /merkt/Betreuungsvertrag/unterschreiben/") + number);
    EXPECT_EQ(linkOf(k), QStringLiteral("E|AEN|") + number);
    EXPECT_TRUE(protocol().contains(QStringLiteral("KIVAN hält den Vertrag mit ID ") + number));
    // Settled: a further run sends nothing.
    sync();
    EXPECT_EQ(sent("merkt"), QStringList());
    EXPECT_EQ(linkOf(k), QStringLiteral("E|AEN|") + number);

    // Marked as being sent, but KIVAN does not hold it: sent as new, once.
    const qint64 other = child(QStringLiteral("Unbekannt"));
    booking(other, QDate(2025, 11, 1), 4);
    // Looks the same locally as the child above after its failed mark, P and no number. What
    // differs is KIVAN's answer, so the decision cannot be made from the row alone.
    link(other, QString(), QStringLiteral("P"), QStringLiteral("NEW"));
    sync();
    reqs = sent("merkt");
    ASSERT_EQ(reqs.size(), 3) << reqs.join(u'\n').toStdString();
    EXPECT_TRUE(reqs.at(0).startsWith(QStringLiteral("GET /merkt/Betreuungsvertrag/neu/")));
    EXPECT_EQ(reqs.at(1), QStringLiteral("POST /merkt/Betreuungsvertrag"));
    EXPECT_TRUE(linkOf(other).startsWith(QStringLiteral("E|NEW|KV-V-")));

    // KIVAN's list cannot be read: not sent, the reason told, still marked as being sent.
    tenant("fail500");
    const qint64 third = child(QStringLiteral("Ungewiss"));
    booking(third, QDate(2025, 11, 1), 4);
    link(third, QString(), QStringLiteral("P"), QStringLiteral("NEW"));
    sync();
    reqs = sent("fail500");
    // One GET and no POST: an unreadable list must not be taken for a list without the contract,
    // as that could create a second one.
    ASSERT_EQ(reqs.size(), 1) << reqs.join(u'\n').toStdString();
    EXPECT_TRUE(reqs.at(0).startsWith(QStringLiteral("GET /fail500/Betreuungsvertrag/neu/")));
    EXPECT_EQ(linkOf(third), QStringLiteral("P|NEW|"));
    EXPECT_TRUE(
        protocol().contains(QStringLiteral("Kind Zoë Ungewiss wurde nicht exportiert: Der Vertrag wurde "
                                           "schon an KIVAN gesendet, ob KIVAN ihn hält, konnte nicht "
                                           "geprüft werden (")))
        << protocol().toStdString();
}

// The initial transfer picks its children itself, without marks set beforehand. Two without a
// portal row are taken, and the one that already has a contract number is left out.
TEST_F(KivanExchange, TheInitialTransferSendsTheChildrenInCareWithoutANumber)
{
    const qint64 a = child(QStringLiteral("Anfang"));
    booking(a, QDate(2025, 11, 1), 3);
    const qint64 b = child(QStringLiteral("Beginn"), QStringLiteral("E"));
    booking(b, QDate(2025, 11, 1), 3);
    const qint64 known = child(QStringLiteral("Bekannt"));
    link(known, QStringLiteral("KV-V-900"), QStringLiteral("E"), QStringLiteral("AEN"));
    // Two prompts precede the transfer, a confirmation and then the number of children prepared.
    // The figure 2 in the second already shows that the child with KV-V-900 was not chosen.
    prompter.expectConfirmCheck(QStringLiteral("VelnarDIVA an Kivan übermitteln?"), true)
        .expectQuestion(QStringLiteral("2 Kinder für den Initialexport zu Kivan vorbereitet."), true)
        .expectProtocol();
    ASSERT_TRUE(activePortal().initbestandsabgleich(false));
    EXPECT_EQ(activePortal().ninitialkinder, 2);
    // Three requests for two contracts: the first child is signed at once, the second has
    // sub-status E and stays an unsigned draft. Both rows still end as "E|NEW", since the mark
    // records the sending and not the signature.
    EXPECT_EQ(lines(fresh()), QStringList({QStringLiteral("POST /e2e/Betreuungsvertrag"),
                                           QStringLiteral("POST /e2e/Betreuungsvertrag/unterschreiben/") +
                                               linkOf(a).section(u'|', 2),
                                           QStringLiteral("POST /e2e/Betreuungsvertrag")}));
    EXPECT_TRUE(linkOf(a).startsWith(QStringLiteral("E|NEW|KV-V-")));
    EXPECT_TRUE(linkOf(b).startsWith(QStringLiteral("E|NEW|KV-V-")));
    EXPECT_EQ(linkOf(known), QStringLiteral("E|AEN|KV-V-900"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE trim(vorgang) = 'INI'")),
              QStringLiteral("2"));
    EXPECT_TRUE(protocol().contains(QStringLiteral("Es wurden 2 Kinder exportiert!")));
}

} // namespace
} // namespace kita::test
