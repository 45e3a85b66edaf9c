/*
 * Runs small xlsx sheets through a throw-away ListImport and checks its protocol (read, created,
 * updated, refused, lines) against what is left in table kind. Several tests import the same file
 * again, because the first run has to create the children and a later one has to find them and
 * count them as updated. Refused rows, a cancel and an unknown facility leave importFile true and
 * show only in the protocol, while an unreadable or wrong file makes importWholeFile return false.
 * Two tests go below the sheets: one nests units in a BatchRun, the other reads the protocol's
 * text alone.
 */
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/importfixture.h"
#include "imports/tests/listimport.h"
#include "support/unreadablecolumn.h"

using namespace kita;
using namespace kita::test;

namespace {

class ImportRowsTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        prompter.allowMessages();
    }
    qint64 children()
    {
        // Counts the whole table without a filter, so the expected numbers hold only because each
        // test starts with no children.
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind"), {}, Value(qint64(0))).toInt();
    }
    QString list(const QList<QStringList> &rows)
    {
        // The path is the same on each call, so a test that needs several sheets names its own
        // files, as the sheet file test does.
        const QString file = dir.path() + QStringLiteral("/liste.xlsx");
        QList<QStringList> sheet{{"EINRICHTUNG", "NACHNAME", "VORNAME", "GEBURTSTAG", "BEMERKUNG"}};
        writeSheet(file, sheet + rows);
        return file;
    }
};

TEST_F(ImportRowsTest, RowsAreCountedAndRefusedWithTheirLineAndASecondRunFindsThem)
{
    const QString file = list({{"", "Muster", "Max", "01.02.2021", ""},
                               {"", "Falsch", "Datum", "31.02.2021", ""},
                               {"", QString(200, u'x'), "Lang", "01.03.2021", ""},
                               {"", "Weg", "Wieder", "01.04.2021", "ZURUECK"},
                               {"", "Muster", "Moritz", "02.02.2021", ""}});
    for (int run = 0; run < 2; ++run) {
        // A new import each time, so the counters start at zero and only the database carries
        // over: 5 read is 2 created and 3 refused first, then 2 updated and 3 refused.
        ListImport imp;
        ASSERT_TRUE(imp.importFile(file));
        const ImportProtocol &p = imp.protocol;
        EXPECT_EQ(p.read, 5) << run;
        EXPECT_EQ(p.created, run == 0 ? 2 : 0) << run;
        EXPECT_EQ(p.updated, run == 0 ? 0 : 2) << run;
        EXPECT_EQ(p.refused, 3) << run;
        // The whole list is compared: accepted rows add no line, refusals stand in sheet order,
        // and the long name is quoted uncut.
        EXPECT_EQ(
            p.lines,
            QStringList({QStringLiteral("Zeile 3 (Falsch, Datum) abgewiesen: GEBURTSTAG '31.02.2021' "
                                        "ist kein gültiges Datum"),
                         QStringLiteral("Zeile 4 (%1, Lang) abgewiesen: NACHNAME ist länger als 35 "
                                        "Zeichen")
                             .arg(QString(200, u'x')),
                         QStringLiteral("Zeile 5 (Weg, Wieder) abgewiesen: die Zeile nimmt sich zurück")}))
            << p.text().toStdString();
        // Only the two children stand: the refused row that had written its child left nothing.
        EXPECT_EQ(children(), 2) << run;
    }
    // A count of two does not say which children stand, so the withdrawn one is looked for by
    // name.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Weg'")).toInt(), 0);
}

// Stored children that cannot be read are none the row's child may be made anew beside: the
// row is refused with that reason once, with no box, and no second child is made.
TEST_F(ImportRowsTest, ARowWhoseStoredRecordsCannotBeReadIsRefusedAndMakesNoSecondOne)
{
    const QString file = list({{"", "Şahin", "Ayşe", "01.02.2021", ""}});
    ListImport first;
    ASSERT_TRUE(first.importFile(file));
    ASSERT_EQ(first.protocol.created, 1) << first.protocol.text().toStdString();
    // Marks where the second run's messages begin, so that mid(told) leaves out those of the
    // first.
    const qsizetype told = prompter.messages().size();
    // Declared outside the block because its protocol is read after the column is readable again.
    ListImport again;
    {
        UnreadableColumn refused(session.sqlite().handle(), "kind", "vorname");
        ASSERT_TRUE(again.importFile(file));
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
    EXPECT_EQ(again.protocol.created + again.protocol.updated, 0);
    EXPECT_EQ(again.protocol.refused, 1);
    // The refusal says why; a run whose read failed is not kept either.
    EXPECT_EQ(again.protocol.lines.value(0),
              QStringLiteral("Zeile 2 (Şahin, Ayşe) abgewiesen: Die gespeicherten "
                             "Datensätze konnten nicht gelesen werden"))
        << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.text().count(QStringLiteral("konnten nicht gelesen")), 1)
        << again.protocol.text().toStdString();
    // Had the failed read been taken for "no such child", a second Ayşe would stand here.
    EXPECT_EQ(children(), 1);
}

