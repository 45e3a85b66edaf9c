/*
 * Turns the text of an expression into a syntax tree in one pass. Parser holds a single token,
 * m_tok, and pulls the next from Lexer through advance(). Its methods call each other from the
 * loosest operator to the tightest: OR, AND, NOT, comparison, sum, product, sign, then literals,
 * names, calls and parentheses. Every parse method starts with m_tok on the first token of its
 * part, leaves it on the first token after, and reports failure as a null node with the reason in
 * m_err. Expression::parse keeps the tree for itself, while parseExprTree copies it into the
 * public ExprTreeNode form.
 */
#include "util/expr_engine_p.h"
#include "util/expr_p.h"
#include "util/exprsource.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

// Lexer and parser of the expression language.

namespace kita {

using namespace exprengine;

namespace {

// ---------------------------------------------------------------- lexer

enum class Tok { End, Literal, Ident, Op, LParen, RParen, Comma, Dot };

struct Token
{
    Tok kind = Tok::End;
    QString text; // identifier (as written) or operator (upper case)
    Value value;
    qsizetype pos = 0;
};

// Cuts the text into tokens on demand, with m_i as the only state. It keeps a reference to the
// text, so the string must outlive the lexer and the parser that owns it.
class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // At the end of the text it returns true with kind End, so false means an error only. White
    // space separates tokens and is dropped.
    bool next(Token &t, QString &err)
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        // Clears text and value left by the previous token. pos is taken after the white space and
        // counts from 0, so messages add 1.
        t = Token();
        t.pos = m_i;
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s.at(m_i);
        // Must come before the number test and the single point. dotWord moves m_i only when it
        // succeeds, so ".5" and the point in "a.b" fall through to the branches below.
        if (c == u'.' && dotWord(t))
            return true;
        if (c.isDigit() || (c == u'.' && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit()))
            return number(t, err);
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_'))
                ++m_i;
            // The whole word is read before it is compared, so "note" stays a name while "not" in
            // any case becomes an operator and cannot serve as a name.
            t.kind = Tok::Ident;
            t.text = m_s.mid(start, m_i - start);
            const QString upper = t.text.toUpper();
            if (upper == u"AND" || upper == u"OR" || upper == u"NOT") {
                t.kind = Tok::Op;
                t.text = upper;
            }
            return true;
        }
        // A text ends with the same quote that opened it, except that "[" ends with "]".
        if (c == u'"' || c == u'\'' || c == u'[')
            return string(t, c == u'[' ? QChar(u']') : c, err);
        if (c == u'{')
            return dateLiteral(t, err);
        // From here the character counts as consumed, so m_i already points at the possible second
        // half of a two-character operator.
        ++m_i;
        switch (c.unicode()) {
        case '(':
            t.kind = Tok::LParen;
            return true;
        case ')':
            t.kind = Tok::RParen;
            return true;
        case ',':
            t.kind = Tok::Comma;
            return true;
        case '.':
            t.kind = Tok::Dot;
            return true;
        default:
            break;
        }
        // Tried before the single characters; otherwise "<=" would come out as "<" followed by
        // "=".
        static const char *const twoChar[] = {"==", "!=", "<>", "<=", ">="};
        for (const char *op : twoChar) {
            if (c == QLatin1Char(op[0]) && m_i < m_s.size() && m_s.at(m_i) == QLatin1Char(op[1])) {
                ++m_i;
                t.kind = Tok::Op;
                t.text = QString::fromLatin1(op);
                return true;
            }
        }
        if (QStringLiteral("+-*/%=<>#$!").contains(c)) {
            t.kind = Tok::Op;
            t.text = c;
            return true;
        }
        err = tr("Unerwartetes Zeichen '%1' an Stelle %2").arg(c).arg(t.pos + 1);
        return false;
    }

