// The customer imports that work on children already in the program: sibling links,
// the sibling fields drawn from them, measles proofs and the operator's child numbers.
// Each row stands alone; a workbook without the columns is refused as a whole.

#include "children/tests/childclient.h"
#include "imports/hooks.h"
#include "imports/ostrelau.h"
#include "imports/tests/childtemplate.h"
#include "imports/tpp.h"
#include "support/unreadablecolumn.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Stores six children in the client database, drives xImportOstrelau and diTPP over workbooks
// written on the spot, and compares the counters and lines of the run's protocol with the kind
// rows read back by SQL. A protocol or message is announced to the prompter before the run that
// shows it, and TearDown settles whether the announcements and the boxes matched. The order of the
// children in SetUp fixes their kindnr, on which the ordered queries depend. Failed reads come
// from an UnreadableColumn held in a block of its own, so that the checks after it can read the
// table again.
class OstrelauTest : public ClientFixture
{
protected:
    OstrelauTest() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        const struct
        {
            // Dora and Emil start alone in groups 7 and 8, while a gekinr of 0 means no group.
            // That gives the link test one group to join and two that clash.
            const char *name, *vorname, *geb;
            qint64 gekinr;
        } children[] = {{"Adler", "Anna", "2021-01-01", 0},  {"Adler", "Ben", "2022-02-02", 0},
                        {"Berg", "Clara", "2020-03-03", 0},  {"Berg", "Dora", "2019-04-04", 7},
                        {"Christ", "Emil", "2021-05-05", 8}, {"Dorn", "Fina", "2024-06-01", 0}};
        for (const auto &c : children)
            addRecord(QStringLiteral("ki"),
                      {{QStringLiteral("name"), Value(QString::fromUtf8(c.name))},
                       {QStringLiteral("vorname"), Value(QString::fromUtf8(c.vorname))},
                       {QStringLiteral("gebdatum"),
                        Value(QDate::fromString(QString::fromLatin1(c.geb), Qt::ISODate))},
                       {QStringLiteral("gekinr"), Value(c.gekinr)},
                       {QStringLiteral("aktiv"), Value(true)},
                       {QStringLiteral("status"), Value(QStringLiteral("+"))}});
    }
    void TearDown() override
    {
        // The hook outlives the test that sets it, so without the reset its facility lookup would
        // also answer in later tests.
        importsHooks().activateClientByName = nullptr;
        // A box nobody announced lands in unexpected(), and an announced one that never came stays
        // in pending(). Either fails the test here, so the tests need no such check of their own.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    QString sheet(const QList<QStringList> &rows)
    {
        // The counter gives each call a new name, liste1.xlsx and then liste2.xlsx, so a test can
        // point imp.cfile at a second workbook without writing over the first.
        const QString file = dir.file(QStringLiteral("liste%1.xlsx").arg(++m_files));
        writeSheet(file, rows);
        return file;
    }
    // Columns are parted by a bar and an empty field leaves nothing between the bars: "Emil|0|||"
    // is a count of 0 followed by three empty fields.
    QString rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)).join(u'\n'); }
    int m_files = 0;
};

const QStringList kSiblingHeader = {
    "NAME", "VORNAME", "GEBDATUM", "GESCHWISTER_NAME", "GESCHWISTER_VORNAME", "GESCHWISTER_GEBDATUM"};

