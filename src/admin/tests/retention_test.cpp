// The deletion of children and staff past their retention: who is due by which
// rule, that a deleted child leaves no row and no archive file behind, that the
// others stay as they were, and that a failing step or a missing right changes nothing.

#include "admin/retention.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/changelog.h"
#include "repairsfixture.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// Fills a client with children, guardians, staff and archive files, runs bodatadeleter on them and
// compares rows, files, protocol and log text with what should be left. Each run follows one
// order: set the options, call somethingtodelete() to find who is due, read gettodeletecount() or
// gettodeleteinfo() for a rule number, then call delete_() with that number. Rule 1 takes children
// who left long ago, 2 cancelled and waiting ones, 3 empties sensitive fields and 4 takes staff.
// Today is set to 15.03.2026 unless a test moves it, and the dates in the tests are chosen around
// that day.
const QString kIbanAnna = QStringLiteral("DE02120300000000202051");
const QString kIbanMother = QStringLiteral("DE44500105175407324931");
// Used for Ben's history and for Clara's, so a search for this text finds the mandates and
// payments of both.
const QString kIbanBen = QStringLiteral("DE89370400440532013000");

class Retention : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        ctx.setToday(QDate(2026, 3, 15));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Backup, dir.path() + QStringLiteral("/backup"));
        ctx.setPath(Folder::DocArchive, dir.path() + QStringLiteral("/archiv"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    }
    // Special needs, features and birthplace get the same filled values for each child, so that a
    // test of rule 3 can tell an emptied field from an untouched one. The defaults describe an
    // admitted child without a substatus.
    void child(qint64 nr, const QString &name, const QString &vorname, const QDate &aufn, const QDate &austr,
               const QString &status = QStringLiteral("+"), const QString &substatus = QString())
    {
        exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, aufndat, austrdat, status, substatus, "
                            "gesbesond, merkmale, gebort, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 'Asthma', 'M1', "
                            "'Passau', 1)"),
             {nr, name, vorname, aufn, austr, status, substatus});
    }
    void address(qint64 adrnr, const QString &name, const QString &vorname, const QString &iban = QString())
    {
        exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, iban, mnr) VALUES (?, ?, ?, ?, 1)"),
             {adrnr, name, vorname, iban});
    }
    void guardian(qint64 idnr, qint64 kindnr, qint64 adrnr, const QString &rel)
    {
        exec(
            QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, bezzukind, mnr) VALUES (?, ?, ?, ?, 1)"),
            {idnr, kindnr, adrnr, rel});
    }
    // Everything a child's years leave behind, keyed by base (the child's number * 10).
    void history(qint64 kindnr, qint64 payer, const QString &iban)
    {
        // Child 1 gets key 10 in each table and child 2 key 20. The gap of ten leaves room for a
        // second row in the same table, as with kijas, where child 1 has 10 and 11.
        const qint64 b = kindnr * 10;
        exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        exec(QStringLiteral("INSERT INTO gruki (gknr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, bznr, bzsmnr, mnr) VALUES (?, ?, ?, ?, 1)"),
             {b, kindnr, payer, b});
        exec(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, mnr) VALUES (?, ?, 1)"), {b, b});
        exec(QStringLiteral("INSERT INTO smandat (smnr, kindnr, adrnr, iban, mnr) VALUES (?, ?, ?, ?, 1)"),
             {b, kindnr, payer, iban});
        exec(QStringLiteral(
                 "INSERT INTO szahlung (sznr, smnr, iban, name, mnr) VALUES (?, ?, ?, 'Lastschrift', 1)"),
             {b, b, iban});
        exec(QStringLiteral("INSERT INTO zahleing (zenr, kindnr, adrnr, bgnr, mnr) VALUES (?, ?, ?, ?, 1)"),
             {b, kindnr, payer, b});
        exec(QStringLiteral("INSERT INTO rechnblk (rbnr, renr, kindnr, bgnr, mnr) VALUES (?, 1, ?, ?, 1)"),
             {b, kindnr, b});
        exec(QStringLiteral("INSERT INTO rechnpos (rpnr, rbnr, mnr) VALUES (?, ?, 1)"), {b, b});
        exec(QStringLiteral("INSERT INTO vertrag (vgnr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        // kijas refers to the child by refnr instead of kindnr, which is why traces() has a case
        // of its own for this table.
        exec(QStringLiteral("INSERT INTO kijas (idnr, refnr, art, jahr, mnr) VALUES (?, ?, 'B', 2014, 1)"),
             {b, kindnr});
        exec(QStringLiteral("INSERT INTO kijas (idnr, refnr, art, jahr, mnr) VALUES (?, ?, 'A', 2014, 1)"),
             {b + 1, kindnr});
        exec(QStringLiteral("INSERT INTO essenbuc (esnr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        exec(QStringLiteral("INSERT INTO portal (ponr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        exec(QStringLiteral("INSERT INTO portalm (pmnr, kindnr, mnr) VALUES (?, ?, 1)"), {b, kindnr});
        // The number is padded to two digits, so child 1 gets the folder E01. The path is stored
        // with backslashes, and archivePath() turns it into the real one below the archive folder
        // of this test.
        const QString file = QStringLiteral("KI\\Z00\\H00\\E%1\\vertrag.pdf").arg(kindnr, 2, 10, QChar(u'0'));
        exec(QStringLiteral("INSERT INTO archiv (avnr, kindnr, datei, mnr) VALUES (?, ?, ?, 1)"),
             {b, kindnr, file});
        const QString path = archivePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT needs a function that returns void, so history() cannot hand back a value. A
        // failure here ends history() but not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        exec(QStringLiteral("INSERT INTO mailsent (idnr, adrnr, betreff, mnr) VALUES (?, ?, 'Vertrag', 1)"),
             {b, payer});
    }
    QString archivePath(const QString &stored) const
    {
        // replace() changes the string in place, so it works on a copy and the stored form stays
        // usable for the caller.
        return dir.path() + QStringLiteral("/archiv/") + QString(stored).replace(u'\\', u'/');
    }
    // Rows of every table of the catalogue that name the child, one of the
    // addresses, or hold one of the texts in any text column.
    QStringList traces(qint64 kindnr, const QList<qint64> &adrnrs, const QStringList &texts)
    {
        QStringList found;
        for (const TableDef *t : Catalogue::instance().tables(TableScope::Client)) {
            if (!db().tableExists(t->name))
                continue;
            // conds and p grow together, one value for each question mark. Adding a condition
            // without its value, or in another order, would bind the wrong values.
            QStringList conds;
            Params p;
            for (const FieldDef &f : t->fields) {
                if (f.name == u"kindnr" || (t->name == u"kijas" && f.name == u"refnr")) {
                    conds << f.name + QStringLiteral(" = ?");
                    p << Value(kindnr);
                }
                if (f.type == u'C' || f.type == u'M' || f.type == u'X')
                    for (const QString &text : texts) {
                        // The cast lets LIKE work on each of the three column types. The percent
                        // signs find the text anywhere in the field, so an IBAN or name inside a
                        // longer note counts as well.
                        conds << QStringLiteral("CAST(") + f.name + QStringLiteral(" AS TEXT) LIKE ?");
                        p << Value(u'%' + text + u'%');
                    }
            }
            // Address columns have different names from table to table, for example adrnr in
            // erzber and bznr in bbeleg, so the catalogue's references supply them. The address's
            // own row is no reference and is added separately below.
            for (const ReferenceDef &r : Catalogue::instance().referencesTo(QStringLiteral("adressen")))
                if (r.table == t->name)
                    for (qint64 a : adrnrs) {
                        conds << r.field + QStringLiteral(" = ?");
                        p << Value(a);
                    }
            if (t->name == u"adressen")
                for (qint64 a : adrnrs) {
                    conds << QStringLiteral("adrnr = ?");
                    p << Value(a);
                }
            if (conds.isEmpty())
                continue;
            // The conditions are joined with OR, so a row that matches several of them is still
            // counted once.
            const qint64 n =
                db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + t->name +
                                     QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" OR ")),
                                 p)
                    .toInt();
            if (n > 0)
                found << t->name + u':' + QString::number(n);
        }
        return found;
    }
    // The fixture: Anna left eleven years ago, Ben three, Clara two; Ben and Anna
    // share their father, Anna's mother is no one else's.
    void families()
    {
        child(1, QStringLiteral("Alt"), QStringLiteral("Anna"), QDate(2012, 9, 1), QDate(2015, 7, 31));
        child(2, QStringLiteral("Alt"), QStringLiteral("Ben"), QDate(2019, 9, 1), QDate(2023, 7, 31));
        child(3, QStringLiteral("Bach"), QStringLiteral("Clara"), QDate(2020, 9, 1), QDate(2024, 7, 31));
        address(100, QStringLiteral("Alt"), QStringLiteral("Berta"), kIbanMother);
        address(101, QStringLiteral("Alt"), QStringLiteral("Carl"));
        address(102, QStringLiteral("Bach"), QStringLiteral("Dora"));
        guardian(1, 1, 100, QStringLiteral("Mutter"));
        guardian(2, 1, 101, QStringLiteral("Vater"));
        guardian(3, 2, 101, QStringLiteral("Vater"));
        guardian(4, 3, 102, QStringLiteral("Mutter"));
        history(1, 100, kIbanAnna);
        history(2, 101, kIbanBen);
        history(3, 102, kIbanBen);
    }
    qint64 count(const QString &sql, const Params &p = {}) { return db().selectValue(sql, p).toInt(); }
};

