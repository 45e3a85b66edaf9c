#pragma once

#include "util/exprsource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xreport;

// The named functions that the expressions of report definitions, letters and text
// templates call besides the expression language's own. Each runs against the current
// row of the cursor being printed (the scope of the expression) with the call's
// arguments. A function that writes an RTF or HTML fragment says so: a template of that
// kind takes the fragment as it stands where its tag is the call itself, while every
// other value put into a template is escaped.
class TemplateFunctions : public ExprFunctionSource
{
public:
    enum class Output { Value, Rtf, Html };
    using Function =
        std::function<bool(const ExprScope &row, const QList<Value> &args, Value &out, QString &err)>;

    // Adds the function (names compared without regard to case); a name added again is
    // replaced.
    void add(const QString &name, int minArgs, int maxArgs, Output output, Function fn);
    bool contains(const QString &name) const;
    QStringList names() const;
    // What the tag writes: the output of the function when the tag is a call of one of
    // them ("getBeitragsTabelle(.T., 'Summe')"), else Value.
    Output outputOfCall(const QString &tag) const;

    bool arity(const QString &lowerName, int &minArgs, int &maxArgs) const override;
    bool call(const QString &lowerName, const QList<Value> &args, const ExprScope &scope, Value &out,
              QString &err) const override;

private:
    struct Entry
    {
        int minArgs = 0, maxArgs = 0;
        Output output = Output::Value;
        Function fn;
    };
    QHash<QString, Entry> m_entries;
};

// The program's template functions; the expression language calls them from the
// first use on.
TemplateFunctions &templateFunctions();

// The named data-preparation actions of report definitions: the definition's action text
// is a call "name(arguments)" that runs on the report object after its rows were selected
// into the report cursor; the report prints when its cursor is still there afterwards.
// The argument oReport stands for the report object; the other arguments are expressions
// over the program's variables. Nothing else of an action text is run.
class ReportActions
{
public:
    using Action = std::function<bool(xreport &report, const QList<Value> &args)>;

    void add(const QString &name, Action action);
    bool contains(const QString &name) const;
    QStringList names() const;
    // The name of the action an action text calls, "" when it is no call of a registered one.
    QString actionOf(const QString &text) const;
    // Runs the action text; false when it is no call of a registered action, an argument
    // fails (error says why) or the action returns false.
    bool run(const QString &text, xreport &report, QString &error) const;

private:
    QHash<QString, Action> m_actions;
};

ReportActions &reportActions();

} // namespace kita
