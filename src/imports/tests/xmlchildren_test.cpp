// The registration files of an outside service become open children of the clients their
// facilities name: one transaction per child, the files moved into the day's folder, and a
// file read again adds nothing.

#include "app/xprofile.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "fees/hooks.h"
#include "imports/xmlchildren.h"
#include "support/initestaccess.h"
#include "support/unreadablecolumn.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// One registration as the service writes it: the elements given, upper-case tags, one per
// line; the record's own start and end tags alone on their lines.
QString record(const QString &place, const QString &kind, const QStringList &guardians = {},
               const QString &more = QString())
{
    // The extra elements come first, ahead of the facility and the child, so the importer can't
    // rely on the facility opening the record.
    QString r = QStringLiteral("  <DATAKIND>\n") + more;
    // Null and empty differ here: QString() leaves the element out altogether, while an empty
    // string that is not null would write an empty element. The tests use null for a record
    // without a facility or without a child.
    if (!place.isNull())
        r += QStringLiteral("    <BELEGUNGSBUCHUNG>") + place + QStringLiteral("</BELEGUNGSBUCHUNG>\n");
    if (!kind.isNull())
        r += QStringLiteral("    <KIND>") + kind + QStringLiteral("</KIND>\n");
    // The guardians keep the order of the list, which the expected address rows rely on: Paul is
    // stored before Eva.
    for (const QString &g : guardians)
        r += QStringLiteral("    <ERZIEHUNGSBERECHTIGTER>") + g +
             QStringLiteral("</ERZIEHUNGSBERECHTIGTER>\n");
    return r + QStringLiteral("  </DATAKIND>\n");
}

// The value is not escaped, so that nested elements and ready-made entities such as "&#246;" pass
// through. A caller with a bare "&" or "<" in its text has to escape it first.
QString el(const char *name, const QString &value)
{
    const QString n = QString::fromLatin1(name);
    return u'<' + n + u'>' + value + QStringLiteral("</") + n + u'>';
}

// These tests run against the local database alone. Each writes its files with write(), calls
// run() for the protocol text and compares the tables through rows().
class XmlChildrenTest : public ClientFixture
{
protected:
    XmlChildrenTest() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        setBoMultipleDatabases(false);
        // The statements run in this order, the table before its rows. Client 3 is an area of
        // client 2, "Igel" exists for clients 1 and 2, and the name of client 4 holds both kinds
        // of quotation marks, so a lookup has to cope with them.
        for (const char *sql : {
                 "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, name TEXT, einrichtng TEXT, "
                 "parentnr INTEGER)",
                 "INSERT INTO sys.sysman (mannr, id, name, einrichtng, parentnr) VALUES (1, 'K01', 'Sonne', "
                 "'Kita Sonne', 0), (2, 'K02', 'Mond', 'Kita Mond', 0), (3, 'K03', 'Krippe', 'Krippe Mond', "
                 "2), "
                 "(4, 'K04', 'Quote', 'Kita \"O''Neil\"', 0)",
                 "INSERT INTO gruppe (grunr, bez, mnr) VALUES (1, 'Igel', 1), (2, 'Mäuse', 2), (3, 'Igel', "
                 "2)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The hook stands in for the switch of client and records the number in the context, which
        // is how a test can see which client was active last. It captures the fixture, so TearDown
        // has to remove it.
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
        QDir().mkpath(source());
        // Only the target folder itself is made. The day's folder below it is left to the import,
        // and one test checks when it appears.
        QDir().mkpath(dir.path() + QStringLiteral("/ziel"));
        ini.cinifilename = dir.path() + QStringLiteral("/system.ini");
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("QuellPfad"), Value(source()));
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/ziel")));
        ctx.setIni(IniScope::System, &ini);
    }
    void TearDown() override
    {
        // The context holds a plain pointer to the member ini, so it is cleared before the member
        // goes away.
        ctx.setIni(IniScope::System, nullptr);
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        // A message that no test announced fails the test, and so does an announced one that never
        // came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    QString source() const { return dir.path() + QStringLiteral("/quelle"); }
    // The folder is named after the day of the run as yyyyMMdd. The expected anmdat of 2025-10-06
    // is the same day, so the two have to change together.
    QString day() const { return dir.path() + QStringLiteral("/ziel/20251006"); }
    void write(const QString &name, const QString &records)
    {
        // The file object closes when the function returns, so the whole text is on disk before a
        // run reads it.
        QFile f(source() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATATRANSFER>\n").toUtf8() +
                records.toUtf8() + QByteArrayLiteral("</DATATRANSFER>\n"));
    }
    // The run; the text of the protocol it showed.
    QString run()
    {
        // The protocol has to be announced before the import, which shows it while it runs. The
        // log's name is known only afterwards, from the importer.
        prompter.expectProtocol(QStringLiteral("import-"));
        diXMLKobrel imp;
        // The checks here are EXPECT and not ASSERT, because GoogleTest's fatal checks can't be
        // used in a function that returns a value.
        EXPECT_TRUE(imp.import());
        QFile f(imp.clogfile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << imp.clogfile.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    // Columns are joined by "|" and rows by a line feed, and a null reads as empty. Stored values
    // may hold "|" themselves, as in "07:30|13:00", so an expected row can show more parts than
    // the query has columns.
    QString rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)).join(u'\n'); }

