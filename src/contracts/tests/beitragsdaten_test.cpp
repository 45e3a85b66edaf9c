// The contract's fee data over a client's real agreements: which agreement counts on the
// reference date, the fee record with its period and amounts per payer, the walk over
// parallel agreements and the notice date stored in the agreement.

#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "util/globals.h"

#include <gtest/gtest.h>
#include <tuple>

namespace kita::test {
namespace {

// Runs the contract's fee data against a real client database with one child, two payers and three
// agreements. The tests share one path: setbeitrag picks the agreement by date or by key,
// getbeitrag then fills the record kb in globals(), and getbeitragbetraege narrows that record to
// one payer. The child and the reference date are not passed along but live in run, which child
// and fee reach through bovdr. A test that needs the child's data therefore calls readChild before
// it picks an agreement.
class FeeData : public ClientFixture
{
protected:
    FeeData() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createServiceTables(db()));
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        // Amounts and quantities are stored in ten-thousandths: bzbetrag 400000 prints as 40,00 €
        // and menge 10000 as 1. The tests rely on the start dates of agreements 100, 101 and 102,
        // which are 2024-09-01, 2025-01-01 and 2025-09-01.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, aufndat, austrdat) VALUES "
                 "(1, 'Müller', 'Anna', '2024-09-01', '')",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort) VALUES "
                 "(10, 'Frau', 'Müller', 'Maria', 'Hauptstr. 1', '94032', 'Passau'), "
                 "(11, 'Herr', 'Müller', 'Karl', 'Hauptstr. 1', '94032', 'Passau')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(1, 1, 10, 1, 'Mutter', 1), (2, 2, 11, 1, 'Vater', 1)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, monate, standard, banknr) VALUES "
                 "(1, 'Standard', 'E', 1, 0), (2, 'Sonder', '', 0, 0)",
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, "
                 "bzzahlart, "
                 "bzbetrag, abznr, abzzahlart, abzbetrag, bescheidam) VALUES "
                 "(100, 1, 'V', 1, '2024-09-01', '', 10, 'L', 400000, 11, 'Ü', 600000, ''), "
                 "(101, 1, 'V', 2, '2025-01-01', '', 10, 'Ü', 500000, 0, '', 0, ''), "
                 "(102, 1, 'V', 1, '2025-09-01', '', 10, 'B', 100000, 0, '', 0, '')",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
                 "betragbz, betragabz) VALUES "
                 "(1, 100, 'V', '', 1, 1, 'Grundbeitrag Bärchen', 10000, 1000000, 400000, 600000), "
                 "(2, 100, 'V', 'S', 2, 1, 'Ruhend', 10000, 70000, 70000, 0), "
                 "(3, 100, 'V', '', 3, 1, 'Spielgeld', 10000, 0, 0, 0), "
                 "(4, 101, 'V', '', 1, 1, 'Sonderbeitrag', 20000, 250000, 500000, 0), "
                 "(5, 101, 'V', '', 2, 2, 'Essensgeld', 10000, 1000000, 1000000, 0), "
                 "(6, 102, 'V', '', 1, 2, 'Essensgeld', 10000, 1000000, 1000000, 0)",
                 // Fee type 1 keeps the amounts as entered; fee type 2 has a price per period.
                 "INSERT INTO main.beitrart (bartnr, bez, multiple, variabel) VALUES (1, 'Grundbeitrag', 1, "
                 "1), "
                 "(2, 'Essensgeld', 0, 0)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag) VALUES "
                 "(1, 2, '2024-09-01', '2025-08-31', 1200000), (2, 2, '2025-09-01', '', 1300000)",
             }) {
            // The statements hold umlauts, so they are converted as UTF-8. A failing one stops the
            // set-up and shows its SQL with the database error.
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
        }
        // The objects hold plain pointers to each other. They are members of one fixture, so no
        // pointer outlives its target.
        fee.bovdr = &run;
        fee.bovd = &child;
        child.bovdr = &run;
        run.nkindnr = 1;
        run.daufnahmedatum = QDate(2024, 9, 1);
    }
    // Runs while the members still exist, so child can still reach run when it is reset.
    void TearDown() override { child.resetdaten(); }
    // Gives one field of the global record kb as text, with dates in ISO form so that the tables
    // below can hold plain strings. The record must already exist, because the pointer is not
    // checked.
    static QString kb(const char *field)
    {
        const Value v = globals().object(QStringLiteral("kb"))->value(QString::fromLatin1(field));
        return v.isDate() ? v.toDate().toString(Qt::ISODate) : v.toString();
    }
    // The date goes into run first, since getvertragsdaten takes no argument. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    void readChild(const QDate &stichtag)
    {
        run.dstichtag = stichtag;
        ASSERT_TRUE(child.getvertragsdaten());
    }
    // Answers a null string for any print setting, so no stored setting shapes the run. It is
    // static because the initializer of run calls it while the fixture is still being built.
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    TestProgram app;
    // Declared before child and fee, which point to it, so it is destroyed after them.
    bovertragsdruck run{plain()};
    bovertragsdaten child;
    bovertragsbuchungsdaten fee;
};