TEST_F(Retention, TheChildPastRetentionGoesWithEverythingThatNamesItAndTheOthersStay)
{
    families();
    // Taken before the run, to be compared after it. It also counts Clara's mandate and payment,
    // because they carry the same IBAN, so a loss on her side would show here too.
    const QStringList before2 = traces(2, {}, {kIbanBen});
    bodatadeleter dd;
    ASSERT_TRUE(dd.somethingtodelete());
    ASSERT_EQ(dd.gettodeletecount(1), 1);
    // The fields are the child's number, the name as "name, first name", the admission date and
    // the leaving date.
    EXPECT_EQ(dd.aki.first(), (QStringList{"1", "Alt, Anna", "01.09.2012", "31.07.2015"}));
    const QString list = text(dd.gettodeleteinfo(1));
    EXPECT_TRUE(list.contains(QStringLiteral(
        "Zu löschende Kinder, die bereits länger als 5 Jahre aus der Einrichtung ausgeschieden sind.")));
    EXPECT_TRUE(list.contains(QStringLiteral("Alt, Anna von 01.09.2012 bis 31.07.2015<br>")));
    EXPECT_FALSE(list.contains(QStringLiteral("Ben")));

    ASSERT_TRUE(dd.delete_(1));
    // The surname is not searched for, because Ben and the father are called Alt as well and would
    // be reported as traces. The mother's first name and both IBANs belong to no one who stays.
    EXPECT_EQ(traces(1, {100}, {kIbanAnna, kIbanMother, QStringLiteral("Berta")}), QStringList());
    EXPECT_FALSE(QFile::exists(archivePath(QStringLiteral("KI\\Z00\\H00\\E01\\vertrag.pdf"))));
    // The child's folder goes along with its last file, while the neighbouring folder E02 in the
    // same parent has to stay, as checked further down.
    EXPECT_FALSE(QDir(archivePath(QStringLiteral("KI\\Z00\\H00\\E01"))).exists());
    // Ben and Clara, their guardians and files are as they were.
    EXPECT_EQ(traces(2, {}, {kIbanBen}), before2);
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, adrnr FROM erzber ORDER BY adrnr")),
              (QStringList{"2|101", "3|102"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 2);
    EXPECT_TRUE(QFile::exists(archivePath(QStringLiteral("KI\\Z00\\H00\\E02\\vertrag.pdf"))));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gesbesond FROM kind ORDER BY kindnr")),
              (QStringList{"2|Asthma", "3|Asthma"}));
    EXPECT_FALSE(dd.cbackupfile.isEmpty());
    EXPECT_TRUE(QFile::exists(dd.cbackupfile));

    const QString protocol = text(dd.enddellog());
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "<h3>Kinder, die bereits länger als 5 Jahre aus der Einrichtung ausgeschieden sind:</h3>")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Alt, Anna</b> von 01.09.2012 bis 31.07.2015<br>")));
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("&gt; eine Buchung, ein Beitragsbeleg, eine Essensbuchung, eine Portalmeldung, ein "
                       "Portaleintrag, ein "
                       "Vertrag, ein SEPA-Mandat, ein Zahlungseingang, ein Archiveintrag entfernt<br>")));
    // Both outcomes for a guardian appear in the protocol: the mother's address is removed with
    // the child, and the father's is kept because of Ben.
    EXPECT_TRUE(protocol.contains(QStringLiteral("&gt; Mutter (Alt, Berta) entfernt<br>")));
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("&gt; Vater (Alt, Carl) nicht gelöscht, da weitere Zuordnung vorhanden<br>")));
    EXPECT_EQ(
        dd.ctasklog,
        QStringLiteral(
            "1 Kinder, die bereits länger als 5 Jahre aus der Einrichtung ausgeschieden sind, gelöscht"));
    // The release writes the change-log entry once.
    setBoChangeLogOn(true);
    // The change log is on only around these two calls, so the deletion itself wrote nothing to
    // it. The second call has to add nothing: exactly one entry is expected.
    dd.writetasklog();
    dd.writetasklog();
    setBoChangeLogOn(false);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT value FROM sys.chlog WHERE type = 'DATENBER'")),
        QStringList{"<msg><title>Datenbereinigung</title><text>1 Kinder, die bereits länger als 5 Jahre aus "
                    "der Einrichtung ausgeschieden sind, gelöscht</text></msg>"});
}

