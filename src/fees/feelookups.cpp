/*
 * Answers single questions about payers, debtor numbers, fee types, schemas and due dates by
 * reading a few rows and picking one. In many of these lookups the choice lies in the sort order:
 * the query puts the wanted row first and the code takes row 0 or the first match, so changing an
 * order clause changes the answer. Fee type and schema questions go through two shared helpers
 * that fetch the whole list and match in memory. Functions returning an optional keep a failed
 * read apart from an empty answer, while the others fold both into "", 0 or an empty date. No
 * result is kept between calls, so each call that gets past its argument checks reads again.
 */
#include "fees/feelookups.h"

#include "app/feeprocedures.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/session.h"
#include "fees/feerunreset.h"
#include "io/cal.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

// The rows of a prepared reader (its client filter as the caller set it), handed over
// without a table of the session: an export asks these while its scan of the vouchers
// steps on the session's connection.
ReadOutcome readRows(xdatareader &dr, QueryResult &r)
{
    // Cleared first, so that a caller reusing its result never sees rows of an earlier read when
    // this one fails.
    r = QueryResult();
    Session *s = dr.dataEnv().session;
    // A missing or closed session counts as a failed read, not as an empty one; callers depend on
    // that difference to return nothing instead of "" or 0.
    if (!s || !s->isOpen())
        return ReadOutcome::Failed;
    return dr.readrowsascursor(r);
}

QString text(const QueryResult &r, int i, const char *field)
{
    return r.value(i, QString::fromLatin1(field)).toString().trimmed();
}

QString feeProcedure()
{
    // Trimmed and upper-cased, so that comparisons such as the one with "LOGA" in formatFADNr hold
    // however the option was typed. A blank option counts as unset and gives the default.
    const QString p = opt::beitragsverfahren.value().toString().trimmed().toUpper();
    return p.isEmpty() ? opt::beitragsverfahren.defaultValue() : p;
}

bool option(const OptionName &name, bool def = false)
{
    // The default applies only to an option without a value; one stored as false stays false even
    // where def is true, as for validatepandanr in getPandaNr.
    const Value v = name.value();
    return v.isNull() ? def : istrue(v);
}

// Both ends are inclusive. A missing end means open-ended, but a missing start makes the set
// invalid on every day: from 1 January with no end holds on 1 January and on any later day, while
// no start never holds.
bool validOn(const Value &from, const Value &to, const QDate &day)
{
    const QDate f = from.toDate(), t = to.toDate();
    return f.isValid() && f <= day && (!t.isValid() || t >= day);
}

// The amount sets of the fee types, with their validity and base amount; nothing when they
// cannot be read (told by the reader).
std::optional<QueryResult> feeTypeSets()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ba"),
                     QStringLiteral("%d\\beitrart b JOIN %d\\bartbetr a ON a.bartnr = b.bartnr"),
                     QStringLiteral("b.bartnr, b.id, b.bez, a.gueltigvon, a.gueltigbis, a.betrag"));
    // The order decides which amount wins: amountOf takes the first matching row, which is the
    // lowest fee type number and, within it, the set with the latest start.
    dr.setorder(QStringLiteral("b.bartnr, a.gueltigvon DESC"));
    QueryResult r;
    if (readRows(dr, r) == ReadOutcome::Failed)
        return std::nullopt;
    return r;
}

// The rows of the sets whose fee type matches, valid on the date when one is given.
QList<int> matchingSets(const QueryResult &r, const std::function<bool(int)> &matches, const QDate &day)
{
    QList<int> rows;
    // An invalid day switches the validity test off, so sets long expired match too. isBArtOfID
    // and isBArtOfBez rely on this when called without a date.
    for (int i = 0; i < r.size(); ++i)
        if (matches(i) && (!day.isValid() || validOn(r.value(i, QStringLiteral("gueltigvon")),
                                                     r.value(i, QStringLiteral("gueltigbis")), day)))
            rows << i;
    return rows;
}

// Matches on a part of the id: "10" also finds "100" and "210". An empty id would match every row,
// which is why callers return before reading when theirs is blank. The returned function refers to
// r, so the result must outlive it.
std::function<bool(int)> byId(const QueryResult &r, const QString &id)
{
    return [&r, id](int i) { return r.value(i, QStringLiteral("id")).toString().contains(id); };
}

