// The municipality's registration files: the field table, the import folder, the client of
// each facility named, the guardians shared by consecutive siblings, the payer and the
// notes, and a second run that finds every child present.

#include "app/xprofile.h"
#include "imports/brechtal.h"
#include "imports/tests/childtemplate.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/initestaccess.h"
#include "support/unreadablecolumn.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

const char *const kFacilityHeading =
    "BEVORZUGT WIRD EIN BETREUUNGSPLATZ IN DER FOLGENDEN KINDERTAGESEINRICHTUNG";

// The columns of the test files: the web form's long headings for the facility and the
// child's names (named by the field table), the field names themselves for the rest.
const QStringList kColumns = {"EINRICHTUNG",       "KIND_NAME",         "KIND_VORNAME",    "KIND_GEBDATUM",
                              "KIND_STRASSE",      "KIND_HAUSNUMMER",   "KIND_PLZ",        "KIND_ORT",
                              "KIND_GESCHLECHT",   "EINTRITT",          "KIND_KONFESSION", "KIND_STAATSANG",
                              "KIND_STAATSANG2",   "KIND_MASERNSCHUTZ", "KIND_BEMERKUNG",  "BETREUUNGSDAUER",
                              "EB_BEZUGSPERSONEN", "BZ_KONTOINHABER",   "BZ_IBAN",         "EB1_NAME",
                              "EB1_VORNAME",       "EB1_KINDADRESSE",   "EB1_TELEFON",     "EB2_NAME",
                              "EB2_VORNAME",       "EB2_STRASSE",       "EB2_HAUSNUMMER",  "EB2_PLZ",
                              "EB2_ORT",           "EB2_TELEFON",       "EB2_HERKUNFT",    "EB2_HERKUNFT2"};

// The complete answer text as the form gives it; a child with it is expected with ismstatus J2 and
// nachwmimpf 1.
const QString kTwo = QStringLiteral("Nachweis über 2 Masernimpfungen");

