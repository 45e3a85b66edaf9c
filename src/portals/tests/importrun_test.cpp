// The run of a portal import over the files of the client's exchange folder, what the
// code of the child search decides for a set, and the small lookups of an import.

#include "importset.h"
#include "io/logfile.h"
#include "portalfixture.h"
#include "portals/importrun.h"
#include "portals/portalcodes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// A CSV import of the tests' own: columns ID, NAME, VORNAME, GEBDATUM, PLZ, ORT, STATUS;
// a set with status "ABS" of a child that is not stored is refused.
class CsvImport : public boportalcsvimport
{
public:
    // The first argument of the base names a column that marks the header row: the line holding
    // VORNAME is taken as header, while leer.csv with only ID and NAME counts as a file without
    // one.
    CsvImport(const QStringList &files, boportalbase *portal)
        : boportalcsvimport(QStringLiteral("vorname"), portal), m_files(files)
    {
    }

protected:
    // Replaces the search for files with a given list; an empty list returns false, and the run
    // then reports that there is nothing to import.
    bool getimportdata() override
    {
        afiles = m_files;
        return !afiles.isEmpty();
    }
    // Fills the incoming record from the current row. cextid and cstatus are set here as well,
    // because refusenewkind() decides by cstatus.
    void getkinddaten() override
    {
        cextid = field(QStringLiteral("ID"));
        cstatus = field(QStringLiteral("STATUS"));
        dskindext.set(QStringLiteral("name"), Value(field(QStringLiteral("NAME"))));
        // Spelled differently from the header's VORNAME on purpose or not, this works because
        // columns are looked up without regard to case.
        dskindext.set(QStringLiteral("vorname"), Value(field(QStringLiteral("Vorname"))));
        // Both date forms of the test file pass through here: 04.02.2021 as well as 2022-05-01.
        dskindext.set(QStringLiteral("gebdatum"), Value(datefield(QStringLiteral("GEBDATUM"))));
        dskindext.set(QStringLiteral("plz"), Value(field(QStringLiteral("PLZ"))));
        dskindext.set(QStringLiteral("wohnort"), Value(field(QStringLiteral("ORT"))));
    }
    // Asked for a child that is not stored; W-3 with "ABS" is therefore counted as skipped and no
    // child is created.
    bool refusenewkind() override { return cstatus == u"ABS"; }

private:
    QStringList m_files;
};

class PortalImportRunFiles : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        // The path is set before getpath() is called, so the folder is derived from the test's own
        // directory.
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        folder = portal.getpath();
        ASSERT_FALSE(folder.isEmpty());
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        // The folder is joined to the name directly, so it has to end with a separator.
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Runs the import; the protocol's text.
    QString run(boportalimport &imp, bool *result = nullptr)
    {
        // The log is opened before the import, which writes its protocol into it.
        portal.startlog();
        const bool ok = imp.import();
        if (result)
            *result = ok;
        // The name is noted and the log closed before the file is read, so that everything written
        // has reached the disk. Releasing the object lets the next run begin with a new log.
        const QString file = portal.clogfile;
        portal.oLog->closelog();
        portal.oLog.reset();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    boportalbase portal;
    QString folder;
};

