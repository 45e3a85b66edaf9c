// The SEPA work of two clients on one SQL server: the due payments, mandates, house
// banks and client records are the server's, each client sees only its own rows, and a
// stale local copy of the same keys with other values beside them stays untouched.

#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/sepabatchiban.h"
#include "sepa/sepabatchmandate.h"
#include "sepa/smandat.h"
#include "sepa/xdta.h"
#include "sepa/xsepa.h"
#include "server/mariadbenv.h"
#include "support/painschema.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace kita::test {
namespace {

// Bank codes shared by the server's rows and the local copy.
const QString kDkb = QStringLiteral("BYLADEM1001");
const QString kIng = QStringLiteral("INGDDEFFXXX");

// Gives each test two stores with overlapping keys: the local database, filled first, and the
// server tables, made anew each time. A read or write that goes to the wrong store shows up as a
// wrong name, account or amount, or as a change in the local rows.
class SepaOnServer : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // A failed assertion in the base class ends only its own SetUp, so it is checked here
        // before anything builds on that state.
        if (HasFatalFailure())
            return;
        // The local copy: the same keys as client 1's rows on the server, other values.
        const qint64 adr =
            payer(QStringLiteral("Lokale Kopie"), QStringLiteral("DE38120300000000001001"), kDkb);
        // Has the key of client 1's first mandate on the server, but another reference, account
        // and last collection.
        const qint64 smnr = mandate(adr, QStringLiteral("LOKAL-1"), QStringLiteral("W"),
                                    QStringLiteral("DE38120300000000001001"), kDkb, QDate(2025, 11, 3));
        // Written through the normal class while server mode is still off, so the row lands in the
        // local database.
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 1));
        ASSERT_TRUE(ls.addlastschrift(kDkb, QStringLiteral("DE38120300000000001001"), QString(),
                                      QStringLiteral("Lokale Kopie"), Money::fromWhole(5),
                                      QStringLiteral("x"), smnr));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, "
                                     "mnr) VALUES (1, 1, 'Lokal', 'Kind', '+', '2024-09-01', 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, "
                                             "bzzahlart, mnr) VALUES (1, 1, 'V', '2024-09-01', 1, 'L', 1)")));
        // Taken when the local rows are complete and before the switch to the server; the tests
        // compare against this at their end.
        localState = localRows();

        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        // Both steps belong together: the hook supplies the connection, and server mode makes the
        // data classes use it.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        // The scratch database is shared, so every table the tests touch is dropped and built
        // again, or rows of the test before would be counted.
        for (const char *t : {"sysman", "sysmba", "adressen", "kind", "bbeleg", "smandat", "szahlung", "sepa",
                              "zahlung", "dta", "chlog", "ids", "sysids", "block"})
            ASSERT_TRUE(recreate(QString::fromLatin1(t))) << t << ": " << server().lastError().toStdString();

        // Two clients, each with its creditor id, reference pattern and house bank.
        seed("sysman", {"mannr", "id", "einrichtng", "namedta", "sepaglid", "smandfrmt"},
             {{1, "K1", "Kita am Server", "Kita am Server", "DE79ZZZ01234567890", "SRV-[ADRNR]-[MANDATNR]"},
              {2, "K2", "Nachbarkita", "Nachbarkita", "DE98ZZZ09999999999", "NB-[MANDATNR]"}});
        // Bank 1 belongs to client 1 and bank 2 to client 2.
        seed("sysmba", {"banknr", "mannr", "lfdnr", "name", "blz", "bic", "iban"},
             {{1, 1, 1, "ING Server", "50010517", kIng, "DE74500105170000004004"},
              {2, 2, 1, "DKB Nachbar", "12030000", kDkb, "DE13120300000000003003"}});
        // The server numbers keys across its clients: client 2's are ten higher.
        seed("adressen", {"adrnr", "name", "vorname", "fname", "iban", "bic", "mnr"},
             {{1, "Server", "Anna", "Anna Server", "DE74500105170000004004", kIng, 1},
              {2, "Server", "Bernd", "Bernd Server", "DE38120300000000001001", kDkb, 1},
              {11, "Nachbar", "Nina", "Nina Nachbar", "DE74120300000000002002", kDkb, 2}});
        // One mandate of client 1 has been collected before (W, with a last collection), the other
        // has not (E, without one). Client 2's mandate carries the number 50, far above client
        // 1's, so a number taken across clients would stand out.
        seed("smandat",
             {"smnr", "adrnr", "referenz", "art", "iban", "bic", "gueltig", "gueltigab", "letztels", "mandnr",
              "mnr"},
             {{1, 1, "SRV-1-1", "W", "DE74500105170000004004", kIng, 1, QDate(2025, 9, 1), QDate(2025, 11, 3),
               1, 1},
              {2, 2, "SRV-2-2", "E", "DE38120300000000001001", kDkb, 1, QDate(2025, 9, 1), QVariant(), 2, 1},
              {11, 11, "NB-50", "E", "DE74120300000000002002", kDkb, 1, QDate(2025, 9, 1), QVariant(), 50,
               2}});
        // Client 2's second payment names client 1's house bank number.
        seed("szahlung",
             {"sznr", "name", "bic", "iban", "betrag", "verwzw", "banknr", "faellig", "zahlart", "status",
              "smnr", "e2eid", "mnr"},
             {{1, "Anna Server", kIng, "DE74500105170000004004", 10, "Beitrag", 1, QDate(2025, 12, 1), "L", 0,
               1, "E2E-1", 1},
              {2, "Bernd Server", kDkb, "DE38120300000000001001", 20, "Beitrag", 1, QDate(2025, 12, 1), "L",
               0, 2, "E2E-2", 1},
              {11, "Nina Nachbar", kDkb, "DE74120300000000002002", 99, "Beitrag", 2, QDate(2025, 12, 1), "L",
               0, 11, "E2E-11", 2},
              {12, "Nina Nachbar", kDkb, "DE74120300000000002002", 77, "Beitrag", 1, QDate(2025, 12, 1), "L",
               0, 11, "E2E-12", 2}});
    }
    void TearDown() override
    {
        // Server mode ends before the base class cleans up, so that its work is done on the local
        // database again.
        ctx.setServerMode(false);
        // The hook holds a bare pointer to the connection owned by this fixture. It has to be
        // cleared before that connection goes, and is left alone when it points to another one.
        if (dataHooks().serverOdbc == odbc.get())
            dataHooks().serverOdbc = nullptr;
        SepaFixture::TearDown();
    }

    OdbcConnection &server() { return odbc->connection(); }
    // Drops the table and builds it from the catalogue's definition. Returns false for a table the
    // catalogue does not know and at the first statement that fails; the caller then shows the
    // server's last error.
    bool recreate(const QString &table)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def || !server().exec(QStringLiteral("DROP TABLE IF EXISTS ") + table))
            return false;
        // One definition can need several statements, which run in the given order.
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
            if (!server().exec(sql))
                return false;
        return true;
    }
    // Rows written straight into a server table; a null value keeps the column's
    // default, memo columns not named are given the empty text.
    void seed(const char *table, const QStringList &columns, const QList<QVariantList> &rows)
    {
        const QString name = QString::fromLatin1(table);
        QStringList extra;
        // Memo fields (type M) that the caller does not name are collected here, to be given an
        // empty text in each row.
        for (const FieldDef &f : Catalogue::instance().table(name)->fields)
            if (f.type == u'M' && !columns.contains(f.name))
                extra << f.name;
        for (const QVariantList &row : rows) {
            // Names and marks grow in step, so each column keeps its own mark. The memo fields
            // come first with a literal '' and take no parameter; p holds values just for the
            // question marks.
            QStringList names = extra, marks(extra.size(), QStringLiteral("''"));
            Params p;
            for (int i = 0; i < columns.size(); ++i) {
                // Leaving the column out, instead of binding null, is what lets its default apply.
                // A mandate without a last collection is written this way.
                if (row.at(i).isNull())
                    continue;
                names << columns.at(i);
                marks << QStringLiteral("?");
                const QVariant &v = row.at(i);
                // Dates and whole numbers keep their type; anything else is bound as text.
                p << (v.typeId() == QMetaType::QDate ? Value(v.toDate())
                      : v.typeId() == QMetaType::Int ? Value(qint64(v.toInt()))
                                                     : Value(v.toString()));
            }
            ASSERT_TRUE(server().exec(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                p))
                << table << ": " << server().lastError().toStdString();
        }
    }
    QStringList serverRows(const QString &sql) { return queryRows(server(), sql); }
    // The local rows a run could change, read with the prefix main so that the local tables are
    // meant even in server mode. The letter in front tells the tables apart, and the fixed order
    // makes two readings comparable. Of the runs only the count is taken.
    QStringList localRows()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT 'Z', sznr, name, status, sepanr FROM main.szahlung UNION "
                                        "ALL SELECT 'M', smnr, referenz, iban, letztels FROM main.smandat "
                                        "UNION ALL SELECT 'S', count(*), '', '', '' FROM main.sepa "
                                        "UNION ALL SELECT 'B', bgnr, bzsmnr, '', '' FROM main.bbeleg "
                                        "ORDER BY 1, 2"));
    }
    // A run prepared as the assistant prepares it, the house bank read by its number.
    void prepare(xsepa &s, qint64 bank, qint64 mannr)
    {
        // The client is set before the lookup, which searches that client's accounts; 0 stands for
        // the active one.
        xhausbank hb;
        hb.nmannr = mannr;
        ASSERT_TRUE(hb.setbank(bank)) << hb.cmsg.toStdString();
        s.cpainversion = QStringLiteral("3.7");
        s.nbanknr = hb.nbanknr;
        s.cbankname = hb.cname;
        s.cbankiban = hb.ciban;
        s.cbankbic = hb.cbic;
        s.cauftraggeber = QStringLiteral("KITA");
        s.czahlart = QStringLiteral("L");
        // All seeded payments are due on 1 December and so are covered by this date.
        s.dfaellig = QDate(2025, 12, 10);
        s.leinzeldateien = false;
        s.csepapath = out;
    }
    // The payments of the written file: "creditor id, creditor account: name amount mandate".
    QStringList written(const xsepa &s)
    {
        QStringList seen;
        // The run reports its files as one text joined by a comma and a blank; empty parts are
        // skipped, so a run without files gives an empty list.
        for (const QString &f : s.csepadateien.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const PainDoc d = readPain(QDir(out).filePath(f));
            // Creditor id and account stand once per batch and are repeated for each payment, so
            // that a mix of two clients would be seen in a single line.
            for (const PainBatch &b : d.batches)
                for (const PainTx &tx : b.txs)
                    seen << b.cdtrId + u' ' + b.iban + QStringLiteral(": ") + tx.name + u' ' + tx.amount +
                                u' ' + tx.mandRef;
        }
        return seen;
    }

    std::unique_ptr<xodbc> odbc;
    QStringList localState;
};

