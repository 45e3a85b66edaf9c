/*
 * Turns a typed line into a name with literal arguments and runs the operation registered under
 * that name. parseCommandCall reads from left to right with one position that skipBlanks and
 * parseLiteral move forward, and gives up at the first character that does not fit.
 * CommandRegistry then looks the name up in lower case and passes the arguments on.
 */
#include "program/menu/commands.h"

#include "ui/notavailable.h"
#include "util/messages.h"

#include <QStringList>

namespace kita {

namespace {

bool isNameChar(QChar c, bool first)
{
    return c == u'_' || c.isLetter() || (!first && (c.isDigit() || c == u'.'));
}

// One literal at pos; advances pos past it.
std::optional<Value> parseLiteral(const QString &s, qsizetype &pos)
{
    const qsizetype n = s.size();
    // Needs pos < s.size(); parseCommandCall checks this before each call.
    const QChar c = s[pos];
    if (c == u'"' || c == u'\'' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        // The text ends at the first closing mark, with no escapes. A text that contains a double
        // quote can be written in single quotes or brackets.
        const qsizetype end = s.indexOf(close, pos + 1);
        if (end < 0)
            return std::nullopt;
        const QString text = s.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        return Value(text);
    }
    const QString rest = s.mid(pos, 3).toUpper();
    if (rest == u".T." || rest == u".F.") {
        pos += 3;
        return Value(rest == u".T.");
    }
    qsizetype end = pos;
    if (end < n && (s[end] == u'-' || s[end] == u'+'))
        ++end;
    bool digits = false;
    bool dot = false;
    // A second dot ends the number: "1.2.3" gives 1.2 and leaves ".3", which the caller refuses
    // because it expects a comma or parenthesis there.
    while (end < n && (s[end].isDigit() || (s[end] == u'.' && !dot))) {
        if (s[end] == u'.')
            dot = true;
        else
            digits = true;
        ++end;
    }
    if (!digits)
        return std::nullopt;
    const QString number = s.mid(pos, end - pos);
    pos = end;
    // The dot decides the type: "2" becomes an integer, "2.0" a double.
    if (dot)
        return Value(number.toDouble());
    return Value(number.toLongLong());
}

void skipBlanks(const QString &s, qsizetype &pos)
{
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
}

} // namespace

std::optional<CommandCall> parseCommandCall(const QString &text)
{
    QString s = text.trimmed();
    if (s.startsWith(u'='))
        s = s.mid(1).trimmed();
    else if (s.left(3).compare(QStringLiteral("DO "), Qt::CaseInsensitive) == 0)
        s = s.mid(3).trimmed();
    if (s.isEmpty() || !isNameChar(s[0], true))
        return std::nullopt;
    CommandCall call;
    qsizetype pos = 0;
    while (pos < s.size() && isNameChar(s[pos], pos == 0))
        ++pos;
    call.name = s.left(pos);
    skipBlanks(s, pos);
    if (pos == s.size())
        return call;
    if (s[pos] != u'(')
        return std::nullopt;
    ++pos;
    skipBlanks(s, pos);
    // The empty list is handled apart because the loop demands a literal after each comma, so
    // "f()" is accepted and "f(1,)" is not.
    if (pos < s.size() && s[pos] == u')') {
        ++pos;
    } else {
        for (;;) {
            skipBlanks(s, pos);
            if (pos >= s.size())
                return std::nullopt;
            const std::optional<Value> v = parseLiteral(s, pos);
            if (!v)
                return std::nullopt;
            call.args << *v;
            skipBlanks(s, pos);
            if (pos >= s.size())
                return std::nullopt;
            if (s[pos] == u')') {
                ++pos;
                break;
            }
            if (s[pos] != u',')
                return std::nullopt;
            ++pos;
        }
    }
    skipBlanks(s, pos);
    // Text after the closing parenthesis, as in "f(1) + 2", rejects the whole call.
    if (pos != s.size())
        return std::nullopt;
    return call;
}

void CommandRegistry::add(const QString &name, Operation op, const QString &description)
{
    // The key is lower case, while the entry keeps the name as written for names() to show.
    m_ops.insert(name.toLower(), Entry{name, std::move(op), description});
}

void CommandRegistry::remove(const QString &name)
{
    m_ops.remove(name.toLower());
}

bool CommandRegistry::contains(const QString &name) const
{
    return m_ops.contains(name.toLower());
}

QString CommandRegistry::description(const QString &name) const
{
    return m_ops.value(name.toLower()).description;
}

QStringList CommandRegistry::names() const
{
    QStringList out;
    for (const Entry &e : m_ops)
        out << e.name;
    // QHash has no fixed order, so the list is sorted to stay stable.
    out.sort(Qt::CaseInsensitive);
    return out;
}

bool CommandRegistry::run(const QString &name, const QList<Value> &args) const
{
    const auto it = m_ops.constFind(name.toLower());
    // An entry with an empty operation is treated like an unknown name, as calling an empty
    // std::function would throw.
    if (it == m_ops.cend() || !it->op) {
        showNotAvailable(name);
        return false;
    }
    return it->op(args);
}

CommandRegistry &commandRegistry()
{
    static CommandRegistry registry;
    return registry;
}

void addClearDb(CommandRegistry &registry, std::function<bool()> clear)
{
    registry.add(QStringLiteral("cleardb"), [clear = std::move(clear)](const QList<Value> &) {
        // The second question is asked only after Yes to the first.
        if (!MsgNoYes(QStringLiteral("Wollen Sie wirklich den aktiven Datenbestand entfernen?")) ||
            !MsgNoYes(QStringLiteral("Die Daten sind nach dieser Operation unwiederbringlich verloren!\n"
                                     "Wollen Sie trotzdem fortfahren?")))
            return false;
        return clear && clear();
    });
}

} // namespace kita
