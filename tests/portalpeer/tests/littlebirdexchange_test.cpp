// The Little Bird exchange of a client against the local Little Bird peer, as the program's
// portal object runs it: a synchronisation fetches the contracts and uploads the marked
// children in one DATATRANSFER file (well-formed, first two guardians, the end of the last
// booking as leaving date), refuses children without guardians or without a known end with
// their reasons, marks only the sent children as exported and records the ticket, whose
// state is then followed to done; a failed upload leaves the children marked for the next
// run; only changes of the child record mark it; a child of an import comes whole or not at
// all; the ticket's state as German text.

#include "app/xprofile.h"
#include "children/childbos.h"
#include "children/hooks.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/littlebirdportal.h"
#include "portals/portalbase.h"
#include "portals/portalhooks.h"
#include "portals/tests/portalfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the real portal object against the local peer and judges it by what it leaves behind: rows
// read with SQL, files in the export folder and the text of the protocol. SetUp stores the
// connection profile, makes that portal the active one and prepares three marked children, so a
// test can start a run at once. Each run that writes a protocol has to be announced to the
// prompter beforehand, and TearDown fails the test if an announced prompt did not come or an
// unannounced one did. A test changes the peer's behaviour through the profile's tenant or the
// facility's portalid.
class LittleBirdExchange : public PortalFixture
{
protected:
    // Builds one child for each outcome of an export: Anna has three guardians and a booking that
    // ends, so she can be sent; Ben has no guardian; Cara has one, but her booking has no end. A
    // fatal failure in here keeps the test body from running, while TearDown still runs.
    void SetUp() override
    {
        PortalFixture::SetUp();
        // Without the peers the tests fail instead of being skipped, so a run that never reached a
        // peer cannot pass for a good one.
        ASSERT_GT(peerPort("littlebird"), 0) << "the portal peers are not running";
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(exchange());
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("PortalLittleBird"), QStringLiteral("Pfad"), Value(exchange())));
        // The portalid goes into the file's name and its instituteID, and the peer's answer to an
        // import depends on it. The ampersand in name2 is there to test the escaping in the
        // exported XML.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'LB-4711', name = 'Kita', name2 = "
                                     "'Sonne & Mond', portalverf = 'LITTLEBIRD-E2E'")));
        // The profile has to be stored under the same name that setportal gets below. Hooks and
        // portal in turn come before the renames at the end of SetUp, because those are what
        // leaves the marks the tests start from.
        profile(QStringLiteral("lb-e2e"));
        installPortalHooks();
        setportal(QStringLiteral("LITTLEBIRD-E2E"));
        // The number of guardians matters: with Anna's three and Cara's one there are four rows in
        // erzber, a count on which the test for whole imports relies.
        anna = addKind(QStringLiteral("Huber"), QStringLiteral("Anna"), QDate(2021, 3, 4));
        for (const char *n : {"Eva", "Max", "Oma"})
            addGuardian(anna, QString::fromLatin1(n));
        addBooking(anna, QDate(2024, 9, 1), QDate(2026, 8, 31), 4);
        addBooking(anna, QDate(2025, 1, 1), QDate(2025, 1, 1), 2); // starts on its end: left out
        ben = addKind(QStringLiteral("Berg"), QStringLiteral("Ben"), QDate(2021, 5, 6));
        addBooking(ben, QDate(2024, 9, 1), QDate(2026, 8, 31), 4);
        cara = addKind(QStringLiteral("Cordes"), QStringLiteral("Cara"), QDate(2021, 7, 8));
        addGuardian(cara, QStringLiteral("Lena"));
        // The null end date is the point of this booking: Cara has a guardian, so the missing
        // leaving date is what remains to refuse her.
        addBooking(cara, QDate(2024, 9, 1), QDate(), 4);
        for (const qint64 k : {anna, ben, cara})
            rename(k, QStringLiteral("-neu"));
    }
    // The active portal is set through a free function and is not a member of the fixture, so it
    // is reset here lest the next test start with this one's. The joined lists put the text of the
    // stray or missing prompts into the failure message.
    void TearDown() override
    {
        setportal(QString());
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Stores the connection under the one fixed name, with the tenant as the first part of the
    // path: "lb-e2e" gives "/lb-e2e/api/2.1". Calling it again in the middle of a test redirects
    // the portal that is already active, with no new setportal. The ASSERT inside ends just this
    // helper, not the calling test, though the test is still marked as failed.
    void profile(const QString &tenant)
    {
        ConnectionProfile p(QStringLiteral("LITTLEBIRD-E2E"));
        p.truncate(15);
        p.setSecret(1, QStringLiteral("127.0.0.1"));
        p.setNumber(2, peerPort("littlebird"));
        p.setField(3, u'/' + tenant + QStringLiteral("/api/2.1"));
        p.setSecret(4, QStringLiteral("lb-token-0123456789-0123456789-01"));
        p.setNumber(6, 2);
        ASSERT_TRUE(p.store());
    }
    QString exchange() const { return dir.path() + QStringLiteral("/exchange"); }
    // Makes the address first, because the guardian row refers to it by number. Every guardian
    // gets the surname Huber, Cara's too, and no birth date, which the export has to fill with its
    // default.
    static void addGuardian(qint64 kind, const QString &vorname)
    {
        const qint64 adr =
            addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QStringLiteral("Huber"))},
                                             {QStringLiteral("vorname"), Value(vorname)},
                                             {QStringLiteral("famstand"), Value(QStringLiteral("LP"))}});
        addRecord(QStringLiteral("eb"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("adrnr"), Value(adr)},
                                         {QStringLiteral("erzber"), Value(true)}});
    }
    // A null date for bis makes a booking without end. The category kat shows up as hours in the
    // export: 4 is written there as 5.0.
    static void addBooking(qint64 kind, const QDate &von, const QDate &bis, int kat)
    {
        addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                         {QStringLiteral("belvon"), Value(von)},
                                         {QStringLiteral("belbis"), Value(bis)},
                                         {QStringLiteral("buzeitkat"), Value(kat)}});
    }
    // Saves the child with a changed first name through the children module's hook.
    void rename(qint64 k, const QString &suffix)
    {
        bokind kind;
        ASSERT_TRUE(kind.read(Value(k)));
        // The copy has to be taken before the first name is changed. The hook gets the new and the
        // old record, and with two equal ones it would have no change to see.
        const Record before = kind.ds;
        kind.ds.set(QStringLiteral("vorname"),
                    Value(before.value(QStringLiteral("vorname")).toString() + suffix));
        ASSERT_TRUE(kind.write());
        portalRegister(QStringLiteral("kind"), k, kind.ds, before);
    }
    // Gives the child's link as "typ|vorgang": "X|AEN" is a child marked for export, "E|EXP" one
    // that was sent. A child without a link gives an empty string, so a test can compare with
    // QString().
    QString linkOf(qint64 k)
    {
        return one(QStringLiteral("SELECT trim(typ) || '|' || trim(vorgang) FROM portal WHERE kindnr = ?"),
                   {Value(k)});
    }
    // A file that cannot be opened reads as empty, so a missing protocol or export shows up as a
    // failed comparison in the test.
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Asks the active portal for its log file at each call, so it gives the protocol of the latest
    // run. Call it after the run has ended and before the next one starts.
    QString protocol() { return QString::fromUtf8(bytesOf(activePortal().clogfile)); }
    QString exportFolder() { return activePortal().getpath(QStringLiteral("export")); }
    QStringList exported() { return QDir(exportFolder()).entryList(QDir::Files); }
    // SetUp hands the addresses of both objects to the context, so they are members that last
    // through the test body and not locals of SetUp.
    xprofile sysini, groupini;
    qint64 anna = 0, ben = 0, cara = 0;
};