TEST_F(PortalImportRunFiles, TheSetsAfterTheHeaderAreImportedAndTheFileMovedIntoImport)
{
    // Stored beforehand with the name and birth date of W-1, so that this set links an existing
    // child instead of creating one.
    const qint64 amsel = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    // A line before the header; a quoted name holding the separator; an empty line; a
    // cancellation of a child the client does not know.
    write(QStringLiteral("kinder.csv"), "Export vom 01.03.2025;;\r\n"
                                        "ID;NAME;VORNAME;GEBDATUM;PLZ;ORT;STATUS\r\n"
                                        "W-1;Amsel;Ida;04.02.2021;84028;Landshut;\r\n"
                                        "W-2;\"Berg; von\";Lu;2022-05-01;84028;\"Lands\r\nhut\";\r\n"
                                        ";;;;;;\r\n"
                                        "W-3;Cortes;Ana;01.01.2022;84028;Landshut;ABS\r\n");
    write(QStringLiteral("leer.csv"), "ID;NAME\r\nW-9;Zorn\r\n");
    // The file without header comes first, so the test also shows that it does not stop the ones
    // after it. The name leading out of the folder adds no sets.
    CsvImport imp({QStringLiteral("leer.csv"), QStringLiteral("../kinder.csv"), QStringLiteral("kinder.csv")},
                  &portal);
    bool ok = false;
    const QString protocol = run(imp, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(imp.hasheader()) << "the header of the file read last stays known after it was closed";

    // W-1, W-2 and W-3 are read; the row of bare separators is not counted. W-1 counts twice, as
    // connected and as unchanged, W-2 is new and W-3 skipped, so the counters below are not meant
    // to add up to three.
    EXPECT_EQ(imp.nimportcount, 3);
    EXPECT_EQ(imp.nconnectedcount, 1);
    EXPECT_EQ(imp.nidentcount, 1);
    EXPECT_EQ(imp.nnewcount, 1);
    EXPECT_EQ(imp.nskippedcount, 1);
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("W-1")), amsel);
    // The line break inside the quoted town is kept as it is, and the row continues after it; the
    // date is stored in ISO form.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name || '|' || vorname || '|' || gebdatum || '|' || wohnort FROM kind "
                            "WHERE kindnr <> ?"),
             {Value(amsel)}),
        QStringList({QStringLiteral("Berg; von|Lu|2022-05-01|Lands\r\nhut")}));
    // Zero means that no child carries this external number: the refused set leaves no link
    // either.
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("W-3")), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(betreff, '|') FROM portalm ORDER BY pmnr")),
              QStringLiteral("Portalverknüpfung zu Kind angelegt.|Kind unter 'Offene Kinder' neu angelegt."));
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(vorgang) FROM portalm")), QStringLiteral("IMP,NEW"));

    // The processed file went into "import", the one without header stayed.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("kinder.csv")));
    // Moving a processed file keeps the next run from reading it again; leer.csv stays where it
    // was because nothing was taken from it.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("import/kinder.csv")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("leer.csv")));
    EXPECT_EQ(protocol.count(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!")),
              1);
    EXPECT_TRUE(protocol.contains(QStringLiteral("Datei kinder.csv verarbeitet.")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("Datei leer.csv verarbeitet.")));
    // A child without differences writes no table.
    EXPECT_FALSE(protocol.contains(QStringLiteral("<table")));
    // The totals follow from the counters: 3 read, 2 taken over (one connected, one new), 1
    // refused. The unchanged child is listed in addition, being the connected one.
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("<b>Es wurden 2 Kinder eingelesen!</b><br>3 Kinder gelesen, 2 übernommen, 1 "
                       "abgewiesen<br>- ein Kind neu "
                       "angelegt<br>- ein Kind verbunden<br>- ein Kind ohne "
                       "Änderung<br>- ein Kind beim Import ignoriert")))
        << protocol.toStdString();

    // Nothing left to import: the run says so.
    CsvImport none({}, &portal);
    // The same portal serves a second run, which works because run() released the log of the
    // first.
    const QString empty = run(none, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(empty.contains(QStringLiteral("Es stehen keine Daten zum Import bereit!")));
}

