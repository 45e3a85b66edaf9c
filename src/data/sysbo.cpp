/*
 * Defines the business objects over the system tables: each constructor names its table and key,
 * createtabledef describes the columns, and setdefaultvalues fills a new record in ds. Keys come
 * from NewIntSysID, from the table's largest key, or are left unset here, depending on the object
 * and on server mode. Beyond that pattern, bobands can look up a band in two tables, and bouser
 * checks and completes a user record before it is saved, by comparing ds with dso.
 */
#include "data/sysbo.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/session.h"
#include "data/sysids.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

// Shared first step of the constructors. It passes the common path "%s\\"; bopbands and boformat
// assign their own cpath afterwards, so the call has to stay ahead of such assignments.
void systemObject(xbo &bo, const char *table, const char *key, const char *dsid, const QString &name)
{
    bo.define({.table = table, .key = key, .dsid = dsid, .path = "%s\\", .appendonsave = true});
    bo.cname = name;
}

bool serverDb()
{
    return appContext().serverMode();
}

// The largest key of the table's records plus 1; 1 for an empty table.
qint64 nextLargest(xbo &bo)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || bo.qualifiedTable().isEmpty())
        return 1;
    // max() over no rows is NULL; coalesce turns that into 0, so the first key is 1. With a
    // largest key of 41 the result is 42.
    return s->connection()
        .selectValue(QStringLiteral("SELECT coalesce(max(\"") + bo.ckeyfield +
                         QStringLiteral("\"), 0) + 1 FROM ") + bo.qualifiedTable(),
                     {}, Value(qint64(1)))
        .toInt();
}

} // namespace

bosysmgm::bosysmgm()
{
    systemObject(*this, "sysmgm", "idnr", "xr", QStringLiteral("sysmgm"));
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Ms");
}

bool bosysmgm::createtabledef()
{
    // The dimension equals the number of rows set below, and rows count from 1. The 3 given to
    // settabledefcolumns is a different number: the name, type and width that each row carries. A
    // new field needs the dimension raised as well.
    settabledefdimension(3);
    settabledef(1, QStringLiteral("idnr"), u'N', 4);
    settabledef(2, QStringLiteral("mannr"), u'N', 4);
    settabledef(3, QStringLiteral("mangrpnr"), u'N', 4);
    settabledefcolumns(3);
    return true;
}

bool bosysmgm::setdefaultvalues()
{
    // In server mode no number is drawn here and idnr stays as it was.
    if (!serverDb())
        ds.set(QStringLiteral("idnr"), NewIntSysID(QStringLiteral("SYSMGM")));
    return true;
}

bosysusr::bosysusr()
{
    systemObject(*this, "sysusr", "rolenr", "", QStringLiteral("Benutzerrolle"));
    cautokeymode = QStringLiteral("Is");
    cautokeyname = QStringLiteral("USERROLE");
}

bosysmpr::bosysmpr()
{
    systemObject(*this, "sysmpr", "idnr", "xn", QStringLiteral("SYSMPR"));
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Ms");
    cautokeyname = QStringLiteral("SYSMPR");
}

bool bosysmpr::createtabledef()
{
    // Nine rows of three entries each; the dimension has to grow with any row added.
    settabledefdimension(9);
    settabledef(1, QStringLiteral("idnr"), u'N', 4);
    settabledef(2, QStringLiteral("mnr"), u'N', 4);
    settabledef(3, QStringLiteral("defkey"), u'C', 40);
    settabledef(4, QStringLiteral("defgroup"), u'C', 3);
    settabledef(5, QStringLiteral("deftext"), u'M', 4);
    settabledef(6, QStringLiteral("anldat"), u'T', 8);
    settabledef(7, QStringLiteral("aendat"), u'T', 8);
    settabledef(8, QStringLiteral("anluser"), u'N', 4);
    settabledef(9, QStringLiteral("aenuser"), u'N', 4);
    settabledefcolumns(3);
    return true;
}

