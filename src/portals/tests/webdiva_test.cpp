// The exchange with WebDiva: a contract file the user chooses is imported with its
// protocol: new children among the open ones with guardians and booking, a
// cancellation of an unknown child ignored, status changes of linked children noted;
// the same file again changes nothing.

#include "app/xprofile.h"
#include "portalfixture.h"
#include "portals/portalclasses.h"
#include "portals/webdiva.h"
#include "support/initestaccess.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each exchange test goes through the portal's whole synchronisation: sync() announces the file
// choice and the protocol, runs it and returns the protocol's text, and the tests then compare
// that text with the rows in the database. The fixture stores two children already linked to
// WebDiva, so that one contract file can show new, changed and unknown children together. The last
// two tests need no file and check the status codes and the portal object that the setting
// selects.
const QString kFixture = QStringLiteral(KITA_SOURCE_DIR "/src/portals/tests/data/webdiva-vertraege.csv");

class WebDivaExchange : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        // Set before the portal is asked for its exchange folder further down.
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        // New children are open ones for WebDiva, whatever the group's ini says.
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        iniSet(groupini, QStringLiteral("Portal"), QStringLiteral("ImportInBestand"),
               Value(QStringLiteral("1")));
        ctx.setIni(IniScope::Group, &groupini);
        folder = portal.getpath();
        // With an empty folder the file checks below would look in the working directory, so the
        // test stops here.
        ASSERT_FALSE(folder.isEmpty());
        // Ida is in care with a promise from WebDiva; Tom has a contract there.
        amsel = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
        // Z is the substatus that belongs to ZUS, the code her link gets below. Child and link
        // thus agree before the import, and the file's new status is a real change.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE kind SET substatus = 'Z', geschlecht = 'w' WHERE kindnr = ?"),
                      {Value(amsel)}));
        link(amsel, QStringLiteral("WD-104"), QStringLiteral("ZUS"));
        // The old street is there to be replaced: the file brings a new one, and the protocol has
        // to show both.
        dorn = addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30),
                       QStringLiteral("84028"), QStringLiteral("Alte Str. 1"));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE kind SET geschlecht = 'm' WHERE kindnr = ?"), {Value(dorn)}));
        link(dorn, QStringLiteral("WD-105"), QStringLiteral("VER"));
    }

    // Goes through the portal's own method instead of plain SQL, so the rows look like those of an
    // earlier import. A result above 0 means the link was stored.
    void link(qint64 kind, const QString &extid, const QString &vorgang)
    {
        ASSERT_GT(portal.setportalsatz(
                      {.ctyp = QStringLiteral("I"), .cvorg = vorgang, .nkindnr = kind, .cextid = extid}),
                  0);
    }

    // A synchronisation that chooses the file; the protocol's text.
    QString sync(const QString &file)
    {
        // Both expectations are queued before the run, in the order in which the dialogs appear.
        // An empty file name stands for a user who chooses nothing.
        prompter.expectOpenFile(file);
        prompter.expectProtocol(QStringLiteral("WebDiva-log-"));
        portal.sync();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
        // The log's path is known only after the run. Each call returns the protocol of its own
        // run.
        QFile f(portal.clogfile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << portal.clogfile.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // One line per child with status, note and link, followed by the numbers of messages,
    // guardians and bookings, so that two calls can be compared as text. The LEFT JOIN keeps
    // children without a link, and each coalesce is needed because a single NULL would turn the
    // whole joined line into NULL.
    QString state()
    {
        return rows(
                   QStringLiteral("SELECT k.kindnr || ':' || k.status || coalesce(k.substatus, '') || ':' || "
                                  "coalesce(k.wlnotiz, '') || ':' || coalesce(p.vorgang, '') || ':' || "
                                  "coalesce(p.importstat, '') FROM kind k LEFT JOIN portal p ON p.kindnr = "
                                  "k.kindnr ORDER BY k.kindnr"))
                   .join(u'\n') +
               one(QStringLiteral("SELECT (SELECT count(*) FROM portalm) || '/' || (SELECT count(*) FROM "
                                  "erzber) || '/' || (SELECT count(*) FROM belegung)"));
    }

    // A member, because the context is given its address and uses it after SetUp has returned.
    xprofile groupini;
    boportalwebkita portal;
    QString folder;
    qint64 amsel = 0, dorn = 0;
};

TEST_F(WebDivaExchange, AContractFileIsImportedWithItsProtocolAndTheSameFileAgainChangesNothing)
{
    // The file holds five children: Elif and Leo are new, Ana is an unknown child with a
    // cancellation, and Ida and Tom are linked already. That gives the summary's 5 read, 4 taken
    // and 1 refused.
    const QString protocol = sync(kFixture);
    // Taken from the context, whose date the import writes into its notes.
    const QString today = ctx.today().toString(QStringLiteral("dd.MM.yyyy"));

    // The user's file stays; its copy went through the exchange folder into "import".
    EXPECT_TRUE(QFile::exists(kFixture));
    // The file must not stay in the exchange folder itself once it has been processed.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("webdiva-vertraege.csv")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("import/webdiva-vertraege.csv")));

    // Two new open children with their contract data, the cancellation not created.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name || '|' || vorname || '|' || gebdatum || '|' || geschlecht || '|' || "
                            "strasse || '|' || plz || '|' || wohnort || '|' || anmdat || '|' || aufndat || "
                            "'|' || status || '|' || coalesce(substatus, '') || '|' || coalesce(wlnotiz, '') "
                            "FROM kind WHERE kindnr > ? ORDER BY kindnr"),
             {Value(dorn)}),
        QStringList({QStringLiteral("Öztürk|Elif|2022-03-14|w|Lindenweg 4a|84028|Landshut|2025-01-10|"
                                    "2025-09-01|-|V|") +
                         today + QStringLiteral(" Betreuungsform: Krippe"),
                     QStringLiteral("Brandl|Leo|2023-06-11|m|Ahornweg 2|84032|Altdorf|2025-02-03|2026-01-"
                                    "01|-||")}));
    // The new children's numbers are assigned on insert, so they are looked up by external id.
    const qint64 elif = portal.getkindbyextid(QStringLiteral("WD-101")).value();
    const qint64 leo = portal.getkindbyextid(QStringLiteral("WD-102")).value();
    // With a number of 0 the queries below would ask about no child and fail with misleading
    // differences.
    ASSERT_GT(elif, 0);
    ASSERT_GT(leo, 0);
    // An id without a link gives the number 0, which is how the ignored cancellation shows.
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("WD-103")), 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT typ || vorgang || '|' || importstat || '|' || poid FROM portal WHERE "
                            "kindnr IN (?, ?) ORDER BY kindnr"),
             {Value(elif), Value(leo)}),
        QStringList({QStringLiteral("IVER|VER|WK"), QStringLiteral("IWAL|WAL|WK")}));
    // Guardians by their form of address; the booking of the contract, of the wish.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.vorname || '|' || a.strasse || '|' || coalesce(a.gebdatum, '') || '|' "
                            "|| e.bezzukind || '|' || e.erzber FROM erzber e JOIN adressen a ON a.adrnr = "
                            "e.adrnr WHERE e.kindnr = ? ORDER BY e.idnr"),
             {Value(elif)}),
        QStringList({QStringLiteral("Ayşe|Lindenweg 4a|1990-05-02|Mutter|1"),
                     QStringLiteral("Murat|Lindenweg 4a||Vater|1")}));
    // The query takes the whole table, so it also proves that Ida and Tom got no booking. Each
    // booking starts on the child's admission date and ends on 31 August of the year the child
    // turns six: Elif, born 14.3.2022, in 2028 and Leo, born 11.6.2023, in 2029.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT kindnr || '|' || belvon || '|' || coalesce(belbis, '') || '|' || "
                            "coalesce(buzeitkat, '') || '|' || coalesce(zeitkat, '') || '|' || zkmanu || '|' "
                            "|| mittagvpfl FROM belegung ORDER BY kindnr")),
        QStringList({QStringLiteral("%1|2025-09-01|2028-08-31|4|05|1|1").arg(elif),
                     QStringLiteral("%1|2026-01-01|2029-08-31|0||1|0").arg(leo)}));

    // Ida's promise was accepted by her parents: noted in the child, its link and a message.
    EXPECT_EQ(
        one(QStringLiteral("SELECT substatus || '|' || wlnotiz FROM kind WHERE kindnr = ?"), {Value(amsel)}),
        QStringLiteral("B|") + today + QStringLiteral(" Status KP: ZUSAGEDURCHELTERN"));
    // The link moves from ZUS to ZDE in both columns, in step with the child's substatus going
    // from Z to B.
    EXPECT_EQ(one(QStringLiteral("SELECT vorgang || '|' || importstat FROM portal WHERE kindnr = ?"),
                  {Value(amsel)}),
              QStringLiteral("ZDE|ZDE"));
    // Messages come in the order they were written. There is one for each new child and one for
    // Ida's new status, but none for Tom, whose data changed while his status did not, and none
    // for the child that was not created.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT kindnr || '|' || typ || '|' || vorgang || '|' || betreff FROM portalm "
                            "ORDER BY pmnr")),
        QStringList({QStringLiteral("%1|I|VER|Kind mit Status NEUVERTRAG unter 'Offene Kinder' neu angelegt.")
                         .arg(elif),
                     QStringLiteral("%1|I|WAL|Kind mit Status WARTELISTE unter 'Offene Kinder' neu angelegt.")
                         .arg(leo),
                     QStringLiteral("%1|I|ZDE|Kind mit Status ZUSAGE in VelnarDIVA hat im WebDiva den Status "
                                    "ZUSAGEDURCHELTERN.")
                         .arg(amsel)}));

    // The protocol: the chosen file, each child, Tom's move in the table, the summary.
    for (const QString &text :
         {QStringLiteral("<h3>Datenimport von WebDiva</h3>"), QStringLiteral("WebDiva: ") + kFixture,
          QStringLiteral("Datei webdiva-vertraege.csv verarbeitet."),
          QStringLiteral("Kind <b>Elif Öztürk</b> wurde mit Status NEUVERTRAG importiert."),
          QStringLiteral("- Bezugsperson Ayşe Öztürk (Mutter) wurde angelegt."),
          QStringLiteral(
              "In VelnarDIVA nicht vorhandenes Kind Ana Cortes mit Status ABSAGE wurde nicht importiert."),
          QStringLiteral("Kind <b>Ida Amsel</b> mit Status ZUSAGE in VelnarDIVA hat im WebDiva den Status "
                         "ZUSAGEDURCHELTERN."),
          QStringLiteral("Kind <b>Tom Dorn</b> wurde geändert."),
          QStringLiteral("<td>Strasse</td><td>Alte Str. 1</td><td>Neue Straße 5</td>"),
          QStringLiteral("<b>Es wurden 4 Kinder eingelesen!</b><br>5 Kinder gelesen, 4 übernommen, 1 "
                         "abgewiesen<br>- 2 Kinder neu angelegt<br>- ein Kind "
                         "aktualisiert<br>- 2 Kinder mit Differenzen<br>- ein Kind beim Import ignoriert")})
        EXPECT_TRUE(protocol.contains(text)) << text.toStdString() << "\n" << protocol.toStdString();
    // The only table is the one with Tom's old and new street.
    EXPECT_EQ(protocol.count(QStringLiteral("<table")), 1) << "Ida's status change has no table of its own";

    // The same file once more: every linked child unchanged in WebDiva, nothing written.
    const QString before = state();
    // Elif and Leo now have links from the first run, so they count as known: with Ida and Tom
    // that makes 4 unchanged, plus the ignored child. The run also meets a copy of the same name
    // already lying in the import folder.
    const QString again = sync(kFixture);
    // No second note, message, guardian or booking may appear, although the file still carries
    // every status that caused them.
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(again.contains(QStringLiteral("- 4 Kinder ohne Änderung in WebDiva<br>- ein Kind beim Import "
                                              "ignoriert")))
        << again.toStdString();
}

