// "Export wiederholen" of a run whose files still wait for their names, on either store and
// through the real exporters: the run's export committed, but a name in the export folder
// was taken when its files were to go there; the user frees it and asks for the repeat.
// The repeat puts the waiting files in place and stops there, saying which they are: the
// accounting system gets the run's bookings once. Only a repeat asked for again, with the
// files in place, writes a new set.

#include "app/xprofile.h"
#include "exports/tests/feerunfixture.h"
#include "fees/exportunit.h"
#include "fees/feerunexport.h"
#include "util/options.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct WaitingCase
{
    const char *key;
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    QStringList firstSet, secondSet; // the files of the run, and of a repeat after it
};

class RepeatOfAWaitingRun : public FeeRunFixture
{
protected:
    void prepare(const WaitingCase &c)
    {
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.key)));
    }
    // The export folder's files, without the repeat's protocol and sums.
    QStringList exportFiles() const
    {
        QStringList out;
        for (const QString &name : QDir(outDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!name.startsWith(QStringLiteral("batchbexp")))
                out << name;
        return out;
    }
    void check(const WaitingCase &c);
};

void RepeatOfAWaitingRun::check(const WaitingCase &c)
{
    prepare(c);
    prompter.allowMessages();
    // The month billed and exported in one unit, as the fee-collection assistant does it;
    // when its files are to go under their names, the first name is taken (the accounting
    // system's folder was locked).
    qint64 run = 0;
    QString blocked;
    {
        ExportUnit unit;
        QString error;
        ASSERT_TRUE(unit.begin(error)) << error.toStdString();
        std::unique_ptr<bobeitragsexport> e = exportRun(QString::fromLatin1(c.key));
        ASSERT_TRUE(e && exported) << prompter.messages().join(u';').toStdString();
        run = e->nblaufnr;
        ASSERT_FALSE(unit.files().entries().isEmpty());
        blocked = unit.files().entries().first().path;
        ASSERT_TRUE(QDir().mkdir(blocked));
        EXPECT_FALSE(unit.commit(error));
        EXPECT_TRUE(unit.placementFailed()) << error.toStdString();
    }
    ASSERT_TRUE(exportRunUnplaced(run));
    ASSERT_TRUE(QDir().rmdir(blocked));

    // The repeat places them and stops.
    qsizetype seen = prompter.messages().size();
    repeatLaufAbrechnung(QString::number(run), false, outDir());
    QString told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                              QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: ")) &&
                told.contains(QStringLiteral("; der Export wird nicht wiederholt.")))
        << told.toStdString();
    for (const QString &name : c.firstSet)
        EXPECT_TRUE(told.contains(name)) << name.toStdString() << " in " << told.toStdString();
    EXPECT_EQ(exportFiles(), c.firstSet) << told.toStdString();
    EXPECT_FALSE(exportRunUnplaced(run));

    // Asked again, with the files in place: a new set.
    seen = prompter.messages().size();
    prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
    repeatLaufAbrechnung(QString::number(run), false, outDir());
    told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_FALSE(told.contains(QStringLiteral("lagen noch nicht"))) << told.toStdString();
    QStringList both = c.firstSet + c.secondSet;
    both.sort();
    EXPECT_EQ(exportFiles(), both) << told.toStdString();
}

const WaitingCase kSage{
    "SAGE",
    {{"Sammelkonto", "1400"}, {"Kostentraeger", "KT1"}, {"ExtBZFadJeAdress", "1"}},
    {},
    {QStringLiteral("DIDI-BUCHUNGEN-12-1.txt"), QStringLiteral("DIDI-DEBITOREN-12-1.txt")},
    {QStringLiteral("DIDI-BUCHUNGEN-12-2.txt"), QStringLiteral("DIDI-DEBITOREN-12-2.txt")}};

const WaitingCase kHkr{"HKR",
                       {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
                       {{"extmanpar", "000012;000034;000056"}},
                       {QStringLiteral("STKIA001")},
                       {QStringLiteral("STKIA002")}};

TEST_P(RepeatOfAWaitingRun, Sage)
{
    check(kSage);
}

TEST_P(RepeatOfAWaitingRun, Hkr)
{
    check(kHkr);
}

INSTANTIATE_TEST_SUITE_P(Stores, RepeatOfAWaitingRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