// Follows one child through the whole round: marked, written to the file, uploaded, linked as
// sent, and then its ticket fetched in a separate step. The two refused children run along to show
// that they neither stop the upload nor lose their marks.
TEST_F(LittleBirdExchange, ASyncUploadsTheMarkedChildrenAndFollowsTheTicketToDone)
{
    // Checks the starting point, since "E|EXP" below proves an export only if the link was not
    // already in that state.
    ASSERT_EQ(linkOf(anna), QStringLiteral("X|AEN"));
    prompter.expectProtocol();
    activePortal().sync(QString());
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("<h3>Datenimport vom LittleBird</h3>")));
    EXPECT_TRUE(log.contains(QStringLiteral("Kind Anna-neu Huber wurde exportiert.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Keine Erziehungsberechtigten zu Kind Ben-neu Berg angegeben.")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Kein Austrittsdatum angegeben und keine relevanten Buchungen zu Kind Cara-neu Cordes gefunden.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Es wurde ein Kind exportiert!")));
    EXPECT_EQ(linkOf(anna), QStringLiteral("E|EXP"));
    // Ben and Cara keep their marks, so a later run offers them again once their data is complete.
    EXPECT_EQ(linkOf(ben), QStringLiteral("X|AEN"));
    EXPECT_EQ(linkOf(cara), QStringLiteral("X|AEN"));

    const QStringList files = exported();
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(exportFolder()).filePath(files.first());
    // The name is matched by its shape with the digits left open; its last part is the portalid
    // from SetUp.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ak\\d{8}_\\d{6}1_LB-4711\\.xml$"))
                    .match(files.first())
                    .hasMatch());
    // Starts the external program xmllint, which has to be installed: if it cannot be started,
    // execute returns a negative value and the check fails. Without a schema it tests that the
    // file is well-formed and nothing more, so the contents are checked separately below.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    const QString xml = QString::fromUtf8(bytesOf(file));
    EXPECT_TRUE(
        xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATATRANSFER date=\"")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("instituteID=\"LB-4711\" instituteName=\"Kita Sonne &amp; Mond\"")));
    // Two of Anna's three guardians and one of her two bookings. As the counts cover the whole
    // file, they also show that nothing of Ben or Cara got into it; Cara's guardian would make it
    // three.
    EXPECT_EQ(xml.count(QStringLiteral("<ERZIEHUNGSBERECHTIGTER>")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<BELEGUNGSBUCHUNG>")), 1);
    // Values the export derives rather than copies: the leaving date is the end of Anna's last
    // booking, the marital status LP becomes its full German text, category 4 becomes 5.0 hours,
    // and a guardian without a birth date gets 1900-01-01. The first entry also fixes the
    // indentation.
    for (const QString &s :
         {QStringLiteral("    <KIND>\n      <GUELTIGAB>"), QStringLiteral("<AUSTRDAT>2026-08-31</AUSTRDAT>"),
          QStringLiteral("<VORNAME>Anna-neu</VORNAME>"),
          QStringLiteral("<FAMSTAND>eheähnliche Gemeinschaft</FAMSTAND>"),
          QStringLiteral("<GEBDATUM>1900-01-01</GEBDATUM>"), QStringLiteral("<BETRZEIT>5.0</BETRZEIT>"),
          QStringLiteral("<BELBIS>2026-08-31</BELBIS>"),
          QStringLiteral("<EINRICHTUNGSID>LB-4711</EINRICHTUNGSID>")})
        EXPECT_TRUE(xml.contains(s)) << s.toStdString();

    // The upload's ticket, then its state.
    const QStringList msg =
        rows(QStringLiteral("SELECT trim(betreff) || '|' || trim(text) FROM portalm WHERE vorgang = 'EXL'"));
    ASSERT_EQ(msg.size(), 1);
    // The subject names the child and the text holds the ticket, which begins with the tenant of
    // the profile. This row is how the later query knows which ticket to ask for.
    EXPECT_TRUE(msg.first().startsWith(QStringLiteral("Export nach LittleBird Anna-neu Huber|T-lb-e2e-")))
        << msg.first().toStdString();
    // The ticket query is called on the concrete class. The pointer form of the cast gives null
    // for another portal, so the test stops with a clear failure and not with an exception.
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    // The return value counts the messages brought up to date, here the one upload. That message
    // is then marked erledigt, which the next query uses to find it.
    EXPECT_EQ(lb->refreshticketmessages(), 1);
    const QString action =
        one(QStringLiteral("SELECT aktion FROM portalm WHERE vorgang = 'EXL' AND erledigt = 1"));
    // The German summary comes first, then an empty line and the start of the server's JSON. The
    // prefix stops at the brace, so the rest of the answer may vary. One record gives the singular
    // "Ein Datensatz".
    EXPECT_TRUE(action.startsWith(
        QStringLiteral("Verarbeitung in LittleBird erfolgreich abgeschlossen am 28.12.2026 um 10:05\n"
                       " Ein Datensatz wurde nach LittleBird übertragen\n"
                       " Ein Datensatz wurde in LittleBird importiert\n\n{")))
        << action.toStdString();
}

// The file of an export is the DATATRANSFER document of its field list, whole: a child with
// every field filled, its first two of three guardians (one with every field, one with
// hardly any) and its one booking of two that is not left out.
TEST_F(LittleBirdExchange, TheExportFileIsTheDocumentOfItsFieldList)
{
    // Bound to the one placeholder of each statement in the first loop. The second loop's
    // statements have no placeholder and pick their rows by first name, so they run without a
    // binding. The changes go straight to the tables; the mark from SetUp stays, because the
    // update of portal leaves typ and vorgang alone.
    const Value child(anna);
    for (const char *sql :
         {"UPDATE kind SET anldat = '2024-05-02 09:30:00', kindid = 417, gebort = 'Passau', strasse = 'Am "
          "Bach 3', "
          "lkz = 'D', ortsteil = 'Achdorf', telefon = '0871 12', konfess = 'rk', staatsang = '001', "
          "doppstaat = "
          "'163', geschlecht = 'w', sprache = ';deutsch;türkisch;', wlnotiz = 'Notiz & \"mehr\" <bitte> "
          "O''Neill', anzgeschw = 1 WHERE kindnr = ?",
          "UPDATE portal SET extid = 'LB12-V7', portalid = 'P-900' WHERE kindnr = ?",
          "UPDATE belegung SET zeiten = ' 07:30|13:30 ', migration = 1, mittagvpfl = 1 WHERE kindnr = ? AND "
          "belvon = '2024-09-01'",
          "INSERT INTO gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (90, ?, 3, '2024-09-01', '1')",
          "UPDATE erzber SET alleinerz = 1 WHERE kindnr = ? AND adrnr = (SELECT adrnr FROM adressen WHERE "
          "vorname = 'Eva')"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), {child})) << sql;
    // Eva gets every field and Max empty strings, so the document shows how both filled and empty
    // values are written. The text is read as UTF-8 because of the umlaut in the group's name,
    // which the child's gruki row refers to by number 3.
    for (const char *sql :
         {"INSERT INTO gruppe (grunr, bez, typ) VALUES (3, 'Bären', '1')",
          "UPDATE adressen SET anrede = 'Frau', strasse = 'Am Bach 3', lkz = 'D', plz = '84028', wohnort = "
          "'Landshut', ortsteil = 'Achdorf', telefon = '0871 12', telnum = '0871 99|0171 1', email = "
          "'eva@example.org', konfess = 'ev', herkunft = '001', staatsang = '001', gebdatum = '1990-07-15' "
          "WHERE vorname = 'Eva'",
          "UPDATE adressen SET anrede = '', strasse = '', lkz = '', plz = '', wohnort = '', ortsteil = '', "
          "telefon = '', telnum = '', email = '', konfess = '', herkunft = '', staatsang = '' WHERE vorname "
          "= 'Max'"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    // Keeps the import out of this sync, so the file depends on the data set up here and not on
    // children the peer would deliver.
    lb->limport = false;
    prompter.expectProtocol();
    lb->sync(QString());
    const QStringList files = exported();
    ASSERT_EQ(files.size(), 1);
    // Compares the entire text, so a change in element order, indentation or a default value fails
    // here and needs the stored document to be updated with it.
    EXPECT_EQ(QString::fromUtf8(bytesOf(QDir(exportFolder()).filePath(files.first()))),
              QString::fromUtf8(bytesOf(QStringLiteral(KITA_TEST_DATA "/littlebird-export.xml"))));
}

// The tenant "fail-e2e" makes the peer refuse the upload. Mark and message must follow the
// upload's success and not the writing of the file, or the child would be lost to later runs.
TEST_F(LittleBirdExchange, AFailedUploadLeavesTheChildrenMarkedForTheNextRun)
{
    profile(QStringLiteral("fail-e2e"));
    prompter.expectProtocol();
    activePortal().export_(QStringLiteral("ALL"));
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("nach LittleBird fehlgeschlagen!")));
    EXPECT_TRUE(log.contains(QStringLiteral("Es konnten keine Kinder exportiert werden!")));
    EXPECT_EQ(linkOf(anna), QStringLiteral("X|AEN"));
    // The file is written before the upload and stays in the folder when that fails, so a file
    // there is no proof that a child was sent. The missing EXL message shows that no ticket was
    // recorded.
    EXPECT_EQ(exported().size(), 1);
    EXPECT_TRUE(rows(QStringLiteral("SELECT pmnr FROM portalm WHERE vorgang = 'EXL'")).isEmpty());

    // The next run takes them again.
    profile(QStringLiteral("lb-e2e"));
    prompter.expectProtocol();
    activePortal().export_(QStringLiteral("ALL"));
    EXPECT_EQ(linkOf(anna), QStringLiteral("E|EXP"));
}

