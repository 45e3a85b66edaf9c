/*
 * Finds wrong references between tables and turns them into a RepairPlan: SQL changes, each with a
 * line for the log. The plan functions read and collect; their counterparts pass the plan to
 * runRepair(), which shows it, asks and executes it. Tables on a server can hold the rows of
 * several clients, so the conditions there carry the client as well, through serverClientFilter()
 * or an explicit mnr. planBadReferences() differs in that it asks questions while planning and
 * that its later findings build on deletions planned earlier.
 */
#include "admin/refchecks.h"

#include "data/clientschema.h"
#include "data/odbc.h"
#include "util/messages.h"

#include <QHash>
#include <QSet>

namespace kita {

namespace {

QString ref(const QString &table)
{
    return tableRef(table);
}

// Reads as: rows of table whose column has no match in parent.parentColumn are deleted by key. The
// two column names can differ, as in bpos, whose parentnr must exist as bgnr in bbeleg and whose
// rows are deleted by bpnr.
struct Rule
{
    const char *table;
    const char *column;
    const char *parent;
    const char *parentColumn;
    const char *key;
};

// Memberships of vanished clients and groups go first, so that the clients and groups
// they leave without any membership are found after them.
const Rule kRules[] = {
    {"erzber", "kindnr", "kind", "kindnr", "idnr"},
    {"gruki", "kindnr", "kind", "kindnr", "gknr"},
    {"gruki", "grunr", "gruppe", "grunr", "gknr"},
    {"grultg", "adrnr", "adressen", "adrnr", "idnr"},
    {"grultg", "grunr", "gruppe", "grunr", "idnr"},
    {"belegung", "kindnr", "kind", "kindnr", "idnr"},
    {"bvorlage", "bsmanr", "beitrsma", "bsmanr", "idnr"},
    {"bpos", "parentnr", "bbeleg", "bgnr", "bpnr"},
    {"mitarb", "adrnr", "adressen", "adrnr", "adrnr"},
    {"anstell", "adrnr", "adressen", "adrnr", "idnr"},
    {"sysmgm", "mannr", "sysman", "mannr", "idnr"},
    {"sysmgm", "mangrpnr", "sysmgr", "mangrpnr", "idnr"},
};

QString upper(const char *name)
{
    return QString::fromLatin1(name).toUpper();
}

// A row by its key; on a server the keys of different clients may meet, so the row's
// client is part of it.
void deleteRow(RepairPlan &plan, const QString &table, const QString &key, const Value &nr, const Value &mnr,
               const QString &line)
{
    // For system tables the caller passes an empty or 0 mnr, which leaves the key alone as the
    // condition. Statement and Params follow the same flag so that placeholders and values match.
    const bool shared = isServerTable(table) && mnr.toInt() > 0;
    plan.add(line, table,
             QStringLiteral("DELETE FROM ") + ref(table) + QStringLiteral(" WHERE ") + key +
                 QStringLiteral(" = ?") + (shared ? QStringLiteral(" AND mnr = ?") : QString()),
             shared ? Params{nr, mnr} : Params{nr});
}

bool present(const QString &table)
{
    return tablePresent(table);
}

} // namespace

// Works in three stages: rows without a parent by kRules, then main clients without a membership,
// then groups without one. Nothing is deleted yet, so the later stages can't see the first one's
// effect in the database and leave out goneMemberships themselves. Example: membership 8 links the
// vanished client 3 to group 5. The first stage plans its deletion, and if it was the group's only
// membership, the last stage plans the deletion of group 5 too.
RepairPlan planBadReferences()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Protokoll zur Datenprüfung:");
    plan.quietWhenNone = true;
    QSet<qint64> goneMemberships;
    for (const Rule &rule : kRules) {
        const QString table = QString::fromLatin1(rule.table);
        const QString parent = QString::fromLatin1(rule.parent);
        // Without the parent table there is nothing to compare with, so the rule is skipped
        // instead of taking its rows for orphans.
        if (!present(table) || !present(parent))
            continue;
        const QString column = QString::fromLatin1(rule.column);
        const QString key = QString::fromLatin1(rule.key);
        // The sys tables are read without an mnr. The constant 0 keeps the client in the third
        // column, where deleteRow() gets it from.
        const bool system = table.startsWith(QStringLiteral("sys"));
        // The inner IS NOT NULL is essential: a single null in the list makes NOT IN unknown for
        // each unmatched row, and no orphan would be found.
        const QueryResult r = repairRows(
            table, QStringLiteral("SELECT ") + key + QStringLiteral(", ") + column +
                       (system ? QStringLiteral(", 0") : QStringLiteral(", mnr")) + QStringLiteral(" FROM ") +
                       ref(table) + QStringLiteral(" WHERE ") + column + QStringLiteral(" NOT IN (SELECT ") +
                       QString::fromLatin1(rule.parentColumn) + QStringLiteral(" FROM ") + ref(parent) +
                       QStringLiteral(" WHERE ") + QString::fromLatin1(rule.parentColumn) +
                       QStringLiteral(" IS NOT NULL) ORDER BY ") + key);
        for (const QList<Value> &row : r.rows) {
            if (table == QStringLiteral("sysmgm")) {
                // Both rules may name one membership.
                if (goneMemberships.contains(row.value(0).toInt()))
                    continue;
                goneMemberships.insert(row.value(0).toInt());
            }
            deleteRow(plan, table, key, row.value(0), row.value(2),
                      upper(rule.table) + QStringLiteral(" Nr. ") + row.value(0).toString() +
                          QStringLiteral(": ") + upper(rule.parent) + u' ' +
                          QString::fromLatin1(rule.parentColumn) + u' ' + row.value(1).toString() +
                          QStringLiteral(" fehlt"));
        }
    }
    // What is left of the memberships after the deletions above.
    const QString mgm = QStringLiteral("sysmgm");
    if (!present(mgm) || !present(QStringLiteral("sysman")) || !present(QStringLiteral("sysmgr")))
        return plan;
    QSet<qint64> members;
    QSet<qint64> groups;
    for (const QList<Value> &row :
         repairRows(mgm, QStringLiteral("SELECT idnr, mannr, mangrpnr FROM ") + ref(mgm)).rows) {
        // Memberships due for deletion don't count; otherwise their clients and groups would still
        // look occupied.
        if (goneMemberships.contains(row.value(0).toInt()))
            continue;
        members.insert(row.value(1).toInt());
        groups.insert(row.value(2).toInt());
    }
    // A main client outside every group would vanish from every client list with its
    // data: only on the administrator's word for that client.
    const QString sysman = QStringLiteral("sysman");
    // Only clients whose parentnr is 0 or null are looked at. One with a parent is passed over
    // even if it has no membership.
    for (const QList<Value> &row :
         repairRows(sysman, QStringLiteral("SELECT mannr, name FROM ") + ref(sysman) +
                                QStringLiteral(" WHERE COALESCE(parentnr, 0) = 0 ORDER BY mannr"))
             .rows) {
        if (members.contains(row.value(0).toInt()))
            continue;
        const QString who =
            QStringLiteral("Mandant ") + row.value(0).toString() + u' ' + row.value(1).toString().trimmed();
        // Asked while planning, before the log and the closing question. A refusal becomes a note,
        // so the case still appears in the log although the client stays.
        if (MsgNoYes(who + QStringLiteral(" gehört zu keiner Mandantengruppe.\nSoll der Mandant aus der "
                                          "Mandantentabelle gelöscht werden?")))
            deleteRow(plan, sysman, QStringLiteral("mannr"), row.value(0), Value(),
                      who + QStringLiteral(": gehört zu keiner Mandantengruppe"));
        else
            plan.notes << who + QStringLiteral(": gehört zu keiner Mandantengruppe, nicht gelöscht");
    }
    const QString sysmgr = QStringLiteral("sysmgr");
    for (const QList<Value> &row : repairRows(sysmgr, QStringLiteral("SELECT mangrpnr, name FROM ") +
                                                          ref(sysmgr) + QStringLiteral(" ORDER BY mangrpnr"))
                                       .rows)
        if (!groups.contains(row.value(0).toInt()))
            deleteRow(plan, sysmgr, QStringLiteral("mangrpnr"), row.value(0), Value(),
                      QStringLiteral("Mandantengruppe ") + row.value(0).toString() + u' ' +
                          row.value(1).toString().trimmed() + QStringLiteral(": ohne Mitglieder"));
    plan.doneText = [](int n) { return QString::number(n) + QStringLiteral(" Datensätze gelöscht"); };
    return plan;
}

