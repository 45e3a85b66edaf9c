// Undoing a billing where the clients share their tables: on the SQL server, and in a
// local database that holds every client (SingleDB). Client 5 undoes its run of March;
// client 6's addresses, billed vouchers and positions, runs and payment rows, whose
// numbers the undo's conditions would all match, stay as they were; each client's run record
// names the files of its own export only.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/exportunit.h"
#include "fees/feerunreset.h"
#include "feestorefixture.h"
#include "io/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("blauf"),    QStringLiteral("bpos"),
                             QStringLiteral("bbeleg"),   QStringLiteral("szahlung"),
                             QStringLiteral("adressen"), QStringLiteral("zahleing")};

class FeeRunResetOfOneClient : public FeeStoreFixture
{
protected:
    FeeRunResetOfOneClient() : FeeStoreFixture(kTables, true) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        // Client 5's run 12 of 20 March; client 6's run 14 of 10 March with a paid
        // position and a voucher billed without its run, an address whose run number
        // lies above 12, and debits with and without their run.
        const struct
        {
            const char *table, *columns;
            QStringList rows;
        } seeds[] = {
            {"blauf",
             "blnr, datum, ausfdatum, abrart, bsmanr, mnr",
             {"12, '2025-03-20', '2025-03-20', 'S', 1, 5", "14, '2025-03-10', '2025-03-10', 'S', 1, 6"}},
            {"bbeleg",
             "bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat, mnr",
             {"1, 1, 1, 'B', 'A', 2025, 3, 5", "2, 2, 1, 'B', 'A', 2025, 3, 6",
              "3, 3, 1, 'B', 'A', 2025, 3, 6"}},
            {"bpos",
             "bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr, mnr",
             {"10, 1, 'B', 'A', 1, 12, 5", "20, 2, 'B', 'B', 1, 14, 6", "30, 3, 'B', 'A', 1, 0, 6"}},
            {"adressen", "adrnr, name, bexpnr, mnr", {"1, 'a', 12, 5", "2, 'b', 14, 6", "3, 'c', 12, 6"}},
            {"szahlung",
             "sznr, laufid, blnr, status, sepanr, betrag, mnr",
             {"1, '0000012503', 12, 0, 0, 10, 5", "2, '0000012503', 14, 0, 0, 10, 6",
              "3, '0000012503', 0, 0, 0, 10, 6"}},
        };
        for (const auto &seed : seeds) {
            const QString t = QString::fromLatin1(seed.table), c = QString::fromLatin1(seed.columns);
            if (onServer()) {
                ASSERT_TRUE(seedRows(t, c, seed.rows))
                    << seed.table << ": " << server().lastError().toStdString();
                continue;
            }
            for (const QString &r : seed.rows)
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)").arg(t, c, r)))
                    << seed.table << ": " << db().lastError().toStdString();
        }
        ctx.setOption(QStringLiteral("beitragsabrechnungohneschema"), true);
    }
    void TearDown() override
    {
        setBoMultipleDatabases(true);
        FeeStoreFixture::TearDown();
    }
    // The client's rows, table by table.
    QStringList ofClient(int mnr)
    {
        const struct
        {
            const char *tag, *table, *fields;
        } parts[] = {{"A", "adressen", "adrnr, bexpnr"},
                     {"B", "bbeleg", "bgnr, bstatus"},
                     {"P", "bpos", "bpnr, pstatus, abrlaufnr"},
                     {"Z", "szahlung", "sznr, status, blnr"},
                     {"L", "blauf", "blnr, ausfdatum"}};
        QStringList out;
        for (const auto &p : parts)
            for (const QString &row :
                 storedRows(QStringLiteral("SELECT %1 FROM %2 WHERE mnr = ? ORDER BY 1")
                                .arg(QString::fromLatin1(p.fields), table(QString::fromLatin1(p.table))),
                            {Value(qint64(mnr))}))
                out << QString::fromLatin1(p.tag) + u'|' + row;
        return out;
    }
};