// A set of the tests' import whose search result is given.
class CodeImport : public SetImport
{
public:
    // The code given here replaces the result of the search, so each branch of the run can be
    // reached without data that would lead to it.
    CodeImport(const QStringList &sets, boportalbase *portal, qint64 code)
        : SetImport(sets, portal), m_code(code)
    {
    }
    int copies = 0, left = 0;

protected:
    // A positive code goes through findkind, so the stored child really has to match the set. Zero
    // and negative codes are placed in nkindnr with no child identified, and the run then acts on
    // that number alone.
    bool searchkind() override
    {
        if (m_code > 0)
            return findkind(false);
        lkindidentified = false;
        nkindnr = m_code;
        return false;
    }
    // Counts and reports success without writing, so the row for code -3 shows one copy but still
    // a single child and no link.
    bool addcopykind(PortalSetUnit &) override { return ++copies, true; }
    void leaveimportset() override { ++left; }

private:
    qint64 m_code;
};

using PortalImportCodes = PortalFixture;

TEST_F(PortalImportCodes, TheSearchCodeDecidesWhatASetWrites)
{
    boportalbase portal;
    // Agrees with the set in name, birth date and postal code, so that code 1 can find this child.
    // It must have number 1, because the clean-up at the end of the loop keeps only that one.
    addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30), QStringLiteral("84030"));
    const QString set = setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding");
    struct Case
    {
        qint64 code;
        // Read "2/1/0/0/0" for code -1 as two children, one link, no copy, not left, not
        // cancelled. Codes 0, -2 and -4 end in the same result and differ only in their meaning.
        const char *result; // children / links / copies / left / cancelled
    };
    const Case cases[] = {
        {1, "1/1/0/0/0"},  // found: linked
        {0, "1/0/0/1/0"},  // skipped
        {-1, "2/1/0/0/0"}, // created
        {-2, "1/0/0/1/0"}, // left, the run goes on
        {-3, "1/0/1/0/0"}, // the copy for a new period
        {-4, "1/0/0/1/0"}, // left by the import's rule
    };
    for (const Case &c : cases) {
        // A new import for each case, so that its counters start at zero and nimportcount can be
        // compared with 1.
        CodeImport imp({set}, &portal, c.code);
        imp.import();
        EXPECT_EQ(imp.nimportcount, 1) << "every code counts the set as read";
        // The query supplies children and links, the three arguments add copies, left and the
        // cancel flag as 0 or 1, giving the five places of the expected text.
        EXPECT_EQ(one(QStringLiteral(
                      "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM portal)")) +
                      QStringLiteral("/%1/%2/%3").arg(imp.copies).arg(imp.left).arg(int(imp.lcancel)),
                  QString::fromLatin1(c.result))
            << "code " << c.code;
        // Puts the store back to the one child; otherwise the case after code -1 would start with
        // two. The rows belonging to a child go before the child itself.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM portalm")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM portal")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM erzber")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM belegung")));
        // The name alone is not enough: the child created for code -1 is called Dorn as well and
        // is removed by its number above 1.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kind WHERE name <> 'Dorn' OR kindnr > 1")));
    }
}

TEST_F(PortalImportCodes, SexAndSchoolOfAnIncomingChild)
{
    // Words and single letters lead to the same code, and " M " shows that blanks around the text
    // and its case do not matter.
    const std::pair<const char *, const char *> sexes[] = {
        {"Frau", "w"},   {"f", "w"}, {"F", "w"}, {" M ", "m"},  {"weiblich", "w"},
        {"divers", "d"}, {"a", "a"}, {"x", ""},  {"Junge", ""}, {"", ""},
    };
    for (const auto &[text, code] : sexes)
        EXPECT_EQ(getgeschlecht(QString::fromUtf8(text)), QString::fromLatin1(code)) << text;

    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO schule (sunr, bez) VALUES (7, 'Grundschule am See')")));
    EXPECT_EQ(getschule(QStringLiteral("Grundschule am See  ")), 7);
    EXPECT_EQ(getschule(QStringLiteral("grundschule am see")), 7);
    // The accent makes it another name, so no school is found and the number is 0, the same answer
    // as for a null string.
    EXPECT_EQ(getschule(QStringLiteral("Grundschule am Sée")), 0);
    EXPECT_EQ(getschule(QString()), 0);
}

} // namespace
} // namespace kita::test
