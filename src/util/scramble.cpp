#include "util/scramble.h"

#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtDebug>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kita {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// Mask of the permission-string scrambling; changing it makes stored rights unreadable.
constexpr char kPermMask[] = "Kt7#rQ2!vWm9&zLp$4sE";

// Printable ASCII without the blank: blanks stay blanks, so trailing blanks that a
// fixed-width column drops were blanks before as well.
constexpr int kFirst = 33;
constexpr int kRange = 126 - 33 + 1;

QString shifted(const QString &text, int len, int direction)
{
    QString t = len > 0 ? text.leftJustified(len, u' ', true) : text;
    constexpr int maskLen = int(sizeof kPermMask) - 1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const int c = t[i].unicode();
        if (c < kFirst || c >= kFirst + kRange)
            continue;
        const int k = (kPermMask[i % maskLen] + int(i)) % kRange;
        const int n = ((c - kFirst) + direction * k + kRange) % kRange;
        t[i] = QChar(kFirst + n);
    }
    return t;
}

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

QMutex &keyMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QByteArray> &keyCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

// The key, or an empty array when the file cannot be read or has not the key's size.
QByteArray readKeyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = f.read(kKeySize + 1);
    if (key.size() != kKeySize)
        return QByteArray();
    return key;
}

// Writes a new key without ever showing a half-written one: the key goes to an
// owner-only temporary file that is renamed into place. With replace false another
// process that was quicker wins, and its key is taken.
QByteArray createKeyFile(const QString &path, bool replace)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QByteArray();
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1)
        return QByteArray();
    QTemporaryFile tmp(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return QByteArray();
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (tmp.write(key) != kKeySize || !tmp.flush())
        return QByteArray();
    tmp.close();
    if (replace && QFileInfo::exists(path)) {
        // The damaged file stays beside the new one: it may still be recovered.
        const QString aside = info.absoluteFilePath() + QStringLiteral(".beschaedigt");
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            return QByteArray();
    }
    if (QFile::rename(tmp.fileName(), info.absoluteFilePath())) {
        tmp.setAutoRemove(false);
        return key;
    }
    return replace ? QByteArray() : readKeyFile(path);
}

QByteArray installationKey()
{
    const QString path = installationKeyFile();
    if (path.isEmpty())
        return QByteArray();
    QMutexLocker lock(&keyMutex());
    auto it = keyCache().constFind(path);
    if (it != keyCache().constEnd())
        return *it;
    QByteArray key;
    if (QFileInfo::exists(path))
        key = readKeyFile(path);
    else if (!opt::installationkeyconfirm.value().toBool())
        key = createKeyFile(path, false);
    if (key.isEmpty()) {
        qWarning("installation key %s is not available", qPrintable(path));
        return key;
    }
    keyCache().insert(path, key);
    return key;
}

// aad: associated data that the tag covers but that is not stored (binds a value to its row).
QByteArray encrypt(const QByteArray &plain, const QByteArray &aad = QByteArray())
{
    const QByteArray key = installationKey();
    if (key.size() != kKeySize)
        return QByteArray();
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *cipher = nonce + kNonceSize;
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return QByteArray();
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int fin = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nonce) != 1 ||
        (!aad.isEmpty() &&
         EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                           int(aad.size())) != 1) ||
        EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                          int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) != 1)
        return QByteArray();
    return out;
}

// nullopt-like: a null QByteArray when the data is not authentic.
QByteArray decrypt(const QByteArray &data, const QByteArray &aad = QByteArray())
{
    if (data.size() < kNonceSize + kTagSize)
        return QByteArray();
    const QByteArray key = installationKey();
    if (key.size() != kKeySize)
        return QByteArray();
    const auto *nonce = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *cipher = nonce + kNonceSize;
    const int cipherLen = int(data.size()) - kNonceSize - kTagSize;
    QByteArray tag = data.right(kTagSize);
    QByteArray plain(cipherLen, '\0');
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int fin = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nonce) != 1 ||
        (!aad.isEmpty() &&
         EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                           int(aad.size())) != 1) ||
        EVP_DecryptUpdate(ctx.get(), out, &len, cipher, cipherLen) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &fin) != 1)
        return QByteArray();
    // An empty plain text still needs a non-null result.
    return plain.isNull() ? QByteArray("") : plain;
}

