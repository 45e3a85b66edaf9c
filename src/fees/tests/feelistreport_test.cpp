// The fee lists' data preparation: fee positions split into one row per paying party by
// payer mode, external mark, payer name and replacement months, numbered per voucher and
// party and sorted; the footer sums per fee type; the months of parent-fee replacement.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/feelistreport.h"
#include "support/clientfixture.h"
#include "util/globals.h"
#include "util/money.h"
#include "util/moneytext.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// The text must parse as an amount, because the result is dereferenced without a check. That is
// why the amounts a Position leaves out default to "0" and not to an empty text.
Value eur(const char *amount)
{
    return Value(*Money::parse(QString::fromLatin1(amount)));
}

// The client gets number 5 here, and the rows inserted into the main tables carry the same 5 as
// their mnr.
class FeeListReport : public ClientFixture
{
protected:
    FeeListReport() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Youth office 3 is the one the positions name by janr. Its name and name2 are expected
        // joined as the payer's name, "Stadtjugendamt Augsburg", and apart in anrede and name; its
        // fadnr 700123 comes back as bzfadnr.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.jugamt (janr, name, name2, strasse, plz, wohnort, "
                                     "fadnr, mnr) VALUES (3, 'Stadtjugendamt', 'Augsburg', "
                                     "'Rathausplatz 1', '86150', 'Augsburg', 700123, 5)")));
        // The working cursor is built by hand with the columns the preparation reads, so a test
        // needs no vouchers in the client's tables. A column the preparation starts to use has to
        // be added here too.
        QList<FieldDef> f;
        for (const char *c : {"belegnr", "bjahr", "bmonat", "kindnr", "lfdnr", "bartnr", "janr", "bznr",
                              "abznr", "wbznr", "adrnr", "bzfadnr"})
            f << FieldDef{QString::fromLatin1(c), u'I', 0, 0};
        for (const char *c :
             {"ebe2020", "kindname", "fname", "bzname", "abzname", "wbzname", "anrede", "adrtitel", "name",
              "vorname", "strasse", "plz", "wohnort", "abznname", "abzvorname", "abzstrasse", "wbznname"})
            f << FieldDef{QString::fromLatin1(c), u'C', 50, 0};
        for (const char *c : {"bzext", "abzext", "wbzext"})
            f << FieldDef{QString::fromLatin1(c), u'L', 0, 0};
        for (const char *c : {"betragbz", "betragabz", "betragwbz", "betragja"})
            f << FieldDef{QString::fromLatin1(c), u'Y', 0, 0};
        ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("curBAB"), f));
    }
    void TearDown() override
    {
        // The name filter is a global that outlives a test. Releasing it here, and not at the end
        // of the test that declares it, also covers a test that an assertion ended early;
        // otherwise the next split would still be filtered.
        globals().release(QStringLiteral("dsfBeitragsjournal.BZahler"));
        ClientFixture::TearDown();
    }
    // The tests fill this by position in braces, so the order of the members is part of its use: a
    // new member belongs at the end, with a default. From abznr on everything has one, which
    // stands for no second or third payer and no youth office.
    struct Position
    {
        qint64 belegnr;
        int year, month;
        const char *child, *ebe;
        qint64 bznr;
        const char *bz;
        bool bzext;
        const char *betragbz;
        qint64 abznr = 0;
        const char *abz = "";
        bool abzext = false;
        const char *betragabz = "0";
        qint64 wbznr = 0;
        const char *wbz = "";
        bool wbzext = false;
        const char *betragwbz = "0";
        qint64 janr = 0;
        const char *betragja = "0";
    };
    // Writes one unsplit position into curBAB. The child's number is the voucher's times ten, so
    // voucher 2 belongs to child 20 and positions of one voucher share their child.
    void add(const Position &p)
    {
        // The counter is static and runs on through all tests of the process, so lfdnr is unique
        // but its value depends on which tests ran before; no expectation may name it.
        static int lfd = 0;
        const QHash<QString, Value> row{{QStringLiteral("belegnr"), Value(p.belegnr)},
                                        {QStringLiteral("bjahr"), Value(qint64(p.year))},
                                        {QStringLiteral("bmonat"), Value(qint64(p.month))},
                                        {QStringLiteral("kindnr"), Value(p.belegnr * 10)},
                                        {QStringLiteral("lfdnr"), Value(qint64(++lfd))},
                                        {QStringLiteral("bartnr"), Value(qint64(1))},
                                        {QStringLiteral("kindname"), Value(QString::fromUtf8(p.child))},
                                        {QStringLiteral("fname"), Value(QString::fromUtf8(p.child))},
                                        {QStringLiteral("ebe2020"), Value(QString::fromLatin1(p.ebe))},
                                        {QStringLiteral("bznr"), Value(p.bznr)},
                                        {QStringLiteral("bzname"), Value(QString::fromUtf8(p.bz))},
                                        {QStringLiteral("bzext"), Value(p.bzext)},
                                        {QStringLiteral("betragbz"), eur(p.betragbz)},
                                        {QStringLiteral("abznr"), Value(p.abznr)},
                                        {QStringLiteral("abzname"), Value(QString::fromUtf8(p.abz))},
                                        {QStringLiteral("abznname"), Value(QString::fromUtf8(p.abz))},
                                        {QStringLiteral("abzext"), Value(p.abzext)},
                                        {QStringLiteral("betragabz"), eur(p.betragabz)},
                                        {QStringLiteral("wbznr"), Value(p.wbznr)},
                                        {QStringLiteral("wbzname"), Value(QString::fromUtf8(p.wbz))},
                                        {QStringLiteral("wbzext"), Value(p.wbzext)},
                                        {QStringLiteral("betragwbz"), eur(p.betragwbz)},
                                        {QStringLiteral("janr"), Value(p.janr)},
                                        {QStringLiteral("betragja"), eur(p.betragja)}};
        // A failed assertion leaves only this helper, not the test that called it; the test then
        // goes on with the row missing.
        ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBAB"), row)) << db().lastError().toStdString();
    }
    // The rows of curBAB as "party|payer|amount|main payer's amount|youth office|number".
    QStringList split(int option, const QString &mode, const QString &sort = QString())
    {
        // The preparation replaces the contents of curBAB in place, so a second call would split
        // rows that are already split. Note the order of the arguments: sort comes before mode
        // here, but after it in this helper.
        EXPECT_TRUE(prepareBJCursor(option, sort, mode));
        // The preparation returns true even when it found nothing and closed the cursor, so its
        // result alone does not tell whether there are rows to read.
        if (!cursor::exists(db(), QStringLiteral("curBAB")))
            return {QStringLiteral("closed")};
        QueryResult rows;
        EXPECT_TRUE(cursor::read(db(), QStringLiteral("curBAB"), rows));
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) {
            // The party bzord is 1 for the main payer, 2 and 3 for the further payers and 4 for
            // the youth office.
            QStringList cells{rows.value(i, QStringLiteral("bzord")).toString(),
                              rows.value(i, QStringLiteral("bzname")).toString()};
            for (const char *m : {"betragbz", "betragabz", "betragja"})
                cells << YToC(rows.value(i, QString::fromLatin1(m)), true);
            cells << rows.value(i, QStringLiteral("bsetnr")).toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(FeeListReport, ExternalPayersWithTheYouthOfficeGetOneRowEach)
{
    // One position with two external payers and a youth office: Müller pays 80, Meier 20 and
    // office 3 pays 50.
    add({1, 2025, 3, "Albers Anna", "", 7, "Müller", true, "80", 8, "Meier", true, "20", 0, "", false, "0", 3,
         "50"});
    // With EXT the rows come by payer name, so Meier, party 2, stands before Müller, party 1. The
    // rows of parties 2 and 4 repeat the main payer's 80,00 in betragabz, while Müller's own row
    // has 0,00 there and carries the office's 50,00 in betragja. Each party counts for itself,
    // hence three times number 1.
    EXPECT_EQ(split(1, QStringLiteral("EXT")),
              (QStringList{"2|Meier|20,00|80,00|0,00|1", "1|Müller|80,00|0,00|50,00|1",
                           "4|Stadtjugendamt Augsburg|50,00|80,00|0,00|1"}));
    // The youth office's address stands in the payer's columns.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT anrede || '|' || name || '|' || strasse || '|' || bzfadnr || "
                                       "'|' || adrnr || '|' || bzext FROM temp.curBAB WHERE bzord = 4")),
        QStringList{QStringLiteral("Stadtjugendamt|Augsburg|Rathausplatz 1|700123|0|1")});
    // The period is the whole month of the position: year 2025 and month 3 give the 1st to the
    // 31st of March.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT abzvon || '|' || abzbis FROM temp.curBAB WHERE bzord = 2")),
        QStringList{QStringLiteral("2025-03-01|2025-03-31")});
}