// The change log kept the deleted child: the entries of its records, and its name in the
// old and new values of other records. Afterwards no text column of the client's or the
// system's tables holds the name, and no column that refers to a child holds its key.
TEST_F(Retention, TheDeletedChildLeavesNoTraceInTheChangeLog)
{
    families();
    setBoChangeLogOn(true);
    // The numbers in the keys come from families(): Anna is child 1, her other rows have key 10,
    // and her mother's address is 100. Entries under those keys have to go even when the value
    // does not hold the full name, as with ki1 and ad100. The entries for ad101 and ki2 belong to
    // people who stay and only mention her, so there the name is cut out and the entry kept.
    const struct
    {
        const char *key, *type, *value;
    } entries[] = {
        {"ki1", "FCH", "<fc><fn>Vorname</fn><ov>Ana</ov><nv>Anna</nv></fc>"},
        {"be10;ki1", "NEW", "<fc><fn>Kind</fn><nv>Alt, Anna</nv></fc>"},
        {"bp10;bg10", "NEW", "<fc><fn>Betrag</fn><nv>12,00</nv></fc>"},
        {"ad100", "FCH", "<fc><fn>Name</fn><ov>Berta Lenz</ov><nv>Berta Alt</nv></fc>"},
        {"ad101", "FCH", "<fc><fn>Bemerkung</fn><ov></ov><nv>Vater von Anna Alt und Ben Alt</nv></fc>"},
        {"ki2", "FCH", "<fc><fn>Geschwister</fn><ov></ov><nv>Alt, Anna</nv></fc>"},
        {"ki3", "FCH", "<fc><fn>Name</fn><ov>Bak</ov><nv>Bach</nv></fc>"},
    };
    for (const auto &e : entries)
        ASSERT_TRUE(changeLog().add(QString::fromLatin1(e.key), QString::fromLatin1(e.type),
                                    QString::fromLatin1(e.value)));
    setBoChangeLogOn(false);
    // Another client's child of the same number keeps its entry.
    exec(QStringLiteral("INSERT INTO sys.chlog (idnr, refkey, type, value, mnr) VALUES "
                        "(9000, 'ki1', 'FCH', '<fc><fn>Name</fn><nv>Alt, Anna</nv></fc>', 2)"));
    bodatadeleter dd;
    ASSERT_TRUE(dd.somethingtodelete());
    ASSERT_TRUE(dd.delete_(1));

    // Log values are free text, so the full name is looked for in three spellings. The first name
    // alone is not searched for.
    const QStringList names{QStringLiteral("Alt, Anna"), QStringLiteral("Anna Alt"),
                            QStringLiteral("Alt Anna")};
    EXPECT_EQ(traces(1, {100}, names + QStringList{QStringLiteral("Berta")}), QStringList());
    QStringList found, searched;
    for (const TableDef *t : Catalogue::instance().tables(TableScope::System)) {
        if (!db().tableExists(t->name, QStringLiteral("sys")))
            continue;
        QStringList conds;
        Params p;
        for (const FieldDef &f : t->fields) {
            if (f.type == u'C' || f.type == u'M' || f.type == u'X')
                for (const QString &n : names + QStringList{QStringLiteral("Berta")}) {
                    conds << QStringLiteral("CAST(") + f.name + QStringLiteral(" AS TEXT) LIKE ?");
                    p << Value(u'%' + n + u'%');
                }
            // Keys are compared whole, not with LIKE, since a search for ki1 within the text would
            // also hit a key such as ki10. Both reference columns are checked because an entry
            // such as "be10;ki1" names two records.
            if (t->name == u"chlog" && (f.name == u"refkey" || f.name == u"ref2key"))
                for (const char *key : {"ki1", "be10", "bg10", "bp10", "ad100"}) {
                    conds << f.name + QStringLiteral(" = ?");
                    p << Value(QString::fromLatin1(key));
                }
        }
        if (conds.isEmpty())
            continue;
        searched << t->name;
        // The other client's entry is no trace of this client's child.
        const QString own = t->field(QStringLiteral("mnr")) ? QStringLiteral("mnr = 1 AND ") : QString();
        const qint64 n =
            count(QStringLiteral("SELECT COUNT(*) FROM sys.") + t->name + QStringLiteral(" WHERE ") + own +
                      u'(' + conds.join(QStringLiteral(" OR ")) + u')',
                  p);
        if (n > 0)
            found << t->name + u':' + QString::number(n);
    }
    EXPECT_EQ(found, QStringList());
    // An empty result would also come from a loop that searched nothing, so this makes sure that
    // the change log was really among the searched tables.
    EXPECT_TRUE(searched.contains(QStringLiteral("chlog"))) << searched.join(u',').toStdString();
    // The others' entries stay, with the child's name blanked where it stood.
    EXPECT_EQ(rows(QStringLiteral("SELECT refkey, value FROM sys.chlog WHERE type = 'FCH' ORDER BY idnr")),
              (QStringList{"ad101|<fc><fn>Bemerkung</fn><ov></ov><nv>Vater von  und Ben Alt</nv></fc>",
                           "ki2|<fc><fn>Geschwister</fn><ov></ov><nv></nv></fc>",
                           "ki3|<fc><fn>Name</fn><ov>Bak</ov><nv>Bach</nv></fc>",
                           "ki1|<fc><fn>Name</fn><nv>Alt, Anna</nv></fc>"}));
}