TEST_F(WebDivaExchange, NoFileOrAFileWithoutItsHeaderImportsNothing)
{
    // Choosing no file still produces a protocol, which says that there was nothing to import.
    QString protocol = sync(QString());
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")));

    QFile f(folder + QStringLiteral("falsch.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The columns are not those of a contract file, so the data row below them must not be read as
    // a child.
    f.write("KIND_ID;NAME\r\nWD-1;Zorn\r\n");
    // Closed before the run, so that the content is on disk when the import opens the file.
    f.close();
    // This file is chosen from inside the exchange folder, so it would be gone from there if the
    // import had moved it on.
    protocol = sync(folder + QStringLiteral("falsch.csv"));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("verarbeitet.")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("falsch.csv"))) << "a file that gave nothing stays";
    // The two children stored in SetUp.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("2"));
}

TEST(WebDivaCodes, StatusNumbersCodesLabelsAndSubstatus)
{
    const struct
    {
        int number;
        const char *code, *label, *substatus;
    } cases[] = {
        {1, "WAL", "WARTELISTE", ""},    {2, "VRM", "VORMERKUNG", ""},
        {3, "ZUS", "ZUSAGE", "Z"},       {4, "VER", "NEUVERTRAG", "V"},
        {5, "ABS", "ABSAGE", ""},        {6, "ZDE", "ZUSAGEDURCHELTERN", "B"},
        {0, "", "VERTRAGSÄNDERUNG", ""}, {7, "", "VERTRAGSÄNDERUNG", ""},
    };
    // Follows one value through the chain: the file's number gives the code, and the code gives
    // label and substatus, so 3 becomes ZUS, then ZUSAGE and Z. Numbers outside 1 to 6 give an
    // empty code, whose label is VERTRAGSÄNDERUNG and whose substatus is empty.
    for (const auto &c : cases) {
        const QString code = boportalwebkitaimport::getimportstatus(c.number);
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.number;
        EXPECT_EQ(boportalwebkita::getstatusbez(code), QString::fromUtf8(c.label)) << c.number;
        EXPECT_EQ(boportalwebkitaimport::getsubstatus(code), QString::fromLatin1(c.substatus)) << c.number;
    }
    // KUE comes from none of the file's numbers. Its label carries the date only when one is
    // passed.
    EXPECT_EQ(boportalwebkita::getstatusbez(QStringLiteral("KUE"), QDate(2025, 7, 31)),
              QStringLiteral("KÜNDIGUNG zum 31.07.2025"));
    EXPECT_EQ(boportalwebkita::getstatusbez(QStringLiteral("KUE")), QStringLiteral("KÜNDIGUNG"));
}

