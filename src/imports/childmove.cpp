#include "imports/childmove.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/dataenv.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "io/batchrun.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>

namespace kita {

namespace {

const QString kKind = QStringLiteral("kind");
const QString kAddresses = QStringLiteral("adressen");
const QString kVouchers = QStringLiteral("bbeleg");
const QString kPositions = QStringLiteral("bpos");
const QString kMandates = QStringLiteral("smandat");

bool hasField(const TableDef &t, const char *name)
{
    return t.field(QString::fromLatin1(name)) != nullptr;
}

// The client tables whose rows belong to one child: those with the child's number and
// the client's.
QList<const TableDef *> childTables()
{
    QList<const TableDef *> out;
    for (const TableDef *t : Catalogue::instance().tables(TableScope::Client))
        if (hasField(*t, "kindnr") && hasField(*t, "mnr") && tablePresent(t->name))
            out << t;
    return out;
}

// The first column of the first row as a number, 0 when none; nullopt when the rows cannot be
// read, which is never taken for none: a count that failed would move a billed child, move an
// address a child staying behind still uses, or take a key the new client holds.
std::optional<qint64> intOf(Connection &c, const QString &sql, const Params &p)
{
    QueryResult r;
    if (!c.query(sql, p, r))
        return std::nullopt;
    return r.first(Value(qint64(0))).toInt();
}

// The first column of the first row as trimmed text, "" when none; nullopt when it cannot be read.
std::optional<QString> textOf(Connection &c, const QString &sql, const Params &p)
{
    QueryResult r;
    if (!c.query(sql, p, r))
        return std::nullopt;
    return r.first(Value(QString())).toString().trimmed();
}

QString unread()
{
    return QStringLiteral(
        "Die gespeicherten Daten des Kindes oder der Mandanten konnten nicht gelesen werden. "
        "Das Kind bleibt im bisherigen Mandanten.");
}

// Everything one move needs, found before its transaction starts: keys for the copies of
// guardians (and other addresses) that a child staying behind still uses.
struct Plan
{
    qint64 kindnr = 0;
    qint64 source = 0;
    qint64 target = 0;
    qint64 area = 0;
    QList<const TableDef *> tables;
    QList<ReferenceDef> addressRefs; // address columns of the child's tables
    QSet<qint64> moved;              // addresses that go along
    QHash<qint64, qint64> copied;    // address kept behind -> key of its copy
    QHash<qint64, qint64> mandates;  // payer's mandate kept behind -> key of its copy
    QHash<qint64, QString> dropped;  // payer's mandate the target cannot debit on -> payer's name
    QHash<qint64, qint64> feeTypes;  // fee type of the source -> the target's of the same name
    // Per column of the child's rows that names a row of a client's list (table.column): the
    // source's row -> the target's of the same name.
    QHash<QString, QHash<qint64, qint64>> links;
};

// The payer slots of a voucher or agreement: the payer's address and the mandate column.
const char *const kSlots[][2] = {{"bznr", "bzsmnr"}, {"abznr", "abzsmnr"}, {"wbznr", "wbzsmnr"}};

// The client's creditor id, "" when it has none; nullopt when it cannot be read (a failed read
// is no other creditor: the payer would lose the mandate the child's agreement debits on).
std::optional<QString> creditorId(qint64 mannr)
{
    Connection *c = systemConnection();
    // A system store without the clients' table (a bare client file) holds no creditor ids.
    if (!c || !c->tableExists(QStringLiteral("sysman"), systemSchema()))
        return QString();
    QueryResult shape;
    if (!c->query(QStringLiteral("SELECT * FROM ") + systemTable(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE 1 = 0"),
                  {}, shape))
        return std::nullopt;
    if (shape.columnIndex(QStringLiteral("sepaglid")) < 0)
        return QString();
    const std::optional<QString> id =
        textOf(*c,
               QStringLiteral("SELECT sepaglid FROM ") + systemTable(QStringLiteral("sysman")) +
                   QStringLiteral(" WHERE mannr = ?"),
               {Value(mannr)});
    return id ? std::optional<QString>(id->toUpper()) : std::nullopt;
}

// The mandates of payers whose address stays behind (shared with a child who stays) and
// that the child's agreements and vouchers debit on: where both clients collect under the
// same creditor id the payer's copy takes a copy of the mandate (same reference and
// signature date); otherwise the mandate is not the new client's to debit on, and the
// payer is named.
bool planMandates(Connection &c, Plan &plan, QString &why)
{
    if (plan.copied.isEmpty() || !tablePresent(kMandates) || !tablePresent(kVouchers))
        return true;
    const std::optional<QString> from = creditorId(plan.source), to = creditorId(plan.target);
    if (!from || !to) {
        why = unread();
        return false;
    }
    const bool sameCreditor = !from->isEmpty() && *from == *to;
    for (const auto &slot : kSlots) {
        QueryResult q;
        if (!c.query(QStringLiteral(
                         "SELECT DISTINCT v.%2, v.%1, m.kindnr FROM %3 v JOIN %4 m ON m.smnr = v.%2 AND "
                         "m.mnr = v.mnr WHERE v.kindnr = ? AND v.mnr = ? AND v.%2 > 0")
                         .arg(QString::fromLatin1(slot[0]), QString::fromLatin1(slot[1]), tableRef(kVouchers),
                              tableRef(kMandates)),
                     {Value(plan.kindnr), Value(plan.source)}, q)) {
            why = c.lastError();
            return false;
        }
        for (const auto &row : q.rows) {
            const qint64 smnr = row.value(0).toInt(), adrnr = row.value(1).toInt();
            // A mandate of the child's own goes along with the child.
            if (!plan.copied.contains(adrnr) || row.value(2).toInt() == plan.kindnr ||
                plan.mandates.contains(smnr) || plan.dropped.contains(smnr))
                continue;
            if (!sameCreditor) {
                const std::optional<QString> payer =
                    textOf(c,
                           QStringLiteral("SELECT fname FROM %1 WHERE adrnr = ? AND mnr = ?")
                               .arg(tableRef(kAddresses)),
                           {Value(adrnr), Value(plan.source)});
                if (!payer) {
                    why = unread();
                    return false;
                }
                plan.dropped.insert(smnr, *payer);
                continue;
            }
            const qint64 key = NewIntIDBlock(QStringLiteral("SMANDAT"), 1, kMandates, QStringLiteral("smnr"));
            if (key <= 0) {
                why = QStringLiteral("Für die Kopie des Mandats %1 konnte kein Schlüssel vergeben werden.")
                          .arg(smnr);
                return false;
            }
            plan.mandates.insert(smnr, key);
        }
    }
    return true;
}

// The key of the target client's row of `table` that stands for the source's row `key`:
// the row itself where the target reads it too (the table not kept apart by client, or the
// row shared), else the target's row of the same name (`bez`). 0 when the target has none;
// nullopt when the rows cannot be read, which names no row as missing.
std::optional<qint64> targetRowOf(Connection &c, const Plan &plan, const QString &table,
                                  const QString &keyField, qint64 key, QString &name)
{
    DataEnv target = currentDataEnv();
    target.clientNumber = plan.target;
    Params seen{Value(key)};
    const QString filter = serverClientFilter(table, seen, QString(), target);
    if (filter.isEmpty())
        return key;
    const std::optional<qint64> shared = intOf(
        c, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(tableRef(table), keyField) + filter,
        seen);
    if (!shared)
        return std::nullopt;
    if (*shared > 0)
        return key;
    // A list without names has nothing to find its row in the new client by.
    const TableDef *def = Catalogue::instance().table(table);
    if (!def || !hasField(*def, "bez"))
        return 0;
    const std::optional<QString> named = textOf(
        c, QStringLiteral("SELECT bez FROM %1 WHERE %2 = ? AND mnr = ?").arg(tableRef(table), keyField),
        {Value(key), Value(plan.source)});
    if (!named)
        return std::nullopt;
    name = *named;
    if (name.isEmpty())
        return 0;
    Params own;
    const QString ownFilter = serverClientFilter(table, own, QString(), target);
    QueryResult q;
    if (!c.query(QStringLiteral("SELECT %2, bez FROM %1 WHERE 1 = 1").arg(tableRef(table), keyField) +
                     ownFilter + QStringLiteral(" ORDER BY %1").arg(keyField),
                 own, q))
        return std::nullopt;
    for (const auto &row : q.rows)
        if (row.value(1).toString().trimmed() == name)
            return row.value(0).toInt();
    return 0;
}

// What the new client lacks, per list, as the user creates it there.
struct MissingText
{
    const char *table, *text;
};
const MissingText kMissing[] = {
    {"jugamt", "kein Jugendamt '%1'. Legen Sie es dort an"},
    {"gruppe", "keine Gruppe '%1'. Legen Sie sie dort an"},
    {"gemeinde", "keine Gemeinde '%1'. Legen Sie sie dort an"},
    {"schule", "keine Schule '%1'. Legen Sie sie dort an"},
    {"essenart", "keine Essensart '%1'. Legen Sie sie dort an"},
    {"beitrsma", "kein Beitragsschema '%1'. Legen Sie es dort an"},
    {"beitrart", "keine Beitragsart '%1'. Legen Sie sie dort an"},
};

QString missingText(const QString &table, const QString &row)
{
    QString text;
    for (const MissingText &m : kMissing)
        if (table == QLatin1String(m.table))
            text = QString::fromUtf8(m.text).arg(row);
    if (text.isEmpty())
        text = QStringLiteral("keinen Eintrag '%1' in %2. Legen Sie ihn dort an").arg(row, table.toUpper());
    return QStringLiteral("Der gewählte Mandant hat ") + text +
           QStringLiteral(", bevor das Kind übertragen wird.");
}

// The vouchers' positions carry no child number, so the catalogue's links of the child's
// rows do not reach their fee types: they take the new client's of the same name here.
// Without one the child stays.
bool planFees(Connection &c, Plan &plan, QString &why)
{
    const QString feeTypes = QStringLiteral("beitrart");
    if (!tablePresent(kVouchers) || !tablePresent(kPositions) || !tablePresent(feeTypes))
        return true;
    QueryResult q;
    if (!c.query(
            QStringLiteral("SELECT DISTINCT p.bartnr FROM %1 p JOIN %2 b ON b.bgnr = p.parentnr AND b.mnr = "
                           "p.mnr WHERE b.kindnr = ? AND b.mnr = ? AND p.bartnr > 0")
                .arg(tableRef(kPositions), tableRef(kVouchers)),
            {Value(plan.kindnr), Value(plan.source)}, q)) {
        why = c.lastError();
        return false;
    }
    for (const auto &row : q.rows) {
        const qint64 key = row.value(0).toInt();
        QString name;
        const std::optional<qint64> to = targetRowOf(c, plan, feeTypes, QStringLiteral("bartnr"), key, name);
        if (!to || *to <= 0) {
            why = to ? missingText(feeTypes, name.isEmpty() ? QString::number(key) : name) : unread();
            return false;
        }
        if (*to != key)
            plan.feeTypes.insert(key, *to);
    }
    return true;
}

// The columns of the child's rows that name a row of one of the client's lists (its youth
// offices, groups, municipalities, schools, fee schemes ...), as the catalogue declares
// them. Where the store keeps clients apart such a row is the old client's: the new
// client's run never reads it, its funding settlement finds no municipality, the child drops
// out of its group. Rows of the child's own tables move with it; addresses are copied or
// moved with it.
QList<ReferenceDef> listLinks(const QList<const TableDef *> &tables)
{
    QSet<QString> own;
    for (const TableDef *t : tables)
        own << t->name;
    QList<ReferenceDef> out;
    for (const TableDef *target : Catalogue::instance().tables(TableScope::Client)) {
        if (own.contains(target->name) || target->name == kAddresses || !hasField(*target, "mnr") ||
            !tablePresent(target->name))
            continue;
        for (const ReferenceDef &r : Catalogue::instance().referencesTo(target->name))
            if (own.contains(r.table))
                out << r;
    }
    return out;
}

// Each such row becomes the target's row of the same name; without one the child stays,
// and the row to create is named.
bool planLinks(Connection &c, Plan &plan, QString &why)
{
    for (const ReferenceDef &r : listLinks(childTables())) {
        const TableDef *target = Catalogue::instance().table(r.target);
        QueryResult q;
        if (!c.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE kindnr = ? AND mnr = ? AND %1 > 0")
                         .arg(r.field, tableRef(r.table)),
                     {Value(plan.kindnr), Value(plan.source)}, q)) {
            why = c.lastError();
            return false;
        }
        for (const auto &row : q.rows) {
            const qint64 key = row.value(0).toInt();
            QString name;
            const std::optional<qint64> to = targetRowOf(c, plan, r.target, target->keyField, key, name);
            if (!to || *to <= 0) {
                why = to ? missingText(r.target, name.isEmpty() ? QString::number(key) : name) : unread();
                return false;
            }
            if (*to != key)
                plan.links[r.table + u'.' + r.field].insert(key, *to);
        }
    }
    return true;
}

bool repointLinks(Connection &c, const Plan &plan)
{
    for (auto t = plan.links.constBegin(); t != plan.links.constEnd(); ++t) {
        const QString table = t.key().section(u'.', 0, 0), column = t.key().section(u'.', 1);
        for (auto it = t.value().constBegin(); it != t.value().constEnd(); ++it)
            if (!c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND kindnr = ? AND mnr = ?")
                            .arg(tableRef(table), column),
                        {Value(it.value()), Value(it.key()), Value(plan.kindnr), Value(plan.source)}))
                return false;
    }
    return true;
}

// The positions of the child's vouchers name the target's fee types, while they are still
// the source's.
bool repointFees(Connection &c, const Plan &plan)
{
    for (auto it = plan.feeTypes.constBegin(); it != plan.feeTypes.constEnd(); ++it)
        if (!c.exec(QStringLiteral("UPDATE %1 SET bartnr = ? WHERE bartnr = ? AND mnr = ? AND parentnr IN "
                                   "(SELECT bgnr FROM %2 WHERE kindnr = ? AND mnr = ?)")
                        .arg(tableRef(kPositions), tableRef(kVouchers)),
                    {Value(it.value()), Value(it.key()), Value(plan.source), Value(plan.kindnr),
                     Value(plan.source)}))
            return false;
    return true;
}

// Copies one row of the source client's table into the target client under the key `to`;
// `other` gives the value of a further column where it must differ (nullopt: copied as it is).
bool copyRow(Connection &c, const Plan &plan, const QString &table, const QString &key, qint64 from,
             qint64 to, const std::function<std::optional<Value>(const QString &column)> &other = {})
{
    const TableDef *t = Catalogue::instance().table(table);
    if (!t)
        return false;
    QStringList cols, values;
    Params p;
    for (const FieldDef &f : t->fields) {
        cols << f.name;
        std::optional<Value> v;
        if (f.name == key)
            v = Value(to);
        else if (f.name == u"mnr")
            v = Value(plan.target);
        else if (other)
            v = other(f.name);
        if (v) {
            values << QStringLiteral("?");
            p << *v;
        } else {
            values << f.name;
        }
    }
    p << Value(from) << Value(plan.source);
    return c.exec(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ? AND mnr = ?")
            .arg(tableRef(table), cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), key),
        p);
}