TEST_P(FeeRunResetOfOneClient, TheUndoAndTheReopeningLeaveTheOtherClientsRows)
{
    const QStringList other = ofClient(6);
    ASSERT_EQ(other.size(), 9);
    // Client 6's paid position would name its run first.
    EXPECT_EQ(findearlierbilling(1, 2025, 3).run, 12);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_FALSE(findearlierbilling(1, 2025, 3).found());
    EXPECT_TRUE(reopenbeitragspositionen(1, 2025, 3, QStringLiteral("Kindergarten")));
    EXPECT_EQ(ofClient(5), (QStringList{"A|1|0", "B|1|", "P|10||0"}));
    EXPECT_EQ(ofClient(6), other);
}

// Each client's export notes the files it handed on in its own run record only. Client 6's
// export of its run 14 (given client 5's run number 12 as well, as an export that took the
// wrong run would note it) leaves client 5's record as client 5's export wrote it, and
// client 6 reads no files of client 5's run; the question before client 5's month is billed
// again, and the change log of its reset, name client 5's file only.
TEST_P(FeeRunResetOfOneClient, EachClientsRunNamesOnlyTheFilesOfItsOwnExport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto exportAs = [&](qint64 client, const QList<qint64> &runs, const QString &name) {
        ctx.setClient(QStringLiteral("K0") + QString::number(client), client);
        ExportUnit unit;
        QString error;
        ASSERT_TRUE(unit.begin(error)) << error.toStdString();
        for (const qint64 run : runs)
            ASSERT_TRUE(unit.noteRun(run));
        SafeFile f(folder.filePath(name));
        ASSERT_TRUE(f.open() && f.write(QByteArrayLiteral("Buchungen")) && f.commit());
        ASSERT_TRUE(unit.commit(error)) << error.toStdString();
        ASSERT_TRUE(QFile::exists(folder.filePath(name))) << name.toStdString();
    };
    const QString five = QDir::toNativeSeparators(folder.filePath(QStringLiteral("KITA5.CSV")));
    const QString six = QDir::toNativeSeparators(folder.filePath(QStringLiteral("KITA6.CSV")));
    exportAs(5, {12}, QStringLiteral("KITA5.CSV"));
    exportAs(6, {14, 12}, QStringLiteral("KITA6.CSV"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, blnr, abrdatei FROM ") + table(QStringLiteral("blauf")) +
                         QStringLiteral(" ORDER BY blnr")),
              (QStringList{QStringLiteral("5|12|") + five, QStringLiteral("6|14|") + six}));
    EXPECT_EQ(deliveredfiles(12), QStringList());
    EXPECT_EQ(deliveredquestion(12), QString());
    EXPECT_EQ(deliveredfiles(14), QStringList{six});

    ctx.setClient(QStringLiteral("K05"), 5);
    const QString question = deliveredquestion(12);
    EXPECT_TRUE(question.contains(QStringLiteral("in der Datei:\n   ") + five + QStringLiteral("\n\n")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(six)) << question.toStdString();
    setBoChangeLogOn(true);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    setBoChangeLogOn(false);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT value FROM ") + table(QStringLiteral("chlog")) +
                         QStringLiteral(" WHERE type = 'BEITRABR'")),
              QStringList{QStringLiteral("Beitragsabrechnung 'Kindergarten' für März 2025 zurückgesetzt "
                                         "(übergebene Dateien: ") +
                          five + u')'});
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, blnr, abrdatei FROM ") + table(QStringLiteral("blauf"))),
              QStringList{QStringLiteral("6|14|") + six});
}