    xprofile ini;
};

TEST_F(XmlChildrenTest, RegistrationsBecomeOpenChildrenOfTheirClientsAndASecondRunAddsNothing)
{
    // The name carries an addition in brackets, yet client 1 with the plain name "Kita Sonne" has
    // to be found. Only Wednesday has times, which checks that the other days stay empty.
    const QString sonne = el("KITANAME", QStringLiteral("Kita Sonne (Augsburg-Nord)")) +
                          el("KITAART", QStringLiteral("Igel")) +
                          el("ZEIT_MI", QStringLiteral("08:00|12:00")) + el("SPLITTING", QStringLiteral("1"));
    // The empty ANMDAT has to fall back to the day of the run, and the German date 01.09.2025 has
    // to be stored as 2025-09-01. "Ja" for GESCHWISTER adds a line to the note, "Nein" for
    // INTEGRATION adds none.
    const QString lea = el("NAME", QStringLiteral("Anger")) + el("VORNAME", QStringLiteral("Lea")) +
                        el("GEBDATUM", QStringLiteral("2022-03-01")) + el("GESCHLECHT", QStringLiteral("w")) +
                        el("ANMDAT", QString()) + el("AUFNDAT", QStringLiteral("01.09.2025")) +
                        el("GESCHWISTER", QStringLiteral("Ja")) + el("INTEGRATION", QStringLiteral("Nein"));
    // The child's record has no address of its own. The street, town and first telephone number
    // expected in its row come from this guardian.
    const QString paul = el("ANREDE", QStringLiteral("Herr")) + el("NAME", QStringLiteral("Anger")) +
                         el("VORNAME", QStringLiteral("Paul")) + el("STRASSE", QStringLiteral("Weg 1")) +
                         el("PLZ", QStringLiteral("86150")) + el("WOHNORT", QStringLiteral("Augsburg")) +
                         el("TELPRIVAT", QStringLiteral("0821 1")) +
                         el("TELBUERO", QStringLiteral("0821 2")) + el("TELMOBIL", QStringLiteral("0170 3")) +
                         el("EMAIL", QStringLiteral("p@a.de")) + el("BERUFST", QStringLiteral("Ja")) +
                         el("ALLEINERZIEH", QStringLiteral("Ja"));
    // The middle wish is blank, and the numbers follow the position: "Kita Sonne / /Kita Mond"
    // gives Prio1 and Prio3, without a Prio2. The entities have to arrive decoded, as "Größe &
    // Zeit".
    const QString more = el("PRIO", QStringLiteral("Kita Sonne / /Kita Mond")) + u'\n' +
                         el("BEMERKUNG", QStringLiteral("Gr&#246;&#223;e &amp; Zeit")) + u'\n' +
                         el("EINGANGSART", QStringLiteral("Internet")) + u'\n';
    // A client area of client 2; the group from ZEITEN, the times on every day.
    const QString krippe =
        el("KITANAME", QStringLiteral("Krippe Mond")) + el("ZEITEN", QStringLiteral("Mäuse 07:30|13:00"));
    const QString tom = el("NAME", QStringLiteral("Berg")) + el("VORNAME", QStringLiteral("Tom")) +
                        el("GEBDATUM", QStringLiteral("15.05.2023")) +
                        el("AUFNDAT", QStringLiteral("2026-01-01"));
    // Two of the five records can become children. The others fail for an unknown facility, for a
    // facility without a child and for a child without a facility. The guardian "Ohne" has no NAME
    // and must not become an address.
    write(QStringLiteral("anmeldungen.xml"),
          record(sonne, lea,
                 {paul, el("NAME", QStringLiteral("Anger")) + el("VORNAME", QStringLiteral("Eva"))}, more) +
              record(krippe, tom,
                     {el("VORNAME", QStringLiteral("Ohne")),
                      el("ANREDE", QStringLiteral("Frau")) + el("NAME", QStringLiteral("Berg"))}) +
              record(el("KITANAME", QStringLiteral("Kita Stern")), tom) +
              record(el("KITANAME", QStringLiteral("Kita \"O'Neil\"")), QString()) + record(QString(), tom));
    // A file in which no facility is found stays where it is.
    write(QStringLiteral("FREMD.XML"), record(el("KITANAME", QStringLiteral("Kita Stern")), lea));
    QFile(source() + QStringLiteral("/liesmich.txt")).open(QIODevice::WriteOnly);

    const QString log = run();
    EXPECT_TRUE(log.contains(QStringLiteral("Einrichtung 'Kita Stern' wurde nicht gefunden!")));
    EXPECT_TRUE(log.contains(QStringLiteral("Kita Sonne: Kind Lea Anger importiert.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Krippe Mond: Kind Tom Berg importiert.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!")));
    EXPECT_TRUE(log.contains(QStringLiteral("<b>Es wurden 2 Kinder importiert!</b>")));
    // Five records of the first file, one of FREMD.XML; those without a facility refused.
    EXPECT_TRUE(log.contains(QStringLiteral("6 Kinder gelesen, 2 übernommen, 4 abgewiesen")))
        << log.toStdString();
    // "Kita \"O'Neil\"" is found, so its client is activated although its record has no child. The
    // record after it names no facility and leaves the active client unchanged.
    EXPECT_EQ(ctx.clientNumber(), 4) << "the last found facility's client stays active";

    // Tom is stored under client 2, the parent of the area "Krippe Mond". His row has no address
    // or telephone, as his guardian gives none.
    EXPECT_EQ(
        rows("SELECT kindnr, mnr, status, aktiv, name, vorname, gebdatum, geschlecht, anmdat, aufndat, "
             "merkmale, telefon, strasse, plz, wohnort FROM kind ORDER BY kindnr"),
        QStringLiteral("1|1|-|1|Anger|Lea|2022-03-01|w|2025-10-06|2025-09-01|;Anregung durch Internet;|0821 "
                       "1|Weg 1|86150|Augsburg\n"
                       "2|2|-|1|Berg|Tom|2023-05-15||2025-10-06|2026-01-01|||||"));
    // The parts of the note are separated by a carriage return alone, in the order wishes,
    // siblings, remark.
    EXPECT_EQ(rows("SELECT wlnotiz FROM kind WHERE kindnr = 1"),
              QStringLiteral("Prio1: Kita Sonne\rPrio3: Kita Mond\rGeschwister\rGröße & Zeit"));
    // Only Lea's record has an EINGANGSART, so client 2 gets no such attribute.
    EXPECT_EQ(rows("SELECT bez, mnr FROM merkmal"), QStringLiteral("Anregung durch Internet|1"));
    // Twelve columns are read, but Paul's row shows thirteen parts, because one of his values
    // holds a bar itself. "Herr" makes him "Vater"; Eva has no form of address and is stored as
    // "Mutter".
    EXPECT_EQ(rows("SELECT a.mnr, a.anrede, a.name, a.vorname, a.telefon, a.telnum, a.email, a.bemerkung, "
                   "e.kindnr, e.erzber, e.alleinerz, e.bezzukind FROM adressen a JOIN erzber e ON e.adrnr = "
                   "a.adrnr ORDER BY a.adrnr"),
              QStringLiteral("1|Herr|Anger|Paul|0821 1|0821 2|0170 3|p@a.de|berufstätig|1|1|1|Vater\n"
                             "1||Anger|Eva|||||1|1|0|Mutter\n"
                             "2|Frau|Berg||||||2|1|0|Mutter"));
    // The times have five places, Monday to Friday, each closed by "#". Lea's Wednesday is the
    // third: two empty places, "08:00|12:00#", then two more empty ones. Tom's single time fills
    // all five, and his mbnr 3 keeps the area he was registered for.
    EXPECT_EQ(
        rows("SELECT kindnr, mnr, belvon, zeiten, bez, art, plsplitt, mbnr FROM belegung ORDER BY kindnr"),
        QStringLiteral(
            "1|1|2025-09-01|##08:00|12:00###|08:00 bis 12:00|0|1|0\n"
            "2|2|2026-01-01|07:30|13:00#07:30|13:00#07:30|13:00#07:30|13:00#07:30|13:00#|07:30 bis "
            "13:00|0|0|3"));
    // Lea's group comes from KITAART, Tom's from the word before the time in ZEITEN. Both
    // memberships start on the day of admission.
    EXPECT_EQ(rows("SELECT kindnr, grunr, gkvon, typ FROM gruki ORDER BY kindnr"),
              QStringLiteral("1|1|2025-09-01|1\n2|2|2026-01-01|1"));
    // One record with a known facility is enough for the file to be moved, even though three of
    // its five records were refused.
    EXPECT_FALSE(QFile::exists(source() + QStringLiteral("/anmeldungen.xml")));
    EXPECT_TRUE(QFile::exists(day() + QStringLiteral("/anmeldungen.xml")));
    EXPECT_TRUE(QFile::exists(source() + QStringLiteral("/FREMD.XML")));

    // The same file again: each child is there already, the file still counts as read.
    ASSERT_TRUE(QFile::copy(day() + QStringLiteral("/anmeldungen.xml"), source() + QStringLiteral("/a.xml")));
    const QString again = run();
    EXPECT_TRUE(again.contains(QStringLiteral("Kita Sonne: Kind Lea Anger ist bereits vorhanden!")));
    EXPECT_TRUE(again.contains(QStringLiteral("<b>Es konnten keine Kinder importiert werden!</b>")));
    // A child found present is taken as it is.
    EXPECT_TRUE(again.contains(QStringLiteral("6 Kinder gelesen, 2 übernommen, 4 abgewiesen")))
        << again.toStdString();
    // The counts are those of the first run: two children, three guardians' addresses, two
    // bookings and one attribute.
    EXPECT_EQ(rows("SELECT count(*) FROM kind"), QStringLiteral("2"));
    EXPECT_EQ(rows("SELECT count(*) FROM adressen"), QStringLiteral("3"));
    EXPECT_EQ(rows("SELECT count(*) FROM belegung"), QStringLiteral("2"));
    EXPECT_EQ(rows("SELECT count(*) FROM merkmal"), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(day() + QStringLiteral("/a.xml")));
    EXPECT_EQ(QDir(day()).entryList({QStringLiteral("import-*.htm")}, QDir::Files).size(), 2)
        << "two runs in one minute keep two protocols";
}

