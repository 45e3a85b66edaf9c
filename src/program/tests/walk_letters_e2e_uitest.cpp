// The serial letter to the guardians of a search through the real program on a local
// installation, as the facility's user and as the system administrator, from each state of
// the found list (a program of its own: the other walks leave waits for their dialogs that
// would run into this one).

#include "data/session.h"
#include "support/smtpsink.h"
#include "support/tempdir.h"
#include "walk_journey.h"
#include "walk_letters.h"
#include "walk_mail.h"
#include "walk_yearend.h"

#include <gtest/gtest.h>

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
    mailToTheFixture(home);
    const std::pair<QString, QString> users[] = {{QStringLiteral("anna"), kPassword},
                                                 {QStringLiteral("SYSADMIN"), kAdminPassword}};
    qint64 key = 9301;
    int postcode = 86191;
    for (const auto &[user, password] : users) {
        SCOPED_TRACE(user.toStdString());
        const QStringList addresses = letters::guardianAddresses(user);
        QList<QStringList> previews;
        yearend::startAs(home, journey.prompter, user, password, [&] {
            letters::guardianLetterInEveryState(journey.prompter, addresses, key, QString::number(postcode),
                                                previews);
        });
        letters::expectEveryStateMailedEachGuardian(journey.prompter, addresses, previews);
        key += 10;
        ++postcode;
    }
}

} // namespace