// A run that handed on more files than the run record's short column holds: the question
// before its month is billed again, and the change log of its reset, name every one of them
// in full, none summed up as "weitere Dateien"; the short column keeps what fits, as before.
TEST_P(FeeRunResetOfOneClient, ARunOfManyFilesIsAskedAboutWithEveryFileNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ctx.setClient(QStringLiteral("K05"), 5);
    ExportUnit unit;
    QString error;
    ASSERT_TRUE(unit.begin(error)) << error.toStdString();
    ASSERT_TRUE(unit.noteRun(12));
    QStringList written;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("Buchungen-Kreisstadt-Şałőw-März-2025-Teil-%1.csv").arg(i);
        SafeFile f(folder.filePath(name));
        ASSERT_TRUE(f.open() && f.write(QByteArrayLiteral("Buchungen")) && f.commit());
        written << QDir::toNativeSeparators(folder.filePath(name));
    }
    ASSERT_TRUE(unit.commit(error)) << error.toStdString();
    ASSERT_GT(written.join(u'|').size(), 200);
    const QStringList shortColumn =
        storedRows(QStringLiteral("SELECT abrdatei FROM ") + table(QStringLiteral("blauf")) +
                   QStringLiteral(" WHERE blnr = 12 AND mnr = 5"));
    ASSERT_EQ(shortColumn.size(), 1);
    EXPECT_LE(shortColumn.first().size(), 200);
    EXPECT_TRUE(shortColumn.first().endsWith(QStringLiteral("-Teil-4.csv|+8")))
        << shortColumn.first().toStdString();

    EXPECT_EQ(deliveredfiles(12), written);
    const QString question = deliveredquestion(12);
    EXPECT_TRUE(question.contains(QStringLiteral("in den Dateien:\n   ") +
                                  written.join(QStringLiteral("\n   ")) + QStringLiteral("\n\n")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("weitere"))) << question.toStdString();
    setBoChangeLogOn(true);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    setBoChangeLogOn(false);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT value FROM ") + table(QStringLiteral("chlog")) +
                         QStringLiteral(" WHERE type = 'BEITRABR'")),
              QStringList{QStringLiteral("Beitragsabrechnung 'Kindergarten' für März 2025 zurückgesetzt "
                                         "(übergebene Dateien: ") +
                          written.join(QStringLiteral(", ")) + u')'});
}

// A database not yet brought up to date, whose run records lack the column of the whole
// file list: the export that would note its files there is refused in words the user
// understands, and nothing of it is kept.
TEST_P(FeeRunResetOfOneClient, AnExportIntoARunRecordWithoutTheFileListColumnIsRefusedInPlainWords)
{
    ASSERT_TRUE(store().exec(QStringLiteral("ALTER TABLE ") + table(QStringLiteral("blauf")) +
                             QStringLiteral(" DROP COLUMN expdateien")));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ctx.setClient(QStringLiteral("K05"), 5);
    ExportUnit unit;
    QString error;
    ASSERT_TRUE(unit.begin(error)) << error.toStdString();
    ASSERT_TRUE(unit.noteRun(12));
    SafeFile f(folder.filePath(QStringLiteral("KITA5.CSV")));
    ASSERT_TRUE(f.open() && f.write(QByteArrayLiteral("Buchungen")) && f.commit());
    EXPECT_FALSE(unit.commit(error));
    EXPECT_EQ(error, QStringLiteral("Die Datenbank ist nicht auf dem Stand dieses Programms: der Tabelle der "
                                    "Abrechnungsläufe fehlt die Spalte 'expdateien'. Bitte starten Sie das "
                                    "Programm neu, damit die Datenbank aktualisiert wird."));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("KITA5.CSV"))));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, blnr, abrdatei FROM ") + table(QStringLiteral("blauf")) +
                         QStringLiteral(" ORDER BY blnr")),
              (QStringList{QStringLiteral("5|12|"), QStringLiteral("6|14|")}));
}

// A run exported into the finance procedure before runs noted their files: the question
// before its month is billed again says that it was exported and that its files are not
// known; a run of direct debits without files asks nothing.
TEST_P(FeeRunResetOfOneClient, AMonthExportedBeforeRunsNotedTheirFilesIsToldAsExportedWithItsFilesUnknown)
{
    EXPECT_EQ(deliveredquestion(12), QString());
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE ") + table(QStringLiteral("blauf")) +
                             QStringLiteral(" SET abrart = 'E'")));
    EXPECT_EQ(
        deliveredquestion(12),
        QStringLiteral("Die Beiträge des Abrechnungslaufs 12 vom 20.03.2025 wurden bereits an das "
                       "Finanzverfahren exportiert. Welche Dateien dabei übergeben wurden, ist nicht "
                       "bekannt: der Lauf wurde exportiert, bevor das Programm die Exportdateien bei den "
                       "Abrechnungsläufen vermerkte.\n\nWird die Abrechnung zurückgesetzt, müssen die "
                       "Buchungen dieses Laufs im Buchhaltungssystem zurückgenommen werden.\n\nSoll die "
                       "Abrechnung trotzdem zurückgesetzt werden?"));
    // Client 6's run of the same number is none of client 5's.
    EXPECT_EQ(deliveredquestion(14), QString());
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunResetOfOneClient, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
