/*
 * Builds the query behind a search for children, and handles sibling marking and waiting-list
 * priorities. Criteria put their conditions on the reader through setwhere; prepareChildSearch
 * then joins the tables whose aliases the conditions and fields name. Typed conditions have their
 * placeholders replaced and are compiled against a copy of the reader that knows all these tables.
 * Sibling marking has two steps: a plan that only reads and yields a message or a question, and
 * its application, which writes. The waiting-list functions turn digits into ticks and back.
 */
#include "children/childsearch.h"

#include "children/childbos.h"
#include "children/childsave.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/mandef.h"
#include "data/session.h"
#include "data/sysids.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The text without its quoted literals, so that a literal "b.x" names no alias.
QString withoutLiterals(const QString &text)
{
    // Each literal leaves one blank, so the texts on its two sides do not run together. Inside it
    // the other kind of quote is plain text, and a quote that is not closed drops everything after
    // it.
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += u' ';
            continue;
        }
        out += c;
    }
    return out;
}

bool anyRefers(const QStringList &texts, QChar alias)
{
    for (const QString &t : texts)
        if (refersToAlias(t, alias))
            return true;
    return false;
}

QString isoDate(const QDate &d)
{
    return QStringLiteral("{^") + d.toString(QStringLiteral("yyyy-MM-dd")) + u'}';
}

// A validity in the key-date range as a join condition: begun by the end of the range,
// with a begin, not ended before its start. The key dates are bound through their
// placeholders.
QString validInRange(const QString &alias, const QString &begin, const QString &end)
{
    // Meant for the ON part of a join, hence the leading AND. There a row out of range is just not
    // joined; in the WHERE part it would cost a left join the child as well.
    const QString b = alias + u'.' + begin, e = alias + u'.' + end;
    return QStringLiteral(" AND %1 <= {refdatebis} AND %1 <> {} AND (%2 >= {refdate} OR %2 = {})").arg(b, e);
}

} // namespace

bool refersToAlias(const QString &text, QChar alias)
{
    // The alias must stand alone before the dot, with a letter or underscore after it: for b,
    // "b.klasse" and "B.klasse" count, "ab.klasse" and "b.5" do not.
    const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_.])%1\\.[A-Za-z_]").arg(alias),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(withoutLiterals(text)).hasMatch();
}

// The joins follow from the texts present at this moment, so the criteria must have set their
// conditions before. An alias that gets into caddwhere later brings no join.
void prepareChildSearch(xdatareader &sql, const QString &baseFrom, const QString &baseWhere,
                        const QStringList &sources, const ChildSearchScope &scope)
{
    sql.ldistinct = true;
    // Without an end the range is a single day, and without a begin it starts today.
    const QDate from = scope.stichtag.isValid() ? scope.stichtag : appContext().today();
    const QDate to = scope.stichtagbis.isValid() ? scope.stichtagbis : from;
    const Params none;
    QStringList conditions = sources;
    conditions << baseWhere << sql.caddwhere;
    const QStringList all = conditions + QStringList{sql.cfields};
    QString joins;
    if (anyRefers(all, u'b') || anyRefers(all, u'z')) {
        // A condition on b restricts the children, so belegung is joined firmly and its dates are
        // tested in the WHERE part. If only the fields name b, or only z is named, a left join
        // keeps the children without a row in the range.
        if (anyRefers(conditions, u'b')) {
            joins += QStringLiteral(" JOIN %d\\belegung b ON b.kindnr = a.kindnr"
                                    " LEFT JOIN %d\\gemeinde z ON z.gemnr = b.gemnr");
            if (scope.area == 2)
                sql.addwherestr(QStringLiteral("(b.art = '0' OR b.art = 'K') AND b.belvon = a.aufndat"),
                                none);
            else
                sql.addwherestr(
                    QStringLiteral(
                        "(b.art = '0' OR b.art = 'K') AND b.belvon <= ? AND (b.belbis >= ? OR b.belbis = ?)"),
                    {Value(to), Value(from), Value(QDate())});
        } else {
            joins +=
                QStringLiteral(
                    " LEFT JOIN %d\\belegung b ON b.kindnr = a.kindnr AND (b.art = '0' OR b.art = 'K')") +
                validInRange(QStringLiteral("b"), QStringLiteral("belvon"), QStringLiteral("belbis")) +
                QStringLiteral(" LEFT JOIN %d\\gemeinde z ON z.gemnr = b.gemnr");
        }
    }
    // Table g is reached only through i, so naming either joins both.
    if (anyRefers(all, u'g') || anyRefers(all, u'i'))
        joins += QStringLiteral(" LEFT JOIN %d\\gruki i ON i.kindnr = a.kindnr AND i.typ = '1'") +
                 validInRange(QStringLiteral("i"), QStringLiteral("gkvon"), QStringLiteral("gkbis")) +
                 QStringLiteral(" LEFT JOIN %d\\gruppe g ON g.grunr = i.grunr");
    // A firm join: naming r leaves only children with a row in the range, whatever its typ.
    if (anyRefers(all, u'r'))
        joins += QStringLiteral(" JOIN %d\\gruki r ON r.kindnr = a.kindnr") +
                 validInRange(QStringLiteral("r"), QStringLiteral("gkvon"), QStringLiteral("gkbis"));
    if (anyRefers(all, u'l'))
        joins +=
            QStringLiteral(" LEFT JOIN %d\\bbeleg l ON l.kindnr = a.kindnr AND l.btyp = 'V'") +
            validInRange(QStringLiteral("l"), QStringLiteral("gueltigvon"), QStringLiteral("gueltigbis"));
    sql.setfrom(baseFrom + joins);
}

