/*
 * Writes XML sets with writeSetFile, imports them into client 7 and reads the outcome back from
 * the database. The entry points driven are importxml, importsinglexml, importxmlbackup and, for
 * staff, importMABxml. Records mostly come in under new keys, so many expected values are built
 * from keys looked up by name after the import. Several tests first store rows under the keys the
 * set uses, because on empty tables a new key could equal the old one and hide a reference that
 * was not translated. KeyRules calls the key and version functions directly, without a database.
 */
#include "imports/clientimport.h"
#include "imports/tests/failcommit.h"
#include "io/ximport.h"
#include "support/backupfixture.h"
#include "support/statementscut.h"

using namespace kita;
using namespace kita::test;

namespace {

class ImportTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        // A fixed clock keeps the results independent of the day the tests run.
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        // Number 7, id ZIEL and facility 'Alt' are what later checks compare with. The sets carry
        // other client numbers, such as 1 or 3, so a number wrongly taken over from a set would
        // show.
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Alt")));
        QDir().mkpath(set());
    }
    QString set() const { return dir.path() + QStringLiteral("/set"); }
    // Yields a single value, so checks over several columns or rows pack them with || or
    // group_concat. In SQLite, || gives NULL as soon as one part is NULL and group_concat skips
    // NULLs, so columns that may be NULL need coalesce.
    Value one(const QString &sql, const Params &p = {}) { return session.connection().selectValue(sql, p); }
};

TEST_F(ImportTest, RecordsGetNewKeysAndReferencesFollowThem)
{
    // The client already holds an address under the key the set uses.
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (15, 'Schon da', 7)")));
    const QString s = set();
    // MANNR 1 and ID QUELLE belong to the source; the client takes over the facility name but
    // keeps 7 and ZIEL. The name is written in escaped form and must arrive as 'Kita Neu & Gut'.
    writeSetFile(s, "sysman.xml", "MANDANTEN", "MANDANT",
                 {{{"MANNR", "1"}, {"ID", "QUELLE"}, {"EINRICHTNG", "Kita Neu &amp; Gut"}}});
    writeSetFile(s, "sysmba.xml", "MANBANKEN", "BANKVERBINDUNG",
                 {{{"BANKNR", "4"}, {"MANNR", "1"}, {"NAME", "Bank"}}});
    // Müller's employer comes later in the file: resolved in the pass.
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Müller"}, {"ARBEITGEB", "16"}, {"MNR", "1"}},
                  {{"ADRNR", "16"}, {"NAME", "Firma"}, {"MNR", "1"}}});
    // HAUSARZT 15 must follow Müller to the new key. Left as it is, it would still be a valid key,
    // that of 'Schon da', and point to the wrong address without an error. GRUNR 5 has no group in
    // the set and becomes 0.
    writeSetFile(s, "kind.xml", "KINDER", "KIND",
                 {{{"KINDNR", "57"}, {"NAME", "Anna"}, {"HAUSARZT", "15"}, {"GRUNR", "5"}}});
    // Only the first link has both ends in the set. The other two are dropped, not kept with a 0,
    // so one row remains.
    writeSetFile(s, "erzber.xml", "ERZIEHUNGSBERECHTIGTE", "ERZBER",
                 {{{"IDNR", "1"}, {"ADRNR", "15"}, {"KINDNR", "57"}},
                  {{"IDNR", "2"}, {"ADRNR", "15"}, {"KINDNR", "99"}},   // child not in the set
                  {{"IDNR", "3"}, {"ADRNR", "77"}, {"KINDNR", "57"}}}); // address not in the set
    writeSetFile(s, "beitrsma.xml", "BEITRAGSSCHEMEN", "BEITRSMA", {{{"BSMANR", "12"}, {"BANKNR", "4"}}});
    writeSetFile(s, "smandat.xml", "SEPAMANDATE", "SEPAMANDAT",
                 {{{"SMNR", "3"}, {"ADRNR", "15"}, {"KINDNR", "57"}}});
    // The first six digits of LAUFID are the scheme's key: 000012 is scheme 12 and gets its new
    // number, while the rest, 2401, stays. Scheme 13 is unknown, so payment 2 keeps its row with
    // an empty id. Payment 3 names mandate 8, which the set lacks, and gets no row, so the joined
    // result ends after one comma.
    writeSetFile(s, "szahlung.xml", "SZAHLUNGEN", "SZAHLUNG",
                 {{{"SZNR", "1"}, {"BANKNR", "4"}, {"SMNR", "3"}, {"LAUFID", "0000122401"}},
                  {{"SZNR", "2"}, {"BANKNR", "4"}, {"SMNR", "3"}, {"LAUFID", "0000132401"}},
                  {{"SZNR", "3"}, {"BANKNR", "4"}, {"SMNR", "8"}, {"LAUFID", "0000122401"}}});
    // The references are a two-letter prefix and a key. ki57 follows Anna; ki99 has no child and
    // mi12 no imported record, so both keep the prefix and get 0.
    writeSetFile(s, "tasks.xml", "TASKS", "TASK",
                 {{{"TASKNR", "1"}, {"MANNR", "1"}, {"DID1", "ki57"}, {"DID2", "ki99"}, {"DID3", "mi12"}}});

    // The third argument is the version the set was written with; it selects the conversions that
    // run after reading, as the importconversions cases in KeyRules show.
    const ClientImportResult res = importxml(7, s, QStringLiteral("7.5 - 5"));
    ASSERT_TRUE(res.ok) << res.error.toStdString();

    EXPECT_EQ(one("SELECT einrichtng || '|' || id FROM sys.sysman WHERE mannr = 7").toString(),
              QStringLiteral("Kita Neu & Gut|ZIEL"));
    // The new keys are looked up, not assumed, because they depend on what the tables held before.
    const qint64 bank = one("SELECT banknr FROM sys.sysmba WHERE mannr = 7").toInt();
    const qint64 mueller = one("SELECT adrnr FROM adressen WHERE name = 'Müller'").toInt();
    const qint64 firma = one("SELECT adrnr FROM adressen WHERE name = 'Firma'").toInt();
    const qint64 anna = one("SELECT kindnr FROM kind").toInt();
    const qint64 scheme = one("SELECT bsmanr FROM beitrsma").toInt();
    EXPECT_GT(bank, 0);
    EXPECT_NE(mueller, 15);
    // Three addresses: the client's own and the two of the set. Two would mean that 'Schon da' had
    // been overwritten.
    EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), 3);
    EXPECT_EQ(one("SELECT arbeitgeb FROM adressen WHERE adrnr = ?", {Value(mueller)}).toInt(), firma);
    EXPECT_EQ(one("SELECT mnr FROM adressen WHERE adrnr = ?", {Value(mueller)}).toInt(), 7);
    EXPECT_EQ(one("SELECT hausarzt || '|' || grunr FROM kind").toString(),
              QStringLiteral("%1|0").arg(mueller));
    EXPECT_EQ(one("SELECT group_concat(adrnr || '/' || kindnr) FROM erzber").toString(),
              QStringLiteral("%1/%2").arg(mueller).arg(anna));
    EXPECT_EQ(one("SELECT banknr FROM beitrsma").toInt(), bank);
    // Run ids: the scheme renumbered, an unknown scheme empties it; a payment of
    // a mandate that is not in the set is dropped.
    EXPECT_EQ(
        one("SELECT group_concat(coalesce(laufid, ''), ',') FROM (SELECT laufid FROM szahlung ORDER BY sznr)")
            .toString(),
        QString::number(scheme).rightJustified(6, u'0') + QStringLiteral("2401,"));
    EXPECT_EQ(one("SELECT did1 || '|' || did2 || '|' || did3 || '|' || mannr FROM sys.tasks").toString(),
              QStringLiteral("ki%1|ki0|mi0|7").arg(anna));
    // Progress texts name the key in the set, 57, not the new one, so a user can find the record
    // in the file.
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("1 Kinder eingelesen - ID:57")));
    // The last record of a file is shown, whichever texts before it are left out.
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("2 Adressen eingelesen - ID:16")));
    EXPECT_EQ(prompter.statusTexts().last(), QStringLiteral("Import beendet"));
}

