/*
 * Turns typed text into LIKE patterns and matches such patterns in memory. The builders share
 * escaped(), so special characters lose their meaning before a wildcard is added, and
 * likeEscapeClause() must accompany the pattern in the SQL. likeMatches() compares by code point
 * through folded().
 */
#include "data/likepattern.h"

namespace kita {

namespace {

QString escaped(const QString &text, const QString &dialect)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar ch : text) {
        // The escape character is escaped too, or a typed "!" would swallow what follows: "50%!"
        // becomes "50!%!!".
        if (ch == u'!' || ch == u'%' || ch == u'_' || (ch == u'[' && dialect == u"mssql"))
            out += u'!';
        out += ch;
    }
    return out;
}

// Reads the code point at i, which must lie inside s, and moves i past it.
char32_t folded(QStringView s, qsizetype &i)
{
    char32_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(s[i], s[i + 1]);
        ++i;
    }
    ++i;
    return QChar::toCaseFolded(c);
}

} // namespace

QString likePattern(const QString &typed, const QString &dialect)
{
    QString out = escaped(typed, dialect);
    // Replaced only after escaping, so that these stay wildcards: "a*5%" gives "a%5!%".
    out.replace(u'*', u'%');
    out.replace(u'?', u'_');
    return out;
}

QString containsPattern(const QString &text, const QString &dialect)
{
    return u'%' + escaped(text, dialect) + u'%';
}

QString beginsPattern(const QString &text, const QString &dialect)
{
    return escaped(text, dialect) + u'%';
}

QString likeEscapeClause()
{
    return QStringLiteral(" ESCAPE '!'");
}

QString likeCondition(const QString &field, const QString &typed, const QString &dialect, Params *params)
{
    if (params)
        params->append(Value(likePattern(typed, dialect)));
    return field + QStringLiteral(" LIKE ?") + likeEscapeClause();
}

bool likeMatches(QStringView pattern, QStringView text, QChar escape)
{
    // Iterative matching with one back-track point: the last "%" seen.
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == u'%' && pc != escape) {
                starP = ++p;
                starT = t;
                continue;
            }
            qsizetype tn = t;
            const char32_t tc = folded(text, tn);
            if (pc == u'_' && pc != escape) {
                ++p;
                t = tn;
                continue;
            }
            qsizetype pn = p;
            // An escape at the very end of the pattern has nothing to escape and matches itself.
            if (!escape.isNull() && pc == escape && pn + 1 < pattern.size())
                ++pn;
            if (folded(pattern, pn) == tc) {
                p = pn;
                t = tn;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // On a mismatch the last % takes one more character and matching restarts behind it: for
        // "%ab" on "aab", b fails against the second a, and the retry from that a succeeds.
        p = starP;
        qsizetype tn = starT;
        folded(text, tn);
        t = starT = tn;
    }
    // The text is used up, and a remaining % can still match the empty rest.
    while (p < pattern.size() && pattern[p] == u'%' && pattern[p] != escape)
        ++p;
    return p == pattern.size();
}

} // namespace kita
