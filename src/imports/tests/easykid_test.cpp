/*
 * Runs the EasyKid import on sheets written by the tests and compares the stored records and the
 * protocol with what each sheet should give. Rows come from child(), which fills a complete line
 * that a test then changes by column name; the fixture's run() adds the fee schedule and the
 * callbacks before importing. One group of tests covers the export itself and its repetition,
 * another the maintenance sheet that changes children already imported. The remaining ones make
 * tables unreadable or leave amounts out, and check that nothing is doubled, priced at zero or
 * written in part.
 */
#include "data/sqliteconnection.h"
#include "fees/feetypeimport.h"
#include "fees/tests/support/readcutoff.h"
#include "imports/easykid.h"
#include "imports/tests/childtemplate.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// The district's facility "Haus Sonnenschein" in the client of that name: a crèche child
// with meals paid by the BuT office and the administration fee, her brother in the
// after-school care area with a holiday booking and the youth office paying his care
// fee, and a child whose payer gave no mandate.
const QStringList kHeader = {"EINRICHTUNG",
                             "FORM",
                             "KIND_NAME",
                             "KIND_VORNAME",
                             "KIND_GEBOREN",
                             "KIND_STRASSE",
                             "KIND_PLZ",
                             "KIND_ORT",
                             "KIND_GESCHLECHT",
                             "EINRICHTUNG_VON",
                             "ID",
                             "KIND_PKNR1",
                             "KIND_PKNR2",
                             "ERZ1_ANREDE",
                             "ERZ1_NAME",
                             "ERZ1_VORNAME",
                             "ERZ1_STRASSE",
                             "ERZ1_PLZ",
                             "ERZ1_ORT",
                             "ERZ1_TEL1",
                             "ERZ1_VERWANDSCHAFTSGRAD",
                             "ZAHL_ANREDE",
                             "ZAHL_NAME",
                             "ZAHL_VORNAME",
                             "ZAHL_STRASSE",
                             "ZAHL_PLZ",
                             "ZAHL_ORT",
                             "ZAHL_KONTOINHABER",
                             "IBAN_IBAN",
                             "IBAN_MANDATSREFERENZ",
                             "IBAN_MANDAT_VON",
                             "BETREUUNG",
                             "STUFE",
                             "GEWICHTUNGSFAKTOR",
                             "GESCHWISTER_RANGFOLGE",
                             "BETREUUNG_BETRAG",
                             "ÜBERNAHME BETREUUNG_BETRAG",
                             "ÜBERNAHME BETREUUNG_VON",
                             "ÜBERNAHME ESSENSGELD_BETRAG",
                             "ÜBERNAHME ESSENSGELD_VON",
                             "ESSENSGELD",
                             "ESSENSGELD_BETRAG",
                             "GETRÄNKEGELD",
                             "GETRÄNKEGELD_BETRAG",
                             "FERIENBUCHUNG HORT",
                             "FERIENBUCHUNG HORT_BETRAG",
                             "VERWALTUNGSGEBÜHR"};

// One line of the export with its 47 values in the order of kHeader, so a column added there needs
// its value at the same place here. The care kind and the mandate reference come from the caller.
// Amounts, takeovers and the child's id stay empty until a test sets them.
QStringList child(const QString &vorname, const QString &born, const QString &betreuung, const QString &ref)
{
    return {"Haus Sonnenschein",
            "Kindergarten",
            "Klein",
            vorname,
            born,
            "Lindenweg 1",
            "01067",
            "Dresden",
            "w",
            "01.09.2024",
            "",
            "1001",
            "2",
            "Frau",
            "Klein",
            "Anna",
            "Lindenweg 1",
            "01067",
            "Dresden",
            "0351 1",
            "Mutter",
            "Frau",
            "Klein",
            "Anna",
            "Lindenweg 1",
            "01067",
            "Dresden",
            "Anna Klein",
            "DE89370400440532013000",
            ref,
            "01.08.2024",
            betreuung,
            "5-6",
            "",
            "1",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            ""};
}