TEST_F(ImportTest, SetWithOnlyTheClientRecordChangesOnlyThatRecord)
{
    // The client table takes one record of the set: the first goes into row 7, and 'Nein' from the
    // second must not replace it. The set's MANNR 3 and ID ANDERS are ignored.
    writeSetFile(set(), "sysman.xml", "MANDANTEN", "MANDANT",
                 {{{"MANNR", "3"}, {"ID", "ANDERS"}, {"EINRICHTNG", "Neu"}},
                  {{"MANNR", "4"}, {"EINRICHTNG", "Nein"}}});
    ASSERT_TRUE(importxml(7, set(), QString()).ok);
    EXPECT_EQ(one("SELECT mannr || id || einrichtng || coalesce(kname, '') FROM sys.sysman").toString(),
              QStringLiteral("7ZIELNeu"));
    EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), 0);
}

TEST_F(ImportTest, StaffSetComesInUnderNewKeysWithTheStaffsAddresses)
{
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (15, 'Schon da', 7)")));
    const QString s = set();
    // In a staff import the address key is translated but ARBEITGEB is not: Müller keeps 16,
    // although the set has no address 16. The full import, by contrast, resolves this field.
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Müller"}, {"ARBEITGEB", "16"}, {"MITARB", ".T."}, {"MNR", "1"}},
                  {{"ADRNR", "17"}, {"NAME", "Weber"}, {"MITARB", ".T."}, {"MNR", "1"}}});
    // MBNR, like MBNR1 in the employments, is carried over unchanged; only ADRNR is translated.
    // The record for address 99 is dropped.
    writeSetFile(s, "mitarb.xml", "MITARBEITER", "MITARB",
                 {{{"ADRNR", "15"}, {"MBNR", "4"}}, {{"ADRNR", "99"}}}); // 99: no address in the set
    writeSetFile(s, "anstell.xml", "ANSTELLUNGEN", "ANSTELL",
                 {{{"IDNR", "1"}, {"ADRNR", "15"}, {"MBNR1", "3"}}, {{"IDNR", "2"}, {"ADRNR", "99"}}});
    // Appointments treat a missing address differently from staff and employment records: the row
    // for 99 stays and its adrnr becomes 0, hence the expected '%1,0'.
    writeSetFile(s, "termin.xml", "TERMINE", "TERMIN",
                 {{{"TERMID", "5"}, {"ADRNR", "17"}}, {{"TERMID", "6"}, {"ADRNR", "99"}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND", {{{"KINDNR", "57"}, {"NAME", "Anna"}}}); // not staff

    // No result is taken from this call, so its success is judged by the status log and the
    // tables.
    importMABxml(7, s);
    EXPECT_TRUE(prompter.statusLog().contains(QStringLiteral("open:Mitarbeiter importieren:XML-Format")));
    const qint64 mueller = one("SELECT adrnr FROM adressen WHERE name = 'Müller'").toInt();
    const qint64 weber = one("SELECT adrnr FROM adressen WHERE name = 'Weber'").toInt();
    EXPECT_NE(mueller, 15);
    EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), 3);
    EXPECT_EQ(
        one("SELECT arbeitgeb || '|' || mnr FROM adressen WHERE adrnr = ?", {Value(mueller)}).toString(),
        QStringLiteral("16|7")); // the employer is not rewritten
    EXPECT_EQ(one("SELECT group_concat(adrnr || '/' || mbnr) FROM mitarb").toString(),
              QStringLiteral("%1/4").arg(mueller));
    EXPECT_EQ(one("SELECT group_concat(adrnr || '/' || mbnr1 || '/' || mnr) FROM anstell").toString(),
              QStringLiteral("%1/3/7").arg(mueller));
    EXPECT_EQ(
        one("SELECT group_concat(adrnr, ',') FROM (SELECT adrnr FROM termin ORDER BY termid)").toString(),
        QStringLiteral("%1,0").arg(weber));
    EXPECT_EQ(one("SELECT count(*) FROM kind").toInt(), 0);

    // Without a folder the user chooses one; cancelled, nothing is read.
    prompter.expectFolder(QString(), QString());
    importMABxml(7, QString());
    EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), 3);
    // The folder question was announced to the prompter beforehand; an empty list means that
    // nothing else was asked.
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

