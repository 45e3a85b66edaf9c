// The repeated export of stored fee runs: a run read back gives the fee cursor it was
// written from, the sum file is written byte for byte in the Windows code page, the run
// list takes only positive numbers, and a period outside the allowed years is refused.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/sqliteconnection.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/feerunexport.h"
#include "fees/tests/billingfixture.h"
#include "fees/tests/support/readcutoff.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace kita::test {
namespace {

class FeeRunExport : public ClientFixture
{
protected:
    FeeRunExport()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 4, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, extmanid) VALUES "
                                     "(1, 'K01', 'Kita Sonne', 'Süd', ' 12 ')")))
            << db().lastError().toStdString();
        installExports();
        appContext().setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("Standard")));
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override { appContext().setOption(QStringLiteral("beitragsverfahren"), Value()); }

    // Bills March and keeps the fee cursor as the run wrote it.
    qint64 bill(std::vector<BabRow> &written)
    {
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        run.parameters.dfaelligdate = QDate(2025, 4, 1);
        EXPECT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        EXPECT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
        EXPECT_TRUE(run.readcursor(written));
        return run.nblaufnr;
    }
    QByteArray file(const QString &name) const
    {
        QFile f(QDir(out.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    BillingFixture fixture;
    QTemporaryDir out;
};

TEST_F(FeeRunExport, AStoredRunReadBackGivesTheFeeCursorItWasWrittenFrom)
{
    std::vector<BabRow> written;
    const qint64 blnr = bill(written);
    ASSERT_GT(blnr, 0);
    ASSERT_GT(written.size(), 20u);
    bocalcbbelege back;
    ASSERT_EQ(back.getbeitragsdatenoflauf(blnr), ReadOutcome::Rows);
    std::vector<BabRow> read;
    ASSERT_TRUE(back.readcursor(read));
    ASSERT_EQ(read.size(), written.size());
    // Row by row in the order of voucher and position, column by column.
    const auto order = [](const std::vector<BabRow> &r) {
        std::vector<const BabRow *> rows;
        for (const BabRow &row : r)
            rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const BabRow *a, const BabRow *b) {
            const auto key = [](const BabRow *x) {
                return std::pair((*x)[BabCol::belegnr].toInt(), (*x)[BabCol::bsetnr].toInt());
            };
            return key(a) < key(b);
        });
        return rows;
    };
    const std::vector<const BabRow *> w = order(written), b = order(read);
    // What writing the run gave the records: their keys and billing state; the billing kind
    // is left to the exporter. Each voucher's sums per payer are read back as the run had them.
    const std::initializer_list<BabCol> byWriting = {BabCol::bgnr,    BabCol::bpnr,     BabCol::parentnr,
                                                     BabCol::ptyp,    BabCol::pstatus,  BabCol::abrlaufnr,
                                                     BabCol::ausfdat, BabCol::pausfdat, BabCol::anldat,
                                                     BabCol::aendat,  BabCol::abrart};
    QStringList differences;
    for (size_t i = 0; i < w.size(); ++i) {
        const BabRow &x = *w.at(i), &y = *b.at(i);
        EXPECT_GT(y[BabCol::bpnr].toInt(), 0);
        EXPECT_GT(y[BabCol::bgnr].toInt(), 0);
        EXPECT_EQ(y[BabCol::parentnr].toInt(), y[BabCol::bgnr].toInt());
        EXPECT_EQ(y[BabCol::abrlaufnr].toInt(), blnr);
        EXPECT_EQ(y[BabCol::pstatus].toString(), QStringLiteral("A"));
        EXPECT_EQ(y[BabCol::ptyp].toString(), QStringLiteral("B"));
        if (x[BabCol::bgnr].toInt() > 0) {
            EXPECT_EQ(x[BabCol::bgnr].toInt(), y[BabCol::bgnr].toInt());
        }
        for (const BabCol c : kBabColumns) {
            if (std::find(byWriting.begin(), byWriting.end(), c) != byWriting.end())
                continue;
            if (x[c].toString().trimmed() != y[c].toString().trimmed())
                differences << babColumnName(c) + QStringLiteral(" of row ") + QString::number(i) +
                                   QStringLiteral(": ") + x[c].toString() + QStringLiteral(" / ") +
                                   y[c].toString();
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 40).join(u'\n').toStdString();
}

TEST_F(FeeRunExport, TheSumFileHasOneLinePerListedRunInTheWindowsCodePage)
{
    std::vector<BabRow> written;
    const qint64 blnr = bill(written);
    ASSERT_GT(blnr, 0);
    prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
    repeatLaufAbrechnung(QStringLiteral("12;abc;0;") + QString::number(blnr), false, out.path());
    const QByteArray sums = file(QStringLiteral("batchbexpsummen.csv"));
    const QByteArray header =
        "Einrichtung;Abrechnungstag;LS-Summe;LS-Forderung;LS-Erstattung;\xdcW-Summe;"
        "\xdcW-Forderung;\xdcW-Erstattung;Bar-Summe;Bar-Forderung;Bar-Erstattung;Ges-Summe;"
        "Ges-Forderung;Ges-Erstattung;Jugendamt;GesamtMitJA;GesamtForderungMitJA\r\n";
    ASSERT_TRUE(sums.startsWith(header)) << sums.toStdString();
    const QList<QByteArray> lines = sums.mid(header.size()).split('\n');
    ASSERT_EQ(lines.size(), 2) << "one run line and the end: " << sums.toStdString();
    EXPECT_EQ(lines.at(1), QByteArray());
    // The direct debits carry child 13's refund of -250.00, no cash payer has one.
    EXPECT_EQ(lines.at(0).toStdString(),
              "Kita Sonne S\xfc"
              "d;20.03.2025;482,50;732,50;-250,00;590,00;590,00;;270,00;270,00;;1.902,50;2.152,50;-250,00;"
              "100,00;2.002,50;2.252,50;\r");
    // The export went on to the exporter's files.
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("batchbexplog.htm"))));
}

