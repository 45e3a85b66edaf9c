/*
 * Describes five system tables to the catalogue, creates them in a connection's system schema, and
 * reads the rights areas either from the database or from a resource built into the program.
 * createUserTables registers the definitions first, because its SQLite branch looks them up by
 * name to create the tables. A rights table that is new, or empty on a server, is then filled from
 * shippedRightsAreas, while rightsAreas reads back what the database holds now. Both lists yield
 * RightsArea records, whose extrights text is split into special rights on request.
 */
#include "users/usertables.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "users/systemdb.h"
#include "util/expr.h"

#include <QFile>
#include <mutex>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and does not
// work inside one.
static void initUserResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(userresources);
}

namespace kita {

namespace {

// Shorthand for one column: name, type letter, width and decimals. f("plz", 'C', 6) gives a column
// of type C and width 6 with no decimals; memo columns leave the width at 0.
FieldDef f(const char *name, char type, int width = 0, int decimals = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar(type), width, decimals};
}

// Marks the definition as a system table through its scope; the key names the column that
// identifies a row and must be one of the fields passed in.
TableDef sysTable(const char *name, const char *key, QList<FieldDef> fields)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.keyField = QString::fromLatin1(key);
    t.fields = std::move(fields);
    t.scope = TableScope::System;
    return t;
}

// Ties a short data id to a table name. The table is given by name only, so the spelling must
// match the one passed to sysTable.
void addId(Catalogue &cat, const char *id, const char *table, bool server)
{
    DataIdDef d;
    d.id = QString::fromLatin1(id);
    d.table = QString::fromLatin1(table);
    d.pathMacro = QStringLiteral("%s\\");
    d.server = server;
    cat.addDataId(d);
}

