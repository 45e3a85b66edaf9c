// The standard export over a fee cursor of a small client: the rows of the default, the
// external and the full list against golden files, the previous-month comparison, the
// amount-line variant, and the refusal of a run whose interface parameters are missing.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "exports/exportsinstall.h"
#include "exports/standardexport.h"
#include "fees/calcbbelege.h"
#include "fees/feelistreport.h"
#include "fees/tests/feecursor.h"
#include "support/clientfixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// The fee cursor of one run in March 2026: Lea's voucher with her mother as first payer,
// an external second payer and the youth office; Max's voucher with a refund; Ida's
// voucher whose only amount is the youth office's.
const char *const kCurBab = R"(
SELECT 1 AS belegnr, 1 AS extbelegnr, 1 AS bsetnr, 101 AS bgnr, 91 AS bvnr, 2026 AS bjahr, 3 AS bmonat,
  '2026-03-05' AS faellig, '2026-03-01' AS pausfdat, 7 AS bsmanr, 'KG' AS bsmaid, 1 AS kindnr, 4711 AS kindid,
  'Sonne, Lea' AS kindname, 'Sonne' AS kiname, 'Lea' AS kivorname, '2021-04-05' AS gebdatum, 'w' AS geschlecht,
  'Stern' AS symbol, 6 AS buzeitkat, 35 AS buzeitstd,
  10 AS bznr, 'Eva Sonne' AS bzname, 'Frau' AS bzanrede, '' AS bztitel, 'Sonne' AS bznname, 'Eva' AS bzvorname,
  '' AS bzeinr, 'Hauptstr. 1' AS bzstrasse, 'D' AS bzlkz, '93047' AS bzplz, 'Regensburg' AS bzwohnort,
  '' AS bzortteil, '0941 1' AS bztelefon, 'eva@example.org' AS bzemail, 'Sparkasse' AS bzbankname,
  '' AS bzkontonr, '' AS bzblz, 'DE02750500000000000001' AS bziban, 'BYLADEM1RBG' AS bzbic,
  'Eva Sonne' AS bzkontoinh, 0 AS bzext, 0 AS bzexpnr, 5001 AS bzafadnr, 'L' AS bzzahlart, 5001 AS bzfadnr,
  '' AS bzfadid, 0 AS bzobjnr, 'AZ-1' AS bzaz, 3 AS bzsmnr, 'M-3' AS bzmdref, '2024-01-01' AS bzmdseit,
  '2026-02-05' AS bzmdls, 'W' AS bzmdart,
  11 AS abznr, 'Jugendwerk Ost' AS abzname, '' AS abzanrede, '' AS abznname, '' AS abzvorname,
  'Jugendwerk Ost e.V.' AS abzeinr, 'Ring 2' AS abzstrasse, 'D' AS abzlkz, '93053' AS abzplz,
  'Regensburg' AS abzwohnort, '' AS abzortteil, '' AS abztelefon, '' AS abzemail, '' AS abzbanknam,
  '' AS abziban, '' AS abzbic, '' AS abzkontoin, 1 AS abzext, 0 AS abzafadnr, 'U' AS abzzahlart,
  6001 AS abzfadnr, '' AS abzfadid, 0 AS abzobjnr, 'EXT-9' AS abzaz, 0 AS abzsmnr,
  0 AS wbznr, '' AS wbzname, 0 AS wbzext, 0 AS wbzfadnr, 0 AS wbzsmnr,
  1 AS janr, 'JA-77' AS jaaz, 1 AS bartnr, 'Grundbeitrag [AM]' AS text, 1.0 AS menge, 150.0 AS ebetrag,
  100.0 AS betragbz, 0.0 AS betragabz, 0.0 AS betragwbz, 50.0 AS betragja
UNION ALL SELECT 1, 1, 2, 101, 91, 2026, 3, '2026-03-05', '2026-03-01', 7, 'KG', 1, 4711, 'Sonne, Lea', 'Sonne',
  'Lea', '2021-04-05', 'w', 'Stern', 6, 35, 10, 'Eva Sonne', 'Frau', '', 'Sonne', 'Eva', '', 'Hauptstr. 1', 'D',
  '93047', 'Regensburg', '', '0941 1', 'eva@example.org', 'Sparkasse', '', '', 'DE02750500000000000001',
  'BYLADEM1RBG', 'Eva Sonne', 0, 0, 5001, 'L', 5001, '', 0, 'AZ-1', 3, 'M-3', '2024-01-01', '2026-02-05', 'W',
  11, 'Jugendwerk Ost', '', '', '', 'Jugendwerk Ost e.V.', 'Ring 2', 'D', '93053', 'Regensburg', '', '', '', '',
  '', '', '', 1, 0, 'U', 6001, '', 0, 'EXT-9', 0, 0, '', 0, 0, 0,
  1, 'JA-77', 2, 'Mittagessen', 20.0, 3.5, 40.0, 30.0, 0.0, 0.0
