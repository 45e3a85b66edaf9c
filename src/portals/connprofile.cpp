/*
 * Reads and writes the parameters of outside connections, which live in three places: "|"-joined
 * profile entries in the registry, sections of the system ini, and a client definition with
 * credentials. A ConnectionProfile is a copy in memory: read or fromValue fills it, the setters
 * change it, and nothing is kept until store writes the whole record. Secrets pass through
 * cryptord on the way in and plainOf on the way out, so values in clear stay readable. The SFTP
 * functions put one structure over both the profile and the ini form.
 */
#include "portals/connprofile.h"

#include "app/settings.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/params.h"
#include "util/scramble.h"

namespace kita {

namespace {

const QString kSect = QStringLiteral("PORTAL");
const QString kGroup = QStringLiteral("CONNECT");

// A stored secret: the encrypted form decrypted, a value in clear as it stands.
QString plainOf(const QString &stored)
{
    const QString s = stored.trimmed();
    if (s.isEmpty())
        return QString();
    return isEncryptedForm(s) ? decryptord(s) : s;
}

// Reader and writer must build the same text, or the value no longer decrypts; for client 12 it is
// "PORTAL-PAR:12".
QString credentialContext(qint64 mannr)
{
    return QStringLiteral("PORTAL-PAR:") + QString::number(mannr);
}

// Zero or a negative number stands for the active client.
qint64 clientOr(qint64 mannr)
{
    return mannr > 0 ? mannr : appContext().clientNumber();
}

const IniProfile &systemIni()
{
    return appContext().ini(IniScope::System);
}

} // namespace

ConnectionProfile ConnectionProfile::read(const QString &name)
{
    ConnectionProfile p(name);
    xregistry reg;
    const QString value = reg.getsysdef(kSect, kGroup, name).trimmed();
    // Asked after the lookup, so that an entry with an empty value still counts as found, with no
    // fields.
    p.m_found = reg.getregkey() > 0 || !value.isEmpty();
    // Splitting an empty text would give one empty field, and count() would say 1 instead of 0.
    if (!value.isEmpty())
        p.m_fields = value.split(u'|');
    return p;
}

ConnectionProfile ConnectionProfile::fromValue(const QString &name, const QString &value)
{
    ConnectionProfile p(name);
    // No lookup takes place here, so an empty value means not found, unlike in read.
    p.m_found = !value.trimmed().isEmpty();
    if (p.m_found)
        p.m_fields = value.trimmed().split(u'|');
    return p;
}

bool ConnectionProfile::exists(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    Connection *c = systemConnection();
    if (n.isEmpty() || !c)
        return false;
    return c->selectValue(QStringLiteral("SELECT count(*) FROM ") + systemTable(QStringLiteral("reg")) +
                              QStringLiteral(" WHERE trim(sect) = ? AND trim(grup) = ? AND trim(name) = ?"),
                          {Value(kSect), Value(kGroup), Value(n)}, Value(qint64(0)))
               .toInt() > 0;
}

QString ConnectionProfile::field(int n) const
{
    return n >= 1 && n <= m_fields.size() ? m_fields.at(n - 1).trimmed() : QString();
}

qint64 ConnectionProfile::number(int n) const
{
    return field(n).toLongLong();
}

QString ConnectionProfile::secret(int n) const
{
    return plainOf(field(n));
}

void ConnectionProfile::setField(int n, const QString &value)
{
    if (n < 1)
        return;
    // Filling the gap keeps positions fixed: setting field 4 of "a|b" gives "a|b||x", never
    // "a|b|x".
    while (m_fields.size() < n)
        m_fields.append(QString());
    m_fields[n - 1] = value;
}

bool ConnectionProfile::setSecret(int n, const QString &value)
{
    // An empty secret is stored as an empty field, not encrypted, so that readers can still tell
    // that nothing is set.
    if (value.isEmpty()) {
        setField(n, QString());
        return true;
    }
    const QString stored = cryptord(value);
    // A null result means that encryption failed; the field keeps its former content.
    if (stored.isNull())
        return false;
    setField(n, stored);
    return true;
}

void ConnectionProfile::truncate(int n)
{
    // Works in both directions: with n = 7 a record of ten fields loses 8 to 10, and one of three
    // fields gets four empty ones.
    while (m_fields.size() > n)
        m_fields.removeLast();
    while (m_fields.size() < n)
        m_fields.append(QString());
}

bool ConnectionProfile::store() const
{
    xregistry reg;
    reg.setsysdef(kSect, kGroup, m_name, value().trimmed());
    // The write is judged by the registry key afterwards: without one the record counts as not
    // stored.
    return reg.getregkey() > 0;
}

bool ConnectionProfile::upgrade(const QList<int> &secretFields)
{
    bool changed = false;
    for (int n : secretFields) {
        const QString s = field(n);
        if (s.isEmpty() || isEncryptedForm(s))
            continue;
        // A failure returns before store, so the stored record stays as it was even if earlier
        // fields of this object are already encrypted.
        if (!setSecret(n, s))
            return false;
        changed = true;
    }
    return !changed || store();
}

QList<int> profileSecretFields(const QString &profileName)
{
    // The numbers must match the positions the readers decrypt: readSftpParams takes 1, 4, 5, 6
    // and 7 through secret(), the same as the general list at the end.
    const QString portal = profileName.trimmed().toUpper().section(u'-', 0, 0);
    if (portal == u"DORAZEDE")
        return {1, 2, 3};
    if (portal == u"KITAPLANER" || portal == u"KIVAN")
        return {1, 4, 5, 8, 9};
    if (portal == u"LITTLEBIRD" || portal == u"WEBKITA")
        return {1, 4};
    // SFTP profiles (export destinations) and generic ones.
    return {1, 4, 5, 6, 7};
}

PortalCredentials readPortalCredentials(qint64 mannr)
{
    // Resolved once, so that the definition read and the context used to decrypt it belong to the
    // same client.
    const qint64 m = clientOr(mannr);
    const QString par = GetManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), true, m);
    const auto item = [&](int i) {
        // An item that does not decrypt under this client's context becomes empty, the same as one
        // never set.
        return decryptbound(GetParam(par, i, QStringLiteral("|")), credentialContext(m))
            .value_or(QString())
            .trimmed();
    };
    return {item(1), item(2), item(3), item(4)};
}