// Holds the import environment for one test. Client 1 is active at the start and is made active
// again after each run, so queries and further runs begin from the same state.
class BrechtalTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        prompter.allowMessages();
        // The fixed time shows up in results: the target subfolder is 20251210, the log is named
        // import-20251210-0930.htm and its heading says 10.12.2025 09:30.
        ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 30)));
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        for (const char *f : {"/in", "/done"})
            QDir().mkpath(dir.path() + QString::fromLatin1(f));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ImportBrechtal"), QStringLiteral("QuellPfad"), Value(in()));
        iniSet(sysini, QStringLiteral("ImportBrechtal"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/done")));
        writeConfig(standardConfig());
        // Client 2 is another facility; client 3 is a client area of client 1.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, parentnr) VALUES "
            "(2, 'K2', 'Kita Regenbogen', 'Kita Regenbogen', 0), (3, 'K3', 'Krippe', 'Krippe Mäuse', 1)")));
        // The table is emptied first so that exactly these two nationalities exist. The form
        // writes 'Deutsch' and the table 'deutsch'; the children are still expected with id 001,
        // so the match must not depend on case.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM stangeh")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('001', 'deutsch'), ('163', 'türkisch')")));
    }
    // Contains a comment line and a blank line on purpose, which the reader has to pass over. Only
    // three fields get a heading of their own; the remaining ones are looked up under their field
    // names.
    static QString standardConfig()
    {
        return QStringLiteral("# Felder der Anmeldung\n"
                              "EINRICHTUNG=%1\n"
                              "KIND_NAME=Name des Kindes\n\n"
                              "KIND_VORNAME=Vorname des Kindes\n")
            .arg(QString::fromLatin1(kFacilityHeading));
    }
    QString in() const { return dir.path() + QStringLiteral("/in"); }
    // The import makes a subfolder named after the day below ZielPfad; the name follows from the
    // time set in SetUp.
    QString done() const { return dir.path() + QStringLiteral("/done/20251210"); }
    // Replaces the whole field table and creates its folder if needed. An ASSERT that fails here
    // leaves only this function, not the calling test.
    void writeConfig(const QString &text)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/system"));
        QFile f(dir.path() + QStringLiteral("/system/import-brechtal.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A registration file of the rows, each a map of field to value.
    void writeFile(const QString &name, const QList<QMap<QString, QString>> &data)
    {
        QStringList header = kColumns;
        // The first three headings are replaced by position, so EINRICHTUNG, KIND_NAME and
        // KIND_VORNAME must stay at the front of kColumns, and the texts must agree with
        // standardConfig.
        header[0] = QString::fromLatin1(kFacilityHeading);
        header[1] = QStringLiteral("Name des Kindes");
        header[2] = QStringLiteral("Vorname des Kindes");
        QList<QStringList> rows{header};
        for (const auto &m : data) {
            QStringList r;
            // The cells follow kColumns, not the map: a field the map lacks becomes an empty cell,
            // an empty map becomes a blank row, and a key that is not in kColumns never reaches
            // the sheet.
            for (const QString &c : kColumns)
                r << m.value(c);
            rows << r;
        }
        writeSheet(in() + u'/' + name, rows);
    }
    // A complete registration with two guardians. The mother takes the child's address by
    // 'identisch mit Kind', the father has his own, and the father is the account holder.
    // 'Atlantis' is a country that cannot be converted, which the remarks rely on.
    static QMap<QString, QString> child(const QString &facility, const QString &first)
    {
        return {{"EINRICHTUNG", facility},
                {"KIND_NAME", "Muster"},
                {"KIND_VORNAME", first},
                {"KIND_GEBDATUM", "03.04.2022"},
                {"KIND_STRASSE", "Lindenweg"},
                {"KIND_HAUSNUMMER", "4"},
                {"KIND_PLZ", "86150"},
                {"KIND_ORT", "Brechtal"},
                {"KIND_GESCHLECHT", "weiblich"},
                {"EINTRITT", "01.09.2026"},
                {"KIND_STAATSANG", "Deutsch"},
                {"KIND_STAATSANG2", "türkisch"},
                {"KIND_MASERNSCHUTZ", kTwo},
                {"BETREUUNGSDAUER", "5-6 Stunden"},
                {"EB_BEZUGSPERSONEN", "Mutter und Vater"},
                {"BZ_KONTOINHABER", "Bernd Muster"},
                {"BZ_IBAN", "DE89 3704 0044 0532 0130 00"},
                {"EB1_NAME", "Muster"},
                {"EB1_VORNAME", "Anna"},
                {"EB1_KINDADRESSE", "identisch mit Kind"},
                {"EB1_TELEFON", "0821 111"},
                {"EB2_NAME", "Muster"},
                {"EB2_VORNAME", "Bernd"},
                {"EB2_STRASSE", "Bahnhofstraße"},
                {"EB2_HAUSNUMMER", "9"},
                {"EB2_PLZ", "86152"},
                {"EB2_ORT", "Augsburg"},
                {"EB2_TELEFON", "0821 222"},
                {"EB2_HERKUNFT", "anderes Land"},
                {"EB2_HERKUNFT2", "Atlantis"}};
    }
    // Imports whatever lies in the import folder and returns the importer, so that a test can look
    // at its counters and log. The result of import is compared with expectOk; EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<diXLSBrechtal> run(bool expectOk = true)
    {
        auto imp = std::make_unique<diXLSBrechtal>();
        imp->activateClient = [this](qint64 n) {
            // Records each change of client the importer asks for, so a test can also prove that a
            // change did not happen.
            visits << n;
            ctx.setClient(QStringLiteral("K%1").arg(n), n);
            return true;
        };
        EXPECT_EQ(imp->import(), expectOk);
        ctx.setClient(QStringLiteral("K1"), 1);
        return imp;
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    QString protocol(const diXLSBrechtal &imp) const { return imp.logLines().join(u'\n'); }

    // Passed to ctx by address, so it has to be a member that outlives the runs.
    xprofile sysini;
    QList<qint64> visits;
};

TEST_F(BrechtalTest, RegistrationsGoIntoTheirFacilitysClientAndASecondRunFindsThemPresent)
{
    auto max = child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Max"));
    // Max differs from his sister in two fields only: a duration with two digits, and a confession
    // that cannot be converted and must turn up in his remark.
    max[QStringLiteral("BETREUUNGSDAUER")] = QStringLiteral("10 Stunden");
    max[QStringLiteral("KIND_KONFESSION")] = QStringLiteral("Pastafari");
    // Only the father is named: he pays; his IBAN has a wrong check digit.
    auto ida = child(QStringLiteral("Kita Sonnenschein - Krippe Mäuse"), QStringLiteral("Ida"));
    // The other family name keeps Ida from counting as a sibling of Max, so her guardians get
    // addresses of their own although the names are the same.
    ida[QStringLiteral("KIND_NAME")] = QStringLiteral("Klein");
    ida[QStringLiteral("EB_BEZUGSPERSONEN")] = QStringLiteral("Vater");
    ida[QStringLiteral("BZ_IBAN")] = QStringLiteral("DE00370400440532013000");
    ida[QStringLiteral("BETREUUNGSDAUER")] = QStringLiteral("ganztags");
    ida[QStringLiteral("KIND_MASERNSCHUTZ")] = QStringLiteral("liegt noch nicht vor");
    ida[QStringLiteral("KIND_BEMERKUNG")] = QStringLiteral("kommt mit dem Bus");
    const QList<QMap<QString, QString>> data{
        child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Lena")),
        max, // a sibling: the same mother and father
        ida,
        // The same mother in another facility's block gets an address there.
        child(QStringLiteral("Kita Regenbogen"), QStringLiteral("Tom")),
        child(QStringLiteral("Kita Unbekannt"), QStringLiteral("Ole")),
        {},
        child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Nach"))};
    writeFile(QStringLiteral("Anmeldungen.xlsx"), data);

    auto imp = run();
    // Five rows are read: Lena, Max, Ida, Tom and Ole. The blank row ends the reading, so 'Nach'
    // behind it is neither counted nor imported.
    EXPECT_EQ(imp->nread, 5);
    EXPECT_EQ(imp->nkindercount, 4);
    EXPECT_EQ(imp->npresent, 0);
    EXPECT_EQ(imp->nrefused, 1);
    // Only client 2 is activated. Client 1 is active already, Krippe Mäuse is an area of client 1
    // and needs no change, and the unknown facility has no client to change to.
    EXPECT_EQ(visits, (QList<qint64>{2}));
    const QString text = protocol(*imp);
    // Row numbers in the protocol are those of the sheet: the heading is row 1 and Lena row 2,
    // which makes Ole row 6.
    for (const char *line :
         {"Kita Sonnenschein: Kind Lena Muster importiert.", "Kita Regenbogen: Kind Tom Muster importiert.",
          "Mandant 'Kita Unbekannt' wurde nicht gefunden!",
          "Zeile 6 (Ole Muster) übersprungen: kein Mandant für 'Kita Unbekannt'.",
          "<b>Es wurden 4 Kinder importiert!</b>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // A row without a client does not hold the file back: it is moved even though Ole was refused,
    // unlike the files with unreadable data in the tests below.
    EXPECT_FALSE(QFileInfo::exists(in() + QStringLiteral("/Anmeldungen.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(done() + QStringLiteral("/Anmeldungen.xlsx")));
    ASSERT_EQ(imp->clogfile, QDir::toNativeSeparators(done() + QStringLiteral("/import-20251210-0930.htm")));
    QFile html(imp->clogfile);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll())
                    .contains(QStringLiteral("Informationen zum Datenimport vom 10.12.2025 09:30")));

    // Ida's answer 'liegt noch nicht vor' gives an empty ismstatus and nachwmimpf 0. The telephone
    // is the first guardian's number, also for Ida, where only the father is named as the person
    // to contact.
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, vorname, status, strasse, staatsang, doppstaat, ismstatus, "
                                  "nachwmimpf, telefon, aufndat FROM kind ORDER BY mnr, kindnr")),
              (QStringList{"1|Lena|-|Lindenweg 4|001|163|J2|1|0821 111|2026-09-01",
                           "1|Max|-|Lindenweg 4|001|163|J2|1|0821 111|2026-09-01",
                           "1|Ida|-|Lindenweg 4|001|163||0|0821 111|2026-09-01",
                           "2|Tom|-|Lindenweg 4|001|163|J2|1|0821 111|2026-09-01"}));
    // The siblings share one mother and one father address; each child has its own links.
    EXPECT_EQ(rows(QStringLiteral("SELECT k.vorname, a.anrede, a.vorname, a.strasse, a.wohnort, e.bezzukind "
                                  "FROM erzber e JOIN kind k ON k.kindnr = e.kindnr JOIN adressen a ON "
                                  "a.adrnr = e.adrnr WHERE k.vorname IN ('Lena', 'Max') ORDER BY e.idnr")),
              (QStringList{"Lena|Frau|Anna|Lindenweg 4|Brechtal|Mutter",
                           "Lena|Herrn|Bernd|Bahnhofstraße 9|Augsburg|Vater",
                           "Max|Frau|Anna|Lindenweg 4|Brechtal|Mutter",
                           "Max|Herrn|Bernd|Bahnhofstraße 9|Augsburg|Vater"}));
    // Client 1 has two addresses for Anna, one shared by Lena and Max and one for Ida; Tom's in
    // client 2 is the third. Addresses are not shared across clients.
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, count(*) FROM adressen WHERE vorname = 'Anna' GROUP BY mnr")),
              (QStringList{"1|2", "2|1"}));
    // The payer: the father named in the account holder, or the only one named.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT iban, bic, coalesce(herkunft, ''), coalesce(bemerkung, '') FROM adressen "
                            "WHERE iban <> '' ORDER BY mnr, adrnr")),
        (QStringList{"DE89370400440532013000|COBADEFFXXX||",
                     "DE00370400440532013000|||Die angegebene IBAN 'DE00370400440532013000' ist ungültig!!!",
                     "DE89370400440532013000|COBADEFFXXX||"}));
    // The number stored is the first one in the text: '5-6 Stunden' gives 5 and '10 Stunden' gives
    // 10, not 1. 'ganztags' has no number and gives 0, while the wording is kept in bez. Ida's
    // mbnr 3 is her area within client 1.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, b.bez, b.buzeitkat, b.mbnr, b.art, b.belvon FROM belegung b "
                            "JOIN kind k ON k.kindnr = b.kindnr ORDER BY k.mnr, b.idnr")),
        (QStringList{"Lena|5-6 Stunden|5|0|0|2026-09-01", "Max|10 Stunden|10|0|0|2026-09-01",
                     "Ida|ganztags|0|3|0|2026-09-01", "Tom|5-6 Stunden|5|0|0|2026-09-01"}));
    // What could not be converted stands in the child's remark, before the form's own.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT bemerkung FROM kind WHERE vorname = 'Max'")).toString(),
              QStringLiteral("Konfession: Pastafari\r\n"));
    // The order is fixed: first the value that could not be converted, then the note on the IBAN,
    // and last the form's own remark, each on its own line.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT bemerkung FROM kind WHERE vorname = 'Ida'")).toString(),
              QStringLiteral("Geburtsland Vater: Atlantis\r\nVater: Die angegebene IBAN "
                             "'DE00370400440532013000' ist ungültig!!!\r\nkommt mit dem Bus"));

    // The file handed in again: every child is present, nothing is added, the file moves.
    const QStringList before = rows(QStringLiteral(
        "SELECT (SELECT count(*) FROM kind), (SELECT count(*) FROM adressen), (SELECT count(*) FROM erzber), "
        "(SELECT count(*) FROM belegung)"));
    // The first run moved the file away, so it has to be written anew; the move must also succeed
    // when the target folder already holds a file of that name.
    writeFile(QStringLiteral("Anmeldungen.xlsx"), data);
    auto again = run();
    EXPECT_EQ(again->nkindercount, 0);
    // Lena, Max, Ida and Tom are found present. Ole is refused again, since a row without a client
    // never gets as far as the search for the child.
    EXPECT_EQ(again->npresent, 4);
    EXPECT_EQ(again->nrefused, 1);
    EXPECT_TRUE(
        protocol(*again).contains(QStringLiteral("Kita Regenbogen: Kind Tom Muster ist bereits vorhanden!")));
    EXPECT_TRUE(
        protocol(*again).contains(QStringLiteral("<b>Es konnten keine Kinder importiert werden!</b>")));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT (SELECT count(*) FROM kind), (SELECT count(*) FROM adressen), (SELECT count(*) FROM "
            "erzber), (SELECT count(*) FROM belegung)")),
        before);
    EXPECT_FALSE(QFileInfo::exists(in() + QStringLiteral("/Anmeldungen.xlsx")));
}