TEST_F(OstrelauTest, SiblingRowsLinkChildrenAndTheirFieldsFollowTheGroups)
{
    xImportOstrelau imp;
    // Row 1 is the header. Row 2 puts Anna and Ben into a new group and row 3 names the same pair
    // the other way round. Row 5 takes Clara into Dora's group 7, while row 6 would have to join
    // groups 7 and 8. Row 7 names an unknown child, and row 8 a day that February does not have.
    imp.cfile = sheet({kSiblingHeader,
                       {"Adler", "Anna", "01.01.2021", "Adler", "Ben", "02.02.2022"},
                       {"Adler", "Ben", "02.02.2022", "Adler", "Anna", "01.01.2021"},
                       {"", "", "", "", "", ""},
                       {"Berg", "Clara", "03.03.2020", "Berg", "Dora", "04.04.2019"},
                       {"Berg", "Dora", "04.04.2019", "Christ", "Emil", "05.05.2021"},
                       {"Zorn", "Xaver", "01.01.2020", "Adler", "Anna", "01.01.2021"},
                       {"Adler", "Anna", "31.02.2021", "Adler", "Ben", "02.02.2022"}});
    // The two changes are the new group and Clara's entry into group 7. The reversed pair changes
    // nothing and is not refused either.
    prompter.expectProtocol(QStringLiteral("Kinder geändert: 2"));
    EXPECT_TRUE(imp.importgeschwister());
    // The blank row is not counted as read, yet it keeps its place in the numbering: the clash
    // between Dora and Emil is told as row 6, where it stands in the sheet.
    EXPECT_EQ(imp.protocol.read, 6);
    EXPECT_EQ(imp.protocol.created, 1) << "Ben and Anna were linked by the row before";
    EXPECT_EQ(imp.protocol.refused, 3);
    EXPECT_EQ(
        imp.protocol.lines,
        (QStringList{"Zeile 6 abgewiesen: Die Kinder gehören bereits zu verschiedenen Geschwistergruppen",
                     "Zeile 7 abgewiesen: Kind Zorn, Xaver (geb. 01.01.2020) wurde nicht gefunden",
                     "Zeile 8 abgewiesen: GEBDATUM '31.02.2021' ist kein gültiges Datum"}));
    const QString groups = rows("SELECT vorname, gekinr FROM kind ORDER BY kindnr");
    const QStringList g = groups.split(u'\n');
    ASSERT_EQ(g.size(), 6);
    // The number given to a new group is left open. It only has to be the same for both children
    // and different from 0, which would mean no group.
    EXPECT_EQ(g[0].section(u'|', 1), g[1].section(u'|', 1)) << groups.toStdString();
    EXPECT_NE(g[0].section(u'|', 1), QStringLiteral("0"));
    EXPECT_EQ(g[2], QStringLiteral("Clara|7"));
    EXPECT_EQ(g[4], QStringLiteral("Emil|8"));

    // Emil is alone in his group: his fields are already right.
    prompter.expectProtocol(QStringLiteral("Kinder geändert: 4"));
    // anzgeschw counts the others in the group and not the child itself, so Anna, Ben, Clara and
    // Dora get 1 and Emil stays at 0. Fina has gekinr 0 and is left out, hence four changed here
    // and five complete in the run after it.
    EXPECT_TRUE(imp.setgeschwisterkinder());
    EXPECT_EQ(rows("SELECT vorname, anzgeschw, geschw1vn, geschw1gd, geschw2vn FROM kind WHERE gekinr > 0 "
                   "ORDER BY kindnr"),
              QStringLiteral("Anna|1|Ben|2022-02-02|\nBen|1|Anna|2021-01-01|\nClara|1|Dora|2019-04-04|\n"
                             "Dora|1|Clara|2020-03-03|\nEmil|0|||"));
    prompter.expectProtocol(QStringLiteral("Bereits vollständig: 5"));
    EXPECT_TRUE(imp.setgeschwisterkinder());

    // A workbook without the sibling's columns is refused before any row.
    imp.cfile = sheet({{"NAME", "VORNAME", "GEBDATUM"}, {"Adler", "Anna", "01.01.2021"}});
    prompter.expectProtocol(QStringLiteral("Es fehlen die Spalten: GESCHWISTER_NAME, GESCHWISTER_VORNAME, "
                                           "GESCHWISTER_GEBDATUM"));
    EXPECT_FALSE(imp.importgeschwister());

    // The batch form reads the facility of each row.
    importsHooks().activateClientByName = [](const QString &name) { return name == u"Kita Sonne"; };
    QStringList header = kSiblingHeader;
    header.prepend(QStringLiteral("EINRICHTUNG"));
    // Fina is in no group and joins Anna's, which counts as an update. The unknown Kita Stern is
    // told and its row passed over, and the run as a whole still succeeds.
    imp.cfile = sheet({header,
                       {"Kita Sonne", "Dorn", "Fina", "01.06.2024", "Adler", "Anna", "01.01.2021"},
                       {"Kita Stern", "Adler", "Ben", "02.02.2022", "Dorn", "Fina", "01.06.2024"}});
    prompter.expectProtocol(QStringLiteral("Einrichtung 'Kita Stern' wurde nicht gefunden"));
    EXPECT_TRUE(imp.batchimportgeschwister());
    EXPECT_EQ(imp.protocol.updated, 1);
    EXPECT_EQ(rows("SELECT count(DISTINCT gekinr) FROM kind WHERE vorname IN ('Anna', 'Ben', 'Fina')"),
              QStringLiteral("1"));
}

