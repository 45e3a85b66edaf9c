// The MICOSkonzept export of the exporters' fee run on either store: both files against
// golden files written from the field lists, every line checked by its number of fields,
// the debtor-number bounds that stop a run before any file is written, the voucher date of
// external payers and the own voucher counter.

#include "data/mandef.h"
#include "exports/micosexport.h"
#include "exports/tests/feerunfixture.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kBookings = QStringLiteral("Kindergarten-Fibu-4711-202503.csv");
const QString kDebtors = QStringLiteral("Kindergarten-Deb-4711-202503.csv");

class MicosFeeRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        // The fixture's debtor numbers have four digits.
        setting("FadNrMinLen", Value(QStringLiteral("4")));
        setting("FadNrMaxLen", Value(QStringLiteral("4")));
        // As the client login does: the debtor lines carry IBAN, BIC and mandate.
        ctx.setOption(QStringLiteral("lsepazv"), true);
    }

    // The lines of a written file, decoded from the code page.
    QStringList lines(const QString &name)
    {
        QStringDecoder dec("windows-1252");
        return QString(dec.decode(file(name))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The fields of a line; a separator inside double quotes belongs to the field.
    static QStringList fields(const QString &line)
    {
        QStringList out{QString()};
        bool quoted = false;
        for (const QChar c : line) {
            if (c == u'"')
                quoted = !quoted;
            if (c == u';' && !quoted)
                out << QString();
            else
                out.last() += c;
        }
        return out;
    }
};

TEST_P(MicosFeeRun, BothFilesEqualTheGoldenFiles)
{
    if (stopped())
        return;
    setting("ExportDebitoren", Value(QStringLiteral("1")));
    auto e = exportRun(QStringLiteral("MICOS"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{kDebtors, kBookings}));
    EXPECT_EQ(e->nexportcount, 28);
    EXPECT_EQ(e->ndebitorencount, 13);
    EXPECT_EQ(QFileInfo(e->cdebfilename).fileName(), kDebtors);
    expectGolden(QStringLiteral("micos_feerun_buchungen.csv"), kBookings);
    expectGolden(QStringLiteral("micos_feerun_debitoren.csv"), kDebtors);
    for (const QString &l : lines(kBookings))
        EXPECT_EQ(fields(l).size(), 10) << l.toStdString();
    for (const QString &l : lines(kDebtors))
        EXPECT_EQ(fields(l).size(), 22) << l.toStdString();
}

TEST_P(MicosFeeRun, WithoutItsSwitchNoDebtorFileIsWritten)
{
    if (stopped())
        return;
    auto e = exportRun(QStringLiteral("MICOS"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported);
    EXPECT_EQ(writtenFiles(), QStringList{kBookings});
    EXPECT_TRUE(e->cdebfilename.isEmpty());
}

TEST_P(MicosFeeRun, DebtorNumbersOutsideTheLengthBoundsStopTheRun)
{
    if (stopped())
        return;
    // Seven digits by default; 0 counts as missing, only a negative value lifts a bound.
    const struct
    {
        const char *min, *max;
        bool passes;
    } cases[] = {
        {"", "", false}, {"0", "0", false}, {"5", "-1", false}, {"-1", "-1", true}, {"1", "4", true}};
    for (const auto &c : cases) {
        setting("FadNrMinLen", Value(QString::fromLatin1(c.min)));
        setting("FadNrMaxLen", Value(QString::fromLatin1(c.max)));
        for (const QString &f : writtenFiles())
            QFile::remove(outFile(f));
        auto e = exportRun(QStringLiteral("MICOS"));
        ASSERT_TRUE(e);
        EXPECT_EQ(exported, c.passes) << c.min << "/" << c.max;
        if (c.passes) {
            EXPECT_TRUE(writtenFiles().contains(kBookings)) << c.min << "/" << c.max;
            continue;
        }
        EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("validfad.htm")}) << c.min << "/" << c.max;
        const QString log = QString::fromUtf8(file(QStringLiteral("validfad.htm")));
        EXPECT_TRUE(log.contains(QStringLiteral("Fehler bei der Überprüfung der Debitorennummern:")));
        EXPECT_TRUE(log.contains(QStringLiteral("Keine gültige Debitorennummer angegeben! (5001)")));
    }
}

TEST_P(MicosFeeRun, ExternalPayersVoucherDateIsMovedByTheOffset)
{
    if (stopped())
        return;
    setting("BelegDatumOffsetExterneBZ", Value(QStringLiteral("3")));
    auto e = exportRun(QStringLiteral("MICOS"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported);
    // The youth office (9001) and the external second payer (7099) on the 23rd, the
    // payers of the children on the billing day.
    for (const QString &l : lines(kBookings)) {
        const QStringList f = fields(l);
        const bool external = f.at(2) == u"9001" || f.at(2) == u"7099";
        EXPECT_EQ(f.at(1), external ? QStringLiteral("23.03.2025") : QStringLiteral("20.03.2025"))
            << l.toStdString();
    }
    auto *m = dynamic_cast<bobemicos *>(e.get());
    ASSERT_TRUE(m);
    const struct
    {
        QDate billing;
        bool ext;
        QDate voucher;
    } dates[] = {{QDate(2025, 3, 28), true, QDate(2025, 3, 25)},
                 {QDate(2025, 3, 15), true, QDate(2025, 3, 18)},
                 {QDate(2025, 3, 15), false, QDate(2025, 3, 15)},
                 {QDate(2025, 3, 27), true, QDate(2025, 3, 30)}};
    for (const auto &d : dates) {
        m->ocalcbeitrag->parameters.daktivdate = d.billing;
        EXPECT_EQ(m->getbelegdatum(d.ext), d.voucher) << d.billing.toString().toStdString();
    }
}

TEST_P(MicosFeeRun, TheOwnCounterStartsAtTheRangeAndAdvancesByTheVouchers)
{
    if (stopped())
        return;
    ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"),
                          QStringLiteral("1000;2000"), true));
    ASSERT_TRUE(
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("500"), true));
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    auto e = exportRun(QStringLiteral("MICOS"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const QStringList l = lines(kBookings);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(fields(l.first()).at(7), QStringLiteral("1000"));
    const qint64 stored =
        GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true).toLongLong();
    // One number per voucher of the run, also for those that wrote no line.
    EXPECT_GT(stored, fields(l.last()).at(7).toLongLong());
    // A second run goes on from there.
    for (const QString &f : writtenFiles())
        QFile::remove(outFile(f));
    auto again = exportRun(QStringLiteral("MICOS"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(exported);
    EXPECT_EQ(fields(lines(kBookings).first()).at(7), QString::number(stored));
}

INSTANTIATE_TEST_SUITE_P(Stores, MicosFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