// Holds a client with one area and its basic fee type. importMia501() and run() return nothing, so
// a fatal assertion inside them ends only the helper and not the test that called it.
class EasyKidTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // Message boxes are let through without being announced, so a test that wants none has to
        // look at prompter.messages() itself.
        prompter.allowMessages();
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)")));
        // The client's basic fee type, which the catalogue renames.
        xBeitragsArtenImportService svc;
        ASSERT_TRUE(svc.saveNewBeitragsart(QString(), QStringLiteral("Grundbeitrag"), QStringLiteral("GB"),
                                           QStringLiteral("GB"), QStringLiteral("B"), QString(), false,
                                           false));
    }
    // Gives each row as its cells joined by '|'. Money and floating-point values are written with
    // two decimals, so 83.3 is compared as "83.30" whatever the column's type; other cells are
    // trimmed.
    QStringList rows(const QString &sql)
    {
        QueryResult r;
        // A statement that fails marks the test as failed and leaves an empty list, which cannot
        // be mistaken for an expected row.
        EXPECT_TRUE(db().query(sql, {}, r)) << sql.toStdString();
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << (v.isMoney() || v.isDouble() ? v.toMoney().toPlainString(2)
                                                      : v.toString().trimmed());
            out << cells.join(u'|');
        }
        return out;
    }
    // The name must match the heading exactly, umlauts and blanks included. For an unknown one
    // indexOf() gives -1, which is no valid index into a row.
    int col(const char *name) const { return int(kHeader.indexOf(QString::fromUtf8(name))); }
    // The district's schedule of the tiered fee types the conversion has no amounts for.
    void writeSchedule(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four kinds with three ranks each would be twelve rows; eleven are written, since the
        // second KiGa child is left out. The amount of category 9 is the rank times 100, which
        // makes it differ between the ranks.
        QByteArray text = "Beitragsart;K1;K2;K3;K4;K5;K6;K7;K8;K9\r\n";
        for (const char *kind : {"Hort", "KiGa", "KigaHort", "Krippe"})
            for (int rank = 1; rank <= 3; ++rank)
                if (QByteArray(kind) != "KiGa" || rank != 2) // the built-in row
                    text += QStringLiteral(
                                "Gebühr %1 %2. Kind;10,00;20,00;30,00;40,00;50,00;60,00;70,00;80,00;%3\r\n")
                                .arg(QString::fromUtf8(kind))
                                .arg(rank)
                                .arg(rank * 100)
                                .toUtf8();
        // A short write would otherwise look like a fault of the reader. The file is closed when f
        // goes out of scope, before run() reads it.
        ASSERT_EQ(f.write(text), text.size());
    }
    // Mia, child id 501, taken in by a first import, for the maintenance runs after it.
    void importMia501()
    {
        const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
        QStringList mia = child(QStringLiteral("Mia"), QStringLiteral("01.06.2021"),
                                QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"));
        // The id of the export becomes the kindid of the child, by which the maintenance sheet
        // finds it later.
        mia[col("ID")] = QStringLiteral("501");
        writeSheet(file, {kHeader, mia});
        diKindEasyKid imp;
        run(file, imp);
    }
    // Imports a file with what the program would otherwise supply: the fee schedule, the postcode
    // and the two callbacks. The schedule has to be in place before importFile(), which refuses to
    // price the fee types without it.
    void run(const QString &file, diKindEasyKid &imp)
    {
        const QString schedule = dir.path() + QStringLiteral("/Gebuehrentabelle.csv");
        writeSchedule(schedule);
        QString why;
        ASSERT_TRUE(diKindEasyKid::readFeeSchedule(schedule, imp.feeSchedule, why)) << why.toStdString();
        // This postcode turns up again in the youth office the import creates.
        imp.cplz = QStringLiteral("01234");
        // Only this one facility name leads to a client.
        imp.setMandantWithName = [](const QString &name) { return name == u"Haus Sonnenschein"; };
        // Area 21 exists for the crèche alone; another word gives 0, which is stored as no area.
        imp.getManBereichNr = [](const QString &area) { return area == u"Krippe" ? qint64(21) : qint64(0); };
        // True is expected even where rows are refused or a client is passed over; what became of
        // them is told by the protocol's counts and lines.
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
    }
};

