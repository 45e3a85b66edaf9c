#include "data/catalogue.h"

#include "data/catalogue_p.h"
#include "data/connection.h"
#include "data/translator.h"

#include <QSet>
#include <algorithm>
#include <atomic>

namespace kita {

QString FieldDef::sqliteType() const
{
    switch (type.toUpper().unicode()) {
    case 'C':
        return QStringLiteral("CHAR(%1)").arg(width);
    case 'X':
        return QStringLiteral("TEXT");
    case 'M':
        // "CLOB" has text affinity; "MEMO" would have numeric affinity and turn a
        // memo of digits such as "0123" or "1.50" into a number.
        return QStringLiteral("CLOB");
    case 'N':
        return QStringLiteral("NUMERIC(%1,%2)").arg(width).arg(decimals);
    case 'I':
        return QStringLiteral("INTEGER");
    case 'Y':
        return QStringLiteral("CURRENCY");
    case 'D':
        return QStringLiteral("DATE");
    case 'T':
        return QStringLiteral("DATETIME");
    case 'L':
        return QStringLiteral("LOGICAL");
    default:
        return QString();
    }
}

QString FieldDef::sqliteDefault() const
{
    switch (type.toUpper().unicode()) {
    case 'N':
    case 'I':
    case 'Y':
    case 'L':
        return QStringLiteral("0");
    default:
        return QStringLiteral("''");
    }
}

const FieldDef *TableDef::field(const QString &n) const
{
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(const QString &n) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Catalogue::isIdentifier(const QString &name)
{
    // ^[A-Za-z_][A-Za-z0-9_]*$, asked for every object opened and every table named: by
    // hand, not by a pattern matched each time.
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t ch = name.at(i).unicode();
        const bool letter = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_';
        if (!letter && (i == 0 || ch < u'0' || ch > u'9'))
            return false;
    }
    return true;
}

Catalogue &Catalogue::instance()
{
    static Catalogue c;
    return c;
}

Catalogue::Catalogue()
{
    // The key tables: one per client and one for the installation.
    auto keyTable = [](const QString &name, TableScope scope) {
        TableDef t;
        t.name = name;
        t.scope = scope;
        t.fields = {{QStringLiteral("tablename"), u'C', 10, 0},
                    {QStringLiteral("nextid"), u'I', 4, 0},
                    {QStringLiteral("returnids"), u'C', 254, 0}};
        t.keyField = QStringLiteral("tablename");
        // Counter names are looked up exactly, in the machine's order.
        t.tags = {{QStringLiteral("tablename"), QStringLiteral("tablename"), false, Collation::Machine}};
        return t;
    };
    addTable(keyTable(QStringLiteral("ids"), TableScope::Client));
    addTable(keyTable(QStringLiteral("sysids"), TableScope::System));
}

bool Catalogue::addTable(const TableDef &def)
{
    if (!isIdentifier(def.name) || def.fields.isEmpty())
        return false;
    QSet<QString> names;
    for (const FieldDef &f : def.fields) {
        if (!isIdentifier(f.name) || f.sqliteType().isEmpty() || names.contains(f.name.toLower()))
            return false;
        names.insert(f.name.toLower());
    }
    if (!def.keyField.isEmpty() && !names.contains(def.keyField.toLower()))
        return false;
    for (const IndexTag &tag : def.tags)
        if (!isIdentifier(tag.name) || tag.expression.trimmed().isEmpty())
            return false;
    TableDef t = def;
    t.name = t.name.toLower();
    for (FieldDef &f : t.fields) {
        f.name = f.name.toLower();
        f.type = f.type.toUpper();
    }
    t.keyField = t.keyField.toLower();
    m_tables.insert(t.name, t);
    return true;
}

bool Catalogue::addReference(const ReferenceDef &def)
{
    const TableDef *t = table(def.table);
    const TableDef *target = table(def.target);
    if (!t || !t->field(def.field) || !target || target->keyField.isEmpty())
        return false;
    const ReferenceDef r{def.table.toLower(), def.field.toLower(), def.target.toLower()};
    for (const ReferenceDef &o : std::as_const(m_refs))
        if (o.table == r.table && o.field == r.field)
            return o.target == r.target;
    m_refs << r;
    return true;
}

QList<ReferenceDef> Catalogue::referencesTo(const QString &target) const
{
    QList<ReferenceDef> out;
    for (const ReferenceDef &r : m_refs)
        if (r.target == target.toLower())
            out << r;
    return out;
}

const TableDef *Catalogue::table(const QString &name) const
{
    const auto it = m_tables.constFind(name.toLower());
    return it == m_tables.constEnd() ? nullptr : &*it;
}

QStringList Catalogue::tableNames() const
{
    QStringList names = m_tables.keys();
    std::sort(names.begin(), names.end());
    return names;
}

QList<const TableDef *> Catalogue::tables(TableScope scope) const
{
    QList<const TableDef *> out;
    for (const QString &n : tableNames()) {
        const TableDef *t = table(n);
        if (t->scope == scope)
            out.append(t);
    }
    return out;
}

namespace {

std::atomic<quint64> g_dataIdChanges{0};

} // namespace

quint64 catalogueDataIdChanges()
{
    return g_dataIdChanges.load();
}

bool Catalogue::addDataId(const DataIdDef &def)
{
    if (def.id.size() != 2 || !isIdentifier(def.table) ||
        (def.pathMacro != u"%d\\" && def.pathMacro != u"%s\\"))
        return false;
    DataIdDef d = def;
    d.id = d.id.toLower();
    d.table = d.table.toLower();
    m_ids.insert(d.id, d);
    ++g_dataIdChanges;
    return true;
}

void Catalogue::removeDataId(const QString &id)
{
    if (m_ids.remove(id.toLower()) > 0)
        ++g_dataIdChanges;
}

const DataIdDef *Catalogue::dataId(const QString &id) const
{
    const auto it = m_ids.constFind(id.toLower());
    return it == m_ids.constEnd() ? nullptr : &*it;
}

QStringList Catalogue::dataIds() const
{
    QStringList ids = m_ids.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

namespace {

bool isTextType(QChar type)
{
    return type == u'C' || type == u'M' || type == u'X';
}

QString collateClause(Collation c)
{
    return c == Collation::Machine ? QStringLiteral(" COLLATE BINARY") : QStringLiteral(" COLLATE de");
}

} // namespace

QString Catalogue::sqliteTagTerms(const TableDef &def, const IndexTag &tag)
{
    // A tag of fields joined by "+" becomes a column index. The German collation
    // goes on its text columns only: numbers and dates keep their own order, and
    // their lookups by "=" stay served by the index. The machine order is SQLite's
    // own BINARY, written out on every term. Other expressions are translated into
    // an expression index; their result is text (names, keys built of texts).
    const QStringList parts = tag.expression.split(u'+');
    QStringList columns;
    for (const QString &p : parts) {
        const QString name = p.trimmed().toLower();
        const FieldDef *f = isIdentifier(name) ? def.field(name) : nullptr;
        if (!f)
            return u'(' + translateToSqlite(tag.expression) + u')' + collateClause(tag.collation);
        const bool collated = tag.collation == Collation::Machine || isTextType(f->type.toUpper());
        columns.append(u'"' + name + u'"' + (collated ? collateClause(tag.collation) : QString()));
    }
    return columns.join(QStringLiteral(", "));
}

QStringList Catalogue::sqliteDdl(const TableDef &def, const QString &schema)
{
    QStringList cols;
    for (const FieldDef &f : def.fields) {
        // Names are quoted: fields such as "group" or "else" are SQL keywords.
        QString col = u'"' + f.name + u'"';
        if (f.name == def.keyField) {
            // "INT", not "INTEGER": an INTEGER PRIMARY KEY would be the row id,
            // which numbers a row added without a key max + 1 instead of leaving
            // it to the key default. The affinity is the same.
            col += (f.type.toUpper() == u'I' ? QStringLiteral(" INT") : u' ' + f.sqliteType()) +
                   QStringLiteral(" PRIMARY KEY");
        } else {
            col += u' ' + f.sqliteType();
        }
        // A new row starts with the empty values, as a blank record does; only a
        // nullable field also takes null.
        if (!f.nullable)
            col += QStringLiteral(" NOT NULL");
        col += QStringLiteral(" DEFAULT ") + f.sqliteDefault();
        cols.append(col);
    }
    const QString prefix = schema.isEmpty() ? QString() : schema + u'.';
    QStringList ddl;
    ddl.append(QStringLiteral("CREATE TABLE IF NOT EXISTS %1%2 (%3)")
                   .arg(prefix, def.name, cols.join(QStringLiteral(", "))));
    for (const IndexTag &tag : def.tags)
        ddl.append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2%3_%4 ON %5 (%6)")
                       .arg(tag.unique ? QStringLiteral("UNIQUE ") : QString(), prefix, def.name,
                            tag.name.toLower(), def.name, sqliteTagTerms(def, tag)));
    return ddl;
}

bool Catalogue::createTable(Connection &c, const TableDef &def, const QString &schema)
{
    Transaction tr(c);
    if (!tr.isActive())
        return false;
    for (const QString &sql : sqliteDdl(def, schema))
        if (!c.exec(sql))
            return false;
    return tr.commit();
}

} // namespace kita
