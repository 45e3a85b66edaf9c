/*
 * Copies children, staff and groups from one client's SQLite database to files and pastes them
 * into a second client's database, then checks both by SQL. A test marks keys in the cursor
 * "curmarked", exports them to dk.txt, dm.txt or gr.txt, switches to the target and imports. The
 * current session and the client number are shared state and have to move together, which
 * toSource() and toTarget() do. A test that copies again must first drop the cursor, and needs a
 * fresh copy for children because their paste removes the file. Messages and questions go to the
 * fixture's prompter, where the tests read them back.
 */
#include "admin/clipboard.h"
#include "children/childbos.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"

#include <QFile>
#include <QProcess>
#include <functional>

using namespace kita;
using namespace kita::test;

namespace {

// Two clients of one installation: QUELLE (number 1, the fixture's session) and
// ZIEL (number 2); the clipboard files lie in the installation's temp folder.
class ClipboardTest : public ClientFixture
{
protected:
    // Only the source comes from the base fixture; the target is created and opened in SetUp, on
    // the same system folder.
    ClipboardTest()
        : ClientFixture(ClientSetup().client(QStringLiteral("QUELLE"), 1).clientTables().systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        // The paste stamps new records with this user: the first test expects 3 in anluser.
        setBoUser(3, QStringLiteral("Maria"));
        // Pastes are recorded in sys.chlog only while the log is on, and two tests count those
        // entries. The switch outlives the fixture, so TearDown turns it off.
        setBoChangeLogOn(true);
        // The target's folder must hold a database before the session can open it.
        ASSERT_TRUE(data_create_db(targetDir()));
        ASSERT_TRUE(target.open(targetDir(), systemDir())) << target.lastError().toStdString();
        fillSource();
    }
    void TearDown() override
    {
        // The target session is a member of this class and is destroyed before the base's session,
        // so the base's session is made current again first.
        toSource();
        setBoChangeLogOn(false);
    }

    QString targetDir() const { return dir.path() + QStringLiteral("/ziel"); }
    // Moves the session and the client number back together. With only one of them changed, the
    // code under test would work on one client's database under the other's number.
    void toSource()
    {
        session.makeCurrent();
        ctx.setClient(QStringLiteral("QUELLE"), 1);
    }
    void toTarget()
    {
        target.makeCurrent();
        ctx.setClient(QStringLiteral("ZIEL"), 2);
    }
    // src() and dst() reach their database whichever session is current, so a test can check the
    // source while it stands in the target.
    Connection &src() { return session.connection(); }
    Connection &dst() { return target.connection(); }
    QString file(const char *name) const
    {
        return dir.path() + QStringLiteral("/temp/") + QString::fromLatin1(name);
    }

    // The fatal assertion ends this helper only; the calling test records the failure and runs on.
    void exec(Connection &c, const QString &sql, const Params &p = {})
    {
        ASSERT_TRUE(c.exec(sql, p)) << c.lastError().toStdString() << " " << sql.toStdString();
    }

    // Child 10 (Tom Weiss) with two guardians, three bookings, two group assignments
    // and three calendar years; child 11 (Lea Berg) alone.
    void fillSource()
    {
        Connection &c = src();
        exec(c,
             QStringLiteral("INSERT INTO gemeinde (gemnr, bez, name, gemkz, mnr) VALUES (4, 'Musterstadt', "
                            "'Stadt Musterstadt', '09162000', 1)"));
        // The file carries this school's bez, "Grundschule Nord", as SCHULNAME. The first test
        // gives the target a school with that text in name and another bez, and still expects it
        // to be found.
        exec(c, QStringLiteral("INSERT INTO schule (sunr, bez, name, mnr) VALUES (6, 'Grundschule Nord', "
                               "'Grundschule Nord, Ringstr.', 1)"));
        // Group 8 has every outside link filled (extgrunr, klid, klexport, klguid), so a paste
        // that fails to clear one of them shows up.
        exec(c, QStringLiteral(
                    "INSERT INTO gruppe (grunr, bez, typ, mnr, extgrunr, klid, klexport, klguid) VALUES "
                    "(7, 'Sonnengruppe', '1', 1, 0, 0, 0, ''), (8, 'Forscher', 'A', 1, 4711, 12, 1, 'abc')"));
        // Child 10 has a value in each field the paste may clear, while child 11 has empty dates
        // and no references. The note is bound as a parameter because it contains quotes.
        exec(c,
             QStringLiteral(
                 "INSERT INTO kind (kindnr, name, vorname, fname, gebdatum, strasse, plz, wohnort, "
                 "wlnotiz, merkmale, symbol, anmdat, aufndat, aufnvdat, austrdat, austrgrund, status, "
                 "kindid, gemnr, grunr, hausarzt, gekinr, aktgruppen, anzgeschw, aktiv, mnr) VALUES "
                 "(10, 'Weiss', 'Tom', 'Tom Weiss', '2021-05-03', 'Ringstr. 1', '80331', 'Musterstadt', "
                 "?, ';Schulkind;', 'Stern', '2023-01-10', '2023-09-01', '2023-02-01', '2027-07-31', "
                 "'Umzug', '+', 17, 4, 7, 3, 5, ';8;', 2, 1, 1), "
                 "(11, 'Berg', 'Lea', 'Lea Berg', '', '', '', '', '', '', '', '', '', '', '', "
                 "'', '+', 18, 0, 0, 0, 0, '', 0, 1, 1)"),
             {Value(kNote)});
        // Anna carries the flags, category, employer and external numbers that a paste has to
        // clear or keep; Ben has none, as a plain counterpart.
        exec(c, QStringLiteral(
                    "INSERT INTO adressen (adrnr, name, vorname, fname, kategorien, mitarb, arzt, arbgeb, "
                    "arbeitgeb, extadrnr, extadrid, extadrpar, erzber, mnr) VALUES "
                    "(20, 'Weiss', 'Anna', 'Anna Weiss', ';M;', 1, 0, 0, 9, 700123, 'D-77', 'P1', 1, 1), "
                    "(21, 'Weiss', 'Ben', 'Ben Weiss', '', 0, 0, 0, 0, 0, '', '', 1, 1)"));
        exec(c,
             QStringLiteral("INSERT INTO erzber (idnr, lfdnr, adrnr, kindnr, erzber, bezzukind, mnr) VALUES "
                            "(30, 1, 20, 10, 1, 'Mutter', 1), (31, 2, 21, 10, 1, 'Vater', 1)"));
        // The three bookings lie around the cut-off of 2025-01-01 used later: 40 ended on
        // 2024-08-31 and is dropped, 41 spans the date and then begins on it, 42 starts afterwards
        // and comes over unchanged. The hours are stored with four decimals, so 125000 reads as
        // 12.5000.
        exec(c, QStringLiteral(
                    "INSERT INTO belegung (idnr, kindnr, belvon, belbis, zeitkat, gemnr, schule, betrstd, "
                    "mnr) VALUES (40, 10, '2023-09-01', '2024-08-31', '3', 4, 0, 0, 1), "
                    "(41, 10, '2024-09-01', '2025-12-31', '4', 4, 0, 125000, 1), "
                    "(42, 10, '2026-01-01', '', '5', 0, 6, 0, 1)"));
        // Group 99 does not exist, so assignment 51 has no group name to go by and must not reach
        // the target.
        exec(c,
             QStringLiteral("INSERT INTO gruki (gknr, kindnr, grunr, gkvon, gkbis, typ, mnr) VALUES "
                            "(50, 10, 8, '2024-09-01', '', 'A', 1), (51, 10, 99, '2024-09-01', '', '1', 1)"));
        // With a cut-off in 2025 the years from 2024 on come along, so 2023 drops out. Row 63
        // shares refnr 10 and the year 2025 but is of art 'C'; it must not come with the child.
        exec(c,
             QStringLiteral(
                 "INSERT INTO kijas (idnr, jahr, refnr, hj1, art, mnr) VALUES (60, 2023, 10, 'x', 'B', 1), "
                 "(61, 2024, 10, 'y', 'B', 1), (62, 2025, 10, 'z', 'B', 1), (63, 2025, 10, 'q', 'C', 1)"));
    }