// The set of one client of an installation whose clients share their base data:
// the client's own records refer to shared municipalities (4), schools (5), youth
// offices (6), fee types (3) and fee schemes (12) that are not the client's.
void writeSharedBaseSet(const QString &s)
{
    // The records carry no client number, so the import has to supply it.
    writeSetFile(s, "sysmba.xml", "MANBANKEN", "BANKVERBINDUNG", {{{"BANKNR", "4"}, {"NAME", "Bank"}}});
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Arzt"}}, {{"ADRNR", "16"}, {"NAME", "Fachdienst"}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND",
                 {{{"KINDNR", "57"}, {"NAME", "Anna"}, {"GEMNR", "4"}, {"HAUSARZT", "15"}, {"FDNR", "16"}}});
    writeSetFile(s, "belegung.xml", "BELEGUNGEN", "BELEGUNG",
                 {{{"IDNR", "1"}, {"KINDNR", "57"}, {"GEMNR", "4"}, {"SCHULE", "5"}}});
    writeSetFile(s, "blauf.xml", "BEITRAGSLAEUFE", "BLAUF", {{{"BLNR", "8"}, {"BSMANR", "12"}}});
    // One record mixes both kinds of reference: KINDNR 57 must get the child's new key, while
    // BSMANR 12, BARTNR1 3 and JANR 6 name shared rows and must stay.
    writeSetFile(s, "kindbetr.xml", "KINDBETRAEGE", "KINDBETR",
                 {{{"IDNR", "1"}, {"KINDNR", "57"}, {"BSMANR", "12"}, {"BARTNR1", "3"}, {"JANR", "6"}}});
    writeSetFile(s, "smandat.xml", "SEPAMANDATE", "SEPAMANDAT",
                 {{{"SMNR", "3"}, {"ADRNR", "15"}, {"KINDNR", "57"}}});
    writeSetFile(s, "sepa.xml", "SEPA", "SEPA", {{{"SEPANR", "2"}, {"BANKNR", "4"}}});
    // The scheme inside this LAUFID is the shared 12, so the id must come through unchanged,
    // unlike in a full import where the scheme is renumbered.
    writeSetFile(
        s, "szahlung.xml", "SZAHLUNGEN", "SZAHLUNG",
        {{{"SZNR", "1"}, {"SEPANR", "2"}, {"BANKNR", "4"}, {"SMNR", "3"}, {"LAUFID", "0000122401"}}});
    // KINDNR, BZNR and BZSMNR point to records of the client and change; BSMANR, JANR and GEMNR
    // point to shared rows and stay. BGNR 40 is itself renewed, and the position and the payment
    // below must follow it.
    writeSetFile(s, "bbeleg.xml", "BEITRAGSBELEGE", "BBELEG",
                 {{{"BGNR", "40"},
                   {"KINDNR", "57"},
                   {"BSMANR", "12"},
                   {"JANR", "6"},
                   {"GEMNR", "4"},
                   {"BZNR", "15"},
                   {"BZSMNR", "3"}}});
    // Two translated references of different tables in one record: PARENTNR 40 leads to the fee
    // document and ABRLAUFNR 8 to the fee run in blauf.xml.
    writeSetFile(s, "bpos.xml", "BEITRAGSPOSITIONEN", "BPOS",
                 {{{"BPNR", "1"}, {"PARENTNR", "40"}, {"BARTNR", "3"}, {"ABRLAUFNR", "8"}}});
    writeSetFile(s, "zahleing.xml", "ZAHLUNGSEINGAENGE", "ZAHLEING",
                 {{{"ZENR", "1"}, {"KINDNR", "57"}, {"BGNR", "40"}}});
    // The prefix decides: ki57 becomes the child's new key, ge4 is a shared municipality and stays
    // ge4.
    writeSetFile(s, "tasks.xml", "TASKS", "TASK", {{{"TASKNR", "1"}, {"DID1", "ki57"}, {"DID2", "ge4"}}});
    // The shared tables as the set holds them: never read into the installation's.
    writeSetFile(s, "gemeinde.xml", "GEMEINDEN", "GEMEINDE", {{{"GEMNR", "4"}, {"NAME", "Aus dem Satz"}}});
    writeSetFile(s, "schule.xml", "SCHULEN", "SCHULE", {{{"SUNR", "5"}, {"NAME", "Aus dem Satz"}}});
    writeSetFile(s, "jugamt.xml", "JUGAEMTER", "JUGAMT", {{{"JANR", "6"}, {"NAME", "Aus dem Satz"}}});
    writeSetFile(s, "beitrart.xml", "BEITRAGSARTEN", "BEITRART", {{{"BARTNR", "3"}, {"BEZ", "Satz"}}});
    writeSetFile(s, "beitrsma.xml", "BEITRAGSSCHEMEN", "BEITRSMA", {{{"BSMANR", "12"}, {"BANKNR", "4"}}});
    writeSetFile(s, "sprache.xml", "SPRACHEN", "SPRACHE", {{{"BEZ", "Satz"}}});
}

