/*
 * Builds repair plans for debtor numbers and for the ids of addresses, children and staff. Each
 * plan function reads the present rows, works out the new values and collects preview lines
 * together with parameterised UPDATE statements; it changes no data itself. The short functions
 * beside them hand such a plan to runRepair. Placeholders are bound by position, so parameters
 * must be added in the order in which their question marks appear: new values first, then the key,
 * then the client filter. Rows that already hold the right value are left out of the plans.
 */
#include "admin/debtorrepairs.h"

#include "data/odbc.h"

#include <QSet>
#include <limits>

namespace kita {

namespace {

const QString kAdressen = QStringLiteral("adressen");
const QString kBbeleg = QStringLiteral("bbeleg");
const QString kKind = QStringLiteral("kind");

// A query of a table as written on its connection and, where the rows of all clients
// share the table, limited to the active client.
struct ClientQuery
{
    QString sql;
    Params params;
};

// The client filter is appended directly to the condition, so a condition with OR must come in its
// own brackets, or the filter would bind to its last part alone. Callers without a condition pass
// "1 = 1" to give the filter something to follow. Values for placeholders in the condition itself
// are not in params; the caller has to put them in front.
ClientQuery clientRows(const QString &table, const QString &select, const QString &where,
                       const QString &order = QString())
{
    ClientQuery q;
    q.sql = select + QStringLiteral(" FROM ") + tableRef(table) + QStringLiteral(" WHERE ") + where;
    q.sql += serverClientFilter(table, q.params);
    if (!order.isEmpty())
        q.sql += QStringLiteral(" ORDER BY ") + order;
    return q;
}

QueryResult run(const QString &table, const ClientQuery &q)
{
    return repairRows(table, q.sql, q.params);
}

// The condition brings its own WHERE keyword, unlike the one given to clientRows. A result without
// rows counts as 0.
int countOf(const QString &table, const QString &where, const Params &params)
{
    const QueryResult r =
        repairRows(table, QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(table) + where, params);
    return r.isEmpty() ? 0 : int(r.rows.first().value(0).toInt());
}

QString withCount(int n, const QString &text)
{
    return QString::number(n) + text;
}

// The address or child as the preview names it.
QString named(const Value &name, const Value &vorname)
{
    // The outer trim removes the space that is left when one of the two names is empty.
    return (name.toString().trimmed() + u' ' + vorname.toString().trimmed()).trimmed();
}

// Running numbers for the active client's rows in the order of their key: a number of
// 0, or one an earlier row holds, becomes the next after the highest.
void numberMissing(RepairPlan &plan, const QString &table, const QString &key, const QString &field,
                   const QString &label, const QString &nameFields)
{
    const QueryResult r = run(table, clientRows(table,
                                                QStringLiteral("SELECT ") + key + QStringLiteral(", ") +
                                                    field + QStringLiteral(", ") + nameFields,
                                                QStringLiteral("1 = 1"), key));
    // The highest number is found in a pass of its own, because a later row may hold a number that
    // would otherwise be given out earlier.
    qint64 next = 0;
    for (const QList<Value> &row : r.rows)
        next = qMax(next, row.value(1).toInt());
    QSet<qint64> held;
    for (const QList<Value> &row : r.rows) {
        const qint64 id = row.value(1).toInt();
        if (id > 0 && !held.contains(id)) {
            held.insert(id);
            continue;
        }
        // New numbers lie above all existing ones, so they need no entry in held. Negative numbers
        // end up here as well.
        ++next;
        Params p{Value(next), row.value(0)};
        // Has to run before the plan takes p, since it may append the client's value behind the
        // key.
        const QString filter = serverClientFilter(table, p);
        plan.add(named(row.value(2), row.value(3)) + QStringLiteral(" (Nr. ") + row.value(0).toString() +
                     QStringLiteral("): ") + label + u' ' + QString::number(id) +
                     QStringLiteral(" wird zu ") + QString::number(next),
                 table,
                 QStringLiteral("UPDATE ") + tableRef(table) + QStringLiteral(" SET ") + field +
                     QStringLiteral(" = ? WHERE ") + key + QStringLiteral(" = ?") + filter,
                 p);
    }
}

} // namespace

// Inserts cChar before the last nPos characters: "10000" with 3 and "0" gives "10" + "0" + "000",
// so "100000". A position of 0 or less appends. A text that is not longer than nPos comes back
// unchanged, so an empty one stays empty for a positive nPos.
QString insertInDebNr(const QString &cDebNr, int nPos, const QString &cChar)
{
    if (nPos <= 0)
        return cDebNr + cChar;
    if (cDebNr.size() > nPos)
        return cDebNr.left(cDebNr.size() - nPos) + cChar + cDebNr.right(nPos);
    return cDebNr;
}

// Carries the debtor number of each external payer over to the vouchers that name this payer in
// one of three roles. Payers of all clients are read, not just those of the active one. A payer
// whose vouchers all agree leaves no trace in the plan.
RepairPlan planExtBZahlerFadNr()
{
    RepairPlan plan;
    plan.title =
        QStringLiteral("Protokoll zur Datenbereinigung der Debitorennummern externer Beitragszahler:");
    plan.progressCaption = QStringLiteral("Belege überprüfen");
    plan.progressStep = QStringLiteral("Belege korrigiert");
    const bool shared = isServerTable(kBbeleg);
    const QueryResult payers =
        repairRows(kAdressen, QStringLiteral("SELECT adrnr, einrichtng, name, vorname, extadrnr, mnr FROM ") +
                                  tableRef(kAdressen) +
                                  QStringLiteral(" WHERE bzahler = 1 AND extadrnr > 0 ORDER BY mnr, adrnr"));
    int counted = 0;
    int total = 0;
    // Pairs of payer column and debtor number column in the voucher table; each pair is checked
    // and updated separately.
    static const char *const kSlots[3][2] = {
        {"bznr", "bzfadnr"}, {"abznr", "abzfadnr"}, {"wbznr", "wbzfadnr"}};
    for (const QList<Value> &payer : payers.rows) {
        const qint64 fadnr = payer.value(4).toInt();
        // On a server the address numbers of different clients may meet: a payer
        // stands only on the vouchers of its own client.
        const QString own = shared ? QStringLiteral(" AND mnr = ?") : QString();
        int sum = 0;
        QList<RepairChange> changes;
        for (const auto &slot : kSlots) {
            const QString nr = QString::fromLatin1(slot[0]);
            const QString fad = QString::fromLatin1(slot[1]);
            Params p{payer.value(0), Value(fadnr)};
            if (shared)
                p << payer.value(5);
            // NULL needs its own test, because in SQL a comparison of NULL with <> is not true and
            // such vouchers would be missed.
            const QString where = nr + QStringLiteral(" = ? AND (") + fad + QStringLiteral(" IS NULL OR ") +
                                  fad + QStringLiteral(" <> ?)") + own;
            const int n = countOf(kBbeleg, QStringLiteral(" WHERE ") + where, p);
            if (n == 0)
                continue;
            sum += n;
            // The new number comes first for SET, then the parameters of the count again. On a
            // shared table that makes number, address, number, client. Using the same condition
            // twice lets the UPDATE meet the rows that were counted.
            Params up{Value(fadnr)};
            up << p;
            changes.append(RepairChange{QString(), kBbeleg,
                                        QStringLiteral("UPDATE ") + tableRef(kBbeleg) +
                                            QStringLiteral(" SET ") + fad + QStringLiteral(" = ? WHERE ") +
                                            where,
                                        up, QString(), QString()});
        }
        if (sum == 0)
            continue;
        QString who = payer.value(1).toString().trimmed();
        const QString name = named(payer.value(2), payer.value(3));
        who = who.isEmpty() ? name : who + QStringLiteral(", ") + name;
        // One line speaks for all changes of the payer, so the others keep an empty line. The sum
        // counts replaced numbers, not vouchers: a voucher with the payer in two roles adds 2.
        changes.first().line =
            who + QStringLiteral(": ") + QString::number(sum) + QStringLiteral(" Debitorennummern ersetzt");
        plan.changes << changes;
        ++counted;
        total += sum;
    }
    if (counted > 0)
        plan.notes << withCount(counted, QStringLiteral(" externe Beitragszahler verarbeitet"))
                   << withCount(total, QStringLiteral(" Debitorennummern insgesamt ersetzt"));
    // Uses the captured number of payers and ignores the argument, since one payer can bring up to
    // three changes.
    plan.doneText = [counted](int) { return withCount(counted, QStringLiteral(" Belege korrigiert!")); };
    return plan;
}

RepairOutcome repairExtBZahlerFadNr()
{
    return runRepair(planExtBZahlerFadNr());
}

// Widens the stored debtor number ranges and running numbers of all clients by one character.
// Nothing marks a value as already widened, so a further run with the same nPos inserts another
// one: "10000" becomes "100000" and then "1000000".
RepairPlan planDebitorennummernbereiche(int nPos)
{
    RepairPlan plan;
    plan.title = QStringLiteral("Debitorennummernbereiche werden aktualisiert");
    plan.progressCaption = QStringLiteral("Debitorennummernbereiche werden aktualisiert");
    plan.progressStep = QStringLiteral("Debitorennummernbereiche aktualisiert");
    const QString table = QStringLiteral("sysmpr");
    // Applies one conversion to each row of a key and plans an update where the text differs. The
    // row is addressed by idnr alone, and the client number serves the preview line.
    const auto widen = [&](const QString &key, const std::function<QString(const QString &)> &to) {
        const QueryResult r = repairRows(table,
                                         QStringLiteral("SELECT idnr, mnr, deftext FROM ") + tableRef(table) +
                                             QStringLiteral(" WHERE TRIM(defkey) = ? ORDER BY mnr, idnr"),
                                         {Value(key)});
        for (const QList<Value> &row : r.rows) {
            const QString old = row.value(2).toString().trimmed();
            const QString now = to(old);
            if (now == old)
                continue;
            plan.add(QStringLiteral("Mandant ") + row.value(1).toString() + QStringLiteral(", ") + key +
                         QStringLiteral(": ") + old + QStringLiteral(" wird zu ") + now,
                     table,
                     QStringLiteral("UPDATE ") + tableRef(table) +
                         QStringLiteral(" SET deftext = ? WHERE idnr = ?"),
                     {Value(now), row.value(0)});
        }
    };
    // The lower bound gets a 0 and the upper bound a 9, so that the wider range still encloses the
    // old numbers in their new form. With nPos 3, "10000;19999" becomes "100000;199999". Items
    // after the second are trimmed and otherwise kept.
    widen(QStringLiteral("FIBU-DEBNR-VONBIS"), [nPos](const QString &text) {
        QStringList items = text.split(u';');
        for (QString &item : items)
            item = item.trimmed();
        if (!items.isEmpty())
            items.first() = insertInDebNr(items.first(), nPos, QStringLiteral("0"));
        if (items.size() > 1)
            items[1] = insertInDebNr(items[1], nPos, QStringLiteral("9"));
        return items.join(u';');
    });
    // The running number gets the same 0 as the lower bound: with nPos 3, 10123 becomes 100123,
    // which lies inside the widened range of the example above.
    widen(QStringLiteral("FIBU-DEBNR-LFD"),
          [nPos](const QString &text) { return insertInDebNr(text, nPos, QStringLiteral("0")); });
    plan.doneText = [](int n) {
        return withCount(n, QStringLiteral(" Debitorennummernbereiche aktualisiert!"));
    };
    return plan;
}

RepairOutcome updateDebitorennummernbereiche(int nPos)
{
    return runRepair(planDebitorennummernbereiche(nPos));
}

// Address ids that are positive and unique stay as they are; gaps in the numbering are not closed.
RepairPlan planAdrIDs()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Adress-IDs setzen");
    numberMissing(plan, kAdressen, QStringLiteral("adrnr"), QStringLiteral("adrid"),
                  QStringLiteral("Adress-ID"), QStringLiteral("name, vorname"));
    plan.doneText = [](int n) { return withCount(n, QStringLiteral(" Adress-IDs gesetzt")); };
    return plan;
}