TEST_F(SepaOnServer, ARunOfTheActiveClientWritesItsServerRowsOnly)
{
    xsepa s;
    // Bank 1 with client 0, so the house bank is looked up for the active client.
    prepare(s, 1, 0);
    EXPECT_EQ(s.cbankiban, QStringLiteral("DE74500105170000004004")); // the server's house bank
    ASSERT_TRUE(s.getfaelligezahlungen());
    // Client 1's rows of 10 and 20 make 30. Client 2's row of 77 names the same bank number and
    // would raise the count to 3 if the client were not part of the selection.
    EXPECT_EQ(s.nfaellig, 2);
    EXPECT_EQ(s.ngesamtbetrag, Money::fromWhole(30));
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 2);
    // The first debit's batch first; each with the server's mandate and the client's creditor id.
    EXPECT_EQ(written(s),
              QStringList({"DE79ZZZ01234567890 DE74500105170000004004: Bernd Server 20.00 SRV-2-2",
                           "DE79ZZZ01234567890 DE74500105170000004004: Anna Server 10.00 SRV-1-1"}));
    // The run and its marks are the server's, of client 1; client 2's payment stays open.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, zahlungen, CAST(gesbetrag AS SIGNED) FROM sepa")),
              QStringList({"1|2|30"}));
    // The number of the run is compared with 0 only, as its exact value does not matter here.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT sznr, status, sepanr > 0 FROM szahlung ORDER BY sznr")),
              QStringList({"1|1|1", "2|1|1", "11|0|0", "12|0|0"}));
    // Mandate 2 has changed from E to W with its first collection, and both collected mandates
    // carry the new date. Mandate 11 of the other client still has neither.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT smnr, art, letztels FROM smandat ORDER BY smnr")),
              QStringList({"1|W|2025-12-12", "2|W|2025-12-12", "11|E|"}));
    // The local rows with the same keys must not have been marked along with the server's.
    EXPECT_EQ(localRows(), localState);
}

