// The fee voucher over a client's real tables: an agreement made from a fee template,
// the monthly vouchers of a Didi year made from it and priced for the child's booking,
// the holiday surcharge, the split among the payers, writing and reading the positions.

#include "data/clientschema.h"
#include "data/conversion.h"
#include "data/readoutcome.h"
#include "data/sysids.h"
#include "fees/bbeleg.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class FeeVoucher : public ClientFixture
{
protected:
    FeeVoucher() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Sonne', 'Lea', "
                 "'SONNE LEA', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, erzber, mnr) VALUES (10, 'Sonne', 'Eva', "
                 "1, 5)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber, beitrzahl, mnr) VALUES "
                 "(20, 1, 10, 1, 1, 1, 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, barttyp, mnr) "
                 "VALUES "
                 "(1, 'Grundbeitrag', '', 0, 0, 'D', 'GB', 5), (2, 'Essensgeld', 'Mittagessen', 1, 0, 'D', "
                 "'ES', 5)",
                 // The holiday surcharge: the difference of its categories over the booked months.
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, multimode, abrart, "
                 "barttyp, "
                 "mnr) VALUES (3, 'Ferienzuschlag', '', 0, 0, 'FB', 'D', 'SO', 5)",
                 // Category 6 ("über 6 bis incl. 7 Stunden", a 35-hour week) is betragz7, category 8
                 // betragz9; a new set from January. Amounts in 1/10000 euro.
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz7, "
                 "betragz9, mnr) "
                 "VALUES (30, 1, '2025-09-01', '2025-12-31', 0, 1500000, 1700000, 5), "
                 "(31, 1, '2026-01-01', '', 0, 1600000, 1830000, 5), "
                 "(32, 2, '2025-09-01', '', 35000, 0, 0, 5), "
                 "(33, 3, '2025-09-01', '', 0, 1600000, 1830000, 5)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (1, 'Kindergarten', 5)",
                 "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, bartnr2, mnr) VALUES "
                 "(40, 1, 'Standard', 1, 2, 5)",
                 "UPDATE main.bvorlage SET bartnr3 = 3 WHERE idnr = 40",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // The agreement from September: the template's fee types, 20 meals a month.
    qint64 agreement()
    {
        boBBeleg bv;
        bv.cbtyp = QStringLiteral("V");
        EXPECT_TRUE(bv.new_(Value(qint64(1))));
        bv.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1)));
        bv.ds.set(QStringLiteral("faellig"), Value(QDate(2010, 1, 31)));
        bv.setbeitragszahler();
        EXPECT_TRUE(bv.setbeitragsschema(40));
        EXPECT_EQ(bv.nposcount, 3);
        bv.opos(2).menge = Money::fromWhole(20);
        bv.setbuchungszeitkat(6);
        bv.setbezugsdatum(QDate(2025, 9, 1));
        bv.setbelegpositionen();
        EXPECT_EQ(bv.ngesbetrag, eur("220.00"));
        EXPECT_TRUE(bv.write());
        return bv.vkey.toInt();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
};