// Runs the initial transfer twice, with different answers from a dialog replaced by a lambda. All
// three children already have a link from SetUp, so without "all" none is left to send, and with
// it all three are prepared.
TEST_F(LittleBirdExchange, TheInitialTransferWithItsOptionsSendsTheLinkedChildrenToo)
{
    // Without "all", children that already have a portal id are not prepared again.
    QList<bool> answer{false, false};
    QStringList offered;
    // The lambda holds answer and offered by reference: the second call sees the new answers
    // without being installed again, and the hook has to be cleared before these locals go out of
    // scope.
    portalPeriodOptionsDialog() = [&](QDate &, QDate &, const QString &, const QString &title,
                                      const QStringList &options, QList<bool> &checked) {
        offered = QStringList{title} + options;
        checked = answer;
        return true;
    };
    prompter.expectConfirmCheck(QStringLiteral("an LittleBird übermitteln"), true);
    prompter.expectMessage(
        QStringLiteral("Es konnten keine aktiven Kinder ermittelt und ausgegeben werden!"));
    EXPECT_TRUE(activePortal().initbestandsabgleich(true));
    // Title first, then the options in order. That order gives the checked list its meaning: index
    // 0 is "all", index 1 is "separately".
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Initialabgleich mit LittleBird"),
                                    QStringLiteral("Alle aktiven Kinder exportieren"),
                                    QStringLiteral("Jedes Kind separat übertragen")}));
    // With "all" and "separately": the linked children are sent, each in a file of its own.
    answer = {true, true};
    prompter.expectConfirmCheck(QStringLiteral("an LittleBird übermitteln"), true);
    // The question counts the prepared children, before any is refused: it says 3, although Ben
    // and Cara still lack what an export needs.
    prompter.expectQuestion(QStringLiteral("3 Kinder für den Initialexport zu LittleBird vorbereitet."),
                            true);
    prompter.expectProtocol();
    EXPECT_TRUE(activePortal().initbestandsabgleich(true));
    // Cleared here because the lambda refers to locals of this test; a later call from another
    // test would use them after their end.
    portalPeriodOptionsDialog() = nullptr;
    EXPECT_EQ(linkOf(anna), QStringLiteral("E|EXP"));
    EXPECT_TRUE(protocol().contains(QStringLiteral("Kind Anna-neu Huber wurde exportiert.")));
}

