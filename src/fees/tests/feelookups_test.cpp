// The questions the fee lists, exporters and imports ask about payers, debtor numbers, fee
// types and schemas, over a small client: which agreements name a payer, how a debtor number
// is labelled and written for the fee procedure, the check digit of an account number, the
// amount of a fee type on a day and the texts of positions.

#include "data/clientschema.h"
#include "fees/feelookups.h"
#include "support/clientfixture.h"
#include "support/scopedprocedure.h"
#include "users/usertables.h"

#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Today is 24.12.2025; the client is number 5.
class FeeLookups : public ClientFixture
{
protected:
    FeeLookups() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createUserTables(db()));
        exec("INSERT INTO sys.sysman (mannr, id, name, extmanid, sepaglid) VALUES (5, 'T1', 'Kita', '12', "
             "'DE98ZZZ09999999999')");
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // An agreement of child 1 with its payer, debtor number and id.
    void agreement(qint64 bgnr, qint64 bznr, const char *from, const char *to, qint64 fadnr = 0,
                   const char *fadid = "", qint64 mnr = 5)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, gueltigvon, "
                           "gueltigbis, bzfadnr, bzfadid, mnr) VALUES (?, 1, 'V', ?, ?, ?, ?, ?, ?)"),
            {bgnr, bznr, QString::fromLatin1(from), QString::fromLatin1(to), fadnr,
             QString::fromLatin1(fadid), mnr}))
            << db().lastError().toStdString();
    }
};

TEST_F(FeeLookups, ThePayersOfAChildAreThoseOfRunningAgreementsAndOfTheNewestOne)
{
    EXPECT_EQ(getBeitragszahlerOfKind(1), QString());
    // A ended last month but is the newest; B runs on; C ended two years ago.
    agreement(11, 12, "2025-09-01", "2025-11-30");
    agreement(12, 34, "2024-09-01", "");
    agreement(13, 56, "2022-09-01", "2023-08-31");
    EXPECT_EQ(getBeitragszahlerOfKind(1), QStringLiteral(";12;34;"));
    EXPECT_EQ(isEBBeitragszahler(1, 34), true);
    EXPECT_EQ(isEBBeitragszahler(1, 56), false);
    EXPECT_EQ(isEBBeitragszahler(1, 1), false); // no partial match of 1 in 12
    // An agreement without payer that still runs gives "0"; an end after today runs.
    agreement(14, 0, "2023-09-01", "2026-01-31");
    EXPECT_EQ(getBeitragszahlerOfKind(1), QStringLiteral(";12;34;0;"));
    EXPECT_EQ(getBeitragszahlerOfKind(0), QString());
}

TEST_F(FeeLookups, PayerInformationHoldsOnlyTheLinesThatAreGiven)
{
    exec("INSERT INTO main.adressen (adrnr, name, vorname, blz, mnr) VALUES (1, 'Huber', '', '70150000', 5)");
    exec("INSERT INTO main.adressen (adrnr, name, vorname, bankname, kontonr, blz, kontoinh, mnr) VALUES "
         "(2, 'Maier', 'Eva', 'Sparkasse', '1234', '70150000', 'Eva Maier', 5)");
    EXPECT_EQ(getBeitragszahlerInfo(1), QStringLiteral("Huber\rBLZ: 70150000"));
    EXPECT_EQ(getBeitragszahlerInfo(2),
              QStringLiteral("Maier Eva\rSparkasse\rKontonr: 1234, BLZ: 70150000\rKontoinhaber: Eva Maier"));
    EXPECT_EQ(getBeitragszahlerInfo(3), QString());
}

TEST_F(FeeLookups, AChildsDebtorNumberIsThatOfItsNewestAgreementWithAPayerUnderAnyClient)
{
    EXPECT_EQ(getFadNrOfKind(1), 0);
    EXPECT_EQ(getFadIDOfKind(1), QString());
    agreement(11, 12, "2023-09-01", "", 4711, " K-4711 ");
    agreement(12, 0, "2025-09-01", "", 9999); // no payer: never counts
    EXPECT_EQ(getFadNrOfKind(1), 4711);
    EXPECT_EQ(getFadIDOfKind(1), QStringLiteral("K-4711"));
    // Kept under another client of the shared database, and newer: it decides, even with
    // no debtor number; the id still comes from the newest one that has a number.
    agreement(13, 34, "2024-09-01", "", 0, "", 6);
    EXPECT_EQ(getFadNrOfKind(1), 0);
    EXPECT_EQ(getFadIDOfKind(1), QStringLiteral("K-4711"));
    agreement(14, 34, "2024-10-01", "", 815, "", 6);
    EXPECT_EQ(getFadIDOfKind(1), QStringLiteral("815")); // no id: the number

    // Related persons: the highest address number with an external number, any client.
    exec("INSERT INTO main.adressen (adrnr, extadrnr, mnr) VALUES (20, 300, 5), (21, 0, 5), (22, 200, 6)");
    exec("INSERT INTO main.erzber (idnr, kindnr, adrnr, erzber, mnr) VALUES (1, 1, 20, 1, 5), (2, 1, 21, 0, "
         "5), "
         "(3, 1, 22, 0, 6)");
    EXPECT_EQ(getFadNrOfErzBer(1), 200);
    EXPECT_EQ(getFadNrOfErzBer(2), 0);
}