    // The marked keys as the lists hand them over.
    QString cursorOf(const QList<qint64> &keys)
    {
        QueryResult rows;
        rows.columns = {ColumnInfo{QStringLiteral("n_id"), u'I'}};
        for (qint64 k : keys)
            rows.rows << QList<Value>{Value(k)};
        // The cursor lives on the source connection under a fixed name. A test that calls this
        // again drops it there first.
        EXPECT_TRUE(cursor::createFrom(src(), QStringLiteral("curmarked"), rows));
        return QStringLiteral("curmarked");
    }

    QStringList rows(Connection &c, const QString &sql, const Params &p = {}) { return queryRows(c, sql, p); }
    // Counts without a client filter, which suffices because each client has its own database
    // here.
    qint64 count(Connection &c, const QString &table)
    {
        return c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.") + table).toInt();
    }

    // Made to strain the escaping: XML's special characters, a line break, a literal "&amp;" that
    // must not be decoded once too often, and a path with a backslash before an n, which must stay
    // distinct from the file's \n for a line break.
    static inline const QString kNote =
        QStringLiteral("Erste Zeile & <zwei> \"drei\" 'vier'\r\nC:\\neu\\pfad &amp; Ende");
    Session target;
};

// The broadest test of the file: mode FBG with a cut-off date, checked table by table in the
// target and finally against an unchanged source.
TEST_F(ClipboardTest, ChildComesOverWithGuardiansBookingsGroupsAndYears)
{
    exportxmlkinder(cursorOf({10}));
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Die Daten von 1 Kindern wurden in die Ablage übernommen!"));
    ASSERT_TRUE(QFile::exists(file("dk.txt")));

    toTarget();
    // The school must be there beforehand, since the paste only looks schools up. Its key 90
    // differs from the source's 6, so the booking check shows that the reference was translated.
    exec(dst(), QStringLiteral(
                    "INSERT INTO schule (sunr, bez, name, mnr) VALUES (90, 'Nord', 'Grundschule Nord', 2)"));
    const qint64 k = importXmlKinder(QStringLiteral("FBG"), QDate(2025, 1, 1));
    ASSERT_GT(k, 0);
    // A child paste uses the file up, unlike a group paste.
    EXPECT_FALSE(QFile::exists(file("dk.txt")));

    // Every field of the child as in the source, but those the paste sets anew.
    bokind srcKind, dstKind;
    // The target is current by now. Without its own environment on the source session srcKind
    // would look for child 10 in the target.
    DataEnv srcEnv = currentDataEnv();
    srcEnv.session = &session;
    srcKind.setDataEnv(srcEnv);
    ASSERT_TRUE(srcKind.read(Value(qint64(10))));
    ASSERT_TRUE(dstKind.read(Value(k)));
    // These fields differ by design: new keys, values cleared or set by the mode, and the user
    // stamps. The loop below compares all other fields, so a column added to the child is covered
    // at once, and a field the paste newly changes has to be listed here.
    const QSet<QString> changed{
        QStringLiteral("kindnr"),     QStringLiteral("merkmale"),   QStringLiteral("symbol"),
        QStringLiteral("anmdat"),     QStringLiteral("aufnvdat"),   QStringLiteral("austrdat"),
        QStringLiteral("austrgrund"), QStringLiteral("aufndat"),    QStringLiteral("status"),
        QStringLiteral("kindid"),     QStringLiteral("aktgruppen"), QStringLiteral("grunr"),
        QStringLiteral("hausarzt"),   QStringLiteral("gekinr"),     QStringLiteral("gemnr"),
        QStringLiteral("mnr"),        QStringLiteral("anluser"),    QStringLiteral("aenuser")};
    for (const BoField &f : dstKind.afields().fields()) {
        if (changed.contains(f.name))
            continue;
        // Both values are compared as text after going through the same kind of object, so the
        // file's own number and date forms do not matter.
        const Value a = srcKind.ds.value(f.name), b = dstKind.ds.value(f.name);
        // Memo line breaks come back as a single CR.
        if (f.name == u"wlnotiz")
            EXPECT_EQ(b.toString(), QString(kNote).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
        else
            EXPECT_EQ(a.toString(), b.toString()) << f.name.toStdString();
    }
    const Record &d = dstKind.ds;
    // The admission date becomes the cut-off date; the source's 2023-09-01 does not survive.
    EXPECT_EQ(d.value(QStringLiteral("aufndat")).toDate(), QDate(2025, 1, 1));
    // Without the letter E the other dates are dropped. An invalid QDate is how an empty date
    // reads back.
    for (const char *f : {"anmdat", "aufnvdat", "austrdat"})
        EXPECT_FALSE(d.value(QString::fromLatin1(f)).toDate().isValid()) << f;
    EXPECT_EQ(d.value(QStringLiteral("merkmale")).toString(), QString());
    EXPECT_EQ(d.value(QStringLiteral("status")).toString(), QStringLiteral("-"));
    EXPECT_EQ(d.value(QStringLiteral("kindid")).toInt(), 0);
    // One sum covers three references that would point at records of the source; the source has 7,
    // 3 and 5 in them.
    EXPECT_EQ(d.value(QStringLiteral("grunr")).toInt() + d.value(QStringLiteral("hausarzt")).toInt() +
                  d.value(QStringLiteral("gekinr")).toInt(),
              0);
    EXPECT_EQ(d.value(QStringLiteral("mnr")).toInt(), 2);
    EXPECT_EQ(d.value(QStringLiteral("anluser")).toInt(), 3);

    // The municipality is made by its name in the target.
    EXPECT_EQ(rows(dst(),
                   QStringLiteral("SELECT g.bez FROM main.gemeinde g JOIN main.kind k ON k.gemnr = g.gemnr "
                                  "WHERE k.kindnr = ?"),
                   {Value(k)}),
              QStringList{QStringLiteral("Musterstadt")});

    // The guardians with new keys and links; flags and categories cleared, the
    // external numbers kept (F).
    EXPECT_EQ(
        rows(dst(),
             QStringLiteral("SELECT a.fname, a.kategorien, a.mitarb, a.arbeitgeb, a.extadrnr, a.extadrid, "
                            "e.bezzukind FROM main.erzber e JOIN main.adressen a ON a.adrnr = e.adrnr "
                            "WHERE e.kindnr = ? ORDER BY e.lfdnr"),
             {Value(k)}),
        (QStringList{QStringLiteral("Anna Weiss||0|0|700123|D-77|Mutter"),
                     QStringLiteral("Ben Weiss||0|0|0||Vater")}));

    // Bookings under the cut-off rule, the school by name.
    EXPECT_EQ(rows(dst(),
                   QStringLiteral("SELECT belvon, coalesce(belbis, ''), zeitkat, schule, betrstd FROM "
                                  "main.belegung WHERE kindnr = ? ORDER BY belvon"),
                   {Value(k)}),
              (QStringList{QStringLiteral("2025-01-01|2025-12-31|4|0|12.5000"),
                           QStringLiteral("2026-01-01||5|90|0.0000")}));

    // The activity group made with its type; the assignment without a group name stays out.
    EXPECT_EQ(rows(dst(),
                   QStringLiteral("SELECT g.bez, g.typ, k.gkvon FROM main.gruki k JOIN main.gruppe g ON "
                                  "g.grunr = k.grunr WHERE k.kindnr = ?"),
                   {Value(k)}),
              QStringList{QStringLiteral("Forscher|A|2025-01-01")});
    // Counts the whole table, so an assignment stored without a usable group would show here even
    // though the join above would miss it.
    EXPECT_EQ(count(dst(), QStringLiteral("gruki")), 1);

    // Calendar years from the year before the cut-off on.
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT jahr, hj1 FROM main.kijas WHERE refnr = ? ORDER BY jahr"),
                   {Value(k)}),
              (QStringList{QStringLiteral("2024|y"), QStringLiteral("2025|z")}));