TEST_F(ImportTest, ASetThatCannotBeSavedLeavesTheClientAsItWasAndASecondSetComesInBeside)
{
    const QString s = set();
    writeSetFile(s, "sysman.xml", "MANDANTEN", "MANDANT", {{{"MANNR", "3"}, {"EINRICHTNG", "Neu"}}});
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE", {{{"ADRNR", "15"}, {"NAME", "Müller"}}});
    writeSetFile(s, "gruppe.xml", "GRUPPEN", "GRUPPE", {{{"GRUNR", "2"}, {"BEZ", "Bären"}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND", {{{"KINDNR", "57"}, {"NAME", "Anna"}, {"GRUNR", "2"}}});
    writeSetFile(s, "erzber.xml", "ERZIEHUNGSBERECHTIGTE", "ERZBER",
                 {{{"IDNR", "1"}, {"ADRNR", "15"}, {"KINDNR", "57"}}});
    // The save fails at its end, after the children were written: the client record, the
    // addresses and the groups before them stay as they were too.
    failCommitAfterWriteTo(session.connection(), QStringLiteral("kind"));
    const auto before = snapshotOf(session.connection());
    // Runs as a restore does; with lsinglebasedata not set by this test, the groups come in along
    // with the rest.
    const ClientImportResult failed = importxmlbackup(7, s, QStringLiteral("7.5 - 5"));
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(before == snapshotOf(session.connection()));
    // A depth above 0 would mean that the failed import left its transaction open, and the runs
    // below would then work inside it.
    EXPECT_EQ(session.connection().transactionDepth(), 0);

    // The failure is a trigger in the database and lasts until dropped; without this the runs
    // below would fail as well.
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DROP TRIGGER main.commitfails")));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(importxmlbackup(7, s, QStringLiteral("7.5 - 5")).ok);
        // Each run adds its records under new keys beside those of the run before.
        EXPECT_EQ(one("SELECT count(*) FROM kind").toInt(), run);
        EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), run);
        // The inner joins lose a link as soon as its child, its address or the child's group is
        // missing. The count therefore reaches run only if every reference of every run was
        // translated to an existing row.
        EXPECT_EQ(one("SELECT count(*) FROM erzber e JOIN kind k ON k.kindnr = e.kindnr JOIN adressen a ON "
                      "a.adrnr = e.adrnr JOIN gruppe g ON g.grunr = k.grunr")
                      .toInt(),
                  run);
    }
    EXPECT_EQ(one("SELECT einrichtng FROM sys.sysman WHERE mannr = 7").toString(), QStringLiteral("Neu"));
}

TEST_F(ImportTest, AStaffSetThatCannotBeSavedLeavesTheStaffOfTheRunBefore)
{
    const QString s = set();
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Müller"}, {"MITARB", ".T."}},
                  {{"ADRNR", "17"}, {"NAME", "Weber"}, {"MITARB", ".T."}}});
    writeSetFile(s, "mitarb.xml", "MITARBEITER", "MITARB", {{{"ADRNR", "15"}}, {{"ADRNR", "17"}}});
    writeSetFile(s, "anstell.xml", "ANSTELLUNGEN", "ANSTELL", {{{"IDNR", "1"}, {"ADRNR", "15"}}});
    // Addresses, staff and employments in one string, '2/2/1' after one run, so a partly saved set
    // shows up whichever table it stopped at.
    const auto counts = [&] {
        return one("SELECT (SELECT count(*) FROM adressen) || '/' || (SELECT count(*) FROM mitarb) || '/' || "
                   "(SELECT count(*) FROM anstell)")
            .toString();
    };
    importMABxml(7, s);
    EXPECT_EQ(counts(), QStringLiteral("2/2/1"));
    // The second run fails at its save, after its employments: the first run's staff stay alone.
    failCommitAfterWriteTo(session.connection(), QStringLiteral("anstell"));
    importMABxml(7, s);
    EXPECT_EQ(counts(), QStringLiteral("2/2/1"));
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DROP TRIGGER main.commitfails")));
    importMABxml(7, s);
    // Twice the first run's counts, not three times: the failed run in between has left nothing.
    EXPECT_EQ(counts(), QStringLiteral("4/4/2"));
    // Four different address keys mean that the second set's staff hang on their own new addresses
    // and not on those of the first run.
    EXPECT_EQ(one("SELECT count(DISTINCT adrnr) FROM mitarb").toInt(), 4);
}