TEST_F(FeeLookups, DebtorNumbersAreLabelledAndWrittenAfterTheFeeProcedure)
{
    const struct
    {
        const char *procedure;
        const char *label, *shortLabel;
    } labels[] = {
        {"", "Debitoren-Nummer", "Debit.-Nr."},
        {"SEPA", "Debitoren-Nummer", "Debit.-Nr."},
        {"ZZNUM", "Z-Nummer", "Z-Nummer"},
        {" zznum", "Z-Nummer", "Z-Nummer"},
    };
    // A procedure names its numbers in its row; one without a row reads the default.
    FeeProcedureTraits z;
    z.key = QStringLiteral("ZZNUM");
    z.debtorName = QStringLiteral("Z-Nummer");
    const ScopedProcedure row(z);
    for (const auto &c : labels) {
        SCOPED_TRACE(c.procedure);
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.procedure)));
        EXPECT_EQ(getFADBez(), QString::fromUtf8(c.label));
        EXPECT_EQ(getFADShortBez(), QString::fromUtf8(c.shortLabel));
    }

    const struct
    {
        const char *procedure;
        bool withObject;
        qint64 fadnr;
        const char *fadid;
        qint64 objnr;
        int len;
        const char *shown;
    } numbers[] = {
        {"SEPA", true, 4711, "", 3, 0, "4711/3"},
        {"SEPA", false, 4711, "", 3, 0, "4711"},
        {"SEPA", true, 0, "", 3, 0, "3"},
        {"SEPA", true, 4711, "", 0, 0, "4711"},
        {"SEPA", false, 0, "", 0, 0, ""},
        {"SEPA", false, 4711, "X9", 0, 0, "4711"},
        {"CIPKOM", false, 4711, " X9 ", 0, 0, "X9"},
        {"LOGA", false, 4711, "", 0, 0, "4711"},
        {"SEPA", true, 4711, "", 3, 8, "4711/3  "},
        {"SEPA", false, 1234567, "", 0, 4, "1234"},
    };
    for (const auto &c : numbers) {
        SCOPED_TRACE(std::string(c.procedure) + " " + std::to_string(c.fadnr) + " " + c.shown);
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.procedure)));
        ctx.setOption(QStringLiteral("exportmitobjekt"), Value(c.withObject));
        EXPECT_EQ(formatFADNr(c.fadnr, QString::fromLatin1(c.fadid), c.objnr, c.len),
                  QString::fromLatin1(c.shown));
    }
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SEPA")));
    ctx.setOption(QStringLiteral("exportmitobjekt"), Value(true));
    EXPECT_EQ(getFADShortBez(Value(true)), QStringLiteral("Debit.-Nr./ObjNr"));
    EXPECT_EQ(getFADShortBez(), QStringLiteral("Debit.-Nr."));
    EXPECT_EQ(getFADShortBez(Value(false)), QStringLiteral("Debit.-Nr.")); // an empty value is none
    ctx.setOption(QStringLiteral("exportmitobjekt"), Value(false));
    EXPECT_EQ(getFADShortBez(Value(true)), QStringLiteral("Debit.-Nr."));
}

TEST_F(FeeLookups, TheAccountNumberTakesItsCheckDigitFromTheClientsIdAndTheNumber)
{
    EXPECT_EQ(getPandaNr(1, true), 14);   // 18 mod 11 = 7, check digit 4
    EXPECT_EQ(getPandaNr(10, false), 14); // the old check digit is replaced
    EXPECT_EQ(getPandaNr(14, false), 14);
    EXPECT_EQ(getPandaNr(123456789, true), 1234567898);
    exec("UPDATE sys.sysman SET extmanid = '' WHERE mannr = 5");
    EXPECT_EQ(getPandaNr(1, true), 19); // 2 mod 11, check digit 9
    exec("UPDATE sys.sysman SET extmanid = '0' WHERE mannr = 5");
    EXPECT_EQ(getPandaNr(6, true), 60); // 12 mod 11 = 1 gives 0
    ctx.setOption(QStringLiteral("validatepandanr"), Value(false));
    EXPECT_EQ(getPandaNr(1, true), 1);
}

