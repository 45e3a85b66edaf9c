#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kita;

namespace {

const QString kSalt = QStringLiteral("Ab3$Cd4%Ef5&Gh6/Ij7("); // 20 printable characters

class KeyFileTest : public ::testing::Test
{
protected:
    void SetUp() override { useKeyFile("installation.key"); }
    void useKeyFile(const QString &name) { ctx.setOption("installationkeyfile", tmp.file(name)); }

    test::TempDir tmp;
    SimpleContext ctx;
    ScopedAppContext scope{&ctx};
};

} // namespace

TEST(Passwords, StoredFormShapeAndDeterminism)
{
    const QString a = crypthex("geheim", 7, kSalt);
    EXPECT_TRUE(QRegularExpression("^0x[0-9A-F]{80}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_EQ(crypthex("  geheim ", 7, kSalt), a); // trimmed text
    EXPECT_NE(crypthex("geheim", 8, kSalt), a);    // another user
    EXPECT_NE(crypthex("Geheim", 7, kSalt), a);
    EXPECT_NE(crypthex("geheim", 7, "another installation"), a);
    EXPECT_EQ(crypthex("geheim", 7, kSalt, 16).size(), 2 + 32);
    EXPECT_EQ(crypthex("", 7, kSalt), QString());
    EXPECT_EQ(crypthex("   ", 7, kSalt), QString());
    // Two users with the same password do not share the stored form, so neither can
    // spot the other's password in the user table.
    EXPECT_NE(crypthex("Sommer2026", 1, kSalt), crypthex("Sommer2026", 2, kSalt));
}

TEST(Passwords, Verify)
{
    const QString stored = crypthex("geheim", 7, kSalt);
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, stored), PasswordCheck::Match);
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, stored.toLower()), PasswordCheck::Match);
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, stored + "  "), PasswordCheck::Match);
    EXPECT_EQ(verifyPasswordHex("geheim!", 7, kSalt, stored), PasswordCheck::Mismatch);
    EXPECT_EQ(verifyPasswordHex("geheim", 8, kSalt, stored), PasswordCheck::Mismatch);
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, "0x1234"), PasswordCheck::Mismatch);
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, ""), PasswordCheck::Mismatch);
    // The older 30-digit form cannot be checked at all.
    const QString older = QStringLiteral("123456789012345678901234567890");
    EXPECT_TRUE(isOlderPasswordForm(older));
    EXPECT_FALSE(isOlderPasswordForm(stored));
    EXPECT_FALSE(isOlderPasswordForm("12345678901234567890123456789"));
    EXPECT_EQ(verifyPasswordHex("geheim", 7, kSalt, older), PasswordCheck::NeedsNewPassword);
}

TEST(Permissions, ReversibleSameLength)
{
    const QString perms[] = {"READER", "ABCxyz0123~!", "K:1;M:0;U:1", "Ä b c", "x"};
    for (const QString &p : perms) {
        const QString s = crypt(p);
        EXPECT_EQ(s.size(), p.size());
        EXPECT_EQ(decryptstr(s), p);
    }
    EXPECT_NE(crypt("ABCDEFGHIJ"), QString("ABCDEFGHIJ"));
    // Blanks stay where they were, so a column that drops trailing blanks loses nothing.
    EXPECT_EQ(crypt("a b ").indexOf(' '), 1);
    EXPECT_TRUE(crypt("a b ").endsWith(' '));
    EXPECT_EQ(crypt("abc", 6).size(), 6);
    EXPECT_EQ(decryptstr(crypt("abc", 6), 6), QString("abc   "));
    EXPECT_EQ(decryptstr(""), QString());
}

TEST_F(KeyFileTest, CredentialRoundTrip)
{
    const QString texts[] = {"ftpuser", "P@ss wört €", "Driver={MariaDB};Server=db;Pwd=x;"};
    for (const QString &t : texts) {
        const QString s = cryptord(t);
        EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(s).hasMatch());
        EXPECT_FALSE(s.contains(t));
        EXPECT_EQ(decryptord(s), t);
        EXPECT_EQ(decrypt_ord(s), t);
        EXPECT_EQ(ordstrtostr(s), t);
        EXPECT_EQ(decrypt_vh(crypt_vh(t)), t);
    }
    // A fresh nonce each time: equal values do not look equal when stored.
    EXPECT_NE(cryptord("ftpuser"), cryptord("ftpuser"));
    // Short values are filled up before encryption, so their length does not show.
    EXPECT_EQ(cryptord("a", 20).size(), cryptord("abcdefghij", 20).size());
    EXPECT_EQ(decryptord(cryptord("a", 20)), QString("a"));
    EXPECT_EQ(decryptord(cryptord("a", 20) + "  "), QString("a")); // from a fixed-width field
    EXPECT_EQ(decrypt_vh(crypt_vh(" key ")), QString(" key "));
    EXPECT_EQ(cryptord(""), QString());
    EXPECT_EQ(decryptord(""), QString());
}

