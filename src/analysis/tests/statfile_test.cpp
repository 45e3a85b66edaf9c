// The statistics file of a small facility against golden files written from the record
// layouts, its name, line ends and code page, and the failures that leave no file.

#include "analysis/statfile.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QByteArray golden(const QString &name)
{
    // Opened without text mode so that CR LF reaches the comparison unchanged. ASSERT cannot be
    // used in a function that returns a value, so after a failed open the test goes on with empty
    // bytes.
    QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

StatEinrichtung facility()
{
    StatEinrichtung er;
    // The values are as entered, not as written: 4711 is padded to 004711 in the file name, kind 2
    // and form 6 become 02 and 06, and the times with a stray blank come out as 07:00 and 16:30.
    er.steinrnr = QStringLiteral("4711");
    er.stichtag = QDate(2026, 3, 1);
    er.sttrart = QStringLiteral("2");
    er.strechtsf = QStringLiteral("6");
    er.stzeitvon = QStringLiteral(" 7:00");
    er.stzeitbis = QStringLiteral("16:30 ");
    er.schliesstage = 25;
    er.steltini = true;
    er.plaetze = 50;
    er.gruppen = 2;
    er.kinder = 3;
    return er;
}

QList<StatKind> children()
{
    StatKind a;
    a.grunr = 1;
    a.lfdnr = 1;
    a.gebdatum = QDate(2021, 5, 14);
    a.geschlecht = QStringLiteral("w");
    a.aufndatum = QDate(2023, 9, 1);
    a.stunden = 35;
    a.tage = 5;
    a.mittagvpfl = true;
    a.auslherk = true;
    a.famsprnd = true;
    StatKind b;
    b.grunr = 1;
    b.lfdnr = 2;
    b.gebdatum = QDate(2017, 11, 2);
    b.geschlecht = QStringLiteral("o");
    b.aufndatum = QDate(2022, 9, 12);
    b.stunden = 20;
    b.tage = 5;
    b.schulkind = true;
    b.klasse = 98;
    b.wochenende = true;
    b.unterbr = true;
    b.eihkoerpb = true;
    b.eihsgb8 = true;
    StatKind c;
    c.grunr = 2;
    // lfdnr counts within a group, so the first child of group 2 starts again at 1.
    c.lfdnr = 1;
    c.gebdatum = QDate(2018, 1, 20);
    c.geschlecht = QStringLiteral("m");
    c.aufndatum = QDate(2024, 1, 8);
    c.stunden = 25;
    c.tage = 4;
    c.schulkind = true;
    c.eihgeistb = true;
    return {a, b, c};
}

QList<StatPerson> staff()
{
    // The three persons give different records: p1 works in two areas, p2 in one, which leaves the
    // second area's fields blank, and p3 with persart 2 gets a layout of 17 fields where the
    // others have 15.
    StatPerson p1;
    p1.persart = QStringLiteral("1");
    p1.geschlecht = QStringLiteral("w");
    p1.gebdatum = QDate(1985, 4, 3);
    p1.stellung = QStringLiteral("02");
    p1.arbbereich = QStringLiteral("01");
    p1.grunr = 1;
    p1.arbzeit = Money::fromWhole(20);
    p1.arbbereic2 = QStringLiteral("02");
    p1.grunr2 = 2;
    p1.arbzeitab2 = Money::fromWhole(10);
    p1.ausbildung = QStringLiteral("05");
    p1.eintrdatum = QDate(2019, 8, 1);
    StatPerson p2;
    p2.persart = QStringLiteral("1");
    p2.geschlecht = QStringLiteral("m");
    p2.gebdatum = QDate(1990, 12, 24);
    p2.stellung = QStringLiteral("01");
    p2.arbbereich = QStringLiteral("03");
    // These units are 38.54 hours, which the record gives as 38,5.
    p2.arbzeit = Money::fromUnits(385400);
    p2.ausbildung = QStringLiteral("12");
    p2.eintrdatum = QDate(2020, 2, 15);
    StatPerson p3;
    p3.persart = QStringLiteral("2");
    p3.geschlecht = QStringLiteral("d");
    p3.gebdatum = QDate(1970, 6, 6);
    p3.arbbereich = QStringLiteral("05");
    p3.arbzeit = Money::fromUnits(197500);
    p3.ausbildung = QStringLiteral("40");
    p3.eintrdatum = QDate(2010, 1, 1);
    return {p1, p2, p3};
}

class StatFile : public ::testing::Test
{
protected:
    StatFile() : scope(&context), prompts(&prompter)
    {
        context.setToday(QDate(2027, 1, 15)); // the name takes the reference date's year
        prompter.allowMessages();
    }
    QByteArray read(const QString &name) const
    {
        QFile f(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    // The order of the members counts: scope takes a pointer to context, and prompts one to
    // prompter. Members are built in the order of declaration and destroyed in reverse, so each
    // object pointed to outlives its scope.
    SimpleContext context;
    ScopedAppContext scope;
    ScriptedPrompter prompter;
    ScopedPrompter prompts;
    QTemporaryDir dir;
};

TEST_F(StatFile, TheFileHoldsFacilityChildrenAndStaffAsTheRecordLayoutsGiveThem)
{
    QString name;
    ASSERT_TRUE(writeStatFile(dir.path(), facility(), children(), staff(), &name));
    EXPECT_EQ(name, QStringLiteral("DIDI.004711.2026.csv"));
    const QByteArray got = read(name);
    EXPECT_EQ(got, golden(QStringLiteral("statfile_einrichtung.csv")) +
                       golden(QStringLiteral("statfile_kinder.csv")) +
                       golden(QStringLiteral("statfile_personal.csv")));

    // Every line ends with CR LF, none has a separator at its end, and each record kind
    // has its number of fields.
    ASSERT_TRUE(got.endsWith("\r\n"));
    QList<QByteArray> lines = got.split('\n');
    // The final line feed leaves an empty piece after the last line, which is dropped. Seven lines
    // remain: one facility, three children, three persons.
    lines.removeLast();
    ASSERT_EQ(lines.size(), 7);
    const QList<int> fields{12, 20, 20, 20, 15, 15, 17};
    for (int i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines.at(i).endsWith('\r')) << i;
        // Only the CR of the line end is cut off, so one inside a field would still be found. The
        // fields are the separators plus one; a separator at the end would give one too many.
        const QByteArray line = lines.at(i).chopped(1);
        EXPECT_FALSE(line.contains('\r') || line.contains('"')) << i;
        EXPECT_EQ(line.count(';') + 1, fields.at(i)) << line.toStdString();
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'|').toStdString();
}

TEST_F(StatFile, RecordFieldsByPosition)
{
    StatPerson ped = staff().at(1);
    const QStringList p = statPersonRecord(ped).split(u';');
    ASSERT_EQ(p.size(), 15);
    EXPECT_EQ(p.mid(9, 3), QStringList({QString(), QString(), QString()})); // no second area
    EXPECT_EQ(p.at(12), QStringLiteral("12"));
    EXPECT_EQ(p.at(8), QStringLiteral("38,5"));

    ped.arbzeit = Money::fromWhole(40);
    EXPECT_EQ(statPersonRecord(ped).split(u';').at(8), QStringLiteral("40,0"));

    const QStringList d = statPersonRecord(staff().at(2)).split(u';');
    ASSERT_EQ(d.size(), 17);
    // For persart 2 fields 2 to 14 stay blank, and the sex code, 3 for d, stands at 15.
    for (int i = 2; i < 15; ++i)
        EXPECT_TRUE(d.at(i).isEmpty()) << i;
    EXPECT_EQ(d.at(15), QStringLiteral("3"));

    struct Case
    {
        const char *stored;
        int klasse;
        bool schulkind;
        const char *sexCode, *classField;
    };
    // m, w and d give 1, 2 and 3; the other values here, the empty one included, give 7. The class
    // field hangs on schulkind, not on klasse: class 0 of a school child is written as 00, but
    // without the flag the field stays blank.
    const Case cases[] = {{"m", 3, true, "1", "03"}, {"w", 98, true, "2", "98"}, {"d", 0, true, "3", "00"},
                          {"o", 0, false, "7", ""},  {"", 0, false, "7", ""},    {"x", 13, true, "7", "13"}};
    for (const Case &c : cases) {
        StatKind k = children().at(0);
        k.geschlecht = QString::fromUtf8(c.stored);
        k.klasse = c.klasse;
        k.schulkind = c.schulkind;
        const QStringList f = statKindRecord(k).split(u';');
        ASSERT_EQ(f.size(), 20);
        EXPECT_EQ(f.at(5), QString::fromUtf8(c.sexCode)) << c.stored;
        EXPECT_EQ(f.at(14), QString::fromUtf8(c.classField)) << c.klasse;
        EXPECT_EQ(f.at(13), c.schulkind ? QStringLiteral("1") : QString());
    }

    StatEinrichtung er = facility();
    er.stogrustr = true;
    er.stmigeschl = true;
    er.sttrart = QStringLiteral("12");
    const QStringList e = statEinrichtungRecord(er).split(u';');
    ASSERT_EQ(e.size(), 12);
    EXPECT_EQ(e.at(0), QStringLiteral("12"));
    // facility() leaves both flags unset, and its record then has 2 at position 4 but nothing at
    // position 10, as the exact line in the next test shows. Unset flags are thus not written
    // alike.
    EXPECT_EQ(e.at(4), QStringLiteral("1"));
    EXPECT_EQ(e.at(10), QStringLiteral("1"));
}

TEST_F(StatFile, WritingAgainReplacesTheFileAndAFailureLeavesNone)
{
    ASSERT_TRUE(writeStatFile(dir.path() + u'/', facility(), children(), staff()));
    StatEinrichtung er = facility();
    er.kinder = 1;
    // The second file is shorter than the first, so the exact comparison would reveal any rest of
    // the old content. The first call also ends its directory with a slash, which must not hinder
    // the write.
    ASSERT_TRUE(writeStatFile(dir.path(), er, children().mid(0, 1), {}));
    EXPECT_EQ(
        read(QStringLiteral("DIDI.004711.2026.csv")),
        QByteArray("02;06;07:00;16:30;2;25;2;1;50;2;;1\r\nKind;1;1;05;2021;2;09;2023;35;5;;;1;;;1;2;;;\r\n"));

    // A missing directory is not created: the call returns false, and the message names the full
    // path.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("fehlt"));
    EXPECT_FALSE(writeStatFile(missing, facility(), children(), staff()));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("Datei ") + QDir(missing).filePath(QStringLiteral("DIDI.004711.2026.csv")) +
        QStringLiteral("\rkonnte nicht erzeugt werden!")));

    const QString full = QDir(dir.path()).filePath(QStringLiteral("voll"));
    ASSERT_TRUE(QDir().mkpath(full));
    // Here the directory exists and the write itself fails. Hidden files are listed too, so a
    // leftover temporary file would be noticed.
    SafeFile::injectWriteFailure(40);
    EXPECT_FALSE(writeStatFile(full, facility(), children(), staff()));
    EXPECT_TRUE(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(StatFile, ACharacterTheCodePageLacksIsRefusedNotWrittenAsQuestionMark)
{
    QList<StatPerson> p = staff();
    // One character in one field is enough to refuse the whole file, and the message has to name
    // that character.
    p[0].ausbildung = QStringLiteral("0\u4e2d");
    EXPECT_FALSE(writeStatFile(dir.path(), facility(), children(), p));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("\u4e2d")));

    p[0].ausbildung = QStringLiteral("0\u00e9"); // in the code page: one byte
    ASSERT_TRUE(writeStatFile(dir.path(), facility(), children(), p));
    // The character becomes the single byte E9. After it come the month and year of p1's entry
    // date, 08 and 2019, which close the line.
    EXPECT_TRUE(read(QStringLiteral("DIDI.004711.2026.csv")).contains(";0\xe9;08;2019\r\n"));
}

} // namespace
} // namespace kita::test
