#pragma once

#include "util/expr.h"

#include <QList>
#include <QString>

namespace kita {

// Functions a module above adds to the expression language's fixed list (the report
// layer's template functions): the parser asks for a name the fixed list lacks, and a
// call runs against the scope the expression is evaluated on (the current row of a print).
class ExprFunctionSource
{
public:
    virtual ~ExprFunctionSource();
    // The numbers of arguments it takes; false when there is no function of that name.
    virtual bool arity(const QString &lowerName, int &minArgs, int &maxArgs) const = 0;
    // Runs it; false with the reason in err.
    virtual bool call(const QString &lowerName, const QList<Value> &args, const ExprScope &scope, Value &out,
                      QString &err) const = 0;
};

// The source of the added functions (null: none); not owned.
void setExprFunctionSource(const ExprFunctionSource *source);
const ExprFunctionSource *exprFunctionSource();

} // namespace kita
