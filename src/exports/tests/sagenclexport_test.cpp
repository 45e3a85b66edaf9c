// The Sage New Classic export over a small March run: booking and debtor file against golden
// files placed field by field, the field count of every record kind, the youth-office and
// debtor-name rules, the bank columns with and without SEPA, the client-parameter checks, and
// the runs that must fail.

#include "data/mandef.h"
#include "exports/exportsinstall.h"
#include "exports/sagenclexport.h"
#include "fees/tests/literalrunfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test takes a new exporter from exporter(), runs it over the fixture's three vouchers and
// reads the written files back through records() and kind(). SetUp() leaves a complete client with
// SEPA on, so a test changes only what it is about.
class SageNclExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        threeVoucherClient();
        installExports();
        ictx.setOption(QStringLiteral("lsepazv"), Value(true));
        // Both columns are checked by validateexportpar(): extmanid is the posting circle,
        // extmanpar holds the cost centre and the client's short name, separated by a semicolon.
        // "KIT" turns up again in the booking texts.
        exec("UPDATE sys.sysman SET extmanid = '12', extmanpar = 'KST1;KIT' WHERE mannr = 5");
        threeVouchers();
    }

    std::unique_ptr<bobeitragsexport> exporter()
    {
        youthOffices({});
        // Sets the stored number to 1 for every exporter, so a result does not depend on runs
        // before it. The patterns case relies on this when it expects 1 in its voucher text.
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("1"), true);
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESAGENCL"));
        EXPECT_TRUE(e);
        // EXPECT_TRUE records a failure but does not leave the function, hence the check. The
        // exporter gets a plain pointer: the run stays with the fixture and has to outlive it.
        if (e)
            e->ocalcbeitrag = run.get();
        return e;
    }

    // The fields of every record: each is a quoted text, so a record is split at '","'.
    static QList<QStringList> records(const QByteArray &bytes)
    {
        QList<QStringList> out;
        for (const QString &line : lines(bytes)) {
            EXPECT_TRUE(line.startsWith(u'"') && line.endsWith(u'"')) << line.toStdString();
            // Dropping the outer quotes first leaves only separators to split at: "RAD40","x"
            // becomes RAD40","x and then the two fields. Empty fields survive the split and so
            // count towards the record's size.
            out << line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
        }
        return out;
    }

    // The records of one kind, each checked for the kind's field count.
    static QList<QStringList> kind(const QList<QStringList> &all, const char *name)
    {
        static const QHash<QString, int> count{{"RAD40", 70}, {"RAE40", 31}, {"KSK40", 11}, {"V40", 74}};
        QList<QStringList> out;
        for (const QStringList &r : all)
            if (r.first() == QLatin1String(name)) {
                // A kind that the table lacks looks up as 0, so its records would fail here
                // instead of passing uncounted.
                EXPECT_EQ(r.size(), count.value(r.first())) << name;
                out << r;
            }
        return out;
    }
};

TEST_F(SageNclExport, ARunWritesThreeRecordsPerBookingAndADebtorRecordPerRowAsTheGoldenFiles)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_TRUE(e->cfilename.endsWith(QStringLiteral("/Export.dif")));
    EXPECT_TRUE(e->cdebfilename.endsWith(QStringLiteral("/OPDebit.dif")));
    EXPECT_EQ(e->nexportcount, 8);
    EXPECT_EQ(e->ndebitorencount, 4);
    EXPECT_TRUE(e->lnobatchmode);
    const QByteArray bookings = file(QStringLiteral("Export.dif")),
                     debtors = file(QStringLiteral("OPDebit.dif"));
    // The comparison is of raw bytes, so line ends and encoding have to match as well.
    EXPECT_EQ(bookings, golden("sagencl_export.dif"));
    EXPECT_EQ(debtors, golden("sagencl_opdebit.dif"));

    const QList<QStringList> b = records(bookings);
    ASSERT_EQ(b.size(), 24);
    for (qsizetype i = 0; i < b.size(); ++i)
        EXPECT_EQ(b.at(i).first(), QStringList({"RAD40", "RAE40", "KSK40"}).at(i % 3)) << "line " << i + 1;
    // As the kinds take strict turns, the same index in rad, rae and ksk means the same booking:
    // index 4 is records 12, 13 and 14 of the file.
    const QList<QStringList> rad = kind(b, "RAD40"), rae = kind(b, "RAE40"), ksk = kind(b, "KSK40");
    // The refund is a credit: every amount field of its three records carries the sign.
    for (int n : {22, 23, 24, 25, 27, 29})
        EXPECT_EQ(rad.at(4).at(n - 1), QStringLiteral("-150.00")) << n;
    EXPECT_EQ(rae.at(4).at(5), QStringLiteral("-150.00"));
    EXPECT_EQ(ksk.at(4).at(8), QStringLiteral("-150.00"));
    // Accounts are filled with zeros to ten characters in RAE40 only.
    EXPECT_EQ(rae.at(0).at(1), QStringLiteral("4400000000"));
    EXPECT_EQ(ksk.at(0).at(3), QStringLiteral("44"));
    // The second payer pays by transfer on a voucher whose first payer does too: "0"; the
    // youth office never gets "1".
    EXPECT_EQ(rad.at(0).at(11), QStringLiteral("1"));
    EXPECT_EQ(rad.at(2).at(11), QStringLiteral("0"));
    EXPECT_EQ(rad.at(2).at(5), QStringLiteral("9001 JA DIDI 26.03"));
    EXPECT_EQ(kind(records(debtors), "V40").size(), 4); // the payer of two children twice
}