// Unlike the id, the name must match whole and in the same case; only blanks around the stored
// name are ignored, and callers trim their side. It too holds a reference to r.
std::function<bool(int)> byName(const QueryResult &r, const QString &name)
{
    return [&r, name](int i) { return text(r, i, "bez") == name; };
}

Money amountOf(const QueryResult &r, const QList<int> &rows)
{
    return rows.isEmpty() ? Money() : r.value(rows.first(), QStringLiteral("betrag")).toMoney();
}

// Amount lookups use this so that their day is always set; otherwise matchingSets would skip the
// validity test and an expired amount could be returned.
QDate orToday(const QDate &d)
{
    return d.isValid() ? d : appContext().today();
}

// The client's schemas; nothing when they cannot be read (told by the reader).
std::optional<QueryResult> schemas()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez, s.id, s.standard"));
    // By number, so that of several schemas with the same id, or several marked as standard, the
    // lowest number is the one found.
    dr.setorder(QStringLiteral("s.bsmanr"));
    QueryResult r;
    if (readRows(dr, r) == ReadOutcome::Failed)
        return std::nullopt;
    return r;
}

// Gives the row index, or -1 for a number that is zero, negative or not in the list; callers turn
// -1 into "".
int schemaRow(const QueryResult &r, qint64 bsmanr)
{
    if (bsmanr > 0)
        for (int i = 0; i < r.size(); ++i)
            if (r.value(i, QStringLiteral("bsmanr")).toInt() == bsmanr)
                return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- payers and debtor numbers

std::optional<QString> getBeitragszahlerOfKind(qint64 nKindNr)
{
    if (nKindNr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.bznr, b.gueltigvon, b.gueltigbis"));
    dr.setwhere(QStringLiteral("b.kindnr = ? AND b.btyp = ?"), {Value(nKindNr), Value(QStringLiteral("V"))});
    // Row 0 must be the newest agreement, since the loop below keeps it without looking at its
    // end. The voucher number settles agreements that start on the same day.
    dr.setorder(QStringLiteral("b.gueltigvon DESC, b.bgnr DESC"));
    QueryResult r;
    switch (readRows(dr, r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return QString();
    case ReadOutcome::Rows:
        break;
    }
    const QDate today = appContext().today();
    QStringList payers;
    for (int i = 0; i < r.size(); ++i) {
        const QDate end = r.value(i, QStringLiteral("gueltigbis")).toDate();
        // An agreement ending today no longer counts unless it is the newest. With today 10 May,
        // rows of payer 12 (ended in March), 34 (no end) and 56 (ends 10 May), newest first, give
        // ";12;34;".
        if (i == 0 || !end.isValid() || end > today)
            payers << QString::number(r.value(i, QStringLiteral("bznr")).toInt());
    }
    // The semicolons at both ends let a caller search for ";12;" without hitting 112 or 120.
    return u';' + payers.join(u';') + u';';
}

std::optional<bool> isEBBeitragszahler(qint64 nKindNr, qint64 nAdrNr)
{
    const std::optional<QString> payers = getBeitragszahlerOfKind(nKindNr);
    if (!payers)
        return std::nullopt;
    // A child without agreements gives "", which contains no payer, so the answer is false.
    // Address 0 is found when a listed agreement has no payer, because such an agreement is listed
    // as "0".
    return payers->contains(u';' + QString::number(nAdrNr) + u';');
}

QString getBeitragszahlerInfo(qint64 nAdrNr)
{
    QueryResult r;
    if (nAdrNr <= 0 ||
        readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                     QStringLiteral("a.name, a.vorname, a.bankname, a.kontonr, a.blz, a.kontoinh"),
                     QStringLiteral("a.adrnr = ?"), {Value(nAdrNr)}, QString(), r) != ReadOutcome::Rows)
        return QString();
    QStringList lines;
    // Empty parts are dropped here, so a payer without bank details gives just the name line and
    // no blank lines.
    auto add = [&lines](const QString &line) {
        if (!line.isEmpty())
            lines << line;
    };
    add((text(r, 0, "name") + u' ' + text(r, 0, "vorname")).trimmed());
    add(text(r, 0, "bankname"));
    QStringList account;
    if (!text(r, 0, "kontonr").isEmpty())
        account << QStringLiteral("Kontonr: ") + text(r, 0, "kontonr");
    if (!text(r, 0, "blz").isEmpty())
        account << QStringLiteral("BLZ: ") + text(r, 0, "blz");
    add(account.join(QStringLiteral(", ")));
    if (!text(r, 0, "kontoinh").isEmpty())
        add(QStringLiteral("Kontoinhaber: ") + text(r, 0, "kontoinh"));
    return lines.join(u'\r');
}

qint64 getFadNrOfKind(qint64 nKindNr)
{
    if (nKindNr <= 0)
        return 0;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bzfadnr"));
    // Only the payer is required, not a debtor number. If the newest agreement has number 0 and an
    // older one 500, the result is 0, whereas getFadIDOfKind passes over the newest and answers
    // from the older one.
    dr.setwhere(QStringLiteral("b.kindnr = ? AND b.btyp = ? AND b.bznr > 0"),
                {Value(nKindNr), Value(QStringLiteral("V"))});
    dr.setorder(QStringLiteral("b.gueltigvon DESC, b.bgnr DESC"));
    // A child's agreements kept under another client of a shared database count too.
    dr.lmanfilter = false;
    return dr.readfield(Value(qint64(0))).toInt();
}

std::optional<QString> getFadIDOfKind(qint64 nKindNr)
{
    if (nKindNr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.bzfadnr, b.bzfadid"));
    dr.setwhere(QStringLiteral("b.kindnr = ? AND b.btyp = ? AND b.bznr > 0 AND b.bzfadnr > 0"),
                {Value(nKindNr), Value(QStringLiteral("V"))});
    dr.setorder(QStringLiteral("b.gueltigvon DESC, b.bgnr DESC"));
    dr.lmanfilter = false;
    QueryResult r;
    switch (readRows(dr, r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return QString();
    case ReadOutcome::Rows:
        break;
    }
    const QString id = text(r, 0, "bzfadid");
    // The number stands in when the agreement has no id of its own; the query has already ensured
    // that it is above 0.
    return id.isEmpty() ? QString::number(r.value(0, QStringLiteral("bzfadnr")).toInt()) : id;
}

qint64 getFadNrOfErzBer(qint64 nKindNr)
{
    if (nKindNr <= 0)
        return 0;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("eb"),
                     QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                     QStringLiteral("a.extadrnr"));
    // Persons without an external number are left out before sorting. With address 50 having none
    // and address 40 having 900, the result is 900, not 0.
    dr.setwhere(QStringLiteral("e.kindnr = ? AND a.extadrnr > 0"), {Value(nKindNr)});
    dr.setorder(QStringLiteral("a.adrnr DESC"));
    dr.lmanfilter = false;
    return dr.readfield(Value(qint64(0))).toInt();
}

QString formatFADNr(qint64 nFadNr, const QString &cFadID, qint64 nObjNr, int nLen)
{
    const QString proc = feeProcedure();
    QString out;
    // Only these two procedures show the debtor id. For others cFadID is ignored, and for these a
    // blank id falls back to the number.
    if (proc == u"CIPKOM" || proc == u"LOGA")
        out = cFadID.trimmed();
    if (out.isEmpty() && nFadNr != 0)
        out = QString::number(nFadNr);
    // The slash is set only between two parts: number 4711 with object 12 gives "4711/12", and
    // object 12 alone gives "12".
    if (option(opt::exportmitobjekt) && nObjNr != 0)
        out += (out.isEmpty() ? QString() : QStringLiteral("/")) + QString::number(nObjNr);
    // Done last, so the width covers the object number as well: "4711/12" becomes "4711/" at width
    // 5 and gets three trailing blanks at width 10.
    if (nLen > 0)
        out = out.left(nLen).leftJustified(nLen, u' ');
    return out;
}

QString getFADBez()
{
    return procedureTraits(feeProcedure()).debtorName;
}

QString getFADShortBez(const Value &lObjNr)
{
    QString bez = getFADBez();
    // Only this label has a short form; the labels of other procedures are used in full.
    if (bez == u"Debitoren-Nummer")
        bez = QStringLiteral("Debit.-Nr.");
    if (!isEmptyFieldValue(lObjNr) && option(opt::exportmitobjekt))
        bez += QStringLiteral("/ObjNr");
    return bez;
}

// Builds two client digits and nine number digits, then appends the check digit; the client digits
// enter the sum but not the result. With lOhnePZ the number comes without a check digit. Otherwise
// its tenth digit is taken as an old check digit and replaced, so that a complete number gives
// itself again: for client 12, both 345 with lOhnePZ and 3455 without give 3455.
qint64 getPandaNr(qint64 nNr, bool lOhnePZ)
{
    if (!option(opt::validatepandanr, true))
        return nNr;
    auto digits = [](const QString &s) {
        QString d;
        for (QChar c : s)
            if (c.isDigit())
                d += c;
        return d;
    };
    // A value longer than its width keeps its leading digits.
    auto fit = [](const QString &d, int width) {
        // Shorter values get leading zeros, so a client without an external id counts as "00" and
        // the loop below always finds its eleven digits.
        return d.size() >= width ? d.left(width) : d.rightJustified(width, u'0');
    };
    const QString client = digits(sepaclientfield(QStringLiteral("extmanid")).toString());
    const QString all = fit(client, 2) + fit(digits(QString::number(nNr)), lOhnePZ ? 9 : 10);
    static const int weights[11] = {6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += all.at(i).digitValue() * weights[i];
    // Client 12 and number 345 give 1*6 + 2*5 + 3*4 + 4*3 + 5*2 = 50; 50 leaves 6, so the check
    // digit is 5. Remainders 0 and 1 would give 11 and 10, which do not fit one digit, and both
    // become 0.
    const int r = sum % 11;
    const int check = r <= 1 ? 0 : 11 - r;
    return (all.mid(2, 9) + QString::number(check)).toLongLong();
}

bool isZahlungseingang(qint64 nBgNr, const Value &nAdrNr)
{
    if (nBgNr <= 0)
        return false;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ze"), QStringLiteral("%d\\zahleing z"), QStringLiteral("count(*)"));
    dr.setwhere(QStringLiteral("z.bgnr = ?"), {Value(nBgNr)});
    // Zero is a number too: passing 0 asks for payments recorded with address 0, not for those of
    // any payer.
    if (nAdrNr.isNumeric())
        dr.addwherestr(QStringLiteral("z.adrnr = ?"), {Value(nAdrNr.toInt())});
    return dr.readfield(Value(qint64(0))).toInt() > 0;
}

QString getZahlArtOfSEPALauf(qint64 nSepaNr)
{
    if (nSepaNr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("se"), QStringLiteral("%d\\sepa s"), QStringLiteral("s.zahlart"));
    dr.setwhere(QStringLiteral("s.sepanr = ?"), {Value(nSepaNr)});
    return dr.readfield(Value(QString())).toString().trimmed();
}

QString getSEPAGLIDOfBank(qint64 nBankNr)
{
    QString id;
    if (nBankNr > 0) {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("xb"), QStringLiteral("%s\\sysmba b"), QStringLiteral("b.sepaglid"));
        dr.setwhere(QStringLiteral("b.banknr = ?"), {Value(nBankNr)});
        id = dr.readfield(Value(QString())).toString().trimmed();
    }
    // The client's own id serves for a bank number of 0 or below, and for a bank account whose id
    // is not found or is blank.
    return id.isEmpty() ? sepaclientfield(QStringLiteral("sepaglid")).toString().trimmed() : id;
}

// ---------------------------------------------------------------- fee types, schemas, texts

std::optional<Money> getBetragOfBArtByID(const QString &cID, const QDate &dRefDate)
{
    const QString id = cID.trimmed();
    if (id.isEmpty())
        return Money();
    const std::optional<QueryResult> r = feeTypeSets();
    if (!r)
        return std::nullopt;
    return amountOf(*r, matchingSets(*r, byId(*r, id), orToday(dRefDate)));
}

std::optional<Money> getBetragOfBArtByBez(const QString &cBez, const QDate &dRefDate)
{
    const QString bez = cBez.trimmed();
    if (bez.isEmpty())
        return Money();
    const std::optional<QueryResult> r = feeTypeSets();
    if (!r)
        return std::nullopt;
    return amountOf(*r, matchingSets(*r, byName(*r, bez), orToday(dRefDate)));
}

std::optional<bool> isBArtOfID(const QString &cID, const QDate &dRefDate)
{
    const QString id = cID.trimmed();
    if (id.isEmpty())
        return false;
    const std::optional<QueryResult> r = feeTypeSets();
    if (!r)
        return std::nullopt;
    // The date goes on unchanged, not through orToday: without one the question is whether the
    // type has ever had an amount set, not whether it has one today.
    return !matchingSets(*r, byId(*r, id), dRefDate).isEmpty();
}

std::optional<bool> isBArtOfBez(const QString &cBez, const QDate &dRefDate)
{
    const QString bez = cBez.trimmed();
    if (bez.isEmpty())
        return false;
    const std::optional<QueryResult> r = feeTypeSets();
    if (!r)
        return std::nullopt;
    return !matchingSets(*r, byName(*r, bez), dRefDate).isEmpty();
}

QString getKSTOfFirstPosition(qint64 nBelegNr)
{
    if (nBelegNr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bp"),
                     QStringLiteral("%d\\bpos p JOIN %d\\beitrart b ON b.bartnr = p.bartnr"),
                     QStringLiteral("b.kostenst"));
    // The join drops a position whose fee type does not exist, so that case gives "" as well.
    dr.setwhere(QStringLiteral("p.parentnr = ? AND p.lfdnr = 1"), {Value(nBelegNr)});
    return dr.readfield(Value(QString())).toString();
}

QString formatBPosText(const QString &cText, Money nMenge, Money nEBetrag, int nBJahr, int nBMonat)
{
    QString t = cText;
    // Rounded half away from zero: a quantity of 2.5 is shown as 3.
    t.replace(QStringLiteral("[M]"), QString::number(divRoundHalfAway(nMenge.units(), Money::kScale)));
    t.replace(QStringLiteral("[P]"), YToC(Value(nEBetrag)));
    // The year stays the voucher's, also where the month before lies in the year before.
    t.replace(QStringLiteral("[Y]"), QString::number(nBJahr));
    t.replace(QStringLiteral("[AM]"), cnmonat(nBMonat));
    // January is the special case, since month 0 has no name; it takes December.
    t.replace(QStringLiteral("[VM]"), cnmonat(nBMonat == 1 ? 12 : nBMonat - 1));
    // Cut after filling in, so the limit applies to the finished text, and a long month name can
    // push later words out.
    return t.left(40);
}

QDate getFirstBescheidFaelligDatum(const QDate &dBescheidDate)
{
    // The days are added before the month: a notice of 10 March gives 14 March and then 14 April.
    return addMonths(orToday(dBescheidDate).addDays(4), 1);
}

QDate noticeDueDate(int year, int month, const QDate &notice, bool pays)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    int day = int(opt::beitragfaelligtag.value().toInt());
    if (day <= 0)
        day = 15;
    xcal cal;
    // The cap keeps the date valid: day 31 becomes 28 in February 2025. Without it the date would
    // be invalid in shorter months.
    QDate due(year, month, std::min(day, first.daysInMonth()));
    // Day 15 in June 2025 is a Sunday, so the due day becomes Monday the 16th; with the fixed-day
    // option it stays the 15th.
    if (!istrue(opt::beitragfaelligtagfix.value()))
        due = cal.getnexttargettag(due, 0);
    // The later day wins, and it may lie in another month than the one asked for. For June 2025
    // with a notice of 20 May, the first due date is 24 June, which replaces the 16th. This day is
    // moved to a working day even where the option above fixes the due day.
    if (pays && notice.isValid() && istrue(opt::beitragfaelligtagmonatplus3.value()))
        due = std::max(due, cal.getnexttargettag(getFirstBescheidFaelligDatum(notice), 0));
    return due;
}

QDate debitDueDate(qint64 schema, int year, int month, qint64 smnr)
{
    const QDate first(year, month, 1);
    if (smnr <= 0 || !first.isValid() || !tablePresent(QStringLiteral("szahlung")))
        return QDate();
    Connection *c = tableConnection(QStringLiteral("szahlung"));
    if (!c)
        return QDate();
    // The run id is built from the schema and the first of the month, so it must be formed the
    // same way as when the debit was stored, or no row matches.
    Params p{Value(beitragslaufid(schema, first)), Value(smnr)};
    const QString filter = serverClientFilter(QStringLiteral("szahlung"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT faellig FROM ") + tableRef(QStringLiteral("szahlung")) +
                      QStringLiteral(" WHERE laufid = ? AND smnr = ? AND zahlart = 'L'") + filter +
                      QStringLiteral(" ORDER BY sznr DESC"),
                  p, r) ||
        r.isEmpty())
        return QDate();
    return r.value(0, QStringLiteral("faellig")).toDate();
}

QDate runDueDate(qint64 schema, int year, int month, qint64 kindnr)
{
    if (kindnr <= 0 || year <= 0 || month <= 0)
        return QDate();
    // The query joins all three tables, so if one is missing there is no run to find and the
    // answer is an empty date.
    for (const char *t : {"bpos", "bbeleg", "blauf"})
        if (!tablePresent(QString::fromLatin1(t)))
            return QDate();
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c)
        return QDate();
    // The child's vouchers of the schema's month whose positions a run billed: the newest
    // such run's due day.
    Params p{Value(kindnr), Value(qint64(year)), Value(qint64(month)), Value(schema)};
    const QString filter = serverClientFilter(QStringLiteral("bbeleg"), p, QStringLiteral("b")) +
                           serverClientFilter(QStringLiteral("bpos"), p, QStringLiteral("p")) +
                           serverClientFilter(QStringLiteral("blauf"), p, QStringLiteral("l"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT l.faellig FROM ") + tableRef(QStringLiteral("bpos")) +
                      QStringLiteral(" p JOIN ") + tableRef(QStringLiteral("bbeleg")) +
                      QStringLiteral(" b ON b.bgnr = p.parentnr JOIN ") + tableRef(QStringLiteral("blauf")) +
                      QStringLiteral(" l ON l.blnr = p.abrlaufnr WHERE b.kindnr = ? AND b.bjahr = ? AND "
                                     "b.bmonat = ? AND b.bsmanr = ? AND p.abrlaufnr > 0 AND l.faellig IS NOT "
                                     "NULL") +
                      filter + QStringLiteral(" ORDER BY l.blnr DESC"),
                  p, r) ||
        r.isEmpty())
        return QDate();
    return r.value(0, QStringLiteral("faellig")).toDate();
}

int countBeitragsschemen()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"), QStringLiteral("count(*)"));
    return int(dr.readfield(Value(qint64(0))).toInt());
}