using WebDivaPortalObject = PortalFixture;

TEST_F(WebDivaPortalObject, TheSettingChoosesItAndSavedChildrenAreNeverMarked)
{
    // The classes have to be installed before the setting is used, as the active portal is created
    // from them by name.
    installPortalClasses();
    setportal(QStringLiteral("WEBKITA"));
    boportalbase &p = activePortal();
    // The reference has the base type, so only the cast shows which class was really made.
    EXPECT_NE(dynamic_cast<boportalwebkita *>(&p), nullptr);
    EXPECT_EQ(p.verfahren, QStringLiteral("WebDiva"));
    EXPECT_EQ(p.poid, QStringLiteral("WK"));
    const qint64 kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    ASSERT_GT(p.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("ZUS"), .nkindnr = kind}),
              0);
    bokind k;
    ASSERT_TRUE(k.read(Value(kind)));
    // A copy with another name, so that registerkind gets a new and a stored record that really
    // differ. The child in the database keeps its name.
    Record changed = k.ds;
    changed.set(QStringLiteral("name"), Value(QStringLiteral("Amsel-Berg")));
    p.registerkind(kind, changed, k.ds);
    EXPECT_EQ(one(QStringLiteral("SELECT typ || vorgang FROM portal WHERE kindnr = ?"), {Value(kind)}),
              QStringLiteral("IZUS"));
    // Of the two codes passed, the first comes back, and the KUE does not replace it.
    EXPECT_EQ(p.setvorgang(QStringLiteral("WAL"), QStringLiteral("KUE")), QStringLiteral("WAL"));
    // Clears the choice again, so that later tests do not start with WebDiva as the active portal.
    setportal(QString());
}

} // namespace
} // namespace kita::test