TEST_F(SageNclExport, YouthOfficeDebtorNamesAndBankColumnsFollowTheirSettings)
{
    struct Case
    {
        const char *what;
        // Runs after the settings are reset and before the exporter is made.
        std::function<void()> prepare;
        int bookings;
        // Receives the RAD40 records first and the V40 records second.
        std::function<void(const QList<QStringList> &, const QList<QStringList> &)> check;
    };
    const QList<Case> cases{
        {"youth office on the first payer's debtor", [this] { setting("JAAufBZ", Value(true)); }, 8,
         [](const QList<QStringList> &rad, const QList<QStringList> &) {
             // The booking moves from the youth office's own number 9001 to the payer's 1001, in
             // the debtor field and in the text, but keeps its "0".
             EXPECT_EQ(rad.at(2).at(7), QStringLiteral("1001"));
             EXPECT_EQ(rad.at(2).at(5), QStringLiteral("1001 JA DIDI 26.03"));
             EXPECT_EQ(rad.at(2).at(11), QStringLiteral("0"));
         }},
        {"a youth office without debtor number gets no booking, also with JAAufBZ",
         [this] {
             // With JAAufBZ on, the booking would go to the payer's number, yet the office's
             // missing number still drops it.
             setting("JAAufBZ", Value(true));
             exec("UPDATE main.jugamt SET fadnr = 0");
         },
         7,
         [](const QList<QStringList> &rad, const QList<QStringList> &) {
             // An empty list would pass this loop; the expected count of 7 bookings is what rules
             // that out.
             for (const QStringList &r : rad)
                 EXPECT_FALSE(r.at(5).contains(QStringLiteral(" JA "))) << r.at(5).toStdString();
         }},
        {"a youth office whose shares cancel out gets no booking",
         [this] { exec("UPDATE temp.curbab SET betragja = -500000 WHERE belegnr = 1 AND bartnr = 2"); }, 7,
         [](const QList<QStringList> &rad, const QList<QStringList> &) {
             for (const QStringList &r : rad)
                 EXPECT_FALSE(r.at(5).contains(QStringLiteral(" JA "))) << r.at(5).toStdString();
         }},
        {"a seven-digit debtor number shortens the month text",
         [this] { exec("UPDATE temp.curbab SET bzfadnr = 1234567, bzafadnr = 1234567 WHERE bznr = 20"); }, 8,
         [](const QList<QStringList> &rad, const QList<QStringList> &) {
             // The full text "1234567 KIT DIDI 26.03" has 22 characters; the field holds 20, so
             // the month loses its last two.
             EXPECT_EQ(rad.at(3).at(5), QStringLiteral("1234567 KIT DIDI 26."));
             EXPECT_EQ(rad.at(3).at(7), QStringLiteral("1234567"));
         }},
        {"without SEPA the bank code and account digits; the child as debtor name",
         [this] {
             ictx.setOption(QStringLiteral("lsepazv"), Value(false));
             iniSet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("KindAlsDebitor"), Value(true));
             exec("UPDATE temp.curbab SET bzblz = '750 500 00', bzkontonr = '12-345' WHERE bznr = 10");
         },
         8,
         [](const QList<QStringList> &, const QList<QStringList> &v40) {
             // Only the digits go out: '750 500 00' becomes 75050000 and '12-345' becomes 12345.
             EXPECT_EQ(v40.at(0).at(46), QStringLiteral("75050000"));
             EXPECT_EQ(v40.at(0).at(47), QStringLiteral("12345"));
             // The payer of two children has two rows; sorting the names makes the check
             // independent of which child comes first.
             QStringList names{v40.at(0).at(2), v40.at(1).at(2)};
             names.sort();
             EXPECT_EQ(names, (QStringList{QStringLiteral("Sonne, Lea"), QStringLiteral("Sonne, Tim")}));
             EXPECT_EQ(v40.at(2).at(2), QStringLiteral("Berg, Max"));
         }},
        {"patterns with prefix and placeholders",
         [this] {
             setting("BuchungstextFormat", Value(QStringLiteral("[KN] [BN]")));
             setting("BelegNrFormat", Value(QStringLiteral("[BP]/[FAD]/[BN]/[GT]")));
             setting("EXTPrefix", Value(QStringLiteral("EXT")));
         },
         8,
         [](const QList<QStringList> &rad, const QList<QStringList> &) {
             // Each pattern fills only placeholders of its own. [BN] stays as written in the
             // booking text but becomes 1 in the voucher number, where [GT] is the one left
             // standing.
             EXPECT_EQ(rad.at(0).at(1), QStringLiteral("Sonne, Lea [BN]"));
             EXPECT_EQ(rad.at(0).at(3), QStringLiteral("03-2026/1001/1/[GT]"));
             // The prefix appears on this booking but not on the first, so it does not apply to
             // every payer.
             EXPECT_EQ(rad.at(5).at(1), QStringLiteral("EXT Berg, Max [BN]"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and one set of options, so everything an earlier case may
        // have changed is put back first. This has to precede prepare(), whose updates work on the
        // voucher rows.
        threeVouchers();
        exec("UPDATE main.jugamt SET fadnr = 9001");
        ictx.setOption(QStringLiteral("lsepazv"), Value(true));
        iniSet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("KindAlsDebitor"), Value(QString()));
        for (const char *key : {"JAAufBZ", "BuchungstextFormat", "BelegNrFormat", "EXTPrefix"})
            setting(key, Value(QString()));
        c.prepare();
        auto e = exporter();
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_TRUE(e->createexportfile());
        EXPECT_EQ(e->nexportcount, c.bookings);
        const QList<QStringList> b = records(file(QStringLiteral("Export.dif")));
        EXPECT_EQ(b.size(), 3 * c.bookings);
        c.check(kind(b, "RAD40"), kind(records(file(QStringLiteral("OPDebit.dif"))), "V40"));
    }
}

TEST_F(SageNclExport, MissingClientParametersAreNamed)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0", "Es ist kein Buchungskreis eingetragen."},
        {"", "Es ist kein Buchungskreis eingetragen.\rEs ist keine Kostenstelle angegeben.\rEs ist kein "
             "Mandatenkürzel für den Buchungstext angegeben."},
        {"12", ""},
    };
    for (const auto &[circle, messages] : cases) {
        // The test is on the first character: "0" is not the terminator, so that case keeps its
        // parameters and misses only the circle. The empty circle clears both columns and brings
        // all three messages.
        exec(QStringLiteral("UPDATE sys.sysman SET extmanid = '%1', extmanpar = '%2' WHERE mannr = 5")
                 .arg(QString::fromLatin1(circle), QString::fromLatin1(*circle ? "KST1;KIT" : ""))
                 .toUtf8()
                 .constData());
        EXPECT_EQ(exporter()->validateexportpar(), QString::fromUtf8(messages)) << circle;
    }
}

TEST_F(SageNclExport, ARunStopsWhenTheDebtorFileCannotBeCreatedOrNoVoucherNumberIsLeft)
{
    // A directory under the debtor file's name keeps the file from being opened for writing.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("OPDebit.dif/x")));
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Die Debitorendatei '") + dir.path() +
                                              QStringLiteral("/OPDebit.dif' kann nicht erzeugt werden!"));
    // A failed debtor file must leave no bookings behind either.
    EXPECT_TRUE(file(QStringLiteral("Export.dif")).isEmpty());
    // If the directory stayed, the next run would stop at the debtor file again and never reach
    // the voucher numbers.
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/OPDebit.dif")).removeRecursively());

    // Two numbers for three vouchers: the third would repeat one, so the run fails.
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("1;2"), true);
    // exporter() sets the running number back to 1 but leaves the range alone, so 1 and 2 are used
    // up before the third voucher.
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
}

} // namespace
} // namespace kita::test