private:
    // .T. .F. .Y. .N. .NULL. .AND. .OR. .NOT.
    bool dotWord(Token &t)
    {
        qsizetype j = m_i + 1;
        while (j < m_s.size() && m_s.at(j).isLetter())
            ++j;
        // Needs at least one letter and a closing point straight after the letters. In "a.name +
        // 1" a space follows "name", so the point is left to be a Dot token.
        if (j >= m_s.size() || m_s.at(j) != u'.' || j == m_i + 1)
            return false;
        const QString w = m_s.mid(m_i + 1, j - m_i - 1).toUpper();
        if (w == u"T" || w == u"Y") {
            t.kind = Tok::Literal;
            t.value = Value(true);
        } else if (w == u"F" || w == u"N") {
            t.kind = Tok::Literal;
            t.value = Value(false);
        } else if (w == u"NULL") {
            t.kind = Tok::Literal;
            t.value = Value();
        } else if (w == u"AND" || w == u"OR" || w == u"NOT") {
            t.kind = Tok::Op;
            t.text = w;
        } else {
            return false;
        }
        m_i = j + 1;
        return true;
    }

    // Reads digits with an optional fraction and no sign; a leading minus is handled by unary().
    // There is no exponent form: "1e5" stops at the "e" and is refused.
    bool number(Token &t, QString &err)
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && m_s.at(m_i).isDigit())
            ++m_i;
        bool fraction = false;
        // The point belongs to the number only if a digit follows. In "5.AND.x" the number ends at
        // 5 and ".AND." is read as the next token.
        if (m_i + 1 < m_s.size() && m_s.at(m_i) == u'.' && m_s.at(m_i + 1).isDigit()) {
            fraction = true;
            ++m_i;
            while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s.at(m_i).isLetter() || m_s.at(m_i) == u'_')) {
            err = tr("Ungültige Zahl an Stelle %1").arg(start + 1);
            return false;
        }
        const QString text = m_s.mid(start, m_i - start);
        t.kind = Tok::Literal;
        bool ok = false;
        // Whole numbers stay qint64 as long as they fit. 9223372036854775808 is one past the
        // largest, so toLongLong fails and the value becomes a double.
        if (!fraction) {
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                t.value = Value(n);
                return true;
            }
        }
        t.value = Value(text.toDouble(&ok));
        return true;
    }

    // There is no escape sign: the first closing character ends the text. A text holding a single
    // quote can be written in double quotes or brackets.
    bool string(Token &t, QChar close, QString &err)
    {
        const qsizetype start = m_i;
        const qsizetype end = m_s.indexOf(close, m_i + 1);
        if (end < 0) {
            err = tr("Text ohne Ende ab Stelle %1").arg(start + 1);
            return false;
        }
        t.kind = Tok::Literal;
        t.value = Value(m_s.mid(start + 1, end - start - 1));
        m_i = end + 1;
        return true;
    }

    // Accepts year-month-day with an optional time, or day.month.year. After "^" only the
    // year-first form counts, so {31.12.2024} is a date and {^31.12.2024} an error.
    bool dateLiteral(Token &t, QString &err)
    {
        const qsizetype start = m_i;
        const qsizetype end = m_s.indexOf(u'}', m_i + 1);
        if (end < 0) {
            err = tr("Datum ohne Ende ab Stelle %1").arg(start + 1);
            return false;
        }
        QString body = m_s.mid(start + 1, end - start - 1).trimmed();
        m_i = end + 1;
        t.kind = Tok::Literal;
        bool strict = false;
        if (body.startsWith(u'^')) {
            strict = true;
            body = body.mid(1).trimmed();
        }
        // {}, {//}, {  .  .    } and {^} are the empty date.
        QString bare = body;
        // Separators and white space are removed only to test for emptiness; the patterns below
        // match against the untouched body.
        bare.remove(QRegularExpression(QStringLiteral("[./:\\s-]")));
        if (bare.isEmpty()) {
            t.value = Value(QDate());
            return true;
        }
        static const QRegularExpression iso(QStringLiteral(
            "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T,]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
        static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
        QRegularExpressionMatch m = iso.match(body);
        if (m.hasMatch()) {
            // Matching the pattern does not make a date: {2024-02-30} matches, but isValid()
            // refuses it and control drops to the error at the end. The day-first pattern is not
            // tried then.
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid()) {
                if (m.captured(4).isEmpty()) {
                    t.value = Value(d);
                    return true;
                }
                // Seconds are optional. A missing group is captured as empty text and toInt()
                // makes it 0, so 10:30 becomes 10:30:00.
                const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
                if (time.isValid()) {
                    t.value = Value(QDateTime(d, time));
                    return true;
                }
            }
        } else if (!strict && (m = german.match(body)).hasMatch()) {
            const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
            if (d.isValid()) {
                t.value = Value(d);
                return true;
            }
        }
        err = tr("Ungültiges Datum {%1}").arg(m_s.mid(start + 1, end - start - 1));
        return false;
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

// Recursive descent with one token of lookahead. Two limits protect the stack: m_depth bounds the
// recursion while parsing, and the node height bounds later walks over the finished tree.
class Parser
{
public:
    explicit Parser(const QString &s) : m_lex(s) {}

    NodePtr parseAll(QString &err)
    {
        // Loads the first token, which all parse methods expect to find in m_tok.
        if (!advance())
            return fail(err);
        NodePtr root = orExpr();
        // A valid expression must use up the whole text. For "1 2" the root is the literal 1, and
        // the leftover 2 is reported at position 3.
        if (root && m_tok.kind != Tok::End) {
            m_err = tr("Unerwartetes Zeichen an Stelle %1").arg(m_tok.pos + 1);
            root.reset();
        }
        if (!root)
            return fail(err);
        return root;
    }

private:
    NodePtr fail(QString &err)
    {
        err = m_err.isEmpty() ? tr("Syntaxfehler") : m_err;
        return nullptr;
    }

    // A lexer error lands directly in m_err, so a caller that gets false just returns null.
    bool advance() { return m_lex.next(m_tok, m_err); }

    bool isOp(const char *op) const { return m_tok.kind == Tok::Op && m_tok.text == QLatin1String(op); }

    static NodePtr make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    // Both operands must be non-null, since measured() reads their height; callers check this
    // before they join.
    NodePtr binary(Node::Kind k, const QString &op, NodePtr l, NodePtr r)
    {
        NodePtr n = make(k);
        n->op = op;
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return measured(std::move(n));
    }

    // Sets the height of a node with its children; refuses a tree too high to evaluate.
    NodePtr measured(NodePtr n)
    {
        // Needs all kids in place with their own heights set. A chain such as 1+1+1 is built by a
        // loop, so m_depth stays flat while every operator makes the tree one level higher; only
        // this check limits it.
        for (const NodePtr &k : n->kids)
            n->height = std::max(n->height, k->height + 1);
        if (n->height > kMaxTreeHeight) {
            m_err = tr("Ausdruck zu lang");
            return nullptr;
        }
        return n;
    }

    // Counts one level for the life of a call and takes it back on every return path. It sits in
    // orExpr, notExpr and unary, the methods through which the grammar recurses, so one pair of
    // parentheses costs three levels. A new recursive path needs a guard too.
    struct DepthGuard
    {
        int &d;
        explicit DepthGuard(int &depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    };

    bool tooDeep()
    {
        if (m_depth <= kMaxDepth)
            return false;
        m_err = tr("Ausdruck zu tief geschachtelt");
        return true;
    }

    bool isAnyOp(std::initializer_list<const char *> ops) const
    {
        for (const char *op : ops)
            if (isOp(op))
                return true;
        return false;
    }

    // One left-associative level: operands from `next`, joined while one of `ops` follows.
    NodePtr leftAssoc(std::initializer_list<const char *> ops, Node::Kind kind, NodePtr (Parser::*next)())
    {
        // Joining in a loop makes the earlier result the left operand, so "a - b - c" becomes (a -
        // b) - c. The loop also ends when binary() returns null for a tree that is too high.
        NodePtr l = (this->*next)();
        while (l && isAnyOp(ops)) {
            // Logical joins carry their kind alone; the other levels keep the operator text.
            const QString op = kind == Node::Binary ? m_tok.text : QString();
            // The operator text had to be copied first, because this call overwrites m_tok.
            if (!advance())
                return nullptr;
            NodePtr r = (this->*next)();
            if (!r)
                return nullptr;
            l = binary(kind, op, std::move(l), std::move(r));
        }
        return l;
    }

    // Entry point for a complete expression: the root, the inside of parentheses and each call
    // argument.
    NodePtr orExpr()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        return leftAssoc({"OR"}, Node::Or, &Parser::andExpr);
    }

    NodePtr andExpr() { return leftAssoc({"AND"}, Node::And, &Parser::notExpr); }

    // NOT binds more loosely than comparison, so "NOT a = b" means NOT (a = b). For the same
    // reason "a = NOT b" is a syntax error and needs parentheses around "NOT b". "!" behaves
    // exactly like NOT.
    NodePtr notExpr()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        if (isOp("NOT") || isOp("!")) {
            if (!advance())
                return nullptr;
            NodePtr operand = notExpr();
            if (!operand)
                return nullptr;
            NodePtr n = make(Node::Not);
            n->kids.push_back(std::move(operand));
            return measured(std::move(n));
        }
        return comparison();
    }

    // Comparisons chain like sums: "a = b = c" compares the result of a = b with c.
    NodePtr comparison()
    {
        return leftAssoc({"=", "==", "!=", "<>", "#", "<", "<=", ">", ">=", "$"}, Node::Binary,
                         &Parser::additive);
    }

    NodePtr additive() { return leftAssoc({"+", "-"}, Node::Binary, &Parser::multiplicative); }

    NodePtr multiplicative() { return leftAssoc({"*", "/", "%"}, Node::Binary, &Parser::unary); }

    // The sign binds tighter than any binary operator, so "-a * b" is (-a) * b. Calling itself
    // allows repeated signs such as "- -1".
    NodePtr unary()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        if (isOp("-") || isOp("+")) {
            const bool neg = isOp("-");
            if (!advance())
                return nullptr;
            NodePtr operand = unary();
            // A plus sign leaves no node behind; the operand is returned as it is.
            if (!operand || !neg)
                return operand;
            NodePtr n = make(Node::Neg);
            n->kids.push_back(std::move(operand));
            return measured(std::move(n));
        }
        return primary();
    }

    NodePtr primary()
    {
        switch (m_tok.kind) {
        case Tok::Literal: {
            NodePtr n = make(Node::Literal);
            // The value is copied before advance() replaces the token.
            n->value = m_tok.value;
            return advance() ? std::move(n) : nullptr;
        }
        case Tok::LParen: {
            if (!advance())
                return nullptr;
            // Parentheses only steer the grouping: the inner node is returned itself, with no node
            // of its own for them.
            NodePtr inner = orExpr();
            if (!inner)
                return nullptr;
            if (m_tok.kind != Tok::RParen) {
                m_err = tr("\")\" fehlt an Stelle %1").arg(m_tok.pos + 1);
                return nullptr;
            }
            return advance() ? std::move(inner) : nullptr;
        }
        case Tok::Ident:
            return name();
        case Tok::End:
            m_err = tr("Ausdruck endet unerwartet");
            return nullptr;
        default:
            m_err = tr("Unerwartetes Zeichen an Stelle %1").arg(m_tok.pos + 1);
            return nullptr;
        }
    }

    // One token after the identifier decides what it is: "(" makes a call, a point a qualified
    // name, anything else a plain name.
    NodePtr name()
    {
        const QString first = m_tok.text;
        if (!advance())
            return nullptr;
        if (m_tok.kind == Tok::LParen)
            return call(first);
        if (m_tok.kind == Tok::Dot) {
            if (!advance())
                return nullptr;
            // AND, OR and NOT arrive as operators, so they are refused as field names. Only one
            // point is handled here: in "a.b.c" the second point is left over and parseAll reports
            // position 4.
            if (m_tok.kind != Tok::Ident) {
                m_err = tr("Feldname fehlt nach \"%1.\"").arg(first);
                return nullptr;
            }
            // The prefix "m" in either case makes a Var; every other prefix makes a Field.
            NodePtr n = make(first.compare(u"m", Qt::CaseInsensitive) == 0 ? Node::Var : Node::Field);
            n->alias = first;
            n->name = m_tok.text;
            return advance() ? std::move(n) : nullptr;
        }
        NodePtr n = make(Node::Name);
        n->name = first;
        return n;
    }

    // Starts with m_tok on the opening parenthesis. Name and argument count are checked while
    // parsing, so an unknown function fails here and not at evaluation.
    NodePtr call(const QString &fname)
    {
        const QString lower = fname.toLower();
        std::vector<NodePtr> args;
        if (!advance())
            return nullptr;
        // An empty list is allowed, as in "f()". After a comma an argument is required, so "f(1,)"
        // fails in primary().
        if (m_tok.kind != Tok::RParen) {
            while (true) {
                NodePtr arg = orExpr();
                if (!arg)
                    return nullptr;
                args.push_back(std::move(arg));
                if (m_tok.kind == Tok::Comma) {
                    if (!advance())
                        return nullptr;
                    continue;
                }
                if (m_tok.kind == Tok::RParen)
                    break;
                m_err = tr("\")\" fehlt an Stelle %1").arg(m_tok.pos + 1);
                return nullptr;
            }
        }
        if (!advance())
            return nullptr;
        NodePtr n;
        // Tested before any function list, so no listed or added function can take over this name.
        if (lower == u"iif") {
            if (args.size() != 3) {
                m_err = tr("iif() erwartet drei Argumente");
                return nullptr;
            }
            n = make(Node::Iif);
        } else {
            // The fixed list goes first; the added source is asked only for names missing there
            // and therefore cannot replace a built-in function.
            const FunctionDef *fn = findFunction(lower);
            int minArgs = 0, maxArgs = 0;
            if (fn) {
                minArgs = fn->minArgs;
                maxArgs = fn->maxArgs;
            } else if (!exprFunctionSource() || !exprFunctionSource()->arity(lower, minArgs, maxArgs)) {
                m_err = tr("Unbekannte Funktion: %1").arg(fname);
                return nullptr;
            }
            if (int(args.size()) < minArgs || int(args.size()) > maxArgs) {
                m_err = tr("%1(): falsche Anzahl von Argumenten").arg(lower);
                return nullptr;
            }
            n = make(Node::Call);
            n->fn = fn; // null: an added function, looked up again when it runs
        }
        n->name = lower;
        n->kids = std::move(args);
        return measured(std::move(n));
    }

    Lexer m_lex;
    Token m_tok;
    QString m_err;
    int m_depth = 0;
};

} // namespace

