/*
 * Translates the text of a condition into a parameterised SQL predicate for SQLite, MySQL or SQL
 * Server. The tables are read out of the from clause and joins and registered with
 * ConditionCompiler, which parses the text into an expression tree and hands it to a Compiler made
 * for that one run. Compiler walks the tree recursively: a step returns a Fragment with SQL, a
 * predicate flag and a type letter, while values collect in m_params. A step that fails stores a
 * message and returns false, which ends the walk, so a caller gets either SQL with its values or
 * an error text. Tables must be added before compile(), because names are resolved against them.
 */
#include "data/conditionsql.h"

#include "data/catalogue.h"
#include "data/datareader.h"
#include "data/likepattern.h"
#include "data/odbc.h"
#include "util/appcontext.h"
#include "util/expr.h"
#include "util/expr_p.h"

#include <QRegularExpression>

namespace kita {

using detail::ExprTreeNode;

// Parser errors and refusals of the Compiler both pass through here, so the user sees them in the
// same form.
QString invalidConditionText(const QString &detail)
{
    return QStringLiteral("Die Bedingung ist ungültig: ") + detail;
}

// For "%d\kind a LEFT JOIN gruppe g ON ..." the result is kind with alias a, then gruppe with
// alias g. The order of the text is kept, since the first entry becomes the main table.
QList<ConditionTable> conditionTables(const QString &fromAndJoins)
{
    // A table follows the start, a JOIN or a comma; a path macro (%d\) or a schema
    // (main.) before it is dropped; the word after it (or after AS) is its alias.
    static const QRegularExpression re(
        QStringLiteral("(?:^|\\bjoin\\b|,)\\s*(?:%[a-z]\\\\)?(?:[a-z_][a-z0-9_]*\\.)?([a-z_][a-z0-9_]*)"
                       "(?:\\s+(?:as\\s+)?([a-z_][a-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    // The optional alias group also catches an SQL word that follows a table without an alias. In
    // "kind LEFT JOIN gruppe g" it catches LEFT, which is found here, so the alias becomes "kind".
    static const QStringList notAlias = {
        QStringLiteral("on"),    QStringLiteral("left"),    QStringLiteral("right"), QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("cross"),   QStringLiteral("join"),  QStringLiteral("where"),
        QStringLiteral("full"),  QStringLiteral("natural"), QStringLiteral("order"), QStringLiteral("group"),
        QStringLiteral("using")};
    QList<ConditionTable> out;
    auto it = re.globalMatch(fromAndJoins.trimmed());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ConditionTable t;
        // Table names are lowered, while an alias keeps its spelling and is compared without
        // regard to case later.
        t.table = m.captured(1).toLower();
        t.alias = m.captured(2);
        if (t.alias.isEmpty() || notAlias.contains(t.alias.toLower()))
            t.alias = t.table;
        out << t;
    }
    return out;
}

namespace {

// What a compiled fragment is: its SQL, whether it is a truth value that SQL can test
// (a comparison, a logical join), and the type letter of its value when known
// (C text, N number, D date, L logical; '?' unknown).
struct Fragment
{
    QString sql;
    // A predicate may be joined by AND, OR and NOT but may not be an operand or an argument;
    // asPredicate() and asValue() enforce the two sides.
    bool predicate = false;
    // Read by asPredicate(), which accepts only L, and by empty(), which picks its test from it on
    // the servers. It stays '?' for NULL.
    QChar type = u'?';
};

// Gives bound values the same letters as typeOfColumn() gives columns, so later steps need not
// know where a fragment came from. Whatever is not text, logical, date or null counts as a number.
QChar typeOfValue(const Value &v)
{
    if (v.isString())
        return u'C';
    if (v.isBool())
        return u'L';
    if (v.isDate() || v.isDateTime())
        return u'D';
    if (v.isNull())
        return u'?';
    return u'N';
}

// Folds the catalogue's finer types into the four letters of a Fragment: memo and long text become
// C, a datetime becomes D, and a letter not listed here becomes N.
QChar typeOfColumn(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'C':
    case 'M':
    case 'X':
        return u'C';
    case 'D':
    case 'T':
        return u'D';
    case 'L':
        return u'L';
    default:
        return u'N';
    }
}

// For messages only; the result does not go into SQL, and quotes inside the text are not doubled.
QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}

// One run over one tree. m_params and m_error grow during the run and are not reset, so each
// condition needs a new object.
class Compiler
{
public:
    Compiler(const QString &dialect, const QList<ConditionTable> &tables)
        : m_dialect(dialect), m_tables(tables)
    {
    }

