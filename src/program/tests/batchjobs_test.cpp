// The command-line jobs of one area registered apart by their ids: a job of an id goes
// before the area's own, an id without a job falls back to it, and an area that has only
// jobs of single ids counts as built in.

#include "program/batchjobs.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(BatchJobsById, AnIdsJobGoesBeforeTheAreasJob)
{
    BatchJobs jobs;
    QStringList ran;
    const auto job = [&ran](const char *name, bool result) {
        return [&ran, name, result](const QString &id, int group, const QString &batchid) {
            ran << QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(name), id).arg(group).arg(batchid);
            return result;
        };
    };
    jobs.add(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("GP"), job("gp", true));
    EXPECT_TRUE(jobs.contains(QStringLiteral("export"), QStringLiteral("sap")));
    EXPECT_FALSE(jobs.contains(QStringLiteral("import"), QStringLiteral("sap")));
    EXPECT_TRUE(jobs.contains(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("GP")));
    EXPECT_FALSE(jobs.contains(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("PERSONAL")));
    EXPECT_EQ(
        jobs.run(QStringLiteral("export"), QStringLiteral("sap"), QStringLiteral("PERSONAL"), 1, QString()),
        BatchJobs::Outcome::Unavailable);

    jobs.add(QStringLiteral("import"), QStringLiteral("sap"), job("area", false));
    jobs.add(QStringLiteral("import"), QStringLiteral("sap"), QStringLiteral("GP"), job("gp", true));
    const struct
    {
        const char *kind, *id;
        BatchJobs::Outcome outcome;
        const char *ran;
    } cases[] = {{"import", "GP", BatchJobs::Outcome::Done, "gp GP 3 B1"},
                 {"import", " GP ", BatchJobs::Outcome::Done, "gp  GP  3 B1"},
                 {"import", "PERSONAL", BatchJobs::Outcome::Failed, "area PERSONAL 3 B1"},
                 {"export", "GP", BatchJobs::Outcome::Done, "gp GP 3 B1"}};
    for (const auto &c : cases) {
        ran.clear();
        EXPECT_EQ(jobs.run(QString::fromLatin1(c.kind), QStringLiteral("sap"), QString::fromLatin1(c.id), 3,
                           QStringLiteral("B1")),
                  c.outcome)
            << c.kind << " " << c.id;
        EXPECT_EQ(ran, QStringList{QString::fromLatin1(c.ran)}) << c.kind << " " << c.id;
    }
}

} // namespace
} // namespace kita