TEST_F(BrechtalTest, MeaslesAnswersPayerAndCareDurationByTable)
{
    // Each entry is one sheet row with the expected status and payer (1 mother, 2 father, 3 other
    // person). 'Eva Huber' shares only the surname with Paul Huber, so the payer stays 1, while
    // 'Konto Paul Huber' contains his full name and gives 2. 'Vater' alone gives 2 only if a
    // father's surname is filled in. Leading blanks in the measles answer are ignored, but a
    // trailing '!' makes it unknown and the status empty.
    const struct
    {
        const char *measles, *who, *holder, *father, *other;
        const char *status;
        int payer;
    } cases[] = {
        {"Nachweis über 1 Masernimpfung für Kinder ab einem Jahr", "Mutter, Vater", "Eva Huber", "Huber", "",
         "J1", 1},
        {"Nachweis über 2 Masernimpfungen", "Mutter, Vater", "Konto Paul Huber", "Huber", "", "J2", 2},
        {"Ärztliche Bescheinigung, dass eine Immunität besteht", "Vater", "", "Huber", "", "J3", 2},
        {"Ärztliche Bescheinigung über eine dauerhafte Kontraindikation", "Vater", "", "", "", "J4", 1},
        {"Bescheinigung einer Behörde oder einer anderen Stelle", "", "", "", "Oma", "J5", 3},
        {"  Nachweis über 2 Masernimpfungen", "", "", "", "", "J2", 1},
        {"Nachweis über 2 Masernimpfungen!", "Mutter", "", "Huber", "", "", 1},
    };
    QList<QStringList> sheet{
        {"KIND_MASERNSCHUTZ", "EB_BEZUGSPERSONEN", "BZ_KONTOINHABER", "EB2_NAME", "EB2_VORNAME", "EB3_NAME"}};
    // The father's first name is Paul in every row, so the rows with an empty surname prove that a
    // first name alone does not make him the payer.
    for (const auto &c : cases)
        sheet << QStringList{QString::fromUtf8(c.measles), QString::fromUtf8(c.who),
                             QString::fromUtf8(c.holder),  QString::fromUtf8(c.father),
                             QStringLiteral("Paul"),       QString::fromUtf8(c.other)};
    const QString file = dir.path() + QStringLiteral("/faelle.xlsx");
    writeSheet(file, sheet);
    diXLSBrechtal imp;
    ASSERT_TRUE(imp.openDocument(file));
    // The qualified call runs the base class's version, which finds the columns by their own names
    // in row 1; the sheet has no facility column and needs no field table here.
    ASSERT_TRUE(imp.xImportXLS::defineFields(1, QStringLiteral("KIND_MASERNSCHUTZ")));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The conversion methods read from the current row, so it is set by hand; row 1 is the
        // heading and case 0 stands in row 2.
        imp.ndatarow = i + 2;
        EXPECT_EQ(imp.getStatusMasernSchutz(), QString::fromLatin1(cases[i].status)) << i;
        EXPECT_EQ(imp.getBZIdx(), cases[i].payer) << i;
    }
}