TEST_F(ImportTest, SharedBaseDataStaysAndTheClientsReferencesToItKeepTheirKeys)
{
    Connection &c = session.connection();
    // The installation's shared rows, some of them another client's, and records of
    // this client under the keys the set uses.
    for (const char *sql : {"INSERT INTO gemeinde (gemnr, name, mnr) VALUES (4, 'Geteilt', 2)",
                            "INSERT INTO schule (sunr, name, mnr) VALUES (5, 'Geteilt', 7)",
                            "INSERT INTO jugamt (janr, name, mnr) VALUES (6, 'Geteilt', 2)",
                            "INSERT INTO beitrart (bartnr, bez, mnr) VALUES (3, 'Geteilt', 2)",
                            "INSERT INTO beitrsma (bsmanr, banknr, mnr) VALUES (12, 99, 2)",
                            "INSERT INTO sprache (bez, mnr) VALUES ('Deutsch', 2)",
                            "INSERT INTO adressen (adrnr, name, mnr) VALUES (15, 'Schon da', 7)",
                            "INSERT INTO kind (kindnr, name, mnr) VALUES (57, 'Schon da', 7)"})
        ASSERT_TRUE(c.exec(QString::fromLatin1(sql)));
    // Sums up each shared table as its row count and the rowid and client number of each row. An
    // added, removed or reassigned row changes the string; coalesce covers an empty table, where
    // group_concat gives NULL.
    const auto shared = [&] {
        QString out;
        for (const char *t : {"gemeinde", "schule", "jugamt", "beitrart", "beitrsma", "sprache"})
            out +=
                one(QStringLiteral(
                        "SELECT count(*) || ':' || coalesce(group_concat(rowid || '/' || mnr), '') FROM ") +
                    QString::fromLatin1(t))
                    .toString() +
                u' ';
        return out;
    };
    const QString before = shared();
    writeSharedBaseSet(set());
    QStringList ran;
    // The conversions are hooks reached through a reference, so a change made here outlives the
    // test. The copy keeps the real ones.
    ClientImportConversions &conv = clientImportConversions();
    const ClientImportConversions saved = conv;
    conv.updateLocalVersion4 = [&](const DataEnv *) { ran << QStringLiteral("4"); };
    conv.updateDataToVersion5 = [&](const DataEnv *) { ran << QStringLiteral("5"); };
    conv.updateDataToVersion6 = [&](const DataEnv *) { ran << QStringLiteral("6"); };
    conv.updateDataToVersion619 = [&](const DataEnv *) { ran << QStringLiteral("619"); };

    // An empty version counts as an old set, for which a full import would run all four
    // conversions. With shared base data only the last one may run, since ran must hold just 619.
    const ClientImportResult res = importsinglexml(7, set(), QString());
    // Put back before the ASSERT below, which leaves the test on failure. The lambdas refer to the
    // local list ran and would write to a dead object if a later import called them.
    conv = saved;
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(shared(), before);
    EXPECT_EQ(ran, QStringList{QStringLiteral("619")}); // an older set: the bookings' conversion only

    // The client's own records under new keys, found by their names.
    const QString anna = one("SELECT kindnr FROM kind WHERE name = 'Anna'").toString();
    const QString arzt = one("SELECT adrnr FROM adressen WHERE name = 'Arzt'").toString();
    const QString fd = one("SELECT adrnr FROM adressen WHERE name = 'Fachdienst'").toString();
    const QString bg = one("SELECT bgnr FROM bbeleg").toString();
    const QString bl = one("SELECT blnr FROM blauf").toString();
    const QString sm = one("SELECT smnr FROM smandat").toString();
    const QString bank = one("SELECT banknr FROM sys.sysmba WHERE mannr = 7").toString();
    // The table below tells kept keys from translated ones. If Anna had received 57 again, a
    // reference that was never translated would look right, so the test stops here.
    ASSERT_NE(anna, QStringLiteral("57"));
    ASSERT_NE(arzt, QStringLiteral("15"));
    const struct
    {
        const char *field; // table.field
        QString expected;  // the set's key: kept; else the new key of the client's record
    } cases[] = {
        {"kind.gemnr", "4"},
        {"kind.hausarzt", arzt},
        {"kind.fdnr", fd},
        {"belegung.kindnr", anna},
        {"belegung.gemnr", "4"},
        {"belegung.schule", "5"},
        {"blauf.bsmanr", "12"},
        {"kindbetr.kindnr", anna},
        {"kindbetr.bsmanr", "12"},
        {"kindbetr.bartnr1", "3"},
        {"kindbetr.janr", "6"},
        {"szahlung.laufid", "0000122401"},
        {"szahlung.smnr", sm},
        {"szahlung.banknr", bank},
        {"bbeleg.kindnr", anna},
        {"bbeleg.bsmanr", "12"},
        {"bbeleg.janr", "6"},
        {"bbeleg.gemnr", "4"},
        {"bbeleg.bznr", arzt},
        {"bbeleg.bzsmnr", sm},
        {"bpos.parentnr", bg},
        {"bpos.bartnr", "3"},
        {"bpos.abrlaufnr", bl},
        {"zahleing.bgnr", bg},
        {"sys.tasks.did1", QStringLiteral("ki") + anna},
        {"sys.tasks.did2", "ge4"},
    };
    // All expectations are in one table, and the field name is streamed into the message because
    // each case fails at the same place.
    for (const auto &k : cases) {
        // Split at the last dot, since a table may carry a schema: 'sys.tasks.did1' gives field
        // did1 and table sys.tasks, 'kind.gemnr' gives gemnr and kind.
        const QString f = QString::fromLatin1(k.field);
        const QString field = f.section(u'.', -1);
        QString table = f.section(u'.', 0, -2);
        if (table == u"kind")
            table += QStringLiteral(" WHERE name = 'Anna'"); // not the child that was there before
        // group_concat takes in all rows of the table, so a second record with a value would turn
        // up after a comma and fail the comparison.
        EXPECT_EQ(one(QStringLiteral("SELECT group_concat(") + field + QStringLiteral(") FROM ") + table)
                      .toString(),
                  k.expected)
            << k.field;
    }
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("1 Kinder eingelesen - ID:57")));
    EXPECT_EQ(prompter.statusTexts().last(), QStringLiteral("Import beendet"));
}