// The five years are not counted from the day of leaving. On 01.06.2024 a child who left on
// 31.08.2018 is due and one who left on 01.09.2018 is not, although both have been gone for more
// than five years. On 01.01.2025 the second one is due too.
TEST_F(Retention, CutOffDatesIncludeTheirDayAndMoveOnNewYear)
{
    const struct
    {
        QDate today;
        QDate left;
        bool due;
    } cases[] = {
        {QDate(2024, 6, 1), QDate(2018, 8, 31), true},
        {QDate(2024, 6, 1), QDate(2018, 9, 1), false},
        {QDate(2025, 1, 1), QDate(2018, 9, 1), true},
    };
    for (const auto &c : cases) {
        // Each round reuses key 1, so the child of the round before has to go first.
        exec(QStringLiteral("DELETE FROM kind"));
        ctx.setToday(c.today);
        child(1, QStringLiteral("Alt"), QStringLiteral("Anna"), QDate(2012, 9, 1), c.left);
        bodatadeleter dd;
        dd.somethingtodelete();
        EXPECT_EQ(dd.gettodeletecount(1), c.due ? 1 : 0) << c.today.toString().toStdString();
    }
}

TEST_F(Retention, CancelledAndWaitingChildrenAreDueAfterHalfAYear)
{
    const QDate today(2026, 3, 15);
    child(1, QStringLiteral("A"), QStringLiteral("exakt"), today.addDays(-183), QDate(), QStringLiteral("A"));
    child(2, QStringLiteral("B"), QStringLiteral("jünger"), today.addDays(-182), QDate(),
          QStringLiteral("A"));
    child(3, QStringLiteral("C"), QStringLiteral("ohne"), QDate(), QDate(), QStringLiteral("A"));
    child(4, QStringLiteral("D"), QStringLiteral("wartet"), today.addDays(-200), QDate(),
          QStringLiteral("5"));
    child(5, QStringLiteral("E"), QStringLiteral("offen"), today.addDays(-200), QDate(), QStringLiteral("-"));
    child(6, QStringLiteral("F"), QStringLiteral("aufgenommen"), today.addDays(-200), QDate(),
          QStringLiteral("+"));
    const auto due = [](bodatadeleter &dd) {
        dd.somethingtodelete();
        QStringList names;
        // as_const keeps the loop from detaching the Qt list, which a range-for over a non-const
        // one may do.
        for (const QStringList &k : std::as_const(dd.aki))
            names << k.at(1);
        return names;
    };
    bodatadeleter plain;
    EXPECT_EQ(due(plain), QStringList{"A, exakt"});
    // A rule with nobody due still writes its list; a rule that does not exist writes none.
    EXPECT_TRUE(
        text(plain.gettodeleteinfo(4))
            .contains(QStringLiteral("<p>Keine Mitarbeiter/Mitarbeiterinnen zur Löschung fällig.</p>")));
    EXPECT_EQ(plain.gettodeleteinfo(7), QString());
    bodatadeleter waiting;
    // Waiting children, status 5, are due only with this option, and it has to be set before due()
    // runs the search. The children with status "-" and "+" stay out in both runs, though they are
    // just as old.
    waiting.ldeletewarteliste = true;
    EXPECT_EQ(due(waiting), (QStringList{"A, exakt", "D, wartet"}));
    EXPECT_TRUE(
        text(waiting.gettodeleteinfo(2))
            .contains(QStringLiteral("Zu löschende abgesagte Kinder, die bereits länger als 6 Monate im "
                                     "Bestand sind und Kinder auf Warteliste, deren gewünschtes "
                                     "Aufnahmedatum bereits länger als 6 Monate zurück liegt.")));
}