TEST_F(FeeListReport, PayerModesAndTheOptionChooseThePayers)
{
    // The main payer is not external but both further payers are, so EXT has to drop party 1 and
    // keep 2 and 3.
    add({1, 2025, 3, "Albers Anna", "", 7, "Huber", false, "60", 8, "Extern GmbH", true, "10", 9, "Oma", true,
         "5"});
    // No payer has a number here. The main payer still gets a row, with an empty name, while the
    // second payer gets none in any of the cases, although a name and 15 are given.
    add({2, 2025, 3, "Berg Ben", "", 0, "", false, "30", 0, "Niemand", false, "15"});
    struct Case
    {
        // Option 1 widens mode B from the main payers to all payers; an empty mode gives all of
        // them without the option. In these modes the rows stay together per voucher, in the order
        // of the parties, so Huber comes before Extern GmbH.
        int option;
        const char *mode;
        QStringList rows;
    } cases[] = {
        {0, "EXT", {"2|Extern GmbH|10,00|60,00|0,00|1", "3|Oma|5,00|60,00|0,00|1"}},
        {0, "B", {"1|Huber|60,00|0,00|0,00|1", "1||30,00|0,00|0,00|1"}},
        {1,
         "B",
         {"1|Huber|60,00|0,00|0,00|1", "2|Extern GmbH|10,00|60,00|0,00|1", "3|Oma|5,00|60,00|0,00|1",
          "1||30,00|0,00|0,00|1"}},
        {0,
         "",
         {"1|Huber|60,00|0,00|0,00|1", "2|Extern GmbH|10,00|60,00|0,00|1", "3|Oma|5,00|60,00|0,00|1",
          "1||30,00|0,00|0,00|1"}},
    };
    for (const Case &c : cases) {
        // Splitting overwrites curBAB, so the unsplit positions are kept aside and put back after
        // each case. Without this the second case would start from the two rows that EXT left.
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("curSAVE"), QStringLiteral("SELECT * FROM temp.curBAB")));
        // The mode and the option are printed on failure to tell which case it was.
        EXPECT_EQ(split(c.option, QString::fromLatin1(c.mode)), c.rows) << c.mode << " " << c.option;
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("curBAB"), QStringLiteral("SELECT * FROM temp.curSAVE")));
    }
}

