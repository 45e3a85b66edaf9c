// The DATEV debtor list and KORVA's address export imported in a child process killed at
// each step of the run: what the run wrote is stored whole (every child with its parent,
// link and, from DATEV, agreement) or not at all, and the list imported again completes it
// and a further run adds nothing.

#include "data/clientschema.h"
#include "data/systables.h"
#include "imports/datevdebtors.h"
#include "imports/korvaaddresses.h"
#include "imports/tests/childtemplate.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Builds one data row from cells keyed by column number counted from 1, as a spreadsheet counts
// them. Key 29 fills row[28]; columns not named stay empty. Keys must lie between 1 and 222, as
// nothing here checks them against the row's length.
QStringList debtorRow(const QMap<int, QString> &cells)
{
    QStringList row(222);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

// SetUp() writes both lists and keeps a copy of the database without children, import() runs one
// list in a child process, and state() sums up what that process left in the file.
class DebtorListsCrash : public ClientFixture
{
protected:
    DebtorListsCrash()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 10, 6))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Fee type 7 has to exist beforehand, since the child process names it as the fee type of
        // the DATEV agreements.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO beitrart (bartnr, bez, id, mnr) VALUES (7, 'Grundbeitrag', 'GB', 1)")));
        // Three heading rows stand before the debtors. Lena and Paul share debtor 100, so three
        // rows lead to three children but only two addresses.
        QList<QStringList> debtors = {{"DATEV"}, {"Mandant"}, {"Kopf"}};
        for (const auto &[deb, fam, child] :
             {std::tuple{"100", "Becker", "Lena"}, std::tuple{"100", "Becker", "Paul"},
              std::tuple{"200", "Acker", "Tom"}})
            debtors << debtorRow(
                {{1, deb}, {4, fam}, {5, "Anna"}, {11, "Frau"}, {19, "Regensburg"}, {29, child}});
        writeSheet(dir.path() + QStringLiteral("/Debitoren.xlsx"), debtors);
        QList<QStringList> korva = {{"KORVA"}, {"FAD"}};
        for (const auto &[fad, child, parent] :
             {std::tuple{"100", "Becker Lena", "Becker"}, std::tuple{"100", "Becker Paul", "Becker"},
              std::tuple{"200", "Acker Tom", "Acker"}})
            korva << QStringList{fad, "",    "",  "Igel", child,   parent,       "Anna", "Frau",
                                 "",  "Weg", "1", "",     "93047", "Regensburg", ""};
        writeSheet(dir.path() + QStringLiteral("/korva.xlsx"), korva);
        // The session is closed before the copy, so that kept.db is taken from a file this process
        // no longer has open.
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    // Runs the disabled test below in a process of its own and returns its exit code. The
    // parameters travel as environment variables; an empty crashAt lets the run go to its end.
    int import(const char *which, const QString &crashAt = QString())
    {
        return runPageWriteChild(QStringLiteral("DebtorListsChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_LIST"), QString::fromLatin1(which)},
                                  {QStringLiteral("KITA_CRASH_AT"), crashAt}},
                                 -1, database());
    }
    // Children, addresses, links, agreements and groups; and how many children have one
    // link and, for DATEV, one agreement.
    QString state(bool agreements)
    {
        // Reopening makes the counts come from the file the child process left, not from anything
        // this process still holds.
        session.close();
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        // Six counts joined by slashes. The last one takes only children with exactly one link and
        // the expected number of agreements (1 for DATEV, 0 for KORVA), so a doubled or missing
        // link shows there.
        const QString out =
            queryRows(
                db(),
                QStringLiteral(
                    "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM adressen) || '/' "
                    "|| (SELECT count(*) FROM erzber) || '/' || (SELECT count(*) FROM bbeleg) || '/' || "
                    "(SELECT count(*) FROM gruki) || '/' || (SELECT count(*) FROM kind k WHERE (SELECT "
                    "count(*) FROM erzber e WHERE e.kindnr = k.kindnr) = 1 AND (SELECT count(*) FROM "
                    "bbeleg b WHERE b.kindnr = k.kindnr) = ?)"),
                {Value(qint64(agreements ? 1 : 0))})
                .value(0);
        // Closed again because the next step replaces the database file and starts another process
        // on it.
        session.close();
        return out;
    }
};

TEST_F(DebtorListsCrash, AKillAtAStepOfTheRunStoresItWholeOrNotAndTheNextImportCompletes)
{
    // For DATEV, 3/2/3/3/0/3 reads: three children, two addresses, three links, three agreements,
    // no groups, three complete children. KORVA brings groups in place of agreements.
    const struct
    {
        const char *list;
        bool agreements;
        const char *all;
    } lists[] = {{"datev", true, "3/2/3/3/0/3"}, {"korva", false, "3/2/3/0/3/3"}};
    for (const auto &l : lists)
        for (const char *step : kBatchRunSteps) {
            // Each step starts from the kept copy, or the records of the step before would hide a
            // half-written run.
            restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
            // 86 shows that the child died at the step; 0 would mean that it ran on to its end.
            EXPECT_EQ(import(l.list, QString::fromLatin1(step)), 86) << l.list << " " << step;
            EXPECT_EQ(state(l.agreements),
                      storedAfterKillAt(step) ? QString::fromLatin1(l.all) : QStringLiteral("0/0/0/0/0/0"))
                << l.list << " " << step;
            // The first pass completes or confirms the import, the second proves that a repetition
            // leaves the counts unchanged.
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(import(l.list), 0) << l.list << " " << step;
                EXPECT_EQ(state(l.agreements), QString::fromLatin1(l.all))
                    << l.list << " " << step << " " << again;
            }
        }
}

// The child process: imports the list as its menu entry does once the file is chosen.
TEST(DebtorListsChild, DISABLED_Run)
{
    // Started without import() there is no root folder, and the test ends here before touching any
    // path.
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    // Day and client are the same as in the fixture, whose database this process opens.
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K1"), 1);
    ctx.setFolder(u't', root + QStringLiteral("/temp/"));
    QDir().mkpath(root + QStringLiteral("/temp"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    if (qEnvironmentVariable("KITA_CHILD_LIST") == u"datev") {
        diDatevDEB imp;
        imp.settings.folder = root;
        imp.settings.start = QDate(2025, 9, 1);
        imp.settings.feeType = 7;
        // A failed assertion or a refused row gives the process an exit code other than 0, which
        // is how the parent learns of it.
        ASSERT_TRUE(imp.import());
        EXPECT_EQ(imp.protocol.refused, 0) << imp.protocol.text().toStdString();
    } else {
        diKORVAAdr imp;
        imp.dstart = QDate(2025, 9, 1);
        ASSERT_TRUE(imp.importFile(root + QStringLiteral("/korva.xlsx")));
        EXPECT_EQ(imp.protocol.refused, 0) << imp.protocol.text().toStdString();
    }
}

} // namespace
} // namespace kita::test