TEST_F(XmlChildrenTest, AChildWhoseWriteFailsLeavesNothingBehindAndTheRunGoesOn)
{
    // Client 2 has neither a group "Bären" nor a group "Füchse". This record gives its times
    // without a group in front of them, the second one names "Füchse" in ZEITEN.
    const QString place = el("KITANAME", QStringLiteral("Kita Mond")) +
                          el("KITAART", QStringLiteral("Bären")) +
                          el("ZEITEN", QStringLiteral("07:00|12:00"));
    // The street of 200 characters is too long for its column, and it fails only at the guardian,
    // after the child. In the second record 31.02.2023 is no calendar date, which must cost the
    // birth date but not the child.
    write(QStringLiteral("a.xml"),
          record(place,
                 el("NAME", QStringLiteral("Christ")) + el("VORNAME", QStringLiteral("Ida")) +
                     el("AUFNDAT", QStringLiteral("2025-11-01")),
                 {el("NAME", QStringLiteral("Christ")) + el("STRASSE", QString(200, u'x'))}) +
              record(el("KITANAME", QStringLiteral("Kita Mond")) +
                         el("ZEITEN", QStringLiteral("Füchse 07:00|12:00")),
                     el("NAME", QStringLiteral("Dorn")) + el("VORNAME", QStringLiteral("Max")) +
                         el("GEBDATUM", QStringLiteral("31.02.2023"))) +
              // A record without its end line ends the reading of the file.
              QStringLiteral("  <DATAKIND>\n") + el("BELEGUNGSBUCHUNG", place) +
              el("KIND", el("NAME", QStringLiteral("Eck"))) + u'\n');
    const QString log = run();
    EXPECT_TRUE(log.contains(QStringLiteral("Kita Mond: Kind Ida Christ wurde nicht importiert: "
                                            "ERZIEHUNGSBERECHTIGTER/STRASSE ist länger als")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Kita Mond: Gruppe Füchse ist nicht vorhanden!")));
    // The two blanks stand where an empty group name would be: a record without a usable group
    // must not be reported as lacking a nameless one.
    EXPECT_FALSE(log.contains(QStringLiteral("Gruppe  ist nicht")));
    EXPECT_TRUE(log.contains(QStringLiteral("<b>Es wurde ein Kind importiert!</b>")));
    // The record without its end is not read.
    EXPECT_TRUE(log.contains(QStringLiteral("2 Kinder gelesen, 1 übernommen, 1 abgewiesen")))
        << log.toStdString();
    // Ida's child record went with her guardian's refusal; Max came without a birth date,
    // without a group and with the same times on all days.
    EXPECT_EQ(rows("SELECT name, vorname, gebdatum FROM kind"), QStringLiteral("Dorn|Max|"));
    // Ida's guardian was refused and Max has none, so no address may remain.
    EXPECT_EQ(rows("SELECT count(*) FROM adressen"), QStringLiteral("0"));
    EXPECT_EQ(rows("SELECT zeiten, bez FROM belegung"),
              QStringLiteral("07:00|12:00#07:00|12:00#07:00|12:00#07:00|12:00#07:00|12:00#|07:00 bis 12:00"));
    // An unknown group leaves the child without a membership; it neither stops the import nor
    // creates the group.
    EXPECT_EQ(rows("SELECT count(*) FROM gruki"), QStringLiteral("0"));
}

// The client's children or groups that cannot be read are not taken for none: the child is
// not imported, with that reason once, and no child is made beside one the client may have
// or left without its group.
TEST_F(XmlChildrenTest, AChildWhoseStoredChildrenOrGroupsCannotBeReadIsNotImported)
{
    // Each case names the column whose reading is made to fail and the reason the protocol has to
    // give for it.
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"kind", "vorname", "Die gespeicherten Kinder konnten nicht gelesen werden"},
        {"gruppe", "bez", "Die Gruppen des Mandanten konnten nicht gelesen werden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        write(QString::fromLatin1(c.table) + QStringLiteral(".xml"),
              record(el("KITANAME", QStringLiteral("Kita Sonne")) + el("KITAART", QStringLiteral("Igel")) +
                         el("ZEITEN", QStringLiteral("07:00|12:00")),
                     el("NAME", QStringLiteral("Yılmaz")) + el("VORNAME", QStringLiteral("Ayşe")) +
                         el("AUFNDAT", QStringLiteral("2025-11-01"))));
        // The text is declared outside the block, so it outlives the object that makes the column
        // unreadable. That object has to be gone before the tables are queried below.
        QString log;
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            log = run();
        }
        EXPECT_EQ(log.count(QString::fromUtf8(c.why)), 1) << log.toStdString();
        // A failed reading of the groups must not be told as a missing group, which would send the
        // user looking in the wrong place.
        EXPECT_FALSE(log.contains(QStringLiteral("nicht vorhanden"))) << log.toStdString();
        EXPECT_EQ(rows("SELECT count(*) FROM kind"), QStringLiteral("0"));
        // The file waits for the next run.
        EXPECT_TRUE(QFile::remove(source() + u'/' + QString::fromLatin1(c.table) + QStringLiteral(".xml")));
    }
}