TEST_F(BrechtalTest, AFieldTheFileLacksIsToldAndReadsAsEmpty)
{
    // Every field of a registration but those left out, the facility and the child's names
    // under the headings of the field table: the child is imported as if they were empty,
    // and the protocol names them once.
    const struct
    {
        QStringList left;
        const char *first;
        const char *line;
    } cases[] = {
        {{}, "Lena", nullptr},
        {{"KIND_SPRACHE", "EB3_BERUF"},
         "Łucja",
         "Der Datei fehlen die Spalten KIND_SPRACHE, EB3_BERUF; sie werden leer gelesen."},
    };
    // Numbers the workbooks, so the second case gets a file name of its own in the import and
    // target folders.
    int n = 0;
    for (const auto &c : cases) {
        // The first names differ between the cases because the database is kept: a second Lena
        // would be found present and nkindercount would be 0.
        auto values = child(QStringLiteral("Kita Sonnenschein"), QString::fromUtf8(c.first));
        values[QStringLiteral("KIND_SPRACHE")] = QStringLiteral("polnisch");
        QStringList header, row;
        // Walks the importer's own field list instead of kColumns, so the first case lacks no
        // column at all and must produce no notice.
        for (const char *field : kBrechtalColumns) {
            const QString name = QString::fromUtf8(field);
            // Skips heading and value together, which keeps the cells of both rows aligned. The
            // value 'polnisch' set above is therefore absent from Łucja's file.
            if (c.left.contains(name))
                continue;
            header << (name == u"EINRICHTUNG"    ? QString::fromLatin1(kFacilityHeading)
                       : name == u"KIND_NAME"    ? QStringLiteral("Name des Kindes")
                       : name == u"KIND_VORNAME" ? QStringLiteral("Vorname des Kindes")
                                                 : name);
            row << values.value(name);
        }
        writeSheet(in() + QStringLiteral("/Anmeldung%1.xlsx").arg(++n), {header, row});
        auto imp = run();
        EXPECT_EQ(imp->nkindercount, 1);
        const QString text = protocol(*imp);
        // The search text stops before the verb's ending, so a notice in the singular would be
        // counted too. Exactly one is allowed, however many columns are missing.
        EXPECT_EQ(text.count(QStringLiteral("Der Datei fehl")), c.line ? 1 : 0) << text.toStdString();
        if (c.line) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << text.toStdString();
        }
    }
    // Lena's language proves that the column is read when it exists; Łucja's is empty because her
    // file did not have it.
    EXPECT_EQ(rows(QStringLiteral("SELECT vorname, sprache FROM kind ORDER BY kindnr")),
              (QStringList{"Lena|polnisch", "Łucja|"}));
}