    bool compile(const ExprTreeNode &root, CompiledCondition &out)
    {
        Fragment p;
        // The whole condition must be a truth value: a lone logical field is turned into a test,
        // while a lone text field is refused.
        if (!node(root, p) || !asPredicate(p, root))
            return fail(out);
        out.ok = true;
        out.sql = p.sql;
        out.params = m_params;
        return true;
    }

private:
    // ConditionCompiler has already reduced the dialect to three names, so where neither sqlite()
    // nor mysql() holds, the SQL is for mssql.
    bool sqlite() const { return m_dialect == u"sqlite"; }
    bool mysql() const { return m_dialect == u"mysql"; }

    // Clears SQL and values together, so a refused condition leaves no half-built statement
    // behind.
    bool fail(CompiledCondition &out)
    {
        out.ok = false;
        out.sql.clear();
        out.params.clear();
        out.error = invalidConditionText(m_error);
        return false;
    }

    // Keeps the first message, which names the innermost cause. It returns false so that callers
    // can refuse and leave in one statement.
    bool refuse(const QString &detail)
    {
        if (m_error.isEmpty())
            m_error = detail;
        return false;
    }

    // The value is appended at the moment of the call, so the order of calls is the order of
    // m_params.
    QString bind(const Value &v)
    {
        m_params << v;
        return QStringLiteral("?");
    }

    // A logical value used as a condition is tested against 0, which every dialect reads.
    bool asPredicate(Fragment &p, const ExprTreeNode &n)
    {
        if (p.predicate)
            return true;
        if (p.type != u'L')
            return refuse(QStringLiteral("%1 ist keine Bedingung").arg(describe(n)));
        // A logical column a.aktiv becomes "(a.aktiv <> 0)". The parentheses keep the test whole
        // under a NOT or beside other terms.
        p.sql = u'(' + p.sql + QStringLiteral(" <> 0)");
        p.predicate = true;
        return true;
    }

    // A value, not a truth value of SQL (which cannot be compared or passed on).
    bool asValue(const Fragment &p, const ExprTreeNode &n)
    {
        if (!p.predicate)
            return true;
        return refuse(QStringLiteral("%1 kann hier nicht stehen").arg(describe(n)));
    }

    // Names the refused part for the message, for example "a.name" for a field or "sum()" for a
    // call. A node without an operator text is called "Ausdruck".
    static QString describe(const ExprTreeNode &n)
    {
        switch (n.kind) {
        case ExprTreeNode::Field:
        case ExprTreeNode::Var:
            return quoted(n.alias + u'.' + n.name);
        case ExprTreeNode::Name:
            return quoted(n.name);
        case ExprTreeNode::Call:
        case ExprTreeNode::Iif:
            return quoted(n.name + QStringLiteral("()"));
        case ExprTreeNode::Literal:
            return quoted(n.value.toString());
        default:
            return quoted(n.op.isEmpty() ? QStringLiteral("Ausdruck") : n.op);
        }
    }

