// The installation key file at the start of the real program: a damaged one is replaced
// when the administrator confirms, and kept beside the new one.

#include "support/keyfilestart.h"

using namespace kita;
using namespace kita::test;

namespace {

class KeyFileConfirm : public KeyFileStartFixture
{
};

} // namespace

TEST_F(KeyFileConfirm, OnTheAdministratorsConfirmationANewKeyReplacesTheDamagedOne)
{
    {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original.left(20));
    }
    prompter.expectMessage(QStringLiteral("' ist beschädigt."))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei"), true);
    bool window = false;
    start(&window);
    EXPECT_EQ(QFileInfo(key).size(), 32);
    EXPECT_NE(keyBytes(), original);
    EXPECT_EQ(QFileInfo(key + QStringLiteral(".beschaedigt")).size(), 20);
    // The user's rights were encrypted under the former key: they cannot be read with
    // the new one, and the message says which key file is in use.
    bool told = false;
    for (const QString &m : prompter.messages())
        told = told || m.contains(named() + QStringLiteral("' nicht gelesen"));
    EXPECT_TRUE(told) << prompter.messages().join(u'|').toStdString();
}