// The client's children or nationalities that cannot be read are not taken for none: the row
// is refused with that reason once, no child is made or written without its nationality, and
// the file stays for the next run.
TEST_F(BrechtalTest, ARowWhoseStoredChildrenOrNationalitiesCannotBeReadIsRefusedAndTheFileStays)
{
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"kind", "vorname", "Die gespeicherten Kinder konnten nicht gelesen werden"},
        {"stangeh", "bez", "Die Einträge der Tabelle stangeh konnten nicht gelesen werden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        writeFile(QStringLiteral("a.xlsx"),
                  {child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Ayşe"))});
        prompter.expectProtocol();
        // Declared outside the block so that the counters and the log can still be examined after
        // the column is readable again.
        std::unique_ptr<diXLSBrechtal> imp;
        {
            // Makes the column unreadable for the run alone. Its scope ends before the checks,
            // which query the kind table themselves.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            imp = run();
        }
        EXPECT_EQ(imp->nrefused, 1);
        EXPECT_EQ(imp->nkindercount, 0);
        const QString text = protocol(*imp);
        // The reason must appear exactly once, not once for each lookup that fails.
        EXPECT_EQ(text.count(QString::fromUtf8(c.why)), 1) << text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(in() + QStringLiteral("/a.xlsx")));
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 0);
        // The refused file stayed in the import folder; it is removed so that the next case starts
        // with an empty one.
        QFile::remove(in() + QStringLiteral("/a.xlsx"));
    }
}