bool copyMandate(Connection &c, const Plan &plan, qint64 from, qint64 to)
{
    // A payer that cannot be read gives the copy no payer: the child's move stops whole.
    const std::optional<qint64> payer =
        intOf(c, QStringLiteral("SELECT adrnr FROM %1 WHERE smnr = ? AND mnr = ?").arg(tableRef(kMandates)),
              {Value(from), Value(plan.source)});
    if (!payer)
        return false;
    return copyRow(c, plan, kMandates, QStringLiteral("smnr"), from, to,
                   [&](const QString &column) -> std::optional<Value> {
                       if (column != u"adrnr")
                           return std::nullopt;
                       // The payer's copy in the new client.
                       return Value(plan.copied.value(*payer));
                   });
}

// The child's agreements and vouchers debit on the mandate's copy, or on none.
bool repointMandates(Connection &c, const Plan &plan)
{
    const auto repoint = [&](qint64 from, qint64 to) {
        for (const auto &slot : kSlots)
            if (!c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND kindnr = ? AND mnr = ?")
                            .arg(tableRef(kVouchers), QString::fromLatin1(slot[1])),
                        {Value(to), Value(from), Value(plan.kindnr), Value(plan.source)}))
                return false;
        return true;
    };
    for (auto it = plan.mandates.constBegin(); it != plan.mandates.constEnd(); ++it)
        if (!copyMandate(c, plan, it.key(), it.value()) || !repoint(it.key(), it.value()))
            return false;
    for (auto it = plan.dropped.constBegin(); it != plan.dropped.constEnd(); ++it)
        if (!repoint(it.key(), 0))
            return false;
    return true;
}

