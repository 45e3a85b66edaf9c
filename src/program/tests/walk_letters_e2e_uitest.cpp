// The serial letter to the guardians of a search through the real program on a local
// installation, as the facility's user and as the system administrator, from each state of
// the found list (a program of its own: the other walks leave waits for their dialogs that
// would run into this one).

#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "walk.h"
#include "walk_letters.h"
#include "walk_localrows.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;
using namespace kita::test::walk;

namespace {

// The serial letter to the guardians of a search, no row marked, as the facility's user and
// as the system administrator: from each state of the found list its preview shows a mail
// to each guardian found and OK mails each one.
TEST(ProgramWalkLetters, TheGuardiansOfASearchGetTheLetterWithoutMarksAsUserAndAdministrator)
{
    TempDir dir;
    const QString home = walkInstallation(dir.path());
    ASSERT_FALSE(home.isEmpty());
    const RowReader rows = clientRows;
    Journey journey(home, rows);
    journey.firstStart();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    journey.administratorStart([](ScriptedPrompter &) {});
    letters::eachUserMailsTheGuardiansOfASearch(home, journey);
}

} // namespace