// Runs once per process, through registerUserTables. A column added here changes the definition
// that createUserTables hands to the catalogue on SQLite; on a server the tables come from the
// schema update instead.
void doRegister()
{
    Catalogue &cat = Catalogue::instance();
    cat.addTable(sysTable(
        "sysman", "mannr",
        {f("mannr", 'N', 4), f("id", 'C', 8), f("name", 'C', 40), f("name2", 'C', 40), f("strasse", 'C', 40),
         f("lkz", 'C', 3), f("plz", 'C', 6), f("ort", 'C', 30), f("einrichtng", 'C', 80),
         f("ansprechp", 'C', 50), f("telefon", 'C', 40), f("fax", 'C', 40), f("email", 'C', 80),
         f("namedta", 'C', 27), f("delmark", 'C', 1), f("parentnr", 'I', 4), f("status", 'C', 1),
         f("plschueler", 'N', 4), f("plallg", 'N', 4), f("pl2mode", 'C', 1), f("plintmode", 'C', 1),
         f("dtamodus", 'C', 1), f("extmanid", 'C', 10), f("extmanpar", 'C', 50), f("einrnrkir", 'C', 12),
         f("stregio", 'N', 8), f("steinrnr", 'N', 6), f("sttrart", 'C', 2), f("strechtsf", 'C', 2),
         f("stinteg", 'L', 1), f("stnurbeh", 'L', 1), f("stbetrang", 'L', 1), f("staehnli", 'L', 1),
         f("steltini", 'L', 1), f("stogrustr", 'L', 1), f("stmigeschl", 'L', 1), f("stzeitvon", 'C', 5),
         f("stzeitbis", 'C', 5), f("bereiche", 'N', 1), f("kname", 'C', 20), f("info1", 'M'), f("info2", 'M'),
         f("info3", 'M'), f("info4", 'M'), f("info5", 'M'), f("kibigwkey", 'C', 200), f("zenthide", 'L', 1),
         f("bezirk", 'C', 2), f("oeffntage", 'N', 1), f("sepaglid", 'C', 18), f("smandfrmt", 'C', 40),
         f("bcolor", 'I', 4), f("trgeschl", 'C', 1), f("beitrverf", 'C', 15), f("portalverf", 'C', 30),
         f("portalid", 'C', 25), f("mff", 'L', 1), f("fixjahr", 'C', 4), f("behindfakt", 'Y', 8),
         f("fzspar", 'C', 100), f("dsbeauftr", 'M'), f("foerdnotiz", 'M'), f("sstpar", 'C', 200),
         f("zielas", 'Y', 8), f("gruppeid", 'C', 20), f("klid", 'I', 4), f("klupdated", 'D', 8),
         f("klguid", 'C', 36), f("klprofil", 'C', 30), f("region", 'C', 50), f("betriebvon", 'D', 8),
         f("betriebbis", 'D', 8), f("kindidvon", 'I', 4), f("kindidbis", 'I', 4), f("traegernr", 'I', 4),
         f("beitrmappe", 'C', 40),
         // The record form's identity, operator, opening and places.
         f("einrart", 'C', 1), f("baujahr", 'N', 4), f("betrjahr", 'N', 4), f("einrnummer", 'C', 20),
         f("webseite", 'C', 50), f("trname", 'C', 40), f("trname2", 'C', 40), f("trstrasse", 'C', 40),
         f("trlkz", 'C', 3), f("trplz", 'C', 6), f("trort", 'C', 30), f("trtelefon", 'C', 40),
         f("trfax", 'C', 40), f("tremail", 'C', 80), f("transprech", 'C', 50), f("trvertr", 'C', 50),
         f("mitglieder", 'N', 4), f("zeiten", 'M'), f("pludrei", 'N', 4), f("plregel", 'N', 4),
         f("plinteg", 'N', 4), f("plessen", 'N', 4), f("schlietage", 'N', 3)}));
    cat.addTable(
        sysTable("sysmgr", "mangrpnr",
                 {f("mangrpnr", 'N', 4), f("name", 'C', 60), f("dioezese", 'C', 1), f("extmgrid", 'C', 20)}));
    cat.addTable(
        sysTable("sysmba", "banknr",
                 {f("banknr", 'N', 4), f("mannr", 'N', 4), f("lfdnr", 'N', 4), f("konto", 'C', 40),
                  f("name", 'C', 40), f("blz", 'C', 10), f("kontonr", 'C', 15), f("kontoinh", 'C', 50),
                  f("bic", 'C', 11), f("iban", 'C', 34), f("archiv", 'L', 1), f("sepaglid", 'C', 18)}));
    cat.addTable(sysTable("sysrght", "id",
                          {f("id", 'C', 10), f("bez", 'C', 40), f("ord", 'N', 4), f("stdrights", 'C', 10),
                           f("extrights", 'M')}));
    // The operator directory: operators that several clients share.
    cat.addTable(sysTable(
        "traeger", "traegernr",
        {f("traegernr", 'I', 4), f("traegerid", 'C', 20), f("trname", 'C', 60), f("trname2", 'C', 60),
         f("trstrasse", 'C', 40), f("trlkz", 'C', 3), f("trplz", 'C', 6), f("trort", 'C', 30),
         f("trtelefon", 'C', 40), f("trfax", 'C', 40), f("tremail", 'C', 80), f("trrechtsf", 'C', 40),
         f("trvertr", 'C', 50), f("transprech", 'C', 50), f("trgeschl", 'C', 1), f("sttrart", 'C', 2),
         f("strechtsf", 'C', 2), f("dsbeauftr", 'M'), f("mitglieder", 'I', 4)}));
    // SYSRGHT gets no data id: the functions below fill and read it with SQL of their own.
    addId(cat, "xm", "sysman", true);
    addId(cat, "tr", "traeger", true);
    addId(cat, "xg", "sysmgr", true);
    addId(cat, "xb", "sysmba", true);
}

QString sysTableName(const char *table)
{
    return usersdb::sysTable(table);
}

} // namespace

// Cheap to call repeatedly: call_once lets the first caller register and makes callers on other
// threads wait until that is done.
void registerUserTables()
{
    static std::once_flag once;
    std::call_once(once, doRegister);
}