RepairOutcome deleteBadReferences()
{
    // runRepair() checks the right too, but planning can already ask about single clients, and
    // that must not start for a user without the right.
    if (!hasRepairRight())
        return RepairOutcome{RepairStatus::NoRight, 0, QString(), QString()};
    if (!MsgYesNo(QStringLiteral("Möchten Sie fehlerhafte Datenreferenzen entfernen?")))
        return RepairOutcome{RepairStatus::Declined, 0, QString(), QString()};
    return runRepair(planBadReferences());
}

// Takes the link rows in erzber as the truth and sets the flag to match. An address whose flag is
// null or 0 but whose number occurs in erzber gets 1; a flag without a link is left as it is.
RepairPlan planErzBer()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Fehlerhafte Bezüge bei den Erziehungsberechtigten korrigiert");
    plan.progressCaption = QStringLiteral("Fehlerhafte Bezüge bei den Erziehungsberechtigten korrigiert");
    const QString adressen = QStringLiteral("adressen");
    const QString erzber = QStringLiteral("erzber");
    Params p;
    // Fills p along with the text, so p belongs to the query that holds this filter. The alias "a"
    // has to match the one in the FROM clause.
    const QString filter = serverClientFilter(adressen, p, QStringLiteral("a"));
    const QueryResult r = repairRows(
        adressen,
        QStringLiteral("SELECT a.adrnr, a.name, a.vorname, a.mnr FROM ") + ref(adressen) +
            QStringLiteral(" a WHERE COALESCE(a.erzber, 0) = 0 AND a.adrnr IN (SELECT adrnr FROM ") +
            ref(erzber) + QStringLiteral(")") + filter + QStringLiteral(" ORDER BY a.adrnr"),
        p);
    // On a server the same adrnr may occur under another client, so the row's own mnr joins the
    // condition.
    const bool shared = isServerTable(adressen);
    for (const QList<Value> &row : r.rows)
        plan.add((row.value(1).toString().trimmed() + u' ' + row.value(2).toString().trimmed()).trimmed() +
                     QStringLiteral(" (Nr. ") + row.value(0).toString() +
                     QStringLiteral("): als Erziehungsberechtigter gekennzeichnet"),
                 adressen,
                 QStringLiteral("UPDATE ") + ref(adressen) +
                     QStringLiteral(" SET erzber = 1 WHERE adrnr = ?") +
                     (shared ? QStringLiteral(" AND mnr = ?") : QString()),
                 shared ? Params{row.value(0), row.value(3)} : Params{row.value(0)});
    plan.doneText = [](int n) { return QString::number(n) + QStringLiteral(" Bezüge korrigiert."); };
    return plan;
}