TEST_F(XmlChildrenTest, MissingFoldersOrFilesStopTheRunWithTheirMessages)
{
    const struct
    {
        const char *key;
        QString value;
        const char *message; // the first message; the second says that no file was found
    } cases[] = {
        {"QuellPfad", QString(), "Der Quellpfad für den Datenimport ist nicht korrekt!"},
        {"QuellPfad", QStringLiteral("/nirgends/da"), "Der Quellpfad für den Datenimport ist nicht korrekt!"},
        {"ZielPfad", QString(), "Der Zielpfad für den Datenimport ist nicht korrekt!"},
        {nullptr, QString(), nullptr}, // both folders are there, the source holds no XML file
    };
    // Both paths are set back to good folders at the start of each round, because the round before
    // may have spoilt one of them.
    for (const auto &c : cases) {
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("QuellPfad"), Value(source()));
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/ziel")));
        // A case with a key expects two messages, first the one about the path and then the one
        // about the files. The last case has no key and expects only the second.
        if (c.key) {
            iniSet(ini, QStringLiteral("Import"), QString::fromLatin1(c.key), Value(c.value));
            prompter.expectMessage(QString::fromUtf8(c.message));
        }
        prompter.expectMessage(QStringLiteral("Es wurden keine Dateien zum Import in VelnarDIVA gefunden!"));
        diXMLKobrel imp;
        EXPECT_FALSE(imp.import());
        // This is checked in every round, so a message that did not come is reported with its own
        // case and not only at TearDown.
        EXPECT_TRUE(prompter.pending().isEmpty()) << (c.key ? c.key : "no file");
        // The day's folder stays once it is made, so the case with both folders right has to
        // remain the last in the list.
        EXPECT_EQ(QFileInfo::exists(day()), c.key == nullptr) << "the day's folder only once both are right";
    }
}

} // namespace
} // namespace kita::test