std::optional<QString> getBeitragsSchemaBez(qint64 nBsNr)
{
    const std::optional<QueryResult> r = schemas();
    if (!r)
        return std::nullopt;
    const int i = schemaRow(*r, nBsNr);
    return i < 0 ? QString() : text(*r, i, "bez");
}

std::optional<QString> getBeitragsSchemaID(qint64 nBsNr)
{
    const std::optional<QueryResult> r = schemas();
    if (!r)
        return std::nullopt;
    const int i = schemaRow(*r, nBsNr);
    return i < 0 ? QString() : text(*r, i, "id");
}

std::optional<qint64> getBeitragsSchemaNrOfID(const QString &cBsID)
{
    const QString id = cBsID.trimmed();
    if (id.isEmpty())
        return 0;
    const std::optional<QueryResult> r = schemas();
    if (!r)
        return std::nullopt;
    // The ids are compared whole here, unlike those of fee types, where a part is enough.
    for (int i = 0; i < r->size(); ++i)
        if (text(*r, i, "id") == id)
            return r->value(i, QStringLiteral("bsmanr")).toInt();
    return 0;
}

std::optional<qint64> getNrOfStandardBeitragsSchema()
{
    const std::optional<QueryResult> r = schemas();
    if (!r)
        return std::nullopt;
    for (int i = 0; i < r->size(); ++i)
        if (istrue(r->value(i, QStringLiteral("standard"))))
            return r->value(i, QStringLiteral("bsmanr")).toInt();
    return 0;
}

QString getBeitragsArtBez(qint64 nBartNr)
{
    if (nBartNr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bez"));
    dr.setwhere(QStringLiteral("b.bartnr = ?"), {Value(nBartNr)});
    return dr.readfield(Value(QString())).toString();
}

qint64 getBeitragsArtNrByBez(const QString &cBartBez)
{
    const QString bez = cBartBez.trimmed();
    if (bez.isEmpty())
        return 0;
    QueryResult r;
    // The whole list is read and compared in code, so that blanks around a stored name do not
    // matter. The order by number makes the lowest one win among fee types of the same name.
    if (readDataRows(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"),
                     QStringLiteral("b.bartnr, b.bez"), QString(), {}, QStringLiteral("b.bartnr"),
                     r) != ReadOutcome::Rows)
        return 0;
    for (int i = 0; i < r.size(); ++i)
        if (text(r, i, "bez") == bez)
            return r.value(i, QStringLiteral("bartnr")).toInt();
    return 0;
}

} // namespace kita
