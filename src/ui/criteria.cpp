/*
 * Turns what the criteria of a search form hold into conditions of a query object. The
 * constructors of the field-based criteria settle field and type through derive, from the caller's
 * field or the control's name. Later setwhere checks the entry and the field, adds the join the
 * condition relies on and then the condition, with typed values bound as parameters. A field may
 * be a list separated by ";", which addAnyField and addLike expand into alternatives. The two
 * criteria that take a whole condition go through addCompiled instead, and the reason for a
 * refusal stays in lasterror, where refused() finds it.
 */
#include "ui/criteria.h"

#include "data/conditionsql.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "ui/displaytext.h"
#include "ui/querybuilder.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <functional>

namespace kita {

namespace {

// The dialect handed to the pattern functions: only mode "o" with a server connection takes that
// connection's dialect, and without a connection it falls back to sqlite like the other modes.
QString dialectOf(const xdatareader &sql)
{
    if (sql.cmode == u"o")
        if (Connection *c = serverConnection())
            return c->dialect();
    return QStringLiteral("sqlite");
}

// The fields of a field expression: several separated by ";" stand for alternatives.
QStringList fieldList(const QString &field)
{
    QStringList out;
    for (const QString &f : field.split(u';', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            out << f.trimmed();
    return out;
}

// One unacceptable field rejects the whole list, and an empty list is rejected too, so a criterion
// without a usable field adds no condition rather than a partial one.
bool isSqlFieldList(const QString &field)
{
    const QStringList fields = fieldList(field);
    if (fields.isEmpty())
        return false;
    for (const QString &f : fields)
        if (!isSqlFieldExpr(f))
            return false;
    return true;
}

// The tests of every field of the expression, all joined by OR, as one item; tests
// gives the alternatives for one field and appends their bound values.
void addAnyField(xdatareader &sql, const QString &field,
                 const std::function<QStringList(const QString &field, Params &p)> &tests)
{
    if (!isSqlFieldList(field))
        return;
    QStringList items;
    Params p;
    // Placeholders and values must stay in step: tests runs field by field, so p fills in the
    // order in which the "?" appear. For "a.x;a.y" and the single id 7 the item is (a.x = ? OR a.y
    // = ?) with 7 bound twice. The parentheses keep the ORs together beside the query's other
    // conditions.
    for (const QString &f : fieldList(field))
        items << tests(f, p);
    sql.addwherestr(items.size() == 1 ? items.first() : u'(' + items.join(QStringLiteral(" OR ")) + u')', p);
}

// One or more LIKE tests of a field (of each field of several), joined by OR, as one
// item with bound patterns.
void addLike(xdatareader &sql, const QString &field, const QStringList &patterns)
{
    if (patterns.isEmpty())
        return;
    // Two fields and two patterns give four tests, with each pattern bound once per field.
    addAnyField(sql, field, [&patterns](const QString &f, Params &p) {
        QStringList items;
        for (const QString &pattern : patterns) {
            items << f + QStringLiteral(" LIKE ?") + likeEscapeClause();
            p << Value(pattern);
        }
        return items;
    });
}

bool hasWildcard(const QString &s)
{
    return s.contains(u'*') || s.contains(u'?');
}

} // namespace

DerivedField deriveWhereField(const QString &controlName, bool combo, bool withType)
{
    DerivedField d;
    // Six characters are the shortest name that leaves a field after the three-letter prefix, the
    // type and the alias; for a shorter one field and type stay empty.
    if (controlName.size() < 6)
        return d;
    QString field = controlName.mid(5);
    if (combo) {
        const int cut = int(field.indexOf(u'_'));
        if (cut >= 0)
            field.truncate(cut);
    }
    // A combo name such as "cboNb_ge" has nothing before its "_", so nothing is derived, not even
    // the alias.
    if (field.isEmpty())
        return d;
    d.field = controlName.mid(4, 1).toLower() + u'.' + field;
    if (withType)
        d.type = controlName.mid(3, 1).toUpper();
    return d;
}

xcriterion::xcriterion(const QString &n) : name(n) {}
xcriterion::~xcriterion() = default;

void xcriterion::derive(bool combo, bool withType, const QString &defaultType)
{
    // The default type goes in before the early return, because a field set by the form still
    // needs a type; a type read from the name replaces it afterwards.
    if (cwherefieldtype.isEmpty())
        cwherefieldtype = defaultType;
    if (!cwherefield.isEmpty())
        return;
    const DerivedField d = deriveWhereField(name, combo, withType);
    cwherefield = d.field;
    if (!d.type.isEmpty())
        cwherefieldtype = d.type;
}

void xcriterion::addJoin(xdatareader &sql) const
{
    if (!cwherejoin.trimmed().isEmpty())
        sql.addjoinstr(cwherejoin);
}

// Each function may be left out: without where nothing is added, without empty the criterion
// counts as holding nothing, and without clear a reset does nothing.
xlambdacriterion::xlambdacriterion(const QString &n, std::function<bool(xdatareader &)> where,
                                   std::function<bool()> empty, std::function<void()> clear)
    : xcriterion(n), m_where(std::move(where)), m_empty(std::move(empty)), m_clear(std::move(clear))
{
}

xstextcriterion::xstextcriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(false, true, QStringLiteral("C"));
}

bool xstextcriterion::setwhere(xdatareader &sql)
{
    const QString value = getwherevalue().trimmed();
    const QString field = getwherefield();
    if (value.isEmpty() || !isSqlFieldList(field))
        return false;
    addJoin(sql);
    const QString dialect = dialectOf(sql);
    // The modes exclude each other in this order: several values, beginning, containment,
    // wildcards, equality. With lmultiplevalues set, lcompareendlike therefore has no effect, and
    // "*" or "?" switch to a pattern by themselves only for the types C and X.
    if (lmultiplevalues) {
        QStringList values;
        for (const QString &v : value.split(u','))
            if (!v.trimmed().isEmpty())
                values << v.trimmed();
        if (values.isEmpty())
            return false;
        if (lcomparelike) {
            QStringList patterns;
            for (const QString &v : values)
                patterns << containsPattern(v, dialect);
            addLike(sql, field, patterns);
        } else {
            // "a, b,,c" becomes IN (?, ?, ?) with a, b and c bound again for each field; a single
            // value becomes a plain equality. "*" and "?" are ordinary characters here, since no
            // LIKE is involved.
            addAnyField(sql, field, [&values](const QString &f, Params &p) {
                QStringList places;
                for (const QString &v : values) {
                    p << Value(v);
                    places << QStringLiteral("?");
                }
                return QStringList{values.size() == 1 ? f + QStringLiteral(" = ?")
                                                      : f + QStringLiteral(" IN (") +
                                                            places.join(QStringLiteral(", ")) + u')'};
            });
        }
    } else if (lcompareendlike) {
        // Only the end is left open: "ab" gives the pattern "ab%", which finds values beginning
        // with the entry.
        addLike(sql, field, {likePattern(value, dialect) + u'%'});
    } else if (lcomparelike) {
        addLike(sql, field, {u'%' + likePattern(value, dialect) + u'%'});
    } else if (hasWildcard(value) && (cwherefieldtype == u"C" || cwherefieldtype == u"X")) {
        addLike(sql, field, {likePattern(value, dialect)});
    } else {
        sql.addwhere(field, cwherefieldtype, Value(value), QStringLiteral("="));
    }
    return true;
}

xscombocriterion::xscombocriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    // There is no default type here: it stays empty when the form gives the field, and setwhere
    // then uses "C".
    derive(true, true, QString());
}

bool xscombocriterion::isEmpty() const
{
    // Asks getwherevalue rather than value, so a derived class that overrides it changes this test
    // and the condition alike.
    return isempty(getwherevalue());
}

bool xscombocriterion::setwhere(xdatareader &sql)
{
    const Value v = getwherevalue();
    if (isempty(v) || !isSqlFieldList(cwherefield))
        return false;
    addJoin(sql);
    if (lcomparelike)
        addLike(sql, cwherefield, {containsPattern(displayText(v), dialectOf(sql))});
    else
        sql.addwhere(cwherefield, cwherefieldtype.isEmpty() ? QStringLiteral("C") : cwherefieldtype, v,
                     QStringLiteral("="));
    return true;
}

xperiodcriterion::xperiodcriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(false, false, QStringLiteral("D"));
}

