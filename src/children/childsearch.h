#pragma once

#include "data/conditionsql.h"
#include "ui/criteria.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class xdatareader;

// The key-date range and the search area of one search of the child list.
struct ChildSearchScope
{
    QDate stichtag;    // the key date
    QDate stichtagbis; // the end of the range (the key date when not given)
    int area = 1;      // the active search area, from 1; area 2 looks at the intake booking
};

// True when the text names the table alias ("b.belvon" for 'b') outside quoted literals.
bool refersToAlias(const QString &text, QChar alias);

// The child query's joins for the aliases its field list, base condition and collected
// conditions name (b booking, z its municipality, i/g main group, r any group, l fee
// agreement), with the conditions the inner joins need; the query selects distinct rows.
// baseFrom is the list's own from clause; sources are the texts of conditions the criteria
// compiled (they may name an alias through a placeholder that is gone from the SQL).
void prepareChildSearch(xdatareader &sql, const QString &baseFrom, const QString &baseWhere,
                        const QStringList &sources, const ChildSearchScope &scope);

// The birth date on or before which a child has the parents' fee subsidy in the Didi year
// of the key end date; invalid before April 2019, when no child has it.
QDate feesubsidybirthlimit(const QDate &stichtagbis);
// The word placeholders of the child list's conditions ("b.beitragszuschuss",
// "a.faelligmasernimpfung") replaced by their conditions in the condition language.
QString replaceChildPlaceholders(const QString &condition, const QDate &stichtagbis);

// A condition of a stored search pattern or a choice box, compiled for the child query:
// placeholders replaced, the optional tables known, every literal a bound value.
CompiledCondition compileChildCondition(const QString &condition, const xdatareader &sql,
                                        const QDate &stichtagbis);

// A condition text for the child query (a stored search pattern, the entry of a choice
// box): compiled, never spliced. A refused text is shown and stops the search.
class xchildconditioncriterion : public xselectvarcriterion
{
public:
    explicit xchildconditioncriterion(const QString &name = QString());
    QDate stichtagbis;

    bool setwhere(xdatareader &sql) override;
    bool isEmpty() const override { return cwhere.trimmed().isEmpty(); }
};

// The children whose fee agreements name the debtor number for one of their payers.
// Every such child is found (there is no cap); a number nobody carries finds no child.
class xdebtorcriterion : public xcriterion
{
public:
    explicit xdebtorcriterion(const QString &name = QString());
    QString text;

    // The child numbers of the agreements carrying the number, ascending.
    static QList<qint64> childrenOfDebtor(qint64 debtor);
    bool setwhere(xdatareader &sql) override;
    void reset() override { text.clear(); }
    bool isEmpty() const override { return text.trimmed().toLongLong() <= 0; }
};

// The booking's class: a whole number compares the class number, any other text the class
// name ("*" and "?" wildcards).
class xklassecriterion : public xcriterion
{
public:
    explicit xklassecriterion(const QString &name = QString());
    QString text;

    bool setwhere(xdatareader &sql) override;
    void reset() override { text.clear(); }
    bool isEmpty() const override { return text.trimmed().isEmpty(); }
};

// The child's guardian: a guardian linked to the child whose surname begins with the text.
class xguardiancriterion : public xstextcriterion
{
public:
    explicit xguardiancriterion(const QString &name = QString());
};

// The child numbers (column n_id) of a cursor of marked children, in list order: what the
// child list hands its batch forms.
QList<qint64> childkeysofcursor(const QString &cursorName);

// The sibling marking of the marked children, in list order.
struct SiblingMarking
{
    QString message;      // what to show instead of asking (empty: ask)
    QString question;     // the question to ask
    qint64 target = 0;    // the sibling-group number the children get (0: a new one)
    QList<qint64> kinder; // the children read, in list order
};
SiblingMarking plansiblings(const QList<qint64> &marked);
// Gives every child of the plan the group number (a new one when the plan has none);
// false when a child could not be saved.
bool applysiblings(const SiblingMarking &plan);

// The waiting-list criteria of the client (WLPRIORITAETEN): nine names, "" where unused.
QStringList waitinglistcriteria();
// The criteria shown ticked for a child: the digits of wlstatus and the status digit.
QList<bool> waitinglistticks(const QString &wlstatus, const QString &status);
// The stored digits of the ticked criteria, ascending.
QString waitinglistdigits(const QList<bool> &ticks);

} // namespace kita