// Fills in missing and repeated child ids of the active client and keeps the rest, whereas
// planKindAndMabIds numbers all children anew from 1.
RepairPlan planKinderIds()
{
    RepairPlan plan;
    plan.title = QStringLiteral("IDs für Kinder generieren");
    plan.progressCaption = QStringLiteral("IDs für Kinder generieren");
    plan.progressStep = QStringLiteral("Kind-IDs erzeugt");
    plan.noneText = QStringLiteral("Keine Kinder ohne IDs gefunden!");
    numberMissing(plan, kKind, QStringLiteral("kindnr"), QStringLiteral("kindid"), QStringLiteral("Kind-ID"),
                  QStringLiteral("name, vorname"));
    plan.doneText = [](int n) { return withCount(n, QStringLiteral(" Kind-IDs vergeben")); };
    return plan;
}

RepairOutcome setKinderIds()
{
    return runRepair(planKinderIds());
}

// Gives children and staff of each client ids from 1 upwards without gaps, ordered by anldat and
// then by key. Ids 1, 3, 2 in that order lead to two updates, 3 to 2 and 2 to 3. The updates find
// their row by key and client, not by the old id, so exchanging two ids cannot hit the wrong row.
RepairPlan planKindAndMabIds()
{
    RepairPlan plan;
    plan.title = QStringLiteral("IDs für Kinder und Mitarbeiter generieren");
    const auto renumber = [&plan](const QString &table, const QString &key, const QString &field,
                                  const QString &label, const QString &caption) {
        bool first = true;
        // Every client's rows on a server, numbered per client.
        const QueryResult r = repairRows(table, QStringLiteral("SELECT ") + key + QStringLiteral(", ") +
                                                    field + QStringLiteral(", mnr FROM ") + tableRef(table) +
                                                    QStringLiteral(" ORDER BY mnr, anldat, ") + key);
        // No row is expected to carry client -1, so the first row starts a numbering.
        qint64 client = -1;
        qint64 next = 0;
        for (const QList<Value> &row : r.rows) {
            if (row.value(2).toInt() != client) {
                client = row.value(2).toInt();
                next = 0;
            }
            // Counts before the comparison, so that a row which is already right still uses up its
            // number.
            ++next;
            if (row.value(1).toInt() == next)
                continue;
            // Must be worked out before plan.add, because afterwards the last change is the new
            // one. Parameter 2 of a change is its client. The flag first is needed for the second
            // table, whose first client may equal the last client of the first table.
            const bool newClient =
                plan.changes.isEmpty() || first || plan.changes.last().params.value(2).toInt() != client;
            plan.add(QStringLiteral("Mandant ") + QString::number(client) + QStringLiteral(", ") + label +
                         QStringLiteral(" Nr. ") + row.value(0).toString() + QStringLiteral(": ") +
                         row.value(1).toString() + QStringLiteral(" wird zu ") + QString::number(next),
                     table,
                     QStringLiteral("UPDATE ") + tableRef(table) + QStringLiteral(" SET ") + field +
                         QStringLiteral(" = ? WHERE ") + key + QStringLiteral(" = ? AND mnr = ?"),
                     {Value(next), row.value(0), row.value(2)});
            // The caption goes on the first change of a pass, not on its first row; a pass that
            // changes nothing shows none.
            if (first)
                plan.changes.last().caption = caption;
            if (newClient)
                plan.changes.last().step = QStringLiteral("Mandanten aktualisiert");
            first = false;
        }
    };
    // Each pass under its own caption, a step at each client it renumbers.
    renumber(kKind, QStringLiteral("kindnr"), QStringLiteral("kindid"), QStringLiteral("Kind"),
             QStringLiteral("IDs für Kinder generieren"));
    renumber(QStringLiteral("mitarb"), QStringLiteral("adrnr"), QStringLiteral("mabid"),
             QStringLiteral("Mitarbeiter"), QStringLiteral("IDs für Mitarbeiter generieren"));
    plan.doneText = [](int n) { return withCount(n, QStringLiteral(" IDs aktualisiert")); };
    return plan;
}

