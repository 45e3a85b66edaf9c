#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kita {

// Passwords.
//
// The stored password form keeps its field shape ("0x" and two upper-case hex digits
// per byte, 40 bytes for a user password) but is a slow salted hash: PBKDF2-HMAC-SHA256
// over the trimmed text, salted with the installation's password salt (the `key`, an
// installation setting) and the user number (`offset`). The same inputs always give
// the same form, so it can be stored and compared as before.
constexpr int kPasswordHashIterations = 100000;
constexpr int kPasswordHashLength = 40;

// "" for an empty (trimmed) text or a length below 1.
QString crypthex(const QString &text, qint64 offset, const QString &key, int length = kPasswordHashLength);

enum class PasswordCheck {
    Match,
    Mismatch,
    // The stored value is the older 30-digit form, which cannot be checked: the user
    // has to be asked for a new password.
    NeedsNewPassword,
};
// Compares an entered password with its stored form (in constant time).
PasswordCheck verifyPasswordHex(const QString &text, qint64 offset, const QString &key, const QString &stored,
                                int length = kPasswordHashLength);
// True for the older stored form: 30 decimal digits.
bool isOlderPasswordForm(const QString &stored);

// Permission strings of users and roles: reversible, same length. Not a secret (the
// rights are editable by anyone with access to the tables); it only keeps them from
// being read at a glance. Printable ASCII characters other than the blank are shifted
// by a fixed mask, all others kept. len > 0 first pads with blanks or cuts to len.
QString crypt(const QString &text, int len = 0);
QString decryptstr(const QString &text, int len = 0);

// Credentials and connection values kept in settings (profiles, per-client definitions,
// ini sections): AES-256-GCM under the installation key, written as a digit string
// (three digits per byte of nonce, cipher text and tag). A value that is not such a
// digit string gives "". One that was changed or made under another key gives "" as
// well, after the message undecryptableMessage() names the key file (keyFileMessage()
// when the key file is missing or damaged). Without a usable key the encrypting
// functions give a null text after keyFileMessage().
// cryptord fills texts shorter than minLen with blanks first, so the stored length does
// not tell short values apart; decryptord trims.
QString cryptord(const QString &text, int minLen = 0);
QString decryptord(const QString &digits);
// The same encryption bound to a context (the row a value belongs to, such as "user:12"),
// so that a stored value copied to another row does not decrypt. An empty text is
// encrypted too. decryptbound gives nullopt for a value that is not authentic there.
QString cryptbound(const QString &text, const QString &context);
std::optional<QString> decryptbound(const QString &digits, const QString &context);
// The same encryption for the state-portal keys; decrypt_vh gives the text back exactly.
QString crypt_vh(const QString &text);
QString decrypt_vh(const QString &digits);
// Readers of the FTP ini values (user name, password, subfolder: decrypt_ord, trimmed;
// the older pair of credential keys: ordstrtostr, exact), written by cryptord.
QString decrypt_ord(const QString &digits);
QString ordstrtostr(const QString &digits);

// The installation key file: the option "installationkeyfile" (the program takes it from
// the workstation ini, [Allgemein] Schluesseldatei), else "installation.key" in the
// per-user configuration folder; outside the shared data folders either way. One key
// serves the whole installation: the administrator copies the file to every workstation.
// A key file holds 32 random bytes and is readable by its owner only.
QString installationKeyFile();
enum class InstallationKeyState {
    Present,
    Missing,
    Damaged, // unreadable, or not of the key's size
};
InstallationKeyState installationKeyState();
// Makes a new key file in place of a missing or damaged one (which stays beside it as
// "<name>.beschaedigt"); false when it cannot be written. Values encrypted under the
// former key cannot be read afterwards.
bool createInstallationKeyFile();
// A missing key file is made on its first use unless the option "installationkeyconfirm"
// is on: the program sets it at its start, which reports a missing key file and makes a
// new one only when the administrator confirms (the first start of a new installation
// makes it unasked).
// "The key file '…' is missing / damaged", and what to do: what the user is told when a
// secret is to be read or stored without a usable key. The encrypting functions above
// then give a null text, which callers must not store in place of the former value.
QString keyFileMessage();
// "A stored value cannot be read with the key file '…'": what the user is told when a
// value encrypted under another key is met.
QString undecryptableMessage();
// True for a stored value of the encrypted form (digits of at least a nonce and a tag),
// whether or not it decrypts here. A value of that form that does not decrypt is never
// taken as plain text, overwritten or sent.
bool isEncryptedForm(const QString &stored);
// True for a value of the encrypted form that does not decrypt here (another key file,
// none, or changed), found without a message; context as for decryptbound, "" for the
// forms of cryptord and crypt_vh. A form that shows such a value empty stores it back
// unchanged unless a new value was entered.
bool isUndecryptable(const QString &stored, const QString &context = QString());

} // namespace kita