UNION ALL SELECT 2, 2, 1, 102, 92, 2026, 3, '2026-03-05', '2026-03-01', 7, 'KG', 2, 4712, 'Berg, Max', 'Berg',
  'Max', '2020-09-10', 'm', 'Mond', 5, 30, 20, 'Tom Berg', 'Herr', 'Dr.', 'Berg', 'Tom', '', 'Weg 3', 'D', '93049',
  'Regensburg', 'West', '', '', '', '', '', '', '', '', 0, 0, 5002, 'U', 5002, '', 0, '', 0, '', NULL, NULL, '',
  0, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '', 0, '', 0, '', 0, 0, '', 0, 0, 0,
  0, '', 1, 'Grundbeitrag [AM]', 1.0, 120.0, 120.0, 0.0, 0.0, 0.0
UNION ALL SELECT 2, 2, 2, 102, 92, 2026, 3, '2026-03-05', '2026-03-01', 7, 'KG', 2, 4712, 'Berg, Max', 'Berg',
  'Max', '2020-09-10', 'm', 'Mond', 5, 30, 20, 'Tom Berg', 'Herr', 'Dr.', 'Berg', 'Tom', '', 'Weg 3', 'D', '93049',
  'Regensburg', 'West', '', '', '', '', '', '', '', '', 0, 0, 5002, 'U', 5002, '', 0, '', 0, '', NULL, NULL, '',
  0, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '', 0, '', 0, '', 0, 0, '', 0, 0, 0,
  0, '', 3, 'Erstattung Februar', 1.0, -150.0, -150.0, 0.0, 0.0, 0.0
UNION ALL SELECT 3, 3, 1, 103, 93, 2026, 3, '2026-03-05', '2026-03-01', 7, 'KG', 3, 4713, 'Wald, Ida', 'Wald',
  'Ida', '2022-01-02', 'w', '', 4, 25, 30, 'Uwe Wald', 'Herr', '', 'Wald', 'Uwe', '', 'Platz 4', 'D', '93055',
  'Regensburg', '', '', '', '', '', '', '', '', '', 0, 0, 5003, 'L', 5003, '', 0, '', 0, '', NULL, NULL, '',
  0, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '', 0, '', 0, '', 0, 0, '', 0, 0, 0,
  1, 'JA-78', 1, 'Grundbeitrag [AM]', 1.0, 90.0, 0.0, 0.0, 0.0, 90.0
)";

