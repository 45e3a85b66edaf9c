// The building-block catalogue: the shipped blocks per region version and edition, the
// rules of the configuration file, the selection and the annex directory.

#include "contracts/vertragsbausteine.h"
#include "support/tempdir.h"
#include "util/globals.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

using VbSetup = bovertragsbausteine::Setup;

// Bundles region version, edition and ini settings into the Setup from which each test builds its
// catalogue. The two hashes stand for the group's and the system's ini keys; a name missing from a
// hash yields a null string, which serves as a key that is not set. Tests then read single cells
// with getvbelement(row, column), or write a configuration file with cfg() and put its path in
// configFile before the catalogue is constructed.
VbSetup setup(const QString &region, bool qarn = false, bool sepa = false,
              const QHash<QString, QString> &group = {}, const QHash<QString, QString> &sys = {})
{
    VbSetup s;
    s.region = region;
    s.qarn = qarn;
    s.sepa = sepa;
    // The hashes are captured by value, because the arguments may be temporaries that are gone
    // before the catalogue asks.
    s.groupDrucken = [group](const SettingDef &row) { return group.value(row.name); };
    s.sysDrucken = [sys](const SettingDef &row) { return sys.value(row.name); };
    return s;
}

// A configuration file as the program reads it: Windows code page, CR LF.
QString cfg(TempDir &dir, const QStringList &lines)
{
    const QString path = dir.file(QStringLiteral("vertragsdruck.cfg"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Latin-1 and the Windows code page agree on the umlauts and the ß used here; other
    // characters, such as the euro sign, would be lost.
    for (const QString &l : lines)
        f.write(l.toLatin1() + "\r\n");
    return path;
}

TEST(Bausteine, ShippedBlocksFollowRegionVersionAndEdition)
{
    // Columns are counted after the row number of a configuration line: 4 is the annex number, 5
    // the title, 7 the page code and 8 the block's name. Without the Qarn edition the hygiene
    // leaflet stands in row 15, with it in row 16, because the vaccination sheet takes row 15
    // there.
    struct Case
    {
        const char *region;
        bool qarn;
        int row;
        int column;
        const char *cell;
    } cases[] = {
        // Fennbrück: its own contract line replaces row 1, the after-school contract is row 6.
        {"F", false, 1, 8, "brt-BV-FB-K"},
        {"F", false, 1, 12, "Bildungs- und Betreuungsvertrag Diözese Fennbrück"},
        {"F", false, 6, 8, "brt-BV-FB-H"},
        {"F", false, 16, 5, "Einwilligung zum Informationsgespräch mit vorheriger Kindertageseinrichtung"},
        {"F", false, 26, 5, "Vereinbarung für Schulkinder"},
        {"F", false, 26, 4, ""},
        {"F", false, 12, 8, "brt-SBV-A2H"},
        // Torbach: three contract variants, nothing on rows 25-27.
        {"T", false, 2, 8, "brt-BV-TOR-1K"},
        {"T", false, 12, 8, "brt-BV-S-A2"},
        {"T", false, 22, 8, "brt-SBV-A11T"},
        {"T", false, 25, 5, ""},
        {"T", false, 27, 5, ""},
        // Qarn with the vaccination sheet: row 15 is it, the rows after move down by one.
        {"", true, 15, 4, "4a"},
        {"", true, 15, 11, "1"},
        {"", true, 16, 5, "Merkblatt zur Lebensmittelhygiene-Verordnung"},
        {"", true, 17, 1, "2"},
        {"", true, 23, 8, "brt-SBV-A11"},
        {"", true, 27, 8, "brt-SBV-A16D"},
        // Without a region version and edition: the vaccination sheet with page id "II".
        {"", false, 15, 5, "Merkblatt zur Lebensmittelhygiene-Verordnung"},
        {"", false, 22, 8, "brt-SBV-A11H"},
        {"", false, 26, 7, "II"},
        {"", false, 27, 8, "brt-SBV-A16"},
        {"L", false, 22, 8, "brt-SBV-A11L"},
        {"", false, 29, 5, ""},
        {"", false, 43, 7, "IFS"},
        {"", false, 43, 13, "RKI V2025.0"},
    };
    for (const auto &c : cases) {
        bovertragsbausteine vb(setup(QString::fromLatin1(c.region), c.qarn));
        EXPECT_EQ(vb.getvbelement(c.row, c.column), QString::fromUtf8(c.cell))
            << c.region << (c.qarn ? " Qarn" : "") << " row " << c.row << " column " << c.column;
    }
    EXPECT_FALSE(bovertragsbausteine(setup(QStringLiteral("F"))).hasmultiplevertragsformate());
    EXPECT_TRUE(bovertragsbausteine(setup(QStringLiteral("T"))).hasmultiplevertragsformate());
    EXPECT_FALSE(bovertragsbausteine(setup(QStringLiteral("T"))).hasmultiplebescheidformate());

    bovertragsbausteine sepa(setup(QString(), false, true));
    // A page code has the form page_IDENT: the part after the underscore is the ident, the part
    // before it the page id. Row 29 answers SEPA and MB, while row 1 has a page id but no ident.
    EXPECT_EQ(sepa.getbsident(29), QStringLiteral("SEPA"));
    EXPECT_EQ(sepa.getidxofident(QStringLiteral("SEPA")), 29);
    EXPECT_EQ(sepa.getbsseitenid(29), QStringLiteral("MB"));
    EXPECT_EQ(sepa.getbsseitenid(1), QStringLiteral("V"));
    EXPECT_EQ(sepa.getbsident(1), QString());
    EXPECT_TRUE(sepa.ishidden(29) == false && sepa.isprintable(29));
    EXPECT_TRUE(sepa.ishidden(44));
    EXPECT_FALSE(sepa.isprintable(16)); // the facility's own order, listed only
    EXPECT_FALSE(sepa.ishidden(16));
    // A blank ident finds nothing and gives 0, although rows such as 1 have a blank ident
    // themselves. Row 70 and column 15 lie past the table and read as blank.
    EXPECT_EQ(sepa.getidxofident(QString()), 0);
    EXPECT_EQ(sepa.getvbelement(70, 1), QString());
    EXPECT_EQ(sepa.getvbelement(1, 15), QString());
}

TEST(Bausteine, IniKeysChooseFormatsAndPageIdOfTheContract)
{
    bovertragsbausteine plain(setup(QString()));
    EXPECT_EQ(plain.cvertragsformat, QStringLiteral("standard-bv.lbl"));
    EXPECT_EQ(plain.cbescheidformat, QStringLiteral("standard.lbl"));
    EXPECT_FALSE(plain.lprintimpfinfo);
    EXPECT_EQ(bovertragsbausteine(setup(QStringLiteral("S"))).cvertragsformat,
              QStringLiteral("standard-bv-s.lbl"));
    EXPECT_EQ(bovertragsbausteine(setup(QStringLiteral("F"))).cvertragsformat,
              QStringLiteral("standard-bv-f.lbl"));
    EXPECT_TRUE(bovertragsbausteine(setup(QStringLiteral("K"))).lprintimpfinfo);
    bovertragsbausteine qarn(setup(QString(), true));
    EXPECT_EQ(qarn.cbescheidformat, QStringLiteral("standard-gb-s.lbl"));

    // The system's key, then the group's, each where present.
    bovertragsbausteine ini(setup(QString(), true, false,
                                  {{QStringLiteral("txtFormatVertrag"), QStringLiteral("eigen.lbl")},
                                   {QStringLiteral("txtImpfInfo"), QStringLiteral("0")},
                                   {QStringLiteral("txtVertragsSeitenID"), QStringLiteral("VX")}},
                                  {{QStringLiteral("txtFormatBescheid"), QStringLiteral("sys.lbl")},
                                   {QStringLiteral("txtFormatVertrag"), QStringLiteral("nie.lbl")},
                                   {QStringLiteral("txtMitteilungBetreuungsgeld"), QStringLiteral("1")}}));
    // Both hashes name txtFormatVertrag and the group's value wins; txtFormatBescheid is in the
    // system's alone and stays in force.
    EXPECT_EQ(ini.cvertragsformat, QStringLiteral("eigen.lbl"));
    EXPECT_EQ(ini.cbescheidformat, QStringLiteral("sys.lbl"));
    // The Qarn edition has the vaccination sheet by default, so the group's 0 is a real setting
    // that turns it off, unlike a key that is missing.
    EXPECT_FALSE(ini.lprintimpfinfo);
    EXPECT_TRUE(ini.lmitteilungbetreuungsgeld);
    EXPECT_EQ(ini.getbsseitenid(1), QStringLiteral("VX"));
    // Without the vaccination sheet the Qarn rows stay where they are.
    EXPECT_EQ(ini.getbsname(15), QStringLiteral("brt-SBV-A5"));
    EXPECT_EQ(ini.getvertragsformat(QStringLiteral("Bescheid")), QStringLiteral("sys.lbl"));
    EXPECT_EQ(ini.getvertragsformat(), QStringLiteral("eigen.lbl"));
}

TEST(Bausteine, ConfigurationFileRules)
{
    TempDir dir;
    VbSetup s =
        setup(QString(), false, false, {{QStringLiteral("txtVertragsSeitenID"), QStringLiteral("X")}});
    // The order of the lines is part of the test. Rows 12, 29 and 1 stand before Version and row
    // 11 after it; VertragPos comes before Format; one P name appears twice. The two lines for row
    // 13, one in a comment and one after the blank line, must both be without effect.
    s.configFile = cfg(dir, {
                                QStringLiteral("* a comment: 13;1;0;1;x"),
                                QStringLiteral("VertragPos;body;1,1,1,1"),
                                QStringLiteral("Format;Betreuungsvertrag.LBL"),
                                QStringLiteral("  12;1;0;1;2;Elternbeitragsvereinbarung  "),
                                QStringLiteral("29;1;0;0;2b;Mandat;;MAND"),
                                QStringLiteral("1;1;0;0;1;Vertrag"),
                                QStringLiteral("FormatFusszeile;"),
                                QStringLiteral("P;EBFeldVar1; beruf "),
                                QStringLiteral("P;EBFeldVar1;titel"),
                                QStringLiteral("VT;Gruss;Viele Grüße"),
                                QStringLiteral("Version;1"),
                                QStringLiteral("11;1;0;1;1;Buchung"),
                                QStringLiteral("55;1;0;1;20;Hausordnung"),
                                QStringLiteral("GBLogo;gb1.gif;1,2,3,4#gb2.gif;5,6,7,8"),
                                QStringLiteral("AnlageverzeichnisMitNummern;"),
                                QStringLiteral(""),
                                QStringLiteral("13;0;0;0;3;nach der Leerzeile"),
                            });
    bovertragsbausteine vb(s);
    // Before "Version;" old files get the idents appended where none is given.
    EXPECT_EQ(vb.getvbelement(12, 7), QStringLiteral("_EBV"));
    EXPECT_EQ(vb.getbsident(12), QStringLiteral("EBV"));
    EXPECT_EQ(vb.getbsseitenid(12), QStringLiteral("MB"));
    EXPECT_EQ(vb.getvbelement(29, 7), QStringLiteral("MAND_SEPA"));
    EXPECT_EQ(vb.getbsname(12), QString()); // the line replaces the whole row
    // After it a line keeps its page code as given.
    EXPECT_EQ(vb.getvbelement(11, 7), QString());
    EXPECT_EQ(vb.getbsident(11), QString());
    // The file's row 1 replaces the page id the ini set.
    EXPECT_EQ(vb.getbsseitenid(1), QStringLiteral("V"));
    // The known contract format brings its own positions and so overwrites the body line read
    // earlier; its name is matched without regard to case.
    EXPECT_EQ(vb.cvertragspositionen, QStringLiteral("body;23,30,173,255"));
    // A key with a blank value is not ignored: the footer gets its standard fields, and
    // AnlageverzeichnisMitNummern is switched on the same way.
    EXPECT_EQ(vb.cformatfusszeile, QStringLiteral("KINDNAME,BAUSTEINNAME"));
    // Names are compared without case and the last line for a name wins; a name that is not in the
    // file gives the caller's default.
    EXPECT_EQ(vb.getparam(QStringLiteral("ebfeldvar1"), QStringLiteral("x")), QStringLiteral("titel"));
    EXPECT_EQ(vb.getparam(QStringLiteral("EBLabelTitel"), QStringLiteral("Titel")), QStringLiteral("Titel"));
    EXPECT_EQ(vb.getvartext(QStringLiteral("gruss")), QStringLiteral("Viele Grüße"));
    EXPECT_TRUE(vb.lextendedanlagen);
    EXPECT_TRUE(vb.lanlageverzeichnismitnummern);
    // GBLogo lists pairs of file and position divided by #, so gblogo2 means the second pair. A
    // number beyond the list, as in gblogo9, falls back to the first file, whereas a kind of logo
    // without a line gives the default.
    EXPECT_EQ(vb.getlogopar(QStringLiteral("gblogo2"), QStringLiteral("Position")),
              QStringLiteral("5,6,7,8"));
    EXPECT_EQ(vb.getlogopar(QStringLiteral("gblogo9"), QStringLiteral("Datei")), QStringLiteral("gb1.gif"));
    EXPECT_EQ(
        vb.getlogopar(QStringLiteral("logo7"), QStringLiteral("Position"), QStringLiteral("10,10,10,10")),
        QStringLiteral("10,10,10,10"));
    EXPECT_EQ(vb.getlogopar(QStringLiteral("bild"), QStringLiteral("Position"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Reading stopped at the blank line.
    EXPECT_EQ(vb.getbezeichnung(13), QStringLiteral("Persönliche Angaben"));

    // A later position line replaces the one the format line set.
    VbSetup later = setup(QString());
    later.configFile = cfg(dir, {QStringLiteral("Format;betreuungsvertrag.lbl"),
                                 QStringLiteral("VertragPos;Body;1,2,3,4,5#head;9,9,9,9")});
    bovertragsbausteine pos(later);
    // Element names are trimmed and compared without case, a value may hold five numbers, and #
    // divides the elements. An element or a document without positions gives the default passed
    // in.
    EXPECT_EQ(pos.getelementposition(QStringLiteral("V"), QStringLiteral(" BODY ")),
              QStringLiteral("1,2,3,4,5"));
    EXPECT_EQ(pos.getelementposition(QStringLiteral("V"), QStringLiteral("foot"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(pos.getelementposition(QStringLiteral("GB"), QStringLiteral("body")), QString());
}

TEST(Bausteine, SelectionAndAnnexDirectory)
{
    bovertragsbausteine vb(setup(QString(), false, true));
    // One character stands for each annex: the second 1 reaches row 12 and row 13 stays off, so
    // the first belongs to row 11. Read back, the string is padded with zeros to 25 characters.
    vb.setselectedanlagen(QStringLiteral("11"));
    EXPECT_EQ(vb.getselectedanlagen(), QStringLiteral("11") + QString(23, u'0'));
    EXPECT_TRUE(vb.isselected(12));
    EXPECT_FALSE(vb.isselected(13));

    vb.setselectedanlagen(QString());
    vb.setselected(34, true);
    EXPECT_FALSE(vb.isselected()); // the second measles block is never counted
    EXPECT_EQ(vb.nselectedcount, 0);
    vb.setselected(35, true);
    EXPECT_TRUE(vb.isselected());
    EXPECT_EQ(vb.nselectedcount, 1);

    vb.setselectedanlagen(QString());
    vb.setselected(33, true);
    EXPECT_EQ(vb.getanlagenverzeichnis(), QString()); // the holiday booking follows row 11 only

    // The marks are set out of order and the list still follows the annexes: row 33 comes after 11
    // as 1b and row 29 after 12 as 2b, while rows 30 and 35 carry no number. Entries are divided
    // by a carriage return, with none at the end.
    vb.lanlageverzeichnismitnummern = true;
    for (int r : {11, 13, 33, 29, 12, 30, 35})
        vb.setselected(r, true);
    EXPECT_EQ(vb.getanlagenverzeichnis(),
              QStringLiteral("- Anlage 1: Buchungsvereinbarung\r- Anlage 1b: Ferienbuchungsvereinbarung\r"
                             "- Anlage 2: Elternbeitragsvereinbarung\r- Anlage 2b: SEPA-Lastschriftmandat\r"
                             "- Anlage 3: Persönliche Angaben\r- Nachweis über Masernschutz\r"
                             "- Nachweises Gewichtung Migration"));
    EXPECT_TRUE(vb.isdefinedandselected(QStringLiteral("BUV")));
    EXPECT_TRUE(vb.isdefinedandselected(QStringLiteral("PEA")));
    EXPECT_FALSE(vb.isdefinedandselected(QStringLiteral("MEG")));
}

TEST(Bausteine, FurtherAnnexesAreCountedAndListedBeforeTheMeaslesProof)
{
    TempDir dir;
    VbSetup s = setup(QString());
    // Row 55 gets its title from this file. Version comes first, so the line is taken as it
    // stands; its number 20 does not show, because the directory is printed without numbers here.
    s.configFile = cfg(dir, {QStringLiteral("Version;1"), QStringLiteral("55;1;0;0;20;Hausordnung")});
    bovertragsbausteine vb(s);
    vb.setselected(55, true);
    vb.setselected(30, true);
    vb.setselected(11, true);
    EXPECT_TRUE(vb.isselected());
    EXPECT_EQ(vb.nselectedcount, 3);
    EXPECT_EQ(vb.getanlagenverzeichnis(),
              QStringLiteral("- Buchungsvereinbarung\r- Hausordnung\r- Nachweis über Masernschutz"));
}

TEST(Bausteine, VariableTextsReadTheChildsRecord)
{
    VbSetup s = setup(QStringLiteral("S"));
    bovertragsbausteine vb(s);
    DataObject &ki = globals().createObject(QStringLiteral("ki"));
    ki.addProperty(QStringLiteral("vorname"), Value(QStringLiteral("Jörg")));
    ki.addProperty(QStringLiteral("name"), Value(QStringLiteral("Groß")));
    ki.addProperty(QStringLiteral("gruppe"), Value(QString()));
    vb.addvartext(QStringLiteral("gruss"), QStringLiteral("Hallo"));
    // The same name in other capitals replaces the first text. A field without an object is looked
    // up in ki, one with a prefix in the object named.
    vb.addvartext(QStringLiteral("Gruss"), QStringLiteral("Liebe Eltern von [vorname] [ki.name]"));
    // The quoted part belongs to the field after it and vanishes with it: gruppe is blank, so
    // neither the comma nor the word Gruppe is printed.
    vb.addvartext(QStringLiteral("gruppe"), QStringLiteral("Kind [vorname][', Gruppe 'gruppe]"));
    struct Case
    {
        const char *name, *text;
    } cases[] = {{"GRUSS", "Liebe Eltern von Jörg Groß"}, {"gruppe", "Kind Jörg"}, {"fehlt", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(vb.getvartext(QString::fromLatin1(c.name)), QString::fromUtf8(c.text)) << c.name;
    globals().releaseObject(QStringLiteral("ki"));
}

TEST(Bausteine, ExportWritesTheDefaultLinesOfTheRegionVersion)
{
    TempDir dir;
    bovertragsbausteine vb(setup(QStringLiteral("F")));
    vb.setselected(11, true);
    ASSERT_TRUE(vb.exportconfig(dir.path()));
    QFile f(dir.file(QStringLiteral("vertragsdruck-std.cfg")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines.first(), QByteArray("Version;1\r"));
    // Two lines for row 1 are expected, since F's own contract line comes on top of the common
    // one; when the file is read back, the later line replaces the earlier. The semicolon in the
    // prefix keeps rows 10 to 19 out of the count.
    int rowOne = 0;
    for (const QByteArray &l : lines)
        rowOne += l.startsWith("1;") ? 1 : 0;
    EXPECT_EQ(rowOne, 2);
    // The literal is split after \xfc because a hex escape goes on for as long as hex digits
    // follow, and the c of ck is one.
    EXPECT_TRUE(bytes.contains("Di\xf6zese Fennbr\xfc"
                               "ck")); // the Windows code page
    // The table keeps its rows and selection.
    EXPECT_TRUE(vb.isselected(11));
    EXPECT_FALSE(vb.lexportconfig);

    // The exported file read back as a configuration gives the same blocks.
    VbSetup again = setup(QStringLiteral("F"));
    again.configFile = dir.file(QStringLiteral("vertragsdruck-std.cfg"));
    bovertragsbausteine back(again);
    // The whole table is compared except column 3 of row 11, which holds the mark set above and is
    // not expected in the file.
    for (int r = 1; r <= 69; ++r) {
        for (int c = 1; c <= 14; ++c) {
            if (r != 11 || c != 3) {
                ASSERT_EQ(back.getvbelement(r, c), vb.getvbelement(r, c)) << r << "/" << c;
            }
        }
    }
}

} // namespace
} // namespace kita::test