TEST_F(FeeRunExport, APeriodOutsideTheAllowedYearsOrAnEmptyListWritesNothing)
{
    const struct
    {
        int year, month;
    } cases[] = {{2010, 3}, {2026, 3}, {2025, 0}, {2025, 13}};
    for (const auto &c : cases) {
        prompter.expectMessage(QStringLiteral("Ungültige Parameter!"));
        batchLaufAbrechnung(c.year, c.month, c.month, false, false, out.path());
    }
    prompter.expectMessage(QStringLiteral("Ungültige Parameter!"));
    repeatLaufAbrechnung(QStringLiteral(" "), false, out.path());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FeeRunExport, APeriodExportsEveryRunOfItsMonthsInDateOrder)
{
    std::vector<BabRow> written;
    const qint64 blnr = bill(written);
    ASSERT_GT(blnr, 0);
    // A second, empty run in February and one in May lie outside March to April.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.blauf (blnr, datum, ausfdatum, mnr) VALUES (90, "
                                 "'2025-02-28', '2025-02-28', 1), (91, '2025-05-02', '2025-05-02', 1)")));
    prompter.expectProtocol(QStringLiteral("batchbexplog_12_M"));
    batchLaufAbrechnung(2025, 3, 4, false, false, out.path());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QString name = QStringLiteral("batchbexpsum_12_M\u00e4rz_2025.csv");
    const QByteArray sums = file(name);
    // The run already billed on 5 March, then the one of 20 March.
    const QList<QByteArray> lines = sums.split('\n');
    ASSERT_EQ(lines.size(), 4) << sums.toStdString();
    EXPECT_TRUE(lines.at(1).contains(";05.03.2025;")) << sums.toStdString();
    EXPECT_TRUE(lines.at(2).contains(";20.03.2025;")) << sums.toStdString();
    const QString log = QString::fromUtf8(file(QStringLiteral("batchbexplog_12_M\u00e4rz_2025.htm")));
    EXPECT_TRUE(log.contains(QStringLiteral("Exportdateien generieren für Kita Sonne S")))
        << log.toStdString();
}