TEST_F(EasyKidTest, ExportWithFeeCatalogueOfficesAreasAndFees)
{
    QStringList mia = child(QStringLiteral("Mia"), QStringLiteral("01.06.2021"),
                            QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"));
    mia[col("GEWICHTUNGSFAKTOR")] = QStringLiteral("2");
    mia[col("BETREUUNG_BETRAG")] = QStringLiteral("120,00");
    // The sheet gives the share taken over for meals as a negative amount. It is stored as a
    // positive one, 83.30, beside the full price in Mia's meal position.
    mia[col("ÜBERNAHME ESSENSGELD_BETRAG")] = QStringLiteral("-83,30");
    mia[col("ÜBERNAHME ESSENSGELD_VON")] = QStringLiteral("01.09.2024");
    mia[col("ESSENSGELD")] = QStringLiteral("EG-5-W");
    mia[col("ESSENSGELD_BETRAG")] = QStringLiteral("83,30");
    mia[col("GETRÄNKEGELD")] = QStringLiteral("ja");
    mia[col("GETRÄNKEGELD_BETRAG")] = QStringLiteral("3,00");
    mia[col("VERWALTUNGSGEBÜHR")] = QStringLiteral("x");
    QStringList tom = child(QStringLiteral("Tom"), QStringLiteral("01.06.2017"),
                            QStringLiteral("Betreuung Hort nachmittags"), QStringLiteral("EK-2"));
    tom[col("KIND_GESCHLECHT")] = QStringLiteral("m");
    // Tom has the factor 4,5 and Mia 2. In the bookings expected below, behindert is 1 for him and
    // 0 for her.
    tom[col("GEWICHTUNGSFAKTOR")] = QStringLiteral("4,5");
    tom[col("GESCHWISTER_RANGFOLGE")] = QStringLiteral("2");
    tom[col("BETREUUNG_BETRAG")] = QStringLiteral("39,40");
    // The takeover equals the care fee, so the youth office bears all of it: ebetragja becomes
    // 39.40, the same as ebetrag.
    tom[col("ÜBERNAHME BETREUUNG_BETRAG")] = QStringLiteral("39,40");
    tom[col("ÜBERNAHME BETREUUNG_VON")] = QStringLiteral("01.09.2024");
    tom[col("FERIENBUCHUNG HORT")] = QStringLiteral("Ferienbuchung");
    tom[col("FERIENBUCHUNG HORT_BETRAG")] = QStringLiteral("9,00");
    // Ben has no mandate reference. The heading is row 1, Mia row 2 and Tom row 3, so his refusal
    // has to name row 4.
    QStringList ben = child(QStringLiteral("Ben"), QStringLiteral("01.06.2021"),
                            QStringLiteral("Betreuung Kiga ganztags"), QString());
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    writeSheet(file, {kHeader, mia, tom, ben});

    diKindEasyKid imp;
    run(file, imp);
    const QString text = imp.protocol.text();
    EXPECT_EQ(imp.protocol.created, 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 4 (Klein, Ben) abgewiesen: Zahlungsart Lastschrift ohne "
                                             "gültiges SEPA-Mandat")))
        << text.toStdString();

    // The refusal of Ben belongs in the protocol and must not interrupt the run with a box.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();

    // The catalogue of a "Haus": crèche, kindergarten and after-school fees, whatever FORM says.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM beitrart WHERE bez LIKE 'Gebühr %'")),
              QStringList{"9"});
    // The schedule file has no line for the second KiGa child, so 0.00, 84.70 and 138.30 are the
    // import's own amounts. The date is the start of care in the sheet, 01.09.2024.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.betragz1, a.betragz5, a.betragz10, a.gueltigvon FROM bartbetr a JOIN "
                            "beitrart b ON b.bartnr = a.bartnr WHERE b.bez IN ('Gebühr KiGa 2. Kind', "
                            "'Getränkegeld') ORDER BY b.bez")),
        (QStringList{"0.00|84.70|138.30|2024-09-01", "2.00|3.00|3.00|2024-09-01"}));
    // The left join keeps 'Korrektur Beitrag' in the result although it has no amount; its last
    // cell is therefore empty. The subsidy is stored as a negative amount, so it lowers the sum of
    // an agreement.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT b.bez, b.text, b.id, b.barttyp, b.variabel, a.betrag FROM beitrart b "
                            "LEFT JOIN bartbetr a ON a.bartnr = b.bartnr WHERE b.bez IN ('EB-Zuschuss', "
                            "'Korrektur Beitrag') ORDER BY b.bez")),
        (QStringList{"EB-Zuschuss|Elternbeitragszuschuss|EBZ|BZ|0|-100.00",
                     "Korrektur Beitrag|Korrektur Beitrag|GKK|GB|1|"}))
        << "the old basic fee is renamed, without a new amount";
    // One office only, although the run handles several children.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, name2, plz, wohnort FROM jugamt")),
              QStringList{"Landratsamt Ostrelau|Amt für Jugend und Familie|01234|Ostrelau"});

    // Bookings: the crèche area by the booking text's word, the holiday booking.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, b.art, b.mbnr, b.krippenk, b.schulkind, b.behindert, "
                            "b.buzeitkat, b.mittagvpfl, b.belvon FROM belegung b JOIN kind k ON k.kindnr = "
                            "b.kindnr ORDER BY b.idnr")),
        (QStringList{"Mia|0|21|1|0|0|5|1|2024-09-01", "Tom|0|0|0|1|1|5|0|2024-09-01",
                     "Tom|F|0|0|1|1|0|0|2024-09-01"}));
    // Agreements: care fee by rank, subsidy, drinks and meals with the BuT share; Tom's care
    // fee paid by the youth office and his holiday fee.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, a.bez, p.ebetrag, p.ebetragja, p.ebetragabz FROM bpos p "
                            "JOIN bbeleg b ON b.bgnr = p.parentnr JOIN kind k ON k.kindnr = b.kindnr JOIN "
                            "beitrart a ON a.bartnr = p.bartnr WHERE b.btyp = 'V' ORDER BY b.bgnr, p.lfdnr")),
        (QStringList{"Mia|Gebühr Krippe 1. Kind|120.00|0.00|0.00", "Mia|EB-Zuschuss|-100.00|0.00|0.00",
                     "Mia|Getränkegeld|3.00|0.00|0.00", "Mia|EG-5-W|83.30|0.00|83.30",
                     "Tom|Gebühr Hort 2. Kind|39.40|39.40|0.00", "Tom|Ferienbuchung|9.00|0.00|0.00"}));
    // 1001 and 2 come from the two account columns of the sheet, not from the sibling order, which
    // is 1 for Mia. Mia's agreement names an office for the meal share (abznr above 0), Tom's has
    // the youth office paying instead.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, b.bzzahlart, b.bzfadnr, b.bzobjnr, b.jazahlt, b.abzinbp, "
                            "b.abznr > 0 FROM bbeleg b JOIN kind k ON k.kindnr = b.kindnr WHERE b.btyp = 'V' "
                            "ORDER BY b.bgnr")),
        (QStringList{"Mia|L|1001|2|0|1|1", "Tom|L|1001|2|1|0|0"}));
    // The administration fee on January's voucher of Mia's agreement.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT b.bjahr, b.bmonat, a.bez, p.ebetrag FROM bpos p JOIN bbeleg b ON b.bgnr "
                            "= p.parentnr JOIN beitrart a ON a.bartnr = p.bartnr WHERE b.btyp = 'B' AND "
                            "p.lfdnr = (SELECT max(lfdnr) FROM bpos WHERE parentnr = b.bgnr)")),
        QStringList{"2025|1|Verwaltungsgebühr|10.00"});
    // The siblings share their mother, who pays for both.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), count(DISTINCT a.adrnr) FROM erzber e JOIN adressen a ON "
                                  "a.adrnr = e.adrnr WHERE a.vorname = 'Anna'")),
              QStringList{"2|1"});
    // Both agreements point to the same payer record, though the payer stands in each child's row
    // of the sheet.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(DISTINCT bznr) FROM bbeleg WHERE btyp = 'V'")),
              QStringList{"1"});

    // Again: the catalogue, the offices and the children are not doubled.
    const QStringList before =
        rows(QStringLiteral("SELECT (SELECT count(*) FROM beitrart), (SELECT count(*) FROM "
                            "jugamt), (SELECT count(*) FROM adressen), (SELECT count(*) FROM "
                            "kind)"));
    // A new importer object starts without anything remembered from the first run, so it has to
    // find the existing records in the database.
    diKindEasyKid again;
    run(file, again);
    // Mia and Tom are found again and updated. Ben is refused once more and does not count.
    EXPECT_EQ(again.protocol.updated, 2) << again.protocol.text().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT (SELECT count(*) FROM beitrart), (SELECT count(*) FROM jugamt), (SELECT "
                            "count(*) FROM adressen), (SELECT count(*) FROM kind)")),
        before);
}

