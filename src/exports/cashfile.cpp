#include "exports/cashfile.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/sepatext.h"

#include <QSet>
#include <QStringDecoder>

namespace kita::cashfile {

namespace {

const QSet<char16_t> &codePage()
{
    static const QSet<char16_t> set = [] {
        QSet<char16_t> s;
        QStringDecoder dec("windows-1252");
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString chars = dec.isValid() ? dec.decode(all) : QString::fromLatin1(all);
        for (QChar c : chars)
            if (c != QChar::ReplacementCharacter)
                s.insert(c.unicode());
        return s;
    }();
    return set;
}

} // namespace

QString Text1252::operator()(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A line break or tab inside a field would split or shift the cash system's record.
        if (c.unicode() < 0x20) {
            out += u' ';
            continue;
        }
        if (codePage().contains(c.unicode()) && !c.isSurrogate()) {
            out += c;
            continue;
        }
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        QString lost;
        out += sepaCharsetText(one, SepaCharset::Text, &lost);
        if (!lost.isEmpty() && !m_refused.contains(lost))
            m_refused << lost;
    }
    return out;
}

QString Text1252::message() const
{
    if (m_refused.isEmpty())
        return QString();
    return QStringLiteral("Die Exportdatei kann folgende Zeichen nicht enthalten: ") + m_refused.join(u' ') +
           u'\r' + QStringLiteral("Bitte korrigieren Sie die Namen und Texte der Beitragszahler.");
}

bool setVoucherPayerNumbers(const QString &cursorName, const QString &prefix, qint64 fadnr, qint64 objnr,
                            qint64 bgnr, qint64 bvnr, qint64 belegnr)
{
    const QString sets = prefix + QStringLiteral("fadnr = ?, ") + prefix + QStringLiteral("objnr = ?");
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    for (qint64 key : {bgnr, bvnr}) {
        if (key <= 0)
            continue;
        Params p{Value(fadnr), Value(objnr), Value(key)};
        const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
        if (!c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) +
                         QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE bgnr = ?") + f,
                     p))
            return false;
    }
    Session *s = currentSession();
    return s && s->isOpen() &&
           s->connection().exec(QStringLiteral("UPDATE ") + cursor::qualified(cursorName) +
                                    QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE belegnr = ?"),
                                {Value(fadnr), Value(objnr), Value(belegnr)});
}

bool readAddressNumbers(qint64 adrnr, qint64 &extadrnr, qint64 &objnr)
{
    extadrnr = objnr = 0;
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return false;
    Params p{Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT extadrnr, extadrpar FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE adrnr = ?") + f,
                  p, r) ||
        r.isEmpty())
        return false;
    extadrnr = r.value(0, QStringLiteral("extadrnr")).toInt();
    objnr = r.value(0, QStringLiteral("extadrpar")).toString().trimmed().toLongLong();
    return true;
}

bool writeAddressNumbers(qint64 adrnr, qint64 extadrnr, qint64 objnr)
{
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return false;
    Params p{Value(extadrnr), Value(QString::number(objnr)), Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    return c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("adressen")) +
                       QStringLiteral(" SET extadrnr = ?, extadrpar = ? WHERE adrnr = ?") + f,
                   p);
}

QString fixLeft(const QString &text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

QString fixRight(const QString &text, int width, QChar fill)
{
    return text.size() > width ? text.right(width) : text.rightJustified(width, fill);
}

QString zeros(qint64 n, int width)
{
    return fixRight(QString::number(n < 0 ? -n : n), width, u'0');
}

qint64 cents(Money amount)
{
    const qint64 c = amount.cents();
    return c < 0 ? -c : c;
}

QString decimal(Money amount, QChar sign)
{
    const qint64 c = cents(amount);
    return QString::number(c / 100) + sign + QString::number(c % 100).rightJustified(2, u'0');
}

} // namespace kita::cashfile