// Whether a row of the source client that is not the child's own points to the address;
// nullopt when the rows cannot be read.
std::optional<bool> usedBehind(Connection &c, const Plan &plan, qint64 adrnr)
{
    for (const ReferenceDef &r : Catalogue::instance().referencesTo(kAddresses)) {
        const TableDef *t = Catalogue::instance().table(r.table);
        if (!t || !hasField(*t, "mnr") || !tablePresent(r.table))
            continue;
        QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND mnr = ?")
                          .arg(tableRef(r.table), r.field);
        Params p{Value(adrnr), Value(plan.source)};
        if (hasField(*t, "kindnr")) {
            sql += QStringLiteral(" AND kindnr <> ?");
            p << Value(plan.kindnr);
            // A payer's own mandate (no child) belongs to the address and goes with it.
            if (r.table == kMandates)
                sql += QStringLiteral(" AND kindnr <> 0");
        }
        const std::optional<qint64> n = intOf(c, sql, p);
        if (!n || *n > 0)
            return n ? std::optional<bool>(true) : std::nullopt;
    }
    return false;
}

bool makePlan(Connection &c, Plan &plan, QString &why)
{
    // A child the target cannot bill stays before any key is drawn for its copies.
    if (!planFees(c, plan, why) || !planLinks(c, plan, why))
        return false;
    plan.tables = childTables();
    QSet<QString> names;
    for (const TableDef *t : plan.tables)
        names << t->name;
    for (const ReferenceDef &r : Catalogue::instance().referencesTo(kAddresses))
        if (names.contains(r.table))
            plan.addressRefs << r;
    QSet<qint64> used;
    for (const ReferenceDef &r : plan.addressRefs) {
        QueryResult q;
        if (!c.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE kindnr = ? AND mnr = ? AND %1 > 0")
                         .arg(r.field, tableRef(r.table)),
                     {Value(plan.kindnr), Value(plan.source)}, q)) {
            why = c.lastError();
            return false;
        }
        for (const auto &row : q.rows)
            used << row.value(0).toInt();
    }
    for (qint64 adrnr : used) {
        const std::optional<qint64> own = intOf(
            c,
            QStringLiteral("SELECT count(*) FROM %1 WHERE adrnr = ? AND mnr = ?").arg(tableRef(kAddresses)),
            {Value(adrnr), Value(plan.source)});
        const std::optional<bool> behind = own && *own > 0 ? usedBehind(c, plan, adrnr) : false;
        if (!own || !behind) {
            why = unread();
            return false;
        }
        if (*own == 0)
            continue; // an address of another client or none: the reference stays as it is
        if (!*behind) {
            plan.moved << adrnr;
            continue;
        }
        const qint64 key = NewIntIDBlock(QStringLiteral("ADRESSEN"), 1, kAddresses, QStringLiteral("adrnr"));
        if (key <= 0) {
            why = QStringLiteral("Für die Kopie der Adresse %1 konnte kein Schlüssel vergeben werden.")
                      .arg(adrnr);
            return false;
        }
        plan.copied.insert(adrnr, key);
    }
    return planMandates(c, plan, why);
}

