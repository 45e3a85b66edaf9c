/*
 * Creates, finds, follows up and resets SEPA direct debit mandates and builds their references.
 * bosmandat is the record object of the table smandat: it numbers mandates, keeps references
 * unique and turns a change of bank into a follow-up mandate. xsepamandat sits above it, fills a
 * reference pattern from client, payer and child, stores the mandate through its boSMandat and
 * copies the record into its own fields. During a run that makes many mandates, a loaded
 * MandateRunState answers the questions for the next number and for taken references in place of
 * the database. Its caller then has to confirm or take back the added mandates with keep() or
 * undo().
 */
#include "sepa/smandat.h"

#include "data/bankkit.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "reports/systemrows.h"
#include "sepa/sepadb_p.h"
#include "sepa/sepasettings.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");

// Trimmed, so that an option of blanks counts as not set in the isEmpty() tests.
QString option(const OptionName &name)
{
    return name.value().toString().trimmed();
}

// The follow-up scheme: [SEPA] AutoNumParam of the system ini, else the fee setting.
QString autonumparam()
{
    // The ini entry wins as soon as it holds any text. An empty result means that no scheme is
    // set, and setfolgereferenz() then goes by folgenummerlg().
    const QString p = sepaText(sepaSettingDefs().autonumparam);
    return p.isEmpty() ? option(opt::sepamandatautonumparam) : p;
}

// The number of digits in the counter of a follow-up reference. Zero or less, together with an
// empty scheme, means that follow-up references are not counted.
int folgenummerlg()
{
    return int(opt::sepamandatfolgenummerlg.value().toInt());
}

// The value of a text's leading digits, 0 without.
qint64 leadingNumber(const QString &t)
{
    // "012-AB" gives 12 and "AB12" gives 0, as the count stops at the first character that is no
    // digit. A run of digits too large for 64 bits gives 0 as well, since toLongLong() returns 0
    // on overflow.
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n ? t.left(n).toLongLong() : 0;
}

// The width is a minimum: with width 3, 7 becomes "007" and 1234 stays "1234". A width of 0 or
// less writes the plain number.
QString counterText(qint64 n, int width)
{
    return width > 0 ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : QString::number(n);
}

} // namespace

Value sepaclientfield(const QString &field)
{
    return sepaclientfield(field, currentDataEnv());
}

