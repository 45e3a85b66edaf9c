// The Simba export over a fee cursor of literal rows: the file against its golden file, the
// account texts with their youth-office account and fee-type id, and the follow-up mandates,
// which only a successful export that is no test export stores.

#include "exports/simbaexport.h"
#include "fees/tests/literalrunfixture.h"
#include "util/options.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test fills the fee cursor through the base fixture or its own rows, changes single values
// by SQL, and calls exporter() for a fresh exporter, so counters and file names of an earlier
// export do not carry over.
class SimbaExport : public LiteralRunFixture
{
protected:
    // A failed ASSERT in the base SetUp returns from that method alone. The check keeps
    // ledgerRun() from working on a half-built fixture.
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        if (!HasFatalFailure())
            ledgerRun();
    }
    std::unique_ptr<bobesimba> exporter() { return exporterOf<bobesimba>(); }
    qint64 mandates() { return db().selectValue(QStringLiteral("SELECT count(*) FROM smandat")).toInt(); }
    QString mandateIban()
    {
        return db()
            .selectValue(QStringLiteral("SELECT iban FROM smandat WHERE smnr = 201"))
            .toString()
            .trimmed();
    }
    // The first payer of voucher 1 now banks elsewhere than his mandate says.
    void newAccount()
    {
        // The cursor row changes while the smandat row keeps the old IBAN. This difference is what
        // calls for a follow-up mandate.
        exec("UPDATE temp.curBAB SET bziban = 'DE89370400440532013000', bzbic = 'COBADEFFXXX' WHERE belegnr "
             "= 1");
    }
    // Returns the fields of the first line that starts with kind, which includes the opening quote
    // of the record type. Without such a line the list is empty, and value(n) then gives an empty
    // string, so the comparison fails instead of reading out of range. The split ignores quotes,
    // so a semicolon inside a text would shift the later indexes.
    static QStringList fields(const QByteArray &file, const char *kind)
    {
        for (const QByteArray &line : file.split('\n'))
            if (line.startsWith(kind))
                return QString::fromLatin1(line.trimmed()).split(u';');
        return {};
    }
};

TEST_F(SimbaExport, TheRunWritesTheFileOfTheGoldenFile)
{
    ledgerMonth();
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(QFileInfo(e->cfilename).fileName(), QStringLiteral("DIVA_SIMBA_12_4711_1.SCS"));
    EXPECT_TRUE(e->cdebfilename.isEmpty());
    EXPECT_EQ(e->nexportcount, 8);
    EXPECT_EQ(e->ndebitorencount, 4);
    const QByteArray written = file(e->cfilename);
    EXPECT_EQ(written, file(QStringLiteral(KITA_TEST_DATA "/golden/simba.scs")));
    for (const QByteArray &line : written.split('\n')) {
        // This one name holds a semicolon of its own, which would raise the count by one. With it
        // removed, 38 semicolons mean 39 fields, so index 38 is the last of a KKS line; a BCH line
        // has 38 fields.
        const QString l = QString::fromLatin1(line).remove(QStringLiteral("; 'Pit'"));
        if (line.startsWith("\"KKS\"")) {
            EXPECT_EQ(l.count(u';'), 38) << line.toStdString();
        } else if (line.startsWith("\"BCH\"")) {
            EXPECT_EQ(l.count(u';'), 37) << line.toStdString();
        }
    }
}

TEST_F(SimbaExport, AccountTextsGiveTheYouthOfficeAccountTheFeeTypeIdAndTheAreaCostCentre)
{
    exec("UPDATE beitrart SET kostenst = '4000//4100/KG' WHERE bartnr = 301");
    // The fee types are set up again after the UPDATE, so that the run works with the new
    // cost-centre text.
    run->obarten->setbartarray();
    setting("BelegNrFormat", Value(QStringLiteral("[BAID]-[GK]-[JJJJ-MM]-[BN]")));
    setting("LSAusgleich", Value(QStringLiteral("1")));
    setting("JAEinzelbuchungen", Value(QStringLiteral("1")));
    // The new variable hides the fixture's function of the same name even in its own initializer,
    // so the call has to name the class.
    const auto payer = with(LiteralRunFixture::payer(10001, "Sonne", "Eva", "L", 1, "Lea Sonne"),
                            {{QStringLiteral("janr"), Value(qint64(1))}});
    row(with(pos(1, 301, "Betreuung", "100.00"),
             with(payer, {{QStringLiteral("betragja"), Value(eur("30.00"))}})));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    const QByteArray written = file(e->cfilename);
    QList<QStringList> bookings;
    for (const QByteArray &line : written.split('\n'))
        if (line.startsWith("\"BCH\""))
            bookings << QString::fromLatin1(line.trimmed()).split(u';');
    // An ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(bookings.size(), 3);
    struct Expect
    {
        // The text '4000//4100/KG' supplies 4000 as credit account of the fee, 4100 as that of the
        // youth-office share, and KG for [BAID]. Voucher 1 of July 2024 thus gets
        // "KG-4000-2024-07-1". The settlement booking belongs to no fee type, so its [BAID] is
        // empty and the number starts with a hyphen. The fee is booked with its full 100,00 and
        // the 30,00 stand in a booking of their own.
        const char *amount, *credit, *number, *debit, *kst;
    } expected[] = {
        {"100,00", "4000", "\"KG-4000-2024-07-1\"", "10001", "4711"},
        {"100,00", "10001", "\"-10001-2024-07-1\"", "1360", "4711"},
        {"30,00", "4100", "\"KG-4100-2024-07-1\"", "20000", "4711"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bookings[i][1], QString::fromLatin1(expected[i].amount)) << i;
        EXPECT_EQ(bookings[i][4], QString::fromLatin1(expected[i].credit)) << i;
        EXPECT_EQ(bookings[i][5], QString::fromLatin1(expected[i].number)) << i;
        EXPECT_EQ(bookings[i][9], QString::fromLatin1(expected[i].debit)) << i;
        EXPECT_EQ(bookings[i][10], QString::fromLatin1(expected[i].kst)) << i;
    }
}