RepairOutcome repairErzBer()
{
    return runRepair(planErzBer());
}

// Goes by the child: where booking and child disagree on the client, the booking's mnr is changed.
// Example: booking 7 stands under client 2 and its child under client 5, so the change amounts to
// SET mnr = 5 WHERE idnr = 7 AND mnr = 2.
RepairPlan planBuchungsreferenzen()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Fehlerhafte Bezüge werden korrigiert");
    plan.progressCaption = QStringLiteral("Fehlerhafte Bezüge werden korrigiert");
    plan.progressStep = QStringLiteral("Fehlerhafte Bezüge korrigiert");
    // Only a server keeps the rows of several clients in one table.
    if (!isServerTable(QStringLiteral("belegung")) || !isServerTable(QStringLiteral("sysman"))) {
        plan.noneText = QStringLiteral("Keine Verbindung zur Datenquelle");
        return plan;
    }
    const QString b = ref(QStringLiteral("belegung"));
    const QString k = ref(QStringLiteral("kind"));
    const QString m = ref(QStringLiteral("sysman"));
    // The inner joins leave out bookings whose child or either client has no row. sysman is joined
    // twice to name both clients in the log. No client filter is applied, since the comparison
    // runs across clients.
    const QueryResult r = repairRows(
        QStringLiteral("belegung"),
        QStringLiteral(
            "SELECT b.idnr, b.mnr, k.mnr, k.kindid, k.name, k.vorname, mk.name, mb.name, b.belvon, b.belbis "
            "FROM ") +
            b + QStringLiteral(" b JOIN ") + k + QStringLiteral(" k ON k.kindnr = b.kindnr JOIN ") + m +
            QStringLiteral(" mk ON mk.mannr = k.mnr JOIN ") + m +
            QStringLiteral(
                " mb ON mb.mannr = b.mnr WHERE b.mnr <> k.mnr ORDER BY k.mnr, k.kindid, b.belbis"));
    // Column 2 is the child's client and gets written; column 1, the booking's old client, stays
    // in the condition so that the row is matched as it was read.
    for (const QList<Value> &row : r.rows)
        plan.add(QStringLiteral("Kind ") + row.value(3).toString() + u' ' +
                     row.value(4).toString().trimmed() + QStringLiteral(", ") +
                     row.value(5).toString().trimmed() + QStringLiteral(": Buchung ") +
                     row.value(8).toDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                     row.value(9).toDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" von ") +
                     row.value(7).toString().trimmed() + QStringLiteral(" zu ") +
                     row.value(6).toString().trimmed(),
                 QStringLiteral("belegung"),
                 QStringLiteral("UPDATE ") + b + QStringLiteral(" SET mnr = ? WHERE idnr = ? AND mnr = ?"),
                 {row.value(2), row.value(0), row.value(1)});
    plan.doneText = [](int n) {
        return QString::number(n) + QStringLiteral(" Fehlerhafte Bezüge korrigiert!");
    };
    return plan;
}