QDate feesubsidybirthlimit(const QDate &stichtagbis)
{
    // The invalid date returned here becomes a condition that is false in
    // replaceChildPlaceholders.
    if (!stichtagbis.isValid() || stichtagbis < QDate(2019, 4, 1))
        return QDate();
    // The year in which the Didi year of the date begins.
    const int y = stichtagbis.month() >= 9 ? stichtagbis.year() : stichtagbis.year() - 1;
    // Both 15 October 2023 and 15 May 2024 give y = 2023 and so 1 January 2021.
    return QDate(y - 2, 1, 1);
}

QString replaceChildPlaceholders(const QString &condition, const QDate &stichtagbis)
{
    QString out = condition;
    static const QRegularExpression subsidy(QStringLiteral("(?<![A-Za-z0-9_.])b\\.beitragszuschuss\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression measles(QStringLiteral("(?<![A-Za-z0-9_.])a\\.faelligmasernimpfung\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (out.contains(subsidy)) {
        // The replacement names a.gebdatum, so this term no longer calls for the join of belegung.
        const QDate limit = feesubsidybirthlimit(stichtagbis);
        out.replace(subsidy, limit.isValid() ? QStringLiteral("(a.gebdatum <= ") + isoDate(limit) + u')'
                                             : QStringLiteral("(.F.)"));
    }
    if (out.contains(measles)) {
        // addYears moves 29 February to the 28th of the earlier year.
        const QDate today = appContext().today();
        // On 15 January 2024 the limits are 16 March 2023 and 16 March 2022, so a child counts
        // about sixty days ahead of its first birthday without nachwmimpf, or of its second with
        // ismstatus J1.
        const QDate one = today.addYears(-1).addDays(60);
        const QDate two = today.addYears(-2).addDays(60);
        QString due = QStringLiteral("((.NOT. a.nachwmimpf .AND. a.gebdatum <= ") + isoDate(one) +
                      QStringLiteral(") .OR. (a.ismstatus == 'J1' .AND. a.gebdatum <= ") + isoDate(two) +
                      QStringLiteral("))");
        const QDate deadline = opt::dfristmasernnachweis.value().toDate();
        // Before the deadline only children with an aufndat from 1 March 2020 on count. From that
        // day, or without a valid deadline, the restriction falls away.
        if (deadline.isValid() && today < deadline)
            due = u'(' + due + QStringLiteral(" .AND. a.aufndat >= {^2020-03-01})");
        out.replace(measles, due);
    }
    return out;
}

CompiledCondition compileChildCondition(const QString &condition, const xdatareader &sql,
                                        const QDate &stichtagbis)
{
    // Every table a condition may name is known to the compiler; the search joins only
    // those the compiled conditions name.
    xdatareader probe = sql;
    // The joins go to the copy, which serves only the compiler, so they need no date range.
    probe.addjoinstr(QStringLiteral("LEFT JOIN %d\\belegung b ON b.kindnr = a.kindnr"
                                    " LEFT JOIN %d\\gemeinde z ON z.gemnr = b.gemnr"
                                    " LEFT JOIN %d\\gruki i ON i.kindnr = a.kindnr"
                                    " LEFT JOIN %d\\gruppe g ON g.grunr = i.grunr"
                                    " LEFT JOIN %d\\gruki r ON r.kindnr = a.kindnr"
                                    " LEFT JOIN %d\\bbeleg l ON l.kindnr = a.kindnr"));
    // The placeholders are replaced first, because the texts put in are still in the condition's
    // own syntax (.AND., {^...}) and have to be compiled with it.
    return compileCondition(replaceChildPlaceholders(condition, stichtagbis), probe);
}

xchildconditioncriterion::xchildconditioncriterion(const QString &n) : xselectvarcriterion(n) {}

bool xchildconditioncriterion::setwhere(xdatareader &sql)
{
    // False stands for an empty criterion as well as for one that does not compile; lasterror,
    // cleared first, tells the two apart.
    lasterror.clear();
    if (isEmpty())
        return false;
    const CompiledCondition c = compileChildCondition(cwhere, sql, stichtagbis);
    if (!c.ok) {
        lasterror = c.error;
        MsgOk(lasterror);
        return false;
    }
    sql.addwherestr(c.sql, c.params);
    return true;
}

xdebtorcriterion::xdebtorcriterion(const QString &n) : xcriterion(n) {}

// An agreement can name the debtor in any of three fields, so the number is bound three times.
// DISTINCT lists a child once even if several agreements match.
QList<qint64> xdebtorcriterion::childrenOfDebtor(qint64 debtor)
{
    QList<qint64> out;
    QueryResult r;
    // A search's list: agreements that cannot be read (told) list no child, and nothing
    // else is said about them.
    if (debtor <= 0 || readChildRows(QStringLiteral("bp"), QStringLiteral("%d\\bbeleg p"),
                                     QStringLiteral("DISTINCT p.kindnr"),
                                     QStringLiteral("(p.bzfadnr = ? OR p.abzfadnr = ? OR p.wbzfadnr = ?)"),
                                     {Value(debtor), Value(debtor), Value(debtor)},
                                     QStringLiteral("p.kindnr"), r) != ReadOutcome::Rows)
        return out;
    for (const auto &row : r.rows)
        out << row.at(0).toInt();
    return out;
}

bool xdebtorcriterion::setwhere(xdatareader &sql)
{
    if (isEmpty())
        return false;
    const QList<qint64> kinder = childrenOfDebtor(text.trimmed().toLongLong());
    // No child has to mean no hit. An IN list without entries is not valid SQL, and without a
    // condition the criterion would not restrict the search. Text that is no number ends here too,
    // as it converts to 0.
    if (kinder.isEmpty()) {
        sql.addwherestr(QStringLiteral("1 = 0"));
        return true;
    }
    QStringList places;
    Params p;
    for (qint64 k : kinder) {
        places << QStringLiteral("?");
        p << Value(k);
    }
    sql.addwherestr(QStringLiteral("a.kindnr IN (") + places.join(QStringLiteral(", ")) + u')', p);
    return true;
}

xklassecriterion::xklassecriterion(const QString &n) : xcriterion(n) {}

bool xklassecriterion::setwhere(xdatareader &sql)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool number = false;
    const qint64 n = t.toLongLong(&number);
    // Only text that reads back exactly as its number goes to the numeric column: "3" does, while
    // "03" and "3a" are looked up in klassebez.
    if (number && QString::number(n) == t)
        sql.addwhere(QStringLiteral("b.klasse"), QStringLiteral("N"), Value(n));
    else
        sql.addwhere(QStringLiteral("b.klassebez"), QStringLiteral("C"), Value(t));
    return true;
}

xguardiancriterion::xguardiancriterion(const QString &n) : xstextcriterion(n, QStringLiteral("d.name"))
{
    cwherefieldtype = QStringLiteral("C");
    lcompareendlike = true;
    // The criterion brings the tables for d and e itself, since prepareChildSearch adds none for
    // these aliases.
    cwherejoin =
        QStringLiteral("JOIN %d\\erzber e ON e.kindnr = a.kindnr JOIN %d\\adressen d ON d.adrnr = e.adrnr");
}

// Without an open session, a readable cursor or a column n_id the list is empty, just as for a
// cursor without positive keys.
QList<qint64> childkeysofcursor(const QString &cursorName)
{
    QList<qint64> out;
    Session *s = currentSession();
    QueryResult r;
    if (!s || !s->isOpen() || !cursor::read(s->connection(), cursorName, r))
        return out;
    const int col = r.columnIndex(QStringLiteral("n_id"));
    for (const auto &row : r.rows)
        if (col >= 0 && row.at(col).toInt() > 0)
            out << row.at(col).toInt();
    return out;
}

SiblingMarking plansiblings(const QList<qint64> &marked)
{
    SiblingMarking plan;
    if (marked.size() < 2 || marked.size() > 5) {
        plan.message = QStringLiteral("Bitte markieren Sie zwei bis max. fünf Kinder, die Sie als "
                                      "Geschwisterkinder zusammenführen wollen!");
        return plan;
    }
    QStringList lines;
    bool same = true;
    bool first = true;
    qint64 previous = 0;
    for (qint64 k : marked) {
        // A child that cannot be read is left out of both the list shown and the plan.
        bokind bo;
        if (!bo.read(Value(k)))
            continue;
        const Record &r = bo.ds;
        lines << cwc(r.value(QStringLiteral("vorname")).toString().trimmed(),
                     r.value(QStringLiteral("name")).toString().trimmed()) +
                     QStringLiteral(" (geb. ") +
                     r.value(QStringLiteral("gebdatum")).toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                     u')';
        const qint64 g = r.value(QStringLiteral("gekinr")).toInt();
        // The first positive number in marking order becomes the target: with 7 and 9 it is 7, and
        // applysiblings moves the second child to it.
        if (plan.target == 0 && g > 0)
            plan.target = g;
        // Zero is compared like any other number: 7, 7 is the same, 0, 7, 7 is not.
        if (!first && g != previous)
            same = false;
        previous = g;
        first = false;
        plan.kinder << k;
    }
    const QString list = lines.join(u'\n');
    // Children who all lack a number are the same too, so the target is tested as well; they go on
    // to the question.
    if (plan.target > 0 && same) {
        plan.message = QStringLiteral("Die Kinder\n\n") + list +
                       QStringLiteral("\nsind bereits als Geschwister gekennzeichnet!");
        return plan;
    }
    plan.question = QStringLiteral("Wollen Sie die Kinder\n\n") + list +
                    QStringLiteral("\nals Geschwisterkinder kennzeichnen?");
    return plan;
}

bool applysiblings(const SiblingMarking &plan)
{
    qint64 target = plan.target;
    // A new number is drawn only if none of the children has one; if that fails, nothing has been
    // written yet.
    if (target <= 0) {
        // The counter starts above the numbers in use, whoever wrote them.
        ValidateID(QStringLiteral("kind"), QStringLiteral("gekinr"), QStringLiteral("GEKINR"), false);
        target = NewIntID(QStringLiteral("GEKINR"));
        if (target <= 0)
            return false;
    }
    bool ok = true;
    for (qint64 k : plan.kinder) {
        bokind bo;
        if (!bo.read(Value(k)))
            continue;
        if (bo.ds.value(QStringLiteral("gekinr")).toInt() == target)
            continue;
        bo.ds.set(QStringLiteral("gekinr"), Value(target));
        // The write stands before the &&, so the remaining children are stored even after one has
        // failed.
        ok = bo.write() && ok;
    }
    return ok;
}

QStringList waitinglistcriteria()
{
    QStringList names = GetManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"), true).split(u'|');
    // The result has nine entries, one for each tick: "A|B" gives two names and seven empty ones,
    // and a longer list is cut.
    while (names.size() < 9)
        names << QString();
    names = names.mid(0, 9);
    for (QString &n : names)
        n = n.trimmed();
    return names;
}

QList<bool> waitinglistticks(const QString &wlstatus, const QString &status)
{
    QList<bool> ticks;
    const QString s = status.trimmed();
    for (int i = 1; i <= 9; ++i) {
        const QChar d = QChar(u'0' + i);
        // The status counts only if it is just this digit: wlstatus "13" with status "5" ticks 1,
        // 3 and 5, while a status of "12" adds none.
        ticks << (wlstatus.contains(d) || s == QString(d));
    }
    return ticks;
}

// Index 0 stands for digit 1, so the ticks 1, 3 and 5 give "135". The digits come out ascending
// and once each, and entries past the ninth are ignored.
QString waitinglistdigits(const QList<bool> &ticks)
{
    QString out;
    for (int i = 0; i < ticks.size() && i < 9; ++i)
        if (ticks.at(i))
            out += QChar(u'1' + i);
    return out;
}

} // namespace kita