bool xperiodcriterion::setwhere(xdatareader &sql)
{
    // An unreadable date blocks the condition even when the other date is valid. The field is
    // tested as one expression here, not as a list of alternatives.
    if (lunreadable || isEmpty() || !isSqlFieldExpr(cwherefield))
        return false;
    addJoin(sql);
    if (!cwherefieldend.isEmpty()) {
        // For a validity overlap a missing start means today, while a missing end is passed on as
        // an empty value. With only to given, the span runs from today to that date.
        const QDate f = from.isValid() ? from : appContext().today();
        sql.addwherevalidondate(cwherefield, cwherefieldend, f, to.isValid() ? Value(to) : Value(),
                                !lopenend);
    } else {
        sql.addwheredaterange(cwherefield, from, to);
    }
    return true;
}

xyearscriterion::xyearscriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(false, false, QStringLiteral("D"));
    cwherefieldtype = QStringLiteral("D");
}

void xyearscriterion::reset()
{
    von.clear();
    bis.clear();
    // The key date goes back to today instead of to empty; isEmpty looks only at von and bis, so
    // the date alone makes no condition.
    stichtag = appContext().today();
}

bool xyearscriterion::range(QDate *first, QDate *last)
{
    if (isEmpty())
        return false;
    const QDate key = stichtag.isValid() ? stichtag : appContext().today();
    if (von.trimmed().isEmpty()) {
        // With only bis given the span covers everyone from birth up to that age, so it ends at
        // the key date itself.
        const int to = bis.trimmed().toInt();
        *first = addYears(key, -(to + 1)).addDays(1);
        *last = key;
        return true;
    }
    const int from = von.trimmed().toInt();
    // A lone von means exactly that age. It is written back to the member, which is why range
    // cannot be const.
    if (bis.trimmed().isEmpty())
        bis = QString::number(from); // shown as given
    // People stay bis years old until the day before their next birthday, hence one more year back
    // and then one day forward. For the key date 15 June 2024, von 30 and bis 40, the span is 16
    // June 1983 to 15 June 1994.
    const int to = bis.trimmed().toInt();
    *first = addYears(key, -(to + 1)).addDays(1);
    *last = addYears(key, -from);
    return true;
}