// Reads one field of the current client's record. The result is an empty Value when there is no
// connection or the table has no such column, so callers see an unset field and a missing one
// alike.
Value sepaclientfield(const QString &field, const DataEnv &env)
{
    // The clients' records are the server's while the program works on one.
    QueryResult r;
    const QString table = QStringLiteral("sysman");
    const bool onServer = isServerTable(table);
    // Three cases: the server's connection when sysman is a server table, else the open session's
    // own, else none.
    Connection *c = onServer                               ? serverConnection()
                    : env.session && env.session->isOpen() ? &env.session->connection()
                                                           : nullptr;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    if (!c)
        return Value();
    // Asked for every mandate object made: the table's kept shape names its columns, and
    // only the one field is read.
    const auto shape = c->tableShape(table, onServer ? QString() : sys);
    // A column name cannot be bound as a parameter and goes into the SQL text itself, so it must
    // first match a column of the table. The same lower-case name later picks the value out of the
    // result.
    const QString name = field.trimmed().toLower();
    const bool known =
        shape->exists &&
        std::any_of(shape->columns.cbegin(), shape->columns.cend(), [&name](const ColumnInfo &ci) {
            return ci.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    // Without this test a client table lacking the column would make the statement fail instead of
    // giving an empty value.
    if (!known)
        return Value();
    const QString sql = QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ") +
                        (onServer ? table : sys + u'.' + table) + QStringLiteral(" WHERE mannr = ?");
    // A local statement is kept prepared: a run making many mandates asks it for each.
    if (auto *local = dynamic_cast<SqliteConnection *>(c))
        local->queryCached(sql, {env.clientNumber}, r);
    else
        c->query(sql, {env.clientNumber}, r);
    return r.value(0, name);
}

// Tells whether the client's data suffice for making mandates. The checks run in order and the
// first one that fails sets the message, which is shown only with lMsg. When the SEPA flag of the
// application is off, the answer is a silent false, even with lMsg.
bool validatesepaparams(bool lMsg)
{
    if (!appContext().flag(AppFlag::Sepa))
        return false;
    const QString id = sepaclientfield(QStringLiteral("sepaglid")).toString().trimmed();
    QString err;
    if (id.isEmpty())
        err = QStringLiteral(
            "Es ist keine Gläubiger-ID für die Einrichtung in der Mandantenverwaltung hinterlegt!");
    else if (id.size() != 18 || KTO_CheckCdtrId(id) == 0)
        err = QStringLiteral(
            "Die für die Einrichtung in der Mandantenverwaltung hinterlegte Gläubiger-ID ist ungültig!");
    else {
        // A usable pattern needs at least one placeholder in brackets, as a fixed text would give
        // every mandate the same reference. Which placeholder it names is not checked.
        const QString pattern = sepaclientfield(QStringLiteral("smandfrmt")).toString();
        if (!pattern.contains(u'[') || !pattern.contains(u']'))
            err = QStringLiteral(
                "Es ist kein gültiges Muster für die Mandatsreferenz in der Mandantenverwaltung hinterlegt!");
    }
    if (!err.isEmpty() && lMsg)
        MsgInfo(err);
    return err.isEmpty();
}

// ---- bosmandat ----

bosmandat::bosmandat()
{
    define({.table = "smandat",
            .key = "smnr",
            .dsid = "sm",
            .name = "SEPAMandat",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .recallzerosets = true});
}

bool bosmandat::createtabledef()
{
    // smnr is the record's key, while mandnr is the client's running number that can appear in a
    // reference. prevsmnr points to the record holding the state before a change of bank. The
    // lengths of referenz and iban, 35 and 34, are the most that SEPA and the IBAN standard allow.
    const TableDefRow rows[] = {
        {"smnr", 'I', 4, "", ""},
        {"kindnr", 'I', 4, "", "KindNummer"},
        {"adrnr", 'I', 4, "", "AdrNr"},
        {"gueltigab", 'D', 8, "", "GueltigAb"},
        {"gueltigbis", 'D', 8, "", "GueltigBis"},
        {"gueltig", 'L', 1, "", "Gueltig"},
        {"letztels", 'D', 8, "", "LetzteLastschrift"},
        {"referenz", 'C', 35, "", "Referenz"},
        {"bic", 'C', 11, "", "BIC"},
        {"iban", 'C', 34, "", "IBAN"},
        {"art", 'C', 1, "", "Mandatsart"},
        {"mandnr", 'I', 4, "", "Mandatsfolgenummer"},
        {"vletztels", 'D', 8, "", "VorletzteLastschrift"},
        {"vorankuend", 'D', 8, "", "Vorabankündigung"},
        {"prevsmnr", 'I', 4, "", "VorgaengerMandatsnummer"},
        {"anldat", 'T', 8, "", ""},
        {"aendat", 'T', 8, "", ""},
        {"anluser", 'I', 4, "", ""},
        {"aenuser", 'I', 4, "", ""},
        {"mnr", 'I', 4, "", ""},
    };
    settabledefrows(*this, rows);
    return true;
}

// The number is proposed when the record is made, not when it is saved. copy() puts the original's
// number over it.
bool bosmandat::afternewdataset()
{
    ds.set(QStringLiteral("mandnr"), getnextmandatsnummer());
    return true;
}

// Brings both fields into their stored form. The reference has to be stored trimmed, because
// isuniquereferenz() and isTaken() trim the text they look for.
bool bosmandat::beforesavedataset()
{
    ds.set(QStringLiteral("iban"), xIBANValidator::clearStr(ds.value(QStringLiteral("iban")).toString()));
    ds.set(QStringLiteral("referenz"), ds.value(QStringLiteral("referenz")).toString().trimmed().left(35));
    return true;
}

// Refuses the deletion once a debit was made from the mandate or when that cannot be found out.
// Otherwise it first takes the mandate's key out of the receipts, so that none keeps pointing to a
// record that is gone.
bool bosmandat::beforedeletedataset()
{
    const qint64 key = vkey.toInt();
    QueryResult r;
    if (!detail::sepaRows(QStringLiteral("sz"), QStringLiteral("count(*) AS n"), QStringLiteral("smnr = ?"),
                          {key}, QString(), r))
        return false;
    if (r.first().toInt() > 0) {
        MsgInfo(QStringLiteral("Zu diesem Mandat wurden bereits Lastschriften erzeugt.") + kNewline +
                QStringLiteral("Dieses Mandat kann nicht gelöscht werden!"));
        return false;
    }
    const DataEnv env = dataEnv();
    const QString beleg = QStringLiteral("bbeleg");
    Connection *c = detail::sepaConnection(beleg, &env);
    if (!c)
        return false;
    // A receipt can name a mandate in three fields, each cleared by its own statement. The
    // condition on mnr limits the change to the client's own receipts.
    for (const char *f : {"bzsmnr", "abzsmnr", "wbzsmnr"}) {
        const QString field = QString::fromLatin1(f);
        if (!c->exec(QStringLiteral("UPDATE ") + tableRef(beleg) + QStringLiteral(" SET ") + field +
                         QStringLiteral(" = 0 WHERE ") + field + QStringLiteral(" = ? AND mnr = ?"),
                     {key, env.clientNumber}))
            return false;
    }
    return true;
}

// Reads all mandates of the data environment once, so that a long run need not ask the database
// for each new one.
bool MandateRunState::load(const DataEnv &env)
{
    // The same reader as the single questions below, so that the same rows count.
    QueryResult r;
    // Emptied before the query, so that a failed load leaves an unloaded state, and bosmandat then
    // goes back to asking the database.
    m_loaded = false;
    m_maxMandnr = 0;
    m_byReferenz.clear();
    m_unit.clear();
    if (!detail::sepaRows(QStringLiteral("sm"), QStringLiteral("smnr, mandnr, referenz"), QString(), {},
                          QString(), r, &env))
        return false;
    const int smnr = r.requireColumn(QStringLiteral("smnr"));
    const int mandnr = r.requireColumn(QStringLiteral("mandnr"));
    const int referenz = r.requireColumn(QStringLiteral("referenz"));
    if (smnr < 0 || mandnr < 0 || referenz < 0)
        return false;
    for (const QList<Value> &row : std::as_const(r.rows)) {
        // With no mandates the maximum stays 0, which makes the first number 1.
        m_maxMandnr = qMax(m_maxMandnr, row.at(mandnr).toInt());
        // One reference may belong to several keys, as copy() stores a second record with the
        // original's reference; hence a list for each reference.
        m_byReferenz[row.at(referenz).toString()].append(row.at(smnr).toInt());
    }
    m_loaded = true;
    return true;
}

// The mandate's own key does not count. If "A" is held by key 7, it is free for 7 and taken for 8.
// With key 0 for a mandate not yet stored, any holder of another key makes it taken.
bool MandateRunState::isTaken(const QString &cReferenz, qint64 nSmNr) const
{
    const auto it = m_byReferenz.constFind(cReferenz.trimmed());
    if (it == m_byReferenz.constEnd())
        return false;
    return std::any_of(it->cbegin(), it->cend(), [nSmNr](qint64 k) { return k != nSmNr; });
}

void MandateRunState::add(qint64 smnr, qint64 mandnr, const QString &referenz)
{
    // The maximum has to be noted before the next line raises it, since undo() restores exactly
    // this value.
    m_unit.append({smnr, referenz, m_maxMandnr});
    m_maxMandnr = qMax(m_maxMandnr, mandnr);
    m_byReferenz[referenz].append(smnr);
}

// Accepts the mandates added since the last keep() or undo(): what is dropped is the way back,
// while numbers and references stay counted.
void MandateRunState::keep()
{
    m_unit.clear();
}

void MandateRunState::undo()
{
    // Runs from the newest entry to the oldest, so that the oldest maximum is the one that
    // remains. From 10, adding 11 and 12 notes 10 and 11; going back sets 11, then 10. In forward
    // order the maximum would end at 11.
    for (auto a = m_unit.crbegin(); a != m_unit.crend(); ++a) {
        m_maxMandnr = a->maxBefore;
        auto it = m_byReferenz.find(a->referenz);
        if (it == m_byReferenz.end())
            continue;
        it->removeOne(a->smnr);
        // A reference without keys is removed altogether, which keeps the map as it was before
        // add().
        if (it->isEmpty())
            m_byReferenz.erase(it);
    }
    m_unit.clear();
}

// The number is not reserved: two calls with no mandate stored or added in between give the same
// one. createmandat() therefore holds a write transaction from here to the commit, and adds the
// mandate to the run state afterwards.
qint64 bosmandat::getnextmandatsnummer()
{
    if (runstate && runstate->isLoaded())
        return runstate->maxMandnr() + 1;
    QueryResult r;
    const DataEnv env = dataEnv();
    detail::sepaRows(QStringLiteral("sm"), QStringLiteral("max(mandnr) AS n"), QString(), {}, QString(), r,
                     &env);
    return r.first(Value(0)).toInt() + 1;
}

// Tells whether no mandate other than nSmNr has the reference. A query that fails answers false,
// so a reference that could not be checked is treated as taken.
bool bosmandat::isuniquereferenz(const QString &cReferenz, qint64 nSmNr)
{
    if (runstate && runstate->isLoaded())
        return !runstate->isTaken(cReferenz, nSmNr);
    QueryResult r;
    const DataEnv env = dataEnv();
    if (!detail::sepaRows(QStringLiteral("sm"), QStringLiteral("count(*) AS n"),
                          QStringLiteral("referenz = ? AND smnr <> ?"), {cReferenz.trimmed(), nSmNr},
                          QString(), r, &env))
        return false;
    return r.first(Value(0)).toInt() == 0;
}

// Keeps the text when it is free and otherwise tries "-2", "-3" and so on: "MEIER" becomes
// "MEIER-2" if "MEIER" is taken.
QString bosmandat::uniquereferenz(const QString &cReferenz, qint64 nSmNr)
{
    QString r = cReferenz.trimmed().left(35);
    for (int n = 2; !isuniquereferenz(r, nSmNr) && n < 100000; ++n) {
        const QString tail = u'-' + QString::number(n);
        // Starts from the original text each time, so tails do not pile up, and shortens it to
        // make room. A text of 35 characters keeps 33 before "-2" and 32 before "-10".
        r = cReferenz.trimmed().left(35 - tail.size()) + tail;
    }
    return r;
}

// Needs the flag and a start that is not in the future; a missing start date counts as already
// begun. gueltigbis is not looked at. The mandate is loaded into ds, which replaces the record
// held before.
bool bosmandat::isgueltig(qint64 nSmNr)
{
    if (!read(nSmNr))
        return false;
    const QDate ab = ds.value(QStringLiteral("gueltigab")).toDate();
    return ds.value(QStringLiteral("gueltig")).toBool() && (!ab.isValid() || ab <= appContext().today());
}

// The counterpart for a start after today. A mandate starting today is valid now and not "will
// be", and one without a start date is never pending.
bool bosmandat::willbegueltig(qint64 nSmNr)
{
    if (!read(nSmNr))
        return false;
    const QDate ab = ds.value(QStringLiteral("gueltigab")).toDate();
    return ds.value(QStringLiteral("gueltig")).toBool() && ab.isValid() && ab > appContext().today();
}

// Stores the present state of a mandate as a second record, marked invalid and ended today, and
// returns the new key, or 0 on failure. On success the object holds the original again, which
// applybankchange() relies on when it goes on to change ds.
qint64 bosmandat::copy(qint64 nSmNr)
{
    if (!read(nSmNr))
        return 0;
    // Kept by value, because new_() puts a fresh record into ds and a new key into vkey.
    const Record original = ds;
    const Value originalKey = vkey;
    if (!new_())
        return 0;
    // mandnr is among the fields, so the copy carries the original's number and the one drawn for
    // it by new_() is given up. prevsmnr is copied too, which keeps the chain to still older
    // states.
    for (const char *f : {"kindnr", "adrnr", "gueltigab", "letztels", "vletztels", "vorankuend", "referenz",
                          "bic", "iban", "art", "mandnr", "prevsmnr"})
        ds.set(QString::fromLatin1(f), original.value(QString::fromLatin1(f)));
    ds.set(QStringLiteral("gueltig"), false);
    ds.set(QStringLiteral("gueltigbis"), appContext().today());
    const bool ok = write();
    const qint64 key = ok ? vkey.toInt() : 0;
    // Done even when the copy could not be written, so that the object does not stay on the
    // unsaved record.
    if (!read(originalKey))
        return 0;
    return key;
}

// Gives the reference of a follow-up mandate in one of three ways. A scheme, if set, goes through
// createfolgereferenz(); else a counter of the set width is appended or raised; with neither, the
// reference comes back trimmed and otherwise unchanged, without a test for uniqueness.
QString bosmandat::setfolgereferenz(const QString &cReferenz, qint64 nSmNr)
{
    QString result;
    const int w = folgenummerlg();
    if (!autonumparam().isEmpty()) {
        result = createfolgereferenz(cReferenz);
    } else if (w <= 0) {
        return cReferenz.trimmed();
    } else {
        QString r = cReferenz.trimmed();
        qint64 n = 1;
        // Looks for a counter already at the end. With width 3, "AB-007" gives n = 8 and leaves
        // "AB", while "AB" alone starts at 1 and becomes "AB-001". At least two characters must
        // stand before the dash for it to count as a counter.
        if (r.size() > w + 2) {
            const QString last = r.right(w + 1);
            if (last.startsWith(u'-') && last.mid(1).contains(QRegularExpression(QStringLiteral("^\\d+$")))) {
                n = last.mid(1).toLongLong() + 1;
                r.chop(w + 1);
            }
        }
        // A reference cut to its field must keep its counter: the fixed part gives way.
        QString c = u'-' + counterText(n, w);
        result = r.left(35 - c.size()) + c;
        // Counts on instead of adding a second tail, so a taken "AB-008" leads to "AB-009". The
        // fixed part is cut anew each time, as the counter may grow by a digit.
        while (!isuniquereferenz(result, nSmNr)) {
            c = u'-' + counterText(++n, w);
            result = r.left(35 - c.size()) + c;
        }
        return result;
    }
    // The scheme sets no limit of its own on the length or on repeats; this step cuts the result
    // to 35 characters and adds "-2" and so on where it is taken.
    return uniquereferenz(result, nSmNr);
}

// The scheme has up to three parts split by commas: the side of the counter, a separator or the
// length of the fixed part, and the counter's digits. "L" puts the counter in front, anything else
// at the end. A missing third part gives 0 digits, which means no padding.
QString bosmandat::createfolgereferenz(const QString &cReferenz)
{
    const QStringList items = autonumparam().split(u',');
    const QString m = items.value(0).trimmed().toUpper();
    const QString p = items.value(1).trimmed();
    const int d = int(items.value(2).trimmed().toInt());
    const QString r = cReferenz.trimmed();
    QString fixed;
    qint64 old = 0;
    // A second part starting with a digit is the fixed part's length, and no separator is written.
    // "R,5,3" splits "ABCDE012" into "ABCDE" and 12 and gives "ABCDE013".
    if (!p.isEmpty() && p.at(0).isDigit()) {
        const int f = p.toInt();
        if (m == u"L") {
            if (r.size() > f) {
                fixed = r.right(f);
                old = leadingNumber(r.left(r.size() - f));
            } else {
                // A reference no longer than the fixed part has no counter yet. It is filled with
                // zeros on the counter's side, so that the next split finds the border again: with
                // "L,5,3", "AB" becomes "000AB" and then "001000AB".
                fixed = r.rightJustified(f, u'0');
            }
            return counterText(old + 1, d) + fixed;
        }
        if (r.size() > f) {
            fixed = r.left(f);
            old = leadingNumber(r.mid(f));
        } else {
            // Here the zeros go to the right: with "R,5,3", "AB" becomes "AB000" and then
            // "AB000001".
            fixed = r.leftJustified(f, u'0');
        }
        return fixed + counterText(old + 1, d);
    }
    if (m == u"L") {
        // The counter ends at the first separator, so later ones belong to the fixed part. "L,-,3"
        // turns "007-AB-C" into "008-AB-C". Without a separator in the text the counter starts at
        // 1 in front of the whole reference.
        const int i = p.isEmpty() ? -1 : r.indexOf(p);
        if (i >= 0) {
            old = leadingNumber(r.left(i));
            fixed = r.mid(i + p.size());
        } else {
            fixed = r;
        }
        return counterText(old + 1, d) + p + fixed;
    }
    // From the other side the last separator counts: "R,-,3" turns "AB-C-007" into "AB-C-008". An
    // empty separator is never searched for, as it would match anywhere; the counter is then 1,
    // directly behind the reference.
    const int i = p.isEmpty() ? -1 : r.lastIndexOf(p);
    if (i >= 0) {
        fixed = r.left(i);
        old = leadingNumber(r.mid(i + p.size()));
    } else {
        fixed = r;
    }
    return fixed + p + counterText(old + 1, d);
}

// Expects the mandate loaded in ds. The old state moves to a new record and the loaded one takes
// the new bank data under its old key, so whatever refers to that key now means the follow-up
// mandate. If mandate 5 changes banks twice, with copies 9 and 12, then 5 points to 12 and 12 to
// 9. The copy is already written, whereas the changes to ds wait for the caller's write().
bool bosmandat::applybankchange(const QString &cIBAN, const QString &cBIC)
{
    const qint64 key = vkey.toInt();
    const qint64 prev = copy(key);
    if (!prev)
        return false;
    ds.set(QStringLiteral("prevsmnr"), prev);
    ds.set(QStringLiteral("referenz"),
           setfolgereferenz(ds.value(QStringLiteral("referenz")).toString(), key));
    ds.set(QStringLiteral("bic"), cBIC.trimmed());
    ds.set(QStringLiteral("iban"), cIBAN.trimmed());
    return true;
}

// Answers false not only on failure but also when there is nothing to do: no counting is set up,
// or BIC and IBAN are the same as before.
bool bosmandat::createfolgemandat(qint64 nSmNr, const QString &cIBAN, const QString &cBIC)
{
    if ((folgenummerlg() <= 0 && autonumparam().isEmpty()) || !read(nSmNr))
        return false;
    if (ds.value(QStringLiteral("bic")).toString().trimmed() == cBIC.trimmed() &&
        ds.value(QStringLiteral("iban")).toString().trimmed() == cIBAN.trimmed())
        return false;
    return applybankchange(cIBAN, cBIC) && write();
}

// True means that the mandate could be read, not that a follow-up was made; lfolgemandatcreated
// tells that and is reset on each call. Unlike createfolgemandat() this does not ask for a
// counting scheme, so without one the follow-up keeps its reference.
bool bosmandat::createfolgemandatifbankchanged(qint64 nSmNr, const QString &cIBAN, const QString &cBIC)
{
    lfolgemandatcreated = false;
    if (!read(nSmNr))
        return false;
    if (ds.value(QStringLiteral("bic")).toString().trimmed() != cBIC.trimmed() ||
        ds.value(QStringLiteral("iban")).toString().trimmed() != cIBAN.trimmed()) {
        if (applybankchange(cIBAN, cBIC) && write())
            lfolgemandatcreated = true;
    }
    return true;
}

// Takes back what a debit of the given date changed in the mandate. Nothing to change counts as
// success, including a missing date, key 0 or a mandate that cannot be read, so false is left for
// a failed write.
bool bosmandat::resetmandat(qint64 nSmNr, const QDate &dAusfDatum)
{
    if (!dAusfDatum.isValid() || nSmNr == 0 || !read(nSmNr))
        return true;
    // If the last debit has another date, the mandate's state does not stem from this one and
    // stays as it is.
    if (ds.value(QStringLiteral("letztels")).toDate() != dAusfDatum)
        return true;
    const QString art = ds.value(QStringLiteral("art")).toString().trimmed().toUpper();
    bool changed = false;
    // One-off and final mandates become valid again for another debit. A recurring one without an
    // earlier debit date goes back to "E" with no last debit, since the debit taken back was its
    // first; with an earlier date it is left alone.
    if ((art == u"1" || art == u"L") && !ds.value(QStringLiteral("gueltig")).toBool()) {
        ds.set(QStringLiteral("gueltig"), true);
        changed = true;
    } else if (art == u"W" && !ds.value(QStringLiteral("vletztels")).toDate().isValid()) {
        ds.set(QStringLiteral("art"), QStringLiteral("E"));
        ds.set(QStringLiteral("letztels"), QDate());
        changed = true;
    }
    return !changed || write();
}

// Accepts the code in either case and with blanks; an unknown one gives an empty text.
QString bosmandat::arttext(const QString &art)
{
    const QString a = art.trimmed().toUpper();
    if (a == u"E")
        return QStringLiteral("erstmalig");
    if (a == u"W")
        return QStringLiteral("wiederkehrend");
    if (a == u"1")
        return QStringLiteral("einmalig");
    if (a == u"L")
        return QStringLiteral("letztmalig");
    return QString();
}

// Shows the type as a word in place of its letter and leaves the other fields to the base class.
QString bosmandat::formatfieldvalue(const QString &cFieldName, const Value &vValue)
{
    if (cFieldName.compare(u"art", Qt::CaseInsensitive) == 0)
        return arttext(vValue.toString());
    return xbo::formatfieldvalue(cFieldName, vValue);
}

// ---- xsepamandat ----

xsepamandat::xsepamandat()
{
    // The date and year placeholders are fixed here, so an object kept past midnight goes on using
    // the day on which it was made.
    dmandategueltigab = appContext().today();
    m_par << qMakePair(QStringLiteral("[DATE]"), appContext().today().toString(QStringLiteral("dd.MM.yyyy")))
          << qMakePair(QStringLiteral("[JAHR]"), appContext().today().toString(QStringLiteral("yyyy")));
    boSMandat.llogdatachange = true;
    // Taken from the client's pattern and not from creferenzmuster. When set, setadresspar()
    // refuses payers without a debtor number.
    lincludefad = sepaclientfield(QStringLiteral("smandfrmt")).toString().contains(QStringLiteral("[FADNR]"));
}

// Replaces the value of a known key, so one object can serve many mandates without gathering
// duplicates. A replaced key keeps its place in the list, which is also the order of replacement.
void xsepamandat::addreferenzpar(const QString &cKey, const QString &cValue)
{
    for (auto &p : m_par)
        if (p.first == cKey) {
            p.second = cValue;
            return;
        }
    m_par << qMakePair(cKey, cValue);
}

// Fills the pattern and cuts it to 35 characters. A pattern without a placeholder gets the mandate
// number: "KITA" with number 12 gives "KITA12", as blanks are removed after the replacement, those
// within names included. Placeholders without an entry in m_par stay in the text.
QString xsepamandat::preparereferenz(const QString &cPattern) const
{
    QString r = cPattern.trimmed();
    if (!r.contains(u'['))
        r += QStringLiteral(" [MANDATNR]");
    for (const auto &p : m_par)
        r.replace(p.first, p.second);
    r.remove(u' ');
    return r.left(35);
}

// The address, child and number placeholders must have been set before; only the client's two are
// fetched here. An own pattern in creferenzmuster goes before the client's.
QString xsepamandat::createmandatsreferenz()
{
    addreferenzpar(QStringLiteral("[EINRNR]"),
                   sepaclientfield(QStringLiteral("einrnummer")).toString().trimmed());
    addreferenzpar(QStringLiteral("[INTEINRNR]"),
                   sepaclientfield(QStringLiteral("einrnrkir")).toString().trimmed());
    const QString pattern = creferenzmuster.trimmed().isEmpty()
                                ? sepaclientfield(QStringLiteral("smandfrmt")).toString().trimmed()
                                : creferenzmuster.trimmed();
    return preparereferenz(pattern);
}

// Run ahead of each lookup, so that one that finds nothing does not leave the previous mandate's
// data standing.
void xsepamandat::resetmandatsdaten()
{
    nsmnr = nprevsmnr = 0;
    creferenz.clear();
    cart.clear();
    dgueltigab = danlage = dletztelastschrift = QDate();
    cbic.clear();
    ciban.clear();
}

void xsepamandat::setmandatsdaten()
{
    const Record &d = boSMandat.ds;
    nsmnr = d.value(QStringLiteral("smnr")).toInt();
    nprevsmnr = d.value(QStringLiteral("prevsmnr")).toInt();
    creferenz = d.value(QStringLiteral("referenz")).toString().trimmed();
    cart = d.value(QStringLiteral("art")).toString();
    dgueltigab = d.value(QStringLiteral("gueltigab")).toDate();
    danlage = d.value(QStringLiteral("anldat")).toDateTime().date();
    dletztelastschrift = d.value(QStringLiteral("letztels")).toDate();
    cbic = d.value(QStringLiteral("bic")).toString();
    ciban = d.value(QStringLiteral("iban")).toString();
}

// Loads the payer's bank data and name and sets the address placeholders. False means that the
// payer is missing, has no valid bank details or lacks a debtor number that the pattern needs.
bool xsepamandat::setadresspar(qint64 nAdrNr, qint64 nKindNr)
{
    Q_UNUSED(nKindNr);
    ciban.clear();
    cbic.clear();
    cname.clear();
    QueryResult r;
    // A record the caller already holds spares the query, but only if it is this very address;
    // otherwise the database is asked.
    const Record *known =
        payerrecord && nAdrNr > 0 && payerrecord->valueOr(QStringLiteral("adrnr"), Value()).toInt() == nAdrNr
            ? payerrecord
            : nullptr;
    const auto field = [&](const QString &f) { return known ? known->valueOr(f, Value()) : r.value(0, f); };
    bool found = known || (nAdrNr > 0 &&
                           detail::sepaRows(QStringLiteral("ad"),
                                            QStringLiteral("bic, iban, fname, name, vorname, extadrnr"),
                                            QStringLiteral("adrnr = ?"), {nAdrNr}, QString(), r) &&
                           !r.isEmpty());
    QString name, vorname;
    bool ok = found;
    if (found) {
        ciban = xIBANValidator::clearStr(field(QStringLiteral("iban")).toString());
        cbic = field(QStringLiteral("bic")).toString().trimmed().toUpper();
        cname = field(QStringLiteral("fname")).toString().trimmed();
        name = field(QStringLiteral("name")).toString();
        vorname = field(QStringLiteral("vorname")).toString();
        if (ciban.isEmpty()) {
            cerr = QStringLiteral("Angaben zur Bankverbindung (IBAN/BIC) fehlen!");
            ok = false;
        } else if (!oIBAN.validateIBAN(ciban, cbic, true)) {
            cerr = oIBAN.getErrorStr();
            ok = false;
        }
        // Checked even after a bank error, so when both fail cerr names the missing debtor number.
        if (lincludefad) {
            // The debtor number is the address's: the accounting exports assign them.
            nfadnr = 0;
            const qint64 fad = field(QStringLiteral("extadrnr")).toInt();
            if (fad > 0) {
                addreferenzpar(QStringLiteral("[FADNR]"), QString::number(fad));
            } else {
                cerr = QStringLiteral("Keine Debitorennummer vergeben!");
                ok = false;
            }
        }
    }
    // Set on failure too, so that names of the previous payer do not remain in the list.
    addreferenzpar(QStringLiteral("[ADRNR]"), QString::number(nAdrNr));
    addreferenzpar(QStringLiteral("[NAME]"), fsAZ09(name));
    addreferenzpar(QStringLiteral("[VORNAME]"), fsAZ09(vorname));
    addreferenzpar(QStringLiteral("[INITIAL]"), fsAZ09(name).left(1) + fsAZ09(vorname).left(1));
    return ok;
}

// Has no result, as a missing child does not stop the mandate: its placeholders are then filled
// from empty texts.
void xsepamandat::setkindpar(qint64 nKindNr)
{
    QueryResult r;
    const Record *known =
        kindrecord && nKindNr > 0 && kindrecord->valueOr(QStringLiteral("kindnr"), Value()).toInt() == nKindNr
            ? kindrecord
            : nullptr;
    const auto field = [&](const QString &f) { return known ? known->valueOr(f, Value()) : r.value(0, f); };
    const bool found =
        known || (nKindNr > 0 &&
                  detail::sepaRows(QStringLiteral("ki"), QStringLiteral("kindid, name, vorname"),
                                   QStringLiteral("kindnr = ?"), {nKindNr}, QString(), r) &&
                  !r.isEmpty());
    const QString id = found ? QString::number(field(QStringLiteral("kindid")).toInt()) : QString();
    const QString name = found ? field(QStringLiteral("name")).toString() : QString();
    const QString vorname = found ? field(QStringLiteral("vorname")).toString() : QString();
    addreferenzpar(QStringLiteral("[KINDID]"), id);
    // Padding fills up but does not cut: child 37 gives "0037" and "00037". Without a child the
    // two padded forms are "0000" and "00000", while [KINDID] is empty.
    addreferenzpar(QStringLiteral("[KINDID4]"), id.rightJustified(4, u'0'));
    addreferenzpar(QStringLiteral("[KINDID5]"), id.rightJustified(5, u'0'));
    addreferenzpar(QStringLiteral("[KNAME]"), fsAZ09(name));
    addreferenzpar(QStringLiteral("[KVORNAME]"), fsAZ09(vorname));
    addreferenzpar(QStringLiteral("[KLKNAME]"), fsAZaz09(name));
    addreferenzpar(QStringLiteral("[KLKVORNAME]"), fsAZaz09(vorname));
    addreferenzpar(QStringLiteral("[KINITIAL]"), fsAZ09(name).left(1) + fsAZ09(vorname).left(1));
}

// Makes and stores a mandate and returns its key, or 0 on failure. The payer is checked before the
// transaction begins, so bad bank details take no write lock. lDontTestParams is for callers that
// have run validatesepaparams() themselves, for instance once ahead of many mandates.
qint64 xsepamandat::createmandat(qint64 nAdrNr, qint64 nKindNr, bool lMsg, bool lDontTestParams)
{
    if (!lDontTestParams && !validatesepaparams(lMsg)) {
        cerr = QStringLiteral("SEPA-Parameter fehlen!");
        return 0;
    }
    resetmandatsdaten();
    if (!setadresspar(nAdrNr, nKindNr))
        return 0;
    setkindpar(nKindNr);
    const QString payerIban = ciban, payerBic = cbic;
    const DataEnv env = boSMandat.dataEnv();
    Connection *c = detail::sepaConnection(QStringLiteral("smandat"), &env);
    if (!c)
        return 0;
    // The number is the client's highest plus one: taking it and storing the mandate
    // is one step no other writer may interleave.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!boSMandat.new_()) {
        cerr = QStringLiteral("Datensatz für Mandat konnte nicht angelegt werden!");
        return 0;
    }
    Record &d = boSMandat.ds;
    d.set(QStringLiteral("adrnr"), nAdrNr);
    d.set(QStringLiteral("kindnr"), nKindNr);
    d.set(QStringLiteral("gueltigab"), dmandategueltigab);
    d.set(QStringLiteral("gueltig"), true);
    d.set(QStringLiteral("art"), cmandatart);
    d.set(QStringLiteral("iban"), payerIban);
    d.set(QStringLiteral("bic"), payerBic);
    const qint64 key = boSMandat.vkey.toInt();
    QString ref;
    if (!cextmandatsreferenz.trimmed().isEmpty()) {
        ref = cextmandatsreferenz.trimmed();
        // Cleared before the test, so the given reference serves this one attempt and cannot slip
        // into the next mandate, even when it is refused.
        cextmandatsreferenz.clear();
        // A reference given from outside is taken as it is, or not at all.
        if (!boSMandat.isuniquereferenz(ref, key)) {
            cerr = QStringLiteral("Die angegebene Mandatsreferenz '") + ref +
                   QStringLiteral("' ist bereits einem anderen Mandat zugeordnet!");
            return 0;
        }
    } else {
        // Can be set no earlier, since new_() draws the number.
        addreferenzpar(QStringLiteral("[MANDATNR]"),
                       QString::number(d.value(QStringLiteral("mandnr")).toInt()));
        // Two payers of one name, or references that meet after the cut to 35
        // characters, must not share a reference of the creditor.
        ref = boSMandat.uniquereferenz(createmandatsreferenz(), key);
    }
    d.set(QStringLiteral("referenz"), ref);
    // The commit runs only if the write succeeded. The returns above leave without a commit, so a
    // number drawn there is not used up.
    if (!boSMandat.write() || !t.commit()) {
        cerr = QStringLiteral("Datensatz für Mandat konnte nicht angelegt werden!");
        return 0;
    }
    setmandatsdaten();
    // Told only after the commit, so the run state counts no mandate that was not stored. It needs
    // this entry, because while loaded it answers without looking at the database.
    if (boSMandat.runstate && boSMandat.runstate->isLoaded())
        boSMandat.runstate->add(nsmnr, d.value(QStringLiteral("mandnr")).toInt(), creferenz);
    danlage = appContext().today();
    return nsmnr;
}

// On false the fields are empty and do not show an older mandate.
bool xsepamandat::getmandat(qint64 nSmNr)
{
    resetmandatsdaten();
    if (nSmNr == 0 || !boSMandat.read(nSmNr))
        return false;
    setmandatsdaten();
    return true;
}

// Finds the payer's valid mandate, the one with the latest start and, among equal starts, the
// highest key. The start date serves for sorting and not as a filter, so a mandate that begins in
// the future can be found too.
qint64 xsepamandat::getmandatofadress(qint64 nAdrNr, qint64 nKindNr)
{
    resetmandatsdaten();
    if (nAdrNr <= 0)
        return 0;
    QString where = QStringLiteral("adrnr = ? AND gueltig");
    Params p{nAdrNr};
    // With one mandate per child the child must match as well; otherwise any valid mandate of the
    // address will do, whichever child it was made for.
    if (opt::sepamandatjekind.value().toBool()) {
        where += QStringLiteral(" AND kindnr = ?");
        p << nKindNr;
    }
    QueryResult r;
    if (!detail::sepaRows(QStringLiteral("sm"), QStringLiteral("smnr"), where, p,
                          QStringLiteral("gueltigab DESC, smnr DESC"), r) ||
        r.isEmpty())
        return 0;
    return getmandat(r.value(0, QStringLiteral("smnr")).toInt()) ? nsmnr : 0;
}

// Gives a mandate without a start date its start and makes it valid. True means that this was
// written; a mandate that already has a start date is left alone and answers false, though its
// data are still loaded into the fields.
bool xsepamandat::activatemandat(qint64 nSmNr, const QDate &dDate)
{
    if (!boSMandat.read(nSmNr))
        return false;
    bool written = false;
    if (!boSMandat.ds.value(QStringLiteral("gueltigab")).toDate().isValid()) {
        boSMandat.ds.set(QStringLiteral("gueltigab"), dDate);
        boSMandat.ds.set(QStringLiteral("gueltig"), true);
        written = boSMandat.write();
    }
    setmandatsdaten();
    return written;
}

// Translates the stored type into the sequence type of the SEPA direct debit messages: first,
// recurring, one-off and final. An unknown type gives an empty text.
QString xsepamandat::getmandatkennung(const QString &cArt)
{
    const QString a = cArt.trimmed().toUpper();
    if (a == u"E")
        return QStringLiteral("FRST");
    if (a == u"W")
        return QStringLiteral("RCUR");
    if (a == u"1")
        return QStringLiteral("OOFF");
    if (a == u"L")
        return QStringLiteral("FNAL");
    return QString();
}

} // namespace kita