// Shared fee schemes name the clients' bank accounts: a restore with shared base data
// gives the client's accounts back their keys, unless another client's account has one.
TEST_F(ImportTest, RestoreWithSharedBaseDataKeepsTheBankKeysThatAreFree)
{
    // Key 4 now belongs to client 2, while the set wants it for 'Erste'. Key 9, for 'Zweite', is
    // free.
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, name) VALUES (4, 2, 'Andere')")));
    writeSetFile(set(), "sysmba.xml", "MANBANKEN", "BANKVERBINDUNG",
                 {{{"BANKNR", "4"}, {"NAME", "Erste"}}, {{"BANKNR", "9"}, {"NAME", "Zweite"}}});
    // One reference to each account: after the import the first must hold the replacement for 4,
    // the second still 9.
    writeSetFile(set(), "sepa.xml", "SEPA", "SEPA",
                 {{{"SEPANR", "2"}, {"BANKNR", "4"}}, {{"SEPANR", "3"}, {"BANKNR", "9"}}});
    // ClientImportKeys::Own is what asks for the old bank keys; the earlier call without it gives
    // the account a new key.
    ASSERT_TRUE(importsinglexml(7, set(), QStringLiteral("7.5 - 5"), ClientImportKeys::Own).ok);
    const qint64 first = one("SELECT banknr FROM sys.sysmba WHERE name = 'Erste'").toInt();
    // 9 is ruled out too: 'Erste' is read before 'Zweite', and a replacement key of 9 would take
    // the one the next record is to get back.
    EXPECT_TRUE(first > 0 && first != 4 && first != 9) << first; // a new key of its own
    EXPECT_EQ(one("SELECT mannr FROM sys.sysmba WHERE banknr = 4").toInt(), 2);
    EXPECT_EQ(one("SELECT banknr || '|' || mannr FROM sys.sysmba WHERE name = 'Zweite'").toString(),
              QStringLiteral("9|7"));
    EXPECT_EQ(one("SELECT group_concat(banknr) FROM (SELECT banknr FROM sepa ORDER BY sepanr)").toString(),
              QStringLiteral("%1,9").arg(first));
}

// The client's record, or another client's bank accounts, that cannot be read are not taken for
// none: the set stops whole with that reason, the record is not passed over as done and no bank
// key another client holds is taken again.
TEST_F(ImportTest, ASetWhoseClientOrBankAccountsCannotBeReadStopsWhole)
{
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, name) VALUES (4, 2, 'Andere')")));
    writeSetFile(set(), "sysman.xml", "MANDANTEN", "MANDANT", {{{"MANNR", "3"}, {"EINRICHTNG", "Neu"}}});
    writeSetFile(set(), "sysmba.xml", "MANBANKEN", "BANKVERBINDUNG", {{{"BANKNR", "4"}, {"NAME", "Erste"}}});
    // These pieces have to match the wording of the import's own statements, so a change of the
    // SQL there has to be repeated here.
    const char *const cuts[] = {"SELECT mannr FROM sys.sysman WHERE", "SELECT 1 FROM sys.sysmba WHERE"};
    for (const char *piece : cuts) {
        SCOPED_TRACE(piece);
        // Declared outside the inner block so that the result outlives the cut, which ends with
        // the block and no longer affects the checks after it.
        ClientImportResult result;
        {
            StatementsCut cut(session, piece);
            result = importsinglexml(7, set(), QStringLiteral("7.5 - 5"), ClientImportKeys::Own);
            // Guards the test itself: if no statement matched the piece, nothing was cut and the
            // checks below would say nothing about unreadable tables.
            EXPECT_GT(cut.met(), 0);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("nicht gelesen werden")))
            << result.error.toStdString();
        // The client and the accounts must be as before the import. This also gives the second
        // piece the same starting state, so the loop needs no cleaning up.
        EXPECT_EQ(one("SELECT einrichtng FROM sys.sysman WHERE mannr = 7").toString(), QStringLiteral("Alt"));
        EXPECT_EQ(
            one("SELECT group_concat(banknr || '|' || mannr || '|' || name) FROM sys.sysmba").toString(),
            QStringLiteral("4|2|Andere"));
    }
}

// A restore reads the set with the import of the installation's mode, and only that one.
TEST_F(ImportTest, RestoreImportFollowsTheSharedBaseDataOption)
{
    writeSetFile(set(), "gemeinde.xml", "GEMEINDEN", "GEMEINDE",
                 {{{"GEMNR", "4"}, {"NAME", "Aus dem Satz"}}});
    writeSetFile(set(), "kind.xml", "KINDER", "KIND", {{{"KINDNR", "57"}, {"NAME", "Anna"}, {"GEMNR", "4"}}});
    const struct
    {
        bool shared;
        int municipalities;
        const char *gemnr; // of the child, new keys: the set's 4 or the new municipality's
    } cases[] = {{true, 0, "4"}, {false, 1, "new"}};
    for (const auto &k : cases) {
        // Rows of the case before would spoil the counts, and the reads of gemnr below expect a
        // single child.
        ASSERT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM gemeinde")));
        ASSERT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM kind")));
        // importxmlbackup gets no mode from the caller; it follows this option, which is therefore
        // set before each call.
        ctx.setOption(QStringLiteral("lsinglebasedata"), Value(k.shared));
        ASSERT_TRUE(importxmlbackup(7, set(), QStringLiteral("7.5 - 5")).ok);
        EXPECT_EQ(one("SELECT count(*) FROM gemeinde").toInt(), k.municipalities) << k.shared;
        const QString gemnr = one("SELECT gemnr FROM kind").toString();
        // With shared data the child keeps 4 even though gemeinde is empty here: the key is passed
        // on without looking for its row. Otherwise it must equal the key of the municipality that
        // came in.
        EXPECT_EQ(gemnr, k.shared ? QStringLiteral("4") : one("SELECT gemnr FROM gemeinde").toString());
    }
}