// A row that takes a key the target client already holds would make two rows of one key
// there: such a child stays where it is.
bool keysFree(Connection &c, const Plan &plan, QString &why)
{
    for (const TableDef *t : plan.tables) {
        if (t->keyField.isEmpty())
            continue;
        const QString ref = tableRef(t->name);
        const QString sql =
            QStringLiteral("SELECT count(*) FROM %1 a WHERE a.mnr = ? AND a.%2 IN (SELECT b.%2 FROM "
                           "%1 b WHERE b.kindnr = ? AND b.mnr = ?)")
                .arg(ref, t->keyField);
        const std::optional<qint64> taken =
            intOf(c, sql, {Value(plan.target), Value(plan.kindnr), Value(plan.source)});
        if (!taken || *taken > 0) {
            why = taken ? QStringLiteral("Der Mandant hat bereits Daten mit denselben Schlüsseln (%1).")
                              .arg(t->name)
                        : unread();
            return false;
        }
    }
    if (tablePresent(kPositions) && tablePresent(kVouchers)) {
        const std::optional<qint64> taken =
            intOf(c,
                  QStringLiteral(
                      "SELECT count(*) FROM %1 a WHERE a.mnr = ? AND a.bpnr IN (SELECT p.bpnr FROM %1 p "
                      "JOIN %2 b ON b.bgnr = p.parentnr AND b.mnr = p.mnr WHERE b.kindnr = ? AND b.mnr = ?)")
                      .arg(tableRef(kPositions), tableRef(kVouchers)),
                  {Value(plan.target), Value(plan.kindnr), Value(plan.source)});
        if (!taken || *taken > 0) {
            why = taken ? QStringLiteral("Der Mandant hat bereits Daten mit denselben Schlüsseln (%1).")
                              .arg(kPositions)
                        : unread();
            return false;
        }
    }
    for (qint64 adrnr : plan.moved) {
        const std::optional<qint64> taken = intOf(
            c,
            QStringLiteral("SELECT count(*) FROM %1 WHERE adrnr = ? AND mnr = ?").arg(tableRef(kAddresses)),
            {Value(adrnr), Value(plan.target)});
        if (!taken || *taken > 0) {
            why =
                taken
                    ? QStringLiteral("Der Mandant hat bereits eine Adresse mit dem Schlüssel %1.").arg(adrnr)
                    : unread();
            return false;
        }
    }
    return true;
}