// Covers the three ways a record of the file can meet the database: no such child (Müller), a
// child known by its own data but not linked (Stern), and a child linked by its id (Wolf).
TEST_F(LittleBirdExchange, AnImportCreatesNewChildrenAndLinksKnownOnes)
{
    const qint64 lena = addKind(QStringLiteral("Stern"), QStringLiteral("Lena"), QDate(2022, 6, 1));
    // Linked under its Little Bird child id before the contract id was known, and stored
    // under another postcode, so that only that id finds him.
    const qint64 paul =
        addKind(QStringLiteral("Wolf"), QStringLiteral("Paul"), QDate(2021, 2, 3), QStringLiteral("84030"));
    {
        PortalSatz link;
        link.ctyp = QStringLiteral("E");
        link.cvorg = QStringLiteral("EXP");
        link.nkindnr = paul;
        // Holds the child id alone. The full external id is the child id, a hyphen and the
        // contract id, so after the import it reads "LB88-V2".
        link.cextid = QStringLiteral("LB88");
        link.dgebdatum = QDate(2021, 2, 3);
        link.nkindid = paul;
        ASSERT_GT(activePortal().setportalsatz(link), 0);
    }
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    // Runs the import without the export that sync would add, so the marked children of SetUp stay
    // out of it. The protocol is read after endlog, when it is complete.
    auto run = [&] {
        prompter.expectProtocol();
        lb->startlog();
        lb->import();
        lb->endlog();
        return protocol();
    };
    // The group has to exist before the first run, because the import looks it up by the name in
    // the file and does not create it.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (3, 'Bären', '1')")));
    const QString first = run();
    EXPECT_TRUE(first.contains(QStringLiteral("Jörg")));
    // The new child lands in the group the file names, as its main group from its admission;
    // a group the client does not have is named in the protocol, and the child comes without.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.name || '|' || x.grunr || '|' || x.gkvon || '|' || x.typ FROM gruki x "
                            "JOIN kind k ON k.kindnr = x.kindnr ORDER BY k.name")),
        QStringList{QStringLiteral("Müller|3|2025-09-01|1")});
    EXPECT_TRUE(first.contains(QStringLiteral(
        "<br>- Zuordnung zu Gruppe 'Igel' konnte nicht angelegt werden (Gruppe nicht vorhanden!).")))
        << first.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Ost'")), QStringLiteral("1"));
    const QString joerg = one(QStringLiteral("SELECT kindnr FROM kind WHERE name = 'Müller'"));
    ASSERT_FALSE(joerg.isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT trim(typ) || '|' || trim(extid) FROM portal WHERE kindnr = ?"),
                  {Value(joerg)}),
              QStringLiteral("I|LB77-V1"));
    // The column telnum itself contains a bar between its parts, hence the double one: "Eva" + "|"
    // + "|0171 1" + "|Mutter" + "|1". The coalesce is needed because in SQL a null in a
    // concatenation makes the whole row null.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT a.vorname || '|' || coalesce(a.telnum, '') || '|' || e.bezzukind || '|' || "
                       "e.alleinerz FROM erzber e JOIN adressen a ON a.adrnr = e.adrnr WHERE e.kindnr = ? "
                       "ORDER BY e.idnr"),
                   {Value(joerg)}),
              (QStringList{QStringLiteral("Eva||0171 1|Mutter|1"), QStringLiteral("Tom & Co||Vater|0"),
                           QStringLiteral("Rosa||Mutter|1")}))
        << "every guardian of the file, each with its own single-parent flag";
    // The times are five pairs joined by "#", each a start and an end separated by a bar; the
    // first two fields are the category as a number and as two digits.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT buzeitkat || '|' || zeitkat || '|' || zeiten FROM belegung WHERE kindnr = ?"),
                  {Value(joerg)}),
              QStringLiteral("5|05|08:00|13:00#08:00|13:00#08:00|13:00#08:00|13:00#08:00|13:00"))
        << "5.5 hours: category 5";
    // Still one Wolf: his other postcode did not lead to a second child, since the link by id was
    // found.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Wolf'")), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT trim(typ) || '|' || trim(extid) FROM portal WHERE kindnr = ?"),
                  {Value(paul)}),
              QStringLiteral("I|LB88-V2"))
        << "found by the child id alone, the link takes the full external id";
    EXPECT_EQ(linkOf(lena).section(u'|', 0, 0), QStringLiteral("I"));
    EXPECT_TRUE(first.contains(QStringLiteral(" verbunden"))) << first.toStdString();

    // The same file again changes nothing.
    const QString second = run();
    // Besides the message, the count of Müller shows that the second run recognised the child made
    // by the first.
    EXPECT_TRUE(second.contains(QStringLiteral("ohne Änderung"))) << second.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Müller'")), QStringLiteral("1"));
}