// The facility's record, budget lines, deficit agreements and payroll tables come in
// beside the client's own rows: new row keys, the client's number, every value as in the
// set; the payroll staff keep their personnel numbers, which the months, interruptions
// and stand-ins name.
TEST_F(ImportTest, FacilityAndPayrollTablesComeInBesideTheClientsRows)
{
    Connection &c = session.connection();
    // Each of these rows sits on idnr 1, which the set uses as well, so a record that kept its key
    // would collide or overwrite.
    for (const char *q : {"INSERT INTO einricht (idnr, name1, mnr) VALUES (1, 'Schon da', 7)",
                          "INSERT INTO haushalt (idnr, jahr, typ, mnr) VALUES (1, 2023, 'H', 7)",
                          "INSERT INTO persma (idnr, persnr, jahr, monat, mnr) VALUES (1, 5, 2023, 1, 7)"})
        ASSERT_TRUE(c.exec(QString::fromLatin1(q)));
    const QString s = set();
    writeSetFile(s, "einricht.xml", "EINRICHTUNGEN", "EINRICHT",
                 {{{"IDNR", "1"}, {"EDVNR", "4711"}, {"NAME1", "Kita Löwenzahn &amp; Co"}, {"MNR", "1"}}});
    // Amounts are stored as whole numbers of ten-thousandths: 82000.25 becomes 820002500, 9100.5
    // becomes 91005000, and 0.0001, the smallest step, becomes 1. A conversion with only two
    // decimals would lose the last one.
    writeSetFile(s, "haushalt.xml", "HAUSHALTE", "HAUSHALT",
                 {{{"IDNR", "1"}, {"JAHR", "2024"}, {"TYP", "H"}, {"CE5", "82000.25"}, {"CA12", "9100.5"}},
                  {{"IDNR", "2"}, {"JAHR", "2025"}, {"TYP", "I"}, {"CA21", "0.0001"}}});
    writeSetFile(s, "einrdv.xml", "EINRDVS", "EINRDV",
                 {{{"IDNR", "3"}, {"GUELTIGVON", "01.01.2024"}, {"EINHEIT", "P"}, {"BETRAG", "80.00"}}});
    // Dörr's VERTPERSNR names Clement by personnel number. As these numbers are not renewed, the
    // reference is right as it stands and must not be translated.
    writeSetFile(s, "personal.xml", "PERSONALDATEN", "PERSONAL",
                 {{{"PERSNR", "80412"}, {"NAME", "Clement"}, {"WV1DAT", "31.08.2025"}, {"WV1GRUND", "400"}},
                  {{"PERSNR", "80413"}, {"NAME", "Dörr"}, {"VERTPERSNR", "80412"}}});
    writeSetFile(
        s, "persma.xml", "PERSMAS", "PERSMA",
        {{{"IDNR", "1"}, {"PERSNR", "80412"}, {"JAHR", "2024"}, {"MONAT", "9"}, {"BPK", "4321.09"}}});
    // GRUND is text: '02' has to keep its leading zero. The date changes form, from 01.03.2024 to
    // 2024-03-01.
    writeSetFile(s, "persub.xml", "PERSUBS", "PERSUB",
                 {{{"IDNR", "1"}, {"PERSNR", "80413"}, {"UBRBEG", "01.03.2024"}, {"GRUND", "02"}}});

    const ClientImportResult res = importxml(7, s, QStringLiteral("7.5 - 5"));
    ASSERT_TRUE(res.ok) << res.error.toStdString();

    // Where a statement has to leave out the row that was there before, it filters on its value:
    // jahr > 2023 for the budget, persnr > 5 for the months. The DISTINCT counts then include that
    // row and show that the new keys differ from its key.
    const struct
    {
        const char *sql, *expected;
    } cases[] = {
        {"SELECT group_concat(name1 || '/' || coalesce(CAST(edvnr AS INTEGER), '') || '/' || mnr, ',') FROM "
         "(SELECT * FROM einricht ORDER BY idnr)",
         "Schon da/0/7,Kita Löwenzahn & Co/4711/7"},
        {"SELECT count(DISTINCT idnr) FROM einricht", "2"},
        {"SELECT group_concat(CAST(jahr AS INTEGER) || typ || '/' || coalesce(ce5, 0) || '/' || "
         "coalesce(ca12, 0) || '/' || "
         "coalesce(ca21, 0) || '/' || mnr, ',') "
         "FROM (SELECT * FROM haushalt WHERE jahr > 2023 ORDER BY jahr)",
         "2024H/820002500/91005000/0/7,2025I/0/0/1/7"},
        {"SELECT count(DISTINCT idnr) FROM haushalt", "3"},
        {"SELECT gueltigvon || '/' || einheit || '/' || betrag || '/' || mnr FROM einrdv",
         "2024-01-01/P/800000/7"},
        {"SELECT group_concat(persnr || '/' || name || '/' || coalesce(vertpersnr, 0) || '/' || "
         "coalesce(wv1grund, '') || "
         "'/' || mnr, ',') FROM (SELECT * FROM personal ORDER BY persnr)",
         "80412/Clement/0/400/7,80413/Dörr/80412//7"},
        {"SELECT persnr || '/' || CAST(jahr AS INTEGER) || '/' || CAST(monat AS INTEGER) || '/' || bpk || "
         "'/' || mnr FROM persma WHERE persnr "
         "> 5",
         "80412/2024/9/43210900/7"},
        {"SELECT count(DISTINCT idnr) FROM persma", "2"},
        {"SELECT persnr || '/' || ubrbeg || '/' || grund || '/' || mnr FROM persub", "80413/2024-03-01/02/7"},
    };
    // Both strings are converted from UTF-8, as the expected names contain umlauts.
    for (const auto &k : cases)
        EXPECT_EQ(one(QString::fromUtf8(k.sql)).toString(), QString::fromUtf8(k.expected)) << k.sql;
}