// The client's fee types and youth office are found by their names trimmed and case folded,
// their marks kept: the run makes no second one of a name the client wrote otherwise, and a
// name whose umlaut lost its dots is another one.
TEST_F(EasyKidTest, TheClientsFeeTypesAndOfficeAreFoundByTheirNamesInOtherCase)
{
    // Each case stores one record under a number of its own before the import and names the text
    // the import looks for. Blanks at the ends and other case still match; 'Getrankegeld' without
    // its dots does not, and there a new fee type is expected.
    const struct
    {
        const char *table, *key, *field;
        int nr;
        const char *stored, *name;
        bool found; // the run took the stored record, else it made one of the name
    } cases[] = {
        {"beitrart", "bartnr", "bez", 901, " verwaltungsgebühr ", "Verwaltungsgebühr", true},
        {"beitrart", "bartnr", "bez", 902, "getränkegeld", "Getränkegeld", true},
        {"beitrart", "bartnr", "bez", 903, "eg-5-w", "EG-5-W", true},
        {"beitrart", "bartnr", "bez", 904, "Korrektur Getrankegeld", "Korrektur Getränkegeld", false},
        {"jugamt", "janr", "name", 905, "  LANDRATSAMT OSTRELAU", "Landratsamt Ostrelau", true},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                  .arg(QLatin1String(c.table), QLatin1String(c.key), QLatin1String(c.field)),
                              {Value(qint64(c.nr)), Value(QString::fromUtf8(c.stored))}))
            << c.stored;
    // The cells for meals, drinks and administration fee are filled so that the run needs the fee
    // types stored above.
    QStringList mia = child(QStringLiteral("Mia"), QStringLiteral("01.06.2021"),
                            QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"));
    mia[col("ESSENSGELD")] = QStringLiteral("EG-5-W");
    mia[col("ESSENSGELD_BETRAG")] = QStringLiteral("83,30");
    mia[col("GETRÄNKEGELD")] = QStringLiteral("ja");
    mia[col("GETRÄNKEGELD_BETRAG")] = QStringLiteral("3,00");
    mia[col("VERWALTUNGSGEBÜHR")] = QStringLiteral("x");
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    writeSheet(file, {kHeader, mia});
    diKindEasyKid imp;
    run(file, imp);
    EXPECT_EQ(imp.protocol.created, 1) << imp.protocol.text().toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Counts records that carry exactly the import's name under another number than the stored
        // one. 0 means that the stored record was used, 1 that the run created its own. Leaving
        // the stored number out keeps the count right even if the run rewrites that record's name.
        const QString others = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> %3 AND %4 = '%5'")
                                   .arg(QLatin1String(c.table), QLatin1String(c.key))
                                   .arg(c.nr)
                                   .arg(QLatin1String(c.field), QString::fromUtf8(c.name));
        EXPECT_EQ(rows(others), QStringList{c.found ? "0" : "1"});
    }
    // Mia's meal and drinks are billed by the client's own fee types.
    EXPECT_EQ(rows(QStringLiteral("SELECT p.bartnr FROM bpos p JOIN bbeleg b ON b.bgnr = p.parentnr "
                                  "WHERE b.btyp = 'V' AND p.bartnr IN (902, 903) ORDER BY p.bartnr")),
              (QStringList{"902", "903"}));
}