TEST_F(FeeData, TheLatestAgreementOnTheDateComesFirst)
{
    // On 2025-02-01 agreements 100 and 101 have begun and 102 has not, hence the list 101, 100
    // with the later start in front.
    EXPECT_EQ(fee.setbeitrag(0, QDate(2025, 2, 1)), ReadOutcome::Rows);
    EXPECT_EQ(fee.nkindbetridnr, 101);
    EXPECT_EQ(fee.abvnummern, (QList<qint64>{101, 100}));
    EXPECT_EQ(fee.czahlart, QStringLiteral("Ü"));
    // One day before 101 starts, only 100 is left.
    std::ignore = fee.setbeitrag(0, QDate(2024, 12, 31));
    EXPECT_EQ(fee.abvnummern, (QList<qint64>{100}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET gueltigvon = '2024-09-01' WHERE bgnr = 101")));
    std::ignore = fee.setbeitrag(0, QDate(2025, 2, 1));
    EXPECT_EQ(fee.abvnummern, (QList<qint64>{100, 101})); // equal starts: the standard schema first
    // With this switch on, 101 drops out although its dates fit, because its schema 2 is not
    // marked as standard.
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("VereinbarungAusStandardSchema"),
           Value(QStringLiteral("1")));
    std::ignore = fee.setbeitrag(0, QDate(2025, 2, 1));
    EXPECT_EQ(fee.abvnummern, (QList<qint64>{100}));
    // By key, an agreement starting after the reference date moves the date to its start.
    run.dstichtag = QDate(2025, 3, 1);
    std::ignore = fee.setbeitrag(102, QDate());
    EXPECT_EQ(run.dstichtag, QDate(2025, 9, 1));
}

TEST_F(FeeData, TheFeeRecordOfTheWholeAgreementAndOfOnePayer)
{
    // The child is read for the same date that picks the agreement: 2024-10-01 lies before 101
    // starts, so 100 is the one found.
    readChild(QDate(2024, 10, 1));
    std::ignore = fee.setbeitrag(0, run.dstichtag);
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    struct Case
    {
        // The number in a field name follows the position's place in the agreement, not a running
        // count: position 2 is paused, its slot stays empty and Spielgeld remains in b3, while
        // positionen counts 2. The fee of 100,00 € splits into 40,00 € in bsum and 60,00 € in
        // babz; the paused 7,00 € is in neither. The schema's months give September to July, so
        // collection ends on 2025-07-31 although the agreement is open-ended.
        const char *field, *value;
    } whole[] = {{"gueltig", "Diese Vereinbarung ist gültig ab 01.09.2024."},
                 {"monate", "September bis Juli (11 Monate)"},
                 {"mone", "\\'fe"},
                 {"ezrvon", "2024-09-01"},
                 {"ezrbis", "2025-07-31"},
                 {"b1", "100,00 €"},
                 {"ba1", "Grundbeitrag Bärchen"},
                 {"m1", "1"},
                 {"eb1", "100,00 €"},
                 {"b2", ""}, // the paused position is left out
                 {"ba2", ""},
                 {"b3", "0,00 €"},
                 {"ba3", "Spielgeld"},
                 {"positionen", "2"},
                 {"abznr", "11"},
                 {"babz", "60,00 €"},
                 {"bsum", "40,00 €"},
                 {"zahlart", "L"},
                 {"zal", "\\'fe"},
                 {"bznr", "10"}};
    for (const auto &c : whole)
        EXPECT_EQ(kb(c.field), QString::fromUtf8(c.value)) << c.field;
    // The table is RTF, so the umlaut appears as an escape here, while ba1 keeps the character
    // itself.
    EXPECT_TRUE(kb("tab").contains(QStringLiteral("Grundbeitrag B\\'e4rchen")));
    EXPECT_EQ(globals().object(QStringLiteral("eb"))->value(QStringLiteral("bzvname")).toString(),
              QStringLiteral("Maria Müller"));

    // Rewrites the same kb record for one payer. Position 1 now shows betragbz, 400000 or 40,00 €,
    // instead of the full 100,00 €, and its text is marked as a share.
    fee.getbeitragbetraege(QStringLiteral("B"));
    EXPECT_EQ(kb("b1"), QStringLiteral("40,00 €"));
    EXPECT_EQ(kb("ba1"), QStringLiteral("Grundbeitrag Bärchen (anteilig)"));
    EXPECT_EQ(kb("b2"), QString()); // no share of this payer
    EXPECT_EQ(kb("bsum"), QStringLiteral("40,00 €"));
    // The letter picks the payer whose method of payment counts: B has 'L' in bzzahlart, A has 'Ü'
    // in abzzahlart. Without a letter the answer is false.
    EXPECT_TRUE(fee.islszahler(QStringLiteral("B"), false));
    EXPECT_FALSE(fee.islszahler(QStringLiteral("A"), true)); // pays by transfer
    EXPECT_FALSE(fee.islszahler(QString(), true));
    EXPECT_EQ(fee.getmandatsstatus(), -1); // direct debit without a mandate
}

TEST_F(FeeData, CollectionPeriodEndsWithTheChildsStay)
{
    // Written before readChild, so the child is read with the leaving date. 2025-03-15 lies before
    // the schema's last month ends on 2025-07-31, and the earlier date wins.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET austrdat = '2025-03-15' WHERE kindnr = 1")));
    readChild(QDate(2024, 10, 1));
    std::ignore = fee.setbeitrag(100, QDate());
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    EXPECT_EQ(kb("ezrbis"), QStringLiteral("2025-03-15"));
}

TEST_F(FeeData, ParallelAgreementsAreWalkedOnlyWhenAsked)
{
    readChild(QDate(2025, 2, 1));
    std::ignore = fee.setbeitrag(0, run.dstichtag);
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    int runs = 0;
    // The first call returns true for the agreement already loaded and the second returns false,
    // so a caller can use the same loop with or without the option.
    while (fee.getnextbeitragsvereinbarung())
        ++runs;
    EXPECT_EQ(runs, 1);
    // The finished walk has put itself back to the start, so the same object can be walked again,
    // now over 101 and then 100.
    ctx.setOption(QStringLiteral("printparallelebeitragsvereinbarungen"), Value(true));
    QStringList seen;
    while (fee.getnextbeitragsvereinbarung())
        seen << kb("ba1");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Sonderbeitrag"), QStringLiteral("Grundbeitrag Bärchen")}));
    // The call that returns false also reloads the first agreement. Code after the loop therefore
    // sees the same record as before it.
    EXPECT_EQ(kb("ba1"), QStringLiteral("Sonderbeitrag")); // the first agreement is current again
    EXPECT_EQ(fee.nbvidx, 0);
}

TEST_F(FeeData, TheNoticeDateIsKeptOnlyWhereTheAgreementHoldsIt)
{
    std::ignore = fee.setbeitrag(100, QDate());
    ASSERT_TRUE(fee.setbescheiddatum(QDate(2024, 9, 20)));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bescheidam FROM main.bbeleg WHERE bgnr = 100")),
              QStringList{QStringLiteral("2024-09-20")});
    // The agreement went away meanwhile: nothing stored, and the date held stays the old one.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bbeleg WHERE bgnr = 100")));
    // The update finds no row, so the call reports failure and dbescheiddatum is not advanced to a
    // date that was never stored.
    EXPECT_FALSE(fee.setbescheiddatum(QDate(2024, 10, 1)));
    EXPECT_EQ(fee.dbescheiddatum, QDate(2024, 9, 20));
    // This call answers true even without the row, but kb receives the held 2024-09-20 and not the
    // date passed in.
    EXPECT_TRUE(fee.setbescheiddaten(QDate(2024, 10, 1)));
    EXPECT_EQ(kb("bescheiddatum"), QStringLiteral("2024-09-20"));
}