RepairOutcome createkindandmabid()
{
    return runRepair(planKindAndMabIds());
}

// Sets each child's id to the debtor number of the payer on its latest matching voucher. Children
// without a usable number keep their id and are listed as notes.
RepairPlan planFADAsKinderIds()
{
    RepairPlan plan;
    plan.title = QStringLiteral("FAD-Nummern als IDs bei Kindern setzen");
    plan.progressCaption = QStringLiteral("FAD-Nummern als IDs bei Kindern setzen");
    plan.noneText = QStringLiteral("Keine Kinder-IDs neu gesetzt!");
    const QueryResult kids =
        run(kKind, clientRows(kKind, QStringLiteral("SELECT kindnr, kindid, name, vorname"),
                              QStringLiteral("1 = 1"), QStringLiteral("kindnr")));
    // Returns before a question or a closing text is set, so an empty client leaves just the
    // titles and noneText.
    if (kids.isEmpty())
        return plan;
    int done = 0;
    int failed = 0;
    for (const QList<Value> &kid : kids.rows) {
        // Sorted by validity start and then voucher number, both descending, so the first row is
        // the latest voucher. Only that row counts: if it holds no number, older vouchers are not
        // searched.
        const ClientQuery q = clientRows(kBbeleg, QStringLiteral("SELECT bzfadnr"),
                                         QStringLiteral("kindnr = ? AND btyp = 'V' AND bznr > 0"),
                                         QStringLiteral("gueltigvon DESC, bgnr DESC"));
        // The child number belongs to the first placeholder of the condition, so it goes in front
        // of the parameters of the client filter.
        Params p{kid.value(0)};
        p << q.params;
        const QueryResult fee = repairRows(kBbeleg, q.sql, p);
        const qint64 fadnr = fee.isEmpty() ? 0 : fee.rows.first().value(0).toInt();
        const QString who = named(kid.value(2), kid.value(3));
        // The child number holds 4 bytes: a longer debtor number would be cut.
        if (fadnr <= 0 || fadnr > std::numeric_limits<qint32>::max()) {
            ++failed;
            plan.notes << who + (fadnr <= 0 ? QStringLiteral(": keine FAD-Nummer")
                                            : QStringLiteral(": FAD-Nummer ") + QString::number(fadnr) +
                                                  QStringLiteral(" ist als Kind-ID zu groß"));
            continue;
        }
        // Counted before the comparison, so done includes children whose id was already right, and
        // done plus failed gives the number of children.
        ++done;
        if (kid.value(1).toInt() == fadnr)
            continue;
        Params up{Value(fadnr), kid.value(0)};
        const QString filter = serverClientFilter(kKind, up);
        plan.add(who + QStringLiteral(": Kind-ID ") + kid.value(1).toString() + QStringLiteral(" wird zu ") +
                     QString::number(fadnr),
                 kKind,
                 QStringLiteral("UPDATE ") + tableRef(kKind) +
                     QStringLiteral(" SET kindid = ? WHERE kindnr = ?") + filter,
                 up);
    }
    const int children = kids.size();
    plan.question = QStringLiteral("Möchten Sie für die ") + QString::number(children) +
                    QStringLiteral(" Kinder des Mandanten die KindIDs aud die FAD-Nummer setzen?");
    plan.doneText = [children, done, failed](int) {
        return withCount(children, QStringLiteral(" Kinder verarbeitet\n")) +
               withCount(done, QStringLiteral(" Kind-IDs neu gesetzt\n")) +
               withCount(failed, QStringLiteral(" fehlende FAD-Nummern"));
    };
    return plan;
}