TEST(KeyRules, TableOfCases)
{
    // Old key to new key: group 5 becomes 9 in gr, 2 becomes 7 in xm, scheme 12 becomes 30 in bs.
    const KeyMap gr{{5, 9}}, xm{{2, 7}}, bs{{12, 30}};
    // The fourth part goes through xm and the fifth through gr, so 2|5 becomes 7|9. Swapped maps
    // would find neither key.
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|2|5", gr, xm), QStringLiteral("0700|1200|F|7|9"));
    // A 0 in the fourth part comes out empty, and the separator stays so that the fifth part keeps
    // its place.
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|0|5", gr, xm), QStringLiteral("0700|1200|F||9"));
    // An unknown key, here 3, is emptied in the same way, and whatever follows the fifth part is
    // cut off.
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|3|5|rest", gr, xm), QStringLiteral("0700|1200|F||9"));
    EXPECT_EQ(transformDienstZeiten("", gr, xm), QString());

    // Only the first six digits are replaced, padded with zeros again: 000012 becomes 000030 and
    // 2401 stays.
    EXPECT_EQ(transformLaufId("0000122401", bs), QStringLiteral("0000302401"));
    // Unlike a record reference, a run id of an unknown scheme does not become 0 but is emptied as
    // a whole.
    EXPECT_EQ(transformLaufId("0000132401", bs), QString());
    EXPECT_EQ(transformLaufId("", bs), QString());

    // The outer map goes by prefix. A known prefix with an unknown key (ki99) and a prefix without
    // a map (mi12) both end in 0, while an empty reference stays empty.
    const KeyMaps maps{{"ki", KeyMap{{57, 3}}}};
    EXPECT_EQ(transformDSKey(maps, "ki57"), QStringLiteral("ki3"));
    EXPECT_EQ(transformDSKey(maps, "ki99"), QStringLiteral("ki0"));
    EXPECT_EQ(transformDSKey(maps, "mi12"), QStringLiteral("mi0"));
    EXPECT_EQ(transformDSKey(maps, ""), QString());
    // Shared base data keeps its numbers; the client's own ids are still mapped.
    const QStringList kept = sharedbasedataids();
    // The list of kept prefixes goes before the maps: with it ge4 passes unchanged, without it the
    // missing map for ge turns it into ge0.
    EXPECT_EQ(transformDSKey(maps, "ge4", kept), QStringLiteral("ge4"));
    EXPECT_EQ(transformDSKey(maps, "ge4"), QStringLiteral("ge0"));
    EXPECT_EQ(transformDSKey(maps, "ki57", kept), QStringLiteral("ki3"));

    // The conversions an older set needs.
    const QStringList all{"updateLocalVersion4", "updateDataToVersion5", "updateDataToVersion6",
                          "updateDataToVersion619"};
    EXPECT_EQ(importconversions(""), all);
    EXPECT_EQ(importconversions("6.1 - 8"), (QStringList{"updateLocalVersion4", "updateDataToVersion619"}));
    // One step after '6.1 - 8' the bookings' conversion is no longer wanted, so the number behind
    // the dash takes part in the comparison.
    EXPECT_EQ(importconversions("6.1 - 9"), QStringList{"updateLocalVersion4"});
    // '6.0 - 3' does without the bookings' conversion although both '5.9 - 1' and '6.1 - 8' need
    // it. The condition is therefore not a single limit and must not be reduced to one.
    EXPECT_EQ(importconversions("6.0 - 3"), QStringList{"updateLocalVersion4"});
    // The second entry is left out: a 5.9 set needs the steps to 6 and 619 but not the one to 5.
    EXPECT_EQ(importconversions("5.9 - 1"), all.mid(0, 1) + all.mid(2));
    EXPECT_EQ(importconversions("7.5 - 5"), QStringList{"updateLocalVersion4"});
    // With shared base data only the bookings' conversion, under its condition.
    EXPECT_EQ(importconversions("", true), QStringList{"updateDataToVersion619"});
    EXPECT_EQ(importconversions("6.1 - 8", true), QStringList{"updateDataToVersion619"});
    EXPECT_EQ(importconversions("5.9 - 1", true), QStringList{"updateDataToVersion619"});
    // updateLocalVersion4, which every full import above asks for, is left out too, so for a
    // recent set the list is empty.
    EXPECT_EQ(importconversions("7.5 - 5", true), QStringList());
}

} // namespace