TEST_F(FeeVoucher, TheMonthlyVouchersOfADidiYearArePricedForTheBookingOfTheirMonth)
{
    const qint64 bv = agreement();
    ASSERT_GT(bv, 0);
    EXPECT_EQ(rows("SELECT ptyp, lfdnr, bartnr, text FROM main.bpos ORDER BY lfdnr"),
              (QStringList{"V|1|1|Grundbeitrag", "V|2|2|Mittagessen", "V|3|3|Ferienzuschlag"}));
    EXPECT_EQ(rows("SELECT bznr, bsmanr, btyp FROM main.bbeleg"), QStringList{"10|1|V"});

    // Month, category of the month's booking, its holiday months; the unit amounts and total.
    const struct
    {
        const char *month;
        int category, holidayCategory, holidayMonths;
        const char *base, *surcharge, *total;
    } months[] = {
        {"202509", 6, 0, 0, "150.00", "0.00", "220.00"},
        {"202510", 6, 0, 0, "150.00", "0.00", "220.00"},
        {"202511", 6, 0, 0, "150.00", "0.00", "220.00"},
        {"202512", 6, 0, 0, "150.00", "0.00", "220.00"},
        {"202601", 6, 0, 0, "160.00", "0.00", "230.00"},
        {"202602", 6, 0, 0, "160.00", "0.00", "230.00"},
        {"202603", 6, 0, 0, "160.00", "0.00", "230.00"},
        {"202604", 6, 0, 0, "160.00", "0.00", "230.00"},
        {"202605", 6, 0, 0, "160.00", "0.00", "230.00"},
        {"202606", 6, 0, 0, "160.00", "0.00", "230.00"},
        // Two holiday months at category 8 over 11 booked: (183 - 160) x 2 / 11 = 4.18.
        {"202607", 6, 8, 2, "160.00", "4.18", "234.18"},
        {"202608", 6, 8, 2, "160.00", "4.18", "234.18"},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(m.month);
        boBBeleg b;
        b.cbtyp = QStringLiteral("B");
        b.nbvnr = bv;
        b.cjahrmonat = QString::fromLatin1(m.month);
        ASSERT_TRUE(b.new_(Value(qint64(1))));
        EXPECT_EQ(b.nposcount, 3);
        b.setbuchungszeitkat(m.category, m.holidayCategory, m.holidayMonths, 11);
        b.setbelegpositionen();
        EXPECT_EQ(b.opos(1).ebetrag, eur(m.base));
        EXPECT_EQ(b.opos(3).ebetrag, eur(m.surcharge));
        EXPECT_EQ(b.opos(2).ebetrag, eur("3.50"));
        EXPECT_EQ(b.ngesbetrag, eur(m.total));
        EXPECT_EQ(b.nsumbz, eur(m.total));
        ASSERT_TRUE(b.write());
        // Read back: the month, the agreement, the due day and the agreement's positions.
        boBBeleg r;
        ASSERT_TRUE(r.read(b.vkey));
        const QDate first(QString::fromLatin1(m.month).left(4).toInt(),
                          QString::fromLatin1(m.month).mid(4).toInt(), 1);
        EXPECT_EQ(r.nbvnr, bv);
        EXPECT_EQ(r.ds.value(QStringLiteral("gueltigvon")).toDate(), first);
        EXPECT_EQ(r.ds.value(QStringLiteral("gueltigbis")).toDate(), first.addMonths(1).addDays(-1));
        EXPECT_EQ(r.ds.value(QStringLiteral("faellig")).toDate().day(), qMin(31, first.daysInMonth()));
        EXPECT_EQ(r.ds.value(QStringLiteral("bzbetrag")).toMoney(), eur(m.total));
        ASSERT_EQ(r.nposcount, 3);
        EXPECT_EQ(r.opos(1).ptyp, QStringLiteral("V"));
        EXPECT_GT(r.opos(1).vpnr, 0);
        EXPECT_EQ(r.opos(2).menge, Money::fromWhole(20));
    }
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral("SELECT count(*), count(DISTINCT bmonat) FROM main.bbeleg WHERE "
                                       "btyp = 'B' AND bvnr = ?"),
                        {Value(bv)}),
              QStringList{"12|12"});
    boBBeleg finder;
    EXPECT_EQ(finder.getvaliddataset(1, QDate(2026, 3, 1)), bv);
    EXPECT_EQ(finder.getvaliddataset(1, QDate(2025, 8, 31)), 0);
    EXPECT_EQ(finder.getvaliddataset(1, QDate(2026, 3, 1), 2), 0);
}

