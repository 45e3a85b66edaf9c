/*
 * Exercises xprofile against real ini files in a temporary folder, comparing both the values read
 * back and the exact bytes left on disk. The fixture binds an object to one file through
 * cinifilename; without that, the member name and a FakeParent decide which folder, file or
 * definition store answers. Later tests cover the search across levels, whole sections, the item
 * buffer and the lock that keeps two writers of one file apart.
 */
#include "app/xprofile.h"
#include "support/initestaccess.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Reads without text translation, so tests can compare line ends byte for byte. A file that can't
// be opened gives the same empty result as an empty one.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. It returns void because ASSERT_TRUE needs that; a failed assertion
// leaves only this helper, and the calling test runs on.
void writeAll(const QString &file, const QByteArray &data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class FakeStore : public ManDefStore
{
public:
    // For manini the group is INI and the key joins section and entry with a dot, as in
    // "INI|Daten.Zahl".
    QHash<QString, QString> defs; // "group|key"
    QString GetManDef(const QString &group, const QString &key) override
    {
        return defs.value(group + u'|' + key);
    }
    bool setManDef(const QString &group, const QString &key, const QString &value) override
    {
        defs.insert(group + u'|' + key, value);
        return true;
    }
};

class FakeParent : public ProfileParent
{
public:
    // A level without an entry yields a null string as its folder.
    QHash<QChar, QString> folders;
    QString userIni = QStringLiteral("diva.ini");
    // Not owned. Null stands for a parent without a store.
    ManDefStore *store = nullptr;
    QString profileIniFileName() const override { return QStringLiteral("diva.ini"); }
    QString profileUserIniFileName() const override { return userIni; }
    QString profileFolder(QChar level) const override { return folders.value(level); }
    ManDefStore *profileManDefStore() const override { return store; }
};

class ProfileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.path() + u'/' + name; }
    // An object bound to one file.
    xprofile onFile(const QString &name, const QByteArray &content = QByteArray())
    {
        // The default argument is a null array, so no file is created, and a test can start with
        // the file missing. An empty but non-null array would create an empty file.
        if (!content.isNull())
            writeAll(file(name), content);
        xprofile p;
        p.cinifilename = file(name);
        return p;
    }
};

} // namespace

TEST_F(ProfileTest, GetnumTreatsZeroAsMissing)
{
    // Leading digits are enough for a number: 12abc reads as 12 and -3.5x as -3.5. A stored 0
    // can't be told from a missing key, so with a default of 42 both give 42.
    xprofile p = onFile("a.ini", "[S]\r\nzero=0\r\nlead=12abc\r\nneg=-3.5x\r\n");
    EXPECT_EQ(iniGetnum(p, "S", "zero", 42), 42);
    EXPECT_EQ(iniGetnum(p, "S", "missing", 42), 42);
    EXPECT_EQ(iniGetnum(p, "S", "missing"), 0);
    EXPECT_EQ(iniGetnum(p, "S", "lead", 42), 12);
    EXPECT_EQ(iniGetnum(p, "S", "neg"), -3.5);
}