// The period's runs unread while the store stays readable: taken for none, the protocol
// would show a period without runs. No run is exported and the protocol says why, once.
TEST_F(FeeRunExport, APeriodWhoseRunsCannotBeReadExportsNothingAndTheProtocolSaysSo)
{
    std::vector<BabRow> written;
    ASSERT_GT(bill(written), 0);
    prompter.expectProtocol(QStringLiteral("batchbexplog_12_M"));
    const qsizetype shown = prompter.messages().size();
    {
        ReadCutOff cut(session, "l.ausfdatum >= ?");
        batchLaufAbrechnung(2025, 3, 4, false, false, out.path());
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(prompter.messages().size(), shown) << prompter.messages().join(u'|').toStdString();
    const QList<QByteArray> sums = file(QStringLiteral("batchbexpsum_12_M\u00e4rz_2025.csv")).split('\n');
    EXPECT_EQ(sums.size(), 2) << sums.join('|').toStdString();
    const QString log = QString::fromUtf8(file(QStringLiteral("batchbexplog_12_M\u00e4rz_2025.htm")));
    EXPECT_EQ(log.count(QStringLiteral("konnten nicht gelesen werden.")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Der Export wurde abgebrochen.")), 1) << log.toStdString();
}

// A period's export into merged files whose list of runs or one of whose runs cannot be read
// stops there: no run after it is exported as if the period had no such run, the merged
// files, which would lack the run, are not placed, the sum file has the lines of the runs
// before it only, and the protocol says it once with no box beside it.
TEST_F(FeeRunExport, APeriodWhoseRunsCannotBeReadStopsThereAndTheProtocolSaysItOnce)
{
    std::vector<BabRow> written;
    ASSERT_GT(bill(written), 0);
    appContext().setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("ASCII")));
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ctx.setPath(Folder::Tmp, work.path());
    const QString ident = QStringLiteral("_12_M\u00e4rz_2025");
    const QStringList merged{QStringLiteral("CustomerCreation") + ident + QStringLiteral(".csv"),
                             QStringLiteral("CustomerTransactions") + ident + QStringLiteral(".csv")};
    const struct
    {
        const char *read, *piece;
        int skip, exported;
    } cases[] = {
        {"the list of runs", "l.blnr, l.ausfdatum", 0, 0},
        {"the first run's youth offices", "j.praefix", 0, 0},
        {"the first run's positions", "WHERE p.abrlaufnr = ?", 0, 0},
        {"the second run's positions", "WHERE p.abrlaufnr = ?", 1, 1},
        {"none", nullptr, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        for (const QString &f : QDir(out.path()).entryList(QDir::Files))
            ASSERT_TRUE(QDir(out.path()).remove(f));
        prompter.expectProtocol(QStringLiteral("batchbexplog") + ident);
        const qsizetype shown = prompter.messages().size();
        {
            std::optional<ReadCutOff> cut;
            if (c.piece)
                cut.emplace(session, c.piece, nullptr, c.skip);
            batchLaufAbrechnung(2025, 3, 4, true, false, out.path());
            ASSERT_TRUE(!cut || cut->done()) << "the read was not met";
        }
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(prompter.messages().mid(shown), QStringList()) << "the protocol tells it";
        const QByteArray sums = file(QStringLiteral("batchbexpsum") + ident + QStringLiteral(".csv"));
        // The header and a line per run exported, each ending in CR LF.
        EXPECT_EQ(sums.count('\n'), 1 + c.exported) << sums.toStdString();
        const QString log =
            QString::fromUtf8(file(QStringLiteral("batchbexplog") + ident + QStringLiteral(".htm")));
        EXPECT_EQ(log.count(QStringLiteral("nicht gelesen werden.")), c.piece ? 1 : 0) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Der Export wurde abgebrochen.")), c.piece ? 1 : 0);
        for (const QString &m : merged) {
            EXPECT_EQ(QFile::exists(QDir(out.path()).filePath(m)), !c.piece) << m.toStdString();
            EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(m))) << m.toStdString();
        }
    }
}

// A repeat whose run's execution day cannot be read while the store stays readable: taken
// for a run without one, the repeat would pass over it and show its protocol as if done. It
// stops there: the runs before it stand, none after it is exported, and the protocol says it
// once with no box beside it.
TEST_F(FeeRunExport, ARepeatWhoseRunsDayCannotBeReadStopsThereAndTheProtocolSaysItOnce)
{
    std::vector<BabRow> written;
    const qint64 blnr = bill(written);
    ASSERT_GT(blnr, 0);
    const struct
    {
        const char *read;
        int skip, exported;
    } cases[] = {{"the first run's day", 0, 0}, {"the second run's day", 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        for (const QString &f : QDir(out.path()).entryList(QDir::Files))
            ASSERT_TRUE(QDir(out.path()).remove(f));
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        const qsizetype shown = prompter.messages().size();
        {
            ReadCutOff cut(session, "SELECT l.ausfdatum FROM", nullptr, c.skip);
            repeatLaufAbrechnung(QStringLiteral("1;") + QString::number(blnr), false, out.path());
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(prompter.messages().mid(shown), QStringList()) << "the protocol tells it";
        const QByteArray sums = file(QStringLiteral("batchbexpsummen.csv"));
        // The header and a line per run exported, each ending in CR LF.
        EXPECT_EQ(sums.count('\n'), 1 + c.exported) << sums.toStdString();
        const QString log = QString::fromUtf8(file(QStringLiteral("batchbexplog.htm")));
        EXPECT_EQ(log.count(QStringLiteral("nicht gelesen werden.")), 1) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Der Export wurde abgebrochen.")), 1) << log.toStdString();
        // Stopped at its first run, the repeat leaves no export file beside its protocol.
        if (c.exported == 0) {
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                      (QStringList{"batchbexplog.htm", "batchbexpsummen.csv"}));
        }
    }
}

} // namespace
} // namespace kita::test
