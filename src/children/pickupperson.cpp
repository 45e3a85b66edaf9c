/*
 * Converts the memo value of the pick-up persons between its stored text, an AbholerListe and
 * display text. Reading takes two passes: splitItems cuts at "#" and leaves the escapes in, then
 * splitUnescaped cuts a person at "|" and resolves them. Writing escapes note and parts before
 * adding separators, so both directions must agree on the same three characters.
 */
#include "children/pickupperson.h"

#include <QStringList>

namespace kita {

namespace {

// The backslash is escaped too, otherwise a typed "\#" would read back as "#".
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.trimmed()) {
        if (c == u'\\' || c == u'#' || c == u'|')
            out += u'\\';
        out += c;
    }
    return out;
}

// Splits at the separator where it is not escaped; "\" before "\", "#" or "|"
// stands for that character, any other "\" for itself.
QStringList splitUnescaped(const QString &text, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == u'\\' || n == u'#' || n == u'|') {
                // An escaped character is taken before the separator test, so "a\|b|c" split at
                // "|" gives "a|b" and "c".
                current += n;
                ++i;
                continue;
            }
        }
        if (c == separator) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current.trimmed();
    return parts;
}

// The items split at "#", still escaped inside (a person is split at "|" after).
QStringList splitItems(const QString &text)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            // Both characters are copied as a pair: resolving "\|" here would make the later split
            // at "|" cut inside a name.
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == u'#') {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    return items;
}

QString unescaped(const QString &item)
{
    // The null character does not occur in ordinary text, so the first part is the whole item,
    // trimmed and unescaped.
    return splitUnescaped(item, QChar()).value(0);
}

} // namespace

bool isStructuredAbholer(const QString &value)
{
    return splitItems(value).size() > 1;
}

AbholerListe readAbholer(const QString &value)
{
    AbholerListe l;
    const QStringList items = splitItems(value.trimmed());
    l.notiz = unescaped(items.value(0)).trimmed();
    for (int i = 1; i <= 4 && i < items.size(); ++i) {
        const QStringList p = splitUnescaped(items.at(i).trimmed(), u'|');
        l.personen << Abholer{p.value(0), p.value(1), p.value(2), p.value(3)};
    }
    return l;
}

QString writeAbholer(const AbholerListe &liste)
{
    QString value = escaped(liste.notiz);
    int written = 0;
    for (const Abholer &a : liste.personen) {
        // The limit counts persons written, not places, so an empty entry uses up none of the
        // four.
        if (a.isEmpty() || written == 4)
            continue;
        // The three "|" are written even around empty parts, since reading goes by position: a
        // name alone becomes "#Ida|||".
        value += u'#' + escaped(a.name) + u'|' + escaped(a.anschrift) + u'|' + escaped(a.telefon) + u'|' +
                 escaped(a.email);
        ++written;
    }
    return value;
}

QString abholerNotiz(const QString &note)
{
    return writeAbholer(AbholerListe{note, {}});
}

QString formatAbholer(const QString &value, const QString &format)
{
    const QString f = format.trimmed().toUpper();
    const auto oneLine = [](QString t) {
        // Without this step the "\r" of a Windows line break would stay in the line.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t.split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(", "));
    };
    const auto joined = [](const QStringList &parts) {
        QStringList kept;
        for (const QString &p : parts)
            if (!p.isEmpty())
                kept << p;
        return kept.join(QStringLiteral(", "));
    };
    const AbholerListe l = readAbholer(value);
    if (!isStructuredAbholer(value.trimmed()))
        return f == u"L" || f == u"M" ? oneLine(l.notiz) : l.notiz;
    QStringList lines;
    for (const Abholer &a : l.personen) {
        if (a.isEmpty())
            continue;
        if (f == u"N") {
            if (!a.name.isEmpty())
                lines << a.name;
        } else if (f == u"L") {
            lines << joined({a.name, a.anschrift, a.telefon, a.email});
        } else {
            // A person with only a telephone number gives one line, as the empty name line is left
            // out.
            for (const QString &line : {joined({a.name, a.anschrift}), joined({a.telefon, a.email})})
                if (!line.isEmpty())
                    lines << line;
        }
    }
    if (f == u"N")
        return joined({lines.join(QStringLiteral(", ")), l.notiz});
    if (!l.notiz.isEmpty())
        lines << (f == u"L" || f == u"M" ? oneLine(l.notiz) : l.notiz);
    return lines.join(u'\n');
}

} // namespace kita