TEST_F(ImportRowsTest, ACancelKeepsTheRowsBeforeAndACommitThatFailsCountsThemRefused)
{
    const QString file = list({{"", "Eins", "A", "01.02.2021", ""},
                               {"", "Zwei", "B", "01.02.2021", ""},
                               {"", "Drei", "C", "01.02.2021", ""}});
    ListImport cancelled;
    // Answers true below 3 and false from then on, which stops the run with two rows read.
    cancelled.progress = [](int row, int) { return row < 3; };
    // A cancelled run still returns true; only protocol.cancelled tells it apart.
    ASSERT_TRUE(cancelled.importFile(file));
    EXPECT_TRUE(cancelled.protocol.cancelled);
    // The row not reached counts nowhere, neither as read nor as refused.
    EXPECT_EQ(cancelled.protocol.read, 2);
    EXPECT_EQ(cancelled.protocol.created, 2);
    EXPECT_TRUE(cancelled.protocol.text().contains(QStringLiteral("Der Import wurde abgebrochen.")));
    EXPECT_EQ(children(), 2);

    // The third row alone is new; its commit fails, so it is not imported.
    failCommitAfterWriteTo(db(), QStringLiteral("kind"));
    ListImport failing;
    ASSERT_TRUE(failing.importFile(file));
    EXPECT_EQ(failing.protocol.read, 3);
    // Two rows find their children and one is new, but the failed commit takes back all three: 3
    // read, none taken, 3 refused.
    EXPECT_EQ(failing.protocol.created + failing.protocol.updated, 0)
        << failing.protocol.text().toStdString();
    EXPECT_EQ(failing.protocol.refused, 3);
    // Only the start is compared, as the cause of the failure follows the colon.
    EXPECT_TRUE(failing.protocol.lines.last().startsWith(
        QStringLiteral("Die Daten konnten nicht gespeichert werden: ")))
        << failing.protocol.text().toStdString();
    EXPECT_EQ(children(), 2);
}

TEST_F(ImportRowsTest, FacilityBlocksGoToTheirClientsAndAFacilityWithoutOneEndsTheRun)
{
    const QString file = list({{"Kita Sonnenschein", "Eins", "A", "01.02.2021", ""},
                               {"Kita Sonnenschein", "Zwei", "B", "01.02.2021", ""},
                               {"Kita Regenbogen", "Drei", "C", "01.02.2021", ""},
                               {"Kita Sonnenschein", "Vier", "D", "01.02.2021", ""}});
    QStringList activated;
    for (int run = 0; run < 2; ++run) {
        ListImport imp;
        // The answer says whether the facility has a client; false ends the import.
        imp.setMandantWithName = [&](const QString &name) {
            activated << name;
            return name == u"Kita Sonnenschein";
        };
        ASSERT_TRUE(imp.importFile(file));
        // The row that ended the run is not counted as read, and it is not refused either, only
        // named in a line.
        EXPECT_EQ(imp.protocol.read, 2) << run;
        EXPECT_EQ(imp.protocol.created, run == 0 ? 2 : 0) << run;
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 2) << run;
        EXPECT_EQ(imp.protocol.lines,
                  QStringList(QStringLiteral("Zeile 4: Einrichtung 'Kita Regenbogen' ist keinem Mandanten "
                                             "zugeordnet, der Import endet hier.")))
            << run;
        EXPECT_EQ(children(), 2) << run;
    }
    EXPECT_EQ(activated,
              QStringList({"Kita Sonnenschein", "Kita Regenbogen", "Kita Sonnenschein", "Kita Regenbogen"}));
}

TEST_F(ImportRowsTest, AWholeRunPassWritesOnlyInsideItsStartedRunEachUnitStandingAlone)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder importieren");
    setup.table = QStringLiteral("kind");
    // Makes a unit that writes a child and then returns keep, so keep = false stands for a unit
    // that fails after its write.
    const auto child = [](const QString &name, bool keep) {
        return [name, keep](RowUnit &) {
            bokind k;
            if (!k.new_())
                return false;
            k.ds.set(QStringLiteral("name"), Value(name));
            // The write comes first; with keep tested before it, the failing unit would have
            // nothing to undo.
            return k.write() && keep;
        };
    };
    // A run not started has no transaction for the pass: nothing of it is written.
    BatchRun idle(setup);
    EXPECT_FALSE(wholeRunUnit(idle, child(QStringLiteral("Şahin"), true)));
    EXPECT_EQ(children(), 0);

    BatchRun run(setup);
    ASSERT_TRUE(run.start());
    // The pass succeeds only if the first inner unit holds and the second fails. The negation
    // keeps the expected failure of "Ősz" from failing the whole pass and taking "Łucja" with it.
    EXPECT_TRUE(wholeRunUnit(run, [&](RowUnit &pass) {
        return runUnit(pass.run(), child(QStringLiteral("Łucja"), true)) &&
               !runUnit(pass.run(), child(QStringLiteral("Ősz"), false));
    }));
    ASSERT_TRUE(run.commit());
    // "Ősz" was undone alone, and "Şahin" from the run never started is not there either.
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM kind")), "Łucja");
}

