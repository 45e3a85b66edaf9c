/*
 * Turns the filter text of a report into comparisons and these into a condition with placeholders,
 * and checks sort texts. Reader walks once through the text from left to right; each of its
 * methods skips blanks, tries to match at position i and moves i past what it took.
 * parseFilterCondition() calls them in the order connector, field, operator, value and gives up at
 * the first part that does not fit. filterConditionSql() puts the resulting terms together again.
 */
#include "reports/filtercondition.h"

#include <QRegularExpression>

namespace kita {

namespace {

struct Reader
{
    // A reference, so the text must outlive the Reader.
    const QString &s;
    qsizetype i = 0;
    void blanks()
    {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
    }
    bool atEnd()
    {
        blanks();
        return i >= s.size();
    }
    // A word of letters, or a FoxPro-style ".AND." form; matched in any case.
    bool keyword(const QString &word)
    {
        blanks();
        for (const QString &form : {word, u'.' + word + u'.'}) {
            if (s.mid(i, form.size()).compare(form, Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype end = i + form.size();
            // A plain word must end at a word boundary, so "ORT" is not read as OR. The dotted
            // form ends with its own dot and needs no such test.
            if (!form.endsWith(u'.') && end < s.size() && (s.at(end).isLetterOrNumber() || s.at(end) == u'_'))
                continue;
            i = end;
            return true;
        }
        return false;
    }
    QString field()
    {
        // \G ties the match to position i; without it the search would run on and skip text that
        // does not belong to the filter.
        static const QRegularExpression re(QStringLiteral("\\G[A-Za-z_]\\w*(?:\\.[A-Za-z_]\\w*)?"));
        blanks();
        const QRegularExpressionMatch m = re.match(s, i);
        if (!m.hasMatch())
            return QString();
        i += m.capturedLength();
        // A function call is no column.
        blanks();
        return i < s.size() && s.at(i) == u'(' ? QString() : m.captured();
    }
    QString op()
    {
        blanks();
        // Longer operators stand before their beginnings: were "<" tried first, "<=" would leave a
        // "=" behind for the value.
        static const QList<QPair<QString, QString>> ops = {
            {QStringLiteral("<>"), QStringLiteral("<>")}, {QStringLiteral("!="), QStringLiteral("<>")},
            {QStringLiteral("=="), QStringLiteral("=")},  {QStringLiteral("<="), QStringLiteral("<=")},
            {QStringLiteral(">="), QStringLiteral(">=")}, {QStringLiteral("#"), QStringLiteral("<>")},
            {QStringLiteral("="), QStringLiteral("=")},   {QStringLiteral("<"), QStringLiteral("<")},
            {QStringLiteral(">"), QStringLiteral(">")}};
        for (const auto &[text, op] : ops)
            if (s.mid(i, text.size()) == text) {
                i += text.size();
                return op;
            }
        if (keyword(QStringLiteral("LIKE")))
            return QStringLiteral("LIKE");
        if (keyword(QStringLiteral("IS"))) {
            // "IS" counts only with NULL or NOT NULL after it; otherwise the result is empty and
            // the caller refuses the filter.
            const bool negated = keyword(QStringLiteral("NOT"));
            if (keyword(QStringLiteral("NULL")))
                return negated ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL");
        }
        return QString();
    }
    bool value(Value &out)
    {
        blanks();
        if (i >= s.size())
            return false;
        const QChar c = s.at(i);
        if (c == u'\'' || c == u'"') {
            // There is no escape for a quote inside a text. 'O''Brien' ends after the O and is
            // refused for the missing connector; "O'Brien" in double quotes works.
            const qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                return false;
            out = Value(s.mid(i + 1, end - i - 1));
            i = end + 1;
            return true;
        }
        for (const auto &[text, b] :
             {std::pair{QStringLiteral(".T."), true}, std::pair{QStringLiteral(".F."), false}})
            if (s.mid(i, 3).compare(text, Qt::CaseInsensitive) == 0) {
                out = Value(b);
                i += 3;
                return true;
            }
        // The lookahead refuses a number that runs into a letter or a dot, so "5.AND." fails while
        // "5 .AND." passes.
        static const QRegularExpression num(QStringLiteral("\\G-?\\d+(\\.\\d+)?(?![\\w.])"));
        const QRegularExpressionMatch m = num.match(s, i);
        if (!m.hasMatch())
            return false;
        out = m.captured(1).isEmpty() ? Value(m.captured().toLongLong()) : Value(m.captured().toDouble());
        i += m.capturedLength();
        return true;
    }
};

} // namespace

bool parseFilterCondition(const QString &text, QList<FilterTerm> &terms, QString &error)
{
    terms.clear();
    error.clear();
    Reader r{text};
    // Clears the terms as well, so that a caller never sees half a condition after an error.
    const auto fail = [&] {
        terms.clear();
        error = QStringLiteral("Der Filter '") + text.trimmed() +
                QStringLiteral("' ist keine Bedingung der Form Feld, Vergleich und Wert!");
        return false;
    };
    while (!r.atEnd()) {
        FilterTerm t;
        if (!terms.isEmpty()) {
            // A connector is read only between terms. One at the end, as in "a = 1 AND", leaves
            // the next field empty and fails there.
            if (r.keyword(QStringLiteral("AND")))
                t.connector = QStringLiteral("AND");
            else if (r.keyword(QStringLiteral("OR")))
                t.connector = QStringLiteral("OR");
            else
                return fail();
        }
        t.field = r.field();
        if (t.field.isEmpty())
            return fail();
        t.op = r.op();
        if (t.op.isEmpty())
            return fail();
        // IS NULL and IS NOT NULL take no value; filterConditionSql() uses the same test, so
        // placeholders and parameters stay equal in number.
        if (!t.op.startsWith(QStringLiteral("IS")) && !r.value(t.value))
            return fail();
        terms << t;
    }
    return true;
}

// Field and operator go into the text as they stand, so the terms have to come from
// parseFilterCondition(), which limits them to names and fixed operators. "ki.a >= 3 AND ki.b =
// 'x'" becomes "ki.a >= ? AND ki.b = ?" with 3 and x appended.
QString filterConditionSql(const QList<FilterTerm> &terms, Params &params)
{
    QString sql;
    for (const FilterTerm &t : terms) {
        if (!t.connector.isEmpty())
            sql += u' ' + t.connector + u' ';
        sql += t.field + u' ' + t.op;
        if (!t.op.startsWith(QStringLiteral("IS"))) {
            sql += QStringLiteral(" ?");
            params << t.value;
        }
    }
    return sql;
}

bool isSortOrder(const QString &text, QString &error)
{
    static const QRegularExpression item(
        QStringLiteral("^\\s*[A-Za-z_]\\w*(?:\\.[A-Za-z_]\\w*)?(?:\\s+(?:ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    error.clear();
    if (text.trimmed().isEmpty())
        return true;
    // Each part has to match by itself, so a doubled or trailing comma is refused, while "name
    // DESC, ki.id" passes.
    for (const QString &part : text.split(u','))
        if (!item.match(part).hasMatch()) {
            error = QStringLiteral("Die Sortierung '") + text.trimmed() +
                    QStringLiteral("' ist keine Liste von Feldern!");
            return false;
        }
    return true;
}

} // namespace kita