RepairOutcome repairBuchungsreferenzen()
{
    return runRepair(planBuchungsreferenzen());
}

// Swaps the first folder of the stored paths. With the old number 12 and the new number 34,
// "12\a.pdf" becomes "34\a.pdf". "123\a.pdf" stays because the compared prefix includes the
// backslash, and "x\12\a.pdf" because the number is not in front.
RepairPlan planArchivDateiPfad(const QString &cOldEinrNr, const QString &cNewEinrNr)
{
    RepairPlan plan;
    plan.title = QStringLiteral("Archivpfade werden aktualisiert");
    plan.progressCaption = QStringLiteral("Archivpfade werden aktualisiert");
    plan.progressStep = QStringLiteral("Pfadangaben aktualisiert");
    plan.noneText =
        QStringLiteral("Es wurden keine Pfadangaben mit der ursprüngichen Einrichtungsnummer gefunden!");
    const QString from = cOldEinrNr.trimmed() + u'\\';
    const QString to = cNewEinrNr.trimmed() + u'\\';
    // A blank old number would leave a bare backslash as the prefix, and a blank new one a path
    // without its folder, so both must be given.
    if (cOldEinrNr.trimmed().isEmpty() || cNewEinrNr.trimmed().isEmpty())
        return plan;
    const QString table = QStringLiteral("archiv");
    Params p;
    const QString filter = serverClientFilter(table, p);
    const QueryResult r =
        repairRows(table,
                   QStringLiteral("SELECT avnr, datei FROM ") + ref(table) +
                       QStringLiteral(" WHERE datei IS NOT NULL") + filter + QStringLiteral(" ORDER BY avnr"),
                   p);
    for (const QList<Value> &row : r.rows) {
        const QString datei = row.value(1).toString();
        // The number counts only as the path's first folder.
        if (!datei.startsWith(from))
            continue;
        const QString now = to + datei.mid(from.size());
        // The order counts: new path, key, then what the filter appends, just as the placeholders
        // stand in the statement.
        Params up{Value(now), row.value(0)};
        const QString f = serverClientFilter(table, up);
        plan.add(datei + QStringLiteral(" wird zu ") + now, table,
                 QStringLiteral("UPDATE ") + ref(table) + QStringLiteral(" SET datei = ? WHERE avnr = ?") + f,
                 up);
    }
    plan.doneText = [](int n) { return QString::number(n) + QStringLiteral(" Pfadangaben korrigiert!"); };
    return plan;
}

RepairOutcome updateArchivDateiPfad(const QString &cOldEinrNr, const QString &cNewEinrNr)
{
    return runRepair(planArchivDateiPfad(cOldEinrNr, cNewEinrNr));
}