TEST_F(SepaOnServer, ARunForAnotherClientsEnvironmentKeepsToThatClient)
{
    // Client 1 is the active one; the run works for client 2 as a service centre's does.
    DataEnv env = currentDataEnv();
    // A copy of the environment is changed, so the active client of the program stays client 1.
    env.clientNumber = 2;
    env.clientId = QStringLiteral("K2");
    xsepa s;
    // The environment has to be in place before the payments are read, as it decides whose rows
    // are found.
    s.setDataEnv(env);
    // The house bank is looked up separately from the run and therefore gets client 2 as an
    // argument.
    prepare(s, 2, 2);
    ASSERT_TRUE(s.getfaelligezahlungen());
    // Client 2 has two open rows, but one names bank 1 and this run is for bank 2, so only the row
    // of 99 is due.
    EXPECT_EQ(s.nfaellig, 1);
    s.dosepa();
    ASSERT_EQ(s.nsepaanzahl, 1);
    EXPECT_EQ(written(s),
              QStringList({"DE98ZZZ09999999999 DE13120300000000003003: Nina Nachbar 99.00 NB-50"}));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, zahlungen FROM sepa")), QStringList({"2|1"}));
    // Row 12 stays open because of its bank number, rows 1 and 2 because of their client.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT sznr, status FROM szahlung ORDER BY sznr")),
              QStringList({"1|0", "2|0", "11|1", "12|0"}));
    EXPECT_EQ(localRows(), localState);
}

