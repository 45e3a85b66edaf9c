// The city's SAP link for the fee payers in the real program, offscreen: the calls of the
// configurable import entries write the business-partner file and read SAP's answer back
// from the import folder, and the batch jobs of both directions are there.

#include "data/odbc.h"
#include "data/session.h"
#include "program/batchjobs.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Runs a full round trip of fee payer data inside the started program: seed one payer, export it,
// feed back an answer file, and check what was stored. The steps sit in a callback that is
// registered first and executed while root.run is active, so they use the session and client of
// the logged-in program. They build on each other: the export needs the seeded rows, the answer
// refers to the key the export wrote, and the batch jobs run last, on data that is already linked.
// The flag set at the end of the callback proves that the whole sequence was executed.
TEST(SapBusinessPartnersInTheProgram, TheImportCallsExportThePayersAndReadSapsAnswerBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString out = dir.path() + QStringLiteral("/out"), in = dir.path() + QStringLiteral("/in"),
                  done = dir.path() + QStringLiteral("/done");
    for (const QString &d : {out, in, done})
        ASSERT_TRUE(QDir().mkpath(d));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // A failed ASSERT inside the callback leaves just the lambda, not the test, so this flag, set
    // as its last statement, shows whether all steps were reached.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        const Value client(appContext().clientNumber());
        // The institution number becomes the first part of the partner key, and ';GA0' turns up
        // unchanged in the exported line, where its own semicolon produces an extra empty column.
        ASSERT_TRUE(systemConnection()->exec(QStringLiteral("UPDATE ") +
                                                 systemTable(QStringLiteral("sysman")) +
                                                 QStringLiteral(" SET einrnummer = '100', extmanpar = ';GA0' "
                                                                "WHERE mannr = ?"),
                                             {client}));
        // Each statement has exactly one placeholder, the client number, so one loop can run them
        // all. Together they form the chain the export follows: child 1, its guardian address 10,
        // a fee record paid by address 10, and a position with fee type 901, whose cost centre is
        // AB1. extadrnr and bzfadnr start at 0 and extadrpar empty, so the payer has no SAP link
        // yet.
        for (const char *sql :
             {"INSERT INTO main.beitrart (bartnr, bez, kostenst, mnr) VALUES (901, 'Grund', 'AB1', ?)",
              "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, status, aufndat, mnr) VALUES "
              "(1, 7, 'Bauer', 'Anna', 'Bauer Anna', '+', '2024-09-01', ?)",
              "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort, extadrnr, "
              "extadrpar, mnr) VALUES (10, 'Frau', 'Bauer', 'Maria', 'Hauptstraße 5', '94032', 'Passau', 0, "
              "'', ?)",
              "INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr, erzber, mnr) VALUES (1, 1, 1, 10, 1, ?)",
              "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, gueltigvon, bzfadnr, mnr) VALUES "
              "(1, 1, 'V', 10, '2025-01-01', 0, ?)",
              "INSERT INTO main.bpos (bpnr, parentnr, lfdnr, bartnr, mnr) VALUES (1, 1, 1, 901, ?)"})
            ASSERT_TRUE(c.exec(QString::fromUtf8(sql), {client})) << sql << c.lastError().toStdString();
        const IniProfile &ini = appContext().ini(IniScope::System);
        // The folders are set before the first import call; source and target of the import
        // differ, because a processed answer is moved from one to the other.
        iniSet(ini, QStringLiteral("ExportSAPGP"), QStringLiteral("ZielPfad"), Value(out));
        iniSet(ini, QStringLiteral("ImportSAPGP"), QStringLiteral("QuellPfad"), Value(in));
        iniSet(ini, QStringLiteral("ImportSAPGP"), QStringLiteral("ZielPfad"), Value(done));

        EXPECT_TRUE(runImportCall(QStringLiteral("exportJvl_SAP_GP(.F., .T., 0)")));
        const QStringList written = QDir(out).entryList(QDir::Files);
        // The file name is not fixed here, so the test insists on a single file and then takes
        // whatever it is called.
        ASSERT_EQ(written.size(), 1);
        QFile f(out + u'/' + written.first());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The key 100-7-10 is institution number 100, child id 7 and address number 10.
        // 'Hauptstraße 5' is split into street and house number, and the child's name closes the
        // line. The leading line break in the pattern makes sure that the row starts with the
        // salutation.
        EXPECT_TRUE(f.readAll().contains("\r\nFrau;Bauer;Maria;Hauptstraße;5;Passau;94032;100-7-10;;;GA0;AB1;"
                                         "Bauer;Anna;\r\n"));
        // Here just the return value of the call with the other arguments counts; the folder is
        // not read again.
        EXPECT_TRUE(runImportCall(QStringLiteral("exportJvl_SAP_GP(.T., .T., 1)")));

        QFile answer(in + QStringLiteral("/antwort.csv"));
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        // The first column repeats the exported key, which is how the answer finds address 10 and
        // fee record 1 again.
        answer.write("VELNARKITAID;GESCHAEFTSPARTNER;VERTRAGSKONTO;VERTRAGSGEGENSTAND;NACHNAME;VORNAME\r\n"
                     "100-7-10;1000000001;000123;88001;Bauer;Maria\r\n");
        // Closing flushes the buffered text to disk, so that the import finds the complete file.
        answer.close();
        EXPECT_TRUE(runImportCall(QStringLiteral("importJvl_SAP_GPDIR(.T.)")));
        // The contract account arrives as 000123 and is stored without its leading zeros as 123.
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT extadrpar FROM main.adressen WHERE adrnr = 10")).toString(),
            QStringLiteral("123"));
        // The contract object replaces the 0 the fee record was seeded with.
        EXPECT_EQ(c.selectValue(QStringLiteral("SELECT bzfadnr FROM main.bbeleg WHERE bgnr = 1")).toInt(),
                  88001);
        // The answer must be gone from the source folder and lie under the same name in a
        // subfolder named after the program's current day, for example 20250301 for 1 March 2025.
        EXPECT_FALSE(QFile::exists(answer.fileName()));
        EXPECT_TRUE(QFile::exists(done + u'/' + appContext().today().toString(QStringLiteral("yyyyMMdd")) +
                                  QStringLiteral("/antwort.csv")));
        // The batch jobs: the group's payers out (none is left without link), the empty folder in.
        EXPECT_EQ(batchJobs().run(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("GP"), 1,
                                  QStringLiteral("B1")),
                  BatchJobs::Outcome::Done);
        // The answer was moved away above, so this job meets an empty folder, which has to count
        // as done and not as a failure.
        EXPECT_EQ(batchJobs().run(QStringLiteral("import"), QStringLiteral("sap"), QStringLiteral("GP"), 1,
                                  QStringLiteral("B1")),
                  BatchJobs::Outcome::Done);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The current user is global to the process; resetting it keeps this login from leaking into
    // tests that run afterwards.
    currentUser() = xuser();
}