// A facility without contracts has nothing to import; a server error is named as such.
TEST_F(LittleBirdExchange, AFailedFetchIsToldFromNoContracts)
{
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    // The facility's portalid chooses the peer's answer. It is changed after the portal became
    // active and still takes effect, so the import reads it at each run.
    const auto run = [&](const char *institute) {
        EXPECT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = ?"),
                              {Value(QString::fromLatin1(institute))}));
        prompter.expectProtocol();
        lb->startlog();
        lb->import();
        lb->endlog();
        return protocol();
    };
    const QString none = run("LB-NONE");
    EXPECT_TRUE(none.contains(QStringLiteral("<p>Es stehen keine Daten zum Import bereit!</p>")));
    EXPECT_FALSE(none.contains(QStringLiteral("konnten nicht")));
    const QString failed = run("LB-ERR");
    EXPECT_TRUE(
        failed.contains(QStringLiteral("<p class=\"red\"><b>Die Vertragsdaten konnten nicht von LittleBird "
                                       "abgerufen werden:</b> Der Server meldet einen internen Fehler "
                                       "(HTTP-Status 500).</p>")))
        << failed.toStdString();
    // The two messages exclude each other: "nothing to import" after a server error would hide the
    // failure from the user.
    EXPECT_FALSE(failed.contains(QStringLiteral("Es stehen keine Daten")));
}