bool copyAddress(Connection &c, const Plan &plan, qint64 from, qint64 to)
{
    return copyRow(c, plan, kAddresses, QStringLiteral("adrnr"), from, to);
}

bool run(Connection &c, const Plan &plan)
{
    // The mandates' copies first, while the payers' rows are still the source's.
    for (auto it = plan.copied.constBegin(); it != plan.copied.constEnd(); ++it)
        if (!copyAddress(c, plan, it.key(), it.value()))
            return false;
    if (!repointMandates(c, plan) || !repointFees(c, plan) || !repointLinks(c, plan))
        return false;
    // References to the copies, while the rows are still the source's.
    for (auto it = plan.copied.constBegin(); it != plan.copied.constEnd(); ++it) {
        for (const ReferenceDef &r : plan.addressRefs)
            if (!c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND kindnr = ? AND mnr = ?")
                            .arg(tableRef(r.table), r.field),
                        {Value(it.value()), Value(it.key()), Value(plan.kindnr), Value(plan.source)}))
                return false;
    }
    for (qint64 adrnr : plan.moved) {
        if (!c.exec(
                QStringLiteral("UPDATE %1 SET mnr = ? WHERE adrnr = ? AND mnr = ?").arg(tableRef(kAddresses)),
                {Value(plan.target), Value(adrnr), Value(plan.source)}))
            return false;
        if (tablePresent(kMandates) &&
            !c.exec(QStringLiteral("UPDATE %1 SET mnr = ? WHERE adrnr = ? AND kindnr = 0 AND mnr = ?")
                        .arg(tableRef(kMandates)),
                    {Value(plan.target), Value(adrnr), Value(plan.source)}))
            return false;
    }
    // The vouchers' positions carry no child number: they follow their voucher, before the
    // vouchers themselves leave the source client.
    if (tablePresent(kPositions) && tablePresent(kVouchers) &&
        !c.exec(
            QStringLiteral("UPDATE %1 SET mnr = ? WHERE mnr = ? AND parentnr IN (SELECT bgnr FROM %2 WHERE "
                           "kindnr = ? AND mnr = ?)")
                .arg(tableRef(kPositions), tableRef(kVouchers)),
            {Value(plan.target), Value(plan.source), Value(plan.kindnr), Value(plan.source)}))
        return false;
    for (const TableDef *t : plan.tables) {
        const bool area = hasField(*t, "mbnr") && (t->name == kKind || t->name == u"belegung");
        const QString set = area ? QStringLiteral("mnr = ?, mbnr = ?") : QStringLiteral("mnr = ?");
        Params p{Value(plan.target)};
        if (area)
            p << Value(plan.area);
        p << Value(plan.kindnr) << Value(plan.source);
        if (!c.exec(
                QStringLiteral("UPDATE %1 SET %2 WHERE kindnr = ? AND mnr = ?").arg(tableRef(t->name), set),
                p))
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> childMoveTargetClient(qint64 chosen)
{
    Connection *c = systemConnection();
    if (!c)
        return std::nullopt;
    if (chosen <= 0)
        return 0;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT parentnr FROM ") + systemTable(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(chosen)}, r))
        return std::nullopt;
    if (r.isEmpty())
        return 0;
    const qint64 parent = r.rows.at(0).value(0).toInt();
    return parent > 0 ? parent : chosen;
}

// Billed means a billing run has taken one of the child's vouchers: a position of it
// carries the run's number. Agreements and vouchers no run has touched move with the child.
std::optional<bool> isChildBilled(qint64 kindnr)
{
    Connection *c = tableConnection(kVouchers);
    if (!c || !tablePresent(kVouchers) || !tablePresent(kPositions))
        return false;
    const std::optional<qint64> billed =
        intOf(*c,
              QStringLiteral("SELECT count(*) FROM %1 p JOIN %2 b ON b.bgnr = p.parentnr AND b.mnr = p.mnr "
                             "WHERE b.kindnr = ? AND p.abrlaufnr > 0")
                  .arg(tableRef(kPositions), tableRef(kVouchers)),
              {Value(kindnr)});
    return billed ? std::optional<bool>(*billed > 0) : std::nullopt;
}

bool moveChildToClient(qint64 kindnr, qint64 mannr, qint64 area, QString *why, QStringList *notes)
{
    QString reason;
    const auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    Connection *c = tableConnection(kKind);
    if (!c)
        return fail(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    // With a database of each client's own the child's rows would have to leave one file
    // for another; the move works where all clients share one database.
    if (!serverConnection() && boMultipleDatabases())
        return fail(
            QStringLiteral("Kinder können nur zwischen Mandanten einer gemeinsamen Datenbank übertragen "
                           "werden."));
    Plan plan;
    plan.kindnr = kindnr;
    plan.target = mannr;
    plan.area = area > 0 ? area : mannr;
    const std::optional<qint64> source = intOf(
        *c, QStringLiteral("SELECT mnr FROM %1 WHERE kindnr = ?").arg(tableRef(kKind)), {Value(kindnr)});
    if (!source)
        return fail(unread());
    plan.source = *source;
    if (kindnr <= 0 || mannr <= 0 || plan.source <= 0)
        return fail(QStringLiteral("Das Kind %1 wurde nicht gefunden.").arg(kindnr));
    if (plan.source == mannr)
        return fail(QStringLiteral("Das Kind gehört bereits zu diesem Mandanten."));
    if (!makePlan(*c, plan, reason) || !keysFree(*c, plan, reason))
        return fail(reason);
    // The child with all its rows is one unit of the batch-run frame: it moves whole or stays.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kind in anderen Mandanten übertragen");
    setup.table = kKind;
    BatchRun frame(setup);
    if (!frame.start() || !frame.unit([&] { return run(*c, plan); }) || !frame.commit()) {
        const QString error = frame.error().isEmpty() ? c->lastError() : frame.error();
        return fail(error.isEmpty() ? QStringLiteral("Das Kind wurde nicht gespeichert.") : error);
    }
    if (notes)
        for (const QString &payer : std::as_const(plan.dropped))
            *notes
                << QStringLiteral("Kind %1: Beitragszahler %2 - neues Mandat nötig").arg(kindnr).arg(payer);
    return true;
}

} // namespace kita