TEST_F(Retention, SensitiveDataOfChildrenWhoLeftAYearAgoAreEmptiedOnce)
{
    // One day apart: on 15.03.2026 the child who left on 15.03.2025 has been gone for exactly a
    // year and is due, the one who left a day later is not.
    child(1, QStringLiteral("Alt"), QStringLiteral("Anna"), QDate(2020, 9, 1), QDate(2025, 3, 15));
    child(2, QStringLiteral("Neu"), QStringLiteral("Nina"), QDate(2020, 9, 1), QDate(2025, 3, 16));
    bodatadeleter dd;
    dd.somethingtodelete();
    ASSERT_EQ(dd.gettodeletecount(3), 1);
    ASSERT_TRUE(dd.delete_(3));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT kindnr, name, gesbesond, gebort, merkmale, substatus FROM kind ORDER BY "
                            "kindnr")),
        (QStringList{"1|Alt|||M1|-", "2|Neu|Asthma|Passau|M1|"}));
    // The first run set substatus to "-", and a child with that mark is not found again. This is
    // why the substatus is reset further down before the next run on the same child.
    dd.somethingtodelete();
    EXPECT_EQ(dd.gettodeletecount(3), 0);
    EXPECT_EQ(dd.ctasklog,
              QStringLiteral("Sensible Daten bei 1 Kindern, die bereits länger als ein Jahr aus der "
                             "Einrichtung ausgeschieden sind, entfernt"));

    // With the features, and a fixed date that leaves this rule empty.
    exec(QStringLiteral("UPDATE kind SET substatus = '' WHERE kindnr = 1"));
    bodatadeleter all;
    all.ldeletemerkmale = true;
    all.somethingtodelete();
    ASSERT_TRUE(all.delete_(3));
    // The expected list holds one empty string, meaning that the row is still there and its field
    // is empty. An empty list would mean that the row is gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT merkmale FROM kind WHERE kindnr = 1")), QStringList{""});
    bodatadeleter fixed;
    fixed.lfixdelete = true;
    fixed.dfixdeletedate = QDate(2025, 3, 15);
    fixed.somethingtodelete();
    EXPECT_EQ(fixed.gettodeletecount(3), 0);
    // With a fixed date, rule 1 takes children who left up to and including that day, without the
    // five years: the one who left on 15.03.2025 counts, the one of 16.03.2025 does not.
    EXPECT_EQ(fixed.gettodeletecount(1), 1);
}