TEST_F(FeeLookups, PaymentsReceivedSepaRunsAndCreditorIds)
{
    exec("INSERT INTO main.zahleing (zenr, bgnr, adrnr, betrag, mnr) VALUES (1, 40, 12, 100000, 5)");
    EXPECT_TRUE(isZahlungseingang(40));
    EXPECT_TRUE(isZahlungseingang(40, Value(qint64(12))));
    EXPECT_FALSE(isZahlungseingang(40, Value(qint64(13))));
    EXPECT_TRUE(isZahlungseingang(40, Value(QStringLiteral("13")))); // not a number: any payer
    EXPECT_FALSE(isZahlungseingang(41));
    EXPECT_FALSE(isZahlungseingang(0));

    exec("INSERT INTO main.sepa (sepanr, zahlart, mnr) VALUES (7, 'L', 5)");
    EXPECT_EQ(getZahlArtOfSEPALauf(7), QStringLiteral("L"));
    EXPECT_EQ(getZahlArtOfSEPALauf(8), QString());
    EXPECT_EQ(getZahlArtOfSEPALauf(0), QString());

    exec(
        "INSERT INTO sys.sysmba (banknr, mannr, sepaglid) VALUES (1, 5, ' DE11ZZZ00000000001 '), (2, 5, '')");
    EXPECT_EQ(getSEPAGLIDOfBank(1), QStringLiteral("DE11ZZZ00000000001"));
    EXPECT_EQ(getSEPAGLIDOfBank(2), QStringLiteral("DE98ZZZ09999999999")); // empty: the client's
    EXPECT_EQ(getSEPAGLIDOfBank(0), QStringLiteral("DE98ZZZ09999999999"));
}

TEST_F(FeeLookups, AFeeTypesAmountComesFromTheSetValidOnTheDay)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, id, kostenst, mnr) VALUES (1, 'Grundbeitrag', 'KB', "
         "'4100', 5), "
         "(2, 'Alt', 'O''1%_', '', 5), (3, 'Ohne Satz', 'KB3', '', 5)");
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, mnr) VALUES "
         "(10, 1, '2024-01-01', '', 1200000, 5), (11, 1, '2022-01-01', '2023-12-31', 1100000, 5), "
         "(12, 2, '2019-01-01', '2020-12-31', 50000, 5)");
    const QString name = QStringLiteral(" Grundbeitrag ");
    EXPECT_EQ(getBetragOfBArtByBez(name, QDate(2024, 6, 15)), eur("120.00"));
    EXPECT_EQ(getBetragOfBArtByBez(name, QDate(2023, 6, 1)), eur("110.00"));
    EXPECT_EQ(getBetragOfBArtByBez(name), eur("120.00")); // today
    EXPECT_EQ(getBetragOfBArtByBez(name, QDate(2021, 6, 1)), Money());
    EXPECT_EQ(getBetragOfBArtByBez(QStringLiteral("Grund"), QDate(2024, 6, 15)), Money());
    EXPECT_EQ(getBetragOfBArtByID(QStringLiteral("K"), QDate(2024, 6, 15)), eur("120.00"));
    EXPECT_EQ(getBetragOfBArtByID(QString(), QDate(2024, 6, 15)), Money());
    EXPECT_EQ(isBArtOfID(QString()), false);

    // Without a date any set counts; the fee type without a set never does.
    EXPECT_EQ(isBArtOfBez(QStringLiteral("Alt")), true);
    EXPECT_EQ(isBArtOfBez(QStringLiteral("Alt"), QDate(2025, 12, 24)), false);
    EXPECT_EQ(isBArtOfBez(QStringLiteral("Ohne Satz")), false);
    EXPECT_EQ(isBArtOfID(QStringLiteral("KB3")), false);
    // The id is compared as it is: quotes and wildcards are plain characters.
    EXPECT_EQ(isBArtOfID(QStringLiteral("O'1%_")), true);
    EXPECT_EQ(isBArtOfID(QStringLiteral("O'1%%")), false);
    EXPECT_EQ(isBArtOfID(QStringLiteral("1_%")), false); // as a pattern it would match
    EXPECT_EQ(getBetragOfBArtByID(QStringLiteral("'1%"), QDate(2020, 1, 1)), eur("5.00"));

    exec("INSERT INTO main.bpos (bpnr, parentnr, lfdnr, bartnr, mnr) VALUES (1, 40, 2, 2, 5), (2, 40, 1, 1, "
         "5)");
    EXPECT_EQ(getKSTOfFirstPosition(40), QStringLiteral("4100"));
    EXPECT_EQ(getKSTOfFirstPosition(41), QString());

    EXPECT_EQ(getBeitragsArtBez(1), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(getBeitragsArtBez(9), QString());
    EXPECT_EQ(getBeitragsArtBez(0), QString());
    EXPECT_EQ(getBeitragsArtNrByBez(QStringLiteral(" Alt ")), 2);
    EXPECT_EQ(getBeitragsArtNrByBez(QStringLiteral("alt")), 0);
    EXPECT_EQ(getBeitragsArtNrByBez(QString()), 0);
}