// Children that cannot be read are no run over none of them: the reader tells the failure
// once, the run changes nothing and shows no protocol of children counted, and fails.
TEST_F(OstrelauTest, UnreadChildrenSetNoSiblingFields)
{
    // Together with Dora the group has three children whose sibling fields are still unset, so a
    // run that did go on would have something to write and would show in the comparison.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.kind SET gekinr = 7 WHERE vorname IN ('Anna', 'Ben')")));
    const QString before = rows("SELECT vorname, anzgeschw, geschw1vn FROM kind ORDER BY kindnr");
    // The prompter keeps earlier texts, so the count taken here lets the test look at what this
    // run adds.
    const qsizetype shown = prompter.texts().size();
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    xImportOstrelau imp;
    bool ok = true;
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "kind", "gekinr");
        ok = imp.setgeschwisterkinder();
    }
    EXPECT_FALSE(ok);
    const QStringList told = prompter.texts().mid(shown);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    EXPECT_EQ(rows("SELECT vorname, anzgeschw, geschw1vn FROM kind ORDER BY kindnr"), before);
}

// A child whose siblings cannot be read keeps its fields: no count of none is written over
// them, its line says why once, and the run fails; the other children are set.
TEST_F(OstrelauTest, AChildWhoseSiblingsCannotBeReadKeepsItsFields)
{
    // Anna already holds the right fields, so a count of 0 written after the failed read would
    // wipe out Ben's name visibly. Ben's own fields stay unset, so his one change proves that the
    // run went on after Anna.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET gekinr = 9, anzgeschw = 1, geschw1vn = 'Ben', "
                                         "geschw1gd = '2022-02-02' WHERE vorname = 'Anna'")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET gekinr = 9 WHERE vorname = 'Ben'")));
    const char *fields =
        "SELECT vorname, anzgeschw, geschw1vn, geschw1gd FROM kind WHERE gekinr = 9 ORDER BY "
        "kindnr";
    xImportOstrelau imp;
    bool ok = true;
    prompter.expectProtocol(QStringLiteral("Kinder geändert: 1"));
    {
        // Anna's record is read, then her siblings' first names are refused.
        UnreadableColumn refused(currentSession()->sqlite().handle(), "kind", "vorname",
                                 {.letThrough = 1, .refused = 1});
        ok = imp.setgeschwisterkinder();
        EXPECT_EQ(refused.refusals(), 1);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(imp.protocol.lines,
              QStringList{QStringLiteral("Kind Adler, Anna (geb. 01.01.2021) nicht geändert: "
                                         "Die Geschwister des Kindes konnten nicht gelesen "
                                         "werden")});
    EXPECT_EQ(rows(fields), QStringLiteral("Anna|1|Ben|2022-02-02\nBen|1|Anna|2021-01-01"));
}