TEST_F(BrechtalTest, WhatCannotBeReadIsToldAndNothingMoves)
{
    // A field table that is not one: nothing is read.
    writeConfig(QStringLiteral("EINRICHTUNG\n"));
    writeFile(QStringLiteral("a.xlsx"), {child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Lena"))});
    // Withdraws the general permission given in SetUp; from here on a message has to be announced
    // beforehand.
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Initialisierung der Importparameter fehlgeschlagen!"));
    run(false);
    // A missing field table is reported like a malformed one.
    QFile::remove(dir.path() + QStringLiteral("/system/import-brechtal.cfg"));
    prompter.expectMessage(QStringLiteral("Initialisierung der Importparameter fehlgeschlagen!"));
    run(false);

    // A file without the facility's column and one whose dates cannot be read stay.
    auto bad = child(QStringLiteral("Kita Sonnenschein"), QStringLiteral("Lena"));
    // Well formed but not a day of the calendar, so the date has to be validated and not merely
    // matched against a pattern.
    bad[QStringLiteral("KIND_GEBDATUM")] = QStringLiteral("31.02.2022");
    writeFile(QStringLiteral("a.xlsx"), {bad});
    writeSheet(in() + QStringLiteral("/b.xlsx"), {{"Name des Kindes"}, {"Muster"}});
    writeConfig(standardConfig());
    // The run as a whole still returns true although neither file yields a child; the trouble is
    // told in the protocol that is expected here.
    prompter.expectProtocol();
    auto imp = run();
    // Only the row in a.xlsx counts as refused. In b.xlsx the facility column is missing, so none
    // of its rows is counted.
    EXPECT_EQ(imp->nrefused, 1);
    EXPECT_EQ(imp->nkindercount, 0);
    const QString text = protocol(*imp);
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 2 (Lena Muster) abgewiesen: KIND_GEBDATUM '31.02.2022' ist "
                                     "kein gültiges Datum")))
        << text.toStdString();
    // Once for each of the two files, whatever the reason was.
    EXPECT_EQ(text.count(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!")), 2);
    EXPECT_TRUE(QFileInfo::exists(in() + QStringLiteral("/a.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(in() + QStringLiteral("/b.xlsx")));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 0);

    // An empty import folder.
    QFile::remove(in() + QStringLiteral("/a.xlsx"));
    QFile::remove(in() + QStringLiteral("/b.xlsx"));
    // With nothing to import the run returns false and tells the user by a message, without a
    // protocol.
    prompter.expectMessage(QStringLiteral("Es wurden keine Dateien zum Import in VelnarDIVA gefunden!"));
    run(false);
    // Both lists must be empty: nothing was shown that had not been announced, and everything
    // announced was really shown.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

} // namespace
