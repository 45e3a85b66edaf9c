// A client database of the layout before a mandate's number and reference were indexed
// (data version 7508) gets the indexes at the program's next start, and a new mandate's
// number and unique reference come out as before.

#include "data/session.h"
#include "data/upgrade.h"
#include "program/forms/programroot.h"
#include "sepa/smandat.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const char *const kIndexes[] = {"smandat_imandnr", "smandat_imnrmandnr", "smandat_ireferenz"};

// What a new mandate asks: the next number, and the unique form of references (another
// mandate's, its own, one in other letter case, an unused one).
QStringList mandateReads()
{
    bosmandat m;
    QStringList out{QString::number(m.getnextmandatsnummer())};
    out << m.uniquereferenz(QString::fromUtf8("ŞAHIN-ŁUCJA"), 0)
        << m.uniquereferenz(QString::fromUtf8("ŞAHIN-ŁUCJA"), 1)
        << m.uniquereferenz(QString::fromUtf8("KOWALSKA-ŁUCJA "), 0)
        << m.uniquereferenz(QString::fromUtf8("şahin-łucja"), 0)
        << m.uniquereferenz(QString::fromUtf8("NEU-ŞAHIN"), 0);
    return out;
}

// The plan SQLite makes for a statement, its lines joined.
QString planOf(Connection &c, const QString &sql, const Params &params)
{
    QueryResult r;
    if (!c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params, r))
        return c.lastError();
    QStringList lines;
    for (const auto &row : r.rows)
        lines << row.last().toString();
    return lines.join(u'\n');
}

TEST(MandateIndexRepair, TheNextStartIndexesTheMandatesAndTheirReadsStayAsTheyWere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    QStringList before;
    // The layout of data version 7508: the mandates without the two indexes.
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            Connection &c = currentSession()->connection();
            for (const char *index : kIndexes)
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX IF EXISTS main.") + QString::fromLatin1(index)))
                    << c.lastError().toStdString();
            ASSERT_TRUE(c.exec(
                QString::fromUtf8("INSERT INTO main.smandat (smnr, mandnr, referenz, adrnr, mnr) VALUES "
                                  "(1, 7, 'ŞAHIN-ŁUCJA', 11, 1), (2, 12, 'ŞAHIN-ŁUCJA-2', 11, 1), "
                                  "(3, 3, 'KOWALSKA-ŁUCJA', 12, 1)")))
                << c.lastError().toStdString();
            ASSERT_TRUE(c.exec(QStringLiteral(
                "UPDATE main.ids SET nextid = 7508 WHERE upper(trim(tablename)) = 'VERSION'")));
            before = mandateReads();
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    ASSERT_EQ(before, QStringList({"13", QString::fromUtf8("ŞAHIN-ŁUCJA-3"), QString::fromUtf8("ŞAHIN-ŁUCJA"),
                                   QString::fromUtf8("KOWALSKA-ŁUCJA-2"), QString::fromUtf8("şahin-łucja"),
                                   QString::fromUtf8("NEU-ŞAHIN")}));
    {
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           Value(QStringLiteral("7508-311226"))));
    }
    bool reached = false;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            Connection &c = currentSession()->connection();
            EXPECT_EQ(
                c.selectValue(
                     QStringLiteral("SELECT nextid FROM main.ids WHERE upper(trim(tablename)) = 'VERSION'"))
                    .toInt(),
                kProgramDataVersion);
            for (const char *index : kIndexes)
                EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = "
                                                       "'index' AND name = ?"),
                                        {Value(QString::fromLatin1(index))})
                              .toInt(),
                          1)
                    << index;
            // Both reads seek: the highest number, and the reference compared as stored.
            EXPECT_TRUE(planOf(c, QStringLiteral("SELECT max(mandnr) FROM main.smandat"), {})
                            .contains(QStringLiteral("smandat_imandnr")));
            EXPECT_TRUE(planOf(c,
                               QStringLiteral("SELECT count(*) FROM main.smandat WHERE referenz = ? AND "
                                              "smnr <> ?"),
                               {Value(QString::fromUtf8("ŞAHIN-ŁUCJA")), Value(qint64(0))})
                            .contains(QStringLiteral("smandat_ireferenz")));
            EXPECT_EQ(mandateReads(), before);
            reached = true;
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(reached);
    currentUser() = xuser();
}

} // namespace
