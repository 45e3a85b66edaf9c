/*
 * Turns the text of a call into a name and argument texts, and looks the name up in one of two
 * tables keyed by lower-case names: functions for expressions and actions for reports. The
 * expression language reaches the functions through arity() and call() with its arguments already
 * evaluated, while tags and action texts go through splitCall() first. An action runs only after
 * its arguments were evaluated, so a failing one stops it. Both tables are process-wide objects
 * built on first use, and templateFunctions() also registers its table with the expression
 * language at that moment.
 */
#include "reports/templatefunctions.h"

#include <optional>

namespace kita {

namespace {

bool nameChar(QChar c, bool first)
{
    return c == u'_' || (c.isLetter() && c.unicode() < 128) || (!first && c.isDigit());
}

struct CallText
{
    QString name;
    QStringList args; // the argument texts as written
};

// A call "name(argument, ...)" and nothing behind it; the arguments split at the commas
// outside quotes, brackets and parentheses.
std::optional<CallText> splitCall(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    while (pos < s.size() && nameChar(s[pos], pos == 0))
        ++pos;
    if (pos == 0)
        return std::nullopt;
    CallText call{s.left(pos), {}};
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    // A bare name is a call without arguments, so an action text may leave out the parentheses.
    if (pos == s.size())
        return call;
    if (s[pos] != u'(' || !s.endsWith(u')'))
        return std::nullopt;
    const QString inner = s.mid(pos + 1, s.size() - pos - 2);
    int depth = 0;
    // Holds the character that ends the current quoted stretch and is null outside of one. Commas
    // and parentheses inside are plain text: "f('a,b', c)" has two arguments.
    QChar quote;
    QString arg;
    for (const QChar c : inner) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // In "f(a) + (b)" the inner text is "a) + (b": its first ")" takes the depth to -1, so
            // the outer parentheses are no pair and the text is no single call.
            if (--depth < 0)
                return std::nullopt;
        } else if (c == u',' && depth == 0) {
            call.args << arg.trimmed();
            arg.clear();
            continue;
        }
        arg += c;
    }
    if (depth != 0 || !quote.isNull())
        return std::nullopt;
    // "f()" has no argument, but "f(a,)" has two, the second of them empty.
    if (!arg.trimmed().isEmpty() || !call.args.isEmpty())
        call.args << arg.trimmed();
    return call;
}

} // namespace

void TemplateFunctions::add(const QString &name, int minArgs, int maxArgs, Output output, Function fn)
{
    m_entries.insert(name.toLower(), Entry{minArgs, maxArgs, output, std::move(fn)});
}

bool TemplateFunctions::contains(const QString &name) const
{
    return m_entries.contains(name.toLower());
}

QStringList TemplateFunctions::names() const
{
    QStringList n = m_entries.keys();
    n.sort();
    return n;
}

TemplateFunctions::Output TemplateFunctions::outputOfCall(const QString &tag) const
{
    const std::optional<CallText> call = splitCall(tag);
    // A tag without parentheses is a field or variable even if a function has the same name, so it
    // stays a Value and gets escaped.
    if (!call || !tag.contains(u'('))
        return Output::Value;
    const auto it = m_entries.constFind(call->name.toLower());
    return it == m_entries.constEnd() ? Output::Value : it->output;
}

bool TemplateFunctions::arity(const QString &lowerName, int &minArgs, int &maxArgs) const
{
    const auto it = m_entries.constFind(lowerName);
    if (it == m_entries.constEnd())
        return false;
    minArgs = it->minArgs;
    maxArgs = it->maxArgs;
    return true;
}

bool TemplateFunctions::call(const QString &lowerName, const QList<Value> &args, const ExprScope &scope,
                             Value &out, QString &err) const
{
    const auto it = m_entries.constFind(lowerName);
    if (it == m_entries.constEnd() || !it->fn) {
        err = QStringLiteral("Unbekannte Funktion: ") + lowerName;
        return false;
    }
    return it->fn(scope, args, out, err);
}

TemplateFunctions &templateFunctions()
{
    static TemplateFunctions functions;
    // The initializer of a local static runs once, so later calls do not register the source
    // again.
    static const bool installed = [] {
        setExprFunctionSource(&functions);
        return true;
    }();
    (void)installed;
    return functions;
}

void ReportActions::add(const QString &name, Action action)
{
    m_actions.insert(name.toLower(), std::move(action));
}

bool ReportActions::contains(const QString &name) const
{
    return m_actions.contains(name.toLower());
}

QStringList ReportActions::names() const
{
    QStringList n = m_actions.keys();
    n.sort();
    return n;
}

QString ReportActions::actionOf(const QString &text) const
{
    const std::optional<CallText> call = splitCall(text);
    return call && contains(call->name) ? call->name : QString();
}

bool ReportActions::run(const QString &text, xreport &report, QString &error) const
{
    const std::optional<CallText> call = splitCall(text);
    const auto it = call ? m_actions.constFind(call->name.toLower()) : m_actions.constEnd();
    if (it == m_actions.constEnd()) {
        error = QStringLiteral("Unbekannte Aktion: ") + text.trimmed();
        return false;
    }
    QList<Value> args;
    for (const QString &a : call->args) {
        // The action gets the report as its own parameter, so these names are left out:
        // "f(oReport, 5)" passes one argument, 5.
        if (a.compare(u"oReport", Qt::CaseInsensitive) == 0 || a.compare(u"this", Qt::CaseInsensitive) == 0)
            continue;
        const ExprResult r = evaluate(a);
        if (!r.ok) {
            error = QStringLiteral("Fehler im Ausdruck '") + a + QStringLiteral("': ") + r.error;
            return false;
        }
        args << r.value;
    }
    return (*it)(report, args);
}

ReportActions &reportActions()
{
    static ReportActions actions;
    return actions;
}

} // namespace kita