TEST_F(Retention, StaffWhoLeftLongAgoGoWhileAnAddressWithAnotherRoleStays)
{
    address(200, QStringLiteral("Eder"), QStringLiteral("Eva"));
    address(201, QStringLiteral("Fink"), QStringLiteral("Fritz"));
    for (qint64 a : {200, 201}) {
        exec(QStringLiteral("INSERT INTO mitarb (adrnr, austrdat, mnr) VALUES (?, ?, 1)"),
             {a, QDate(2014, 7, 31)});
        exec(QStringLiteral("INSERT INTO anstell (idnr, adrnr, mnr) VALUES (?, ?, 1)"), {a, a});
        // Each person gets two employments, 200 and 210 for Eva and 201 and 211 for Fritz, so that
        // the protocol has to count them per person and use the plural.
        exec(QStringLiteral("INSERT INTO anstell (idnr, adrnr, mnr) VALUES (?, ?, 1)"), {a + 10, a});
    }
    // Fritz is also the guardian of a child who is still there.
    child(5, QStringLiteral("Fink"), QStringLiteral("Finn"), QDate(2023, 9, 1), QDate());
    guardian(9, 5, 201, QStringLiteral("Vater"));
    bodatadeleter dd;
    dd.somethingtodelete();
    ASSERT_EQ(dd.gettodeletecount(4), 2);
    ASSERT_TRUE(dd.delete_(4));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mitarb")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM anstell")), 0);
    // Both staff records are gone, but only Eva's address went with hers. Address 201 is still
    // needed by the guardian row of Finn, who has no leaving date.
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr FROM adressen")), QStringList{"201"});
    const QString protocol = text(dd.enddellog());
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Eder, Eva</b> ausgeschieden am 31.07.2014<br>")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("&gt; 2 Anstellungen entfernt<br>")));
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("&gt; Adresse (Fink, Fritz) nicht gelöscht, da weitere Zuordnung vorhanden<br>")));
}