    // The change log names the new child and both addresses.
    EXPECT_EQ(
        rows(dst(), QStringLiteral("SELECT type, value FROM sys.chlog WHERE value LIKE '%Zwischenablage%' "
                                   "ORDER BY idnr")),
        (QStringList{QStringLiteral("NEW|Kind aus Zwischenablage eingefügt!"),
                     QStringLiteral("NEW|Kind mit Bezugsperson aus Zwischenablage eingefügt!"),
                     QStringLiteral("NEW|Kind mit Bezugsperson aus Zwischenablage eingefügt!")}));
    // Nothing changed in the source.
    EXPECT_EQ(count(src(), QStringLiteral("kind")), 2);
}

// Runs the same child through four modes to pin down what each of the letters E, A and F adds.
TEST_F(ClipboardTest, ModeLettersDecideWhatTheChildKeeps)
{
    // One row of the table: the mode and cut-off date given to the paste, then what is expected in
    // the child. note asks whether the line with the original admission date stands at the head of
    // the note.
    struct Case
    {
        const char *mode;
        QDate ab;
        const char *status;
        bool kindid;
        const char *aufndat;
        const char *anmdat;
        bool note;
        qint64 extadrnr;
    };
    // E keeps the registration and admission dates, A keeps the status and gives a child id, F
    // keeps the external numbers. A cut-off date replaces the admission date: "EA" with 2025-03-01
    // stores that day and moves the old 2023-09-01 into the note, while "EF" without a date leaves
    // 2023-09-01 in place.
    const Case cases[] = {
        {"", QDate(), "-", false, "", "", false, 0},
        {"E", QDate(2023, 9, 1), "-", false, "2023-09-01", "2023-01-10", false, 0},
        {"EA", QDate(2025, 3, 1), "+", true, "2025-03-01", "2023-01-10", true, 0},
        {"EF", QDate(), "-", false, "2023-09-01", "2023-01-10", false, 700123},
    };
    for (const Case &c : cases) {
        // Each case into an empty target: a child already there is not pasted again.
        for (const char *t : {"kind", "adressen", "erzber"})
            exec(dst(), QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t));
        toSource();
        exportxmlkinder(cursorOf({10}));
        // Frees the cursor's name for the next case, which creates it again.
        cursor::drop(src(), QStringLiteral("curmarked"));
        toTarget();
        const qint64 k = importXmlKinder(QString::fromLatin1(c.mode), c.ab);
        ASSERT_GT(k, 0) << c.mode;
        // One row with five fields, split at '|' below. The split is unambiguous because the note
        // contains no '|'; coalesce turns a missing date into an empty text that can be compared
        // with the table.
        const QStringList got =
            rows(dst(),
                 QStringLiteral("SELECT status, kindid > 0, coalesce(aufndat, ''), "
                                "coalesce(anmdat, ''), wlnotiz FROM main.kind WHERE kindnr = ?"),
                 {Value(k)});
        ASSERT_EQ(got.size(), 1);
        const QStringList f = got.first().split(u'|');
        EXPECT_EQ(f.value(0), QString::fromLatin1(c.status)) << c.mode;
        EXPECT_EQ(f.value(1), c.kindid ? QStringLiteral("1") : QStringLiteral("0")) << c.mode;
        EXPECT_EQ(f.value(2), QString::fromLatin1(c.aufndat)) << c.mode;
        EXPECT_EQ(f.value(3), QString::fromLatin1(c.anmdat)) << c.mode;
        // The test is an equality with c.note, so the cases with false also prove that the line is
        // absent.
        EXPECT_EQ(f.value(4).startsWith(QStringLiteral("Ursprüngliche Aufnahme: 01.09.2023\r\nErste Zeile")),
                  c.note)
            << c.mode;
        // Only Anna has an external number, so the maximum over both guardians is 700123 when it
        // was kept and 0 when it was cleared.
        EXPECT_EQ(
            dst()
                .selectValue(QStringLiteral("SELECT max(a.extadrnr) FROM main.adressen a JOIN main.erzber e "
                                            "ON e.adrnr = a.adrnr WHERE e.kindnr = ?"),
                             {Value(k)})
                .toInt(),
            c.extadrnr)
            << c.mode;
    }
    // Each round emptied the table first, so only the last case's child is left.
    EXPECT_EQ(count(dst(), QStringLiteral("kind")), 1);
}