class StandardExport : public ClientFixture
{
protected:
    StandardExport()
        : ClientFixture(ClientSetup()
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables()
                            .today(QDate(2026, 3, 20)))
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installExports();
        for (const char *sql : {
                 "INSERT INTO main.jugamt (janr, name, name2, strasse, lkz, plz, wohnort, telefon, email, "
                 "fadnr, "
                 "fadid, objnr, mnr) VALUES (1, 'Amt für Jugend', 'und Familie', 'Amtsplatz 1', 'D', "
                 "'93047', "
                 "'Regensburg', '0941 5', 'ja@example.org', 8001, 'JA1', 12, 5)",
                 // February: Eva paid 140.00 for Lea as first payer, Tom 120.00 for Max.
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bsmanr, bznr, bzbetrag, abznr, "
                 "abzbetrag, wbznr, wbzbetrag, mnr) VALUES (50, 'B', 1, 2026, 2, 7, 10, 1400000, 11, 0, 0, "
                 "0, 5), "
                 "(51, 'B', 2, 2026, 2, 7, 20, 1200000, 0, 0, 0, 0, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        makeFeeCursor(db(), QString::fromUtf8(kCurBab));
        // The literal amounts are euros; the cursor keeps money in 1/10000.
        QStringList sets;
        for (const char *c :
             {"menge", "ebetrag", "betragbz", "betragabz", "betragwbz", "betragja", "buzeitstd"})
            sets << QStringLiteral("%1 = CAST(round(%1 * 10000) AS INTEGER)").arg(QString::fromLatin1(c));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET ") + sets.join(QStringLiteral(", "))));
    }

    // The rows of curBED, one line each: every column that holds a value, in the
    // cursor's order, as name=value; amounts with two decimals.
    QString dump()
    {
        QueryResult r;
        EXPECT_TRUE(cursor::read(db(), QStringLiteral("curBED"), r));
        QString out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList cells;
            for (const FieldDef &f : bobestandard::curbedfields()) {
                const Value v = r.value(i, f.name);
                QString text;
                if (f.type == u'Y')
                    text = v.toMoney() == Money() ? QString() : v.toMoney().toPlainString(2);
                else if (f.type == u'D')
                    text = v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
                else if (f.type == u'L')
                    text = v.toBool() ? QStringLiteral("1") : QString();
                else if (f.type == u'C')
                    text = v.toString();
                else
                    text = v.toInt() == 0 ? QString() : QString::number(v.toInt());
                if (!text.isEmpty())
                    cells << f.name + u'=' + text;
            }
            out += cells.join(u';') + u'\n';
        }
        return out;
    }
    static QByteArray golden(const QString &name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // Runs the exporter of the class in the mode; the rows it wrote.
    int run(const QString &className, const QString &mode, bool allTexts = false)
    {
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(className);
        EXPECT_TRUE(e);
        if (!e)
            return -1;
        auto *s = static_cast<bobestandard *>(e.get());
        s->dfaellig = QDate(2026, 3, 10);
        s->lprintallpostexte = allTexts;
        s->lsetkostenstelle = false;
        const bool done = e->createexportfile(mode);
        EXPECT_EQ(done, e->nbuchungencount > 0);
        EXPECT_EQ(e->nexportcount, e->nbuchungencount);
        return e->nbuchungencount;
    }
};

TEST_F(StandardExport, EachListModeGivesItsPayerRowsAsTheGoldenFilesShow)
{
    struct Case
    {
        const char *mode;
        const char *file;
        int rows;
    } cases[] = {
        // Default: the first payers (Lea's with the youth office's share, Max's credit,
        // Ida's only youth-office amount gives none); the external payer is left out.
        {"R", "standard_default.txt", 2},
        // External: the external second payer and the youth office of Lea and Ida.
        {"E", "standard_extern.txt", 3},
        // Full: first payers, Ida's too, and the second payer.
        {"ALL", "standard_all.txt", 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(QStringLiteral("boBEStandard"), QString::fromLatin1(c.mode)), c.rows) << c.mode;
        EXPECT_EQ(dump().toUtf8(), golden(QString::fromLatin1(c.file))) << c.mode;
    }
}

// The first row, which names the month the previous month is read for, cannot be read when the
// run begins (the store refuses its statement once): that is no run without rows, and no list
// is made without the previous month's comparison; the export is taken back and told once.
TEST_F(StandardExport, AFirstRowThatCannotBeReadStopsTheExport)
{
    static bool refuseOnce = false;
    struct FirstRowRefused : bobestandard
    {
        sqlite3 *db = nullptr;
        bool runexport(const QString &mode) override
        {
            refuseOnce = true;
            sqlite3_set_authorizer(
                db,
                [](void *, int action, const char *table, const char *, const char *, const char *) {
                    if (!refuseOnce || action != SQLITE_READ || !table || qstricmp(table, "curbab") != 0)
                        return SQLITE_OK;
                    refuseOnce = false;
                    return SQLITE_DENY;
                },
                nullptr);
            const bool done = bobestandard::runexport(mode);
            sqlite3_set_authorizer(db, nullptr, nullptr);
            return done;
        }
    } e;
    ASSERT_TRUE(e.Init());
    e.db = session.sqlite().handle();
    e.dfaellig = QDate(2026, 3, 10);
    const qsizetype before = prompter.messages().size();
    EXPECT_FALSE(e.createexportfile(QStringLiteral("R")));
    EXPECT_FALSE(refuseOnce) << "the first row's statement was refused";
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Es wurde keine Exportdatei angelegt")))
        << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("authoriz"))) << told.first().toStdString();
}

