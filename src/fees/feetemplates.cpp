/*
 * Connects the report layer's template calls to the functions that build the fee documents' RTF
 * and HTML fragments. A call arrives with the current print row and a list of arguments; small
 * readers turn the arguments into texts, numbers, page budgets and table options, with a default
 * for what the template leaves out. Some fragments are made from the current row, others from the
 * rows of a session cursor or from a key among the arguments. The result goes back as one text
 * value, and the district tables can also fail with a message for the document.
 */
#include "fees/feetemplates.h"

#include "data/cursors.h"
#include "data/readoutcome.h"
#include "data/session.h"
#include "fees/feedistrictrtf.h"
#include "fees/feehtml.h"
#include "fees/feeinvoicertf.h"
#include "fees/feepaymentinfo.h"
#include "fees/hooks.h"
#include "reports/templatefunctions.h"
#include "sepa/smandat.h"
#include "util/globals.h"
#include "util/strings.h"

#include <functional>
#include <optional>

namespace kita {

namespace {

using Output = TemplateFunctions::Output;

// The list holds 66 names: text1, menge1, betrag1 up to betrag15 make 45, the fixed names below
// another 21. A column not named here never reaches a fragment through feePrintRowOf(), even if
// the cursor has it.
QStringList printColumns()
{
    // Built on the first call and kept, as the list is walked again for each row converted.
    static const QStringList columns = [] {
        QStringList c;
        for (int n = 1; n <= 15; ++n)
            for (const char *f : {"text", "menge", "betrag"})
                c << QString::fromLatin1(f) + QString::number(n);
        for (const char *f :
             {"sumjabetr", "sumbzbetr", "bznr",     "janr",     "kiname",  "kivorname", "kindnr",
              "kindname",  "gebdatum",  "bjahr",    "bmonat",   "fadnr",   "bzaz",      "bankname",
              "iban",      "bic",       "kontoinh", "adrtitel", "vorname", "name",      "mandref"})
            c << QString::fromLatin1(f);
        return c;
    }();
    return columns;
}

// The argument i, null when the call leaves it out.
Value arg(const QList<Value> &args, int i)
{
    // Callers pass fixed positions without looking at the count, so this bounds check is what
    // permits optional arguments.
    return i < args.size() ? args.at(i) : Value();
}

// Text is taken only from a string value; a number or null in that place gives the empty text and
// is not converted.
QString textArg(const QList<Value> &args, int i)
{
    const Value v = arg(args, i);
    return v.isString() ? v.toString() : QString();
}

// The reverse of textArg(): a string counts as 0 even when it holds digits, so "12" gives 0 and 12
// gives 12.
qint64 numberArg(const QList<Value> &args, int i)
{
    const Value v = arg(args, i);
    return v.isNull() || v.isString() ? 0 : v.toInt();
}

// A line budget; a call that leaves it out does not break pages.
int budgetArg(const QList<Value> &args, int i)
{
    // Only an argument that is left out gets the large budget. One that is passed but null or a
    // string goes through numberArg() and becomes 0.
    return i < args.size() ? int(numberArg(args, i)) : 1000000;
}

// "Without frame": any argument that is not empty.
FeeTableOptions tableOptions(const QList<Value> &args, int frameArg)
{
    // A negative frameArg marks a function without such an argument. The test stands before arg(),
    // which checks only the upper bound and must not see a negative index.
    FeeTableOptions o;
    o.zeroAmounts = FeeTableOptions::zeroAmountsOption();
    o.withoutFrame = frameArg >= 0 && !isempty(arg(args, frameArg));
    return o;
}

// Reads one property of the global object "mb". A missing object and a missing property both give
// an empty text, so the payment info is still made.
QString facilityAccount(const char *field)
{
    Value v;
    const DataObject *mb = globals().object(QStringLiteral("mb"));
    return mb && mb->property(QString::fromLatin1(field), v) ? typetostr(v).trimmed() : QString();
}

// Gathers what both payment fragments need: the payer from the print row, the facility's account,
// the creditor id and two client texts. Without withVariant the text keys are formed from an empty
// variant. The clientText hook may be unset; both texts are then empty.
PaymentInfoData paymentData(const ExprScope &row, const QString &variant, bool withVariant)
{
    PaymentInfoData d;
    d.payer = feePrintRowOf(row);
    d.facilityBank = facilityAccount("name");
    d.facilityIban = facilityAccount("iban");
    d.facilityBic = facilityAccount("bic");
    d.creditorId = typetostr(sepaclientfield(QStringLiteral("sepaglid"))).trimmed();
    const auto &clientText = feesHooks().clientText;
    const QString v = withVariant ? variant : QString();
    d.dueText = clientText ? clientText(paymentDueTextKey(v)) : QString();
    d.methodText = clientText ? clientText(paymentMethodTextKey(v)) : QString();
    return d;
}

// Returns true in every case, so that a registered function can store its text and report success
// in one statement.
bool put(Value &out, const QString &text)
{
    out = Value(text);
    return true;
}

// A district table is made whole or not at all: without the children's attendance days
// the function fails, and the document tells that once instead of printing a count.
bool putDistrict(Value &out, QString &err, const std::function<std::optional<QString>()> &table)
{
    // Stays without a value only when the table could not be made; an empty text is a valid result
    // and gets printed.
    std::optional<QString> made;
    {
        // The inner braces end this object's life as soon as the table is made, so it covers the
        // reads inside table() and nothing after them.
        ReadFailuresToldByCaller toldByTheDocument;
        made = table();
    }
    if (!made) {
        err = QStringLiteral("Die Anwesenheitstage der Kinder konnten nicht gelesen werden.");
        return false;
    }
    return put(out, *made);
}

} // namespace

// The columns are asked for without a cursor name, so any current row that has them will serve. A
// column the row lacks is passed over and not set in the result.
FeePrintRow feePrintRowOf(const ExprScope &row)
{
    FeePrintRow r;
    for (const QString &c : printColumns()) {
        Value v;
        if (row.field(QString(), c, v))
            r.set(c, v);
    }
    return r;
}

// Unlike feePrintRowOf(), this takes over each column the cursor has. No session, a closed one and
// a failed read give the same empty list as a cursor without rows.
QList<FeePrintRow> feeCursorRows(const QString &cursorName)
{
    QList<FeePrintRow> out;
    Session *s = currentSession();
    QueryResult res;
    if (!s || !s->isOpen() || !cursor::read(s->connection(), cursorName, res))
        return out;
    for (int i = 0; i < res.size(); ++i) {
        FeePrintRow r;
        for (int c = 0; c < res.columns.size(); ++c)
            r.set(res.columns.at(c).name, res.rows.at(i).value(c));
        out << r;
    }
    return out;
}

// The two numbers in each entry are the fewest and the most arguments a template may pass; the
// lambdas read the optional ones through the helpers above. When an entry gets a further argument,
// its upper number has to grow with it.
void installFeeTemplateFunctions()
{
    TemplateFunctions &t = templateFunctions();
    t.add(QStringLiteral("getBeitragsTabelle"), 0, 2, Output::Rtf,
          [](const ExprScope &row, const QList<Value> &a, Value &out, QString &) {
              return put(out, getBeitragsTabelle(feePrintRowOf(row), tableOptions(a, 0), textArg(a, 1)));
          });
    t.add(QStringLiteral("getExtBeitragsTabelle"), 0, 2, Output::Rtf,
          [](const ExprScope &row, const QList<Value> &a, Value &out, QString &) {
              return put(out, getExtBeitragsTabelle(feePrintRowOf(row), tableOptions(a, 0), textArg(a, 1)));
          });
    // The sum comes from the first argument and not from the row, so the frame and text arguments
    // move up by one place.
    t.add(QStringLiteral("getExtBeitragsTabelleSumme"), 1, 3, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &) {
              return put(out, getExtBeitragsTabelleSumme(arg(a, 0), tableOptions(a, 1), textArg(a, 2)));
          });
    // Takes no arguments, hence the empty list and -1: the frame stays, while the zero amounts
    // still follow the option.
    t.add(QStringLiteral("getBeitragsTabelleHTML"), 0, 0, Output::Html,
          [](const ExprScope &row, const QList<Value> &, Value &out, QString &) {
              return put(out, getBeitragsTabelleHTML(feePrintRowOf(row), tableOptions({}, -1)));
          });
    // Reads the rows of curBED again at each call, since the table spans several rows and the
    // current one is not enough.
    t.add(QStringLiteral("getKinderBeitraegeOfExtBZ"), 2, 6, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &) {
              return put(out, getKinderBeitraegeOfExtBZ(feeCursorRows(QStringLiteral("curBED")),
                                                        numberArg(a, 0), numberArg(a, 1), budgetArg(a, 2),
                                                        budgetArg(a, 3), tableOptions(a, 4), textArg(a, 5)));
          });
    t.add(QStringLiteral("getRechnungsBlock"), 1, 3, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &) {
              return put(out, getRechnungsBlock(numberArg(a, 0), !isempty(arg(a, 1)), textArg(a, 2)));
          });
    t.add(QStringLiteral("getRechnungsBetraege"), 1, 6, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &) {
              // Trimmed first, so an argument of blanks counts as left out and the default parts
              // are used.
              const QString parts = textArg(a, 5).trimmed();
              return put(out, getRechnungsBetraege(numberArg(a, 0), textArg(a, 1), budgetArg(a, 2),
                                                   budgetArg(a, 3), tableOptions(a, 4),
                                                   parts.isEmpty() ? QStringLiteral("KN,AZ,ZR") : parts));
          });
    // Works on the print cursor curPRB, where the children's tables read curBED.
    t.add(QStringLiteral("getBZBeitrageTabelle"), 1, 5, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &) {
              return put(out, getBZBeitrageTabelle(feeCursorRows(QStringLiteral("curPRB")), numberArg(a, 0),
                                                   textArg(a, 1), budgetArg(a, 2), budgetArg(a, 3),
                                                   textArg(a, 4)));
          });
    t.add(QStringLiteral("getKindRechnungsBlock"), 1, 7, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &err) {
              // The lambda captures by reference, which holds because putDistrict() runs it before
              // returning. The template's second argument is the frame option, passed on last
              // here, so the order of the two lists differs.
              return putDistrict(out, err, [&] {
                  return getKindRechnungsBlock(numberArg(a, 0), int(numberArg(a, 2)), int(numberArg(a, 3)),
                                               numberArg(a, 4), textArg(a, 5), arg(a, 6).toDate(),
                                               tableOptions(a, 1));
              });
          });
    t.add(QStringLiteral("getBezirkRechnungsBetraege"), 1, 5, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &err) {
              return putDistrict(out, err, [&] {
                  return getBezirkRechnungsBetraege(numberArg(a, 0), textArg(a, 1), budgetArg(a, 2),
                                                    budgetArg(a, 3), tableOptions(a, 4));
              });
          });
    t.add(QStringLiteral("getTabelleBezirksBeitraege"), 1, 5, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &err) {
              return putDistrict(out, err, [&] {
                  return getTabelleBezirksBeitraege(numberArg(a, 0), budgetArg(a, 2), budgetArg(a, 3),
                                                    tableOptions(a, 4));
              });
          });
    // Has no frame argument: its four places are two numbers and two budgets.
    t.add(QStringLiteral("getKinderTabelleBezirksBeitraege"), 2, 4, Output::Rtf,
          [](const ExprScope &, const QList<Value> &a, Value &out, QString &err) {
              return putDistrict(out, err, [&] {
                  return getKinderTabelleBezirksBeitraege(feeCursorRows(QStringLiteral("curBED")),
                                                          numberArg(a, 0), numberArg(a, 1), budgetArg(a, 2),
                                                          budgetArg(a, 3), tableOptions({}, -1));
              });
          });
    t.add(QStringLiteral("getZahlungsInfo"), 1, 3, Output::Rtf,
          [](const ExprScope &row, const QList<Value> &a, Value &out, QString &) {
              return put(out,
                         getZahlungsInfo(textArg(a, 0), arg(a, 1), paymentData(row, textArg(a, 2), true)));
          });
    // The HTML form takes no variant, so its due and method texts are those of the empty variant.
    t.add(QStringLiteral("getZahlungsInfoHTML"), 1, 2, Output::Html,
          [](const ExprScope &row, const QList<Value> &a, Value &out, QString &) {
              return put(out,
                         getZahlungsInfoHTML(textArg(a, 0), arg(a, 1), paymentData(row, QString(), false)));
          });
}

} // namespace kita
