#include "data/pdc.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/tables.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <mutex>

namespace kita {

namespace {

// Put into the SQL text as the schema before the table name, because a schema name cannot be a
// bound parameter.
const char *const kSys = Session::kSystemSchema;

FieldDef f(const char *name, char type, int width = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar::fromLatin1(type), width, 0};
}

// Raises the first letter alone and leaves the rest as it is: "kdnr" gives "Kdnr". The field names
// of both row sets are built with it, so a change here alters the generated rows and makes the
// next refresh rewrite both tables.
QString capitalized(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

// A key that names no particular table ("idnr" is the key of many).
bool distinctiveKey(const QString &key)
{
    return !key.isEmpty() && key != u"idnr" && key != u"id";
}

// serverType tests the same two words in the first field's row, where they decide how the key
// column is declared. A new marker has to be added in both places, or getfields would return it as
// if it were a column to select.
bool isKeyMarker(const QString &fields)
{
    return fields == u"auto_increment" || fields == u"primary_key";
}

} // namespace

// Runs its body once per process, whichever thread comes first; later calls return at once. The
// bosyspdc constructor and refreshProjectDirectory both call it, so neither depends on the other
// having run. The order of the fields is not what the readers rely on: they fetch values by name.
void registerPdcTables()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TableDef pdc;
        pdc.name = QStringLiteral("syspdc");
        pdc.keyField = QStringLiteral("idnr");
        pdc.scope = TableScope::System;
        pdc.fields = {f("idnr", 'I', 4),        f("did", 'C', 3),      f("type", 'C', 1),
                      f("fnr", 'N', 3),         f("iname", 'C', 20),   f("name", 'C', 20),
                      f("descr", 'M'),          f("ftype", 'C', 1),    f("flength", 'N', 4),
                      f("status", 'C', 4),      f("expr", 'M'),        f("fields", 'M'),
                      f("gebversion", 'C', 20), f("version", 'C', 20), f("chversion", 'C', 20)};
        pdc.tags = {{QStringLiteral("idnr"), QStringLiteral("idnr"), false},
                    {QStringLiteral("did"), QStringLiteral("did+type"), false}};
        Catalogue::instance().addTable(pdc);
        TableDef lfd;
        lfd.name = QStringLiteral("syslfd");
        lfd.keyField = QStringLiteral("idnr");
        lfd.scope = TableScope::System;
        lfd.fields = {f("idnr", 'I', 4),       f("did", 'C', 3),        f("dorder", 'I', 4),
                      f("type", 'C', 1),       f("name", 'C', 40),      f("caption", 'C', 60),
                      f("width", 'I', 4),      f("fields", 'M'),        f("sortfields", 'C', 100),
                      f("evalexpr", 'C', 200), f("joins", 'C', 40),     f("adid", 'C', 3),
                      f("condexpr", 'C', 200), f("gebversion", 'C', 20)};
        lfd.tags = {{QStringLiteral("idnr"), QStringLiteral("idnr"), false},
                    {QStringLiteral("did"), QStringLiteral("did+type"), false}};
        Catalogue::instance().addTable(lfd);
    });
}

QList<PdcRow> generatePdcRows()
{
    const Catalogue &cat = Catalogue::instance();
    QList<PdcRow> rows;
    const QStringList ids = cat.dataIds();
    for (const QString &id : ids) {
        const DataIdDef *d = cat.dataId(id);
        const TableDef *t = d ? cat.table(d->table) : nullptr;
        if (!t)
            continue;
        // The letters are marks that pdcTables searches for: the server scripts take tables with
        // an "o", the local script those with an "f". A server table, "fo", therefore goes into
        // both kinds, a purely local one into the local script alone.
        const QString scope = d->server ? QStringLiteral("fo") : QStringLiteral("f");
        const FieldDef *key = t->keyField.isEmpty() ? nullptr : t->field(t->keyField);
        PdcRow tr;
        tr.did = id;
        tr.type = QStringLiteral("T");
        tr.iname = t->name;
        tr.name = t->name.toUpper();
        // The model generators name the table's model after it.
        tr.descr = capitalized(t->name);
        // setfrom hands this letter on as the type of the key. A table without a key field, or
        // with a key of any type but C, counts as numeric.
        tr.ftype = key && key->type == u'C' ? QStringLiteral("C") : QStringLiteral("N");
        tr.status = scope;
        tr.expr = d->pathMacro + t->name;
        tr.fields = t->keyField;
        rows << tr;
        for (int i = 0; i < t->fields.size(); ++i) {
            const FieldDef &fd = t->fields[i];
            PdcRow fr;
            fr.did = id;
            fr.type = QStringLiteral("F");
            // Numbered from 1, not 0: serverType looks for the key marker in the field with number
            // 1, and getdesc treats a number of 0 as no number.
            fr.fnr = i + 1;
            fr.iname = fd.name;
            // The data id goes in front so that a field name is unique across tables: "ad" and
            // "name" give "adName". getfields takes the name apart again by cutting off its first
            // two characters.
            fr.name = id + capitalized(fd.name);
            fr.ftype = QString(fd.type);
            fr.flength = fd.width;
            fr.status = scope + u'A';
            rows << fr;
        }
        for (int i = 0; i < t->tags.size(); ++i) {
            const IndexTag &tag = t->tags[i];
            PdcRow ir;
            ir.did = id;
            ir.type = QStringLiteral("I");
            ir.fnr = i + 1;
            // A tag over a single field is named after that field, one over an expression keeps
            // its tag name. With a tag "did" on "did+type", no field has the expression as its
            // name, so iname is "did" and ftype stays empty. A tag on "idnr" in a table whose key
            // is idnr becomes the P row, the primary key of the scripts.
            const bool single = t->fieldIndex(tag.expression) >= 0;
            ir.iname = single ? tag.expression.toLower() : tag.name.toLower();
            ir.name = id + capitalized(ir.iname);
            ir.ftype = single && tag.expression.compare(t->keyField, Qt::CaseInsensitive) == 0
                           ? QStringLiteral("P")
                           : QString();
            ir.status = scope;
            ir.expr = tag.expression;
            ir.fields = tag.expression;
            rows << ir;
        }
        // A join to every data id whose distinctive key column this table carries.
        for (const QString &other : ids) {
            const DataIdDef *od = cat.dataId(other);
            const TableDef *ot = od ? cat.table(od->table) : nullptr;
            // Leaves out the table itself, also under another data id, since joining it by its own
            // key would only repeat the row. Keys such as "idnr" are refused because a column of
            // that name in this table is its own key and no reference to the other table.
            if (!ot || ot->name == t->name || !distinctiveKey(ot->keyField) ||
                t->fieldIndex(ot->keyField) < 0)
                continue;
            PdcRow jr;
            jr.did = id;
            jr.type = QStringLiteral("J");
            jr.iname = other;
            jr.name = ot->name.toUpper();
            jr.status = scope;
            // If table "kunden" with id "kd" has the key "kdnr" and the table behind "ar" carries
            // that column, this gives LEFT JOIN, the path macro with "kunden", then "kd ON kd.kdnr
            // = ar.kdnr". All five values are passed to one arg call, which fills the places in a
            // single pass, so a percent sign inside the path macro is not taken for a place
            // marker.
            jr.expr = QStringLiteral("LEFT JOIN %1%2 %3 ON %3.%4 = %5.%4")
                          .arg(od->pathMacro, ot->name, other, ot->keyField, id);
            rows << jr;
        }
    }
    return rows;
}