// Works in three steps: gather the function rows that mention the certificate, keep the latest
// valid start per adrnr, then compare it with fuehrzeugn. Example: starts on 01.03.2020 and
// 01.06.2022 give 01.06.2022. A stored 01.01.2021 is replaced by it; a stored 01.06.2022 or later
// stays.
RepairPlan planFuehrungszeugnis()
{
    RepairPlan plan;
    plan.title = QStringLiteral("Angaben zum Führungszeugnis auf Mitarbeiter übertragen");
    plan.progressCaption = QStringLiteral("Angaben zum Führungszeugnis auf Mitarbeiter übertragen");
    plan.progressStep = QStringLiteral("Datumswerte aktualisiert");
    plan.noneText = QStringLiteral("Keine Angaben zum Führungszeugnis gefunden!");
    const QString mabfun = QStringLiteral("mabfun");
    const QString mitarb = QStringLiteral("mitarb");
    Params p;
    const QString filter = serverClientFilter(mabfun, p, QStringLiteral("m"));
    // The left join keeps rows whose funr has no match in funktion, since betreff alone may hold
    // the word. The 1 = 1 gives the filter text a condition to follow.
    const QueryResult all =
        repairRows(mabfun,
                   QStringLiteral("SELECT m.adrnr, m.fuvon, m.betreff, f.bez FROM ") + ref(mabfun) +
                       QStringLiteral(" m LEFT JOIN ") + ref(QStringLiteral("funktion")) +
                       QStringLiteral(" f ON f.funr = m.funr WHERE 1 = 1") + filter,
                   p);
    // Matched as written, capitals and all (LIKE would ignore the case).
    const QString word = QStringLiteral("Führungszeugnis");
    QueryResult r;
    for (const QList<Value> &row : all.rows)
        if (row.value(2).toString().contains(word) || row.value(3).toString().contains(word))
            r.rows << row;
    // The latest start per staff member.
    QHash<qint64, QDate> latest;
    for (const QList<Value> &row : r.rows) {
        const QDate von = row.value(1).toDate();
        if (!von.isValid())
            continue;
        // The first access for a staff member creates an invalid date, which the next test
        // replaces with the start at hand.
        QDate &d = latest[row.value(0).toInt()];
        if (!d.isValid() || von > d)
            d = von;
    }
    if (r.isEmpty())
        return plan;
    // QHash keeps no fixed order; sorting by number gives the log and the updates a stable one.
    QList<qint64> staff = latest.keys();
    std::sort(staff.begin(), staff.end());
    for (const qint64 adrnr : staff) {
        Params q{Value(adrnr)};
        const QString f = serverClientFilter(mitarb, q);
        const QueryResult m = repairRows(mitarb,
                                         QStringLiteral("SELECT fuehrzeugn FROM ") + ref(mitarb) +
                                             QStringLiteral(" WHERE adrnr = ?") + f,
                                         q);
        if (m.isEmpty())
            continue;
        const QDate old = m.rows.first().value(0).toDate();
        const QDate von = latest.value(adrnr);
        // Dates only move forward, while an empty stored date gives way to whatever start was
        // found.
        if (old.isValid() && old >= von)
            continue;
        Params up{Value(von), Value(adrnr)};
        const QString uf = serverClientFilter(mitarb, up);
        plan.add(QStringLiteral("Mitarbeiter Nr. ") + QString::number(adrnr) +
                     QStringLiteral(": Führungszeugnis ") +
                     (old.isValid() ? old.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("(leer)")) +
                     QStringLiteral(" wird zu ") + von.toString(QStringLiteral("dd.MM.yyyy")),
                 mitarb,
                 QStringLiteral("UPDATE ") + ref(mitarb) +
                     QStringLiteral(" SET fuehrzeugn = ? WHERE adrnr = ?") + uf,
                 up);
    }
    plan.doneText = [](int n) {
        return QString::number(n) + QStringLiteral(" Datumswerte zum Führungszeugnis korrigiert!");
    };
    return plan;
}

RepairOutcome updateFuehrungszeugnisAusFunktionen()
{
    return runRepair(planFuehrungszeugnis());
}

// Stands apart from the repair plans: it builds no log and asks for no administrator right here,
// it just counts and makes an offer.
void testArtenOfZusatzfunktionen()
{
    const QString table = QStringLiteral("funktion");
    Params p;
    const QString filter = serverClientFilter(table, p);
    const QueryResult r = repairRows(
        table, QStringLiteral("SELECT COUNT(*) FROM ") + ref(table) + QStringLiteral(" WHERE 1 = 1") + filter,
        p);
    // COUNT(*) yields one row even for an empty table, so an empty result means that the query
    // failed; no offer is made then.
    if (r.isEmpty() || r.rows.first().value(0).toInt() > 0)
        return;
    if (MsgYesNo(
            QStringLiteral("Sie haben noch keine Arten von Zusatzfunktionen/Qualifikationen angelegt.\n\n"
                           "Wollen Sie hier einen vorgegebenen Katalog übernehmen?")))
        createBasisFunktionen();
}

} // namespace kita