// A record without child and contract id: the first sync makes the child and its link, the
// next ones find the linked child by its name, postcode and birth date and make none again.
TEST_F(LittleBirdExchange, ARecordWithoutIdsFindsItsLinkedChildOnTheNextSync)
{
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'LB-NOID'")));
    // Round 0 creates the child, rounds 1 and 2 have to find it. The third round also covers
    // whatever the second changed in the link.
    for (int sync = 0; sync < 3; ++sync) {
        prompter.expectProtocol();
        lb->startlog();
        lb->import();
        lb->endlog();
        const QString log = protocol();
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Ohne'")), QStringLiteral("1"))
            << sync << "\n"
            << log.toStdString();
        // Counts link rows and not children, so a second link to the same child would be noticed
        // even though the first count stays at one.
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal p JOIN kind k ON k.kindnr = p.kindnr WHERE "
                                     "k.name = 'Ohne'")),
                  QStringLiteral("1"))
            << sync;
    }
}

// Dora is added without the hook and so starts without a link. The test then calls the hook once
// for a changed booking, which must leave her so, and once for the child record, which must create
// the mark.
TEST_F(LittleBirdExchange, OnlyAChangeOfTheChildRecordMarksIt)
{
    const qint64 dora = addKind(QStringLiteral("Dorn"), QStringLiteral("Dora"), QDate(2022, 1, 2));
    EXPECT_EQ(linkOf(dora), QString());
    const qint64 id = addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(dora)},
                                                       {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                                       {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))}});
    bobelegung b;
    ASSERT_TRUE(b.read(Value(id)));
    const Record before = b.ds;
    b.ds.set(QStringLiteral("belvon"), Value(QDate(2024, 10, 1)));
    // The changed booking is not written; the hook is given both records directly, so a real
    // difference in belvon reaches it and is still ignored for the table belegung.
    portalRegister(QStringLiteral("belegung"), dora, b.ds, before);
    EXPECT_EQ(linkOf(dora), QString());
    rename(dora, QStringLiteral("x"));
    EXPECT_EQ(linkOf(dora), QStringLiteral("X|AEN"));
}

