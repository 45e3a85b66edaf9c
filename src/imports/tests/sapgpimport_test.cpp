// SAP's answer to the business-partner file: rows find their client by the facility
// number of the key, set number, contract account and contract objects once, bring name and
// address in line with SAP (an empty value of SAP clears nothing), name every row that
// changes nothing; the folder run archives what it read and leaves a foreign file in place,
// and a file whose rows of a client could not be stored, which changed nothing of that client.

#include "imports/sapgpimport.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/sapgpfixture.h"
#include "support/initestaccess.h"

namespace kita::test {
namespace {

// Runs the import of SAP's answer on a small database and compares the stored addresses, the
// contract objects of the agreements, the counters and the protocol with fixed expectations.
// kAnswer is the file, and SetUp plants the children, addresses and agreements its rows point at
// and writes it to the input folder. run() imports one file as client 1 and returns the protocol,
// while state() dumps the two tables the import changes. The expectations are tied to these rows,
// so a change to kAnswer or to the seeds has to be carried through the counters and dumps.
const char *const kAnswer =
    "VELNARKITAID;GESCHAEFTSPARTNER;VERTRAGSKONTO;VERTRAGSGEGENSTAND;ANREDE;NACHNAME;VORNAME;STRASSE;"
    "HAUSNUMMER;POSTLEITZAHL;ORT;STATUS;KOMMENTAR\r\n"
    "100-7-10;1000000001;000123;88001;Frau;Bauer;Maria;Hauptstr.;5;94032;Passau;vkont;neu\r\n"
    "200-0007-20;2000000002;;0;Frau;huber;Hanna;;;;;;\r\n"
    "100-7-99;1000000009;9;88009;Herr;Fremd;Fritz;Weg;1;94032;Passau;;\r\n"
    "999-1-1;1;1;1;Frau;Niemand;Nele;Weg;1;94032;Passau;;\r\n"
    "300-9-30;;;66001;Herr;Dachs;Dieter;Neue Straße;12;94034;Passau;ADDRR;\r\n"
    "300;3;3;3;Herr;Ohne;Otto;;;;;;\r\n";

class SapGpImport : public SapGpFixture
{
protected:
    void SetUp() override
    {
        SapGpFixture::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it is asked for
        // here; otherwise the inserts below would run on a database that was not set up.
        if (HasFatalFailure())
            return;
        // Anna in client 1 and Hans in client 2 share kindid 7, the middle part of the key. It
        // tells children apart only within a client, so 100-7-10 and 200-0007-20 need the facility
        // number first. erzber and bbeleg refer to the child by kindnr instead.
        exec("INSERT INTO main.kind (mnr, kindnr, kindid, name, vorname, fname, status) VALUES "
             "(1, 1, 7, 'Bauer', 'Anna', 'Bauer Anna', '+'), (2, 20, 7, 'Huber', 'Hans', 'Huber Hans', '+'), "
             "(3, 30, 9, 'Dachs', 'Dora', 'Dachs Dora', '+')");
        // Addresses 10 and 20 have no number yet (0). Address 30 already holds 3000000003 and 77,
        // which the empty cells of its row must not clear. Address 99 carries the name of row
        // 100-7-99 but gets no erzber row below, so that row is refused.
        exec("INSERT INTO main.adressen (mnr, adrnr, anrede, name, vorname, fname, strasse, plz, wohnort, "
             "extadrnr, "
             "extadrpar) VALUES (1, 10, 'Frau', 'Bauer', 'Maria', 'Bauer Maria', 'Hauptstraße 5', '94032', "
             "'Passau', 0, ''), (1, 99, 'Herr', 'Fremd', 'Fritz', 'Fremd Fritz', '', '', '', 0, ''), "
             "(2, 20, 'Frau', 'Huber', 'Hanna', 'Huber Hanna', 'Ring 2', '94033', 'Passau', 0, ''), "
             "(3, 30, 'Frau', 'Dachs', 'Dieter', 'Dachs Dieter', 'Alte Str. 1', '94030', 'Passau', "
             "3000000003, "
             "'77')");
        exec("INSERT INTO main.erzber (mnr, idnr, lfdnr, kindnr, adrnr, erzber) VALUES (1, 1, 1, 1, 10, 1), "
             "(2, 2, 1, 20, 20, 1), (3, 3, 1, 30, 30, 1)");
        // Agreements 1 and 2 take 88001 from the row 100-7-10: btyp V, address 10, object still 0.
        // Agreement 3 keeps its 555, 4 belongs to address 99 and 5 has btyp B, so these stay.
        // Agreement 6 takes 66001 from the row 300-9-30.
        exec("INSERT INTO main.bbeleg (mnr, bgnr, kindnr, btyp, bznr, bzfadnr) VALUES "
             "(1, 1, 1, 'V', 10, 0), (1, 2, 1, 'V', 10, 0), (1, 3, 1, 'V', 10, 555), (1, 4, 1, 'V', 99, "
             "0), "
             "(1, 5, 1, 'B', 10, 0), (3, 6, 30, 'V', 30, 0)");
        write(path("in") + QStringLiteral("/antwort.csv"), QByteArray(kAnswer));
    }
    // Both tables as one text, ordered by their numbers so that it can be compared as a whole. A
    // change to a row the import should leave alone shows up as well.
    QString state()
    {
        return rows("SELECT adrnr, anrede, name, vorname, strasse, plz, wohnort, extadrnr, extadrpar FROM "
                    "main.adressen ORDER BY adrnr") +
               u'\n' + rows("SELECT bgnr, bzfadnr FROM main.bbeleg ORDER BY bgnr");
    }
    QString run(diJvlSAPGP &imp, const QString &file)
    {
        imp.lsilent = true;
        imp.nmannr = 1;
        EXPECT_TRUE(imp.importGeschaeftspartnerFile(file));
        return QString::fromUtf8(read(imp.protocolFile()));
    }
};

TEST_F(SapGpImport, RowsFindTheirClientAndSetNumbersAndAddressesOnce)
{
    const QString file = path("in") + QStringLiteral("/antwort.csv");
    diJvlSAPGP imp;
    const QString log = run(imp, file);
    // The account 000123 is stored as 123. Address 20 takes the spelling huber but keeps Ring 2,
    // because its address cells are empty in the file. Address 30 moves to the new street while
    // its number and account survive the empty cells.
    EXPECT_EQ(state(), "10|Frau|Bauer|Maria|Hauptstraße 5|94032|Passau|1000000001|123\n"
                       "20|Frau|huber|Hanna|Ring 2|94033|Passau|2000000002|\n"
                       "30|Herr|Dachs|Dieter|Neue Straße 12|94034|Passau|3000000003|77\n"
                       "99|Herr|Fremd|Fritz||||0|\n"
                       "1|88001\n2|88001\n3|555\n4|0\n5|0\n6|66001");
    // The run starts on client 1, so the first row needs no switch. The next two rows lead to
    // clients 2 and 1, the one of 999 leads nowhere, and the last two share client 3: rows are
    // taken in file order, not gathered by client.
    EXPECT_EQ(visits, (QList<qint64>{2, 1, 3}));
    EXPECT_EQ(imp.nmancount, 4) << "client 1 has two sections";
    // Five of the six rows count, since the one of facility 999 has no client and gets a line of
    // its own. The five split into three changed (100-7-10, 200-0007-20, 300-9-30) and two refused
    // (100-7-99 and 300).
    EXPECT_EQ(imp.ngpsumcount, 5);
    EXPECT_EQ(imp.ngpsumchanged, 3);
    // Contract objects are counted, not agreements: 88001 goes to two agreements and 66001 to one,
    // yet the sum is 2.
    EXPECT_EQ(imp.nvgsumchanged, 2);
    EXPECT_EQ(imp.nsumrefused, 2);
    for (const char *line :
         {"Import der Geschäftspartnerdaten aus SAP vom 24.12.2025 12:00", "Datei: antwort.csv",
          "<br><hr><h3>Kita Amsel Nord</h3>",
          "Bei Kind Bauer Anna bei 2 Beitragsvereinbarungen den Vertragsgegenstand gesetzt.",
          "Bei Kind Bauer Anna für Maria Bauer GP-Nummer und Vertragskonto ergänzt.",
          "Vertragskonto neu angelegt neu",
          "<p>Angaben der Bezugsperson <b>Hanna huber</b> "
          "geändert<br><table>\r<tr><th>Feld</th><th>VelnarDIVA"
          "</th><th>SAP</th></tr>\r<tr><td>Name</td><td>Huber</td><td>huber</td></tr>\r</table></p>",
          "Zum Schlüssel '100-7-99' gibt es kein Kind mit dieser Bezugsperson",
          "Zur Einrichtungsnummer '999' wurde kein Mandant gefunden: Eine Zeile wurde nicht eingelesen.",
          "<tr><td>Anrede</td><td>Frau</td><td>Herr</td></tr>",
          "<tr><td>Strasse</td><td>Alte Str. 1</td><td>Neue Straße 12</td></tr>",
          "Bei Kind Dachs Dora bei einer Beitragsvereinbarung den Vertragsgegenstand gesetzt.",
          "Abweichende Adresse", "Zum Schlüssel '300' gibt es kein Kind", "<br><hr><b>Zusammenfassung:</b>",
          "<br><b>Es wurden 5 Geschäftspartner eingelesen.</b>",
          "<b>Es wurden 3 Geschäftspartner abgeglichen.</b>",
          "<b>Es wurden 2 Vertragsgegenstände gesetzt.</b>",
          "<b>2 Zeilen konnten nicht abgeglichen werden!</b>"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Dachs Dieter GP-Nummer")))
        << "empty values of SAP keep the stored";
    EXPECT_FALSE(log.contains(QStringLiteral("<td>Hauptstraße 5</td>"))) << "Straße and Str. are the same";

    // The same answer again changes nothing and sets no contract object.
    const QString before = state();
    diJvlSAPGP again;
    const QString second = run(again, file);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(again.ngpsumchanged, 0);
    EXPECT_EQ(again.nvgsumchanged, 0);
    EXPECT_FALSE(second.contains(QStringLiteral("Vertragsgegenstand gesetzt")));
    EXPECT_FALSE(second.contains(QStringLiteral("Abweichende Adresse")))
        << "gray lines only for saved addresses";
    EXPECT_TRUE(second.contains(QStringLiteral("<b>Es wurde kein Geschäftspartner aktualisiert.</b>")));
}

TEST_F(SapGpImport, KeysAndStatusTexts)
{
    // Blanks around a part are dropped and leading zeros do not count, so ' 100 -0007-20' gives
    // 100, 7 and 20. A missing or non-numeric part becomes 0, and '100-x-5' still yields address
    // 5. The loop presets the numbers to -1, so a part left unwritten would be noticed.
    const struct
    {
        const char *key, *facility;
        qint64 kindid, adrnr;
    } keys[] = {
        {" 100 -0007-20", "100", 7, 20}, {"300", "300", 0, 0}, {"100-x-5", "100", 0, 5}, {"", "", 0, 0}};
    for (const auto &k : keys) {
        QString facility;
        qint64 kindid = -1, adrnr = -1;
        diJvlSAPGP::splitKey(QString::fromLatin1(k.key), facility, kindid, adrnr);
        EXPECT_EQ(facility, QString::fromLatin1(k.facility)) << k.key;
        EXPECT_EQ(kindid, k.kindid) << k.key;
        EXPECT_EQ(adrnr, k.adrnr) << k.key;
    }
    EXPECT_EQ(diJvlSAPGP::statusText(QStringLiteral("tausc")),
              QStringLiteral("Abweichender Nachname (middle-name case)"));
    EXPECT_EQ(diJvlSAPGP::statusText(QStringLiteral("XYZ")), QString());
}

TEST_F(SapGpImport, TheFolderRunArchivesWhatItReadAndLeavesAForeignFileInPlace)
{
    iniSet(sysini, QStringLiteral("ImportSAPGP"), QStringLiteral("QuellPfad"), Value(path("in")));
    iniSet(sysini, QStringLiteral("ImportSAPGP"), QStringLiteral("ZielPfad"), Value(path("done")));
    // fremd.csv lacks the key column and is refused. notiz.txt has a fitting header but another
    // extension and is passed over. leer.CSV shows that the extension is matched regardless of
    // case and that a header without rows counts as read.
    write(path("in") + QStringLiteral("/fremd.csv"), QByteArray("GESCHAEFTSPARTNER;NAME\r\n1;Bauer\r\n"));
    write(path("in") + QStringLiteral("/notiz.txt"), QByteArray("VELNARKITAID;GESCHAEFTSPARTNER\r\n"));
    write(path("in") + QStringLiteral("/leer.CSV"), QByteArray("VELNARKITAID;GESCHAEFTSPARTNER\r\n"));
    ctx.setClient(QStringLiteral("K02"), 2);
    prompter.expectMessage(QStringLiteral("fremd.csv' ist keine Geschäftspartnerdatei aus SAP"));

    diJvlSAPGP imp;
    // One refused file makes the whole run report false although antwort.csv was stored and
    // archived: the result speaks for the folder, not for a single file.
    EXPECT_FALSE(imp.importDir(true)) << "a file was refused";
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(files("in"), (QStringList{QStringLiteral("fremd.csv"), QStringLiteral("notiz.txt")}));
    EXPECT_EQ(QDir(path("done") + QStringLiteral("/20251224")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("antwort.csv"), QStringLiteral("leer.CSV")}));
    EXPECT_EQ(rows("SELECT extadrnr FROM main.adressen WHERE adrnr = 10"), "1000000001");
    EXPECT_EQ(appContext().clientNumber(), 2) << "the starting client is active again";
    EXPECT_EQ(visits.last(), 2);

    // A missing folder: the base's message, nothing read.
    iniSet(sysini, QStringLiteral("ImportSAPGP"), QStringLiteral("QuellPfad"), Value(path("fehlt")));
    prompter.expectMessage(QStringLiteral("Der Quellpfad für den Datenimport ist nicht korrekt!"));
    diJvlSAPGP none;
    EXPECT_FALSE(none.importDir(true));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(SapGpImport, AClientWhoseRowsCannotBeStoredKeepsItsDataAndTheFileIsReadAgain)
{
    iniSet(sysini, QStringLiteral("ImportSAPGP"), QStringLiteral("QuellPfad"), Value(path("in")));
    iniSet(sysini, QStringLiteral("ImportSAPGP"), QStringLiteral("ZielPfad"), Value(path("done")));
    // Client 1's changes cannot be committed; the other clients' can.
    failCommitAfter(db(), QStringLiteral("UPDATE"), QStringLiteral("adressen"),
                    QStringLiteral("NEW.mnr = 1"));
    diJvlSAPGP failed;
    EXPECT_FALSE(failed.importDir(true)) << "the batch job says that not all was stored";
    // Split into lines so that contains() compares whole entries; in the plain text a short entry
    // such as '1|0' could also match inside a longer line. Agreements 1 and 2 are back at 0
    // together with address 10, so a client's addresses and agreements must stand or fall
    // together.
    const QStringList now = state().split(u'\n');
    // Client 1: address 10 and its agreements 1 and 2 as they were; clients 2 and 3 changed.
    for (const char *row : {"10|Frau|Bauer|Maria|Hauptstraße 5|94032|Passau|0|", "1|0", "2|0",
                            "20|Frau|huber|Hanna|Ring 2|94033|Passau|2000000002|", "6|66001"})
        EXPECT_TRUE(now.contains(QString::fromUtf8(row))) << row << "\n" << state().toStdString();
    EXPECT_EQ(files("in"), QStringList{QStringLiteral("antwort.csv")}) << "not archived";
    const QString log = QString::fromUtf8(read(failed.protocolFile()));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Die Änderungen dieser Einrichtung konnten nicht gespeichert werden")))
        << log.toStdString();

    // Stored, the file changes each row once and is archived; read once more, it changes nothing.
    letCommitsSucceed(db());
    EXPECT_TRUE(importJvl_SAP_GPDIR(true));
    const QString stored = state();
    EXPECT_EQ(stored, "10|Frau|Bauer|Maria|Hauptstraße 5|94032|Passau|1000000001|123\n"
                      "20|Frau|huber|Hanna|Ring 2|94033|Passau|2000000002|\n"
                      "30|Herr|Dachs|Dieter|Neue Straße 12|94034|Passau|3000000003|77\n"
                      "99|Herr|Fremd|Fritz||||0|\n"
                      "1|88001\n2|88001\n3|555\n4|0\n5|0\n6|66001");
    EXPECT_TRUE(files("in").isEmpty());
    // The run before emptied the folder. Without this new copy the next run would have no file to
    // read, and the unchanged state would prove nothing.
    write(path("in") + QStringLiteral("/antwort.csv"), QByteArray(kAnswer));
    EXPECT_TRUE(importJvl_SAP_GPDIR(true));
    EXPECT_EQ(state(), stored);
}

TEST_F(SapGpImport, TheUserPicksTheFileInTheStoredFolder)
{
    const QString file = path("in") + QStringLiteral("/antwort.csv");
    prompter.expectOpenFile(file);
    EXPECT_TRUE(importJvl_SAP_GP(true));
    EXPECT_EQ(rows("SELECT extadrnr, extadrpar FROM main.adressen WHERE adrnr = 10"), "1000000001|123");
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(QDir::cleanPath(iniGet(userini, QStringLiteral("Import"), QStringLiteral("SAPImportPfad"))),
              path("in"));

    prompter.expectOpenFile(QString()); // cancelled: nothing happens
    EXPECT_FALSE(importJvl_SAP_GP(true));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(prompter.prompts().last().text, path("in") + u'/') << "the dialog starts in the stored folder";
}

TEST_F(SapGpImport, AColumnTheAnswerLacksIsToldOnceAndReadsAsEmpty)
{
    // Without the salutation and the comment: the rows are read, an empty salutation keeps
    // the stored one, and the protocol names both columns once.
    const QString file = path("in") + QStringLiteral("/ohne.csv");
    // In the whole answer, row 300-9-30 turns the salutation of address 30 from Frau to Herr;
    // without the column it stays Frau. The first row brings 1000000004 and 000124, so the stored
    // 124 shows that the cells after the gap are still matched to their headings.
    write(file, "VELNARKITAID;GESCHAEFTSPARTNER;VERTRAGSKONTO;VERTRAGSGEGENSTAND;NACHNAME;VORNAME;STRASSE;"
                "HAUSNUMMER;POSTLEITZAHL;ORT;STATUS\r\n"
                "100-7-10;1000000004;000124;88001;Bauer;Maria;Hauptstr.;5;94032;Passau;\r\n"
                "300-9-30;;;66001;Dachs;Dieter;Neue Straße;12;94034;Passau;\r\n");
    diJvlSAPGP imp;
    const QString log = run(imp, file);
    EXPECT_EQ(
        log.count(QStringLiteral("Der Datei fehlen die Spalten ANREDE, KOMMENTAR; sie werden leer gelesen.")),
        1)
        << log.toStdString();
    EXPECT_EQ(imp.ngpsumcount, 2);
    EXPECT_EQ(
        rows("SELECT adrnr, anrede, extadrnr, extadrpar FROM main.adressen WHERE adrnr IN (10, 30) ORDER BY "
             "adrnr"),
        "10|Frau|1000000004|124\n30|Frau|3000000003|77");

    // The whole answer names no lack.
    diJvlSAPGP whole;
    EXPECT_FALSE(
        run(whole, path("in") + QStringLiteral("/antwort.csv")).contains(QStringLiteral("Der Datei fehl")));
}

} // namespace
} // namespace kita::test