TEST_F(OstrelauTest, MeaslesProofsNeedTwoVaccinationsFromTheSecondBirthday)
{
    xImportOstrelau imp;
    // Anna was 14 months old at her single vaccination and is refused all the same, so the age on
    // the day of the vaccination is not what counts. Fina, born in June 2024, passes with one. The
    // short date "1.3." has no year and is refused rather than completed.
    imp.cfile = sheet({{"NAME", "VORNAME", "GEBDATUM", "IMPFUNG1", "IMPFUNG2"},
                       {"Adler", "Ben", "02.02.2022", "01.03.2023", "01.06.2023"},
                       {"Dorn", "Fina", "01.06.2024", "01.07.2025", ""},
                       {"Adler", "Anna", "01.01.2021", "01.03.2022", ""},
                       {"Berg", "Clara", "03.03.2020", "", ""},
                       {"Adler", "Ben", "02.02.2022", "01.03.2023", "01.06.2023"},
                       {"Berg", "Dora", "04.04.2019", "1.3.", "01.06.2023"}});
    prompter.expectProtocol(QStringLiteral("Kinder geändert: 2"));
    EXPECT_TRUE(imp.importmasern());
    EXPECT_EQ(imp.protocol.created, 1) << "Ben's second row finds the proof there";
    EXPECT_EQ(imp.protocol.lines,
              (QStringList{"Zeile 4 abgewiesen: Der Nachweis über eine Masernimpfung genügt nur für Kinder "
                           "jünger als 24 Monate",
                           "Zeile 5 abgewiesen: Es ist kein Impfdatum angegeben",
                           "Zeile 7 abgewiesen: IMPFUNG1 '1.3.' ist kein gültiges Datum"}));
    // J2 goes with Ben's two vaccinations and J1 with Fina's single one. The date 2025-10-06
    // stands in no row of the sheet, so it is not taken from the vaccinations.
    EXPECT_EQ(
        rows("SELECT vorname, ismstatus, nachwmimpf, ismstatdat FROM kind WHERE ismstatus <> '' ORDER BY "
             "kindnr"),
        QStringLiteral("Ben|J2|1|2025-10-06\nFina|J1|1|2025-10-06"));
}

TEST_F(OstrelauTest, ChildNumbersAndContactsReplaceOnlyWhatARowFills)
{
    diTPP imp;
    // The captions are in mixed case and are still found. Clara's number has 18 characters where
    // 14 are allowed, and Anna's row comes twice, the second time with nothing new.
    imp.cfile = sheet({{"Name", "Vorname", "Gebdatum", "Kind_Nr", "Telefon"},
                       {"Adler", "Anna", "01.01.2021", "T-100", "0821 5"},
                       {"Adler", "Ben", "02.02.2022", "T-101", ""},
                       {"Berg", "Clara", "03.03.2020", "T-1020304050607080", ""},
                       {"Adler", "Anna", "01.01.2021", "T-100", "0821 5"}});
    // Anna's repeated row counts as taken, which makes three with her first row and Ben's.
    prompter.expectProtocol(QStringLiteral("4 Kinder gelesen, 3 übernommen, 1 abgewiesen"));
    EXPECT_TRUE(imp.import());
    EXPECT_EQ(imp.protocol.updated, 2);
    EXPECT_EQ(imp.protocol.created, 1);
    // The columns the workbook lacks keep what the children have, and are named once.
    EXPECT_EQ(imp.protocol.lines,
              (QStringList{"Der Datei fehlen die Spalten STRASSE, PLZ, WOHNORT; sie werden leer gelesen.",
                           "Zeile 4 abgewiesen: KIND_NR ist länger als 14 Zeichen"}));
    // Clara's number is refused whole and not cut to 14 characters, so her field stays empty.
    EXPECT_EQ(rows("SELECT vorname, extkindid, telefon FROM kind WHERE kindnr <= 3 ORDER BY kindnr"),
              QStringLiteral("Anna|T-100|0821 5\nBen|T-101|\nClara||"));
}

// Children that cannot be read are not told as a child missing: the row is refused with that
// reason once, with no box.
TEST_F(OstrelauTest, ARowWhoseStoredChildrenCannotBeReadIsNotToldAsNotFound)
{
    diTPP imp;
    imp.cfile = sheet({{"Name", "Vorname", "Gebdatum", "Kind_Nr"}, {"Adler", "Anna", "01.01.2021", "T-100"}});
    prompter.expectProtocol(QStringLiteral("ein Kind gelesen, 0 übernommen, 1 abgewiesen"));
    {
        UnreadableColumn refused(session.sqlite().handle(), "kind", "vorname");
        // The run itself succeeds, because the failed read is charged to the row.
        // setgeschwisterkinder differs: it fails as a whole when it cannot read the children.
        EXPECT_TRUE(imp.import());
    }
    // The workbook also lacks the address columns, which the protocol tells in a line of its own,
    // so only the lines about row 2 are compared.
    EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Zeile 2")),
              QStringList{QStringLiteral("Zeile 2 abgewiesen: Die gespeicherten Kinder konnten nicht "
                                         "gelesen werden")})
        << imp.protocol.text().toStdString();
}

} // namespace
} // namespace kita::test