// Returns true when the tables are ready and, where needed, the shipped areas are stored. The two
// dialects differ in what counts as new: on SQLite a SYSRGHT that did not exist before this call,
// on a server one without rows.
bool createUserTables(Connection &c)
{
    registerUserTables();
    QString rights;
    bool newAreas = false;
    if (c.dialect() == u"sqlite") {
        const QString sys = QString::fromLatin1(Session::kSystemSchema);
        rights = sys + QStringLiteral(".sysrght");
        // Must be asked before the loop below, which creates the table; afterwards it would exist
        // in either case and the shipped areas would never be inserted.
        newAreas = !c.tableExists(QStringLiteral("sysrght"), sys);
        for (const char *name : {"sysman", "sysmgr", "sysmba", "sysrght", "traeger"}) {
            const TableDef *t = Catalogue::instance().table(QString::fromLatin1(name));
            if (!t || !Catalogue::createTable(c, *t, sys))
                return false;
        }
    } else {
        // The server's schema update made the tables; the shipped areas go into an empty one.
        rights = QStringLiteral("sysrght");
        if (!c.tableExists(rights))
            return false;
        newAreas =
            c.selectValue(QStringLiteral("SELECT COUNT(*) FROM sysrght"), {}, Value(qint64(0))).toInt() == 0;
    }
    // Areas that are already stored stay as they are, so changes made to them in the database
    // survive the next start.
    if (!newAreas)
        return true;
    // One transaction spans all inserts, so the set of areas is committed as a whole by the last
    // line.
    Transaction tr(c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return false;
    for (const RightsArea &a : shippedRightsAreas())
        if (!c.exec(
                QStringLiteral("INSERT INTO ") + rights +
                    QStringLiteral(" (id, bez, ord, stdrights, extrights) VALUES (?, ?, ?, ?, ?)"),
                {Value(a.id), Value(a.bez), Value(qint64(a.ord)), Value(a.stdrights), Value(a.extrights)}))
            return false;
    return tr.commit();
}

// An empty condition means the right is offered without evaluating anything. A condition that
// cannot be evaluated counts as not offered, the same as one that yields false.
bool SpecialRight::offered() const
{
    if (condition.trimmed().isEmpty())
        return true;
    const ExprResult r = evaluate(condition);
    return r.ok && r.value.toBool();
}

// Items are separated by '#', and tag, caption and condition within an item by ';'.
// "A;Drucken;#1;Sperre" gives tag A with caption Drucken, then tag 1 with caption Sperre, both
// with an empty condition. Neither separator can therefore occur inside a caption or condition.
QList<SpecialRight> RightsArea::specials() const
{
    QList<SpecialRight> out;
    if (extrights.trimmed().isEmpty())
        return out;
    for (const QString &item : extrights.split(u'#')) {
        // The limit counts empty items too, since split keeps them: "A;x##1;y" yields three
        // entries, the middle one blank, and the position of the later ones is preserved.
        if (out.size() == 4)
            break;
        const QStringList parts = item.split(u';');
        SpecialRight s;
        s.tag = parts.value(0).trimmed();
        s.caption = parts.value(1).trimmed();
        s.condition = parts.value(2).trimmed();
        out << s;
    }
    return out;
}

// No connection, no SYSRGHT table and a failed query all give the same empty list, so a caller
// cannot tell them apart from a table without rows. Areas with equal ord are ordered by id.
QList<RightsArea> rightsAreas()
{
    QList<RightsArea> out;
    Connection *c = usersdb::db();
    if (!c || !c->tableExists(QStringLiteral("sysrght"), usersdb::sysSchema()))
        return out;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT id, bez, ord, stdrights, extrights FROM ") +
                      sysTableName("sysrght") + QStringLiteral(" ORDER BY ord, id"),
                  {}, r))
        return out;
    // Texts are trimmed so that padding in fixed-width columns does not get in the way when ids or
    // rights are compared.
    for (int i = 0; i < r.size(); ++i)
        out << RightsArea{r.value(i, QStringLiteral("id")).toString().trimmed(),
                          r.value(i, QStringLiteral("bez")).toString().trimmed(),
                          int(r.value(i, QStringLiteral("ord")).toInt()),
                          r.value(i, QStringLiteral("stdrights")).toString().trimmed(),
                          r.value(i, QStringLiteral("extrights")).toString().trimmed()};
    return out;
}

// Reads one area per line, as id|bez|ord|stdrights|extrights. Blank lines and lines starting with
// '#' are skipped. The '|' separator leaves '#' and ';' free for the special rights in the last
// part. A missing part becomes empty, and an ord that is not a number becomes 0.
QList<RightsArea> shippedRightsAreas()
{
    initUserResources();
    QList<RightsArea> out;
    QFile file(QStringLiteral(":/users/sysrght.txt"));
    // Without the resource the list is empty, and createUserTables then commits without inserting
    // an area.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList p = line.split(u'|');
        out << RightsArea{p.value(0).trimmed(), p.value(1).trimmed(), p.value(2).toInt(),
                          p.value(3).trimmed(), p.value(4).trimmed()};
    }
    return out;
}

} // namespace kita
