// The SAP-PSCD booking file of the exporters' fee run, on either store: byte for byte the
// file written by hand from the record layout, every line 286 characters wide with its
// fields in place.

#include "exports/tests/feerunfixture.h"
#include "io/logfile.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SapPscdExport : public FeeRunFixture
{
public:
    using FeeRunFixture::update;
};

// The main transaction (field 8) is the prefix "T5" followed by the fee type's account:
// each fee type books on a transaction of its own.
void giveTransactionAccounts(SapPscdExport &f)
{
    const struct
    {
        qint64 nr;
        const char *account;
    } accounts[] = {{BillingFixture::kBase, "GB"},
                    {BillingFixture::kMeals, "ES"},
                    {BillingFixture::kOuting, "AU"},
                    {BillingFixture::kRefund, "ER"}};
    for (const auto &a : accounts)
        f.update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                 {Value(QString::fromLatin1(a.account)), Value(a.nr)});
}

TEST_P(SapPscdExport, TheRunGivesTheHandWrittenFileWithEveryFieldInPlace)
{
    giveTransactionAccounts(*this);
    exportRun(QStringLiteral("SAPPSCD"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    ASSERT_EQ(writtenFiles(), QStringList{QStringLiteral("SAP-PSCD-Buchungen-kita-1.txt")});
    const QString name = QStringLiteral("SAP-PSCD-Buchungen-kita-1.txt");
    expectGolden(QStringLiteral("sappscd.txt"), name);
    const QStringList lines = QString::fromUtf8(file(name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &l : lines) {
        SCOPED_TRACE(l.toStdString());
        EXPECT_EQ(l.size(), 286) << "characters, not bytes";
        // Positions from 1 as the layout counts them.
        const auto at = [&l](int from, int to) { return l.mid(from - 1, to - from + 1); };
        EXPECT_EQ(at(1, 1), QStringLiteral("P"));
        EXPECT_TRUE(at(2, 3) == u"S1" || at(2, 3) == u"S2");
        EXPECT_EQ(at(4, 19), QStringLiteral("2025032020250320"));
        EXPECT_EQ(at(36, 39), QStringLiteral("1000"));
        EXPECT_EQ(at(82, 82), QStringLiteral("*"));
        EXPECT_EQ(at(132, 139), QStringLiteral("20250401"));
        EXPECT_EQ(at(163, 163), at(2, 3) == u"S1" ? QStringLiteral("+") : QStringLiteral("-"));
        EXPECT_EQ(at(214, 216), QStringLiteral("EUR"));
    }
}

// A payer named outside Latin-1 (the fee run's payers all are within it, as every golden
// file holds them) goes out as named, on either store: the file is the hand-written one
// with her names in their fields, each line 286 characters wide in UTF-8.
TEST_P(SapPscdExport, APayerNamedOutsideLatin1GoesOutAsNamed)
{
    giveTransactionAccounts(*this);
    const QString name = QStringLiteral("Kőrösi-Şahin"), first = QStringLiteral("Łucja");
    update("adressen", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE adrnr = 103"),
           {Value(name), Value(first), Value(name + u' ' + first)});
    exportRun(QStringLiteral("SAPPSCD"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    QString want = QString::fromUtf8(golden(QStringLiteral("sappscd.txt")));
    const QString was = QStringLiteral("Kind03").leftJustified(30) + QStringLiteral("Eva").leftJustified(30);
    ASSERT_EQ(want.count(was), 2) << "child 3's base fee and meals";
    want.replace(was, name.leftJustified(30) + first.leftJustified(30));
    const QString written = QString::fromUtf8(file(QStringLiteral("SAP-PSCD-Buchungen-kita-1.txt")));
    EXPECT_EQ(written.toStdString(), want.toStdString());
    for (const QString &l : written.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_EQ(l.size(), 286) << l.toStdString();
}

TEST_P(SapPscdExport, AccountAndCostCentreSplitTheTextIsCutAndAllAmountsGoOnTheFirstPayer)
{
    giveTransactionAccounts(*this);
    update("beitrart", QStringLiteral("SET kostenst = '12/4711' WHERE bartnr = ?"),
           {Value(qint64(BillingFixture::kBase))});
    setting("AllAufBZ", Value(true));
    setting("Buchungstextformat", Value(QStringLiteral("[GT] [BP] [KN] [FAD] [BZR] und noch mehr Text")));
    exportRun(QStringLiteral("SAPPSCD"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    const QStringList lines = QString::fromUtf8(file(QStringLiteral("SAP-PSCD-Buchungen-kita-1.txt")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Child 12's base fee: 90.00 of the parents, 40.00 of the grandparents, both on the
    // parents' debtor number.
    QStringList child12;
    for (const QString &l : lines)
        if (l.mid(81, 50).contains(QStringLiteral("Grundbeitrag 03-2025 Kind12")))
            child12 << l;
    ASSERT_EQ(child12.size(), 2);
    for (const QString &l : child12) {
        EXPECT_EQ(l.size(), 286);
        EXPECT_EQ(l.mid(39, 20), QStringLiteral("5012").leftJustified(20)) << "field 7";
        EXPECT_EQ(l.mid(59, 4), QStringLiteral("T512")) << "field 8";
        EXPECT_EQ(l.mid(167, 10), QStringLiteral("4711").leftJustified(10)) << "field 17";
        EXPECT_EQ(l.mid(81, 50), QStringLiteral("*Grundbeitrag 03-2025 Kind12 Anna 5012 01.03.25-31"))
            << "field 12, cut to its width";
    }
    EXPECT_EQ(child12.at(0).mid(139, 23), QStringLiteral("9000").rightJustified(23, u'0'));
    EXPECT_EQ(child12.at(1).mid(139, 23), QStringLiteral("4000").rightJustified(23, u'0'));
}

// "KST-GB" and "KST-ESS" would both be cut to the transaction "T5KS": the run is refused
// before any number is drawn, and the status report names the fee types under the
// heading of the fee types' accounts, with no "korrekt" above it.
TEST_P(SapPscdExport, AFeeTypeWhoseMainTransactionIsLongerThanFourCharactersIsRefused)
{
    exportRun(QStringLiteral("SAPPSCD"));
    EXPECT_FALSE(exported);
    const QString shown = prompter.messages().join(u'\n');
    for (const char *line : {"Der Hauptvorgang 'T5KST-GB' (Präfix 'T5' und Konto 'KST-GB') der Beitragsart "
                             "'Grundbeitrag' hat mehr als 4 Zeichen.",
                             "Der Hauptvorgang 'T5KST-ESS' (Präfix 'T5' und Konto 'KST-ESS') der Beitragsart "
                             "'Essensgeld' hat mehr als 4 Zeichen."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();
    EXPECT_EQ(writtenFiles(), QStringList());

    std::unique_ptr<bobeitragsexport> e =
        createBeitragsExport(beitragsExportClass(QStringLiteral("SAPPSCD")));
    ASSERT_TRUE(e);
    bocalcbbelege &run = determined();
    e->ocalcbeitrag = &run;
    const QString name = outFile(QStringLiteral("status.htm"));
    xlogfile log;
    log.starthtml(name);
    run.getexportstatusbericht(log, *e);
    log.closelog();
    const QString html = QString::fromUtf8(file(name));
    const int heading =
        html.indexOf(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!"));
    EXPECT_GE(heading, 0) << html.toStdString();
    EXPECT_GT(html.indexOf(QStringLiteral("der Beitragsart 'Grundbeitrag' hat mehr als 4 Zeichen."), heading),
              heading)
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("sind korrekt"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Schnittstelle für den aktiven Mandanten")))
        << html.toStdString();
    EXPECT_GE(run.nerrorcount, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, SapPscdExport, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