TEST_F(KeyFileTest, ForeignOrTamperedValuesGiveEmptyText)
{
    const QString s = cryptord("geheim");
    QString flipped = s;
    const qsizetype pos = 12 * 3 + 1; // inside the cipher text
    flipped[pos] = flipped[pos] == u'0' ? u'1' : u'0';
    // Of our shape but not authentic: the message names the key file.
    const QString foreign[] = {flipped, s.left(s.size() - 3), s + "000"};
    // Not of our shape at all: nothing to say.
    const QString other[] = {
        s.left(s.size() - 1) + "x", // not a digit string
        "999" + s.mid(3),           // not a byte code
        "abc",
        "123456", // too short to be ours
    };
    ScriptedPrompter prompter;
    ScopedPrompter scoped(&prompter);
    const QString named = QDir::toNativeSeparators(installationKeyFile());
    for (const QString &c : foreign) {
        prompter.expectMessage(named).expectMessage(named);
        EXPECT_EQ(decryptord(c), QString()) << c.toStdString();
        EXPECT_EQ(decrypt_vh(c), QString()) << c.toStdString();
        EXPECT_TRUE(prompter.satisfied()) << c.toStdString();
    }
    for (const QString &c : other) {
        EXPECT_EQ(decryptord(c), QString()) << c.toStdString();
        EXPECT_EQ(decrypt_vh(c), QString()) << c.toStdString();
    }
    // Under another installation's key the value cannot be read either, and the
    // message names the key file in use.
    useKeyFile("other.key");
    prompter.expectMessage(QDir::toNativeSeparators(tmp.file("other.key")));
    EXPECT_EQ(decryptord(s), QString());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(KeyFileTest, KeyFileCreatedOnceOwnerOnly)
{
    const QString path = tmp.file("sub/dir/inst.key");
    useKeyFile("sub/dir/inst.key");
    EXPECT_EQ(installationKeyFile(), path);
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString s = cryptord("wert");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 32);
#ifndef Q_OS_WIN
    const QFileDevice::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther));
#endif
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray key = f.readAll();
    f.close();
    EXPECT_EQ(decryptord(s), QString("wert"));
    cryptord("noch einer");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), key); // kept, not made anew
}

TEST_F(KeyFileTest, DamagedKeyFileGivesEmptyText)
{
    ASSERT_TRUE([&] {
        QFile f(tmp.file("short.key"));
        return f.open(QIODevice::WriteOnly) && f.write("too short") == 9;
    }());
    useKeyFile("short.key");
    EXPECT_EQ(cryptord("geheim"), QString());
    EXPECT_EQ(QFileInfo(tmp.file("short.key")).size(), 9); // not overwritten
}

TEST_F(KeyFileTest, BoundToItsContext)
{
    for (const QString &text : {QStringLiteral("ki:l,v;bp:-"), QString()}) {
        const QString stored = cryptbound(text, QStringLiteral("user:11"));
        EXPECT_EQ(decryptbound(stored, QStringLiteral("user:11")), std::optional<QString>(text));
        EXPECT_EQ(decryptbound(stored, QStringLiteral("user:12")), std::nullopt);
        EXPECT_EQ(decryptbound(stored, QString()), std::nullopt);
        EXPECT_EQ(decryptord(stored), QString());
    }
    // A value of the unbound form does not pass as bound.
    EXPECT_EQ(decryptbound(cryptord(QStringLiteral("ki:l")), QStringLiteral("user:11")), std::nullopt);
    EXPECT_EQ(decryptbound(QStringLiteral("ki:l"), QStringLiteral("user:11")), std::nullopt);
    EXPECT_EQ(decryptbound(QString(), QStringLiteral("user:11")), std::nullopt);
}