TEST_F(FeeListReport, NumbersRunPerVoucherAndTheNameFilterIgnoresCase)
{
    // Voucher 1 has two positions of the same payer, which are numbered 1 and 2. Voucher 3 starts
    // again at 1.
    add({1, 2025, 3, "Albers Anna", "", 7, "Müller", false, "60"});
    add({1, 2025, 4, "Albers Anna", "", 7, "Müller", false, "61"});
    add({2, 2025, 3, "Berg Ben", "", 8, "Meier", false, "30"});
    add({3, 2025, 3, "Cem Can", "", 9, "Müller-Lang", false, "20"});
    // The blanks around the filter and its small m must not matter: it finds Müller and
    // Müller-Lang and leaves out Meier.
    globals().declare(QStringLiteral("dsfBeitragsjournal.BZahler"), Value(QStringLiteral(" mül ")));
    EXPECT_EQ(split(0, QString()), (QStringList{"1|Müller|60,00|0,00|0,00|1", "1|Müller|61,00|0,00|0,00|2",
                                                "1|Müller-Lang|20,00|0,00|0,00|1"}));
}

TEST_F(FeeListReport, TheReplacementFilterKeepsTheTickedMonths)
{
    // The marks are one character per month: A, M and J stand for April to June 2020, the digits 1
    // to 5 for January to May 2021. May 2020 is found by the M in "AMJ".
    add({1, 2020, 5, "Albers Anna", "AMJ", 7, "Huber", false, "60"});
    add({2, 2021, 5, "Berg Ben", "5", 7, "Huber", false, "61"});
    // July 2020 is no replacement month, so the position goes although every mark is set.
    add({3, 2020, 7, "Cem Can", "AMJ12345", 7, "Huber", false, "62"});
    // May 2020 lies in the period, but only April is ticked.
    add({4, 2020, 5, "Dorn Dora", "A", 7, "Huber", false, "63"});
    EXPECT_EQ(split(0, QStringLiteral("Bebe")),
              (QStringList{"1|Huber|60,00|0,00|0,00|1", "1|Huber|61,00|0,00|0,00|1"}));
    EXPECT_TRUE(isEBEBeitragsMonat(2020, 4, QStringLiteral("A")));
    EXPECT_TRUE(isEBEBeitragsMonat(2020, 6, QStringLiteral("J")));
    EXPECT_TRUE(isEBEBeitragsMonat(2021, 1, QStringLiteral("1")));
    // The digits end at 5; a 6 ticks nothing, even in June 2021.
    EXPECT_FALSE(isEBEBeitragsMonat(2021, 6, QStringLiteral("6")));
    // The year counts as well: May 2022 is not matched by either mark for May.
    EXPECT_FALSE(isEBEBeitragsMonat(2022, 5, QStringLiteral("M5")));
}