bool storePortalCertificate(const QString &file, const QString &password, qint64 mannr)
{
    const qint64 m = clientOr(mannr);
    const QString par = GetManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), true, m);
    QStringList items;
    // Fields 1 and 2 are carried over in their stored form, without decrypting them.
    for (int i = 1; i <= 4; ++i)
        items << GetParam(par, i, QStringLiteral("|"));
    // Both values are encrypted before either is replaced, so a failure leaves the stored
    // definition untouched.
    const QString f = cryptbound(file, credentialContext(m));
    const QString p = cryptbound(password, credentialContext(m));
    if (f.isNull() || p.isNull())
        return false;
    items[2] = f;
    items[3] = p;
    return setManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), items.join(u'|'), true, m);
}

bool isIniSection(const QString &name)
{
    const QString n = name.trimmed();
    return n.compare(QStringLiteral("Portal"), Qt::CaseInsensitive) == 0 ||
           n.compare(QStringLiteral("SepaSFTP"), Qt::CaseInsensitive) == 0;
}

namespace {

// Section "Portal" serves the DivaPlaner parameters as well, whose interface type is
// PAR7: the SFTP pass phrase there has a key of its own, so that neither form
// overwrites the other's value.
QString passPhraseKey(const QString &section)
{
    return section.compare(QStringLiteral("Portal"), Qt::CaseInsensitive) == 0 ? QStringLiteral("SFTPPAR7")
                                                                               : QStringLiteral("PAR7");
}

// The pass phrase's entry in the connection's own section, by the rule above.
SettingDef passPhraseEntry(const QString &section)
{
    const PeerSettingDefs &d = peerSettingDefs();
    return (passPhraseKey(section) == u"PAR7" ? d.par7 : d.sftppar7).in(section);
}

} // namespace