TEST_F(StandardExport, AnUnchangedAmountInAnotherRoleCountsAsUnchanged)
{
    // Eva paid 140.00 in February as first payer and Lea's voucher nets 140.00 for her
    // now: unchanged; as second payer the same amount is unchanged as well.
    bobestandard e;
    e.readvormonatsdaten(7, 2026, 3);
    ASSERT_TRUE(e.lvormonatsvergleich);
    EXPECT_FALSE(e.isaenderungzuvormonat(1, 10, Money::fromWhole(140)));
    EXPECT_TRUE(e.isaenderungzuvormonat(1, 10, Money::fromWhole(150)));
    EXPECT_TRUE(e.isaenderungzuvormonat(0, 10, Money::fromWhole(140))) << "no child: changed";
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET abznr = 10, abzbetrag = 1400000, bznr = 0, "
                                         "bzbetrag = 0 WHERE bgnr = 50")));
    e.readvormonatsdaten(7, 2026, 3);
    EXPECT_FALSE(e.isaenderungzuvormonat(1, 10, Money::fromWhole(140)));
    // January compares with December of the year before, where nothing was billed.
    e.readvormonatsdaten(7, 2026, 1);
    EXPECT_FALSE(e.lvormonatsvergleich);
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET bjahr = 2025, bmonat = 12 WHERE bgnr = 51")));
    e.readvormonatsdaten(7, 2026, 1);
    EXPECT_TRUE(e.lvormonatsvergleich);
    EXPECT_FALSE(e.isaenderungzuvormonat(2, 20, Money::fromWhole(120)));
}

TEST_F(StandardExport, AnotherClientsVouchersInTheSharedDatabaseAreNoPreviousMonth)
{
    // Client 6 keeps its rows in the same database (SingleDB): its February voucher for a
    // child and payer of the same numbers, and its December one.
    setBoMultipleDatabases(false);
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bsmanr, bznr, bzbetrag, "
                       "abznr, abzbetrag, "
                       "wbznr, wbzbetrag, mnr) VALUES (60, 'B', 1, 2026, 2, 7, 10, 1500000, 0, 0, 0, 0, 6), "
                       "(61, 'B', 2, 2025, 12, 7, 20, 1200000, 0, 0, 0, 0, 6)")));
    bobestandard e;
    e.readvormonatsdaten(7, 2026, 3);
    ASSERT_TRUE(e.lvormonatsvergleich);
    EXPECT_FALSE(e.isaenderungzuvormonat(1, 10, Money::fromWhole(140)));
    EXPECT_TRUE(e.isaenderungzuvormonat(1, 10, Money::fromWhole(290)));
    e.readvormonatsdaten(7, 2026, 1);
    EXPECT_FALSE(e.lvormonatsvergleich);
}