TEST_F(SepaOnServer, RepeatingAFeeRunDeletesTheOpenRowsOfTheClientOnly)
{
    // Both clients' fee runs of December carry the same run id.
    ASSERT_TRUE(server().exec(QStringLiteral("UPDATE szahlung SET laufid = 'B2512'")));
    // One row of client 1 counts as already processed, which is what brings up the second
    // question.
    ASSERT_TRUE(server().exec(QStringLiteral("UPDATE szahlung SET status = 1 WHERE sznr = 2")));
    // Both questions are answered with yes: the first deletes the open rows, the second lets the
    // run go on although processed rows exist.
    prompter.expectQuestion(
        QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht"), true);
    prompter.expectQuestion(QStringLiteral("bereits Lastschriften erzeugt und weiterverarbeitet"), true);
    xsepalastschrift ls;
    // No function for billed runs is passed, so the open rows of this run id go without a look at
    // their fee run.
    EXPECT_TRUE(ls.resetlslauf(QStringLiteral("B2512")));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Of client 1 only the processed row 2 is left. Client 2's rows are open and carry the same
    // run id, yet both remain.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, sznr, status FROM szahlung ORDER BY sznr")),
              QStringList({"1|2|1", "2|11|0", "2|12|0"}));
    EXPECT_EQ(localRows(), localState);
}

TEST_F(SepaOnServer, ADtausFileTakesTheActiveClientsDueRowsOfTheServer)
{
    // This row matches the run in bank, due date and status and differs by its client, so it would
    // be taken if the client were not checked.
    seed("zahlung",
         {"zahlnr", "name", "blz", "kontonr", "betrag", "banknr", "faellig", "zahlart", "status", "mnr"},
         {{7, "Nachbar", "12030000", "2002", 99, 1, QDate(2025, 12, 1), "L2", 0, 2}});
    // The debit goes through the normal class and not through seed, which also tests that it
    // writes to the server.
    xlastschrift ls;
    ls.nbanknr = 1;
    ls.dfaellig = QDate(2025, 12, 1);
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("12030000"), QStringLiteral("1001"), QString(),
                                  QStringLiteral("Anna Server"), Money::fromCents(1050),
                                  QStringLiteral("Beitrag"), QString()));
    xdta d;
    d.nbanknr = 1;
    d.cbankname = QStringLiteral("Sparkasse");
    d.cbankblz = QStringLiteral("37050198");
    d.cbankkontonr = QStringLiteral("1234567");
    d.cauftraggeber = QStringLiteral("Kita am Server");
    d.dausfuehrung = QDate(2025, 12, 12);
    d.lprintbegleitzettel = false;
    d.cdtapath = out;
    ASSERT_TRUE(d.getfaelligezahlungen());
    // One row is due, the 10.50 just added; client 2's 99 is not counted.
    EXPECT_EQ(d.nfaellig, 1);
    ASSERT_TRUE(d.dodta());
    QFile f(QDir(out).filePath(QStringLiteral("DTAUS0.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The debit takes 187 + 69 = 256 bytes, two blocks of 128, between a first and a last record
    // of 128 bytes each: 512 in all.
    ASSERT_EQ(bytes.size(), 128 + 187 + 69 + 128);
    // Skips the first record and 13 bytes of the debit record to reach the payer's bank code.
    EXPECT_EQ(bytes.mid(128 + 5 + 8, 8), QByteArray("12030000"));
    // The amount is multiplied by 100 before the cast, so 10.50 is compared as 1050 and the cents
    // are not lost.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, zahlungen, CAST(gesbetrag * 100 AS SIGNED) FROM dta")),
              QStringList({"1|1|1050"}));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, name, status, dtanr > 0 FROM zahlung ORDER BY mnr")),
              QStringList({"1|Anna Server|1|1", "2|Nachbar|0|0"}));
    // The local tables of the same names must still be empty, for the payment as well as for the
    // run.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT count(*) FROM main.zahlung UNION ALL SELECT count(*) FROM "
                                       "main.dta")),
        QStringList({"0", "0"}));
}