// A child whose guardian or booking cannot be written is not kept at all, while the other
// children of the file are: the protocol names what failed and shows none of the child's
// lines; once nothing refuses it, the next sync takes the child whole.
TEST_F(LittleBirdExchange, AChildIsImportedWholeOrNotAtAll)
{
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    const auto run = [&] {
        prompter.expectProtocol();
        lb->startlog();
        lb->import();
        lb->endlog();
        return protocol();
    };
    // Looks in every table the import of this child fills. The booking can be found by its date
    // because no booking from SetUp starts on 2025-09-01, and erzber must be back at the four rows
    // of the fixture.
    const auto nothingOfJoerg = [&](const char *what) {
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Müller'")), QStringLiteral("0"))
            << what;
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM adressen WHERE name IN ('Müller', 'Berger')")),
                  QStringLiteral("0"))
            << what;
        EXPECT_EQ(
            one(QStringLiteral("SELECT count(*) FROM belegung WHERE belvon = ?"), {Value(QDate(2025, 9, 1))}),
            QStringLiteral("0"))
            << what;
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal WHERE trim(extid) LIKE 'LB77%'")),
                  QStringLiteral("0"))
            << what;
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM erzber")), QStringLiteral("4")) << what;
    };
    // The fixture's own children have four guardians between them.
    ASSERT_EQ(one(QStringLiteral("SELECT count(*) FROM erzber")), QStringLiteral("4"));

    // Jörg Müller's third guardian is refused by the database.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.norosa BEFORE INSERT ON main.erzber WHEN (SELECT vorname FROM main.adressen "
        "WHERE adrnr = NEW.adrnr) = 'Rosa' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The trigger reads the first name from adressen, so Rosa's address is already stored when her
    // guardian row is refused. RAISE(ABORT) undoes just the failing statement; the child, the
    // earlier guardians and the addresses go away only if the import rolls them back itself.
    const QString guardian = run();
    nothingOfJoerg("guardian refused");
    EXPECT_TRUE(guardian.contains(QStringLiteral("Kind Jörg Müller konnte nicht gespeichert werden: die "
                                                 "Bezugsperson Rosa Berger konnte nicht angelegt "
                                                 "werden. Von diesem Kind wurde nichts gespeichert.")))
        << guardian.toStdString();
    // One mention is the failure line itself. Lines logged for him before the refusal must be
    // gone, or the protocol would report data that was not kept.
    EXPECT_EQ(guardian.count(QStringLiteral("Jörg")), 1) << guardian.toStdString();
    // The other children of the file are taken.
    for (const char *name : {"Ost", "Stern", "Wolf"})
        EXPECT_EQ(
            one(QStringLiteral("SELECT count(*) FROM kind WHERE name = ?"), {Value(QString::fromUtf8(name))}),
            QStringLiteral("1"))
            << name;

    // Then his booking.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.norosa")));
    // Refuses a later step, with the guardians now accepted, so more has to be taken back than
    // before. The condition on the date limits the trigger to bookings that start on that day.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.nobooking BEFORE INSERT ON main.belegung WHEN "
                                 "NEW.belvon = '2025-09-01' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString booking = run();
    nothingOfJoerg("booking refused");
    EXPECT_TRUE(booking.contains(QStringLiteral(
        "Kind Jörg Müller konnte nicht gespeichert werden: die Buchung ab 01.09.2025 konnte nicht angelegt "
        "werden. Von diesem Kind wurde nichts gespeichert.")))
        << booking.toStdString();
    EXPECT_EQ(booking.count(QStringLiteral("Jörg")), 1) << booking.toStdString();

    // Nothing refuses him any more: he comes whole, once.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nobooking")));
    // Third run over the same file: Jörg is new to it, while the other three were stored by the
    // first run and must not be doubled, which the last loop checks.
    const QString whole = run();
    EXPECT_FALSE(whole.contains(QStringLiteral("nichts gespeichert"))) << whole.toStdString();
    const QString joerg = one(QStringLiteral("SELECT kindnr FROM kind WHERE name = 'Müller'"));
    ASSERT_FALSE(joerg.isEmpty()) << whole.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM erzber WHERE kindnr = ?"), {Value(joerg)}),
              QStringLiteral("3"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM belegung WHERE kindnr = ?"), {Value(joerg)}),
              QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT trim(extid) FROM portal WHERE kindnr = ?"), {Value(joerg)}),
              QStringLiteral("LB77-V1"));
    for (const char *name : {"Ost", "Stern", "Wolf"})
        EXPECT_EQ(
            one(QStringLiteral("SELECT count(*) FROM kind WHERE name = ?"), {Value(QString::fromUtf8(name))}),
            QStringLiteral("1"))
            << name;
}