boparams::boparams()
{
    systemObject(*this, "params", "idnr", "xp", QStringLiteral("params"));
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Ms");
    cautokeyname = QStringLiteral("PARAMS");
}

bool boparams::createtabledef()
{
    settabledefdimension(13);
    const struct
    {
        const char *name;
        char type;
        int width;
    } rows[] = {{"idnr", 'N', 4},   {"parentidnr", 'N', 4}, {"name", 'C', 40},   {"group", 'C', 20},
                {"type", 'C', 2},   {"pdata", 'M', 4},      {"comment", 'M', 4}, {"mnr", 'N', 4},
                {"mgrnr", 'N', 4},  {"anldat", 'T', 8},     {"aendat", 'T', 8},  {"anluser", 'N', 4},
                {"aenuser", 'N', 4}};
    // Incremented before use, so idnr becomes row 1 and aenuser row 13, matching the dimension set
    // above.
    int i = 0;
    for (const auto &r : rows)
        settabledef(++i, QString::fromLatin1(r.name), QChar(r.type), r.width);
    settabledefcolumns(3);
    return true;
}

bosysterm::bosysterm()
{
    systemObject(*this, "systerm", "idnr", "", QStringLiteral("Terminaufgabe"));
}

bool bosysterm::setdefaultvalues()
{
    // Drawn in server mode too, unlike the keys of bosysmgm and botask.
    ds.set(QStringLiteral("idnr"), NewIntSysID(QStringLiteral("SYSTERM")));
    ds.set(QStringLiteral("datum"), appContext().today());
    return true;
}

botask::botask()
{
    systemObject(*this, "tasks", "tasknr", "xt", QStringLiteral("Task"));
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Ms");
}

bool botask::createtabledef()
{
    const TableDefRow rows[] = {
        {"tasknr", 'I', 4, "-", "TaskNr"},
        {"parentnr", 'I', 4, "-", "AdrNr"},
        {"tasktype", 'C', 1, "", "Aufgabentyp"},
        {"betreff", 'C', 80, "", "Betreff"},
        {"text", 'M', 4, "", "Text"},
        {"prio", 'C', 1, "", "Priorität"},
        {"faellig", 'D', 8, "", "Fälligkeitsdatum"},
        {"erledigt", 'D', 8, "", "Erledigt-Datum"},
        {"vorlage", 'D', 8, "", "Vorlage-Datum"},
        {"erl", 'L', 1, "", "Erledigt"},
        {"erluser", 'I', 4, "", "Erledigt-User"},
        {"vorluser", 'I', 4, "", "Vorlage-User"},
        {"ccuser", 'I', 4, "", "CC-User"},
        {"kategorie", 'M', 4, "", "Kategorien"},
        {"erltext", 'M', 4, "", "Erledigt-Text"},
        {"aktion", 'M', 4, "", "Aktion"},
        {"did1", 'C', 12, "", "DatenID-1"},
        {"did2", 'C', 12, "", "DatenID-2"},
        {"did3", 'C', 12, "", "DatenID-3"},
        {"anldat", 'T', 8, "", "Anlagedatum"},
        {"anluser", 'I', 4, "", "Anlage-User"},
        {"aendat", 'T', 8, "", "Änderungsdatum"},
        {"aenuser", 'I', 4, "", "Änderungs-User"},
        {"mannr", 'I', 4, "", "Mandanten-Nr"},
        {"mgnr", 'I', 4, "", "Mandantengruppen-Nr"},
    };
    // The count follows from the array, so a column added to it needs no number changed here.
    settabledefrows(*this, rows, int(std::size(rows)));
    return true;
}

bool botask::setdefaultvalues()
{
    // As in bosysmgm, the number is drawn only outside server mode; the defaults below apply in
    // both modes.
    if (!serverDb())
        ds.set(QStringLiteral("tasknr"), NewIntSysID(QStringLiteral("TASK")));
    ds.set(QStringLiteral("tasktype"), QStringLiteral("T"));
    ds.set(QStringLiteral("anluser"), boUserNumber());
    ds.set(QStringLiteral("mannr"), appContext().clientNumber());
    ds.set(QStringLiteral("prio"), QStringLiteral("1"));
    return true;
}