// ---------------------------------------------------------------- tree access

namespace detail {

// copyTree converts the kind by its number, so both enums must list the kinds in the same order.
// The check compares the position of the last one.
static_assert(int(ExprTreeNode::Iif) == int(Expression::Node::Iif), "the two trees name the same kinds");

// Copies the tree by value, so the result does not depend on the parser's nodes. Recursion is
// bounded by the height limit that measured() enforced. Function pointer and height are not
// carried over; a call is known by its lower-case name.
static ExprTreeNode copyTree(const Expression::Node &n)
{
    ExprTreeNode t;
    t.kind = ExprTreeNode::Kind(int(n.kind));
    t.value = n.value;
    t.alias = n.alias;
    t.name = n.name;
    t.op = n.op;
    t.kids.reserve(n.kids.size());
    for (const auto &k : n.kids)
        t.kids.push_back(copyTree(*k));
    return t;
}

// root is written only on success and keeps its former content on failure.
bool parseExprTree(const QString &text, ExprTreeNode &root, QString &err)
{
    // The same steps as Expression::parse.
    if (text.trimmed().isEmpty()) {
        err = tr("Leerer Ausdruck");
        return false;
    }
    Parser p(text);
    const NodePtr tree = p.parseAll(err);
    if (!tree)
        return false;
    root = copyTree(*tree);
    return true;
}

} // namespace detail

// Does not throw on bad input: the returned object then carries the text and the message, and
// m_root is never set.
Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    if (text.trimmed().isEmpty()) {
        e.m_error = tr("Leerer Ausdruck");
        return e;
    }
    Parser p(text);
    QString err;
    NodePtr root = p.parseAll(err);
    if (!root) {
        e.m_error = err;
        return e;
    }
    // Ownership passes to a shared pointer to const, so the tree can be shared and is not changed
    // through it.
    e.m_root = std::shared_ptr<const Node>(std::move(root));
    return e;
}

} // namespace kita