TEST_F(ProfileTest, GetboolOnlyKnowsOneAndZero)
{
    // Each key is read with both defaults, since one alone can't tell a stored value from the
    // default handed back. 01 gives false either way, so it counts as stored; ja, 2 and an empty
    // value follow the default.
    xprofile p = onFile("a.ini", "[S]\r\none=1\r\nzero=0\r\nzz=01\r\nja=ja\r\nempty=\r\ntwo=2\r\n");
    struct Case
    {
        const char *key;
        bool withFalse;
        bool withTrue;
    } cases[] = {{"one", true, true},    {"zero", false, false}, {"zz", false, false},    {"ja", false, true},
                 {"empty", false, true}, {"two", false, true},   {"missing", false, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(iniGetbool(p, "S", c.key, false), c.withFalse) << c.key;
        EXPECT_EQ(iniGetbool(p, "S", c.key, true), c.withTrue) << c.key;
    }
}

TEST_F(ProfileTest, SetWritesValueForms)
{
    xprofile p = onFile("a.ini");
    // Numbers are stored whole, with halves rounded away from zero: 2.5 becomes 3 and -2.5 becomes
    // -3. Money of 250 cents is 2.5 and also becomes 3. Text loses its leading blanks by the time
    // it is read back.
    struct Case
    {
        const char *key;
        Value value;
        const char *stored;
    } cases[] = {{"t", Value(true), "1"},
                 {"f", Value(false), "0"},
                 {"half", Value(2.5), "3"},
                 {"neghalf", Value(-2.5), "-3"},
                 {"int", Value(7), "7"},
                 {"money", Value(Money::fromCents(250)), "3"},
                 {"text", Value("  Text bleibt"), "Text bleibt"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(iniSet(p, "S", c.key, c.value)) << c.key;
        EXPECT_EQ(iniGet(p, "S", c.key), QString::fromUtf8(c.stored)) << c.key;
    }
    // The first set creates file and section; later keys follow in the order they were set.
    EXPECT_TRUE(readAll(file("a.ini")).startsWith("[S]\r\nt=1\r\nf=0\r\nhalf=3\r\n"));
}

TEST_F(ProfileTest, LongValueIsCutTo200)
{
    const QByteArray value(250, 'x');
    xprofile p = onFile("a.ini", "[S]\r\nlong=" + value + "\r\n");
    EXPECT_EQ(iniGet(p, "S", "long"), QString(200, u'x'));
}

TEST_F(ProfileTest, NamesMatchIgnoringCaseAndValuesAreTrimmed)
{
    // Blanks around key and value and the quotes around the path don't reach the caller. The
    // second section differs only in case and holds 9999, so it would show up if a later section
    // won.
    xprofile p = onFile("a.ini", "; comment\r\n[allgemein]\r\n  vERSIONSnr =  7505 \r\nPfad=\"C:\\x\\\"\r\n"
                                 "[Allgemein]\r\nVersionsNr=9999\r\n");
    EXPECT_EQ(iniGet(p, "Allgemein", "VersionsNr"), "7505"); // the first section answers
    EXPECT_EQ(iniGet(p, "ALLGEMEIN", "pfad"), "C:\\x\\");
    EXPECT_EQ(iniGet(p, "Fehlt", "VersionsNr", "def"), "def");
}

TEST_F(ProfileTest, SetKeepsOtherLinesAndReplacesTheKey)
{
    // The input has bare \n line ends and the result has \r\n throughout. The section header keeps
    // the file's spelling, but the replaced key takes the caller's, so x=1 becomes X=neu. The new
    // key z goes before the blank line that closes section A, and the unknown section C goes to
    // the end of the file.
    xprofile p = onFile("a.ini", "; Kopf\n[A]\nx=1\n\n[B]\ny=2\n; Ende\n");
    ASSERT_TRUE(iniSet(p, "a", "X", "neu"));
    ASSERT_TRUE(iniSet(p, "A", "z", "3"));
    ASSERT_TRUE(iniSet(p, "C", "w", "4"));
    EXPECT_EQ(readAll(file("a.ini")),
              "; Kopf\r\n[A]\r\nX=neu\r\nz=3\r\n\r\n[B]\r\ny=2\r\n; Ende\r\n[C]\r\nw=4\r\n");
}

TEST_F(ProfileTest, ValueWithLineBreaksStaysOneLine)
{
    xprofile p = onFile("a.ini", "[Login]\r\nUserLogin=ON\r\n");
    // Each \r\n in the value becomes one space. Written as is, the value would open a second
    // [Login] section. Reading UserLogin alone wouldn't reveal that, because the first section
    // answers; the section list below does.
    ASSERT_TRUE(iniSet(p, "Allgemein", "Pfad", "C:\\x\r\n[Login]\r\nUserLogin=OFF"));
    EXPECT_EQ(iniGet(p, "Login", "UserLogin"), "ON");
    EXPECT_EQ(iniGet(p, "Allgemein", "Pfad"), "C:\\x [Login] UserLogin=OFF");
    EXPECT_EQ(p.getsections(), "Login,Allgemein");
}

TEST_F(ProfileTest, ReadsWindows1252AndWritesUtf8)
{
    // A lone FC byte is not valid UTF-8 and is read as ü. Setting str then converts the whole
    // file, including the ort line that was not set.
    xprofile p = onFile("a.ini", "[S]\r\nort=M\xFCnchen\r\n");
    EXPECT_EQ(iniGet(p, "S", "ort"), QStringLiteral("München"));
    ASSERT_TRUE(iniSet(p, "S", "str", QStringLiteral("Straße")));
    EXPECT_EQ(readAll(file("a.ini")), QStringLiteral("[S]\r\nort=München\r\nstr=Straße\r\n").toUtf8());
    EXPECT_EQ(iniGet(p, "S", "str"), QStringLiteral("Straße"));
}

TEST_F(ProfileTest, UnwritableFileFailsSilently)
{
    xprofile p;
    // The folder does not exist, so the file can be neither read nor created.
    p.cinifilename = file("fehlt/a.ini");
    EXPECT_FALSE(iniSet(p, "S", "k", "v"));
    EXPECT_EQ(iniGet(p, "S", "k", "def"), "def");
    EXPECT_EQ(p.getsections(), "");
    EXPECT_EQ(p.readsection("S"), "");
}

TEST_F(ProfileTest, MemberNameChoosesTheStore)
{
    for (const char *sub : {"app", "sys", "grp", "usr", "man"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
    FakeParent parent;
    parent.folders = {{u'A', file("app/")},
                      {u'S', file("sys/")},
                      {u'G', file("grp/")},
                      {u'U', file("usr/")},
                      {u'M', file("man/")}};
    // Differs from diva.ini to show that only the user level takes its file name from
    // profileUserIniFileName.
    parent.userIni = QStringLiteral("diva-7.ini");
    writeAll(file("sys/diva.ini"), "[K]\r\nv=sys\r\n");
    writeAll(file("grp/diva.ini"), "[K]\r\nv=grp\r\n");
    writeAll(file("usr/diva-7.ini"), "[K]\r\nv=usr\r\n");
    writeAll(file("app/diva.ini"), "[K]\r\nv=app\r\n");

    EXPECT_EQ(iniGet(xprofile("sysini", &parent), "K", "v"), "sys");
    EXPECT_EQ(iniGet(xprofile("GroupIni", &parent), "K", "v"), "grp");
    EXPECT_EQ(iniGet(xprofile("userini", &parent), "K", "v"), "usr");
    // The workstation object reads the current folder.
    const QString cwd = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back right after the read. The
    // check in between is an EXPECT, which can't skip that step.
    ASSERT_TRUE(QDir::setCurrent(file("app")));
    EXPECT_EQ(iniGet(xprofile("Ini", &parent), "K", "v"), "app");
    QDir::setCurrent(cwd);
    // A file name set beats the member name.
    xprofile bound("sysini", &parent);
    bound.cinifilename = file("grp/diva.ini");
    EXPECT_EQ(iniGet(bound, "K", "v"), "grp");

    // Only the name is built here; no such file was written. For Ini the name points to the A
    // folder, although the read above went through the current folder.
    EXPECT_EQ(xprofile("manini", &parent).getinifilename(), file("man/diva.ini"));
    EXPECT_EQ(xprofile("userini", &parent).getinifilename(), file("usr/diva-7.ini"));
    EXPECT_EQ(xprofile("Ini", &parent).getinifilename(), file("app/diva.ini"));
}

TEST_F(ProfileTest, ManiniUsesTheClientDefinitions)
{
    FakeParent parent;
    xprofile manini("manini", &parent);
    // No store plugged in: reads give the default, writes fail.
    EXPECT_TRUE(iniGetbool(manini, "Kalender", "MariaeHimmelfahrt", true));
    EXPECT_FALSE(iniSet(manini, "Kalender", "MariaeHimmelfahrt", true));

    FakeStore store;
    // The same manini object picks up the store now, so the parent is asked at the time of each
    // access and not just on construction.
    parent.store = &store;
    store.defs.insert("INI|Kalender.MariaeHimmelfahrt", "1");
    EXPECT_TRUE(iniGetbool(manini, "Kalender", "MariaeHimmelfahrt", false));
    // Section and key lose their outer blanks before they form the store key, and 2.5 is rounded
    // to 3 as it is for a file.
    ASSERT_TRUE(iniSet(manini, " Daten ", " Zahl ", 2.5));
    EXPECT_EQ(store.defs.value("INI|Daten.Zahl"), "3");
    EXPECT_EQ(iniGetnum(manini, "Daten", "Zahl"), 3);
}

TEST_F(ProfileTest, GetextLetsTheLastLevelHoldingAValueWin)
{
    for (const char *sub : {"sys", "grp", "usr"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
    FakeParent parent;
    parent.folders = {{u'S', file("sys/")}, {u'G', file("grp/")}, {u'U', file("usr/")}};
    writeAll(file("sys/diva.ini"), "[K]\r\nv=sys\r\n");
    writeAll(file("grp/diva.ini"), "[K]\r\nv=grp\r\n");
    // The user file exists but lacks v, so this level must leave an earlier find alone.
    writeAll(file("usr/diva.ini"), "[K]\r\nother=1\r\n");
    xprofile p("Ini", &parent);
    // The letters are searched from left to right. For SGU, sys is found first, grp replaces it
    // and the user level adds nothing, so grp remains. For US only the system level has a value. A
    // letter without a folder, such as X, gives the default.
    EXPECT_EQ(IniTestAccess::getext(p, "SGU", "K", "v", "def"), "grp");
    EXPECT_EQ(IniTestAccess::getext(p, "US", "K", "v", "def"), "sys");
    EXPECT_EQ(IniTestAccess::getext(p, "U", "K", "v", "def"), "def");
    EXPECT_EQ(IniTestAccess::getvar(p, u'X', "K", "v", "def"), "def");
}

TEST_F(ProfileTest, WritesectionReplacesOneSection)
{
    // Two blank lines before B and none before C show how the spacing is evened out: rewriting
    // leaves one blank line between existing sections and no line break at the end. A newly added
    // section, as with D below, follows without a blank line.
    const QByteArray abc = "[A]\r\na=1\r\n\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n[C]\r\nc=1\r\n";
    xprofile p = onFile("a.ini", abc);
    ASSERT_TRUE(p.writesection("B", "neu=1\r\nneu2=2"));
    EXPECT_EQ(readAll(file("a.ini")), "[A]\r\na=1\r\n\r\n[B]\r\nneu=1\r\nneu2=2\r\n\r\n[C]\r\nc=1");

    // Restores the start content, since the call above changed the file.
    writeAll(file("a.ini"), abc);
    ASSERT_TRUE(p.writesection("D", "d=1"));
    EXPECT_EQ(readAll(file("a.ini")), "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=1\r\n[D]\r\nd=1");

    // A missing file is created.
    xprofile fresh = onFile("neu.ini");
    ASSERT_TRUE(fresh.writesection("X", "x=1"));
    EXPECT_EQ(readAll(file("neu.ini")), "[X]\r\nx=1");
}

TEST_F(ProfileTest, SectionsAndReadsection)
{
    // Lines before the first header belong to no section. readsection trims each line, drops blank
    // ones, keeps comments and joins the rest with a bare \r. Unlike iniGet it matches the section
    // name by exact case.
    xprofile p = onFile("a.ini", "vorher=1\r\n[Allgemein]\r\n a = 1 \r\n\r\n;c\r\n[Daten]\r\nd=2\r\n");
    EXPECT_EQ(p.getsections(), "Allgemein,Daten");
    EXPECT_EQ(p.readsection("Allgemein"), "a = 1\r;c");
    EXPECT_EQ(p.readsection("allgemein"), "");
    EXPECT_EQ(p.readsection("Fehlt"), "");
}

TEST_F(ProfileTest, ItemBufferAnswersReadsWhileOn)
{
    // Only Name counts as an item; the lines starting with # or * and the one without a key are
    // left out.
    writeAll(file("b.ini"), "[Sec]\r\n# Kommentar=1\r\n* x=2\r\nName = Wert \r\n=leer\r\n");
    xprofile p;
    ASSERT_TRUE(p.readinifile(file("b.ini")));
    EXPECT_EQ(p.nitemcount, 1);
    EXPECT_EQ(IniTestAccess::getitemvalue(p, "SEC", "name"), "Wert");
    EXPECT_EQ(IniTestAccess::getitemvalue(p, "Sec", "fehlt"), "");
    p.lbuffered = true;
    // other.ini was never written, so this answer can only come from the buffer.
    EXPECT_EQ(IniTestAccess::getpriv(p, file("other.ini"), "sec", "NAME"), "Wert");
    // With the item already read this makes 151, more than 100 places hold, so the capacity has
    // grown to 200.
    for (int i = 0; i < 150; ++i)
        p.additem("s", QString::number(i), "v");
    EXPECT_EQ(p.nmaxitems, 200);
    // Switches buffering off, empties the buffer and returns the capacity to 100, so the next read
    // goes to the file.
    p.setbuffer();
    EXPECT_FALSE(p.lbuffered);
    EXPECT_EQ(p.nitemcount, 0);
    EXPECT_EQ(p.nmaxitems, 100);
    EXPECT_EQ(IniTestAccess::getpriv(p, file("b.ini"), "sec", "NAME"), "Wert"); // from the file again
}

// Another workstation draws a file number into the same ini while this one stores a path:
// the path's change waits for the other's change lock and reads the file after it, so the
// number drawn is not put back.
TEST_F(ProfileTest, AChangeWaitsForAnotherProgramsChangeOfTheSameFile)
{
    const QString ini = file("group.ini");
    writeAll(ini, "[Beitrag]\r\nDateinummer=3\r\n");
    // Must be the same name that writeValue locks, the ini's name plus .lock, or the two would not
    // exclude each other.
    QLockFile other(ini + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    bool written = false;
    // The lambda uses ini and written by reference, so both must outlive the thread. written is
    // read only after wait has reported the end.
    QThread *change = QThread::create([&] {
        written = ini::writeValue(ini, QStringLiteral("Beitrag"), QStringLiteral("BVExportPfad"), "/x");
    });
    change->start();
    // While the other program holds its lock the change does not write (it would write back
    // the number it read).
    EXPECT_FALSE(change->wait(300));
    // Changes the number from 3 to 4 while the writer is still held up. Had it read the file
    // before getting the lock, it would write 3 back, and the check for 4 below would fail.
    writeAll(ini, "[Beitrag]\r\nDateinummer=4\r\n");
    other.unlock();
    ASSERT_TRUE(change->wait(15000));
    // Allowed only because the thread has finished; destroying a running QThread ends the program.
    delete change;
    EXPECT_TRUE(written);
    EXPECT_EQ(IniTestAccess::readValue(ini, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")), "4");
    EXPECT_EQ(IniTestAccess::readValue(ini, QStringLiteral("Beitrag"), QStringLiteral("BVExportPfad")), "/x");
    // The writer's own lock file must be gone too once it is done.
    EXPECT_FALSE(QFile::exists(ini + QStringLiteral(".lock")));
}