// The three exports build on each other: the first two have to leave count and IBAN untouched, or
// the last could not show that it alone adds a mandate.
TEST_F(SimbaExport, AChangedAccountGetsAFollowUpMandateOnlyFromASuccessfulRealExport)
{
    ledgerMonth();
    newAccount();
    const qint64 before = mandates();

    // A test export shows the mandate as it is and stores nothing.
    ictx.setPath(Folder::Group, dir.path());
    opt::testmode.set(Value(true));
    {
        auto e = exporter();
        ASSERT_TRUE(e->createexportfile());
        // Field 37 of the debtor line holds the IBAN and field 38 the mandate reference. The old
        // IBAN is expected although the cursor already carries the new one.
        EXPECT_EQ(fields(file(e->cfilename), "\"KKS\";10001").value(37),
                  QStringLiteral("\"DE02120300000000202051\""));
    }
    // The option outlives the exporter object, so it has to be switched off before the exports
    // that are meant to store.
    opt::testmode.set(Value(false));
    EXPECT_EQ(mandates(), before);
    EXPECT_EQ(mandateIban(), QStringLiteral("DE02120300000000202051"));

    // A run that fails later (a name the file cannot hold) takes its follow-up mandate back.
    exec("UPDATE temp.curBAB SET kindname = '李' WHERE belegnr = 3");
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("können in der Datei nicht dargestellt werden"));
    // The unwritable name stands on voucher 3 and the changed account on voucher 1, so the failure
    // has a different cause than the mandate it must undo.
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_EQ(mandates(), before);
    EXPECT_EQ(mandateIban(), QStringLiteral("DE02120300000000202051"));
    exec("UPDATE temp.curBAB SET kindname = 'Tom Zürn' WHERE belegnr = 3");

    // The real export stores the follow-up mandate and writes its data; the next one none.
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    // The table grows by one row, and the row found under smnr 201 now shows the new IBAN.
    EXPECT_EQ(mandates(), before + 1);
    EXPECT_EQ(mandateIban(), QStringLiteral("DE89370400440532013000"));
    const QStringList kks = fields(file(e->cfilename), "\"KKS\";10001");
    EXPECT_EQ(kks.value(37), QStringLiteral("\"DE89370400440532013000\""));
    EXPECT_EQ(kks.value(38),
              u'"' +
                  db().selectValue(QStringLiteral("SELECT referenz FROM smandat WHERE smnr = 201"))
                      .toString()
                      .trimmed() +
                  u'"');
    // The cursor still holds the new account, but the mandate now matches it, so a second export
    // finds no difference and the count stays.
    ASSERT_TRUE(exporter()->createexportfile());
    EXPECT_EQ(mandates(), before + 1);
}

TEST_F(SimbaExport, ARunWhosePositionsTheFeeTypeFilterLeavesOutStillSucceedsWithoutAFile)
{
    // Every fee type gets the mark, so the filter leaves out all positions of the month. The
    // export still returns true; nskippedcount tells this case from a run without any positions.
    exec("UPDATE beitrart SET steuerrel = 1");
    run->obarten->setbartarray();
    opt::exportbartfilter.set(Value(true));
    ledgerMonth();
    auto e = exporter();
    EXPECT_TRUE(e->createexportfile());
    EXPECT_EQ(e->nexportcount, 0);
    EXPECT_GT(e->nskippedcount, 0);
    // Nothing to book: no ledger file that holds only its heads.
    EXPECT_TRUE(e->cfilename.isEmpty()) << e->cfilename.toStdString();
    // Hidden files and names with a tilde are searched too, so a temporary file left behind would
    // also fail the test.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(QStringLiteral("SIMBA"), Qt::CaseInsensitive) || name.contains(u'~'))
            << name.toStdString();
}

TEST_F(SimbaExport, TheClientNeedsItsAccountingNumberAndCostCentre)
{
    // Both values are emptied at once to show that the check does not stop at the first gap: the
    // two messages come back in one text, parted by a carriage return.
    exec("UPDATE sys.sysman SET extmanid = '', extmanpar = '' WHERE mannr = 5");
    EXPECT_EQ(exporter()->validateexportpar(),
              QStringLiteral("Es ist keine Mandantennummer für die Buchhaltung eingetragen.\rEs ist keine "
                             "Kostenstelle eingetragen."));
}

} // namespace
} // namespace kita::test