// Pastes two children twice and relies on the row counts, since the return value cannot tell the
// runs apart.
TEST_F(ClipboardTest, ASecondPasteOfTheSameCopyMakesNoSecondChild)
{
    for (int run = 0; run < 2; ++run) {
        toSource();
        exportxmlkinder(cursorOf({10, 11}));
        cursor::drop(src(), QStringLiteral("curmarked"));
        toTarget();
        // Zero in both runs for different reasons: the first pastes two children, and no single
        // key can stand for them; the second pastes none.
        EXPECT_EQ(importXmlKinder(QStringLiteral("BG"), QDate()), 0) << run;
    }
    // The counts are those of a single paste: two children, Tom's two guardians with their links,
    // and his three bookings.
    EXPECT_EQ(count(dst(), QStringLiteral("kind")), 2);
    EXPECT_EQ(count(dst(), QStringLiteral("adressen")), 2);
    EXPECT_EQ(count(dst(), QStringLiteral("erzber")), 2);
    EXPECT_EQ(count(dst(), QStringLiteral("belegung")), 3);
    // The birth date is shown when the child has one, so Lea's line ends after her name.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal eingefügt:\n"
                             "Weiss, Tom - geb. 03.05.2021\nBerg, Lea"));
    // A child of the same names born on another day is another child.
    exec(dst(), QStringLiteral("UPDATE main.kind SET gebdatum = '2021-05-04' WHERE name = 'Weiss'"));
    toSource();
    exportxmlkinder(cursorOf({10}));
    toTarget();
    // Weiss, Tom is now in the target with 2021-05-04 while the file says 2021-05-03, so he is
    // pasted as a third child.
    EXPECT_GT(importXmlKinder(QString(), QDate()), 0);
    EXPECT_EQ(count(dst(), QStringLiteral("kind")), 3);
}