TEST_F(StandardExport, TheAmountLineVariantListsTheSharesOthersTakeOver)
{
    ASSERT_EQ(run(QStringLiteral("boBEStandardJUL"), QString()), 3);
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curBED"), r));
    // Lea's row: each position in full, then what the youth office and the second payer
    // take over; her mother's own share remains.
    EXPECT_EQ(r.value(0, QStringLiteral("text1")).toString(), QStringLiteral("Grundbeitrag März"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag1")).toMoney(), Money::fromWhole(150));
    EXPECT_EQ(r.value(0, QStringLiteral("text2")).toString(),
              QStringLiteral("- Kostenübernahme durch Jugendamt"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag2")).toMoney(), Money::fromWhole(-50));
    EXPECT_EQ(r.value(0, QStringLiteral("text3")).toString(), QStringLiteral("Mittagessen"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag3")).toMoney(), Money::fromWhole(70));
    EXPECT_EQ(r.value(0, QStringLiteral("text4")).toString(), QStringLiteral("- Jugendwerk Ost"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag4")).toMoney(), Money::fromWhole(-30));
    EXPECT_EQ(r.value(0, QStringLiteral("sumbzbetr")).toMoney(), Money::fromWhole(140));
    EXPECT_EQ(r.value(0, QStringLiteral("sumessen")).toMoney(), Money::fromWhole(70));
}

TEST_F(StandardExport, TheDifferenceVariantListsWhatTheReferenceFeeTypeCostsMore)
{
    // Fee type 1 refers to fee type 2, which costs 30.00 more; fee type 3 has no reference
    // but its account is listed; fee type 4 neither.
    for (const char *sql : {
             "INSERT INTO main.beitrart (bartnr, bez, refbartnr, kostenst, variabel, mnr) VALUES (1, "
             "'Ermäßigt', 2, "
             "'', 0, 5), (2, 'Regel', 0, '', 0, 5), (3, 'Essen', 0, '4711/a/b/01', 0, 5), (4, 'Spiel', 0, "
             "'9/x', 0, 5)",
             "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (1, 1, '2025-09-01', "
             "1000000, "
             "5), (2, 2, '2025-09-01', 1300000, 5)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    makeFeeCursor(
        db(),
        QStringLiteral(
            "SELECT 1 AS belegnr, 1 AS kindnr, 10 AS bznr, 'Eva Sonne' AS bzname, 2026 AS bjahr, 3 AS "
            "bmonat, 6 AS buzeitkat, 7 AS bsmanr, 1 AS bartnr, 'Ermäßigt' AS text, 10000 AS menge, "
            "1000000 AS betragbz, 0 AS betragabz, 0 AS betragwbz, 0 AS betragja "
            "UNION ALL SELECT 1, 1, 10, 'Eva Sonne', 2026, 3, 6, 7, 3, 'Essen', 10000, 150000, 0, 0, 50000 "
            "UNION ALL SELECT 1, 1, 10, 'Eva Sonne', 2026, 3, 6, 7, 4, 'Spiel', 10000, 50000, 0, 0, 0"));
    bocalcbbelege run;
    run.parameters.nbeitragsschema = 7;
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBEStandardDIFF"));
    ASSERT_TRUE(e);
    auto *diff = static_cast<bobestandarddiff *>(e.get());
    diff->cdifferenzkonten = QStringLiteral(";471101;");
    e->ocalcbeitrag = &run;
    EXPECT_TRUE(e->createexportfile());
    e->ocalcbeitrag = nullptr;
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curBED"), r));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("text1")).toString(), QStringLiteral("Ermäßigt"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag1")).toMoney(), Money::fromWhole(30));
    EXPECT_EQ(r.value(0, QStringLiteral("text2")).toString(), QStringLiteral("Essen"));
    EXPECT_EQ(r.value(0, QStringLiteral("betrag2")).toMoney(), Money::fromWhole(20)) << "the whole position";
    EXPECT_EQ(r.value(0, QStringLiteral("text3")).toString(), QString());
    EXPECT_EQ(r.value(0, QStringLiteral("sumbzbetr")).toMoney(), Money::fromWhole(50));
}

// An exporter whose target needs the client's accounting number.
class NeedsClientNumber : public bobeitragsexport
{
public:
    QString target;
    QString validateexportpar() override
    {
        return QStringLiteral("Die Mandantennummer fehlt.") + u'\r' +
               QStringLiteral("Die Kostenstelle fehlt.");
    }

protected:
    bool runexport(const QString &) override
    {
        cbuchungsfilename = QStringLiteral("DIDI-BUC.txt");
        lexternpath = true;
        cpathname = target;
        if (!openexport())
            return false;
        write(QStringLiteral("Buchung"));
        ++nexportcount;
        return closeexport();
    }
};

TEST_F(StandardExport, AnExportWithIncompleteInterfaceParametersIsRefusedAndWritesNothing)
{
    NeedsClientNumber e;
    ASSERT_TRUE(e.Init());
    e.target = dir.path();
    EXPECT_FALSE(e.createexportfile());
    EXPECT_EQ(e.nexportcount, 0);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/DIDI-BUC.txt")));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(
        prompter.messages().last(),
        QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!\rDie "
                       "Mandantennummer fehlt.\rDie Kostenstelle fehlt."));
}

// A fee list's action hands the exporter's rows to the layout: one row per voucher and
// payer as curBAB, by child and voucher when the list is sorted so, curBED gone.
TEST_F(StandardExport, TheFeeListActionMakesTheNoticeRowsTheListsCursor)
{
    setBeitragsCursor(QStringLiteral("kindname, p.belegnr, p.lfdnr"), QStringLiteral("E"));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curBED")));
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral(
                      "SELECT kindname || '|' || belegnr || '|' || bznr || '|' || janr FROM temp.curBAB")),
        (QStringList{"Sonne, Lea|1|11|0", "Sonne, Lea|1|0|1", "Wald, Ida|3|0|1"}));
}

} // namespace
} // namespace kita::test