QString toDigits(const QByteArray &data)
{
    QString s;
    s.reserve(data.size() * 3);
    for (char ch : data) {
        const int b = static_cast<unsigned char>(ch);
        s += QChar(u'0' + b / 100);
        s += QChar(u'0' + b / 10 % 10);
        s += QChar(u'0' + b % 10);
    }
    return s;
}

// A null QByteArray when the text is not a string of three-digit byte codes.
QByteArray fromDigits(const QString &text)
{
    if (text.isEmpty() || text.size() % 3 != 0)
        return QByteArray();
    QByteArray out;
    out.reserve(text.size() / 3);
    for (qsizetype i = 0; i < text.size(); i += 3) {
        int b = 0;
        for (qsizetype j = i; j < i + 3; ++j) {
            const QChar c = text[j];
            if (c < u'0' || c > u'9')
                return QByteArray();
            b = b * 10 + (c.unicode() - u'0');
        }
        if (b > 255)
            return QByteArray();
        out.append(char(b));
    }
    return out;
}

// Without a usable key nothing is encrypted: the caller gets a null text and the user is
// told which key file is missing, so that no secret is stored as "" in its place.
QString encryptToDigits(const QString &text, const QByteArray &aad = QByteArray())
{
    if (installationKey().size() != kKeySize) {
        MsgErr(keyFileMessage());
        return QString();
    }
    const QByteArray data = encrypt(text.toUtf8(), aad);
    return data.isEmpty() ? QString() : toDigits(data);
}

// Of our shape: the digit string of at least a nonce and a tag.
bool encryptedShape(const QByteArray &data)
{
    return data.size() >= kNonceSize + kTagSize;
}

// A stored setting that has the shape of an encrypted value but does not decrypt was
// made under another key (or changed), or the key file is missing: said aloud, since an
// empty value would only fail later without a reason, at the server login or in a transfer.
QString decryptDigits(const QString &digits)
{
    const QByteArray data = fromDigits(digits.trimmed());
    const QByteArray plain = decrypt(data, QByteArray());
    if (plain.isNull() && encryptedShape(data))
        MsgErr(installationKey().size() == kKeySize ? undecryptableMessage() : keyFileMessage());
    return plain.isNull() ? QString() : QString::fromUtf8(plain);
}

} // namespace

QString cryptbound(const QString &text, const QString &context)
{
    return encryptToDigits(text, context.toUtf8());
}