// Who a protocol counts is given when it is made: a staff import cannot report children.
static_assert(!std::is_default_constructible_v<ImportProtocol>);

TEST(ImportProtocolText, TheSummaryCountsItsNounAsThePortalSummariesWordIt)
{
    // The first line sums both counters, so 2 created and 1 updated read "3 Kinder". A sum of one
    // is written with the noun's article, "ein Kind" or "eine Person".
    const struct
    {
        ImportNoun noun;
        int created, updated;
        const char *first, *counts;
    } cases[] = {
        {ImportNoun::kinder(), 0, 0, "0 Kinder importiert", "Kinder angelegt: 0"},
        {ImportNoun::kinder(), 1, 0, "ein Kind importiert", "Kinder angelegt: 1"},
        {ImportNoun::kinder(), 2, 1, "3 Kinder importiert", "Kinder aktualisiert: 1"},
        {ImportNoun::personen(), 0, 1, "eine Person importiert", "Personen aktualisiert: 1"},
        {ImportNoun::personen(), 3, 0, "3 Personen importiert", "Personen angelegt: 3"},
        {ImportNoun::mitarbeiter(), 1, 0, "ein Mitarbeiter importiert", "Mitarbeiter angelegt: 1"},
        {ImportNoun::mandanten(), 1, 0, "ein Mandant importiert", "Mandanten angelegt: 1"},
    };
    for (const auto &c : cases) {
        ImportProtocol p(c.noun);
        p.created = c.created;
        p.updated = c.updated;
        const QStringList text = p.text().split(u'\n');
        EXPECT_EQ(text.value(0), QString::fromUtf8(c.first));
        // contains() on a string list compares whole lines, so "Kinder angelegt: 1" would not be
        // met by "Kinder angelegt: 10".
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.counts))) << p.text().toStdString();
        // A new run counts the same.
        p.reset();
        // reset() clears the counters but has to keep the noun.
        EXPECT_EQ(p.text().split(u'\n').value(0), c.noun.count(0) + QStringLiteral(" importiert"));
    }
}

// The steps around a sheet's rows, left to importSheetFile: a file that cannot be read or
// lacks the key column imports nothing and says why; the declared columns a sheet lacks are
// told; a second run reads the file afresh.
TEST_F(ImportRowsTest, ASheetFileIsOpenedCheckedToldOfItsMissingColumnsAndClosed)
{
    ListImport unread;
    const QString missing = dir.path() + QStringLiteral("/fehlt.xlsx");
    EXPECT_FALSE(unread.importWholeFile(missing));
    ASSERT_EQ(unread.protocol.lines.size(), 1);
    EXPECT_TRUE(unread.protocol.lines.at(0).startsWith(
        QStringLiteral("Die Datei '%1' kann nicht gelesen werden: ").arg(missing)))
        << unread.protocol.text().toStdString();

    const QString other = dir.path() + QStringLiteral("/andere.xlsx");
    // VORNAME is there, but NAME does not stand in for NACHNAME, so the file is turned away before
    // any row.
    writeSheet(other, {{"NAME", "VORNAME"}, {"Muster", "Max"}});
    ListImport wrong;
    EXPECT_FALSE(wrong.importWholeFile(other));
    EXPECT_EQ(wrong.protocol.lines,
              QStringList(QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!")));
    EXPECT_EQ(children(), 0);

    const QString file = dir.path() + QStringLiteral("/kurz.xlsx");
    writeSheet(file, {{"NACHNAME", "VORNAME", "GEBURTSTAG"}, {"Yılmaz", "İlkay", "01.02.2021"}});
    // Unlike the tests above, one import object serves both runs: counters or lines left from the
    // first would show as 2 read or a second line.
    ListImport imp;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(imp.importWholeFile(file)) << run;
        EXPECT_EQ(imp.protocol.read, 1) << run;
        EXPECT_EQ(imp.protocol.created, run == 0 ? 1 : 0) << run;
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 1) << run;
        // Both missing columns are told in one line, and the row is imported without them.
        ASSERT_EQ(imp.protocol.lines.size(), 1) << imp.protocol.text().toStdString();
        EXPECT_TRUE(imp.protocol.lines.at(0).contains(QStringLiteral("EINRICHTUNG")) &&
                    imp.protocol.lines.at(0).contains(QStringLiteral("BEMERKUNG")))
            << imp.protocol.text().toStdString();
    }
    EXPECT_EQ(children(), 1);
}

} // namespace
