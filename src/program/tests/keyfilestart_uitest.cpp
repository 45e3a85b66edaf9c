// A missing installation key file at the start of the real program: reported with its
// path and what to do, and a new one is made only when the administrator confirms;
// declined, none is made and what needs the key says so when it is met. The damaged key
// file and the confirmation have files of their own: a start that fails at the login
// leaves the process unfit for a further start.

#include "support/keyfilestart.h"

using namespace kita;
using namespace kita::test;

namespace {

class KeyFileStart : public KeyFileStartFixture
{
};

} // namespace

TEST_F(KeyFileStart, AMissingKeyFileIsReportedAndNotMadeWhenTheAdministratorDeclines)
{
    ASSERT_TRUE(QFile::remove(key));
    prompter
        .expectMessage(QStringLiteral("Die Schlüsseldatei der Installation '") + named() +
                       QStringLiteral("' fehlt.\rKopieren Sie die Schlüsseldatei von dem Arbeitsplatz"))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei '") + named() +
                           QStringLiteral("' angelegt werden?"),
                       false)
        // The start goes on; the user's rights, stored encrypted, cannot be read.
        .expectMessage(named() + QStringLiteral("' fehlt."));
    bool window = true;
    EXPECT_NE(start(&window), 0);
    EXPECT_FALSE(window);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(key));
}