TEST_F(Retention, AFailingStepOrAMissingRightLeavesEveryRow)
{
    families();
    const QStringList before = traces(1, {100}, {kIbanAnna});
    // The last statement of the run fails.
    exec(QStringLiteral(
        "CREATE TRIGGER keepkind BEFORE DELETE ON kind BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    {
        bodatadeleter dd;
        dd.somethingtodelete();
        prompter.expectMessage(QStringLiteral("Die Datenbereinigung ist fehlgeschlagen"));
        EXPECT_FALSE(dd.delete_(1));
        EXPECT_TRUE(dd.ctasklog.isEmpty());
    }
    EXPECT_EQ(traces(1, {100}, {kIbanAnna}), before);
    // The file is still there after the failure, so files may be removed only once the database
    // part has succeeded; a rollback could not bring them back.
    EXPECT_TRUE(QFile::exists(archivePath(QStringLiteral("KI\\Z00\\H00\\E01\\vertrag.pdf"))));
    // The trigger has to go before the second part, or it could be what keeps the rows there
    // instead of the missing right.
    exec(QStringLiteral("DROP TRIGGER keepkind"));

    currentUser().ladminmode = false;
    bodatadeleter dd;
    dd.somethingtodelete();
    EXPECT_FALSE(dd.delete_(1));
    EXPECT_EQ(traces(1, {100}, {kIbanAnna}), before);
    // No backup was written either, so the right is checked before the run does anything.
    EXPECT_TRUE(dd.cbackupfile.isEmpty());
}

} // namespace
} // namespace kita::test