TEST_F(FeeListReport, NothingFoundClosesTheCursorWithItsMessage)
{
    add({1, 2025, 3, "Albers Anna", "", 7, "Huber", false, "60"});
    // The message has to be announced before the call that shows it.
    prompter.expectMessage(
        QStringLiteral("Es konnten keine Beiträge von externen Beitragszahlern ermittelt werden!"));
    EXPECT_EQ(split(0, QStringLiteral("EXT")), QStringList{QStringLiteral("closed")});
    // The split above has closed curBAB, so this call finds no cursor and returns false, unlike
    // the call that found no payers.
    EXPECT_FALSE(prepareBJCursor(0, QString(), QString())) << "without curBAB nothing is done";
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FeeListReport, FooterSumsWithoutFeeTypesAreEmpty)
{
    // The only row has fee type 0, that is none. Its amounts of 10 and 5 are there to show that
    // they do not reach the sums.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("trcursor"),
                               QStringLiteral("SELECT 0 AS bartnr, 10.0 AS betragbz, 0 AS betragabz, "
                                              "0 AS betragwbz, 5.0 AS betragja")));
    QStringList declared;
    // The function adds the names of the globals it declares to the list, so that the caller can
    // release them afterwards.
    EXPECT_TRUE(setBeitragsListenSummen(&declared));
    Value v;
    ASSERT_TRUE(globals().value(QStringLiteral("gcbartnamen"), v));
    EXPECT_EQ(v.toString(), QString());
    ASSERT_TRUE(globals().value(QStringLiteral("gngesbetrag"), v));
    EXPECT_TRUE(v.toMoney().isZero());
    ASSERT_TRUE(globals().value(QStringLiteral("gnjabetrag"), v));
    EXPECT_TRUE(v.toMoney().isZero());
    // Without a fee type there is no cursor of sums, which is why selectKSTSummen below has
    // nothing to select and reports it.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curBSU")));
    prompter.expectMessage(QStringLiteral("Es konnten keine Beitragssummen ermittelt werden"));
    selectKSTSummen();
    // With no sums to print, the list's own cursor is closed too.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("trcursor")));
    for (const QString &n : declared)
        globals().release(n);
    // The list keeps its names after the release; three of the four globals are read above.
    EXPECT_EQ(declared.size(), 4);
}