// An old fee row becomes an agreement: its months bill what the row billed, the fee type
// at the month's rate and the two free amounts as they stood.
TEST_F(FeeVoucher, AConvertedFeeRowsMonthsBillWhatTheRowBilled)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.kindbetr (idnr, kindnr, gueltigvon, gueltigbis, bartnr1, beitrag1, beitrart6, "
        "beitrag6, "
        "beitrart7, beitrag7, beitrag, mnr) VALUES (1, 1, '2025-09-01', '', 1, 1500000, 'Geschwisterabzug', "
        "-100000, 'Ausflug', 250000, 1650000, 5)")))
        << db().lastError().toStdString();
    // The fee types above were written past the counter: the next one is number 4.
    SetID(QStringLiteral("BEITRART"), Value(qint64(4)));
    convertKBToBG();
    const QStringList agreements =
        queryRows(db(), QStringLiteral("SELECT bgnr FROM main.bbeleg WHERE btyp = 'V'"));
    ASSERT_EQ(agreements.size(), 1);
    const qint64 bv = agreements.first().toLongLong();
    const QueryResult old = [this] {
        QueryResult r;
        db().query(
            QStringLiteral("SELECT beitrag1, beitrag6, beitrag7, beitrag FROM main.kindbetr WHERE idnr = 1"),
            {}, r);
        return r;
    }();
    ASSERT_EQ(old.size(), 1);
    boBBeleg b;
    b.cbtyp = QStringLiteral("B");
    b.nbvnr = bv;
    b.cjahrmonat = QStringLiteral("202510");
    ASSERT_TRUE(b.new_(Value(qint64(1))));
    ASSERT_EQ(b.nposcount, 3);
    b.setbuchungszeitkat(6);
    b.setbelegpositionen();
    EXPECT_EQ(b.opos(1).ebetrag, old.value(0, "beitrag1").toMoney());
    EXPECT_EQ(b.opos(2).ebetrag, old.value(0, "beitrag6").toMoney());
    EXPECT_EQ(b.opos(3).ebetrag, old.value(0, "beitrag7").toMoney());
    EXPECT_EQ(b.ngesbetrag, old.value(0, "beitrag").toMoney());
    EXPECT_EQ(b.ngesbetrag, eur("165.00"));
}

TEST_F(FeeVoucher, AVoucherWhosePositionsCannotBeReadIsNotReadWithoutThem)
{
    const qint64 bv = agreement();
    {
        boBBeleg whole;
        ASSERT_TRUE(whole.read(Value(bv)));
        ASSERT_GT(whole.nposcount, 0);
    }
    boBBeleg b;
    const qsizetype before = prompter.messages().size();
    {
        ReadCutOff cut(session, "bpos");
        EXPECT_FALSE(b.read(Value(bv)));
        EXPECT_TRUE(cut.done());
    }
    EXPECT_TRUE(readFailed(b));
    EXPECT_FALSE(b.isactiverecord(Value(bv)));
    EXPECT_EQ(prompter.messages().size() - before, 1)
        << prompter.messages().mid(before).join(u'\n').toStdString();
    // Read again with the store whole, the voucher has its positions.
    ASSERT_TRUE(b.read(Value(bv)));
    EXPECT_GT(b.nposcount, 0);
}