TEST_F(FeeData, NoAgreementIsReported)
{
    // One month before the first agreement starts, so the choice by date comes up empty and the
    // key is 0.
    readChild(QDate(2024, 8, 1));
    EXPECT_EQ(fee.setbeitrag(0, run.dstichtag), ReadOutcome::None);
    EXPECT_EQ(fee.nkindbetridnr, 0);
    // Exactly one message is announced. The second getbeitrag runs with lsilent set, and a message
    // from it would turn up in unexpected().
    prompter.expectMessage(QStringLiteral("Keinen gültigen Beitragssatz gefunden!"));
    EXPECT_EQ(fee.getbeitrag(), ReadOutcome::None);
    fee.lsilent = true;
    EXPECT_EQ(fee.getbeitrag(), ReadOutcome::None);
    EXPECT_TRUE(prompter.unexpected().isEmpty());
    // The record exists even without an agreement and holds its defaults. The default sum carries
    // no euro sign, unlike a computed one.
    EXPECT_EQ(kb("bsum"), QStringLiteral("0,00"));
}

TEST_F(FeeData, MandatesOnlyForDirectDebitPayers)
{
    readChild(QDate(2025, 2, 1));
    std::ignore = fee.setbeitrag(101, QDate());
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    EXPECT_FALSE(fee.isnewmandat()); // pays by transfer
    // Direct debit without the client's SEPA parameters: no mandate, nothing shown.
    std::ignore = fee.setbeitrag(100, QDate());
    // The record has to be read again after the change of agreement, so that the payment method is
    // that of 100 and no longer that of 101.
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    EXPECT_FALSE(fee.isnewmandat());
    EXPECT_EQ(globals().object(QStringLiteral("sm"))->value(QStringLiteral("smnr")).toInt(), 0);
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT smnr FROM main.smandat")).isEmpty());
}