RepairOutcome setFADAsKinderIds()
{
    return runRepair(planFADAsKinderIds());
}

// Clears the debtor numbers and related ids on the active client's addresses and vouchers. Rows
// with nothing to clear are not selected, so a second run directly after the first finds no rows.
// The preview keeps the old values of an address, but of a voucher just its number.
RepairPlan planResetFADNummern()
{
    RepairPlan plan;
    plan.title = QStringLiteral("FAD-Nummern werden zurückgesetzt...");
    plan.progressCaption = QStringLiteral("Velnar-DIDI");
    plan.progressText = QStringLiteral("FAD-Nummern werden zurückgesetzt...");
    plan.quietWhenNone = true;
    const QueryResult adr = run(
        kAdressen,
        clientRows(kAdressen, QStringLiteral("SELECT adrnr, name, vorname, extadrnr, extadrid, extadrpar"),
                   QStringLiteral("(COALESCE(extadrnr, 0) <> 0 OR TRIM(COALESCE(extadrid, '')) <> '' "
                                  "OR TRIM(COALESCE(extadrpar, '')) <> '')"),
                   QStringLiteral("adrnr")));
    for (const QList<Value> &row : adr.rows) {
        Params p{row.value(0)};
        const QString filter = serverClientFilter(kAdressen, p);
        plan.add(named(row.value(1), row.value(2)) + QStringLiteral(": FAD-Nummer ") +
                     row.value(3).toString() + QStringLiteral(" / ") + row.value(4).toString().trimmed() +
                     QStringLiteral(" / ") + row.value(5).toString().trimmed() + QStringLiteral(" gelöscht"),
                 kAdressen,
                 QStringLiteral("UPDATE ") + tableRef(kAdressen) +
                     QStringLiteral(" SET extadrnr = 0, extadrid = '', extadrpar = '' WHERE adrnr = ?") +
                     filter,
                 p);
    }
    // Joins the tests of all three payer roles, three columns each, into one OR chain. It starts
    // with "COALESCE(bzfadnr, 0) <> 0 OR COALESCE(bzobjnr, 0) <> 0", and a single hit selects the
    // voucher.
    QString any;
    for (const char *payer : {"bz", "abz", "wbz"}) {
        const QString b = QString::fromLatin1(payer);
        any += (any.isEmpty() ? QString() : QStringLiteral(" OR ")) + QStringLiteral("COALESCE(") + b +
               QStringLiteral("fadnr, 0) <> 0 OR COALESCE(") + b +
               QStringLiteral("objnr, 0) <> 0 OR TRIM(COALESCE(") + b + QStringLiteral("fadid, '')) <> ''");
    }
    // The brackets around the chain keep the appended client filter valid for all nine tests.
    const QueryResult vouchers = run(kBbeleg, clientRows(kBbeleg, QStringLiteral("SELECT bgnr"),
                                                         u'(' + any + u')', QStringLiteral("bgnr")));
    for (const QList<Value> &row : vouchers.rows) {
        Params p{row.value(0)};
        const QString filter = serverClientFilter(kBbeleg, p);
        // One statement clears all nine columns, whichever of them caused the hit; the columns
        // here and the tests above must be kept in step.
        plan.add(
            QStringLiteral("Beleg Nr. ") + row.value(0).toString() +
                QStringLiteral(": FAD-Nummern der Beitragszahler gelöscht"),
            kBbeleg,
            QStringLiteral("UPDATE ") + tableRef(kBbeleg) +
                QStringLiteral(" SET bzfadnr = 0, bzfadid = '', bzobjnr = 0, abzfadnr = 0, abzfadid = '', "
                               "abzobjnr = 0, wbzfadnr = 0, wbzfadid = '', wbzobjnr = 0 WHERE bgnr = ?") +
                filter,
            p);
    }
    plan.doneText = [](int n) { return withCount(n, QStringLiteral(" Datensätze aktualisiert")); };
    return plan;
}