TEST_F(SepaOnServer, TheMandateFormShowsTheServersMandateAndPayer)
{
    TestProgram app;
    app.lsepa = true;
    // The form has to be registered before the factory can create it by name.
    registerSepaForms(formFactory());
    // Key 1 exists in both stores with different accounts, so the texts shown tell which one was
    // read.
    ManagedForm *m = formFactory().create(QStringLiteral("demSMandat"), {Value(qint64(1))});
    ASSERT_NE(m, nullptr);
    // The pointer watches the window without owning it, which is why the test deletes it itself at
    // the end.
    QPointer<QWidget> window = dynamic_cast<QWidget *>(m->object());
    ASSERT_NE(window, nullptr);
    window->resize(640, 460);
    window->show();
    // Lets the events of showing the window run before its controls are read.
    QApplication::processEvents();
    // The field shows the account in groups of four. The local mandate's account would begin with
    // DE38.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtIBAN"))->text(),
              QStringLiteral("DE74 5001 0517 0000 0040 04"));
    const QString payerShown = control<QLabel>(window.data(), QStringLiteral("lblZahler"))->text();
    // Only the beginning is compared, as the label may go on after the name.
    EXPECT_TRUE(payerShown.startsWith(QStringLiteral("Anna Server"))) << payerShown.toStdString();
    renderPng(window.data(), QStringLiteral("sepa_mandate_server"));
    delete window.data();
}

TEST_F(SepaOnServer, TheBatchIbanCreationCompletesTheClientsPayersOnTheServer)
{
    // A payer of each client with an old account only; the local copy has it as well.
    seed("adressen", {"adrnr", "name", "fname", "blz", "kontonr", "mnr"},
         {{4, "Konto", "Karl Konto", "12030000", "1001", 1},
          {14, "Konto", "Kurt Konto", "12030000", "2002", 2}});
    // The local twin has the same key, bank code and account, so it would be completed just as
    // well if the batch worked on the wrong store.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, fname, blz, kontonr, mnr) VALUES "
                                 "(4, 'Konto', 'Karl Lokal', '12030000', '1001', 1)")));
    seed("kind", {"kindnr", "kindid", "name", "vorname", "status", "aufndat", "mnr"},
         {{1, 1, "Server", "Kind", "+", QDate(2024, 9, 1), 1},
          {11, 1, "Nachbar", "Kind", "+", QDate(2024, 9, 1), 2}});
    // The agreements with payment kind L are what makes addresses 4 and 14 payers.
    seed("bbeleg", {"bgnr", "kindnr", "btyp", "gueltigvon", "bznr", "bzzahlart", "mnr"},
         {{1, 1, "V", QDate(2024, 9, 1), 4, "L", 1}, {11, 11, "V", QDate(2024, 9, 1), 14, "L", 2}});
    xsepabatchiban batch;
    ASSERT_TRUE(batch.run(QDate(2025, 12, 10)));
    // Client 1's payer is the one completed; client 2's has the same gap and is not touched.
    EXPECT_EQ(batch.ncreated, 1);
    // The client's own house bank of the server has its IBAN already.
    EXPECT_EQ(batch.npresent, 1);
    // The German IBAN is the country code, two check digits, the bank code and the account filled
    // up to ten digits: 12030000 and 1001 give DE38 12030000 0000001001. Address 14 keeps its
    // empty fields.
    EXPECT_EQ(
        serverRows(QStringLiteral("SELECT adrnr, iban, bic FROM adressen WHERE adrnr IN (4, 14) ORDER BY "
                                  "adrnr")),
        QStringList({"4|DE38120300000000001001|BYLADEM1001", "14||"}));
    // The coalesce makes a null and an empty text look alike, since either means that nothing was
    // written.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT coalesce(iban, '') FROM main.adressen WHERE adrnr = 4")),
              QStringList({""}));
}