bobands::bobands()
{
    systemObject(*this, "bands", "id", "", QStringLiteral("Reportbands"));
}

bool bobands::setdefaultvalues()
{
    ds.set(QStringLiteral("id"), NewIntSysID(QStringLiteral("REPBANDS")));
    return true;
}

// Loads the band with this id into ds, from pbands when it has one, otherwise from bands. Returns
// false for a blank id, without an open session, on a failed query or when neither table has the
// band; ds receives a row only on success.
bool bobands::findband(const QString &bandIdIn)
{
    const QString bandId = bandIdIn.trimmed();
    if (bandId.isEmpty())
        return false;
    init();
    Session *s = currentSession();
    if (!linitialised || !s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    const QString sysSchema = QString::fromLatin1(Session::kSystemSchema);
    // The order gives pbands precedence: an id present in both tables is taken from pbands. A
    // table that is absent or has no match passes the search on, but a failed query ends it. Among
    // several rows with the same id the lowest rowid wins.
    for (const QString &table : {QStringLiteral("pbands"), QStringLiteral("bands")}) {
        if (!c.tableExists(table, sysSchema))
            continue;
        QueryResult r;
        if (!c.query(QStringLiteral("SELECT * FROM ") + sysSchema + u'.' + table +
                         QStringLiteral(" WHERE trim(bandid) = ? ORDER BY rowid LIMIT 1"),
                     {bandId}, r))
            return false;
        if (r.isEmpty())
            continue;
        // The record is built from this object's own definition and filled by column name, because
        // the row may come from either table. A field the row lacks keeps what createdsobject gave
        // it, and a column unknown to the definition is dropped.
        Record rec = createdsobject();
        for (int i = 0; i < rec.count(); ++i) {
            const int ci = r.columnIndex(rec.tableDef()->field(i).name);
            if (ci >= 0)
                rec.setAt(i, r.rows.first().at(ci));
        }
        ds = rec;
        return true;
    }
    return false;
}

bopbands::bopbands()
{
    systemObject(*this, "pbands", "id", "", QStringLiteral("Reportbands"));
    cpath = QStringLiteral("%g\\");
}

bool bopbands::setdefaultvalues()
{
    // Numbered from the table itself, where bobands draws from the REPBANDS sequence of
    // NewIntSysID.
    ds.set(QStringLiteral("id"), nextLargest(*this));
    return true;
}

boformat::boformat()
{
    systemObject(*this, "formate", "id", "", QStringLiteral("Format"));
    cpath = QStringLiteral("%g\\");
}

bouser::bouser()
{
    systemObject(*this, "sysuse", "usernr", "xu", QStringLiteral("Benutzer"));
    cprimarykey = QStringLiteral("iusernr");
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Ms");
    cautokeyname = QStringLiteral("USER");
    // beforesavedataset compares ds with dso to detect a changed role or password, so it depends
    // on the original record being kept.
    lbufferoriginal = true;
}

bool bouser::createtabledef()
{
    const TableDefRow rows[] = {
        {"usernr", 'I', 4, "", "Usernr"},
        {"mangrpnr", 'I', 4, "", "Mandantengruppe"},
        {"name", 'C', 40, "", "Name"},
        {"pw", 'C', 82, "-", "Pw"},
        {"fullname", 'C', 40, "", "Fullname"},
        {"super", 'N', 1, "", "Super"},
        {"level", 'C', 1, "", "Level"},
        {"funktion", 'C', 40, "", "Funktion"},
        {"zeichen", 'C', 10, "", "Zeichen"},
        {"perm", 'M', 4, "-", "Perm"},
        {"rolenr", 'N', 4, "", "Rolenr"},
        {"dioezese", 'C', 1, "", "Dioezese"},
        {"userpath", 'C', 200, "", "Userpath"},
        {"telefon", 'C', 30, "", "Telefon"},
        {"fax", 'C', 30, "", "Fax"},
        {"email", 'M', 4, "", "Email"},
        {"lastlogin", 'T', 8, "-", "LetzterLogin"},
        {"lastlogout", 'T', 8, "-", "LetzterLogout"},
        {"lastpwch", 'D', 8, "", "LetztePasswortänderung"},
        {"pwtochange", 'L', 1, "", "Pwtochange"},
        {"anldat", 'T', 8, "", "Anlagedatum"},
        {"aendat", 'T', 8, "", "Aenderungsdatum"},
        {"gettasks", 'L', 1, "", "Aufgabenzuordnung"},
        {"kibigwkey", 'C', 32, "", "KiBiG.web-Key"},
    };
    // The state-portal key exists only in the edition that has it.
    const bool withKey = cappid == u"DgwtshSOLD";
    // The count cuts off the end of the array: 23 leaves out kibigwkey, which must therefore stay
    // the last row. A new column goes before it and raises both numbers by one.
    settabledefrows(*this, rows, withKey ? 24 : 23);
    return true;
}

bool bouser::setdefaultvalues()
{
    ds.set(QStringLiteral("super"), Value(qint64(0)));
    qint64 group = boClientGroupNumber();
    // A group number of 0 or less is replaced by 1, and that is also written back through
    // setBoClientGroupNumber, so later calls of boClientGroupNumber are affected and not just this
    // record.
    if (group <= 0) {
        group = 1;
        setBoClientGroupNumber(group);
    }
    ds.set(QStringLiteral("mangrpnr"), Value(group));
    const QChar region = boUserRegion();
    ds.set(QStringLiteral("dioezese"), Value(region.isNull() ? QString() : QString(region)));
    return true;
}

// Refuses a user who has a client group but no role; with a group of 0 a missing role is accepted.
// Afterwards it brings perm and lastpwch into line with what was changed in the record.
bool bouser::beforesavedataset()
{
    const qint64 role = ds.value(QStringLiteral("rolenr")).toInt();
    if (role == 0 && ds.value(QStringLiteral("mangrpnr")).toInt() > 0)
        return MsgInfo(QStringLiteral("Bitte ordnen Sie dem Benutzer eine Rolle zu!"));
    const auto &rolePerm = dataHooks().rolePermResolver;
    // Permissions are recomputed only when the role changes to one above 1 and a resolver is
    // installed. Going from role 2 to 5 replaces perm; saving role 5 again, or changing to role 1,
    // leaves perm as it is in the record.
    if (role > 1 && role != dso.value(QStringLiteral("rolenr")).toInt() && rolePerm)
        ds.set(QStringLiteral("perm"), Value(rolePerm(role, ds.value(QStringLiteral("usernr")).toInt(),
                                                      ds.value(QStringLiteral("perm")).toString())));
    // Only a save that changes pw moves the date; edits to other fields leave it.
    if (ds.value(QStringLiteral("pw")).toString() != dso.value(QStringLiteral("pw")).toString())
        ds.set(QStringLiteral("lastpwch"), Value(appContext().today()));
    return true;
}

// Stamps the current time on the user's record and saves it. The user is read into this object
// first, replacing the record it held; if that fails, nothing is written.
bool bouser::setlogin(qint64 usernr, const QString &mode)
{
    if (!read(Value(usernr)))
        return false;
    // Exactly "LOGIN" sets lastlogin. Every other mode, including "login" in lower case, sets
    // lastlogout.
    ds.set(mode == u"LOGIN" ? QStringLiteral("lastlogin") : QStringLiteral("lastlogout"),
           Value(appContext().now()));
    return write();
}

QString bouser::formatfieldvalue(const QString &field, const Value &value)
{
    // The field name is compared without regard to case or surrounding blanks, so " MANGRPNR" also
    // shows the group's name instead of its number.
    if (field.trimmed().toLower() == u"mangrpnr")
        return clientGroupName(value.toInt());
    return typetodispstr(value);
}

} // namespace kita
