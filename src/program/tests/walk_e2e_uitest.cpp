// A new user's road through the real program on a local installation: the first start,
// the second start with the child and the group opened, changed and saved, every entry of
// the program tried in turn, and the administrator's menu and prompt.

#include "data/session.h"
#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "walk_journey.h"
#include "walk_mail.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace kita;
using namespace kita::test;
using namespace kita::test::walk;

namespace {

QStringList clientRows(const QString &sql)
{
    QStringList out;
    QueryResult r;
    Session *s = currentSession();
    QString text = sql;
    text.replace(u'%', QStringLiteral("main."));
    if (!s || !s->isOpen() || !s->connection().query(text, {}, r))
        return {QStringLiteral("not read: ") + text};
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

TEST(ProgramWalk, ANewUsersRoadOnALocalInstallation)
{
    TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());

    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.secondStart();
    // The first start gave the installation its region: the administrator's start does not
    // ask for it, and an answer left waiting would take the walk's own region choice.
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.monthStart();
    mailToTheFixture(home);
    journey.letterStart(guardianAddresses(), pdfMails);
    std::cout << journey.walker.trace.join(u'\n').toStdString() << std::endl;
    journey.walker.compare(QStringLiteral(KITA_TEST_DATA "/walk_notavailable.txt"));
}

// The month's screens on a fresh installation: a second child through "Ein weiteres Kind
// aufnehmen" is admitted as the first and billed, a closed inner form hands the front back
// to its list, and the next start shows the main window inside the screen.
TEST(ProgramWalk, TheMonthsScreensAsAFacilitysUserMeetsThem)
{
    TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());

    Journey journey(home, clientRows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The administrator reads the bank directory the mother's account is checked against.
    journey.administratorStart([](ScriptedPrompter &) {});
    journey.screensStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.billTheSecondChild();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.mainWindowInsideTheScreen();
}

} // namespace