TEST_F(SepaOnServer, AMandateIsMadeFromTheServersAddressWithTheClientsNextNumber)
{
    seed("adressen", {"adrnr", "name", "vorname", "fname", "iban", "bic", "mnr"},
         {{3, "Neu", "Nora", "Nora Neu", "DE13120300000000003003", kDkb, 1}});
    // The local address of the same key has another name and account; its account in the new
    // mandate would show a read from the wrong store.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, fname, iban, bic, mnr) VALUES "
                                         "(3, 'Alt', 'Alte Adresse', 'DE74120300000000002002', ?, 1)"),
                          {kDkb}));
    xsepamandat m;
    const qint64 smnr = m.createmandat(3, 0, false, false);
    ASSERT_GT(smnr, 0) << m.geterror().toStdString();
    // Client 2's mandate numbers (50) do not count for client 1.
    EXPECT_EQ(
        serverRows(QStringLiteral("SELECT mnr, adrnr, referenz, iban, mandnr FROM smandat WHERE smnr = ") +
                   QString::number(smnr)),
        QStringList({"1|3|SRV-3-3|DE13120300000000003003|3"}));
    // The local address added above does not disturb this comparison, as localRows does not read
    // addresses.
    EXPECT_EQ(localRows(), localState);
}

// A mandate table of the layout before its number and reference were indexed gets the
// indexes from the update (one on the same columns under another name counts), and a new
// mandate's number and unique reference come out as before.
TEST_F(SepaOnServer, TheUpdateIndexesTheMandatesAndTheirReadsStayAsTheyWere)
{
    // Takes the table back to a state without these indexes; it was created from the current
    // definition and may have them already.
    for (const char *index : {"imandnr", "imnrmandnr", "ireferenz"})
        ASSERT_TRUE(server().exec(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index) +
                                  QStringLiteral(" ON smandat")))
            << server().lastError().toStdString();
    // Covers the client and the mandate number under a name of its own, so the update must go by
    // the columns to see that nothing is missing there.
    ASSERT_TRUE(server().exec(QStringLiteral("CREATE INDEX altmandnr ON smandat (mnr, mandnr)")));
    // Highest numbers are now 12 for client 1 and 60 for client 2, and the reference ending in -3
    // belongs to client 2.
    seed("smandat", {"smnr", "adrnr", "referenz", "mandnr", "mnr"},
         {{3, 1, "ŞAHIN-ŁUCJA", 7, 1}, {4, 2, "ŞAHIN-ŁUCJA-2", 12, 1}, {12, 11, "ŞAHIN-ŁUCJA-3", 60, 2}});
    // Client 1's next number and references: client 2's mandates do not count.
    const auto reads = [] {
        // Does the reads that must give the same before and after the update, with a new object
        // each time.
        bosmandat m;
        QStringList out{QString::number(m.getnextmandatsnummer())};
        for (const char *ref : {"ŞAHIN-ŁUCJA", "SRV-1-1", "şahin-łucja", "NEU-ŁUCJA"})
            out << m.uniquereferenz(QString::fromUtf8(ref), 0);
        // The mandate that holds the reference is named as the one to leave out, so it may keep
        // its own reference without a suffix.
        out << m.uniquereferenz(QString::fromUtf8("ŞAHIN-ŁUCJA"), 3);
        return out;
    };
    const QStringList before = reads();
    // After 12 comes 13. The plain reference and the one with -2 are taken by client 1, while -3
    // is free for it because client 2 alone uses it.
    EXPECT_EQ(before.mid(0, 3), QStringList({"13", "ŞAHIN-ŁUCJA-3", "SRV-1-1-2"}));
    // Starts at the fifth entry and so passes over the lower-case reference, whose result is not
    // fixed here but still has to be the same after the update.
    EXPECT_EQ(before.mid(4), QStringList({"NEU-ŁUCJA", "ŞAHIN-ŁUCJA"}));

    xupdatesql up(server());
    EXPECT_TRUE(up.addindexes(*Catalogue::instance().table(QStringLiteral("smandat"))));
    // Two statements for three dropped indexes: the third set of columns is already covered by
    // altmandnr.
    EXPECT_EQ(up.statements(), QStringList({"CREATE INDEX `IMANDNR` ON `smandat` (`MANDNR`)",
                                            "CREATE INDEX `IREFERENZ` ON `smandat` (`REFERENZ`)"}));
    EXPECT_EQ(up.nfailures, 0) << up.cprotokoll.toStdString();
    // A second pass finds nothing to do, returns false and adds no statement, so the update can be
    // repeated.
    EXPECT_FALSE(up.addindexes(*Catalogue::instance().table(QStringLiteral("smandat"))));
    EXPECT_EQ(up.statements().size(), 2);

    // Both reads seek.
    QueryResult plan;
    ASSERT_TRUE(server().query(QStringLiteral("EXPLAIN SELECT max(mandnr) FROM smandat WHERE mnr = ?"),
                               {Value(qint64(1))}, plan));
    // The server reports this when it takes the maximum straight from an index, here the one on
    // client and number, without reading rows.
    EXPECT_EQ(plan.value(0, QStringLiteral("Extra")).toString(),
              QStringLiteral("Select tables optimized away"));
    ASSERT_TRUE(server().query(
        QStringLiteral("EXPLAIN SELECT count(*) FROM smandat WHERE referenz = ? AND smnr <> ? AND mnr = ?"),
        {Value(QString::fromUtf8("ŞAHIN-ŁUCJA")), Value(qint64(0)), Value(qint64(1))}, plan));
    // ALL would mean a scan of the whole table.
    EXPECT_NE(plan.value(0, QStringLiteral("type")).toString(), QStringLiteral("ALL"));
    EXPECT_TRUE(
        plan.value(0, QStringLiteral("key")).toString().toLower().contains(QStringLiteral("ireferenz")))
        << plan.value(0, QStringLiteral("key")).toString().toStdString();
    // The indexes may change the speed of the reads but none of their results, including letter
    // case and accents.
    EXPECT_EQ(reads(), before);
}