RepairOutcome resetFADNummern()
{
    return runRepair(planResetFADNummern());
}

// Appends a zero to the debtor numbers of addresses, vouchers and youth offices by multiplying by
// 10, so 12345 becomes 123450. The values do not show whether this was done before: each further
// run multiplies again.
RepairPlan planShiftFADNummern()
{
    RepairPlan plan;
    plan.title = QStringLiteral("FAD-Nummern mit 10 multiplizieren...");
    plan.progressCaption = QStringLiteral("Velnar-DIDI");
    plan.progressText = QStringLiteral("FAD-Nummern mit 10 multiplizieren...");
    plan.quietWhenNone = true;
    // The columns hold 15 digits.
    constexpr qint64 kLargest = 99999999999999LL;
    const auto fits = [](qint64 v) { return v >= -kLargest && v <= kLargest; };
    // Plans one table: a row is selected when at least one of its fields is not 0, and then all
    // its fields are written in a single statement. The field order of the SELECT, the SET list
    // and the parameters is the same, with the key following as the last value before the client
    // filter.
    const auto shift = [&](const QString &table, const QString &key, const QStringList &fields,
                           const QString &label) {
        QString where;
        for (const QString &f : fields)
            where += (where.isEmpty() ? QString() : QStringLiteral(" OR ")) + QStringLiteral("COALESCE(") +
                     f + QStringLiteral(", 0) <> 0");
        const QueryResult r =
            run(table, clientRows(table, QStringLiteral("SELECT ") + key + u',' + fields.join(u','),
                                  u'(' + where + u')', key));
        for (const QList<Value> &row : r.rows) {
            QStringList set;
            QStringList shown;
            Params p;
            bool ok = true;
            for (int i = 0; i < fields.size(); ++i) {
                const qint64 v = row.value(i + 1).toInt();
                // One number that is too long rules out the whole row, so a voucher never ends up
                // with some numbers shifted and others not.
                ok = ok && fits(v);
                set << fields.at(i) + QStringLiteral(" = ?");
                p << Value(v * 10);
                // Fields of 0 are written back as 0 but left out of the preview line.
                if (v != 0)
                    shown << QString::number(v) + QStringLiteral(" wird zu ") + QString::number(v * 10);
            }
            const QString line = label + QStringLiteral(" Nr. ") + row.value(0).toString() +
                                 QStringLiteral(": ") + shown.join(QStringLiteral(", "));
            if (!ok) {
                // The row goes into the notes instead of the changes, so the user sees which
                // numbers were left as they are.
                plan.notes << line + QStringLiteral(" (zu lang für die Debitorennummer)");
                continue;
            }
            // The key may be added only now, after the values of all fields, as its placeholder
            // stands behind the SET list.
            p << row.value(0);
            const QString filter = serverClientFilter(table, p);
            plan.add(line, table,
                     QStringLiteral("UPDATE ") + tableRef(table) + QStringLiteral(" SET ") +
                         set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key +
                         QStringLiteral(" = ?") + filter,
                     p);
        }
    };
    shift(kAdressen, QStringLiteral("adrnr"), {QStringLiteral("extadrnr")}, QStringLiteral("Adresse"));
    shift(kBbeleg, QStringLiteral("bgnr"),
          {QStringLiteral("bzfadnr"), QStringLiteral("abzfadnr"), QStringLiteral("wbzfadnr")},
          QStringLiteral("Beleg"));
    shift(QStringLiteral("jugamt"), QStringLiteral("janr"), {QStringLiteral("fadnr")},
          QStringLiteral("Jugendamt"));
    plan.doneText = [](int n) { return withCount(n, QStringLiteral(" Datensätze aktualisiert")); };
    return plan;
}

RepairOutcome shiftFADNummern()
{
    return runRepair(planShiftFADNummern());
}

} // namespace kita