std::optional<QString> decryptbound(const QString &digits, const QString &context)
{
    const QByteArray plain = decrypt(fromDigits(digits.trimmed()), context.toUtf8());
    if (plain.isNull())
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString crypthex(const QString &text, qint64 offset, const QString &key, int length)
{
    const QByteArray pass = text.trimmed().toUtf8();
    if (pass.isEmpty() || length < 1)
        return QString();
    // The user number makes equal passwords of two users differ; the installation salt
    // makes a table of precomputed hashes useless elsewhere.
    const QByteArray salt = key.toUtf8() + '\x1f' + QByteArray::number(offset);
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          kPasswordHashIterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return QString();
    return QStringLiteral("0x") + QString::fromLatin1(out.toHex().toUpper());
}

bool isOlderPasswordForm(const QString &stored)
{
    const QString t = stored.trimmed();
    if (t.size() != 30)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

PasswordCheck verifyPasswordHex(const QString &text, qint64 offset, const QString &key, const QString &stored,
                                int length)
{
    if (isOlderPasswordForm(stored))
        return PasswordCheck::NeedsNewPassword;
    const QByteArray expected = stored.trimmed().toUpper().toLatin1();
    const QByteArray actual = crypthex(text, offset, key, length).toUpper().toLatin1();
    if (expected.size() != actual.size())
        return PasswordCheck::Mismatch;
    return CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0
               ? PasswordCheck::Match
               : PasswordCheck::Mismatch;
}

QString crypt(const QString &text, int len)
{
    return shifted(text, len, +1);
}

QString decryptstr(const QString &text, int len)
{
    if (text.isEmpty())
        return QString();
    return shifted(text, len, -1);
}

QString cryptord(const QString &text, int minLen)
{
    if (text.isEmpty())
        return QString();
    return encryptToDigits(text.leftJustified(minLen, u' '));
}

QString decryptord(const QString &digits)
{
    return decryptDigits(digits).trimmed();
}

QString crypt_vh(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return encryptToDigits(text);
}

QString decrypt_vh(const QString &digits)
{
    return decryptDigits(digits);
}

QString decrypt_ord(const QString &digits)
{
    return decryptord(digits);
}

QString ordstrtostr(const QString &digits)
{
    return decryptDigits(digits);
}

bool isEncryptedForm(const QString &stored)
{
    return encryptedShape(fromDigits(stored.trimmed()));
}

bool isUndecryptable(const QString &stored, const QString &context)
{
    const QByteArray data = fromDigits(stored.trimmed());
    return encryptedShape(data) && decrypt(data, context.toUtf8()).isNull();
}

QString undecryptableMessage()
{
    // Without a usable key file the file itself is the thing to mend.
    if (installationKeyState() != InstallationKeyState::Present)
        return keyFileMessage();
    return QStringLiteral("Ein gespeicherter verschlüsselter Wert kann mit der Schlüsseldatei '%1' nicht "
                          "gelesen werden.\rKopieren Sie die Schlüsseldatei der Installation von dem "
                          "Arbeitsplatz, an dem sie angelegt wurde, an diese Stelle.")
        .arg(QDir::toNativeSeparators(installationKeyFile()));
}

InstallationKeyState installationKeyState()
{
    const QString path = installationKeyFile();
    InstallationKeyState state = InstallationKeyState::Present;
    if (path.isEmpty() || !QFileInfo::exists(path))
        state = InstallationKeyState::Missing;
    else if (readKeyFile(path).isEmpty())
        state = InstallationKeyState::Damaged;
    // A key read before the file went is not used any more either.
    if (state != InstallationKeyState::Present) {
        QMutexLocker lock(&keyMutex());
        keyCache().remove(path);
    }
    return state;
}

bool createInstallationKeyFile()
{
    const QString path = installationKeyFile();
    if (path.isEmpty())
        return false;
    QMutexLocker lock(&keyMutex());
    const QByteArray key = createKeyFile(path, true);
    if (key.isEmpty())
        return false;
    keyCache().insert(path, key);
    return true;
}

QString keyFileMessage()
{
    const QString file = QDir::toNativeSeparators(installationKeyFile());
    const QString what = installationKeyState() == InstallationKeyState::Damaged
                             ? QStringLiteral("Die Schlüsseldatei der Installation '%1' ist beschädigt.")
                             : QStringLiteral("Die Schlüsseldatei der Installation '%1' fehlt.");
    return what.arg(file) +
           QStringLiteral("\rKopieren Sie die Schlüsseldatei von dem Arbeitsplatz, an dem sie angelegt "
                          "wurde, an diese Stelle. Bis dahin können verschlüsselt gespeicherte Werte "
                          "(Rechte, Zugangsdaten, Kennwörter) weder gelesen noch gespeichert werden.");
}

QString installationKeyFile()
{
    const QString configured = opt::installationkeyfile.value().toString().trimmed();
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(configured));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        return QString();
    return dir + QStringLiteral("/installation.key");
}

} // namespace kita