TEST_F(EasyKidTest, MaintenanceRunSetsSiblingOrderAndSignatureDates)
{
    importMia501();
    // value(0) gives an empty text when no child was imported, which the assertion below then
    // reports.
    const QString kindid = rows(QStringLiteral("SELECT kindid FROM kind")).value(0);
    ASSERT_EQ(kindid, QStringLiteral("501"));
    // From row 3: child id, sibling order (column 21), mandate reference and date (63, 64).
    QStringList row(64);
    // The list counts from 0 and the sheet's columns from 1: column 21 is row[20], and columns 63
    // and 64 are row[62] and row[63].
    row[0] = kindid;
    row[20] = QStringLiteral("3");
    row[62] = QStringLiteral("EK-1");
    row[63] = QStringLiteral("15.07.2024");
    QStringList unknown(64);
    // No child has this id, so the line must be read without changing anything.
    unknown[0] = QStringLiteral("99999");
    unknown[20] = QStringLiteral("2");
    const QString sheet = dir.path() + QStringLiteral("/Geschwister.xlsx");
    // Two heading rows come first, which puts the first child on row 3.
    writeSheet(sheet, {{"Kinder"}, {"ID"}, row, unknown});
    diKindEasyKid update;
    diKindEasyKid::UpdateCounts counts;
    ASSERT_TRUE(update.updateimport(sheet, counts)) << update.protocol.text().toStdString();
    // Both lines are counted as rows, but only the known child adds a voucher and a mandate.
    EXPECT_EQ(counts.rows, 2);
    EXPECT_EQ(counts.vouchers, 1);
    EXPECT_EQ(counts.mandates, 1);
    // The import had stored 2 from the account column; the sheet's sibling order 3 now stands in
    // its place.
    EXPECT_EQ(rows(QStringLiteral("SELECT bzobjnr FROM bbeleg")), QStringList{"3"});
    EXPECT_EQ(rows(QStringLiteral("SELECT gueltigab FROM smandat WHERE referenz = 'EK-1'")),
              QStringList{"2024-07-15"});
}

