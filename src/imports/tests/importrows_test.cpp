#include "children/childbos.h"
#include "data/datareader.h"
#include "imports/importbase.h"
#include "imports/kindgeneric.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/importfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// A throw-away import of children: its field mapping and the row runner are all it is.
// NACHNAME, VORNAME and GEBURTSTAG make a child; a second run finds the child by its names
// and birth date. A row whose remark says "ZURUECK" writes its child and is refused after:
// its write must not stay.
class ListImport : public xImportXLS
{
public:
    ImportProtocol protocol;
    std::function<bool(int row, int lastRow)> progress;
    std::function<bool(const QString &name)> setMandantWithName;

    bool importFile(const QString &file)
    {
        protocol = ImportProtocol();
        if (!openCalcDocument(file, 1) || !defineFields(1, QStringLiteral("NACHNAME")))
            return false;
        ndatarow = 2;
        if (setMandantWithName && getFieldIdx(QStringLiteral("EINRICHTUNG"))) {
            FacilityBlocks blocks;
            blocks.more = [this] { return !getField(QStringLiteral("NACHNAME")).isEmpty(); };
            blocks.facility = [this] { return getField(QStringLiteral("EINRICHTUNG")); };
            blocks.activate = setMandantWithName;
            blocks.block = [this](const QString &facility) { rows(facility); };
            runFacilityBlocks(*this, protocol, blocks);
        } else {
            rows(QString());
        }
        closeDocument();
        return true;
    }

private:
    void rows(const QString &facility)
    {
        BatchRunSetup setup;
        setup.title = QStringLiteral("Kinderliste importieren");
        setup.table = QStringLiteral("kind");
        ImportRows run(protocol, setup);
        run.progress = progress;
        run.start();
        const int last = lastRow();
        for (; !getField(QStringLiteral("NACHNAME")).isEmpty() &&
               getField(QStringLiteral("EINRICHTUNG")) == facility;
             ++ndatarow) {
            run.row(ndatarow,
                    getField(QStringLiteral("NACHNAME")) + QStringLiteral(", ") +
                        getField(QStringLiteral("VORNAME")),
                    unreadableColumns(*this, {QStringLiteral("GEBURTSTAG")}, {}, {}),
                    [this](QString &why, RowResult &result) { return writeRow(why, result); });
            if (!run.next(ndatarow, last)) {
                ++ndatarow;
                break;
            }
        }
        run.finish();
    }

    bool writeRow(QString &why, RowResult &result)
    {
        const QString name = getField(QStringLiteral("NACHNAME")).trimmed();
        const QString vorname = getField(QStringLiteral("VORNAME")).trimmed();
        const QDate born = getDateField(QStringLiteral("GEBURTSTAG"));
        QueryResult found;
        readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                     QStringLiteral("trim(k.name) = ? AND trim(k.vorname) = ? AND k.gebdatum = ?"),
                     {Value(name), Value(vorname), Value(born)}, QStringLiteral("k.kindnr"), found);
        bokind kind;
        const qint64 existing = found.isEmpty() ? 0 : found.rows.at(0).at(0).toInt();
        if (existing > 0 ? !kind.read(Value(existing)) : !kind.new_())
            return false;
        result = existing > 0 ? RowResult::Updated : RowResult::Created;
        if (!putImportTexts(kind, {{"name", name, "NACHNAME"}, {"vorname", vorname, "VORNAME"}}, why))
            return false;
        kind.ds.set(QStringLiteral("gebdatum"), Value(born));
        if (!kind.write()) {
            why = kind.geterror();
            return false;
        }
        if (getField(QStringLiteral("BEMERKUNG")) == u"ZURUECK") {
            why = QStringLiteral("die Zeile nimmt sich zurück");
            return false;
        }
        return true;
    }
};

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
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind"), {}, Value(qint64(0))).toInt();
    }
    QString list(const QList<QStringList> &rows)
    {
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
        ListImport imp;
        ASSERT_TRUE(imp.importFile(file));
        const ImportProtocol &p = imp.protocol;
        EXPECT_EQ(p.read, 5) << run;
        EXPECT_EQ(p.created, run == 0 ? 2 : 0) << run;
        EXPECT_EQ(p.updated, run == 0 ? 0 : 2) << run;
        EXPECT_EQ(p.refused, 3) << run;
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
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Weg'")).toInt(), 0);
}

TEST_F(ImportRowsTest, ACancelKeepsTheRowsBeforeAndACommitThatFailsCountsThemRefused)
{
    const QString file = list({{"", "Eins", "A", "01.02.2021", ""},
                               {"", "Zwei", "B", "01.02.2021", ""},
                               {"", "Drei", "C", "01.02.2021", ""}});
    ListImport cancelled;
    cancelled.progress = [](int row, int) { return row < 3; };
    ASSERT_TRUE(cancelled.importFile(file));
    EXPECT_TRUE(cancelled.protocol.cancelled);
    EXPECT_EQ(cancelled.protocol.read, 2);
    EXPECT_EQ(cancelled.protocol.created, 2);
    EXPECT_TRUE(cancelled.protocol.text().contains(QStringLiteral("Der Import wurde abgebrochen.")));
    EXPECT_EQ(children(), 2);

    // The third row alone is new; its commit fails, so it is not imported.
    failCommitAfterWriteTo(db(), QStringLiteral("kind"));
    ListImport failing;
    ASSERT_TRUE(failing.importFile(file));
    EXPECT_EQ(failing.protocol.read, 3);
    EXPECT_EQ(failing.protocol.created + failing.protocol.updated, 0)
        << failing.protocol.text().toStdString();
    EXPECT_EQ(failing.protocol.refused, 3);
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
        imp.setMandantWithName = [&](const QString &name) {
            activated << name;
            return name == u"Kita Sonnenschein";
        };
        ASSERT_TRUE(imp.importFile(file));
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

} // namespace