// One row per field of each data id, numbered in dorder from 1 within that id. As with the other
// row set, the order of the list becomes the idnr in the table and is part of the comparison in
// refreshProjectDirectory.
QList<LfdRow> generateLfdRows()
{
    const Catalogue &cat = Catalogue::instance();
    QList<LfdRow> rows;
    for (const QString &id : cat.dataIds()) {
        const DataIdDef *d = cat.dataId(id);
        const TableDef *t = d ? cat.table(d->table) : nullptr;
        if (!t)
            continue;
        for (int i = 0; i < t->fields.size(); ++i) {
            const FieldDef &fd = t->fields[i];
            LfdRow r;
            r.did = id;
            r.dorder = i + 1;
            r.type = QStringLiteral("F");
            r.name = capitalized(fd.name);
            r.caption = capitalized(fd.name);
            // About one character in seven pixels, within sensible bounds.
            const int chars = fd.type == u'C' || fd.type == u'N' ? fd.width : (fd.type == u'M' ? 30 : 10);
            // A C field of 20 gives 140, one of 3 gives 21 and is raised to 40, one of 60 gives
            // 420 and is cut to 300. Memos count as 30 characters and get 210, the remaining types
            // as 10 and get 70.
            r.width = qBound(40, chars * 7, 300);
            r.fields = id + u'.' + fd.name;
            r.sortfields = r.fields;
            rows << r;
        }
    }
    return rows;
}

namespace {

// The project directory's rows as they stand in the system table.
QList<PdcRow> readPdcRows(Connection &c, const QString &order)
{
    // The order goes into the statement as text, so callers pass fixed column names and no outside
    // input. A failed query gives an empty list, which a caller cannot tell from an empty table.
    QList<PdcRow> rows;
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT did, type, fnr, iname, name, descr, ftype, flength, status, expr, "
                                "fields, gebversion, version, chversion FROM %1.syspdc ORDER BY %2")
                     .arg(QString::fromLatin1(kSys), order),
                 {}, r))
        return rows;
    for (int i = 0; i < r.size(); ++i) {
        const auto t = [&](const char *n) { return r.value(i, QString::fromLatin1(n)).toString(); };
        rows << PdcRow{t("did"),
                       t("type"),
                       int(r.value(i, QStringLiteral("fnr")).toInt()),
                       t("iname"),
                       t("name"),
                       t("descr"),
                       t("ftype"),
                       int(r.value(i, QStringLiteral("flength")).toInt()),
                       t("status"),
                       t("expr"),
                       t("fields"),
                       t("gebversion"),
                       t("version"),
                       t("chversion")};
    }
    return rows;
}

// Reads the columns that generateLfdRows fills or leaves empty, so that the two lists can be
// compared directly. The column adid is in the table but not part of this comparison.
QList<LfdRow> storedLfd(Connection &c)
{
    QList<LfdRow> out;
    QueryResult r;
    c.query(QStringLiteral("SELECT * FROM %1.syslfd ORDER BY idnr").arg(QString::fromLatin1(kSys)), {}, r);
    for (int i = 0; i < r.size(); ++i) {
        const auto t = [&](const char *n) { return r.value(i, QString::fromLatin1(n)).toString(); };
        LfdRow l{t("did"),      int(r.value(i, QStringLiteral("dorder")).toInt()),
                 t("type"),     t("name"),
                 t("caption"),  int(r.value(i, QStringLiteral("width")).toInt()),
                 t("fields"),   t("sortfields"),
                 t("evalexpr"), t("joins"),
                 t("condexpr"), t("gebversion")};
        out << l;
    }
    return out;
}

} // namespace