TEST_F(SepaOnServer, ThePayersOfTheAgreementsAreTheClientsOnTheServer)
{
    // One child for each client, both with the same child id, so only the key and the client tell
    // them apart.
    seed("kind", {"kindnr", "kindid", "name", "vorname", "status", "aufndat", "mnr"},
         {{1, 1, "Server", "Kind", "+", QDate(2024, 9, 1), 1},
          {11, 1, "Nachbar", "Kind", "+", QDate(2024, 9, 1), 2}});
    // Client 2's agreement names payer 1 as well: its own address 1 does not exist.
    seed("bbeleg", {"bgnr", "kindnr", "btyp", "gueltigvon", "bznr", "bzzahlart", "mnr"},
         {{1, 1, "V", QDate(2024, 9, 1), 1, "L", 1}, {11, 11, "V", QDate(2024, 9, 1), 1, "L", 2}});
    xsepabatchmandate b;
    ASSERT_TRUE(b.getbzcursor(QDate(2025, 12, 10), false, true));
    // Two agreements are on the server, but the active client owns one.
    ASSERT_EQ(b.curBZ.size(), 1);
    EXPECT_EQ(b.curBZ.first().bgnr, 1);
    EXPECT_EQ(b.curBZ.first().bzname, QStringLiteral("Anna Server"));
    EXPECT_EQ(b.curBZ.first().iban, QStringLiteral("DE74500105170000004004"));
    // The child's name is put together as surname, comma, first name.
    EXPECT_EQ(b.curBZ.first().kindname, QStringLiteral("Server, Kind"));

    // Client 2 sees its agreement, without client 1's address.
    ctx.setClient(QStringLiteral("K2"), 2);
    // A new object reads for the client that is active now.
    xsepabatchmandate other;
    ASSERT_TRUE(other.getbzcursor(QDate(2025, 12, 10), false, true));
    ASSERT_EQ(other.curBZ.size(), 1);
    EXPECT_EQ(other.curBZ.first().bgnr, 11);
    // The agreement is still listed, but the payer's name stays empty: address 1 belongs to client
    // 1 and is not picked up by its number alone.
    EXPECT_EQ(other.curBZ.first().bzname, QString());
}

} // namespace
} // namespace kita::test