// Rows that cannot be read are no answer: not a payer, amount, fee type or schema that is
// not there. Each lookup gives nothing, told once by the reader.
TEST_F(FeeLookups, ALookupWhoseRowsCannotBeReadGivesNothing)
{
    agreement(11, 12, "2024-09-01", "", 4711, "K-4711");
    exec("INSERT INTO main.beitrart (bartnr, bez, id, mnr) VALUES (1, 'Grundbeitrag', 'KB', 5)");
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (10, 1, '2024-01-01', "
         "1200000, 5)");
    exec("INSERT INTO main.beitrsma (bsmanr, bez, id, mnr) VALUES (1, 'Krippe', 'KR', 5)");
    const struct
    {
        const char *lookup, *table;
        std::function<bool()> unanswered;
    } cases[] = {
        {"payers", "bbeleg", [] { return !getBeitragszahlerOfKind(1) && !isEBBeitragszahler(1, 12); }},
        {"debtor id", "bbeleg", [] { return !getFadIDOfKind(1); }},
        {"amount by id", "bartbetr", [] { return !getBetragOfBArtByID(QStringLiteral("KB")); }},
        {"amount by name", "bartbetr", [] { return !getBetragOfBArtByBez(QStringLiteral("Grundbeitrag")); }},
        {"fee type by id", "bartbetr", [] { return !isBArtOfID(QStringLiteral("KB")); }},
        {"fee type by name", "bartbetr", [] { return !isBArtOfBez(QStringLiteral("Grundbeitrag")); }},
        {"schema's name and id", "beitrsma",
         [] { return !getBeitragsSchemaBez(1) && !getBeitragsSchemaID(1); }},
        {"schema by id and the standard schema", "beitrsma",
         [] { return !getBeitragsSchemaNrOfID(QStringLiteral("KR")) && !getNrOfStandardBeitragsSchema(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lookup);
        exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %1_weg")
                 .arg(QString::fromLatin1(c.table))
                 .toUtf8()
                 .constData());
        const qsizetype shown = prompter.messages().size();
        EXPECT_TRUE(c.unanswered());
        EXPECT_GE(prompter.messages().size() - shown, 1);
        for (const QString &m : prompter.messages().mid(shown))
            EXPECT_TRUE(m.startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
                << m.toStdString();
        exec(QStringLiteral("ALTER TABLE main.%1_weg RENAME TO %1")
                 .arg(QString::fromLatin1(c.table))
                 .toUtf8()
                 .constData());
    }
}

TEST_F(FeeLookups, SchemasByNumberIdAndStandard)
{
    EXPECT_EQ(countBeitragsschemen(), 0);
    EXPECT_EQ(getNrOfStandardBeitragsSchema(), 0);
    exec("INSERT INTO main.beitrsma (bsmanr, bez, id, standard, mnr) VALUES (1, ' Krippe ', 'KR1', 0, 5), "
         "(2, 'Kindergarten', ' KR ', 0, 5)");
    EXPECT_EQ(countBeitragsschemen(), 2);
    EXPECT_EQ(getNrOfStandardBeitragsSchema(), 0);
    exec("UPDATE main.beitrsma SET standard = 1 WHERE bsmanr = 2");
    EXPECT_EQ(getNrOfStandardBeitragsSchema(), 2);
    EXPECT_EQ(getBeitragsSchemaBez(1), QStringLiteral("Krippe"));
    EXPECT_EQ(getBeitragsSchemaID(2), QStringLiteral("KR"));
    EXPECT_EQ(getBeitragsSchemaBez(0), QString());
    EXPECT_EQ(getBeitragsSchemaID(3), QString());
    EXPECT_EQ(getBeitragsSchemaNrOfID(QStringLiteral("KR ")), 2); // not the one that begins with it
    EXPECT_EQ(getBeitragsSchemaNrOfID(QStringLiteral("KR1")), 1);
    EXPECT_EQ(getBeitragsSchemaNrOfID(QStringLiteral("K")), 0);
    EXPECT_EQ(getBeitragsSchemaNrOfID(QString()), 0);
}

TEST(FeePositionTexts, PlaceholdersAreFilledAndTheTextCutAtForty)
{
    const struct
    {
        const char *text;
        const char *menge, *ebetrag;
        int year, month;
        const char *want;
    } cases[] = {
        {"Essen [AM] [Y]: [M] x [P]", "3", "2.50", 2024, 1, "Essen Januar 2024: 3 x 2,50"},
        {"Essen [VM] [Y]: [M] x [P]", "3", "2.50", 2024, 1, "Essen Dezember 2024: 3 x 2,50"},
        {"[M] [P]", "1.5", "1234.5", 2024, 5, "2 1.234,50"},
        {"[M]x[P]", "2", "0", 2024, 5, "2x"},
        {"[am] [VM]", "0", "0", 2024, 3, "[am] Februar"},
        {"Verpflegung im Monat [AM] des Jahres [Y] ([M] Tage)", "21", "0", 2024, 9,
         "Verpflegung im Monat September des Jahre"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatBPosText(QString::fromUtf8(c.text), eur(c.menge), eur(c.ebetrag), c.year, c.month),
                  QString::fromUtf8(c.want));
    }
}

TEST(FeeNoticeDueDate, FourDaysOnThenOneMonthClippedToTheMonthsEnd)
{
    EXPECT_EQ(getFirstBescheidFaelligDatum(QDate(2024, 1, 27)), QDate(2024, 2, 29));
    EXPECT_EQ(getFirstBescheidFaelligDatum(QDate(2024, 1, 28)), QDate(2024, 3, 1));
    SimpleContext ctx;
    ctx.setToday(QDate(2025, 12, 24));
    ScopedAppContext scoped(&ctx);
    EXPECT_EQ(getFirstBescheidFaelligDatum(), QDate(2026, 1, 28));
}

// The day a fee notice names for a month by the fee options: the due day, moved off weekends
// and holidays unless it is fixed, a day the month lacks falling on its last day, and with
// the notice option no day before the first due date after the notice for a payer who pays.
TEST(FeeNoticeDueDate, TheMonthsDueDayByTheFeeOptions)
{
    const struct
    {
        const char *what;
        int day;
        bool fix, afterNotice;
        int year, month;
        QDate notice;
        bool pays;
        QDate want;
    } cases[] = {
        {"day not set gives the 15th, a Saturday moved on",
         0,
         false,
         false,
         2025,
         3,
         {},
         true,
         {2025, 3, 17}},
        {"the 15th on a Saturday moved on", 15, false, false, 2025, 3, {}, true, {2025, 3, 17}},
        {"a fixed day stays on the Saturday", 15, true, false, 2025, 3, {}, true, {2025, 3, 15}},
        {"the 31st in February is its last day", 31, false, false, 2025, 2, {}, true, {2025, 2, 28}},
        {"the 1st of May is a holiday", 1, false, false, 2025, 5, {}, true, {2025, 5, 2}},
        {"the notice's first due date holds", 15, false, true, 2025, 2, {2025, 1, 27}, true, {2025, 2, 28}},
        {"without the notice option", 15, false, false, 2025, 2, {2025, 1, 27}, true, {2025, 2, 17}},
        {"a payer who does not pay keeps the month's day",
         15,
         false,
         true,
         2025,
         2,
         {2025, 1, 27},
         false,
         {2025, 2, 17}},
        {"a due day after the notice's first due date",
         15,
         false,
         true,
         2025,
         4,
         {2025, 1, 27},
         true,
         {2025, 4, 15}},
    };
    for (const auto &c : cases) {
        SimpleContext ctx;
        ctx.setToday(QDate(2025, 1, 20));
        ctx.setOption(QStringLiteral("beitragfaelligtag"), qint64(c.day));
        ctx.setOption(QStringLiteral("beitragfaelligtagfix"), c.fix);
        ctx.setOption(QStringLiteral("beitragfaelligtagmonatplus3"), c.afterNotice);
        ScopedAppContext scoped(&ctx);
        EXPECT_EQ(noticeDueDate(c.year, c.month, c.notice, c.pays), c.want) << c.what;
    }
}

} // namespace
} // namespace kita::test