// The target's child typed in other case, with "ß" for "ss", is the same child; one whose
// umlaut is written without its dots is another.
TEST_F(ClipboardTest, APasteFindsTheChildByItsNameKey)
{
    toSource();
    exportxmlkinder(cursorOf({10}));
    cursor::drop(src(), QStringLiteral("curmarked"));
    toTarget();
    ASSERT_GT(importXmlKinder(QString(), QDate()), 0);
    // The spelling differs in case, in ß for ss and in blanks at the outer ends. The name key
    // evens out all of these, so the next paste must find the child.
    exec(dst(), QStringLiteral("UPDATE main.kind SET name = ' WEIß', vorname = 'TOM ' WHERE name = 'Weiss'"));
    toSource();
    exportxmlkinder(cursorOf({10}));
    cursor::drop(src(), QStringLiteral("curmarked"));
    toTarget();
    EXPECT_EQ(importXmlKinder(QString(), QDate()), 0);
    EXPECT_EQ(count(dst(), QStringLiteral("kind")), 1);
    // The message uses the spelling in the file, not the one typed in the target.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal eingefügt:\n"
                             "Weiss, Tom - geb. 03.05.2021"));
    // Only the accent on the e is new in substance. The key does not fold it, so this child no
    // longer matches and a second one is made.
    exec(dst(), QStringLiteral("UPDATE main.kind SET name = 'Wéiss'"));
    toSource();
    exportxmlkinder(cursorOf({10}));
    toTarget();
    EXPECT_GT(importXmlKinder(QString(), QDate()), 0);
    EXPECT_EQ(count(dst(), QStringLiteral("kind")), 2);
}

TEST_F(ClipboardTest, SeveralChildrenAreCountedAndNoneIsReturned)
{
    // Key 999 does not exist and is passed over without a message of its own. The remaining
    // children keep the order of the marks, 11 before 10, as the listing below shows.
    exportxmlkinder(cursorOf({11, 999, 10}));
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Die Daten von 2 Kindern wurden in die Ablage übernommen!"));
    // Listing the clipboard leaves the file in place, for the paste that follows still reads it.
    const ClipboardChildren listed = clipboardchildren();
    EXPECT_TRUE(listed.opened);
    EXPECT_EQ(listed.lines,
              (QStringList{QStringLiteral("Berg, Lea"), QStringLiteral("Weiss, Tom - geb. 03.05.2021")}));
    toTarget();
    // Two children were pasted; a key is returned only for a single one, so success shows in the
    // message and in the rows.
    EXPECT_EQ(importXmlKinder(QStringLiteral("B"), QDate()), 0);
    EXPECT_EQ(prompter.messages().value(1), QStringLiteral("Es wurden 2 Kinder aus der Ablage übernommen!"));
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT fname FROM main.kind ORDER BY fname")),
              (QStringList{QStringLiteral("Lea Berg"), QStringLiteral("Tom Weiss")}));
    // Without a cut-off date every booking comes along; a school the target lacks stays empty.
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT schule FROM main.belegung ORDER BY belvon")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_F(ClipboardTest, FileThatCannotBeCreatedIsReported)
{
    // The temp folder is a file here.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a plain file can be neither created nor written to, so opening the clipboard
    // file is bound to fail.
    ctx.setFolder(u't', blocker.fileName() + u'/');
    exportXMLGruppen(cursorOf({7}));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Ablagedatei kann nicht erzeugt werden!"));
    EXPECT_EQ(prompter.messages().size(), 2); // the file writer's own report before it
}

TEST_F(ClipboardTest, CopyOfMissingChildrenLeavesNoFile)
{
    exportxmlkinder(cursorOf({998, 999}));
    // Comparing the whole list shows that the failure is the only message and that no success is
    // reported after it.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Es konnten keine Kinder ermittelt werden!")});
    EXPECT_FALSE(QFile::exists(file("dk.txt")));
}

TEST_F(ClipboardTest, MissingOrBrokenFilePastesNothing)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n";
    // Three ways to have nothing usable: no file at all, a well-formed file with a foreign root
    // element, and the right root with a child whose end tag is missing. All must give the same
    // message and leave the target empty.
    const QList<QByteArray> files = {
        QByteArray(), // no file
        decl + "<ANDERS>\r\n<KIND>\r  <NAME>X</NAME>\r</KIND>\r\n</ANDERS>\r\n",
        decl + "<DATAKIND>\r\n<KIND>\r  <NAME>Ohne Ende</NAME>\r",
    };
    toTarget();
    // Normally the copy creates this folder; here the test writes the files itself.
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    for (const QByteArray &content : files) {
        if (!content.isEmpty()) {
            // The file object ends with this block, which closes and flushes it before the paste
            // reads the file.
            QFile f(file("dk.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        EXPECT_EQ(importXmlKinder(QStringLiteral("BG"), QDate()), 0);
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("Es konnten keine Kinder aus der Ablage eingelesen werden!"));
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        EXPECT_EQ(count(dst(), QStringLiteral("kind")) + count(dst(), QStringLiteral("adressen")), 0);
    }
}

TEST_F(ClipboardTest, OlderFileWithOtherColumnsAndACutOffEndIsPastedUpToTheEnd)
{
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    // Written by hand as another program might have left it. The byte \xfc stands for ü in
    // Windows-1252, and the escape ends there because the next letter, r, is not a hex digit.
    QFile f(file("dk.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1252 bytes: "Jürgen"; a column this program lacks; a second child cut off.
    f.write("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n<DATAKIND>\r\n"
            "<KIND>\r  <KINDNR>5</KINDNR>\r  <NAME>J\xfcrgens</NAME>\r  <ALTESFELD>x</ALTESFELD>\r"
            "  <GEBDATUM>2020-02-29</GEBDATUM>\r  <BEMERKUNG>Gr&#252;n &amp;#228;</BEMERKUNG>\r</KIND>\r\n"
            "<KIND>\r  <NAME>Abgeschnitten</NAME>\r");
    // Flushes the bytes to disk; f is still in scope when the paste opens the same file.
    f.close();
    toTarget();
    const qint64 k = importXmlKinder(QString(), QDate());
    // The complete child is pasted and its key returned, although the second record breaks off.
    // "Gr&#252;n" is decoded to "Grün", while "&amp;#228;" is decoded once only and so ends as the
    // text "&#228;".
    ASSERT_GT(k, 0);
    // Dates of either form; a reference of the other writers decoded, an escaped one kept.
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT name, vorname, gebdatum, bemerkung FROM main.kind")),
              QStringList{QStringLiteral("Jürgens||2020-02-29|Grün &#228;")});
}

TEST_F(ClipboardTest, NamesOfOtherWritersAreListedAsTheyArePasted)
{
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n";
    // The file closes when the lambda returns, so its content is on disk before anything reads it.
    const auto write = [this, &decl](const char *name, const QByteArray &body) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(decl + body);
    };
    // This program's own copy writes umlauts as Windows-1252 bytes; other writers may use numeric
    // references such as &#252;, mixed here with the named &amp;.
    write("dk.txt", "<DATAKIND>\r\n<KIND>\r  <NAME>J&#252;rgens &amp; S&#246;hne</NAME>\r"
                    "  <VORNAME>Bj&#246;rn</VORNAME>\r</KIND>\r\n</DATAKIND>\r\n");
    write("gr.txt", "<GRUPPEN>\r\n<GRUPPE>\r  <BEZ>B&#228;ren</BEZ>\r</GRUPPE>\r\n</GRUPPEN>\r\n");
    toTarget();
    // The list shown to the user must decode the names just as the paste stores them, or it would
    // show "J&#252;rgens".
    EXPECT_EQ(clipboardchildren().lines, QStringList{QStringLiteral("Jürgens & Söhne, Björn")});
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie die folgenden Gruppen aus der Ablage einfügen?\nBären"), true);
    // A single group was made, so its key comes back.
    const qint64 grunr = importXmlGruppen();
    ASSERT_GT(grunr, 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT bez FROM main.gruppe")),
              QStringList{QStringLiteral("Bären")});
    ASSERT_GT(importXmlKinder(QString(), QDate()), 0);
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT name, vorname FROM main.kind")),
              QStringList{QStringLiteral("Jürgens & Söhne|Björn")});
}

