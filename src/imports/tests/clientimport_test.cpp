#include "imports/clientimport.h"
#include "io/ximport.h"
#include "support/backupfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class ImportTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Alt")));
        QDir().mkpath(set());
    }
    QString set() const { return dir.path() + QStringLiteral("/set"); }
    Value one(const QString &sql, const Params &p = {}) { return session.connection().selectValue(sql, p); }
};

TEST_F(ImportTest, RecordsGetNewKeysAndReferencesFollowThem)
{
    // The client already holds an address under the key the set uses.
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (15, 'Schon da', 7)")));
    const QString s = set();
    writeSetFile(s, "sysman.xml", "MANDANTEN", "MANDANT",
                 {{{"MANNR", "1"}, {"ID", "QUELLE"}, {"EINRICHTNG", "Kita Neu &amp; Gut"}}});
    writeSetFile(s, "sysmba.xml", "MANBANKEN", "BANKVERBINDUNG",
                 {{{"BANKNR", "4"}, {"MANNR", "1"}, {"NAME", "Bank"}}});
    // Müller's employer comes later in the file: resolved in the pass.
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Müller"}, {"ARBEITGEB", "16"}, {"MNR", "1"}},
                  {{"ADRNR", "16"}, {"NAME", "Firma"}, {"MNR", "1"}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND",
                 {{{"KINDNR", "57"}, {"NAME", "Anna"}, {"HAUSARZT", "15"}, {"GRUNR", "5"}}});
    writeSetFile(s, "erzber.xml", "ERZIEHUNGSBERECHTIGTE", "ERZBER",
                 {{{"IDNR", "1"}, {"ADRNR", "15"}, {"KINDNR", "57"}},
                  {{"IDNR", "2"}, {"ADRNR", "15"}, {"KINDNR", "99"}},   // child not in the set
                  {{"IDNR", "3"}, {"ADRNR", "77"}, {"KINDNR", "57"}}}); // address not in the set
    writeSetFile(s, "beitrsma.xml", "BEITRAGSSCHEMEN", "BEITRSMA", {{{"BSMANR", "12"}, {"BANKNR", "4"}}});
    writeSetFile(s, "smandat.xml", "SEPAMANDATE", "SEPAMANDAT",
                 {{{"SMNR", "3"}, {"ADRNR", "15"}, {"KINDNR", "57"}}});
    writeSetFile(s, "szahlung.xml", "SZAHLUNGEN", "SZAHLUNG",
                 {{{"SZNR", "1"}, {"BANKNR", "4"}, {"SMNR", "3"}, {"LAUFID", "0000122401"}},
                  {{"SZNR", "2"}, {"BANKNR", "4"}, {"SMNR", "3"}, {"LAUFID", "0000132401"}},
                  {{"SZNR", "3"}, {"BANKNR", "4"}, {"SMNR", "8"}, {"LAUFID", "0000122401"}}});
    writeSetFile(s, "tasks.xml", "TASKS", "TASK",
                 {{{"TASKNR", "1"}, {"MANNR", "1"}, {"DID1", "ki57"}, {"DID2", "ki99"}, {"DID3", "mi12"}}});

    const ClientImportResult res = importxml(7, s, QStringLiteral("7.5 - 5"));
    ASSERT_TRUE(res.ok) << res.error.toStdString();

    EXPECT_EQ(one("SELECT einrichtng || '|' || id FROM sys.sysman WHERE mannr = 7").toString(),
              QStringLiteral("Kita Neu & Gut|ZIEL"));
    const qint64 bank = one("SELECT banknr FROM sys.sysmba WHERE mannr = 7").toInt();
    const qint64 mueller = one("SELECT adrnr FROM adressen WHERE name = 'Müller'").toInt();
    const qint64 firma = one("SELECT adrnr FROM adressen WHERE name = 'Firma'").toInt();
    const qint64 anna = one("SELECT kindnr FROM kind").toInt();
    const qint64 scheme = one("SELECT bsmanr FROM beitrsma").toInt();
    EXPECT_GT(bank, 0);
    EXPECT_NE(mueller, 15);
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
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("1 Kinder eingelesen - ID:57")));
    EXPECT_EQ(prompter.statusTexts().last(), QStringLiteral("Import beendet"));
}

TEST_F(ImportTest, SetWithOnlyTheClientRecordChangesOnlyThatRecord)
{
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
    writeSetFile(s, "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "15"}, {"NAME", "Müller"}, {"ARBEITGEB", "16"}, {"MITARB", ".T."}, {"MNR", "1"}},
                  {{"ADRNR", "17"}, {"NAME", "Weber"}, {"MITARB", ".T."}, {"MNR", "1"}}});
    writeSetFile(s, "mitarb.xml", "MITARBEITER", "MITARB",
                 {{{"ADRNR", "15"}, {"MBNR", "4"}}, {{"ADRNR", "99"}}}); // 99: no address in the set
    writeSetFile(s, "anstell.xml", "ANSTELLUNGEN", "ANSTELL",
                 {{{"IDNR", "1"}, {"ADRNR", "15"}, {"MBNR1", "3"}}, {{"IDNR", "2"}, {"ADRNR", "99"}}});
    writeSetFile(s, "termin.xml", "TERMINE", "TERMIN",
                 {{{"TERMID", "5"}, {"ADRNR", "17"}}, {{"TERMID", "6"}, {"ADRNR", "99"}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND", {{{"KINDNR", "57"}, {"NAME", "Anna"}}}); // not staff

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
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

TEST(KeyRules, TableOfCases)
{
    const KeyMap gr{{"5", 9}}, xm{{"2", 7}}, bs{{"12", 30}};
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|2|5", gr, xm), QStringLiteral("0700|1200|F|7|9"));
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|0|5", gr, xm), QStringLiteral("0700|1200|F||9"));
    EXPECT_EQ(transformDienstZeiten("0700|1200|F|3|5|rest", gr, xm), QStringLiteral("0700|1200|F||9"));
    EXPECT_EQ(transformDienstZeiten("", gr, xm), QString());

    EXPECT_EQ(transformLaufId("0000122401", bs), QStringLiteral("0000302401"));
    EXPECT_EQ(transformLaufId("0000132401", bs), QString());
    EXPECT_EQ(transformLaufId("", bs), QString());

    const KeyMaps maps{{"ki", KeyMap{{"57", 3}}}};
    EXPECT_EQ(transformDSKey(maps, "ki57"), QStringLiteral("ki3"));
    EXPECT_EQ(transformDSKey(maps, "ki99"), QStringLiteral("ki0"));
    EXPECT_EQ(transformDSKey(maps, "mi12"), QStringLiteral("mi0"));
    EXPECT_EQ(transformDSKey(maps, ""), QString());

    // The conversions an older set needs.
    const QStringList all{"updateLocalVersion4", "updateDataToVersion5", "updateDataToVersion6",
                          "updateDataToVersion619"};
    EXPECT_EQ(importconversions(""), all);
    EXPECT_EQ(importconversions("6.1 - 8"), (QStringList{"updateLocalVersion4", "updateDataToVersion619"}));
    EXPECT_EQ(importconversions("6.1 - 9"), QStringList{"updateLocalVersion4"});
    EXPECT_EQ(importconversions("6.0 - 3"), QStringList{"updateLocalVersion4"});
    EXPECT_EQ(importconversions("5.9 - 1"), all.mid(0, 1) + all.mid(2));
    EXPECT_EQ(importconversions("7.5 - 5"), QStringList{"updateLocalVersion4"});
}

} // namespace
