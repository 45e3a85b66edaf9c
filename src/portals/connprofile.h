#pragma once

#include <QString>
#include <QStringList>

namespace kita {

class IniProfile;

// A connection profile: one settings entry (system, section "PORTAL", group "CONNECT")
// whose value holds the fields of one outside connection joined by "|", field 1 first.
// Which position holds what depends on the kind of profile (DivaPlaner/KIVAN, Little
// Bird and web service, SFTP, DORAZEDE); readers and writers address fields by number.
// Secrets (hosts, logins, passwords, tokens, certificate files and passwords) are kept
// encrypted under the installation key (cryptord); a secret that an administrator or an
// older program wrote in clear is read as it stands and stored encrypted by upgrade().
class ConnectionProfile
{
public:
    ConnectionProfile() = default;
    explicit ConnectionProfile(const QString &name) : m_name(name) {}

    // The entry of that name (compared exactly); a missing entry reads as no fields.
    static ConnectionProfile read(const QString &name);
    // A record of that value, as read.
    static ConnectionProfile fromValue(const QString &name, const QString &value);
    // True when an entry whose trimmed name equals the trimmed, upper-cased name exists.
    static bool exists(const QString &name);

    QString name() const { return m_name; }
    bool found() const { return m_found; }
    // The stored value as it stands (trimmed).
    QString value() const { return m_fields.join(u'|'); }
    int count() const { return int(m_fields.size()); }

    // Field n (from 1) as stored, trimmed; "" behind the last one.
    QString field(int n) const;
    // Field n as a whole number; 0 behind the last one or when it is none.
    qint64 number(int n) const;
    // Field n decrypted (a value in clear as it stands); "" behind the last one.
    QString secret(int n) const;

    void setField(int n, const QString &value);
    void setNumber(int n, qint64 value) { setField(n, QString::number(value)); }
    // Encrypts value into field n; false (field unchanged) when no key can encrypt.
    bool setSecret(int n, const QString &value);
    // Keeps exactly n fields (a writer that owns the whole record).
    void truncate(int n);

    // Stores the whole record, the fields joined by "|"; false when it failed.
    bool store() const;
    // The secret fields among the given numbers that were stored in clear are stored
    // encrypted; the record is written only when one changed.
    bool upgrade(const QList<int> &secretFields);

private:
    QString m_name;
    QStringList m_fields;
    bool m_found = false;
};

// The fields of the profile kinds that hold secrets.
QList<int> profileSecretFields(const QString &profileName);

// The per-client credentials a profile defers to with "*": the client definition
// "PORTAL-PAR" (group "DEF") of the client, four fields bound to that client: carrier or
// user name, password (or API key), certificate file, certificate password.
struct PortalCredentials
{
    QString user, password, certificateFile, certificatePassword;
};
PortalCredentials readPortalCredentials(qint64 mannr = 0);
// Replaces fields 3 and 4 (certificate file and password), keeping the others.
bool storePortalCertificate(const QString &file, const QString &password, qint64 mannr = 0);

// The ini form of the connection parameters (system ini) for a portal without instance
// ("Portal") and the SEPA upload ("SepaSFTP").
struct SftpParams
{
    QString host;
    qint64 port = 0;
    QString folder, user, password, keyFile, keyPassword;
};
// The SFTP parameters of a connection profile (fields 1 to 7) or of a system-ini section.
SftpParams readSftpParams(const QString &name, bool fromProfile);
// Stores them where readSftpParams reads them: a profile gets exactly seven fields.
bool storeSftpParams(const QString &name, bool toProfile, const SftpParams &p);
// True for the two names whose SFTP parameters live in the system ini.
bool isIniSection(const QString &name);

// The TLS protocol of profile field 11: a protocol name, "TLS 1.2" when empty. The
// DivaPlaner and KIVAN portals also read "1" in that field as the switch to export every
// child; such a switch value is never taken as a protocol name.
QString tlsProtocolOf(const QString &field11);

// The proxy password of [PortalProxy] PAR-PW in that ini: kept encrypted; one an
// administrator wrote in clear is used and stored encrypted in its place.
QString proxyPasswordOf(const IniProfile &ini);

// Reads a client record field of the active (or the given) client, trimmed.
QString clientRecordField(const QString &field, qint64 mannr = 0);

} // namespace kita