bool xyearscriterion::setwhere(xdatareader &sql)
{
    QDate first, last;
    // The field is checked first, so range does not fill in bis for a criterion that adds nothing.
    if (!isSqlFieldList(cwherefield) || !range(&first, &last))
        return false;
    addJoin(sql);
    sql.addwhere(cwherefield, QStringLiteral("D"), Value(first), QStringLiteral(">="));
    sql.addwhere(cwherefield, QStringLiteral("D"), Value(last), QStringLiteral("<="));
    return true;
}

xvonbiscriterion::xvonbiscriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(false, true, QStringLiteral("C"));
}

bool xvonbiscriterion::setwhere(xdatareader &sql)
{
    const QString v = getwherevonvalue();
    const QString b = getwherebisvalue();
    if ((v.isEmpty() && b.isEmpty()) || !isSqlFieldList(cwherefield))
        return false;
    addJoin(sql);
    // A lone bis is an upper limit, but a lone von is no lower one: it asks for that very value,
    // or for a pattern when it holds a wildcard and the type allows it. So von 10 finds 10, and
    // bis 10 finds everything up to 10.
    if (!b.isEmpty()) {
        if (!v.isEmpty())
            sql.addwhere(cwherefield, cwherefieldtype, Value(v), QStringLiteral(">="));
        sql.addwhere(cwherefield, cwherefieldtype, Value(b), QStringLiteral("<="));
    } else if (hasWildcard(v) && (cwherefieldtype == u"C" || cwherefieldtype == u"X")) {
        addLike(sql, cwherefield, {likePattern(v, dialectOf(sql))});
    } else {
        sql.addwhere(cwherefield, cwherefieldtype, Value(v), QStringLiteral("="));
    }
    return true;
}

xitemscriterion::xitemscriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(false, true, QStringLiteral("C"));
}

bool xitemscriterion::isEmpty() const
{
    return items.split(u';', Qt::SkipEmptyParts).isEmpty();
}