TEST_F(ClipboardTest, FailedInsertLeavesNothingOfTheChild)
{
    exportxmlkinder(cursorOf({10, 11}));
    toTarget();
    // Makes every insert of a guardian link fail in the target. Lea has no guardians, so her paste
    // never reaches the trigger.
    exec(dst(),
         QStringLiteral(
             "CREATE TRIGGER nolink BEFORE INSERT ON erzber BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    // Tom's guardian link fails: Tom and his addresses stay out, Lea comes in alone.
    const qint64 k = importXmlKinder(QString(), QDate());
    // One of the two children came in, so the result is a key, as in a paste of one child.
    ASSERT_GT(k, 0);
    EXPECT_EQ(rows(dst(), QStringLiteral("SELECT fname FROM main.kind")),
              QStringList{QStringLiteral("Lea Berg")});
    // The addresses have to go with the child: left behind, they would be guardians that no child
    // refers to.
    EXPECT_EQ(count(dst(), QStringLiteral("adressen")), 0);
    // The remaining entry is Lea's. Entries for Tom or his guardians would claim records that were
    // never kept.
    EXPECT_EQ(
        dst()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE value LIKE '%Zwischenablage%'"))
            .toInt(),
        1);
}

TEST_F(ClipboardTest, FileHasTheLineLayoutAndIsWellFormed)
{
    exportxmlkinder(cursorOf({10}));
    QFile f(file("dk.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Inside a record the lines end in a bare CR and between records in CRLF; readers of the file
    // depend on this layout, so the bytes are compared exactly.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n"
                                 "<DATAKIND>\r\n<KIND>\r  <KINDNR>10</KINDNR>\r"));
    // The calendar years are the last records written for a child.
    EXPECT_TRUE(bytes.endsWith("</KITAJAHR>\r\n</DATAKIND>\r\n"));
    // The note: entities, doubled backslashes, the line break as backslash n, in Windows-1252.
    EXPECT_TRUE(
        bytes.contains("  <WLNOTIZ>Erste Zeile &amp; &lt;zwei&gt; &quot;drei&quot; &apos;vier&apos;\\n"
                       "C:\\\\neu\\\\pfad &amp;amp; Ende</WLNOTIZ>\r"));
    // The file carries names next to the keys, because the target has its own keys and finds
    // municipality, school and group by name.
    EXPECT_TRUE(bytes.contains("  <GEMEINDE>Musterstadt</GEMEINDE>\r  <GEMEINDEKENNZEICHEN>09162000"));
    EXPECT_TRUE(bytes.contains("  <SCHULNAME>Grundschule Nord</SCHULNAME>\r"));
    EXPECT_TRUE(bytes.contains("</ERZIEHUNGSBERECHTIGTER>\r\n<ADRESSE>\r"));
    // Numbers are written with a decimal comma, two decimals and leading blanks: the stored
    // 12.5000 becomes 12,50.
    EXPECT_TRUE(bytes.contains("  <BETRSTD>       12,50</BETRSTD>\r"));
    // Logical false and zero numbers are left out.
    EXPECT_FALSE(bytes.contains("<HAUSARZT>0"));
    // Needs xmllint on the path. QProcess::execute returns a negative value when the program
    // cannot be started, so the check also fails where it is not installed.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file("dk.txt")}), 0);
}

TEST_F(ClipboardTest, SingleChildCopyTakesTheGuardiansOnly)
{
    // kind2xml takes the key itself instead of a cursor, so a missing child is reported for that
    // one key.
    kind2xml(999);
    EXPECT_EQ(prompter.messages().value(0), QStringLiteral("Kind kann nicht ermittelt werden!"));
    kind2xml(10);
    EXPECT_EQ(prompter.messages().value(1),
              QStringLiteral("Daten des Kindes 'Tom Weiss' wurden in die Ablage gelegt!"));
    QFile f(file("dk.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // This copy adds neither the names behind the keys nor the bookings, which decides what the
    // paste below can do.
    EXPECT_FALSE(bytes.contains("<GEMEINDE>"));
    EXPECT_FALSE(bytes.contains("<BELEGUNGSBUCHUNG>"));
    toTarget();
    const qint64 k = importXmlKinder(QStringLiteral("BG"), QDate());
    ASSERT_GT(k, 0);
    EXPECT_EQ(count(dst(), QStringLiteral("erzber")), 2);
    // The paste was asked for bookings and groups with "BG"; a mode letter cannot bring in what
    // the file does not hold.
    EXPECT_EQ(count(dst(), QStringLiteral("belegung")) + count(dst(), QStringLiteral("gruki")), 0);
    // Without the added names the municipality stays empty.
    EXPECT_EQ(dst().selectValue(QStringLiteral("SELECT gemnr FROM main.kind")).toInt(), 0);
}

TEST_F(ClipboardTest, GroupsOfANewNameArePastedWithoutTheirOutsideLinks)
{
    // Key 55 does not exist; the message counts the groups that were found, two of three marks.
    exportXMLGruppen(cursorOf({7, 8, 55}));
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Die Daten von 2 Gruppen wurden in die Ablage übernommen!"));
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file("gr.txt")}), 0);

    toTarget();
    // Takes one of the two names in the target beforehand, so that only "Forscher" is left to
    // paste.
    exec(dst(),
         QStringLiteral("INSERT INTO gruppe (grunr, bez, typ, mnr) VALUES (50, 'Sonnengruppe', '1', 2)"));
    // The question lists all groups in the file, also "Sonnengruppe", which is then skipped
    // because its name is taken.
    prompter.expectQuestion(QStringLiteral("Möchten Sie die folgenden Gruppen aus der Ablage einfügen?\n"
                                           "Sonnengruppe\nForscher"),
                            true);
    // One new group gives its key, which the next query uses to show that the outside links are
    // cleared and the client number is the target's.
    const qint64 k = importXmlGruppen();
    ASSERT_GT(k, 0);
    EXPECT_EQ(rows(dst(),
                   QStringLiteral("SELECT bez, typ, extgrunr, klid, klexport, coalesce(klguid, ''), mnr FROM "
                                  "main.gruppe WHERE grunr = ?"),
                   {Value(k)}),
              QStringList{QStringLiteral("Forscher|A|0|0|0||2")});
    // The file stays; a second paste finds every name taken.
    EXPECT_TRUE(QFile::exists(file("gr.txt")));
    // Part of the question's text is enough to match it.
    prompter.expectQuestion(QStringLiteral("Gruppen aus der Ablage einfügen?"), true);
    EXPECT_EQ(importXmlGruppen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es konnten keine Gruppen aus der Ablage eingelesen werden!"));
    // No answers yes: nothing happens.
    prompter.expectQuestion(QStringLiteral("Gruppen aus der Ablage einfügen?"), false);
    EXPECT_EQ(importXmlGruppen(), 0);
    // The group inserted by the test and the pasted "Forscher"; neither the repeated paste nor the
    // refused one added a row.
    EXPECT_EQ(count(dst(), QStringLiteral("gruppe")), 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    QFile::remove(file("gr.txt"));
    // Without a file no question comes up, only the message; none is announced to the prompter
    // here.
    EXPECT_EQ(importXmlGruppen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es stehen keine Gruppen zum Import in der Ablage!"));
}

TEST_F(ClipboardTest, GroupCopyOfMissingGroupsLeavesNoFile)
{
    exportXMLGruppen(cursorOf({55}));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Es konnten keine Gruppen ermittelt werden!")});
    EXPECT_FALSE(QFile::exists(file("gr.txt")));
}

// A copy that cannot read a child's guardians, bookings, groups or years, or a person's
// employments, group leads or appointments writes no file without them: the copy stops, an
// earlier copy stays as it was, nothing is reported as copied, the failure told once.
TEST_F(ClipboardTest, ACopyThatCannotReadWhatGoesAlongWritesNoFile)
{
    // Each case names a table and column to make unreadable, the file the copy would write, and
    // the copy itself. what only labels the failure output.
    const struct
    {
        const char *what, *table, *column, *file;
        std::function<void()> copy;
    } cases[] = {
        {"a child's guardians", "erzber", "kindnr", "dk.txt", [&] { exportxmlkinder(cursorOf({10})); }},
        {"a child's bookings", "belegung", "kindnr", "dk.txt", [&] { exportxmlkinder(cursorOf({10})); }},
        {"a child's group assignments", "gruki", "kindnr", "dk.txt",
         [&] { exportxmlkinder(cursorOf({10})); }},
        {"a child's years", "kijas", "refnr", "dk.txt", [&] { exportxmlkinder(cursorOf({10})); }},
        {"a person's employments", "anstell", "adrnr", "dm.txt", [&] { exportxmlmitarb(cursorOf({20})); }},
        {"a person's group leads", "grultg", "adrnr", "dm.txt", [&] { exportxmlmitarb(cursorOf({20})); }},
        {"a person's appointments", "termin", "adrnr", "dm.txt", [&] { exportxmlmitarb(cursorOf({20})); }},
    };
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    for (const auto &c : cases) {
        const QString path = file(c.file);
        {
            // The block closes the file, so the earlier copy is complete on disk before the new
            // one is tried.
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write("earlier copy");
        }
        // Marks where this case's messages begin, since the prompter collects them over all cases.
        const qsizetype told = prompter.messages().size();
        {
            // The column is unreadable for the life of this object only. The inner block ends that
            // before the cursor is dropped and the next case starts.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            c.copy();
        }
        cursor::drop(src(), QStringLiteral("curmarked"));
        const QStringList messages = prompter.messages().mid(told);
        EXPECT_EQ(messages.size(), 1) << c.what << ": " << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << c.what << ": " << messages.value(0).toStdString();
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(kept.readAll(), QByteArray("earlier copy")) << c.what;
        // Looking at the whole folder also catches a partly written file left under another name.
        EXPECT_EQ(QDir(dir.path() + QStringLiteral("/temp")).entryList(QDir::Files),
                  QStringList{QString::fromLatin1(c.file)})
            << c.what;
        // Otherwise dk.txt of the child cases would still lie in the folder when the dm.txt cases
        // list it.
        QFile::remove(path);
    }
}

// A paste that cannot read the client's children, persons, staff ids, municipalities,
// schools or groups it compares with stores nothing: no child, person, municipality or group
// made twice, no staff or child id given twice, the copy kept for another paste, the failure
// told once.
TEST_F(ClipboardTest, APasteThatCannotReadTheClientsRowsStoresNothing)
{
    // The two people need staff ids of their own: person 20 is in the target before the loop,
    // while person 21 comes with an id that has to be compared with those given there.
    exec(src(), QStringLiteral("INSERT INTO mitarb (adrnr, mabid, mnr) VALUES (20, 5, 1), (21, 6, 1)"));
    // The mode letter in each paste is what makes it read the column in question: B the schools, G
    // the groups, A the child ids. The name, staff id and municipality lookups happen with an
    // empty mode as well.
    const struct
    {
        const char *what, *table, *column;
        std::function<void()> copy;
        std::function<qint64()> paste;
    } cases[] = {
        {"a child pasted before", "kind", "vorname", [&] { exportxmlkinder(cursorOf({11})); },
         [] { return importXmlKinder(QString(), QDate()); }},
        {"a person pasted before", "adressen", "vorname", [&] { exportxmlmitarb(cursorOf({20})); },
         [] { return importXmlMitarb(QString(), QDate()); }},
        {"another person's staff id", "mitarb", "mabid", [&] { exportxmlmitarb(cursorOf({21})); },
         [] { return importXmlMitarb(QString(), QDate()); }},
        {"the child's municipality", "gemeinde", "bez", [&] { exportxmlkinder(cursorOf({10})); },
         [] { return importXmlKinder(QString(), QDate()); }},
        {"a booking's school", "schule", "bez", [&] { exportxmlkinder(cursorOf({10})); },
         [] { return importXmlKinder(QStringLiteral("B"), QDate()); }},
        {"a group assignment's group", "gruppe", "bez", [&] { exportxmlkinder(cursorOf({10})); },
         [] { return importXmlKinder(QStringLiteral("G"), QDate()); }},
        {"the next child id", "kind", "kindid", [&] { exportxmlkinder(cursorOf({10})); },
         [] { return importXmlKinder(QStringLiteral("A"), QDate()); }},
    };
    // The first two are in the client already.
    exportxmlkinder(cursorOf({11}));
    cursor::drop(src(), QStringLiteral("curmarked"));
    toTarget();
    // Lea and Anna have to be there already: had the failed read been taken for "not found", the
    // first two cases would make them a second time.
    ASSERT_GT(importXmlKinder(QString(), QDate()), 0);
    toSource();
    exportxmlmitarb(cursorOf({20}));
    cursor::drop(src(), QStringLiteral("curmarked"));
    toTarget();
    ASSERT_GT(importXmlMitarb(QString(), QDate()), 0);
    // Takes a picture of the rows in six tables, ordered by key, so that one comparison reveals an
    // extra record in any of them.
    const auto state = [&] {
        return rows(dst(), QStringLiteral("SELECT fname FROM main.kind ORDER BY kindnr")) +
               rows(dst(), QStringLiteral("SELECT fname FROM main.adressen ORDER BY adrnr")) +
               rows(dst(), QStringLiteral("SELECT adrnr, mabid FROM main.mitarb ORDER BY adrnr")) +
               rows(dst(), QStringLiteral("SELECT bez FROM main.gemeinde ORDER BY gemnr")) +
               rows(dst(), QStringLiteral("SELECT bez FROM main.schule ORDER BY sunr")) +
               rows(dst(), QStringLiteral("SELECT bez FROM main.gruppe ORDER BY grunr"));
    };
    for (const auto &c : cases) {
        toSource();
        // Each case makes its own copy while the source is still fully readable; only the target
        // is disturbed afterwards.
        c.copy();
        cursor::drop(src(), QStringLiteral("curmarked"));
        toTarget();
        const QStringList before = state();
        const qsizetype told = prompter.messages().size();
        qint64 pasted = 0;
        {
            // This time the column is blocked on the target's database, where the paste looks for
            // existing rows.
            UnreadableColumn refused(target.sqlite().handle(), c.table, c.column);
            pasted = c.paste();
        }
        EXPECT_EQ(pasted, 0) << c.what;
        // state() reads some of the same columns, so it runs after the block has made them
        // readable again.
        EXPECT_EQ(state(), before) << c.what;
        const QStringList messages = prompter.messages().mid(told);
        // Exactly one message: the read failure, without a second one that nothing could be
        // pasted.
        EXPECT_EQ(messages.size(), 1) << c.what << ": " << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << c.what << ": " << messages.value(0).toStdString();
    }
}

} // namespace