    // The central dispatch; the other steps come back here for their operands. After false, the
    // content of out has no meaning.
    bool node(const ExprTreeNode &n, Fragment &out)
    {
        switch (n.kind) {
        case ExprTreeNode::Literal:
            // NULL is written as a keyword, so it takes no place and adds no value.
            if (n.value.isNull()) {
                out.sql = QStringLiteral("NULL");
                return true;
            }
            out.sql = bind(n.value);
            out.type = typeOfValue(n.value);
            return true;
        case ExprTreeNode::Field:
            return field(n.alias, n.name, n, out);
        case ExprTreeNode::Name:
            return bareName(n, out);
        case ExprTreeNode::Var:
            return variable(n.name, n, out);
        case ExprTreeNode::Neg:
            return negative(n, out);
        case ExprTreeNode::Not: {
            Fragment a;
            if (!node(n.kids.at(0), a) || !asPredicate(a, n.kids.at(0)))
                return false;
            // No parentheses are needed: SQL's NOT binds weaker than a comparison, and AND/OR
            // groups bring their own. "NOT a.nr = ?" negates the whole comparison.
            out.sql = QStringLiteral("NOT ") + a.sql;
            out.predicate = true;
            return true;
        }
        case ExprTreeNode::And:
        case ExprTreeNode::Or: {
            Fragment l, r;
            if (!node(n.kids.at(0), l) || !asPredicate(l, n.kids.at(0)) || !node(n.kids.at(1), r) ||
                !asPredicate(r, n.kids.at(1)))
                return false;
            // The parentheses preserve the shape of the tree. Without them (x OR y) AND z would be
            // read by SQL as x OR (y AND z).
            out.sql = u'(' + l.sql +
                      (n.kind == ExprTreeNode::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                      r.sql + u')';
            out.predicate = true;
            return true;
        }
        case ExprTreeNode::Binary:
            return binary(n, out);
        case ExprTreeNode::Call:
            return call(n, out);
        case ExprTreeNode::Iif:
            // Refused before its operands are looked at, since a condition has no form for it.
            return refuse(QStringLiteral("Funktion %1 ist nicht erlaubt").arg(describe(n)));
        }
        return refuse(describe(n));
    }

    // The pointer leads into m_tables and is valid as long as that list is unchanged.
    const ConditionTable *tableOf(const QString &alias) const
    {
        for (const ConditionTable &t : m_tables)
            if (t.alias.compare(alias, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }

    bool field(const QString &alias, const QString &name, const ExprTreeNode &n, Fragment &out)
    {
        const ConditionTable *t = tableOf(alias);
        const TableDef *def = t ? Catalogue::instance().table(t->table) : nullptr;
        const FieldDef *f = def ? def->field(name) : nullptr;
        // The column must exist in the catalogue and the alias must be a plain identifier, because
        // both are written into the SQL unbound.
        if (!f || !Catalogue::isIdentifier(t->alias))
            return refuse(QStringLiteral("unbekanntes Feld %1").arg(describe(n)));
        // Uses the spelling of the table list and the catalogue, not that of the condition.
        out.sql = t->alias + u'.' + f->name;
        out.type = typeOfColumn(f->type);
        return true;
    }

    // A bare name is a field of the main table, else of the one other table that has
    // it, else a program variable.
    bool bareName(const ExprTreeNode &n, Fragment &out)
    {
        const ConditionTable *found = nullptr;
        int count = 0;
        for (int i = 0; i < m_tables.size(); ++i) {
            const TableDef *def = Catalogue::instance().table(m_tables.at(i).table);
            if (!def || !def->field(n.name))
                continue;
            // A hit in the main table ends the search, so the same name in a joined table does not
            // make it ambiguous. Without such a hit, two joined tables that both have the field
            // give count 2 and a refusal.
            if (i == 0) {
                found = &m_tables.at(0);
                count = 1;
                break;
            }
            found = &m_tables.at(i);
            ++count;
        }
        if (count > 1)
            return refuse(QStringLiteral("Feld %1 ist mehrdeutig").arg(describe(n)));
        if (found)
            return field(found->alias, n.name, n, out);
        // Variables come last, so a column hides a variable of the same name.
        Value v;
        if (ExprScope().variable(n.name, v)) {
            out.sql = bind(v);
            out.type = typeOfValue(v);
            return true;
        }
        return refuse(QStringLiteral("unbekanntes Feld %1").arg(describe(n)));
    }

    // Binds the value the variable has now; a later change does not reach the compiled condition.
    // The prefix before the name serves only the message.
    bool variable(const QString &name, const ExprTreeNode &n, Fragment &out)
    {
        Value v;
        if (!ExprScope().variable(name, v))
            return refuse(QStringLiteral("unbekannte Variable %1").arg(describe(n)));
        out.sql = bind(v);
        out.type = typeOfValue(v);
        return true;
    }

    // Only a negative number: there is no arithmetic in a condition.
    bool negative(const ExprTreeNode &n, Fragment &out)
    {
        const ExprTreeNode &k = n.kids.at(0);
        if (k.kind != ExprTreeNode::Literal || typeOfValue(k.value) != u'N')
            return refuse(QStringLiteral("Operator \"-\" ist nicht erlaubt"));
        const Value &v = k.value;
        // The sign is folded into the bound value: -2.5 is bound as the double -2.5 and -3 as the
        // integer -3, each with one place.
        out.sql = bind(v.isDouble() ? Value(-v.toDouble()) : Value(-v.toInt()));
        out.type = u'N';
        return true;
    }

    // An empty date is a date or datetime literal whose value is not valid. Variables and columns
    // are not recognised here, only literals.
    static bool isEmptyDate(const ExprTreeNode &n)
    {
        return n.kind == ExprTreeNode::Literal && ((n.value.isDate() && !n.value.toDate().isValid()) ||
                                                   (n.value.isDateTime() && !n.value.toDateTime().isValid()));
    }

    bool binary(const ExprTreeNode &n, Fragment &out)
    {
        const QString op = n.op;
        // Stays empty for "$", which the checks below use to tell it from a comparison.
        QString sqlOp;
        if (op == u"=" || op == u"==")
            sqlOp = QStringLiteral("=");
        else if (op == u"!=" || op == u"<>" || op == u"#")
            sqlOp = QStringLiteral("<>");
        else if (op == u"<" || op == u"<=" || op == u">" || op == u">=")
            sqlOp = op;
        else if (op != u"$")
            return refuse(QStringLiteral("Operator %1 ist nicht erlaubt").arg(quoted(op)));
        const ExprTreeNode &ln = n.kids.at(0), &rn = n.kids.at(1);
        // The servers keep an empty date as NULL: compared with {} it is tested for NULL.
        if (!sqlite() && sqlOp.size() && (isEmptyDate(ln) || isEmptyDate(rn)) &&
            (sqlOp == u"=" || sqlOp == u"<>")) {
            // The empty date may stand on either side: a.datum <> {} and {} <> a.datum both give
            // "(a.datum IS NOT NULL)", with no value bound for the date.
            const ExprTreeNode &other = isEmptyDate(ln) ? rn : ln;
            Fragment p;
            if (!node(other, p) || !asValue(p, other))
                return false;
            out.sql = u'(' + p.sql +
                      (sqlOp == u"=" ? QStringLiteral(" IS NULL)") : QStringLiteral(" IS NOT NULL)"));
            out.predicate = true;
            return true;
        }
        if (op == u"$" && ln.kind == ExprTreeNode::Literal && ln.value.isString()) {
            // 'text' $ field: a containment test with the text matched literally.
            Fragment r;
            if (!node(rn, r) || !asValue(r, rn))
                return false;
            // The field side was compiled first, so its values precede the pattern, just as the
            // places do in the SQL. The escape clause belongs to the pattern, in which LIKE's own
            // wildcards must count as plain characters.
            out.sql = r.sql + QStringLiteral(" LIKE ") +
                      bind(Value(containsPattern(ln.value.toString(), m_dialect))) + likeEscapeClause();
            out.predicate = true;
            return true;
        }
        Fragment l, r;
        if (!node(ln, l) || !asValue(l, ln) || !node(rn, r) || !asValue(r, rn))
            return false;
        if (op == u"$") {
            if (sqlite())
                out.sql = QStringLiteral("instr(%1, %2) > 0").arg(r.sql, l.sql);
            else if (mysql())
                out.sql = QStringLiteral("LOCATE(%1, %2) > 0").arg(l.sql, r.sql);
            else
                out.sql = QStringLiteral("CHARINDEX(%1, %2) > 0").arg(l.sql, r.sql);
        } else {
            // The left side was compiled before the right, so the places match the values: a.nr >=
            // 5 gives "a.nr >= ?" with 5.
            out.sql = l.sql + u' ' + sqlOp + u' ' + r.sql;
        }
        out.predicate = true;
        return true;
    }

    // Compiles the arguments from left to right and stops at the first one refused. A comparison
    // as an argument is refused too, since it is not a value.
    bool args(const ExprTreeNode &n, QList<Fragment> &parts)
    {
        for (const ExprTreeNode &k : n.kids) {
            Fragment p;
            if (!node(k, p) || !asValue(p, k))
                return false;
            parts << p;
        }
        return true;
    }

    bool call(const ExprTreeNode &n, Fragment &out)
    {
        const QString f = n.name;
        // Today's date comes from the application and is bound, so the clock of the database
        // server plays no part. With arguments, date() falls through to the list below and is
        // refused.
        if (f == u"date" && n.kids.empty()) {
            out.sql = bind(Value(appContext().today()));
            out.type = u'D';
            return true;
        }
        // A name added here also needs a branch below: the last else takes every remaining name
        // for empty().
        static const QStringList allowed = {
            QStringLiteral("upper"),  QStringLiteral("lower"), QStringLiteral("alltrim"),
            QStringLiteral("allt"),   QStringLiteral("trim"),  QStringLiteral("rtrim"),
            QStringLiteral("ltrim"),  QStringLiteral("empty"), QStringLiteral("year"),
            QStringLiteral("month"),  QStringLiteral("day"),   QStringLiteral("between"),
            QStringLiteral("inlist"), QStringLiteral("left"),  QStringLiteral("right")};
        if (!allowed.contains(f))
            return refuse(QStringLiteral("Funktion %1 ist nicht erlaubt").arg(describe(n)));
        QList<Fragment> a;
        if (!args(n, a))
            return false;
        const QString x = a.isEmpty() ? QString() : a.first().sql;
        // The default for the text functions. Branches that yield a number change it, and for
        // predicates the type is not read.
        out.type = u'C';
        if (f == u"upper" || f == u"lower") {
            // The local functions also change the case of umlauts.
            out.sql = sqlite() ? QStringLiteral("%1_de(%2)").arg(f, x)
                               : QStringLiteral("%1(%2)").arg(f.toUpper(), x);
        } else if (f == u"alltrim" || f == u"allt") {
            // alltrim, like upper_de, lower_de, empty and YEAR, MONTH and DAY, is not built into
            // SQLite; the connection has to register these functions or the statement will not
            // prepare.
            out.sql = sqlite()  ? QStringLiteral("alltrim(%1)").arg(x)
                      : mysql() ? QStringLiteral("TRIM(%1)").arg(x)
                                : QStringLiteral("LTRIM(RTRIM(%1))").arg(x);
        } else if (f == u"trim" || f == u"rtrim") {
            // In this language trim() removes trailing blanks only, the same as rtrim(); alltrim()
            // does both ends.
            out.sql = QStringLiteral("RTRIM(%1)").arg(x);
        } else if (f == u"ltrim") {
            out.sql = QStringLiteral("LTRIM(%1)").arg(x);
        } else if (f == u"left" || f == u"right") {
            // SQLite reads LEFT and RIGHT as join words, not as functions.
            if (sqlite())
                out.sql = f == u"left" ? QStringLiteral("substr(%1, 1, %2)").arg(x, a.at(1).sql)
                                       : QStringLiteral("substr(%1, -(%2))").arg(x, a.at(1).sql);
            else
                out.sql = QStringLiteral("%1(%2, %3)").arg(f.toUpper(), x, a.at(1).sql);
        } else if (f == u"year" || f == u"month" || f == u"day") {
            out.sql = QStringLiteral("%1(%2)").arg(f.toUpper(), x);
            out.type = u'N';
        } else if (f == u"between") {
            // Both bounds are included. The parentheses keep the AND of BETWEEN apart from a
            // logical AND around it.
            out.sql = QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(x, a.at(1).sql, a.at(2).sql);
            out.predicate = true;
        } else if (f == u"inlist") {
            // The first argument is the value looked for, so the list starts at index 1:
            // inlist(a.nr, 1, 2) gives "a.nr IN (?, ?)".
            QStringList rest;
            for (int i = 1; i < a.size(); ++i)
                rest << a.at(i).sql;
            out.sql = QStringLiteral("%1 IN (%2)").arg(x, rest.join(QStringLiteral(", ")));
            out.predicate = true;
        } else { // empty
            out.predicate = true;
            // The servers need a test that fits the type: NULL, '' and blanks are empty text, NULL
            // and 0 an empty number or logical. An unknown type, such as a NULL value, is refused
            // there, while SQLite's function takes any value.
            const QChar t = a.first().type;
            if (sqlite())
                out.sql = QStringLiteral("empty(%1)").arg(x);
            else if (t == u'C')
                out.sql = QStringLiteral("(COALESCE(RTRIM(%1), '') = '')").arg(x);
            else if (t == u'N' || t == u'L')
                out.sql = QStringLiteral("(COALESCE(%1, 0) = 0)").arg(x);
            else if (t == u'D')
                out.sql = QStringLiteral("(%1 IS NULL)").arg(x);
            else
                return refuse(QStringLiteral("empty() braucht hier ein Feld"));
        }
        return true;
    }

    QString m_dialect;
    // A reference to the caller's list, which must outlive this object;
    // ConditionCompiler::compile() uses the object within one statement.
    const QList<ConditionTable> &m_tables;
    Params m_params;
    QString m_error;
};

} // namespace

// Case and outer blanks do not matter, and any name other than mysql or mssql selects SQLite.
ConditionCompiler::ConditionCompiler(const QString &dialect) : m_dialect(dialect.trimmed().toLower())
{
    if (m_dialect != u"mysql" && m_dialect != u"mssql")
        m_dialect = QStringLiteral("sqlite");
}

void ConditionCompiler::addTable(const QString &alias, const QString &table)
{
    for (const ConditionTable &t : m_tables)
        if (t.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return; // the first table of an alias holds
    m_tables << ConditionTable{alias.trimmed(), table.trimmed().toLower()};
}

// Keeps the order of the list, so its first entry becomes the main table if none was added before.
void ConditionCompiler::addTables(const QList<ConditionTable> &tables)
{
    for (const ConditionTable &t : tables)
        addTable(t.alias, t.table);
}

// Leaves the table list untouched, so one object can compile several conditions. When parsing
// fails, ok keeps its default false and only the error is set.
CompiledCondition ConditionCompiler::compile(const QString &condition) const
{
    CompiledCondition out;
    ExprTreeNode root;
    QString err;
    if (!detail::parseExprTree(condition, root, err)) {
        out.error = invalidConditionText(err);
        return out;
    }
    Compiler(m_dialect, m_tables).compile(root, out);
    return out;
}

CompiledCondition compileCondition(const QString &condition, const xdatareader &sql)
{
    // SQLite holds unless the reader is in mode "o" and a server connection exists; only then is
    // the connection asked for its dialect.
    QString dialect = QStringLiteral("sqlite");
    if (sql.cmode == u"o")
        if (Connection *c = serverConnection())
            dialect = c->dialect();
    ConditionCompiler cc(dialect);
    // The from clause goes first, so its first table is the main one; the blanks between the parts
    // keep their words from running together.
    cc.addTables(conditionTables(sql.cfrom + u' ' + sql.cjoin + u' ' + sql.caddjoin));
    return cc.compile(condition);
}

} // namespace kita