bool xitemscriterion::setwhere(xdatareader &sql)
{
    if (!isSqlFieldList(cwherefield))
        return false;
    const QString dialect = dialectOf(sql);
    QStringList patterns;
    for (QString item : items.split(u';', Qt::SkipEmptyParts)) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        // The delimiters make an item match whole: "ab" is searched as ";ab;" and does not hit
        // ";abc;". "*cd" becomes "cd;", "ef*" becomes ";ef", and a lone "*" leaves nothing and is
        // skipped.
        QString lead = QStringLiteral(";");
        QString trail = QStringLiteral(";");
        if (item.startsWith(u'*')) {
            lead.clear();
            item.remove(0, 1);
        }
        if (item.endsWith(u'*')) {
            trail.clear();
            item.chop(1);
        }
        if (!item.isEmpty())
            patterns << containsPattern(lead + item + trail, dialect);
    }
    // Tested before the join goes in, so an entry without usable items leaves the query untouched.
    if (patterns.isEmpty())
        return false;
    addJoin(sql);
    addLike(sql, cwherefield, patterns);
    return true;
}

namespace {

// Compiles a condition for the query and adds it; false with the reason when refused.
bool addCompiled(xdatareader &sql, const QString &condition, const QString &join, QString &error)
{
    error.clear();
    // The condition may name the tables of the criterion's join.
    xdatareader probe = sql;
    // The join is tried on the copy first, so a refused condition leaves neither join nor
    // condition in sql.
    if (!join.trimmed().isEmpty())
        probe.addjoinstr(join);
    const CompiledCondition c = compileCondition(condition, probe);
    if (!c.ok) {
        // error is the criterion's lasterror, so filling it is what makes refused() true after the
        // message is closed.
        error = c.error;
        MsgOk(error);
        return false;
    }
    if (!join.trimmed().isEmpty())
        sql.addjoinstr(join);
    sql.addwherestr(c.sql, c.params);
    return true;
}

} // namespace

xselectvarcriterion::xselectvarcriterion(const QString &n) : xcriterion(n) {}

bool xselectvarcriterion::setwhere(xdatareader &sql)
{
    // Cleared before the empty test; otherwise a pattern refused once would keep refused() true
    // after the box had been emptied.
    lasterror.clear();
    if (isEmpty())
        return false;
    return addCompiled(sql, cwhere, cwherejoin, lasterror);
}

xsstrcriterion::xsstrcriterion(const QString &n) : xcriterion(n) {}

bool xsstrcriterion::setwhere(xdatareader &sql)
{
    lasterror.clear();
    if (isEmpty())
        return false;
    return addCompiled(sql, text, cwherejoin, lasterror);
}

xmultivaluecriterion::xmultivaluecriterion(const QString &n, const QString &field) : xcriterion(n)
{
    cwherefield = field;
    derive(true, false, QStringLiteral("C"));
}

QStringList xmultivaluecriterion::idlist() const
{
    QStringList out;
    // ";3; ;7;" gives 3 and 7. A repeated id is kept and merely repeats its test.
    for (const QString &id : ids.split(u';'))
        if (!id.trimmed().isEmpty())
            out << id.trimmed();
    return out;
}

bool xmultivaluecriterion::isEmpty() const
{
    // Only the current mode's entry counts, so a leftover of the other mode does not make a
    // condition.
    return textmode ? idlist().isEmpty() : isempty(value);
}

bool xmultivaluecriterion::setwhere(xdatareader &sql)
{
    if (isEmpty() || !isSqlFieldList(cwherefield))
        return false;
    const QString field = cwherefield.trimmed();
    if (textmode) {
        // Each id an exact equality, as bound values; several are alternatives.
        const QStringList ids = idlist();
        addJoin(sql);
        addAnyField(sql, field, [&ids](const QString &f, Params &p) {
            QStringList items;
            for (const QString &id : ids) {
                items << f + QStringLiteral(" = ?");
                p << Value(id);
            }
            return items;
        });
        return true;
    }
    // Combo mode brings in combojoin, whereas text mode above uses cwherejoin through addJoin.
    if (!combojoin.trimmed().isEmpty())
        sql.addjoinstr(combojoin);
    if (combolike)
        addLike(sql, field, {containsPattern(displayText(value), dialectOf(sql))});
    else
        sql.addwhere(field, QStringLiteral("C"), value, QStringLiteral("="));
    return true;
}

} // namespace kita