TEST_F(FeeVoucher, PayersShareEachPositionByTheirSplitModeAndTheMainPayerTakesTheRest)
{
    const qint64 bv = agreement();
    boBBeleg b;
    ASSERT_TRUE(b.read(Value(bv)));
    b.ds.set(QStringLiteral("janr"), Value(qint64(3)));
    b.ds.set(QStringLiteral("jazahlt"), Value(true));
    b.ds.set(QStringLiteral("abznr"), Value(qint64(11)));
    // Youth office: a monthly amount, taken from the positions in order.
    b.ds.set(QStringLiteral("jabetrag"), Value(eur("160.00")));
    b.ds.set(QStringLiteral("abzinbp"), Value(true));
    const struct
    {
        const char *mode, *entered, *abz1, *abz2;
    } cases[] = {
        {"B", "10", "0.00", "10.00"}, // fixed euro (position 1 went to the youth office whole)
        {"", "10", "0.00", "10.00"},  // empty counts as "B"
        {"M", "1", "0.00", "20.00"},  // per meal
        {"P", "50", "0.00", "30.00"}, // half of what the youth office left (60.00)
        {"S", "0", "0.00", "60.00"},  // all that remains
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        b.opos(2).bmabz = QString::fromLatin1(c.mode);
        b.opos(2).ebetragabz = eur(c.entered);
        b.calcsummen();
        EXPECT_EQ(b.opos(1).betragja, eur("150.00"));
        EXPECT_EQ(b.opos(2).betragja, eur("10.00"));
        EXPECT_EQ(b.opos(1).betragabz, eur(c.abz1));
        EXPECT_EQ(b.opos(2).betragabz, eur(c.abz2));
        EXPECT_EQ(b.nsumja, eur("160.00"));
        EXPECT_EQ(b.nsumbz, eur("220.00") - eur("160.00") - eur(c.abz2));
        EXPECT_EQ(b.ds.value(QStringLiteral("abzbetrag")).toMoney(), eur(c.abz2));
    }
    // The youth office's "Betrag je Position" in mode "S" takes a position whole.
    b.ds.set(QStringLiteral("jainbp"), Value(true));
    b.ds.set(QStringLiteral("abznr"), Value(qint64(0)));
    b.opos(1).bmja = QStringLiteral("S");
    b.calcsummen();
    EXPECT_EQ(b.opos(1).betragja, eur("150.00"));
    EXPECT_EQ(b.opos(1).betragbz, Money());
    EXPECT_EQ(b.njabetrag, eur("150.00"));

    // An inactive position counts nothing but keeps quantity and unit amount.
    b.opos(2).pstatus = QStringLiteral("S");
    b.calcsummen();
    EXPECT_EQ(b.ngesbetrag, eur("150.00"));
    EXPECT_EQ(b.opos(2).betragbz, Money());
    EXPECT_EQ(b.opos(2).menge, Money::fromWhole(20));
    EXPECT_EQ(b.opos(2).ebetrag, eur("3.50"));
    // Counting billed positions only, an open voucher sums to nothing.
    b.lfilterabgerechnet = true;
    b.calcsummen();
    EXPECT_EQ(b.ngesbetrag, Money());
    EXPECT_EQ(b.nsumbz, Money());
    // A filter counts the matching fee types only.
    b.lfilterabgerechnet = false;
    b.opos(2).pstatus.clear();
    b.calcsummen(QStringLiteral("Essensgeld"));
    EXPECT_EQ(b.ngesbetrag, eur("70.00"));
}

TEST_F(FeeVoucher, APositionRemovedFromTheSlotsIsDeletedAtTheWriteAndTheDueDayKeepsItsDay)
{
    const qint64 bv = agreement();
    boBBeleg b;
    ASSERT_TRUE(b.read(Value(bv)));
    EXPECT_EQ(b.ds.value(QStringLiteral("faellig")).toDate(), QDate(2010, 1, 31));
    ASSERT_TRUE(b.deletebelegposition(1));
    --b.nposcount;
    ASSERT_TRUE(b.write());
    EXPECT_EQ(rows("SELECT lfdnr, bartnr FROM main.bpos ORDER BY lfdnr"), (QStringList{"1|2", "2|3"}));
    // A monthly voucher of it made before keeps none of the agreement's removed position.
    boBBeleg m;
    m.cbtyp = QStringLiteral("B");
    m.nbvnr = bv;
    m.cjahrmonat = QStringLiteral("202602");
    ASSERT_TRUE(m.new_(Value(qint64(1))));
    EXPECT_EQ(m.nposcount, 2);
    EXPECT_EQ(m.ds.value(QStringLiteral("faellig")).toDate(), QDate(2026, 2, 28));
    ASSERT_TRUE(m.write());
    ASSERT_TRUE(m.delete_(m.vkey));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bpos"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg"), QStringList{"1"});
}

} // namespace
} // namespace kita::test