// The store refuses one step of a list's preparation (a read or a write of one of its working
// cursors, the read of a youth office's address): the list is not printed, for its cursor is gone, and the
// user is told once what could not be prepared, without the engine's text.
TEST_F(FeeListReport, AFailedStepLeavesNothingToPrintAndIsToldOnceWithoutTheStoresText)
{
    // Fee type 1 must exist, since the trcursor row of each case refers to it and would otherwise
    // give no sums to write or read.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, kostenst, text, mnr) VALUES "
                                 "(1, 'Grundbeitrag', '4711', 'Grundbeitrag', 5)")));
    enum class Action { Split, Offices, Sums, SumsSorted };
    struct Refusal
    {
        int action;
        const char *table;
    };
    // The authorizer is a plain C callback and its lambda cannot capture, so the current refusal
    // is reached through a static pointer.
    static const Refusal *refused = nullptr;
    const struct Case
    {
        Action step;
        Refusal refusal;
        // How the message must begin, and the cursor that must no longer exist after the failed
        // step.
        const char *told, *gone;
    } cases[] = {
        {Action::Split, {SQLITE_READ, "curbjp"}, "Die Beitragspositionen", "curBAB"},
        {Action::Split, {SQLITE_INSERT, "curbjp"}, "Die Beitragspositionen", "curBAB"},
        {Action::Offices, {SQLITE_READ, "jugamt"}, "Die Beitragspositionen", "curBAB"},
        {Action::Sums, {SQLITE_INSERT, "curbsu"}, "Die Beitragssummen", "curBSU"},
        {Action::SumsSorted, {SQLITE_READ, "curbsu"}, "Die Beitragssummen", "trcursor"},
    };
    // The columns are remembered up front, because the failing preparations drop curBAB and the
    // next case has to build it again.
    const QList<FieldDef> positions = cursor::fields(db(), QStringLiteral("curBAB"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal.table);
        // Two cases name the same table, curbjp, and differ only in the action, so both are
        // traced.
        SCOPED_TRACE(c.refusal.action);
        if (!cursor::exists(db(), QStringLiteral("curBAB"))) {
            ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("curBAB"), positions));
        }
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("trcursor"),
                                   QStringLiteral("SELECT 1 AS bartnr, 10.0 AS betragbz, 0 AS betragabz, "
                                                  "0 AS betragwbz, 0 AS betragja")));
        QStringList declared;
        if (c.step == Action::Split)
            add({1, 2025, 3, "Albers Anna", "", 7, "Şahin", false, "60"});
        // The office is read only if there is a share for it: this needs a youth office with an
        // amount in the position, and option 1 in the call below.
        if (c.step == Action::Offices)
            add({1, 2025, 3, "Albers Anna", "", 7, "Şahin", true, "80", 0, "", false, "0", 0, "", false, "0",
                 3, "50"});
        // The sums are made before the refusal is in force, so that only reading them back can
        // fail.
        if (c.step == Action::SumsSorted) {
            ASSERT_TRUE(setBeitragsListenSummen(&declared));
            ASSERT_TRUE(cursor::exists(db(), QStringLiteral("curBSU")));
        }
        // To be set before the authorizer is installed, since the callback dereferences it at
        // once.
        refused = &c.refusal;
        // SQLite asks the authorizer while it compiles a statement, so a refused statement fails
        // before it touches a row.
        sqlite3_set_authorizer(
            session.sqlite().handle(),
            [](void *, int action, const char *table, const char *, const char *, const char *) {
                // The table is null for actions that concern none, hence the check before
                // comparing. Case is ignored, so the small letters in the cases match a cursor
                // created as curBSU.
                return action == refused->action && table && qstricmp(table, refused->table) == 0
                           ? SQLITE_DENY
                           : SQLITE_OK;
            },
            nullptr);
        // Only messages from here on count, not those of the setup.
        const qsizetype before = prompter.messages().size();
        if (c.step == Action::Split) {
            // A failed preparation still returns true; the missing curBAB is what tells that there
            // is nothing to print.
            EXPECT_TRUE(prepareBJCursor(0, QString(), QString()));
        } else if (c.step == Action::Offices) {
            EXPECT_TRUE(prepareBJCursor(1, QString(), QStringLiteral("EXT")));
        } else if (c.step == Action::Sums) {
            EXPECT_FALSE(setBeitragsListenSummen(&declared));
        } else {
            selectKSTSummen();
        }
        // The authorizer goes first and the pointer after it, as the callback would otherwise read
        // a null pointer. Both must be gone before the checks below query the database.
        sqlite3_set_authorizer(session.sqlite().handle(), nullptr, nullptr);
        refused = nullptr;
        const QStringList told = prompter.messages().mid(before);
        // This one is an assertion that ends the test, because the lines below take the first
        // message of the list.
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QString::fromUtf8(c.told) +
                                            QStringLiteral(" konnten nicht aufbereitet werden.")))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("nicht gedruckt"))) << told.first().toStdString();
        // SQLite words a refusal as "not authorized", so this part of the word would show that its
        // text got through.
        EXPECT_FALSE(told.first().contains(QStringLiteral("authoriz"))) << told.first().toStdString();
        EXPECT_FALSE(cursor::exists(db(), QString::fromLatin1(c.gone)));
        // Globals may have been declared before the step failed; for the split cases the list is
        // empty.
        for (const QString &n : declared)
            globals().release(n);
        // Whatever a case left is dropped, so that the next one cannot find old sums.
        cursor::drop(db(), QStringLiteral("curBSU"));
        cursor::drop(db(), QStringLiteral("trcursor"));
    }
}

} // namespace
} // namespace kita::test