// A child, its vouchers or a mandate that cannot be read are no count of none: the maintenance
// row is refused with that reason once and sets nothing, so that no 0 is shown for what it did.
TEST_F(EasyKidTest, AMaintenanceRowWhoseRecordsCannotBeReadIsRefusedAndCountsNothing)
{
    importMia501();
    QStringList row(64);
    row[0] = QStringLiteral("501");
    row[20] = QStringLiteral("3");
    row[62] = QStringLiteral("EK-1");
    row[63] = QStringLiteral("15.07.2024");
    const QString sheet = dir.path() + QStringLiteral("/Geschwister.xlsx");
    writeSheet(sheet, {{"Kinder"}, {"ID"}, row});
    // Joins what the maintenance run may change into one text: the sibling order of the vouchers
    // and the date of the mandate. Comparing it before and after shows a change to either.
    const QString state =
        QStringLiteral("SELECT (SELECT group_concat(coalesce(bzobjnr, ''), ',') FROM bbeleg) || "
                       "'|' || (SELECT coalesce(gueltigab, '') FROM smandat WHERE referenz = 'EK-1')");
    const QStringList before = rows(state);
    // One case for each place where reading can fail: finding the child, finding its vouchers and
    // finding the mandate.
    const struct
    {
        const char *table, *column;
        ColumnReads reads;
    } cases[] = {{"kind", "kindid", {}}, {"bbeleg", "kindnr", {0, 1}}, {"smandat", "referenz", {0, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        diKindEasyKid update;
        diKindEasyKid::UpdateCounts counts;
        {
            // The block ends the disturbance before rows(state) is called, which reads the same
            // tables and would fail as well.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column, c.reads);
            update.updateimport(sheet, counts);
        }
        // The voucher case and the mandate case must also give 0 for the other part: a row is
        // carried out as a whole or not at all.
        EXPECT_EQ(counts.vouchers + counts.mandates, 0);
        const QString text = update.protocol.lines.join(u'\n');
        // Exactly one mention is wanted, so that a single failed row does not fill the protocol.
        EXPECT_EQ(text.count(QStringLiteral("konnten nicht gelesen werden")), 1) << text.toStdString();
        EXPECT_EQ(rows(state), before);
    }
}

TEST_F(EasyKidTest, WithoutTheDistrictsScheduleNoFeeTypeIsPricedAtZero)
{
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    writeSheet(file, {kHeader, child(QStringLiteral("Mia"), QStringLiteral("01.06.2021"),
                                     QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"))});
    diKindEasyKid imp;
    // run() cannot be used here, as it would supply the schedule whose absence is being tested.
    imp.setMandantWithName = [](const QString &name) { return name == u"Haus Sonnenschein"; };
    imp.importFile(file);
    EXPECT_TRUE(
        imp.protocol.text().contains(QStringLiteral("Für die Beitragsart \u201EGebühr Hort 1. Kind\u201C "
                                                    "fehlen die Beträge der Gebührentabelle")))
        << imp.protocol.text().toStdString();
    // The child is not taken in either, since its care fee could not be billed.
    EXPECT_EQ(imp.protocol.created, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM beitrart WHERE bez LIKE 'Gebühr %'")),
              QStringList{"0"})
        << "nothing of the catalogue is written before its amounts are known";

    // A schedule row short of an amount is named with its line.
    const QString schedule = dir.path() + QStringLiteral("/kurz.csv");
    QFile f(schedule);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Beitragsart;K1;K2;K3;K4;K5;K6;K7;K8;K9\nGebühr Hort 1. Kind;1;2;3;4;5;6;7;8;9\n"
            "Gebühr Hort 2. Kind;1;2;3;4;5;6;7;8;\n");
    // Closed explicitly, so that the text is on disk before the reader opens the file by its path.
    f.close();
    QMap<QString, QList<Money>> read;
    QString why;
    // One missing amount makes the whole schedule fail, even though the line before it is
    // complete.
    EXPECT_FALSE(diKindEasyKid::readFeeSchedule(schedule, read, why));
    EXPECT_TRUE(
        why.contains(QStringLiteral("Zeile 3 (Gebühr Hort 2. Kind): der Betrag der Buchungszeitkategorie 9")))
        << why.toStdString();
}

// The client's fee types or payers that cannot be read are none to make anew: the client's
// rows are passed over with that reason once, with no box, and nothing is written twice.
TEST_F(EasyKidTest, AClientWhoseFeeTypesOrPayersCannotBeReadImportsNothingAndDoublesNothing)
{
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    writeSheet(file, {kHeader, child(QStringLiteral("Ayşe"), QStringLiteral("01.06.2021"),
                                     QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"))});
    {
        // A first import under normal conditions creates the records that a faulty second run
        // could double.
        diKindEasyKid first;
        run(file, first);
        ASSERT_EQ(first.protocol.created, 1) << first.protocol.text().toStdString();
    }
    // Counts the tables an import fills, so that a single extra record in one of them shows.
    const QString totals = QStringLiteral("SELECT (SELECT count(*) FROM beitrart), (SELECT count(*) FROM "
                                          "adressen), (SELECT count(*) FROM kind), "
                                          "(SELECT count(*) FROM bbeleg), (SELECT count(*) FROM bpos)");
    const QStringList before = rows(totals);
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"beitrart", "bez", "Die Beitragsarten des Mandanten konnten nicht gelesen werden."},
        {"adressen", "name", "Die Zahler des Mandanten konnten nicht gelesen werden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Boxes shown so far are remembered by their number, so that only those of the coming run
        // are looked at.
        const qsizetype told = prompter.messages().size();
        diKindEasyKid again;
        {
            // Works only inside this block; the totals read afterwards need the tables readable
            // again.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            run(file, again);
        }
        EXPECT_EQ(prompter.messages().mid(told), QStringList());
        const QString text = again.protocol.text();
        EXPECT_EQ(text.count(QString::fromUtf8(c.why)), 1) << text.toStdString();
        // An update is ruled out along with a creation: the child exists, but without its client's
        // fee types or payers the row is not touched.
        EXPECT_EQ(again.protocol.created + again.protocol.updated, 0) << text.toStdString();
        EXPECT_EQ(rows(totals), before);
    }
}

// A fee type of a child's agreement that cannot be read is not taken for none: the row is
// refused with that reason once, with no box, and no agreement is written without its position.
TEST_F(EasyKidTest, AnAgreementWhoseFeeTypeCannotBeReadIsNotWrittenWithoutItsPosition)
{
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    writeSheet(file, {kHeader, child(QStringLiteral("Ayşe"), QStringLiteral("01.06.2021"),
                                     QStringLiteral("Betreuung Krippe ganztags"), QStringLiteral("EK-1"))});
    // Taken before the run, as in the test above, to leave out boxes shown during SetUp().
    const qsizetype told = prompter.messages().size();
    diKindEasyKid imp;
    {
        // The client's catalogue looks its fee types up by name 33 times before the row; the
        // row's first look-up is broken off.
        ReadCutOff cut(session, "b.bartnr, b.bez FROM", nullptr, 33);
        run(file, imp);
        // Confirms that the look-up was really broken off. The number 33 depends on the size of
        // the catalogue: if the import looks up more or fewer fee types before the first row, it
        // has to be changed here.
        EXPECT_TRUE(cut.done());
    }
    // Other boxes are tolerated; only the reading failure must not appear as one.
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    const QString text = imp.protocol.text();
    EXPECT_EQ(imp.protocol.refused, 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Zeile 2 (Klein, Ayşe) abgewiesen: Die Beitragsarten des Mandanten "
                                        "konnten nicht gelesen werden.")),
              1)
        << text.toStdString();
    // No voucher of any type may remain, as an agreement without its care fee would look complete.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM bbeleg")), QStringList{"0"});
}

TEST(EasyKidRules, AreaWordAndKinds)
{
    // 'Krippe' stands between two other words and is returned. With two words there is no result,
    // nor with two blanks in a row, where the middle word is empty.
    const struct
    {
        const char *text, *area;
    } areas[] = {{"Betreuung Krippe ganztags", "Krippe"}, {"Betreuung Hort", ""}, {"", ""}, {"a  b", ""}};
    for (const auto &a : areas)
        EXPECT_EQ(diKindEasyKid::getBereichsBezeichnung(QString::fromUtf8(a.text)), QString::fromUtf8(a.area))
            << a.text;
    diKindEasyKid imp;
    imp.ckigahortwort = QStringLiteral("Waldwichtel");
    // 'Haus' in the name gives the three kinds, and the form 'Kindergarten' is not consulted.
    EXPECT_EQ(imp.kindsOf(QStringLiteral("Haus am See"), QStringLiteral("Kindergarten")),
              QStringLiteral("Kinderkrippe,Kindergarten,Kinderhort"));
    // The configured word in the name decides here, also against the form, which says
    // 'Kinderkrippe'.
    EXPECT_EQ(imp.kindsOf(QStringLiteral("Kita Waldwichtel"), QStringLiteral("Kinderkrippe")),
              QStringLiteral("Kindergarten,Kindergartenhort"));
    // Where neither word occurs in the name, the form alone determines the kind.
    EXPECT_EQ(imp.kindsOf(QStringLiteral("Kita Nord"), QStringLiteral("Kinderkrippe")),
              QStringLiteral("Kinderkrippe"));
}

} // namespace
