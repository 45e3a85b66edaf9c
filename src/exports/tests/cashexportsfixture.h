/*
 * Builds one literal billing run in a test database, lets an exporter work on it and checks the
 * bytes that come out. SetUp adds client columns, master data, fee settings and the voucher rows
 * on top of what LiteralRunFixture prepares. The run object is not made there but in makeRun,
 * which exportRun calls, so tables, settings and the due date changed between SetUp and exportRun
 * are in place before the exporter starts. exportRun leaves the outcome in result and hands the
 * exporter to the caller. expectGolden and expectLengths then judge the written bytes by content
 * or by record length.
 */
#pragma once

// The cash-system exporters' fixture: one small literal run of March 2026 with the
// exporters installed, and the readers of the files they write.

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/abdataexport.h"
#include "exports/cipkomexport.h"
#include "exports/cityntexport.h"
#include "exports/exportsinstall.h"
#include "exports/fixedcashexport.h"
#include "exports/hkrexport.h"
#include "exports/varialexport.h"
#include "exports/vlkommexport.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/literalrunfixture.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita::test {

class CashExports : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the statements below alter sys.sysman and update its
        // client 5, and nothing in this class creates that table or row.
        LiteralRunFixture::SetUp();
        installExports();
        // SQLite refuses to add a column that exists, so a sepaglid column in the base table would
        // make this statement fail. The update after it needs the column.
        exec("ALTER TABLE sys.sysman ADD COLUMN sepaglid TEXT");
        exec("UPDATE sys.sysman SET sepaglid = 'DE98ZZZ09999999999' WHERE mannr = 5");
        // Fee type 3 has an empty cost centre while type 1 has one, so the refund positions of
        // vouchers 1 and 3 reach the exporters without a cost centre.
        exec("INSERT INTO main.beitrart (bartnr, bez, kostenst, status, mnr) VALUES (1, 'Grundbeitrag', "
             "'110/190', 'A', 5), (3, 'Erstattung', '', 'A', 5)");
        exec("INSERT INTO main.jugamt (janr, name, bez, fadnr, objnr, mnr) VALUES (1, 'Amt für Jugend', "
             "'Amt für Jugend', 8001, 12, 5)");
        // Number 201 is the bzsmnr of Lea's rows and address 10 is their payer's bznr. These three
        // values have to be changed together.
        exec(
            "INSERT INTO main.smandat (smnr, adrnr, referenz, art, gueltigab, gueltig, mnr) VALUES (201, 10, "
            "'M-201', 'W', '2024-01-01', 1, 5)");
        setting("JAKostenstelle", Value(QStringLiteral("300")));
        setting("JABeitraegeAusgeben", Value(true));
        setting("BVExportPfad", Value(outDir()));
        m_out = outDir();
        QDir().mkpath(outDir());
        // Three vouchers: Lea's mother pays by direct debit on a mandate, +50.00 and -50.00,
        // the youth office takes 30.00 of the fee; Max's father pays 120.00 by transfer, an
        // external second payer 40.00; Ömer's father has a refund of 20.00. Names carry
        // umlauts, ";", "|" and a quote.
        startRun(QDate(2026, 3, 1), QDate(2026, 4, 1));
        // The fields both positions of voucher 1 share; with adds what differs. sumjabetr is a
        // total of the voucher, so it stands in both rows: adding it up over the rows would give
        // 60.00 instead of 30.00.
        const Row lea{{"belegnr", 1},
                      {"bgnr", 101},
                      {"bvnr", 91},
                      {"bjahr", 2026},
                      {"bmonat", 3},
                      {"kindnr", 1},
                      {"kindname", "Müller, Lea"},
                      {"gebdatum", "2021-04-05"},
                      {"bznr", 10},
                      {"bzname", "Eva Müller"},
                      {"bzfadnr", 4711},
                      {"bzobjnr", 3},
                      {"bzafadnr", 4711},
                      {"bzzahlart", "L"},
                      {"bzblz", "370 400 44"},
                      {"bzkontonr", "532013000"},
                      {"bziban", "DE89370400440532013000"},
                      {"bzbic", "COBADEFFXXX"},
                      {"bzsmnr", 201},
                      {"bzstrasse", "Hauptstr. 1"},
                      {"bzlkz", "D"},
                      {"bzplz", "93047"},
                      {"bzwohnort", "Regensburg"},
                      {"janr", 1},
                      {"menge", "1.0"},
                      {"sumjabetr", "30.0"}};
        // The position's amount is the sum of its shares: 50.00 from the payer and 30.00 from the
        // youth office make 80.00.
        row(with(lea, {{"bsetnr", 1},
                       {"bartnr", 1},
                       {"text", "Grundbeitrag"},
                       {"ebetrag", "80.0"},
                       {"betragbz", "50.0"},
                       {"betragja", "30.0"}}));
        // Takes back the payer's 50.00 in full, so the payer's share of voucher 1 nets 0.00 while
        // the youth office's 30.00 remains.
        row(with(lea, {{"bsetnr", 2},
                       {"bartnr", 3},
                       {"text", "Erstattung"},
                       {"ebetrag", "-50.0"},
                       {"betragbz", "-50.0"}}));
        // The one row with a second payer: 120.00 and 40.00 make the 160.00 of the position. It
        // has no birth date and no bzobjnr, and its payer lives abroad.
        row({{"belegnr", 2},
             {"bsetnr", 1},
             {"bgnr", 102},
             {"bvnr", 92},
             {"bjahr", 2026},
             {"bmonat", 3},
             {"kindnr", 2},
             {"kindname", "Berg; Max|\""},
             {"bznr", 20},
             {"bzname", "Tom Berg"},
             {"bzfadnr", 4712},
             {"bzafadnr", 4712},
             {"bzzahlart", "U"},
             {"bziban", "DE02120300000000202051"},
             {"bzbic", "BYLADEM1001"},
             {"bzstrasse", "Weg 3"},
             {"bzlkz", "AT"},
             {"bzplz", "5020"},
             {"bzwohnort", "Salzburg"},
             {"abznr", 11},
             {"abzname", "Jugendwerk Ost"},
             {"abzfadnr", 6001},
             {"abzobjnr", 2},
             {"abzafadnr", 6001},
             {"abzzahlart", "U"},
             {"abzext", 1},
             {"bartnr", 1},
             {"text", "Grundbeitrag"},
             {"menge", "1.0"},
             {"ebetrag", "160.0"},
             {"betragbz", "120.0"},
             {"betragabz", "40.0"},
             {"sumbzbetr", "120.0"},
             {"sumabzbetr", "40.0"}});
        // A credit for a payer without IBAN and BIC: the position, his share and the voucher's sum
        // are each -20.00.
        row({{"belegnr", 3},
             {"bsetnr", 1},
             {"bgnr", 103},
             {"bvnr", 93},
             {"bjahr", 2026},
             {"bmonat", 3},
             {"kindnr", 3},
             {"kindname", "Öztürk, Ömer"},
             {"gebdatum", "2022-01-02"},
             {"bznr", 30},
             {"bzname", "Ali Öztürk"},
             {"bzfadnr", 4713},
             {"bzobjnr", 1},
             {"bzafadnr", 4713},
             {"bzzahlart", "U"},
             {"bzstrasse", "Platz 4"},
             {"bzlkz", "DE"},
             {"bzplz", "93055"},
             {"bzwohnort", "Regensburg"},
             {"bartnr", 3},
             {"text", "Erstattung"},
             {"menge", "1.0"},
             {"ebetrag", "-20.0"},
             {"betragbz", "-20.0"},
             {"sumbzbetr", "-20.0"}});
    }
    // The run object as the collection assistant hands it over: March, due on 1 April, the
    // youth office's share summed.
    void makeRun()
    {
        // Replacing run destroys the former run object, so a pointer to it kept from an earlier
        // export would dangle.
        run = std::make_unique<bocalcbbelege>();
        run->parameters.daktivdate = QDate(2026, 3, 1);
        run->parameters.dfaelligdate = due;
        run->oJA->setdaten();
        // The 30.00 for youth office 1 repeats betragja of Lea's first position, the one row with
        // such a share. It is entered by hand, so a changed row needs a changed amount here.
        run->oJA->addbetrag(Money::fromWhole(30), 1);
    }
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }
    // City's record type and booking-file number.
    void cityClient() { exec("UPDATE sys.sysman SET extmanpar = '07;07' WHERE mannr = 5"); }
    // The key completes the class name after "boBE". An unknown key is recorded as a failure and
    // gives a null pointer, with result left as it was, so the caller has to check the pointer
    // before using it.
    std::unique_ptr<bobeitragsexport> exportRun(const char *key)
    {
        makeRun();
        std::unique_ptr<bobeitragsexport> e =
            createBeitragsExport(QStringLiteral("boBE") + QLatin1String(key));
        EXPECT_TRUE(e) << key;
        if (!e)
            return e;
        e->ocalcbeitrag = run.get();
        result = e->createexportfile();
        // The exporter only borrows the run. Clearing the pointer lets the caller keep the
        // exporter even when a second exportRun replaces the run object.
        e->ocalcbeitrag = nullptr;
        return e;
    }
    // Byte for byte; on a difference the first differing line of both.
    static void expectGolden(const QByteArray &written, const char *name)
    {
        const QByteArray want = golden(name);
        if (written == want)
            return;
        const QList<QByteArray> a = written.split('\n'), b = want.split('\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << name << " line " << i + 1 << "\n written: [" << a.value(i).constData()
                              << "]\n  golden: [" << b.value(i).constData() << "]";
                // Stops after the first difference, because one inserted or lost line would
                // otherwise report the lines after it as well.
                return;
            }
    }
    // The files the export folder holds, temporary ones included.
    QStringList files() const { return QDir(outDir()).entryList(QDir::Files, QDir::Name); }
    // Every record of a fixed-width file has its length (CR LF apart).
    static void expectLengths(const QByteArray &bytes, const QList<int> &lengths, const char *what)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_FALSE(bytes.isEmpty()) << what;
        ASSERT_TRUE(bytes.endsWith("\r\n")) << what;
        // The closing line feed makes split return an empty last piece. Ending one short of the
        // size leaves it out, so three records give four pieces and three checks.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_TRUE(lines.at(i).endsWith('\r')) << what << " line " << i + 1;
            // The last length counts for the records beyond the list: {128, 256} means 128 for the
            // first record and 256 from the second on. The list must not be empty, as last() is
            // evaluated for each record. The 1 taken off is the carriage return.
            EXPECT_EQ(lines.at(i).size() - 1, lengths.value(i, lengths.last())) << what << " line " << i + 1;
        }
    }

    bool result = false;
    QDate due{2026, 4, 1}; // the run's due date
};

} // namespace kita::test