TEST_F(FeeData, PositionsArePricedForTheReferenceDate)
{
    struct Case
    {
        // Both positions are stored with 100,00 €, but fee type 2 takes its price from bartbetr:
        // 120,00 € up to 2025-08-31 and 130,00 € from 2025-09-01. The field differs because
        // Essensgeld is the second position of 101 and the first of 102.
        qint64 agreement;
        QDate stichtag;
        const char *field, *amount;
    } cases[] = {{101, QDate(2025, 2, 1), "b2", "120,00 €"}, {102, QDate(2025, 10, 1), "b1", "130,00 €"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.agreement);
        readChild(c.stichtag);
        // Both agreements have begun by their reference date, so choosing by key leaves the date
        // set by readChild as it is.
        std::ignore = fee.setbeitrag(c.agreement, QDate());
        ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
        EXPECT_EQ(kb(c.field), QString::fromUtf8(c.amount));
    }
    // The agreement itself keeps its stored prices.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT ebetrag FROM main.bpos WHERE bpnr = 6")).toMoney(),
              Money::fromWhole(100));
}

TEST_F(FeeData, AnAgreementIsCreatedFromTheStartDate)
{
    readChild(QDate(2026, 9, 1));
    // Returns the key of the new agreement, or 0 when none was made.
    const qint64 key = fee.createbeitragsvereinbarung(QDate(2026, 9, 1));
    ASSERT_GT(key, 0);
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral("SELECT kindnr, btyp, gueltigvon FROM main.bbeleg WHERE bgnr = ?"),
                        {Value(key)}),
              QStringList{QStringLiteral("1|V|2026-09-01")});
    std::ignore = fee.setbeitrag(key, QDate());
    EXPECT_EQ(fee.nkindbetridnr, key);
    // Without a child or a start nothing is made.
    EXPECT_EQ(fee.createbeitragsvereinbarung(QDate()), 0);
    // The child comes from run, so clearing it there is enough to make the call refuse.
    run.nkindnr = 0;
    EXPECT_EQ(fee.createbeitragsvereinbarung(QDate(2026, 9, 1)), 0);
    // Three agreements from the set-up plus the one created above; the two refused calls left no
    // row behind.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.bbeleg")),
              QStringList{QStringLiteral("4")});
}

TEST_F(FeeData, TheMealSchemaOptionGivesMealsAFeeShapedRecord)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // The record es is global. Without this release the one made in the first pass would still
        // be there in the second, where none is expected.
        globals().releaseObject(QStringLiteral("es"));
        ctx.setOption(QStringLiteral("includeverpflegungsschema"), on);
        fee.initbeitragsdaten();
        const DataObject *es = globals().object(QStringLiteral("es"));
        ASSERT_EQ(es != nullptr, on);
        if (!es)
            continue;
        EXPECT_EQ(es->value(QStringLiteral("bsum")).toString(), QStringLiteral("0,00"));
        EXPECT_EQ(es->value(QStringLiteral("positionen")).toInt(), 0);
        EXPECT_TRUE(es->value(QStringLiteral("gueltigvon")).isDate());
        // An empty and a null string compare equal here, so this shows only that the fields print
        // nothing. The fee shape is told apart by essennr, which is null because it belongs to the
        // meal record.
        for (const char *f : {"m10", "b1", "btyp7", "eb3", "ba10", "exttab", "bzaktenzeichen"})
            EXPECT_EQ(es->value(QString::fromLatin1(f)).toString(), QString()) << f;
        EXPECT_TRUE(es->value(QStringLiteral("essennr")).isNull());
        // The meal record read afterwards replaces it.
        fee.initessendaten();
        EXPECT_TRUE(globals().object(QStringLiteral("es"))->value(QStringLiteral("bsum")).isNull());
    }
    // TearDown does not release es, so it is dropped here before another test looks it up.
    globals().releaseObject(QStringLiteral("es"));
}

} // namespace
} // namespace kita::test
