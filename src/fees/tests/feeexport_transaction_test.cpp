// An export as one unit: the file, voucher and debtor numbers it draws, the debtor numbers
// it stores and the positions it marks are kept only with its file; a failed export (a
// missing folder, a refused debtor or voucher number, a name the file cannot hold) leaves
// no file, no number drawn and nothing marked, even when the exporter itself overlooks
// the failure; an appended file stays as it was; two workstations exporting at the same
// time never draw a number twice.

#include "data/mandef.h"
#include "fees/exportunit.h"
#include "fees/tests/literalrunfixture.h"
#include "fees/tests/probeexport.h"
#include "support/initestaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class TransactionalExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        QDir().mkpath(out());
        setting("BVExportPfad", Value(out()));
        setting("Dateinummer", Value(qint64(7)));
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;0"), true);
        setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;0"), true);
        seedRun(db(), 10);
    }
    QString out() const { return dir.path() + QStringLiteral("/out"); }
    // Everything an export draws, stores, marks or writes.
    QString state()
    {
        return QStringList{
            iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
            GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
            GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
            queryRows(db(), QStringLiteral("SELECT adrnr, extadrnr FROM main.adressen ORDER BY 1"))
                .join(u' '),
            queryRows(db(), QStringLiteral("SELECT bgnr, bzfadnr FROM main.bbeleg ORDER BY 1")).join(u' '),
            queryRows(db(), QStringLiteral("SELECT bpnr, bezahltam FROM main.bpos ORDER BY 1")).join(u' '),
            QDir(out()).entryList(QDir::Files | QDir::Hidden).join(u' ')}
            .join(QStringLiteral(" / "));
    }
    QByteArray file(const QString &name)
    {
        QFile f(out() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

TEST_F(TransactionalExport, AnExportKeepsItsNumbersMarksAndFileAndTheNextOneCountsOn)
{
    ProbeExport e;
    ASSERT_TRUE(e.Init());
    ASSERT_TRUE(e.createexportfile()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(state(), QStringLiteral("8 / 502 / 102 / 10|100 11|101 / 10|100 11|101 / 10|2026-03-20 "
                                      "11|2026-03-20 / BUC-7.txt"));
    EXPECT_EQ(file(QStringLiteral("BUC-7.txt")),
              QByteArray("Kopf 7\r\n500;100;120.50;Sonne\r\n501;101;120.50;Werk\r\n"));

    seedRun(db(), 20);
    ProbeExport next;
    ASSERT_TRUE(next.Init());
    ASSERT_TRUE(next.createexportfile());
    EXPECT_EQ(file(QStringLiteral("BUC-8.txt")),
              QByteArray("Kopf 8\r\n502;102;120.50;Sonne\r\n503;103;120.50;Werk\r\n"));
    EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
              QStringLiteral("9"));
}

TEST_F(TransactionalExport, AFailedExportLeavesNoFileNoNumberAndNoMark)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QString said; // the start of one of the messages
    };
    const QList<Case> cases{
        {"folder missing", [&] { setting("BVExportPfad", Value(dir.path() + QStringLiteral("/fehlt"))); },
         QStringLiteral("Die Exportdatei ")},
        {"debtor range used up",
         [&] {
             setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;100"),
                       true);
         },
         QStringLiteral("Es konnte nicht allen Beitragszahlern eine Debitorennummer zugewiesen werden.")},
        {"voucher range used up",
         [&] {
             setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;500"),
                       true);
         },
         QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!")},
        {"a name the code page cannot hold",
         [&] { exec("UPDATE temp.curbab SET bzname = 'Li 李' WHERE bznr = 11"); }, QStringLiteral("Datei ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setting("BVExportPfad", Value(out()));
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;0"), true);
        setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;0"), true);
        makeCursor(db(), 10);
        const QString before = state();
        c.prepare();
        const qsizetype said = prompter.messages().size();
        ProbeExport e;
        ASSERT_TRUE(e.Init());
        EXPECT_FALSE(e.createexportfile());
        EXPECT_EQ(state(), before);
        const QStringList messages = prompter.messages().mid(said);
        EXPECT_TRUE(std::any_of(messages.cbegin(), messages.cend(), [&](const QString &m) {
            return m.startsWith(c.said);
        })) << messages.join(u'\n').toStdString();
    }
}

// The assistant makes the run's cursor inside the unit the export joins: a refused voucher
// number, whose draw rolls its own level back there, must still be told and take the whole
// run back, not end the scan as if its vouchers were all read.
TEST_F(TransactionalExport, ARefusedVoucherNumberInsideTheRunThatMadeItsCursorIsToldAndTakesTheRunBack)
{
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;500"), true);
    const QString before = state();
    ExportUnit run;
    QString error;
    ASSERT_TRUE(run.begin(error)) << error.toStdString();
    makeCursor(db(), 10);
    const qsizetype said = prompter.messages().size();
    ProbeExport e;
    ASSERT_TRUE(e.Init());
    EXPECT_FALSE(e.createexportfile());
    run.rollback();
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(state(), before);
    const QStringList messages = prompter.messages().mid(said);
    EXPECT_EQ(
        messages.count(QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt "
                                      "werden!")),
        1)
        << messages.join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
