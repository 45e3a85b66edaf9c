// A damaged installation key file at the start of the real program: reported with its
// path and what to do; declined, it is kept as it is and no new one is made.

#include "support/keyfilestart.h"

using namespace kita;
using namespace kita::test;

namespace {

class KeyFileDamaged : public KeyFileStartFixture
{
};

} // namespace

TEST_F(KeyFileDamaged, ADamagedKeyFileIsReportedAndKeptWhenTheAdministratorDeclines)
{
    {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original.left(20));
    }
    prompter
        .expectMessage(QStringLiteral("Die Schlüsseldatei der Installation '") + named() +
                       QStringLiteral("' ist beschädigt."))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei"), false)
        .expectMessage(named() + QStringLiteral("' ist beschädigt."));
    bool window = true;
    EXPECT_NE(start(&window), 0);
    EXPECT_FALSE(window);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(keyBytes(), original.left(20));
    EXPECT_FALSE(QFileInfo::exists(key + QStringLiteral(".beschaedigt")));
}
