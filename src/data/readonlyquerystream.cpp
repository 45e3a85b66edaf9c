/*
 * Reads the rows of an SQL statement from a MariaDB or MySQL server one at a time through the C
 * client library, taking login and TLS items from an ODBC connection string. open() parses the
 * string into m_params and connects; fetch() sets the session's limits, sends the statement,
 * converts each row to Values and hands it to the caller's take(), which ends the reading by
 * returning false. interrupt() uses m_params and m_thread to stop the statement over a second
 * connection. fetch() does not reconnect: once it has closed a lost m_link, open() must come
 * before the next fetch().
 */
#include "data/readonlyquerystream.h"

#include <QHash>
#include <errmsg.h>
#include <mutex>
#include <mysql.h>
#include <mysqld_error.h>
#include <odbcinst.h>

namespace kita {

namespace {

// The items of an ODBC connection string by upper-case key; a braced value may hold ";"
// and "}}" for "}". The first of a key wins, as with the driver manager.
QHash<QString, QString> connectionItems(const QString &s)
{
    QHash<QString, QString> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = s.indexOf(u'=', i);
        if (eq < 0)
            break;
        QString key = s.mid(i, eq - i).trimmed().toUpper();
        // An empty item leaves its ";" at the front of the next key: in "A=1;;B=2" the second key
        // is read as ";B" and becomes "B" here.
        while (key.startsWith(u';'))
            key = key.mid(1).trimmed();
        i = eq + 1;
        while (i < n && s.at(i) == u' ')
            ++i;
        QString value;
        // PWD={a;b}}c} gives a;b}c: the ";" is kept, the doubled brace becomes one, and the single
        // one ends the value. Anything between that brace and the next ";" is dropped.
        if (i < n && s.at(i) == u'{') {
            for (++i; i < n; ++i) {
                if (s.at(i) == u'}') {
                    if (i + 1 < n && s.at(i + 1) == u'}') {
                        value += u'}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s.at(i);
            }
            while (i < n && s.at(i) != u';')
                ++i;
        } else {
            qsizetype semi = s.indexOf(u';', i);
            if (semi < 0)
                semi = n;
            value = s.mid(i, semi - i).trimmed();
            i = semi;
        }
        if (i < n && s.at(i) == u';')
            ++i;
        if (!key.isEmpty() && !out.contains(key))
            out.insert(key, value);
    }
    return out;
}

// The items the string leaves to its data source are read from the source's entry.
QString item(const QHash<QString, QString> &items, std::initializer_list<const char *> keys)
{
    // An item present in the string wins even when its value is empty; the data source is then not
    // asked. The map's keys are upper case, so the mixed-case spellings that callers pass can
    // match just in odbc.ini.
    for (const char *k : keys) {
        const auto it = items.constFind(QString::fromLatin1(k));
        if (it != items.constEnd())
            return *it;
    }
    const QString dsn = items.value(QStringLiteral("DSN"));
    if (dsn.isEmpty())
        return QString();
    for (const char *k : keys) {
        char buf[1024] = {};
        const QByteArray source = dsn.toUtf8();
        if (SQLGetPrivateProfileString(source.constData(), k, "", buf, int(sizeof buf), "odbc.ini") > 0 &&
            buf[0])
            return QString::fromUtf8(buf).trimmed();
    }
    return QString();
}

bool yes(const QString &v)
{
    const QString t = v.trimmed();
    return t == u"1" || t.compare(u"yes", Qt::CaseInsensitive) == 0 ||
           t.compare(u"true", Qt::CaseInsensitive) == 0;
}

// The client library takes a null pointer as "not given". The pointer belongs to the array passed
// in, so that array must outlive its use; connect() keeps its arrays in named locals for this.
const char *orNull(const QByteArray &a)
{
    return a.isEmpty() ? nullptr : a.constData();
}

// The values as the program's ODBC reads give them: integers, decimals with places as
// numbers, dates and times as such (a zero or missing date is the empty date), long texts
// as memos.
bool isDate(enum_field_types t)
{
    return t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_NEWDATE;
}

QChar letterOf(const MYSQL_FIELD &f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return u'I';
    case MYSQL_TYPE_BIT:
        return u'L';
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // DECIMAL(10,0) is read as an integer, DECIMAL(10,2) as a number with places.
        return f.decimals == 0 ? QChar(u'I') : QChar(u'N');
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return u'N';
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return u'D';
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return u'T';
    default:
        // The length is the column's maximum in bytes, not that of a value, so a column's rows
        // share one letter however short their texts are.
        return f.length > 65535 ? QChar(u'M') : QChar(u'C');
    }
}

Value valueOf(const MYSQL_FIELD &f, QChar letter, const char *data, unsigned long length)
{
    // SQL NULL arrives as a null pointer, an empty text as a valid pointer with length 0. A
    // missing DATE becomes an empty QDate, while a missing DATETIME or TIMESTAMP becomes the plain
    // empty Value.
    if (!data)
        return isDate(f.type) ? Value(QDate()) : Value();
    const QString text = QString::fromUtf8(data, qsizetype(length));
    switch (letter.unicode()) {
    case u'I': {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        // Whole numbers beyond qint64 fall back to double: an unsigned BIGINT of
        // 18446744073709551615 comes out as about 1.8447e19, with its last digits lost.
        return ok ? Value(v) : Value(text.trimmed().toDouble());
    }
    case u'L':
        // BIT values come as raw bytes, not digits: 256 in a BIT(16) is the bytes 1 and 0. Hence
        // the test of every byte up to length instead of a text conversion.
        for (unsigned long i = 0; i < length; ++i)
            if (data[i])
                return Value(true);
        return Value(false);
    case u'N':
        return Value(text.trimmed().toDouble());
    case u'D':
        return Value(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")));
    case u'T':
        // The first 19 characters end at the seconds; a fraction as in "2024-03-05
        // 10:20:30.500000" would not match the format.
        return Value(QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case u'M':
        return Value::memo(text);
    default:
        return Value(text);
    }
}

QString errorOf(MYSQL *m)
{
    // The error is read from the handle, so this must run before mysql_close(). The server's text
    // is put in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("SQL-Fehler: %1\n%2").arg(mysql_errno(m)).arg(QString::fromUtf8(mysql_error(m)));
}

bool linkLost(MYSQL *m)
{
    const unsigned e = mysql_errno(m);
    return e == CR_SERVER_GONE_ERROR || e == CR_SERVER_LOST;
}

} // namespace

bool ReadOnlyQueryStream::serves(const QString &connectionString)
{
    // The driver may be a name or a library path, from the string or its data source:
    // "libmaodbc.so" matches by "maodbc". Without a driver the text is empty and the answer is
    // false.
    const QString driver = item(connectionItems(connectionString), {"DRIVER", "Driver"}).toLower();
    for (const char *name : {"mariadb", "mysql", "maodbc", "myodbc"})
        if (driver.contains(QLatin1StringView(name)))
            return true;
    return false;
}

ReadOnlyQueryStream::~ReadOnlyQueryStream()
{
    close();
}

bool ReadOnlyQueryStream::open(const QString &connectionString)
{
    close();
    m_error.clear();
    const QHash<QString, QString> items = connectionItems(connectionString);
    Link p;
    p.host = item(items, {"SERVER", "Server"});
    p.socket = item(items, {"SOCKET", "Socket"});
    p.user = item(items, {"UID", "USER", "User"});
    p.password = item(items, {"PWD", "PASSWORD", "Password"});
    p.database = item(items, {"DATABASE", "DB", "Database"});
    p.port = item(items, {"PORT", "Port"}).toUInt();
    p.sslCa = item(items, {"SSLCA"});
    p.sslCaPath = item(items, {"SSLCAPATH"});
    p.sslCert = item(items, {"SSLCERT"});
    p.sslKey = item(items, {"SSLKEY"});
    p.sslCipher = item(items, {"SSLCIPHER"});
    p.sslCrl = item(items, {"SSLCRL"});
    p.sslCrlPath = item(items, {"SSLCRLPATH"});
    p.tlsVersion = item(items, {"TLSVERSION"});
    p.verify = yes(item(items, {"SSLVERIFY"}));
    p.force = yes(item(items, {"FORCETLS"}));
    // Kept beyond this call because interrupt() connects again with the same login.
    m_params = p;
    m_link = connect(m_error);
    if (!m_link)
        return false;
    m_thread = mysql_thread_id(m_link);
    return true;
}

void ReadOnlyQueryStream::close()
{
    if (m_link)
        mysql_close(m_link);
    m_link = nullptr;
    m_thread = 0;
}

MYSQL *ReadOnlyQueryStream::connect(QString &error) const
{
    // mysql_library_init() is not thread-safe, and mysql_init() would otherwise call it itself, so
    // the first connection of the process runs it under call_once.
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
    MYSQL *m = mysql_init(nullptr);
    if (!m) {
        error = QStringLiteral("Keine Verbindung zur Datenquelle");
        return nullptr;
    }
    const unsigned timeout = 15;
    // Options take effect in mysql_real_connect(), so they are all set before it. The 15 seconds
    // also bound the connection attempt made by interrupt().
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // No file of this workstation is sent to the server whatever the statement asks.
    const unsigned noLocalFiles = 0;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    const QByteArray ca = m_params.sslCa.toUtf8(), caPath = m_params.sslCaPath.toUtf8(),
                     cert = m_params.sslCert.toUtf8(), key = m_params.sslKey.toUtf8(),
                     cipher = m_params.sslCipher.toUtf8(), crl = m_params.sslCrl.toUtf8(),
                     crlPath = m_params.sslCrlPath.toUtf8(), tls = m_params.tlsVersion.toUtf8();
    if (!key.isEmpty() || !cert.isEmpty() || !ca.isEmpty() || !caPath.isEmpty() || !cipher.isEmpty())
        mysql_ssl_set(m, orNull(key), orNull(cert), orNull(ca), orNull(caPath), orNull(cipher));
    if (!crl.isEmpty())
        mysql_options(m, MYSQL_OPT_SSL_CRL, crl.constData());
    if (!crlPath.isEmpty())
        mysql_options(m, MYSQL_OPT_SSL_CRLPATH, crlPath.constData());
    if (!tls.isEmpty())
        mysql_options(m, MARIADB_OPT_TLS_VERSION, tls.constData());
    if (m_params.verify) {
        const my_bool on = 1;
        mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    }
    if (m_params.force) {
        const my_bool on = 1;
        mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
    }
    const QByteArray host = m_params.host.toUtf8(), user = m_params.user.toUtf8(),
                     password = m_params.password.toUtf8(), database = m_params.database.toUtf8(),
                     socket = m_params.socket.toUtf8();
    // The final 0 leaves CLIENT_MULTI_STATEMENTS off, so the server answers a text holding a
    // second statement with a syntax error. Port 0, from a missing or unreadable PORT, means the
    // library's default.
    if (!mysql_real_connect(m, host.isEmpty() ? "localhost" : host.constData(), orNull(user),
                            password.constData(), orNull(database), m_params.port, orNull(socket), 0)) {
        error = errorOf(m);
        mysql_close(m);
        return nullptr;
    }
    return m;
}

bool ReadOnlyQueryStream::fetch(const QString &sql, qint64 maxRows, int seconds, QList<ColumnInfo> &columns,
                                const std::function<bool(QList<Value> &)> &take)
{
    m_error.clear();
    m_timedOut = false;
    columns.clear();
    if (!m_link) {
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        return false;
    }
    // A connection the server has lost is closed: the next query opens a new one.
    const auto failed = [this] {
        // Returns true when the link is lost and the caller must close it. The closing is left to
        // the caller because a result still open has to be freed first.
        m_timedOut = mysql_errno(m_link) == ER_STATEMENT_TIMEOUT;
        if (linkLost(m_link)) {
            m_error = QStringLiteral("Die Verbindung zum Server ist abgebrochen; die Abfrage kann erneut "
                                     "ausgeführt werden.");
            return true;
        }
        m_error = errorOf(m_link);
        return false;
    };
    // Both settings outlast a statement, so they are sent before each one and an earlier limit
    // cannot linger: 1001 rows and 300 seconds give "sql_select_limit = 1001, max_statement_time =
    // 300", no limits give DEFAULT and 0. A LIMIT clause in the statement overrides
    // sql_select_limit, so take() may still see more rows than maxRows.
    const QByteArray session =
        "SET SESSION sql_select_limit = " + (maxRows > 0 ? QByteArray::number(maxRows) : "DEFAULT") +
        ", max_statement_time = " + QByteArray::number(qMax(0, seconds));
    if (mysql_real_query(m_link, session.constData(), session.size()) != 0) {
        if (failed())
            close();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m_link, text.constData(), text.size()) != 0) {
        if (failed())
            close();
        return false;
    }
    // Unbuffered: each row is read from the connection as it is asked for.
    MYSQL_RES *res = mysql_use_result(m_link);
    if (!res) {
        // No result and no columns means a statement that yields no rows, which is a success with
        // columns left empty; with columns expected, it is an error.
        if (mysql_field_count(m_link) == 0)
            return true;
        if (failed())
            close();
        return false;
    }
    const unsigned width = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    QList<QChar> letters;
    for (unsigned i = 0; i < width; ++i) {
        letters << letterOf(fields[i]);
        // The length is capped before the cast: a LONGTEXT's 4294967295 would not fit an int and
        // is given as 65535.
        columns.append(ColumnInfo{QString::fromUtf8(fields[i].name), letters.last(),
                                  int(qMin<unsigned long>(fields[i].length, 65535)),
                                  int(fields[i].decimals)});
    }
    bool ended = false;
    // A null row means the end or an error alike; mysql_errno() after the loop tells them apart.
    // Rows already handed to take() before an error stay with the caller.
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *lengths = mysql_fetch_lengths(res);
        QList<Value> values;
        values.reserve(width);
        for (unsigned i = 0; i < width; ++i)
            values.append(valueOf(fields[i], letters.at(i), row[i], lengths[i]));
        if (!take(values)) {
            ended = true;
            break;
        }
    }
    bool ok = true, lost = false;
    if (ended) {
        // The rest is not wanted: the server stops the statement, and what it sent meanwhile
        // is read and dropped row by row.
        interrupt();
    } else if (mysql_errno(m_link) != 0) {
        lost = failed();
        ok = false;
    }
    // Freeing an unbuffered result reads its remaining rows through m_link, so close() has to wait
    // until after it. An error caused by the interruption is not reported: a stop asked for by
    // take() returns true.
    mysql_free_result(res);
    if (lost)
        close();
    return ok;
}

void ReadOnlyQueryStream::interrupt()
{
    if (!m_thread)
        return;
    QString error;
    // m_link is busy with the unread result and cannot carry another command. The error goes to a
    // local, leaving m_error alone; if no connection is had, the statement runs on and its rows
    // are drained in full.
    MYSQL *killer = connect(error);
    if (!killer)
        return;
    // KILL QUERY ends the statement but keeps its connection, so m_link can serve the next
    // fetch().
    const QByteArray kill = "KILL QUERY " + QByteArray::number(qulonglong(m_thread));
    mysql_real_query(killer, kill.constData(), kill.size());
    mysql_close(killer);
}

} // namespace kita