SftpParams readSftpParams(const QString &name, bool fromProfile)
{
    SftpParams p;
    if (fromProfile) {
        const ConnectionProfile prof = ConnectionProfile::read(name);
        p.host = prof.secret(1);
        p.port = prof.number(2);
        p.folder = prof.field(3);
        p.user = prof.secret(4);
        p.password = prof.secret(5);
        // A DivaPlaner profile keeps its after-school switch and interface type there, never
        // a key: its SFTP exchange logs in with the password.
        if (!name.trimmed().toUpper().startsWith(QStringLiteral("KITAPLANER"))) {
            p.keyFile = prof.secret(6);
            p.keyPassword = prof.secret(7);
        }
        return p;
    }
    const QString sect = name.trimmed();
    const IniProfile &ini = systemIni();
    // Read whole: an encrypted value is longer than the ini objects' 200 characters.
    const QString file = ini.getinifilename();
    const PeerSettingDefs &d = peerSettingDefs();
    const auto raw = [&](const SettingDef &row) { return IniFileRows(file).text(row.in(sect)); };
    const auto get = [&](const SettingDef &row) { return plainOf(raw(row)); };
    // The ini order differs from the profile: port first, then host, while a profile has the host
    // in field 1 and the port in field 2. The port is in clear in both.
    p.port = raw(d.par1).trimmed().toLongLong();
    p.host = get(d.par2);
    p.folder = get(d.par3);
    p.user = get(d.par4);
    p.password = get(d.par5);
    p.keyFile = get(d.par6);
    p.keyPassword = plainOf(IniFileRows(file).text(passPhraseEntry(sect)));
    // A pass phrase saved before it had a key of its own sits encrypted in PAR7, where the
    // DivaPlaner form keeps its interface type "1" or "2" in clear.
    const QString older = raw(d.par7).trimmed();
    // An interface type such as "2" is not in encrypted form and so is never taken for a pass
    // phrase; a value under the newer key wins.
    if (p.keyPassword.isEmpty() && passPhraseKey(sect) != u"PAR7" && isEncryptedForm(older))
        p.keyPassword = decryptord(older);
    return p;
}

bool storeSftpParams(const QString &name, bool toProfile, const SftpParams &p)
{
    if (toProfile) {
        ConnectionProfile prof = ConnectionProfile::read(name);
        // Drops whatever the record held from field 8 on.
        prof.truncate(7);
        bool ok = prof.setSecret(1, p.host.trimmed());
        prof.setNumber(2, p.port);
        prof.setField(3, p.folder.trimmed());
        // The setter stands before "&& ok" so that it runs even after an earlier failure; the
        // record is stored only if all of them succeeded.
        ok = prof.setSecret(4, p.user.trimmed()) && ok;
        ok = prof.setSecret(5, p.password.trimmed()) && ok;
        ok = prof.setSecret(6, p.keyFile.trimmed()) && ok;
        ok = prof.setSecret(7, p.keyPassword.trimmed()) && ok;
        return ok && prof.store();
    }
    const QString sect = name.trimmed();
    const IniProfile &ini = systemIni();
    const PeerSettingDefs &d = peerSettingDefs();
    bool ok = IniRows(ini).write(d.par1.in(sect), Value(QString::number(p.port)));
    const auto put = [&](const SettingDef &entry, const QString &text) {
        const QString t = text.trimmed();
        // Empty text clears the entry, while a null result for text that is not empty means
        // failure, and the old entry stays. Unlike in a profile, the folder is encrypted here too.
        const QString stored = t.isEmpty() ? QString() : cryptord(t);
        if (!t.isEmpty() && stored.isNull())
            return false;
        return IniRows(ini).write(entry, Value(stored.isNull() ? QString() : stored));
    };
    // These entries are written one by one, so after false some of them may already hold the new
    // values.
    ok = put(d.par2.in(sect), p.host) && ok;
    ok = put(d.par3.in(sect), p.folder) && ok;
    ok = put(d.par4.in(sect), p.user) && ok;
    ok = put(d.par5.in(sect), p.password) && ok;
    ok = put(d.par6.in(sect), p.keyFile) && ok;
    ok = put(passPhraseEntry(sect), p.keyPassword) && ok;
    return ok;
}

QString proxyPasswordOf(const IniProfile &ini)
{
    const QString file = ini.getinifilename();
    if (file.isEmpty())
        return QString();
    const SettingDef &row = portalSettingDefs().proxypasswort;
    const IniFileRows rows(file);
    const QString stored = rows.text(row).trimmed();
    if (stored.isEmpty() || isEncryptedForm(stored))
        return plainOf(stored);
    const QString encrypted = cryptord(stored);
    // The password in clear is returned whether or not it could be encrypted; if not, the next
    // call tries again.
    if (!encrypted.isNull())
        rows.write(row, encrypted);
    return stored;
}

QString tlsProtocolOf(const QString &field11)
{
    const QString v = field11.trimmed();
    if (v.isEmpty() || v == u"1" || v == u"0")
        return QStringLiteral("TLS 1.2");
    return v;
}

QString clientRecordField(const QString &field, qint64 mannr)
{
    Connection *c = systemConnection();
    // A column name cannot be bound as a parameter and is joined into the statement, so it must be
    // a plain identifier.
    if (!c || !Catalogue::isIdentifier(field))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(clientOr(mannr))}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace kita