// Calls the static conversion directly with JSON texts; no upload or ticket is involved.
TEST_F(LittleBirdExchange, TheTicketStateAsText)
{
    struct Case
    {
        QString json, text;
    };
    const QString done = QStringLiteral("Verarbeitung in LittleBird abgeschlossen");
    // The status is matched as exact text: a space after the colon or a capital S gives an empty
    // result. A count of 0 adds no line, so "imported":0 leaves just the line for the 1234
    // received. The info "import successful" changes the sentence itself, while other info such as
    // "3 Fehler" is added in brackets on a line of its own.
    for (const Case &c : {
             Case{QString(), QString()},
             Case{QStringLiteral("{\"status\":\"active\"}"),
                  QStringLiteral("Verarbeitung in LittleBird läuft")},
             Case{QStringLiteral("{\"status\": \"finished\"}"), QString()},
             Case{QStringLiteral("{\"Status\":\"finished\"}"), QString()},
             Case{QStringLiteral("{\"status\":\"finished\",\"received\":1234,\"imported\":0}"),
                  done + QStringLiteral("\n1234 Datensätze wurden nach LittleBird übertragen")},
             Case{QStringLiteral("{\"status\":\"finished\",\"additionalInfo\":\"import successful\"}"),
                  QStringLiteral("Verarbeitung in LittleBird erfolgreich abgeschlossen")},
             Case{QStringLiteral("{\"status\":\"finished\",\"additionalInfo\":\"3 Fehler\"}"),
                  done + QStringLiteral("\n(3 Fehler)")},
         })
        EXPECT_EQ(boportallittlebird::transformticketinfo(c.json), c.text) << c.json.toStdString();
}

} // namespace
} // namespace kita::test