// Brings both system tables up to the catalogue in one transaction: either both are current after
// the commit, or a false return has left before it. A table whose rows already match is neither
// emptied nor written, so a repeated call with an unchanged catalogue costs two reads.
bool refreshProjectDirectory(Connection &c)
{
    registerPdcTables();
    const QString sys = QString::fromLatin1(kSys);
    const Catalogue &cat = Catalogue::instance();
    // The rows are written with their numbers: the table's next number follows them.
    const auto restartIds = [&](const QString &table, qsizetype next) {
        // The counter row is deleted and inserted anew, which works whether or not there was one.
        // The stored name is made upper case for the comparison, so the name passed in must be
        // upper case too. After three rows numbered 1 to 3 the counter stands at 4; a lower value
        // would hand out a number that is already taken.
        return c.exec(QStringLiteral("DELETE FROM %1.sysids WHERE upper(trim(tablename)) = ?").arg(sys),
                      {Value(table)}) &&
               c.exec(QStringLiteral("INSERT INTO %1.sysids (tablename, nextid, returnids) VALUES (?, ?, '')")
                          .arg(sys),
                      {Value(table), Value(next)});
    };
    Transaction tr(c);
    if (!tr.isActive() || !Catalogue::createTable(c, *cat.table(QStringLiteral("syspdc")), sys) ||
        !Catalogue::createTable(c, *cat.table(QStringLiteral("syslfd")), sys))
        return false;
    const QList<PdcRow> pdc = generatePdcRows();
    // The whole list is compared, order included, and one difference replaces all rows. A row that
    // was added or edited by hand therefore does not outlast the next refresh.
    if (readPdcRows(c, QStringLiteral("idnr")) != pdc) {
        if (!c.exec(QStringLiteral("DELETE FROM %1.syspdc").arg(sys)))
            return false;
        auto st = c.prepare(
            QStringLiteral("INSERT INTO %1.syspdc (idnr, did, type, fnr, iname, name, descr, ftype, "
                           "flength, status, expr, fields, gebversion) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(sys));
        if (!st->isValid())
            return false;
        for (int i = 0; i < pdc.size(); ++i) {
            const PdcRow &p = pdc[i];
            // One prepared statement serves all rows; SQLite refuses new bindings on a statement
            // that has run until it is reset, so this comes before bindAll in every round.
            st->reset(true);
            if (!st->bindAll({Value(i + 1), Value(p.did), Value(p.type), Value(p.fnr), Value(p.iname),
                              Value(p.name), Value::memo(p.descr), Value(p.ftype), Value(p.flength),
                              Value(p.status), Value::memo(p.expr), Value::memo(p.fields),
                              Value(p.gebversion)}) ||
                !st->exec())
                return false;
        }
        // Lets go of the prepared statement itself, unlike st->reset(true) in the loop, which only
        // readies it for the next row. After this line st must not be used any more.
        st.reset();
        if (!restartIds(QStringLiteral("SYSPDC"), pdc.size() + 1))
            return false;
    }
    const QList<LfdRow> lfd = generateLfdRows();
    if (storedLfd(c) != lfd) {
        if (!c.exec(QStringLiteral("DELETE FROM %1.syslfd").arg(sys)))
            return false;
        auto st =
            c.prepare(QStringLiteral("INSERT INTO %1.syslfd (idnr, did, dorder, type, name, caption, width, "
                                     "fields, sortfields, evalexpr, joins, condexpr, gebversion) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(sys));
        if (!st->isValid())
            return false;
        for (int i = 0; i < lfd.size(); ++i) {
            const LfdRow &l = lfd[i];
            st->reset(true);
            if (!st->bindAll({Value(i + 1), Value(l.did), Value(l.dorder), Value(l.type), Value(l.name),
                              Value(l.caption), Value(l.width), Value::memo(l.fields), Value(l.sortfields),
                              Value(l.evalexpr), Value(l.joins), Value(l.condexpr), Value(l.gebversion)}) ||
                !st->exec())
                return false;
        }
        st.reset();
        if (!restartIds(QStringLiteral("SYSLFD"), lfd.size() + 1))
            return false;
    }
    return tr.commit();
}

struct bosyspdc::Found
{
    qint64 fnr = 0;
    QString iname, expr, fields, ftype;
};

// The table is registered before define names it. The counter name set at the end is the one under
// which refreshProjectDirectory restarts the numbering; if the two differed, new records would not
// continue after the generated rows.
bosyspdc::bosyspdc()
{
    registerPdcTables();
    define({.table = "syspdc",
            .key = "idnr",
            .name = "ProjectDirectory",
            .path = "%s\\",
            .autokeymode = "Is",
            .appendonsave = true});
    cautokeyname = QStringLiteral("SYSPDC");
}

bosyslfd::bosyslfd()
{
    cprimarytable = QStringLiteral("syslfd");
    cautokeyname = QStringLiteral("SYSLFD");
    m_listFields = true;
}

// The one way by which the methods below reach a row. The column is put into the SQL as text and
// must be a fixed expression such as "trim(name)", while the values are bound. Several matches are
// settled by the lowest idnr. No open session, a failed query and no match all return false and
// leave out untouched; the caller decides whether that deserves a message.
bool bosyspdc::lookup(const QString &type, const QString &column, const QString &value, const QString &did,
                      Found &out)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    QString sql =
        QStringLiteral("SELECT fnr, iname, expr, fields, ftype FROM %1.syspdc WHERE type = ? AND %2 = ?")
            .arg(QString::fromLatin1(kSys), column);
    Params p{Value(type), Value(value)};
    // Null means any data id; an empty string that is not null still adds the condition and then
    // matches only rows with an empty did.
    if (!did.isNull()) {
        sql += QStringLiteral(" AND trim(did) = ?");
        p << Value(did);
    }
    QueryResult r;
    if (!s->connection().query(sql + QStringLiteral(" ORDER BY idnr LIMIT 1"), p, r) || r.isEmpty())
        return false;
    out.fnr = r.value(0, QStringLiteral("fnr")).toInt();
    out.iname = r.value(0, QStringLiteral("iname")).toString().trimmed();
    out.expr = r.value(0, QStringLiteral("expr")).toString().trimmed();
    out.fields = r.value(0, QStringLiteral("fields")).toString().trimmed();
    out.ftype = r.value(0, QStringLiteral("ftype")).toString().trimmed();
    return true;
}

// Returns the table with the data id as its alias, as a FROM clause needs it, and keeps table, key
// field and key type in members for the caller to read afterwards. Those are cleared first, so
// after an unknown id the table and key field are empty and the type is "N", not the values of the
// call before.
QString bosyspdc::setfrom(const QString &dataId)
{
    cfromid = dataId.toLower();
    cfromtable.clear();
    cfromkeyfield.clear();
    cfromkeytype = QStringLiteral("N");
    Found row;
    if (!lookup(QStringLiteral("T"), QStringLiteral("trim(did)"), cfromid, QString(), row)) {
        MsgErr(QStringLiteral("Die Tabelle ") + dataId + QStringLiteral(" ist nicht definiert!"));
        return QString();
    }
    cfromtable = transformTableName(row.expr);
    cfromkeyfield = row.fields;
    cfromkeytype = row.ftype;
    return cfromtable + u' ' + cfromid;
}

// A row may carry its own select text in fields, which is returned as it stands and can hold
// several items divided by "|". Otherwise the item is built from the name. An unknown field raises
// a message and gives an empty string, which assemblePdcQuery skips.
QString bosyspdc::getfields(const QString &name)
{
    Found row;
    if (!lookup(QStringLiteral("F"), QStringLiteral("trim(name)"), name.trimmed(), QString(), row)) {
        MsgErr(QStringLiteral("Das Feld ") + name + QStringLiteral(" ist nicht definiert!"));
        return QString();
    }
    // The key markers say how a key is numbered; they are no select items.
    if (!row.fields.isEmpty() && !isKeyMarker(row.fields))
        return row.fields;
    const QString id = name.trimmed().left(2);
    // For "adName" with number 5 the list form gives "ad.Name AS adName", the other form "ad.name
    // AS ad5". The alias of the second form is what getdesc returns, so the two have to change
    // together.
    if (m_listFields)
        return id + u'.' + name.trimmed().mid(2) + QStringLiteral(" AS ") + name.trimmed();
    return id + u'.' + row.iname + QStringLiteral(" AS ") + id + QString::number(row.fnr);
}

// Gives the expression under which a field's value is found in the result: the row's own expr, or
// else the short alias made by getfields, such as "ad5". In list form an empty expr stays empty,
// because there the alias equals the field name. Unknown names give an empty string without a
// message.
QString bosyspdc::getdesc(const QString &name)
{
    Found row;
    if (!lookup(QStringLiteral("F"), QStringLiteral("trim(name)"), name.trimmed(), QString(), row))
        return QString();
    if (!row.expr.isEmpty() || m_listFields)
        return row.expr;
    return row.fnr > 0 ? name.trimmed().left(2) + QString::number(row.fnr) : QString();
}

// Names the data ids needed to reach toId, as a comma list. Those in the row's fields come before
// the target, since the target's join may refer to them. With fields "ar" and iname "kd" the
// result is "ar,kd"; the rows made by generatePdcRows have no fields and give the target alone.
QString bosyspdc::getjoinids(const QString &fromId, const QString &toId)
{
    if (!m_listFields && (toId == u"ma" || toId == u"us"))
        return QString();
    Found row;
    if (!lookup(QStringLiteral("J"), QStringLiteral("trim(iname)"), toId, fromId, row)) {
        MsgErr(QStringLiteral("Die Tabellenverknüpfung ") + fromId + QStringLiteral(" -> ") + toId +
               QStringLiteral(" ist nicht definiert!"));
        return QString();
    }
    // With one part empty, joining the two yields the other without a stray comma.
    if (row.fields.isEmpty() || row.iname.isEmpty())
        return row.fields + row.iname;
    return row.fields + u',' + row.iname;
}

QString bosyspdc::getjoin(const QString &fromId, const QString &toId)
{
    Found row;
    if (!lookup(QStringLiteral("J"), QStringLiteral("trim(iname)"), toId, fromId, row)) {
        MsgErr(QStringLiteral("Die Tabellenverknüpfung ") + fromId + QStringLiteral(" -> ") + toId +
               QStringLiteral(" ist nicht definiert!"));
        return QString();
    }
    return transformTableName(row.expr);
}

// Keeps the first mention of each id and its place: "ar,kd,ar" is joined as ar, then kd. Joining a
// table twice under one alias is an SQL error, and a join whose condition names another table must
// come after that table. An id without a join row is reported by getjoin and left out of the
// clause.
QString bosyspdc::getalljoins(const QString &fromId, const QString &ids)
{
    QStringList kept;
    for (const QString &id : ids.split(u',')) {
        const QString t = id.trimmed();
        if (!t.isEmpty() && !kept.contains(t))
            kept << t;
    }
    QStringList clauses;
    for (const QString &id : kept) {
        const QString j = getjoin(fromId, id);
        if (!j.isEmpty())
            clauses << j;
    }
    return clauses.join(u' ');
}

// Returns the key of the new record, or 0 if reading, creating or writing fails. The key is not
// among the copied names, so the copy keeps the one of its own, and getkey is asked only after the
// write has succeeded.
qint64 bosyspdc::copy(qint64 key)
{
    if (!read(Value(key)))
        return 0;
    bosyspdc other;
    if (!other.new_())
        return 0;
    for (const char *n :
         {"name", "iname", "expr", "fields", "did", "type", "status", "flength", "ftype", "gebversion"})
        other.ds.set(QString::fromLatin1(n), ds.value(QString::fromLatin1(n)));
    return other.write() ? other.getkey().toInt() : 0;
}

// For "AR" and the fields "arDatum|kdOrt;x", with numbers 4 and 6 and rows without their own
// texts, the short form selects "ar.idnr", "ar.datum AS ar4" and "kd.ort AS kd6", joins kd to ar,
// and sets hauptteil to "arDatum|ar4;kdOrt|kd6". setfrom has to run first, because the key column
// and key type are read from the members it fills.
PdcQuery assemblePdcQuery(const QString &dataId, const QString &fieldList)
{
    PdcQuery q;
    bosyspdc pdc;
    const QString own = dataId.toLower();
    q.from = pdc.setfrom(own);
    q.keyColumn = own + u'.' + pdc.cfromkeyfield;
    q.keyType = pdc.cfromkeytype;
    q.select << q.keyColumn;
    QString joinIds;
    QStringList names;
    for (const QString &entry : fieldList.split(u'|')) {
        const QString name = entry.section(u';', 0, 0).trimmed();
        if (name.isEmpty())
            continue;
        names << name;
        // One name can bring several select items, and each is treated by itself: its first two
        // characters tell which table must be joined. An unknown field gives one empty item, which
        // the next test drops.
        for (const QString &raw : pdc.getfields(name).split(u'|')) {
            const QString item = raw.trimmed();
            if (item.isEmpty() || q.select.join(QStringLiteral(", ")).contains(item))
                continue;
            const QString id = item.left(2);
            if (id != own && !joinIds.contains(id)) {
                const QString more = pdc.getjoinids(own, id);
                if (!more.isEmpty())
                    joinIds += (joinIds.isEmpty() ? QString() : QStringLiteral(",")) + more;
            }
            // Items of these two ids never enter the select list, while their names stay in
            // hauptteil. getjoinids likewise returns no join for them unless the list form is on.
            if (id != u"ma" && id != u"us")
                q.select << item;
        }
    }
    if (!joinIds.isEmpty())
        q.from += u' ' + pdc.getalljoins(own, joinIds);
    // Built from the names and not from the select items, so each requested field has its entry
    // even if it added no column. Without a description the entry is the bare name.
    QStringList main;
    for (const QString &name : names) {
        const QString desc = pdc.getdesc(name);
        main << (desc.isEmpty() ? name : name + u'|' + desc);
    }
    q.hauptteil = main.join(u';');
    return q;
}

namespace {

QList<ColumnInfo> localColumns(const QString &table)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return {};
    return s->connection().tableColumns(table.trimmed().toLower(), QStringLiteral("main"));
}

// The column types of one form of a MySQL table definition, by field type; %1 is the width,
// %2 the places after the point.
struct ColumnTypes
{
    const char *c, *i, *m, *n, *d, *t, *l, *y;
};

constexpr ColumnTypes kPlainTypes{"CHAR(%1)  NOT NULL DEFAULT ''", "INTEGER NOT NULL DEFAULT 0",
                                  "TEXT NOT NULL DEFAULT ''",      "NUMERIC(%1,%2) NOT NULL DEFAULT 0",
                                  "DATE NOT NULL DEFAULT ''",      "DATETIME NOT NULL DEFAULT ''",
                                  "BIT NOT NULL DEFAULT 0",        "DECIMAL(12,4) DEFAULT 0"};
constexpr ColumnTypes kNiceTypes{"CHAR(%1) NOT NULL DEFAULT ''",       "INTEGER NOT NULL DEFAULT 0",
                                 "TEXT NOT NULL DEFAULT ''",           "NUMERIC(%1,%2) NOT NULL DEFAULT 0",
                                 "DATE NOT NULL DEFAULT '0000-00-00'", "DATETIME NOT NULL DEFAULT ''",
                                 "TINYINT(1) NOT NULL DEFAULT 0",      "DECIMAL(12,4) DEFAULT '0.0000'"};

// The column's type in that form; "" for general fields and unknown kinds, which are left out.
QString columnType(const ColumnInfo &c, const ColumnTypes &types)
{
    switch (c.type.toUpper().unicode()) {
    case 'C':
        return QString::fromLatin1(types.c).arg(c.width);
    case 'I':
        return QString::fromLatin1(types.i);
    case 'M':
        return QString::fromLatin1(types.m);
    case 'N':
        // The first arg fills the width and the second the decimals: width 8 with 2 decimals gives
        // "NUMERIC(8,2) NOT NULL DEFAULT 0".
        return QString::fromLatin1(types.n).arg(c.width).arg(c.decimals);
    case 'D':
        return QString::fromLatin1(types.d);
    case 'T':
        return QString::fromLatin1(types.t);
    case 'L':
        return QString::fromLatin1(types.l);
    case 'Y':
        return QString::fromLatin1(types.y);
    default:
        return QString();
    }
}

} // namespace

QString buildCreateTableStatement(const QString &table, const QString &)
{
    const QList<ColumnInfo> cols = localColumns(table);
    QString out = QStringLiteral("CREATE TABLE ") + table.trimmed().toUpper() + QStringLiteral(" ( ");
    for (int i = 0; i < cols.size(); ++i) {
        const ColumnInfo &c = cols.at(i);
        QString type = columnType(c, kPlainTypes);
        if (type.isEmpty())
            continue;
        // The key, the first column, counts itself.
        if (i == 0 && c.type.toUpper() == u'I')
            type = QStringLiteral("INTEGER NOT NULL AUTO_INCREMENT");
        // The comma follows every column, the last one too, because the primary key clause comes
        // after it in the same list.
        out += c.name.toUpper() + u' ' + type + QStringLiteral(", ");
    }
    out +=
        QStringLiteral(" PRIMARY key(") + (cols.isEmpty() ? QString() : cols.first().name.toUpper()) + u')';
    out += QStringLiteral(" ) TYPE MyISAM");
    return out;
}

namespace {

QString niceCreate(const QString &table, const QList<ColumnInfo> &cols)
{
    QStringList lines;
    for (const ColumnInfo &c : cols) {
        const QString type = columnType(c, kNiceTypes);
        if (!type.isEmpty())
            lines << QStringLiteral("  ") + c.name.toUpper() + u' ' + type;
    }
    return QStringLiteral("CREATE TABLE ") + table.trimmed().toUpper() + QStringLiteral(" (\r") +
           lines.join(QStringLiteral(",\r")) + QStringLiteral(",\r  PRIMARY KEY (IDNR),\r  KEY MNR (MNR)\r") +
           QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\r");
}

} // namespace

QString buildNiceCreateTableStatement(const QString &table, const QString &)
{
    return niceCreate(table, localColumns(table));
}

// Asks for a folder, reads the database in it on a connection of its own, apart from the
// session's, and writes one log with a DROP and a CREATE for each table. A cancelled or blank
// choice ends quietly with false. Without a log folder the file goes beside the database.
bool niceqortomySQL(const QString &logFolder)
{
    const QString folder =
        prompter().chooseFolder(QStringLiteral("Where are your DBFs?"), appContext().folder(u'd'));
    if (folder.trimmed().isEmpty())
        return false;
    // The tables of a folder are those of the database in it.
    const QString file = QDir(folder.trimmed()).filePath(QString::fromLatin1(Session::kDatabaseFile));
    SqliteConnection db;
    // SQLite by default creates a database file that is missing, so its existence is tested before
    // the opening.
    if (!QFile::exists(file) || !db.open(file))
        return MsgErr(QStringLiteral("Datei ") + QDir::toNativeSeparators(file) +
                      QStringLiteral("\rkann nicht geöffnet werden!"));
    QueryResult names;
    // In LIKE an underscore stands for any one character. The escape makes it literal, so that
    // only the engine's own "sqlite_" tables are left out and a user table such as "sqlitexy"
    // would still be listed.
    if (!db.query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                 "'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                  {}, names))
        return MsgErr(db.lastError());
    QString out;
    for (const auto &row : names.rows) {
        const QString alias = row.value(0).toString().toUpper();
        prompter().statusText(QStringLiteral("Loading ") + alias);
        out += QStringLiteral("DROP TABLE IF EXISTS ") + alias + QStringLiteral(";\r\n") +
               niceCreate(alias, db.tableColumns(row.value(0).toString(), QStringLiteral("main"))) +
               QStringLiteral("\r\n");
    }
    const QString path = QDir(logFolder.trimmed().isEmpty() ? folder.trimmed() : logFolder.trimmed())
                             .filePath(QStringLiteral("sqlcreate.log"));
    QFile f(path);
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        return MsgErr(QStringLiteral("Datei ") + QDir::toNativeSeparators(path) +
                      QStringLiteral("\rkonnte nicht erzeugt werden!"));
    return true;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One table of a script: its table row, its field rows by fnr, its index rows
// that carry the script's mark.
struct PdcTable
{
    PdcRow table;
    QList<PdcRow> fields, indexes;
};

// Groups the flat rows by table for the script writers. The mark is tested on table and index rows
// but not on fields, so a table comes with all its columns. Data ids are compared exactly here,
// which is why storedPdcRows trims them first.
QList<PdcTable> pdcTables(const QList<PdcRow> &rows, QChar mark)
{
    QList<PdcTable> out;
    QStringList seen;
    for (const PdcRow &r : rows) {
        if (r.type.trimmed() != u"T" || !r.status.contains(mark))
            continue;
        // A table behind several data ids is created once, by its first.
        if (seen.contains(r.iname.trimmed().toLower()))
            continue;
        seen << r.iname.trimmed().toLower();
        PdcTable t;
        t.table = r;
        for (const PdcRow &o : rows) {
            if (o.did != r.did)
                continue;
            if (o.type.trimmed() == u"F")
                t.fields << o;
            else if (o.type.trimmed() == u"I" && o.status.contains(mark))
                t.indexes << o;
        }
        // The sort is stable: rows with equal numbers keep the order in which they were read, and
        // the script comes out the same each time.
        const auto byNumber = [](const PdcRow &a, const PdcRow &b) { return a.fnr < b.fnr; };
        std::stable_sort(t.fields.begin(), t.fields.end(), byNumber);
        std::stable_sort(t.indexes.begin(), t.indexes.end(), byNumber);
        out << t;
    }
    return out;
}

// Gives everything after the column name, for MySQL if my is true, otherwise for SQL Server. An
// empty or unknown type letter does not stop the script; it puts a visible ***UNKNOWN*** in place
// of the type.
QString serverType(const PdcRow &f, bool my)
{
    const QString len = QString::number(f.flength);
    const QString key = f.fnr == 1 ? f.fields.trimmed() : QString();
    const QString t = f.ftype.trimmed().toUpper();
    switch (t.isEmpty() ? 0 : t.at(0).unicode()) {
    case 'I':
        // The two servers place the primary key differently: SQL Server gets it here with the
        // column, while MySQL gets it from the P index row as a separate line in pdcMySqlScript.
        // MySQL accepts auto_increment only on a column that is a key, so that line is needed with
        // this one.
        if (key == u"auto_increment")
            return my ? QStringLiteral("int(11) NOT NULL auto_increment")
                      : QStringLiteral("[int] NOT NULL identity(1,1) PRIMARY KEY");
        if (key == u"primary_key")
            return my ? QStringLiteral("int(11) NOT NULL default '0'")
                      : QStringLiteral("[int] NOT NULL default '0' PRIMARY KEY");
        return my ? QStringLiteral("int(11) NOT NULL default '0'")
                  : QStringLiteral("[int] NOT NULL default '0'");
    case 'T':
        return my ? QStringLiteral("datetime NOT NULL default '0000-00-00 00:00:00'")
                  : QStringLiteral("[datetime] NOT NULL default '0001-01-01 00:00:00'");
    case 'D':
        return my ? QStringLiteral("date NOT NULL default '0000-00-00'")
                  : QStringLiteral("[date] NULL default NULL");
    case 'Y':
        return my ? QStringLiteral("decimal(12,4) default '0.0000'")
                  : QStringLiteral("[money] NOT NULL default '0.0000'");
    case 'M':
        // The MySQL form carries no default because MySQL takes no literal default for a text
        // column.
        return my ? QStringLiteral("text NOT NULL") : QStringLiteral("[varchar](2000) NOT NULL default ''");
    case 'L':
        return my ? QStringLiteral("tinyint(1) NOT NULL default '0'")
                  : QStringLiteral("[bit] NOT NULL default '0'");
    case 'N':
        // Whole numbers on both servers: the decimals are not carried over.
        if (f.flength > 2)
            return my ? QStringLiteral("int(") + len + QStringLiteral(") NOT NULL default '0'")
                      : QStringLiteral("[int] NOT NULL default '0'");
        return my ? QStringLiteral("tinyint(") + len + QStringLiteral(") NOT NULL default '0'")
                  : QStringLiteral("[tinyint] NOT NULL default '0'");
    case 'C':
        if (f.flength > 20)
            return my ? QStringLiteral("varchar(") + len + QStringLiteral(") NOT NULL default ''")
                      : QStringLiteral("[varchar](") + len + QStringLiteral(") NOT NULL default ''");
        return my ? QStringLiteral("char(") + len + QStringLiteral(") NOT NULL default ''")
                  : QStringLiteral("[char](") + len + QStringLiteral(") NOT NULL default ''");
    default:
        return QStringLiteral("***UNKNOWN***");
    }
}

// The columns a server index takes: the table's fields that its expression (or,
// without one, its name) names, in their order. The servers index no expression
// of the local engine (upper(name), did+type), and no long text without a length.
QStringList indexColumns(const PdcTable &t, const PdcRow &index)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // Every word of the expression is looked up among the fields, and what matches none, such as a
    // function name, falls away: "upper(name)" gives NAME, "did+type" gives DID and TYPE. Each
    // column is taken once. An empty result tells the caller to leave the index out.
    const QString expr = index.expr.trimmed().isEmpty() ? index.iname.trimmed() : index.expr.trimmed();
    QStringList cols;
    for (auto it = word.globalMatch(expr); it.hasNext();) {
        const QString w = it.next().captured(0);
        for (const PdcRow &f : t.fields)
            if (f.iname.trimmed().compare(w, Qt::CaseInsensitive) == 0 &&
                f.ftype.trimmed().toUpper() != u"M" && !cols.contains(w.toUpper()))
                cols << w.toUpper();
    }
    return cols;
}

// Lines joined by "," and CR LF, the last without the comma.
QString listLines(const QStringList &lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out += lines.at(i) + (i + 1 < lines.size() ? QStringLiteral(",") : QString()) + kCrLf;
    return out;
}

// An empty script returns false before anything is touched, so a file from an earlier run stays as
// it was. The result of mkpath is not tested, because a folder that could not be made shows up
// when the file is opened.
bool writeScript(const QString &name, const QString &script)
{
    if (script.isEmpty())
        return false;
    const QString folder = pdcIncludeFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    QStringEncoder enc("windows-1252");
    // The encoder returns a proxy that does its work on conversion, so the QByteArray type is
    // written out here; the length in bytes is then what the result of write is compared with.
    const QByteArray bytes = enc.encode(script);
    // QFile buffers what it is given, so a full disk may show only at the flush; without that test
    // a cut-off script could pass as written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        MsgErr(QStringLiteral("Datei ") + QDir::toNativeSeparators(path) +
               QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return false;
    }
    return true;
}

} // namespace

// Keys stand inside the CREATE TABLE statement and share one list with the columns, so that
// listLines puts the commas right whichever line turns out to be the last.
QString pdcMySqlScript(const QList<PdcRow> &rows)
{
    QString out;
    for (const PdcTable &t : pdcTables(rows, u'o')) {
        out += QStringLiteral("# Tabelle ") + t.table.name.trimmed() + kCrLf;
        out += QStringLiteral("CREATE TABLE ") + t.table.iname.trimmed().toLower() + QStringLiteral(" (") +
               kCrLf;
        QStringList lines;
        for (const PdcRow &f : t.fields)
            lines << QStringLiteral("  ") + f.iname.trimmed().toUpper() + u' ' + serverType(f, true);
        for (const PdcRow &i : t.indexes) {
            const QString name = i.iname.trimmed().toUpper();
            if (i.ftype.trimmed() == u"P")
                lines << QStringLiteral("  PRIMARY KEY (") + name + u')';
            else if (const QStringList cols = indexColumns(t, i); !cols.isEmpty())
                lines << QStringLiteral("  KEY ") + name + QStringLiteral(" (") +
                             cols.join(QStringLiteral(", ")) + u')';
        }
        out += listLines(lines);
        out += QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1;") + kCrLf + kCrLf;
    }
    return out;
}

// Unlike the MySQL script, the indexes follow as statements of their own after the table is
// closed. Index names need to be unique only within their table on SQL Server, so the tag name is
// used without the table's name in front.
QString pdcMsSqlScript(const QList<PdcRow> &rows)
{
    QString out;
    for (const PdcTable &t : pdcTables(rows, u'o')) {
        const QString table = t.table.iname.trimmed().toLower();
        out += QStringLiteral("-- Tabelle ") + t.table.name.trimmed() + kCrLf;
        out += QStringLiteral("CREATE TABLE [") + table + QStringLiteral("] (") + kCrLf;
        QStringList lines;
        for (const PdcRow &f : t.fields)
            lines << QStringLiteral("  ") + f.iname.trimmed().toUpper() + u' ' + serverType(f, false);
        out += listLines(lines) + u')' + kCrLf + kCrLf;
        // The primary key comes from the first field's marker alone.
        for (const PdcRow &i : t.indexes) {
            if (i.ftype.trimmed() == u"P")
                continue;
            const QStringList cols = indexColumns(t, i);
            if (cols.isEmpty())
                continue;
            out += QStringLiteral("CREATE INDEX [") + i.iname.trimmed().toUpper() + QStringLiteral("] ON [") +
                   table + QStringLiteral("] ([") + cols.join(QStringLiteral("], [")) + QStringLiteral("])") +
                   kCrLf;
        }
        out += kCrLf;
    }
    return out;
}

QString pdcLocalScript(const QList<PdcRow> &rows)
{
    // A script the local engine runs statement by statement: a SELECT of the
    // message shows it, names are quoted (fields such as ELSE are keywords), the
    // column types are the engine's own and index expressions are translated as the
    // catalogue's tags are, in the German collation.
    QString out;
    for (const PdcTable &t : pdcTables(rows, u'f')) {
        const QString name = t.table.iname.trimmed().toUpper();
        out += kCrLf + QStringLiteral("SELECT 'Tabelle ") + name + QStringLiteral(" wird erstellt';") + kCrLf;
        out += QStringLiteral("CREATE TABLE \"") + name + QStringLiteral("\" (") + kCrLf;
        // Collects the fields while the column lines are written, because sqliteTagTerms needs the
        // table's fields to translate a tag. The index loop therefore has to come after the field
        // loop.
        TableDef def;
        QStringList lines;
        for (const PdcRow &f : t.fields) {
            const QChar letter =
                f.ftype.trimmed().isEmpty() ? QChar(u'?') : f.ftype.trimmed().toUpper().at(0);
            const FieldDef fd{f.iname.trimmed().toLower(), letter, f.flength, 0};
            def.fields << fd;
            // An unknown type falls back to its bare letter, and an empty one to "?", so the
            // doubtful column can still be seen in the script.
            const QString type = fd.sqliteType().isEmpty() ? QString(letter) : fd.sqliteType();
            lines << QStringLiteral("  \"") + f.iname.trimmed().toUpper() + QStringLiteral("\" ") + type +
                         QStringLiteral(" NOT NULL");
        }
        out += lines.join(u',' + kCrLf) + QStringLiteral(");") + kCrLf;
        for (const PdcRow &i : t.indexes) {
            const QString iname = i.iname.trimmed().toUpper();
            const bool primary = i.ftype.trimmed() == u"P";
            // A primary tag, or one without an expression, is indexed on the field that has its
            // name. The primary key becomes a unique index and no clause of the table. For table
            // KUNDEN and tag NAME the index is called "KUNDEN_INAME".
            const IndexTag tag{iname, primary || i.expr.trimmed().isEmpty() ? iname : i.expr.trimmed(),
                               primary};
            // Index names hold for the whole database: the table's name goes before the tag.
            out += (primary ? QStringLiteral("CREATE UNIQUE INDEX \"") : QStringLiteral("CREATE INDEX \"")) +
                   name + QStringLiteral("_I") + iname + QStringLiteral("\" ON \"") + name +
                   QStringLiteral("\" (") + Catalogue::sqliteTagTerms(def, tag) + QStringLiteral(");") +
                   kCrLf;
        }
    }
    return out;
}

// The configured include path wins; without one, the folder "include" below the folder of the
// letter "a" is used, with a separator at its end. Nothing is created here, writeScript does that.
QString pdcIncludeFolder()
{
    const QString include = appContext().path(Folder::Include);
    if (!include.isEmpty())
        return include;
    return QDir(appContext().folder(u'a')).filePath(QStringLiteral("include")) + QDir::separator();
}

QString pdcAppId()
{
    return identity::appId.toString();
}

// Reads in rowid order, or by idnr with the rowid settling equal numbers. did and type are trimmed
// because pdcTables compares did as it stands; the other texts may still have blanks at the end,
// which the script writers trim themselves. Without an open session the list is empty, the script
// too, and writeScript then returns false.
QList<PdcRow> storedPdcRows(bool keyOrder)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return {};
    QList<PdcRow> rows =
        readPdcRows(s->connection(), keyOrder ? QStringLiteral("idnr, rowid") : QStringLiteral("rowid"));
    for (PdcRow &p : rows) {
        p.did = p.did.trimmed();
        p.type = p.type.trimmed();
    }
    return rows;
}

bool pdc2mySQL()
{
    return writeScript(QStringLiteral("mySQL-") + pdcAppId() + QStringLiteral("-create.sql"),
                       pdcMySqlScript(storedPdcRows()));
}

bool pdc2LVModel()
{
    return pdc2mySQL();
}

bool pdc2msSQL()
{
    return writeScript(QStringLiteral("msSQL-") + pdcAppId() + QStringLiteral("-create.sql"),
                       pdcMsSqlScript(storedPdcRows()));
}

bool pdc2dbf()
{
    return writeScript(QStringLiteral("kvq-") + pdcAppId() + QStringLiteral("-create.sql"),
                       pdcLocalScript(storedPdcRows()));
}

} // namespace kita
